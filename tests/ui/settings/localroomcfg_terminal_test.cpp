// The local room settings page end to end: the console as start-up builds it with the real
// session against the simulated room terminal (own process, 127.0.60.x) and, for the account,
// the real server client against the fake conference server (own process). The name and the
// network reach the terminal in order; a refusal is logged with the room's name; the server
// account's name and number are taken; a logo save puts its bitmaps into the terminal's FTP
// folder and then shows the logo.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/CurlInterface.h"
#include "app/TerminalFtp.h"
#include "app/ZelMsgManager.h"
#include "duilib/ListUI.h"
#include "duilib/OptionUI.h"
#include "protocol/qvxeventids.h"
#include "tests/app/console_terminal_util.h"
#include "tests/common/notify.h"
#include "tests/serverclient/serverclient_test_util.h"
#include "ui/conference/ConfMsgDlgLogic.h"
#include "ui/settings/LocalRoomCfgLogic.h"
#include "uiframe/AppFrame.h"
#include "uiframe/AppWindow.h"
#include "uiframe/ControlFunctions.h"
#include "win32/codepage.h"
#include "win32/pump.h"

namespace {

namespace fs = std::filesystem;
using drvtest::PumpUntil;

std::string LocalroomcfgTerminalHex(const std::string& s) {
    static const char* d = "0123456789abcdef";
    std::string out;
    for (unsigned char c : s) {
        out.push_back(d[c >> 4]);
        out.push_back(d[c & 15]);
    }
    return out;
}

// A free TCP port on the address.
uint16_t FreePort(const char* ip) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = inet_addr(ip);
    socklen_t len = sizeof a;
    uint16_t port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    close(fd);
    return port;
}

class LocalRoomCfgTerminalTest : public apptest::ConsoleTerminalTest {
protected:
    explicit LocalRoomCfgTerminalTest(bool withServer = false)
        : ConsoleTerminalTest(std::chrono::seconds(90), withServer) {}

    void LogIn(const std::string& ip, const std::vector<std::string>& args = {}) {
        ASSERT_NO_FATAL_FAILURE(StartRemembered(ip, args));
        auto* wm = AppFrame::IWindowManager::GetInstance();
        ASSERT_TRUE(PumpUntil([wm] { return wm->ShowWindow(kPage, true); }, zel_test::kDeadlineMs));
        ASSERT_TRUE(
            PumpUntil([this] { return Text(L"lbIP") == L"10.1.2.3"; }, zel_test::kDeadlineMs));
    }
    DuiLib::CPaintManagerUI* PagePm() {
        AppFrame::CAppWindow* w = AppFrame::IWindowManager::GetInstance()->GetWindow(kPage);
        return w != nullptr ? &w->GetPaintManager() : nullptr;
    }
    DuiLib::CControlUI* Find(const wchar_t* name) { return AppFrame::FindControl(PagePm(), name); }
    std::wstring Text(const wchar_t* name) { return AppFrame::GetControlText(PagePm(), name); }
    void SetText(const wchar_t* name, const std::wstring& text) {
        ASSERT_NE(Find(name), nullptr) << name;
        Find(name)->SetText(text);
    }
    void Click(const wchar_t* name) {
        ASSERT_NE(Find(name), nullptr) << name;
        zel_test::Notify(*PagePm(), Find(name), L"click");
        win32::PumpUntilIdle();
    }
    void Select(const wchar_t* name) {
        AppFrame::SetOptionSelected(true, PagePm(), name);
        win32::PumpUntilIdle();
    }
    static bool Logged(const std::wstring& text) {
        if (CConfMsgDlgLogic* log = CConfMsgDlgLogic::GetInstance())
            for (const auto& m : log->GetMsgList())
                if (m.first == text) return true;
        return false;
    }
    // The terminal's next command of the event ("" when none came).
    std::string Cmd(uint16_t event) { return AwaitPeer("CMD " + std::to_string(event) + " "); }

    static constexpr const wchar_t* kPage = L"LocalRoomCfgDlg";
};

TEST_F(LocalRoomCfgTerminalTest, NameAndNetworkReachTheTerminalInOrder) {
    ASSERT_NO_FATAL_FAILURE(LogIn("127.0.60.1"));
    Select(L"confparameter");
    Click(L"BtnFixOrCancel");
    SetText(L"edtConfName", L"Room2");
    SetText(L"edtGateWay", L"10.1.2.254");
    Click(L"BtnOk");
    const std::string dov = Cmd(qvxev::ev_ZvCfgDovInfo_Cmd);
    ASSERT_FALSE(dov.empty());
    EXPECT_NE(dov.find(LocalroomcfgTerminalHex("Room2")), std::string::npos) << dov;
    const std::string eth = Cmd(qvxev::ev_ZvCfgEthnet_Cmd);
    ASSERT_FALSE(eth.empty());
    EXPECT_NE(eth.find("0a0102fe"), std::string::npos) << eth;  // the gateway's bytes
    EXPECT_TRUE(
        PumpUntil([this] { return Text(L"lbConfName") == L"Room2"; }, zel_test::kDeadlineMs));
    EXPECT_EQ(Text(L"lbGateWay"), L"10.1.2.254");
}

TEST_F(LocalRoomCfgTerminalTest, ARefusalIsLoggedWithTheRoomsName) {
    ASSERT_NO_FATAL_FAILURE(LogIn("127.0.60.2"));
    m_peer->Send("config-fail ev_ZvCfgDovInfo_Ind on");
    m_peer->Send("config-dov-refusal 3");
    ASSERT_FALSE(AwaitPeer("OK config-dov-refusal").empty());
    Select(L"confparameter");
    Click(L"BtnFixOrCancel");
    SetText(L"edtConfName", L"Room3");
    Click(L"BtnOk");
    EXPECT_TRUE(PumpUntil([] { return Logged(L"会场 Room 1 注册服务器失败: 会场名称重复"); },
                          zel_test::kDeadlineMs));
    EXPECT_EQ(Text(L"lbConfName"), L"Room 1");
}

TEST_F(LocalRoomCfgTerminalTest, ALogoSavePutsThreeBitmapsIntoTheFtpFolderThenShows) {
    const uint16_t port = FreePort("127.0.60.3");
    ASSERT_NE(port, 0);
    SetTerminalFtpPort(port);
    ASSERT_NO_FATAL_FAILURE(LogIn("127.0.60.3"));
    m_peer->Send("diag-ftp-port " + std::to_string(port));
    ASSERT_FALSE(AwaitPeer("OK diag-ftp-port").empty());
    Select(L"logo");
    auto* list = dynamic_cast<DuiLib::CListUI*>(Find(L"ConfScreenLogoList"));
    ASSERT_NE(list, nullptr);
    list->SelectItem(1);
    auto* check = dynamic_cast<DuiLib::COptionUI*>(
        AppFrame::FindControl(PagePm(), L"CheckScreen", list->GetItemAt(1)));
    ASSERT_NE(check, nullptr);
    check->Selected(true);
    win32::PumpUntilIdle();
    SetText(L"edtLogo", L"会议室");
    Click(L"BtnSaveLogo");
    // The FTP service was closed: the page opens it and goes on.
    const std::string root = AwaitPeer("FTP ROOT ");
    ASSERT_FALSE(root.empty());
    const fs::path folder = fs::path(root.substr(root.find("FTP ROOT ") + 9)) / "usr/conf";
    ASSERT_FALSE(Cmd(qvxev::ev_ZvIsShowLogo_Cmd).empty());
    for (const char* f : {"logoname720p1.bmp", "logoname1080p1.bmp", "logoname4CIF1.bmp"}) {
        std::error_code ec;
        EXPECT_GT(fs::file_size(folder / f, ec), 54u) << f;
    }
    SetTerminalFtpPort(kTerminalFtpDefaultPort);
}

class LocalRoomCfgAccountTest : public LocalRoomCfgTerminalTest {
protected:
    LocalRoomCfgAccountTest() : LocalRoomCfgTerminalTest(true) {}
    void SetUp() override {
        LocalRoomCfgTerminalTest::SetUp();
        CCurlInterface::SetFacadeUI(&m_ui);
        CCurlInterface::GetInstance()->InitSession();
    }
    void TearDown() override {
        if (CUrlSysCtrlIF* sys = CCurlInterface::GetInstance()->GetSysCtrlIF()) sys->Logout();
        CCurlInterface::SetFacadeUI(nullptr);
        LocalRoomCfgTerminalTest::TearDown();
    }
};

// The terminal's server account ("demo", the fake's default login) has a room name with a blank
// and a number on the server: the page takes both into the room record it sends the terminal.
TEST_F(LocalRoomCfgAccountTest, TheServerAccountsNameAndNumberAreTaken) {
    urltest::FakeServer server;
    server.Data(R"({"accounts": {"demo": {"name": "Demo Room", "e164": "0512001"}}})");
    ASSERT_NO_FATAL_FAILURE(LogIn("127.0.60.4", {"--cloud-server", server.Addr()}));
    ASSERT_TRUE(PumpUntil(
        [] {
            CUrlSysCtrlIF* sys = CCurlInterface::GetInstance()->GetSysCtrlIF();
            return sys != nullptr && sys->IsLogin() != 0;
        },
        zel_test::kDeadlineMs));
    // The terminal reports its room record again (as after a change): the page asks the server
    // for the account and takes its name and number.
    m_peer->Send("config-report");
    const std::string dov = Cmd(qvxev::ev_ZvCfgDovInfo_Cmd);
    ASSERT_FALSE(dov.empty());
    EXPECT_NE(dov.find(LocalroomcfgTerminalHex("Demo Room")), std::string::npos) << dov;
    EXPECT_NE(dov.find(LocalroomcfgTerminalHex("0512001")), std::string::npos) << dov;
    EXPECT_TRUE(
        PumpUntil([this] { return Text(L"lbConfName") == L"Demo Room"; }, zel_test::kDeadlineMs));
}

}  // namespace
