// The request queue's rule played on a virtual clock: a server that takes the same time for
// every exchange, the conference panel's round of eleven reads on its timer (not while the round
// before still waits; the endpoint list of each round new, so that it asks for every terminal's
// sources), the monitor heartbeat on its
// timer, and a mute pressed at a steady pace, each answer followed by the handler's re-read of
// the endpoints and the panel's own read on the notice. The
// panel hears of each answer only after the thread has taken its next exchange (the notice is
// posted to it), as in the console.
//
// What it measures, in the console's seconds: each press's wait until its request is at the
// server; the wait of the last answered change of each run (the answers before an endpoint read
// is sent) until that read is at the server; when every list of the round was first read; the
// age of each
// list of the round (the time since its read last ended) with nobody pressing and while the
// operator works; the exchanges the commands and the timer requests had while commands waited.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "serverclient/urlevents.h"
#include "serverclient/urlrequestqueue.h"

namespace urlqueuesim {

struct TSimCase {
    double dAnswerS = 3;      // every exchange (the client's time-out for a silent server)
    double dPressS = 10;      // one press every
    double dPressingS = 120;  // presses for
    double dRoundS = 2;       // the panel's refresh timer
    double dHeartbeatS = 10;  // the monitor heartbeat's timer
    double dQuietS = 300;     // nobody pressing first
    int nTerminals = 8;       // the conference's terminals: one source read each
    int nRooms = 1;           // the presses go to that many rooms in turn (one switch each)
    bool bAnswers = true;     // false: every exchange ends in the time-out, nothing follows
};

struct TSimFigures {
    std::vector<double> pressWaitS;    // per press: until its request is at the server
    std::vector<double> answerShownS;  // per run's last answer: until an endpoint read is sent
    double dFirstRoundS = -1;          // every list of the round read once (-1: never)
    int nRoundsPressing = 0;           // rounds read through (every list read) while pressing
    double dCaughtUpS = -1;            // from the last press's exchange to every list read again
    std::map<uint16_t, double> quietAgeS;
    std::map<uint16_t, double> busyAgeS;
    int nCommandTurns = 0;  // exchanges taken while commands waited: commands'
    int nOtherTurns = 0;    // and the others'
    double dExchangeS = 0;

    static double Mean(const std::vector<double>& v) {
        double sum = 0;
        for (double d : v) sum += d;
        return v.empty() ? 0 : sum / static_cast<double>(v.size());
    }
    static double Most(const std::vector<double>& v) {
        return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
    }
    // The largest age of a list while the operator works over its age with nobody pressing.
    double StalestMultiple() const {
        double most = 0;
        for (const auto& [ev, busy] : busyAgeS) {
            const auto it = quietAgeS.find(ev);
            if (it != quietAgeS.end() && it->second > 0) most = std::max(most, busy / it->second);
        }
        return most;
    }
};

// The reads of the panel's round.
inline const std::vector<uint16_t>& SimRoundReads() {
    static const std::vector<uint16_t> reads{
        ev_Url_GetConfInfo,     ev_Url_GetConfMts,      ev_Url_GetConfInspections,
        ev_Url_GetConfMonitors, ev_Url_GetConfMtMxrs,   ev_Url_GetConfMixInfo,
        ev_Url_GetConfVadInfo,  ev_Url_GetConfChairMan, ev_Url_GetConfSpeaker,
        ev_Url_GetConfPoll,     ev_Url_GetConfVideoList};
    return reads;
}

class CQueueSim {
public:
    explicit CQueueSim(const TSimCase& c) : m_c(c) {}

    TSimFigures Run() {
        TSimFigures out;
        out.dExchangeS = m_c.dAnswerS;
        const double tFirstPress = m_c.dQuietS;
        const double tLastPress = m_c.dQuietS + m_c.dPressingS;
        double tRound = 0;
        double tBeat = 0;
        double tPress = tFirstPress;
        bool bRunning = false;
        double tRunEnd = 0;
        TRecvMsg running;
        EmUrlLane runningLane = EmUrlLane::command;
        uint32_t dwOn = 0;
        std::map<uint16_t, double> lastEnd;
        std::map<uint16_t, bool> readThisRound;  // the lists read since the last round through
        std::map<uint16_t, bool> readSinceLast;  // the lists read since the last press went
        double tLastSent = -1;                   // the last press's exchange began
        std::vector<double> pressed;             // when each press was made
        size_t nPressesSent = 0;                 // presses whose request is at the server
        std::vector<double> answered;            // answers no endpoint read has shown yet
        int nReReadsDue = 0;  // the panel's re-reads, once it hears of the answers
        for (;;) {
            // The next moment something happens.
            const double t = std::min({tRound, tBeat, bRunning ? tRunEnd : kNever,
                                       tPress < tLastPress ? tPress : kNever});
            const bool bPressing = tPress < tLastPress || nPressesSent < pressed.size();
            if ((!bPressing && t > tLastPress + m_c.dQuietS) || t > tLastPress + kGiveUpS) break;
            if (bRunning && tRunEnd <= t) {
                bRunning = false;
                const uint16_t ev = running.tHead.event;
                if (ev == ev_Url_GetConfMts && m_c.bAnswers) {
                    // A new list: every terminal's sources, after it.
                    // A round's list posts them as its follow-ups (where they go is then the
                    // queue's rule alone), a command's list as the details they are.
                    const bool bOnCommand = runningLane == EmUrlLane::command;
                    for (int i = 0; i < m_c.nTerminals; ++i) {
                        Post(ev_Url_GetConfMtsVideos, "videos mt" + std::to_string(i),
                             bOnCommand ? EmUrlOrigin::sweep : EmUrlOrigin::followUp, false, false);
                    }
                }
                if (ev == ev_Url_MtsMute && m_c.bAnswers) {
                    // The handler posts the endpoints' re-read with its answer.
                    TUrlRequestInfo info(EmUrlOrigin::followUp);
                    info.bReRead = true;
                    info.strReadKey = Key(ev_Url_GetConfMts);
                    info.strConfId = kConf;
                    info.bChange = false;
                    CMessage head{};
                    head.event = ev_Url_GetConfMts;
                    (void)m_q.Admit(head, nullptr, info);
                    nReReadsDue += static_cast<int>(m_q.RunningPresses());
                    answered.push_back(t);
                }
                if (std::find(SimRoundReads().begin(), SimRoundReads().end(), ev) !=
                    SimRoundReads().end()) {
                    auto& most = t < tFirstPress ? out.quietAgeS : out.busyAgeS;
                    const auto it = lastEnd.find(ev);
                    if (it != lastEnd.end()) most[ev] = std::max(most[ev], t - it->second);
                    lastEnd[ev] = t;
                    readThisRound[ev] = true;
                    if (tLastSent >= 0 && nPressesSent == pressed.size() && tPress >= tLastPress &&
                        out.dCaughtUpS < 0) {
                        readSinceLast[ev] = true;
                        if (readSinceLast.size() == SimRoundReads().size())
                            out.dCaughtUpS = t - tLastSent;
                    }
                    if (readThisRound.size() == SimRoundReads().size()) {
                        if (t > tFirstPress && t <= tLastPress) ++out.nRoundsPressing;
                        readThisRound.clear();
                    }
                    if (out.dFirstRoundS < 0 && lastEnd.size() == SimRoundReads().size())
                        out.dFirstRoundS = t;
                }
                m_q.Finish();
            }
            if (tRound <= t) {
                if (!m_q.RoundReadsWaiting(kConf)) {
                    for (uint16_t ev : SimRoundReads())
                        Post(ev, Key(ev), EmUrlOrigin::timer, true, false);
                }
                tRound += m_c.dRoundS;
            }
            if (tBeat <= t) {
                Post(ev_Url_MonitorHeartBeat, Key(ev_Url_MonitorHeartBeat), EmUrlOrigin::timer,
                     false, false);
                tBeat += m_c.dHeartbeatS;
            }
            if (tPress <= t && tPress < tLastPress) {
                dwOn ^= 1;
                TUrlRequestInfo info(EmUrlOrigin::command);
                info.strSwitchKey =
                    "mute c1 mt" + std::to_string(pressed.size() % static_cast<size_t>(m_c.nRooms));
                info.strConfId = kConf;
                CMessage head{};
                head.event = ev_Url_MtsMute;
                pressed.push_back(t);
                (void)m_q.Admit(head, &dwOn, info);
                tPress += m_c.dPressS;
            }
            if (!bRunning) {
                const auto take = [&] {
                    const bool bCommands = m_q.QueuedIn(EmUrlLane::command) != 0;
                    if (!m_q.TakeNext(running, runningLane)) return;
                    bRunning = true;
                    tRunEnd = t + m_c.dAnswerS;
                    if (bCommands) {
                        ++(runningLane == EmUrlLane::command ? out.nCommandTurns : out.nOtherTurns);
                    }
                    const uint16_t ev = running.tHead.event;
                    if (ev == ev_Url_MtsMute) {
                        for (uint32_t i = m_q.RunningPresses(); i > 0; --i)
                            out.pressWaitS.push_back(t - pressed[nPressesSent++]);
                        tLastSent = t;
                        readSinceLast.clear();
                    }
                    if (ev == ev_Url_GetConfMts) {
                        if (!answered.empty()) out.answerShownS.push_back(t - answered.back());
                        answered.clear();
                    }
                };
                take();
                // The panel hears of the answers now, and reads the endpoints again.
                for (; nReReadsDue > 0; --nReReadsDue)
                    Post(ev_Url_GetConfMts, Key(ev_Url_GetConfMts), EmUrlOrigin::command, false,
                         false);
                if (!bRunning) take();
            }
        }
        return out;
    }

private:
    static constexpr const char* kConf = "c1";
    static constexpr double kNever = 1e300;
    // Presses not sent by then count as never sent.
    static constexpr double kGiveUpS = 3600;

    static std::string Key(uint16_t ev) { return std::to_string(ev) + " c1"; }

    void Post(uint16_t ev, const std::string& key, EmUrlOrigin emOrigin, bool bRound,
              bool bChange) {
        TUrlRequestInfo info(emOrigin);
        info.bRound = bRound;
        info.strReadKey = key;
        info.strConfId = kConf;
        info.bChange = bChange;
        info.bKeepAlive = ev == ev_Url_MonitorHeartBeat;
        CMessage head{};
        head.event = ev;
        (void)m_q.Admit(head, nullptr, info);
    }

    TSimCase m_c;
    CUrlRequestQueue m_q;
};

}  // namespace urlqueuesim
