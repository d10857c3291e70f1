// The LZW expander fed any code stream (the compressed text of a received message), and the
// compressor's output expanded back to its input.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "protocol/lzw.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 65536) return 0;
    const auto length = static_cast<uint32_t>(size);
    // A message text area: an expansion that does not fit fails, it never writes past it.
    std::vector<uint8_t> text(65537);
    uint32_t written = 0;
    (void)CLZWCompressFile().Expand(data, length, text.data(), text.size(), &written);
    if (written >= text.size()) std::abort();

    // Twelve-bit codes of single bytes at worst: 1.5 bytes each, and the widening marks.
    std::vector<uint8_t> packed(length * 2 + 16);
    uint32_t packedLength = 0;
    if (!CLZWCompressFile().Compress(data, length, packed.data(), packed.size(), &packedLength))
        std::abort();
    std::vector<uint8_t> back(length + 1);
    uint32_t backLength = 0;
    if (!CLZWCompressFile().Expand(packed.data(), packedLength, back.data(), back.size(),
                                   &backLength) ||
        backLength != length || std::memcmp(back.data(), data, length) != 0) {
        std::abort();
    }
    return 0;
}
