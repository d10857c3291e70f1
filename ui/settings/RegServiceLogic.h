// CRegServiceLogic: the server settings page, the window "RegServiceDlg" (layout root
// "RegServiceLayout"), and the console's own session with the conference management server.
//
// The page shows seven servers of the room terminal. The registrar, the GK (with its switch)
// and the conference management server (switch, address, account, password) are set here and
// sent when the operator saves; the call, upgrade, data-conference and quantum-encryption
// servers are only shown. View mode shows labels; "修 改" enters edit mode, "BtnOk" saves,
// "取 消" leaves it. Nothing can be changed while the room is in a conference.
//
// Whenever the terminal reports its conference management server switched on, the page logs
// the console in to that server; a failed login is retried three times before
// "登录云服务器失败" is logged, and a logged-in session is kept alive by a heartbeat every 29
// minutes. A failed heartbeat ends the session and starts the retried login again. After the
// last retry has failed, a slow retry logs in again every 30 seconds for as long as the
// terminal reports the server switched on and its link stays up; a success there restores the
// session as a first login does.
//
// The stored server password never reaches the screen: the password field stays empty with
// the hint "已保存" while one is stored, and a save that leaves it empty keeps the stored one.
// The page's copies of it are wiped once used, and it is never traced.
//
// Names: every control and case the page uses is in kRegServiceNames (its checklist).
// Services: IRegServiceServices, the console's CRegServiceServices. UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "app/PageNames.h"
#include "app/PageServices.h"
#include "ui/settings/PageControls.h"
#include "protocol/qvxrecords.h"
#include "uiframe/NotifyUIImpl.h"
#include "uiframe/Singleton.h"
#include "win32/types.h"

// What the page asks of the terminal, the server client and the message log, beside what every
// page asks. An absent terminal interface reads as zero records and makes commands fail (27501).
class IRegServiceServices : public IPageServices {
public:
    // ---- terminal ----
    virtual bool IsInConference() = 0;
    // Zero records without the interface.
    virtual TWQSipRegistrarCfg GetSipRegCfg() = 0;
    virtual TWQGKCfg GetGkCfg() = 0;
    virtual uint32_t GetCallServerIp() = 0;
    virtual uint32_t GetUpgradeServerIp() = 0;
    virtual uint32_t GetDataConfServerIp() = 0;
    virtual TWqQtEncryptCfg GetQtEncryptCfg() = 0;
    // The stored record, password included; the caller wipes its copy after use.
    virtual void GetCloudPlatServerCfg(TWQCloudPlatServerCfg& out) = 0;
    // 0 when the command went out.
    [[nodiscard]] virtual uint16_t RegisterSip(const TWQSipRegistrarCfg& cfg) = 0;
    [[nodiscard]] virtual uint16_t RegisterGk(const TWQGKCfg& cfg) = 0;
    [[nodiscard]] virtual uint16_t SetCloudPlatServerCfg(const TWQCloudPlatServerCfg& cfg) = 0;
    virtual void RebootDov() = 0;

    // ---- conference management server (texts in the terminal's 8-bit form) ----
    virtual void UserLogin(const std::string& strServer, const std::string& strUser,
                           const std::string& strPassword) = 0;
    // Milliseconds until the session lets a login again go (0: now).
    virtual uint32_t LoginDueInMs() = 0;
    virtual void Heartbeat() = 0;
    virtual void Logout() = 0;
    virtual void GetAccountInfo(const std::string& strUser) = 0;

    // ---- shell ----
    // Leaves the page as the title bar's back does (the settings menu's title comes back);
    // without the main frame showing the page, the window only slides out.
    virtual void LeavePage() = 0;
    // The conference message log, without opening it.
    virtual void AddMsg(const std::wstring& text) = 0;
    // One line of the message trace (always printed).
    virtual void Trace(const std::string& line) = 0;
};

// The window, controls and cases of the page, for its code and its checklist.
enum EmRegServiceName : uint8_t {
    nmRegServiceDlg,
    nmEdtRigIp,
    nmLbRigIp,
    nmCheckIsGk,
    nmLbsGk,
    nmEdtGKIp,
    nmLbGKIp,
    nmEdtCallIp,
    nmLbCallIp,
    nmEdtUpgradeIp,
    nmLbUpgradeIp,
    nmEdtDCIp,
    nmLbDCIp,
    nmCheckIsQT,
    nmLbsQT,
    nmEdtQuantumIp,
    nmLbQuantumIp,
    nmEdtQuantumID,
    nmLbQuantumID,
    nmCheckIsCloud,
    nmLbsCloud,
    nmEdt50Address,
    nmLb50Address,
    nmEdt50UserName,
    nmLb50UserName,
    nmEdt50PassWord,
    nmLb50PassWord,
    nmBtnOk,
    nmBtnFixOrCancel,
    nmBtnBack,
    nmRegServiceLayout,
    nmCaseSet,
    nmCaseSetCancel,
    nmRegServiceCount
};

inline constexpr TPageName kRegServiceNames[] = {
    {nmRegServiceDlg, EmPageNameKind::window, L"RegServiceDlg"},
    {nmEdtRigIp, EmPageNameKind::control, L"edtRigIp", L"Edit"},
    {nmLbRigIp, EmPageNameKind::control, L"lbRigIp", L"Label"},
    {nmCheckIsGk, EmPageNameKind::control, L"CheckIsGk", L"Option"},
    {nmLbsGk, EmPageNameKind::control, L"lbsGk", L"Label"},
    {nmEdtGKIp, EmPageNameKind::control, L"edtGKIp", L"Edit"},
    {nmLbGKIp, EmPageNameKind::control, L"lbGKIp", L"Label"},
    {nmEdtCallIp, EmPageNameKind::control, L"edtCallIp", L"Edit"},
    {nmLbCallIp, EmPageNameKind::control, L"lbCallIp", L"Label"},
    {nmEdtUpgradeIp, EmPageNameKind::control, L"edtUpgradeIp", L"Edit"},
    {nmLbUpgradeIp, EmPageNameKind::control, L"lbUpgradeIp", L"Label"},
    {nmEdtDCIp, EmPageNameKind::control, L"edtDCIp", L"Edit"},
    {nmLbDCIp, EmPageNameKind::control, L"lbDCIp", L"Label"},
    {nmCheckIsQT, EmPageNameKind::control, L"CheckIsQT", L"Option"},
    {nmLbsQT, EmPageNameKind::control, L"lbsQT", L"Label"},
    {nmEdtQuantumIp, EmPageNameKind::control, L"edtQuantumIp", L"Edit"},
    {nmLbQuantumIp, EmPageNameKind::control, L"lbQuantumIp", L"Label"},
    {nmEdtQuantumID, EmPageNameKind::control, L"edtQuantumID", L"Edit"},
    {nmLbQuantumID, EmPageNameKind::control, L"lbQuantumID", L"Label"},
    {nmCheckIsCloud, EmPageNameKind::control, L"CheckIsCloud", L"Option"},
    {nmLbsCloud, EmPageNameKind::control, L"lbsCloud", L"Label"},
    {nmEdt50Address, EmPageNameKind::control, L"edt50Address", L"Edit"},
    {nmLb50Address, EmPageNameKind::control, L"lb50Address", L"Label"},
    {nmEdt50UserName, EmPageNameKind::control, L"edt50UserName", L"Edit"},
    {nmLb50UserName, EmPageNameKind::control, L"lb50UserName", L"Label"},
    {nmEdt50PassWord, EmPageNameKind::control, L"edt50PassWord", L"Edit"},
    {nmLb50PassWord, EmPageNameKind::control, L"lb50PassWord", L"Label"},
    {nmBtnOk, EmPageNameKind::control, L"BtnOk", L"Button"},
    {nmBtnFixOrCancel, EmPageNameKind::control, L"BtnFixOrCancel", L"Button"},
    {nmBtnBack, EmPageNameKind::control, L"BtnBack", L"Button"},
    {nmRegServiceLayout, EmPageNameKind::control, L"RegServiceLayout", L"Container"},
    {nmCaseSet, EmPageNameKind::uicase, L"caseSet"},
    {nmCaseSetCancel, EmPageNameKind::uicase, L"caseSetCancel"},
};
static_assert(IsPageNameTable(kRegServiceNames, nmRegServiceCount));

constexpr std::wstring_view RegServiceName(EmRegServiceName id) {
    return PageName(kRegServiceNames, id);
}

inline constexpr wchar_t kRegServiceTextSaved[] = L"已保存";
inline constexpr wchar_t kRegServiceMask[] = L"******";
// The heartbeat's period: 29 minutes.
inline constexpr win32::UINT kCloudHeartbeatMs = 1740000;
// Retries after a failed login before the failure is logged.
inline constexpr uint32_t kCloudLoginRetries = 3;
// The slow retry's period after the last retry failed: 30 seconds.
inline constexpr win32::UINT kCloudSlowRetryMs = 30000;

class CRegServiceLogic : public AppFrame::CNotifyUIImpl,
                         public AutoUIFactory::Singleton<CRegServiceLogic>,
                         private CPageControls<CRegServiceLogic> {
    friend class CPageControls<CRegServiceLogic>;
    APPFRAME_DECLARE_MSG_MAP()

public:
    // The services are not owned and outlive the logic.
    explicit CRegServiceLogic(IRegServiceServices& services) : m_services(services) {}
    ~CRegServiceLogic() override;

    bool OnCreate(DuiLib::TNotifyUI& msg);
    bool OnInit(DuiLib::TNotifyUI& msg);
    bool OnBtnBack(DuiLib::TNotifyUI& msg);
    bool OnBtnOk(DuiLib::TNotifyUI& msg);
    bool OnBtnFixOrCancel(DuiLib::TNotifyUI& msg);
    bool OnBtnIsGk(DuiLib::TNotifyUI& msg);
    bool OnBtnIsQT(DuiLib::TNotifyUI& msg);
    bool OnSipNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnRegResultNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnRegAliasRepeatNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnGkNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnGkRsp(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnCallSerNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnCallSerInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnUpSerNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnUpSerInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnWBServiceIPNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnWBServerInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnQTEncryptInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnQTEncryptNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnCloudServerInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnCloudLoginInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnDisconnect(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnEditSetFocus(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);

    // The heartbeat timer's tick (the timer procedure calls it for the kept id).
    void OnHeartbeatTimer();
    // The slow retry's tick, and the tick of a login again that waited for the session.
    void OnSlowRetryTimer();
    void OnDueLoginTimer();

    // State, for the tests.
    bool IsEditing() const { return m_bEdit; }
    bool IsCloudLogin() const { return m_bCloudLogin; }
    uint32_t GetCloudLoginRetry() const { return m_nCloudLoginRetry; }
    static win32::UINT_PTR GetHeartbeatTimer();
    static win32::UINT_PTR GetSlowRetryTimer();
    // The timer of a login again that waits for the session's pacing (0: none waits).
    static win32::UINT_PTR GetDueLoginTimer();

private:
    // Showing the stored values (each writes the edit field and the view label).
    void ShowRegistrar();
    void ShowGk();
    void ShowCallServer();
    void ShowUpgradeServer();
    void ShowDataConfServer();
    void ShowQtEncrypt();
    void ShowCloudServer();
    void ShowAddr(std::wstring_view edit, std::wstring_view label, uint32_t dwIp);

    void EnterEdit();
    void LeaveEdit();
    // The save; false when a check or a conference stopped it.
    bool Save();
    bool SaveCloudServer();
    // bOn: the switch; false when the save must end.
    bool SaveGk(bool bOn);
    bool SaveRegistrar();
    bool IsAnythingTyped();
    void LoginWithStoredSettings();
    // A login again, now or when the session's login pacing lets it go.
    void LoginAgainWhenDue();
    // The terminal reports a conference management server (its switch on).
    bool ServerReported();
    void StartHeartbeat();
    void StopHeartbeat();
    void StartSlowRetry();
    void StopSlowRetry();

    // Refuses with the box while the room is in a conference.
    bool RefuseInConference();

    IRegServiceServices& m_services;
    uint32_t m_nCloudLoginRetry = 0;
    bool m_bCloudLogin = false;
    // The login under way is a slow retry's: its failure only waits for the next one.
    bool m_bSlowRetry = false;
    bool m_bEdit = false;
    bool m_bGkUsed = false;
    // A server password is stored at the terminal (the field shows the hint, not the text).
    bool m_bCloudPwdStored = false;
};
