// The session's event ids against the catalogue, and the platform left running when the
// session did not start it.
#include "session/zelevents.h"

#include <gtest/gtest.h>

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

}  // namespace
