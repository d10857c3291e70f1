// The far-end camera of a server conference's endpoint against the fake conference server
// through the real server client: the panel reads a conference of three endpoints with two
// video sources each; the camera page shows the chosen endpoint's sources, a source change
// reaches the fake, and a camera press reaches it while the UI thread goes on (the fake answers
// the camera requests late); the page closed takes back the source read it left waiting.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/CurlInterface.h"
#include "app/PageLinks.h"
#include "app/PageServices.h"
#include "app/WindowNames.h"
#include "duilib/ComboUI.h"
#include "duilib/PaintManagerUI.h"
#include "platform/bexinit.h"
#include "protocol/qvxrecordutil.h"
#include "protocol/uimsgid.h"
#include "serverclient/curlsession.h"
#include "serverclient/urlconfctrl.h"
#include "serverclient/urlevents.h"
#include "tests/app/facade_ui_stub.h"
#include "tests/serverclient/serverclient_test_util.h"
#include "tests/ui/pagebench/ServerBenchTest.h"
#include "tests/common/sched_clock.h"
#include "ui/conference/ConfCtrlLogic.h"
#include "ui/room/CameraControlLogic.h"
#include "win32/window.h"

namespace {

constexpr char kFeccConfId[] = "0512777";
constexpr char kMt[] = "0512777-mt1";

class FeccServerTest : public pagebench::ServerBenchTest {
protected:
    void SetUp() override {
        m_server.Confs(std::string(R"({"confs":[{"conf_id":")") + kFeccConfId +
                       R"(","name":"Cams","mt_count":3}]})");
        InConference(kFeccConfId);
        m_bench.Fakes().qem.Set("GetFeccVidSrc", TConfEpID{0xFFFF, 0xFFFF});
        ASSERT_NO_FATAL_FAILURE(LogInToServer(&ToAllWindows));
        m_bench.Open(kWndConfCtrlDlg);
        m_bench.Post(UI_CONF_STATE_NTY, 0, 0);
        // The endpoints with their sources in the client's list.
        ASSERT_TRUE(PumpUntil([] {
            std::vector<TUrlMtInfo> mts;
            CCurlInterface::GetInstance()->GetConfCtrlIF()->GetConfMtList(&mts);
            return mts.size() == 3 && mts[1].wVideoNum == 2;
        }));
        m_bench.Find(kWndConfCtrlDlg, L"ConfroomCramerLayout")->SetVisible(true);
    }
    void EndPages() override {
        if (CCameraControlLogic* page = CCameraControlLogic::GetInstance()) page->WaitFeccIdle();
    }

    static int CacheCur() {
        std::vector<TUrlMtInfo> mts;
        CCurlInterface::GetInstance()->GetConfCtrlIF()->GetConfMtList(&mts);
        return mts.size() > 1 ? mts[1].wCurVideoIdx : -1;
    }
    DuiLib::CComboUI* Combo() {
        return static_cast<DuiLib::CComboUI*>(
            m_bench.Find(kWndConfCtrlDlg, L"ComboCamSel")->GetInterface(L"Combo"));
    }
};

TEST_F(FeccServerTest, SourcesAChangeAndAPressThatDoesNotHoldTheUiThread) {
    TUrlConfMtId target{};
    QvxSetText(target.achConfId, kFeccConfId);
    QvxSetText(target.achMtId, kMt);
    CallPageLink(PageLinks().SetFeccTarget, target);
    ASSERT_EQ(Combo()->GetCount(), 2);
    EXPECT_EQ(Combo()->GetItemAt(0)->GetText(), L"Camera 1");
    EXPECT_EQ(Combo()->GetItemAt(1)->GetText(), L"PC 1");
    EXPECT_EQ(Combo()->GetCurSel(), 0);

    // The second source chosen: the fake's endpoint takes it, as the page's next refresh
    // reads back into the client's list.
    ASSERT_TRUE(m_bench.SelectItem(kWndConfCtrlDlg, L"ComboCamSel", 1));
    ASSERT_TRUE(PumpUntil([&] {
        m_bench.Advance(kCamRefreshMs);
        return CacheCur() == 2;
    })) << m_server.Lines();

    // The fake answers camera requests after 300 ms; the press returns at once (in the time of
    // the UI thread that a loaded machine does not stretch).
    m_server.Script(std::string(R"({"method":"POST","path":"/api/v1/vc/confs/)") + kFeccConfId +
                    "/mts/" + kMt + R"(/camera","delay":0.3,"times":-1})");
    const zel_test::UnqueuedClock t0;
    m_bench.Notify(kWndConfCtrlDlg, L"btnCamLeft", L"buttondown");
    EXPECT_LT(t0.Elapsed(), std::chrono::milliseconds(200));
    m_bench.Notify(kWndConfCtrlDlg, L"btnCamLeft", L"click");
    // The scripted late answer stands in for the fake's own: the request is read from its log.
    const std::string path =
        std::string("/api/v1/vc/confs/") + kFeccConfId + "/mts/" + kMt + "/camera";
    ASSERT_TRUE(PumpUntil([&] { return !m_server.Requests(path).empty(); })) << m_server.Lines();
    const std::string params = m_server.Requests(path)[0]["params"]["params"].asString();
    EXPECT_NE(params.find("\"type\":3"), std::string::npos) << params;
    EXPECT_NE(params.find("\"state\":0"), std::string::npos) << params;
}

// The page's last refresh read still waits behind the operator's press when the page closes:
// it goes with the page, and nothing of it reaches the server.
TEST_F(FeccServerTest, ClosingThePageTakesBackTheSourceReadItLeftWaiting) {
    TUrlConfMtId target{};
    QvxSetText(target.achConfId, kFeccConfId);
    QvxSetText(target.achMtId, kMt);
    CallPageLink(PageLinks().SetFeccTarget, target);
    auto* conf = dynamic_cast<CUrlConfCtrl*>(CCurlInterface::GetInstance()->GetConfCtrlIF());
    ASSERT_NE(conf, nullptr);
    // A press of another room under way on a slow server: the client runs nothing else.
    const std::string mute =
        std::string("/api/v1/vc/confs/") + kFeccConfId + "/mts/" + kFeccConfId + "-mt0/mute";
    m_server.HoldPath(mute, true, {}, 1);
    TUrlConfMtId other{};
    QvxSetText(other.achConfId, kFeccConfId);
    QvxSetText(other.achMtId, std::string(kFeccConfId) + "-mt0");
    ASSERT_EQ(conf->MtsMute(other, 1), 0);
    ASSERT_TRUE(PumpUntil([&] { return !m_server.Requests(mute).empty(); })) << m_server.Lines();
    m_bench.Advance(kCamRefreshMs);
    ASSERT_TRUE(conf->IsReadWaiting(ev_Url_GetConfMtsVideos, kFeccConfId, kMt));
    m_server.Clear();

    m_bench.Notify(kWndConfCtrlDlg, L"BtnCramerBack", L"click");
    EXPECT_FALSE(conf->IsReadWaiting(ev_Url_GetConfMtsVideos, kFeccConfId, kMt));
    m_server.HoldPath(mute, false);
    Drain();
    const std::string videos =
        std::string("/api/v1/vc/confs/") + kFeccConfId + "/mts/" + kMt + "/videos";
    EXPECT_TRUE(m_server.Requests(videos).empty()) << m_server.Lines();
}

}  // namespace
