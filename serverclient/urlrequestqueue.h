// CUrlRequestQueue: the requests of the server client waiting for "CurlLib", and the one rule
// that decides what happens to each of them. The client runs one exchange at a time, so every
// request that is posted meets this rule twice: when it is offered (Admit) and when the thread
// asks for the next one (TakeNext).
//
// Origin: whoever posts a request names where it comes from (TUrlRequestInfo::emOrigin): the
// operator's touch (command), a page's timer (timer: its periodic reads, the monitor
// heartbeat), the detail of a conference a list names (sweep), the handler at work posting
// in its stead (follow-up), or what a page loads again on a login (reload: the address book's
// directory). It goes with the post (a TUrlRequestInfo is built from it): neither the rule nor
// the driver looks at the thread that posts.
//
// Lanes: command, timer and sweep, one for each of those origins; a follow-up joins the running
// request's lane.
// A reload waits in the sweep lane, and what it posts in turn is a reload too (a directory's
// pages do not lead a lane as follow-ups): it goes when nothing else waits, or, once a timer
// request posted after it is taken (the pages' next round has begun), at the timer lane's end.
// So the pages' reads waiting when the session is renewed, and their next round, go before the
// directory (but for the one exchange in flight when the round comes), and a timer lane that
// never empties holds a reload back for at most one round.
// The same reload posted again while it waits takes its place: a row of logins leaves one
// directory load waiting, not one per login.
//
// Admit, for one request:
//   refused   URL_APP_MAILBOX requests of the pages (commands, timer requests, reloads: what
//             reached "CurlLib" through its mailbox before) are queued already; follow-ups and
//             the sweep, which the handler at work posts, are bounded by the replies that name
//             them and not counted (the poster tells the operator: a refused press ends in its
//             refused notice);
//   change    (no read key) queued at the end of its lane, and counted as a change; a switch
//             (a switch key: the quiet or mute of one room) pressed again while its command
//             still waits replaces that command's body in its place, and the press is counted
//             on it: the last press decides, and the handler answers each press counted
//             (RunningPresses);
//   read      (a read key: its event and every id it names)
//     dropped   the same read runs now, it was posted outside the command lane (or is a
//               follow-up, or the one running is an answer's re-read), no change came since it
//               started, and this one may go where that one went (below): the answer on its
//               way stands for this one;
//     folded    the same read waits, no change came since it was queued, and this one may go
//               where that one waits: the waiting one answers both; it moves to this one's lane
//               when that is the timer lane or is served sooner, unless it waits as a follow-up,
//               which is served soonest;
//     replaces  the same read waits but a change came since: the waiting one is taken out and
//               this one queued, so that one read goes, after that change; in the timer lane,
//               whose reads pass commands anyway, a timer read takes the waiting one's place; a
//               follow-up waiting stays, and this one is queued beside it;
//     queued    otherwise.
//   Where a read may go: a command read never goes before a change posted before it that names
//   its conference, so it goes with a read that runs, leads the command lane or waits in the
//   timer lane only while no such change waits; while one does, it is queued at the command
//   lane's end. A timer read, a detail and a follow-up go with any (the pages' rounds pass the
//   commands by design). Two reads of which one is in the timer lane go on in the timer lane: a
//   read there is never starved by a steady row of commands (below), which the command lane's
//   order would do to a read that every new change sends to the back.
//   An answered change's re-read is posted by its handler as the answer's follow-up
//   (TUrlRequestInfo::bReRead): it leads the command lane and goes right after the answer, and
//   takes the same read waiting with it, unless that one is a command read that must follow a
//   change still waiting. Nothing is owed beyond that follow-up: a page's own read after it
//   hears of the answer meets that re-read running or waiting and goes with it, or, when a
//   change waits, after that change.
// Where a request goes in its lane: a follow-up goes ahead of the lane's other posts, after the
// follow-ups before it, as it runs in its parent's stead; anything else at the end.
//
// TakeNext, the next exchange: the command lane and the timer lane take turns while both wait:
// a command that goes while timer requests wait earns the timer lane a turn, which goes before
// the next command. An answer's re-read leading the command lane goes at once, as part of its
// command; while another command waits behind it, it earns the timer lane a turn as its command
// did: a command and its re-read are two exchanges, and the pages get two beside them while the
// operator keeps pressing. A press that finds no command ahead waits for the exchange in flight
// and at most one timer exchange. Any other follow-up of
// a command takes turns as a command (a directory load that posts page after page does not hold
// the pages' reads back). With only one lane waiting it goes; with neither, the sweep's first.
// So while the operator works the pages' timer requests get about every other exchange: a round
// of a page's reads takes at most about twice as long as with nobody pressing (an endpoint list
// re-read on a command leaves its sources to the sweep, so a round carries no more than it does
// then), and a list grows at most about twice as old. A command waits for the exchange in
// flight, the commands ahead of it (each with its re-read) and the timer turns beside each of
// them. A waiting switch takes every later press of it, so the commands ahead stay few however
// fast the operator presses. An answered change's re-read goes right after its answer: the row
// shows the answer one exchange after it.
//
// Thread-safe: one lock, held only inside these functions.
#pragma once

#include <array>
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

// Where a request comes from (see the essay above).
enum class EmUrlOrigin : uint8_t {
    command,   // the operator's touch, and what a page asks for on it
    timer,     // a page's timer: its periodic reads, the monitor heartbeat
    sweep,     // the detail of a conference a list names
    followUp,  // posted by the handler at work, in its stead
    reload,    // what a page loads again on a login (the address book's directory)
};

// What a request is to the queue; every poster names where it comes from.
struct TUrlRequestInfo {
    explicit TUrlRequestInfo(EmUrlOrigin emFrom) : emOrigin(emFrom) {}

    EmUrlOrigin emOrigin;
    // A read of a page's round (a timer read the page posts as one of its round).
    bool bRound = false;
    // A follow-up that re-reads what the running change did, posted by its handler with the
    // answer (see above).
    bool bReRead = false;
    // A read's key (its event and ids); empty for anything else.
    std::string strReadKey;
    // A switch's key (its event and ids): a later press of the same switch replaces the
    // command still waiting; empty for anything else.
    std::string strSwitchKey;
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
    enum class EmAdmit : uint8_t { refused, queued, replaced, folded, dropped };

    // Offers one request (header and body copied). *pSeq tells it apart for Withdraw (0 when
    // it went with a request queued before).
    EmAdmit Admit(const CMessage& head, const void* pBody, const TUrlRequestInfo& info,
                  uint64_t* pSeq = nullptr);
    // The next request to run (see above), now the running one until Finish; false when none.
    bool TakeNext(TRecvMsg& out, EmUrlLane& emLane);
    void Finish();

    // The presses the running request answers (1 but for a switch pressed again while it
    // waited; 0 when none runs).
    uint32_t RunningPresses();
    // Removes the queued request of that number; false when it was taken already.
    bool Withdraw(uint64_t nSeq);
    // Removes every queued request the predicate holds for; their count.
    size_t WithdrawIf(const std::function<bool(EmUrlLane, const TRecvMsg&)>& pred);
    size_t QueuedCount();
    size_t QueuedIn(EmUrlLane emLane);

    // The thread that runs the requests: set while it dispatches.
    void SetDispatchThread(bool bDispatching);
    bool IsDispatchThread();
    // The lane of the request running now (the command lane when none).
    EmUrlLane RunningLane();

    // True while a read of that key waits or runs.
    bool IsReadWaiting(const std::string& strReadKey);
    // True while a read of a page's round naming the conference (not what its reads posted in
    // turn) waits or runs.
    bool RoundReadsWaiting(const std::string& strConfId);

private:
    struct TQueued {
        TRecvMsg msg;
        uint64_t nSeq = 0;
        bool bOutside = false;
        bool bFollowUp = false;
        bool bRound = false;   // a read of a page's round
        bool bReRead = false;  // an answered change's re-read
        bool bChange = false;  // may change something on the server
        bool bReload = false;  // a reload, or what one posted in turn
        uint32_t nPresses = 1;
        std::string strReadKey;
        std::string strSwitchKey;
        std::string strConfId;
        uint64_t nChangesBefore = 0;
    };
    struct TRunning {
        bool bRunning = false;
        EmUrlLane emLane = EmUrlLane::command;
        bool bRound = false;
        bool bReload = false;
        bool bReRead = false;
        uint32_t nPresses = 0;
        std::string strReadKey;
        std::string strConfId;
        uint64_t nChangesAtStart = 0;
    };
    using TLane = std::deque<TQueued>;

    // Callers hold m_lock.
    // Admit's rule for a read (see above): its result when it is not to be queued; else none,
    // the lane it goes to in emTarget, and bReplaces when it takes a waiting read's place.
    std::optional<EmAdmit> AdmitRead(TQueued& item, EmUrlLane& emTarget, bool& bReplaces);
    // A reload posted again while the same one waits takes its place: true when it did.
    bool ReplaceWaitingReload(TQueued& item);
    void Insert(EmUrlLane emLane, TQueued item);
    void Erase(EmUrlLane emLane, size_t nAt);
    // True when a queued change posted before the nChanges-th names strConfId.
    bool ChangeWaits(const std::string& strConfId, uint64_t nChanges) const;
    // The waiting read of that key: one not waiting as a follow-up first.
    bool FindRead(const std::string& strKey, EmUrlLane& emLane, size_t& nAt);
    // The lane of the next exchange (see above); false when none waits.
    bool NextLane(EmUrlLane& emLane);
    // A timer request posted after nSeq is taken: the reloads posted before it join the timer
    // lane's end.
    void ReloadsJoinTheTimerLane(uint64_t nSeq);

    std::mutex m_lock;
    std::array<TLane, URL_LANE_COUNT> m_lanes;
    // Per lane: how many follow-ups lead it.
    std::array<size_t, URL_LANE_COUNT> m_anFollowUps{};
    uint64_t m_nNextSeq = 1;
    size_t m_nOutside = 0;
    uint64_t m_nChanges = 0;
    // The timer lane's turns, earned by exchanges of the command lane that went while timer
    // requests waited (see above).
    uint32_t m_nTimerTurns = 0;
    TRunning m_running;
    std::thread::id m_idDispatch;
};
