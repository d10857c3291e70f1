// Applications and instances.
//
// An application is the platform's unit of execution: one task (thread) with a mailbox, a
// numbered set of instances and a daemon instance. Nobody calls an instance directly: code
// posts a CMessage to the application's mailbox and the application's own task hands it to
// the right instance (BexAppEntry). A program defines an application by instantiating
// zTemplate with its instance class, the instance count, an application-data class and the
// maximum alias length, and calls CApp::CreateApp on that object.
//
// Threads: every instance of an application is entered only by the application's task; its
// timers and its synchronous sends run there too. The application lock guards the record's
// history, counters and priority and is held while a poster writes into the mailbox; no lock
// is held while an instance handles a message. Lock order: the pool lock before an
// application lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>

#include "platform/bexdef.h"
#include "platform/bexos.h"

class CApp;
struct TmBlk;
struct TInstTimerInfo;

using BexRawCallBack = void (*)(uint32_t userValue, uint32_t nodeId, uint8_t* data,
                                uint32_t length);

class CInstance {
public:
    CInstance() = default;
    CInstance(const CInstance&) = delete;
    CInstance& operator=(const CInstance&) = delete;

    virtual void DaemonInstanceEntry(CMessage* msg, CApp* app);
    virtual void InstanceEntry(CMessage* msg) = 0;
    virtual void InstanceDump(uint32_t param);
    virtual void DaemonInstanceDump(uint32_t param);
    virtual void InstanceExit();

    uint16_t GetAppID() const { return m_wAppId; }
    uint16_t GetInsID() const { return m_wInsId; }
    uint32_t CurState() const { return m_dwCurState.load(); }
    uint32_t LastState() const { return m_dwLastState.load(); }
    void NextState(uint32_t state, const char* name = nullptr);
    void log(uint8_t level, const char* format, ...) __attribute__((format(printf, 3, 4)));

    // Aliases.
    int SetAlias(const void* alias, uint8_t len);
    void DeleteAlias();
    int GetAlias(void* buffer, uint8_t bufferLen, uint8_t* aliasLen) const;
    uint8_t GetAliasLen() const { return m_byAliasLen; }
    const uint8_t* AliasBytes() const { return m_achAlias; }

    // Messaging (results: BEX_OK and the codes of bexdef.h).
    int post(uint32_t dstIID, uint16_t event, const void* body = nullptr, uint16_t length = 0,
             uint32_t dstNode = 0);
    int post(const void* alias, uint8_t aliasLen, uint16_t dstAppId, uint16_t event,
             const void* body = nullptr, uint16_t length = 0, uint32_t dstNode = 0);
    int send(uint32_t dstIID, uint16_t event, const void* body, uint16_t length, uint32_t dstNode,
             void* replyBuffer, uint16_t replyBufferLen, uint16_t* replyLen, uint16_t timeoutMs);
    int send(const void* alias, uint8_t aliasLen, uint16_t dstAppId, uint16_t event,
             const void* body, uint16_t length, uint32_t dstNode, void* replyBuffer,
             uint16_t replyBufferLen, uint16_t* replyLen, uint16_t timeoutMs);
    int reply(const void* body, uint16_t length) { return SetSyncAck(body, length); }
    int SetSyncAck(const void* body, uint16_t length);

    // Timers (results 0 success, 1 failure).
    int SetTimer(uint32_t timerNo, int32_t ms, uint32_t param = 0);
    int SetTimer(TmBlk** block, uint32_t timerNo, int32_t ms, const void* paramBlock,
                 uint16_t length);
    int SetAbsTimer(uint32_t timerNo, uint16_t year, uint8_t month, uint8_t day, uint8_t hour,
                    uint8_t minute, uint8_t second, uint32_t param = 0);
    int KillTimer(uint32_t timerNo);
    int KillTimer(TmBlk* block);
    int KillAbsTimer(uint32_t timerNo);
    void AddInstTimerInfo(uint32_t timerNo, TmBlk* block);
    TmBlk* FindInstTimerInfo(uint32_t timerNo);
    void DelInstTimerInfo(uint32_t timerNo);
    // Removes the entry of timerNo only while it still names block; true when removed.
    bool DelInstTimerInfoIf(uint32_t timerNo, TmBlk* block);
    void DelAllInstTimerInfo();

protected:
    ~CInstance() = default;

private:
    friend class CApp;
    // Written by CreateApp before the task runs; read-only afterwards.
    uint16_t m_wAppId = 0;
    uint16_t m_wInsId = 0;
    uint8_t m_achAlias[255] = {};
    uint8_t m_byAliasLen = 0;
    uint8_t m_byMaxAliasLen = 0;
    // Changed only on the application's task; read by debug commands on other threads.
    std::atomic<uint32_t> m_dwCurState{0};
    std::atomic<uint32_t> m_dwLastState{0};
    std::mutex m_timerInfoLock;
    TInstTimerInfo* m_timerInfoHead = nullptr;  // guarded by m_timerInfoLock
    uint32_t m_timerInfoCount = 0;              // guarded by m_timerInfoLock

    int SendCommon(uint32_t dstIID, const void* alias, uint8_t aliasLen, uint16_t event,
                   const void* body, uint16_t length, uint32_t dstNode, void* replyBuffer,
                   uint16_t replyBufferLen, uint16_t* replyLen, uint16_t timeoutMs);
    void InitForApp(uint16_t appId, uint16_t insId, uint8_t maxAlias);
    friend struct BexPlatformAccess;
    void StoreAlias(const void* alias, uint8_t len);
};

// One record of an application's alias table.
struct TAliasRecord {
    uint32_t bucket;
    uint32_t next;    // index in the overflow array; 0xFFFF ends the chain
    uint16_t instId;  // 0xFFFF marks a free record
};

struct TInstHistory {
    uint32_t state;
    uint16_t instId;
    uint16_t eventRecv;
    uint16_t eventSent;
};

class CApp {
public:
    CApp();
    virtual ~CApp();
    CApp(const CApp&) = delete;
    CApp& operator=(const CApp&) = delete;

    virtual CInstance* GetInstance(uint16_t instId) = 0;
    virtual int SetInstAlias(uint16_t instId, const void* alias, uint8_t len) = 0;
    virtual CInstance* FindInstByAlias(const void* alias, uint8_t len) = 0;
    virtual uint32_t GetInstanceNumber() = 0;
    virtual uint8_t GetMaxAliasLen() = 0;
    virtual int InitAliasArray() = 0;
    virtual int ClearInstAlias(uint16_t instId, const void* alias, uint8_t len) = 0;

    int CreateApp(const char* name, uint16_t appId, uint8_t priority, uint16_t queueLength,
                  uint32_t stackSize);
    void QuitApp();
    void SetName(const char* name);
    const char* NameGet() const { return m_pchName; }
    int SetPriority(uint8_t priority);
    uint8_t GetPriority() const { return m_byPriority.load(); }
    void SetAppCallBack(BexRawCallBack callback, uint32_t userValue);
    void LogLevelSet(uint8_t fileLevel, uint8_t scrnLevel);
    void TrcFlagSet(uint16_t fileFlags, uint16_t scrnFlags);
    uint16_t GetAppId() const { return m_wAppId; }

    void MsgIncomeNumInc();
    void MsgIncomeNumDec();
    // Counts a message taken from the mailbox; wakes the post daemon when a node waits for room.
    void MsgProcessedNumInc();
    uint32_t GetMsgIncomeNum() const { return msgInCome.load(); }
    uint32_t GetMsgWaitingNum() const;
    void TimerProcessedIncrease() { ++timerProcessed; }
    int BakMsgNumInc();
    int BakMsgNumDec();
    uint32_t GetBakMsgNum() const { return m_dwBakMsgNum.load(); }
    void InstInfoAdd(uint16_t instId, uint32_t state, uint16_t eventRecv, uint16_t eventSent);
    void InstInfoShow();
    // The history from the oldest entry to the newest (for tests and debug commands).
    uint32_t InstInfoGet(TInstHistory* out, uint32_t max);
    // The same for a caller that holds the application lock.
    uint32_t InstInfoGetLocked(TInstHistory* out, uint32_t max);

    std::atomic<uint32_t> msgInCome{0};
    std::atomic<uint32_t> msgProcessed{0};
    std::atomic<uint32_t> msgWaitingTop{0};
    std::atomic<uint32_t> timerProcessed{0};
    std::atomic<uint32_t> maxWaiting{0};
    std::atomic<uint32_t> msgdropped{0};
    // Set by the post daemon when it holds a node's frames because this mailbox was full;
    // cleared by the application's task, which then wakes the daemon.
    std::atomic<bool> nodeWaiting{false};
    std::atomic<uint16_t> scrnTraceFlag{0};
    std::atomic<uint16_t> fileTraceFlag{0};
    std::atomic<uint8_t> scrnLogLevel{0};
    std::atomic<uint8_t> fileLogLevel{0};
    std::atomic<uint16_t> lastSentEvent{0};

    // Internal to the platform: the mailbox, the lock and the task's state.
    MAILBOXID m_mailbox = nullptr;
    std::mutex m_lock;
    CMessage* m_pCurMsg = nullptr;  // the message the task is handling; only the task touches it
    // Messages that arrived while an instance waited in send, handled first afterwards. Owned
    // by the application's task alone.
    std::deque<CMessage*> m_backup;
    bool m_quitPending = false;  // BEX_QUIT arrived inside send; the loop ends after the entry
    uint32_t m_sendSeq = 0;      // parameter of the send time-out timer, to tell stale expiries
    TASKHANDLE m_hTask = nullptr;
    uint32_t m_dwTaskId = 0;
    BexRawCallBack m_rawCallback = nullptr;
    uint32_t m_rawUserValue = 0;

protected:
    // The alias table of a template, handled here once for every instantiation.
    struct TAliasTable {
        TAliasRecord* bucket;
        TAliasRecord* overflow;
        uint32_t* count;
        uint32_t n;
        uint8_t maxAlias;
    };
    static uint32_t AliasHash(const void* alias, uint8_t len);
    int AliasInit(const TAliasTable& t);
    int AliasSet(const TAliasTable& t, uint16_t instId, const void* alias, uint8_t len);
    CInstance* AliasFind(const TAliasTable& t, const void* alias, uint8_t len);
    int AliasClear(const TAliasTable& t, uint16_t instId, const void* alias, uint8_t len);

private:
    char* m_pchName = nullptr;
    uint16_t m_wAppId = 0;
    uint16_t m_wRoundRobin = 0;  // only the task touches it
    std::atomic<uint32_t> m_dwBakMsgNum{0};
    std::atomic<uint8_t> m_byPriority{100};
    uint8_t m_byHistStart = 0;  // guarded by m_lock
    uint8_t m_byHistNext = 0;   // guarded by m_lock
    TInstHistory m_history[100] = {};
};

class CAppNoData {};

template <class Instance, uint32_t N, class AppData = CAppNoData, uint8_t MaxAlias = 0>
class zTemplate : public CApp {
    static_assert(N >= 1 && N < 0xFFFB, "instance count out of range");

public:
    zTemplate() = default;
    ~zTemplate() override = default;

    CInstance* GetInstance(uint16_t instId) override {
        if (instId == INST_DAEMON) return &m_daemon;
        if (instId >= 1 && instId <= N) return &m_inst[instId - 1];
        return nullptr;
    }
    int SetInstAlias(uint16_t instId, const void* alias, uint8_t len) override {
        return AliasSet(Table(), instId, alias, len);
    }
    CInstance* FindInstByAlias(const void* alias, uint8_t len) override {
        return AliasFind(Table(), alias, len);
    }
    uint32_t GetInstanceNumber() override { return N; }
    uint8_t GetMaxAliasLen() override { return MaxAlias; }
    int InitAliasArray() override { return AliasInit(Table()); }
    int ClearInstAlias(uint16_t instId, const void* alias, uint8_t len) override {
        return AliasClear(Table(), instId, alias, len);
    }

    AppData& GetAppData() { return m_appData; }
    Instance& Daemon() { return m_daemon; }
    Instance& Inst(uint16_t id) { return m_inst[id - 1]; }

    AppData m_appData;

private:
    TAliasTable Table() { return TAliasTable{m_bucket, m_overflow, &m_overflowCount, N, MaxAlias}; }

    Instance m_daemon;
    Instance m_inst[N];
    TAliasRecord m_bucket[N] = {};
    TAliasRecord m_overflow[N] = {};
    uint32_t m_overflowCount = 0;
};

// ---- process-wide operations ---------------------------------------------------------------

[[nodiscard]] int BexSetAppPriority(uint16_t appId, uint8_t priority);
[[nodiscard]] int BexGetAppPriority(uint16_t appId, uint8_t* priority);
void BexAppEchoTest(uint16_t appId);

// Looks an application up and returns it with its lock held (null for a bad id or an empty
// entry); the caller releases it with BexAppUnlock.
CApp* BexAppLock(uint16_t appId);
void BexAppUnlock(CApp* app);
// True while an application with this id is in the pool.
bool BexAppExists(uint16_t appId);
// The application in the pool under this id, or null, without taking its lock. Only for a
// caller that knows the application cannot go meanwhile (its own task runs the caller).
CApp* BexAppFind(uint16_t appId);
// Records event as the last event the application posted, when it is in the pool.
void BexAppNoteSent(uint16_t appId, uint16_t event);
// The process-wide peaks: the largest waiting count and the longest handling time (ms).
uint32_t BexAppPeakWaiting();
uint32_t BexAppMaxHandleTime();
// Waits up to ms for the application's task to end after BEX_QUIT; 1 when it ended.
[[nodiscard]] int BexAppWaitQuit(CApp* app, uint32_t ms);
// Posts BEX_QUIT to every application in the pool, takes their tasks out of the registry and
// waits up to waitMs for each to end; true when all ended.
bool BexAppQuitAll(uint32_t waitMs);
