// The far-end camera and the TV wall against the simulated room terminal
// (tests/peers/simterminal.py, its own process on 127.0.57.x, one address a test): each page's
// logic on the panel's shipped skin with its real services over the real session and facade;
// the UI ids reach it through the real UI event bus, timers run on the virtual clock. The room
// chairs a multipoint conference with "Room A" (one screen), "Room B" (three screens) and
// "Room C"; the terminal's wall has 8 channels in 4 columns (5 four-picture, 6 unregistered,
// 7 unusable). Only the message log and the boxes are recorded.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/MessageBox.h"
#include "duilib/OptionUI.h"
#include "duilib/TouchListUI.h"
#include "protocol/qvxeventids.h"
#include "protocol/uimsgid.h"
#include "session/qemconfctrlif.h"
#include "tests/ui/pagebench/RowOfEntry.h"
#include "tests/app/panel_terminal_fixture.h"
#include "tests/common/notify.h"
#include "ui/room/CameraControlLogic.h"
#include "ui/room/CameraControlServices.h"
#include "ui/room/TvWallLogic.h"
#include "ui/room/TvWallServices.h"
#include "uiframe/ControlFunctions.h"

namespace {

using namespace drvtest;

// The console's services, with the message boxes and the log recorded.
class CRecordingWallServices : public apptest::RecordingServices<CTvWallServices> {
public:
    void AddMsg(const std::wstring& text) override { m_msgs.push_back(text); }
    std::vector<std::wstring> m_msgs;
};

class TvWallTerminalTest : public apptest::PanelTerminalTest {
protected:
    void MakePages() override {
        m_wall = AddPage(std::make_unique<CTvWallLogic>(m_wallServices));
        m_camera = AddPage(std::make_unique<CCameraControlLogic>(m_cameraServices));
    }

    void Login(const std::string& ip) {
        ASSERT_NO_FATAL_FAILURE(PanelTerminalTest::Login(
            ip, {"room-screens 1 Room A", "room-screens 3 Room B", "media-pvk-plan 8 4 5 6 7",
                 "conference chair 0512001 Board"}));
    }
    DuiLib::CTouchListUI* List(const wchar_t* name) {
        return static_cast<DuiLib::CTouchListUI*>(
            AppFrame::FindControl(m_pm.get(), name)->GetInterface(L"TouchList"));
    }
    void Send(DuiLib::CControlUI* c, const wchar_t* type) {
        zel_test::Notify(*m_pm, c, type);
        win32::PumpUntilIdle();
    }
    // Opens the picker on channel 0, selects the room of that name and confirms.
    void PlayRoom(const std::wstring& name) {
        Send(List(L"TvWallList")->GetItemAt(0), L"itemclick");
        DuiLib::CTouchListUI* sources = List(L"ConfList");
        DuiLib::CControlUI* row = nullptr;
        for (int i = 0; i < sources->GetEntryCount() && row == nullptr; ++i) {
            row = pagebench::RowOfEntry(sources, i);
            if (AppFrame::GetControlText(m_pm.get(), L"AddrEntryName", row) != name) row = nullptr;
        }
        ASSERT_NE(row, nullptr) << "no source row";
        static_cast<DuiLib::COptionUI*>(
            m_pm->FindSubControlByName(row, L"BtnRoomSel")->GetInterface(L"Option"))
            ->Selected(true);
        Send(AppFrame::FindControl(m_pm.get(), L"BtnConfirm"), L"click");
    }

    CRecordingWallServices m_wallServices;
    CCameraControlServices m_cameraServices;
    CTvWallLogic* m_wall = nullptr;
    CCameraControlLogic* m_camera = nullptr;
};

TEST_F(TvWallTerminalTest, APlanDrawnAThreeScreenRoomSpreadAndARefusalLogged) {
    ASSERT_NO_FATAL_FAILURE(Login("127.0.57.2"));
    ASSERT_TRUE(
        PumpUntil([&] { return List(L"TvWallList")->GetCount() == 8; }, zel_test::kDeadlineMs));
    EXPECT_EQ(List(L"TvWallList")->GetColumns(), 4);
    EXPECT_EQ(
        AppFrame::GetControlText(m_pm.get(), L"TxtDescribe", List(L"TvWallList")->GetItemAt(7)),
        L"不可用");
    ASSERT_TRUE(PumpUntil([&] { return m_wall->GetPlan()[0].m_wNum == 8; }, zel_test::kDeadlineMs));

    // Room B's three screens to channels 0, 1 and 2: three play requests reach the terminal.
    ASSERT_NO_FATAL_FAILURE(PlayRoom(L"Room B"));
    const std::string play = "CMD " + std::to_string(qvxev::ev_WqDOV_QAL_PvkPlay_Req) + " ";
    for (int k = 0; k < 3; ++k) EXPECT_FALSE(AwaitPeer(play).empty()) << k;
    EXPECT_TRUE(m_wallServices.m_boxes.empty());

    // The terminal refuses the next play: the reason is logged.
    ASSERT_TRUE(Knob("media-pvk-play-reason 3"));
    ASSERT_NO_FATAL_FAILURE(PlayRoom(L"Room A"));
    EXPECT_FALSE(AwaitPeer(play).empty());
    ASSERT_TRUE(PumpUntil([&] { return !m_wallServices.m_msgs.empty(); }, zel_test::kDeadlineMs));
    EXPECT_EQ(m_wallServices.m_msgs.back(), L"请求电视墙播放失败：电视墙未注册");
}

TEST_F(TvWallTerminalTest, AHeldCameraButtonIsDecodedAtTheTerminal) {
    ASSERT_NO_FATAL_FAILURE(Login("127.0.57.3"));
    ASSERT_TRUE(PumpUntil(
        [&] {
            TQemConfInfo conf;
            (void)m_facade->GetQemConfCtrlIF()->GetConfInfo(conf);
            return conf.m_vecDovList.size() >= 4;
        },
        zel_test::kDeadlineMs));
    // The panel's selection of Room A's camera, then "btnCamLeft" held for a second.
    const TConfEpID ep{7, 2};
    ASSERT_EQ(m_facade->GetQemConfCtrlIF()->SelectFeccVidSrc(&ep), 0);
    DuiLib::CControlUI* left = AppFrame::FindControl(m_pm.get(), L"btnCamLeft");
    Send(left, L"buttondown");
    const std::string pt = "CMD " + std::to_string(qvxev::ev_Zv_FeccCamPT_Cmd) + " ";
    // The body: the far end (4 bytes), then direction 2 (left) and action 0 (start).
    const std::string first = AwaitPeer(pt);
    ASSERT_FALSE(first.empty());
    EXPECT_NE(first.find("0200000000000000"), std::string::npos) << first;
    int starts = 1;
    for (int t = 0; t < 5; ++t) {
        m_clock.Advance(kCamRepeatMs);
        win32::PumpUntilIdle();
        if (!AwaitPeer(pt, 10000).empty()) ++starts;
    }
    EXPECT_GE(starts, 5);
    Send(left, L"click");
    m_clock.Advance(kCamRepeatMs);
    win32::PumpUntilIdle();
    const std::string stop = AwaitPeer(pt);
    EXPECT_NE(stop.find("0200000001000000"), std::string::npos) << stop;
}

}  // namespace
