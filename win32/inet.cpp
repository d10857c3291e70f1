/*
 * Converts IPv4 addresses between dotted text and a 32-bit value through the C library.
 */
#include "win32/inet.h"

#include <arpa/inet.h>

namespace win32 {

BOOL InetPton4(const char* text, uint32_t* address) {
    in_addr a{};
    if (text == nullptr || address == nullptr || inet_pton(AF_INET, text, &a) != 1) return FALSE;
    *address = a.s_addr;
    return TRUE;
}

std::string InetNtop4(uint32_t address) {
    char text[INET_ADDRSTRLEN] = {};
    in_addr a{};
    a.s_addr = address;
    inet_ntop(AF_INET, &a, text, sizeof text);
    return text;
}

}  // namespace win32
