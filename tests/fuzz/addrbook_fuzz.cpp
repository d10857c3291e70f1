// The address-book controller's readers of the terminal's bodies: the counts and pages of the
// load (entries, groups, relations), the change and deletion notices (single and list form)
// and the refusals. Input: messages one after the other, each a byte choosing the event
// (35000 + byte % 70, the protocol's range), a length (two bytes, little-endian) and that many
// body bytes (the rest when fewer follow). They reach the controller as its driver delivers
// them; a link break after each input empties the book again. After each input the book must
// still hold only what fits and walk in as many steps as it counts.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/bexdef.h"
#include "session/dovsession.h"
#include "session/zeladdrbook.h"

namespace {

constexpr uint16_t kAppId = 540;
constexpr uint32_t kTerminalIID = 0x022A0001;
constexpr uint16_t kFirstEvent = 35000;
constexpr uint8_t kEventSpan = 70;

struct Fixture {
    CDovSessionCtrlIF* session = nullptr;
    CZelAddrbook* book = nullptr;

    Fixture() {
        CZelAddrbookIF* p = nullptr;
        if (CreateDovSession(session) != 0 || session->InitSession(kAppId, kTerminalIID) != 0 ||
            session->GetAddrbookIF(p) != 0) {
            std::abort();
        }
        book = dynamic_cast<CZelAddrbook*>(p);
        if (book == nullptr) std::abort();
    }
};

void CheckBook(CAddrBook& model) {
    if (model.GetAddrEntryNum() > ADDR_MAX_ENTRY_LIMIT ||
        model.GetAddrMultiSetEntryNum() > model.GetGroupCapacity())
        std::abort();
    uint32_t walked = 0;
    CAddrEntry e;
    uint32_t idx = model.GetFirstAddrEntry(&e);
    while (idx != ADDR_INVALID_INDEX) {
        if (++walked > model.GetAddrEntryNum()) std::abort();
        idx = model.GetNextAddrEntry(idx, &e, 1) == 1 ? e.GetEntryIndex() : ADDR_INVALID_INDEX;
    }
    if (walked != model.GetAddrEntryNum()) std::abort();
    CAddrMultiSetEntry g;
    for (idx = model.GetFirstAddrMultiSetEntry(&g); idx != ADDR_INVALID_INDEX;
         idx = model.GetNextAddrMultiSetEntry(idx, &g, 1) == 1 ? g.GetGroupIndex()
                                                               : ADDR_INVALID_INDEX) {
        if (g.GetEntryNum() > ADDR_MAX_GROUP_MEMBERS) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Fixture f;
    size_t pos = 0;
    while (pos + 3 <= size) {
        const uint16_t event = kFirstEvent + data[pos] % kEventSpan;
        size_t len = data[pos + 1] | (data[pos + 2] << 8);
        pos += 3;
        if (len > size - pos) len = size - pos;
        // The body in a buffer of its own length, so that reading past it is seen.
        std::unique_ptr<uint8_t[]> body(len > 0 ? new uint8_t[len] : nullptr);
        if (len > 0) std::memcpy(body.get(), data + pos, len);
        pos += len;
        CMessage msg{};
        msg.event = event;
        msg.length = static_cast<uint16_t>(len);
        msg.content = body.get();
        f.book->OnSyncMsg(&msg);
        CheckBook(*f.book->GetAddrBook());
    }
    f.book->OnLinkBreak(0);
    return 0;
}
