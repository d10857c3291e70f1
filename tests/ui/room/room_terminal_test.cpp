// The room control window end to end: the console as start-up builds it, with the real session
// against the simulated room terminal in its own process (127.0.42.x), the question boxes
// answered OK. The power request reaches the terminal and its indication and feedback start the
// notice's countdown; a refused light command is logged and the check goes back; a renamed
// matrix scene reaches the terminal and comes back as the scene's label; a curtain command and
// an air conditioner's power reach the terminal, whose state comes back to the row; the document
// camera's snapshots, the first with the terminal's FTP service closed, land byte-identical in the
// folder "configure.ini" names (here the default beside the program).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/ConfigureIni.h"
#include "app/MessageBox.h"
#include "app/TerminalFtp.h"
#include "app/WindowNames.h"
#include "duilib/ControlUI.h"
#include "protocol/qvxeventids.h"
#include "tests/common/free_port.h"
#include "tests/common/notify.h"
#include "tests/ui/room/room_console_fixture.h"
#include "ui/conference/ConfMsgDlgLogic.h"
#include "ui/room/CenterCtrlLogic.h"
#include "ui/room/CenterMonitorLogic.h"
#include "duilib/ContainerUI.h"
#include "duilib/OptionUI.h"
#include "uiframe/AppFrame.h"
#include "uiframe/AppWindow.h"
#include "uiframe/ControlFunctions.h"
#include "win32/codepage.h"
#include "win32/pump.h"

namespace {

using drvtest::PumpUntil;
using namespace qvxev;

std::wstring RoomTerminalN(EmCenterCtrlName id) {
    return std::wstring(CenterCtrlName(id));
}

class RoomTerminalTest : public roomtest::RoomConsoleTest {
protected:
    // Each wait may run to the deadline on a loaded machine; the limit leaves room for several.
    RoomTerminalTest() : RoomConsoleTest(std::chrono::seconds(300)) {}

    DuiLib::CControlUI* Find(EmCenterCtrlName id) {
        return AppFrame::FindControl(m_room, RoomTerminalN(id));
    }
    std::wstring Text(EmCenterCtrlName id) {
        return AppFrame::GetControlText(m_room, RoomTerminalN(id));
    }
    bool Selected(EmCenterCtrlName id) {
        return AppFrame::IsOptionSelected(m_room, RoomTerminalN(id));
    }
    void Click(EmCenterCtrlName id) {
        ASSERT_NE(Find(id), nullptr) << RoomTerminalN(id).size();
        zel_test::Notify(*m_room, Find(id), L"click");
        win32::PumpUntilIdle();
    }
    bool CommandArrives(uint16_t event) {
        return !AwaitPeer("CMD " + std::to_string(event) + " ").empty();
    }
    // The message log's texts that report a snapshot.
    static std::vector<std::wstring> SnapshotTexts() {
        std::vector<std::wstring> out;
        if (CConfMsgDlgLogic* log = CConfMsgDlgLogic::GetInstance())
            for (const auto& m : log->GetMsgList())
                if (m.first.rfind(L"快照“", 0) == 0) out.push_back(m.first);
        return out;
    }
    static bool Logged(const std::wstring& text) {
        if (CConfMsgDlgLogic* log = CConfMsgDlgLogic::GetInstance())
            for (const auto& m : log->GetMsgList())
                if (m.first == text) return true;
        return false;
    }
};

// The terminal's system is on: the press asks, OK sends the power command, the indication
// shows the shutdown's text and the countdown starts.
TEST_F(RoomTerminalTest, PowerRequestIndicationAndFeedbackStartTheCountdown) {
    ASSERT_NO_FATAL_FAILURE(OpenRoom("127.0.42.21"));
    Click(nmCcBtnShutdownSys);
    ASSERT_EQ(m_boxes.size(), 1u);
    ASSERT_TRUE(CommandArrives(ev_Zv_Sch_Power_Cmd));
    EXPECT_TRUE(
        PumpUntil([&] { return Text(nmCcLbProcess) == kCcStopping; }, zel_test::kDeadlineMs))
        << win32::WideToUtf8(Text(nmCcLbProcess));
    EXPECT_TRUE(Find(nmCcPageNotice)->IsVisible());
    m_clock.Advance(kCcPowerTickMs);
    EXPECT_TRUE(PumpUntil([&] { return Text(nmCcLabelTip).rfind(L"剩余 ", 0) == 0; },
                          zel_test::kDeadlineMs))
        << win32::WideToUtf8(Text(nmCcLabelTip));
}

// With every indication refused, switching all lights off is logged and the check shows the
// lights on again, enabled.
TEST_F(RoomTerminalTest, ARefusedLightCommandIsLoggedAndTheCheckGoesBack) {
    ASSERT_NO_FATAL_FAILURE(OpenRoom("127.0.42.22"));
    ASSERT_TRUE(PumpUntil([&] { return Selected(nmCcCheckAllLight); }, zel_test::kDeadlineMs));
    ASSERT_TRUE(m_peer->Command("center-result 0"));
    AppFrame::SetOptionSelected(false, m_room, RoomTerminalN(nmCcCheckAllLight));
    win32::PumpUntilIdle();
    ASSERT_TRUE(CommandArrives(ev_Zv_Sch_Light_Cmd));
    EXPECT_TRUE(PumpUntil([] { return Logged(L"关闭所有灯光操作失败"); }, zel_test::kDeadlineMs));
    EXPECT_TRUE(Selected(nmCcCheckAllLight));
    EXPECT_TRUE(Find(nmCcCheckAllLight)->IsEnabled());
}

// A scene renamed in the editor goes to the terminal, which answers with the new name.
TEST_F(RoomTerminalTest, ARenamedSceneComesBackAsItsLabel) {
    ASSERT_NO_FATAL_FAILURE(OpenRoom("127.0.42.23"));
    AppFrame::SetOptionSelected(true, m_room, RoomTerminalN(nmCcMatrix));
    win32::PumpUntilIdle();
    ASSERT_TRUE(
        PumpUntil([&] { return AppFrame::GetControlText(m_room, L"txtMatrixName3") == L"Scene 3"; },
                  zel_test::kDeadlineMs));
    Click(nmCcBtnEditMatrix3);
    Find(nmCcEditMatrixName)->SetText(L"Lecture");
    Click(nmCcBtnMatrixOK);
    ASSERT_TRUE(CommandArrives(ev_ZvSetMatrixScene_Cmd));
    EXPECT_TRUE(
        PumpUntil([&] { return AppFrame::GetControlText(m_room, L"txtMatrixName3") == L"Lecture"; },
                  zel_test::kDeadlineMs))
        << win32::WideToUtf8(AppFrame::GetControlText(m_room, L"txtMatrixName3"));
    EXPECT_TRUE(m_boxes.empty());
}

// The second curtain chosen and lowered: the terminal gets the command with that curtain only.
TEST_F(RoomTerminalTest, ACurtainCommandReachesTheTerminal) {
    ASSERT_NO_FATAL_FAILURE(OpenRoom("127.0.42.25"));
    ASSERT_TRUE(PumpUntil([&] { return Find(nmCcCurtain2)->IsEnabled(); }, zel_test::kDeadlineMs));
    AppFrame::SetOptionSelected(true, m_room, RoomTerminalN(nmCcCurtain2));
    win32::PumpUntilIdle();
    Click(nmCcBtnCurtainDown);
    const std::string body = AwaitPeer("CMD " + std::to_string(ev_Zv_centreCurActCmd) + " ");
    ASSERT_FALSE(body.empty());
    // The six flags (0, 1, 0, 0, 0, 0) as 32-bit little-endian numbers.
    EXPECT_NE(body.find("000000000100000000000000000000000000000000000000"), std::string::npos)
        << body;
}

// The second air conditioner's power switched: the terminal gets the power command, and the state
// it reports back shows in the row.
TEST_F(RoomTerminalTest, AnAirConditionersPowerReachesTheTerminalAndComesBack) {
    ASSERT_NO_FATAL_FAILURE(OpenRoom("127.0.42.26"));
    DuiLib::CContainerUI* list = nullptr;
    ASSERT_TRUE(PumpUntil(
        [&] {
            DuiLib::CControlUI* c = AppFrame::FindControl(
                m_room, std::wstring(CenterMonitorName(nmCmAirconditionList)));
            list = c != nullptr ? static_cast<DuiLib::CContainerUI*>(c->GetInterface(L"Container"))
                                : nullptr;
            return list != nullptr && list->GetCount() == 2;
        },
        zel_test::kDeadlineMs));
    auto check = [&] {
        DuiLib::CControlUI* c = m_room->FindSubControlByName(
            list->GetItemAt(1), std::wstring(CenterMonitorName(nmCmCheckStart)));
        return c != nullptr ? static_cast<DuiLib::COptionUI*>(c->GetInterface(L"Option")) : nullptr;
    };
    ASSERT_NE(check(), nullptr);
    const bool wasOn = check()->IsSelected();
    check()->Selected(!wasOn);
    win32::PumpUntilIdle();
    EXPECT_TRUE(CommandArrives(ev_Zv_CentreSetACPowerCmd));
    EXPECT_TRUE(PumpUntil([&] { return check() != nullptr && check()->IsSelected() != wasOn; },
                          zel_test::kDeadlineMs));
    m_clock.Advance(1000);
    PumpUntil([] { return false; }, 200);
    ASSERT_NE(check(), nullptr);
    EXPECT_NE(check()->IsSelected(), wasOn);
    EXPECT_TRUE(m_boxes.empty());
}

// Two snapshots of the current camera's preset: the first opens the closed FTP service and
// sends the command at once, the second finds it open; each file the terminal wrote arrives
// byte-identical under the name the log reports.
TEST_F(RoomTerminalTest, SnapshotsLandByteIdenticalFirstWithTheFtpServiceClosed) {
    const uint16_t port = testcommon::FreePort();
    SetTerminalFtpPort(port);
    ASSERT_NO_FATAL_FAILURE(OpenRoom("127.0.42.24"));
    ASSERT_TRUE(m_peer->Command("diag-ftp-port " + std::to_string(port)));
    // The page takes a snapshot of the preset it shows: the document camera's state, which the
    // terminal reports after the login, has come once its preset is lit.
    ASSERT_TRUE(PumpUntil([&] { return Selected(nmCcPreposeA3); }, zel_test::kDeadlineMs));
    const std::filesystem::path folder =
        win32::WideToUtf8(ResolveConfigureFolder(kSnapshotSection, kSnapshotDefaultDir));
    for (int shot = 0; shot < 2; ++shot) {
        SCOPED_TRACE(shot);
        const std::vector<std::wstring> before = SnapshotTexts();
        Click(nmCcBtnSnapShot);
        const std::string line = AwaitPeer("SNAPSHOT ");
        ASSERT_FALSE(line.empty());
        ASSERT_NE(line, "SNAPSHOT FAILED");
        const std::string remote = line.substr(line.find(' ') + 1);
        ASSERT_TRUE(PumpUntil([&] { return SnapshotTexts().size() > before.size(); },
                              zel_test::kDeadlineMs));
        std::wstring text;
        for (const std::wstring& t : SnapshotTexts())
            if (std::find(before.begin(), before.end(), t) == before.end()) text = t;
        const size_t open = text.find(L"“"), close = text.find(L"”");
        ASSERT_TRUE(open != std::wstring::npos && close != std::wstring::npos &&
                    text.substr(close) == L"”保存成功")
            << win32::WideToUtf8(text);
        const std::filesystem::path saved =
            folder / win32::WideToUtf8(text.substr(open + 1, close - open - 1));
        m_saved.push_back(saved);
        EXPECT_EQ(ReadAll(saved), ReadAll(remote)) << saved;
        EXPECT_FALSE(ReadAll(saved).empty());
    }
    EXPECT_TRUE(m_boxes.empty());
}

}  // namespace
