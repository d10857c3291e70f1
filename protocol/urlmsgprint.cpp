#include "protocol/urlmsgprint.h"

#include <cstdarg>
#include <cstdio>

#include "platform/bexlog.h"
#include "protocol/msgprint.h"

CUrlMsgPrint* CUrlMsgPrint::GetInstance() {
    static CUrlMsgPrint instance;
    return &instance;
}

void CUrlMsgPrint::AddMsgName(uint16_t wId, const char* szName, uint8_t byLevel) {
    m_mapNames[wId] = szName != nullptr ? szName : "";
    m_mapLevels[wId] = byLevel;
}

const char* CUrlMsgPrint::GetMsgName(uint16_t wId) const {
    auto it = m_mapNames.find(wId);
    return it == m_mapNames.end() ? "" : it->second.c_str();
}

bool CUrlMsgPrint::IsMsgPrintable(uint16_t wId) const {
    auto it = m_mapLevels.find(wId);
    return it != m_mapLevels.end() && it->second <= m_byPrintLevel.load();
}

void CUrlMsgPrint::PrintMsg(uint8_t byKind, uint16_t wId, const char* szPath, const char* fmt, ...) {
    if (!IsMsgPrintable(wId)) return;
    char head[200];
    std::snprintf(head, sizeof head, "\n%s%s: %s.  ", GetTimeStr().c_str(), szPath != nullptr ? szPath : "",
                  GetKindLabel(byKind));
    BexPrintf(1, 0, "%s", head);
    char detail[300];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(detail, sizeof detail, fmt, args);
    va_end(args);
    BexPrintf(1, 0, "%s", detail);
    BexPrintf(1, 0, "%s", "\n");
}

void CUrlMsgPrint::Printf(uint16_t wId, const char* fmt, ...) {
    if (!IsMsgPrintable(wId)) return;
    char text[1024];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    BexPrintf(1, 0, "%s", text);
}

std::string CUrlMsgPrint::GetTimeStr() { return CMsgPrint::GetTimeStr(); }

const char* CUrlMsgPrint::GetKindLabel(uint8_t byKind) {
    switch (byKind) {
        case emUrlGet: return "[url get]";
        case emUrlPost: return "[url post]";
        case emUrlPut: return "[url put]";
        case emUrlDelete: return "[url delete]";
        case emUrlRecv: return "[url recv]";
        default: return " ";
    }
}
