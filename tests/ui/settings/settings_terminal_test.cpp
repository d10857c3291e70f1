// The server and custom settings pages end to end: the console as start-up builds it, with the
// real session against the simulated room terminal (own process, 127.0.43.1x), the real server
// client against the fake conference server (own process) and a fake PC clock. A registrar and
// a cloud account saved on the server page arrive at the terminal, which answers with the new
// registrar; a time applied on the custom page sets the terminal's clock; the terminal's logs
// are fetched through its FTP service byte-identical; and no password (the terminal's stored
// cloud password, one typed on the page, the FTP password) shows in anything the console
// printed, logged or saved on the way.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/ConfigureIni.h"
#include "app/CurlInterface.h"
#include "app/MessageBox.h"
#include "app/TerminalFtp.h"
#include "app/WindowNames.h"
#include "duilib/ControlUI.h"
#include "platform/bexlog.h"
#include "protocol/msgprint.h"
#include "protocol/qvxeventids.h"
#include "serverclient/urlctrlif.h"
#include "session/ftpctrl.h"
#include "tests/app/console_terminal_util.h"
#include "tests/common/free_port.h"
#include "tests/common/silent_server.h"
#include "tests/serverclient/serverclient_test_util.h"
#include "tests/ui/settings/settings_console_util.h"
#include "tests/common/sched_clock.h"
#include "ui/conference/ConfMsgDlgLogic.h"
#include "uiframe/AppFrame.h"
#include "uiframe/AppWindow.h"
#include "uiframe/ControlFunctions.h"
#include "win32/codepage.h"
#include "win32/pump.h"
#include "win32/systime.h"

namespace {

namespace fs = std::filesystem;
using drvtest::PumpUntil;
using namespace qvxev;

// A cloud account the page accepts (digits only) and its passwords.
constexpr char kAccount[] = "80043001";
constexpr char kStoredPassword[] = "Stored_pw4301";
constexpr char kTypedPassword[] = "Typed_pw4302";
constexpr char kFtpPassword[] = "Ftp_pw4303";

using settingstest::Hex;

std::string SettingsTerminalReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

win32::SYSTEMTIME PcNow() {
    win32::SYSTEMTIME st{};
    st.wYear = 2026;
    st.wMonth = 12;
    st.wDay = 15;
    st.wHour = 3;
    return st;
}

class SettingsTerminalTest : public settingstest::SettingsConsoleTest {
protected:
    SettingsTerminalTest() : SettingsConsoleTest(std::chrono::seconds(120)) {}

    void SetUp() override {
        win32::SetSystemTimeSource(&m_pcClock);
        SettingsConsoleTest::SetUp();
        CCurlInterface::SetFacadeUI(&m_ui);
        CCurlInterface::GetInstance()->InitSession();
    }
    void TearDown() override {
        if (CUrlSysCtrlIF* sys = CCurlInterface::GetInstance()->GetSysCtrlIF()) sys->Logout();
        CCurlInterface::SetFacadeUI(nullptr);
        SettingsConsoleTest::TearDown();
        SetTerminalFtpPort(kTerminalFtpDefaultPort);
        CFtpCtrl::SetTimeoutSeconds(0);
        win32::SetSystemTimeSource(nullptr);
        for (const fs::path& p : m_downloaded) fs::remove(p);
    }

    // The terminal reports the fake as its server with the digits account; the console logs in.
    void LogInWithServer(const std::string& ip, const urltest::FakeServer& server) {
        ASSERT_NO_FATAL_FAILURE(LogIn(ip, {"--cloud-server", server.Addr(), "--cloud-user",
                                           kAccount, "--cloud-password", kStoredPassword}));
        ASSERT_TRUE(PumpUntil(
            [] {
                CUrlSysCtrlIF* sys = CCurlInterface::GetInstance()->GetSysCtrlIF();
                return sys != nullptr && sys->IsLogin() != 0;
            },
            zel_test::kDeadlineMs));
    }
    // On the server page: a registrar and a new cloud password typed and saved; both arrive.
    void SaveRegistrarAndPassword() {
        DuiLib::CPaintManagerUI* pm = Page(kWndRegServiceDlg, L"edt50UserName");
        ASSERT_NE(pm, nullptr);
        Click(pm, L"BtnFixOrCancel");
        EXPECT_EQ(AppFrame::GetControlText(pm, L"edt50UserName"), L"80043001");
        EXPECT_EQ(AppFrame::GetControlText(pm, L"edt50PassWord"), L"");  // the stored one stays
        Type(pm, L"edtRigIp", L"127.0.43.99");
        Type(pm, L"edt50PassWord", win32::Utf8ToWide(kTypedPassword));
        Click(pm, L"BtnOk");
        const std::string cloud = CommandBody(ev_wqpCloudPlatServerCfgCmd);
        EXPECT_NE(cloud.find(Hex(kTypedPassword)), std::string::npos) << cloud;
        EXPECT_NE(cloud.find(Hex(kAccount)), std::string::npos) << cloud;
        const std::string sip = CommandBody(ev_wqpRegisterRs_Req);
        EXPECT_TRUE(sip.find("7f002b63") != std::string::npos ||
                    sip.find("632b007f") != std::string::npos)
            << sip;
        // The terminal's answer is what the page shows.
        EXPECT_TRUE(
            PumpUntil([pm] { return AppFrame::GetControlText(pm, L"lbRigIp") == L"127.0.43.99"; },
                      zel_test::kDeadlineMs));
        EXPECT_TRUE(m_boxes.empty()) << win32::WideToUtf8(m_boxes.front());
    }

    // On the custom page: the terminal's log files fetched through its FTP service, which the
    // page opens first. Each test fetches files of its own names: tests run side by side and
    // the console's log folder is one.
    void FetchLogs(const std::vector<std::string>& names) {
        const uint16_t port = testcommon::FreePort();
        SetTerminalFtpPort(port);
        ASSERT_TRUE(m_peer->Command("diag-ftp-port " + std::to_string(port)));
        ASSERT_TRUE(m_peer->Command(std::string("diag-ftp-password ") + kFtpPassword));
        ASSERT_TRUE(m_peer->Command("diag-logs " + names[0] + ":5000," + names[1] + ":70001"));
        DuiLib::CPaintManagerUI* pm = Page(kWndUserDefinedDlg, L"lbHour");
        ASSERT_NE(pm, nullptr);
        Click(pm, L"BtnDownloadSysLog");
        std::map<std::string, std::string> remote;
        for (const std::string& name : names) {
            const std::string line = AwaitPeer("FTP LOGFILE " + name + " ");
            ASSERT_FALSE(line.empty()) << name;
            remote[name] = line.substr(line.rfind(' ') + 1);
        }
        EXPECT_TRUE(
            PumpUntil([pm] { return AppFrame::GetControlText(pm, L"LabelTip") == L"下载完成"; },
                      zel_test::kDeadlineMs))
            << win32::WideToUtf8(AppFrame::GetControlText(pm, L"LabelTip"));
        const fs::path folder =
            win32::WideToUtf8(ResolveConfigureFolder(kLogSection, kLogDefaultDir));
        for (const auto& [name, path] : remote) {
            m_downloaded.push_back(folder / name);
            const std::string local = SettingsTerminalReadAll(folder / name);
            EXPECT_FALSE(local.empty()) << name;
            EXPECT_EQ(local, SettingsTerminalReadAll(path)) << name;
        }
    }

    win32::FakeSystemTime m_pcClock{PcNow()};
    std::vector<fs::path> m_downloaded;
};

TEST_F(SettingsTerminalTest, RegistrarAndCloudAccountSavedReachTheTerminal) {
    urltest::FakeServer server({"--user", kAccount, "--password", kStoredPassword});
    ASSERT_NO_FATAL_FAILURE(LogInWithServer("127.0.43.11", server));
    ASSERT_NO_FATAL_FAILURE(SaveRegistrarAndPassword());
}

// The hour stepped up once and applied: the PC clock is set once, and the terminal, asked for
// its time afterwards, reads the same time.
TEST_F(SettingsTerminalTest, AnAppliedTimeSetsTheTerminalsClock) {
    ASSERT_NO_FATAL_FAILURE(LogIn("127.0.43.12"));
    DuiLib::CPaintManagerUI* pm = Page(kWndUserDefinedDlg, L"lbHour");
    ASSERT_NE(pm, nullptr);
    Click(pm, L"BtnFixOrCancel");
    ASSERT_TRUE(AppFrame::IsOptionSelected(pm, L"CheckTimeSynchro") == false);
    const int setsBefore = m_pcClock.SetCount();
    const std::wstring date = AppFrame::GetControlText(pm, L"edtDate");
    const int hour = std::stoi(AppFrame::GetControlText(pm, L"lbHour"));
    const std::wstring minute = AppFrame::GetControlText(pm, L"lbMinute");
    const std::wstring second = AppFrame::GetControlText(pm, L"lbSecond");
    Click(pm, L"BtnHAdd");
    Click(pm, L"BtnOk");
    const std::string line = AwaitPeer("SYSTIME ");
    ASSERT_FALSE(line.empty());
    unsigned y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "SYSTIME %u-%u-%u %u:%u:%u", &y, &mo, &d, &h, &mi, &s), 6)
        << line;
    EXPECT_EQ(h, static_cast<unsigned>((hour + 1) % 24)) << line;
    EXPECT_EQ(mi, static_cast<unsigned>(std::stoi(minute))) << line;
    EXPECT_EQ(s, static_cast<unsigned>(std::stoi(second))) << line;
    EXPECT_NE(date.find(std::to_wstring(y)), std::wstring::npos) << line;
    EXPECT_EQ(m_pcClock.SetCount(), setsBefore + 1);
    win32::SYSTEMTIME pc{};
    win32::GetLocalTime(&pc);
    EXPECT_EQ(pc.wHour, h);
    EXPECT_TRUE(m_boxes.empty()) << win32::WideToUtf8(m_boxes.front());
}

TEST_F(SettingsTerminalTest, LogsFetchedThroughTheTerminalsFtpAreByteIdentical) {
    ASSERT_NO_FATAL_FAILURE(LogIn("127.0.43.13"));
    ASSERT_NO_FATAL_FAILURE(FetchLogs({"qvxlog_0.txt", "qvxlog_2.txt"}));
}

// The terminal's FTP service takes the connection and never greets. While the log lookup waits
// on it, the page and the console's window answer at once (a probe sent to the window from
// another thread comes back promptly); once the client's time-outs (shortened here) have passed
// for each of the four files, the lookup ends by itself: "无日志", the panel hidden.
TEST_F(SettingsTerminalTest, TheConsoleAnswersWhileALogLookupWaitsOnASilentServer) {
    using Clock = std::chrono::steady_clock;
    ASSERT_NO_FATAL_FAILURE(LogIn("127.0.43.15"));
    testcommon::SilentServer silent("127.0.43.15");
    ASSERT_NE(silent.Port(), 0);
    SetTerminalFtpPort(silent.Port());
    CFtpCtrl::SetTimeoutSeconds(2);
    DuiLib::CPaintManagerUI* pm = Page(kWndUserDefinedDlg, L"lbHour");
    ASSERT_NE(pm, nullptr);
    // Each bound is on the time of the UI thread (and the probe's) that a loaded machine does not
    // stretch: the wall-clock time less what the threads waited for a processor.
    std::optional<zel_test::UnqueuedClock> started;
    started.emplace();
    Click(pm, L"BtnDownloadSysLog");  // the terminal opens its service first
    EXPECT_LT(started->Elapsed(), std::chrono::milliseconds(500));
    ASSERT_TRUE(PumpUntil([&] { return silent.Accepted() >= 1; }, zel_test::kDeadlineMs));

    // The page answers: the hour steps up.
    started.emplace();
    Click(pm, L"BtnFixOrCancel");
    const int hour = std::stoi(AppFrame::GetControlText(pm, L"lbHour"));
    Click(pm, L"BtnHAdd");
    EXPECT_EQ(AppFrame::GetControlText(pm, L"lbHour"), std::to_wstring((hour + 1) % 24));
    Click(pm, L"BtnFixOrCancel");
    EXPECT_LT(started->Elapsed(), std::chrono::milliseconds(500));
    // The console's window answers a message sent to it from another thread.
    AppFrame::CAppWindow* zel = AppFrame::IWindowManager::GetInstance()->GetWindow(kWndZel);
    ASSERT_NE(zel, nullptr);
    std::atomic<bool> answered{false};
    Clock::duration took{};
    const pid_t uiThread = zel_test::ThisThreadId();
    std::thread probe([&] {
        const zel_test::UnqueuedClock sent, ui(uiThread);
        (void)win32::SendMessage(zel->GetHWND(), win32::WM_NULL, 0, 0);
        took = sent.Elapsed() - ui.Queued();
        answered = true;
    });
    EXPECT_TRUE(PumpUntil([&] { return answered.load(); }, zel_test::kDeadlineMs));
    probe.join();
    EXPECT_LT(took, std::chrono::milliseconds(500));
    EXPECT_EQ(silent.Accepted(), 1);  // still the first file's login

    // The time-outs pass: nothing found.
    auto logged = [] {
        if (CConfMsgDlgLogic* log = CConfMsgDlgLogic::GetInstance())
            for (const auto& m : log->GetMsgList())
                if (m.first == L"无日志") return true;
        return false;
    };
    EXPECT_TRUE(PumpUntil(logged, zel_test::kDeadlineMs));
    EXPECT_EQ(silent.Accepted(), 4);
    DuiLib::CControlUI* notice = AppFrame::FindControl(pm, L"PageNotice");
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE(notice->IsVisible());
}

// After a login to the server, a save with a typed password and a log fetch, none of the
// passwords is in what the console printed (traces on), in the message log or in any file it
// saved (its settings folder, the downloaded logs' folder): neither as text nor in hex.
TEST_F(SettingsTerminalTest, NoPasswordInPrintsLogOrSavedFiles) {
    // Every trace on: the platform's, and the console's message prints of every level, sent and
    // received.
    BexTrcAllOn();
    CMsgPrint::GetInstance()->SetPrintLevel(255);
    CMsgPrint::GetInstance()->SetPrintSend(true);
    CMsgPrint::GetInstance()->SetPrintRecv(true);
    urltest::FakeServer server({"--user", kAccount, "--password", kStoredPassword});
    ASSERT_NO_FATAL_FAILURE(LogInWithServer("127.0.43.14", server));
    ASSERT_NO_FATAL_FAILURE(SaveRegistrarAndPassword());
    ASSERT_NO_FATAL_FAILURE(FetchLogs({"qvxlog.txt", "qvxlog_1.txt"}));
    BexTrcAllOff();
    CMsgPrint::GetInstance()->StopPrint();

    std::string saved;
    for (const fs::path& root :
         {fs::path(m_tmp.path()),
          fs::path(win32::WideToUtf8(ResolveConfigureFolder(kLogSection, kLogDefaultDir)))})
        for (const auto& entry : fs::recursive_directory_iterator(root))
            if (entry.is_regular_file()) saved += SettingsTerminalReadAll(entry.path());
    std::string logged;
    if (CConfMsgDlgLogic* log = CConfMsgDlgLogic::GetInstance())
        for (const auto& m : log->GetMsgList()) logged += win32::WideToUtf8(m.first) + "\n";
    const std::string printed = Printed();
    // The prints are there: the login's line names the account.
    ASSERT_NE(printed.find(std::string("UserLogin(") + server.Addr() + ", " + kAccount),
              std::string::npos)
        << printed;
    for (const std::string secret : {kStoredPassword, kTypedPassword, kFtpPassword})
        for (const std::string& form : {secret, Hex(secret)}) {
            EXPECT_EQ(printed.find(form), std::string::npos) << form;
            EXPECT_EQ(logged.find(form), std::string::npos) << form;
            EXPECT_EQ(saved.find(form), std::string::npos) << form;
        }
}

}  // namespace
