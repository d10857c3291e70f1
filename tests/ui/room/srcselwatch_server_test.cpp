// The select-to-watch page against the fake conference server through the real server client
// (the terminal's controllers are the bench's recording fakes): a screen assigned by button
// becomes a monitor at the room's receive address, the server's monitor list labels the screen
// and hands its key to the terminal, the heartbeat runs on the virtual clock, a drop assigns
// another screen, the room watch reaches the fake and leaves it, and link loss ends the monitors.
// A room dragged onto a screen by a finger is the room that screen's "BtnShowSel" finds after
// others joined above it, and none once it left.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>

#include "app/CurlInterface.h"
#include "app/PageServices.h"
#include "duilib/ListUI.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/TouchListUI.h"
#include "platform/bexinit.h"
#include "protocol/uimsgid.h"
#include "serverclient/curlsession.h"
#include "tests/ui/pagebench/RowOfEntry.h"
#include "tests/app/facade_ui_stub.h"
#include "tests/common/notify.h"
#include "tests/serverclient/serverclient_test_util.h"
#include "tests/ui/pagebench/ServerBenchTest.h"
#include "ui/room/SrcSelWatchLogic.h"
#include "uiframe/ControlFunctions.h"
#include "uiframe/AppWindow.h"
#include "win32/input.h"
#include "win32/window.h"

namespace {

constexpr wchar_t kDlg[] = L"SrcSelWatchDlg";
constexpr char kWatchedConfId[] = "0512777";
constexpr uint32_t kTerminalIp = 0x7F000093;  // 127.0.0.147, the console's login address

class SrcSelWatchServerTest : public pagebench::ServerBenchTest {
protected:
    void SetUp() override {
        m_server.Confs(std::string(R"({"confs":[{"conf_id":")") + kWatchedConfId +
                       R"(","name":"Watch","mt_count":3}]})");
        m_server.Confs(std::string(R"({"join":{"conf_id":")") + kWatchedConfId +
                       R"(","mt":{"mt_id":"own","alias":"Own room","ip":"127.0.0.147"}}})");
        InConference(kWatchedConfId);
        m_bench.Fakes().session.Set("GetLoginIP", kTerminalIp);
        // Every screen receives at the room's address, port 7004.
        TCloudAVPort port{};
        const uint8_t bytes[4] = {127, 0, 0, 147};
        std::memcpy(&port.m_dwIP, bytes, sizeof bytes);
        port.m_dwPort = 7004;
        m_bench.Fakes().qem.Set("GetCloudAVPort", port);

        ASSERT_NO_FATAL_FAILURE(LogInToServer(&ToAllWindows));
        m_bench.Open(kDlg);
        ASSERT_EQ(Server()->GetConfMts(ConfId()), 0);
        ASSERT_TRUE(PumpUntil([] { return Page()->Rows().size() == 3; }));
    }

    static CSrcSelWatchLogic* Page() { return CSrcSelWatchLogic::GetInstance(); }
    static CUrlConfCtrlIF* Server() { return CCurlInterface::GetInstance()->GetConfCtrlIF(); }
    static TUrlConfMtId ConfId() {
        TUrlConfMtId id{};
        std::strcpy(id.achConfId, kWatchedConfId);
        return id;
    }
    Json::Value Conf() { return m_server.ConfState()[kWatchedConfId]; }
    int RowOf(const std::wstring& name) {
        auto* list = static_cast<DuiLib::CTouchListUI*>(
            m_bench.Find(kDlg, L"ConfInfoList")->GetInterface(L"TouchList"));
        for (int i = 0; i < list->GetEntryCount(); ++i)
            if (AppFrame::GetControlText(m_bench.Pm(kDlg), L"AddrEntryName",
                                         pagebench::RowOfEntry(list, i)) == name)
                return i;
        return -1;
    }
    DuiLib::CControlUI* ScreenItem(int s) {
        return static_cast<DuiLib::CListUI*>(
                   m_bench.Find(kDlg, L"SelConfInfoList")->GetInterface(L"List"))
            ->GetItemAt(s);
    }
    std::wstring Label(int s) {
        return AppFrame::GetControlText(m_bench.Pm(kDlg), L"lbName", ScreenItem(s));
    }
    DuiLib::CTouchListUI* List() {
        return static_cast<DuiLib::CTouchListUI*>(
            m_bench.Find(kDlg, L"ConfInfoList")->GetInterface(L"TouchList"));
    }
    // The finger at the control's centre (shifted by dx), as the window's input.
    void Finger(win32::UINT message, DuiLib::CControlUI* c, int dx = 0) {
        ASSERT_NE(c, nullptr);
        const win32::RECT& rc = c->GetPos();
        win32::POINT pt{(rc.left + rc.right) / 2 + dx, (rc.top + rc.bottom) / 2};
        win32::ClientToScreen(m_bench.Window(kDlg)->GetHWND(), &pt);
        win32::InjectMouse(message, pt);
        m_bench.Pump();
    }
    void Tap(DuiLib::CControlUI* c) {
        Finger(win32::WM_LBUTTONDOWN, c);
        Finger(win32::WM_LBUTTONUP, c);
    }
    // The server's endpoints read again, until the page lists n rooms.
    void ListOf(size_t n) {
        ASSERT_EQ(Server()->GetConfMts(ConfId()), 0);
        ASSERT_TRUE(PumpUntil([n] { return Page()->Rows().size() == n; })) << m_server.Lines();
    }
};

TEST_F(SrcSelWatchServerTest, ScreenWatchMonitorKeyHeartbeatAndLinkLoss) {
    const int row = RowOf(L"Room 1");
    ASSERT_GE(row, 0);
    ASSERT_TRUE(m_bench.SelectItem(kDlg, L"ConfInfoList", row));
    ASSERT_TRUE(m_bench.Click(kDlg, L"BtnSetWatch3"));
    const pagebench::TFakeCall view = m_bench.Fakes().qem.Last("SelectCloudView");
    EXPECT_EQ(view.Arg<uint8_t>(0), 2);
    EXPECT_EQ(view.Arg<uint32_t>(1), 1u);

    // The terminal reports its address: the monitor reaches the fake.
    m_bench.Post(UI_CLOUD_SEL_VIEW_LOGIN_STATE_NTY, 2, 1);
    m_bench.Post(UI_CLOUD_SEL_VIEW_IP_PORT_NTY, 2, 0);
    ASSERT_TRUE(PumpUntil([&] { return Conf()["monitors"].size() == 1; })) << m_server.Lines();
    const Json::Value monitor = Conf()["monitors"][0];
    EXPECT_EQ(monitor["dst"]["ip"].asString(), "127.0.0.147");
    EXPECT_EQ(monitor["dst"]["port"].asInt(), 7004);
    EXPECT_EQ(monitor["src"]["mt_id"].asString(), std::string(kWatchedConfId) + "-mt1");

    // The server's list labels screen 2 and hands its key to the terminal.
    ASSERT_EQ(Server()->GetConfMonitors(ConfId()), 0);
    const std::string key = monitor["src"]["encrypt"]["key"].asString();
    auto keyed = [&] {
        for (const pagebench::TFakeCall& c :
             m_bench.Fakes().qem.CallsOf("SetCloudViewEncryptKey")) {
            const auto k = c.Arg<TCloudViewEncryptKey>(0);
            if (k.m_byIndex == 2 && k.m_tKey.byLen == key.size() &&
                std::string(reinterpret_cast<const char*>(k.m_tKey.byKey), k.m_tKey.byLen) == key)
                return true;
        }
        return false;
    };
    ASSERT_TRUE(PumpUntil(keyed)) << m_server.Lines();
    EXPECT_EQ(Label(2), L"Room 1");
    EXPECT_STREQ(Page()->m_atScreenWatch[2].m_achMtId,
                 (std::string(kWatchedConfId) + "-mt1").c_str());

    // The heartbeat: one at once, the next 10 s later. The fake counts a beat as it arrives,
    // before the client has its answer; a beat that comes due while the last one still runs
    // goes with it, so the clock moves on only once the client has finished the first.
    ASSERT_TRUE(PumpUntil([&] { return Conf()["monitor_beats"].asInt() >= 1; }));
    ASSERT_NO_FATAL_FAILURE(Drain());
    const int beats = Conf()["monitor_beats"].asInt();
    m_bench.Advance(10000);
    ASSERT_TRUE(PumpUntil([&] { return Conf()["monitor_beats"].asInt() == beats + 1; }));

    // The link is lost: the monitor ends at the fake.
    m_bench.Post(UI_BEX_DISCONNECT, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return Conf()["monitors"].empty(); })) << m_server.Lines();
    EXPECT_FALSE(Page()->m_atScreenWatch[2].HasSource());
}

TEST_F(SrcSelWatchServerTest, RoomWatchIsSetAndRemovedAtTheFake) {
    const int row = RowOf(L"Room 2");
    ASSERT_GE(row, 0);
    DuiLib::CControlUI* item =
        pagebench::RowOfEntry(static_cast<DuiLib::CTouchListUI*>(
                                  m_bench.Find(kDlg, L"ConfInfoList")->GetInterface(L"TouchList")),
                              row);
    zel_test::Notify(*m_bench.Pm(kDlg),
                     AppFrame::FindControl(m_bench.Pm(kDlg), L"BtnRoomSel", item), L"click");
    ASSERT_TRUE(m_bench.Click(kDlg, L"BtnRoomWatch"));
    ASSERT_TRUE(PumpUntil([&] {
        const Json::Value i = Conf()["inspections"];
        return i.size() == 1 && i[0]["dst"]["mt_id"].asString() == "own";
    })) << m_server.Lines();
    EXPECT_EQ(Conf()["inspections"][0]["src"]["mt_id"].asString(),
              std::string(kWatchedConfId) + "-mt2");
    EXPECT_EQ(Conf()["inspections"][0]["mode"].asInt(), 1);
    ASSERT_TRUE(Server()->GetConfInspections(ConfId()) == 0);
    ASSERT_TRUE(PumpUntil([] { return Page()->m_tRoomWatch.HasSource(); }));
    ASSERT_TRUE(m_bench.Click(kDlg, L"BtnCancelWatch"));
    ASSERT_TRUE(PumpUntil([&] { return Conf()["inspections"].empty(); })) << m_server.Lines();
}

// Room 2 is dragged onto screen 1 by the finger; Alpha joins and sorts above it, so Room 1 now
// stands where Room 2 stood. The screen's "BtnShowSel" selects Room 2, and "BtnSetWatch1" puts
// Room 2 on screen 0. Once Room 2 has left, "BtnShowSel" selects nothing and says why.
TEST_F(SrcSelWatchServerTest, ScreenButtonFindsTheDroppedRoomAfterAJoinAbove) {
    const int dropped = RowOf(L"Room 2");
    ASSERT_GE(dropped, 0);
    DuiLib::CControlUI* row = pagebench::RowOfEntry(List(), dropped);
    Finger(win32::WM_MOUSEMOVE, row);
    Finger(win32::WM_LBUTTONDOWN, row);
    for (int step = 1; step <= 8; ++step) Finger(win32::WM_MOUSEMOVE, row, step * 12);
    Finger(win32::WM_MOUSEMOVE, ScreenItem(1));
    Finger(win32::WM_LBUTTONUP, ScreenItem(1));
    ASSERT_EQ(Label(1), L"Room 2");
    const std::string room2 = Page()->m_atScreenWatch[1].m_achMtId;
    const std::string room2Ip = Page()->m_atScreenWatch[1].m_achIp;
    m_bench.Advance(3000);  // the rate limit of assignments

    m_server.Confs(std::string(R"({"join":{"conf_id":")") + kWatchedConfId +
                   R"(","mt":{"alias":"Alpha","ip":"127.0.0.160"}}})");
    ASSERT_NO_FATAL_FAILURE(ListOf(4));
    ASSERT_EQ(RowOf(L"Room 2"), dropped + 1);
    ASSERT_EQ(RowOf(L"Room 1"), dropped);

    Tap(AppFrame::FindControl(m_bench.Pm(kDlg), L"BtnShowSel", ScreenItem(1)));
    EXPECT_EQ(List()->GetCurSel(), dropped + 1);
    EXPECT_EQ(Page()->CurRow(), dropped + 1);
    m_bench.Fakes().qem.ClearCalls();
    Tap(m_bench.Find(kDlg, L"BtnSetWatch1"));
    EXPECT_EQ(Page()->m_atScreenWatch[0].m_achMtId, room2);
    EXPECT_EQ(Label(0), L"Room 2");
    ASSERT_EQ(m_bench.Fakes().qem.CallsOf("SelectCloudView").size(), 1u);
    EXPECT_EQ(m_bench.Fakes().qem.Last("SelectCloudView").Arg<uint8_t>(0), 0);
    EXPECT_TRUE(m_bench.Boxes().empty());

    m_server.Confs(std::string(R"({"leave":{"conf_id":")") + kWatchedConfId + R"(","ip":")" +
                   room2Ip + R"("}})");
    ASSERT_NO_FATAL_FAILURE(ListOf(3));
    Tap(AppFrame::FindControl(m_bench.Pm(kDlg), L"BtnShowSel", ScreenItem(1)));
    EXPECT_EQ(List()->GetCurSel(), -1);
    EXPECT_EQ(Page()->CurRow(), srcselwatch::kNoRow);
    EXPECT_FALSE(m_bench.Find(kDlg, L"BtnSetWatch1")->IsEnabled());
    ASSERT_EQ(m_bench.Boxes().size(), 1u);
    EXPECT_EQ(m_bench.Boxes()[0].strText, srcselwatch::kTextScreenRoomGone);
}

}  // namespace
