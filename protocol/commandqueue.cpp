/*
 * Keeps postponed commands as self-contained copies and hands them back oldest first. Push copies
 * the raw body and cuts the header's pointer to the sender's memory; Pop moves the entry out and
 * then points the header at the body that came with it.
 */
#include "protocol/commandqueue.h"

#include <utility>

CCommandQueue::~CCommandQueue() {
    Clear();
}

void CCommandQueue::Push(const CMessage& rawHeader, const CQvxMsg& xmlRecord,
                         CQvxDispEvent* pDispatcher, const uint16_t* awRspEvents, int32_t nCount,
                         bool bXml, uint32_t dwTimeoutMs) {
    TCommandItem item;
    item.tRawHeader = rawHeader;
    if (!bXml && rawHeader.length != 0 && rawHeader.content != nullptr) {
        item.abyRawBody.assign(rawHeader.content, rawHeader.content + rawHeader.length);
    }
    // The header is a snapshot: it must not keep pointing into the sender's memory.
    item.tRawHeader.content = nullptr;
    item.pXmlMsg = std::make_unique<CQvxMsg>(xmlRecord);
    item.pDispatcher = pDispatcher;
    if (nCount > 0 && awRspEvents != nullptr)
        item.awRspEvents.assign(awRspEvents, awRspEvents + nCount);
    // Counted from the copied list, so a null list or a negative count is stored as 0 and never
    // disagrees with the vector.
    item.nCount = static_cast<int32_t>(item.awRspEvents.size());
    item.bXml = bXml;
    item.dwTimeoutMs = dwTimeoutMs;
    m_items.push_back(std::move(item));
}

bool CCommandQueue::Pop(TCommandItem& out) {
    if (m_items.empty()) return false;
    out = std::move(m_items.front());
    m_items.pop_front();
    if (!out.abyRawBody.empty()) {
        // Valid only as long as out keeps this body: the next Pop into the same item replaces it.
        out.tRawHeader.content = out.abyRawBody.data();
    } else if (!out.bXml) {
        out.tRawHeader.length = 0;  // a raw command whose body pointer was null carries none
    }
    return true;
}

void CCommandQueue::Clear() {
    m_items.clear();
}
