// CSysConfigLogic: the settings menu, the window "SysConfigDlg" (layout "SysConfigLayout").
//
// Six entries each slide their settings page in from the left, give the main frame that
// page's title and image, put the frame in its sub-page look and record the page as the one
// the frame's Back button leaves; the address-book entry also shows the frame's two address-
// book tabs, and the custom-settings entry lets that page apply the logged-in user's case.
// "BtnBack" and "BtnExit" leave as the title bar's back does: the menu (or the shorter
// address-book editor over it, below which they show) goes and the page under it comes up with
// its title. The menu keeps no state of its own.
//
// Names: kSysConfigNames (the checklist). Services: ISysConfigServices, the console's
// CSysConfigServices. UI thread only.
#pragma once

#include <cstdint>
#include <string_view>

#include "app/PageNames.h"
#include "app/PageServices.h"
#include "uiframe/NotifyUIImpl.h"
#include "uiframe/Singleton.h"

// What the menu asks of the main frame, CUIDataMgr and the custom settings page, beside what
// every page asks.
class ISysConfigServices : public IPageServices {
public:
    // The frame's "StcTitleName" and "StcTitleImg" (a missing control is skipped).
    virtual void SetFrameTitle(std::wstring_view title, std::wstring_view image) = 0;
    virtual void UpdateTitleTabs(std::wstring_view window, bool bShow) = 0;
    // The page becomes the frame's current page; the address-book editor remembers the menu as
    // the page it comes back to.
    virtual void SetCurBackName(std::wstring_view window) = 0;
    // The custom settings page applies the case of the logged-in user.
    virtual void ApplyLoginUserCase() = 0;
    // Leaves as the title bar's back does while the menu is on the frame's screen (the menu,
    // or the address-book editor over it, goes and the page under it comes up with its title);
    // else the menu only slides down.
    virtual void LeaveMenu() = 0;
};

// The windows the menu opens come first: the page's own window is the last window row.
enum EmSysConfigName : uint8_t {
    nmSysCfgZel,
    nmSysCfgAddrEditDlg,
    nmSysCfgUserManagerDlg,
    nmSysCfgConfCallCfgDlg,
    nmSysCfgLocalRoomCfgDlg,
    nmSysCfgRegServiceDlg,
    nmSysCfgUserDefinedDlg,
    nmSysConfigDlg,
    nmSysConfigLayout,
    nmSysCfgBtnBack,
    nmSysCfgBtnExit,
    nmBtnAddrManager,
    nmBtnUserManager,
    nmLbUserManager,
    nmBtnrConfCallCfg,
    nmBtnRoomControl,
    nmBtnRegService,
    nmBtnUserDefined,
    nmSysConfigCount
};

inline constexpr TPageName kSysConfigNames[] = {
    {nmSysCfgZel, EmPageNameKind::window, L"zel"},
    {nmSysCfgAddrEditDlg, EmPageNameKind::window, L"AddrEditDlg"},
    {nmSysCfgUserManagerDlg, EmPageNameKind::window, L"UserManagerDlg"},
    {nmSysCfgConfCallCfgDlg, EmPageNameKind::window, L"ConfCallCfgDlg"},
    {nmSysCfgLocalRoomCfgDlg, EmPageNameKind::window, L"LocalRoomCfgDlg"},
    {nmSysCfgRegServiceDlg, EmPageNameKind::window, L"RegServiceDlg"},
    {nmSysCfgUserDefinedDlg, EmPageNameKind::window, L"UserDefinedDlg"},
    {nmSysConfigDlg, EmPageNameKind::window, L"SysConfigDlg"},
    {nmSysConfigLayout, EmPageNameKind::control, L"SysConfigLayout", L"Container"},
    {nmSysCfgBtnBack, EmPageNameKind::control, L"BtnBack", L"Button"},
    {nmSysCfgBtnExit, EmPageNameKind::control, L"BtnExit", L"Button"},
    {nmBtnAddrManager, EmPageNameKind::control, L"BtnAddrManager", L"Button"},
    {nmBtnUserManager, EmPageNameKind::control, L"BtnUserManager", L"Button"},
    {nmLbUserManager, EmPageNameKind::control, L"lbUserManager", L"Button"},
    {nmBtnrConfCallCfg, EmPageNameKind::control, L"BtnrConfCallCfg", L"Button"},
    {nmBtnRoomControl, EmPageNameKind::control, L"BtnRoomControl", L"Button"},
    {nmBtnRegService, EmPageNameKind::control, L"BtnRegService", L"Button"},
    {nmBtnUserDefined, EmPageNameKind::control, L"BtnUserDefined", L"Button"},
};
static_assert(IsPageNameTable(kSysConfigNames, nmSysConfigCount));

constexpr std::wstring_view SysConfigName(EmSysConfigName id) {
    return PageName(kSysConfigNames, id);
}

class CSysConfigLogic : public AppFrame::CNotifyUIImpl,
                        public AutoUIFactory::Singleton<CSysConfigLogic> {
    APPFRAME_DECLARE_MSG_MAP()

public:
    // The services are not owned and outlive the logic.
    explicit CSysConfigLogic(ISysConfigServices& services) : m_services(services) {}

    bool OnBtnBack(DuiLib::TNotifyUI& msg);
    bool OnCreate(DuiLib::TNotifyUI& msg);
    bool OnInit(DuiLib::TNotifyUI& msg);
    bool OnBtnAddrManager(DuiLib::TNotifyUI& msg);
    bool OnBtnUserManager(DuiLib::TNotifyUI& msg);
    bool OnBtnConfCallCfg(DuiLib::TNotifyUI& msg);
    bool OnBtnLocalRoomControl(DuiLib::TNotifyUI& msg);
    bool OnBtnRegService(DuiLib::TNotifyUI& msg);
    bool OnBtnUserDefined(DuiLib::TNotifyUI& msg);
    bool OnDisconnect(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);

private:
    void OpenPage(EmSysConfigName window);

    ISysConfigServices& m_services;
};
