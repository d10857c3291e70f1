#include "session/zelctrl.h"

#include <algorithm>
#include <memory>

#include "platform/bexverify.h"
#include "session/dovsession.h"

size_t ZelReadRaw(const CMessage* pMsg, void* dst, size_t size) {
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
    if (pMsg->content == nullptr) return 0;
    return rec.Decode(pMsg->event, pMsg->content, pMsg->length);
}

uint8_t ZelDecodeBody(const CMessage* pMsg, void* dst, size_t size) {
    std::memset(dst, 0, size);
    // Kept off the stack of the UI thread's handlers; one record per call, so nested
    // handlers never share it.
    auto rec = std::make_unique<CQvxMsg>();
    if (ZelDecodeMsg(pMsg, *rec) == 1)
        std::memcpy(dst, rec->m_abyBody, std::min<size_t>(rec->m_wBodyLen, size));
    // The source instance is read from the content itself: Decode leaves the prefix in place.
    return pMsg->content != nullptr && pMsg->length >= QVX_MSG_CODEC_LEN ? pMsg->content[1]
                                                                         : rec->GetSrcInst();
}

uint16_t ZelPostXml(CDovSession* pSession, uint16_t wEvent, const void* pBody, uint16_t wLen) {
    ZEL_VERIFY(pSession != nullptr);  // CZelCtrl answers ZEL_ERR_NO_SESSION before this
    CQvxMsg* msg = pSession->GetMsgBuf(true);
    msg->m_wEvent = wEvent;
    msg->SetDstInst(pSession->GetInstance());
    if (pBody != nullptr && wLen > 0)
        msg->SetBody(pBody, std::min<uint16_t>(wLen, QVX_MSG_BODY_LEN - 1));
    return pSession->PostMsg(true);
}

uint16_t ZelPostRaw(CDovSession* pSession, uint16_t wEvent, const void* pBody, uint16_t wLen) {
    ZEL_VERIFY(pSession != nullptr);
    CMessage* raw = pSession->GetRawMsgBuf(true);
    raw->event = wEvent;
    raw->content = static_cast<uint8_t*>(const_cast<void*>(pBody));
    raw->length = pBody != nullptr ? wLen : 0;
    return pSession->PostMsg(false);
}
