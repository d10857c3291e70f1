/*
 * Turns the command line into a display choice, and the choice into a backend object that the
 * caller owns. An unforced choice ends in a headless display when no desktop is found or the SDL
 * window stays closed.
 */
#include "duilib/DisplayChoice.h"

#include <cstdlib>
#include <cstring>

#include "duilib/SdlDisplay.h"

namespace DuiLib {

DisplayChoice ParseDisplaySwitch(int argc, char** argv) {
    DisplayChoice choice = DisplayChoice::Auto;
    // Starts at 1 to pass over the program name. A later switch overrides an earlier one, and
    // other arguments are ignored.
    for (int i = 1; i < argc; ++i) {
        if (argv[i] == nullptr) continue;
        if (std::strcmp(argv[i], "--display=sdl") == 0)
            choice = DisplayChoice::Sdl;
        else if (std::strcmp(argv[i], "--display=headless") == 0)
            choice = DisplayChoice::Headless;
    }
    return choice;
}

std::unique_ptr<win32::DisplayBackend> CreateDisplay(DisplayChoice choice, std::string* error) {
    if (choice == DisplayChoice::Headless) return std::make_unique<win32::HeadlessDisplay>();
    if (choice == DisplayChoice::Auto) {
        const char* x11 = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        // An empty variable counts as unset; one non-empty variable is enough to try SDL.
        if ((x11 == nullptr || *x11 == 0) && (wayland == nullptr || *wayland == 0)) {
            if (error) *error = "no desktop: DISPLAY and WAYLAND_DISPLAY are unset";
            return std::make_unique<win32::HeadlessDisplay>();
        }
    }
    auto sdl = std::make_unique<CSdlDisplay>();
    if (sdl->IsOpen()) return sdl;
    if (error) *error = "the SDL window could not open";
    if (choice == DisplayChoice::Auto) return std::make_unique<win32::HeadlessDisplay>();
    return nullptr;
}

}  // namespace DuiLib
