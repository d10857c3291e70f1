// The picture-composition tab's terminal compositors end to end: the logic on the panel's shipped
// skin with its real services over the real session and facade, against the simulated room
// terminal (tests/peers/simterminal.py, its own process on 127.0.54.x). The room is in the
// terminal's conference with "Room A" to "Room C" (endpoints 2 to 4, the room itself 1). The
// terminal announces its broadcast compositors, which "ComboSelMix" lists; a composing one is
// chosen; its layout saved reaches the terminal as the stored-configuration pages, and the
// conference's stored configuration recalled reaches it as the compositor's set request. The UI
// ids reach the tab through the real UI event bus.
#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

#include "app/CommonInterface.h"
#include "app/PageLinks.h"
#include "app/ZelMsgManager.h"
#include "duilib/ComboUI.h"
#include "duilib/DialogBuilder.h"
#include "duilib/OptionUI.h"
#include "protocol/uimsgid.h"
#include "session/qemconfctrlif.h"
#include "tests/app/appframe_util.h"
#include "tests/app/terminal_session_util.h"
#include "tests/protocol/msgdriver_test_util.h"
#include "tests/win32/test_util.h"
#include "ui/media/VideoMixLogic.h"
#include "ui/media/VideoMixServices.h"
#include "uiframe/AppFrame.h"
#include "uiframe/ControlFunctions.h"
#include "win32/window.h"

namespace {

using namespace drvtest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

CVideoMixLogic* g_logic = nullptr;

win32::LRESULT PageProc(win32::HWND hWnd, win32::UINT msg, win32::WPARAM w, win32::LPARAM l) {
    bool handled = false;
    if (g_logic != nullptr && msg >= 0x900) g_logic->MessageHandler(msg, w, l, handled);
    return win32::DefWindowProc(hWnd, msg, w, l);
}

void ToBus(uint32_t m, win32::WPARAM w, win32::LPARAM l) {
    PostUIMsg(m, w, l);
}

class CRecordingServices : public CVideoMixServices {
public:
    bool ShowMessageBox(const std::wstring& text, bool, const std::wstring&,
                        const std::wstring&) override {
        m_boxes.push_back(text);
        return true;
    }
    std::vector<std::wstring> m_boxes;
};

class VidMixTerminalTest : public ::testing::Test, protected apptest::TerminalSession {
protected:
    void SetUp() override {
        apptest::StartAppFrame();
        m_bus = std::make_unique<CZelMsgManager>();
        Open(&ToBus);
        if (HasFatalFailure()) return;
        m_savedLinks = PageLinks();
        PageLinks().AddMsg = [this](const std::wstring& text, bool) { m_msgs.push_back(text); };
        m_pm = std::make_unique<DuiLib::CPaintManagerUI>();
        DuiLib::CDialogBuilder builder;
        DuiLib::CControlUI* root = builder.Create(L"confctrl.xml", {}, nullptr, m_pm.get());
        ASSERT_NE(root, nullptr);
        m_pm->AttachDialog(root);
        m_logic = std::make_unique<CVideoMixLogic>(m_services);
        m_logic->SetPaintManager(m_pm.get());
        m_logic->InitMixStyleList();  // as the panel does when its window initialises
        m_pm->AddNotifier(m_logic.get());
        g_logic = m_logic.get();
        m_hWnd = apptest::CreateHelperWindow(L"VidMixTerminalPage", &PageProc);
        m_bus->AddWindow(m_hWnd);
    }
    void TearDown() override {
        PumpUntil([] { return false; }, 50);
        g_logic = nullptr;
        if (m_bus && m_hWnd != nullptr) m_bus->RemoveWindow(m_hWnd);
        if (m_hWnd != nullptr) win32::DestroyWindow(m_hWnd);
        if (m_pm) m_pm->RemoveNotifier(m_logic.get());
        m_logic.reset();
        m_pm.reset();
        Close();
        m_bus.reset();
        PageLinks() = m_savedLinks;
        apptest::EndAppFrame();
    }

    // The terminal on ip, logged in, the room in its conference with its four rooms.
    void Login(const std::string& ip) {
        ASSERT_NO_FATAL_FAILURE(StartTerminal(ip));
        ASSERT_TRUE(Knob("conference chair 0512054 Mix board"));
        ASSERT_EQ(m_facade->Connect(apptest::HostIp(ip), L"admin", L"admin123"), 0);
        ASSERT_TRUE(PumpUntil([&] { return m_session->IsConnected(); }, 10000));
        ASSERT_EQ(m_session->LoginIns(1), 0);
        ASSERT_EQ(AwaitPeer("LOGININS "), "LOGININS 1");
        ASSERT_TRUE(PumpUntil(
            [&] {
                TQemConfInfo conf;
                if (m_facade->GetQemConfCtrlIF() != nullptr)
                    (void)m_facade->GetQemConfCtrlIF()->GetConfInfo(conf);
                return conf.m_vecDovList.size() == 4;
            },
            10000));
    }
    DuiLib::CComboUI* Combo() {
        return static_cast<DuiLib::CComboUI*>(
            AppFrame::FindControl(m_pm.get(), L"ComboSelMix")->GetInterface(L"Combo"));
    }
    std::vector<std::wstring> ComboTexts() {
        std::vector<std::wstring> out;
        for (int i = 0; i < Combo()->GetCount(); ++i)
            out.push_back(
                m_pm->FindSubControlByName(Combo()->GetItemAt(i), L"ItemText")->GetText());
        return out;
    }
    bool Checked(const wchar_t* name) {
        return static_cast<DuiLib::COptionUI*>(
                   AppFrame::FindControl(m_pm.get(), name)->GetInterface(L"Option"))
            ->IsSelected();
    }
    void Click(const wchar_t* name) {
        (void)m_pm->SendNotify(AppFrame::FindControl(m_pm.get(), name), L"click");
    }

    std::unique_ptr<CZelMsgManager> m_bus;
    CRecordingServices m_services;
    std::unique_ptr<DuiLib::CPaintManagerUI> m_pm;
    std::unique_ptr<CVideoMixLogic> m_logic;
    win32::HWND m_hWnd = nullptr;
    std::vector<std::wstring> m_msgs;
    TPageLinks m_savedLinks;
    win32_test::Watchdog m_watchdog{std::chrono::seconds(90)};
};

TEST_F(VidMixTerminalTest, CompositorsListedChosenSavedAndRecalled) {
    ASSERT_NO_FATAL_FAILURE(Login("127.0.54.20"));
    // Two compositors: "Hall" composing four pictures with Room A and Room B, "Studio" idle.
    ASSERT_TRUE(Knob("media-mxr add 3 2 5 2:0,3:1 Hall"));
    ASSERT_TRUE(Knob("media-mxr add 4 1 0 - Studio"));
    ASSERT_TRUE(PumpUntil(
        [&] {
            return ComboTexts() == std::vector<std::wstring>{L"Hall", L"Studio"};
        },
        10000));
    EXPECT_EQ(m_logic->GetSelMxr(), -1);

    (void)m_pm->SendNotify(Combo(), L"itemselect", 0);
    EXPECT_EQ(m_logic->GetSelMxr(), 0);
    EXPECT_TRUE(Checked(L"CheckOpenVidMix"));
    EXPECT_FALSE(Checked(L"CheckMixBroadcast"));
    EXPECT_EQ(AppFrame::GetControlText(m_pm.get(), L"BtnChooseMixStyle"), L"四画面");

    // Saved: the first page names the rooms of the first channels; the terminal's answer brings
    // the other pages with its flag, 25 entries in all.
    Click(L"BtnSaveMxrCfg");
    EXPECT_EQ(AwaitPeer("MXRSAVE "),
              "MXRSAVE first 1 flag 65535 style 5 speaker 0 dual 0 eps 8 "
              "chans 0:Room_A,1:Room_B,-,-,-,-,-,-");
    EXPECT_EQ(AwaitPeer("MXRSAVE "),
              "MXRSAVE first 0 flag 77 style 5 speaker 0 dual 0 eps 8 chans -,-,-,-,-,-,-,-");
    EXPECT_EQ(AwaitPeer("MXRSAVE "),
              "MXRSAVE first 0 flag 77 style 5 speaker 0 dual 0 eps 8 chans -,-,-,-,-,-,-,-");
    EXPECT_EQ(AwaitPeer("MXRSAVE "),
              "MXRSAVE first 0 flag 77 style 5 speaker 0 dual 0 eps 1 chans -");

    // Recalled: the conference's stored configuration (three named channels, screens 0 to 2)
    // applied to the chosen compositor, its rooms named by their endpoint ids.
    ASSERT_TRUE(Knob("media-push-layout 3"));
    ASSERT_TRUE(PumpUntil(
        [&] {
            TMxrCfgList cfg;
            (void)m_facade->GetQemConfCtrlIF()->GetMxrMemberCfg(cfg);
            return cfg.m_wConfID == 7;
        },
        10000));
    Click(L"BtnCallMxrCfg");
    EXPECT_EQ(AwaitPeer("MXRSET "),
              "MXRSET conf 7 eqp 3 style 5 speaker 0 dual 1 num 25 chans 0:1:0,1:2:1,2:3:2");

    // A compositor updated is renamed in place; one deleted leaves the combo; the chosen one
    // stays chosen.
    ASSERT_TRUE(Knob("media-mxr update 4 1 0 - Studio 2"));
    ASSERT_TRUE(PumpUntil(
        [&] {
            return ComboTexts() == std::vector<std::wstring>{L"Hall", L"Studio 2"};
        },
        10000));
    EXPECT_EQ(m_logic->GetSelMxr(), 0);
    ASSERT_TRUE(Knob("media-mxr del 4"));
    ASSERT_TRUE(
        PumpUntil([&] { return ComboTexts() == std::vector<std::wstring>{L"Hall"}; }, 10000));
    EXPECT_EQ(m_logic->GetSelMxr(), 0);
    EXPECT_THAT(m_services.m_boxes, IsEmpty());
}

}  // namespace
