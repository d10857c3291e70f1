// CUrlRequestQueue: the requests of the server client waiting for "CurlLib", and the one rule
// that decides what happens to each of them. The client runs one exchange at a time, so every
// request that is posted meets this rule twice: when it is offered (Admit) and when the thread
// asks for the next one (TakeNext).
//
// Lanes: the operator's requests (command), the pages' timer requests (timer: the periodic
// reads and the monitor heartbeat), and the detail of each listed conference (sweep).
//
// Admit, for one request:
//   refused   another thread has URL_APP_MAILBOX requests queued already;
//   change    (no read key) queued at the end of its lane, and counted as a change;
//   read      (a read key: its event and every id it names)
//     dropped   the same read runs now, it was posted outside the command lane, and no change
//               came since it started: the answer on its way stands for this one;
//     folded    the same read waits and no change came since it was queued: the waiting one
//               answers both; it moves to this one's lane when that is the timer lane or is
//               served sooner;
//     replaces  the same read waits but a change came since: the waiting one is taken out and
//               this one queued, so that one read goes, after that change; in the timer lane,
//               whose reads pass commands anyway, this one takes the waiting one's place;
//     queued    otherwise.
//   Two reads of which one is in the timer lane go on in the timer lane: a read there is never
//   starved by a steady row of commands (below), which the command lane's order would do to a
//   read that every new change sends to the back.
// Where a request goes in its lane: a follow-up (posted by the handler now at work) goes ahead
// of the lane's other posts, after the follow-ups before it, as it runs in its parent's stead
// (and has waited as long as its parent); anything else at the end.
//
// TakeNext, the next exchange:
//   the timer lane's first, when a timer request has waited the share time (TimerShareAfter)
//   or longer; else the command lane's first; with no command waiting, the timer lane's first;
//   with neither waiting, the sweep's first.
// So commands go first, and a timer request waits for the timer requests ahead of it and at
// most the share time and the exchange in flight beside. A round of a page's reads is posted
// at once, so once due its reads go together, and what they post in turn with them (a follow-up
// has waited as long as its parent): while the operator works, a list ages by at most the share
// time and one exchange beyond its age with nobody pressing. A command waits for the exchange
// in flight, the commands ahead of it and the rounds that fall due meanwhile: the page posts its
// next round only once the last has run, so one per round and share time at most.
//
// Thread-safe: one lock, held only inside these functions.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "protocol/zelmsghandler.h"
#include "serverclient/urlevents.h"

// The lanes of the request queue.
enum class EmUrlLane : uint8_t {
    command = 0,   // what the operator asks for, and what it asks for in turn
    periodic = 1,  // the timer requests of the pages: their periodic reads, the heartbeat
    sweep = 2,     // the detail of each conference a list names
};
constexpr size_t URL_LANE_COUNT = 3;

// What a request is to the queue.
struct TUrlRequestInfo {
    // Its lane; none: the lane of whom posts it (see CUrlRequestQueue::LaneOfPoster).
    std::optional<EmUrlLane> emLane;
    // A read's key (its event and ids); empty for anything else.
    std::string strReadKey;
    // The conference it names (empty when none).
    std::string strConfId;
    // A request that may change something on the server: every request that its poster does
    // not know to leave the server as it was (a read or a heartbeat), so that a read posted
    // after a conference is created by another controller is never taken for a repeat.
    bool bChange = true;
    // Delivered by the mailbox of "CurlLib" (which bounded it already), not posted here.
    bool bFromMailbox = false;
};

class CUrlRequestQueue {
public:
    using Clock = std::chrono::steady_clock;
    // How long a timer request waits for commands before it goes ahead of them: two thirds of
    // what a round of a page's reads takes against a loaded server (about fourteen 3-second
    // exchanges), so that a list gets at most about one and two thirds as old as with nobody
    // pressing; a longer time serves the commands sooner and the lists later.
    static constexpr Clock::duration kTimerShareAfter = std::chrono::seconds(30);

    enum class EmAdmit : uint8_t { refused, queued, replaced, folded, dropped };

    // Offers one request (header and body copied). *pSeq tells it apart for Withdraw.
    EmAdmit Admit(const CMessage& head, const void* pBody, const TUrlRequestInfo& info,
                  uint64_t* pSeq = nullptr);
    // The next request to run (see above), now the running one until Finish; false when none.
    bool TakeNext(TRecvMsg& out, EmUrlLane& emLane);
    void Finish();

    // Removes the queued request of that number; false when it was taken already.
    bool Withdraw(uint64_t nSeq);
    // Removes every queued request the predicate holds for; their count.
    size_t WithdrawIf(const std::function<bool(EmUrlLane, const TRecvMsg&)>& pred);
    size_t QueuedCount();
    size_t QueuedIn(EmUrlLane emLane);

    // The share time (kTimerShareAfter unless set) and the clock the waits are measured by.
    void SetTimerShareAfter(Clock::duration share);
    Clock::duration TimerShareAfter();
    void SetClock(std::function<Clock::time_point()> now);

    // The thread that runs the requests: set while it dispatches.
    void SetDispatchThread(bool bDispatching);
    bool IsDispatchThread();
    // The lane of the request running now (the command lane when none).
    EmUrlLane RunningLane();

    // The timer scope of a thread: its posts go in the timer lane while one is open.
    void OpenTimerScope();
    void CloseTimerScope();
    // The lane of a request posted now by this thread without a lane of its own: the running
    // request's on the dispatch thread, the timer lane inside a timer scope, else the command
    // lane.
    EmUrlLane LaneOfPoster();

    // True while a read of that key waits or runs.
    bool IsReadWaiting(const std::string& strReadKey);
    // True while a read that a timer scope posted naming the conference (a page's round, not
    // what its reads posted in turn) waits or runs.
    bool RoundReadsWaiting(const std::string& strConfId);

private:
    struct TQueued {
        TRecvMsg msg;
        uint64_t nSeq = 0;
        bool bOutside = false;
        bool bFollowUp = false;
        bool bRound = false;  // posted inside a timer scope
        std::string strReadKey;
        std::string strConfId;
        uint64_t nChangesBefore = 0;
        Clock::time_point tQueued;  // when it began to wait
    };
    struct TRunning {
        bool bRunning = false;
        EmUrlLane emLane = EmUrlLane::command;
        bool bRound = false;
        std::string strReadKey;
        std::string strConfId;
        uint64_t nChangesAtStart = 0;
        Clock::time_point tQueued;
    };
    using TLane = std::deque<TQueued>;

    // Callers hold m_lock.
    void Insert(EmUrlLane emLane, TQueued item);
    void Erase(EmUrlLane emLane, size_t nAt);
    bool FindRead(const std::string& strKey, EmUrlLane& emLane, size_t& nAt);
    EmUrlLane NextLane();
    EmUrlLane PosterLane(std::thread::id self) const;

    std::mutex m_lock;
    std::array<TLane, URL_LANE_COUNT> m_lanes;
    // Per lane: how many follow-ups lead it.
    std::array<size_t, URL_LANE_COUNT> m_anFollowUps{};
    uint64_t m_nNextSeq = 1;
    size_t m_nOutside = 0;
    uint64_t m_nChanges = 0;
    Clock::duration m_timerShareAfter = kTimerShareAfter;
    std::function<Clock::time_point()> m_now = [] { return Clock::now(); };
    TRunning m_running;
    std::thread::id m_idDispatch;
    std::thread::id m_idTimerScope;
    uint32_t m_nTimerScopeDepth = 0;
};
