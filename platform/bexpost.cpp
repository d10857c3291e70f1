// Posting: building message blocks and queueing them for local applications or nodes, and
// the synchronous BexSend with its process-wide reply state.
#include "platform/bexpost.h"

#include <cstring>
#include <mutex>

#include "platform/bex_private.h"
#include "platform/bexapp.h"
#include "platform/bexlog.h"
#include "platform/bexmem.h"
#include "platform/bexos.h"
#include "platform/bexverify.h"

// Turns a caller's request into one pool block and passes that block on, so the caller's own
// buffers are free again when a post returns. A post runs through PostPrologue, BexMsgAlloc and
// FillHeader, then QueueBlock gives the block to the dispatch task or to BexAppQueueMsg. BexSend
// uses the same path, but first arms the shared SendState, then sleeps until BexSendReplyDeliver
// fills it from another thread or the time runs out. The quitting flag returned here is shared by
// reference: once it is true, PostPrologue lets only BEX_QUIT through.
std::atomic<bool>& BexQuitting() {
    static std::atomic<bool> quitting{false};
    return quitting;
}

// The local node is number 0, the same value that QueueBlock takes as a local destination.
uint32_t BexGetLocalID() {
    return 0;
}

// Header, body and alias share one allocation, so a single BexFreeMem releases them all. With a
// body of 10 and an alias of 4, content points just behind the header and dstalias 10 bytes
// further on. Only the header is zeroed; the caller must fill the other bytes.
CMessage* BexMsgAlloc(uint32_t bodyLen, uint32_t aliasLen) {
    auto* m = static_cast<CMessage*>(
        BexAllocMem(static_cast<uint32_t>(sizeof(CMessage)) + bodyLen + aliasLen));
    if (m == nullptr) return nullptr;
    std::memset(m, 0, sizeof(CMessage));
    auto* after = reinterpret_cast<uint8_t*>(m + 1);
    // The field is 16 bits wide and the alias length 8, so callers must stay within 65535 and 255;
    // the posting functions do so through their parameter types.
    m->length = static_cast<uint16_t>(bodyLen);
    m->content = bodyLen != 0 ? after : nullptr;
    m->dstaliaslen = static_cast<uint8_t>(aliasLen);
    m->dstalias = aliasLen != 0 ? after + bodyLen : nullptr;
    return m;
}

// Takes over msg whatever the result: it is either in the mailbox or already freed, so the caller
// must not touch it afterwards.
EmQueueResult BexAppQueueMsg(uint16_t appId, CMessage* msg, bool checkFull, uint32_t timeout) {
    CApp* app = BexAppLock(appId);
    if (app == nullptr || app->m_mailbox == nullptr) {
        BexAppUnlock(app);
        BexFreeMem(msg);
        return EmQueueResult::noApp;
    }
    EmQueueResult result = EmQueueResult::ok;
    // Copied while the lock is held, because the wake-up below happens after app has been
    // unlocked.
    MAILBOXID mailbox = app->m_mailbox;
    bool wake = false;
    // With maxWaiting at 100, a post that finds 99 waiting goes in and one that finds 100 is
    // refused. Without checkFull this limit is not looked at.
    if (checkFull && app->GetMsgWaitingNum() >= app->maxWaiting.load()) {
        result = EmQueueResult::full;
    } else {
        // Counted before the write, since the receiving task may take the message the moment it is
        // in the mailbox; counting later could let it be processed before it was counted as
        // received. A failed write takes the count back.
        app->MsgIncomeNumInc();
        // What goes into the mailbox is the pointer, not the block, hence the address and size of
        // msg itself.
        if (!BexSndMsgDeferWake(mailbox, &msg, sizeof(msg), timeout, &wake)) {
            result = EmQueueResult::writeFailed;
            app->MsgIncomeNumDec();
        }
    }
    if (result != EmQueueResult::ok) {
        ++app->msgdropped;
        BexFreeMem(msg);
    }
    BexAppUnlock(app);
    // The task is woken only when it sleeps, and after the application lock is free: it takes
    // that lock for the message's history entry.
    if (wake) BexMailboxWake(mailbox);
    return result;
}

// Differs from BexAppQueueMsg in who owns the message: on full it stays with the caller, who may
// offer it again, while after any other result it is gone.
EmQueueResult BexAppOfferMsg(uint16_t appId, CMessage* msg, uint32_t timeout) {
    CApp* app = BexAppLock(appId);
    if (app != nullptr && app->m_mailbox != nullptr &&
        app->GetMsgWaitingNum() >= app->maxWaiting.load()) {
        // Full: the flag, then the count once more (see CApp::MsgProcessedNumInc), so that a
        // message taken meanwhile is either seen here or wakes the daemon. The flag is set only
        // when the mailbox is full, so an application wakes the daemon only then.
        app->nodeWaiting.store(true);
        if (app->GetMsgWaitingNum() >= app->maxWaiting.load()) {
            BexAppUnlock(app);
            return EmQueueResult::full;
        }
    }
    BexAppUnlock(app);
    // checkFull must be false here. BexAppQueueMsg frees the message when it reports full, but a
    // caller of this function keeps the message on full and would then use a freed block.
    return BexAppQueueMsg(appId, msg, false, timeout);
}

namespace {

// Queues a built block: to the dispatch task for a node, else to the local application.
int QueueBlock(CMessage* m, uint32_t dstNode, bool checkFull, uint32_t timeout,
               const char* fullLine) {
    // checkFull, timeout and fullLine matter only for a local destination; the node branch ignores
    // them.
    if (dstNode != 0) {
        if (BexNodeInUse(dstNode)) return BexNodeDispatch(dstNode, m) ? BEX_OK : BEX_ERROR;
        BexFreeMem(m);
        // The address is printed byte by byte as it lies in memory, so the bytes 10, 0, 0, 5 give
        // 10.0.0.5.
        uint32_t ip = BexNodeLastIp(dstNode);
        const auto* b = reinterpret_cast<const uint8_t*>(&ip);
        BexLog(255, "Bex: postmsg failed due to dstNode %d (%u.%u.%u.%u) not exist.\n", dstNode,
               b[0], b[1], b[2], b[3]);
        return BEX_ERROR;
    }
    // Read before queueing, because afterwards the block may already have been taken and released,
    // and the log lines still need the number.
    uint16_t appId = GETAPP(m->dstid);
    switch (BexAppQueueMsg(appId, m, checkFull, timeout)) {
        case EmQueueResult::ok:
            return BEX_OK;
        case EmQueueResult::noApp:
            BexLog(255, "Bex: postmsg, app%d not exists\n", appId);
            return BEX_ERROR;
        case EmQueueResult::full:
            BexPrintf(1, 1, fullLine, appId);
            return BEX_ERROR;
        case EmQueueResult::writeFailed:
            BexPrintf(1, 1, "Bex: postmsg, send message to app%d failed, discard it.\n", appId);
            return BEX_ERROR;
    }
    return BEX_ERROR;
}

// The checks and bookkeeping common to both forms of posting; false when the post is refused
// or (for BEX_APPCONN_ACK) already answered, with *result set.
bool PostPrologue(uint32_t dstIID, uint16_t event, uint8_t type, uint32_t srcIID, int* result) {
    *result = BEX_ERROR;
    // Application 0 is no valid target for an ordinary post; only a BexSend request or a
    // synchronous reply may carry it.
    if (GETAPP(dstIID) == 0 && type != MSG_TYPE_BEXSEND && event != BEX_SYNC_REPLY) return false;
    if (BexQuitting().load() && event != BEX_QUIT) return false;
    // Noted before anything is allocated or queued, so a post that fails later is included.
    BexAppNoteSent(GETAPP(srcIID), event);
    if (event == BEX_APPCONN_ACK) {
        BexPrintf(1, 1, "Bex: AppId %d received APP_CONNECT_ACK messaeg\n", GETAPP(dstIID));
        *result = BEX_OK;
        // False stops the caller, which returns the BEX_OK set above without building a block.
        return false;
    }
    return true;
}

// Leaves length, content and the alias fields alone; these come from BexMsgAlloc or, for a trace,
// from TraceProcessPost.
void FillHeader(CMessage* m, uint32_t dstIID, uint16_t event, uint32_t dstNode, uint32_t srcIID,
                uint32_t srcNode, uint8_t type) {
    m->srcnode = srcNode;
    m->dstnode = dstNode;
    m->dstid = dstIID;
    m->srcid = srcIID;
    m->type = type;
    m->event = event;
}

// Builds a throwaway header on the stack that points at the caller's bytes, so tracing copies no
// body. It runs before PostPrologue, so refused posts are traced too. The alias fields stay zero,
// even for a post by alias.
void TraceProcessPost(const char* headLine, uint32_t dstIID, uint16_t event, const void* content,
                      uint16_t length, uint32_t dstNode, uint32_t srcIID, uint32_t srcNode,
                      uint8_t type) {
    uint16_t scrn = BexGetScrnTrcFlag() & BEX_TRC_MSG, file = BexGetFileTrcFlag() & BEX_TRC_MSG;
    if (scrn == 0 && file == 0) return;
    CMessage m{};
    FillHeader(&m, dstIID, event, dstNode, srcIID, srcNode, type);
    m.length = content != nullptr ? length : 0;
    m.content = m.length != 0 ? static_cast<uint8_t*>(const_cast<void*>(content)) : nullptr;
    char head[80];
    // headLine is a format that must hold one %s and then one %d. The post form yields "message
    // post app: NULL = 0".
    std::snprintf(head, sizeof(head), headLine, "NULL", 0);
    BexTraceMsg(scrn, file, head, &m);
}

}  // namespace

int BexPostMsg(uint32_t dstIID, uint16_t event, const void* content, uint16_t length,
               uint32_t dstNode, uint32_t srcIID, uint32_t srcNode, uint32_t dropWhenFull,
               uint8_t type, uint32_t timeout) {
    int result;
    if (!PostPrologue(dstIID, event, type, srcIID, &result)) return result;
    // A null pointer with a length, or a pointer with length 0, both become an empty body, so the
    // copy below never reads from null.
    if (content == nullptr || length == 0) {
        content = nullptr;
        length = 0;
    }
    CMessage* m = BexMsgAlloc(length, 0);
    if (m == nullptr) {
        BexPrintf(1, 1, "malloc %ubytes memory for BexPostMsg failed\n",
                  static_cast<unsigned>(39 + length));
        return BEX_ERROR;
    }
    FillHeader(m, dstIID, event, dstNode, srcIID, srcNode, type);
    if (length != 0) std::memcpy(m->content, content, length);
    return QueueBlock(m, dstNode, dropWhenFull != 0, timeout,
                      "Bex: postmsg, app %d's message dropped\n");
}

// Works as BexPostMsg does, but the instance part of the target is INST_BY_ALIAS and the alias
// bytes travel in the block behind the body.
int BexPostMsgByAlias(const void* alias, uint8_t aliasLen, uint16_t dstAppId, uint32_t dstNode,
                      uint16_t event, const void* content, uint16_t length, uint32_t srcIID,
                      uint32_t srcNode, uint32_t dropWhenFull, uint8_t type, uint32_t timeout) {
    if (alias == nullptr || aliasLen == 0) return BEX_ERROR;
    const uint32_t dstIID = MAKEIID(dstAppId, INST_BY_ALIAS);
    int result;
    if (!PostPrologue(dstIID, event, type, srcIID, &result)) return result;
    if (content == nullptr || length == 0) {
        content = nullptr;
        length = 0;
    }
    CMessage* m = BexMsgAlloc(length, aliasLen);
    if (m == nullptr) {
        BexPrintf(1, 1, "malloc %ubytes memory for BexPostMsg failed\n",
                  static_cast<unsigned>(39 + length + aliasLen));
        return BEX_ERROR;
    }
    FillHeader(m, dstIID, event, dstNode, srcIID, srcNode, type);
    if (length != 0) std::memcpy(m->content, content, length);
    std::memcpy(m->dstalias, alias, aliasLen);
    return QueueBlock(m, dstNode, dropWhenFull != 0, timeout,
                      "Bex: postmsg, App%d's message dropped\n");
}

// Fixes dropWhenFull at 1: an application at its waiting limit makes the post fail at once, and
// timeout applies only to the mailbox write.
int BexPost(uint32_t dstIID, uint16_t event, const void* content, uint16_t length, uint32_t dstNode,
            uint32_t srcIID, uint32_t srcNode, uint32_t timeout) {
    TraceProcessPost("message post app: %s = %d\n", dstIID, event, content, length, dstNode, srcIID,
                     srcNode, MSG_TYPE_POST);
    return BexPostMsg(dstIID, event, content, length, dstNode, srcIID, srcNode, 1, MSG_TYPE_POST,
                      timeout);
}

int BexPostByAlias(const void* alias, uint8_t aliasLen, uint16_t dstAppId, uint16_t event,
                   const void* content, uint16_t length, uint32_t dstNode, uint32_t srcIID,
                   uint32_t srcNode, uint32_t timeout) {
    TraceProcessPost("message post app: %s = %d\n", MAKEIID(dstAppId, INST_BY_ALIAS), event,
                     content, length, dstNode, srcIID, srcNode, MSG_TYPE_POST);
    return BexPostMsgByAlias(alias, aliasLen, dstAppId, dstNode, event, content, length, srcIID,
                             srcNode, 1, MSG_TYPE_POST, timeout);
}

// ---- BexSend -------------------------------------------------------------------------------

namespace {

// The process-wide reply state. The send lock serialises BexSend callers for the whole wait;
// the state lock guards the fields against the threads that hand replies over.
struct SendState {
    std::mutex sendLock;
    std::mutex lock;
    bool waiting = false;    // a BexSend waits for a reply; guarded by lock
    // A reply must match both fields to be accepted.
    uint16_t expectApp = 0;  // the application and node the request went to; guarded by lock
    uint32_t expectNode = 0;
    bool arrived = false;   // guarded by lock
    // As large as a 16-bit length can name, so every reply fits without a size check.
    uint8_t buffer[65535];  // guarded by lock
    uint16_t length = 0;    // guarded by lock
    SEMHANDLE replySem = nullptr;
};

// Created on first use, which C++ guarantees happens once even with several threads, and never
// deleted, so a late reply still finds it.
SendState& Send() {
    static SendState* s = [] {
        auto* st = new SendState;
        ZEL_VERIFY(BexSemCCreate(&st->replySem, 0, 1));  // fails only for bad arguments
        return st;
    }();
    return *s;
}

// The locks are taken in the order sendLock, then lock. Only sendLock is held across the post and
// the wait, because BexSendReplyDeliver needs the other to hand over the reply.
int SendCommon(uint32_t dstIID, const void* alias, uint8_t aliasLen, uint16_t event,
               const void* content, uint16_t length, uint32_t dstNode, uint32_t srcIID,
               uint32_t srcNode, void* replyBuffer, uint16_t replyBufferSize, uint16_t* replyLen,
               uint16_t timeout) {
    TraceProcessPost("\nmessage send app %s = %d\n", dstIID, event, content, length, dstNode,
                     srcIID, srcNode, MSG_TYPE_BEXSEND);
    SendState& s = Send();
    std::lock_guard<std::mutex> sendGuard(s.sendLock);
    {
        // A reply that came after an earlier call gave up must not answer this one.
        std::lock_guard<std::mutex> g(s.lock);
        // Set before the post, as the reply may arrive before the posting call has even returned
        // and would otherwise be dropped.
        s.waiting = true;
        s.arrived = false;
        s.expectApp = GETAPP(dstIID);
        s.expectNode = dstNode;
        // A reply that slipped in between an earlier timeout and the clearing of waiting has left
        // the semaphore given. Left there, it would end the next wait at once with arrived still
        // false, and that call would report BEX_TIMEOUT.
        while (BexSemTakeByTime(s.replySem, 0)) {
        }
    }
    // The 2000 limits the mailbox write of the request; the caller's timeout starts to count only
    // at the wait for the reply.
    int posted = alias != nullptr
                     ? BexPostMsgByAlias(alias, aliasLen, GETAPP(dstIID), dstNode, event, content,
                                         length, srcIID, srcNode, 1, MSG_TYPE_BEXSEND, 2000)
                     : BexPostMsg(dstIID, event, content, length, dstNode, srcIID, srcNode, 1,
                                  MSG_TYPE_BEXSEND, 2000);
    if (posted != BEX_OK) {
        std::lock_guard<std::mutex> g(s.lock);
        s.waiting = false;
        return BEX_ERROR;
    }
    bool got = BexSemTakeByTime(s.replySem, timeout) != 0;
    std::lock_guard<std::mutex> g(s.lock);
    s.waiting = false;
    // A reply that lands after the wait has expired but before the lock is taken still counts as a
    // timeout.
    if (!got || !s.arrived) return BEX_TIMEOUT;
    // Set before the size check, so the caller learns the size needed. A reply of 300 bytes for a
    // buffer of 256 gives 300 here and BEX_REPLY_TOO_LONG, with nothing copied.
    if (replyLen != nullptr) *replyLen = s.length;
    if (s.length > 0) {
        if (replyBuffer == nullptr || replyBufferSize < s.length) return BEX_REPLY_TOO_LONG;
        std::memcpy(replyBuffer, s.buffer, s.length);
        s.length = 0;
        return BEX_OK;
    }
    // Only the alias form treats an empty reply as a special result, and only when a buffer was
    // offered; BexSend returns BEX_OK with length 0.
    if (alias != nullptr && replyBuffer != nullptr && replyBufferSize > 0) return BEX_REPLY_EMPTY;
    return BEX_OK;
}

}  // namespace

// Called by the post daemon for frames of type MSG_TYPE_BEXSENDACK. The data is copied, so the
// caller keeps its block and frees it.
void BexSendReplyDeliver(uint32_t fromIID, uint32_t fromNode, const uint8_t* data,
                         uint16_t length) {
    SendState& s = Send();
    {
        std::lock_guard<std::mutex> g(s.lock);
        // The first matching reply wins: once arrived is set, a second one is dropped and cannot
        // overwrite the buffer before the waiter has read it.
        if (s.waiting && !s.arrived && GETAPP(fromIID) == s.expectApp && fromNode == s.expectNode) {
            if (length != 0 && data != nullptr) std::memcpy(s.buffer, data, length);
            s.length = data != nullptr ? length : 0;
            // Set before the semaphore is given and under the same lock, so the woken sender sees
            // the flag, the length and the bytes together.
            s.arrived = true;
            (void)BexSemGive(s.replySem);  // 0: given already, which is all the waiter needs
            return;
        }
    }
    BexTrcPrintf(1, 1, "Bex: reply from app %d node %d answers no waiting BexSend, dropped.\n",
                 GETAPP(fromIID), fromNode);
}

int BexSend(uint32_t dstIID, uint16_t event, const void* content, uint16_t length, uint32_t dstNode,
            uint32_t srcIID, uint32_t srcNode, void* replyBuffer, uint16_t replyBufferSize,
            uint16_t* replyLen, uint16_t timeout) {
    // The null alias makes SendCommon post through BexPostMsg, to the exact instance in dstIID.
    return SendCommon(dstIID, nullptr, 0, event, content, length, dstNode, srcIID, srcNode,
                      replyBuffer, replyBufferSize, replyLen, timeout);
}

int BexSendByAlias(const void* alias, uint8_t aliasLen, uint16_t dstAppId, uint16_t event,
                   const void* content, uint16_t length, uint32_t dstNode, uint32_t srcIID,
                   uint32_t srcNode, void* replyBuffer, uint16_t replyBufferSize,
                   uint16_t* replyLen, uint16_t timeout) {
    // The reply is matched on dstAppId and the node alone, so it may come from whichever instance
    // the alias led to.
    return SendCommon(MAKEIID(dstAppId, INST_BY_ALIAS), alias, aliasLen, event, content, length,
                      dstNode, srcIID, srcNode, replyBuffer, replyBufferSize, replyLen, timeout);
}
