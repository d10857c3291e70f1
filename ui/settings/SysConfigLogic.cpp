/*
 * Turns clicks on the settings menu into page changes on the main frame. The message map ties each
 * control name to a handler, and the entry handlers differ only in the window they hand to
 * OpenPage, which runs the whole sequence through the services. Back and exit share one handler
 * that leaves the menu. Since nothing is remembered here between clicks, what the frame later goes
 * back to depends on the name OpenPage records.
 */
#include "ui/settings/SysConfigLogic.h"

#include "app/LogicRegistry.h"
#include "app/MainFrameLogic.h"
#include "app/PageHandlers.h"
#include "app/UIMsgDef.h"
#include "ui/settings/SysConfigServices.h"

ZEL_PROVIDE_PAGE(CSysConfigLogic, CSysConfigServices)

APPFRAME_BEGIN_MSG_MAP(CSysConfigLogic)
MSG_NOTIFY(L"click", SysConfigName(nmSysCfgBtnBack), OnBtnBack)
MSG_NOTIFY(L"click", SysConfigName(nmSysCfgBtnExit), OnBtnBack)
MSG_NOTIFY(L"windowcreate", SysConfigName(nmSysConfigLayout), OnCreate)
MSG_NOTIFY(L"windowinit", SysConfigName(nmSysConfigLayout), OnInit)
MSG_NOTIFY(L"click", SysConfigName(nmBtnAddrManager), OnBtnAddrManager)
MSG_NOTIFY(L"click", SysConfigName(nmBtnUserManager), OnBtnUserManager)
MSG_NOTIFY(L"click", SysConfigName(nmLbUserManager), OnBtnUserManager)
MSG_NOTIFY(L"click", SysConfigName(nmBtnrConfCallCfg), OnBtnConfCallCfg)
MSG_NOTIFY(L"click", SysConfigName(nmBtnRoomControl), OnBtnLocalRoomControl)
MSG_NOTIFY(L"click", SysConfigName(nmBtnRegService), OnBtnRegService)
MSG_NOTIFY(L"click", SysConfigName(nmBtnUserDefined), OnBtnUserDefined)
MSG_WNDMSG(UI_DISCONNECT, OnDisconnect)
APPFRAME_END_MSG_MAP()

// Back and exit: the menu goes as the title bar's back takes it, with the frame's title and
// case, so that nothing of the menu stays above the overview.
bool CSysConfigLogic::OnBtnBack(DuiLib::TNotifyUI& /*msg*/) {
    m_services.LeaveMenu();
    return true;
}

bool CSysConfigLogic::OnCreate(DuiLib::TNotifyUI& /*msg*/) {
    return PageOnCreate(GetPaintManager(), m_services);
}

bool CSysConfigLogic::OnInit(DuiLib::TNotifyUI& /*msg*/) {
    return PageDoNothing();
}

// A page that does not exist yet does not slide; the other steps still run.
void CSysConfigLogic::OpenPage(EmSysConfigName window) {
    // This one name drives the slide, the title lookup and the back record, so window has to be
    // one of the window rows of kSysConfigNames and not a button's id.
    const std::wstring_view name = SysConfigName(window);
    m_services.SlideWindowLeft(name, true);
    const TPageTitle title = FramePageTitle(name);
    m_services.SetFrameTitle(title.strTitle, title.strImage);
    // The tabs belong to the address book alone; the other entries leave them untouched.
    if (window == nmSysCfgAddrEditDlg) m_services.UpdateTitleTabs(name, true);
    // The case is applied to the main window "zel", not to the page that has just been slid in.
    m_services.DoCase(SysConfigName(nmSysCfgZel), kCaseShowSubPage);
    // Without this record the frame's Back button would still act on the page that was current
    // before the click.
    m_services.SetCurBackName(name);
    if (window == nmSysCfgUserDefinedDlg) m_services.ApplyLoginUserCase();
}

bool CSysConfigLogic::OnBtnAddrManager(DuiLib::TNotifyUI& /*msg*/) {
    OpenPage(nmSysCfgAddrEditDlg);
    return true;
}

bool CSysConfigLogic::OnBtnUserManager(DuiLib::TNotifyUI& /*msg*/) {
    OpenPage(nmSysCfgUserManagerDlg);
    return true;
}

bool CSysConfigLogic::OnBtnConfCallCfg(DuiLib::TNotifyUI& /*msg*/) {
    OpenPage(nmSysCfgConfCallCfgDlg);
    return true;
}

bool CSysConfigLogic::OnBtnLocalRoomControl(DuiLib::TNotifyUI& /*msg*/) {
    OpenPage(nmSysCfgLocalRoomCfgDlg);
    return true;
}

bool CSysConfigLogic::OnBtnRegService(DuiLib::TNotifyUI& /*msg*/) {
    OpenPage(nmSysCfgRegServiceDlg);
    return true;
}

bool CSysConfigLogic::OnBtnUserDefined(DuiLib::TNotifyUI& /*msg*/) {
    OpenPage(nmSysCfgUserDefinedDlg);
    return true;
}

bool CSysConfigLogic::OnDisconnect(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    return PageDoNothing();
}
