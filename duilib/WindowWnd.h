// CWindowWnd: a Win32 window driven by a C++ object. The object creates (or subclasses)
// the window, receives its messages in HandleMessage, and hears of its end in
// OnFinalMessage, after which the window handle is gone (a window that owns its object
// deletes it there). ShowModal runs a nested message loop until the window closes.
#pragma once

#include "duilib/UIDefs.h"
#include "win32/window.h"

namespace DuiLib {

enum : UINT { IDOK = 1, IDCANCEL = 2 };

class CWindowWnd {
 public:
  CWindowWnd();
  virtual ~CWindowWnd();
  CWindowWnd(const CWindowWnd&) = delete;
  CWindowWnd& operator=(const CWindowWnd&) = delete;

  HWND GetHWND() const { return m_hWnd; }
  operator HWND() const { return m_hWnd; }

  bool RegisterWindowClass();
  HWND Create(HWND hwndParent, const wchar_t* pstrName, DWORD dwStyle, DWORD dwExStyle,
              int x = win32::CW_USEDEFAULT, int y = win32::CW_USEDEFAULT, int cx = win32::CW_USEDEFAULT,
              int cy = win32::CW_USEDEFAULT, win32::HMENU hMenu = nullptr);
  HWND Create(HWND hwndParent, const wchar_t* pstrName, DWORD dwStyle, DWORD dwExStyle, const RECT& rc,
              win32::HMENU hMenu = nullptr);
  // Takes over an existing window's procedure; Unsubclass gives it back.
  HWND Subclass(HWND hWnd);
  void Unsubclass();

  void ShowWindow(bool bShow = true, bool bTakeFocus = true);
  // Shows the window, disables its owner and runs the messages of the thread until the
  // window is gone. Returns the wParam of the WM_CLOSE that ended it (0 when none did).
  // A WM_QUIT met in the loop ends it too and is posted again for the outer loop.
  UINT ShowModal();
  // Posts WM_CLOSE with the result as wParam.
  void Close(UINT nRet = IDOK);
  // Centres on the owner (or parent), or on the screen when there is none.
  void CenterWindow();
  void ResizeClient(int cx = -1, int cy = -1);

  LRESULT SendMessage(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0);
  LRESULT PostMessage(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0);

 protected:
  virtual const wchar_t* GetWindowClassName() const = 0;
  virtual UINT GetClassStyle() const { return 0; }
  virtual LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);
  virtual void OnFinalMessage(HWND hWnd);

  static LRESULT WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
  static LRESULT ControlProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

  HWND m_hWnd = nullptr;
  win32::WNDPROC m_OldWndProc;
  bool m_bSubclassed = false;
};

}  // namespace DuiLib
