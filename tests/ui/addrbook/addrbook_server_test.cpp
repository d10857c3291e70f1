// The call page against the fake conference server through the real server client: in a
// point-to-point call a room called from the page becomes a temporary server conference, and a
// creation the server does not take (refused, closed unanswered, an HTTP error, no JSON) ends
// the page's wait at once with the failure's words, long before the watchdog (the bench's
// clock never moves).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/CurlInterface.h"
#include "app/PageServices.h"
#include "app/UIDataMgr.h"
#include "platform/bexinit.h"
#include "serverclient/curlsession.h"
#include "serverclient/urlevents.h"
#include "serverclient/urlpressnotices.h"
#include "tests/app/facade_ui_stub.h"
#include "tests/serverclient/serverclient_test_util.h"
#include "tests/ui/pagebench/PageBench.h"
#include "ui/addrbook/AddrBookLogic.h"

namespace {

constexpr wchar_t kPage[] = L"AddrBookDlg";
constexpr char kCreations[] = "/api/v1/mc/confs";

// The page on the bench with the room's side on the bench's fakes and the real server client
// logged in to the fake server, its UI ids posted to every window of the bus.
class AddrBookServerTest : public ::testing::Test {
protected:
    void TearDown() override {
        FinishRequests();
        BexQuit();
        CCurlInterface::SetFacadeUI(nullptr);
        CCurlInterface::GetInstance()->AttachSession(nullptr);
        delete m_session;
        m_session = nullptr;
    }
    void LogInToServer() {
        m_serverUI.m_post = [](uint32_t msg, win32::WPARAM w, win32::LPARAM l) {
            pageservices::PostToAllWindows(msg, w, l);
        };
        CCurlInterface::SetFacadeUI(&m_serverUI);
        m_session = new CurlSession();
        CCurlInterface::GetInstance()->AttachSession(m_session);
        ASSERT_EQ(CCurlInterface::GetInstance()->UserLogin(m_server.Addr(), "demo", "demo123"), 0);
        ASSERT_TRUE(PumpUntil([] {
            CUrlSysCtrlIF* sys = CCurlInterface::GetInstance()->GetSysCtrlIF();
            return sys != nullptr && sys->IsLogin() == 1;
        }));
    }
    bool PumpUntil(const std::function<bool()>& pred) {
        return m_bench.PumpUntil(pred, zel_test::kDeadlineMs);
    }
    // Everything asked before has run: a read of the booked list posted now in the last lane
    // reaches the fake after it.
    void FinishRequests() {
        if (m_session == nullptr) return;
        const size_t before = m_server.Requests("/api/v1/mc/booked_confs").size();
        if (m_session->PostRequest(EmUrlOrigin::sweep, ev_Url_GetOrderConfList) == 0)
            (void)PumpUntil(
                [&] { return m_server.Requests("/api/v1/mc/booked_confs").size() > before; });
    }

    void SetUp() override {
        m_bench.AttachFakes();
        // The room in a point-to-point call.
        m_status.emState = em_CALL_CONNECTED;
        m_status.m_emCallType = emCallType_P2P;
        m_bench.Fakes().conf.Set("GetDovConfStatus",
                                 static_cast<const TWQDovConfStatus*>(&m_status));
        TQemConfInfo conf;
        conf.m_emCallType = emCallType_P2P;
        m_bench.Fakes().qem.Set("GetConfInfo", conf);
        ASSERT_NO_FATAL_FAILURE(LogInToServer());
        m_bench.Open(kPage);
        CUIDataMgr::GetInstance()->SetCurBackName(kPage);
    }

    std::wstring Tip() { return m_bench.Text(kPage, kLabelTip); }
    // The row of a room with that number, called as its button does.
    static void CallRoom(const char* e164) {
        TAddrItem room;
        std::strcpy(room.m_tEntryInfo.m_achName, "Room B");
        std::strcpy(room.m_tEntryInfo.m_achE164, e164);
        (void)CAddrBookLogic::GetInstance()->CallRow(room);
    }

    urltest::FakeServer m_server;
    pagebench::CPageBench m_bench;
    TWQDovConfStatus m_status{};
    CurlSession* m_session = nullptr;
    apptest::FacadeUIStub m_serverUI;
};

TEST_F(AddrBookServerTest, AFailedCreationEndsTheWaitAtOnceWithItsWords) {
    const struct {
        const char* name;
        const char* reply;  // the fake's scripted answer to the creation
    } cases[] = {
        {"refused", R"("json":{"success":0,"error_code":20401})"},
        {"closed unanswered", R"("mode":"close")"},
        {"an HTTP error", R"("status":502,"body":"<html>bad gateway</html>")"},
        {"no JSON", R"("body":"<html>")"},
    };
    const std::wstring word = UrlPressFailureText(ev_Url_CreatConf);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_server.Script(std::string(R"({"method":"POST","path":")") + kCreations + R"(",)" +
                        c.reply + "}");
        const size_t before = m_server.Requests(kCreations).size();
        CallRoom("3001");
        EXPECT_EQ(Tip(), kAddrCalling);
        EXPECT_NE(g_nCallTimerID, 0u);
        ASSERT_TRUE(PumpUntil([&] { return Tip() == word; })) << "still waiting for the watchdog";
        EXPECT_EQ(m_server.Requests(kCreations).size(), before + 1);
        EXPECT_EQ(g_nCallTimerID, 0u);
        EXPECT_TRUE(m_bench.Find(kPage, kPageNotice)->IsVisible());
        (void)m_bench.Click(kPage, kBtnNoticeBack);
    }
    // A creation the server takes leaves the page waiting for the conference.
    CallRoom("3002");
    FinishRequests();
    (void)m_bench.Pump();
    EXPECT_EQ(Tip(), kAddrCalling);
    EXPECT_NE(g_nCallTimerID, 0u);
}

}  // namespace
