/*
 * Exercises a growable array of fixed-size user records, keeping apart its slots (GetSize) and the
 * records in use (GetCount). The helpers build a record from a name, fill an array with numbered
 * users and read the names back in order, so a test can compare whole contents at once. The cases
 * go through appending and growth, removal, lookup, copying and resizing, with the edge inputs of
 * each.
 */
#include "session/userinfoarray.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

CUserFullInfo User(const std::string& name) {
    CUserFullInfo u;
    u.SetName(name.c_str());
    u.SetPassword(("pw-" + name).c_str());
    return u;
}

std::vector<std::string> Names(CUserInfoArray& a) {
    std::vector<std::string> names;
    for (int i = 0; i < a.GetCount(); ++i) {
        names.emplace_back(a.GetAt(i)->GetName());
    }
    return names;
}

// Compares the whole record byte by byte, so text left behind a cleared string's terminator also
// counts as not zeroed.
bool IsZeroed(const CUserFullInfo& u) {
    const unsigned char zero[sizeof(CUserFullInfo)] = {};
    return std::memcmp(&u, zero, sizeof(u)) == 0;
}

// Fills an array with users named u0, u1, ...
void Fill(CUserInfoArray& a, int n) {
    for (int i = 0; i < n; ++i) {
        CUserFullInfo u = User("u" + std::to_string(i));
        a.Append(&u, 1);
    }
}

TEST(CUserInfoArrayTest, StartsWithFiveZeroedSlotsAndNoRecords) {
    CUserInfoArray a;
    EXPECT_EQ(a.GetSize(), 5);
    EXPECT_EQ(a.GetCount(), 0);
    EXPECT_EQ(a.GetGrowBy(), 5);
    EXPECT_EQ(a.GetAt(0), nullptr);
}

TEST(CUserInfoArrayTest, AppendReturnsTheLastIndexAndGrowsInSteps) {
    CUserInfoArray a;
    const CUserFullInfo batch[3] = {User("a"), User("b"), User("c")};
    EXPECT_EQ(a.Append(batch, 3), 2);
    EXPECT_EQ(a.GetSize(), 5);
    // Three records plus two fill the five slots exactly, so the array must not grow yet.
    EXPECT_EQ(a.Append(batch, 2), 4);
    EXPECT_EQ(a.GetSize(), 5);
    // Six records do not fit in five: 5 * (6 / 5 + 1) = 10 slots.
    EXPECT_EQ(a.Append(batch + 2, 1), 5);
    EXPECT_EQ(a.GetSize(), 10);
    EXPECT_EQ(Names(a), (std::vector<std::string>{"a", "b", "c", "a", "b", "c"}));
    // The stored achPassword is passed, not the plain text: SetPassword keeps a digest, and the
    // comparison is between digests.
    EXPECT_TRUE(a.GetAt(5)->IsPassWordEqual(batch[2].achPassword));
}

TEST(CUserInfoArrayTest, GrowthStepOfZeroCountsAsFive) {
    CUserInfoArray a(0, 0);
    EXPECT_EQ(a.GetSize(), 0);
    Fill(a, 1);
    EXPECT_EQ(a.GetSize(), 5);
    // Fill numbers from u0 again, but only the total matters here: 1 + 4 = 5 records still fit.
    Fill(a, 4);
    EXPECT_EQ(a.GetSize(), 5);
}

TEST(CUserInfoArrayTest, AppendRefusesNothingToAppend) {
    CUserInfoArray a;
    const CUserFullInfo u = User("a");
    EXPECT_EQ(a.Append(nullptr, 1), -1);
    EXPECT_EQ(a.Append(&u, 0), -1);
    EXPECT_EQ(a.Append(&u, -3), -1);
    EXPECT_EQ(a.GetCount(), 0);
}

TEST(CUserInfoArrayTest, AppendFromItsOwnRecordsSurvivesGrowth) {
    CUserInfoArray a;
    Fill(a, 5);
    // The source lies in the storage that growth replaces, so the records must be copied before
    // the old slots go. Ten records give 5 * (10 / 5 + 1) = 15 slots.
    EXPECT_EQ(a.Append(a.GetAt(0), 5), 9);
    EXPECT_EQ(a.GetSize(), 15);
    EXPECT_EQ(Names(a), (std::vector<std::string>{"u0", "u1", "u2", "u3", "u4", "u0", "u1", "u2",
                                                  "u3", "u4"}));
}

TEST(CUserInfoArrayTest, RemoveAtClipsMovesDownAndZeroesTheTail) {
    struct Case {
        int index, n, result;
        std::vector<std::string> left;
    } cases[] = {
        {3, 10, 2, {"u0", "u1", "u2"}},
        {1, 2, 2, {"u0", "u3", "u4"}},
        {0, 1, 1, {"u1", "u2", "u3", "u4"}},
        {4, 1, 1, {"u0", "u1", "u2", "u3"}},
        {2, 0, 0, {"u0", "u1", "u2", "u3", "u4"}},
        {5, 1, -1, {"u0", "u1", "u2", "u3", "u4"}},
        {-1, 1, -1, {"u0", "u1", "u2", "u3", "u4"}},
    };
    for (const Case& c : cases) {
        CUserInfoArray a;
        Fill(a, 5);
        // Keeps a raw pointer to the slots because GetAt does not hand out slots beyond the count.
        // It stays valid as long as removal does not reallocate.
        const CUserFullInfo* slots = a.GetAt(0);
        EXPECT_EQ(a.RemoveAt(c.index, c.n), c.result) << c.index << "," << c.n;
        EXPECT_EQ(Names(a), c.left) << c.index << "," << c.n;
        EXPECT_EQ(a.GetSize(), 5);
        for (int i = a.GetCount(); i < 5; ++i) {
            EXPECT_TRUE(IsZeroed(slots[i])) << "slot " << i;
        }
    }
}

TEST(CUserInfoArrayTest, RecordsAtUnalignedSlotsWork) {
    // 417-byte records: every other slot starts at an odd address.
    CUserInfoArray a;
    Fill(a, 2);
    CUserFullInfo* second = a.GetAt(1);
    second->SetPassword("abc");
    second->dwReserved = 1;
    // The stored form is the MD5 of the password as 32 lowercase hex digits.
    EXPECT_STREQ(second->GetPassword(), "9098b617171e5464c43a69093fed6963");
    // Copied to a local first, since EXPECT_EQ takes references and must not bind one to a
    // misaligned member.
    const uint32_t reserved = second->dwReserved;
    EXPECT_EQ(reserved, 1u);
    EXPECT_TRUE(second->IsEqualName("u1"));
}

TEST(CUserInfoArrayTest, FindByName) {
    CUserInfoArray a;
    Fill(a, 3);
    const CUserFullInfo dup = User("u1");
    // The duplicate lands at index 3; the search must still return the first match, 1.
    a.Append(&dup, 1);
    EXPECT_EQ(a.FindByName("u1"), 1);
    EXPECT_EQ(a.FindByName("u2"), 2);
    EXPECT_EQ(a.FindByName("u9"), -1);
    EXPECT_EQ(a.FindByName(""), -1);
    EXPECT_EQ(a.FindByName(nullptr), -1);
}

TEST(CUserInfoArrayTest, CopyHoldsExactlyTheRecordsInUse) {
    CUserInfoArray a(5, 7);
    Fill(a, 3);
    // The target starts with more slots and records than the source, so the assignment must shrink
    // it and drop its old contents.
    CUserInfoArray b(20, 5);
    Fill(b, 12);
    b = a;
    EXPECT_EQ(b.GetSize(), 3);
    EXPECT_EQ(b.GetCount(), 3);
    EXPECT_EQ(b.GetGrowBy(), 7);
    EXPECT_EQ(Names(b), Names(a));
    EXPECT_EQ(std::memcmp(b.GetAt(0), a.GetAt(0), 3 * sizeof(CUserFullInfo)), 0);

    b = b;  // a copy onto itself changes nothing
    EXPECT_EQ(Names(b), Names(a));

    // Five slots but no records: the copy follows the count, so it gets no slots.
    CUserInfoArray empty(5, 5);
    CUserInfoArray c(empty);
    EXPECT_EQ(c.GetSize(), 0);
    EXPECT_EQ(c.GetCount(), 0);
}

TEST(CUserInfoArrayTest, SetSizeGivesZeroedSlotsAndRemoveAllFreesThem) {
    CUserInfoArray a;
    Fill(a, 4);
    a.SetSize(2);
    EXPECT_EQ(a.GetSize(), 2);
    // SetSize counts its new slots as records, unlike the constructor, whose slots leave the count
    // at 0. The four old users are discarded.
    EXPECT_EQ(a.GetCount(), 2);
    EXPECT_TRUE(IsZeroed(*a.GetAt(0)));
    EXPECT_EQ(a.GetAt(1)->GetActor(), 0);

    a.RemoveAll();
    EXPECT_EQ(a.GetSize(), 0);
    EXPECT_EQ(a.GetCount(), 0);
    EXPECT_EQ(a.GetAt(0), nullptr);
    Fill(a, 1);
    EXPECT_EQ(a.GetSize(), 5);
    EXPECT_EQ(Names(a), std::vector<std::string>{"u0"});
}

TEST(CUserInfoArrayTest, GrowthAtLeastDoublesSoThatAppendsStayLinear) {
    CUserInfoArray a;
    std::vector<int> sizes{a.GetSize()};
    const CUserFullInfo u = User("u");
    for (int i = 0; i < 10000; ++i) {
        ASSERT_EQ(a.Append(&u, 1), i);
        if (a.GetSize() != sizes.back()) sizes.push_back(a.GetSize());
    }
    // 5, 10, 20, ... : a dozen moves of the records, not two thousand.
    EXPECT_LE(sizes.size(), 13u);
    // With exact doubling, 5 * 2^11 = 10240 slots hold the 10000 records after 12 different sizes.
    for (size_t i = 1; i < sizes.size(); ++i) EXPECT_GE(sizes[i], 2 * sizes[i - 1]);
    EXPECT_LE(a.GetSize(), 2 * a.GetCount());
}

}  // namespace
