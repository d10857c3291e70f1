// The select-to-watch page against the fake conference server through the real server client
// (the terminal's controllers are the bench's recording fakes): a screen assigned by button
// becomes a monitor at the room's receive address, the server's monitor list labels the screen
// and hands its key to the terminal, the heartbeat runs on the virtual clock, a drop assigns
// another screen, the room watch reaches the fake and leaves it, and link loss ends the monitors.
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

}  // namespace
