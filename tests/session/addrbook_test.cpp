/*
 * Exercises an address book of numbered entries and groups, the relations between groups, and the
 * validators for addresses, masks and numbers. Two small builders make zero-filled records, and
 * the tests pass them to a fresh book, then read back the returned index or flag, the code from
 * GetLastError and the resulting key order. GetLastError belongs to the call just made, so each
 * check of it has to follow that call directly. Most expectations are written out by hand; one
 * long test runs random operations against a plain map and compares the two. The final tests check
 * the validators and the text fields of a single entry without any book.
 */
#include "session/addrbook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// Value-initialising the record and copying at most size minus one bytes leaves each text
// terminated and the rest of its field zero. The random test compares whole records with memcmp,
// so stray bytes after a terminator would make equal entries look different.
TAddrEntryData Entry(const std::string& name, const std::string& e164 = "",
                     uint16_t wCallRate = 0) {
    TAddrEntryData d{};
    std::strncpy(d.achEntryName, name.c_str(), sizeof(d.achEntryName) - 1);
    std::strncpy(d.achE164, e164.c_str(), sizeof(d.achE164) - 1);
    d.wCallRate = wCallRate;
    return d;
}

// Zero-filled for the same reason as Entry; a test that needs opaque values or a blob sets them on
// the returned record.
TAddrGroupData Group(const std::string& name) {
    TAddrGroupData g{};
    std::strncpy(g.achGroupName, name.c_str(), sizeof(g.achGroupName) - 1);
    return g;
}

std::string NameOf(const CAddrEntry& e) {
    // Room for the 32 characters an entry name keeps, plus the terminator.
    char name[33];
    e.GetEntryName(name, sizeof(name));
    return name;
}

// The names of every entry in key order, walked one GetNextAddrEntry at a time.
std::vector<std::string> Walk(CAddrBook& book) {
    std::vector<std::string> names;
    CAddrEntry e;
    // An empty book answers ADDR_INVALID_INDEX here, so the loop is skipped and the result is an
    // empty list.
    uint32_t index = book.GetFirstAddrEntry(&e);
    while (index != ADDR_INVALID_INDEX) {
        names.push_back(NameOf(e));
        CAddrEntry next;
        // The return value is the number of records written, not a slot. Anything but 1 means that
        // no entry follows, which is the normal way out of the loop.
        if (book.GetNextAddrEntry(index, &next, 1) != 1) {
            break;
        }
        // The slot of the next entry is known only from the record itself, and it is the starting
        // point for the following step.
        index = next.GetEntryIndex();
        e = next;
    }
    return names;
}

TEST(CAddrBookTest, AddChoosesTheLowestFreeSlot) {
    CAddrBook book(5000, 64);
    EXPECT_EQ(book.AddAddrEntry(Entry("a"), ADDR_INVALID_INDEX), 0u);
    EXPECT_EQ(book.AddAddrEntry(Entry("b"), ADDR_INVALID_INDEX), 1u);
    // Leaves a hole at 0 while 1 is taken, so the next add must return 0 and not 2.
    EXPECT_TRUE(book.DelAddrEntry(0));
    EXPECT_EQ(book.AddAddrEntry(Entry("c"), ADDR_INVALID_INDEX), 0u);
    CAddrEntry e;
    // On success the call returns the index it was asked for, so 0 is a good result here and
    // failure is ADDR_INVALID_INDEX.
    EXPECT_EQ(book.GetAddrEntry(&e, 0), 0u);
    EXPECT_EQ(NameOf(e), "c");
    EXPECT_EQ(e.GetEntryIndex(), 0u);
    EXPECT_EQ(e.GetFlag(), 1);
}

TEST(CAddrBookTest, RefusesDuplicatesAndEmptyEntries) {
    CAddrBook book(5000, 64);
    ASSERT_EQ(book.AddAddrEntry(Entry("a", "100"), ADDR_INVALID_INDEX), 0u);
    // Name, number and call rate all match slot 0, so the key is taken even though free slots
    // remain.
    EXPECT_EQ(book.AddAddrEntry(Entry("a", "100"), ADDR_INVALID_INDEX), ADDR_INVALID_INDEX);
    EXPECT_EQ(book.GetLastError(), ADDR_ERR_EXIST);
    // Only the call rate differs: another key.
    EXPECT_EQ(book.AddAddrEntry(Entry("a", "100", 768), ADDR_INVALID_INDEX), 1u);
    EXPECT_EQ(book.AddAddrEntry(Entry(""), ADDR_INVALID_INDEX), ADDR_INVALID_INDEX);
    EXPECT_EQ(book.GetLastError(), ADDR_ERR_ARG);
    // The key "z" is new but the caller insists on slot 0, which is occupied. A taken slot gives
    // the same code as a taken key.
    EXPECT_EQ(book.AddAddrEntry(Entry("z"), 0), ADDR_INVALID_INDEX);
    EXPECT_EQ(book.GetLastError(), ADDR_ERR_EXIST);
    // With a capacity of 5000 the last slot is 4999, so 5000 is the first index out of range.
    EXPECT_EQ(book.AddAddrEntry(Entry("z"), 5000), ADDR_INVALID_INDEX);
    EXPECT_EQ(book.GetLastError(), ADDR_ERR_RANGE);
    // The four refused adds left nothing behind: just slots 0 and 1 count.
    EXPECT_EQ(book.GetAddrEntryNum(), 2u);
}

TEST(CAddrBookTest, WalksInByteOrderOfTheKey) {
    CAddrBook book(5000, 64);
    for (const char* name : {"b", "a", "C"}) {
        ASSERT_NE(book.AddAddrEntry(Entry(name), ADDR_INVALID_INDEX), ADDR_INVALID_INDEX);
    }
    // Upper case sorts first because 'C' is 0x43 and 'a' is 0x61. The slots are b=0, a=1, C=2, so
    // the walk follows neither slot order nor the order of adding.
    EXPECT_EQ(Walk(book), (std::vector<std::string>{"C", "a", "b"}));
    // Several at once, and fewer at the end.
    CAddrEntry first;
    const uint32_t index = book.GetFirstAddrEntry(&first);
    CAddrEntry next[5];
    // Five records are asked for, but only "a" and "b" follow "C". The return value tells how many
    // elements of the array were filled.
    EXPECT_EQ(book.GetNextAddrEntry(index, next, 5), 2u);
    EXPECT_EQ(NameOf(next[1]), "b");
    EXPECT_EQ(book.GetNextAddrEntry(next[1].GetEntryIndex(), next, 5), 0u);
}

TEST(CAddrBookTest, ModifyMovesTheEntryAndRefusesAnotherEntrysData) {
    CAddrBook book(5000, 64);
    book.AddAddrEntry(Entry("a"), ADDR_INVALID_INDEX);
    book.AddAddrEntry(Entry("b"), ADDR_INVALID_INDEX);
    // The entry stays in slot 0 while its key moves from before "b" to after it, so the walk turns
    // from a, b into b, c.
    EXPECT_TRUE(book.ModifyAddrEntry(0, Entry("c")));
    EXPECT_EQ(Walk(book), (std::vector<std::string>{"b", "c"}));
    // "b" belongs to slot 1. The refusal must leave slot 0 in its old place in the order, which
    // the repeated walk confirms.
    EXPECT_FALSE(book.ModifyAddrEntry(0, Entry("b")));
    EXPECT_EQ(book.GetLastError(), ADDR_ERR_EXIST);
    EXPECT_EQ(Walk(book), (std::vector<std::string>{"b", "c"}));
    // Slot 7 lies within the capacity but holds nothing, so the code is "not found" and not
    // "range".
    EXPECT_FALSE(book.ModifyAddrEntry(7, Entry("x")));
    EXPECT_EQ(book.GetLastError(), ADDR_ERR_NOTFOUND);
    // ADDR_INVALID_INDEX is answered as not found, whereas 5001 is answered as out of range.
    // Callers can tell the two apart, so the special value has to be recognised before a plain
    // range check.
    EXPECT_FALSE(book.ModifyAddrEntry(ADDR_INVALID_INDEX, Entry("x")));
    EXPECT_EQ(book.GetLastError(), ADDR_ERR_NOTFOUND);
    EXPECT_FALSE(book.ModifyAddrEntry(5001, Entry("x")));
    EXPECT_EQ(book.GetLastError(), ADDR_ERR_RANGE);
}

TEST(CAddrBookTest, SearchesMatchWholeFieldsInKeyOrder) {
    CAddrBook book(5000, 64);
    // The entry with number 200 is added before the one with 100, so a search that returned slot
    // order would fail the check of out[0] below.
    book.AddAddrEntry(Entry("room", "200", 2), ADDR_INVALID_INDEX);
    book.AddAddrEntry(Entry("room", "100", 1), ADDR_INVALID_INDEX);
    book.AddAddrEntry(Entry("roomA", "100"), ADDR_INVALID_INDEX);
    book.AddAddrEntry(Entry("roo", "10"), ADDR_INVALID_INDEX);
    TAddrEntryData withIp = Entry("ip");
    withIp.dwIpAddr = AddrTextToIp("10.1.2.3");
    book.AddAddrEntry(withIp, ADDR_INVALID_INDEX);

    CAddrEntry out[8];
    ASSERT_EQ(book.GetAddrEntryByName("room", out, 8), 2u);
    char e164[17];
    out[0].GetE164(e164, sizeof(e164));
    EXPECT_STREQ(e164, "100");
    // Two entries match, but the size of the output array limits both what is written and the
    // returned count.
    EXPECT_EQ(book.GetAddrEntryByName("room", out, 1), 1u);
    // "ro" is a prefix of several names and equals none. Likewise "10" finds the single entry
    // "roo" and not the ones with "100".
    EXPECT_EQ(book.GetAddrEntryByName("ro", out, 8), 0u);
    EXPECT_EQ(book.GetAddrEntryByE164("100", out, 8), 2u);
    EXPECT_EQ(book.GetAddrEntryByE164("10", out, 8), 1u);
    ASSERT_EQ(book.GetAddrEntryByIP("10.1.2.3", out, 8), 1u);
    EXPECT_EQ(NameOf(out[0]), "ip");
    EXPECT_EQ(book.GetAddrEntryByName("room", out, 0), 0u);
    EXPECT_EQ(book.GetAddrEntryByName(nullptr, out, 8), 0u);
    EXPECT_EQ(book.GetLastError(), ADDR_ERR_ARG);
    // Still reads the record found by the address search: the two calls in between, one with size
    // 0 and one with a null name, must not have written to the array.
    char ip[16];
    out[0].GetIPStr(ip, sizeof(ip));
    EXPECT_STREQ(ip, "10.1.2.3");
}

TEST(CAddrBookTest, GroupsKeepMembersInOrderUpToTheirLimit) {
    CAddrBook book(5000, 64);
    ASSERT_EQ(book.AddAddrMultiSetEntry(Group("g"), ADDR_INVALID_INDEX), 0u);
    EXPECT_EQ(book.AddAddrMultiSetEntry(Group("g"), ADDR_INVALID_INDEX), ADDR_INVALID_INDEX);
    EXPECT_EQ(book.GetLastError(), ADDR_ERR_EXIST);
    EXPECT_EQ(book.AddAddrMultiSetEntry(Group(""), ADDR_INVALID_INDEX), ADDR_INVALID_INDEX);
    EXPECT_EQ(book.GetLastError(), ADDR_ERR_ARG);
    // One entry more than the 192 members a group can hold, so that the last attempt fails for
    // lack of room and not for lack of an entry.
    for (uint32_t i = 0; i < 193; ++i) {
        ASSERT_EQ(book.AddAddrEntry(Entry("e" + std::to_string(i)), ADDR_INVALID_INDEX), i);
    }
    for (uint32_t i = 0; i < 192; ++i) {
        // The result is the position inside the group. Entries are added in index order, so
        // position and entry index coincide here.
        ASSERT_EQ(book.AddEntryToMultiSet(0, i), i);
    }
    EXPECT_EQ(book.AddEntryToMultiSet(0, 192), ADDR_INVALID_INDEX);
    EXPECT_EQ(book.GetLastError(), ADDR_ERR_RANGE);
    // The second argument is an entry index, not a position. The members behind it close up, so
    // position 5 then holds entry 6.
    EXPECT_TRUE(book.DelEntryFromMultiSet(0, 5));
    // There is room again at 191 members, so this refusal comes from entry 6 being a member
    // already.
    EXPECT_EQ(book.AddEntryToMultiSet(0, 6), ADDR_INVALID_INDEX);
    EXPECT_EQ(book.GetLastError(), ADDR_ERR_EXIST);
    CAddrMultiSetEntry g;
    book.GetAddrMultiSetEntry(&g, 0);
    EXPECT_EQ(g.GetEntryNum(), 191u);
    EXPECT_EQ(g.GetEntryIndex(5), 6u);
    EXPECT_FALSE(book.DelEntryFromMultiSet(0, 5));
    EXPECT_EQ(book.GetLastError(), ADDR_ERR_NOTFOUND);

    // Deleting an entry takes it out of its groups and lists them.
    uint32_t groups[64];
    uint16_t count = 0;
    // The list of groups needs room for each group the entry may belong to; 64 is the group
    // capacity of this book, so the array cannot be too short.
    EXPECT_TRUE(book.DelAddrEntry(7, groups, &count));
    ASSERT_EQ(count, 1);
    EXPECT_EQ(groups[0], 0u);
    book.GetAddrMultiSetEntry(&g, 0);
    // 191 members less entry 7. FindMember answers -1 for an entry that is not in the group.
    EXPECT_EQ(g.GetEntryNum(), 190u);
    EXPECT_EQ(g.FindMember(7), -1);
}

TEST(CAddrBookTest, GroupDataKeepsOpaqueValuesAndCutsTheBlob) {
    CAddrBook book(10, 4);
    TAddrGroupData in = Group("g");
    in.dwOpaque = 0x01020304;
    in.wOpaque = 0x0506;
    in.byOpaque = 7;
    // Claims more bytes than the blob field has. The stored length must come back as 256, or a
    // reader trusting it would run past the field.
    in.dwBlobLen = 1000;
    std::memset(in.abyBlob, 0xAB, sizeof(in.abyBlob));
    ASSERT_EQ(book.AddAddrMultiSetEntry(in, 2), 2u);
    CAddrMultiSetEntry g;
    book.GetAddrMultiSetEntry(&g, 2);
    TAddrGroupData out;
    g.GetGroupData(&out);
    // Copies: the packed record's fields may lie unaligned, and the checks take references.
    EXPECT_EQ(uint32_t{out.dwOpaque}, 0x01020304u);
    EXPECT_EQ(uint16_t{out.wOpaque}, 0x0506);
    EXPECT_EQ(out.byOpaque, 7);
    EXPECT_EQ(uint32_t{out.dwBlobLen}, 256u);
    EXPECT_EQ(out.abyBlob[255], 0xAB);

    const uint32_t members[3] = {1, 2, 3};
    // Replaces name and member list in one call. No entries were added to this book, so the
    // members are taken as given, without a lookup of entries 1 to 3.
    EXPECT_TRUE(book.ModifyAddrMultiSetEntry(2, Group("h"), 3, members));
    book.GetAddrMultiSetEntry(&g, 2);
    EXPECT_EQ(g.GetEntryNum(), 3u);
    book.AddAddrMultiSetEntry(Group("x"), 0);
    // The name "x" is held by the group in slot 0. The null member list goes with a count of 0.
    EXPECT_FALSE(book.ModifyAddrMultiSetEntry(2, Group("x"), 0, nullptr));
    EXPECT_EQ(book.GetLastError(), ADDR_ERR_EXIST);
}

TEST(CAddrBookTest, RelationsKeepOneUpperGroupAndNoCycle) {
    CAddrBook book(5000, 64);
    for (int i = 0; i < 6; ++i) {
        book.AddAddrMultiSetEntry(Group("g" + std::to_string(i)), i);
    }
    // The first argument is the lower group, the second the upper: 2 is placed below 1. The
    // reverse call on the next line would close a cycle and is refused as already existing.
    EXPECT_TRUE(book.AddGroupToGroup(2, 1));
    EXPECT_FALSE(book.AddGroupToGroup(1, 2));
    EXPECT_EQ(book.GetLastError(), ADDR_ERR_EXIST);
    // A group has one upper group, so this moves 2 from 1 to 3. The count stays at 1 because the
    // old relation goes.
    EXPECT_TRUE(book.AddGroupToGroup(2, 3));
    EXPECT_EQ(book.GetRelationNum(), 1);
    EXPECT_EQ(book.FindUpGroupOfGroupByIndex(2), 3);
    EXPECT_TRUE(book.AddGroupToGroup(2, 3));  // already there
    EXPECT_EQ(book.GetRelationNum(), 1);
    EXPECT_FALSE(book.AddGroupToGroup(2, 2));
    // 40 is below the group capacity of 64, but no group was added there.
    EXPECT_FALSE(book.AddGroupToGroup(2, 40));
    EXPECT_EQ(book.GetLastError(), ADDR_ERR_NOTFOUND);

    // A cycle over three levels is refused too.
    EXPECT_TRUE(book.AddGroupToGroup(3, 4));
    // Found by climbing from 2 through 3 to 4. The same climb is what makes placing 4 below 2 a
    // cycle.
    EXPECT_TRUE(book.IsUpLevelGroup(2, 4));
    EXPECT_FALSE(book.AddGroupToGroup(4, 2));

    // Deleting a group that is lower of one and upper of two others.
    EXPECT_TRUE(book.AddGroupToGroup(0, 3));
    EXPECT_TRUE(book.AddGroupToGroup(5, 0));
    // Four relations stand now: 2 below 3, 3 below 4, 0 below 3 and 5 below 0. Deleting group 3
    // drops the first three and leaves the last.
    const uint16_t before = book.GetRelationNum();
    EXPECT_TRUE(book.DelAddrMultiSetEntry(3));
    EXPECT_EQ(book.GetRelationNum(), before - 3);
    EXPECT_EQ(book.FindUpGroupOfGroupByIndex(2), -1);
    EXPECT_EQ(book.FindUpGroupOfGroupByIndex(5), 0);

    // Group 5 does have an upper group, but it is 0, so the pair asked for does not exist.
    EXPECT_FALSE(book.DeleteGroupFromGroup(5, 4));
    EXPECT_EQ(book.GetLastError(), ADDR_ERR_NOTFOUND);
    EXPECT_TRUE(book.DeleteGroupFromGroup(5, 0));
    EXPECT_EQ(book.GetRelationNum(), 0);
}

TEST(CAddrBookTest, LevelOneAndLowerGroupsAndAllEntriesOfAGroup) {
    CAddrBook book(5000, 64);
    for (int i = 0; i < 3; ++i) {
        // Names the groups c, b, a in slots 0, 1, 2, so a result in slot order cannot be mistaken
        // for one in name order.
        book.AddAddrMultiSetEntry(Group(std::string(1, static_cast<char>('c' - i))), i);
    }
    for (int i = 0; i < 5; ++i) {
        book.AddAddrEntry(Entry("e" + std::to_string(i)), i);
    }
    // Group 0 has {1, 2}, its lower groups 1 {2, 3} and 2 {4}.
    book.AddEntryToMultiSet(0, 1);
    book.AddEntryToMultiSet(0, 2);
    book.AddEntryToMultiSet(1, 2);
    book.AddEntryToMultiSet(1, 3);
    book.AddEntryToMultiSet(2, 4);
    book.AddGroupToGroup(1, 0);
    book.AddGroupToGroup(2, 0);
    std::vector<uint32_t> all(5);
    // The three groups hold five memberships, but entry 2 sits in both 0 and 1 and is reported
    // once, which leaves four.
    ASSERT_EQ(book.GetGroupAllEntrySet(0, all.data()), 4u);
    EXPECT_EQ(std::vector<uint32_t>(all.begin(), all.begin() + 4),
              (std::vector<uint32_t>{1, 2, 3, 4}));

    std::vector<uint32_t> groups(64);
    ASSERT_EQ(book.FindLowGroupOfGroupByIndex(0, groups.data()), 2);
    EXPECT_EQ(groups[0], 1u);
    EXPECT_EQ(groups[1], 2u);
    // The list is closed by ADDR_INVALID_INDEX after the last group, so the buffer needs one
    // element more than there are lower groups.
    EXPECT_EQ(groups[2], ADDR_INVALID_INDEX);
    // An unknown group gives -1 here, distinct from a group that exists and has no lower ones.
    // GetGroupAllEntrySet answers 0 for the same index.
    EXPECT_EQ(book.FindLowGroupOfGroupByIndex(9, groups.data()), -1);
    ASSERT_EQ(book.FindLevelOneGroup(groups.data()), 1u);
    EXPECT_EQ(groups[0], 0u);
    EXPECT_EQ(book.GetGroupAllEntrySet(9, all.data()), 0u);
}

TEST(CAddrBookTest, CopiesAreIndependent) {
    CAddrBook book(100, 8);
    book.AddAddrEntry(Entry("a"), ADDR_INVALID_INDEX);
    book.AddAddrMultiSetEntry(Group("g"), 0);
    book.AddAddrMultiSetEntry(Group("h"), 1);
    book.AddGroupToGroup(1, 0);
    // The copy is taken before the original is cleared; shared storage would show up as missing
    // entries or relations in the copy.
    CAddrBook copy(book);
    book.ClearAll();
    EXPECT_EQ(book.GetAddrEntryNum(), 0u);
    EXPECT_EQ(book.GetRelationNum(), 0);
    EXPECT_EQ(copy.GetAddrEntryNum(), 1u);
    EXPECT_EQ(copy.GetAddrMultiSetEntryNum(), 2u);
    EXPECT_EQ(copy.FindUpGroupOfGroupByIndex(1), 0);
    EXPECT_EQ(Walk(copy), (std::vector<std::string>{"a"}));
    // The cleared book works as a new one.
    EXPECT_EQ(book.AddAddrEntry(Entry("a"), ADDR_INVALID_INDEX), 0u);
}

TEST(CAddrBookTest, IndexChecksGiveTheirCodes) {
    CAddrBook book(10, 4);
    CAddrEntry e;
    EXPECT_EQ(book.GetAddrEntry(&e, 10), ADDR_INVALID_INDEX);
    EXPECT_EQ(book.GetLastError(), ADDR_ERR_RANGE);
    EXPECT_EQ(book.GetAddrEntry(nullptr, 1), ADDR_INVALID_INDEX);
    EXPECT_EQ(book.GetLastError(), ADDR_ERR_ARG);
    EXPECT_EQ(book.GetAddrEntry(&e, 3), 3u);  // a free slot gives a fresh record
    EXPECT_EQ(e.GetEntryIndex(), ADDR_INVALID_INDEX);
    EXPECT_EQ(book.GetFirstAddrEntry(&e), ADDR_INVALID_INDEX);
    EXPECT_EQ(book.GetLastError(), ADDR_ERR_EMPTY);
    // The validity checks also set the error code: past the capacity is a range error, a free slot
    // within it is not found.
    EXPECT_FALSE(book.IsAddrEntryValid(10));
    EXPECT_EQ(book.GetLastError(), ADDR_ERR_RANGE);
    EXPECT_FALSE(book.IsAddrEntryValid(2));
    EXPECT_EQ(book.GetLastError(), ADDR_ERR_NOTFOUND);
    EXPECT_FALSE(book.IsAddrMultiSetEntryValid(4));
    EXPECT_EQ(book.GetLastError(), ADDR_ERR_RANGE);
    EXPECT_FALSE(book.DelAddrEntry(2));
    EXPECT_EQ(book.GetLastError(), ADDR_ERR_NOTFOUND);
    for (int i = 0; i < 10; ++i) {
        book.AddAddrEntry(Entry("e" + std::to_string(i)), ADDR_INVALID_INDEX);
    }
    // Slots 0 to 9 are full, so the automatic choice of a slot fails with the range code.
    EXPECT_EQ(book.AddAddrEntry(Entry("full"), ADDR_INVALID_INDEX), ADDR_INVALID_INDEX);
    EXPECT_EQ(book.GetLastError(), ADDR_ERR_RANGE);
    EXPECT_EQ(book.FindAddrEntry(Entry("e3")), 3u);
    EXPECT_EQ(book.FindAddrEntry(Entry("e33")), ADDR_INVALID_INDEX);
    EXPECT_EQ(book.GetLastError(), ADDR_ERR_NOTFOUND);
}

TEST(CAddrBookTest, ACapacityAboveTheLimitIsCut) {
    // The request is reduced to 5000 and not refused. A capacity of 0 is legal too and gives a
    // book in which adding and walking simply fail.
    CAddrBook book(6000, 64);
    EXPECT_EQ(book.GetEntryLimit(), 5000u);
    CAddrBook empty(0, 0);
    CAddrEntry e;
    EXPECT_EQ(empty.AddAddrEntry(Entry("a"), ADDR_INVALID_INDEX), ADDR_INVALID_INDEX);
    EXPECT_EQ(empty.GetFirstAddrEntry(&e), ADDR_INVALID_INDEX);
}

TEST(CAddrBookTest, TheRelationTableCoversEveryGroupWhenEntriesAreFewer) {
    // Fewer entries than groups: every group can still be placed below another.
    CAddrBook book(2, 8);
    for (int i = 0; i < 8; ++i) {
        book.AddAddrMultiSetEntry(Group("g" + std::to_string(i)), i);
    }
    for (int i = 1; i < 8; ++i) {
        EXPECT_TRUE(book.AddGroupToGroup(i, 0)) << i;
    }
    EXPECT_EQ(book.GetRelationNum(), 7);
}

// Random operations against a plain model: a map from index to data, ordered by key on
// demand. Every result, code and walk must agree.
TEST(CAddrBookTest, RandomOperationsAgreeWithAPlainModel) {
    constexpr uint32_t kCap = 300;
    CAddrBook book(kCap, 16);
    std::map<uint32_t, TAddrEntryData> model;
    // The fixed seed repeats the same run, so a step printed by a failure can be reached again.
    // The generator calls inside one argument list may be evaluated in any order, so another
    // compiler can produce other data.
    std::mt19937 rng(12345);
    auto randomData = [&] {
        TAddrEntryData d = Entry("n" + std::to_string(rng() % 150), std::to_string(rng() % 40),
                                 static_cast<uint16_t>(rng() % 3));
        return d;
    };
    auto sameKey = [](const TAddrEntryData& a, const TAddrEntryData& b) {
        return std::memcmp(&a, &b, sizeof(a)) == 0;
    };
    // The exception lets an entry be modified to its own present key. ADDR_INVALID_INDEX is no key
    // of the model, so passing it excludes nothing.
    auto keyTaken = [&](const TAddrEntryData& d, uint32_t except) {
        return std::any_of(model.begin(), model.end(), [&](const auto& kv) {
            return kv.first != except && sameKey(kv.second, d);
        });
    };
    for (int step = 0; step < 20000; ++step) {
        const int op = static_cast<int>(rng() % 4);
        if (op == 0) {
            const TAddrEntryData d = randomData();
            uint32_t expect = ADDR_INVALID_INDEX;
            if (!keyTaken(d, ADDR_INVALID_INDEX) && model.size() < kCap) {
                // Finds the first index missing from the model, the same rule as the lowest free
                // slot. It ends below kCap because the model was just found not to be full.
                for (expect = 0; model.count(expect); ++expect) {
                }
            }
            ASSERT_EQ(book.AddAddrEntry(d, ADDR_INVALID_INDEX), expect) << step;
            if (expect != ADDR_INVALID_INDEX) {
                model[expect] = d;
            }
        } else if (op == 1 && !model.empty()) {
            auto it = std::next(model.begin(), rng() % model.size());
            ASSERT_TRUE(book.DelAddrEntry(it->first));
            model.erase(it);
        } else if (op == 2 && !model.empty()) {
            auto it = std::next(model.begin(), rng() % model.size());
            const TAddrEntryData d = randomData();
            const bool ok = !keyTaken(d, it->first);
            ASSERT_EQ(book.ModifyAddrEntry(it->first, d), ok ? TRUE : FALSE) << step;
            if (ok) {
                it->second = d;
            }
        } else {
            const std::string name = "n" + std::to_string(rng() % 150);
            // Sized to the whole capacity so that the count is never cut by the array and can be
            // compared with the model directly.
            CAddrEntry out[kCap];
            const uint32_t n = book.GetAddrEntryByName(name.c_str(), out, kCap);
            const auto expect = std::count_if(model.begin(), model.end(), [&](const auto& kv) {
                return name == kv.second.achEntryName;
            });
            ASSERT_EQ(n, static_cast<uint32_t>(expect));
        }
        // Sorting and walking everything is slow, so it happens at step 0, every 997 steps after
        // that, and once more at the end.
        if (step % 997 == 0 || step == 19999) {
            std::vector<TAddrEntryData> sorted;
            for (const auto& kv : model) {
                sorted.push_back(kv.second);
            }
            std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
                return std::memcmp(&a, &b, sizeof(a)) < 0;
            });
            // The extra element keeps walk[0] valid when the model is empty. With one entry it
            // also keeps &walk[1] inside the vector, although nothing is written there.
            std::vector<CAddrEntry> walk(model.size() + 1);
            uint32_t n = 0;
            if (book.GetFirstAddrEntry(&walk[0]) != ADDR_INVALID_INDEX) {
                n = 1 + book.GetNextAddrEntry(walk[0].GetEntryIndex(), &walk[1], kCap);
            }
            ASSERT_EQ(n, sorted.size());
            for (uint32_t i = 0; i < n; ++i) {
                ASSERT_TRUE(sameKey(walk[i].Data(), sorted[i])) << i;
                // The order can be right while an entry reports a wrong slot, so the model is also
                // asked for the data at the index the record gives.
                ASSERT_TRUE(sameKey(model[walk[i].GetEntryIndex()], sorted[i]));
            }
        }
    }
}

struct IpCase {
    const char* text;
    bool valid;
};

TEST(AddrValidateTest, IpStrings) {
    // The refused rows cover a first number of 0 or 255, a value above 255, empty parts, stray
    // dots, a letter and a wrong number of parts. "0004" has a legal value and fails for its four
    // digits.
    const IpCase cases[] = {
        {"10.0.0.1", true},        {"192.168.1.254", true}, {"0.1.2.3", false},
        {"255.1.1.1", false},      {"1.2.3", false},        {"1.2.3.256", false},
        {"1..2.3", false},         {"1.2.3.0004", false},   {"1.2.3.4.", false},
        {".1.2.3.4", false},       {"1.2.3.a", false},      {"1.2.3.4.5", false},
        {"100.100.100.100", true},
    };
    for (const IpCase& c : cases) {
        EXPECT_EQ(IsValidIpString(c.text), c.valid ? TRUE : FALSE) << c.text;
    }
    EXPECT_FALSE(IsValidIpString(nullptr));
}

TEST(AddrValidateTest, MasksE164AndHosts) {
    // A mask is a run of ones from the top bit followed by zeros, with at least one of each:
    // 0x80000000 passes, 0 and 0xFFFFFFFF do not, and 0xFF00FF00 has a gap.
    EXPECT_TRUE(IsValidNetMask(0xFFFFFF00));
    EXPECT_TRUE(IsValidNetMask(0x80000000));
    EXPECT_FALSE(IsValidNetMask(0));
    EXPECT_FALSE(IsValidNetMask(0xFFFFFFFF));
    EXPECT_FALSE(IsValidNetMask(0xFF00FF00));
    EXPECT_TRUE(IsValidE164String("0123*,9"));
    EXPECT_FALSE(IsValidE164String(""));
    EXPECT_FALSE(IsValidE164String("12a"));
    EXPECT_TRUE(IsValidHostIp(0x0A000001, 0xFFFFFF00));
    EXPECT_FALSE(IsValidHostIp(0x0A000000, 0xFFFFFF00));
    EXPECT_FALSE(IsValidHostIp(0x7F000001, 0xFF000000));

    char msg[256] = "unchanged";
    EXPECT_FALSE(CheckUnicastIp(0xE0000001, msg, 1));
    EXPECT_STREQ(msg, "224 is not a valid entry. Please specify a value between 1 and 223.");
    std::strcpy(msg, "unchanged");
    // Loopback is refused without a message, so a caller that shows the buffer has to fill it
    // beforehand.
    EXPECT_FALSE(CheckUnicastIp(0x7F000001, msg, 0));
    EXPECT_STREQ(msg, "unchanged");
    EXPECT_TRUE(CheckUnicastIp(0x0A000001, msg, 0));
    EXPECT_FALSE(CheckUnicastIp(0, msg, 0));
    EXPECT_NE(std::strstr(msg, "0 不是一个有效项"), nullptr);
    // A small buffer is written within its size.
    char small[8];
    // With the buffer full of 'x', a terminator in the last byte can only have been written by the
    // call.
    std::memset(small, 'x', sizeof(small));
    EXPECT_FALSE(CheckUnicastIp(0xF0000000, small, 1, sizeof(small)));
    EXPECT_EQ(small[7], '\0');
}

TEST(AddrEntryTest, TextFieldsAreCutAndTerminated) {
    CAddrEntry e;
    EXPECT_FALSE(e.SetEntryName(nullptr));
    EXPECT_TRUE(e.SetEntryName(std::string(40, 'n').c_str()));
    char name[64];
    e.GetEntryName(name, sizeof(name));
    EXPECT_EQ(std::string(name), std::string(32, 'n'));
    // A buffer of 4 bytes receives three characters and the terminator.
    e.GetEntryName(name, 4);
    EXPECT_STREQ(name, "nnn");
    EXPECT_TRUE(e.SetE164(std::string(20, '1').c_str()));
    char e164[32];
    e.GetE164(e164, sizeof(e164));
    EXPECT_EQ(std::string(e164), std::string(16, '1'));
    // Text that is no address is accepted and stored as the all-ones value, so success here does
    // not mean that the text was valid.
    EXPECT_TRUE(e.SetIPAddr("not an address"));
    char ip[32];
    e.GetIPStr(ip, sizeof(ip));
    EXPECT_STREQ(ip, "255.255.255.255");
    e.GetIPStr(ip, 4);
    EXPECT_STREQ(ip, "255");
}

}  // namespace
