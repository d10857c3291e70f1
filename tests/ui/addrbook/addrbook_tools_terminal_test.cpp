// The call page's tools end to end in process: the console as start-up builds it (real session,
// facades and bus, the page's own services) against the simulated room terminal (own process,
// 127.0.55.x, port 60002) with its generated book, and the fake conference management server
// for the directory: the selection called while idle, a dial by name, entries created, changed
// and deleted through the terminal's book, 1,000 deletions in two requests, and an import.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/CurlInterface.h"
#include "app/MainFrameLogic.h"
#include "app/MessageBox.h"
#include "app/PageLinks.h"
#include "app/UIDataMgr.h"
#include "app/WindowNames.h"
#include "duilib/OptionUI.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/TouchListUI.h"
#include "protocol/qvxeventids.h"
#include "tests/common/notify.h"
#include "tests/common/hex_text.h"
#include "tests/serverclient/serverclient_test_util.h"
#include "tests/ui/addrbook/addrbook_console_fixture.h"
#include "ui/addrbook/AddrBookLogic.h"
#include "uiframe/AppFrame.h"
#include "uiframe/AppWindow.h"
#include "uiframe/ControlFunctions.h"
#include "win32/codepage.h"
#include "win32/pump.h"
#include "tests/ui/pagebench/RowOfEntry.h"

namespace {

using namespace drvtest;
using zel_test::Hex;

class AddrToolsTerminalTest : public addrtest::AddrBookBoxedConsoleTest {
protected:
    void SetText(std::wstring_view control, const std::wstring& text) {
        AppFrame::SetControlText(text, Pm(), control);
    }
    // The rooms the fake server was asked to add to a conference, as "account/account_type"
    // (its form body decoded).
    static std::vector<std::string> JoinedAccounts(urltest::FakeServer& server,
                                                   const std::string& confId) {
        std::vector<std::string> out;
        for (const Json::Value& r : server.Requests("/api/v1/vc/confs/" + confId + "/mts")) {
            if (r["method"].asString() != "POST") continue;
            std::string text = r["body"].asString(), plain;
            for (size_t i = 0; i < text.size(); ++i) {
                if (text[i] == '%' && i + 2 < text.size()) {
                    plain += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
                    i += 2;
                } else {
                    plain += text[i] == '+' ? ' ' : text[i];
                }
            }
            Json::Value params;
            Json::CharReaderBuilder b;
            std::string err;
            const size_t at = plain.find("params=");
            if (at == std::string::npos) continue;
            std::istringstream in(plain.substr(at + 7));
            if (!Json::parseFromStream(b, in, &params, &err)) continue;
            for (const Json::Value& mt : params["mts"])
                out.push_back(mt["account"].asString() + "/" +
                              std::to_string(mt["account_type"].asInt()));
        }
        return out;
    }
};

// Three ticked rooms while idle: one ad-hoc conference of the local room and the three, which
// connects.
TEST_F(AddrToolsTerminalTest, ThreeTickedRoomsIdleStartOneConference) {
    ASSERT_NO_FATAL_FAILURE(LogIn("127.0.55.10", "6,2,0", 8));
    ASSERT_NO_FATAL_FAILURE(OpenCallPage(8));
    Tick(L"张张会议室0");
    Tick(L"王张会议室1");
    Tick(L"李张会议室2");
    EXPECT_EQ(AppFrame::GetControlText(Pm(), kLabSelCount), L"(3)");
    Click(kBtnInviteDov);
    EXPECT_TRUE(TerminalGot(qvxev::ev_WqpMakeCall_Cmd));
    EXPECT_TRUE(PumpUntil([this] { return CallState() == 2; }, zel_test::kDeadlineMs));
    TQemConfInfo conf;
    EXPECT_TRUE(PumpUntil(
        [&] { return m_facade->GetQemConfInfo(&conf) == 1 && conf.m_vecDovList.size() >= 3; },
        zel_test::kDeadlineMs));
    EXPECT_TRUE(Page()->m_ticked.Ticks().empty());  // a success clears the selection
}

// Three ticked rooms in a point-to-point call: the terminal hangs up and the fake server gets one
// creation listing the local room, the peer and the three rooms.
TEST_F(AddrToolsTerminalTest, ThreeTickedRoomsInAPointToPointCallBecomeAServerConference) {
    urltest::FakeServer server;
    ASSERT_NO_FATAL_FAILURE(LogInToServer(server));
    ASSERT_NO_FATAL_FAILURE(LogIn("127.0.55.15", "6,2,0", 8));
    ASSERT_NO_FATAL_FAILURE(OpenCallPage(8));
    Tick(L"张张会议室0");
    Click(kBtnInviteDov);
    ASSERT_TRUE(PumpUntil([this] { return CallState() == 2; }, zel_test::kDeadlineMs));

    ASSERT_NO_FATAL_FAILURE(OpenCallPage(8));
    Tick(L"王张会议室1");
    Tick(L"李张会议室2");
    Tick(L"赵张会议室3");
    Click(kBtnInviteDov);
    EXPECT_TRUE(TerminalGot(qvxev::ev_WqpHangUp_Cmd));
    const std::vector<Json::Value> creations = Creations(server);
    ASSERT_FALSE(creations.empty());
    const std::string body = creations[0]["body"].asString();
    for (const char* e164 : {"0571000000", "0571000001", "0571000002", "0571000003"})
        EXPECT_NE(body.find(e164), std::string::npos) << e164;
    EXPECT_EQ(creations.size(), 1u);
    EXPECT_TRUE(AppFrame::FindControl(Pm(), kPageNotice)->IsVisible());
    EXPECT_NE(g_nCallTimerID, 0u);
}

// In a multipoint conference of the server: three ticked rooms join it in the order of the
// selection; in the invite mode a typed address joins it with account type 7.
TEST_F(AddrToolsTerminalTest, MultipointConferenceJoinsTickedAndTypedRoomsAtTheServer) {
    urltest::FakeServer server;
    ASSERT_NO_FATAL_FAILURE(LogInToServer(server));
    ASSERT_NO_FATAL_FAILURE(LogIn("127.0.55.16", "6,2,0", 8,
                                  {"--cloud-server", server.Addr(), "--cloud-user", "demo"}));
    m_peer->Send("conference 5550001 Weekly");
    TQemConfInfo conf;
    ASSERT_TRUE(
        PumpUntil([&] { return m_facade->GetQemConfInfo(&conf) == 1; }, zel_test::kDeadlineMs));
    ASSERT_NO_FATAL_FAILURE(OpenCallPage(8));
    Tick(L"李张会议室2");
    Tick(L"张张会议室0");
    Tick(L"王张会议室1");
    Click(kBtnInviteDov);
    std::vector<std::string> joined;
    EXPECT_TRUE(PumpUntil([&] { return (joined = JoinedAccounts(server, "5550001")).size() == 3; },
                          zel_test::kDeadlineMs));
    EXPECT_EQ(joined, (std::vector<std::string>{"0571000002/5", "0571000000/5", "0571000001/5"}));

    CallPageLink(PageLinks().SetAddrBookInviteMode, true);
    SetText(kEditDialIP, L"10.7.7.7");
    Click(kBtnAddrInviteOther);
    EXPECT_TRUE(PumpUntil([&] { return (joined = JoinedAccounts(server, "5550001")).size() == 4; },
                          zel_test::kDeadlineMs));
    if (joined.size() == 4) {
        EXPECT_EQ(joined[3], "10.7.7.7/7");
    }
    EXPECT_EQ(AppFrame::GetControlText(Pm(), kEditDialIP), L"");
    EXPECT_TRUE(m_boxes.empty());
}

// The dial tab with only a name: the terminal is asked to call that alias.
TEST_F(AddrToolsTerminalTest, DialWithOnlyANameCallsTheAlias) {
    ASSERT_NO_FATAL_FAILURE(LogIn("127.0.55.11", "6,2,0", 8));
    ASSERT_NO_FATAL_FAILURE(OpenCallPage(8));
    SetText(kEditDialName, L"远方会议室");
    Click(kBtnAddrInviteOther);
    std::string line;
    ASSERT_TRUE(TerminalGot(qvxev::ev_WqpMakeCall_Cmd, &line));
    EXPECT_NE(line.find(Hex(win32::WideToGbk(L"远方会议室"))), std::string::npos) << line;
    EXPECT_EQ(AppFrame::GetControlText(Pm(), kEditDialName), L"");
    EXPECT_TRUE(m_boxes.empty());
}

// Entries created, changed and deleted from the editor: each request reaches the terminal's book
// and the list follows its notices.
TEST_F(AddrToolsTerminalTest, EntriesCreatedChangedAndDeletedFollowTheBook) {
    ASSERT_NO_FATAL_FAILURE(LogIn("127.0.55.12", "6,2,0", 8));
    ASSERT_NO_FATAL_FAILURE(OpenCallPage(8));
    Click(kBtnCreate);
    SetText(kEditName, L"新会场");
    SetText(kEditE164, L"0571999");
    SetText(kEditIp, L"10.9.9.9");
    Click(kBtnAddrOK);
    ASSERT_TRUE(PumpUntil([this] { return RowOf(L"新会场") >= 0; }, zel_test::kDeadlineMs))
        << m_boxes.size();
    EXPECT_FALSE(AppFrame::FindControl(Pm(), kPageEditAddr)->IsVisible());

    Tick(L"新会场");
    Click(kBtnModify);
    EXPECT_EQ(AppFrame::GetControlText(Pm(), kEditE164), L"0571999");
    SetText(kEditName, L"改名会场");
    Click(kBtnAddrOK);
    ASSERT_TRUE(PumpUntil([this] { return RowOf(L"改名会场") >= 0; }, zel_test::kDeadlineMs));
    EXPECT_EQ(RowOf(L"新会场"), -1);

    // The selection still holds the changed row (kept current by the book's notice).
    ASSERT_EQ(Page()->m_ticked.Ticks().size(), 1u);
    Click(kBtnDelete);
    EXPECT_EQ(m_boxes, std::vector<std::wstring>{L"是否将所选条目从通讯录中删除"});
    EXPECT_TRUE(PumpUntil([this] { return RowOf(L"改名会场") == -1; }, zel_test::kDeadlineMs));
    EXPECT_EQ(List()->GetEntryCount(), 8);
}

// A thousand ticked rows go in two requests, 512 and 488; the list empties as the book reports.
TEST_F(AddrToolsTerminalTest, ThousandDeletionsGoAs512And488) {
    ASSERT_NO_FATAL_FAILURE(LogIn("127.0.55.13", "1000,0,0", 1000));
    ASSERT_NO_FATAL_FAILURE(OpenCallPage(1000));
    for (const TAddrItem& row : Page()->m_vecShowItem) (void)Page()->m_ticked.SetTicked(row, true);
    Page()->DeleteSelectedEntries();
    // The terminal's book application names each deletion request it gets.
    int requests = 0;
    ASSERT_TRUE(PumpUntil(
        [&] {
            while (!m_peer->ReadUntil("ABOOK 35014", 10).empty()) ++requests;
            return requests == 2;
        },
        zel_test::kDeadlineMs));
    EXPECT_TRUE(PumpUntil([this] { return List()->GetCount() == 0; }, zel_test::kDeadlineMs));
    EXPECT_TRUE(m_facade->GetLocalAddrList().empty());
}

// Five rooms of the server's directory, two of them in the book already: three are added.
TEST_F(AddrToolsTerminalTest, ImportAddsTheDirectoryRoomsTheBookLacks) {
    urltest::FakeServer server;
    server.Data(R"({"domains": [{"quib": "hq", "parent_quib": "", "type": "user", "name": "HQ"}],
        "terminals": {"hq": [
          {"quib": "a", "domain_quib": "hq", "e164": "0571000000", "name": "x0", "ip": ""},
          {"quib": "b", "domain_quib": "hq", "e164": "0571000001", "name": "x1", "ip": ""},
          {"quib": "c", "domain_quib": "hq", "e164": "0571888001", "name": "Imported 1", "ip": ""},
          {"quib": "d", "domain_quib": "hq", "e164": "0571888002", "name": "Imported 2", "ip": ""},
          {"quib": "e", "domain_quib": "hq", "e164": "", "name": "Imported 3",
           "ip": "10.8.8.3"}]}})");
    CCurlInterface::SetFacadeUI(&m_ui);
    ASSERT_NO_FATAL_FAILURE(LogIn("127.0.55.14", "6,2,0", 8));
    ASSERT_NO_FATAL_FAILURE(OpenCallPage(8));
    CCurlInterface* cloud = CCurlInterface::GetInstance();
    cloud->InitSession();
    ASSERT_EQ(cloud->UserLogin(server.Addr(), "demo", "demo123"), 0);
    Click(kBtnImport);
    auto* online = static_cast<DuiLib::CTouchListUI*>(AppFrame::FindControl(Pm(), kAddrOnlineList));
    ASSERT_TRUE(PumpUntil([&] { return online->GetEntryCount() == 5; }, zel_test::kDeadlineMs));
    Click(kBtnAddrAddAll);
    EXPECT_EQ(AppFrame::GetControlText(Pm(), kSelCountLeb), L"已选 5");
    Click(kBtnImportOK);
    EXPECT_FALSE(AppFrame::FindControl(Pm(), kPageImportAddr)->IsVisible());
    EXPECT_TRUE(PumpUntil(
        [this] {
            return RowOf(L"Imported 1") >= 0 && RowOf(L"Imported 2") >= 0 &&
                   RowOf(L"Imported 3") >= 0;
        },
        zel_test::kDeadlineMs));
    EXPECT_EQ(List()->GetEntryCount(), 11);
}

// A directory of a few hundred terminals in two domains, two of them rooms of the book and two
// without E164: choosing all keeps the first room without E164, and the import adds every chosen
// room the book lacks.
TEST_F(AddrToolsTerminalTest, ImportOfAFewHundredRoomsInTwoDomains) {
    urltest::FakeServer server;
    server.Data(R"({"domains": [{"quib": "hq", "parent_quib": "", "type": "user", "name": "HQ"},
                                {"quib": "br", "parent_quib": "hq", "type": "user", "name": "BR"}],
        "terminals": {"br": [
          {"quib": "a", "domain_quib": "br", "e164": "0571000000", "name": "x0", "ip": ""},
          {"quib": "b", "domain_quib": "br", "e164": "0571000001", "name": "x1", "ip": ""},
          {"quib": "c", "domain_quib": "br", "e164": "", "name": "No number A", "ip": "10.6.0.1"},
          {"quib": "d", "domain_quib": "br", "e164": "", "name": "No number B", "ip": "10.6.0.2"},
          {"quib": "e", "domain_quib": "br", "e164": "0571777001", "name": "Branch 1", "ip": ""}]},
        "generate": {"quib": "hq", "count": 250}})");
    CCurlInterface::SetFacadeUI(&m_ui);
    ASSERT_NO_FATAL_FAILURE(LogIn("127.0.55.17", "6,2,0", 8));
    ASSERT_NO_FATAL_FAILURE(OpenCallPage(8));
    CCurlInterface* cloud = CCurlInterface::GetInstance();
    cloud->InitSession();
    ASSERT_EQ(cloud->UserLogin(server.Addr(), "demo", "demo123"), 0);
    Click(kBtnImport);
    auto* online = static_cast<DuiLib::CTouchListUI*>(AppFrame::FindControl(Pm(), kAddrOnlineList));
    ASSERT_TRUE(PumpUntil([&] { return online->GetEntryCount() == 255; }, zel_test::kDeadlineMs))
        << online->GetEntryCount();
    Click(kBtnAddrAddAll);
    EXPECT_EQ(AppFrame::GetControlText(Pm(), kSelCountLeb), L"已选 254");
    Click(kBtnImportOK);
    // 254 chosen, two of them in the book already: 252 new rows.
    EXPECT_TRUE(PumpUntil([this] { return List()->GetEntryCount() == 8 + 252; }, 60000))
        << List()->GetEntryCount();
    EXPECT_GE(RowOf(L"No number A"), 0);
    EXPECT_EQ(RowOf(L"No number B"), -1);
    EXPECT_EQ(RowOf(L"x0"), -1);
}

}  // namespace
