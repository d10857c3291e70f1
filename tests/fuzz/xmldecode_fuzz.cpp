// The XML engine's decoder fed any text for any body description of the catalogue, through
// each operation of the expand step. Input: an event id (two bytes, little-endian; an id
// without a body description picks the entry at id modulo the catalogue's size), one byte
// of options (operation 0 to 4 in the low bits; 8: the text is flagged compressed; 16: the
// text is LZW-compressed first, so that the expander yields the fuzzed XML), then the text.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "protocol/lzw.h"
#include "protocol/qvxmsg.h"
#include "protocol/qvxmsgcatalogue.h"
#include "protocol/xmlengine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = QvxMsgInit() == 1 && QvxMsgInitXmlEngine() >= 0;
    if (!ready) std::abort();
    if (size < 4 || size > 3 + 0xFFFF) return 0;
    size_t count = 0;
    const TQvxEventEntry* catalogue = QvxMsgGetCatalogue(count);
    if (count == 0) std::abort();
    const auto id = static_cast<uint16_t>(data[0] | data[1] << 8);
    const TQvxEventEntry* found =
        id >= QVX_OUTER_FIRST && id < QVX_OUTER_LAST ? QvxMsgGetEvent(id) : nullptr;
    const TQvxEventEntry& entry =
        found != nullptr && found->body != nullptr ? *found : catalogue[id % count];
    const uint8_t options = data[2];
    const uint32_t ops = options & 7;
    const bool compressed = (options & 8) != 0;

    std::vector<uint8_t> text(data + 3, data + size);
    if ((options & 16) != 0) {
        std::vector<uint8_t> packed(text.size() * 2 + 16);
        uint32_t packedLength = 0;
        if (!CLZWCompressFile().Compress(text.data(), text.size(), packed.data(), packed.size(),
                                         &packedLength)) {
            std::abort();
        }
        packed.resize(packedLength);
        text.swap(packed);
        if (text.empty()) return 0;
    }
    // Exactly the text's bytes, and exactly a record's area: reads and writes past them are
    // caught.
    const auto textArea = std::make_unique<char[]>(text.size());
    std::memcpy(textArea.get(), text.data(), text.size());
    const auto length = static_cast<uint32_t>(text.size());
    const auto body = std::make_unique<uint8_t[]>(QVX_MSG_BODY_LEN);
    uint32_t bodyLength = QVX_MSG_BODY_LEN;
    if (XML_Decode(entry.body, textArea.get(), length, ops, body.get(), &bodyLength, compressed,
                   entry.id, entry.name, QvxMsgInitXmlEngine()) &&
        bodyLength > QVX_MSG_BODY_LEN) {
        std::abort();
    }

    uint32_t hash = 0;
    (void)XML_GetEventHash(textArea.get(), length, ops, &hash, compressed);
    char name[QVX_MSG_NAME_LEN] = {};
    (void)XML_GetEventName(textArea.get(), length, ops, name, sizeof name, compressed);
    if (std::memchr(name, 0, sizeof name) == nullptr) std::abort();
    const std::string terminated(reinterpret_cast<const char*>(data + 3), size - 3);
    char eventId[16] = {};
    (void)XML_GetEventAttri(terminated.c_str(), "EventID", eventId, sizeof eventId);
    return 0;
}
