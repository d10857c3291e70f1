/*
 * Fans a window message out to the observers in the order they were added, sent or posted. Both
 * ways run through ForEach, which walks a copy of the list and uses the depth counter and the
 * removal record to cope with handlers that change the list.
 */
#include "uiframe/MsgManager.h"

#include <algorithm>

#include "win32/window.h"

namespace AppFrame {

bool CWndObserver::Send(const tagMsgParam* param) {
    return win32::SendMessage(m_hWnd, param->uMsg, param->wParam, param->lParam) != 0;
}

bool CWndObserver::Post(const tagMsgParam* param) {
    return win32::PostMessage(m_hWnd, param->uMsg, param->wParam, param->lParam) != FALSE;
}

CMsgManager::~CMsgManager() {
    // The list is emptied before the first delete, so an observer's destructor that calls
    // RemoveObserver finds nothing and disturbs no iteration.
    std::vector<IObserver<tagMsgParam>*> observers;
    observers.swap(m_observers);
    for (IObserver<tagMsgParam>* observer : observers) delete observer;
}

bool CMsgManager::Contains(const IObserver<tagMsgParam>* observer) const {
    return std::find(m_observers.begin(), m_observers.end(), observer) != m_observers.end();
}

template <class Call>
void CMsgManager::ForEach(Call call) {
    const std::vector<IObserver<tagMsgParam>*> snapshot = m_observers;
    ++m_nWalkDepth;
    for (IObserver<tagMsgParam>* observer : snapshot) {
        // An earlier observer's handler may have removed (and destroyed) this one.
        if (observer == nullptr || !Contains(observer)) continue;
        // Contains compares addresses only: a new observer at a removed one's address passes that
        // test, and this record keeps it out of the running walk.
        if (std::find(m_removedDuringWalk.begin(), m_removedDuringWalk.end(), observer) !=
            m_removedDuringWalk.end())
            continue;
        call(observer);
    }
    // A handler may start an inner walk; when depth falls from 2 to 1 the record stays, since the
    // outer walk still needs it.
    if (--m_nWalkDepth == 0) m_removedDuringWalk.clear();
}

void CMsgManager::SendToAll(const tagMsgParam* param) {
    ForEach([param](IObserver<tagMsgParam>* o) { o->Send(param); });
}

void CMsgManager::PostToAll(const tagMsgParam* param) {
    ForEach([param](IObserver<tagMsgParam>* o) { o->Post(param); });
}

void CMsgManager::AddObserver(IObserver<tagMsgParam>* observer) {
    if (!Contains(observer)) m_observers.push_back(observer);
}

void CMsgManager::RemoveObserver(IObserver<tagMsgParam>* observer) {
    auto it = std::find(m_observers.begin(), m_observers.end(), observer);
    if (it == m_observers.end()) return;
    m_observers.erase(it);
    if (m_nWalkDepth > 0) m_removedDuringWalk.push_back(observer);
}

}  // namespace AppFrame
