// The server client's message road: CUrlMsgDriver posts requests to the application
// "CurlLib", CUrlMsgHandler is that application's one instance, and DispatchUrlMsgs hands each
// received request to the controllers.
//
// A request flows like this:
//   caller (UI thread, or "CurlLib" itself for follow-ups): a controller's request method calls
//     PostRequest, which under m_postLock zeroes the one outgoing buffer, fills event and body
//     and posts it into the handler's queue, in the lane the request belongs to. A caller on
//     another thread then posts one wake message through the mailbox of "CurlLib", after the
//     request is queued; a follow-up needs none.
//   "CurlLib" thread: InstanceEntry takes the wake (or any other message, queued in the
//     command lane) and, unless a dispatch is already running on this thread, runs
//     DispatchUrlMsgs, which takes one message at a time, the oldest of the first lane that
//     holds one, and offers it to every dispatcher whose table holds its event, until the
//     queue is empty or a message waits in the mailbox; the platform then delivers that one,
//     and its InstanceEntry resumes the dispatch. Each handler runs its whole HTTP exchange and
//     sends its UI id before the next message starts.
//   Hence no request waits unseen: one queued from another thread has a wake behind it, and a
//   dispatch stops only with the queue empty or with a message ahead in the mailbox (the only
//   messages "CurlLib" gets are wakes, requests and the platform's quit).
// Lanes: the operator's requests first, then the pages' periodic reads, then the sweep of
// details a conference list asks for. A request posted while others wait is thus sent after
// the exchange in flight and the requests of its own lane and those before it. A follow-up
// joins the lane of the request whose handler posts it unless its poster names another, ahead
// of the lane's posts from other threads, as its parent was.
// Requests posted from other threads and still queued are at most URL_APP_MAILBOX; one beyond
// is refused, as a full mailbox refused it.
// Only messages of this process (source node 0) are accepted; others are dropped with a line.
// A handler that throws is caught, traced, and the dispatch goes on with the next message.
//
// Locks: m_postLock guards the outgoing buffer; the handler's m_lock guards its queue and is
// held only to append, take or withdraw. Neither is held while a handler runs, while an
// exchange runs or while a UI id is sent. A controller's cache lock may be held while it
// posts, never the other way round.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <vector>

#include "platform/bexapp.h"
#include "protocol/qvxmsg.h"
#include "protocol/zelmsghandler.h"

class CQvxDispEvent;

// The longest request body a controller builds; pieces that would pass it are left out.
constexpr size_t URL_MAX_BODY = 65532;

// The lanes of the request queue, served in this order.
enum class EmUrlLane : uint8_t {
    command = 0,   // what the operator asks for, and what it asks for in turn
    periodic = 1,  // the reads the pages repeat on their timers
    sweep = 2,     // the detail of each conference a list names
    inherit = 3,   // a follow-up's: its handler's lane (the command lane from other threads)
};
constexpr size_t URL_LANE_COUNT = 3;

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
    // The same in a lane of the caller's choice.
    uint16_t PostRequestIn(EmUrlLane emLane, uint16_t wEvent,
                           std::initializer_list<TUrlBodyPiece> pieces = {});

    void AddDispatcher(CQvxDispEvent* p) { m_vecDispatchers.push_back(p); }
    // Filled by the session's constructor before any request can be posted; read-only after.
    const std::vector<CQvxDispEvent*>& GetDispatchers() const { return m_vecDispatchers; }

protected:
    uint16_t PostIn(EmUrlLane emLane, uint16_t wEvent, std::initializer_list<TUrlBodyPiece> pieces,
                    size_t nLimit);

    std::mutex m_postLock;
    CQvxMsg m_cMsg;                           // the outgoing buffer, guarded by m_postLock
    EmUrlLane m_emLane = EmUrlLane::inherit;  // its lane, guarded by m_postLock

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

    // Where a queued message comes from: another thread (at most URL_APP_MAILBOX of those
    // wait; one more is refused), a handler at work on the "CurlLib" thread (a follow-up, which
    // goes ahead of its lane's posts, after the follow-ups before it, as it runs in its
    // parent's stead), or the mailbox.
    enum class EmFrom : uint8_t { otherThread, followUp, mailbox };
    // Appends a copy of the message (header and body) to its lane; false when refused. *pSeq
    // tells the message apart for Withdraw.
    bool Enqueue(const CMessage& head, const void* pBody, EmUrlLane emLane, EmFrom emFrom,
                 uint64_t* pSeq = nullptr);
    // Takes the next message, lane by lane, each lane's follow-ups before its posts; false
    // when none waits.
    bool TakeNext(TRecvMsg& out, EmUrlLane& emLane);
    // Removes the queued message of that number; false when it was taken already.
    bool Withdraw(uint64_t nSeq);
    // Removes every queued message the predicate holds for (event and body); their count.
    size_t WithdrawIf(const std::function<bool(EmUrlLane, const TRecvMsg&)>& pred);
    size_t QueuedCount();

private:
    struct TQueued {
        TRecvMsg msg;
        uint64_t nSeq;
        bool bOutside;
    };
    std::mutex m_lock;
    // Guarded by m_lock: per lane its follow-ups then its posts, the next number and the
    // messages of other threads queued.
    std::array<std::deque<TQueued>, URL_LANE_COUNT * 2> m_lanes;
    uint64_t m_nNextSeq = 1;
    size_t m_nOutside = 0;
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
// The lane of the message being dispatched on this thread (the command lane elsewhere).
EmUrlLane CurrentUrlLane();
// The handler instance of "CurlLib" (null before the application object exists).
CUrlMsgHandler* GetUrlMsgHandler();
