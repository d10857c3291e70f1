// The far-end camera and the TV wall against the simulated room terminal
// (tests/peers/simterminal.py, its own process on 127.0.57.x, one address a test): each page's
// logic on the panel's shipped skin with its real services over the real session and facade;
// the UI ids reach it through the real UI event bus, timers run on the virtual clock. The room
// chairs a multipoint conference with "Room A" (one screen), "Room B" (three screens) and
// "Room C"; the terminal's wall has 8 channels in 4 columns (5 four-picture, 6 unregistered,
// 7 unusable). Only the message log and the boxes are recorded.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/CommonInterface.h"
#include "app/MessageBox.h"
#include "app/PageLinks.h"
#include "app/ZelMsgManager.h"
#include "duilib/DialogBuilder.h"
#include "duilib/OptionUI.h"
#include "duilib/TouchListUI.h"
#include "protocol/qvxeventids.h"
#include "protocol/uimsgid.h"
#include "session/qemconfctrlif.h"
#include "tests/app/appframe_util.h"
#include "tests/app/terminal_session_util.h"
#include "ui/room/CameraControlLogic.h"
#include "ui/room/CameraControlServices.h"
#include "ui/room/TvWallLogic.h"
#include "ui/room/TvWallServices.h"
#include "uiframe/ControlFunctions.h"

namespace {

using namespace drvtest;

uint32_t HostIp(const std::string& dotted) {
    in_addr a{};
    inet_pton(AF_INET, dotted.c_str(), &a);
    return ntohl(a.s_addr);
}

AppFrame::CNotifyUIImpl* g_pages[2] = {};

win32::LRESULT PageProc(win32::HWND hWnd, win32::UINT msg, win32::WPARAM w, win32::LPARAM l) {
    bool handled = false;
    if (msg >= 0x900)
        for (AppFrame::CNotifyUIImpl* page : g_pages)
            if (page != nullptr) page->MessageHandler(msg, w, l, handled);
    return win32::DefWindowProc(hWnd, msg, w, l);
}

void ToBus(uint32_t m, win32::WPARAM w, win32::LPARAM l) {
    PostUIMsg(m, w, l);
}

// The console's services, with the message boxes and the log recorded.
class CRecordingWallServices : public CTvWallServices {
public:
    bool ShowMessageBox(const std::wstring& text, bool, const std::wstring&,
                        const std::wstring&) override {
        m_boxes.push_back(text);
        return true;
    }
    void AddMsg(const std::wstring& text) override { m_msgs.push_back(text); }
    std::vector<std::wstring> m_boxes;
    std::vector<std::wstring> m_msgs;
};

class TvWallTerminalTest : public ::testing::Test, protected apptest::TerminalSession {
protected:
    void SetUp() override {
        apptest::StartAppFrame();
        m_bus = std::make_unique<CZelMsgManager>();
        Open(&ToBus);
        if (HasFatalFailure()) return;
        m_savedLinks = PageLinks();
        m_pm = std::make_unique<DuiLib::CPaintManagerUI>();
        DuiLib::CDialogBuilder builder;
        DuiLib::CControlUI* root = builder.Create(L"confctrl.xml", {}, nullptr, m_pm.get());
        ASSERT_NE(root, nullptr);
        m_pm->AttachDialog(root);
        m_wall = std::make_unique<CTvWallLogic>(m_wallServices);
        m_camera = std::make_unique<CCameraControlLogic>(m_cameraServices);
        for (AppFrame::CNotifyUIImpl* page :
             {static_cast<AppFrame::CNotifyUIImpl*>(m_wall.get()),
              static_cast<AppFrame::CNotifyUIImpl*>(m_camera.get())}) {
            page->SetPaintManager(m_pm.get());
            m_pm->AddNotifier(page);
        }
        g_pages[0] = m_wall.get();
        g_pages[1] = m_camera.get();
        m_hWnd = apptest::CreateHelperWindow(L"TvWallTerminalPage", &PageProc);
        m_bus->AddWindow(m_hWnd);
    }
    void TearDown() override {
        PumpUntil([] { return false; }, 50);
        g_pages[0] = g_pages[1] = nullptr;
        if (m_bus && m_hWnd != nullptr) m_bus->RemoveWindow(m_hWnd);
        if (m_hWnd != nullptr) win32::DestroyWindow(m_hWnd);
        if (m_pm) {
            if (m_wall) m_pm->RemoveNotifier(m_wall.get());
            if (m_camera) m_pm->RemoveNotifier(m_camera.get());
        }
        m_camera.reset();
        m_wall.reset();
        m_pm.reset();
        Close();
        m_bus.reset();
        PageLinks() = m_savedLinks;
        apptest::EndAppFrame();
    }

    void Login(const std::string& ip) {
        ASSERT_NO_FATAL_FAILURE(StartTerminal(ip));
        for (const char* k : {"room-screens 1 Room A", "room-screens 3 Room B",
                              "media-pvk-plan 8 4 5 6 7", "conference chair 0512001 Board"})
            ASSERT_TRUE(Knob(k)) << k;
        ASSERT_EQ(m_facade->Connect(HostIp(ip), L"admin", L"admin123"), 0);
        ASSERT_TRUE(PumpUntil([&] { return m_session->IsConnected(); }, 10000));
        ASSERT_EQ(m_session->LoginIns(1), 0);
        ASSERT_EQ(AwaitPeer("LOGININS "), "LOGININS 1");
    }
    std::string AwaitPeer(const std::string& prefix) {
        std::string line;
        PumpUntil([&] { return !(line = m_peer->ReadUntil(prefix, 10)).empty(); }, 10000);
        return line;
    }
    bool Knob(const std::string& line) {
        m_peer->Send(line);
        return !m_peer->ReadUntil("OK " + line.substr(0, line.find(' ')), 5000).empty();
    }
    DuiLib::CTouchListUI* List(const wchar_t* name) {
        return static_cast<DuiLib::CTouchListUI*>(
            AppFrame::FindControl(m_pm.get(), name)->GetInterface(L"TouchList"));
    }
    void Send(DuiLib::CControlUI* c, const wchar_t* type) {
        (void)m_pm->SendNotify(c, type);
        win32::PumpUntilIdle();
    }
    // Opens the picker on channel 0, selects the room of that name and confirms.
    void PlayRoom(const std::wstring& name) {
        Send(List(L"TvWallList")->GetItemAt(0), L"itemclick");
        DuiLib::CTouchListUI* list = List(L"ConfList");
        bool found = false;
        for (int i = 0; i < list->GetCount(); ++i) {
            DuiLib::CControlUI* row = list->GetItemAt(i);
            if (AppFrame::GetControlText(m_pm.get(), L"AddrEntryName", row) != name) continue;
            static_cast<DuiLib::COptionUI*>(
                m_pm->FindSubControlByName(row, L"BtnRoomSel")->GetInterface(L"Option"))
                ->Selected(true);
            found = true;
        }
        ASSERT_TRUE(found) << "no source row";
        Send(AppFrame::FindControl(m_pm.get(), L"BtnConfirm"), L"click");
    }

    std::unique_ptr<CZelMsgManager> m_bus;
    CRecordingWallServices m_wallServices;
    CCameraControlServices m_cameraServices;
    std::unique_ptr<DuiLib::CPaintManagerUI> m_pm;
    std::unique_ptr<CTvWallLogic> m_wall;
    std::unique_ptr<CCameraControlLogic> m_camera;
    win32::HWND m_hWnd = nullptr;
    TPageLinks m_savedLinks;
    win32_test::Watchdog m_watchdog{std::chrono::seconds(90)};
};

TEST_F(TvWallTerminalTest, APlanDrawnAThreeScreenRoomSpreadAndARefusalLogged) {
    ASSERT_NO_FATAL_FAILURE(Login("127.0.57.2"));
    ASSERT_TRUE(PumpUntil([&] { return List(L"TvWallList")->GetCount() == 8; }, 10000));
    EXPECT_EQ(List(L"TvWallList")->GetColumns(), 4);
    EXPECT_EQ(
        AppFrame::GetControlText(m_pm.get(), L"TxtDescribe", List(L"TvWallList")->GetItemAt(7)),
        L"不可用");
    ASSERT_TRUE(PumpUntil([&] { return m_wall->GetPlan()[0].m_wNum == 8; }, 10000));

    // Room B's three screens to channels 0, 1 and 2: three play requests reach the terminal.
    ASSERT_NO_FATAL_FAILURE(PlayRoom(L"Room B"));
    const std::string play = "CMD " + std::to_string(qvxev::ev_WqDOV_QAL_PvkPlay_Req) + " ";
    for (int k = 0; k < 3; ++k) EXPECT_FALSE(AwaitPeer(play).empty()) << k;
    EXPECT_TRUE(m_wallServices.m_boxes.empty());

    // The terminal refuses the next play: the reason is logged.
    ASSERT_TRUE(Knob("media-pvk-play-reason 3"));
    ASSERT_NO_FATAL_FAILURE(PlayRoom(L"Room A"));
    EXPECT_FALSE(AwaitPeer(play).empty());
    ASSERT_TRUE(PumpUntil([&] { return !m_wallServices.m_msgs.empty(); }, 10000));
    EXPECT_EQ(m_wallServices.m_msgs.back(), L"请求电视墙播放失败：电视墙未注册");
}

TEST_F(TvWallTerminalTest, AHeldCameraButtonIsDecodedAtTheTerminal) {
    ASSERT_NO_FATAL_FAILURE(Login("127.0.57.3"));
    ASSERT_TRUE(PumpUntil(
        [&] {
            TQemConfInfo conf;
            (void)m_facade->GetQemConfCtrlIF()->GetConfInfo(conf);
            return conf.m_vecDovList.size() >= 4;
        },
        10000));
    // The panel's selection of Room A's camera, then "btnCamLeft" held for a second.
    const TConfEpID ep{7, 2};
    ASSERT_EQ(m_facade->GetQemConfCtrlIF()->SelectFeccVidSrc(&ep), 0);
    DuiLib::CControlUI* left = AppFrame::FindControl(m_pm.get(), L"btnCamLeft");
    Send(left, L"buttondown");
    const std::string pt = "CMD " + std::to_string(qvxev::ev_Zv_FeccCamPT_Cmd) + " ";
    // The body: the far end (4 bytes), then direction 2 (left) and action 0 (start).
    const std::string first = AwaitPeer(pt);
    ASSERT_FALSE(first.empty());
    EXPECT_NE(first.find("0200000000000000"), std::string::npos) << first;
    int starts = 1;
    for (int t = 0; t < 5; ++t) {
        m_clock.Advance(kCamRepeatMs);
        win32::PumpUntilIdle();
        if (!AwaitPeer(pt).empty()) ++starts;
    }
    EXPECT_GE(starts, 5);
    Send(left, L"click");
    m_clock.Advance(kCamRepeatMs);
    win32::PumpUntilIdle();
    const std::string stop = AwaitPeer(pt);
    EXPECT_NE(stop.find("0200000001000000"), std::string::npos) << stop;
}

}  // namespace
