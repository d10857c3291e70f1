// CZelMsgManager: the UI event bus. It carries UI message ids from the facades' hidden windows
// and from the pages to every registered top-level window of the console.
//
// Each page window registers its handle when it is created (AddWindow) and leaves when it is
// destroyed (RemoveWindow); the bus keeps one AppFrame::CWndObserver per handle in an
// AppFrame::CMsgManager, so a record goes to the observers in the order they were added.
//   SendMsg: every observer's Send, in order; returns when each window has handled it.
//   PostMsg: every observer's Post, in order; returns at once. The road of every session
//            notification: the facade's window procedure receives the controllers' synchronous
//            sends and posts the ids on here.
//
// Parameters that point to the sender's passing data (see UIMsgPayload.h): PostMsg copies the
// data into a record owned by the posted message and hands the copy's address to the pages.
// Such a record is not posted to the windows directly but through the bus's hidden relay
// window, one relay message per observer in list order; the relay delivers it to its observer
// synchronously (Send) and drops its reference afterwards. So each window still handles the id
// in its turn in the thread's queue, and the copy lives until the last window has handled it,
// even when a handler runs a modal loop before it reads the data.
//
// Ids that only say "read again" (UI_REFRESH_DOV_LIST, the room lists, and
// UI_REFRESH_MTS_VIDEOS_NTY, some room's video sources: whoever handles them reads the lists as
// they are then) are folded: while one is queued for a window, further posts of it only replace
// its parameters, so a burst of room notices (one per room while a conference starts) gives each
// window one delivery, with the last parameters. A page window (one with a paint manager) that is
// hidden when its delivery comes keeps it until the window is seen again (the kit's
// CDueUntilSeenUI, with the window as its view): a hidden page brings its lists up to date when it
// appears, not at every notice. A window that must act on such an id while hidden says so with
// DeliverWhileHidden.
//
// Threads: UI thread only, like the windows; the bus takes no lock. Created once at start-up
// before either facade and never destroyed in the program (tests destroy theirs).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>

#include "duilib/DueUntilSeen.h"
#include "uiframe/MsgManager.h"
#include "uiframe/Singleton.h"
#include "win32/types.h"

using tagMsgParam = AppFrame::tagMsgParam;

class IZelMsgManager : public AutoUIFactory::Singleton<IZelMsgManager> {
public:
    ~IZelMsgManager() override = default;
    virtual void SendMsg(const tagMsgParam* param) = 0;
    virtual void PostMsg(const tagMsgParam* param) = 0;
    // Adding an observer already in the list, or removing one that is not, does nothing. The bus
    // never deletes these observers: they stay their caller's.
    virtual void AddObserver(AppFrame::IObserver<tagMsgParam>* observer) = 0;
    virtual void RemoveObserver(AppFrame::IObserver<tagMsgParam>* observer) = 0;
    // A handle already registered, or not registered, leaves everything as it is.
    virtual void AddWindow(win32::HWND hWnd) = 0;
    virtual void RemoveWindow(win32::HWND hWnd) = 0;
    // The registered window gets folded ids also while it is hidden.
    virtual void DeliverWhileHidden(win32::HWND hWnd) = 0;
};

class CZelMsgManager : public IZelMsgManager {
public:
    CZelMsgManager();
    ~CZelMsgManager() override;

    // The process-wide bus, or null before start-up created it.
    static CZelMsgManager* GetInstance();

    void SendMsg(const tagMsgParam* param) override;
    void PostMsg(const tagMsgParam* param) override;
    void AddObserver(AppFrame::IObserver<tagMsgParam>* observer) override;
    void RemoveObserver(AppFrame::IObserver<tagMsgParam>* observer) override;
    void AddWindow(win32::HWND hWnd) override;
    void RemoveWindow(win32::HWND hWnd) override;
    void DeliverWhileHidden(win32::HWND hWnd) override;

    // Ids folded while queued, and held for hidden page windows.
    static bool IsFolded(uint32_t dwMsgId);

    bool IsWindowRegistered(win32::HWND hWnd) const { return m_windows.count(hWnd) != 0; }
    size_t GetWindowCount() const { return m_windows.size(); }
    size_t GetObserverCount() const { return m_msgManager.Observers().size(); }
    // Deliveries of copied records still waiting in the queue.
    size_t GetPendingCount() const { return m_pending.size(); }
    // Folded ids queued or held for the windows.
    size_t GetFoldedCount() const { return m_folded.size(); }

private:
    struct TOwnedMsg;
    // One folded id of one observer: the parameters of its last post, queued to the relay
    // window or held until the observer's window is shown.
    struct TFolded {
        tagMsgParam param{};
        bool bQueued = false;
    };
    using TFoldKey = std::pair<AppFrame::IObserver<tagMsgParam>*, uint32_t>;
    struct TRelayItem {
        std::shared_ptr<TOwnedMsg> pMsg;
        AppFrame::IObserver<tagMsgParam>* pObserver = nullptr;
    };

    static win32::LRESULT RelayWndProc(win32::HWND hWnd, win32::UINT uMsg, win32::WPARAM wParam,
                                       win32::LPARAM lParam);
    void Deliver(uint64_t itemId);
    void DropPending(const AppFrame::IObserver<tagMsgParam>* observer);
    void PostFolded(const tagMsgParam* param);
    bool QueueFolded(const TFoldKey& key);
    void DeliverFolded(const TFoldKey& key);
    // The window was seen again: what it holds is queued for it.
    void OnWindowShown(win32::HWND hWnd);
    // The page window of the observer that holds folded ids while hidden, and its hold; null
    // for others.
    std::pair<win32::HWND, DuiLib::CDueUntilSeenUI*> HoldOf(
        const AppFrame::IObserver<tagMsgParam>* observer) const;

    // The window registry: each handle's observer, owned by the bus.
    std::map<win32::HWND, std::unique_ptr<AppFrame::CWndObserver>> m_windows;
    AppFrame::CMsgManager m_msgManager;
    // The hidden window through which records with copied data are delivered.
    win32::HWND m_hRelayWnd = nullptr;
    // Deliveries posted to the relay window and not yet made, by the id the relay message carries.
    std::map<uint64_t, TRelayItem> m_pending;
    uint64_t m_nNextItemId = 1;
    // Folded ids by observer and id; the relay message of a queued one carries its key's slot.
    std::map<TFoldKey, TFolded> m_folded;
    std::map<uint64_t, TFoldKey> m_foldedQueue;
    // Page windows that hold folded ids while hidden, each with its hold: due while it holds
    // some, and queued again when the kit sees the window shown.
    std::map<win32::HWND, std::unique_ptr<DuiLib::CDueUntilSeenUI>> m_holds;
};

// Posts a UI id that a page raises itself to every registered window. False only when the bus
// does not exist.
bool PostUIMsg(uint32_t dwMsgId, win32::WPARAM wParam, win32::LPARAM lParam);
