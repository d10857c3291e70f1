// The display backend: what the UI thread's message loop waits in and presents to. Without a
// backend a thread waits on its own condition variable. The headless backend shows nothing and
// records what it was asked to present; the window kit brings the real one.
#pragma once

#include <condition_variable>
#include <mutex>
#include <vector>

#include "win32/types.h"

namespace win32 {

class DisplayBackend {
public:
    virtual ~DisplayBackend() = default;
    // The visible top-level windows from the bottom of the z-order to the top, and the parts of
    // the screen that changed (screen coordinates, within the screen, none of them empty): the
    // rest of the screen still shows what was presented last. Called on the backend's thread,
    // with no lock held, when windows were shown, hidden, moved, restacked or painted since the
    // last call and the thread is about to wait. The first call after the backend is installed
    // names the whole screen.
    virtual void Present(const std::vector<HWND>& windows, const std::vector<RECT>& changed) = 0;
    // Waits up to timeoutMs (INFINITE: no limit) for native input or Wake. Native input is
    // handed on with InjectMouse, InjectKey and InjectChar before it returns.
    virtual void Wait(DWORD timeoutMs) = 0;
    // Ends the current or the next Wait early. Any thread.
    virtual void Wake() = 0;
    // A caption drag of a window that covers the whole screen: the screen itself is what the
    // operator drags, so the backend moves its host window on the desktop with the pointer
    // until the button is released. False when it cannot (nothing moves then).
    virtual bool BeginHostMove() { return false; }
};

// Installs the backend for the calling thread (the UI thread); nullptr removes it. The caller
// keeps the backend alive while installed.
void SetDisplayBackend(DisplayBackend* backend);

class HeadlessDisplay : public DisplayBackend {
public:
    void Present(const std::vector<HWND>& windows, const std::vector<RECT>& changed) override;
    void Wait(DWORD timeoutMs) override;
    void Wake() override;

    int PresentCount() const;
    std::vector<HWND> LastPresented() const;
    // The parts of the screen the last present named.
    std::vector<RECT> LastChanged() const;

private:
    mutable std::mutex lock_;
    std::condition_variable cv_;
    bool woken_ = false;               // under lock_
    int presentCount_ = 0;             // under lock_
    std::vector<HWND> lastPresented_;  // under lock_
    std::vector<RECT> lastChanged_;    // under lock_
};

}  // namespace win32
