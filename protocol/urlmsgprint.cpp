/*
 * Formats the trace of HTTP requests and answers. PrintMsg and Printf first ask IsMsgPrintable and
 * return before any formatting when the id does not pass. PrintMsg then puts a head with time,
 * path and kind before the caller's text; Printf passes its text on without one.
 */
#include "protocol/urlmsgprint.h"

#include <cstdarg>
#include <cstdio>

#include "protocol/msgprint.h"

CUrlMsgPrint* CUrlMsgPrint::GetInstance() {
    static CUrlMsgPrint instance;
    return &instance;
}

bool CUrlMsgPrint::IsMsgPrintable(uint16_t wId) const {
    const int level = m_table.Level(wId);
    // A negative level stands for an id without a table entry. With print level 2, ids of level 0
    // to 2 pass.
    return level >= 0 && level <= m_byPrintLevel.load();
}

void CUrlMsgPrint::PrintMsg(uint8_t byKind, uint16_t wId, const char* szPath, const char* fmt,
                            ...) {
    if (!IsMsgPrintable(wId)) return;
    char head[200];
    // A long path is cut with the head at 199 characters; the caller's text is formatted
    // separately and is not shortened by it.
    std::snprintf(head, sizeof head, "\n%s%s: %s.  ", GetTimeStr().c_str(),
                  szPath != nullptr ? szPath : "", GetKindLabel(byKind));
    va_list args;
    va_start(args, fmt);
    PrintTraceEntry(head, fmt, args);
    va_end(args);
}

void CUrlMsgPrint::Printf(uint16_t wId, const char* fmt, ...) {
    if (!IsMsgPrintable(wId)) return;
    va_list args;
    va_start(args, fmt);
    PrintTraceLine(fmt, args);
    va_end(args);
}

std::string CUrlMsgPrint::GetTimeStr() {
    return CMsgPrint::GetTimeStr();
}

const char* CUrlMsgPrint::GetKindLabel(uint8_t byKind) {
    switch (byKind) {
        case emUrlGet:
            return "[url get]";
        case emUrlPost:
            return "[url post]";
        case emUrlPut:
            return "[url put]";
        case emUrlDelete:
            return "[url delete]";
        case emUrlRecv:
            return "[url recv]";
        default:
            return " ";
    }
}
