// Screen tests of the pages under Xvfb, what their fixtures share. A finger on a page demo's
// list: xdotool presses a point, moves in steps and releases; the demo's fingerdemo::CFingerWatch
// tells what the list and the page did (see tests/common/finger_demo.h). A page demo shown in
// one of its modes, the screen looked at for a colour. The console's address book under a
// simulated terminal with a generated book. Points are in design pixels; the screen is half
// the design size.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "tests/app/xvfb_util.h"

namespace fingerxvfb {

using xvfbtest::Frame;
using xvfbtest::Rect;

// Runs xdotool with args on the display, to its end.
inline void Xdo(const std::string& display, std::vector<std::string> args) {
    args.insert(args.begin(), "/usr/bin/xdotool");
    xvfbtest::Child::Run(args, display);
}

// A finger pressed at (x, y), moved by dy in steps of 40 design pixels and released there; the
// points on the X window of that id, or on the screen when window is empty.
inline void PressMoveRelease(const std::string& display, const std::string& window, int x, int y,
                             int dy) {
    auto moveTo = [&](int atY) {
        std::vector<std::string> args{"mousemove", "--sync"};
        if (!window.empty()) args.insert(args.end(), {"--window", window});
        args.insert(args.end(), {std::to_string(x / 2), std::to_string(atY / 2)});
        Xdo(display, std::move(args));
    };
    moveTo(y);
    Xdo(display, {"mousedown", "1"});
    const int steps = std::max(1, std::abs(dy) / 40);
    for (int i = 1; i <= steps; ++i) moveTo(y + dy * i / steps);
    Xdo(display, {"mouseup", "1"});
}

// A demo on a screen of its own: the screen's folder (named from screen), the prefix of the
// screens saved and the demo's command line.
struct TDemoScreen {
    std::string screen, shotPrefix;
    std::vector<std::string> argv;
};

// What the demo said between a press and the end of its release.
struct TFingerResult {
    bool released = false;
    int scroll = 0;                 // the list's position after the release
    std::vector<std::string> acts;  // "<type> <sender>"
};

class FingerOnXvfb : public xvfbtest::DemoOnXvfb {
protected:
    explicit FingerOnXvfb(std::string shotPrefix = {}) : DemoOnXvfb(std::move(shotPrefix)) {}

    // Starts the demo and reads what it says of its list up to "WATCHING": its name, range
    // and row step, and the places of a row's parts. The list scrolls more than two drags'
    // worth (800 pixels).
    void StartFingerDemo(const std::vector<std::string>& argv) {
        ASSERT_NO_FATAL_FAILURE(StartDemo(argv));
        std::string line;
        while (demo.ReadLine(line, zel_test::kDeadlineMs) && line != "WATCHING") {
            std::istringstream in(line);
            std::string word, name;
            in >> word;
            Rect r;
            if (word == "LIST") in >> listName >> range >> step;
            if (word == "PART" && in >> name >> r.left >> r.top >> r.right >> r.bottom)
                parts[name] = r;
        }
        ASSERT_EQ(line, "WATCHING") << demo.Output();
        ASSERT_GT(step, 0) << demo.Output();
        ASSERT_GE(range, 800) << demo.Output();
        scroll = 0;
    }
    // The centre of a part of the row `lines` lines further down, where the list stands now.
    int PartY(const std::string& part, int lines = 0) const {
        return parts.at(part).CenterY() + lines * step - scroll;
    }
    // The line of a row whose part is wholly in the list and from where a finger moved by dy
    // stays on the screen (design height 1200); from the first line at or below `from`.
    int LineFor(const std::string& part, int dy, int from) const {
        const Rect& list = parts.at("list");
        const int half = (parts.at(part).bottom - parts.at(part).top) / 2;
        for (int k = from; PartY(part, k) + half <= list.bottom; ++k) {
            const int y = PartY(part, k);
            if (y - half >= list.top && y + dy >= 0 && y + dy < 1200) return k;
        }
        ADD_FAILURE() << "no row of the list for a finger moved by " << dy;
        return from;
    }
    // A finger pressed at (x, y), moved by dy, released there: what the demo said.
    TFingerResult Drag(int x, int y, int dy) {
        PressMoveRelease(display, {}, x, y, dy);
        return Result();
    }
    TFingerResult Tap(int x, int y) { return Drag(x, y, 0); }
    // The demo's lines up to "RELEASED".
    TFingerResult Result() {
        TFingerResult r;
        r.scroll = scroll;
        std::string line;
        while (demo.ReadLine(line, zel_test::kDeadlineMs)) {
            if (line == "RELEASED") {
                r.released = true;
                break;
            }
            std::istringstream in(line);
            std::string word, a, b;
            in >> word >> a;
            if (word == "SCROLL" && a == listName && (in >> r.scroll)) scroll = r.scroll;
            if (word == "ACT") {
                std::getline(in, b);
                r.acts.push_back(a + b);
            }
        }
        return r;
    }

    // What every list family goes through, parts named as the demo printed them: a drag of
    // 400 pixels down from `press` (a tick box or a button) leaves the list at its top; one up
    // from `name` and another from `press` move it by the finger's distance, clamped at its
    // end; none of them acts. Then a tap on a name and one on the press part of the next row do
    // what a tap does: each expected act is among the acts. Screens saved: dragged, tapped.
    void DragsAndTaps(const std::string& name, const std::string& press,
                      const std::vector<std::string>& nameTap,
                      const std::vector<std::string>& pressTap) {
        ASSERT_TRUE(parts.count(name) && parts.count(press)) << demo.Output();
        const Rect shown = parts[name];
        ASSERT_TRUE(WaitForFrame([&](const xvfbtest::Frame& f) {
            return xvfbtest::CountPixels(f, shown, [](uint32_t p) { return p != 0; }) > 20;
        })) << Shot("first");
        const xvfbtest::Frame first = frame;
        struct TDrag {
            const std::string& part;
            int dy;
        };
        for (const TDrag& d : {TDrag{press, 400}, TDrag{name, -400}, TDrag{press, -400}}) {
            SCOPED_TRACE(d.part + " by " + std::to_string(d.dy));
            const int want = std::clamp(scroll - d.dy, 0, range);
            const int lines = LineFor(d.part, d.dy, scroll / step - 1);
            const TFingerResult r = Drag(parts[d.part].CenterX(), PartY(d.part, lines), d.dy);
            ASSERT_TRUE(r.released) << demo.Output();
            EXPECT_EQ(r.scroll, want) << demo.Output();
            EXPECT_EQ(r.acts, std::vector<std::string>{});
        }
        EXPECT_TRUE(
            WaitForFrame([&](const xvfbtest::Frame& f) { return f.pixels != first.pixels; }));
        Shot("dragged");
        const xvfbtest::Frame dragged = frame;
        struct TTap {
            const std::string& part;
            const std::vector<std::string>& acts;
        };
        // Rows wholly in view: a tap that selects scrolls no further.
        int lines = LineFor(name, 0, (scroll + step - 1) / step);
        for (const TTap& t : {TTap{name, nameTap}, TTap{press, pressTap}}) {
            if (t.acts.empty()) continue;  // a tap that would leave the list's window
            SCOPED_TRACE("a tap on " + t.part);
            const int before = scroll;
            lines = LineFor(t.part, 0, lines);
            const TFingerResult r = Tap(parts[t.part].CenterX(), PartY(t.part, lines++));
            ASSERT_TRUE(r.released) << demo.Output();
            for (const std::string& act : t.acts)
                EXPECT_NE(std::find(r.acts.begin(), r.acts.end(), act), r.acts.end())
                    << act << " missing; the demo said:\n"
                    << demo.Output();
            EXPECT_EQ(r.scroll, before);
        }
        WaitForFrame([&](const xvfbtest::Frame& f) { return f.pixels != dragged.pixels; });
        Shot("tapped");
    }
    // The same on the demo's list, the demo started on a screen of its own.
    void DragsAndTaps(const TDemoScreen& on, const std::string& name, const std::string& press,
                      const std::vector<std::string>& nameTap,
                      const std::vector<std::string>& pressTap) {
        StartScreen(on.screen, true);
        if (IsSkipped() || HasFatalFailure()) return;
        shotPrefix = on.shotPrefix;
        ASSERT_NO_FATAL_FAILURE(StartFingerDemo(on.argv));
        DragsAndTaps(name, press, nameTap, pressTap);
    }

    std::string listName;
    int range = 0;
    int step = 0;
    int scroll = 0;
    std::map<std::string, Rect> parts;
};

// A page demo shown in one of its modes on a screen of its own, the screen looked at as a whole.
class DemoModeOnXvfb : public xvfbtest::DemoOnXvfb {
protected:
    // The prefix of the saved screens' names and the demo program.
    DemoModeOnXvfb(std::string shotPrefix, std::string program)
        : DemoOnXvfb(std::move(shotPrefix)), program(std::move(program)) {}

    // Starts the demo in mode on a new screen (its folder named from screen, no xdotool) and
    // waits for more than atLeast pixels of colour on it; the screen is saved as <mode>.png,
    // and the test fails with missing and that file when the colour never shows.
    void Shows(const std::string& screen, const std::string& mode, uint32_t colour, int atLeast,
               const std::string& missing) {
        StartScreen(screen, false);
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_NO_FATAL_FAILURE(StartDemo({program, mode}));
        const bool shown = WaitForFrame([&](const Frame& f) {
            return xvfbtest::CountPixels(f, 0, 0, 1920, 1200,
                                         [&](uint32_t p) { return p == colour; }) > atLeast;
        });
        const std::string shot = Shot(mode);
        ASSERT_TRUE(shown) << missing << "; saved as " << shot;
    }

    std::string program;
};

// The plate of the skin's list rows (the address book's, the TV wall's channels).
constexpr uint32_t kRowPlate = 0x24364C;

// The address book's list on the console's pages (skin/addrbook.xml): rows 72 high, from y 283
// on the call page.
constexpr int kBookRowTop = 283;
constexpr int kBookRowHeight = 72;

// The middle of row i of a book list whose rows start at listTop.
constexpr int BookRowY(int i, int listTop = kBookRowTop) {
    return listTop + i * kBookRowHeight + kBookRowHeight / 2;
}

// Row i's band of a book list from listTop: the rows' background over most of it.
inline bool BookRowBack(const Frame& f, int i, int listTop = kBookRowTop) {
    const int top = listTop + i * kBookRowHeight;
    return xvfbtest::CountPixels(f, 200, top + 4, 1300, top + kBookRowHeight - 4,
                                 [](uint32_t p) { return p == kRowPlate; }) > 5000;
}

// The band and its text at its left (light pixels; offline rows are grey).
inline bool BookRowDrawn(const Frame& f, int i, int listTop = kBookRowTop) {
    const int top = listTop + i * kBookRowHeight;
    return BookRowBack(f, i, listTop) &&
           xvfbtest::CountPixels(f, 60, top + 4, 700, top + kBookRowHeight - 4, [](uint32_t p) {
               return ((p >> 16) & 0xFF) > 0x60 && ((p >> 8) & 0xFF) > 0x60;
           }) > 20;
}

// The console logged in by itself to a simulated terminal (the room "Board") whose address
// book is generated from book ("ENTRIES,GROUPS,RELATIONS"); knobs, when given, are the
// terminal's commands run before any other (its --script).
class BookOnXvfb : public xvfbtest::ConsoleOnXvfb {
protected:
    BookOnXvfb(std::string terminalIp, std::string shotPrefix, const std::string& book,
               std::string knobs = {})
        : ConsoleOnXvfb(std::move(terminalIp), std::move(shotPrefix)), knobs(std::move(knobs)) {
        terminalExtraArgs = {"--room", "Board", "--addrbook", book};
    }

    void SetUp() override {
        if (!knobs.empty()) {
            script = std::filesystem::temp_directory_path() /
                     (shotPrefix + std::to_string(getpid()) + ".knobs");
            std::ofstream(script) << knobs;
            terminalExtraArgs.insert(terminalExtraArgs.end(), {"--script", script.string()});
        }
        ConsoleOnXvfb::SetUp();
    }
    void TearDown() override {
        ConsoleOnXvfb::TearDown();
        std::error_code ec;
        if (!script.empty()) std::filesystem::remove(script, ec);
    }

    // 呼叫 on the main menu's bar pressed until the screen shows what done looks for: up to
    // attempts times, a pixel further each time (a press on a fresh window now and then never
    // reaches it).
    bool PressCall(const std::function<bool(const Frame&)>& done, int attempts = 3) {
        for (int attempt = 0; attempt < attempts; ++attempt) {
            Click(132, xvfbtest::kMenuTop + 64, attempt);
            if (WaitForFrame(done, ClickAgainMs())) return true;
        }
        return false;
    }

    std::string knobs;
    std::filesystem::path script;
};

}  // namespace fingerxvfb
