// The page test bench: runs the console's pages headless, in process, on the real skin.
//
// How a page test uses it:
//
//   #include "tests/ui/pagebench/PageBench.h"
//
//   TEST(ConfMsgDlg, LogsNewestFirst) {
//       pagebench::CPageBench bench;                  // one per test: the whole UI world
//       bench.SetLocalTime({2024, 3, 0, 7, 9, 5, 0, 0});
//       bench.Open(L"ConfMsgDlg");                    // built by name from index.xml, shown:
//                                                     // "windowcreate" and "windowinit" ran
//       CallPageLink(PageLinks().AddMsg, L"hello", false);
//       bench.Pump();                                 // posted ids, through the kit's loop
//       EXPECT_EQ(bench.PostCount(UI_SHOW_MSG_NTY), 1);
//       EXPECT_EQ(bench.Text(L"ConfMsgDlg", L"lbMsg"), L"hello");
//   }
//
// What it sets up (and takes down again in its destructor):
//   - AppFrame with the shipped skin and every page linked into the test program registered
//     (the tests/ui programs link the ui/ folders whole), the UI event bus, CUIDataMgr;
//   - win32's virtual clock (Advance steps it, firing timers in order) and a fake system time
//     (SetLocalTime; GetLocalTime and GetSystemTime read it), TZ fixed to UTC, and a private
//     settings folder (XDG_CONFIG_HOME) so that no test reads or writes the user's;
//   - the start window "zel" (the main frame, parent of every page window), opened by Open
//     when a child page needs it;
//   - fakes behind the facades (AttachFakes, Fakes(): BenchFakes.h, FakeRecorder.h): a terminal
//     session attached with CCommonInterface::AttachSession whose slots hold recording fakes of
//     the controllers, and the four server interfaces attached to CCurlInterface; any slot can
//     be left empty;
//   - recorders: the touch keyboard requests, every id the bus posts (a window registered with the
//   bus), every message box a
//     page asks for (answered with the scripted answers, OK when none is left; SetRealBoxes lets
//     the real box open instead), every case applied to any window (an unknown case name fails
//     the test), and the calls of the page links a test wraps with RecordLink.
//
// Drivers: Pump (posted ids and paints through the kit's message loop, with its filters),
// Post (an id to every window of the bus, then Pump), Advance (clock steps), Click / Select /
// SelectSilently / SelectItem / SetText / LetterClick / Notify on controls by name, PointerClick
// (a press and release injected at the control's centre).
//
// The checklist: CheckPageNames(table) answers the problems of a page's names table on the real
// skin: each window, control (with its kind and ancestor), template and case must exist.
//
// UI thread only; one bench per test (the objects it installs are process-wide).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/MessageBox.h"
#include "app/PageLinks.h"
#include "app/PageNames.h"
#include "tests/ui/pagebench/BenchFakes.h"
#include "win32/clock.h"
#include "win32/systime.h"
#include "win32/types.h"

namespace DuiLib {
class CControlUI;
class CPaintManagerUI;
}  // namespace DuiLib
namespace AppFrame {
class CAppWindow;
}

class IMainFrameServices;
class ILoginServices;

namespace pagebench {

struct TPost {
    uint32_t msg = 0;
    win32::WPARAM wParam = 0;
    win32::LPARAM lParam = 0;
};

struct TCaseApplied {
    std::wstring strWindow;  // the root control's name of the window's layout
    std::wstring strCase;
    bool bKnown = false;
};

// Runs everything that is ready through the kit's loop (its pre-message filters first); returns
// how many messages it dispatched.
int PumpKit();

class CPageBench {
public:
    CPageBench();
    ~CPageBench();
    CPageBench(const CPageBench&) = delete;
    CPageBench& operator=(const CPageBench&) = delete;

    // The bench of the running test (null outside one).
    static CPageBench* Current();

    // ---- windows ----
    // Builds the window by name from "index.xml" (its parent "zel" first, for a child page),
    // shows it (or leaves it hidden) and pumps, so that "windowinit" has run for a shown window.
    AppFrame::CAppWindow* Open(std::wstring_view name, bool bShow = true);
    AppFrame::CAppWindow* Window(std::wstring_view name);
    DuiLib::CPaintManagerUI* Pm(std::wstring_view window);
    DuiLib::CControlUI* Find(std::wstring_view window, std::wstring_view control);
    std::wstring Text(std::wstring_view window, std::wstring_view control);
    // The window's place in its parent's client area.
    win32::RECT Rect(std::wstring_view window);
    bool IsVisible(std::wstring_view window);

    // The shell's windows with the console's services (over the facades, so over the fakes once
    // attached): the main frame then builds its page set when "zel" opens, and the login page
    // and the frame call the facades as in the console. Call before opening "zel".
    void UseConsoleShell();

    // ---- drivers ----
    int Pump() { return PumpKit(); }
    // Pumps until pred holds, sleeping briefly in between (real time passes, so a peer's
    // answers come in; the bench clock stands still); false when it still fails after ms.
    bool PumpUntil(const std::function<bool()>& pred, int ms);
    // Posts the id through the UI event bus to every registered window and pumps.
    void Post(uint32_t msg, win32::WPARAM wParam = 0, win32::LPARAM lParam = 0);
    // Moves the virtual clock forward, firing the timers that fall due on the way in order.
    void Advance(uint64_t ms);
    win32::VirtualClock& Clock() { return m_clock; }
    // The local (and UTC) time GetLocalTime reads from now on.
    void SetLocalTime(const win32::SYSTEMTIME& st);
    // Sends a notification of the control to the window's logics, then pumps; false when the
    // control is not found.
    bool Notify(std::wstring_view window, std::wstring_view control, std::wstring_view type,
                win32::WPARAM wParam = 0, win32::LPARAM lParam = 0);
    bool Click(std::wstring_view window, std::wstring_view control) {
        return Notify(window, control, L"click");
    }
    // An option or check box: set with its "selectchanged" (as a tap), or silently.
    bool Select(std::wstring_view window, std::wstring_view control, bool bSelected);
    bool SelectSilently(std::wstring_view window, std::wstring_view control, bool bSelected);
    // A row of a list (any list of the kit: list, touch list, combo) selected as a tap would,
    // with its "itemselect"; -1 clears. False when the control is no list or the row cannot be
    // selected.
    bool SelectItem(std::wstring_view window, std::wstring_view list, int index);
    // The text of a control set as code sets it (an edit sends "textchanged"); then pumps.
    bool SetText(std::wstring_view window, std::wstring_view control, std::wstring_view text);
    // A letter index's cell touched: "letterindexclk" with the cell (0 "#", 1 to 26 "A" to "Z").
    bool LetterClick(std::wstring_view window, std::wstring_view control, int cell) {
        return Notify(window, control, L"letterindexclk", static_cast<win32::WPARAM>(cell));
    }
    // A press and release injected at the centre of the control, on the screen; then pumps.
    bool PointerClick(std::wstring_view window, std::wstring_view control);

    // ---- recorders ----
    const std::vector<TPost>& Posts() const { return m_posts; }
    int PostCount(uint32_t msg) const;
    void ClearPosts() { m_posts.clear(); }

    const std::vector<TMessageBoxRequest>& Boxes() const { return m_boxes; }
    // Answers of the next boxes, in order (true OK); OK once they are used up.
    void ScriptBoxAnswers(std::vector<bool> answers);
    // Lets the real box open (still recorded), for the tests that click it.
    void SetRealBoxes(bool bReal) { m_bRealBoxes = bReal; }
    // Clicks OK (or Cancel) of the next real box once it is open: call it before the action
    // that opens the box; the click runs inside the box's modal loop.
    void ClickRealBox(bool bOk);
    // For the bench's own parts: the pending click's turn came.
    void TryClickRealBox();

    const std::vector<TCaseApplied>& Cases() const { return m_cases; }

    // Times a page asked for the touch keyboard.
    int KeyboardShows() const { return m_nKeyboardShows; }

    // ---- fakes behind the facades ----
    // The bench's fakes (made on first use); AttachFakes binds them to CCommonInterface and
    // CCurlInterface, leaving out the slots whose getters are named in absent.
    TBenchFakes& Fakes();
    void AttachFakes(const std::set<std::string>& absent = {});

    // Wraps one link of PageLinks(): every call is recorded as the link's name followed by its
    // arguments, then goes on to the link as it was (when it was filled).
    template <class... Args>
    void RecordLink(std::function<void(Args...)> TPageLinks::*link, std::wstring name);
    const std::vector<std::wstring>& LinkCalls() const { return m_linkCalls; }

    // ---- checklist ----
    // The problems of the page's names table on the real skin, one text each; empty when every
    // row holds. The window rows are opened (hidden) when they are not open yet.
    template <size_t N>
    std::vector<std::wstring> CheckPageNames(const TPageName (&table)[N]) {
        return CheckNames(table, N);
    }

    // For the bench's own parts.
    void RecordCase(std::wstring window, std::wstring caseName, bool bKnown);
    void RecordPost(uint32_t msg, win32::WPARAM wParam, win32::LPARAM lParam);

private:
    std::vector<std::wstring> CheckNames(const TPageName* table, size_t count);
    std::optional<bool> OnBox(const TMessageBoxRequest& request);

    win32::VirtualClock m_clock;
    std::unique_ptr<win32::FakeSystemTime> m_pTime;
    std::string m_strConfigDir;
    win32::HWND m_hBusRecorder = nullptr;
    std::vector<TPost> m_posts;
    std::vector<TMessageBoxRequest> m_boxes;
    std::deque<bool> m_boxAnswers;
    bool m_bRealBoxes = false;
    std::wstring m_strBoxButton;  // the real box's button to click, empty when none
    int m_nBoxTries = 0;
    std::vector<TCaseApplied> m_cases;
    std::vector<std::wstring> m_linkCalls;
    TPageLinks m_savedLinks;
    int m_nKeyboardShows = 0;
    std::unique_ptr<TBenchFakes> m_pFakes;
    bool m_bFakesAttached = false;
    std::unique_ptr<IMainFrameServices> m_pFrameServices;
    std::unique_ptr<ILoginServices> m_pLoginServices;
};

// ---- the link recorder ----
std::wstring LinkArg(const std::wstring& value);
std::wstring LinkArg(bool value);
std::wstring LinkArg(int value);
std::wstring LinkArg(unsigned value);

template <class... Args>
void CPageBench::RecordLink(std::function<void(Args...)> TPageLinks::*link, std::wstring name) {
    std::function<void(Args...)> previous = PageLinks().*link;
    PageLinks().*link = [this, previous, name](Args... args) {
        std::wstring line = name;
        ((line += L" " + LinkArg(args)), ...);
        m_linkCalls.push_back(line);
        if (previous) previous(args...);
    };
}

}  // namespace pagebench
