// The terminal session against the simulated room terminal (tests/peers/simterminal.py) over
// a real loopback node. Each test's terminal listens on its own loopback address and a free
// port that the kernel gives it, so that tests run in parallel.
#include "session/dovsession.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "protocol/uimsgid.h"
#include "tests/common/free_port.h"
#include "tests/common/param_name.h"
#include "tests/common/proc_status.h"
#include "protocol/xmlengine.h"
#include "session/zeladdrbook.h"
#include "session/zelevents.h"
#include "session/zeluserctrl.h"
#include "tests/protocol/msgdriver_test_util.h"
#include "tests/session/conf_test_util.h"

namespace {

using namespace drvtest;

// Digests computed apart from the console (Python's hashlib).
constexpr const char* kDigestAdmin123 = "0192023a7bbd73250516f069df18b500";
constexpr const char* kDigestSecret = "5ebe2294ecd0e0f08eab7690d2a6ee69";

using conftest::g_ui;
using conftest::HostIp;
using conftest::UiCount;
using conftest::UiLast;
using conftest::UiMsg;
TNuboLoginInfo g_nuboInfo{};

win32::LRESULT SessionUiProc(win32::HWND h, win32::UINT m, win32::WPARAM w, win32::LPARAM l) {
    if (m >= UI_MSG_ID_BAND1_FIRST && m <= UI_MSG_ID_BAND2_LAST) {
        g_ui.push_back({m, w, l, {}});
        if (m == UI_NUBO_LOGIN_INFO_NTY)
            std::memcpy(&g_nuboInfo, reinterpret_cast<void*>(w), sizeof g_nuboInfo);
        return 0;
    }
    return win32::DefWindowProc(h, m, w, l);
}

using testcommon::FreePort;

class SessionTest : public conftest::UiSessionTest {
protected:
    void SetUp() override {
        OpenSession(L"SessionTestUi", SessionUiProc);
        if (HasFatalFailure()) return;
        ASSERT_EQ(m_if->GetUserCtrlIF(m_userIf), 0);
        m_userIf->m_hNotifyWnd = m_hUi;
        ASSERT_EQ(m_if->InitSession(kZelAppId, kTerminalIID), 0);
    }
    void TearDown() override {
        UiSessionTest::TearDown();
        BexSetTickSource(nullptr);
    }

    // Starts the simulated terminal on 127.0.0.<x> and a free port.
    void StartTerminal(int x, std::vector<std::string> extra = {}) {
        m_ip = "127.0.0." + std::to_string(x);
        StartPeer(m_ip, "0", extra);
    }
    uint16_t Connect(const char* user = "admin", const char* password = "admin123") {
        return m_if->Connect(HostIp(m_ip), m_port, user, password, 1);
    }
    // Connects and waits for the login reply; returns its lParam (the code).
    long LoginCode(const char* user = "admin", const char* password = "admin123") {
        size_t before = UiCount(UI_CONNECT_RSP);
        EXPECT_EQ(Connect(user, password), 0);
        EXPECT_TRUE(PumpUntil([&] { return UiCount(UI_CONNECT_RSP) > before; }))
            << "no login reply";
        const UiMsg* m = UiLast(UI_CONNECT_RSP);
        return m == nullptr ? -1 : static_cast<long>(m->l);
    }
    void LoginOk() {
        ASSERT_EQ(LoginCode(), 0);
        EXPECT_EQ(UiLast(UI_CONNECT_RSP)->w, 1u);
        ASSERT_TRUE(PumpUntil(
            [] { return UiCount(UI_ZV_LIST_NTY) > 0 && UiCount(UI_REFRESH_USER_LIST) > 0; }));
    }
    bool PeerSays(const std::string& prefix) {
        return m_peer->ReadUntil(prefix, zel_test::kDeadlineMs).rfind(prefix, 0) == 0;
    }
    void PeerCmd(const std::string& line) { ASSERT_TRUE(m_peer->Command(line)) << line; }
    // Pumps until the peer's acknowledged commands have surely been delivered: a round trip
    // through the terminal (a login-instance request and its reply).
    void Settle() {
        size_t before = UiCount(UI_CONNECT_INS_RSP);
        ASSERT_EQ(m_if->LoginIns(m_session->GetInstance()), 0);
        ASSERT_TRUE(PumpUntil([&] { return UiCount(UI_CONNECT_INS_RSP) > before; }));
    }
    CZelUserCtrl& UserCtrl() { return *static_cast<CZelUserCtrl*>(m_userIf); }

    CZelUserCtrlIF* m_userIf = nullptr;
    win32_test::Watchdog m_watchdog{std::chrono::seconds(40)};
};

TEST_F(SessionTest, LoginGivesRoomListInstanceAndUsers) {
    StartTerminal(2, {"--room", "Board room", "--room-ins", "4"});
    LoginOk();
    EXPECT_TRUE(PeerSays("LOGIN admin 0"));  // the terminal's own MD5 of "admin123" matched
    EXPECT_TRUE(m_if->IsConnected());
    EXPECT_EQ(m_if->GetLoginIP(), HostIp(m_ip));
    EXPECT_NE(m_if->GetLocalIP(), 0u);

    const TWQZvList* rooms = m_if->GetRoomList();
    EXPECT_EQ(rooms->wNum, 1);
    EXPECT_EQ(rooms->tZv.byInsId, 4);
    EXPECT_STREQ(rooms->tZv.achName, "Board room");

    ASSERT_EQ(m_if->LoginIns(4), 0);
    EXPECT_TRUE(PeerSays("LOGININS 4"));
    ASSERT_TRUE(PumpUntil([] { return UiCount(UI_CONNECT_INS_RSP) == 1; }));
    EXPECT_EQ(UiLast(UI_CONNECT_INS_RSP)->w, 1u);
    EXPECT_EQ(m_session->GetInstance(), 4);

    TLoginRet ret{};
    ASSERT_EQ(m_if->GetLoginResult(ret), 0);
    EXPECT_EQ(ret.m_emRet, 0);
    TDovLoginInfo info{};
    ASSERT_EQ(m_if->GetLoginInfo(info), 0);
    EXPECT_STREQ(info.achUserName, "admin");
    EXPECT_STREQ(info.achPassword, "");  // the digest is not handed out

    ASSERT_EQ(UserCtrl().GetList().GetCount(), 1);
    CUserFullInfo admin = *UserCtrl().GetList().GetAt(0);
    EXPECT_STREQ(admin.GetName(), "admin");
    EXPECT_STREQ(admin.GetPassword(), kDigestAdmin123);
}

struct Refusal {
    int x;
    int result;
    long code;
};

class LoginRefusalTest : public SessionTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(LoginRefusalTest, MapsTheResultAndClosesTheLink) {
    const Refusal r = GetParam();
    StartTerminal(r.x, {"--login-result", std::to_string(r.result)});
    EXPECT_EQ(LoginCode(), r.code);
    EXPECT_EQ(UiLast(UI_CONNECT_RSP)->w, 0u);
    EXPECT_FALSE(m_if->IsConnected());
    EXPECT_TRUE(PeerSays("CLOSED"));
}

INSTANTIATE_TEST_SUITE_P(Codes, LoginRefusalTest,
                         ::testing::Values(Refusal{20, 1, 27514}, Refusal{21, 2, 27515},
                                           Refusal{22, 3, 27516}, Refusal{23, 4, 27517},
                                           Refusal{24, 5, 27518}, Refusal{25, 6, 27513},
                                           Refusal{26, 7, 27513}, Refusal{27, 8, 27519},
                                           Refusal{28, 9, 27513}),
                         [](const ::testing::TestParamInfo<Refusal>& info) {
                             return "Result" + std::to_string(info.param.result);
                         });

TEST_F(SessionTest, WrongPasswordsCountTriesUntilTheAccountLocks) {
    StartTerminal(3, {"--lock-after", "3"});
    EXPECT_EQ(LoginCode("admin", "wrong"), 27515);
    TLoginRet ret{};
    ASSERT_EQ(m_if->GetLoginResult(ret), 0);
    EXPECT_EQ(ret.m_byLockNumber - ret.m_byNumber, 2);  // tries left
    EXPECT_EQ(LoginCode("nobody", "admin123"), 27514);
    EXPECT_EQ(LoginCode("admin", "wrong"), 27515);
    EXPECT_EQ(LoginCode("admin", "wrong"), 27519);
    EXPECT_EQ(LoginCode("admin", "admin123"), 27519);  // locked stays locked
}

TEST_F(SessionTest, UnansweredLoginTimesOutAfter3000Ms) {
    StartTerminal(4, {"--no-login-answer"});
    ASSERT_EQ(Connect(), 0);
    ASSERT_TRUE(PeerSays("LOGIN admin unanswered"));
    win32::AdvanceAndPump(m_clock, 2999);
    EXPECT_EQ(UiCount(UI_DOV_LOGIN_TIMEOUT), 0u);
    EXPECT_TRUE(m_if->IsConnected());
    win32::AdvanceAndPump(m_clock, 1);
    ASSERT_EQ(UiCount(UI_DOV_LOGIN_TIMEOUT), 1u);
    EXPECT_EQ(UiLast(UI_DOV_LOGIN_TIMEOUT)->w, zelev::ev_ZvLogin_Req);
    EXPECT_FALSE(m_if->IsConnected());
    EXPECT_TRUE(PeerSays("CLOSED"));
    // The platform's own notice of the closed node changes nothing more.
    PumpUntil([] { return false; }, 300);
    EXPECT_EQ(UiCount(UI_BEX_DISCONNECT), 1u);
}

TEST_F(SessionTest, PeerClosingTheLinkIsReportedOnceAndClearsTheState) {
    StartTerminal(5);
    LoginOk();
    PeerCmd("close");
    ASSERT_TRUE(PumpUntil([] { return UiCount(UI_BEX_DISCONNECT) > 0; }));
    PumpUntil([] { return false; }, 300);
    EXPECT_EQ(UiCount(UI_BEX_DISCONNECT), 1u);
    EXPECT_FALSE(m_if->IsConnected());
    EXPECT_EQ(m_if->GetRoomList()->wNum, 0);
    EXPECT_EQ(m_if->GetLoginIP(), 0u);
    EXPECT_EQ(m_session->GetInstance(), 0);
    EXPECT_EQ(UserCtrl().GetList().GetCount(), 0);
    EXPECT_GE(UiCount(UI_REFRESH_USER_LIST), 2u);  // the login's list, then the emptied one
    TDovLoginInfo info{};
    ASSERT_EQ(m_if->GetLoginInfo(info), 0);
    EXPECT_STREQ(info.achUserName, "");
}

// The platform's heartbeat runs on its tick, which this fixture moves by hand.
class HeartbeatTest : public SessionTest {
protected:
    void SetUp() override {
        bextest::g_tick = 1000;
        BexSetTickSource(bextest::VirtualTick);
        SessionTest::SetUp();
    }
};

TEST_F(HeartbeatTest, SilentPeerIsDroppedByTheHeartbeat) {
    m_session->SetHeartbeat(1, 2);
    StartTerminal(6);
    LoginOk();
    PeerCmd("silent on");
    bool lost = false;
    for (int t = 0; t < 15 && !lost; ++t) {
        bextest::g_tick += 1000;
        lost = PumpUntil([] { return UiCount(UI_BEX_DISCONNECT) > 0; }, 300);
    }
    ASSERT_TRUE(lost);
    PumpUntil([] { return false; }, 200);
    EXPECT_EQ(UiCount(UI_BEX_DISCONNECT), 1u);
    EXPECT_FALSE(m_if->IsConnected());
}

TEST_F(SessionTest, DisconnectThenConnectLogsInAgain) {
    StartTerminal(7);
    LoginOk();
    EXPECT_EQ(Connect(), ZEL_ERR_LINK_EXISTS);  // same terminal: the link stays
    EXPECT_TRUE(m_if->IsConnected());
    uint32_t oldNode = m_session->GetNodeId();
    EXPECT_EQ(m_if->Disconnect(), 0);
    EXPECT_FALSE(m_if->IsConnected());
    EXPECT_EQ(UiCount(UI_BEX_DISCONNECT), 1u);
    ASSERT_TRUE(PeerSays("CLOSED"));
    // A new login really connects; the late platform notice of the old node does not wipe it.
    EXPECT_EQ(LoginCode(), 0);
    EXPECT_TRUE(PeerSays("LOGIN admin 0"));
    EXPECT_TRUE(PeerSays("LOGIN admin 0"));
    PumpUntil([] { return false; }, 300);
    EXPECT_TRUE(m_if->IsConnected());
    EXPECT_EQ(UiCount(UI_BEX_DISCONNECT), 1u);
    // However late the old node's notice comes, it leaves the new login alone.
    ASSERT_EQ(BexPost(static_cast<uint32_t>(kZelAppId) << 16 | 1, BEX_DISCONNECT, &oldNode,
                      sizeof oldNode, 0, 0xFFFB, 0, 2000),
              0);
    Settle();
    EXPECT_TRUE(m_if->IsConnected());
    EXPECT_EQ(UiCount(UI_BEX_DISCONNECT), 1u);
    EXPECT_EQ(m_if->GetRoomList()->wNum, 1);
    EXPECT_EQ(UserCtrl().GetList().GetCount(), 1);
}

TEST_F(SessionTest, LoginFromAWorkerThreadRunsTheRequestOnTheUiThread) {
    StartTerminal(8);
    uint16_t result = 0xFFFF;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        result = Connect();
        done = true;
    });
    ASSERT_TRUE(PumpUntil([&] { return done.load(); }));
    worker.join();
    EXPECT_EQ(result, 0);
    ASSERT_TRUE(PumpUntil([] { return UiCount(UI_CONNECT_RSP) == 1; }));
    EXPECT_EQ(UiLast(UI_CONNECT_RSP)->l, 0);
}

TEST_F(SessionTest, RoomNoticesStayInsideTheOneRoomRecord) {
    StartTerminal(9, {"--room-ins", "1"});
    LoginOk();
    size_t lists = UiCount(UI_ZV_LIST_NTY);
    char name[65] = "Second room";
    const std::string nameHex = ToHex(name, sizeof name);
    PeerCmd("xml " + std::to_string(zelev::ev_wqRoomOnline_Nty) + " " + nameHex +
            " 5 0");  // a second room
    PeerCmd("xml " + std::to_string(zelev::ev_wqRoomOffline_Nty) + " " + nameHex +
            " 6 0");  // not listed
    Settle();
    EXPECT_EQ(UiCount(UI_ZV_LIST_NTY), lists);
    EXPECT_EQ(m_if->GetRoomList()->wNum, 1);
    EXPECT_EQ(m_if->GetRoomList()->tZv.byInsId, 1);

    // A list that claims seven rooms keeps the one it carries.
    TWQZvList big{};
    big.wNum = 7;
    big.tZv.byInsId = 2;
    std::strcpy(big.tZv.achName, "Hall");
    CMsgPrint::GetInstance()->StartPrint();
    PeerCmd("xml " + std::to_string(zelev::ev_ZvList_Nty) + " " + ToHex(&big, sizeof big));
    ASSERT_TRUE(PumpUntil([&] { return UiCount(UI_ZV_LIST_NTY) == lists + 1; }));
    EXPECT_EQ(m_if->GetRoomList()->wNum, 1);
    EXPECT_STREQ(m_if->GetRoomList()->tZv.achName, "Hall");

    PeerCmd("xml " + std::to_string(zelev::ev_wqRoomOffline_Nty) + " " + nameHex + " 2 0");
    ASSERT_TRUE(PumpUntil([&] { return UiCount(UI_ZV_LIST_NTY) == lists + 2; }));
    EXPECT_EQ(m_if->GetRoomList()->wNum, 0);
    PeerCmd("xml " + std::to_string(zelev::ev_wqRoomOnline_Nty) + " " + nameHex + " 5 0");
    ASSERT_TRUE(PumpUntil([&] { return UiCount(UI_ZV_LIST_NTY) == lists + 3; }));
    EXPECT_EQ(m_if->GetRoomList()->wNum, 1);
    EXPECT_EQ(m_if->GetRoomList()->tZv.byInsId, 5);
    EXPECT_STREQ(m_if->GetRoomList()->tZv.achName, "Second room");
}

TEST_F(SessionTest, NoTraceCarriesThePasswordDigest) {
    CMsgPrint::GetInstance()->StartPrint();
    CMsgPrint::GetInstance()->SetPrintLevel(255);
    StartTerminal(10);
    LoginOk();
    CUserFullInfo user;
    user.SetName("guest");
    user.SetPassword("secret");
    ASSERT_EQ(m_userIf->AddUser(&user), 0);
    ASSERT_TRUE(PumpUntil([] { return UiCount(UI_USER_MODIFY_RSP) == 1; }));
    ASSERT_TRUE(PumpUntil([&] { return UserCtrl().GetList().GetCount() == 2; }));
    const std::string out = Output();
    EXPECT_NE(out.find("admin"), std::string::npos) << out;
    EXPECT_EQ(out.find(kDigestAdmin123), std::string::npos);
    EXPECT_EQ(out.find(kDigestSecret), std::string::npos);
}

TEST_F(SessionTest, UserCommandsAddChangeAndDeleteRawRecords) {
    StartTerminal(11);
    LoginOk();
    CUserFullInfo user;
    user.SetName("guest");
    user.SetPassword("secret");
    user.SetFullName("Guest User");
    ASSERT_EQ(m_userIf->AddUser(&user), 0);
    EXPECT_TRUE(PeerSays("USERCMD " + std::to_string(zelev::ev_DOVAddUserReq) + " guest 1"));
    ASSERT_TRUE(PumpUntil([&] { return UserCtrl().GetList().GetCount() == 2; }));
    EXPECT_EQ(UiLast(UI_USER_MODIFY_RSP)->w, zelev::ev_DOVAddUserRet);
    EXPECT_EQ(UiLast(UI_USER_MODIFY_RSP)->l, 1);
    CUserFullInfo stored = *UserCtrl().GetList().GetAt(1);
    EXPECT_STREQ(stored.GetPassword(), kDigestSecret);
    EXPECT_STREQ(stored.GetFullName(), "Guest User");

    CUserInfoArray copy;
    EXPECT_EQ(m_userIf->GetUserList(copy), 0);
    ASSERT_EQ(copy.GetCount(), 2);
    EXPECT_STREQ(copy.GetAt(1)->GetName(), "guest");
    EXPECT_STREQ(copy.GetAt(1)->GetPassword(), "");  // no digest in the page's copy
    // The kept digest is checked, never handed out.
    const struct {
        const char* name;
        const char* digest;
        bool yes;
    } checks[] = {{"guest", kDigestSecret, true},
                  {"guest", kDigestAdmin123, false},
                  {"admin", kDigestAdmin123, true},
                  {"nobody", kDigestSecret, false},
                  {"guest", "", false},
                  {"guest", nullptr, false}};
    for (const auto& c : checks) {
        EXPECT_EQ(m_userIf->IsUserPassword(c.name, c.digest), c.yes) << c.name;
    }

    user.SetPassword("admin123");
    size_t refresh = UiCount(UI_REFRESH_USER_LIST);
    ASSERT_EQ(m_userIf->ChangePWD(&user), 0);
    ASSERT_TRUE(PumpUntil([&] { return UiCount(UI_REFRESH_USER_LIST) > refresh; }));
    EXPECT_EQ(UiLast(UI_USER_MODIFY_RSP)->w, zelev::ev_DOVChangePWDRet);
    CUserFullInfo changed = *UserCtrl().GetList().GetAt(1);
    EXPECT_STREQ(changed.GetPassword(), kDigestAdmin123);

    refresh = UiCount(UI_REFRESH_USER_LIST);
    ASSERT_EQ(m_userIf->DelUser(&user), 0);
    ASSERT_TRUE(PumpUntil([&] { return UiCount(UI_REFRESH_USER_LIST) > refresh; }));
    EXPECT_EQ(UiLast(UI_USER_MODIFY_RSP)->w, zelev::ev_DOVDelUserRet);
    ASSERT_EQ(UserCtrl().GetList().GetCount(), 1);
    CUserFullInfo left = *UserCtrl().GetList().GetAt(0);
    EXPECT_STREQ(left.GetName(), "admin");

    // The terminal refuses to delete a user it does not have: lParam 0.
    size_t rsp = UiCount(UI_USER_MODIFY_RSP);
    ASSERT_EQ(m_userIf->DelUser(&user), 0);
    ASSERT_TRUE(PumpUntil([&] { return UiCount(UI_USER_MODIFY_RSP) > rsp; }));
    EXPECT_EQ(UiLast(UI_USER_MODIFY_RSP)->l, 0);
}

TEST_F(SessionTest, ShortRawBodiesAreReadOnlyAsFarAsTheyGo) {
    StartTerminal(12);
    LoginOk();
    // A user notice of 100 bytes: the name reaches into it, the rest stays as built.
    std::string rec(100, '\0');
    std::memcpy(&rec[92], "tiny", 4);
    PeerCmd("raw " + std::to_string(zelev::ev_DOVAddUser_Notify) + " " +
            ToHex(rec.data(), rec.size()));
    // A result word of two bytes, and a login reply of three.
    PeerCmd("raw " + std::to_string(zelev::ev_DOVAddUserRet) + " 0000");
    Settle();
    ASSERT_EQ(UserCtrl().GetList().GetCount(), 2);
    CUserFullInfo tiny = *UserCtrl().GetList().GetAt(1);
    EXPECT_STREQ(tiny.GetName(), "tiny");
    EXPECT_STREQ(tiny.GetPassword(), "");
    EXPECT_EQ(tiny.GetActor(), 2);
    EXPECT_EQ(UiLast(UI_USER_MODIFY_RSP)->l, 0);
}

// A raw user record as the terminal sends it (hex), built by offsets apart from CUserFullInfo.
std::string UserHex(const std::string& name, const std::string& digest, size_t nameBytes = 0) {
    std::string rec(417, '\0');
    std::memcpy(&rec[92], name.data(), nameBytes != 0 ? nameBytes : name.size());
    std::memcpy(&rec[157], digest.data(), digest.size());
    rec[222] = 1;
    return ToHex(rec.data(), rec.size());
}

TEST_F(SessionTest, UserNoticesReplaceTheListedUserAndMatchNamesAt64Characters) {
    StartTerminal(15);
    LoginOk();
    const std::string add = "raw " + std::to_string(zelev::ev_DOVAddUser_Notify) + " ";
    const std::string upd = "raw " + std::to_string(zelev::ev_DOVUpdateUser_Notify) + " ";
    const std::string del = "raw " + std::to_string(zelev::ev_DOVDelUser_Notify) + " ";
    PeerCmd(add + UserHex("twin", kDigestSecret));
    PeerCmd(add + UserHex("twin", kDigestAdmin123));  // listed already: replaces the first
    const std::string longName(65, 'n');              // 65 bytes, no terminator
    PeerCmd(add + UserHex(longName.substr(0, 64), kDigestSecret));
    PeerCmd(upd + UserHex(longName, kDigestAdmin123, 65));
    Settle();
    const CUserInfoArray& list = UserCtrl().GetList();
    ASSERT_EQ(list.GetCount(), 3);
    CUserFullInfo twin = *list.GetAt(1), longUser = *list.GetAt(2);
    EXPECT_STREQ(twin.GetName(), "twin");
    EXPECT_STREQ(twin.GetPassword(), kDigestAdmin123);
    EXPECT_STREQ(longUser.GetPassword(), kDigestAdmin123);

    // Names that are not listed change nothing and refresh no page.
    size_t refresh = UiCount(UI_REFRESH_USER_LIST);
    PeerCmd(upd + UserHex("ghost", kDigestSecret));
    PeerCmd(del + UserHex("ghost", kDigestSecret));
    Settle();
    EXPECT_EQ(UiCount(UI_REFRESH_USER_LIST), refresh);
    PeerCmd(del + UserHex("twin", kDigestSecret));
    ASSERT_TRUE(PumpUntil([&] { return UiCount(UI_REFRESH_USER_LIST) == refresh + 1; }));
    ASSERT_EQ(list.GetCount(), 2);
    CUserFullInfo left = *list.GetAt(1);
    EXPECT_EQ(std::string(left.GetName()), longName.substr(0, 64));
}

TEST_F(SessionTest, ConnectToAnotherTerminalClosesTheLinkFirst) {
    StartTerminal(16);
    LoginOk();
    EXPECT_EQ(m_if->Connect(HostIp("127.0.0.99"), m_port, "admin", "admin123", 1),
              ZEL_ERR_LINK_EXISTS);
    EXPECT_FALSE(m_if->IsConnected());
    EXPECT_EQ(m_if->GetLoginIP(), 0u);
    EXPECT_TRUE(PeerSays("CLOSED"));
}

TEST_F(SessionTest, CommandsWithoutALinkReturnThePostFailure) {
    EXPECT_NE(m_if->LoginIns(1), 0);
    CUserFullInfo user;
    user.SetName("x");
    EXPECT_NE(m_userIf->AddUser(&user), 0);
    EXPECT_EQ(m_if->Disconnect(), 0);
}

TEST_F(SessionTest, EveryControllerIsHandedOut) {
    CZelCenterCtrlIF* center = reinterpret_cast<CZelCenterCtrlIF*>(1);
    CZelPortDiagCtrlIF* diag = reinterpret_cast<CZelPortDiagCtrlIF*>(1);
    CZelSysCtrlIF* sys = reinterpret_cast<CZelSysCtrlIF*>(1);
    CQemConfCtrlIF* qem = reinterpret_cast<CQemConfCtrlIF*>(1);
    CZelConfCtrlIF* conf = reinterpret_cast<CZelConfCtrlIF*>(1);
    CZelConfigIF* config = reinterpret_cast<CZelConfigIF*>(1);
    EXPECT_EQ(m_if->GetCenterCtrlIF(center), 0);
    EXPECT_EQ(m_if->GetPortDiagCtrlIF(diag), 0);
    EXPECT_EQ(m_if->GetSysCtrlIF(sys), 0);
    EXPECT_EQ(m_if->GetQemConfCtrlIF(qem), 0);
    EXPECT_EQ(m_if->GetConfCtrlIF(conf), 0);
    EXPECT_EQ(m_if->GetConfigIF(config), 0);
    EXPECT_TRUE(diag != nullptr && sys != nullptr);
    EXPECT_TRUE(qem != nullptr && conf != nullptr && center != nullptr && config != nullptr);
    EXPECT_NE(m_userIf, nullptr);

    CDovSessionCtrlIF* null = nullptr;
    EXPECT_EQ(DestroyDovSession(null), ZEL_ERR_NOT_SESSION);
}

TEST_F(SessionTest, TabletLinkRetriesEvery5SecondsUntilTheHostListens) {
    const uint16_t port = FreePort();
    EXPECT_EQ(m_if->ConnectNubo(NUBO_DEFAULT_IP, port, 1), ZEL_ERR_CONNECT);
    EXPECT_TRUE(m_session->IsReconnectTimerRunning());
    StartPeer("127.0.0.1", std::to_string(port), {"--tablet"});
    win32::AdvanceAndPump(m_clock, 4999);
    EXPECT_FALSE(m_if->IsConnected());
    win32::AdvanceAndPump(m_clock, 1);
    EXPECT_TRUE(m_if->IsConnected());
    EXPECT_TRUE(PeerSays("TABLET 1"));
    EXPECT_FALSE(m_session->IsReconnectTimerRunning());
    EXPECT_EQ(m_if->ConnectNubo(NUBO_DEFAULT_IP, port, 1), ZEL_ERR_LINK_EXISTS);

    // A lost tablet link starts the attempts again.
    PeerCmd("close");
    ASSERT_TRUE(PumpUntil([] { return UiCount(UI_BEX_DISCONNECT) == 1; }));
    EXPECT_TRUE(m_session->IsReconnectTimerRunning());
    win32::AdvanceAndPump(m_clock, 5000);
    EXPECT_TRUE(m_if->IsConnected());
    EXPECT_TRUE(PeerSays("TABLET 1"));
    EXPECT_FALSE(m_session->IsReconnectTimerRunning());
}

TEST(TabletOwner, OnlyThisUserOrRootIsTrusted) {
    EXPECT_TRUE(IsTrustedTabletOwner(1000u, 1000));
    EXPECT_TRUE(IsTrustedTabletOwner(0u, 1000));
    EXPECT_FALSE(IsTrustedTabletOwner(1001u, 1000));
    EXPECT_FALSE(IsTrustedTabletOwner(std::nullopt, 1000));
    EXPECT_TRUE(IsTrustedTabletOwner(0u, 0));
}

// A tablet host run by another user is refused: the link is closed again and retried later.
TEST_F(SessionTest, TabletHostOfAnotherUserIsRefused) {
    if (getuid() != 0 || access("/usr/bin/setpriv", X_OK) != 0)
        GTEST_SKIP() << "needs root and setpriv to run the host as another user";
    const uint16_t port = FreePort();
    m_peer = std::make_unique<PeerProcess>(std::vector<std::string>{
        "/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "/usr/bin/python3",
        ZEL_PEERS_DIR "/simterminal.py", "--host", "127.0.0.1", "--port", std::to_string(port),
        "--tablet"});
    ASSERT_FALSE(m_peer->ReadUntil("LISTENING ", zel_test::kDeadlineMs).empty());
    CMsgPrint::GetInstance()->StartPrint();
    EXPECT_EQ(m_if->ConnectNubo(NUBO_DEFAULT_IP, port, 1), ZEL_ERR_CONNECT);
    EXPECT_FALSE(m_if->IsConnected());
    EXPECT_TRUE(m_session->IsReconnectTimerRunning());
    EXPECT_TRUE(PeerSays("CLOSED"));
    EXPECT_TRUE(PumpUntil([] { return Output().find("tablet host refused") != std::string::npos; }))
        << Output();
}

TEST_F(SessionTest, TabletNoticesReachThePages) {
    const uint16_t port = FreePort();
    StartPeer("127.0.0.1", std::to_string(port), {"--tablet"});
    ASSERT_EQ(m_if->ConnectNubo(NUBO_DEFAULT_IP, port, 1), 0);
    ASSERT_TRUE(PeerSays("TABLET 1"));

    TNuboLoginInfo info{};
    info.dwLoginIp = 0x0A000005;
    info.dwLocalIp = 0x0A000006;
    std::memset(info.tLoginInfo.achUserName, 'u',
                sizeof info.tLoginInfo.achUserName);  // no terminator
    std::strcpy(info.tLoginInfo.achPassword, kDigestSecret);
    PeerCmd("raw " + std::to_string(zelev::ev_NuboLoginInfo_Nty) + " " + ToHex(&info, sizeof info));
    PeerCmd("raw " + std::to_string(zelev::ev_NuboHomeKey_Nty) + " -");
    PeerCmd("raw " + std::to_string(zelev::ev_WBConfStateNty) + " 01");
    PeerCmd("raw " + std::to_string(zelev::ev_DovDisconnect_Nty) + " 01000000");
    PeerCmd("raw " + std::to_string(zelev::ev_OpenDovManage_Nty) + " -");
    ASSERT_TRUE(PumpUntil([] { return UiCount(UI_NUBO_SHOW_DOV_MANAGE_NTY) == 1; }));

    ASSERT_EQ(UiCount(UI_NUBO_LOGIN_INFO_NTY), 1u);
    EXPECT_EQ(std::strlen(g_nuboInfo.tLoginInfo.achUserName), 64u);
    EXPECT_STREQ(g_nuboInfo.tLoginInfo.achPassword, "");  // the page's copy has no digest
    TDovLoginInfo login{};
    ASSERT_EQ(m_if->GetLoginInfo(login), 0);
    EXPECT_EQ(std::string(login.achUserName), std::string(64, 'u'));
    EXPECT_EQ(m_if->GetLoginIP(), 0x0A000005u);
    EXPECT_EQ(m_if->GetLocalIP(), 0x0A000006u);
    EXPECT_EQ(UiCount(UI_NUBO_HOME_KEY_NTY), 1u);
    EXPECT_EQ(UiLast(UI_WB_CONF_STATE_NTY)->w, 1u);
    EXPECT_EQ(UiLast(UI_DOV_DISCONNECT_NTY)->w, 1u);

    // A refused login does not close the tablet link.
    PeerCmd("raw " + std::to_string(zelev::ev_ZvLogin_Rsp) + " 00000001000000000000000000000000");
    ASSERT_TRUE(PumpUntil([] { return UiCount(UI_CONNECT_RSP) == 1; }));
    EXPECT_EQ(UiLast(UI_CONNECT_RSP)->l, 27514);
    EXPECT_TRUE(m_if->IsConnected());

    // The select-view notice holds the command slot until the host answers.
    ASSERT_EQ(m_if->NotifySelView(1), 0);
    EXPECT_TRUE(PeerSays("SELVIEW 01000000"));
    EXPECT_EQ(m_if->PostNuboNotice(), 0);
    EXPECT_TRUE(PeerSays("GOT " + std::to_string(zelev::ev_ZelNuboNotice_Nty)));
    ASSERT_EQ(m_if->WantExit(), 0);
    EXPECT_TRUE(PeerSays("GOT " + std::to_string(zelev::ev_ZelWantDisconnect_Nty)));
}

TEST_F(SessionTest, TabletNoticesFromTheTerminalAreIgnored) {
    StartTerminal(14);
    LoginOk();
    PeerCmd("raw " + std::to_string(zelev::ev_NuboHomeKey_Nty) + " -");
    PeerCmd("raw " + std::to_string(zelev::ev_OpenCenterCtrl_Nty) + " -");
    Settle();
    EXPECT_EQ(UiCount(UI_NUBO_HOME_KEY_NTY), 0u);
    EXPECT_EQ(UiCount(UI_NUBO_SHOW_CENTER_CTRL_NTY), 0u);
    // Nor does a lost direct link start the tablet attempts.
    PeerCmd("close");
    ASSERT_TRUE(PumpUntil([] { return UiCount(UI_BEX_DISCONNECT) == 1; }));
    EXPECT_FALSE(m_session->IsReconnectTimerRunning());
}

// ---- a hostile terminal -------------------------------------------------------------
//
// The simulated terminal attacks the console as a broken or hostile one would
// (tests/peers/hostile.py); the payloads that once broke the reader are kept in
// tests/corpus/.

std::string CorpusPath(const std::string& name) {
    return std::string(ZEL_SOURCE_DIR) + "/tests/corpus/" + name;
}

TEST_F(SessionTest, DeeplyNestedXmlIsRefusedWithoutBloatingTheConsole) {
    StartTerminal(160);
    LoginOk();
    // Every trace of the XML engine on: the received text is masked and printed.
    xmlsaveon();
    xmlloglevel(7);
    const long peakBefore = testcommon::ProcStatusKb("VmHWM");
    for (const char* name : {"deep_charref_quote.bin", "deep_charref_hidden_close.bin",
                             "deep_declaration_value.bin", "deep_plain.bin"}) {
        PeerCmd("file " + std::to_string(zelev::ev_ZvList_Nty) + " " + CorpusPath("xml/") + name);
    }
    // A room list after them still arrives and is read.
    std::string room(68, '\0');
    room[0] = 1;
    room[2] = 7;
    std::memcpy(&room[3], "Safe room", 9);
    PeerCmd("xml " + std::to_string(zelev::ev_ZvList_Nty) + " " + ToHex(room.data(), room.size()));
    ASSERT_TRUE(PumpUntil([&] {
        return std::string(m_if->GetRoomList()->tZv.achName) == "Safe room";
    })) << m_if->GetRoomList()->tZv.achName;
    xmlsaveoff();
    xmlloglevel(0);
    EXPECT_TRUE(m_if->IsConnected());
    EXPECT_LT(testcommon::ProcStatusKb("VmHWM") - peakBefore, 64 * 1024) << "KiB more at the peak";
}

TEST_F(SessionTest, LoginAnswersAfterARefusalInTheSameWriteAreNotDelivered) {
    StartTerminal(161, {"--hostile", "login-pair"});
    ASSERT_EQ(Connect(), 0);
    EXPECT_TRUE(PeerSays("HOSTILE login-pair admin 2 0"));
    ASSERT_TRUE(PumpUntil([] { return UiCount(UI_BEX_DISCONNECT) == 1; }));
    // Whatever of the old link was still on its way is left behind.
    PumpUntil([] { return false; }, 300);
    ASSERT_EQ(UiCount(UI_CONNECT_RSP), 1u);
    EXPECT_EQ(UiLast(UI_CONNECT_RSP)->w, 0u);
    EXPECT_EQ(UiLast(UI_CONNECT_RSP)->l, 27515);
    EXPECT_EQ(UiCount(UI_ZV_LIST_NTY), 0u);
    EXPECT_FALSE(m_if->IsConnected());
    TLoginRet ret{};
    EXPECT_EQ(m_if->GetLoginResult(ret), 0);
    EXPECT_EQ(ntohl(static_cast<uint32_t>(ret.m_emRet)), 2u);
}

class ShortLoginAnswerTest : public SessionTest, public ::testing::WithParamInterface<int> {};

TEST_P(ShortLoginAnswerTest, IsAFailedLogin) {
    CMsgPrint::GetInstance()->StartPrint();
    CMsgPrint::GetInstance()->SetPrintLevel(255);
    const int bytes = GetParam();
    StartTerminal(162 + bytes, {"--hostile", "login-short:" + std::to_string(bytes)});
    ASSERT_EQ(Connect(), 0);
    ASSERT_TRUE(PumpUntil([] { return UiCount(UI_CONNECT_RSP) == 1; }));
    EXPECT_EQ(UiLast(UI_CONNECT_RSP)->w, 0u);
    EXPECT_EQ(UiLast(UI_CONNECT_RSP)->l, ZEL_ERR_CONNECT);
    EXPECT_TRUE(PeerSays("CLOSED"));
    EXPECT_FALSE(m_if->IsConnected());
    const std::string line = "short body: " + std::to_string(bytes) + " bytes";
    ASSERT_TRUE(PumpUntil([&] { return Output().find(line) != std::string::npos; })) << Output();
}

INSTANTIATE_TEST_SUITE_P(Bytes, ShortLoginAnswerTest, ::testing::Values(0, 1, 2, 3),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "body_of_" + std::to_string(info.param) + "_bytes";
                         });

TEST_F(SessionTest, ShortInstanceAnswerIsNoSuccess) {
    StartTerminal(166);
    LoginOk();
    const size_t before = UiCount(UI_CONNECT_INS_RSP);
    // The codec prefix alone (source instance 0): no result at all.
    PeerCmd("nopfx " + std::to_string(zelev::ev_ZvLoginIns_Rsp) + " 00000000");
    // The terminal's real answer (source instance 4) follows it on the link.
    ASSERT_EQ(m_if->LoginIns(4), 0);
    EXPECT_TRUE(PeerSays("LOGININS 4"));
    // LoginIns sets instance 4 at once, the short answer 0, the real answer 4 again.
    ASSERT_TRUE(PumpUntil(
        [&] { return UiCount(UI_CONNECT_INS_RSP) > before && m_session->GetInstance() == 4; }));
    EXPECT_EQ(UiCount(UI_CONNECT_INS_RSP), before + 1);
}

TEST_F(SessionTest, LinkLostDuringTheLoginEndsTheLoginAsFailed) {
    StartTerminal(167, {"--hostile", "login-drop"});
    ASSERT_EQ(Connect(), 0);
    EXPECT_TRUE(PeerSays("HOSTILE login-drop admin"));
    ASSERT_TRUE(PumpUntil([] { return UiCount(UI_BEX_DISCONNECT) == 1; }));
    ASSERT_EQ(UiCount(UI_CONNECT_RSP), 1u);
    EXPECT_EQ(UiLast(UI_CONNECT_RSP)->w, 0u);
    EXPECT_EQ(UiLast(UI_CONNECT_RSP)->l, ZEL_ERR_CONNECT);
    // The failed login comes first, then the link's end.
    auto at = [](win32::UINT m) {
        for (size_t i = 0; i < g_ui.size(); ++i)
            if (g_ui[i].msg == m) return i;
        return g_ui.size();
    };
    EXPECT_LT(at(UI_CONNECT_RSP), at(UI_BEX_DISCONNECT));
    // No time-out follows for a login already ended.
    win32::AdvanceAndPump(m_clock, 5000);
    EXPECT_EQ(UiCount(UI_DOV_LOGIN_TIMEOUT), 0u);
    EXPECT_EQ(UiCount(UI_CONNECT_RSP), 1u);
    // The login can be tried again (the terminal drops this one too).
    EXPECT_EQ(LoginCode(), ZEL_ERR_CONNECT);
}

// The burst of user notices: 100,000, as a hostile terminal sent them; ThreadSanitizer runs
// the console some ten times slower, so a tenth of them there (still ten times the bound).
#if defined(__SANITIZE_THREAD__)
constexpr int kFloodNotices = 10000;
#else
constexpr int kFloodNotices = 100000;
#endif

class UserFloodTest : public SessionTest, public ::testing::WithParamInterface<int> {
protected:
    // Updates the terminal's own user (listed before the burst) with a digest of its own
    // until the console shows it: the update comes after the whole burst, so the burst has
    // then been handled.
    void AwaitBurstEnd() {
        const std::string digest = "ffffffffffffffffffffffffffffffff";
        std::string rec(417, '\0');
        std::memcpy(&rec[92], "admin", 5);
        std::memcpy(&rec[157], digest.data(), digest.size());
        rec[222] = 1;
        const std::string cmd = "raw " + std::to_string(zelev::ev_DOVUpdateUser_Notify) + " " +
                                ToHex(rec.data(), rec.size());
        auto updated = [&] {
            const CUserInfoArray& list = UserCtrl().GetList();
            const int i = list.FindByName("admin");
            return i >= 0 && std::string(list.GetAt(i)->achPassword) == digest;
        };
        for (int tries = 0; tries < 100 && !updated(); ++tries) {
            PeerCmd(cmd);
            PumpUntil(updated, 1000);
        }
        ASSERT_TRUE(updated());
    }
};

TEST_P(UserFloodTest, KeepsEachUserOnceWithinTheBound) {
    const int names = GetParam();
    StartTerminal(
        names == 100 ? 170 : 171,
        {"--hostile", "user-flood:" + std::to_string(kFloodNotices) + ":" + std::to_string(names)});
    const long before = testcommon::ProcStatusKb("VmRSS");
    LoginOk();
    // The terminal is done once the console has read the burst off the link. The UI thread
    // keeps handling meanwhile: a full queue holds the terminal back until it does.
    const std::string done = "HOSTILE user-flood " + std::to_string(kFloodNotices);
    bool sawDone = false;
    for (int i = 0; i < 1200 && !sawDone; ++i) {
        win32::PumpUntilIdle();
        sawDone = m_peer->ReadUntil(done, 100).rfind(done, 0) == 0;
    }
    EXPECT_TRUE(sawDone);
    AwaitBurstEnd();
    const CUserInfoArray& list = UserCtrl().GetList();
    const int expected = std::min(names + 1, CZelUserCtrl::kMaxUsers);  // admin first
    EXPECT_EQ(list.GetCount(), expected);
    EXPECT_LE(list.GetSize(), 2 * CZelUserCtrl::kMaxUsers);
    for (int i = 0; i < list.GetCount(); ++i) {
        const CUserFullInfo* user = list.GetAt(i);
        EXPECT_EQ(list.FindByName(user->achName), i) << user->achName;
    }
    // 100,000 records of 417 bytes would be 40 MiB. (The sanitizers hold freed memory
    // back in allocators of their own, so the resident size says nothing there.)
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    EXPECT_LT(testcommon::ProcStatusKb("VmRSS") - before, 16 * 1024) << "KiB more";
#else
    (void)before;
#endif
}

INSTANTIATE_TEST_SUITE_P(Names, UserFloodTest, ::testing::Values(100, kFloodNotices),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == kFloodNotices
                                        ? std::string("flood")
                                        : std::to_string(info.param) + "_names";
                         });

// True when any 12 characters in a row of the digest, or 6 of its bytes in the dump's hex
// form, appear in the text (a dump shows 16 bytes a row, so a digest may be cut).
bool ShowsDigest(const std::string& text, const std::string& digest) {
    for (size_t i = 0; i + 12 <= digest.size(); ++i) {
        if (text.find(digest.substr(i, 12)) != std::string::npos) return true;
    }
    for (size_t i = 0; i + 6 <= digest.size(); ++i) {
        std::string hex;
        for (size_t j = i; j < i + 6; ++j) {
            char b[4];
            std::snprintf(b, sizeof b, "%02X ", static_cast<uint8_t>(digest[j]));
            hex += b;
        }
        if (text.find(hex) != std::string::npos) return true;
    }
    return false;
}

TEST_F(SessionTest, UserCommandsLeaveNoDigestInAnyTraceOrLogFile) {
    namespace fs = std::filesystem;
    const fs::path old = fs::current_path();
    std::string tmpl = (fs::temp_directory_path() / "zelsecretXXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    fs::current_path(tmpl);
    ASSERT_EQ(BexOpenLogFile("zel.log", 5000, 2), 1);
    BexTrcAllOn();
    BexSendTrcOn();
    BexRcvTrcOn();
    BexMsgDumpSet(1);
    for (uint16_t app = 0; app <= MAX_APP_NUM; ++app) BexSetLogLevel(app, 255, 255);
    CMsgPrint::GetInstance()->StartPrint();
    CMsgPrint::GetInstance()->SetPrintLevel(255);
    xmlsaveon();
    xmlloglevel(7);

    StartTerminal(169);
    LoginOk();
    CUserFullInfo user;
    user.SetName("guest");
    user.SetPassword("secret");
    ASSERT_EQ(m_userIf->AddUser(&user), 0);
    ASSERT_TRUE(PumpUntil([&] { return UserCtrl().GetList().GetCount() == 2; }));
    user.SetPassword("admin123");
    size_t rsp = UiCount(UI_USER_MODIFY_RSP);
    ASSERT_EQ(m_userIf->ChangePWD(&user), 0);
    ASSERT_TRUE(PumpUntil([&] { return UiCount(UI_USER_MODIFY_RSP) > rsp; }));
    rsp = UiCount(UI_USER_MODIFY_RSP);
    ASSERT_EQ(m_userIf->DelUser(&user), 0);
    ASSERT_TRUE(PumpUntil([&] { return UserCtrl().GetList().GetCount() == 1; }));
    ASSERT_EQ(BexLogFlush(2000), 1);
    xmlsaveoff();
    xmlloglevel(0);
    BexTrcAllOff();
    BexSendTrcOff();
    BexRcvTrcOff();
    BexMsgDumpSet(0);

    std::string everything = Output();
    EXPECT_NE(everything.find("43055"), std::string::npos) << "the deletion was traced";
    for (const auto& entry : fs::recursive_directory_iterator(tmpl)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        everything.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    EXPECT_FALSE(ShowsDigest(everything, kDigestSecret));
    EXPECT_FALSE(ShowsDigest(everything, kDigestAdmin123));
    // The log folder and its files are the user's only.
    struct stat st {};
    ASSERT_EQ(stat("log", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(stat("log/zel.log", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    (void)BexCloseLogFile();
    fs::current_path(old);
    fs::remove_all(tmpl);
}

}  // namespace

// ---- the address book ----------------------------------------------------------------------

class AddrbookTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        ASSERT_EQ(m_if->GetAddrbookIF(m_book), 0);
        m_book->m_hNotifyWnd = m_hUi;
    }
    // Logs in and waits until the load announced its end (the UI id with (0, 0) after the
    // relation phase).
    void LoginAndLoad(int x, const std::string& book) {
        StartTerminal(x, book.empty() ? std::vector<std::string>{}
                                      : std::vector<std::string>{"--addrbook", book});
        LoginOk();
        ASSERT_TRUE(PumpUntil([] { return LoadDone(); }, zel_test::kDeadlineMs))
            << "the load did not end";
    }
    static bool LoadDone() {
        return std::any_of(g_ui.begin(), g_ui.end(),
                           [](const UiMsg& m) {
                               return m.msg == UI_UPDATE_LOCAL_ADDRBOOK && m.w == 0 && m.l == 0;
                           }) &&
               bextest::Output().find("地址簿加载完毕") != std::string::npos;
    }
    CAddrBook& Book() { return *m_book->GetAddrBook(); }
    static CAddrEntry NewEntry(const char* name, const char* e164) {
        CAddrEntry e;
        e.SetEntryName(name);
        e.SetE164(e164);
        return e;
    }
    CZelAddrbookIF* m_book = nullptr;
};

TEST_F(AddrbookTest, EmptyBookLoadsAtOnce) {
    LoginAndLoad(30, "");
    EXPECT_TRUE(PeerSays("ABOOK 35002"));
    EXPECT_TRUE(PeerSays("ABOOK 35032"));
    EXPECT_TRUE(PeerSays("ABOOK 35038"));
    EXPECT_TRUE(PeerSays("ABOOK 35054"));
    EXPECT_EQ(UiCount(UI_UPDATE_LOCAL_ADDRBOOK), 1u);
    EXPECT_EQ(Book().GetAddrEntryNum(), 0u);
}

TEST_F(AddrbookTest, LoadsEntriesGroupsAndRelationsInPages) {
    LoginAndLoad(31, "2500,64,20");
    EXPECT_EQ(Book().GetAddrEntryNum(), 2500u);
    EXPECT_EQ(Book().GetAddrMultiSetEntryNum(), 64u);
    EXPECT_EQ(Book().GetRelationNum(), 20);
    // A refresh after 1,000 and 2,000 entries, and one at the end.
    EXPECT_EQ(UiCount(UI_UPDATE_LOCAL_ADDRBOOK), 3u);
    CAddrEntry e;
    ASSERT_EQ(Book().GetAddrEntry(&e, 1234), 1234u);
    char name[33];
    e.GetEntryName(name, sizeof name);
    // 高王会议室1234 in GBK.
    EXPECT_STREQ(name,
                 "\xb8\xdf\xcd\xf5\xbb\xe1\xd2\xe9\xca\xd2"
                 "1234");
    EXPECT_EQ(e.GetCallRate(), 1024);
    CAddrMultiSetEntry g;
    ASSERT_EQ(Book().GetAddrMultiSetEntry(&g, 3), 3u);
    EXPECT_EQ(g.GetEntryNum(), 40u);  // entries 3, 67, 131, ... below 2,500
    EXPECT_EQ(g.GetEntryIndex(1), 67u);
    EXPECT_EQ(Book().FindUpGroupOfGroupByIndex(5), 2);
}

TEST_F(AddrbookTest, ABookBeyondTheLimitIsAskedOnlyUntilTheModelIsFull) {
    LoginAndLoad(41, "50000,2,1");
    EXPECT_EQ(Book().GetAddrEntryNum(), ADDR_MAX_ENTRY_LIMIT);
    EXPECT_EQ(Book().GetAddrMultiSetEntryNum(), 2u);
    EXPECT_EQ(Book().GetRelationNum(), 1);
    // The first 5,000 in index order, as before.
    EXPECT_TRUE(Book().IsAddrEntryValid(0));
    EXPECT_TRUE(Book().IsAddrEntryValid(ADDR_MAX_ENTRY_LIMIT - 1));
    // Refreshes after 1,000 to 4,000 entries and the end, as for a book of 5,000.
    EXPECT_EQ(UiCount(UI_UPDATE_LOCAL_ADDRBOOK), 5u);
    // 200 pages of 25, not the 2,000 the terminal could serve. The terminal says each request
    // before it answers it, and a command's acknowledgement after the requests it answered, so
    // once the load is done every page asked was said before that acknowledgement.
    PeerCmd("silent off");
    size_t pages = 0;
    while (!m_peer->ReadUntil("ABOOK 35035", 0).empty()) ++pages;
    EXPECT_EQ(pages, ADDR_MAX_ENTRY_LIMIT / CZelAddrbook::kEntryPage);
}

TEST_F(AddrbookTest, EntriesAddedWhileTheBookLoadsAreAllHeldInIndexOrder) {
    // 2,800 entries with 300 holes ahead of the first pages (earlier deletions): 2,500 are
    // announced. While the load runs the terminal fills the holes, ten before each page: the
    // new entries take places the pages still count, so the highest 300 lie past the
    // announced count.
    StartTerminal(44, {"--addrbook", "2800,2,1"});
    std::string holes = "abook notify-del";
    for (int i = 0; i < 300; ++i) holes += " " + std::to_string(400 + 8 * i);
    PeerCmd(holes);
    PeerCmd("abook grow-during-load 300 10");
    LoginOk();
    ASSERT_TRUE(PumpUntil([] { return LoadDone(); }, zel_test::kDeadlineMs))
        << "the load did not end";
    ASSERT_EQ(Book().GetAddrEntryNum(), 2800u);
    EXPECT_EQ(UiCount(UI_ADD_ENTRY_NTY), 300u);
    // Each index holds the terminal's entry: the new ones in the holes, the rest unchanged.
    for (uint32_t i = 0; i < 2800; ++i) {
        CAddrEntry e;
        ASSERT_EQ(Book().GetAddrEntry(&e, i), i) << i;
        char e164[ADDR_MAX_E164_LEN + 1];
        e.GetE164(e164, sizeof e164);
        const bool added = i >= 400 && i < 400 + 8 * 300 && (i - 400) % 8 == 0;
        char want[16];
        std::snprintf(want, sizeof want, "%s%06u", added ? "0599" : "0571", i);
        ASSERT_STREQ(e164, want) << i;
    }
    // The ordered index (by name) holds each of them once.
    CAddrEntry first;
    ASSERT_NE(Book().GetFirstAddrEntry(&first), ADDR_INVALID_INDEX);
    std::vector<CAddrEntry> rest(2799);
    ASSERT_EQ(Book().GetNextAddrEntry(first.GetEntryIndex(), rest.data(), 2799), 2799u);
    std::vector<bool> seen(2800, false);
    seen[first.GetEntryIndex()] = true;
    for (const CAddrEntry& e : rest) {
        ASSERT_LT(e.GetEntryIndex(), 2800u);
        ASSERT_FALSE(seen[e.GetEntryIndex()]) << e.GetEntryIndex();
        seen[e.GetEntryIndex()] = true;
    }
    EXPECT_EQ(Book().GetAddrMultiSetEntryNum(), 2u);
}

TEST_F(AddrbookTest, EditsReachTheModelOnlyThroughTheTerminalsNotices) {
    LoginAndLoad(32, "3,1,0");
    const size_t adds = UiCount(UI_ADD_ENTRY_NTY);
    ASSERT_EQ(m_book->AddEntry(NewEntry("new room", "8888")), 0);
    EXPECT_EQ(Book().GetAddrEntryNum(), 3u);  // the command alone changes nothing
    ASSERT_TRUE(PumpUntil([&] { return UiCount(UI_ADD_ENTRY_NTY) > adds; }));
    EXPECT_EQ(UiLast(UI_ADD_ENTRY_NTY)->w, 3u);
    EXPECT_EQ(Book().GetAddrEntryNum(), 4u);
    EXPECT_TRUE(PeerSays("GOT 43546"));  // the standby notice

    // The same data again: nothing is sent.
    CAddrEntry stored;
    Book().GetAddrEntry(&stored, 3);
    EXPECT_EQ(m_book->AddEntry(stored), 0);

    CAddrEntry changed = stored;
    changed.SetE164("9999");
    const size_t mods = UiCount(UI_ADDRBOOK_MODIFY);
    ASSERT_EQ(m_book->ModifyEntry(changed), 0);
    ASSERT_TRUE(PumpUntil([&] { return UiCount(UI_ADDRBOOK_MODIFY) > mods; }));
    EXPECT_EQ(UiLast(UI_ADDRBOOK_MODIFY)->w, 1u);
    EXPECT_EQ(UiLast(UI_ADDRBOOK_MODIFY)->l, 3);
    CAddrEntry out[2];
    EXPECT_EQ(Book().GetAddrEntryByE164("9999", out, 2), 1u);

    // A list deletion: one id per entry and one refresh.
    std::vector<uint32_t> three{0, 1, 3};
    const size_t dels = UiCount(UI_ADDRBOOK_DELETE);
    const size_t refreshes = UiCount(UI_UPDATE_LOCAL_ADDRBOOK);
    ASSERT_EQ(m_book->DelEntries(three), 0);
    EXPECT_TRUE(three.empty());
    ASSERT_TRUE(PumpUntil([&] { return UiCount(UI_ADDRBOOK_DELETE) == dels + 3; }));
    ASSERT_TRUE(PumpUntil([&] { return UiCount(UI_UPDATE_LOCAL_ADDRBOOK) > refreshes; }));
    EXPECT_EQ(Book().GetAddrEntryNum(), 1u);
    CAddrMultiSetEntry g;
    Book().GetAddrMultiSetEntry(&g, 0);
    EXPECT_EQ(g.GetEntryNum(), 1u);  // entries 0 and 1 left the group with them

    std::vector<uint32_t> many(513, 1);
    EXPECT_EQ(m_book->DelEntries(many), ZEL_ERR_LIST_TOO_LONG);
    std::vector<uint32_t> groups(65, 1);
    EXPECT_EQ(m_book->DelGroups(groups), ZEL_ERR_LIST_TOO_LONG);
}

TEST_F(AddrbookTest, GroupsWaitForTheirReplyAndRefusalsReachTheUi) {
    LoginAndLoad(33, "2,0,0");
    CAddrMultiSetEntry a;
    a.SetGroupName("A");
    a.AppendMember(0);
    CAddrMultiSetEntry b;
    b.SetGroupName("B");
    ASSERT_EQ(m_book->AddGroup(a), 0);
    EXPECT_EQ(m_book->AddGroup(b), ZEL_ERR_QUEUED);
    ASSERT_TRUE(PumpUntil([] { return UiCount(UI_ADD_GROUP_NTY) == 2; }));
    EXPECT_EQ(Book().GetAddrMultiSetEntryNum(), 2u);
    CAddrMultiSetEntry stored;
    Book().GetAddrMultiSetEntry(&stored, 0);
    EXPECT_EQ(stored.GetEntryNum(), 1u);

    PeerCmd("abook nack 35008 7");
    ASSERT_EQ(m_book->AddEntry(NewEntry("refused", "1")), 0);
    ASSERT_TRUE(PumpUntil([] { return UiCount(UI_ADDRBOOK_OPR_FAIL) == 1; }));
    EXPECT_EQ(UiLast(UI_ADDRBOOK_OPR_FAIL)->w, 35008u);
    EXPECT_EQ(UiLast(UI_ADDRBOOK_OPR_FAIL)->l, 7);
    PeerCmd("abook nack 35060 9");
    ASSERT_EQ(m_book->AddGroupToGroup(1, 0), 0);
    ASSERT_TRUE(PumpUntil([] { return UiCount(UI_ADDRBOOK_OPR_FAIL) == 2; }));
    EXPECT_EQ(UiLast(UI_ADDRBOOK_OPR_FAIL)->w, 0u);
    EXPECT_EQ(Book().GetRelationNum(), 0);
}

TEST_F(AddrbookTest, AListNoticeIsReadOnlyAsFarAsItArrived) {
    LoginAndLoad(34, "10,0,0");
    PeerCmd("abook fault short-notice");
    const size_t dels = UiCount(UI_ADDRBOOK_DELETE);
    PeerCmd("abook notify-del 1 2 3");
    Settle();
    ASSERT_TRUE(PumpUntil([&] { return UiCount(UI_ADDRBOOK_DELETE) >= dels + 2; }));
    PumpUntil([] { return false; }, 200);
    // The header names three indexes; two arrived.
    EXPECT_EQ(UiCount(UI_ADDRBOOK_DELETE), dels + 2);
    EXPECT_EQ(Book().GetAddrEntryNum(), 8u);
}

struct PageFault {
    const char* fault;
    uint32_t entries;  // entries the model holds after the load
    int host;          // the terminal's 127.0.0.x
};

class AddrbookPageFaultTest : public AddrbookTest,
                              public ::testing::WithParamInterface<PageFault> {};

TEST_P(AddrbookPageFaultTest, ALyingPageNeitherOverrunsNorHangsTheLoad) {
    // The fault is armed before the login, so it hits the first entry page.
    StartTerminal(GetParam().host, {"--addrbook", "60,2,1"});
    PeerCmd(std::string("abook fault ") + GetParam().fault);
    LoginOk();
    ASSERT_TRUE(PumpUntil([] { return LoadDone(); }, zel_test::kDeadlineMs));
    EXPECT_EQ(Book().GetAddrEntryNum(), GetParam().entries);
    EXPECT_EQ(Book().GetAddrMultiSetEntryNum(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Faults, AddrbookPageFaultTest,
                         ::testing::Values(PageFault{"count-beyond", 60, 35},
                                           PageFault{"extra", 60, 37},
                                           // An empty first page ends the entry phase.
                                           PageFault{"count0", 0, 38}),
                         [](const auto& info) {
                             std::string n = info.param.fault;
                             n.erase(std::remove(n.begin(), n.end(), '-'), n.end());
                             return n;
                         });

TEST_F(AddrbookTest, AnUnansweredStepEndsTheLoadAndALoginLoadsAgain) {
    StartTerminal(36, {"--addrbook", "5,1,0"});
    PeerCmd("abook fault silent");  // the registration gets no answer
    LoginOk();
    EXPECT_TRUE(PeerSays("ABOOK 35002"));
    win32::AdvanceAndPump(m_clock, CZelAddrbook::kReplyTimeoutMs);
    PumpUntil([] { return false; }, 200);
    EXPECT_EQ(Book().GetAddrEntryNum(), 0u);

    // A lost link empties the model and the UI flag; the next login loads again.
    m_book->SetUIFlag(5);
    PeerCmd("close");
    ASSERT_TRUE(PumpUntil([] { return UiCount(UI_BEX_DISCONNECT) == 1; }));
    EXPECT_EQ(m_book->GetUIFlag(), 0);
    g_ui.clear();
    LoginOk();
    ASSERT_TRUE(PumpUntil([] { return LoadDone(); }, zel_test::kDeadlineMs));
    EXPECT_EQ(Book().GetAddrEntryNum(), 5u);

    // Disconnect unregisters: the model is emptied and the pages are told. (Whether the
    // unregistration leaves before the node closes is the platform's race: not checked.)
    const size_t refreshes = UiCount(UI_UPDATE_LOCAL_ADDRBOOK);
    EXPECT_EQ(m_if->Disconnect(), 0);
    EXPECT_EQ(Book().GetAddrEntryNum(), 0u);
    EXPECT_EQ(UiCount(UI_UPDATE_LOCAL_ADDRBOOK), refreshes + 1);
}

TEST_F(AddrbookTest, DisabledAddressBookIsNotHandedOut) {
    EXPECT_EQ(m_if->SetAddrbookEnable(0), 0);
    CZelAddrbookIF* book = reinterpret_cast<CZelAddrbookIF*>(1);
    EXPECT_EQ(m_if->GetAddrbookIF(book), ZEL_ERR_NO_CTRL);
    EXPECT_EQ(book, nullptr);
}
