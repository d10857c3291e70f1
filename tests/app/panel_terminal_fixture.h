// The fixture of the tests that put pages of the conference control panel against the simulated
// room terminal (tests/peers/simterminal.py, its own process on the test's loopback address):
// the pages on the panel's shipped skin ("confctrl.xml") with their real services over the real
// session and facade, the UI ids reaching them through the real UI event bus, timers on the
// virtual clock. A tab that also speaks to the server logs the real server client in to the fake
// conference server first (ServerConfs). The message log goes to m_msgs; the boxes of a page's
// services are recorded by RecordingServices. A test of one tab derives from
// PanelTabTerminalTest<its logic, its services>; one of several pages derives from
// PanelTerminalTest and makes them in MakePages.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/CurlInterface.h"
#include "app/PageLinks.h"
#include "app/ZelMsgManager.h"
#include "duilib/DialogBuilder.h"
#include "duilib/OptionUI.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/TouchListUI.h"
#include "serverclient/curlsession.h"
#include "session/qemconfctrlif.h"
#include "tests/ui/pagebench/RowOfEntry.h"
#include "tests/app/appframe_util.h"
#include "tests/app/facade_ui_stub.h"
#include "tests/app/terminal_session_util.h"
#include "tests/common/notify.h"
#include "tests/protocol/msgdriver_test_util.h"
#include "tests/serverclient/serverclient_test_util.h"
#include "tests/win32/test_util.h"
#include "uiframe/AppFrame.h"
#include "uiframe/ControlFunctions.h"
#include "uiframe/NotifyUIImpl.h"
#include "win32/window.h"

namespace apptest {

// A page's console services with the message boxes recorded (and answered OK) instead of shown.
template <class TServices>
class RecordingServices : public TServices {
public:
    bool ShowMessageBox(const std::wstring& text, bool, const std::wstring&,
                        const std::wstring&) override {
        m_boxes.push_back(text);
        return true;
    }
    std::vector<std::wstring> m_boxes;
};

class PanelTerminalTest : public ::testing::Test, protected TerminalSession {
protected:
    void SetUp() override {
        StartAppFrame();
        m_bus = std::make_unique<CZelMsgManager>();
        Open(&ToBus);
        if (HasFatalFailure()) return;
        m_savedLinks = PageLinks();
        PageLinks().AddMsg = [this](const std::wstring& text, bool) { m_msgs.push_back(text); };
        const std::string confs = ServerConfs();
        if (!confs.empty()) {
            ASSERT_NO_FATAL_FAILURE(LogInToServer(confs));
        }

        m_pm = std::make_unique<DuiLib::CPaintManagerUI>();
        DuiLib::CDialogBuilder builder;
        DuiLib::CControlUI* root = builder.Create(L"confctrl.xml", {}, nullptr, m_pm.get());
        ASSERT_NE(root, nullptr);
        m_pm->AttachDialog(root);
        ASSERT_NO_FATAL_FAILURE(MakePages());
        for (const std::unique_ptr<AppFrame::CNotifyUIImpl>& page : m_pages) {
            m_pm->AddNotifier(page.get());
            BusPages().push_back(page.get());
        }
        m_hWnd = CreateHelperWindow(L"PanelTerminalPage", &PageProc);
        m_bus->AddWindow(m_hWnd);
    }
    void TearDown() override {
        drvtest::PumpUntil([] { return false; }, 50);
        StopPages();
        BusPages().clear();
        if (m_bus && m_hWnd != nullptr) m_bus->RemoveWindow(m_hWnd);
        if (m_hWnd != nullptr) win32::DestroyWindow(m_hWnd);
        if (m_pm) {
            for (const std::unique_ptr<AppFrame::CNotifyUIImpl>& page : m_pages)
                m_pm->RemoveNotifier(page.get());
        }
        while (!m_pages.empty()) m_pages.pop_back();  // the last made goes first
        m_pm.reset();
        if (m_fake) {
            CCurlInterface::GetInstance()->AttachSession(nullptr);
            delete m_curl;
            m_curl = nullptr;
            CCurlInterface::SetFacadeUI(nullptr);
        }
        Close();
        m_bus.reset();
        m_fake.reset();
        PageLinks() = m_savedLinks;
        EndAppFrame();
    }

    // Makes the pages with AddPage; they get the bus's UI ids in that order.
    virtual void MakePages() = 0;
    // Ends what the pages leave running (timers of file scope) before they go.
    virtual void StopPages() {}
    // The fake conference server's conferences ("confs" of its control route) for a page that
    // also reaches the server; empty: no server.
    virtual std::string ServerConfs() const { return {}; }

    // The page on the panel's paint manager, kept until the test ends.
    template <class TPage>
    TPage* AddPage(std::unique_ptr<TPage> page) {
        TPage* raw = page.get();
        raw->SetPaintManager(m_pm.get());
        m_pages.push_back(std::move(page));
        return raw;
    }

    // The terminal on ip (its program started with args, then these command lines), and the
    // console logged in to it.
    void Login(const std::string& ip, const std::vector<std::string>& knobs = {},
               const std::vector<std::string>& args = {}) {
        ASSERT_NO_FATAL_FAILURE(StartTerminal(ip, args));
        for (const std::string& k : knobs) ASSERT_TRUE(Knob(k)) << k;
        ASSERT_EQ(m_facade->Connect(HostIp(ip), L"admin", L"admin123"), 0);
        ASSERT_TRUE(
            drvtest::PumpUntil([&] { return m_session->IsConnected(); }, zel_test::kDeadlineMs));
        ASSERT_EQ(m_session->LoginIns(1), 0);
        ASSERT_EQ(AwaitPeer("LOGININS "), "LOGININS 1");
    }

    // How many endpoints the terminal's conference lists, as the session knows it.
    size_t ConfEndpoints() {
        TQemConfInfo conf;
        if (m_facade->GetQemConfCtrlIF() != nullptr)
            (void)m_facade->GetQemConfCtrlIF()->GetConfInfo(conf);
        return conf.m_vecDovList.size();
    }

    DuiLib::COptionUI* Option(const wchar_t* name) {
        return static_cast<DuiLib::COptionUI*>(
            AppFrame::FindControl(m_pm.get(), name)->GetInterface(L"Option"));
    }
    // A tap that turns the option to bChecked, whatever it showed.
    void Tap(const wchar_t* name, bool bChecked) {
        Option(name)->SelectedNoMsg(!bChecked);
        Option(name)->Selected(bChecked);
    }
    void Click(const wchar_t* name) {
        zel_test::Notify(*m_pm, AppFrame::FindControl(m_pm.get(), name), L"click");
    }
    // Checks the rows of these names on a selection list (a row's name in its label nameLabel,
    // its check box box); false when a name has no row.
    bool CheckRows(const wchar_t* list, const std::vector<std::wstring>& names,
                   const wchar_t* nameLabel = L"ConfDovName",
                   const wchar_t* box = L"BtnConfDovSel") {
        auto* rows = static_cast<DuiLib::CTouchListUI*>(
            AppFrame::FindControl(m_pm.get(), list)->GetInterface(L"TouchList"));
        bool all = true;
        for (const std::wstring& name : names) {
            bool found = false;
            // A list may make rows for the entries in view only: each entry's row is brought in.
            for (int i = 0; i < rows->GetEntryCount(); ++i) {
                DuiLib::CControlUI* row = pagebench::RowOfEntry(rows, i);
                if (row == nullptr) continue;
                if (AppFrame::GetControlText(m_pm.get(), nameLabel, row) != name) continue;
                static_cast<DuiLib::COptionUI*>(
                    m_pm->FindSubControlByName(row, box)->GetInterface(L"Option"))
                    ->Selected(true);
                found = true;
            }
            all = all && found;
        }
        return all;
    }

    std::unique_ptr<CZelMsgManager> m_bus;
    std::unique_ptr<urltest::FakeServer> m_fake;  // with ServerConfs only
    CurlSession* m_curl = nullptr;
    std::unique_ptr<DuiLib::CPaintManagerUI> m_pm;
    win32::HWND m_hWnd = nullptr;
    std::vector<std::wstring> m_msgs;
    TPageLinks m_savedLinks;
    win32_test::Watchdog m_watchdog{std::chrono::seconds(90)};

private:
    static std::vector<AppFrame::CNotifyUIImpl*>& BusPages() {
        static std::vector<AppFrame::CNotifyUIImpl*> pages;
        return pages;
    }
    static win32::LRESULT PageProc(win32::HWND hWnd, win32::UINT msg, win32::WPARAM w,
                                   win32::LPARAM l) {
        bool handled = false;
        if (msg >= 0x900) {
            for (AppFrame::CNotifyUIImpl* page : BusPages())
                page->MessageHandler(msg, w, l, handled);
        }
        return win32::DefWindowProc(hWnd, msg, w, l);
    }
    static void ToBus(uint32_t m, win32::WPARAM w, win32::LPARAM l) { PostUIMsg(m, w, l); }

    // The server client logged in to a fake server with these conferences.
    void LogInToServer(const std::string& confs) {
        m_fake = std::make_unique<urltest::FakeServer>();
        m_fake->Confs(confs);
        CCurlInterface::SetFacadeUI(&m_serverUI);
        m_curl = new CurlSession();
        CCurlInterface::GetInstance()->AttachSession(m_curl);
        ASSERT_EQ(CCurlInterface::GetInstance()->UserLogin(m_fake->Addr(), "demo", "demo123"), 0);
        ASSERT_TRUE(drvtest::PumpUntil(
            [] { return CCurlInterface::GetInstance()->GetSysCtrlIF()->IsLogin() != 0; },
            zel_test::kDeadlineMs));
    }

    std::vector<std::unique_ptr<AppFrame::CNotifyUIImpl>> m_pages;
    // The server client's ids go through the bus, as start-up wires them.
    FacadeUIStub m_serverUI{&ToBus};
};

// The fixture of one tab: its logic with the console's services, boxes recorded.
template <class TLogic, class TServices>
class PanelTabTerminalTest : public PanelTerminalTest {
protected:
    void MakePages() override { m_logic = AddPage(std::make_unique<TLogic>(m_services)); }

    RecordingServices<TServices> m_services;
    TLogic* m_logic = nullptr;
};

}  // namespace apptest
