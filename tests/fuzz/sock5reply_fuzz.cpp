// The SOCKS5 client fed any proxy replies: the bytes wait in a local stream socket whose far
// end is then shut, and the greeting, authentication and connect exchange runs on the near
// end. It must end (accepted or refused) without reading past a reply or hanging.
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/bexsock5_private.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;  // more than a socket buffer holds without a reader
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) std::abort();
    if (size > 0 && write(pair[1], data, size) != static_cast<ssize_t>(size)) std::abort();
    shutdown(pair[1], SHUT_WR);
    TSock5ProxyInfo info{};
    info.byMethodNum = 2;
    info.abyMethods[0] = 0;
    info.abyMethods[1] = 2;
    std::strcpy(info.achUserName, "user");
    std::strcpy(info.achPassword, "pass");
    (void)bexsock5::Handshake(pair[0], info, 0x0100007F, 60002, 50);
    close(pair[0]);
    close(pair[1]);
    return 0;
}
