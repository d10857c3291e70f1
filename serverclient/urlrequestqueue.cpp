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
    item.strReadKey = info.strReadKey;
    item.strConfId = info.strConfId;
    const std::thread::id self = std::this_thread::get_id();
    std::lock_guard<std::mutex> guard(m_lock);
    const EmUrlLane emLane = info.emLane.value_or(PosterLane(self));
    item.bFollowUp = self == m_idDispatch;
    item.bRound = !item.bFollowUp && m_nTimerScopeDepth != 0 && self == m_idTimerScope;
    item.bOutside = !item.bFollowUp && !info.bFromMailbox;
    item.tQueued = item.bFollowUp && m_running.bRunning ? m_running.tQueued : m_now();
    if (item.bOutside && m_nOutside >= URL_APP_MAILBOX) return EmAdmit::refused;

    EmAdmit emResult = EmAdmit::queued;
    EmUrlLane emTarget = emLane;
    if (!item.strReadKey.empty()) {
        if (m_running.bRunning && m_running.strReadKey == item.strReadKey &&
            emLane != EmUrlLane::command && m_running.nChangesAtStart == m_nChanges) {
            return EmAdmit::dropped;
        }
        EmUrlLane qLane = EmUrlLane::command;
        size_t nAt = 0;
        if (FindRead(item.strReadKey, qLane, nAt)) {
            const bool bChangeSince = m_lanes[LaneIndex(qLane)][nAt].nChangesBefore != m_nChanges;
            emTarget = FoldedLane(qLane, emLane);
            // The read that stays is the round's when either was.
            m_lanes[LaneIndex(qLane)][nAt].bRound |= item.bRound;
            if (!bChangeSince) {
                if (pSeq != nullptr) *pSeq = 0;
                if (emTarget == qLane) return EmAdmit::folded;
                // The waiting read moves to the lane that is served sooner.
                TQueued moved = std::move(m_lanes[LaneIndex(qLane)][nAt]);
                Erase(qLane, nAt);
                moved.bFollowUp = item.bFollowUp;
                Insert(emTarget, std::move(moved));
                return EmAdmit::folded;
            }
            if (qLane == EmUrlLane::periodic) {
                // The timer lane is not held to the command lane's order: the waiting read keeps
                // its place and is this one now (a read sent to the back by each change would
                // never go while the operator works).
                TQueued& kept = m_lanes[LaneIndex(qLane)][nAt];
                kept.msg = std::move(item.msg);
                kept.nChangesBefore = m_nChanges;
                if (pSeq != nullptr) *pSeq = 0;
                return EmAdmit::replaced;
            }
            item.bRound = m_lanes[LaneIndex(qLane)][nAt].bRound;
            if (m_lanes[LaneIndex(qLane)][nAt].bOutside) --m_nOutside;
            Erase(qLane, nAt);
            emResult = EmAdmit::replaced;
        }
    }
    item.nSeq = m_nNextSeq++;
    item.nChangesBefore = m_nChanges;
    if (info.bChange) ++m_nChanges;
    if (pSeq != nullptr) *pSeq = item.nSeq;
    if (item.bOutside) ++m_nOutside;
    Insert(emTarget, std::move(item));
    return emResult;
}

bool CUrlRequestQueue::TakeNext(TRecvMsg& out, EmUrlLane& emLane) {
    std::lock_guard<std::mutex> guard(m_lock);
    const TLane& timer = m_lanes[LaneIndex(EmUrlLane::periodic)];
    bool bTimerDue = false;
    if (!timer.empty()) {
        const Clock::time_point tDue = m_now() - m_timerShareAfter;
        bTimerDue = std::any_of(timer.begin(), timer.end(),
                                [tDue](const TQueued& q) { return q.tQueued <= tDue; });
    }
    if (bTimerDue) {
        emLane = EmUrlLane::periodic;
    } else if (!m_lanes[LaneIndex(EmUrlLane::command)].empty()) {
        emLane = EmUrlLane::command;
    } else if (!timer.empty()) {
        emLane = EmUrlLane::periodic;
    } else if (!m_lanes[LaneIndex(EmUrlLane::sweep)].empty()) {
        emLane = EmUrlLane::sweep;
    } else {
        return false;
    }
    TQueued& front = m_lanes[LaneIndex(emLane)].front();
    if (front.bOutside) --m_nOutside;
    out = std::move(front.msg);
    m_running = TRunning{true,
                         emLane,
                         front.bRound,
                         std::move(front.strReadKey),
                         std::move(front.strConfId),
                         m_nChanges,
                         front.tQueued};
    Erase(emLane, 0);
    return true;
}

void CUrlRequestQueue::Finish() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_running = TRunning{};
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

void CUrlRequestQueue::SetTimerShareAfter(Clock::duration share) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_timerShareAfter = share;
}

CUrlRequestQueue::Clock::duration CUrlRequestQueue::TimerShareAfter() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_timerShareAfter;
}

void CUrlRequestQueue::SetClock(std::function<Clock::time_point()> now) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_now = std::move(now);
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

void CUrlRequestQueue::OpenTimerScope() {
    std::lock_guard<std::mutex> guard(m_lock);
    // One thread, the UI's, posts the pages' timer requests; a scope of another replaces it.
    if (m_nTimerScopeDepth == 0 || m_idTimerScope != std::this_thread::get_id()) {
        m_idTimerScope = std::this_thread::get_id();
        m_nTimerScopeDepth = 0;
    }
    ++m_nTimerScopeDepth;
}

void CUrlRequestQueue::CloseTimerScope() {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_idTimerScope != std::this_thread::get_id() || m_nTimerScopeDepth == 0) return;
    if (--m_nTimerScopeDepth == 0) m_idTimerScope = std::thread::id();
}

EmUrlLane CUrlRequestQueue::LaneOfPoster() {
    std::lock_guard<std::mutex> guard(m_lock);
    return PosterLane(std::this_thread::get_id());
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

bool CUrlRequestQueue::FindRead(const std::string& strKey, EmUrlLane& emLane, size_t& nAt) {
    for (size_t l = 0; l < URL_LANE_COUNT; ++l) {
        const TLane& lane = m_lanes[l];
        for (size_t i = 0; i < lane.size(); ++i) {
            if (lane[i].strReadKey != strKey) continue;
            emLane = static_cast<EmUrlLane>(l);
            nAt = i;
            return true;
        }
    }
    return false;
}

EmUrlLane CUrlRequestQueue::PosterLane(std::thread::id self) const {
    if (self == m_idDispatch) return m_running.bRunning ? m_running.emLane : EmUrlLane::command;
    if (m_nTimerScopeDepth != 0 && self == m_idTimerScope) return EmUrlLane::periodic;
    return EmUrlLane::command;
}
