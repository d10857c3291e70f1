// The panel's voice-activation and recording tabs against the fake conference server through
// the real server client: the simulated terminal's knob puts the room into a conference it
// chairs on the fake; the panel (on the page test bench) changes the voice activation and runs
// a recording (start, pause, resume, stop, a refused start) and follows the fake's state on its
// 2,000 ms refresh of virtual time; the information tab shows the fake's conference and chair.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/CurlInterface.h"
#include "app/PageServices.h"
#include "duilib/ComboUI.h"
#include "duilib/ControlUI.h"
#include "duilib/OptionUI.h"
#include "platform/bexinit.h"
#include "protocol/uimsgid.h"
#include "serverclient/curlsession.h"
#include "tests/common/child_process.h"
#include "tests/common/peer_process.h"
#include "tests/app/facade_ui_stub.h"
#include "tests/serverclient/serverclient_test_util.h"
#include "tests/ui/pagebench/PanelBenchTest.h"
#include "tests/ui/pagebench/ServerBenchTest.h"
#include "ui/conference/ConfCtrlLogic.h"
#include "win32/window.h"

namespace {

using pagebench::kPanelWindow;
constexpr char kRecordedConf[] = "0512949";
constexpr char kRecorderTerminalHost[] = "127.0.0.149";
constexpr uint32_t kConfctrlrecordServerTerminalIp = 0x7F000095;

class ConfCtrlRecordServerTest : public pagebench::ServerBenchTest {
protected:
    void SetUp() override {
        m_server.Data(
            R"({"ulb": [{"operator": "recorder", "ip": "127.0.0.1", "ulb_id": "ulb-1",
                          "port": 8090}]})");
        ASSERT_NO_FATAL_FAILURE(
            StartChairingTerminal(kRecorderTerminalHost, kRecordedConf, "Weekly review"));
        TQemConfInfo info;
        std::strcpy(info.m_achConfName, "Weekly review");
        InConference(kRecordedConf, info);
        m_bench.Fakes().session.Set("GetLoginIP", kConfctrlrecordServerTerminalIp);
        // The server client's ids reach the pages through the UI event bus.
        ASSERT_NO_FATAL_FAILURE(LogInToServer(&ToAllWindows));
        // The recording devices, as the console reads them after its login.
        CUrlAddrCtrlIF* addr = CCurlInterface::GetInstance()->GetAddrCtrlIF();
        ASSERT_NE(addr, nullptr);
        ASSERT_EQ(addr->GetUlb(), 0);
        ASSERT_TRUE(PumpUntil([addr] { return !addr->GetUlbList().empty(); }));
        m_bench.Open(kPanelWindow);
        // The conference is read and the chair's answer names this room.
        m_bench.Post(UI_CONF_STATE_NTY, 1, 0);
        ASSERT_TRUE(PumpUntil([] { return CConfCtrlLogic::GetInstance()->HasCtrlPower(); }));
    }
    void EndPages() override { FinishRequests(); }

    // The fake's state of the conference once pred holds (or the last one read).
    bool ConfUntil(const std::function<bool(const Json::Value&)>& pred) {
        return PumpUntil([&] { return pred(m_server.ConfState()[kRecordedConf]); });
    }
    // A refresh round of virtual time, and its answers on the page.
    void RefreshRound() { ASSERT_NO_FATAL_FAILURE(AdvanceRefreshRound(kRecordedConf)); }
    bool Selected(const wchar_t* option) {
        DuiLib::CControlUI* c = m_bench.Find(kPanelWindow, option);
        auto* o =
            c != nullptr ? static_cast<DuiLib::COptionUI*>(c->GetInterface(L"Option")) : nullptr;
        return o != nullptr && o->IsSelected();
    }
    bool Visible(const wchar_t* control) {
        DuiLib::CControlUI* c = m_bench.Find(kPanelWindow, control);
        return c != nullptr && c->IsVisible();
    }
};

TEST_F(ConfCtrlRecordServerTest, VoiceActivationChangedAndRefreshed) {
    m_bench.Select(kPanelWindow, L"mixmotive", true);
    auto* combo = static_cast<DuiLib::CComboUI*>(
        m_bench.Find(kPanelWindow, L"ComboVoice")->GetInterface(L"Combo"));
    combo->SelectItem(2);
    // Ticked (the request takes the combo's 30 s at once), then the combo is moved away before
    // anything is pumped: only the server's state, read back after the change and on the
    // refresh, brings it back.
    auto* box = static_cast<DuiLib::COptionUI*>(
        m_bench.Find(kPanelWindow, L"CheckVoiceArouse")->GetInterface(L"Option"));
    box->Selected(true, true);
    combo->SelectItem(0);
    ASSERT_TRUE(ConfUntil([](const Json::Value& c) {
        return c["vad"]["voice_activity_detection"].asInt() == 1 &&
               c["vad"]["vacinterval"].asInt() == 30;
    })) << m_server.ConfState()[kRecordedConf]["vad"];
    ASSERT_NO_FATAL_FAILURE(RefreshRound());
    EXPECT_TRUE(PumpUntil([&] { return combo->GetCurSel() == 2 && !combo->IsEnabled(); }))
        << combo->GetCurSel();
    EXPECT_TRUE(Selected(L"CheckVoiceArouse"));
}

TEST_F(ConfCtrlRecordServerTest, RecordingStartedPausedResumedAndStopped) {
    m_bench.Select(kPanelWindow, L"ConfVideo", true);
    // A refused name asks nothing of the server.
    m_bench.SetText(kPanelWindow, L"edtVideoFile", L"_draft");
    m_bench.Select(kPanelWindow, L"CheckStartVideo", true);
    EXPECT_FALSE(Selected(L"CheckStartVideo"));
    EXPECT_TRUE(m_server.Requests(std::string("/api/v1/vc/confs/") + kRecordedConf + "/recorders")
                    .empty() ||
                m_server.ConfState()[kRecordedConf]["recorders"].empty());

    m_bench.SetText(kPanelWindow, L"edtVideoFile", L"Weekly1");
    m_bench.Select(kPanelWindow, L"CheckStartVideo", true);
    ASSERT_TRUE(ConfUntil([](const Json::Value& c) {
        return c["recorders"].size() == 1 && c["recorders"][0]["state"].asInt() == 1;
    })) << m_server.ConfState()[kRecordedConf];
    EXPECT_EQ(m_server.ConfState()[kRecordedConf]["recorders"][0]["video_name"].asString(),
              "Weekly1");
    ASSERT_NO_FATAL_FAILURE(RefreshRound());
    ASSERT_TRUE(PumpUntil([&] { return Visible(L"PushControllayout"); }));
    EXPECT_TRUE(Selected(L"CheckStartVideo"));

    struct TStep {
        int state;
        const char* label;
    };
    for (const TStep& s : {TStep{2, "paused"}, TStep{1, "resumed"}}) {
        SCOPED_TRACE(s.label);
        m_bench.Click(kPanelWindow, L"BtnCheckPauseVideo");
        ASSERT_TRUE(ConfUntil([&](const Json::Value& c) {
            return c["recorders"].size() == 1 && c["recorders"][0]["state"].asInt() == s.state;
        })) << m_server.ConfState()[kRecordedConf];
        ASSERT_NO_FATAL_FAILURE(RefreshRound());
        const wchar_t* caseName = s.state == 2 ? L"caseVideoPused" : L"caseVideoing";
        ASSERT_TRUE(PumpUntil([&] {
            const auto& cases = m_bench.Cases();
            for (auto it = cases.rbegin(); it != cases.rend(); ++it)
                if (it->strCase == L"caseVideoPused" || it->strCase == L"caseVideoing")
                    return it->strCase == caseName;
            return false;
        }));
    }

    m_bench.Select(kPanelWindow, L"CheckStartVideo", false);
    ASSERT_TRUE(ConfUntil([](const Json::Value& c) { return c["recorders"].empty(); }))
        << m_server.ConfState()[kRecordedConf];
    ASSERT_NO_FATAL_FAILURE(RefreshRound());
    ASSERT_TRUE(PumpUntil([&] { return !Visible(L"PushControllayout"); }));
    EXPECT_EQ(m_bench.Text(kPanelWindow, L"VideoTimeLab"), L"00:00:00");
}

TEST_F(ConfCtrlRecordServerTest, InformationTabShowsTheFakesConferenceAndChair) {
    // The ongoing list, as the console reads it; the next round's read of the conference
    // finds the conference there.
    CUrlConfCtrlIF* conf = CCurlInterface::GetInstance()->GetConfCtrlIF();
    ASSERT_EQ(conf->GetStartConfList(), 0);
    ASSERT_TRUE(PumpUntil([conf] { return !conf->GetStartConfs().empty(); }));
    ASSERT_NO_FATAL_FAILURE(RefreshRound());
    ASSERT_TRUE(PumpUntil([&] { return m_bench.Text(kPanelWindow, L"lbConfID") == L"0512949"; }));
    EXPECT_EQ(m_bench.Text(kPanelWindow, L"lbConfName"), L"Weekly review");
    // The server's times as it writes them, with the zone.
    EXPECT_EQ(m_bench.Text(kPanelWindow, L"lbConfTime"), L"09:00-18:00");
    EXPECT_EQ(m_bench.Text(kPanelWindow, L"lbLocalIP"), L"127.0.0.149");
    EXPECT_NE(m_bench.Text(kPanelWindow, L"lbCtrlStaff"), L"无");
}

}  // namespace
