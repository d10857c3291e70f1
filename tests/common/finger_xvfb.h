// A finger on a page demo's list under Xvfb: xdotool presses a point, moves in steps and
// releases; the demo's fingerdemo::CFingerWatch tells what the list and the page did (see
// tests/common/finger_demo.h). Points are in design pixels; the screen is half the design size.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/xvfb_util.h"

namespace fingerxvfb {

using xvfbtest::Rect;

// What the demo said between a press and the end of its release.
struct TFingerResult {
    bool released = false;
    int scroll = 0;                 // the list's position after the release
    std::vector<std::string> acts;  // "<type> <sender>"
};

class FingerOnXvfb : public xvfbtest::DemoOnXvfb {
protected:
    explicit FingerOnXvfb(std::string shotPrefix) : DemoOnXvfb(std::move(shotPrefix)) {}

    // Starts the demo and reads what it says of its list up to "WATCHING": its name, range
    // and row step, and the places of a row's parts.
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
    void Xdo(std::vector<std::string> args) {
        args.insert(args.begin(), "/usr/bin/xdotool");
        xvfbtest::Child::Run(args, display);
    }
    void MoveTo(int designX, int designY) {
        Xdo({"mousemove", "--sync", std::to_string(designX / 2), std::to_string(designY / 2)});
    }
    // A finger pressed at (x, y), moved by dy in steps of 40 design pixels, released there.
    TFingerResult Drag(int x, int y, int dy) {
        MoveTo(x, y);
        Xdo({"mousedown", "1"});
        const int steps = std::max(1, std::abs(dy) / 40);
        for (int i = 1; i <= steps; ++i) MoveTo(x, y + dy * i / steps);
        Xdo({"mouseup", "1"});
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

    std::string listName;
    int range = 0;
    int step = 0;
    int scroll = 0;
    std::map<std::string, Rect> parts;
};

}  // namespace fingerxvfb
