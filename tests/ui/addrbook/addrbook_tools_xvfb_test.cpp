// The call page's tools on a real X server: Xvfb, the console with the SDL backend, the
// simulated terminal (127.0.55.30) with a generated book whose conference server settings name
// the fake conference management server, which lists five rooms, two of them in the book.
// xdotool presses 呼叫, opens the dial tab and dials a name with a blank (the refusal box), opens
// the entry editor, then the import page, chooses every room and imports them; the new rows are
// searched for. Screens saved as PNG beside the build (addrbook_tools_xvfb_dial.png, _editor,
// _import, _imported). Skipped, with the reason, where Xvfb or xdotool cannot run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/app/xvfb_util.h"
#include "tests/serverclient/serverclient_test_util.h"

#ifdef ZEL_BINARY_DIR

namespace fs = std::filesystem;

namespace {

using namespace xvfbtest;

// Design places of the call page (window at y 79).
constexpr int kWndTop = 79;
constexpr int kTabY = kWndTop + 12 + 30;
constexpr int kToolY = kWndTop + 72 + 12 + 28;  // the local book's button row
constexpr int kBtnCreateX = 1285;
constexpr int kBtnImportX = 1651;
constexpr uint32_t kRowBack = 0x24364C;
constexpr uint32_t kEditorBack = 0x22364D;
constexpr uint32_t kBoxTitle = 0x0F4C81;
// The dial tab (its page inset 480 and 64 below the tabs).
constexpr int kDialTop = kWndTop + 72 + 64;
constexpr int kDialNameY = kDialTop + 40 + 28;
constexpr int kBtnDialY = kDialTop + 96 + 20 + 36 + 20 + 56 + 20 + 36 + 20 + 56 + 20 + 20 + 20 + 32;
// The import page: its lists from y 161 (rows 64 high), its buttons column at x 870..1050.
constexpr int kImportListTop = kWndTop + 16 + 56 + 10;
constexpr int kImportRow = 64;
constexpr int kBtnAddAllY = kImportListTop + 183 + 16 + 28;
constexpr int kBtnImportOkY = kWndTop + 842 - 16 - 32;
// The local list's rows (72 high from y 283).
constexpr int kRowTop = 283;
constexpr int kRowHeight = 72;

class AddrToolsOnXvfb : public ConsoleOnXvfb {
protected:
    AddrToolsOnXvfb() : ConsoleOnXvfb("127.0.55.30", "addrbook_tools_xvfb_") {}

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SetUpScreen());
        if (IsSkipped()) return;
        server = std::make_unique<urltest::FakeServer>();
        server->Data(R"({"domains": [{"quib": "hq", "parent_quib": "", "type": "user",
                                      "name": "HQ"}],
            "terminals": {"hq": [
              {"quib": "a", "domain_quib": "hq", "e164": "0571000000", "name": "x0", "ip": ""},
              {"quib": "b", "domain_quib": "hq", "e164": "0571000001", "name": "x1", "ip": ""},
              {"quib": "c", "domain_quib": "hq", "e164": "0571888001", "name": "Imported 1",
               "ip": ""},
              {"quib": "d", "domain_quib": "hq", "e164": "0571888002", "name": "Imported 2",
               "ip": ""},
              {"quib": "e", "domain_quib": "hq", "e164": "", "name": "Imported 3",
               "ip": "10.8.8.3"}]}})");
        ASSERT_TRUE(
            terminal.Start({"/usr/bin/python3", std::string(ZEL_PEERS_DIR) + "/simterminal.py",
                            "--host", terminalIp, "--port", "60002", "--user", "admin",
                            "--password", "admin123", "--room", "Board", "--addrbook", "6,2,0",
                            "--cloud-server", server->Addr(), "--cloud-user", "demo"},
                           {}));
        std::string line;
        ASSERT_TRUE(terminal.WaitFor("LISTENING", line, zel_test::kDeadlineMs, &terminalSeen))
            << terminalSeen;
    }
    void TearDown() override {
        ConsoleOnXvfb::TearDown();
        server.reset();
    }

    static int Pixels(const Frame& f, int l, int t, int r, int b, uint32_t colour) {
        return CountPixels(f, l, t, r, b, [colour](uint32_t p) { return p == colour; });
    }
    // Row i of the local list: its background over most of its band.
    static bool RowDrawn(const Frame& f, int i) {
        const int top = kRowTop + i * kRowHeight;
        return Pixels(f, 200, top + 4, 1300, top + kRowHeight - 4, kRowBack) > 5000;
    }
    // Row i of an import list (left: the directory, right: the chosen rooms).
    static bool ImportRowDrawn(const Frame& f, bool right, int i) {
        const int left = right ? 1070 : 40;
        const int top = kImportListTop + i * kImportRow;
        return Pixels(f, left, top + 4, left + 780, top + kImportRow - 4, kRowBack) > 5000;
    }

    std::unique_ptr<urltest::FakeServer> server;
};

TEST_F(AddrToolsOnXvfb, DialRefusalEditorImportAndTheNewRows) {
    Child console;
    ASSERT_NO_FATAL_FAILURE(StartLoggedInToMenu(console, "home"));
    std::string line;

    // 呼叫 on the menu bar, then the dial tab; a name with a blank is refused in the box.
    ASSERT_TRUE(ClickUntil(132, kMenuTop + 64, [](const Frame& f) { return RowDrawn(f, 0); }))
        << "no call page; saved as " << Shot("page");
    Click(132, kTabY);
    Click(960, kDialNameY);
    Child::Run({"/usr/bin/xdotool", "type", "--delay", "30", "Room A"}, display);
    Click(960, kBtnDialY);
    EXPECT_TRUE(WaitForFrame([](const Frame& f) {
        return Pixels(f, 700, 430, 1200, 462, kBoxTitle) > 2000;
    })) << "no refusal box; saved as "
        << Shot("dial");
    Shot("dial");
    Click(960, 713);  // the box's OK
    EXPECT_TRUE(WaitForFrame([](const Frame& f) {
        return Pixels(f, 700, 430, 1200, 462, kBoxTitle) < 100;
    })) << "the box stays; saved as "
        << Shot("dial_closed");

    // The address book tab: the entry editor over the list.
    Click(132 + 208, kTabY);
    ASSERT_TRUE(WaitForFrame([](const Frame& f) { return RowDrawn(f, 0); }))
        << "no list; saved as " << Shot("book");
    Click(kBtnCreateX, kToolY);
    EXPECT_TRUE(WaitForFrame([](const Frame& f) {
        return Pixels(f, 580, 180, 1340, 820, kEditorBack) > 20000;
    })) << "no editor; saved as "
        << Shot("editor");
    Shot("editor");
    Click(1070, kWndTop + 80 + 680 - 24 - 30);  // its cancel button
    EXPECT_TRUE(WaitForFrame([](const Frame& f) {
        return Pixels(f, 580, 180, 1340, 820, kEditorBack) < 2000;
    })) << "the editor stays; saved as "
        << Shot("editor_closed");

    // The import page: the server's five rooms; all chosen, the count beside them.
    Click(kBtnImportX, kToolY);
    EXPECT_TRUE(WaitForFrame([](const Frame& f) {
        for (int i = 0; i < 5; ++i)
            if (!ImportRowDrawn(f, false, i)) return false;
        return !ImportRowDrawn(f, false, 5);
    })) << "no directory; saved as "
        << Shot("import");
    Click(960, kBtnAddAllY);
    EXPECT_TRUE(WaitForFrame([](const Frame& f) {
        for (int i = 0; i < 5; ++i)
            if (!ImportRowDrawn(f, true, i)) return false;
        return true;
    })) << "nothing chosen; saved as "
        << Shot("import");
    Shot("import");

    // Imported: the page closes and the three new rooms are found by a search.
    Click(840, kBtnImportOkY);
    ASSERT_TRUE(terminal.WaitFor("ABOOK 35008", line, zel_test::kDeadlineMs, &terminalSeen))
        << terminalSeen;
    Click(434, kToolY);
    Child::Run({"/usr/bin/xdotool", "type", "--delay", "30", "Imported"}, display);
    EXPECT_TRUE(WaitForFrame([](const Frame& f) {
        return RowDrawn(f, 0) && RowDrawn(f, 1) && RowDrawn(f, 2) && !RowDrawn(f, 3);
    })) << "the new rows are missing; saved as "
        << Shot("imported");
    Shot("imported");
    console.Stop();
}

}  // namespace

#endif
