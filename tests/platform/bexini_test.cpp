#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/bexini.h"

namespace {

// A folder of its own per test, removed at the end.
class BexIniTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "zel-ini-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        m_path = m_dir + "/t.ini";
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    void Write(const std::string& text) { std::ofstream(m_path, std::ios::binary) << text; }
    std::string Content() const {
        std::ifstream in(m_path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::string Get(const char* section, const char* key, int* found = nullptr) {
        char out[2048] = "untouched";
        int r = GetRegKeyString(m_path.c_str(), section, key, "dflt", out, sizeof(out));
        if (found != nullptr) *found = r;
        return out;
    }
    std::string m_dir, m_path;
};

TEST_F(BexIniTest, ReadingRulesAsATable) {
    struct Case {
        const char* file;
        const char* section;
        const char* key;
        int found;
        const char* value;
    } cases[] = {
        // blanks inside the brackets, a section in small letters asked for in capitals
        {"[  net  ]\nip = 1.2.3.4\n", "NET", "IP", 1, "1.2.3.4"},
        {"[Net]\r\n\tip\t=\t 5 \r\n", "net", "ip", 1, "5"},
        // comment lines of every kind are not read; a semicolon inside a value stays
        {"[a]\n#k=1\n;k=2\n//k=3\n--k=4\nk=a;b\n", "a", "k", 1, "a;b"},
        {"[a]\n  # k = 1\n", "a", "k", 0, "dflt"},
        // the first matching section and key win; other lines are ignored
        {"[a]\nnoise\nk=1\nk=2\n[A]\nk=3\n", "a", "k", 1, "1"},
        // a key of the next section is not the section's
        {"[a]\n[b]\nk=1\n", "a", "k", 0, "dflt"},
        // "[]" is no header (two characters), keys before any header belong to none
        {"k=0\n[]\nk=1\n", "", "k", 0, "dflt"},
        // an empty value, "=" inside a value, a missing section
        {"[a]\nk=\nj = x=y\n", "a", "k", 1, ""},
        {"[a]\nk=\nj = x=y\n", "a", "j", 1, "x=y"},
        {"[a]\nk=1\n", "b", "k", 0, "dflt"},
        // names compared over their first 50 characters
        {"[s]\nKEY_0123456789012345678901234567890123456789012345_a = 1\n", "s",
         "key_0123456789012345678901234567890123456789012345_b", 1, "1"},
        // the last line without a line end
        {"[a]\nk = last", "a", "k", 1, "last"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Write(c.file);
        int found = -1;
        EXPECT_EQ(Get(c.section, c.key, &found), c.value);
        EXPECT_EQ(found, c.found);
    }
    // Missing file: the output is left alone.
    std::filesystem::remove(m_path);
    int found = -1;
    EXPECT_EQ(Get("a", "k", &found), "untouched");
    EXPECT_EQ(found, 0);
}

TEST_F(BexIniTest, IntegersAndSmallBuffers) {
    Write("[n]\na = 42xyz\nb = none\nc = -7\nd = 99999999999\n");
    struct {
        const char* key;
        int32_t value;
        int found;
    } cases[] = {{"a", 42, 1}, {"b", 0, 1}, {"c", -7, 1}, {"d", INT32_MAX, 1}, {"e", 5, 0}};
    for (auto c : cases) {
        int32_t v = 0;
        EXPECT_EQ(GetRegKeyInt(m_path.c_str(), "n", c.key, 5, &v), c.found) << c.key;
        EXPECT_EQ(v, c.value) << c.key;
    }
    char small[4] = "xyz";
    EXPECT_EQ(GetRegKeyString(m_path.c_str(), "n", "a", nullptr, small, sizeof(small)), 1);
    EXPECT_STREQ(small, "42x");
    EXPECT_EQ(GetRegKeyString(m_path.c_str(), "n", "a", nullptr, nullptr, 4), 0);
    EXPECT_EQ(GetRegKeyString2(nullptr, "n", "a", nullptr, small, 4), 0);
}

TEST_F(BexIniTest, LinesOverTheLimitReadAsSeveralLines) {
    // A line of 1,023 characters and more: the rest reads as a line of its own.
    std::string longValue(1030, 'v');
    Write("[a]\nk=" + longValue + "\n[b]\nj=1\n");
    std::string v = Get("a", "k");
    EXPECT_EQ(v.size(), 1021u);  // "k=" and 1,021 characters fill the first 1,023
    Write("[a]\n" + std::string(1023, ' ') + "q=1\n");
    EXPECT_EQ(Get("a", "q"), "1");
    EXPECT_EQ(Get("b", "j"), "dflt");
}

TEST_F(BexIniTest, WritingKeysAsATable) {
    struct Case {
        const char* before;
        const char* section;
        const char* key;
        const char* value;  // null: delete
        const char* after;
    } cases[] = {
        // a new key under the header of a section that another follows
        {"[a]\r\nx = 1\r\n[b]\r\n", "A", "k", "v", "[a]\r\nk = v\r\nx = 1\r\n[b]\r\n"},
        // into the last section: at the end of the file
        {"[a]\r\nx = 1\r\n", "a", "k", "v", "[a]\r\nx = 1\r\nk = v\r\n"},
        // replaced in place, a "\n" file keeps its other lines
        {"[a]\nk=old\nz=1\n", "a", "K", "new", "[a]\nK = new\r\nz=1\n"},
        // a shorter value leaves no stale bytes at the end
        {"[a]\r\nk = a long old value\r\n", "a", "k", "s", "[a]\r\nk = s\r\n"},
        // deleting a key, deleting from a missing section adds the section empty
        {"[a]\r\nk = 1\r\nz = 2\r\n", "a", "k", nullptr, "[a]\r\nz = 2\r\n"},
        {"[a]\r\n", "new", "k", nullptr, "[a]\r\n\r\n[new]\r\n"},
        // a new section with its key
        {"[a]\r\n", "s", "k", "1", "[a]\r\n\r\n[s]\r\nk = 1\r\n"},
        // a last line without line end stays a line of its own
        {"[a]\nx=1", "a", "k", "v", "[a]\nx=1\r\nk = v\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        Write(c.before);
        EXPECT_EQ(SetRegKeyString(m_path.c_str(), c.section, c.key, c.value), 1);
        EXPECT_EQ(Content(), c.after);
    }
    Write("[a]\r\n");
    EXPECT_EQ(SetRegKeyInt(m_path.c_str(), "a", "n", -12), 1);
    int32_t n = 0;
    EXPECT_EQ(GetRegKeyInt(m_path.c_str(), "a", "n", 0, &n), 1);
    EXPECT_EQ(n, -12);
    EXPECT_EQ(DeleteRegKey(m_path.c_str(), "a", "n"), 1);
    EXPECT_EQ(Content(), "[a]\r\n");
    // A missing file is not created.
    std::filesystem::remove(m_path);
    EXPECT_EQ(SetRegKeyString(m_path.c_str(), "a", "k", "v"), 0);
    EXPECT_FALSE(std::filesystem::exists(m_path));
}

TEST_F(BexIniTest, LineBreaksInNamesOrValuesAreRefused) {
    const std::string before = "[a]\r\nk = 1\r\n";
    Write(before);
    EXPECT_EQ(SetRegKeyString(m_path.c_str(), "a", "k", "1\r\n[evil]"), 0);
    EXPECT_EQ(SetRegKeyString(m_path.c_str(), "a\n", "k", "1"), 0);
    EXPECT_EQ(SetRegKeyString(m_path.c_str(), "a", "k\rx", "1"), 0);
    EXPECT_EQ(SetRegKeySection(m_path.c_str(), "a\nb", "x", 0, nullptr), 0);
    EXPECT_EQ(Content(), before);
}

TEST_F(BexIniTest, FailedWriteLeavesTheFileWhole) {
    const std::string before = "[a]\r\nk = " + std::string(200, 'x') + "\r\n";
    Write(before);
    // Files may not grow past 16 bytes now: the new content cannot be written.
    struct sigaction ignore {
    }, old{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &old);
    rlimit lim{}, saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    lim = saved;
    lim.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &lim), 0);
    int r = SetRegKeyString(m_path.c_str(), "a", "j", "v");
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &old, nullptr);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(Content(), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir), {}), 1);
}

TEST_F(BexIniTest, SectionBodyIsReplaced) {
    Write("[top]\r\n[s]\r\n; note\r\nkeep = 1\r\nold = 2\r\n[tail]\r\nt = 3\r\n");
    EXPECT_EQ(SetRegKeySection(m_path.c_str(), "S", "a = 1\r\nb = 2\r\n", 0, "KEEP"), 1);
    EXPECT_EQ(Content(), "[top]\r\n[s]\r\na = 1\r\nb = 2\r\nkeep = 1\r\n\r\n[tail]\r\nt = 3\r\n");
    // An offset keeps the start of the body; no key line to keep.
    Write("[s]\r\nfirst\r\nold\r\n");
    EXPECT_EQ(SetRegKeySection(m_path.c_str(), "s", "new\r\n", 7, nullptr), 1);
    EXPECT_EQ(Content(), "[s]\r\nfirst\r\nnew\r\n\r\n");
    // A missing section is added; content is cut to 2,000 characters.
    Write("[a]\r\n");
    std::string big(2100, 'c');
    EXPECT_EQ(SetRegKeySection(m_path.c_str(), "b", big.c_str(), 0, "k"), 1);
    EXPECT_EQ(Content(), "[a]\r\n\r\n[b]\r\n" + std::string(2000, 'c') + "\r\n");
    std::filesystem::remove(m_path);
    EXPECT_EQ(SetRegKeySection(m_path.c_str(), "b", "x", 0, nullptr), 0);
}

TEST_F(BexIniTest, StringTableSkipsMissingEntries) {
    Write("[list]\nEntryNum = 3\nEntry0 = zero\nEntry2 = two\n[none]\nEntry0 = x\n");
    char a0[16], a1[16], a2[16], a3[16];
    char* table[4] = {a0, a1, a2, a3};
    uint32_t count = 4;
    EXPECT_EQ(GetRegKeyStringTable(m_path.c_str(), "list", "d", table, &count, 16), 1);
    EXPECT_EQ(count, 2u);
    EXPECT_STREQ(a0, "zero");
    EXPECT_STREQ(a1, "two");
    EXPECT_STREQ(a2, "d");
    EXPECT_STREQ(a3, "d");
    count = 1;
    EXPECT_EQ(GetRegKeyStringTable(m_path.c_str(), "list", nullptr, table, &count, 16), 1);
    EXPECT_EQ(count, 1u);
    count = 4;
    EXPECT_EQ(GetRegKeyStringTable(m_path.c_str(), "none", nullptr, table, &count, 16), 0);
}

TEST(BexIniText, TrimCaseAndTime) {
    struct {
        const char* in;
        const char* trimmed;
    } trims[] = {{"  a b\t", "a b"}, {" \t ", ""}, {"", ""}, {"x", "x"}};
    for (auto t : trims) {
        char buf[16];
        std::snprintf(buf, sizeof(buf), "%s", t.in);
        Trim(buf);
        EXPECT_STREQ(buf, t.trimmed);
    }
    char text[] = "aZ9\xC4\xE3-z";
    StrUpper(text);
    EXPECT_STREQ(text, "AZ9\xC4\xE3-Z");
    StrLower(text);
    EXPECT_STREQ(text, "az9\xC4\xE3-z");
    Trim(nullptr);
    StrUpper(nullptr);
    struct {
        uint16_t y;
        uint8_t mo, d, h, mi, s;
        int ok;
    } times[] = {
        {2000, 2, 29, 0, 0, 0, 1}, {2024, 2, 29, 23, 59, 59, 1}, {1900, 2, 29, 0, 0, 0, 0},
        {2023, 2, 29, 0, 0, 0, 0}, {2023, 4, 31, 0, 0, 0, 0},    {2023, 12, 31, 0, 0, 0, 1},
        {2023, 13, 1, 0, 0, 0, 0}, {2023, 0, 1, 0, 0, 0, 0},     {2023, 1, 0, 0, 0, 0, 0},
        {2023, 1, 1, 24, 0, 0, 0}, {2023, 1, 1, 0, 60, 0, 0},    {2023, 1, 1, 0, 0, 60, 0}};
    for (auto t : times)
        EXPECT_EQ(IsValidTime(t.y, t.mo, t.d, t.h, t.mi, t.s), t.ok)
            << t.y << "-" << +t.mo << "-" << +t.d;
}

}  // namespace
