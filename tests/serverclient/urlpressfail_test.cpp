// A press whose exchange fails ends in its failure notice for every press it stood for (each
// press's own failure notice over the reply shapes: urlconfchanges_test.cpp).
#include <gtest/gtest.h>

#include <string>

#include "tests/serverclient/urlconf_test_util.h"

namespace urlpressfail {

using conftest::ConfTest;
using conftest::Ids;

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

}  // namespace urlpressfail
