/*
 * Drives the settings page for the system name, standby, clock and password policies by copying
 * values between the controls, the settings file, the PC clock and the terminal behind m_services.
 * The fix/cancel button toggles m_bEditing; cancelling reloads stored values, while OK runs the
 * apply steps, which read the inputs, skip unchanged values and send the rest. Terminal messages
 * take the reverse path, refreshing cached state such as m_tSleepInfo and m_bNtpUsed and then the
 * controls. OnCreate must register the clock hook that the destructor removes, and a disconnect
 * returns the page to view mode.
 */
#include "ui/settings/UserDefinedLogic.h"

#include <cstdio>
#include <cwchar>

#include "app/ConfIni.h"
#include "app/LogicRegistry.h"
#include "app/PageHandlers.h"
#include "app/PageLinks.h"
#include "app/SysTimeFailTimer.h"
#include "app/UIMsgDef.h"
#include "duilib/ComboUI.h"
#include "duilib/EditUI.h"
#include "duilib/OptionUI.h"
#include "protocol/uimsgid.h"
#include "session/ftpctrl.h"
#include "ui/settings/LogLookup.h"
#include "ui/settings/UserDefinedServices.h"
#include "uiframe/ControlFunctions.h"
#include "win32/systime.h"

ZEL_PROVIDE_PAGE(CUserDefinedLogic, CUserDefinedServices)

namespace {

// Controls, cases and templates (kUserDefinedNames).
constexpr std::wstring_view kLayout = UserDefinedName(nmUdRegServiceLayout);
constexpr std::wstring_view kBtnOk = UserDefinedName(nmUdBtnOk);
constexpr std::wstring_view kBtnFixOrCancel = UserDefinedName(nmUdBtnFixOrCancel);
constexpr std::wstring_view kLbSysName = UserDefinedName(nmUdLbSysName);
constexpr std::wstring_view kEdtSysName = UserDefinedName(nmUdEdtSysName);
constexpr std::wstring_view kLbDate = UserDefinedName(nmUdLbDate);
constexpr std::wstring_view kEdtDate = UserDefinedName(nmUdEdtDate);
constexpr std::wstring_view kBtnDateSet = UserDefinedName(nmUdBtnDateSet);
constexpr std::wstring_view kLbHour = UserDefinedName(nmUdLbHour);
constexpr std::wstring_view kLbMinute = UserDefinedName(nmUdLbMinute);
constexpr std::wstring_view kLbSecond = UserDefinedName(nmUdLbSecond);
constexpr std::wstring_view kCheckTimeSynchro = UserDefinedName(nmUdCheckTimeSynchro);
constexpr std::wstring_view kCheckIsSysStandby = UserDefinedName(nmUdCheckIsSysStandby);
constexpr std::wstring_view kLbIsSysStandby = UserDefinedName(nmUdLbIsSysStandby);
constexpr std::wstring_view kLbSysStandby = UserDefinedName(nmUdLbSysStandby);
constexpr std::wstring_view kEdtStandbyTime = UserDefinedName(nmUdEdtStandbyTime);
constexpr std::wstring_view kCheckIsPWEpochUpdate = UserDefinedName(nmUdCheckIsPWEpochUpdate);
constexpr std::wstring_view kComboPWEpochUpdate = UserDefinedName(nmUdComboPWEpochUpdate);
constexpr std::wstring_view kLbIsPWEpochUpdate = UserDefinedName(nmUdLbIsPWEpochUpdate);
constexpr std::wstring_view kLbPWEpochUpdate = UserDefinedName(nmUdLbPWEpochUpdate);
constexpr std::wstring_view kEditPWErrorCount = UserDefinedName(nmUdEditPWErrorCount);
constexpr std::wstring_view kLbPWErrorCount = UserDefinedName(nmUdLbPWErrorCount);
constexpr std::wstring_view kEditPWLockTimer = UserDefinedName(nmUdEditPWLockTimer);
constexpr std::wstring_view kLbPWLockTimer = UserDefinedName(nmUdLbPWLockTimer);
constexpr std::wstring_view kBtnUnLockAllUser = UserDefinedName(nmUdBtnUnLockAllUser);
constexpr std::wstring_view kBtnDownloadSysLog = UserDefinedName(nmUdBtnDownloadSysLog);
constexpr std::wstring_view kPageNotice = UserDefinedName(nmUdPageNotice);
constexpr std::wstring_view kLabelTip = UserDefinedName(nmUdLabelTip);
constexpr std::wstring_view kLbProcess = UserDefinedName(nmUdLbProcess);
constexpr std::wstring_view kLbStatePic = UserDefinedName(nmUdLbStatePic);
constexpr std::wstring_view kBtnNoticeBack = UserDefinedName(nmUdBtnNoticeBack);
constexpr std::wstring_view kCaseSet = UserDefinedName(nmUdCaseSet);
constexpr std::wstring_view kCaseSetCancel = UserDefinedName(nmUdCaseSetCancel);
constexpr std::wstring_view kCaseSuperAdmin = UserDefinedName(nmUdCaseSuperAdmin);
constexpr std::wstring_view kCaseNormalUser = UserDefinedName(nmUdCaseNormalUser);
constexpr std::wstring_view kComboItem = UserDefinedName(nmUdComboItem);
// Kept as ids rather than names because the buttons are handled as a group; EnableTimeEditing
// resolves each one in its loop.
constexpr EmUserDefinedName kStepButtons[] = {nmUdBtnHMinus, nmUdBtnHAdd,   nmUdBtnMMinus,
                                              nmUdBtnMAdd,   nmUdBtnSMinus, nmUdBtnSAdd};

// Texts.
constexpr wchar_t kFix[] = L"修 改";
constexpr wchar_t kCancel[] = L"取 消";
constexpr wchar_t kOn[] = L"开";
constexpr wchar_t kOff[] = L"关";
// The row index is the numeric value of m_emUpdateFrequency and also the combo index, since OnInit
// adds the items in this order. Index 0 is one month, so code that counts months adds 1.
// Reordering the rows would change the meaning of stored policies.
constexpr wchar_t kMonths[][6] = {L"1个月", L"2个月", L"3个月"};
constexpr wchar_t kSysNameEmpty[] = L"系统名称不能为空";
constexpr wchar_t kSysNameFailed[] = L"修改系统名失败";
constexpr wchar_t kStandbyEmpty[] = L"待机时间不能为空";
constexpr wchar_t kStandbyRange[] = L"待机时间为 1 ~ 3600 间的整数";
constexpr wchar_t kNoToken[] = L"无法获取访问令牌句柄";
constexpr wchar_t kNoPrivilege[] = L"修改权限失败";
constexpr wchar_t kLockCountRange[] = L"密码输错次数范围是1-10";
constexpr wchar_t kLockTimeRange[] = L"密码锁定时间范围是1-1440";
constexpr wchar_t kPasswordReminder[] = L"密码长期未更新,存在一定风险,请修改密码！";
constexpr wchar_t kDownloading[] = L"正在下载，请稍后";
constexpr wchar_t kDownloadImage[] = L"res//public//download.png";

// kStandbyRange spells out this limit as text, so the two must be changed together.
constexpr uint32_t kStandbyMax = 3600;
// Sent when standby is switched off while the time input is empty, so the record still carries a
// waiting time.
constexpr uint32_t kStandbyDefault = 5;
// This limit and the next one are repeated as text in kLockCountRange and kLockTimeRange.
constexpr int kLockCountMax = 10;
constexpr int kLockTimeMax = 1440;

// The text's leading decimal integer (after blanks and a sign), 0 when it has none.
long LeadingInt(const std::wstring& text) {
    // Base 10 matters for padded labels: "08" reads as 8 instead of being taken as octal. Trailing
    // text is ignored, so "12abc" gives 12. A number too large for long comes back as the largest
    // long, which an upper limit check then rejects.
    return std::wcstol(text.c_str(), nullptr, 10);
}

// Pads to at least two digits: 5 becomes "05" and 12 stays "12". The buffer holds any int with its
// sign and terminator.
std::wstring TwoDigits(int value) {
    wchar_t buf[16];
    std::swprintf(buf, std::size(buf), L"%.2d", value);
    return buf;
}

// The date text "%u年%u月%u日"; false when it does not read so.
bool ParseDate(const std::wstring& text, unsigned& y, unsigned& m, unsigned& d) {
    // Fields read before a mismatch are already stored: "2024年5" sets y to 2024 and m to 5, leaves
    // d alone and returns false. Callers that ignore the result therefore set all three to zero
    // first.
    return std::swscanf(text.c_str(), L"%u年%u月%u日", &y, &m, &d) == 3;
}

win32::SYSTEMTIME Now() {
    win32::SYSTEMTIME st{};
    win32::GetLocalTime(&st);
    return st;
}

// Weekday and milliseconds are left out on purpose. Times built from the terminal's record or from
// the labels leave them at zero, so comparing them with the PC clock would almost never match.
bool SameSecond(const win32::SYSTEMTIME& a, const win32::SYSTEMTIME& b) {
    return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay && a.wHour == b.wHour &&
           a.wMinute == b.wMinute && a.wSecond == b.wSecond;
}

// The terminal's record supplies no weekday or milliseconds here, so both stay zero; Windows
// ignores the weekday when it sets the clock.
win32::SYSTEMTIME FromWqTime(const TWQTime& t) {
    win32::SYSTEMTIME st{};
    st.wYear = t.m_wYear;
    st.wMonth = t.m_byMonth;
    st.wDay = t.m_byMDay;
    st.wHour = t.m_byHour;
    st.wMinute = t.m_byMinute;
    st.wSecond = t.m_bySecond;
    return st;
}

// Month, day, hour, minute and second of a real time all fit in eight bits; the year keeps its 16
// bits.
TWQTime ToWqTime(const win32::SYSTEMTIME& st) {
    TWQTime t{};
    t.m_wYear = st.wYear;
    t.m_byMonth = static_cast<uint8_t>(st.wMonth);
    t.m_byMDay = static_cast<uint8_t>(st.wDay);
    t.m_byHour = static_cast<uint8_t>(st.wHour);
    t.m_byMinute = static_cast<uint8_t>(st.wMinute);
    t.m_bySecond = static_cast<uint8_t>(st.wSecond);
    return t;
}

// a < b, field by field from the year down to the second.
bool EarlierThan(const TWQTime& a, const win32::SYSTEMTIME& b) {
    // Both arrays must list the fields in the same order, most significant first, because the
    // first difference decides. For 2024-12-31 against 2025-01-01 the year settles it and the
    // later month and day are not looked at.
    const unsigned fa[] = {a.m_wYear,  a.m_byMonth,  a.m_byMDay,
                           a.m_byHour, a.m_byMinute, a.m_bySecond};
    const unsigned fb[] = {b.wYear, b.wMonth, b.wDay, b.wHour, b.wMinute, b.wSecond};
    for (size_t i = 0; i < std::size(fa); ++i)
        if (fa[i] != fb[i]) return fa[i] < fb[i];
    // Equal times are not earlier, so a password period that ends in this very second raises no
    // reminder yet.
    return false;
}

}  // namespace

// The window events are bound to the layout root's name, and the back and exit buttons share one
// handler. The WNDMSG entries pass raw wParam and lParam values, which each handler casts to the
// type its message carries.
APPFRAME_BEGIN_MSG_MAP(CUserDefinedLogic)
MSG_NOTIFY(L"windowcreate", kLayout, OnCreate)
MSG_NOTIFY(L"windowinit", kLayout, OnInit)
MSG_NOTIFY(L"click", UserDefinedName(nmUdBtnBack), OnBtnBack)
MSG_NOTIFY(L"click", UserDefinedName(nmUdBtnExit), OnBtnBack)
MSG_NOTIFY(L"click", kBtnFixOrCancel, OnBtnFixOrCancel)
MSG_NOTIFY(L"click", kBtnOk, OnBtnOk)
MSG_NOTIFY(L"click", UserDefinedName(nmUdBtnHMinus), OnBtnHMinus)
MSG_NOTIFY(L"click", UserDefinedName(nmUdBtnHAdd), OnBtnHAdd)
MSG_NOTIFY(L"click", UserDefinedName(nmUdBtnMMinus), OnBtnMMinus)
MSG_NOTIFY(L"click", UserDefinedName(nmUdBtnMAdd), OnBtnMAdd)
MSG_NOTIFY(L"click", UserDefinedName(nmUdBtnSMinus), OnBtnSMinus)
MSG_NOTIFY(L"click", UserDefinedName(nmUdBtnSAdd), OnBtnSAdd)
MSG_NOTIFY(L"click", kBtnDateSet, OnBtnDateSet)
MSG_NOTIFY(L"click", kBtnUnLockAllUser, OnBtnUnLockAllUser)
MSG_NOTIFY(L"selectchanged", kCheckIsPWEpochUpdate, OnCheckIsPWEpochUpdate)
MSG_NOTIFY(L"selectchanged", kCheckIsSysStandby, OnCheckIsSysStandby)
MSG_NOTIFY(L"selectchanged", kCheckTimeSynchro, OnCheckTimeSynchro)
MSG_NOTIFY(L"click", kBtnDownloadSysLog, OnBtnDownloadLog)
MSG_NOTIFY(L"click", kBtnNoticeBack, OnBtnCancelDownload)
MSG_WNDMSG(UI_LOG_DOWNLOAD_PROGRESS, OnDownloadProgress)
MSG_WNDMSG(UI_SET_ZV_FTP_RSP, OnSetZvFtpRsp)
MSG_WNDMSG(UI_DISCONNECT, OnDisconnect)
MSG_WNDMSG(UI_SLEEP_INFO_NTY, OnSleepInfoNotify)
MSG_WNDMSG(UI_CALENDAR_DATE_SEL, OnCalendarDateSel)
MSG_WNDMSG(UI_SYS_TIME_RSP, OnUpdateTime)
MSG_WNDMSG(UI_ZV_SYS_TIME_TO_ZEL, OnZvSysTimeToZel)
MSG_WNDMSG(DuiLib::UI_EDIT_SET_FOCUS, OnEditSetFocus)
MSG_WNDMSG(UI_REFRESH_USER_LIST, OnChangeUserInfo)
MSG_WNDMSG(UI_ZV_PASSWORD_UPDATE_NTY, OnZvPasswordUpdateNty)
MSG_WNDMSG(UI_CHANGE_PASSWORD_UPDATE_INFO, OnChangePasswordUpdateInfo)
MSG_WNDMSG(UI_SUPERADMIN_NTY, OnSuperadminNty)
MSG_WNDMSG(UI_LOG_LOOKUP_DONE, OnLogLookupDone)
APPFRAME_END_MSG_MAP()

CUserDefinedLogic::CUserDefinedLogic(IUserDefinedServices& services)
    : m_services(services), m_pFtp(std::make_unique<CFtpCtrl>()) {}

// The order matters: background lookups and the transfer are stopped while the object is still
// whole, and the clock hook is cleared last. That hook holds this page's address, so leaving it
// set would let the next clock tick call into a destroyed object.
CUserDefinedLogic::~CUserDefinedLogic() {
    // The lookups and a transfer end before the page's members go.
    m_pLookup.reset();
    m_vecRetiredLookups.clear();
    if (m_pFtp) m_pFtp->Close();
    PageLinks().UpdateTimeLabels = nullptr;
}

// ---- control helpers ------------------------------------------------------------------

bool CUserDefinedLogic::IsSuperAdmin() {
    // The comparison is case-sensitive, so "superadmin" does not match. The name is fetched on
    // each call instead of being cached, so the answer follows a change of login.
    return m_services.GetLoginUserName() == kSuperAdminName;
}

// ---- public operations ----------------------------------------------------------------

void CUserDefinedLogic::ApplyLoginUserCase() {
    DoCase(IsSuperAdmin() ? kCaseSuperAdmin : kCaseNormalUser);
}

// During editing the labels hold the values the user has stepped to, and ApplyTime reads them back
// from there. Refreshing them then would overwrite the user's choice, hence the early return.
void CUserDefinedLogic::UpdateTimeLabels() {
    if (m_bEditing) return;
    const win32::SYSTEMTIME st = Now();
    SetText(kLbHour, TwoDigits(st.wHour));
    SetText(kLbMinute, TwoDigits(st.wMinute));
    SetText(kLbSecond, TwoDigits(st.wSecond));
}

// ---- displays -------------------------------------------------------------------------

void CUserDefinedLogic::ShowDateTime(const win32::SYSTEMTIME& st) {
    wchar_t date[32];
    // This format must stay readable by ParseDate, since ApplyTime and OnBtnDateSet parse the date
    // input again. Three 16-bit numbers and the separators need at most 18 characters, well within
    // the buffer.
    std::swprintf(date, std::size(date), L"%d年%d月%d日", st.wYear, st.wMonth, st.wDay);
    SetText(kLbDate, date);
    SetText(kEdtDate, date);
    SetText(kLbHour, TwoDigits(st.wHour));
    SetText(kLbMinute, TwoDigits(st.wMinute));
    SetText(kLbSecond, TwoDigits(st.wSecond));
}

// The hour, minute and second are labels, so disabling their step buttons is what stops them from
// being changed by hand.
void CUserDefinedLogic::EnableTimeEditing(bool bEnable) {
    SetEnabled(kEdtDate, bEnable);
    SetEnabled(kBtnDateSet, bEnable);
    for (EmUserDefinedName button : kStepButtons) SetEnabled(UserDefinedName(button), bEnable);
}

// Displays the cached m_tSleepInfo without asking the terminal; callers that need current values
// must refresh the cache first.
void CUserDefinedLogic::ShowStandbyInfo() {
    if (!Exists(kCheckIsSysStandby)) return;
    const bool used = m_tSleepInfo.bSleepUsed != 0;
    Select(kCheckIsSysStandby, used);
    SetText(kLbIsSysStandby, used ? kOn : kOff);
    const std::wstring time = std::to_wstring(m_tSleepInfo.wSleepWaitTime);
    SetText(kLbSysStandby, time);
    SetText(kEdtStandbyTime, time);
}

void CUserDefinedLogic::ShowSysName(const std::wstring& name) {
    SetText(kLbSysName, name);
    SetText(kEdtSysName, name);
}

// Does nothing unless both the switch and the combo exist. The read-only labels and the inputs are
// filled together, so view mode and edit mode start from the same policy.
void CUserDefinedLogic::ShowPasswordUpdateInfo(const TWqPasswordUpdateInfo& info) {
    if (!Exists(kCheckIsPWEpochUpdate) || !Exists(kComboPWEpochUpdate)) return;
    Select(kCheckIsPWEpochUpdate, info.m_bOpen != 0);
    SetText(kLbIsPWEpochUpdate, info.m_bOpen != 0 ? kOn : kOff);
    const auto freq = static_cast<int32_t>(info.m_emUpdateFrequency);
    // The frequency comes from the terminal and is used as an array index, so it is checked first.
    // An unknown value clears the label and leaves the combo selection as it was.
    if (freq >= 0 && freq < static_cast<int32_t>(std::size(kMonths))) {
        SetText(kLbPWEpochUpdate, kMonths[freq]);
        if (auto* combo = dynamic_cast<DuiLib::CComboUI*>(
                AppFrame::FindControl(GetPaintManager(), kComboPWEpochUpdate)))
            combo->SelectItem(freq);
    } else {
        SetText(kLbPWEpochUpdate, L"");
    }
}

// ---- window ---------------------------------------------------------------------------

bool CUserDefinedLogic::OnCreate(DuiLib::TNotifyUI& /*msg*/) {
    // The hook captures this without owning it and stays valid until the destructor resets it.
    PageLinks().UpdateTimeLabels = [this] { UpdateTimeLabels(); };
    return PageOnCreate(GetPaintManager(), m_services);
}

bool CUserDefinedLogic::OnInit(DuiLib::TNotifyUI& /*msg*/) {
    if (auto* combo = dynamic_cast<DuiLib::CComboUI*>(
            AppFrame::FindControl(GetPaintManager(), kComboPWEpochUpdate))) {
        // Items are added in kMonths order so that the selected index can be stored directly as
        // the update frequency.
        for (const wchar_t* text : kMonths) {
            DuiLib::CControlUI* item = m_services.CreateControl(kComboItem);
            if (item == nullptr) continue;
            item->SetText(text);
            // The text goes to the item itself and also to the inner label named "ItemText", when
            // the template has one.
            if (DuiLib::CControlUI* label =
                    AppFrame::FindControl(GetPaintManager(), L"ItemText", item))
                label->SetText(text);
            // A created control belongs to the caller until the combo accepts it, so a refused
            // item is deleted here to avoid a leak.
            if (!combo->Add(item)) delete item;
        }
    }
    ShowDateTime(Now());
    ShowStandbyInfo();
    m_tSleepInfo = m_services.GetSleepInfo();
    // The download notice is filled in advance with its picture and text, then its container is
    // hidden.
    SetVisible(kLbProcess, true);
    AppFrame::SetControlBkImage(kDownloadImage, GetPaintManager(), kLbStatePic);
    SetText(kLabelTip, kDownloading);
    SetVisible(kPageNotice, false);
    ShowSysName(ReadConfSysName());
    DoCase(kCaseSetCancel);
    return true;
}

bool CUserDefinedLogic::OnBtnBack(DuiLib::TNotifyUI& /*msg*/) {
    m_services.LeavePage();
    return true;
}

bool CUserDefinedLogic::OnBtnFixOrCancel(DuiLib::TNotifyUI& /*msg*/) {
    // One button serves both purposes, so the flag is flipped first and the rest of the method
    // acts on the new mode.
    m_bEditing = !m_bEditing;
    if (m_bEditing) {
        SetVisible(kBtnOk, true);
        SetText(kBtnFixOrCancel, kCancel);
    } else {
        SetVisible(kBtnOk, false);
        SetText(kBtnFixOrCancel, kFix);
        // Cancelling discards unsaved input by loading everything again from its source: the time
        // from the PC clock, the name from the settings file and the lock limits from the
        // terminal.
        ShowDateTime(Now());
        ShowSysName(ReadConfSysName());
        if (IsSuperAdmin()) {
            const TWqSuperUser su = m_services.GetSuperUser();
            SetText(kEditPWErrorCount, std::to_wstring(su.m_byLockNumber));
            SetText(kEditPWLockTimer, std::to_wstring(su.m_dwLockTime));
        }
    }
    // Restores the switch to the NTP state the terminal last reported, dropping a change the user
    // made but did not apply.
    Select(kCheckTimeSynchro, m_bNtpUsed != 0);
    ShowStandbyInfo();
    DoCase(m_bEditing ? kCaseSet : kCaseSetCancel);
    if (Exists(kCheckIsPWEpochUpdate) && Exists(kComboPWEpochUpdate)) {
        const TWqPasswordUpdateInfo info = m_services.GetPasswordUpdateInfo();
        Select(kCheckIsPWEpochUpdate, info.m_bOpen != 0);
        if (auto* combo = dynamic_cast<DuiLib::CComboUI*>(
                AppFrame::FindControl(GetPaintManager(), kComboPWEpochUpdate)))
            combo->SelectItem(static_cast<int>(info.m_emUpdateFrequency));
    }
    return true;
}

// The steps run from left to right and stop at the first failure, leaving the page in edit mode.
// Nothing is rolled back across steps: with a new name and a standby time of 4000, the name is
// already saved when ApplyStandby refuses the time.
bool CUserDefinedLogic::OnBtnOk(DuiLib::TNotifyUI& /*msg*/) {
    if (!SaveSysName() || !ApplyStandby() || !ApplyTime() || !ApplyPasswordUpdatePolicy() ||
        !ApplyPasswordLockPolicy())
        return true;
    m_bEditing = false;
    SetVisible(kBtnOk, false);
    SetText(kBtnFixOrCancel, kFix);
    DoCase(kCaseSetCancel);
    return true;
}

// ---- the apply steps ------------------------------------------------------------------

bool CUserDefinedLogic::SaveSysName() {
    // Read before anything is written, because this value is both the test for a change and the
    // name to restore if the terminal refuses the new one.
    const std::wstring stored = ReadConfSysName();
    const std::wstring name = Text(kEdtSysName);
    if (name.empty()) {
        (void)m_services.ShowMessageBox(kSysNameEmpty);  // a notice
        Focus(kEdtSysName);
        return false;
    }
    // An unchanged name ends the step successfully without a write or a notification.
    if (name == stored) return true;
    (void)WriteConfSysName(name);  // a settings file that cannot be written keeps the old name
    ShowSysName(name);
    // The notification carries no name, so the new one is written to the settings file beforehand.
    // A nonzero result counts as failure and puts the old name back in both the controls and the
    // file.
    if (m_services.NotifySysNameChanged() != 0) {
        (void)m_services.ShowMessageBox(kSysNameFailed);  // a notice
        ShowSysName(stored);
        // The stored name was read from this file; a failed write leaves it as it is.
        (void)WriteConfSysName(stored);
        return false;
    }
    if (m_services.IsDesktopMode()) m_services.RefreshLoginSysName();
    return true;
}

bool CUserDefinedLogic::ApplyStandby() {
    // A fresh record is compared as well as the cached m_tSleepInfo, so a setting that matches
    // either one is not sent again.
    const TCenDevSleepInfo terminal = m_services.GetSleepInfo();
    const std::wstring text = Text(kEdtStandbyTime);
    const long n = LeadingInt(text);
    if (m_bStandbyChecked != 0) {
        // This test precedes validation: if the terminal already reports standby on with 10 and
        // the input reads "10", the step succeeds with nothing sent.
        if (terminal.bSleepUsed == m_bStandbyChecked &&
            n == static_cast<long>(terminal.wSleepWaitTime))
            return true;
        if (text.empty()) {
            (void)m_services.ShowMessageBox(kStandbyEmpty);  // a notice
            return false;
        }
        SetText(kLbIsSysStandby, kOn);
        // Zero is refused here too, which also catches text without a leading number. For example
        // 3600 passes, while 3601 and "abc" show the range notice.
        if (n < 1 || n > static_cast<long>(kStandbyMax)) {
            (void)m_services.ShowMessageBox(kStandbyRange);  // a notice
            return false;
        }
        SetText(kLbSysStandby, text);
        if (n == static_cast<long>(m_tSleepInfo.wSleepWaitTime) &&
            m_bStandbyChecked == m_tSleepInfo.bSleepUsed)
            return true;
        TCenDevSleepInfo info{};
        info.bSleepUsed = m_bStandbyChecked;
        info.wSleepWaitTime = static_cast<uint32_t>(n);
        m_services.SetSleepInfo(info);
        return true;
    }
    // With standby off on both sides nothing is sent, even if the waiting time in the input was
    // changed.
    if (terminal.bSleepUsed == 0) return true;
    SetText(kLbIsSysStandby, kOff);
    TCenDevSleepInfo info{};
    info.bSleepUsed = 0;
    info.wSleepWaitTime = text.empty() ? kStandbyDefault : static_cast<uint32_t>(n);
    m_services.SetSleepInfo(info);
    return true;
}

bool CUserDefinedLogic::ApplyTime() {
    // With NTP selected the manual date and time are ignored and the PC clock is left alone.
    if (Exists(kCheckTimeSynchro) && IsSelected(kCheckTimeSynchro)) {
        m_services.SetNtpUsed(true);
        return true;
    }
    // NTP is turned off before the time is compared, so the switch takes effect even when the
    // clock itself needs no change.
    m_services.SetNtpUsed(false);
    unsigned y = 0, m = 0, d = 0;
    (void)ParseDate(Text(kEdtDate), y, m, d);  // an unreadable date fails the set below
    // Weekday and milliseconds stay zero. With an unreadable date some date fields are zero as
    // well, which is no real date.
    win32::SYSTEMTIME st{};
    st.wYear = static_cast<win32::WORD>(y);
    st.wMonth = static_cast<win32::WORD>(m);
    st.wDay = static_cast<win32::WORD>(d);
    st.wHour = static_cast<win32::WORD>(LeadingInt(Text(kLbHour)));
    st.wMinute = static_cast<win32::WORD>(LeadingInt(Text(kLbMinute)));
    st.wSecond = static_cast<win32::WORD>(LeadingInt(Text(kLbSecond)));
    // Avoids asking for the privilege and setting the clock when the displayed time is still the
    // current second.
    if (SameSecond(st, Now())) return true;
    // Windows requires the system time privilege to be enabled in the process token before the
    // clock can be set. The two failures have separate notices because one means the token could
    // not be opened and the other that the privilege was not granted.
    switch (win32::EnableSystemTimePrivilege()) {
        case win32::TimePrivilege::NoToken:
            (void)m_services.ShowMessageBox(kNoToken);  // a notice
            return false;
        case win32::TimePrivilege::NotRaised:
            (void)m_services.ShowMessageBox(kNoPrivilege);  // a notice
            return false;
        case win32::TimePrivilege::Raised:
            break;
    }
    if (!win32::SetLocalTime(&st)) {
        (void)m_services.ShowMessageBox(kMsgSetSysTimeFailed);  // a notice
        return false;
    }
    // Reached after the PC clock was set, so the terminal is not sent a time that the PC refused.
    ShowDateTime(st);
    SendTimeToTerminal(st);
    return true;
}

void CUserDefinedLogic::SendTimeToTerminal(const win32::SYSTEMTIME& st) {
    // Zero means the time was accepted; only then is the terminal asked to report its time.
    if (m_services.SetSysTime(ToWqTime(st)) == 0) m_services.ReqSysTime();
}

bool CUserDefinedLogic::ApplyPasswordUpdatePolicy() {
    auto* combo = dynamic_cast<DuiLib::CComboUI*>(
        AppFrame::FindControl(GetPaintManager(), kComboPWEpochUpdate));
    // A missing control counts as failure, which keeps OnBtnOk from leaving edit mode.
    if (!Exists(kCheckIsPWEpochUpdate) || combo == nullptr) return false;
    const bool open = IsSelected(kCheckIsPWEpochUpdate);
    const int sel = combo->GetCurSel();
    const TWqPasswordUpdateInfo stored = m_services.GetPasswordUpdateInfo();
    // Leaving an unchanged policy unsent matters because sending one stamps it with the current
    // time. Pressing OK for some other setting would otherwise restart the password period.
    if ((stored.m_bOpen != 0) == open && static_cast<int>(stored.m_emUpdateFrequency) == sel)
        return true;
    TWqPasswordUpdateInfo info{};
    info.m_bOpen = open ? 1 : 0;
    info.m_emUpdateFrequency = static_cast<EmUpdateFrequency>(sel);
    // This is the start of the period from which OnZvPasswordUpdateNty works out the due date.
    info.m_tTime = ToWqTime(Now());
    m_services.SetPasswordUpdateInfo(info);
    return true;
}

bool CUserDefinedLogic::ApplyPasswordLockPolicy() {
    // Other users have nothing to apply here, so the step reports success and lets OnBtnOk finish.
    if (!IsSuperAdmin()) return true;
    if (!Exists(kEditPWErrorCount) || !Exists(kEditPWLockTimer)) return false;
    const long count = LeadingInt(Text(kEditPWErrorCount));
    const long minutes = LeadingInt(Text(kEditPWLockTimer));
    const TWqSuperUser stored = m_services.GetSuperUser();
    // Compared before the range checks, so values the terminal already holds pass even if they lie
    // outside the limits.
    if (count == stored.m_byLockNumber && minutes == static_cast<long>(stored.m_dwLockTime))
        return true;
    if (count < 1 || count > kLockCountMax) {
        (void)m_services.ShowMessageBox(kLockCountRange);  // a notice
        return false;
    }
    if (minutes < 1 || minutes > kLockTimeMax) {
        (void)m_services.ShowMessageBox(kLockTimeRange);  // a notice
        return false;
    }
    // The checks above keep the count within 1 to 10, so narrowing it to eight bits loses nothing.
    m_services.SetSuperadmin(static_cast<uint8_t>(count), static_cast<uint32_t>(minutes));
    return true;
}

// ---- time editing ---------------------------------------------------------------------

void CUserDefinedLogic::StepLabel(std::wstring_view label, int minValue, int maxValue, int step) {
    // The sign of step picks the direction and the value moves by one, wrapping at the ends: hour
    // 0 stepped down gives 23, minute 59 stepped up gives 0. The result is written back to the
    // label, which is the sole store of the edited time until ApplyTime reads it.
    int value = static_cast<int>(LeadingInt(Text(label)));
    if (step < 0)
        value = value == minValue ? maxValue : value - 1;
    else
        value = value == maxValue ? minValue : value + 1;
    SetText(label, std::to_wstring(value));
}

// The six step handlers differ in label, upper bound and direction. A wrap does not carry into the
// next field, so stepping the minute past 59 leaves the hour as it is.
bool CUserDefinedLogic::OnBtnHMinus(DuiLib::TNotifyUI&) {
    StepLabel(kLbHour, 0, 23, -1);
    return true;
}
bool CUserDefinedLogic::OnBtnHAdd(DuiLib::TNotifyUI&) {
    StepLabel(kLbHour, 0, 23, 1);
    return true;
}
bool CUserDefinedLogic::OnBtnMMinus(DuiLib::TNotifyUI&) {
    StepLabel(kLbMinute, 0, 59, -1);
    return true;
}
bool CUserDefinedLogic::OnBtnMAdd(DuiLib::TNotifyUI&) {
    StepLabel(kLbMinute, 0, 59, 1);
    return true;
}
bool CUserDefinedLogic::OnBtnSMinus(DuiLib::TNotifyUI&) {
    StepLabel(kLbSecond, 0, 59, -1);
    return true;
}
bool CUserDefinedLogic::OnBtnSAdd(DuiLib::TNotifyUI&) {
    StepLabel(kLbSecond, 0, 59, 1);
    return true;
}

bool CUserDefinedLogic::OnBtnDateSet(DuiLib::TNotifyUI& msg) {
    if (msg.pSender == nullptr) return true;
    // The picker is anchored at the middle of the button's top edge: a button from 100 to 140
    // gives x = 120.
    const win32::RECT rc = msg.pSender->GetPos();
    unsigned y = 0, m = 0, d = 0;
    (void)ParseDate(Text(kEdtDate), y, m, d);  // the picker shows its own month without one
    win32::SYSTEMTIME date{};
    date.wYear = static_cast<win32::WORD>(y);
    date.wMonth = static_cast<win32::WORD>(m);
    date.wDay = static_cast<win32::WORD>(d);
    m_services.ShowCalendar((rc.left + rc.right) / 2, rc.top, date);
    return true;
}

// wParam carries a pointer to the chosen date as text. It lands in the date input unchanged, so it
// has to be in the form ParseDate reads.
bool CUserDefinedLogic::OnCalendarDateSel(DuiLib::WPARAM wParam, DuiLib::LPARAM, bool&) {
    const auto* text = reinterpret_cast<const wchar_t*>(wParam);
    if (text == nullptr) return true;
    SetText(kLbDate, text);
    SetText(kEdtDate, text);
    return true;
}

// ---- switches -------------------------------------------------------------------------

// NOTE: only for "Superadmin"; the layout's case merely hides the button.
bool CUserDefinedLogic::OnBtnUnLockAllUser(DuiLib::TNotifyUI&) {
    if (IsSuperAdmin()) m_services.ClearSuperadmin();
    return true;
}

// The interval can be chosen only while the reminder is switched on.
bool CUserDefinedLogic::OnCheckIsPWEpochUpdate(DuiLib::TNotifyUI&) {
    SetEnabled(kComboPWEpochUpdate, IsSelected(kCheckIsPWEpochUpdate));
    return true;
}

bool CUserDefinedLogic::OnCheckIsSysStandby(DuiLib::TNotifyUI&) {
    // ApplyStandby reads this flag instead of the control, so it has to follow each change of the
    // switch.
    m_bStandbyChecked = IsSelected(kCheckIsSysStandby) ? 1 : 0;
    SetEnabled(kEdtStandbyTime, m_bStandbyChecked != 0);
    return true;
}

// Manual time controls and NTP exclude each other: selecting synchronisation disables the date
// input, its button and the step buttons.
bool CUserDefinedLogic::OnCheckTimeSynchro(DuiLib::TNotifyUI&) {
    EnableTimeEditing(!IsSelected(kCheckTimeSynchro));
    return true;
}

// ---- the terminal's reports -----------------------------------------------------------

bool CUserDefinedLogic::OnSleepInfoNotify(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    // The message parameters are not used; the record is fetched again, and before the display
    // call, which reads the cache.
    m_tSleepInfo = m_services.GetSleepInfo();
    ShowStandbyInfo();
    return true;
}

// NOTE: the terminal's time is range-checked field by field; one that names no real date
// and time is ignored like a zero date.
void CUserDefinedLogic::ApplyTerminalTime(const TWQTime& time) {
    if (time.m_wYear == 0 || time.m_byMonth == 0 || time.m_byMDay == 0) return;
    const win32::SYSTEMTIME st = FromWqTime(time);
    if (!win32::IsValidSystemTime(st)) return;
    // The clock is left alone if it already shows the same second, so a repeated report cannot
    // fail for lack of rights.
    if (!SameSecond(st, Now()) && !win32::SetLocalTime(&st)) {
        // A failure is shown at once in desktop mode or when the main window is at the left;
        // otherwise the timer takes over. Either way the labels keep their old time.
        if (m_services.IsDesktopMode() || m_services.IsMainWindowAtLeft())
            (void)m_services.ShowMessageBox(kMsgSetSysTimeFailed);  // a notice
        else
            StartSysTimeFailTimer();
        return;
    }
    ShowDateTime(st);
}

bool CUserDefinedLogic::OnUpdateTime(DuiLib::WPARAM wParam, DuiLib::LPARAM, bool&) {
    if (const auto* time = reinterpret_cast<const TWQTime*>(wParam)) ApplyTerminalTime(*time);
    return true;
}

// lParam is the NTP flag and wParam points to the time. The switch and the manual controls follow
// the flag in both cases, but the time reaches the PC clock only when NTP is on.
bool CUserDefinedLogic::OnZvSysTimeToZel(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool&) {
    m_bNtpUsed = lParam != 0 ? 1 : 0;
    Select(kCheckTimeSynchro, m_bNtpUsed != 0);
    EnableTimeEditing(m_bNtpUsed == 0);
    if (m_bNtpUsed != 0) {
        if (const auto* time = reinterpret_cast<const TWQTime*>(wParam)) ApplyTerminalTime(*time);
    }
    return true;
}

bool CUserDefinedLogic::OnEditSetFocus(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    return PageOnEditSetFocus(m_services);
}

bool CUserDefinedLogic::OnChangeUserInfo(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    m_services.ReloadUserList();
    return true;
}

bool CUserDefinedLogic::OnZvPasswordUpdateNty(DuiLib::WPARAM wParam, DuiLib::LPARAM, bool&) {
    const auto* info = reinterpret_cast<const TWqPasswordUpdateInfo*>(wParam);
    if (info == nullptr) return true;
    const TWQTime& t = info->m_tTime;
    // An all-zero time means the period has no start yet. For an open policy the current time is
    // filled in and sent back to the terminal, and the method returns before the due check and the
    // display update.
    const bool zero = t.m_wYear == 0 && t.m_byMonth == 0 && t.m_byMDay == 0 && t.m_byHour == 0 &&
                      t.m_byMinute == 0 && t.m_bySecond == 0;
    if (info->m_bOpen != 0 && zero) {
        TWqPasswordUpdateInfo out = *info;
        out.m_tTime = ToWqTime(Now());
        m_services.SetPasswordUpdateInfo(out);
        return true;
    }
    if (info->m_bOpen != 0) {
        // The due date is the start plus frequency + 1 months. Month 11 with frequency 2 gives 14,
        // which becomes month 2 of the next year; one subtraction is enough for the intervals in
        // kMonths.
        TWQTime due = t;
        int month = due.m_byMonth + static_cast<int>(info->m_emUpdateFrequency) + 1;
        if (month > 12) {
            month -= 12;
            due.m_wYear = static_cast<uint16_t>(due.m_wYear + 1);
        }
        due.m_byMonth = static_cast<uint8_t>(month);
        // The day is not adjusted to the month's length, and the field comparison does not need
        // it: a start on 31 January with frequency 0 gives 31 February, which counts as past from
        // 1 March.
        if (EarlierThan(due, Now())) m_services.AddMsg(kPasswordReminder);
    }
    ShowPasswordUpdateInfo(*info);
    return true;
}

bool CUserDefinedLogic::OnChangePasswordUpdateInfo(DuiLib::WPARAM wParam, DuiLib::LPARAM, bool&) {
    if (const auto* info = reinterpret_cast<const TWqPasswordUpdateInfo*>(wParam))
        ShowPasswordUpdateInfo(*info);
    return true;
}

// The inputs get the bare number because ApplyPasswordLockPolicy parses them, while the labels add
// a unit: a count of 5 appears as "5" and "5 次".
bool CUserDefinedLogic::OnSuperadminNty(DuiLib::WPARAM wParam, DuiLib::LPARAM, bool&) {
    const auto* su = reinterpret_cast<const TWqSuperUser*>(wParam);
    if (su == nullptr) return true;
    SetText(kEditPWErrorCount, std::to_wstring(su->m_byLockNumber));
    SetText(kLbPWErrorCount, std::to_wstring(su->m_byLockNumber) + L" 次");
    SetText(kEditPWLockTimer, std::to_wstring(su->m_dwLockTime));
    SetText(kLbPWLockTimer, std::to_wstring(su->m_dwLockTime) + L" 分钟");
    return true;
}

bool CUserDefinedLogic::OnDisconnect(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    // A pending time failure notice belongs to the lost connection, so its timer is stopped first.
    StopSysTimeFailTimer();
    // Unsaved input is dropped: the mode flag, the layout case and both buttons go back to view
    // mode together, or the next press of the fix button would toggle the wrong way.
    m_bEditing = false;
    m_wCurFile = 0;
    m_bWaitFtpOpen = false;
    DoCase(kCaseSetCancel);
    SetVisible(kBtnOk, false);
    SetText(kBtnFixOrCancel, kFix);
    ShowDateTime(Now());
    SetVisible(kPageNotice, false);
    // The lookup is cancelled before the FTP client is closed, after the file index and the wait
    // flag were reset.
    CancelLookup();
    (void)m_pFtp->Close();  // a running transfer ends; its phase 3 comes after
    return true;
}
