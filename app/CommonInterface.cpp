/*
 * Gives the UI a single front to the session and its controllers, and carries their notifications
 * back to the UI. An invisible window receives what the session, the controllers and the login
 * workers post; CommonWndProc deals with some ids itself and passes the rest through the facade to
 * the bus. AttachSession fills the controller pointers, and the calls check the pointer they need
 * before using it. Logins run on worker threads that hold the raw session pointer, so they are
 * joined before an owned session is destroyed. Outgoing calls are first built as a TWQDialParam
 * and then go through SendCall.
 */
#include "app/CommonInterface.h"

#include <algorithm>
#include <cstring>

#include "app/ConsoleCmds.h"
#include "app/UIDataMgr.h"
#include "platform/bexlog.h"
#include "protocol/qvxmsgcatalogue.h"
#include "protocol/uimsgid.h"
#include "session/netorder.h"
#include "session/qemconfctrlif.h"
#include "session/zeladdrbookif.h"
#include "session/zelcenterctrlif.h"
#include "session/zelconfctrlif.h"
#include "session/zelconfigif.h"
#include "session/zelportdiagctrlif.h"
#include "session/zeluserctrlif.h"
#include "win32/codepage.h"
#include "win32/crash.h"
#include "win32/messages.h"
#include "win32/securezero.h"
#include "win32/spawn.h"

namespace {

// Set at start-up, used on the UI thread.
IFacadeUI* g_pFacadeUI = nullptr;

// Ids at or below this one are the window's own (system and control messages).
constexpr win32::UINT kLastOwnMsg = 0x904;

// The application and instance ids the session starts with, by mode.
constexpr uint16_t kDesktopAppId = 540;
constexpr uint32_t kDesktopTerminalIID = 0x022A0001;
constexpr uint16_t kPanelAppId = 2;
constexpr uint32_t kPanelTerminalIID = 0x00010001;

constexpr uint16_t kCalledPort = 5060;
constexpr uint16_t kCallingPort = 6000;

// "的临时会议" in GBK.
constexpr char kAdhocSuffix[] = "\xB5\xC4\xC1\xD9\xCA\xB1\xBB\xE1\xD2\xE9";

// Copies GBK text into a buffer of `size` bytes, cut so that no double-byte character is
// split and always terminated.
void CopyGbk(char* dst, size_t size, const std::string& src) {
    // size must be at least 1, since size - 1 is unsigned. A NUL inside src ends the copy early.
    size_t n = 0;
    while (n < src.size() && src[n] != '\0') {
        // A byte from 0x81 up takes the byte after it along. With size 16 there is room for 15
        // bytes: seven double-byte characters use 14, and an eighth would need 16, so the copy
        // stops at 14.
        size_t width = (static_cast<uint8_t>(src[n]) >= 0x81 && n + 1 < src.size()) ? 2 : 1;
        if (n + width > size - 1) break;
        n += width;
    }
    std::memcpy(dst, src.data(), n);
    // Clears the whole remainder, not just one terminator, so that nothing of a longer earlier
    // text stays in the buffer.
    std::memset(dst + n, 0, size - n);
}

template <size_t N>
void CopyText(char (&dst)[N], const char* src) {
    // A null source counts as empty text and clears the field.
    CopyGbk(dst, N, src == nullptr ? std::string() : std::string(src));
}

}  // namespace

CCommonInterface::CCommonInterface() {
    // This window is the meeting point of the threads: others post to it, and its procedure runs
    // on the thread that created it. The object must therefore be built on the UI thread.
    m_hWnd = win32::CreateWindowEx(0, L"Static", L"ZelCommon", win32::WS_DISABLED,
                                   win32::CW_USEDEFAULT, win32::CW_USEDEFAULT, win32::CW_USEDEFAULT,
                                   win32::CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
    if (m_hWnd == nullptr) return;
    // The object pointer is stored before the procedure is replaced, so CommonWndProc finds it
    // from its first message on.
    win32::SetWindowLongPtr(m_hWnd, win32::GWLP_USERDATA, reinterpret_cast<win32::LONG_PTR>(this));
    m_pfnOldWndProc = reinterpret_cast<win32::WNDPROC>(win32::SetWindowLongPtr(
        m_hWnd, win32::GWLP_WNDPROC, reinterpret_cast<win32::LONG_PTR>(&CommonWndProc)));
}

CCommonInterface::~CCommonInterface() {
    // The order matters. Workers use the session and the window, so they are joined first, which
    // waits for a running Connect to return. The session goes next, while the window it was given
    // for notifications still exists, and the window goes last.
    JoinConnectThreads();
    WipePassword();
    // Fails only for an object CreateDovSession did not build, which an owned session never is.
    if (m_bOwnsSession && m_pSession != nullptr) (void)DestroyDovSession(m_pSession);
    if (m_hWnd != nullptr) win32::DestroyWindow(m_hWnd);
}

void CCommonInterface::SetFacadeUI(IFacadeUI* pUI) {
    // A null pointer detaches the UI: PostToBus then drops its messages, and MayEndDataConf
    // refuses while a data conference is open.
    g_pFacadeUI = pUI;
}

bool CCommonInterface::MayEndDataConf() const {
    if (!m_bDataConf) return true;
    return g_pFacadeUI != nullptr &&
           g_pFacadeUI->AskQuestion(L"开启新的会议后将自动结束当前的数据会议，是否继续？", true);
}

void CCommonInterface::PostToBus(uint32_t dwMsg, win32::WPARAM wParam, win32::LPARAM lParam) {
    if (g_pFacadeUI != nullptr) g_pFacadeUI->PostToBus(dwMsg, wParam, lParam);
}

win32::LRESULT CCommonInterface::CommonWndProc(win32::HWND hWnd, win32::UINT uMsg,
                                               win32::WPARAM wParam, win32::LPARAM lParam) {
    auto* self =
        reinterpret_cast<CCommonInterface*>(win32::GetWindowLongPtr(hWnd, win32::GWLP_USERDATA));
    // This id and the flush id are compared ahead of the range check below, so they are handled
    // here whatever their numbers are.
    if (uMsg == ZEL_CONSOLE_CMD_MSG) return RunConsoleCmd(self, wParam, lParam);
    if (uMsg == kFlushLocalAddrMsg) {
        if (self != nullptr) self->FlushLocalAddrBook();
        return 0;
    }
    if (uMsg <= kLastOwnMsg) {
        // The window's own messages go to the procedure of the "Static" class that was replaced in
        // the constructor. If the object or that procedure is not known, the message is answered
        // with 0.
        if (self == nullptr || self->m_pfnOldWndProc == nullptr) return 0;
        return win32::CallWindowProc(self->m_pfnOldWndProc, hWnd, uMsg, wParam, lParam);
    }
    // A failed login needs the typed password no more.
    if (uMsg == UI_CONNECT_RSP && wParam == 0 && self != nullptr) self->WipePassword();
    // The two address-book ids rebuild the facade's address-book lists before they go on.
    if (uMsg == UI_UPDATE_LOCAL_ADDRBOOK && self != nullptr) {
        // Neither address-book id falls through to PostToBus at the end; their handlers take over
        // from here. Without an address book the local one is answered with an error and goes no
        // further.
        if (self->m_pAddrbookIf == nullptr) return ZEL_ERR_NO_SESSION;
        self->MarkLocalAddrBookStale(wParam, lParam);
        return 0;
    }
    if (uMsg == UI_UPDATE_GLOBAL_ADDRBOOK && self != nullptr) {
        return self->OnUpdateGlobalAddrBook(wParam, lParam);
    }
    // Sees the remaining ids before the bus does, so what it records is already in place when the
    // message is posted on.
    if (self != nullptr) self->NoteAddrBookNotice(uMsg, wParam, lParam);
    PostToBus(uMsg, wParam, lParam);
    return 0;
}

void CCommonInterface::InitSession() {
    // Without the catalogue the session still starts; its sends then fail on their own.
    (void)QvxMsgInit();
    CDovSessionCtrlIF* pSession = nullptr;
    if (CreateDovSession(pSession) != 0 || pSession == nullptr) return;
    // The ids are chosen from m_bPcVersion at this moment, so the flag has to be set before
    // InitSession is called.
    const bool bDesktop = CUIDataMgr::GetInstance()->m_bPcVersion != 0;
    // A session whose platform did not start stays attached: its connects fail (27547) and
    // the login page reports that.
    (void)pSession->InitSession(bDesktop ? kDesktopAppId : kPanelAppId,
                                bDesktop ? kDesktopTerminalIID : kPanelTerminalIID);
    AttachSession(pSession);
    // AttachSession clears this flag, because a session handed in from outside belongs to its
    // giver. It must be set after that call, or the destructor would not destroy the session
    // created here.
    m_bOwnsSession = true;
}

void CCommonInterface::AttachSession(CDovSessionCtrlIF* pSession) {
    m_pSession = pSession;
    m_bOwnsSession = false;
    // The pointers are cleared before any is fetched, so a controller the new session does not
    // offer ends up null instead of pointing into the former session. Passing null stops after
    // this step and leaves the object detached.
    m_pUserCtrlIf = nullptr;
    m_pConfCtrlIf = nullptr;
    m_pQemConfCtrlIf = nullptr;
    m_pCenterCtrlIf = nullptr;
    m_pConfigIf = nullptr;
    m_pAddrbookIf = nullptr;
    m_pPortDiagCtrlIf = nullptr;
    // The local rows were another controller's book's.
    m_bLocalRowsKnown = false;
    if (pSession == nullptr) return;
    CZelConfigIF* pConfig = nullptr;
    // Each controller is taken only when its getter answers 0 and delivers a pointer. It is then
    // given this object's window, so that its notifications arrive in CommonWndProc.
    if (pSession->GetConfigIF(pConfig) == 0 && pConfig != nullptr) {
        m_pConfigIf = pConfig;
        pConfig->m_hNotifyWnd = m_hWnd;
    }
    pSession->m_hNotifyWnd = m_hWnd;
    CZelConfCtrlIF* pConf = nullptr;
    if (pSession->GetConfCtrlIF(pConf) == 0 && pConf != nullptr) {
        m_pConfCtrlIf = pConf;
        pConf->m_hNotifyWnd = m_hWnd;
    }
    CQemConfCtrlIF* pQem = nullptr;
    if (pSession->GetQemConfCtrlIF(pQem) == 0 && pQem != nullptr) {
        m_pQemConfCtrlIf = pQem;
        pQem->m_hNotifyWnd = m_hWnd;
    }
    // The other controllers (configuration, conference, chair, address book, diagnostics,
    // room devices) are bound here once the session builds them.
    CZelUserCtrlIF* pUser = nullptr;
    if (pSession->GetUserCtrlIF(pUser) == 0 && pUser != nullptr) {
        m_pUserCtrlIf = pUser;
        pUser->m_hNotifyWnd = m_hWnd;
    }
    CZelAddrbookIF* pAddrbook = nullptr;
    if (pSession->GetAddrbookIF(pAddrbook) == 0 && pAddrbook != nullptr) {
        m_pAddrbookIf = pAddrbook;
        pAddrbook->m_hNotifyWnd = m_hWnd;
    }
    CZelPortDiagCtrlIF* pDiag = nullptr;
    if (pSession->GetPortDiagCtrlIF(pDiag) == 0 && pDiag != nullptr) {
        m_pPortDiagCtrlIf = pDiag;
        pDiag->m_hNotifyWnd = m_hWnd;
    }
    // The system and camera controller is not bound: no page reads it.
    CZelCenterCtrlIF* pCenter = nullptr;
    if (pSession->GetCenterCtrlIF(pCenter) == 0 && pCenter != nullptr) {
        m_pCenterCtrlIf = pCenter;
        pCenter->m_hNotifyWnd = m_hWnd;
    }
}

uint16_t CCommonInterface::Connect(uint32_t dwIp, const std::wstring& strUser,
                                   const std::wstring& strPassword) {
    // An answer of 0 from Connect means that a worker was started, not that the login succeeded. A
    // refusal comes later as UI_CONNECT_RSP from the worker, and an accepted request is answered
    // by the session.
    if (m_pSession == nullptr) return ZEL_ERR_NO_SESSION;
    m_dwLoginIp = dwIp;
    m_wLoginPort = DOV_DEFAULT_PORT;
    CopyGbk(m_achUserName, sizeof m_achUserName, win32::WideToGbk(strUser));
    // The member keeps the password after this call until WipePassword runs: on a failed login, on
    // Disconnect, on SetTabletLoginUser or in the destructor.
    CopyGbk(m_achPassword, sizeof m_achPassword, win32::WideToGbk(strPassword));
    // Each worker sends its own copy: a later Connect rewrites the members.
    TConnectJob job{m_pSession, m_hWnd, m_dwLoginIp, m_wLoginPort, {}, {}};
    std::memcpy(job.achUserName, m_achUserName, sizeof job.achUserName);
    std::memcpy(job.achPassword, m_achPassword, sizeof job.achPassword);
    // Workers that have ended are joined first, so that a console logging in again and again
    // keeps none of them (each would hold its stack until joined).
    JoinEndedConnectThreads();
    // Taken only now because JoinEndedConnectThreads locks the same mutex, and std::mutex must not
    // be locked twice by one thread.
    std::lock_guard<std::mutex> lock(m_lockThreads);
    // The flag lives on the heap and is shared by the worker and its list entry, since entries may
    // move inside the vector while the worker runs.
    auto pEnded = std::make_shared<std::atomic<bool>>(false);
    m_aConnectThreads.push_back(
        TConnectWorker{std::thread(&CCommonInterface::ConnectThread, job, pEnded), pEnded});
    return 0;
}

void CCommonInterface::JoinEndedConnectThreads() {
    std::lock_guard<std::mutex> lock(m_lockThreads);
    std::erase_if(m_aConnectThreads, [](TConnectWorker& w) {
        // Workers still running are left in the list, so the UI thread does not wait for a login
        // in progress. A set flag means that ConnectThread is at its very end, so the join is
        // short.
        if (!w.pEnded->load()) return false;
        w.thread.join();
        return true;
    });
}

size_t CCommonInterface::ConnectThreadCount() {
    std::lock_guard<std::mutex> lock(m_lockThreads);
    // Includes workers that have ended but are not joined yet.
    return m_aConnectThreads.size();
}

void CCommonInterface::ConnectThread(TConnectJob job, std::shared_ptr<std::atomic<bool>> pEnded) {
    // Sets the flag on every way out of the function. It is declared first so that it is destroyed
    // after the other locals.
    struct TEnd {
        std::atomic<bool>& ended;
        ~TEnd() { ended.store(true); }
    } end{*pEnded};
    win32::CrashPrepareThread();
    uint16_t wRet = job.pSession->Connect(job.dwIp, job.wPort, job.achUserName, job.achPassword, 1);
    // Done before the result is looked at, so the worker's copy is cleared on success as well as
    // on failure.
    win32::SecureZeroMemory(job.achPassword, sizeof job.achPassword);
    if (wRet == 0) return;  // the login's answer comes from the session
    // A link that already exists is reported as success, with wParam 1 and lParam 0. Any other
    // error goes out as wParam 0 with ZEL_ERR_CONNECT; the session's own code appears only in the
    // log line below, when the post fails.
    const bool bLinked = wRet == ZEL_ERR_LINK_EXISTS;
    const win32::WPARAM wParam = bLinked ? 1 : 0;
    const win32::LPARAM lParam = bLinked ? 0 : ZEL_ERR_CONNECT;
    // NOTE: the bus belongs to the UI thread; the worker only posts to "ZelCommon", whose
    // procedure hands the id on there. Without that window nobody can be told on this thread.
    if (!win32::PostMessage(job.hWnd, UI_CONNECT_RSP, wParam, lParam))
        BexPrintf(1, 0, "zel: the connect outcome %u could not reach the UI: %u\n",
                  static_cast<unsigned>(wRet), static_cast<unsigned>(win32::GetLastError()));
}

void CCommonInterface::JoinConnectThreads() {
    // The list is taken over under the lock and joined after its release, so other users of the
    // list are not held up while a slow Connect finishes.
    std::vector<TConnectWorker> workers;
    {
        std::lock_guard<std::mutex> lock(m_lockThreads);
        workers.swap(m_aConnectThreads);
    }
    for (TConnectWorker& w : workers) w.thread.join();
}

void CCommonInterface::WipePassword() {
    // SecureZeroMemory is used because a compiler may drop a plain memset on memory that is not
    // read again.
    win32::SecureZeroMemory(m_achPassword, sizeof m_achPassword);
}

uint16_t CCommonInterface::Disconnect() {
    // Comes before the session check, so the password is wiped even when there is no session to
    // disconnect.
    WipePassword();
    if (m_pSession == nullptr) return ZEL_ERR_NO_SESSION;
    return m_pSession->Disconnect();
}

uint16_t CCommonInterface::GetLoginIP(uint32_t& dwIp) {
    if (m_pSession == nullptr) return ZEL_ERR_NO_SESSION;
    dwIp = m_pSession->GetLoginIP();
    return 0;
}

uint16_t CCommonInterface::NotifySysNameChanged() {
    if (m_pSession == nullptr) return ZEL_ERR_NO_SESSION;
    return m_pSession->NotifySysNameChanged();
}

uint16_t CCommonInterface::GetLoginResult(TLoginRet& out) {
    if (m_pSession == nullptr) return ZEL_ERR_NO_SESSION;
    (void)m_pSession->GetLoginResult(out);  // always 0: a copy of the session's record
    // Success is 1 here, while the neighbouring calls use 0 for it; a caller must not test this
    // result for 0.
    return 1;
}

uint16_t CCommonInterface::GetLoginInfo(TDovLoginInfo& out) {
    if (m_pSession == nullptr) return ZEL_ERR_NO_SESSION;
    return m_pSession->GetLoginInfo(out);
}

uint16_t CCommonInterface::GetUserList(CUserInfoArray& out) {
    if (m_pUserCtrlIf == nullptr) return ZEL_ERR_NO_SESSION;
    return m_pUserCtrlIf->GetUserList(out);
}

uint16_t CCommonInterface::AddUser(CUserFullInfo* pUser) {
    if (m_pUserCtrlIf == nullptr) return ZEL_ERR_NO_SESSION;
    // A null user gets the same code as a missing controller, so the two cannot be told apart by
    // the result.
    if (pUser == nullptr) return ZEL_ERR_NO_SESSION;
    // The name is looked up in m_tUserList, this object's own list, not asked of the controller. A
    // name missing from that list is passed on to AddUser.
    if (IsUserExist(pUser->GetName())) return ZEL_ERR_USER_EXISTS;
    return m_pUserCtrlIf->AddUser(pUser);
}

bool CCommonInterface::IsUserExist(const char* szName) const {
    if (szName == nullptr) return false;
    for (int i = 0; i < m_tUserList.GetCount(); ++i) {
        // Empty slots in the list are skipped, and a null name matches nobody.
        const CUserFullInfo* p = m_tUserList.GetAt(i);
        if (p != nullptr && p->IsEqualName(szName)) return true;
    }
    return false;
}

uint16_t CCommonInterface::ShowLogo(const TWQLogo& tLogo) {
    return m_pPortDiagCtrlIf != nullptr ? m_pPortDiagCtrlIf->ShowLogo(tLogo) : ZEL_ERR_NO_SESSION;
}
uint16_t CCommonInterface::ShowBanner(const TWQBanner& tBanner) {
    return m_pPortDiagCtrlIf != nullptr ? m_pPortDiagCtrlIf->ShowBanner(tBanner)
                                        : ZEL_ERR_NO_SESSION;
}
uint16_t CCommonInterface::SetEncryptInfo(const TWqEncryptKey& tKey) {
    return m_pPortDiagCtrlIf != nullptr ? m_pPortDiagCtrlIf->SetEncryptInfo(tKey)
                                        : ZEL_ERR_NO_SESSION;
}
uint16_t CCommonInterface::GetEncryptInfo(TWqEncryptKey& out) {
    return m_pPortDiagCtrlIf != nullptr ? m_pPortDiagCtrlIf->GetEncryptInfo(out)
                                        : ZEL_ERR_NO_SESSION;
}

void CCommonInterface::GetConfStatus(TWQDovConfStatus& out) {
    if (m_pConfCtrlIf != nullptr) {
        out = *m_pConfCtrlIf->GetDovConfStatus();
        return;
    }
    // Without a controller the caller still gets a complete record: an idle state and conference
    // id 0xFFFF, the value InviteDovList refuses.
    out = TWQDovConfStatus{};
    out.emState = em_CALL_IDLE;
    out.wConfID = 0xFFFF;
    out.m_bMixMotive = 1;
}

bool CCommonInterface::GetSelfInspectionInfo(TWQSelfInspectionInfo& info) {
    if (m_pCenterCtrlIf == nullptr) return false;
    m_pCenterCtrlIf->GetSelfInspectionInfo(info);
    return true;
}

uint32_t CCommonInterface::GetQemConfInfo(TQemConfInfo* pOut) {
    TWQDovConfStatus status;
    GetConfStatus(status);
    if (status.emState != em_CALL_CONNECTED) return 0;
    // A copy of the controller's record: it always answers 0.
    if (pOut != nullptr && m_pQemConfCtrlIf != nullptr) (void)m_pQemConfCtrlIf->GetConfInfo(*pOut);
    // 1 says that a conference is connected, not that pOut was filled: without the conference
    // controller pOut stays as the caller passed it.
    return 1;
}

uint16_t CCommonInterface::ViewLocalPIP(uint32_t bOn) {
    // Unlike the setters that follow, this one answers 0 when there is no controller, so 0 does
    // not prove that the view was switched.
    return m_pConfCtrlIf != nullptr ? m_pConfCtrlIf->ViewLocalPIP(1, bOn) : 0;
}

uint16_t CCommonInterface::SetMute(uint32_t bMute) {
    return m_pConfCtrlIf != nullptr ? m_pConfCtrlIf->SetMute(bMute) : ZEL_ERR_NO_SESSION;
}
uint16_t CCommonInterface::SetQuiet(uint32_t bQuiet) {
    return m_pConfCtrlIf != nullptr ? m_pConfCtrlIf->SetQuiet(bQuiet) : ZEL_ERR_NO_SESSION;
}
uint32_t CCommonInterface::IsMute() {
    return m_pConfCtrlIf != nullptr ? m_pConfCtrlIf->IsMute() : ZEL_ERR_NO_SESSION;
}
uint32_t CCommonInterface::IsQuiet() {
    return m_pConfCtrlIf != nullptr ? m_pConfCtrlIf->IsQuiet() : ZEL_ERR_NO_SESSION;
}
uint16_t CCommonInterface::SetDual(uint32_t bStart) {
    return m_pConfCtrlIf != nullptr ? m_pConfCtrlIf->SetDual(bStart) : ZEL_ERR_NO_SESSION;
}
uint32_t CCommonInterface::IsDual() {
    return m_pConfCtrlIf != nullptr ? m_pConfCtrlIf->IsDual() : ZEL_ERR_NO_SESSION;
}
uint16_t CCommonInterface::SetMixIsUsed(uint32_t bUsed) {
    return m_pConfCtrlIf != nullptr ? m_pConfCtrlIf->SetMixIsUsed(bUsed) : ZEL_ERR_NO_SESSION;
}
uint32_t CCommonInterface::IsMixUsed() {
    return m_pConfCtrlIf != nullptr ? m_pConfCtrlIf->IsMixUsed() : ZEL_ERR_NO_SESSION;
}
uint32_t CCommonInterface::IsViewLocalPIP() {
    return m_pConfCtrlIf != nullptr ? m_pConfCtrlIf->IsViewLocalPIP() : ZEL_ERR_NO_SESSION;
}

uint16_t CCommonInterface::GetRollCallInfo(TWqConfRollCallInfo& out) {
    if (m_pConfCtrlIf == nullptr) return ZEL_ERR_NO_SESSION;
    m_pConfCtrlIf->GetRollCallInfo(out);
    return 0;
}

uint16_t CCommonInterface::GetScreenInfo(uint8_t byScreen, TScreenPosInfo& out) {
    if (m_pConfCtrlIf == nullptr) return ZEL_ERR_NO_SESSION;
    for (const TScreenPosInfo& s : m_pConfCtrlIf->GetScreenList()) {
        // Screens are found by their stored index, not by their position in the list. When none
        // matches, out is left untouched.
        if (s.m_byScreenIndx != byScreen) continue;
        out = s;
        return 0;
    }
    return ZEL_ERR_NO_SCREEN;
}

uint16_t CCommonInterface::InviteDovList(const TInviteDovListReq& req) {
    if (req.wConfID == 0xFFFF) return ZEL_ERR_NO_SESSION;
    if (m_pQemConfCtrlIf == nullptr) return 0;
    // The count comes from the request, so it is limited to the size of the array before it is
    // used as a loop bound.
    const size_t n = std::min<size_t>(req.tList.m_wNum, std::size(req.tList.m_tDovList));
    // An invitation that cannot be posted leaves that room out; the others still go.
    for (size_t i = 0; i < n; ++i)
        (void)m_pQemConfCtrlIf->InviteDovByAlias(&req.tList.m_tDovList[i].m_tEpAddr);
    return 0;
}

namespace {
// A call on the multipoint conference controller; ZEL_ERR_NO_SESSION without it.
template <class F>
uint16_t ToQem(CQemConfCtrlIF* pQem, F call) {
    return pQem != nullptr ? call(*pQem) : ZEL_ERR_NO_SESSION;
}
}  // namespace

uint16_t CCommonInterface::FeccCamPT(EmDirection emDirection, EmZvAction emAction) {
    return ToQem(m_pQemConfCtrlIf, [&](auto& q) { return q.FeccCamPT(emDirection, emAction); });
}
uint16_t CCommonInterface::FeccCamZoom(EmZoom emZoom, EmZvAction emAction) {
    return ToQem(m_pQemConfCtrlIf, [&](auto& q) { return q.FeccCamZoom(emZoom, emAction); });
}
uint16_t CCommonInterface::FeccCamBackLight(EmPanCamBright emBright, EmZvAction emAction) {
    return ToQem(m_pQemConfCtrlIf, [&](auto& q) { return q.FeccCamBackLight(emBright, emAction); });
}
uint16_t CCommonInterface::FeccCamFocus(EmFocus emFocus, EmZvAction emAction) {
    return ToQem(m_pQemConfCtrlIf, [&](auto& q) { return q.FeccCamFocus(emFocus, emAction); });
}
uint16_t CCommonInterface::StartPvkPlay(const TWqPvkPlayReq* pReq) {
    return ToQem(m_pQemConfCtrlIf, [&](auto& q) { return q.StartPvkPlay(pReq); });
}
uint16_t CCommonInterface::GetCloudAVPort(uint8_t byComponent, TCloudAVPort& out) {
    if (m_pQemConfCtrlIf == nullptr) return ZEL_ERR_NO_SESSION;
    return m_pQemConfCtrlIf->GetCloudAVPort(out, byComponent);
}

uint16_t CCommonInterface::GetGkCfg(TWQGKCfg& out) {
    // Without the configuration controller out is left unchanged and the answer is still 0, so
    // callers should initialise it. GetEthnetInfo, GetDovInfo and GetSipRegCfg behave the same
    // way.
    if (m_pConfigIf != nullptr) out = m_pConfigIf->GetGkCfg();
    return 0;
}

uint16_t CCommonInterface::GetEthnetInfo(TWQEthnetInfo& out) {
    if (m_pConfigIf != nullptr) out = m_pConfigIf->GetEthnetInfo();
    return 0;
}

uint16_t CCommonInterface::GetDovInfo(TWQDovInfo& out) {
    if (m_pConfigIf != nullptr) out = m_pConfigIf->GetDovInfo();
    return 0;
}

uint16_t CCommonInterface::SetDovInfo(const TWQDovInfo& info, EmWqIpNameNatSyn emSyn) {
    return m_pConfigIf != nullptr ? m_pConfigIf->SetDovInfo(info, 0, emSyn) : ZEL_ERR_NO_SESSION;
}

uint16_t CCommonInterface::GetSipRegCfg(TWQSipRegistrarCfg& out) {
    if (m_pConfigIf != nullptr) out = m_pConfigIf->GetSipRegCfg();
    return 0;
}

std::string CCommonInterface::GetCloudPlatUserName() {
    if (m_pConfigIf == nullptr) return {};
    const TWQCloudPlatServerCfg& cfg = m_pConfigIf->GetCloudPlatServerCfg();
    // strnlen stops at the end of the field, so a name that fills it without a terminator is still
    // read correctly.
    return std::string(cfg.m_achUsrName, strnlen(cfg.m_achUsrName, sizeof cfg.m_achUsrName));
}

uint32_t CCommonInterface::GetPanCamOpen() {
    return m_pConfigIf != nullptr ? m_pConfigIf->GetPanCamOpen() : 0;
}

uint16_t CCommonInterface::SetPanCamOpen(uint8_t byCamId, uint32_t bOpen) {
    return m_pConfigIf != nullptr ? m_pConfigIf->SetPanCamOpen(byCamId, bOpen) : ZEL_ERR_NO_SESSION;
}

uint16_t CCommonInterface::UpdateNuboPassword(TWqPasswordUpdateInfo tInfo) {
    return m_pConfigIf != nullptr ? m_pConfigIf->SetPasswordUpdateInfo(tInfo) : ZEL_ERR_NO_SESSION;
}

bool CCommonInterface::IsChair() {
    if (m_pQemConfCtrlIf == nullptr) return false;
    TWQDovConfStatus status;
    GetConfStatus(status);
    // Outside a connected conference nobody chairs, so the conference record is not consulted at
    // all.
    if (status.emState != em_CALL_CONNECTED) return false;
    TQemConfInfo conf;
    // A copy of the controller's record: it always answers 0.
    (void)m_pQemConfCtrlIf->GetConfInfo(conf);
    // The own room by what only it has, never by its name: a room of the same name may chair.
    const TDovInfo* own = FindOwnRoom(conf);
    return own != nullptr && conf.IsChairRoom(*own);
}

const TDovInfo* CCommonInterface::FindOwnRoom(const TQemConfInfo& conf) {
    TWQDovInfo self{};
    if (m_pConfigIf != nullptr) self = m_pConfigIf->GetDovInfo();
    uint32_t dwLogin = 0;
    // Without a session the address stays 0, and without the configuration controller self stays
    // zeroed; the search then works with whatever is left.
    if (GetLoginIP(dwLogin) != 0) dwLogin = 0;
    return conf.FindOwnRoom(self, NetSwap32(dwLogin));
}

std::string CCommonInterface::OwnRoomName() const {
    if (m_pConfigIf == nullptr) return {};
    const TWQDovInfo& own = m_pConfigIf->GetDovInfo();
    return std::string(own.m_achRoomName, strnlen(own.m_achRoomName, sizeof own.m_achRoomName));
}

void CCommonInterface::BuildCall(const TMakeCallReq& req, TWQDialParam& out) {
    out = TWQDialParam{};
    // Kind 1 dials a number and kind 2 an alias. Any other kind leaves the called address as the
    // reset made it, with just the port filled in below.
    if (req.nKind == 1) {
        CopyText(out.tCalledAddr.achE164, req.achText);
        out.tCalledAddr.emType = emWqE164Num;
    } else if (req.nKind == 2) {
        CopyText(out.tCalledAddr.achAlias, req.achText);
        out.tCalledAddr.emType = emWqAlias;
    }
    out.emCallType = emWqInvite;
    out.m_emEndpointType = emWQEndpointTypeQAL;
    out.tCalledAddr.wPort = kCalledPort;
    out.tCallingAddr.wPort = kCallingPort;
    out.emProtocol = emWqSIP;
    out.tCallingAddr.emType = emWqAlias;
}

void CCommonInterface::BuildCallByAddr(const TZvAddr& addr, TWQDialParam& out) {
    out = TWQDialParam{};
    out.tCalledAddr = addr;
    // The address itself decides the protocol: with bCallByIPAndAlias set the call uses H.323,
    // otherwise SIP.
    out.emProtocol = addr.bCallByIPAndAlias ? emWqH323 : emWqSIP;
    out.tCallingAddr.emType = emWqAlias;
    // Has to follow the copy of addr, which would overwrite it. Whatever port the address carried
    // is replaced by 5060.
    out.tCalledAddr.wPort = kCalledPort;
    out.tCallingAddr.wPort = kCallingPort;
    out.emCallType = emWqInvite;
    out.m_emEndpointType = emWQEndpointTypeDOV;
}

void CCommonInterface::BuildAdhocConf(const char* szRoomName, const std::vector<TZvAddr>& rooms,
                                      TWQDialParam& out, CZelPortDiagCtrlIF* pDiag) {
    out = TWQDialParam{};
    // The suffix takes 10 bytes. When the name does not fit, CopyText cuts from the end at a
    // character boundary, so the suffix is shortened before the room name. A null room name leaves
    // the suffix alone.
    CopyText(out.tConfInfo.achConfName,
             (std::string(szRoomName == nullptr ? "" : szRoomName) + kAdhocSuffix).c_str());
    out.bCreateConf = 1;
    out.emCallType = emWqCreate;
    out.emProtocol = emWqSIP;
    out.tCalledAddr.emType = emWqIPAddr;
    // The call goes to the call service, not to a room; the invited rooms travel in atList.
    // Without the diagnostics controller the address is 0.
    out.tCalledAddr.dwIP = pDiag != nullptr ? pDiag->GetCallServerInfo().dwCallServiceIP : 0;
    out.tCalledAddr.wPort = kCalledPort;
    out.m_emEndpointType = emWQEndpointTypeQAL;
    out.tCallingAddr.emType = emWqAlias;
    out.tCallingAddr.wPort = kCallingPort;
    // Rooms beyond the capacity of atList are dropped, and byTerNum carries the reduced count so
    // that it agrees with the entries copied.
    const size_t n = std::min(rooms.size(), std::size(out.atList));
    out.byTerNum = static_cast<uint8_t>(n);
    std::copy_n(rooms.begin(), n, out.atList);
    // The conference settings the terminal prefers.
    TWQConfBaseInfo& conf = out.tConfInfo;
    conf.emWqVideoFormat = static_cast<EmWqVideoFormat>(4);
    // Stands only when there is no diagnostics controller; otherwise the block below replaces it
    // with the configured format.
    conf.emWqAudioFormat = emWQAEnd;
    conf.emPriVideoQualityLevel = static_cast<EmWqVideoQualityLevel>(1);
    conf.emDualVideoQualityLevel = static_cast<EmWqVideoQualityLevel>(1);
    uint32_t bDiscussion = 0;
    if (pDiag != nullptr) {
        conf.emWqAudioFormat = pDiag->GetAudioFormat();
        const TWQVidForamt& main = pDiag->GetVideoFormat();
        conf.emWqResolution = main.emWqVideoResolution;
        conf.byPriVidFps = static_cast<uint8_t>(main.wVidFrameRate);
        const TWQVidForamt& dual = pDiag->GetDualVideoFormat();
        conf.emWqSecVidRes = dual.emWqVideoResolution;
        conf.bySecVidFps = static_cast<uint8_t>(dual.wVidFrameRate);
        conf.wCallRate = pDiag->GetCallRate();
        conf.wDualCallRate = pDiag->GetDualCallRate();
        conf.tPollInfo = pDiag->GetConfPoll();
        bDiscussion = pDiag->GetConfDis();
    }
    TAuxMixList& mix = conf.tConfAudMixInfo.m_atAuxMixList;
    mix.m_bAudMixOn = static_cast<int32_t>(bDiscussion);
    // With discussion on, the first four entries become 0, 0xFFFF, 0xFFFF, 0xFFFF; with it off,
    // all four are 0xFFFF.
    mix.m_awList[0] = bDiscussion != 0 ? 0 : 0xFFFF;
    for (size_t i = 1; i < 4; ++i) mix.m_awList[i] = 0xFFFF;
}

uint16_t CCommonInterface::SendCall(const TWQDialParam& param) {
    return m_pConfCtrlIf != nullptr ? m_pConfCtrlIf->MakeCall(&param) : ZEL_ERR_NO_SESSION;
}

uint16_t CCommonInterface::MakeCall(const TMakeCallReq& req) {
    // The operator is asked before anything is built. A refusal returns the same code as a missing
    // controller, so the caller cannot tell them apart; the two other ways to start a call do the
    // same.
    if (!MayEndDataConf()) return ZEL_ERR_NO_SESSION;
    TWQDialParam param;
    BuildCall(req, param);
    return SendCall(param);
}

uint16_t CCommonInterface::MakeCallByAddr(const TZvAddr& addr) {
    if (!MayEndDataConf()) return ZEL_ERR_NO_SESSION;
    TWQDialParam param;
    BuildCallByAddr(addr, param);
    return SendCall(param);
}

uint16_t CCommonInterface::StartAdhocConf(const std::vector<TZvAddr>& rooms) {
    if (!MayEndDataConf()) return ZEL_ERR_NO_SESSION;
    TWQDialParam param;
    // The temporary string from OwnRoomName lives until the end of this statement, so its pointer
    // is valid throughout the call.
    BuildAdhocConf(OwnRoomName().c_str(), rooms, param, m_pPortDiagCtrlIf);
    return SendCall(param);
}

uint16_t CCommonInterface::RefreshConfUI() {
    PostToBus(UI_CONF_STATE_NTY, 0, 0);
    // Announces the conference state and then screens 0 to 2 again, so that listeners redraw from
    // current data. These go straight to the bus and do not pass through CommonWndProc.
    for (win32::WPARAM screen = 0; screen < 3; ++screen) PostToBus(UI_SCREEN_STATE_NTY, screen, 0);
    return 0;
}

CUIDataMgr* CCommonInterface::ShowTouchKeyboard() {
    CUIDataMgr* pData = CUIDataMgr::GetInstance();
    // The data manager is returned on every path, so the result does not tell whether a keyboard
    // was started.
    if (pData->m_bPcVersion != 0 || m_strKeyboardProgram.empty()) return pData;
    // One keyboard at a time: a keyboard still running is left as it is (it shows itself
    // when a text field takes the focus).
    if (m_nKeyboardPid > 0) {
        win32::DWORD code = 0;
        // A timeout of 0 only polls: WAIT_TIMEOUT means the process still runs. Any other result
        // drops the pid, and a new keyboard is started below.
        if (win32::WaitForProcess(m_nKeyboardPid, 0, &code) == win32::WAIT_TIMEOUT) return pData;
        m_nKeyboardPid = 0;
    }
    int pid = 0;
    // The pid is kept only after a successful start, so after a failure the next call tries again.
    if (win32::SpawnProcess(m_strKeyboardProgram, {}, &pid)) m_nKeyboardPid = pid;
    return pData;
}

// ---- main frame: the session's link state and the tablet link ----

bool CCommonInterface::IsConnected() {
    // Having no session counts as not connected.
    return m_pSession != nullptr && m_pSession->IsConnected();
}

uint16_t CCommonInterface::ConnectNubo(uint32_t dwIp, uint32_t dwPort, uint32_t bTabletMode) {
    if (m_pSession == nullptr) return ZEL_ERR_NO_SESSION;
    return m_pSession->ConnectNubo(dwIp, dwPort, bTabletMode);
}

uint16_t CCommonInterface::WantExit() {
    if (m_pSession == nullptr) return ZEL_ERR_NO_SESSION;
    return m_pSession->WantExit();
}

uint16_t CCommonInterface::ExitNoReconnect() {
    if (m_pSession == nullptr) return ZEL_ERR_NO_SESSION;
    return m_pSession->ExitNoReconnect();
}

void CCommonInterface::SetTabletLoginUser(const char* szUser) {
    // Clearing the whole buffer first supplies the terminator, since at most size - 1 bytes are
    // copied after it. For the same reason szUser must not point into m_achUserName. A null user
    // just leaves the name empty.
    std::memset(m_achUserName, 0, sizeof m_achUserName);
    if (szUser != nullptr)
        std::memcpy(m_achUserName, szUser, strnlen(szUser, sizeof m_achUserName - 1));
    // The kept password went with the previous user name, so it is dropped when the name is
    // replaced.
    WipePassword();
}
