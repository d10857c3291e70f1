// Conference flows on a real X server: Xvfb, the console with the SDL backend, the simulated
// terminal (127.0.29.150 and .151, one a test) linked with the fake conference server, which the
// console logs in to by itself. xdotool presses as a finger does. Screens saved as PNG beside
// the build (confflows_xvfb_*.png). Skipped, with the reason, where Xvfb or xdotool cannot run.
//  - A server conference the room chairs, ended from the bar; then a group's conference (the
//    call page's group row): the header names and counts the group's conference, not the
//    server's, and the bar's end ends it on the terminal.
//  - The create page started with a personal template that does not invite the room: the
//    notice says that the conference runs without the room, and a second start makes none.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/app/xvfb_util.h"
#include "tests/common/console_screen.h"
#include "tests/serverclient/serverclient_test_util.h"

#ifdef ZEL_BINARY_DIR

namespace confflows_xvfb {

using namespace xvfbtest;

// The overview's header (skin/zel.xml, under the title bar and the page's title): the
// conference's name in white, the rooms' count beside it.
constexpr int kHeaderTop = 79 + 64 + 48;
constexpr int kHeaderBottom = kHeaderTop + 56;
constexpr int kNameLeft = 64, kNameRight = 64 + 760;
constexpr int kCountLeft = kNameRight + 16, kCountRight = kCountLeft + 160;
// The main menu's row and its red "结束会议".
constexpr int kMenuRowY = console_screen::kMenuRowY;
constexpr uint32_t kEndRed = 0xC0392B;
// The message box (640 x 360, centred) and its blue "确定".
constexpr int kBoxOkX = 640 + 3 + (634 - 440) / 2 + 100;
constexpr int kBoxOkY = 420 + 360 - 32 - 32;
constexpr uint32_t kBoxBlue = 0x0F6FC6;
// The call page's first row (a group: groups come first) and its call button.
constexpr int kCallRowY = 283 + 36;
constexpr int kCallButtonX = 1696;
// The create page (skin/createconf.xml): the template's option, the start button, the notice's
// text band; the template picker at the right edge (skin/tempbox.xml).
constexpr int kTempSelX = 240 + 200 + 24 + 250;
constexpr int kTempSelY = 79 + 60 + 2 * 92 + 32;
constexpr int kStartX = 980 + 120;
constexpr int kStartY = 79 + 1121 - 40 - 36;
constexpr int kNoticeTop = 79 + (1121 - 80 - 112) / 2;
constexpr int kNoticeBottom = kNoticeTop + 80;
constexpr int kNoticeBackY = kNoticeBottom + 40 + 36;

bool Light(uint32_t p) {
    return ((p >> 16) & 0xFF) > 0x90 && ((p >> 8) & 0xFF) > 0x90 && (p & 0xFF) > 0x90;
}
int NamePixels(const Frame& f) {
    return CountPixels(f, kNameLeft, kHeaderTop, kNameRight, kHeaderBottom, Light);
}
int CountPixels(const Frame& f) {
    return xvfbtest::CountPixels(f, kCountLeft, kHeaderTop, kCountRight, kHeaderBottom, Light);
}
// The count's place as drawn, to tell two counts apart.
std::string CountPlace(const Frame& f) {
    std::string s;
    for (int y = kHeaderTop / 2; y < kHeaderBottom / 2; ++y)
        for (int x = kCountLeft / 2; x < kCountRight / 2; ++x) s += Light(f.At(x, y)) ? '#' : '.';
    return s;
}
// The middle of the red end button on the menu's row; -1 when the bar shows none.
int EndButtonX(const Frame& f) {
    int first = -1, last = -1;
    for (int x = 0; x < kScreenW; ++x) {
        if (!NearColour(f.At(x, kMenuRowY / 2 - 8), kEndRed)) continue;
        if (first < 0) first = x;
        last = x;
    }
    return first < 0 ? -1 : (first + last);  // design pixels: twice the screen's middle
}
// The room overview with no page over it: the title bar's back button, the call page's blue
// buttons and white search edit are gone (its slide ended).
bool OverviewShown(const Frame& f) {
    auto blue = [](uint32_t p) { return p == 0x2E7BD6; };
    auto white = [](uint32_t p) { return p == 0xFFFFFF; };
    return xvfbtest::CountPixels(f, 24, 12, 144, 64, blue) < 50 &&
           xvfbtest::CountPixels(f, 40, 160, 1900, 222, blue) < 50 &&
           xvfbtest::CountPixels(f, 230, 170, 640, 190, white) < 50;
}
bool BoxShown(const Frame& f) {
    return xvfbtest::CountPixels(f, 640, 660, 1280, 760, [](uint32_t p) { return p == kBoxBlue; }) >
           200 * 64 / 4 / 2;
}
bool NoticeShown(const Frame& f) {
    return xvfbtest::CountPixels(f, 200, kNoticeTop, 1720, kNoticeBottom,
                                 [](uint32_t p) { return p == 0xFFFFFF; }) > 50;
}
// The notice says more than "正在呼叫..": its text reaches far left of the middle.
bool LongNoticeShown(const Frame& f) {
    return xvfbtest::CountPixels(f, 440, kNoticeTop, 760, kNoticeBottom,
                                 [](uint32_t p) { return p == 0xFFFFFF; }) > 30;
}
// The notice's text band as drawn, to tell two texts apart.
std::string NoticeText(const Frame& f) {
    std::string s;
    for (int y = kNoticeTop / 2; y < kNoticeBottom / 2; ++y)
        for (int x = 100; x < 860; ++x) s += f.At(x, y) == 0xFFFFFF ? '#' : '.';
    return s;
}

class ConfFlowsOnXvfb : public ConsoleOnXvfb {
protected:
    explicit ConfFlowsOnXvfb(const char* ip, const char* book = "4,2,0")
        : ConsoleOnXvfb(ip, "confflows_xvfb_"), m_book(book) {}

    void SetUp() override {
        terminalExtraArgs = {"--room",           "Board",         "--addrbook",     m_book,
                             "--cloud-server",   m_server.Addr(), "--cloud-user",   "demo",
                             "--cloud-password", "demo123",       "--control-port", "0"};
        ConsoleOnXvfb::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        std::string line;
        ASSERT_TRUE(terminal.WaitFor("CONTROL ", line, zel_test::kDeadlineMs, &terminalSeen))
            << terminalSeen;
        m_controlPort = std::stoi(line.substr(line.rfind(' ') + 1));
    }
    // The console at the main menu, logged in to the terminal and (by itself) to the server.
    void Start(Child& console) {
        ASSERT_NO_FATAL_FAILURE(StartLoggedInToMenu(console, "console"));
        const auto end =
            std::chrono::steady_clock::now() + zel_test::ScaledWait(zel_test::kDeadlineMs);
        while (m_server.Requests("/api/v1/system/login").empty() &&
               std::chrono::steady_clock::now() < end)
            usleep(100 * 1000);
        ASSERT_FALSE(m_server.Requests("/api/v1/system/login").empty()) << "no server login";
    }
    // A command line on the terminal's control port, acknowledged.
    bool Knob(const std::string& command) {
        return TerminalControlCommand(terminalIp, m_controlPort, command);
    }
    // "结束会议" on the bar, then "确定" in its question; false when either never showed.
    bool EndFromTheBar(const std::string& shot) {
        if (!WaitForFrame([](const Frame& f) { return EndButtonX(f) > 0; })) return false;
        const int x = EndButtonX(frame);
        if (!ClickUntil(x, kMenuRowY, BoxShown)) return false;
        Shot(shot);
        Click(kBoxOkX, kBoxOkY);
        return true;
    }

    urltest::FakeServer m_server{{"--quiet"}};
    int m_controlPort = 0;
    std::string m_book;
};

class AfterAServerConfOnXvfb : public ConfFlowsOnXvfb {
protected:
    AfterAServerConfOnXvfb() : ConfFlowsOnXvfb("127.0.29.150") {}
};

TEST_F(AfterAServerConfOnXvfb, AGroupsConferenceIsNamedCountedAndEndedFromTheBar) {
    Child console;
    ASSERT_NO_FATAL_FAILURE(Start(console));
    std::string line;

    // The server's conference of six rooms (the terminal lists as many): named and counted.
    m_server.Confs(R"({"confs":[{"conf_id":"0512001","name":"Weekly","mt_count":5}]})");
    ASSERT_TRUE(Knob("remote-rooms 5"));
    ASSERT_TRUE(Knob("conference chair 0512001 Weekly"));
    ASSERT_TRUE(WaitForFrame([](const Frame& f) {
        return NamePixels(f) > 30 && CountPixels(f) > 20 && EndButtonX(f) > 0;
    })) << "no conference header; saved as "
        << Shot("server_conf");
    const std::string serverCount = CountPlace(frame);
    Shot("server_conf");

    ASSERT_TRUE(EndFromTheBar("server_end_box"))
        << "no end question; saved as " << Shot("server_end");
    EXPECT_TRUE(WaitForFrame([](const Frame& f) {
        return EndButtonX(f) < 0 && CountPixels(f) == 0;
    })) << "the conference did not end; saved as "
        << Shot("server_ended");
    Shot("server_ended");

    // The call page's first group, called from its row: the terminal's own conference of the
    // room and the group's two rooms (four as the terminal reports them: the room is called
    // too).
    EXPECT_TRUE(ClickUntil(132, kMenuRowY,
                           [](const Frame& f) {
                               return xvfbtest::CountPixels(
                                          f, 200, kCallRowY - 30, 1300, kCallRowY + 30,
                                          [](uint32_t p) { return p == 0x24364C; }) > 5000;
                           }))
        << "no call page; saved as " << Shot("call_page");
    Shot("call_page");
    Click(kCallButtonX, kCallRowY);
    EXPECT_TRUE(WaitForFrame([&serverCount](const Frame& f) {
        return OverviewShown(f) && NamePixels(f) > 30 && CountPixels(f) > 20 && EndButtonX(f) > 0 &&
               CountPlace(f) != serverCount;
    })) << "the group's conference is not named and counted; saved as "
        << Shot("group_conf");
    Shot("group_conf");

    ASSERT_TRUE(EndFromTheBar("group_end_box"))
        << "no end question; saved as " << Shot("group_end");
    EXPECT_TRUE(terminal.WaitFor("CMD ", line, zel_test::kDeadlineMs, &terminalSeen))
        << terminalSeen;
    EXPECT_TRUE(WaitForFrame([](const Frame& f) {
        return EndButtonX(f) < 0 && CountPixels(f) == 0;
    })) << "the group's conference did not end; saved as "
        << Shot("group_ended");
    Shot("group_ended");
    console.Stop();
}

// A personal template of another room's conference: it does not invite the room.
const std::string kTemplateWithoutRoom = urltest::PersonalTemplateData(
    "per-8", "分会", 60,
    R"([{"name": "Branch", "account": "05710001", "account_type": 5, "protocol": 1}])");

// The template picker's first personal row (under "默认", the one public row, and the two
// headings).
constexpr int kPersonRowX = 1280 + 24 + 296;
constexpr int kPersonRowY = 79 + 24 + 48 + 64 + 24 + 48 + 32;

class WithoutTheRoomOnXvfb : public ConfFlowsOnXvfb {
protected:
    WithoutTheRoomOnXvfb() : ConfFlowsOnXvfb("127.0.29.151") {}
};

TEST_F(WithoutTheRoomOnXvfb, TheNoticeSaysTheConferenceRunsWithoutTheRoomAndNoneIsMadeTwice) {
    m_server.Data(kTemplateWithoutRoom);
    Child console;
    ASSERT_NO_FATAL_FAILURE(Start(console));
    // The server's conferences of the template's name (a creation refused for a login the
    // server forgot is made again once the console logged in again: one conference).
    auto creations = [this] {
        size_t n = 0;
        for (const Json::Value& conf : m_server.ConfState())
            if (conf["name"].asString() == "分会") ++n;
        return n;
    };

    // 创建会议 on the bar, its template option, the personal template, 开启会议.
    EXPECT_TRUE(ClickUntil(580, kMenuRowY,
                           [](const Frame& f) {
                               return xvfbtest::CountPixels(
                                          f, 464, kTempSelY - 30, 964, kTempSelY + 30,
                                          [](uint32_t p) { return p == 0x22364D; }) > 5000;
                           }))
        << "no create page; saved as " << Shot("create_page");
    EXPECT_TRUE(ClickUntil(kTempSelX, kTempSelY,
                           [](const Frame& f) {
                               return xvfbtest::CountPixels(f, 1300, kPersonRowY - 30, 1900,
                                                            kPersonRowY + 30, Light) > 30;
                           }))
        << "no personal template in the picker; saved as " << Shot("picker");
    Shot("picker");
    Click(kPersonRowX, kPersonRowY);
    // The row chosen: the picker closes over the form.
    EXPECT_TRUE(WaitForFrame([](const Frame& f) {
        return xvfbtest::CountPixels(f, 1300, kPersonRowY - 30, 1900, kPersonRowY + 30, Light) <=
               30;
    })) << "the template is not chosen; saved as "
        << Shot("picked");
    Shot("picked");

    EXPECT_TRUE(ClickUntil(kStartX, kStartY, NoticeShown))
        << "no notice; saved as " << Shot("calling");
    // The server starts the conference without the room: the notice says so, long before the
    // start's time-out.
    EXPECT_TRUE(WaitForFrame(LongNoticeShown))
        << "the notice does not say it; saved as " << Shot("without_room");
    const std::string told = NoticeText(frame);
    Shot("without_room");
    EXPECT_EQ(creations(), 1u);

    // Back on the form and started again: the same words, no second conference.
    EXPECT_TRUE(ClickUntil(960, kNoticeBackY, [](const Frame& f) { return !NoticeShown(f); }))
        << "the notice stays; saved as " << Shot("back");
    EXPECT_TRUE(
        ClickUntil(kStartX, kStartY,
                   [&told](const Frame& f) { return NoticeShown(f) && NoticeText(f) == told; }))
        << "the second start does not say the same; saved as " << Shot("again");
    Shot("again");
    EXPECT_EQ(creations(), 1u);
    console.Stop();
}

// The title bar's "关闭" and its question's box (skin/zel.xml, skin/messagebox.xml).
constexpr int kQuitX = 1920 - 24 - 60;
constexpr int kQuitY = 40;

class ClosingOnXvfb : public ConfFlowsOnXvfb {
protected:
    ClosingOnXvfb() : ConfFlowsOnXvfb("127.0.29.152", "300,8,4") {}
};

// Closed in the server's demo conference of twenty endpoints with every tab's switch on (the
// pages' reads of the server running, a video query per endpoint each round) and a book of
// 300 rooms, as the console runs beside its demo peers: the process ends soon after "确定".
TEST_F(ClosingOnXvfb, ClosingInAServerConferenceEndsSoonAfterOk) {
    m_server.Restart({"--quiet", "--demo", "--demo-sources"});
    Child console;
    ASSERT_NO_FATAL_FAILURE(Start(console));
    ASSERT_TRUE(Knob("conf-switches 1 1 1 1 1 1 1 0"));
    ASSERT_TRUE(Knob("conference chair demo-conf Weekly meeting"));
    ASSERT_TRUE(WaitForFrame([](const Frame& f) {
        return EndButtonX(f) > 0 && CountPixels(f) > 20;
    })) << "no conference; saved as "
        << Shot("closing_conf");
    ASSERT_TRUE(ClickUntil(kQuitX, kQuitY, BoxShown))
        << "no quit question; saved as " << Shot("closing_box");
    Shot("closing_box");
    const auto begin = std::chrono::steady_clock::now();
    Click(kBoxOkX, kBoxOkY);
    EXPECT_EQ(console.WaitForExit(zel_test::kDeadlineMs), 0) << console.Output();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - begin)
                        .count();
    std::printf("closed %lld ms after OK\n", static_cast<long long>(ms));
    // About 0.2 s here, 0.7 s on a machine loaded seven times over and over 2 s at twice that:
    // the wall-clock time says more of the machine than of the quit. What makes a quit slow is
    // a part of it that waits out a time-out (2 s for a thread that does not end), and each such
    // wait says so in the console's output.
    const std::string out = console.Output();
    EXPECT_NE(out.find("Bex: Bex quit success!"), std::string::npos) << out;
    EXPECT_EQ(out.find("exit failed"), std::string::npos) << out;
}

}  // namespace confflows_xvfb

#endif  // ZEL_BINARY_DIR
