// The terminal facade: its forwards with a fake session and without one, the call records it
// builds, its window "ZelCommon", the connect worker against the simulated terminal, and the
// on-screen keyboard.
#include "app/CommonInterface.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/UIDataMgr.h"
#include "protocol/uimsgid.h"
#include "session/dovsession.h"
#include "session/zeluserctrlif.h"
#include "tests/app/facade_addrbook_fakes.h"
#include "tests/app/terminal_session_util.h"
#include "tests/protocol/msgdriver_test_util.h"
#include "win32/codepage.h"
#include "win32/messages.h"
#include "win32/pump.h"
#include "win32/spawn.h"

namespace {

using namespace drvtest;

// The bus as the facade sees it: a record of every id handed on.
struct BusMsg {
    uint32_t msg;
    win32::WPARAM w;
    win32::LPARAM l;
};
// Guards g_bus, because the recorder may be called from a connect worker if the facade ever handed
// an outcome to the bus there.
std::mutex g_busLock;
std::vector<BusMsg> g_bus;

// Keeps the order of arrival, which the tests of message sequences compare by index.
void CommoninterfaceRecordBusPost(uint32_t m, win32::WPARAM w, win32::LPARAM l) {
    std::lock_guard<std::mutex> lock(g_busLock);
    g_bus.push_back({m, w, l});
}
std::vector<BusMsg> Bus() {
    std::lock_guard<std::mutex> lock(g_busLock);
    return g_bus;
}

// A user controller that answers from a list the test fills. It checks no names itself, so a
// refused duplicate in a test must come from the facade.
class FakeUserCtrl : public CZelUserCtrlIF {
public:
    void OnTimeOut(uint16_t) override {}
    uint16_t GetUserList(CUserInfoArray& out) override {
        out = m_list;
        return 0;
    }
    uint16_t AddUser(CUserFullInfo* p) override {
        m_added.push_back(p->GetName());
        // A value that differs from the 0 of the other calls, so a test can tell that the
        // controller's own answer came through.
        return 77;
    }
    uint16_t ChangePWD(CUserFullInfo*) override { return 0; }
    uint16_t DelUser(CUserFullInfo*) override { return 0; }
    bool IsUserPassword(const char*, const char*) override { return false; }
    CUserInfoArray m_list;
    std::vector<std::string> m_added;
};

// The session with the user controller, the connects and disconnects recorded and a login's
// answers; the other controllers missing.
class FakeSession : public facadetest::FakeSession {
public:
    // The arguments of one Connect, with user and password copied into strings so that they
    // outlive the worker that passed them.
    struct Call {
        uint32_t ip;
        uint16_t port;
        std::string user, password;
        uint32_t open;
    };
    uint16_t GetUserCtrlIF(CZelUserCtrlIF*& p) override { return Give(p, &m_user); }
    // Called on the facade's worker threads, several of which may be running at once, hence the
    // lock around the record.
    uint16_t Connect(uint32_t ip, uint16_t port, const char* user, const char* password,
                     uint32_t open) override {
        std::lock_guard<std::mutex> lock(m_lock);
        m_calls.push_back({ip, port, user, password, open});
        return m_wConnectResult;
    }
    uint16_t Disconnect() override {
        ++m_nDisconnects;
        // Not 0, so that the facade's result can be recognised as the session's.
        return 5;
    }
    uint32_t GetLoginIP() override { return 0x0A000102; }
    uint16_t GetLoginInfo(TDovLoginInfo& out) override {
        out = TDovLoginInfo{};
        std::strcpy(out.achUserName, "operator");
        return 0;
    }
    uint16_t GetLoginResult(TLoginRet& out) override {
        out = TLoginRet{};
        out.m_dwErrorCode = 27515;
        out.m_byNumber = 1;
        out.m_byLockNumber = 3;
        return 0;
    }
    std::vector<Call> Calls() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_calls;
    }

    FakeUserCtrl m_user;
    // Read on the worker without the test taking the lock, so it has to be set before the facade's
    // Connect starts one.
    uint16_t m_wConnectResult = 0;
    int m_nDisconnects = 0;
    std::mutex m_lock;
    std::vector<Call> m_calls;
};

// Puts a stub in place of the facade's UI, so that whatever the facade sends to the bus lands in
// g_bus. The stub is set for the class as a whole and is a member here, so TearDown takes it out
// before it is destroyed. Each test makes its own facade in its body, which is gone by then.
class FacadeTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::lock_guard<std::mutex> lock(g_busLock);
        g_bus.clear();
        CCommonInterface::SetFacadeUI(&m_ui);
    }
    void TearDown() override { CCommonInterface::SetFacadeUI(nullptr); }
    apptest::FacadeUIStub m_ui{CommoninterfaceRecordBusPost};
};

// Goes through the facade's calls with no session attached. Outputs are filled with a marker
// first, so that the test shows which are left alone and which are written.
TEST_F(FacadeTest, WithoutSessionEveryForwardAnswers27501) {
    CCommonInterface facade;
    EXPECT_EQ(facade.Connect(0x7F000001, L"admin", L"admin123"), ZEL_ERR_NO_SESSION);
    EXPECT_EQ(facade.m_dwLoginIp, 0u);  // nothing stored, no worker
    EXPECT_EQ(facade.Disconnect(), ZEL_ERR_NO_SESSION);
    uint32_t ip = 9;
    EXPECT_EQ(facade.GetLoginIP(ip), ZEL_ERR_NO_SESSION);
    // The 9 from before the call is still there: a failed read does not touch the output.
    EXPECT_EQ(ip, 9u);
    TLoginRet ret{};
    EXPECT_EQ(facade.GetLoginResult(ret), ZEL_ERR_NO_SESSION);
    TDovLoginInfo info{};
    EXPECT_EQ(facade.GetLoginInfo(info), ZEL_ERR_NO_SESSION);
    CUserInfoArray users;
    EXPECT_EQ(facade.GetUserList(users), ZEL_ERR_NO_SESSION);
    CUserFullInfo user;
    user.SetName("guest");
    EXPECT_EQ(facade.AddUser(&user), ZEL_ERR_NO_SESSION);
    TMakeCallReq req{1, "1234"};
    EXPECT_EQ(facade.MakeCall(req), ZEL_ERR_NO_SESSION);
    EXPECT_EQ(facade.MakeCallByAddr(TZvAddr{}), ZEL_ERR_NO_SESSION);
    EXPECT_EQ(facade.StartAdhocConf({TZvAddr{}}), ZEL_ERR_NO_SESSION);
    EXPECT_FALSE(facade.IsChair());
    // Unlike the forwards around it, this one answers 0 without a session, and so does GetGkCfg
    // below.
    EXPECT_EQ(facade.ViewLocalPIP(1), 0);
    EXPECT_EQ(facade.ShowLogo(TWQLogo{}), ZEL_ERR_NO_SESSION);
    EXPECT_EQ(facade.ShowBanner(TWQBanner{}), ZEL_ERR_NO_SESSION);
    EXPECT_EQ(facade.SetEncryptInfo(TWqEncryptKey{}), ZEL_ERR_NO_SESSION);
    EXPECT_EQ(facade.UpdateNuboPassword(TWqPasswordUpdateInfo{}), ZEL_ERR_NO_SESSION);
    TWqEncryptKey key;
    key.byLen = 9;
    EXPECT_EQ(facade.GetEncryptInfo(key), ZEL_ERR_NO_SESSION);
    EXPECT_EQ(key.byLen, 9);

    // The 0 does not mean that the record was filled: the marker 0x5A is still in its first byte.
    // A caller has to initialise the record itself.
    TWQGKCfg gk;
    std::memset(&gk, 0x5A, sizeof gk);
    EXPECT_EQ(facade.GetGkCfg(gk), 0);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(&gk)[0], 0x5A);  // left as it was

    // Here the output is written even without a session. The filler 0x33 and the comparison of the
    // whole record show that no byte keeps its old value: everything is 0 except wConfID at 0xFFFF
    // and m_bMixMotive at 1.
    TWQDovConfStatus status;
    std::memset(&status, 0x33, sizeof status);
    facade.GetConfStatus(status);
    TWQDovConfStatus idle{};
    idle.wConfID = 0xFFFF;
    idle.m_bMixMotive = 1;
    EXPECT_EQ(std::memcmp(&status, &idle, sizeof idle), 0);

    // Not in a conference: nothing is copied and the answer is 0.
    TQemConfInfo conf;
    EXPECT_EQ(facade.GetQemConfInfo(&conf), 0u);
    EXPECT_EQ(facade.GetQemConfInfo(nullptr), 0u);
}

TEST_F(FacadeTest, SessionForwardsPassArgumentsAndResults) {
    FakeSession session;
    CCommonInterface facade;
    facade.AttachSession(&session);
    // Attaching gives the facade's window to the session and to its user controller, which is how
    // their notices find the way back to the facade.
    EXPECT_EQ(session.m_hNotifyWnd, facade.GetWnd());
    EXPECT_EQ(session.m_user.m_hNotifyWnd, facade.GetWnd());

    uint32_t ip = 0;
    EXPECT_EQ(facade.GetLoginIP(ip), 0);
    EXPECT_EQ(ip, 0x0A000102u);
    TLoginRet ret{};
    // The fake's own return value is 0, so the 1 is made by the facade and not passed through.
    // Only the record is the session's.
    EXPECT_EQ(facade.GetLoginResult(ret), 1);
    EXPECT_EQ(ret.m_dwErrorCode, 27515u);
    EXPECT_EQ(ret.m_byLockNumber, 3);
    TDovLoginInfo info{};
    EXPECT_EQ(facade.GetLoginInfo(info), 0);
    EXPECT_STREQ(info.achUserName, "operator");
    // Disconnect, by contrast, passes the session's answer on unchanged.
    EXPECT_EQ(facade.Disconnect(), 5);
    EXPECT_EQ(session.m_nDisconnects, 1);

    CUserFullInfo admin;
    admin.SetName("admin");
    session.m_user.m_list.Append(&admin, 1);
    CUserInfoArray users;
    EXPECT_EQ(facade.GetUserList(users), 0);
    ASSERT_EQ(users.GetCount(), 1);
    EXPECT_STREQ(users.GetAt(0)->GetName(), "admin");
}

// The terminal's conference-platform settings as a test sets them.
class CloudConfig : public facadetest::FakeConfig {
public:
    // Hands out a reference into this object, so the test's configuration must outlive the
    // facade's use of it.
    const TWQCloudPlatServerCfg& GetCloudPlatServerCfg() override { return m_tCloud; }
    TWQCloudPlatServerCfg m_tCloud{};
};

struct CloudNameCase {
    const char* label;
    std::string name;    // written into the settings' user name field (cut to its width)
    std::string expect;  // what the getter hands out
};

class CloudUserNameTest : public FacadeTest, public ::testing::WithParamInterface<CloudNameCase> {};

// Fills the fields beside the user name as well, so that a getter reading past its field would
// bring out the password and fail the last check.
TEST_P(CloudUserNameTest, CopiesTheUserNameAloneUpToItsTerminator) {
    const CloudNameCase& c = GetParam();
    CloudConfig config;
    // The zeroed record supplies the terminator for names shorter than the field.
    std::memset(&config.m_tCloud, 0, sizeof config.m_tCloud);
    std::strcpy(config.m_tCloud.m_achServerIP, "127.0.0.9");
    // A bounded memcpy and not strcpy: of 300 characters 256 are written, which leaves the field
    // full with no terminator inside it.
    std::memcpy(config.m_tCloud.m_achUsrName, c.name.data(),
                std::min(c.name.size(), sizeof config.m_tCloud.m_achUsrName));
    std::strcpy(config.m_tCloud.m_achPwd, "cloud-secret-77");
    facadetest::FakeSession session;
    session.m_pConfig = &config;
    CCommonInterface facade;
    facade.AttachSession(&session);

    const std::string got = facade.GetCloudPlatUserName();
    EXPECT_EQ(got, c.expect);
    EXPECT_EQ(got.find("cloud-secret"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Names, CloudUserNameTest,
    ::testing::Values(CloudNameCase{"Plain", "room-17", "room-17"},
                      // GBK "会议室" stays as the terminal sent it
                      CloudNameCase{"Gbk", "\xBB\xE1\xD2\xE9\xCA\xD2", "\xBB\xE1\xD2\xE9\xCA\xD2"},
                      CloudNameCase{"Empty", "", ""},
                      // a field filled to its end without terminator ends at the field
                      CloudNameCase{"Full", std::string(300, 'u'), std::string(256, 'u')}),
    [](const auto& info) { return std::string(info.param.label); });

// Covers two ways of having no settings, no session at all and a session that lacks the
// controller. Both give an empty name and no error code.
TEST_F(FacadeTest, CloudUserNameIsEmptyWithoutTheConfiguration) {
    CCommonInterface facade;
    EXPECT_EQ(facade.GetCloudPlatUserName(), "");
    facadetest::FakeSession session;  // a session without the configuration controller
    facade.AttachSession(&session);
    EXPECT_EQ(facade.GetCloudPlatUserName(), "");
}

TEST_F(FacadeTest, AddUserRefusesNamesAlreadyInTheTable) {
    FakeSession session;
    CCommonInterface facade;
    facade.AttachSession(&session);
    CUserFullInfo admin;
    admin.SetName("admin");
    // The check goes against the facade's own table, which is filled here directly; the
    // controller's list stays empty.
    facade.m_tUserList.Append(&admin, 1);
    EXPECT_TRUE(facade.IsUserExist("admin"));
    // Names are compared whole: neither a beginning of "admin" nor a longer name counts as the
    // same user.
    EXPECT_FALSE(facade.IsUserExist("admi"));
    EXPECT_FALSE(facade.IsUserExist("admin2"));

    EXPECT_EQ(facade.AddUser(&admin), ZEL_ERR_USER_EXISTS);
    // The refusal comes before the forward, so the controller never hears of the duplicate.
    EXPECT_TRUE(session.m_user.m_added.empty());
    CUserFullInfo guest;
    guest.SetName("guest");
    EXPECT_EQ(facade.AddUser(&guest), 77);
    EXPECT_EQ(session.m_user.m_added, std::vector<std::string>{"guest"});
}

// The second Connect overwrites the facade's stored login data, perhaps while the first worker has
// yet to call the session. Each worker must therefore carry its own copy, or both would send
// "second".
TEST_F(FacadeTest, ConnectStoresCutLoginDataAndEachWorkerSendsItsOwn) {
    FakeSession session;
    CCommonInterface facade;
    facade.AttachSession(&session);
    const std::wstring longUser(40, L'u');
    ASSERT_EQ(facade.Connect(0x7F000028, longUser, L"first"), 0);
    ASSERT_EQ(facade.Connect(0x7F000029, L"second", L"pw2"), 0);
    EXPECT_EQ(facade.m_dwLoginIp, 0x7F000029u);
    EXPECT_EQ(facade.m_wLoginPort, 60002);
    EXPECT_STREQ(facade.m_achUserName, "second");
    // Both workers have to end before the calls are read, otherwise one might still be missing.
    facade.JoinConnectThreads();

    std::vector<FakeSession::Call> calls = session.Calls();
    ASSERT_EQ(calls.size(), 2u);
    // The workers may reach the session in either order, so the calls are told apart by address.
    if (calls[0].ip != 0x7F000028) std::swap(calls[0], calls[1]);
    // The name of 40 characters arrives cut to 32.
    EXPECT_EQ(calls[0].user, std::string(32, 'u'));
    EXPECT_EQ(calls[0].password, "first");
    EXPECT_EQ(calls[0].port, 60002);
    EXPECT_EQ(calls[0].open, 1u);
    EXPECT_EQ(calls[1].ip, 0x7F000029u);
    EXPECT_EQ(calls[1].user, "second");
    EXPECT_EQ(calls[1].password, "pw2");
}

// Each login starts a worker; the ended ones are joined at the next login, so that a console
// that logs in again and again does not keep a thread (and its stack) per attempt.
TEST_F(FacadeTest, EndedConnectWorkersAreJoinedAtTheNextConnect) {
    FakeSession session;
    // A failing connect, so that the next login is a fresh attempt, as on a console whose terminal
    // cannot be reached.
    session.m_wConnectResult = ZEL_ERR_CONNECT;
    CCommonInterface facade;
    facade.AttachSession(&session);
    for (size_t i = 1; i <= 20; ++i) {
        ASSERT_EQ(facade.Connect(1, L"a", L"b"), 0);
        // The worker ends right after its call; the next Connect joins it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Waits for this round's call, so that the worker is close to its end when the next
        // Connect looks for ended ones. The deadline turns a call that never comes into a failed
        // check instead of a hang.
        while (session.Calls().size() < i && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        ASSERT_EQ(session.Calls().size(), i);
    }
    // Without the joins all 20 would be kept; a worker preempted right after its call may
    // still be there.
    EXPECT_LE(facade.ConnectThreadCount(), 4u);
    // Unlike Connect, which joins only workers that have ended, this leaves none behind.
    facade.JoinConnectThreads();
    EXPECT_EQ(facade.ConnectThreadCount(), 0u);
}

TEST_F(FacadeTest, ConnectKeepsChineseNamesWhole) {
    FakeSession session;
    CCommonInterface facade;
    facade.AttachSession(&session);
    // 17 characters of two GBK bytes: 34 bytes, cut to 16 whole characters.
    ASSERT_EQ(facade.Connect(1, std::wstring(17, L'\x4E2D'), L"x"), 0);
    facade.JoinConnectThreads();
    EXPECT_EQ(std::strlen(facade.m_achUserName), 32u);
    // Converting back shows what the length alone cannot: the kept bytes are still whole
    // characters, with no half of one at the cut.
    EXPECT_EQ(win32::GbkToWide(facade.m_achUserName), std::wstring(16, L'\x4E2D'));
}

// What the session's Connect returns, how many bus messages must follow, and the parameters of
// that message when there is one.
struct WorkerOutcome {
    uint16_t session;
    size_t posts;
    win32::WPARAM w;
    win32::LPARAM l;
};

class ConnectWorkerTest : public FacadeTest, public ::testing::WithParamInterface<WorkerOutcome> {};

TEST_P(ConnectWorkerTest, PostsTheOutcome) {
    const WorkerOutcome o = GetParam();
    FakeSession session;
    session.m_wConnectResult = o.session;
    CCommonInterface facade;
    facade.AttachSession(&session);
    ASSERT_EQ(facade.Connect(1, L"a", L"b"), 0);
    // Joining shows that the worker is done, yet the bus is still empty: the worker only queued
    // its outcome, and the pump below delivers it on this thread.
    facade.JoinConnectThreads();
    // The outcome reaches the bus on this (the UI) thread, through "ZelCommon".
    EXPECT_TRUE(Bus().empty());
    win32::PumpUntilIdle();
    std::vector<BusMsg> bus = Bus();
    ASSERT_EQ(bus.size(), o.posts);
    if (o.posts == 1) {
        EXPECT_EQ(bus[0].msg, UI_CONNECT_RSP);
        EXPECT_EQ(bus[0].w, o.w);
        EXPECT_EQ(bus[0].l, o.l);
    }
}

// After a 0 the worker posts nothing, because the answer then comes from the session's login.
// 27546 counts as success, since the link exists already, and is posted as (1, 0). The other codes
// tried here all end as (0, 27547): a 27501 or 27544 from the session does not reach the page.
INSTANTIATE_TEST_SUITE_P(Results, ConnectWorkerTest,
                         ::testing::Values(WorkerOutcome{0, 0, 0, 0}, WorkerOutcome{27546, 1, 1, 0},
                                           WorkerOutcome{27501, 1, 0, 27547},
                                           WorkerOutcome{27547, 1, 0, 27547},
                                           WorkerOutcome{27544, 1, 0, 27547}),
                         [](const ::testing::TestParamInfo<WorkerOutcome>& info) {
                             return "Session" + std::to_string(info.param.session);
                         });

// The bus belongs to the UI thread: an outcome the worker cannot post to "ZelCommon" is
// logged on the platform's screen and never handed to the bus from the worker.
TEST_F(FacadeTest, AnOutcomeThatCannotReachZelCommonIsLoggedNotPostedToTheBus) {
    BeginPlatformTest(nullptr);
    ASSERT_EQ(BexInit(0, 0, nullptr, 512, 1024), 1);
    {
        FakeSession session;
        session.m_wConnectResult = ZEL_ERR_CONNECT;
        CCommonInterface facade;
        facade.AttachSession(&session);
        // With the window gone the worker has nowhere to post its outcome, which forces the
        // fallback.
        ASSERT_TRUE(win32::DestroyWindow(facade.GetWnd()));
        ASSERT_EQ(facade.Connect(1, L"a", L"b"), 0);
        facade.JoinConnectThreads();
        win32::PumpUntilIdle();
        EXPECT_TRUE(Bus().empty());
        // The log line is waited for, as it need not be on the screen by the time the worker has
        // ended.
        EXPECT_TRUE(PumpUntil([] {
            return Output().find("zel: the connect outcome 27547 could not reach the UI") !=
                   std::string::npos;
        })) << Output();
    }
    BexQuit();
    EndPlatformTest();
}

TEST_F(FacadeTest, ZelCommonKeepsItsOwnIdsAndHandsTheRestToTheBus) {
    CCommonInterface facade;
    win32::HWND h = facade.GetWnd();
    ASSERT_NE(h, nullptr);
    // The facade replaces the window's procedure and keeps the former one, to which it passes
    // ordinary window messages such as the WM_SETTEXT below.
    ASSERT_NE(facade.GetOldWndProc(), nullptr);
    wchar_t title[32]{};
    win32::GetWindowText(h, title, 32);
    EXPECT_STREQ(title, L"ZelCommon");
    // A window message still reaches the window's own procedure.
    win32::SendMessage(h, win32::WM_SETTEXT, 0, reinterpret_cast<win32::LPARAM>(L"renamed"));
    win32::GetWindowText(h, title, 32);
    EXPECT_STREQ(title, L"renamed");

    // Four ids are sent and one comes out. 0x904 is the facade's own and stops there, while 0x905
    // is handed on with its parameters unchanged. SendMessage returns when the window is done, so
    // the bus can be read at once.
    win32::SendMessage(h, 0x904, 1, 2);
    win32::SendMessage(h, 0x905, 3, 4);
    win32::SendMessage(h, UI_UPDATE_LOCAL_ADDRBOOK, 5, 6);
    win32::SendMessage(h, UI_UPDATE_GLOBAL_ADDRBOOK, 7, 8);
    // The address-book ids rebuild the facade's lists first; without a session (so without
    // the controllers the lists come from) they go no further.
    std::vector<BusMsg> bus = Bus();
    ASSERT_EQ(bus.size(), 1u);
    EXPECT_EQ(bus[0].msg, 0x905u);
    EXPECT_EQ(bus[0].w, 3u);
    EXPECT_EQ(bus[0].l, 4);
}

TEST_F(FacadeTest, ControllersNotifyThroughZelCommon) {
    FakeSession session;
    CCommonInterface facade;
    facade.AttachSession(&session);
    // The whole path in one call: controller, the window it was given on attaching, then the bus.
    // It is complete when SendUIMessage returns, so nothing is pumped.
    session.m_user.SendUIMessage(UI_REFRESH_USER_LIST, 1, 0);
    std::vector<BusMsg> bus = Bus();
    ASSERT_EQ(bus.size(), 1u);
    EXPECT_EQ(bus[0].msg, UI_REFRESH_USER_LIST);
}

// The order matters to the check: one conference notice first, then one notice for each of the
// screens 0, 1 and 2, with the screen number in w. The entry at index 1 is thus screen 0.
TEST_F(FacadeTest, RefreshConfUiPostsConferenceThenEachScreen) {
    CCommonInterface facade;
    EXPECT_EQ(facade.RefreshConfUI(), 0);
    std::vector<BusMsg> bus = Bus();
    ASSERT_EQ(bus.size(), 4u);
    EXPECT_EQ(bus[0].msg, UI_CONF_STATE_NTY);
    EXPECT_EQ(bus[0].w, 0u);
    for (size_t i = 1; i < 4; ++i) {
        EXPECT_EQ(bus[i].msg, UI_SCREEN_STATE_NTY);
        EXPECT_EQ(bus[i].w, i - 1);
        EXPECT_EQ(bus[i].l, 0);
    }
}

std::vector<std::wstring> g_questions;
// Stands for a user who presses cancel, and keeps the text of each question for the test. It also
// checks that the box offers a cancel button at all.
bool AnswerCancel(const wchar_t* text, bool showCancel) {
    EXPECT_TRUE(showCancel);
    g_questions.push_back(text);
    return false;
}

// There is no session, so each call answers ZEL_ERR_NO_SESSION whether or not it asked. Only the
// recorded questions tell the two cases apart.
TEST_F(FacadeTest, CallsDuringADataConferenceAskFirst) {
    CCommonInterface facade;
    g_questions.clear();
    m_ui.m_ask = AnswerCancel;
    TMakeCallReq req{1, "1234"};
    EXPECT_EQ(facade.MakeCall(req), ZEL_ERR_NO_SESSION);
    EXPECT_TRUE(g_questions.empty());  // no data conference: no question
    // From here on each of the three ways to start a call must ask once, which gives the three
    // questions counted below.
    facade.m_bDataConf = true;
    EXPECT_EQ(facade.MakeCall(req), ZEL_ERR_NO_SESSION);
    EXPECT_EQ(facade.MakeCallByAddr(TZvAddr{}), ZEL_ERR_NO_SESSION);
    EXPECT_EQ(facade.StartAdhocConf({}), ZEL_ERR_NO_SESSION);
    ASSERT_EQ(g_questions.size(), 3u);
    EXPECT_EQ(g_questions[0], L"开启新的会议后将自动结束当前的数据会议，是否继续？");
}

// The call records, field by field.
struct CallCase {
    int32_t kind;
    EmWQAddrType type;
    const char* e164;
    const char* alias;
};

class MakeCallTest : public ::testing::TestWithParam<CallCase> {};

// The fields set by every kind are checked together with those that depend on it, so each case
// also shows what the others must leave empty.
TEST_P(MakeCallTest, BuildsTheDialRecord) {
    const CallCase c = GetParam();
    TMakeCallReq req{c.kind, {}};
    std::strcpy(req.achText, "88001");
    TWQDialParam p;
    // Garbage in every byte, so that a field the builder leaves alone shows.
    std::memset(static_cast<void*>(&p), 0x77, sizeof p);
    CCommonInterface::BuildCall(req, p);
    EXPECT_EQ(p.tCalledAddr.emType, c.type);
    EXPECT_STREQ(p.tCalledAddr.achE164, c.e164);
    EXPECT_STREQ(p.tCalledAddr.achAlias, c.alias);
    EXPECT_EQ(p.tCalledAddr.wPort, 5060);
    EXPECT_EQ(p.tCalledAddr.dwIP, 0u);
    EXPECT_EQ(p.tCallingAddr.emType, 3);
    EXPECT_EQ(p.tCallingAddr.wPort, 6000);
    EXPECT_EQ(p.emCallType, 2);
    EXPECT_EQ(p.m_emEndpointType, 2);
    EXPECT_EQ(p.emProtocol, 3);
    EXPECT_EQ(p.bCreateConf, 0);
    EXPECT_EQ(p.byTerNum, 0);
    EXPECT_EQ(p.tConfInfo.achConfName[0], 0);
    EXPECT_EQ(p.wCallRate, 0);
}

// Kind 1 puts the text into the number field and kind 2 into the alias. Kind 3 stands for an
// unknown kind: type 0 and no text, while the ports, protocol and calling side are filled in as
// usual.
INSTANTIATE_TEST_SUITE_P(Kinds, MakeCallTest,
                         ::testing::Values(CallCase{1, static_cast<EmWQAddrType>(4), "88001", ""},
                                           CallCase{2, static_cast<EmWQAddrType>(3), "", "88001"},
                                           CallCase{3, static_cast<EmWQAddrType>(0), "", ""}),
                         [](const ::testing::TestParamInfo<CallCase>& info) {
                             return "Kind" + std::to_string(info.param.kind);
                         });

// The caller's address type, IP and alias pass through, but its port 1720 is overwritten with
// 5060. The flag decides the protocol alone: 1 when it is set, 3 when it is not.
TEST(MakeCallByAddrTest, CalledAddressKeptWithPortAndProtocolReplaced) {
    for (int32_t byIpAndAlias : {0, 1}) {
        TZvAddr addr{};
        addr.emType = static_cast<EmWQAddrType>(1);
        addr.dwIP = 0xC0A80105;
        addr.wPort = 1720;
        std::strcpy(addr.achAlias, "room");
        addr.bCallByIPAndAlias = byIpAndAlias;
        TWQDialParam p;
        CCommonInterface::BuildCallByAddr(addr, p);
        EXPECT_EQ(p.tCalledAddr.emType, 1);
        EXPECT_EQ(p.tCalledAddr.dwIP, 0xC0A80105u);
        EXPECT_EQ(p.tCalledAddr.wPort, 5060);
        EXPECT_STREQ(p.tCalledAddr.achAlias, "room");
        EXPECT_EQ(p.emProtocol, byIpAndAlias ? 1 : 3);
        EXPECT_EQ(p.tCallingAddr.emType, 3);
        EXPECT_EQ(p.tCallingAddr.wPort, 6000);
        EXPECT_EQ(p.emCallType, 2);
        // The end point type is 1 here, where BuildCall gives 2.
        EXPECT_EQ(p.m_emEndpointType, 1);
    }
}

TEST(StartAdhocConfTest, NamesTheConferenceAfterTheRoomAndSendsAtMost64Rooms) {
    std::vector<TZvAddr> rooms(70);
    // Each room gets its position plus one as its address, so entry 63 must hold 64 and a shifted
    // or reordered list would show.
    for (size_t i = 0; i < rooms.size(); ++i) rooms[i].dwIP = static_cast<uint32_t>(i + 1);
    TWQDialParam p;
    // The literal is split before "A1" because a hex escape takes every hex digit that follows:
    // written in one piece, the A and the 1 would become part of the last escape.
    CCommonInterface::BuildAdhocConf(
        "\xBB\xE1\xD2\xE9\xCA\xD2"
        "A1",
        rooms, p);  // 会议室A1
    EXPECT_STREQ(p.tConfInfo.achConfName,
                 "\xBB\xE1\xD2\xE9\xCA\xD2"
                 "A1"
                 "\xB5\xC4\xC1\xD9\xCA\xB1\xBB\xE1\xD2\xE9");
    EXPECT_EQ(p.bCreateConf, 1);
    EXPECT_EQ(p.emCallType, 1);
    EXPECT_EQ(p.emProtocol, 3);
    EXPECT_EQ(p.tCalledAddr.emType, 1);
    EXPECT_EQ(p.tCalledAddr.wPort, 5060);
    EXPECT_EQ(p.m_emEndpointType, 2);
    EXPECT_EQ(p.tCallingAddr.emType, 3);
    EXPECT_EQ(p.tCallingAddr.wPort, 6000);
    // Of the 70 rooms the first 64 are taken and the last 6 dropped without an error.
    EXPECT_EQ(p.byTerNum, 64);
    EXPECT_EQ(p.atList[0].dwIP, 1u);
    EXPECT_EQ(p.atList[63].dwIP, 64u);

    // Without the diagnostics controller: no call server, the settings' defaults.
    EXPECT_EQ(p.tCalledAddr.dwIP, 0u);
    EXPECT_EQ(p.tConfInfo.emWqVideoFormat, 4);
    EXPECT_EQ(p.tConfInfo.emWqAudioFormat, 12);
    EXPECT_EQ(p.tConfInfo.wCallRate, 0);
    EXPECT_EQ(p.tConfInfo.tConfAudMixInfo.m_atAuxMixList.m_bAudMixOn, 0);
    EXPECT_EQ(p.tConfInfo.tConfAudMixInfo.m_atAuxMixList.m_awList[0], 0xFFFF);

    // A 60-byte room name leaves room for two of the suffix's characters.
    TWQDialParam q;
    // The whole suffix has 10 bytes, and 60 + 10 would exceed the 64 the name may have. The 4
    // bytes left hold two GBK characters, and the cut falls between characters.
    CCommonInterface::BuildAdhocConf(std::string(60, 'r').c_str(), {}, q);
    EXPECT_EQ(std::string(q.tConfInfo.achConfName), std::string(60, 'r') + "\xB5\xC4\xC1\xD9");
    EXPECT_EQ(q.byTerNum, 0);
}

// The keyboard program: started without a shell in panel mode only.
class KeyboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (std::filesystem::temp_directory_path() / "zelkbdXXXXXX").string();
        // mkdtemp replaces the X's in the string itself, so the name may be copied to m_dir only
        // afterwards.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        m_dir = tmpl;
        m_marker = m_dir + "/started";
        m_script = m_dir + "/keyboard";
        // Appending keeps a line for every start. The exec puts sleep in the shell's place under
        // the same process id, so ending that id leaves no child running, and the 30 seconds keep
        // it alive while the test asks a second time.
        std::ofstream(m_script) << "#!/bin/sh\necho started >> " << m_marker << "\nexec sleep 30\n";
        // The file has to be executable, since it is started directly and not handed to a shell.
        chmod(m_script.c_str(), 0755);
    }
    void TearDown() override {
        // The mode lives in a singleton shared with the other tests of the program, so it is put
        // back to desktop.
        CUIDataMgr::GetInstance()->m_bPcVersion = 1;
        unlink(m_marker.c_str());
        unlink(m_script.c_str());
        // rmdir takes only an empty directory, so both files are removed first. A marker that was
        // never written makes its unlink fail harmlessly.
        rmdir(m_dir.c_str());
    }
    // A marker that does not exist yet cannot be opened, which reads as no lines and so as 0
    // starts.
    int StartedCount() {
        std::ifstream in(m_marker);
        int n = 0;
        for (std::string line; std::getline(in, line);) ++n;
        return n;
    }
    std::string m_dir, m_marker, m_script;
};

TEST_F(KeyboardTest, NeverInDesktopMode) {
    CUIDataMgr::GetInstance()->m_bPcVersion = 1;
    CCommonInterface facade;
    // The path is widened character by character, which is right only for ASCII paths.
    facade.SetKeyboardProgram(std::wstring(m_script.begin(), m_script.end()));
    EXPECT_EQ(facade.ShowTouchKeyboard(), CUIDataMgr::GetInstance());
    // A process id of 0 means that no keyboard was started. The return value cannot show it, being
    // the same data manager in both modes.
    EXPECT_EQ(facade.GetKeyboardPid(), 0);
}

TEST_F(KeyboardTest, PanelModeStartsTheConfiguredProgramOnce) {
    CUIDataMgr::GetInstance()->m_bPcVersion = 0;
    CCommonInterface facade;
    facade.SetKeyboardProgram(std::wstring(m_script.begin(), m_script.end()));
    EXPECT_EQ(facade.ShowTouchKeyboard(), CUIDataMgr::GetInstance());
    const int pid = facade.GetKeyboardPid();
    ASSERT_GT(pid, 0);
    facade.ShowTouchKeyboard();  // still running: not started again
    EXPECT_EQ(facade.GetKeyboardPid(), pid);
    // The script runs on its own time, so its line is waited for. The count of 1 confirms that the
    // second call started nothing.
    ASSERT_TRUE(PumpUntil([&] { return StartedCount() == 1; }));

    win32::TerminateProcess(pid, true);
    win32::DWORD code = 0;
    // The first process must have ended before the next call, otherwise the facade would find it
    // running and start nothing.
    ASSERT_EQ(win32::WaitForProcess(pid, 5000, &code), win32::WAIT_OBJECT_0);
    // Once it has ended, the next edit focus starts it again.
    facade.SetKeyboardProgram(L"/bin/true");
    facade.ShowTouchKeyboard();
    const int second = facade.GetKeyboardPid();
    ASSERT_GT(second, 0);
    EXPECT_NE(second, pid);
    EXPECT_EQ(win32::WaitForProcess(second, 5000, &code), win32::WAIT_OBJECT_0);
    // /bin/true ends at once with code 0, which shows that the newly configured program was run
    // and not the script.
    EXPECT_EQ(code, 0u);
}

TEST_F(KeyboardTest, AnUnstartableProgramIsNoError) {
    // An unstartable program is no error for the page.
    CUIDataMgr::GetInstance()->m_bPcVersion = 0;
    CCommonInterface facade;
    // The path does not exist, so the start fails; the id stays 0 and the page gets the same
    // return value as after a successful start.
    facade.SetKeyboardProgram(L"/nonexistent/keyboard");
    EXPECT_EQ(facade.ShowTouchKeyboard(), CUIDataMgr::GetInstance());
    EXPECT_EQ(facade.GetKeyboardPid(), 0);
}

}  // namespace
