// What a play, a stop and a mode change on the TV wall do to the wall's tiles, against the
// simulated room terminal (tests/peers/simterminal.py, its own process on 127.0.57.x, one
// address a test): the terminal keeps its wall and reports the whole plan again after each
// accepted request; the page, on the panel's shipped skin with its real services over the real
// session and facade, draws the new plan. The room chairs a conference with "Room A" (one
// screen), "Room B" (three screens) and "Room C"; the wall has 8 channels in 4 columns (5
// four-picture, 6 unregistered, 7 unusable). Only the message log and the boxes are recorded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "duilib/OptionUI.h"
#include "duilib/TabLayoutUI.h"
#include "duilib/TouchListUI.h"
#include "protocol/qvxeventids.h"
#include "protocol/qvxrecordutil.h"
#include "tests/ui/pagebench/RowOfEntry.h"
#include "tests/app/panel_terminal_fixture.h"
#include "tests/common/notify.h"
#include "ui/room/TvWallLogic.h"
#include "ui/room/TvWallServices.h"
#include "uiframe/ControlFunctions.h"

namespace {

using namespace drvtest;

// The wall's services with the message log recorded (the boxes are, by the fixture).
class CLoggedWallServices : public CTvWallServices {
public:
    void AddMsg(const std::wstring& text) override { m_msgs.push_back(text); }
    std::vector<std::wstring> m_msgs;
};

class TvWallPlayTerminalTest
    : public apptest::PanelTabTerminalTest<CTvWallLogic, CLoggedWallServices> {
protected:
    void MakePages() override {
        // The wall's page in front, as when its tab is chosen.
        static_cast<DuiLib::CTabLayoutUI*>(
            AppFrame::FindControl(m_pm.get(), L"ConfCtrlSlideTab")->GetInterface(L"TabLayout"))
            ->SelectItem(kTwPanelPage);
        PanelTabTerminalTest::MakePages();
    }

    // Logged in to the terminal on ip, in the conference, the wall's 8 tiles drawn.
    void Login(const std::string& ip) {
        ASSERT_NO_FATAL_FAILURE(PanelTabTerminalTest::Login(
            ip, {"room-screens 1 Room A", "room-screens 3 Room B", "media-pvk-plan 8 4 5 6 7",
                 "conference chair 0512001 Board"}));
        ASSERT_TRUE(PumpUntil([&] { return Tiles()->GetCount() == 8; }, zel_test::kDeadlineMs));
        // The conference's rooms, which the picker lists.
        ASSERT_TRUE(PumpUntil([&] { return ConfEndpoints() >= 4; }, zel_test::kDeadlineMs));
    }

    DuiLib::CTouchListUI* List(const wchar_t* name) {
        return static_cast<DuiLib::CTouchListUI*>(
            AppFrame::FindControl(m_pm.get(), name)->GetInterface(L"TouchList"));
    }
    DuiLib::CTouchListUI* Tiles() { return List(L"TvWallList"); }
    DuiLib::CControlUI* In(int tile, const wchar_t* name) {
        return m_pm->FindSubControlByName(Tiles()->GetItemAt(tile), name);
    }
    std::wstring Text(int tile, const wchar_t* name) { return In(tile, name)->GetText(); }
    void Send(DuiLib::CControlUI* c, const wchar_t* type) {
        zel_test::Notify(*m_pm, c, type);
        win32::PumpUntilIdle();
    }
    // Waits until the tile's control reads text (the terminal's next plan drawn).
    bool TileReads(int tile, const wchar_t* name, const std::wstring& text) {
        return PumpUntil([&] { return Text(tile, name) == text; }, zel_test::kDeadlineMs);
    }
    // The picker opened by the sender, the room of that name ticked and confirmed.
    void PlayRoom(DuiLib::CControlUI* sender, const wchar_t* type, const std::wstring& name) {
        Send(sender, type);
        DuiLib::CTouchListUI* list = List(L"ConfList");
        bool found = false;
        for (int i = 0; i < list->GetEntryCount(); ++i) {
            DuiLib::CControlUI* row = pagebench::RowOfEntry(list, i);
            if (AppFrame::GetControlText(m_pm.get(), L"AddrEntryName", row) != name) continue;
            static_cast<DuiLib::COptionUI*>(
                m_pm->FindSubControlByName(row, L"BtnRoomSel")->GetInterface(L"Option"))
                ->Selected(true);
            found = true;
        }
        ASSERT_TRUE(found) << "no source row";
        Send(AppFrame::FindControl(m_pm.get(), L"BtnConfirm"), L"click");
    }
    static std::string Cmd(uint16_t ev) { return "CMD " + std::to_string(ev) + " "; }
};

TEST_F(TvWallPlayTerminalTest, APlayedRoomShowsInItsTileAndAStopTakesItOff) {
    ASSERT_NO_FATAL_FAILURE(Login("127.0.57.11"));
    EXPECT_EQ(Text(0, L"TxtDescribe"), L"Decoder 0-0");

    ASSERT_NO_FATAL_FAILURE(PlayRoom(Tiles()->GetItemAt(0), L"itemclick", L"Room A"));
    EXPECT_FALSE(AwaitPeer(Cmd(qvxev::ev_WqDOV_QAL_PvkPlay_Req)).empty());
    ASSERT_TRUE(TileReads(0, L"TxtDescribe", L"Room A"));
    const TWqPvkUnitPlayInfo& play = m_logic->GetPlan()[0].m_atUnits[0].m_atPlayInfo[0];
    EXPECT_EQ(play.m_wDstID, 2);
    EXPECT_EQ(QvxFieldText(play.m_achAlias), "Room A");
    EXPECT_EQ(Text(1, L"TxtDescribe"), L"Decoder 1-1");  // the other tiles as they were
    EXPECT_TRUE(m_services.m_msgs.empty());

    // Stopped: the tile shows its decoder again.
    Send(In(0, L"BtnDelete"), L"click");
    EXPECT_FALSE(AwaitPeer(Cmd(qvxev::ev_WqDOV_QAL_PvkStopPlay_Req)).empty());
    EXPECT_TRUE(TileReads(0, L"TxtDescribe", L"Decoder 0-0"));
    EXPECT_EQ(m_logic->GetPlan()[0].m_atUnits[0].m_atPlayInfo[0].m_wDstID, kTwNoSource);
}

TEST_F(TvWallPlayTerminalTest, AThreeScreenRoomFillsThreeTilesWithTheirScreenLabels) {
    ASSERT_NO_FATAL_FAILURE(Login("127.0.57.12"));
    ASSERT_NO_FATAL_FAILURE(PlayRoom(Tiles()->GetItemAt(0), L"itemclick", L"Room B"));
    for (int tile = 0; tile < 3; ++tile) {
        ASSERT_TRUE(TileReads(tile, L"TxtDescribe", L"Room B")) << tile;
        EXPECT_EQ(Text(tile, L"LebDescribe"), kTwScreenLabels[tile]) << tile;
        EXPECT_TRUE(In(tile, L"LebDescribe")->IsVisible()) << tile;
    }
    EXPECT_EQ(Text(3, L"TxtDescribe"), L"Decoder 3-3");
}

TEST_F(TvWallPlayTerminalTest, APictureOfAFourPictureChannelAndBackToOnePicture) {
    ASSERT_NO_FATAL_FAILURE(Login("127.0.57.13"));
    // Channel 5 in four-picture mode: Room A on its second picture.
    ASSERT_NO_FATAL_FAILURE(PlayRoom(In(5, L"BtnAdd2"), L"click", L"Room A"));
    ASSERT_TRUE(TileReads(5, L"BtnAdd2", L"Room A"));
    EXPECT_EQ(Text(5, L"BtnAdd1"), L"");
    // Back to one picture: the terminal's next plan shows the channel single, its first
    // picture empty.
    Send(In(5, L"BtnCancelMuteView"), L"click");
    EXPECT_FALSE(AwaitPeer(Cmd(qvxev::ev_WqPvkChangeChanMode_Req)).empty());
    ASSERT_TRUE(TileReads(5, L"TxtDescribe", L"Decoder 5-5"));
    EXPECT_EQ(m_logic->GetPlan()[1].m_atUnits[1].m_byMxr, 0);
}

TEST_F(TvWallPlayTerminalTest, ARefusedPlayLeavesTheTileAndIsLogged) {
    ASSERT_NO_FATAL_FAILURE(Login("127.0.57.14"));
    ASSERT_TRUE(Knob("media-pvk-play-reason 6"));
    ASSERT_NO_FATAL_FAILURE(PlayRoom(Tiles()->GetItemAt(1), L"itemclick", L"Room A"));
    ASSERT_TRUE(PumpUntil([&] { return !m_services.m_msgs.empty(); }, zel_test::kDeadlineMs));
    EXPECT_EQ(m_services.m_msgs.back(), L"请求电视墙播放失败：上墙失败");
    PumpUntil([] { return false; }, 100);
    EXPECT_EQ(Text(1, L"TxtDescribe"), L"Decoder 1-1");
}

}  // namespace
