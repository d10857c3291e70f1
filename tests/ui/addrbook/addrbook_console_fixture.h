// The fixture of the call page's end-to-end tests: the console as start-up builds it with the
// real session against the simulated room terminal and its generated book
// (apptest::ConsoleTerminalTest), logged in by itself, the page opened by the main menu's call
// button, its rows found by their text.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/CurlInterface.h"
#include "app/MainFrameLogic.h"
#include "app/MessageBox.h"
#include "app/UIDataMgr.h"
#include "app/WindowNames.h"
#include "duilib/OptionUI.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/TouchListUI.h"
#include "tests/app/console_terminal_util.h"
#include "tests/common/notify.h"
#include "tests/serverclient/serverclient_test_util.h"
#include "ui/addrbook/AddrBookLogic.h"
#include "uiframe/AppFrame.h"
#include "uiframe/AppWindow.h"
#include "uiframe/ControlFunctions.h"
#include "win32/codepage.h"
#include "win32/pump.h"
#include "tests/ui/pagebench/RowOfEntry.h"

namespace addrtest {

class AddrBookConsoleTest : public apptest::ConsoleTerminalTest {
protected:
    AddrBookConsoleTest() : ConsoleTerminalTest(std::chrono::seconds(120), false) {}

    // The terminal with a generated book (the simulated terminal's "--addrbook" rooms, groups
    // ...) of rows entries, started with more arguments; the console logs in by itself and has
    // the book.
    void LogIn(const std::string& ip, const std::string& book = "6,2,0", size_t rows = 8,
               const std::vector<std::string>& extra = {}) {
        std::vector<std::string> args{"--room", "Board", "--addrbook", book};
        args.insert(args.end(), extra.begin(), extra.end());
        ASSERT_NO_FATAL_FAILURE(StartRemembered(ip, args));
        ASSERT_TRUE(drvtest::PumpUntil([] { return CMainFrameLogic::IsClockTimerRunning(); },
                                       zel_test::kDeadlineMs));
        ASSERT_TRUE(drvtest::PumpUntil([&] { return m_facade->GetLocalAddrList().size() == rows; },
                                       zel_test::kDeadlineMs));
    }
    // The main menu's call button: the page slides in with the book's rows (it was made with the
    // frame and drew the book when it arrived).
    void OpenCallPage(int rows = 8) {
        AppFrame::IWindowManager* wm = AppFrame::IWindowManager::GetInstance();
        DuiLib::CPaintManagerUI* menu = &wm->GetWindow(kWndMainMenu)->GetPaintManager();
        zel_test::Notify(*menu, AppFrame::FindControl(menu, L"BtnAddrBook"), L"click");
        ASSERT_TRUE(drvtest::PumpUntil([this] { return Page() != nullptr && List() != nullptr; },
                                       zel_test::kDeadlineMs));
        ASSERT_EQ(CUIDataMgr::GetInstance()->GetCurBackName(), kWndAddrBookDlg);
        ASSERT_EQ(List()->GetEntryCount(), rows);
    }

    CAddrBookLogic* Page() { return CAddrBookLogic::GetInstance(); }
    DuiLib::CPaintManagerUI* Pm() { return Page()->GetPaintManager(); }
    DuiLib::CTouchListUI* List() { return Page() != nullptr ? Page()->m_pAddrList : nullptr; }
    // The row showing the text (-1 when none does).
    int RowOf(const std::wstring& text) {
        for (int i = 0; i < List()->GetEntryCount(); ++i)
            if (Pm()->FindSubControlByName(pagebench::RowOfEntry(List(), i), kAddrShowText)
                    ->GetText() == text)
                return i;
        return -1;
    }
    int CallState() { return CUIDataMgr::GetInstance()->m_nCallState; }
    // Whether the terminal got a command of the event (its line in line); false when none came
    // in time.
    bool TerminalGot(uint16_t event, std::string* line = nullptr) {
        const std::string prefix = "CMD " + std::to_string(event) + " ";
        std::string got;
        drvtest::PumpUntil([&] { return !(got = m_peer->ReadUntil(prefix, 10)).empty(); },
                           zel_test::kDeadlineMs);
        if (line != nullptr) *line = got;
        return !got.empty();
    }
};

// The same console with the server client at hand: the boxes the pages ask for are answered OK
// and kept (m_boxes), never opened; rows are ticked by their text.
class AddrBookBoxedConsoleTest : public AddrBookConsoleTest {
protected:
    void SetUp() override {
        ConsoleTerminalTest::SetUp();
        SetMessageBoxHook([this](const TMessageBoxRequest& r) -> std::optional<bool> {
            m_boxes.push_back(r.strText);
            return true;
        });
    }
    void TearDown() override {
        SetMessageBoxHook(nullptr);
        CCurlInterface::SetFacadeUI(nullptr);
        ConsoleTerminalTest::TearDown();
    }
    void Tick(const std::wstring& text) {
        const int i = RowOf(text);
        ASSERT_GE(i, 0) << win32::WideToGbk(text);
        static_cast<DuiLib::COptionUI*>(
            Pm()->FindSubControlByName(pagebench::RowOfEntry(List(), i), kBtnAddrSel))
            ->Selected(true);
        win32::PumpUntilIdle();
    }

    void Click(std::wstring_view control) {
        zel_test::Notify(*Pm(), AppFrame::FindControl(Pm(), control), L"click");
        win32::PumpUntilIdle();
    }
    // The server client logged in to the fake server.
    void LogInToServer(urltest::FakeServer& server) {
        CCurlInterface* cloud = CCurlInterface::GetInstance();
        cloud->InitSession();
        ASSERT_EQ(cloud->UserLogin(server.Addr(), "demo", "demo123"), 0);
        ASSERT_TRUE(drvtest::PumpUntil([cloud] { return cloud->GetSysCtrlIF()->IsLogin() != 0; },
                                       zel_test::kDeadlineMs));
    }
    // The conference creations the fake server got, once there is one (none in time: empty).
    static std::vector<Json::Value> Creations(urltest::FakeServer& server) {
        std::vector<Json::Value> creations;
        drvtest::PumpUntil(
            [&] {
                creations = server.Requests("/api/v1/mc/confs");
                return !creations.empty();
            },
            zel_test::kDeadlineMs);
        return creations;
    }

    std::vector<std::wstring> m_boxes;
};

}  // namespace addrtest
