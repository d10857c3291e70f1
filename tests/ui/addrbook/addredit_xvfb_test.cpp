// The management page on a real X server: Xvfb, the console with the SDL backend, the
// simulated terminal (127.0.56.30) with a generated book of Chinese room names, two groups and
// registered rooms. The console logs in by itself; xdotool opens the call page, then 地址簿管理:
// groups first; a group entered with its path button sized to its name; the form refusing a
// name with a blank; the paste captions after a copy; the global tab. Screens saved as PNG
// beside the build (addredit_xvfb_page.png, _group.png, _refused.png, _paste.png, _global.png).
// Skipped, with the reason, where Xvfb or xdotool cannot run.
#include <gtest/gtest.h>

#include <string>

#include "tests/common/finger_xvfb.h"

#ifdef ZEL_BINARY_DIR

namespace addredit_xvfb {

using namespace xvfbtest;

// Design places of the page (window at y 79): the local list's rows from y 211 (the global
// list's from y 157), the path row at y 157 to 201, the bottom buttons at y 845 to 909.
constexpr int kLocalRowTop = 211;
constexpr int kGlobalRowTop = 157;
constexpr int kRowCentre(int i) {
    return fingerxvfb::BookRowY(i, kLocalRowTop);
}

class AddrEditOnXvfb : public fingerxvfb::BookOnXvfb {
protected:
    AddrEditOnXvfb() : BookOnXvfb("127.0.56.30", "addredit_xvfb_", "6,2,0") {}

    // Row i's band: the rows' background over most of it and light text at its left.
    static bool RowDrawn(const Frame& f, int i, int listTop = kLocalRowTop) {
        return fingerxvfb::BookRowDrawn(f, i, listTop);
    }
    // Light-blue text of the group path in the band right of "地址簿".
    static int PathPixels(const Frame& f) {
        return CountPixels(f, 150, 160, 700, 198, [](uint32_t p) { return p == 0x8CC4FF; });
    }
};

TEST_F(AddrEditOnXvfb, GroupsFirstPathFormPasteAndGlobalTab) {
    Child console;
    ASSERT_NO_FATAL_FAILURE(StartLoggedInToMenu(console, "home"));

    // 呼叫 on the menu bar, then 地址簿管理 on the call page: the book's eight rows.
    // NOTE: on a fresh Xvfb the first press now and then never reaches the window: the press
    // is repeated, a pixel further each time, until the call page shows.
    auto callPage = [](const Frame& f) {
        return CountPixels(f, 1720, 165, 1886, 217, [](uint32_t p) { return p == 0x2E7BD6; }) > 500;
    };
    ASSERT_TRUE(PressCall(callPage, 4)) << "no call page; saved as " << Shot("call");
    Click(1803, 191);
    EXPECT_TRUE(WaitForFrame([](const Frame& f) {
        for (int i = 0; i < 8; ++i)
            if (!RowDrawn(f, i)) return false;
        return PathPixels(f) == 0;
    })) << "no rows; saved as "
        << Shot("page");
    Shot("page");

    // The first row is a group (groups first): its label enters it; the path shows its name.
    Click(1578, kRowCentre(0));
    EXPECT_TRUE(WaitForFrame([](const Frame& f) { return PathPixels(f) > 30 && !RowDrawn(f, 3); }))
        << "no group path; saved as " << Shot("group");
    Shot("group");

    // The form on the group's first room: a blank added to its name is refused.
    Click(1696, kRowCentre(0));
    EXPECT_TRUE(WaitForFrame([](const Frame& f) {
        return CountPixels(f, 580, 150, 1340, 200, [](uint32_t p) { return p == 0x22364D; }) > 2000;
    })) << "no form; saved as "
        << Shot("form");
    Click(1300, 303);
    Child::Run({"/usr/bin/xdotool", "key", "End"}, display);
    Child::Run({"/usr/bin/xdotool", "type", "--delay", "30", " x"}, display);
    Click(850, 765);
    EXPECT_TRUE(WaitForFrame([](const Frame& f) {
        return CountPixels(f, 0, 0, 1920, 79, [](uint32_t p) { return p == 0x0F4C81; }) < 1000;
    })) << "no box; saved as "
        << Shot("refused");
    Shot("refused");
    Child::Run({"/usr/bin/xdotool", "key", "Return"}, display);
    Click(1070, 765);  // cancel the form

    // A room checked: copy and move light up (white captions); copied: the captions change.
    Click(1474, kRowCentre(1));
    auto white = [](uint32_t p) { return p == 0xFFFFFF; };
    ASSERT_TRUE(WaitForFrame([&](const Frame& f) {
        return CountPixels(f, 1408, 850, 1720, 905, white) > 40;
    })) << "no check; saved as "
        << Shot("checked");
    const Frame checked = frame;
    Click(1481, 877);
    EXPECT_TRUE(WaitForFrame([&](const Frame& f) {
        int changed = 0;
        for (int y = 850 / 2; y < 905 / 2; ++y)
            for (int x = 1408 / 2; x < 1720 / 2; ++x) changed += f.At(x, y) != checked.At(x, y);
        return changed > 40;
    })) << "no paste captions; saved as "
        << Shot("paste");
    Shot("paste");

    // The frame's right title tab: the registered rooms after a refresh.
    Click(806, 40);
    Click(524, 119);
    EXPECT_TRUE(WaitForFrame([](const Frame& f) { return RowDrawn(f, 0, kGlobalRowTop); },
                             zel_test::kDeadlineMs))
        << "no global rows; saved as " << Shot("global");
    Shot("global");
    console.Stop();
}

}  // namespace addredit_xvfb

#endif
