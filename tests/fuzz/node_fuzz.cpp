// The node reader fed any byte stream, as a peer's connection delivers it, cut into the pieces
// that receives bring. The first byte chooses whether the node has a raw application (bit 0:
// raw frames are taken, else read and dropped) and the length of the first piece (the other
// bits); the pieces that follow vary in length. Every frame handed on must lie within the
// reader's bounds, and after an error the reader starts over, as the post daemon closes the
// node and a new connection begins. The socket path in front of it has its own tests.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/bexmem.h"
#include "platform/bexnodereader.h"

namespace {

class FreeingSink : public CBexNodeReader::ISink {
public:
    void OnFrame(CMessage* msg, bool raw) override {
        const uint32_t length = raw ? msg->srcnode : msg->length;
        if (length > (raw ? CBexNodeReader::kMaxRawPayload : CBexNodeReader::kMaxBodyLen))
            std::abort();
        BexFreeMem(msg);
    }
    void OnRawSkipped(uint32_t /*payloadLen*/) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const bool rawAccepted = (data[0] & 1) != 0;
    size_t piece = 1 + (data[0] >> 1);  // 1 to 128 bytes
    CBexNodeReader reader(7);
    FreeingSink sink;
    std::span<const uint8_t> rest(data + 1, size - 1);
    while (!rest.empty()) {
        const size_t n = std::min(piece, rest.size());
        if (reader.Feed(rest.first(n), rawAccepted, sink) != CBexNodeReader::EmStatus::ok) {
            reader.Reset();
            if (reader.MidFrame()) std::abort();
        }
        rest = rest.subspan(n);
        piece = piece * 7 % 509 + 1;
    }
    return 0;
}
