// The management page end to end in process: the console as start-up builds it (real session,
// real facades, real UI event bus, the page's own services) against the simulated room terminal
// (own process, 127.0.56.x, port 60002) with a generated book of 200 rooms, two groups and the
// group "大组" of 185 rooms, and its registrar's three rooms.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/CommonInterface.h"
#include "app/MessageBox.h"
#include "app/PageLinks.h"
#include "duilib/OptionUI.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/TouchListUI.h"
#include "protocol/uimsgid.h"
#include "session/addrbook.h"
#include "session/zeladdrbookif.h"
#include "tests/app/console_terminal_util.h"
#include "tests/ui/addrbook/addredit_bench.h"
#include "tests/ui/pagebench/RowOfEntry.h"
#include "tests/common/notify.h"
#include "tests/common/hex_text.h"
#include "ui/addrbook/AddrEditLogic.h"
#include "uiframe/AppFrame.h"
#include "uiframe/ControlFunctions.h"
#include "win32/codepage.h"
#include "win32/pump.h"
#include "win32/window.h"

namespace {

using namespace drvtest;
using addredittest::Nm;

class AddrEditTerminalTest : public apptest::ConsoleTerminalTest {
protected:
    AddrEditTerminalTest() : ConsoleTerminalTest(std::chrono::seconds(120), false) {}

    void SetUp() override {
        ConsoleTerminalTest::SetUp();
        // Questions are answered OK; every box is kept.
        SetMessageBoxHook([this](const TMessageBoxRequest& r) -> std::optional<bool> {
            m_boxes.push_back(r.strText);
            return true;
        });
        PageLinks().AddMsg = [this](const std::wstring& text, bool) { m_log.push_back(text); };
    }
    void TearDown() override {
        SetMessageBoxHook(nullptr);
        PageLinks().AddMsg = nullptr;
        ConsoleTerminalTest::TearDown();
    }

    // The terminal with its book; the console logs in by itself and the page draws the book.
    void LogIn(const std::string& ip) {
        ASSERT_NO_FATAL_FAILURE(
            StartRemembered(ip, {"--room", "Board", "--addrbook", "200,2,0,185"}));
        ASSERT_TRUE(
            PumpUntil([this] { return Page() != nullptr && List()->GetEntryCount() == 203; },
                      zel_test::kDeadlineMs));
    }
    CAddrEditLogic* Page() { return CAddrEditLogic::GetInstance(); }
    DuiLib::CPaintManagerUI* Pm() { return Page()->GetPaintManager(); }
    DuiLib::CTouchListUI* List(EmAddrEditName list = nmAeAddrEditList) {
        return static_cast<DuiLib::CTouchListUI*>(AppFrame::FindControl(Pm(), Nm(list)));
    }
    CAddrBook* Book() { return m_facade->GetAddrbookIF()->GetAddrBook(); }
    int RowOf(const std::wstring& text, EmAddrEditName list = nmAeAddrEditList) {
        for (int i = 0; i < List(list)->GetEntryCount(); ++i)
            if (Pm()->FindSubControlByName(pagebench::RowOfEntry(List(list), i),
                                           Nm(nmAeAddrShowText))
                    ->GetText() == text)
                return i;
        return -1;
    }
    DuiLib::CControlUI* InRow(int i, EmAddrEditName name, EmAddrEditName list = nmAeAddrEditList) {
        return Pm()->FindSubControlByName(pagebench::RowOfEntry(List(list), i), Nm(name));
    }
    void Tap(EmAddrEditName control) {
        zel_test::Notify(*Pm(), AppFrame::FindControl(Pm(), Nm(control)), L"click");
        PumpUntil([] { return false; }, 20);
    }
    void EnterGroup(const std::wstring& name) {
        const int i = RowOf(name);
        ASSERT_GE(i, 0);
        // Entering the group draws its rows in place of these.
        zel_test::NotifyMayRemove(*Pm(), InRow(i, nmAeImgAddrLabel), L"click");
        PumpUntil([] { return false; }, 20);
    }
    void Check(const std::wstring& text, EmAddrEditName list = nmAeAddrEditList) {
        const int i = RowOf(text, list);
        ASSERT_GE(i, 0);
        static_cast<DuiLib::COptionUI*>(InRow(i, nmAeBtnAddrSel, list))->Selected(true);
        PumpUntil([] { return false; }, 20);
    }
    void Menu(int item) {
        zel_test::Notify(*Pm(), AppFrame::FindControl(Pm(), Nm(nmAeComboMore)), L"itemselect",
                         static_cast<DuiLib::WPARAM>(item));
    }
    void Form(const std::wstring& name, const std::wstring& e164 = L"") {
        AppFrame::SetControlText(name, Pm(), Nm(nmAeEditName));
        AppFrame::SetControlText(e164, Pm(), Nm(nmAeEditE164));
        Tap(nmAeBtnAddrOK);
    }
    // The group's member count in the console's model, or -1.
    int Members(uint32_t group) {
        CAddrMultiSetEntry g;
        if (!Book()->IsAddrMultiSetEntryValid(group)) return -1;
        (void)Book()->GetAddrMultiSetEntry(&g, group);
        return static_cast<int>(g.GetEntryNum());
    }
    // The golden body of a group member record: the group, one entry.
    std::string GoldenOne(uint32_t group, uint32_t entry) {
        std::vector<uint8_t> b = {0, 0, 0, static_cast<uint8_t>(group)};
        b.resize(304, 0);
        const uint8_t tail[] = {
            0, 0, 0, 1, 0, 0, static_cast<uint8_t>(entry >> 8), static_cast<uint8_t>(entry)};
        b.insert(b.end(), std::begin(tail), std::end(tail));
        b.resize(1076, 0xFF);
        return zel_test::Hex(b.data(), b.size());
    }

    std::vector<std::wstring> m_boxes;
    std::vector<std::wstring> m_log;
};

// An entry made inside a first-level group lands in it: the terminal gets the group record with
// the new entry, and the group in the console's model holds it.
TEST_F(AddrEditTerminalTest, AnEntryMadeInAGroupLandsThere) {
    ASSERT_NO_FATAL_FAILURE(LogIn("127.0.56.10"));
    ASSERT_NO_FATAL_FAILURE(EnterGroup(L"分组0"));
    Menu(1);
    Form(L"新会场", L"9001");
    const std::string rec = AwaitPeer("ABOOKREC ");
    EXPECT_EQ(rec, "ABOOKREC " + GoldenOne(0, 200));
    EXPECT_TRUE(PumpUntil([this] { return RowOf(L"新会场") >= 0; }, zel_test::kDeadlineMs));
    EXPECT_EQ(Members(0), 101);
    EXPECT_TRUE(m_boxes.empty());
}

// A group made inside a first-level group is linked below it; inside that one no group may be
// made.
TEST_F(AddrEditTerminalTest, AGroupInAGroupAndNoThirdLevel) {
    ASSERT_NO_FATAL_FAILURE(LogIn("127.0.56.11"));
    ASSERT_NO_FATAL_FAILURE(EnterGroup(L"分组0"));
    Menu(2);
    Form(L"子组");
    ASSERT_TRUE(PumpUntil([this] { return RowOf(L"子组") >= 0; }, zel_test::kDeadlineMs));
    CAddrMultiSetEntry found;
    ASSERT_EQ(Book()->GetAddrMultiSetEntryByName(win32::WideToGbk(L"子组").c_str(), &found, 1), 1u);
    EXPECT_EQ(Book()->FindUpGroupOfGroupByIndex(found.GetGroupIndex()), 0);
    ASSERT_NO_FATAL_FAILURE(EnterGroup(L"子组"));
    Menu(2);
    Form(L"三级");
    EXPECT_EQ(m_boxes, std::vector<std::wstring>{L"无法建立三级以上分组"});
}

// Ten top-level rooms moved into the group of 185: seven fit (and carry the group-only mark),
// the log says why the rest did not. Deleting the highlighted group then deletes those seven
// with it and keeps the 185 rooms, which live at the top level too.
TEST_F(AddrEditTerminalTest, TenMovedIntoTheFullGroupThenTheGroupDeleted) {
    ASSERT_NO_FATAL_FAILURE(LogIn("127.0.56.12"));
    const uint32_t big = 2;
    ASSERT_EQ(Members(big), 185);
    std::vector<std::wstring> names;
    for (int i = 0; i < 10; ++i) {
        CAddrEntry e;
        (void)Book()->GetAddrEntry(&e, static_cast<uint32_t>(i));
        char name[33] = {};
        e.GetEntryName(name, sizeof name);
        names.push_back(win32::GbkToWide(name));
    }
    for (const std::wstring& n : names) ASSERT_NO_FATAL_FAILURE(Check(n));
    Tap(nmAeBtnCut);
    ASSERT_NO_FATAL_FAILURE(EnterGroup(L"大组"));
    Tap(nmAeBtnCut);
    EXPECT_TRUE(PumpUntil([&] { return Members(big) == 192; }, zel_test::kDeadlineMs));
    EXPECT_EQ(m_log, std::vector<std::wstring>{L"分组中的会场最多192个"});
    CAddrEntry moved;
    (void)Book()->GetAddrEntry(&moved, 6);
    EXPECT_EQ(moved.Data().wCallRate, 1);

    Tap(nmAeBtnAddrMainPath);
    const int row = RowOf(L"大组");
    ASSERT_GE(row, 0);
    zel_test::Notify(*Pm(), pagebench::RowOfEntry(List(), row), L"itemdown");
    PumpUntil([] { return false; }, 20);
    Tap(nmAeBtnDelete);
    EXPECT_TRUE(PumpUntil([&] { return Members(big) == -1; }, zel_test::kDeadlineMs));
    EXPECT_TRUE(PumpUntil([&] { return Book()->GetAddrEntryNum() == 193; }, zel_test::kDeadlineMs));
    EXPECT_FALSE(Book()->IsAddrEntryValid(0));
    EXPECT_TRUE(Book()->IsAddrEntryValid(7));    // not moved: stays
    EXPECT_TRUE(Book()->IsAddrEntryValid(199));  // a member of the group: stays
    EXPECT_EQ(m_boxes, std::vector<std::wstring>{L"是否删除所选分组"});
}

// The local-book notices that reach the pages (UI_UPDATE_LOCAL_ADDRBOOK): each is one rebuild
// of the facade's rows.
int g_addrEditTerminal_localUpdates = 0;
win32::LRESULT CountLocalUpdates(win32::HWND h, win32::UINT m, win32::WPARAM w, win32::LPARAM l) {
    if (m == UI_UPDATE_LOCAL_ADDRBOOK) ++g_addrEditTerminal_localUpdates;
    return win32::DefWindowProc(h, m, w, l);
}

// Forty registered rooms checked and loaded: every one reaches the book, one after the other,
// and the rows are rebuilt for the load once, with the last room, not once a room (nor once
// when the last room is sent and again when it is confirmed). A load slower than the facade's
// hold limit may rebuild them once per limit on the way.
TEST_F(AddrEditTerminalTest, ALoadOfRegisteredRoomsRebuildsTheRowsOnce) {
    ASSERT_NO_FATAL_FAILURE(LogIn("127.0.56.14"));
    m_peer->Send("reg-rooms 40");
    ASSERT_EQ(AwaitPeer("OK reg-rooms"), "OK reg-rooms");
    m_peer->Send("reg-gk 0");  // the rooms alone, no gatekeeper's
    ASSERT_EQ(AwaitPeer("OK reg-gk"), "OK reg-gk");
    Page()->SetCurTab(1);
    Tap(nmAeBtnRefresh);
    ASSERT_TRUE(PumpUntil([this] { return List(nmAeOnlineAddrList)->GetEntryCount() == 40; },
                          zel_test::kDeadlineMs));
    Tap(nmAeBtnOnlineAllSel);
    ASSERT_EQ(Page()->m_globalTicked.Ticks().size(), 40u);
    std::vector<CAddrEntry> rooms;
    for (const TAddrItem& row : Page()->m_globalTicked.Ticks()) {
        CAddrEntry e;
        e.SetEntryName(std::string(row.m_tEntryInfo.m_achName).c_str());
        e.SetE164(std::string(row.m_tEntryInfo.m_achE164).c_str());
        e.SetIPAddr(std::string(row.m_tEntryInfo.m_achIp).c_str());
        rooms.push_back(e);
    }
    win32::HWND sink = win32::CreateWindowEx(0, L"Static", L"LocalUpdates", 0, 0, 0, 0, 0, nullptr,
                                             nullptr, nullptr, nullptr);
    win32::SetWindowLongPtr(sink, win32::GWLP_WNDPROC,
                            reinterpret_cast<win32::LONG_PTR>(&CountLocalUpdates));
    m_bus->AddWindow(sink);
    g_addrEditTerminal_localUpdates = 0;
    const int shownBefore = List()->GetEntryCount();
    const uint32_t entriesBefore = Book()->GetAddrEntryNum();

    const auto start = std::chrono::steady_clock::now();
    Tap(nmAeBtnLoadToLocal);
    auto allIn = [&] {
        for (const CAddrEntry& e : rooms)
            if (Book()->FindAddrEntry(e.Data()) == ADDR_INVALID_INDEX) return false;
        return true;
    };
    const bool loaded = PumpUntil(
        [&] {
            return Page()->m_bLoading == 0 && allIn() &&
                   List()->GetEntryCount() ==
                       shownBefore + static_cast<int>(Book()->GetAddrEntryNum() - entriesBefore);
        },
        zel_test::kDeadlineMs);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - start)
                        .count();
    // What the load left queued comes in too.
    (void)win32::PumpUntilIdle();
    m_bus->RemoveWindow(sink);
    win32::DestroyWindow(sink);
    ASSERT_TRUE(loaded);
    EXPECT_GT(Book()->GetAddrEntryNum(), entriesBefore + 30);
    EXPECT_GE(g_addrEditTerminal_localUpdates, 1);
    EXPECT_LE(g_addrEditTerminal_localUpdates, 1 + ms / CCommonInterface::kLocalHeldMaxMs);
    // The terminal's notices of the added entries let the facade make their rows alone.
    const size_t added = Book()->GetAddrEntryNum() - entriesBefore;
    const size_t made = CCommonInterface::GetInstance()->GetLocalRowsMade();
    EXPECT_GE(made, 1u);
    EXPECT_LE(made, added);
    if (g_addrEditTerminal_localUpdates == 1) {
        EXPECT_EQ(made, added);
    }
    EXPECT_TRUE(m_boxes.empty());
}

// The registered rooms, three of them, the second already in the book: two requests, the third
// after the first's confirmation; a disconnect amid a load ends it, and the next login draws the
// book again.
TEST_F(AddrEditTerminalTest, RoomsLoadOneByOneAndADisconnectEndsALoad) {
    ASSERT_NO_FATAL_FAILURE(LogIn("127.0.56.13"));
    Page()->SetCurTab(1);
    Tap(nmAeBtnRefresh);
    ASSERT_TRUE(PumpUntil([this] { return List(nmAeOnlineAddrList)->GetEntryCount() >= 3; },
                          zel_test::kDeadlineMs));
    std::vector<std::wstring> rooms;
    for (int i = 0; i < List(nmAeOnlineAddrList)->GetEntryCount(); ++i)
        rooms.push_back(InRow(i, nmAeAddrShowText, nmAeOnlineAddrList)->GetText());
    ASSERT_GE(rooms.size(), 3u);
    // The second first, alone.
    ASSERT_NO_FATAL_FAILURE(Check(rooms[1], nmAeOnlineAddrList));
    Tap(nmAeBtnLoadToLocal);
    ASSERT_EQ(AwaitPeer("ABOOK 35008"), "ABOOK 35008");
    ASSERT_TRUE(
        PumpUntil([this] { return Book()->GetAddrEntryNum() == 201; }, zel_test::kDeadlineMs));
    PumpUntil([] { return false; }, 200);
    for (int i = 0; i < 3; ++i)
        ASSERT_NO_FATAL_FAILURE(Check(rooms[static_cast<size_t>(i)], nmAeOnlineAddrList));
    Tap(nmAeBtnLoadToLocal);
    ASSERT_EQ(AwaitPeer("ABOOK 35008"), "ABOOK 35008");
    ASSERT_EQ(AwaitPeer("ABOOK 35008"), "ABOOK 35008");
    EXPECT_TRUE(
        PumpUntil([this] { return Book()->GetAddrEntryNum() == 203; }, zel_test::kDeadlineMs));
    PumpUntil([] { return false; }, 300);
    EXPECT_EQ(m_peer->ReadUntil("ABOOK 35008", 200), "");  // only two
    EXPECT_EQ(Page()->m_bLoading, 0);

    // A load that the link's end cuts short; the terminal leaves its request unanswered.
    Page()->SetCurTab(1);
    for (int i = 0; i < 3; ++i)
        ASSERT_NO_FATAL_FAILURE(Check(rooms[static_cast<size_t>(i)], nmAeOnlineAddrList));
    m_peer->Send("abook fault silent");
    ASSERT_EQ(AwaitPeer("OK abook"), "OK abook");
    // A checked room in view that is not in the book, first among the checks.
    {
        CAddrEditLogic& page = *Page();
        std::vector<TAddrItem> checks = page.m_globalTicked.Ticks();
        TAddrItem other = checks.front();
        other.m_tEntryInfo.m_achName[0] = 'x';
        std::vector<TAddrItem> source = page.m_globalTicked.Source();
        source.push_back(other);
        page.m_globalTicked.SetSource(source);
        page.m_vecShownGlobal.push_back(other);
        ShowAddrRows(page.m_globalTicked, page.m_vecShownGlobal);
        page.m_globalTicked.DropAll();
        (void)page.m_globalTicked.SetTicked(other, true);
        for (const TAddrItem& row : checks) (void)page.m_globalTicked.SetTicked(row, true);
    }
    Tap(nmAeBtnLoadToLocal);
    // The click sent the first row's entry at once; the link ends before its answer is due.
    // The terminal has read it first, so that the unanswered request is this one and not the
    // next login's.
    ASSERT_EQ(Page()->m_bLoading, 1);
    ASSERT_EQ(AwaitPeer("ABOOK 35008"), "ABOOK 35008");
    m_peer->Send("close");
    ASSERT_TRUE(PumpUntil([this] { return List()->GetEntryCount() == 0; }, zel_test::kDeadlineMs));
    EXPECT_EQ(Page()->m_bLoading, 0);
    EXPECT_EQ(List(nmAeOnlineAddrList)->GetCount(), 0);
    ASSERT_EQ(m_facade->Connect(0x7F00380D, L"admin", L"admin123"), 0);
    EXPECT_TRUE(PumpUntil([this] { return List()->GetEntryCount() == 206; }, zel_test::kDeadlineMs))
        << List()->GetEntryCount() << " rows, " << Book()->GetAddrEntryNum() << " entries";
}

}  // namespace
