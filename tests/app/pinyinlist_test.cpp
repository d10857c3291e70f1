// Lists sorted by pinyin initials and the letter index's jump.
#include "app/PinyinList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks how the letter index finds its row and how rows are sorted by pinyin initials. A table of
// key lists drives FindLetterIndexRow, where positions 1 to 26 stand for A to Z and 0 for the top.
// FindLetterRow is called directly to fix its result among equal keys. The sort test then passes
// the keys returned by SortByPinyinInitials back to FindLetterIndexRow, so the keys must stay
// parallel to the sorted rows.
std::vector<std::wstring> Keys(std::initializer_list<const wchar_t*> list) {
    return std::vector<std::wstring>(list.begin(), list.end());
}

struct TLetterCase {
    std::vector<std::wstring> vecKeys;
    int nPosition;
    size_t nExpected;
    const char* szWhat;
};

TEST(PinyinList, LetterIndexJumps) {
    // The result can be the row count, one past the last row: AB, CD with Z gives 2. A single row
    // is the exception, as AA with Z gives 0, not 1.
    const TLetterCase cases[] = {
        {Keys({L"BJ", L"CD", L"ZX"}), 1, 0, "A before every row: row 0"},
        {Keys({L"AB", L"CD"}), 26, 2, "Z after every row: the row count"},
        {Keys({L"ZZ"}), 1, 0, "one row, letter smaller"},
        {Keys({L"AA"}), 26, 0, "one row, letter larger"},
        {Keys({L"AB", L"CD", L"EF"}), 0, 0, "position 0: the top"},
        {Keys({}), 3, 0, "no rows"},
        {Keys({L"A", L"B", L"C", L"D", L"E"}), 3, 2, "a key equal to the letter"},
        {Keys({L"AB", L"BC", L"DA", L"DB", L"XY"}), 3, 2, "the first row not smaller than C"},
        {Keys({L"AB", L"BC", L"CA", L"DB", L"XY"}), 3, 2, "CA is not smaller than C"},
        {Keys({L"AB", L"BC", L"DA", L"DB", L"XY"}), 25, 5, "Y after XY: the row count"},
        {Keys({L"AB", L"BC", L"DA", L"DB", L"XY"}), 24, 4, "X before XY"},
    };
    for (const TLetterCase& c : cases) {
        SCOPED_TRACE(c.szWhat);
        EXPECT_EQ(FindLetterIndexRow(c.vecKeys, c.nPosition), c.nExpected);
    }
}

TEST(PinyinList, AnEqualProbeStopsTheSearchEvenWhenEarlierRowsAreEqual) {
    // Probes row 2 first, which equals the letter: the search stops there, not at row 0.
    EXPECT_EQ(FindLetterRow(Keys({L"B", L"B", L"B", L"B", L"B"}), L"B"), 2u);
}

struct TRow {
    std::string strName;  // GBK
    int nId;
};

TEST(PinyinList, SortsStablyByInitialsAndComputesEachKeyOnce) {
    // 中国 ZG, 北京 BJ, "zhang" ZHANG, 成都 CD, "bj" BJ.
    std::vector<TRow> vecRows = {{"\xd6\xd0\xb9\xfa", 1},
                                 {"\xb1\xb1\xbe\xa9", 2},
                                 {"zhang", 3},
                                 {"\xb3\xc9\xb6\xbc", 4},
                                 {"bj", 5}};
    int nCalls = 0;
    // The view points into the row's own string, so the callback takes the row by reference; a
    // view into a by-value copy would dangle.
    const std::vector<std::wstring> vecKeys = SortByPinyinInitials(vecRows, [&](const TRow& r) {
        ++nCalls;
        return std::string_view(r.strName);
    });
    EXPECT_EQ(nCalls, 5);
    std::vector<int> vecIds;
    for (const TRow& r : vecRows) vecIds.push_back(r.nId);
    // Ids 2 and 5 share the key BJ and keep their input order.
    EXPECT_EQ(vecIds, (std::vector<int>{2, 5, 4, 1, 3}));
    EXPECT_EQ(vecKeys, Keys({L"BJ", L"BJ", L"CD", L"ZG", L"ZHANG"}));
    EXPECT_EQ(FindLetterIndexRow(vecKeys, 3), 2u);   // C: 成都
    EXPECT_EQ(FindLetterIndexRow(vecKeys, 26), 3u);  // Z: 中国
}

}  // namespace
