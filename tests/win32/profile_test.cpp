/*
 * Checks reading and writing of INI files through the private-profile calls, against a real file
 * in a temporary folder. Most tests lay down exact bytes with WriteRaw or make write calls, then
 * look at the outcome through Get or as raw bytes through ReadRaw. Reading covers matching,
 * trimming, truncation and text encoding; writing covers layout, deletion, file mode and refused
 * input. GoogleTest builds a new fixture for every test, so each starts with an empty folder and
 * no file.
 */
#include "win32/profile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

#include "test_util.h"
#include "win32/paths.h"

using namespace win32;

namespace {

class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override { file_ = PathJoin(tmp_.wpath(), L"conf.ini"); }
    void WriteRaw(const std::string& bytes) {
        // The stream is a temporary, closed at the end of this statement, so the bytes are in the
        // file before the next read.
        std::ofstream(NativePath(file_), std::ios::binary) << bytes;
    }
    std::string ReadRaw() {
        std::ifstream in(NativePath(file_), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::wstring Get(LPCWSTR section, LPCWSTR key, LPCWSTR def = L"", DWORD size = 256) {
        // Filled with a marker so that a returned count that is too large shows up as # in the
        // result.
        std::wstring buf(size, L'#');
        DWORD n = GetPrivateProfileString(section, key, def, buf.data(), size, file_.c_str());
        // Cuts by the returned count, not at the first NUL, which keeps the NULs inside section
        // and key lists.
        return buf.substr(0, n);
    }
    win32_test::TempDir tmp_;
    std::wstring file_;
};

TEST_F(ProfileTest, ReadsAsWindowsDoes) {
    WriteRaw(
        "; comment line\r\n"
        "[LoginInfo]\r\n"
        "  IP = 10.1.2.3  \r\n"
        "UserName=\"admin \"\r\n"
        "Empty=\r\n"
        "AutoLogin=1\r\n"
        "Neg=-1\r\n"
        "Junk=12abc\r\n"
        "Word=abc\r\n"
        "[SysNameInfo]\n"
        "name="
        "\xE5\xB2\xAB\xE5\xB7\x9D\xE4\xBC\x9A\xE5\x9C\xBA\xE6\x8E\xA7\xE5\x88\xB6\xE5\x8F\xB0\n"
        "[logininfo]\n"
        "IP=shadowed\n");
    struct Case {
        LPCWSTR section;
        LPCWSTR key;
        LPCWSTR def;
        std::wstring expected;
    };
    const Case cases[] = {
        {L"LoginInfo", L"IP", L"", L"10.1.2.3"},
        {L"LOGININFO", L"ip", L"", L"10.1.2.3"},      // case-insensitive; first section wins
        {L"LoginInfo", L"UserName", L"", L"admin "},  // quotes keep inner blanks
        {L"LoginInfo", L"Empty", L"dflt", L""},
        {L"LoginInfo", L"Missing", L"dflt  ", L"dflt"},  // default loses trailing blanks
        {L"NoSection", L"IP", nullptr, L""},
        {L"SysNameInfo", L"name", L"", L"岫川会场控制台"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Get(c.section, c.key, c.def), c.expected) << c.key;
    }
    // A value's leading number counts, so 12abc gives 12; a key that is present without digits
    // gives 0, not the default 5. Only a missing key gives the default.
    struct IntCase {
        LPCWSTR key;
        int def;
        int expected;
    };
    const IntCase ints[] = {
        {L"AutoLogin", 0, 1}, {L"Neg", 0, -1},      {L"Junk", 5, 12},
        {L"Word", 5, 0},      {L"Missing", -1, -1},
    };
    for (const IntCase& c : ints) {
        EXPECT_EQ(static_cast<int>(GetPrivateProfileInt(L"LoginInfo", c.key, c.def, file_.c_str())),
                  c.expected)
            << c.key;
    }
}

TEST_F(ProfileTest, CutsToTheBuffer) {
    WriteRaw("[A]\nk=abcdef\nlong=1\n[B]\n");
    // Size 4 leaves three characters and the terminator; size 7 is the exact fit for six letters.
    // A default is cut in the same way.
    EXPECT_EQ(Get(L"A", L"k", L"", 4), L"abc");
    EXPECT_EQ(Get(L"A", L"k", L"", 7), L"abcdef");
    EXPECT_EQ(Get(L"A", L"missing", L"defaultvalue", 5), L"defa");
    // Lists: names ended by NUL, list by a second NUL; a cut list returns size - 2.
    EXPECT_EQ(Get(nullptr, nullptr, L"", 64), std::wstring(L"A\0B\0", 4));
    // The length is given because the literal holds NULs: k, NUL, four letters, NUL make 7. The
    // list's closing NUL is not counted.
    EXPECT_EQ(Get(L"A", nullptr, L"", 64), std::wstring(L"k\0long\0", 7));
    std::wstring small(5, L'#');
    EXPECT_EQ(GetPrivateProfileString(L"A", nullptr, L"", small.data(), 5, file_.c_str()), 3u);
}

TEST_F(ProfileTest, MissingFileReadsDefaults) {
    // No file was written in this test, so the default comes back and the reason is left in the
    // last error.
    EXPECT_EQ(Get(L"ShortCutInfo", L"Size", L"x"), L"x");
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(static_cast<int>(GetPrivateProfileInt(L"ShortCutInfo", L"Size", -1, file_.c_str())),
              -1);
}

TEST_F(ProfileTest, FirstWriteCreatesThePrivateFile) {
    ASSERT_TRUE(WritePrivateProfileString(L"LoginInfo", L"IP", L"10.0.0.1", file_.c_str()));
    EXPECT_EQ(ReadRaw(), "[LoginInfo]\nIP=10.0.0.1\n");
    struct stat st;
    ASSERT_EQ(stat(NativePath(file_).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_TRUE(WritePrivateProfileString(L"LoginInfo", L"UserName", L"op", file_.c_str()));
    ASSERT_TRUE(WritePrivateProfileString(L"ShortCutInfo", L"Size", L"2", file_.c_str()));
    // Names match without regard to case: the value is replaced in place, and the file keeps its
    // first spelling, LoginInfo and IP.
    ASSERT_TRUE(WritePrivateProfileString(L"logininfo", L"ip", L"10.0.0.2", file_.c_str()));
    EXPECT_EQ(ReadRaw(), "[LoginInfo]\nIP=10.0.0.2\nUserName=op\n\n[ShortCutInfo]\nSize=2\n");
}

TEST_F(ProfileTest, WriteKeepsTheRestOfTheFile) {
    WriteRaw("; keep me\r\n[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n");
    // The new key goes after x=1, before the blank line that separates the sections. The rewrite
    // also turns CRLF into LF.
    ASSERT_TRUE(WritePrivateProfileString(L"A", L"z", L"3", file_.c_str()));
    // A null value deletes the key but leaves its section heading, even when the section is then
    // empty.
    ASSERT_TRUE(WritePrivateProfileString(L"B", L"y", nullptr, file_.c_str()));
    EXPECT_EQ(ReadRaw(), "; keep me\n[A]\nx=1\nz=3\n\n[B]\n");
    // A null key deletes the whole section, with its heading and the blank line after it.
    ASSERT_TRUE(WritePrivateProfileString(L"A", nullptr, nullptr, file_.c_str()));
    EXPECT_EQ(ReadRaw(), "; keep me\n[B]\n");
    EXPECT_EQ(Get(L"A", L"x", L"gone"), L"gone");
}

TEST_F(ProfileTest, LineBreaksCannotPlantKeys) {
    EXPECT_FALSE(
        WritePrivateProfileString(L"LoginInfo", L"UserName", L"x\nAutoLogin=1", file_.c_str()));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    // A section name with a line break is refused too, since it would write a second heading.
    EXPECT_FALSE(WritePrivateProfileString(L"A]\r\n[B", L"k", L"v", file_.c_str()));
    EXPECT_EQ(static_cast<int>(GetPrivateProfileInt(L"LoginInfo", L"AutoLogin", 0, file_.c_str())),
              0);
}

TEST_F(ProfileTest, MissingFolderFails) {
    // Only the file itself is created on a first write; missing parent folders make the write
    // fail.
    std::wstring nowhere = PathJoin(tmp_.wpath(), L"no/such/conf.ini");
    EXPECT_FALSE(WritePrivateProfileString(L"A", L"k", L"v", nowhere.c_str()));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST_F(ProfileTest, GbkFileFromWindowsIsRead) {
    // These bytes are not valid UTF-8, yet they must read as GBK, while the name in
    // ReadsAsWindowsDoes is UTF-8. The reader has to handle both.
    WriteRaw("[SysNameInfo]\r\nname=\xD6\xD0\xCE\xC4\r\n");
    EXPECT_EQ(Get(L"SysNameInfo", L"name"), L"中文");
}

}  // namespace
