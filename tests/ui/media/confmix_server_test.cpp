// The audio-mix tab end to end: the logic on the panel's shipped skin with its real services,
// over the real terminal session (the simulated terminal in its own process on 127.0.51.x, one
// address a test) and the real server client logged in to the fake conference server. The
// terminal's knob puts the room into the fake's conference "0512051" as chair; that conference
// has online and offline endpoints and a speaker. The UI ids of both reach the tab through the
// real UI event bus. Only the message log and the boxes are recorded.
#include <gmock/gmock.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/CurlInterface.h"
#include "duilib/ButtonUI.h"
#include "duilib/ListUI.h"
#include "duilib/OptionUI.h"
#include "duilib/TouchListUI.h"
#include "protocol/qvxrecordutil.h"
#include "protocol/uimsgid.h"
#include "tests/app/panel_terminal_fixture.h"
#include "tests/common/notify.h"
#include "ui/media/ConfMixLogic.h"
#include "ui/media/ConfMixServices.h"
#include "uiframe/AppFrame.h"
#include "uiframe/ControlFunctions.h"

namespace {

using namespace drvtest;
using ::testing::ElementsAre;

constexpr char kMixConf[] = "0512051";

class ConfMixServerTest : public apptest::PanelTabTerminalTest<CConfMixLogic, CConfMixServices> {
protected:
    // The conference on the fake: Alpha and Bravo online, Charlie offline, Delta speaking.
    std::string ServerConfs() const override {
        return R"({"confs": [{"conf_id": "0512051", "speaker": "mt-d", "mts": [
            {"mt_id": "mt-a", "alias": "Alpha", "ip": "10.51.0.1", "e164": "05120511",
             "online": 1, "cur_video_idx": 1, "videos": []},
            {"mt_id": "mt-b", "alias": "Bravo", "ip": "10.51.0.2", "e164": "05120512",
             "online": 1, "cur_video_idx": 1, "videos": []},
            {"mt_id": "mt-c", "alias": "Charlie", "ip": "10.51.0.3", "e164": "05120513",
             "online": 0, "cur_video_idx": 1, "videos": []},
            {"mt_id": "mt-d", "alias": "Delta", "ip": "10.51.0.4", "e164": "05120514",
             "online": 1, "cur_video_idx": 1, "videos": []}]}]})";
    }

    // The terminal on ip, logged in, the room the conference's chair.
    void Login(const std::string& ip) {
        ASSERT_NO_FATAL_FAILURE(PanelTerminalTest::Login(
            ip, {std::string("conference chair ") + kMixConf + " Mix review"},
            {"--cloud-server", m_fake->Addr()}));
        ASSERT_TRUE(PumpUntil(
            [&] {
                TWQDovConfStatus s{};
                m_facade->GetConfStatus(s);
                return s.emState == em_CALL_CONNECTED;
            },
            zel_test::kDeadlineMs));
        // The panel's reads: the endpoints (then UI_REFRESH_DOV_LIST), the speaker, the mix.
        TUrlConfMtId id{};
        QvxSetText(id.achConfId, kMixConf);
        TUrlConfIdText text{};
        QvxSetText(text.achConfId, kMixConf);
        CUrlConfCtrlIF* server = CCurlInterface::GetInstance()->GetConfCtrlIF();
        ASSERT_EQ(server->GetConfMts(id), 0);
        ASSERT_TRUE(
            PumpUntil([&] { return m_logic->GetConfMts().size() >= 4; }, zel_test::kDeadlineMs));
        ASSERT_EQ(server->GetConfSpeaker(text), 0);
        ASSERT_TRUE(PumpUntil(
            [&] {
                TUrlMtInfo mt{};
                server->GetSpeakerMt(&mt);
                return QvxFieldText(mt.achMtId) == "mt-d";
            },
            zel_test::kDeadlineMs));
    }
    // The fake's mix of the conference: "mode: id id ..." ("none" when none runs).
    std::string FakeMix() { return m_fake->ConfMix(kMixConf); }
    bool AwaitFakeMix(const std::string& want) {
        return PumpUntil([&] { return FakeMix() == want; }, zel_test::kDeadlineMs);
    }
    std::wstring StartImage() {
        return static_cast<DuiLib::CButtonUI*>(
                   AppFrame::FindControl(m_pm.get(), L"BtnConfMixStart")->GetInterface(L"Button"))
            ->GetNormalImage();
    }
    DuiLib::CListUI* MixList() {
        return static_cast<DuiLib::CListUI*>(
            AppFrame::FindControl(m_pm.get(), L"MixList")->GetInterface(L"List"));
    }
    std::vector<std::wstring> Rows() {
        std::vector<std::wstring> out;
        for (int i = 0; i < MixList()->GetCount(); ++i) {
            DuiLib::CControlUI* row = MixList()->GetItemAt(i);
            out.push_back(AppFrame::GetControlText(m_pm.get(), L"lbMixNum", row) + L" " +
                          AppFrame::GetControlText(m_pm.get(), L"lbMixName", row));
        }
        return out;
    }
    // Checks the endpoint rows of these names on the selection page, then confirms.
    void Add(const std::vector<std::wstring>& names) {
        Click(L"BtnAddMix");
        EXPECT_TRUE(CheckRows(L"MixDovConfList", names)) << "no row of a name";
        Click(L"BtnMixSelOK");
    }
    // A tap on a row of the mix list: its "itemselect" with the row's index.
    void PickRow(int row) {
        zel_test::Notify(*m_pm, MixList(), L"itemselect", static_cast<win32::WPARAM>(row));
    }
};

TEST_F(ConfMixServerTest, SmartMixStartedAndItsStateBackOnTheTab) {
    ASSERT_NO_FATAL_FAILURE(Login("127.0.51.2"));
    ASSERT_TRUE(Option(L"OpAutoMix")->IsSelected());
    Click(L"BtnConfMixStart");
    ASSERT_TRUE(AwaitFakeMix("1:"));
    ASSERT_TRUE(
        PumpUntil([&] { return StartImage() == kMixStopSelectImage; }, zel_test::kDeadlineMs));
    EXPECT_FALSE(Option(L"OpManMix")->IsEnabled());
    // A second click ends it, and the tab shows the start again.
    Click(L"BtnConfMixStart");
    ASSERT_TRUE(AwaitFakeMix("none"));
    ASSERT_TRUE(
        PumpUntil([&] { return StartImage() == kMixStartSelectImage; }, zel_test::kDeadlineMs));
    EXPECT_TRUE(Option(L"OpManMix")->IsEnabled());
    EXPECT_THAT(m_services.m_boxes, ::testing::IsEmpty());
}

TEST_F(ConfMixServerTest, CustomMixFromStartToEnd) {
    ASSERT_NO_FATAL_FAILURE(Login("127.0.51.3"));
    Option(L"OpManMix")->Selected(true);
    // The list prepared without the speaker; offline Charlie is not offered.
    Add({L"Alpha"});
    EXPECT_THAT(Rows(), ElementsAre(L"1 Alpha"));
    Click(L"BtnConfMixStart");
    ASSERT_TRUE(AwaitFakeMix("2: mt-d mt-a"));
    ASSERT_TRUE(
        PumpUntil([&] { return StartImage() == kMixStopSelectImage; }, zel_test::kDeadlineMs));
    EXPECT_THAT(Rows(), ElementsAre(L"1 Delta", L"2 Alpha"));

    // Two endpoints added while it runs, Delta a member already.
    Add({L"Bravo", L"Delta"});
    ASSERT_TRUE(AwaitFakeMix("2: mt-d mt-a mt-b"));
    ASSERT_TRUE(PumpUntil(
        [&] {
            return Rows() == std::vector<std::wstring>{L"1 Delta", L"2 Alpha", L"3 Bravo"};
        },
        zel_test::kDeadlineMs));

    // One removed.
    PickRow(1);
    Click(L"BtnDelMix");
    ASSERT_TRUE(AwaitFakeMix("2: mt-d mt-b"));
    ASSERT_TRUE(PumpUntil(
        [&] {
            return Rows() == std::vector<std::wstring>{L"1 Delta", L"2 Bravo"};
        },
        zel_test::kDeadlineMs));

    // Ended.
    Click(L"BtnConfMixStart");
    ASSERT_TRUE(AwaitFakeMix("none"));
    ASSERT_TRUE(
        PumpUntil([&] { return StartImage() == kMixStartSelectImage; }, zel_test::kDeadlineMs));
    EXPECT_THAT(m_services.m_boxes, ElementsAre(L"是否删除此会场"));
    EXPECT_THAT(m_msgs, ::testing::IsEmpty());
}

TEST_F(ConfMixServerTest, RefusalsOfServerAndTerminalAreLogged) {
    ASSERT_NO_FATAL_FAILURE(Login("127.0.51.4"));
    m_fake->Script(R"({"method": "POST", "path": "/api/v1/vc/confs/0512051/mixs",
                       "json": {"success": 0, "error_code": 20317}})");
    Click(L"BtnConfMixStart");
    ASSERT_TRUE(PumpUntil([&] { return !m_msgs.empty(); }, zel_test::kDeadlineMs));
    EXPECT_THAT(m_msgs, ElementsAre(L"开启会议混音失败:语音激励与定制混音不能同时进行"));
    EXPECT_EQ(FakeMix(), "none");

    ASSERT_TRUE(Knob("audmix list-result 0 101 999"));
    ASSERT_TRUE(PumpUntil([&] { return m_msgs.size() == 2; }, zel_test::kDeadlineMs));
    EXPECT_EQ(m_msgs[1], L"混音列表操作部分失败");
    ASSERT_TRUE(Knob("audmix mode-result 1 205"));
    ASSERT_TRUE(PumpUntil([&] { return m_msgs.size() == 3; }, zel_test::kDeadlineMs));
    EXPECT_EQ(m_msgs[2], L"讨论已开启，开启混音失败，请关闭讨论");
}

TEST_F(ConfMixServerTest, TheTerminalsModeNoticeIsDrawn) {
    ASSERT_NO_FATAL_FAILURE(Login("127.0.51.5"));
    Option(L"OpManMix")->Selected(true);
    ASSERT_TRUE(Knob("audmix mode 1 2 3"));
    ASSERT_TRUE(
        PumpUntil([&] { return StartImage() == kMixStopSelectImage; }, zel_test::kDeadlineMs));
    EXPECT_TRUE(Option(L"OpAutoMix")->IsSelected());
    EXPECT_FALSE(Option(L"OpAutoMix")->IsEnabled());
    EXPECT_EQ(static_cast<int>(m_logic->GetAudMixInfo().m_emMode), 1);
    EXPECT_EQ(m_logic->GetAudMixInfo().m_tMixList.m_wNum, 2);
    ASSERT_TRUE(Knob("audmix mode 0"));
    ASSERT_TRUE(
        PumpUntil([&] { return StartImage() == kMixStartSelectImage; }, zel_test::kDeadlineMs));
    EXPECT_TRUE(Option(L"OpManMix")->IsEnabled());
}

// A start the server closes without an answer is logged as a refusal without a code.
TEST_F(ConfMixServerTest, AStartLeftWithoutAnAnswerIsLogged) {
    ASSERT_NO_FATAL_FAILURE(Login("127.0.51.6"));
    m_fake->Script(R"({"method": "POST", "path": "/api/v1/vc/confs/0512051/mixs",
                       "mode": "close"})");
    Click(L"BtnConfMixStart");
    ASSERT_TRUE(PumpUntil([&] { return !m_msgs.empty(); }, zel_test::kDeadlineMs));
    EXPECT_THAT(m_msgs, ElementsAre(L"开启会议混音失败"));
    EXPECT_EQ(FakeMix(), "none");
}

}  // namespace
