// CUserDefinedLogic: the custom settings page, the window "UserDefinedDlg" (its layout root is
// named "RegServiceLayout" like the server page's; each page's map sees only its own window).
//
// View mode shows labels, edit mode ("修 改") the inputs; "BtnOk" applies five steps in order
// and stops at the first that fails: the system name (kept in "conf.ini" and told to the
// terminal), standby, the time (NTP, or the PC's clock set and sent to the terminal), the
// password reminder and, for "Superadmin" only, the password lock policy. The terminal's time
// notices set the PC's clock (a failure is shown at once, or in panel mode once the console
// is back in view); the main frame's one-second clock refreshes the time labels outside edit
// mode. The same page downloads the terminal's log files (UserDefinedLogDownload.cpp).
//
// Safety: only a terminal time whose every field names a real date and time reaches the PC's
// clock; the lock policy and the unlock-all button are sent only for "Superadmin" (the case
// merely hides them), and the terminal's refusal stays the authority.
//
// Names: kUserDefinedNames (the checklist). Services: IUserDefinedServices, the console's
// CUserDefinedServices. UI thread only, the log lookups excepted (a page worker).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/PageNames.h"
#include "app/PageServices.h"
#include "ui/settings/PageControls.h"
#include "protocol/qvxrecords.h"
#include "uiframe/NotifyUIImpl.h"
#include "uiframe/Singleton.h"
#include "win32/types.h"

namespace DuiLib {
class CControlUI;
}
class CLogLookup;

// What the page asks of the terminal, the shell and the FTP client, beside what every page
// asks.
class IUserDefinedServices : public IPageServices {
public:
    // ---- terminal (zero records and 27501 without the interfaces) ----
    [[nodiscard]] virtual uint16_t NotifySysNameChanged() = 0;
    virtual TCenDevSleepInfo GetSleepInfo() = 0;
    virtual void SetSleepInfo(const TCenDevSleepInfo& info) = 0;
    virtual void SetNtpUsed(bool bUsed) = 0;
    [[nodiscard]] virtual uint16_t SetSysTime(const TWQTime& time) = 0;
    virtual void ReqSysTime() = 0;
    virtual TWqPasswordUpdateInfo GetPasswordUpdateInfo() = 0;
    virtual void SetPasswordUpdateInfo(const TWqPasswordUpdateInfo& info) = 0;
    virtual TWqSuperUser GetSuperUser() = 0;
    virtual void SetSuperadmin(uint8_t byLockNumber, uint32_t dwLockTime) = 0;
    virtual void ClearSuperadmin() = 0;
    virtual void ReloadUserList() = 0;
    // The user the console logged in to the terminal with (8-bit text).
    virtual std::string GetLoginUserName() = 0;
    virtual uint32_t GetLoginIP() = 0;
    virtual void GetFtpInfo(TWQFtpInfo& out) = 0;
    virtual void SetFtp(const TWQFtpInfo& info) = 0;

    // ---- shell ----
    virtual bool IsDesktopMode() = 0;
    virtual bool IsMainWindowAtLeft() = 0;
    // Leaves the page as the title bar's back does (the settings menu's title comes back);
    // without the main frame showing the page, the window only slides out.
    virtual void LeavePage() = 0;
    // The conference message log, without opening it.
    virtual void AddMsg(const std::wstring& text) = 0;
    // The login page reads the system name again.
    virtual void RefreshLoginSysName() = 0;
    // Places the date picker at (x, y) of the page's parent with the date and shows it.
    virtual void ShowCalendar(int x, int y, const win32::SYSTEMTIME& date) = 0;
    // A new control from a template of "subcontrol.xml" (owned by the caller), or null.
    virtual DuiLib::CControlUI* CreateControl(std::wstring_view templateName) = 0;
    // The local folder of the downloaded logs ("configure.ini" [log] "path", with its
    // trailing "/"; the program's folder and "Log/" when it is not configured).
    virtual std::wstring GetLogFolder() = 0;
    // The FTP client's control port on the terminal (21 in the product).
    virtual uint16_t GetFtpPort() = 0;
};

// The window, controls, cases and template of the page, for its code and its checklist.
enum EmUserDefinedName : uint8_t {
    nmUserDefinedDlg,
    nmUdRegServiceLayout,
    nmUdBtnOk,
    nmUdBtnFixOrCancel,
    nmUdLbSysName,
    nmUdEdtSysName,
    nmUdLbDate,
    nmUdEdtDate,
    nmUdBtnDateSet,
    nmUdLbHour,
    nmUdLbMinute,
    nmUdLbSecond,
    nmUdCheckTimeSynchro,
    nmUdCheckIsSysStandby,
    nmUdLbIsSysStandby,
    nmUdLbSysStandby,
    nmUdEdtStandbyTime,
    nmUdCheckIsPWEpochUpdate,
    nmUdComboPWEpochUpdate,
    nmUdLbIsPWEpochUpdate,
    nmUdLbPWEpochUpdate,
    nmUdEditPWErrorCount,
    nmUdLbPWErrorCount,
    nmUdEditPWLockTimer,
    nmUdLbPWLockTimer,
    nmUdBtnUnLockAllUser,
    nmUdBtnDownloadSysLog,
    nmUdPageNotice,
    nmUdLabelTip,
    nmUdLbProcess,
    nmUdLbStatePic,
    nmUdBtnNoticeBack,
    nmUdCaseSet,
    nmUdCaseSetCancel,
    nmUdCaseSuperAdmin,
    nmUdCaseNormalUser,
    nmUdComboItem,
    nmUdBtnHMinus,
    nmUdBtnHAdd,
    nmUdBtnMMinus,
    nmUdBtnMAdd,
    nmUdBtnSMinus,
    nmUdBtnSAdd,
    nmUdBtnBack,
    nmUdBtnExit,
    nmUdLockPolicyLayout,
    nmUserDefinedCount
};

inline constexpr TPageName kUserDefinedNames[] = {
    {nmUserDefinedDlg, EmPageNameKind::window, L"UserDefinedDlg"},
    {nmUdRegServiceLayout, EmPageNameKind::control, L"RegServiceLayout", L"Container"},
    {nmUdBtnOk, EmPageNameKind::control, L"BtnOk", L"Button"},
    {nmUdBtnFixOrCancel, EmPageNameKind::control, L"BtnFixOrCancel", L"Button"},
    {nmUdLbSysName, EmPageNameKind::control, L"lbSysName", L"Label"},
    {nmUdEdtSysName, EmPageNameKind::control, L"edtSysName", L"Edit"},
    {nmUdLbDate, EmPageNameKind::control, L"lbDate", L"Label"},
    {nmUdEdtDate, EmPageNameKind::control, L"edtDate", L"Edit"},
    {nmUdBtnDateSet, EmPageNameKind::control, L"BtnDateSet", L"Button"},
    {nmUdLbHour, EmPageNameKind::control, L"lbHour", L"Label"},
    {nmUdLbMinute, EmPageNameKind::control, L"lbMinute", L"Label"},
    {nmUdLbSecond, EmPageNameKind::control, L"lbSecond", L"Label"},
    {nmUdCheckTimeSynchro, EmPageNameKind::control, L"CheckTimeSynchro", L"Option"},
    {nmUdCheckIsSysStandby, EmPageNameKind::control, L"CheckIsSysStandby", L"Option"},
    {nmUdLbIsSysStandby, EmPageNameKind::control, L"lbIsSysStandby", L"Label"},
    {nmUdLbSysStandby, EmPageNameKind::control, L"lbSysStandby", L"Label"},
    {nmUdEdtStandbyTime, EmPageNameKind::control, L"edtStandbyTime", L"Edit"},
    {nmUdCheckIsPWEpochUpdate, EmPageNameKind::control, L"CheckIsPWEpochUpdate", L"Option"},
    {nmUdComboPWEpochUpdate, EmPageNameKind::control, L"ComboPWEpochUpdate", L"Combo"},
    {nmUdLbIsPWEpochUpdate, EmPageNameKind::control, L"lbIsPWEpochUpdate", L"Label"},
    {nmUdLbPWEpochUpdate, EmPageNameKind::control, L"lbPWEpochUpdate", L"Label"},
    {nmUdEditPWErrorCount, EmPageNameKind::control, L"EditPWErrorCount", L"Edit"},
    {nmUdLbPWErrorCount, EmPageNameKind::control, L"lbPWErrorCount", L"Label"},
    {nmUdEditPWLockTimer, EmPageNameKind::control, L"EditPWLockTimer", L"Edit"},
    {nmUdLbPWLockTimer, EmPageNameKind::control, L"lbPWLockTimer", L"Label"},
    {nmUdBtnUnLockAllUser, EmPageNameKind::control, L"BtnUnLockAllUser", L"Button"},
    {nmUdBtnDownloadSysLog, EmPageNameKind::control, L"BtnDownloadSysLog", L"Button"},
    {nmUdPageNotice, EmPageNameKind::control, L"PageNotice", L"Container"},
    {nmUdLabelTip, EmPageNameKind::control, L"LabelTip", L"Label"},
    {nmUdLbProcess, EmPageNameKind::control, L"LbProcess", L"Label"},
    {nmUdLbStatePic, EmPageNameKind::control, L"lbStatePic", L"Control", {}, L"PageNotice"},
    {nmUdBtnNoticeBack, EmPageNameKind::control, L"BtnNoticeBack", L"Button"},
    {nmUdCaseSet, EmPageNameKind::uicase, L"caseSet"},
    {nmUdCaseSetCancel, EmPageNameKind::uicase, L"caseSetCancel"},
    {nmUdCaseSuperAdmin, EmPageNameKind::uicase, L"caseSuperAdmin"},
    {nmUdCaseNormalUser, EmPageNameKind::uicase, L"caseNormalUser"},
    {nmUdComboItem, EmPageNameKind::templ, L"ComboItem"},
    {nmUdBtnHMinus, EmPageNameKind::control, L"BtnHMinus", L"Button"},
    {nmUdBtnHAdd, EmPageNameKind::control, L"BtnHAdd", L"Button"},
    {nmUdBtnMMinus, EmPageNameKind::control, L"BtnMMinus", L"Button"},
    {nmUdBtnMAdd, EmPageNameKind::control, L"BtnMAdd", L"Button"},
    {nmUdBtnSMinus, EmPageNameKind::control, L"BtnSMinus", L"Button"},
    {nmUdBtnSAdd, EmPageNameKind::control, L"BtnSAdd", L"Button"},
    {nmUdBtnBack, EmPageNameKind::control, L"BtnBack", L"Button"},
    {nmUdBtnExit, EmPageNameKind::control, L"BtnExit", L"Button"},
    {nmUdLockPolicyLayout, EmPageNameKind::control, L"LockPolicyLayout", L"Container"},
};
static_assert(IsPageNameTable(kUserDefinedNames, nmUserDefinedCount));

constexpr std::wstring_view UserDefinedName(EmUserDefinedName id) {
    return PageName(kUserDefinedNames, id);
}

inline constexpr char kSuperAdminName[] = "Superadmin";

class CUserDefinedLogic : public AppFrame::CNotifyUIImpl,
                          public AutoUIFactory::Singleton<CUserDefinedLogic>,
                          private CPageControls<CUserDefinedLogic> {
    friend class CPageControls<CUserDefinedLogic>;
    APPFRAME_DECLARE_MSG_MAP()

public:
    // The services are not owned and outlive the logic.
    explicit CUserDefinedLogic(IUserDefinedServices& services);
    ~CUserDefinedLogic() override;

    // "caseSuperAdmin" for "Superadmin" (exactly), else "caseNormalUser".
    void ApplyLoginUserCase();
    // Outside edit mode: the PC's local hour, minute and second into the time labels.
    void UpdateTimeLabels();

    bool OnCreate(DuiLib::TNotifyUI& msg);
    bool OnInit(DuiLib::TNotifyUI& msg);
    bool OnBtnBack(DuiLib::TNotifyUI& msg);
    bool OnBtnFixOrCancel(DuiLib::TNotifyUI& msg);
    bool OnBtnOk(DuiLib::TNotifyUI& msg);
    bool OnBtnHMinus(DuiLib::TNotifyUI& msg);
    bool OnBtnHAdd(DuiLib::TNotifyUI& msg);
    bool OnBtnMMinus(DuiLib::TNotifyUI& msg);
    bool OnBtnMAdd(DuiLib::TNotifyUI& msg);
    bool OnBtnSMinus(DuiLib::TNotifyUI& msg);
    bool OnBtnSAdd(DuiLib::TNotifyUI& msg);
    bool OnBtnDateSet(DuiLib::TNotifyUI& msg);
    bool OnBtnUnLockAllUser(DuiLib::TNotifyUI& msg);
    bool OnCheckIsPWEpochUpdate(DuiLib::TNotifyUI& msg);
    bool OnCheckIsSysStandby(DuiLib::TNotifyUI& msg);
    bool OnCheckTimeSynchro(DuiLib::TNotifyUI& msg);
    bool OnBtnDownloadLog(DuiLib::TNotifyUI& msg);
    bool OnBtnCancelDownload(DuiLib::TNotifyUI& msg);
    bool OnDownloadProgress(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnSetZvFtpRsp(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnDisconnect(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnSleepInfoNotify(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnCalendarDateSel(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnUpdateTime(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnZvSysTimeToZel(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnEditSetFocus(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnChangeUserInfo(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnZvPasswordUpdateNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnChangePasswordUpdateInfo(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnSuperadminNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    // The page worker's answer: the log files found (UI_LOG_LOOKUP_DONE).
    bool OnLogLookupDone(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);

    // State, for the tests.
    bool IsEditing() const { return m_bEditing; }
    const std::vector<std::wstring>& GetLogFiles() const { return m_vecLogFile; }
    uint16_t GetCurFile() const { return m_wCurFile; }
    const std::wstring& GetLogPath() const { return m_strLogPath; }
    bool IsWaitingFtpOpen() const { return m_bWaitFtpOpen; }
    bool IsLookupRunning() const;

private:
    // ---- the five apply steps ----
    bool SaveSysName();
    bool ApplyStandby();
    bool ApplyTime();
    bool ApplyPasswordUpdatePolicy();
    bool ApplyPasswordLockPolicy();

    void ShowDateTime(const win32::SYSTEMTIME& st);
    void EnableTimeEditing(bool bEnable);
    void ShowStandbyInfo();
    void ShowSysName(const std::wstring& name);
    void ShowPasswordUpdateInfo(const TWqPasswordUpdateInfo& info);
    void StepLabel(std::wstring_view label, int minValue, int maxValue, int step);
    // Sets the PC's clock from a terminal's time (Algorithms of the terminal's time notices).
    void ApplyTerminalTime(const TWQTime& time);
    void SendTimeToTerminal(const win32::SYSTEMTIME& st);
    bool IsSuperAdmin();

    // ---- log download (UserDefinedLogDownload.cpp) ----
    void StartLogDownload();
    void StartLogLookup();
    bool DownloadCurrentFile();
    void CancelLookup();

    IUserDefinedServices& m_services;
    bool m_bEditing = false;
    int32_t m_bStandbyChecked = 0;
    int32_t m_bNtpUsed = 0;
    TCenDevSleepInfo m_tSleepInfo{};
    // ---- log download ----
    std::unique_ptr<class CFtpCtrl> m_pFtp;
    std::vector<std::wstring> m_vecLogFile;
    std::wstring m_strLogPath;
    uint16_t m_wCurFile = 0;
    bool m_bWaitFtpOpen = false;
    // The running lookup (its answer is void once another starts or it is cancelled).
    std::unique_ptr<CLogLookup> m_pLookup;
    // Cancelled lookups, joined once their answer arrives (or with the page).
    std::vector<std::unique_ptr<CLogLookup>> m_vecRetiredLookups;
    uint32_t m_dwLookupSeq = 0;
};
