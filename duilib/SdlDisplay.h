// CSdlDisplay: the display backend that shows the console. One SDL window is the screen;
// every visible top-level window is drawn into it from its backing surface, in z-order. Only
// the parts of the screen that changed are composed again and uploaded to the SDL window: a
// blinking tip costs its own few pixels, not a frame. On an X display small changes go to
// the window as plain images (sent and done), not through SDL's shared memory, after which
// SDL waits for the server's answer: an idle panel's blink then costs no round trip to the
// server and no second wake of the UI thread.
// SDL's mouse, touch (as mouse), key and text events become injected window input, and
// the UI thread waits for them in SDL. Other threads wake it with an SDL user event.
// On a desktop smaller than the screen the window is the screen scaled down to fit, and
// pointer positions are scaled back.
#pragma once

#include <cstdint>
#include <vector>

#include "win32/display.h"

struct SDL_Window;
struct SDL_Surface;
struct SDL_Rect;
struct _cairo_surface;
union SDL_Event;

namespace DuiLib {

class CSdlDisplay : public win32::DisplayBackend {
public:
    CSdlDisplay();
    ~CSdlDisplay() override;
    CSdlDisplay(const CSdlDisplay&) = delete;
    CSdlDisplay& operator=(const CSdlDisplay&) = delete;

    // False when SDL could not open its window (no display); nothing is shown then.
    bool IsOpen() const { return m_pWindow != nullptr; }
    // The SDL window that is the screen; null when not open.
    SDL_Window* GetWindow() const { return m_pWindow; }
    void Present(const std::vector<win32::HWND>& windows,
                 const std::vector<win32::RECT>& changed) override;
    // Composes and uploads the whole screen.
    void Present(const std::vector<win32::HWND>& windows);
    void Wait(win32::DWORD timeoutMs) override;
    void Wake() override;
    // Moves the SDL window with the pointer until the left button is released.
    bool BeginHostMove() override;
    // The last presented screen, ARGB (for tests and screenshots); 0 outside it.
    uint32_t PixelAt(int x, int y) const;
    // Turns one SDL event into window input; false for events it does not handle.
    bool HandleEvent(const SDL_Event& event);
    // Window size over screen size (1 unless the desktop is smaller than the screen).
    double GetScale() const { return m_fScale; }

private:
    win32::POINT ToScreen(int x, int y) const;
    // Copies the areas (screen coordinates) of the composed screen to the SDL window, scaled
    // when it is, and shows them.
    void Upload(std::vector<win32::RECT> areas);
    // Moves the window along a screen drag to where the pointer is now.
    void FollowPointer();
    // Sends small areas of the window surface (its coordinates) to the X window as images;
    // false when it does not (no X display, a large area): SDL shows them then.
    bool PutToX11(const SDL_Surface* target, const std::vector<SDL_Rect>& areas);

    SDL_Window* m_pWindow = nullptr;
    _cairo_surface* m_pScreen = nullptr;
    // The SDL window's surface the last upload went to: a new one holds nothing yet.
    const void* m_pUploadedTo = nullptr;
    uint32_t m_uWakeEvent = 0;
    // On an X display: the connection, the window, its visual and depth, all as the window was
    // made, and a graphics context made at the first small upload (null elsewhere).
    void* m_pX11Display = nullptr;
    unsigned long m_uX11Window = 0;
    void* m_pX11Visual = nullptr;
    int m_nX11Depth = 0;
    void* m_pX11Gc = nullptr;
    double m_fScale = 1.0;
    // A drag of the whole screen: where the pointer and the window were on the desktop.
    bool m_bHostMove = false;
    int m_nMoveMouseX = 0, m_nMoveMouseY = 0, m_nMoveWindowX = 0, m_nMoveWindowY = 0;
    // Where on the desktop the last left press and release were made, and whether the button
    // is down: a move starts from the press, not from where the pointer is once the press has
    // been handled, and a press handled after its release (a burst of events taken at once)
    // still moves the window by the whole drag.
    bool m_bPressKnown = false, m_bLeftDown = false;
    int m_nPressX = 0, m_nPressY = 0, m_nReleaseX = 0, m_nReleaseY = 0;
};

}  // namespace DuiLib
