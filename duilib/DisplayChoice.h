// Which display the console uses: "--display=sdl" or "--display=headless" on the command
// line force one; otherwise the SDL window when a desktop is there (DISPLAY or
// WAYLAND_DISPLAY set and SDL opens its window), else headless. Tests keep the headless
// default by not asking for a display at all.
#pragma once

#include <memory>
#include <string>

#include "win32/display.h"

namespace DuiLib {

enum class DisplayChoice { Auto, Sdl, Headless };

DisplayChoice ParseDisplaySwitch(int argc, char** argv);
// The backend for the choice. Auto falls back to headless (with the reason in *error); a
// forced SDL display that cannot open gives null.
std::unique_ptr<win32::DisplayBackend> CreateDisplay(DisplayChoice choice,
                                                     std::string* error = nullptr);

}  // namespace DuiLib
