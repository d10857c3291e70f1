// Readers of what the room terminal's FTP server lists. Names are the server's 8-bit text
// (GBK); they compare without regard to the case of ASCII letters, and a double-byte GBK
// character compares exactly (its second byte may look like an ASCII letter).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// No size found in a listing.
constexpr uint32_t kFtpNoSize = 0xFFFFFFFF;

// The size that a folder listing gives for a file. Lines end with LF (a CR before it is
// dropped); a line is read as space-separated tokens, the first the size in decimal, the
// fourth the name. The first line whose name equals fileName (not "." or "..") and whose size
// is a decimal number below kFtpNoSize gives the result; kFtpNoSize when there is none or
// fileName is empty. Safe for any bytes.
uint32_t FtpListingFileSize(std::string_view listing, std::string_view fileName);

// The same over one buffer, for fuzzing: the file name up to the first LF, the listing after
// it (no LF: the whole buffer is the name and the listing is empty).
uint32_t FtpListingFileSizeFromBuffer(const uint8_t* data, size_t size);

// True when the two names are equal without regard to ASCII case (GBK-aware, see above).
bool FtpNameEquals(std::string_view a, std::string_view b);

// True when name matches a file pattern as Windows matches one: "*" any run of characters,
// "?" any one character (a double-byte GBK character counts as one), "*.*" everything, the
// rest without regard to ASCII case.
bool FtpPatternMatch(std::string_view pattern, std::string_view name);
