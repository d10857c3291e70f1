// The discussion tab against the simulated room terminal (tests/peers/simterminal.py, its own
// process on 127.0.50.x, one address a test): the logic on the panel's shipped skin with its real
// services over the real session and facade; the UI ids reach it through the real UI event bus.
// The room chairs a multipoint conference of the terminal with "Room A" to "Room C" (endpoints 2
// to 4; the room itself is endpoint 1). The message log, the boxes and the console's prints are
// recorded.
#include <gmock/gmock.h>

#include <mutex>
#include <string>
#include <vector>

#include "duilib/SlideTabLayoutUI.h"
#include "duilib/TouchListUI.h"
#include "platform/bexlog.h"
#include "protocol/qvxeventids.h"
#include "protocol/uimsgid.h"
#include "session/qemconfctrl.h"
#include "session/qemconfctrlif.h"
#include "tests/app/panel_terminal_fixture.h"
#include "tests/common/notify.h"
#include "ui/media/AudMixLogic.h"
#include "ui/media/AudMixServices.h"
#include "uiframe/AppFrame.h"
#include "uiframe/ControlFunctions.h"

namespace {

using namespace drvtest;
using ::testing::_;
using ::testing::ElementsAre;

// Everything the console prints, from the platform's screen.
std::mutex g_printedLock;
std::string g_printed;
void CapturePrint(const char* text, uint32_t length) {
    std::lock_guard<std::mutex> lock(g_printedLock);
    g_printed.append(text, length);
}

class AudMixTerminalTest : public apptest::PanelTabTerminalTest<CAudMixLogic, CAudMixServices> {
protected:
    void SetUp() override {
        PanelTabTerminalTest::SetUp();
        if (HasFatalFailure()) return;
        {
            std::lock_guard<std::mutex> lock(g_printedLock);
            g_printed.clear();
        }
        BexSetScreenSink(&CapturePrint);
    }

    // The page's own trace lines printed so far ("[CAudMixLogic::...]" up to the line's end),
    // in order; the session's prints between them are left out.
    static std::vector<std::string> PageTrace() {
        (void)BexLogFlush(2000);
        std::lock_guard<std::mutex> lock(g_printedLock);
        std::vector<std::string> out;
        for (size_t at = g_printed.find("\n[CAudMixLogic::"); at != std::string::npos;
             at = g_printed.find("\n[CAudMixLogic::", at + 1)) {
            const size_t end = g_printed.find('\n', at + 1);
            // A plain trace line: no event print's head ("<time>[...]: [0].  ") before it.
            const bool headed = at >= 4 && g_printed.compare(at - 4, 4, "].  ") == 0;
            out.push_back((headed ? "after a head: " : "") +
                          g_printed.substr(at, end == std::string::npos ? end : end - at + 1));
        }
        return out;
    }
    TQemConfInfo Conf() {
        TQemConfInfo conf;
        (void)m_facade->GetQemConfCtrlIF()->GetConfInfo(conf);
        return conf;
    }
    std::vector<uint16_t> MemberIds() {
        std::vector<uint16_t> out;
        for (const TDiscussMember& m : m_logic->GetMembers()) out.push_back(m.m_wEpId);
        return out;
    }
    // Waits until the tab's members are these ids.
    bool AwaitMembers(std::vector<uint16_t> ids) {
        return PumpUntil([&] { return MemberIds() == ids; }, zel_test::kDeadlineMs);
    }
    DuiLib::CControlUI* MemberButton(int k, const wchar_t* name) {
        auto* tab = static_cast<DuiLib::CSlideTabLayoutUI*>(
            AppFrame::FindControl(m_pm.get(), L"ConfDiscussSlidetab")
                ->GetInterface(L"SlideTabLayout"));
        auto* page =
            static_cast<DuiLib::CTouchListUI*>(tab->GetItemAt(k / 6)->GetInterface(L"TouchList"));
        return m_pm->FindSubControlByName(page->GetItemAt(k % 6), name);
    }
    void TapMember(int k, const wchar_t* name) {
        zel_test::Notify(*m_pm, MemberButton(k, name), L"click");
    }
    // Checks the candidate rows of these names on the selection page, then confirms.
    void Pick(const std::vector<std::wstring>& names) {
        EXPECT_TRUE(CheckRows(L"OnlinDovConfList", names)) << "no row of a name";
        Click(L"BtnSelOK");
    }
};

TEST_F(AudMixTerminalTest, ADiscussionFromStartToStop) {
    ASSERT_NO_FATAL_FAILURE(Login("127.0.50.2", {"conference chair 0512001 Board"}));
    ASSERT_TRUE(
        PumpUntil([&] { return Conf().m_vecDovList.size() == 4 && Conf().GetChairEpID() == 1; },
                  zel_test::kDeadlineMs));

    // Started with no members: the chair's room opens the discussion.
    Tap(L"CheckStartDicsuss", true);
    ASSERT_TRUE(PumpUntil([&] { return Conf().m_bDiscussStart != 0; }, zel_test::kDeadlineMs));
    ASSERT_TRUE(AwaitMembers({1}));
    EXPECT_TRUE(Option(L"CheckStartDicsuss")->IsSelected());
    EXPECT_THAT(PageTrace(), ElementsAre("\n[CAudMixLogic::OnCheckStartDisc]:1 \n",
                                         "\n[CAudMixLogic::UpdateAudMixLst]:begin \n",
                                         "\n[CAudMixLogic::UpdateAudMixLst]:end \n"));

    // Two rooms added while it runs: a list operation, answered per room.
    Click(L"BtnAdd");
    Pick({L"Room A", L"Room B"});
    ASSERT_TRUE(AwaitMembers({1, 2, 3}));

    // Room B (third member) replaced by Room C: the whole list.
    TapMember(2, L"btnChange");
    Pick({L"Room C"});
    ASSERT_TRUE(
        PumpUntil([&] { return Conf().m_tAuxMixList.m_awList[2] == 4; }, zel_test::kDeadlineMs));
    ASSERT_TRUE(AwaitMembers({1, 2, 4}));
    EXPECT_THAT(PageTrace(), ElementsAre(_, _, _, "\n[CAudMixLogic::UpdateAudMixLst]:begin \n",
                                         "\n[CAudMixLogic::UpdateAudMixLst]:end \n"));

    // Room A removed.
    TapMember(1, L"btnDelDisc");
    ASSERT_TRUE(AwaitMembers({1, 4}));
    EXPECT_FALSE(m_logic->IsDelPending());

    // Voice activation: the terminal's first switch after the login fails, silently in a
    // multipoint conference; the next one takes.
    PostUIMsg(UI_CONNECT_RSP, 1, 0);
    Tap(L"CheckAudioExcitation", true);
    ASSERT_TRUE(PumpUntil([&] { return !m_logic->IsAfterConnect(); }, zel_test::kDeadlineMs));
    EXPECT_TRUE(m_msgs.empty());
    Tap(L"CheckAudioExcitation", true);
    ASSERT_TRUE(PumpUntil([&] { return Conf().m_bDiscussVacOn != 0; }, zel_test::kDeadlineMs));

    // Room C appointed speaker (the command awaits the terminal's answer).
    TapMember(1, L"btnSpeaker");
    ASSERT_TRUE(
        PumpUntil([&] { return m_logic->GetMembers()[1].m_bSpeaker; }, zel_test::kDeadlineMs));
    EXPECT_EQ(Conf().m_wSpeaker, 4);

    // A room the terminal refuses: the first failure is logged.
    ASSERT_TRUE(Knob("discuss-code 3 2"));
    Click(L"BtnAdd");
    Pick({L"Room B"});
    ASSERT_TRUE(PumpUntil([&] { return !m_msgs.empty(); }, zel_test::kDeadlineMs));
    EXPECT_THAT(m_msgs, ElementsAre(L"添加会议讨论失败：屏数不足"));
    EXPECT_EQ(MemberIds(), (std::vector<uint16_t>{1, 4}));

    // Stopped: the terminal's own list goes back with the flag off.
    Tap(L"CheckStartDicsuss", false);
    ASSERT_TRUE(PumpUntil([&] { return Conf().m_bDiscussStart == 0; }, zel_test::kDeadlineMs));
    PumpUntil([] { return false; }, 100);
    EXPECT_FALSE(Option(L"CheckStartDicsuss")->IsSelected());
    EXPECT_EQ(MemberIds(), (std::vector<uint16_t>{1, 4}));
    EXPECT_TRUE(m_services.m_boxes.empty());
    ASSERT_FALSE(PageTrace().empty());
    EXPECT_EQ(PageTrace().back(), "\n[CAudMixLogic::OnCheckStartDisc]:0 \n");
    EXPECT_EQ(PageTrace().size(), 6u);
}

// Appointing a speaker awaits the terminal's answer for 1,500 ms: a second appointment made
// meanwhile waits in the session's queue and goes out only when that time has run out (on the
// clock), then takes.
TEST_F(AudMixTerminalTest, ASecondSpeakerGoesOutOnlyAfterTheFirstOnesWait) {
    ASSERT_NO_FATAL_FAILURE(
        Login("127.0.50.4", {"speaker withhold", "conference chair 0512001 Board"}));
    ASSERT_TRUE(
        PumpUntil([&] { return Conf().m_vecDovList.size() == 4 && Conf().GetChairEpID() == 1; },
                  zel_test::kDeadlineMs));
    Tap(L"CheckStartDicsuss", true);
    ASSERT_TRUE(AwaitMembers({1}));
    Click(L"BtnAdd");
    Pick({L"Room A", L"Room B"});
    ASSERT_TRUE(AwaitMembers({1, 2, 3}));

    const std::string speakerCmd = "CMD " + std::to_string(qvxev::ev_WqpConfApplySpeaker_Cmd) + " ";
    // The terminal's next appointment within ms of pumping ("" when none came).
    auto nextAppointment = [&](int ms) {
        std::string line;
        PumpUntil([&] { return !(line = m_peer->ReadUntil(speakerCmd, 10)).empty(); }, ms);
        return line;
    };
    TapMember(1, L"btnSpeaker");  // Room A: the terminal keeps its answer
    const std::string first = nextAppointment(10000);
    ASSERT_FALSE(first.empty());
    TapMember(2, L"btnSpeaker");  // Room B: waits behind Room A's appointment
    EXPECT_EQ(nextAppointment(300), "");
    ASSERT_TRUE(Knob("speaker answer"));
    m_clock.Advance(CQemConfCtrl::kApplySpeakerTimeoutMs - 1);
    EXPECT_EQ(nextAppointment(300), "");
    m_clock.Advance(1);
    const std::string second = nextAppointment(10000);
    ASSERT_FALSE(second.empty()) << "the second appointment never went out";
    EXPECT_NE(first, second);
    ASSERT_TRUE(PumpUntil([&] { return Conf().m_wSpeaker == 3; }, zel_test::kDeadlineMs));
    EXPECT_TRUE(
        PumpUntil([&] { return m_logic->GetMembers()[2].m_bSpeaker; }, zel_test::kDeadlineMs));
    EXPECT_FALSE(m_logic->GetMembers()[1].m_bSpeaker);
}

TEST_F(AudMixTerminalTest, AStartTheTerminalRefusesIsLogged) {
    ASSERT_NO_FATAL_FAILURE(
        Login("127.0.50.3", {"discuss-refuse 5", "conference chair 0512001 Board"}));
    ASSERT_TRUE(PumpUntil([&] { return Conf().GetChairEpID() == 1; }, zel_test::kDeadlineMs));
    Tap(L"CheckStartDicsuss", true);
    ASSERT_TRUE(PumpUntil([&] { return !m_msgs.empty(); }, zel_test::kDeadlineMs));
    EXPECT_THAT(m_msgs, ElementsAre(L"当前为会议点名模式，开启讨论失败"));
}

}  // namespace
