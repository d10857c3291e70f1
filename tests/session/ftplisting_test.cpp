// The readers of FTP listings: the size of a file by its listing line, names and patterns.
#include "session/ftplisting.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace {

struct SizeCase {
    const char* listing;
    const char* name;
    uint32_t size;
};

TEST(FtpListing, SizeOfAFileByItsListingLine) {
    const SizeCase cases[] = {
        {"1234 x y run.txt", "run.txt", 1234},
        {"1234 x y run.txt\r\n", "run.txt", 1234},
        {"1234   x  y   run.txt", "run.txt", 1234},  // runs of spaces
        {"1234 x y RUN.TXT", "run.txt", 1234},       // case does not count
        {"1 x y a.txt\n2 x y run.txt\n3 x y run.txt", "run.txt", 2},
        // A name that only contains the file name, or is contained in it, is another file.
        {"99 x y un.txt", "run.txt", kFtpNoSize},
        {"99 x y run.txt.bak", "run.txt", kFtpNoSize},
        {"99 x y xrun.txt\n5 x y run.txt", "run.txt", 5},
        // The fourth token is the name: later tokens do not count.
        {"99 x y run.txt extra", "run.txt", 99},
        {"99 x y a b run.txt", "run.txt", kFtpNoSize},
        // The size must be a decimal number below 0xFFFFFFFF.
        {"4294967294 x y a", "a", 4294967294u},
        {"4294967295 x y a", "a", kFtpNoSize},
        {"99999999999 x y a", "a", kFtpNoSize},
        {"-1 x y a", "a", kFtpNoSize},
        {"12k x y a", "a", kFtpNoSize},
        {"0 x y a", "a", 0},
        // "." and ".." are never files.
        {"1 x y .", ".", kFtpNoSize},
        {"1 x y ..", "..", kFtpNoSize},
        // A long Unix listing puts other things there: not found, the size comes from SIZE.
        {"-rw-r--r--   1 owner group 4321 Dec 14 10:09 run.txt", "run.txt", kFtpNoSize},
        {"", "run.txt", kFtpNoSize},
        {"1234 x y run.txt", "", kFtpNoSize},
        {"1 x y", "y", kFtpNoSize},
    };
    for (const SizeCase& c : cases) {
        EXPECT_EQ(FtpListingFileSize(c.listing, c.name), c.size)
            << "listing \"" << c.listing << "\" name \"" << c.name << "\"";
    }
}

TEST(FtpListing, GbkNamesCompareByCharacter) {
    // 快照 in GBK; the second bytes of a double-byte character never fold like ASCII letters.
    EXPECT_TRUE(FtpNameEquals("\xbf\xec\xd5\xd5.JPG", "\xbf\xec\xd5\xd5.jpg"));
    EXPECT_FALSE(FtpNameEquals("\x81\x41.jpg", "\x81\x61.jpg"));
    EXPECT_TRUE(FtpNameEquals("\x81\x41.jpg", "\x81\x41.JPG"));
    EXPECT_FALSE(FtpNameEquals("a", "ab"));
    EXPECT_EQ(FtpListingFileSize("7 x y \x81\x61.jpg", "\x81\x41.jpg"), kFtpNoSize);
    EXPECT_EQ(FtpListingFileSize("7 x y \x81\x41.JPG", "\x81\x41.jpg"), 7u);
}

TEST(FtpListing, PatternsMatchAsWindowsDoes) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*.*", "README", true},
        {"*", "a.jpg", true},
        {"*.jpg", "IMG.JPG", true},
        {"*.jpg", "a.jpeg", false},
        {"IMG_????.JPG", "img_0001.jpg", true},
        {"IMG_????.JPG", "IMG_001.JPG", false},
        {"a*b*c", "aXXbYYc", true},
        {"a*b*c", "aXXbYY", false},
        {"", "", true},
        {"", "a", false},
        {"?", "\xbf\xec", true},  // a double-byte character is one character
        {"\x81?", "\x81\x41", false},
        {"*\xd5\xd5*", "\xbf\xec\xd5\xd5.jpg", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FtpPatternMatch(c.pattern, c.name), c.match)
            << "pattern \"" << c.pattern << "\" name \"" << c.name << "\"";
    }
}

// Every input kept for the fuzzer runs through the buffer entry; the expected sizes are
// those of the cases the inputs stand for.
TEST(FtpListing, CorpusInputs) {
    const std::map<std::string, uint32_t> expected = {
        {"made_up_line.txt", 1234},
        {"unix_long_format.txt", kFtpNoSize},
        {"substring_names.txt", 77},
        {"oversized_sizes.txt", kFtpNoSize},
        {"gbk_names.txt", 5},
        {"gbk_trail_bytes.txt", kFtpNoSize},
        {"dot_entries.txt", kFtpNoSize},
        {"short_lines.txt", kFtpNoSize},
    };
    size_t seen = 0;
    for (const auto& e :
         std::filesystem::directory_iterator(ZEL_SOURCE_DIR "/tests/corpus/ftp_listing")) {
        std::ifstream in(e.path(), std::ios::binary);
        std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        uint32_t size = FtpListingFileSizeFromBuffer(reinterpret_cast<const uint8_t*>(data.data()),
                                                     data.size());
        auto it = expected.find(e.path().filename().string());
        if (it != expected.end()) {
            EXPECT_EQ(size, it->second) << e.path();
            ++seen;
        }
    }
    EXPECT_EQ(seen, expected.size());
    EXPECT_EQ(FtpListingFileSizeFromBuffer(nullptr, 0), kFtpNoSize);
}

}  // namespace
