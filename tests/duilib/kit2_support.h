// A test window built from layout text for the kit's input controls, with helpers that
// type, press keys and click at controls' centres.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "win32/display.h"
#include "window_support.h"

namespace duilib_test {

class ControlsTestBase : public WindowTestBase {
protected:
    // A popup window of size cx by cy at (50, 50) built from the layout text.
    TestWindow* Open(const std::wstring& layout, int cx = 400, int cy = 300) {
        auto* w = new TestWindow(layout);
        windows.emplace_back(w);
        EXPECT_NE(
            w->Create(nullptr, L"test", win32::WS_POPUP | win32::WS_VISIBLE, 0, 50, 50, cx, cy),
            nullptr);
        win32::PumpUntilIdle();
        return w;
    }
    ~ControlsTestBase() override {
        for (auto& w : windows)
            if (win32::IsWindow(w->GetHWND())) win32::DestroyWindow(w->GetHWND());
        win32::PumpUntilIdle();
    }
    static POINT Centre(DuiLib::CControlUI* c) {
        win32::RECT rc = c->GetPos();
        return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    }
    static void ClickAt(TestWindow* w, DuiLib::CControlUI* c) {
        POINT pt = Centre(c);
        Click(w->GetHWND(), pt.x, pt.y);
    }
    static void Type(const std::wstring& text) {
        for (wchar_t ch : text) win32::InjectChar(ch);
        win32::PumpUntilIdle();
    }
    static void Key(UINT vk) {
        win32::InjectKey(win32::WM_KEYDOWN, vk);
        win32::InjectKey(win32::WM_KEYUP, vk);
        win32::PumpUntilIdle();
    }

    std::vector<std::unique_ptr<TestWindow>> windows;
};

// Keeps the changed areas of every present (screen coordinates).
class AreaRecorder : public win32::HeadlessDisplay {
public:
    void Present(const std::vector<win32::HWND>& windows,
                 const std::vector<win32::RECT>& changed) override {
        HeadlessDisplay::Present(windows, changed);
        areas.insert(areas.end(), changed.begin(), changed.end());
    }
    std::vector<win32::RECT> areas;
};

inline std::string AreaText(const win32::RECT& r) {
    return "{" + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
           std::to_string(r.right) + "," + std::to_string(r.bottom) + "}";
}

}  // namespace duilib_test
