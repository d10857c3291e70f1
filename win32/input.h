// The screen and injected input. The display backend turns native events into these calls;
// tests call them directly. Mouse input goes to the capture window, or else to the window under
// the point through the z-order (hidden, disabled and WS_EX_TRANSPARENT windows are passed
// over, WM_NCHITTEST decides between client and non-client messages); key input goes to the
// focus window, or else to the active window.
#pragma once

#include "win32/messages.h"
#include "win32/types.h"

namespace win32 {

// One monitor, 1920 by 1200 unless changed. A change sends WM_DISPLAYCHANGE (wParam 32 bits
// per pixel, lParam width and height) to every top-level window.
void SetScreenSize(int width, int height);
int GetSystemMetrics(int index);

// message: WM_MOUSEMOVE, WM_LBUTTONDOWN/UP, WM_RBUTTONDOWN/UP, WM_MBUTTONDOWN/UP or
// WM_MOUSEWHEEL (wheelDelta in multiples of WHEEL_DELTA). A second left press on a window of a
// CS_DBLCLKS class within 500 ms and 4 pixels becomes WM_LBUTTONDBLCLK. FALSE when no window
// takes the input.
BOOL InjectMouse(UINT message, POINT screenPoint, int wheelDelta = 0);
// message: WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN or WM_SYSKEYUP with a virtual key.
BOOL InjectKey(UINT message, UINT virtualKey);
// A typed character, delivered as WM_CHAR.
BOOL InjectChar(wchar_t ch);

BOOL GetCursorPos(LPPOINT point);

// The one monitor: the whole screen is also the work area.
struct HMONITOR__;
using HMONITOR = HMONITOR__*;
struct MONITORINFO {
    DWORD cbSize;
    RECT rcMonitor;
    RECT rcWork;
    DWORD dwFlags;
};
constexpr DWORD MONITOR_DEFAULTTONULL = 0;
constexpr DWORD MONITOR_DEFAULTTOPRIMARY = 1;
constexpr DWORD MONITOR_DEFAULTTONEAREST = 2;
constexpr DWORD MONITORINFOF_PRIMARY = 1;
constexpr UINT SPI_GETWORKAREA = 0x0030;
HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags);
HMONITOR MonitorFromPoint(POINT point, DWORD flags);
BOOL GetMonitorInfo(HMONITOR monitor, MONITORINFO* info);
BOOL SystemParametersInfo(UINT action, UINT param, void* value, UINT winIni);

// Mouse-leave tracking: after TrackMouseEvent with TME_LEAVE, the window gets one
// WM_MOUSELEAVE when the mouse moves onto another window or off the screen's windows (at
// once if it is not over the window now). Hover tracking is not offered.
constexpr DWORD TME_HOVER = 0x00000001;
constexpr DWORD TME_LEAVE = 0x00000002;
constexpr DWORD TME_CANCEL = 0x80000000;
struct TRACKMOUSEEVENT {
    DWORD cbSize;
    DWORD dwFlags;
    HWND hwndTrack;
    DWORD dwHoverTime;
};
BOOL TrackMouseEvent(TRACKMOUSEEVENT* track);
SHORT GetKeyState(int virtualKey);
SHORT GetAsyncKeyState(int virtualKey);

}  // namespace win32
