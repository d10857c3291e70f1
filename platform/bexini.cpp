// The platform's INI helpers. A file is read whole and cut into lines by the reading rule
// (at most 1,023 characters or through the first line feed); readers and writers share that
// cut, so a writer changes exactly the lines a reader sees.
#include "platform/bexini.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "win32/files.h"

namespace {

constexpr size_t kLineMax = 1023;
constexpr size_t kNameMax = 50;
constexpr size_t kSectionContentMax = 2000;

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Strips spaces and tabs but not line ends. The result is a view into the caller's characters and
// lives no longer than they do.
std::string_view TrimView(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// A name as compared: trimmed, a to z turned into A to Z, its first 50 characters.
std::string NameKey(std::string_view s) {
    // Names that agree in their first 50 characters after trimming count as the same name. Bytes
    // outside a to z are compared unchanged.
    std::string k(TrimView(s).substr(0, kNameMax));
    for (char& c : k)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return k;
}

// Null counts as having no break, so optional arguments can be passed directly. The writers refuse
// names and values with a break because it would put extra lines, perhaps a header, into the file.
bool HasLineBreak(const char* s) {
    return s != nullptr && std::strpbrk(s, "\r\n") != nullptr;
}

// One line of a file: where it starts and ends in the file (the end after its line end) and
// its text without the line end, trimmed.
struct TLine {
    // start and end are byte offsets covering the line end too, so a writer can replace the whole
    // line. text is a view into the split data and must not be used after that data changes.
    size_t start;
    size_t end;
    std::string_view text;
    // "[a]" is a header, while "[]" and "[a] x" are not.
    bool IsHeader() const { return text.size() > 2 && text.front() == '[' && text.back() == ']'; }
    std::string_view SectionName() const { return TrimView(text.substr(1, text.size() - 2)); }
    // A mark counts at the start of the line only; in "a=1 ;x" the value is "1 ;x".
    bool IsComment() const {
        return text.starts_with(';') || text.starts_with("//") || text.starts_with("--") ||
               text.starts_with('#');
    }
    // The key of a key line; nothing for other lines.
    std::optional<std::string_view> Key() const {
        // Headers are ruled out first, so "[a=b]" is not taken for a key line.
        if (IsHeader() || IsComment()) return std::nullopt;
        size_t eq = text.find('=');
        if (eq == std::string_view::npos) return std::nullopt;
        // The first equals sign divides the line: "a=b=c" has key "a" and value "b=c".
        return TrimView(text.substr(0, eq));
    }
    // Meant for lines where Key() gave a result. Without an equals sign, npos + 1 wraps to 0 and
    // the whole text would come back.
    std::string_view Value() const { return TrimView(text.substr(text.find('=') + 1)); }
};

// The lines cover the data without gaps, each starting where the one before ended. A line of 1,500
// characters and a line feed becomes two, at offsets 0 to 1023 and 1023 to 1501, and the second is
// judged as a line of its own.
std::vector<TLine> SplitLines(std::string_view data) {
    std::vector<TLine> lines;
    size_t at = 0;
    while (at < data.size()) {
        size_t limit = std::min(data.size(), at + kLineMax);
        size_t nl = data.find('\n', at);
        // The line feed counts towards the limit: after exactly 1,023 characters it falls outside
        // and forms an empty line by itself.
        size_t end = (nl != std::string_view::npos && nl < limit) ? nl + 1 : limit;
        std::string_view text = data.substr(at, end - at);
        if (text.ends_with('\n')) {
            text.remove_suffix(1);
            if (text.ends_with('\r')) text.remove_suffix(1);
        }
        lines.push_back(TLine{at, end, TrimView(text)});
        at = end;
    }
    return lines;
}

// Index of the header line of the first section named section; nothing when none.
std::optional<size_t> FindSection(const std::vector<TLine>& lines, const char* section) {
    const std::string want = NameKey(section);
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].IsHeader() && NameKey(lines[i].SectionName()) == want) return i;
    return std::nullopt;
}

// Index of the first key line named key after the header at index header, before the next
// header; and the index where the section ends (the next header or the line count).
struct TKeyFind {
    std::optional<size_t> key;
    size_t sectionEnd;
};
TKeyFind FindKey(const std::vector<TLine>& lines, size_t header, const char* key) {
    const std::string want = NameKey(key);
    TKeyFind r{std::nullopt, lines.size()};
    for (size_t i = header + 1; i < lines.size(); ++i) {
        if (lines[i].IsHeader()) {
            r.sectionEnd = i;
            return r;
        }
        std::optional<std::string_view> k = lines[i].Key();
        // The first match wins, but the scan goes on because the writers also need the index where
        // the section ends.
        if (!r.key && k && NameKey(*k) == want) r.key = i;
    }
    return r;
}

// Rewinds first, so several lookups on one open file each see all of it. An empty file gives an
// empty string; a failed seek or read gives nothing.
std::optional<std::string> ReadAll(std::FILE* f) {
    std::string data;
    if (std::fseek(f, 0, SEEK_SET) != 0) return std::nullopt;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0) data.append(buf, n);
    if (std::ferror(f)) return std::nullopt;
    return data;
}

std::optional<std::string> ReadFile(const char* path) {
    // Binary mode keeps carriage returns, so the offsets in TLine match the bytes that are written
    // back.
    std::FILE* f = std::fopen(path, "rb");
    if (f == nullptr) return std::nullopt;
    std::optional<std::string> data = ReadAll(f);
    std::fclose(f);
    return data;
}

// Replaces the file's content as a whole, keeping its mode; the file must be there.
bool ReplaceFile(const char* path, const std::string& data) {
    uint32_t mode = 0;
    return win32::GetFileMode(path, &mode) && win32::ReplaceFileContent(path, data, mode);
}

// Adds "\r\n[section]\r\n" at the end; the header's line ends where the data ends.
void AppendSection(std::string& data, const char* section) {
    // The leading line end closes a last line that lacks one: "a=1" becomes "a=1\r\n[s]\r\n".
    // After a complete line it leaves an empty line instead.
    data += "\r\n[";
    data += section;
    data += "]\r\n";
}

// Text inserted at pos must begin on a line of its own.
std::string AtLineStart(const std::string& data, size_t pos, std::string text) {
    if (pos > 0 && data[pos - 1] != '\n') text.insert(0, "\r\n");
    return text;
}

// Cuts the text to fit and terminates it: "hello" with size 4 gives "hel". With size 0 nothing is
// written.
void CopyOut(char* out, uint32_t size, std::string_view text) {
    if (size == 0) return;
    size_t n = std::min<size_t>(text.size(), size - 1);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

}  // namespace

// The default is copied before the lookup, so a failed lookup returns 0 with the default in out,
// or with out untouched when def is null. A key with an empty value counts as found. The file
// stays open for the caller.
int GetRegKeyString2(std::FILE* file, const char* section, const char* key, const char* def,
                     char* out, uint32_t size) {
    if (file == nullptr || section == nullptr || key == nullptr || out == nullptr) return 0;
    if (def != nullptr) CopyOut(out, size, def);
    std::optional<std::string> data = ReadAll(file);
    if (!data) return 0;
    std::vector<TLine> lines = SplitLines(*data);
    std::optional<size_t> header = FindSection(lines, section);
    if (!header) return 0;
    TKeyFind found = FindKey(lines, *header, key);
    if (!found.key) return 0;
    CopyOut(out, size, lines[*found.key].Value());
    return 1;
}

int GetRegKeyString(const char* path, const char* section, const char* key, const char* def,
                    char* out, uint32_t size) {
    if (path == nullptr) return 0;
    std::FILE* f = std::fopen(path, "rb");
    if (f == nullptr) return 0;
    int r = GetRegKeyString2(f, section, key, def, out, size);
    std::fclose(f);
    return r;
}

int GetRegKeyInt2(std::FILE* file, const char* section, const char* key, int32_t def,
                  int32_t* out) {
    if (out == nullptr) return 0;
    *out = def;
    char value[256];
    // No text default is passed because out already holds def. A value without a leading number,
    // such as "abc", gives 0 and still counts as found; "12abc" gives 12 and "3000000000" is held
    // at 2147483647.
    if (!GetRegKeyString2(file, section, key, nullptr, value, sizeof(value))) return 0;
    // The leading decimal number, kept within 32 bits.
    long long v = std::strtoll(value, nullptr, 10);
    *out = static_cast<int32_t>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
    return 1;
}

int GetRegKeyInt(const char* path, const char* section, const char* key, int32_t def,
                 int32_t* out) {
    if (out == nullptr) return 0;
    *out = def;
    if (path == nullptr) return 0;
    std::FILE* f = std::fopen(path, "rb");
    if (f == nullptr) return 0;
    int r = GetRegKeyInt2(f, section, key, def, out);
    std::fclose(f);
    return r;
}

// The file must exist and is rewritten as a whole. A null value removes the key; if the section is
// there but the key is not, the content stays the same and the result is still that of the write.
int SetRegKeyString(const char* path, const char* section, const char* key, const char* value) {
    if (path == nullptr || section == nullptr || key == nullptr) return 0;
    if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) return 0;
    std::optional<std::string> read = ReadFile(path);
    if (!read) return 0;
    std::string data = std::move(*read);
    std::string keyLine;
    if (value != nullptr) keyLine = std::string(key) + " = " + value + "\r\n";

    // The lines point into data, so all positions are taken from them before data is changed.
    std::vector<TLine> lines = SplitLines(data);
    std::optional<size_t> header = FindSection(lines, section);
    if (!header) {
        AppendSection(data, section);
        if (value != nullptr) data += keyLine;
        return ReplaceFile(path, data) ? 1 : 0;
    }
    TKeyFind found = FindKey(lines, *header, key);
    if (found.key) {
        const TLine& l = lines[*found.key];
        // The span includes the line end. With a null value keyLine is empty and the whole line
        // disappears; otherwise the caller's spelling of the key replaces the one in the file.
        data.replace(l.start, l.end - l.start, keyLine);
    } else if (value != nullptr) {
        // A following section: the new key becomes the section's first line; the last
        // section: the end of the file.
        size_t pos = found.sectionEnd < lines.size() ? lines[*header].end : data.size();
        // In "[a]\r\nx=1\r\n[b]\r\n", a new key for a goes in at offset 5, ahead of x, and one for
        // b goes at the end of the file.
        data.insert(pos, AtLineStart(data, pos, keyLine));
    }
    return ReplaceFile(path, data) ? 1 : 0;
}

int SetRegKeyInt(const char* path, const char* section, const char* key, int32_t value) {
    // The longest text, "-2147483648", takes 12 bytes with its terminator.
    char text[16];
    std::snprintf(text, sizeof(text), "%d", value);
    return SetRegKeyString(path, section, key, text);
}

int DeleteRegKey(const char* path, const char* section, const char* key) {
    return SetRegKeyString(path, section, key, nullptr);
}

// Keeps the first offset bytes after the header line and replaces the rest of the section with
// content, the existing line of key if there is one, and a line end. For "[s]\r\na=1\r\nk=2\r\n",
// offset 0, content "b=3\r\n" and key "k", the body becomes "b=3\r\nk=2\r\n\r\n". Content may hold
// several lines and must end its last one itself when a key line is to follow.
int SetRegKeySection(const char* path, const char* section, const char* content, uint32_t offset,
                     const char* key) {
    if (path == nullptr || section == nullptr) return 0;
    if (HasLineBreak(section) || HasLineBreak(key)) return 0;
    std::optional<std::string> read = ReadFile(path);
    if (!read) {
        std::printf("[WriteSectionValue]stream is null\n");
        return 0;
    }
    std::string data = std::move(*read);
    std::vector<TLine> lines = SplitLines(data);
    std::optional<size_t> header = FindSection(lines, section);
    if (!header) {
        AppendSection(data, section);
        // Split again because appending changed data and the earlier views may no longer be valid.
        lines = SplitLines(data);
        header = FindSection(lines, section);
        // An empty section name gives "[]", which is not a header; the function then stops before
        // the file is touched.
        if (!header) return 0;
    }
    TKeyFind found = FindKey(lines, *header, key != nullptr ? key : "");
    size_t bodyEnd = found.sectionEnd < lines.size() ? lines[found.sectionEnd].start : data.size();
    std::string keyRow;
    if (key != nullptr && found.key) {
        const TLine& l = lines[*found.key];
        keyRow = data.substr(l.start, l.end - l.start);
    }
    // An offset beyond the section is held at its end, so the next section is not overwritten.
    size_t pos = std::min<size_t>(lines[*header].end + offset, bodyEnd);
    std::string body = content != nullptr ? std::string(content).substr(0, kSectionContentMax) : "";
    std::string out = data.substr(0, pos);
    out += AtLineStart(data, pos, body + keyRow + "\r\n");
    out += data.substr(bodyEnd);
    return ReplaceFile(path, out) ? 1 : 0;
}

// On entry count is the number of slots, on success the number filled. Entries are numbered from 0
// and missing ones leave no gap: with EntryNum 3 but no Entry1, Entry2 lands in slot 1 and count
// becomes 2. On failure count is unchanged.
int GetRegKeyStringTable(const char* path, const char* section, const char* def, char** table,
                         uint32_t* count, uint32_t size) {
    if (table == nullptr || count == nullptr) return 0;
    if (def != nullptr)
        for (uint32_t i = 0; i < *count; ++i)
            if (table[i] != nullptr) CopyOut(table[i], size, def);
    int32_t entries = 0;
    if (!GetRegKeyInt(path, section, "EntryNum", 0, &entries)) return 0;
    std::FILE* f = std::fopen(path, "rb");
    if (f == nullptr) return 0;
    // A negative EntryNum is raised to 0 before the unsigned cast, which would turn -1 into
    // 4294967295; count then limits it to the table.
    uint32_t n = std::min<uint32_t>(static_cast<uint32_t>(std::max<int32_t>(entries, 0)), *count);
    uint32_t filled = 0;
    for (uint32_t j = 0; j < n; ++j) {
        char name[32];
        std::snprintf(name, sizeof(name), "%s%u", "Entry", j);
        if (table[filled] != nullptr &&
            GetRegKeyString2(f, section, name, nullptr, table[filled], size))
            ++filled;
    }
    std::fclose(f);
    *count = filled;
    return 1;
}

void Trim(char* text) {
    if (text == nullptr) return;
    std::string_view t = TrimView(text);
    // Source and target overlap within the same buffer, so memmove is needed. The result is no
    // longer than the original and fits in place.
    std::memmove(text, t.data(), t.size());
    text[t.size()] = '\0';
}

// Works in place, accepts null and changes just the letters a to z, whatever the locale.
void StrUpper(char* text) {
    for (; text != nullptr && *text != '\0'; ++text)
        if (*text >= 'a' && *text <= 'z') *text = static_cast<char>(*text - 'a' + 'A');
}

void StrLower(char* text) {
    for (; text != nullptr && *text != '\0'; ++text)
        if (*text >= 'A' && *text <= 'Z') *text = static_cast<char>(*text - 'A' + 'a');
}

// Returns 1 for a real calendar date and time, else 0. The year is not limited, and second 60 is
// refused. The month is checked first because it later indexes kDays.
int IsValidTime(uint16_t year, uint8_t month, uint8_t day, uint8_t hour, uint8_t minute,
                uint8_t second) {
    if (month < 1 || month > 12 || hour > 23 || minute > 59 || second > 59) return 0;
    static const uint8_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 2024 and 2000 are leap years, 1900 is not.
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    uint8_t last = (month == 2 && leap) ? 29 : kDays[month - 1];
    return day >= 1 && day <= last ? 1 : 0;
}
