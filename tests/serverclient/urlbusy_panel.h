// A busy operator at the conference panel, played against the server client on the thread that
// calls Run (the console's UI thread): the panel's round of eleven reads on its timer (not while
// the round before still waits), the select-to-watch page's monitor heartbeat on its timer, a
// mute pressed at a steady pace, and the panel's read of the endpoints on the notice of each mute
// the server took (beside the one the handler posts), made once the thread that calls Run takes
// the notice from its queue, as the console's event bus posts it on. The periods are the console's
// scaled by one factor, so that the test and the benchmark run the same case in a few seconds.
//
// What it measures: each mute's wait (posted to handled, and posted to its exchange's start:
// at the server; a mute pressed again while it waited answers every press), the commands ahead
// of it when it was posted, for each list of the round the age of what the pages hold (the time
// since its read last ended) before the first press (the period) and while the operator works,
// and for the last mute of each run of presses the exchanges from its end until an endpoint list
// read after it began (1: the row shows the answer one exchange after it).
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "protocol/uimsgid.h"
#include "serverclient/urlconfctrl.h"
#include "serverclient/urlevents.h"
#include "serverclient/urlmsgdriver.h"

namespace urlbusy {

using Clock = std::chrono::steady_clock;

// The console's periods, in its milliseconds.
struct TBusyCase {
    double dScale = 1.0 / 30;         // of every period below
    double dServerMs = 3000;          // each answer's delay
    double dPressMs = 2000;           // one mute every
    int nPresses = 60;                //
    int nRooms = 1;                   // the mutes go to that many rooms in turn (no merging)
    double dRoundMs = 2000;           // the panel's refresh timer
    double dHeartbeatMs = 10000;      // the monitor heartbeat's timer
    double dQuietMs = 3 * 14 * 3000;  // before the first press: about three rounds
};

struct TMute {
    double dWaitMs = -1;      // -1: not handled
    double dAtServerMs = -1;  // until the exchange that carries it began
    size_t nAhead = 0;        // commands queued or running when it was posted
};

struct TBusyFigures {
    std::vector<TMute> mutes;
    std::vector<int> rowExchanges;        // per run's last mute: exchanges until its row was read
    std::map<uint16_t, double> periodMs;  // per list: the most age before the first press
    std::map<uint16_t, double> busyMs;    // per list: the most age from the first press on
    double dLongestExchangeMs = 0;
    int nRounds = 0;
    int nRoundsPressing = 0;  // rounds posted from the first press to the last
    int nHeartbeats = 0;
    double MeanWaitMs() const {
        double sum = 0;
        for (const TMute& m : mutes) sum += m.dWaitMs;
        return mutes.empty() ? 0 : sum / static_cast<double>(mutes.size());
    }
    double MostWaitMs() const {
        double most = 0;
        for (const TMute& m : mutes) most = std::max(most, m.dWaitMs);
        return most;
    }
    double MeanAtServerMs() const {
        double sum = 0;
        for (const TMute& m : mutes) sum += m.dAtServerMs;
        return mutes.empty() ? 0 : sum / static_cast<double>(mutes.size());
    }
    double MostAtServerMs() const {
        double most = 0;
        for (const TMute& m : mutes) most = std::max(most, m.dAtServerMs);
        return most;
    }
    int MostRowExchanges() const {
        return rowExchanges.empty() ? 0
                                    : *std::max_element(rowExchanges.begin(), rowExchanges.end());
    }
    // The list whose age grew most against its period: (event, age / period).
    std::pair<uint16_t, double> MostStale() const {
        std::pair<uint16_t, double> most{0, 0};
        for (const auto& [ev, ms] : busyMs) {
            const double p = periodMs.count(ev) != 0 ? periodMs.at(ev) : 0;
            if (p > 0 && ms / p > most.second) most = {ev, ms / p};
        }
        return most;
    }
};

using PFN_Handler = void (CUrlConfCtrl::*)(CMessage*);

// The lists of the panel's round and their handlers.
inline const std::vector<std::pair<uint16_t, PFN_Handler>>& RoundReads() {
#define URL_BUSY_READ(name) \
    { ev_Url_##name, &CUrlConfCtrl::OnUrl##name }
    static const std::vector<std::pair<uint16_t, PFN_Handler>> reads{
        URL_BUSY_READ(GetConfInfo),        URL_BUSY_READ(GetConfMts),
        URL_BUSY_READ(GetConfInspections), URL_BUSY_READ(GetConfMonitors),
        URL_BUSY_READ(GetConfMtMxrs),      URL_BUSY_READ(GetConfMixInfo),
        URL_BUSY_READ(GetConfVadInfo),     URL_BUSY_READ(GetConfChairMan),
        URL_BUSY_READ(GetConfSpeaker),     URL_BUSY_READ(GetConfPoll),
        URL_BUSY_READ(GetConfVideoList)};
#undef URL_BUSY_READ
    return reads;
}

class CBusyPanel {
public:
    CBusyPanel(CUrlConfCtrl* pConf, std::string strConf, std::string strMt)
        : m_pConf(pConf), m_strConf(std::move(strConf)), m_strMt(std::move(strMt)) {
        // Each handler as it is, its end noted.
        for (const auto& [ev, pfn] : RoundReads()) Hook(ev, pfn);
        for (const auto& [ev, pfn] : OtherHandlers()) Hook(ev, pfn);
    }

    // The controller's own handlers back. Its requests must all have run (the caller drains
    // the queue first): the hooks name this object.
    ~CBusyPanel() {
        for (const auto& [ev, pfn] : RoundReads()) m_pConf->RegisterHandler(ev, pfn);
        for (const auto& [ev, pfn] : OtherHandlers()) m_pConf->RegisterHandler(ev, pfn);
    }
    CBusyPanel(const CBusyPanel&) = delete;
    CBusyPanel& operator=(const CBusyPanel&) = delete;

    // The notice of a mute the server took (call it from the window procedure that gets the
    // controller's UI ids): the panel reads the endpoints again once Run takes it.
    void OnUi(uint32_t uMsg, int64_t lParam) {
        if (uMsg == UI_FRESH_CONF_MTS_NTY && lParam == 1) ++m_nNoticesDue;
    }

    // Plays the case; pump runs the calling thread's messages once; elsewhere changes the
    // conference as another user would, after each round before the first press (so that the
    // period is measured with the work a changing conference gives each round: the endpoint
    // list that changed asks for every terminal's sources).
    template <class Pump, class Elsewhere>
    TBusyFigures Run(const TBusyCase& c, Pump pump, Elsewhere elsewhere) {
        const auto ms = [&](double d) {
            return std::chrono::microseconds(static_cast<int64_t>(d * c.dScale * 1000));
        };
        TBusyFigures out;
        out.mutes.resize(static_cast<size_t>(c.nPresses));
        {
            // What a run before noted is not this run's.
            std::lock_guard<std::mutex> guard(m_lock);
            m_lastDone.clear();
            m_mutesSent.clear();
            m_mutesDone.clear();
            m_started.clear();
            m_dLongestMs = 0;
            m_muteWaited.clear();
            m_nMutesDone.store(0);
            m_nPressesPosted.store(0);
        }
        const Clock::time_point start = Clock::now();
        const Clock::time_point firstPress = start + ms(c.dQuietMs);
        Clock::time_point nextRound = start;
        Clock::time_point nextBeat = start;
        Clock::time_point nextPress = firstPress;
        std::vector<Clock::time_point> posted(out.mutes.size());
        int nPressed = 0;
        uint32_t dwOn = 0;
        CUrlRequestQueue& queue = GetUrlMsgHandler()->Queue();
        const Clock::time_point deadline = firstPress + ms(c.dPressMs * c.nPresses * 6 + 60000);
        for (;;) {
            const Clock::time_point now = Clock::now();
            if (now >= nextRound) {
                if (!m_pConf->PeriodicReadsWaiting(m_strConf)) {
                    if (now < firstPress) elsewhere();
                    PostRound();
                    ++out.nRounds;
                    if (now >= firstPress && nPressed < c.nPresses) ++out.nRoundsPressing;
                }
                nextRound += ms(c.dRoundMs);
            }
            if (now >= nextBeat) {
                (void)m_pConf->MonitorHeartBeat(Conf());
                ++out.nHeartbeats;
                nextBeat += ms(c.dHeartbeatMs);
            }
            if (nPressed < c.nPresses && now >= nextPress) {
                TMute& m = out.mutes[static_cast<size_t>(nPressed)];
                m.nAhead = queue.QueuedIn(EmUrlLane::command) +
                           (queue.RunningLane() == EmUrlLane::command ? 1 : 0);
                posted[static_cast<size_t>(nPressed)] = Clock::now();
                dwOn ^= 1;
                TUrlConfMtId mt = Conf();
                // One room's switch, or the next room's in turn (presses that never merge).
                const std::string strMt =
                    c.nRooms <= 1 ? m_strMt
                                  : m_strConf + "-mt" + std::to_string(nPressed % c.nRooms);
                std::strncpy(mt.achMtId, strMt.c_str(), sizeof mt.achMtId - 1);
                ++m_nPressesPosted;
                if (m_pConf->MtsMute(mt, dwOn) != 0) break;
                ++nPressed;
                nextPress += ms(c.dPressMs);
            }
            Sample(now, now < firstPress ? out.periodMs : out.busyMs, start);
            pump();
            // The notices taken: the panel's reads of the endpoints.
            for (; m_nNoticesDue > 0; --m_nNoticesDue) (void)m_pConf->GetConfMts(Conf());
            if (nPressed == c.nPresses && m_nMutesDone.load() >= c.nPresses) break;
            if (now > deadline) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::lock_guard<std::mutex> guard(m_lock);
        for (size_t i = 0; i < m_mutesDone.size() && i < out.mutes.size(); ++i) {
            out.mutes[i].dWaitMs =
                std::chrono::duration<double, std::milli>(m_mutesDone[i] - posted[i]).count();
            out.mutes[i].dAtServerMs =
                std::chrono::duration<double, std::milli>(m_mutesSent[i] - posted[i]).count();
        }
        out.dLongestExchangeMs = m_dLongestMs;
        // The last mute of each run (no press waited as the next exchange began: a mute that
        // left another waiting is not its run's last, whatever read went in between): the
        // exchanges after it until the next endpoint list read began.
        for (size_t i = 0; i + 1 < m_started.size(); ++i) {
            if (m_started[i] != ev_Url_MtsMute || m_muteWaited[i + 1]) continue;
            for (size_t j = i + 1; j < m_started.size(); ++j) {
                if (m_started[j] == ev_Url_MtsMute) break;
                if (m_started[j] != ev_Url_GetConfMts) continue;
                out.rowExchanges.push_back(static_cast<int>(j - i));
                break;
            }
        }
        return out;
    }

private:
    TUrlConfMtId Conf() const {
        TUrlConfMtId id{};
        std::strncpy(id.achConfId, m_strConf.c_str(), sizeof id.achConfId - 1);
        return id;
    }

    void PostRound() {
        const TUrlConfMtId id = Conf();
        TUrlConfIdText text{};
        std::strncpy(text.achConfId, m_strConf.c_str(), sizeof text.achConfId - 1);
        CUrlPeriodicReads scope(m_pConf);
        // A read not posted shows as a list that grows old.
        for (uint16_t w :
             {m_pConf->GetConfInfo(id), m_pConf->GetConfMts(id), m_pConf->GetConfInspections(id),
              m_pConf->GetConfMonitors(id), m_pConf->GetConfMtMxrs(id), m_pConf->GetConfMixInfo(id),
              m_pConf->GetConfVadInfo(id), m_pConf->GetConfChairMan(text),
              m_pConf->GetConfSpeaker(text), m_pConf->GetConfPoll(id),
              m_pConf->GetConfVideoList(id)}) {
            (void)w;
        }
    }

    // The handlers besides the round's: the mute, and the exchanges that take turns with them.
    static const std::vector<std::pair<uint16_t, PFN_Handler>>& OtherHandlers() {
        static const std::vector<std::pair<uint16_t, PFN_Handler>> others{
            {ev_Url_MtsMute, &CUrlConfCtrl::OnUrlMtsMute},
            {ev_Url_MonitorHeartBeat, &CUrlConfCtrl::OnUrlMonitorHeartBeat},
            {ev_Url_GetConfMtsVideos, &CUrlConfCtrl::OnUrlGetConfMtsVideos}};
        return others;
    }

    void Hook(uint16_t wEvent, PFN_Handler pfn) {
        m_pConf->RegisterHandler(wEvent, [this, wEvent, pfn](CMessage* pMsg) {
            // A mute answers every press of its switch made while it waited.
            const uint32_t nPresses =
                std::max<uint32_t>(1, GetUrlMsgHandler()->Queue().RunningPresses());
            const Clock::time_point t0 = Clock::now();
            {
                std::lock_guard<std::mutex> guard(m_lock);
                m_started.push_back(wEvent);
                m_muteWaited.push_back(m_nPressesPosted.load() > m_nMutesDone.load());
            }
            (m_pConf->*pfn)(pMsg);
            const Clock::time_point t1 = Clock::now();
            std::lock_guard<std::mutex> guard(m_lock);
            m_dLongestMs =
                std::max(m_dLongestMs, std::chrono::duration<double, std::milli>(t1 - t0).count());
            if (wEvent == ev_Url_MtsMute) {
                for (uint32_t i = 0; i < nPresses; ++i) {
                    m_mutesSent.push_back(t0);
                    m_mutesDone.push_back(t1);
                    ++m_nMutesDone;
                }
            }
            m_lastDone[wEvent] = t1;
        });
    }

    // The age of each list now, the most kept in most (a list not read yet counts from start).
    void Sample(Clock::time_point now, std::map<uint16_t, double>& most, Clock::time_point start) {
        std::lock_guard<std::mutex> guard(m_lock);
        for (const auto& read : RoundReads()) {
            const uint16_t ev = read.first;
            const auto it = m_lastDone.find(ev);
            // Before the first read of a list there is no age to keep.
            if (it == m_lastDone.end()) continue;
            const double age =
                std::chrono::duration<double, std::milli>(now - std::max(it->second, start))
                    .count();
            most[ev] = std::max(most[ev], age);
        }
    }

    CUrlConfCtrl* m_pConf;
    std::string m_strConf;
    std::string m_strMt;
    std::mutex m_lock;
    std::map<uint16_t, Clock::time_point> m_lastDone;  // guarded by m_lock
    std::vector<Clock::time_point> m_mutesSent;        // guarded by m_lock
    std::vector<Clock::time_point> m_mutesDone;        // guarded by m_lock
    std::vector<uint16_t> m_started;                   // guarded by m_lock: each exchange begun
    std::vector<bool> m_muteWaited;  // guarded by m_lock: a press waited as that exchange began
    int m_nNoticesDue = 0;           // the thread that calls Run only
    double m_dLongestMs = 0;         // guarded by m_lock
    std::atomic<int> m_nMutesDone{0};
    std::atomic<int> m_nPressesPosted{0};  // presses made, counted before each is posted
};

}  // namespace urlbusy
