// The conference record and the address-book rows: defaults, resets, copies, look-ups.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "session/uirecords.h"

namespace {

// Makes a room row with just the id, the name and the online flag set; the rest stays as the
// default constructor leaves it. The name is copied without a length check, so szName must fit
// m_achRoomName together with its terminator.
TDovInfo RoomInfo(uint16_t wEpID, const char* szName, int32_t bOnline = 0) {
    TDovInfo t;
    t.m_wEpID = wEpID;
    std::strcpy(t.m_achRoomName, szName);
    t.m_bOnline = bOnline;
    return t;
}

// Used for both a new record and one after Reset, so that the two are held to the same values. The
// unset value differs by member: ids go to 0xFFFF, flags and the begin time to 0, and the poll
// state to 1, so zeroing these members as a block would not give a default record.
void ExpectMembers4To6AtDefaults(const TQemConfInfo& t) {
    EXPECT_EQ(t.m_bDiscussStart, 0u);
    EXPECT_EQ(t.m_bDiscussVacOn, 0u);
    EXPECT_EQ(t.m_tPollStat.m_wConfID, 0xFFFF);
    EXPECT_EQ(t.m_tPollStat.m_emStat, 1);
    EXPECT_EQ(t.m_wChairConfID, 0xFFFF);
    EXPECT_EQ(t.m_dwChairBeginTime, 0u);
    for (const TWQAlias* p : {&t.m_tSpeakerAlias, &t.m_tDualAlias, &t.m_tChairAlias}) {
        EXPECT_EQ(p->m_byType, 0);
        EXPECT_STREQ(p->m_abyAlias, "");
    }
    EXPECT_EQ(t.m_wSelViewEpID, 0xFFFF);
}

// A record whose every member differs from its default.
TQemConfInfo BusyConference() {
    TQemConfInfo t;
    std::strcpy(t.m_achConfName, "weekly");
    std::strcpy(t.m_achConfE164, "0512");
    // 1 << 33 is 8589934592, whose low 32 bits are all zero. A copy that narrowed the time to 32
    // bits would therefore yield 0 and fail the comparison in the copy test.
    t.m_tStartTime = int64_t{1} << 33;  // after 2038
    t.m_wConfID = 3;
    t.m_wSpeaker = 11;
    t.m_wDual = 12;
    t.m_wDefaultChairMan = 10;
    t.m_wAudFmtNum = 4;
    t.m_emCallType = emCallType_Conf;
    // Only the first slot is filled. Reset is expected to leave this list alone, so slot 0 and the
    // switch below are what the reset test looks for afterwards.
    t.m_tAuxMixList.m_awList[0] = 10;
    t.m_tAuxMixList.m_bAudMixOn = 1;
    t.m_bDiscussStart = 1;
    t.m_bDiscussVacOn = 1;
    t.m_tPollStat.m_wConfID = 3;
    t.m_tPollStat.m_emStat = EmPollStat_Start;
    t.m_wChairConfID = 3;
    t.m_dwChairBeginTime = 1000;
    t.m_tSpeakerAlias.m_byType = wq_Alias_h323;
    std::strcpy(t.m_tSpeakerAlias.m_abyAlias, "speaker");
    std::strcpy(t.m_tDualAlias.m_abyAlias, "dual");
    std::strcpy(t.m_tChairAlias.m_abyAlias, "chair room");
    t.m_wSelViewEpID = 12;
    // The rooms match the ids and texts set above: 10 carries the name in the chair alias, 11 is
    // the speaker, and 12 is both the dual and the selected view. The look-up tests depend on this
    // match, so a changed id or name has to be changed in both places.
    t.m_vecDovList = {RoomInfo(10, "chair room", 1), RoomInfo(11, "room b"),
                      RoomInfo(12, "room c", 1)};
    return t;
}

}  // namespace

// ---- TQemConfInfo ----

TEST(TQemConfInfoTest, NewRecordHoldsTheDefaults) {
    const TQemConfInfo t;
    // The media defaults (SetDefaultMedia) and Reset of the conference record.
    EXPECT_EQ(t.m_tRsParam.m_wRejectTimeSpan, 2000);
    EXPECT_EQ(t.m_atAudFmt[0].m_emFormat, 11);
    EXPECT_EQ(t.m_atAudFmt[1].m_emFormat, 12);
    EXPECT_EQ(t.m_atWqMainVideoRes[5].m_wBitrate, 3072);
    EXPECT_EQ(t.m_wConfBitRate, 2048);
    EXPECT_EQ(t.m_wAudFmtNum, 1);
    EXPECT_EQ(t.m_wDefaultChairMan, 0);
    EXPECT_STREQ(t.m_achConfName, "");
    EXPECT_EQ(t.m_wConfID, 0xFFFF);
    EXPECT_EQ(t.m_wSpeaker, 0xFFFF);
    EXPECT_EQ(t.m_wDual, 0xFFFF);
    EXPECT_EQ(t.m_tMxrPlanCfg.m_wEpNum, 0);
    EXPECT_EQ(t.m_wUpBandWid, 0);
    EXPECT_EQ(t.m_tStartTime, 0);
    // The cast makes the look-up of m_tStartTime begin in TWQConfInfo, so it reaches the base
    // record's field even where the derived record has one of the same name.
    EXPECT_EQ(static_cast<const TWQConfInfo&>(t).m_tStartTime, 0);
    // Members 2 to 7.
    EXPECT_EQ(t.m_emCallType, 0);
    for (uint16_t w : t.m_tAuxMixList.m_awList) EXPECT_EQ(w, 0xFFFF);
    EXPECT_EQ(t.m_tAuxMixList.m_bAudMixOn, 0);
    EXPECT_EQ(t.m_tAuxMixList.m_bVacOn, 0);
    ExpectMembers4To6AtDefaults(t);
    EXPECT_TRUE(t.m_vecDovList.empty());
}

// Starts from the busy record because a default one would pass even if Reset did nothing. The
// auxiliary mix list survives: room 10 stays in slot 0 and the switch stays on, so a record that
// is reused after Reset still carries the old list.
TEST(TQemConfInfoTest, ResetKeepsOnlyTheDiscussionList) {
    TQemConfInfo t = BusyConference();
    t.Reset();

    EXPECT_EQ(t.m_emCallType, 0);
    EXPECT_TRUE(t.m_vecDovList.empty());
    ExpectMembers4To6AtDefaults(t);
    EXPECT_EQ(t.m_wConfID, 0xFFFF);
    EXPECT_EQ(t.m_wSpeaker, 0xFFFF);
    EXPECT_EQ(t.m_wDual, 0xFFFF);
    EXPECT_EQ(t.m_wDefaultChairMan, 0);
    EXPECT_EQ(t.m_wAudFmtNum, 1);
    EXPECT_EQ(t.m_tStartTime, 0);
    EXPECT_STREQ(t.m_achConfName, "");
    EXPECT_STREQ(t.m_achConfE164, "");
    // Member 3 keeps its value.
    EXPECT_EQ(t.m_tAuxMixList.m_awList[0], 10);
    EXPECT_EQ(t.m_tAuxMixList.m_bAudMixOn, 1);
}

// The source is const and the target starts at its defaults, so a member the assignment skipped
// would show its default here instead of the busy value.
TEST(TQemConfInfoTest, CopyTakesEveryMemberAndItsOwnRooms) {
    const TQemConfInfo tSrc = BusyConference();
    TQemConfInfo t;
    t = tSrc;
    EXPECT_STREQ(t.m_achConfE164, "0512");
    EXPECT_EQ(t.m_tStartTime, int64_t{1} << 33);
    EXPECT_EQ(t.m_wSpeaker, 11);
    EXPECT_EQ(t.m_emCallType, emCallType_Conf);
    EXPECT_EQ(t.m_tAuxMixList.m_awList[0], 10);
    EXPECT_EQ(t.m_bDiscussVacOn, 1u);
    EXPECT_EQ(t.m_tPollStat.m_emStat, EmPollStat_Start);
    EXPECT_EQ(t.m_dwChairBeginTime, 1000u);
    EXPECT_EQ(t.m_tSpeakerAlias.m_byType, wq_Alias_h323);
    EXPECT_STREQ(t.m_tSpeakerAlias.m_abyAlias, "speaker");
    EXPECT_STREQ(t.m_tDualAlias.m_abyAlias, "dual");
    EXPECT_STREQ(t.m_tChairAlias.m_abyAlias, "chair room");
    EXPECT_EQ(t.m_wSelViewEpID, 12);
    ASSERT_EQ(t.m_vecDovList.size(), 3u);
    EXPECT_STREQ(t.m_vecDovList[2].m_achRoomName, "room c");
    // Emptying the copy's list must leave the three rooms of the source in place, which shows that
    // the two records do not share their rooms.
    t.m_vecDovList.clear();
    EXPECT_EQ(tSrc.m_vecDovList.size(), 3u);
}

TEST(TQemConfInfoTest, FindsRoomsByIdAndByName) {
    TQemConfInfo t = BusyConference();
    t.m_vecDovList.push_back(RoomInfo(13, "room b"));  // a second room of that name

    // The assertion ends the test on a null result, since the next line dereferences the pointer.
    ASSERT_NE(t.FindDovByEpID(12), nullptr);
    EXPECT_STREQ(t.FindDovByEpID(12)->m_achRoomName, "room c");
    EXPECT_EQ(t.FindDovByEpID(99), nullptr);
    // 0xFFFF is also the value of an unset speaker, dual or view id, so looking up an unset id
    // ends in null rather than in a room.
    EXPECT_EQ(t.FindDovByEpID(0xFFFF), nullptr);

    EXPECT_EQ(t.FindEpIDByName("room b"), 11);  // the first one
    // Names match as whole texts: neither the prefix "room" nor "room b" with a trailing blank
    // finds room 11. Since 0xFFFF stands for "not found", callers have to test for it before using
    // the result as an id.
    EXPECT_EQ(t.FindEpIDByName("room"), 0xFFFF);
    EXPECT_EQ(t.FindEpIDByName("room b "), 0xFFFF);
    EXPECT_EQ(t.FindEpIDByName(nullptr), 0xFFFF);
}

// The chair's id is not stored but looked up on each call, by matching the alias text against the
// room names. "chair room" leads to room 10; once the alias reads "gone", no name matches and the
// result is 0xFFFF, although the rooms have not changed.
TEST(TQemConfInfoTest, ChairEpIDFollowsTheChairAlias) {
    TQemConfInfo t = BusyConference();
    EXPECT_EQ(t.GetChairEpID(), 10);

    std::strcpy(t.m_tChairAlias.m_abyAlias, "gone");
    EXPECT_EQ(t.GetChairEpID(), 0xFFFF);

    // An empty chair name finds nothing, not even a room without a name.
    t.m_vecDovList.push_back(RoomInfo(20, ""));
    // The plain name look-up does match an empty text with the nameless room 20. The refusal of an
    // empty name therefore belongs to GetChairEpID; without it, a conference with no chair alias
    // would report room 20 as its chair.
    EXPECT_EQ(t.FindEpIDByName(""), 20);
    std::memset(t.m_tChairAlias.m_abyAlias, 0, sizeof(t.m_tChairAlias.m_abyAlias));
    EXPECT_EQ(t.GetChairEpID(), 0xFFFF);
}

// Whether a room chairs: the terminal's flag, or a chair alias that names it alone (its E164
// number, or a name no other room carries); never a name two rooms share.
TEST(TQemConfInfoTest, AChairAliasNamesARoomOnlyWhenItNamesItAlone) {
    TQemConfInfo t = BusyConference();  // the chair alias "chair room", the name of room 10
    // A copy rather than the pointer, because the push_back below may move the vector's rooms and
    // leave a pointer into it dangling. The E164 number and the flag are then set on the copy
    // alone; room 10 in the list keeps its own values.
    TDovInfo chair = *t.FindDovByEpID(10);
    std::strcpy(chair.m_achRoomE164, "8001");
    EXPECT_TRUE(t.IsChairRoom(chair));
    EXPECT_FALSE(t.IsChairRoom(*t.FindDovByEpID(11)));
    // A second room of the chair's name: the alias names neither.
    t.m_vecDovList.push_back(RoomInfo(13, "chair room"));
    EXPECT_FALSE(t.IsChairRoom(chair));
    // The alias as the room's E164 number, or the terminal's flag.
    std::strcpy(t.m_tChairAlias.m_abyAlias, "8001");
    // Two rooms named "chair room" are still in the list, but the alias is now "8001", which
    // equals the copy's E164 number, so the shared name no longer matters.
    EXPECT_TRUE(t.IsChairRoom(chair));
    std::memset(t.m_tChairAlias.m_abyAlias, 0, sizeof(t.m_tChairAlias.m_abyAlias));
    EXPECT_FALSE(t.IsChairRoom(chair));
    // The alias is empty at this point and gave false just above, so the flag alone turns the
    // answer to true.
    chair.m_bIsChair = 1;
    EXPECT_TRUE(t.IsChairRoom(chair));
}

// Speaker and dual are stored as ids and turned into names through the room list: 11 gives "room
// b" and 12 gives "room c".
TEST(TQemConfInfoTest, ChairSpeakerAndDualNamesComeFromTheRooms) {
    TQemConfInfo t = BusyConference();
    EXPECT_STREQ(t.GetChairManName(), "chair room");
    EXPECT_STREQ(t.GetSpeakerName(), "room b");
    EXPECT_STREQ(t.GetDualName(), "room c");

    // Two ways to have no room: 0xFFFF is the unset id, and 77 is an id that no room in the list
    // has. Both give an empty text instead of null, so the result can go straight into a string
    // function.
    t.m_wSpeaker = 0xFFFF;
    t.m_wDual = 77;
    EXPECT_STREQ(t.GetSpeakerName(), "");
    EXPECT_STREQ(t.GetDualName(), "");

    // A name that fills its field without a terminator is not handed out.
    std::memset(t.m_vecDovList[0].m_achRoomName, 'x', sizeof(t.m_vecDovList[0].m_achRoomName));
    EXPECT_STREQ(t.GetChairManName(), "");
}

// Rooms 1 and 3 are both called "a"; room 1 comes first and is offline, so the answer is false
// although room 3 is online. False also covers an unknown name, a null name and an empty list, so
// it does not prove that such a room exists.
TEST(IsRoomOnlineTest, TellsTheFirstRoomOfThatName) {
    const std::vector<TDovInfo> v = {RoomInfo(1, "a", 0), RoomInfo(2, "b", 1), RoomInfo(3, "a", 1)};
    EXPECT_FALSE(IsRoomOnline(v, "a"));
    EXPECT_TRUE(IsRoomOnline(v, "b"));
    EXPECT_FALSE(IsRoomOnline(v, "c"));
    EXPECT_FALSE(IsRoomOnline(v, nullptr));
    EXPECT_FALSE(IsRoomOnline({}, "a"));
}

// ---- address-book rows ----

namespace {

// The group index is left at its default of -1. The texts are copied unchecked and must fit their
// fields with the terminator.
TAddrEntryInfo EntryInfo(int32_t nIdx, const char* szName, const char* szE164, const char* szIp) {
    TAddrEntryInfo t;
    t.m_nEntryIdx = nIdx;
    std::strcpy(t.m_achName, szName);
    std::strcpy(t.m_achE164, szE164);
    std::strcpy(t.m_achIp, szIp);
    return t;
}

// The item type is not set here because a new TAddrItem already has type 0, an entry row. Its
// group half stays cleared.
TAddrItem EntryRow(const TAddrEntryInfo& tEntry) {
    TAddrItem t;
    t.m_tEntryInfo = tEntry;
    return t;
}

// The item type has to be set, as a new row would otherwise count as an entry. The entry half
// keeps index -1, which the IsEmpty test relies on.
TAddrItem GroupRow(int32_t nIdx, const char* szName) {
    TAddrItem t;
    t.m_dwItemType = TAddrItem::kGroupItem;
    t.m_tGroupInfo.m_nGroupIdx = nIdx;
    std::strcpy(t.m_tGroupInfo.m_achName, szName);
    return t;
}

// An absent index is -1 and not 0, because 0 is a usable index: a row with entry index 0 does not
// count as empty.
void ExpectClearedEntry(const TAddrEntryInfo& t) {
    EXPECT_EQ(t.m_nEntryIdx, -1);
    EXPECT_EQ(t.m_nGroupIdx, -1);
    EXPECT_STREQ(t.m_achName, "");
    EXPECT_STREQ(t.m_achE164, "");
    EXPECT_STREQ(t.m_achIp, "");
    EXPECT_STREQ(t.m_achAccount, "");
    EXPECT_EQ(t.m_byTerType, 0);
    EXPECT_EQ(t.m_bOnline, 0u);
    EXPECT_EQ(t.m_dwEndpointType, 0u);
}

}  // namespace

TEST(TAddrEntryInfoTest, LayoutAndClear) {
    // The type field lies 65 bytes after the account, at 107 + 65 = 172, and the next two members
    // follow at steps of 4. Inserting, resizing or reordering members would shift these offsets.
    EXPECT_EQ(offsetof(TAddrEntryInfo, m_achAccount), 107u);
    EXPECT_EQ(offsetof(TAddrEntryInfo, m_byTerType), 172u);
    EXPECT_EQ(offsetof(TAddrEntryInfo, m_bOnline), 176u);
    EXPECT_EQ(offsetof(TAddrEntryInfo, m_dwEndpointType), 180u);

    TAddrEntryInfo t = EntryInfo(4, "name", "123", "10.0.0.1");
    std::strcpy(t.m_achAccount, "acc");
    t.m_nGroupIdx = 2;
    t.m_byTerType = 2;
    t.m_bOnline = 1;
    t.m_dwEndpointType = 1;
    t.Clear();
    ExpectClearedEntry(t);
    ExpectClearedEntry(TAddrEntryInfo());
}

// Equality covers the name, both indices and the terminal type, so entries that differ only in
// E164 number, IP or online state still compare equal. Each negative case starts again from tBase,
// so that exactly one member differs; the last shows that the name is case-sensitive.
TEST(TAddrEntryInfoTest, EqualByNameIndicesAndType) {
    const TAddrEntryInfo tBase = EntryInfo(1, "room", "100", "10.0.0.1");
    TAddrEntryInfo t = tBase;
    EXPECT_TRUE(t == tBase);
    std::strcpy(t.m_achE164, "200");  // not compared
    std::strcpy(t.m_achIp, "10.0.0.2");
    t.m_bOnline = 1;
    EXPECT_TRUE(t == tBase);

    t = tBase;
    t.m_nEntryIdx = 2;
    EXPECT_FALSE(t == tBase);
    t = tBase;
    t.m_nGroupIdx = 0;
    EXPECT_FALSE(t == tBase);
    t = tBase;
    t.m_byTerType = 1;
    EXPECT_FALSE(t == tBase);
    t = tBase;
    std::strcpy(t.m_achName, "Room");
    EXPECT_FALSE(t == tBase);
}

TEST(TAddrGroupInfoTest, ClearAndEquality) {
    TAddrGroupInfo t;
    EXPECT_EQ(t.m_nGroupIdx, -1);
    EXPECT_EQ(t.m_nParentIdx, -1);
    EXPECT_STREQ(t.m_achName, "");
    EXPECT_EQ(t.m_dwMemberNum, 0u);
    EXPECT_EQ(t.m_adwMemberIdx[191], 0u);
    EXPECT_EQ(t.m_dwSubGroupNum, 0u);

    // Member count and parent differ and the groups still compare equal; only the changed group
    // index separates them.
    TAddrGroupInfo a = GroupRow(3, "sales").m_tGroupInfo;
    TAddrGroupInfo b = a;
    b.m_dwMemberNum = 5;
    b.m_nParentIdx = 1;
    EXPECT_TRUE(a == b);
    b.m_nGroupIdx = 4;
    EXPECT_FALSE(a == b);
}

// A row holds an entry and a group side by side, whatever its type. Both halves and the index key
// are filled first, so a Clear that reset only the half in use would be caught.
TEST(TAddrItemTest, NewAndClearedRowsAreEmptyEntryRows) {
    TAddrItem t = GroupRow(2, "g");
    t.m_tGroupInfo.m_nParentIdx = 1;
    t.m_tGroupInfo.m_dwMemberNum = 3;
    t.m_tGroupInfo.m_adwMemberIdx[0] = 9;
    t.m_tGroupInfo.m_dwSubGroupNum = 1;
    t.m_tEntryInfo = EntryInfo(1, "x", "", "");
    t.m_strIndexKey = L"  G";
    t.Clear();
    auto expectClear = [](const TAddrItem& r) {
        EXPECT_EQ(r.m_dwItemType, 0u);
        ExpectClearedEntry(r.m_tEntryInfo);
        EXPECT_EQ(r.m_tGroupInfo.m_nGroupIdx, -1);
        EXPECT_EQ(r.m_tGroupInfo.m_nParentIdx, -1);
        EXPECT_STREQ(r.m_tGroupInfo.m_achName, "");
        EXPECT_EQ(r.m_tGroupInfo.m_dwMemberNum, 0u);
        EXPECT_EQ(r.m_tGroupInfo.m_adwMemberIdx[0], 0u);
        EXPECT_EQ(r.m_tGroupInfo.m_dwSubGroupNum, 0u);
        EXPECT_TRUE(r.m_strIndexKey.empty());
        EXPECT_TRUE(r.IsEmpty());
    };
    expectClear(t);
    expectClear(TAddrItem());
}

// The item type chooses which index counts, and the other half is ignored. An entry row with entry
// index -1 is empty even though its group index is 5, and the same holds the other way round for a
// group row.
TEST(TAddrItemTest, IsEmptyLooksAtTheRowsOwnIndex) {
    TAddrItem tEntry = EntryRow(EntryInfo(0, "a", "", ""));
    EXPECT_FALSE(tEntry.IsEmpty());
    tEntry.m_tEntryInfo.m_nEntryIdx = -1;
    tEntry.m_tGroupInfo.m_nGroupIdx = 5;
    EXPECT_TRUE(tEntry.IsEmpty());

    TAddrItem tGroup = GroupRow(0, "g");
    EXPECT_FALSE(tGroup.IsEmpty());  // its entry index is -1
    tGroup.m_tGroupInfo.m_nGroupIdx = -1;
    tGroup.m_tEntryInfo.m_nEntryIdx = 5;
    EXPECT_TRUE(tGroup.IsEmpty());
}

// Row equality differs from that of the records inside. Entry rows compare name, E164 and IP but
// not the index, so indices 1 and 7 with the same texts are equal, while TAddrEntryInfo does the
// reverse. A group never equals an entry, even under the same name.
TEST(TAddrItemTest, RowEquality) {
    const TAddrItem tRoom = EntryRow(EntryInfo(1, "room", "100", "10.0.0.1"));
    struct Case {
        const char* szWhat;
        TAddrItem tOther;
        bool bEqual;
    };
    TAddrItem tOtherIdx = EntryRow(EntryInfo(7, "room", "100", "10.0.0.1"));
    tOtherIdx.m_strIndexKey = L"R";
    const Case aCases[] = {
        {"same texts, other index and key", tOtherIdx, true},
        {"other IP", EntryRow(EntryInfo(1, "room", "100", "10.0.0.2")), false},
        {"other E164", EntryRow(EntryInfo(1, "room", "101", "10.0.0.1")), false},
        {"other name", EntryRow(EntryInfo(1, "room2", "100", "10.0.0.1")), false},
        {"a group of that name", GroupRow(1, "room"), false},
    };
    for (const Case& c : aCases) EXPECT_EQ(tRoom == c.tOther, c.bEqual) << c.szWhat;

    // Group rows go by their case-sensitive name and ignore the index, whereas two TAddrGroupInfo
    // with different indices are unequal.
    EXPECT_TRUE(GroupRow(1, "g") == GroupRow(2, "g"));
    EXPECT_FALSE(GroupRow(1, "g") == GroupRow(1, "G"));
}

// Each record that opens with a name and a second text of 65 characters: the second text
// decides, whatever the name holds; other records do not compile with it.
template <class T>
void ExpectSecondTextRule(char (T::*pName)[65], char (T::*pSecond)[65]) {
    // The parameter types accept only members of exactly 65 characters, so a record whose field
    // changes length stops compiling here instead of being tested wrongly.
    T t{};
    EXPECT_FALSE(HasSecondText(t));
    std::strcpy(t.*pName, "Room A");
    EXPECT_FALSE(HasSecondText(t));
    std::strcpy(t.*pSecond, "8");
    EXPECT_TRUE(HasSecondText(t));
    // Emptying the second text before filling all 65 bytes of the name leaves no terminator
    // between the two fields. The answer must still be false, so it has to come from the second
    // field itself and not from scanning past the name.
    std::memset(t.*pSecond, 0, 65);
    std::memset(t.*pName, 'x', 65);  // a name without terminator stays inside its field
    EXPECT_FALSE(HasSecondText(t));
}

TEST(HasSecondTextTest, EveryNameThenSecondTextRecord) {
    ExpectSecondTextRule(&TQalConfBase::m_achConfName, &TQalConfBase::m_achConfE164);
    ExpectSecondTextRule(&TWQConfTemplate::m_achConfName, &TWQConfTemplate::m_achConfE164);
    ExpectSecondTextRule(&TWQConfInfo::m_achConfName, &TWQConfInfo::m_achConfE164);
    ExpectSecondTextRule(&TWQDovInfo::m_achRoomName, &TWQDovInfo::m_achE164);
    ExpectSecondTextRule(&TWQRegistReq::m_atH323Alias, &TWQRegistReq::m_atE164);
    ExpectSecondTextRule(&TAddrEntry::m_achEntryName, &TAddrEntry::m_achIpaddr);
    // Checked at compile time: if either record began to satisfy the condition, the build would
    // stop rather than a test fail.
    static_assert(!NameThenSecondTextRecord<TDovInfo>);
    static_assert(!NameThenSecondTextRecord<TAddrEntryInfo>);
}
