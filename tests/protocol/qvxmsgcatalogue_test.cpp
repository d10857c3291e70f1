/*
 * Checks the event catalogue and the registry built from it, through which events are found by id,
 * name or name hash. One group of tests reads the real catalogue after QvxMsgInit and pins its
 * counts, gaps, bodies and lookup results. The other calls QvxMsgBuildRegistry with small lists,
 * both bad and good, to see what is refused and what remains afterwards. The registry is shared by
 * the whole process, so the second group has to put the real catalogue back after each test.
 */
#include "protocol/qvxmsg.h"
#include "protocol/qvxmsgcatalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "protocol/detail/qvxmsgregistry.h"
#include "protocol/qvxhashmap.h"
#include "protocol/qvxtypetable.h"

namespace {

// Init comes before every test but builds nothing new once the registry stands.
class QvxMsgCatalogue : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(QvxMsgInit(), 1); }
};

TEST_F(QvxMsgCatalogue, RegistersEveryEventInTwentyRuns) {
    size_t registered = 0;
    size_t runs = 0;
    size_t withoutBody = 0;
    bool previous = false;
    std::set<uint32_t> hashes;
    // Walks the whole id range, gaps included. Each present id must lead back to itself by name
    // and by hash. A run is counted where a present id follows an absent one: 40402 is empty and
    // 40403 is not, so the first run starts at 40403.
    for (uint32_t id = QVX_OUTER_FIRST; id < QVX_OUTER_LAST; ++id) {
        const TQvxEventEntry* entry = QvxMsgGetEvent(static_cast<uint16_t>(id));
        ASSERT_NE(entry, nullptr) << id;
        const bool present = entry->id != 0;
        if (present) {
            EXPECT_EQ(entry->id, id);
            ASSERT_NE(entry->name, nullptr);
            ASSERT_NE(entry->body, nullptr) << entry->name;
            EXPECT_STREQ(QvxMsgGetEventName(entry->id), entry->name);
            EXPECT_EQ(QvxMsgGetEventIdByName(entry->name), id);
            if (entry->body[0].type == emxDataTypeEnd) ++withoutBody;
            uint32_t hash = 0;
            ASSERT_EQ(CQvxHashMap::Hash(entry->name, hash, CQvxHashMap::HASH_65599), 1);
            hashes.insert(hash);
            uint16_t found = 0;
            ASSERT_TRUE(QvxMsgFindEventByHash(hash, found));
            EXPECT_EQ(found, id);
            ++registered;
            if (!previous) ++runs;
        }
        previous = present;
    }
    EXPECT_EQ(registered, 1080u);
    EXPECT_EQ(runs, 20u);
    EXPECT_EQ(withoutBody, 166u);
    // A set drops duplicates, so its size equals the number of events only if all the hashes
    // differ. Lookup by hash depends on that.
    EXPECT_EQ(hashes.size(), 1080u);  // no two names share a hash

    size_t count = 0;
    const TQvxEventEntry* catalogue = QvxMsgGetCatalogue(count);
    ASSERT_EQ(count, 1080u);
    EXPECT_EQ(catalogue[0].id, 40403);
    EXPECT_STREQ(catalogue[0].name, "ev_ZvLogin_UpdateSer_Req");
    EXPECT_EQ(catalogue[count - 1].id, 43870);
    EXPECT_STREQ(catalogue[count - 1].name, "ev_wqpSetDecViewType_Cmd");
}

TEST_F(QvxMsgCatalogue, NameMapSpreadsOverSeventeenBuckets) {
    uint32_t buckets[17] = {};
    size_t count = 0;
    const TQvxEventEntry* catalogue = QvxMsgGetCatalogue(count);
    for (size_t i = 0; i < count; ++i) {
        uint32_t hash = 0;
        ASSERT_EQ(CQvxHashMap::Hash(catalogue[i].name, hash, CQvxHashMap::HASH_65599), 1);
        // The bucket is computed here and not read from the map. Hash 758096305 shifted right by 4
        // is 47381019, which leaves 13 modulo 17. An even spread would be 1080 / 17, about 63
        // names a bucket; the bounds allow 46 to 79.
        ++buckets[(hash >> 4) % 17];
    }
    for (uint32_t n : buckets) {
        EXPECT_GE(n, 46u);
        EXPECT_LE(n, 79u);
    }
}

TEST_F(QvxMsgCatalogue, KnownEventsCarryTheirBodies) {
    const TQvxEventEntry* dhcp = QvxMsgGetEvent(42974);
    ASSERT_NE(dhcp, nullptr);
    EXPECT_STREQ(dhcp->name, "ev_CfgDHCPIPInd");
    EXPECT_EQ(dhcp->body[0].type, emxBOOL);
    EXPECT_EQ(dhcp->body[0].size, 4);
    EXPECT_STREQ(dhcp->body[0].typeName, "BOOL");
    EXPECT_EQ(dhcp->body[0].count, 1u);
    // A body description is a list closed by an entry of type emxDataTypeEnd with size and count
    // 0, so it needs no separate length.
    EXPECT_EQ(dhcp->body[1].type, emxDataTypeEnd);
    EXPECT_EQ(dhcp->body[1].size, 0);
    EXPECT_EQ(dhcp->body[1].count, 0u);
    uint16_t id = 0;
    ASSERT_TRUE(QvxMsgFindEventByHash(758096305u, id));
    EXPECT_EQ(id, 42974);

    // Enumeration, u8, u32, u16, enumeration, u16 follow each other without gaps.
    const TQvxEventEntry* aac = QvxMsgGetEvent(42424);
    ASSERT_NE(aac, nullptr);
    EXPECT_STREQ(aac->name, "ev_wqpAudAacParam_Cmd");
    // The sizes add up as 4 + 1 + 4 + 2 + 4 + 2 = 17. A C++ struct with these members and the
    // usual alignment would take 24 bytes, so such a struct cannot be copied over the body.
    EXPECT_EQ(QvxMsgGetBodyLength(aac->body), 17u);

    // Top-level u32_ip fields keep their own type id 8.
    const TQvxEventEntry* down = QvxMsgGetEvent(QvxMsgGetEventIdByName("ev_DHCPIpDown"));
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(down->body[1].type, emxU32Ip);
    EXPECT_STREQ(down->body[1].typeName, "u32_ip");

    // A text field and the largest body.
    const TQvxEventEntry* online = QvxMsgGetEvent(42454);
    ASSERT_NE(online, nullptr);
    EXPECT_EQ(online->body[0].type, emxS8);
    EXPECT_EQ(online->body[0].count, 65u);
    const TQvxEventEntry* pan = QvxMsgGetEvent(QvxMsgGetEventIdByName("ev_Dov_PanCamCfgNty"));
    ASSERT_NE(pan, nullptr);
    EXPECT_EQ(QvxMsgGetBodyLength(pan->body), 16333u);

    size_t count = 0;
    const TQvxEventEntry* catalogue = QvxMsgGetCatalogue(count);
    uint32_t largest = 0;
    for (size_t i = 0; i < count; ++i)
        largest = std::max(largest, QvxMsgGetBodyLength(catalogue[i].body));
    EXPECT_EQ(largest, 16333u);
    EXPECT_EQ(QvxMsgGetBodyLength(nullptr), 0u);
}

// Tells apart two kinds of missing event: an id inside the range gives an entry with id 0 and null
// pointers, while an id outside gives a null pointer and a printed line. Callers must therefore
// check both the pointer and the id.
TEST_F(QvxMsgCatalogue, EmptyAndOutOfRangeIds) {
    // The first id of the range and the gaps between runs have empty entries.
    for (uint16_t id : {uint16_t{40402}, uint16_t{40408}, uint16_t{42402}, uint16_t{44011}}) {
        const TQvxEventEntry* entry = QvxMsgGetEvent(id);
        ASSERT_NE(entry, nullptr) << id;
        EXPECT_EQ(entry->id, 0);
        EXPECT_EQ(entry->name, nullptr);
        EXPECT_EQ(entry->body, nullptr);
        EXPECT_EQ(QvxMsgGetEventName(id), nullptr);
    }
    testing::internal::CaptureStdout();
    EXPECT_EQ(QvxMsgGetEvent(44012), nullptr);
    EXPECT_EQ(QvxMsgGetEvent(40401), nullptr);
    EXPECT_EQ(QvxMsgGetEvent(45403), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Input event 44012 is out of range!\n"
              "Input event 40401 is out of range!\n"
              "Input event 45403 is out of range!\n");
    // Inner ids have empty entries; ids outside both ranges are not names at all.
    EXPECT_EQ(QvxMsgGetEventName(45403), nullptr);
    EXPECT_EQ(QvxMsgGetEventName(45572), nullptr);
    // For an id outside both ranges the name is this fixed text and not null, so a null check
    // alone does not show that an event exists.
    EXPECT_STREQ(QvxMsgGetEventName(44012), " Message is not init!");
    EXPECT_STREQ(QvxMsgGetEventName(45573), " Message is not init!");
    EXPECT_STREQ(QvxMsgGetEventName(0), " Message is not init!");
}

TEST_F(QvxMsgCatalogue, NameLookupIsExact) {
    EXPECT_EQ(QvxMsgGetEventIdByName("ev_CfgDHCPIPInd"), 42974);
    // Id 0 means not found. A change of case, a shortened name and a trailing space all miss, as
    // do an empty and a null name.
    EXPECT_EQ(QvxMsgGetEventIdByName("ev_cfgDHCPIPInd"), 0);
    EXPECT_EQ(QvxMsgGetEventIdByName("ev_CfgDHCPIP"), 0);
    EXPECT_EQ(QvxMsgGetEventIdByName("ev_CfgDHCPIPInd "), 0);
    EXPECT_EQ(QvxMsgGetEventIdByName(""), 0);
    EXPECT_EQ(QvxMsgGetEventIdByName(nullptr), 0);
    // The starting value 99 shows that a failed lookup leaves the output parameter as it was.
    uint16_t id = 99;
    EXPECT_FALSE(QvxMsgFindEventByHash(12345u, id));
    EXPECT_EQ(id, 99);
}

TEST_F(QvxMsgCatalogue, InitHandsTheTablesToTheXmlEngine) {
    // The registry keeps the engine slot that encoding and decoding use.
    EXPECT_GE(QvxMsgGetXmlEngine(), 0);
    EXPECT_LE(QvxMsgGetXmlEngine(), 7);
    // Asking for the engine again returns the slot already held, one of 0 to 7, and does not take
    // another.
    EXPECT_EQ(QvxMsgGetXmlEngine(), QvxMsgInitXmlEngine());
}

TEST_F(QvxMsgCatalogue, SecondInitKeepsTheRegistry) {
    EXPECT_EQ(QvxMsgInit(), 1);
    EXPECT_EQ(QvxMsgGetEventIdByName("ev_CfgDHCPIPInd"), 42974);
}

}  // namespace

namespace {

// One BOOL of four bytes and the closing entry, the same shape as the body of event 42974.
const TQvxBodyField kBoolBody[] = {{3, 4, "BOOL", 1}, {1000, 0, "", 0}};

// Rebuilds the real catalogue whatever a test left behind.
class QvxMsgRegistry : public testing::Test {
protected:
    // A failed build stays reported by QvxMsgInit, so without this rebuild the fixture of the
    // catalogue tests would fail in whatever test ran next. It relies on QvxMsgGetCatalogue still
    // giving the real list when the registry is empty.
    void TearDown() override {
        size_t count = 0;
        const TQvxEventEntry* catalogue = QvxMsgGetCatalogue(count);
        EXPECT_EQ(QvxMsgBuildRegistry(catalogue, count), 1);
    }
};

TEST_F(QvxMsgRegistry, RefusesABadCatalogueAndKeepsNothing) {
    struct Case {
        const char* what;
        std::vector<TQvxEventEntry> events;
    };
    // Most cases put a valid ev_A before the bad entry, so that the checks below show that entries
    // accepted earlier are dropped too. In the first case the last two names collide: their
    // differing letters are 33, 1, 33 and -63 apart, which weighted by powers of 65599 gives 6 *
    // 2^32, or 0 in 32 bits.
    const Case cases[] = {
        // Different names with the same 65599 hash would share one node of the name map.
        {"same hash",
         {{42000, "ev_A", kBoolBody},
          {42001, "ev_bbb0", kBoolBody},
          {42002, "ev_AaAo", kBoolBody}}},
        {"same id", {{42000, "ev_A", kBoolBody}, {42000, "ev_B", kBoolBody}}},
        {"same name", {{42000, "ev_A", kBoolBody}, {42001, "ev_A", kBoolBody}}},
        {"id past the range", {{42000, "ev_A", kBoolBody}, {44012, "ev_B", kBoolBody}}},
        {"id before the range", {{40401, "ev_B", kBoolBody}}},
        {"inner id", {{45403, "ev_B", kBoolBody}}},
        {"id 0", {{0, "ev_B", kBoolBody}}},
        {"no name", {{42000, "ev_A", kBoolBody}, {42001, nullptr, kBoolBody}}},
        {"no body description", {{42000, "ev_A", kBoolBody}, {42001, "ev_B", nullptr}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QvxMsgBuildRegistry(c.events.data(), c.events.size()), 0) << c.what;
        EXPECT_EQ(QvxMsgInit(), 0) << c.what;  // the failure stays reported
        EXPECT_EQ(QvxMsgGetEventIdByName("ev_A"), 0) << c.what;
        uint16_t id = 0;
        uint32_t hash = 0;
        ASSERT_EQ(CQvxHashMap::Hash("ev_A", hash, CQvxHashMap::HASH_65599), 1);
        EXPECT_FALSE(QvxMsgFindEventByHash(hash, id)) << c.what;
        // Id 42000 lies inside the range, yet after a failed build there is not even an empty
        // entry for it. The capture keeps anything the lookup prints out of the test output.
        testing::internal::CaptureStdout();
        EXPECT_EQ(QvxMsgGetEvent(42000), nullptr) << c.what;
        testing::internal::GetCapturedStdout();
    }
    EXPECT_EQ(QvxMsgBuildRegistry(nullptr, 1), 0);
}

TEST_F(QvxMsgRegistry, BuildsFromAnotherList) {
    // These are the first and the last id of the range, so both limits are shown to be accepted.
    const TQvxEventEntry events[] = {{40402, "ev_First", kBoolBody}, {44011, "ev_Last", kBoolBody}};
    ASSERT_EQ(QvxMsgBuildRegistry(events, 2), 1);
    EXPECT_EQ(QvxMsgGetEventIdByName("ev_First"), 40402);
    EXPECT_EQ(QvxMsgGetEventIdByName("ev_Last"), 44011);
    EXPECT_EQ(QvxMsgGetEventIdByName("ev_CfgDHCPIPInd"), 0);
    // The new list replaces the old one entirely. Id 42974 is still in the range and has an empty
    // entry, which is why the pointer can be followed here.
    EXPECT_EQ(QvxMsgGetEvent(42974)->id, 0);
}

}  // namespace
