// CConfCtrlLogic: the conference control panel, the child window "ConfCtrlDlg" of the main frame
// (layout "ConfCtrlLayout"). The main menu opens it in a call or conference. It follows the
// room's conference: in a point-to-point H.323 call it selects the far end's camera and shows
// the camera page; in a multipoint conference, held on the conference server, it reads the
// server's conference every 2,000 ms (RefreshServerConf) and shows its endpoints and the tabs
// of the conference's functions; when the conference ends it resets and hides itself (when it
// or the TV-wall page is the page shown), and a lost link resets it.
//
// The panel's window also carries the tab pages of the media area, whose logics find their
// controls here.
//
// Files by concern: ConfCtrlLogic.cpp (the frame: map, creation, conference state, refresh,
// disconnect, timers), ConfCtrlDovList.cpp (endpoint list), ConfCtrlActions.cpp (endpoint
// actions), ConfCtrlTabs.cpp (tab strip), ConfCtrlDual.cpp (the room's dual stream and
// presentation source), ConfCtrlSwitches.cpp (voice activation, picture-in-picture, shortcuts),
// ConfCtrlInfo.cpp (conference information, chair, recording).
//
// Names: kConfCtrlNames below (the checklist test walks it on the real skin). Services:
// IConfCtrlServices (ConfCtrlServices.h), handed in by the logic factory. Timers: win32 thread
// timers whose ids are the three g_n... variables (0 while stopped).
//
// UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/PageNames.h"
#include "app/TickedList.h"
#include "duilib/TouchListUI.h"
#include "protocol/qvxrecords.h"
#include "serverclient/urlconfrecords.h"
#include "session/uirecords.h"
#include "uiframe/NotifyUIImpl.h"
#include "uiframe/Singleton.h"
#include "win32/types.h"

class IConfCtrlServices;

enum EmConfCtrlName : uint8_t {
    // The TV-wall page (the panel stands in for it), then the panel's own window and frame.
    nmTvWallChildDlg,
    nmConfCtrlDlg,
    nmConfCtrlLayout,
    nmConfDovList,
    nmConfCtrlSlideTab,
    nmComboConfCtrlShowEx,
    nmComboItem,
    nmItemText,
    nmConfCtrlEdtSearch,
    nmComboVoice,
    nmCheckPIP,
    nmCheckDovDual,
    nmCheckVoiceArouse,
    nmConfroomCramerLayout,
    nmLabConfName,
    nmCaseHavenotCtrlpower,
    nmCaseP2PFeccCam,
    nmCaseMultyFeccCam,
    nmCaseP2PConfCtrl,
    nmCaseP2P323ConfCtrl,
    // The strip's pages and the chair's and the other rooms' tab sets.
    nmCaseMultyIni,
    nmCaseMultyExta,
    nmCaseMultyConfChairCtrl,
    nmCaseMultyConfCtrl,
    nmCaseHaveCtrlPower,
    // The tab options.
    nmTabConfDov,
    nmTabVidMix,
    nmTabConfMix,
    nmTabConfPoll,
    nmTabConfDual,
    nmTabMixMotive,
    nmTabPip,
    nmTabSeatMotive,
    nmTabFeccCam,
    nmTabConfInfo,
    nmTabConfVideo,
    nmTabAudMix,
    nmTabConfRoll,
    nmTabTvWall,
    nmBtnGoLeft,
    nmBtnGoRight,
    // Controls the map binds that the tab pages lay out (each filled by its own page).
    nmBtnSet,
    nmVedioSourceList,
    nmBtnSetCtrl,
    nmBtnSetSpeaker,
    nmBtnSetDual,
    nmBtnSetQuiet,
    nmBtnSetMute,
    nmBtnHungupDov,
    nmBtnSelectPlay,
    nmBtnCancelSelView,
    nmConfDovListItem,
    nmBtnConfDovSel,
    nmListBtnSetCam,
    nmListBtnSetDual,
    nmListBtnSetSpeaker,
    nmListBtnSelectPlay,
    nmListBtnSetQuiet,
    nmListBtnSetMute,
    nmListBtnHangUp,
    nmBtnConfCall,
    nmBtnListMainPath,
    nmTxtMainPath,
    nmCheckStartVideo,
    nmBtnCheckPauseVideo,
    nmCheckDualShotCut,
    nmCheckVSShortCut,
    nmCheckSAShortCut,
    nmCheckPIPShortCut,
    nmCheckSeatArouse,
    nmConfDovListIndex,
    // The endpoint list's row and page (skin/confctrl/dovlist.xml, "ConfDovListItem").
    nmConfDovName,
    nmImgSpeaker,
    nmImgQuiet,
    nmImgMute,
    nmCaseParentItem,
    nmCaseOrdinary,
    nmCaseQuiet,
    nmCaseSetQuiet,
    nmCaseMute,
    nmCaseSetMute,
    nmCaseDual,
    nmCaseCancelDual,
    nmCaseSelectPlay,
    nmCaseCancelSelectPlay,
    nmCaseListSel,
    nmCaseListNoSel,
    nmCaseListDisabled,
    nmLayoutGroupPath1,
    nmTxtGroupPath1,
    nmLbConfShare,
    // The chair's and the speaker's labels of the information page.
    nmLbCtrlStaff,
    nmLbConfSpeaker,
    // The dual-stream page's input rows (skin/subcontrol.xml, "VedioSourceTouchListItem").
    nmVedioSourceTouchListItem,
    nmVedioItemName,
    nmPicLayout,
    nmLbVedioSrc,
    // The seat voice-activation page.
    nmBtnSpeakSeat1,
    nmBtnSpeakSeat2,
    nmBtnSpeakSeat3,
    nmLabSpeakSeat1,
    nmLabSpeakSeat2,
    nmLabSpeakSeat3,
    nmCaseSpkSeatAllSpk,
    nmCaseSpkSeatAllNotSpk,
    // The media tabs' shortcut boxes (laid out by those tabs' own pages).
    nmCheckVideoMixShortCut,
    nmCheckConfPollShortCut,
    nmCheckConfMixShortCut,
    nmCheckConfDiscussShortCut,
    nmCheckConfrollShortCut,
    nmCheckTvWallShot,
    // The information page and the recording page.
    nmLbConfTime,
    nmLbConfName,
    nmLbConfID,
    nmLbConfRate,
    nmLbConfPW,
    nmLbLocalIP,
    nmLbLocalID,
    nmOpMainstream,
    nmOpContentSharing,
    nmOpOnDemand,
    nmEdtVideoFile,
    nmVideoTimeLab,
    nmTabvedioLabel,
    nmPushControllayout,
    nmCaseVideoing,
    nmCaseVideoPused,
    nmCaseIsOnVideo,
    nmCaseIsNotVideo,
    // The main frame's window and its case.
    nmZel,
    nmCaseShowDovManage,
    nmConfCtrlCount
};

inline constexpr TPageName kConfCtrlNames[] = {
    {nmTvWallChildDlg, EmPageNameKind::window, L"TvWallChildDlg"},
    {nmConfCtrlDlg, EmPageNameKind::window, L"ConfCtrlDlg"},
    {nmConfCtrlLayout, EmPageNameKind::control, L"ConfCtrlLayout", L"Container"},
    {nmConfDovList, EmPageNameKind::control, L"ConfDovList", L"TouchList", {}, L"ConfCtrlSlideTab"},
    {nmConfCtrlSlideTab, EmPageNameKind::control, L"ConfCtrlSlideTab", L"SlideTabLayout"},
    {nmComboConfCtrlShowEx, EmPageNameKind::control, L"ComboConfCtrlShowEx", L"Combo"},
    {nmComboItem, EmPageNameKind::templ, L"ComboItem"},
    {nmItemText, EmPageNameKind::control, L"ItemText", L"Label", L"ComboItem"},
    {nmConfCtrlEdtSearch, EmPageNameKind::control, L"ConfCtrlEdtSearch", L"Edit"},
    {nmComboVoice, EmPageNameKind::control, L"ComboVoice", L"Combo"},
    {nmCheckPIP, EmPageNameKind::control, L"CheckPIP", L"Option"},
    {nmCheckDovDual, EmPageNameKind::control, L"CheckDovDual", L"Option"},
    {nmCheckVoiceArouse, EmPageNameKind::control, L"CheckVoiceArouse", L"Option"},
    {nmConfroomCramerLayout, EmPageNameKind::control, L"ConfroomCramerLayout", L"Container"},
    {nmLabConfName, EmPageNameKind::control, L"LabConfName", L"Label", {}, L"ConfroomCramerLayout"},
    {nmCaseHavenotCtrlpower, EmPageNameKind::uicase, L"caseHavenotCtrlpower"},
    {nmCaseP2PFeccCam, EmPageNameKind::uicase, L"caseP2PFeccCam"},
    {nmCaseMultyFeccCam, EmPageNameKind::uicase, L"caseMultyFeccCam"},
    {nmCaseP2PConfCtrl, EmPageNameKind::uicase, L"caseP2PConfCtrl"},
    {nmCaseP2P323ConfCtrl, EmPageNameKind::uicase, L"caseP2P323ConfCtrl"},
    {nmCaseMultyIni, EmPageNameKind::uicase, L"caseMultyIni"},
    {nmCaseMultyExta, EmPageNameKind::uicase, L"caseMultyExta"},
    {nmCaseMultyConfChairCtrl, EmPageNameKind::uicase, L"caseMultyConfChairCtrl"},
    {nmCaseMultyConfCtrl, EmPageNameKind::uicase, L"caseMultyConfCtrl"},
    {nmCaseHaveCtrlPower, EmPageNameKind::uicase, L"caseHaveCtrlPower"},
    {nmTabConfDov, EmPageNameKind::control, L"confdov", L"Option"},
    {nmTabVidMix, EmPageNameKind::control, L"vidmix", L"Option"},
    {nmTabConfMix, EmPageNameKind::control, L"confMix", L"Option"},
    {nmTabConfPoll, EmPageNameKind::control, L"confpoll", L"Option"},
    {nmTabConfDual, EmPageNameKind::control, L"confdual", L"Option"},
    {nmTabMixMotive, EmPageNameKind::control, L"mixmotive", L"Option"},
    {nmTabPip, EmPageNameKind::control, L"pip", L"Option"},
    {nmTabSeatMotive, EmPageNameKind::control, L"seatmotive", L"Option"},
    {nmTabFeccCam, EmPageNameKind::control, L"FeccCam", L"Option"},
    {nmTabConfInfo, EmPageNameKind::control, L"ConfInfo", L"Option"},
    {nmTabConfVideo, EmPageNameKind::control, L"ConfVideo", L"Option"},
    {nmTabAudMix, EmPageNameKind::control, L"audmix", L"Option"},
    {nmTabConfRoll, EmPageNameKind::control, L"confroll", L"Option"},
    {nmTabTvWall, EmPageNameKind::control, L"tvwall", L"Option"},
    {nmBtnGoLeft, EmPageNameKind::control, L"btnGoLeft", L"Button"},
    {nmBtnGoRight, EmPageNameKind::control, L"btnGoRight", L"Button"},
    {nmBtnSet, EmPageNameKind::control, L"btnSet", L"Button", L"VedioSourceTouchListItem"},
    {nmVedioSourceList, EmPageNameKind::control, L"VedioSourceList", L"TouchList"},
    {nmBtnSetCtrl, EmPageNameKind::control, L"BtnSetCtrl", L"Button"},
    {nmBtnSetSpeaker, EmPageNameKind::control, L"BtnSetSpeaker", L"Button"},
    {nmBtnSetDual, EmPageNameKind::control, L"BtnSetDual", L"Button"},
    {nmBtnSetQuiet, EmPageNameKind::control, L"BtnSetQuiet", L"Button"},
    {nmBtnSetMute, EmPageNameKind::control, L"BtnSetMute", L"Button"},
    {nmBtnHungupDov, EmPageNameKind::control, L"BtnHungupDov", L"Button"},
    {nmBtnSelectPlay, EmPageNameKind::control, L"BtnSelectPlay", L"Button"},
    {nmBtnCancelSelView, EmPageNameKind::control, L"BtnCancelSelView", L"Button"},
    {nmConfDovListItem, EmPageNameKind::templ, L"ConfDovListItem"},
    {nmBtnConfDovSel, EmPageNameKind::control, L"BtnConfDovSel", L"Option", L"ConfDovListItem"},
    {nmListBtnSetCam, EmPageNameKind::control, L"ListBtnSetCam", L"Button", L"ConfDovListItem"},
    {nmListBtnSetDual, EmPageNameKind::control, L"ListBtnSetDual", L"Button", L"ConfDovListItem"},
    {nmListBtnSetSpeaker, EmPageNameKind::control, L"ListBtnSetSpeaker", L"Button",
     L"ConfDovListItem"},
    {nmListBtnSelectPlay, EmPageNameKind::control, L"ListBtnSelectPlay", L"Button",
     L"ConfDovListItem"},
    {nmListBtnSetQuiet, EmPageNameKind::control, L"ListBtnSetQuiet", L"Button", L"ConfDovListItem"},
    {nmListBtnSetMute, EmPageNameKind::control, L"ListBtnSetMute", L"Button", L"ConfDovListItem"},
    {nmListBtnHangUp, EmPageNameKind::control, L"ListBtnHangUp", L"Button", L"ConfDovListItem"},
    {nmBtnConfCall, EmPageNameKind::control, L"BtnConfCall", L"Button", L"ConfDovListItem"},
    {nmBtnListMainPath, EmPageNameKind::control, L"BtnListMainPath", L"Button"},
    {nmTxtMainPath, EmPageNameKind::control, L"txtMainPath", L"Button"},
    {nmCheckStartVideo, EmPageNameKind::control, L"CheckStartVideo", L"Option"},
    {nmBtnCheckPauseVideo, EmPageNameKind::control, L"BtnCheckPauseVideo", L"Button"},
    {nmCheckDualShotCut, EmPageNameKind::control, L"CheckDualShotCut", L"Option"},
    {nmCheckVSShortCut, EmPageNameKind::control, L"CheckVSShortCut", L"Option"},
    {nmCheckSAShortCut, EmPageNameKind::control, L"CheckSAShortCut", L"Option"},
    {nmCheckPIPShortCut, EmPageNameKind::control, L"CheckPIPShortCut", L"Option"},
    {nmCheckSeatArouse, EmPageNameKind::control, L"CheckSeatArouse", L"Option"},
    {nmConfDovListIndex, EmPageNameKind::control, L"ConfDovListIndex", L"LetterIndex"},
    {nmConfDovName, EmPageNameKind::control, L"ConfDovName", L"Label", L"ConfDovListItem"},
    {nmImgSpeaker, EmPageNameKind::control, L"imgSpeaker", L"Control", L"ConfDovListItem"},
    {nmImgQuiet, EmPageNameKind::control, L"imgQuiet", L"Control", L"ConfDovListItem"},
    {nmImgMute, EmPageNameKind::control, L"imgMute", L"Control", L"ConfDovListItem"},
    {nmCaseParentItem, EmPageNameKind::uicase, L"caseParentItem"},
    {nmCaseOrdinary, EmPageNameKind::uicase, L"caseOrdinary"},
    {nmCaseQuiet, EmPageNameKind::uicase, L"caseQuiet"},
    {nmCaseSetQuiet, EmPageNameKind::uicase, L"caseSetQuiet"},
    {nmCaseMute, EmPageNameKind::uicase, L"caseMute"},
    {nmCaseSetMute, EmPageNameKind::uicase, L"caseSetMute"},
    {nmCaseDual, EmPageNameKind::uicase, L"caseDual"},
    {nmCaseCancelDual, EmPageNameKind::uicase, L"caseCancelDual"},
    {nmCaseSelectPlay, EmPageNameKind::uicase, L"caseSelectPlay"},
    {nmCaseCancelSelectPlay, EmPageNameKind::uicase, L"caseCancelSelectPlay"},
    {nmCaseListSel, EmPageNameKind::uicase, L"caseListSel"},
    {nmCaseListNoSel, EmPageNameKind::uicase, L"caseListNoSel"},
    {nmCaseListDisabled, EmPageNameKind::uicase, L"caseListDisabled"},
    {nmLayoutGroupPath1, EmPageNameKind::control, L"LayoutGroupPath1", L"Container"},
    {nmTxtGroupPath1, EmPageNameKind::control, L"txtGroupPath1", L"Label", {}, L"LayoutGroupPath1"},
    {nmLbConfShare, EmPageNameKind::control, L"lbConfShare", L"Label"},
    {nmLbCtrlStaff, EmPageNameKind::control, L"lbCtrlStaff", L"Label"},
    {nmLbConfSpeaker, EmPageNameKind::control, L"lbConfSpeaker", L"Label"},
    {nmVedioSourceTouchListItem, EmPageNameKind::templ, L"VedioSourceTouchListItem"},
    {nmVedioItemName, EmPageNameKind::control, L"vedioItemName", L"Label",
     L"VedioSourceTouchListItem"},
    {nmPicLayout, EmPageNameKind::control, L"picLayout", L"Container", L"VedioSourceTouchListItem"},
    {nmLbVedioSrc, EmPageNameKind::control, L"lbvediosrc", L"Label", L"VedioSourceTouchListItem"},
    {nmBtnSpeakSeat1, EmPageNameKind::control, L"btnSpeakSeat1", L"Button"},
    {nmBtnSpeakSeat2, EmPageNameKind::control, L"btnSpeakSeat2", L"Button"},
    {nmBtnSpeakSeat3, EmPageNameKind::control, L"btnSpeakSeat3", L"Button"},
    {nmLabSpeakSeat1, EmPageNameKind::control, L"LabSpeakSeat1", L"Label"},
    {nmLabSpeakSeat2, EmPageNameKind::control, L"LabSpeakSeat2", L"Label"},
    {nmLabSpeakSeat3, EmPageNameKind::control, L"LabSpeakSeat3", L"Label"},
    {nmCaseSpkSeatAllSpk, EmPageNameKind::uicase, L"CaseSpkSeatAllSpk"},
    {nmCaseSpkSeatAllNotSpk, EmPageNameKind::uicase, L"caseSpkSeatAllNotSpk"},
    {nmCheckVideoMixShortCut, EmPageNameKind::control, L"CheckVideoMixShortCut", L"Option"},
    {nmCheckConfPollShortCut, EmPageNameKind::control, L"CheckConfPollShortCut", L"Option"},
    {nmCheckConfMixShortCut, EmPageNameKind::control, L"CheckConfMixShortCut", L"Option"},
    {nmCheckConfDiscussShortCut, EmPageNameKind::control, L"CheckConfDiscussShortCut", L"Option"},
    {nmCheckConfrollShortCut, EmPageNameKind::control, L"CheckConfrollShortCut", L"Option"},
    {nmCheckTvWallShot, EmPageNameKind::control, L"CheckTvWallShot", L"Option"},
    {nmLbConfTime, EmPageNameKind::control, L"lbConfTime", L"Label"},
    {nmLbConfName, EmPageNameKind::control, L"lbConfName", L"Label"},
    {nmLbConfID, EmPageNameKind::control, L"lbConfID", L"Label"},
    {nmLbConfRate, EmPageNameKind::control, L"lbConfRate", L"Label"},
    {nmLbConfPW, EmPageNameKind::control, L"lbConfPW", L"Label"},
    {nmLbLocalIP, EmPageNameKind::control, L"lbLocalIP", L"Label"},
    {nmLbLocalID, EmPageNameKind::control, L"lbLocalID", L"Label"},
    {nmOpMainstream, EmPageNameKind::control, L"OpMainstream", L"Option"},
    {nmOpContentSharing, EmPageNameKind::control, L"OpContentSharing", L"Option"},
    {nmOpOnDemand, EmPageNameKind::control, L"OpOnDemand", L"Option"},
    {nmEdtVideoFile, EmPageNameKind::control, L"edtVideoFile", L"Edit"},
    {nmVideoTimeLab, EmPageNameKind::control, L"VideoTimeLab", L"Label"},
    {nmTabvedioLabel, EmPageNameKind::control, L"tabvedioLabel", L"Control"},
    {nmPushControllayout, EmPageNameKind::control, L"PushControllayout", L"Container"},
    {nmCaseVideoing, EmPageNameKind::uicase, L"caseVideoing"},
    {nmCaseVideoPused, EmPageNameKind::uicase, L"caseVideoPused"},
    {nmCaseIsOnVideo, EmPageNameKind::uicase, L"caseIsOnVideo"},
    {nmCaseIsNotVideo, EmPageNameKind::uicase, L"caseIsNotVideo"},
    {nmZel, EmPageNameKind::window, L"zel"},
    {nmCaseShowDovManage, EmPageNameKind::uicase, L"caseShowDovManage"},
};
static_assert(IsPageNameTable(kConfCtrlNames, nmConfCtrlCount));

constexpr std::wstring_view ConfCtrlName(EmConfCtrlName id) {
    return PageName(kConfCtrlNames, id);
}

// The rows of the panel's own window end here; from here the rows the tab pages' own files lay
// out follow, then the main frame's window and case.
inline constexpr EmConfCtrlName kFirstTabPageName = nmBtnSet;
inline constexpr EmConfCtrlName kFirstFrameName = nmZel;

// The server refresh period while the room is in a multipoint conference.
inline constexpr uint32_t kConfRefreshMs = 2000;

// Process-wide thread-timer ids, 0 while the timer does not run.
extern win32::UINT_PTR g_nSelOwnRoomTimer;
extern win32::UINT_PTR g_nConfRefreshTimer;
extern win32::UINT_PTR g_nDualCheckTimer;

// Serves g_nConfRefreshTimer (the refresh) and g_nSelOwnRoomTimer (a one-shot warning).
void ConfCtrlTimerProc(win32::HWND hWnd, win32::UINT uMsg, win32::UINT_PTR idEvent,
                       win32::DWORD dwTime);
// Serves g_nDualCheckTimer (the dual-stream check box enabled again).
void DualCheckTimerProc(win32::HWND hWnd, win32::UINT uMsg, win32::UINT_PTR idEvent,
                        win32::DWORD dwTime);

class CConfCtrlLogic : public AppFrame::CNotifyUIImpl,
                       public AutoUIFactory::Singleton<CConfCtrlLogic> {
    APPFRAME_DECLARE_MSG_MAP()
public:
    // The services are not owned and outlive the logic.
    explicit CConfCtrlLogic(IConfCtrlServices& services);
    ~CConfCtrlLogic() override;

    // ---- the frame ----
    bool OnCreate(DuiLib::TNotifyUI& msg);
    bool OnInit(DuiLib::TNotifyUI& msg);
    bool OnConfStateNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnDisconnect(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnSpeakerInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnEditSetFocus(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    // The eleven reads of the server's conference, addressed by the conference E164.
    void RefreshServerConf();
    // The timers' work on the panel.
    void OnSelOwnRoomTimer();
    void OnDualCheckTimer();

    // ---- endpoint list ----
    bool OnConfDovItemClick(DuiLib::TNotifyUI& msg);
    bool OnCheckConfDovItem(DuiLib::TNotifyUI& msg);
    bool OnSearchEditChange(DuiLib::TNotifyUI& msg);
    bool OnComboShowEx(DuiLib::TNotifyUI& msg);
    bool OnBtnListMainPath(DuiLib::TNotifyUI& msg);
    bool OnLetterIndex(DuiLib::TNotifyUI& msg);
    bool OnSetMuteDovRsp(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnSetQuietDovRsp(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnRefreshDovLstNotify(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnSpeakerNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnItemDualNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnItemSelViewNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnFreshConfMtStateNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    // Called by the main menu when it opens the panel (after it slid the panel in).
    void UpdateShowList();
    void UpdateDovLst();
    void UpdateGroupPath();

    // ---- endpoint actions ----
    bool OnBtnSetCtrl(DuiLib::TNotifyUI& msg);
    bool OnBtnSetSpeaker(DuiLib::TNotifyUI& msg);
    bool OnBtnSetDual(DuiLib::TNotifyUI& msg);
    bool OnBtnSetQuiet(DuiLib::TNotifyUI& msg);
    bool OnBtnSetMute(DuiLib::TNotifyUI& msg);
    bool OnBtnHungupDov(DuiLib::TNotifyUI& msg);
    bool OnBtnSelectPlay(DuiLib::TNotifyUI& msg);
    bool OnBtnCancelSelView(DuiLib::TNotifyUI& msg);
    bool OnBtnItemSetCam(DuiLib::TNotifyUI& msg);
    bool OnBtnItemSetDual(DuiLib::TNotifyUI& msg);
    bool OnBtnItemSetSpeaker(DuiLib::TNotifyUI& msg);
    bool OnBtnItemSelectPlay(DuiLib::TNotifyUI& msg);
    bool OnBtnItemSetQuiet(DuiLib::TNotifyUI& msg);
    bool OnBtnItemSetMute(DuiLib::TNotifyUI& msg);
    bool OnBtnItemHangUp(DuiLib::TNotifyUI& msg);
    bool OnBtnItemCall(DuiLib::TNotifyUI& msg);
    bool OnItemDualInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnCallOffDovInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnCloudSelViewStateNotify(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnFreshConfMtsNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnDualModeNotify(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnShowErrorMessgge(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);

    // ---- tab strip ----
    bool OnTabConfDov(DuiLib::TNotifyUI& msg);
    bool OnTabVideoMix(DuiLib::TNotifyUI& msg);
    bool OnTabConfMix(DuiLib::TNotifyUI& msg);
    bool OnTabConfPoll(DuiLib::TNotifyUI& msg);
    bool OnTabConfDual(DuiLib::TNotifyUI& msg);
    bool OnTabMixMotive(DuiLib::TNotifyUI& msg);
    bool OnTabPIP(DuiLib::TNotifyUI& msg);
    bool OnTabSeatMotive(DuiLib::TNotifyUI& msg);
    bool OnTabFeccCam(DuiLib::TNotifyUI& msg);
    bool OnTabConfInfo(DuiLib::TNotifyUI& msg);
    // The chair's discussion and roll-call tabs beside the strip bring their pages up.
    bool OnTabAudMix(DuiLib::TNotifyUI& msg);
    bool OnTabConfRoll(DuiLib::TNotifyUI& msg);
    bool OnTabConfVideo(DuiLib::TNotifyUI& msg);
    bool OnBtnGoLeft(DuiLib::TNotifyUI& msg);
    bool OnBtnGoRight(DuiLib::TNotifyUI& msg);
    bool OnSetTabShow(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnConfSwitchInfoNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    // Called by the main menu when it opens the panel (after UpdateShowList).
    void UpdateTabs();
    // Brings the tab of a UI_SET_TAB_SHOW type to the front.
    void ShowTab(int nType);
    // Reads the terminal's switches again and lists the tab ids the chair's strip holds.
    void BuildTabList();
    // The option of a tab id 0 to 9, null for another id or a missing option.
    DuiLib::CControlUI* FindTab(uint32_t dwTabId);
    // The chair's or the other rooms' tab set after the chair changed.
    void ApplyCtrlPowerCase();
    // Brings the list buttons in line with the checked rows the list shows.
    void UpdateCtrlButtons();
    // The checked endpoints the list shows, in the order they were checked: what the buttons
    // under the list act on (a check the search or the filter hides waits out of view).
    std::vector<TUrlMtInfo> ShownCheckedMt();
    // The ticks' model follows the server's endpoints and the rows in view (while a tick is
    // held: with none there is nothing to follow).
    void FollowTicks(TUrlMtListSnapshot endpoints);

    // ---- the room's dual stream and presentation source ----
    bool OnBtnVedioItemSel(DuiLib::TNotifyUI& msg);
    bool OnVedioItemSel(DuiLib::TNotifyUI& msg);
    bool OnCheckLocalDovDual(DuiLib::TNotifyUI& msg);
    bool OnDovDualRsp(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnRecvDualNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnDualOffLineNotify(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnSrcOffLineNotify(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnDualRcvInterruptNotify(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnDovDualNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnVidSrcNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnVgaInfoNotify(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnSelDualPortInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    // The terminal's answer to naming the default input (outside a conference).
    bool OnSelDefaultDualPortInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    // Reads the room's inputs again and builds the rows (once) or renames them.
    void UpdateVideoSourceList();
    // With bEnable the dual-stream box is enabled (unless it rests after a request), without it
    // an unchecked box is disabled; the rows take taps exactly when bRows.
    void EnableDualControls(bool bEnable, bool bRows);
    // Adds a line to the conference message log (not shown at once).
    static void AddLog(const std::wstring& text);

    // ---- voice activation, picture-in-picture, shortcuts ----
    bool OnCheckDualShotCut(DuiLib::TNotifyUI& msg);
    bool OnCheckPTPVoiceArouse(DuiLib::TNotifyUI& msg);
    bool OnCheckVSShortCut(DuiLib::TNotifyUI& msg);
    bool OnCheckSAShortCut(DuiLib::TNotifyUI& msg);
    bool OnCheckPIP(DuiLib::TNotifyUI& msg);
    bool OnCheckPIPShortCut(DuiLib::TNotifyUI& msg);
    bool OnCheckPTPSeatArouse(DuiLib::TNotifyUI& msg);
    bool OnPIPInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnPIPNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnSetShortCheck(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnZvAuxInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnShortCutQuiteAll(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnShortCutMuteAll(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnShortCutVoiceAct(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnFreshConfVadNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnChangeConfVadReq(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnSpokesManNotify(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);

    // ---- conference information, chair, recording ----
    bool OnBtnCheckStartVideo(DuiLib::TNotifyUI& msg);
    bool OnBtnCheckPauseVideo(DuiLib::TNotifyUI& msg);
    bool OnFreshConfInfoNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnFreshConfChairManNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnFreshConfSpokenManNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnFreshConfVideoNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnStartConfVideoReq(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    // Empties the labels of the conference information page.
    void BlankConfInfoLabels();

    // ---- state read by tests and the other pages ----
    bool IsInited() const { return m_bInited; }
    int32_t GetPendingTab() const { return m_nPendingTab; }
    bool HasCtrlPower() const { return m_bCtrlPower; }
    const std::vector<uint32_t>& GetTabs() const { return m_vecTabs; }
    // The endpoints the rows show, in row order (copies).
    std::vector<TUrlMtInfo> GetShowList() const;
    const std::vector<TUrlMtInfo>& GetCheckedList() const { return m_ticks.Ticks(); }
    int32_t GetSelItem() const { return m_nSelItem; }
    // The conference id and call type of the terminal's record as the page last read them (the
    // rest of the record, its rooms among it, is read where the controller keeps it).
    const TQemConfInfo& GetConfInfo() const { return m_tConfInfo; }

private:
    // The conference record when the room is in a conference (a default one otherwise); the
    // state read is handed back in status.
    TQemConfInfo FetchConfInfo(TWQDovConfStatus& status);
    // Reads the terminal's record where the controller keeps it (no copy of its rooms) and
    // keeps what the page uses between notices, the conference id and the call type, in
    // m_tConfInfo; a default record when the room is not in a conference.
    void KeepConfRecord();
    void OnP2PConf(const TQemConfInfo& conf, uint32_t dwEndpointType, bool& bReturnEarly);
    void OnMultipointConf(const TQemConfInfo& conf, DuiLib::WPARAM wParam, DuiLib::LPARAM lParam);
    void OnConfEnded();
    // Starts (again) the 2,000 ms refresh; stops a timer and zeroes its id.
    void RestartRefreshTimer();
    static void StopTimer(win32::UINT_PTR& id);
    // Applies a case of the panel's layout to the whole window.
    void DoCase(EmConfCtrlName caseName);
    bool IsOptionSelected(EmConfCtrlName option);
    // Selects an option with its "selectchanged", as a tap would.
    void SelectOption(EmConfCtrlName option);
    void SetCheckSilently(EmConfCtrlName box, bool bChecked);
    void SetControlVisible(EmConfCtrlName control, bool bVisible);
    void SetControlEnabled(EmConfCtrlName control, bool bEnabled);
    void SelectComboItem(EmConfCtrlName combo, int index);
    // Selects a page of "ConfCtrlSlideTab" and, for the tabs that hide it, the TV-wall page.
    bool SelectTabPage(int nPage, bool bHideTvWall);
    // Shows the tabs of m_vecTabs at positions [nFirst, nFirst + 7) and hides the others.
    void ShowTabWindow(size_t nFirst);
    // ---- the room's dual stream ----
    DuiLib::CTouchListUI* SourceList();
    // The row of an input type (the M815E_4K orders its rows differently).
    int SourceRowOf(EmVgaType emType);
    // The dual-stream box set silently to the terminal's state (checked without the controller).
    void SyncDualCheck();
    // The input list, default and current type copied from the terminal.
    void ReadVgaInfo();
    // Selects a row the terminal names (its highlight moves; no switch is sent).
    void SelectSourceRow(int nRow);
    // A row's images: selected or not; the marker text when given.
    void DrawSourceRow(int nRow, bool bSelected, const std::wstring* pMarker);
    // Switches to the input (in a conference) or makes it the default (outside one).
    void ApplySource(size_t nIndex);
    // ---- switches and information ----
    // Whether the room may act on the whole conference: not while another room chairs the
    // multipoint conference.
    bool MayActOnConf();
    void ShowConfInfo(const TUrlConfInfo& info);
    void ClearConfInfo();
    // The shortcut check box's state posted to the main menu.
    void PostShortCut(DuiLib::TNotifyUI& msg, uint32_t dwSwitch);
    void SetQuietOrMuteAll(const TQemConfInfo& conf, bool bMute);
    // The recording's file-name checks; an empty text when the name may be used.
    static std::wstring CheckVideoName(const std::wstring& name);
    // ---- endpoint list and actions ----
    bool IsInConf();
    TUrlMtInfo SpeakerMt();
    TUrlMtInfo ChairMt();
    // The server client's endpoint list, shared (an empty one without the server client).
    TUrlMtListSnapshot ServerMtList();
    // The row of "ConfDovList" that holds the control (the row itself or one of its children),
    // null when there is none.
    DuiLib::CControlUI* OwnRow(DuiLib::CControlUI* control);
    // A copy of the endpoint a row shows; false when the row holds none.
    bool RowMt(DuiLib::CControlUI* row, TUrlMtInfo& out);
    DuiLib::CControlUI* RowAt(int nIndex);
    void DoRowCase(DuiLib::CControlUI* row, EmConfCtrlName caseName);
    void SetRowBkImage(DuiLib::CControlUI* row, std::wstring_view image);
    // Fills one row made from the template from its endpoint (name, marks, cases, background).
    void DrawRow(DuiLib::CControlUI* row, const TUrlMtInfo& mt, int nIndex,
                 const TUrlMtInfo& speaker);
    void FilterShowList(std::vector<const TUrlMtInfo*>& vecMts);
    // Puts m_vecShowMt in pinyin order and m_vecShowKeys beside it (see m_tShowOrder).
    void SortShowList();
    // The endpoints found by the search, as the list shown holds them (a found endpoint that
    // left the conference is no longer shown), in the order they were found.
    void ShowFoundMts(const std::vector<TUrlMtInfo>& vecList);
    // The buttons under the list and in the rows: the requests of one kind for endpoints.
    TUrlConfMtId MtAddress(const TQemConfInfo& conf, const TUrlMtInfo& mt);
    // What a press on a role or toggle button means (CControlUI::SetPressMeaning): the state it
    // asks for the endpoint (speaker, chair, dual stream, mute, quiet: on or off), declared with
    // the state its row (or the ticked row, for the buttons under the list) shows. A click acts
    // on the state asked when the finger went down, never on the endpoint's state at the
    // release; the kit cancels a press whose meaning changed meanwhile.
    static std::wstring AskMeaning(bool bOn, const TUrlMtInfo& mt);
    // The state the control asks for the endpoint; none when it names another one (or none).
    static std::optional<bool> AskedOf(const DuiLib::CControlUI* control, const TUrlMtInfo& mt);
    // Gives the endpoint the role (bOn) or takes the role away (an empty mt_id).
    void SetChairOrSpeaker(const TQemConfInfo& conf, const TUrlMtInfo& mt, bool bChair, bool bOn);
    void AskDual(const TUrlMtInfo& mt, bool bOn);
    // Mutes (quiets) the online ones not muted yet (bOn), or opens them all.
    void SetQuietOrMute(const std::vector<TUrlMtInfo>& vecMts, bool bMute, bool bOn);
    // This room in the server's endpoint list (by the login address); false when not found.
    bool FindLocalMt(TUrlMtInfo& out);
    // Posts the select-view of m_tSelView to start (no such view yet) or to end.
    void PostSelView();
    // Runs a rebuild held back while a box was open.
    void EndHoldRefresh();

    IConfCtrlServices& m_services;

    DuiLib::CTouchListUI* m_pConfDovList = nullptr;  // not owned
    // The list's rows: made for the endpoints in view only, each drawn from the endpoint its
    // entry of m_vecShowMt points at, with the speaker of the last rebuild.
    std::unique_ptr<DuiLib::IRowBinder> m_pDovRows;
    // The choice of endpoints the list showed last (found or all, the filter): a rebuild of the
    // same choice keeps the operator's place in the list.
    DuiLib::CBoundPlace m_dovPlace;  // of "ConfDovList"
    TUrlMtInfo m_tRowSpeaker{};
    int32_t m_nShowFilter = 0;
    TQemConfInfo m_tConfInfo;
    int32_t m_nSelItem = -1;
    TDovInfo m_tGroupDov{};
    // All endpoints as last fetched: the server client's list, shared, never null.
    TUrlMtListSnapshot m_pConfMt;
    // The endpoints whose row check box is checked, in check order, with the rows in view: an
    // endpoint is looked up by its id and known by its identity (EndpointKey: the id with its
    // alias, number and address), which is its row's key in the list too.
    ticks::CTickedList<TUrlMtInfo, std::string> m_ticks{
        [](const TUrlMtInfo& mt) {
            return std::string(mt.achMtId, strnlen(mt.achMtId, sizeof mt.achMtId));
        },
        ticks::CTickedList<TUrlMtInfo, std::string>::FIdentity(AppendEndpointKey)};
    TUrlMtListSnapshot m_pTickSource;  // the list m_ticks reads, as last given
    std::vector<TUrlMtInfo> m_vecSearchMt;
    // The rows, in row order: each points at its endpoint in m_pShownList (or in a list
    // m_vecPinnedLists keeps, for a row a state notice refreshed), which stay as they are until
    // the next rebuild; a rebuild copies no endpoint.
    std::vector<const TUrlMtInfo*> m_vecShowMt;
    TUrlMtListSnapshot m_pShownList;
    std::vector<TUrlMtListSnapshot> m_vecPinnedLists;
    // Kept between rebuilds, so that a rebuild of a list of the same size allocates nothing:
    // the sort's buffer, and the search's found ids with the place of each (made again when the
    // search finds others).
    std::vector<const TUrlMtInfo*> m_vecSortScratch;
    struct TIdHash {
        using is_transparent = void;
        size_t operator()(std::string_view id) const { return std::hash<std::string_view>{}(id); }
    };
    std::vector<std::string> m_vecFoundIds;
    std::unordered_map<std::string, size_t, TIdHash, std::equal_to<>> m_mapFoundAt;
    TUrlMtInfo m_tLocalMt{};
    TUrlInspection m_tLocalInspection{};
    bool m_bSearching = false;
    bool m_bInited = false;
    int32_t m_nPendingTab = -1;
    std::vector<TVgaInfo> m_vecVgaInfo;
    EmVgaType m_emDefaultType = static_cast<EmVgaType>(1);
    EmVgaType m_emCurrentType = static_cast<EmVgaType>(1);
    bool m_bSrcListBuilt = false;
    bool m_bSwitchingSrc = false;
    // A row the terminal named is being selected: its "itemselect" only moves the highlight.
    bool m_bSelectingSrcRow = false;
    // The recording state the page showed last (the default name is filled when it becomes 0).
    int32_t m_nShownVideoState = -1;
    bool m_bCtrlPower = false;
    bool m_bHoldRefresh = false;
    bool m_bRefreshPending = false;
    TUrlSelView m_tSelView{};
    TUrlMtInfo m_tDualTarget{};
    bool m_bDualOn = false;  // what the dual press asked of m_tDualTarget
    WQConfSwInfo m_tConfSwInfo{};
    std::vector<uint32_t> m_vecTabs;
    // The rows' sort keys (pinyin initials of the aliases), in row order.
    std::vector<std::wstring> m_vecShowKeys;
    // The last pinyin sort of the shown endpoints: their aliases before it, in that order, and
    // the order it gave. Shown endpoints with the same aliases in the same order take that
    // order again and keep m_vecShowKeys, with no keys computed and no sort (the aliases are
    // compared in place).
    struct TShowOrder {
        std::vector<std::string> vecAliases;
        std::vector<size_t> vecOrder;
    };
    TShowOrder m_tShowOrder;
};
