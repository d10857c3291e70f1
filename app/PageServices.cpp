/*
 * Carries the shared requests of CPageServices to the objects that do the work: event bus, common
 * interface, message boxes, window manager and main frame. The keyboard hook is the only state
 * kept here. Bus, window manager and frame are fetched anew in each call and tested for null, so
 * no pointer to them can go stale between calls.
 */
#include "app/PageServices.h"

#include <utility>

#include "app/CommonInterface.h"
#include "app/MainFrameLogic.h"
#include "app/MessageBox.h"
#include "app/ZelMsgManager.h"
#include "uiframe/AppFrame.h"

namespace pageservices {

namespace {

AppFrame::IWindowManager* Windows() {
    return AppFrame::IWindowManager::GetInstance();
}

// Function-local, so the hook is constructed before its first use, whichever caller comes first.
std::function<void()>& KeyboardHook() {
    static std::function<void()> s_hook;
    return s_hook;
}

}  // namespace

void AddWindow(win32::HWND hWnd) {
    if (CZelMsgManager* bus = CZelMsgManager::GetInstance()) bus->AddWindow(hWnd);
}

void RemoveWindow(win32::HWND hWnd) {
    if (CZelMsgManager* bus = CZelMsgManager::GetInstance()) bus->RemoveWindow(hWnd);
}

void DeliverWhileHidden(win32::HWND hWnd) {
    if (CZelMsgManager* bus = CZelMsgManager::GetInstance()) bus->DeliverWhileHidden(hWnd);
}

void PostToAllWindows(uint32_t msg, win32::WPARAM wParam, win32::LPARAM lParam) {
    // Without a bus there is nobody to tell.
    (void)PostUIMsg(msg, wParam, lParam);
}

void ShowTouchKeyboard() {
    // A filled hook replaces the facade call entirely; the first parentheses fetch the hook, the
    // second run it.
    if (KeyboardHook()) {
        KeyboardHook()();
        return;
    }
    // Nothing to do with the data manager it answers.
    (void)CCommonInterface::GetInstance()->ShowTouchKeyboard();
}

// Passing an empty function makes the test in ShowTouchKeyboard fail, which brings the facade
// back.
void SetTouchKeyboardHook(std::function<void()> hook) {
    KeyboardHook() = std::move(hook);
}

bool ShowMessageBox(const std::wstring& text, bool bShowCancel, const std::wstring& okCaption,
                    const std::wstring& cancelCaption) {
    // The leading :: picks the global function; without it the call would find this one and
    // recurse without end.
    return ::ShowMessageBox(text, bShowCancel, okCaption, cancelCaption);
}

bool ShowConfMessageBox(const std::wstring& text, bool bShowCancel, const std::wstring& okCaption,
                        const std::wstring& cancelCaption) {
    return ::ShowConfMessageBox(text, bShowCancel, okCaption, cancelCaption);
}

bool ShowWindow(std::wstring_view name, bool bShow) {
    AppFrame::IWindowManager* wm = Windows();
    // The null test must come first; a missing window manager then reads the same as an unknown
    // window.
    return wm != nullptr && wm->ShowWindow(name, bShow);
}

bool IsWindowVisible(std::wstring_view name) {
    AppFrame::IWindowManager* wm = Windows();
    return wm != nullptr && wm->IsWindowVisible(name);
}

bool SlideWindowBottom(std::wstring_view name, bool bIn) {
    AppFrame::IWindowManager* wm = Windows();
    return wm != nullptr && wm->SlideWindowBottom(name, bIn);
}

bool SlideWindowLeft(std::wstring_view name, bool bIn) {
    AppFrame::IWindowManager* wm = Windows();
    return wm != nullptr && wm->SlideWindowLeft(name, bIn);
}

bool SlideWindowRight(std::wstring_view name, bool bIn) {
    AppFrame::IWindowManager* wm = Windows();
    return wm != nullptr && wm->SlideWindowRight(name, bIn);
}

bool SlideWindowScreenLeft(std::wstring_view name, bool bIn) {
    AppFrame::IWindowManager* wm = Windows();
    return wm != nullptr && wm->SlideWindowScreenLeft(name, bIn);
}

bool DoCase(std::wstring_view window, std::wstring_view caseName) {
    AppFrame::IWindowManager* wm = Windows();
    return wm != nullptr && wm->DoCase(window, caseName);
}

bool LeaveOnFrame(std::wstring_view name) {
    CMainFrameLogic* frame = CMainFrameLogic::GetInstance();
    // False here lets CPageServices::LeaveAsTitleBack go on to its plain slide-out.
    return frame != nullptr && frame->LeavePage(name);
}

}  // namespace pageservices
