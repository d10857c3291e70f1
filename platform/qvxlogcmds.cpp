// The logging client's shell commands: switches, levels, modules, status and statistics.
#include <cerrno>
#include <cinttypes>
#include <cstring>

#include "platform/bexcmd.h"
#include "platform/bexlog.h"
#include "platform/qvxlog.h"
#include "platform/qvxlog_private.h"

namespace qvxlog {

namespace {

// The log modules this console knows by name.
struct TModuleName {
    uint16_t wId;
    const char* pszName;
};
// The only source of names here: logshowmod walks this list, while the control table is filled by
// id. A module that is missing here can still hold a slot, but logstatis then prints its row with
// an empty name and logshowmod leaves it out.
constexpr TModuleName kModuleNames[] = {
    {1, "zel"},          {2, "bex"},           {3, "bexnode"},       {4, "bextelnet"},
    {5, "qvxlog"},       {100, "zelsession"},  {101, "zelconf"},     {102, "zeladdrbook"},
    {103, "zelcenter"},  {104, "zelsys"},      {105, "zeluser"},     {106, "zelconfig"},
    {107, "zelftp"},     {200, "curlsession"}, {201, "curlconf"},    {202, "curladdr"},
    {300, "zelui"},      {802, "wqmsg"},       {803, "wqmsgdriver"}, {804, "wqmsgqueue"},
    {805, "wqmsgtrace"}, {852, "wqaddrbook"},  {1222, "zelmisc"},
};

// Reads exactly six values, year to second, so the array must hold at least six and the format
// must have six integer conversions in that order.
void PrintTime(const char* format, const uint16_t* t) {
    BexPrintf(1, 0, format, t[0], t[1], t[2], t[3], t[4], t[5]);
}

}  // namespace

// Searches linearly, so the list needs no order. The result is a string literal: it stays valid
// without a lock and can go straight to %s, even for an unknown id.
const char* ModuleName(uint16_t moduleId) {
    for (const TModuleName& m : kModuleNames)
        if (m.wId == moduleId) return m.pszName;
    return "";
}

}  // namespace qvxlog

using namespace qvxlog;

// Runs the set-up only while the library is not initialised, and then with the default settings
// path, whatever path an earlier LogInit was given.
void logenable() {
    if (!g_bLogLibInitOk.load()) {
        TLogState& s = State();
        g_wLogClientIndex = 0;
        s.wInitError = s.mgr.Setup(kDefaultCfg);
    }
    // Copies the init flag instead of storing 1, so logging stays off when the library is not set
    // up; logstatus then shows the stored error.
    g_bLogEnabled = g_bLogLibInitOk.load();
}

// Clears just this flag and leaves the set-up in place, so a later logenable skips Setup and only
// turns the flag back on.
void logdisable() {
    g_bLogEnabled = 0;
}

void logflush() {
    if (g_bLogLibInitOk.load() && g_bLogEnabled.load()) State().mgr.FlushOutput();
}

// The two levels treat bad input differently: the print level is clamped, the file level is
// ignored. logsetlvl(9, 0) gives print level 4 and keeps the old file level; a print level of 0
// becomes 1, so this command cannot silence printing completely.
void logsetlvl(uint8_t printLevel, uint8_t fileLevel) {
    TLogState& s = State();
    s.byPrintLevel = std::clamp<uint8_t>(printLevel, 1, 4);
    if (fileLevel >= 1 && fileLevel <= 4) s.byFileLevel = fileLevel;
}

void logsetdst(uint16_t dst) {
    // Keeps the three destination bits and drops the rest: 12 becomes 4, telnet alone. 0 is
    // accepted and selects no destination.
    State().wDst = dst & 7;
}

void logenablemod(uint16_t moduleId) {
    TLogState& s = State();
    std::lock_guard<std::mutex> g(s.tableLock);
    // ModuleEntry needs the table lock and takes a free slot for a new id, so a module can be set
    // before it has printed anything. With a full table it returns null and the command changes
    // nothing.
    if (TLogCtrl* e = ModuleEntry(moduleId)) e->byFlags |= kModEnabled;
}

void logdisablemod(uint16_t moduleId) {
    TLogState& s = State();
    std::lock_guard<std::mutex> g(s.tableLock);
    // Assigns rather than ORs, because the enabled bit has to go: flags of 4 become 1.
    if (TLogCtrl* e = ModuleEntry(moduleId)) e->byFlags = kModDisabled;
}

namespace {
void PrintSocketStatus() {
    TLogState& s = State();
    const char* fmt = "The net status of qvxlog :Socket.%d, Port.%u\n";
    BexPrintf(1, 0, fmt, s.sock.m_sock.load(), s.sock.m_localPort.load());
    BexConsolePrint(fmt, s.sock.m_sock.load(), s.sock.m_localPort.load());
}
}  // namespace

// Stores the range only; the status printed afterwards shows the socket and local port in use now,
// not the new range.
void logsetport(uint16_t basePort, uint16_t count) {
    TLogState& s = State();
    s.sock.m_basePort = basePort;
    s.sock.m_portCount = count;
    PrintSocketStatus();
}

void logshowmod() {
    TLogState& s = State();
    for (const auto& m : kModuleNames) {
        bool enabled = false;
        {
            // Locked once per module and released before printing, so console output never holds
            // up threads that need the table. A module without a slot keeps false and shows a
            // blank, just like a disabled one.
            std::lock_guard<std::mutex> g(s.tableLock);
            for (const TLogCtrl& e : s.atLogCtrl)
                if (e.wModuleId == m.wId) enabled = (e.byFlags & kModEnabled) != 0;
        }
        BexPrintf(1, 0, "%-32s = %5d%15s\n", m.pszName, m.wId, enabled ? "Enabled" : "");
    }
}

void logver() {
    BexPrintf(1, 0, "Module Ver: %s  Compile Time: %s, %s\n", kVersion, "06:33:23", "May 28 2015");
}

void loghelp() {
    BexPrintf(1, 0, "\n================================= QvxLog ===============================\n");
    logver();
    BexPrintf(1, 0, "QvxLog help:\n");
    BexPrintf(1, 0, "1. %-20s: Flush all buffer data to file\n", "logflush");
    BexPrintf(1, 0, "2. %-20s: Enable qvxlog lib\n", "logenable");
    BexPrintf(1, 0, "3. %-20s: Disable qvxlog lib\n", "logdisable");
    BexPrintf(1, 0, "4. %-20s: Show the status of QvxLogLib\n", "logstatus");
    BexPrintf(1, 0, "5. %-20s: Show the statis of print\n", "logstatis");
    BexPrintf(1, 0, "6. %-20s: Show all index of module\n", "logshowmod");
    BexPrintf(1, 0, "7. %-32s : %s\n", "logdisablemod(wModuleId)", "Disable print of module");
    BexPrintf(1, 0, "8. %-32s : %s\n", "logenablemod(wModuleId)", "Enable print of module");
    BexPrintf(1, 0, "9. %-32s : %s\n", "logsetlvl( byLevel )", "Set Log output level");
    BexPrintf(1, 0, "9. %-32s : %s\n", "logsetdst(byDst)", "set print destination");
    BexPrintf(1, 0, "\tbyDst : 1, to file; 2, to serial; 4, to telnet. support '|' operator\n");
}

void logstatus() {
    TLogState& s = State();
    // Saved before any output, since the print calls below may change errno; the last line reports
    // this copy.
    const int err = errno;
    BexPrintf(1, 0, "================================= QvxLog ===============================\n");
    PrintTime("\nStartTime : %4d/%02d/%02d %02d:%02d:%02d\n", s.awStart);
    BexPrintf(1, 0, "\n%-24s : %d, Err = %u\n", "g_bLogLibInitOk", g_bLogLibInitOk.load(),
              s.wInitError.load());
    BexPrintf(1, 0, "%-24s : %d\n", "g_bLogEnabled", g_bLogEnabled.load());
    BexPrintf(1, 0, "%-24s : %s\n", "Client Name", s.cfg.m_clientName.c_str());
    const uint8_t lvl = s.byPrintLevel.load();
    std::string line;
    // Levels are cumulative, so each test adds one name: level 2 yields ", | [Error], | [Warn]"
    // and then the closing " |".
    if (lvl >= 1) line += ", | [Error]";
    if (lvl >= 2) line += ", | [Warn]";
    if (lvl >= 3) line += ", | [KeyStatus]";
    if (lvl >= 4) line += ", | [Detail]";
    line += lvl >= 4 ? " |, All can Print\n" : lvl == 0 ? ", Print Forbidden\n" : " |\n";
    BexPrintf(1, 0, "%-24s : %d%s", "Log Level(Out to Telnet)", lvl, line.c_str());
    BexPrintf(1, 0, "%-24s : %d\n", "Log Level(Out to File)", s.byFileLevel.load());
    // Registration is inferred from the output in use, not from the index: the direct output
    // replaces the buffer once the server has acknowledged the client.
    BexPrintf(1, 0, "%-24s : %d, %s\n", "g_wLogClientIndex", g_wLogClientIndex.load(),
              s.mgr.IsDirect() ? "Registered" : "Not Registered");
    const uint16_t dst = s.wDst.load();
    std::string dsts;
    if (dst & LOG_DST_FILE) dsts += "[File]  ";
    if (dst & LOG_DST_TELNET) dsts += "[Telnet]  ";
    if (dst & LOG_DST_SERIAL) dsts += "[Serial]  ";
    if (dsts.empty()) dsts = "[None]  ";
    BexPrintf(1, 0, "%-24s : %s", "Log Destination", dsts.c_str());
    BexPrintf(1, 0, "\n%-24s : %s\n", "Log Send Method", s.mgr.IsDirect() ? "Direct" : "Buffer");
    BexPrintf(1, 0, "The Cfg File Path : %s\n", s.cfg.m_path.c_str());
    // The address is kept in network order and converted here so that the hex digits read from the
    // first octet to the last.
    BexPrintf(1, 0, "Server IP: 0x%x@%u\n", BexNtohl(s.cfg.m_serverIp), s.cfg.m_serverPort);
    PrintSocketStatus();
    BexPrintf(1, 0, "current errno:%d ( 0 is OK)\n", err);
}

void logstatis() {
    TLogState& s = State();
    TBexTimeInfo t{};
    (void)BexGetTimeInfo(&t);
    const uint16_t now[6] = {t.year, t.month, t.day, t.hour, t.minute, t.second};
    PrintTime("Start   Time : %4d/%02d/%02d %02d:%02d:%02d\n", s.awStart);
    PrintTime("Current Time : %4d/%02d/%02d %02d:%02d:%02d\n", now);
    const char* rule = "---------------------------------------------------------------\n";
    BexPrintf(1, 0, "%s", rule);
    BexPrintf(1, 0, "       MODULE           TOTAL NUM      TOTAL SIZE    MAX LENGTH\n");
    BexPrintf(1, 0, "%s", rule);
    TLogTotals totals;
    std::vector<TLogCtrl> used;
    {
        // Rows and totals are copied under one lock, so they belong to the same moment; the slower
        // printing then works on the copies with the lock released.
        std::lock_guard<std::mutex> g(s.tableLock);
        for (const TLogCtrl& e : s.atLogCtrl)
            if (e.wModuleId != kFreeModule) used.push_back(e);
        totals = s.tTotals;
    }
    for (const TLogCtrl& e : used)
        BexPrintf(1, 0, "%-20s %12" PRId64 " %15" PRId64 " %13d\n", ModuleName(e.wModuleId),
                  static_cast<int64_t>(e.qwCount), static_cast<int64_t>(e.qwSize), e.wMaxLen);
    BexPrintf(1, 0, "%s", rule);
    BexPrintf(
        1, 0, "TOTAL PRINT : %15" PRId64 "\nTOTAL SIZE  : %15" PRId64 "\nMAX LENGTH  : %15u\n",
        static_cast<int64_t>(totals.qwCount), static_cast<int64_t>(totals.qwSize), totals.wMaxLen);
}

void logdbg(uint8_t level) {
    BexPrintf(1, 0, "qvxlog level was set to %d\n", std::clamp<int>(level, 1, 4));
}

// Each command is bound to its shell name here, while loghelp keeps its own text by hand, so a new
// command needs an entry in both.
void BexRegisterLogCmds() {
    BexRegisterCmd("logenable", &logenable);
    BexRegisterCmd("logdisable", &logdisable);
    BexRegisterCmd("logflush", &logflush);
    BexRegisterCmd("logsetlvl", &logsetlvl);
    BexRegisterCmd("logsetdst", &logsetdst);
    BexRegisterCmd("logenablemod", &logenablemod);
    BexRegisterCmd("logdisablemod", &logdisablemod);
    BexRegisterCmd("logsetport", &logsetport);
    BexRegisterCmd("logshowmod", &logshowmod);
    BexRegisterCmd("logver", &logver);
    BexRegisterCmd("loghelp", &loghelp);
    BexRegisterCmd("logstatus", &logstatus);
    BexRegisterCmd("logstatis", &logstatis);
    BexRegisterCmd("logdbg", &logdbg);
}
