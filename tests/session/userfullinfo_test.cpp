/*
 * Checks the user record both as an object and as a raw block of bytes, then the table that holds
 * many such records. Setters cut text to its field and clear the remainder, getters return
 * terminated text, and the password is kept only as a digest, which the comparison and emptiness
 * checks work on. Because records are also filled and compared byte by byte, field offsets and
 * zeroed tails matter as much as the values read back. The table tests cover its counters and a
 * full copy.
 */
#include "session/userfullinfo.h"
#include "session/usrmanage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

// The 32 lower-case characters that SetPassword("abc") has to store.
constexpr char kDigestAbc[] = "900150983cd24fb0d6963f7d28e17f72";

// Any object may be read through unsigned char, so the tests can check offsets without going
// through the members.
const unsigned char* UserBytes(const CUserFullInfo& u) {
    return reinterpret_cast<const unsigned char*>(&u);
}

TEST(CUserFullInfoTest, NewRecordIsZeroWithActorTwo) {
    CUserFullInfo u;
    for (size_t i = 0; i < sizeof(u); ++i) {
        // Byte 222 is the actor: the name starts at 92, and two 65-character fields lie before the
        // actor, 92 + 65 + 65 = 222. An offset shifted by padding would fail here.
        EXPECT_EQ(UserBytes(u)[i], i == 222 ? 2 : 0) << "byte " << i;
    }
    EXPECT_EQ(u.GetActor(), 2);
    EXPECT_TRUE(u.IsEmpty());
}

TEST(CUserFullInfoTest, RawBytesFromThePeerReadAtTheirOffsets) {
    // A record laid out by hand the way the terminal sends it.
    unsigned char raw[417] = {};
    // The copies leave out the terminator; the zero-initialised array supplies it.
    std::memcpy(raw + 92, "alice", 5);
    std::memcpy(raw + 157, kDigestAbc, 32);
    raw[222] = 1;
    std::memcpy(raw + 223, "Alice Liddell", 13);
    std::memcpy(raw + 288, "room operator", 13);

    CUserFullInfo u;
    std::memcpy(static_cast<void*>(&u), raw, sizeof(raw));
    EXPECT_STREQ(u.GetName(), "alice");
    EXPECT_STREQ(u.GetPassword(), kDigestAbc);
    EXPECT_EQ(u.GetActor(), 1);
    EXPECT_STREQ(u.GetFullName(), "Alice Liddell");
    EXPECT_STREQ(u.GetDiscription(), "room operator");

    // And the setters produce the same bytes.
    CUserFullInfo built;
    built.SetName("alice");
    built.SetPassword("abc");
    built.SetActor(1);
    built.SetFullName("Alice Liddell");
    built.SetDiscription("room operator");
    // This holds only if the setters zero the unused tail of each text and leave the first 92
    // bytes at zero. SetPassword took the plain "abc", while the raw record carries its digest.
    EXPECT_EQ(std::memcmp(UserBytes(built), raw, sizeof(raw)), 0);
}

TEST(CUserFullInfoTest, TextSettersCutToCapacityAndIgnoreNull) {
    CUserFullInfo u;
    // One byte of each field is kept for the terminator: 70 characters are cut to 64 in a 65-byte
    // field, and 200 to 128 in the 129-byte description.
    u.SetName(std::string(70, 'n').c_str());
    u.SetFullName(std::string(70, 'f').c_str());
    u.SetDiscription(std::string(200, 'd').c_str());
    EXPECT_EQ(std::string(u.GetName()), std::string(64, 'n'));
    EXPECT_EQ(std::string(u.GetFullName()), std::string(64, 'f'));
    EXPECT_EQ(std::string(u.GetDiscription()), std::string(128, 'd'));
    EXPECT_EQ(u.GetActor(), 2) << "the name must not spill into the next field";

    // Null means "leave as it is", not "clear": the cut texts from above must still be there.
    u.SetName(nullptr);
    u.SetFullName(nullptr);
    u.SetDiscription(nullptr);
    EXPECT_EQ(std::string(u.GetName()), std::string(64, 'n'));
    EXPECT_EQ(std::string(u.GetFullName()), std::string(64, 'f'));
    EXPECT_EQ(std::string(u.GetDiscription()), std::string(128, 'd'));

    // A shorter text clears what the longer one left.
    u.SetName("bob");
    for (size_t i = 3; i < sizeof(u.achName); ++i) {
        EXPECT_EQ(u.achName[i], '\0');
    }
}

// With every byte set to 'x' no field has a terminator, and a plain strlen on one would run into
// the next. Each getter has to stop at its field size less one.
TEST(CUserFullInfoTest, GettersNeverReadPastAnUnterminatedField) {
    CUserFullInfo u;
    std::memset(static_cast<void*>(&u), 'x', sizeof(u));
    EXPECT_EQ(std::strlen(u.GetName()), 64u);
    EXPECT_EQ(std::strlen(u.GetPassword()), 64u);
    EXPECT_EQ(std::strlen(u.GetFullName()), 64u);
    EXPECT_EQ(std::strlen(u.GetDiscription()), 128u);
}

TEST(CUserFullInfoTest, SetPasswordStoresTheLowerCaseDigestOnly) {
    CUserFullInfo u;
    u.SetPassword("abc");
    EXPECT_STREQ(u.GetPassword(), kDigestAbc);
    EXPECT_FALSE(u.IsEmpty());
    // The plain text is nowhere in the record, and the working state stays zero.
    const std::string bytes(reinterpret_cast<const char*>(&u), sizeof(u));
    // The string is built with an explicit length, so zero bytes do not end the search early. The
    // digest itself does not contain "abc", so a hit could only be the plain text.
    EXPECT_EQ(bytes.find("abc"), std::string::npos);
    const unsigned char zero[92] = {};
    EXPECT_EQ(std::memcmp(UserBytes(u), zero, sizeof(zero)), 0);

    u.SetPassword(nullptr);
    EXPECT_STREQ(u.GetPassword(), kDigestAbc);
}

// Stores the text as given, without digesting it again. The password field ends right before the
// actor at 222, so the unchanged 2 shows that the cut text and its terminator stay inside.
TEST(CUserFullInfoTest, SetEncryptedPasswordCopiesAtMost64Characters) {
    CUserFullInfo u;
    u.SetEncryptedPassword(kDigestAbc);
    EXPECT_STREQ(u.GetPassword(), kDigestAbc);
    u.SetEncryptedPassword(std::string(70, 'e').c_str());
    EXPECT_EQ(std::string(u.GetPassword()), std::string(64, 'e'));
    EXPECT_EQ(u.GetActor(), 2);
}

// The argument is compared with the stored digest, so a caller holding plain text has to digest it
// first, in lower case.
TEST(CUserFullInfoTest, PasswordComparisonIsOfWholeTexts) {
    CUserFullInfo u;
    u.SetPassword("abc");
    struct Case {
        const char* text;
        bool equal;
    } cases[] = {
        {kDigestAbc, true},
        {"", false},
        {"900150983cd24fb0", false},                   // a prefix
        {"900150983cd24fb0d6963f7d28e17f72a", false},  // one more character
        {"900150983CD24FB0D6963F7D28E17F72", false},   // upper case
        {nullptr, false},
    };
    for (const Case& c : cases) {
        // A null pointer must not be streamed as text, hence the substitute for the null case.
        EXPECT_EQ(u.IsPassWordEqual(c.text), c.equal) << (c.text ? c.text : "(null)");
    }
    CUserFullInfo empty;
    // A record without a password equals the empty text, whereas an unnamed record matches no
    // name, not even an empty one.
    EXPECT_TRUE(empty.IsPassWordEqual(""));
}

// The limit lies between 16 and 17 characters. No name is set in either case, so the length of the
// password text alone decides.
TEST(CUserFullInfoTest, IsEmptyCountsTheDigestCharacters) {
    CUserFullInfo u;
    u.SetEncryptedPassword(std::string(16, '0').c_str());
    EXPECT_TRUE(u.IsEmpty());
    u.SetEncryptedPassword(std::string(17, '0').c_str());
    EXPECT_FALSE(u.IsEmpty());
}

TEST(CUserFullInfoTest, NameComparison) {
    CUserFullInfo u;
    u.SetName("admin");
    struct Case {
        const char* text;
        bool equal;
    } cases[] = {
        {"admin", true},   {"Admin", false}, {"admi", false},
        {"admin1", false}, {"", false},      {nullptr, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(u.IsEqualName(c.text), c.equal) << (c.text ? c.text : "(null)");
    }
    CUserFullInfo unnamed;
    EXPECT_FALSE(unnamed.IsEqualName(""));

    // A received 65-character name without terminator compares as its first 64.
    CUserFullInfo raw;
    std::memset(raw.achName, 'k', sizeof(raw.achName));
    EXPECT_TRUE(raw.IsEqualName(std::string(64, 'k').c_str()));
    EXPECT_FALSE(raw.IsEqualName(std::string(65, 'k').c_str()));
}

TEST(CUserFullInfoTest, MemberSizesAndKinds) {
    // Indexed by member id; the nine sizes add up to 417, the length of the raw record above. Ids
    // from 9 up have no member and give size 0 and "not a string".
    const int len[] = {16, 8, 64, 65, 65, 1, 65, 129, 4};
    const bool text[] = {false, false, false, true, true, false, true, true, false};
    for (uint8_t id = 0; id < 9; ++id) {
        EXPECT_EQ(CUserFullInfo::GetMemLen(id), len[id]) << int(id);
        EXPECT_EQ(CUserFullInfo::IsMemString(id), text[id]) << int(id);
    }
    for (uint8_t id : {uint8_t{9}, uint8_t{255}}) {
        EXPECT_EQ(CUserFullInfo::GetMemLen(id), 0);
        EXPECT_FALSE(CUserFullInfo::IsMemString(id));
    }
}

TEST(CUserFullInfoTest, EmptyAndCopy) {
    CUserFullInfo u;
    u.SetName("carol");
    u.SetPassword("abc");
    u.SetActor(1);
    u.dwReserved = 1;

    CUserFullInfo copy;
    copy = u;
    EXPECT_EQ(std::memcmp(&copy, &u, sizeof(u)), 0);

    // Empty restores the state of a new record, in which the actor is 2, so the result is not all
    // zeros.
    u.Empty();
    CUserFullInfo fresh;
    EXPECT_EQ(std::memcmp(&fresh, &u, sizeof(u)), 0);
}

TEST(CUsrManageTest, CountersAndCopy) {
    // Created on the heap because the table is large: m_abyBlock4 alone has at least 65536 bytes,
    // which could strain a test's stack.
    auto table = std::make_unique<CUsrManage>();
    EXPECT_EQ(table->GetUserNum(), 0);
    EXPECT_EQ(table->GetLastError(), 0);
    EXPECT_EQ(table->m_atUser[127].GetActor(), 2);

    // GetLastError returns only the low 16 bits, so 0xABCD1234 reads back as 0x1234.
    table->m_dwLastError = 0xABCD1234;
    // 200 does not fit a signed byte and would come back as -56 if the count were treated as one.
    table->m_byUserNum = 200;
    table->m_atUser[5].SetName("dave");
    table->m_abyBlock4[65535] = 9;
    table->m_tLastUser.SetName("erin");
    EXPECT_EQ(table->GetLastError(), 0x1234);
    EXPECT_EQ(table->GetUserNum(), 200);

    auto copy = std::make_unique<CUsrManage>();
    *copy = *table;
    EXPECT_EQ(copy->GetLastError(), 0x1234);
    EXPECT_EQ(copy->GetUserNum(), 200);
    EXPECT_STREQ(copy->m_atUser[5].GetName(), "dave");
    EXPECT_EQ(copy->m_abyBlock4[65535], 9);
    EXPECT_STREQ(copy->m_tLastUser.GetName(), "erin");
}

}  // namespace
