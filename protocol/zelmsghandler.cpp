#include "protocol/zelmsghandler.h"

#include <chrono>
#include <utility>

#include "platform/bexinit.h"
#include "win32/window.h"

CZelLibApp g_cZelLibApp;
CZelAddrbookApp g_cZelAddrbookApp;

void CZelAppBase::SetDriverWnd(win32::HWND hWnd) {
    m_hDriverWnd.store(hWnd);
    if (CQvxMsgHandler* handler = GetHandler()) handler->Wake();
}

CQvxMsgHandler::~CQvxMsgHandler() {
    ClearQueue();
}

void CQvxMsgHandler::InstanceEntry(CMessage* pMsg) {
    if (pMsg == nullptr) return;
    if (pMsg->type == MSG_TYPE_BEXSEND) {
        // The platform answers the request when this entry returns, so it is handled on the
        // UI thread first. No lock of ours or of the platform is held across the send.
        win32::HWND hWnd = m_rAppData.GetDriverWnd();
        if (hWnd != nullptr) {
            win32::SendMessage(hWnd, UM_ZEL_SYNCMSG, reinterpret_cast<win32::WPARAM>(pMsg), 0);
        }
        return;
    }
    TRecvMsg copy = CopyRecvMsg(*pMsg, pMsg->content);
    const size_t bytes = sizeof(TRecvMsg) + copy.abyBody.size();
    win32::HWND hWake = nullptr;
    {
        std::unique_lock<std::mutex> guard(m_lock);
        // Back-pressure: wait for the UI thread to take the queue. The wait looks at the
        // platform's shut-down now and then, which ends the application's task.
        while (!m_queue.empty() &&
               (m_queue.size() >= kMaxQueued || m_queuedBytes + bytes > kMaxQueuedBytes) &&
               !BexIsQuitting()) {
            if (win32::HWND hFull = ClaimWakeLocked()) {
                guard.unlock();
                PostWake(hFull);
                guard.lock();
                continue;
            }
            m_bWaitingForRoom = true;
            m_roomCv.wait_for(guard, std::chrono::milliseconds(50));
        }
        m_bWaitingForRoom = false;
        m_queuedBytes += bytes;
        m_queue.push_back(std::move(copy));
        hWake = ClaimWakeLocked();
    }
    PostWake(hWake);
}

TRecvMsg CopyRecvMsg(const CMessage& head, const void* pBody) {
    TRecvMsg copy;
    copy.tHead = head;
    if (pBody != nullptr && head.length != 0) {
        const auto* p = static_cast<const uint8_t*>(pBody);
        copy.abyBody.assign(p, p + head.length);
    } else {
        copy.tHead.length = 0;
    }
    copy.tHead.content = nullptr;
    copy.tHead.output = nullptr;
    copy.tHead.outlen = 0;
    copy.tHead.dstalias = nullptr;
    copy.tHead.dstaliaslen = 0;
    return copy;
}

win32::HWND CQvxMsgHandler::ClaimWakeLocked() {
    if (m_bWakePending || m_queue.empty()) return nullptr;
    win32::HWND hWnd = m_rAppData.GetDriverWnd();
    if (hWnd != nullptr) m_bWakePending = true;
    return hWnd;
}

void CQvxMsgHandler::PostWake(win32::HWND hWnd) {
    if (hWnd == nullptr) return;
    if (win32::PostMessage(hWnd, UM_ZEL_RECVMSG, 0, 0)) {
        ++m_dwWakeCount;
        return;
    }
    // A failed post leaves nothing pending, so the next arrival or the publishing of the
    // window tries again.
    std::lock_guard<std::mutex> guard(m_lock);
    m_bWakePending = false;
}

void CQvxMsgHandler::Wake() {
    win32::HWND hWake = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // A wake-up pending for an earlier window may never be taken: post to the current one.
        m_bWakePending = false;
        hWake = ClaimWakeLocked();
    }
    PostWake(hWake);
}

void CQvxMsgHandler::FetchMsgs(TRecvQueue& out) {
    TRecvQueue taken;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        taken.swap(m_queue);
        m_queuedBytes = 0;
        m_bWakePending = false;
    }
    m_roomCv.notify_all();
    for (TRecvMsg& m : taken) out.push_back(std::move(m));
}

void CQvxMsgHandler::ClearQueue() {
    TRecvQueue dropped;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        dropped.swap(m_queue);
        m_queuedBytes = 0;
        // A wake-up still on its way finds the queue empty; the next arrival posts a new one.
        m_bWakePending = false;
    }
    m_roomCv.notify_all();
}

size_t CQvxMsgHandler::QueuedCount() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_queue.size();
}

// The application objects build a daemon and one handler instance of the class; instance 1
// is built last and so stays attached.
CZelMsgHandler::CZelMsgHandler() : CQvxMsgHandler(g_cZelLibApp.m_appData) {
    g_cZelLibApp.m_appData.AttachHandler(this);
}
CZelMsgHandler::~CZelMsgHandler() {
    g_cZelLibApp.m_appData.DetachHandler(this);
}

CAddrMsgHandler::CAddrMsgHandler() : CQvxMsgHandler(g_cZelAddrbookApp.m_appData) {
    g_cZelAddrbookApp.m_appData.AttachHandler(this);
}
CAddrMsgHandler::~CAddrMsgHandler() {
    g_cZelAddrbookApp.m_appData.DetachHandler(this);
}

void ClearZelMsgHandlerQueue() {
    if (CQvxMsgHandler* handler = ZelLibAppData().GetHandler()) handler->ClearQueue();
}

void ClearAddrMsgHandlerQueue() {
    if (CQvxMsgHandler* handler = ZelAddrbookAppData().GetHandler()) handler->ClearQueue();
}
