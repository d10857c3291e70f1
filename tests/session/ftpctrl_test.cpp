// The FTP client against a real FTP server: pyftpdlib (tests/peers/ftpserver.py) started by each
// test on its own loopback address and a free port, serving a temporary folder. The server
// prints the commands it gets, so the tests see what went over the wire; the progress is
// checked as the UI thread receives it.
#include "session/ftpctrl.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "tests/common/not_a_file.h"
#include "tests/common/peer_process.h"
#include "tests/session/ftp_test_util.h"
#include "tests/common/sched_clock.h"

namespace {

using namespace ftptest;
namespace fs = std::filesystem;

// The account exists in two widths: the narrow pair goes on the server's command line, the wide
// pair to SetServerInfo. Change both together, or logins fail with 530.
constexpr const char* kUser = "zeluser";
constexpr const char* kPassword = "Sec-ret_91";
constexpr const wchar_t* kUserW = L"zeluser";
constexpr const wchar_t* kPasswordW = L"Sec-ret_91";

// Runs one server process and gives the tests two views of it: its folder on disk (Path, Put, Get)
// and the commands it prints (CommandsThrough). The folder exists as soon as the object does, so
// files can be put there before or after Start; Port and CommandsThrough need a Start that
// succeeded.
class FtpServer {
public:
    // Starts the server on 127.0.0.<x>, a free port, the user and password above.
    void Start(int x, const std::vector<std::string>& extra = {}) {
        m_host = "127.0.0." + std::to_string(x);
        std::vector<std::string> argv{"/usr/bin/python3", ZEL_PEERS_DIR "/ftpserver.py",
                                      "--host",           m_host,
                                      "--port",           "0",
                                      "--root",           m_root.path(),
                                      "--user",           kUser,
                                      "--password",       kPassword};
        // Extra options come last, so one given again here follows its default.
        // SettingsAreCheckedAndCut relies on that when it passes a second --user.
        argv.insert(argv.end(), extra.begin(), extra.end());
        m_peer = std::make_unique<PeerProcess>(argv);
        // Port 0 leaves the choice to the system, so the real port is known only from this line.
        // Waiting for it also means that no client connects before the server listens.
        std::string line = m_peer->ReadUntil("LISTENING ", zel_test::kDeadlineMs);
        ASSERT_FALSE(line.empty()) << "the FTP server does not listen on " << m_host;
        // The port is what follows the last space: a line ending in " 40123" gives 40123.
        m_port = static_cast<uint16_t>(std::stoi(line.substr(line.rfind(' ') + 1)));
    }
    // The commands received, up to and including the first that starts with `last`.
    std::vector<std::string> CommandsThrough(const std::string& last, int ms = 10000) {
        // Reading uses the lines up, so a second call goes on after the command where the first
        // one stopped. A test with several transfers can therefore look at the commands of one at
        // a time, but must call this once per transfer and keep the result.
        std::vector<std::string> out;
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            // Each read gets what is left of the one deadline, so a server that keeps printing
            // other lines cannot stretch the wait beyond ms.
            std::string line = m_peer->ReadLine(
                static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     end - std::chrono::steady_clock::now())
                                     .count()));
            if (line.empty()) break;
            if (line.rfind("CMD ", 0) != 0) continue;
            // "CMD " is four characters long. Trailing spaces go too, so that a command without an
            // argument compares equal to its bare name: "CMD PASV " becomes "PASV".
            std::string cmd = line.substr(4);
            while (!cmd.empty() && cmd.back() == ' ') cmd.pop_back();
            // Stored before the test for `last`, so the match is the final element and callers can
            // check it with back().
            out.push_back(cmd);
            if (cmd.rfind(last, 0) == 0) return out;
        }
        // Marks the test as failed but still returns the commands seen so far, so the caller's own
        // checks run as well.
        ADD_FAILURE() << "the server got no " << last;
        return out;
    }
    // rel must not start with a slash: fs::path drops the left side when the right one is
    // absolute, and the result would lie outside the temporary folder. The FTP path /snap/a.jpg is
    // "snap/a.jpg" here.
    fs::path Path(const std::string& rel) const { return fs::path(m_root.path()) / rel; }
    void Put(const std::string& rel, const std::string& bytes) { WriteFile(Path(rel), bytes); }
    std::string Get(const std::string& rel) const { return ReadFile(Path(rel)); }
    // Widening character by character is enough, since the address has only digits and dots.
    const std::wstring Host() const { return std::wstring(m_host.begin(), m_host.end()); }
    uint16_t Port() const { return m_port; }

private:
    // Declared before m_peer and so destroyed after it: the process object goes first, then the
    // folder it serves.
    win32_test::TempDir m_root;
    std::string m_host;
    uint16_t m_port = 0;
    std::unique_ptr<PeerProcess> m_peer;
};

// Finds the first command with this prefix, or cmds.size() if there is none. An order check of the
// form "a before b" thus passes when b was not sent at all, so tests that need b check for it
// separately. A longer argument matches too: "CWD /banner/new" also finds "CWD /banner/newer".
size_t IndexOf(const std::vector<std::string>& cmds, const std::string& prefix) {
    for (size_t i = 0; i < cmds.size(); ++i) {
        if (cmds[i].rfind(prefix, 0) == 0) return i;
    }
    return cmds.size();
}
bool Has(const std::vector<std::string>& cmds, const std::string& prefix) {
    return IndexOf(cmds, prefix) < cmds.size();
}
// The last TYPE before the first command that starts with `prefix`: the transfer's type.
std::string TypeBefore(const std::vector<std::string>& cmds, const std::string& prefix) {
    // Later TYPE commands replace earlier ones, because a directory listing may set its own type
    // first: TYPE A, LIST, TYPE I, RETR gives "TYPE I". The result is empty if no TYPE came before
    // the command.
    std::string type;
    for (size_t i = 0; i < IndexOf(cmds, prefix); ++i) {
        if (cmds[i].rfind("TYPE", 0) == 0) type = cmds[i];
    }
    return type;
}

// Joins one server to the client of ClientFixture. GoogleTest builds a new fixture for each test,
// so server folder, command log and client settings do not carry over from one test to the next.
class FtpCtrlTest : public ClientFixture {
protected:
    // x becomes the last part of the loopback address. The fixed numbers run from 31 to 39 and
    // from 50 to 58; the two table tests count up from 40 and 45 in between.
    void Serve(int x, const std::vector<std::string>& extra = {}) {
        m_server.Start(x, extra);
        ASSERT_TRUE(
            m_ftp->SetServerInfo(m_server.Host().c_str(), kUserW, kPasswordW, m_server.Port()));
    }
    // The phase-2 values in order.
    static std::vector<uint32_t> Counts(const std::vector<Step>& steps) {
        std::vector<uint32_t> out;
        for (const Step& s : steps) {
            if (s.phase == CFtpCtrl::kPhaseProgress) out.push_back(s.value);
        }
        return out;
    }

    FtpServer m_server;
};

// ---- transfers ------------------------------------------------------------------------------

TEST_F(FtpCtrlTest, DownloadsBinaryByExtensionWithEveryPhase) {
    // Type 0 lets the extension decide. The upper-case .JPG shows that the comparison ignores
    // case.
    Serve(31);
    std::string image = RandomBytes(100000);
    m_server.Put("snap/IMG.JPG", image);
    ASSERT_TRUE(m_ftp->Download(L"/snap/IMG.JPG", Local("img.jpg").c_str(), 0, L"Ftp_Ctrl", FALSE));
    EXPECT_EQ(WaitDone(), 0u);
    // Close waits for the worker, so the files, the steps and the server's log are final before
    // they are checked.
    m_ftp->Close();

    // Compared inside EXPECT_TRUE so that a mismatch does not print 100000 random bytes twice, as
    // EXPECT_EQ would.
    EXPECT_TRUE(ReadFile(LocalPath("img.jpg")) == image);
    std::vector<std::string> cmds = m_server.CommandsThrough("RETR");
    EXPECT_EQ(cmds.back(), "RETR /snap/IMG.JPG");
    EXPECT_EQ(TypeBefore(cmds, "RETR"), "TYPE I");
    EXPECT_TRUE(Has(cmds, "PASV"));
    EXPECT_FALSE(Has(cmds, "EPSV"));

    std::vector<Step> posted = Posted();
    // Four is the least a good download reports: start, total, one count and the end. It also
    // guards the indexes below.
    ASSERT_GE(posted.size(), 4u);
    EXPECT_EQ(posted.front(), (Step{0, 0}));
    EXPECT_EQ(posted[1], (Step{1, 100000}));
    EXPECT_EQ(posted.back(), (Step{3, 0}));
    std::vector<uint32_t> counts = Counts(posted);
    ASSERT_FALSE(counts.empty());
    EXPECT_EQ(counts.back(), 100000u);
    // The posted steps and those the observer got are two records of one transfer and must agree
    // in content and order.
    EXPECT_EQ(m_observer.Steps(), posted);
    EXPECT_FALSE(m_observer.SawWorkerOnTestThread());
    EXPECT_EQ(Leftovers(m_local.path(), {"img.jpg"}), std::vector<std::string>{});
}

TEST_F(FtpCtrlTest, DownloadsTextByExtensionAsAscii) {
    Serve(32);
    // 23 bytes on disk. With CR LF they are 25 on the wire, so an exact match at the end shows
    // that the client turned the line ends back.
    m_server.Put("log/run.TXT", "first line\nsecond line\n");
    ASSERT_TRUE(m_ftp->Download(L"/log/run.TXT", Local("run.txt").c_str(), 0, L"Ftp_Ctrl", FALSE));
    EXPECT_EQ(WaitDone(), 0u);
    m_ftp->Close();
    std::vector<std::string> cmds = m_server.CommandsThrough("RETR");
    EXPECT_EQ(cmds.back(), "RETR /log/run.TXT");
    EXPECT_EQ(TypeBefore(cmds, "RETR"), "TYPE A");
    // The server sends CR LF line ends in text mode; the file gets the local ones.
    EXPECT_EQ(ReadFile(LocalPath("run.txt")), "first line\nsecond line\n");
}

TEST_F(FtpCtrlTest, DownloadsGbkPathsAsGbkBytes) {
    // The server reads command bytes as GBK here. A client that sent the path as UTF-8 would name
    // another file, and the RETR would fail.
    Serve(33, {"--encoding", "gbk"});
    std::string bytes = RandomBytes(5000, 3);
    m_server.Put("快照/图片.jpg", bytes);
    ASSERT_TRUE(
        m_ftp->Download(L"/快照/图片.jpg", Local("pic.jpg").c_str(), 2, L"Ftp_Ctrl", FALSE));
    EXPECT_EQ(WaitDone(), 0u);
    m_ftp->Close();
    EXPECT_TRUE(ReadFile(LocalPath("pic.jpg")) == bytes);
    EXPECT_EQ(m_server.CommandsThrough("RETR").back(), "RETR /快照/图片.jpg");
}

TEST_F(FtpCtrlTest, UploadReplacesTheRemoteFileDeleteBeforeStore) {
    Serve(34);
    // The remote file has to exist beforehand, otherwise the DELE would have nothing to replace.
    m_server.Put("banner/logo.png", "old logo");
    std::string logo = RandomBytes(70000, 5);
    WriteFile(LocalPath("logo.png"), logo);
    ASSERT_TRUE(
        m_ftp->Upload(L"/banner/logo.png", Local("logo.png").c_str(), 2, L"Ftp_Ctrl", FALSE));
    EXPECT_EQ(WaitDone(), 0u);
    m_ftp->Close();
    EXPECT_TRUE(m_server.Get("banner/logo.png") == logo);
    std::vector<std::string> cmds = m_server.CommandsThrough("STOR");
    size_t dele = IndexOf(cmds, "DELE /banner/logo.png");
    // A missing DELE has the index cmds.size(), so this check tells "not sent" from "sent too
    // late" in the next one.
    ASSERT_LT(dele, cmds.size());
    EXPECT_LT(dele, IndexOf(cmds, "STOR /banner/logo.png"));
    EXPECT_EQ(TypeBefore(cmds, "STOR"), "TYPE I");
    EXPECT_FALSE(Has(cmds, "MKD"));
    // Uploads report no phase 0; the total is the local size.
    std::vector<Step> posted = Posted();
    ASSERT_GE(posted.size(), 3u);
    EXPECT_EQ(posted.front(), (Step{1, 70000}));
    EXPECT_EQ(Counts(posted).back(), 70000u);
    EXPECT_EQ(posted.back(), (Step{3, 0}));
}

TEST_F(FtpCtrlTest, UploadWithTheFolderFlagMakesTheMissingFolderOnce) {
    // For Upload the last argument is the folder flag; for Download the same position holds the
    // delete flag.
    Serve(35);
    WriteFile(LocalPath("a.bmp"), "banner");
    // One MKD of the folder part, not of every level: without /banner the server refuses it,
    // and the upload reports the store's failure.
    ASSERT_TRUE(m_ftp->Upload(L"/banner/new/a.bmp", Local("a.bmp").c_str(), 2, L"x", TRUE));
    // A code above the base comes from libcurl. A local errno would lie below it.
    EXPECT_GT(WaitDone(), CFtpCtrl::kCurlErrorBase);
    m_ftp->Close();
    std::vector<std::string> cmds = m_server.CommandsThrough("STOR");
    // This order check would also pass without any MKD, as IndexOf then returns cmds.size(). The
    // count that follows rules that out.
    EXPECT_LT(IndexOf(cmds, "CWD /banner/new"), IndexOf(cmds, "MKD /banner/new"));
    EXPECT_EQ(std::count_if(cmds.begin(), cmds.end(),
                            [](const std::string& c) { return c.rfind("MKD", 0) == 0; }),
              1);

    // With the parent there, the folder is made and the file lands in it.
    fs::create_directories(m_server.Path("banner"));
    // The list is shared by all transfers of a test; cleared, it holds the steps of the next one
    // alone.
    Posted().clear();
    ASSERT_TRUE(m_ftp->Upload(L"/banner/new/a.bmp", Local("a.bmp").c_str(), 2, L"x", TRUE));
    EXPECT_EQ(WaitDone(), 0u);
    m_ftp->Close();
    EXPECT_EQ(m_server.Get("banner/new/a.bmp"), "banner");
    // The first CommandsThrough stopped at the first STOR, so this one sees what was sent after
    // it.
    EXPECT_TRUE(Has(m_server.CommandsThrough("STOR"), "MKD /banner/new"));

    // A folder that is there is entered and left, not made again.
    Posted().clear();
    ASSERT_TRUE(m_ftp->Upload(L"/banner/new/a.bmp", Local("a.bmp").c_str(), 2, L"x", TRUE));
    EXPECT_EQ(WaitDone(), 0u);
    m_ftp->Close();
    cmds = m_server.CommandsThrough("STOR");
    EXPECT_FALSE(Has(cmds, "MKD"));
    size_t cwd = IndexOf(cmds, "CWD /banner/new");
    // Guards the access to cmds[cwd + 1], also when the CWD is missing and cwd equals cmds.size().
    ASSERT_LT(cwd + 1, cmds.size());
    EXPECT_EQ(cmds[cwd + 1], "CWD /") << "back to the login folder";
}

TEST_F(FtpCtrlTest, ThrottledDownloadReportsRisingCountsAtMostEvery50ms) {
    // At 200000 bytes a second the 300000 bytes take about 1.5 seconds, which leaves room for some
    // 30 reports.
    Serve(36, {"--throttle", "200000"});
    std::string bytes = RandomBytes(300000, 11);
    m_server.Put("log/big.bin", bytes);
    auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(m_ftp->Download(L"/log/big.bin", Local("big.bin").c_str(), 2, nullptr, FALSE));
    EXPECT_EQ(WaitDone(), 0u);
    // Measured from before the start until phase 3, so it includes connecting and the size query.
    // That makes the limit on the number of reports looser, not tighter.
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                  std::chrono::steady_clock::now() - start)
                  .count();
    m_ftp->Close();
    EXPECT_TRUE(ReadFile(LocalPath("big.bin")) == bytes);

    std::vector<Step> posted = Posted();
    EXPECT_EQ(posted.front(), (Step{0, 0}));
    EXPECT_EQ(posted[1], (Step{1, 300000}));
    EXPECT_EQ(posted.back(), (Step{3, 0}));
    std::vector<uint32_t> counts = Counts(posted);
    ASSERT_GE(counts.size(), 3u) << "a throttled transfer of over a second reports on the way";
    // Sorted and without equal neighbours together mean strictly rising.
    EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end()));
    EXPECT_EQ(std::adjacent_find(counts.begin(), counts.end()), counts.end()) << "a repeat";
    EXPECT_EQ(counts.back(), 300000u);
    // At most one report per 50 ms, plus the final one.
    EXPECT_LE(counts.size(), static_cast<size_t>(ms / 50 + 2));
    // Phase 2 lies between 1 and 3 only.
    for (size_t i = 2; i + 1 < posted.size(); ++i) EXPECT_EQ(posted[i].phase, 2u);
}

// ---- sizes ----------------------------------------------------------------------------------

TEST_F(FtpCtrlTest, SizeFromTheListingLineBeforeSize) {
    // The listing claims 1234 bytes while the file has 12, so the reported total shows which
    // source was used.
    Serve(37, {"--list-line", "1234 x y run.txt"});
    m_server.Put("log/run.txt", "twelve bytes");
    ASSERT_TRUE(m_ftp->Download(L"/log/run.txt", Local("run.txt").c_str(), 2, nullptr, FALSE));
    EXPECT_EQ(WaitDone(), 0u);
    m_ftp->Close();
    ASSERT_NE(LastOf(1), nullptr);
    EXPECT_EQ(LastOf(1)->value, 1234u);
    std::vector<std::string> cmds = m_server.CommandsThrough("RETR");
    EXPECT_TRUE(Has(cmds, "LIST /log/"));
    // One SIZE only: libcurl's own before the RETR, no size query.
    EXPECT_EQ(std::count(cmds.begin(), cmds.end(), "SIZE /log/run.txt"), 1);
}

TEST_F(FtpCtrlTest, ANameThatOnlyContainsTheFileNameIsNoMatch) {
    // "un.txt" is the tail of run.txt, and "run.txt.bak" begins with it. A search for a substring
    // or a suffix would take 888 or 999 as the size; the name must match as a whole.
    Serve(38, {"--list-line", "999 x y un.txt", "--list-line", "888 x y run.txt.bak"});
    m_server.Put("log/run.txt", "twelve bytes");
    ASSERT_TRUE(m_ftp->Download(L"/log/run.txt", Local("run.txt").c_str(), 2, nullptr, FALSE));
    EXPECT_EQ(WaitDone(), 0u);
    m_ftp->Close();
    ASSERT_NE(LastOf(1), nullptr);
    EXPECT_EQ(LastOf(1)->value, 12u);  // from SIZE
    // The size query's SIZE, then libcurl's own before the RETR.
    std::vector<std::string> cmds = m_server.CommandsThrough("RETR");
    EXPECT_EQ(std::count(cmds.begin(), cmds.end(), "SIZE /log/run.txt"), 2);
}

TEST_F(FtpCtrlTest, BothSizeQueriesFailingReportPhase4AndTotal0) {
    // An unknown size does not stop the download: phase 4 carries the error, the total is reported
    // as 0 and the transfer still ends with code 0.
    Serve(39, {"--no-size"});
    m_server.Put("log/run.txt", "twelve bytes");
    ASSERT_TRUE(m_ftp->Download(L"/log/run.txt", Local("run.txt").c_str(), 2, nullptr, FALSE));
    EXPECT_EQ(WaitDone(), 0u);
    m_ftp->Close();
    std::vector<Step> posted = Posted();
    ASSERT_GE(posted.size(), 4u);
    EXPECT_EQ(posted[0], (Step{0, 0}));
    EXPECT_EQ(posted[1].phase, 4u);
    EXPECT_GT(posted[1].value, CFtpCtrl::kCurlErrorBase);
    EXPECT_EQ(posted[2], (Step{1, 0}));
    EXPECT_EQ(posted.back(), (Step{3, 0}));
    EXPECT_EQ(ReadFile(LocalPath("run.txt")), "twelve bytes");
    std::wstring text;
    // Asked after Close, so the client has to keep the server's reply; libcurl's fixed text for
    // the code has no 502 in it.
    ASSERT_TRUE(m_ftp->GetFtpErrorText(posted[1].value, text));
    EXPECT_NE(text.find(L"502"), std::wstring::npos) << "the server's refusal";
}

// ---- failures -------------------------------------------------------------------------------

struct DownloadFailure {
    // Also the suffix of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    const char* name;
    std::vector<std::string> serverArgs;
    // What the client logs in with. The server's account keeps kPassword, so a different value
    // here makes the login fail.
    const wchar_t* password;
    const wchar_t* remote;
    bool deleteRemote;
    uint32_t code;           // expected phase-3 code
    const wchar_t* textHas;  // in the error text
};

// GoogleTest finds this by argument type and uses it to show the parameter; without it the struct
// is printed as raw bytes.
void PrintTo(const DownloadFailure& c, std::ostream* os) {
    *os << c.name;
}

class DownloadFailureTest : public FtpCtrlTest,
                            public ::testing::WithParamInterface<DownloadFailure> {};

TEST_P(DownloadFailureTest, EndsWithPhase3TheOldLocalFileAndTheRemoteFileIntact) {
    const DownloadFailure& c = GetParam();
    // Static, so it counts on from row to row: the four rows use 40 to 43. The next table starts
    // at 45, which leaves room for one more row.
    static int host = 40;
    // Start instead of Serve, because Serve would set the right password.
    m_server.Start(host++, c.serverArgs);
    ASSERT_TRUE(m_ftp->SetServerInfo(m_server.Host().c_str(), kUserW, c.password, m_server.Port()));
    std::string remote = RandomBytes(400000, 13);
    m_server.Put("snap/a.jpg", remote);
    // The old content must survive even if 100000 of the 400000 bytes have arrived, so partial
    // data must not end up in a.jpg.
    WriteFile(LocalPath("a.jpg"), "the old picture");

    ASSERT_TRUE(m_ftp->Download(c.remote, Local("a.jpg").c_str(), 2, L"Ftp_Ctrl", c.deleteRemote));
    uint32_t code = WaitDone();
    EXPECT_EQ(code, c.code);
    m_ftp->Close();
    EXPECT_FALSE(m_ftp->IsBusy());
    std::wstring text;
    ASSERT_TRUE(m_ftp->GetFtpErrorText(code, text));
    EXPECT_NE(text.find(c.textHas), std::wstring::npos) << std::string(text.begin(), text.end());
    EXPECT_EQ(ReadFile(LocalPath("a.jpg")), "the old picture");
    EXPECT_EQ(Leftovers(m_local.path(), {"a.jpg"}), std::vector<std::string>{});
    // Matters most for the row with the delete flag: a failed download must not cost the only good
    // copy.
    EXPECT_TRUE(m_server.Get("snap/a.jpg") == remote);
    EXPECT_EQ(Posted().back().phase, 3u);
}

// Codes are 12000 plus libcurl's own: 67 is a denied login, 78 a missing remote file, 18 a partial
// file. So a dropped data connection ends with 12018. The texts 530 and 550 are the server's reply
// codes.
INSTANTIATE_TEST_SUITE_P(
    Table, DownloadFailureTest,
    ::testing::Values(
        DownloadFailure{"WrongPassword", {}, L"wrong", L"/snap/a.jpg", false, 12000 + 67, L"530"},
        DownloadFailure{
            "MissingRemoteFile", {}, kPasswordW, L"/snap/none.jpg", false, 12000 + 78, L"550"},
        DownloadFailure{"DroppedDataConnection",
                        {"--drop-after", "100000"},
                        kPasswordW,
                        L"/snap/a.jpg",
                        false,
                        12000 + 18,
                        L"partial"},
        DownloadFailure{"DeleteFlagWithFailedDownload",
                        {"--drop-after", "100000"},
                        kPasswordW,
                        L"/snap/a.jpg",
                        true,
                        12000 + 18,
                        L"partial"}),
    [](const ::testing::TestParamInfo<DownloadFailure>& info) { return info.param.name; });

// A device, a link (to a file or to nothing) or a folder at the local path: the download is
// refused with the local file's errno before anything is fetched; the thing stays as it was,
// nothing is left beside it and the remote file is kept despite the delete flag.
class DownloadRefusedTest : public FtpCtrlTest,
                            public ::testing::WithParamInterface<testcommon::NotAFile> {};

TEST_P(DownloadRefusedTest, AnythingButARegularFileAtTheLocalPath) {
    const std::string path = LocalPath("a.jpg").string();
    const std::string why = testcommon::MakeNotAFile(GetParam(), path);
    if (!why.empty()) GTEST_SKIP() << "cannot be made here: " << why;
    // Reached only by cases that are not skipped. The fixed addresses go on at 50, so there is
    // room for five cases, 45 to 49.
    static int host = 45;
    Serve(host++);
    m_server.Put("snap/a.jpg", "picture");

    // The delete flag is set so that the last check means something: the refusal has to stop the
    // remote delete as well.
    ASSERT_TRUE(m_ftp->Download(L"/snap/a.jpg", Local("a.jpg").c_str(), 2, nullptr, TRUE));
    const uint32_t code = WaitDone();
    m_ftp->Close();
    const bool folder = GetParam() == testcommon::NotAFile::kFolder;
    EXPECT_EQ(code, static_cast<uint32_t>(folder ? EISDIR : EPERM));
    std::wstring text;
    ASSERT_TRUE(m_ftp->GetFtpErrorText(code, text));
    EXPECT_EQ(text, folder ? L"Is a directory" : L"Operation not permitted");
    EXPECT_TRUE(testcommon::NotAFileIntact(GetParam(), path));
    // Comparing all names in the folder also reveals a temporary file left beside the target.
    EXPECT_EQ(testcommon::NamesIn(m_local.path()), testcommon::NamesOfNotAFile(GetParam(), path));
    EXPECT_EQ(m_server.Get("snap/a.jpg"), "picture");
}

INSTANTIATE_TEST_SUITE_P(Table, DownloadRefusedTest, ::testing::ValuesIn(testcommon::kNotAFiles),
                         testcommon::NotAFileCaseName);

TEST_F(FtpCtrlTest, DeleteFlagRemovesTheRemoteFileAfterPhase3) {
    Serve(50);
    m_server.Put("snap/a.jpg", "picture");
    ASSERT_TRUE(m_ftp->Download(L"/snap/a.jpg", Local("a.jpg").c_str(), 2, nullptr, TRUE));
    // Phase 3 comes before the remote delete, so at this point the file may still be on the
    // server.
    EXPECT_EQ(WaitDone(), 0u);
    m_ftp->Close();  // waits for the worker's delete
    std::vector<std::string> cmds = m_server.CommandsThrough("DELE");
    EXPECT_EQ(cmds.back(), "DELE /snap/a.jpg");
    // The list ends with the DELE, whose index is cmds.size() - 1. A missing RETR would give
    // cmds.size() and fail here too.
    EXPECT_LT(IndexOf(cmds, "RETR"), cmds.size() - 1);
    EXPECT_FALSE(fs::exists(m_server.Path("snap/a.jpg")));
    EXPECT_EQ(ReadFile(LocalPath("a.jpg")), "picture");
}

TEST_F(FtpCtrlTest, RefusedStartsChangeNothing) {
    // At 100000 bytes a second big.bin takes about 1.5 seconds, long enough for the refused calls
    // below to meet a running transfer.
    Serve(51, {"--throttle", "100000"});
    m_server.Put("snap/a.jpg", "remote picture");
    m_server.Put("snap/big.bin", RandomBytes(150000));
    WriteFile(LocalPath("up.jpg"), "local");

    // A missing local file: FALSE before anything reaches the server.
    EXPECT_FALSE(m_ftp->Upload(L"/snap/a.jpg", Local("none.jpg").c_str(), 2, nullptr, FALSE));
    // Line breaks in a remote path, a character GBK cannot hold, a bad type, empty paths.
    EXPECT_FALSE(m_ftp->Download(L"/snap/a.jpg\r\nDELE /snap/big.bin", Local("x").c_str(), 2,
                                 nullptr, FALSE));
    EXPECT_FALSE(m_ftp->Upload(L"/snap/a\n.jpg", Local("up.jpg").c_str(), 2, nullptr, FALSE));
    EXPECT_FALSE(m_ftp->Download(L"/snap/\U0001F600.jpg", Local("x").c_str(), 2, nullptr, FALSE));
    EXPECT_FALSE(m_ftp->Download(L"/snap/a.jpg", Local("x").c_str(), 3, nullptr, FALSE));
    EXPECT_FALSE(m_ftp->Download(L"", Local("x").c_str(), 2, nullptr, FALSE));
    EXPECT_FALSE(m_ftp->Download(L"/snap/a.jpg", nullptr, 2, nullptr, FALSE));
    EXPECT_FALSE(m_ftp->IsBusy());
    // Delivers whatever a refused call might have queued; without it the empty list would prove
    // nothing.
    win32::PumpUntilIdle();
    EXPECT_TRUE(Posted().empty());

    // A second transfer while the first runs.
    ASSERT_TRUE(m_ftp->Download(L"/snap/big.bin", Local("big.bin").c_str(), 2, nullptr, FALSE));
    EXPECT_TRUE(m_ftp->IsBusy());
    // The delete flag makes a wrongly accepted start visible, because a.jpg would then vanish from
    // the server.
    EXPECT_FALSE(m_ftp->Download(L"/snap/a.jpg", Local("second.jpg").c_str(), 2, nullptr, TRUE));
    EXPECT_FALSE(m_ftp->Upload(L"/snap/a.jpg", Local("up.jpg").c_str(), 2, nullptr, FALSE));
    EXPECT_FALSE(m_ftp->FindRemoteFile(L"/snap", L"*"));
    EXPECT_FALSE(m_ftp->SetServerInfo(L"127.0.0.99", kUserW, kPasswordW, 21));
    EXPECT_EQ(WaitDone(), 0u);
    m_ftp->Close();
    EXPECT_EQ(ReadFile(LocalPath("big.bin")).size(), 150000u);
    EXPECT_FALSE(fs::exists(LocalPath("second.jpg")));
    EXPECT_EQ(m_server.Get("snap/a.jpg"), "remote picture");
    std::vector<std::string> cmds = m_server.CommandsThrough("RETR");
    EXPECT_EQ(cmds.back(), "RETR /snap/big.bin");
    EXPECT_FALSE(Has(cmds, "DELE"));
    EXPECT_FALSE(Has(cmds, "STOR"));
    // Phase 0 marks the start of a download, so exactly one means that no refused call reported
    // anything.
    EXPECT_EQ(
        std::count_if(Posted().begin(), Posted().end(), [](const Step& s) { return s.phase == 0; }),
        1);
}

TEST_F(FtpCtrlTest, ConnectFailurePostsPhase3) {
    // Nobody listens on this address.
    ASSERT_TRUE(m_ftp->SetServerInfo(L"127.0.0.52", kUserW, kPasswordW, 21));
    ASSERT_TRUE(m_ftp->Download(L"/a.jpg", Local("a.jpg").c_str(), 2, nullptr, FALSE));
    EXPECT_EQ(WaitDone(), 12000u + 7);  // could not connect
    m_ftp->Close();
    EXPECT_FALSE(fs::exists(LocalPath("a.jpg")));
    std::wstring text;
    m_ftp->GetFtpErrorText(12000 + 7, text);
    EXPECT_EQ(text, L"Couldn't connect to server");
}

// ---- Close and the destructor during a transfer ---------------------------------------------

TEST_F(FtpCtrlTest, CloseDuringATransferAbortsJoinsAndTheClientIsReusable) {
    // The full transfer would need 1000000 / 50000 = 20 seconds. Returning in under 5 shows that
    // Close aborts it and does not wait for its end.
    Serve(53, {"--throttle", "50000"});
    m_server.Put("snap/big.bin", RandomBytes(1000000));
    m_server.Put("snap/small.jpg", "small");
    WriteFile(LocalPath("big.bin"), "old");
    ASSERT_TRUE(m_ftp->Download(L"/snap/big.bin", Local("big.bin").c_str(), 2, nullptr, FALSE));
    // The first count shows that data is flowing, so Close meets the transfer itself and not the
    // login.
    ASSERT_TRUE(PumpFtpUntil([] { return LastOf(2) != nullptr; }));
    const zel_test::UnqueuedClock start;
    EXPECT_TRUE(m_ftp->Close());
    EXPECT_LT(start.Elapsed(), std::chrono::seconds(5));
    EXPECT_FALSE(m_ftp->IsBusy());
    // The end is still reported for an aborted transfer, and it can be received after Close has
    // returned.
    EXPECT_EQ(WaitDone(), 12000u + 42);  // aborted
    EXPECT_EQ(ReadFile(LocalPath("big.bin")), "old");
    EXPECT_EQ(Leftovers(m_local.path(), {"big.bin"}), std::vector<std::string>{});

    Posted().clear();
    // There is no new SetServerInfo: the settings outlive Close.
    ASSERT_TRUE(m_ftp->Download(L"/snap/small.jpg", Local("small.jpg").c_str(), 2, nullptr, FALSE));
    EXPECT_EQ(WaitDone(), 0u);
    m_ftp->Close();
    EXPECT_EQ(ReadFile(LocalPath("small.jpg")), "small");
}

TEST_F(FtpCtrlTest, DestructorDuringATransferAbortsAndJoins) {
    Serve(54, {"--throttle", "50000"});
    // Also creates the snap folder, which the upload needs as it runs without the folder flag.
    m_server.Put("snap/big.bin", RandomBytes(1000000));
    WriteFile(LocalPath("up.bin"), RandomBytes(1000000, 2));
    ASSERT_TRUE(m_ftp->Upload(L"/snap/up.bin", Local("up.bin").c_str(), 2, nullptr, FALSE));
    ASSERT_TRUE(PumpFtpUntil([] { return LastOf(2) != nullptr; }));
    size_t seen = m_observer.Steps().size();
    const zel_test::UnqueuedClock start;
    m_ftp.reset();
    EXPECT_LT(start.Elapsed(), std::chrono::seconds(5));
    // Nothing reaches the observer once the client is going.
    EXPECT_LE(m_observer.Steps().size(), seen + 2);

    // A new client downloads from the same server.
    m_ftp = NewClient();
    Posted().clear();
    ASSERT_TRUE(m_ftp->SetServerInfo(m_server.Host().c_str(), kUserW, kPasswordW, m_server.Port()));
    ASSERT_TRUE(m_ftp->Download(L"/snap/big.bin", Local("big.bin").c_str(), 2, nullptr, FALSE));
    ASSERT_TRUE(PumpFtpUntil([] { return LastOf(2) != nullptr; }));
    // The same for a download, which has a partial file to remove: afterwards just up.bin may
    // remain.
    m_ftp.reset();
    EXPECT_EQ(Leftovers(m_local.path(), {"up.bin"}), std::vector<std::string>{});
}

// ---- remote files, error texts, secrets -----------------------------------------------------

TEST_F(FtpCtrlTest, FindRemoteFile) {
    Serve(55);
    m_server.Put("snap/IMG_0001.JPG", "a");
    m_server.Put("snap/notes.txt", "b");
    struct Case {
        const wchar_t* folder;
        const wchar_t* pattern;
        win32::BOOL found;
    } cases[] = {
        {L"/snap", L"IMG_0001.JPG", TRUE},
        {L"/snap", L"img_0001.jpg", TRUE},
        {L"/snap", L"*.jpg", TRUE},
        {L"/snap", L"IMG_????.JPG", TRUE},
        {L"/snap", L"*.*", TRUE},
        {L"/snap", L"*.png", FALSE},
        {L"/snap", L"IMG_0002.JPG", FALSE},
        {L"/nothere", L"*", FALSE},
        {L"/snap\r\nDELE /snap/notes.txt", L"*", FALSE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(m_ftp->FindRemoteFile(c.folder, c.pattern), c.found)
            << std::string(c.pattern, c.pattern + wcslen(c.pattern));
    }
    // The search leaves the connection in the login folder: a relative path on the same
    // connection means what it meant before.
    ASSERT_TRUE(m_ftp->FindRemoteFile(L"/snap", L"notes.txt"));
    // Had the search stayed in /snap, this path would mean /snap/snap/notes.txt and the download
    // would fail.
    ASSERT_TRUE(m_ftp->Download(L"snap/notes.txt", Local("notes.txt").c_str(), 0, nullptr, FALSE));
    EXPECT_EQ(WaitDone(), 0u);
    m_ftp->Close();
    EXPECT_EQ(ReadFile(LocalPath("notes.txt")), "b");
    // The last row's folder carries a DELE for this very file; that it is still there shows the
    // command did not run.
    EXPECT_TRUE(fs::exists(m_server.Path("snap/notes.txt")));
    EXPECT_FALSE(Has(m_server.CommandsThrough("CWD /nothere"), "DELE"));
}

TEST_F(FtpCtrlTest, ErrorTextsOfBothRanges) {
    std::wstring text;
    // Codes below the base are read as errno values, those above it as libcurl's. Neither needs a
    // server to be set.
    ASSERT_TRUE(m_ftp->GetFtpErrorText(2, text));
    EXPECT_EQ(text, L"No such file or directory");
    ASSERT_TRUE(m_ftp->GetFtpErrorText(12000 + 28, text));
    EXPECT_EQ(text, L"Timeout was reached");

    // A local file that cannot be written: its errno.
    Serve(56);
    m_server.Put("a.jpg", "x");
    ASSERT_TRUE(
        m_ftp->Download(L"a.jpg", Local("no/such/folder/a.jpg").c_str(), 2, nullptr, FALSE));
    uint32_t code = WaitDone();
    EXPECT_EQ(code, 2u);
    m_ftp->Close();
}

// Reads what the process writes to its standard error while it is captured.
class StderrCapture {
public:
    StderrCapture() {
        std::fflush(stderr);
        // Keeps a second descriptor for the real standard error, so that Stop can put it back.
        // Stop has to be called exactly once, since it alone restores descriptor 2 and closes the
        // file.
        m_saved = dup(2);
        m_file = std::tmpfile();
        // Redirecting the descriptor, not the stream, also catches what libraries and other
        // threads write to it directly.
        dup2(fileno(m_file), 2);
    }
    std::string Stop() {
        // Flushed before the switch, so that buffered text still lands in the file.
        std::fflush(stderr);
        dup2(m_saved, 2);
        close(m_saved);
        // Descriptor 2 and m_file shared one file position, which the captured output has moved to
        // the end.
        std::rewind(m_file);
        std::string out;
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, m_file)) > 0) out.append(buf, n);
        std::fclose(m_file);
        return out;
    }

private:
    int m_saved = -1;
    std::FILE* m_file = nullptr;
};

TEST_F(FtpCtrlTest, ThePasswordAppearsInNoOutputAndNoErrorText) {
    Serve(57);
    m_server.Put("a.jpg", "x");
    // Covers both a login that works and one that is refused, as either could print the
    // credentials.
    StderrCapture capture;
    ASSERT_TRUE(m_ftp->Download(L"/a.jpg", Local("a.jpg").c_str(), 2, nullptr, FALSE));
    EXPECT_EQ(WaitDone(), 0u);
    m_ftp->Close();
    // The wrong password contains the right one, so a single search for "Sec-ret_91" finds either.
    ASSERT_TRUE(m_ftp->SetServerInfo(m_server.Host().c_str(), kUserW, L"Wrong-Sec-ret_91",
                                     m_server.Port()));
    Posted().clear();
    ASSERT_TRUE(m_ftp->Download(L"/a.jpg", Local("b.jpg").c_str(), 2, nullptr, FALSE));
    uint32_t code = WaitDone();
    m_ftp->Close();
    std::string err = capture.Stop();
    EXPECT_EQ(err.find("Sec-ret_91"), std::string::npos);
    std::wstring text;
    m_ftp->GetFtpErrorText(code, text);
    EXPECT_NE(text.find(L"530"), std::wstring::npos);
    EXPECT_EQ(text.find(L"Sec-ret_91"), std::wstring::npos);
    // Each posted value is tried as an error code, whatever its phase.
    for (const Step& s : Posted()) {
        m_ftp->GetFtpErrorText(s.value, text);
        EXPECT_EQ(text.find(L"Sec-ret_91"), std::wstring::npos);
    }
}

TEST_F(FtpCtrlTest, SettingsAreCheckedAndCut) {
    EXPECT_FALSE(m_ftp->SetServerInfo(nullptr, kUserW, kPasswordW, 21));
    EXPECT_FALSE(m_ftp->SetServerInfo(L"127.0.0.1", nullptr, kPasswordW, 21));
    EXPECT_FALSE(m_ftp->SetServerInfo(L"127.0.0.1", kUserW, nullptr, 21));
    // A line break would end the login command and start another.
    EXPECT_FALSE(m_ftp->SetServerInfo(L"127.0.0.1", L"u\r\nDELE x", kPasswordW, 21));
    EXPECT_FALSE(m_ftp->SetServerInfo(L"127.0.0.1", kUserW, L"p\nDELE x", 21));
    EXPECT_TRUE(m_ftp->SetServerInfo(L"127.0.0.1", kUserW, kPasswordW, 21, nullptr, nullptr));

    // The user is cut at 31 characters: the server's account of 31 accepts the login.
    Serve(58, {"--user", std::string(31, 'u')});
    std::wstring longUser(40, L'u');
    m_server.Put("a.jpg", "x");
    // The 40 characters are accepted and shortened, not refused. The proxy arguments are accepted
    // too, and the transfer still reaches the loopback server.
    ASSERT_TRUE(m_ftp->SetServerInfo(m_server.Host().c_str(), longUser.c_str(), kPasswordW,
                                     m_server.Port(), L"proxy:3128", L"<local>"));
    ASSERT_TRUE(m_ftp->Download(L"/a.jpg", Local("a.jpg").c_str(), 2, nullptr, FALSE));
    EXPECT_EQ(WaitDone(), 0u);
    m_ftp->Close();
    std::vector<std::string> cmds = m_server.CommandsThrough("USER");
    EXPECT_EQ(cmds.back(), "USER " + std::string(31, 'u'));
}

}  // namespace
