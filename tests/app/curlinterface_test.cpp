// The server facade: its window "CurlCommon" hands every id to the bus, its forwards without
// controllers, and a login's result reaching the pages through the real bus, also while the
// UI thread waits in a modal loop.
#include "app/CurlInterface.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/ZelMsgManager.h"
#include "tests/app/facade_ui_stub.h"
#include "serverclient/urlsysctrl.h"
#include "tests/serverclient/serverclient_test_util.h"
#include "tests/win32/test_util.h"
#include "win32/pump.h"

namespace curlinterface {

// Follows messages from the server facade's window to the UI, first into a stub that records them
// in g_posted, then through the real bus to a page window with a fake server behind the facade.
// The facade reaches the UI through a pointer set by a static call, so a test that needs it sets
// the pointer before building its facade, and the fixture clears it afterwards. Two further tests
// cover a facade without controllers and the reading of the consumer key and secret from the
// settings file.
std::vector<urltest::UiMsg> g_posted;  // UI thread only

void RecordPost(uint32_t dwMsg, win32::WPARAM wParam, win32::LPARAM lParam) {
    g_posted.push_back(urltest::UiMsg{dwMsg, wParam, lParam});
}

class CurlInterfaceTest : public ::testing::Test {
protected:
    void SetUp() override { g_posted.clear(); }
    // The pointer is shared by the whole process, while m_recordUI dies with the fixture, so it is
    // cleared before the member goes.
    void TearDown() override { CCurlInterface::SetFacadeUI(nullptr); }
    apptest::FacadeUIStub m_recordUI{&RecordPost};
};

TEST_F(CurlInterfaceTest, EveryIdThatReachesCurlCommonGoesToTheBus) {
    CCurlInterface::SetFacadeUI(&m_recordUI);
    CCurlInterface facade;
    ASSERT_NE(facade.GetWnd(), nullptr);
    EXPECT_EQ(CCurlInterface::GetInstance(), &facade) << "while it lives it is the instance";
    EXPECT_EQ(win32::FindWindow(L"Static", L"CurlCommon"), facade.GetWnd());
    // SendMessage returns after the window procedure has run, so g_posted is complete after the
    // loop without pumping, and its entries stand in sending order.
    for (uint32_t id : {0x0010u, 0x0400u, 0x0904u, 0x0A14u, 0x1F81u})
        EXPECT_EQ(win32::SendMessage(facade.GetWnd(), id, 7, 9), 0);
    ASSERT_EQ(g_posted.size(), 5u);
    EXPECT_EQ(g_posted[0].id, 0x0010u) << "low ids too, unlike ZelCommon";
    EXPECT_EQ(g_posted[3].id, 0x0A14u);
    EXPECT_EQ(g_posted[3].wParam, 7u);
    EXPECT_EQ(g_posted[3].lParam, 9);
}

TEST_F(CurlInterfaceTest, MissingControllersAnswerZeroAndSendNothing) {
    CCurlInterface facade;
    facade.AttachSession(nullptr);
    TUrlConfMtId id{};
    TUrlMixInfo mix{};
    EXPECT_EQ(facade.StartConfMix(id, mix), 0);
    EXPECT_EQ(facade.EndConfMix(id), 0);
    EXPECT_EQ(facade.JoinConf({TUrlJoinMt{}}), 0);
    EXPECT_EQ(facade.FeccCam(id, 1), 0);
    // A value set beforehand shows that GetMixInfo leaves the caller's structure untouched when it
    // has no controller to ask.
    mix.wMode = 5;
    EXPECT_EQ(facade.GetMixInfo(&mix), 0);
    EXPECT_EQ(mix.wMode, 5);
    // 0 does not tell a refused login from a started one: the login test below gets 0 too, and its
    // login succeeds.
    EXPECT_EQ(facade.UserLogin("127.0.0.1:1", "u", "p"), 0);
    EXPECT_EQ(facade.GetSysCtrlIF(), nullptr);
}

TEST_F(CurlInterfaceTest, ConsumerValuesAreReadFromConfIniOrLeftToTheDefaults) {
    win32_test::TempDir tmp;
    // Points the settings lookup at the temporary folder, so the user's own conf.ini cannot affect
    // the result.
    win32_test::ScopedEnv xdg("XDG_CONFIG_HOME", tmp.path());
    TUrlConsumer consumer;
    EXPECT_FALSE(ReadUrlConsumerFromConfIni(consumer)) << "no settings: the defaults hold";
    const std::filesystem::path ini = std::filesystem::path(tmp.path()) / "zel" / "conf.ini";
    std::filesystem::create_directories(ini.parent_path());
    // The temporary stream closes at the end of the statement, so the text is on file before the
    // next read; opening it again below truncates, so the second text replaces this one.
    std::ofstream(ini) << "[ServerClient]\nConsumerKey=Key0123\n";
    EXPECT_FALSE(ReadUrlConsumerFromConfIni(consumer)) << "a key without its secret";
    std::ofstream(ini) << "[ServerClient]\nConsumerKey=Key0123\nConsumerSecret=Sec456\n";
    ASSERT_TRUE(ReadUrlConsumerFromConfIni(consumer));
    EXPECT_EQ(consumer.strKey, "Key0123");
    EXPECT_EQ(consumer.strSecret, "Sec456");
}

// A page window that records the ids the bus posts to it.
std::vector<uint32_t> g_pageIds;
win32::LRESULT PageProc(win32::HWND, win32::UINT uMsg, win32::WPARAM, win32::LPARAM) {
    // Ids below 0x900 are dropped. An ordinary window message recorded here would end the modal
    // loop too early and break the comparison with the single expected id.
    if (uMsg >= 0x900) g_pageIds.push_back(uMsg);
    return 0;
}

void PostToRealBus(uint32_t dwMsg, win32::WPARAM wParam, win32::LPARAM lParam) {
    PostUIMsg(dwMsg, wParam, lParam);
}

// The path under test runs from UserLogin to the controller's notification at the facade's window,
// on to the bus, and from there to the page, while the UI thread is still inside the runner's
// window procedure.
TEST_F(CurlInterfaceTest, LoginResultReachesThePagesAlsoDuringAModalLoop) {
    urltest::FakeServer server;
    win32_test::TempDir tmp;  // the login reads "conf.ini" of this user
    win32_test::ScopedEnv xdg("XDG_CONFIG_HOME", tmp.path());
    BexSetTaskPinning(0);
    CZelMsgManager bus;
    win32::HWND page = win32::CreateWindowEx(0, L"Static", L"Page", 0, 0, 0, 0, 0, nullptr, nullptr,
                                             nullptr, nullptr);
    win32::SetWindowLongPtr(page, win32::GWLP_WNDPROC,
                            reinterpret_cast<win32::LONG_PTR>(&PageProc));
    bus.AddWindow(page);
    apptest::FacadeUIStub realBus{&PostToRealBus};
    CCurlInterface::SetFacadeUI(&realBus);
    g_pageIds.clear();
    {
        // The inner block destroys the facade while the bus, the page and the UI stub still exist.
        CCurlInterface facade;
        facade.InitSession();
        ASSERT_NE(facade.GetSysCtrlIF(), nullptr);
        ASSERT_NE(facade.GetConfCtrlIF(), nullptr);
        ASSERT_NE(facade.GetAddrCtrlIF(), nullptr);
        ASSERT_NE(facade.GetConfTempIF(), nullptr);
        // The controllers must report to the facade's window, since its procedure is what passes
        // ids on to the bus.
        EXPECT_EQ(facade.GetConfTempIF()->m_hNotifyWnd, facade.GetWnd());
        EXPECT_EQ(facade.GetSysCtrlIF()->m_hNotifyWnd, facade.GetWnd());

        // A modal loop, as a message box runs it, entered from a posted message: the login's
        // synchronous send from "CurlLib" is served inside it and the page gets the id there.
        bool seenInModal = false;
        win32::HWND runner = win32::CreateWindowEx(0, L"Static", L"Runner", 0, 0, 0, 0, 0, nullptr,
                                                   nullptr, nullptr, nullptr);
        // A lambda can become a window procedure pointer only without captures, so its inputs go
        // through statics that are set again on each run.
        static CCurlInterface* s_facade = nullptr;
        static bool* s_seen = nullptr;
        static std::string s_addr;
        s_facade = &facade;
        s_seen = &seenInModal;
        s_addr = server.Addr();
        win32::SetWindowLongPtr(
            runner, win32::GWLP_WNDPROC,
            reinterpret_cast<win32::LONG_PTR>(
                +[](win32::HWND, win32::UINT m, win32::WPARAM, win32::LPARAM) -> win32::LRESULT {
                    if (m != win32::WM_APP + 1) return 0;
                    EXPECT_EQ(s_facade->UserLogin(s_addr, "demo", "demo123"), 0);
                    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                    win32::MSG msg;
                    // PeekMessage does not block, so the loop can look at the deadline and at
                    // g_pageIds between messages. After 10 seconds without an id it gives up and
                    // leaves seenInModal false.
                    while (std::chrono::steady_clock::now() < end) {
                        while (win32::PeekMessage(&msg, nullptr, 0, 0, win32::PM_REMOVE)) {
                            win32::TranslateMessage(&msg);
                            win32::DispatchMessage(&msg);
                        }
                        if (!g_pageIds.empty()) {
                            *s_seen = true;
                            break;
                        }
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    }
                    return 0;
                }));
        win32::PostMessage(runner, win32::WM_APP + 1, 0, 0);
        // This pump dispatches the posted message and so enters the nested loop; the condition is
        // looked at again once that loop has returned.
        ASSERT_TRUE(drvtest::PumpUntil([&] { return seenInModal; }, zel_test::kDeadlineMs));
        // Comparing the whole vector also rules out a second delivery of the id.
        EXPECT_EQ(g_pageIds, std::vector<uint32_t>{UI_CLOUD_LOGIN_IND});
        EXPECT_EQ(facade.GetSysCtrlIF()->IsLogin(), 1);
        BexQuit();
        win32::DestroyWindow(runner);
    }
    // The page leaves the bus before it is destroyed, so the bus keeps no handle to a dead window.
    bus.RemoveWindow(page);
    win32::DestroyWindow(page);
}

}  // namespace curlinterface
