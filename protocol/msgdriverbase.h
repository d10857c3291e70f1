#pragma once

// CMsgDriverBase: what the terminal message driver (CZelMsgDriver) and the address-book
// message driver (CAddrMsgDriver) share. A driver lives on the UI thread. It owns the send
// buffers through which controllers build commands, posts them with the platform, keeps at
// most one command waiting for its replies (later ones wait in a CCommandQueue), times the
// awaited replies out with window timer 1 of its hidden window, and hands every received
// message to each dispatcher that has a handler for it.
//
// Order of dispatch, fixed here once:
//   UM_ZEL_RECVMSG (posted by the handler instance, or by a drain that used its time slice):
//     once our own queue is drained, take the handler's whole queue; for each
//     message, oldest first: drop it when it came from a node that is not the current link
//     (every message carries the node it came from; local ones carry 0 and always pass, and
//     a link that broke while messages waited leaves them all behind, whether still in the
//     handler's queue or already in ours); print the received line; when its event is awaited, stop
//     the time-out, become idle and post the next queued command; then offer the message to every
//     dispatcher in list order (those whose HasHandler is true get DispEvent); print the discarded
//     line when none took it.
//   UM_ZEL_SYNCMSG (sent by the handler instance for a synchronous request): drop it when it
//     is not of the current link, else offer the message to the dispatchers as above; it
//     never completes a waiting command.
//   WM_TIMER of the time-out timer: stop it; when a command waits, call OnTimeOut of its
//     dispatcher with its event (the driver still counts as waiting during the call, so a
//     command sent from there is queued), become idle and post the next queued command.
// A handler may post commands, remove dispatchers (also itself) or pump messages while it
// runs: the dispatcher list is walked over a snapshot checked against the live list, and
// received messages wait in one member queue, so a nested drain goes on with the oldest
// message left and arrival order holds.
//
// Threads: everything here runs on the UI thread that built the driver; only the handler
// instances on the platform threads reach it, through its window. No lock.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/bexdef.h"
#include "protocol/commandqueue.h"
#include "protocol/qvxmsg.h"
#include "protocol/zelmsghandler.h"
#include "win32/window.h"

class CQvxDispEvent;

// Result of PostCommand when the command was queued behind a waiting one.
constexpr uint16_t ZEL_CMD_QUEUED = 27549;
// Window timer of the reply time-out.
constexpr win32::UINT_PTR ZEL_REPLY_TIMER = 1;

class CMsgDriverBase {
public:
    virtual ~CMsgDriverBase();
    CMsgDriverBase(const CMsgDriverBase&) = delete;
    CMsgDriverBase& operator=(const CMsgDriverBase&) = delete;

    // The send buffers, zeroed first when bClear is set.
    CQvxMsg* GetMsgBuf(bool bClear);
    CMessage* GetRawMsgBuf(bool bClear);

    void AddDispatcher(CQvxDispEvent* p);     // appended; no duplicate check
    void RemoveDispatcher(CQvxDispEvent* p);  // the first occurrence; nothing when absent

    // Posts the prepared XML record (bXml) or raw header at once. 0 when posted, else the
    // failure code of the post (platform codes; a failed encoding gives 65535, an XML
    // record without event 65526).
    virtual uint16_t PostMsg(bool bXml);
    // Posts the prepared command as one that awaits one of nCount reply events within
    // dwTimeoutMs: 0 when posted, ZEL_CMD_QUEUED when queued behind a waiting command, else
    // the failure code of the post (and the next queued command is tried at once).
    uint16_t PostCommand(CQvxDispEvent* pDispatcher, const uint16_t* awRspEvents, int32_t nCount,
                         bool bXml, uint32_t dwTimeoutMs);
    // Forgets the waiting command (its timer, when it fires, finds nothing and stops).
    void ClearWaitReply();
    void ClearCommands() { m_cCmdQueue.Clear(); }

    // Delivers one synchronous request now (UI thread); pMsg stays the platform's.
    void OnSyncMsg(CMessage* pMsg);

    win32::HWND GetWnd() const { return m_hWnd; }
    bool IsWaiting() const { return !m_awWaitEvents.empty(); }
    uint16_t GetWaitEvent() const { return m_wWaitEvent; }
    size_t GetQueuedCommandCount() const { return m_cCmdQueue.Size(); }

protected:
    // Creates the hidden "Static" window named szWndName and subclasses it with pfnWndProc.
    CMsgDriverBase(const wchar_t* szWndName, win32::WNDPROC pfnWndProc, CZelAppBase& appData);

    // Addresses of posts.
    virtual uint32_t GetSrcIID() const = 0;
    virtual uint32_t GetDefaultDstIID() const = 0;
    // Window messages beyond the common ones; true when handled.
    virtual bool OnDriverWndMsg(win32::UINT /*msg*/, win32::WPARAM /*wParam*/) { return false; }

    // The body of both window procedures.
    win32::LRESULT DriverWndProc(win32::HWND hWnd, win32::UINT msg, win32::WPARAM wParam,
                                 win32::LPARAM lParam);

    // Delivers the received messages in arrival order. A drain that has run kRecvSliceMs
    // posts itself a wake-up and returns, so window messages queued meanwhile (input, timers,
    // other windows) are not held up by a long burst.
    static constexpr int kRecvSliceMs = 20;
    void OnRecvMsgs();
    void OnTimer(win32::UINT_PTR nTimerId);
    void SendNextCommand();

private:
    // Steps of PostCommand when no command waits: become waiting, start the time-out and post.
    uint16_t StartCommand(CQvxDispEvent* pDispatcher, const uint16_t* awRspEvents, int32_t nCount,
                          bool bXml, uint32_t dwTimeoutMs);
    void StopTimer();
    // True when the message is local or came from the current node; prints the dropped line
    // otherwise.
    bool IsOfCurrentLink(const CMessage& msg) const;
    // Offers one message to every dispatcher; prints the discarded line when none took it.
    void Deliver(CMessage* pMsg);

    std::unique_ptr<CQvxMsg> m_pXmlMsg;  // the XML send record (64 KiB, kept off the object)
    CMessage m_tRawMsg{};                // the raw send header; its body stays the caller's
    win32::HWND m_hWnd = nullptr;
    win32::WNDPROC m_pfnOldProc = nullptr;  // the class's procedure, for unhandled messages
    std::vector<CQvxDispEvent*> m_vecDispatchers;
    std::vector<uint16_t> m_awWaitEvents;  // non-empty exactly while a command waits
    CQvxDispEvent* m_pWaitDispatcher = nullptr;
    uint16_t m_wWaitEvent = 0;
    win32::UINT_PTR m_uTimerId = 0;
    CCommandQueue m_cCmdQueue;
    CZelAppBase& m_rAppData;
    // Received messages taken from the handler and not yet delivered.
    TRecvQueue m_recvQueue;
};
