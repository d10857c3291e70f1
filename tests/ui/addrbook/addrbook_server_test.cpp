// The call page against the fake conference server through the real server client: in a
// point-to-point call a room called from the page becomes a temporary server conference, and a
// creation the server does not take (refused, closed unanswered, an HTTP error, no JSON) ends
// the page's wait at once with the failure's words, long before the watchdog (the bench's
// clock never moves).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/UIDataMgr.h"
#include "serverclient/urlevents.h"
#include "serverclient/urlpressnotices.h"
#include "tests/ui/pagebench/ServerClientTest.h"
#include "ui/addrbook/AddrBookLogic.h"

namespace {

constexpr wchar_t kPage[] = L"AddrBookDlg";
constexpr char kCreations[] = "/api/v1/mc/confs";

// The page on the bench with the room's side on the bench's fakes and the real server client
// logged in to the fake server, its UI ids posted to every window of the bus.
class AddrBookServerTest : public pagebench::ServerClientTest {
protected:
    void EndPages() override { FinishRequests(); }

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
        ASSERT_NO_FATAL_FAILURE(LogInToServer(&ToAllWindows));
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
