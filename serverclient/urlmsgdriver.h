// The server client's message road: CUrlMsgDriver posts requests to the application
// "CurlLib", CUrlMsgHandler is that application's one instance, and DispatchUrlMsgs hands each
// received request to the controllers.
//
// A request flows like this:
//   caller (UI thread, or "CurlLib" itself for follow-ups): a controller's request method calls
//     PostRequest, which under m_postLock zeroes the one outgoing buffer, fills event and body
//     and posts it. From the UI thread the post goes through the platform into the mailbox of
//     "CurlLib" (300 messages); from the "CurlLib" thread it joins the handler's own queue, so
//     that follow-ups are never lost to a full mailbox and keep their order.
//   "CurlLib" thread: InstanceEntry copies the message into the handler's queue and, unless a
//     dispatch is already running on this thread, runs DispatchUrlMsgs, which takes the queue
//     and offers each message to every dispatcher whose table holds its event, oldest first,
//     until the queue stays empty. Each handler runs its whole HTTP exchange and sends its UI
//     id before the next message starts.
// Only messages of this process (source node 0) are accepted; others are dropped with a line.
// A handler that throws is caught, traced, and the dispatch goes on with the next message.
//
// Locks: m_postLock guards the outgoing buffer; the handler's m_lock guards its queue and is
// held only to append or take. Neither is held while a handler runs, while an exchange runs or
// while a UI id is sent. A controller's cache lock may be held while it posts, never the other
// way round.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <vector>

#include "platform/bexapp.h"
#include "protocol/qvxmsg.h"
#include "protocol/zelmsghandler.h"

class CQvxDispEvent;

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

    // Posts the outgoing buffer when bPost is 1 (0 when posted, else the platform's code);
    // any other value posts nothing and answers 0. Caller holds m_postLock.
    virtual uint16_t PostMsg(uint32_t bPost);

    // The request pattern of every controller: one event with its body built from pieces in
    // order, each appended only while the body stays within nLimit bytes.
    uint16_t PostRequest(uint16_t wEvent, std::initializer_list<TUrlBodyPiece> pieces = {},
                         size_t nLimit = URL_MAX_BODY);

    void AddDispatcher(CQvxDispEvent* p) { m_vecDispatchers.push_back(p); }
    // Filled by the session's constructor before any request can be posted; read-only after.
    const std::vector<CQvxDispEvent*>& GetDispatchers() const { return m_vecDispatchers; }

protected:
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

    // Moves every queued message to the back of out.
    void TakeMsgs(TRecvQueue& out);
    // Appends a copy of the message (header and body) to the queue.
    void Enqueue(const CMessage& head, const void* pBody);
    size_t QueuedCount();

private:
    std::mutex m_lock;
    TRecvQueue m_queue;  // guarded by m_lock; appended and taken on the "CurlLib" thread
};

using CUrlLibApp = zTemplate<CUrlMsgHandler, 1, CUrlAppBase, 0>;
// The application object, built during static construction.
CUrlLibApp& UrlLibApp();

// The driver DispatchUrlMsgs hands messages to (the session sets it before "CurlLib" exists).
// Setting it waits until no message is being handed to the previous driver's controllers.
void SetUrlMsgDriver(CUrlMsgDriver* pDriver);
CUrlMsgDriver* GetUrlMsgDriver();

// Runs every queued message of the handler instance, oldest first, follow-ups included.
void DispatchUrlMsgs();
// True on the "CurlLib" thread while it dispatches.
bool IsUrlDispatchThread();
