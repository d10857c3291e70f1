// The application pool, application creation and removal, and the application task loop.
//
// BexAppEntry is the loop every application task runs. It takes the next message pointer from
// the in-memory backup queue (messages that arrived while an instance waited in send) or else
// from the mailbox, and delivers it by destination instance id: an idle instance chosen round
// robin (0), the daemon (0xFFFC), an echo answer (0xFFFD), every active instance with or
// without acknowledgement (0xFFFE, 0xFFFF) or one numbered instance. After a synchronous
// request (types 1 and 3) the reply the instance attached goes back to the requester. Only
// BEX_QUIT ends the loop; it removes the application on its own task.
#include "platform/bexapp.h"

#include <cstring>
#include <vector>

#include "platform/bex_private.h"
#include "platform/bexlog.h"
#include "platform/bexmem.h"
#include "platform/bexnode.h"
#include "platform/bexpost.h"
#include "platform/bexverify.h"
#include "platform/bextimer_private.h"

namespace {

// Slot 0 stays empty, since valid ids run from 1 to MAX_APP_NUM. A slot is filled by CreateApp
// before the task starts and emptied by QuitApp before anything in the application is torn down,
// so a lookup under the lock meets no half-removed application.
struct AppPool {
    std::mutex lock;
    CApp* apps[MAX_APP_NUM + 1] = {};  // guarded by lock; index = application id
};

// The pool is allocated once and never deleted, so tasks that still run while the process exits
// can go on using it.
AppPool& Pool() {
    static auto* p = new AppPool;
    return *p;
}

// Both peaks cover the whole process and are never reset here, whereas CreateApp sets the
// application's own msgWaitingTop back to 0.
std::atomic<uint32_t> g_peakWaiting{0};
std::atomic<uint32_t> g_maxHandleTime{0};

// Raises the peak without a lock. A failed exchange reloads cur, so the test is repeated against
// the newer value: with value 5 and cur 3, if another task stores 7 first, cur becomes 7 and the
// loop ends with 7 kept.
void RaiseTo(std::atomic<uint32_t>& peak, uint32_t value) {
    uint32_t cur = peak.load();
    while (value > cur && !peak.compare_exchange_weak(cur, value)) {
    }
}

// The reply an instance attached as output belongs to the message and is released with it, so it
// must come from the BexAllocMem heap and must not be freed by the instance as well.
void FreeMsg(CMessage* m) {
    if (m == nullptr) return;
    if (m->output != nullptr) BexFreeMem(m->output);
    BexFreeMem(m);
}

bool MsgTraceOn(const CApp* app) {
    return ((app->scrnTraceFlag.load() | app->fileTraceFlag.load()) & BEX_TRC_MSG) != 0;
}

// The format must take a string and then a number, the name and the id. The name can be null,
// because QuitApp frees it, hence the substitute text.
void TraceApp(const CApp* app, const char* format, const CMessage* m) {
    if (!MsgTraceOn(app)) return;
    char head[160];
    std::snprintf(head, sizeof(head), format, app->NameGet() ? app->NameGet() : "NULL",
                  app->GetAppId());
    BexTraceMsg(app->scrnTraceFlag & BEX_TRC_MSG, app->fileTraceFlag & BEX_TRC_MSG, head, m);
}

// The history entry is written first, so it shows the state the instance was in when the event
// arrived, not the one its handler left. The sent event beside it is the application's latest,
// which another instance may have sent.
void Deliver(CApp* app, CInstance* inst, CMessage* m) {
    app->InstInfoAdd(inst->GetInsID(), inst->CurState(), m->event, app->lastSentEvent.load());
    inst->InstanceEntry(m);
}

void DeliverByInstance(CApp* app, CMessage* m, uint16_t& roundRobin) {
    const uint32_t n = app->GetInstanceNumber();
    const uint16_t insId = GETINS(m->dstid);
    switch (insId) {
        case INST_ANY_IDLE: {
            // The search begins after the instance chosen last and tries that one at the end. With
            // n = 10 and roundRobin = 3 the ids tried are 4 to 10, then 1 to 3; with roundRobin =
            // 10 the first is (10 + 0) % 10 + 1 = 1. With n = 0 the loop body, and so the
            // division, is never reached.
            for (uint32_t k = 1; k <= n; ++k) {
                auto id = static_cast<uint16_t>((roundRobin + k - 1) % n + 1);
                CInstance* inst = app->GetInstance(id);
                if (inst != nullptr && inst->CurState() == 0) {
                    roundRobin = id;
                    Deliver(app, inst, m);
                    return;
                }
            }
            // Notices to the sender are best effort: a post that fails is logged by the post.
            (void)BexPost(m->srcid, BEX_OVERFLOW, m->content, m->length, m->srcnode, 0, 0, 2000);
            return;
        }
        case INST_DAEMON:
            if (CInstance* d = app->GetInstance(INST_DAEMON)) {
                // The daemon is entered through DaemonInstanceEntry and not through Deliver, so
                // its history entry has to be made here.
                app->InstInfoAdd(INST_DAEMON, d->CurState(), m->event, app->lastSentEvent.load());
                d->DaemonInstanceEntry(m, app);
            }
            return;
        // The answer is addressed to instance 0 of this same application, so it comes back through
        // the mailbox and goes to an idle instance as BEX_APPCONN_ACK.
        case INST_APP_ECHO:
            (void)BexPost(MAKEIID(app->GetAppId(), 0), BEX_APPCONN_ACK, nullptr, 0, 0, BEX_SYS_IID,
                          0, 2000);  // best effort, logged by the post
            return;
        case INST_ALL_ACTIVE_ACK:
        case INST_ALL_ACTIVE:
            // The instances get the same message object one after another in id order, so a change
            // one of them makes to it is seen by the next. The daemon is outside the range 1 to n
            // and gets no broadcast.
            for (uint32_t id = 1; id <= n; ++id) {
                CInstance* inst = app->GetInstance(static_cast<uint16_t>(id));
                if (inst != nullptr && inst->CurState() != 0) Deliver(app, inst, m);
            }
            if (insId == INST_ALL_ACTIVE_ACK)
                (void)BexPost(m->srcid, BEX_BROADCASTACK, m->content, m->length, m->srcnode,
                              m->dstid, m->dstnode, 2000);  // best effort, logged by the post
            return;
        default:
            // An id within the range whose instance is null is dropped silently; only an id
            // outside the range is logged.
            if (insId >= 1 && insId <= n) {
                if (CInstance* inst = app->GetInstance(insId)) Deliver(app, inst, m);
                return;
            }
            BexLog(1, "Bex: illegal instance appid %d instid %d instmax %d\n", app->GetAppId(),
                   insId, n);
            BexLog(
                1,
                "pMsg srcnode(%d) dstnode(%d) dstid(%d) srcid(%d) type(%d) event(%d) length(%d)\n",
                m->srcnode, m->dstnode, m->dstid, m->srcid, m->type, m->event, m->length);
            return;
    }
}

// The reply to a synchronous request goes back once the instance has handled it. A reply that
// cannot be posted (logged by the post) ends in the requester's time-out.
void AnswerRequest(CMessage* m) {
    // Source and destination are swapped for the reply. If the request was addressed by alias,
    // HandleOne has already put the resolved instance into dstid, so the requester sees the real
    // instance id.
    if (m->type == MSG_TYPE_SEND) {
        (void)BexPostMsg(m->srcid, BEX_SYNC_REPLY, m->output, m->outlen, m->srcnode, m->dstid,
                         m->dstnode, 0, MSG_TYPE_SENDACK, 2000);
    } else if (m->type == MSG_TYPE_BEXSEND) {
        // Source node 0 is this process: the reply is handed over directly and passes through no
        // mailbox. A requester on another node gets it as a posted message.
        if (m->srcnode == 0)
            BexSendReplyDeliver(m->dstid, 0, m->output, m->outlen);
        else
            (void)BexPostMsg(m->srcid, BEX_SYNC_REPLY, m->output, m->outlen, m->srcnode, m->dstid,
                             m->dstnode, 0, MSG_TYPE_BEXSENDACK, 2000);
    }
}

// Takes the next message: the backup queue first, then the mailbox. Null when none could be read.
CMessage* NextMessage(CApp* app) {
    // The backup queue holds older messages, so it has to be emptied before the mailbox is read.
    // Taking from it does not raise the processed count; only a mailbox read does.
    if (!app->m_backup.empty()) {
        CMessage* m = app->m_backup.front();
        app->m_backup.pop_front();
        app->BakMsgNumDec();
        return m;
    }
    CMessage* m = nullptr;
    uint32_t got = 0;
    if (!BexRcvMsg(app->m_mailbox, BEX_WAIT_FOREVER, &m, sizeof(m), &got)) {
        BexPrintf(1, 1, "bex:BexAppEntry app:%d queue out failed!\n", app->GetAppId());
        return nullptr;
    }
    app->MsgProcessedNumInc();
    if (m == nullptr) BexLog(1, "Bex: BexAppEntry BexRcvMsg fail, addr=%d.\n", 0);
    return m;
}

// Handles one message; false when the task must end.
bool HandleOne(CApp* app, CMessage* m, uint16_t& roundRobin) {
    // Takes ownership of the message: every path below frees it exactly once. The order of the
    // tests matters, because each one relies on the earlier ones having removed their messages.
    app->m_pCurMsg = m;
    if (m->type == MSG_TYPE_RAW) {
        // Raw messages go to the callback on the application's own task, before any instance
        // addressing is looked at. Without a callback they are just freed.
        if (app->m_rawCallback != nullptr)
            app->m_rawCallback(app->m_rawUserValue, m->dstnode, m->content, m->srcnode);
        FreeMsg(m);
        return true;
    }
    if (m->length == 0 && m->content != nullptr) {
        BexLog(1, "Bex: CMessage length is zero but content isn't empty.\n");
        FreeMsg(m);
        return true;
    }
    // Tested before the process-wide quit flag below. The other way round, the flag would discard
    // the very message that has to end this task.
    if (m->event == BEX_QUIT) {
        FreeMsg(m);
        return false;
    }
    if (BexQuitting().load()) {
        FreeMsg(m);
        return true;
    }
    // The alias is resolved to an instance id here, so the delivery switch handles only numbers.
    // If it matches the daemon, the id becomes INST_DAEMON and the message takes the daemon's
    // path.
    if (GETINS(m->dstid) == INST_BY_ALIAS) {
        CInstance* inst = app->FindInstByAlias(m->dstalias, m->dstaliaslen);
        if (inst == nullptr) {
            TraceApp(app, "alias message recved but instance not found, app: %s = %d\n", m);
            FreeMsg(m);
            return true;
        }
        m->dstid = MAKEIID(GETAPP(m->dstid), inst->GetInsID());
    }
    // A reply that reaches this loop is dropped, not shown to an instance as an ordinary event.
    if (m->type == MSG_TYPE_SENDACK || m->type == MSG_TYPE_BEXSENDACK) {
        TraceApp(app, "Bex: unexpected syncack message recved in app: %s = %d\n", m);
        FreeMsg(m);
        return true;
    }
    TraceApp(app, "message recved app: %s = %d\n", m);
    uint32_t start = BexTickGet();
    DeliverByInstance(app, m, roundRobin);
    AnswerRequest(m);
    // The time includes posting the reply. Unsigned subtraction survives a wrap of the tick
    // counter: from 0xFFFFFFF0 to 0x10 gives 32.
    RaiseTo(g_maxHandleTime, BexTickGet() - start);
    app->m_pCurMsg = nullptr;
    FreeMsg(m);
    // The flag is read after the reply has gone out, so a quit requested during the handler still
    // lets the current request be answered.
    return !app->m_quitPending;
}

// Runs on the application's task from BexTaskCreate to the end. A failed read is simply tried
// again, and QuitApp is called only after the loop, when no instance handler is active on this
// task.
void* BexAppEntry(void* param) {
    auto* app = static_cast<CApp*>(param);
    uint16_t roundRobin = 0;
    for (;;) {
        CMessage* m = NextMessage(app);
        if (m == nullptr) continue;
        if (!HandleOne(app, m, roundRobin)) break;
    }
    app->m_pCurMsg = nullptr;
    app->QuitApp();
    return nullptr;
}

}  // namespace

// ---- CApp --------------------------------------------------------------------------------

CApp::CApp() = default;

// QuitApp cannot join the task it runs on and leaves the handle set, so the handle is closed here,
// in the next CreateApp or in BexAppQuitAll.
CApp::~CApp() {
    if (m_hTask != nullptr) BexTaskClose(m_hTask);
}

// Returns 0 on success and 1 on failure, the opposite sense of SetPriority and the alias methods.
// The instances are initialised, the mailbox made and the pool entry set before the task starts,
// since the task may read its first message at once.
int CApp::CreateApp(const char* name, uint16_t appId, uint8_t priority, uint16_t queueLength,
                    uint32_t stackSize) {
    if (appId < 1 || appId > MAX_APP_NUM) {
        BexLog(1, "Bex: illegal appId=%d.\n", appId);
        return 1;
    }
    // Refused before any field is written, so a second call for an id in use does not reset the
    // counters and queues of a running object. The answer may be outdated by the time the pool is
    // filled, so the slot is tested again there.
    if (BexAppExists(appId)) {
        BexLog(1, "Bex: app%d create twice, maybe cause to unexpected issue.\n", appId);
        return 1;
    }
    if (priority < 80) priority = 80;
    m_byPriority = priority;
    if (name == nullptr) {
        BexLog(1, "Bex: CApp::CreateApp sename is NULL\n");
        return 1;
    }
    SetName(name);
    InitAliasArray();
    m_wAppId = appId;
    maxWaiting = queueLength < 1024 ? queueLength : 1024;
    scrnTraceFlag = 0;
    fileTraceFlag = 0;
    scrnLogLevel = 0;
    fileLogLevel = 0;
    m_byHistStart = m_byHistNext = 0;
    msgProcessed = 0;
    msgInCome = 0;
    msgdropped = 0;
    timerProcessed = 0;
    msgWaitingTop = 0;
    m_dwBakMsgNum = 0;
    m_backup.clear();
    m_quitPending = false;
    m_pCurMsg = nullptr;

    // The daemon is required, while a missing numbered instance is only logged and skipped below;
    // delivery copes with such gaps.
    CInstance* daemon = GetInstance(INST_DAEMON);
    if (daemon == nullptr) {
        BexLog(1, "Instance daemon cannot be null!\n");
        return 1;
    }
    const uint8_t maxAlias = GetMaxAliasLen();
    BexPlatformAccess::Init(*daemon, appId, INST_DAEMON, maxAlias);
    for (uint32_t i = 1; i <= GetInstanceNumber(); ++i) {
        CInstance* inst = GetInstance(static_cast<uint16_t>(i));
        if (inst == nullptr) {
            BexLog(1, "Bex: Instance%d is NULL\n", i);
            continue;
        }
        BexPlatformAccess::Init(*inst, appId, static_cast<uint16_t>(i), maxAlias);
    }

    MAILBOXID mb = nullptr;
    // The mailbox carries pointers, not message bodies, so whoever reads one owns the message. The
    // depth is kept between 1 and 1024: a queueLength of 5000 gives 1024, and 0 gives 1.
    if (!BexCreateMailbox("BexAppMailbox", maxWaiting.load() ? maxWaiting.load() : 1,
                          sizeof(CMessage*), &mb, &mb)) {
        BexLog(1, "Bex: create %s task mailbox fail\n", name);
        return 1;
    }
    m_mailbox = mb;
    if (m_hTask != nullptr) {
        BexTaskClose(m_hTask);  // the task of an earlier life of this object
        m_hTask = nullptr;
    }
    uint32_t stack = stackSize > 819200 ? stackSize : 819200;
    // The pool entry is made before the task starts, so that posts made right after a
    // successful CreateApp always find the application.
    {
        std::lock_guard<std::mutex> g(Pool().lock);
        if (Pool().apps[appId] != nullptr) {
            BexCloseMailbox(m_mailbox, m_mailbox);
            m_mailbox = nullptr;
            BexLog(1, "Bex: app%d create twice, maybe cause to unexpected issue.\n", appId);
            return 1;
        }
        Pool().apps[appId] = this;
    }
    m_hTask = BexTaskCreate(BexAppEntry, name, priority, stack, this, 0, &m_dwTaskId);
    if (m_hTask == nullptr) {
        {
            // Undoes the entry made above; otherwise the id would stay taken by an application
            // with no task to read its mailbox.
            std::lock_guard<std::mutex> g(Pool().lock);
            Pool().apps[appId] = nullptr;
        }
        BexCloseMailbox(m_mailbox, m_mailbox);
        m_mailbox = nullptr;
        BexLog(1, "Bex: create %s task fail\n", name);
        return 1;
    }
    char regName[40];
    std::snprintf(regName, sizeof(regName), "%s", name);
    ZEL_VERIFY(BexTaskRegist(m_hTask, m_dwTaskId, regName));  // the name fits: cut above
    return 0;
}

// Runs on the application's own task. The pool entry goes first so that no new caller finds the
// application, then its timers, and only then the instances, the name and the queued messages.
void CApp::QuitApp() {
    if (m_wAppId >= 1 && m_wAppId <= MAX_APP_NUM) {
        std::lock_guard<std::mutex> g(Pool().lock);
        if (Pool().apps[m_wAppId] == this) Pool().apps[m_wAppId] = nullptr;
    }
    // Queued timers of this application would otherwise expire into a later application
    // created with the same id. Done before the application lock: the timer task takes the
    // queue lock before application locks.
    BexKillAppTimers(m_wAppId);
    // Waits for a caller that got this application from BexAppLock before it left the pool. The
    // mutex is not recursive, but an InstanceExit that looks up its own id through BexAppLock no
    // longer gets this object and so does not block on it.
    std::lock_guard<std::mutex> g(m_lock);
    auto leave = [](CInstance* inst) {
        if (inst == nullptr) return;
        inst->InstanceExit();
        BexPlatformAccess::ClearAlias(*inst);
        inst->DelAllInstTimerInfo();
    };
    leave(GetInstance(INST_DAEMON));
    for (uint32_t i = 1; i <= GetInstanceNumber(); ++i)
        leave(GetInstance(static_cast<uint16_t>(i)));
    if (m_pchName != nullptr) {
        BexFreeMem(m_pchName);
        m_pchName = nullptr;
    }
    // Messages still queued are released, not lost into closed mailboxes.
    for (CMessage* m : m_backup) FreeMsg(m);
    m_backup.clear();
    m_dwBakMsgNum = 0;
    if (m_mailbox != nullptr) {
        CMessage* m = nullptr;
        uint32_t got = 0;
        while (BexMBAvailMsgs(m_mailbox, sizeof(m)) > 0 &&
               BexRcvMsg(m_mailbox, 0, &m, sizeof(m), &got))
            FreeMsg(m);
        BexCloseMailbox(m_mailbox, m_mailbox);
        m_mailbox = nullptr;
    }
    BexTaskUnRegist(m_dwTaskId);
}

// The copy is made before the old name is freed, so a failed allocation leaves the old name in
// place.
void CApp::SetName(const char* name) {
    if (name == nullptr) return;
    size_t len = std::strlen(name);
    auto* copy = static_cast<char*>(BexAllocMem(static_cast<uint32_t>(len + 1)));
    if (copy == nullptr) return;
    std::memcpy(copy, name, len + 1);
    if (m_pchName != nullptr) BexFreeMem(m_pchName);
    m_pchName = copy;
}

// Returns 1 on success. m_byPriority changes only once the task has accepted the value, so
// GetPriority does not report a refused one. The lower limit of 80 from CreateApp is not applied
// here.
int CApp::SetPriority(uint8_t priority) {
    if (m_hTask == nullptr || !BexTaskSetPriority(m_hTask, priority)) {
        BexPrintf(1, 1, "CApp::SetPriority() for app%d failed, byPrior=%d.\n", m_wAppId, priority);
        return 0;
    }
    m_byPriority = priority;
    return 1;
}

void CApp::SetAppCallBack(BexRawCallBack callback, uint32_t userValue) {
    std::lock_guard<std::mutex> g(m_lock);
    m_rawCallback = callback;
    m_rawUserValue = userValue;
}

// The file value comes before the screen value, here and in TrcFlagSet. Both have the same type,
// so swapped arguments compile without a word.
void CApp::LogLevelSet(uint8_t fileLevel, uint8_t scrnLevel) {
    fileLogLevel = fileLevel;
    scrnLogLevel = scrnLevel;
}

void CApp::TrcFlagSet(uint16_t fileFlags, uint16_t scrnFlags) {
    fileTraceFlag = fileFlags;
    scrnTraceFlag = scrnFlags;
}

// The number waiting is the difference of two running counters: 12 in and 9 done make 3. When the
// reader is level or ahead, the test skips the subtraction, which would wrap to a huge peak.
void CApp::MsgIncomeNumInc() {
    uint32_t in = ++msgInCome;
    uint32_t done = msgProcessed.load();
    if (in > done) {
        RaiseTo(msgWaitingTop, in - done);
        RaiseTo(g_peakWaiting, in - done);
    }
}

// Stops at 0, because a wrapped counter would make the application look hopelessly overloaded.
void CApp::MsgIncomeNumDec() {
    uint32_t cur = msgInCome.load();
    while (cur > 0 && !msgInCome.compare_exchange_weak(cur, cur - 1)) {
    }
}

void CApp::MsgProcessedNumInc() {
    ++msgProcessed;
    // After the count: a daemon that set the flag before it saw a full mailbox is woken here.
    if (nodeWaiting.exchange(false)) SockChangeNotify();
}

// The two counters are read one after the other, so a message handled in between can put done
// above in; that case counts as 0.
uint32_t CApp::GetMsgWaitingNum() const {
    uint32_t in = msgInCome.load(), done = msgProcessed.load();
    return in > done ? in - done : 0;
}

// The value before the increment is tested: calls that find 0 to 99 return 1, and a call that
// finds 100 returns 0.
int CApp::BakMsgNumInc() {
    return m_dwBakMsgNum++ < 100 ? 1 : 0;
}

int CApp::BakMsgNumDec() {
    uint32_t cur = m_dwBakMsgNum.load();
    while (cur > 0) {
        if (m_dwBakMsgNum.compare_exchange_weak(cur, cur - 1)) return 1;
    }
    return 0;
}

// A ring of 100 slots in which start equal to next means empty, so it keeps at most 99 entries.
// With start 0 and next 99, the entry goes into slot 99, next wraps to 0 and start moves to 1,
// which gives up the oldest entry.
void CApp::InstInfoAdd(uint16_t instId, uint32_t state, uint16_t eventRecv, uint16_t eventSent) {
    std::lock_guard<std::mutex> g(m_lock);
    m_history[m_byHistNext] = TInstHistory{state, instId, eventRecv, eventSent};
    m_byHistNext = static_cast<uint8_t>((m_byHistNext + 1) % 100);
    if (m_byHistNext == m_byHistStart)
        m_byHistStart = static_cast<uint8_t>((m_byHistStart + 1) % 100);
}

uint32_t CApp::InstInfoGet(TInstHistory* out, uint32_t max) {
    std::lock_guard<std::mutex> g(m_lock);
    return InstInfoGetLocked(out, max);
}

// The caller must hold m_lock. Entries come out oldest first, so a small max cuts off the newest
// ones.
uint32_t CApp::InstInfoGetLocked(TInstHistory* out, uint32_t max) {
    uint32_t n = 0;
    for (uint8_t i = m_byHistStart; i != m_byHistNext && n < max;
         i = static_cast<uint8_t>((i + 1) % 100))
        out[n++] = m_history[i];
    return n;
}

void CApp::InstInfoShow() {
    // The entries are copied out first, so the lock is not held while printing.
    TInstHistory hist[100];
    uint32_t n = InstInfoGet(hist, 100);
    BexPrintf(1, 0, "\nNow print the latest history of this app:\n");
    for (uint32_t i = 0; i < n; ++i)
        BexPrintf(1, 0, "ins = %d , state = %d , event recv = %d event send = %d\n", hist[i].instId,
                  hist[i].state, hist[i].eventRecv, hist[i].eventSent);
}

// ---- the alias table -----------------------------------------------------------------------

namespace {
// Serves as an end mark only while no overflow index can reach it, so the table size must not
// exceed 0xFFFF.
constexpr uint32_t kChainEnd = 0xFFFF;
constexpr uint16_t kFreeInst = 0xFFFF;
const TAliasRecord kFreeRecord{0, kChainEnd, kFreeInst};

// The table holds only instance ids; the alias bytes are read from the instance. Comparing the
// lengths first keeps memcmp within both aliases.
bool AliasMatches(const CInstance* inst, const void* alias, uint8_t len) {
    return inst != nullptr && inst->GetAliasLen() == len &&
           std::memcmp(inst->AliasBytes(), alias, len) == 0;
}
}  // namespace

// Bytes are taken as signed, so 0x80 adds 0xFFFFFF80, and the sum wraps modulo 2^32. The bytes 65,
// 66 give 65 * 33 + 66 = 2211, which is bucket 163 in a table of 256. The mask used with this hash
// needs a power-of-two table size.
uint32_t CApp::AliasHash(const void* alias, uint8_t len) {
    uint32_t h = 0;
    const auto* p = static_cast<const int8_t*>(alias);
    for (uint8_t i = 0; i < len; ++i)
        h = h * 33 + static_cast<uint32_t>(static_cast<int32_t>(p[i]));
    return h;
}

int CApp::AliasInit(const TAliasTable& t) {
    for (uint32_t i = 0; i < t.n; ++i) t.bucket[i] = t.overflow[i] = kFreeRecord;
    *t.count = 0;
    return 1;
}

// The daemon is compared first because AliasSet never files it in the table. The chain walk ends
// at any index outside the table, which covers the end mark too, and the step count stops a chain
// that loops.
CInstance* CApp::AliasFind(const TAliasTable& t, const void* alias, uint8_t len) {
    if (alias == nullptr || len == 0 || len > t.maxAlias) return nullptr;
    CInstance* daemon = GetInstance(INST_DAEMON);
    if (AliasMatches(daemon, alias, len)) return daemon;
    uint32_t b = AliasHash(alias, len) & (t.n - 1);
    if (t.bucket[b].instId != kFreeInst) {
        CInstance* inst = GetInstance(t.bucket[b].instId);
        if (AliasMatches(inst, alias, len)) return inst;
    }
    uint32_t steps = 0;
    for (uint32_t next = t.bucket[b].next; next < t.n; next = t.overflow[next].next) {
        if (++steps > t.n) {
            BexLog(1, "FindInstByAlias() return Cycle as dwCycTime=%d\n", steps);
            return nullptr;
        }
        CInstance* inst =
            t.overflow[next].instId != kFreeInst ? GetInstance(t.overflow[next].instId) : nullptr;
        if (AliasMatches(inst, alias, len)) return inst;
    }
    return nullptr;
}

int CApp::AliasSet(const TAliasTable& t, uint16_t instId, const void* alias, uint8_t len) {
    if (instId != INST_DAEMON) {
        uint32_t b = AliasHash(alias, len) & (t.n - 1);
        if (t.bucket[b].instId == kFreeInst) {
            // The first instance of a bucket sits in the bucket array itself. Further ones go to
            // the overflow array, and only those are counted in t.count.
            t.bucket[b] = TAliasRecord{b, kChainEnd, instId};
        } else {
            // Find the chain's end first, so that a broken chain takes no record.
            TAliasRecord* last = &t.bucket[b];
            uint32_t steps = 0;
            while (last->next != kChainEnd) {
                if (last->next > t.n - 1) return 0;
                if (++steps > t.n) {
                    BexLog(1, "SetInstAlias() return Cycle as dwCycTime=%d\n", steps);
                    return 0;
                }
                last = &t.overflow[last->next];
            }
            // Takes the lowest free overflow slot. If instance 2 holds bucket 3 and instance 5
            // hashes there too, with slot 0 free, slot 0 becomes {3, end, 5}, bucket 3 points to 0
            // and the count rises by one.
            uint32_t freeIdx = t.n;
            for (uint32_t i = 0; i < t.n && freeIdx == t.n; ++i)
                if (t.overflow[i].instId == kFreeInst) freeIdx = i;
            if (freeIdx == t.n) return 0;
            t.overflow[freeIdx] = TAliasRecord{b, kChainEnd, instId};
            last->next = freeIdx;
            ++*t.count;
        }
    }
    CInstance* inst = GetInstance(instId);
    if (inst == nullptr || len > t.maxAlias) return 1;
    CInstance* found = AliasFind(t, alias, len);
    if (found != nullptr && found != inst) return 0;
    BexPlatformAccess::StoreAlias(*inst, alias, len);
    return 1;
}

// The alias must be the one the instance was filed under, since it selects the chain to search.
// Only the table changes here; the bytes stored in the instance stay.
int CApp::AliasClear(const TAliasTable& t, uint16_t instId, const void* alias, uint8_t len) {
    if (len > t.maxAlias || instId == INST_DAEMON) return 0;
    uint32_t b = AliasHash(alias, len) & (t.n - 1);
    // Removes `rec` from its chain by moving every later record one place up and freeing the
    // chain's last record.
    auto shiftUp = [&](TAliasRecord* rec, int where) -> int {
        uint32_t steps = 0;
        // Say bucket 3 holds instance 2, then slot 0 holds 5 and slot 4 holds 7. Clearing 2 copies
        // 5 into the bucket and 7 into slot 0, frees slot 4 and ends the chain at slot 0.
        while (rec->next != kChainEnd) {
            if (rec->next > t.n - 1) return 0;
            if (++steps > t.n) {
                BexLog(1, "ClearInstAlias(%d) return Cycle as dwCycTime=%d\n", where, steps);
                return 0;
            }
            TAliasRecord* nxt = &t.overflow[rec->next];
            rec->bucket = nxt->bucket;
            rec->instId = nxt->instId;
            if (nxt->next == kChainEnd) {
                *nxt = kFreeRecord;
                rec->next = kChainEnd;
                --*t.count;
                return 1;
            }
            rec = nxt;
        }
        return 0;
    };
    // A bucket record cannot just be freed while it has followers: AliasSet would take the bucket
    // for empty and write an end mark over the link to them.
    if (t.bucket[b].instId == instId) {
        if (t.bucket[b].next == kChainEnd) {
            t.bucket[b] = kFreeRecord;
            return 1;
        }
        return shiftUp(&t.bucket[b], 1);
    }
    TAliasRecord* prev = &t.bucket[b];
    uint32_t idx = prev->next;
    uint32_t steps = 0;
    for (;;) {
        if (idx == kChainEnd || idx > t.n - 1) return 0;
        if (++steps > t.n) {
            BexLog(1, "ClearInstAlias(2) return Cycle as dwCycTime=%d\n", steps);
            return 0;
        }
        if (t.overflow[idx].instId == instId) break;
        prev = &t.overflow[idx];
        idx = prev->next;
    }
    TAliasRecord* rec = &t.overflow[idx];
    if (rec->next == kChainEnd) {
        *rec = kFreeRecord;
        // Freeing the record does not unlink it; without this the previous record would still lead
        // to a slot that another chain may take.
        prev->next = kChainEnd;
        --*t.count;
        return 1;
    }
    return shiftUp(rec, 3);
}

// ---- process-wide operations ---------------------------------------------------------------

CApp* BexAppLock(uint16_t appId) {
    if (appId < 1 || appId > MAX_APP_NUM) return nullptr;
    std::lock_guard<std::mutex> g(Pool().lock);
    CApp* app = Pool().apps[appId];
    if (app != nullptr) app->m_lock.lock();
    return app;
}

void BexAppUnlock(CApp* app) {
    if (app != nullptr) app->m_lock.unlock();
}

bool BexAppExists(uint16_t appId) {
    if (appId < 1 || appId > MAX_APP_NUM) return false;
    std::lock_guard<std::mutex> g(Pool().lock);
    return Pool().apps[appId] != nullptr;
}

// The pointer comes back without a lock, so the caller must know by other means that the
// application stays in place; otherwise use BexAppLock.
CApp* BexAppFind(uint16_t appId) {
    if (appId < 1 || appId > MAX_APP_NUM) return nullptr;
    std::lock_guard<std::mutex> g(Pool().lock);
    return Pool().apps[appId];
}

void BexAppNoteSent(uint16_t appId, uint16_t event) {
    if (appId < 1 || appId > MAX_APP_NUM) return;
    // The pool lock alone keeps the application in place: it leaves the pool before it goes.
    std::lock_guard<std::mutex> g(Pool().lock);
    if (CApp* app = Pool().apps[appId]) app->lastSentEvent.store(event, std::memory_order_relaxed);
}

uint32_t BexAppPeakWaiting() {
    return g_peakWaiting.load();
}
uint32_t BexAppMaxHandleTime() {
    return g_maxHandleTime.load();
}

// Returns 1 once the task has ended and 0 for a time-out or a null application.
int BexAppWaitQuit(CApp* app, uint32_t ms) {
    if (app == nullptr) return 0;
    if (app->m_hTask == nullptr)
        return BexAppExists(app->GetAppId()) ? 0 : 1;  // already ended and joined
    return BexTaskWait(app->m_hTask, ms);
}

// Must not be called on an application's own task, which would then wait for itself. Every quit is
// posted before the first wait, so the applications end side by side. The limit applies to each
// one: three that hang with waitMs 2000 take about 6 seconds.
bool BexAppQuitAll(uint32_t waitMs) {
    std::vector<CApp*> apps;
    {
        // Only the pointers are collected under the pool lock. Holding it during the waits would
        // block QuitApp, which needs it to leave the pool.
        std::lock_guard<std::mutex> g(Pool().lock);
        for (uint32_t id = 1; id <= MAX_APP_NUM; ++id)
            if (Pool().apps[id] != nullptr) apps.push_back(Pool().apps[id]);
    }
    for (CApp* app : apps) {
        // An application that misses its quit is reported by the bounded wait below.
        (void)BexPostMsg(MAKEIID(app->GetAppId(), 0), BEX_QUIT, nullptr, 0, 0, BEX_SYS_IID, 0, 0,
                         MSG_TYPE_POST, 2000);
        BexTaskUnRegist(app->m_dwTaskId);
    }
    bool allEnded = true;
    for (CApp* app : apps) {
        if (!BexAppWaitQuit(app, waitMs)) {
            BexLog(1, "Bex: Wait task %s exit failed, terminate it.\n",
                   app->NameGet() ? app->NameGet() : "app");
            // The task is left running and its handle open; the caller learns of it only through
            // the false result.
            allEnded = false;
            continue;
        }
        BexTaskClose(app->m_hTask);  // joins the ended thread
        app->m_hTask = nullptr;
    }
    return allEnded;
}

int BexSetAppPriority(uint16_t appId, uint8_t priority) {
    CApp* app = BexAppLock(appId);
    if (app == nullptr) {
        BexPrintf(1, 1, "Bex: BexSetAppPriority() but app%d NOT exist.\n", appId);
        return 0;
    }
    int ok = app->SetPriority(priority);
    BexAppUnlock(app);
    return ok;
}

// A null priority pointer is allowed and turns the call into a test of whether the application
// exists.
int BexGetAppPriority(uint16_t appId, uint8_t* priority) {
    CApp* app = BexAppLock(appId);
    if (app == nullptr) {
        BexLog(1, "Bex: BexGetAppPriority() but app%d NOT exist.\n", appId);
        return 0;
    }
    if (priority != nullptr) *priority = app->GetPriority();
    BexAppUnlock(app);
    return 1;
}

void BexAppEchoTest(uint16_t appId) {
    if (appId < 1 || appId > MAX_APP_NUM) return;
    // The answer, or its absence, is what the echo test shows; a failed post is logged.
    (void)BexPost(MAKEIID(appId, INST_APP_ECHO), 0, nullptr, 0, 0, BEX_SYS_IID, 0, 2000);
}
