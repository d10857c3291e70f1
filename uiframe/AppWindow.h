// CAppWindow: every console window. A kit window with its own paint manager, built from a
// layout file of the skin folder, hosting the logic objects that handle its notifications
// and messages.
//
// Order of dispatch of a message (HandleMessage):
//   1. the window's own handlers (creation, close, destroy, move, size, activation,
//      non-client messages and the slide timers 1 to 15); those that keep the handled flag
//      end the message there;
//   2. the paint manager, which first offers the message to the logics' message maps in
//      binding order (a handler that sets the handled flag ends it), then handles it itself;
//   3. the default window procedure.
//
// Life: created by the window manager, which binds the logics named by the window's index
// entry; the logics receive "windowcreate" and everything after it. The object deletes
// itself, its logics and its paint manager at the window's final message, after taking its
// name out of the window manager when the name still leads to it.
//
// Slides move the window on window timers 1 to 8 (10 ms): one tenth of its width or height
// per tick (at least a pixel), in the parent's client coordinates (the screen's for a
// top-level window).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "duilib/PaintManagerUI.h"
#include "duilib/WindowWnd.h"

namespace AppFrame {

class CNotifyUIImpl;

class CAppWindow : public DuiLib::CWindowWnd {
public:
    CAppWindow(std::wstring layoutFile, int32_t createValue);
    ~CAppWindow() override;

    // Binds a logic: the window owns it from now on.
    void AddLogic(CNotifyUIImpl* logic);
    const std::vector<CNotifyUIImpl*>& GetLogics() const { return m_logics; }
    DuiLib::CPaintManagerUI& GetPaintManager() { return m_pm; }
    const std::wstring& GetLayoutFile() const { return m_strLayoutFile; }
    void SetHideOnDeactivate(bool bHide) { m_bHideOnDeactivate = bHide; }

    // Posts WM_CLOSE with the result when the window exists.
    virtual void Close(win32::UINT nRet);
    virtual void InitWindow() {}

    void SlideLeft(bool bIn);
    void SlideBottom(bool bIn);
    void SlideScreenLeft(bool bIn);
    void SlideRight(bool bIn);
    void MoveHome();

    // The top of a page's home place: 79 design pixels, scaled with the layout.
    static int HomeTop();

    enum : win32::UINT_PTR {
        kTimerLeftIn = 1,
        kTimerLeftOut = 2,
        kTimerBottomIn = 3,
        kTimerBottomOut = 4,
        kTimerScreenLeftIn = 5,
        kTimerScreenLeftOut = 6,
        kTimerRightIn = 7,
        kTimerRightOut = 8,
        kLastSlideTimer = 15,
    };
    static constexpr win32::UINT kSlideElapse = 10;

protected:
    const wchar_t* GetWindowClassName() const override { return L"CAppWindow"; }
    const wchar_t* GetSuperClassName() const { return nullptr; }
    win32::UINT GetClassStyle() const override;
    win32::LRESULT HandleMessage(win32::UINT uMsg, win32::WPARAM wParam,
                                 win32::LPARAM lParam) override;
    void OnFinalMessage(win32::HWND hWnd) override;

    using WPARAM = win32::WPARAM;
    using LPARAM = win32::LPARAM;
    using LRESULT = win32::LRESULT;
    using UINT = win32::UINT;
    virtual LRESULT OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
    virtual LRESULT OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
    virtual LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
    virtual LRESULT OnNcActivate(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
    virtual LRESULT OnNcCalcSize(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
    virtual LRESULT OnNcPaint(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
    virtual LRESULT OnNcHitTest(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
    virtual LRESULT OnSize(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
    virtual LRESULT OnMove(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
    virtual LRESULT OnGetMinMaxInfo(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
    virtual LRESULT OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
    virtual LRESULT OnActivate(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
    virtual LRESULT OnTimer(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);

private:
    // The window's rectangle in the coordinates SetWindowPos takes for it.
    win32::RECT Placement() const;
    // The parent's (or owner's) area in the same coordinates; false without one.
    bool ParentArea(win32::RECT& area) const;
    void StepTo(int x, int y);
    void PlaceAt(int x, int y);
    void StartSlide(bool bIn, win32::UINT_PTR inTimer, win32::UINT_PTR outTimer,
                    win32::POINT start);
    void StartTimer(win32::UINT_PTR id);
    void StopTimer(win32::UINT_PTR id);
    void RegisterLogic(CNotifyUIImpl* logic, bool bBeforeLayout, bool bAfterLayout);

    DuiLib::CPaintManagerUI m_pm;
    std::wstring m_strLayoutFile;
    std::vector<CNotifyUIImpl*> m_logics;  // owned, in binding order
    int32_t m_nCreateValue = 0;
    bool m_bHideOnDeactivate = false;
    bool m_bDeleteOnFinalMessage = true;
};

}  // namespace AppFrame
