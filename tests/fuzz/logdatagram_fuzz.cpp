// The logging client's receiver fed any datagram from the log server, with the client not
// set up: the lengths it announces must be checked against what arrived.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/qvxlog.h"
#include "platform/qvxlog_private.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool once = [] {
        LogSetRegisterWait(0);
        return true;
    }();
    (void)once;
    if (size > 500) size = 500;  // the receiver reads at most 500 bytes
    // An exact copy, so that a read past the datagram is caught.
    std::vector<uint8_t> datagram(data, data + size);
    qvxlog::HandleDatagram(datagram.data(), datagram.size());
    return 0;
}
