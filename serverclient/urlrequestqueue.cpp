#include "serverclient/urlrequestqueue.h"

#include <algorithm>
#include <utility>

namespace {

constexpr size_t LaneIndex(EmUrlLane emLane) {
    return static_cast<size_t>(emLane);
}

// The lane a read takes when it meets the same read waiting in qLane (see the header).
EmUrlLane FoldedLane(EmUrlLane qLane, EmUrlLane emLane) {
    if (qLane == EmUrlLane::periodic || emLane == EmUrlLane::periodic) return EmUrlLane::periodic;
    return std::min(qLane, emLane);
}

}  // namespace

CUrlRequestQueue::EmAdmit CUrlRequestQueue::Admit(const CMessage& head, const void* pBody,
                                                  const TUrlRequestInfo& info, uint64_t* pSeq) {
    TQueued item;
    item.msg = CopyRecvMsg(head, pBody);
    item.bRound = info.bRound;
    item.strReadKey = info.strReadKey;
    item.strSwitchKey = info.strSwitchKey;
    item.strConfId = info.strConfId;
    const EmUrlOrigin emOrigin = info.emOrigin;
    std::lock_guard<std::mutex> guard(m_lock);
    const bool bFollowUp = emOrigin == EmUrlOrigin::followUp;
    // What the pages post counts; what the handler at work posts does not.
    item.bOutside = !bFollowUp && emOrigin != EmUrlOrigin::sweep && !info.bFromMailbox;
    if (item.bOutside && m_nOutside >= URL_APP_MAILBOX) return EmAdmit::refused;
    if (pSeq != nullptr) *pSeq = 0;

    EmUrlLane emLane = EmUrlLane::command;
    switch (emOrigin) {
        case EmUrlOrigin::command:
            break;
        case EmUrlOrigin::timer:
            emLane = EmUrlLane::periodic;
            break;
        case EmUrlOrigin::sweep:
            emLane = EmUrlLane::sweep;
            break;
        case EmUrlOrigin::followUp:
            if (m_running.bRunning) emLane = m_running.emLane;
            break;
        case EmUrlOrigin::reload:
            break;  // placed with the reloads below
    }
    // A reload waits in the sweep lane, and what it posts in turn is a reload too: it waits for
    // the pages' reads as its parent did, instead of leading a lane.
    item.bReload =
        emOrigin == EmUrlOrigin::reload || (bFollowUp && m_running.bRunning && m_running.bReload);
    if (item.bReload) emLane = EmUrlLane::sweep;
    item.bFollowUp = bFollowUp && !item.bReload;
    // An answered change's re-read runs as part of its command.
    item.bReRead = item.bFollowUp && info.bReRead;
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

    EmAdmit emResult = EmAdmit::queued;
    EmUrlLane emTarget = emLane;
    if (!item.strReadKey.empty()) {
        bool bReplaces = false;
        const std::optional<EmAdmit> emDone = AdmitRead(item, emTarget, bReplaces);
        if (emDone) return *emDone;
        if (bReplaces) emResult = EmAdmit::replaced;
    }
    item.nSeq = m_nNextSeq++;
    item.nChangesBefore = m_nChanges;
    item.bChange = info.bChange;
    if (info.bChange) ++m_nChanges;
    if (pSeq != nullptr) *pSeq = item.nSeq;
    if (item.bOutside) ++m_nOutside;
    Insert(emTarget, std::move(item));
    return emResult;
}

std::optional<CUrlRequestQueue::EmAdmit> CUrlRequestQueue::AdmitRead(TQueued& item,
                                                                     EmUrlLane& emTarget,
                                                                     bool& bReplaces) {
    const EmUrlLane emLane = emTarget;
    // A command read goes with a read served before the commands waiting only while no change
    // it must follow waits (see above).
    const bool bMustQueue =
        emLane == EmUrlLane::command && !item.bFollowUp && ChangeWaits(item.strConfId, m_nChanges);
    // The operator's read gets an answer of its own, but for the answer's re-read running:
    // that one shows what the operator's page asks for.
    const bool bServedFirst = emLane != EmUrlLane::command || item.bFollowUp || m_running.bReRead;
    if (m_running.bRunning && m_running.strReadKey == item.strReadKey && bServedFirst &&
        !bMustQueue && m_running.nChangesAtStart == m_nChanges) {
        return EmAdmit::dropped;
    }
    EmUrlLane qLane = EmUrlLane::command;
    size_t nAt = 0;
    if (!FindRead(item.strReadKey, qLane, nAt)) return std::nullopt;
    TQueued& waiting = m_lanes[LaneIndex(qLane)][nAt];
    const bool bChangeSince = waiting.nChangesBefore != m_nChanges;
    if (waiting.bFollowUp) {
        // It is served soonest: this one goes with it, unless a change came since or this one
        // must follow a change waiting behind it.
        if (bChangeSince || bMustQueue) return std::nullopt;
        waiting.bRound |= item.bRound;
        return EmAdmit::folded;
    }
    if (item.bFollowUp && emLane == EmUrlLane::command) {
        // A follow-up read takes the waiting read's place at the head, but for a command read
        // that must follow a change still waiting: that one stays, and both go.
        if (qLane == EmUrlLane::command && ChangeWaits(waiting.strConfId, waiting.nChangesBefore))
            return std::nullopt;
        item.bRound |= waiting.bRound;
        if (waiting.bOutside) --m_nOutside;
        Erase(qLane, nAt);
        bReplaces = true;
        return std::nullopt;
    }
    if (bMustQueue && qLane == EmUrlLane::periodic) {
        // The timer read passes the commands: this one goes after the change at the end of the
        // command lane, and the timer read stays as it is.
        return std::nullopt;
    }
    emTarget = FoldedLane(qLane, emLane);
    // The read that stays is the round's when either was.
    waiting.bRound |= item.bRound;
    if (!bChangeSince) {
        if (emTarget == qLane) return EmAdmit::folded;
        // The waiting read moves to the lane that is served sooner.
        TQueued moved = std::move(waiting);
        Erase(qLane, nAt);
        moved.bFollowUp = item.bFollowUp;
        Insert(emTarget, std::move(moved));
        return EmAdmit::folded;
    }
    if (qLane == EmUrlLane::periodic) {
        // The timer lane is not held to the command lane's order: the waiting read keeps its
        // place and is this one now (a read sent to the back by each change would never go
        // while the operator works).
        waiting.msg = std::move(item.msg);
        waiting.nChangesBefore = m_nChanges;
        return EmAdmit::replaced;
    }
    item.bRound = waiting.bRound;
    if (waiting.bOutside) --m_nOutside;
    Erase(qLane, nAt);
    bReplaces = true;
    return std::nullopt;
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

bool CUrlRequestQueue::TakeNext(TRecvMsg& out, EmUrlLane& emLane) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!NextLane(emLane)) return false;
    if (emLane == EmUrlLane::periodic)
        ReloadsJoinTheTimerLane(m_lanes[LaneIndex(emLane)].front().nSeq);
    TQueued& front = m_lanes[LaneIndex(emLane)].front();
    if (front.bOutside) --m_nOutside;
    out = std::move(front.msg);
    m_running = TRunning{true,
                         emLane,
                         front.bRound,
                         front.bReload,
                         front.bReRead,
                         front.nPresses,
                         std::move(front.strReadKey),
                         std::move(front.strConfId),
                         m_nChanges};
    Erase(emLane, 0);
    return true;
}

bool CUrlRequestQueue::NextLane(EmUrlLane& emLane) {
    const TLane& commands = m_lanes[LaneIndex(EmUrlLane::command)];
    const bool bCommands = !commands.empty();
    const bool bTimer = !m_lanes[LaneIndex(EmUrlLane::periodic)].empty();
    if (bCommands && commands.front().bReRead) {
        // An answer's re-read runs as part of the command answered; while a command waits
        // behind it, it earns the timer lane a turn as its command did.
        emLane = EmUrlLane::command;
        if (bTimer && commands.size() > 1) ++m_nTimerTurns;
    } else if (bCommands && !(bTimer && m_nTimerTurns != 0)) {
        emLane = EmUrlLane::command;
        // The timer requests passed over have the next turn.
        m_nTimerTurns = bTimer ? 1 : 0;
    } else if (bTimer) {
        emLane = EmUrlLane::periodic;
        if (m_nTimerTurns != 0) --m_nTimerTurns;
    } else if (!m_lanes[LaneIndex(EmUrlLane::sweep)].empty()) {
        emLane = EmUrlLane::sweep;
    } else {
        return false;
    }
    return true;
}

void CUrlRequestQueue::ReloadsJoinTheTimerLane(uint64_t nSeq) {
    TLane& sweep = m_lanes[LaneIndex(EmUrlLane::sweep)];
    for (size_t i = 0; i < sweep.size();) {
        if (!sweep[i].bReload || sweep[i].nSeq > nSeq) {
            ++i;
            continue;
        }
        TQueued moved = std::move(sweep[i]);
        Erase(EmUrlLane::sweep, i);
        Insert(EmUrlLane::periodic, std::move(moved));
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

bool CUrlRequestQueue::IsReadWaiting(const std::string& strReadKey) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_running.bRunning && m_running.strReadKey == strReadKey) return true;
    EmUrlLane emLane;
    size_t nAt;
    return FindRead(strReadKey, emLane, nAt);
}

bool CUrlRequestQueue::RoundReadsWaiting(const std::string& strConfId) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_running.bRunning && m_running.bRound && m_running.strConfId == strConfId) return true;
    for (const TLane& lane : m_lanes) {
        for (const TQueued& q : lane)
            if (q.bRound && q.strConfId == strConfId) return true;
    }
    return false;
}

void CUrlRequestQueue::Insert(EmUrlLane emLane, TQueued item) {
    TLane& lane = m_lanes[LaneIndex(emLane)];
    size_t& nFollowUps = m_anFollowUps[LaneIndex(emLane)];
    if (item.bFollowUp) {
        lane.insert(lane.begin() + static_cast<std::ptrdiff_t>(nFollowUps), std::move(item));
        ++nFollowUps;
    } else {
        lane.push_back(std::move(item));
    }
}

void CUrlRequestQueue::Erase(EmUrlLane emLane, size_t nAt) {
    TLane& lane = m_lanes[LaneIndex(emLane)];
    size_t& nFollowUps = m_anFollowUps[LaneIndex(emLane)];
    if (nAt < nFollowUps) --nFollowUps;
    lane.erase(lane.begin() + static_cast<std::ptrdiff_t>(nAt));
}

bool CUrlRequestQueue::ChangeWaits(const std::string& strConfId, uint64_t nChanges) const {
    for (const TLane& lane : m_lanes) {
        for (const TQueued& q : lane) {
            if (q.bChange && q.nChangesBefore < nChanges && q.strConfId == strConfId) return true;
        }
    }
    return false;
}

bool CUrlRequestQueue::FindRead(const std::string& strKey, EmUrlLane& emLane, size_t& nAt) {
    bool bFound = false;
    for (size_t l = 0; l < URL_LANE_COUNT; ++l) {
        const TLane& lane = m_lanes[l];
        for (size_t i = 0; i < lane.size(); ++i) {
            if (lane[i].strReadKey != strKey || (bFound && lane[i].bFollowUp)) continue;
            emLane = static_cast<EmUrlLane>(l);
            nAt = i;
            if (!lane[i].bFollowUp) return true;
            bFound = true;
        }
    }
    return bFound;
}
