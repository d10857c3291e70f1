// The template picker beside the create-conference page on the page test bench: the default
// template, both lists with their markers and locks, taps and edit buttons, the deletion
// question, the server's answers, the window's place and the disconnect; and the checklists
// of both windows on the real skin.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/PageLinks.h"
#include "app/UIMsgDef.h"
#include "duilib/ListUI.h"
#include "serverclient/urlevents.h"
#include "tests/common/notify.h"
#include "tests/ui/conference/createconf_fixture.h"

namespace createconftest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The helpers read the picker through its real controls and feed it through the fake server
// client: a test sets the client's list, posts the list notice and then looks at the rows, the
// markers and the page beside it. Public row 0 is the picker's own default, so the server's public
// templates start at row 1; personal rows start at 0.
class TemplateDlgTest : public CreateConfTest {
public:
    // The picker must be open and the name must be one of its lists: neither the lookup nor the
    // cast is checked here.
    DuiLib::CListUI* PickerList(const wchar_t* name) {
        return static_cast<DuiLib::CListUI*>(bench.Find(kPicker, name)->GetInterface(L"List"));
    }
    // Every row repeats the same control names, so the search starts at the row's item and not at
    // the window.
    DuiLib::CControlUI* InPickerRow(const wchar_t* list, int i, const wchar_t* name) {
        return bench.Pm(kPicker)->FindSubControlByName(PickerList(list)->GetItemAt(i), name);
    }
    std::vector<std::wstring> Labels(const wchar_t* list, const wchar_t* label) {
        std::vector<std::wstring> out;
        for (int i = 0; i < PickerList(list)->GetCount(); ++i)
            out.push_back(InPickerRow(list, i, label)->GetText());
        return out;
    }
    // Gives row indexes, not texts. More than one row can carry the marker, as when the server
    // sends a default of its own.
    std::vector<int> Marked(const wchar_t* list, const wchar_t* marker) {
        std::vector<int> out;
        for (int i = 0; i < PickerList(list)->GetCount(); ++i)
            if (InPickerRow(list, i, marker)->IsVisible()) out.push_back(i);
        return out;
    }
    // The client's copy is set before the notice, because the picker draws from that copy. A w of
    // 0 says the details are still to come and keeps a locked list with server rows locked; 1 says
    // they are there.
    void PubList(std::vector<TUrlPubTemp> temps, win32::WPARAM w = 1) {
        Fakes().serverTemp.Set("GetPubTempList", std::move(temps));
        bench.Post(UI_FRESH_PUBLIC_TEMP_LIST_NTY, w);
    }
    void PersonList(std::vector<TUrlPersonTemp> temps, win32::WPARAM w = 1) {
        Fakes().serverTemp.Set("GetPersonTempList", std::move(temps));
        bench.Post(UI_FRESH_PERSONAL_TEMP_LIST_NTY, w);
    }
    // The click goes straight to the row's button; the pump then handles what the click posted
    // before the test looks.
    void ClickIn(const wchar_t* list, int i, const wchar_t* button) {
        zel_test::Notify(*bench.Pm(kPicker), InPickerRow(list, i, button), L"click");
        bench.Pump();
    }
};

TEST_F(TemplateDlgTest, WithoutServerTemplatesTheDefaultStandsAlone) {
    PubList({}, 0);
    EXPECT_THAT(Labels(L"PubTempList", L"PublicTempName"), ElementsAre(L"默认(2M 1080P)"));
    EXPECT_THAT(Marked(L"PubTempList", L"lbPublicTempSel"), ElementsAre(0));
    EXPECT_EQ(Picker().GetSelPubTemp(), 0);
    EXPECT_EQ(PickerList(L"PubTempList")->GetFixedHeight(), 64);
    // The bitrate of 2048 is what the row's label writes as 2M.
    const TUrlPubTemp& d = Picker().GetDefaultTemp();
    EXPECT_EQ(d.tHead.wBitrate, 2048);
    EXPECT_EQ(d.tHead.wMaxJoinMt, 192);
    EXPECT_EQ(d.wCallMode, 2);
    EXPECT_EQ(d.wCallInterval, 30);
    EXPECT_EQ(d.atVideoFormat[0].nFormat, 4);
}

TEST_F(TemplateDlgTest, AServerDefaultIsMarkedBesideTheOwn) {
    PubList({PubTemp(L"默认"), PubTemp(L"周会", {4, 14, 25, 192})});
    EXPECT_THAT(Labels(L"PubTempList", L"PublicTempName"),
                ElementsAre(L"默认(2M 1080P)", L"默认(2M 1080P)", L"周会(192k WCIF)"));
    // Both defaults carry the marker, but only one index is the choice: the server's at row 1, not
    // the picker's own at row 0.
    EXPECT_THAT(Marked(L"PubTempList", L"lbPublicTempSel"), ElementsAre(0, 1));
    EXPECT_EQ(Picker().GetSelPubTemp(), 1);
    PersonList({PersonTemp(L"甲", 60), PersonTemp(L"乙", 90)});
    // Two rows give 129, one more than twice the 64 of a single public row.
    EXPECT_EQ(PickerList(L"CustomTempList")->GetFixedHeight(), 129);
    EXPECT_THAT(Marked(L"CustomTempList", L"lbPersonTempSel"), IsEmpty());
}

TEST_F(TemplateDlgTest, LocksHoldTapsUntilTheDetailsCame) {
    struct TCase {
        bool serverPart;
        win32::WPARAM w;
        bool locked;
    };
    for (const TCase& c : {TCase{true, 0, true}, TCase{true, 1, false},
                           TCase{false, 0, false}}) {  // no details follow an empty list
        // The trace number tells the cases apart: 10 for server rows without details, 11 with
        // them, 0 for the empty lists.
        SCOPED_TRACE(c.serverPart * 10 + c.w);
        Page().InitPage();
        // These two notices lock the lists. Without them there would be no lock for the list
        // notices below to keep or lift.
        bench.Post(UI_REFRESH_PUBLIC_TEMP);
        bench.Post(UI_REFRESH_PERSONAL_TEMP);
        PubList(
            c.serverPart ? std::vector<TUrlPubTemp>{PubTemp(L"周会")} : std::vector<TUrlPubTemp>{},
            c.w);
        PersonList(c.serverPart ? std::vector<TUrlPersonTemp>{PersonTemp(L"甲", 60)}
                                : std::vector<TUrlPersonTemp>{},
                   c.w);
        EXPECT_EQ(Picker().IsPubLocked(), c.locked);
        EXPECT_EQ(Picker().IsPersonLocked(), c.locked);
        // An empty answer leaves no server row to tap and no personal row to delete, so the lock
        // state is all there is to check.
        if (!c.serverPart) continue;
        // The tap itself succeeds even under the lock; what the lock holds back is its effect, so
        // the page still has the default template.
        ASSERT_TRUE(bench.SelectItem(kPicker, L"PubTempList", 1));
        EXPECT_EQ(Text(Page().GetPubTemp().tHead.achName),
                  win32::WideToGbk(c.locked ? L"默认" : L"周会"));
        ClickIn(L"CustomTempList", 0, L"BtnPersonTmpDel");
        // The bench keeps the questions already asked, so the locked case, which expects none,
        // runs before the unlocked one.
        EXPECT_EQ(bench.Boxes().empty(), c.locked);
        bench.Post(UI_DISCONNECT);
    }
}

// A failed read of a locked list or of one of its details (the server client's failure notice
// with the request's event) draws the list as the client holds it and unlocks it; another
// press's failure leaves the lists locked.
TEST_F(TemplateDlgTest, AFailedReadUnlocksItsList) {
    // The two flags say which list the failure of wEvent unlocks; a list's own read and its detail
    // read free the same side.
    struct TCase {
        uint16_t wEvent;
        bool pubFree;
        bool personFree;
    };
    for (const TCase& c :
         {TCase{ev_Url_SetConfSpeaker, false, false}, TCase{ev_Url_GetConfTemp, true, false},
          TCase{ev_Url_GetPubTempDetail, true, false}, TCase{ev_Url_GetPersonTemp, false, true},
          TCase{ev_Url_GetPersonTempDetail, false, true}}) {
        SCOPED_TRACE(c.wEvent);
        Page().InitPage();
        // The picker drawn before, then opened again: both lists locked for their reads.
        PubList({});
        PersonList({});
        bench.Post(UI_REFRESH_PUBLIC_TEMP);
        bench.Post(UI_REFRESH_PERSONAL_TEMP);
        // The client's copies: the heads of an earlier list (a failed read leaves them).
        Fakes().serverTemp.Set("GetPubTempList", std::vector<TUrlPubTemp>{PubTemp(L"周会")});
        Fakes().serverTemp.Set("GetPersonTempList",
                               std::vector<TUrlPersonTemp>{PersonTemp(L"甲", 60)});
        // No list notice follows the new copies, so the rows checked below can come only from the
        // redraw that this failure causes. The event travels in wParam.
        bench.Post(UI_SHOW_ERROR_MESSAGE, c.wEvent, 0);
        EXPECT_EQ(Picker().IsPubLocked(), !c.pubFree);
        EXPECT_EQ(Picker().IsPersonLocked(), !c.personFree);
        if (c.pubFree) {
            EXPECT_THAT(Labels(L"PubTempList", L"PublicTempName"),
                        ElementsAre(L"默认(2M 1080P)", L"周会(2M 1080P)"));
            ASSERT_TRUE(bench.SelectItem(kPicker, L"PubTempList", 1));
            EXPECT_EQ(Text(Page().GetPubTemp().tHead.achName), win32::WideToGbk(L"周会"));
        }
        if (c.personFree) {
            // The deletion question appears only on an unlocked list, so it shows that the redrawn
            // row really takes clicks.
            ClickIn(L"CustomTempList", 0, L"BtnPersonTmpDel");
            EXPECT_FALSE(bench.Boxes().empty());
        }
        bench.Post(UI_DISCONNECT);
    }
}

TEST_F(TemplateDlgTest, APersonalTapClearsThePublicChoice) {
    PubList({PubTemp(L"周会")});
    PersonList({PersonTemp(L"甲", 60), PersonTemp(L"乙", 90)});
    ASSERT_TRUE(bench.SelectItem(kPicker, L"PubTempList", 1));
    EXPECT_THAT(Marked(L"PubTempList", L"lbPublicTempSel"), ElementsAre(1));
    EXPECT_EQ(Get(L"BtnTempSel"), L"周会(2M 1080P)");
    ASSERT_TRUE(bench.SelectItem(kPicker, L"CustomTempList", 1));
    EXPECT_THAT(Marked(L"PubTempList", L"lbPublicTempSel"), IsEmpty());
    // The list control's own selection is cleared together with the picker's index, so the two
    // agree that no public row is chosen.
    EXPECT_EQ(PickerList(L"PubTempList")->GetCurSel(), -1);
    EXPECT_EQ(Picker().GetSelPubTemp(), -1);
    EXPECT_EQ(Picker().GetSelPersonTemp(), 1);
    EXPECT_THAT(Marked(L"CustomTempList", L"lbPersonTempSel"), ElementsAre(1));
    EXPECT_EQ(Page().GetTempType(), 1);
    EXPECT_EQ(Get(L"EditName"), L"乙");
    EXPECT_EQ(PageCases().back(), L"casePageNormal");
    // The next list marks the chosen personal template again.
    PersonList({PersonTemp(L"乙", 90), PersonTemp(L"丙", 60)});
    // The choice follows the template and not the row number: 乙 was row 1 before and is row 0 in
    // the new list.
    EXPECT_EQ(Picker().GetSelPersonTemp(), 0);
}

TEST_F(TemplateDlgTest, AChoiceClosesThePicker) {
    for (const wchar_t* list : {L"PubTempList", L"CustomTempList"}) {
        SCOPED_TRACE(list);
        // Checking this button opens the picker, and its checked state stands for the open picker
        // in the checks below.
        ASSERT_TRUE(bench.Select(kPage, L"BtnTempSel", true));
        PubList({PubTemp(L"周会")});
        PersonList({PersonTemp(L"甲", 60)});
        ASSERT_TRUE(Checked(L"BtnTempSel"));
        // Row 1 is the first server template in the public list, after the picker's own default;
        // the personal list has no such row and starts at 0.
        ASSERT_TRUE(bench.SelectItem(kPicker, list, std::wstring(list) == L"PubTempList" ? 1 : 0));
        EXPECT_FALSE(Checked(L"BtnTempSel"));
    }
    // A tap held by the lock chooses nothing and leaves the picker open.
    ASSERT_TRUE(bench.Select(kPage, L"BtnTempSel", true));
    bench.Post(UI_REFRESH_PUBLIC_TEMP);
    // With w at 0 the lock from the refresh stays on. The rows are the default, 周会 and 月会, so the
    // tap below lands on 月会.
    PubList({PubTemp(L"周会"), PubTemp(L"月会")}, 0);
    ASSERT_TRUE(bench.SelectItem(kPicker, L"PubTempList", 2));
    EXPECT_TRUE(Checked(L"BtnTempSel"));
}

TEST_F(TemplateDlgTest, EditingTheChosenRowKeepsTheEdits) {
    PersonList({});
    PubList({PubTemp(L"周会")});
    ASSERT_TRUE(bench.SelectItem(kPicker, L"PubTempList", 1));
    ASSERT_TRUE(bench.Select(kPage, L"BtnTempSel", true));
    PubList({PubTemp(L"周会")});  // the list again after the button's refresh
    Page().ShowTempSettings();
    Type(L"EditConfPwd", L"edited");
    // OK stores the typed password in the page's copy of the template; the chosen row's template
    // in the list is not what the next edit must show.
    ASSERT_TRUE(bench.Click(kPage, L"BtnOKModify"));

    // Row 1 is already the choice, so its edit button reopens the page's edited copy. Loading the
    // template afresh here would lose the password.
    ClickIn(L"PubTempList", 1, L"BtnPublicTmpEdit");
    EXPECT_EQ(Text(Page().GetConfTemp().tHead.achPassword), "edited");
    EXPECT_EQ(Get(L"EditConfPwd"), L"edited");
    EXPECT_FALSE(Checked(L"BtnTempSel"));
    EXPECT_EQ(PageCases().back(), L"casePageTempEdit");

    // Another row starts from its template.
    ClickIn(L"PubTempList", 0, L"BtnPublicTmpEdit");
    // Row 0 was not the choice, so its own template is loaded and the password typed for the other
    // row is gone.
    EXPECT_EQ(Text(Page().GetConfTemp().tHead.achPassword), "");
    EXPECT_EQ(Picker().GetSelPubTemp(), 0);
    EXPECT_THAT(Marked(L"PubTempList", L"lbPublicTempSel"), ElementsAre(0));
    PersonList({PersonTemp(L"甲", 100)});
    ClickIn(L"CustomTempList", 0, L"BtnPersonTmpEdit");
    // Editing a personal row chooses it as a tap does, which drops the public choice.
    EXPECT_EQ(Picker().GetSelPubTemp(), -1);
    EXPECT_EQ(Page().GetTempType(), 1);
    EXPECT_EQ(Get(L"EditTempName"), L"甲");
}

TEST_F(TemplateDlgTest, DeletionAsksAndCancelSendsNothing) {
    PersonList({PersonTemp(L"周会", 60, "id-9")});
    // The answers are used in order: the first question is cancelled, the second confirmed. Hence
    // two boxes but a single request.
    bench.ScriptBoxAnswers({false, true});
    ClickIn(L"CustomTempList", 0, L"BtnPersonTmpDel");
    EXPECT_EQ(Fakes().serverTemp.Count("DeletePersonTemp"), 0u);
    ClickIn(L"CustomTempList", 0, L"BtnPersonTmpDel");
    ASSERT_EQ(bench.Boxes().size(), 2u);
    EXPECT_EQ(bench.Boxes()[0].strText, L"是否删除模板 \" 周会 \"?");
    EXPECT_TRUE(bench.Boxes()[0].bShowCancel);
    EXPECT_FALSE(bench.Boxes()[0].bConf);
    ASSERT_EQ(Fakes().serverTemp.Count("DeletePersonTemp"), 1u);
    EXPECT_EQ(
        Text(
            Fakes().serverTemp.Last("DeletePersonTemp").Arg<TUrlPersonTemp>(0).tHead.achTemplateId),
        "id-9");
}

TEST_F(TemplateDlgTest, AnswersLogOrReload) {
    bench.RecordLink(&TPageLinks::AddMsg, L"AddMsg");
    // A wParam of 0 reports failure, which is only logged; 1 reports success, which makes the
    // picker read the personal list again.
    bench.Post(UI_MODIFY_TEMP_NTY, 0);
    bench.Post(UI_CLOUD_DEL_TEMP_NTY, 0);
    EXPECT_THAT(bench.LinkCalls(),
                ElementsAre(L"AddMsg 修改个人模板失败 false", L"AddMsg 删除个人模板失败 false"));
    for (uint32_t answer : {UI_MODIFY_TEMP_NTY, UI_CLOUD_DEL_TEMP_NTY}) {
        Fakes().serverTemp.ClearCalls();
        // Lifts the lock that the previous round's reload left, so the lock seen below comes from
        // this answer. The calls were cleared first, so the disconnect is also shown to send
        // nothing.
        bench.Post(UI_DISCONNECT);
        bench.Post(answer, 1);
        EXPECT_THAT(Fakes().serverTemp.Names(), ElementsAre("GetPersonTemp"));
        EXPECT_TRUE(Picker().IsPersonLocked());
        EXPECT_FALSE(Picker().IsPubLocked());
    }
}

TEST_F(TemplateDlgTest, DisconnectEmptiesBothLists) {
    PubList({PubTemp(L"周会")});
    PersonList({PersonTemp(L"甲", 60)});
    // Locks the public list first, so that the check below shows the disconnect lifting a lock
    // that was really there.
    bench.Post(UI_REFRESH_PUBLIC_TEMP);
    bench.Post(UI_DISCONNECT);
    // Even the picker's own default row goes, unlike after an empty server list, where it stands
    // alone.
    EXPECT_EQ(PickerList(L"PubTempList")->GetCount(), 0);
    EXPECT_EQ(PickerList(L"CustomTempList")->GetCount(), 0);
    EXPECT_EQ(PickerList(L"PubTempList")->GetFixedHeight(), 0);
    EXPECT_EQ(PickerList(L"CustomTempList")->GetFixedHeight(), 0);
    EXPECT_EQ(Picker().GetSelPubTemp(), -1);
    EXPECT_FALSE(Picker().IsPubLocked());
    EXPECT_THAT(Picker().GetPubTemps(), IsEmpty());
}

TEST(TemplateDlgPlace, AtTheParentsRightEdgeScaled) {
    for (double scale : {1.0, 0.5}) {
        SCOPED_TRACE(scale);
        // The scale is set before the bench exists, so its windows are laid out with it from the
        // start.
        DuiLib::CPaintManagerUI::SetLayoutScale(scale != 1.0, scale, scale);
        {
            pagebench::CPageBench bench;
            bench.AttachFakes();
            bench.Open(kPicker, false);
            win32::RECT parent{};
            // A client rectangle starts at 0, so its right edge is also the parent's width.
            win32::GetClientRect(bench.Pm(L"zel")->GetPaintWindow(), &parent);
            const win32::RECT rc = bench.Rect(kPicker);
            // At scale 0.5 the picker starts 320 left of the parent's right edge; its top is 39,
            // as the cast cuts 39.5 down.
            EXPECT_EQ(rc.left, parent.right - static_cast<int>(640 * scale));
            EXPECT_EQ(rc.top, static_cast<int>(79 * scale));
        }
        // The scale is shared by all windows of the process, so it is switched off again for later
        // tests, once the inner block has destroyed the bench.
        DuiLib::CPaintManagerUI::SetLayoutScale(false);
    }
}

TEST(CreateConfNames, ChecklistsOfBothWindows) {
    pagebench::CPageBench bench;
    EXPECT_THAT(bench.CheckPageNames(kCreateConfNames), IsEmpty());
    EXPECT_THAT(bench.CheckPageNames(kTemplateDlgNames), IsEmpty());
}

}  // namespace
}  // namespace createconftest
