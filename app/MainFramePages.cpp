// The pages over the room overview: which page lies under which, and leaving a page by any of
// its doors (the title bar's back, the page's own back or exit, the main menu, the panel's exit).
// One rule for all of them: the page that comes up shows its own title, image and title tabs,
// and no page stays on screen behind it.
#include "app/MainFrameLogic.h"

#include <algorithm>

#include "app/MainFrameLogic_private.h"
#include "app/PageLinks.h"
#include "app/UIDataMgr.h"
#include "app/WindowNames.h"
#include "duilib/ControlUI.h"
#include "uiframe/ControlFunctions.h"

using namespace mainframe;

namespace {

// The settings pages, which the settings menu opens over itself.
constexpr std::wstring_view kSettingsPages[] = {
    L"UserManagerDlg", L"ConfCallCfgDlg", L"RegServiceDlg", L"LocalRoomCfgDlg", L"UserDefinedDlg"};

bool IsSettingsPage(std::wstring_view page) {
    return std::find(std::begin(kSettingsPages), std::end(kSettingsPages), page) !=
           std::end(kSettingsPages);
}

// The pages that show the frame's two title tabs.
bool HasTitleTabs(std::wstring_view page) {
    return page == kWndAddrEditDlg || page == kWndInviteDovDlg;
}

bool Holds(const std::vector<std::wstring>& pages, std::wstring_view page) {
    return std::find(pages.begin(), pages.end(), page) != pages.end();
}

// The address-book editor goes with its entry form closed.
void CloseEditorForm(IMainFrameServices& services) {
    if (DuiLib::CControlUI* form = services.FindControl(kWndAddrEditDlg, kPageEditAddr))
        form->SetVisible(false);
}

}  // namespace

std::wstring_view FramePageWindow(std::wstring_view page) {
    return page == kWndInviteDovDlg ? std::wstring_view(kWndAddrBookDlg) : page;
}

std::wstring FramePageUnder(std::wstring_view page, std::wstring_view logPrevPage) {
    if (page == kWndConfMsgDlg) return std::wstring(logPrevPage);
    if (IsSettingsPage(page)) return kWndSysConfigDlg;
    if (page == kWndTvWallChildDlg) return kWndConfCtrlDlg;
    if (page == kWndAddrEditDlg) {
        // The page that opened the editor: the call page in either mode, or the settings menu.
        std::wstring opener = CUIDataMgr::GetInstance()->GetBackName2();
        if (opener == kWndInviteDovDlg || opener == kWndSysConfigDlg) return opener;
        return kWndAddrBookDlg;
    }
    return {};
}

std::vector<std::wstring> FramePagesOnScreen(std::wstring_view cur, std::wstring_view logPrevPage) {
    std::vector<std::wstring> windows;
    for (std::wstring page(cur); !page.empty(); page = FramePageUnder(page, logPrevPage)) {
        std::wstring window(FramePageWindow(page));
        if (Holds(windows, window)) break;  // a page is on screen once
        windows.push_back(std::move(window));
    }
    return windows;
}

void FrameHidePagesBut(IMainFrameServices& services, std::wstring_view keep,
                       std::wstring_view logPrevPage) {
    std::vector<std::wstring> hidden;
    auto hide = [&](std::wstring_view window) {
        if (window == keep || Holds(hidden, window)) return;
        services.ShowWindow(window, false);
        hidden.emplace_back(window);
        if (window == kWndAddrEditDlg) CloseEditorForm(services);
    };
    // What the pages say lies there first, top down; then whatever else still shows.
    for (const std::wstring& window :
         FramePagesOnScreen(CUIDataMgr::GetInstance()->GetCurBackName(), logPrevPage))
        hide(window);
    for (const wchar_t* page : kFramePageSet)
        if (services.IsWindowVisible(page)) hide(page);
}

// ---- the frame's part ----------------------------------------------------------------------

void CMainFrameLogic::ComeBackTo(std::wstring_view page, std::wstring_view leaving) {
    if (page.empty()) {
        UpdateTitleTabs({}, false);
        m_services.DoCase(kWndZel, kCaseShowDovManage);
        SetCurPage({});
        return;
    }
    SetTitle(page);
    SetCurPage(page);
    if (!HasTitleTabs(page)) {
        UpdateTitleTabs({}, false);
    } else if (leaving == kWndConfMsgDlg) {
        // The log lay over the page: its tabs come back as they were, with the list they chose.
        AppFrame::SetControlVisible(true, GetPaintManager(), kTitleTabLeft);
        AppFrame::SetControlVisible(true, GetPaintManager(), kTitleTabRight);
    } else {
        UpdateTitleTabs(page, true);
    }
    m_services.DoCase(kWndZel, page == kWndSysConfigDlg ? kCaseShowConfCtrl : kCaseShowSubPage);
}

void CMainFrameLogic::HideLeftBehind(std::wstring_view leaving) {
    std::vector<std::wstring> onScreen = FramePagesOnScreen(CurPage(), m_strPrevPage);
    for (const wchar_t* page : kFramePageSet) {
        if (page == leaving || Holds(onScreen, page) || !m_services.IsWindowVisible(page)) continue;
        m_services.ShowWindow(page, false);
    }
}

void CMainFrameLogic::LeaveCurrentPage() {
    const std::wstring cur = CurPage();
    const std::wstring window(FramePageWindow(cur));
    const std::wstring under = FramePageUnder(cur, m_strPrevPage);
    if (cur == kWndCreateConfDlg) CallPageLink(PageLinks().ResetTempSel);
    if (cur == kWndAddrEditDlg) CloseEditorForm(m_services);
    if (cur == kWndConfMsgDlg) m_strPrevPage.clear();
    ComeBackTo(under, cur);
    if (!window.empty()) {
        if (cur == kWndSysConfigDlg || cur == kWndConfMsgDlg)
            m_services.SlideWindowBottom(window, false);
        else
            m_services.SlideWindowLeft(window, false);
    }
    HideLeftBehind(window);
}

void CMainFrameLogic::LeaveAllPages() {
    const std::wstring cur = CurPage();
    if (cur.empty()) return;
    const std::vector<std::wstring> onScreen = FramePagesOnScreen(cur, m_strPrevPage);
    if (cur == kWndTvWallChildDlg) CallPageLink(PageLinks().ResetTvWallPage);
    for (size_t i = 1; i < onScreen.size(); ++i) m_services.ShowWindow(onScreen[i], false);
    if (Holds(onScreen, kWndAddrEditDlg)) CloseEditorForm(m_services);
    m_strPrevPage.clear();
    UpdateTitleTabs({}, false);
    m_services.DoCase(kWndZel, kCaseShowDovManage);
    m_services.ShowWindow(onScreen.front(), false);
    SetCurPage({});
    HideLeftBehind({});
}

void CMainFrameLogic::KeepPageUnderLog() {
    std::wstring cur = CurPage();
    if (cur != kWndConfMsgDlg) m_strPrevPage = std::move(cur);
}

bool CMainFrameLogic::LeavePage(std::wstring_view page) {
    if (!Holds(FramePagesOnScreen(CurPage(), m_strPrevPage), FramePageWindow(page))) return false;
    DuiLib::TNotifyUI msg;
    (void)OnBtnBack(msg);
    return true;
}
