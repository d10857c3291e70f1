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
// The message that wakes "CurlLib" for a request queued from another thread, one per request;
// outside the event set of the server client and below the platform's own events.
constexpr uint16_t kUrlWakeEvent = 200;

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
    return PostBuffer(TUrlRequestInfo(EmUrlOrigin::command), nullptr);
}

uint16_t CUrlMsgDriver::PostBuffer(const TUrlRequestInfo& info, CUrlRequestQueue::EmAdmit* pAdmit) {
    using EmAdmit = CUrlRequestQueue::EmAdmit;
    if (pAdmit != nullptr) *pAdmit = EmAdmit::refused;
    CUrlMsgHandler* handler = g_pHandler.load();
    if (handler == nullptr) return BEX_ERROR;
    CUrlRequestQueue& queue = handler->Queue();
    CMessage head{};
    head.dstid = MAKEIID(URL_APP_ID, INST_ANY_IDLE);
    head.srcid = kUrlSrcIID;
    head.type = MSG_TYPE_POST;
    head.event = m_cMsg.m_wEvent;
    head.length = m_cMsg.m_wBodyLen;
    uint64_t nSeq = 0;
    const EmAdmit emAdmit = queue.Admit(head, m_cMsg.m_abyBody, info, &nSeq);
    if (pAdmit != nullptr) *pAdmit = emAdmit;
    if (emAdmit == EmAdmit::refused) return BEX_ERROR;
    // Folded or dropped: the request it joined is queued or running already. A follow-up of a
    // running handler needs no wake: the dispatch under way takes it.
    if (emAdmit == EmAdmit::folded || emAdmit == EmAdmit::dropped || queue.IsDispatchThread())
        return 0;
    // Queued first, then woken: whatever the wake finds, this request is in the queue or ran.
    const int res = BexPost(MAKEIID(URL_APP_ID, INST_ANY_IDLE), kUrlWakeEvent, nullptr, 0, 0,
                            kUrlSrcIID, 0, kPostTimeoutMs);
    if (res == 0) return 0;
    // Refused by the platform, as the request itself was refused before: taken back unless a
    // dispatch took it already.
    if (!queue.Withdraw(nSeq)) return 0;
    if (pAdmit != nullptr) *pAdmit = EmAdmit::refused;
    return static_cast<uint16_t>(res & 0xFFFF);
}

uint16_t CUrlMsgDriver::PostRequest(EmUrlOrigin emOrigin, uint16_t wEvent,
                                    std::initializer_list<TUrlBodyPiece> pieces, size_t nLimit) {
    return PostIn(TUrlRequestInfo(emOrigin), wEvent, pieces, nLimit, nullptr);
}

uint16_t CUrlMsgDriver::PostRequestAs(const TUrlRequestInfo& info, uint16_t wEvent,
                                      std::initializer_list<TUrlBodyPiece> pieces,
                                      CUrlRequestQueue::EmAdmit* pAdmit) {
    return PostIn(info, wEvent, pieces, URL_MAX_BODY, pAdmit);
}

uint16_t CUrlMsgDriver::PostIn(const TUrlRequestInfo& info, uint16_t wEvent,
                               std::initializer_list<TUrlBodyPiece> pieces, size_t nLimit,
                               CUrlRequestQueue::EmAdmit* pAdmit) {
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
    return PostBuffer(info, pAdmit);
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
    } else if (pMsg->event != kUrlWakeEvent) {
        // A message posted to "CurlLib" by other means; the mailbox bounded it already.
        TUrlRequestInfo info(EmUrlOrigin::command);
        info.bFromMailbox = true;
        (void)m_queue.Admit(*pMsg, pMsg->content, info);
    }
    // Every message resumes the dispatch: it may have stopped for this one (see below).
    if (!m_queue.IsDispatchThread()) DispatchUrlMsgs();
}

// ---- dispatch ------------------------------------------------------------------------------

void SetUrlMsgDriver(CUrlMsgDriver* pDriver) {
    // A handler that changes the driver holds the lock already.
    if (IsUrlDispatchThread()) {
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
    // The requests of the session before are not this one's.
    if (CUrlMsgHandler* handler = g_pHandler.load())
        (void)handler->WithdrawIf([](EmUrlLane, const TRecvMsg&) { return true; });
}

CUrlMsgDriver* GetUrlMsgDriver() {
    return g_pDriver.load();
}

bool IsUrlDispatchThread() {
    CUrlMsgHandler* handler = g_pHandler.load();
    return handler != nullptr && handler->Queue().IsDispatchThread();
}

CUrlMsgHandler* GetUrlMsgHandler() {
    return g_pHandler.load();
}

IUrlSessionRenewer* RunningUrlSessionRenewer() {
    CUrlMsgHandler* handler = g_pHandler.load();
    return handler != nullptr ? handler->Queue().RunningRenewer() : nullptr;
}

void EndUrlPressTurn() {
    CUrlMsgHandler* handler = g_pHandler.load();
    if (handler == nullptr || !handler->Queue().EndPressTurn()) return;
    // A lost wake leaves them to the next request's.
    (void)BexPost(MAKEIID(URL_APP_ID, INST_ANY_IDLE), kUrlWakeEvent, nullptr, 0, 0, kUrlSrcIID, 0,
                  kPostTimeoutMs);
}

void DispatchUrlMsgs() {
    CUrlMsgHandler* handler = g_pHandler.load();
    if (handler == nullptr) return;
    CUrlRequestQueue& queue = handler->Queue();
    if (queue.IsDispatchThread()) return;
    struct TDispatchScope {
        CUrlRequestQueue& queue;
        explicit TDispatchScope(CUrlRequestQueue& q) : queue(q) { queue.SetDispatchThread(true); }
        ~TDispatchScope() { queue.SetDispatchThread(false); }
    } scope(queue);
    // One request at a time: the queue's rule names the next one when this one has ended.
    TRecvMsg msg;
    EmUrlLane emLane = EmUrlLane::command;
    while (queue.TakeNext(msg, emLane)) {
        msg.tHead.content = msg.abyBody.empty() ? nullptr : msg.abyBody.data();
        {
            std::lock_guard<std::mutex> guard(g_driverInUse);
            CUrlMsgDriver* driver = g_pDriver.load();
            if (driver != nullptr) {
                // The request's exchanges renew the session of the driver that runs it.
                queue.RenewRunningWith(driver->SessionRenewer());
                DispatchOne(driver->GetDispatchers(), msg.tHead);
            }
        }
        queue.Finish();
        // The mailbox goes first (the platform's quit, say, and the wakes, which would
        // otherwise pile up behind a long run): the next message it delivers resumes the rest.
        if (UrlLibApp().GetMsgWaitingNum() != 0) return;
    }
}
