// Small helpers shared by the pages: input validators of the settings and
// address-book forms, the live password hints, text conversions and the folder
// creator used for the snapshot and log folders.
//
// UI text is wide text. Characters are compared by code point, which orders text in
// the Basic Multilingual Plane exactly as UTF-16 code units do.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// True when the text is not empty and every character is one of "0123456789*,".
bool IsValidE164(std::wstring_view strText);

// True when the text holds none of the characters that names may not carry (blank,
// ASCII punctuation that upsets the terminal's lists and files, and their full-width
// and Chinese counterparts). An empty text is valid.
bool IsValidNameText(std::wstring_view strText);

// True for 8 to 16 characters, each an ASCII letter, a digit, "_" or ".", with at
// least two of the kinds letters, digits and symbols ("_", ".") present.
bool IsValidPassword(std::wstring_view strText);

// True for 1 to 16 characters, each one of "0123456789*#".
bool IsValidCloudAccount(std::wstring_view strText);

// True for 6 to 32 characters, each an ASCII letter, a digit, "_" or ".".
bool IsValidCloudPassword(std::wstring_view strText);

// The live hints of the user pages. Flags are only ever set, never cleared: the
// caller clears them before the call.
//   abClass[0]  a letter or a digit occurs
//   abClass[1]  "_" occurs
//   abClass[2]  "." occurs
//   abFault[0]  the length is outside 8..16
//   abFault[1]  a character other than a letter, a digit, "_" or "." occurs
//   abFault[2]  fewer than two of the kinds letters, digits, symbols occur
void CheckPasswordRule(std::wstring_view strPassword, bool (&abClass)[3], bool (&abFault)[3]);

// Reads a non-empty text as "%d.%d.%d.%d" (parts that are missing or unreadable count
// as 0, each part may be preceded by blanks and a sign) and writes it back in the same
// format, which drops leading zeros and blanks. An empty text stays empty. A part too
// large for an int is held at the int's limit.
void NormalizeIpText(std::wstring& strIp);

// The IPv4 address (host order) of a dotted text, read after NormalizeIpText, so leading
// zeros never make a part octal ("010" is 10) and each part's digits count modulo 256 (a sign
// is dropped). An empty text gives 0.
uint32_t IpTextToHostOrder(std::wstring_view strIp);

// The dotted text "a.b.c.d" of an IPv4 address in host order.
std::string DottedIpText(uint32_t dwIpHostOrder);

// The text as UTF-8. A character that is no Unicode scalar value (a lone surrogate,
// a value above U+10FFFF) becomes U+FFFD; a surrogate pair is joined into its
// character.
std::string WideToUtf8(std::wstring_view strText);

// Makes sure the folder exists, creating the missing levels from the outermost to
// the innermost. "/" and "\" both separate levels.
//   - A path that names an existing folder gives true at once; one that names
//     anything else gives false.
//   - An absolute path ("/var/log/zel") is created below "/".
//   - A drive path ("D:\logs\a") is created below its drive part: everything up to
//     the first separator after the ":" ("D:", here a folder of the current folder),
//     which is never created itself.
//   - Any other path (a relative one such as "logs\a") gives false.
// The first level that cannot be created gives false; levels made before it stay.
bool MakeDirectories(std::wstring_view strPath);
