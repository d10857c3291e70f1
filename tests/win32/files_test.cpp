#include "win32/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "test_util.h"
#include "tests/common/not_a_file.h"
#include "win32/files_private.h"

using namespace win32;
using win32_test::TempDir;
namespace fs = std::filesystem;

namespace {

std::string Content(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

void Put(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The names in the folder: a replacement leaves nothing of its own behind.
size_t Entries(const std::string& folder) {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder)) ++n;
    return n;
}

TEST(Files, ReplaceFileContentWritesTheBytesWithTheGivenMode) {
    TempDir dir;
    const std::string file = dir.path() + "/title.bmp";
    const std::string bytes("BM\0\x01\xff tail", 10);
    ASSERT_TRUE(ReplaceFileContent(file, bytes, 0644));
    EXPECT_EQ(Content(file), bytes);
    uint32_t mode = 0;
    ASSERT_TRUE(GetFileMode(file, &mode));
    EXPECT_EQ(mode, 0644u);

    // An existing file takes the new content and the mode asked for, whatever it had.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(ReplaceFileContent(file, "", 0640));
    EXPECT_EQ(Content(file), "");
    ASSERT_TRUE(GetFileMode(file, &mode));
    EXPECT_EQ(mode, 0640u);
    EXPECT_EQ(Entries(dir.path()), 1u);
    EXPECT_FALSE(GetFileMode(dir.path() + "/none", &mode));

    // A file made as programs make theirs: the umask takes its bits away.
    const mode_t saved = umask(027);
    const BOOL made =
        ReplaceFileContent(dir.path() + "/shot.png", bytes, 0666, FileModeRule::kLessUmask);
    umask(saved);
    ASSERT_TRUE(made);
    ASSERT_TRUE(GetFileMode(dir.path() + "/shot.png", &mode));
    EXPECT_EQ(mode, 0640u);
}

// Only a regular file is replaced: a device, a link (to a file or to nothing) or a folder at
// the path refuses the write, stays as it was and gets nothing beside it.
class FilesRefuse : public ::testing::TestWithParam<testcommon::NotAFile> {};

TEST_P(FilesRefuse, AnythingButARegularFileAtThePath) {
    TempDir dir;
    const std::string path = dir.path() + "/sys.ini";
    const std::string why = testcommon::MakeNotAFile(GetParam(), path);
    if (!why.empty()) GTEST_SKIP() << "cannot be made here: " << why;

    EXPECT_FALSE(ReplaceFileContent(path, "[new]\r\n", 0600));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    FileReplacement file(path, 0666, FileModeRule::kLessUmask);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.Error(), GetParam() == testcommon::NotAFile::kFolder ? EISDIR : EPERM);
    EXPECT_FALSE(file.Write("x"));
    EXPECT_FALSE(file.Commit());

    EXPECT_TRUE(testcommon::NotAFileIntact(GetParam(), path));
    EXPECT_EQ(testcommon::NamesIn(dir.path()), testcommon::NamesOfNotAFile(GetParam(), path));
}

INSTANTIATE_TEST_SUITE_P(Table, FilesRefuse, ::testing::ValuesIn(testcommon::kNotAFiles),
                         testcommon::NotAFileCaseName);

// The fresh file is made under a name of its own: whatever already stands at a name it draws
// (a link, a link to nothing, another file) is neither followed nor overwritten, and the next
// name is taken.
uint32_t CountingDraw() {
    static uint32_t next = 0;
    return ++next;
}

TEST(Files, AFreshNameThatIsTakenIsNeitherFollowedNorOverwritten) {
    TempDir dir;
    const std::string path = dir.path() + "/title.bmp";
    const std::string victim = dir.path() + "/victim";
    Put(victim, "kept");
    detail::SetFreshNameDraw(&CountingDraw);
    const uint32_t first = CountingDraw() + 1;
    const std::string linked = detail::FreshFileName(path, first);
    const std::string dangling = detail::FreshFileName(path, first + 1);
    const std::string taken = detail::FreshFileName(path, first + 2);
    fs::create_symlink(victim, linked);
    fs::create_symlink(dir.path() + "/nothing", dangling);
    Put(taken, "another's");

    const bool written = ReplaceFileContent(path, "BM new", 0644);
    detail::SetFreshNameDraw(nullptr);
    ASSERT_TRUE(written);
    EXPECT_EQ(Content(path), "BM new");
    EXPECT_EQ(Content(victim), "kept");
    EXPECT_EQ(fs::read_symlink(linked), victim);
    EXPECT_EQ(fs::read_symlink(dangling), dir.path() + "/nothing");
    EXPECT_FALSE(fs::exists(dir.path() + "/nothing"));
    EXPECT_EQ(Content(taken), "another's");
    EXPECT_EQ(Entries(dir.path()), 5u);
}

// A write that fails or is given up leaves nothing beside the path: not when the writer is
// dropped, not when something other than a regular file came to the path meanwhile.
TEST(Files, AFailedOrAbandonedReplacementLeavesNothingBehind) {
    TempDir dir;
    const std::string path = dir.path() + "/big.bin";
    {
        FileReplacement file(path, 0600);
        ASSERT_TRUE(file.IsOpen());
        ASSERT_TRUE(file.Write("half"));
        EXPECT_EQ(Entries(dir.path()), 1u);
    }
    EXPECT_EQ(Entries(dir.path()), 0u);

    FileReplacement file(path, 0600);
    ASSERT_TRUE(file.Write("whole"));
    fs::create_directory(path);
    Put(path + "/inside.txt", "kept");
    EXPECT_FALSE(file.Commit());
    EXPECT_EQ(file.Error(), EISDIR);
    EXPECT_EQ(Content(path + "/inside.txt"), "kept");
    EXPECT_EQ(Entries(dir.path()), 1u);
}

// A replacement that cannot be made leaves the old file as it was and nothing beside it.
TEST(Files, ReplaceFileContentThatFailsChangesNothing) {
    TempDir dir;
    EXPECT_FALSE(ReplaceFileContent(dir.path() + "/no/such/folder/a.ini", "x", 0600));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);

    // The rename fails: a folder that is not empty stands at the path.
    const std::string busy = dir.path() + "/busy";
    fs::create_directory(busy);
    Put(busy + "/inside.txt", "kept");
    EXPECT_FALSE(ReplaceFileContent(busy, "x", 0600));
    EXPECT_NE(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_TRUE(fs::is_directory(busy));
    EXPECT_EQ(Content(busy + "/inside.txt"), "kept");
    EXPECT_EQ(Entries(dir.path()), 1u);
}

// A folder is made once and must be a folder itself; a link to one does not count.
TEST(Files, EnsureFolderAcceptsOnlyARealFolder) {
    TempDir dir;
    const std::string folder = dir.path() + "/titles";
    ASSERT_TRUE(EnsureFolder(folder, 0755));
    EXPECT_TRUE(EnsureFolder(folder, 0755));
    EXPECT_TRUE(fs::is_directory(folder));
    fs::create_directory_symlink(folder, dir.path() + "/link");
    EXPECT_FALSE(EnsureFolder(dir.path() + "/link", 0755));
    Put(dir.path() + "/file", "");
    EXPECT_FALSE(EnsureFolder(dir.path() + "/file", 0755));
    EXPECT_FALSE(EnsureFolder("", 0755));
}

}  // namespace
