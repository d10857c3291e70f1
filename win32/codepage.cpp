/*
 * Converts between GBK or UTF-8 bytes and wide text through iconv. The Win32-style functions check
 * their arguments, convert the whole text into a temporary buffer with Decode or Encode, and only
 * then measure or copy it, so a size query and the real call agree. The string helpers use the
 * same two routines in their lenient form. Converters are kept per thread, so no locking is
 * needed.
 */
#include "win32/codepage.h"

#include <errno.h>
#include <iconv.h>

#include <cstring>
#include <vector>

namespace win32 {
namespace {

constexpr wchar_t kUtf8Replacement = 0xFFFD;
// What GBK's table gives for a byte sequence it does not define.
constexpr wchar_t kGbkDefaultUnicode = 0x30FB;

enum class Page { kGbk, kUtf8, kUnknown };

// The system code pages all map to GBK, whatever the locale of the machine.
Page PageOf(UINT codePage) {
    switch (codePage) {
        case CP_ACP:
        case CP_OEMCP:
        case CP_THREAD_ACP:
        case CP_GBK:
            return Page::kGbk;
        case CP_UTF8:
            return Page::kUtf8;
        default:
            return Page::kUnknown;
    }
}

// One iconv descriptor per direction and page, opened once per thread (iconv descriptors hold
// shift state and must not be shared between threads).
class Converters {
public:
    ~Converters() {
        for (iconv_t& cd : cds_) {
            if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
        }
    }
    iconv_t Get(Page page, bool toWide) {
        // The slots are 0 for wide to GBK, 1 for GBK to wide, 2 for wide to UTF-8 and 3 for UTF-8
        // to wide.
        size_t i = (page == Page::kUtf8 ? 2 : 0) + (toWide ? 1 : 0);
        // A failed open leaves the slot at -1, so the next call tries again.
        if (cds_[i] == reinterpret_cast<iconv_t>(-1)) {
            const char* narrow = page == Page::kUtf8 ? "UTF-8" : "GBK";
            cds_[i] = toWide ? iconv_open("WCHAR_T", narrow) : iconv_open(narrow, "WCHAR_T");
        }
        iconv_t cd = cds_[i];
        // The call with null buffers returns the descriptor to its initial state, so that a
        // conversion abandoned earlier cannot affect this one.
        if (cd != reinterpret_cast<iconv_t>(-1)) iconv(cd, nullptr, nullptr, nullptr, nullptr);
        return cd;
    }

private:
    iconv_t cds_[4] = {reinterpret_cast<iconv_t>(-1), reinterpret_cast<iconv_t>(-1),
                       reinterpret_cast<iconv_t>(-1), reinterpret_cast<iconv_t>(-1)};
};

thread_local Converters t_converters;

// Decodes bytes into out. Returns false when the input holds an invalid sequence and strict is
// set; otherwise every invalid byte becomes the page's replacement character.
bool Decode(Page page, const char* src, size_t len, bool strict, std::vector<wchar_t>& out) {
    iconv_t cd = t_converters.Get(page, true);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    const wchar_t replacement = page == Page::kUtf8 ? kUtf8Replacement : kGbkDefaultUnicode;
    char* in = const_cast<char*>(src);
    size_t inLeft = len;
    wchar_t chunk[256];
    while (inLeft > 0) {
        char* outp = reinterpret_cast<char*>(chunk);
        size_t outLeft = sizeof(chunk);
        size_t r = iconv(cd, &in, &inLeft, &outp, &outLeft);
        // errno is saved at once because the insert below may allocate and change it.
        int err = errno;
        out.insert(out.end(), chunk, reinterpret_cast<wchar_t*>(outp));
        if (r != static_cast<size_t>(-1)) continue;
        // A full chunk is no error: the loop goes on with the input that iconv has not yet
        // consumed.
        if (err == E2BIG) continue;
        // EILSEQ is an invalid sequence and EINVAL one cut off by the end of the input; both are
        // handled as bad bytes.
        if (err != EILSEQ && err != EINVAL) return false;
        if (strict) return false;
        // One byte is skipped for each replacement, and decoding resumes at the next byte. The
        // UTF-8 bytes E4 BD 41 give U+FFFD, U+FFFD and "A".
        out.push_back(replacement);
        ++in;
        --inLeft;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    return true;
}

bool IsUnicodeScalar(wchar_t c) {
    // The signedness of wchar_t differs between platforms; the cast makes the range test the same
    // on both.
    const auto v = static_cast<int32_t>(c);
    return v >= 0 && v <= 0x10FFFF && (v < 0xD800 || v > 0xDFFF);
}

// When ok is false the output may hold part of the text and must not be used. usedDefault is set
// for GBK alone.
struct EncodeResult {
    bool ok = true;
    bool usedDefault = false;
};

// Encodes wide text into out. A character the page cannot hold becomes defaultChar (GBK) or
// U+FFFD (UTF-8), or makes the conversion fail when strict is set.
EncodeResult Encode(Page page, const wchar_t* src, size_t len, bool strict,
                    std::string_view defaultChar, std::string& out) {
    EncodeResult result;
    iconv_t cd = t_converters.Get(page, false);
    if (cd == reinterpret_cast<iconv_t>(-1)) return {false, false};
    size_t pos = 0;
    char chunk[1024];
    auto substitute = [&]() {
        if (page == Page::kUtf8) {
            out += "\xEF\xBF\xBD";
        } else {
            out += defaultChar;
            result.usedDefault = true;
        }
    };
    while (pos < len) {
        // Feed iconv runs of scalar values only: what iconv does with surrogates differs by
        // direction, and the answer here must not.
        size_t end = pos;
        while (end < len && IsUnicodeScalar(src[end])) ++end;
        char* in = reinterpret_cast<char*>(const_cast<wchar_t*>(src + pos));
        size_t inLeft = (end - pos) * sizeof(wchar_t);
        // An empty run, as when the text starts with a surrogate, skips this loop.
        while (inLeft > 0) {
            char* outp = chunk;
            size_t outLeft = sizeof(chunk);
            size_t r = iconv(cd, &in, &inLeft, &outp, &outLeft);
            int err = errno;
            out.append(chunk, outp);
            if (r != static_cast<size_t>(-1) || err == E2BIG) continue;
            if (err != EILSEQ && err != EINVAL) return {false, false};
            if (strict) return {false, false};
            // iconv stops at the character it could not convert, so one substitute stands for one
            // wide character and the run goes on behind it.
            substitute();
            in += sizeof(wchar_t);
            inLeft -= sizeof(wchar_t);
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
        // Flush any shift state; none of our pages has one, but iconv asks for it.
        char* outp = chunk;
        size_t outLeft = sizeof(chunk);
        iconv(cd, nullptr, nullptr, &outp, &outLeft);
        out.append(chunk, outp);
        pos = end;
        if (pos < len) {
            if (strict && page == Page::kUtf8) return {false, false};
            // Stands for the value that ended the run. "A", 0xD800, "B" becomes 41 EF BF BD 42 in
            // UTF-8, five bytes.
            substitute();
            ++pos;
        }
    }
    return result;
}

}  // namespace

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByteStr, int cbMultiByte,
                        LPWSTR wideCharStr, int cchWideChar) {
    Page page = PageOf(codePage);
    // An empty input is an error here, unlike in the string helpers, which return an empty string
    // for it.
    if (page == Page::kUnknown || multiByteStr == nullptr || cbMultiByte == 0 || cbMultiByte < -1 ||
        cchWideChar < 0 || (cchWideChar > 0 && wideCharStr == nullptr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Unknown flags are refused for UTF-8 only; for GBK they are ignored.
    if (page == Page::kUtf8 && (flags & ~MB_ERR_INVALID_CHARS) != 0) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    // With -1 the terminating NUL is converted and counted too, so "ab" gives 3.
    size_t len =
        cbMultiByte == -1 ? std::strlen(multiByteStr) + 1 : static_cast<size_t>(cbMultiByte);
    std::vector<wchar_t> wide;
    wide.reserve(len);
    if (!Decode(page, multiByteStr, len, (flags & MB_ERR_INVALID_CHARS) != 0, wide)) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
    }
    if (cchWideChar == 0) return static_cast<int>(wide.size());
    if (wide.size() > static_cast<size_t>(cchWideChar)) {
        // The part that fits is still written, without a terminator, although the result is 0.
        std::memcpy(wideCharStr, wide.data(), cchWideChar * sizeof(wchar_t));
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(wideCharStr, wide.data(), wide.size() * sizeof(wchar_t));
    return static_cast<int>(wide.size());
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wideCharStr, int cchWideChar,
                        LPSTR multiByteStr, int cbMultiByte, LPCSTR defaultChar,
                        LPBOOL usedDefaultChar) {
    Page page = PageOf(codePage);
    if (page == Page::kUnknown || wideCharStr == nullptr || cchWideChar == 0 || cchWideChar < -1 ||
        cbMultiByte < 0 || (cbMultiByte > 0 && multiByteStr == nullptr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (page == Page::kUtf8) {
        // This test comes before the flags test, so a call wrong in both ways reports
        // ERROR_INVALID_PARAMETER.
        if (defaultChar != nullptr || usedDefaultChar != nullptr) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        if ((flags & ~WC_ERR_INVALID_CHARS) != 0) {
            SetLastError(ERROR_INVALID_FLAGS);
            return 0;
        }
    }
    size_t len =
        cchWideChar == -1 ? std::wcslen(wideCharStr) + 1 : static_cast<size_t>(cchWideChar);
    std::string_view fallback = "?";
    if (defaultChar != nullptr && defaultChar[0] != '\0') {
        // The default may be one double-byte GBK character, so up to two bytes are taken; later
        // bytes are ignored.
        fallback = std::string_view(defaultChar, defaultChar[1] != '\0' ? 2 : 1);
    }
    std::string narrow;
    narrow.reserve(len * 2);
    bool strict = page == Page::kUtf8 && (flags & WC_ERR_INVALID_CHARS) != 0;
    EncodeResult r = Encode(page, wideCharStr, len, strict, fallback, narrow);
    if (!r.ok) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
    }
    // Set before the size checks, so a size query or a buffer that is too small also reports it.
    if (usedDefaultChar != nullptr) *usedDefaultChar = r.usedDefault ? TRUE : FALSE;
    if (cbMultiByte == 0) return static_cast<int>(narrow.size());
    if (narrow.size() > static_cast<size_t>(cbMultiByte)) {
        // The cut is made by bytes and may fall inside a multi-byte character.
        std::memcpy(multiByteStr, narrow.data(), cbMultiByte);
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(multiByteStr, narrow.data(), narrow.size());
    return static_cast<int>(narrow.size());
}

namespace {

std::wstring ToWide(Page page, std::string_view text) {
    std::vector<wchar_t> wide;
    wide.reserve(text.size());
    // The result is not checked: without a converter the text comes back empty. No NUL is added,
    // and a NUL inside the text is converted like other characters.
    Decode(page, text.data(), text.size(), false, wide);
    return std::wstring(wide.begin(), wide.end());
}

std::string ToNarrow(Page page, std::wstring_view text) {
    std::string narrow;
    narrow.reserve(text.size() * 2);
    // Characters that GBK lacks turn into "?" with no sign to the caller.
    Encode(page, text.data(), text.size(), false, "?", narrow);
    return narrow;
}

}  // namespace

std::wstring GbkToWide(std::string_view text) {
    return ToWide(Page::kGbk, text);
}
std::string WideToGbk(std::wstring_view text) {
    return ToNarrow(Page::kGbk, text);
}
std::wstring Utf8ToWide(std::string_view text) {
    return ToWide(Page::kUtf8, text);
}
std::string WideToUtf8(std::wstring_view text) {
    return ToNarrow(Page::kUtf8, text);
}

}  // namespace win32
