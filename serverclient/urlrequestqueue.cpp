#include "serverclient/urlrequestqueue.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

constexpr size_t LaneIndex(EmUrlLane emLane) {
    return static_cast<size_t>(emLane);
}

}  // namespace

CUrlRequestQueue::EmAdmit CUrlRequestQueue::Admit(const CMessage& head, const void* pBody,
                                                  const TUrlRequestInfo& info, uint64_t* pSeq) {
    TQueued item;
    item.msg = CopyRecvMsg(head, pBody);
    item.bRound = info.bRound;
    item.bPressRead = info.bPressRead;
    item.strReadKey = info.strReadKey;
    item.strSwitchKey = info.strSwitchKey;
    item.strConfId = info.strConfId;
    const EmUrlOrigin emOrigin = info.emOrigin;
    std::lock_guard<std::mutex> guard(m_lock);
    // Anything but a command posted after the press's end was told: the press has answered
    // (its answer, posted before, would have come first), or posts nothing.
    if (m_bPressTold && emOrigin != EmUrlOrigin::command) m_bPressTurn = m_bPressTold = false;
    const bool bFollowUp = emOrigin == EmUrlOrigin::followUp;
    // What the pages post counts; what the handler at work posts does not.
    item.bOutside = !bFollowUp && emOrigin != EmUrlOrigin::sweep && !info.bFromMailbox;
    if (item.bOutside && m_nOutside >= URL_APP_MAILBOX) return EmAdmit::refused;
    if (pSeq != nullptr) *pSeq = 0;

    EmUrlLane emLane = EmUrlLane::command;
    switch (emOrigin) {
        case EmUrlOrigin::command:
        case EmUrlOrigin::reload:  // placed with the reloads below
            break;
        case EmUrlOrigin::timer:
            emLane = EmUrlLane::periodic;
            break;
        case EmUrlOrigin::sweep:
            emLane = EmUrlLane::sweep;
            break;
        case EmUrlOrigin::followUp:
            // What a request of the pages' lanes asks for in turn waits for the pages' reads.
            if (m_running.bRunning && m_running.emLane != EmUrlLane::command)
                emLane = EmUrlLane::sweep;
            break;
    }
    // A reload waits in the sweep lane, and what it posts in turn is a reload too: it waits for
    // the pages' reads as its parent did, instead of leading a lane.
    item.bReload =
        emOrigin == EmUrlOrigin::reload || (bFollowUp && m_running.bRunning && m_running.bReload);
    if (item.bReload) emLane = EmUrlLane::sweep;
    // An answered change's re-read is a read of the pages' list: it waits with their reads.
    item.bReRead = bFollowUp && info.bReRead && emLane == EmUrlLane::command;
    if (item.bReRead) emLane = EmUrlLane::periodic;
    // Only the command lane's follow-ups lead it.
    item.bFollowUp = bFollowUp && emLane == EmUrlLane::command;
    item.bChange = info.bChange;
    item.bKeepAlive = info.bKeepAlive;
    if (emOrigin == EmUrlOrigin::reload && ReplaceWaitingReload(item)) return EmAdmit::replaced;
    if (!item.strSwitchKey.empty() && emOrigin == EmUrlOrigin::command) {
        // The same switch pressed again while its command waits: the last press decides.
        for (TQueued& q : m_lanes[LaneIndex(EmUrlLane::command)]) {
            if (q.strSwitchKey != item.strSwitchKey) continue;
            q.msg = std::move(item.msg);
            ++q.nPresses;
            return EmAdmit::replaced;
        }
    }
    item.bBehindCommand = (m_running.bRunning && m_running.emLane == EmUrlLane::command) ||
                          !m_lanes[LaneIndex(EmUrlLane::command)].empty();
    item.nTakenBefore = m_nTaken;
    item.nSeq = m_nNextSeq++;
    item.nChangesBefore = m_nChanges;
    if (item.bChange) ++m_nChanges;
    if (!item.strReadKey.empty() && !item.bChange) return AdmitRead(std::move(item), emLane, pSeq);
    if (pSeq != nullptr) *pSeq = item.nSeq;
    if (item.bOutside) ++m_nOutside;
    const std::string strConf = item.bChange ? item.strConfId : std::string();
    const size_t nAt = PlaceOf(emLane, item);
    Insert(emLane, nAt, std::move(item));
    if (!strConf.empty() && emLane == EmUrlLane::command) RefreshesFollow(strConf, nAt);
    return EmAdmit::queued;
}

CUrlRequestQueue::EmAdmit CUrlRequestQueue::AdmitRead(TQueued item, EmUrlLane emLane,
                                                      uint64_t* pSeq) {
    // The read table of the header, row by row.
    // A keep-alive follows no change (promise 1): one waiting or running stands for the next.
    const bool bChangeWaits = !item.bKeepAlive && ChangeWaits(item.strConfId, item.nChangesBefore);
    if (m_running.bRunning && m_running.strReadKey == item.strReadKey &&
        (item.bKeepAlive || m_running.nChangesAtStart == m_nChanges)) {
        // The operator's own read gets an answer of its own, but for an answer's re-read.
        const bool bOperators = emLane == EmUrlLane::command && !item.bFollowUp;
        if (!bChangeWaits && (!bOperators || m_running.bReRead)) {
            return EmAdmit::dropped;
        }
    }
    EmUrlLane qLane = EmUrlLane::command;
    size_t nWaiting = 0;
    const bool bFound = FindReadFor(item, qLane, nWaiting);
    // A refresh while changes of its conference wait goes with the same read waiting (which
    // goes after the change the refresh answers, the one running now), but for a detail.
    const bool bRefreshWaits = emLane == EmUrlLane::command && item.bFollowUp && bChangeWaits;
    if (bFound && bRefreshWaits && qLane != EmUrlLane::sweep) return EmAdmit::folded;
    // The waiting read goes with this one unless a change this one must follow, posted after
    // that one, still waits (that one need not wait for it).
    const bool bChangeSince =
        bFound && !item.bKeepAlive &&
        ChangeWaits(item.strConfId, m_lanes[LaneIndex(qLane)][nWaiting].nChangesBefore,
                    item.nChangesBefore);
    // A read waiting in the timer lane, or carrying a read of a page's round, is never held back
    // for a later read: both go; but an answer's re-read gives its place to a later answer's,
    // which goes after the changes that one follows (promise 3).
    const TQueued* pWaiting = bFound ? &m_lanes[LaneIndex(qLane)][nWaiting] : nullptr;
    const bool bReReadsMeet =
        pWaiting != nullptr && item.bReRead && pWaiting->bReRead && !pWaiting->bRound;
    const bool bTimerStays =
        bChangeSince && !bReReadsMeet && (qLane == EmUrlLane::periodic || pWaiting->bRound);
    if (!bFound || bRefreshWaits || bTimerStays) {
        if (pSeq != nullptr) *pSeq = item.nSeq;
        if (item.bOutside) ++m_nOutside;
        const size_t nAt = PlaceOf(emLane, item);
        Insert(emLane, nAt, std::move(item));
        return EmAdmit::queued;
    }
    // One read of a key waits at a time: the two become one, which goes after every change of
    // its conference posted before either.
    TQueued waiting = std::move(m_lanes[LaneIndex(qLane)][nWaiting]);
    Erase(qLane, nWaiting);
    if (waiting.bOutside) --m_nOutside;
    TQueued& kept = bChangeSince ? item : waiting;
    const TQueued& other = bChangeSince ? waiting : item;
    kept.bRound |= other.bRound;
    kept.bPressRead |= other.bPressRead;
    kept.bOutside |= other.bOutside;
    kept.nSeq = waiting.nSeq;
    // The lane: a refresh free to go at once is served soonest; else the timer lane when either
    // was there (a read there is never starved by a steady row of commands); else the lane
    // served sooner.
    const bool bRefreshNow = ((qLane == EmUrlLane::command && waiting.bFollowUp) ||
                              (emLane == EmUrlLane::command && item.bFollowUp)) &&
                             !ChangeWaits(kept.strConfId, kept.nChangesBefore);
    EmUrlLane emTarget = std::min(qLane, emLane);
    if (!bRefreshNow && (qLane == EmUrlLane::periodic || emLane == EmUrlLane::periodic))
        emTarget = EmUrlLane::periodic;
    // The operator's own read goes first (promise 4), taking the pages' read with it; but the
    // page's read on an answer's notice, made while the next exchange runs, goes with the
    // answer's re-read where it waits (promise 3).
    const bool bOperators = (emLane == EmUrlLane::command && !item.bFollowUp) ||
                            (qLane == EmUrlLane::command && !waiting.bFollowUp);
    const bool bOnTheNotice =
        !item.bPressRead && !waiting.bPressRead && waiting.bReRead &&
        (m_nTaken <= waiting.nTakenBefore + 1 || ReReadJustPosted(waiting.strReadKey));
    if (bOperators && !bOnTheNotice) emTarget = EmUrlLane::command;
    kept.nTakenBefore = std::max(waiting.nTakenBefore, item.nTakenBefore);
    kept.bFollowUp =
        emTarget == EmUrlLane::command && ((qLane == EmUrlLane::command && waiting.bFollowUp) ||
                                           (emLane == EmUrlLane::command && item.bFollowUp));
    kept.bReRead = waiting.bReRead || item.bReRead;
    // The place: the waiting one's in its lane, unless a change it must now follow lies behind
    // it there; the new one's place when that is sooner.
    size_t nAt = PlaceOf(emTarget, kept);
    if (qLane == emTarget && nWaiting < nAt &&
        (emTarget != EmUrlLane::command || !ChangeBehind(kept.strConfId, nWaiting))) {
        nAt = nWaiting;
    }
    if (kept.bOutside) ++m_nOutside;
    Insert(emTarget, nAt, std::move(kept));
    return bChangeSince ? EmAdmit::replaced : EmAdmit::folded;
}

size_t CUrlRequestQueue::PlaceOf(EmUrlLane emLane, const TQueued& item) const {
    const TLane& lane = m_lanes[LaneIndex(emLane)];
    if (!item.bFollowUp) return lane.size();
    // A follow-up goes ahead of the lane's other posts, after the follow-ups before it; a
    // follow-up read also after every change of its conference waiting.
    size_t nAt = 0;
    if (!item.bChange) {
        for (size_t i = lane.size(); i-- > 0;) {
            if (lane[i].bChange && lane[i].strConfId == item.strConfId) {
                nAt = i + 1;
                break;
            }
        }
    }
    while (nAt < lane.size() && lane[nAt].bFollowUp) ++nAt;
    return nAt;
}

bool CUrlRequestQueue::ChangeBehind(const std::string& strConfId, size_t nAt) const {
    const TLane& commands = m_lanes[LaneIndex(EmUrlLane::command)];
    for (size_t i = nAt; i < commands.size(); ++i)
        if (commands[i].bChange && commands[i].strConfId == strConfId) return true;
    return false;
}

void CUrlRequestQueue::RefreshesFollow(const std::string& strConfId, size_t nChange) {
    TLane& commands = m_lanes[LaneIndex(EmUrlLane::command)];
    // The follow-up reads of that conference ahead of the new change go right after it, in their
    // order: one refresh for the run of changes.
    std::vector<TQueued> moved;
    for (size_t i = 0; i < nChange;) {
        // One that carries a read of a page's round stays: a round is never held back by presses.
        if (!commands[i].bFollowUp || commands[i].bChange || commands[i].bRound ||
            commands[i].strReadKey.empty() || commands[i].strConfId != strConfId) {
            ++i;
            continue;
        }
        moved.push_back(std::move(commands[i]));
        commands.erase(commands.begin() + static_cast<std::ptrdiff_t>(i));
        --nChange;
    }
    for (size_t i = 0; i < moved.size(); ++i) {
        moved[i].nChangesBefore = m_nChanges;
        commands.insert(commands.begin() + static_cast<std::ptrdiff_t>(nChange + 1 + i),
                        std::move(moved[i]));
    }
}

bool CUrlRequestQueue::ReplaceWaitingReload(TQueued& item) {
    for (TLane& lane : m_lanes) {
        for (TQueued& q : lane) {
            if (!q.bReload || q.msg.tHead.event != item.msg.tHead.event ||
                q.msg.abyBody != item.msg.abyBody) {
                continue;
            }
            q.msg = std::move(item.msg);
            return true;
        }
    }
    return false;
}

bool CUrlRequestQueue::Held(const TQueued& q) const {
    return !q.bChange && !q.bKeepAlive && !q.strReadKey.empty() &&
           ChangeWaits(q.strConfId, q.nChangesBefore);
}

std::optional<size_t> CUrlRequestQueue::FirstFree(EmUrlLane emLane) const {
    const TLane& lane = m_lanes[LaneIndex(emLane)];
    for (size_t i = 0; i < lane.size(); ++i)
        if (!Held(lane[i])) return i;
    return std::nullopt;
}

bool CUrlRequestQueue::TakeNext(TRecvMsg& out, EmUrlLane& emLane) {
    std::lock_guard<std::mutex> guard(m_lock);
    size_t nAt = 0;
    if (!NextLane(emLane, nAt)) return false;
    if (emLane == EmUrlLane::periodic)
        ReloadsJoinTheTimerLane(m_lanes[LaneIndex(emLane)][nAt].nSeq);
    ++m_nTaken;
    TQueued& taken = m_lanes[LaneIndex(emLane)][nAt];
    if (taken.bOutside) --m_nOutside;
    out = std::move(taken.msg);
    m_running = TRunning{true,
                         emLane,
                         taken.bRound,
                         taken.bReload,
                         taken.bReRead,
                         taken.nPresses,
                         std::move(taken.strReadKey),
                         std::move(taken.strConfId),
                         m_nChanges};
    Erase(emLane, nAt);
    // The last read of a page's round taken (another page's round may wait): the sweep waiting
    // has the timer lane's next turn.
    if (m_running.bRound && !RoundReadWaits(m_running.strConfId) &&
        !m_lanes[LaneIndex(EmUrlLane::sweep)].empty())
        m_bSweepTurn = true;
    return true;
}

bool CUrlRequestQueue::NextLane(EmUrlLane& emLane, size_t& nAt) {
    const TLane& commands = m_lanes[LaneIndex(EmUrlLane::command)];
    const std::optional<size_t> nCommand = FirstFree(EmUrlLane::command);
    const std::optional<size_t> nTimer = FirstFree(EmUrlLane::periodic);
    const std::optional<size_t> nSweep = FirstFree(EmUrlLane::sweep);
    // The press's turn (promise 8): its answer goes next; the pages' lanes wait for it.
    if (m_bPressTurn) {
        if (!nCommand) return false;
        emLane = EmUrlLane::command;
        nAt = *nCommand;
        if (commands[*nCommand].nSeq >= m_nPressFrom) m_bPressTurn = m_bPressTold = false;
        return true;
    }
    // A sweep turn lapses with nothing in the sweep to take it.
    if (m_lanes[LaneIndex(EmUrlLane::sweep)].empty()) m_bSweepTurn = false;
    // The operator first: a command goes ahead of the timer requests free to go, but for every
    // third exchange while the operator outpaces the server (promise 4).
    if (nCommand && (!nTimer || m_nCommandsPassing < URL_COMMANDS_BEFORE_A_TIMER_TURN ||
                     commands[*nCommand].bRound)) {
        emLane = EmUrlLane::command;
        nAt = *nCommand;
        // One that carries a read of a page's round is the timer lane's turn; one posted behind
        // another command that passes the timer requests free to go is counted.
        if (commands[*nCommand].bRound || !nTimer) {
            m_nCommandsPassing = 0;
        } else if (commands[*nCommand].bBehindCommand) {
            ++m_nCommandsPassing;
        }
        return true;
    }
    m_nCommandsPassing = 0;
    if (nTimer && m_bSweepTurn && nSweep) {
        // The sweep's turn once a round was read through, out of the timer lane's share.
        emLane = EmUrlLane::sweep;
        nAt = *nSweep;
        m_bSweepTurn = false;
    } else if (nTimer) {
        emLane = EmUrlLane::periodic;
        nAt = *nTimer;
    } else if (nSweep) {
        emLane = EmUrlLane::sweep;
        nAt = *nSweep;
        m_bSweepTurn = false;
    } else {
        return false;
    }
    return true;
}

void CUrlRequestQueue::ReloadsJoinTheTimerLane(uint64_t nSeq) {
    TLane& sweep = m_lanes[LaneIndex(EmUrlLane::sweep)];
    TLane& timer = m_lanes[LaneIndex(EmUrlLane::periodic)];
    for (size_t i = 0; i < sweep.size();) {
        if (!sweep[i].bReload || sweep[i].nSeq > nSeq) {
            ++i;
            continue;
        }
        timer.push_back(std::move(sweep[i]));
        Erase(EmUrlLane::sweep, i);
    }
}

void CUrlRequestQueue::Finish() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_running = TRunning{};
}

uint32_t CUrlRequestQueue::RunningPresses() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_running.bRunning ? m_running.nPresses : 0;
}

bool CUrlRequestQueue::Withdraw(uint64_t nSeq) {
    std::lock_guard<std::mutex> guard(m_lock);
    for (size_t l = 0; l < URL_LANE_COUNT; ++l) {
        TLane& lane = m_lanes[l];
        for (size_t i = 0; i < lane.size(); ++i) {
            if (lane[i].nSeq != nSeq) continue;
            if (lane[i].bOutside) --m_nOutside;
            Erase(static_cast<EmUrlLane>(l), i);
            return true;
        }
    }
    return false;
}

size_t CUrlRequestQueue::WithdrawIf(const std::function<bool(EmUrlLane, const TRecvMsg&)>& pred) {
    std::lock_guard<std::mutex> guard(m_lock);
    size_t nRemoved = 0;
    for (size_t l = 0; l < URL_LANE_COUNT; ++l) {
        const auto emLane = static_cast<EmUrlLane>(l);
        TLane& lane = m_lanes[l];
        for (size_t i = lane.size(); i-- > 0;) {
            if (!pred(emLane, lane[i].msg)) continue;
            if (lane[i].bOutside) --m_nOutside;
            Erase(emLane, i);
            ++nRemoved;
        }
    }
    return nRemoved;
}

size_t CUrlRequestQueue::QueuedCount() {
    std::lock_guard<std::mutex> guard(m_lock);
    size_t n = 0;
    for (const TLane& lane : m_lanes) n += lane.size();
    return n;
}

size_t CUrlRequestQueue::QueuedIn(EmUrlLane emLane) {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_lanes[LaneIndex(emLane)].size();
}

void CUrlRequestQueue::SetDispatchThread(bool bDispatching) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_idDispatch = bDispatching ? std::this_thread::get_id() : std::thread::id();
}

bool CUrlRequestQueue::IsDispatchThread() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_idDispatch == std::this_thread::get_id();
}

EmUrlLane CUrlRequestQueue::RunningLane() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_running.bRunning ? m_running.emLane : EmUrlLane::command;
}

void CUrlRequestQueue::RenewRunningWith(IUrlSessionRenewer* pRenewer) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_running.bRunning) m_running.pRenewer = pRenewer;
}

IUrlSessionRenewer* CUrlRequestQueue::RunningRenewer() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_running.bRunning ? m_running.pRenewer : nullptr;
}

void CUrlRequestQueue::AwaitPress() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_bPressTurn = true;
    m_bPressTold = false;
    m_nPressFrom = m_nNextSeq;
}

void CUrlRequestQueue::PressTold() {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_bPressTurn) m_bPressTold = true;
}

bool CUrlRequestQueue::EndPressTurn() {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_bPressTurn) return false;
    // The press's request waiting keeps the turn until it is taken.
    for (const TQueued& q : m_lanes[LaneIndex(EmUrlLane::command)])
        if (q.nSeq >= m_nPressFrom && !Held(q)) return false;
    m_bPressTurn = m_bPressTold = false;
    return true;
}

bool CUrlRequestQueue::IsReadWaiting(const std::string& strReadKey) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_running.bRunning && m_running.strReadKey == strReadKey) return true;
    EmUrlLane emLane;
    size_t nAt;
    return FindRead(strReadKey, emLane, nAt);
}

bool CUrlRequestQueue::RoundReadWaits(const std::string& strConfId) const {
    for (const TLane& lane : m_lanes) {
        for (const TQueued& q : lane)
            if (q.bRound && q.strConfId == strConfId) return true;
    }
    return false;
}

bool CUrlRequestQueue::RoundReadsWaiting(const std::string& strConfId) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_running.bRunning && m_running.bRound && m_running.strConfId == strConfId) return true;
    return RoundReadWaits(strConfId);
}

void CUrlRequestQueue::Insert(EmUrlLane emLane, size_t nAt, TQueued item) {
    TLane& lane = m_lanes[LaneIndex(emLane)];
    lane.insert(lane.begin() + static_cast<std::ptrdiff_t>(std::min(nAt, lane.size())),
                std::move(item));
}

void CUrlRequestQueue::Erase(EmUrlLane emLane, size_t nAt) {
    TLane& lane = m_lanes[LaneIndex(emLane)];
    lane.erase(lane.begin() + static_cast<std::ptrdiff_t>(nAt));
}

bool CUrlRequestQueue::ChangeWaits(const std::string& strConfId, uint64_t nFrom,
                                   uint64_t nTo) const {
    for (const TLane& lane : m_lanes) {
        for (const TQueued& q : lane) {
            if (q.bChange && q.nChangesBefore >= nFrom && q.nChangesBefore < nTo &&
                q.strConfId == strConfId) {
                return true;
            }
        }
    }
    return false;
}

bool CUrlRequestQueue::FindReadFor(const TQueued& item, EmUrlLane& emLane, size_t& nAt) const {
    // Two reads of a key wait only while the first may not be held back for the second: the
    // one item may go with, else the one it may take the place of, else the first.
    int nBest = -1;
    for (size_t l = 0; l < URL_LANE_COUNT; ++l) {
        const TLane& lane = m_lanes[l];
        for (size_t i = 0; i < lane.size(); ++i) {
            const TQueued& q = lane[i];
            if (q.bChange || q.strReadKey != item.strReadKey) continue;
            int nRank = 0;
            // Of those it may go with, an answer's re-read first (the operator's read on its
            // notice goes with it, promise 3).
            if (item.bKeepAlive ||
                !ChangeWaits(item.strConfId, q.nChangesBefore, item.nChangesBefore))
                nRank = q.bReRead ? 3 : 2;
            else if (l != LaneIndex(EmUrlLane::periodic) && !q.bRound)
                nRank = 1;
            if (nRank <= nBest) continue;
            nBest = nRank;
            emLane = static_cast<EmUrlLane>(l);
            nAt = i;
        }
    }
    return nBest >= 0;
}

bool CUrlRequestQueue::ReReadJustPosted(const std::string& strKey) const {
    for (const TLane& lane : m_lanes) {
        for (const TQueued& q : lane) {
            if (q.bReRead && q.strReadKey == strKey && m_nTaken <= q.nTakenBefore + 1) return true;
        }
    }
    return false;
}

bool CUrlRequestQueue::FindRead(const std::string& strKey, EmUrlLane& emLane, size_t& nAt) const {
    for (size_t l = 0; l < URL_LANE_COUNT; ++l) {
        const TLane& lane = m_lanes[l];
        for (size_t i = 0; i < lane.size(); ++i) {
            if (lane[i].bChange || lane[i].strReadKey != strKey) continue;
            emLane = static_cast<EmUrlLane>(l);
            nAt = i;
            return true;
        }
    }
    return false;
}
