// Mosaic skins of the kit's controls: scroll bars, edits, the combo's drop box, vertical
// mosaics, and backgrounds reloaded from rewritten files.
#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "duilib/ComboUI.h"
#include "duilib/ScrollBarUI.h"
#include "duilib/UIUtils.h"
#include "kit2_support.h"
#include "pixel_support.h"

using namespace DuiLib;
using duilib_test::NearColour;
using duilib_test::TestWindow;

namespace {

constexpr uint32_t kMosaicBlue = 0xFF0000FF, kMosaicRed = 0xFFFF0000, kGreen = 0xFF00FF00;
constexpr uint32_t kCyan = 0xFF00FFFF, kMosaicYellow = 0xFFFFFF00, kMagenta = 0xFFFF00FF;

// A point in the window's own pixels and the colour, as alpha, red, green and blue, expected
// there.
struct Probe {
    int x, y;
    uint32_t colour;
};

class MosaicTest : public duilib_test::ControlsTestBase {
protected:
    // Failures do not stop the loop, so one run reports every wrong point, with the colour found
    // in hexadecimal. The name passed in tells apart several calls within a test.
    void ExpectPixels(TestWindow* w, std::initializer_list<Probe> probes, const char* what) {
        // Brings the surface up to date first; without it the pixels could still be those from
        // before the last change.
        w->pm.PaintPending();
        for (const Probe& p : probes) {
            uint32_t got = duilib_test::SurfacePixel(w->pm, p.x, p.y);
            EXPECT_TRUE(NearColour(got, p.colour))
                << what << " at " << p.x << "," << p.y << ": " << std::hex << got;
        }
    }
};

// A bar 100 long over content three times as long; the thumb is a third of the track.
TEST_F(MosaicTest, VerticalScrollBarDrawsItsBackgroundAndACentredThumbOnly) {
    TestWindow* w = Open(
        L"<Window size=\"100,100\"><VerticalLayout name=\"box\" vscrollbar=\"true\"><Control "
        L"name=\"tall\" height=\"300\"/></VerticalLayout></Window>",
        100, 100);
    auto* box = static_cast<CContainerUI*>(w->Find(L"box"));
    CScrollBarUI* bar = box->GetVerticalScrollBar();
    bar->SetAttribute(L"mosaicscroll", L"true");
    bar->SetAttribute(L"mosaicscrollpic", L"scroll");
    // The skin is set on a bar that is already laid out, so the new thickness and thumb show only
    // after the pending work is done.
    win32::PumpUntilIdle();
    // The picture names are made from the folder and a fixed file name for each part.
    EXPECT_EQ(bar->GetMosaicScrollImage(CScrollBarUI::kBkMiddle), L"scroll\\scroll_bkg_middle.png");
    EXPECT_EQ(bar->GetMosaicScrollImage(CScrollBarUI::kDownButton2),
              L"scroll\\scroll_down_btn2.png");
    EXPECT_EQ(bar->GetThickness(), 12);  // the background's middle image
    // The bar takes its 12 pixels from the content: 100 - 12 = 88.
    EXPECT_EQ(w->Find(L"tall")->GetWidth(), 88);
    EXPECT_TRUE(bar->IsButton1Shown());
    EXPECT_FALSE(bar->IsButton2Shown());  // its image is missing
    // Button 1 takes 12 at the top; the thumb runs 29 from there (88 * 100 / 300).
    EXPECT_TRUE(bar->GetThumbRect() == (RECT{88, 12, 100, 41}));
    // The thumb spans 12 to 41, so y 14, 25 and 39 hit its start, middle and end, and 60 is below
    // it. Across, its pictures cover 91 to 97 of the bar's 88 to 100, which is why x 89 and 98
    // show the background.
    ExpectPixels(w,
                 {{94, 2, kMosaicBlue},     // background start
                  {94, 9, kMosaicRed},      // under button 1: only the background
                  {89, 20, kMosaicRed},     // beside the thumb
                  {98, 20, kMosaicRed},     //
                  {94, 14, kCyan},          // thumb start, 3 in from each side
                  {91, 25, kMosaicYellow},  //
                  {96, 25, kMosaicYellow},  //
                  {94, 39, kMagenta},       // thumb end
                  {94, 60, kMosaicRed},     //
                  {94, 97, kGreen}},        // background end
                 "vertical bar");
}

TEST_F(MosaicTest, HorizontalScrollBarUsesTheHImagesAndHidesMissingButtons) {
    TestWindow* w = Open(
        L"<Window size=\"100,100\"><HorizontalLayout name=\"box\" hscrollbar=\"true\"><Control "
        L"width=\"300\"/></HorizontalLayout></Window>",
        100, 100);
    CScrollBarUI* bar = static_cast<CContainerUI*>(w->Find(L"box"))->GetHorizontalScrollBar();
    bar->SetAttribute(L"mosaicscroll", L"true");
    bar->SetAttribute(L"mosaicscrollpic", L"scroll");
    win32::PumpUntilIdle();
    // This bar has its own pictures and with them its own thickness, 10 where the vertical one has
    // 12.
    EXPECT_EQ(bar->GetThickness(), 10);
    EXPECT_FALSE(bar->IsButton1Shown());
    EXPECT_FALSE(bar->IsButton2Shown());
    // With no buttons the whole width is track: the thumb starts at 0 and is 100 * 100 / 300 = 33
    // long.
    EXPECT_TRUE(bar->GetThumbRect() == (RECT{0, 90, 33, 100}));
    // The points at x 20 differ only in height: y 94 is on the thumb, while y 91 is above its
    // pictures and shows the background.
    ExpectPixels(w,
                 {{2, 91, kMosaicBlue},
                  {2, 95, kCyan},
                  {20, 94, kMosaicYellow},
                  {20, 91, kMosaicRed},
                  {31, 95, kMagenta},
                  {60, 95, kMosaicRed},
                  {97, 95, kGreen}},
                 "horizontal bar");
}

TEST_F(MosaicTest, EditsDrawTheRowOfTheirState) {
    // The three edits are stacked at 0, 30 and 60. The attribute name has to be spelled exactly as
    // it stands here.
    TestWindow* w = Open(
        L"<Window size=\"100,90\"><VerticalLayout>"
        L"<Edit name=\"normal\" height=\"30\" mosimgfolfer=\"mosaicrows\"/>"
        L"<Edit name=\"disabled\" height=\"30\" enabled=\"false\" mosimgfolfer=\"mosaicrows\"/>"
        L"<Edit name=\"focused\" height=\"30\" mosimgfolfer=\"mosaicrows\"/>"
        L"</VerticalLayout></Window>",
        100, 90);
    // Focus is given after the window is open, and the pump lets the change take effect before
    // painting.
    w->Find(L"focused")->SetFocus();
    win32::PumpUntilIdle();
    // Each edit is probed 4 pixels below its top, in the middle and near both ends, so a wrong row
    // and a wrong end picture both show up.
    ExpectPixels(w,
                 {{50, 4, kMosaicRed},
                  {5, 4, kMosaicBlue},
                  {95, 4, kGreen},
                  {50, 34, 0xFF808080},
                  {5, 34, 0xFF404040},
                  {95, 34, 0xFFC0C0C0},
                  {50, 64, kMagenta},
                  {5, 64, kCyan},
                  {95, 64, 0xFFFFFFFF}},
                 "edits");
}

// The middles cover 10 to 40, 40 to 70 and 70 to 90. The probe at 15 is in the first and the one
// at 75 in the squeezed last, while 89 and 90 mark the exact border to the end picture. The pixel
// at x 20 is expected to be empty, as the pictures are not stretched across the control's 50.
TEST_F(MosaicTest, VerticalMosaicRunsAlongTheHeightFromTheBackgroundFolder) {
    TestWindow* w = Open(
        L"<Window size=\"50,100\"><Control bkimage=\"vmosaic\" isvermosaicbk=\"true\"/></Window>",
        50, 100);
    // 10 at the top, a gap of 80 (two whole middles of 30, then 20 squeezed), 10 at the bottom.
    ExpectPixels(w,
                 {{3, 5, kMosaicBlue},
                  {3, 15, kMosaicRed},
                  {3, 75, kMosaicRed},
                  {7, 89, kMosaicRed},
                  {3, 90, kGreen},
                  {3, 99, kGreen},
                  {20, 50, 0}},  // the images' own width across
                 "vertical mosaic");
}

TEST_F(MosaicTest, ComboDropBoxGetsTheVerticalMosaicItsInsetAndSize) {
    // Four items of 25 need 100 pixels, more than the 90 allowed, so here the box height sets the
    // size of the drop-down.
    TestWindow* w = Open(
        L"<Window size=\"300,200\"><VerticalLayout><Combo name=\"combo\" height=\"30\" "
        L"inset=\"2,3,4,5\" MosPopBoxBk=\"vmosaic\" dropboxsize=\"100,90\">"
        L"<ListLabelElement height=\"25\"/><ListLabelElement height=\"25\"/>"
        L"<ListLabelElement height=\"25\"/><ListLabelElement height=\"25\"/>"
        L"</Combo><Control/></VerticalLayout></Window>",
        300, 200);
    auto* combo = static_cast<CComboUI*>(w->Find(L"combo"));
    ClickAt(w, combo);
    HWND hDrop = combo->GetDropWindowHandle();
    ASSERT_NE(hDrop, nullptr);
    CPaintManagerUI* drop = nullptr;
    // The drop-down paints through a manager of its own, which is found by comparing window
    // handles.
    for (CPaintManagerUI* pm : CPaintManagerUI::GetPaintManagers())
        if (pm->GetPaintWindow() == hDrop) drop = pm;
    ASSERT_NE(drop, nullptr);
    auto* layout = static_cast<CContainerUI*>(drop->GetRoot());
    EXPECT_EQ(layout->GetBkImage(), L"vmosaic");
    EXPECT_TRUE(layout->IsVerMosaicBk());
    // The combo's inset attribute is applied to the drop-down's layout, so the items keep clear of
    // its edges.
    EXPECT_TRUE(layout->GetInset() == (RECT{2, 3, 4, 5}));
    EXPECT_EQ(layout->GetFixedWidth(), 100);
    EXPECT_EQ(layout->GetFixedHeight(), 90);
    drop->PaintPending();
    // Reads at x 1, inside the left inset of 2, where no item can cover the mosaic. Over the
    // height of 90 the start picture takes 0 to 10 and the end picture 80 to 90, so 5, 45 and 85
    // meet the three parts.
    auto at = [&](int x, int y) { return duilib_test::SurfacePixel(*drop, x, y); };
    EXPECT_TRUE(NearColour(at(1, 5), kMosaicBlue)) << std::hex << at(1, 5);
    EXPECT_TRUE(NearColour(at(1, 45), kMosaicRed)) << std::hex << at(1, 45);
    EXPECT_TRUE(NearColour(at(1, 85), kGreen)) << std::hex << at(1, 85);
    Key(win32::VK_ESCAPE);
}

// Writes a 4x4 PNG of one colour.
void WriteSolidPng(const std::string& path, double r, double g, double b) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, r, g, b);
    cairo_paint(cr);
    // The drawing context is done with before the surface is written out; the surface keeps the
    // pixels.
    cairo_destroy(cr);
    ASSERT_EQ(cairo_surface_write_to_png(s, path.c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(s);
}

// A page alternates a control's background between files it rewrites in between.
TEST_F(MosaicTest, AlwaysChangeBkShowsARewrittenFileAndTheCacheOtherwise) {
    std::string folder =
        (std::filesystem::temp_directory_path() / "zel_alwayschangebk_XXXXXX").string();
    // mkdtemp replaces the six X characters in the string itself, so the path is only usable after
    // this call and the string must be writable.
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    const std::string dir = folder;
    // The layouts below name their pictures without a folder; this makes those names resolve to
    // the temporary one.
    CPaintManagerUI::SetResourcePath(Utf8ToWide(dir + "/"));
    // The steps are the same for both settings. Only the colour after the return to the rewritten
    // file differs: green when it is read again, red when the picture read first is used.
    struct Case {
        const wchar_t* attribute;
        uint32_t afterRewrite;
    } cases[] = {{L"true", kGreen}, {L"false", kMosaicRed}};
    for (const Case& c : cases) {
        // Written anew in each round, because the round before leaves a.png yellow.
        WriteSolidPng(dir + "/a.png", 1, 0, 0);
        WriteSolidPng(dir + "/b.png", 0, 0, 1);
        TestWindow* w = Open(std::wstring(L"<Window size=\"20,20\"><Control name=\"c\" "
                                          L"bkimage=\"a.png\" alwayschangebk=\"") +
                                 c.attribute + L"\"/></Window>",
                             20, 20);
        CControlUI* control = w->Find(L"c");
        ExpectPixels(w, {{10, 10, kMosaicRed}}, "first");
        WriteSolidPng(dir + "/a.png", 0, 1, 0);
        // The detour over the other file makes the return to a.png a real change of name.
        control->SetBkImage(L"b.png");
        ExpectPixels(w, {{10, 10, kMosaicBlue}}, "other file");
        // The file behind this name has been green since the rewrite above.
        control->SetBkImage(L"a.png");
        ExpectPixels(w, {{10, 10, c.afterRewrite}}, "back to the rewritten file");
        // The name it already holds: nothing is read again.
        WriteSolidPng(dir + "/a.png", 1, 1, 0);
        control->SetBkImage(L"a.png");
        // Forces a repaint even if setting the same name does nothing; otherwise the old pixels
        // would pass without having been drawn again. Yellow would mean that the file was read
        // once more.
        control->Invalidate();
        ExpectPixels(w, {{10, 10, c.afterRewrite}}, "same name");
    }
    // rmdir removes only an empty folder, so the pictures have to go first.
    for (const char* name : {"/a.png", "/b.png"}) std::remove((dir + name).c_str());
    rmdir(folder.c_str());
}

}  // namespace
