// CBexNodeReader: reassembles the frames one node sends from the bytes as they arrive.
//
// A framing decoder with no socket of its own: the post daemon feeds it what one receive
// brought, tests and fuzz targets feed it any byte span. It walks these steps:
//
//   prefix   the first 11 bytes of a frame: the raw magic makes it a raw frame, anything
//            else is the start of a message header;
//   header   the rest of the 39-byte message header; its length and alias length size the
//            block, which is taken from the pools once;
//   body     body and alias bytes of a message frame;
//   rawBody  the payload of a raw frame, for a node that has a raw application;
//   rawSkip  the payload of a raw frame for a node without one: read and thrown away, never
//            stored.
//
// Every length comes from the peer and is bounded by the constants below: a message frame
// cannot exceed them (its fields are 16 and 8 bits wide); a raw payload above the cap is an
// error that makes the caller close the node, never an allocation of what the peer asked for.
// Nothing else is checked: a stream that has lost its framing stays so until the link closes.
//
// Threads: one reader belongs to one node and is used by one thread at a time (the post
// daemon).
#pragma once

#include <cstdint>
#include <span>

#include "platform/bexdef.h"
#include "platform/bexmem.h"
#include "platform/bexwire.h"

class CBexNodeReader {
public:
    static constexpr uint32_t kPrefixLen = BEX_RAW_PREFIX_LEN;  // 11
    static constexpr uint32_t kHeaderLen = BEX_MSG_HEAD_LEN;    // 39
    static constexpr uint32_t kMaxBodyLen = 0xFFFF;             // the header's u16 length
    static constexpr uint32_t kMaxAliasLen = 0xFF;              // the header's u8 alias length
    static constexpr uint32_t kMaxMessageFrame = kHeaderLen + kMaxBodyLen + kMaxAliasLen;
    // The largest raw payload taken: what the pools' largest block holds after the record.
    static constexpr uint32_t kMaxRawPayload =
        BEX_MEM_MAX_BLOCK - static_cast<uint32_t>(sizeof(CMessage));

    enum class EmStep : uint8_t { prefix, header, body, rawBody, rawSkip };

    enum class EmStatus : uint8_t {
        ok,          // every byte taken
        rawTooLong,  // a raw frame announced more than kMaxRawPayload; see RawLength()
        noMemory,    // the pools had no block for the frame
    };

    // Receives what the reader completes, in stream order.
    class ISink {
    public:
        // A complete frame as a pool block that the sink owns from now on. A message frame
        // carries the header fields as sent, with srcnode set to the reader's node id and
        // dstnode 0; a raw frame is a type-6 block with srcnode the payload length and
        // dstnode the node id.
        virtual void OnFrame(CMessage* msg, bool raw) = 0;
        // A raw frame for a node without raw application, read to its end and dropped.
        virtual void OnRawSkipped(uint32_t payloadLen) = 0;

    protected:
        ~ISink() = default;
    };

    explicit CBexNodeReader(uint32_t nodeId = 0) : m_nodeId(nodeId) {}
    ~CBexNodeReader() { Reset(); }
    CBexNodeReader(const CBexNodeReader&) = delete;
    CBexNodeReader& operator=(const CBexNodeReader&) = delete;

    // Takes the bytes one receive brought. rawAccepted tells whether the node has a raw
    // application (looked at when a raw prefix completes). On an error the reader drops the
    // frame it was building and the rest of the bytes; the caller closes the node.
    [[nodiscard]] EmStatus Feed(std::span<const uint8_t> bytes, bool rawAccepted, ISink& sink);

    // Drops a half-read frame and starts over at the prefix.
    void Reset();
    // Starts over for a new connection of the node.
    void Restart(uint32_t nodeId) {
        Reset();
        m_nodeId = nodeId;
    }

    EmStep Step() const { return m_step; }
    // True while part of a frame has been read.
    bool MidFrame() const { return m_step != EmStep::prefix || m_have != 0; }
    // The payload length of the last raw prefix read.
    uint32_t RawLength() const { return m_rawLen; }
    uint32_t NodeId() const { return m_nodeId; }

private:
    // One step each: they take what they need from bytes and return how much they took.
    size_t TakeHead(std::span<const uint8_t> bytes, uint32_t upTo);
    [[nodiscard]] EmStatus OnPrefix(bool rawAccepted, ISink& sink);
    [[nodiscard]] EmStatus OnHeader(ISink& sink);
    size_t TakeBody(std::span<const uint8_t> bytes, ISink& sink);
    size_t Skip(std::span<const uint8_t> bytes, ISink& sink);
    void Hand(ISink& sink, bool raw);

    uint32_t m_nodeId;
    EmStep m_step = EmStep::prefix;
    uint8_t m_head[kHeaderLen] = {};  // prefix and header bytes
    uint32_t m_have = 0;              // bytes of the current step's part taken so far
    uint32_t m_need = 0;              // bytes the body or payload step needs in all
    uint32_t m_rawLen = 0;
    CMessage* m_block = nullptr;  // the frame being filled, once its length is known
};
