/*
 * Shows and edits the terminal's registrar, GK, cloud and related server settings, and keeps the
 * console logged in to the cloud server. Values are read from m_services whenever they are shown;
 * Save checks the typed ones and sends them, and the terminal's later messages refresh the view or
 * report a failure. m_bEdit tells edit mode from view mode, and LeaveEdit drops typed text by
 * reloading. Login results drive a second state machine of quick retries, slow retries and a
 * heartbeat, whose three timers are globals shared by page objects and belong to the UI thread.
 */
#include "ui/settings/RegServiceLogic.h"

#include <cstdio>
#include <cstring>

#include "app/UIMsgDef.h"
#include "app/AddressField.h"
#include "app/GbkField.h"
#include "app/LogicRegistry.h"
#include "app/LoginLogic.h"
#include "app/PageHandlers.h"
#include "app/UIUtility.h"
#include "duilib/EditUI.h"
#include "duilib/OptionUI.h"
#include "protocol/uimsgid.h"
#include "ui/settings/RegServiceServices.h"
#include "uiframe/ControlFunctions.h"
#include "win32/codepage.h"
#include "win32/securezero.h"
#include "win32/window.h"

ZEL_PROVIDE_PAGE(CRegServiceLogic, CRegServiceServices)

namespace {

// Controls and cases (kRegServiceNames).
constexpr std::wstring_view kEdtRigIp = RegServiceName(nmEdtRigIp);
constexpr std::wstring_view kLbRigIp = RegServiceName(nmLbRigIp);
constexpr std::wstring_view kCheckIsGk = RegServiceName(nmCheckIsGk);
// The kLbs names are the labels that show 开启 or 关闭 for the check box of the same ending.
constexpr std::wstring_view kLbsGk = RegServiceName(nmLbsGk);
constexpr std::wstring_view kEdtGKIp = RegServiceName(nmEdtGKIp);
constexpr std::wstring_view kLbGKIp = RegServiceName(nmLbGKIp);
constexpr std::wstring_view kEdtCallIp = RegServiceName(nmEdtCallIp);
constexpr std::wstring_view kLbCallIp = RegServiceName(nmLbCallIp);
constexpr std::wstring_view kEdtUpgradeIp = RegServiceName(nmEdtUpgradeIp);
constexpr std::wstring_view kLbUpgradeIp = RegServiceName(nmLbUpgradeIp);
constexpr std::wstring_view kEdtDCIp = RegServiceName(nmEdtDCIp);
constexpr std::wstring_view kLbDCIp = RegServiceName(nmLbDCIp);
constexpr std::wstring_view kCheckIsQT = RegServiceName(nmCheckIsQT);
constexpr std::wstring_view kLbsQT = RegServiceName(nmLbsQT);
constexpr std::wstring_view kEdtQuantumIp = RegServiceName(nmEdtQuantumIp);
constexpr std::wstring_view kLbQuantumIp = RegServiceName(nmLbQuantumIp);
constexpr std::wstring_view kEdtQuantumID = RegServiceName(nmEdtQuantumID);
constexpr std::wstring_view kLbQuantumID = RegServiceName(nmLbQuantumID);
constexpr std::wstring_view kCheckIsCloud = RegServiceName(nmCheckIsCloud);
constexpr std::wstring_view kLbsCloud = RegServiceName(nmLbsCloud);
constexpr std::wstring_view kEdt50Address = RegServiceName(nmEdt50Address);
constexpr std::wstring_view kLb50Address = RegServiceName(nmLb50Address);
constexpr std::wstring_view kEdt50UserName = RegServiceName(nmEdt50UserName);
constexpr std::wstring_view kLb50UserName = RegServiceName(nmLb50UserName);
constexpr std::wstring_view kEdt50PassWord = RegServiceName(nmEdt50PassWord);
constexpr std::wstring_view kLb50PassWord = RegServiceName(nmLb50PassWord);
constexpr std::wstring_view kBtnOk = RegServiceName(nmBtnOk);
constexpr std::wstring_view kBtnFixOrCancel = RegServiceName(nmBtnFixOrCancel);
constexpr std::wstring_view kBtnBack = RegServiceName(nmBtnBack);
constexpr std::wstring_view kLayout = RegServiceName(nmRegServiceLayout);
constexpr std::wstring_view kCaseSet = RegServiceName(nmCaseSet);
constexpr std::wstring_view kCaseSetCancel = RegServiceName(nmCaseSetCancel);
constexpr std::wstring_view kWndRegService = RegServiceName(nmRegServiceDlg);

// Texts.
constexpr wchar_t kOn[] = L"开启";
constexpr wchar_t kOff[] = L"关闭";
constexpr wchar_t kFix[] = L"修 改";
constexpr wchar_t kCancel[] = L"取 消";
constexpr wchar_t kInConf[] = L"会议中，不能修改服务器配置";
constexpr wchar_t kCloudAddrEmpty[] = L"云服务器地址为空";
constexpr wchar_t kCloudAccountBad[] = L"云号码错误";
constexpr wchar_t kCloudPasswordBad[] = L"云密码错误";
// This text and the next are for a request that itself returns an error; kRegFailed and kGkFailed
// are for a registration the terminal answered with a failure code.
constexpr wchar_t kSetGkFailed[] = L"设置GK失败";
constexpr wchar_t kSetSipFailed[] = L"设置Sip失败";
constexpr wchar_t kRegIpBad[] = L"岫川注册服务器地址非法";
constexpr wchar_t kGkIpEmpty[] = L"GK服务器地址不能为空";
constexpr wchar_t kGkIpBad[] = L"GK服务器地址非法";
constexpr wchar_t kAskSave[] = L"是否对编辑进行保存";
constexpr wchar_t kRegOk[] = L"注册岫川服务器成功";
constexpr wchar_t kRegFailed[] = L"注册岫川服务器失败";
constexpr wchar_t kGkOk[] = L"注册GK成功";
constexpr wchar_t kGkFailed[] = L"注册GK失败";
constexpr wchar_t kCallSerFailed[] = L"设置呼叫服务器地址失败";
constexpr wchar_t kUpSerFailed[] = L"设置升级服务器失败";
constexpr wchar_t kWbSerFailed[] = L"设置数据服务器失败";
constexpr wchar_t kQtFailed[] = L"设置量子加密失败";
constexpr wchar_t kQtReboot[] = L"量子加密服务器配置需要重启设备，是否重启？";
constexpr wchar_t kCloudLoginOk[] = L"登录云服务器成功";
constexpr wchar_t kCloudLoginFailed[] = L"登录云服务器失败";

// The standard SIP port, written into each registrar configuration this page sends.
constexpr uint16_t kSipPort = 5060;
constexpr uint16_t kRegExpire = 40;
// Counted in GBK bytes, where a Chinese character takes two, so 32 of them fill a field. Calls to
// SetGbkField pass one more for the terminating zero.
constexpr size_t kCloudFieldBytes = 64;
constexpr uint32_t kRegSuccess = 1;
constexpr uint32_t kRegAliasRepeat = 5;

// Registration reasons by result code: registrar, GK.
struct TRegReason {
    const wchar_t* szRegistrar;
    const wchar_t* szGk;
};
// The position is the result code, so an entry must not be removed or moved; codes without a text
// hold a blank pair. Code 10, for example, gives 服务器不可达 in both columns, and code 12 has a text
// for the GK only.
constexpr TRegReason kRegReasons[] = {
    {L"", L""},
    {L"", L""},
    {L"注册个数已达到最大值", L"注册个数已达到最大值"},
    {L"注册别名的个数已达到最大值", L"注册别名的个数已达到最大值"},
    {L"注册消息错误", L"注册消息错误"},
    {L"注册别名重复", L"注册别名重复"},
    {L"未找到删除记录", L"未找到该记录"},
    {L"APP错误", L"APP错误"},
    {L"查找失败", L"查找失败"},
    {L"", L""},
    {L"服务器不可达", L"服务器不可达"},
    {L"", L""},
    {L"", L"E164号重复"},
    {L"", L"别名或E164号码重复"},
};

// A code past the table, such as 14, gets the blank pair, which is static so that the returned
// reference stays valid.
const TRegReason& ReasonOf(uint32_t code) {
    static const TRegReason kNone{L"", L""};
    return code < std::size(kRegReasons) ? kRegReasons[code] : kNone;
}

// A thread timer of the page's session and the page that started it; UI thread only.
struct TSessionTimer {
    // Zero while no timer runs; Ticked and OnCloudLoginInd rely on that.
    win32::UINT_PTR nId = 0;
    CRegServiceLogic* pPage = nullptr;

    // Stop comes first because SetTimer without a window makes a new timer at each call and
    // ignores the id passed in: the old timer would go on ticking with its id lost.
    void Start(CRegServiceLogic* page, win32::UINT nMs, win32::TIMERPROC proc) {
        Stop();
        pPage = page;
        nId = win32::SetTimer(nullptr, 0, nMs, proc);
    }
    void Stop() {
        if (nId != 0) win32::KillTimer(nullptr, nId);
        nId = 0;
        pPage = nullptr;
    }
    // The page whose timer ticked, or null for a stale id.
    CRegServiceLogic* Ticked(win32::UINT_PTR idEvent) const {
        // KillTimer does not remove a WM_TIMER that is already queued, so a tick can still arrive
        // after Stop. Comparing the ids drops it instead of calling a page that no longer waits
        // for it.
        return idEvent != 0 && idEvent == nId ? pPage : nullptr;
    }
};
TSessionTimer g_heartbeat;
TSessionTimer g_slowRetry;
TSessionTimer g_dueLogin;

// A TIMERPROC gets no context pointer, so the page is found through the global timer.
void HeartbeatTimerProc(win32::HWND, win32::UINT, win32::UINT_PTR idEvent, win32::DWORD) {
    if (CRegServiceLogic* page = g_heartbeat.Ticked(idEvent)) page->OnHeartbeatTimer();
}

void SlowRetryTimerProc(win32::HWND, win32::UINT, win32::UINT_PTR idEvent, win32::DWORD) {
    if (CRegServiceLogic* page = g_slowRetry.Ticked(idEvent)) page->OnSlowRetryTimer();
}

void DueLoginTimerProc(win32::HWND, win32::UINT, win32::UINT_PTR idEvent, win32::DWORD) {
    if (CRegServiceLogic* page = g_dueLogin.Ticked(idEvent)) page->OnDueLoginTimer();
}

// The typed address (the field's text is not changed).
uint32_t TypedAddress(std::wstring text) {
    return AddressFieldValue(text);
}

}  // namespace

APPFRAME_BEGIN_MSG_MAP(CRegServiceLogic)
MSG_NOTIFY(L"windowcreate", kLayout, OnCreate)
MSG_NOTIFY(L"windowinit", kLayout, OnInit)
MSG_NOTIFY(L"click", kBtnBack, OnBtnBack)
MSG_NOTIFY(L"click", kBtnOk, OnBtnOk)
MSG_NOTIFY(L"click", kBtnFixOrCancel, OnBtnFixOrCancel)
MSG_NOTIFY(L"selectchanged", kCheckIsGk, OnBtnIsGk)
MSG_NOTIFY(L"selectchanged", kCheckIsQT, OnBtnIsQT)
MSG_WNDMSG(UI_SIP_NTY, OnSipNty)
MSG_WNDMSG(UI_REG_RESULT_NTY, OnRegResultNty)
MSG_WNDMSG(UI_REG_ALIAS_REPEAT_NTY, OnRegAliasRepeatNty)
MSG_WNDMSG(UI_GK_NTY, OnGkNty)
MSG_WNDMSG(UI_GK_RSP, OnGkRsp)
MSG_WNDMSG(UI_CALL_SERVER_NTY, OnCallSerNty)
MSG_WNDMSG(UI_CALL_SERVER_IND, OnCallSerInd)
MSG_WNDMSG(UI_UPGRADE_SERVER_NTY, OnUpSerNty)
MSG_WNDMSG(UI_UPGRADE_SERVER_IND, OnUpSerInd)
MSG_WNDMSG(UI_WB_SERVICE_IP_NTY, OnWBServiceIPNty)
MSG_WNDMSG(UI_WB_SERVER_IND, OnWBServerInd)
MSG_WNDMSG(UI_QT_ENCRYPT_IND, OnQTEncryptInd)
MSG_WNDMSG(UI_QT_ENCRYPT_NTY, OnQTEncryptNty)
MSG_WNDMSG(UI_CLOUD_SERVER_IND, OnCloudServerInd)
MSG_WNDMSG(UI_CLOUD_LOGIN_IND, OnCloudLoginInd)
MSG_WNDMSG(UI_DISCONNECT, OnDisconnect)
MSG_WNDMSG(DuiLib::UI_EDIT_SET_FOCUS, OnEditSetFocus)
APPFRAME_END_MSG_MAP()

CRegServiceLogic::~CRegServiceLogic() {
    // The timers are globals and would outlive the page, and a later tick would call into a
    // destroyed object. The owner is compared first so that a heartbeat another page object has
    // started keeps running.
    if (g_heartbeat.pPage == this) StopHeartbeat();
    if (g_slowRetry.pPage == this || g_dueLogin.pPage == this) StopSlowRetry();
}

win32::UINT_PTR CRegServiceLogic::GetHeartbeatTimer() {
    return g_heartbeat.nId;
}

win32::UINT_PTR CRegServiceLogic::GetSlowRetryTimer() {
    return g_slowRetry.nId;
}

win32::UINT_PTR CRegServiceLogic::GetDueLoginTimer() {
    return g_dueLogin.nId;
}

// ---- control helpers ------------------------------------------------------------------

bool CRegServiceLogic::RefuseInConference() {
    if (!m_services.IsInConference()) return false;
    (void)m_services.ShowMessageBox(kInConf);  // a notice
    // True means refused with the notice already shown, so a caller only has to stop.
    return true;
}

// ---- showing the stored values --------------------------------------------------------

void CRegServiceLogic::ShowAddr(std::wstring_view edit, std::wstring_view label, uint32_t dwIp) {
    // Label and edit field get the same text, the label for view mode and the field for edit mode.
    // IsAnythingTyped compares the field with AddressFieldText of the stored value, so the field
    // has to be filled by that same function or an untouched page would count as edited.
    const std::wstring text = AddressFieldText(dwIp);
    SetText(label, text);
    SetText(edit, text);
}

void CRegServiceLogic::ShowRegistrar() {
    ShowAddr(kEdtRigIp, kLbRigIp, m_services.GetSipRegCfg().dwRegIP);
}

void CRegServiceLogic::ShowGk() {
    const TWQGKCfg gk = m_services.GetGkCfg();
    SetText(kLbsGk, gk.bUsed != 0 ? kOn : kOff);
    ShowAddr(kEdtGKIp, kLbGKIp, gk.dwGKIP);
    if (Exists(kCheckIsGk)) {
        Select(kCheckIsGk, gk.bUsed != 0);
        // Read back from the box rather than left to OnBtnIsGk, so that the flag and the field's
        // enabled state are right even if selecting raised no selectchanged. Save uses this flag,
        // not the stored value, to decide whether the GK goes on or off.
        m_bGkUsed = IsSelected(kCheckIsGk);
        SetEnabled(kEdtGKIp, m_bGkUsed);
    }
}

void CRegServiceLogic::ShowCallServer() {
    ShowAddr(kEdtCallIp, kLbCallIp, m_services.GetCallServerIp());
}

void CRegServiceLogic::ShowUpgradeServer() {
    ShowAddr(kEdtUpgradeIp, kLbUpgradeIp, m_services.GetUpgradeServerIp());
}

void CRegServiceLogic::ShowDataConfServer() {
    ShowAddr(kEdtDCIp, kLbDCIp, m_services.GetDataConfServerIp());
}

void CRegServiceLogic::ShowQtEncrypt() {
    const TWqQtEncryptCfg qt = m_services.GetQtEncryptCfg();
    ShowAddr(kEdtQuantumIp, kLbQuantumIp, qt.m_dwQtIP);
    std::wstring id;
    // An id of 0 shows as an empty field, not as "0".
    if (qt.m_dwQtID != 0) id = std::to_wstring(qt.m_dwQtID);
    SetText(kEdtQuantumID, id);
    SetText(kLbQuantumID, id);
    if (Exists(kCheckIsQT) && Exists(kLbsQT)) {
        // Selecting runs OnBtnIsQT, which enables or disables the address and id fields to match.
        Select(kCheckIsQT, qt.m_bOpen != 0);
        SetText(kLbsQT, qt.m_bOpen != 0 ? kOn : kOff);
    }
}

// NOTE: the stored password is never put into the field: it stays empty with the hint
// "已保存", and a save that leaves it empty keeps the stored password.
void CRegServiceLogic::ShowCloudServer() {
    TWQCloudPlatServerCfg cfg{};
    m_services.GetCloudPlatServerCfg(cfg);
    // The arrays are read as C strings below; the zero in the last byte stops the read inside the
    // array even when a value fills it.
    cfg.m_achServerIP[sizeof cfg.m_achServerIP - 1] = '\0';
    cfg.m_achUsrName[sizeof cfg.m_achUsrName - 1] = '\0';
    // Only the fact that a password exists is kept, and the local copy is wiped at once. The flag
    // picks the hint and the mask below and lets SaveCloudServer accept an empty field.
    m_bCloudPwdStored = cfg.m_achPwd[0] != '\0';
    win32::SecureZeroMemory(cfg.m_achPwd, sizeof cfg.m_achPwd);
    if (Exists(kCheckIsCloud) && Exists(kLbsCloud)) {
        Select(kCheckIsCloud, cfg.m_bEnable != 0);
        SetText(kLbsCloud, cfg.m_bEnable != 0 ? kOn : kOff);
    }
    const std::wstring address = win32::GbkToWide(cfg.m_achServerIP);
    SetText(kEdt50Address, address);
    SetText(kLb50Address, address);
    const std::wstring user = win32::GbkToWide(cfg.m_achUsrName);
    SetText(kEdt50UserName, user);
    SetText(kLb50UserName, user);
    SetText(kEdt50PassWord, L"");
    if (auto* edit = dynamic_cast<DuiLib::CEditUI*>(
            AppFrame::FindControl(GetPaintManager(), kEdt50PassWord)))
        edit->SetTipValue(m_bCloudPwdStored ? kRegServiceTextSaved : L"");
    SetText(kLb50PassWord, m_bCloudPwdStored ? kRegServiceMask : L"");
}

// ---- window ---------------------------------------------------------------------------

bool CRegServiceLogic::OnCreate(DuiLib::TNotifyUI& /*msg*/) {
    return PageOnCreate(GetPaintManager(), m_services);
}

bool CRegServiceLogic::OnInit(DuiLib::TNotifyUI& /*msg*/) {
    // Only the registrar's label and the GK are filled at this point. The other values come with
    // the terminal's messages, whose handlers call the Show methods, or when LeaveEdit reloads
    // them all.
    SetText(kLbRigIp, AddressFieldText(m_services.GetSipRegCfg().dwRegIP));
    ShowGk();
    return true;
}

// ---- modes ----------------------------------------------------------------------------

void CRegServiceLogic::EnterEdit() {
    // One button serves both modes: it reads 取 消 from here on and 修 改 again after LeaveEdit.
    // OnBtnFixOrCancel picks its action from m_bEdit, not from the text, so the two have to change
    // together.
    DoCase(kCaseSet);
    SetVisible(kBtnOk, true);
    SetText(kBtnFixOrCancel, kCancel);
}

void CRegServiceLogic::LeaveEdit() {
    // Serves cancel, a finished save and Back alike. Reloading each value throws away what was
    // typed and not sent; after a save it shows what m_services holds at that moment, and the
    // handlers of the terminal's messages bring later changes.
    m_bEdit = false;
    SetVisible(kBtnOk, false);
    SetText(kBtnFixOrCancel, kFix);
    DoCase(kCaseSetCancel);
    ShowGk();
    ShowRegistrar();
    ShowCallServer();
    ShowUpgradeServer();
    ShowDataConfServer();
    ShowQtEncrypt();
    ShowCloudServer();
}

bool CRegServiceLogic::OnBtnFixOrCancel(DuiLib::TNotifyUI& /*msg*/) {
    m_bEdit = !m_bEdit;
    if (m_bEdit) {
        // Only entering edit mode is refused in a conference; cancelling is not checked. The flag
        // was flipped above, so a refusal has to set it back, or the next click would be taken as
        // a cancel.
        if (RefuseInConference()) {
            m_bEdit = false;
            return true;
        }
        EnterEdit();
    } else {
        LeaveEdit();
    }
    return true;
}

bool CRegServiceLogic::OnBtnIsGk(DuiLib::TNotifyUI& msg) {
    auto* check = dynamic_cast<DuiLib::COptionUI*>(msg.pSender);
    // Runs for the operator's click and also when ShowGk selects the box. A sender that is not an
    // option control is ignored.
    if (check == nullptr || !Exists(kEdtGKIp)) return true;
    m_bGkUsed = check->IsSelected();
    SetEnabled(kEdtGKIp, m_bGkUsed);
    return true;
}

bool CRegServiceLogic::OnBtnIsQT(DuiLib::TNotifyUI& /*msg*/) {
    if (!Exists(kEdtQuantumIp) || !Exists(kEdtQuantumID)) return true;
    const bool on = IsSelected(kCheckIsQT);
    SetEnabled(kEdtQuantumIp, on);
    SetEnabled(kEdtQuantumID, on);
    return true;
}

// ---- save -----------------------------------------------------------------------------

bool CRegServiceLogic::SaveCloudServer() {
    // A skin without the cloud controls has nothing to save, which counts as success so that Save
    // goes on. False means that a box has been shown and the whole save must stop.
    if (!Exists(kCheckIsCloud) || !Exists(kEdt50Address) || !Exists(kEdt50UserName) ||
        !Exists(kEdt50PassWord))
        return true;
    const std::wstring address = Text(kEdt50Address);
    if (address.empty()) {
        m_services.ShowMessageBox(kCloudAddrEmpty);
        SelectAll(kEdt50Address);
        return false;
    }
    const std::wstring account = Text(kEdt50UserName);
    if (!IsValidCloudAccount(account)) {
        m_services.ShowMessageBox(kCloudAccountBad);
        SelectAll(kEdt50UserName);
        return false;
    }
    std::wstring password = Text(kEdt50PassWord);
    // An empty field stands for the stored password only if there is one; with nothing stored it
    // goes through the same check as a typed password.
    const bool keepStored = password.empty() && m_bCloudPwdStored;
    if (!keepStored && !IsValidCloudPassword(password)) {
        // This early return needs its own wipe, as the one further down is not reached.
        win32::SecureZeroMemory(password.data(), password.size() * sizeof(wchar_t));
        m_services.ShowMessageBox(kCloudPasswordBad);
        SelectAll(kEdt50PassWord);
        return false;
    }
    TWQCloudPlatServerCfg cfg{};
    if (keepStored) {
        // The password the terminal holds goes back unchanged.
        m_services.GetCloudPlatServerCfg(cfg);
        // Zeroes index 64 and all bytes behind it, so the stored password ends after at most 64
        // bytes, the same limit a typed one gets.
        std::memset(cfg.m_achPwd + kCloudFieldBytes, 0, sizeof cfg.m_achPwd - kCloudFieldBytes);
    } else {
        (void)SetGbkField(cfg.m_achPwd, kCloudFieldBytes + 1, password);  // cut at 64 bytes
    }
    win32::SecureZeroMemory(password.data(), password.size() * sizeof(wchar_t));
    // After the keepStored branch these arrays still hold the stored address and account. Clearing
    // them first means that an 8-byte account replacing a 20-byte one leaves no old bytes behind
    // it.
    std::memset(cfg.m_achServerIP, 0, sizeof cfg.m_achServerIP);
    std::memset(cfg.m_achUsrName, 0, sizeof cfg.m_achUsrName);
    cfg.m_bEnable = IsSelected(kCheckIsCloud) ? 1 : 0;
    cfg.m_wServerPort = 0;
    // Cut at 64 bytes, as the address.
    (void)SetGbkField(cfg.m_achServerIP, kCloudFieldBytes + 1, address);  // cut at 64 bytes
    (void)SetGbkField(cfg.m_achUsrName, kCloudFieldBytes + 1, account);
    (void)m_services.SetCloudPlatServerCfg(cfg);  // the terminal's answer tells
    // The password has been in three places here: the typed string, wiped above, this structure,
    // and the edit field, which ShowCloudServer empties when Save reaches LeaveEdit.
    win32::SecureZeroMemory(cfg.m_achPwd, sizeof cfg.m_achPwd);
    return true;
}

// Returns false only when the save must stop: a bad address or a running conference. With bOn
// false the address is not checked, but it is still sent along with the switch.
bool CRegServiceLogic::SaveGk(bool bOn) {
    if (!Exists(kEdtGKIp)) return true;
    const std::wstring text = Text(kEdtGKIp);
    if (bOn) {
        if (text.empty()) {
            m_services.ShowMessageBox(kGkIpEmpty);
            SelectAll(kEdtGKIp);
            return false;
        }
        auto* edit = AppFrame::FindControl(GetPaintManager(), kEdtGKIp);
        // The format is checked only while the field can be edited, since the operator could not
        // correct a disabled one.
        if (edit->IsEnabled() && !IsValidIpString(win32::WideToGbk(text))) {
            m_services.ShowMessageBox(kGkIpBad);
            SelectAll(kEdtGKIp);
            return false;
        }
    }
    TWQGKCfg cfg{};
    cfg.bUsed = bOn ? 1 : 0;
    cfg.dwGKIP = TypedAddress(text);
    cfg.wExpire = kRegExpire;
    const TWQGKCfg stored = m_services.GetGkCfg();
    // An unchanged switch and address send nothing, so saving other settings does not register the
    // GK anew. The expiry is not compared because it is a constant.
    if ((stored.bUsed != 0) == bOn && stored.dwGKIP == cfg.dwGKIP) return true;
    // Asked again although Save has asked at its start: a conference can have begun since then,
    // and only a real change needs the refusal.
    if (RefuseInConference()) return false;
    // A request that fails at once puts the stored values back and reports it, yet the result
    // stays true: the remaining steps of Save still run and the page leaves edit mode.
    if (m_services.RegisterGk(cfg) != 0) {
        ShowGk();
        m_services.AddMsg(kSetGkFailed);
    }
    return true;
}

bool CRegServiceLogic::SaveRegistrar() {
    if (!Exists(kEdtRigIp)) return true;
    const std::wstring text = Text(kEdtRigIp);
    // Unlike the GK address, an empty registrar address is accepted; only a text that is there has
    // to be a valid address.
    if (!text.empty() && !IsValidIpString(win32::WideToGbk(text))) {
        m_services.ShowMessageBox(kRegIpBad);
        SelectAll(kEdtRigIp);
        return false;
    }
    TWQSipRegistrarCfg cfg{};
    cfg.bUsed = 1;
    cfg.dwRegIP = TypedAddress(text);
    cfg.wRegPort = kSipPort;
    cfg.wExpire = kRegExpire;
    // The address alone decides whether to register, as the other fields sent are constants. This
    // comes before the conference test, so an untouched registrar never causes a refusal.
    if (cfg.dwRegIP == m_services.GetSipRegCfg().dwRegIP) return true;
    if (RefuseInConference()) return false;
    if (m_services.RegisterSip(cfg) != 0) {
        ShowRegistrar();
        m_services.AddMsg(kSetSipFailed);
    }
    return true;
}

bool CRegServiceLogic::Save() {
    // The order depends on the GK switch: going off, the GK is sent before the registrar; going
    // on, after it. Each step may stop the rest, and what earlier steps have sent is not taken
    // back: with the GK on and its address empty, the cloud and registrar settings are already out
    // when the box appears.
    if (RefuseInConference()) return false;
    if (!SaveCloudServer()) return false;
    // Copied because a step can change m_bGkUsed. If switching the GK off fails, ShowGk selects
    // the box again and sets the flag to true; testing the member below would then run
    // SaveGk(true) in the same save.
    const bool gkOn = m_bGkUsed;
    if (!gkOn && !SaveGk(false)) return false;
    if (!SaveRegistrar()) return false;
    if (gkOn && !SaveGk(true)) return false;
    LeaveEdit();
    return true;
}

bool CRegServiceLogic::OnBtnOk(DuiLib::TNotifyUI& /*msg*/) {
    (void)Save();  // a stopped save has shown its box and stays in edit mode
    return true;
}

// ---- back -----------------------------------------------------------------------------

bool CRegServiceLogic::IsAnythingTyped() {
    struct TField {
        std::wstring_view strEdit;
        uint32_t dwStored;
    };
    const TWQGKCfg gk = m_services.GetGkCfg();
    const TField fields[] = {
        {kEdtRigIp, m_services.GetSipRegCfg().dwRegIP},
        {kEdtGKIp, gk.dwGKIP},
        {kEdtCallIp, m_services.GetCallServerIp()},
        {kEdtUpgradeIp, m_services.GetUpgradeServerIp()},
    };
    for (const TField& f : fields) {
        const std::wstring text = Text(f.strEdit);
        // A field counts as typed if its text differs from the display text of the stored value,
        // even when both spell the same address, or if it reads back as another address. The
        // stored values are those of this moment, not those from when editing began.
        if (text != AddressFieldText(f.dwStored) || TypedAddress(text) != f.dwStored) return true;
    }
    return m_bGkUsed != (gk.bUsed != 0);
}

// NOTE: in view mode, too, Back leaves the page, as the title bar's back does: the operator is
// not left with a dead button beside the title bar's working one.
bool CRegServiceLogic::OnBtnBack(DuiLib::TNotifyUI& /*msg*/) {
    if (m_bEdit) {
        // The question comes only if something differs. On yes the page saves and stays; on no the
        // typed values are dropped by LeaveEdit and the page is left.
        if (IsAnythingTyped() && m_services.ShowMessageBox(kAskSave, true)) {
            (void)Save();  // stopped or done, the page stays shown
            return true;
        }
        LeaveEdit();
    }
    DoCase(kCaseSetCancel);
    m_services.LeavePage();
    return true;
}

// ---- the terminal's reports -----------------------------------------------------------

bool CRegServiceLogic::OnSipNty(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    ShowRegistrar();
    return true;
}

bool CRegServiceLogic::OnGkNty(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    ShowGk();
    return true;
}

bool CRegServiceLogic::OnRegResultNty(DuiLib::WPARAM wParam, DuiLib::LPARAM, bool&) {
    const auto code = static_cast<uint32_t>(wParam);
    if (code == kRegSuccess) {
        m_services.AddMsg(kRegOk);
        return true;
    }
    std::wstring text = kRegFailed;
    const std::wstring reason = ReasonOf(code).szRegistrar;
    // A code without a text, such as 9 or one past the table, leaves the plain failure line
    // without a trailing colon.
    if (!reason.empty()) text += L": " + reason;
    m_services.AddMsg(text);
    return true;
}

bool CRegServiceLogic::OnRegAliasRepeatNty(DuiLib::WPARAM wParam, DuiLib::LPARAM, bool&) {
    std::wstring reason = L"注册别名重复";
    // wParam carries a pointer here. Without one, or with an entry count or type not handled
    // below, the general text set above stays. One entry is told apart by its type, 3 for the name
    // and 4 for the number; two entries mean that both are taken.
    if (const auto* info = reinterpret_cast<const TWQRegNameRepeatInfo*>(wParam)) {
        if (info->dwsize == 1 && info->atWQRegName[0].emPAAddrType == 3)
            reason = L"会场名称重复";
        else if (info->dwsize == 1 && info->atWQRegName[0].emPAAddrType == 4)
            reason = L"会场号码重复";
        else if (info->dwsize == 2)
            reason = L"会场名称和会场号码都重复";
    }
    m_services.AddMsg(std::wstring(kRegFailed) + L": " + reason);
    return true;
}

bool CRegServiceLogic::OnGkRsp(DuiLib::WPARAM wParam, DuiLib::LPARAM, bool&) {
    const auto* result = reinterpret_cast<const TUCSipRegResult*>(wParam);
    if (result == nullptr) return true;
    const auto code = static_cast<uint32_t>(result->m_emWqDovRegQal);
    if (code == kRegSuccess) {
        m_services.AddMsg(kGkOk);
        return true;
    }
    std::wstring reason = ReasonOf(code).szGk;
    // Only a repeated alias gets a closer text than the table's. The type numbers are not those of
    // OnRegAliasRepeatNty: here 2 is the name and 1 the number.
    if (code == kRegAliasRepeat) {
        const int type = result->m_atWQAlias[0].m_byType;
        if (result->m_nAliasNum == 1 && type == 2)
            reason = L"：会场名称重复";
        else if (result->m_nAliasNum == 1 && type == 1)
            reason = L"：会场号码重复";
        else if (result->m_nAliasNum == 2)
            reason = L"：会场名称和会场号码都重复";
    }
    m_services.AddMsg(kGkFailed + reason);
    return true;
}

bool CRegServiceLogic::OnCallSerNty(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    ShowCallServer();
    return true;
}

bool CRegServiceLogic::OnCallSerInd(DuiLib::WPARAM wParam, DuiLib::LPARAM, bool&) {
    // This message carries its result in wParam, while the upgrade, data and quantum ones carry it
    // in lParam. Zero means failure in all four.
    if (wParam == 0) m_services.AddMsg(kCallSerFailed);
    ShowCallServer();
    return true;
}

bool CRegServiceLogic::OnUpSerNty(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    ShowUpgradeServer();
    return true;
}

bool CRegServiceLogic::OnUpSerInd(DuiLib::WPARAM, DuiLib::LPARAM lParam, bool&) {
    if (lParam == 0) m_services.AddMsg(kUpSerFailed);
    // Shown again after a failure too, so that the fields return to the value the terminal still
    // holds.
    ShowUpgradeServer();
    return true;
}

bool CRegServiceLogic::OnWBServiceIPNty(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    ShowDataConfServer();
    return true;
}

bool CRegServiceLogic::OnWBServerInd(DuiLib::WPARAM, DuiLib::LPARAM lParam, bool&) {
    if (lParam == 0) m_services.AddMsg(kWbSerFailed);
    ShowDataConfServer();
    return true;
}

bool CRegServiceLogic::OnQTEncryptNty(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    ShowQtEncrypt();
    return true;
}

bool CRegServiceLogic::OnQTEncryptInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool&) {
    ShowQtEncrypt();
    if (lParam == 0) {
        m_services.AddMsg(kQtFailed);
    } else if (wParam != 0 && m_services.ShowMessageBox(kQtReboot, true)) {
        m_services.RebootDov();
    }
    return true;
}

// ---- the console's session with the conference management server ---------------------

void CRegServiceLogic::LoginWithStoredSettings() {
    TWQCloudPlatServerCfg cfg{};
    m_services.GetCloudPlatServerCfg(cfg);
    // All three arrays are handed on as C strings, so each is ended inside its own bounds first.
    cfg.m_achServerIP[sizeof cfg.m_achServerIP - 1] = '\0';
    cfg.m_achUsrName[sizeof cfg.m_achUsrName - 1] = '\0';
    cfg.m_achPwd[sizeof cfg.m_achPwd - 1] = '\0';
    // NOTE: the line names the server and the account only.
    m_services.Trace(std::string("[CurlComInterface->UserLogin(") + cfg.m_achServerIP + ", " +
                     cfg.m_achUsrName + ")]");
    // Cleared before the request so that OnCloudLoginInd takes the next result as the answer to a
    // login, not as that of a heartbeat.
    m_bCloudLogin = false;
    std::string password = cfg.m_achPwd;
    m_services.UserLogin(cfg.m_achServerIP, cfg.m_achUsrName, password);
    // Zeroed as soon as UserLogin returns, so nothing may go on reading this buffer afterwards.
    win32::SecureZeroMemory(password.data(), password.size());
    win32::SecureZeroMemory(cfg.m_achPwd, sizeof cfg.m_achPwd);
}

bool CRegServiceLogic::OnCloudServerInd(DuiLib::WPARAM wParam, DuiLib::LPARAM, bool&) {
    ShowCloudServer();
    TWQCloudPlatServerCfg cfg{};
    m_services.GetCloudPlatServerCfg(cfg);
    win32::SecureZeroMemory(cfg.m_achPwd, sizeof cfg.m_achPwd);
    // A disabled server logs out, and an enabled one with wParam 1 starts a new login. An enabled
    // one with another wParam only refreshes the fields.
    if (cfg.m_bEnable == 0) {
        StopSlowRetry();
        m_services.Logout();
    } else if (wParam == 1) {
        // Drops a waiting retry first, as its timer would otherwise start another login beside
        // this one.
        StopSlowRetry();
        LoginWithStoredSettings();
    }
    return true;
}

void CRegServiceLogic::StartHeartbeat() {
    g_heartbeat.Start(this, kCloudHeartbeatMs, &HeartbeatTimerProc);
}

void CRegServiceLogic::StopHeartbeat() {
    g_heartbeat.Stop();
}

void CRegServiceLogic::OnHeartbeatTimer() {
    m_services.Heartbeat();
}

void CRegServiceLogic::StartSlowRetry() {
    // The flag marks the whole slow phase, including the time between a tick and its login result
    // when no timer runs. OnCloudLoginInd needs it then to tell a failed slow retry from a failed
    // quick one.
    m_bSlowRetry = true;
    g_slowRetry.Start(this, kCloudSlowRetryMs, &SlowRetryTimerProc);
}

void CRegServiceLogic::StopSlowRetry() {
    g_slowRetry.Stop();
    // The waiting login goes as well, whether a slow or a quick retry asked for it; otherwise it
    // would still log in after a disconnect or a switched-off server.
    g_dueLogin.Stop();
    m_bSlowRetry = false;
}

// The page logs in again only when the session's one login pacing lets a login go
// (urlsessionrenewal.h): while sessions are refused, its retries and the renewal's logins
// together go at most once per 30 s.
void CRegServiceLogic::LoginAgainWhenDue() {
    const uint32_t dwDueMs = m_services.LoginDueInMs();
    if (dwDueMs == 0) {
        g_dueLogin.Stop();
        LoginWithStoredSettings();
        return;
    }
    // With 12000 returned, the timer ticks after 12 s and OnDueLoginTimer comes back here to ask
    // again: 0 now logs in, anything else starts another wait. Start replaces a wait already
    // running, so at most one login is pending.
    g_dueLogin.Start(this, dwDueMs, &DueLoginTimerProc);
}

bool CRegServiceLogic::ServerReported() {
    TWQCloudPlatServerCfg cfg{};
    m_services.GetCloudPlatServerCfg(cfg);
    win32::SecureZeroMemory(cfg.m_achPwd, sizeof cfg.m_achPwd);
    // The enabled flag alone decides; the password that came with the structure has been wiped by
    // then.
    return cfg.m_bEnable != 0;
}

// One login at a time: the timer runs again only once this login has failed.
void CRegServiceLogic::OnSlowRetryTimer() {
    g_slowRetry.Stop();
    if (!ServerReported()) {
        m_bSlowRetry = false;  // the terminal no longer reports a server
        return;
    }
    LoginAgainWhenDue();
}

void CRegServiceLogic::OnDueLoginTimer() {
    // A Windows timer repeats until it is killed, and this one is meant to tick once for each
    // wait.
    g_dueLogin.Stop();
    // The server can have been switched off during the wait, so the setting is read again before a
    // login goes out.
    if (!ServerReported()) {
        m_bSlowRetry = false;
        return;
    }
    LoginAgainWhenDue();
}

bool CRegServiceLogic::OnCloudLoginInd(DuiLib::WPARAM wParam, DuiLib::LPARAM, bool&) {
    if (m_bCloudLogin) {
        // NOTE: a failure while logged in is a failed heartbeat: the server session is gone,
        // so the page logs in again instead of keeping a dead session.
        if (wParam != 0) return true;
        m_bCloudLogin = false;
    }
    if (wParam != 0) {
        // A login that works ends both kinds of retry. Clearing the counter gives the next lost
        // session its full number of quick retries.
        StopSlowRetry();
        StartHeartbeat();
        m_services.AddMsg(kCloudLoginOk);
        m_nCloudLoginRetry = 0;
        m_bCloudLogin = true;
        TWQCloudPlatServerCfg cfg{};
        m_services.GetCloudPlatServerCfg(cfg);
        win32::SecureZeroMemory(cfg.m_achPwd, sizeof cfg.m_achPwd);
        // Ended inside the array because the account name is passed on as a C string.
        cfg.m_achUsrName[sizeof cfg.m_achUsrName - 1] = '\0';
        m_services.GetAccountInfo(cfg.m_achUsrName);
        return true;
    }
    // Each failure that gets here first ends the old session and its heartbeat; only then is it
    // decided how to try again.
    StopHeartbeat();
    m_services.Logout();
    // The slow phase adds no message and leaves the quick retry counter alone. A timer that
    // already runs keeps its remaining time, so a late failure does not push the next try further
    // off.
    if (m_bSlowRetry) {
        // The slow retry's login failed (or a late result came while it waits): wait again.
        if (g_slowRetry.nId == 0) StartSlowRetry();
        return true;
    }
    // With a limit of n, the first n failures in a row each lead to another login, and failure n +
    // 1 shows the message and starts the slow phase. The counter is cleared so that a later quick
    // phase begins from zero.
    if (m_nCloudLoginRetry >= kCloudLoginRetries) {
        m_nCloudLoginRetry = 0;
        m_services.AddMsg(kCloudLoginFailed);
        StartSlowRetry();
        return true;
    }
    ++m_nCloudLoginRetry;
    LoginAgainWhenDue();
    return true;
}

bool CRegServiceLogic::OnDisconnect(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    // Puts the login state back to its start: no timers, no retries counted, not logged in. The
    // buttons return to view mode by hand instead of through LeaveEdit, which would read all the
    // values from m_services again.
    StopHeartbeat();
    StopSlowRetry();
    m_nCloudLoginRetry = 0;
    m_bCloudLogin = false;
    m_bEdit = false;
    SetVisible(kBtnOk, false);
    SetText(kBtnFixOrCancel, kFix);
    DoCase(kCaseSetCancel);
    return true;
}

bool CRegServiceLogic::OnEditSetFocus(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    return PageOnEditSetFocus(m_services);
}
