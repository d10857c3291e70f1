// The roll-call tab end to end: the logic on the panel's shipped skin with its real services, over
// the real terminal session (the simulated terminal in its own process on 127.0.52.x, one
// address a test) and the real server client logged in to the fake conference server. The
// terminal's knob puts the room "Board" into the fake's conference "0512052" as chair; the
// conference's other rooms are "Room A" to "Room C" on both peers (terminal endpoints 2 to 4,
// the own room 1). The roll call runs on the server; attendance goes to the terminal, whose
// roll-call state and attendance come back to the tab. The UI ids of both peers reach the tab
// through the real UI event bus. Only the message log and the boxes are recorded.
#include <gmock/gmock.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/CurlInterface.h"
#include "duilib/ListUI.h"
#include "duilib/OptionUI.h"
#include "duilib/TouchListUI.h"
#include "protocol/qvxrecordutil.h"
#include "protocol/uimsgid.h"
#include "session/qemconfctrlif.h"
#include "tests/app/panel_terminal_fixture.h"
#include "tests/common/notify.h"
#include "ui/media/ConfRollLogic.h"
#include "ui/media/ConfRollServices.h"
#include "uiframe/AppFrame.h"
#include "uiframe/ControlFunctions.h"

namespace {

using namespace drvtest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr char kRollConf[] = "0512052";
constexpr char kBoard[] = "0512052-mt3";  // the room itself, as the fake adds it
constexpr wchar_t kAttend[] = L"res/confctrl/confroll/attend.png";
constexpr wchar_t kAbsent[] = L"res/confctrl/confroll/absent.png";

class ConfRollTerminalTest
    : public apptest::PanelTabTerminalTest<CConfRollLogic, CConfRollServices> {
protected:
    std::string ServerConfs() const override {
        return R"({"confs": [{"conf_id": "0512052", "name": "Roll review", "mts": [
            {"mt_id": "mt-a", "alias": "Room A", "ip": "10.52.0.1", "e164": "05120521",
             "online": 1, "cur_video_idx": 1, "videos": []},
            {"mt_id": "mt-b", "alias": "Room B", "ip": "10.52.0.2", "e164": "05120522",
             "online": 1, "cur_video_idx": 1, "videos": []},
            {"mt_id": "mt-c", "alias": "Room C", "ip": "10.52.0.3", "e164": "05120523",
             "online": 1, "cur_video_idx": 1, "videos": []}]}]})";
    }

    // The terminal on ip, logged in, the room the conference's chair; the server's endpoints and
    // chair read, which makes the chair the roller.
    void Login(const std::string& ip) {
        ASSERT_NO_FATAL_FAILURE(PanelTerminalTest::Login(
            ip, {std::string("conference chair ") + kRollConf + " Roll review"},
            {"--cloud-server", m_fake->Addr(), "--room", "Board"}));
        ASSERT_TRUE(PumpUntil([&] { return ConfEndpoints() == 4; }, zel_test::kDeadlineMs));
        TUrlConfMtId id{};
        QvxSetText(id.achConfId, kRollConf);
        TUrlConfIdText text{};
        QvxSetText(text.achConfId, kRollConf);
        CUrlConfCtrlIF* server = CCurlInterface::GetInstance()->GetConfCtrlIF();
        ASSERT_EQ(server->GetConfMts(id), 0);
        ASSERT_TRUE(PumpUntil(
            [&] {
                std::vector<TUrlMtInfo> mts;
                server->GetConfMtList(&mts);
                return mts.size() == 4;
            },
            zel_test::kDeadlineMs));
        ASSERT_EQ(server->GetConfChairMan(text), 0);
        ASSERT_TRUE(
            PumpUntil([&] { return QvxFieldText(m_logic->GetRollerMt().achMtId) == kBoard; },
                      zel_test::kDeadlineMs));
        m_fake->Clear();
    }
    // The fake's log: "METHOD path" of this conference's requests that change something.
    std::vector<std::string> Changes() { return m_fake->ConfChanges(kRollConf); }
    bool AwaitChanges(size_t n) {
        return PumpUntil([&] { return Changes().size() >= n; }, zel_test::kDeadlineMs);
    }
    Json::Value Conf() { return m_fake->ConfState()[kRollConf]; }
    // The fake's mix of the conference: "mode: id id ..." ("none" when none runs).
    std::string FakeMix() { return m_fake->ConfMix(kRollConf); }
    DuiLib::CListUI* RollRows() {
        return static_cast<DuiLib::CListUI*>(
            AppFrame::FindControl(m_pm.get(), L"RollList")->GetInterface(L"List"));
    }
    DuiLib::CControlUI* InRow(int row, const wchar_t* name) {
        return m_pm->FindSubControlByName(RollRows()->GetItemAt(row), name);
    }
    std::vector<std::wstring> RollNames() {
        std::vector<std::wstring> out;
        for (int i = 0; i < RollRows()->GetCount(); ++i)
            out.push_back(InRow(i, L"lbRollName")->GetText());
        return out;
    }
    std::vector<std::wstring> StateIcons() {
        std::vector<std::wstring> out;
        for (int i = 0; i < RollRows()->GetCount(); ++i)
            out.push_back(InRow(i, L"lbstateicon")->GetBkImage());
        return out;
    }
    // Opens the candidate page with button, checks the rows of these names, confirms.
    void Pick(const wchar_t* button, const std::vector<std::wstring>& names) {
        Click(button);
        EXPECT_TRUE(CheckRows(L"RollDovConfList", names)) << "no row of a name";
        Click(L"BtnRollPSelOK");
    }
    // A tap on a row of the roll list: its "itemselect" with the row and the one before.
    void SelectRow(int row) {
        zel_test::Notify(*m_pm, RollRows(), L"itemselect", static_cast<win32::WPARAM>(row),
                         static_cast<win32::LPARAM>(m_logic->GetSelIndex()));
    }
    void SetStart(bool bStart) {
        static_cast<DuiLib::COptionUI*>(
            AppFrame::FindControl(m_pm.get(), L"CheckStartConfroll")->GetInterface(L"Option"))
            ->Selected(bStart, true);
    }
    // Reads the server's mix back into the client, as the panel's refresh does.
    void ReadMixBack(uint16_t mode) {
        TUrlConfMtId id{};
        QvxSetText(id.achConfId, kRollConf);
        CUrlConfCtrlIF* server = CCurlInterface::GetInstance()->GetConfCtrlIF();
        ASSERT_EQ(server->GetConfMixInfo(id), 0);
        ASSERT_TRUE(PumpUntil(
            [&] {
                TUrlMixInfo known{};
                server->GetMixInfo(&known);
                return known.wMode == mode;
            },
            zel_test::kDeadlineMs));
    }
};

TEST_F(ConfRollTerminalTest, RollCallOfThreeRoomsWithAttendanceAtTheTerminal) {
    ASSERT_NO_FATAL_FAILURE(Login("127.0.52.20"));
    Pick(L"BtnAddRoller", {L"Room A"});
    Pick(L"BtnRollAdd", {L"Room B", L"Room C", L"Board"});
    ASSERT_THAT(RollNames(), ElementsAre(L"Room B", L"Room C", L"Board"));

    // Start: the roller becomes chair and speaker, the server's composition ends.
    SetStart(true);
    ASSERT_TRUE(AwaitChanges(3));
    EXPECT_THAT(Changes(), ElementsAre("PUT /chairman", "PUT /speaker", "DELETE /mxrs/1"));
    EXPECT_EQ(Conf()["chairman"].asString(), "mt-a");
    EXPECT_EQ(Conf()["speaker"].asString(), "mt-a");
    EXPECT_EQ(m_logic->GetRollState(), kRollRunning);

    // Next twice from the first row: Room C, then Board, each the speaker mixed with the roller.
    m_fake->Clear();
    SelectRow(0);
    Click(L"BtnNextConf");
    ASSERT_TRUE(AwaitChanges(2));
    ASSERT_NO_FATAL_FAILURE(ReadMixBack(2));
    EXPECT_EQ(FakeMix(), "2: mt-a mt-c");
    Click(L"BtnNextConf");
    ASSERT_TRUE(AwaitChanges(5));
    EXPECT_THAT(Changes(), ElementsAre("PUT /speaker", "POST /mixs", "PUT /speaker",
                                       "DELETE /mixs/1/members", "POST /mixs/1/members"));
    EXPECT_EQ(Conf()["speaker"].asString(), kBoard);
    EXPECT_EQ(FakeMix(), std::string("2: mt-a ") + kBoard);
    ASSERT_EQ(m_logic->GetCallIndex(), 2);

    // Attended and absent reach the terminal by its endpoint ids (Board 1, Room C 4).
    zel_test::Notify(*m_pm, InRow(2, L"BtnAttend"), L"click");
    EXPECT_EQ(AwaitPeer("ROLLPRESENT "), "ROLLPRESENT 1 0");
    SelectRow(1);
    zel_test::Notify(*m_pm, InRow(1, L"BtnAbsent"), L"click");
    EXPECT_EQ(AwaitPeer("ROLLPRESENT "), "ROLLPRESENT 4 2");
    EXPECT_THAT(StateIcons(), ElementsAre(L"", kAbsent, kAttend));
    // The terminal's view of the attendance comes back to the rows.
    ASSERT_TRUE(Knob("roll-present 1:2 4:0"));
    ASSERT_TRUE(PumpUntil(
        [&] {
            return StateIcons() == std::vector<std::wstring>{L"", kAttend, kAbsent};
        },
        zel_test::kDeadlineMs));

    // Stop, once the panel's refresh has read the new chair back (the roller: no chair request
    // again): the icons cleared, the mix ended.
    TUrlConfIdText text{};
    QvxSetText(text.achConfId, kRollConf);
    ASSERT_EQ(CCurlInterface::GetInstance()->GetConfCtrlIF()->GetConfChairMan(text), 0);
    ASSERT_TRUE(PumpUntil(
        [&] {
            TUrlMtInfo chair{};
            CCurlInterface::GetInstance()->GetConfCtrlIF()->GetChairManMt(&chair);
            return QvxFieldText(chair.achMtId) == "mt-a";
        },
        zel_test::kDeadlineMs));
    m_fake->Clear();
    SetStart(false);
    ASSERT_TRUE(AwaitChanges(2));
    EXPECT_THAT(Changes(), ElementsAre("DELETE /mxrs/1", "DELETE /mixs/1"));
    EXPECT_EQ(FakeMix(), "none");
    EXPECT_THAT(StateIcons(), ElementsAre(L"", L"", L""));
    EXPECT_EQ(m_logic->GetRollState(), kRollStopped);
    EXPECT_THAT(m_services.m_boxes, IsEmpty());
    EXPECT_THAT(m_msgs, IsEmpty());
}

// The terminal's own roll call: its state rebuilds the list (the called room, the roller, a
// notice logged), its attendance marks the rows, and a mark on one of its rows goes back by
// that row's endpoint id.
TEST_F(ConfRollTerminalTest, TheTerminalsRollCallStateAttendanceAndResults) {
    ASSERT_NO_FATAL_FAILURE(Login("127.0.52.21"));
    ASSERT_TRUE(Knob("roll-state 1 2 4 3,9,4 404"));
    ASSERT_TRUE(PumpUntil(
        [&] {
            return RollNames() == std::vector<std::wstring>{L"Room B", L"Room C"};
        },
        zel_test::kDeadlineMs));
    EXPECT_EQ(m_logic->GetCallIndex(), 1);
    EXPECT_EQ(AppFrame::GetControlText(m_pm.get(), L"lbRollerName"), L"Room A");
    EXPECT_THAT(m_msgs, ElementsAre(L"被点者掉线"));
    ASSERT_TRUE(Knob("roll-present 4:2 3:0"));
    ASSERT_TRUE(PumpUntil(
        [&] {
            return StateIcons() == std::vector<std::wstring>{kAttend, kAbsent};
        },
        zel_test::kDeadlineMs));

    SelectRow(0);
    zel_test::Notify(*m_pm, InRow(0, L"BtnAbsent"), L"click");
    EXPECT_EQ(AwaitPeer("ROLLPRESENT "), "ROLLPRESENT 3 2");
    // The terminal announces what it recorded, and the row keeps the mark.
    ASSERT_TRUE(PumpUntil(
        [&] {
            return StateIcons() == std::vector<std::wstring>{kAbsent, kAbsent};
        },
        zel_test::kDeadlineMs));

    // Its roll call ended: the list empties.
    ASSERT_TRUE(Knob("roll-state 0 -1 -1 -"));
    ASSERT_TRUE(PumpUntil([&] { return RollRows()->GetCount() == 0; }, zel_test::kDeadlineMs));
    EXPECT_THAT(m_services.m_boxes, IsEmpty());
}

}  // namespace
