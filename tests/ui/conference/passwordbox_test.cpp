// The conference password prompt on the page test bench: its labels by the request count, the
// refresh in place, OK doing nothing, and each closing path (Cancel with the hang-up, a lost
// link, a takeover in desktop mode only, this room online in the server's endpoint list).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/UIDataMgr.h"
#include "app/UIMsgDef.h"
#include "duilib/ControlUI.h"
#include "protocol/qvxrecordutil.h"
#include "protocol/uimsgid.h"
#include "tests/ui/pagebench/PageBench.h"
#include "ui/conference/AttendMeetLogic.h"
#include "ui/conference/PasswordBoxLogic.h"

namespace {

using ::testing::IsEmpty;

constexpr wchar_t kBox[] = L"PasswordBoxDlg";

class PasswordBoxTest : public ::testing::Test {
protected:
    void SetUp() override { m_savedPc = CUIDataMgr::GetInstance()->m_bPcVersion; }
    void TearDown() override {
        CUIDataMgr::GetInstance()->m_bPcVersion = m_savedPc;
        g_nPasswordReqCount = 0;
        g_strPasswordConfName.clear();
    }
    void Attach(const std::set<std::string>& absent = {}) {
        m_bench.AttachFakes(absent);
        m_bench.Fakes().session.Set("GetLoginIP", uint32_t{0x7F000105});  // 127.0.1.5
    }
    // A password request as the join page makes it, then the prompt opened.
    void Request(const wchar_t* name) {
        ++g_nPasswordReqCount;
        g_strPasswordConfName = name;
        m_bench.Open(kBox);
    }
    bool Open() { return m_bench.Window(kBox) != nullptr && m_bench.IsVisible(kBox); }
    bool ErrorShown() {
        DuiLib::CControlUI* c = m_bench.Find(kBox, L"LebPassWordError");
        return c != nullptr && c->IsVisible();
    }
    void Endpoints(const char* ip, uint16_t online) {
        TUrlMtInfo mt{};
        QvxSetText(mt.achIp, ip);
        mt.wOnline = online;
        TUrlMtInfo other{};
        QvxSetText(other.achIp, "127.0.1.50");
        other.wOnline = 1;
        m_bench.Fakes().serverConf.Set("GetConfMtList", std::vector<TUrlMtInfo>{other, mt});
    }

    pagebench::CPageBench m_bench;
    int32_t m_savedPc = 1;
};

TEST_F(PasswordBoxTest, NamesHoldOnTheSkin) {
    EXPECT_THAT(m_bench.CheckPageNames(kPasswordBoxNames), IsEmpty());
}

TEST_F(PasswordBoxTest, FirstRequestWithoutTheErrorLineLaterOnesWithIt) {
    Attach();
    Request(L"Board");
    EXPECT_EQ(m_bench.Text(kBox, L"LebConfName"), L"Board");
    EXPECT_FALSE(ErrorShown());
    // A second request while it is open refreshes it in place.
    AppFrame::CAppWindow* window = m_bench.Window(kBox);
    ++g_nPasswordReqCount;
    g_strPasswordConfName = L"Weekly";
    m_bench.Post(UI_WINDOW_UPDATE_NTY);
    EXPECT_EQ(m_bench.Window(kBox), window);
    EXPECT_EQ(m_bench.Text(kBox, L"LebConfName"), L"Weekly");
    EXPECT_TRUE(ErrorShown());
    // OK does nothing.
    m_bench.Click(kBox, L"BtnOk");
    EXPECT_TRUE(Open());
    EXPECT_EQ(m_bench.Fakes().qem.Count("HangupDov"), 0u);
}

TEST_F(PasswordBoxTest, CancelHangsUpAndCloses) {
    Attach();
    Request(L"Board");
    m_bench.Click(kBox, L"BtnCancel");
    ASSERT_EQ(m_bench.Fakes().qem.Count("HangupDov"), 1u);
    const TConfEpID ep = m_bench.Fakes().qem.Last("HangupDov").Arg<TConfEpID>(0);
    EXPECT_EQ(ep.m_wConfID, 0xFFFF);
    EXPECT_EQ(ep.m_wEpID, 0xFFFF);
    EXPECT_FALSE(Open());
}

TEST_F(PasswordBoxTest, CancelClosesWithoutTheConferenceController) {
    Attach({"GetQemConfCtrlIF"});
    Request(L"Board");
    m_bench.Click(kBox, L"BtnCancel");
    EXPECT_FALSE(Open());
}

TEST_F(PasswordBoxTest, DisconnectCloses) {
    Attach();
    Request(L"Board");
    m_bench.Post(UI_DISCONNECT);
    EXPECT_FALSE(Open());
}

TEST_F(PasswordBoxTest, TakeoverClosesInDesktopModeOnly) {
    Attach();
    CUIDataMgr::GetInstance()->m_bPcVersion = 0;
    Request(L"Board");
    m_bench.Post(UI_QAL_GRAB_LOGIN);
    EXPECT_TRUE(Open());
    CUIDataMgr::GetInstance()->m_bPcVersion = 1;
    m_bench.Post(UI_QAL_GRAB_LOGIN);
    EXPECT_FALSE(Open());
}

TEST_F(PasswordBoxTest, ClosesOnceThisRoomIsOnlineInTheConference) {
    Attach();
    Request(L"Board");
    Endpoints("127.0.1.5", 0);
    m_bench.Post(UI_REFRESH_DOV_LIST);
    EXPECT_TRUE(Open());
    Endpoints("127.0.1.55", 1);  // another address that begins with this room's
    m_bench.Post(UI_REFRESH_DOV_LIST);
    EXPECT_TRUE(Open());
    Endpoints("127.0.1.5", 1);
    m_bench.Post(UI_REFRESH_DOV_LIST);
    EXPECT_FALSE(Open());
}

}  // namespace
