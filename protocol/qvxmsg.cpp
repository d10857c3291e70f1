#include "protocol/qvxmsg.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <memory>

#include "platform/bexpost.h"
#include "protocol/qvxhashmap.h"
#include "protocol/qvxmsgcatalogue.h"
#include "protocol/qvxmsgprint.h"
#include "protocol/qvxtypetable.h"
#include "protocol/tinyxmlwrapper.h"
#include "protocol/xmlengine.h"

namespace {

// A platform message carries at most 65,535 bytes: the prefix and a text with its zero.
constexpr uint32_t kMaxPlatformLen = 0xFFFF;
constexpr uint32_t kPostTimeout = 2000;

const TQvxEventEntry* FindEntry(uint16_t event) {
    const TQvxEventEntry* entry = QvxMsgGetEvent(event);
    return entry != nullptr && entry->id != 0 && entry->body != nullptr ? entry : nullptr;
}

}  // namespace

int QvxMsgInitXmlEngine() {
    static const int slot =
        InitXMLEngine(QvxGetAtomDescTable(), QvxGetEnumDescTable(), QvxGetRecordDescTable(),
                      QVX_ATOM_BASE, QVX_ENUM_BASE, QVX_RECORD_BASE, emxDataTypeEnd);
    return slot;
}

uint32_t QvxMsgHashName(const char* name, uint16_t event) {
    uint32_t hash = 0;
    if (name == nullptr || CQvxHashMap::Hash(name, hash, CQvxHashMap::HASH_65599) != 1) {
        std::fputs("Hash NULL string, error!\n", stdout);
        QvxMsgPrintf("Hash %s(%d) Error!\n", name != nullptr ? name : "", event);
        return 0;
    }
    return hash;
}

bool CQvxMsg::MakeRaw(uint16_t* length) {
    // NOTE: the platform length is a u16; a body that would not fit is refused rather than
    // posted with a wrapped length.
    if (m_wBodyLen + QVX_MSG_CODEC_LEN > kMaxPlatformLen) {
        QvxMsgPrintf("CQvxMsg::Post, body of %u bytes too long!\n", m_wBodyLen);
        return false;
    }
    m_abyCodec[0] = emQvxMsgCodecRaw;
    *length = static_cast<uint16_t>(m_wBodyLen + QVX_MSG_CODEC_LEN);
    return true;
}

int CQvxMsg::Post(uint32_t dstIID, uint32_t dstNode, uint32_t srcIID, uint32_t srcNode) {
    uint16_t length = 0;
    if (dstNode == 0 && m_wEvent != 0) {
        // Within the process the record's own prefix and body go out as they stand.
        if (!MakeRaw(&length)) return -1;
        return BexPost(dstIID, m_wEvent, m_abyCodec, length, 0, srcIID, srcNode, kPostTimeout);
    }
    // Kept off the stack: a temporary of the call. Only the bytes MakePayload writes are
    // posted, so the area is not cleared first.
    auto buffer = std::make_unique_for_overwrite<uint8_t[]>(QVX_MSG_BODY_LEN);
    const int result = MakePayload(dstNode, buffer.get(), &length);
    if (result != 0) return result;
    return BexPost(dstIID, m_wEvent, buffer.get(), length, dstNode, srcIID, srcNode, kPostTimeout);
}

int CQvxMsg::MakePayload(uint32_t dstNode, uint8_t* out, uint16_t* length) {
    if (m_wEvent == 0) {
        QvxMsgPrintf("[CQvxMsg] post event= 0 failed!\n");
        return -10;
    }
    if (dstNode == 0) {
        if (!MakeRaw(length)) return -1;
        std::memcpy(out, m_abyCodec, *length);
        return 0;
    }
    // The text and its zero follow the prefix; nothing after them is part of the message.
    std::memcpy(out, m_abyCodec, QVX_MSG_CODEC_LEN);

    const TQvxEventEntry* entry = FindEntry(m_wEvent);
    if (entry == nullptr) {
        const char* name = QvxMsgGetEventName(m_wEvent);
        QvxMsgPrintf("CQvxMsg::Post, get NULL for event %s(%d)!\n", name ? name : "", m_wEvent);
        return -1;
    }
    const uint32_t hash = QvxMsgHashName(entry->name, m_wEvent);
    // The text with its zero must leave room for the prefix in a platform message.
    uint32_t textLength = kMaxPlatformLen - QVX_MSG_CODEC_LEN + 1;
    int kind = 0;
    if (!XML_Encode(entry->body, m_abyBody, m_wBodyLen, emXMLOpsPlain,
                    reinterpret_cast<char*>(out + QVX_MSG_CODEC_LEN), &textLength, &kind, m_wEvent,
                    entry->name, hash, QvxMsgInitXmlEngine())) {
        QvxMsgPrintf("CQvxMsg::Post, Post, %s(%d), XML_Encode return FALSE!\n", entry->name,
                     m_wEvent);
        return -1;
    }
    out[0] = kind == XML_RESULT_COMPRESSED ? emQvxMsgCodecLzwXml
             : kind == XML_RESULT_EMPTY    ? emQvxMsgCodecRaw
                                           : emQvxMsgCodecXml;
    *length = static_cast<uint16_t>(textLength + QVX_MSG_CODEC_LEN);
    return 0;
}

int CQvxMsg::Decode(uint16_t event, const uint8_t* content, uint32_t length) {
    uint32_t span = 0;
    return Decode(event, content, length, &span);
}

int CQvxMsg::Decode(uint16_t event, const uint8_t* content, uint32_t length, uint32_t* span) {
    *span = 0;
    m_wEvent = event;
    if (content == nullptr || length < QVX_MSG_CODEC_LEN) return 0;
    const uint8_t form = content[0];
    if (form == emQvxMsgCodecRaw) {
        if (length > QVX_MSG_BODY_LEN) return 0;
        std::memcpy(m_abyCodec, content, length);
        m_wBodyLen = static_cast<uint16_t>(length - QVX_MSG_CODEC_LEN);
        *span = m_wBodyLen;
        return 1;
    }
    if (form != emQvxMsgCodecXml && form != emQvxMsgCodecLzwXml) return 0;

    const bool compressed = form == emQvxMsgCodecLzwXml;
    const char* text = reinterpret_cast<const char*>(content + QVX_MSG_CODEC_LEN);
    const uint32_t textLength = length - QVX_MSG_CODEC_LEN;
    // The text is parsed once: the event name and the body are read from the same document.
    auto doc = std::make_unique<CTinyXMLWrapper>();
    const bool loaded = textLength != 0 && text[0] != '\0' &&
                        XML_LoadMessage(text, textLength, emXMLOpsPlain, compressed, *doc);
    // The sender's event name names the event; the platform's id is kept when it is unknown.
    char name[QVX_MSG_NAME_LEN] = {};
    if (loaded && XML_GetDocAttri(*doc, "EventName", name, sizeof name)) {
        uint16_t id = 0;
        if (QvxMsgFindEventByHash(QvxMsgHashName(name, event), id)) {
            if (id != m_wEvent) m_wEvent = id;
        } else {
            std::printf("Not Find value for key: %s\n", name);
        }
    }
    std::memcpy(m_abyCodec, content, QVX_MSG_CODEC_LEN);
    m_abyCodec[0] = emQvxMsgCodecRaw;

    const TQvxEventEntry* entry = FindEntry(m_wEvent);
    if (entry == nullptr) {
        QvxMsgPrintf("CQvxMsg::Post, get NULL for event %d!\n", m_wEvent);
        return -1;
    }
    // The decoder writes nowhere but within the length of the event's body description.
    *span = std::min(XML_EventBufferLen(entry->body), QVX_MSG_BODY_LEN);
    uint32_t bodyLength = QVX_MSG_BODY_LEN;
    bool ok = false;
    if (loaded) {
        ok = XML_DecodeDoc(entry->body, *doc, m_abyBody, &bodyLength, m_wEvent,
                           QvxMsgInitXmlEngine());
    } else {
        // No document: XML_Decode reports why (and takes an empty text as an empty body).
        ok = XML_Decode(entry->body, text, textLength, emXMLOpsPlain, m_abyBody, &bodyLength,
                        compressed, m_wEvent, entry->name, QvxMsgInitXmlEngine());
    }
    m_wBodyLen = static_cast<uint16_t>(bodyLength);
    if (!ok) {
        QvxMsgPrintf("CQvxMsg::Post, %s(%d), XML_Decode return FALSE!\n", entry->name, m_wEvent);
        return 0;
    }
    return 1;
}

CQvxRecvMsg::CQvxRecvMsg() : m_pMsg(std::make_unique<CQvxMsg>()) {
    m_pMsg->Clear();
}

int CQvxRecvMsg::Decode(uint16_t event, const uint8_t* content, uint32_t length, uint32_t srcIID,
                        uint32_t srcNode) {
    CQvxMsg& msg = *m_pMsg;
    // Everything in front of the body, and the body as far as the last decode wrote it.
    std::memset(static_cast<void*>(&msg), 0, offsetof(CQvxMsg, m_abyBody));
    std::memset(msg.m_abyBody, 0, m_dwDirty);
    m_dwDirty = 0;
    msg.m_dwSrcIID = srcIID;
    msg.m_dwSrcNode = srcNode;
    if (content == nullptr) return 0;
    return msg.Decode(event, content, length, &m_dwDirty);
}

CQvxRecvLease::CQvxRecvLease() {
    auto& records = Records();
    if (Depth() == records.size()) records.push_back(std::make_unique<CQvxRecvMsg>());
    m_pRecord = records[Depth()++].get();
}

CQvxRecvLease::~CQvxRecvLease() {
    --Depth();
}

std::vector<std::unique_ptr<CQvxRecvMsg>>& CQvxRecvLease::Records() {
    thread_local std::vector<std::unique_ptr<CQvxRecvMsg>> records;
    return records;
}

size_t& CQvxRecvLease::Depth() {
    thread_local size_t depth = 0;
    return depth;
}
