// CPaintManagerUI: the bridge between one window and its control tree.
//
// Every kit window owns one paint manager. The window procedure hands it each message
// (MessageHandler); the manager lays the tree out when something changed, paints it into
// the window's backing surface on WM_PAINT, routes pointer and key input to controls as
// TEventUI events, runs per-control timers, and sends notifications (TNotifyUI) to the
// registered INotifyUI listeners, synchronously and in registration order.
//
// Order of dispatch, fixed here once:
//   queued messages:  queued-message hook, then per window its accelerator translators
//                     and pre-message filters (TranslateMessage, from the message loop);
//   every message:    message filters in registration order (a filter that sets the
//                     handled flag ends the message), then the manager's own handling,
//                     then the window's default procedure.
//
// Re-entrancy: a handler may remove controls (even the one being handled) or close the
// window. Removed controls are not deleted while any dispatch of this manager runs; they
// are deleted when the outermost dispatch returns. A message loop run inside a dispatch (a
// modal box) marks itself with NestedLoopScope: controls made inside it are deleted once the
// dispatches above the loop return. Pointers the manager keeps (hover, capture, focus) are
// dropped as soon as their control leaves the tree.
//
// Work due until seen (CDueUntilSeenUI): a view that a notice found hidden owes its rows; the
// manager makes them at the window's show messages and, for views that came into sight some
// other way, after the layout and before the drawing of each paint of the visible window.
//
// Repainting: a layout pass invalidates only the controls it moves or resizes, at their old
// and new places, so a list that scrolls repaints its own visible area, not the window around
// it. The whole window is invalidated only where it all changes (attached, resized, shown).
//
// Threads: UI thread only, like the windows.
//
// Layout scaling: when the skin's design screen (1920 by 1200) differs from the screen the
// console runs on, geometry is scaled by the process-wide factors; attribute values and the
// setters that take design pixels go through ScaleX/ScaleY.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "duilib/Markup.h"
#include "duilib/RenderEngine.h"
#include "duilib/UIDefs.h"

struct _cairo_surface;

namespace win32 {
struct MSG;
class FileReplacement;
}  // namespace win32

namespace DuiLib {

class IPreMessageFilterUI {
public:
    virtual ~IPreMessageFilterUI() = default;
    virtual LRESULT PreMessageHandler(const win32::MSG* pMsg) = 0;
};

class ITranslateAccelerator {
public:
    virtual ~ITranslateAccelerator() = default;
    // 0 means translated (the message is not dispatched), anything else not translated.
    virtual LRESULT TranslateAccelerator(const win32::MSG* pMsg) = 0;
};

// Sees every queued message of the thread before anything else (drag and drop uses it).
class IQueuedMessageHookUI {
public:
    virtual ~IQueuedMessageHookUI() = default;
    virtual LRESULT PreTranslateMessage(const win32::MSG* pMsg) = 0;
    // A control and everything below it leave their paint manager (removed or destroyed);
    // they may be half destroyed already, so only their addresses count.
    virtual void OnControlRemoved(CControlUI*) {}
    // A press waiting on the control or inside it was dropped (CPaintManagerUI::DropPressOn):
    // the control shows another entry now.
    virtual void OnPressDropped(CControlUI*) {}
};

// What a control shows the operator, as far as a press on it means something: its text (a
// toggle's caption), its selected state (a check box, an option), whether it shows at all, and
// what its page declares a press on it means beyond that (CControlUI::SetPressMeaning: the row's
// state that decides the act). A press acts only while its control shows and means what it did
// when the finger went down; otherwise it is cancelled (UIEVENT_PRESSCANCEL).
struct TShownLook {
    std::wstring strText;
    std::wstring strMeaning;
    bool bSelected = false;
    bool bVisible = false;
    bool operator==(const TShownLook&) const = default;
    static TShownLook Of(CControlUI* pControl);
};

// Named sets of attribute changes read from "Case" elements of layouts. The system
// supplies the implementation through SetCaseManagerFactory.
class ICaseManagerUI {
public:
    virtual ~ICaseManagerUI() = default;
    virtual bool AddCase(CMarkupNode& node, CPaintManagerUI* pManager) = 0;
    virtual bool DoCase(std::wstring_view name, CPaintManagerUI* pManager, CControlUI* pParent) = 0;
};

// One name of a paint manager's name index: the controls registered under it, oldest first,
// linked through the controls themselves.
struct TControlNameEntry {
    CPaintManagerUI* pManager = nullptr;
    const std::wstring* pName = nullptr;  // the index's key
    CControlUI* pFirst = nullptr;
    CControlUI* pLast = nullptr;
};

class CPaintManagerUI {
public:
    CPaintManagerUI();
    ~CPaintManagerUI();
    CPaintManagerUI(const CPaintManagerUI&) = delete;
    CPaintManagerUI& operator=(const CPaintManagerUI&) = delete;

    // --- process-wide settings -------------------------------------------------------
    static void SetInstance(void* hInstance);
    static void* GetInstance();
    static void SetResourcePath(std::wstring_view path);
    static std::wstring GetResourcePath();
    static void SetResourceZip(std::wstring_view name);
    static std::wstring GetResourceZip();
    // Layout scaling: factors are screen size / design size; off means factor 1.
    static void SetLayoutScale(bool bOn, double fScaleX = 1.0, double fScaleY = 1.0);
    static bool IsLayoutScaled();
    static double GetScaleX();
    static double GetScaleY();
    static int ScaleX(int x);
    static int ScaleY(int y);
    static RECT ScaleRect(RECT rc);
    static SIZE ScaleSize(SIZE sz);
    static void SetCaseManagerFactory(ICaseManagerUI* (*factory)());
    static void SetQueuedMessageHook(IQueuedMessageHookUI* hook);
    static IQueuedMessageHookUI* QueuedMessageHook();

    // --- the window --------------------------------------------------------------------
    void Init(HWND hWnd);
    HWND GetPaintWindow() const { return m_hWndPaint; }
    bool AttachDialog(CControlUI* pControl);
    CControlUI* GetRoot() const { return m_pRoot; }
    // Releases the control tree (at the window's end).
    void ReleaseRoot();

    void Invalidate(const RECT& rcItem);
    void NeedUpdate() { m_bUpdateNeeded = true; }
    bool IsUpdateNeeded() const { return m_bUpdateNeeded; }
    // Lays the tree out over rcClient when needed (or always with bForce).
    void UpdateLayout(const RECT& rcClient, bool bForce = false);
    // Lays out and paints the tree into a cairo context, clipped to rcPaint.
    void PaintTo(HDC hDC, const RECT& rcClient, const RECT& rcPaint);
    // The window's backing surface; null before the first paint.
    _cairo_surface* GetBackingSurface() const { return m_pSurface; }
    // Lays out and paints what is pending into the backing surface.
    void PaintPending();
    // Writes the backing surface (laid out and painted first when needed) as a PNG file in
    // place of path, whole and only over a regular file (win32::FileReplacement); the second
    // form writes into the file given and commits it, whose Error then tells why it failed.
    [[nodiscard]] bool SaveSnapshot(const std::string& path);
    [[nodiscard]] bool SaveSnapshot(win32::FileReplacement& file);
    // Draws top-level windows (bottom of the z-order first) with their child windows at
    // their screen places.
    static void ComposeWindows(HDC hDC, const std::vector<HWND>& windows);
    // Writes the whole screen: every visible window's surface at its place, in z-order (a file
    // as SaveSnapshot writes it).
    [[nodiscard]] static bool SaveScreenSnapshot(const std::string& path);

    // Window attributes of the layout's Window element.
    SIZE GetInitSize() const { return m_szInitWindowSize; }
    void SetInitSize(int cx, int cy);  // design pixels
    RECT GetSizeBox() const { return m_rcSizeBox; }
    void SetSizeBox(RECT rc);
    RECT GetCaptionRect() const { return m_rcCaption; }
    void SetCaptionRect(RECT rc);
    SIZE GetRoundCorner() const { return m_szRoundCorner; }
    void SetRoundCorner(int cx, int cy);
    SIZE GetMinInfo() const { return m_szMinWindow; }
    void SetMinInfo(int cx, int cy);
    SIZE GetMaxInfo() const { return m_szMaxWindow; }
    void SetMaxInfo(int cx, int cy);
    void SetWindowAttribute(std::wstring_view name, std::wstring_view value);

    // --- fonts, colours, images, defaults ----------------------------------------------
    DWORD GetDefaultDisabledColor() const { return m_dwDefaultDisabledColor; }
    void SetDefaultDisabledColor(DWORD c) { m_dwDefaultDisabledColor = c; }
    DWORD GetDefaultFontColor() const { return m_dwDefaultFontColor; }
    void SetDefaultFontColor(DWORD c) { m_dwDefaultFontColor = c; }
    DWORD GetDefaultLinkFontColor() const { return m_dwDefaultLinkFontColor; }
    DWORD GetDefaultSelectedBkColor() const { return m_dwDefaultSelectedBkColor; }
    // Fonts are numbered in the order the layout adds them (or by their "id").
    int AddFont(int id, std::wstring_view name, int nSize, bool bBold, bool bUnderline,
                bool bItalic);
    void SetDefaultFont(std::wstring_view name, int nSize, bool bBold, bool bUnderline,
                        bool bItalic);
    // The font of an index; the default font for -1 or an unknown index.
    TFontInfo* GetFontInfo(int index);
    TFontInfo* GetDefaultFontInfo() { return &m_defaultFont; }
    int GetFontCount() const { return static_cast<int>(m_fonts.size()); }
    // Takes the other manager's fonts (and default font) under the same indexes, e.g. for a
    // drop-down window whose items name the fonts of the window that owns them.
    void CopyFontsFrom(CPaintManagerUI& other);
    // Images by name, loaded on first use and kept; bReload reads the file again.
    const TImageInfo* GetImage(std::wstring_view name);
    const TImageInfo* GetImageEx(std::wstring_view name, std::wstring_view type = {},
                                 DWORD dwMask = 0, bool bReload = false);
    bool RemoveImage(std::wstring_view name);
    void RemoveAllImages();
    void AddDefaultAttributeList(std::wstring_view controlName, std::wstring_view attrList);
    std::wstring GetDefaultAttributeList(std::wstring_view controlName) const;

    // --- controls ----------------------------------------------------------------------
    bool InitControls(CControlUI* pControl, CControlUI* pParent = nullptr);
    // Forgets a control that leaves the tree (and its subtree): names, hover, capture, focus.
    void ReapObjects(CControlUI* pControl);
    // A press belongs to the entry its row showed and to what the pressed control showed when
    // the finger went down (TShownLook). A list that makes its row (pControl) show another entry
    // before the finger lifts calls this: a press still waiting on the row or inside it is
    // dropped, so that its release clicks, ticks and selects nothing and it starts no drag (the
    // drag controller hears of it); the finger may still scroll the list. A press the row or a
    // control inside it holds already is cancelled (UIEVENT_PRESSCANCEL).
    void DropPressOn(CControlUI* pControl);
    // Takes a removed control; it is deleted now, or after the outermost dispatch.
    void AddDelayedCleanup(CControlUI* pControl);
    // False for a control that was removed from this window (even when not yet deleted).
    bool IsControlAlive(CControlUI* pControl) const;
    CControlUI* FindControl(std::wstring_view name) const;
    CControlUI* FindControl(POINT pt) const;
    CControlUI* FindSubControlByName(CControlUI* pParent, std::wstring_view name) const;
    CControlUI* FindSubControlByPoint(CControlUI* pParent, POINT pt) const;
    CControlUI* FindSubControlByClass(CControlUI* pParent, std::wstring_view className,
                                      int iIndex = 0);
    std::vector<CControlUI*> FindSubControlsByClass(CControlUI* pParent,
                                                    std::wstring_view className);

    bool AddOptionGroup(std::wstring_view name, CControlUI* pControl);
    std::vector<CControlUI*> GetOptionGroup(std::wstring_view name) const;
    void RemoveOptionGroup(std::wstring_view name, CControlUI* pControl);

    CControlUI* GetFocus() const { return m_pFocus; }
    void SetFocus(CControlUI* pControl);
    // Focus marks: shown from the moment the keyboard moves the focus (Tab) until the next press
    // of the pointer. While they show, the focused button, option, edit or combo draws its mark
    // (its focused image, else a ring in the window's "focusmarkcolor"), and only then do Enter
    // and Space press a focused button: a key never presses a control the operator cannot see.
    bool IsFocusMarkShown() const { return m_bFocusMarks; }
    void ShowFocusMarks(bool bShow);
    DWORD GetFocusMarkColor() const { return m_dwFocusMarkColor; }
    CControlUI* GetHover() const { return m_pEventHover; }
    CControlUI* GetCapture() const { return m_pEventClick; }
    void SetCapture();
    void ReleaseCapture();
    bool IsCaptured() const { return m_bMouseCapture; }

    // Per-control timers on window timers with ids from 17 upward (never 1 to 15, 4096 or
    // 4097, which belong to window slides and drag and drop).
    bool SetTimer(CControlUI* pControl, UINT nTimerID, UINT uElapse);
    bool KillTimer(CControlUI* pControl, UINT nTimerID);
    void KillTimer(CControlUI* pControl);
    void RemoveAllTimers();

    // --- notifications and filters -----------------------------------------------------
    bool AddNotifier(INotifyUI* pControl);
    bool RemoveNotifier(INotifyUI* pControl);
    // What became of the sender once every listener has run: a handler may remove it (it then
    // stays allocated until the outermost dispatch ends, but is no longer the window's and must
    // not be touched). A notification without sender is never gone.
    enum class EmSendResult { senderAlive, senderGone };
    [[nodiscard]] EmSendResult SendNotify(TNotifyUI& msg, bool bAsync = false);
    [[nodiscard]] EmSendResult SendNotify(CControlUI* pControl, std::wstring_view type,
                                          WPARAM wParam = 0, LPARAM lParam = 0,
                                          bool bAsync = false);
    bool AddPreMessageFilter(IPreMessageFilterUI* pFilter);
    bool RemovePreMessageFilter(IPreMessageFilterUI* pFilter);
    bool AddMessageFilter(IMessageFilterUI* pFilter);
    bool RemoveMessageFilter(IMessageFilterUI* pFilter);
    bool AddTranslateAccelerator(ITranslateAccelerator* pTranslateAccelerator);
    bool RemoveTranslateAccelerator(ITranslateAccelerator* pTranslateAccelerator);

    // --- work due until its view is seen (CDueUntilSeenUI) --------------------------------
    // The entries whose work is due; the kit makes each once its view comes into sight: at the
    // window's show messages (bShowing) and before each paint of the visible window. True when
    // some work was made.
    void AddDueUntilSeen(CDueUntilSeenUI* pDue);
    void RemoveDueUntilSeen(CDueUntilSeenUI* pDue);
    bool MakeDueInSight(bool bShowing);
    size_t GetDueUntilSeenCount() const { return m_dueUntilSeen.size(); }

    // --- case sets ---------------------------------------------------------------------
    bool AddCase(CMarkupNode& node);
    bool DoCase(std::wstring_view name, CControlUI* pParent = nullptr);

    // --- messages ----------------------------------------------------------------------
    // Handles a message of the window; true when it was handled (lRes is the result).
    bool MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes);
    // For the message loop: true when the message was consumed before dispatch.
    static bool TranslateMessage(const win32::MSG* pMsg);
    // Runs the thread's message loop until WM_QUIT.
    static void MessageLoop();
    static std::vector<CPaintManagerUI*> GetPaintManagers();

    // Marks a message loop that runs inside a dispatch (a modal window, a wait for a box) for
    // as long as it lives. The dispatches below the loop may still hold the controls that
    // existed when it began, so those stay until the outermost dispatch returns, as always;
    // but a control made inside the loop and removed again is deleted as soon as the
    // dispatches above the loop have returned: else every list rebuilt while a box stays open
    // would keep all its old rows until the box closes.
    class NestedLoopScope {
    public:
        NestedLoopScope();
        ~NestedLoopScope();
        NestedLoopScope(const NestedLoopScope&) = delete;
        NestedLoopScope& operator=(const NestedLoopScope&) = delete;

    private:
        const uint64_t m_nLoopId;
    };
    // Removed controls waiting for their deletion.
    size_t GetDelayedCleanupCount() const { return m_aDelayedCleanup.size(); }

private:
    struct TimerInfo {
        CControlUI* pSender;
        UINT nLocalID;
        UINT uWinTimer;
    };
    // Counts nested dispatches; the outermost exit deletes removed controls.
    class DispatchScope {
    public:
        explicit DispatchScope(CPaintManagerUI* pm) : m_pm(pm) { ++m_pm->m_nDispatchDepth; }
        ~DispatchScope() {
            if (--m_pm->m_nDispatchDepth == 0)
                m_pm->FlushDelayedCleanup();
            else if (!m_pm->m_loopFloors.empty() &&
                     m_pm->m_nDispatchDepth == m_pm->m_loopFloors.back().nDepth)
                m_pm->FlushLoopBorn();
        }
        DispatchScope(const DispatchScope&) = delete;
        DispatchScope& operator=(const DispatchScope&) = delete;

    private:
        CPaintManagerUI* m_pm;
    };
    // The paint managers of live windows (UI thread only).
    static std::vector<CPaintManagerUI*>& Managers();

    friend class CControlUI;
    // The name index: registers a named control, and forgets one (from whichever manager's
    // index holds it), or every control at once.
    void RegisterName(CControlUI* pControl);
    static void ForgetName(CControlUI* pControl);
    void ForgetAllNames();

    bool PreMessageHandler(const win32::MSG* pMsg, LRESULT& lRes);
    void FlushDelayedCleanup();
    // Deletes the removed controls made inside the innermost nested loop (whole subtrees
    // only), at that loop's level.
    void FlushLoopBorn();
    bool IsLoopBorn(CControlUI* pControl) const;
    bool HandleMouse(UINT uMsg, WPARAM wParam, LPARAM lParam);
    bool HandleKey(UINT uMsg, WPARAM wParam, LPARAM lParam);
    void ClearHover();
    void Paint();
    void SendEvent(CControlUI* pControl, int type, POINT pt, WPARAM wParam = 0, LPARAM lParam = 0,
                   wchar_t chKey = 0);
    UINT NextWindowTimerId();
    void EnsureSurface(int cx, int cy);
    // Adds to the area the next paint covers, without asking the window for a paint.
    void UnionInvalid(const RECT& rcItem);
    RECT ClientRect() const;

    HWND m_hWndPaint = nullptr;
    CControlUI* m_pRoot = nullptr;
    CControlUI* m_pFocus = nullptr;
    CControlUI* m_pEventHover = nullptr;
    CControlUI* m_pEventClick = nullptr;
    bool m_bMouseCapture = false;
    // A press on a control inside a list that scrolls with the finger waits for what the finger
    // does next: released close by it is a tap (the control gets the press and the release as
    // they came); moved up or down it is a drag (FingerMoveOf), which the list takes from the
    // press on, and the control never hears of the press. A press waits while pList is set.
    struct TPendingPress {
        // Under the finger; null once the press is dropped (DropPressOn, or the control left
        // the window): the release then acts on nothing, while a drag still moves the list.
        CControlUI* pControl = nullptr;
        CControlUI* pList = nullptr;  // takes a drag
        POINT pt{};
        int nType = 0;  // UIEVENT_BUTTONDOWN or UIEVENT_DBLCLICK
        WPARAM wParam = 0;
        bool bDragSource = false;  // a row that can be dragged away (sideways)
        TShownLook look;           // what pControl showed at the press
    };
    TPendingPress m_pendingPress;
    // What the control that holds the press (m_pEventClick) showed when it took it.
    TShownLook m_clickLook;
    // Ends a pending press as a tap: the control gets its press now.
    void DeliverPendingPress();
    // Ends the press the control m_pEventClick holds without a release: the control hears
    // UIEVENT_PRESSCANCEL (it goes back to its state at the press and sends nothing); the
    // finger's further moves and its release act on nothing.
    void CancelHeldPress();
    // Hands a pending press to its list as the start of a drag that has reached pt.
    void StartListDrag(POINT pt, WPARAM wParam);
    bool m_bPainting = false;
    bool m_bMouseTracking = false;
    bool m_bUpdateNeeded = false;
    bool m_bFirstLayout = true;
    bool m_bWindowInitSent = false;
    POINT m_ptLastMousePos{-1, -1};
    int m_nDispatchDepth = 0;
    std::vector<CControlUI*> m_aDelayedCleanup;
    // The nested loops running while this manager lives, innermost last: the dispatch depth
    // the loop runs at and the last control serial before it began.
    struct TLoopFloor {
        uint64_t nLoopId;
        int nDepth;
        uint64_t nSerial;
        size_t nDelayedBefore;  // removed controls already waiting when the loop began
    };
    std::vector<TLoopFloor> m_loopFloors;

    // Entries with work due until their views are seen, oldest first.
    std::vector<CDueUntilSeenUI*> m_dueUntilSeen;

    _cairo_surface* m_pSurface = nullptr;
    RECT m_rcInvalid{};  // pending repaint area in client coordinates

    SIZE m_szInitWindowSize{};
    SIZE m_szMinWindow{};
    SIZE m_szMaxWindow{};
    SIZE m_szRoundCorner{};
    RECT m_rcSizeBox{};
    RECT m_rcCaption{};

    DWORD m_dwDefaultDisabledColor = 0xFFA7A6AA;
    DWORD m_dwDefaultFontColor = 0xFF000000;
    DWORD m_dwDefaultLinkFontColor = 0xFF0000FF;
    DWORD m_dwDefaultSelectedBkColor = 0xFFBAE4FF;
    DWORD m_dwFocusMarkColor = 0xFF2F8FFF;
    bool m_bFocusMarks = false;
    TFontInfo m_defaultFont;
    std::map<int, std::unique_ptr<TFontInfo>> m_fonts;
    int m_nNextFontId = 0;
    std::map<std::wstring, std::unique_ptr<TImageInfo>, std::less<>> m_images;
    std::map<std::wstring, std::wstring, std::less<>> m_defaultAttrs;
    struct TNameHash {
        using is_transparent = void;
        size_t operator()(std::wstring_view name) const {
            return std::hash<std::wstring_view>()(name);
        }
    };
    // The named controls of the tree by the name they had when they joined it (a control may
    // be renamed later). Each control keeps its own place (see CControlUI), so joining and
    // leaving cost a hash of the name at most.
    std::unordered_map<std::wstring, TControlNameEntry, TNameHash, std::equal_to<>> m_names;
    // Controls that are registered with another manager too (a combo's items while its
    // drop-down shows them), with their places in m_otherNames.
    std::multimap<std::wstring, CControlUI*, std::less<>> m_otherNames;
    std::unordered_map<CControlUI*, std::multimap<std::wstring, CControlUI*, std::less<>>::iterator>
        m_otherNameOf;
    std::map<std::wstring, std::vector<CControlUI*>, std::less<>> m_optionGroups;
    std::vector<TimerInfo> m_timers;
    UINT m_uNextTimerId = 17;

    std::vector<INotifyUI*> m_notifiers;
    std::vector<IPreMessageFilterUI*> m_preMessageFilters;
    std::vector<IMessageFilterUI*> m_messageFilters;
    std::vector<ITranslateAccelerator*> m_translateAccelerators;
    std::unique_ptr<ICaseManagerUI> m_pCaseManager;
};

}  // namespace DuiLib
