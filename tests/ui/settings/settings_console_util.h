// The settings pages in the console as start-up builds it, against the simulated room terminal
// (apptest::ConsoleTerminalTest): the message boxes recorded and answered OK, everything the
// console prints captured (installed after the platform's own capture), and the touches a page
// gets from the operator.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/MessageBox.h"
#include "duilib/ControlUI.h"
#include "duilib/PaintManagerUI.h"
#include "platform/bexlog.h"
#include "tests/app/console_terminal_util.h"
#include "tests/common/notify.h"
#include "tests/common/hex_text.h"
#include "uiframe/AppFrame.h"
#include "uiframe/AppWindow.h"
#include "uiframe/ControlFunctions.h"
#include "win32/codepage.h"
#include "win32/pump.h"

namespace settingstest {

using zel_test::Hex;

class SettingsConsoleTest : public apptest::ConsoleTerminalTest {
protected:
    // withServer: the conference management server's facade too (apptest::ConsoleTerminalTest).
    explicit SettingsConsoleTest(std::chrono::seconds limit, bool withServer = false)
        : ConsoleTerminalTest(limit, withServer) {}

    void SetUp() override {
        SetMessageBoxHook([this](const TMessageBoxRequest& r) -> std::optional<bool> {
            m_boxes.push_back(r.strText);
            return true;
        });
        ConsoleTerminalTest::SetUp();
        {
            std::lock_guard<std::mutex> lock(PrintedLock());
            PrintedText().clear();
        }
        BexSetScreenSink(&Capture);
    }
    void TearDown() override {
        ConsoleTerminalTest::TearDown();
        SetMessageBoxHook({});
        BexSetScreenSink(nullptr);
    }

    // Logs in to the terminal started on ip with the remembered account.
    void LogIn(const std::string& ip, const std::vector<std::string>& extra = {}) {
        ASSERT_NO_FATAL_FAILURE(StartRemembered(ip, extra));
    }
    // Shows the page's window as the settings menu would and returns its paint manager; with
    // ready, once that control has a text (the page has shown its values).
    DuiLib::CPaintManagerUI* Page(const wchar_t* window, const wchar_t* ready = nullptr) {
        AppFrame::IWindowManager* wm = AppFrame::IWindowManager::GetInstance();
        EXPECT_TRUE(wm->ShowWindow(window, true));
        win32::PumpUntilIdle();
        AppFrame::CAppWindow* w = wm->GetWindow(window);
        DuiLib::CPaintManagerUI* pm = w != nullptr ? &w->GetPaintManager() : nullptr;
        if (ready != nullptr) {
            EXPECT_TRUE(pm != nullptr &&
                        drvtest::PumpUntil(
                            [&] { return !AppFrame::GetControlText(pm, ready).empty(); }, 10000))
                << "the page shows no " << win32::WideToUtf8(ready);
        }
        return pm;
    }
    static void Click(DuiLib::CPaintManagerUI* pm, std::wstring_view name) {
        DuiLib::CControlUI* c = AppFrame::FindControl(pm, name);
        ASSERT_NE(c, nullptr) << std::wstring(name);
        zel_test::Notify(*pm, c, L"click");
        win32::PumpUntilIdle();
    }
    static void Select(DuiLib::CPaintManagerUI* pm, std::wstring_view name) {
        ASSERT_TRUE(AppFrame::SetOptionSelected(true, pm, name)) << std::wstring(name);
        win32::PumpUntilIdle();
    }
    static void Type(DuiLib::CPaintManagerUI* pm, std::wstring_view name, const std::wstring& t) {
        DuiLib::CControlUI* c = AppFrame::FindControl(pm, name);
        ASSERT_NE(c, nullptr) << std::wstring(name);
        c->SetText(t);
        win32::PumpUntilIdle();
    }
    // The body of the terminal's next decoded command of that event ("" when none came).
    std::string CommandBody(uint16_t event) {
        const std::string line = AwaitPeer("CMD " + std::to_string(event) + " ");
        return line.empty() ? line : line.substr(line.rfind(' ') + 1);
    }
    // Everything the console printed so far.
    static std::string Printed() {
        (void)BexLogFlush(2000);
        std::lock_guard<std::mutex> lock(PrintedLock());
        return PrintedText();
    }

    std::vector<std::wstring> m_boxes;

private:
    static std::mutex& PrintedLock() {
        static std::mutex lock;
        return lock;
    }
    static std::string& PrintedText() {
        static std::string text;
        return text;
    }
    static void Capture(const char* text, uint32_t length) {
        std::lock_guard<std::mutex> lock(PrintedLock());
        PrintedText().append(text, length);
    }
};

}  // namespace settingstest
