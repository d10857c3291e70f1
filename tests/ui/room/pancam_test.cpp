// The panoramic cameras (CPanCamLogic) on the page test bench, on the real skin: the camera
// configuration, choosing and switching cameras, the press-and-hold buttons, the shortcut, the
// preset panel, and the presets' snapshots fetched from a real FTP server (pyftpdlib) on a
// loopback address, one after another.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/TerminalFtp.h"
#include "app/UIMsgDef.h"
#include "app/WindowNames.h"
#include "duilib/ComboUI.h"
#include "duilib/ControlUI.h"
#include "duilib/OptionUI.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/SlideTabLayoutUI.h"
#include "duilib/TouchListUI.h"
#include "protocol/msgprint.h"
#include "protocol/qvxrecordutil.h"
#include "protocol/uimsgid.h"
#include "tests/common/child_process.h"
#include "tests/common/notify.h"
#include "tests/common/silent_server.h"
#include "tests/common/peer_process.h"
#include "tests/ui/pagebench/BenchFakes.h"
#include "tests/ui/pagebench/PageBench.h"
#include "tests/win32/test_util.h"
#include "ui/room/PanCamLogic.h"
#include "win32/codepage.h"
#include "win32/window.h"

namespace {

namespace fs = std::filesystem;

std::wstring PcName(EmPanCamName id) {
    return std::wstring(PanCamName(id));
}

// The fakes play the terminal: a test sets what they answer, posts the message that makes the page
// read it, and then checks the controls, the CPanCamLogic instance and the calls the fakes
// recorded. Because the page reads the answers while it handles a message, they have to be in
// place before the post.
class PanCamBench : public ::testing::Test {
protected:
    void SetUp() override {
        m_bench.AttachFakes();
        // Recorded so that LastLog can read what the page reports to the user. A record is the
        // link's name, the text and the flag, as in "AddMsg 摄像机开启失败 false".
        m_bench.RecordLink(&TPageLinks::AddMsg, L"AddMsg");
        m_bench.Open(kWndRoomControlDlg);
        SetInConf(false);
        // The camera tab in front with the panoramic view (a page behind shows nothing and
        // its lists select nothing).
        m_bench.Select(kWndRoomControlDlg, PcName(nmPcCamera), true);
        m_bench.Select(kWndRoomControlDlg, PcName(nmPcOptionFullCam), true);
        m_bench.Advance(1000);
    }
    // The FTP port is set through a free function and outlives the fixture. Without this, a test
    // that pointed it at its own server would leave that port to the next test.
    void TearDown() override { SetTerminalFtpPort(kTerminalFtpDefaultPort); }
    pagebench::FakeZelConfigIF& Config() { return m_bench.Fakes().config; }
    pagebench::FakeZelCenterCtrlIF& Center() { return m_bench.Fakes().center; }
    pagebench::FakeZelPortDiagCtrlIF& Diag() { return m_bench.Fakes().diag; }
    CPanCamLogic* Logic() { return CPanCamLogic::GetInstance(); }
    DuiLib::CControlUI* Find(EmPanCamName id) {
        return m_bench.Find(kWndRoomControlDlg, PcName(id));
    }
    // Check boxes are read through the Option interface as well. A control that is missing or
    // offers no such interface reads as not selected.
    bool Selected(EmPanCamName id) {
        DuiLib::CControlUI* c = Find(id);
        auto* o =
            c != nullptr ? static_cast<DuiLib::COptionUI*>(c->GetInterface(L"Option")) : nullptr;
        return o != nullptr && o->IsSelected();
    }
    // A missing control reads as disabled here and as hidden in Visible, so a true result also
    // proves that the control exists.
    bool Enabled(EmPanCamName id) { return Find(id) != nullptr && Find(id)->IsEnabled(); }
    bool Visible(EmPanCamName id) { return Find(id) != nullptr && Find(id)->IsVisible(); }
    DuiLib::CComboUI* Combo() {
        return static_cast<DuiLib::CComboUI*>(Find(nmPcComboCamSel)->GetInterface(L"Combo"));
    }
    DuiLib::CSlideTabLayoutUI* Pages() {
        return static_cast<DuiLib::CSlideTabLayoutUI*>(
            Find(nmPcPreListSlidetab)->GetInterface(L"SlideTabLayout"));
    }
    // Null when there is no page n or the item there is no touch list; Sub relies on this to give
    // null for a position outside the panel.
    DuiLib::CTouchListUI* Page(int n) {
        DuiLib::CControlUI* p = Pages()->GetItemAt(n);
        return p != nullptr ? static_cast<DuiLib::CTouchListUI*>(p->GetInterface(L"TouchList"))
                            : nullptr;
    }
    // The items of the panel repeat the same control names, so the search starts at one item, not
    // at the window. Page and position count from 0 with six items to a page: page 1, position 2
    // is preset 1 * 6 + 2 = 8.
    DuiLib::CControlUI* Sub(int nPage, int nPos, EmPanCamName id) {
        DuiLib::CTouchListUI* page = Page(nPage);
        DuiLib::CControlUI* item = page != nullptr ? page->GetItemAt(nPos) : nullptr;
        return item != nullptr
                   ? m_bench.Pm(kWndRoomControlDlg)->FindSubControlByName(item, PcName(id))
                   : nullptr;
    }
    // Gives the latest record, or an empty text when there is none. Earlier messages are not
    // looked at, so check it right after the step that should log.
    std::wstring LastLog() {
        return m_bench.LinkCalls().empty() ? L"" : m_bench.LinkCalls().back();
    }
    std::vector<std::wstring> BoxTexts() {
        std::vector<std::wstring> texts;
        for (const auto& b : m_bench.Boxes()) texts.push_back(b.strText);
        return texts;
    }
    // The fake gets a pointer to m_status, which is why the status is a member and not a local. A
    // second call rewrites the same object.
    void SetInConf(bool bIn) {
        m_status = TWQDovConfStatus{};
        m_status.emState = bIn ? em_CALL_CONNECTED : em_CALL_IDLE;
        m_bench.Fakes().conf.Set("GetDovConfStatus",
                                 static_cast<const TWQDovConfStatus*>(&m_status));
    }
    // The map has an entry for camera 0 either way. No document camera means an entry marked
    // unused here, not an empty map.
    void SetDocCamera(bool bUsed) {
        TCentreDCamCfg cam{};
        cam.bDCamUsed = bUsed ? 1 : 0;
        Center().Set("GetDCamMap", std::map<uint8_t, TCentreDCamCfg>{{0, cam}});
    }
    // The terminal reports nCams cameras (current nCur) with names on the listed presets.
    void Configure(uint8_t nCams, int nCur = 0, bool bOpen = true,
                   const std::map<std::pair<int, int>, std::string>& names = {}) {
        // The record starts zeroed, so a preset not listed in names has an empty name. The keys
        // are camera and preset, both from 0: {{1, 15}, "Back"} names preset 15 of the second
        // camera.
        TPanCamInfo info{};
        info.bPanCamOpen = bOpen ? 1 : 0;
        info.byPanCamNum = nCams;
        for (const auto& [key, name] : names)
            QvxSetText(info.tPCamGroupName[key.first].tPanCamName[key.second].achPanCamName,
                       name.c_str());
        Config().Set("GetPanCamInfo", info);
        // The power state is answered in two places, in the record and by GetPanCamOpen, and both
        // are set from bOpen so that they agree.
        Config().Set("GetPanCamOpen", static_cast<uint32_t>(bOpen ? 1 : 0));
        // The current camera travels in the message, not in the record, so a test can also report
        // an index that fits no camera.
        m_bench.Post(UI_PAN_CAM_LIST_NTY, static_cast<win32::WPARAM>(nCur), 0);
    }
    // Names all sixteen presets of camera 0 only; a test on another camera builds its own map.
    std::map<std::pair<int, int>, std::string> Sixteen() {
        std::map<std::pair<int, int>, std::string> names;
        for (int n = 0; n < 16; ++n) names[{0, n}] = "Preset " + std::to_string(n);
        return names;
    }
    // The user name and password must match those SnapshotServer is started with, or the page
    // could not log in there.
    void SetFtp(bool bOpen) {
        TWQFtpInfo ftp{};
        ftp.bOpen = bOpen ? 1 : 0;
        QvxSetText(ftp.achUserName, "ftpadmin");
        QvxSetText(ftp.achPassword, "Ftp_pw.1");
        Diag().Set("GetFtpInfo", ftp);
    }
    // Pumps until the condition holds (at most the deadline); nothing runs when it holds now.
    bool PumpUntil(const std::function<bool()>& done) {
        return done() || m_bench.PumpUntil(done, zel_test::kDeadlineMs);
    }

    pagebench::CPageBench m_bench;
    TWQDovConfStatus m_status{};
};

// ---- cameras ----

TEST_F(PanCamBench, AConfigurationFillsTheComboAndFollowsThePower) {
    // The document camera is set before the configuration is posted, because whether one is in use
    // decides what the page shows when the panoramic cameras are gone.
    SetDocCamera(true);
    Configure(2, 1, true);
    ASSERT_EQ(Combo()->GetCount(), 2);
    for (int i = 0; i < 2; ++i) {
        DuiLib::CControlUI* text = m_bench.Pm(kWndRoomControlDlg)
                                       ->FindSubControlByName(Combo()->GetItemAt(i), L"ItemText");
        // The texts count from 1 and the combo's items from 0: item 0 reads 全景摄像机1.
        EXPECT_EQ(text->GetText(), L"全景摄像机" + std::to_wstring(i + 1));
    }
    EXPECT_EQ(Combo()->GetCurSel(), 1);
    EXPECT_EQ(Logic()->GetCurCam(), 1);
    EXPECT_EQ(PageLinks().GetPanCamSelId(), 1);
    EXPECT_TRUE(Selected(nmPcCheckStartCam));
    EXPECT_TRUE(Enabled(nmPcComboCamSel));
    for (EmPanCamName b : {nmPcBtnCamLeft, nmPcBtnFocusAuto, nmPcBtnPosSet, nmPcBtnSaveSet})
        EXPECT_TRUE(Enabled(b)) << PcName(b);
    // Filling the combo also selects item 1 in it. That must not pass for a choice by the user, so
    // nothing is sent to the terminal.
    EXPECT_EQ(Config().Count("SelectPanCam"), 0u);
    // Switched off: the buttons and the combo go grey.
    Configure(2, 0, false);
    EXPECT_FALSE(Selected(nmPcCheckStartCam));
    EXPECT_FALSE(Enabled(nmPcComboCamSel));
    for (EmPanCamName b : {nmPcBtnCamLeft, nmPcBtnFocusAuto, nmPcBtnPosSet, nmPcBtnSaveSet})
        EXPECT_FALSE(Enabled(b)) << PcName(b);
    // A current index outside the cameras changes nothing but the copy.
    Configure(2, 3, true);
    // With two cameras the valid indexes are 0 and 1, so 3 is refused. The camera stays at the 0
    // of the report before, and the buttons stay grey although the new record says the power is
    // on.
    EXPECT_EQ(Logic()->GetCurCam(), 0);
    EXPECT_FALSE(Enabled(nmPcBtnCamLeft));
    EXPECT_EQ(Logic()->GetPanCamInfo().bPanCamOpen, 1);
}

TEST_F(PanCamBench, WithoutCamerasTheDocumentCameraOrNoCameraTabRemains) {
    SetDocCamera(true);
    Configure(2);
    // The shortcut is ticked first so that there is something to remove. The posts are cleared
    // after it, because the ticking may post the same message.
    m_bench.Select(kWndRoomControlDlg, PcName(nmPcCheckCamShortCut), true);
    m_bench.ClearPosts();
    Configure(0);
    EXPECT_TRUE(Selected(nmPcOptionFileCam));
    EXPECT_FALSE(Visible(nmPcOptionFullCam));
    EXPECT_FALSE(Selected(nmPcCheckCamShortCut));
    EXPECT_FALSE(Enabled(nmPcCheckStartCam));
    EXPECT_FALSE(Enabled(nmPcBtnSaveSet));
    bool removal = false;
    // The removal is the shortcut message with both parameters 0. The whole record is searched, so
    // its place among other posts does not matter.
    for (const auto& p : m_bench.Posts())
        removal = removal || (p.msg == UI_SHORTCUT_NTY && p.wParam == 0 && p.lParam == 0);
    EXPECT_TRUE(removal);
    bool noFull = false;
    for (const auto& c : m_bench.Cases()) noFull = noFull || c.strCase == L"caseNoFullCamera";
    EXPECT_TRUE(noFull);

    // Without a document camera the camera tab goes, and the first tab comes when it was shown.
    SetDocCamera(false);
    // The camera tab is put in front so that hiding it leaves the window without a shown tab; the
    // page then has to select the first one itself.
    m_bench.Select(kWndRoomControlDlg, PcName(nmPcCamera), true);
    Configure(0);
    EXPECT_FALSE(Visible(nmPcCamera));
    EXPECT_FALSE(Visible(nmPcCtlCam));
    EXPECT_TRUE(Selected(nmPcSwitch));
}

TEST_F(PanCamBench, ChoosingACameraAndItsResult) {
    Configure(3, 0);
    // Camera 0 is already the current one, so choosing it again sends nothing.
    m_bench.SelectItem(kWndRoomControlDlg, PcName(nmPcComboCamSel), 0);
    EXPECT_EQ(Config().Count("SelectPanCam"), 0u);
    m_bench.SelectItem(kWndRoomControlDlg, PcName(nmPcComboCamSel), 2);
    ASSERT_EQ(Config().Count("SelectPanCam"), 1u);
    EXPECT_EQ(Config().Last("SelectPanCam").Arg<uint8_t>(0), 2);
    // The choice is held apart from the current camera: GetSelCam has it at once, GetCurCam
    // changes with the terminal's answer.
    EXPECT_EQ(Logic()->GetSelCam(), 2);
    // The first parameter tells success and the second names the camera. The answer decides, not
    // the request: camera 2 was asked for, 1 is reported, and 1 becomes current.
    m_bench.Post(UI_PAN_CAM_SELECT_IND, 1, 1);
    EXPECT_EQ(Logic()->GetCurCam(), 1);
    EXPECT_TRUE(Enabled(nmPcBtnCamUp));
    // A failure drops both the current and the chosen camera to -1, even though camera 1 was in
    // use before. The combo loses its selection and the buttons go grey until a camera is set
    // again.
    m_bench.Post(UI_PAN_CAM_SELECT_IND, 0, 1);
    EXPECT_EQ(Logic()->GetCurCam(), -1);
    EXPECT_EQ(Logic()->GetSelCam(), -1);
    EXPECT_FALSE(Enabled(nmPcBtnCamUp));
    EXPECT_EQ(Combo()->GetCurSel(), -1);
    EXPECT_EQ(LastLog(), L"AddMsg 选择全景摄像机失败 false");
}

TEST_F(PanCamBench, SwitchingOnAndOffAndAFailedSwitchOn) {
    Configure(2, 1, false);
    m_bench.Select(kWndRoomControlDlg, PcName(nmPcCheckStartCam), true);
    ASSERT_EQ(Config().Count("SetPanCamOpen"), 1u);
    EXPECT_EQ(Config().Last("SetPanCamOpen").Arg<uint8_t>(0), 1);
    EXPECT_EQ(Config().Last("SetPanCamOpen").Arg<uint32_t>(1), 1u);
    // The session has put its flag back: still off.
    Config().Set("GetPanCamOpen", uint32_t{0});
    // The second parameter 0 says the request failed, but not which request. The page tells them
    // apart by GetPanCamOpen: still 0 means that switching on failed, still 1 that switching off
    // did. The check box follows that flag.
    m_bench.Post(UI_PAN_CAM_START_IND, 1, 0);
    EXPECT_EQ(LastLog(), L"AddMsg 摄像机开启失败 false");
    EXPECT_FALSE(Selected(nmPcCheckStartCam));
    EXPECT_FALSE(Enabled(nmPcComboCamSel));
    EXPECT_FALSE(Enabled(nmPcBtnCamDown));
    Config().Set("GetPanCamOpen", uint32_t{1});
    m_bench.Post(UI_PAN_CAM_START_IND, 1, 1);
    EXPECT_TRUE(Selected(nmPcCheckStartCam));
    EXPECT_TRUE(Enabled(nmPcBtnCamDown));
    m_bench.Post(UI_PAN_CAM_START_IND, 1, 0);  // a failed switch-off: still on
    EXPECT_EQ(LastLog(), L"AddMsg 摄像机关闭失败 false");
    // The box at the state already reported sends nothing.
    const size_t sent = Config().Count("SetPanCamOpen");
    // The box is cleared without a notification, so that the Select after it is a real change to
    // ticked. The page compares that with the reported state, which is on already, and sends
    // nothing.
    m_bench.SelectSilently(kWndRoomControlDlg, PcName(nmPcCheckStartCam), false);
    m_bench.Select(kWndRoomControlDlg, PcName(nmPcCheckStartCam), true);
    EXPECT_EQ(Config().Count("SetPanCamOpen"), sent);
}

TEST_F(PanCamBench, PressReleaseAndLeaveSendStartAndStopOnce) {
    Configure(1);
    // Each row has the button, the call it must make and the number of the direction or step in
    // the call's first argument. The start or stop action is the second argument.
    struct {
        EmPanCamName emButton;
        const char* szOp;
        int nValue;
    } const cases[] = {
        {nmPcBtnCamUp, "PanCamPT", 0},
        {nmPcBtnCamDown, "PanCamPT", 1},
        {nmPcBtnCamLeft, "PanCamPT", 2},
        {nmPcBtnCamRight, "PanCamPT", 3},
        {nmPcBtnViewPlus, "PanCamZoom", 1},
        {nmPcBtnViewMinus, "PanCamZoom", 0},
        {nmPcBtnFocusPlus, "PanCamFocus", 1},
        {nmPcBtnFocusMinus, "PanCamFocus", 0},
        {nmPcBtnBrightPlus, "PanCamBackLight", 2},
        {nmPcBtnBrightMinus, "PanCamBackLight", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(PcName(c.emButton));
        Config().ClearCalls();
        // The three events give three calls: the press starts with action 0, the click and the
        // leaving each stop with action 1. Leaving stops whether or not a click came before it, so
        // a pointer that slides off a held button cannot leave the camera moving.
        m_bench.Notify(kWndRoomControlDlg, PcName(c.emButton), L"buttondown");
        m_bench.Notify(kWndRoomControlDlg, PcName(c.emButton), L"click");
        m_bench.Notify(kWndRoomControlDlg, PcName(c.emButton), L"mouseleave");
        const auto calls = Config().CallsOf(c.szOp);
        ASSERT_EQ(calls.size(), 3u);
        const int actions[] = {0, 1, 1};
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(static_cast<int>(calls[i].Arg<EmZvAction>(1)), actions[i]);
            // The first argument has a different enum type in each call, so it is read by the
            // call's name. The -1 remains when no name matches, and then the row fails.
            int value = -1;
            if (std::string(c.szOp) == "PanCamPT") value = calls[i].Arg<EmDirection>(0);
            if (std::string(c.szOp) == "PanCamZoom") value = calls[i].Arg<EmZoom>(0);
            if (std::string(c.szOp) == "PanCamFocus") value = calls[i].Arg<EmFocus>(0);
            if (std::string(c.szOp) == "PanCamBackLight") value = calls[i].Arg<EmPanCamBright>(0);
            EXPECT_EQ(value, c.nValue);
        }
    }
    // Auto focus has no start and stop pair: the click and the leaving each make one call without
    // a press before them.
    Config().ClearCalls();
    m_bench.Notify(kWndRoomControlDlg, PcName(nmPcBtnFocusAuto), L"click");
    m_bench.Notify(kWndRoomControlDlg, PcName(nmPcBtnFocusAuto), L"mouseleave");
    EXPECT_EQ(Config().Count("PanCamAutoFocus"), 2u);
}

TEST_F(PanCamBench, TheShortcutBoxAndTheMenusCheck) {
    // Before the terminal told its cameras the menu's check removes nothing.
    m_bench.ClearPosts();
    // The first parameter says which shortcut the menu means; 0 is this page's.
    m_bench.Post(UI_SET_SHORTCUT_CHECK, 0, 0);
    EXPECT_EQ(m_bench.PostCount(UI_SHORTCUT_NTY), 0);
    Configure(1);
    m_bench.ClearPosts();
    m_bench.Post(UI_SET_SHORTCUT_CHECK, 0, 0);
    EXPECT_TRUE(Selected(nmPcCheckCamShortCut));
    // The box is ticked to follow the menu, without posting the shortcut message back to the menu
    // that has just asked.
    EXPECT_EQ(m_bench.PostCount(UI_SHORTCUT_NTY), 0);
    // Unticking by hand does post the message, once, with 0 as the second parameter for the
    // removal.
    m_bench.Select(kWndRoomControlDlg, PcName(nmPcCheckCamShortCut), false);
    ASSERT_EQ(m_bench.PostCount(UI_SHORTCUT_NTY), 1);
    EXPECT_EQ(m_bench.Posts().back().lParam, 0);
    // No camera: the menu's check is answered with the removal.
    Configure(0);
    // The report of no cameras may post a removal of its own. It is cleared so that the count of 1
    // below is the answer to the menu alone.
    m_bench.ClearPosts();
    m_bench.Post(UI_SET_SHORTCUT_CHECK, 0, 0);
    EXPECT_FALSE(Selected(nmPcCheckCamShortCut));
    EXPECT_EQ(m_bench.PostCount(UI_SHORTCUT_NTY), 1);
    m_bench.Post(UI_SET_SHORTCUT_CHECK, 1, 0);  // another shortcut: not this page's
    EXPECT_EQ(m_bench.PostCount(UI_SHORTCUT_NTY), 1);
}

// ---- preset panel ----

TEST_F(PanCamBench, OpeningThePanelNeedsACameraAndSavingIsRefusedInConferenceOrPresenting) {
    // No configuration has been posted yet, so there is no current camera and the panel must not
    // open.
    m_bench.Click(kWndRoomControlDlg, PcName(nmPcBtnPosSet));
    EXPECT_EQ(BoxTexts(), std::vector<std::wstring>{L"请先选择配置的摄像机"});
    SetInConf(true);
    // There is still no camera here, yet the text is the one about the conference: the conference
    // is checked before the camera.
    m_bench.Click(kWndRoomControlDlg, PcName(nmPcBtnSaveSet));
    EXPECT_EQ(BoxTexts().back(), L"会议中，不能进行预置位保存");
    EXPECT_FALSE(Visible(nmPcPagePresetList));
    SetInConf(false);
    // Presenting: input 1 in force and screen 1 showing a chosen dual stream (7).
    Configure(1);
    Config().Set("GetCurrentVgaType", emVgaType001);
    m_bench.Fakes().conf.Set(
        "GetScreenList",
        std::vector<TScreenPosInfo>{{0, "", {}, emPic_Local}, {1, "", {}, emPic_SelDual}});
    m_bench.Click(kWndRoomControlDlg, PcName(nmPcBtnSaveSet));
    EXPECT_EQ(BoxTexts().back(), L"开启投屏时不能进行预置位保存");
    EXPECT_FALSE(Visible(nmPcPagePresetList));
    // The panoramic camera itself in force: allowed.
    Config().Set("GetCurrentVgaType", emVgaTypeFullScreenCamera);
    // The screen list still shows the dual stream. Only the input in force has changed, and that
    // alone lifts the refusal.
    m_bench.Click(kWndRoomControlDlg, PcName(nmPcBtnSaveSet));
    EXPECT_TRUE(Visible(nmPcPagePresetList));
    // Mode 0 is saving, with the add button shown; mode 1, checked below, is recalling, without
    // it. Both use the same panel.
    EXPECT_EQ(Logic()->GetPresetMode(), 0);
    EXPECT_TRUE(Visible(nmPcBtnPresetAdd));
    m_bench.Click(kWndRoomControlDlg, PcName(nmPcBtnPresetCancel));
    m_bench.Click(kWndRoomControlDlg, PcName(nmPcBtnPosSet));
    EXPECT_EQ(Logic()->GetPresetMode(), 1);
    EXPECT_FALSE(Visible(nmPcBtnPresetAdd));
}

TEST_F(PanCamBench, SixteenPresetsMakeThreePagesAndTurningClearsTheSelection) {
    Configure(1, 0, true, Sixteen());
    m_bench.Click(kWndRoomControlDlg, PcName(nmPcBtnPosSet));
    // Six presets fit on a page, so sixteen are laid out as 6, 6 and 4.
    ASSERT_EQ(Pages()->GetCount(), 3);
    EXPECT_EQ(Page(0)->GetCount(), 6);
    EXPECT_EQ(Page(1)->GetCount(), 6);
    EXPECT_EQ(Page(2)->GetCount(), 4);
    EXPECT_EQ(Sub(1, 2, nmPcPresetName)->GetText(), L"Preset 8");
    // The file name is built from the camera and the preset number, not from page and position:
    // camera 0, preset 8 gives pancam0_8.jpg.
    EXPECT_EQ(Sub(1, 2, nmPcPresetListShotPic)->GetBkImage(),
              Logic()->SnapshotPath(L"pancam0_8.jpg"));
    EXPECT_FALSE(Enabled(nmPcBtnCamListLeft));
    EXPECT_TRUE(Enabled(nmPcBtnCamListRight));
    Page(0)->SelectItem(3);
    // The page learns of the selection when the messages are pumped, so GetSelItem would be too
    // early without this.
    m_bench.Pump();
    EXPECT_EQ(Logic()->GetSelItem(), 3);
    // Each step is the page to reach and whether the left and right arrows are then enabled. The
    // walk 1, 2, 1, 0 enters the middle page from both sides and touches both ends. Neighbouring
    // steps differ by one page, as one click turns one page.
    const std::pair<int, std::pair<bool, bool>> steps[] = {
        {1, {true, true}}, {2, {true, false}}, {1, {true, true}}, {0, {false, true}}};
    for (const auto& [page, arrows] : steps) {
        if (page > Logic()->GetPage()) {
            m_bench.Click(kWndRoomControlDlg, PcName(nmPcBtnCamListRight));
        } else {
            m_bench.Click(kWndRoomControlDlg, PcName(nmPcBtnCamListLeft));
        }
        EXPECT_EQ(Logic()->GetPage(), page);
        // GetSelItem is a position on the page, so it must not survive a turn: position 3 is
        // preset 3 on page 0 but would be preset 9 on page 1.
        EXPECT_EQ(Logic()->GetSelItem(), -1);
        EXPECT_EQ(Enabled(nmPcBtnCamListLeft), arrows.first) << page;
        EXPECT_EQ(Enabled(nmPcBtnCamListRight), arrows.second) << page;
    }
}

TEST_F(PanCamBench, PresetEightIsSavedAsEightFromPageOnePositionTwo) {
    Configure(1, 0, true, Sixteen());
    m_bench.Click(kWndRoomControlDlg, PcName(nmPcBtnSaveSet));
    m_bench.Click(kWndRoomControlDlg, PcName(nmPcBtnCamListRight));
    Page(1)->SelectItem(2);
    m_bench.Pump();
    // The position turns into the preset number here: 1 * 6 + 2 = 8. This number, not the position
    // 2, goes to the terminal.
    EXPECT_EQ(Logic()->GetSelPreset(), 8);
    m_bench.Click(kWndRoomControlDlg, PcName(nmPcBtnPresetOk));
    ASSERT_EQ(Config().Count("PanCamSavePreset"), 1u);
    EXPECT_EQ(Config().Last("PanCamSavePreset").Arg<uint8_t>(0), 8);
    EXPECT_FALSE(Visible(nmPcPagePresetList));
    // Closing the panel puts the page back to 0, so the next opening starts with the first six
    // presets.
    EXPECT_EQ(Logic()->GetPage(), 0);
    // Nothing selected: asked first.
    m_bench.Click(kWndRoomControlDlg, PcName(nmPcBtnSaveSet));
    // The panel was opened anew and nothing is selected in it, so OK asks for a selection and
    // leaves the panel open.
    m_bench.Click(kWndRoomControlDlg, PcName(nmPcBtnPresetOk));
    EXPECT_EQ(BoxTexts().back(), L"请先选择需要设置的预置位");
    EXPECT_TRUE(Visible(nmPcPagePresetList));
}

TEST_F(PanCamBench, NamingAPresetAndAFailedRenameRestoresTheOldName) {
    Configure(1, 0, true, Sixteen());
    m_bench.Click(kWndRoomControlDlg, PcName(nmPcBtnSaveSet));
    m_bench.Click(kWndRoomControlDlg, PcName(nmPcBtnCamListRight));
    m_bench.Click(kWndRoomControlDlg, PcName(nmPcBtnCamListRight));
    // Preset 13's rename button: page 2, position 1.
    zel_test::Notify(*m_bench.Pm(kWndRoomControlDlg), Sub(2, 1, nmPcBtnSetPresetName), L"click");
    m_bench.Pump();
    // The rename button selects its own preset: 2 * 6 + 1 = 13, without a click on the item
    // before.
    EXPECT_EQ(Logic()->GetSelPreset(), 13);
    EXPECT_TRUE(Visible(nmPcPageNameSet));
    EXPECT_EQ(m_bench.Text(kWndRoomControlDlg, PcName(nmPcEditName)), L"Preset 13");
    // An empty name is refused and the name page stays open, so the user can go on typing.
    m_bench.SetText(kWndRoomControlDlg, PcName(nmPcEditName), L"");
    m_bench.Click(kWndRoomControlDlg, PcName(nmPcBtnSet));
    EXPECT_EQ(BoxTexts().back(), L"请填写预置位名");
    EXPECT_TRUE(Visible(nmPcPageNameSet));
    m_bench.SetText(kWndRoomControlDlg, PcName(nmPcEditName), L"讲台");
    m_bench.Click(kWndRoomControlDlg, PcName(nmPcBtnSet));
    ASSERT_EQ(Config().Count("SetPanCamName"), 1u);
    EXPECT_EQ(Config().Last("SetPanCamName").Arg<uint8_t>(0), 13);
    // The name goes out in GBK: two characters, two bytes each.
    EXPECT_STREQ(Config().Last("SetPanCamName").Arg<TPanCamName>(1).achPanCamName,
                 "\xbd\xb2\xcc\xa8");
    // The panel shows the new name at once, before the terminal has answered. The old name has to
    // be kept until then for the case of a failure.
    EXPECT_EQ(Sub(2, 1, nmPcPresetName)->GetText(), L"讲台");
    EXPECT_FALSE(Visible(nmPcPageNameSet));
    // The first parameter 0 is the failure, the second the preset. Both the item's text and the
    // list of presets return to the old name.
    m_bench.Post(UI_PAN_CAM_PRESET_NAME_IND, 0, 13);
    EXPECT_EQ(LastLog(), L"AddMsg 预置位名称修改失败 false");
    EXPECT_EQ(Sub(2, 1, nmPcPresetName)->GetText(), L"Preset 13");
    EXPECT_EQ(Logic()->GetPresets()[13].strName, L"Preset 13");
    // A success stores the name.
    m_bench.SetText(kWndRoomControlDlg, PcName(nmPcEditName), L"Lectern");
    m_bench.Click(kWndRoomControlDlg, PcName(nmPcBtnSet));
    m_bench.Post(UI_PAN_CAM_PRESET_NAME_IND, 1, 13);
    EXPECT_STREQ(Logic()->GetPanCamInfo().tPCamGroupName[0].tPanCamName[13].achPanCamName,
                 "Lectern");
}

TEST_F(PanCamBench, ALongNameIsCutAtAWholeCharacterWithin254Bytes) {
    Configure(1, 0, true, Sixteen());
    m_bench.Click(kWndRoomControlDlg, PcName(nmPcBtnSaveSet));
    Page(0)->SelectItem(0);
    m_bench.Pump();
    m_bench.Click(kWndRoomControlDlg, PcName(nmPcBtnPresetAdd));
    // 127 double-byte characters are 254 bytes; "x" first leaves room for 126 and one byte.
    m_bench.SetText(kWndRoomControlDlg, PcName(nmPcEditName), L"x" + std::wstring(127, L'讲'));
    m_bench.Click(kWndRoomControlDlg, PcName(nmPcBtnSet));
    const TPanCamName name = Config().Last("SetPanCamName").Arg<TPanCamName>(1);
    // The text would need 1 + 127 * 2 = 255 bytes and the limit is 254. Cutting at 254 would split
    // the last character, so it goes as a whole: 1 + 126 * 2 = 253.
    EXPECT_EQ(std::string(name.achPanCamName).size(), 253u);
    // The list holds the shortened name too, so the page shows what the terminal was sent and not
    // what was typed.
    EXPECT_EQ(Logic()->GetPresets()[0].strName, L"x" + std::wstring(126, L'讲'));
}

TEST_F(PanCamBench, RecallNeedsANamedPresetAndDeleteAsksFirst) {
    // Presets 0 and 2 have names and preset 1 has none, which makes it the one that cannot be
    // recalled.
    Configure(1, 0, true, {{{0, 0}, "Door"}, {{0, 2}, "Table"}});
    m_bench.Click(kWndRoomControlDlg, PcName(nmPcBtnPosSet));
    Page(0)->SelectItem(1);
    m_bench.Pump();
    m_bench.Click(kWndRoomControlDlg, PcName(nmPcBtnPresetOk));
    EXPECT_EQ(BoxTexts().back(), L"当前选中预置位无效");
    EXPECT_EQ(Config().Count("PanCamPresetMove"), 0u);
    // Its rename button does nothing in recall mode.
    zel_test::Notify(*m_bench.Pm(kWndRoomControlDlg), Sub(0, 1, nmPcBtnSetPresetName), L"click");
    m_bench.Pump();
    EXPECT_FALSE(Visible(nmPcPageNameSet));

    // Delete: nothing selected, Cancel, OK.
    m_bench.Click(kWndRoomControlDlg, PcName(nmPcBtnPresetCancel));
    m_bench.Click(kWndRoomControlDlg, PcName(nmPcBtnPosSet));
    m_bench.Click(kWndRoomControlDlg, PcName(nmPcBtnPresetDel));
    EXPECT_EQ(BoxTexts().back(), L"请先选择删除项");
    Page(0)->SelectItem(2);
    m_bench.Pump();
    // The answers are used up in order: the first question gets Cancel and must send nothing, the
    // second gets OK.
    m_bench.ScriptBoxAnswers({false, true});
    m_bench.Click(kWndRoomControlDlg, PcName(nmPcBtnPresetDel));
    EXPECT_EQ(BoxTexts().back(), L"确定要删除此预置位");
    EXPECT_EQ(Config().Count("PanCamPresetDelete"), 0u);
    m_bench.Click(kWndRoomControlDlg, PcName(nmPcBtnPresetDel));
    ASSERT_EQ(Config().Count("PanCamPresetDelete"), 1u);
    EXPECT_EQ(Config().Last("PanCamPresetDelete").Arg<uint8_t>(0), 2);
    // The item loses its name and picture as soon as the deletion is sent, ahead of the terminal's
    // answer.
    EXPECT_EQ(Sub(0, 2, nmPcPresetName)->GetText(), L"");
    EXPECT_EQ(Sub(0, 2, nmPcPresetListShotPic)->GetBkImage(), L"");
    // The first parameter tells success, the second the preset. With the success the name must be
    // gone from the stored record as well.
    m_bench.Post(UI_PAN_CAM_PRESET_DELETE_NTY, 1, 2);
    EXPECT_STREQ(Logic()->GetPanCamInfo().tPCamGroupName[0].tPanCamName[2].achPanCamName, "");
    m_bench.Post(UI_PAN_CAM_PRESET_DELETE_NTY, 0, 2);
    EXPECT_EQ(LastLog(), L"AddMsg 删除预置位失败 false");
    // Recall of the named one.
    Page(0)->SelectItem(0);
    m_bench.Pump();
    m_bench.Click(kWndRoomControlDlg, PcName(nmPcBtnPresetOk));
    // Preset 0 is a valid choice; nothing selected is -1, so a test for zero would be wrong here.
    EXPECT_EQ(Config().Last("PanCamPresetMove").Arg<uint8_t>(0), 0);
    m_bench.Post(UI_PAN_CAM_PRESET_IMPLE_NTY, 0, 0);
    EXPECT_EQ(LastLog(), L"AddMsg 调用预置位失败 false");
}

// ---- snapshots ----

// A terminal whose FTP server takes the connection and never greets: a transfer runs until the
// server stops.
using testcommon::SilentServer;

TEST_F(PanCamBench, ASaveWithFtpClosedOpensItAndFetchesOnlyAfterTheAnswer) {
    SilentServer server("127.0.59.4");  // holds the transfer while the test looks
    ASSERT_NE(server.Port(), 0);
    SetTerminalFtpPort(server.Port());
    m_bench.Fakes().session.Set("GetLoginIP", server.Address());
    Configure(1, 0, true, Sixteen());
    SetFtp(false);
    m_bench.Click(kWndRoomControlDlg, PcName(nmPcBtnSaveSet));
    Page(0)->SelectItem(4);
    m_bench.Pump();
    m_bench.Click(kWndRoomControlDlg, PcName(nmPcBtnPresetOk));
    // The terminal reports the save of preset 4 while its FTP service is closed. The page first
    // asks for it to be opened and remembers the preset; the queue stays empty until the answer
    // comes.
    m_bench.Post(UI_PAN_CAM_PRESET_SAVE_NTY, 1, 4);
    ASSERT_EQ(Diag().Count("SetFtp"), 1u);
    EXPECT_EQ(Diag().Last("SetFtp").Arg<TWQFtpInfo>(0).bOpen, 1);
    EXPECT_TRUE(Logic()->GetSnapQueue().empty());
    // Still closed: reported once, the request is done.
    m_bench.Post(UI_SET_ZV_FTP_RSP);
    EXPECT_EQ(LastLog(), std::wstring(L"AddMsg ") + kFtpOpenFailedText + L" false");
    // The remembered preset is dropped after the failure. Any later answer about FTP then finds
    // nothing waiting and neither logs nor fetches, as the next post shows.
    EXPECT_EQ(Logic()->GetSavedPreset(), -1);
    const size_t logs = m_bench.LinkCalls().size();
    m_bench.Post(UI_SET_ZV_FTP_RSP);  // another page's answer
    EXPECT_EQ(m_bench.LinkCalls().size(), logs);

    // Again, and this time the terminal opens it: the snapshot is queued once.
    m_bench.Post(UI_PAN_CAM_PRESET_SAVE_NTY, 1, 4);
    // The service is opened in the fake between the save and the answer, since the page looks at
    // GetFtpInfo again when the answer arrives.
    SetFtp(true);
    m_bench.Post(UI_SET_ZV_FTP_RSP);
    EXPECT_EQ(Logic()->GetSavedPreset(), -1);
    // The name can be seen in the queue because the silent server keeps its transfer from ending;
    // a name leaves the queue when its transfer is over.
    ASSERT_FALSE(Logic()->GetSnapQueue().empty());
    EXPECT_EQ(Logic()->GetSnapQueue().front(), L"pancam0_4.jpg");
    const size_t queued = Logic()->GetSnapQueue().size();
    // The same answer once more must not queue the snapshot a second time, as the remembered
    // preset is already -1.
    m_bench.Post(UI_SET_ZV_FTP_RSP);
    EXPECT_EQ(Logic()->GetSnapQueue().size(), queued);
    // A failed save: logged, nothing fetched.
    m_bench.Post(UI_PAN_CAM_PRESET_SAVE_NTY, 0, 5);
    EXPECT_EQ(LastLog(), L"AddMsg 保存预置位失败 false");
    EXPECT_EQ(Logic()->GetSnapQueue().size(), queued);
}

TEST_F(PanCamBench, ASaveWithFtpOpenIsQueuedOnceAndNotAgainOnALaterAnswer) {
    Configure(1, 0, true, Sixteen());
    SetFtp(true);
    // Nothing listens at the terminal's FTP port: the transfers end at once with an error.
    SetTerminalFtpPort(1);
    m_bench.Fakes().session.Set("GetLoginIP", uint32_t{0x7F000001});
    // Whatever the configuration may have queued has to run out first, so that the wait after the
    // save is for the saved preset alone.
    ASSERT_TRUE(PumpUntil([&] { return Logic()->GetSnapQueue().empty(); }));
    m_bench.Post(UI_PAN_CAM_PRESET_SAVE_NTY, 1, 9);
    // With the service open there is nothing to wait for: the snapshot is fetched straight away,
    // no preset is remembered and SetFtp is not called.
    EXPECT_EQ(Logic()->GetSavedPreset(), -1);
    EXPECT_EQ(Diag().Count("SetFtp"), 0u);
    ASSERT_TRUE(PumpUntil([&] { return Logic()->GetSnapQueue().empty(); }));
    // Another page's open answer later: this page fetches nothing again.
    m_bench.Post(UI_SET_ZV_FTP_RSP);
    EXPECT_TRUE(Logic()->GetSnapQueue().empty());
}

// The terminal's FTP server, pyftpdlib on a loopback address, with files under usr/snapshot.
class SnapshotServer {
public:
    // The files are written before the server starts, so they are there for the first client. Port
    // 0 lets the system choose a free port, which the server then prints.
    SnapshotServer(const std::string& host, const std::map<std::string, std::string>& files)
        : m_host(host) {
        fs::create_directories(fs::path(m_root.path()) / "usr/snapshot");
        for (const auto& [name, bytes] : files)
            std::ofstream(fs::path(m_root.path()) / "usr/snapshot" / name, std::ios::binary)
                << bytes;
        m_server = std::make_unique<PeerProcess>(
            std::vector<std::string>{"/usr/bin/python3", ZEL_PEERS_DIR "/ftpserver.py", "--host",
                                     host, "--port", "0", "--root", m_root.path(), "--user",
                                     "ftpadmin", "--password", "Ftp_pw.1", "--encoding", "gbk"});
        const std::string line = m_server->ReadUntil("LISTENING ", zel_test::kDeadlineMs);
        // The port is the last word of the line: "LISTENING 40123" gives 40123. If no such line
        // comes in time, the port stays 0, and the tests check for that before they go on.
        if (!line.empty())
            m_wPort = static_cast<uint16_t>(std::stoi(line.substr(line.rfind(' ') + 1)));
    }
    uint16_t Port() const { return m_wPort; }
    uint32_t Address() const { return ntohl(inet_addr(m_host.c_str())); }

private:
    std::string m_host;
    // Declared before m_server and so destroyed after it: the directory outlasts the process
    // object that serves it.
    win32_test::TempDir m_root;
    std::unique_ptr<PeerProcess> m_server;
    uint16_t m_wPort = 0;
};

// A file that cannot be opened reads as an empty text, so comparing it with the expected bytes
// fails without a separate check.
std::string ReadFileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(PanCamBench, AConfigurationQueuesTheNamedPresetsOfEveryCameraInOrder) {
    SilentServer server("127.0.59.5");  // holds the first transfer while the test looks
    ASSERT_NE(server.Port(), 0);
    SetTerminalFtpPort(server.Port());
    m_bench.Fakes().session.Set("GetLoginIP", server.Address());
    SetFtp(true);
    // The port, the address and the open FTP service are set before this call, because the
    // configuration itself starts the fetching. The names expected below go by camera first, then
    // by preset, and leave out the presets without a name.
    Configure(2, 0, true, {{{0, 0}, "Door"}, {{0, 3}, "Table"}, {{1, 15}, "Back"}});
    EXPECT_EQ(
        std::vector<std::wstring>(Logic()->GetSnapQueue().begin(), Logic()->GetSnapQueue().end()),
        (std::vector<std::wstring>{L"pancam0_0.jpg", L"pancam0_3.jpg", L"pancam1_15.jpg"}));
    // The transfers end with errors once the server goes: the queue still runs to its end.
    server.Stop();
    ASSERT_TRUE(PumpUntil([&] { return Logic()->GetSnapQueue().empty(); }));
}

TEST_F(PanCamBench, TheQueuedSnapshotsAreFetchedAndAMissingOneDoesNotStopTheRest) {
    // pancam1_15.jpg is missing on the terminal: its transfer fails, the queue still ends.
    const std::map<std::string, std::string> files = {
        {"pancam0_0.jpg", std::string("\xff\xd8 door \xff\xd9")},
        {"pancam0_3.jpg", std::string("\xff\xd8 table \xff\xd9")},
    };
    SnapshotServer server("127.0.59.1", files);
    ASSERT_NE(server.Port(), 0);
    SetTerminalFtpPort(server.Port());
    m_bench.Fakes().session.Set("GetLoginIP", server.Address());
    SetFtp(true);
    const fs::path temp = fs::path(win32::WideToUtf8(GetModuleDir())) / "temp";
    std::error_code ec;
    // Copies from an earlier run would make the checks below pass without any transfer, so they
    // are removed first. A file that is not there is no error.
    for (const char* n : {"pancam0_0.jpg", "pancam0_3.jpg", "pancam1_15.jpg"})
        fs::remove(temp / n, ec);
    Configure(2, 0, true, {{{0, 0}, "Door"}, {{0, 3}, "Table"}, {{1, 15}, "Back"}});
    {
        // The order of the three is the test above's; a quick server may have delivered the
        // first file while the configuration was pumped in, so the queue is the list's tail.
        const std::vector<std::wstring> all{L"pancam0_0.jpg", L"pancam0_3.jpg", L"pancam1_15.jpg"};
        const std::vector<std::wstring> queue(Logic()->GetSnapQueue().begin(),
                                              Logic()->GetSnapQueue().end());
        ASSERT_FALSE(queue.empty());
        ASSERT_LE(queue.size(), all.size());
        // Compares the queue with the end of the full list: with two names left, it starts at the
        // second of the three.
        EXPECT_TRUE(std::equal(queue.begin(), queue.end(), all.end() - queue.size()));
    }
    ASSERT_TRUE(PumpUntil([&] { return Logic()->GetSnapQueue().empty(); }));
    for (const auto& [name, bytes] : files) EXPECT_EQ(ReadFileBytes(temp / name), bytes) << name;
    // A failed transfer may leave no file or an empty one; either is accepted. The size is asked
    // for only when the file exists.
    EXPECT_FALSE(fs::exists(temp / "pancam1_15.jpg", ec) &&
                 fs::file_size(temp / "pancam1_15.jpg", ec) > 0);
}

TEST_F(PanCamBench, ASavedPresetsSnapshotIsFetchedByteIdenticalAndShown) {
    const std::string image = std::string("\xff\xd8 preset eight of camera one \xff\xd9");
    SnapshotServer server("127.0.59.2", {{"pancam1_8.jpg", image}});
    ASSERT_NE(server.Port(), 0);
    SetTerminalFtpPort(server.Port());
    m_bench.Fakes().session.Set("GetLoginIP", server.Address());
    SetFtp(false);  // no refresh at the configuration
    // The names belong to camera 1, the current one, so that the file name pancam1_8.jpg shows
    // that both the camera and the preset number are right.
    std::map<std::pair<int, int>, std::string> names;
    for (int n = 0; n < 16; ++n) names[{1, n}] = "Seat " + std::to_string(n);
    Configure(2, 1, true, names);
    const fs::path local = fs::path(win32::WideToUtf8(GetModuleDir())) / "temp/pancam1_8.jpg";
    std::error_code ec;
    fs::remove(local, ec);
    m_bench.Click(kWndRoomControlDlg, PcName(nmPcBtnSaveSet));
    m_bench.Click(kWndRoomControlDlg, PcName(nmPcBtnCamListRight));
    Page(1)->SelectItem(2);
    m_bench.Pump();
    m_bench.Click(kWndRoomControlDlg, PcName(nmPcBtnPresetOk));
    // Opened before the save is reported, so the page fetches at once and does not go through the
    // request to open the service.
    SetFtp(true);
    m_bench.Post(UI_PAN_CAM_PRESET_SAVE_NTY, 1, 8);
    ASSERT_TRUE(PumpUntil([&] { return Logic()->GetSnapQueue().empty(); }));
    EXPECT_EQ(ReadFileBytes(local), image);
    // The panel built again shows it.
    m_bench.Click(kWndRoomControlDlg, PcName(nmPcBtnPosSet));
    EXPECT_EQ(Sub(1, 2, nmPcPresetListShotPic)->GetBkImage(),
              Logic()->SnapshotPath(L"pancam1_8.jpg"));
}

TEST_F(PanCamBench, AConfigurationDuringATransferKeepsTheRunningNameFirst) {
    SilentServer server("127.0.59.3");
    ASSERT_NE(server.Port(), 0);
    SetTerminalFtpPort(server.Port());
    m_bench.Fakes().session.Set("GetLoginIP", server.Address());
    SetFtp(true);
    Configure(1, 0, true, {{{0, 1}, "A"}, {{0, 2}, "B"}});
    ASSERT_EQ(Logic()->GetSnapQueue().size(), 2u);
    EXPECT_EQ(Logic()->GetSnapQueue().front(), L"pancam0_1.jpg");  // running
    // The terminal reports again (preset 1 gone, preset 5 named) while pancam0_1 runs.
    Configure(1, 0, true, {{{0, 2}, "B"}, {{0, 5}, "C"}});
    EXPECT_EQ(
        std::vector<std::wstring>(Logic()->GetSnapQueue().begin(), Logic()->GetSnapQueue().end()),
        (std::vector<std::wstring>{L"pancam0_1.jpg", L"pancam0_2.jpg", L"pancam0_5.jpg"}));
    // The running transfer ends (the server goes): its own name leaves, the others follow, none
    // is lost on the way (each ends with an error here).
    server.Stop();
    ASSERT_TRUE(PumpUntil([&] { return Logic()->GetSnapQueue().empty(); }));
}

TEST_F(PanCamBench, ALinkLossClosesThePanelAndTheTransfer) {
    Configure(1, 0, true, Sixteen());
    m_bench.Click(kWndRoomControlDlg, PcName(nmPcBtnSaveSet));
    m_bench.Click(kWndRoomControlDlg, PcName(nmPcBtnCamListRight));
    // The panel is open on page 1 when the link goes, so each of the values below has to change
    // because of this message.
    m_bench.Post(UI_DISCONNECT);
    EXPECT_EQ(Logic()->GetCurCam(), -1);
    EXPECT_EQ(Logic()->GetPage(), 0);
    // Mode 2 is neither saving nor recalling; the panel is closed.
    EXPECT_EQ(Logic()->GetPresetMode(), 2);
    EXPECT_FALSE(Visible(nmPcPagePresetList));
    // The arrows match page 0 of three again: nothing to the left, more to the right. The sixteen
    // presets are still held, so there are pages to turn to.
    EXPECT_FALSE(Enabled(nmPcBtnCamListLeft));
    EXPECT_TRUE(Enabled(nmPcBtnCamListRight));
    EXPECT_EQ(Logic()->GetPresets().size(), 16u);  // kept
}

}  // namespace
