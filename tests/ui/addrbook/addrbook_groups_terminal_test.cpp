// Ticked groups end to end in process: the console as start-up builds it against the simulated
// room terminal (own process, 127.0.186.x, port 60002) with its generated book and the fake
// conference management server (own process, a free port). The group "分组0" lists the rooms 0, 2
// and 4; ticked and sent with the bottom button it stands for them idle (an ad-hoc conference),
// during a call (the temporary server conference) and in a server conference (the terminal's
// invitation). The terminal refuses a call with neither number nor address.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/CurlInterface.h"
#include "app/MessageBox.h"
#include "app/UIDataMgr.h"
#include "duilib/OptionUI.h"
#include "protocol/qvxeventids.h"
#include "session/addrbook.h"
#include "session/addrentry.h"
#include "session/zeladdrbookif.h"
#include "tests/common/notify.h"
#include "tests/serverclient/serverclient_test_util.h"
#include "tests/ui/addrbook/addrbook_console_fixture.h"
#include "tests/ui/pagebench/RowOfEntry.h"
#include "ui/addrbook/AddrBookLogic.h"
#include "uiframe/AppFrame.h"
#include "uiframe/ControlFunctions.h"
#include "win32/codepage.h"
#include "win32/pump.h"

namespace addrbook_groups_terminal {

using drvtest::PumpUntil;

class TickedGroupTerminalTest : public addrtest::AddrBookBoxedConsoleTest {
protected:
    // A row's own call button.
    void CallRowButtonOf(const std::wstring& text) {
        const int i = RowOf(text);
        ASSERT_GE(i, 0) << win32::WideToGbk(text);
        zel_test::Notify(*Pm(),
                         Pm()->FindSubControlByName(pagebench::RowOfEntry(List(), i), kBtnAddrCall),
                         L"click");
    }
    // The members of a logged conference creation (its form field "params", JSON).
    static Json::Value InviteMembers(const Json::Value& request) {
        const std::string text = request["params"]["params"].asString();
        Json::Value params;
        Json::CharReaderBuilder b;
        std::string err;
        std::unique_ptr<Json::CharReader> r(b.newCharReader());
        if (!r->parse(text.data(), text.data() + text.size(), &params, &err)) return {};
        return params["invite_members"];
    }
    // The names of the rooms of the console's conference record.
    std::set<std::wstring> ConfRooms() {
        std::set<std::wstring> names;
        TQemConfInfo conf;
        if (m_facade->GetQemConfInfo(&conf) != 1) return names;
        for (const TDovInfo& d : conf.m_vecDovList) names.insert(win32::GbkToWide(d.m_achRoomName));
        return names;
    }
    bool HasGroupRooms() {
        const std::set<std::wstring> rooms = ConfRooms();
        for (const wchar_t* room : {L"张张会议室0", L"李张会议室2", L"刘张会议室4"})
            if (rooms.count(room) == 0) return false;
        return true;
    }
};

TEST_F(TickedGroupTerminalTest, IdleGroupStartsAConferenceOfItsRooms) {
    ASSERT_NO_FATAL_FAILURE(LogIn("127.0.186.10"));
    ASSERT_NO_FATAL_FAILURE(OpenCallPage());
    Tick(L"分组0");
    Click(kBtnInviteDov);
    EXPECT_TRUE(TerminalGot(qvxev::ev_WqpMakeCall_Cmd));
    EXPECT_TRUE(
        PumpUntil([this] { return CallState() == 2 && HasGroupRooms(); }, zel_test::kDeadlineMs));
    EXPECT_EQ(ConfRooms().count(L"王张会议室1"), 0u);
    EXPECT_TRUE(Page()->m_ticked.Ticks().empty());
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(TickedGroupTerminalTest, GroupDuringACallGivesTheServerConferenceItsRooms) {
    urltest::FakeServer server;
    ASSERT_NO_FATAL_FAILURE(LogInToServer(server));
    ASSERT_NO_FATAL_FAILURE(LogIn("127.0.186.11"));
    ASSERT_NO_FATAL_FAILURE(OpenCallPage());
    CallRowButtonOf(L"王张会议室1");
    ASSERT_TRUE(PumpUntil([this] { return CallState() == 2; }, zel_test::kDeadlineMs));

    ASSERT_NO_FATAL_FAILURE(OpenCallPage());
    Tick(L"分组0");
    Click(kBtnInviteDov);
    EXPECT_TRUE(TerminalGot(qvxev::ev_WqpHangUp_Cmd));
    const std::vector<Json::Value> creations = Creations(server);
    ASSERT_EQ(creations.size(), 1u);
    // The members: the local room, the peer (room 1) and the group's three rooms, each with
    // its number.
    const Json::Value members = InviteMembers(creations[0]);
    std::vector<std::string> accounts;
    for (const Json::Value& m : members) accounts.push_back(m["account"].asString());
    EXPECT_EQ(accounts.size(), 5u);
    for (const char* e164 : {"0571000001", "0571000000", "0571000002", "0571000004"})
        EXPECT_NE(std::find(accounts.begin(), accounts.end(), e164), accounts.end()) << e164;
    EXPECT_EQ(std::find(accounts.begin(), accounts.end(), ""), accounts.end());
    EXPECT_TRUE(AppFrame::FindControl(Pm(), kPageNotice)->IsVisible());
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(TickedGroupTerminalTest, GroupInAServerConferenceIsInvited) {
    urltest::FakeServer server;
    ASSERT_NO_FATAL_FAILURE(LogInToServer(server));
    ASSERT_NO_FATAL_FAILURE(LogIn("127.0.186.12", "6,2,0", 8,
                                  {"--cloud-server", server.Addr(), "--cloud-user", "demo"}));
    m_peer->Send("conference 5550001 Weekly");
    ASSERT_TRUE(PumpUntil([this] { return !ConfRooms().empty(); }, zel_test::kDeadlineMs));
    ASSERT_NO_FATAL_FAILURE(OpenCallPage());
    Tick(L"分组0");
    Click(kBtnInviteDov);
    EXPECT_TRUE(TerminalGot(qvxev::ev_WqpInviteDovByAlias_Cmd));
    EXPECT_TRUE(PumpUntil([this] { return HasGroupRooms(); }, zel_test::kDeadlineMs));
    EXPECT_TRUE(m_boxes.empty());
}

// An address with nothing to dial (what a ticked group used to send): the terminal refuses it
// and the room is not connected. A name alone is dialled (the registrar resolves it).
TEST_F(TickedGroupTerminalTest, TheTerminalRefusesACallWithNothingToDial) {
    ASSERT_NO_FATAL_FAILURE(LogIn("127.0.186.13"));
    auto state = [this] {
        TWQDovConfStatus status{};
        m_facade->GetConfStatus(status);
        return status.emState;
    };
    ASSERT_EQ(m_facade->MakeCallByAddr(TZvAddr{}), 0);
    EXPECT_FALSE(m_peer->ReadUntil("CALL REFUSED no address", zel_test::kDeadlineMs).empty());
    EXPECT_NE(state(), em_CALL_CONNECTED);

    TZvAddr byName{};
    byName.emType = emWqAlias;
    std::strcpy(byName.achAlias, "Room A");
    ASSERT_EQ(m_facade->MakeCallByAddr(byName), 0);
    EXPECT_TRUE(PumpUntil([&] { return state() == em_CALL_CONNECTED; }, zel_test::kDeadlineMs));
}

// The book changed while a group is browsed (from another page: the requests go to the terminal,
// whose notices come back): the group's rows follow at once, the deleted room gone and the
// renamed one under its new name.
TEST_F(TickedGroupTerminalTest, TheBrowsedGroupFollowsTheBooksNotices) {
    ASSERT_NO_FATAL_FAILURE(LogIn("127.0.186.14"));
    ASSERT_NO_FATAL_FAILURE(OpenCallPage());
    const int group = RowOf(L"分组0");
    ASSERT_GE(group, 0);
    zel_test::NotifyMayRemove(
        *Pm(), Pm()->FindSubControlByName(pagebench::RowOfEntry(List(), group), kImgAddrLabel),
        L"click");
    auto shows = [this](std::set<std::wstring> rooms) {
        std::set<std::wstring> shown;
        for (int i = 0; i < List()->GetEntryCount(); ++i)
            shown.insert(Pm()->FindSubControlByName(pagebench::RowOfEntry(List(), i), kAddrShowText)
                             ->GetText());
        return shown == rooms;
    };
    ASSERT_TRUE(PumpUntil(
        [&] {
            return shows({L"张张会议室0", L"李张会议室2", L"刘张会议室4"});
        },
        zel_test::kDeadlineMs));

    CZelAddrbookIF* book = m_facade->GetAddrbookIF();
    ASSERT_NE(book, nullptr);
    CAddrEntry renamed;
    {
        CAddrBook copy(*book->GetAddrBook());
        ASSERT_NE(copy.GetAddrEntry(&renamed, 0), ADDR_INVALID_INDEX);
    }
    renamed.SetEntryName(win32::WideToGbk(L"改名会议室0").c_str());
    ASSERT_EQ(book->ModifyEntry(renamed), 0);
    EXPECT_TRUE(PumpUntil(
        [&] {
            return shows({L"改名会议室0", L"李张会议室2", L"刘张会议室4"});
        },
        zel_test::kDeadlineMs));
    ASSERT_EQ(book->DelEntry(2), 0);
    EXPECT_TRUE(PumpUntil(
        [&] {
            return shows({L"改名会议室0", L"刘张会议室4"});
        },
        zel_test::kDeadlineMs));
    EXPECT_EQ(Page()->m_tCurGroup.m_nGroupIdx, 0);
}

}  // namespace addrbook_groups_terminal
