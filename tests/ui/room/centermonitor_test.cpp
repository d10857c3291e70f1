// The displays and air conditioners of the room control window on the page test bench: the
// real "RoomControlDlg" with the console's services over recording fakes of the controllers.
#include "ui/room/CenterMonitorLogic.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/PageLinks.h"
#include "app/UIMsgDef.h"
#include "app/WindowNames.h"
#include "duilib/ControlUI.h"
#include "duilib/OptionUI.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/TouchListUI.h"
#include "protocol/uimsgid.h"
#include "tests/ui/pagebench/BenchFakes.h"
#include "tests/ui/pagebench/PageBench.h"
#include "ui/room/CenterCtrlLogic.h"

namespace {

using ::testing::IsEmpty;

// Turns an entry of the name table into the owned wide string that the bench calls and the row
// lookup take.
std::wstring CmName(EmCenterMonitorName id) {
    return std::wstring(CenterMonitorName(id));
}

// Builds one reported unit. The record is zeroed first, so a field not set here reads as zero, and
// the power is on unless a test passes another value.
TCentreACCfg Aircon(uint8_t byTemp, EmCentreACAirVol emVol, EmCentreACMode emMode,
                    EmCentreACPower emPower = emCenACPowerOn) {
    TCentreACCfg cfg{};
    cfg.emACPower = emPower;
    cfg.bySetTemp = byTemp;
    cfg.emACAirVol = emVol;
    cfg.emACMode = emMode;
    return cfg;
}

// Holds one bench per test. A test puts a state into the fake controller, posts the message that
// announces it, then reads the controls or the calls that the fake recorded.
class CenterMonitorBench : public ::testing::Test {
protected:
    // The fakes and the log recorder go in before the window opens, so the page meets them from
    // its first call. The final clear drops whatever opening the window called, which lets tests
    // compare exact call lists.
    void SetUp() override {
        m_bench.AttachFakes();
        m_bench.RecordLink(&TPageLinks::AddMsg, L"AddMsg");
        m_bench.Open(kWndRoomControlDlg);
        Center().ClearCalls();
    }
    // Slides to the tab, so that its list's rows can be selected.
    void ShowTab(EmCenterMonitorName tab) {
        m_bench.Select(kWndRoomControlDlg, CmName(tab), true);
        // Gives the slide 200 ms of bench time to finish. The calls made by the tab change are
        // then dropped, so a test counts its own actions and nothing earlier.
        m_bench.Advance(200);
        Center().ClearCalls();
    }
    pagebench::FakeZelCenterCtrlIF& Center() { return m_bench.Fakes().center; }
    // Gives null when the window has no control of that name, so a test that uses the result
    // directly relies on the list being in the skin.
    DuiLib::CTouchListUI* List(EmCenterMonitorName id) {
        DuiLib::CControlUI* c = m_bench.Find(kWndRoomControlDlg, CmName(id));
        return c != nullptr ? static_cast<DuiLib::CTouchListUI*>(c->GetInterface(L"TouchList"))
                            : nullptr;
    }
    // Control names repeat from row to row, so the search starts at the row's own item and not at
    // the window. Rows count from 0; a missing list or a row past the end gives null.
    DuiLib::CControlUI* InRow(EmCenterMonitorName list, int row, EmCenterMonitorName id) {
        DuiLib::CTouchListUI* l = List(list);
        if (l == nullptr || row >= l->GetCount()) return nullptr;
        return m_bench.Pm(kWndRoomControlDlg)->FindSubControlByName(l->GetItemAt(row), CmName(id));
    }
    // A missing control, or one that is not an option, reads as unchecked. A false result
    // therefore does not show that the control exists.
    bool Checked(DuiLib::CControlUI* c) {
        auto* o =
            c != nullptr ? static_cast<DuiLib::COptionUI*>(c->GetInterface(L"Option")) : nullptr;
        return o != nullptr && o->IsSelected();
    }
    bool Visible(EmCenterMonitorName id) {
        DuiLib::CControlUI* c = m_bench.Find(kWndRoomControlDlg, CmName(id));
        return c != nullptr && c->IsVisible();
    }
    // The list must be in the fake before the message is posted, because the page reads it while
    // handling the message. The message itself carries just the number of units.
    void SetAircons(std::vector<TCentreACCfg> list) {
        Center().Set("GetCentreACList", list);
        m_bench.Post(UI_AC_STATE_NTY, list.size(), 0);
    }
    // Plays the answer to a selection: the first parameter is the unit's index from 0, and the 1
    // reports success.
    void SelectAircon(int n) { m_bench.Post(UI_SELECT_AIR_IND, static_cast<win32::WPARAM>(n), 1); }
    // Entries start with the link's name, as in "AddMsg ...". Tests compare the beginning with
    // rfind(text, 0) == 0, which leaves the rest of the message open.
    std::vector<std::wstring> Logged() const { return m_bench.LinkCalls(); }

    pagebench::CPageBench m_bench;
};

TEST(CenterMonitorNames, HoldOnTheSkin) {
    pagebench::CPageBench bench;
    // An empty result means that the check had nothing to report about the page's name table; on a
    // failure the matcher prints the entries it got.
    EXPECT_THAT(bench.CheckPageNames(kCenterMonitorNames), IsEmpty());
}

TEST_F(CenterMonitorBench, DisplayRowsFollowThePowerModes) {
    ShowTab(nmCmMonitor);
    // The fake is handed a pointer to this array, so later writes to tv[0] reach the page with a
    // new message and no second Set. Static storage keeps the array alive until after the fixture
    // is torn down.
    static TCentreTVCfg tv[3];
    tv[0].emTvPowerMode = emTVPowerON;
    tv[1].emTvPowerMode = emTVPowerOFF;
    tv[2].emTvPowerMode = emTVPowerDown;
    tv[0].emTvModle = emKeShi70GMO1A;
    Center().Set("GetCentreTVCfg", static_cast<const TCentreTVCfg*>(tv));
    m_bench.Post(UI_MONITOR_STATE_NTY, 0, 0);
    // Expected per row: on is checked and can be toggled, off is unchecked and can be toggled, and
    // emTVPowerDown is unchecked and disabled.
    const bool checked[] = {true, false, false};
    const bool enabled[] = {true, true, false};
    for (int i = 0; i < 3; ++i) {
        DuiLib::CControlUI* c = InRow(nmCmMonitorList, i, nmCmCheckScreen);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(Checked(c), checked[i]) << i;
        EXPECT_EQ(c->IsEnabled(), enabled[i]) << i;
    }
    // Model 2 hides the tab; 3 keeps the label on a row click.
    tv[0].emTvModle = emSharp70LX565A;
    // The model of the first record decides for the whole tab; the other two records keep their
    // zero model throughout.
    m_bench.Post(UI_MONITOR_STATE_NTY, 0, 0);
    EXPECT_FALSE(Visible(nmCmMonitor));
    tv[0].emTvModle = emKangGuan70B17;
    m_bench.Post(UI_MONITOR_STATE_NTY, 0, 0);
    EXPECT_TRUE(Visible(nmCmMonitor));
    List(nmCmMonitorList)->SelectItem(1);
    m_bench.Pump();
    // Row 1 is selected, yet the label carries no number with this model.
    EXPECT_EQ(m_bench.Text(kWndRoomControlDlg, CmName(nmCmLbMonitor)), L"显示器 调节");
    tv[0].emTvModle = emKeShi70GH01A;
    m_bench.Post(UI_MONITOR_STATE_NTY, 0, 0);
    // With this model the label follows the row. Numbers shown are the index plus one in two
    // digits, so row 2 gives 显示器03.
    List(nmCmMonitorList)->SelectItem(2);
    m_bench.Pump();
    EXPECT_EQ(m_bench.Text(kWndRoomControlDlg, CmName(nmCmLbMonitor)), L"显示器03 调节");
}

TEST_F(CenterMonitorBench, TogglingAnotherRowSelectsItFirstThenSwitchesItsPower) {
    ShowTab(nmCmMonitor);
    static TCentreTVCfg tv[3];
    // With every display off, checking a box can only mean a request for power on.
    for (TCentreTVCfg& t : tv) t.emTvPowerMode = emTVPowerOFF;
    tv[0].emTvModle = emKeShi70GMO1A;
    Center().Set("GetCentreTVCfg", static_cast<const TCentreTVCfg*>(tv));
    m_bench.Post(UI_MONITOR_STATE_NTY, 0, 0);
    // Drops the calls made while the state was read, since the test below compares the complete
    // list of calls.
    Center().ClearCalls();
    auto* check = static_cast<DuiLib::COptionUI*>(
        InRow(nmCmMonitorList, 1, nmCmCheckScreen)->GetInterface(L"Option"));
    // Changes the option itself without a click on the row, so the page has to select the row on
    // its own. The pump then delivers what the change queued.
    check->Selected(true);
    m_bench.Pump();
    // Compares the exact list, so an extra call or the reverse order fails too. Both calls go out
    // although no answer to the selection has been posted.
    ASSERT_EQ(Center().Names(), (std::vector<std::string>{"SelectTV", "SetTVPowerMode"}));
    EXPECT_EQ(Center().Last("SelectTV").Arg<uint8_t>(0), 1);
    EXPECT_EQ(Center().Last("SetTVPowerMode").Arg<uint8_t>(0), 1);
    EXPECT_EQ(Center().Last("SetTVPowerMode").Arg<EmTvPowerMode>(1), emTVPowerON);
    // The box stays disabled while the power request is unanswered, which prevents a second toggle
    // in the meantime.
    EXPECT_FALSE(check->IsEnabled());
    // A refusal enables the box again and logs it.
    m_bench.Post(UI_MONITOR_POWER_IND, 1, emTVPowerON);
    EXPECT_TRUE(check->IsEnabled());
    ASSERT_FALSE(Logged().empty());
    // The first parameter 1 is the display's index and becomes 显示器02; the second, the power that
    // was asked for, chooses the word 开启.
    EXPECT_EQ(Logged().back().rfind(L"AddMsg 显示器02开启失败", 0), 0u);
}

TEST_F(CenterMonitorBench, ModesAndInputsNeedASelectedDisplay) {
    ShowTab(nmCmMonitor);
    m_bench.Click(kWndRoomControlDlg, CmName(nmCmBtnHDMI2));
    // Without a selection the click ends in a message box and nothing is sent.
    EXPECT_EQ(Center().Count("SetTVInpSelect"), 0u);
    ASSERT_EQ(m_bench.Boxes().size(), 1u);
    EXPECT_EQ(m_bench.Boxes()[0].strText, kCmNoMonitor);

    // Index 2 with result 1 confirms the third display. The input requests below must carry this
    // index as their first argument.
    m_bench.Post(UI_SELECT_MONITOR_IND, 2, 1);
    m_bench.Click(kWndRoomControlDlg, CmName(nmCmBtnHDMI2));
    EXPECT_EQ(Center().Last("SetTVInpSelect").Arg<uint8_t>(0), 2);
    EXPECT_EQ(Center().Last("SetTVInpSelect").Arg<EmTVInputSelect>(1), emTVHDMI2);
    m_bench.Click(kWndRoomControlDlg, CmName(nmCmBtnVPC));
    // The mode requests have the mode as their first argument, unlike the input request, where the
    // display's index comes first.
    EXPECT_EQ(Center().Last("SetTVAudVisMode").Arg<EmTVAudVisMode>(0), emTVAVComputerMode);
    m_bench.Click(kWndRoomControlDlg, CmName(nmCmBtnPTP));
    EXPECT_EQ(Center().Last("SetTVDisMode").Arg<EmTVDisplayMode>(0), emTVDisPointMode);
    m_bench.Click(kWndRoomControlDlg, CmName(nmCmBtnSVIDEO));
    EXPECT_EQ(Center().Last("SetTVInpSelect").Arg<EmTVInputSelect>(1), emTVS_VIDEO);

    // A refused selection goes back to the confirmed row and is logged.
    m_bench.Post(UI_SELECT_MONITOR_IND, 0, 0);
    // Result 0 refuses display 0, so the list returns to row 2, the last one confirmed above.
    EXPECT_EQ(List(nmCmMonitorList)->GetCurSel(), 2);
    EXPECT_EQ(Logged().back().rfind(L"AddMsg 显示器01选择失败", 0), 0u);
}

TEST_F(CenterMonitorBench, AirconRowsAreRebuiltOrUpdatedInPlaceAndNoneHidesTheTab) {
    SetAircons({Aircon(24, emCenACVol2, emCenACheat),
                Aircon(7, emCenACVolAuto, emCenACdeh, emCenACPowerOff)});
    DuiLib::CTouchListUI* list = List(nmCmAirconditionList);
    ASSERT_EQ(list->GetCount(), 2);
    // Kept to tell an update from a rebuild: after the next report with two units, the first row
    // must still be this same control.
    DuiLib::CControlUI* first = list->GetItemAt(0);
    EXPECT_EQ(InRow(nmCmAirconditionList, 0, nmCmLbScreenAircon)->GetText(), L"空调01");
    EXPECT_EQ(InRow(nmCmAirconditionList, 1, nmCmLbScreenAircon)->GetText(), L"空调02");
    // The temperature is drawn as two digit pictures: 24 gives 2.png and 4.png, while 7 gets a
    // leading 0.png.
    EXPECT_EQ(InRow(nmCmAirconditionList, 0, nmCmLbDec)->GetBkImage(), L"res/centerctrl/2.png");
    EXPECT_EQ(InRow(nmCmAirconditionList, 0, nmCmLbNum)->GetBkImage(), L"res/centerctrl/4.png");
    EXPECT_EQ(InRow(nmCmAirconditionList, 1, nmCmLbDec)->GetBkImage(), L"res/centerctrl/0.png");
    EXPECT_EQ(InRow(nmCmAirconditionList, 0, nmCmLbAirVolum)->GetBkImage(), L"airvolume2");
    // This unit is reported with automatic volume and with its power off, and its row shows the
    // off picture.
    EXPECT_EQ(InRow(nmCmAirconditionList, 1, nmCmLbAirVolum)->GetBkImage(), L"airvolume_off");
    EXPECT_TRUE(Checked(InRow(nmCmAirconditionList, 0, nmCmCheckStart)));
    EXPECT_FALSE(Checked(InRow(nmCmAirconditionList, 1, nmCmCheckStart)));

    // The same count updates the rows in place.
    SetAircons({Aircon(30, emCenACVol5, emCenAcref), Aircon(17, emCenACVol1, emCenACBlowIn)});
    ASSERT_EQ(list->GetCount(), 2);
    EXPECT_EQ(list->GetItemAt(0), first);
    // Volume 5 has the picture named "full" in place of a number, while volume 1 uses its own
    // number.
    EXPECT_EQ(InRow(nmCmAirconditionList, 0, nmCmLbAirVolum)->GetBkImage(), L"airvolume_full");
    EXPECT_EQ(InRow(nmCmAirconditionList, 1, nmCmLbAirVolum)->GetBkImage(), L"airvolume1");

    // Another count rebuilds; a row whose mode has no label (auto) is left out.
    SetAircons({Aircon(20, emCenACVol3, emCenACAuto), Aircon(21, emCenACVol3, emCenACheat),
                Aircon(22, emCenACVol4, emCenAcref)});
    // Three units are reported and the automatic one is dropped, which leaves two rows. From here
    // on a row's position no longer equals the unit's position in the report.
    EXPECT_EQ(list->GetCount(), 2);

    // Brings the tab to the front first, so that the empty report has to hide the page being shown
    // and move on to the switch tab.
    m_bench.Select(kWndRoomControlDlg, CmName(nmCmAircon), true);
    SetAircons({});
    EXPECT_FALSE(Visible(nmCmAircon));
    EXPECT_FALSE(Visible(nmCmAirlayout));
    EXPECT_FALSE(Visible(nmCmCtlAir));
    // Checked alone would give the same false for a missing tab, so the control's existence is
    // tested as well.
    EXPECT_TRUE(m_bench.Find(kWndRoomControlDlg, CmName(nmCmSwitch)) != nullptr &&
                Checked(m_bench.Find(kWndRoomControlDlg, CmName(nmCmSwitch))));
}

TEST_F(CenterMonitorBench, TemperatureAndWindSteps) {
    // Temperatures step by 1 between 17 and 30, and volumes between 1 and 5; at a limit nothing is
    // sent. From automatic volume, plus and minus both go to volume 1.
    struct {
        uint8_t byTemp;
        EmCentreACAirVol emVol;
        const char* szButton;
        const char* szOp;  // null: nothing sent
        int nSent;
    } const cases[] = {
        {29, emCenACVol2, "BtnWetPlus", "SetACTemp", 30},
        {30, emCenACVol2, "BtnWetPlus", nullptr, 0},
        {17, emCenACVol2, "BtnWetMinus", nullptr, 0},
        {18, emCenACVol2, "BtnWetMinus", "SetACTemp", 17},
        {24, emCenACVolAuto, "BtnWindPlus", "SetACAirVol", 1},
        {24, emCenACVolAuto, "BtnWindMinus", "SetACAirVol", 1},
        {24, emCenACVol5, "BtnWindPlus", nullptr, 0},
        {24, emCenACVol1, "BtnWindMinus", nullptr, 0},
        {24, emCenACVol3, "BtnWindMinus", "SetACAirVol", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.szButton << " " << int(c.byTemp) << " " << c.emVol);
        // Reports the unit afresh for each case, so a temperature changed by the case before does
        // not carry over.
        SetAircons({Aircon(c.byTemp, c.emVol, emCenACheat)});
        SelectAircon(0);
        Center().ClearCalls();
        // The names are plain ASCII, so widening them one character at a time is enough.
        std::string button = c.szButton;
        m_bench.Click(kWndRoomControlDlg, std::wstring(button.begin(), button.end()));
        if (c.szOp == nullptr) {
            // Adds up both requests, so a button that sends the wrong kind fails as well.
            EXPECT_EQ(Center().Count("SetACTemp") + Center().Count("SetACAirVol"), 0u);
        } else if (std::string(c.szOp) == "SetACTemp") {
            EXPECT_EQ(Center().Last("SetACTemp").Arg<uint8_t>(0), c.nSent);
            // The page's own list takes the new temperature right away, before another state
            // report. A second press would therefore start from the new value.
            EXPECT_EQ(CCenterMonitorLogic::GetInstance()->GetAirconList()[0].bySetTemp, c.nSent);
        } else {
            EXPECT_EQ(Center().Last("SetACAirVol").Arg<EmCentreACAirVol>(0), c.nSent);
        }
    }
}

TEST_F(CenterMonitorBench, WithoutASelectionModesStillSendAndStepsAsk) {
    SetAircons({Aircon(24, emCenACVol2, emCenACheat)});
    // No unit has been confirmed as selected here, yet automatic wind and the mode option are
    // sent.
    m_bench.Click(kWndRoomControlDlg, CmName(nmCmBtnWindAuto));
    EXPECT_EQ(Center().Last("SetACAirVol").Arg<EmCentreACAirVol>(0), emCenACVolAuto);
    m_bench.Click(kWndRoomControlDlg, CmName(nmCmOpWet));
    EXPECT_EQ(Center().Last("SetACMode").Arg<EmCentreACMode>(0), emCenACdeh);
    m_bench.Click(kWndRoomControlDlg, CmName(nmCmBtnWetPlus));
    m_bench.Click(kWndRoomControlDlg, CmName(nmCmBtnWindMinus));
    EXPECT_EQ(Center().Count("SetACTemp"), 0u);
    // One box for the temperature step and one for the wind step: a step starts from the selected
    // unit's present value, so it needs a selection.
    ASSERT_EQ(m_bench.Boxes().size(), 2u);
    EXPECT_EQ(m_bench.Boxes()[1].strText, kCmNoAircon);
}

TEST_F(CenterMonitorBench, AirconPowerAndItsRefusal) {
    SetAircons({Aircon(24, emCenACVol2, emCenACheat, emCenACPowerOff),
                Aircon(25, emCenACVol2, emCenACheat, emCenACPowerOff)});
    ShowTab(nmCmAircon);
    Center().ClearCalls();
    auto* check = static_cast<DuiLib::COptionUI*>(
        InRow(nmCmAirconditionList, 1, nmCmCheckStart)->GetInterface(L"Option"));
    check->Selected(true);
    m_bench.Pump();
    // As with the displays, the row is selected first and the power request follows without
    // waiting for an answer.
    ASSERT_EQ(Center().Names(), (std::vector<std::string>{"SelectAC", "SetACPower"}));
    EXPECT_EQ(Center().Last("SetACPower").Arg<uint8_t>(0), 1);
    EXPECT_EQ(Center().Last("SetACPower").Arg<EmCentreACPower>(1), emCenACPowerOn);
    // The parameters are the other way round from the display's power message: the power comes
    // first, then the unit's index, here 1 for 空调02.
    m_bench.Post(UI_AIR_POWER_IND, emCenACPowerOn, 1);
    EXPECT_FALSE(check->IsSelected());
    EXPECT_EQ(Logged().back().rfind(L"AddMsg 空调02开启失败", 0), 0u);
}

TEST_F(CenterMonitorBench, DisplayShowAndDisconnect) {
    m_bench.Select(kWndRoomControlDlg, CmName(nmCmMonitor), true);
    // The first parameter carries the visibility: 0 hides the display tab, and the 1 posted at the
    // end shows it again.
    m_bench.Post(UI_DISPLAY_SHOW_NTY, 0, 0);
    EXPECT_FALSE(Visible(nmCmMonitor));
    EXPECT_TRUE(Checked(m_bench.Find(kWndRoomControlDlg, CmName(nmCmSwitch))));
    // Confirms display 1 first, so that the disconnect has a selection to clear.
    m_bench.Post(UI_SELECT_MONITOR_IND, 1, 1);
    m_bench.Post(UI_DISCONNECT, 0, 0);
    // -1 stands for no selection, and the label loses its number with it.
    EXPECT_EQ(CCenterMonitorLogic::GetInstance()->GetSelMonitor(), -1);
    EXPECT_EQ(m_bench.Text(kWndRoomControlDlg, CmName(nmCmLbMonitor)), L"显示器 调节");
    m_bench.Post(UI_DISPLAY_SHOW_NTY, 1, 0);
    EXPECT_TRUE(Visible(nmCmMonitor));
}

}  // namespace
