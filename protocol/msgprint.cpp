/*
 * Formats trace text into fixed stack buffers and writes it to the console with BexPrintf. An
 * event entry must first pass the filters, then gets a time and direction header and is printed in
 * three writes: header, detail, line end. Plain lines skip the filters. The shell commands change
 * the filter state of the single CMsgPrint instance, and two of them set the level of CUrlMsgPrint
 * as well.
 */
#include "protocol/msgprint.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "platform/bexlog.h"
#include "platform/bexos.h"
#include "protocol/urlmsgprint.h"
#include "win32/paths.h"

namespace {

constexpr size_t kHeadSize = 200;     // a header of at most 199 characters
constexpr size_t kDetailSize = 300;   // a detail of at most 299 characters
constexpr size_t kPrintfSize = 1024;  // a line of at most 1,023 characters

// The text passes through "%s" so that a percent sign in already formatted text is not read as a
// conversion.
void Screen(const char* text) {
    BexPrintf(1, 0, "%s", text);
}

}  // namespace

CMsgPrint* CMsgPrint::GetInstance() {
    static CMsgPrint instance;
    return &instance;
}

// One matching test is enough. With print level 2, an event of level 3 still prints when its id is
// set or lies in the range, and neither of those two tests needs a table entry.
bool CMsgPrint::IsEventPrintable(uint16_t wEvent) const {
    if (wEvent == m_dwPrintId.load()) return true;
    if (m_dwRangeMin.load() <= wEvent && wEvent <= m_dwRangeMax.load()) return true;
    // An id without an entry gives -1, which must be ruled out first: it would be below every
    // print level and so always pass.
    const int level = m_table.Level(wEvent);
    return level >= 0 && level <= m_byPrintLevel.load();
}

void CMsgPrint::PrintMsg(uint16_t wEvent, uint8_t byKind, const char* fmt, ...) {
    if (byKind != emPrintUI && !IsEventPrintable(wEvent)) return;
    const char* name = byKind == emPrintUI ? "" : GetEventName(wEvent);
    char head[kHeadSize];
    // The time string ends with its own line feed, so the label, name and id start on the next
    // line.
    std::snprintf(head, sizeof head, "\n%s%s: %s[%d].  ", GetTimeStr().c_str(),
                  GetKindLabel(byKind), name, wEvent);
    va_list args;
    va_start(args, fmt);
    PrintTraceEntry(head, fmt, args);
    va_end(args);
}

void CMsgPrint::Printf(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    PrintTraceLine(fmt, args);
    va_end(args);
}

void PrintTraceEntry(const char* szHead, const char* fmt, va_list args) {
    Screen(szHead);
    char detail[kDetailSize];
    // This uses up args, so the caller may only call va_end on it afterwards.
    std::vsnprintf(detail, sizeof detail, fmt, args);
    Screen(detail);
    Screen("\n");
}

void PrintTraceLine(const char* fmt, va_list args) {
    char text[kPrintfSize];
    std::vsnprintf(text, sizeof text, fmt, args);
    Screen(text);
}

std::string CMsgPrint::GetTimeStr() {
    TBexTimeInfo t{};
    BexGetTimeInfo(&t);
    char text[64];
    std::snprintf(text, sizeof text, "%4d/%.2d/%.2d %.2d:%.2d:%.2d\n", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    return text;
}

const char* CMsgPrint::GetKindLabel(uint8_t byKind) {
    switch (byKind) {
        case emPrintQal:
            return "[QAL 消息]";
        case emPrintDov:
            return "[DOV 消息]";
        case emPrintSendQal:
        case emPrintSendQalPoll:
            return "[发送 QAL 消息]";
        case emPrintRecvQal:
        case emPrintRecvQalPoll:
            return "[收到 QAL 消息]";
        case emPrintSendDov:
        case emPrintSendDovPoll:
            return "[发送 DOV 消息]";
        case emPrintRecvDov:
        case emPrintRecvDovPoll:
            return "[收到 DOV 消息]";
        case emPrintUI:
            return "[界面打印]";
        case emPrintSendNubo:
            return "[发送 Nubo 消息]";
        case emPrintRecvNubo:
            return "[收到 Nubo 消息]";
        default:
            return " ";
    }
}

// Kind emPrintUI still prints after this, because PrintMsg does not ask the filters about it.
void CMsgPrint::StopPrint() {
    m_byPrintLevel.store(0);
    m_dwPrintId.store(0);
    m_dwRangeMax.store(0);
    m_dwRangeMin.store(0);
    m_bPrintSend.store(false);
    m_bPrintRecv.store(false);
}

// ---- shell commands ------------------------------------------------------------------------

void prt() {
    CMsgPrint::GetInstance()->StartPrint();
    CUrlMsgPrint::GetInstance()->SetPrintLevel(2);
}

// Only the low eight bits count: 258 sets level 2.
void prtlevel(uint32_t level) {
    CMsgPrint::GetInstance()->SetPrintLevel(static_cast<uint8_t>(level));
    CUrlMsgPrint::GetInstance()->SetPrintLevel(static_cast<uint8_t>(level));
}

void stopprt() {
    CMsgPrint::GetInstance()->StopPrint();
}
void prtid(uint32_t id) {
    CMsgPrint::GetInstance()->SetPrintId(id);
}
// The upper bound comes first: prtrange(42423, 42416) passes the ids 42416 to 42423, while swapped
// bounds match nothing.
void prtrange(uint32_t max, uint32_t min) {
    CMsgPrint::GetInstance()->SetPrintRange(max, min);
}
void prtsend(uint32_t flag) {
    CMsgPrint::GetInstance()->SetPrintSend(flag != 0);
}
void prtrecive(uint32_t flag) {
    CMsgPrint::GetInstance()->SetPrintRecv(flag != 0);
}

void nmscommonver() {
    BexPrintf(1, 0, "%s compile time: %s %s\n", "nmscommonver version: 40.30.01.01.20061020",
              __DATE__, __TIME__);
}

std::wstring GetModuleDir() {
    std::vector<wchar_t> path(32768);
    const win32::DWORD n =
        win32::GetModuleFileName(nullptr, path.data(), static_cast<win32::DWORD>(path.size()));
    // 0 means failure, and a result equal to the buffer size means the path was cut; neither gives
    // a usable folder.
    if (n == 0 || n >= path.size()) return L"";
    std::wstring text(path.data(), n);
    const size_t cut = text.find_last_of(L"\\/");
    if (cut == std::wstring::npos) return L"";
    return text.substr(0, cut + 1);
}
