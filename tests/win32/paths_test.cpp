/*
 * Checks how folders are found and how Windows style paths map to the native file system.
 * Environment variables decide the application data folder, both kinds of separator are accepted,
 * and failures are reported as Windows error codes. The tests that create files or folders do so
 * below a temporary folder. The last one checks how a file's mode decides its privacy.
 */
#include "win32/paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <utility>

#include "test_util.h"

using namespace win32;
using win32_test::ScopedEnv;
using win32_test::TempDir;

namespace {

TEST(Paths, AppDataFolderFollowsXdgThenHome) {
    {
        // The trailing slash must be dropped from the answer.
        ScopedEnv xdg("XDG_CONFIG_HOME", "/srv/conf/");
        EXPECT_EQ(GetAppDataFolder(), L"/srv/conf");
    }
    {
        ScopedEnv xdg("XDG_CONFIG_HOME", std::nullopt);
        ScopedEnv home("HOME", "/home/op");
        EXPECT_EQ(GetAppDataFolder(), L"/home/op/.config");
        wchar_t path[MAX_PATH];
        ASSERT_EQ(SHGetFolderPath(nullptr, CSIDL_APPDATA, nullptr, 0, path), S_OK);
        EXPECT_STREQ(path, L"/home/op/.config");
    }
    {
        // A relative XDG_CONFIG_HOME is not valid and is ignored.
        ScopedEnv xdg("XDG_CONFIG_HOME", "rel/conf");
        ScopedEnv home("HOME", "/home/op");
        EXPECT_EQ(GetAppDataFolder(), L"/home/op/.config");
    }
}

TEST(Paths, AppDataTooLongForMaxPathFails) {
    // The path is 301 characters long and MAX_PATH is 260 with the terminator, so the call has to
    // fail rather than hand back a shortened folder.
    ScopedEnv xdg("XDG_CONFIG_HOME", "/" + std::string(300, 'a'));
    wchar_t path[MAX_PATH];
    EXPECT_EQ(SHGetFolderPath(nullptr, CSIDL_APPDATA, nullptr, 0, path), E_FAIL);
}

TEST(Paths, ProgramFolderHoldsThisProgram) {
    std::wstring folder = GetProgramFolder();
    ASSERT_FALSE(folder.empty());
    // This folder ends in a slash, unlike the application data folder, so a file name can be
    // appended directly.
    EXPECT_EQ(folder.back(), L'/');
    wchar_t exe[4096];
    DWORD n = GetModuleFileName(nullptr, exe, 4096);
    ASSERT_GT(n, folder.size());
    EXPECT_EQ(std::wstring(exe, folder.size()), folder);
    EXPECT_TRUE(PathFileExists(exe));

    wchar_t small[4];
    // A name that does not fit is cut to three characters and a terminator, and the return value
    // equals the buffer size. Callers have to treat that as a failure, not as a length.
    EXPECT_EQ(GetModuleFileName(nullptr, small, 4), 4u);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(small[3], L'\0');
}

TEST(Paths, SeparatorsAcceptedAlike) {
    struct Case {
        const wchar_t* folder;
        const wchar_t* name;
        const wchar_t* joined;
    };
    // Exactly one separator ends up between the parts, whether both sides bring one or just one
    // does. A leading separator in the name does not make it absolute: "/a/b/" and "/c" give
    // "/a/b/c".
    const Case cases[] = {
        {L"skin\\", L"index.xml", L"skin/index.xml"},
        {L"skin", L"\\img\\a.png", L"skin/img/a.png"},
        {L"/a/b/", L"/c", L"/a/b/c"},
        {L"/a\\b", L"c\\d", L"/a/b/c/d"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PathJoin(c.folder, c.name), c.joined) << c.joined;
    }
    // The native path is UTF-8, so each of the two Chinese characters becomes three bytes.
    EXPECT_EQ(NativePath(L"skin\\图片\\a.png"), "skin/\xE5\x9B\xBE\xE7\x89\x87/a.png");
}

TEST(Paths, CreateDirectoryReportsWindowsErrors) {
    TempDir tmp;
    std::wstring dir = PathJoin(tmp.wpath(), L"zel");
    EXPECT_FALSE(PathFileExists(dir.c_str()));
    EXPECT_TRUE(CreateDirectory(dir.c_str(), nullptr));
    EXPECT_TRUE(PathFileExists(dir.c_str()));
    EXPECT_FALSE(CreateDirectory(dir.c_str(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    // Just the last level is created, so missing parents are an error of their own.
    std::wstring deep = PathJoin(tmp.wpath(), L"no\\such\\dir");
    EXPECT_FALSE(CreateDirectory(deep.c_str(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

// Only a regular file of this user with mode 0600 may hold secrets.
TEST(Paths, FilePrivacyAsksForAFileOfThisUserWithMode0600) {
    TempDir dir;
    const std::string file = dir.path() + "/secret.ini";
    EXPECT_EQ(GetFilePrivacy(L""), FilePrivacy::Missing);
    EXPECT_EQ(GetFilePrivacy(PathJoin(dir.wpath(), L"secret.ini")), FilePrivacy::Missing);
    FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    // The mode has to match exactly. Even 0400, which gives others nothing, counts as Open, and so
    // does 0700, which merely adds the execute bit. chmod sets each mode outright, because the one
    // fopen gives depends on the umask.
    for (const auto& [mode, privacy] : {std::pair{0600, FilePrivacy::Private},
                                        {0644, FilePrivacy::Open},
                                        {0640, FilePrivacy::Open},
                                        {0400, FilePrivacy::Open},
                                        {0700, FilePrivacy::Open}}) {
        ASSERT_EQ(chmod(file.c_str(), static_cast<mode_t>(mode)), 0);
        EXPECT_EQ(GetFilePrivacy(PathJoin(dir.wpath(), L"secret.ini")), privacy)
            << std::oct << mode;
    }
    EXPECT_EQ(GetFilePrivacy(dir.wpath()), FilePrivacy::Open);  // a folder
}

}  // namespace
