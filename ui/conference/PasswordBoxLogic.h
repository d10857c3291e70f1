// CPasswordBoxLogic: the conference password prompt, the modal window "PasswordBoxDlg" (its
// root is "MessageBoxLayout", as the message box's). The join page opens it when a conference
// it joins asks for a password (and posts UI_WINDOW_UPDATE_NTY while it is open): the prompt
// names the conference and, from the second request of the console's run on, shows the
// wrong-password line. It holds no password field: OK does nothing. It closes on Cancel (the
// terminal is asked to hang up), a lost link, another console's takeover (desktop mode only),
// and once the server's endpoint list shows this room online in the conference.
//
// Names: kPasswordBoxNames below. Services: IPasswordBoxServices (PasswordBoxServices.h).
// It reads g_strPasswordConfName and g_nPasswordReqCount, which the join page writes.
//
// UI thread only.
#pragma once

#include <cstdint>

#include "app/PageNames.h"
#include "uiframe/NotifyUIImpl.h"
#include "uiframe/Singleton.h"

class IPasswordBoxServices;

enum EmPasswordBoxName : uint8_t {
    nmPasswordBoxDlg,
    nmPasswordBoxLayout,
    nmLebConfName,
    nmLebPassWordError,
    nmPasswordBtnOk,
    nmPasswordBtnCancel,
    nmPasswordBoxCount
};

inline constexpr TPageName kPasswordBoxNames[] = {
    {nmPasswordBoxDlg, EmPageNameKind::window, L"PasswordBoxDlg"},
    {nmPasswordBoxLayout, EmPageNameKind::control, L"MessageBoxLayout", L"Container"},
    {nmLebConfName, EmPageNameKind::control, L"LebConfName", L"Label"},
    {nmLebPassWordError, EmPageNameKind::control, L"LebPassWordError", L"Label"},
    {nmPasswordBtnOk, EmPageNameKind::control, L"BtnOk", L"Button"},
    {nmPasswordBtnCancel, EmPageNameKind::control, L"BtnCancel", L"Button"},
};
static_assert(IsPageNameTable(kPasswordBoxNames, nmPasswordBoxCount));

constexpr std::wstring_view PasswordBoxName(EmPasswordBoxName id) {
    return PageName(kPasswordBoxNames, id);
}

// The result every closing path hands the window manager.
inline constexpr uint32_t kPasswordBoxResult = 2;

class CPasswordBoxLogic : public AppFrame::CNotifyUIImpl,
                          public AutoUIFactory::Singleton<CPasswordBoxLogic> {
    APPFRAME_DECLARE_MSG_MAP()
public:
    // The services are not owned and outlive the logic.
    explicit CPasswordBoxLogic(IPasswordBoxServices& services) : m_services(services) {}

    bool OnCreate(DuiLib::TNotifyUI& msg);
    bool OnInit(DuiLib::TNotifyUI& msg);
    bool OnDestroy(DuiLib::TNotifyUI& msg);
    bool OnBtnCancel(DuiLib::TNotifyUI& msg);
    bool OnBtnOk(DuiLib::TNotifyUI& msg);
    bool OnDisconnect(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnQalGrabLogin(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnConfStateNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnWindowUpdateNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);

private:
    // The conference's name, and the wrong-password line from the second request on.
    void RefreshLabels();
    void Close();

    IPasswordBoxServices& m_services;
};
