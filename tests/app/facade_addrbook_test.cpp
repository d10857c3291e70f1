// The facade's address-book lists: the local rows after a load, the registered rooms' rows,
// the online flags of both rules (indexed, checked against the plain rule), the two group
// queries, and which ids go on to the pages.
#include <gtest/gtest.h>
#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "app/CommonInterface.h"
#include "protocol/uimsgid.h"
#include "session/zeladdrbookif.h"
#include "session/zelconfig.h"
#include "win32/clock.h"
#include "win32/codepage.h"
#include "tests/app/facade_addrbook_fakes.h"
#include "win32/window.h"

namespace {

using namespace facadetest;

struct FacadeAddrbookBusMsg {
    uint32_t msg;
    win32::WPARAM w;
    win32::LPARAM l;
};
std::vector<FacadeAddrbookBusMsg> g_facadeAddrbook_bus;

class RecordingUI : public IFacadeUI {
public:
    void PostToBus(uint32_t m, win32::WPARAM w, win32::LPARAM l) override {
        g_facadeAddrbook_bus.push_back({m, w, l});
    }
    bool AskQuestion(const wchar_t*, bool) override { return false; }
};

std::string Gbk(const wchar_t* text) {
    return win32::WideToGbk(text);
}

uint32_t AddEntry(CAddrBook& book, const std::string& name, const char* e164, const char* ip,
                  uint8_t type = 0) {
    CAddrEntry e;
    if (!name.empty()) e.SetEntryName(name.c_str());
    if (e164[0] != '\0') e.SetE164(e164);
    if (ip[0] != '\0') e.SetIPAddr(ip);
    TAddrEntryData d;
    e.GetEntryData(&d);
    d.byTerType = type;
    return book.AddAddrEntry(d, ADDR_INVALID_INDEX);
}

uint32_t AddGroup(CAddrBook& book, const std::string& name, std::vector<uint32_t> members) {
    TAddrGroupData g{};
    std::strncpy(g.achGroupName, name.c_str(), 32);
    const uint32_t idx = book.AddAddrMultiSetEntry(g, ADDR_INVALID_INDEX);
    for (uint32_t m : members) (void)book.AddEntryToMultiSet(idx, m);
    return idx;
}

class FacadeAddrbookTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_facadeAddrbook_bus.clear();
        CCommonInterface::SetFacadeUI(&m_ui);
        m_session.m_pConfig = &m_config;
        m_session.m_pAddrbook = &m_addrbook;
    }
    void TearDown() override { CCommonInterface::SetFacadeUI(nullptr); }
    void Attach() { m_facade.AttachSession(&m_session); }
    // The id as a controller sends it to "ZelCommon", then the UI loop runs what it queued.
    void Send(uint32_t msg, win32::WPARAM w = 3, win32::LPARAM l = 9) {
        SendOnly(msg, w, l);
        Pump();
    }
    void SendOnly(uint32_t msg, win32::WPARAM w = 3, win32::LPARAM l = 9) {
        (void)win32::SendMessage(m_facade.GetWnd(), msg, w, l);
    }
    static void Pump() {
        win32::MSG msg{};
        while (win32::PeekMessage(&msg, nullptr, 0, 0, win32::PM_REMOVE) != FALSE)
            (void)win32::DispatchMessage(&msg);
    }
    std::vector<uint32_t> BusIds() const {
        std::vector<uint32_t> ids;
        for (const FacadeAddrbookBusMsg& m : g_facadeAddrbook_bus) ids.push_back(m.msg);
        return ids;
    }
    const TAddrItem* LocalRow(const char* name) const {
        for (const TAddrItem& r : m_facade.GetLocalAddrList())
            if (!r.IsGroup() && std::strcmp(r.m_tEntryInfo.m_achName, name) == 0) return &r;
        return nullptr;
    }

    RecordingUI m_ui;
    FakeConfig m_config;
    FakeAddrbook m_addrbook;
    FakeSession m_session;
    CCommonInterface m_facade;
};

TEST_F(FacadeAddrbookTest, LocalListHoldsEntriesInBookOrderThenGroupsWithTheirKeys) {
    CAddrBook& book = m_addrbook.m_book;
    const uint32_t zhang = AddEntry(book, Gbk(L"张三会场"), "1001", "10.1.2.3", 2);
    const uint32_t numberOnly = AddEntry(book, "", "2002", "0.0.0.0");
    const uint32_t ipOnly = AddEntry(book, "", "", "192.168.7.9");
    const uint32_t up = AddGroup(book, Gbk(L"北京"), {zhang, numberOnly});
    const uint32_t low = AddGroup(book, "sub", {ipOnly});
    ASSERT_TRUE(book.AddGroupToGroup(low, up));
    Attach();
    Send(UI_UPDATE_LOCAL_ADDRBOOK, 1, 42);

    ASSERT_EQ(g_facadeAddrbook_bus.size(), 1u);
    EXPECT_EQ(g_facadeAddrbook_bus[0].msg, UI_UPDATE_LOCAL_ADDRBOOK);
    EXPECT_EQ(g_facadeAddrbook_bus[0].w, 1u);
    EXPECT_EQ(g_facadeAddrbook_bus[0].l, 42);

    const auto& rows = m_facade.GetLocalAddrList();
    ASSERT_EQ(rows.size(), 5u);
    // Entries in the book's order (its key order), then the groups.
    CAddrEntry first;
    uint32_t idx = book.GetFirstAddrEntry(&first);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_FALSE(rows[i].IsGroup());
        EXPECT_EQ(rows[i].m_tEntryInfo.m_nEntryIdx, static_cast<int32_t>(idx));
        CAddrEntry next;
        idx = book.GetNextAddrEntry(idx, &next, 1) == 1 ? next.GetEntryIndex() : ADDR_INVALID_INDEX;
    }
    EXPECT_TRUE(rows[3].IsGroup());
    EXPECT_TRUE(rows[4].IsGroup());

    for (const TAddrItem& r : rows) {
        if (r.IsGroup()) continue;
        const TAddrEntryInfo& e = r.m_tEntryInfo;
        EXPECT_EQ(e.m_nGroupIdx, -1);
        EXPECT_EQ(e.m_bOnline, 0u);
        if (e.m_nEntryIdx == static_cast<int32_t>(zhang)) {
            EXPECT_EQ(r.m_strIndexKey, L"ZSHC");
            EXPECT_STREQ(e.m_achIp, "10.1.2.3");
            EXPECT_EQ(e.m_byTerType, 2);
        } else if (e.m_nEntryIdx == static_cast<int32_t>(numberOnly)) {
            EXPECT_EQ(r.m_strIndexKey, L"2002");
            EXPECT_STREQ(e.m_achIp, "");  // 0.0.0.0 shows as no address
        } else {
            EXPECT_EQ(e.m_nEntryIdx, static_cast<int32_t>(ipOnly));
            EXPECT_EQ(r.m_strIndexKey, L"192.168.7.9");
        }
    }
    for (const TAddrItem* g : {&rows[3], &rows[4]}) {
        const TAddrGroupInfo& gi = g->m_tGroupInfo;
        EXPECT_EQ(gi.m_nParentIdx, -1);
        if (gi.m_nGroupIdx == static_cast<int32_t>(up)) {
            EXPECT_EQ(g->m_strIndexKey, L"  BJ");
            EXPECT_EQ(gi.m_dwMemberNum, 2u);
            EXPECT_EQ(gi.m_adwMemberIdx[0], zhang);
            EXPECT_EQ(gi.m_adwMemberIdx[1], numberOnly);
            EXPECT_EQ(gi.m_dwSubGroupNum, 1u);
        } else {
            EXPECT_EQ(gi.m_nGroupIdx, static_cast<int32_t>(low));
            EXPECT_EQ(g->m_strIndexKey, L"  SUB");
            EXPECT_EQ(gi.m_dwSubGroupNum, 0u);
        }
    }
}

TEST_F(FacadeAddrbookTest, EntryInfoCutsTextsAndEmptiesTheNoAddressForms) {
    for (const char* ip : {"0.0.0.0", "255.255.255.255", "not an address"}) {
        CAddrEntry e;
        e.SetEntryIndex(17);
        ASSERT_TRUE(e.SetEntryName(std::string(40, 'n').c_str()));
        ASSERT_TRUE(e.SetE164("12345678901234567890"));
        (void)e.SetIPAddr(ip);
        TAddrEntryInfo info;
        info.m_bOnline = 1;
        CCommonInterface::AddrEntryToEntryInfo(e, info);
        EXPECT_EQ(info.m_nEntryIdx, 17);
        EXPECT_EQ(info.m_nGroupIdx, -1);
        EXPECT_EQ(std::strlen(info.m_achName), 32u);
        EXPECT_EQ(std::strlen(info.m_achE164), 16u);
        EXPECT_STREQ(info.m_achIp, "") << ip;
        EXPECT_EQ(info.m_bOnline, 0u);
    }
}

TEST_F(FacadeAddrbookTest, MissingControllersStopTheRebuildAndTheNotice) {
    m_session.m_pAddrbook = nullptr;
    Attach();
    EXPECT_EQ(m_facade.OnUpdateLocalAddrBook(0, 0), ZEL_ERR_NO_SESSION);
    Send(UI_UPDATE_LOCAL_ADDRBOOK);
    EXPECT_TRUE(g_facadeAddrbook_bus.empty());
    // A global update without the address book: the global id only.
    Send(UI_UPDATE_GLOBAL_ADDRBOOK, 5, 6);
    ASSERT_EQ(BusIds(), std::vector<uint32_t>{UI_UPDATE_GLOBAL_ADDRBOOK});
    EXPECT_EQ(g_facadeAddrbook_bus[0].w, 5u);
    EXPECT_EQ(g_facadeAddrbook_bus[0].l, 6);
    std::vector<TAddrItem> items(2);
    m_facade.GetAddrItemList(0, items);
    EXPECT_TRUE(items.empty());
    std::vector<TAddrEntryInfo> entries(2);
    m_facade.GetGroupEntries(0, entries);
    EXPECT_TRUE(entries.empty());
    CAddrEntry e;
    EXPECT_EQ(m_facade.AddEntry(e), ZEL_ERR_NO_SESSION);
    EXPECT_EQ(m_facade.ModifyEntry(e), ZEL_ERR_NO_SESSION);

    g_facadeAddrbook_bus.clear();
    m_session.m_pConfig = nullptr;
    m_session.m_pAddrbook = &m_addrbook;
    Attach();
    EXPECT_EQ(m_facade.OnUpdateGlobalAddrBook(0, 0), ZEL_ERR_NO_SESSION);
    EXPECT_TRUE(g_facadeAddrbook_bus.empty());
    // Without the configuration the local rows are built with nobody online.
    (void)AddEntry(m_addrbook.m_book, "solo", "", "");
    Send(UI_UPDATE_LOCAL_ADDRBOOK);
    ASSERT_EQ(m_facade.GetLocalAddrList().size(), 1u);
    EXPECT_EQ(m_facade.GetLocalAddrList()[0].m_tEntryInfo.m_bOnline, 0u);
}

TEST_F(FacadeAddrbookTest, EditsGoToTheController) {
    Attach();
    CAddrEntry e;
    e.SetEntryIndex(4);
    EXPECT_EQ(m_facade.AddEntry(e), 0);
    EXPECT_EQ(m_facade.ModifyEntry(e), 0);
    EXPECT_EQ(m_addrbook.m_log, (std::vector<std::string>{"add 4", "modify 4"}));
}

TEST_F(FacadeAddrbookTest, GlobalUpdateRebuildsBothListsAndPostsBothIds) {
    m_config.SetRooms({Room("alpha", "1", ""), Room("", "5005", "1.2.3.4"), Room("beta", "", "")});
    (void)AddEntry(m_addrbook.m_book, "alpha", "", "");
    Attach();
    Send(UI_UPDATE_GLOBAL_ADDRBOOK, 7, 8);
    EXPECT_EQ(BusIds(),
              (std::vector<uint32_t>{UI_UPDATE_GLOBAL_ADDRBOOK, UI_UPDATE_LOCAL_ADDRBOOK}));
    for (const FacadeAddrbookBusMsg& m : g_facadeAddrbook_bus) {
        EXPECT_EQ(m.w, 7u);
        EXPECT_EQ(m.l, 8);
    }
    const auto& global = m_facade.GetGlobalAddrList();
    ASSERT_EQ(global.size(), 3u);
    for (size_t i = 0; i < global.size(); ++i) {
        EXPECT_EQ(global[i].m_tEntryInfo.m_nEntryIdx, static_cast<int32_t>(i));
        EXPECT_FALSE(global[i].IsGroup());
    }
    EXPECT_EQ(global[0].m_strIndexKey, L"ALPHA");
    EXPECT_EQ(global[2].m_strIndexKey, L"BETA");
    if (kRoomsAreEntries) {
        EXPECT_EQ(global[1].m_strIndexKey, L"5005");  // the E164; never the address
    }
    ASSERT_NE(LocalRow("alpha"), nullptr);
    EXPECT_EQ(LocalRow("alpha")->m_tEntryInfo.m_bOnline, 1u);
}

// A local entry with only a name is online in the local list whenever a registered room has
// that name; in a group's rows only when the room's other texts are empty too.
TEST_F(FacadeAddrbookTest, RuleAInTheLocalListAndRuleBInAGroupsRows) {
    if (!kRoomsAreEntries) {
        GTEST_SKIP() << "the registered rooms carry E164 and address once the configuration "
                        "delivers them as entries";
    }
    CAddrBook& book = m_addrbook.m_book;
    const uint32_t nameOnly = AddEntry(book, "RoomA", "", "");
    const uint32_t full = AddEntry(book, "RoomB", "200", "10.0.0.2");
    const uint32_t offline = AddEntry(book, "RoomC", "300", "");
    const uint32_t group = AddGroup(book, "g", {nameOnly, full, offline});
    std::vector<TAddrEntryInfo> rooms{Room("RoomA", "100", "10.0.0.1", 7),
                                      Room("RoomB", "200", "10.0.0.2", 8),
                                      Room("RoomC", "301", "", 9)};
    m_config.SetRooms(rooms);
    Attach();
    Send(UI_UPDATE_GLOBAL_ADDRBOOK);
    EXPECT_EQ(LocalRow("RoomA")->m_tEntryInfo.m_bOnline, 1u);
    EXPECT_EQ(LocalRow("RoomA")->m_tEntryInfo.m_dwEndpointType, 7u);
    EXPECT_EQ(LocalRow("RoomB")->m_tEntryInfo.m_dwEndpointType, 8u);
    EXPECT_EQ(LocalRow("RoomC")->m_tEntryInfo.m_bOnline, 0u);

    std::vector<TAddrItem> items;
    m_facade.GetAddrItemList(group, items);
    ASSERT_EQ(items.size(), 3u);
    for (const TAddrItem& r : items) EXPECT_EQ(r.m_tEntryInfo.m_nGroupIdx, (int32_t)group);
    EXPECT_EQ(items[0].m_tEntryInfo.m_bOnline, 0u);  // RoomA: the room has E164 and address
    EXPECT_EQ(items[1].m_tEntryInfo.m_bOnline, 1u);
    EXPECT_EQ(items[1].m_tEntryInfo.m_dwEndpointType, 8u);
    EXPECT_EQ(items[2].m_tEntryInfo.m_bOnline, 0u);

    // Now a room with the bare name, after one that does not match: the first match counts.
    rooms.push_back(Room("RoomA", "", "", 11));
    rooms.push_back(Room("RoomA", "", "", 12));
    m_config.SetRooms(rooms);
    m_facade.GetAddrItemList(group, items);
    EXPECT_EQ(items[0].m_tEntryInfo.m_bOnline, 1u);
    EXPECT_EQ(items[0].m_tEntryInfo.m_dwEndpointType, 11u);
}

TEST_F(FacadeAddrbookTest, GroupQueriesListExistingMembersThenSubGroups) {
    CAddrBook& book = m_addrbook.m_book;
    const uint32_t a = AddEntry(book, "a", "", "");
    const uint32_t b = AddEntry(book, "b", "", "");
    const uint32_t top = AddGroup(book, "top", {b, a});
    const uint32_t sub1 = AddGroup(book, "s1", {});
    const uint32_t sub2 = AddGroup(book, "s2", {a});
    ASSERT_TRUE(book.AddGroupToGroup(sub1, top));
    ASSERT_TRUE(book.AddGroupToGroup(sub2, top));
    Attach();

    std::vector<TAddrEntryInfo> entries;
    m_facade.GetGroupEntries(top, entries);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].m_nEntryIdx, static_cast<int32_t>(b));  // member order
    EXPECT_EQ(entries[1].m_nEntryIdx, static_cast<int32_t>(a));
    EXPECT_EQ(entries[0].m_nGroupIdx, -1);

    std::vector<TAddrItem> items;
    m_facade.GetAddrItemList(top, items);
    ASSERT_EQ(items.size(), 4u);
    EXPECT_FALSE(items[0].IsGroup());
    EXPECT_FALSE(items[1].IsGroup());
    for (size_t i = 2; i < 4; ++i) {
        ASSERT_TRUE(items[i].IsGroup());
        EXPECT_EQ(items[i].m_tGroupInfo.m_nParentIdx, static_cast<int32_t>(top));
        EXPECT_EQ(items[i].m_strIndexKey.substr(0, 2), L"  ");
    }

    // A member that the book no longer holds is skipped (the group is rewritten without
    // the model's own clean-up).
    TAddrGroupData gd{};
    std::strcpy(gd.achGroupName, "top");
    const uint32_t members[] = {b, 4000, a};
    ASSERT_TRUE(book.ModifyAddrMultiSetEntry(top, gd, 3, members));
    m_facade.GetGroupEntries(top, entries);
    EXPECT_EQ(entries.size(), 2u);

    // A group the book does not hold: nothing.
    m_facade.GetAddrItemList(63, items);
    EXPECT_TRUE(items.empty());
    m_facade.GetGroupEntries(63, entries);
    EXPECT_TRUE(entries.empty());
}

// The indexed flags against the rules as written: every local entry compared with every
// registered room, on texts drawn from small sets so that many partly match.
TEST_F(FacadeAddrbookTest, IndexedOnlineFlagsEqualThePlainRules) {
    if (!kRoomsAreEntries) {
        GTEST_SKIP() << "needs registered rooms with all three texts";
    }
    std::mt19937 rng(2020);
    const char* names[] = {"", "n1", "n2", "n3"};
    const char* e164s[] = {"", "11", "22"};
    const char* ips[] = {"", "10.0.0.1", "10.0.0.2"};
    auto pick = [&](auto& arr) { return arr[rng() % std::size(arr)]; };
    CAddrBook& book = m_addrbook.m_book;
    std::vector<uint32_t> members;
    for (int i = 0; i < 300; ++i) {
        const uint32_t idx = AddEntry(book, pick(names), pick(e164s), pick(ips));
        if (idx != ADDR_INVALID_INDEX && members.size() < 192) members.push_back(idx);
    }
    const uint32_t group = AddGroup(book, "all", members);
    std::vector<TAddrEntryInfo> rooms;
    for (uint32_t i = 0; i < 60; ++i)
        rooms.push_back(Room(pick(names), pick(e164s), pick(ips), 100 + i));
    m_config.SetRooms(rooms);
    Attach();
    Send(UI_UPDATE_GLOBAL_ADDRBOOK);

    auto same = [](const char* a, const char* b) { return std::strcmp(a, b) == 0; };
    auto ruleA = [&](const TAddrEntryInfo& e) -> const TAddrEntryInfo* {
        for (const TAddrEntryInfo& g : rooms) {
            if ((e.m_achName[0] == '\0' || same(e.m_achName, g.m_achName)) &&
                (e.m_achE164[0] == '\0' || same(e.m_achE164, g.m_achE164)) &&
                (e.m_achIp[0] == '\0' || same(e.m_achIp, g.m_achIp)))
                return &g;
        }
        return nullptr;
    };
    auto ruleB = [&](const TAddrEntryInfo& e) -> const TAddrEntryInfo* {
        if (e.m_achName[0] == '\0' && e.m_achE164[0] == '\0' && e.m_achIp[0] == '\0')
            return nullptr;
        for (const TAddrEntryInfo& g : rooms) {
            if (same(e.m_achName, g.m_achName) && same(e.m_achE164, g.m_achE164) &&
                same(e.m_achIp, g.m_achIp))
                return &g;
        }
        return nullptr;
    };
    int online = 0;
    for (const TAddrItem& r : m_facade.GetLocalAddrList()) {
        if (r.IsGroup()) continue;
        const TAddrEntryInfo* g = ruleA(r.m_tEntryInfo);
        EXPECT_EQ(r.m_tEntryInfo.m_bOnline, g != nullptr ? 1u : 0u);
        EXPECT_EQ(r.m_tEntryInfo.m_dwEndpointType, g != nullptr ? g->m_dwEndpointType : 0u);
        online += g != nullptr;
    }
    EXPECT_GT(online, 10);
    std::vector<TAddrItem> items;
    m_facade.GetAddrItemList(group, items);
    int exact = 0;
    for (const TAddrItem& r : items) {
        const TAddrEntryInfo* g = ruleB(r.m_tEntryInfo);
        EXPECT_EQ(r.m_tEntryInfo.m_bOnline, g != nullptr ? 1u : 0u);
        EXPECT_EQ(r.m_tEntryInfo.m_dwEndpointType, g != nullptr ? g->m_dwEndpointType : 0u);
        exact += g != nullptr;
    }
    EXPECT_GT(exact, 3);
}

// A burst of entry notices: the rows wait until the UI loop has run what was queued, then one
// rebuild with the last notice's parameters gives what a rebuild per notice would have given.
TEST_F(FacadeAddrbookTest, ABurstOfLocalNoticesCostsOneRebuildWithTheLastParameters) {
    CAddrBook& book = m_addrbook.m_book;
    (void)AddEntry(book, "first", "1", "");
    Attach();
    for (int i = 0; i < 5; ++i) {
        (void)AddEntry(book, "room" + std::to_string(i), "", "");
        SendOnly(UI_UPDATE_LOCAL_ADDRBOOK, 1, i);
    }
    EXPECT_TRUE(g_facadeAddrbook_bus.empty());
    EXPECT_TRUE(m_facade.GetLocalAddrList().empty());
    Pump();
    ASSERT_EQ(BusIds(), std::vector<uint32_t>{UI_UPDATE_LOCAL_ADDRBOOK});
    EXPECT_EQ(g_facadeAddrbook_bus[0].w, 1u);
    EXPECT_EQ(g_facadeAddrbook_bus[0].l, 4);
    const std::vector<TAddrItem> burst = m_facade.GetLocalAddrList();
    ASSERT_EQ(burst.size(), 6u);
    ASSERT_EQ(m_facade.OnUpdateLocalAddrBook(1, 0), 0);
    const std::vector<TAddrItem>& direct = m_facade.GetLocalAddrList();
    ASSERT_EQ(direct.size(), burst.size());
    for (size_t i = 0; i < burst.size(); ++i) {
        EXPECT_EQ(burst[i].m_tEntryInfo.m_nEntryIdx, direct[i].m_tEntryInfo.m_nEntryIdx);
        EXPECT_EQ(burst[i].m_strIndexKey, direct[i].m_strIndexKey);
    }
    // Nothing is left queued: a later notice rebuilds again.
    g_facadeAddrbook_bus.clear();
    Send(UI_UPDATE_LOCAL_ADDRBOOK, 0, 0);
    EXPECT_EQ(BusIds(), std::vector<uint32_t>{UI_UPDATE_LOCAL_ADDRBOOK});
}

TEST_F(FacadeAddrbookTest, RowsStaleForTheirLimitAreRebuiltAtTheNextNotice) {
    win32::VirtualClock clock;
    win32::SetClock(&clock);
    Attach();
    SendOnly(UI_UPDATE_LOCAL_ADDRBOOK, 1, 0);
    clock.Advance(CCommonInterface::kLocalStaleMaxMs - 1);
    SendOnly(UI_UPDATE_LOCAL_ADDRBOOK, 1, 0);
    EXPECT_TRUE(g_facadeAddrbook_bus.empty());
    clock.Advance(1);
    (void)AddEntry(m_addrbook.m_book, "late", "", "");
    SendOnly(UI_UPDATE_LOCAL_ADDRBOOK, 1, 5);
    ASSERT_EQ(BusIds(), std::vector<uint32_t>{UI_UPDATE_LOCAL_ADDRBOOK});
    EXPECT_EQ(g_facadeAddrbook_bus[0].l, 5);
    EXPECT_EQ(m_facade.GetLocalAddrList().size(), 1u);
    // The queued rebuild finds nothing stale any more.
    Pump();
    EXPECT_EQ(g_facadeAddrbook_bus.size(), 1u);
    win32::SetClock(nullptr);
}

// Held rows: the notices of a page's run of changes wait for its release, which rebuilds them
// once with the last notice's parameters; a release after no notice tells nothing.
TEST_F(FacadeAddrbookTest, HeldRowsAreRebuiltOnceAtTheRelease) {
    Attach();
    m_facade.HoldLocalAddrBook(true);
    for (int i = 0; i < 20; ++i) {
        (void)AddEntry(m_addrbook.m_book, "room" + std::to_string(i), "", "");
        Send(UI_UPDATE_LOCAL_ADDRBOOK, 1, i);
    }
    EXPECT_TRUE(g_facadeAddrbook_bus.empty());
    EXPECT_TRUE(m_facade.GetLocalAddrList().empty());
    m_facade.HoldLocalAddrBook(false);
    ASSERT_EQ(BusIds(), std::vector<uint32_t>{UI_UPDATE_LOCAL_ADDRBOOK});
    EXPECT_EQ(g_facadeAddrbook_bus[0].l, 19);
    EXPECT_EQ(m_facade.GetLocalAddrList().size(), 20u);
    Pump();
    EXPECT_EQ(g_facadeAddrbook_bus.size(), 1u) << "nothing left queued";
    g_facadeAddrbook_bus.clear();
    m_facade.HoldLocalAddrBook(true);
    m_facade.HoldLocalAddrBook(false);
    EXPECT_TRUE(g_facadeAddrbook_bus.empty());
    // Released, a notice rebuilds as before.
    Send(UI_UPDATE_LOCAL_ADDRBOOK, 0, 0);
    EXPECT_EQ(BusIds(), std::vector<uint32_t>{UI_UPDATE_LOCAL_ADDRBOOK});
}

// A release made later lets the notice that comes right after it (the last added entry's) join
// its one rebuild; a hold taken again before the queue ran keeps the rows held.
TEST_F(FacadeAddrbookTest, ALaterReleaseRebuildsOnceWithTheNoticesQueuedBeforeIt) {
    Attach();
    m_facade.HoldLocalAddrBook(true);
    (void)AddEntry(m_addrbook.m_book, "first", "", "");
    SendOnly(UI_UPDATE_LOCAL_ADDRBOOK, 1, 1);
    m_facade.ReleaseLocalAddrBookLater();
    (void)AddEntry(m_addrbook.m_book, "last", "", "");
    SendOnly(UI_UPDATE_LOCAL_ADDRBOOK, 1, 2);
    EXPECT_TRUE(g_facadeAddrbook_bus.empty());
    Pump();
    ASSERT_EQ(BusIds(), std::vector<uint32_t>{UI_UPDATE_LOCAL_ADDRBOOK});
    EXPECT_EQ(g_facadeAddrbook_bus[0].l, 2);
    EXPECT_EQ(m_facade.GetLocalAddrList().size(), 2u);
    g_facadeAddrbook_bus.clear();
    // Released: a notice rebuilds as before.
    Send(UI_UPDATE_LOCAL_ADDRBOOK, 1, 3);
    EXPECT_EQ(g_facadeAddrbook_bus.size(), 1u);
    g_facadeAddrbook_bus.clear();

    m_facade.HoldLocalAddrBook(true);
    m_facade.ReleaseLocalAddrBookLater();
    m_facade.HoldLocalAddrBook(true);
    Send(UI_UPDATE_LOCAL_ADDRBOOK, 1, 4);
    EXPECT_TRUE(g_facadeAddrbook_bus.empty());
    m_facade.HoldLocalAddrBook(false);
    EXPECT_EQ(BusIds(), std::vector<uint32_t>{UI_UPDATE_LOCAL_ADDRBOOK});
}

// A hold that has kept the rows for its limit (a run of changes that stalls or crawls) lets the
// next notice rebuild them, then holds again for as long.
TEST_F(FacadeAddrbookTest, RowsHeldForTheirLimitAreRebuiltAtTheNextNotice) {
    win32::VirtualClock clock;
    win32::SetClock(&clock);
    Attach();
    m_facade.HoldLocalAddrBook(true);
    clock.Advance(CCommonInterface::kLocalHeldMaxMs - 1);
    Send(UI_UPDATE_LOCAL_ADDRBOOK, 1, 0);
    EXPECT_TRUE(g_facadeAddrbook_bus.empty());
    clock.Advance(1);
    (void)AddEntry(m_addrbook.m_book, "late", "", "");
    Send(UI_UPDATE_LOCAL_ADDRBOOK, 1, 5);
    ASSERT_EQ(BusIds(), std::vector<uint32_t>{UI_UPDATE_LOCAL_ADDRBOOK});
    EXPECT_EQ(g_facadeAddrbook_bus[0].l, 5);
    EXPECT_EQ(m_facade.GetLocalAddrList().size(), 1u);
    clock.Advance(CCommonInterface::kLocalHeldMaxMs - 1);
    Send(UI_UPDATE_LOCAL_ADDRBOOK, 1, 6);
    EXPECT_EQ(g_facadeAddrbook_bus.size(), 1u);
    m_facade.HoldLocalAddrBook(false);
    EXPECT_EQ(g_facadeAddrbook_bus.size(), 2u);
    win32::SetClock(nullptr);
}

TEST_F(FacadeAddrbookTest, AGlobalUpdateServesALocalUpdateStillWaiting) {
    Attach();
    SendOnly(UI_UPDATE_LOCAL_ADDRBOOK, 1, 0);
    Send(UI_UPDATE_GLOBAL_ADDRBOOK, 7, 8);
    EXPECT_EQ(BusIds(),
              (std::vector<uint32_t>{UI_UPDATE_GLOBAL_ADDRBOOK, UI_UPDATE_LOCAL_ADDRBOOK}));
}

// One change of the book as the address-book controller makes it: the model first, then the
// ids it sends to "ZelCommon" (or none, where the controller sends none).
enum class EmBookStep {
    add,         // a new entry (name) and its notice
    refused,     // the notice of an entry the model refused (index 4000, not in the book)
    modify,      // the entry named target renamed (name)
    del,         // the entry named target deleted
    group,       // a new group
    member,      // the entry named target put into the group "grp"
    relation,    // the group "grp" deleted, told by the local id alone
    rooms,       // other registered rooms, before the next notice
    linkBreak,   // a lost link empties the book; the next login's load fills it again
    bareUpdate,  // a local id that follows no entry's notice
    pump,        // the UI loop runs what is queued (a rebuild)
};
struct TBookStep {
    EmBookStep kind;
    const char* name = "";
    const char* target = "";
};
struct TBookCase {
    const char* what;
    std::vector<TBookStep> steps;
    // Rows the last rebuild made: -1 for every row (a rebuild of all).
    int made;
};

class FacadeAddrbookChangeTest : public FacadeAddrbookTest {
protected:
    uint32_t Find(const char* name) {
        CAddrEntry e;
        return m_addrbook.m_book.GetAddrEntryByName(name, &e, 1) == 1 ? e.GetEntryIndex()
                                                                      : ADDR_INVALID_INDEX;
    }
    // The book every case starts from: four entries (one registered), one group; rows built.
    void StartBook() {
        CAddrBook& book = m_addrbook.m_book;
        (void)book.ClearAll();
        const uint32_t bravo = AddEntry(book, "bravo", "2002", "10.0.0.2");
        const uint32_t delta = AddEntry(book, "delta", "4004", "");
        (void)AddEntry(book, Gbk(L"张三"), "1001", "10.0.0.1");
        (void)AddEntry(book, "foxtrot", "", "10.0.0.6");
        (void)AddGroup(book, "grp", {bravo, delta});
        m_config.SetRooms({Room("delta", "4004", ""), Room("echo", "5005", "10.0.0.5", 3)});
        Send(UI_UPDATE_LOCAL_ADDRBOOK, 0, 0);
    }
    void Run(const TBookStep& step) {
        CAddrBook& book = m_addrbook.m_book;
        TAddrEntryData data{};
        switch (step.kind) {
            case EmBookStep::add: {
                CAddrEntry e;
                e.SetEntryName(step.name);
                if (std::strcmp(step.name, "echo") == 0) {
                    e.SetE164("5005");
                    e.SetIPAddr("10.0.0.5");
                }
                e.GetEntryData(&data);
                const uint32_t idx = book.AddAddrEntry(data, ADDR_INVALID_INDEX);
                SendOnly(UI_ADD_ENTRY_NTY, idx, reinterpret_cast<win32::LPARAM>(&data));
                SendOnly(UI_UPDATE_LOCAL_ADDRBOOK, 1, 0);
                break;
            }
            case EmBookStep::refused:
                SendOnly(UI_ADD_ENTRY_NTY, 4000, reinterpret_cast<win32::LPARAM>(&data));
                SendOnly(UI_UPDATE_LOCAL_ADDRBOOK, 1, 0);
                break;
            case EmBookStep::modify: {
                const uint32_t idx = Find(step.target);
                CAddrEntry e;
                ASSERT_NE(book.GetAddrEntry(&e, idx), ADDR_INVALID_INDEX);
                e.SetEntryName(step.name);
                e.GetEntryData(&data);
                ASSERT_TRUE(book.ModifyAddrEntry(idx, data));
                SendOnly(UI_ADDRBOOK_MODIFY, 1, static_cast<win32::LPARAM>(idx));
                SendOnly(UI_UPDATE_LOCAL_ADDRBOOK, 1, 0);
                break;
            }
            case EmBookStep::del: {
                const uint32_t idx = Find(step.target);
                ASSERT_TRUE(book.DelAddrEntry(idx));
                SendOnly(UI_ADDRBOOK_DELETE, 1, static_cast<win32::LPARAM>(idx));
                SendOnly(UI_UPDATE_LOCAL_ADDRBOOK, 1, 0);
                break;
            }
            case EmBookStep::group: {
                const uint32_t g = AddGroup(book, "new group", {});
                SendOnly(UI_ADD_GROUP_NTY, g, 0);
                SendOnly(UI_UPDATE_LOCAL_ADDRBOOK, 0, static_cast<win32::LPARAM>(g));
                break;
            }
            case EmBookStep::member: {
                CAddrMultiSetEntry g;
                const uint32_t gi = book.GetAddrMultiSetEntryByName("grp", &g, 1) == 1
                                        ? g.GetGroupIndex()
                                        : ADDR_INVALID_INDEX;
                ASSERT_NE(book.AddEntryToMultiSet(gi, Find(step.target)), ADDR_INVALID_INDEX);
                SendOnly(UI_ADDRBOOK_MODIFY, 0, static_cast<win32::LPARAM>(gi));
                SendOnly(UI_UPDATE_LOCAL_ADDRBOOK, 0, static_cast<win32::LPARAM>(gi));
                break;
            }
            case EmBookStep::relation: {
                CAddrMultiSetEntry g;
                ASSERT_EQ(book.GetAddrMultiSetEntryByName("grp", &g, 1), 1u);
                ASSERT_TRUE(book.DelAddrMultiSetEntry(g.GetGroupIndex()));
                SendOnly(UI_UPDATE_LOCAL_ADDRBOOK, 1, 0);
                break;
            }
            case EmBookStep::rooms:
                m_config.SetRooms({Room("bravo", "2002", "10.0.0.2", 2)});
                break;
            case EmBookStep::linkBreak: {
                (void)book.ClearAll();
                SendOnly(UI_BEX_DISCONNECT, 0, 0);
                // As many entries and groups as before, others; the load has not ended.
                std::vector<uint32_t> members;
                for (const char* name : {"kilo", "lima", "mike", "oscar"})
                    members.push_back(AddEntry(book, name, "", ""));
                (void)AddGroup(book, "grp", members);
                break;
            }
            case EmBookStep::bareUpdate:
                SendOnly(UI_UPDATE_LOCAL_ADDRBOOK, 0, 0);
                break;
            case EmBookStep::pump:
                Pump();
                break;
        }
    }
};

// Entries added or changed one by one: only their rows are made, and the rows are those a
// rebuild of all gives, in the same order, in the storage they had. Any other change of the
// book, or of the registered rooms, rebuilds all.
TEST_F(FacadeAddrbookChangeTest, ChangedEntriesAloneAreRebuiltIntoTheRowsARebuildOfAllGives) {
    using K = EmBookStep;
    const std::vector<TBookCase> cases = {
        {"a room added", {{K::add, "alpha"}}, 1},
        {"rooms added first, between, last",
         {{K::add, "alpha"}, {K::add, "charlie"}, {K::add, "zulu"}, {K::add, "\xCD\xF5\xCE\xE5"}},
         4},
        {"a registered room added", {{K::add, "echo"}}, 1},
        {"rooms added over two rebuilds", {{K::add, "alpha"}, {K::pump}, {K::add, "charlie"}}, 1},
        {"an entry renamed to sort last", {{K::modify, "yankee", "bravo"}}, 1},
        {"a room added, then renamed", {{K::add, "alpha"}, {K::modify, "hotel", "alpha"}}, 1},
        {"an add the book refused", {{K::refused}}, 0},
        {"an entry deleted", {{K::del, "", "delta"}}, -1},
        {"a room added, an entry deleted", {{K::add, "alpha"}, {K::del, "", "bravo"}}, -1},
        {"a group added", {{K::add, "alpha"}, {K::group}}, -1},
        {"a group's members changed", {{K::member, "", "foxtrot"}}, -1},
        {"a group deleted", {{K::add, "alpha"}, {K::relation}}, -1},
        {"other registered rooms", {{K::rooms}, {K::add, "alpha"}}, -1},
        {"a lost link", {{K::linkBreak}, {K::add, "alpha"}}, -1},
        {"a local id alone", {{K::add, "alpha"}, {K::bareUpdate}}, -1},
    };
    Attach();
    for (const TBookCase& c : cases) {
        SCOPED_TRACE(c.what);
        StartBook();
        const TAddrItem* storage = m_facade.GetLocalAddrList().data();
        for (const TBookStep& step : c.steps) Run(step);
        Pump();
        const std::vector<TAddrItem> rows = m_facade.GetLocalAddrList();
        EXPECT_EQ(m_facade.GetLocalAddrList().data(), storage);
        EXPECT_EQ(m_facade.GetLocalRowsMade(), c.made < 0 ? rows.size() : size_t(c.made));

        ASSERT_EQ(m_facade.OnUpdateLocalAddrBook(0, 0), 0);
        const std::vector<TAddrItem>& all = m_facade.GetLocalAddrList();
        ASSERT_EQ(m_facade.GetLocalRowsMade(), all.size());
        ASSERT_EQ(rows.size(), all.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(rows[i].m_dwItemType, all[i].m_dwItemType);
            EXPECT_EQ(
                std::memcmp(&rows[i].m_tEntryInfo, &all[i].m_tEntryInfo, sizeof(TAddrEntryInfo)),
                0);
            EXPECT_EQ(
                std::memcmp(&rows[i].m_tGroupInfo, &all[i].m_tGroupInfo, sizeof(TAddrGroupInfo)),
                0);
            EXPECT_EQ(rows[i].m_strIndexKey, all[i].m_strIndexKey);
        }
    }
}

// 5,000 entry notices (1,500 new entries on a book of 3,000, then changes) arrive while the UI
// thread keeps answering probes posted among them; the rows end as a rebuild per notice leaves
// them.
TEST(FacadeAddrbookBurst, TheUiAnswersThroughoutAndTheRowsEndRight) {
    g_facadeAddrbook_bus.clear();
    RecordingUI ui;
    CCommonInterface::SetFacadeUI(&ui);
    FakeConfig config;
    FakeAddrbook addrbook;
    FakeSession session;
    session.m_pConfig = &config;
    session.m_pAddrbook = &addrbook;
    CCommonInterface facade;
    facade.AttachSession(&session);
    CAddrBook& book = addrbook.m_book;
    for (int i = 0; i < 3000; ++i)
        (void)AddEntry(book, Gbk(L"会场") + std::to_string(i), std::to_string(10000 + i).c_str(),
                       "");

    // The controller's side: each posted notice changes the book and sends the id, as the
    // address-book driver does on the UI thread.
    struct Driver {
        CAddrBook* book = nullptr;
        win32::HWND facade = nullptr;
        int notices = 0;
        std::vector<int64_t> probeWaitsMs;
        // Per probe: the longest single UI task (a notice, a rebuild) it waited behind.
        std::vector<int64_t> probeLongestTaskMs;
        // The UI tasks run since the last probe was answered: when each ended, how long it took.
        std::vector<std::pair<std::chrono::nanoseconds, std::chrono::nanoseconds>> tasks;
        bool done = false;
    };
    static Driver* s_driver = nullptr;
    static std::atomic<int> s_answered{0};
    // The UI thread's own time (its CPU clock): what a probe waits is the work the UI thread
    // did meanwhile, which the other programs of a loaded machine do not add to.
    static clockid_t s_uiClock;
    ASSERT_EQ(pthread_getcpuclockid(pthread_self(), &s_uiClock), 0);
    static constexpr auto uiNow = [] {
        timespec t{};
        (void)clock_gettime(s_uiClock, &t);
        return std::chrono::nanoseconds(std::chrono::seconds(t.tv_sec)) +
               std::chrono::nanoseconds(t.tv_nsec);
    };
    s_answered = 0;
    Driver driver;
    driver.book = &book;
    driver.facade = facade.GetWnd();
    s_driver = &driver;
    constexpr win32::UINT kNotice = win32::WM_APP + 1, kProbe = win32::WM_APP + 2,
                          kDone = win32::WM_APP + 3;
    win32::HWND hDriver = win32::CreateWindowEx(0, L"Static", L"Driver", 0, 0, 0, 0, 0, nullptr,
                                                nullptr, nullptr, nullptr);
    win32::SetWindowLongPtr(
        hDriver, win32::GWLP_WNDPROC,
        reinterpret_cast<win32::LONG_PTR>(+[](win32::HWND, win32::UINT m, win32::WPARAM w,
                                              win32::LPARAM l) -> win32::LRESULT {
            Driver& d = *s_driver;
            if (m == kNotice) {
                const int n = static_cast<int>(w);
                if (n < 1500) {
                    (void)AddEntry(*d.book, "new" + std::to_string(n), "", "");
                } else {
                    TAddrEntryData data{};
                    const uint32_t idx = static_cast<uint32_t>(n % 3000);
                    CAddrEntry e;
                    if (d.book->GetAddrEntry(&e, idx) != ADDR_INVALID_INDEX) {
                        e.SetEntryName(("changed" + std::to_string(n)).c_str());
                        e.GetEntryData(&data);
                        (void)d.book->ModifyAddrEntry(idx, data);
                    }
                }
                ++d.notices;
                (void)win32::SendMessage(d.facade, UI_UPDATE_LOCAL_ADDRBOOK, 1, 0);
            } else if (m == kProbe) {
                const auto sent = std::chrono::nanoseconds(static_cast<int64_t>(l));
                d.probeWaitsMs.push_back(
                    std::chrono::duration_cast<std::chrono::milliseconds>(uiNow() - sent).count());
                std::chrono::nanoseconds longest{0};
                for (const auto& [ended, took] : d.tasks)
                    if (ended > sent) longest = std::max(longest, took);
                d.probeLongestTaskMs.push_back(
                    std::chrono::duration_cast<std::chrono::milliseconds>(longest).count());
                d.tasks.clear();
                ++s_answered;
            } else if (m == kDone) {
                d.done = true;
            }
            return 0;
        }));

    // The notices come as the terminal's link delivers them: a hundred, then the probe, whose
    // answer the link waits for before it goes on (it is held back while the UI is busy).
    std::thread network([hDriver] {
        for (int n = 0; n < 5000; ++n) {
            (void)win32::PostMessage(hDriver, kNotice, static_cast<win32::WPARAM>(n), 0);
            if (n % 100 == 99) {
                const int asked = n / 100 + 1;
                const auto now = uiNow().count();
                (void)win32::PostMessage(hDriver, kProbe, 0, static_cast<win32::LPARAM>(now));
                while (s_answered.load() < asked) std::this_thread::yield();
            }
        }
        (void)win32::PostMessage(hDriver, kDone, 0, 0);
    });
    // Each UI task timed in the UI thread's time, so that a probe knows what it waited behind.
    win32::MSG msg{};
    while (!driver.done && win32::GetMessage(&msg, nullptr, 0, 0) > 0) {
        const auto began = uiNow();
        (void)win32::DispatchMessage(&msg);
        const auto ended = uiNow();
        driver.tasks.emplace_back(ended, ended - began);
    }
    network.join();
    while (win32::PeekMessage(&msg, nullptr, 0, 0, win32::PM_REMOVE) != FALSE)
        (void)win32::DispatchMessage(&msg);

    EXPECT_EQ(driver.notices, 5000);
    // About one rebuild per hundred notices, the last one after the last notice.
    size_t posts = 0;
    for (const FacadeAddrbookBusMsg& m : g_facadeAddrbook_bus)
        posts += m.msg == UI_UPDATE_LOCAL_ADDRBOOK ? 1 : 0;
    EXPECT_GE(posts, 1u);
    EXPECT_LE(posts, 100u);
    const std::vector<TAddrItem> burst = facade.GetLocalAddrList();
    const auto before = uiNow();
    ASSERT_EQ(facade.OnUpdateLocalAddrBook(1, 0), 0);
    const int64_t rebuildMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(uiNow() - before).count();
    // Each probe waited for a hundred notices and at most one rebuild, in the UI thread's time:
    // within 100 ms, or where one rebuild alone takes longer, within a few rebuilds (a rebuild
    // per notice made the probes wait a hundred). A rebuild is the one measured here or the
    // longest single task the probe itself waited behind: a rebuild early in a busy machine's
    // run (cold caches, fresh pages) costs more than this one, and the probe behind it may wait
    // that long; a hundred of them it may not.
    ASSERT_EQ(driver.probeWaitsMs.size(), 50u);
    ASSERT_EQ(driver.probeLongestTaskMs.size(), 50u);
    int late = 0;
    std::string waits;
    for (size_t i = 0; i < driver.probeWaitsMs.size(); ++i) {
        const int64_t rebuild = std::max(rebuildMs, driver.probeLongestTaskMs[i]);
        const int64_t bound = std::max<int64_t>(100, 4 * rebuild);
        if (driver.probeWaitsMs[i] >= bound) {
            ++late;
            waits += " " + std::to_string(driver.probeWaitsMs[i]) + "/" +
                     std::to_string(driver.probeLongestTaskMs[i]);
        }
    }
    // A loaded machine may deschedule the UI thread now and then: two probes of fifty may miss.
    EXPECT_LE(late, 2) << "rebuild " << rebuildMs
                       << " ms; late probes (waited/longest task ms):" << waits;
    const std::vector<TAddrItem>& direct = facade.GetLocalAddrList();
    ASSERT_EQ(burst.size(), 4500u);
    ASSERT_EQ(direct.size(), burst.size());
    for (size_t i = 0; i < burst.size(); ++i) {
        ASSERT_EQ(burst[i].m_tEntryInfo.m_nEntryIdx, direct[i].m_tEntryInfo.m_nEntryIdx) << i;
        ASSERT_STREQ(burst[i].m_tEntryInfo.m_achName, direct[i].m_tEntryInfo.m_achName) << i;
    }
    win32::DestroyWindow(hDriver);
    s_driver = nullptr;
    CCommonInterface::SetFacadeUI(nullptr);
}

}  // namespace
