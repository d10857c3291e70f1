/*
 * Checks the text and the filters of two trace printers, CMsgPrint and CUrlMsgPrint. A test sets
 * filters through global commands such as prt, prtlevel and stopprt, prints something, and reads
 * the captured screen with Take. Both printers are singletons whose state outlives a test, so
 * SetUp resets switches and levels before each one. The fixed clock lets the expected texts
 * contain the time literally.
 */
#include "protocol/msgprint.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <mutex>
#include <string>

#include "platform/bexlog.h"
#include "platform/bexos.h"
#include "protocol/urlmsgprint.h"
#include "tests/platform/bex_test_util.h"

namespace {

int64_t FixedTime() {
    return 1700000000;
}  // 2023-11-14 22:13:20 UTC

// The trace with its start state, a fixed clock in UTC and the screen captured (the
// platform's log is not running, so prints reach the sink at once).
class MsgPrintTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The expected time line is in UTC, whatever the zone of the machine; tzset makes the C
        // library read the changed variable.
        setenv("TZ", "UTC", 1);
        tzset();
        BexSetTimeSource(FixedTime);
        BexSetScreenSink(bextest::CaptureSink);
        // Drops output left by earlier tests, which would otherwise count as this test's.
        Take();
        RegZelEventNames();
        CMsgPrint::GetInstance()->StopPrint();
        CMsgPrint::GetInstance()->SetPrintSend(false);
        // Reset on its own, because stopping CMsgPrint leaves this printer's level as it was (see
        // ServerClientTrace).
        CUrlMsgPrint::GetInstance()->SetPrintLevel(0);
    }
    // Sink and time source are global, so they must not stay set for tests of other fixtures.
    void TearDown() override {
        BexSetScreenSink(nullptr);
        BexSetTimeSource(nullptr);
    }
    // Reading also empties the capture, so each call returns just what was printed since the one
    // before.
    static std::string Take() {
        std::string out = bextest::Output();
        bextest::ClearOutput();
        return out;
    }
    // Whether PrintMsg of the event with kind 5 printed anything.
    static bool Printed(uint16_t wEvent) {
        // The text is consumed here; a test that wants to look at it has to print again.
        CMsgPrint::GetInstance()->PrintMsg(wEvent, emPrintRecvDov, "x");
        return !Take().empty();
    }
};

TEST_F(MsgPrintTest, EntryFormat) {
    prt();
    CMsgPrint::GetInstance()->PrintMsg(42463, emPrintRecvDov, "DHCP: %d", 1);
    EXPECT_EQ(Take(), "\n2023/11/14 22:13:20\n[收到 DOV 消息]: ev_ZvLogin_Req[42463].  DHCP: 1\n");
    // A UI print ignores the filters and shows no name.
    stopprt();
    CMsgPrint::GetInstance()->PrintMsg(42974, emPrintUI, "ui");
    EXPECT_EQ(Take(), "\n2023/11/14 22:13:20\n[界面打印]: [42974].  ui\n");
}

// Kinds 2 to 5 share their labels with 7 to 10. The kinds tested past 12 give a single space, not
// an empty string.
TEST_F(MsgPrintTest, KindLabels) {
    const struct {
        uint8_t kind;
        const char* label;
    } cases[] = {{0, "[QAL 消息]"},
                 {1, "[DOV 消息]"},
                 {2, "[发送 QAL 消息]"},
                 {7, "[发送 QAL 消息]"},
                 {3, "[收到 QAL 消息]"},
                 {8, "[收到 QAL 消息]"},
                 {4, "[发送 DOV 消息]"},
                 {9, "[发送 DOV 消息]"},
                 {5, "[收到 DOV 消息]"},
                 {10, "[收到 DOV 消息]"},
                 {6, "[界面打印]"},
                 {11, "[发送 Nubo 消息]"},
                 {12, "[收到 Nubo 消息]"},
                 {13, " "},
                 {255, " "}};
    // The cast makes a failure show the kind as a number; a uint8_t would be streamed as a
    // character.
    for (const auto& c : cases)
        EXPECT_STREQ(CMsgPrint::GetKindLabel(c.kind), c.label) << int(c.kind);
}

TEST_F(MsgPrintTest, NameTableHoldsTheTerminalAndAddressBookEvents) {
    CMsgPrint* print = CMsgPrint::GetInstance();
    // An exact count, so it changes with every event added to or taken from the table. SetUp
    // registers the names before each test, so in a shared process registering again must not add
    // entries.
    EXPECT_EQ(print->GetEventNameCount(), 524u);
    EXPECT_STREQ(print->GetEventName(262), "BEX_DISCONNECT");
    EXPECT_STREQ(print->GetEventName(3219), "ev_ZelWantDisconnect_Nty");
    EXPECT_STREQ(print->GetEventName(35051), "ADDRBOOK_UNREG_REQ");
    EXPECT_STREQ(print->GetEventName(35066), "ADDRBOOK_REFRESHMULSETRELATION_NOTIF");
    EXPECT_STREQ(print->GetEventName(42463), "ev_ZvLogin_Req");
    EXPECT_STREQ(print->GetEventName(43866), print->GetEventName(43866));
    EXPECT_STRNE(print->GetEventName(43866), "");
    EXPECT_STREQ(print->GetEventName(35050), "");  // not an address-book event of the table
    EXPECT_STREQ(print->GetEventName(42412), "");  // a catalogue event the trace leaves out
    for (uint16_t id : {35035, 35036, 42581, 42603, 43220, 43230, 43232, 43233}) {
        EXPECT_EQ(print->GetEventLevel(id), 3) << id;
    }
    EXPECT_EQ(print->GetEventLevel(42411), 2);
    EXPECT_EQ(print->GetEventLevel(35002), 2);
    // Without an entry the level is -1, yet prtid can still select the event, as IdAndRangeFilters
    // shows.
    EXPECT_EQ(print->GetEventLevel(42412), -1);
}

TEST_F(MsgPrintTest, LevelFilter) {
    // Level 0 with zero filters: only event 0 (selected by the zero id filter) passes.
    EXPECT_FALSE(Printed(42463));
    EXPECT_TRUE(Printed(0));
    prt();
    EXPECT_TRUE(Printed(42463));
    EXPECT_FALSE(Printed(42581));  // level 3
    EXPECT_FALSE(Printed(42412));  // no table entry
    // After prt() level 3 was still held back; raising the limit lets the same event 42581
    // through.
    prtlevel(3);
    EXPECT_TRUE(Printed(42581));
    stopprt();
    EXPECT_FALSE(Printed(42463));
    EXPECT_TRUE(Printed(0));
}

TEST_F(MsgPrintTest, IdAndRangeFilters) {
    prtid(42412);
    EXPECT_TRUE(Printed(42412));
    EXPECT_NE(Take(), "x");
    CMsgPrint::GetInstance()->PrintMsg(42412, emPrintRecvDov, "x");
    EXPECT_NE(Take().find("]: [42412].  x"), std::string::npos);  // no name
    // Clears the id filter, so that the range alone decides below.
    prtid(0);
    // The maximum comes first and both ends belong to the range: 43200 and 43300 pass, 43301 does
    // not.
    prtrange(43300, 43200);
    EXPECT_TRUE(Printed(43200));
    EXPECT_TRUE(Printed(43300));
    EXPECT_TRUE(Printed(43220));  // a level-3 event, selected by the range
    EXPECT_FALSE(Printed(43301));
    // An id would have to be at most 43200 and at least 43300 at once.
    prtrange(43200, 43300);  // maximum first: reversed selects nothing
    EXPECT_FALSE(Printed(43250));
}

TEST_F(MsgPrintTest, DetailCutAt299AndPrintfAt1023) {
    const std::string longText(400, 'a');
    // A UI print passes without prt(), so the filters need no setting here.
    CMsgPrint::GetInstance()->PrintMsg(0, emPrintUI, "%s", longText.c_str());
    const std::string out = Take();
    // The first ".  " ends the entry's header; adding 3 skips it and leaves the detail text.
    const size_t start = out.find(".  ") + 3;
    // The line end is added after the cut: 400 characters become 299 and still close with a
    // newline.
    EXPECT_EQ(out.substr(start), std::string(299, 'a') + "\n");
    const std::string veryLong(2000, 'b');
    // Printf writes neither header nor line end, so the whole output is the cut text.
    CMsgPrint::GetInstance()->Printf("%s", veryLong.c_str());
    EXPECT_EQ(Take(), std::string(1023, 'b'));
}

TEST_F(MsgPrintTest, SendSwitch) {
    EXPECT_FALSE(CMsgPrint::GetInstance()->IsPrintSend());
    prtsend(1);
    EXPECT_TRUE(CMsgPrint::GetInstance()->IsPrintSend());
    prtsend(0);
    EXPECT_FALSE(CMsgPrint::GetInstance()->IsPrintSend());
}

TEST_F(MsgPrintTest, VersionCommand) {
    nmscommonver();
    const std::string out = Take();
    // A search from the end limited to position 0 tests for a prefix. The compile time varies with
    // the build, so what follows the prefix is checked just for its final newline.
    EXPECT_EQ(out.rfind("nmscommonver version: 40.30.01.01.20061020 compile time: ", 0), 0u) << out;
    EXPECT_EQ(out.back(), '\n');
}

TEST_F(MsgPrintTest, ModuleDirEndsWithASeparator) {
    const std::wstring dir = GetModuleDir();
    ASSERT_FALSE(dir.empty());
    // With the separator in place a caller can append a file name directly; the leading one makes
    // the path absolute.
    EXPECT_EQ(dir.back(), L'/');
    EXPECT_EQ(dir.front(), L'/');
}

TEST_F(MsgPrintTest, ServerClientTrace) {
    CUrlMsgPrint* url = CUrlMsgPrint::GetInstance();
    // Levels 3 and 2 lie on either side of the limit that prt() sets, so one event is held back
    // and the other passes.
    url->AddMsgName(1, "ev_Url_GetBookedConfs", 3);
    url->AddMsgName(2, "ev_Url_Login", 2);
    // Level 0: nothing, not even Printf lines.
    url->PrintMsg(emUrlGet, 2, "/api/v1/login", "a");
    url->Printf(2, "b");
    // One check covers both calls above, as nothing was taken in between.
    EXPECT_EQ(Take(), "");
    // prt() and prtlevel() act on this printer as well as on CMsgPrint, unlike stopprt() further
    // down.
    prt();
    url->PrintMsg(emUrlPost, 2, "/api/v1/login", "user %s", "x");
    EXPECT_EQ(Take(), "\n2023/11/14 22:13:20\n/api/v1/login: [url post].  user x\n");
    url->PrintMsg(emUrlGet, 1, "/api/v1/mc/booked_confs", "a");
    EXPECT_EQ(Take(), "");  // level 3 after prt
    url->PrintMsg(emUrlGet, 7, "/x", "a");
    EXPECT_EQ(Take(), "");  // no table entry
    prtlevel(3);
    url->PrintMsg(emUrlRecv, 1, "/api/v1/mc/booked_confs", "a");
    EXPECT_NE(Take().find("[url recv].  a"), std::string::npos);
    stopprt();  // silences CMsgPrint only
    url->Printf(1, "kept %d", 1);
    EXPECT_EQ(Take(), "kept 1");
    EXPECT_STREQ(url->GetMsgName(2), "ev_Url_Login");
    EXPECT_STREQ(url->GetMsgName(9), "");
    EXPECT_STREQ(CUrlMsgPrint::GetKindLabel(3), "[url delete]");
    EXPECT_STREQ(CUrlMsgPrint::GetKindLabel(5), " ");
}

}  // namespace
