// Address fields of the settings pages. A stored address is an unsigned 32-bit value in
// network byte order (its first byte in memory is the first part of the dotted text).
//   shown: the dotted text, with "0.0.0.0" shown as an empty field;
//   typed: the text is normalised (NormalizeIpText) in the field, then converted as
//          inet_addr does it; an empty field gives 0.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// inet_addr's answer for a text that is no address.
inline constexpr uint32_t kAddressNone = 0xFFFFFFFF;

// The field text of a stored address: "a.b.c.d", or "" for 0.
std::wstring AddressFieldText(uint32_t dwNetOrder);

// Normalises the typed text in place and returns its address in network byte order: 0 for
// an empty text, kAddressNone for a text whose parts do not all lie in 0..255.
uint32_t AddressFieldValue(std::wstring& strTyped);

// True when the typed text, normalised, is a valid dotted address text (IsValidIpString:
// digits and three dots, parts below 256, not starting with "0", "255" or a dot).
bool IsValidAddressField(std::wstring_view strTyped);
