#pragma once

// CQvxMsg: the record in which every message of the terminal protocol is built before it is
// sent and into which every received message is decoded.
//
// On the wire (the platform message body) a terminal message is a 4-byte codec prefix and a
// payload:
//   byte 0  payload form (EmQvxMsgCodec): 0 raw record, 2 XML text, 3 LZW-compressed XML
//   byte 1  instance of the sending peer
//   byte 2  instance of the addressed peer
//   byte 3  zero
// then the body bytes (raw), or the XML text of the body followed by one zero byte (XML).
// A message with an empty body is the prefix alone with byte 0 = 0. The record keeps the
// same 4 bytes in front of its body, so a raw message is copied in whole.
//
// A caller that reuses a record clears it first (Clear), so that members a decode does not
// reach stay zero. The record is a fixed block so that it can be copied by value into queues;
// keep it off the stack in hot paths.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

enum EmQvxMsgCodec : uint8_t {
    emQvxMsgCodecRaw = 0,
    emQvxMsgCodecXml = 2,
    emQvxMsgCodecLzwXml = 3,
};

constexpr uint32_t QVX_MSG_BODY_LEN = 65536;
constexpr uint32_t QVX_MSG_CODEC_LEN = 4;
// Longest event name that a received text may carry (with its zero).
constexpr uint32_t QVX_MSG_NAME_LEN = 128;

class CQvxMsg {
public:
    uint16_t m_wEvent;     // event id of the catalogue
    uint16_t m_wBodyLen;   // meaningful body bytes
    uint32_t m_dwSrcIID;   // filled by the receiving handler, never by Post or Decode
    uint32_t m_dwSrcNode;  // likewise
    uint8_t m_abyCodec[QVX_MSG_CODEC_LEN];  // the codec prefix
    uint8_t m_abyBody[QVX_MSG_BODY_LEN];    // the wire record of the event

    void Clear() { std::memset(static_cast<void*>(this), 0, sizeof *this); }

    // Bytes 1 and 2 of the prefix.
    void SetSrcInst(uint8_t inst) { m_abyCodec[1] = inst; }
    void SetDstInst(uint8_t inst) { m_abyCodec[2] = inst; }
    uint8_t GetSrcInst() const { return m_abyCodec[1]; }
    uint8_t GetDstInst() const { return m_abyCodec[2]; }

    // Copies a body into the record.
    void SetBody(const void* body, uint16_t length) {
        std::memcpy(m_abyBody, body, length);
        m_wBodyLen = length;
    }

    // Encodes the record and posts it with the platform: raw to node 0 (an application of
    // this process), as XML to any other node. Returns what BexPost returns (0 when posted),
    // -10 when the event is 0, -1 when the event has no catalogue entry or body description
    // or the encoding fails.
    int Post(uint32_t dstIID, uint32_t dstNode, uint32_t srcIID, uint32_t srcNode);

    // Builds what Post hands to the platform for a message to `dstNode`: for node 0 (an
    // application of this process) the prefix and the raw body; for a remote node the prefix
    // and the XML text with its zero, or the prefix alone for an empty body. `out` must hold
    // QVX_MSG_BODY_LEN bytes. Returns 0 with `length` set, -10 when the event is 0, -1 when
    // the event has no catalogue entry or body description, or the encoding fails (also when
    // the text does not fit a platform message).
    [[nodiscard]] int MakePayload(uint32_t dstNode, uint8_t* out, uint16_t* length);

    // Fills the record from a received platform message. Returns 1 when decoded, 0 when the
    // content is unusable or the XML decoding fails, -1 when the (re-identified) event has no
    // catalogue entry. Afterwards prefix byte 0 is always 0.
    int Decode(uint16_t event, const uint8_t* content, uint32_t length);

private:
    friend class CQvxRecvMsg;

    // Decode, also telling how many body bytes from the start it may have written.
    int Decode(uint16_t event, const uint8_t* content, uint32_t length, uint32_t* span);

    // Prepares the raw form in place (prefix byte 0 = 0); false when it does not fit a
    // platform message.
    [[nodiscard]] bool MakeRaw(uint16_t* length);
};

static_assert(sizeof(CQvxMsg) == 65552);
static_assert(offsetof(CQvxMsg, m_abyCodec) == 12);
static_assert(offsetof(CQvxMsg, m_abyBody) == 16);

// A record for decoding received messages, reused from one message to the next. It is zeroed
// once; before each decode only the front fields and the part of the body that the previous
// decode wrote are cleared, so that after Decode it equals a CQvxMsg cleared whole, given the
// source fields and decoded (without clearing 65,552 bytes for every message).
class CQvxRecvMsg {
public:
    CQvxRecvMsg();

    // Clear(), the source fields, then CQvxMsg::Decode; 0 without content (only the source
    // fields set then).
    int Decode(uint16_t event, const uint8_t* content, uint32_t length, uint32_t srcIID,
               uint32_t srcNode);
    const CQvxMsg& Msg() const { return *m_pMsg; }

private:
    std::unique_ptr<CQvxMsg> m_pMsg;
    uint32_t m_dwDirty = 0;  // body bytes from the start that the last decode may have written
};

// A receive record of the calling thread, held for a scope: handlers that nest (a handler's
// synchronous UI message may let the next message be handled before it returns) each hold
// their own. The records stay with the thread for its next messages.
class CQvxRecvLease {
public:
    CQvxRecvLease();
    ~CQvxRecvLease();
    CQvxRecvLease(const CQvxRecvLease&) = delete;
    CQvxRecvLease& operator=(const CQvxRecvLease&) = delete;

    CQvxRecvMsg& operator*() const { return *m_pRecord; }
    CQvxRecvMsg* operator->() const { return m_pRecord; }

private:
    static std::vector<std::unique_ptr<CQvxRecvMsg>>& Records();
    static size_t& Depth();

    CQvxRecvMsg* m_pRecord;
};

// The 65599 hash of an event name, which messages carry as EventHash: h = h * 65599 + c over
// the name's characters taken as signed bytes. A missing name gives 0 with an error print.
uint32_t QvxMsgHashName(const char* name, uint16_t event);

// Registers the XML engine over the protocol's type tables (once) and returns its slot, or
// -1 when that failed.
int QvxMsgInitXmlEngine();
