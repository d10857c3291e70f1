/*
 * Serves INI lookups and edits by loading the whole file into a list of parsed lines on each call
 * that needs it. Reads pass through Load, then FindSection and Lookup or a list of names, and copy
 * the result into the caller's buffer. Writes change, insert or erase entries in the same list and
 * hand all of it to Save, so untouched lines keep their text and order. Load and Save do not take
 * g_profileLock themselves: a read holds it for its Load, a write for its whole load-change-save
 * cycle.
 */
#include "win32/profile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cwchar>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "win32/codepage.h"
#include "win32/files.h"
#include "win32/paths.h"
#include "win32/user_private.h"

namespace win32 {
namespace {

// Reads and writes of profile files within the process never interleave.
std::mutex g_profileLock;

// Save writes only text; name and value are derived from it for matching. Replace a line through
// Parse rather than editing its fields, or lookups and the saved file would disagree.
struct Line {
    enum Kind { kOther, kSection, kKey } kind = kOther;
    std::wstring text;   // the line as it stands in the file
    std::wstring name;   // section or key name, trimmed
    std::wstring value;  // key value, trimmed and unquoted
};

struct Document {
    bool exists = false;
    bool bom = false;
    std::vector<Line> lines;
};

bool IsBlank(wchar_t c) {
    return c == L' ' || c == L'\t';
}

std::wstring Trim(std::wstring_view s) {
    size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b])) ++b;
    while (e > b && IsBlank(s[e - 1])) --e;
    return std::wstring(s.substr(b, e - b));
}

Line Parse(const std::wstring& text) {
    Line line;
    line.text = text;
    std::wstring t = Trim(text);
    if (t.empty() || t[0] == L';') return line;
    if (t[0] == L'[') {
        size_t close = t.find(L']');
        line.kind = Line::kSection;
        // For "[a]" close is 2, so one character is taken from index 1. Without a closing bracket
        // the rest of the line is the name.
        line.name = Trim(std::wstring_view(t).substr(
            1, close == std::wstring::npos ? std::wstring::npos : close - 1));
        return line;
    }
    size_t eq = t.find(L'=');
    if (eq == std::wstring::npos) return line;
    line.kind = Line::kKey;
    line.name = Trim(std::wstring_view(t).substr(0, eq));
    std::wstring v = Trim(std::wstring_view(t).substr(eq + 1));
    // Trimming comes before unquoting, so blanks inside the quotes survive. The length test keeps
    // a lone quote character from counting as both ends of a pair.
    if (v.size() >= 2 && (v.front() == L'"' || v.front() == L'\'') && v.back() == v.front()) {
        v = v.substr(1, v.size() - 2);
    }
    line.value = v;
    return line;
}

Document Load(const std::string& path) {
    Document doc;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return doc;
    std::string bytes;
    char buf[8192];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0) bytes.append(buf, static_cast<size_t>(n));
    close(fd);
    doc.exists = true;
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        doc.bom = true;
        bytes.erase(0, 3);
    }
    std::wstring text;
    if (!bytes.empty()) {
        // With MB_ERR_INVALID_CHARS the sizing call returns 0 on malformed UTF-8, which selects
        // the GBK reading. Save encodes as UTF-8 in either case, so the first write converts such
        // a file.
        int len = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(),
                                      static_cast<int>(bytes.size()), nullptr, 0);
        text = len > 0 ? Utf8ToWide(bytes) : GbkToWide(bytes);
    }
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos) end = text.size();
        std::wstring raw = text.substr(start, end - start);
        // Line ends are not stored: a CR before the LF is dropped here, and Save ends each line
        // with a bare LF.
        if (!raw.empty() && raw.back() == L'\r') raw.pop_back();
        doc.lines.push_back(Parse(raw));
        start = end + 1;
    }
    return doc;
}

bool Save(const std::string& path, const Document& doc) {
    std::string bytes = doc.bom ? "\xEF\xBB\xBF" : "";
    for (const Line& l : doc.lines) {
        bytes += WideToUtf8(l.text);
        bytes += '\n';
    }
    // A new file is the user's own; an existing one keeps its mode.
    uint32_t mode = 0600;
    (void)GetFileMode(path, &mode);
    return ReplaceFileContent(path, bytes, mode) != FALSE;
}

bool Same(const std::wstring& a, LPCWSTR b) {
    return detail::Lower(a) == detail::Lower(b);
}

// Index range [begin, end) of the lines of the first section with that name (after its
// header), or nullopt.
std::optional<std::pair<size_t, size_t>> FindSection(const Document& doc, LPCWSTR section) {
    for (size_t i = 0; i < doc.lines.size(); ++i) {
        if (doc.lines[i].kind == Line::kSection && Same(doc.lines[i].name, section)) {
            size_t end = i + 1;
            while (end < doc.lines.size() && doc.lines[end].kind != Line::kSection) ++end;
            // A header at index 0, two keys and a header at index 3 give [1, 3). The section's own
            // header is at first - 1, which the section delete relies on.
            return std::make_pair(i + 1, end);
        }
    }
    return std::nullopt;
}

// Needs a size of at least 1, which GetPrivateProfileString checks first. The strict comparison
// leaves room for the NUL: "hello" fits a size of 6, while size 4 gives "hel" and returns 3.
DWORD CopyString(const std::wstring& s, LPWSTR out, DWORD size) {
    if (s.size() < size) {
        std::wmemcpy(out, s.c_str(), s.size() + 1);
        return static_cast<DWORD>(s.size());
    }
    std::wmemcpy(out, s.data(), size - 1);
    out[size - 1] = L'\0';
    return size - 1;
}

// A list of names, each ended by NUL, the list by a second NUL.
DWORD CopyList(const std::vector<std::wstring>& names, LPWSTR out, DWORD size) {
    if (size < 2) {
        out[0] = L'\0';
        return 0;
    }
    DWORD pos = 0;
    for (const std::wstring& n : names) {
        for (wchar_t c : n) {
            // A character is stored only if two places stay free after it for the closing NULs.
            // With names "ab" and "c" and size 5, the first name and its NUL fill 0 to 2; at pos 3
            // the test 5 >= 5 holds, places 3 and 4 become NUL and 3 is returned.
            if (pos + 2 >= size) {
                out[pos] = L'\0';
                out[pos + 1] = L'\0';
                return size - 2;
            }
            out[pos++] = c;
        }
        if (pos + 2 >= size) {
            out[pos] = L'\0';
            out[pos + 1] = L'\0';
            return size - 2;
        }
        out[pos++] = L'\0';
    }
    out[pos] = L'\0';
    return pos;
}

bool HasLineBreak(LPCWSTR s) {
    return s != nullptr && (std::wcschr(s, L'\n') != nullptr || std::wcschr(s, L'\r') != nullptr);
}

// The first matching key wins, and a key found only in a second section of the same name counts as
// missing.
std::optional<std::wstring> Lookup(const Document& doc, LPCWSTR section, LPCWSTR key) {
    auto range = FindSection(doc, section);
    if (!range) return std::nullopt;
    for (size_t i = range->first; i < range->second; ++i) {
        const Line& l = doc.lines[i];
        if (l.kind == Line::kKey && Same(l.name, key)) return l.value;
    }
    return std::nullopt;
}

}  // namespace

DWORD GetPrivateProfileString(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR returned,
                              DWORD size, LPCWSTR fileName) {
    if (returned == nullptr || size == 0) return 0;
    if (fileName == nullptr) {
        returned[0] = L'\0';
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    Document doc;
    {
        std::lock_guard<std::mutex> lk(g_profileLock);
        doc = Load(NativePath(fileName));
    }
    // A file that did not open sets the error but does not end the call: the empty document yields
    // an empty list or the default.
    if (!doc.exists) SetLastError(ERROR_FILE_NOT_FOUND);
    if (section == nullptr) {
        std::vector<std::wstring> names;
        for (const Line& l : doc.lines) {
            if (l.kind == Line::kSection) names.push_back(l.name);
        }
        return CopyList(names, returned, size);
    }
    if (key == nullptr) {
        std::vector<std::wstring> names;
        if (auto range = FindSection(doc, section)) {
            for (size_t i = range->first; i < range->second; ++i) {
                if (doc.lines[i].kind == Line::kKey) names.push_back(doc.lines[i].name);
            }
        }
        return CopyList(names, returned, size);
    }
    if (auto value = Lookup(doc, section, key)) return CopyString(*value, returned, size);
    std::wstring def = defaultValue != nullptr ? defaultValue : L"";
    while (!def.empty() && IsBlank(def.back())) def.pop_back();
    return CopyString(def, returned, size);
}

UINT GetPrivateProfileInt(LPCWSTR section, LPCWSTR key, INT defaultValue, LPCWSTR fileName) {
    if (section == nullptr || key == nullptr || fileName == nullptr) {
        return static_cast<UINT>(defaultValue);
    }
    Document doc;
    {
        std::lock_guard<std::mutex> lk(g_profileLock);
        doc = Load(NativePath(fileName));
    }
    auto value = Lookup(doc, section, key);
    if (!value) return static_cast<UINT>(defaultValue);
    const std::wstring& v = *value;
    size_t i = 0;
    bool negative = false;
    if (i < v.size() && (v[i] == L'-' || v[i] == L'+')) negative = v[i++] == L'-';
    uint32_t n = 0;
    for (; i < v.size() && v[i] >= L'0' && v[i] <= L'9'; ++i) {
        // Unsigned arithmetic wraps modulo 2^32, so 4294967297 reads as 1. The loop stops at the
        // first other character, so "12ab" reads as 12.
        n = n * 10 + static_cast<uint32_t>(v[i] - L'0');
    }
    // "-5" becomes 0 - 5 = 4294967291, which is -5 again once the caller casts it to INT.
    return negative ? static_cast<UINT>(0u - n) : static_cast<UINT>(n);
}

BOOL WritePrivateProfileString(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR fileName) {
    if (section == nullptr && key == nullptr && value == nullptr)
        return TRUE;  // flush: nothing cached
    if (section == nullptr || fileName == nullptr || section[0] == L'\0' || HasLineBreak(section) ||
        HasLineBreak(key) || HasLineBreak(value) ||
        (key != nullptr && std::wcschr(key, L'=') != nullptr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Held from load to save, so another writing thread cannot load the old content and undo this
    // change.
    std::lock_guard<std::mutex> lk(g_profileLock);
    std::string path = NativePath(fileName);
    Document doc = Load(path);
    auto range = FindSection(doc, section);
    if (key == nullptr) {
        if (!range) return TRUE;
        // first - 1 is the header, so it goes together with everything up to the next header,
        // comments and blank lines included.
        doc.lines.erase(doc.lines.begin() + static_cast<std::ptrdiff_t>(range->first - 1),
                        doc.lines.begin() + static_cast<std::ptrdiff_t>(range->second));
        return Save(path, doc) ? TRUE : FALSE;
    }
    if (range) {
        for (size_t i = range->first; i < range->second; ++i) {
            Line& l = doc.lines[i];
            if (l.kind != Line::kKey || !Same(l.name, key)) continue;
            if (value == nullptr) {
                doc.lines.erase(doc.lines.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                // The name keeps the spelling found in the file, not the caller's; blanks around
                // the equals sign are dropped.
                l = Parse(l.name + L"=" + value);
            }
            return Save(path, doc) ? TRUE : FALSE;
        }
        if (value == nullptr) return TRUE;
        // After the section's last key, before the blank lines that end it.
        size_t at = range->second;
        // With "[a]", "x=1", a blank line and "[b]" the range is [1, 3). Here at steps from 3 to
        // 2, so the new key follows x=1 and the blank line still separates the sections.
        while (at > range->first && doc.lines[at - 1].kind == Line::kOther &&
               Trim(doc.lines[at - 1].text).empty()) {
            --at;
        }
        doc.lines.insert(doc.lines.begin() + static_cast<std::ptrdiff_t>(at),
                         Parse(std::wstring(key) + L"=" + value));
        return Save(path, doc) ? TRUE : FALSE;
    }
    if (value == nullptr) return TRUE;
    if (!doc.lines.empty() && !Trim(doc.lines.back().text).empty()) doc.lines.push_back(Line{});
    doc.lines.push_back(Parse(L"[" + std::wstring(section) + L"]"));
    doc.lines.push_back(Parse(std::wstring(key) + L"=" + value));
    return Save(path, doc) ? TRUE : FALSE;
}

}  // namespace win32
