#include "session/dovsession.h"

#include <algorithm>
#include <cstddef>
#include <atomic>
#include <cstring>
#include <functional>
#include <optional>
#include <typeinfo>

#include "platform/bex.h"
#include "protocol/msgprint.h"
#include "protocol/uimsgid.h"
#include "protocol/zelmsghandler.h"
#include "session/qemconfctrl.h"
#include "session/zelcenterctrl.h"
#include "session/zeladdrbook.h"
#include "session/zelconfctrl.h"
#include "session/zelconfig.h"
#include "session/zelctrl.h"
#include "session/zelevents.h"
#include "session/zelportdiagctrl.h"
#include "session/zelsysctrl.h"
#include "session/zeluserctrl.h"
#include "win32/sockowner.h"
#include "win32/window.h"

using namespace zelev;

namespace {

// The session of the process, for the reconnect timer's callback; set by the constructor,
// cleared by the destructor (UI thread).
std::atomic<CDovSession*> g_pSession{nullptr};
// The tablet reconnect timer (a thread timer of the UI thread); 0 while it does not run.
win32::UINT_PTR g_uReconnectTimer = 0;

constexpr uint8_t kNuboKind = emPrintSendNubo;
constexpr uint8_t kNuboRecvKind = emPrintRecvNubo;

CMsgPrint& Trace() {
    return *CMsgPrint::GetInstance();
}

// Body of a synthesised disconnect notice.
CMessage MakeLinkBreak(uint32_t& dwNode) {
    CMessage msg{};
    msg.event = BEX_DISCONNECT;
    msg.length = sizeof dwNode;
    msg.content = reinterpret_cast<uint8_t*>(&dwNode);
    return msg;
}

void DottedIp(uint32_t dwHostOrderIp, char (&out)[16]) {
    std::snprintf(out, sizeof out, "%u.%u.%u.%u", dwHostOrderIp >> 24 & 0xFF,
                  dwHostOrderIp >> 16 & 0xFF, dwHostOrderIp >> 8 & 0xFF, dwHostOrderIp & 0xFF);
}

}  // namespace

CDovSession::CDovSession() : m_uiThread(std::this_thread::get_id()) {
    ResetLoginRecord();
    std::memset(m_tLoginInfo.achPassword, 0, sizeof m_tLoginInfo.achPassword);
    ZelLibAppData().SetDriverWnd(GetWnd());
    g_pSession.store(this);
    AddDispatcher(this);
    MakeControllers();
}

CDovSession::~CDovSession() {
    // Calls from here name this class: no derived part exists any longer.
    if (CDovSession::IsConnected()) (void)CDovSession::Disconnect();  // always 0
    KillReconnectTimer();
    ClearHandlers();
    RemoveDispatcher(this);
    CDovSession* self = this;
    g_pSession.compare_exchange_strong(self, nullptr);
    DestroyControllers();
    ZelLibAppData().SetDriverWnd(nullptr);
    ZelLibAppData().SetNodeId(0);
    ZelAddrbookAppData().SetNodeId(0);
    ClearZelMsgHandlerQueue();
    if (m_bPlatformWasRunning == 0 && IsBexInitd()) BexQuit();
}

void CDovSession::MakeControllers() {
    std::apply(
        [this](auto&... pCtrl) {
            ((pCtrl = std::make_unique<typename std::decay_t<decltype(pCtrl)>::element_type>(this),
              AddDispatcher(pCtrl.get())),
             ...);
        },
        m_controllers);
}

void CDovSession::DestroyControllers() {
    delete m_pAddrbook;
    m_pAddrbook = nullptr;
    std::apply(
        [this](auto&... pCtrl) {
            ((pCtrl != nullptr ? (RemoveDispatcher(pCtrl.get()), pCtrl.reset()) : void()), ...);
        },
        m_controllers);
}

// ---- set-up -----------------------------------------------------------------------------

uint16_t CDovSession::InitSession(uint16_t wAppId, uint32_t dwDstIID) {
    SetAppId(wAppId);
    SetDstIID(dwDstIID);
    const uint16_t result = InitPlatform() != 0 ? ZEL_ERR_INIT_PLATFORM : 0;
    if (m_dwAddrbookEnable != 0 && m_pAddrbook == nullptr) m_pAddrbook = new CZelAddrbook(this);
    return result;
}

int CDovSession::InitPlatform() {
    if (IsBexInitd() == 0) {
        if (BexInit(0, 0, nullptr, 512, 1024) != 1) return 1;
        m_bPlatformWasRunning = 0;
    } else {
        m_bPlatformWasRunning = 1;
    }
    ZelMarkSecretEvents();
    RegHandlers();
    // An application that does not start shows as a failed connect (its sends fail).
    (void)g_cZelLibApp.CreateApp("ZelLib1.0", GetAppId(), 80, 300, 200);
    Trace().Printf("zelLib bex启动成功\n");
    return 0;
}

void CDovSession::RegHandlers() {
    RegisterHandler(BEX_DISCONNECT, &CDovSession::OnLinkBreak);
    RegisterHandler(ev_ZvLogin_Rsp, &CDovSession::OnLoginRsp);
    RegisterHandler(ev_ZvList_Nty, &CDovSession::OnRoomListNty);
    RegisterHandler(ev_ZvLoginIns_Rsp, &CDovSession::OnLoginInsRsp);
    RegisterHandler(ev_wqRoomOnline_Nty, &CDovSession::OnRoomOnlineNty);
    RegisterHandler(ev_wqRoomOffline_Nty, &CDovSession::OnRoomOfflineNty);
    RegisterHandler(ev_ZvOnline_Nty, &CDovSession::OnOnlineNty);
    RegisterHandler(ev_DOVLoginByOther_Notify, &CDovSession::OnLoginByOtherNty);
    RegisterHandler(ev_Zv_CentreSleepNty, &CDovSession::OnCentreSleepNty);
    RegisterHandler(ev_wqp_NewConfCall_Req, &CDovSession::OnNewConfCallReq);
    RegisterHandler(ev_NuboLoginInfo_Nty, &CDovSession::OnNuboLoginInfo);
    for (uint16_t ev : {ev_NuboHomeKey_Nty, ev_WBConfStateNty, ev_OpenCenterCtrl_Nty,
                        ev_OpenSysConfig_Nty, ev_OpenDovManage_Nty, ev_DovDisconnect_Nty}) {
        RegisterHandler(ev, &CDovSession::OnNuboNotice);
    }
}

// ---- controllers ------------------------------------------------------------------------

template <class T>
static uint16_t HandOut(T* pCtrl, T*& out) {
    out = pCtrl;
    return pCtrl != nullptr ? 0 : ZEL_ERR_NO_CTRL;
}

uint16_t CDovSession::GetCenterCtrlIF(CZelCenterCtrlIF*& p) {
    return HandOut<CZelCenterCtrlIF>(Ctrl<CZelCenterCtrl>(), p);
}
uint16_t CDovSession::GetPortDiagCtrlIF(CZelPortDiagCtrlIF*& p) {
    return HandOut<CZelPortDiagCtrlIF>(Ctrl<CZelPortDiagCtrl>(), p);
}
uint16_t CDovSession::GetSysCtrlIF(CZelSysCtrlIF*& p) {
    return HandOut<CZelSysCtrlIF>(Ctrl<CZelSysCtrl>(), p);
}
uint16_t CDovSession::GetQemConfCtrlIF(CQemConfCtrlIF*& p) {
    return HandOut<CQemConfCtrlIF>(Ctrl<CQemConfCtrl>(), p);
}
uint16_t CDovSession::GetUserCtrlIF(CZelUserCtrlIF*& p) {
    return HandOut<CZelUserCtrlIF>(Ctrl<CZelUserCtrl>(), p);
}
uint16_t CDovSession::GetConfCtrlIF(CZelConfCtrlIF*& p) {
    return HandOut<CZelConfCtrlIF>(Ctrl<CZelConfCtrl>(), p);
}
uint16_t CDovSession::GetConfigIF(CZelConfigIF*& p) {
    return HandOut<CZelConfigIF>(Ctrl<CZelConfig>(), p);
}
uint16_t CDovSession::GetAddrbookIF(CZelAddrbookIF*& p) {
    return HandOut<CZelAddrbookIF>(m_dwAddrbookEnable != 0 ? m_pAddrbook : nullptr, p);
}

uint16_t CDovSession::SetAddrbookEnable(uint32_t bEnable) {
    m_dwAddrbookEnable = bEnable;
    return 0;
}

// ---- link -------------------------------------------------------------------------------

uint32_t CDovSession::GetNodeId() const {
    return ZelLibAppData().GetNodeId();
}

bool CDovSession::IsConnected() {
    return GetNodeId() != 0;
}

void CDovSession::SetNode(uint32_t dwNode) {
    ZelLibAppData().SetNodeId(dwNode);
    ZelAddrbookAppData().SetNodeId(dwNode);
}

struct CDovSession::TLoginCall {
    std::function<void()> fn;
};

void CDovSession::OnUserMsgParam(win32::WPARAM wParam) {
    auto* call = reinterpret_cast<TLoginCall*>(wParam);
    if (call != nullptr && call->fn) call->fn();
}

void CDovSession::RunOnUiThread(std::function<void()> fn) {
    if (std::this_thread::get_id() == m_uiThread) {
        fn();
        return;
    }
    TLoginCall call{std::move(fn)};
    win32::SendMessage(GetWnd(), UM_ZEL_HOOKPARAM, reinterpret_cast<win32::WPARAM>(&call), 0);
}

uint16_t CDovSession::Connect(uint32_t dwIp, uint16_t wPort, const char* szUser,
                              const char* szPassword, uint32_t bOpenLink) {
    if (IsConnected()) {
        if (dwIp != m_dwLoginIp) (void)Disconnect();  // always 0
        return ZEL_ERR_LINK_EXISTS;
    }
    // Without a running platform no node is read: a link opened now would look connected
    // while every answer is lost.
    if (IsBexInitd() == 0) return ZEL_ERR_CONNECT;
    uint32_t node = 0;
    if (bOpenLink != 0) {
        uint32_t local = 0;
        node =
            BexConnectTcpNode(BexHtonl(dwIp), wPort, m_wHbInterval, m_byHbMisses, 5000, &local, 0);
        m_dwLoginIp = dwIp;
        m_dwLocalIp = BexNtohl(local);
        if (node == 0) return ZEL_ERR_CONNECT;
    }
    SetNode(node);
    // Without the callback a link loss is found by the heartbeat instead.
    (void)BexNodeDiscCBReg(node, GetAppId(), 1);

    std::memset(m_tLoginInfo.achUserName, 0, sizeof m_tLoginInfo.achUserName);
    std::memset(m_tLoginInfo.achPassword, 0, sizeof m_tLoginInfo.achPassword);
    if (szUser != nullptr) std::strncpy(m_tLoginInfo.achUserName, szUser, 64);
    CMD5Encrypt().GetEncrypted(szPassword != nullptr ? szPassword : "", m_tLoginInfo.achPassword);
    m_tLoginInfo.achPassword[64] = '\0';

    // The driver, its command slot and its reply timer belong to the UI thread.
    uint16_t result = 0;
    RunOnUiThread([this, &result] { result = IssueLogin(); });
    return result;
}

uint16_t CDovSession::IssueLogin() {
    std::memset(m_abyScratch, 0, sizeof m_abyScratch);
    std::memcpy(m_abyScratch, &m_tLoginInfo, sizeof m_tLoginInfo);
    CMessage* raw = GetRawMsgBuf(true);
    raw->event = ev_ZvLogin_Req;
    raw->length = sizeof(TDovLoginInfo);
    raw->content = m_abyScratch;
    const uint16_t rsp[] = {ev_ZvLogin_Rsp};
    const uint16_t result = PostCommand(this, rsp, 1, false, kLoginTimeoutMs);
    Trace().PrintMsg(ev_ZvLogin_Req, emPrintSendDov, "UserName: %s", m_tLoginInfo.achUserName);
    return result;
}

uint16_t CDovSession::Disconnect() {
    uint32_t node = GetNodeId();
    if (node == 0) return 0;
    if (m_pAddrbook != nullptr && m_dwAddrbookEnable != 0) {
        // The address-book driver belongs to the UI thread.
        RunOnUiThread([this] { (void)m_pAddrbook->Unregister(); });
    }
    // The link is given up either way; a node already gone has nothing to close.
    (void)BexDisconnectTcpNode(node);
    m_dwLoginIp = 0;
    // The link is gone now: the session and every controller forget it at once, so that a
    // following Connect really connects. The platform's own notice for this node arrives
    // later and is then no longer the current node's: it is ignored.
    RunOnUiThread([this, node]() mutable {
        CMessage msg = MakeLinkBreak(node);
        OnSyncMsg(&msg);
    });
    return 0;
}

bool CDovSession::AcceptsLinkBreak(const CMessage* pMsg) const {
    uint32_t node = 0;
    ZelReadRaw(pMsg, &node, sizeof node);
    return node != 0 && node == m_dwBreakingNode;
}

void CDovSession::OnLinkBreak(CMessage* pMsg) {
    uint32_t node = 0;
    ZelReadRaw(pMsg, &node, sizeof node);
    m_dwBreakingNode = 0;
    if (node == 0 || node != GetNodeId()) {
        // A late notice of a link already closed (or never the session's).
        return;
    }
    m_dwBreakingNode = node;
    Trace().PrintMsg(BEX_DISCONNECT, emPrintRecvDov, "Link Break (NodeID: %u)", node);
    // A login still waiting for its answer gets none now: it ends here as a failed login, so
    // that the login page takes its controls back whatever else handles the break.
    const bool loginPending = IsWaiting() && GetWaitEvent() == ev_ZvLogin_Req;
    ClearWaitReply();
    ClearCommands();
    ClearZelMsgHandlerQueue();
    SetNode(0);
    if (node == m_dwNuboNode) m_dwNuboNode = 0;
    if (m_dwTabletMode != 0) StartReconnectTimer();
    ResetLoginRecord();
    m_dwLoginIp = 0;
    m_byInstance = 0;
    std::memset(&m_tRoomList, 0, sizeof m_tRoomList);
    if (m_pAddrbook != nullptr) m_pAddrbook->OnLinkBreak(node);
    if (loginPending) SendUIMessage(UI_CONNECT_RSP, 0, ZEL_ERR_CONNECT);
    SendUIMessage(UI_BEX_DISCONNECT, 0, 0);
}

void CDovSession::ResetLoginRecord() {
    std::memset(m_tLoginInfo.achUserName, 0, sizeof m_tLoginInfo.achUserName);
    std::memset(m_tLoginInfo.achPassword, 0, sizeof m_tLoginInfo.achPassword);
    CMD5Encrypt().GetEncrypted("", m_tLoginInfo.achPassword);
}

void CDovSession::OnTimeOut(uint16_t wEvent) {
    if (wEvent != ev_ZvLogin_Req) return;
    // The time-out answers the login: the link break that follows is no second answer.
    ClearWaitReply();
    uint32_t node = GetNodeId();
    // The link is given up either way; a node already gone has nothing to close.
    if (node != 0) (void)BexDisconnectTcpNode(node);
    SendUIMessage(UI_DOV_LOGIN_TIMEOUT, ev_ZvLogin_Req, 0);
    if (node == 0) return;
    // The link is closed here, so the session and the controllers forget it now; the
    // platform's notice of the closed node comes later and is ignored.
    CMessage msg = MakeLinkBreak(node);
    OnSyncMsg(&msg);
}

uint16_t CDovSession::PostMsg(bool bXml) {
    return CZelMsgDriver::PostMsg(bXml);
}

// ---- login ------------------------------------------------------------------------------

uint16_t CDovSession::GetLoginInfo(TDovLoginInfo& out) {
    out = m_tLoginInfo;
    // The password digest stays inside the session: the pages never need it.
    std::memset(out.achPassword, 0, sizeof out.achPassword);
    return 0;
}

uint16_t CDovSession::GetLoginResult(TLoginRet& out) {
    out = m_tLoginRet;
    return 0;
}

namespace {

uint16_t LoginCode(uint32_t dwRet) {
    switch (dwRet) {
        case 0:
            return 0;
        case 1:
            return ZEL_LOGIN_BAD_USER;
        case 2:
            return ZEL_LOGIN_BAD_PASSWORD;
        case 3:
            return ZEL_LOGIN_FULL;
        case 4:
            return ZEL_LOGIN_ALREADY;
        case 5:
            return ZEL_LOGIN_NOT_READY;
        case 8:
            return ZEL_LOGIN_LOCKED;
        default:
            return ZEL_LOGIN_REFUSED;
    }
}

}  // namespace

void CDovSession::OnLoginRsp(CMessage* pMsg) {
    const size_t got = ZelReadRaw(pMsg, &m_tLoginRet, sizeof m_tLoginRet);
    if (got < offsetof(TLoginRet, m_emRet) + sizeof m_tLoginRet.m_emRet) {
        // The zeros of a missing result would read as success: a short answer is a failure.
        Trace().PrintMsg(ev_ZvLogin_Rsp, emPrintRecvDov,
                         "short body: %zu bytes, no login result; login failed", got);
        std::memset(&m_tLoginRet, 0, sizeof m_tLoginRet);
        SendUIMessage(UI_CONNECT_RSP, 0, ZEL_ERR_CONNECT);
        if (m_dwTabletMode == 0) (void)Disconnect();  // always 0
        return;
    }
    const uint32_t ret = BexNtohl(static_cast<uint32_t>(m_tLoginRet.m_emRet));
    Trace().PrintMsg(ev_ZvLogin_Rsp, emPrintRecvDov,
                     "EmWqLoginQalRet: %u, ErrorCode: %u, ErrorNumber: %d ", ret,
                     m_tLoginRet.m_dwErrorCode, m_tLoginRet.m_byNumber);
    const uint16_t code = LoginCode(ret);
    SendUIMessage(UI_CONNECT_RSP, code == 0 ? 1 : 0, code);
    if (code == 0 && m_dwAddrbookEnable != 0 && m_pAddrbook != nullptr)
        (void)m_pAddrbook->Register();  // a failed post leaves the book empty; nothing to undo
    if (code != 0 && m_dwTabletMode == 0) (void)Disconnect();  // always 0
}

uint16_t CDovSession::LoginIns(uint8_t byIns) {
    m_byInstance = byIns;
    const uint16_t result = ZelPostXml(this, ev_ZvLoginIns_Req, nullptr, 0);
    Trace().PrintMsg(ev_ZvLoginIns_Req, emPrintSendDov, "Inst: %d", byIns);
    return result;
}

void CDovSession::OnLoginInsRsp(CMessage* pMsg) {
    TLoginRet ret{};
    size_t got = 0;
    m_byInstance = ZelDecodeBody(pMsg, &ret, sizeof ret, &got);
    if (got < offsetof(TLoginRet, m_emRet) + sizeof ret.m_emRet) {
        // Zeros where the result should be are no success.
        Trace().PrintMsg(ev_ZvLoginIns_Rsp, emPrintRecvDov,
                         "short body: %zu bytes, no login result; Inst: %d ", got, m_byInstance);
        return;
    }
    Trace().PrintMsg(ev_ZvLoginIns_Rsp, emPrintRecvDov, "EmWqLoginQalRet: %d, Inst: %d ",
                     static_cast<int>(ret.m_emRet), m_byInstance);
    if (ret.m_emRet == 0) SendUIMessage(UI_CONNECT_INS_RSP, 1, 0);
}

// ---- rooms ------------------------------------------------------------------------------
//
// The room list holds one room. Whatever count a peer sends, the stored count never exceeds
// the one entry, so that neither the trace nor a page walks past the record.

void CDovSession::OnRoomListNty(CMessage* pMsg) {
    ZelDecodeBody(pMsg, &m_tRoomList, sizeof m_tRoomList);
    m_tRoomList.wNum = std::min<uint16_t>(m_tRoomList.wNum, 1);
    m_tRoomList.tZv.achName[sizeof m_tRoomList.tZv.achName - 1] = '\0';
    if (m_tRoomList.wNum > 0) {
        Trace().PrintMsg(ev_ZvList_Nty, emPrintRecvDov, "TWQZvList: wNum: %d\tZvName: %s \n",
                         m_tRoomList.wNum, m_tRoomList.tZv.achName);
    } else {
        Trace().PrintMsg(ev_ZvList_Nty, emPrintRecvDov, "TWQZvList: wNum: %d", m_tRoomList.wNum);
    }
    SendUIMessage(UI_ZV_LIST_NTY, 0, 0);
}

void CDovSession::OnRoomOnlineNty(CMessage* pMsg) {
    char name[65];
    const uint8_t inst = ZelDecodeBody(pMsg, name, sizeof name);
    name[64] = '\0';
    Trace().PrintMsg(ev_wqRoomOnline_Nty, emPrintRecvDov, "DovOnline: %s, Inst: %d", name, inst);
    if (m_tRoomList.wNum > 0) return;  // listed already, or no room for a second one
    m_tRoomList.tZv.byInsId = inst;
    std::memcpy(m_tRoomList.tZv.achName, name, sizeof name);
    m_tRoomList.wNum = 1;
    SendUIMessage(UI_ZV_LIST_NTY, 0, 0);
}

void CDovSession::OnRoomOfflineNty(CMessage* pMsg) {
    char name[65];
    const uint8_t inst = ZelDecodeBody(pMsg, name, sizeof name);
    Trace().PrintMsg(ev_wqRoomOffline_Nty, emPrintRecvDov, "Inst: %d", inst);
    if (m_tRoomList.wNum == 0 || m_tRoomList.tZv.byInsId != inst) return;
    std::memset(&m_tRoomList, 0, sizeof m_tRoomList);
    SendUIMessage(UI_ZV_LIST_NTY, 0, 0);
}

void CDovSession::OnOnlineNty(CMessage* pMsg) {
    int32_t online = 0;
    ZelDecodeBody(pMsg, &online, sizeof online);
    Trace().PrintMsg(ev_ZvOnline_Nty, emPrintRecvDov, "ZvCall online: %d", online);
    SendUIMessage(UI_ZV_CALL_ONLINE_NTY, static_cast<win32::WPARAM>(online), 0);
}

void CDovSession::OnLoginByOtherNty(CMessage* pMsg) {
    uint32_t ip = 0;  // network order
    ZelReadRaw(pMsg, &ip, sizeof ip);
    char dotted[16];
    DottedIp(BexNtohl(ip), dotted);
    Trace().PrintMsg(ev_DOVLoginByOther_Notify, emPrintRecvDov,
                     "抢登通知(抢占方 IP:  %s ；dwIP=%u )", dotted, ip);
    SendUIMessage(UI_QAL_GRAB_LOGIN, ip, 0);
}

void CDovSession::OnCentreSleepNty(CMessage* /*pMsg*/) {
    Trace().PrintMsg(ev_Zv_CentreSleepNty, emPrintRecvDov, "%s", "");
    SendUIMessage(UI_CENTRE_SLEEP_NTY, 0, 0);
}

void CDovSession::OnNewConfCallReq(CMessage* /*pMsg*/) {
    Trace().PrintMsg(ev_wqp_NewConfCall_Req, emPrintRecvDov, "%s", "新的数据会议呼叫, 请平板加入");
    SendUIMessage(UI_NEW_CONF_CALL_REQ, 0, 0);
}

// ---- tablet link ------------------------------------------------------------------------

void CDovSession::CALLBACK_ReconnectTimer(win32::HWND, win32::UINT, win32::UINT_PTR, win32::DWORD) {
    CDovSession* session = g_pSession.load();
    // A failed attempt starts the reconnect timer again by itself.
    if (session != nullptr)
        (void)session->ConnectNubo(session->m_dwNuboIp, session->m_dwNuboPort,
                                   session->m_dwTabletMode);
}

void CDovSession::StartReconnectTimer() {
    if (g_uReconnectTimer != 0) return;
    g_uReconnectTimer =
        win32::SetTimer(nullptr, 0, kNuboReconnectMs, &CDovSession::CALLBACK_ReconnectTimer);
}

void CDovSession::KillReconnectTimer() {
    if (g_uReconnectTimer == 0) return;
    win32::KillTimer(nullptr, g_uReconnectTimer);
    g_uReconnectTimer = 0;
}

bool CDovSession::IsReconnectTimerRunning() const {
    return g_uReconnectTimer != 0;
}

bool IsTrustedTabletOwner(std::optional<uint32_t> ownerUid, uint32_t selfUid) {
    return ownerUid.has_value() && (*ownerUid == selfUid || *ownerUid == 0);
}

bool CDovSession::IsTabletHostTrusted(uint32_t node) {
    // Whatever listens on the tablet host's port is obeyed: only a host of the console's own
    // user (or the system's) may be.
    TNodeAddr addr{};
    std::optional<uint32_t> owner;
    if (BexGetNodeAddr(node, &addr) != 0) {
        owner = win32::GetTcpPeerOwner(win32::TcpEndpoint{addr.localIp, addr.localPort},
                                       win32::TcpEndpoint{addr.peerIp, addr.peerPort});
    }
    if (IsTrustedTabletOwner(owner, win32::GetCurrentUserId())) return true;
    Trace().PrintMsg(ev_ZvLogin_Req, kNuboKind,
                     "tablet host refused: its socket belongs to uid %ld, not to this user",
                     owner.has_value() ? static_cast<long>(*owner) : -1L);
    return false;
}

uint16_t CDovSession::ConnectNubo(uint32_t dwIp, uint32_t dwPort, uint32_t bTabletMode) {
    m_dwNuboIp = dwIp;
    m_dwNuboPort = dwPort;
    m_dwTabletMode = bTabletMode;
    if (IsConnected()) return ZEL_ERR_LINK_EXISTS;
    uint32_t local = 0;
    const uint32_t node = IsBexInitd() == 0
                              ? 0
                              : BexConnectTcpNode(BexHtonl(dwIp), static_cast<uint16_t>(dwPort),
                                                  m_wHbInterval, m_byHbMisses, 5000, &local, 0);
    if (node == 0) {
        StartReconnectTimer();
        return ZEL_ERR_CONNECT;
    }
    if (!IsTabletHostTrusted(node)) {
        // The untrusted link is given up either way.
        (void)BexDisconnectTcpNode(node);
        StartReconnectTimer();
        return ZEL_ERR_CONNECT;
    }
    SetNode(node);
    m_dwNuboNode = node;
    // Without the callback a link loss is found by the heartbeat instead.
    (void)BexNodeDiscCBReg(node, GetAppId(), 1);
    std::memset(m_abyScratch, 0, sizeof m_abyScratch);
    std::memcpy(m_abyScratch, &bTabletMode, sizeof bTabletMode);
    const uint16_t result = ZelPostRaw(this, ev_ZvLogin_Req, m_abyScratch, sizeof(TDovLoginInfo));
    if (result != 0) {
        StartReconnectTimer();
    } else {
        KillReconnectTimer();
    }
    Trace().PrintMsg(ev_ZvLogin_Req, kNuboKind, "ConnectNubo");
    return result;
}

uint16_t CDovSession::PostNubo(uint16_t wEvent, const void* pBody, uint16_t wLen) {
    std::memset(m_abyScratch, 0, sizeof m_abyScratch);
    if (pBody != nullptr)
        std::memcpy(m_abyScratch, pBody, std::min<size_t>(wLen, sizeof m_abyScratch));
    return ZelPostRaw(this, wEvent, pBody != nullptr ? m_abyScratch : nullptr, wLen);
}

uint16_t CDovSession::NotifySysNameChanged() {
    const uint16_t result = PostNubo(ev_ZelSysNameChanged_Nty, nullptr, 0);
    Trace().PrintMsg(ev_ZelSysNameChanged_Nty, kNuboKind, "zel对系统名进行了修改");
    return result;
}

uint16_t CDovSession::PostNuboNotice() {
    return PostNubo(ev_ZelNuboNotice_Nty, nullptr, 0);
}

uint16_t CDovSession::ExitNoReconnect() {
    const uint16_t result = PostNubo(ev_DovDisconnect_Nty, nullptr, 0);
    Trace().PrintMsg(ev_DovDisconnect_Nty, kNuboKind, "zel Exit, No reconnect");
    return result;
}

uint16_t CDovSession::WantExit() {
    const uint16_t result = PostNubo(ev_ZelWantDisconnect_Nty, nullptr, 0);
    Trace().PrintMsg(ev_ZelWantDisconnect_Nty, kNuboKind, "zel want Exit");
    return result;
}

uint16_t CDovSession::NotifySelView(uint32_t bShown) {
    std::memset(m_abyScratch, 0, sizeof m_abyScratch);
    std::memcpy(m_abyScratch, &bShown, sizeof bShown);
    CMessage* raw = GetRawMsgBuf(true);
    raw->event = ev_ZelSelView_Nty;
    raw->length = sizeof bShown;
    raw->content = m_abyScratch;
    const uint16_t rsp[] = {ev_ZvLogin_Rsp};
    const uint16_t result = PostCommand(this, rsp, 1, false, kLoginTimeoutMs);
    Trace().PrintMsg(ev_ZelSelView_Nty, kNuboKind, "Is selview:%u", bShown);
    return result;
}

bool CDovSession::IsFromTablet(const CMessage* pMsg) const {
    return m_dwTabletMode != 0 && m_dwNuboNode != 0 && pMsg->srcnode == m_dwNuboNode &&
           m_dwNuboNode == GetNodeId();
}

void CDovSession::OnNuboLoginInfo(CMessage* pMsg) {
    if (!IsFromTablet(pMsg)) return;
    TNuboLoginInfo info;
    ZelReadRaw(pMsg, &info, sizeof info);
    info.tLoginInfo.achUserName[64] = '\0';
    info.tLoginInfo.achPassword[64] = '\0';
    m_dwLoginIp = info.dwLoginIp;
    m_dwLocalIp = info.dwLocalIp;
    m_tLoginInfo = info.tLoginInfo;
    char dotted[16];
    DottedIp(info.dwLoginIp, dotted);
    Trace().PrintMsg(ev_NuboLoginInfo_Nty, kNuboRecvKind, "LoginIp:%s, UserName: %s", dotted,
                     info.tLoginInfo.achUserName);
    // The page's copy carries no password digest.
    std::memset(info.tLoginInfo.achPassword, 0, sizeof info.tLoginInfo.achPassword);
    SendUIMessage(UI_NUBO_LOGIN_INFO_NTY, reinterpret_cast<win32::WPARAM>(&info), 0);
}

namespace {

// The tablet host's notices that only reach a page: the UI message and, where the notice
// has one, the size of its value (carried in wParam) and the trace of it.
struct TNuboNotice {
    uint16_t wEvent;
    uint32_t dwUiMsg;
    uint8_t byValueLen;  // 0 (none), 1 or 4
    const char* szTrace;
};
constexpr TNuboNotice kNuboNotices[] = {
    {ev_NuboHomeKey_Nty, UI_NUBO_HOME_KEY_NTY, 0, ""},
    {ev_WBConfStateNty, UI_WB_CONF_STATE_NTY, 1, "IsInWBConf:%u"},
    {ev_OpenCenterCtrl_Nty, UI_NUBO_SHOW_CENTER_CTRL_NTY, 0, ""},
    {ev_OpenSysConfig_Nty, UI_NUBO_SHOW_SYS_CONFIG_NTY, 0, ""},
    {ev_OpenDovManage_Nty, UI_NUBO_SHOW_DOV_MANAGE_NTY, 0, ""},
    {ev_DovDisconnect_Nty, UI_DOV_DISCONNECT_NTY, 4, "bActiveExit:%u"},
};

}  // namespace

void CDovSession::OnNuboNotice(CMessage* pMsg) {
    if (!IsFromTablet(pMsg)) return;
    for (const TNuboNotice& n : kNuboNotices) {
        if (n.wEvent != pMsg->event) continue;
        uint32_t value = 0;  // little-endian host: a u8 value lands in the low byte
        ZelReadRaw(pMsg, &value, n.byValueLen);
        if (n.byValueLen == 0) {
            Trace().PrintMsg(pMsg->event, kNuboRecvKind, "%s", "");
        } else {
            Trace().PrintMsg(pMsg->event, kNuboRecvKind, n.szTrace, value);
        }
        SendUIMessage(n.dwUiMsg, value, 0);
        return;
    }
}

// ---- factory ----------------------------------------------------------------------------

uint16_t CreateDovSession(CDovSessionCtrlIF*& pSession) {
    pSession = nullptr;
    try {
        pSession = new CDovSession();
    } catch (...) {
        return ZEL_ERR_CREATE_SESSION;
    }
    return 0;
}

uint16_t DestroyDovSession(CDovSessionCtrlIF*& pSession) {
    if (pSession == nullptr || typeid(*pSession) != typeid(CDovSession)) return ZEL_ERR_NOT_SESSION;
    delete pSession;
    pSession = nullptr;
    return 0;
}
