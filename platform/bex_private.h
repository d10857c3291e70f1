// Internals shared by the platform's own modules; nothing outside platform/ includes this.
#pragma once

#include <atomic>
#include <cstdarg>
#include <cstdint>

#include "platform/bexdef.h"

// BexTrcPrintf with its arguments in a va_list (an instance's log lines).
void BexTrcVPrintf(uint32_t screen, uint32_t file, const char* format, va_list ap)
    __attribute__((format(printf, 3, 0)));

// Set by the shut-down: posts are refused except BEX_QUIT, application tasks discard every
// other message and the platform's tasks leave their loops.
std::atomic<bool>& BexQuitting();

// A message block from the pools: the record, then bodyLen body bytes, then aliasLen alias
// bytes; the header zeroed, content and dstalias pointing into the block (null when empty).
CMessage* BexMsgAlloc(uint32_t bodyLen, uint32_t aliasLen);
inline uint32_t BexMsgBlockLen(const CMessage* m) {
    return sizeof(CMessage) + m->length + m->dstaliaslen;
}

// The reply to a BexSend: handed over by the application task (local request) or the node
// reader (type-4 reply). It is taken only while a BexSend waits for a reply from that
// application and node; anything else is dropped with a trace line.
void BexSendReplyDeliver(uint32_t fromIID, uint32_t fromNode, const uint8_t* data, uint16_t length);

// Writes a message block into an application's mailbox, counting and dropping as posting does.
// Returns BEX_OK or BEX_ERROR; the block is released on failure.
enum class EmQueueResult { ok, noApp, full, writeFailed };
EmQueueResult BexAppQueueMsg(uint16_t appId, CMessage* msg, bool checkFull, uint32_t timeout);
// As BexAppQueueMsg with the full check, for frames from a node: when the mailbox is full the
// block stays the caller's (EmQueueResult::full, nothing counted as dropped) and the
// application's task wakes the post daemon once it has taken a message.
EmQueueResult BexAppOfferMsg(uint16_t appId, CMessage* msg, uint32_t timeout);

// The node half of posting: whether a node is in use, and handing a block to the dispatch task.
bool BexNodeInUse(uint32_t nodeId);
// False when the dispatch queue had no room within the post's wait: the block was released
// and counted as a failed dispatch.
[[nodiscard]] bool BexNodeDispatch(uint32_t nodeId, CMessage* msg);
// The dispatch queue's length (BexInit's dispatch count).
uint32_t BexDispatchQueueLen();
// Peaks for the status listing, in ms: the longest send of the dispatch task and the longest
// receive of the node reader.
std::atomic<uint32_t>& BexMaxSendInterval();
std::atomic<uint32_t>& BexMaxRecvInterval();
void BexRaisePeak(std::atomic<uint32_t>& peak, uint32_t value);

// Text of a node's last peer address for log lines.
uint32_t BexNodeLastIp(uint32_t nodeId);

#include "platform/bexos.h"

// A platform task that serves one mailbox of pool-block pointers (the log and dispatch tasks).
struct TBexMailboxTask {
    MAILBOXID mailbox = nullptr;
    TASKHANDLE task = nullptr;
    uint32_t taskId = 0;
    // Creates the mailbox and the task and registers the task; undoes both on failure.
    bool Start(const char* mailboxName, uint32_t depth, BexTaskEntry entry, const char* taskName,
               uint8_t priority, uint32_t stackSize);
    // Queues the end item, waits for the task, then releases what is still queued and the mailbox.
    bool Stop(void* endItem, uint32_t waitMs);
};

// Sends every byte, retrying a send that fails for lack of buffer space (50 ms, at most three
// attempts in a row). 1 when all went out; otherwise 0 with the failing error in *lastError.
int BexSendAll(SOCKHANDLE sock, const void* data, uint32_t length, int* lastError);
