// The logging client against tests/peers/logserver.py, a log server written apart from it.
// Each test has its own server address (127.0.18.x, port 5678) and local port range.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "bex_test_util.h"
#include "tests/common/peer_process.h"
#include "tests/common/sched_clock.h"
#include "platform/bexcmd.h"
#include "platform/bexini.h"
#include "platform/qvxlog.h"

namespace {

using namespace bextest;

// Start only prepares the server, the settings file and the ports; each test calls LogInit itself
// afterwards, because the client takes all three from there.
class QvxLogTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        ASSERT_EQ(BexInit(0, 0, nullptr, 16, 1024), 1);
        // mkdtemp writes the final name over the X characters, so the pattern has to be a string
        // that can be changed.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "zel-qvxlog-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        m_cfg = m_dir + "/conf/qvxlog_client.ini";
        // Shortens the pause before the client registers again, so that tests of refused
        // registrations stay quick; TearDown sets it to 1000.
        LogSetRegisterWait(10);
    }
    void TearDown() override {
        // The client stops first, while the platform and the server it uses still exist.
        // Destinations, levels and the wait outlive the fixture, so they are set back for the next
        // test.
        LogQuit();
        logsetdst(1);
        logsetlvl(3, 3);
        LogSetRegisterWait(1000);
        BexQuit();
        m_server.reset();
        std::filesystem::remove_all(m_dir);
        PlatformTest::TearDown();
    }
    // Starts the log server on ip and writes the client's settings for it; the client's
    // local ports are basePort and the nine after it.
    void Start(const char* ip, uint16_t basePort, const char* reply = "none",
               int32_t bufferSize = 0) {
        m_server = std::make_unique<PeerProcess>(std::vector<std::string>{
            "/usr/bin/python3", std::string(ZEL_PEERS_DIR) + "/logserver.py", "--host", ip});
        // Waiting for READY keeps a test from registering with a server that is not up yet.
        ASSERT_FALSE(m_server->ReadUntil("READY ", zel_test::kDeadlineMs).empty());
        ASSERT_TRUE(m_server->Command(std::string("reply ") + reply));
        std::filesystem::create_directories(m_dir + "/conf");
        std::ofstream(m_cfg) << "[LogClientConfInfo]\r\nLogServerIp = " << ip << "\r\n";
        // With 0 the key is left out of the file, so the client falls back to its own size.
        if (bufferSize != 0) {
            ASSERT_EQ(SetRegKeyInt(m_cfg.c_str(), "LogClientConfInfo", "BufferSize", bufferSize),
                      1);
        }
        logsetport(basePort, 10);
    }
    std::string Flushed() {
        // Printed lines may still be queued, so the flush has to come before the output is read.
        EXPECT_EQ(BexLogFlush(2000), 1);
        return Output();
    }
    // The next server line that starts with prefix.
    std::string Next(const std::string& prefix, int ms = 5000) {
        // Lines before the match are passed over, so calls must follow the order in which the
        // server prints.
        return m_server->ReadUntil(prefix, ms);
    }
    // Sets only how the server answers from now on; the client sees it with its next registration.
    void Ack(uint16_t index) {
        ASSERT_TRUE(m_server->Command("reply ack " + std::to_string(index)));
    }
    std::string m_dir, m_cfg;
    std::unique_ptr<PeerProcess> m_server;
};

// The client registers under the path of the running program, which this link gives.
std::string ExePath() {
    return std::filesystem::read_symlink("/proc/self/exe").string();
}

TEST_F(QvxLogTest, SetUpErrorCodes) {
    Start("127.0.18.10", 31000);
    // A path of 128 characters or more.
    EXPECT_EQ(LogInit(std::string(130, 'p').c_str()), 2);
    EXPECT_NE(Flushed().find("CLogCfgMgr::Init, the length of CfgPath( = 130) is too long\n"),
              std::string::npos);
    // A file that cannot be created.
    EXPECT_EQ(LogInit("/proc/zel/none/qvxlog.ini"), 3);
    // No free local port in the range.
    int taken = socket(AF_INET, SOCK_DGRAM, 0);
    // The zeroed address means every local interface, so the port is taken whichever address the
    // client binds. With a range of one port there is no other to try.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(31100);
    ASSERT_EQ(bind(taken, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    logsetport(31100, 1);
    EXPECT_EQ(LogInit(m_cfg.c_str()), 11);
    close(taken);
    // A server address the client cannot connect to, whatever the machine's routes: the
    // broadcast address (refused without the broadcast option, unreachable without a route).
    logsetport(31000, 10);
    ASSERT_EQ(SetRegKeyString(m_cfg.c_str(), "LogClientConfInfo", "LogServerIp", "255.255.255.255"),
              1);
    EXPECT_EQ(LogInit(m_cfg.c_str()), 10);
    // A failed set-up leaves the client marked as not started.
    EXPECT_EQ(g_bLogLibInitOk.load(), 0);
    // Lines still print locally, nothing is sent.
    ClearOutput();
    // Destination 2 is the local output and 1 is the server.
    logsetdst(2);
    LogPrint(1, 1, "local only\n");
    EXPECT_NE(Flushed().find("local only\n"), std::string::npos);
}

TEST_F(QvxLogTest, PacksBeforeTheAckThenDirect) {
    Start("127.0.18.11", 31200);
    ASSERT_EQ(LogInit(m_cfg.c_str()), 0);
    EXPECT_EQ(Next("REG "), "REG " + ExePath());
    // The server was told to answer nothing, so the first registration leaves the client
    // buffering.
    EXPECT_FALSE(LogIsDirect());
    for (int i = 0; i < 4; ++i) LogPrint(1, 7, "buffered %d", i);
    Ack(0x0102);
    // The fifth buffered line registers again; the server acknowledges.
    LogPrint(1, 7, "buffered %d", 4);
    EXPECT_EQ(Next("REG "), "REG " + ExePath());
    // Each text has 10 characters and takes 22 bytes in the pack, 12 more than the text itself;
    // five of them make 110.
    EXPECT_EQ(Next("PACK "), "PACK count=5 used=" + std::to_string(5 * 22));
    // Buffered records carry index 0, as they were written before the server had assigned one.
    EXPECT_EQ(Next("REC ").substr(0, 32), "REC idx=0 mod=7 lvl=1 flags=1 le");
    EXPECT_FALSE(Next("FLUSH").empty());
    ASSERT_TRUE(WaitUntil([] { return LogIsDirect(); }));
    EXPECT_EQ(g_wLogClientIndex.load(), 0x0102);
    std::string out = Flushed();
    EXPECT_NE(out.find("Auto changed print file method from buffer print to direct print\n"),
              std::string::npos);
    EXPECT_NE(out.find("Warn, g_wLogClientIndex value changed to ACK value tick."),
              std::string::npos);
    // From now on one record per datagram, with the index.
    LogPrint(2, 9, "direct");
    // 258 is the acknowledged 0x0102 in decimal.
    std::string rec = Next("REC idx=258");
    EXPECT_EQ(rec.substr(0, 31), "REC idx=258 mod=9 lvl=2 flags=1");
    // The length counts 10 bytes besides the text: 6 + 10 = 16.
    EXPECT_NE(rec.find(" len=16 "), std::string::npos) << rec;
    EXPECT_EQ(rec.substr(rec.find("text=")), "text=direct");
    logflush();
    EXPECT_FALSE(Next("FLUSH").empty());
}

TEST_F(QvxLogTest, RefusalAndRegisterAgainRegisterAgain) {
    for (const char* reply : {"nack 7", "again"}) {
        SCOPED_TRACE(reply);
        Start(std::string(reply) == "again" ? "127.0.18.13" : "127.0.18.12", 31300, reply);
        ASSERT_EQ(LogInit(m_cfg.c_str()), 0);
        EXPECT_FALSE(Next("REG ").empty());
        EXPECT_FALSE(Next("REG ").empty());  // asked again after the (injected) wait
        // The answer changes only after a second request was seen, which proves that the client
        // asks again by itself.
        Ack(5);
        ASSERT_TRUE(WaitUntil([] { return LogIsDirect(); }));
        // Only the refusal carries an error number to print; "again" just repeats the request.
        if (std::string(reply) != "again") {
            EXPECT_NE(Flushed().find("LogClient Register Req Nacked, error is 7\n"),
                      std::string::npos);
        }
        // The client is stopped before its server goes away; the next round starts both anew.
        LogQuit();
        m_server.reset();
    }
}

TEST_F(QvxLogTest, ProbeIsAnsweredAndShortAckIgnored) {
    Start("127.0.18.14", 31400, "short");
    ASSERT_EQ(LogInit(m_cfg.c_str()), 0);
    EXPECT_FALSE(Next("REG ").empty());
    // The short acknowledgement (8 bytes announced, 1 carried) came first and changed nothing.
    ASSERT_TRUE(m_server->Command("probe"));
    // The probe was sent after the short acknowledgement, so its answer shows that the receiver is
    // past both and the checks below do not come too early.
    EXPECT_EQ(Next("PROBEACK"), "PROBEACK");
    EXPECT_FALSE(LogIsDirect());
    EXPECT_EQ(g_wLogClientIndex.load(), 0);
}

TEST_F(QvxLogTest, EdgeCases) {
    Start("127.0.18.15", 31500, "ack 1", 1000);
    ASSERT_EQ(LogInit(m_cfg.c_str()), 0);
    ASSERT_TRUE(WaitUntil([] { return LogIsDirect(); }));
    // BufferSize 1000 was replaced by 8192 in the file.
    int32_t size = 0;
    // The size is read back from the file, since the client writes its correction there.
    EXPECT_EQ(GetRegKeyInt(m_cfg.c_str(), "LogClientConfInfo", "BufferSize", 0, &size), 1);
    EXPECT_EQ(size, 8192);

    // Destinations 0: nothing printed or sent.
    ClearOutput();
    logsetdst(0);
    LogPrint(1, 1, "nowhere\n");
    logsetdst(1 | 2);
    LogPrint(1, 1, "marker\n");
    // The marker was printed after the suppressed line, so its arrival shows that the other one is
    // not merely late.
    EXPECT_NE(Next("REC idx=1 mod=1").find("text=marker"), std::string::npos);
    std::string out = Flushed();
    EXPECT_NE(out.find("marker\n"), std::string::npos);
    EXPECT_EQ(out.find("nowhere"), std::string::npos);

    // Level 4 with print level 3 and file level 4: sent, not shown.
    ClearOutput();
    logsetlvl(3, 4);
    LogPrint(4, 20, "detail only to the server\n");
    std::string rec = Next("REC idx=1 mod=20");
    EXPECT_NE(rec.find("lvl=4"), std::string::npos) << rec;
    // The record has already reached the server, so its absence here is due to the print level.
    EXPECT_EQ(Flushed().find("detail only"), std::string::npos);

    // An enabled module reaches the telnet output with destinations 1.
    logsetdst(1);
    logenablemod(21);
    ClearOutput();
    LogPrint(1, 21, "module line\n");
    EXPECT_NE(Flushed().find("module line\n"), std::string::npos);
    // Records of modules that were not enabled show flags=1; here the bit of value 4 is set as
    // well.
    EXPECT_NE(Next("REC idx=1 mod=21").find("flags=5"), std::string::npos);

    // 255 characters: length byte 9 and no text.
    ClearOutput();
    LogPrint(1, 22, "%s", std::string(255, 'x').c_str());
    EXPECT_NE(Flushed().find("Log Length is Too Long!\n"), std::string::npos);
    rec = Next("REC idx=1 mod=22");
    EXPECT_NE(rec.find(" len=9 "), std::string::npos) << rec;
    // The line must end right after "text=", so a text of any length would fail this.
    EXPECT_EQ(rec.substr(rec.size() - 5), "text=");

    // 246 to 254 characters are cut to 245: the length byte never wraps.
    for (int n = 246; n <= 254; ++n) {
        // 245 characters and the 10 other bytes make 255, the most one length byte can hold; one
        // character more would need 256.
        LogPrint(1, 23, "%s", std::string(n, 'y').c_str());
        rec = Next("REC idx=1 mod=23");
        EXPECT_NE(rec.find(" len=255 "), std::string::npos) << n;
        EXPECT_EQ(rec.substr(rec.find("text=") + 5), std::string(245, 'y')) << n;
    }

    // The table holds 64 modules: 1, 7 .. 23 used so far; fill it up.
    ClearOutput();
    for (uint16_t m = 100; m < 200; ++m) logenablemod(m);
    EXPECT_NE(Flushed().find("[qvxlog] s_atLogCtrl is full\n"), std::string::npos);
    // Module 500 finds no free entry and its line is lost, while module 1 already has one and goes
    // on working.
    LogPrint(1, 500, "dropped\n");
    LogPrint(1, 1, "kept\n");
    EXPECT_NE(Next("REC idx=1 mod=1").find("text=kept"), std::string::npos);
}

TEST_F(QvxLogTest, RingOfPacksWrapsAndFlushSendsTheNewest) {
    Start("127.0.18.16", 31600, "none", 8192);  // 16 packs
    ASSERT_EQ(LogInit(m_cfg.c_str()), 0);
    // Records of 212 bytes: two to a pack; 40 lines fill the ring two and a half times.
    for (int i = 0; i < 40; ++i) LogPrint(1, 7, "%02d%s", i, std::string(198, 'r').c_str());
    logflush();
    int packs = 0;
    std::vector<std::string> texts;
    // Reads every line instead of using Next, so that all packs and records up to the flush are
    // counted in order; other lines, such as registrations, are ignored.
    for (;;) {
        std::string line = m_server->ReadLine(3000);
        ASSERT_FALSE(line.empty());
        if (line == "FLUSH") break;
        if (line.rfind("PACK ", 0) == 0) ++packs;
        if (line.rfind("REC ", 0) == 0) texts.push_back(line.substr(line.find("text=") + 5, 2));
    }
    // 40 lines make 20 packs for 16 places: the four oldest packs are overwritten, which leaves 16
    // packs with 32 records.
    EXPECT_EQ(packs, 16);
    ASSERT_EQ(texts.size(), 32u);
    EXPECT_EQ(texts.front(), "08");  // lines 0 to 7 were lost when the ring wrapped
    EXPECT_EQ(texts.back(), "39");
}

TEST_F(QvxLogTest, QuitWakesTheReceiver) {
    Start("127.0.18.17", 31700);
    ASSERT_EQ(LogInit(m_cfg.c_str()), 0);
    const zel_test::UnqueuedClock start;
    LogQuit();
    // Nothing is sent to the client meanwhile, so LogQuit itself must wake the receiver; a quit
    // that waited for a datagram would run over the limit.
    EXPECT_LT(start.Elapsed(), std::chrono::seconds(2));
    EXPECT_EQ(g_bLogLibInitOk.load(), 0);
    // It starts again.
    ASSERT_EQ(LogInit(m_cfg.c_str()), 0);
    EXPECT_EQ(g_bLogLibInitOk.load(), 1);
}

TEST_F(QvxLogTest, ThreadsPrintAcrossTheSwitch) {
    Start("127.0.18.18", 31800, "none", 65536);
    ASSERT_EQ(LogInit(m_cfg.c_str()), 0);
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; !stop.load(); ++i)
                LogPrint(1, static_cast<uint16_t>(30 + t), "t%d %d", t, i);
        });
    // The acknowledgement becomes possible while four threads are printing, so the change from
    // buffered to direct sending happens under load.
    Ack(9);
    // An EXPECT and not an ASSERT: returning here would destroy threads that are still joinable,
    // which ends the program.
    EXPECT_TRUE(WaitUntil([] { return LogIsDirect(); }));
    // Gives the threads some time to print on the direct path too before they are stopped.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    stop = true;
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(g_wLogClientIndex.load(), 9);
}

TEST_F(QvxLogTest, StatusAndHelpCommands) {
    Start("127.0.18.19", 31900, "ack 4");
    ASSERT_EQ(LogInit(m_cfg.c_str()), 0);
    ASSERT_TRUE(WaitUntil([] { return LogIsDirect(); }));
    ClearOutput();
    ASSERT_TRUE(BexRunCmdLine(BexParseCmdLine("logstatus")));
    std::string out = Flushed();
    for (const std::string& line :
         {std::string("g_bLogLibInitOk          : 1, Err = 0\n"),
          std::string("Client Name              : ") + ExePath() + "\n",
          std::string("Log Level(Out to Telnet) : 3, | [Error], | [Warn], | [KeyStatus] |\n"),
          std::string("g_wLogClientIndex        : 4, Registered\n"),
          std::string("Log Destination          : [File]  \n"),
          std::string("Log Send Method          : Direct\n")}) {
        EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
    }
    // The address is shown in hexadecimal: 7f.00.12.13 is 127.0.18.19.
    EXPECT_NE(out.find("Server IP: 0x7f001213@5678\n"), std::string::npos) << out;
    EXPECT_NE(out.find("The net status of qvxlog :Socket."), std::string::npos);
    ClearOutput();
    ASSERT_TRUE(BexRunCmdLine(BexParseCmdLine("loghelp")));
    out = Flushed();
    EXPECT_NE(
        out.find("Module Ver: qvxlog.lib.1.8.20141216  Compile Time: 06:33:23, May 28 2015\n"),
        std::string::npos);
    EXPECT_NE(out.find("7. logdisablemod(wModuleId)         : Disable print of module\n"),
              std::string::npos)
        << out;
    ClearOutput();
    LogPrint(1, 1, "counted");
    ASSERT_TRUE(BexRunCmdLine(BexParseCmdLine("logstatis")));
    out = Flushed();
    char row[128];
    // One line of 7 characters, which with the 10 other bytes gives 17.
    std::snprintf(row, sizeof(row), "%-20s %12d %15d %13d\n", "zel", 1, 17, 7);
    EXPECT_NE(out.find(row), std::string::npos) << out;
    ASSERT_TRUE(BexRunCmdLine(BexParseCmdLine("logsetlvl 0 9")));
    // Values out of range are not stored as given: print level 0 ends as 1 and file level 9 as 3.
    EXPECT_EQ(LogPrintLevel(), 1);
    EXPECT_EQ(LogFileLevel(), 3);
    ASSERT_TRUE(BexRunCmdLine(BexParseCmdLine("logsetdst 15")));
    // Of 15 only the three lowest bits remain.
    EXPECT_EQ(LogDestinations(), 7);
}

}  // namespace
