// The conference control panel: the tab strip over "ConfCtrlSlideTab". The chair of a
// multipoint conference may see up to ten tabs, seven at a time; the arrows page the strip, and
// which page it shows is read back from the visibility of "btnGoLeft".
#include <algorithm>

#include "app/PageLinks.h"
#include "app/UIMsgDef.h"
#include "duilib/SlideTabLayoutUI.h"
#include "session/zelconfctrlif.h"
#include "ui/conference/ConfCtrlLogic.h"
#include "ui/conference/ConfCtrlServices.h"
#include "uiframe/ControlFunctions.h"

namespace {

// The pages of "ConfCtrlSlideTab" by tab.
enum EmConfCtrlPage : int {
    // Pages 0 to 9 carry the same numbers as the tab ids, which is why UpdateTabs can hand the
    // current page straight to FindTab. Renumbering one side means renumbering the other and
    // kTabOptions.
    pgConfDov = 0,
    pgConfMix = 1,
    pgVidMix = 2,
    pgConfPoll = 3,
    pgMixMotive = 4,
    pgConfDual = 5,
    pgPip = 6,
    pgSeatMotive = 7,
    pgConfVideo = 8,
    pgConfInfo = 9,
    // Page 10 belongs to nmTabAudMix, the first entry of kOtherPageOptions. That array is indexed
    // by page minus 10, so page 11 gives nmTabConfRoll and its order must follow the page numbers.
    pgDiscuss = 10,
    pgConfRoll = 11,
};

constexpr int32_t kCallConnected = 2;  // em_CALL_CONNECTED
constexpr int32_t kCallP2P = 1;        // emCallType_P2P
// The strip shows this many tabs at a time.
constexpr size_t kStripWidth = 7;
constexpr uint32_t kTabCount = 10;

// The options of the tab ids 0 to 9.
constexpr EmConfCtrlName kTabOptions[kTabCount] = {
    nmTabConfDov,  nmTabConfMix, nmTabVidMix,     nmTabConfPoll,  nmTabMixMotive,
    nmTabConfDual, nmTabPip,     nmTabSeatMotive, nmTabConfVideo, nmTabConfInfo};
// The options of the pages 10 to 12, which other pages' tabs bring up.
constexpr EmConfCtrlName kOtherPageOptions[] = {nmTabAudMix, nmTabConfRoll, nmTabTvWall};

// The tab id a UI_SET_TAB_SHOW type brings up on the chair's strip; false for the other types.
bool TabIdOfType(int nType, uint32_t& dwTab) {
    // Indexed by type minus 3: type 5 takes kIds[2], which is tab id 7, and kTabOptions[7] is
    // nmTabSeatMotive. TabOfType must name the same option for the type, since ShowTab pages the
    // strip by one and selects by the other.
    constexpr uint32_t kIds[] = {5, 4, 7, 6, 2, 3, 1};  // types 3 to 9
    if (nType < 3 || nType > 9) return false;
    dwTab = kIds[nType - 3];
    return true;
}

// The option a UI_SET_TAB_SHOW type brings to the front.
bool TabOfType(int nType, EmConfCtrlName& option) {
    // Types 10 to 12 have an option here but no place on the chair's strip, so TabIdOfType refuses
    // them. An unknown type leaves option untouched.
    switch (nType) {
        case 3:
            option = nmTabConfDual;
            return true;
        case 4:
            option = nmTabMixMotive;
            return true;
        case 5:
            option = nmTabSeatMotive;
            return true;
        case 6:
            option = nmTabPip;
            return true;
        case 7:
            option = nmTabVidMix;
            return true;
        case 8:
            option = nmTabConfPoll;
            return true;
        case 9:
            option = nmTabConfMix;
            return true;
        case 10:
            option = nmTabAudMix;
            return true;
        case 11:
            option = nmTabConfRoll;
            return true;
        case 12:
            option = nmTabTvWall;
            return true;
        default:
            return false;
    }
}

}  // namespace

// Common end of the tab handlers. The result is true whether or not the slide tab was found. With
// bHideTvWall the hide notice goes out only while nmTvWallChildDlg is the current page, so other
// child windows are not closed by a tab change.
bool CConfCtrlLogic::SelectTabPage(int nPage, bool bHideTvWall) {
    auto* control = AppFrame::FindControl(GetPaintManager(), ConfCtrlName(nmConfCtrlSlideTab));
    if (auto* tabs = control != nullptr ? static_cast<DuiLib::CSlideTabLayoutUI*>(
                                              control->GetInterface(L"SlideTabLayout"))
                                        : nullptr)
        tabs->SelectItem(nPage);
    if (bHideTvWall && m_services.GetCurPageName() == ConfCtrlName(nmTvWallChildDlg))
        m_services.PostToAllWindows(UI_HIDE_CHILD_WINDOW_NTY, 0, 0);
    return true;
}

bool CConfCtrlLogic::OnTabConfDov(DuiLib::TNotifyUI&) {
    return SelectTabPage(pgConfDov, true);
}

bool CConfCtrlLogic::OnTabConfMix(DuiLib::TNotifyUI&) {
    CallPageLink(PageLinks().UpdateConfMixLst);
    return SelectTabPage(pgConfMix, true);
}

bool CConfCtrlLogic::OnTabVideoMix(DuiLib::TNotifyUI&) {
    return SelectTabPage(pgVidMix, true);
}

bool CConfCtrlLogic::OnTabConfPoll(DuiLib::TNotifyUI&) {
    return SelectTabPage(pgConfPoll, true);
}

bool CConfCtrlLogic::OnTabMixMotive(DuiLib::TNotifyUI&) {
    return SelectTabPage(pgMixMotive, true);
}

bool CConfCtrlLogic::OnTabConfDual(DuiLib::TNotifyUI&) {
    return SelectTabPage(pgConfDual, true);
}

bool CConfCtrlLogic::OnTabPIP(DuiLib::TNotifyUI&) {
    return SelectTabPage(pgPip, true);
}

bool CConfCtrlLogic::OnTabSeatMotive(DuiLib::TNotifyUI&) {
    return SelectTabPage(pgSeatMotive, true);
}

bool CConfCtrlLogic::OnTabConfVideo(DuiLib::TNotifyUI&) {
    return SelectTabPage(pgConfVideo, false);
}

bool CConfCtrlLogic::OnTabConfInfo(DuiLib::TNotifyUI&) {
    return SelectTabPage(pgConfInfo, false);
}

bool CConfCtrlLogic::OnTabAudMix(DuiLib::TNotifyUI&) {
    // A notice for an option that is not the selected one must not switch the page away from the
    // tab that is.
    if (!IsOptionSelected(nmTabAudMix)) return true;
    return SelectTabPage(pgDiscuss, true);
}

bool CConfCtrlLogic::OnTabConfRoll(DuiLib::TNotifyUI&) {
    if (!IsOptionSelected(nmTabConfRoll)) return true;
    return SelectTabPage(pgConfRoll, true);
}

bool CConfCtrlLogic::OnTabFeccCam(DuiLib::TNotifyUI&) {
    // This tab has no page of its own in EmConfCtrlPage: it borrows page 0, then makes a further
    // layout visible and applies its case.
    SelectTabPage(pgConfDov, false);
    SetControlVisible(nmConfroomCramerLayout, true);
    DoCase(nmCaseP2PFeccCam);
    return true;
}

DuiLib::CControlUI* CConfCtrlLogic::FindTab(uint32_t dwTabId) {
    // The bound protects the read of kTabOptions. Callers test for nullptr anyway, because the
    // layout may lack the control.
    if (dwTabId >= kTabCount) return nullptr;
    return AppFrame::FindControl(GetPaintManager(), ConfCtrlName(kTabOptions[dwTabId]));
}

// nFirst is a position in m_vecTabs, not a tab id. With all ten tabs listed and nFirst 3,
// positions 3 to 9 are shown and ids 0 to 2 are hidden. An id that is not in the list is hidden
// whatever nFirst is.
void CConfCtrlLogic::ShowTabWindow(size_t nFirst) {
    for (uint32_t id = 0; id < kTabCount; ++id) {
        const auto it = std::find(m_vecTabs.begin(), m_vecTabs.end(), id);
        const size_t pos = static_cast<size_t>(it - m_vecTabs.begin());
        const bool bShown = it != m_vecTabs.end() && pos >= nFirst && pos < nFirst + kStripWidth;
        if (DuiLib::CControlUI* tab = FindTab(id)) tab->SetVisible(bShown);
    }
}

bool CConfCtrlLogic::OnBtnGoLeft(DuiLib::TNotifyUI&) {
    // The case goes first, so that the tab visibility set by ShowTabWindow is what remains.
    DoCase(nmCaseMultyIni);
    ShowTabWindow(0);
    return true;
}

bool CConfCtrlLogic::OnBtnGoRight(DuiLib::TNotifyUI&) {
    DoCase(nmCaseMultyExta);
    // The second page is the last seven tabs, not the remainder: nine tabs start at position 2, so
    // five of them appear on both pages. The size test keeps the unsigned subtraction from
    // wrapping on a shorter list.
    ShowTabWindow(m_vecTabs.size() > kStripWidth ? m_vecTabs.size() - kStripWidth : 0);
    return true;
}

bool CConfCtrlLogic::OnSetTabShow(DuiLib::WPARAM wParam, DuiLib::LPARAM, bool&) {
    if (!m_bInited) {
        // One request can wait for the window: a later one that comes before the initialisation
        // replaces it.
        m_nPendingTab = static_cast<int32_t>(wParam);
    } else {
        ShowTab(static_cast<int>(wParam));
    }
    return true;
}

bool CConfCtrlLogic::OnConfSwitchInfoNty(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    // BuildTabList reads the switches again, but UpdateTabs returns before it when the room is not
    // the chair, and that branch would otherwise work with the old switches.
    if (CZelConfCtrlIF* zel = m_services.ZelConfCtrl()) zel->GetConfSwInfo(m_tConfSwInfo);
    UpdateTabs();
    return true;
}

// The ids must go in ascending order, because ShowTab compares an id with the eighth entry to find
// its page. Ids 0, 6, 7 and 9 are unconditional and six switches add the rest, so the list holds 4
// to 10 tabs and outgrows the strip once four switches are on. Without a control interface the
// switches last read are used.
void CConfCtrlLogic::BuildTabList() {
    if (CZelConfCtrlIF* zel = m_services.ZelConfCtrl()) zel->GetConfSwInfo(m_tConfSwInfo);
    const WQConfSwInfo& sw = m_tConfSwInfo;
    m_vecTabs.clear();
    m_vecTabs.push_back(0);
    if (sw.m_bConfAudioMixOn != 0) m_vecTabs.push_back(1);
    if (sw.m_bConfMxrOn != 0) m_vecTabs.push_back(2);
    if (sw.m_bConfPollOn != 0) m_vecTabs.push_back(3);
    if (sw.m_bConfVacOn != 0) m_vecTabs.push_back(4);
    if (sw.m_bConfDualOn != 0) m_vecTabs.push_back(5);
    m_vecTabs.push_back(6);
    m_vecTabs.push_back(7);
    if (sw.m_bConfUlbOn != 0) m_vecTabs.push_back(8);
    m_vecTabs.push_back(9);
}

void CConfCtrlLogic::UpdateTabs() {
    TWQDovConfStatus status{};
    const TQemConfInfo conf = FetchConfInfo(status);
    if (static_cast<int32_t>(status.emState) != kCallConnected) return;
    const bool bDualOn = m_tConfSwInfo.m_bConfDualOn != 0;
    if (static_cast<int32_t>(conf.m_emCallType) == kCallP2P || !m_bCtrlPower) {
        // A call, or a conference the room does not chair: the dual tab follows the switch;
        // the layout's case decides the rest.
        SetControlVisible(nmTabConfDual, bDualOn);
        DuiLib::CControlUI* dual = FindTab(5);
        // A hidden tab must not stay selected. In a point-to-point call the selection moves to
        // nmTabPip, in a conference to nmTabConfDov.
        if (dual != nullptr && !dual->IsVisible() && IsOptionSelected(nmTabConfDual))
            SelectOption(static_cast<int32_t>(conf.m_emCallType) == kCallP2P ? nmTabPip
                                                                             : nmTabConfDov);
        return;
    }
    BuildTabList();
    const WQConfSwInfo& sw = m_tConfSwInfo;
    const bool abShown[kTabCount] = {true,
                                     sw.m_bConfAudioMixOn != 0,
                                     sw.m_bConfMxrOn != 0,
                                     sw.m_bConfPollOn != 0,
                                     sw.m_bConfVacOn != 0,
                                     bDualOn,
                                     true,
                                     true,
                                     sw.m_bConfUlbOn != 0,
                                     true};
    // At this point visible means available, not on the strip's current page. The check of the
    // current page below needs that meaning: done after ShowTabWindow, it would take a tab that is
    // merely paged out for one that went away.
    for (uint32_t id = 0; id < kTabCount; ++id)
        if (DuiLib::CControlUI* tab = FindTab(id)) tab->SetVisible(abShown[id]);

    // The tab of the page shown went away: back to the endpoints.
    auto* control = AppFrame::FindControl(GetPaintManager(), ConfCtrlName(nmConfCtrlSlideTab));
    auto* pages =
        control != nullptr
            ? static_cast<DuiLib::CSlideTabLayoutUI*>(control->GetInterface(L"SlideTabLayout"))
            : nullptr;
    if (pages != nullptr) {
        const int page = pages->GetCurSel();
        DuiLib::CControlUI* tab = nullptr;
        if (page >= 0 && page < static_cast<int>(kTabCount)) {
            tab = FindTab(static_cast<uint32_t>(page));
        } else if (page >= static_cast<int>(kTabCount) &&
                   page < static_cast<int>(kTabCount + std::size(kOtherPageOptions))) {
            tab = AppFrame::FindControl(GetPaintManager(),
                                        ConfCtrlName(kOtherPageOptions[page - kTabCount]));
        }
        if (tab != nullptr && !tab->IsVisible()) SelectOption(nmTabConfDov);
    }

    DuiLib::CControlUI* left = AppFrame::FindControl(GetPaintManager(), ConfCtrlName(nmBtnGoLeft));
    DuiLib::CControlUI* right =
        AppFrame::FindControl(GetPaintManager(), ConfCtrlName(nmBtnGoRight));
    if (left == nullptr || right == nullptr) return;
    // Everything fits, so the visibility set above stands. With the left arrow hidden, a list that
    // later grows past seven starts on its first page.
    if (m_vecTabs.size() <= kStripWidth) {
        left->SetVisible(false);
        right->SetVisible(false);
        return;
    }
    // A visible left arrow means the second page. Its start is worked out afresh because the
    // number of tabs may have changed: going from ten to eight moves it from position 3 to 1.
    if (left->IsVisible()) {
        ShowTabWindow(m_vecTabs.size() - kStripWidth);
        right->SetVisible(false);
    } else {
        ShowTabWindow(0);
        right->SetVisible(true);
    }
}

void CConfCtrlLogic::ShowTab(int nType) {
    if (m_bCtrlPower) {
        uint32_t dwTab = 0;
        // The chair's request ends here for types 10 to 12, before the strip or the selection is
        // touched.
        if (!TabIdOfType(nType, dwTab)) return;
        if (m_vecTabs.size() <= kStripWidth) {
            DuiLib::CControlUI* left =
                AppFrame::FindControl(GetPaintManager(), ConfCtrlName(nmBtnGoLeft));
            DuiLib::CControlUI* right =
                AppFrame::FindControl(GetPaintManager(), ConfCtrlName(nmBtnGoRight));
            if (left != nullptr && right != nullptr) {
                left->SetVisible(false);
                right->SetVisible(false);
            }
        } else {
            // Entry 7 is the first tab beyond the first page, and the list ascends, so a smaller
            // id lies on the first page. With all ten tabs that entry is 7: type 3 (id 5) takes
            // nmCaseMultyIni, type 5 (id 7) takes nmCaseMultyExta.
            DoCase(dwTab < m_vecTabs[kStripWidth] ? nmCaseMultyIni : nmCaseMultyExta);
        }
        // This must follow the case, because the page is read back from nmBtnGoLeft, and come
        // before SelectOption, because it may itself fall back to nmTabConfDov.
        UpdateTabs();
    }
    EmConfCtrlName option{};
    if (TabOfType(nType, option)) SelectOption(option);
}

void CConfCtrlLogic::ApplyCtrlPowerCase() {
    if (m_bCtrlPower) {
        DoCase(nmCaseMultyConfChairCtrl);
        DoCase(nmCaseMultyIni);
    } else {
        // Without the chair's power a selection on one of these tabs is given up for nmTabConfDov
        // before the case is applied. One fallback is enough, so the loop stops at the first hit.
        for (EmConfCtrlName tab : {nmTabVidMix, nmTabConfPoll, nmTabAudMix, nmTabConfRoll,
                                   nmTabConfMix, nmTabTvWall, nmTabConfVideo}) {
            if (IsOptionSelected(tab)) {
                SelectOption(nmTabConfDov);
                break;
            }
        }
        DoCase(nmCaseMultyConfCtrl);
    }
    // Comes after the cases, since it works from the arrow state they leave and then fits the tabs
    // to the switches.
    UpdateTabs();
}
