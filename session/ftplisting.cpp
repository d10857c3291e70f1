/*
 * Looks up one file's size in the text of a folder listing and matches names against wildcard
 * patterns, both on GBK bytes. A size lookup cuts the listing into lines and each line into
 * tokens, and takes the size only where the name token equals the wanted name. Name comparison and
 * pattern matching step through the same two character helpers, so the second byte of a
 * double-byte character is not folded as a letter.
 */
#include "session/ftplisting.h"

namespace {

bool IsGbkLead(unsigned char c) {
    return c >= 0x81 && c <= 0xFE;
}

char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Length of the character that starts at s[i]: 2 for a GBK lead byte with a second byte.
size_t CharLen(std::string_view s, size_t i) {
    return (IsGbkLead(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) ? 2 : 1;
}

bool CharEquals(std::string_view a, size_t i, std::string_view b, size_t j, size_t len) {
    if (len == 2) return a[i] == b[j] && a[i + 1] == b[j + 1];
    return AsciiLower(a[i]) == AsciiLower(b[j]);
}

// Decimal digits only, below kFtpNoSize.
bool ParseSize(std::string_view token, uint32_t& out) {
    // Ten digits are enough for any 32-bit value and keep the 64-bit sum from overflowing; leading
    // zeros count towards the ten.
    if (token.empty() || token.size() > 10) return false;
    uint64_t v = 0;
    for (char c : token) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<uint64_t>(c - '0');
    }
    // 4294967295 is the no-size mark itself, so 4294967294 is the largest size accepted.
    if (v >= kFtpNoSize) return false;
    out = static_cast<uint32_t>(v);
    return true;
}

uint32_t LineSize(std::string_view line, std::string_view fileName) {
    // The line "120 x y A.TXT" gives 120 for the name "a.txt"; runs of spaces count as one
    // separator.
    std::string_view tokens[4];
    size_t n = 0;
    size_t i = 0;
    while (n < 4 && i < line.size()) {
        while (i < line.size() && line[i] == ' ') ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ') ++i;
        if (i > start) tokens[n++] = line.substr(start, i - start);
    }
    if (n < 4) return kFtpNoSize;
    std::string_view name = tokens[3];
    if (name == "." || name == ".." || !FtpNameEquals(name, fileName)) return kFtpNoSize;
    uint32_t size = 0;
    return ParseSize(tokens[0], size) ? size : kFtpNoSize;
}

}  // namespace

bool FtpNameEquals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size();) {
        size_t len = CharLen(a, i);
        if (CharLen(b, i) != len || !CharEquals(a, i, b, i, len)) return false;
        i += len;
    }
    return true;
}

uint32_t FtpListingFileSize(std::string_view listing, std::string_view fileName) {
    if (fileName.empty()) return kFtpNoSize;
    size_t pos = 0;
    while (pos < listing.size()) {
        size_t end = listing.find('\n', pos);
        // A last line without LF ends at the end of the text; pos then passes the size and the
        // loop stops.
        if (end == std::string_view::npos) end = listing.size();
        std::string_view line = listing.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        uint32_t size = LineSize(line, fileName);
        // A matching name with an unreadable size does not end the search, as a later line may
        // still give one.
        if (size != kFtpNoSize) return size;
        pos = end + 1;
    }
    return kFtpNoSize;
}

uint32_t FtpListingFileSizeFromBuffer(const uint8_t* data, size_t size) {
    std::string_view all(reinterpret_cast<const char*>(data), data == nullptr ? 0 : size);
    size_t nl = all.find('\n');
    if (nl == std::string_view::npos) return FtpListingFileSize({}, all);
    return FtpListingFileSize(all.substr(nl + 1), all.substr(0, nl));
}

bool FtpPatternMatch(std::string_view pattern, std::string_view name) {
    // The rewrite lets "*.*" match names without a dot too.
    if (pattern == "*.*") pattern = "*";
    // Iterative matching with one backtrack point: the last "*" and where its run ends.
    size_t p = 0, n = 0;
    size_t starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            // The star first stands for nothing; its place is kept so that a later mismatch can
            // widen it.
            starP = p++;
            starN = n;
            continue;
        }
        size_t nLen = CharLen(name, n);
        if (p < pattern.size()) {
            size_t pLen = CharLen(pattern, p);
            if (pattern[p] == '?' && pLen == 1) {
                ++p;
                n += nLen;
                continue;
            }
            if (pLen == nLen && n + nLen <= name.size() && CharEquals(pattern, p, name, n, nLen)) {
                p += pLen;
                n += nLen;
                continue;
            }
        }
        if (starP == std::string_view::npos) return false;
        // Widens the last star by one whole character and retries. For "a*bc" against "abbc", "c"
        // fails on the second "b", the star takes the first "b", and the rest then matches.
        p = starP + 1;
        starN += CharLen(name, starN);
        n = starN;
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}
