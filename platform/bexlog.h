// The platform log and trace: every diagnostic line goes through one queue to the log task,
// which writes it to the screen (the telnet shell's client; standard output until a client
// exists), to a rotating log file, or both. Also the table of event names used in dumps.
#pragma once

#include <cstdint>

#include "platform/bexdef.h"

constexpr uint32_t BEX_LOG_MAX_TEXT = 5999;  // longest formatted line
constexpr uint32_t BEX_MSG_DUMP_MAX = 6000;  // size of a trace text buffer

// Trace bits of the screen and file trace flags.
constexpr uint16_t BEX_TRC_STATE = 1;
constexpr uint16_t BEX_TRC_MSG = 2;
constexpr uint16_t BEX_TRC_TIMER = 4;

void BexPrintf(uint32_t screen, uint32_t file, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
void BexTrcPrintf(uint32_t screen, uint32_t file, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
void BexDumpPrintf(uint32_t screen, uint32_t file, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
void BexLog(uint8_t level, const char* format, ...) __attribute__((format(printf, 2, 3)));

// While one lives on a thread, what the thread prints is the answer to a command of the debug
// shell: it reaches the screen whole, each line waiting for room in the queue (for the writer)
// instead of being dropped as log lines are when the queue is full. A line that waits while
// the writer takes no line for 10 s gives up, and the rest of the answer is dropped. The
// shell's echo and prompt are held the same way.
class CBexShellAnswer {
public:
    CBexShellAnswer();
    ~CBexShellAnswer();
    CBexShellAnswer(const CBexShellAnswer&) = delete;
    CBexShellAnswer& operator=(const CBexShellAnswer&) = delete;
};
void BexMsgTrace(uint32_t screen, uint32_t file, const char* text, uint32_t length);
void TeleCmdEcho(const char* bytes, uint32_t length);
// Prints on the process console at once (not through the log task).
void BexConsolePrint(const char* format, ...) __attribute__((format(printf, 1, 2)));

int LogSysInit();
void LogSysExit();  // queues the end item; the log task closes the file and ends
[[nodiscard]] int BexOpenLogFile(const char* fileName, uint32_t maxSizeKB, uint32_t fileNum);
// The largest size of one log file, whatever BexOpenLogFile is asked for.
inline constexpr uint32_t kBexLogFileCapKB = 5120;
[[nodiscard]] int BexCloseLogFile();

void BexSetScrnLogLevel(uint16_t appId, uint8_t level);
void BexSetFileLogLevel(uint16_t appId, uint8_t level);
void BexSetLogLevel(uint16_t appId, uint8_t fileLevel, uint8_t scrnLevel);
void BexSetScrnTrcFlag(uint16_t appId, uint16_t flags);
void BexSetFileTrcFlag(uint16_t appId, uint16_t flags);
void BexSetTrcFlag(uint16_t appId, uint16_t fileFlags, uint16_t scrnFlags);
void BexTrcAllOn();
void BexTrcAllOff();
void BexSendTrcOn();
void BexSendTrcOff();
void BexRcvTrcOn();
void BexRcvTrcOff();
void BexStopScrnLog();
void BexResumeScrnLog();
void BexMsgDumpSet(uint32_t on);

uint8_t BexGetScrnLogLevel();
uint8_t BexGetFileLogLevel();
uint16_t BexGetScrnTrcFlag();
uint16_t BexGetFileTrcFlag();
bool BexSendTrcIsOn();
bool BexRcvTrcIsOn();

// Marks an event whose body carries a secret (a password, its digest or a key): the dumps
// show its body as '*' only. The protocol layer marks its events at start-up; the mark is
// kept for the life of the process (also across BexInit and BexQuit). Any thread.
void BexAddSecretEvent(uint16_t eventId);
bool BexIsSecretEvent(uint16_t eventId);

// Writes the dump text of a message; returns its length (0 for a bad buffer length). The
// body of an event marked secret is shown as '*' only.
uint32_t MsgDump2Buf(char* buffer, uint32_t bufferLen, const CMessage* msg);
// The dump shows the bodies of messages to or from this application as "*" only.
void BexMaskMsgBodies(uint16_t appId);
// A trace: the header line followed by the dump, queued as one text.
void BexTraceMsg(uint32_t screen, uint32_t file, const char* headLine, const CMessage* msg);

void BexAddEventDesc(const char* name, uint16_t eventId);
const char* BexEventDesc(uint16_t eventId);
void BexEventDescShow(uint16_t eventId);
void BexAppDescAdd(uint16_t appId, const char* text);
const char* BexAppDesc(uint16_t appId);
void BexDescClear();  // releases every event name and application description

uint32_t BexFileLogNum();
uint32_t BexScrnLogNum();
uint32_t BexLogFileNo();
// The size in bytes at which the open log file rolls over (0 before the first open).
uint32_t BexLogMaxFileSize();
// Tests only: replaces the cap of kBexLogFileCapKB for later opens (0 restores it).
void BexSetLogFileCapKBForTest(uint32_t capKB);
void BexLogShow();
void BexCat(const char* path);
void bexver();

// Where screen lines and console lines go. The default writes to standard output; the
// telnet shell and tests replace it. Called on the log task (screen) or the caller (console).
using BexOutputSink = void (*)(const char* text, uint32_t length);
// Inside the screen sink: whether the text is a held line (an answer, the shell's echo or
// prompt), which the sink should not drop for a slow reader as readily as a log line.
bool BexSinkWritesHeldLine();
void BexSetScreenSink(BexOutputSink sink);
BexOutputSink BexGetScreenSink();
void BexSetConsoleSink(BexOutputSink sink);
// Blocks until every line queued so far has been written (or ms passed); 1 when done.
[[nodiscard]] int BexLogFlush(uint32_t ms);
