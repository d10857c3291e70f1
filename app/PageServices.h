// The services every page of the console asks of the rest of it: the UI event bus, the touch
// keyboard, the message box and windows by name. A page's own services interface
// (IXxxServices, beside its logic) derives from IPageServices and adds what that page reads of
// the facades; the console's implementation (CXxxServices) derives from
// CPageServices<IXxxServices>, which answers the shared part once for every page. Tests hand the
// logic a fake of the page's interface, or run it on the page test bench with the console's
// services over fake facades.
//
// UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "win32/types.h"

class IPageServices {
public:
    virtual ~IPageServices() = default;

    // ---- UI event bus ----
    // Registers (or takes out) a window for the UI ids posted to all windows.
    virtual void AddWindow(win32::HWND hWnd) = 0;
    virtual void RemoveWindow(win32::HWND hWnd) = 0;
    // The page acts on the room-list refresh also while its window is hidden (the bus holds it
    // for hidden pages otherwise, see app/ZelMsgManager.h).
    virtual void DeliverWhileHidden(win32::HWND /*hWnd*/) {}
    // Posts the id to every window registered with the bus.
    virtual void PostToAllWindows(uint32_t msg, win32::WPARAM wParam, win32::LPARAM lParam) = 0;

    // ---- touch keyboard ----
    // Shows the on-screen keyboard (nothing in desktop mode).
    virtual void ShowTouchKeyboard() = 0;

    // ---- message box ----
    // The modal box: OK (and Cancel when asked); empty captions keep the box's own. True when
    // the operator pressed OK. The conference variant also closes (false) when the room enters
    // a conference.
    virtual bool ShowMessageBox(const std::wstring& text, bool bShowCancel = false,
                                const std::wstring& okCaption = {},
                                const std::wstring& cancelCaption = {}) = 0;
    virtual bool ShowConfMessageBox(const std::wstring& text, bool bShowCancel = false,
                                    const std::wstring& okCaption = {},
                                    const std::wstring& cancelCaption = {}) = 0;

    // ---- windows by name (the window manager); false when no window of that name exists ----
    virtual bool ShowWindow(std::wstring_view name, bool bShow) = 0;
    virtual bool IsWindowVisible(std::wstring_view name) = 0;
    // Slides a child page of the main frame in (bIn) or out, from the named edge.
    virtual bool SlideWindowBottom(std::wstring_view name, bool bIn) = 0;
    virtual bool SlideWindowLeft(std::wstring_view name, bool bIn) = 0;
    virtual bool SlideWindowRight(std::wstring_view name, bool bIn) = 0;
    virtual bool SlideWindowScreenLeft(std::wstring_view name, bool bIn) = 0;
    // Applies a case of the named window's layout.
    virtual bool DoCase(std::wstring_view window, std::wstring_view caseName) = 0;

    // ---- leaving ----
    // A page's own back or exit: while the page is on the main frame's screen it leaves as the
    // title bar's back leaves the current page (the page under it comes up with its title and
    // nothing stays behind); otherwise its window only slides out, to the left or down
    // (bSlidesDown). Without the frame (a page on its own) the window slides out.
    virtual bool LeaveAsTitleBack(std::wstring_view name, bool bSlidesDown = false) {
        return bSlidesDown ? SlideWindowBottom(name, false) : SlideWindowLeft(name, false);
    }
};

// The shared part as the running console has it: the bus, the terminal facade's keyboard,
// app/MessageBox and AppFrame's window manager, each looked up at the call (a missing one does
// nothing and answers false).
namespace pageservices {
void AddWindow(win32::HWND hWnd);
void RemoveWindow(win32::HWND hWnd);
void DeliverWhileHidden(win32::HWND hWnd);
void PostToAllWindows(uint32_t msg, win32::WPARAM wParam, win32::LPARAM lParam);
void ShowTouchKeyboard();
// A watcher that takes the pages' keyboard requests in place of the facade (the page test bench
// counts them through it); empty gives them back to the facade.
void SetTouchKeyboardHook(std::function<void()> hook);
bool ShowMessageBox(const std::wstring& text, bool bShowCancel, const std::wstring& okCaption,
                    const std::wstring& cancelCaption);
bool ShowConfMessageBox(const std::wstring& text, bool bShowCancel, const std::wstring& okCaption,
                        const std::wstring& cancelCaption);
bool ShowWindow(std::wstring_view name, bool bShow);
bool IsWindowVisible(std::wstring_view name);
bool SlideWindowBottom(std::wstring_view name, bool bIn);
bool SlideWindowLeft(std::wstring_view name, bool bIn);
bool SlideWindowRight(std::wstring_view name, bool bIn);
bool SlideWindowScreenLeft(std::wstring_view name, bool bIn);
bool DoCase(std::wstring_view window, std::wstring_view caseName);
// The main frame leaves the page as its title bar's back does; false when there is no frame or
// the page is not on its screen.
bool LeaveOnFrame(std::wstring_view name);
}  // namespace pageservices

// The console's answer to the shared part of a page's interface I.
template <class I>
class CPageServices : public I {
public:
    void AddWindow(win32::HWND hWnd) override { pageservices::AddWindow(hWnd); }
    void RemoveWindow(win32::HWND hWnd) override { pageservices::RemoveWindow(hWnd); }
    void DeliverWhileHidden(win32::HWND hWnd) override { pageservices::DeliverWhileHidden(hWnd); }
    void PostToAllWindows(uint32_t msg, win32::WPARAM wParam, win32::LPARAM lParam) override {
        pageservices::PostToAllWindows(msg, wParam, lParam);
    }
    void ShowTouchKeyboard() override { pageservices::ShowTouchKeyboard(); }
    bool ShowMessageBox(const std::wstring& text, bool bShowCancel, const std::wstring& okCaption,
                        const std::wstring& cancelCaption) override {
        return pageservices::ShowMessageBox(text, bShowCancel, okCaption, cancelCaption);
    }
    bool ShowConfMessageBox(const std::wstring& text, bool bShowCancel,
                            const std::wstring& okCaption,
                            const std::wstring& cancelCaption) override {
        return pageservices::ShowConfMessageBox(text, bShowCancel, okCaption, cancelCaption);
    }
    bool ShowWindow(std::wstring_view name, bool bShow) override {
        return pageservices::ShowWindow(name, bShow);
    }
    bool IsWindowVisible(std::wstring_view name) override {
        return pageservices::IsWindowVisible(name);
    }
    bool SlideWindowBottom(std::wstring_view name, bool bIn) override {
        return pageservices::SlideWindowBottom(name, bIn);
    }
    bool SlideWindowLeft(std::wstring_view name, bool bIn) override {
        return pageservices::SlideWindowLeft(name, bIn);
    }
    bool SlideWindowRight(std::wstring_view name, bool bIn) override {
        return pageservices::SlideWindowRight(name, bIn);
    }
    bool SlideWindowScreenLeft(std::wstring_view name, bool bIn) override {
        return pageservices::SlideWindowScreenLeft(name, bIn);
    }
    bool DoCase(std::wstring_view window, std::wstring_view caseName) override {
        return pageservices::DoCase(window, caseName);
    }
    bool LeaveAsTitleBack(std::wstring_view name, bool bSlidesDown = false) override {
        return pageservices::LeaveOnFrame(name) || I::LeaveAsTitleBack(name, bSlidesDown);
    }
};
