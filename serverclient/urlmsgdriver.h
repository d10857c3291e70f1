// The server client's message road: CUrlMsgDriver posts requests to the application
// "CurlLib", CUrlMsgHandler is that application's one instance, and DispatchUrlMsgs hands each
// received request to the controllers.
//
// A request flows like this:
//   caller (UI thread, or "CurlLib" itself for follow-ups): a controller's request method calls
//     PostRequest with the request's origin, which under m_postLock zeroes the one outgoing
//     buffer, fills event and body and offers it to the handler's request queue
//     (urlrequestqueue.h), whose one rule places, folds or drops it. A caller on another thread
//     then posts one wake message through the mailbox of "CurlLib", after the request is queued; a
//     follow-up needs none.
//   "CurlLib" thread: InstanceEntry takes the wake (or any other message, queued in the
//     command lane) and, unless a dispatch is already running on this thread, runs
//     DispatchUrlMsgs, which takes one request at a time, the one the queue's rule names next,
//     and offers it to every dispatcher whose table holds its event, until the queue is empty
//     or a message waits in the mailbox; the platform then delivers that one, and its
//     InstanceEntry resumes the dispatch. Each handler runs its whole HTTP exchange and sends
//     its UI id before the next request starts.
//   Hence no request waits unseen: one queued from another thread has a wake behind it, and a
//   dispatch stops only with the queue empty or with a message ahead in the mailbox (the only
//   messages "CurlLib" gets are wakes, requests and the platform's quit).
// The pages' requests still queued are at most URL_APP_MAILBOX; one beyond is refused, as a
// full mailbox refused it.
// Only messages of this process (source node 0) are accepted; others are dropped with a line.
// A handler that throws is caught, traced, and the dispatch goes on with the next message.
//
// Locks: m_postLock guards the outgoing buffer; the queue's lock guards the queue and is held
// only inside its functions. Neither is held while a handler runs, while an exchange runs or
// while a UI id is sent. A controller's cache lock may be held while it posts, never the other
// way round.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <vector>

#include "platform/bexapp.h"
#include "protocol/qvxmsg.h"
#include "protocol/zelmsghandler.h"
#include "serverclient/urlrequestqueue.h"

class CQvxDispEvent;
class IUrlSessionRenewer;

// The longest request body a controller builds; pieces that would pass it are left out.
constexpr size_t URL_MAX_BODY = 65532;

// One piece of a request body.
struct TUrlBodyPiece {
    const void* pData;
    size_t nLen;
};

class CUrlMsgDriver {
public:
    CUrlMsgDriver();
    virtual ~CUrlMsgDriver();
    CUrlMsgDriver(const CUrlMsgDriver&) = delete;
    CUrlMsgDriver& operator=(const CUrlMsgDriver&) = delete;

    // Posts the outgoing buffer, as a command, when bPost is 1 (0 when posted, else the
    // platform's code); any other value posts nothing and answers 0. Caller holds m_postLock.
    virtual uint16_t PostMsg(uint32_t bPost);

    // The request pattern of every controller: one event from that origin with its body built
    // from pieces in order, each appended only while the body stays within nLimit bytes.
    uint16_t PostRequest(EmUrlOrigin emOrigin, uint16_t wEvent,
                         std::initializer_list<TUrlBodyPiece> pieces = {},
                         size_t nLimit = URL_MAX_BODY);
    // The same as the queue is to see it (origin, read key, conference, change); *pAdmit tells
    // what the queue did with it (refused when the post failed).
    uint16_t PostRequestAs(const TUrlRequestInfo& info, uint16_t wEvent,
                           std::initializer_list<TUrlBodyPiece> pieces,
                           CUrlRequestQueue::EmAdmit* pAdmit = nullptr);

    // What renews the session when the server refuses a request of this driver's controllers
    // (none here).
    virtual IUrlSessionRenewer* SessionRenewer() { return nullptr; }

    void AddDispatcher(CQvxDispEvent* p) { m_vecDispatchers.push_back(p); }
    // Filled by the session's constructor before any request can be posted; read-only after.
    const std::vector<CQvxDispEvent*>& GetDispatchers() const { return m_vecDispatchers; }

protected:
    // Fills the buffer from the pieces and posts it as info says. Takes m_postLock.
    uint16_t PostIn(const TUrlRequestInfo& info, uint16_t wEvent,
                    std::initializer_list<TUrlBodyPiece> pieces, size_t nLimit,
                    CUrlRequestQueue::EmAdmit* pAdmit);
    // Offers the buffer to the queue and wakes "CurlLib" for it. Caller holds m_postLock.
    uint16_t PostBuffer(const TUrlRequestInfo& info, CUrlRequestQueue::EmAdmit* pAdmit);

    std::mutex m_postLock;
    CQvxMsg m_cMsg;  // the outgoing buffer, guarded by m_postLock

private:
    std::vector<CQvxDispEvent*> m_vecDispatchers;
};

// The application data of "CurlLib" (nothing reads it).
class CUrlAppBase {};

class CUrlMsgHandler : public CInstance {
public:
    CUrlMsgHandler();
    ~CUrlMsgHandler();

    void InstanceEntry(CMessage* pMsg) override;

    // The requests waiting for this thread and the rule that orders them.
    CUrlRequestQueue& Queue() { return m_queue; }
    // Removes every queued request the predicate holds for (lane, event and body); their count.
    size_t WithdrawIf(const std::function<bool(EmUrlLane, const TRecvMsg&)>& pred) {
        return m_queue.WithdrawIf(pred);
    }
    size_t QueuedCount() { return m_queue.QueuedCount(); }

private:
    CUrlRequestQueue m_queue;
};

using CUrlLibApp = zTemplate<CUrlMsgHandler, 1, CUrlAppBase, 0>;
// The application object, built during static construction.
CUrlLibApp& UrlLibApp();

// The driver DispatchUrlMsgs hands messages to (the session sets it before "CurlLib" exists).
// Setting it waits until no message is being handed to the previous driver's controllers.
void SetUrlMsgDriver(CUrlMsgDriver* pDriver);
CUrlMsgDriver* GetUrlMsgDriver();

// Runs the queued requests of the handler instance in the queue's order, follow-ups included.
void DispatchUrlMsgs();
// A press that waited for a read's end has answered (CUrlRequestQueue::EndPressTurn): the
// requests that waited for it go on ("CurlLib" woken for them).
void EndUrlPressTurn();
// True on the "CurlLib" thread while it dispatches.
bool IsUrlDispatchThread();
// The renewer the running request carries (its driver's; null while none runs). An exchange
// that is no queued request (the far-end camera's, on the calling thread) renews nothing and
// does not ask.
IUrlSessionRenewer* RunningUrlSessionRenewer();
// The handler instance of "CurlLib" (null before the application object exists).
CUrlMsgHandler* GetUrlMsgHandler();
