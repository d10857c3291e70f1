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
// Lanes: command, timer and sweep, one for each of those origins. A follow-up of a command
// joins the command lane, but for an answered change's re-read of its list, which waits with the
// pages' reads in the timer lane (promise 3); what a request of the other lanes posts in turn (an
// endpoint list's per-terminal sources) waits in the sweep lane, as a list's details do. A reload
// waits in the sweep lane, and what it posts in turn is a reload too (a directory's pages do not
// lead a lane as follow-ups): it goes when nothing else waits, or, once a timer request posted
// after it is taken (the pages' next round has begun), at the timer lane's end. The same reload
// posted again while it waits takes its place.
//
// The queue's promises:
//   1. Read after change: a read (a request with a read key that changes nothing) never goes
//      ahead of a change of its conference posted before it, whatever its lane and whatever
//      read it goes with. A read whose change still waits is held: it keeps its place, and the
//      requests behind it in its lane pass it. A keep-alive (the monitor heartbeat: it has a
//      read key, so that one waiting stands for the next, but reads nothing) follows no change.
//   2. One read per key: a read offered while the same read runs or waits goes with it where
//      it may (the read table below); the one that goes answers every poster.
//   3. One refresh per run: a handler's follow-up read in the command lane (a refresh after a
//      change) goes right after its parent, taking the same read waiting with it. While changes
//      of its conference wait, it goes with the same read waiting (which goes after the change
//      it answers, the one running), or else waits on its own right after the last of those
//      changes and moves behind each later one: a run of presses costs one refresh. An answered
//      change's re-read of its list (so that the row shows the answer) is a read of the pages'
//      list: it waits in the timer lane, at its end, or goes with the round's read of the list
//      waiting there; the re-reads of the answers given while it waits go with it, and so does
//      the page's read of the list on an answer's notice (made while the exchange after the
//      answer runs): a run of presses costs one re-read, never an exchange a press would wait
//      for. The operator's own read of the list made later (the leave's) takes it to the command
//      lane (promise 4), and one that waits there takes the re-read with it. A refresh that took a
//      read of a page's round with it keeps its place (a round is never held back by presses) and
//      goes as the timer lane's turn.
//   4. The operator first: a request of the command lane (a press, the operator's own read, and
//      what it asks for in turn) goes ahead of the timer requests free to go. Only while the
//      operator outpaces the server do the pages keep a share: once two commands posted while
//      another command ran or waited went over timer requests free to go, the timer lane (or
//      the sweep in its turn, promise 5) has the next exchange. A press that finds no command
//      ahead of it or at the server waits only for the exchange in flight; one behind others
//      waits for them and for one timer exchange after every two commands counted. The pages'
//      rounds get what the presses leave, at least every third exchange while presses queue,
//      so that their lists grow about three times as old as with nobody pressing at most; the
//      reads that waited go as soon as no command waits (they catch up after).
//   5. Rounds first: the sweep lane (a list's details, an endpoint list's sources, reloads)
//      goes when neither other lane has a request free to go, and once after each round of a
//      page's reads (the reads of one conference, or the conference lists) has been taken, in
//      the timer lane's turn: what a list asks for per entry never goes ahead of a round's
//      reads, however long the list, and is never starved by rounds that follow one another,
//      nor by two pages' rounds read in turns.
//   6. The last press: a switch (a switch key: the quiet or mute of one room) pressed again
//      while its command waits replaces that command's body in its place, and the press is
//      counted on it (RunningPresses); the handler answers each press counted.
//   8. The press's turn: when a read's end is told to a press that waits for it (the leave's
//      read of the list), the pages' lanes wait until the press has answered: the request it
//      then posts (the way out) is the next exchange, ahead of any page's read; a press that
//      posts nothing says so (EndPressTurn). A request other than a command posted once the
//      end was told ends the wait too (the press's answer, posted before, came first), so that
//      a page that never answers holds nothing back for long.
//   7. The cap: the pages' requests waiting (commands, timer requests, reloads: what reached
//      "CurlLib" through its mailbox before) are at most URL_APP_MAILBOX; one beyond is refused
//      (the poster tells the operator). Follow-ups and the sweep, which the handler at work
//      posts, are bounded by the replies that name them and not counted.
//
// The read table, for a read R offered. R may go with the same read when no change of R's
// conference that R must follow still waits unless that one follows it too (for a read that
// runs: none waits and none was posted since it started).
//                          | R may go with it                 | R may not
//   the same read runs     | dropped: its answer stands for R | queued (held while the
//                          | (the operator's own read gets an | change waits)
//                          | answer of its own unless the one |
//                          | running is an answer's re-read)  |
//   the same read waits in | folded: it answers both          | replaced: R goes in its
//   the command lane or    |                                  | stead, after the change
//   the sweep, otherwise   |                                  |
//   the same read waits in | folded: it answers both          | queued: both go, the waiting
//   the timer lane, or     |                                  | one never held back for R
//   carries a round's read |                                  | (but an answer's re-read R
//                          |                                  | replaces one waiting without
//                          |                                  | a round's read)
//   neither                | queued                           | queued (held while it waits)
// A refresh while changes of its conference wait (promise 3) is folded into the same read
// waiting outside the sweep, else queued on its own.
// Of two waiting reads of its key that R may go with, R goes with an answer's re-read.
// A read folded or replaced is one read: in the command lane at the refresh's place when one
// of them is a refresh free to go at once; else in the command lane when either is the
// operator's own read (promise 4), unless that one is the page's read on an answer's notice and
// the other the answer's re-read (promise 3; a read a press waits for is never taken for that);
// else in the timer lane when either was a timer read (a read there is never starved by a steady
// row of commands); else in the lane served sooner; at the waiting one's place there, unless a
// change of its conference now lies behind that place in the command lane or R's own place is
// sooner. It is the round's when either was. Where a request goes in its lane: a follow-up ahead of
// the lane's other posts, after the follow-ups before it (a follow-up read after the changes of its
// conference, promise 3); anything else at the end.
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

class IUrlSessionRenewer;

// The lanes of the request queue.
enum class EmUrlLane : uint8_t {
    command = 0,   // what the operator asks for, and what it asks for in turn
    periodic = 1,  // the timer requests of the pages: their periodic reads, the heartbeat
    sweep = 2,     // the detail of each conference a list names
};
constexpr size_t URL_LANE_COUNT = 3;
// The commands posted behind another command that go ahead of the timer requests free to go
// before the timer lane has an exchange (promise 4): the pages keep a third of the exchanges
// while the operator outpaces the server.
constexpr uint32_t URL_COMMANDS_BEFORE_A_TIMER_TURN = 2;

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
    // Posted by a page (the operator's touch, a page's timer, a reload), not by the handler at
    // work in its stead.
    bool FromPage() const {
        return emOrigin != EmUrlOrigin::followUp && emOrigin != EmUrlOrigin::sweep;
    }

    EmUrlOrigin emOrigin;
    // A read of a page's round (a timer read the page posts as one of its round).
    bool bRound = false;
    // A follow-up that re-reads what the running change did, posted by its handler with the
    // answer (see above).
    bool bReRead = false;
    // A read's key (its event and ids); empty for anything else.
    std::string strReadKey;
    // A request that folds as a read of its key does but reads nothing of the conference (the
    // monitor heartbeat, which keeps what runs alive): no change holds it back.
    bool bKeepAlive = false;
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
    // A read a press waits for (the leave's read of the list): the operator's own read, never
    // taken for the page's read on an answer's notice (promise 3).
    bool bPressRead = false;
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
    // What renews the session for the running request's exchanges (its driver's renewer, handed
    // over with it when it is taken); null when none runs. The request carries it, whatever
    // thread makes its exchanges.
    void RenewRunningWith(IUrlSessionRenewer* pRenewer);
    IUrlSessionRenewer* RunningRenewer();

    // The press's turn (promise 8): a read's end is about to be told to a press that waits for
    // it (AwaitPress), and has been told (PressTold); the press answered (EndPressTurn: its
    // request, if any, was admitted already). EndPressTurn answers whether the dispatch must be
    // woken for the requests that waited.
    void AwaitPress();
    void PressTold();
    bool EndPressTurn();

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
        bool bFollowUp = false;   // a follow-up in the command lane
        bool bRound = false;      // a read of a page's round
        bool bPressRead = false;  // a read a press waits for
        bool bReRead = false;     // an answered change's re-read
        bool bChange = false;     // may change something on the server
        bool bKeepAlive = false;
        bool bReload = false;  // a reload, or what one posted in turn
        // Posted while a command ran or waited: the operator outpaces the server (promise 4).
        bool bBehindCommand = false;
        uint32_t nPresses = 1;
        std::string strReadKey;
        std::string strSwitchKey;
        std::string strConfId;
        uint64_t nChangesBefore = 0;
        uint64_t nTakenBefore = 0;  // the exchanges taken before it was posted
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
        IUrlSessionRenewer* pRenewer = nullptr;
    };
    using TLane = std::deque<TQueued>;

    // Callers hold m_lock.
    // Admit's rule for a read (the read table above), item numbered already.
    EmAdmit AdmitRead(TQueued item, EmUrlLane emLane, uint64_t* pSeq);
    // A reload posted again while the same one waits takes its place: true when it did.
    bool ReplaceWaitingReload(TQueued& item);
    // Where item goes in that lane (see above).
    size_t PlaceOf(EmUrlLane emLane, const TQueued& item) const;
    // True when a change of strConfId waits in the command lane at nAt or behind it.
    bool ChangeBehind(const std::string& strConfId, size_t nAt) const;
    // A change of strConfId was queued at nChange of the command lane: the follow-up reads of
    // that conference ahead of it go right after it (promise 3).
    void RefreshesFollow(const std::string& strConfId, size_t nChange);
    void Insert(EmUrlLane emLane, size_t nAt, TQueued item);
    void Erase(EmUrlLane emLane, size_t nAt);
    // True when a queued change numbered from nFrom to before nTo (counted as m_nChanges counts
    // them) names strConfId.
    bool ChangeWaits(const std::string& strConfId, uint64_t nFrom, uint64_t nTo) const;
    bool ChangeWaits(const std::string& strConfId, uint64_t nTo) const {
        return ChangeWaits(strConfId, 0, nTo);
    }
    // A read held by a change it must follow (promise 1).
    bool Held(const TQueued& q) const;
    // The first request of the lane not held; none when every one is (or none waits).
    std::optional<size_t> FirstFree(EmUrlLane emLane) const;
    // An answer's re-read of that key posted while the running exchange or the one before it
    // ran waits (the page's read on the answer's notice goes with it, promise 3).
    bool ReReadJustPosted(const std::string& strKey) const;
    // The waiting read of that key (the first).
    bool FindRead(const std::string& strKey, EmUrlLane& emLane, size_t& nAt) const;
    // The waiting read of item's key that the read table meets item with (see the code).
    bool FindReadFor(const TQueued& item, EmUrlLane& emLane, size_t& nAt) const;
    // The lane and place of the next exchange (see above); false when none may go.
    bool NextLane(EmUrlLane& emLane, size_t& nAt);
    // A read of a page's round of that conference (the conference lists': none) waits.
    bool RoundReadWaits(const std::string& strConfId) const;
    // A timer request posted after nSeq is taken: the reloads posted before it join the timer
    // lane's end.
    void ReloadsJoinTheTimerLane(uint64_t nSeq);

    std::mutex m_lock;
    std::array<TLane, URL_LANE_COUNT> m_lanes;
    uint64_t m_nNextSeq = 1;
    size_t m_nOutside = 0;
    uint64_t m_nChanges = 0;
    uint64_t m_nTaken = 0;  // the exchanges taken so far
    // The commands posted behind another that went over timer requests free to go since the timer
    // lane's last exchange (promise 4).
    uint32_t m_nCommandsPassing = 0;
    // A round of the pages was read through: the sweep has the timer lane's next turn.
    bool m_bSweepTurn = false;
    // The press's turn (promise 8): the pages' lanes wait; the end was told; the first request
    // that may be the press's answer.
    bool m_bPressTurn = false;
    bool m_bPressTold = false;
    uint64_t m_nPressFrom = 0;
    TRunning m_running;
    std::thread::id m_idDispatch;
};
