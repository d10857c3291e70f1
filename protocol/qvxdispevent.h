#pragma once

// CQvxDispEvent: the base of every object that receives messages of the terminal protocol
// or of the conference server client (the terminal session, its controllers, the
// address-book controller, the server client's controllers).
//
// It holds the handler map (event id -> member operation of the controller), the window
// that the controller notifies, and the two operations through which a message driver
// delivers a received message and reports that an awaited reply did not come.
//
// Threads: no lock. The map is written only while the controller is built, before any
// driver can deliver to it, and read only by the delivering thread (the UI thread for the
// terminal and address-book drivers). The notification window is written once by the UI
// facade at start-up, on the UI thread.

#include <cstdint>
#include <functional>
#include <map>

#include "platform/bexdef.h"
#include "win32/types.h"

class CQvxDispEvent {
public:
    using Handler = std::function<void(CMessage*)>;

    CQvxDispEvent() = default;
    virtual ~CQvxDispEvent();
    CQvxDispEvent(const CQvxDispEvent&) = delete;
    CQvxDispEvent& operator=(const CQvxDispEvent&) = delete;

    // Delivers one received message: the handler registered for its event, if any. The
    // message and its body belong to the caller and are valid only during the call. Every
    // controller uses this one body; it is virtual so that a driver reaches it through the
    // base.
    virtual void DispEvent(CMessage* pMsg);
    // The reply awaited for the command of wEvent did not arrive in time.
    virtual void OnTimeOut(uint16_t wEvent) = 0;

    // A later registration for the same event replaces the earlier one.
    void RegisterHandler(uint16_t wEvent, Handler handler);
    // Member-operation form: RegisterHandler(ev, &CMyCtrl::OnSomething).
    template <class T>
    void RegisterHandler(uint16_t wEvent, void (T::*pfn)(CMessage*)) {
        T* self = static_cast<T*>(this);
        RegisterHandler(wEvent, Handler([self, pfn](CMessage* m) { (self->*pfn)(m); }));
    }
    bool HasHandler(uint16_t wEvent) const { return FindHandler(wEvent) != nullptr; }
    const Handler* FindHandler(uint16_t wEvent) const;
    void ClearHandlers() { m_mapHandlers.clear(); }

    // Sends dwMsg synchronously to the notification window and returns its result; 0 and
    // nothing sent while no window is set.
    win32::LRESULT SendUIMessage(uint32_t dwMsg, win32::WPARAM wParam, win32::LPARAM lParam);

    // The window that the UI facade binds to this controller (null: none).
    win32::HWND m_hNotifyWnd = nullptr;

private:
    std::map<uint16_t, Handler> m_mapHandlers;
};
