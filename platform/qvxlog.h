// The logging client: log lines by level (1 Error, 2 Warn, 3 KeyStatus, 4 Detail) and module
// are shown on the telnet shell or the standard output when the print level allows and sent
// to a network log server (UDP, port 5678) when the file level allows. The client registers
// under its program's path; until the server acknowledges it, lines are packed into a ring
// of buffers, afterwards sent one by one. A receiver thread answers the server.
//
// Settings: section "LogClientConfInfo" of "./conf/qvxlog_client.ini" (LogServerIp,
// BufferSize). The lower-case functions are commands of the debug shell.
#pragma once

#include <atomic>
#include <cstdint>

constexpr uint8_t LOG_LVL_ERROR = 1;
constexpr uint8_t LOG_LVL_WARN = 2;
constexpr uint8_t LOG_LVL_KEYSTATUS = 3;
constexpr uint8_t LOG_LVL_DETAIL = 4;

// Destination bits.
constexpr uint16_t LOG_DST_FILE = 1;
constexpr uint16_t LOG_DST_SERIAL = 2;
constexpr uint16_t LOG_DST_TELNET = 4;

// Process-wide state; any thread.
extern std::atomic<int> g_bLogLibInitOk;
extern std::atomic<int> g_bLogEnabled;
extern std::atomic<uint16_t> g_wLogClientIndex;

// 0 when set up, else the set-up error (2 path or section, 3 file, 5 socket, 7 output,
// 8 semaphore, 9 thread, 10 connect, 11 no local port); 1 when the state cannot be reset.
uint16_t LogInit(const char* cfgPath);
int LogPrint(uint8_t level, uint16_t moduleId, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// Ends the client: wakes and joins the receiver thread, closes the output and the socket.
void LogQuit();

// Shell commands.
void logenable();
void logdisable();
void logflush();
void logsetlvl(uint8_t printLevel, uint8_t fileLevel);
void logsetdst(uint16_t dst);
void logenablemod(uint16_t moduleId);
void logdisablemod(uint16_t moduleId);
void logsetport(uint16_t basePort, uint16_t count);
void logshowmod();
void logver();
void loghelp();
void logstatus();
void logstatis();
void logdbg(uint8_t level);

// Registers the commands above with the debug shell.
void BexRegisterLogCmds();

// For tests and status: the print and file levels, the destinations, whether the direct
// output is in use.
uint8_t LogPrintLevel();
uint8_t LogFileLevel();
uint16_t LogDestinations();
bool LogIsDirect();
// Test seam: the wait before registering again after a refusal (default 1,000 ms).
void LogSetRegisterWait(uint32_t ms);
