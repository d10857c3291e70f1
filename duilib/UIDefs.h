// Common vocabulary of the window kit: the Win32 types it speaks, control states, event
// kinds, text-format flags and the notification record.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "win32/types.h"

struct _cairo;

namespace DuiLib {

using win32::BYTE;
using win32::DWORD;
using win32::HWND;
using win32::LPARAM;
using win32::LRESULT;
using win32::POINT;
using win32::RECT;
using win32::SIZE;
using win32::UINT;
using win32::UINT_PTR;
using win32::WORD;
using win32::WPARAM;

// The kit draws through cairo; a "device context" is a cairo context on the window's
// backing surface.
using HDC = _cairo*;

class CControlUI;
class CContainerUI;
class CPaintManagerUI;
class CDueUntilSeenUI;
class CMarkupNode;

// Control state bits, as the status images and mosaic painting read them.
enum : UINT {
    UISTATE_FOCUSED = 0x01,
    UISTATE_SELECTED = 0x02,
    UISTATE_DISABLED = 0x04,
    UISTATE_HOT = 0x08,
    UISTATE_PUSHED = 0x10,
    UISTATE_READONLY = 0x20,
    UISTATE_CAPTURED = 0x40,
};

// Flags of FindControl walks.
enum : UINT {
    UIFIND_ALL = 0x0000,
    UIFIND_VISIBLE = 0x0001,
    UIFIND_ENABLED = 0x0002,
    UIFIND_HITTEST = 0x0004,
    UIFIND_UPDATETEST = 0x0008,
    UIFIND_TOP_FIRST = 0x0010,
    UIFIND_ME_FIRST = 0x8000,
};

// Events delivered to CControlUI::Event / DoEvent.
enum UIEVENT {
    UIEVENT__FIRST = 1,
    UIEVENT__KEYBEGIN,
    UIEVENT_KEYDOWN,
    UIEVENT_KEYUP,
    UIEVENT_CHAR,
    UIEVENT_SYSKEY,
    UIEVENT__KEYEND,
    UIEVENT__MOUSEBEGIN,
    UIEVENT_MOUSEMOVE,
    UIEVENT_MOUSELEAVE,
    UIEVENT_MOUSEENTER,
    UIEVENT_MOUSEHOVER,
    UIEVENT_BUTTONDOWN,
    UIEVENT_BUTTONUP,
    UIEVENT_RBUTTONDOWN,
    UIEVENT_DBLCLICK,
    UIEVENT_CONTEXTMENU,
    UIEVENT_SCROLLWHEEL,
    // A press ends without a release (CPaintManagerUI: the control came to show or mean
    // something else, it went out of sight, the window lost the capture): the control that
    // held it goes back to its state at the press and sends nothing.
    UIEVENT_PRESSCANCEL,
    UIEVENT__MOUSEEND,
    UIEVENT_KILLFOCUS,
    UIEVENT_SETFOCUS,
    UIEVENT_WINDOWSIZE,
    UIEVENT_SETCURSOR,
    UIEVENT_TIMER,
    UIEVENT_NOTIFY,
    UIEVENT_COMMAND,
    UIEVENT__LAST,
    // Drag and drop of the system's additions.
    UIEVENT_DRAGENTER = 1001,
    UIEVENT_DRAGOVER = 1002,
    UIEVENT_DRAGLEAVE = 1003,
};

// Text format flags, with the values of the Windows DrawText flags the skin code uses.
enum : UINT {
    DT_TOP = 0x0000,
    DT_LEFT = 0x0000,
    DT_CENTER = 0x0001,
    DT_RIGHT = 0x0002,
    DT_VCENTER = 0x0004,
    DT_BOTTOM = 0x0008,
    DT_WORDBREAK = 0x0010,
    DT_SINGLELINE = 0x0020,
    DT_EXPANDTABS = 0x0040,
    DT_NOCLIP = 0x0100,
    DT_CALCRECT = 0x0400,
    DT_NOPREFIX = 0x0800,
    DT_EDITCONTROL = 0x2000,
    DT_PATH_ELLIPSIS = 0x4000,
    DT_END_ELLIPSIS = 0x8000,
    DT_WORD_ELLIPSIS = 0x40000,
};

// Scroll-wheel and scroll-bar codes carried in wParam of UIEVENT_SCROLLWHEEL.
enum : WPARAM { SB_LINEUP = 0, SB_LINEDOWN = 1 };

struct TEventUI {
    int Type = 0;
    CControlUI* pSender = nullptr;
    DWORD dwTimestamp = 0;
    POINT ptMouse{};
    wchar_t chKey = 0;
    WORD wKeyState = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

struct TNotifyUI {
    std::wstring sType;
    std::wstring sVirtualWnd;
    CControlUI* pSender = nullptr;
    DWORD dwTimestamp = 0;
    POINT ptMouse{};
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

class INotifyUI {
public:
    virtual ~INotifyUI() = default;
    virtual void Notify(TNotifyUI& msg) = 0;
};

// Sees every message the window procedure hands to the paint manager, before the kit.
class IMessageFilterUI {
public:
    virtual ~IMessageFilterUI() = default;
    virtual LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) = 0;
};

// Helpers for rectangles (inclusive-exclusive, as Win32 has them).
inline bool RectEmpty(const RECT& rc) {
    return rc.right <= rc.left || rc.bottom <= rc.top;
}
inline bool PtInRect(const RECT& rc, POINT pt) {
    return pt.x >= rc.left && pt.x < rc.right && pt.y >= rc.top && pt.y < rc.bottom;
}
inline bool IntersectRect(RECT& out, const RECT& a, const RECT& b) {
    out.left = a.left > b.left ? a.left : b.left;
    out.top = a.top > b.top ? a.top : b.top;
    out.right = a.right < b.right ? a.right : b.right;
    out.bottom = a.bottom < b.bottom ? a.bottom : b.bottom;
    if (RectEmpty(out)) {
        out = RECT{};
        return false;
    }
    return true;
}
inline bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace DuiLib
