// An Xvfb server for a screen test: it picks a free display number itself and writes it once
// it is ready (-displayfd), so tests on one machine never ask for the same display.
#pragma once

#include <string>
#include <vector>

#include "tests/common/child_process.h"

namespace zel_test {

// Starts Xvfb in xvfb with one screen of width by height (24 bits) and the extra arguments.
// False when the program did not start; number ("1" for ":1") is empty when it started but gave
// no display in time.
inline bool StartXvfb(Child& xvfb, int width, int height, std::string& number,
                      const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args{
        "/usr/bin/Xvfb", "-displayfd", "3",
        "-screen",       "0",          std::to_string(width) + "x" + std::to_string(height) + "x24",
        "-nolisten",     "tcp"};
    args.insert(args.end(), extra.begin(), extra.end());
    number.clear();
    if (!xvfb.Start(args, {}, 3)) return false;
    if (!xvfb.ReadLine(number, kDeadlineMs)) number.clear();
    return true;
}

}  // namespace zel_test
