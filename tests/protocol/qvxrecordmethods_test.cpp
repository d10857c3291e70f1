// Constructors, resets and look-ups of the wire records, and their copies.

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "protocol/qvxrecords.h"

namespace {

// Constructs a T in storage that held 0xAB in every byte, so that a byte the constructor
// leaves alone shows up.
template <class T>
class CDirty {
public:
    // The order matters: the fill comes first and the placement new runs over it, so 0xAB survives
    // wherever the constructor of T writes nothing. This works for types with a constructor of
    // their own; for a type without one, T() zeroes the storage first and hides what was left
    // alone.
    CDirty() {
        std::memset(m_abyStore, 0xAB, sizeof(m_abyStore));
        m_pt = new (m_abyStore) T();
    }
    T& operator*() { return *m_pt; }
    T* operator->() { return m_pt; }
    // The storage as plain bytes, for padding that no member name reaches.
    const unsigned char* Bytes() const { return m_abyStore; }

private:
    // A byte array has alignment 1 by itself, and placement new needs storage aligned for T. The
    // destructor of T is not called, so T must own nothing. Copying a CDirty would leave m_pt
    // pointing into the storage of the source.
    alignas(T) unsigned char m_abyStore[sizeof(T)];
    T* m_pt;
};

// Looks at the whole object representation, so padding counts too. The parameter is a reference,
// so an array member such as m_achConfName arrives with its full type and sizeof covers all its
// elements rather than a pointer.
template <class T>
bool AllZero(const T& t) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(&t);
    for (size_t i = 0; i < sizeof(T); ++i) {
        if (p[i] != 0) return false;
    }
    return true;
}

// strncpy copies at most 64 characters and fills the rest of the 64 with zeros when the text is
// shorter. Members not set here, such as the alias types and m_byCallType, keep the zeros of the
// constructor.
TWqCallAddr MakeAddr(const char* szAlias, const char* szE164, uint32_t dwIP, int32_t bAliasIP = 0) {
    TWqCallAddr t;
    std::strncpy(t.m_tAlias.m_abyAlias, szAlias, 64);
    std::strncpy(t.m_tE164.m_abyAlias, szE164, 64);
    t.m_dwIP = dwIP;
    t.m_bAliasIP = bAliasIP;
    return t;
}

}  // namespace

// ---- TWQConfInfo ----

TEST(TWQConfInfoTest, SetDefaultMediaGivesTheMediaDefaultsAndThenResets) {
    TWQConfInfo t;
    // Overwrites what the constructor did, so every value checked below must come from
    // SetDefaultMedia. A 16-bit member that it leaves alone reads 0x5A5A. The cast to void* tells
    // the compiler that writing raw bytes over a class object is intended.
    std::memset(static_cast<void*>(&t), 0x5A, sizeof(t));
    t.SetDefaultMedia();

    // Reset's part.
    EXPECT_EQ(t.m_wConfBitRate, 2048);
    EXPECT_EQ(t.m_wBpConfBitRate, 2048);
    EXPECT_EQ(t.m_wHpDualBitRate, 2048);
    EXPECT_EQ(t.m_wBpDualBitRate, 2048);
    EXPECT_EQ(t.m_dwPersistenceTime, 0u);
    EXPECT_EQ(t.m_tStartTime, 0);
    EXPECT_EQ(t.m_wAudFmtNum, 1);
    EXPECT_EQ(t.m_wDefaultChairMan, 0);
    EXPECT_EQ(t.m_wMainNum, 1);
    EXPECT_EQ(t.m_wMinorNum, 1);
    EXPECT_EQ(t.m_wUpBandWid, 0);
    EXPECT_EQ(t.m_wDownBandWid, 0);
    EXPECT_TRUE(AllZero(t.m_achConfName));
    EXPECT_TRUE(AllZero(t.m_achConfE164));
    // Audio: the first AAC-LD (11), the others "end" (12); all 32 kHz (5), one channel.
    const int aemFormat[4] = {11, 12, 12, 12};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(t.m_atAudFmt[i].m_emFormat, aemFormat[i]) << i;
        EXPECT_EQ(t.m_atAudFmt[i].m_emSampleFreq, 5) << i;
        EXPECT_EQ(t.m_atAudFmt[i].m_emChnlCfg, 1) << i;
        EXPECT_EQ(t.m_atAudFmt[i].m_byReserve1, 0) << i;
        EXPECT_EQ(t.m_atAudFmt[i].m_byReserve2, 0) << i;
    }
    EXPECT_EQ(t.m_tRsParam.m_wFirstTimeSpan, 40);
    EXPECT_EQ(t.m_tRsParam.m_wSecondTimeSpan, 80);
    EXPECT_EQ(t.m_tRsParam.m_wThirdTimeSpan, 120);
    EXPECT_EQ(t.m_tRsParam.m_wRejectTimeSpan, 2000);
    for (int i = 0; i < 6; ++i) {
        // The braces copy entry i of both lists into a temporary, so one body checks the main and
        // the minor format.
        for (const TQalVidFormat& f : {t.m_atWqMainVideoRes[i], t.m_atWqMinorVideoRes[i]}) {
            EXPECT_EQ(f.m_emFormat, 4) << i;
            EXPECT_EQ(f.m_emRes, 13) << i;
            EXPECT_EQ(f.m_wFrameRate, 60) << i;
            EXPECT_EQ(f.m_wBitrate, 3072) << i;
            EXPECT_EQ(f.m_emQualityLvl, 1) << i;
        }
    }
    EXPECT_TRUE(AllZero(t.m_tEncrypt));
    // The list inside m_tMxrPlanCfg is cleared but not the count beside it; m_wEpNum is checked
    // below as untouched.
    EXPECT_TRUE(AllZero(t.m_tMxrPlanCfg.m_atEpList));
    // Not media: left as they were.
    EXPECT_EQ(t.m_wConfID, 0x5A5A);
    EXPECT_EQ(t.m_tMxrPlanCfg.m_wEpNum, 0x5A5A);
}

TEST(TWQConfInfoTest, ResetKeepsTheRetransmissionSpansAndIds) {
    TWQConfInfo t{};
    // Gives all members known values first. The test then changes one member of each group, so
    // that after Reset a default can be told from a value that was kept.
    t.SetDefaultMedia();
    std::strcpy(t.m_achConfName, "conf");
    std::strcpy(t.m_achConfE164, "1234");
    t.m_tStartTime = 99;
    t.m_wAudFmtNum = 4;
    t.m_atAudFmt[2].m_emFormat = emWQAG722;
    t.m_wMainNum = 6;
    // Index 5 is the last of the six entries; a reset loop that ends one too early would leave the
    // 1 here.
    t.m_atWqMinorVideoRes[5].m_wBitrate = 1;
    t.m_wDefaultChairMan = 7;
    t.m_tEncrypt.m_byKeyLen = 16;
    std::strcpy(t.m_tMxrPlanCfg.m_atEpList[24].m_abyAlias, "room");
    t.m_tMxrPlanCfg.m_wEpNum = 3;
    t.m_tRsParam.m_wFirstTimeSpan = 1;
    t.m_wConfID = 5;
    t.m_wUpBandWid = 100;

    t.Reset();

    EXPECT_STREQ(t.m_achConfName, "");
    EXPECT_STREQ(t.m_achConfE164, "");
    EXPECT_EQ(t.m_tStartTime, 0);
    EXPECT_EQ(t.m_wAudFmtNum, 1);
    EXPECT_EQ(t.m_atAudFmt[2].m_emFormat, emWQAEnd);
    EXPECT_EQ(t.m_wMainNum, 1);
    EXPECT_EQ(t.m_atWqMinorVideoRes[5].m_wBitrate, 3072);
    EXPECT_EQ(t.m_wDefaultChairMan, 0);
    EXPECT_EQ(t.m_tEncrypt.m_byKeyLen, 0);
    EXPECT_STREQ(t.m_tMxrPlanCfg.m_atEpList[24].m_abyAlias, "");
    EXPECT_EQ(t.m_wUpBandWid, 0);
    // The three members that outlive Reset. The first time span stays at 1 and does not go back to
    // 40, which shows that SetDefaultMedia alone writes the spans.
    EXPECT_EQ(t.m_tMxrPlanCfg.m_wEpNum, 3);
    EXPECT_EQ(t.m_tRsParam.m_wFirstTimeSpan, 1);
    EXPECT_EQ(t.m_wConfID, 5);
}

// ---- constructors ----

TEST(WireRecordCtorTest, DovInfoIsAnUnknownRoom) {
    CDirty<TDovInfo> t;
    EXPECT_EQ(t->m_wEpID, 0xFFFF);
    EXPECT_EQ(t->m_wParentEpID, 0xFFFF);
    EXPECT_EQ(t->m_wChildEpID, 0xFFFF);
    EXPECT_EQ(t->m_wBrotherEpID, 0xFFFF);
    EXPECT_EQ(t->m_wLevel, 0xFFFF);
    EXPECT_EQ(t->m_wSpeakerNum, 0xFFFF);
    EXPECT_EQ(t->m_emEpType, emWQEndpointTypeQAL);
    EXPECT_EQ(t->m_emCallReason, 6);
    EXPECT_EQ(t->m_tCalledAddr.m_byType, 0);
    EXPECT_STREQ(t->m_tCalledAddr.m_abyAlias, "");
    EXPECT_EQ(t->m_bOnline, 0);
    EXPECT_EQ(t->m_bMute, 0);
    EXPECT_EQ(t->m_bQuiet, 0);
    EXPECT_EQ(t->m_bIsSpeaker, 0);
    EXPECT_EQ(t->m_bIsChair, 0);
    EXPECT_TRUE(AllZero(t->m_achRoomName));
    EXPECT_TRUE(AllZero(t->m_achSpeakerName));
    EXPECT_TRUE(AllZero(t->m_achRoomE164));
    EXPECT_EQ(t->m_dwRoomIp, 0u);
}

// Each record lives in a temporary CDirty that lasts until the end of the full expression, so the
// reference handed to AllZero stays valid while it is read.
TEST(WireRecordCtorTest, ZeroRecordsAreZeroInEveryByte) {
    // Padding included: these records travel as raw bodies.
    EXPECT_TRUE(AllZero(*CDirty<TWqCallAddr>()));
    EXPECT_TRUE(AllZero(*CDirty<TWqEncryptKey>()));
    EXPECT_TRUE(AllZero(*CDirty<TPanCamInfo>()));
}

TEST(WireRecordCtorTest, RollCallInfoHasNoConferenceAndNoIds) {
    CDirty<TWqConfRollCallInfo> t;
    EXPECT_EQ(t->m_wConfID, 0xFFFF);
    EXPECT_EQ(t->m_bStart, 0);
    EXPECT_EQ(t->m_atRollCallMemList.m_wNum, 0);
    // The id list is filled to its end although m_wNum is 0; an id of 0 would look like a real
    // one, since TEpAddrList numbers its entries from 0.
    for (uint16_t w : t->m_atRollCallMemList.m_awList) EXPECT_EQ(w, 0xFFFF);
    EXPECT_EQ(t->m_atRollCallMemList.m_wRollCaller, 0xFFFF);
    EXPECT_EQ(t->m_atRollCallMemList.m_wCallTarget, 0xFFFF);
    EXPECT_EQ(t->m_emRet, 1000);
    // The two padding bytes after the conference id.
    EXPECT_EQ(t.Bytes()[2], 0);
    EXPECT_EQ(t.Bytes()[3], 0);
}

TEST(WireRecordCtorTest, AuxMixInfoHasNoConferenceAndNoIds) {
    CDirty<TConfAuxMixInfo> t;
    EXPECT_EQ(t->m_wConfID, 0xFFFF);
    EXPECT_EQ(t->m_bStart, 0);
    EXPECT_EQ(t->m_bVacOn, 0);
    for (uint16_t w : t->m_atAuxMixList.m_awList) EXPECT_EQ(w, 0xFFFF);
    EXPECT_EQ(t->m_atAuxMixList.m_bAudMixOn, 0);
    EXPECT_EQ(t->m_atAuxMixList.m_bVacOn, 0);
    EXPECT_EQ(t->m_emRet, 1000);
}

TEST(WireRecordCtorTest, RollCallPresentStateHasNoEntries) {
    CDirty<TWqRollCallPresentStateMsg> t;
    EXPECT_EQ(t->m_wConfID, 0xFFFF);
    EXPECT_EQ(t->m_wValidNum, 0);
    // Entries are cleared even though m_wValidNum says that none of them counts.
    for (const TWqRollCallPresentStateEpInfo& e : t->m_atEpState) {
        EXPECT_EQ(e.m_wEpID, 0xFFFF);
        EXPECT_EQ(e.m_wEpState, 0);
    }
}

TEST(WireRecordCtorTest, BroadcastMixerNoticeHoldsAnEmptyStyle) {
    CDirty<TBrdMxrResNtfy> t;
    EXPECT_EQ(t->m_wConfID, 0xFFFF);
    EXPECT_EQ(t->m_bMxrAuto, 0);
    EXPECT_TRUE(AllZero(t->m_tEqpInfo));
    EXPECT_EQ(t->m_emOpr, 0);
    const TBrdMxrStyle& s = t->m_tMxrStyle;
    EXPECT_EQ(s.m_emMxrStyle, 0);
    EXPECT_EQ(s.m_wSpeakerIndx, 0xFFFF);
    EXPECT_EQ(s.m_wDualIndx, 0xFFFF);
    EXPECT_EQ(s.m_wChnlNum, 0);
    for (const TBrdMxrChnl& c : s.m_atMxrChnl) {
        EXPECT_EQ(c.m_wEpID, 0xFFFF);
        EXPECT_EQ(c.m_wScrIndx, 0);
    }
}

TEST(WireRecordCtorTest, PvkPlanPackIsEmpty) {
    CDirty<TWqPvkPlanPackData> t;
    EXPECT_EQ(t->m_byRow, 0);
    EXPECT_EQ(t->m_byCol, 0);
    EXPECT_EQ(t->m_wNum, 0);
    // Three levels are checked, the pack, its units and the play entries of each unit, because a
    // clear that stops at the outer record would leave 0xAB further down.
    for (const TWqPvkPlanUnit& u : t->m_atUnits) {
        EXPECT_EQ(u.m_wIndex, 0xFFFF);
        EXPECT_STREQ(u.m_achAlias, "");
        for (const TWqPvkUnitPlayInfo& p : u.m_atPlayInfo) {
            EXPECT_EQ(p.m_wConfID, 0xFFFF);
            EXPECT_EQ(p.m_wDstID, 0xFFFF);
            EXPECT_STREQ(p.m_achAlias, "");
        }
    }
}

// ---- TEpAddrList ----

TEST(TEpAddrListTest, StartsEmptyWithClearedEntries) {
    CDirty<TEpAddrList> t;
    EXPECT_EQ(t->m_wNum, 0);
    for (const TEpAddr& e : t->m_tDovList) {
        EXPECT_EQ(e.m_wEpID, 0xFFFF);
        // The address is checked byte by byte on its own, since the id next to it is 0xFFFF and
        // the entry as a whole is therefore not zero.
        EXPECT_TRUE(AllZero(e.m_tEpAddr));
    }
}

TEST(TEpAddrListTest, AddStoresTheAddressAtTheNextPosition) {
    TEpAddrList t;
    TWqCallAddr a = MakeAddr("room a", "1001", 0x0A000001);
    // The types and flags set here differ from what the list must hold. Add takes over the two
    // texts and the IP, writes h323 and e164 as the types itself, and stores zero for m_bAliasIP
    // and m_byCallType.
    a.m_tAlias.m_byType = wq_Alias_IP;
    a.m_bAliasIP = 1;
    a.m_byCallType = wq_Alias_IP;
    ASSERT_EQ(t.Add(MakeAddr("first", "", 1)), TEpAddrList::kAdded);
    ASSERT_EQ(t.Add(a), TEpAddrList::kAdded);

    EXPECT_EQ(t.m_wNum, 2);
    const TEpAddr& e = t.m_tDovList[1];
    // The id of an entry is its position: the second Add finds m_wNum at 1, stores at index 1 with
    // id 1 and raises the count to 2.
    EXPECT_EQ(e.m_wEpID, 1);
    EXPECT_EQ(e.m_tEpAddr.m_tAlias.m_byType, wq_Alias_h323);
    EXPECT_STREQ(e.m_tEpAddr.m_tAlias.m_abyAlias, "room a");
    EXPECT_EQ(e.m_tEpAddr.m_tE164.m_byType, wq_Alias_e164);
    EXPECT_STREQ(e.m_tEpAddr.m_tE164.m_abyAlias, "1001");
    EXPECT_EQ(e.m_tEpAddr.m_dwIP, 0x0A000001u);
    EXPECT_EQ(e.m_tEpAddr.m_bAliasIP, 0);
    EXPECT_EQ(e.m_tEpAddr.m_byCallType, 0);
    EXPECT_EQ(t.m_tDovList[0].m_wEpID, 0);
    EXPECT_EQ(t.m_tDovList[2].m_wEpID, 0xFFFF);
}

TEST(TEpAddrListTest, AddTwiceGivesAddedThenExists) {
    TEpAddrList t;
    // Plain numbers instead of the enumerator names pin the result codes: 1 for added, 2 for full
    // and 3 for already there.
    EXPECT_EQ(t.Add(MakeAddr("room", "1", 7)), 1);
    EXPECT_EQ(t.Add(MakeAddr("room", "1", 7)), 3);
    EXPECT_EQ(t.m_wNum, 1);
}

TEST(TEpAddrListTest, The65thAddressIsRefusedAndChangesNothing) {
    TEpAddrList t;
    // The alias is the same each time, but the IPs 0 to 63 differ, so none of these counts as a
    // duplicate and all 64 places fill up.
    for (uint32_t i = 0; i < 64; ++i) ASSERT_EQ(t.Add(MakeAddr("room", "", i)), 1) << i;
    // A snapshot of the raw bytes lets the comparison after the refused Add cover the count, every
    // entry and the padding.
    std::vector<unsigned char> before(reinterpret_cast<unsigned char*>(&t),
                                      reinterpret_cast<unsigned char*>(&t) + sizeof(t));
    EXPECT_EQ(t.Add(MakeAddr("room", "", 64)), 2);
    EXPECT_EQ(std::memcmp(before.data(), &t, sizeof(t)), 0);
    EXPECT_EQ(t.m_tDovList[63].m_wEpID, 63);
}

// Alias and IP must match in each case; the E164 text counts only while m_bAliasIP of the address
// asked for is 0. With room/1001/5 stored, room/1002/5 is not found with the flag at 0 but is
// found with the flag at 1. The flag must come from the argument, because Add stores 0 for it.
TEST(TEpAddrListTest, IsExistComparesE164OnlyForAddressesWithoutAliasIp) {
    TEpAddrList t;
    ASSERT_EQ(t.Add(MakeAddr("room", "1001", 5)), 1);
    struct Case {
        const char* szAlias;
        const char* szE164;
        uint32_t dwIP;
        int32_t bAliasIP;
        bool bExists;
    } const aCases[] = {
        {"room", "1001", 5, 0, true},   {"room", "1002", 5, 0, false},  // another E164
        {"room", "1002", 5, 1, true},                                   // E164 not compared
        {"room", "1001", 6, 0, false},                                  // another IP
        {"room", "1001", 6, 1, false},  {"Room", "1001", 5, 0, false},  // texts compare exactly
        {"room ", "1001", 5, 1, false},
    };
    for (const Case& c : aCases) {
        EXPECT_EQ(t.IsExist(MakeAddr(c.szAlias, c.szE164, c.dwIP, c.bAliasIP)), c.bExists)
            << c.szAlias << "/" << c.szE164 << "/" << c.dwIP << "/" << c.bAliasIP;
    }
}

TEST(TEpAddrListTest, TextsAreCutTo64Characters) {
    TEpAddrList t;
    TWqCallAddr a;
    // The fields are filled to their last byte, so Add has to stop at 64 characters by itself and
    // end the stored text; a copy that looks for a zero would run on into the next member.
    std::memset(a.m_tAlias.m_abyAlias, 'a', sizeof(a.m_tAlias.m_abyAlias));  // no terminator
    std::memset(a.m_tE164.m_abyAlias, '1', sizeof(a.m_tE164.m_abyAlias));
    ASSERT_EQ(t.Add(a), 1);
    EXPECT_EQ(std::string(t.m_tDovList[0].m_tEpAddr.m_tAlias.m_abyAlias), std::string(64, 'a'));
    EXPECT_EQ(std::string(t.m_tDovList[0].m_tEpAddr.m_tE164.m_abyAlias), std::string(64, '1'));
}

TEST(TEpAddrListTest, ACountBeyondTheTableIsFull) {
    // A list received from a peer with a count of more than 64.
    TEpAddrList t;
    // The loops have to be bounded by the 64 entries of the table as well as by m_wNum. Trusting
    // 65535 would make IsExist read, and Add write, far behind the list.
    t.m_wNum = 0xFFFF;
    EXPECT_FALSE(t.IsExist(MakeAddr("x", "", 1)));
    EXPECT_EQ(t.Add(MakeAddr("x", "", 1)), 2);
}

// ---- copies ----

// The default copy is the member-wise copy these records need: every member, texts as
// whole fixed-size fields.
template <class T>
class WireRecordCopyTest : public ::testing::Test {};

using CopiedRecords = ::testing::Types<TDovInfo, TWqCallAddr, TWqAudMixInfo, TWqRollCallList,
                                       TWqRollCallPresentStateMsg, TWqAudMixListCmdRes,
                                       TVidSourceInfo, TEpAddrList, TWqConfRollCallInfo>;
// Runs each TYPED_TEST below once for every type in CopiedRecords; a record added to that list
// gets the copy check without further code.
TYPED_TEST_SUITE(WireRecordCopyTest, CopiedRecords);

TYPED_TEST(WireRecordCopyTest, CopyTakesEveryByte) {
    // Trivial copyability is what permits handling these objects as raw bytes. A record that gains
    // its own copy constructor or assignment stops the build here.
    static_assert(std::is_trivially_copyable_v<TypeParam>);
    TypeParam tSrc;
    unsigned char* p = reinterpret_cast<unsigned char*>(&tSrc);
    // Since 7 is odd, the values repeat only after 256 bytes: 1, 8, 15 and so on, with byte 36 at
    // 253 and byte 37 wrapping to 4. Neighbouring bytes differ, so a skipped or shifted member
    // shows up.
    for (size_t i = 0; i < sizeof(TypeParam); ++i) p[i] = static_cast<unsigned char>(i * 7 + 1);
    TypeParam tDst;
    tDst = tSrc;
    EXPECT_EQ(std::memcmp(&tDst, &tSrc, sizeof(TypeParam)), 0);
    // The assignment above goes over an object that was already constructed; this takes the other
    // path, the copy constructor.
    const TypeParam tCopy(tSrc);
    EXPECT_EQ(std::memcmp(&tCopy, &tSrc, sizeof(TypeParam)), 0);
}
