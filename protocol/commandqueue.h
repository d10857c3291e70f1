#pragma once

// CCommandQueue: the commands that a message driver holds back while another command still
// waits for its reply, first in, first out. Each entry is a complete snapshot of what the
// driver needs to post the command later: both send buffers (the raw body copied, since the
// sender may reuse its buffer at once), the sending dispatcher, the awaited reply events,
// the form and the time-out.
//
// Threads: no lock; push, pop and clear run only on the thread that owns the driver.

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "platform/bexdef.h"
#include "protocol/qvxmsg.h"

class CQvxDispEvent;

struct TCommandItem {
    CMessage tRawHeader{};            // copy of the driver's raw send header
    std::vector<uint8_t> abyRawBody;  // raw command: copy of its body; XML command: empty
    // Copy of the driver's XML send record. Heap-held: the record is 64 KiB.
    std::unique_ptr<CQvxMsg> pXmlMsg;
    CQvxDispEvent* pDispatcher = nullptr;  // not owned; may be null
    std::vector<uint16_t> awRspEvents;
    int32_t nCount = 0;
    bool bXml = false;
    uint32_t dwTimeoutMs = 0;
};

class CCommandQueue {
public:
    CCommandQueue() = default;
    virtual ~CCommandQueue();
    CCommandQueue(const CCommandQueue&) = delete;
    CCommandQueue& operator=(const CCommandQueue&) = delete;

    // Appends one command. awRspEvents may point anywhere, also into the driver's own
    // awaited list; nCount below 0 counts as 0.
    void Push(const CMessage& rawHeader, const CQvxMsg& xmlRecord, CQvxDispEvent* pDispatcher,
              const uint16_t* awRspEvents, int32_t nCount, bool bXml, uint32_t dwTimeoutMs);
    // Moves the oldest entry into out; false (out untouched) when the queue is empty. The raw
    // header in out points at out's own body copy.
    bool Pop(TCommandItem& out);
    void Clear();
    size_t Size() const { return m_items.size(); }

private:
    std::deque<TCommandItem> m_items;
};
