// No conference key and no monitor media key reaches a trace, a dump, the log file or the
// fake server's output, with every trace at its highest level.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/serverclient/urlconf_test_util.h"

namespace {

using conftest::ConfTest;
using conftest::Ids;

using ConfSecretsTest = ConfTest;

TEST_F(ConfSecretsTest, NoConferenceOrMonitorKeyInAnyOutput) {
    const std::string confKey = "Ck7Qz2Wm9Xv4";
    const std::string monitorKey = "Mk3Jd8Tr5Ny1Pq6";
    m_server.Confs(
        R"({"confs":[{"conf_id":"s1","encrypted_key":")" + confKey +
        R"(","monitors":[{"mode":1,"src":{"type":1,"mt_id":"x","encrypt":{"mode":2,"key":")" +
        monitorKey + R"("}},"dst":{"ip":"127.0.26.3","port":7100}}]}]})");
    // mkdtemp replaces the six X characters in place, so the path has to be a writable string
    // ending in them, and logDir then names the directory really made.
    std::string logDir = (std::filesystem::temp_directory_path() / "zelconfkeysXXXXXX").string();
    ASSERT_NE(mkdtemp(logDir.data()), nullptr);
    char oldDir[4096];
    ASSERT_NE(getcwd(oldDir, sizeof oldDir), nullptr);
    ASSERT_EQ(chdir(logDir.c_str()), 0);
    ASSERT_TRUE(urltest::TraceEverything());

    ASSERT_EQ(m_conf->GetStartConfList(), 0);
    ASSERT_EQ(m_conf->GetConfMonitors(Ids("s1")), 0);
    Drain();
    ASSERT_EQ(m_conf->MonitorHeartBeat(Ids("s1")), 0);
    Drain();
    TUrlConfInfo conf{};
    ASSERT_EQ(m_conf->FindStartConf(&conf, "s1"), 0);
    // Finding both keys in the stored records proves that they arrived. Without that, their
    // absence from the output below could just mean that they were never received.
    EXPECT_EQ(conf.achEncryptedKey, confKey) << "kept for the pages";
    ASSERT_EQ(m_conf->GetMonitorList().size(), 1u);
    EXPECT_EQ(m_conf->GetMonitorList()[0].achEncryptKey, monitorKey);
    // The log has to be written out before the files are read. Read any earlier, a key still
    // waiting in the queue would go unnoticed.
    BexQuit();  // the log task writes out everything queued

    const std::string file = urltest::ReadFilesBelow(logDir);
    ASSERT_EQ(chdir(oldDir), 0);
    const std::string output = urltest::Output();
    // A search for a key also succeeds on empty output, so these two checks first show that the
    // exchanges were really traced.
    EXPECT_NE(output.find("[url get]"), std::string::npos) << "the traces were on";
    EXPECT_NE(output.find("monitors_heartbeat"), std::string::npos);
    const std::string lines = m_server.Lines();
    for (const std::string& key : {confKey, monitorKey}) {
        EXPECT_EQ(output.find(key), std::string::npos) << key;
        EXPECT_EQ(file.find(key), std::string::npos) << key;
        EXPECT_EQ(lines.find(key), std::string::npos) << key;
    }
    std::filesystem::remove_all(logDir);
}

}  // namespace
