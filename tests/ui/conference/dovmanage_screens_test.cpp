// The room overview's screen list: the names on the real skin, the look of a screen from its
// record and the conference, the selection, the link loss.
#include "tests/ui/conference/dovmanage_fixture.h"

#include "duilib/ButtonUI.h"
#include "duilib/ContainerUI.h"
#include "duilib/LabelUI.h"
#include "tests/common/notify.h"

namespace dovtest {
namespace {

// Checks the overview's screen list on the real skin. A test stores screen records and a
// conference state in the fake, builds the list, then sends notices by number or raises taps, and
// reads the names, tips, images and options back from the controls. The order matters: a record is
// changed first and its notice sent after, as the logic reads the fake while it handles the
// notice. The image paths stand for the three looks a screen can have here.
constexpr uint32_t kScreenStateNty = 0x945;
constexpr uint32_t kDisconnect = 0xA0F;
constexpr wchar_t kPerson[] = L"res/dovmanage/screenperson.png";
constexpr wchar_t kDual[] = L"res/dovmanage/screendual.png";
constexpr wchar_t kWatch[] = L"res/dovmanage/screenselwatch.png";

using DovScreensTest = DovManageTest;

// Every name the page uses is in the layout, the item's options and watch buttons four levels
// below it, every case known; in both modes.
TEST_F(DovScreensTest, ChecklistOnTheRealSkin) {
    for (bool desktop : {true, false}) {
        SCOPED_TRACE(desktop ? "desktop" : "panel");
        if (!desktop) {
            // The panel pass needs a new window, as the cases run in the desktop pass have already
            // changed the old one. The pair stays balanced, since the test framework's own
            // TearDown ends the second SetUp.
            TearDown();
            SetUp();
        }
        // Set after SetUp, which puts a fresh fake with desktop true in place, and before Build,
        // so that the list is built in the wanted mode.
        fake_.desktop = desktop;
        Build();
        ASSERT_EQ(List()->GetCount(), 3);
        // The mode's case reached each item: the panel's name is written larger.
        auto* label = dynamic_cast<DuiLib::CLabelUI*>(Control(L"lbScreenText", Item(1)));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->GetFont(), desktop ? 0 : 2);
        // Cases whose ids lie in this range belong to a list item. The test relies on them being
        // numbered in one run, and they are applied to an item below, not to the window.
        const auto isItemCase = [](const TPageName& row) {
            return row.nId >= nmDovCaseIsPc && row.nId <= nmDovCaseCancelSelWatch;
        };
        for (const TPageName& row : kDovManageNames) {
            const std::string name = win32::WideToUtf8(row.strName);
            // An empty strIn marks a control looked up in the whole window; the others are looked
            // up inside each item, as their names repeat three times.
            if (row.emKind == EmPageNameKind::control && row.strIn.empty()) {
                EXPECT_NE(Control(row.strName), nullptr) << name;
            }
            if (row.emKind == EmPageNameKind::uicase && !isItemCase(row)) {
                EXPECT_TRUE(pm_->DoCase(row.strName)) << name;
            }
        }
        for (int k = 0; k < 3; ++k) {
            DuiLib::CControlUI* item = Item(k);
            ASSERT_NE(dynamic_cast<DuiLib::CListContainerElementUI*>(item), nullptr);
            EXPECT_EQ(item->GetName(), L"DovScreenListItem");
            for (const TPageName& row : kDovManageNames) {
                const std::string name = win32::WideToUtf8(row.strName);
                if (row.emKind == EmPageNameKind::control && !row.strIn.empty()) {
                    EXPECT_NE(pm_->FindSubControlByName(item, row.strName), nullptr) << name;
                }
            }
            for (const wchar_t* name : {L"BtnScrLocal", L"BtnScrDual", L"BtnTVWall",
                                        L"BtnScrSelWatch", L"BtnCancelSelWatch"}) {
                DuiLib::CControlUI* c = Control(name, item);
                // Climbing kActionDepth parents has to end at the item itself. A skin that nests a
                // button one level deeper or shallower ends at another control and fails here.
                for (int level = 0; level < dovmanage::kActionDepth; ++level) c = c->GetParent();
                EXPECT_EQ(c, item) << win32::WideToUtf8(name);
            }
            // Option casts to COptionUI, so a plain button under one of these names gives null.
            // The fixture's Checked and Tap use the result without a test of their own.
            for (const wchar_t* name : {L"BtnScrLocal", L"BtnScrDual", L"BtnTVWall"})
                EXPECT_NE(Option(k, name), nullptr) << win32::WideToUtf8(name);
            for (const TPageName& row : kDovManageNames)
                if (isItemCase(row)) {
                    EXPECT_TRUE(pm_->DoCase(row.strName, item)) << win32::WideToUtf8(row.strName);
                }
        }
    }
}

TEST_F(DovScreensTest, NoListMakesEveryScreenOperationNothing) {
    // With the list taken out of its parent, the lookup of DovScreenList finds nothing in the
    // calls that follow.
    dynamic_cast<DuiLib::CContainerUI*>(List()->GetParent())->Remove(List());
    win32::PumpUntilIdle();
    // These calls pass by returning normally without a list; the one value checked is that no
    // screen became selected.
    logic_->InitScreenList();
    logic_->ClearScreenSel();
    logic_->UpdateAllScreens();
    logic_->SetScreenOption(L"BtnScrDual", true, 0);
    Send(kScreenStateNty, 0, 1);
    Send(kDisconnect);
    EXPECT_EQ(logic_->GetSelScreen(), -1);
}

// The look of one screen from its record, the conference and the received dual stream.
TEST_F(DovScreensTest, ScreenLookFollowsRecordAndConference) {
    // One row is the input for screen 1 and the look expected after a tap on it. In the third row
    // the dual stream is received, so the dual option shows and is checked; in the fourth none is
    // received, so the option goes while the image and the tip stay dual.
    struct Row {
        const char* what;
        // Whether the fake holds a record of screen 1 at all; without one the list is built from
        // no records.
        bool record;
        EMPosPic pic;
        // inConf tells the logic of a conference, while connected is what the fake's call state
        // says afterwards; the last row has them differ.
        bool inConf, connected;
        EmCallType type;
        bool rcvDual;
        const wchar_t* image;
        const wchar_t* tip;
        bool local, localChecked, dual, dualChecked, watch, cancelWatch;
    } rows[] = {
        {"no record, no conference", false, emPic_Invalid, false, false, emCallType_Conf, false,
         kPerson, L"", false, false, true, false, false, false},
        {"dual, no conference", true, emPic_Dual, false, false, emCallType_Conf, false, kDual,
         L"双流", false, false, true, true, false, false},
        {"selected dual, conference, receiving", true, emPic_SelDual, true, true, emCallType_Conf,
         true, kDual, L"双流", true, false, true, true, true, false},
        {"dual, conference, receiving none", true, emPic_Dual, true, true, emCallType_Conf, false,
         kDual, L"双流", true, false, false, false, true, false},
        {"local echo", true, emPic_SelLocal, true, true, emCallType_Conf, true, kPerson, L"", true,
         true, true, false, true, false},
        // Watching with no watch on the server's lists: the screen shows itself again.
        {"watching, multipoint", true, emPic_SelView, true, true, emCallType_Conf, false, kPerson,
         L"选看", true, false, false, false, true, false},
        {"watching, point-to-point", true, emPic_SelView, true, true, emCallType_P2P, false,
         kPerson, L"", true, false, false, false, false, false},
        // Still marked in the conference while the call is not connected: no watch image,
        // the watch cases as the conference left them.
        {"watching, not connected", true, emPic_SelView, true, false, emCallType_Conf, true,
         kPerson, L"", true, false, true, false, true, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Each row starts from a new window, logic and fake, so no selection, conference or
        // notification count carries over from the row before.
        TearDown();
        SetUp();
        Build(r.record ? std::vector<TScreenPosInfo>{Screen(1, r.pic, "Middle")}
                       : std::vector<TScreenPosInfo>{});
        // Has to follow SetUp, which resets the fake, and come before the notices, during which
        // the logic may read it.
        fake_.rcvDual = r.rcvDual;
        if (r.inConf) Enter(r.type);
        // Changed after Enter and without another 0x942, so the logic still counts itself in the
        // conference while the terminal reports a call that is not connected.
        if (!r.connected) fake_.status.emState = em_CALL_CALLING;
        Send(kScreenStateNty, 1, r.pic);
        // Selects the screen, as its options belong to the selected item.
        ClickItem(1);
        EXPECT_EQ(ItemImage(1), r.image);
        EXPECT_EQ(ItemTip(1), r.tip);
        EXPECT_EQ(Visible(L"BtnScrLocal", Item(1)), r.local);
        // The check state of a hidden option is left open, so it is compared just for options on
        // show.
        if (r.local) {
            EXPECT_EQ(Checked(1, L"BtnScrLocal"), r.localChecked);
        }
        EXPECT_EQ(Visible(L"BtnScrDual", Item(1)), r.dual);
        if (r.dual) {
            EXPECT_EQ(Checked(1, L"BtnScrDual"), r.dualChecked);
        }
        // The wall option stays hidden in all the rows, although the fake reports a configured
        // wall by default.
        EXPECT_FALSE(Visible(L"BtnTVWall", Item(1)));
        EXPECT_EQ(Visible(L"BtnScrSelWatch", Item(1)), r.watch);
        EXPECT_EQ(Visible(L"BtnCancelSelWatch", Item(1)), r.cancelWatch);
        // Setting an option's check from the record must not raise "selectchanged", the
        // notification a user's tap raises, or a mere refresh would look like a tap.
        EXPECT_EQ(SelectChanges(), 0);
    }
}

// Records go to items by their screen index, not by their place: the first one stored is screen
// 2's, and its name and dual image must turn up on the last item.
TEST_F(DovScreensTest, NamesComeFromEachScreensOwnRecord) {
    // Reported 2, 0, 1; the screen named "0" has no name to show.
    Build({Screen(2, emPic_Dual, "Right"), Screen(0, emPic_Local, "0"),
           Screen(1, emPic_Local, "Middle")});
    Enter();
    EXPECT_EQ(ItemText(0), L"");
    EXPECT_EQ(ItemText(1), L"Middle");
    EXPECT_EQ(ItemText(2), L"Right");
    EXPECT_EQ(ItemImage(2), kDual);
    EXPECT_EQ(ItemImage(0), kPerson);
    // A screen's notice refreshes only its own item, with its GBK name.
    fake_.screens[1] = Screen(0, emPic_Dual, "\xD7\xF3\xC6\xC1");
    // The record replaced is the second one stored, which is screen 0's, so the notice names
    // screen 0.
    Send(kScreenStateNty, 0, emPic_Dual);
    EXPECT_EQ(ItemText(0), L"左屏");
    EXPECT_EQ(ItemImage(0), kDual);
    EXPECT_EQ(ItemText(1), L"Middle");
}

TEST_F(DovScreensTest, TapSelectsSecondTapUnselectsAnotherMoves) {
    Build();
    Select(0);
    EXPECT_TRUE(Visible(L"ScrActions", Item(0)));
    // A tap on the selected screen toggles it off, and its options must hide with it.
    ClickItem(0);
    EXPECT_EQ(logic_->GetSelScreen(), -1);
    EXPECT_FALSE(Visible(L"ScrActions", Item(0)));
    Select(0);
    // Moves the selection straight from 0 to 2 with no unselecting tap between, so the options of
    // the old screen have to be hidden by the new selection.
    Select(2);
    EXPECT_FALSE(Visible(L"ScrActions", Item(0)));
    EXPECT_TRUE(Visible(L"ScrActions", Item(2)));
    // The overview's background pressed: the frame's link clears the selection.
    List()->SelectItem(2);
    // Two selections have to go: the one the logic keeps and the list's own current item, set to 2
    // just before.
    CallPageLink(PageLinks().ClearScreenSel);
    EXPECT_EQ(logic_->GetSelScreen(), -1);
    EXPECT_FALSE(Visible(L"ScrActions", Item(2)));
    EXPECT_EQ(List()->GetCurSel(), -1);
    // Only screen items select.
    zel_test::Notify(*pm_, Control(L"DovScreenList"), L"itemclick");
    EXPECT_EQ(logic_->GetSelScreen(), -1);
}

// The page links are shared by the whole program, so the logic has to fill its entries when it is
// made and empty them when it is destroyed; a link left behind would call into a dead object.
TEST_F(DovScreensTest, LinksFollowTheLogic) {
    ASSERT_TRUE(PageLinks().InitScreenList);
    CallPageLink(PageLinks().InitScreenList);
    // The fake holds no screen records here, so the three items do not depend on them.
    EXPECT_EQ(List()->GetCount(), 3);
    logic_.reset();
    EXPECT_FALSE(PageLinks().InitScreenList);
    EXPECT_FALSE(PageLinks().ClearScreenSel);
}

TEST_F(DovScreensTest, DisconnectClearsTheOverview) {
    Build({Screen(0, emPic_Dual, "Left"), Screen(1, emPic_SelView, "Middle"),
           Screen(2, emPic_Local, "Right")});
    // Seats count from 0, so seat 1 is btnSpeakSeat2, the button checked below. It is set before
    // the notices that make the logic read it.
    fake_.seat = 1;
    Enter();
    Send(0x951);  // the seat lit
    Send(0x952, 1, 1);
    Send(0x952, 0, 1);
    Select(1);
    // The clock has to be running first, or finding it stopped afterwards would prove nothing.
    ASSERT_NE(logic_->ConfTimeTimer(), 0u);
    Send(kDisconnect);
    EXPECT_EQ(Text(L"StcConfNum"), L"");
    // A lost link blanks the name, while leaving a conference shows 无会议 in its place.
    EXPECT_EQ(Text(L"StcConfName"), L"");
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(ItemText(k), L"");
        EXPECT_EQ(ItemTip(k), L"");
        EXPECT_EQ(ItemImage(k), kPerson);
    }
    EXPECT_FALSE(Visible(L"ScrActions", Item(1)));
    EXPECT_EQ(logic_->GetSelScreen(), -1);
    EXPECT_FALSE(logic_->IsInConf());
    // Back to 0, so no start time of the ended conference is kept.
    EXPECT_EQ(logic_->GetConfStartTime(), 0);
    EXPECT_FALSE(Visible(L"imgLocalQuite"));
    EXPECT_FALSE(Visible(L"imgLocalMute"));
    EXPECT_FALSE(Visible(L"imgLocalMix"));
    EXPECT_EQ(dynamic_cast<DuiLib::CButtonUI*>(Control(L"btnSpeakSeat2"))->GetNormalImage(),
              L"res/dovmanage/speakseat.png");
    // The clock stopped with the link.
    EXPECT_EQ(logic_->ConfTimeTimer(), 0u);
    const std::wstring shown = Text(L"StcConfTime");
    // Five seconds on the virtual clock would be five steps of a running clock, so an unchanged
    // text shows that no timer is left.
    win32::AdvanceAndPump(clock_, 5000);
    EXPECT_EQ(Text(L"StcConfTime"), shown);
}

}  // namespace
}  // namespace dovtest
