// What a scroll and a layout change send to the screen: a list that scrolls (finger, wheel,
// letter jump, scroll bar) presents its own visible area and nothing else of the window; a
// control that moves in a layout pass is painted anew at its old and its new place. After each
// step the window's surface must equal a repaint of the whole window: nothing stale is left.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "duilib/LabelUI.h"
#include "duilib/ScrollBarUI.h"
#include "duilib/SystemControls.h"
#include "duilib/TouchListUI.h"
#include "kit2_support.h"
#include "pixel_support.h"
#include "win32/display.h"
#include "win32/pump.h"

namespace repaint_areas {

using DuiLib::CContainerUI;
using DuiLib::CControlUI;
using win32::RECT;

using duilib_test::AreaRecorder;
using duilib_test::AreaText;

bool Inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// The window's surface, pixel by pixel.
std::vector<uint32_t> SurfacePixels(DuiLib::CPaintManagerUI& pm) {
    cairo_surface_t* s = pm.GetBackingSurface();
    std::vector<uint32_t> out;
    if (s == nullptr) return out;
    cairo_surface_flush(s);
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    out.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y)
        std::memcpy(&out[static_cast<size_t>(y) * static_cast<size_t>(w)],
                    cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s),
                    static_cast<size_t>(w) * sizeof(uint32_t));
    return out;
}

// How many pixels differ between two surfaces of the same window, and where the first is.
std::string Differences(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int width) {
    if (a.size() != b.size()) return "sizes differ";
    size_t count = 0, first = 0;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && count++ == 0) first = i;
    if (count == 0) return {};
    return std::to_string(count) + " stale pixels, the first at (" +
           std::to_string(first % static_cast<size_t>(width)) + "," +
           std::to_string(first / static_cast<size_t>(width)) + ")";
}

class RepaintAreas : public duilib_test::ControlsTestBase {
protected:
    RepaintAreas() {
        DuiLib::RegisterSystemControls();
        win32::SetDisplayBackend(&display);
    }
    ~RepaintAreas() override { win32::SetDisplayBackend(nullptr); }

    // A client rectangle of the window on the screen (the windows open at 50, 50).
    static RECT OnScreen(const RECT& r) {
        return RECT{r.left + 50, r.top + 50, r.right + 50, r.bottom + 50};
    }
    // Runs the step and gives the areas it presented.
    std::vector<RECT> PresentedBy(const std::function<void()>& step) {
        win32::PumpUntilIdle();
        display.areas.clear();
        step();
        win32::PumpUntilIdle();
        return display.areas;
    }
    // The window as painted step by step against the window painted whole.
    static std::string StalePixels(duilib_test::TestWindow* w) {
        const std::vector<uint32_t> stepwise = SurfacePixels(w->pm);
        w->pm.Invalidate(RECT{0, 0, 400, 300});
        win32::PumpUntilIdle();
        return Differences(stepwise, SurfacePixels(w->pm), 400);
    }

    AreaRecorder display;
};

// A title bar, a side panel, the list of 30 rows (each with its name) and a panel right of it.
std::wstring ListPage(bool bScrollBar) {
    std::wstring xml =
        L"<Window size=\"400,300\"><VerticalLayout bkcolor=\"#FF102030\">"
        L"<Control height=\"40\" bkcolor=\"#FF406080\"/><HorizontalLayout>"
        L"<Control width=\"60\" bkcolor=\"#FF605040\"/>"
        L"<TouchList name=\"list\" columns=\"1\" width=\"200\" height=\"200\" "
        L"bkcolor=\"#FF1F3044\" vscrollbar=\"" +
        std::wstring(bScrollBar ? L"true" : L"false") + L"\">";
    for (int i = 0; i < 30; ++i)
        xml += L"<ListContainerElement height=\"40\" bkcolor=\"" +
               std::wstring(i % 2 ? L"#FF2E7BD6" : L"#FF3A8A5A") + L"\"><Label text=\"会议室 " +
               std::to_wstring(i) + L"\" textcolor=\"#FFFFFFFF\"/></ListContainerElement>";
    return xml +
           L"</TouchList><Control bkcolor=\"#FF504060\"/></HorizontalLayout>"
           L"</VerticalLayout></Window>";
}

TEST_F(RepaintAreas, AScrollStepPresentsTheListAlone) {
    struct Case {
        const char* name;
        bool bScrollBar;
        std::function<void(duilib_test::TestWindow*, CContainerUI*)> step;
    };
    const Case cases[] = {
        {"a finger drag", false,
         [](duilib_test::TestWindow* w, CContainerUI*) {
             Mouse(w->GetHWND(), win32::WM_LBUTTONDOWN, 150, 200);
             Mouse(w->GetHWND(), win32::WM_MOUSEMOVE, 150, 180);
             Mouse(w->GetHWND(), win32::WM_MOUSEMOVE, 150, 163);
             Mouse(w->GetHWND(), win32::WM_LBUTTONUP, 150, 163);
         }},
        {"a wheel notch", false,
         [](duilib_test::TestWindow* w, CContainerUI*) {
             win32::InjectMouse(win32::WM_MOUSEWHEEL, ScreenPoint(w->GetHWND(), 150, 120),
                                -win32::WHEEL_DELTA);
         }},
        {"a letter jump", false,
         [](duilib_test::TestWindow*, CContainerUI* list) {
             static_cast<DuiLib::CTouchListUI*>(list)->ScrollToItem(12);
         }},
        {"a press on the scroll bar's track", true,
         [](duilib_test::TestWindow* w, CContainerUI* list) {
             const RECT bar = list->GetVerticalScrollBar()->GetPos();
             const int x = (bar.left + bar.right) / 2;
             Mouse(w->GetHWND(), win32::WM_LBUTTONDOWN, x, bar.bottom - 30);
             Mouse(w->GetHWND(), win32::WM_LBUTTONUP, x, bar.bottom - 30);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        duilib_test::TestWindow* w = Open(ListPage(c.bScrollBar));
        auto* list = static_cast<CContainerUI*>(w->Find(L"list")->GetInterface(L"Container"));
        ASSERT_NE(list, nullptr);
        const RECT area = OnScreen(list->GetPos());
        const std::vector<RECT> presented = PresentedBy([&] { c.step(w, list); });
        EXPECT_GT(list->GetScrollPos().cy, 0);
        ASSERT_FALSE(presented.empty());
        for (const RECT& r : presented)
            EXPECT_TRUE(Inside(r, area))
                << AreaText(r) << " lies outside the list " << AreaText(area);
        EXPECT_EQ(StalePixels(w), "");
    }
}

// A row: a label that sizes itself to its text, a green mark beside it, a tip that floats over
// the row, and the rest of the row.
constexpr const wchar_t* kRowPage =
    L"<Window size=\"400,300\"><VerticalLayout bkcolor=\"#FF102030\">"
    L"<Control height=\"100\" bkcolor=\"#FF406080\"/>"
    L"<HorizontalLayout name=\"row\" height=\"50\" bkcolor=\"#FF203040\">"
    L"<Label name=\"label\" autocalcwidth=\"true\" text=\"ab\" textcolor=\"#FFFFFFFF\"/>"
    L"<Control name=\"mark\" width=\"40\" bkcolor=\"#FF00C000\"/>"
    L"<Control name=\"tip\" float=\"true\" pos=\"300,10,330,40\" bkcolor=\"#FFC00000\"/>"
    L"<Control/></HorizontalLayout><Control bkcolor=\"#FF504060\"/></VerticalLayout></Window>";

TEST_F(RepaintAreas, AControlMovedByALayoutPassIsPaintedAtItsOldAndNewPlace) {
    struct Case {
        const char* name;
        const wchar_t* moved;
        std::function<void(duilib_test::TestWindow*)> change;
    };
    const Case cases[] = {
        // The label's new text widens it once the window is laid out again: only the layout
        // pass knows that the mark moves.
        {"a wider text", L"mark",
         [](duilib_test::TestWindow* w) {
             w->Find(L"label")->SetText(L"abcdefghijklmnop");
             w->pm.NeedUpdate();
         }},
        {"a narrower text", L"mark",
         [](duilib_test::TestWindow* w) {
             w->Find(L"label")->SetText(L"abcdefghijklmnop");
             w->pm.NeedUpdate();
             win32::PumpUntilIdle();
             w->Find(L"label")->SetText(L"a");
             w->pm.NeedUpdate();
         }},
        {"a floating tip moved", L"tip",
         [](duilib_test::TestWindow* w) {
             w->Find(L"tip")->SetFixedXY(DuiLib::SIZE{100, 5});
         }},
        // Placed as a layout pass places a control, with nothing else asked to repaint: the
        // control alone paints its old and its new place (above, the row repaints both too).
        {"a tip placed elsewhere by its SetPos alone", L"tip",
         [](duilib_test::TestWindow* w) {
             CControlUI* tip = w->Find(L"tip");
             const RECT at = tip->GetPos();
             tip->SetPos(RECT{at.left - 200, at.top, at.right - 200, at.bottom}, false);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        duilib_test::TestWindow* w = Open(kRowPage);
        CControlUI* moved = w->Find(c.moved);
        const RECT row = OnScreen(w->Find(L"row")->GetPos());
        const RECT before = moved->GetPos();
        const std::vector<RECT> presented = PresentedBy([&] { c.change(w); });
        const RECT after = moved->GetPos();
        EXPECT_NE(AreaText(before), AreaText(after));
        ASSERT_FALSE(presented.empty());
        for (const RECT& r : presented)
            EXPECT_TRUE(Inside(r, row)) << AreaText(r) << " lies outside the row " << AreaText(row);
        EXPECT_EQ(StalePixels(w), "");
    }
}

}  // namespace repaint_areas
