// A received terminal message as the message driver decodes it: the platform's event id
// (first two bytes, little-endian) and the message body (the rest: codec prefix and raw
// record or XML text). A decoded record is encoded again, as a reply built from it would be.
// The same input decoded into a reused receive record must give the same record, and the
// encoded text must equal the document's text printed by TinyXML.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "protocol/qvxmsg.h"
#include "protocol/qvxmsgcatalogue.h"
#include "protocol/xmlengine_private.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = QvxMsgInit() == 1 && QvxMsgInitXmlEngine() >= 0;
    if (!ready) std::abort();
    if (size < 2 || size > 2 + 0xFFFF) return 0;
    const auto event = static_cast<uint16_t>(data[0] | data[1] << 8);
    // Exactly the platform's bytes: a read past them is caught.
    const auto content = std::make_unique<uint8_t[]>(size - 2);
    std::copy(data + 2, data + size, content.get());

    auto msg = std::make_unique<CQvxMsg>();
    msg->Clear();
    const int result = msg->Decode(event, content.get(), static_cast<uint32_t>(size - 2));
    // The receive record, reused from every input before, equals the record cleared whole.
    static CQvxRecvMsg recv;
    if (recv.Decode(event, content.get(), static_cast<uint32_t>(size - 2), 0, 0) != result ||
        std::memcmp(&recv.Msg(), msg.get(), sizeof(CQvxMsg)) != 0) {
        std::abort();
    }
    if (result != 1) return 0;
    if (msg->m_wEvent == 0) return 0;
    const auto payload = std::make_unique<uint8_t[]>(QVX_MSG_BODY_LEN);
    uint16_t length = 0;
    if (msg->MakePayload(1, payload.get(), &length) != 0 || payload[0] != emQvxMsgCodecXml)
        return 0;
    // The written text equals the text of the document built and printed by TinyXML.
    const TQvxEventEntry* entry = QvxMsgGetEvent(msg->m_wEvent);
    std::string expected;
    if (entry == nullptr ||
        !XmlEncodeThroughDocument(entry->body, msg->m_abyBody, msg->m_wBodyLen, msg->m_wEvent,
                                  entry->name, QvxMsgHashName(entry->name, msg->m_wEvent),
                                  QvxMsgInitXmlEngine(), expected) ||
        expected.size() + 5 != length ||
        std::memcmp(expected.data(), payload.get() + 4, expected.size()) != 0) {
        std::abort();
    }
    return 0;
}
