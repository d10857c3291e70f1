// The log and trace.
//
// Callers format a line into a stack buffer and copy it once into a pool block; only the
// block's reference passes through the log mailbox to the log task, which alone writes the
// screen sink and the log file. Until the log task runs (and after it ended) lines are
// written at once on the caller's thread, so that nothing said before start-up is lost.
// The backlog is bounded (1,024 lines): a flood of output drops lines, never blocks callers
// for more than 500 ms.
#include "platform/bexlog.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <thread>

#include "platform/bex_private.h"
#include "platform/bexapp.h"
#include "platform/bexmem.h"
#include "platform/bexos.h"
#include "win32/files.h"

namespace {

constexpr uint32_t kMaxText = 6000;  // a queued text must be shorter than 6,001 bytes
constexpr uint32_t kMaxWaiting = 1024;
// Places of the queue that log lines leave to the shell's answers: a log flood cannot take
// them all.
constexpr uint32_t kShellReserve = 128;
// Longest an answer's line waits for a writer that takes no line before the rest of the answer
// is dropped (a client that reads nothing must not hold the command's thread for ever).
constexpr auto kHoldLimit = std::chrono::seconds(10);

// Nesting of CBexShellAnswer on this thread, and whether its answer gave up waiting.
thread_local int t_shellAnswer = 0;
thread_local bool t_answerGaveUp = false;
// Set while the screen sink writes a held line (of the shell's own) on this thread.
thread_local bool t_writingHeld = false;
constexpr const char* kVersion = "BEX.1.8.0.20140303";

struct TLogQueueItem {
    uint8_t kind;  // 0 log line, 1 print line
    bool held;     // a line of the shell's own
    uint32_t screen;
    uint32_t file;
    uint32_t length;  // 0: the end item
    char text[1];
};

void StdoutSink(const char* text, uint32_t length) {
    std::fwrite(text, 1, length, stdout);
    std::fflush(stdout);
}

struct CBexLog {
    TBexMailboxTask mt;
    std::atomic<bool> running{false};
    std::atomic<uint32_t> msgIncome{0}, msgProcessed{0}, msgDropped{0};
    // file state, guarded by fileLock
    std::mutex fileLock;
    FILE* file = nullptr;
    bool fileOpen = false;
    std::string fileName, workPath;
    uint32_t maxFileSize = 0, maxFileNum = 1, curSize = 0, curFileNo = 0;
    uint32_t fileCapKB = 0;  // a test's cap in place of kBexLogFileCapKB; 0 for none
    std::atomic<uint32_t> fileLogNum{0}, scrnLogNum{0};
    std::atomic<uint8_t> scrnLevel{20}, fileLevel{20};
    std::atomic<bool> scrnLogEnable{true}, longMsgTrcEnable{false};
    std::atomic<uint16_t> scrnTrcFlag{0}, fileTrcFlag{0};
    std::atomic<bool> sendTrc{false}, rcvTrc{false};
    std::atomic<BexOutputSink> screenSink{StdoutSink};
    std::atomic<BexOutputSink> consoleSink{StdoutSink};
    std::atomic<uint32_t> dumpSeq{0};
    std::mutex writeLock;  // serialises direct writes made before the task runs
    // Held shared by every queueing caller and exclusively while the log task is stopped, so
    // that no caller writes into a mailbox that is being closed.
    std::shared_mutex gate;
};

CBexLog& LogSystem() {
    static auto* l = new CBexLog;
    return *l;
}

void Console(const char* text) {
    BexOutputSink sink = LogSystem().consoleSink.load();
    sink(text, static_cast<uint32_t>(std::strlen(text)));
}

bool LocalDateText(char out[32]) {
    time_t now = static_cast<time_t>(BexTimeNow());
    char buf[32];
    if (ctime_r(&now, buf) == nullptr) return false;
    buf[24] = '\0';  // drop the line feed
    std::snprintf(out, 32, "%s", buf);
    return true;
}

// Writes the number line and the banner at the start of a working file (file lock held).
void WriteFileHead(CBexLog& l) {
    char date[32] = "";
    LocalDateText(date);
    std::fprintf(l.file, "%u\n", l.curFileNo);
    std::fprintf(l.file, "************* file log begin ************\n");
    std::fprintf(l.file, "Current time: %s\n", date);
    std::fflush(l.file);
}

// The log folder and its files keep what the console traced, which may name users and
// rooms: they are the owner's only. Neither the folder nor a file is followed when it is a
// symbolic link, so that another account cannot point the log at a file of its choosing.
// A log file opens for writing ("a" appends, "w" empties it first), or for reading ("r").
FILE* OpenLogFile(const std::string& path, const char* mode) {
    return win32::OpenPrivateFile(path, mode);
}

void Rotate(CBexLog& l) {
    std::fprintf(l.file,
                 "\n---------------------------------------------------------------------\n");
    std::fprintf(l.file, "Bex: log file's size is %u by ftell().\n",
                 static_cast<unsigned>(std::ftell(l.file)));
    std::fprintf(l.file,
                 "Bex: log file's size is %u bytes and exceeds the maximum size %u bytes, save to "
                 "file %u%s\n",
                 l.curSize, l.maxFileSize, l.curFileNo, l.fileName.c_str());
    std::fflush(l.file);
    std::string saved = "log/" + std::to_string(l.curFileNo) + l.fileName;
    std::error_code ec;
    if (std::filesystem::exists(saved, ec) && std::remove(saved.c_str()) != 0)
        Console("Bex: could not remove old log file.\n");
    if (std::fclose(l.file) != 0) Console("Bex: could not close log file.\n");
    l.file = nullptr;
    if (std::rename(l.workPath.c_str(), saved.c_str()) != 0) {
        Console("Bex: could not rename log file, remove it.\n");
        if (std::remove(l.workPath.c_str()) != 0)
            Console("Bex: both rename and remove log file fail.\n");
        l.file = OpenLogFile(l.workPath, "w");
    } else {
        l.file = OpenLogFile(l.workPath, "a");
    }
    l.curFileNo = (l.curFileNo + 1) % l.maxFileNum;
    l.curSize = 0;
    if (l.file == nullptr) {
        // Without a working file the log has no file until the next BexOpenLogFile.
        l.fileOpen = false;
        return;
    }
    WriteFileHead(l);
}

void WriteFileLine(CBexLog& l, const char* text, uint32_t length) {
    std::lock_guard<std::mutex> g(l.fileLock);
    ++l.fileLogNum;
    if (!l.fileOpen || l.file == nullptr) return;
    char date[32];
    char prefix[24] = "";
    if (LocalDateText(date)) {
        std::snprintf(prefix, sizeof(prefix), "[%.15s] ", date + 4);
    } else {
        Console("[LOG_WARNING]bex ctime() return NULL\n");
    }
    std::fputs(prefix, l.file);
    std::fwrite(text, 1, length, l.file);
    std::fflush(l.file);
    l.curSize += static_cast<uint32_t>(std::strlen(prefix)) + length;
    if (l.curSize > l.maxFileSize) Rotate(l);
}

void Output(CBexLog& l, uint8_t kind, uint32_t screen, uint32_t file, const char* text,
            uint32_t length, bool held) {
    if (screen) {
        ++l.scrnLogNum;
        if (l.scrnLogEnable.load() || kind == 1) {
            t_writingHeld = held;
            l.screenSink.load()(text, length);
            t_writingHeld = false;
        }
    }
    if (file) WriteFileLine(l, text, length);
}

void* LogTask(void*) {
    CBexLog& l = LogSystem();
    for (;;) {
        TLogQueueItem* item = nullptr;
        uint32_t got = 0;
        if (!BexRcvMsg(l.mt.mailbox, BEX_WAIT_FOREVER, &item, sizeof(item), &got) ||
            item == nullptr) {
            Console("Bex: LogQueOut BexRcvMsg fail, error:0\n");
            continue;
        }
        if (item->length == 0) {
            BexFreeMem(item);
            ++l.msgProcessed;
            break;
        }
        if (item->kind > 1)
            Console("Bex: LogQueOut logType illegal.\n");
        else if (item->length >= kMaxText + 1)
            Console("Bex: LogQueOut logLen too long.\n");
        else
            Output(l, item->kind, item->screen, item->file, item->text, item->length, item->held);
        BexFreeMem(item);
        ++l.msgProcessed;
    }
    // The end item: later lines are written directly again.
    l.running = false;
    {
        std::lock_guard<std::mutex> g(l.fileLock);
        if (l.file != nullptr) std::fclose(l.file);
        l.file = nullptr;
        l.fileOpen = false;
    }
    BexTaskUnRegist(BexTaskSelfID());
    return nullptr;
}

// The lines before the one numbered in that the writer has not taken yet. The counts of lines
// dropped are taken back while others are counted, so the writer may have taken more lines than
// a line's number says: none are waiting then (the difference read unsigned would be huge, and
// the line would wait for ever or be dropped).
uint32_t Backlog(uint32_t in, uint32_t processed) {
    const auto waiting = static_cast<int32_t>(in - processed);
    return waiting > 0 ? static_cast<uint32_t>(waiting) : 0;
}

// `held`: a line of the shell's own (echo, prompt, a command's answer), which waits for room
// in the queue rather than being dropped.
void LogQueWrite(uint8_t kind, uint32_t screen, uint32_t file, const char* text, uint32_t length,
                 bool held) {
    // An empty text prints as nothing, so nothing is queued: a length of 0 is the writer's end
    // item, which would close the log file and stop the writer.
    if (length == 0 || (!screen && !file)) return;
    CBexLog& l = LogSystem();
    if (length >= kMaxText + 1) {
        const char* tooLong = "Bex: log message too long to output.\n";
        Console(tooLong);
        return;
    }
    std::shared_lock<std::shared_mutex> gate(l.gate);
    if (!l.running.load()) {
        std::lock_guard<std::mutex> g(l.writeLock);
        Output(l, kind, screen, file, text, length, held);
        return;
    }
    auto* item = static_cast<TLogQueueItem*>(
        BexAllocMem(static_cast<uint32_t>(sizeof(TLogQueueItem)) + length));
    if (item == nullptr) {
        Console("BexPrintf: can't get a memory block for message!\n");
        return;
    }
    item->kind = kind;
    item->held = held;
    item->screen = screen;
    item->file = file;
    item->length = length;
    std::memcpy(item->text, text, length);
    item->text[length] = '\0';
    uint32_t in = ++l.msgIncome;
    if (held) {
        // The answer to a command goes out whole: it waits for the writer instead, as long as
        // the writer takes lines (a loaded machine gives the low-priority writer little time).
        uint32_t seen = l.msgProcessed.load();
        auto progress = std::chrono::steady_clock::now();
        while (Backlog(in, seen) > kMaxWaiting) {
            if (!l.running.load() || std::chrono::steady_clock::now() - progress > kHoldLimit) {
                t_answerGaveUp = t_shellAnswer > 0;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            const uint32_t now = l.msgProcessed.load();
            if (now != seen) {
                seen = now;
                progress = std::chrono::steady_clock::now();
            }
        }
    }
    if (Backlog(in, l.msgProcessed.load()) > (held ? kMaxWaiting : kMaxWaiting - kShellReserve)) {
        BexFreeMem(item);
        ++l.msgDropped;
        --l.msgIncome;
        return;
    }
    if (!BexSndMsg(l.mt.mailbox, &item, sizeof(item), 500)) {
        BexFreeMem(item);
        ++l.msgDropped;
        --l.msgIncome;
        char line[96];
        std::snprintf(line, sizeof(line),
                      "Bex: send message to mailbox failed in CBexLog::LogQueWrite(). %d\n", 0);
        Console(line);
    }
}

void FormatAndQueue(uint8_t kind, uint32_t screen, uint32_t file, const char* format, va_list ap) {
    if (format == nullptr || (!screen && !file)) return;
    char text[BEX_LOG_MAX_TEXT + 1];
    int n = std::vsnprintf(text, sizeof(text), format, ap);
    // An empty text (an empty detail, say) is no failure: it prints as what it is.
    if (n < 0 || static_cast<uint32_t>(n) > BEX_LOG_MAX_TEXT) {
        Console("Bex: vsprintf() failed in CBexLog::LogQuePrint().\n");
        return;
    }
    LogQueWrite(kind, screen, file, text, static_cast<uint32_t>(n),
                t_shellAnswer > 0 && !t_answerGaveUp);
}

// ---- event names -----------------------------------------------------------------------

struct DescTables {
    std::mutex lock;
    char* events[65535] = {};
    char* apps[MAX_APP_NUM] = {};
};

DescTables& DescNames() {
    static auto* d = new DescTables;
    return *d;
}

char* PoolCopy(const char* text) {
    size_t len = std::strlen(text);
    auto* copy = static_cast<char*>(BexAllocMem(static_cast<uint32_t>(len + 1)));
    if (copy != nullptr) std::memcpy(copy, text, len + 1);
    return copy;
}

template <class Fn>
void ForApp(uint16_t appId, Fn fn) {
    if (CApp* app = BexAppLock(appId)) {
        fn(*app);
        BexAppUnlock(app);
    }
}

}  // namespace

// ---- interface ---------------------------------------------------------------------------

void BexPrintf(uint32_t screen, uint32_t file, const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    FormatAndQueue(1, screen, file, format, ap);
    va_end(ap);
}

void BexTrcPrintf(uint32_t screen, uint32_t file, const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    FormatAndQueue(0, screen, file, format, ap);
    va_end(ap);
}

void BexTrcVPrintf(uint32_t screen, uint32_t file, const char* format, va_list ap) {
    FormatAndQueue(0, screen, file, format, ap);
}

void BexDumpPrintf(uint32_t screen, uint32_t file, const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    FormatAndQueue(0, screen, file, format, ap);
    va_end(ap);
}

void BexLog(uint8_t level, const char* format, ...) {
    uint32_t screen = level <= LogSystem().scrnLevel.load() ? 1 : 0;
    uint32_t file = level <= LogSystem().fileLevel.load() ? 1 : 0;
    va_list ap;
    va_start(ap, format);
    FormatAndQueue(0, screen, file, format, ap);
    va_end(ap);
}

void BexMsgTrace(uint32_t screen, uint32_t file, const char* text, uint32_t length) {
    if (text == nullptr) return;
    LogQueWrite(0, screen, file, text, length, false);
}

void TeleCmdEcho(const char* bytes, uint32_t length) {
    if (bytes == nullptr) return;
    LogQueWrite(1, 1, 0, bytes, length, true);
}

bool BexSinkWritesHeldLine() {
    return t_writingHeld;
}

CBexShellAnswer::CBexShellAnswer() {
    if (t_shellAnswer++ == 0) t_answerGaveUp = false;
}

CBexShellAnswer::~CBexShellAnswer() {
    --t_shellAnswer;
}

void BexConsolePrint(const char* format, ...) {
    char text[BEX_LOG_MAX_TEXT + 1];
    va_list ap;
    va_start(ap, format);
    int n = std::vsnprintf(text, sizeof(text), format, ap);
    va_end(ap);
    if (n > 0) Console(text);
}

int LogSysInit() {
    CBexLog& l = LogSystem();
    if (l.running.load()) return 1;
    l.msgIncome = 0;
    l.msgProcessed = 0;
    l.msgDropped = 0;
    l.scrnLevel = 20;
    l.fileLevel = 20;
    l.scrnLogEnable = true;
    l.longMsgTrcEnable = false;
    l.running = true;
    if (!l.mt.Start("log", kMaxWaiting, LogTask, "BexLogTask", 250, 409600)) {
        l.running = false;
        return 0;
    }
    return 1;
}

void LogSysExit() {
    CBexLog& l = LogSystem();
    if (!l.running.load() || l.mt.mailbox == nullptr) return;
    auto* item = static_cast<TLogQueueItem*>(BexAllocMem(sizeof(TLogQueueItem)));
    if (item == nullptr) return;
    item->length = 0;
    ++l.msgIncome;
    std::unique_lock<std::shared_mutex> gate(l.gate);
    l.mt.Stop(item, 2000);
}

// NOTE: the lines queued after the call are not waited for, so that a flush ends while other
// threads keep logging. A line counted at the call and then dropped (a full queue) takes its
// count back, so the target never exceeds what is still queued.
int BexLogFlush(uint32_t ms) {
    CBexLog& l = LogSystem();
    const uint32_t target = l.msgIncome.load();
    uint32_t waited = 0;
    while (l.running.load() && l.msgProcessed.load() < std::min(target, l.msgIncome.load())) {
        if (waited >= ms) return 0;
        BexTaskDelay(1);
        ++waited;
    }
    return 1;
}

int BexOpenLogFile(const char* fileName, uint32_t maxSizeKB, uint32_t fileNum) {
    if (fileName == nullptr || fileName[0] == '\0' || std::strlen(fileName) >= 200) return 0;
    CBexLog& l = LogSystem();
    std::lock_guard<std::mutex> g(l.fileLock);
    if (l.fileOpen) return 0;
    if (!win32::EnsurePrivateFolder("log")) {
        Console("Bex: the log folder is not a folder of this user, log system cannot continue!\n");
        return 0;
    }
    l.fileName = fileName;
    l.workPath = std::string("log/") + fileName;
    const uint32_t capKB = l.fileCapKB != 0 ? l.fileCapKB : kBexLogFileCapKB;
    l.maxFileSize = (maxSizeKB < capKB ? maxSizeKB : capKB) * 1024;
    l.maxFileNum = fileNum != 0 ? fileNum : 1;
    l.curFileNo = 0;
    if (FILE* in = OpenLogFile(l.workPath, "r")) {
        unsigned no = 0;
        if (std::fscanf(in, "%u", &no) == 1 && no < l.maxFileNum) l.curFileNo = no;
        std::fclose(in);
    }
    l.file = OpenLogFile(l.workPath, "a");
    if (l.file == nullptr) {
        // The flag stays clear: file lines are counted and dropped until an open succeeds.
        Console("Bex: open working log file failed, log system cannot continue!\n");
        return 0;
    }
    WriteFileHead(l);
    std::fseek(l.file, 0, SEEK_END);
    l.curSize = static_cast<uint32_t>(std::ftell(l.file));
    l.fileOpen = true;
    return 1;
}

int BexCloseLogFile() {
    CBexLog& l = LogSystem();
    std::lock_guard<std::mutex> g(l.fileLock);
    if (!l.fileOpen) return 0;
    if (l.file != nullptr) std::fclose(l.file);
    l.file = nullptr;
    l.fileOpen = false;
    return 1;
}

void BexSetScrnLogLevel(uint16_t appId, uint8_t level) {
    if (appId == 0)
        LogSystem().scrnLevel = level;
    else
        ForApp(appId, [&](CApp& a) { a.scrnLogLevel = level; });
}

void BexSetFileLogLevel(uint16_t appId, uint8_t level) {
    if (appId == 0)
        LogSystem().fileLevel = level;
    else
        ForApp(appId, [&](CApp& a) { a.fileLogLevel = level; });
}

void BexSetLogLevel(uint16_t appId, uint8_t fileLevel, uint8_t scrnLevel) {
    BexSetFileLogLevel(appId, fileLevel);
    BexSetScrnLogLevel(appId, scrnLevel);
}

void BexSetScrnTrcFlag(uint16_t appId, uint16_t flags) {
    if (appId == 0)
        LogSystem().scrnTrcFlag = flags;
    else
        ForApp(appId, [&](CApp& a) { a.scrnTraceFlag = flags; });
}

void BexSetFileTrcFlag(uint16_t appId, uint16_t flags) {
    if (appId == 0)
        LogSystem().fileTrcFlag = flags;
    else
        ForApp(appId, [&](CApp& a) { a.fileTraceFlag = flags; });
}

void BexSetTrcFlag(uint16_t appId, uint16_t fileFlags, uint16_t scrnFlags) {
    BexSetFileTrcFlag(appId, fileFlags);
    BexSetScrnTrcFlag(appId, scrnFlags);
}

void BexTrcAllOn() {
    for (uint32_t id = 0; id <= MAX_APP_NUM; ++id) BexSetTrcFlag(static_cast<uint16_t>(id), 7, 7);
}

void BexTrcAllOff() {
    for (uint32_t id = 0; id <= MAX_APP_NUM; ++id) BexSetTrcFlag(static_cast<uint16_t>(id), 0, 0);
}

void BexSendTrcOn() {
    LogSystem().sendTrc = true;
}
void BexSendTrcOff() {
    LogSystem().sendTrc = false;
}
void BexRcvTrcOn() {
    LogSystem().rcvTrc = true;
}
void BexRcvTrcOff() {
    LogSystem().rcvTrc = false;
}
void BexStopScrnLog() {
    LogSystem().scrnLogEnable = false;
}
void BexResumeScrnLog() {
    LogSystem().scrnLogEnable = true;
}
void BexMsgDumpSet(uint32_t on) {
    LogSystem().longMsgTrcEnable = on != 0;
}
uint8_t BexGetScrnLogLevel() {
    return LogSystem().scrnLevel.load();
}
uint8_t BexGetFileLogLevel() {
    return LogSystem().fileLevel.load();
}
uint16_t BexGetScrnTrcFlag() {
    return LogSystem().scrnTrcFlag.load();
}
uint16_t BexGetFileTrcFlag() {
    return LogSystem().fileTrcFlag.load();
}
bool BexSendTrcIsOn() {
    return LogSystem().sendTrc.load();
}
bool BexRcvTrcIsOn() {
    return LogSystem().rcvTrc.load();
}

void BexSetScreenSink(BexOutputSink sink) {
    LogSystem().screenSink = sink != nullptr ? sink : StdoutSink;
}
BexOutputSink BexGetScreenSink() {
    return LogSystem().screenSink.load();
}
void BexSetConsoleSink(BexOutputSink sink) {
    LogSystem().consoleSink = sink != nullptr ? sink : StdoutSink;
}

// ---- message dumps -------------------------------------------------------------------------

namespace {

// Appends to a bounded buffer; returns false once it is full.
struct BufWriter {
    char* buf;
    uint32_t cap;
    uint32_t len = 0;
    bool ok = true;
    void Add(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        if (!ok) return;
        va_list ap;
        va_start(ap, format);
        int n = std::vsnprintf(buf + len, cap - len, format, ap);
        va_end(ap);
        if (n < 0 || static_cast<uint32_t>(n) >= cap - len) {
            ok = false;
            buf[len] = '\0';
            return;
        }
        len += static_cast<uint32_t>(n);
    }
};

// One bit per event id: set for the events whose body carries a secret. Written once per
// event by BexAddSecretEvent, read by every dump.
std::atomic<uint64_t> g_secretEvents[65536 / 64];
// Applications whose bodies the dump masks, one bit per application id.
std::atomic<uint64_t> g_maskedApps[(MAX_APP_NUM + 1 + 63) / 64];

// A secret event's body, or any body of a masked application, is dumped masked.
bool BodyCarriesSecret(const CMessage* msg) {
    if (BexIsSecretEvent(msg->event)) return true;
    for (uint16_t app : {GETAPP(msg->dstid), GETAPP(msg->srcid)}) {
        if (g_maskedApps[app / 64].load() & (uint64_t{1} << (app % 64))) return true;
    }
    return false;
}

}  // namespace

uint32_t MsgDump2Buf(char* buffer, uint32_t bufferLen, const CMessage* msg) {
    if (buffer == nullptr || msg == nullptr || bufferLen == 0 || bufferLen >= 6001) {
        if (bufferLen >= 6001) Console("Bex: MsgDump2Buf bufLen too long.\n");
        return 0;
    }
    uint32_t seq = ++LogSystem().dumpSeq;
    BufWriter w{buffer, bufferLen};
    if (msg->dstaliaslen != 0 && msg->dstalias != nullptr) {
        w.Add("Message Seq=%u dst: Node=%u App=%d InstAlias=0x", seq, msg->dstnode,
              GETAPP(msg->dstid));
        for (uint8_t i = 0; i < msg->dstaliaslen; ++i) w.Add("%02x", msg->dstalias[i]);
        w.Add("\n");
    } else {
        w.Add("Message Seq=%u dst: Node=%u App=%d Ins=%d\n", seq, msg->dstnode, GETAPP(msg->dstid),
              GETINS(msg->dstid));
    }
    const char* name = BexEventDesc(msg->event);
    w.Add("event: %s eventid=%d length=%d\n", name != nullptr ? name : "(null)", msg->event,
          msg->length);
    w.Add("source: Node=%u App=%d Ins=%d\n", msg->srcnode, GETAPP(msg->srcid), GETINS(msg->srcid));
    if (msg->length == 0 || msg->content == nullptr) {
        w.Add("\n");
        return w.len;
    }
    const bool masked = BodyCarriesSecret(msg);
    const uint32_t limit = LogSystem().longMsgTrcEnable.load() ? 1136 : 160;
    const uint32_t n = msg->length < limit ? msg->length : limit;
    for (uint32_t row = 0; row < n; row += 16) {
        const uint32_t cnt = std::min<uint32_t>(n - row, 16);  // 1..16: row < n
        w.Add("%4xh: ", row);
        char chars[17];
        for (uint32_t i = 0; i < cnt; ++i) {
            uint8_t c = masked ? '*' : msg->content[row + i];
            w.Add("%.2X ", c);
            chars[i] = (c >= 33 && c <= 126) ? static_cast<char>(c) : '.';
        }
        chars[cnt] = '\0';
        for (uint32_t i = cnt; i < 16; ++i) w.Add("   ");
        w.Add(";   %s\n", chars);
    }
    w.Add("\n\n");
    return w.len;
}

void BexAddSecretEvent(uint16_t eventId) {
    g_secretEvents[eventId / 64].fetch_or(uint64_t{1} << (eventId % 64));
}

bool BexIsSecretEvent(uint16_t eventId) {
    return (g_secretEvents[eventId / 64].load() >> (eventId % 64) & 1) != 0;
}

void BexMaskMsgBodies(uint16_t appId) {
    if (appId > MAX_APP_NUM) return;
    g_maskedApps[appId / 64].fetch_or(uint64_t{1} << (appId % 64));
}

void BexTraceMsg(uint32_t screen, uint32_t file, const char* headLine, const CMessage* msg) {
    if (!screen && !file) return;
    char text[BEX_MSG_DUMP_MAX];
    int n = std::snprintf(text, sizeof(text), "%s", headLine != nullptr ? headLine : "");
    if (n < 0) return;
    uint32_t len = static_cast<uint32_t>(n);
    if (len < sizeof(text) - 1)
        len += MsgDump2Buf(text + len, static_cast<uint32_t>(sizeof(text)) - len, msg);
    BexMsgTrace(screen, file, text, len);
}

// ---- event and application descriptions --------------------------------------------------

void BexAddEventDesc(const char* name, uint16_t eventId) {
    if (name == nullptr || eventId == 0xFFFF) return;
    char* copy = PoolCopy(name);
    if (copy == nullptr) return;
    std::lock_guard<std::mutex> g(DescNames().lock);
    if (DescNames().events[eventId] != nullptr) BexFreeMem(DescNames().events[eventId]);
    DescNames().events[eventId] = copy;
}

const char* BexEventDesc(uint16_t eventId) {
    if (eventId == 0xFFFF) return nullptr;
    std::lock_guard<std::mutex> g(DescNames().lock);
    return DescNames().events[eventId];
}

void BexEventDescShow(uint16_t eventId) {
    if (eventId == 0xFFFF) {
        BexPrintf(1, 0, "Event %4d not exist\n", eventId);
        return;
    }
    const char* name = BexEventDesc(eventId);
    BexPrintf(1, 0, "Event %4d: %s\n", eventId, name != nullptr ? name : "(null)");
}

void BexAppDescAdd(uint16_t appId, const char* text) {
    if (appId < 1 || appId > MAX_APP_NUM || text == nullptr) return;
    char* copy = PoolCopy(text);
    if (copy == nullptr) return;
    std::lock_guard<std::mutex> g(DescNames().lock);
    if (DescNames().apps[appId - 1] != nullptr) BexFreeMem(DescNames().apps[appId - 1]);
    DescNames().apps[appId - 1] = copy;
}

const char* BexAppDesc(uint16_t appId) {
    if (appId < 1 || appId > MAX_APP_NUM) return nullptr;
    std::lock_guard<std::mutex> g(DescNames().lock);
    return DescNames().apps[appId - 1];
}

void BexDescClear() {
    std::lock_guard<std::mutex> g(DescNames().lock);
    for (auto& e : DescNames().events) {
        if (e != nullptr) BexFreeMem(e);
        e = nullptr;
    }
    for (auto& a : DescNames().apps) {
        if (a != nullptr) BexFreeMem(a);
        a = nullptr;
    }
}

uint32_t BexFileLogNum() {
    return LogSystem().fileLogNum.load();
}
uint32_t BexScrnLogNum() {
    return LogSystem().scrnLogNum.load();
}
uint32_t BexLogFileNo() {
    std::lock_guard<std::mutex> g(LogSystem().fileLock);
    return LogSystem().curFileNo;
}

uint32_t BexLogMaxFileSize() {
    std::lock_guard<std::mutex> g(LogSystem().fileLock);
    return LogSystem().maxFileSize;
}

void BexSetLogFileCapKBForTest(uint32_t capKB) {
    std::lock_guard<std::mutex> g(LogSystem().fileLock);
    LogSystem().fileCapKB = capKB;
}

void BexLogShow() {
    CBexLog& l = LogSystem();
    char line[1024];
    int n;
    {
        std::lock_guard<std::mutex> g(l.fileLock);
        n = std::snprintf(line, sizeof(line), "logFileOpen=%d, ", l.fileOpen ? 1 : 0);
        if (l.fileOpen)
            n += std::snprintf(line + n, sizeof(line) - n,
                               "logFileName=\"%s\", maxFileSize=%u, maxFileNum=%u, curFileNo=%u, ",
                               l.fileName.c_str(), l.maxFileSize, l.maxFileNum, l.curFileNo);
    }
    n += std::snprintf(line + n, sizeof(line) - n, "scrnLogEnable=%d, longMsgTrcEnable=%d, ",
                       l.scrnLogEnable.load() ? 1 : 0, l.longMsgTrcEnable.load() ? 1 : 0);
    n += std::snprintf(line + n, sizeof(line) - n, "globScrnLogLevel=%d, globFileLogLevel=%d, ",
                       l.scrnLevel.load(), l.fileLevel.load());
    n += std::snprintf(line + n, sizeof(line) - n,
                       "msgIncome=%u, msgProcessed=%u, msgDropped=%u, maxMsgWaiting=%u, ",
                       l.msgIncome.load(), l.msgProcessed.load(), l.msgDropped.load(), kMaxWaiting);
    std::snprintf(line + n, sizeof(line) - n, "scrnLogNum=%u, fileLogNum=%u\n", l.scrnLogNum.load(),
                  l.fileLogNum.load());
    BexPrintf(1, 0, "%s", line);
}

void BexCat(const char* path) {
    if (path == nullptr || std::strlen(path) >= 200) return;
    FILE* f = std::fopen(path, "r");
    if (f == nullptr) {
        BexPrintf(1, 0, "Bex: open file %s failed.\n", path);
        return;
    }
    char piece[80];
    size_t n;
    while ((n = std::fread(piece, 1, 79, f)) > 0) {
        piece[n] = '\0';
        BexPrintf(1, 0, "%s", piece);
    }
    std::fclose(f);
}

void bexver() {
    BexPrintf(1, 1, "Bex version: %s  compile time: %s %s\n", kVersion, __DATE__, __TIME__);
}
