#include "serverclient/urlmsgdriver.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/bexpost.h"
#include "protocol/msgprint.h"
#include "protocol/qvxdispevent.h"
#include "protocol/urlmsgprint.h"
#include "serverclient/urlevents.h"
#include "win32/window.h"

namespace {

std::atomic<CUrlMsgDriver*> g_pDriver{nullptr};
std::atomic<CUrlMsgHandler*> g_pHandler{nullptr};
thread_local bool t_bDispatching = false;
// Held while one message is handed to the driver's controllers and while the driver changes:
// a session taken down on another thread waits until its controllers are out of use (a request
// under way ends within its time-out).
std::mutex g_driverInUse;

// The UI messages other threads have sent to this one are answered: a handler may be waiting
// for one of them while this thread waits for the handler.
void AnswerSentMessages() {
    win32::MSG msg{};
    // Whether a posted message waits does not matter here: nothing is removed.
    (void)win32::PeekMessage(&msg, nullptr, 0, 0, win32::PM_NOREMOVE);
}

constexpr uint32_t kPostTimeoutMs = 2000;
constexpr uint32_t kUrlSrcIID = MAKEIID(0, INST_BY_ALIAS);

const char* EventName(uint16_t wEvent) {
    const char* name = CUrlMsgPrint::GetInstance()->GetMsgName(wEvent);
    return name != nullptr ? name : "";
}

void DispatchOne(const std::vector<CQvxDispEvent*>& dispatchers, CMessage& msg) {
    CUrlMsgPrint::GetInstance()->Printf(msg.event, "\n[UrlLib]: 收到消息:%s(%u).",
                                        EventName(msg.event), msg.event);
    bool bTaken = false;
    for (CQvxDispEvent* d : dispatchers) {
        if (d == nullptr || !d->HasHandler(msg.event)) continue;
        bTaken = true;
        try {
            d->DispEvent(&msg);
        } catch (...) {
            // A handler must not end the server client's thread.
            CMsgPrint::GetInstance()->Printf("[UrlLib]: 消息:%s(%d)处理异常.\n",
                                             EventName(msg.event), msg.event);
        }
    }
    if (!bTaken) {
        CMsgPrint::GetInstance()->Printf(
            "[UrlLib]: 消息:%s(%d)被抛弃,因为没有找到匹配的消息处理器.\n", EventName(msg.event),
            msg.event);
    }
}

}  // namespace

// ---- driver --------------------------------------------------------------------------------

CUrlMsgDriver::CUrlMsgDriver() {
    m_cMsg.Clear();
}

CUrlMsgDriver::~CUrlMsgDriver() = default;

uint16_t CUrlMsgDriver::PostMsg(uint32_t bPost) {
    if (bPost != 1) return 0;
    if (IsUrlDispatchThread()) {
        // A follow-up of a running handler: straight into the handler's queue.
        CUrlMsgHandler* handler = g_pHandler.load();
        if (handler == nullptr) return BEX_ERROR;
        CMessage head{};
        head.dstid = MAKEIID(URL_APP_ID, INST_ANY_IDLE);
        head.srcid = kUrlSrcIID;
        head.type = MSG_TYPE_POST;
        head.event = m_cMsg.m_wEvent;
        head.length = m_cMsg.m_wBodyLen;
        handler->Enqueue(head, m_cMsg.m_abyBody);
        return 0;
    }
    const int res = BexPost(MAKEIID(URL_APP_ID, INST_ANY_IDLE), m_cMsg.m_wEvent, m_cMsg.m_abyBody,
                            m_cMsg.m_wBodyLen, 0, kUrlSrcIID, 0, kPostTimeoutMs);
    return static_cast<uint16_t>(res & 0xFFFF);
}

uint16_t CUrlMsgDriver::PostRequest(uint16_t wEvent, std::initializer_list<TUrlBodyPiece> pieces,
                                    size_t nLimit) {
    if (nLimit > URL_MAX_BODY) nLimit = URL_MAX_BODY;
    std::lock_guard<std::mutex> guard(m_postLock);
    m_cMsg.Clear();
    m_cMsg.m_wEvent = wEvent;
    size_t nLen = 0;
    for (const TUrlBodyPiece& piece : pieces) {
        if (piece.pData == nullptr || piece.nLen == 0) continue;
        if (piece.nLen > nLimit - nLen) continue;
        std::memcpy(m_cMsg.m_abyBody + nLen, piece.pData, piece.nLen);
        nLen += piece.nLen;
    }
    m_cMsg.m_wBodyLen = static_cast<uint16_t>(nLen);
    return PostMsg(1);
}

// ---- the application and its instance ------------------------------------------------------

CUrlLibApp& UrlLibApp() {
    static CUrlLibApp s_app;
    return s_app;
}

namespace {
// Built during static construction, like the platform's other application objects.
[[maybe_unused]] CUrlLibApp& g_rUrlLibApp = UrlLibApp();
}  // namespace

CUrlMsgHandler::CUrlMsgHandler() {
    // The instance built last, the application's instance 1, stays registered.
    g_pHandler.store(this);
}

CUrlMsgHandler::~CUrlMsgHandler() {
    CUrlMsgHandler* expected = this;
    g_pHandler.compare_exchange_strong(expected, nullptr);
}

void CUrlMsgHandler::InstanceEntry(CMessage* pMsg) {
    if (pMsg == nullptr) return;
    if (pMsg->srcnode != 0) {
        // Requests come only from this process; a message from a node is not ours to run.
        CMsgPrint::GetInstance()->Printf("[UrlLib]: 消息:%s(%d)来自节点%u,已丢弃.\n",
                                         EventName(pMsg->event), pMsg->event, pMsg->srcnode);
        return;
    }
    Enqueue(*pMsg, pMsg->content);
    if (!IsUrlDispatchThread()) DispatchUrlMsgs();
}

void CUrlMsgHandler::Enqueue(const CMessage& head, const void* pBody) {
    TRecvMsg copy = CopyRecvMsg(head, pBody);
    std::lock_guard<std::mutex> guard(m_lock);
    m_queue.push_back(std::move(copy));
}

void CUrlMsgHandler::TakeMsgs(TRecvQueue& out) {
    TRecvQueue taken;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        taken.swap(m_queue);
    }
    for (TRecvMsg& m : taken) out.push_back(std::move(m));
}

size_t CUrlMsgHandler::QueuedCount() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_queue.size();
}

// ---- dispatch ------------------------------------------------------------------------------

void SetUrlMsgDriver(CUrlMsgDriver* pDriver) {
    // A handler that changes the driver holds the lock already.
    if (t_bDispatching) {
        g_pDriver.store(pDriver);
        return;
    }
    // NOTE: a plain mutex tried in a loop, not a timed one: the thread sanitizer of our
    // compiler does not see a timed mutex taken and reports its release as a fault.
    std::unique_lock<std::mutex> guard(g_driverInUse, std::defer_lock);
    while (!guard.try_lock()) {
        AnswerSentMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    g_pDriver.store(pDriver);
}

CUrlMsgDriver* GetUrlMsgDriver() {
    return g_pDriver.load();
}

bool IsUrlDispatchThread() {
    return t_bDispatching;
}

void DispatchUrlMsgs() {
    CUrlMsgHandler* handler = g_pHandler.load();
    if (handler == nullptr || t_bDispatching) return;
    struct TDispatchScope {
        TDispatchScope() { t_bDispatching = true; }
        ~TDispatchScope() { t_bDispatching = false; }
    } scope;
    TRecvQueue local;
    for (;;) {
        handler->TakeMsgs(local);
        if (local.empty()) return;
        while (!local.empty()) {
            TRecvMsg msg = std::move(local.front());
            local.pop_front();
            msg.tHead.content = msg.abyBody.empty() ? nullptr : msg.abyBody.data();
            std::lock_guard<std::mutex> guard(g_driverInUse);
            CUrlMsgDriver* driver = g_pDriver.load();
            if (driver == nullptr) continue;
            DispatchOne(driver->GetDispatchers(), msg.tHead);
        }
    }
}
