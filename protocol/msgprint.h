#pragma once

// CMsgPrint: the console's message trace. For each terminal-protocol event that a
// controller sends or handles it prints a time stamp, a direction label, the event's name
// and id and a detail text, but only for events that pass the trace filters. The drivers
// also use its name table and its send switch for their own lines.
//
// Threads: the name and level tables are filled once on the UI thread while the terminal
// driver is built, before any platform thread prints, and only read afterwards. The filters
// are single atomic words written by the debug shell's thread and read by every printing
// thread; a print racing with a change sees the old or the new value.

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <map>
#include <string>

// Names and print levels of message ids, shared by the message trace and the server-client
// trace. Filled once before any platform thread prints, read-only afterwards.
class CTraceTable {
public:
    void Add(uint16_t wId, const char* szName, uint8_t byLevel) {
        m_mapNames[wId] = szName != nullptr ? szName : "";
        m_mapLevels[wId] = byLevel;
    }
    const char* Name(uint16_t wId) const {
        auto it = m_mapNames.find(wId);
        return it == m_mapNames.end() ? "" : it->second.c_str();
    }
    // The registered level, or -1 when the id has no entry.
    int Level(uint16_t wId) const {
        auto it = m_mapLevels.find(wId);
        return it == m_mapLevels.end() ? -1 : it->second;
    }
    size_t Size() const { return m_mapNames.size(); }

private:
    std::map<uint16_t, std::string> m_mapNames;
    std::map<uint16_t, uint8_t> m_mapLevels;
};

// One trace entry on the screen: the header text (cut at 199 characters), the detail
// (cut at 299) and a line end. Printf lines are cut at 1,023 characters.
void PrintTraceEntry(const char* szHead, const char* fmt, va_list args);
void PrintTraceLine(const char* fmt, va_list args);

// Print kinds (EmPrintKind): who the message went to or came from.
enum EmPrintKind : uint8_t {
    emPrintQal = 0,
    emPrintDov = 1,
    emPrintSendQal = 2,
    emPrintRecvQal = 3,
    emPrintSendDov = 4,
    emPrintRecvDov = 5,
    emPrintUI = 6,  // printed whatever the filters say
    emPrintSendQalPoll = 7,
    emPrintRecvQalPoll = 8,
    emPrintSendDovPoll = 9,
    emPrintRecvDovPoll = 10,
    emPrintSendNubo = 11,
    emPrintRecvNubo = 12,
};

class CMsgPrint {
public:
    static CMsgPrint* GetInstance();

    // Tables (filled on the UI thread before any platform thread prints).
    void AddEventName(uint16_t wEvent, const char* szName, uint8_t byLevel) {
        m_table.Add(wEvent, szName, byLevel);
    }
    const char* GetEventName(uint16_t wEvent) const {
        return m_table.Name(wEvent);
    }  // "" when none
    size_t GetEventNameCount() const { return m_table.Size(); }
    // The registered level of wEvent, or -1 when it has no table entry.
    int GetEventLevel(uint16_t wEvent) const { return m_table.Level(wEvent); }

    bool IsEventPrintable(uint16_t wEvent) const;
    void PrintMsg(uint16_t wEvent, uint8_t byKind, const char* fmt, ...)
        __attribute__((format(printf, 4, 5)));
    void Printf(const char* fmt, ...) __attribute__((format(printf, 2, 3)));

    // "yyyy/mm/dd hh:mm:ss\n" of the local time.
    static std::string GetTimeStr();
    static const char* GetKindLabel(uint8_t byKind);

    void StartPrint() { SetPrintLevel(2); }
    void SetPrintLevel(uint8_t byLevel) { m_byPrintLevel.store(byLevel); }
    uint8_t GetPrintLevel() const { return m_byPrintLevel.load(); }
    void SetPrintId(uint32_t dwId) { m_dwPrintId.store(dwId); }
    void SetPrintRange(uint32_t dwMax, uint32_t dwMin) {
        m_dwRangeMax.store(dwMax);
        m_dwRangeMin.store(dwMin);
    }
    void StopPrint();
    void SetPrintSend(bool bSend) { m_bPrintSend.store(bSend); }
    bool IsPrintSend() const { return m_bPrintSend.load(); }
    // The receive switch (stored for the shell's prtrecive; StopPrint clears it).
    void SetPrintRecv(bool bRecv) { m_bPrintRecv.store(bRecv); }
    bool IsPrintRecv() const { return m_bPrintRecv.load(); }

private:
    CMsgPrint() = default;

    CTraceTable m_table;
    std::atomic<uint8_t> m_byPrintLevel{0};
    std::atomic<uint32_t> m_dwPrintId{0};
    std::atomic<uint32_t> m_dwRangeMax{0};
    std::atomic<uint32_t> m_dwRangeMin{0};
    std::atomic<bool> m_bPrintSend{false};
    std::atomic<bool> m_bPrintRecv{false};
};

// The debug shell's commands on the trace (the shell registers them by these names).
// prt and prtlevel also set the server-client trace's level.
void prt();
void prtlevel(uint32_t level);
void stopprt();
void prtid(uint32_t id);
void prtrange(uint32_t max, uint32_t min);
void prtsend(uint32_t flag);
void prtrecive(uint32_t flag);

// Prints the message layer's version and build time.
void nmscommonver();

// The folder of the running program with its trailing separator; "" when it cannot be
// found.
std::wstring GetModuleDir();

// Registers the trace names and levels of the terminal protocol (the terminal driver calls
// it when it is built). Returns the number of event ids in the table afterwards.
size_t RegZelEventNames();
