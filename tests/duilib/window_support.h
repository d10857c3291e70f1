// Test windows of the kit: a CWindowWnd with a paint manager built from a layout, which
// records its notifications, and a watchdog that fails a test whose message loop hangs.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "duilib/ButtonUI.h"
#include "duilib/DialogBuilder.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/WindowWnd.h"
#include "test_support.h"
#include "tests/common/watchdog.h"
#include "win32/win32.h"

namespace duilib_test {

using win32::HWND;
using win32::LPARAM;
using win32::LRESULT;
using win32::POINT;
using win32::UINT;
using win32::WPARAM;

using zel_test::Watchdog;

// A button that says when it is destroyed.
class TrackedButton : public DuiLib::CButtonUI {
public:
    // Static, so the count runs on across windows and tests; the WindowTestBase constructor sets
    // it back to 0, which lets a test compare it with an exact number.
    static inline int destroyed = 0;
    ~TrackedButton() override { ++destroyed; }
};

// With deleteOnFinal set the object deletes itself in OnFinalMessage, so it must come from new,
// and nobody else may own it or touch it once its window is gone. Otherwise the creator keeps
// ownership.
class TestWindow : public DuiLib::CWindowWnd, public DuiLib::INotifyUI {
public:
    explicit TestWindow(std::wstring layout, bool deleteOnFinal = false)
        : m_layout(std::move(layout)), m_deleteOnFinal(deleteOnFinal) {}

    DuiLib::CPaintManagerUI pm;
    DuiLib::CControlUI* root = nullptr;
    std::vector<std::wstring> log;  // "type:sender" of every notification
    std::function<void(DuiLib::TNotifyUI&)> onNotify;
    std::function<bool(UINT, WPARAM, LPARAM, LRESULT&)> onMessage;  // true: handled
    int finalMessages = 0;

    // Entries come out in the order they were sent. The part before the first colon has to match a
    // type in full: for "click:btn" find gives 5 and "click" is compared, so "clic" would not
    // match.
    std::vector<std::wstring> Log(std::initializer_list<const wchar_t*> types) const {
        std::vector<std::wstring> out;
        for (const std::wstring& e : log)
            for (const wchar_t* t : types)
                if (e.compare(0, e.find(L':'), t) == 0) out.push_back(e);
        return out;
    }
    DuiLib::CControlUI* Find(const wchar_t* name) { return pm.FindControl(name); }

    // The entry is written before the hook runs, so a handler that removes the sender or reads the
    // log finds this notification already recorded.
    void Notify(DuiLib::TNotifyUI& msg) override {
        log.push_back(msg.sType + L":" + (msg.pSender ? msg.pSender->GetName() : L""));
        if (onNotify) onNotify(msg);
    }

protected:
    const wchar_t* GetWindowClassName() const override { return L"DuiLibTestWindow"; }
    UINT GetClassStyle() const override { return win32::CS_DBLCLKS; }
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override {
        // Handled ahead of onMessage, so a test's hook does not see WM_CREATE. Init comes before
        // the builder, which is handed the manager; the notifier is added last, so nothing sent
        // while the layout is built gets into the log.
        if (uMsg == win32::WM_CREATE) {
            pm.Init(m_hWnd);
            DuiLib::CDialogBuilder builder;
            root = builder.Create(m_layout, {}, nullptr, &pm);
            pm.AttachDialog(root);
            pm.AddNotifier(this);
            return 0;
        }
        LRESULT lRes = 0;
        // The test's hook may swallow a message before the manager gets it; what both leave goes
        // to the base class.
        if (onMessage && onMessage(uMsg, wParam, lParam, lRes)) return lRes;
        if (pm.MessageHandler(uMsg, wParam, lParam, lRes)) return lRes;
        return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
    }
    void OnFinalMessage(HWND) override {
        ++finalMessages;
        pm.RemoveNotifier(this);
        // Has to stay last: no member may be used once the object is gone.
        if (m_deleteOnFinal) delete this;
    }

private:
    std::wstring m_layout;
    bool m_deleteOnFinal;
};

// Registers the test's own control tag and restores the kit's settings.
struct WindowTestBase : ::testing::Test {
    WindowTestBase() {
        DuiLib::CDialogBuilder::RegisterControl(
            L"TrackedButton", []() -> DuiLib::CControlUI* { return new TrackedButton; });
        TrackedButton::destroyed = 0;
    }
    ~WindowTestBase() override {
        DuiLib::CDialogBuilder::RegisterControl(L"TrackedButton", nullptr);
    }

    // Client point of a window to the screen point that input injection takes.
    static POINT ScreenPoint(HWND hwnd, int x, int y) {
        POINT pt{x, y};
        win32::ClientToScreen(hwnd, &pt);
        return pt;
    }
    static void Mouse(HWND hwnd, UINT message, int x, int y) {
        win32::InjectMouse(message, ScreenPoint(hwnd, x, y));
        win32::PumpUntilIdle();
    }
    static void Click(HWND hwnd, int x, int y) {
        win32::InjectMouse(win32::WM_MOUSEMOVE, ScreenPoint(hwnd, x, y));
        win32::InjectMouse(win32::WM_LBUTTONDOWN, ScreenPoint(hwnd, x, y));
        win32::InjectMouse(win32::WM_LBUTTONUP, ScreenPoint(hwnd, x, y));
        win32::PumpUntilIdle();
    }

    // Members outlive the destructor bodies here and in derived fixtures, so windows are still
    // torn down under the watchdog and before the guard ends.
    KitSettingsGuard guard;
    Watchdog watchdog;
};

}  // namespace duilib_test
