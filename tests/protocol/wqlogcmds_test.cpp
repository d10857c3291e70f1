// The message layer's log-module commands, typed at the debug shell with the system's telnet
// client (tests/peers/telnetclient.py drives it), and the logging client's status and help.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/bex.h"
#include "platform/bexcmd.h"
#include "platform/bextelnet.h"
#include "platform/qvxlog.h"
#include "protocol/qvxmsgcatalogue.h"
#include "protocol/wqlogcmds.h"

namespace {

class WqLogCmdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        BexSetTaskPinning(0);
        BexSetScreenSink([](const char*, uint32_t) {});
        BexTelAuthor("dev", "s3cret");
        ASSERT_EQ(BexSetPrompt("zeltest"), 1);
        BexTelSetListen(0x7F001220, 0);  // 127.0.18.32
        ASSERT_EQ(BexInit(0, 0, nullptr, 16, 1024), 1);
        (void)QvxMsgInit();
    }
    void TearDown() override {
        BexQuit();
        BexTelAuthor(nullptr, nullptr);
        BexTelSetListen(0x7F000001, 0);
        BexSetScreenSink(nullptr);
        logsetlvl(3, 3);
    }
    // Runs one command through the telnet client; true when its output held expect.
    static bool Telnet(const std::string& command, const std::string& expect) {
        const std::string cmd =
            std::string("/usr/bin/python3 ") + ZEL_PEERS_DIR +
            "/telnetclient.py --host 127.0.18.32 --port " + std::to_string(BexGetTelServerPort()) +
            " --user dev --password s3cret --command '" + command + "' --expect '" + expect +
            "' --prompt 'zeltest->' --transcript wqlog_transcript.txt";
        return std::system(cmd.c_str()) == 0;
    }
};

TEST_F(WqLogCmdsTest, TheFourCommandsAreRegistered) {
    for (const char* name : {"wqlogon", "wqloglow", "wqlogdtl", "wqlogoff", "logenable",
                             "logstatus", "loghelp", "logsetlvl", "logenablemod"})
        EXPECT_TRUE(BexCmdExists(name)) << name;
}

TEST_F(WqLogCmdsTest, LevelsOfTheFourCommands) {
    struct {
        void (*fn)(uint32_t);
        uint8_t level;
    } cases[] = {{wqlogon, 2}, {wqloglow, 3}, {wqlogdtl, 4}};
    for (auto c : cases) {
        logsetlvl(1, 1);
        c.fn(0);
        EXPECT_EQ(LogPrintLevel(), c.level);
        EXPECT_EQ(LogFileLevel(), 3);
    }
    wqlogoff();
    EXPECT_EQ(LogPrintLevel(), 1);
    EXPECT_EQ(LogFileLevel(), 3);
}

TEST_F(WqLogCmdsTest, RealTelnetClientRunsTheLogCommands) {
    EXPECT_TRUE(Telnet("wqlogon 0", "Return value: 0"));
    EXPECT_EQ(LogPrintLevel(), 2);
    EXPECT_TRUE(Telnet("logstatus", "Log Level(Out to Telnet) : 2, | [Error], | [Warn] |"));
    EXPECT_TRUE(Telnet("loghelp", "QvxLog help:"));
    // Module 802 was enabled by wqlogon 0: its lines reach the shell with destinations 1.
    EXPECT_TRUE(Telnet("logshowmod", "Enabled"));
}

}  // namespace
