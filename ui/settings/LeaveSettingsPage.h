// Leaving a settings page from its own bottom buttons ("返 回", "退 出") as the title bar's back
// leaves it: the page slides out and the settings menu's title, case and back name come back,
// so that the next back leads home. The settings menu's own buttons leave it the same way: the
// overview comes back with the frame's look. Without the main frame showing the page (a page on
// its own, the page bench) the window only slides out: to the left, or down for the menu
// (bSlidesDown).
//
// UI thread only.
#pragma once

#include <string_view>

class IPageServices;

namespace settingspage {
void LeaveThroughTitleBack(std::wstring_view page, IPageServices& services,
                           bool bSlidesDown = false);
}  // namespace settingspage
