// The console's debug-shell commands with the real facade and session logged in to the
// simulated terminal (with an address book): run from a thread of their own as the shell runs
// them while this thread pumps the UI, and once through the system's telnet client.
#include "app/ConsoleCmds.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/VersionText.h"
#include "platform/bexcmd.h"
#include "platform/bexinit.h"
#include "platform/bextelnet.h"
#include "protocol/qvxeventids.h"
#include "protocol/uimsgid.h"
#include "session/zeladdrbookif.h"
#include "session/zelcenterctrlif.h"
#include "tests/app/terminal_session_util.h"
#include "tests/platform/bex_test_util.h"
#include "tests/protocol/msgdriver_test_util.h"
#include "win32/codepage.h"
#include "win32/spawn.h"
#include "win32/window.h"

namespace {

using namespace drvtest;

// Runs the console's shell commands against a logged-in session and checks their printed text and
// their effect on the address book and the message bus. LogIn opens the session with a recording
// bus function, starts the terminal, registers the commands, connects and waits for the book. Run
// then executes one command on a second thread while the test thread pumps messages, and returns
// the captured output. Posted messages gather in one list behind a mutex, which tests clear before
// the step they observe. One test goes through a telnet client instead, and one runs without the
// facade.
struct ConsoleCmdsBusMsg {
    uint32_t msg;
    win32::WPARAM w;
};
std::mutex g_consoleCmds_lock;
std::vector<ConsoleCmdsBusMsg> g_consoleCmds_bus;

// Handed to Open as the session's bus function. The last argument is dropped, so recorded messages
// can be told apart by their number and first parameter only.
void ConsoleCmdsRecordBusPost(uint32_t m, win32::WPARAM w, win32::LPARAM) {
    std::lock_guard<std::mutex> lock(g_consoleCmds_lock);
    g_consoleCmds_bus.push_back({m, w});
}
// Returns a copy made under the lock, so a caller can loop over it while further posts arrive.
std::vector<ConsoleCmdsBusMsg> ConsoleCmdsBus() {
    std::lock_guard<std::mutex> lock(g_consoleCmds_lock);
    return g_consoleCmds_bus;
}
void ClearBus() {
    std::lock_guard<std::mutex> lock(g_consoleCmds_lock);
    g_consoleCmds_bus.clear();
}

using apptest::HostIp;

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    // The search resumes one character after each hit, so overlapping matches count too: "aa" is
    // found twice in "aaa".
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

class ConsoleCmdsTest : public ::testing::Test, protected apptest::TerminalSession {
protected:
    // The terminal on its own address, the console logged in and its book (12 entries, two
    // groups) loaded.
    void LogIn(const char* ip, std::vector<std::string> extra = {}) {
        // The list is global and outlives a test, so messages of an earlier test are dropped
        // before this session can post its own.
        ClearBus();
        Open(ConsoleCmdsRecordBusPost);
        extra.insert(extra.end(), {"--addrbook", "12,2,1"});
        StartTerminal(ip, extra);
        RegisterConsoleCmds();
        ASSERT_EQ(m_facade->Connect(HostIp(ip), L"admin", L"admin123"), 0);
        // A successful Connect does not mean the book is there: its pointer may still be null, and
        // its entries arrive while messages are pumped.
        ASSERT_TRUE(
            PumpUntil([this] { return Book() != nullptr && Book()->GetAddrEntryNum() == 12; },
                      zel_test::kDeadlineMs));
        // The local list fills separately from the book; 14 is the 12 entries plus the 2 groups.
        ASSERT_TRUE(PumpUntil([this] { return m_facade->GetLocalAddrList().size() == 14; }));
    }
    void TearDown() override { Close(); }

    // Null while the facade has no book interface, which is why the wait in LogIn tests the
    // pointer before it counts entries.
    CAddrBook* Book() const {
        CZelAddrbookIF* p = m_facade->GetAddrbookIF();
        return p != nullptr ? p->GetAddrBook() : nullptr;
    }
    // The command as the shell runs it: on another thread, while this one is the UI thread.
    std::string Run(const std::string& line) {
        // Cleared before the thread starts, so that the text returned does not include output of
        // earlier commands.
        bextest::ClearOutput();
        std::atomic<bool> done{false};
        std::thread shell([&] {
            (void)BexRunCmdLine(BexParseCmdLine(line));
            done = true;
        });
        // Pumping comes before the join: a command that needs the UI thread to answer would never
        // finish if this thread were already blocked in join.
        EXPECT_TRUE(PumpUntil([&] { return done.load(); }));
        shell.join();
        (void)BexLogFlush(5000);
        // Read only after the flush, so that lines still queued in the log are part of the result.
        return bextest::Output();
    }

    win32_test::Watchdog m_watchdog{std::chrono::seconds(60)};
};

TEST_F(ConsoleCmdsTest, HelpVersionAndTheCommandsThatDoNothing) {
    LogIn("127.0.20.1");
    const std::string help = Run("help");
    size_t lines = 0;
    // Each name is searched with a line break before it, so only a line's start counts. The
    // punctuation belongs to the help text, including the full-width colon after freshconf.
    for (const char* name : {"showver:",
                             "prt:",
                             "prtlevel nLevel:",
                             "prtid msgID:",
                             "prtrange MaxMsgID",
                             "stopprt:",
                             "showallconf:",
                             "showdov:",
                             "showconf :",
                             "hangupep wConfID",
                             "hangupconf wConfID",
                             "showconfdov wDovID",
                             "showdovstate:",
                             "showscrninfo:",
                             "showmxrinfo:",
                             "showalluser:",
                             "showaddrbook:",
                             "showonlineaddr:",
                             "showaddrentry dwEntryIndex",
                             "deleteaddr dwEntryIndex",
                             "freshconf："})
        lines += Count(help, std::string("\n") + name);
    EXPECT_EQ(lines, 21u) << help;
    EXPECT_NE(help.find("1为级别最高的消息"), std::string::npos);

    const std::string ver = Run("showver");
    EXPECT_NE(ver.find("Zel  version: ZEL-Fz-V" + GetVersionText() + "  \n"), std::string::npos);
    EXPECT_NE(ver.find("compile time: "), std::string::npos);

    // The hang-up commands do nothing: no hang-up reaches the terminal. A request sent behind
    // them is the mark: what they had sent would have reached the terminal before it. (The
    // bus is no gauge: the terminal's own reports of the login may still be arriving.)
    EXPECT_EQ(Run("hangupep 1 2"), "Return value: 0\n");
    EXPECT_EQ(Run("hangupconf 1"), "Return value: 0\n");
    CZelCenterCtrlIF* center = m_facade->GetCenterCtrlIF();
    ASSERT_NE(center, nullptr);
    ASSERT_EQ(center->SetSelfInspection(0), 0);
    // The space after the number keeps it from matching the start of a longer one: "CMD 12 " is
    // not found in "CMD 123 ".
    ASSERT_FALSE(AwaitPeer("CMD " + std::to_string(qvxev::ev_wqpSelfInspection_Cmd) + " ").empty());
    const std::string sent = m_peer->Said();
    for (uint16_t hangUp : {qvxev::ev_WqpHangUp_Cmd, qvxev::ev_Zv_HangUp_Cmd,
                            qvxev::ev_WqpHangupDov_Cmd, qvxev::ev_WqpHangupConf_Cmd})
        EXPECT_EQ(sent.find("CMD " + std::to_string(hangUp) + " "), std::string::npos) << sent;
    EXPECT_EQ(Book()->GetAddrEntryNum(), 12u);
}

// A one-digit day is padded with a space in the date and with a zero in the result, so "Jan  1
// 2025" ends in 20250101. An unknown month turns the whole date into zeros, even though day and
// year are readable.
TEST(ConsoleVersionTest, BuildDateBecomesYyyymmdd) {
    struct {
        const char* date;
        const char* text;
    } kCases[] = {
        {"Dec 14 2026", "5.2.1.4.5.20261214"},
        {"Jan  1 2025", "5.2.1.4.5.20250101"},
        {"sep 30 1999", "5.2.1.4.5.19990930"},  // names match whatever their case
        {"Xyz  9 2024", "5.2.1.4.5.00000000"},
    };
    for (const auto& c : kCases) EXPECT_EQ(VersionTextForDate(c.date), c.text) << c.date;
    EXPECT_LE(GetVersionText().size(), 37u);
}

TEST_F(ConsoleCmdsTest, AddressBookDumpsInUtf8AndDeleteaddr) {
    LogIn("127.0.20.2");
    const std::string book = Run("showaddrbook");
    EXPECT_NE(book.find("    地址簿 会场个数: 12, 组个数: 2, LocalAddrList.size: 14\n"),
              std::string::npos)
        << book;
    EXPECT_EQ(Count(book, "    EntryIndex: "), 12u);
    // The terminal's GBK names, printed as UTF-8.
    EXPECT_NE(book.find("Name: 张张会议室0, E164: 0571000000, IP: 10.0.0.1, CallRate:1024 \n"),
              std::string::npos)
        << book;

    const std::string entry = Run("showaddrentry 3");
    EXPECT_NE(entry.find("    EntryIndex: 3, Type: 0(0岫川 1监控 2普通), Name: 赵张会议室3"),
              std::string::npos)
        << entry;
    EXPECT_NE(Run("showaddrentry 4999").find("    地址簿不存在此会场"), std::string::npos);

    const std::string online = Run("showonlineaddr");
    EXPECT_NE(online.find("    在线地址簿 会场个数: 0, GlobalList.size: 0\n"), std::string::npos)
        << online;

    // An unknown entry: said so, nothing sent, the book as it was.
    ClearBus();
    EXPECT_NE(Run("deleteaddr 777").find("    地址簿不存在此会场"), std::string::npos);
    // The condition never holds, so this pumps for the full 200 ms, giving a deletion sent by
    // mistake time to come back before the count is checked.
    PumpUntil([] { return false; }, 200);
    EXPECT_EQ(Book()->GetAddrEntryNum(), 12u);
    // A known one: printed, deleted by the terminal, and the book follows its notice.
    EXPECT_NE(Run("deleteaddr 5").find("EntryIndex: 5,"), std::string::npos);
    // The command may return before the book has changed; the count drops from 12 to 11 only once
    // the terminal's notice has been pumped.
    ASSERT_TRUE(PumpUntil([this] { return Book()->GetAddrEntryNum() == 11; }));
    EXPECT_FALSE(Book()->IsAddrEntryValid(5));
    // The local list is awaited on its own, as in LogIn: 11 entries and 2 groups make 13.
    ASSERT_TRUE(PumpUntil([this] { return m_facade->GetLocalAddrList().size() == 13; }));
}

TEST_F(ConsoleCmdsTest, ConferenceRoomAndScreenDumpsOutsideAConference) {
    LogIn("127.0.20.3");
    const std::string state = Run("showdovstate");
    EXPECT_NE(state.find("\n    TConfState: 0 ( 0:CALL_IDLE, 1:CALL_CALLING, 2:CALL_CONNECTED), "),
              std::string::npos)
        << state;
    EXPECT_EQ(state.find("ChairMan"), std::string::npos);  // only its first line
    EXPECT_NE(Run("showallconf").find("\n    目前无会议信息\n"), std::string::npos);
    EXPECT_NE(Run("showconf").find("\n    未获取到会议\n"), std::string::npos);
    EXPECT_NE(Run("showconfdov 1").find("\n    未获取到会议信息\n"), std::string::npos);
    EXPECT_NE(Run("showdov").find("\n    Name:"), std::string::npos);
    const std::string scrn = Run("showscrninfo");
    EXPECT_NE(scrn.find("\n    显示选看信息"), std::string::npos) << scrn;
    // One block for each of the three screens, the same three that the refresh below reports as 0
    // to 2.
    EXPECT_EQ(Count(scrn, "\n--UIType:"), 3u);
    EXPECT_NE(Run("showmxrinfo").find("画面合成信息:\nnum= 0\n"), std::string::npos);
    EXPECT_NE(Run("showUIInfo").find("\n CurBackName: "), std::string::npos);

    // The refresh's notices, in order; a report of the login that arrives meanwhile is
    // another message.
    const auto refreshed = [] {
        std::vector<ConsoleCmdsBusMsg> bus;
        for (const ConsoleCmdsBusMsg& m : ConsoleCmdsBus())
            if (m.msg == UI_CONF_STATE_NTY || m.msg == UI_SCREEN_STATE_NTY) bus.push_back(m);
        return bus;
    };
    ClearBus();
    (void)Run("freshconf");
    // Four notices are expected, one for the conference and one for each screen. Waiting for them
    // also makes the indexing below valid.
    ASSERT_TRUE(PumpUntil([&] { return refreshed().size() >= 4; }));
    std::vector<ConsoleCmdsBusMsg> bus = refreshed();
    EXPECT_EQ(bus[0].msg, UI_CONF_STATE_NTY);
    // The conference notice sits at index 0, so screen s is found at s + 1: indexes 1, 2 and 3
    // carry screens 0, 1 and 2.
    for (win32::WPARAM s = 0; s < 3; ++s) {
        EXPECT_EQ(bus[s + 1].msg, UI_SCREEN_STATE_NTY);
        EXPECT_EQ(bus[s + 1].w, s);
    }
}

TEST_F(ConsoleCmdsTest, ConferenceDumpsInsideAConference) {
    LogIn("127.0.20.6", {"--room", "Board", "--room-ins", "4"});
    m_facade->JoinConnectThreads();
    // The 4 must agree with the --room-ins option the terminal was started with.
    ASSERT_EQ(m_session->LoginIns(4), 0);
    // Counts the screen notices since LogIn cleared the bus and goes on at the third, one for each
    // screen.
    ASSERT_TRUE(PumpUntil([] {
        size_t n = 0;
        for (const ConsoleCmdsBusMsg& m : ConsoleCmdsBus()) n += m.msg == UI_SCREEN_STATE_NTY;
        return n == 3;
    }));
    // Both addresses start zeroed and get nothing but an alias, so the alias is all that tells the
    // rooms apart in the dumps.
    TZvAddr a{}, b{};
    std::strcpy(a.achAlias, "Room A");
    std::strcpy(b.achAlias, "Room B");
    ASSERT_EQ(m_facade->StartAdhocConf({a, b}), 0);
    TQemConfInfo conf;
    ASSERT_TRUE(PumpUntil([&] { return m_facade->GetQemConfInfo(&conf) == 1; }));
    // The conference can be known before all its rooms are, so each poll fetches the information
    // again until the two called rooms and one more are listed.
    ASSERT_TRUE(PumpUntil([&] {
        (void)m_facade->GetQemConfInfo(&conf);
        return conf.m_vecDovList.size() == 3;
    }));

    const std::string all = Run("showallconf");
    EXPECT_NE(all.find("\n    ID:" + std::to_string(conf.m_wConfID) + ", Name:"), std::string::npos)
        << all;
    EXPECT_NE(all.find("\n    会议开始时间："), std::string::npos) << all;
    const std::string rooms = Run("showconf");
    EXPECT_EQ(Count(rooms, "\n    dovID:"), 3u) << rooms;
    EXPECT_NE(rooms.find("achRoomName:Room B,"), std::string::npos) << rooms;
    // The third room in the list is Room B; its number is taken from the facade because the test
    // does not choose it.
    const uint16_t ep = conf.m_vecDovList[2].m_wEpID;
    EXPECT_NE(Run("showconfdov " + std::to_string(ep))
                  .find("\n    ID:" + std::to_string(ep) + ", Name:Room B, "),
              std::string::npos);
    // Inside a conference an unknown room number gives the message about a missing room; outside
    // one, the same command reports that the conference itself is missing.
    EXPECT_NE(Run("showconfdov 60000").find("\n    未获取到会场信息\n"), std::string::npos);
    const std::string state = Run("showdovstate");
    // State 2 is CALL_CONNECTED in the legend the dump prints. The chairman part, absent from the
    // idle dump, must now follow.
    EXPECT_NE(state.find("TConfState: 2 ("), std::string::npos) << state;
    EXPECT_NE(state.find(", ChairMan:"), std::string::npos) << state;
}

// The system's telnet client, driven by pexpect, logs in to the shell on an address of the
// test's own and dumps the book, in UTF-8, while this thread pumps the UI.
TEST_F(ConsoleCmdsTest, TheRealTelnetClientDumpsTheBook) {
    // Address and login are set before LogIn brings the platform up. Port 0 lets the system choose
    // a free port, which is why the real one is asked for afterwards.
    BexTelSetListen(HostIp("127.0.20.5"), 0);
    BexTelAuthor("dev", "s3cret");
    LogIn("127.0.20.4");
    const int port = BexGetTelServerPort();
    ASSERT_GT(port, 0);
    int pid = 0;
    ASSERT_TRUE(win32::SpawnProcess(
        L"/usr/bin/python3",
        {win32::Utf8ToWide(ZEL_PEERS_DIR "/telnetclient.py"), L"--host", L"127.0.20.5", L"--port",
         std::to_wstring(port), L"--user", L"dev", L"--password", L"s3cret", L"--command",
         L"showaddrbook", L"--expect", L"地址簿 会场个数: 12, 组个数: 2, LocalAddrList.size: 14",
         L"--transcript", L"console_telnet_transcript.txt"},
        &pid));
    // Starts as a failure, so a client that never ends cannot pass the check of its exit code.
    win32::DWORD code = 1;
    // Waiting with a timeout of 0 only polls, which leaves this thread free to pump the messages
    // the dump may depend on.
    EXPECT_TRUE(
        PumpUntil([&] { return win32::WaitForProcess(pid, 0, &code) != win32::WAIT_TIMEOUT; },
                  zel_test::kDeadlineMs));
    EXPECT_EQ(code, 0u) << "see console_telnet_transcript.txt";
    // These settings are made through free functions and outlast the fixture, so they are put back
    // for the tests that follow.
    BexTelSetListen(INADDR_LOOPBACK, 0);
    BexTelAuthor(nullptr, nullptr);
}

// Without the facade's window the dumps say what is missing and nothing waits.
TEST(ConsoleCmdsNoFacadeTest, DumpsSayWhatIsMissing) {
    // A living facade would give the commands real data to print, so the messages about missing
    // data could not be tested.
    if (win32::FindWindow(L"Static", L"ZelCommon") != nullptr) GTEST_SKIP() << "a facade lives";
    // Declared ahead of the platform calls because its address is handed over and must stay valid
    // until the platform test has ended.
    win32::VirtualClock clock;
    drvtest::BeginPlatformTest(&clock);
    ASSERT_EQ(BexInit(0, 0, nullptr, 512, 1024), 1);
    RegisterConsoleCmds();
    // From here the commands run directly on this thread and nobody pumps messages, so a command
    // that waited for the UI thread would hang the test.
    bextest::ClearOutput();
    (void)BexRunCmdLine(BexParseCmdLine("showalluser"));
    (void)BexRunCmdLine(BexParseCmdLine("showscrninfo"));
    (void)BexRunCmdLine(BexParseCmdLine("deleteaddr 1"));
    (void)BexLogFlush(5000);
    // Copied before BexQuit, so that what the shutdown prints stays out of the text examined.
    const std::string out = bextest::Output();
    EXPECT_NE(out.find("    未获取到用户信息\n"), std::string::npos) << out;
    EXPECT_NE(out.find("\n    获取屏信息失败\n"), std::string::npos);
    EXPECT_NE(out.find("    地址簿不存在此会场"), std::string::npos);
    BexQuit();
    drvtest::EndPlatformTest();
}

}  // namespace
