#pragma once

// The handler applications "ZelLib1.0" (terminal protocol) and "ZelAddrbook" (address-book
// protocol). Each has one handler instance that runs on the application's platform thread,
// copies every received message into its locked queue and wakes its driver's hidden window
// on the UI thread (message drivers: zelmsgdriver.h, addrmsgdriver.h).
//
// A message flows like this:
//   platform thread: InstanceEntry copies header and body into the queue under m_lock and,
//     unless a wake-up is already on its way, claims one; after unlocking it posts
//     UM_ZEL_RECVMSG to the driver window;
//   UI thread: the driver takes the whole queue (FetchMsgs, which also clears the pending
//     wake-up) and delivers the messages in arrival order without holding the lock.
// A synchronous request (type 3) is not queued: it is sent to the driver window with
// UM_ZEL_SYNCMSG and handled on the UI thread before the platform answers it. No lock is
// held across that send.
//
// The queue is bounded (kMaxQueued messages, kMaxQueuedBytes bytes). When it is full the
// platform thread waits in InstanceEntry until the UI thread takes the queue (or clears it,
// or the platform shuts down): it stops taking from the application's mailbox, the platform
// then stops reading the node, and TCP holds the terminal back. A slow UI delays messages;
// it neither loses them nor lets the queue grow.
//
// The wake-up is posted only when none is pending, and never while m_lock is held. When a post
// fails (no window yet, or the window is gone) the claim is given back, so the next arrival
// tries again, and publishing the driver window (CZelAppBase::SetDriverWnd) wakes it when
// messages are already waiting.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "platform/bexapp.h"
#include "win32/messages.h"
#include "win32/types.h"

// Private window messages of the driver windows.
constexpr win32::UINT UM_ZEL_RECVMSG = win32::WM_USER + 5;    // the handler's queue has messages
constexpr win32::UINT UM_ZEL_SYNCMSG = win32::WM_USER + 6;    // wParam: a synchronous request
constexpr win32::UINT UM_ZEL_HOOK = win32::WM_USER + 7;       // CZelMsgDriver::OnUserMsg
constexpr win32::UINT UM_ZEL_HOOKPARAM = win32::WM_USER + 8;  // CZelMsgDriver::OnUserMsgParam

// One received message: a copy of the platform header and of its body. The header's body
// pointer is set to the copy when the message is delivered.
struct TRecvMsg {
    CMessage tHead{};
    std::vector<uint8_t> abyBody;
};
using TRecvQueue = std::deque<TRecvMsg>;

// A copy of the header and of pBody (head.length bytes); what the platform owns (body, reply
// and alias pointers) does not travel with it.
TRecvMsg CopyRecvMsg(const CMessage& head, const void* pBody);

class CQvxMsgHandler;

// The application data of both handler applications.
class CZelAppBase {
public:
    // The terminal's node id; 0 while not connected. Written by the session's connect (any
    // thread), read by the driver for every post.
    uint32_t GetNodeId() const { return m_dwNodeId.load(); }
    void SetNodeId(uint32_t dwNodeId) { m_dwNodeId.store(dwNodeId); }

    win32::HWND GetDriverWnd() const { return m_hDriverWnd.load(); }
    // Publishes the driver window (null withdraws it); when messages already wait in the
    // handler's queue they are announced to the new window at once.
    void SetDriverWnd(win32::HWND hWnd);

    // The application's handler instance (instance 1), null when it does not exist.
    CQvxMsgHandler* GetHandler() const { return m_pHandler.load(); }
    void AttachHandler(CQvxMsgHandler* p) { m_pHandler.store(p); }
    void DetachHandler(CQvxMsgHandler* p) {
        CQvxMsgHandler* expected = p;
        m_pHandler.compare_exchange_strong(expected, nullptr);
    }

private:
    std::atomic<uint32_t> m_dwNodeId{0};
    std::atomic<win32::HWND> m_hDriverWnd{nullptr};
    std::atomic<CQvxMsgHandler*> m_pHandler{nullptr};
};

// The instance class shared by both handler applications.
class CQvxMsgHandler : public CInstance {
public:
    static constexpr size_t kMaxQueued = 4096;
    static constexpr size_t kMaxQueuedBytes = 32 * 1024 * 1024;

    ~CQvxMsgHandler();

    void InstanceEntry(CMessage* pMsg) final;

    // Moves every queued message to the back of out and clears the pending wake-up (UI
    // thread).
    void FetchMsgs(TRecvQueue& out);
    // Drops every queued message without delivery.
    void ClearQueue();
    // Announces waiting messages to the current driver window (after it was published).
    void Wake();

    size_t QueuedCount();
    // Wake-up messages posted so far (for tests and the status commands).
    uint32_t WakeCount() const { return m_dwWakeCount.load(); }
    // True while the platform thread waits for room in the queue (for tests and status).
    bool WaitingForRoom() const { return m_bWaitingForRoom.load(); }

protected:
    explicit CQvxMsgHandler(CZelAppBase& appData) : m_rAppData(appData) {}

private:
    // Claims the wake-up unless one is pending or nothing waits: the window to post to, or
    // null; m_lock held.
    win32::HWND ClaimWakeLocked();
    // Posts the claimed wake-up to hWnd (nothing for null); m_lock not held.
    void PostWake(win32::HWND hWnd);

    CZelAppBase& m_rAppData;
    std::mutex m_lock;
    TRecvQueue m_queue;                // guarded by m_lock; appended on the platform thread
    size_t m_queuedBytes = 0;          // guarded by m_lock: bodies and records in m_queue
    std::condition_variable m_roomCv;  // signalled when the UI thread empties m_queue
    bool m_bWakePending = false;       // guarded by m_lock: a UM_ZEL_RECVMSG is on its way
    std::atomic<uint32_t> m_dwWakeCount{0};
    std::atomic<bool> m_bWaitingForRoom{false};
};

class CZelMsgHandler : public CQvxMsgHandler {
public:
    CZelMsgHandler();
    ~CZelMsgHandler();
};

class CAddrMsgHandler : public CQvxMsgHandler {
public:
    CAddrMsgHandler();
    ~CAddrMsgHandler();
};

using CZelLibApp = zTemplate<CZelMsgHandler, 1, CZelAppBase, 0>;
using CZelAddrbookApp = zTemplate<CAddrMsgHandler, 1, CZelAppBase, 0>;

// The two application objects, built during static construction. The session creates
// "ZelLib1.0" and the address-book controller "ZelAddrbook" with CApp::CreateApp.
extern CZelLibApp g_cZelLibApp;
extern CZelAddrbookApp g_cZelAddrbookApp;

inline CZelAppBase& ZelLibAppData() {
    return g_cZelLibApp.GetAppData();
}
inline CZelAppBase& ZelAddrbookAppData() {
    return g_cZelAddrbookApp.GetAppData();
}

// Empty the handler instance's queue; nothing when the instance does not exist.
void ClearZelMsgHandlerQueue();
void ClearAddrMsgHandlerQueue();
