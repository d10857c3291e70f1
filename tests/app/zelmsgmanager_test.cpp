// The UI event bus: registration, fan-out order, and records whose parameters point to the
// sender's passing data, posted from a platform thread through a hidden window.
#include <gtest/gtest.h>

#include <atomic>

#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/UIMsgDef.h"
#include "app/UIMsgPayload.h"
#include "app/ZelMsgManager.h"
#include "duilib/ControlUI.h"
#include "duilib/PaintManagerUI.h"
#include "protocol/qvxrecords.h"
#include "protocol/uimsgid.h"
#include "tests/common/param_name.h"
#include "win32/pump.h"
#include "win32/window.h"

namespace {

using win32::HWND;
using win32::LPARAM;
using win32::LRESULT;
using win32::UINT;
using win32::WPARAM;

struct Arrival {
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const Arrival&) const = default;
};

std::vector<Arrival> g_arrivals;
// Called by a page window when a UI id arrives, after it was recorded.
void (*g_onArrival)(HWND, UINT, WPARAM, LPARAM) = nullptr;

LRESULT PageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg >= 0x905 && msg < win32::WM_APP) {
        g_arrivals.push_back({hwnd, msg, wParam, lParam});
        if (g_onArrival != nullptr) g_onArrival(hwnd, msg, wParam, lParam);
        return 1;
    }
    return win32::DefWindowProc(hwnd, msg, wParam, lParam);
}

// A hidden popup window of the class, which is registered with its procedure on first use.
HWND MakeWindow(const wchar_t* szClass, win32::WNDPROC proc) {
    static std::set<std::wstring> registered;
    if (registered.insert(szClass).second) {
        win32::WNDCLASSEX wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = proc;
        wc.lpszClassName = szClass;
        EXPECT_NE(win32::RegisterClassEx(&wc), 0);
    }
    return win32::CreateWindowEx(0, szClass, L"", win32::WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 nullptr, nullptr);
}

HWND MakePage() {
    return MakeWindow(L"BusTestPage", &PageProc);
}

class ZelMsgManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_arrivals.clear();
        g_onArrival = nullptr;
        bus = new CZelMsgManager;
    }
    void TearDown() override {
        delete bus;
        g_onArrival = nullptr;
        for (HWND h : pages)
            if (win32::IsWindow(h)) win32::DestroyWindow(h);
    }
    HWND Page() {
        pages.push_back(MakePage());
        return pages.back();
    }
    CZelMsgManager* bus = nullptr;
    std::vector<HWND> pages;
};

TEST_F(ZelMsgManagerTest, IsTheProcessWideInstanceWhileItLives) {
    EXPECT_EQ(CZelMsgManager::GetInstance(), bus);
    delete bus;
    bus = nullptr;
    EXPECT_EQ(CZelMsgManager::GetInstance(), nullptr);
    EXPECT_FALSE(PostUIMsg(UI_DISCONNECT, 0, 0));
}

TEST_F(ZelMsgManagerTest, AWindowRegistersOnceAndLeavesWithOneRemove) {
    HWND a = Page();
    HWND unknown = Page();
    bus->AddWindow(a);
    bus->AddWindow(a);
    EXPECT_EQ(bus->GetWindowCount(), 1u);
    EXPECT_EQ(bus->GetObserverCount(), 1u);
    bus->RemoveWindow(unknown);
    EXPECT_EQ(bus->GetWindowCount(), 1u);
    EXPECT_TRUE(bus->IsWindowRegistered(a));
    bus->RemoveWindow(a);
    EXPECT_EQ(bus->GetWindowCount(), 0u);
    EXPECT_EQ(bus->GetObserverCount(), 0u);
    EXPECT_TRUE(PostUIMsg(UI_DISCONNECT, 0, 0));  // nobody left to receive it
    win32::PumpUntilIdle();
    EXPECT_TRUE(g_arrivals.empty());
}

TEST_F(ZelMsgManagerTest, APostedIdReachesEachWindowOnceInRegistrationOrderAfterThePosterReturned) {
    HWND second = Page();
    HWND first = Page();
    bus->AddWindow(first);
    bus->AddWindow(second);
    EXPECT_TRUE(PostUIMsg(UI_CONF_STATE_NTY, 7, 9));
    EXPECT_TRUE(g_arrivals.empty());  // posted, not sent
    win32::PumpUntilIdle();
    EXPECT_EQ(g_arrivals, (std::vector<Arrival>{{first, UI_CONF_STATE_NTY, 7, 9},
                                                {second, UI_CONF_STATE_NTY, 7, 9}}));

    g_arrivals.clear();
    tagMsgParam param{UI_SCREEN_STATE_NTY, 1, 2};
    bus->SendMsg(&param);  // synchronous
    EXPECT_EQ(g_arrivals, (std::vector<Arrival>{{first, UI_SCREEN_STATE_NTY, 1, 2},
                                                {second, UI_SCREEN_STATE_NTY, 1, 2}}));
}

TEST_F(ZelMsgManagerTest, ADestroyedWindowMissesThePostAndTheOthersStillGetIt) {
    HWND gone = Page();
    HWND alive = Page();
    bus->AddWindow(gone);
    bus->AddWindow(alive);
    win32::DestroyWindow(gone);
    PostUIMsg(UI_DISCONNECT, 0, 0);
    tagMsgParam sel{UI_SEL_VIEW_IND, 0, 0};
    TWQSelViewInd ind{};
    sel.wParam = reinterpret_cast<WPARAM>(&ind);
    bus->PostMsg(&sel);
    win32::PumpUntilIdle();
    ASSERT_EQ(g_arrivals.size(), 2u);
    EXPECT_EQ(g_arrivals[0].hwnd, alive);
    EXPECT_EQ(g_arrivals[1].hwnd, alive);
    EXPECT_EQ(bus->GetPendingCount(), 0u);
}

// A burst of room-list refreshes: each window gets one, with the last parameters, and an id
// posted between them is not folded.
TEST_F(ZelMsgManagerTest, ABurstOfRoomListRefreshesReachesEachWindowOnceWithTheLastParameters) {
    HWND first = Page();
    HWND second = Page();
    bus->AddWindow(first);
    bus->AddWindow(second);
    for (WPARAM i = 1; i <= 1000; ++i) {
        EXPECT_TRUE(PostUIMsg(UI_REFRESH_DOV_LIST, i, 0));
        if (i == 500) {
            EXPECT_TRUE(PostUIMsg(UI_CONF_STATE_NTY, 1, 0));
        }
    }
    win32::PumpUntilIdle();
    EXPECT_EQ(g_arrivals, (std::vector<Arrival>{{first, UI_REFRESH_DOV_LIST, 1000, 0},
                                                {second, UI_REFRESH_DOV_LIST, 1000, 0},
                                                {first, UI_CONF_STATE_NTY, 1, 0},
                                                {second, UI_CONF_STATE_NTY, 1, 0}}));
    EXPECT_EQ(bus->GetFoldedCount(), 0u);
    // A refresh posted while a window handles the last one reaches it again; the other window,
    // whose delivery is still queued, gets the newer parameters once.
    g_arrivals.clear();
    g_onArrival = [](HWND, UINT msg, WPARAM w, LPARAM) {
        if (msg == UI_REFRESH_DOV_LIST && w == 1) PostUIMsg(UI_REFRESH_DOV_LIST, 2, 0);
    };
    EXPECT_TRUE(PostUIMsg(UI_REFRESH_DOV_LIST, 1, 0));
    win32::PumpUntilIdle();
    EXPECT_EQ(g_arrivals, (std::vector<Arrival>{{first, UI_REFRESH_DOV_LIST, 1, 0},
                                                {second, UI_REFRESH_DOV_LIST, 2, 0},
                                                {first, UI_REFRESH_DOV_LIST, 2, 0}}));
}

// A room's video sources, one notice per room while a conference starts, only say "read again"
// too: a burst reaches each window once.
TEST_F(ZelMsgManagerTest, ABurstOfSourceNoticesReachesEachWindowOnce) {
    HWND first = Page();
    HWND second = Page();
    bus->AddWindow(first);
    bus->AddWindow(second);
    for (int i = 0; i < 4096; ++i) EXPECT_TRUE(PostUIMsg(UI_REFRESH_MTS_VIDEOS_NTY, 0, 0));
    win32::PumpUntilIdle();
    EXPECT_EQ(g_arrivals, (std::vector<Arrival>{{first, UI_REFRESH_MTS_VIDEOS_NTY, 0, 0},
                                                {second, UI_REFRESH_MTS_VIDEOS_NTY, 0, 0}}));
}

// A page window (one with a paint manager) keeps the refresh while it is hidden and handles
// it once it is shown; other ids reach it hidden as before, and so does the refresh after
// DeliverWhileHidden.
DuiLib::CPaintManagerUI* g_pagePm = nullptr;
LRESULT PmPageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg >= 0x905 && msg < win32::WM_APP) return PageProc(hwnd, msg, wParam, lParam);
    LRESULT lRes = 0;
    if (g_pagePm != nullptr && g_pagePm->MessageHandler(msg, wParam, lParam, lRes)) return lRes;
    return win32::DefWindowProc(hwnd, msg, wParam, lParam);
}

TEST_F(ZelMsgManagerTest, AHiddenPageWindowGetsTheRoomListRefreshWhenShown) {
    HWND page = MakeWindow(L"BusTestPmPage", &PmPageProc);
    ASSERT_NE(page, nullptr);
    pages.push_back(page);
    DuiLib::CPaintManagerUI pm;
    pm.Init(page);
    g_pagePm = &pm;
    bus->AddWindow(page);
    for (WPARAM i = 1; i <= 100; ++i) PostUIMsg(UI_REFRESH_DOV_LIST, i, 0);
    PostUIMsg(UI_CONF_STATE_NTY, 1, 0);
    win32::PumpUntilIdle();
    EXPECT_EQ(g_arrivals, (std::vector<Arrival>{{page, UI_CONF_STATE_NTY, 1, 0}}));
    EXPECT_EQ(bus->GetFoldedCount(), 1u);

    g_arrivals.clear();
    win32::ShowWindow(page, win32::SW_SHOWNOACTIVATE);
    win32::PumpUntilIdle();
    EXPECT_EQ(g_arrivals, (std::vector<Arrival>{{page, UI_REFRESH_DOV_LIST, 100, 0}}));
    PostUIMsg(UI_REFRESH_DOV_LIST, 101, 0);
    win32::PumpUntilIdle();
    EXPECT_EQ(g_arrivals.size(), 2u);  // shown: at once

    // A slide shows a window by moving it: that counts too.
    g_arrivals.clear();
    win32::ShowWindow(page, win32::SW_HIDE);
    PostUIMsg(UI_REFRESH_DOV_LIST, 102, 0);
    win32::PumpUntilIdle();
    EXPECT_TRUE(g_arrivals.empty());
    win32::SetWindowPos(page, nullptr, 5, 5, 0, 0,
                        win32::SWP_NOSIZE | win32::SWP_SHOWWINDOW | win32::SWP_NOACTIVATE);
    win32::PumpUntilIdle();
    EXPECT_EQ(g_arrivals, (std::vector<Arrival>{{page, UI_REFRESH_DOV_LIST, 102, 0}}));

    g_arrivals.clear();
    win32::ShowWindow(page, win32::SW_HIDE);
    PostUIMsg(UI_REFRESH_DOV_LIST, 103, 0);
    win32::PumpUntilIdle();
    EXPECT_TRUE(g_arrivals.empty());
    bus->DeliverWhileHidden(page);
    win32::PumpUntilIdle();
    EXPECT_EQ(g_arrivals, (std::vector<Arrival>{{page, UI_REFRESH_DOV_LIST, 103, 0}}));
    PostUIMsg(UI_REFRESH_DOV_LIST, 104, 0);
    win32::PumpUntilIdle();
    EXPECT_EQ(g_arrivals.size(), 2u);

    bus->RemoveWindow(page);
    EXPECT_EQ(bus->GetFoldedCount(), 0u);
    g_pagePm = nullptr;
}

// A page window that becomes visible with no show message of its own (a child whose parent is
// shown) is seen at its paint: the refresh it holds goes then.
TEST_F(ZelMsgManagerTest, AHeldRefreshGoesWhenThePageIsSeenWithoutAShowMessageOfItsOwn) {
    pages.push_back(MakeWindow(L"BusTestPmPage", &PmPageProc));  // registers the class
    HWND parent = Page();
    ASSERT_NE(parent, nullptr);
    HWND page = win32::CreateWindowEx(0, L"BusTestPmPage", L"", win32::WS_CHILD | win32::WS_VISIBLE,
                                      0, 0, 10, 10, parent, nullptr, nullptr, nullptr);
    ASSERT_NE(page, nullptr);
    pages.push_back(page);
    DuiLib::CPaintManagerUI pm;
    pm.Init(page);
    pm.AttachDialog(new DuiLib::CControlUI);
    g_pagePm = &pm;
    bus->AddWindow(page);
    PostUIMsg(UI_REFRESH_DOV_LIST, 7, 0);
    win32::PumpUntilIdle();
    EXPECT_TRUE(g_arrivals.empty()) << "held while its parent is hidden";

    win32::ShowWindow(parent, win32::SW_SHOWNOACTIVATE);
    win32::PumpUntilIdle();
    EXPECT_EQ(g_arrivals, (std::vector<Arrival>{{page, UI_REFRESH_DOV_LIST, 7, 0}}));
    bus->RemoveWindow(page);
    win32::DestroyWindow(page);
    g_pagePm = nullptr;
}

// An observer added by its caller: the bus hands it every record and never deletes it.
struct CountingObserver : AppFrame::IObserver<tagMsgParam> {
    bool Send(const tagMsgParam* p) override {
        sent.push_back(*p);
        return true;
    }
    bool Post(const tagMsgParam* p) override {
        posted.push_back(*p);
        return true;
    }
    std::vector<tagMsgParam> sent, posted;
};

TEST_F(ZelMsgManagerTest, CallersObserversPassThroughAndStayTheirs) {
    CountingObserver observer;
    bus->AddObserver(&observer);
    bus->AddObserver(&observer);
    EXPECT_EQ(bus->GetObserverCount(), 1u);
    PostUIMsg(UI_DISCONNECT, 3, 4);
    ASSERT_EQ(observer.posted.size(), 1u);
    EXPECT_EQ(observer.posted[0].uMsg, UI_DISCONNECT);
    EXPECT_EQ(observer.posted[0].wParam, 3u);
    bus->RemoveObserver(&observer);
    bus->RemoveObserver(&observer);
    EXPECT_EQ(bus->GetObserverCount(), 0u);
    bus->AddObserver(&observer);  // still registered when the bus goes: the bus must not delete it
}

// The facade's hidden window: controllers on platform threads send their ids to it, and it posts
// them on through the bus.
LRESULT CommonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg > 0x904 && msg < win32::WM_APP) {
        tagMsgParam param{msg, wParam, lParam};
        CZelMsgManager::GetInstance()->PostMsg(&param);
        return 0;
    }
    return win32::DefWindowProc(hwnd, msg, wParam, lParam);
}

constexpr UINT kSenderDone = win32::WM_APP + 77;

TEST_F(ZelMsgManagerTest, APointerPayloadFromAPlatformThreadStaysValidUntilTheLastWindowHandledIt) {
    HWND common = win32::CreateWindowEx(0, L"Static", L"ZelCommon", win32::WS_DISABLED, 0, 0, 0, 0,
                                        nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(common, nullptr);
    win32::SetWindowLongPtr(common, win32::GWLP_WNDPROC,
                            reinterpret_cast<win32::LONG_PTR>(&CommonProc));
    HWND first = Page();
    HWND second = Page();
    HWND third = Page();
    for (HWND h : {first, second, third}) bus->AddWindow(h);

    // The first window pumps while it handles the id (as a page that opens a modal box would): the
    // others handle theirs inside, and the first still reads valid data afterwards.
    static TWQSelViewInd s_seenAfterPump;
    g_onArrival = [](HWND, UINT msg, WPARAM wParam, LPARAM) {
        if (msg != UI_SEL_VIEW_IND || g_arrivals.size() != 1) return;
        win32::PumpUntilIdle();
        std::memcpy(&s_seenAfterPump, reinterpret_cast<const void*>(wParam),
                    sizeof(s_seenAfterPump));
    };

    const win32::DWORD uiThread = win32::GetCurrentThreadId();
    const void* senderAddress = nullptr;
    // NOTE: the first window's handler pumps and may take the wake-up message itself, so the
    // loop ends on the flag; the message only wakes it.
    std::atomic<bool> senderDone{false};
    std::thread controller([&] {
        TWQSelViewInd ind;
        std::memset(&ind, 0x5A, sizeof(ind));
        senderAddress = &ind;
        win32::SendMessage(common, UI_SEL_VIEW_IND, reinterpret_cast<WPARAM>(&ind), 17);
        // The sender's data is gone once it has returned.
        std::memset(&ind, 0xEE, sizeof(ind));
        senderDone = true;
        win32::PostThreadMessage(uiThread, kSenderDone, 0, 0);
    });
    win32::MSG msg{};
    while (!senderDone.load() && win32::GetMessage(&msg, nullptr, 0, 0) > 0) {
        win32::TranslateMessage(&msg);
        win32::DispatchMessage(&msg);
    }
    controller.join();
    win32::PumpUntilIdle();

    ASSERT_EQ(g_arrivals.size(), 3u);
    TWQSelViewInd expected;
    std::memset(&expected, 0x5A, sizeof(expected));
    HWND order[] = {first, second, third};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(g_arrivals[i].hwnd, order[i]);
        EXPECT_EQ(g_arrivals[i].lParam, 17);  // a plain value is passed as it came
        EXPECT_NE(reinterpret_cast<const void*>(g_arrivals[i].wParam), senderAddress);
        EXPECT_EQ(g_arrivals[i].wParam, g_arrivals[0].wParam);  // one copy for every window
    }
    EXPECT_EQ(std::memcmp(&s_seenAfterPump, &expected, sizeof(expected)), 0);
    EXPECT_EQ(bus->GetPendingCount(), 0u);
    win32::DestroyWindow(common);
}

TEST_F(ZelMsgManagerTest, AWindowLeavingBeforeItsCopyArrivesGetsNothingAndTheCopyIsDropped) {
    HWND stays = Page();
    HWND leaves = Page();
    bus->AddWindow(stays);
    bus->AddWindow(leaves);
    std::wstring date = L"2026年12月14日";
    PostUIMsg(UI_CALENDAR_DATE_SEL, reinterpret_cast<WPARAM>(date.c_str()), 0);
    EXPECT_EQ(bus->GetPendingCount(), 2u);
    date.assign(date.size(), L'x');
    bus->RemoveWindow(leaves);
    EXPECT_EQ(bus->GetPendingCount(), 1u);
    g_onArrival = nullptr;
    win32::PumpUntilIdle();
    ASSERT_EQ(g_arrivals.size(), 1u);
    EXPECT_EQ(g_arrivals[0].hwnd, stays);
    EXPECT_EQ(bus->GetPendingCount(), 0u);
}

TEST_F(ZelMsgManagerTest, TextAndRecordCopiesHoldWhatTheSenderPassed) {
    HWND page = Page();
    bus->AddWindow(page);
    static std::wstring s_text;
    static TWQDovConfStatus s_status;
    g_onArrival = [](HWND, UINT msg, WPARAM wParam, LPARAM lParam) {
        if (msg == UI_CALENDAR_DATE_SEL) s_text = reinterpret_cast<const wchar_t*>(wParam);
        if (msg == UI_HUNGUP_CONF_IND)
            std::memcpy(&s_status, reinterpret_cast<const void*>(lParam), sizeof(s_status));
    };
    {
        std::wstring date = L"2026年1月2日";
        PostUIMsg(UI_CALENDAR_DATE_SEL, reinterpret_cast<WPARAM>(date.c_str()), 0);
        TWQDovConfStatus status;
        std::memset(&status, 0, sizeof(status));
        status.wConfID = 42;
        std::strcpy(status.achConfName, "例会");
        PostUIMsg(UI_HUNGUP_CONF_IND, 3, reinterpret_cast<LPARAM>(&status));
        // A null pointer stays null: there is nothing to copy.
        PostUIMsg(UI_SEL_VIEW_IND, 0, 0);
    }
    win32::PumpUntilIdle();
    ASSERT_EQ(g_arrivals.size(), 3u);
    EXPECT_EQ(s_text, L"2026年1月2日");
    EXPECT_EQ(s_status.wConfID, 42);
    EXPECT_STREQ(s_status.achConfName, "例会");
    EXPECT_EQ(g_arrivals[1].wParam, 3u);
    EXPECT_EQ(g_arrivals[2].wParam, 0u);
}

}  // namespace

namespace {

struct PayloadCase {
    const char* what;
    uint32_t id;
    EmPayloadKind wKind;
    size_t wSize;
    EmPayloadKind lKind;
    size_t lSize;
};
class Payload : public ::testing::TestWithParam<PayloadCase> {};

// Sizes as the terminal's records are documented: the select-watch answer 28 bytes, the
// conference status 248, the poll-list acknowledgement 12, a room name 65.
TEST_P(Payload, DescribesWhatTheSenderPoints) {
    const PayloadCase& c = GetParam();
    std::optional<TUIMsgPayload> p = FindUIMsgPayload(c.id);
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->tWParam.emKind, c.wKind);
    EXPECT_EQ(p->tWParam.nSize, c.wSize);
    EXPECT_EQ(p->tLParam.emKind, c.lKind);
    EXPECT_EQ(p->tLParam.nSize, c.lSize);
}

constexpr auto kNone = EmPayloadKind::kNone;
constexpr auto kBytes = EmPayloadKind::kBytes;
INSTANTIATE_TEST_SUITE_P(
    Ids, Payload,
    ::testing::Values(PayloadCase{"select watch answer", UI_SEL_VIEW_IND, kBytes, 28, kNone, 0},
                      PayloadCase{"hang up answer", UI_HUNGUP_CONF_IND, kNone, 0, kBytes, 248},
                      PayloadCase{"poll list answer", UI_POLL_LIST_IND, kNone, 0, kBytes, 12},
                      PayloadCase{"room offline", UI_ROOM_OFFLINE_NTY, kBytes, 65, kNone, 0},
                      PayloadCase{"entry added", UI_ADD_ENTRY_NTY, kNone, 0, kBytes, 138},
                      PayloadCase{"group added", UI_ADD_GROUP_NTY, kNone, 0, kBytes, 300},
                      PayloadCase{"calendar date", UI_CALENDAR_DATE_SEL, EmPayloadKind::kWideText,
                                  64, kNone, 0}),
    zel_test::NameBy(&PayloadCase::what));

TEST(PayloadTable, PlainValueIdsAndDataThatLivesOnAreNotCopied) {
    for (uint32_t id : {UI_CONF_STATE_NTY, UI_DISCONNECT, UI_CONNECT_RSP, UI_H323_VIDEO_SOURCE_NTY,
                        UI_PVK_PLAN_NTY, UI_ZV_SYS_TIME_TO_ZEL})
        EXPECT_FALSE(FindUIMsgPayload(id).has_value()) << id;
    size_t count = 0;
    const TUIMsgPayload* rows = GetUIMsgPayloads(count);
    for (size_t i = 0; i < count; ++i)
        for (size_t j = i + 1; j < count; ++j) EXPECT_NE(rows[i].dwMsgId, rows[j].dwMsgId);
}

TEST_F(ZelMsgManagerTest, ALongTextIsCutAtItsLimitAndTerminated) {
    HWND page = Page();
    bus->AddWindow(page);
    static std::wstring s_text;
    g_onArrival = [](HWND, UINT, WPARAM wParam, LPARAM) {
        s_text = reinterpret_cast<const wchar_t*>(wParam);
    };
    std::wstring longText(100, L'日');
    PostUIMsg(UI_CALENDAR_DATE_SEL, reinterpret_cast<WPARAM>(longText.c_str()), 0);
    win32::PumpUntilIdle();
    EXPECT_EQ(s_text, std::wstring(64, L'日'));
}

}  // namespace
