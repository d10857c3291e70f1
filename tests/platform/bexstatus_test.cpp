// The status listings: nodes, applications, instances, instance dumps and the node manager's
// banner with the status switch on.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "bex_test_util.h"
#include "platform/bexstatus.h"
#include "platform/bextelnet.h"

using namespace bextest;

namespace {

// Checks the text of the status listings against nodes, applications and instances that each test
// sets up. Listing clears the capture, runs one call, flushes the log and returns the text, which
// tests compare whole, search, or count with this function. Normalized first masks figures that
// differ between runs. The pauses a long listing makes go to RecordDelay and are read back through
// Delays. Instance dumps are gathered in g_dumps under g_dumpLock, and the banner test moves the
// virtual clock itself.
size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    // The search goes on one character after each hit, so overlapping hits count too. A row of
    // stars still counts once for "*****\n", since only its end has the line break.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Records the dumps it is asked for; a dump may also write through the instance's log.
std::mutex g_dumpLock;
std::vector<std::string> g_dumps;
// Notes which dump method ran, for which instance and with which parameter: "inst 2 9" is
// InstanceDump on instance 2 with 9.
class CDumpInstance : public CRecInstance {
public:
    void InstanceDump(uint32_t param) override { Note("inst", param); }
    void DaemonInstanceDump(uint32_t param) override { Note("daemon", param); }

private:
    void Note(const char* what, uint32_t param) {
        // Logs before taking g_dumpLock, so the test's lock is not held during a call into the
        // platform.
        log(0, "dumping %u\n", GetInsID());
        std::lock_guard<std::mutex> g(g_dumpLock);
        g_dumps.push_back(std::string(what) + " " + std::to_string(GetInsID()) + " " +
                          std::to_string(param));
    }
};
using DumpApp = zTemplate<CDumpInstance, 3, CAppNoData, 8>;
using SmallApp = zTemplate<CRecInstance, 2>;

class StatusTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        ClearDelays();
        {
            std::lock_guard<std::mutex> g(g_dumpLock);
            g_dumps.clear();
        }
        // The delay and the listen address are set before BexInit, so they are in place when the
        // platform starts. Port 0 lets the system choose; BexGetTelServerPort tells which.
        BexTelSetDelay(RecordDelay);
        BexTelSetListen(INADDR_LOOPBACK, 0);
        ASSERT_EQ(BexInit(0, 0, nullptr, 16, 1024), 1);
        // Start-up lines are flushed and then dropped, so they cannot turn up in the first
        // listing.
        ASSERT_EQ(BexLogFlush(5000), 1);
        ClearOutput();
    }
    void TearDown() override {
        BexSetBannerTicks(0);
        BexStatusMsgOutSet(0);
        // The platform stops before the recording delay is taken out, so no listing still under
        // way changes to another delay.
        BexQuit();
        BexTelSetDelay(nullptr);
        PlatformTest::TearDown();
    }
    // Runs a listing and returns what reached the screen (and console).
    template <class Fn>
    std::string Listing(Fn fn) {
        // The capture takes whatever is written, not just the listing, so anything logged
        // meanwhile would be in the result as well.
        ClearOutput();
        fn();
        EXPECT_EQ(BexLogFlush(5000), 1);
        return Output();
    }
};

// The listing with the numbers that vary from run to run (peaks, wake-up sockets) as "#".
std::string Normalized(const std::string& text) {
    // Group 1 keeps the label and only the number goes: "current max send interval 12" becomes
    // "current max send interval #". The optional minus covers values such as -1. Figures with
    // other labels stay and are compared exactly.
    static const std::regex kVarying(
        "(current max (message waiting|send interval|recv interval|instance interval) |"
        "localINSock = |localOutSock = )-?[0-9]+");
    return std::regex_replace(text, kVarying, "$1#");
}

TEST_F(StatusTest, NodeShowWithoutANode) {
    int listenFd = -1, clientFd = -1;
    BexTelSockets(&listenFd, &clientFd);
    const std::string golden =
        "current max message waiting #\ncurrent max send interval #\ncurrent max recv interval "
        "#\ncurrent max instance interval #\ncurrent max node num = 16\ncurrent max fdset size = "
        "512\nTotal listen socket count = 0 \nnode server localINSock = #\nnode server "
        "localOutSock = #\ntelnetserver sock = " +
        std::to_string(listenFd) +
        "\ntelnetserver Port = " + std::to_string(BexGetTelServerPort()) +
        "\ntelnetserver client sock = -1\n"
        "Total node num listed is 0\nTotal node disconnect times is 0\nnode disconnect by "
        "ConnEcho is 0\nnode disconnect by app is 0\nnode disconnect by send fail is 0\nnode "
        "disconnect by recv fail is 0\n";
    // The whole text is compared, so an extra, missing or moved line fails too.
    EXPECT_EQ(Normalized(Listing(BexNodeShow)), golden);
}

TEST_F(StatusTest, NodeShowListsListenersNodesAndCallbacks) {
    const uint32_t ip = inet_addr("127.0.17.77");
    const SOCKHANDLE listener = BexCreateTcpNode(ip, 1717, 1, nullptr);
    ASSERT_NE(listener, INVALID_SOCKET);
    uint32_t local = 0;
    // The platform connects to its own listener, so both ends are nodes of this process. That is
    // why two nodes are awaited and "listed is 2" is expected.
    const uint32_t node = BexConnectTcpNode(ip, 1717, 10, 3, 5000, &local, 0);
    ASSERT_NE(node, 0u);
    ASSERT_TRUE(WaitUntil([] { return BexIsValidTcpNode(1) && BexIsValidTcpNode(2); }));
    ASSERT_EQ(BexNodeDiscCBRegQ(node, 50, 1), BEX_OK);
    ASSERT_EQ(BexNodeDiscCBRegQ(node, 50, 2), BEX_OK);
    TNodeAddr addr{};
    // The local port differs from run to run, so it is asked for and put into the expected text.
    ASSERT_EQ(BexGetNodeAddr(node, &addr), 1);
    const std::string out = Listing(BexNodeShow);
    EXPECT_NE(out.find("\t listen address: 127.0.17.77@1717 \nTotal listen socket count = 1 \n"),
              std::string::npos)
        << out;
    // The socket number varies as well: the row is found by its start, and the rest is matched
    // after that number.
    const std::string row = "node=" + std::to_string(node) + ",sock=";
    ASSERT_NE(out.find(row), std::string::npos) << out;
    const std::string rest = out.substr(out.find(row));
    EXPECT_NE(rest.find(",localAddr(127.0.0.1@" + std::to_string(addr.localPort) +
                        "),peerAddr(127.0.17.77@1717)\n\tmsgSend=0,msgRecv=0,discCBNum=2,"
                        "discTime=10,discHBs=3\nDisconnect inform apps: 50,1 50,2 \n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("Total node num listed is 2\n"), std::string::npos);
    EXPECT_TRUE(Delays().empty());  // 10 lines weigh too little for a pause

    // A long callback list weighs enough for the 100-ms pause.
    for (uint16_t ins = 3; ins <= 20; ++ins) ASSERT_EQ(BexNodeDiscCBRegQ(node, 50, ins), BEX_OK);
    Listing(BexNodeShow);
    // Instances 3 to 20 bring the list to 20 callbacks. No pause had been recorded before, so the
    // single 100 belongs to this listing.
    EXPECT_EQ(Delays(), std::vector<uint32_t>{100});
    EXPECT_EQ(BexCloseTcpNode(listener), 1);
}

TEST_F(StatusTest, InstShowAllWithFiveApplicationsDropsNoLine) {
    // The node manager and four more.
    for (uint16_t id : {7, 300, 2000, 4096}) Create(Make<SmallApp>(), id, "Five");
    const std::string out = Listing(BexInstShowAll);
    // Ids 1 to 4096 are listed, and 4,096 less the five that exist leaves 4,091.
    EXPECT_EQ(Count(out, "this application is not exist!\n"), 4091u);
    EXPECT_EQ(Count(out, "application: "), 5u);
    // Id 1 is unused, so the text opens with the 32 characters of an empty line and this message.
    EXPECT_EQ(out.substr(0, 32), "\nthis application is not exist!\n");
    EXPECT_EQ(out.substr(out.size() - 2), "\n\n");
    // In the order of the ids.
    EXPECT_LT(out.find("application: Five\n"), out.find("application: BexNodeMan\n"));
    // The node manager has id 122, between 7 and 4096. find gives the first "Five" and rfind the
    // last, so the two checks enclose it.
    EXPECT_LT(out.find("application: BexNodeMan\n"), out.rfind("application: Five\n"));
}

TEST_F(StatusTest, InstShowListsActiveInstancesAndHistory) {
    auto& app = Make<DumpApp>();
    Create(app, 60, "Shown");
    ASSERT_EQ(app.SetInstAlias(2, "two", 3), 1);
    // Instance 1 is left in its initial state and must not appear in the listing below.
    app.Inst(2).NextState(5);
    app.Inst(3).NextState(1);
    app.InstInfoAdd(3, 1, 40, 41);
    EXPECT_EQ(Listing([] { BexInstShow(60); }),
              "application: Shown\nInstance num in this application is : 3\n"
              "App is: 60, instance: 2, alias: two, instance state: 5\n"
              "App is: 60, instance: 3, instance state: 1\n"
              "\nNow print the latest history of this app:\n"
              "ins = 3 , state = 1 , event recv = 40 event send = 41\n");
    // Ids outside the range, 0 and 5000, print nothing, while 61 is a valid id without an
    // application and gets the message.
    EXPECT_EQ(Listing([] { BexInstShow(0); }), "");
    EXPECT_EQ(Listing([] { BexInstShow(5000); }), "");
    EXPECT_EQ(Listing([] { BexInstShow(61); }), "this application is not exist!\n");
}

TEST_F(StatusTest, InstShowPausesAfterEvery257Lines) {
    auto& app = Make<zTemplate<CRecInstance, 600>>();
    Create(app, 61, "Many");
    // Each instance needs an active state, or the listing would leave it out.
    for (uint16_t i = 1; i <= 600; ++i) app.Inst(i).NextState(2);
    const std::string out = Listing([] { BexInstShow(61); });
    EXPECT_EQ(Count(out, "instance state: 2\n"), 600u);
    // 600 lines hold two full runs of 257 (514 lines); the 86 left over bring no third pause.
    EXPECT_EQ(Delays(), (std::vector<uint32_t>{256, 256}));
}

TEST_F(StatusTest, InstDumpChoosesTheInstances) {
    auto& app = Make<DumpApp>();
    Create(app, 62, "Dumped");
    app.Inst(2).NextState(1);
    // The dumps write through their instance's log: none of them may hang on the
    // application's lock.
    BexSetScrnLogLevel(62, 255);
    struct Case {
        uint16_t inst;
        std::vector<std::string> dumps;
    };
    // 0 means every instance and 0xFFFF only the active ones, here just instance 2. 0xFFFC (65532)
    // reaches the daemon's own dump method, and 4 is past the three instances, so nothing is
    // dumped.
    const Case cases[] = {
        {0, {"inst 1 9", "inst 2 9", "inst 3 9"}},
        {0xFFFF, {"inst 2 9"}},
        {0xFFFC, {"daemon 65532 9"}},
        {3, {"inst 3 9"}},
        {4, {}},
    };
    for (const Case& c : cases) {
        {
            // The inner block gives the lock back before BexInstDump, because Note takes the same
            // lock.
            std::lock_guard<std::mutex> g(g_dumpLock);
            g_dumps.clear();
        }
        BexInstDump(62, c.inst, 9);
        std::lock_guard<std::mutex> g(g_dumpLock);
        EXPECT_EQ(g_dumps, c.dumps) << "instance " << c.inst;
    }
    EXPECT_NE(Listing([] { BexInstDump(62, 1, 9); }).find("dumping 1\n"), std::string::npos);
    EXPECT_EQ(Listing([] { BexInstDump(63, 0, 9); }), "this application is not exist!\n");
    EXPECT_EQ(Listing([] { BexInstDump(0, 0, 9); }), "");
}

TEST_F(StatusTest, AppShowCountsEveryApplicationOnScreenAndConsole) {
    auto& app = Make<SmallApp>();
    Create(app, 64, "Counted");
    ASSERT_EQ(BexPost(MAKEIID(64, 1), 0x6001, "x", 1, 0, BEX_SYS_IID, 0, 2000), BEX_OK);
    // The message has to be handled before the listing, which expects it as both received and
    // processed.
    ASSERT_TRUE(WaitUntil([] { return ReceivedCount() == 1; }));
    const std::string out = Listing(BexAppShow);
    const std::string block =
        "app 64 : \"Counted\"\n\tmaxWaiting = 100\n\tmsgInCome = 1\n\tmsgProcessed = "
        "1\n\tmsgWaitingTop = 1\n\tmsgdropped = 0\n\tscrnLogLevel = 0x0\n\tscrnTraceFlag = "
        "0x0\n\n\ttimerProcessed = 0x0\n\n";
    // Screen and process console both get every line (both captured here).
    EXPECT_EQ(Count(out, block), 2u) << out;
    EXPECT_EQ(Count(out, "Dispatch Mailbox length is :0\n"), 2u);
    EXPECT_EQ(Count(out, "app 122 : \"BexNodeMan\"\n\tmaxWaiting = 32\n"), 2u);
    // (100 + 100) + (32 + 100) + the dispatch queue 1,024 + 1,024.
    EXPECT_EQ(Count(out, "\twhole msgQueneCount = 2380*8,\n"), 2u);
    EXPECT_TRUE(Delays().empty());
    // The 33rd application listed pauses 256 ms.
    for (uint16_t id = 200; id < 231; ++id) Create(Make<SmallApp>(), id, "More");
    Listing(BexAppShow);
    // Ids 200 to 230 are 31 applications; with 64 and the node manager that makes 33, just enough
    // for one pause.
    EXPECT_EQ(Delays(), std::vector<uint32_t>{256});
}

TEST_F(StatusTest, TheBannerCarriesTheListingsWhenTheStatusSwitchIsOn) {
    BexSetBannerTicks(1);
    BexStatusMsgOutSet(1);
    ClearOutput();
    // Two node manager ticks on the virtual clock make one banner.
    ASSERT_TRUE(WaitUntil(
        [] {
            // The condition moves the clock itself, so time advances one tick per check and stops
            // once enough has been printed.
            g_tick += 1000;
            // One row of stars opens a banner and one closes it, so two rows hold a complete one.
            return Count(Output(), "*****\n") >= 2;
        },
        zel_test::kDeadlineMs));
    ASSERT_EQ(BexLogFlush(5000), 1);
    const std::string out = Output();
    const size_t star = out.find("\n*****");
    ASSERT_NE(star, std::string::npos);
    const std::vector<std::string> order = {"Bex: current time and date:",
                                            "Bex version: ",
                                            "application: BexNodeMan\n",
                                            "total active timer",
                                            "Total node num listed is",
                                            "whole msgQueneCount",
                                            "maxMsgWaiting",
                                            "\n*****"};
    size_t at = star + 1;
    for (const std::string& part : order) {
        const size_t next = out.find(part, at);
        ASSERT_NE(next, std::string::npos) << part << "\n" << out;
        // Each search starts after the previous hit, so the parts must come in this order, and the
        // closing stars last.
        at = next + 1;
    }
    // With the switch off the banner has only the date and version (a banner already under
    // way may still carry them: the second one after the switch is looked at).
    BexStatusMsgOutSet(0);
    ClearOutput();
    ASSERT_TRUE(WaitUntil(
        [] {
            g_tick += 1000;
            // The third heading shows that the second banner has been printed to its end.
            return Count(Output(), "Bex: current time and date:") >= 3;
        },
        zel_test::kDeadlineMs));
    const std::string plain = Output();
    // The inner find gives the first heading, and the outer one starts just after it to reach the
    // second. The banner is then cut at the next row of stars.
    const size_t second = plain.find("Bex: current time and date:", plain.find("Bex: current"
                                                                               " time") +
                                                                        1);
    const std::string banner = plain.substr(second, plain.find("*****", second) - second);
    EXPECT_NE(banner.find("Bex version: "), std::string::npos);
    EXPECT_EQ(banner.find("total active timer"), std::string::npos) << banner;
}

}  // namespace
