/*
 * Drives the room control page: its tabs, speaker and microphone volume, main video and projection
 * sources, desktop microphones, and screens that lift or flip. User actions arrive as control
 * notifications and go to the terminal through the controllers that m_services hands out, with
 * their post results ignored. The terminal's answers come back as window messages, and these
 * refresh the cached members and the controls. Because showing a state can itself raise a
 * notification, handlers either set boxes silently or compare with the cached state before
 * sending. Caches such as m_mapVideoPort, m_emCurVgaType and m_abMicPower must therefore be
 * updated before the controls that show them.
 */
#include "ui/room/RoomCtrlLogic.h"

#include <cwchar>
#include <iterator>

#include "app/CommonInterface.h"
#include "app/GbkField.h"
#include "app/LogicRegistry.h"
#include "app/PageHandlers.h"
#include "app/PageLinks.h"
#include "app/UIMsgDef.h"
#include "duilib/ContainerUI.h"
#include "duilib/ControlUI.h"
#include "duilib/ListUI.h"
#include "duilib/OptionUI.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/ScrollBarUI.h"
#include "duilib/SlideTabLayoutUI.h"
#include "duilib/SliderUI.h"
#include "protocol/uimsgid.h"
#include "session/zelcenterctrlif.h"
#include "session/zelconfctrlif.h"
#include "session/zelconfigif.h"
#include "session/zelportdiagctrlif.h"
#include "ui/room/RoomCtrlServices.h"
#include "uiframe/AppFrame.h"
#include "uiframe/ControlFunctions.h"

ZEL_PROVIDE_PAGE(CRoomCtrlLogic, CRoomCtrlServices)

namespace {

// Pages of "slidetab" that belong to this page.
constexpr int kPageCamera = 1;
constexpr int kPageSpeaker = 2;
constexpr int kPageMic = 3;
constexpr int kPageMainVideo = 4;

// The main video options: window, port value sent, the label of its source state, the case
// applied before sending.
struct TMainVideoOption {
    // The check box or tab that the user picks; ChooseMainVideo acts when it is selected and its
    // port differs from the one known for the window.
    EmRoomCtrlName emOption;
    uint8_t byWindow;
    EmWQMtVideoPort emPort;
    EmRoomCtrlName emLabel;
    EmRoomCtrlName emCase;
};
// The order is fixed by literal indices elsewhere: MainVideoOptionOf returns 0 to 6, and the
// OnTabVedio handlers pass the same numbers to ChooseMainVideo. Moving or inserting a row means
// changing both. Window 0 owns rows 0 and 1, window 1 rows 2 to 4, window 2 rows 5 and 6.
constexpr TMainVideoOption kMainVideo[7] = {
    {nmRcVedio1Op1, 0, emWQC1Vid, nmRcLbVedio1Op1, nmRcCaseNull1},
    {nmRcVedio1Op2, 0, emWQC2Vid, nmRcLbVedio1Op2, nmRcCaseNull1},
    {nmRcVedio2Op1, 1, emWQC3Vid, nmRcLbVedio2Op1, nmRcCaseNull2},
    {nmRcVedio2Op2, 1, emWQC4Vid, nmRcLbVedio2Op2, nmRcCaseNull2},
    {nmRcVedio2Op3, 1, emWQC7Vid, nmRcLbVedio2Op3, nmRcCaseNull2},
    {nmRcVedio3Op1, 2, emWQC5Vid, nmRcLbVedio3Op1, nmRcCaseNull3},
    {nmRcVedio3Op2, 2, emWQC6Vid, nmRcLbVedio3Op2, nmRcCaseNull3},
};

// The option of a window that matches its port, as an index of kMainVideo.
int MainVideoOptionOf(uint8_t byWindow, EmWQMtVideoPort emPort) {
    // A port that matches none of the window's options falls to the window's last one, so the
    // result is a valid index whatever the port. Window 1 with emWQC4Vid gives 3, while window 1
    // with emWQC1Vid, which is not among its ports, gives 4.
    switch (byWindow) {
        case 0:
            return emPort != emWQC1Vid ? 1 : 0;
        case 1:
            return emPort == emWQC3Vid ? 2 : emPort == emWQC4Vid ? 3 : 4;
        default:
            return emPort == emWQC5Vid ? 5 : 6;
    }
}

// Desktop microphones: the rows' orders, and each one's partner (-1 none).
constexpr int kFirstRowOrder[3] = {6, 3, 0};
// Partners stand next to each other here (7 and 8, 4 and 5, 1 and 2), which lets BuildMicRows
// place separators between pairs. The order must agree with kMicPartner.
constexpr int kSecondRowOrder[6] = {7, 8, 4, 5, 1, 2};
// Indexed by microphone number, and symmetric: entry 4 is 5 and entry 5 is 4. Microphones 0, 3 and
// 6, those of the first row, have no partner.
constexpr int kMicPartner[9] = {-1, 2, 1, -1, 5, 4, -1, 8, 7};
constexpr int kMicCount = 9;

// Bounds the parallel name tables below, which are read at group number minus one. Groups count
// from 1, and group n owns bit n-1 of the selection masks, so five groups fit in the uint8_t
// masks.
constexpr int kDFMaxGroups = 5;
constexpr EmRoomCtrlName kDFLine[kDFMaxGroups] = {
    nmRcHorLineStyle1, nmRcHorLineStyle2, nmRcHorLineStyle3, nmRcHorLineStyle4, nmRcHorLineStyle5};
constexpr EmRoomCtrlName kDFLayout[kDFMaxGroups] = {
    nmRcSrceenLayout1, nmRcSrceenLayout2, nmRcSrceenLayout3, nmRcSrceenLayout4, nmRcSrceenLayout5};
constexpr EmRoomCtrlName kDFLabel[kDFMaxGroups] = {nmRcLabGroup1, nmRcLabGroup2, nmRcLabGroup3,
                                                   nmRcLabGroup4, nmRcLabGroup5};
constexpr EmRoomCtrlName kDFOption[kDFMaxGroups] = {
    nmRcOptIsControl1, nmRcOptIsControl2, nmRcOptIsControl3, nmRcOptIsControl4, nmRcOptIsControl5};
constexpr EmRoomCtrlName kDFSelectCase[kDFMaxGroups] = {nmRcCaseCheckSelect1, nmRcCaseCheckSelect2,
                                                        nmRcCaseCheckSelect3, nmRcCaseCheckSelect4,
                                                        nmRcCaseCheckSelect5};
constexpr EmRoomCtrlName kDFNotSelectCase[kDFMaxGroups] = {
    nmRcCaseCheckNotSelect1, nmRcCaseCheckNotSelect2, nmRcCaseCheckNotSelect3,
    nmRcCaseCheckNotSelect4, nmRcCaseCheckNotSelect5};
constexpr EmRoomCtrlName kVSourceLabel[7] = {nmRcLbVSource0, nmRcLbVSource1, nmRcLbVSource2,
                                             nmRcLbVSource3, nmRcLbVSource4, nmRcLbVSource5,
                                             nmRcLbVSource6};

// Sixteen characters hold the longest int with its sign, the percent sign and the terminator, so
// the text is not cut.
std::wstring PercentText(int nPercent) {
    wchar_t text[16];
    std::swprintf(text, std::size(text), L"%d%%", nPercent);
    return text;
}

// GetInterface hands back an untyped pointer, so the name asked for and the cast must match. Null
// comes back both for a missing control and for one that is not a container, and callers test just
// once.
DuiLib::CContainerUI* AsContainer(DuiLib::CControlUI* p) {
    return p != nullptr ? static_cast<DuiLib::CContainerUI*>(p->GetInterface(L"Container"))
                        : nullptr;
}

}  // namespace

// Turns a projection type into its row in the source list. In the ordinary case the type's value
// is the row. On kRcModelDocCamSecond the full screen camera takes row 0 and the document camera
// row 1, and the remaining types move down by one, so a type of value 2 sits in row 3.
int RoomVgaPosition(EmVgaType emType, EmZvModel emModel) {
    const int nType = static_cast<int>(emType);
    if (emModel != kRcModelDocCamSecond) return nType;
    if (emType == emVgaTypeFullScreenCamera) return 0;
    if (emType == emVgaTypeDocCamera) return 1;
    return nType + 1;
}

// Notifications are matched by kind and control name, window messages by number. The five group
// boxes and the box for all groups share OnCheckSrceenControl, which tells them apart by tag, and
// both projection notices lead to OnVgaInfoNotify. The window message handlers return false,
// including on their early exits.
APPFRAME_BEGIN_MSG_MAP(CRoomCtrlLogic)
MSG_NOTIFY(L"windowcreate", RoomCtrlName(nmRcRoomCtrlLayout), OnCreate)
MSG_NOTIFY(L"windowinit", RoomCtrlName(nmRcRoomCtrlLayout), OnInit)
MSG_NOTIFY(L"click", RoomCtrlName(nmRcBtnBack), OnBtnBack)
MSG_NOTIFY(L"click", RoomCtrlName(nmRcBtnExit), OnBtnExit)
MSG_NOTIFY(L"click", RoomCtrlName(nmRcBtnGoLeft), OnBtnGoLeft)
MSG_NOTIFY(L"click", RoomCtrlName(nmRcBtnGoRight), OnBtnGoRight)
MSG_NOTIFY(L"ctrlsize", RoomCtrlName(nmRcRoomCtrlOptLayout), OnRoomTabLayoutSizeChenged)
MSG_NOTIFY(L"selectchanged", RoomCtrlName(nmRcCamera), OnTabCamera)
MSG_NOTIFY(L"selectchanged", RoomCtrlName(nmRcSpeaker), OnTabSpeaker)
MSG_NOTIFY(L"selectchanged", RoomCtrlName(nmRcMic), OnTabMic)
MSG_NOTIFY(L"selectchanged", RoomCtrlName(nmRcMainVedio), OnTabMainVedio)
MSG_NOTIFY(L"selectchanged", RoomCtrlName(nmRcOptionFullCam), OnTabFullCamera)
MSG_NOTIFY(L"selectchanged", RoomCtrlName(nmRcOptionFileCam), OnTabFileCamera)
MSG_NOTIFY(L"itemselect", RoomCtrlName(nmRcComboCamSel), OnComboItemSel)
MSG_NOTIFY(L"valuechanging", RoomCtrlName(nmRcSldSpeaker), onSpeakerVolChanging)
MSG_NOTIFY(L"valuechanged", RoomCtrlName(nmRcSldSpeaker), onSpeakerVolChanged)
MSG_NOTIFY(L"valuechanging", RoomCtrlName(nmRcSldMic), onMicVolChanging)
MSG_NOTIFY(L"valuechanged", RoomCtrlName(nmRcSldMic), onMicVolChanged)
MSG_NOTIFY(L"selectchanged", RoomCtrlName(nmRcCheckSlient), OnCheckSlient)
MSG_NOTIFY(L"selectchanged", RoomCtrlName(nmRcCheckMute), OnCheckMute)
MSG_NOTIFY(L"selectchanged", RoomCtrlName(nmRcCheckSpeakerShortCut), OnCheckSpeakerShortCut)
MSG_NOTIFY(L"selectchanged", RoomCtrlName(nmRcCheckMicShortCut), OnCheckMicShortCut)
MSG_NOTIFY(L"selectchanged", RoomCtrlName(nmRcVedio1Op1), OnTabVedio1Op1)
MSG_NOTIFY(L"selectchanged", RoomCtrlName(nmRcVedio1Op2), OnTabVedio1Op2)
MSG_NOTIFY(L"selectchanged", RoomCtrlName(nmRcVedio2Op1), OnTabVedio2Op1)
MSG_NOTIFY(L"selectchanged", RoomCtrlName(nmRcVedio2Op2), OnTabVedio2Op2)
MSG_NOTIFY(L"selectchanged", RoomCtrlName(nmRcVedio2Op3), OnTabVedio2Op3)
MSG_NOTIFY(L"selectchanged", RoomCtrlName(nmRcVedio3Op1), OnTabVedio3Op1)
MSG_NOTIFY(L"selectchanged", RoomCtrlName(nmRcVedio3Op2), OnTabVedio3Op2)
MSG_NOTIFY(L"itemselect", RoomCtrlName(nmRcVedioSourceList), OnVedioItemSel)
MSG_NOTIFY(L"click", RoomCtrlName(nmRcBtnSet), OnBtnVedioItemSel)
MSG_NOTIFY(L"click", RoomCtrlName(nmRcMicControlBtn), OnBtnMicControl)
MSG_NOTIFY(L"selectchanged", RoomCtrlName(nmRcOptIsControl1), OnCheckSrceenControl)
MSG_NOTIFY(L"selectchanged", RoomCtrlName(nmRcOptIsControl2), OnCheckSrceenControl)
MSG_NOTIFY(L"selectchanged", RoomCtrlName(nmRcOptIsControl3), OnCheckSrceenControl)
MSG_NOTIFY(L"selectchanged", RoomCtrlName(nmRcOptIsControl4), OnCheckSrceenControl)
MSG_NOTIFY(L"selectchanged", RoomCtrlName(nmRcOptIsControl5), OnCheckSrceenControl)
MSG_NOTIFY(L"selectchanged", RoomCtrlName(nmRcOptIsControlAll), OnCheckSrceenControl)
MSG_NOTIFY(L"click", RoomCtrlName(nmRcBtnLiftSrceenUp), OnBtnLiftSrceenUp)
MSG_NOTIFY(L"click", RoomCtrlName(nmRcBtnFlipSrceenOpen), OnBtnFlipSrceenOpen)
MSG_NOTIFY(L"click", RoomCtrlName(nmRcBtnLiftSrceenDown), OnBtnLiftSrceenDown)
MSG_NOTIFY(L"click", RoomCtrlName(nmRcBtnFlipSrceenClose), OnBtnFlipSrceenClose)
MSG_NOTIFY(L"click", RoomCtrlName(nmRcBtnLiftSrceenStop), OnBtnLiftSrceenStop)
MSG_NOTIFY(L"click", RoomCtrlName(nmRcBtnFlipSrceenStop), OnBtnFlipSrceenStop)
MSG_WNDMSG(UI_DISCONNECT, OnDisconnect)
MSG_WNDMSG(UI_SPEAKER_VOL_NTY, OnSpeakerVolNty)
MSG_WNDMSG(UI_MIC_VOL_NTY, OnMicVolNty)
MSG_WNDMSG(UI_MUTE_OR_SILENCE_NTY, OnMuteOrSilencNty)
MSG_WNDMSG(UI_VGA_INFO_NTY, OnVgaInfoNotify)
MSG_WNDMSG(UI_CONF_VGA_INFO_NTY, OnVgaInfoNotify)
MSG_WNDMSG(UI_SEL_DUAL_PORT_IND, OnSelDualPortInd)
MSG_WNDMSG(UI_SEL_DEFAULT_DUAL_PORT_IND, OnSelDefaultDualPortInd)
MSG_WNDMSG(UI_SET_TAB_SHOW, OnSetTabShow)
MSG_WNDMSG(UI_SET_SHORTCUT_CHECK, OnSetShortCheck)
MSG_WNDMSG(UI_MAIN_VIDEO_SET_IND, OnMainVedioSetInd)
MSG_WNDMSG(UI_VID_SRC_NTY, OnVidSrcNty)
MSG_WNDMSG(UI_MIN_VIDEO_INFO_NTY, OnMinVedioInfoNty)
MSG_WNDMSG(UI_SET_VIDEO_INFO_NTY, OnSetVedioInfoNty)
MSG_WNDMSG(UI_ZV_DESKTOP_MIC_INFO_NTY, OnZvDesktopMicInfoNty)
MSG_WNDMSG(UI_ZV_MIC_POWER_STYLE_NTY, OnZvMicPowerStyleNty)
MSG_WNDMSG(UI_ZV_MIC_POWER_NTY, OnZvMicPowerNty)
MSG_WNDMSG(UI_ZV_SET_MIC_POWER_RSP, OnZvSetMicPowerRsp)
MSG_WNDMSG(UI_CENTRE_DF_SCREEN_CONFIG_NTY, OnCentreDFScreenConfigNty)
MSG_WNDMSG(UI_CENTRE_SELECT_DF_SCREEN_NTY, OnCentreSelectDFScreenNty)
MSG_WNDMSG(UI_MODIFY_DF_SCREEN_GROUP_IND, OnModifyDFScreenGroupInd)
MSG_WNDMSG(UI_CENTRE_DF_SCREEN_CMD_IND, OnCentreDFScreenCmdInd)
MSG_WNDMSG(UI_SELECT_DF_SCREEN_IND, OnSelectDFScreenInd)
APPFRAME_END_MSG_MAP()

// ---- window, tabs and arrows ----

bool CRoomCtrlLogic::OnCreate(DuiLib::TNotifyUI&) {
    return PageOnCreate(GetPaintManager(), m_services);
}

bool CRoomCtrlLogic::OnInit(DuiLib::TNotifyUI&) {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    AppFrame::SetControlVisible(false, pm, RoomCtrlName(nmRcPageNameSet));
    AppFrame::SetControlVisible(false, pm, RoomCtrlName(nmRcPagePresetList));
    // From here on OnSetTabShow selects tabs directly. A request that came earlier was kept in
    // m_nTabToShow and is carried out in the next lines; a kept 0 needs no action, as the page
    // then stays on the tab its layout starts with.
    m_bInited = true;
    if (m_nTabToShow == 1) AppFrame::SetOptionSelected(true, pm, RoomCtrlName(nmRcSpeaker));
    if (m_nTabToShow == 2) AppFrame::SetOptionSelected(true, pm, RoomCtrlName(nmRcMic));
    // Puts the names already held in m_tVideoInfoTool on the labels; entries that are still empty
    // leave the label text alone.
    UpdateVedioSourceNames();
    return false;
}

// The page's own back and exit leave as the title bar's back does, so that the overview comes
// up with its own title rather than under the page's.
bool CRoomCtrlLogic::OnBtnBack(DuiLib::TNotifyUI&) {
    (void)m_services.LeaveAsTitleBack(RoomCtrlName(nmRcRoomControlDlg));
    return true;
}

bool CRoomCtrlLogic::OnBtnExit(DuiLib::TNotifyUI&) {
    (void)m_services.LeaveAsTitleBack(RoomCtrlName(nmRcRoomControlDlg));
    return true;
}

bool CRoomCtrlLogic::OnBtnGoLeft(DuiLib::TNotifyUI&) {
    if (auto* pBar = AsContainer(
            AppFrame::FindControl(GetPaintManager(), RoomCtrlName(nmRcRoomCtrlOptLayout)))) {
        // Goes straight back to the start of the tab bar, however far it was scrolled. The arrows
        // are worked out again afterwards because they depend on the new position.
        pBar->SetScrollPos({0, 0});
    }
    UpdateOptArrowCase();
    return true;
}

bool CRoomCtrlLogic::OnBtnGoRight(DuiLib::TNotifyUI&) {
    if (auto* pBar = AsContainer(
            AppFrame::FindControl(GetPaintManager(), RoomCtrlName(nmRcRoomCtrlOptLayout)))) {
        // The target is the bar's own visible width, counted from the start and not from the
        // present position: a bar 600 wide asks for position 600, and a second click asks for 600
        // again.
        pBar->SetScrollPos({pBar->GetWidth(), 0});
    }
    UpdateOptArrowCase();
    return true;
}

bool CRoomCtrlLogic::OnRoomTabLayoutSizeChenged(DuiLib::TNotifyUI&) {
    UpdateOptArrowCase();
    return true;
}

// The pixel threshold grows with the layout when scaling is on. The product is cut to a whole
// number, so a threshold of 25 at a factor of 1.5 would give 37.
int RoomArrowThreshold() {
    if (!DuiLib::CPaintManagerUI::IsLayoutScaled()) return kRcArrowThreshold;
    return static_cast<int>(kRcArrowThreshold * DuiLib::CPaintManagerUI::GetScaleY());
}

// Chooses one of three arrow states. If the bar has no visible scroll bar, or its range is below
// the threshold, the initial case applies; otherwise a bar at position 0 offers the right arrow
// and a scrolled one the left arrow. With a threshold of 40, a range of 30 counts as fitting,
// while a range of 200 at position 0 shows the right arrow.
void CRoomCtrlLogic::UpdateOptArrowCase() {
    const int nThreshold = RoomArrowThreshold();
    auto* pBar =
        AsContainer(AppFrame::FindControl(GetPaintManager(), RoomCtrlName(nmRcRoomCtrlOptLayout)));
    DuiLib::CScrollBarUI* pScroll = pBar != nullptr ? pBar->GetHorizontalScrollBar() : nullptr;
    if (pScroll != nullptr && pScroll->IsVisible() && pScroll->GetScrollRange() >= nThreshold) {
        DoCase(pScroll->GetScrollPos() != 0 ? nmRcCaseMultyLeft : nmRcCaseMultyRight);
    } else {
        DoCase(nmRcCaseMultyIni);
    }
}

// Slides to a page by its index in the tab layout. It changes no tab option, so callers must have
// the matching option selected already; a missing layout makes it do nothing.
void CRoomCtrlLogic::SelectPage(int nPage) {
    DuiLib::CControlUI* p = AppFrame::FindControl(GetPaintManager(), RoomCtrlName(nmRcSlideTab));
    auto* pTab = p != nullptr
                     ? static_cast<DuiLib::CSlideTabLayoutUI*>(p->GetInterface(L"SlideTabLayout"))
                     : nullptr;
    if (pTab != nullptr) pTab->SelectItem(nPage);
}

void CRoomCtrlLogic::DoCase(EmRoomCtrlName emCase) {
    if (DuiLib::CPaintManagerUI* pm = GetPaintManager()) pm->DoCase(RoomCtrlName(emCase));
}

// Shows a state without raising "selectchanged". Terminal notices use it because an ordinary
// selection would run the user's handler, such as OnCheckMute, and send the state just received
// back as a new command. An option already in the wanted state is left untouched.
void CRoomCtrlLogic::SetSilently(EmRoomCtrlName emName, bool bSelected) {
    DuiLib::CControlUI* pControl = AppFrame::FindControl(GetPaintManager(), RoomCtrlName(emName));
    auto* pOption = pControl != nullptr
                        ? static_cast<DuiLib::COptionUI*>(pControl->GetInterface(L"Option"))
                        : nullptr;
    if (pOption != nullptr && pOption->IsSelected() != bSelected) pOption->SelectedNoMsg(bSelected);
}

void CRoomCtrlLogic::Log(const std::wstring& text) {
    m_services.AddMsg(text);
}

// A tab option's "selectchanged" also comes when it is unselected; only the selection slides.
bool CRoomCtrlLogic::OnTabCamera(DuiLib::TNotifyUI&) {
    if (AppFrame::IsOptionSelected(GetPaintManager(), RoomCtrlName(nmRcCamera)))
        SelectPage(kPageCamera);
    return true;
}
bool CRoomCtrlLogic::OnTabSpeaker(DuiLib::TNotifyUI&) {
    if (AppFrame::IsOptionSelected(GetPaintManager(), RoomCtrlName(nmRcSpeaker)))
        SelectPage(kPageSpeaker);
    return true;
}
bool CRoomCtrlLogic::OnTabMic(DuiLib::TNotifyUI&) {
    if (AppFrame::IsOptionSelected(GetPaintManager(), RoomCtrlName(nmRcMic))) SelectPage(kPageMic);
    return true;
}
bool CRoomCtrlLogic::OnTabMainVedio(DuiLib::TNotifyUI&) {
    if (AppFrame::IsOptionSelected(GetPaintManager(), RoomCtrlName(nmRcMainVedio)))
        SelectPage(kPageMainVideo);
    return true;
}

bool CRoomCtrlLogic::OnSetTabShow(DuiLib::WPARAM wParam, DuiLib::LPARAM, bool&) {
    const int nTab = static_cast<int>(wParam);
    // Before OnInit the tab is merely remembered, and a later request replaces an earlier one. The
    // tab codes here (0 camera, 1 speaker, 2 microphone) differ from the slide indices, which
    // start at 1 for the camera.
    if (!m_bInited) {
        m_nTabToShow = nTab;
        return false;
    }
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    switch (nTab) {
        case 2:
            AppFrame::SetOptionSelected(true, pm, RoomCtrlName(nmRcMic));
            break;
        case 1:
            AppFrame::SetOptionSelected(true, pm, RoomCtrlName(nmRcSpeaker));
            break;
        case 0:
            AppFrame::SetOptionSelected(true, pm, RoomCtrlName(nmRcCamera));
            // A request for the camera tab also asks for the full camera view, so the page does
            // not open on a document camera view chosen earlier. Codes other than 0 to 2 are
            // ignored.
            AppFrame::SetOptionSelected(true, pm, RoomCtrlName(nmRcOptionFullCam));
            break;
        default:
            break;
    }
    return false;
}

// ---- camera views ----

bool CRoomCtrlLogic::OnTabFullCamera(DuiLib::TNotifyUI&) {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    // The notification also comes when the option loses its selection, and running on then would
    // undo the view that has just been chosen.
    if (!AppFrame::IsOptionSelected(pm, RoomCtrlName(nmRcOptionFullCam))) return true;
    DoCase(nmRcCaseFullCameraSel);
    // The chosen option hides itself, leaving the other one as the way to switch. OnTabFileCamera
    // does the same in reverse.
    AppFrame::SetControlVisible(false, pm, RoomCtrlName(nmRcOptionFullCam));
    std::map<uint8_t, TCentreDCamCfg> mapCams;
    if (CZelCenterCtrlIF* pCenter = m_services.GetCenterCtrlIF()) pCenter->GetDCamMap(mapCams);
    bool bDocCam = false;
    // One document camera in use is enough to offer the other view. Without a centre controller
    // the map stays empty, and this handler does not show the option.
    for (const auto& [id, cfg] : mapCams) bDocCam = bDocCam || cfg.bDCamUsed != 0;
    if (bDocCam) AppFrame::SetControlVisible(true, pm, RoomCtrlName(nmRcOptionFileCam));
    return true;
}

bool CRoomCtrlLogic::OnTabFileCamera(DuiLib::TNotifyUI&) {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    if (!AppFrame::IsOptionSelected(pm, RoomCtrlName(nmRcOptionFileCam))) return true;
    DoCase(nmRcCaseFileCameraSel);
    CZelConfigIF* pConfig = m_services.GetConfigIF();
    // The way back to the full camera view is offered if the terminal reports at least one
    // panoramic camera; with a count of 0, or no configuration controller, it is not shown here.
    if (pConfig != nullptr && pConfig->GetPanCamInfo().byPanCamNum != 0)
        AppFrame::SetControlVisible(true, pm, RoomCtrlName(nmRcOptionFullCam));
    AppFrame::SetControlVisible(false, pm, RoomCtrlName(nmRcOptionFileCam));
    return true;
}

bool CRoomCtrlLogic::OnComboItemSel(DuiLib::TNotifyUI&) {
    return PageDoNothing();  // the panoramic camera page owns the combo
}

// ---- volumes ----

void CRoomCtrlLogic::ShowVolume(EmRoomCtrlName emLabel, int nPercent) {
    AppFrame::SetControlText(PercentText(nPercent), GetPaintManager(), RoomCtrlName(emLabel));
}

namespace {
// Reads the position from the control that raised the notification, not from the message's
// parameters. A sender that is missing or is not a slider counts as 0.
int SliderValue(DuiLib::TNotifyUI& msg) {
    auto* pSlider = msg.pSender != nullptr
                        ? static_cast<DuiLib::CSliderUI*>(msg.pSender->GetInterface(L"Slider"))
                        : nullptr;
    return pSlider != nullptr ? pSlider->GetValue() : 0;
}
}  // namespace

bool CRoomCtrlLogic::onSpeakerVolChanging(DuiLib::TNotifyUI& msg) {
    // While the slider is being dragged just the label follows. The command goes out from
    // onSpeakerVolChanged when the move ends, which spares the terminal a post for each step.
    ShowVolume(nmRcLbSpeakerVol, SliderValue(msg));
    return true;
}

bool CRoomCtrlLogic::onMicVolChanging(DuiLib::TNotifyUI& msg) {
    ShowVolume(nmRcLbMicVol, SliderValue(msg));
    return true;
}

bool CRoomCtrlLogic::onSpeakerVolChanged(DuiLib::TNotifyUI& msg) {
    const int nPercent = SliderValue(msg);
    ShowVolume(nmRcLbSpeakerVol, nPercent);
    CZelConfCtrlIF* pConf = m_services.GetConfCtrlIF();
    // The comparison is made in terminal volume units, not percent, so a small move that converts
    // to the present volume sends nothing. Such a move also leaves quiet switched on, because the
    // return comes before SetQuiet. When the volume does change, quiet is lifted first and the new
    // volume follows.
    const int nVolume = RoomVolumeFromPercent(nPercent);
    if (pConf == nullptr || nVolume == pConf->GetOutputVolume()) return true;
    // The terminal's notice updates the page; a lost post changes nothing here.
    if (pConf->IsQuiet() != 0) (void)pConf->SetQuiet(0);
    (void)pConf->SetOutputVolume(static_cast<uint8_t>(nVolume));
    return true;
}

bool CRoomCtrlLogic::onMicVolChanged(DuiLib::TNotifyUI& msg) {
    const int nPercent = SliderValue(msg);
    ShowVolume(nmRcLbMicVol, nPercent);
    CZelConfCtrlIF* pConf = m_services.GetConfCtrlIF();
    // Works as the speaker's does, with mute in the place of quiet: an unchanged volume sends
    // nothing and keeps mute, a changed one lifts mute before the volume is posted.
    const int nVolume = RoomVolumeFromPercent(nPercent);
    if (pConf == nullptr || nVolume == pConf->GetInputVolume()) return true;
    // The terminal's notice updates the page; a lost post changes nothing here.
    if (pConf->IsMute() != 0) (void)pConf->SetMute(0);
    (void)pConf->SetInputVolume(static_cast<uint8_t>(nVolume));
    return true;
}

// The notice serves as a signal; the volume itself is read from the conference controller. It is
// capped at kRcMaxVolume before the conversion so that the slider and label stay within their
// scale. Without a controller both show the percentage for volume 0.
void CRoomCtrlLogic::OnVolumeNty(bool bSpeaker) {
    CZelConfCtrlIF* pConf = m_services.GetConfCtrlIF();
    int nVolume = 0;
    if (pConf != nullptr) nVolume = bSpeaker ? pConf->GetOutputVolume() : pConf->GetInputVolume();
    if (nVolume > kRcMaxVolume) nVolume = kRcMaxVolume;
    const int nPercent = RoomPercentFromVolume(nVolume);
    DuiLib::CControlUI* p = AppFrame::FindControl(
        GetPaintManager(), RoomCtrlName(bSpeaker ? nmRcSldSpeaker : nmRcSldMic));
    auto* pSlider =
        p != nullptr ? static_cast<DuiLib::CSliderUI*>(p->GetInterface(L"Slider")) : nullptr;
    if (pSlider != nullptr) pSlider->SetValue(nPercent);
    ShowVolume(bSpeaker ? nmRcLbSpeakerVol : nmRcLbMicVol, nPercent);
}

bool CRoomCtrlLogic::OnSpeakerVolNty(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    OnVolumeNty(true);
    return false;
}

bool CRoomCtrlLogic::OnMicVolNty(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    OnVolumeNty(false);
    return false;
}

// ---- quiet, mute, shortcuts ----

bool CRoomCtrlLogic::OnCheckSlient(DuiLib::TNotifyUI&) {
    const bool bOn = AppFrame::IsOptionSelected(GetPaintManager(), RoomCtrlName(nmRcCheckSlient));
    // The terminal's notice updates the page; a lost post changes nothing here.
    if (CZelConfCtrlIF* pConf = m_services.GetConfCtrlIF()) (void)pConf->SetQuiet(bOn ? 1 : 0);
    return true;
}

bool CRoomCtrlLogic::OnCheckMute(DuiLib::TNotifyUI&) {
    const bool bOn = AppFrame::IsOptionSelected(GetPaintManager(), RoomCtrlName(nmRcCheckMute));
    // The terminal's notice updates the page; a lost post changes nothing here.
    if (CZelConfCtrlIF* pConf = m_services.GetConfCtrlIF()) (void)pConf->SetMute(bOn ? 1 : 0);
    return true;
}

bool CRoomCtrlLogic::OnMuteOrSilencNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool&) {
    // wParam 1 stands for quiet and other values for mute; lParam is the new state. The box is set
    // silently, as otherwise OnCheckSlient or OnCheckMute would post the same state again.
    SetSilently(wParam == 1 ? nmRcCheckSlient : nmRcCheckMute, lParam != 0);
    return false;
}

bool CRoomCtrlLogic::OnCheckSpeakerShortCut(DuiLib::TNotifyUI&) {
    const bool bOn =
        AppFrame::IsOptionSelected(GetPaintManager(), RoomCtrlName(nmRcCheckSpeakerShortCut));
    // The first parameter names the shortcut, 1 for the speaker and 2 for the microphone, and the
    // second says whether it is wanted. OnSetShortCheck reads the same two codes.
    m_services.PostToAllWindows(UI_SHORTCUT_NTY, 1, bOn ? 1 : 0);
    return true;
}

bool CRoomCtrlLogic::OnCheckMicShortCut(DuiLib::TNotifyUI&) {
    const bool bOn =
        AppFrame::IsOptionSelected(GetPaintManager(), RoomCtrlName(nmRcCheckMicShortCut));
    m_services.PostToAllWindows(UI_SHORTCUT_NTY, 2, bOn ? 1 : 0);
    return true;
}

bool CRoomCtrlLogic::OnSetShortCheck(DuiLib::WPARAM wParam, DuiLib::LPARAM, bool&) {
    // This message can tick a box but not clear one. The tick is silent, so no UI_SHORTCUT_NTY
    // goes round to the windows in reply.
    if (wParam == 2) SetSilently(nmRcCheckMicShortCut, true);
    if (wParam == 1) SetSilently(nmRcCheckSpeakerShortCut, true);
    return false;
}

// ---- main video sources ----

EmWQMtVideoPort& CRoomCtrlLogic::PortOf(uint8_t byWindow) {
    // A window without a known port gets emWQC1Vid stored on first use. The reference points into
    // the map, and OnMainVedioSetInd replaces the map's contents, so use the value at once and do
    // not keep the reference.
    return m_mapVideoPort.try_emplace(byWindow, emWQC1Vid).first->second;
}

void CRoomCtrlLogic::ChooseMainVideo(int nOption) {
    const TMainVideoOption& opt = kMainVideo[nOption];
    if (!AppFrame::IsOptionSelected(GetPaintManager(), RoomCtrlName(opt.emOption))) return;
    // Stops the echo: when OnMainVedioSetInd selects the option of the port now in force, the map
    // already holds that port and no request is sent. For a real choice the map is left as it is
    // until the terminal confirms, so PortOf keeps telling the confirmed port.
    if (PortOf(opt.byWindow) == opt.emPort) return;
    DoCase(opt.emCase);
    // The terminal's notice updates the page; a lost request changes nothing.
    if (CZelConfigIF* pConfig = m_services.GetConfigIF())
        (void)pConfig->SetVideoInfo(opt.emPort, opt.byWindow);
}

bool CRoomCtrlLogic::OnTabVedio1Op1(DuiLib::TNotifyUI&) {
    ChooseMainVideo(0);
    return true;
}
bool CRoomCtrlLogic::OnTabVedio1Op2(DuiLib::TNotifyUI&) {
    ChooseMainVideo(1);
    return true;
}
bool CRoomCtrlLogic::OnTabVedio2Op1(DuiLib::TNotifyUI&) {
    ChooseMainVideo(2);
    return true;
}
bool CRoomCtrlLogic::OnTabVedio2Op2(DuiLib::TNotifyUI&) {
    ChooseMainVideo(3);
    return true;
}
bool CRoomCtrlLogic::OnTabVedio2Op3(DuiLib::TNotifyUI&) {
    ChooseMainVideo(4);
    return true;
}
bool CRoomCtrlLogic::OnTabVedio3Op1(DuiLib::TNotifyUI&) {
    ChooseMainVideo(5);
    return true;
}
bool CRoomCtrlLogic::OnTabVedio3Op2(DuiLib::TNotifyUI&) {
    ChooseMainVideo(6);
    return true;
}

// wParam 0 reports a failure, and the log counts screens from 1, so lParam 0 reads as screen 1. On
// success the port map must be taken over before the option is selected; with the old map,
// ChooseMainVideo would see a difference and send a further request.
bool CRoomCtrlLogic::OnMainVedioSetInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool&) {
    const auto byWindow = static_cast<uint8_t>(lParam);
    if (wParam == 0) {
        wchar_t text[64];
        std::swprintf(text, std::size(text), kRcMainVideoFailed, static_cast<int>(lParam) + 1);
        Log(text);
        return false;
    }
    if (CZelConfigIF* pConfig = m_services.GetConfigIF())
        m_mapVideoPort = pConfig->GetVideoPortMap();
    // Main video options exist for windows 0 to 2. The check uses the full lParam, since the value
    // narrowed to uint8_t could turn 256 into window 0.
    if (lParam < 0 || lParam > 2) return false;
    const int nOption = MainVideoOptionOf(byWindow, PortOf(byWindow));
    AppFrame::SetOptionSelected(true, GetPaintManager(),
                                RoomCtrlName(kMainVideo[nOption].emOption));
    return false;
}

bool CRoomCtrlLogic::OnVidSrcNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool&) {
    // Values 0 to 2 are the main video windows and 3 is the projection source; others are dropped
    // before the narrowing cast below.
    if (lParam < 0 || lParam > 3) return false;
    const std::wstring strText = wParam != 0 ? kRcHasSignal : kRcNoSignal;
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    if (lParam == 3) {
        MarkCurrentVga(strText);
    } else {
        const auto byWindow = static_cast<uint8_t>(lParam);
        // The window's labels are emptied first, so the signal text stands beside the source in
        // use and does not linger on a former one. For window 1 on emWQC4Vid, rows 2, 3 and 4 are
        // cleared and row 3 then gets the text.
        for (const TMainVideoOption& opt : kMainVideo) {
            if (opt.byWindow == byWindow)
                AppFrame::SetControlText(L"", pm, RoomCtrlName(opt.emLabel));
        }
        const int nOption = MainVideoOptionOf(byWindow, PortOf(byWindow));
        AppFrame::SetControlText(strText, pm, RoomCtrlName(kMainVideo[nOption].emLabel));
    }
    // Choosing a projection source turned off the mouse for the rows; a source state from the
    // terminal turns it on again, whichever of the four values it was for.
    SetVgaItemsMouse(true);
    return false;
}

bool CRoomCtrlLogic::OnMinVedioInfoNty(DuiLib::WPARAM wParam, DuiLib::LPARAM, bool&) {
    const auto emPort = static_cast<EmWQMtVideoPort>(wParam);
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    // Ports emWQC4Vid and emWQC7Vid exclude each other: if the notice names one, the option for
    // the other is disabled. For emWQC7Vid, Op2 is off and Op3 on; for a port that is neither, the
    // three options are enabled.
    AppFrame::SetControlEnabled(true, pm, RoomCtrlName(nmRcVedio2Op1));
    AppFrame::SetControlEnabled(emPort != emWQC7Vid, pm, RoomCtrlName(nmRcVedio2Op2));
    AppFrame::SetControlEnabled(emPort != emWQC4Vid, pm, RoomCtrlName(nmRcVedio2Op3));
    return false;
}

bool CRoomCtrlLogic::OnSetVedioInfoNty(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    if (CZelConfigIF* pConfig = m_services.GetConfigIF())
        m_tVideoInfoTool = pConfig->GetVideoInfoTool();
    UpdateVedioSourceNames();
    return false;
}

void CRoomCtrlLogic::UpdateVedioSourceNames() {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    for (int i = 0; i < 7; ++i) {
        // The seven names are GBK fields of the terminal's record, in the order of kVSourceLabel.
        // An empty name leaves the label's present text in place instead of blanking it.
        const std::wstring strName =
            GbkFieldText(m_tVideoInfoTool.m_atVideoSourceName[i].m_achSourceName);
        if (!strName.empty()) AppFrame::SetControlText(strName, pm, RoomCtrlName(kVSourceLabel[i]));
    }
}

// ---- projection source ----

DuiLib::CListUI* CRoomCtrlLogic::VgaList() {
    DuiLib::CControlUI* p =
        AppFrame::FindControl(GetPaintManager(), RoomCtrlName(nmRcVedioSourceList));
    return p != nullptr ? static_cast<DuiLib::CListUI*>(p->GetInterface(L"List")) : nullptr;
}

// Takes the list, the default type and the current type together so that they belong to the same
// state. Without a configuration controller the earlier values stay.
void CRoomCtrlLogic::ReadVgaInfo() {
    CZelConfigIF* pConfig = m_services.GetConfigIF();
    if (pConfig == nullptr) return;
    m_vecVgaInfo = pConfig->GetVgaInfoList();
    m_emDefaultVgaType = pConfig->GetDefaultVgaType();
    m_emCurVgaType = pConfig->GetCurrentVgaType();
}

int CRoomCtrlLogic::VgaPosition(EmVgaType emType) {
    // The model decides the row order, so it is asked for at each use. Without the diagnostics
    // controller emUnknownZvModel is passed on.
    CZelPortDiagCtrlIF* pDiag = m_services.GetPortDiagCtrlIF();
    return RoomVgaPosition(emType, pDiag != nullptr ? pDiag->GetTerminalModel() : emUnknownZvModel);
}

void CRoomCtrlLogic::SetVgaItemLook(DuiLib::CControlUI* pItem, bool bSelected) {
    if (pItem == nullptr) return;
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    // Taking away the selected look also erases the row's signal text, while giving the look
    // leaves the text alone. Callers that write a signal text must therefore do so after the
    // clearing.
    if (!bSelected) AppFrame::SetControlText(L"", pm, RoomCtrlName(nmRcLbVedioSrc), pItem);
    AppFrame::SetControlBkImage(bSelected ? kRcVgaBtnSel : kRcVgaBtnIdle, pm,
                                RoomCtrlName(nmRcBtnSet), pItem);
    AppFrame::SetControlBkImage(bSelected ? kRcVgaPicSel : kRcVgaPicIdle, pm,
                                RoomCtrlName(nmRcPicLayout), pItem);
}

// Switches the row and its children separately, because the set button inside a row takes clicks
// of its own. Rows that are not containers have just the first switch.
void CRoomCtrlLogic::SetVgaItemsMouse(bool bEnable) {
    DuiLib::CListUI* pList = VgaList();
    if (pList == nullptr) return;
    for (int i = 0; i < pList->GetCount(); ++i) {
        if (DuiLib::CControlUI* pItem = pList->GetItemAt(i)) {
            pItem->SetMouseEnabled(bEnable);
            if (auto* pBox = AsContainer(pItem)) pBox->SetMouseChildEnabled(bEnable);
        }
    }
}

void CRoomCtrlLogic::UpdateVedioSourceList() {
    ReadVgaInfo();
    DuiLib::CListUI* pList = VgaList();
    if (pList == nullptr) return;
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    // Rows are created on the first notice after start or link loss; later notices rewrite names
    // in place. OnDisconnect clears the flag, and the next notice then empties the list and builds
    // it anew.
    if (!m_bVgaListBuilt) {
        m_bVgaListBuilt = true;
        pList->RemoveAll();
        AppFrame::IControlFactory* pFactory = AppFrame::IControlFactory::GetInstance();
        for (size_t i = 0; i < m_vecVgaInfo.size() && pFactory != nullptr; ++i) {
            DuiLib::CControlUI* pItem =
                pFactory->CreateControl(RoomCtrlName(nmRcVedioSourceListItem));
            if (pItem == nullptr) break;
            AppFrame::SetControlText(GbkFieldText(m_vecVgaInfo[i].m_achAlias), pm,
                                     RoomCtrlName(nmRcVedioItemName), pItem);
            if (DuiLib::CControlUI* pBtn =
                    AppFrame::FindControl(pm, RoomCtrlName(nmRcBtnSet), pItem)) {
                // The tag carries the row number, which OnBtnVedioItemSel uses to select the row.
                // It is also the index into m_vecVgaInfo, so rows must be added in the order of
                // that vector.
                pBtn->SetTag(static_cast<DuiLib::UINT_PTR>(i));
            }
            // The list takes ownership when Add succeeds. On failure the row still belongs to this
            // code and is deleted, and building stops so that row numbers and vector indices do
            // not drift apart.
            if (!pList->Add(pItem)) {
                delete pItem;
                break;
            }
        }
    } else {
        // Runs to the shorter of the two lengths, as the number of sources may differ from the
        // rows built earlier: with 5 rows and 4 sources, rows 0 to 3 get new names.
        for (int i = 0; i < pList->GetCount() && i < static_cast<int>(m_vecVgaInfo.size()); ++i) {
            AppFrame::SetControlText(GbkFieldText(m_vecVgaInfo[static_cast<size_t>(i)].m_achAlias),
                                     pm, RoomCtrlName(nmRcVedioItemName), pList->GetItemAt(i));
        }
    }
    // The current type was read at the top of this method, so if this selection notifies
    // OnVedioItemSel, the row's type equals m_emCurVgaType and nothing is sent. That rests on
    // VgaPosition and the vector's order agreeing.
    pList->SelectItem(VgaPosition(m_emCurVgaType));
}

bool CRoomCtrlLogic::OnVgaInfoNotify(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    UpdateVedioSourceList();
    return false;
}

bool CRoomCtrlLogic::OnVedioItemSel(DuiLib::TNotifyUI& msg) {
    DuiLib::CListUI* pList = VgaList();
    if (pList == nullptr) return true;
    const int nNew = static_cast<int>(msg.wParam);
    const int nOld = static_cast<int>(msg.lParam);
    // An old index of -1 means nothing was selected before, so there is no single row to reset and
    // the idle look goes to the whole list.
    if (nOld == -1 && !m_vecVgaInfo.empty()) {
        for (int i = 0; i < pList->GetCount(); ++i) SetVgaItemLook(pList->GetItemAt(i), false);
    }
    SetVgaItemLook(pList->GetItemAt(nOld), false);
    SetVgaItemLook(pList->GetItemAt(nNew), true);
    // While a switch is running the looks above still follow the selection, but a second request
    // is held back. The range test also covers a list with more rows than known sources.
    if (m_bVgaSwitching || nNew < 0 || nNew >= static_cast<int>(m_vecVgaInfo.size())) return true;
    const TVgaInfo& tInput = m_vecVgaInfo[static_cast<size_t>(nNew)];
    // Selections made by the code to show the terminal's state end here, since they name the type
    // already in use.
    if (tInput.m_emVgaType == m_emCurVgaType) return true;
    // Locks the list until the terminal answers. OnSelDualPortInd answers a choice made in a
    // conference, OnSelDefaultDualPortInd one made outside it, and both clear the flag.
    m_bVgaSwitching = true;
    pList->SetEnabled(false);
    SetVgaItemsMouse(false);
    CZelConfigIF* pConfig = m_services.GetConfigIF();
    if (pConfig == nullptr) return true;
    // The terminal's notice updates the page; a lost request changes nothing.
    if (m_services.IsInConf()) {
        (void)pConfig->SelDualInputPort(tInput.m_emVgaType);
    } else {
        (void)pConfig->SetDualInputPortName(tInput, 1);
    }
    return true;
}

bool CRoomCtrlLogic::OnBtnVedioItemSel(DuiLib::TNotifyUI& msg) {
    // The button does not send a request itself: selecting its row raises "itemselect", and
    // OnVedioItemSel does the rest. Clicks during a running switch are dropped.
    if (m_bVgaSwitching || msg.pSender == nullptr) return true;
    if (DuiLib::CListUI* pList = VgaList())
        pList->SelectItem(static_cast<int>(msg.pSender->GetTag()));
    return true;
}

void CRoomCtrlLogic::MarkCurrentVga(const std::wstring& strSignal) {
    DuiLib::CListUI* pList = VgaList();
    if (pList == nullptr) return;
    // Clearing comes first because it also wipes the signal text. The text for the current row is
    // written after that, and its selected look last, which leaves the text in place.
    for (int i = 0; i < pList->GetCount(); ++i) SetVgaItemLook(pList->GetItemAt(i), false);
    const int nPos = VgaPosition(m_emCurVgaType);
    DuiLib::CControlUI* pItem = pList->GetItemAt(nPos);
    AppFrame::SetControlText(strSignal, GetPaintManager(), RoomCtrlName(nmRcLbVedioSrc), pItem);
    SetVgaItemLook(pItem, true);
    pList->SelectItem(nPos);
}

bool CRoomCtrlLogic::OnSelDualPortInd(DuiLib::WPARAM, DuiLib::LPARAM lParam, bool&) {
    DuiLib::CListUI* pList = VgaList();
    if (pList != nullptr) pList->SetEnabled(true);
    // The flag is lifted before the selection below, so OnVedioItemSel meets the page in its
    // ordinary state. Results other than success just log a reason and leave m_emCurVgaType at the
    // input in use before the request.
    m_bVgaSwitching = false;
    switch (static_cast<EmVgaSwitchResult>(lParam)) {
        case em_VgaSwitchSucc:
            ReadVgaInfo();
            break;
        case em_VgaSwitchInvalid:
            Log(kRcVgaInvalid);
            break;
        case em_CurVgaNoSignal:
            Log(kRcVgaNoSignal);
            break;
        case em_WqNoDual:
            Log(kRcVgaNoDual);
            break;
        case em_VgaBusying:
            Log(kRcVgaBusy);
            break;
        default:
            Log(kRcVgaFailed);
            break;
    }
    if (pList != nullptr) {
        // Brings the selection back into line with the terminal. After a refused switch from row 0
        // to row 2, the current type is still that of row 0, so row 0 is selected again. If no
        // valid current type is known, the default type gives the row.
        pList->SelectItem(
            VgaPosition(m_emCurVgaType == emVgaTypeInValid ? m_emDefaultVgaType : m_emCurVgaType));
    }
    return false;
}

bool CRoomCtrlLogic::OnSelDefaultDualPortInd(DuiLib::WPARAM wParam, DuiLib::LPARAM, bool&) {
    m_bVgaSwitching = false;
    if (wParam != 0) {
        // Takes the new input over as the current type; without this, choosing the same row again
        // would look like a change and be sent once more.
        ReadVgaInfo();
        // The list takes choices again (an in-conference result does the same).
        if (DuiLib::CListUI* pList = VgaList()) pList->SetEnabled(true);
        SetVgaItemsMouse(true);
    } else {
        Log(kRcVgaFailed);
        UpdateVedioSourceList();
    }
    return false;
}

// ---- desktop microphones ----

bool CRoomCtrlLogic::OnZvDesktopMicInfoNty(DuiLib::WPARAM wParam, DuiLib::LPARAM, bool&) {
    // A nonzero value means there are no desktop microphones. m_bNoDesktopMic then keeps the style
    // and power handlers from touching the rows, though they go on storing what they receive; the
    // rows are built from that store when microphones are reported.
    if (wParam != 0) {
        DoCase(nmRcCaseNonDesktopMic);
        m_bNoDesktopMic = 1;
    } else {
        DoCase(nmRcCaseDesktopMic);
        m_bNoDesktopMic = 0;
        // Rows come before images, since building creates new buttons that do not yet show the
        // power state.
        BuildMicRows();
        UpdateMicButtons();
    }
    return false;
}

bool CRoomCtrlLogic::OnZvMicPowerStyleNty(DuiLib::WPARAM wParam, DuiLib::LPARAM, bool&) {
    // The message carries the address of a nine-value record. The values are copied here, so
    // nothing refers to the record after the handler returns.
    const auto* pState = reinterpret_cast<const TWqMicState*>(wParam);
    if (pState == nullptr) return false;
    for (int i = 0; i < kMicCount; ++i) m_abMicStyle[i] = pState->m_byMicState[i];
    // The style decides which buttons exist and which are enabled, so a change needs new rows and
    // then new images. A power notice needs just the images.
    if (m_bNoDesktopMic == 0) {
        BuildMicRows();
        UpdateMicButtons();
    }
    return false;
}

bool CRoomCtrlLogic::OnZvMicPowerNty(DuiLib::WPARAM wParam, DuiLib::LPARAM, bool&) {
    const auto* pState = reinterpret_cast<const TWqMicState*>(wParam);
    if (pState == nullptr) return false;
    for (int i = 0; i < kMicCount; ++i) m_abMicPower[i] = pState->m_byMicState[i];
    if (m_bNoDesktopMic == 0) UpdateMicButtons();
    return false;
}

void CRoomCtrlLogic::AddMicItem(DuiLib::CContainerUI* pRow, int nMic, bool bEnabled) {
    AppFrame::IControlFactory* pFactory = AppFrame::IControlFactory::GetInstance();
    DuiLib::CControlUI* pItem =
        pFactory != nullptr ? pFactory->CreateControl(RoomCtrlName(nmRcMicItem)) : nullptr;
    if (pItem == nullptr) return;
    if (DuiLib::CControlUI* pBtn =
            AppFrame::FindControl(GetPaintManager(), RoomCtrlName(nmRcMicControlBtn), pItem)) {
        // The tag is the microphone's number, which differs from its place in the row.
        // UpdateMicButtons and OnBtnMicControl read it back as an index into m_abMicPower.
        pBtn->SetTag(static_cast<DuiLib::UINT_PTR>(nMic));
        pBtn->SetEnabled(bEnabled);
    }
    // A row that accepts the item owns it from then on; a refused item is deleted here. Separators
    // in AddMicLine follow the same rule.
    if (!pRow->Add(pItem)) delete pItem;
}

void CRoomCtrlLogic::AddMicLine(DuiLib::CContainerUI* pRow) {
    AppFrame::IControlFactory* pFactory = AppFrame::IControlFactory::GetInstance();
    DuiLib::CControlUI* pLine =
        pFactory != nullptr ? pFactory->CreateControl(RoomCtrlName(nmRcMicItemLine)) : nullptr;
    if (pLine != nullptr && !pRow->Add(pLine)) delete pLine;
}

void CRoomCtrlLogic::BuildMicRows() {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    auto* pFirst = AsContainer(AppFrame::FindControl(pm, RoomCtrlName(nmRcFirstRowList)));
    auto* pSecond = AsContainer(AppFrame::FindControl(pm, RoomCtrlName(nmRcSecondRowList)));
    if (pFirst == nullptr || pSecond == nullptr) return;
    // Assumes complete pairs until a second-row microphone turns out to be missing.
    // OnZvSetMicPowerRsp reads the result later to decide whether partners change together.
    m_bAllMicPairs = 1;
    pFirst->RemoveAll();
    pSecond->RemoveAll();
    std::vector<int> vecSecond;
    for (int nMic : kSecondRowOrder) {
        // The two rows treat absence differently. A second-row microphone is left out unless its
        // style is exactly 1, while the first row keeps its three places and disables the button
        // of a microphone with style 0.
        if (m_abMicStyle[nMic] == 1) {
            vecSecond.push_back(nMic);
        } else {
            m_bAllMicPairs = 0;
        }
    }
    for (size_t i = 0; i < std::size(kFirstRowOrder); ++i) {
        const int nMic = kFirstRowOrder[i];
        AddMicItem(pFirst, nMic, m_abMicStyle[nMic] != 0);
        if (i + 1 < std::size(kFirstRowOrder)) AddMicLine(pFirst);
    }
    if (vecSecond.empty()) {
        DoCase(nmRcCaseSingleRow);
        return;
    }
    DoCase(nmRcCaseDoubleRow);
    // Up to three second-row microphones use the narrow layout, four to six the wide one.
    DoCase(vecSecond.size() > 3 ? nmRcCaseSixMic : nmRcCaseThreeMic);
    for (size_t i = 0; i < vecSecond.size(); ++i) {
        const int nMic = vecSecond[i];
        AddMicItem(pSecond, nMic, true);
        // Complete pairs stay together: with all six present, a separator only after 8, 5, 2.
        const bool bMore = i + 1 < vecSecond.size();
        // With six microphones the row reads 7 8, line, 4 5, line, 1 2; number 2 ends a pair but
        // is last, so bMore keeps a line from trailing. With 7, 8 and 4 present the pairs are
        // incomplete, and lines follow 7 and 8.
        const bool bPairEnd = nMic == 8 || nMic == 5 || nMic == 2;
        if (bMore && (m_bAllMicPairs == 0 || bPairEnd)) AddMicLine(pSecond);
    }
}

void CRoomCtrlLogic::UpdateMicButtons() {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    for (EmRoomCtrlName emRow : {nmRcFirstRowList, nmRcSecondRowList}) {
        auto* pRow = AsContainer(AppFrame::FindControl(pm, RoomCtrlName(emRow)));
        if (pRow == nullptr) continue;
        for (int i = 0; i < pRow->GetCount(); ++i) {
            DuiLib::CControlUI* pBtn =
                AppFrame::FindControl(pm, RoomCtrlName(nmRcMicControlBtn), pRow->GetItemAt(i));
            if (pBtn == nullptr) continue;
            // A disabled button in the first row stands for a microphone that is absent, so it
            // keeps the image from its layout and shows neither on nor off.
            if (emRow == nmRcFirstRowList && !pBtn->IsEnabled()) continue;
            const auto nMic = static_cast<size_t>(pBtn->GetTag());
            if (nMic >= kMicCount) continue;
            pBtn->SetBkImage(m_abMicPower[nMic] != 0 ? kRcMicOn : kRcMicOff);
        }
    }
}

bool CRoomCtrlLogic::OnBtnMicControl(DuiLib::TNotifyUI& msg) {
    CZelConfCtrlIF* pConf = m_services.GetConfCtrlIF();
    // With mute on, the click is ignored and no power command goes out.
    if (pConf == nullptr || msg.pSender == nullptr || pConf->IsMute() != 0) return true;
    const auto nMic = static_cast<size_t>(msg.pSender->GetTag());
    // Keeps the index within m_abMicPower. The command below asks for the opposite of the stored
    // power, 1 becoming 0, and the stored value itself changes when the terminal reports back.
    if (nMic >= kMicCount) return true;
    // The terminal's notice updates the page; a lost post changes nothing here.
    (void)pConf->SetMicPower(static_cast<uint8_t>(nMic), m_abMicPower[nMic] != 0 ? 0 : 1);
    return true;
}

bool CRoomCtrlLogic::OnZvSetMicPowerRsp(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool&) {
    // wParam is unsigned, so the upper bound alone keeps both tables within range.
    if (wParam >= kMicCount) return false;
    const int32_t bOn = lParam != 0 ? 1 : 0;
    m_abMicPower[wParam] = bOn;
    // With the three pairs complete, partners share one state: an answer for 4 also sets 5. With
    // an incomplete set, or for 0, 3 and 6, the answer changes that microphone alone.
    if (m_bAllMicPairs != 0 && kMicPartner[wParam] >= 0) m_abMicPower[kMicPartner[wParam]] = bOn;
    if (m_bNoDesktopMic == 0) UpdateMicButtons();
    return false;
}

// ---- lifting and flipping screens ----

void CRoomCtrlLogic::ReadDFScreenConfig() {
    // Starts zeroed, so without a centre controller m_HaveDF is 0 and the screen controls are
    // hidden below.
    TCenDownOrFlipScreenInfo tInfo{};
    // The call fills tInfo; what it answers is the same record.
    if (CZelCenterCtrlIF* pCenter = m_services.GetCenterCtrlIF())
        (void)pCenter->GetDFScreenInfo(tInfo);
    // The count comes from the terminal and later bounds loops over five-entry tables; a report of
    // 7 groups is treated as 5.
    m_dwDFGroupNum = tInfo.dwGroupNum > kDFMaxGroups ? kDFMaxGroups : tInfo.dwGroupNum;
    m_byDFAllMask = 0;
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    if (tInfo.m_HaveDF == 0) {
        AppFrame::SetControlVisible(false, pm, RoomCtrlName(nmRcScreen));
        AppFrame::SetControlVisible(false, pm, RoomCtrlName(nmRcCtlScreen));
        // The tab being hidden may be the one on show, so the page moves to nmRcSwitch first
        // rather than stay on a tab the user can no longer see.
        if (AppFrame::IsOptionSelected(pm, RoomCtrlName(nmRcScreen)))
            AppFrame::SetOptionSelected(true, pm, RoomCtrlName(nmRcSwitch));
        return;
    }
    AppFrame::SetControlVisible(true, pm, RoomCtrlName(nmRcScreen));
    AppFrame::SetControlVisible(true, pm, RoomCtrlName(nmRcCtlScreen));
    for (uint32_t i = 1; i <= kDFMaxGroups; ++i) {
        AppFrame::SetControlVisible(i == m_dwDFGroupNum, pm, RoomCtrlName(kDFLine[i - 1]));
        AppFrame::SetControlVisible(i <= m_dwDFGroupNum, pm, RoomCtrlName(kDFLayout[i - 1]));
    }
    for (uint32_t i = 1; i <= m_dwDFGroupNum; ++i) {
        AppFrame::SetControlText(GbkFieldText(tInfo.tCenDownOrFlipScreenCfg[i - 1].achGroupName),
                                 pm, RoomCtrlName(kDFLabel[i - 1]));
        // Collects one bit for each group present: three groups give 1, 3, then 7. Comparing the
        // selection mask with this value tells whether the whole set is chosen.
        m_byDFAllMask = static_cast<uint8_t>(m_byDFAllMask | (1u << (i - 1)));
    }
    // Lifting and flipping screens share the groups and commands; the device type decides which
    // set of buttons and which title are shown.
    const bool bFlip = tInfo.emDeviceType == emXuanDeRollScreen;
    DoCase(bFlip ? nmRcCaseIsFlipSrceen : nmRcCaseIsLiftSrceen);
    AppFrame::SetControlText(bFlip ? kRcFlipTitle : kRcLiftTitle, pm, RoomCtrlName(nmRcScreen));
}

void CRoomCtrlLogic::ReadDFScreenSelection() {
    CZelCenterCtrlIF* pCenter = m_services.GetCenterCtrlIF();
    const uint32_t* pSel = pCenter != nullptr ? pCenter->GetSelectDFScreen() : nullptr;
    // Without a selection from the terminal the boxes and the mask stay as they are.
    if (pSel == nullptr) return;
    for (uint32_t i = 1; i <= m_dwDFGroupNum && i <= kDFMaxGroups; ++i) {
        const auto byBit = static_cast<uint8_t>(1u << (i - 1));
        // The box is set silently so that OnCheckSrceenControl does not send the selection back.
        // Since that handler does not run, the mask and the matching case are updated here as
        // well.
        SetSilently(kDFOption[i - 1], pSel[i - 1] != 0);
        if (pSel[i - 1] != 0) {
            m_byDFSelMask = static_cast<uint8_t>(m_byDFSelMask | byBit);
            DoCase(kDFSelectCase[i - 1]);
        } else {
            m_byDFSelMask = static_cast<uint8_t>(m_byDFSelMask & ~byBit);
            DoCase(kDFNotSelectCase[i - 1]);
        }
    }
    if (m_byDFSelMask == m_byDFAllMask) SetSilently(nmRcOptIsControlAll, true);
}

bool CRoomCtrlLogic::OnCentreDFScreenConfigNty(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    ReadDFScreenConfig();
    return false;
}

bool CRoomCtrlLogic::OnCentreSelectDFScreenNty(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    ReadDFScreenSelection();
    return false;
}

bool CRoomCtrlLogic::OnCheckSrceenControl(DuiLib::TNotifyUI& msg) {
    auto* pOption = msg.pSender != nullptr
                        ? static_cast<DuiLib::COptionUI*>(msg.pSender->GetInterface(L"Option"))
                        : nullptr;
    if (pOption == nullptr) return true;
    // The tag set in the layout names the box: 0 is the one for the whole set, 1 to 5 are the
    // groups. Other tags leave without sending.
    const auto nGroup = static_cast<uint32_t>(pOption->GetTag());
    const bool bTicked = pOption->IsSelected();
    if (nGroup == 0) {
        m_byDFSelMask = bTicked ? m_byDFAllMask : 0;
        DoCase(bTicked ? nmRcCaseCheckSelectAll : nmRcCaseCheckSelectNone);
        // The group boxes follow without notifications of their own.
        for (uint32_t i = 1; i <= m_dwDFGroupNum; ++i) SetSilently(kDFOption[i - 1], bTicked);
    } else if (nGroup <= kDFMaxGroups) {
        // Group 2 owns bit value 2: ticking it turns a mask of 5 into 7, and clearing it turns 7
        // back into 5. The whole mask is sent afterwards, not just the change.
        const auto byBit = static_cast<uint8_t>(1u << (nGroup - 1));
        if (bTicked) {
            m_byDFSelMask = static_cast<uint8_t>(m_byDFSelMask | byBit);
            DoCase(kDFSelectCase[nGroup - 1]);
        } else {
            m_byDFSelMask = static_cast<uint8_t>(m_byDFSelMask & ~byBit);
            DoCase(kDFNotSelectCase[nGroup - 1]);
        }
        // Keeps the box for the whole set in step with the groups. It must be silent, because its
        // own handler would overwrite the mask and set the group boxes.
        SetSilently(nmRcOptIsControlAll, m_byDFSelMask == m_byDFAllMask);
    } else {
        return true;
    }
    // The terminal's notice updates the page; a lost post changes nothing here.
    if (CZelCenterCtrlIF* pCenter = m_services.GetCenterCtrlIF())
        (void)pCenter->SelectDFScreen(m_byDFSelMask);
    return true;
}

void CRoomCtrlLogic::SendDFScreenCommand(EmCommandType emCommand) {
    // The command carries no groups; the selection was sent before through SelectDFScreen. With no
    // group chosen there is nothing to move, and nothing is sent.
    if (m_byDFSelMask == 0) return;
    // The terminal's notice updates the page; a lost post changes nothing here.
    if (CZelCenterCtrlIF* pCenter = m_services.GetCenterCtrlIF())
        (void)pCenter->SendDFScreenCommand(emCommand);
}

bool CRoomCtrlLogic::OnBtnLiftSrceenUp(DuiLib::TNotifyUI&) {
    SendDFScreenCommand(emScreenUP);
    return true;
}
bool CRoomCtrlLogic::OnBtnFlipSrceenOpen(DuiLib::TNotifyUI&) {
    // Flipping uses the lift commands: open is sent as up, close as down, and stop is the same for
    // both.
    SendDFScreenCommand(emScreenUP);
    return true;
}
bool CRoomCtrlLogic::OnBtnLiftSrceenDown(DuiLib::TNotifyUI&) {
    SendDFScreenCommand(emScrrenDown);
    return true;
}
bool CRoomCtrlLogic::OnBtnFlipSrceenClose(DuiLib::TNotifyUI&) {
    SendDFScreenCommand(emScrrenDown);
    return true;
}
bool CRoomCtrlLogic::OnBtnLiftSrceenStop(DuiLib::TNotifyUI&) {
    SendDFScreenCommand(emScrrenStop);
    return true;
}
bool CRoomCtrlLogic::OnBtnFlipSrceenStop(DuiLib::TNotifyUI&) {
    SendDFScreenCommand(emScrrenStop);
    return true;
}

bool CRoomCtrlLogic::OnModifyDFScreenGroupInd(DuiLib::WPARAM wParam, DuiLib::LPARAM, bool&) {
    if (wParam != 0) {
        // The configuration must be read first, as it sets the group count that bounds the
        // selection loop and the mask that the selection is compared with.
        ReadDFScreenConfig();
        ReadDFScreenSelection();
    } else {
        m_services.ShowMessageBox(kRcDFGroupFailed);
    }
    return false;
}

bool CRoomCtrlLogic::OnCentreDFScreenCmdInd(DuiLib::WPARAM wParam, DuiLib::LPARAM, bool&) {
    // Success needs no reaction here, since the command changes no state that this page keeps; a
    // failure is shown to the user.
    if (wParam == 0) m_services.ShowMessageBox(kRcDFCmdFailed);
    return false;
}

bool CRoomCtrlLogic::OnSelectDFScreenInd(DuiLib::WPARAM wParam, DuiLib::LPARAM, bool&) {
    if (wParam != 0) {
        ReadDFScreenSelection();
    } else {
        m_services.ShowMessageBox(kRcDFSelectFailed);
    }
    return false;
}

// ---- link loss ----

bool CRoomCtrlLogic::OnDisconnect(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    // Drops what belonged to the lost session, so that a new one does not start from its sources
    // or microphone states. Resetting m_bVgaListBuilt makes the next notice rebuild the rows, and
    // resetting m_bVgaSwitching ends a wait for an answer from the old session.
    m_vecVgaInfo.clear();
    m_emDefaultVgaType = emVgaType001;
    m_emCurVgaType = emVgaType001;
    m_bVgaListBuilt = false;
    m_bVgaSwitching = false;
    m_bAllMicPairs = 0;
    for (int i = 0; i < kMicCount; ++i) {
        m_abMicStyle[i] = 0;
        m_abMicPower[i] = 0;
    }
    // Cleared silently: the link is gone, and these resets are not commands to lift quiet or mute.
    SetSilently(nmRcCheckSlient, false);
    SetSilently(nmRcCheckMute, false);
    return false;
}

// ---- the console's services ----

CZelConfCtrlIF* CRoomCtrlServices::GetConfCtrlIF() {
    // The page asks for the controller at each use and tests it for null instead of keeping the
    // pointer, so it does not hold on to one from an earlier session. The other three getters are
    // used the same way.
    return CCommonInterface::GetInstance()->GetConfCtrlIF();
}

CZelConfigIF* CRoomCtrlServices::GetConfigIF() {
    return CCommonInterface::GetInstance()->GetConfigIF();
}

CZelCenterCtrlIF* CRoomCtrlServices::GetCenterCtrlIF() {
    return CCommonInterface::GetInstance()->GetCenterCtrlIF();
}

CZelPortDiagCtrlIF* CRoomCtrlServices::GetPortDiagCtrlIF() {
    return CCommonInterface::GetInstance()->GetPortDiagCtrlIF();
}

bool CRoomCtrlServices::IsInConf() {
    TWQDovConfStatus tStatus{};
    CCommonInterface::GetInstance()->GetConfStatus(tStatus);
    // Just the connected state counts. During other call states OnVedioItemSel takes the path for
    // a terminal outside a conference.
    return tStatus.emState == em_CALL_CONNECTED;
}

void CRoomCtrlServices::AddMsg(const std::wstring& text) {
    CallPageLink(PageLinks().AddMsg, text, false);
}
