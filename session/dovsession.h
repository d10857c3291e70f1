// CDovSession: the console's one session with the room terminal.
//
// It is the terminal message driver (every controller sends through it) and the first of the
// driver's dispatchers (its own events: the link, the login, the rooms, the tablet notices).
// It owns the controllers; a controller that is not built answers ZEL_ERR_NO_CTRL from its
// getter.
//
// A login flows like this: Connect opens the node (on the calling thread, which may be a
// worker: the TCP connect blocks), stores the node id, then issues the login request on the
// UI thread (directly when called there, otherwise by a synchronous message to the driver's
// window), as a command awaiting ev_ZvLogin_Rsp for 3,000 ms. The reply, the room list and
// the instance reply are handled on the UI thread; a missing reply ends in OnTimeOut, a lost
// link in OnLinkBreak, which acts only when the notice names the current node.
//
// Threads: everything but the first steps of Connect runs on the UI thread that built the
// session. No lock: the node id is published (atomically) before the login is handed over.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <tuple>

#include "protocol/zelmsgdriver.h"
#include "session/dovsessionctrlif.h"

class CZelAddrbook;
class CZelConfig;
class CZelConfCtrl;
class CQemConfCtrl;
class CZelUserCtrl;
class CZelPortDiagCtrl;
class CZelSysCtrl;
class CZelCenterCtrl;

// The tablet host is trusted when its socket's owner is known and is the console's user or root.
bool IsTrustedTabletOwner(std::optional<uint32_t> ownerUid, uint32_t selfUid);

class CDovSession : public CDovSessionCtrlIF, public CZelMsgDriver {
public:
    CDovSession();
    ~CDovSession() override;

    // CQvxDispEvent
    void OnTimeOut(uint16_t wEvent) override;

    // CDovSessionCtrlIF
    [[nodiscard]] uint16_t InitSession(uint16_t wAppId, uint32_t dwDstIID) override;
    [[nodiscard]] uint16_t GetCenterCtrlIF(CZelCenterCtrlIF*& p) override;
    [[nodiscard]] uint16_t GetPortDiagCtrlIF(CZelPortDiagCtrlIF*& p) override;
    [[nodiscard]] uint16_t GetSysCtrlIF(CZelSysCtrlIF*& p) override;
    [[nodiscard]] uint16_t GetQemConfCtrlIF(CQemConfCtrlIF*& p) override;
    [[nodiscard]] uint16_t GetUserCtrlIF(CZelUserCtrlIF*& p) override;
    [[nodiscard]] uint16_t GetConfCtrlIF(CZelConfCtrlIF*& p) override;
    [[nodiscard]] uint16_t GetConfigIF(CZelConfigIF*& p) override;
    [[nodiscard]] uint16_t GetAddrbookIF(CZelAddrbookIF*& p) override;
    [[nodiscard]] uint16_t SetAddrbookEnable(uint32_t bEnable) override;
    [[nodiscard]] uint16_t Connect(uint32_t dwIp, uint16_t wPort, const char* szUser,
                                   const char* szPassword, uint32_t bOpenLink) override;
    [[nodiscard]] uint16_t Disconnect() override;
    [[nodiscard]] bool IsConnected() override;
    [[nodiscard]] const TWQZvList* GetRoomList() override { return &m_tRoomList; }
    [[nodiscard]] uint16_t LoginIns(uint8_t byIns) override;
    [[nodiscard]] uint32_t GetLocalIP() override { return m_dwLocalIp; }
    [[nodiscard]] uint32_t GetLoginIP() override { return m_dwLoginIp; }
    [[nodiscard]] uint16_t GetLoginInfo(TDovLoginInfo& out) override;
    [[nodiscard]] uint16_t ConnectNubo(uint32_t dwIp, uint32_t dwPort,
                                       uint32_t bTabletMode) override;
    [[nodiscard]] uint16_t NotifySysNameChanged() override;
    [[nodiscard]] uint16_t PostNuboNotice() override;
    [[nodiscard]] uint16_t ExitNoReconnect() override;
    [[nodiscard]] uint16_t WantExit() override;
    [[nodiscard]] uint16_t NotifySelView(uint32_t bShown) override;
    [[nodiscard]] uint16_t GetLoginResult(TLoginRet& out) override;

    // The driver's post, as every controller uses it.
    [[nodiscard]] uint16_t PostMsg(bool bXml) override;

    // The room instance written into every command's codec prefix.
    uint8_t GetInstance() const { return m_byInstance; }
    uint32_t GetNodeId() const;
    bool IsTabletMode() const { return m_dwTabletMode != 0; }
    bool IsReconnectTimerRunning() const;
    // For the controllers' link-break handlers, which run after the session's: true when the
    // disconnect notice is the current link's (the session acted on it), false for a late
    // notice of a link already closed.
    bool AcceptsLinkBreak(const CMessage* pMsg) const;

    // Heartbeat of the terminal link (seconds between echoes, echoes missed before the link
    // is closed); 10 and 3 unless a test shortens them. Applies to the next connection.
    void SetHeartbeat(uint16_t wIntervalS, uint8_t byMisses) {
        m_wHbInterval = wIntervalS;
        m_byHbMisses = byMisses;
    }
    // Milliseconds between tablet reconnect attempts (5,000).
    static constexpr uint32_t kNuboReconnectMs = 5000;
    // Milliseconds the login reply is awaited.
    static constexpr uint32_t kLoginTimeoutMs = 3000;

private:
    struct TLoginCall;
    // Runs fn on the UI thread (at once when called there) and returns when it has run.
    void RunOnUiThread(std::function<void()> fn);

    void RegHandlers();
    int InitPlatform();
    // Steps of Connect that touch the driver; UI thread.
    [[nodiscard]] uint16_t IssueLogin();
    void OnUserMsgParam(win32::WPARAM wParam) override;
    void StartReconnectTimer();
    void KillReconnectTimer();
    static void CALLBACK_ReconnectTimer(win32::HWND, win32::UINT, win32::UINT_PTR, win32::DWORD);
    // Sets the current node (and the address book's).
    void SetNode(uint32_t dwNode);
    // Raw post of a tablet notice with an optional body copied into the scratch buffer.
    [[nodiscard]] uint16_t PostNubo(uint16_t wEvent, const void* pBody, uint16_t wLen);
    bool IsFromTablet(const CMessage* pMsg) const;
    // True when the other end of the node's connection is a socket of this user or of root.
    bool IsTabletHostTrusted(uint32_t node);
    void ResetLoginRecord();
    // Makes the controllers of m_controllers in its order, each a dispatcher after this one.
    void MakeControllers();
    void DestroyControllers();
    // The controller of that class; null while it is not built.
    template <class T>
    T* Ctrl() const {
        return std::get<std::unique_ptr<T>>(m_controllers).get();
    }

    // Handlers.
    void OnLinkBreak(CMessage* pMsg);
    void OnLoginRsp(CMessage* pMsg);
    void OnRoomListNty(CMessage* pMsg);
    void OnLoginInsRsp(CMessage* pMsg);
    void OnRoomOnlineNty(CMessage* pMsg);
    void OnRoomOfflineNty(CMessage* pMsg);
    void OnOnlineNty(CMessage* pMsg);
    void OnLoginByOtherNty(CMessage* pMsg);
    void OnCentreSleepNty(CMessage* pMsg);
    void OnNewConfCallReq(CMessage* pMsg);
    void OnNuboNotice(CMessage* pMsg);
    void OnNuboLoginInfo(CMessage* pMsg);

    uint32_t m_bPlatformWasRunning = 0;
    uint32_t m_dwLocalIp = 0;
    uint32_t m_dwLoginIp = 0;
    // The address-book controller, owned, made by InitSession when the book is enabled.
    CZelAddrbook* m_pAddrbook = nullptr;
    // The controllers, owned, in the order they are made and offered each event: the
    // configuration first (the others may read the own room from it), the conference state
    // before the multipoint controller (it stores a call state before the multipoint
    // controller tells the pages of it), the room devices last of the XML controllers. A new
    // controller is one entry here and its getter.
    std::tuple<std::unique_ptr<CZelConfig>, std::unique_ptr<CZelConfCtrl>,
               std::unique_ptr<CQemConfCtrl>, std::unique_ptr<CZelUserCtrl>,
               std::unique_ptr<CZelPortDiagCtrl>, std::unique_ptr<CZelSysCtrl>,
               std::unique_ptr<CZelCenterCtrl>>
        m_controllers;

    TDovLoginInfo m_tLoginInfo{};
    TWQZvList m_tRoomList{};
    uint8_t m_byInstance = 0;
    uint32_t m_dwAddrbookEnable = 1;
    uint32_t m_dwNuboIp = 0;
    uint32_t m_dwNuboPort = 0;
    uint32_t m_dwTabletMode = 0;
    TLoginRet m_tLoginRet{};
    uint16_t m_wHbInterval = 10;
    uint8_t m_byHbMisses = 3;
    // The node ConnectNubo opened; tablet notices are taken only from it.
    uint32_t m_dwNuboNode = 0;
    // The node of the disconnect notice being delivered, when the session accepted it.
    uint32_t m_dwBreakingNode = 0;
    // Raw bodies of the login request and the tablet notices; cleared before each use.
    uint8_t m_abyScratch[219]{};
    std::thread::id m_uiThread;
};
