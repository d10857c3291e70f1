// The screen tests of the panel's media tabs: what their selection pages show on the screen.
#pragma once

#include <cstdint>

#include "tests/app/xvfb_util.h"

namespace xvfbtest {

// A tab's selection page (discussion, audio mix, poll, roll call) over the panel: its search
// edit, a white field no other page of the tabs shows that large.
inline bool SelectionPageShown(const Frame& f) {
    return CountPixels(f, 0, 0, 1920, 1200, [](uint32_t p) { return p == 0xFFFFFF; }) > 4000;
}

}  // namespace xvfbtest
