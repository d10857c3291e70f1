// The sort predicates of the lists and the record equalities of the pages.

#include "app/RecordOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// GBK bytes (GB2312 code table) and the initial of each.
const std::string kRecordorderZhong = "\xd6\xd0";  // 中 Z
// The characters are joined with + into names, and each two-byte character gives one letter of the
// key: 会, 议 and 室 together give HYS.
const std::string kRecordorderGuo = "\xb9\xfa";    // 国 G
const std::string kRecordorderHui = "\xbb\xe1";    // 会 H
const std::string kRecordorderYi = "\xd2\xe9";     // 议 Y
const std::string kRecordorderShi = "\xca\xd2";    // 室 S
const std::string kA = "\xb0\xa1";                 // 啊 A

// Fills a fixed text field, cutting the text to N - 1 bytes so that a terminating zero always
// remains; 70 bytes put into a char[65] leave 64. Clearing the field first removes the rest of a
// longer earlier text when a test sets the same field again.
template <size_t N>
void Set(char (&ach)[N], const std::string& str) {
    std::memset(ach, 0, N);
    std::memcpy(ach, str.data(), std::min(str.size(), N - 1));
}

// Sets just the fields these tests order by: the endpoint id, the type and the room name. Ids
// matter even where a test is about names, because two records with the same id compare as equal.
TDovInfo Room(uint16_t wEpID, const std::string& strName,
              EmWQEndpointType emType = emWQEndpointTypeDOV) {
    TDovInfo t;
    t.m_wEpID = wEpID;
    t.m_emEpType = emType;
    Set(t.m_achRoomName, strName);
    return t;
}

// Checks a predicate on a pair both ways.
template <class T, class Pred>
void ExpectOrder(Pred pred, const T& tA, const T& tB, bool bALess, bool bBLess,
                 const char* szWhat) {
    // Both directions are checked because equality shows only as false both ways. A predicate that
    // answered true both ways would break the strict ordering that std::sort requires.
    EXPECT_EQ(pred(tA, tB), bALess) << szWhat << " (a < b)";
    EXPECT_EQ(pred(tB, tA), bBLess) << szWhat << " (b < a)";
}

}  // namespace

TEST(PinyinLessTest, ComparesInitialsNotBytes) {
    struct Case {
        std::string strA, strB;
        bool bLess;
    } const aCases[] = {
        {kRecordorderHui + kRecordorderYi + kRecordorderShi, kRecordorderZhong + kRecordorderGuo,
         true},  // HYS < ZG
        {kRecordorderZhong + kRecordorderGuo, kRecordorderHui + kRecordorderYi, false},
        {kRecordorderHui, "i", true},  // H < I: Chinese and Latin interleave
        {"z", kA, false},              // Z > A, though 'z' < 0xB0 as bytes
        {"abc", "ABD", true},          // letters are upper-cased
        {"abc", "ABC", false},         // equal keys
        {"", "a", true},
        {kRecordorderZhong, kRecordorderZhong + kRecordorderGuo, true},  // a prefix first
    };
    for (const Case& c : aCases)
        EXPECT_EQ(PinyinLess(c.strA, c.strB), c.bLess) << c.strA << " / " << c.strB;
}

// The checks show which criterion wins: the same endpoint id means equal, then rooms go before
// servers and MCUs, and only then does the name decide. Servers and MCUs form one group, so the
// MCU "a" goes before the server "b".
TEST(CompareDovByPinyinTest, ServersAndMcusSortAfterRooms) {
    ExpectOrder(CompareDovByPinyin, Room(1, kRecordorderHui + kRecordorderYi),
                Room(2, kRecordorderZhong + kRecordorderGuo), true, false, "HY before ZG");
    ExpectOrder(CompareDovByPinyin, Room(1, "zzz"), Room(2, "aaa", emWQEndpointTypeQAL), true,
                false, "a conference server after every room");
    ExpectOrder(CompareDovByPinyin, Room(1, "zzz"), Room(2, "aaa", emWQEndpointH323MCU), true,
                false, "an MCU after every room");
    ExpectOrder(CompareDovByPinyin, Room(1, "zzz", emWQEndpointH323MT), Room(2, "aaa"), false, true,
                "ordinary terminals are rooms");
    ExpectOrder(CompareDovByPinyin, Room(1, "b", emWQEndpointTypeQAL),
                Room(2, "a", emWQEndpointH323MCU), false, true, "servers among themselves");
    ExpectOrder(CompareDovByPinyin, Room(7, "a"), Room(7, "b"), false, false,
                "same endpoint id is equal");

    std::vector<TDovInfo> v = {Room(1, "mcu", emWQEndpointH323MCU),
                               Room(2, kRecordorderZhong + kRecordorderGuo), Room(3, "abc"),
                               Room(4, kRecordorderHui + kRecordorderYi + kRecordorderShi)};
    std::sort(v.begin(), v.end(), CompareDovByPinyin);
    std::vector<uint16_t> ids;
    for (const TDovInfo& t : v) ids.push_back(t.m_wEpID);
    // The keys are ABC for 3, HYS for 4 and ZG for 2. The MCU comes last although its name would
    // sort between HYS and ZG.
    EXPECT_EQ(ids, (std::vector<uint16_t>{3, 4, 2, 1}));
}

// The sort with keys prepared once keeps the comparator's order, ties and all: rooms of equal
// keys stay in their order, and two records of one endpoint id are equal whatever their names.
TEST(CompareDovByPinyinTest, ThePreparedSortKeepsTheComparatorsOrder) {
    // In the third list ids 2, 5 and 7 all have the key ZG and must keep that order, while id 8
    // with its empty name comes first. The last list holds id 7 three times under different names,
    // so its expected order is taken from the comparator and not read off the names.
    const std::vector<std::vector<TDovInfo>> lists = {
        {},
        {Room(1, "a")},
        {Room(1, "mcu", emWQEndpointH323MCU), Room(2, kRecordorderZhong + kRecordorderGuo),
         Room(3, "abc"), Room(4, kRecordorderHui + kRecordorderYi + kRecordorderShi), Room(5, "ZG"),
         Room(6, "qal", emWQEndpointTypeQAL), Room(7, "zg"), Room(8, "")},
        {Room(7, "c"), Room(9, "b"), Room(7, "a"), Room(3, "b"), Room(7, "b"), Room(1, "")},
    };
    for (const std::vector<TDovInfo>& list : lists) {
        std::vector<TDovInfo> byComparator = list;
        // The reference must come from a stable sort, since std::sort could leave rooms with equal
        // keys in another order.
        std::stable_sort(byComparator.begin(), byComparator.end(), CompareDovByPinyin);
        std::vector<TDovInfo> prepared = list;
        SortDovsByPinyin(prepared);
        ASSERT_EQ(prepared.size(), byComparator.size());
        for (size_t i = 0; i < prepared.size(); ++i) {
            EXPECT_EQ(prepared[i].m_wEpID, byComparator[i].m_wEpID) << i;
            // The id alone can't tell the three records of id 7 apart, so the names are compared
            // as well.
            EXPECT_EQ(QvxFieldText(prepared[i].m_achRoomName),
                      QvxFieldText(byComparator[i].m_achRoomName))
                << i;
        }
    }
    // Many rooms, a few names each, ids unique: the order is by key, ties in their first order.
    std::vector<TDovInfo> many;
    // The six names repeat in turn, 50 times each over the 300 ids. "a" and 啊 share the key A, and
    // "b" and "B" share B, so the sorted ids start 2, 4, 8, 10 and the B group starts 0, 3, 6, 9.
    // The rooms named 中 follow, and the MCUs (5, 11, 17 and so on) end the list.
    const std::string names[] = {"b", kRecordorderZhong, "a", "B", kA, "mcu"};
    for (uint16_t id = 0; id < 300; ++id)
        many.push_back(
            Room(id, names[id % 6], id % 6 == 5 ? emWQEndpointH323MCU : emWQEndpointTypeDOV));
    std::vector<TDovInfo> byComparator = many;
    std::stable_sort(byComparator.begin(), byComparator.end(), CompareDovByPinyin);
    SortDovsByPinyin(many);
    for (size_t i = 0; i < many.size(); ++i) EXPECT_EQ(many[i].m_wEpID, byComparator[i].m_wEpID);
}

TEST(CompareUserByPinyinTest, ByUserName) {
    CUserFullInfo a, b;
    // The digit stays in the key, so 中 followed by 1 gives Z1, the same key as the upper-cased
    // "z1" below.
    a.SetName((kRecordorderZhong + "1").c_str());
    b.SetName("admin");
    ExpectOrder(CompareUserByPinyin, a, b, false, true, "Z1 after ADMIN");
    b.SetName("z1");
    ExpectOrder(CompareUserByPinyin, a, b, false, false, "Z1 equals z1");
}

TEST(CompareAddrItemTest, KeysOrderRowsButEqualPartsAreEqual) {
    // The sort key is passed in separately from the name, so a check can change one and keep the
    // other. The item type keeps its default here, and only the group helper sets it.
    auto entry = [](int32_t nIdx, const char* szName, const wchar_t* szKey) {
        TAddrItem t;
        t.m_tEntryInfo.m_nEntryIdx = nIdx;
        Set(t.m_tEntryInfo.m_achName, szName);
        t.m_strIndexKey = szKey;
        return t;
    };
    auto group = [](int32_t nIdx, const char* szName, const wchar_t* szKey) {
        TAddrItem t;
        t.m_dwItemType = TAddrItem::kGroupItem;
        t.m_tGroupInfo.m_nGroupIdx = nIdx;
        Set(t.m_tGroupInfo.m_achName, szName);
        t.m_strIndexKey = szKey;
        return t;
    };
    ExpectOrder(CompareAddrItem, entry(1, "b", L"B"), entry(2, "c", L"C"), true, false,
                "entries by key");
    // A blank (0x20) is smaller than any letter, so the group with key "  Z" still goes before the
    // entry with key "A".
    ExpectOrder(CompareAddrItem, group(1, "z", L"  Z"), entry(2, "a", L"A"), true, false,
                "groups first by their two blanks");
    ExpectOrder(CompareAddrItem, entry(1, "b", L"B"), entry(1, "b", L"C"), false, false,
                "equal entry parts are equal whatever the keys");
    ExpectOrder(CompareAddrItem, entry(1, "b", L"B"), entry(2, "b", L"C"), true, false,
                "same name, other index: by key");
    ExpectOrder(CompareAddrItem, group(3, "g", L"  A"), group(3, "g", L"  B"), false, false,
                "equal group parts are equal");
    ExpectOrder(CompareAddrItem, group(3, "g", L"  A"), group(4, "g", L"  B"), true, false,
                "other group index: by key");
    // An entry and a group never count as equal, even with parts that would be.
    TAddrItem tEntry = entry(-1, "", L"B");
    TAddrItem tGroup = group(-1, "", L"  B");
    // The group now carries the same entry part as the entry, so a comparison that ignored the
    // item type would call the two equal. As the kinds differ, the keys decide, and the group's
    // leading blanks put it first.
    tGroup.m_tEntryInfo = tEntry.m_tEntryInfo;
    ExpectOrder(CompareAddrItem, tEntry, tGroup, false, true, "kinds differ: by key");
}

TEST(CompareZvAddrByPinyinTest, ByAlias) {
    TZvAddr a{}, b{};
    Set(a.achAlias, kRecordorderGuo + kA);  // GA
    Set(b.achAlias, "gb");                  // GB
    // Only a gets a number. If the number took part, b with its empty field would come first, so
    // the expected order shows that the alias decides.
    Set(a.achE164, "9");
    ExpectOrder(CompareZvAddrByPinyin, a, b, true, false, "GA before GB");
    // An alias without its terminator is read as its 65 bytes.
    std::memset(a.achAlias, 'h', sizeof(a.achAlias));
    // The key now starts with H, which follows the G of GB, so the expected order is the reverse
    // of the one before.
    ExpectOrder(CompareZvAddrByPinyin, a, b, false, true, "HHH... after GB");
}

namespace {

// Has the two things CompareMtByPinyin needs from a record: the alias it sorts by and an equality
// operator of its own.
struct TMtLike {
    char achMtId[49];
    char achAlias[129];
};

// Equality looks at the id alone and ignores the alias. strcmp needs terminated texts, which Set
// guarantees.
bool operator==(const TMtLike& tA, const TMtLike& tB) {
    return std::strcmp(tA.achMtId, tB.achMtId) == 0;
}

// The extra number lets a test give two records an order that contradicts their names.
struct TNamed {
    int nOther;
    char achName[65];
};

// IsSameUrlTerminal is expected to compare three of these fields; achE164 is here to show that a
// difference in it doesn't count.
struct TTerminalLike {
    char achQuib[65];
    char achDomainQuib[65];
    char achE164[65];
    char achName[65];
};

}  // namespace

TEST(CompareMtByPinyinTest, ByAliasWithTheRecordsOwnEquality) {
    TMtLike a{}, b{};
    Set(a.achMtId, "1");
    Set(b.achMtId, "2");
    Set(a.achAlias, kRecordorderShi);
    Set(b.achAlias, "t");
    ExpectOrder(CompareMtByPinyin<TMtLike>, a, b, true, false, "S before T");
    // With equal ids neither record is less, although the aliases still differ as S and T. The
    // record's equality therefore goes before the alias.
    Set(b.achMtId, "1");
    ExpectOrder(CompareMtByPinyin<TMtLike>, a, b, false, false, "equal records are equal");
}

TEST(RecordOrderTest, PinyinOrderOfAField) {
    // The numbers run against the names, 1 before 0, so the check would fail if the order used
    // nOther instead of the chosen field.
    TNamed a{1, {}}, b{0, {}};
    Set(a.achName, kA + "x");  // AX
    Set(b.achName, "b");
    ExpectOrder(CPinyinOrder<&TNamed::achName>(), a, b, true, false, "AX before B");
    Set(b.achName, "AX");
    ExpectOrder(CPinyinOrder<&TNamed::achName>(), a, b, false, false, "same initials");
}

TEST(RecordOrderTest, ByteOrderOfAField) {
    TNamed a{0, {}}, b{0, {}};
    // As an unsigned byte 0xB0 is 176, above 'z' at 122; as a signed char it would be negative and
    // sort first. The pinyin order gives the opposite result for this pair, since 啊 counts there
    // as A.
    Set(a.achName, kA);  // 0xB0 0xA1: after every ASCII text
    Set(b.achName, "z");
    ExpectOrder(CTextOrder<&TNamed::achName>(), a, b, false, true, "bytes compare unsigned");
    Set(b.achName, kA);
    ExpectOrder(CTextOrder<&TNamed::achName>(), a, b, false, false, "equal texts");
    Set(b.achName, kA + "a");
    ExpectOrder(CTextOrder<&TNamed::achName>(), a, b, true, false, "a prefix first");
}

TEST(IsSameUrlTerminalTest, IdentityTextsAndName) {
    TTerminalLike a{};
    Set(a.achQuib, "q1");
    Set(a.achDomainQuib, "d1");
    Set(a.achName, "room");
    Set(a.achE164, "100");
    TTerminalLike b = a;
    Set(b.achE164, "200");  // not compared
    EXPECT_TRUE(IsSameUrlTerminal(a, b));
    // The member pointers cover the compared fields one by one, which works because all of them
    // are char[65]; a field of another size would need a check of its own.
    for (char(TTerminalLike::*p)[65] :
         {&TTerminalLike::achQuib, &TTerminalLike::achDomainQuib, &TTerminalLike::achName}) {
        // Each round starts from a new copy of a, so exactly one field differs and a false result
        // can be put down to that field.
        TTerminalLike c = a;
        Set(c.*p, "other");
        EXPECT_FALSE(IsSameUrlTerminal(a, c));
    }
}
