// The message manager: a fan-out of window messages to an ordered list of observers. The UI
// event bus keeps one and registers an observer per window, so that every session
// notification reaches every registered window.
#pragma once

#include <cstdint>
#include <vector>

#include "win32/types.h"

namespace AppFrame {

struct tagMsgParam {
    uint32_t uMsg = 0;
    win32::WPARAM wParam = 0;
    win32::LPARAM lParam = 0;
};

template <class TParam>
class IObserver {
public:
    virtual ~IObserver() = default;
    virtual bool Send(const TParam* param) = 0;
    virtual bool Post(const TParam* param) = 0;
};

// The observer of one window.
class CWndObserver : public IObserver<tagMsgParam> {
public:
    explicit CWndObserver(win32::HWND hWnd) : m_hWnd(hWnd) {}
    // SendMessage; true when the window's answer is not zero.
    bool Send(const tagMsgParam* param) override;
    // PostMessage; true when the message was queued.
    bool Post(const tagMsgParam* param) override;
    win32::HWND GetHWnd() const { return m_hWnd; }

private:
    const win32::HWND m_hWnd;
};

class IMsgManager {
public:
    // Destroys the observers still in the list.
    virtual ~IMsgManager() = default;
    virtual void SendToAll(const tagMsgParam* param) = 0;
    virtual void PostToAll(const tagMsgParam* param) = 0;
    virtual void AddObserver(IObserver<tagMsgParam>* observer) = 0;
    // Takes the observer out of the list without destroying it.
    virtual void RemoveObserver(IObserver<tagMsgParam>* observer) = 0;
};

// UI thread only. An observer may add or remove observers while it handles a sent message:
// a walk goes over the list as it was when the walk began and skips every observer removed
// since (even when a new observer was then added at the same address).
class CMsgManager : public IMsgManager {
public:
    CMsgManager() = default;
    ~CMsgManager() override;
    CMsgManager(const CMsgManager&) = delete;
    CMsgManager& operator=(const CMsgManager&) = delete;

    void SendToAll(const tagMsgParam* param) override;
    void PostToAll(const tagMsgParam* param) override;
    void AddObserver(IObserver<tagMsgParam>* observer) override;
    void RemoveObserver(IObserver<tagMsgParam>* observer) override;
    const std::vector<IObserver<tagMsgParam>*>& Observers() const { return m_observers; }

private:
    template <class Call>
    void ForEach(Call call);
    bool Contains(const IObserver<tagMsgParam>* observer) const;

    std::vector<IObserver<tagMsgParam>*> m_observers;
    int m_nWalkDepth = 0;
    // Observers removed while a walk runs; cleared when the outermost walk ends.
    std::vector<const IObserver<tagMsgParam>*> m_removedDuringWalk;
};

}  // namespace AppFrame
