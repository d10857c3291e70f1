// The channel area of the picture-composition tab: the arrangements of every terminal style and
// server layout against tables typed from the layouts' descriptions, the kit's rebuild (places
// and sizes at 1920 by 1200 and scaled), and what each channel item shows.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "tests/common/param_name.h"
#include "tests/ui/media/vidmix_fixture.h"

// Readable arrangements in the failure messages.
void PrintTo(const TMixItemSpec& s, std::ostream* os) {
    *os << (s.bAuto ? "auto " : "") << (s.bFloat ? "float " : "") << "(" << s.x << "," << s.y
        << ") " << s.cx << "x" << s.cy << " pad " << s.padTop << " case "
        << static_cast<int>(s.emCase) << " ud "
        << ::testing::PrintToString(std::wstring(s.strUserData));
}
// Printing the item vector makes gtest look up PrintTo for each element through the element's own
// namespace. The item overload above therefore stays outside vidmix_test; without it a failed
// comparison could show raw bytes.
void PrintTo(const TMixArrangement& a, std::ostream* os) {
    *os << "columns " << a.nColumns << " " << ::testing::PrintToString(a.vecItems);
}

namespace vidmix_test {
namespace {

using ::testing::ElementsAre;

// Marks an item for which the tables name no case. Such items carry user data "0", except the two
// large pictures of server layout 14, which carry "4".
constexpr EmVideoMixName kNo = nmVideoMixCount;

// Builds an item with a fixed place, in unscaled units. cx and cy stay 0 where the table gives no
// size of its own; terminal style 4 is an example that does give one, 613 by 373 for each picture.
TMixItemSpec F(int x, int y, EmVideoMixName c, const wchar_t* ud, int cx = 0, int cy = 0) {
    TMixItemSpec s;
    s.bFloat = true;
    s.x = x;
    s.y = y;
    s.cx = cx;
    s.cy = cy;
    s.emCase = c;
    s.strUserData = ud;
    return s;
}
// Builds an item without a place: it is set by its index and the arrangement's column count.
// padTop is used by style 2 only.
TMixItemSpec T(EmVideoMixName c, const wchar_t* ud, int padTop = 0) {
    TMixItemSpec s;
    s.emCase = c;
    s.strUserData = ud;
    s.padTop = padTop;
    return s;
}
// In these tables the column count is 0 when the items float and positive when they are tiled.
// Mixing the two up would leave the golden value describing a layout no other row uses.
TMixArrangement A(int cols, std::vector<TMixItemSpec> items) {
    return TMixArrangement{cols, std::move(items)};
}
// Repeats one tile for a regular grid. The count is columns times rows, so style 14 is 20 tiles in
// 5 columns, which makes 4 rows.
std::vector<TMixItemSpec> Same(int n, TMixItemSpec s) {
    return std::vector<TMixItemSpec>(static_cast<size_t>(n), s);
}
// Small "caseVidMixItem16" items, user data "3".
std::vector<TMixItemSpec> Smalls(std::vector<TMixItemSpec> head,
                                 std::initializer_list<std::pair<int, int>> pts) {
    // Points are appended in the order given, and that order is the channel order, because the
    // comparison of the vectors depends on position. The head is taken by value, so a caller can
    // pass its own vector and assign the result back, as style 9 does.
    for (auto [x, y] : pts) head.push_back(F(x, y, nmVmCaseItem16, L"3"));
    return head;
}

// Holds the expected arrangement by terminal style number. A style with no entry here, such as 15
// or 20, is expected to give an empty arrangement, so a newly supported style needs its row added
// or the loop over the styles fails.
std::map<int, TMixArrangement> TerminalGolden() {
    TMixItemSpec autoItem;
    autoItem.bAuto = true;
    std::map<int, TMixArrangement> g;
    g[0] = A(1, {autoItem});
    g[1] = A(1, {T(nmVmCaseItem1, L"1")});
    // Two tiles side by side. The top padding of 187 is about a quarter of 746, twice the picture
    // height of 373, so that a picture 373 high sits in the middle.
    g[2] = A(2, Same(2, T(kNo, L"0", 187)));
    // The second picture lies over the lower right quarter of the first. This is also what
    // variants 0 and 4 of the style give.
    g[3] = A(0, {F(0, 0, nmVmCaseItem2, L"5"), F(613, 373, kNo, L"0")});
    // One picture is centred above two others: (1226 - 613) / 2 is 306.5, cut to 306. The sizes
    // are part of the table here, unlike in the other terminal styles.
    g[4] = A(0, {F(306, 0, kNo, L"0", 613, 373), F(0, 373, kNo, L"0", 613, 373),
                 F(613, 373, kNo, L"0", 613, 373)});
    g[5] = A(2, Same(4, T(kNo, L"0")));
    // The small pictures go down the right side and then back along the bottom from right to left,
    // so channels 3, 4 and 5 are at x 613, 307 and 0. Sorting the points by x would renumber the
    // channels.
    g[6] = A(0, Smalls({F(0, 113, kNo, L"0", 613, 373)},
                       {{613, 113}, {613, 300}, {613, 486}, {307, 486}, {0, 486}}));
    // Same path as style 6 with one more picture a side: down the column at x 921, then leftwards
    // along y 560. With the large picture this makes 8 channels.
    g[7] =
        A(0,
          Smalls({F(0, 0, nmVmCaseItem8, L"6")},
                 {{921, 0}, {921, 187}, {921, 374}, {921, 560}, {614, 560}, {307, 560}, {0, 560}}));
    g[8] = A(3, Same(9, T(nmVmCaseItem9, L"2")));
    {
        // The second large picture is channel 5, between two groups of small ones, so the list is
        // built in stages: large, four small, large, four small. Appending both large pictures
        // first would give the right places to the wrong channels.
        auto v = Smalls({F(0, 0, kNo, L"0")}, {{613, 0}, {920, 0}, {613, 187}, {920, 187}});
        v.push_back(F(0, 373, kNo, L"0"));
        v = Smalls(v, {{613, 373}, {920, 373}, {613, 560}, {920, 560}});
        g[9] = A(0, v);
    }
    // Four small pictures stand beside the large one and two full rows of four lie below, 13
    // channels in all. The x values differ by one between the parts, 613 and 920 beside the large
    // picture but 614 and 921 in the rows, and the comparison is exact.
    g[10] = A(0, Smalls({F(0, 0, kNo, L"0")}, {{613, 0},
                                               {920, 0},
                                               {613, 187},
                                               {920, 187},
                                               {0, 373},
                                               {307, 373},
                                               {614, 373},
                                               {921, 373},
                                               {0, 560},
                                               {307, 560},
                                               {614, 560},
                                               {921, 560}}));
    g[11] = A(4, Same(16, T(nmVmCaseItem16, L"3")));
    // The third small picture is at y 487, while the matching one in style 6 is at 486. The tables
    // keep such one-unit differences, so values must not be copied from one style to another.
    g[12] = A(0, Smalls({F(0, 187, kNo, L"0")}, {{613, 113}, {613, 300}, {613, 487}}));
    // Three quarters of the area hold large pictures and the fourth is split into four small ones,
    // which gives the 7 channels that server layout 13 also reports.
    g[13] = A(0, Smalls({F(0, 0, kNo, L"0"), F(613, 0, kNo, L"0"), F(0, 373, kNo, L"0")},
                        {{613, 373}, {920, 373}, {613, 560}, {920, 560}}));
    g[14] = A(5, Same(20, T(nmVmCaseItem25, L"4")));
    // The two large pictures fill the middle band from y 187 to 560 and come first as channels 0
    // and 1, although a row of four small ones lies above them.
    g[18] = A(
        0,
        Smalls(
            {F(0, 187, kNo, L"0"), F(613, 187, kNo, L"0")},
            {{0, 0}, {307, 0}, {614, 0}, {921, 0}, {0, 560}, {307, 560}, {614, 560}, {921, 560}}));
    // The small pictures surround the large one but are numbered row by row from the top, not
    // around the edge: after the top row come (0,187) and (920,187), then (0,374) and (920,374).
    g[19] = A(0, Smalls({F(307, 187, kNo, L"0")}, {{0, 0},
                                                   {307, 0},
                                                   {614, 0},
                                                   {921, 0},
                                                   {0, 187},
                                                   {920, 187},
                                                   {0, 374},
                                                   {920, 374},
                                                   {0, 560},
                                                   {307, 560},
                                                   {614, 560},
                                                   {921, 560}}));
    g[27] = A(5, Same(25, T(nmVmCaseItem25, L"4")));
    return g;
}

// The loop also runs over the numbers without a table, so an arrangement returned for one of them
// by mistake is caught. The values -1 and 100 check that numbers outside the range give an empty
// arrangement too.
TEST(VidMixArrangement, EveryTerminalStyleMatchesItsTable) {
    const auto golden = TerminalGolden();
    for (int style = 0; style <= 28; ++style) {
        const auto it = golden.find(style);
        const TMixArrangement expected = it != golden.end() ? it->second : TMixArrangement{};
        EXPECT_EQ(MixTerminalArrangement(style), expected) << "style " << style;
    }
    EXPECT_EQ(MixTerminalArrangement(-1), TMixArrangement{});
    EXPECT_EQ(MixTerminalArrangement(100), TMixArrangement{});
}

// The variant of style 3 says in which corner the second picture lies: 1 upper left, 2 lower left,
// 3 upper right, 4 lower right. The two left corners also change the case of the first picture, so
// place and case have to be changed together.
TEST(VidMixArrangement, VariantsOfTwoAndThree) {
    struct TCase {
        int variant;
        EmVideoMixName first;
        std::pair<int, int> second;
    };
    for (const TCase& c : {TCase{1, nmVmCaseItem2_1, {0, 0}}, TCase{2, nmVmCaseItem2_1, {0, 373}},
                           TCase{3, nmVmCaseItem2, {613, 0}}, TCase{4, nmVmCaseItem2, {613, 373}},
                           TCase{0, nmVmCaseItem2, {613, 373}}}) {
        EXPECT_EQ(MixTerminalArrangement(3, c.variant),
                  A(0, {F(0, 0, c.first, L"5"), F(c.second.first, c.second.second, kNo, L"0")}))
            << c.variant;
    }
    // Variant 6 turns the three pictures on their side: one at the left at half height, (746 -
    // 373) / 2 cut to 186, and two stacked at the right. Variant 5 is the arrangement given when
    // no variant is named.
    EXPECT_EQ(MixTerminalArrangement(4, 6),
              A(0, {F(0, 186, kNo, L"0", 613, 373), F(613, 0, kNo, L"0", 613, 373),
                    F(613, 373, kNo, L"0", 613, 373)}));
    EXPECT_EQ(MixTerminalArrangement(4, 5), TerminalGolden()[4]);
}

TEST(VidMixArrangement, ServerLayoutsWithATerminalEquivalent) {
    struct TCase {
        int32_t layout;
        int style;
        int variant;
        uint16_t max;
    };
    // Each row reads layout, terminal style, variant, channel count. Layout 61, for example, is
    // style 3 with variant 3, so its second picture is at the upper right, and it has 2 channels.
    // The layout and style numbers often agree, but 23 and 61 to 63 do not.
    for (const TCase& c :
         {TCase{1, 1, 0, 1}, TCase{2, 2, 0, 2}, TCase{3, 3, 4, 2}, TCase{61, 3, 3, 2},
          TCase{62, 3, 2, 2}, TCase{63, 3, 1, 2}, TCase{4, 4, 5, 3}, TCase{23, 4, 6, 3},
          TCase{5, 5, 0, 4}, TCase{7, 7, 0, 8}, TCase{8, 8, 0, 9}, TCase{11, 11, 0, 16},
          TCase{13, 13, 0, 7}, TCase{18, 18, 0, 10}, TCase{19, 19, 0, 13}, TCase{27, 27, 0, 25}}) {
        const TMixServerArrangement s = MixServerArrangement(c.layout);
        // The expected side is the terminal function itself, whose output is checked against the
        // typed tables by the tests above. A fault in a shared style therefore shows up there
        // first and not here.
        EXPECT_EQ(s.arrangement, MixTerminalArrangement(c.style, c.variant)) << c.layout;
        EXPECT_EQ(s.nMaxChnl, std::optional<uint16_t>(c.max)) << c.layout;
    }
    // Layout 6 is the server's own arrangement, not the terminal's SIX.
    EXPECT_NE(MixServerArrangement(6).arrangement, MixTerminalArrangement(6));
    // Automatic composition has one item but no channel count. The empty optional is different
    // from a count of 1: the tab then keeps the count it had, as the area test below shows.
    const TMixServerArrangement automatic = MixServerArrangement(0);
    EXPECT_EQ(automatic.arrangement, TerminalGolden()[0]);
    EXPECT_FALSE(automatic.nMaxChnl.has_value());
    // The list includes 9, 10 and 12, which are valid terminal styles. A server number must not
    // fall through to the terminal table just because the number exists there.
    for (int32_t unknown : {9, 10, 12, 15, 16, 21, 22, 24, 25, 26, 28, 60, 64, -1}) {
        const TMixServerArrangement s = MixServerArrangement(unknown);
        EXPECT_TRUE(s.arrangement.vecItems.empty()) << unknown;
        EXPECT_FALSE(s.nMaxChnl.has_value()) << unknown;
    }
}

// The server's own layouts: every channel's place, case and user data.
struct TOwn {
    // The channel count is not stored, since the test takes it from the number of items.
    int32_t layout;
    std::vector<TMixItemSpec> items;
};

// The position in a list is the channel, and large pictures come first even where small ones lie
// above them, as in layouts 48, 54 and 59. Grid steps belong to a layout: 46 counts in 246 by 150,
// while 51 and 56 count in 245 by 149 with the same case.
std::vector<TOwn> OwnGolden() {
    using S = std::vector<TMixItemSpec>;
    // User data beside these cases is the number of cells in the grid, for example 36 for 6X6 and
    // 20 for 5X4. The terminal tables give other values for shared cases: nmVmCaseItem25 has "4"
    // there and "25" here.
    auto c66 = nmVmCaseItem6X6;
    auto c25 = nmVmCaseItem25;
    auto c54 = nmVmCaseItem5X4;
    auto c64 = nmVmCaseItem6X4;
    return {
        {35, S{F(305, 0, nmVmCaseItem5, L"5"), F(0, 496, nmVmCaseItem4X3, L"12"),
               F(305, 496, nmVmCaseItem4X3, L"12"), F(610, 496, nmVmCaseItem4X3, L"12"),
               F(915, 496, nmVmCaseItem4X3, L"12")}},
        {6, S{F(0, 0, kNo, L"0", 818, 498), F(818, 0, nmVmCaseItem9, L"9"),
              F(818, 249, nmVmCaseItem9, L"9"), F(818, 498, nmVmCaseItem9, L"9"),
              F(409, 498, nmVmCaseItem9, L"9"), F(0, 498, nmVmCaseItem9, L"9")}},
        {38, S{F(245, 0, nmVmCaseItem11, L"11"), F(0, 372, c54, L"20"), F(245, 372, c54, L"20"),
               F(490, 372, c54, L"20"), F(735, 372, c54, L"20"), F(980, 372, c54, L"20"),
               F(0, 558, c54, L"20"), F(245, 558, c54, L"20"), F(490, 558, c54, L"20"),
               F(735, 558, c54, L"20"), F(980, 558, c54, L"20")}},
        {39, S{F(0, 0, kNo, L"0"), F(613, 0, kNo, L"0"), F(0, 373, kNo, L"0"),
               F(612, 372, c66, L"36"), F(816, 372, c66, L"36"), F(1020, 372, c66, L"36"),
               F(612, 496, c66, L"36"), F(816, 496, c66, L"36"), F(1020, 496, c66, L"36"),
               F(612, 620, c66, L"36"), F(816, 620, c66, L"36"), F(1020, 620, c66, L"36")}},
        {17, S{F(0, 0, nmVmCaseItem14, L"14"), F(490, 0, nmVmCaseItem14, L"14"),
               F(980, 0, c54, L"20"), F(980, 186, c54, L"20"), F(0, 372, c54, L"20"),
               F(245, 372, c54, L"20"), F(490, 372, c54, L"20"), F(735, 372, c54, L"20"),
               F(980, 372, c54, L"20"), F(0, 558, c54, L"20"), F(245, 558, c54, L"20"),
               F(490, 558, c54, L"20"), F(735, 558, c54, L"20"), F(980, 558, c54, L"20")}},
        {20, S{F(0, 0, nmVmCaseItem3X2, L"6"), F(408, 0, nmVmCaseItem3X2, L"6"),
               F(816, 0, nmVmCaseItem3X2, L"6"), F(0, 372, c64, L"24"), F(204, 372, c64, L"24"),
               F(408, 372, c64, L"24"), F(612, 372, c64, L"24"), F(816, 372, c64, L"24"),
               F(1020, 372, c64, L"24"), F(0, 558, c64, L"24"), F(204, 558, c64, L"24"),
               F(408, 558, c64, L"24"), F(612, 558, c64, L"24"), F(816, 558, c64, L"24"),
               F(1020, 558, c64, L"24")}},
        {46, S{F(0, 0, nmVmCaseItem17, L"17"), F(738, 0, c25, L"25"), F(984, 0, c25, L"25"),
               F(738, 150, c25, L"25"), F(984, 150, c25, L"25"), F(738, 300, c25, L"25"),
               F(984, 300, c25, L"25"), F(0, 450, c25, L"25"), F(246, 450, c25, L"25"),
               F(492, 450, c25, L"25"), F(738, 450, c25, L"25"), F(984, 450, c25, L"25"),
               F(0, 600, c25, L"25"), F(246, 600, c25, L"25"), F(492, 600, c25, L"25"),
               F(738, 600, c25, L"25"), F(984, 600, c25, L"25")}},
        {48, S{F(0, 186, nmVmCaseItem3X4, L"12"), F(408, 186, nmVmCaseItem3X4, L"12"),
               F(816, 186, nmVmCaseItem3X4, L"12"), F(0, 372, nmVmCaseItem3X4, L"12"),
               F(408, 372, nmVmCaseItem3X4, L"12"), F(816, 372, nmVmCaseItem3X4, L"12"),
               F(0, 0, c64, L"24"), F(204, 0, c64, L"24"), F(408, 0, c64, L"24"),
               F(612, 0, c64, L"24"), F(816, 0, c64, L"24"), F(1020, 0, c64, L"24"),
               F(0, 558, c64, L"24"), F(204, 558, c64, L"24"), F(408, 558, c64, L"24"),
               F(612, 558, c64, L"24"), F(816, 558, c64, L"24"), F(1020, 558, c64, L"24")}},
        {51, S{F(0, 0, nmVmCaseItem19, L"19"), F(490, 0, nmVmCaseItem19, L"19"),
               F(980, 0, c25, L"25"), F(980, 149, c25, L"25"), F(0, 298, c25, L"25"),
               F(245, 298, c25, L"25"), F(490, 298, c25, L"25"), F(735, 298, c25, L"25"),
               F(980, 298, c25, L"25"), F(0, 447, c25, L"25"), F(245, 447, c25, L"25"),
               F(490, 447, c25, L"25"), F(735, 447, c25, L"25"), F(980, 447, c25, L"25"),
               F(0, 596, c25, L"25"), F(245, 596, c25, L"25"), F(490, 596, c25, L"25"),
               F(735, 596, c25, L"25"), F(980, 596, c25, L"25")}},
        {14, S{F(0, 0, kNo, L"4"),      F(613, 0, kNo, L"4"),     F(0, 372, c66, L"36"),
               F(204, 372, c66, L"36"), F(408, 372, c66, L"36"),  F(612, 372, c66, L"36"),
               F(816, 372, c66, L"36"), F(1020, 372, c66, L"36"), F(0, 496, c66, L"36"),
               F(204, 496, c66, L"36"), F(408, 496, c66, L"36"),  F(612, 496, c66, L"36"),
               F(816, 496, c66, L"36"), F(1020, 496, c66, L"36"), F(0, 620, c66, L"36"),
               F(204, 620, c66, L"36"), F(408, 620, c66, L"36"),  F(612, 620, c66, L"36"),
               F(816, 620, c66, L"36"), F(1020, 620, c66, L"36")}},
        {54, S{F(204, 124, nmVmCaseItem21, L"21"),
               F(0, 0, c66, L"36"),
               F(204, 0, c66, L"36"),
               F(408, 0, c66, L"36"),
               F(612, 0, c66, L"36"),
               F(816, 0, c66, L"36"),
               F(1020, 0, c66, L"36"),
               F(0, 124, c66, L"36"),
               F(1020, 124, c66, L"36"),
               F(0, 248, c66, L"36"),
               F(1020, 248, c66, L"36"),
               F(0, 372, c66, L"36"),
               F(1020, 372, c66, L"36"),
               F(0, 496, c66, L"36"),
               F(1020, 496, c66, L"36"),
               F(0, 620, c66, L"36"),
               F(204, 620, c66, L"36"),
               F(408, 620, c66, L"36"),
               F(612, 620, c66, L"36"),
               F(816, 620, c66, L"36"),
               F(1020, 620, c66, L"36")}},
        {56, S{F(0, 0, nmVmCaseItem19, L"19"), F(490, 0, c25, L"25"),   F(735, 0, c25, L"25"),
               F(980, 0, c25, L"25"),          F(490, 149, c25, L"25"), F(735, 149, c25, L"25"),
               F(980, 149, c25, L"25"),        F(0, 298, c25, L"25"),   F(245, 298, c25, L"25"),
               F(490, 298, c25, L"25"),        F(735, 298, c25, L"25"), F(980, 298, c25, L"25"),
               F(0, 447, c25, L"25"),          F(245, 447, c25, L"25"), F(490, 447, c25, L"25"),
               F(735, 447, c25, L"25"),        F(980, 447, c25, L"25"), F(0, 596, c25, L"25"),
               F(245, 596, c25, L"25"),        F(490, 596, c25, L"25"), F(735, 596, c25, L"25"),
               F(980, 596, c25, L"25")}},
        {59, S{F(204, 124, nmVmCaseItem9, L"9"),
               F(612, 124, nmVmCaseItem9, L"9"),
               F(204, 372, nmVmCaseItem9, L"9"),
               F(612, 372, nmVmCaseItem9, L"9"),
               F(0, 0, c66, L"36"),
               F(204, 0, c66, L"36"),
               F(408, 0, c66, L"36"),
               F(612, 0, c66, L"36"),
               F(816, 0, c66, L"36"),
               F(1020, 0, c66, L"36"),
               F(0, 124, c66, L"36"),
               F(1020, 124, c66, L"36"),
               F(0, 248, c66, L"36"),
               F(1020, 248, c66, L"36"),
               F(0, 372, c66, L"36"),
               F(1020, 372, c66, L"36"),
               F(0, 496, c66, L"36"),
               F(1020, 496, c66, L"36"),
               F(0, 620, c66, L"36"),
               F(204, 620, c66, L"36"),
               F(408, 620, c66, L"36"),
               F(612, 620, c66, L"36"),
               F(816, 620, c66, L"36"),
               F(1020, 620, c66, L"36")}},
    };
}

// These layouts consist of floating items, hence 0 columns. The count must equal the number of
// items, so layout 54 with one large and 20 small pictures has to report 21.
TEST(VidMixArrangement, ServerLayoutsOfTheirOwn) {
    for (const TOwn& o : OwnGolden()) {
        const TMixServerArrangement s = MixServerArrangement(o.layout);
        EXPECT_EQ(s.arrangement.nColumns, 0) << o.layout;
        EXPECT_EQ(s.arrangement.vecItems, o.items) << o.layout;
        EXPECT_EQ(s.nMaxChnl, std::optional<uint16_t>(o.items.size())) << o.layout;
    }
}

// ---- the kit's rebuild -------------------------------------------------------------------------

class VidMixAreaTest : public VidMixFixture {};

// The steps build on each other. Layout 51 sets the channel count to 19, and the automatic and
// unknown layouts after it must leave that 19 alone, which only shows because the count was set to
// something recognisable before.
TEST_F(VidMixAreaTest, ALayoutPlacesItsItemsInTheArea) {
    Fresh(Mxr(1, 3));
    ASSERT_EQ(ItemCount(), 2);
    EXPECT_EQ(Tab().GetMaxChnl(), 2);
    // A fresh area has no chosen channel. The picker relies on this value to place nothing after a
    // rebuild.
    EXPECT_EQ(Tab().GetCurChnl(), -1);
    EXPECT_TRUE(Item(1)->IsFloat());
    EXPECT_EQ(Item(1)->GetFixedXY().cx, 613);
    EXPECT_EQ(Item(1)->GetFixedXY().cy, 373);
    EXPECT_EQ(Item(0)->GetUserData(), L"5");
    EXPECT_EQ(Item(1)->GetUserData(), L"0");
    // The item's own list index is its channel.
    EXPECT_EQ(static_cast<DuiLib::IListItemUI*>(Item(1)->GetInterface(L"ListItem"))->GetIndex(), 1);
    // Positions are in window coordinates, so the corner of the area is taken off before comparing
    // with the table's 613 and 373.
    const DuiLib::RECT area = Area()->GetPos();
    EXPECT_EQ(Item(1)->GetPos().left - area.left, 613);
    EXPECT_EQ(Item(1)->GetPos().top - area.top, 373);

    Fresh(Mxr(1, 51));
    EXPECT_EQ(ItemCount(), 19);
    EXPECT_EQ(Tab().GetMaxChnl(), 19);
    Fresh(Mxr(2, 0));
    ASSERT_EQ(ItemCount(), 1);
    EXPECT_EQ(Item(0)->GetName(), L"VideoMixAutoItem");
    EXPECT_EQ(Tab().GetMaxChnl(), 19);
    // An unknown layout clears the items but does not touch the channel count, so the count and
    // the number of items may differ afterwards.
    Fresh(Mxr(1, 99));
    EXPECT_EQ(ItemCount(), 0);
    EXPECT_EQ(Tab().GetMaxChnl(), 19);
    // A tiled layout reaches the area through its column count: nine items in 3 columns have no
    // places of their own.
    Fresh(Mxr(1, 8));
    EXPECT_EQ(ItemCount(), 9);
    EXPECT_EQ(Area()->GetColumns(), 3);
}

TEST_F(VidMixAreaTest, ScaledLayoutsScaleThePlaces) {
    // The scale is a static setting of the paint manager and is applied while the area is built,
    // so it has to be set before Fresh.
    DuiLib::CPaintManagerUI::SetLayoutScale(true, 0.5, 0.5);
    Fresh(Mxr(1, 3));
    const DuiLib::SIZE xy = Item(1)->GetFixedXY();
    const int ex = DuiLib::CPaintManagerUI::ScaleX(613);
    const int ey = DuiLib::CPaintManagerUI::ScaleY(373);
    // Switched off before the checks because the setting is shared and would otherwise carry over
    // into later tests. The expected values are computed above, while the scale still holds.
    DuiLib::CPaintManagerUI::SetLayoutScale(false);
    EXPECT_EQ(xy.cx, ex);
    EXPECT_EQ(xy.cy, ey);
    // Guards against ScaleX and ScaleY doing nothing, in which case the two checks above would
    // agree on unscaled values. Half of 613 is 306.5 and half of 373 is 186.5, so the tolerance
    // accepts rounding either way.
    EXPECT_NEAR(ex, 306.5, 0.5);
    EXPECT_NEAR(ey, 186.5, 0.5);
}

// ---- channel content ---------------------------------------------------------------------------

struct TContentCase {
    // Serves as the test name and as the failure message, so it has to differ from row to row.
    const char* what;
    // Entries in the order of the member table, each as type, channel and optional endpoint id.
    // The order matters, since the first match decides.
    std::vector<TMember> members;
    int channel;
    const wchar_t* text;
    const wchar_t* image;      // empty: not changed
    const wchar_t* itemCases;  // every item case of the rebuild, joined by "|"
};

class VidMixContentTest : public VidMixFixture,
                          public ::testing::WithParamInterface<TContentCase> {};

TEST_P(VidMixContentTest, AChannelShowsWhatItsFirstEntryHolds) {
    const TContentCase& c = GetParam();
    SetMts({{"mt-1", "Room A"}, {"mt-2", "Room B"}});
    // Cases applied before the rebuild are left out by starting from this index, otherwise the
    // set-up would show up in the joined string.
    const size_t before = m_bench.Cases().size();
    Fresh(Mxr(1, 5, 0, c.members));
    ASSERT_EQ(ItemCount(), 4);
    EXPECT_EQ(ItemText(c.channel), c.text) << c.what;
    EXPECT_EQ(InItem(c.channel, L"labMixImg")->GetBkImage(), c.image) << c.what;
    std::wstring itemCases;
    for (size_t i = before; i < m_bench.Cases().size(); ++i) {
        const std::wstring& name = m_bench.Cases()[i].strCase;
        // Keeps only the three cases a channel item can get here. Page cases recorded during the
        // same rebuild are skipped.
        if (name != L"caseVidMixInfo" && name != L"caseVidMixNormal" &&
            name != L"caseVidMixAutoStyle")
            continue;
        // Joining keeps number and order visible: a second item case would give
        // "caseVidMixInfo|caseVidMixInfo" and fail. The rows thus also check that the remaining
        // channels get no case.
        itemCases += (itemCases.empty() ? L"" : L"|") + name;
    }
    EXPECT_EQ(itemCases, c.itemCases) << c.what;
}

// In "after a free entry" the entry of type 0 ends the search, so the later entry for channel 1 is
// not shown and the single case comes from channel 0. "no entry" works alike: channel 0 gets the
// case while the empty channel 3 is looked at. An endpoint missing from the list still gets the
// info case, but an empty id gives the normal one.
INSTANTIATE_TEST_SUITE_P(
    Table, VidMixContentTest,
    ::testing::Values(
        TContentCase{"speaker",
                     {{2, 1}},
                     1,
                     L"发言人跟随",
                     L"res\\confctrl\\videomix\\imgFolSpk.png",
                     L"caseVidMixInfo"},
        TContentCase{"content share",
                     {{7, 1}},
                     1,
                     L"内容共享跟随",
                     L"res\\confctrl\\videomix\\imgFolDual.png",
                     L"caseVidMixInfo"},
        TContentCase{"poll",
                     {{4, 1}},
                     1,
                     L"会议轮询跟随",
                     L"res\\confctrl\\videomix\\btnSelDov.png",
                     L"caseVidMixInfo"},
        TContentCase{"chair",
                     {{3, 1}},
                     1,
                     L"管理方跟随",
                     L"res\\confctrl\\videomix\\btnSelDov.png",
                     L"caseVidMixInfo"},
        TContentCase{"an endpoint", {{1, 1, "mt-2"}}, 1, L"Room B", L"", L"caseVidMixInfo"},
        TContentCase{
            "an endpoint the list lacks", {{1, 1, "mt-9"}}, 1, L"", L"", L"caseVidMixInfo"},
        TContentCase{"an entry without mt_id", {{1, 1, ""}}, 1, L"", L"", L"caseVidMixNormal"},
        TContentCase{
            "after a free entry", {{2, 0}, {0, 0}, {2, 1}}, 1, L"", L"", L"caseVidMixInfo"},
        TContentCase{"the first entry decides",
                     {{2, 1}, {1, 1, "mt-1"}},
                     1,
                     L"发言人跟随",
                     L"res\\confctrl\\videomix\\imgFolSpk.png",
                     L"caseVidMixInfo"},
        TContentCase{"no entry", {{2, 0}}, 3, L"", L"", L"caseVidMixInfo"}),
    zel_test::NameBy(&TContentCase::what));

TEST_F(VidMixAreaTest, TheAutomaticModeMarksEveryItem) {
    // With a real layout number mode 2 keeps that layout's items. Only layout 0 gives the single
    // automatic item.
    Fresh(Mxr(2, 5));
    // Mode 2 on the server's layout 5: four items, each with the automatic look.
    ASSERT_EQ(ItemCount(), 4);
    int marks = 0;
    // Counts over everything recorded so far, so an item marked twice would raise the sum above 4
    // just as a missed one would lower it.
    for (const auto& c : m_bench.Cases()) marks += c.strCase == L"caseVidMixAutoStyle" ? 1 : 0;
    EXPECT_EQ(marks, 4);
}

}  // namespace
}  // namespace vidmix_test
