// The pages that list the terminal's rooms against a 1,024-room conference and a flood of room
// notices from the simulated room terminal (tests/peers/simterminal.py, its own process on
// 127.0.176.x): the conference control panel, the TV-wall picker and the discussion's room
// choice on the panel's shipped skin, with their real services over the real session and
// facade; the UI ids reach them through the real UI event bus. All the while the UI thread's
// own processor time is taken around each message it dispatches (the longest time it is busy
// with one), and a probe posted to it measures how long it waits for its turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <sched.h>
#include <time.h>

#include "duilib/TouchListUI.h"
#include "tests/app/panel_terminal_fixture.h"
#include "tests/common/proc_status.h"
#include "tests/common/sched_clock.h"
#include "tests/common/stall_witness.h"
#include "ui/conference/ConfCtrlLogic.h"
#include "ui/conference/ConfCtrlServices.h"
#include "ui/media/AudMixLogic.h"
#include "ui/media/AudMixServices.h"
#include "ui/room/TvWallLogic.h"
#include "ui/room/TvWallServices.h"
#include "uiframe/ControlFunctions.h"
#include "win32/window.h"

namespace {

using namespace drvtest;
using Clock = std::chrono::steady_clock;

// The probe: another thread posts one every few milliseconds with the time it was posted, read on
// the UI thread's own clock, as a window manager pings a window; the UI thread notes the longest
// any of them waited for its turn, the longest time the console did not look at its events.
int64_t g_slowestMs = 0;
win32::LRESULT ProbeProc(win32::HWND h, win32::UINT m, win32::WPARAM w, win32::LPARAM l) {
    if (m != win32::WM_APP + 1) return win32::DefWindowProc(h, m, w, l);
    // Both readings are of the UI thread's own clock: its waits for a processor left out.
    g_slowestMs = std::max<int64_t>(
        g_slowestMs, (zel_test::UnqueuedNowNs() - static_cast<int64_t>(l)) / 1000000);
    return 0;
}

// The calling thread's own processor time: what it spent running, not waiting to be scheduled.
int64_t ThreadCpuUs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

// The most processor time the UI thread spent on one message (taking it from the queue, which
// also runs what was sent to it from other threads, and dispatching it), and which message.
// The processor under the thread may have stood still meanwhile (see stall_witness.h): the
// messages that took long enough to matter keep when they ran, and the time their processor
// stood still is taken off theirs when the figure is read (Busiest), once the witnesses have
// seen the stops.
struct TBusy {
    int64_t usedUs = 0;
    win32::UINT msg = 0;
    int64_t fromNs = 0;
    int64_t toNs = 0;
};
constexpr int64_t kNotedUs = 5 * 1000;
TBusy g_busiestQuick;        // the busiest of the others
std::vector<TBusy> g_noted;  // the messages that took kNotedUs or more
// When the UI thread last dispatched a message that was neither a probe nor a timer: the
// console's progress with what the terminal sends.
Clock::time_point g_lastWork;

// The busiest message's own work, the time its processor stood still while it ran, and the most
// processor time charged to any one message, stops and all.
struct TBusiest {
    int64_t workUs = 0;
    win32::UINT msg = 0;
    int64_t stoppedUs = 0;
    int64_t chargedUs = 0;
};
TBusiest Busiest(const zel_test::StallWitness& witness) {
    TBusiest busiest{g_busiestQuick.usedUs, g_busiestQuick.msg, 0, g_busiestQuick.usedUs};
    int64_t chargedUs = g_busiestQuick.usedUs;
    for (const TBusy& b : g_noted) {
        chargedUs = std::max(chargedUs, b.usedUs);
        const int64_t stoppedUs = std::min(b.usedUs, witness.StoppedNs(b.fromNs, b.toNs) / 1000);
        if (b.usedUs - stoppedUs > busiest.workUs)
            busiest = TBusiest{b.usedUs - stoppedUs, b.msg, stoppedUs, 0};
    }
    busiest.chargedUs = chargedUs;
    return busiest;
}
void ResetBusiest() {
    g_busiestQuick = TBusy{};
    g_noted.clear();
}

// Takes and dispatches the UI thread's ready messages, as win32::PumpUntilIdle does, with each
// one's processor time noted.
void PumpTimed() {
    win32::MSG msg;
    for (int count = 0; count < 100000; ++count) {
        if (win32::PeekMessage(&msg, nullptr, win32::WM_QUIT, win32::WM_QUIT, win32::PM_NOREMOVE))
            return;
        TBusy b;
        b.fromNs = zel_test::MonotonicNs();
        const int64_t start = ThreadCpuUs();
        if (!win32::PeekMessage(&msg, nullptr, 0, 0, win32::PM_REMOVE)) return;
        win32::TranslateMessage(&msg);
        win32::DispatchMessage(&msg);
        b.usedUs = ThreadCpuUs() - start;
        b.toNs = zel_test::MonotonicNs();
        b.msg = msg.message;
        if (msg.message != win32::WM_APP + 1 && msg.message != win32::WM_TIMER)
            g_lastWork = Clock::now();
        if (b.usedUs >= kNotedUs)
            g_noted.push_back(b);
        else if (b.usedUs > g_busiestQuick.usedUs)
            g_busiestQuick = b;
    }
}

// Pumps, timed, until done holds; false once the UI thread has been handed nothing but probes
// and timers for stall (so a slow machine that makes progress is waited for however long it
// takes, and a console that stopped is not).
bool PumpTimedUntil(const std::function<bool()>& done, std::chrono::milliseconds stall) {
    g_lastWork = Clock::now();
    for (;;) {
        PumpTimed();
        if (done()) return true;
        if (Clock::now() - g_lastWork > stall) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

class RoomFloodTerminalTest : public apptest::PanelTerminalTest {
protected:
    void MakePages() override {
        AddPage(std::make_unique<CConfCtrlLogic>(m_panelServices));
        AddPage(std::make_unique<CTvWallLogic>(m_wallServices));
        AddPage(std::make_unique<CAudMixLogic>(m_audServices));
    }
    void StopPages() override {
        for (win32::UINT_PTR* id : {&g_nDualCheckTimer, &g_nConfRefreshTimer}) {
            if (*id != 0) win32::KillTimer(nullptr, *id);
            *id = 0;
        }
        if (m_probe != nullptr) win32::DestroyWindow(m_probe);
        m_probe = nullptr;
    }

    // Sends the terminal a command line and pumps, timed and probed, until the terminal
    // acknowledged it (m_acked: when) and done holds; false when the console made no progress
    // for a minute (PumpTimedUntil): the phases have no limit of their own, the runner's
    // time-out is the last resort.
    bool ProbeWhile(const std::string& line, const std::function<bool()>& done) {
        if (m_probe == nullptr) {
            m_probe = win32::CreateWindowEx(0, L"Static", L"Probe", 0, 0, 0, 0, 0, nullptr, nullptr,
                                            nullptr, nullptr);
            win32::SetWindowLongPtr(m_probe, win32::GWLP_WNDPROC,
                                    reinterpret_cast<win32::LONG_PTR>(&ProbeProc));
        }
        std::atomic<bool> stop{false};
        const win32::HWND probe = m_probe;
        const pid_t ui = zel_test::ThisThreadId();
        std::thread pinger([&stop, probe, ui] {
            while (!stop) {
                const int64_t now = zel_test::UnqueuedNowNs(ui);
                win32::PostMessage(probe, win32::WM_APP + 1, 0, static_cast<win32::LPARAM>(now));
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
        m_peer->Send(line);
        const std::string ack = "OK " + line.substr(0, line.find(' '));
        bool acked = false;
        Clock::time_point lastRead;
        const bool ok = PumpTimedUntil(
            [&] {
                // The terminal's output is read now and then: the read waits a little.
                if (!acked && Clock::now() - lastRead > std::chrono::milliseconds(50)) {
                    lastRead = Clock::now();
                    if (!m_peer->ReadUntil(ack, 5).empty()) {
                        acked = true;
                        m_acked = zel_test::UnqueuedNowNs();
                    }
                }
                return acked && done();
            },
            zel_test::ScaledWait(60000));
        stop = true;
        pinger.join();
        PumpTimedUntil([] { return false; }, std::chrono::milliseconds(20));  // the last probes
        return ok;
    }

    // Rows of the TV-wall picker's source list (the wall takes the ordinary rooms).
    int PickerRows() {
        DuiLib::CControlUI* picker = AppFrame::FindControl(m_pm.get(), L"PageSelConfList");
        DuiLib::CControlUI* list =
            picker != nullptr ? m_pm->FindSubControlByName(picker, L"ConfList") : nullptr;
        auto* rows = list != nullptr
                         ? static_cast<DuiLib::CTouchListUI*>(list->GetInterface(L"TouchList"))
                         : nullptr;
        return rows != nullptr ? rows->GetEntryCount() : -1;
    }

    apptest::RecordingServices<CConfCtrlServices> m_panelServices;
    apptest::RecordingServices<CTvWallServices> m_wallServices;
    apptest::RecordingServices<CAudMixServices> m_audServices;
    win32::HWND m_probe = nullptr;
    int64_t m_acked = 0;  // on the UI thread's own clock (zel_test::UnqueuedNowNs)
    zel_test::StallWitness m_witness;
};

// The UI thread is busy at most 100 ms with any one message, on its own processor time less the
// stops of its processor (which the machine's host charges to it), over the whole conference
// and the whole flood; the whole conference is shown within a second of its last notice; memory
// stays flat. Pages that rebuilt at every notice kept it busy for seconds.
// The probe's wait and the time to show are on the UI thread's own clock, which leaves out the
// UI thread's waits for a processor on a loaded machine; the probe's wait is bounded more loosely
// (it also counts the probe thread's turns). The figures are printed.
constexpr int64_t kBusyUs = 100 * 1000;
constexpr int64_t kConferenceDeafMs = 1000;
constexpr int64_t kFloodDeafMs = 1500;
constexpr int64_t kShownMs = 1000;
constexpr long kGrowthKb = 64 * 1024;

TEST_F(RoomFloodTerminalTest, ALargeConferenceAndARoomFloodLeaveThePagesAnswering) {
    ASSERT_NO_FATAL_FAILURE(Login("127.0.176.3", {"remote-rooms 1023"}));

    // The conference: its state, then 1,024 rooms in 342 pages of three, then the chair.
    ResetBusiest();
    g_slowestMs = 0;
    ASSERT_TRUE(ProbeWhile("conference chair 1234 TestConf", [&] { return PickerRows() == 1023; }))
        << "rows: " << PickerRows() << ", rooms: " << ConfEndpoints();
    const int64_t shownMs = (zel_test::UnqueuedNowNs() - m_acked) / 1000000;
    const TBusiest conferenceBusy = Busiest(m_witness);
    const int64_t conferenceDeafMs = g_slowestMs;
    EXPECT_EQ(ConfEndpoints(), 1024u);

    // The conference ends; a new one floods the console with 100,000 notices of a new room
    // each: the list fills to its capacity, then stays there. The end of the next conference,
    // sent after the flood, tells when the console has handled all of it.
    ResetBusiest();
    g_slowestMs = 0;
    ASSERT_TRUE(ProbeWhile("conference off", [&] { return ConfEndpoints() == 0; }));
    const long rssBefore = testcommon::ProcStatusKb("VmRSS");
    ASSERT_TRUE(ProbeWhile("flood-rooms 100000", [&] { return ConfEndpoints() == 1024; }));
    ASSERT_TRUE(ProbeWhile("conference off", [&] { return ConfEndpoints() == 0; }));
    const long rssAfter = testcommon::ProcStatusKb("VmRSS");
    const TBusiest floodBusy = Busiest(m_witness);
    std::printf(
        "conference: busy at most %.1f ms with one message (0x%x; its processor stood still %.1f "
        "ms more; at most %.1f ms charged), deaf at most %lld ms, shown %lld ms after its last "
        "notice; flood: busy at most %.1f ms with one message (0x%x; its processor stood still "
        "%.1f ms more; at most %.1f ms charged), deaf at most %lld ms; resident %ld KiB -> %ld "
        "KiB\n",
        static_cast<double>(conferenceBusy.workUs) / 1000.0, conferenceBusy.msg,
        static_cast<double>(conferenceBusy.stoppedUs) / 1000.0,
        static_cast<double>(conferenceBusy.chargedUs) / 1000.0,
        static_cast<long long>(conferenceDeafMs), static_cast<long long>(shownMs),
        static_cast<double>(floodBusy.workUs) / 1000.0, floodBusy.msg,
        static_cast<double>(floodBusy.stoppedUs) / 1000.0,
        static_cast<double>(floodBusy.chargedUs) / 1000.0, static_cast<long long>(g_slowestMs),
        rssBefore, rssAfter);
    EXPECT_LT(conferenceBusy.workUs, kBusyUs);
    EXPECT_LT(floodBusy.workUs, kBusyUs);
    EXPECT_LT(shownMs, kShownMs);
    EXPECT_LT(conferenceDeafMs, kConferenceDeafMs);
    EXPECT_LT(g_slowestMs, kFloodDeafMs);
    EXPECT_LT(rssAfter - rssBefore, kGrowthKb);
}

}  // namespace
