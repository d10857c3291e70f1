// A press whose exchange fails ends in its failure notice for every press it stood for (each
// press's own failure notice over the reply shapes: urlconfchanges_test.cpp).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "serverclient/urlctrlif.h"
#include "serverclient/urltemprecords.h"
#include "tests/serverclient/urlconf_test_util.h"

namespace urlpressfail {

using conftest::ConfTest;
using conftest::Ids;
using urltest::UiMsg;

using PressFailTest = ConfTest;

// Mutes of one room pressed while the first waits go as one request; its failure answers each.
TEST_F(PressFailTest, AFailedMuteAnswersEveryPressItStoodFor) {
    const std::string path = "/api/v1/vc/confs/c1/mts/c1-mt1/mute";
    // A command ahead is held, so that the presses wait and merge.
    m_server.HoldPath("/api/v1/vc/confs/c1/speaker", true);
    ASSERT_EQ(m_conf->SetConfSpeaker(Ids("c1", "c1-mt2")), 0);
    ASSERT_TRUE(Pump([&] { return !Sent("/speaker").empty(); }));
    m_server.Script(R"({"path":")" + path + R"(","mode":"close"})");
    for (uint32_t state : {1u, 0u, 1u}) ASSERT_EQ(m_conf->MtsMute(Ids("c1", "c1-mt1"), state), 0);
    m_server.HoldPath("/api/v1/vc/confs/c1/speaker", false);
    Drain();
    EXPECT_EQ(Sent("/mute").size(), 1u);
    EXPECT_EQ(Ui(UI_FRESH_CONF_MTS_NTY).size(), 3u);
    for (const urltest::UiMsg& m : Ui(UI_FRESH_CONF_MTS_NTY)) {
        EXPECT_EQ(m.wParam, 1u);
        EXPECT_EQ(m.lParam, 0);
    }
}

// The dual-stream press starts with the read of the conference's dual mode for its terminal:
// when that read fails, the press ends in the dual stream's failure notice; the pages' own
// read of the details (no terminal named) stays silent.
TEST_F(PressFailTest, AFailedDualModeReadEndsTheDualStreamPress) {
    for (const char* reply : {R"("mode":"close")", R"("json":{"success":0,"error_code":20400})"}) {
        SCOPED_TRACE(reply);
        m_ui.clear();
        for (int i = 0; i < 2; ++i) {
            m_server.Script(std::string(R"({"method":"GET","path":"/api/v1/vc/confs/c1",)") +
                            reply + "}");
        }
        ASSERT_EQ(m_conf->GetConfInfo(Ids("c1", "c1-mt2")), 0);
        ASSERT_EQ(m_conf->GetConfInfo(Ids("c1")), 0);
        Drain();
        const std::vector<UiMsg> notices = Ui(UI_SHOW_ERROR_MESSAGE);
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0].wParam, ev_Url_ConfDual);
        EXPECT_TRUE(Ui(UI_DUAL_MODE_NTY).empty());
    }
}

// With as many requests waiting as "CurlLib" takes, a further press of any kind is refused and
// the operator hears of it (a select-to-watch here, then presses of the templates and the
// address book; quiet, mute, hang-up and call in their own notice); a page's read refused
// meanwhile says nothing.
TEST_F(PressFailTest, APressRefusedAtTheCapTellsTheOperator) {
    CUrlConfTempIF* temp = nullptr;
    ASSERT_EQ(m_session->GetConfTempIF(temp), 0);
    temp->m_hNotifyWnd = m_hWnd;
    const TUrlSelView sel = conftest::SelView("c1", "c1-mt0", "c1-mt1");
    m_server.Hold(true);
    // The first press is on its way (held by the server) before the others fill the queue: a
    // place the worker frees by taking it later would let one of the presses below through.
    ASSERT_EQ(m_conf->SelViewMid(sel, 1), 0);
    ASSERT_TRUE(Pump([&] { return !Sent("/inspections").empty(); }));
    size_t nRefused = 0;
    for (int i = 1; i < 400; ++i) {
        if (m_conf->SelViewMid(sel, 1) != 0) ++nRefused;
    }
    // The first is running: every place of the queue was free for the others.
    EXPECT_EQ(nRefused, 399u - URL_APP_MAILBOX);
    EXPECT_NE(m_conf->GetConfMts(Ids("c1")), 0) << "a read is refused too";
    TUrlPersonTemp tTemp{};
    EXPECT_NE(temp->CreatePersonTemp(tTemp), 0);
    EXPECT_NE(temp->GetConfTemp(), 0);
    EXPECT_NE(m_addr->GetDoMains(), 0);
    nRefused += 3;
    const std::vector<UiMsg> notices = Ui(UI_SHOW_ERROR_MESSAGE);
    EXPECT_EQ(notices.size(), nRefused) << "one notice for each press refused";
    for (const UiMsg& m : notices) {
        EXPECT_EQ(m.wParam, 0u);
        EXPECT_EQ(m.lParam, URL_ERR_BUSY);
    }
    m_server.Hold(false);
    // The wakes of the presses fill the mailbox too: the queue empties before the marker goes.
    ASSERT_TRUE(Pump([] { return GetUrlMsgHandler()->QueuedCount() == 0; }));
    Drain();
}

}  // namespace urlpressfail
