// The fixture of the room control window's end-to-end tests: the console as start-up builds it
// with the real session against the simulated room terminal (apptest::ConsoleTerminalTest), the
// question boxes recorded in m_boxes and answered OK, the window opened as the main menu's room
// button opens it. The terminal's FTP port goes back to its default and the files a test lists
// in m_saved are removed when it ends.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "app/MessageBox.h"
#include "app/TerminalFtp.h"
#include "app/WindowNames.h"
#include "duilib/PaintManagerUI.h"
#include "tests/app/console_terminal_util.h"
#include "tests/common/child_process.h"
#include "uiframe/AppFrame.h"
#include "uiframe/AppWindow.h"
#include "win32/pump.h"

namespace roomtest {

class RoomConsoleTest : public apptest::ConsoleTerminalTest {
protected:
    // A test that hangs ends after the limit.
    explicit RoomConsoleTest(std::chrono::seconds limit) : ConsoleTerminalTest(limit, false) {}

    void SetUp() override {
        SetMessageBoxHook([this](const TMessageBoxRequest& r) -> std::optional<bool> {
            m_boxes.push_back(r.strText);
            return true;
        });
        ConsoleTerminalTest::SetUp();
    }
    void TearDown() override {
        ConsoleTerminalTest::TearDown();
        SetMessageBoxHook({});
        SetTerminalFtpPort(kTerminalFtpDefaultPort);
        std::error_code ec;
        for (const std::filesystem::path& p : m_saved) std::filesystem::remove(p, ec);
    }

    // Logs in (with the console's instance on the terminal, from which the room's own notices
    // come, when bInstance) and shows the room control window.
    void OpenRoom(const std::string& ip, bool bInstance = false) {
        ASSERT_NO_FATAL_FAILURE(StartRemembered(ip));
        if (bInstance) {
            ASSERT_EQ(m_session->LoginIns(1), 0);
            ASSERT_EQ(AwaitPeer("LOGININS "), "LOGININS 1");
        }
        AppFrame::IWindowManager* wm = AppFrame::IWindowManager::GetInstance();
        ASSERT_TRUE(wm->ShowWindow(kWndRoomControlDlg, true));
        win32::PumpUntilIdle();
        m_room = &wm->GetWindow(kWndRoomControlDlg)->GetPaintManager();
    }

    // A file's bytes ("" when it cannot be read).
    static std::string ReadAll(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    DuiLib::CPaintManagerUI* m_room = nullptr;
    std::vector<std::wstring> m_boxes;
    std::vector<std::filesystem::path> m_saved;
};

}  // namespace roomtest
