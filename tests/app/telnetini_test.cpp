/*
 * Writes telnet.ini files into a temporary settings folder and checks both the parser,
 * ReadTelnetIni, and ApplyTelnetIni, which hands the credentials to the debug shell.
 * ApplyTelnetIni takes no path, so the fixture points XDG_CONFIG_HOME at the folder where Write
 * puts the file. BexTelCheckPlain then shows whether a login would be accepted.
 */
#include "app/TelnetIni.h"

#include <crypt.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/bexinit.h"
#include "platform/bextelnet.h"
#include "tests/win32/test_util.h"

namespace {

namespace fs = std::filesystem;

class TelnetIniTest : public ::testing::Test {
protected:
    fs::path File() const { return fs::path(tmp_.path()) / "cfg" / "zel" / "telnet.ini"; }
    void Write(const std::string& text, mode_t mode = 0600) {
        fs::create_directories(File().parent_path());
        std::ofstream(File(), std::ios::binary) << text;
        // Set explicitly, because the umask affects a new file's mode and a rewritten file keeps
        // its old one.
        chmod(File().c_str(), mode);
    }
    std::string Hash(const char* password) {
        // crypt_r needs zeroed working data. Its result may point into this local, so it is
        // returned as a string copy.
        crypt_data data{};
        return crypt_r(password, "$6$abcdefgh$", &data);
    }
    // Login and listening address are process-wide, so they are cleared for the next test.
    void TearDown() override {
        BexTelAuthor(nullptr, nullptr);
        BexTelSetListen(0x7F000001, 0);
    }
    win32_test::TempDir tmp_;
    // Declared after tmp_, whose path its initialiser uses.
    win32_test::ScopedEnv xdg_{"XDG_CONFIG_HOME", (fs::path(tmp_.path()) / "cfg").string()};
};

TEST_F(TelnetIniTest, APrivateFileGivesTheShellItsCredentials) {
    Write("[Telnet]\nUser=dev\nPasswordHash=" + Hash("pw 1") + "\nAddress=127.0.0.5\nPort=2600\n");
    TTelnetIni t;
    std::string reason;
    ASSERT_TRUE(ReadTelnetIni(File().wstring(), t, &reason)) << reason;
    EXPECT_EQ(t.dwAddress, 0x7F000005u);
    EXPECT_EQ(t.wPort, 2600);
    EXPECT_TRUE(ApplyTelnetIni());
    EXPECT_TRUE(BexTelCheckPlain("dev", "pw 1"));
    EXPECT_FALSE(BexTelCheckPlain("dev", "pw"));
}

// Each case breaks one rule, and the reason must name it. Mode 0700 shuts out other users yet is
// refused, so the mode must be exactly 0600; port 70000 is above 65535.
TEST_F(TelnetIniTest, RefusedFilesAndValues) {
    const std::string ok = "User=dev\nPasswordHash=" + Hash("pw") + "\n";
    struct {
        std::string text;
        mode_t mode;
        const char* reason;
    } kCases[] = {
        {"[Telnet]\n" + ok, 0644, "mode 0600"},
        {"[Telnet]\n" + ok, 0640, "mode 0600"},
        {"[Telnet]\n" + ok, 0700, "mode 0600"},
        {"[Telnet]\nUser=dev\nPasswordHash=plain\n", 0600, "crypt hash"},
        {"[Telnet]\nPasswordHash=" + Hash("pw") + "\n", 0600, "User"},
        {"[Telnet]\nUser=u2345678901234567890\nPasswordHash=" + Hash("pw") + "\n", 0600, "User"},
        {"[Telnet]\n" + ok + "Address=localhost\n", 0600, "Address"},
        {"[Telnet]\n" + ok + "Port=70000\n", 0600, "Port"},
        {"[Telnet]\n" + ok + "Port=-1\n", 0600, "Port"},
        {"[Other]\n" + ok, 0600, "User"},
    };
    for (const auto& k : kCases) {
        Write(k.text, k.mode);
        TTelnetIni t;
        std::string reason;
        EXPECT_FALSE(ReadTelnetIni(File().wstring(), t, &reason)) << k.text;
        EXPECT_NE(reason.find(k.reason), std::string::npos) << reason;
        EXPECT_FALSE(ApplyTelnetIni());
        // A refused file must leave no usable login behind.
        EXPECT_FALSE(BexTelCheckPlain("dev", "pw"));
    }
    fs::remove(File());
    EXPECT_FALSE(ApplyTelnetIni());
}

}  // namespace
