// The room overview's screen list: the map, the three screen items and their look, the
// selection, the screen notices, the link loss and the timers' procedure.
#include "ui/conference/DovManageLogic.h"

#include <cstring>

#include "app/LogicRegistry.h"
#include "app/PageLinks.h"
#include "app/UIMsgDef.h"
#include "duilib/ListUI.h"
#include "duilib/OptionUI.h"
#include "duilib/PaintManagerUI.h"
#include "protocol/uimsgid.h"
#include "uiframe/AppFrame.h"
#include "uiframe/ControlFunctions.h"
#include "ui/conference/DovManageServices.h"
#include "win32/codepage.h"

using namespace dovmanage;

// Routes the page's control notices and window messages to their handlers and draws the three
// screen items from the terminal's screen records. A screen notice leads to GetScreenInfo, then to
// the item's name, image, tip and action cases. FindScreenList has to run before ScreenItem, which
// reads the list pointer it keeps. m_nSelScreen holds the selected position, -1 for none. One
// timer procedure serves the clock and the TV-wall guards, telling them apart by their stored ids.
ZEL_PROVIDE_PAGE(CDovManageLogic, CDovManageServices)

namespace {

// Timer ids, 0 while stopped (UI thread only).
win32::UINT_PTR g_nConfTimeTimer = 0;
win32::UINT_PTR g_nTVWallGuardTimerLeft = 0;
win32::UINT_PTR g_nTVWallGuardTimerRight = 0;

// Both dual values get the same image and tip, and both offer the cancel action.
bool IsDualPic(EMPosPic pic) {
    return pic == emPic_Dual || pic == emPic_SelDual;
}

}  // namespace

// ---- the map -----------------------------------------------------------------------------

APPFRAME_BEGIN_MSG_MAP(CDovManageLogic)
MSG_NOTIFY(L"itemclick", DovName(nmDovItem), OnDovScreenItemClick)
MSG_NOTIFY(L"click", DovName(nmDovBtnSelWatch), OnBtnScrSelWatch)
MSG_NOTIFY(L"click", DovName(nmDovBtnCancelSelWatch), OnBtnCancelSelWatch)
MSG_NOTIFY(L"click", DovName(nmDovSpeakSeat1), OnBtnSpeakSeat1)
MSG_NOTIFY(L"click", DovName(nmDovSpeakSeat2), OnBtnSpeakSeat2)
MSG_NOTIFY(L"click", DovName(nmDovSpeakSeat3), OnBtnSpeakSeat3)
MSG_NOTIFY(L"selectchanged", DovName(nmDovOptLocal), OnCheckScrLocal)
MSG_WNDMSG(UI_SEL_LOCAL_RSP, OnSelLocalRsp)
MSG_WNDMSG(UI_CANCEL_SEL_LOCAL_RSP, OnCancleSelLocalRsp)
MSG_NOTIFY(L"selectchanged", DovName(nmDovOptDual), OnCheckDualView)
MSG_WNDMSG(UI_SEL_DUAL_VIEW_RSP, OnSelDualViewRsp)
MSG_WNDMSG(UI_CANCEL_DUAL_VIEW_RSP, OnCancleDualViewRsp)
MSG_WNDMSG(UI_SPARE_SEL_DUAL_VIEW_IND, OnSpareSelDualViewInd)
MSG_WNDMSG(UI_SPARE_SEL_DUAL_VIEW_NTY, OnSpareSelDualViewNty)
MSG_NOTIFY(L"selectchanged", DovName(nmDovOptTVWall), OnCheckTVWView)
MSG_WNDMSG(UI_SEL_TVS_VIEW_RSP, OnSelTVSViewRsp)
MSG_WNDMSG(UI_CANCEL_SEL_TVS_VIEW_RSP, OnCancleSelTVSViewRsp)
MSG_WNDMSG(UI_CONF_STATE_NTY, OnConfStateNotify)
MSG_WNDMSG(UI_REFRESH_DOV_LIST, OnRefreshConfDovList)
MSG_WNDMSG(UI_SEL_VIEW_IND, OnSelViewInd)
MSG_WNDMSG(UI_SCREEN_STATE_NTY, OnScreenStateNty)
MSG_WNDMSG(UI_SPOKESMAN_NTY, OnSpokesManNotify)
MSG_WNDMSG(UI_FRESH_CONF_INFO_NTY, OnFreshConfInfoNty)
MSG_WNDMSG(UI_DISCONNECT, OnDisconnect)
MSG_WNDMSG(UI_MUTE_OR_SILENCE_NTY, OnMuteOrSilencNty)
MSG_WNDMSG(UI_CLOUD_CONF_MIX_NTY, OnConfMixNotify)
MSG_WNDMSG(UI_EP_IN_AUD_MIX_NTY, OnEpInAudMixNty)
APPFRAME_END_MSG_MAP()

// ---- life ----------------------------------------------------------------------------------

CDovManageLogic::CDovManageLogic(IDovManageServices& services) : m_services(services) {
    FillDovManagePageLinks(this);
}

CDovManageLogic::~CDovManageLogic() {
    // The timers' procedure reaches the page through its instance: none may outlive it.
    if (GetInstance() != this) return;
    for (win32::UINT_PTR* id :
         {&g_nConfTimeTimer, &g_nTVWallGuardTimerLeft, &g_nTVWallGuardTimerRight}) {
        if (*id != 0) win32::KillTimer(nullptr, *id);
        *id = 0;
    }
    FillDovManagePageLinks(nullptr);
}

// pLogic just says whether to fill or empty the links. The lambdas look the instance up at each
// call instead of holding the pointer, so a call after the logic is gone does nothing.
void FillDovManagePageLinks(CDovManageLogic* pLogic) {
    TPageLinks& links = PageLinks();
    if (pLogic == nullptr) {
        links.InitScreenList = nullptr;
        links.ClearScreenSel = nullptr;
        return;
    }
    links.InitScreenList = [] {
        if (CDovManageLogic* logic = CDovManageLogic::GetInstance()) logic->InitScreenList();
    };
    links.ClearScreenSel = [] {
        if (CDovManageLogic* logic = CDovManageLogic::GetInstance()) logic->ClearScreenSel();
    };
}

win32::UINT_PTR CDovManageLogic::ConfTimeTimer() {
    return g_nConfTimeTimer;
}

win32::UINT_PTR CDovManageLogic::TVWallGuardTimer(bool bRight) {
    return bRight ? g_nTVWallGuardTimerRight : g_nTVWallGuardTimerLeft;
}

// ---- small steps ---------------------------------------------------------------------------

namespace dovmanage {

std::wstring ScreenName(uint32_t screen) {
    switch (screen) {
        case 0:
            return L"左屏";
        case 1:
            return L"中屏";
        case 2:
            return L"右屏";
        default:
            return {};
    }
}

}  // namespace dovmanage

// Looks the list up anew at each call. A missing control or one of another type stores null, and
// ScreenItem then gives null as well.
DuiLib::CListUI* CDovManageLogic::FindScreenList() {
    m_pScreenList =
        dynamic_cast<DuiLib::CListUI*>(AppFrame::FindControl(GetPaintManager(), kScreenList));
    return m_pScreenList;
}

DuiLib::CControlUI* CDovManageLogic::ScreenItem(int nScreen) {
    // A negative position gives null, so callers may pass m_nSelScreen while nothing is selected.
    if (m_pScreenList == nullptr || nScreen < 0) return nullptr;
    return m_pScreenList->GetItemAt(nScreen);
}

void CDovManageLogic::DoItemCase(DuiLib::CControlUI* pItem, std::wstring_view caseName) {
    // A null item ends here, which lets callers hand over ScreenItem's result unchecked.
    if (pItem != nullptr && GetPaintManager() != nullptr)
        GetPaintManager()->DoCase(caseName, pItem);
}

void CDovManageLogic::DoPageCase(std::wstring_view caseName) {
    if (GetPaintManager() != nullptr) GetPaintManager()->DoCase(caseName);
}

void CDovManageLogic::SetScreenName(DuiLib::CControlUI* pItem, const TScreenPosInfo& info) {
    // The name may fill its array with no terminator, so its length is bounded by the array.
    const std::string_view name(info.m_achScreenName,
                                strnlen(info.m_achScreenName, sizeof info.m_achScreenName));
    // A screen named "0" has no name to show.
    AppFrame::SetControlText(name == "0" ? std::wstring() : win32::GbkToWide(name),
                             GetPaintManager(), kScreenText, pItem);
}

// Resets text, tip and image; the item's cases, such as its selection, stay as they are.
void CDovManageLogic::ClearScreenItem(DuiLib::CControlUI* pItem) {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    AppFrame::SetControlText(L"", pm, kScreenText, pItem);
    AppFrame::SetControlText(L"", pm, kScreenTip, pItem);
    AppFrame::SetControlBkImage(kImgPerson, pm, kScreenPic, pItem);
}

int CDovManageLogic::ActionScreen(DuiLib::CControlUI* pControl) {
    DuiLib::CControlUI* item = pControl;
    // Climbs a fixed number of parents. If the template's nesting changes, kActionDepth has to
    // change with it, or the cast below fails and the action is ignored.
    for (int level = 0; level < kActionDepth && item != nullptr; ++level) item = item->GetParent();
    auto* element = dynamic_cast<DuiLib::CListContainerElementUI*>(item);
    if (element == nullptr) return -1;
    // The item's list is its owner.
    auto* list = dynamic_cast<DuiLib::CListUI*>(element->GetOwner());
    // An element of another list gives -1. The call also renews m_pScreenList for the caller's
    // later use of ScreenItem.
    if (list == nullptr || list != FindScreenList()) return -1;
    return list->GetItemIndex(element);
}

int CDovManageLogic::SelectedOptionScreen(DuiLib::CControlUI* pOption) {
    const int screen = ActionScreen(pOption);
    // An option of screen 2 gives -1 while screen 0 is the selected one.
    return screen >= 0 && screen == m_nSelScreen ? screen : -1;
}

EMPosPic CDovManageLogic::ScreenPic(uint32_t byScreen) {
    TScreenPosInfo info{};
    // Tested before the cast, which would turn 256 into screen 0.
    if (byScreen > 0xFF || !m_services.GetScreenInfo(static_cast<uint8_t>(byScreen), info))
        return emPic_Invalid;
    return info.m_emPosPic;
}

// Asks the terminal at each call, while m_bInConf changes when a notice is handled. The two can
// differ in between, which is why some code tests both.
bool CDovManageLogic::IsConnectedConf() {
    TWQDovConfStatus status{};
    m_services.GetConfStatus(status);
    return status.emState == em_CALL_CONNECTED;
}

// ---- the list ------------------------------------------------------------------------------

void CDovManageLogic::InitScreenList() {
    if (FindScreenList() == nullptr) return;
    AppFrame::IControlFactory* factory = AppFrame::IControlFactory::GetInstance();
    if (factory == nullptr) return;
    const bool bDesktop = m_services.IsDesktopMode();
    // Items are appended without a look at those already there, so this must run once per list:
    // position k has to stay screen k.
    for (int i = 0; i < 3; ++i) {
        DuiLib::CControlUI* item = factory->CreateControl(kItemTemplate);
        if (item == nullptr) return;
        if (!m_pScreenList->Add(item)) {
            // The list did not take the refused item, so it is still owned here.
            delete item;
            return;
        }
        DoItemCase(item, bDesktop ? kCaseIsPc : kCaseIsPad);
    }
}

void CDovManageLogic::ClearScreenSel() {
    if (FindScreenList() == nullptr) return;
    // Starts from the list's own current item, not from m_nSelScreen, and then resets both so that
    // they agree.
    DuiLib::CControlUI* item = ScreenItem(m_pScreenList->GetCurSel());
    if (item == nullptr) return;
    DoItemCase(item, kCaseScreenNoSel);
    m_nSelScreen = -1;
    m_pScreenList->SelectItem(-1);
}

bool CDovManageLogic::OnDovScreenItemClick(DuiLib::TNotifyUI& msg) {
    auto* element = dynamic_cast<DuiLib::CListContainerElementUI*>(msg.pSender);
    if (element == nullptr) return true;
    auto* list = dynamic_cast<DuiLib::CListUI*>(element->GetOwner());
    // A click on an element of some other list is not this page's and changes nothing.
    if (list == nullptr || list != FindScreenList()) return true;
    const int position = list->GetItemIndex(element);
    if (position < 0) return true;
    // A second tap unselects.
    if (m_nSelScreen == position) {
        DoItemCase(element, kCaseScreenNoSel);
        m_nSelScreen = -1;
        return true;
    }
    // The old item loses its selected look first, so that one item at most shows it.
    if (m_nSelScreen != -1) DoItemCase(ScreenItem(m_nSelScreen), kCaseScreenNoSel);
    // Brings the image and the offered actions up to date before the selected case is applied.
    UpdateScreenItem(element, static_cast<uint8_t>(position));
    DoItemCase(element, kCaseScreenSel);
    m_nSelScreen = position;
    return true;
}

// ---- the look of a screen --------------------------------------------------------------------

void CDovManageLogic::UpdateScreenItem(DuiLib::CControlUI* pItem, uint8_t byScreen) {
    if (pItem == nullptr) return;
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    TScreenPosInfo info{};
    const bool bHave = m_services.GetScreenInfo(byScreen, info);
    // Without a record the picture counts as invalid: the person image, no tip, and outside a
    // conference the offer to show the dual stream.
    const EMPosPic pic = bHave ? info.m_emPosPic : emPic_Invalid;

    const wchar_t* image = kImgPerson;
    const wchar_t* tip = L"";
    if (bHave) {
        if (IsDualPic(pic)) {
            image = kImgDual;
            tip = kTipDual;
        }
        // The select-watch look needs a connected call that is not point-to-point. It cannot
        // replace the dual look, as one screen has a single picture value.
        if (m_bInConf && pic == emPic_SelView && IsConnectedConf()) {
            TQemConfInfo conf;
            m_services.GetConfInfo(conf);
            if (conf.m_emCallType != emCallType_P2P) {
                image = kImgSelWatch;
                tip = kTipSelWatch;
            }
        }
    }
    AppFrame::SetControlBkImage(image, pm, kScreenPic, pItem);
    AppFrame::SetControlText(tip, pm, kScreenTip, pItem);

    // Outside a conference the local view, select-watch and TV-wall cases are set to their "no"
    // form, while the dual action stays on offer and turns into cancel when the screen already
    // shows it.
    if (!m_bInConf) {
        DoItemCase(pItem, kCaseScrNoLocal);
        DoItemCase(pItem, kCaseNoSelWatch);
        DoItemCase(pItem, kCaseNoTVWall);
        DoItemCase(pItem, IsDualPic(pic) ? kCaseScrCancelDual : kCaseScrDual);
        return;
    }
    // Within a conference a screen with no record keeps the actions it had.
    if (!bHave) return;
    DoItemCase(pItem, kCaseNoTVWall);
    // In a conference the dual action depends on a dual stream being received; outside one, above,
    // it does not.
    if (m_services.IsRcvDual())
        DoItemCase(pItem, IsDualPic(pic) ? kCaseScrCancelDual : kCaseScrDual);
    else
        DoItemCase(pItem, kCaseScrNoDual);
    DoItemCase(pItem, pic == emPic_SelLocal ? kCaseScrCancelLocal : kCaseScrLocal);
    if (!IsConnectedConf()) return;
    TQemConfInfo conf;
    m_services.GetConfInfo(conf);
    // Point-to-point has no select-watch. Otherwise UpdateScreenWatch decides; it is not given
    // this item.
    if (conf.m_emCallType == emCallType_P2P)
        DoItemCase(pItem, kCaseNoSelWatch);
    else
        UpdateScreenWatch();
}

void CDovManageLogic::UpdateAllScreens() {
    const std::vector<TScreenPosInfo> screens = m_services.GetScreenList();
    if (FindScreenList() == nullptr) return;
    for (const TScreenPosInfo& screen : screens) {
        DuiLib::CControlUI* item = ScreenItem(screen.m_byScreenIndx);
        TScreenPosInfo info{};
        // The record is read again by its index, the same number that serves as the list position.
        // A screen with no item or no record is passed over.
        if (item == nullptr || !m_services.GetScreenInfo(screen.m_byScreenIndx, info)) continue;
        SetScreenName(item, info);
        UpdateScreenItem(item, screen.m_byScreenIndx);
    }
}

bool CDovManageLogic::OnScreenStateNty(DuiLib::WPARAM wParam, DuiLib::LPARAM /*lParam*/,
                                       bool& /*bHandled*/) {
    // The range is tested before narrowing, as 258 would otherwise redraw screen 2.
    if (FindScreenList() == nullptr || wParam > 0xFF) return true;
    const auto byScreen = static_cast<uint8_t>(wParam);
    DuiLib::CControlUI* item = ScreenItem(byScreen);
    TScreenPosInfo info{};
    if (item == nullptr || !m_services.GetScreenInfo(byScreen, info)) return true;
    SetScreenName(item, info);
    UpdateScreenItem(item, byScreen);
    return true;
}

void CDovManageLogic::SetScreenOption(std::wstring_view option, bool bChecked, uint32_t byScreen) {
    if (FindScreenList() == nullptr || byScreen > 0xFF) return;
    DuiLib::CControlUI* item = ScreenItem(static_cast<int>(byScreen));
    if (item == nullptr) return;
    // The three items come from one template and share their control names, so the search is
    // limited to this item.
    auto* opt =
        dynamic_cast<DuiLib::COptionUI*>(AppFrame::FindControl(GetPaintManager(), option, item));
    // Silently: the option's own handler must not run again.
    if (opt != nullptr && opt->IsSelected() != bChecked) opt->SelectedNoMsg(bChecked);
}

// ---- the link to the terminal lost -------------------------------------------------------------

bool CDovManageLogic::OnDisconnect(DuiLib::WPARAM /*wParam*/, DuiLib::LPARAM /*lParam*/,
                                   bool& /*bHandled*/) {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    AppFrame::SetControlText(L"", pm, kConfNum);
    AppFrame::SetControlText(L"", pm, kConfName);
    m_strHeaderConf.clear();
    // The conference is gone with the link: its clock stops with it.
    StopConfTimer();
    if (FindScreenList() == nullptr) return true;
    for (int i = 0; i < m_pScreenList->GetCount(); ++i) ClearScreenItem(ScreenItem(i));
    // Has to come before m_nSelScreen is reset, since it needs the old position. With nothing
    // selected it does nothing.
    DoItemCase(ScreenItem(m_nSelScreen), kCaseScreenNoSel);
    DoPageCase(kCaseSeatAllNotSpk);
    m_nSelScreen = -1;
    m_bInConf = false;
    // With the start back at 0, the next conference's start time differs from it, so EnterConf
    // sets the clock anew.
    m_tConfStartTime = 0;
    AppFrame::SetControlVisible(false, pm, kLocalQuiet);
    AppFrame::SetControlVisible(false, pm, kLocalMute);
    AppFrame::SetControlVisible(false, pm, kLocalMix);
    return true;
}

// ---- the timers --------------------------------------------------------------------------------

void CDovManageLogic::StopConfTimer() {
    if (g_nConfTimeTimer != 0) win32::KillTimer(nullptr, g_nConfTimeTimer);
    // 0 marks the timer as stopped, so a second call kills nothing.
    g_nConfTimeTimer = 0;
}

void CDovManageLogic::StartConfTimer() {
    StopConfTimer();
    // With no window the id passed in is ignored and the new one returned. A failed start returns
    // 0, which reads as stopped.
    g_nConfTimeTimer = win32::SetTimer(nullptr, 0, kConfTimeMs, &DovManageTimerProc);
}

void CDovManageLogic::StartTVWallGuard(uint32_t byScreen) {
    // The left and right screens have a guard; the middle one and other indexes are ignored.
    if (byScreen != 0 && byScreen != 2) return;
    win32::UINT_PTR& id = byScreen == 0 ? g_nTVWallGuardTimerLeft : g_nTVWallGuardTimerRight;
    // A guard still running is replaced, never left behind.
    if (id != 0) win32::KillTimer(nullptr, id);
    id = win32::SetTimer(nullptr, 0, kTVWallGuardMs, &DovManageTimerProc);
}

void CDovManageLogic::OnTVWallGuard(bool bRight) {
    win32::UINT_PTR& id = bRight ? g_nTVWallGuardTimerRight : g_nTVWallGuardTimerLeft;
    // A Windows timer repeats until it is killed; killing it at its first tick makes the guard one
    // shot.
    win32::KillTimer(nullptr, id);
    // Cleared before the early return below, so that the id does not stay behind when the list is
    // missing.
    id = 0;
    if (FindScreenList() == nullptr) return;
    // The guard's end makes the screen's TV-wall option usable again: item 2 for the right screen,
    // item 0 for the left.
    AppFrame::SetControlEnabled(true, GetPaintManager(), kOptTVWall, ScreenItem(bRight ? 2 : 0));
}

void CDovManageLogic::DovManageTimerProc(win32::HWND, win32::UINT, win32::UINT_PTR id,
                                         win32::DWORD) {
    CDovManageLogic* logic = GetInstance();
    // 0 is the value of a stopped timer and would match one of the ids below. A tick still queued
    // when its timer was killed finds its old id gone and is dropped.
    if (logic == nullptr || id == 0) return;
    if (id == g_nConfTimeTimer)
        logic->UpdateConfTime();
    else if (id == g_nTVWallGuardTimerLeft)
        logic->OnTVWallGuard(false);
    else if (id == g_nTVWallGuardTimerRight)
        logic->OnTVWallGuard(true);
}
