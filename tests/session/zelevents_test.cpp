// The session's event ids against the catalogue, and the platform left running when the
// session did not start it.
#include "session/zelevents.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/bex.h"
#include "protocol/msgprint.h"
#include "protocol/qvxmsgcatalogue.h"
#include "session/dovsession.h"

namespace {

TEST(ZelEvents, IdsAreTheCatalogues) {
    ASSERT_GE(QvxMsgInit(), 0);
    const struct {
        const char* name;
        uint16_t id;
    } events[] = {
        {"ev_wqRoomOnline_Nty", zelev::ev_wqRoomOnline_Nty},
        {"ev_wqRoomOffline_Nty", zelev::ev_wqRoomOffline_Nty},
        {"ev_ZvList_Nty", zelev::ev_ZvList_Nty},
        {"ev_ZvLoginIns_Req", zelev::ev_ZvLoginIns_Req},
        {"ev_ZvLoginIns_Rsp", zelev::ev_ZvLoginIns_Rsp},
        {"ev_ZvLogin_Req", zelev::ev_ZvLogin_Req},
        {"ev_ZvLogin_Rsp", zelev::ev_ZvLogin_Rsp},
        {"ev_ZvOnline_Nty", zelev::ev_ZvOnline_Nty},
        {"ev_DOVAddUserReq", zelev::ev_DOVAddUserReq},
        {"ev_DOVAddUserRet", zelev::ev_DOVAddUserRet},
        {"ev_DOVDelUserReq", zelev::ev_DOVDelUserReq},
        {"ev_DOVDelUserRet", zelev::ev_DOVDelUserRet},
        {"ev_DOVChangePWDReq", zelev::ev_DOVChangePWDReq},
        {"ev_DOVChangePWDRet", zelev::ev_DOVChangePWDRet},
        {"ev_DOVAddUser_Notify", zelev::ev_DOVAddUser_Notify},
        {"ev_DOVDelUser_Notify", zelev::ev_DOVDelUser_Notify},
        {"ev_DOVUpdateUser_Notify", zelev::ev_DOVUpdateUser_Notify},
        {"ev_DOVLoginByOther_Notify", zelev::ev_DOVLoginByOther_Notify},
        {"ev_wqp_NewConfCall_Req", zelev::ev_wqp_NewConfCall_Req},
        {"ev_Zv_CentreSleepNty", zelev::ev_Zv_CentreSleepNty},
        {"ev_DOVLastUser_Notify", zelev::ev_DOVLastUser_Notify},
    };
    for (const auto& e : events) EXPECT_EQ(QvxMsgGetEventIdByName(e.name), e.id) << e.name;
}

TEST(ZelEvents, TabletNoticesHaveTraceNames) {
    CZelMsgDriver::RegEventNames();
    EXPECT_STREQ(CMsgPrint::GetInstance()->GetEventName(zelev::ev_NuboLoginInfo_Nty),
                 "ev_NuboLoginInfo_Nty");
    EXPECT_STREQ(CMsgPrint::GetInstance()->GetEventName(zelev::ev_ZelWantDisconnect_Nty),
                 "ev_ZelWantDisconnect_Nty");
}

TEST(DovSessionPlatform, ASessionLeavesARunningPlatformRunning) {
    BexSetTaskPinning(0);
    ASSERT_EQ(BexInit(0, 0, nullptr, 512, 1024), 1);
    CDovSessionCtrlIF* session = nullptr;
    ASSERT_EQ(CreateDovSession(session), 0);
    EXPECT_EQ(session->InitSession(540, 0x022A0001), 0);
    EXPECT_EQ(DestroyDovSession(session), 0);
    EXPECT_EQ(session, nullptr);
    EXPECT_EQ(IsBexInitd(), 1);
    BexQuit();

    // Started by the session, the platform stops with it.
    ASSERT_EQ(CreateDovSession(session), 0);
    EXPECT_EQ(session->InitSession(540, 0x022A0001), 0);
    EXPECT_EQ(IsBexInitd(), 1);
    EXPECT_EQ(DestroyDovSession(session), 0);
    EXPECT_EQ(IsBexInitd(), 0);
}

// A platform that cannot start (here: no file descriptor left for its wake-up pair) leaves
// the session without a link: Connect fails and the session never says it is connected,
// even with a terminal listening.
TEST(DovSessionPlatform, AFailedPlatformStartLeavesNoLink) {
    BexSetTaskPinning(0);
    int listener = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = BEX_LOOPBACK_IP;
    socklen_t len = sizeof a;
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(listen(listener, 4), 0);
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len), 0);

    CDovSessionCtrlIF* session = nullptr;
    ASSERT_EQ(CreateDovSession(session), 0);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    const int lowestFree = open("/dev/null", O_RDONLY);
    ASSERT_GE(lowestFree, 0);
    close(lowestFree);
    rlimit none = saved;
    none.rlim_cur = static_cast<rlim_t>(lowestFree);  // no new descriptor can be made
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &none), 0);
    const uint16_t init = session->InitSession(540, 0x022A0001);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
    EXPECT_EQ(init, ZEL_ERR_INIT_PLATFORM);
    EXPECT_EQ(IsBexInitd(), 0);

    EXPECT_EQ(session->Connect(0x7F000001, BexNtohs(a.sin_port), "admin", "admin123", 1),
              ZEL_ERR_CONNECT);
    EXPECT_FALSE(session->IsConnected());
    EXPECT_EQ(DestroyDovSession(session), 0);
    close(listener);
}

}  // namespace
