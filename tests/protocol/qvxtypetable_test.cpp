/*
 * Checks the tables that describe the protocol's types at run time. Ids fall into three ranges,
 * atoms from 1 to 10, enumerations from 21 to 375 and records from 401 to 939, with gaps in which
 * every look-up must fail. A record is an array of member rows closed by an emxDataTypeEnd row
 * that carries the record's name and total size, and the helpers walk rows up to that end. The
 * tests compare look-ups by id, by name and by table position with each other, then recompute each
 * record's layout from its rows. They only read the tables, so their order does not matter.
 */
#include "protocol/qvxtypetable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <map>
#include <string>

#include "protocol/qvxrecords.h"

// The generated types are usable as the controllers use them.
static_assert(emDevInvalid == -1 && emWQNubo_Win7 == 0);
static_assert(em_audmix_mdl == 4 && em_bas_mdl == 6 && em_audbas_mdl == 12 && em_max_mdl == 15);
static_assert(emWQCapSmall == 1 && emWQCapEnd == 2);
static_assert(sizeof(EmWqColor) == 4 && sizeof(EmEthState) == 4);
// These compiled sizes and offsets tie the C++ types to the tables: 76 and 24 appear again in the
// rows of record 401 below.
static_assert(sizeof(TWQFTPFileInfo) == 76 && offsetof(TWQFTPFileInfo, achPassword) == 24);
static_assert(sizeof(TWQYouAreSeeing) == 84 && sizeof(TWqYouAreSeeing) == 260);

namespace {

// Needs a row array that is not null and has an end row; nothing else stops the walk.
const TXDATAINFO* EndRow(const TXDATAINFO* row) {
    while (row->type != emxDataTypeEnd) ++row;
    return row;
}

// An unknown record gives a null row, skips the loop and ends in the same failure as an unknown
// member. ADD_FAILURE does not leave the calling test, and the ASSERT macros cannot be used in a
// function that returns a value, so callers check the result for null themselves.
const TXDATAINFO* Member(const char* record, const char* member) {
    const TXDATAINFO* row = QvxFindRecordDesc(record);
    for (; row != nullptr && row->type != emxDataTypeEnd; ++row) {
        if (std::strcmp(row->member, member) == 0) return row;
    }
    ADD_FAILURE() << record << "." << member << " not found";
    return nullptr;
}

TEST(QvxTypeTable, TablesHoldEveryTypeInIdOrder) {
    const TXDATAINFO* const* enums = QvxGetEnumDescTable();
    const TXDATAINFO* const* records = QvxGetRecordDescTable();
    for (size_t i = 0; i < QVX_ENUM_COUNT; ++i) {
        ASSERT_NE(enums[i], nullptr);
        // The id follows from the position, 21 + i for enumerations and 401 + i for records, so
        // inserting a type in the middle shifts the ids of all types after it.
        EXPECT_EQ(enums[i]->type, 21 + i);
        EXPECT_STREQ(enums[i]->typeName, "enum");
        EXPECT_EQ(enums[i]->size, 4u);
        EXPECT_STREQ(enums[i]->owner, enums[i]->member);
        EXPECT_EQ(QvxFindEnumDesc(enums[i]->owner), enums[i]);
    }
    // The slot behind the last entry is a null pointer, so the table can also be walked without
    // its count.
    EXPECT_EQ(enums[QVX_ENUM_COUNT], nullptr);
    size_t members = 0;
    for (size_t i = 0; i < QVX_RECORD_COUNT; ++i) {
        ASSERT_NE(records[i], nullptr);
        EXPECT_EQ(QvxGetRecordDesc(401 + i), records[i]);
        EXPECT_EQ(QvxFindRecordDesc(records[i]->owner), records[i]);
        const TXDATAINFO* end = EndRow(records[i]);
        // The end row lies directly behind the last member, so the pointer difference is the
        // number of members. The total notices a member lost or added anywhere, even where the
        // layout still adds up.
        members += end - records[i];
        EXPECT_STREQ(end->member, records[i]->owner);
        EXPECT_EQ(QvxGetTypeSize(401 + i), end->size);
    }
    EXPECT_EQ(records[QVX_RECORD_COUNT], nullptr);
    EXPECT_EQ(members, 2539u);

    EXPECT_STREQ(QvxGetRecordDesc(401)->owner, "TWQFTPFileInfo");
    EXPECT_STREQ(QvxGetRecordDesc(939)->owner, "TWQSelfInspectionInfo");
    EXPECT_STREQ(QvxGetEnumDesc(21)->owner, "EmWQDevRegUpdateSer");
    EXPECT_STREQ(QvxGetEnumDesc(375)->owner, "EmEthState");
    // Values on both sides of each range: 11 and 20 lie between atoms and enumerations, 376 and
    // 400 between enumerations and records, and 940 follows the last record.
    for (uint32_t id : {0u, 11u, 19u, 20u, 376u, 399u, 400u, 940u, 999u, 1000u, 70000u}) {
        EXPECT_EQ(QvxGetEnumDesc(id), nullptr) << id;
        EXPECT_EQ(QvxGetRecordDesc(id), nullptr) << id;
        EXPECT_EQ(QvxGetTypeSize(id), 0u) << id;
    }
}

TEST(QvxTypeTable, AtomsAreFoundByPosition) {
    struct Case {
        uint32_t id;
        const char* name;
        uint32_t rowId;
        uint32_t size;
    };
    // The first number is the position and the third the id inside the row; they part at the end
    // of the table. Position 8 is time_t with row id 10, position 9 is u32_ip with row id 8, and
    // position 10 is the second u8 with row id 9.
    const Case cases[] = {{1, "s32", 1, 4}, {2, "BOOL32", 2, 4},  {3, "BOOL", 3, 4},
                          {4, "u8", 4, 1},  {5, "s8", 5, 1},      {6, "u16", 6, 2},
                          {7, "u32", 7, 4}, {8, "time_t", 10, 4}, {9, "u32_ip", 8, 4},
                          {10, "u8", 9, 1}};
    for (const Case& c : cases) {
        const TXDATAINFO* row = QvxGetAtomDesc(c.id);
        ASSERT_NE(row, nullptr) << c.id;
        EXPECT_STREQ(row->owner, c.name);
        EXPECT_STREQ(row->typeName, c.name);
        EXPECT_STREQ(row->member, c.name);
        EXPECT_EQ(row->type, c.rowId);
        EXPECT_EQ(row->size, c.size);
        EXPECT_EQ(row->count, 1u);
        EXPECT_EQ(QvxGetAtomDescTable()[c.id - 1], row);
    }
    EXPECT_EQ(QvxGetAtomDesc(0), nullptr);
    EXPECT_EQ(QvxGetAtomDesc(11), nullptr);
    EXPECT_EQ(QvxGetAtomDesc(21), nullptr);
}

TEST(QvxTypeTable, RecordRowsFollowTheLayoutRule) {
    const TXDATAINFO* ftp = QvxGetRecordDesc(401);
    // Offsets of the eight member rows. achUserName starts at 7 and holds 16 bytes, so the next
    // member starts at 23. Row 8 is the end row, and its size is that of the whole record.
    const uint32_t offsets[] = {0, 4, 6, 7, 23, 24, 40, 41};
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(ftp[i].offset, offsets[i]) << i;
    EXPECT_EQ(ftp[0].type, emxU32Ip);
    EXPECT_STREQ(ftp[3].member, "achUserName");
    EXPECT_EQ(ftp[3].count, 16u);
    EXPECT_EQ(ftp[8].type, emxDataTypeEnd);
    EXPECT_EQ(ftp[8].size, 76u);
    EXPECT_STREQ(ftp[8].typeName, "");

    // A list of six texts of 17 bytes.
    const TXDATAINFO* out = Member("TAVInnerMatrixScheme", "achOutPortName");
    const TXDATAINFO* in = Member("TAVInnerMatrixScheme", "achInPortName");
    ASSERT_TRUE(out && in);
    EXPECT_EQ(out->rows, 6u);
    // For a list of texts, count is the total number of characters, 6 * 17 = 102, and rows tells
    // how many texts share them. The first list starts at 28, so the second starts at 28 + 102 =
    // 130 and the record ends at 130 + 102 = 232.
    EXPECT_EQ(out->count, 102u);
    EXPECT_EQ(out->size, 1u);
    EXPECT_EQ(out->offset, 28u);
    EXPECT_EQ(in->rows, 6u);
    EXPECT_EQ(in->offset, 130u);
    EXPECT_EQ(QvxFindRecordDesc("TAVInnerMatrixScheme"), QvxGetRecordDesc(476));
    EXPECT_EQ(QvxGetTypeSize(476), 232u);

    // Members of record and enumeration type carry that type's id and name.
    const TXDATAINFO* list = Member("TAddConfList", "m_atTmpList");
    ASSERT_NE(list, nullptr);
    EXPECT_STREQ(list->typeName, "TWQConfInfo");
    EXPECT_EQ(list->count, 3u);
    EXPECT_EQ(list->size, QvxGetTypeSize(list->type));
    const TXDATAINFO* mix = Member("TAudMixStat", "m_emMixStatus");
    ASSERT_NE(mix, nullptr);
    EXPECT_STREQ(mix->typeName, "EmWqMixStatus");
    EXPECT_EQ(QvxGetEnumDesc(mix->type), QvxFindEnumDesc("EmWqMixStatus"));

    EXPECT_EQ(EndRow(QvxFindRecordDesc("TWQVuskManuProductWQ"))->size, 1u);
    // This size does not fit 16 bits, so the size column has to be wider than that.
    EXPECT_EQ(EndRow(QvxFindRecordDesc("TWQAllConfDovInfo"))->size, 454660u);
}

// An atom is aligned to its own size, an enumeration to 4, and a record to the largest alignment
// among its members, found by recursion into nested records. The recursion ends because a record
// cannot contain itself by value. The id must be a known one, since the record branch uses its row
// without a null check.
uint32_t AlignOf(uint32_t type) {
    if (QvxGetAtomDesc(type) != nullptr) return QvxGetTypeSize(type);
    if (QvxGetEnumDesc(type) != nullptr) return 4;
    uint32_t align = 1;
    for (const TXDATAINFO* row = QvxGetRecordDesc(type); row->type != emxDataTypeEnd; ++row)
        align = std::max(align, AlignOf(row->type));
    return align;
}

TEST(QvxTypeTable, EveryRecordIsNaturallyAligned) {
    std::map<uint32_t, int> byAlign;
    for (uint32_t id = 401; id <= 939; ++id) {
        const uint32_t align = AlignOf(id);
        ++byAlign[align];
        uint32_t end = 0;
        const TXDATAINFO* row = QvxGetRecordDesc(id);
        for (; row->type != emxDataTypeEnd; ++row) {
            // Packed tightly after the previous member, at the member's own alignment.
            const uint32_t a = AlignOf(row->type);
            // Rounds the end of the previous member up to a multiple of a: with end 7 and
            // alignment 4, (7 + 3) / 4 * 4 gives 8.
            EXPECT_EQ(row->offset, (end + a - 1) / a * a) << row->owner << "." << row->member;
            EXPECT_EQ(row->size, QvxGetTypeSize(row->type));
            end = row->offset + row->size * row->count;
        }
        // The loop has stopped on the end row, so row->size is now the record's size. It is
        // rounded up to the record's own alignment, which keeps the elements of an array of such
        // records aligned.
        EXPECT_EQ(row->size, (end + align - 1) / align * align) << row->owner;
    }
    // The three counts add up to 539, the number of ids from 401 to 939, so no other alignment
    // occurs.
    EXPECT_EQ(byAlign[4], 452);
    EXPECT_EQ(byAlign[2], 32);
    EXPECT_EQ(byAlign[1], 55);
}

TEST(QvxTypeTable, NamesAreCaseSensitive) {
    ASSERT_NE(QvxFindRecordDesc("TWQYouAreSeeing"), nullptr);
    ASSERT_NE(QvxFindRecordDesc("TWqYouAreSeeing"), nullptr);
    EXPECT_EQ(EndRow(QvxFindRecordDesc("TWQYouAreSeeing"))->size, 84u);
    EXPECT_EQ(EndRow(QvxFindRecordDesc("TWqYouAreSeeing"))->size, 260u);
    EXPECT_EQ(QvxFindRecordDesc("twqyouareseeing"), nullptr);
    // A name that lacks its last letter must not match, so the look-up has to compare whole names
    // and not prefixes.
    EXPECT_EQ(QvxFindRecordDesc("TWQFTPFileInf"), nullptr);
    EXPECT_EQ(QvxFindRecordDesc(""), nullptr);
    EXPECT_EQ(QvxFindRecordDesc(nullptr), nullptr);
    // Records and enumerations are looked up separately; a valid name of one kind is unknown to
    // the other.
    EXPECT_EQ(QvxFindRecordDesc("EmEthState"), nullptr);
    EXPECT_EQ(QvxFindEnumDesc("TWQFTPFileInfo"), nullptr);
    EXPECT_EQ(QvxFindEnumDesc("emwqtransparency"), nullptr);
    EXPECT_NE(QvxFindEnumDesc("emWqTransparency"), nullptr);
}

TEST(QvxTypeTable, SecretMembersAreMarked) {
    const char* const secrets[][2] = {{"TWQFTPFileInfo", "achPassword"},
                                      {"TEncryptKey", "byKey"},
                                      {"TWqEncryptKey", "byKey"},
                                      {"TWQSrtpCrypto", "m_byCryptoKey"}};
    for (const auto& s : secrets) {
        const TXDATAINFO* row = Member(s[0], s[1]);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->flags & QVX_ROW_SECRET, QVX_ROW_SECRET) << s[0] << "." << s[1];
    }
    EXPECT_EQ(Member("TWQFTPFileInfo", "byPasswordLen")->flags, 0u);
    EXPECT_EQ(Member("TWQSrtpCrypto", "m_dwCryptoKeyLen")->flags, 0u);
    // Every member whose name says password is marked.
    size_t marked = 0;
    for (uint32_t id = 401; id <= 939; ++id) {
        for (const TXDATAINFO* row = QvxGetRecordDesc(id); row->type != emxDataTypeEnd; ++row) {
            const std::string name = row->member;
            // Only arrays are held to the rule. byPasswordLen also has "Passw" in its name but is
            // a length, and it is expected above to carry no flag.
            const bool text = row->count > 1;
            if (text && (name.find("Pwd") != std::string::npos ||
                         name.find("Passw") != std::string::npos)) {
                EXPECT_TRUE(row->flags & QVX_ROW_SECRET) << row->owner << "." << name;
            }
            marked += (row->flags & QVX_ROW_SECRET) != 0;
        }
    }
    // Keeps the loop from passing on nothing: if no row carried the flag and no name matched, the
    // checks above would never run.
    EXPECT_GT(marked, 20u);
}

TEST(QvxTypeTable, EnumerationValueNames) {
    const TQvxEnumValue* const* table = QvxGetEnumValueTable();
    for (size_t i = 0; i < QVX_ENUM_NAMED_COUNT; ++i) ASSERT_NE(table[i], nullptr) << i;
    EXPECT_EQ(table[QVX_ENUM_NAMED_COUNT], nullptr);

    const TQvxEnumValue* dev = QvxGetEnumValues(21);
    ASSERT_NE(dev, nullptr);
    EXPECT_STREQ(dev[0].name, "emDevInvalid");
    EXPECT_EQ(dev[0].value, -1);
    EXPECT_EQ(dev[1].value, 0);
    // A list ends at the entry whose name is null. The value cannot mark the end, because -1 is
    // also the value of emDevInvalid, the first real entry.
    EXPECT_EQ(dev[6].name, nullptr);  // end of the list
    EXPECT_EQ(dev[6].value, -1);

    const uint32_t eqp = QvxFindEnumDesc("EMEqpType")->type;
    EXPECT_STREQ(QvxGetEnumValueName(eqp, 4), "em_audmix_mdl");
    EXPECT_EQ(QvxGetEnumValueName(eqp, 5), nullptr);  // a value without a name
    EXPECT_STREQ(QvxGetEnumValueName(eqp, 6), "em_bas_mdl");
    EXPECT_STREQ(QvxGetEnumValueName(eqp, 15), "em_max_mdl");
    EXPECT_STREQ(QvxGetEnumValueName(QvxFindEnumDesc("EmNmsAlarmCode")->type, 1003),
                 "emNmsAlarmLoseRate");
    // Repeated values: the first name wins.
    EXPECT_STREQ(QvxGetEnumValueName(QvxFindEnumDesc("EmWQCapSign")->type, 1), "emWQCapLeft");
    EXPECT_STREQ(QvxGetEnumValueName(QvxFindEnumDesc("EMtRecEnum")->type, 64),
                 "MT_MAXLEN_RECORD_NAME");
    // "values 0 to 28" and the second list carry no names.
    const TQvxEnumValue* model = QvxGetEnumValues(QvxFindEnumDesc("EmMtModel")->type);
    ASSERT_NE(model, nullptr);
    // Having no names takes two forms: EmMtModel has a list that starts with its end entry, while
    // the ids from 356 on have no list and give a null pointer. Callers have to handle both.
    EXPECT_EQ(model[0].name, nullptr);
    EXPECT_EQ(QvxGetEnumValues(355) != nullptr, true);
    EXPECT_EQ(QvxGetEnumValues(356), nullptr);
    EXPECT_EQ(QvxGetEnumValues(375), nullptr);
    EXPECT_EQ(QvxGetEnumValues(20), nullptr);
    EXPECT_EQ(QvxGetEnumValueName(375, 0), nullptr);
}

}  // namespace
