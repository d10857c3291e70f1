// Work due until its view is seen (CDueUntilSeenUI) in a real window of the kit: a notice while
// the view cannot be seen makes nothing and leaves the work due; the kit makes it once the view
// comes into sight (the window shown or slid in, a tab brought to the front), before the view is
// painted, and once only.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "duilib/DueUntilSeen.h"
#include "duilib/TabLayoutUI.h"
#include "duilib/UILib.h"
#include "window_support.h"

namespace dueuntilseen_test {

using duilib_test::TestWindow;

constexpr uint32_t kRed = 0xFFFF0000;

class DueUntilSeenTest : public duilib_test::WindowTestBase {
protected:
    // A hidden 200x100 window of tabs.xml: "front" in front, "rows" on the tab behind it.
    void SetUp() override {
        window = std::make_unique<TestWindow>(L"layouts/tabs.xml");
        ASSERT_NE(window->Create(nullptr, L"due", win32::WS_POPUP, 0, 10, 10, 200, 100), nullptr);
        win32::PumpUntilIdle();
        // Each paint, once the window has handled it: work the kit makes comes before the end
        // of the paint that shows it.
        window->onMessage = [this](win32::UINT msg, win32::WPARAM w, win32::LPARAM l,
                                   win32::LRESULT& lRes) {
            if (msg != win32::WM_PAINT) return false;
            (void)window->pm.MessageHandler(msg, w, l, lRes);
            events.push_back("painted");
            return true;
        };
    }
    void TearDown() override {
        if (window != nullptr && win32::IsWindow(window->GetHWND()))
            win32::DestroyWindow(window->GetHWND());
        win32::PumpUntilIdle();
    }
    DuiLib::CPaintManagerUI* Pm() { return &window->pm; }
    void Show() {
        window->ShowWindow(true, false);
        win32::PumpUntilIdle();
    }
    void BringRowsToFront() {
        static_cast<DuiLib::CTabLayoutUI*>(window->Find(L"pages")->GetInterface(L"TabLayout"))
            ->SelectItem(1);
        win32::PumpUntilIdle();
    }
    // The colour the window's backing surface holds at (x, y).
    uint32_t Pixel(int x, int y) {
        cairo_surface_t* surface = Pm()->GetBackingSurface();
        if (surface == nullptr) return 0;
        cairo_surface_flush(surface);
        const unsigned char* row =
            cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
        return reinterpret_cast<const uint32_t*>(row)[x];
    }
    int Made(const char* what) const {
        int n = 0;
        for (const char* e : events) n += std::strcmp(e, what) == 0;
        return n;
    }

    std::unique_ptr<TestWindow> window;
    std::vector<const char*> events;
    // The rows' work turns their control red.
    DuiLib::CDueUntilSeenUI rows{L"rows", [this] {
                                     events.push_back("rows");
                                     window->Find(L"rows")->SetBkColor(kRed);
                                 }};
    DuiLib::CDueUntilSeenUI whole{L"", [this] { events.push_back("window"); }};
};

TEST_F(DueUntilSeenTest, TheWindowShownMakesWhatNoticesLeftDueWhileItWasHiddenOnce) {
    EXPECT_FALSE(whole.SeenElseDue(Pm()));
    EXPECT_FALSE(whole.SeenElseDue(Pm()));
    EXPECT_TRUE(whole.Due());
    win32::PumpUntilIdle();
    EXPECT_TRUE(events.empty()) << "nothing is made while the window is hidden";

    Show();
    ASSERT_EQ(Made("window"), 1);
    EXPECT_STREQ(events.front(), "window") << "made at the show, before the first paint";
    EXPECT_FALSE(whole.Due());
    EXPECT_EQ(Pm()->GetDueUntilSeenCount(), 0u);
    // Seen: a notice is answered at once, and nothing is left for the kit.
    EXPECT_TRUE(whole.SeenElseDue(Pm()));
    window->ShowWindow(false);
    window->ShowWindow(true, false);
    win32::PumpUntilIdle();
    EXPECT_EQ(Made("window"), 1);
}

TEST_F(DueUntilSeenTest, ASlideThatShowsTheWindowByAMoveMakesTheWorkToo) {
    EXPECT_FALSE(whole.SeenElseDue(Pm()));
    // A move that does not show the window makes nothing.
    win32::SetWindowPos(window->GetHWND(), nullptr, 20, 20, 0, 0,
                        win32::SWP_NOSIZE | win32::SWP_NOACTIVATE);
    win32::PumpUntilIdle();
    EXPECT_EQ(Made("window"), 0);
    win32::SetWindowPos(window->GetHWND(), nullptr, 0, 0, 0, 0,
                        win32::SWP_NOSIZE | win32::SWP_SHOWWINDOW | win32::SWP_NOACTIVATE);
    win32::PumpUntilIdle();
    EXPECT_EQ(Made("window"), 1);
}

TEST_F(DueUntilSeenTest, AViewOnATabBehindIsMadeWhenItsTabComesToTheFrontBeforeItIsPainted) {
    Show();
    events.clear();
    EXPECT_FALSE(rows.SeenElseDue(Pm())) << "its tab is not in front";
    win32::PumpUntilIdle();
    EXPECT_EQ(Made("rows"), 0);

    BringRowsToFront();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_STREQ(events[0], "rows");
    EXPECT_STREQ(events[1], "painted");
    EXPECT_EQ(Pixel(100, 50), kRed) << "made before the one paint drew the view";
    EXPECT_TRUE(rows.SeenElseDue(Pm()));
    // Another paint makes nothing more.
    win32::InvalidateRect(window->GetHWND(), nullptr, FALSE);
    win32::PumpUntilIdle();
    EXPECT_EQ(Made("rows"), 1);
}

TEST_F(DueUntilSeenTest, AViewShownInAHiddenWindowWaitsForTheWindow) {
    BringRowsToFront();  // in front, but the window is hidden
    EXPECT_FALSE(rows.SeenElseDue(Pm()));
    win32::PumpUntilIdle();
    EXPECT_EQ(Made("rows"), 0);
    Show();
    EXPECT_EQ(Made("rows"), 1);
}

TEST_F(DueUntilSeenTest, WorkClearedOrGoneIsNotMade) {
    EXPECT_FALSE(rows.SeenElseDue(Pm()));
    rows.Clear();  // the page made it itself
    EXPECT_FALSE(rows.Due());
    {
        DuiLib::CDueUntilSeenUI gone{L"rows", [this] { events.push_back("gone"); }};
        EXPECT_FALSE(gone.SeenElseDue(Pm()));
    }
    EXPECT_EQ(Pm()->GetDueUntilSeenCount(), 0u);
    Show();
    BringRowsToFront();
    EXPECT_EQ(Made("rows"), 0);
    EXPECT_EQ(Made("gone"), 0);
}

TEST_F(DueUntilSeenTest, AnEntryOutlivesItsWindow) {
    EXPECT_FALSE(rows.SeenElseDue(Pm()));
    win32::DestroyWindow(window->GetHWND());
    win32::PumpUntilIdle();
    window.reset();  // the paint manager goes with it and forgets the entry
    EXPECT_TRUE(rows.Due());
    rows.Clear();
    EXPECT_FALSE(rows.Due());
}

}  // namespace dueuntilseen_test
