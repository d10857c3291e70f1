// Texts of the settings pages' fields: addresses shown and typed, and wide text put into the
// terminal's 8-bit fields.
// TODO: fold into the shared address-field and text-cut helpers of app/ once they are there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// A stored address (network byte order in memory) as dotted text; 0.0.0.0 gives "".
std::wstring ShownAddrText(uint32_t dwIp);
// A typed address: "" gives 0; otherwise the text normalised ("%d.%d.%d.%d" of its parts) as
// the stored form (network byte order in memory).
uint32_t TypedAddr(const std::wstring& text);
// The text in the terminal's code page, cut to at most maxBytes bytes at a whole character.
std::string CutGbk(std::wstring_view text, size_t maxBytes);
