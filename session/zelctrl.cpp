/*
 * Copies received messages into caller records and puts outgoing bodies into the session's send
 * buffers for posting. Incoming copies zero the target first and are cut to the smaller of what
 * arrived and what fits, so short or undecodable input reads as zeros. Both XML posts fill the
 * session's message through PrepareXml and hand it over straight away, while the raw post uses a
 * separate buffer.
 */
#include "session/zelctrl.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "protocol/msgprint.h"
#include "platform/bexverify.h"
#include "session/dovsession.h"

size_t ZelReadRaw(const CMessage* pMsg, void* dst, size_t size) {
    // Zeroing comes before the null check, so dst is defined even without a message. If 4 bytes
    // arrive for a 12-byte record, the last 8 stay zero.
    std::memset(dst, 0, size);
    if (pMsg == nullptr || pMsg->content == nullptr) return 0;
    const size_t n = std::min<size_t>(pMsg->length, size);
    std::memcpy(dst, pMsg->content, n);
    return n;
}

int ZelDecodeMsg(const CMessage* pMsg, CQvxMsg& rec) {
    ZEL_VERIFY(pMsg != nullptr);  // handlers are called with the message they handle
    rec.Clear();
    rec.m_dwSrcIID = pMsg->srcid;
    rec.m_dwSrcNode = pMsg->srcnode;
    // The source fields are already set here, so rec names its sender even when empty content
    // returns 0.
    if (pMsg->content == nullptr) return 0;
    return rec.Decode(pMsg->event, pMsg->content, pMsg->length);
}

uint8_t ZelDecodeBody(const CMessage* pMsg, void* dst, size_t size, size_t* pDecoded) {
    std::memset(dst, 0, size);
    if (pDecoded != nullptr) *pDecoded = 0;
    ZEL_VERIFY(pMsg != nullptr);  // handlers are called with the message they handle
    // A receive record of this thread, as ZelDecodeMsg would leave it; nested handlers each
    // hold their own.
    const CQvxRecvLease rec;
    if (rec->Decode(pMsg->event, pMsg->content, pMsg->length, pMsg->srcid, pMsg->srcnode) == 1) {
        const size_t n = std::min<size_t>(rec->Msg().m_wBodyLen, size);
        std::memcpy(dst, rec->Msg().m_abyBody, n);
        // Counts after the cut: a 20-byte body read into an 8-byte record reports 8.
        if (pDecoded != nullptr) *pDecoded = n;
    }
    // The source instance is read from the content itself: Decode leaves the prefix in place.
    return pMsg->content != nullptr && pMsg->length >= QVX_MSG_CODEC_LEN ? pMsg->content[1]
                                                                         : rec->Msg().GetSrcInst();
}

std::string ZelWireText(const char* pField, size_t nFieldSize) {
    if (pField == nullptr) return {};
    return std::string(pField, strnlen(pField, std::min<size_t>(nFieldSize, 64)));
}

void ZelCopyWireText(char* dst, size_t dstSize, const char* pField, size_t nFieldSize) {
    if (dstSize == 0) return;
    std::memset(dst, 0, dstSize);
    if (pField == nullptr) return;
    // The minus one keeps a zero byte as terminator: a full 64-byte field copied into 33 bytes
    // yields 32 characters.
    const size_t n = strnlen(pField, std::min<size_t>({nFieldSize, dstSize - 1, 64}));
    std::memcpy(dst, pField, n);
}

void ZelTraceSent(uint16_t wEvent, const char* fmt, va_list args) {
    char text[1024];
    std::vsnprintf(text, sizeof text, fmt, args);
    // Passed through %s so that a percent sign in the finished text is not read as a format.
    CMsgPrint::GetInstance()->PrintMsg(wEvent, emPrintSendDov, "%s", text);
}

namespace {

void PrepareXml(CDovSession* pSession, uint16_t wEvent, const void* pBody, uint16_t wLen,
                int nDstInst) {
    CQvxMsg* msg = pSession->GetMsgBuf(true);
    msg->m_wEvent = wEvent;
    msg->SetDstInst(nDstInst < 0 ? pSession->GetInstance() : static_cast<uint8_t>(nDstInst));
    if (pBody != nullptr && wLen > 0)
        msg->SetBody(pBody, std::min<uint16_t>(wLen, QVX_MSG_BODY_LEN - 1));
}

}  // namespace

uint16_t ZelPostXml(CDovSession* pSession, uint16_t wEvent, const void* pBody, uint16_t wLen,
                    int nDstInst) {
    PrepareXml(pSession, wEvent, pBody, wLen, nDstInst);
    return pSession->PostMsg(true);
}

uint16_t ZelPostXmlCommand(CDovSession* pSession, CQvxDispEvent* pDispatcher, uint16_t wEvent,
                           const void* pBody, uint16_t wLen, const uint16_t* awRspEvents,
                           int32_t nCount, uint32_t dwTimeoutMs, int nDstInst) {
    PrepareXml(pSession, wEvent, pBody, wLen, nDstInst);
    return pSession->PostCommand(pDispatcher, awRspEvents, nCount, true, dwTimeoutMs);
}

uint16_t ZelPostRaw(CDovSession* pSession, uint16_t wEvent, const void* pBody, uint16_t wLen) {
    ZEL_VERIFY(pSession != nullptr);
    CMessage* raw = pSession->GetRawMsgBuf(true);
    raw->event = wEvent;
    // Only the pointer is stored here, so pBody must stay valid at least until PostMsg returns.
    raw->content = static_cast<uint8_t*>(const_cast<void*>(pBody));
    raw->length = pBody != nullptr ? wLen : 0;
    return pSession->PostMsg(false);
}
