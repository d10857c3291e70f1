// The room control window's sound, pictures and panoramic cameras end to end: the console as
// start-up builds it, with the real session against the simulated room terminal in its own
// process (127.0.59.2x, one address a test), the question boxes recorded and answered OK. A
// released loudspeaker slider reaches the terminal, whose answer moves it; a projection input
// chosen in a conference goes to the terminal, the list waiting for its result, which makes it
// the current input once; a desktop
// microphone's pair is switched on together; a ticked lifting-screen group is raised; preset 8
// saved with the terminal's FTP service closed is fetched byte-identical into the program's
// "temp/" folder and shown on its row.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/MessageBox.h"
#include "app/TerminalFtp.h"
#include "app/WindowNames.h"
#include "duilib/ContainerUI.h"
#include "duilib/ControlUI.h"
#include "duilib/ListUI.h"
#include "duilib/SliderUI.h"
#include "duilib/SlideTabLayoutUI.h"
#include "duilib/TouchListUI.h"
#include "protocol/qvxeventids.h"
#include "session/zelconfigif.h"
#include "tests/common/child_process.h"
#include "tests/common/free_port.h"
#include "tests/common/notify.h"
#include "tests/ui/room/room_console_fixture.h"
#include "ui/room/PanCamLogic.h"
#include "ui/room/RoomCtrlLogic.h"
#include "ui/room/RoomCtrlServices.h"
#include "uiframe/AppFrame.h"
#include "uiframe/AppWindow.h"
#include "uiframe/ControlFunctions.h"
#include "win32/codepage.h"
#include "win32/pump.h"

namespace {

namespace fs = std::filesystem;
using drvtest::PumpUntil;
using namespace qvxev;

class RoomSoundTerminalTest : public roomtest::RoomConsoleTest {
protected:
    RoomSoundTerminalTest() : RoomConsoleTest(std::chrono::seconds(90)) {}

    // A command line of the terminal, acknowledged.
    bool Knob(const std::string& line) {
        m_peer->Send(line);
        return !AwaitPeer("OK " + line.substr(0, line.find(' '))).empty();
    }
    // The body (hex) of the terminal's next command of that event ("" when none came).
    std::string CommandBody(uint16_t event) {
        const std::string line = AwaitPeer("CMD " + std::to_string(event) + " ");
        return line.empty() ? line : line.substr(line.rfind(' ') + 1);
    }
    DuiLib::CControlUI* Find(std::wstring_view name) {
        return AppFrame::FindControl(m_room, std::wstring(name));
    }
    DuiLib::CControlUI* Find(EmRoomCtrlName id) { return Find(RoomCtrlName(id)); }
    DuiLib::CControlUI* Find(EmPanCamName id) { return Find(PanCamName(id)); }
    void Click(DuiLib::CControlUI* c) {
        ASSERT_NE(c, nullptr);
        zel_test::Notify(*m_room, c, L"click");
        win32::PumpUntilIdle();
    }
    // Brings a tab's page to the front and lets its slide end (a list on a page behind
    // selects nothing).
    void ShowTab(std::wstring_view tab) {
        AppFrame::SetOptionSelected(true, m_room, std::wstring(tab));
        win32::PumpUntilIdle();
        m_clock.Advance(1000);
        PumpUntil([] { return false; }, 50);
    }
    template <class T>
    T* As(DuiLib::CControlUI* c, const wchar_t* iface) {
        return c != nullptr ? static_cast<T*>(c->GetInterface(iface)) : nullptr;
    }
    // The microphone button of that number in a row, or null.
    DuiLib::CControlUI* MicButton(EmRoomCtrlName row, int nMic) {
        auto* box = As<DuiLib::CContainerUI>(Find(row), L"Container");
        for (int i = 0; box != nullptr && i < box->GetCount(); ++i) {
            DuiLib::CControlUI* b = m_room->FindSubControlByName(
                box->GetItemAt(i), std::wstring(RoomCtrlName(nmRcMicControlBtn)));
            if (b != nullptr && static_cast<int>(b->GetTag()) == nMic) return b;
        }
        return nullptr;
    }
    std::wstring MicImage(int nMic) {
        DuiLib::CControlUI* b = MicButton(nmRcSecondRowList, nMic);
        return b != nullptr ? b->GetBkImage() : L"";
    }
    // A row of the preset panel: page, position.
    DuiLib::CControlUI* PresetRow(int nPage, int nPos) {
        auto* tab = As<DuiLib::CSlideTabLayoutUI>(Find(nmPcPreListSlidetab), L"SlideTabLayout");
        auto* page = tab != nullptr ? As<DuiLib::CTouchListUI>(tab->GetItemAt(nPage), L"TouchList")
                                    : nullptr;
        return page != nullptr ? page->GetItemAt(nPos) : nullptr;
    }
};

// Released at 50 %: the terminal gets 15 of its 31; its answer comes back as the slider's 48 %.
TEST_F(RoomSoundTerminalTest, AReleasedSliderReachesTheTerminalAndItsAnswerMovesIt) {
    ASSERT_NO_FATAL_FAILURE(OpenRoom("127.0.59.21", true));
    ShowTab(RoomCtrlName(nmRcSpeaker));
    auto* slider = As<DuiLib::CSliderUI>(Find(nmRcSldSpeaker), L"Slider");
    ASSERT_NE(slider, nullptr);
    slider->SetValue(50);
    zel_test::Notify(*m_room, slider, L"valuechanged");
    // Moved away before anything is pumped (the answer may come while the command is awaited):
    // only the terminal's answer brings it back.
    slider->SetValue(0);
    win32::PumpUntilIdle();
    EXPECT_EQ(CommandBody(ev_wqpOutputVolumeCmd).substr(0, 2), "0f");
    EXPECT_TRUE(PumpUntil([&] { return slider->GetValue() == 48; }, zel_test::kDeadlineMs))
        << slider->GetValue();
    EXPECT_EQ(AppFrame::GetControlText(m_room, std::wstring(RoomCtrlName(nmRcLbSpeakerVol))),
              L"48%");
    EXPECT_TRUE(m_boxes.empty());
}

// In a conference the chosen input goes to the terminal as the projection source, and the list
// is held while the page waits for the terminal's result; the terminal's answer makes it the
// console's current input and ends the wait.
TEST_F(RoomSoundTerminalTest, AProjectionChangeInAConferenceReachesTheTerminal) {
    ASSERT_NO_FATAL_FAILURE(OpenRoom("127.0.59.22", true));
    ASSERT_TRUE(Knob("config-vga-result 2"));
    ASSERT_TRUE(Knob("conference chair 0512001 Board"));
    CRoomCtrlServices services;
    ASSERT_TRUE(PumpUntil([&] { return services.IsInConf(); }, zel_test::kDeadlineMs));
    ShowTab(RoomCtrlName(nmRcMainVedio));
    auto* list = As<DuiLib::CListUI>(Find(nmRcVedioSourceList), L"List");
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return list->GetCount() == 5; }, zel_test::kDeadlineMs));
    CRoomCtrlLogic* logic = CRoomCtrlLogic::GetInstance();
    ASSERT_NE(logic, nullptr);
    // The terminal's five inputs are types 0 to 4 in list order (5 is no input); the fourth
    // row's type 3 is not in force.
    ASSERT_NE(logic->GetCurVgaType(), static_cast<EmVgaType>(3));
    // The terminal holds its answer until the page has been seen waiting for it.
    m_peer->Pause();
    list->SelectItem(3);
    win32::PumpUntilIdle();
    EXPECT_TRUE(logic->IsVgaSwitching());
    // Waiting for the terminal's result: the list takes no choice meanwhile.
    EXPECT_FALSE(list->IsEnabled());
    m_peer->Resume();
    EXPECT_EQ(CommandBody(ev_WqpSelDualInputPort_Cmd).substr(0, 8), "03000000");
    // The terminal switches (result 2): the console's current input is type 3, the page
    // waits no more, the list is given back on that row, and nothing is sent again.
    CZelConfigIF* config = m_facade->GetConfigIF();
    ASSERT_NE(config, nullptr);
    EXPECT_TRUE(PumpUntil([&] { return !logic->IsVgaSwitching(); }, zel_test::kDeadlineMs));
    EXPECT_EQ(config->GetCurrentVgaType(), static_cast<EmVgaType>(3));
    EXPECT_EQ(logic->GetCurVgaType(), static_cast<EmVgaType>(3));
    EXPECT_TRUE(list->IsEnabled());
    EXPECT_EQ(list->GetCurSel(), 3);
    EXPECT_EQ(m_peer->ReadUntil("CMD " + std::to_string(ev_WqpSelDualInputPort_Cmd) + " ", 300),
              "");
    EXPECT_TRUE(m_boxes.empty());
}

// Microphone 4 switched on: the terminal switches its pair partner 5 with it, and both buttons
// show the microphone on.
TEST_F(RoomSoundTerminalTest, ADesktopMicrophonePairIsSwitchedOnTogether) {
    ASSERT_NO_FATAL_FAILURE(OpenRoom("127.0.59.23", true));
    ShowTab(RoomCtrlName(nmRcMic));
    ASSERT_TRUE(PumpUntil([&] { return MicButton(nmRcSecondRowList, 4) != nullptr; },
                          zel_test::kDeadlineMs));
    ASSERT_EQ(MicImage(4), kRcMicOff);
    ASSERT_EQ(MicImage(5), kRcMicOff);
    Click(MicButton(nmRcSecondRowList, 4));
    EXPECT_EQ(AwaitPeer("MICPOWER "), "MICPOWER 4 1");
    EXPECT_TRUE(PumpUntil([&] { return MicImage(4) == kRcMicOn && MicImage(5) == kRcMicOn; },
                          zel_test::kDeadlineMs));
    EXPECT_EQ(MicImage(7), kRcMicOff);
    EXPECT_TRUE(m_boxes.empty());
}

// The first screen group ticked, then raised: the terminal gets the selection and the command.
TEST_F(RoomSoundTerminalTest, ATickedLiftingScreenGroupIsRaised) {
    ASSERT_NO_FATAL_FAILURE(OpenRoom("127.0.59.24", true));
    CRoomCtrlLogic* logic = CRoomCtrlLogic::GetInstance();
    ASSERT_NE(logic, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return logic->GetDFAllMask() != 0; }, zel_test::kDeadlineMs));
    ShowTab(RoomCtrlName(nmRcScreen));
    ASSERT_EQ(logic->GetDFSelMask(), 0);  // the terminal reports no group ticked
    AppFrame::SetOptionSelected(true, m_room, std::wstring(RoomCtrlName(nmRcOptIsControl1)));
    win32::PumpUntilIdle();
    // The five group flags (1, 0, 0, 0, 0) as 32-bit little-endian numbers.
    EXPECT_EQ(CommandBody(ev_dov_SelectDFScreen_Cmd).substr(0, 40),
              "0100000000000000000000000000000000000000");
    EXPECT_EQ(logic->GetDFSelMask(), 1);
    Click(Find(nmRcBtnLiftSrceenUp));
    EXPECT_EQ(CommandBody(ev_Zv_DFScreenCommand_Cmd).substr(0, 8), "00000000");  // up
    PumpUntil([] { return false; }, 100);
    EXPECT_TRUE(m_boxes.empty());
}

// Preset 8 (page 1, position 2), named on the terminal, saved with its FTP service closed: the
// page opens it, fetches the snapshot the terminal wrote byte-identical into temp/, and the
// preset's row shows it.
TEST_F(RoomSoundTerminalTest, PresetEightSavedIsFetchedByteIdenticalAndShown) {
    const uint16_t port = testcommon::FreePort();
    SetTerminalFtpPort(port);
    ASSERT_NO_FATAL_FAILURE(OpenRoom("127.0.59.25", true));
    ASSERT_TRUE(Knob("diag-ftp-port " + std::to_string(port)));
    ASSERT_TRUE(Knob("pancam-name 0 8 Seat"));
    CPanCamLogic* pancam = CPanCamLogic::GetInstance();
    ASSERT_NE(pancam, nullptr);
    ASSERT_TRUE(PumpUntil(
        [&] {
            return pancam->GetPanCamInfo().tPCamGroupName[0].tPanCamName[8].achPanCamName[0] != 0;
        },
        zel_test::kDeadlineMs));
    ShowTab(PanCamName(nmPcCamera));
    ShowTab(PanCamName(nmPcOptionFullCam));
    const fs::path local = win32::WideToUtf8(pancam->SnapshotPath(L"pancam0_8.jpg"));
    std::error_code ec;
    fs::remove(local, ec);
    m_saved.push_back(local);

    Click(Find(nmPcBtnSaveSet));
    Click(Find(nmPcBtnCamListRight));
    DuiLib::CControlUI* row = PresetRow(1, 2);
    ASSERT_NE(row, nullptr);
    As<DuiLib::CTouchListUI>(row->GetParent(), L"TouchList")->SelectItem(2);
    win32::PumpUntilIdle();
    ASSERT_EQ(pancam->GetSelPreset(), 8);
    Click(Find(nmPcBtnPresetOk));
    EXPECT_EQ(CommandBody(ev_Dov_PanCamSavePresetCmd).substr(0, 2), "08");
    const std::string line = AwaitPeer("PANCAM SNAPSHOT ");
    ASSERT_FALSE(line.empty()) << (m_boxes.empty() ? "" : win32::WideToUtf8(m_boxes.back()));
    const std::string remote = line.substr(std::string("PANCAM SNAPSHOT ").size());
    ASSERT_FALSE(AwaitPeer("FTP LISTENING ").empty()) << "the page did not open the FTP service";
    ASSERT_TRUE(PumpUntil(
        [&] {
            return pancam->GetSnapQueue().empty() && fs::exists(local, ec) &&
                   ReadAll(local) == ReadAll(remote);
        },
        zel_test::kDeadlineMs));
    EXPECT_FALSE(ReadAll(local).empty());

    // The recall panel shows it on the preset's row.
    Click(Find(nmPcBtnPosSet));
    Click(Find(nmPcBtnCamListRight));
    row = PresetRow(1, 2);
    ASSERT_NE(row, nullptr);
    DuiLib::CControlUI* pic =
        m_room->FindSubControlByName(row, std::wstring(PanCamName(nmPcPresetListShotPic)));
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->GetBkImage(), pancam->SnapshotPath(L"pancam0_8.jpg"));
    EXPECT_TRUE(m_boxes.empty());
}

}  // namespace
