// CInstance: state, log, aliases, posting, synchronous sends and replies.
#include <cstdarg>
#include <cstring>

#include "platform/bex_private.h"
#include "platform/bexapp.h"
#include "platform/bexlog.h"
#include "platform/bexmem.h"
#include "platform/bexpost.h"
#include "platform/bextimer_private.h"

namespace {

// Looks the instance's application up; null when absent. The application cannot vanish
// afterwards while its own task runs the caller.
CApp* AppOf(uint16_t appId) {
    return BexAppFind(appId);
}

// Builds a throwaway CMessage on the stack just for the trace line. Its content points at the
// caller's body without copying it, so the message must not be freed or kept after the call. The
// format must take one string and one integer, the application's name and number, in that order.
void TraceSend(CApp* app, const char* format, uint32_t dstIID, uint32_t dstNode, uint32_t srcIID,
               uint16_t event, const void* body, uint16_t length, uint8_t type) {
    // Tested first so that a send with message tracing off costs two flag reads and no formatting.
    if (((app->scrnTraceFlag.load() | app->fileTraceFlag.load()) & BEX_TRC_MSG) == 0) return;
    CMessage m{};
    m.dstid = dstIID;
    m.dstnode = dstNode;
    m.srcid = srcIID;
    m.event = event;
    m.type = type;
    // A null body is traced as length 0 whatever length says, so content and length agree.
    m.length = body != nullptr ? length : 0;
    m.content = m.length != 0 ? static_cast<uint8_t*>(const_cast<void*>(body)) : nullptr;
    char head[160];
    std::snprintf(head, sizeof(head), format, app->NameGet() ? app->NameGet() : "NULL",
                  app->GetAppId());
    BexTraceMsg(app->scrnTraceFlag & BEX_TRC_MSG, app->fileTraceFlag & BEX_TRC_MSG, head, &m);
}

}  // namespace

// The default only logs. It sends no reply and leaves the message as it is, so an application that
// expects daemon messages needs its own version.
void CInstance::DaemonInstanceEntry(CMessage*, CApp*) {
    BexLog(0,
           "Bex: message received in default daemon instance of app %d.\nCheck your daemon "
           "implementation, please!\n",
           m_wAppId);
}

void CInstance::InstanceDump(uint32_t) {}
void CInstance::DaemonInstanceDump(uint32_t) {}
void CInstance::InstanceExit() {}

// Resets the instance for an application slot. The timer-info list is dropped by clearing its
// head, and no entry goes back to the shared stack here, so an instance that had timers must go
// through DelAllInstTimerInfo before it comes here again.
void CInstance::InitForApp(uint16_t appId, uint16_t insId, uint8_t maxAlias) {
    m_wAppId = appId;
    m_wInsId = insId;
    m_dwCurState = 0;
    m_dwLastState = 0;
    m_byAliasLen = 0;
    m_byMaxAliasLen = maxAlias;
    if (maxAlias != 0) std::memset(m_achAlias, 0, sizeof(m_achAlias));
    std::lock_guard<std::mutex> g(m_timerInfoLock);
    m_timerInfoHead = nullptr;
    m_timerInfoCount = 0;
}

// Copies without any check: the caller guarantees that len fits m_achAlias, as SetAlias does for
// its own requests. The alias is raw bytes delimited by m_byAliasLen, with no terminating zero
// added.
void CInstance::StoreAlias(const void* alias, uint8_t len) {
    std::memcpy(m_achAlias, alias, len);
    m_byAliasLen = len;
}

// The state changes even when the application cannot be found; only the trace is lost then. Going
// from state 1 to 2 leaves m_dwLastState at 1 and m_dwCurState at 2. The two are stored one after
// the other, so another thread may see the new last state beside the old current one.
void CInstance::NextState(uint32_t state, const char* name) {
    m_dwLastState = m_dwCurState.load();
    m_dwCurState = state;
    CApp* app = AppOf(m_wAppId);
    if (app == nullptr) {
        BexPrintf(1, 1, "AppPool not save %d App\n", m_wAppId);
        return;
    }
    uint16_t scrn = app->scrnTraceFlag & BEX_TRC_STATE, file = app->fileTraceFlag & BEX_TRC_STATE;
    if (scrn == 0 && file == 0) return;
    if (name != nullptr)
        BexTrcPrintf(scrn, file, "Bex: app %d, ins %d, goto state '%s'\n", m_wAppId, m_wInsId,
                     name);
    else
        BexTrcPrintf(scrn, file, "Bex: app %d, ins %d, goto state %d\n", m_wAppId, m_wInsId, state);
}

void CInstance::log(uint8_t level, const char* format, ...) {
    if (format == nullptr) return;
    CApp* app = AppOf(m_wAppId);
    if (app == nullptr) return;
    // A line passes where its level is at or below the limit, for screen and file separately:
    // level 3 with a screen limit of 4 and a file limit of 2 goes to the screen alone.
    uint32_t scrn = level <= app->scrnLogLevel.load() ? 1 : 0;
    uint32_t file = level <= app->fileLogLevel.load() ? 1 : 0;
    if (scrn == 0 && file == 0) return;
    va_list ap;
    va_start(ap, format);
    BexTrcVPrintf(scrn, file, format, ap);
    va_end(ap);
}

// ---- aliases -----------------------------------------------------------------------------

int CInstance::SetAlias(const void* alias, uint8_t len) {
    // An instance set up with a maximum alias length of 0 fails here for every alias, since any
    // len above 0 exceeds it.
    if (alias == nullptr || len == 0 || len > m_byMaxAliasLen) return BEX_ERROR;
    // The application stays locked from the search to the store, so two instances cannot both find
    // an alias free and then both take it.
    CApp* app = BexAppLock(m_wAppId);
    if (app == nullptr) return BEX_ERROR;
    int result = BEX_ERROR;
    // The instance found is not compared with this one, so a match counts as in use whoever holds
    // it.
    if (app->FindInstByAlias(alias, len) != nullptr)
        result = BEX_ALIAS_IN_USE;
    else if (app->SetInstAlias(m_wInsId, alias, len))
        result = BEX_OK;
    BexAppUnlock(app);
    return result;
}

void CInstance::DeleteAlias() {
    if (m_byAliasLen == 0) return;
    CApp* app = BexAppLock(m_wAppId);
    if (app == nullptr) return;
    // The application is given the old bytes and length to remove its own record, so this call has
    // to come before both are cleared.
    app->ClearInstAlias(m_wInsId, m_achAlias, m_byAliasLen);
    std::memset(m_achAlias, 0, sizeof(m_achAlias));
    m_byAliasLen = 0;
    BexAppUnlock(app);
}

int CInstance::GetAlias(void* buffer, uint8_t bufferLen, uint8_t* aliasLen) const {
    // On failure neither buffer nor *aliasLen is written. With a 5-byte alias, a 4-byte buffer
    // gives 0, while an 8-byte buffer gets 5 bytes, *aliasLen becomes 5 and the last 3 bytes stay
    // as they were.
    if (buffer == nullptr || bufferLen < m_byAliasLen || m_byAliasLen == 0) return 0;
    std::memcpy(buffer, m_achAlias, m_byAliasLen);
    if (aliasLen != nullptr) *aliasLen = m_byAliasLen;
    return 1;
}

// ---- posting -----------------------------------------------------------------------------

int CInstance::post(uint32_t dstIID, uint16_t event, const void* body, uint16_t length,
                    uint32_t dstNode) {
    // Valid application numbers run from 1 to MAX_APP_NUM; 0 or a larger number is refused before
    // the lookup.
    if (m_wAppId < 1 || m_wAppId > MAX_APP_NUM) {
        BexLog(1, "Bex: instance's appId=%d error.\n", m_wAppId);
        return BEX_ERROR;
    }
    CApp* app = AppOf(m_wAppId);
    if (app == nullptr) {
        BexLog(1, "Bex: app %d not in app pool\n", m_wAppId);
        return BEX_ERROR;
    }
    // The sender's identity combines application and instance number, and travels with the message
    // as its source.
    const uint32_t self = MAKEIID(m_wAppId, m_wInsId);
    TraceSend(app, "message post app: %s = %d\n", dstIID, dstNode, self, event, body, length,
              MSG_TYPE_POST);
    return BexPostMsg(dstIID, event, body, length, dstNode, self, BexGetLocalID(), 1, MSG_TYPE_POST,
                      2000);
}

int CInstance::post(const void* alias, uint8_t aliasLen, uint16_t dstAppId, uint16_t event,
                    const void* body, uint16_t length, uint32_t dstNode) {
    if (m_wAppId < 1 || m_wAppId > MAX_APP_NUM) {
        BexLog(1, "Bex: instance's appId=%d error.\n", m_wAppId);
        return BEX_ERROR;
    }
    CApp* app = AppOf(m_wAppId);
    if (app == nullptr) {
        BexLog(1, "app %d not in app pool\n", m_wAppId);
        return BEX_ERROR;
    }
    const uint32_t self = MAKEIID(m_wAppId, m_wInsId);
    // The target instance is not known at this point, so the trace shows INST_BY_ALIAS in its
    // place.
    TraceSend(app, "message post app: %s = %d\n", MAKEIID(dstAppId, INST_BY_ALIAS), dstNode, self,
              event, body, length, MSG_TYPE_POST);
    return BexPostMsgByAlias(alias, aliasLen, dstAppId, dstNode, event, body, length, self,
                             BexGetLocalID(), 1, MSG_TYPE_POST, 2000);
}

// ---- synchronous send ----------------------------------------------------------------------

int CInstance::send(uint32_t dstIID, uint16_t event, const void* body, uint16_t length,
                    uint32_t dstNode, void* replyBuffer, uint16_t replyBufferLen,
                    uint16_t* replyLen, uint16_t timeoutMs) {
    return SendCommon(dstIID, nullptr, 0, event, body, length, dstNode, replyBuffer, replyBufferLen,
                      replyLen, timeoutMs);
}

int CInstance::send(const void* alias, uint8_t aliasLen, uint16_t dstAppId, uint16_t event,
                    const void* body, uint16_t length, uint32_t dstNode, void* replyBuffer,
                    uint16_t replyBufferLen, uint16_t* replyLen, uint16_t timeoutMs) {
    // The IID supplies the application number that SendCommon posts to and later checks the reply
    // against. Its instance part is a placeholder, which does no harm because that check ignores
    // the instance.
    return SendCommon(MAKEIID(dstAppId, INST_BY_ALIAS), alias, aliasLen, event, body, length,
                      dstNode, replyBuffer, replyBufferLen, replyLen, timeoutMs);
}

// Posts a type-1 request and reads the application's own mailbox until its reply arrives.
// Everything else that arrives meanwhile is parked in the application's backup queue, in
// order, and handled first once the send returns. A reply is accepted only from the
// application and node the request went to; the time-out timer carries a sequence number so
// that the expiry of an earlier send is not taken for this one.
int CInstance::SendCommon(uint32_t dstIID, const void* alias, uint8_t aliasLen, uint16_t event,
                          const void* body, uint16_t length, uint32_t dstNode, void* replyBuffer,
                          uint16_t replyBufferLen, uint16_t* replyLen, uint16_t timeoutMs) {
    CApp* app = AppOf(m_wAppId);
    if (app == nullptr) {
        BexPrintf(1, 1, "Bex: fatal error in CInstance::send(): pcApp is NULL.\n");
        return BEX_ERROR;
    }
    const uint32_t self = MAKEIID(m_wAppId, m_wInsId);
    TraceSend(app, alias != nullptr ? "\nmessage send app %s =%d\n" : "message send app %s = %d\n",
              dstIID, dstNode, self, event, body, length, MSG_TYPE_SEND);
    int posted = alias != nullptr
                     ? BexPostMsgByAlias(alias, aliasLen, GETAPP(dstIID), dstNode, event, body,
                                         length, self, BexGetLocalID(), 1, MSG_TYPE_SEND, 2000)
                     : BexPostMsg(dstIID, event, body, length, dstNode, self, BexGetLocalID(), 1,
                                  MSG_TYPE_SEND, 2000);
    // The timer is not started yet, so a failed post can return without killing anything.
    if (posted != BEX_OK) return BEX_ERROR;
    // The counter belongs to the application, so sends by different instances of it also get
    // different numbers.
    const uint32_t seq = ++app->m_sendSeq;
    // With a time-out of 0 no timer is set, and the loop below ends only on a reply, a quit, a
    // closed mailbox or an unknown message type.
    if (timeoutMs != 0) SetTimer(BEX_SEND_TIMER, timeoutMs, seq);

    CMessage* reply = nullptr;
    while (reply == nullptr) {
        CMessage* m = nullptr;
        uint32_t got = 0;
        if (!BexRcvMsg(app->m_mailbox, BEX_WAIT_FOREVER, &m, sizeof(m), &got)) {
            // Only the application's own removal closes its mailbox.
            BexLog(1, "Bex: CInstance::send BexRcvMsg fail, addr=%d.\n", 0);
            return BEX_ERROR;
        }
        app->MsgProcessedNumInc();
        if (m == nullptr) {
            BexLog(1, "Bex: CInstance::send BexRcvMsg fail, addr=%d.\n", 0);
            continue;
        }
        // This must come before the switch, which would park a posted BEX_QUIT like any other post
        // and go on waiting. The message is freed, so m_quitPending is what carries the request
        // back to the task loop.
        if (m->event == BEX_QUIT && m->type == MSG_TYPE_POST) {
            // The application ends once control is back in its task loop.
            BexFreeMem(m);
            app->m_quitPending = true;
            KillTimer(BEX_SEND_TIMER);
            return BEX_ERROR;
        }
        switch (m->type) {
            case MSG_TYPE_SENDACK:
                // The instance is left out of the comparison: a send by alias knows only the
                // application and the node.
                if (GETAPP(m->srcid) == GETAPP(dstIID) && m->srcnode == dstNode) {
                    reply = m;
                } else {
                    BexTrcPrintf(1, 1,
                                 "Bex: app %d dropped a reply from app %d node %d while waiting "
                                 "for app %d node %d.\n",
                                 m_wAppId, GETAPP(m->srcid), m->srcnode, GETAPP(dstIID), dstNode);
                    BexFreeMem(m);
                }
                break;
            case MSG_TYPE_TIMER:
                // Killing a timer does not take back an expiry already in the mailbox. If send 7
                // gets its reply just as its timer fires, that expiry still carries 7; the next
                // send runs with seq 8, frees it and keeps waiting.
                if (m->event == BEX_SEND_TIMER && GETINS(m->dstid) == m_wInsId) {
                    uint32_t param = 0;
                    if (m->length == sizeof(param)) std::memcpy(&param, m->content, sizeof(param));
                    BexFreeMem(m);
                    if (param == seq) return BEX_TIMEOUT;
                    break;  // the expiry of an earlier send's timer
                }
                // Timers of other numbers or other instances are ordinary messages here and are
                // parked with the rest.
                [[fallthrough]];
            case MSG_TYPE_POST:
            case MSG_TYPE_SEND:
            case MSG_TYPE_BEXSEND:
            case MSG_TYPE_RAW:
                // Ownership passes to the backup queue, so the message must not be freed here.
                app->m_backup.push_back(m);
                app->BakMsgNumInc();
                break;
            case MSG_TYPE_BEXSENDACK:
                BexFreeMem(m);  // an unexpected reply; the task loop would drop it too
                break;
            // An unknown type ends the whole send, even though the real reply may still arrive
            // later.
            default:
                BexFreeMem(m);
                KillTimer(BEX_SEND_TIMER);
                BexLog(1, "Bex: unknown message type encountered in CInstance::send.\n");
                return BEX_ERROR;
        }
    }
    // The result is ignored on purpose: with a time-out of 0 there may be no timer to find, and
    // KillTimer then just returns 1.
    KillTimer(BEX_SEND_TIMER);
    int result = BEX_OK;
    // cppcheck-suppress nullPointerRedundantCheck ; the wait loop above ends only with a reply
    if (reply->length > 0) {
        // A reply that does not fit is not cut: 10 bytes for an 8-byte buffer give
        // BEX_REPLY_TOO_LONG and copy nothing. A null buffer gives the same result for any reply
        // with content.
        if (replyBuffer == nullptr || replyBufferLen < reply->length)
            result = BEX_REPLY_TOO_LONG;
        else
            std::memcpy(replyBuffer, reply->content, reply->length);
    } else if (replyBuffer != nullptr && replyBufferLen > 0) {
        // An empty reply counts as an error only when the caller offered a buffer; without one the
        // send returns BEX_OK and a length of 0.
        result = BEX_REPLY_EMPTY;
    }
    // *replyLen is written only with BEX_OK, so callers must test the result before reading it.
    if (result == BEX_OK && replyLen != nullptr) *replyLen = reply->length;
    BexFreeMem(reply);
    return result;
}

int CInstance::SetSyncAck(const void* body, uint16_t length) {
    // Stores a copy of body as the answer to the message the application is handling, so the
    // caller's buffer may go afterwards. Without a current message there is nothing to answer and
    // the call fails.
    if (body == nullptr || length == 0) return BEX_ERROR;
    CApp* app = AppOf(m_wAppId);
    if (app == nullptr || app->m_pCurMsg == nullptr) return BEX_ERROR;
    // The new block is allocated before the old answer is freed, so when memory runs out the
    // earlier answer stays in place. A second successful call replaces the first.
    auto* copy = static_cast<uint8_t*>(BexAllocMem(length));
    if (copy == nullptr) return BEX_ERROR;
    std::memcpy(copy, body, length);
    CMessage* cur = app->m_pCurMsg;
    if (cur->output != nullptr) BexFreeMem(cur->output);
    cur->output = copy;
    cur->outlen = length;
    return BEX_OK;
}
