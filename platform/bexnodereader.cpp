/*
 * Turns the byte stream of one connection into pool blocks, however the receives cut it. Feed
 * gives the remaining bytes to the routine of the current step: the prefix decides between raw and
 * message, OnPrefix or OnHeader sizes the block, and TakeBody fills it. m_have and m_need carry
 * the progress from one call to the next, so a frame may span many receives. Hand passes the
 * finished block to the sink and puts the reader back at the prefix.
 */
#include "platform/bexnodereader.h"

#include <algorithm>
#include <cstring>

#include "platform/bex_private.h"
#include "platform/bexverify.h"

static_assert(CBexNodeReader::kPrefixLen < CBexNodeReader::kHeaderLen,
              "the prefix is read into the header buffer");
static_assert(CBexNodeReader::kMaxMessageFrame <= BEX_MEM_MAX_BLOCK - sizeof(CMessage),
              "every message frame fits one pool block");

CBexNodeReader::EmStatus CBexNodeReader::Feed(std::span<const uint8_t> bytes, bool rawAccepted,
                                              ISink& sink) {
    while (!bytes.empty()) {
        size_t used = 0;
        EmStatus status = EmStatus::ok;
        switch (m_step) {
            case EmStep::prefix:
                used = TakeHead(bytes, kPrefixLen);
                if (m_have == kPrefixLen) status = OnPrefix(rawAccepted, sink);
                break;
            case EmStep::header:
                // The prefix is the start of the same buffer, so m_have is already 11 here and 28
                // bytes are still to come.
                used = TakeHead(bytes, kHeaderLen);
                if (m_have == kHeaderLen) status = OnHeader(sink);
                break;
            case EmStep::body:
            case EmStep::rawBody:
                used = TakeBody(bytes, sink);
                break;
            case EmStep::rawSkip:
                used = Skip(bytes, sink);
                break;
        }
        if (status != EmStatus::ok) {
            // Frees a half-filled block but leaves m_rawLen, so that the caller can still ask
            // RawLength after rawTooLong.
            Reset();
            return status;
        }
        // The loop moves on because every step takes at least one byte; frames with nothing left
        // to read are finished at once in OnPrefix and OnHeader.
        bytes = bytes.subspan(used);
    }
    return EmStatus::ok;
}

void CBexNodeReader::Reset() {
    if (m_block != nullptr) BexFreeMem(m_block);
    m_block = nullptr;
    m_step = EmStep::prefix;
    m_have = 0;
    m_need = 0;
}

size_t CBexNodeReader::TakeHead(std::span<const uint8_t> bytes, uint32_t upTo) {
    const size_t n = std::min<size_t>(bytes.size(), upTo - m_have);
    std::memcpy(m_head + m_have, bytes.data(), n);
    m_have += static_cast<uint32_t>(n);
    return n;
}

CBexNodeReader::EmStatus CBexNodeReader::OnPrefix(bool rawAccepted, ISink& sink) {
    if (!BexRawPrefixDecode(m_head, &m_rawLen)) {
        m_step = EmStep::header;  // the 11 bytes begin a message header
        return EmStatus::ok;
    }
    m_have = 0;
    m_need = m_rawLen;
    if (!rawAccepted) {
        // Nobody takes raw data from this node: the payload is skipped, not stored.
        m_step = EmStep::rawSkip;
        if (m_need == 0) {
            Reset();
            sink.OnRawSkipped(0);
        }
        return EmStatus::ok;
    }
    // Tested after the skip branch, since a skipped payload needs no block and may be of any
    // length.
    if (m_rawLen > kMaxRawPayload) return EmStatus::rawTooLong;
    auto* m =
        static_cast<CMessage*>(BexAllocMem(static_cast<uint32_t>(sizeof(CMessage)) + m_rawLen));
    if (m == nullptr) return EmStatus::noMemory;
    std::memset(m, 0, sizeof(CMessage));
    m->type = MSG_TYPE_RAW;
    m->srcnode = m_rawLen;
    m->dstnode = m_nodeId;
    m->content = m_rawLen != 0 ? reinterpret_cast<uint8_t*>(m + 1) : nullptr;
    m_block = m;
    m_step = EmStep::rawBody;
    if (m_need == 0) Hand(sink, true);
    return EmStatus::ok;
}

CBexNodeReader::EmStatus CBexNodeReader::OnHeader(ISink& sink) {
    CMessage head;
    BexHeadDecode(m_head, &head);  // references and the reply fields come out zero
    CMessage* m = BexMsgAlloc(head.length, head.dstaliaslen);
    if (m == nullptr) return EmStatus::noMemory;
    m->srcnode = m_nodeId;  // whatever the peer wrote
    m->dstnode = 0;
    m->dstid = head.dstid;
    m->srcid = head.srcid;
    m->type = head.type;
    m->event = head.event;
    m_block = m;
    m_have = 0;
    // Summed in 32 bits, as 65535 + 255 = 65790 would not fit in 16.
    m_need = static_cast<uint32_t>(head.length) + head.dstaliaslen;
    m_step = EmStep::body;
    if (m_need == 0) Hand(sink, false);
    return EmStatus::ok;
}

size_t CBexNodeReader::TakeBody(std::span<const uint8_t> bytes, ISink& sink) {
    ZEL_VERIFY(m_block != nullptr && m_have < m_need);  // the body steps own a block to fill
    // With 305 bytes needed, 300 present and 20 arriving, 5 are taken and Feed starts the next
    // frame with the other 15.
    const size_t n = std::min<size_t>(bytes.size(), m_need - m_have);
    // Body and alias (or the raw payload) lie back to back after the record.
    std::memcpy(reinterpret_cast<uint8_t*>(m_block + 1) + m_have, bytes.data(), n);
    m_have += static_cast<uint32_t>(n);
    if (m_have == m_need) Hand(sink, m_step == EmStep::rawBody);
    return n;
}

size_t CBexNodeReader::Skip(std::span<const uint8_t> bytes, ISink& sink) {
    const size_t n = std::min<size_t>(bytes.size(), m_need - m_have);
    m_have += static_cast<uint32_t>(n);
    if (m_have == m_need) {
        const uint32_t len = m_need;
        Reset();
        sink.OnRawSkipped(len);
    }
    return n;
}

// The order matters: m_block is cleared first, or Reset would free the block that the sink is
// about to own.
void CBexNodeReader::Hand(ISink& sink, bool raw) {
    CMessage* m = m_block;
    m_block = nullptr;
    Reset();
    sink.OnFrame(m, raw);
}
