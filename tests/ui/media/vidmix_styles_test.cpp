// The picture-composition tab's styles on the page test bench: the style table and the style
// page's list, the style button, and OK on the style page.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/common/notify.h"
#include "tests/common/param_name.h"
#include "tests/ui/media/vidmix_fixture.h"
#include "ui/media/VideoMixServices.h"

namespace vidmix_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Checks the tab's style table row by row against kExpected, then drives the style page by taps
// and clicks and reads back the change it sends. A page test sets the running composition with
// SetMxr, opens the page from BtnChooseMixStyle, taps a row and closes with OK or cancel, after
// which the recorded ChangeConfMxrs calls are counted. Rows are addressed by index, so kExpected,
// the list and the row numbers in the cases must keep one order. A parameterised test also
// rebuilds the list through a tab of its own on a reduced panel.
class VidMixStylesTest : public VidMixFixture {};

// The last three fields are compared with wLayout, emStyle and dwChnlNum. Only layout identifies a
// row: "二画面1" to "二画面4" share term 3, and "五画面" has term 0 just like "自动".
struct TStyleRow {
    const wchar_t* name;
    const wchar_t* picture;
    uint16_t layout;
    int32_t term;
    uint32_t chnl;
};

// The 30 styles in the page's order.
const TStyleRow kExpected[] = {
    {L"自动", L"auto.png", 0, 0, 0},        {L"一画面", L"1.png", 1, 1, 1},
    {L"二画面", L"2-1.png", 2, 2, 2},       {L"二画面1", L"2-2.png", 63, 3, 2},
    {L"二画面2", L"2-3.png", 62, 3, 2},     {L"二画面3", L"2-4.png", 61, 3, 2},
    {L"二画面4", L"2-5.png", 3, 3, 2},      {L"三画面1", L"3-1.png", 23, 4, 3},
    {L"三画面2", L"3.png", 4, 4, 3},        {L"四画面", L"4-1.png", 5, 5, 4},
    {L"五画面", L"5.png", 35, 0, 5},        {L"六画面", L"6.png", 6, 6, 6},
    {L"七画面", L"7.png", 13, 13, 7},       {L"八画面", L"8.png", 7, 7, 8},
    {L"九画面", L"9.png", 8, 8, 9},         {L"十画面", L"10-2.png", 18, 18, 10},
    {L"十一画面", L"11.png", 38, 0, 11},    {L"十二画面", L"12.png", 39, 0, 12},
    {L"十三画面", L"13-2.png", 19, 19, 13}, {L"十四画面", L"14.png", 17, 0, 14},
    {L"十五画面", L"15.png", 20, 0, 15},    {L"十六画面", L"16.png", 11, 11, 16},
    {L"十七画面", L"17.png", 46, 0, 17},    {L"十八画面", L"18.png", 48, 0, 18},
    {L"十九画面", L"19.png", 51, 0, 19},    {L"二十画面", L"20-1.png", 14, 14, 20},
    {L"二十一画面", L"21.png", 54, 0, 21},  {L"二十二画面", L"22.png", 56, 0, 22},
    {L"二十四画面", L"24.png", 59, 0, 24},  {L"二十五画面", L"25.png", 27, 27, 25},
};

// Null when the panel has no such list, so GetInterface is not called on a missing control.
DuiLib::CListUI* StyleList(DuiLib::CPaintManagerUI* pm) {
    DuiLib::CControlUI* c = pm->FindControl(L"MixStyleList");
    return c != nullptr ? static_cast<DuiLib::CListUI*>(c->GetInterface(L"List")) : nullptr;
}

TEST_F(VidMixStylesTest, TheStyleTableAndThePagesPicturesFollowTheRows) {
    const auto& styles = Tab().GetMixStyles();
    // Fatal, because the loop uses one index for the table, kExpected and the list; a longer table
    // would read past the array.
    ASSERT_EQ(styles.size(), std::size(kExpected));
    DuiLib::CListUI* list = StyleList(Pm());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetCount(), 30);
    for (size_t i = 0; i < styles.size(); ++i) {
        const TStyleRow& e = kExpected[i];
        EXPECT_EQ(std::wstring(styles[i].achName), e.name) << i;
        EXPECT_EQ(styles[i].wLayout, e.layout) << i;
        EXPECT_EQ(static_cast<int32_t>(styles[i].emStyle), e.term) << i;
        EXPECT_EQ(styles[i].dwChnlNum, e.chnl) << i;
        DuiLib::CControlUI* img =
            Pm()->FindSubControlByName(list->GetItemAt(static_cast<int>(i)), L"MixStyleImg");
        ASSERT_NE(img, nullptr);
        EXPECT_EQ(img->GetBkImage(),
                  std::wstring(L"res/confctrl/videomix/vidmixstyle/") + e.picture)
            << i;
    }
}

// The list built again by a tab of its own, with the channel area or the style list taken out
// of the panel first: without either no style exists and nothing is posted.
class VidMixInitTest : public VidMixFixture,
                       public ::testing::WithParamInterface<const wchar_t*> {};

// The parameter names the control to take out; one without characters leaves the panel whole and
// gives the counter-check of 30 styles and one post.
TEST_P(VidMixInitTest, InitStopsWithoutItsLists) {
    const wchar_t* removed = GetParam();
    if (removed[0] != L'\0') {
        DuiLib::CControlUI* c = Pm()->FindControl(removed);
        ASSERT_NE(c, nullptr);
        auto* parent =
            static_cast<DuiLib::CContainerUI*>(c->GetParent()->GetInterface(L"Container"));
        ASSERT_TRUE(parent->Remove(c));
    }
    // Declared outside the block so that the services outlive the tab built on them.
    CVideoMixServices services;
    {
        CVideoMixLogic fresh(services);
        fresh.SetPaintManager(Pm());
        fresh.InitMixStyleList();
        m_bench.Pump();
        const bool whole = removed[0] == L'\0';
        EXPECT_EQ(fresh.GetMixStyles().size(), whole ? 30u : 0u) << removed;
        // Compares text, not pointers. With only MixStyleList gone, the channel area must still
        // have been found, although no style is made.
        EXPECT_EQ(fresh.GetMixCfgList() != nullptr, std::wstring(removed) != L"MixCfgList");
        EXPECT_EQ(m_bench.PostCount(UI_FRESH_CONF_MXRS_NTY), whole ? 1 : 0) << removed;
    }
}

INSTANTIATE_TEST_SUITE_P(Lists, VidMixInitTest,
                         ::testing::Values(L"", L"MixCfgList", L"MixStyleList"),
                         [](const ::testing::TestParamInfo<const wchar_t*>& info) {
                             // The suffix of a test name may not be empty, so the whole panel gets
                             // a name of its own.
                             const std::wstring_view removed = info.param;
                             return removed.empty() ? std::string("nothing_missing")
                                                    : "missing_" + zel_test::CaseName(removed);
                         });

TEST_F(VidMixStylesTest, StyleButtonWithoutACompositionShowsTheBoxAndNoPage) {
    m_bench.Click(kPanel, L"BtnChooseMixStyle");
    EXPECT_THAT(BoxTexts(), ElementsAre(L"请先开启画面合成"));
    EXPECT_FALSE(Visible(L"PageVidMixStyle"));
}

TEST_F(VidMixStylesTest, StyleButtonOpensThePageWithTheTerminalStylePreselected) {
    SetMxr(Mxr(1, 8));
    // Moves the selection off row 0 first, so that the 0 expected below must come from the click
    // and not from an untouched list.
    StyleList(Pm())->SelectItem(5);
    m_bench.Click(kPanel, L"BtnChooseMixStyle");
    EXPECT_THAT(BoxTexts(), IsEmpty());
    EXPECT_TRUE(Visible(L"PageVidMixStyle"));
    // No terminal compositor chosen: its style 0 selects "自动".
    EXPECT_EQ(StyleList(Pm())->GetCurSel(), 0);
}

// The page opens on its list as laid out on the screen: the chosen row, here the first
// ("自动"), whole in view and every row below it in order, nothing scrolled away.
TEST_F(VidMixStylesTest, TheStylePageOpensWithTheChosenRowWholeInView) {
    SetMxr(Mxr(1, 8));
    m_bench.Click(kPanel, L"BtnChooseMixStyle");
    m_bench.Pump();
    DuiLib::CListUI* list = StyleList(Pm());
    ASSERT_EQ(list->GetCurSel(), 0);
    EXPECT_EQ(list->GetScrollPos().cy, 0);
    const DuiLib::RECT area = list->GetPos();
    ASSERT_GT(area.bottom - area.top, 0);
    // Bottom of the previous row: gaps between rows pass, an overlap or a step back fails.
    int top = area.top;
    for (int i = 0; i < list->GetCount(); ++i) {
        const DuiLib::RECT row = list->GetItemAt(i)->GetPos();
        // Rows starting below the visible area are not checked, and only row 0 has to fit whole; a
        // later one may be cut at the edge.
        if (row.top >= area.bottom) break;
        EXPECT_GE(row.top, top) << i;
        if (i == 0) {
            EXPECT_LE(row.bottom, area.bottom);
        }
        top = row.bottom;
    }
    const DuiLib::RECT first = list->GetItemAt(0)->GetPos();
    // The first row may start lower than the list's top, but by less than its own height.
    EXPECT_LT(first.top - area.top, first.bottom - first.top) << "the first row is out of view";
    EXPECT_GE(first.top, area.top);
}

// mode and layout describe the running composition. sentMode and sentLayout are read only when
// sent is true, so they are plain zeros in the other cases.
struct TOkCase {
    const char* what;
    uint16_t mode;
    int32_t layout;
    int tapped;  // row of the style page
    bool sent;
    uint16_t sentMode;
    int32_t sentLayout;
};

class VidMixOkTest : public VidMixFixture, public ::testing::WithParamInterface<TOkCase> {};

// Both mode and layout decide. Running mode 2 with layout 5 and row 9 tapped, the layout is 5
// again but the mode turns to 1, so a change goes out. Row 0 on mode 1, layout 8 sends mode 2 and
// keeps the 8 instead of its own 0.
TEST_P(VidMixOkTest, OkSendsTheStyleOnlyWhenItChanges) {
    const TOkCase& c = GetParam();
    SetMxr(Mxr(c.mode, c.layout));
    m_bench.Click(kPanel, L"BtnChooseMixStyle");
    DuiLib::CControlUI* row = StyleList(Pm())->GetItemAt(c.tapped);
    ASSERT_NE(row, nullptr);
    zel_test::Notify(*Pm(), row, L"itemclick");
    m_bench.Pump();
    // The tap alone already changes the selected style, before OK.
    EXPECT_EQ(Tab().GetSelStyle().wLayout, kExpected[c.tapped].layout);
    m_bench.Click(kPanel, L"BtnVidMixStyleOK");
    EXPECT_FALSE(Visible(L"PageVidMixStyle")) << c.what;
    ASSERT_EQ(Count("ChangeConfMxrs"), c.sent ? 1u : 0u) << c.what;
    // Without a recorded change there is nothing for LastChange to read.
    if (!c.sent) return;
    EXPECT_EQ(LastConfId("ChangeConfMxrs"), kE164);
    EXPECT_EQ(LastChange().wMode, c.sentMode) << c.what;
    EXPECT_EQ(LastChange().nLayout, c.sentLayout) << c.what;
}

// In the case from layout 63 to row 6 both styles have term 3; a comparison by term would miss the
// change, one by layout (63 against 3) sees it.
INSTANTIATE_TEST_SUITE_P(
    Table, VidMixOkTest,
    ::testing::Values(TOkCase{"the style that runs", 1, 8, 14, false, 0, 0},
                      TOkCase{"automatic on a fixed layout keeps the layout", 1, 8, 0, true, 2, 8},
                      TOkCase{"a fixed style on the automatic layout, same number", 2, 5, 9, true,
                              1, 5},
                      TOkCase{"another fixed style", 1, 8, 9, true, 1, 5},
                      TOkCase{"二画面4 carries layout 3", 1, 63, 6, true, 1, 3},
                      TOkCase{"automatic on automatic", 2, 0, 0, false, 0, 0}),
    zel_test::NameBy(&TOkCase::what));

TEST_F(VidMixStylesTest, OkOutsideAConferenceHidesThePageAndSendsNothing) {
    SetMxr(Mxr(1, 8));
    m_bench.Click(kPanel, L"BtnChooseMixStyle");
    zel_test::Notify(*Pm(), StyleList(Pm())->GetItemAt(9), L"itemclick");
    // Leaves the conference only after the tap. Row 9 (layout 5) differs from the running 8, so OK
    // would send it if the conference were still there.
    SetConf(0);
    m_bench.Click(kPanel, L"BtnVidMixStyleOK");
    EXPECT_FALSE(Visible(L"PageVidMixStyle"));
    EXPECT_EQ(Count("ChangeConfMxrs"), 0u);
}

TEST_F(VidMixStylesTest, CancelHidesThePageAndKeepsTheTappedStyle) {
    SetMxr(Mxr(1, 8));
    m_bench.Click(kPanel, L"BtnChooseMixStyle");
    zel_test::Notify(*Pm(), StyleList(Pm())->GetItemAt(14), L"itemclick");
    m_bench.Click(kPanel, L"BtnVidMixStyleCancle");
    EXPECT_FALSE(Visible(L"PageVidMixStyle"));
    // Layout 8 is row 14, the tapped one; cancel does not go back to the row selected on opening.
    EXPECT_EQ(Tab().GetSelStyle().wLayout, 8);
    EXPECT_EQ(Count("ChangeConfMxrs"), 0u);
}

}  // namespace
}  // namespace vidmix_test
