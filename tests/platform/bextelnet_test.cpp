// The telnet debug shell, seen from a raw socket client: option requests, login, line
// editing, commands of the registry, takeover, and what reaches a client before its login.
#include <arpa/inet.h>
#include <crypt.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bex_test_util.h"
#include "platform/bexcmd.h"
#include "platform/bextelnet.h"

using namespace bextest;

namespace {

// What the test commands received.
std::mutex g_argLock;
std::string g_args;
void SetArgs(const std::string& text) {
    std::lock_guard<std::mutex> g(g_argLock);
    g_args = text;
}
std::string Args() {
    std::lock_guard<std::mutex> g(g_argLock);
    return g_args;
}

int TelTestMix(const char* text, int c, int n, int m) {
    SetArgs(std::string(text != nullptr ? text : "(null)") + "|" + std::to_string(c) + "|" +
            std::to_string(n) + "|" + std::to_string(m));
    return 7;
}
int TelTestTen(int a, int b, int c, int d, int e, int f, int g, int h, int i, int j) {
    return a + b + c + d + e + f + g + h + i + j;
}
void TelTestText(const char* text) {
    SetArgs(text != nullptr ? text : "(null)");
}
int TelTestByte(uint8_t b) {
    return b;
}

// A raw telnet client on a loopback address.
class CClient {
public:
    // receiveBuffer: the socket's receive buffer in bytes (0: the system's, which grows).
    explicit CClient(int port, const char* ip = "127.0.0.1", int receiveBuffer = 0) {
        m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (receiveBuffer > 0)
            setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        inet_pton(AF_INET, ip, &a.sin_addr);
        m_connected = connect(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        m_error = m_connected ? 0 : errno;
    }
    ~CClient() { close(m_fd); }
    bool Connected() const { return m_connected; }
    int Error() const { return m_error; }
    void Send(const std::string& text) {
        ASSERT_EQ(send(m_fd, text.data(), text.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(text.size()));
    }
    // Reads until the text arrived (true), the peer closed or nothing came for the deadline
    // (false). Each read is searched once, with the end of what came before it.
    bool ReadUntil(const std::string& text) {
        size_t from = m_pos;
        for (;;) {
            const size_t at = m_in.find(text, from);
            if (at != std::string::npos) {
                m_pos = at + text.size();
                return true;
            }
            from = std::max(from, m_in.size() >= text.size() ? m_in.size() - text.size() + 1 : 0);
            if (!ReadSome()) return false;
        }
    }
    // Reads until the peer closes the connection.
    bool ReadToEnd() {
        while (ReadSome()) {
        }
        return m_closed;
    }
    const std::string& All() const { return m_in; }
    // What arrived since the last mark.
    std::string Since(size_t mark) const { return m_in.substr(mark); }
    size_t Mark() const { return m_in.size(); }
    // Logs in; atPrompt: "Username:" was read already.
    void Login(const char* user = "dev", const char* password = "s3cret", bool atPrompt = false) {
        if (!atPrompt) {
            ASSERT_TRUE(ReadUntil("Username:"));
        }
        Send(std::string(user) + "\r\n");
        ASSERT_TRUE(ReadUntil("Password:"));
        Send(std::string(password) + "\r\n");
        ASSERT_TRUE(ReadUntil("zeltest->")) << m_in;
    }
    // Runs a command line; what it printed up to the next prompt.
    std::string Run(const std::string& line) {
        const size_t mark = m_in.size();
        m_pos = mark;
        Send(line + "\r\n");
        EXPECT_TRUE(ReadUntil("zeltest->")) << m_in;
        return m_in.substr(mark);
    }

private:
    bool ReadSome() {
        pollfd p{m_fd, POLLIN, 0};
        if (poll(&p, 1, zel_test::kDeadlineMs) <= 0) return false;
        char buf[4096];
        const ssize_t n = recv(m_fd, buf, sizeof buf, 0);
        if (n <= 0) {
            m_closed = true;
            return false;
        }
        m_in.append(buf, static_cast<size_t>(n));
        return true;
    }
    int m_fd = -1;
    bool m_connected = false;
    bool m_closed = false;
    int m_error = 0;
    std::string m_in;
    size_t m_pos = 0;
};

class TelnetTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        ClearDelays();
        BexTelSetDelay(RecordDelay);
        BexTelAuthor("dev", "s3cret");
        ASSERT_EQ(BexSetPrompt("zeltest"), 1);
        BexTelSetListen(INADDR_LOOPBACK, 0);
        ASSERT_EQ(BexInit(0, 0, nullptr, 16, 1024), 1);
        m_port = BexGetTelServerPort();
        ASSERT_GT(m_port, 0);
        BexRegisterCmd("TelTestMix", &TelTestMix);
        BexRegisterCmd("TelTestTen", &TelTestTen);
        BexRegisterCmd("TelTestText", &TelTestText);
        BexRegisterCmd("TelTestByte", &TelTestByte);
        SetArgs("");
    }
    void TearDown() override {
        BexQuit();
        EXPECT_EQ(BexGetTelServerPort(), -1);
        BexTelSetDelay(nullptr);
        BexTelAuthor(nullptr, nullptr);
        PlatformTest::TearDown();
    }
    int m_port = -1;
};

TEST_F(TelnetTest, SendsTheOptionRequestsInOrderThenBannerAndUserPrompt) {
    CClient c(m_port);
    ASSERT_TRUE(c.Connected());
    ASSERT_TRUE(c.ReadUntil("Username:"));
    const std::string expected =
        "\xff\xfd\x01\xff\xfd\x22\xff\xfd\x21\xff\xfb\x01\xff\xfb\x03"
        "*===============================================================\n\r"
        "欢迎使用朔岚 Telnet 服务器。\n\r"
        "*===============================================================\n\r"
        "Username:";
    EXPECT_EQ(c.All(), expected);
    EXPECT_EQ(Delays(), std::vector<uint32_t>{1000});
}

TEST_F(TelnetTest, LogsInWithoutEchoingThePassword) {
    CClient c(m_port);
    ASSERT_TRUE(c.ReadUntil("Username:"));
    c.Send("dev\r\n");
    ASSERT_TRUE(c.ReadUntil("Password:"));
    const size_t mark = c.Mark();
    c.Send("s3cX\bY\x7f");
    c.Send("ret\r\n");  // backspace and delete are silent here too: "s3cret"
    ASSERT_TRUE(c.ReadUntil("zeltest->")) << c.All();
    EXPECT_EQ(c.Since(mark), "\n\rzeltest->");
    EXPECT_NE(c.Run("TelTestByte 5").find("Return value: 5\n\r"), std::string::npos);
}

TEST_F(TelnetTest, AcceptsACryptHash) {
    crypt_data data{};
    const char* hash = crypt_r("pa ss", "$6$saltsalt$", &data);
    ASSERT_NE(hash, nullptr);
    ASSERT_TRUE(BexTelAuthorHash("dev", hash));
    EXPECT_TRUE(BexTelCheckPlain("dev", "pa ss"));
    EXPECT_FALSE(BexTelCheckPlain("dev", "s3cret"));
    CClient c(m_port);
    c.Login("dev", "pa ss");
}

TEST_F(TelnetTest, AWrongPasswordAsksForTheDelayAndStartsAgain) {
    CClient c(m_port);
    ASSERT_TRUE(c.ReadUntil("Username:"));
    c.Send("dev\r\nwrong\r\n");
    ASSERT_TRUE(c.ReadUntil("Password:"));
    ASSERT_TRUE(c.ReadUntil("Username:"));
    EXPECT_EQ(Delays(), (std::vector<uint32_t>{1000, 1000}));
    // A wrong user name with the right password fails as well.
    c.Send("other\r\ns3cret\r\n");
    ASSERT_TRUE(c.ReadUntil("Username:"));
    EXPECT_EQ(c.All().find("zeltest->"), std::string::npos);
    EXPECT_EQ(c.All().find("wrong"), std::string::npos);
    c.Login("dev", "s3cret", true);
}

TEST_F(TelnetTest, WithoutCredentialsNoLoginSucceeds) {
    BexTelAuthor(nullptr, nullptr);
    CClient c(m_port);
    ASSERT_TRUE(c.ReadUntil("Username:"));
    c.Send("\r\n\r\ndev\r\ns3cret\r\n");
    ASSERT_TRUE(c.ReadUntil("Username:"));
    ASSERT_TRUE(c.ReadUntil("Username:"));
    EXPECT_EQ(c.All().find("zeltest->"), std::string::npos);
    EXPECT_FALSE(BexTelCheckPlain("", ""));
}

TEST_F(TelnetTest, ATwentyCharacterNameStaysAtTheUserPrompt) {
    CClient c(m_port);
    ASSERT_TRUE(c.ReadUntil("Username:"));
    c.Send("u2345678901234567890\r\n");
    ASSERT_TRUE(c.ReadUntil("Bex:CMD NAME is too long! dwCmdlen=20\n\rUsername:"));
    c.Send("u234567890123456789\r\n");  // 19 characters are a user name
    ASSERT_TRUE(c.ReadUntil("Password:"));
}

TEST_F(TelnetTest, ALineOf101CharactersRunsTheFirst100) {
    CClient c(m_port);
    c.Login();
    const std::string line = "TelTestText " + std::string(88, 'a');  // 100 characters
    const size_t mark = c.Mark();
    c.Send(line + "b");
    ASSERT_TRUE(c.ReadUntil("Return value: 0\n\rzeltest->"));
    EXPECT_EQ(Args(), std::string(88, 'a'));
    EXPECT_EQ(c.Since(mark).substr(0, line.size() + 3), line + "b\n\r");
    // The extra character was not kept: return now runs an empty line.
    EXPECT_EQ(c.Run(""), "\n\rzeltest->");
}

TEST_F(TelnetTest, ControlSPausesAndControlRResumesTheScreenLog) {
    CClient c(m_port);
    c.Login();
    c.Send("\x13");
    ASSERT_TRUE(c.ReadUntil("Use ^R to resume it if necessary.\n\r\n\rzeltest->"));
    BexLog(1, "paused-line\n");
    ASSERT_EQ(BexLogFlush(5000), 1);
    c.Send("\x12");
    ASSERT_TRUE(c.ReadUntil("\n\rScreen log resumed again.\n\rzeltest->"));
    BexLog(1, "resumed-line\n");
    ASSERT_TRUE(c.ReadUntil("resumed-line\n\r"));
    EXPECT_EQ(c.All().find("paused-line"), std::string::npos);
}

TEST_F(TelnetTest, ByeClosesTheClientAndAsksForThePause) {
    CClient c(m_port);
    c.Login();
    c.Send("bye\r\n");
    ASSERT_TRUE(c.ReadUntil("\n\r  bye......\n\r"));
    EXPECT_TRUE(c.ReadToEnd());
    const auto delays = Delays();
    ASSERT_FALSE(delays.empty());
    EXPECT_EQ(delays.back(), 500u);
    CClient again(m_port);  // a new client starts at the user prompt
    again.Login();
}

// A client that reads nothing while the log floods keeps the log's queue full behind it; its
// "bye" still gets the goodbye, then the end of the link.
TEST_F(TelnetTest, AStalledClientsByeGetsTheGoodbyeWhileTheLogFloods) {
    const BexOutputSink screen = BexGetScreenSink();
    CClient c(m_port);
    c.Login();
    std::atomic<bool> stop{false};
    std::thread flood([&stop] {
        const std::string line(4000, 'f');
        while (!stop.load()) BexPrintf(1, 0, "%s\n", line.c_str());
    });
    // The shell's socket to the client has no room left, and the log's writer waits on it with
    // lines queued behind.
    int toClient = -1;
    BexTelSockets(nullptr, &toClient);
    ASSERT_GE(toClient, 0);
    EXPECT_TRUE(WaitUntil([toClient] {
        pollfd p{toClient, POLLOUT, 0};
        return poll(&p, 1, 0) == 0 && BexLogFlush(50) == 0;
    }));
    c.Send("bye\r\n");
    // The shell gives the screen back to the log; the client types on (input the shell leaves
    // unread must not reset the link under the goodbye) and reads from then on.
    EXPECT_TRUE(WaitUntil([&] { return BexGetScreenSink() == screen; }));
    c.Send("more");
    stop = true;
    flood.join();
    EXPECT_TRUE(c.ReadToEnd());
    const std::string& in = c.All();
    EXPECT_NE(in.find("\n\r  bye......\n\r"), std::string::npos) << in.size() << " bytes";
    EXPECT_EQ(Delays().back(), 500u);
}

TEST_F(TelnetTest, ASecondClientTakesOverAndMustLogIn) {
    CClient first(m_port);
    first.Login();
    CClient second(m_port);
    EXPECT_TRUE(first.ReadToEnd());
    ASSERT_TRUE(second.ReadUntil("Username:"));
    BexLog(1, "after-takeover\n");
    ASSERT_EQ(BexLogFlush(5000), 1);
    second.Login("dev", "s3cret", true);
    EXPECT_EQ(second.All().find("after-takeover"), std::string::npos);
}

TEST_F(TelnetTest, NoLogLineReachesAClientBeforeItsLogin) {
    CClient c(m_port);
    ASSERT_TRUE(c.ReadUntil("Username:"));
    BexLog(1, "log-before-login\n");
    BexPrintf(1, 0, "print-before-login\n");
    ASSERT_EQ(BexLogFlush(5000), 1);
    c.Send("dev\r\n");
    ASSERT_TRUE(c.ReadUntil("Password:"));
    BexPrintf(1, 0, "print-at-password\n");
    ASSERT_EQ(BexLogFlush(5000), 1);
    c.Send("s3cret\r\n");
    ASSERT_TRUE(c.ReadUntil("zeltest->"));
    BexLog(1, "log-after-login\n");
    ASSERT_TRUE(c.ReadUntil("log-after-login\n\r"));
    EXPECT_EQ(c.All().find("before-login"), std::string::npos);
    EXPECT_EQ(c.All().find("at-password"), std::string::npos);
    // They went to the screen as before.
    EXPECT_NE(Output().find("print-before-login"), std::string::npos);
}

TEST_F(TelnetTest, ArgumentForms) {
    CClient c(m_port);
    c.Login();
    struct {
        const char* line;
        const char* printed;  // expected in the output
        const char* args;     // what TelTestMix or TelTestText saw; null: unchanged
    } kCases[] = {
        {"TelTestMix \"a b\" 'c' 0x10 -3", "Return value: 7", "a b|99|0|-3"},
        {"TelTestMix(word, 12abc, '', +4)", "Return value: 7", "word|12|0|4"},
        {"TelTestMix", "Return value: 7", "(null)|0|0|0"},
        {"TelTestTen 1 2 3 4 5 6 7 8 9 10 11", "Return value: 55", nullptr},
        {"TelTestMix x 'ab'", "input error.", nullptr},
        {"TelTestMix \"open", "input error.", nullptr},
        {"TelTestMix x y", "TelTestMix: argument 2 must be a number.", nullptr},
        {"TelTestMix 5", "TelTestMix: argument 1 must be a text.", nullptr},
        {"TelTestMix 'q'", "TelTestMix: argument 1 must be a text.", nullptr},
        {"TelTestByte 256", "TelTestByte: argument 1 is out of range (0 to 255).", nullptr},
        {"TelTestByte -1", "TelTestByte: argument 1 is out of range (0 to 255).", nullptr},
        {"TelTestByte 'A'", "Return value: 65", nullptr},
        {"TelTestText", "Return value: 0", "(null)"},
        {"  ,,TelTestText \"\"", "Return value: 0", ""},
        {"nosuch 1 2", "function 'nosuch' doesn't exist!", nullptr},
        {"bexhelp", "Parameter: uAppId -- the app number to show", nullptr},
        {"bexver", "Return value: 0", nullptr},
    };
    for (const auto& k : kCases) {
        SetArgs("unchanged");
        const std::string out = c.Run(k.line);
        EXPECT_NE(out.find(k.printed), std::string::npos) << k.line << "\n" << out;
        if (k.args != nullptr) {
            EXPECT_EQ(Args(), k.args) << k.line;
        } else if (std::string(k.printed).find("Return value") == std::string::npos) {
            EXPECT_EQ(Args(), "unchanged") << k.line;
            EXPECT_EQ(out.find("Return value"), std::string::npos) << k.line;
        }
    }
}

TEST_F(TelnetTest, InstShowOfTheNodeManager) {
    CClient c(m_port);
    c.Login();
    const std::string out = c.Run("BexInstShow 122");
    for (const char* part : {"application: BexNodeMan", "Instance num in this application is : 1",
                             "App is: 122, instance: 1, instance state: 1", "Return value: 0"})
        EXPECT_NE(out.find(part), std::string::npos) << part << "\n" << out;
}

TEST_F(TelnetTest, TheShellListensOnlyOnItsAddress) {
    CClient other(m_port, "127.0.0.2");
    EXPECT_FALSE(other.Connected());
    EXPECT_EQ(other.Error(), ECONNREFUSED);
}

TEST_F(TelnetTest, QuitWithAClientConnectedClosesIt) {
    CClient c(m_port);
    c.Login();
    BexQuit();
    EXPECT_TRUE(c.ReadToEnd());
    EXPECT_EQ(BexGetTelServerPort(), -1);
}

TEST_F(TelnetTest, ShellWindowRunsTheTerminalWithTelnet) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("zel-telnet-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path record = dir / "args";
    {
        std::ofstream script(dir / "x-terminal-emulator");
        script << "#!/bin/sh\necho \"$@\" > " << record.string() << ".tmp\nmv " << record.string()
               << ".tmp " << record.string() << "\nexec sleep 30\n";
    }
    fs::permissions(dir / "x-terminal-emulator", fs::perms::owner_all);
    const std::string oldPath = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    const char* oldDisplay = std::getenv("DISPLAY");
    const std::string savedDisplay = oldDisplay != nullptr ? oldDisplay : "";
    setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    BexShellStart();
    ASSERT_EQ(BexLogFlush(5000), 1);
    EXPECT_NE(Output().find("Bex: create process for shell failed.\n"), std::string::npos);
    setenv("DISPLAY", ":99", 1);
    BexShellStart();
    EXPECT_TRUE(WaitUntil([&] { return fs::exists(record); }));
    std::ifstream in(record);
    std::string args;
    std::getline(in, args);
    EXPECT_EQ(args, "-e telnet 127.0.0.1 " + std::to_string(m_port));
    BexShellExit();  // ends the window's process
    setenv("PATH", oldPath.c_str(), 1);
    if (oldDisplay != nullptr) {
        setenv("DISPLAY", savedDisplay.c_str(), 1);
    } else {
        unsetenv("DISPLAY");
    }
    fs::remove_all(dir);
}

// The system's telnet client, driven by pexpect, on an address of the test's own.
TEST_F(TelnetTest, TheRealTelnetClientLogsInAndRunsACommand) {
    BexQuit();
    BexTelSetListen(0x7F000003, 0);
    ASSERT_EQ(BexInit(0, 0, nullptr, 16, 1024), 1);
    BexRegisterCmd("TelTestByte", &TelTestByte);
    const int port = BexGetTelServerPort();
    ASSERT_GT(port, 0);
    const std::string cmd = std::string("/usr/bin/python3 ") + ZEL_PEERS_DIR +
                            "/telnetclient.py --host 127.0.0.3 --port " + std::to_string(port) +
                            " --user dev --password s3cret --command 'TelTestByte 42'"
                            " --expect 'Return value: 42' --prompt 'zeltest->'"
                            " --transcript telnet_transcript.txt";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    BexTelSetListen(INADDR_LOOPBACK, 0);
}

// A command's answer of 5,000 lines reaches the client whole, in order, then the prompt, while
// another thread floods the log (whose lines are dropped once the queue is full); the goodbye
// too arrives before the link ends.
void TelTestRows(int count) {
    for (int i = 0; i < count; ++i) BexPrintf(1, 0, "answer row %d .\n", i);
}
// The first of the count rows of TelTestRows that out lacks (after the rows before it); -1 when
// all came in order.
int FirstMissingRow(const std::string& out, int count) {
    size_t at = 0;
    for (int i = 0; i < count; ++i) {
        const std::string row = "answer row " + std::to_string(i) + " .\n\r";
        at = out.find(row, at);
        if (at == std::string::npos) return i;
        at += row.size();
    }
    return -1;
}

// Another thread floods the log for as long as it lives.
class CLogFlood {
public:
    CLogFlood()
        : m_thread([this] {
              for (int i = 0; !m_stop.load(); ++i) BexPrintf(1, 0, "flood line %d\n", i);
          }) {}
    ~CLogFlood() { Stop(); }
    void Stop() {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
    }

private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

TEST_F(TelnetTest, ACommandsAnswerReachesTheClientWholeWhileTheLogFloods) {
    BexRegisterCmd("TelTestRows", &TelTestRows);
    CClient c(m_port);
    c.Login();
    CLogFlood flood;
    const std::string out = c.Run("TelTestRows 5000");
    ASSERT_EQ(FirstMissingRow(out, 5000), -1);
    EXPECT_EQ(out.find("answer row 0 .", out.find("answer row 0 .") + 1), std::string::npos);
    const size_t mark = c.Mark();
    c.Send("bye\r\n");
    EXPECT_TRUE(c.ReadToEnd());
    EXPECT_NE(c.Since(mark).find("\n\r  bye......\n\r"), std::string::npos);
}

// A client that reads nothing for a few seconds (a loaded machine's) in the middle of a long
// answer still gets all of it: the shell's own lines wait for it longer than log lines do.
TEST_F(TelnetTest, AnAnswerWaitsForAClientThatPausesInTheMiddle) {
    BexRegisterCmd("TelTestRows", &TelTestRows);
    CClient c(m_port, "127.0.0.1", 4096);
    c.Login();
    const size_t mark = c.Mark();
    // Some 5.6 MB, more than the socket buffers hold (4 MB at most): the writer finds no room
    // while the client rests.
    c.Send("TelTestRows 300000\r\n");
    std::this_thread::sleep_for(std::chrono::seconds(3));
    ASSERT_TRUE(c.ReadUntil("zeltest->"));
    const std::string out = c.Since(mark);
    EXPECT_EQ(FirstMissingRow(out, 300000), -1);
}

// ---- the pure parts --------------------------------------------------------------------------

TEST(TelnetFilterTest, Table) {
    struct {
        std::vector<uint8_t> in;
        std::string out;        // the bytes that were not swallowed
        std::string complaint;  // the complaints, in order
    } kCases[] = {
        {{'a', 'b'}, "ab", ""},
        {{255, 253, 1, 'x'}, "x", ""},                   // IAC DO ECHO
        {{255, 251, 3, 255, 252, 1, 'y'}, "y", ""},      // WILL, WONT
        {{255, 250, 24, 1, 2, 255, 240, 'z'}, "z", ""},  // SB ... SE
        {{255, 255, 'a'}, "a", "illegal command.\n"},    // IAC IAC
        {{255, 240, 'a'}, "a", " illegal sub end.\n"},
        {{255, 250, 1, 255, 250, 'q', 255, 240, 'a'}, "a", " illegal sub negotiation.\n"},
        {{255, 250, 1, 255, 251, 'q', 255, 240, 'a'},
         "a",
         " illegal negotiation.\n illegal sub end.\n"},
        {{255, 244, 'a'}, "a", ""},                              // IAC IP: accepted
        {{255, 250, 255, 244, 'a'}, "a", "illegal command.\n"},  // in a sub-negotiation
        {{255, 7, 'a'}, "a", "illegal command.\n"},
    };
    for (const auto& k : kCases) {
        TTelnetFilterState st;
        std::string out;
        std::string complaint;
        for (uint8_t b : k.in) {
            const char* c = nullptr;
            const uint8_t r = TelnetFilter(st, b, &c);
            if (r != 0) out += static_cast<char>(r);
            if (c != nullptr) complaint += c;
        }
        EXPECT_EQ(out, k.out) << k.in.size();
        EXPECT_EQ(complaint, k.complaint) << k.in.size();
    }
}

TEST(TelnetFilterTest, ALongSubNegotiationEndsAfter100Bytes) {
    TTelnetFilterState st;
    EXPECT_EQ(TelnetFilter(st, 255), 0);
    EXPECT_EQ(TelnetFilter(st, 250), 0);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(TelnetFilter(st, 'a'), 0) << i;
    EXPECT_EQ(TelnetFilter(st, 'b'), 'b');
}

TEST(BexParseCmdLineTest, Words) {
    const TBexCmdLine l = BexParseCmdLine("cmd \"x y\",'c' 0x10 -3 abc 0 -0 '' 12ab");
    ASSERT_TRUE(l.bOk);
    EXPECT_EQ(l.strName, "cmd");
    using K = TBexCmdWord::EmKind;
    const std::vector<std::pair<K, std::string>> expected = {
        {K::kText, "x y"},  {K::kChar, "99"},  {K::kNumber, "0"},
        {K::kNumber, "-3"}, {K::kWord, "abc"}, {K::kNumber, "0"},
        {K::kWord, "-0"},   {K::kChar, "0"},   {K::kNumber, "12"},
    };
    ASSERT_EQ(l.vecArgs.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(l.vecArgs[i].emKind, expected[i].first) << i;
        const bool text = expected[i].first == K::kText || expected[i].first == K::kWord;
        EXPECT_EQ(text ? l.vecArgs[i].strText : std::to_string(l.vecArgs[i].llValue),
                  expected[i].second)
            << i;
    }
    EXPECT_FALSE(BexParseCmdLine("cmd 'ab'").bOk);
    EXPECT_FALSE(BexParseCmdLine("cmd 'a").bOk);
    EXPECT_FALSE(BexParseCmdLine("cmd \"a").bOk);
    EXPECT_EQ(BexParseCmdLine("c 1 2 3 4 5 6 7 8 9 10 11 12").vecArgs.size(), 10u);
    int64_t v = 0;
    EXPECT_TRUE(BexWordNumber("99999999999999999999999", v));
    EXPECT_EQ(v, INT64_MAX);
}

}  // namespace
