#pragma once

// CUrlMsgPrint: the message trace of the conference server client. One entry per HTTP
// request the client makes or answer it receives, and the client's own log lines, when the
// request's message id passes the trace level. It follows CMsgPrint; there is no id filter,
// range filter or send switch, and an id without a table entry is never printed.
//
// Threads: the tables are filled once while the server client's session is built; the print
// level is an atomic word set by the debug shell.

#include <atomic>
#include <cstdint>
#include <string>

#include "protocol/msgprint.h"

// Request kinds.
enum EmUrlPrintKind : uint8_t {
    emUrlGet = 0,
    emUrlPost = 1,
    emUrlPut = 2,
    emUrlDelete = 3,
    emUrlRecv = 4,
};

class CUrlMsgPrint {
public:
    static CUrlMsgPrint* GetInstance();

    void AddMsgName(uint16_t wId, const char* szName, uint8_t byLevel) {
        m_table.Add(wId, szName, byLevel);
    }
    const char* GetMsgName(uint16_t wId) const { return m_table.Name(wId); }  // "" when none

    bool IsMsgPrintable(uint16_t wId) const;
    void PrintMsg(uint8_t byKind, uint16_t wId, const char* szPath, const char* fmt, ...)
        __attribute__((format(printf, 5, 6)));
    void Printf(uint16_t wId, const char* fmt, ...) __attribute__((format(printf, 3, 4)));

    static std::string GetTimeStr();
    static const char* GetKindLabel(uint8_t byKind);

    void SetPrintLevel(uint8_t byLevel) { m_byPrintLevel.store(byLevel); }
    uint8_t GetPrintLevel() const { return m_byPrintLevel.load(); }

private:
    CUrlMsgPrint() = default;

    CTraceTable m_table;
    std::atomic<uint8_t> m_byPrintLevel{0};
};
