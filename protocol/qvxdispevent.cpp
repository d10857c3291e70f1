/*
 * Finds the handler of an event in a map and calls it with the message; a null message or an event
 * without handler is dropped silently.
 */
#include "protocol/qvxdispevent.h"

#include <utility>

#include "win32/window.h"

CQvxDispEvent::~CQvxDispEvent() {
    m_mapHandlers.clear();
}

void CQvxDispEvent::DispEvent(CMessage* pMsg) {
    if (pMsg == nullptr) return;
    const Handler* handler = FindHandler(pMsg->event);
    if (handler == nullptr) return;
    (*handler)(pMsg);
}

void CQvxDispEvent::RegisterHandler(uint16_t wEvent, Handler handler) {
    m_mapHandlers[wEvent] = std::move(handler);
}

// The pointer leads into the map itself, so it must not be kept across ClearHandlers.
const CQvxDispEvent::Handler* CQvxDispEvent::FindHandler(uint16_t wEvent) const {
    auto it = m_mapHandlers.find(wEvent);
    return it == m_mapHandlers.end() ? nullptr : &it->second;
}

win32::LRESULT CQvxDispEvent::SendUIMessage(uint32_t dwMsg, win32::WPARAM wParam,
                                            win32::LPARAM lParam) {
    if (m_hNotifyWnd == nullptr) return 0;
    return win32::SendMessage(m_hNotifyWnd, dwMsg, wParam, lParam);
}
