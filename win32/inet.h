// IPv4 addresses as text, as Winsock's InetPton and InetNtop read and write them: dotted
// decimal only ("a.b.c.d", each part 0 to 255, no leading zeros), the address as the records
// hold it (network byte order in memory).
#pragma once

#include <cstdint>
#include <string>

#include "win32/types.h"

namespace win32 {

// FALSE (and *address untouched) for any text that is not a dotted IPv4 address.
BOOL InetPton4(const char* text, uint32_t* address);
// The dotted text of the address.
std::string InetNtop4(uint32_t address);

}  // namespace win32
