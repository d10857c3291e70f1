// The custom settings page's download of the terminal's log files, against a real FTP server
// (tests/peers/ftpserver.py, pyftpdlib, own process on 127.0.0.1 and a free port) and a silent
// server that accepts and never greets; the page's other services are fakes.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/UIMsgDef.h"
#include "protocol/uimsgid.h"
#include "session/ftpctrl.h"
#include "tests/app/appframe_util.h"
#include "tests/common/child_process.h"
#include "tests/common/peer_process.h"
#include "tests/common/silent_server.h"
#include "tests/ui/pagebench/FakePageServices.h"
#include "tests/ui/settings/settings_page_util.h"
#include "tests/common/sched_clock.h"
#include "ui/settings/LogLookup.h"
#include "ui/settings/UserDefinedLogic.h"
#include "win32/codepage.h"

namespace {

struct TLogState {
    TWQFtpInfo ftp{};
    uint16_t port = 21;
    std::wstring logPath;
    std::vector<std::string> calls;
    std::vector<std::wstring> msgs;
};

class FakeLogServices : public pagebench::CFakePageServices<IUserDefinedServices> {
public:
    explicit FakeLogServices(TLogState& s) : s_(s) {}
    uint16_t NotifySysNameChanged() override { return 0; }
    TCenDevSleepInfo GetSleepInfo() override { return {}; }
    void SetSleepInfo(const TCenDevSleepInfo&) override {}
    void SetNtpUsed(bool) override {}
    uint16_t SetSysTime(const TWQTime&) override { return 0; }
    void ReqSysTime() override {}
    TWqPasswordUpdateInfo GetPasswordUpdateInfo() override { return {}; }
    void SetPasswordUpdateInfo(const TWqPasswordUpdateInfo&) override {}
    TWqSuperUser GetSuperUser() override { return {}; }
    void SetSuperadmin(uint8_t, uint32_t) override {}
    void ClearSuperadmin() override {}
    void ReloadUserList() override {}
    std::string GetLoginUserName() override { return "admin"; }
    uint32_t GetLoginIP() override { return 0x7F000001; }
    void GetFtpInfo(TWQFtpInfo& out) override { out = s_.ftp; }
    void SetFtp(const TWQFtpInfo& info) override {
        s_.calls.push_back(info.bOpen ? "SetFtp 1" : "SetFtp 0");
    }
    bool IsDesktopMode() override { return true; }
    bool IsMainWindowAtLeft() override { return true; }
    void AddMsg(const std::wstring& text) override { s_.msgs.push_back(text); }
    void LeavePage() override {}
    void RefreshLoginSysName() override {}
    void ShowCalendar(int, int, const win32::SYSTEMTIME&) override {}
    DuiLib::CControlUI* CreateControl(std::wstring_view name) override {
        AppFrame::IControlFactory* f = AppFrame::IControlFactory::GetInstance();
        return f != nullptr ? f->CreateControl(name) : nullptr;
    }
    std::wstring GetLogFolder() override {
        s_.calls.push_back("GetLogFolder");
        return s_.logPath;
    }
    uint16_t GetFtpPort() override { return s_.port; }

private:
    TLogState& s_;
};

FakeLogServices* g_userdefinedLogs_fake = nullptr;

AppFrame::CNotifyUIImpl* UserdefinedLogsMakePage() {
    return new CUserDefinedLogic(*g_userdefinedLogs_fake);
}

// Bytes of a log file of that name and size.
std::string LogBytes(const std::string& name, size_t size) {
    std::string out;
    for (int i = 0; out.size() < size; ++i) out += name + " line " + std::to_string(i) + "\n";
    out.resize(size);
    return out;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class UserDefinedLogsTest : public settingstest::SettingsPageTest {
protected:
    void SetUp() override {
        SettingsPageTest::SetUp();
        fake_ = std::make_unique<FakeLogServices>(s_);
        g_userdefinedLogs_fake = fake_.get();
        root_ = std::string(tmp_.path()) + "/ftproot";
        logs_ = std::string(tmp_.path()) + "/logs";
        std::filesystem::create_directories(root_ + "/usr/qvxlog/log");
        s_.logPath = win32::Utf8ToWide(logs_ + "/");
        s_.ftp.bOpen = 1;
        std::strcpy(s_.ftp.achUserName, "ftpadmin");
        std::strcpy(s_.ftp.achPassword, "ftp-secret");
    }
    void TearDown() override {
        SettingsPageTest::TearDown();
        g_userdefinedLogs_fake = nullptr;
        server_.reset();
    }
    // The terminal's log folder holds these files; the FTP server serves it.
    void Serve(const std::vector<std::pair<std::string, size_t>>& files) {
        for (const auto& [name, size] : files) {
            std::ofstream out(root_ + "/usr/qvxlog/log/" + name, std::ios::binary);
            out << LogBytes(name, size);
        }
        server_ = std::make_unique<PeerProcess>(std::vector<std::string>{
            "/usr/bin/python3", ZEL_PEERS_DIR "/ftpserver.py", "--host", "127.0.0.1", "--port", "0",
            "--root", root_, "--user", "ftpadmin", "--password", "ftp-secret"});
        const std::string line = server_->ReadUntil("LISTENING ", zel_test::kDeadlineMs);
        ASSERT_FALSE(line.empty());
        s_.port = static_cast<uint16_t>(std::stoi(line.substr(line.rfind(' ') + 1)));
    }
    void Start() {
        StartPage(kWndUserDefinedDlg, L"CUserDefinedLogic", &UserdefinedLogsMakePage);
        page_logic_ = CUserDefinedLogic::GetInstance();
        ASSERT_NE(page_logic_, nullptr);
    }
    // Pumps the page's messages until the condition holds (real time: the FTP peer and the
    // page's workers run on their own).
    bool PumpFor(const std::function<bool()>& done, int ms = 20000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            win32::PumpUntilIdle();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }
    // Pumps one message at a time, calling each after every one, until done holds (real time).
    bool PumpEach(const std::function<bool()>& done, const std::function<void()>& each,
                  int ms = 20000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            while (win32::PumpUntilIdle(nullptr, 1) == 1) {
                each();
                if (done()) return true;
            }
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }
    bool RunDone() {
        return PumpFor([this] {
            return !page_logic_->IsLookupRunning() && page_logic_->GetCurFile() == 0 &&
                   (Text(L"LabelTip") != L"正在下载，请稍后" || !s_.msgs.empty());
        });
    }

    TLogState s_;
    std::unique_ptr<FakeLogServices> fake_;
    std::unique_ptr<PeerProcess> server_;
    std::string root_;
    std::string logs_;
    CUserDefinedLogic* page_logic_ = nullptr;
};

// Which files are there decides what is fetched, in the fixed order; the outcome shown is the
// last file's; each file arrives byte-identical.
TEST_F(UserDefinedLogsTest, FetchesTheFilesThatExistInOrder) {
    struct Case {
        std::vector<std::pair<std::string, size_t>> files;
        std::vector<std::wstring> expected;
    };
    const Case cases[] = {
        {{{"qvxlog_1.txt", 3000}}, {L"qvxlog_1.txt"}},
        {{{"qvxlog_2.txt", 10}, {"qvxlog.txt", 70000}, {"qvxlog_0.txt", 5}, {"qvxlog_1.txt", 0}},
         {L"qvxlog.txt", L"qvxlog_0.txt", L"qvxlog_1.txt", L"qvxlog_2.txt"}},
    };
    Start();
    for (const Case& c : cases) {
        std::filesystem::remove_all(root_ + "/usr/qvxlog/log");
        std::filesystem::create_directories(root_ + "/usr/qvxlog/log");
        std::filesystem::remove_all(logs_);
        ASSERT_NO_FATAL_FAILURE(Serve(c.files));
        s_.msgs.clear();
        SetText(L"LabelTip", L"正在下载，请稍后");
        Click(L"BtnDownloadSysLog");
        EXPECT_TRUE(Visible(L"PageNotice"));
        ASSERT_TRUE(RunDone());
        EXPECT_EQ(page_logic_->GetLogFiles(), c.expected);
        EXPECT_EQ(Text(L"LabelTip"), L"下载完成");
        EXPECT_EQ(Text(L"LbProcess"), L"");
        EXPECT_TRUE(s_.msgs.empty());
        for (const auto& [name, size] : c.files)
            EXPECT_EQ(ReadFile(logs_ + "/" + name), LogBytes(name, size)) << name;
        Click(L"BtnNoticeBack");
        EXPECT_FALSE(Visible(L"PageNotice"));
        server_.reset();
    }
}

// While a file arrives, the progress names the run's file count, the file's place in it and
// its share; the end empties it.
TEST_F(UserDefinedLogsTest, TheProgressNamesTheFileOfTheRunAndItsShare) {
    ASSERT_NO_FATAL_FAILURE(Serve({{"qvxlog_1.txt", 300000}}));
    Start();
    Click(L"BtnDownloadSysLog");
    std::vector<std::wstring> shown;
    ASSERT_TRUE(PumpEach([this] { return Text(L"LabelTip") == L"下载完成"; },
                         [&] {
                             const std::wstring t = Text(L"LbProcess");
                             if (!t.empty() && (shown.empty() || shown.back() != t))
                                 shown.push_back(t);
                         }));
    ASSERT_FALSE(shown.empty());
    for (const std::wstring& t : shown)
        EXPECT_EQ(t.rfind(L"共有文件1个，第1个文件已下载：", 0), 0u) << win32::WideToUtf8(t);
    EXPECT_EQ(shown.back(), L"共有文件1个，第1个文件已下载：100%");
    EXPECT_EQ(Text(L"LbProcess"), L"");
}

// Closing the panel ends the run: the transfer under way ends, and its end starts no next file.
TEST_F(UserDefinedLogsTest, ClosingThePanelEndsTheRun) {
    ASSERT_NO_FATAL_FAILURE(Serve({{"qvxlog.txt", 200000}, {"qvxlog_0.txt", 100}}));
    Start();
    Click(L"BtnDownloadSysLog");
    // The lookup's answer has started the first file's transfer; its end is yet to come.
    ASSERT_TRUE(PumpEach([this] { return page_logic_->GetLogFiles().size() == 2u; }, [] {}));
    Click(L"BtnNoticeBack");
    EXPECT_FALSE(Visible(L"PageNotice"));
    PumpFor([] { return false; }, 500);
    EXPECT_TRUE(page_logic_->GetLogFiles().empty());
    EXPECT_EQ(page_logic_->GetCurFile(), 0);
    EXPECT_EQ(Text(L"LabelTip"), L"正在下载，请稍后");
    EXPECT_FALSE(std::filesystem::exists(logs_ + "/qvxlog_0.txt"));
    EXPECT_TRUE(s_.msgs.empty());
}

TEST_F(UserDefinedLogsTest, NoLogFilesHidesThePanel) {
    ASSERT_NO_FATAL_FAILURE(Serve({}));
    Start();
    Click(L"BtnDownloadSysLog");
    ASSERT_TRUE(PumpFor([this] { return !s_.msgs.empty(); }));
    EXPECT_EQ(s_.msgs, std::vector<std::wstring>{L"无日志"});
    EXPECT_FALSE(Visible(L"PageNotice"));
}

TEST_F(UserDefinedLogsTest, AClosedFtpServerIsOpenedFirst) {
    ASSERT_NO_FATAL_FAILURE(Serve({{"qvxlog.txt", 100}}));
    Start();
    s_.ftp.bOpen = 0;
    Click(L"BtnDownloadSysLog");
    EXPECT_EQ(s_.calls, std::vector<std::string>{"SetFtp 1"});
    EXPECT_TRUE(page_logic_->IsWaitingFtpOpen());
    EXPECT_FALSE(Visible(L"PageNotice"));
    // Still closed: the failure is logged and nothing waits.
    Post(UI_SET_ZV_FTP_RSP);
    EXPECT_EQ(s_.msgs, std::vector<std::wstring>{L"FTP上传服务器开启失败!"});
    EXPECT_FALSE(page_logic_->IsWaitingFtpOpen());
    // An answer nobody waits for does nothing.
    s_.ftp.bOpen = 1;
    Post(UI_SET_ZV_FTP_RSP);
    EXPECT_FALSE(Visible(L"PageNotice"));
    // Opened: the download goes on by itself.
    s_.ftp.bOpen = 0;
    s_.msgs.clear();
    Click(L"BtnDownloadSysLog");
    s_.ftp.bOpen = 1;
    Post(UI_SET_ZV_FTP_RSP);
    ASSERT_TRUE(RunDone());
    EXPECT_EQ(Text(L"LabelTip"), L"下载完成");
    EXPECT_EQ(ReadFile(logs_ + "/qvxlog.txt"), LogBytes("qvxlog.txt", 100));
}

// The local folder is asked for at the first download and kept for the page's life.
TEST_F(UserDefinedLogsTest, TheLocalFolderIsResolvedOnce) {
    ASSERT_NO_FATAL_FAILURE(Serve({{"qvxlog_0.txt", 50}}));
    Start();
    Click(L"BtnDownloadSysLog");
    ASSERT_TRUE(RunDone());
    Click(L"BtnNoticeBack");
    s_.logPath = L"/nowhere/";
    Click(L"BtnDownloadSysLog");
    ASSERT_TRUE(RunDone());
    size_t asked = 0;
    for (const auto& c : s_.calls) asked += c == "GetLogFolder" ? 1 : 0;
    EXPECT_EQ(asked, 1u);
    EXPECT_EQ(page_logic_->GetLogPath(), win32::Utf8ToWide(logs_ + "/"));
    EXPECT_EQ(ReadFile(logs_ + "/qvxlog_0.txt"), LogBytes("qvxlog_0.txt", 50));
}

// The lookups run on the page's worker: the page answers while they wait on a server that
// accepts and never greets, and closing the panel voids their answer.
TEST_F(UserDefinedLogsTest, ThePageAnswersWhileALookupWaitsAndACancelVoidsIt) {
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(0x7F000001);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(listen(listener, 4), 0);
    socklen_t len = sizeof addr;
    getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
    s_.port = ntohs(addr.sin_port);
    Start();
    const zel_test::UnqueuedClock before;
    Click(L"BtnDownloadSysLog");
    EXPECT_LT(before.Elapsed(), std::chrono::seconds(2));
    EXPECT_TRUE(page_logic_->IsLookupRunning());
    // The page still answers.
    Click(L"BtnFixOrCancel");
    SetText(L"lbHour", L"5");
    Click(L"BtnHAdd");
    EXPECT_EQ(Text(L"lbHour"), L"6");
    Click(L"BtnNoticeBack");
    EXPECT_FALSE(page_logic_->IsLookupRunning());
    EXPECT_FALSE(Visible(L"PageNotice"));
    // The silent server goes away; the voided lookup ends and changes nothing.
    close(listener);
    PumpFor([] { return false; }, 300);
    EXPECT_TRUE(page_logic_->GetLogFiles().empty());
    EXPECT_TRUE(s_.msgs.empty());
}

// ---- the lookup on its own, against a server that accepts and never greets ----

std::vector<uint32_t> g_lookupAnswers;  // the sequence numbers of UI_LOG_LOOKUP_DONE received

win32::LRESULT LookupProc(win32::HWND hWnd, win32::UINT msg, win32::WPARAM w, win32::LPARAM l) {
    if (msg == UI_LOG_LOOKUP_DONE) g_lookupAnswers.push_back(static_cast<uint32_t>(w));
    return win32::DefWindowProc(hWnd, msg, w, l);
}

class LogLookupTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_lookupAnswers.clear();
        hWnd_ = apptest::CreateHelperWindow(L"LogLookupTestWnd", &LookupProc);
        ASSERT_NE(hWnd_, nullptr);
        ASSERT_NE(silent_.Port(), 0);
    }
    void TearDown() override {
        CFtpCtrl::SetTimeoutSeconds(0);
        win32::DestroyWindow(hWnd_);
    }
    std::unique_ptr<CLogLookup> Start(uint32_t seq) {
        TLogServer server{L"127.0.43.160", L"ftpadmin", L"ftp-secret", silent_.Port()};
        return std::make_unique<CLogLookup>(hWnd_, seq, server);
    }
    // Pumps until the condition holds or ms have passed (real time: the lookup's worker and the
    // silent server run on their own).
    static bool PumpFor(const std::function<bool()>& done, int ms) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!done() && std::chrono::steady_clock::now() < end) {
            win32::PumpUntilIdle();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        win32::PumpUntilIdle();
        return done();
    }

    testcommon::SilentServer silent_{"127.0.43.160"};
    win32::HWND hWnd_ = nullptr;
};

// The page goes (its lookup is destroyed) or the panel closes (cancelled) while the first file's
// login waits: the worker gives up at once, not after the client's 20 s time-outs, and asks for
// no further file.
TEST_F(LogLookupTest, ACancelOrThePagesEndStopsTheWaitAtOnce) {
    for (const bool destroyed : {true, false}) {
        SCOPED_TRACE(destroyed ? "destroyed" : "cancelled");
        const int before = silent_.Accepted();
        std::unique_ptr<CLogLookup> lookup = Start(destroyed ? 1 : 2);
        ASSERT_TRUE(PumpFor([&] { return silent_.Accepted() > before; }, 10000));
        const zel_test::UnqueuedClock asked;
        if (destroyed) {
            lookup.reset();
        } else {
            lookup->Cancel();
            EXPECT_TRUE(PumpFor([] { return !g_lookupAnswers.empty(); }, 5000));
            EXPECT_TRUE(lookup->Found().empty());
            lookup.reset();
        }
        EXPECT_LT(asked.Elapsed(), std::chrono::seconds(5));
        PumpFor([] { return false; }, 200);
        EXPECT_EQ(silent_.Accepted(), before + 1);
        g_lookupAnswers.clear();
    }
}

// Left alone, the lookup waits out the client's time-outs (shortened here) once per file, four
// connections, finds nothing and answers once.
TEST_F(LogLookupTest, TheTimeOutsEndItWithNothingFound) {
    CFtpCtrl::SetTimeoutSeconds(1);
    std::unique_ptr<CLogLookup> lookup = Start(7);
    ASSERT_TRUE(PumpFor([] { return !g_lookupAnswers.empty(); }, 20000));
    EXPECT_EQ(g_lookupAnswers, std::vector<uint32_t>{7});
    EXPECT_TRUE(lookup->Found().empty());
    EXPECT_EQ(silent_.Accepted(), 4);
}

}  // namespace
