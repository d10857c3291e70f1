// The list search keys: what a search finds after the entries were renamed, sorted again,
// shortened, grown or replaced, without any notice to the keys; case and pinyin as the filter.
#include "app/ListSearchKeys.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace listsearchkeys_test {

struct TEntry {
    std::string strName;    // GBK
    std::string strNumber;  // GBK
};

std::array<std::string_view, 2> Texts(const TEntry& e) {
    return {e.strName, e.strNumber};
}

// The names of the entries that match the text.
std::vector<std::string> Found(CListSearchKeys& keys, const std::vector<TEntry>& entries,
                               std::wstring_view text) {
    std::vector<std::string> names;
    for (size_t i : keys.Find(text, entries, Texts)) names.push_back(entries[i].strName);
    return names;
}

using Names = std::vector<std::string>;

TEST(ListSearchKeys, ARenameWithTheCountUnchangedIsFoundByItsNewNameOnly) {
    CListSearchKeys keys;
    std::vector<TEntry> book{{"Alice", "3001"}, {"Bob", "3002"}};
    EXPECT_EQ(Found(keys, book, L"ali"), Names{"Alice"});
    // Alice becomes Carol and the book is sorted again: Bob now stands where Alice stood.
    book = {{"Bob", "3002"}, {"Carol", "3001"}};
    EXPECT_EQ(Found(keys, book, L"ali"), Names{});
    EXPECT_EQ(Found(keys, book, L"car"), Names{"Carol"});
    EXPECT_EQ(Found(keys, book, L"3001"), Names{"Carol"});
    // Only the number changes: found by the new one.
    book[0].strNumber = "4002";
    EXPECT_EQ(Found(keys, book, L"3002"), Names{});
    EXPECT_EQ(Found(keys, book, L"4002"), Names{"Bob"});
}

TEST(ListSearchKeys, EntriesAddedRemovedOrReplacedByAnotherListAreSearchedAsTheyAre) {
    CListSearchKeys keys;
    std::vector<TEntry> rooms{{"Alpha", ""}, {"Beta", ""}, {"Gamma", ""}};
    EXPECT_EQ(Found(keys, rooms, L"a"), (Names{"Alpha", "Beta", "Gamma"}));
    rooms.pop_back();
    EXPECT_EQ(Found(keys, rooms, L"gam"), Names{});
    EXPECT_FALSE(keys.Matches(2, CPinyinName::CSearch("a"))) << "past the entries prepared";
    rooms.push_back({"Delta", "77"});
    rooms.push_back({"Epsilon", ""});
    EXPECT_EQ(Found(keys, rooms, L"77"), Names{"Delta"});
    EXPECT_EQ(Found(keys, rooms, L"eps"), Names{"Epsilon"});
    const std::vector<TEntry> other{{"Omega", ""}};
    EXPECT_EQ(Found(keys, other, L"alp"), Names{});
    EXPECT_EQ(Found(keys, other, L"ome"), Names{"Omega"});
    EXPECT_EQ(Found(keys, std::vector<TEntry>{}, L"ome"), Names{});
    // Entries found by another number of texts.
    const std::vector<std::string> names{"Zeta"};
    std::vector<size_t> found = keys.Find(L"zet", names, [](const std::string& name) {
        return std::array<std::string_view, 1>{name};
    });
    EXPECT_EQ(found, std::vector<size_t>{0});
}

TEST(ListSearchKeys, SearchesAsTheListFilterDoes) {
    CListSearchKeys keys;
    // 中国会议室 in GBK, and an entry with no name (found by its number only).
    const std::vector<TEntry> rooms{
        {"ALICE", "1"}, {"bob", "2"}, {"\xd6\xd0\xb9\xfa\xbb\xe1\xd2\xe9\xca\xd2", "3"}, {"", "9"}};
    struct Case {
        std::wstring_view text;
        Names found;
    };
    const Case cases[] = {
        {L"ali", {"ALICE"}},  // upper and lower case are the same letters
        {L"AlI", {"ALICE"}},
        {L"BOB", {"bob"}},
        {L"zg", {"\xd6\xd0\xb9\xfa\xbb\xe1\xd2\xe9\xca\xd2"}},  // pinyin initials
        {L"会议", {"\xd6\xd0\xb9\xfa\xbb\xe1\xd2\xe9\xca\xd2"}},
        {L"9", {""}},
        {L"", {"ALICE", "bob", "\xd6\xd0\xb9\xfa\xbb\xe1\xd2\xe9\xca\xd2", ""}},
        {L"x", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Found(keys, rooms, c.text), c.found) << &c - cases;
}

}  // namespace listsearchkeys_test
