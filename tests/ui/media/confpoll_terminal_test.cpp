// The poll tab against the simulated room terminal (tests/peers/simterminal.py, its own process
// on 127.0.52.x): the logic on the panel's shipped skin with its real services over the real
// session and facade; the UI ids reach it through the real UI event bus. The terminal reports a
// poll list of 150 endpoint ids; a new exchange begins with its acknowledgment of nothing
// received, and the tab sends the list page by page on the terminal's acknowledgments up to the
// start of the terminal's poll.
#include <gmock/gmock.h>

#include "protocol/qvxeventids.h"
#include "protocol/uimsgid.h"
#include "tests/app/panel_terminal_fixture.h"
#include "ui/media/ConfPollLogic.h"
#include "ui/media/ConfPollServices.h"
#include "uiframe/AppFrame.h"
#include "uiframe/ControlFunctions.h"

namespace {

using namespace drvtest;

class ConfPollTerminalTest
    : public apptest::PanelTabTerminalTest<CConfPollLogic, CConfPollServices> {
protected:
    // The terminal's next command line of that event ("CMD <event> <inst> <hex>"), or empty.
    std::string AwaitCommand(uint16_t ev) {
        return AwaitPeer("CMD " + std::to_string(ev) + " ", 10000);
    }
};

TEST_F(ConfPollTerminalTest, OneHundredFiftyIdsPageByPageUpToTheTerminalsPoll) {
    ASSERT_NO_FATAL_FAILURE(Login("127.0.52.2", {"conference chair 0512001 Board"}));
    ASSERT_TRUE(Knob("media-poll 150 3 45"));
    ASSERT_TRUE(
        PumpUntil([&] { return m_logic->GetSendPollList().size() == 150; }, zel_test::kDeadlineMs));
    EXPECT_EQ(AppFrame::GetControlText(m_pm.get(), L"edtPollInterval"), L"45");

    ASSERT_TRUE(Knob("media-poll-ack 9"));
    // Three pages: 64, 64 and 22 ids, each with the flag of the first acknowledgment.
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        const std::string line = AwaitCommand(qvxev::ev_Zv_UpdateConfTurnlist_Nty);
        ASSERT_FALSE(line.empty());
    }
    EXPECT_FALSE(AwaitCommand(qvxev::ev_ZvStartPoll_Cmd).empty());
    EXPECT_TRUE(PumpUntil([&] { return m_logic->IsFirstAck(); }, zel_test::kDeadlineMs));
    EXPECT_EQ(m_logic->GetPollListFlag(), 0);
    EXPECT_TRUE(m_msgs.empty());
    EXPECT_TRUE(m_services.m_boxes.empty());
}

}  // namespace
