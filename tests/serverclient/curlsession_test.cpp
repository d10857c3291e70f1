// The server session and its dispatch on the "CurlLib" thread.
#include "serverclient/curlsession.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "serverclient/urlconfctrlif.h"
#include "serverclient/urlevents.h"
#include "tests/serverclient/serverclient_test_util.h"

namespace {

using drvtest::Count;
using urltest::Output;

// What a replaced handler saw, in handling order.
struct TSeen {
    uint16_t event;
    std::thread::id thread;
    std::string body;
    bool bNullBody;
};

class CurlSessionTest : public urltest::SessionTest {
protected:
    // Replaces the conference controller's handler of wEvent with a recorder (plus an action).
    void Record(uint16_t wEvent, std::function<void(CMessage*)> extra = {}) {
        m_conf->RegisterHandler(wEvent, [this, extra](CMessage* m) {
            {
                std::lock_guard<std::mutex> g(m_lock);
                m_seen.push_back(TSeen{m->event, std::this_thread::get_id(),
                                       std::string(reinterpret_cast<const char*>(m->content),
                                                   m->content != nullptr ? m->length : 0),
                                       m->content == nullptr});
            }
            if (extra) extra(m);
        });
    }
    std::vector<TSeen> Seen() {
        std::lock_guard<std::mutex> g(m_lock);
        return m_seen;
    }
    bool WaitSeen(size_t n) {
        return bextest::WaitUntil([&] { return Seen().size() >= n; }, zel_test::kDeadlineMs);
    }

    std::mutex m_lock;
    std::vector<TSeen> m_seen;
};

TEST_F(CurlSessionTest, StartsThePlatformAndCurlLib) {
    ASSERT_EQ(IsBexInitd(), 0);
    Open();
    EXPECT_EQ(m_session->GetStartResult(), 0);
    EXPECT_NE(IsBexInitd(), 0);
    EXPECT_TRUE(BexAppExists(URL_APP_ID));
    EXPECT_TRUE(bextest::WaitUntil(
        [] { return Output().find("CurlLib bex启动成功") != std::string::npos; }));
    CUrlConfTempIF* temp = nullptr;
    EXPECT_EQ(m_session->GetConfTempIF(temp), 0);
    EXPECT_NE(temp, nullptr);
}

TEST_F(CurlSessionTest, PlatformAlreadyUpIsNotStartedAgain) {
    ASSERT_EQ(BexInit(0, 0, nullptr, 512, 1024), 1);
    Open();
    EXPECT_EQ(m_session->GetStartResult(), 0);
    EXPECT_TRUE(BexAppExists(URL_APP_ID));
}

TEST_F(CurlSessionTest, AnApplicationThatCannotBeCreatedIsReported) {
    ASSERT_EQ(BexInit(0, 0, nullptr, 512, 1024), 1);
    // Another application holds id 100 already.
    struct CNop : CInstance {
        void InstanceEntry(CMessage*) override {}
    };
    static zTemplate<CNop, 1> s_other;
    ASSERT_EQ(s_other.CreateApp("Other", URL_APP_ID, 80, 10, 2048), 0);
    bextest::ClearOutput();
    Open();
    EXPECT_EQ(m_session->GetStartResult(), URL_ERR_START);
    BexQuit();
    EXPECT_EQ(Output().find("CurlLib bex启动成功"), std::string::npos);
}

TEST_F(CurlSessionTest, RequestsRunInPostingOrderOnTheCurlLibThread) {
    Open();
    Record(ev_Url_GetOrderConfList,
           [](CMessage*) { std::this_thread::sleep_for(std::chrono::milliseconds(50)); });
    Record(ev_Url_GetStartConfList);
    Record(ev_Url_EndConf);
    ASSERT_EQ(m_conf->GetOrderConfList(), 0);
    ASSERT_EQ(m_conf->GetStartConfList(), 0);
    ASSERT_EQ(m_conf->EndConf(nullptr), 0);
    ASSERT_TRUE(WaitSeen(3));
    auto seen = Seen();
    EXPECT_EQ(seen[0].event, ev_Url_GetOrderConfList);
    EXPECT_EQ(seen[1].event, ev_Url_GetStartConfList);
    EXPECT_EQ(seen[2].event, ev_Url_EndConf);
    EXPECT_NE(seen[0].thread, std::this_thread::get_id());
    EXPECT_EQ(seen[0].thread, seen[2].thread);
    EXPECT_TRUE(seen[2].bNullBody) << "an empty body reaches its handler empty";
}

TEST_F(CurlSessionTest, UnknownIdIsDroppedAndTheAccountQueryIsHandledUntraced) {
    urltest::FakeServer server;
    Open();
    CUrlMsgPrint::GetInstance()->SetPrintLevel(255);
    CUserData50::GetInstance()->SetLogin(server.Addr(), "u", "p");
    ASSERT_EQ(BexPost(MAKEIID(URL_APP_ID, 0), 61, nullptr, 0, 0, 0, 0, 2000), 0);
    ASSERT_EQ(m_addr->GetAccountInfo("someone"), 0);
    ASSERT_TRUE(WaitUi(UI_SET_ACCOUNT_INFO));
    EXPECT_TRUE(bextest::WaitUntil(
        [] { return Output().find("[UrlLib]: 消息:(61)被抛弃") != std::string::npos; }));
    EXPECT_EQ(server.Requests("/api5/ams/getAccountInfo").size(), 1u);
    EXPECT_EQ(Output().find("(42)"), std::string::npos) << "the account query is never named";
}

TEST_F(CurlSessionTest, ReceivedLinesFollowTheTraceLevel) {
    Open();
    Record(ev_Url_SetConfChairMan);   // level 2
    Record(ev_Url_GetOrderConfList);  // level 3
    TUrlConfMtId id{};
    ASSERT_EQ(m_conf->SetConfChairMan(id), 0);
    ASSERT_TRUE(WaitSeen(1));
    CUrlMsgPrint::GetInstance()->SetPrintLevel(2);
    ASSERT_EQ(m_conf->SetConfChairMan(id), 0);
    ASSERT_EQ(m_conf->GetOrderConfList(), 0);
    ASSERT_TRUE(WaitSeen(3));
    BexQuit();  // the log task writes out what is queued
    const std::string out = Output();
    EXPECT_EQ(Count(out, "收到消息:ev_Url_SetConfChairMan(6)"), 1u);
    EXPECT_EQ(Count(out, "收到消息:ev_Url_GetOrderConfList(2)"), 0u);
}

TEST_F(CurlSessionTest, MessagesFromAnotherNodeAreDropped) {
    Open();
    Record(ev_Url_GetOrderConfList);
    Record(ev_Url_GetStartConfList);
    ASSERT_EQ(BexPost(MAKEIID(URL_APP_ID, 0), ev_Url_GetOrderConfList, nullptr, 0, 0, 0, 7, 2000),
              0);
    ASSERT_EQ(m_conf->GetStartConfList(), 0);
    ASSERT_TRUE(WaitSeen(1));
    EXPECT_TRUE(bextest::WaitUntil([] { return Output().find("来自节点7") != std::string::npos; }));
    auto seen = Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].event, ev_Url_GetStartConfList);
}

TEST_F(CurlSessionTest, TakingTheSessionDownWaitsForTheHandlerAtWork) {
    // The platform keeps running, as in the console, where the session ends before it.
    Open();
    std::atomic<bool> entered{false};
    std::atomic<bool> released{false};
    std::atomic<bool> deleted{false};
    std::atomic<bool> stillWhole{false};
    Record(ev_Url_GetOrderConfList, [&](CMessage*) {
        entered = true;
        while (!released) std::this_thread::yield();
        // The controller whose handler this is must still be whole.
        stillWhole = !deleted;
    });
    ASSERT_EQ(m_conf->GetOrderConfList(), 0);
    ASSERT_TRUE(bextest::WaitUntil([&] { return entered.load(); }, zel_test::kDeadlineMs));
    std::thread down([&] {
        delete m_session;
        deleted = true;
    });
    // Nothing may end the session while the handler runs.
    EXPECT_FALSE(bextest::WaitUntil([&] { return deleted.load(); }, 200));
    released = true;
    down.join();
    m_session = nullptr;
    EXPECT_TRUE(stillWhole);
}

TEST_F(CurlSessionTest, AHandlerWaitingForTheUiThreadDoesNotHoldUpItsTeardown) {
    Open();
    constexpr uint32_t kAnswerMe = 0x950;
    std::atomic<bool> entered{false};
    std::atomic<win32::LRESULT> answered{-1};
    // The handler sends the UI a message, as the controllers' answers do, and waits for it to be
    // taken on the UI thread, which at that moment is taking the session down.
    Record(ev_Url_GetOrderConfList, [&](CMessage*) {
        entered = true;
        answered = win32::SendMessage(m_hWnd, kAnswerMe, 7, 0);
    });
    ASSERT_EQ(m_conf->GetOrderConfList(), 0);
    ASSERT_TRUE(bextest::WaitUntil([&] { return entered.load(); }, zel_test::kDeadlineMs));
    delete m_session;
    m_session = nullptr;
    EXPECT_EQ(answered, 0);
    ASSERT_EQ(Ui(kAnswerMe).size(), 1u);
    EXPECT_EQ(Ui(kAnswerMe)[0].wParam, 7u);
}

TEST_F(CurlSessionTest, AThrowingHandlerDoesNotStopTheDispatch) {
    Open();
    m_conf->RegisterHandler(ev_Url_GetOrderConfList,
                            [](CMessage*) { throw std::runtime_error("bad reply"); });
    Record(ev_Url_GetStartConfList);
    ASSERT_EQ(m_conf->GetOrderConfList(), 0);
    ASSERT_EQ(m_conf->GetStartConfList(), 0);
    ASSERT_TRUE(WaitSeen(1));
    EXPECT_TRUE(bextest::WaitUntil([] { return Output().find("处理异常") != std::string::npos; }));
}

TEST_F(CurlSessionTest, FollowUpsBeyondTheMailboxAreAllHandledInOrder) {
    Open();
    constexpr int kFollowUps = 400;
    constexpr int kUiPosts = 40;
    // The list handler posts 400 detail requests as its follow-ups, more than the mailbox
    // holds, while the UI thread keeps posting chairman queries.
    Record(ev_Url_GetStartConfList, [this](CMessage*) {
        for (int i = 0; i < kFollowUps; ++i) {
            TUrlConfMtId id{};
            std::snprintf(id.achConfId, sizeof id.achConfId, "%d", i);
            EXPECT_EQ(m_session->PostRequest(EmUrlOrigin::followUp, ev_Url_GetConfInfo,
                                             {{&id, sizeof id}}),
                      0);
        }
    });
    Record(ev_Url_GetConfInfo);
    Record(ev_Url_GetConfChairMan);
    ASSERT_EQ(m_conf->GetStartConfList(), 0);
    std::thread ui([this] {
        // One conference each: a repeat of a read that still waits would be dropped.
        for (int i = 0; i < kUiPosts; ++i) {
            TUrlConfIdText id{};
            std::snprintf(id.achConfId, sizeof id.achConfId, "ui%d", i);
            EXPECT_EQ(m_conf->GetConfChairMan(id), 0);
        }
    });
    ui.join();
    ASSERT_TRUE(WaitSeen(1 + kFollowUps + kUiPosts));
    int next = 0;
    int chair = 0;
    for (const TSeen& s : Seen()) {
        if (s.event == ev_Url_GetConfInfo) {
            TUrlConfMtId id{};
            std::memcpy(&id, s.body.data(), sizeof id);
            EXPECT_EQ(std::atoi(id.achConfId), next++);
        } else if (s.event == ev_Url_GetConfChairMan) {
            ++chair;
        }
    }
    EXPECT_EQ(next, kFollowUps);
    EXPECT_EQ(chair, kUiPosts);
}

// Requests posted from other threads while a dispatch runs and just as it returns: the client
// never sleeps on a request it holds. Each round, one request is posted from the test's thread
// and, once its handler is at work, another from a second thread: in even rounds while the
// handler still runs, in odd rounds as it returns.
TEST_F(CurlSessionTest, RequestsPostedAsADispatchRunsAndEndsAreAllHandled) {
    Open();
    constexpr int kRounds = 1000;
    std::atomic<int> started{0};
    std::atomic<int> posted{0};
    Record(ev_Url_GetStartConfList, [&](CMessage*) {
        const int round = started.fetch_add(1) + 1;
        if (round % 2 == 0) {
            while (posted.load() < round) std::this_thread::yield();
        }
    });
    Record(ev_Url_GetOrderConfList);
    std::atomic<bool> failed{false};
    std::thread other([&] {
        for (int round = 1; round <= kRounds && !failed; ++round) {
            // Spun, not polled: the post must land within the few instructions of the end.
            const auto deadline =
                std::chrono::steady_clock::now() + zel_test::ScaledWait(zel_test::kDeadlineMs);
            while (started.load() < round && !failed) {
                if (std::chrono::steady_clock::now() > deadline) failed = true;
                std::this_thread::yield();
            }
            if (m_conf->GetOrderConfList() != 0) failed = true;
            posted = round;
        }
    });
    for (int round = 1; round <= kRounds && !failed; ++round) {
        ASSERT_EQ(m_conf->GetStartConfList(), 0);
        if (!WaitSeen(static_cast<size_t>(2 * round))) {
            failed = true;
            ADD_FAILURE() << "round " << round << ": " << Seen().size() << " of " << 2 * round
                          << " handled";
        }
    }
    other.join();
    EXPECT_FALSE(failed);
    EXPECT_EQ(Seen().size(), static_cast<size_t>(2 * kRounds));
}

}  // namespace
