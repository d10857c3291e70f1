// The event commands of the debug shell.
#include "protocol/qvxeventcmds.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/bexcmd.h"
#include "platform/bexlog.h"
#include "protocol/qvxmsgcatalogue.h"
#include "protocol/qvxmsgprint.h"
#include "protocol/qvxtypetable.h"

// Detail switch set by showmsg: from 2 upwards ShowEventInfo also lists the body fields of an
// outer event. It is atomic because the setting and the reading thread may differ.
std::atomic<uint32_t> g_dwQvxShowMsg{0};

namespace {

constexpr uint32_t kLogSwitch = 0;  // the layer never routes its prints to the logging client
constexpr size_t kTitleBlock = 5120;
constexpr uint32_t kModules = 70;
constexpr uint32_t kFirstModule = 802;
constexpr size_t kMaxProcessors = 512;

// The layer's log-line prefixes (consecutive texts, each closed by NUL) and module names; the
// console fills in none.
const char g_titles[kTitleBlock] = {};
const char g_moduleNames[kModules][24] = {};

// The processors are borrowed, not owned. Single entries cannot be taken out, so each registered
// processor has to stay alive until QvxLastMsgClear or for as long as the store may be printed.
struct TLastMsgStore {
    std::mutex lock;
    const IQvxMsgProcessor* items[kMaxProcessors] = {};
    uint16_t count = 0;
};
// The store is created on first use and never deleted, so it stays valid even while static objects
// are destroyed at exit.
TLastMsgStore& Store() {
    static auto* s = new TLastMsgStore;
    return *s;
}

// Passing null for %s is undefined, so every text that may be null goes through here before
// printing.
const char* Text(const char* text) {
    return text != nullptr ? text : "";
}

// The field array has no length; the entry of type emxDataTypeEnd closes it, and a null body
// prints nothing. Each format passed in must take type, size, type name and count in this order.
void PrintFields(const TQvxBodyField* body, const char* format, bool raw) {
    for (const TQvxBodyField* f = body; f != nullptr && f->type != emxDataTypeEnd; ++f) {
        if (raw)
            QvxMsgPrintfRaw(format, f->type, f->size, Text(f->typeName), f->count);
        else
            QvxMsgPrintf(format, f->type, f->size, Text(f->typeName), f->count);
    }
}

// The upper bound is excluded, so QVX_OUTER_LAST minus QVX_OUTER_FIRST is exactly the number of
// ids in the range.
bool IsOuter(uint16_t id) {
    return id >= QVX_OUTER_FIRST && id < QVX_OUTER_LAST;
}
bool IsInner(uint16_t id) {
    return id >= QVX_INNER_FIRST && id < QVX_INNER_LAST;
}

}  // namespace

// Event 0 lists the whole catalogue; another id shows one entry with its fields. The number in the
// list's heading is the width of the id range, and since empty entries are skipped, fewer lines
// may follow.
void showwqpevent(uint16_t wEvent) {
    if (wEvent == 0) {
        size_t count = 0;
        const TQvxEventEntry* all = QvxMsgGetCatalogue(count);
        QvxMsgPrintf("outer msg num:%d\n", QVX_OUTER_LAST - QVX_OUTER_FIRST);
        for (size_t i = 0; i < count; ++i) {
            const TQvxEventEntry& e = all[i];
            if (e.id == 0 || e.name == nullptr || !IsOuter(e.id)) continue;
            QvxMsgPrintfRaw("event:%d, name:%s, len:%u\n", e.id, e.name,
                            QvxMsgGetBodyLength(e.body));
        }
        QvxMsgPrintf("inner msg num:%d\n", QVX_INNER_LAST - QVX_INNER_FIRST);
        return;  // the inner range has no entries
    }
    if (!IsOuter(wEvent)) {
        QvxMsgPrintf("Input event: %d is out of range!\n", wEvent);
        return;
    }
    const TQvxEventEntry* e = QvxMsgGetEvent(wEvent);
    // A missing or empty entry is shown as event 0 without name or fields, not under the id that
    // was asked for.
    const uint16_t id = e != nullptr ? e->id : 0;
    const char* name = e != nullptr && id != 0 ? Text(e->name) : "";
    QvxMsgPrintf("event:%d %s\n", id, name);
    const TQvxBodyField* body = e != nullptr && id != 0 ? e->body : nullptr;
    PrintFields(body, "type: %d, typesize:%d, pretype:%s, arraynum:%u\n", true);
    QvxMsgPrintfRaw("%s len :%u\n", name, QvxMsgGetBodyLength(body));
}

void ShowEventInfo(uint16_t wEvent, const char* pszPrefix) {
    const char* prefix = Text(pszPrefix);
    if (IsOuter(wEvent)) {
        const TQvxEventEntry* e = QvxMsgGetEvent(wEvent);
        const bool filled = e != nullptr && e->id != 0;
        QvxMsgPrintf("[%s] event:%d %s\n", prefix, filled ? e->id : 0, filled ? Text(e->name) : "");
        if (g_dwQvxShowMsg.load() > 1 && filled)
            PrintFields(e->body, "type: %d, typesize:%d, pretype:%s, num:%u\n", false);
        return;
    }
    if (IsInner(wEvent)) {
        // The inner table is empty in this console: every entry shows as empty.
        QvxMsgPrintf("[%s] event:%d %s\n", prefix, 0, "");
        return;
    }
    QvxMsgPrintf("[%s]Input event: %d is out of range!\n", prefix, wEvent);
}

void showeventbyid(uint16_t wEvent) {
    QvxMsgPrintf("%d -> %s\n", wEvent, Text(QvxMsgGetEventName(wEvent)));
}

void showeventbyname(const char* pszName) {
    const char* name = Text(pszName);
    QvxMsgPrintf("%d -> %s\n", QvxMsgGetEventIdByName(name), name);
}

void showmsg(uint32_t dwShow) {
    g_dwQvxShowMsg = dwShow;
    QvxMsgPrintf(" g_dwQvxShowMsg = %u\n ", dwShow);
}

// Walks texts packed one behind the other until an empty one or the end of the block. With "ab",
// NUL, "cd", NUL, NUL it prints index 0 at offset 0, moves on by 2 + 1 to offset 3, prints index
// 1, and stops at offset 6.
void showlogtitle() {
    size_t at = 0;
    for (int index = 0; at < kTitleBlock && g_titles[at] != '\0'; ++index) {
        // The length is bounded by the rest of the block, and the precision in the print repeats
        // that bound, so a last text without NUL is not read past the end.
        const size_t len = strnlen(g_titles + at, kTitleBlock - at);
        QvxMsgPrintf("%d :  %.*s\n", index, static_cast<int>(len), g_titles + at);
        at += len + 1;
    }
}

void showmdlname() {
    // The precision of 23 keeps the print inside a 24-byte slot even if the name fills it.
    for (uint32_t i = 0; i < kModules; ++i)
        QvxMsgPrintf(" mdl :%u, name :%.23s\n", i, g_moduleNames[i]);
}

// The processors are called while the lock is held. Since the mutex is not recursive, none of
// these methods may register a processor or clear the store.
void showlastmsg() {
    TLastMsgStore& s = Store();
    std::lock_guard<std::mutex> g(s.lock);
    for (uint16_t i = 0; i < s.count; ++i) {
        const IQvxMsgProcessor* p = s.items[i];
        QvxMsgPrintfRaw("Processing:%u, event:%d-%s, %s, App:%d, Inst:%d\n", p->Processed(),
                        p->LastEvent(), Text(QvxMsgGetEventName(p->LastEvent())), Text(p->Text()),
                        p->AppId(), p->InstId());
    }
}

// Writes one line per processor to standard output and, when the file could be opened, to the file
// as well. A null or empty path or a file that does not exist leaves only the console output.
void savelastmsg(const char* pszPath) {
    // An existing file only, byte for byte, appended to.
    FILE* file = pszPath != nullptr && pszPath[0] != '\0' ? std::fopen(pszPath, "r+b") : nullptr;
    // Mode "r+b" starts at the beginning of the file, so without this seek the new lines would
    // overwrite the old content.
    if (file != nullptr && std::fseek(file, 0, SEEK_END) != 0) {
        std::fclose(file);
        file = nullptr;
    }
    TLastMsgStore& s = Store();
    {
        std::lock_guard<std::mutex> g(s.lock);
        for (uint16_t i = 0; i < s.count; ++i) {
            const IQvxMsgProcessor* p = s.items[i];
            // Processors without a text are left out here, whereas showlastmsg prints them with an
            // empty one.
            if (p->Text() == nullptr) continue;
            char line[512];
            const int n = std::snprintf(
                line, sizeof line, "Processing:%u, event:%d-%s, App:%d, Inst:%d\n", p->Processed(),
                p->LastEvent(), Text(QvxMsgGetEventName(p->LastEvent())), p->AppId(), p->InstId());
            if (n <= 0) continue;
            // snprintf returns the length the full line would have had. For a line of 600
            // characters the buffer holds 511 and the NUL, so 511 bytes are written.
            const size_t len = std::min(static_cast<size_t>(n), sizeof line - 1);
            std::fwrite(line, 1, len, stdout);
            if (file != nullptr && std::fwrite(line, 1, len, file) != len) {
                QvxMsgPrintf("write to exc.log failed\n");
                // A short write ends the whole loop, so the remaining processors are missing from
                // standard output too.
                break;
            }
        }
    }
    if (file != nullptr) std::fclose(file);
}

void showqvxlogstatus() {
    BexPrintf(1, 0, "BexPrintf: bIsInitQvxLog->%u\n", kLogSwitch);
}

void msghelp() {
    static const char* const kLines[] = {
        "msghelp()                      --  msghelp\n",
        "qalmsgver()                    --  qalmsgver\n",
        "showlogtitle()                 --  显示日志前缀\n",
        "showlastmsg()                  --  显示各模块处理的最后一条消息\n",
        "showwqpevent(u16 wEvent)       --  显示外部消息名称， 0为所有\n",
        "showeventbyid(u16 wEvent)      --  根据ID查询内外部消息名称\n",
        "showeventbyname(  s8 abyEventName[50] )      --  根据名字查询内外部消息id\n",
        "showmsg(u32 dwShow)            --  1. 显示消息， 2. 显示消息内容\n",
        "wqlogon(u32 dwMdl)            --  放开所有的消息\n",
        "wqloglow(u32 dwMdl)           --  放开低等级打印\n",
        "wqlogdtl(u32 dwMdl)           --  放开最最低等级打印\n",
        "wqlogoff()                    --  关闭所有的消息\n",
        "showmdlname()                  --  显示模块名\n",
    };
    for (const char* line : kLines) QvxMsgPrintf("%s", line);
}

void wqmsgver() {
    QvxMsgPrintf("wqmsg ver: %s  compile time: %s:%s\n", "V1.1.1.0.0.110507", "Sep 22 2020",
                 "01:39:08");
}

void qalmsgver() {
    QvxMsgPrintf("wqmsg ver: %s  compile time: %s:%s\n", "V1.1.1.0.0.110507", "Sep 22 2020",
                 "01:39:00");
}

// Returns false for null and when the store is full, which is the case from the 513th processor
// on. There is no duplicate check: one registered twice is printed twice.
bool QvxLastMsgRegister(const IQvxMsgProcessor* pProcessor) {
    TLastMsgStore& s = Store();
    std::lock_guard<std::mutex> g(s.lock);
    if (pProcessor == nullptr || s.count >= kMaxProcessors) return false;
    s.items[s.count++] = pProcessor;
    return true;
}

void QvxLastMsgClear() {
    TLastMsgStore& s = Store();
    std::lock_guard<std::mutex> g(s.lock);
    // Only the count is reset. The old pointers stay in the array, but no loop reads beyond the
    // count, and later registrations overwrite them.
    s.count = 0;
}

void QvxRegisterEventCmds() {
    BexRegisterCmd("showwqpevent", &showwqpevent);
    BexRegisterCmd("ShowEventInfo", &ShowEventInfo);
    BexRegisterCmd("showeventbyid", &showeventbyid);
    BexRegisterCmd("showeventbyname", &showeventbyname);
    BexRegisterCmd("showmsg", &showmsg);
    BexRegisterCmd("showlogtitle", &showlogtitle);
    BexRegisterCmd("showmdlname", &showmdlname);
    BexRegisterCmd("showlastmsg", &showlastmsg);
    BexRegisterCmd("savelastmsg", &savelastmsg);
    BexRegisterCmd("showqvxlogstatus", &showqvxlogstatus);
    BexRegisterCmd("msghelp", &msghelp);
    BexRegisterCmd("wqmsgver", &wqmsgver);
    BexRegisterCmd("qalmsgver", &qalmsgver);
}
