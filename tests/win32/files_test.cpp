#include "win32/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "test_util.h"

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
}

// A link at the path is replaced by the file; what it pointed at is not written through it.
TEST(Files, ReplaceFileContentNeverWritesThroughALink) {
    TempDir dir;
    const std::string target = dir.path() + "/elsewhere.ini";
    const std::string link = dir.path() + "/sys.ini";
    Put(target, "untouched");
    fs::create_symlink(target, link);
    ASSERT_TRUE(ReplaceFileContent(link, "[new]\r\n", 0600));
    EXPECT_FALSE(fs::is_symlink(link));
    EXPECT_EQ(Content(link), "[new]\r\n");
    EXPECT_EQ(Content(target), "untouched");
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
