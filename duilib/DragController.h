// Drag and drop between controls, across the windows of the UI thread.
//
// CDragController watches every queued message (the kit's queued-message hook): a press on
// a control with "drag" enabled arms it, the first move away from the press point starts
// the drag (for a row of a list that scrolls with the finger, only a move sideways: up or down
// the list scrolls), and the release drops on the drop target under the pointer. A drag belongs
// to its press: it starts from the control pressed, only while the kit keeps the press (a row
// that came to show another entry drops it), and carries the key of the entry it began on. Pages
// follow it through the notifications "dragstart", "dragenter", "dragover", "dragleave",
// "dragscroll", "dragdrop", "dragdone" and "dragcancel", and controls through the events
// 1001 to 1003 (see CDuiDragControlUI). CDragWnd is the half-transparent copy of the
// source under the finger; CDragDataMgr holds the payload a page hands from source to
// target.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "duilib/PaintManagerUI.h"
#include "duilib/WindowWnd.h"

struct _cairo_surface;

namespace DuiLib {

class IDragDataMgr {
public:
    virtual ~IDragDataMgr() = default;
    // Replaces the payload: stores the type and copies the bytes. False (type kept, no
    // bytes) when the length is 0.
    virtual bool SetData(std::wstring_view type, const void* data, size_t length) = 0;
    virtual std::wstring GetDataType() const = 0;
    // Copies the payload into a buffer of capacity bytes, sets the length and clears the
    // payload (one reader only). False when the buffer is null, nothing is held or the
    // buffer is too small (then the payload stays).
    virtual bool GetData(void* buffer, size_t capacity, size_t* length) = 0;
    // Frees the bytes and empties the type; false when nothing was held.
    virtual bool Clear() = 0;
};

class CDragDataMgr : public IDragDataMgr {
public:
    // The process-wide payload.
    static CDragDataMgr& Instance();

    bool SetData(std::wstring_view type, const void* data, size_t length) override;
    std::wstring GetDataType() const override { return m_sType; }
    bool GetData(void* buffer, size_t capacity, size_t* length) override;
    bool Clear() override;

private:
    std::wstring m_sType;
    std::vector<unsigned char> m_data;
};

// The window under the finger: layered, topmost, never activated and transparent to hit
// testing. It shows the source's drag image, or else a capture of the source rendered by
// the kit, stretched to its size.
class CDragWnd : public CWindowWnd, public INotifyUI {
public:
    // Opens the window for a source with its top-left at the screen point (not shown yet).
    static CDragWnd* Open(CControlUI* source, POINT pt);
    // Shows another source (size and capture follow it).
    void SetSource(CControlUI* source);
    CControlUI* GetSource() const { return m_pSource; }
    // The source left its window: the window keeps what it shows.
    void ForgetSource() { m_pSource = nullptr; }
    SIZE GetSize() const { return m_size; }
    // The image drawn now (the drag image or the cached capture); null when none.
    _cairo_surface* GetImage();
    // The size of the window for a source: its drag shadow size when both are set, else
    // the source's own size.
    static SIZE SizeFor(CControlUI* source);

    void Notify(TNotifyUI&) override {}

protected:
    const wchar_t* GetWindowClassName() const override { return L"CDragWnd"; }
    UINT GetClassStyle() const override { return win32::CS_DBLCLKS; }
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hWnd) override;

private:
    CDragWnd() = default;
    ~CDragWnd() override;
    void DropCapture();

    CPaintManagerUI m_pm;
    CControlUI* m_pSource = nullptr;
    SIZE m_size{};
    _cairo_surface* m_pCapture = nullptr;
};

class IDragController : public IQueuedMessageHookUI {};

class CDragController : public IDragController {
public:
    static constexpr UINT kForegroundTimerId = 4096;
    static constexpr UINT kScrollTimerId = 4097;
    static constexpr UINT kForegroundCheckMs = 200;
    static constexpr UINT kScrollMs = 300;

    // The process-wide controller.
    static CDragController& Instance();
    // Installs the controller as the thread's queued-message hook (nullptr: none).
    static void Install(bool install = true);

    LRESULT PreTranslateMessage(const win32::MSG* pMsg) override;
    void OnControlRemoved(CControlUI* pControl) override;
    // The kit dropped the press on the control (its row shows another entry): a drag not yet
    // started from it never starts; a drag under way goes on with the entry it began on, and
    // its window keeps showing that entry.
    void OnPressDropped(CControlUI* pControl) override;

    bool IsPending() const { return m_bPending; }
    bool IsDragging() const { return m_bDragging; }
    CControlUI* GetSource() const { return m_pSource; }
    // The key of the entry a drag of the source carries: the one it began on while the drag
    // runs (its row may show another by now), else the entry the source's bound row shows
    // (CTouchListUI::EntryKeyOf); empty for no bound row. A drop acts on this entry alone.
    std::string KeyOfDrag(const CControlUI* source) const;
    CControlUI* GetTarget() const { return m_pTarget; }
    CDragWnd* GetDragWnd() const { return m_pDragWnd; }
    POINT GetImageOffset() const { return m_ptOffset; }
    // Ends any drag without notifications (for a page or a test that closes everything).
    void Reset() { EndDrag(); }

    // The drag source at a screen point: null when the control there refuses to start a
    // drag or no control up from it has drag enabled.
    static CControlUI* FindSource(POINT pt);
    // The drag source a press on the control would start, as FindSource.
    static CControlUI* SourceOf(CControlUI* control);

private:
    CControlUI* FindTarget(POINT pt);
    void StartDrag(POINT pt);
    void MoveTo(POINT pt);
    void Drop(POINT pt);
    void CheckForeground();
    void AutoScroll(POINT pt);
    void Cancel();
    void EndDrag();

    CControlUI* m_pSource = nullptr;
    // The source a press armed: a drag starts from it, never from what lies under the press
    // point by then.
    CControlUI* m_pPressSource = nullptr;
    std::string m_strPressKey;   // the entry it showed at the press
    std::string m_strSourceKey;  // the entry the drag carries
    CControlUI* m_pTarget = nullptr;
    CDragWnd* m_pDragWnd = nullptr;
    bool m_bPending = false;
    bool m_bDragging = false;
    bool m_bSourceLost = false;
    // The pending source is a row of a list that scrolls with the finger: it starts its drag
    // only sideways (FingerMoveOf).
    bool m_bSourceInList = false;
    POINT m_ptPress{};
    POINT m_ptOffset{};
    HWND m_hSourceWnd = nullptr;
    HWND m_hHoverWnd = nullptr;
};

}  // namespace DuiLib
