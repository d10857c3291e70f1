// The conference control panel's endpoint list on the page test bench: filters, names, the
// rows' marks and cases from the endpoint's fields, highlight and checks, search, the letter
// index, the dual-stream label, the state notice, and the chair's answer that gives the rights.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cairo.h>
#include <malloc.h>

#include <cstring>

#include "duilib/RenderEngine.h"
#include "tests/common/param_name.h"
#include "tests/ui/conference/confctrl_panel_fixture.h"
#include "win32/codepage.h"

namespace confctrl_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Checks what the panel's endpoint list shows and does, with a fake conference server behind it. A
// test puts endpoints, a speaker or a chair into the fake, then makes the panel act through a
// refresh, a combo choice, a search text, a tap or a posted message. It reads the result from the
// rows, the labels, the panel's own lists or the calls the fake recorded. Rows are addressed by
// their place on the screen, which follows the sorted names and not the order given to SetMts. The
// table tests share this path and differ only in their data.
class ConfCtrlListTest : public PanelFixture {};

// ---- filters ---------------------------------------------------------------------------------

struct TFilterCase {
    // Index of the entry chosen in the combo. By the table, 0 shows all endpoints, 1 those online,
    // 2 those offline and 3 the speaker alone.
    int filter;
    bool speaker;  // "Charlie" is the speaker
    std::vector<std::wstring> rows;
};

class ConfCtrlFilterTest : public PanelFixture,
                           public ::testing::WithParamInterface<TFilterCase> {};

TEST_P(ConfCtrlFilterTest, FilterKeepsItsEndpointsInOrder) {
    const TFilterCase& c = GetParam();
    // Kept in a variable because the same record goes into the list and, in some cases, in as the
    // speaker; filter 3 finds the row by that match.
    const TUrlMtInfo charlie = Mt({"3", "Charlie"});
    // Bravo and Delta have online 0, so filter 1 must leave Alpha and Charlie, and filter 2 the
    // other two. The names are already in sorted order, so the expected rows read in the order of
    // the ids.
    SetMts({Mt({"1", "Alpha"}), Mt({"2", "Bravo", 0}), charlie, Mt({"4", "Delta", 0})});
    SetSpeaker(c.speaker ? charlie : TUrlMtInfo{});
    // The choice itself makes the panel rebuild its rows, so no Refresh stands between this line
    // and the check.
    ASSERT_TRUE(m_bench.SelectItem(kPanel, L"ComboConfCtrlShowEx", c.filter));
    EXPECT_EQ(RowNames(), c.rows);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ConfCtrlFilterTest,
    ::testing::Values(TFilterCase{0, false, {L"Alpha", L"Bravo", L"Charlie", L"Delta"}},
                      TFilterCase{1, false, {L"Alpha", L"Charlie"}},
                      TFilterCase{2, true, {L"Bravo", L"Delta"}},
                      TFilterCase{3, true, {L"Charlie"}},
                      // No speaker: an empty mt_id matches no endpoint.
                      TFilterCase{3, false, {}}),
    [](const ::testing::TestParamInfo<TFilterCase>& info) {
        // The suffix is needed because filter 3 occurs twice in the table, and gtest demands a
        // unique name for each case of a suite.
        return "filter" + std::to_string(info.param.filter) +
               (info.param.speaker ? "_with_speaker" : "");
    });

TEST_F(ConfCtrlListTest, RowsSortByPinyinInitialsAndNamesFallBack) {
    // The aliases go in as GBK bytes and are expected back as wide text. The strings are named
    // variables so that the pointers from c_str() stay valid while Mt reads them.
    const std::string zhang = win32::WideToGbk(L"张三");
    const std::string li = win32::WideToGbk(L"李四");
    // Endpoints 3 and 4 have no alias: the first must appear under its number, the second under
    // its address.
    SetMts({Mt({"1", zhang.c_str()}), Mt({"2", li.c_str()}), Mt({"3", "", 1, "", "0510"}),
            Mt({"4", "", 1, "10.1.1.9"}), Mt({"5", "abc"})});
    Refresh();
    // Keys: "ZS", "LS", "", "", "ABC"; the two without alias keep their order at the top.
    EXPECT_THAT(RowNames(), ElementsAre(L"0510", L"10.1.1.9", L"abc", L"李四", L"张三"));
}

// A rebuild keeps the order of the last sort while the names stand as they did, each row with
// its endpoint's fresh fields; a new name, or the server's own order changed among equal keys,
// sorts anew.
TEST_F(ConfCtrlListTest, RebuildsOfTheSameNamesKeepTheOrderWithFreshFields) {
    // Reads the panel's current list on each call. Ids are compared rather than names because two
    // endpoints are both called "echo" and their names could not tell them apart.
    auto ids = [this] {
        std::vector<std::string> out;
        for (const TUrlMtInfo& mt : Panel().GetShowList()) out.emplace_back(mt.achMtId);
        return out;
    };
    // Sorted by name this gives Bravo, Delta, echo, echo. The equal pair keeps the server's order,
    // 2 before 4, hence 3, 1, 2, 4.
    SetMts({Mt({"1", "Delta"}), Mt({"2", "echo"}), Mt({"3", "Bravo"}), Mt({"4", "echo"})});
    Refresh();
    ASSERT_THAT(ids(), ElementsAre("3", "1", "2", "4"));
    // The names and their order are unchanged, but endpoint 2 is now muted and endpoint 3 offline.
    // The order must stay while the fields change, so a rebuild may not reuse old records.
    SetMts({Mt({"1", "Delta"}), Mt({"2", "echo", 1, "", "", 2, 0, 1}), Mt({"3", "Bravo", 0}),
            Mt({"4", "echo"})});
    Refresh();
    ASSERT_THAT(ids(), ElementsAre("3", "1", "2", "4"));
    // Index 0 is endpoint 3 and index 2 is endpoint 2, following the order asserted just above.
    EXPECT_EQ(Panel().GetShowList()[0].wOnline, 0);
    EXPECT_EQ(Panel().GetShowList()[2].wMute, 1);
    EXPECT_TRUE(ShownInRow(2, L"imgMute"));
    // The two "echo" the other way round: they follow the server's order.
    SetMts({Mt({"1", "Delta"}), Mt({"4", "echo"}), Mt({"3", "Bravo"}), Mt({"2", "echo"})});
    Refresh();
    EXPECT_THAT(ids(), ElementsAre("3", "1", "4", "2"));
    // Only the name of endpoint 1 changes, from Delta to Alpha, which moves it ahead of Bravo. The
    // two "echo" still stand as 4, 2, the order the server now gives.
    SetMts({Mt({"1", "Alpha"}), Mt({"4", "echo"}), Mt({"3", "Bravo"}), Mt({"2", "echo"})});
    Refresh();
    EXPECT_THAT(ids(), ElementsAre("1", "3", "4", "2"));
    EXPECT_THAT(RowNames(), ElementsAre(L"Alpha", L"Bravo", L"echo", L"echo"));
}

// ---- one table: endpoint fields to the row's look --------------------------------------------

struct TRowCase {
    const char* what;
    // The values in braces are, in order: id, alias, online, address, number, type, quiet, mute,
    // dual. Types 7 and 8 are the group rows of the table.
    TMtSpec mt;
    // State that is not part of the endpoint's own record: the test sets it through the speaker,
    // the inspection list, a tap on the row and the chair.
    bool speaker, watched, highlighted, rights;
    // Expected.
    bool imgSpeaker, imgQuiet, imgMute;
    const wchar_t* quietText;   // nullptr: hidden
    const wchar_t* muteText;    // nullptr: hidden
    const wchar_t* dualText;    // nullptr: hidden
    const wchar_t* selectText;  // nullptr: hidden
    bool call;                  // "BtnConfCall" shown
    // Compared as text, so the kind of slash counts: the offline group expects backslashes where
    // the other rows expect forward slashes.
    const wchar_t* bk;
    int border;
};

class ConfCtrlRowTest : public PanelFixture, public ::testing::WithParamInterface<TRowCase> {};

TEST_P(ConfCtrlRowTest, FieldsGiveMarksCasesAndBackground) {
    const TRowCase& c = GetParam();
    const TUrlMtInfo mt = Mt(c.mt);
    // The console's own endpoint, recognised by the login address. Its alias sorts after "a1" and
    // "grp", so the endpoint under test is row 0 in each case.
    const TUrlMtInfo own = Mt({"900", "zz own", 1, kLoginIpText});
    SetMts({mt, own});
    SetSpeaker(c.speaker ? mt : TUrlMtInfo{});
    // An inspection whose source is the tested endpoint and whose destination is the own endpoint,
    // 900, means that this console is watching it; the row's button then offers to cancel.
    if (c.watched) {
        TUrlInspection view{};
        QvxSetText(view.achSrcMtId, c.mt.id);
        QvxSetText(view.achDstMtId, "900");
        Fakes().serverConf.Set("GetInspectionList", std::vector<TUrlInspection>{view});
    }
    if (c.rights) {
        GiveRights();
    } else {
        // A chair at an address other than the login address leaves the console without rights.
        ChairIs(Mt({"77", "Other", 1, "10.9.9.9"}));
    }
    // The tap comes after the rights, because without them a tap highlights nothing, and before
    // the refresh, so the border is checked on a rebuilt row.
    if (c.highlighted) {
        TapInRow(0, nullptr, L"itemclick");
    }
    Refresh();
    ASSERT_EQ(RowCount(), 2);
    EXPECT_EQ(ShownInRow(0, L"imgSpeaker"), c.imgSpeaker) << c.what;
    EXPECT_EQ(ShownInRow(0, L"imgQuiet"), c.imgQuiet) << c.what;
    EXPECT_EQ(ShownInRow(0, L"imgMute"), c.imgMute) << c.what;
    // Folds visibility and text into one string, so a single comparison covers both. A hidden
    // button gives "(hidden)" whatever text it still holds.
    auto text = [&](const wchar_t* button) -> std::wstring {
        return ShownInRow(0, button) ? TextInRow(0, button) : L"(hidden)";
    };
    auto want = [](const wchar_t* t) { return std::wstring(t != nullptr ? t : L"(hidden)"); };
    EXPECT_EQ(text(L"ListBtnSetQuiet"), want(c.quietText)) << c.what;
    EXPECT_EQ(text(L"ListBtnSetMute"), want(c.muteText)) << c.what;
    EXPECT_EQ(text(L"ListBtnSetDual"), want(c.dualText)) << c.what;
    EXPECT_EQ(text(L"ListBtnSelectPlay"), want(c.selectText)) << c.what;
    EXPECT_EQ(ShownInRow(0, L"BtnConfCall"), c.call) << c.what;
    EXPECT_EQ(Row(0)->GetBkImage(), c.bk) << c.what;
    EXPECT_EQ(Row(0)->GetBorderSize(), c.border) << c.what;
}

constexpr wchar_t kNormal[] = L"res/list/item_normal.png";
constexpr wchar_t kDisabled[] = L"res/list/item_disabled.png";

// The button texts name what a press will do, not the present state: an endpoint with quiet 1
// shows the quiet mark and a button that turns the loudspeaker on again.
const TRowCase kRowCases[] = {
    {"plain online, chair",
     {"1", "a1"},
     false,
     false,
     false,
     true,
     false,
     false,
     false,
     L"关扬声器",
     L"关麦克风",
     L"投屏",
     L"选看",
     false,
     kNormal,
     0},
    {"speaker, quiet, mute, dual, watched",
     {"1", "a1", 1, "", "", 2, 1, 1, 1},
     true,
     true,
     false,
     true,
     true,
     true,
     true,
     L"开扬声器",
     L"开麦克风",
     L"取消投屏",
     L"取消选看",
     false,
     kNormal,
     0},
    {"highlighted with rights",
     {"1", "a1"},
     false,
     false,
     true,
     true,
     false,
     false,
     false,
     L"关扬声器",
     L"关麦克风",
     L"投屏",
     L"选看",
     false,
     kNormal,
     3},
    {"offline: disabled, call back",
     {"1", "a1", 0},
     false,
     false,
     false,
     true,
     false,
     false,
     false,
     nullptr,
     nullptr,
     nullptr,
     nullptr,
     true,
     kDisabled,
     0},
    {"no rights: no actions on others",
     {"1", "a1"},
     false,
     false,
     false,
     false,
     false,
     false,
     false,
     nullptr,
     nullptr,
     nullptr,
     L"选看",
     false,
     kNormal,
     0},
    {"group, offline",
     {"1", "grp", 0, "", "", 7},
     false,
     false,
     false,
     true,
     false,
     false,
     false,
     nullptr,
     nullptr,
     nullptr,
     nullptr,
     false,
     L"res\\list\\item_disabled.png",
     0},
    {"group, online",
     {"1", "grp", 1, "", "", 8},
     false,
     false,
     false,
     true,
     false,
     false,
     false,
     nullptr,
     nullptr,
     nullptr,
     nullptr,
     false,
     kNormal,
     0},
};

INSTANTIATE_TEST_SUITE_P(Table, ConfCtrlRowTest, ::testing::ValuesIn(kRowCases),
                         zel_test::NameBy(&TRowCase::what));

// ---- highlight and checks ----------------------------------------------------------------------

TEST_F(ConfCtrlListTest, CheckingDropsTheHighlightAndBlocksTaps) {
    // The third endpoint is offline, to show that its row takes no highlight and keeps its
    // disabled image when checked.
    SetMts({Mt({"1", "a1"}), Mt({"2", "b2"}), Mt({"3", "c3", 0})});
    GiveRights();
    // With no control name the notice is for the row itself, not for one of its buttons.
    TapInRow(1, nullptr, L"itemclick");
    EXPECT_EQ(Panel().GetSelItem(), 1);
    TapInRow(1, nullptr, L"itemclick");
    EXPECT_EQ(Panel().GetSelItem(), -1) << "a second tap clears";
    TapInRow(2, nullptr, L"itemclick");
    EXPECT_EQ(Panel().GetSelItem(), -1) << "offline rows are not highlighted";
    TapInRow(0, nullptr, L"itemclick");
    ASSERT_EQ(Panel().GetSelItem(), 0);

    // Row 0 is highlighted at this point. Checking another row must clear it, because highlight
    // and checks exclude each other.
    CheckRow(1);
    EXPECT_EQ(Panel().GetSelItem(), -1);
    EXPECT_EQ(Row(0)->GetBorderSize(), 0);
    // A row painted by the check itself uses the backslash path, while the rebuild below gives the
    // forward slash form. The comparison is by text, so the two expectations differ though the
    // picture is the same.
    EXPECT_EQ(Row(1)->GetBkImage(), L"res\\list\\item_sel.png");
    TapInRow(0, nullptr, L"itemclick");
    EXPECT_EQ(Panel().GetSelItem(), -1) << "no highlight while a row is checked";

    // The check survives a rebuild, matched by record equality.
    Refresh();
    ASSERT_EQ(Panel().GetCheckedList().size(), 1u);
    EXPECT_EQ(Row(1)->GetBkImage(), L"res/list/item_sel.png");
    // The background alone would not show that the box was restored: a rebuilt row needs its
    // option control selected as well.
    auto* box =
        static_cast<DuiLib::COptionUI*>(InRow(1, L"BtnConfDovSel")->GetInterface(L"Option"));
    EXPECT_TRUE(box->IsSelected());

    CheckRow(1, false);
    EXPECT_THAT(Panel().GetCheckedList(), IsEmpty());
    EXPECT_EQ(Row(1)->GetBkImage(), L"res\\list\\item_normal.png");
    CheckRow(2);
    // The disabled image wins over the selected one, so a check on an offline row does not change
    // its background.
    EXPECT_EQ(Row(2)->GetBkImage(), L"res\\list\\item_disabled.png");
}

TEST_F(ConfCtrlListTest, WithoutRightsTapsHighlightNothing) {
    SetMts({Mt({"1", "a1"})});
    ChairIs(Mt({"77", "Other", 1, "10.9.9.9"}));
    TapInRow(0, nullptr, L"itemclick");
    EXPECT_EQ(Panel().GetSelItem(), -1);
}

TEST_F(ConfCtrlListTest, BothFormsOfTheSelectedImageAreOneFile) {
    const auto* back = Pm()->GetImageEx(L"res\\list\\item_sel.png");
    const auto* slash = Pm()->GetImageEx(L"res/list/item_sel.png");
    ASSERT_NE(back, nullptr);
    ASSERT_NE(slash, nullptr);
    // One file: the same size and the same pixels.
    ASSERT_EQ(back->nX, slash->nX);
    ASSERT_EQ(back->nY, slash->nY);
    // Cairo may hold drawing back, so a surface has to be flushed before its pixels are read
    // directly.
    cairo_surface_flush(back->surface);
    cairo_surface_flush(slash->surface);
    // The comparison runs over stride times height bytes. Equal strides are required first, or the
    // same offset would mean different pixels in the two buffers.
    const int stride = cairo_image_surface_get_stride(back->surface);
    ASSERT_EQ(stride, cairo_image_surface_get_stride(slash->surface));
    EXPECT_EQ(std::memcmp(cairo_image_surface_get_data(back->surface),
                          cairo_image_surface_get_data(slash->surface),
                          static_cast<size_t>(stride) * back->nY),
              0);
    EXPECT_NE(Pm()->GetImageEx(L"res\\list\\item_normal.png"), nullptr);
    EXPECT_NE(Pm()->GetImageEx(L"res\\list\\item_disabled.png"), nullptr);
}

// ---- search ----------------------------------------------------------------------------------

struct TSearchCase {
    // Typed into the search box and also used to name the case.
    const wchar_t* text;
    std::vector<std::wstring> rows;
};

class ConfCtrlSearchTest : public PanelFixture,
                           public ::testing::WithParamInterface<TSearchCase> {};

TEST_P(ConfCtrlSearchTest, MatchesAliasE164IpOrInitials) {
    const std::string zhang = win32::WideToGbk(L"张三");
    // Each search text can match only the intended row: "0622" is Board's number, "168.7" a piece
    // from the middle of the third address, and "zs" the initials of the first alias. "boa" finds
    // "Board", so case does not matter.
    SetMts({Mt({"1", zhang.c_str(), 1, "10.0.0.1", "0511"}),
            Mt({"2", "Board", 1, "10.0.0.2", "0622"}), Mt({"3", "", 1, "192.168.7.7", ""})});
    Refresh();
    // Setting the text makes the panel filter at once; the refresh before it only loads the
    // endpoints.
    ASSERT_TRUE(m_bench.SetText(kPanel, L"ConfCtrlEdtSearch", GetParam().text));
    EXPECT_EQ(RowNames(), GetParam().rows);
}

INSTANTIATE_TEST_SUITE_P(Table, ConfCtrlSearchTest,
                         ::testing::Values(TSearchCase{L"boa", {L"Board"}},
                                           TSearchCase{L"0622", {L"Board"}},
                                           TSearchCase{L"168.7", {L"192.168.7.7"}},
                                           TSearchCase{L"zs", {L"张三"}},
                                           TSearchCase{L"nothing", {}},
                                           TSearchCase{L"", {L"192.168.7.7", L"Board", L"张三"}}),
                         zel_test::NameBy(&TSearchCase::text, "search"));

TEST_F(ConfCtrlListTest, SearchWithLParamOneDoesNotRebuild) {
    SetMts({Mt({"1", "Alpha"}), Mt({"2", "Bravo"})});
    Refresh();
    ASSERT_TRUE(m_bench.SetText(kPanel, L"ConfCtrlEdtSearch", L"br"));
    EXPECT_THAT(RowNames(), ElementsAre(L"Bravo"));
    // "Brass" also matches "br". If the notice below rebuilt the list, two rows would appear, so a
    // single "Bravo" proves that it did not.
    SetMts({Mt({"1", "Alpha"}), Mt({"2", "Bravo"}), Mt({"3", "Brass"})});
    m_bench.Post(UI_SET_QUIET_DOV_RSP, 0, 0);  // the endpoints read again, no rebuild
    m_bench.Notify(kPanel, L"ConfCtrlEdtSearch", L"textchanged", 0, 1);
    EXPECT_THAT(RowNames(), ElementsAre(L"Bravo"));
    // The next rebuild shows the result; clearing the text shows the whole list again.
    Refresh();
    EXPECT_THAT(RowNames(), ElementsAre(L"Brass", L"Bravo"));
    ASSERT_TRUE(m_bench.SetText(kPanel, L"ConfCtrlEdtSearch", L""));
    EXPECT_THAT(RowNames(), ElementsAre(L"Alpha", L"Brass", L"Bravo"));
}

// ---- letter index ------------------------------------------------------------------------------

TEST_F(ConfCtrlListTest, LetterIndexScrollsToTheLettersRow) {
    std::vector<TUrlMtInfo> mts = {Mt({"1", "A1"}), Mt({"2", "B1"}), Mt({"3", "B2"}),
                                   Mt({"4", "C"}), Mt({"5", "E1"})};
    std::vector<std::string> names;
    // Forty filler rows, Z100 to Z139, make the list long enough to scroll each wanted row up to
    // the top edge. The vector keeps the strings alive while the endpoints are made from them.
    for (int i = 0; i < 40; ++i) names.push_back("Z" + std::to_string(100 + i));
    for (int i = 0; i < 40; ++i) mts.push_back(Mt({"x", names[i].c_str()}));
    // The fillers were all made with the id "x"; here each gets its own, from 100 to 139. The
    // offset of 5 skips the lettered endpoints at the front.
    for (int i = 0; i < 40; ++i) QvxSetText(mts[5 + i].achMtId, std::to_string(100 + i));
    SetMts(mts);
    Refresh();
    ASSERT_EQ(RowCount(), 45);
    const int rowHeight = Row(0)->GetHeight();
    ASSERT_GT(rowHeight, 0);
    struct TLetter {
        // Place in the index strip: 0 is the top entry and the letters follow, so 2 is "B", 3 is
        // "C" and 4 is "D".
        int cell;
        int row;
    };
    // 0 the top; "B" between keys: the first row not lower; "C" equal; "D" between "C" and "E1".
    for (const TLetter l : {TLetter{3, 3}, TLetter{2, 1}, TLetter{4, 4}, TLetter{0, 0}}) {
        ASSERT_TRUE(m_bench.LetterClick(kPanel, L"ConfDovListIndex", l.cell));
        // The scroll position is in pixels; divided by the row height it gives the first visible
        // row, so three heights give row 3. The cells are clicked in the order 3, 2, 4, 0, so each
        // click has to move the list and none passes on the position left by the one before.
        EXPECT_EQ(List()->GetScrollPos().cy / rowHeight, l.row) << "cell " << l.cell;
    }
}

// ---- the dual-stream label -------------------------------------------------------------------

struct TShareCase {
    TMtSpec mt;
    const wchar_t* label;
};

class ConfCtrlShareTest : public PanelFixture, public ::testing::WithParamInterface<TShareCase> {};

TEST_P(ConfCtrlShareTest, LabelNamesTheSender) {
    // The first endpoint does not send, so the label has to find the sender further down the list.
    SetMts({Mt({"1", "Quiet one"}), Mt(GetParam().mt)});
    Refresh();
    EXPECT_EQ(Text(L"lbConfShare"), GetParam().label);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ConfCtrlShareTest,
    ::testing::Values(TShareCase{{"2", "Sender", 1, "10.0.0.2", "0512", 2, 0, 0, 1}, L"Sender"},
                      TShareCase{{"2", "", 1, "10.0.0.2", "0512", 2, 0, 0, 1}, L"10.0.0.2"},
                      TShareCase{{"2", "", 1, "", "0512", 2, 0, 0, 1}, L"0512"},
                      TShareCase{{"2", "", 1, "", "", 2, 0, 0, 1}, L"未知"},
                      TShareCase{{"2", "Nobody", 1, "", "", 2, 0, 0, 0}, L"无"}),
    ([](const ::testing::TestParamInfo<TShareCase>& info) {
        // The sender shown by its name, address, number; unknown; none sends.
        static const char* const kNames[] = {"name", "address", "number", "unknown", "nobody"};
        // Names are taken by position because the labels hold characters gtest does not allow in a
        // test name. The array must therefore keep the order and length of the table.
        return std::string(kNames[info.index]);
    }));

// ---- the state notice ------------------------------------------------------------------------

TEST_F(ConfCtrlListTest, StateNoticeRefreshesItsRowAndIgnoresAnIndexOutOfRange) {
    TUrlMtInfo b = Mt({"2", "b2"});
    SetMts({Mt({"1", "a1"}), b});
    GiveRights();
    // The check is set first so that the notice has something to preserve: the refreshed row must
    // still carry the selected image.
    CheckRow(1);
    b.wSilence = 0;  // equal record, fresh state
    SetMts({Mt({"1", "a1"}), b});
    // The first parameter is the index of the endpoint whose state changed, here "b2".
    m_bench.Post(UI_FRESH_CONF_MT_STATE_NTY, 1, 0);
    EXPECT_EQ(Row(1)->GetBkImage(), L"res/list/item_sel.png");
    EXPECT_EQ(Panel().GetShowList()[1].wSilence, 0);
    // With two rows, 2 is the first index past the end. The next call sends -1, which becomes a
    // huge value in the unsigned parameter; both must leave the list as it is.
    m_bench.Post(UI_FRESH_CONF_MT_STATE_NTY, 2, 0);
    m_bench.Post(UI_FRESH_CONF_MT_STATE_NTY, static_cast<win32::WPARAM>(-1), 0);
    EXPECT_EQ(RowCount(), 2);
}

// The rows point into the list they were made from, which the page keeps: the list read again
// without a rebuild (the answer to a mute reads it, nothing more) leaves every row acting on the
// endpoint it shows.
TEST_F(ConfCtrlListTest, RowsKeepTheirEndpointsWhileTheListIsReadAgainWithoutARebuild) {
    // Freed memory is overwritten, so that a row left pointing into a list gone reads garbage.
    mallopt(M_PERTURB, 0x5A);
    // Restores the process-wide glibc setting on every way out, also when a failed ASSERT returns
    // early, so that later tests do not run with it.
    struct TPerturbOff {
        ~TPerturbOff() { mallopt(M_PERTURB, 0); }
    } off;
    // One endpoint is muted and the other is not, so the two presses below must ask for opposite
    // states.
    SetMts({Mt({"1", "Alpha", 1, "", "", 2, 0, 1}), Mt({"2", "Bravo", 1, "", "", 2, 0, 0})});
    GiveRights();
    Refresh();
    ASSERT_EQ(RowNames(), (std::vector<std::wstring>{L"Alpha", L"Bravo"}));
    std::vector<TUrlMtInfo> others;
    // All of these have other ids and are muted. A row that looked into the new list would send an
    // "x" id, or ask Bravo's row for the wrong state.
    for (int i = 0; i < 64; ++i)
        others.push_back(Mt({("x" + std::to_string(i)).c_str(), "Other", 1, "", "", 2, 1, 1}));
    SetMts(others);
    m_bench.Post(UI_SET_MUTE_DOV_RSP, 0, 0);
    // Drops the calls made so far, so that exactly the two presses are counted.
    Fakes().serverConf.ClearCalls();
    TapInRow(0, L"ListBtnSetMute");
    TapInRow(1, L"ListBtnSetMute");
    const std::vector<pagebench::TFakeCall> mutes = Fakes().serverConf.CallsOf("MtsMute");
    ASSERT_EQ(mutes.size(), 2u);
    EXPECT_STREQ(mutes[0].Arg<TUrlConfMtId>(0).achMtId, "1");
    EXPECT_EQ(mutes[0].Arg<uint32_t>(1), 0u);  // Alpha is muted: the press opens it
    EXPECT_STREQ(mutes[1].Arg<TUrlConfMtId>(0).achMtId, "2");
    // Bravo is not muted, so its press asks for mute on, 1.
    EXPECT_EQ(mutes[1].Arg<uint32_t>(1), 1u);
}

// ---- the chair's answer ------------------------------------------------------------------------

struct TChairCase {
    const char* what;
    // The address alone separates the cases with rights from those without: the chair's id is 900
    // each time, the same as the own endpoint's.
    const char* chairIp;
    // First parameter of the notice. With 1 the panel applies the answer, with 0 it queries the
    // chair again, and with another value, here 5, it updates only the label.
    win32::WPARAM fill;
    bool rights;
    // The panel's cases applied after the notice, in order; a changed order fails the test too.
    std::vector<std::wstring> cases;
    int chairQueries;
};

class ConfCtrlChairTest : public PanelFixture, public ::testing::WithParamInterface<TChairCase> {};

TEST_P(ConfCtrlChairTest, AnswerDecidesTheRights) {
    const TChairCase& c = GetParam();
    SetMts({Mt({"1", "a1"}), Mt({"900", "Own", 1, kLoginIpText})});
    SetChair(Mt({"900", "Chair", 1, c.chairIp}));
    Fakes().serverConf.ClearCalls();
    // Opening the panel applies cases as well. Remembering the count here limits the comparison to
    // those the notice caused.
    const size_t before = m_bench.Cases().size();
    m_bench.Post(UI_FRESH_CONF_CHAIRMAN_NTY, c.fill, 0);
    EXPECT_EQ(Panel().HasCtrlPower(), c.rights) << c.what;
    EXPECT_EQ(PanelCases(before), c.cases) << c.what;
    EXPECT_EQ(Text(L"lbCtrlStaff"), L"Chair");
    EXPECT_EQ(static_cast<int>(Fakes().serverConf.Count("GetConfChairMan")), c.chairQueries);
    // When the panel asks again, the query must name the conference it is showing.
    if (c.chairQueries == 1) {
        EXPECT_STREQ(Fakes().serverConf.Last("GetConfChairMan").Arg<TUrlConfIdText>(0).achConfId,
                     kConfE164);
    }
    if (c.fill == 1) {
        // The list, the buttons and the tabs followed.
        EXPECT_EQ(RowCount(), 2);
        // The rights show in two places, the window's button and the row's hang-up button, while
        // the two tabs below stay visible with or without them.
        EXPECT_EQ(Visible(L"BtnSetCtrl"), c.rights);
        EXPECT_EQ(ShownInRow(0, L"ListBtnHangUp"), c.rights);
        EXPECT_EQ(Visible(L"ConfInfo"), true);
        EXPECT_EQ(Visible(L"pip"), true);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ConfCtrlChairTest,
    ::testing::Values(TChairCase{"own address",
                                 kLoginIpText,
                                 1,
                                 true,
                                 {L"caseHaveCtrlPower", L"caseMultyConfChairCtrl", L"caseMultyIni"},
                                 0},
                      // The window's case, then each of the two rows'.
                      TChairCase{"another address",
                                 "10.9.9.9",
                                 1,
                                 false,
                                 {L"caseHavenotCtrlpower", L"caseHavenotCtrlpower",
                                  L"caseHavenotCtrlpower", L"caseMultyConfCtrl"},
                                 0},
                      TChairCase{"fill 0 asks again", kLoginIpText, 0, false, {}, 1},
                      TChairCase{"other fill: the label only", kLoginIpText, 5, false, {}, 0}),
    zel_test::NameBy(&TChairCase::what));

TEST_F(ConfCtrlListTest, SpeakerAnswerLabelsAndAsksOrRebuilds) {
    // This speaker has neither alias nor address, so the label falls back to the number.
    SetSpeaker(Mt({"3", "", 1, "", "0533"}));
    Fakes().serverConf.ClearCalls();
    // With 0 the notice updates the label and makes the panel ask the server for the speaker once.
    m_bench.Post(UI_FRESH_CONF_SPOKESMAN_NTY, 0, 0);
    EXPECT_EQ(Text(L"lbConfSpeaker"), L"0533");
    ASSERT_EQ(Fakes().serverConf.Count("GetConfSpeaker"), 1u);
    // An empty record means that nobody speaks, which the label must say in words rather than stay
    // blank.
    SetSpeaker(TUrlMtInfo{});
    SetMts({Mt({"1", "a1"})});
    // With 1 the list is rebuilt as well; the single row shows that the endpoint set just before
    // was read.
    m_bench.Post(UI_FRESH_CONF_SPOKESMAN_NTY, 1, 0);
    EXPECT_EQ(Text(L"lbConfSpeaker"), L"无");
    EXPECT_EQ(RowCount(), 1);
}

}  // namespace

namespace {

// The names the list, its actions and the strip use hold on the shipped skin: the row template,
// its cases, the controls of the list's page and the strip's cases.
TEST(ConfCtrlListNamesTest, ListActionAndStripNamesHoldOnTheSkin) {
    const EmConfCtrlName ids[] = {nmConfCtrlDlg,
                                  nmCaseMultyIni,
                                  nmCaseMultyExta,
                                  nmCaseMultyConfChairCtrl,
                                  nmCaseMultyConfCtrl,
                                  nmCaseHaveCtrlPower,
                                  nmBtnGoLeft,
                                  nmBtnGoRight,
                                  nmBtnSetCtrl,
                                  nmBtnSetSpeaker,
                                  nmBtnSetDual,
                                  nmBtnSetQuiet,
                                  nmBtnSetMute,
                                  nmBtnHungupDov,
                                  nmBtnSelectPlay,
                                  nmBtnCancelSelView,
                                  nmConfDovListItem,
                                  nmBtnConfDovSel,
                                  nmListBtnSetCam,
                                  nmListBtnSetDual,
                                  nmListBtnSetSpeaker,
                                  nmListBtnSelectPlay,
                                  nmListBtnSetQuiet,
                                  nmListBtnSetMute,
                                  nmListBtnHangUp,
                                  nmBtnConfCall,
                                  nmBtnListMainPath,
                                  nmTxtMainPath,
                                  nmConfDovListIndex,
                                  nmConfDovName,
                                  nmImgSpeaker,
                                  nmImgQuiet,
                                  nmImgMute,
                                  nmCaseParentItem,
                                  nmCaseOrdinary,
                                  nmCaseQuiet,
                                  nmCaseSetQuiet,
                                  nmCaseMute,
                                  nmCaseSetMute,
                                  nmCaseDual,
                                  nmCaseCancelDual,
                                  nmCaseSelectPlay,
                                  nmCaseCancelSelectPlay,
                                  nmCaseListSel,
                                  nmCaseListNoSel,
                                  nmCaseListDisabled,
                                  nmLayoutGroupPath1,
                                  nmTxtGroupPath1,
                                  nmLbConfShare,
                                  nmLbCtrlStaff,
                                  nmLbConfSpeaker,
                                  nmConfDovList,
                                  nmComboConfCtrlShowEx,
                                  nmConfCtrlEdtSearch};
    // Sized from the id list, so an id added there is checked without any other change.
    TPageName rows[std::size(ids)];
    for (size_t i = 0; i < std::size(ids); ++i) rows[i] = kConfCtrlNames[ids[i]];
    pagebench::CPageBench bench;
    // The check returns the names that do not hold, so a failure prints which ones they are.
    EXPECT_THAT(bench.CheckPageNames(rows), IsEmpty());
}

}  // namespace
}  // namespace confctrl_test
