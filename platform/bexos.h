// The operating-system layer: every other part of the platform reaches the system only
// through these wrappers (tasks and priorities, the task registry, mailboxes, semaphores,
// sockets, address conversion, ticks and calendar time, system figures, serial ports and a
// few debugging commands). Yes/no results: 1 success, 0 failure.
#pragma once

#include <bit>
#include <cstdint>

// ---- handles -----------------------------------------------------------------------------

struct BexTask;
struct BexSem;
struct BexMailbox;
using TASKHANDLE = BexTask*;
using SEMHANDLE = BexSem*;
using MAILBOXID = BexMailbox*;  // both ends of a mailbox are the same object
using SOCKHANDLE = int32_t;
constexpr SOCKHANDLE INVALID_SOCKET = -1;

constexpr uint32_t BEX_WAIT_FOREVER = 0xFFFFFFFF;

using BexTaskEntry = void* (*)(void* param);

// ---- tasks -------------------------------------------------------------------------------

// Creates a thread running entry(param). The platform priority (0..255, lower is more
// urgent) is recorded and applied where the system allows; a refused priority never fails
// the creation. The stack is at least the system's minimum. Threads are pinned to the first
// processor the process may run on unless pinning is switched off (BexSetTaskPinning).
TASKHANDLE BexTaskCreate(BexTaskEntry entry, const char* name, uint8_t priority, uint32_t stackSize,
                         void* param, uint32_t options, uint32_t* taskId);
void BexTaskExit();
[[nodiscard]] int BexTaskTerminate(TASKHANDLE task);
[[nodiscard]] int BexTaskSetPriority(TASKHANDLE task, uint8_t priority);
[[nodiscard]] int BexTaskGetPriority(TASKHANDLE task, uint8_t* priority);
int BexTaskSetNice(int32_t a, int32_t b);
[[nodiscard]] int BexTaskSuspend(TASKHANDLE task);
[[nodiscard]] int BexTaskResume(TASKHANDLE task);
TASKHANDLE BexTaskSelfHandle();
uint32_t BexTaskSelfID();
int BexTaskHandleVerify(TASKHANDLE task);
[[nodiscard]] int BexTaskSetAffinity(TASKHANDLE task, uint32_t cpuId, uint8_t kind);
void BexTaskDelay(uint32_t ms);
int BexSetPriRealTime();
void BexTaskSafe();
void BexTaskUnsafe();

// Waits up to ms for the task to end; 1 when it ended. Then the handle may be released.
[[nodiscard]] int BexTaskWait(TASKHANDLE task, uint32_t ms);
// Releases the handle (detaching the thread when it still runs).
void BexTaskClose(TASKHANDLE task);
// Pinning of platform threads: on by default in the product; tests switch it off.
void BexSetTaskPinning(int on);
int BexGetTaskPinning();

// The task registry: the platform's tasks, newest first.
[[nodiscard]] int BexTaskRegist(TASKHANDLE task, uint32_t taskId, const char* name);
void BexTaskUnRegist(uint32_t taskId);
struct TBexTaskInfo {
    uint32_t taskId;
    TASKHANDLE handle;
    char name[40];
};
// Copies the entry after the first entry with taskId (the first entry for taskId 0); 0 when none.
int BexTaskRegNext(uint32_t taskId, TBexTaskInfo* out);
uint32_t BexTaskRegCount();

// ---- mailboxes ---------------------------------------------------------------------------

// A queue of whole fixed-size messages, FIFO across writers. It holds as many messages as the
// original pipe's buffer hint allowed: depth * (messageSize + 24) / messageSize.
[[nodiscard]] int BexCreateMailbox(const char* name, uint32_t depth, uint32_t messageSize,
                                   MAILBOXID* readEnd, MAILBOXID* writeEnd);
int BexCloseMailbox(MAILBOXID readEnd, MAILBOXID writeEnd);
// Writes one message; waits up to timeout ms while the mailbox is full (BEX_WAIT_FOREVER: no
// limit).
[[nodiscard]] int BexSndMsg(MAILBOXID writeEnd, const void* buffer, uint32_t length,
                            uint32_t timeout);
// BexSndMsg for a caller that holds locks of its own: when the reader sleeps, *wakePending is
// set and the caller must call BexMailboxWake once it has released them (the mailbox stays
// open until then), so that the woken reader does not wait for those locks.
[[nodiscard]] int BexSndMsgDeferWake(MAILBOXID writeEnd, const void* buffer, uint32_t length,
                                     uint32_t timeout, bool* wakePending);
void BexMailboxWake(MAILBOXID writeEnd);
// Reads one message; waits up to timeout ms for one (BEX_WAIT_FOREVER: no limit). Fails at
// once when the mailbox has been closed.
[[nodiscard]] int BexRcvMsg(MAILBOXID readEnd, uint32_t timeout, void* buffer, uint32_t length,
                            uint32_t* read);
uint32_t BexMBAvailMsgs(MAILBOXID readEnd, uint32_t messageSize);
// Threads waiting inside a read or write of the mailbox (for tests and debug commands).
uint32_t BexMBWaiters(MAILBOXID mailbox);

// ---- semaphores --------------------------------------------------------------------------

[[nodiscard]] int BexSemBCreate(SEMHANDLE* sem);
[[nodiscard]] int BexSemCCreate(SEMHANDLE* sem, uint32_t initial, uint32_t maximum);
[[nodiscard]] int BexSemTake(SEMHANDLE sem);
[[nodiscard]] int BexSemTakeByTime(SEMHANDLE sem, uint32_t ms);
[[nodiscard]] int BexSemGive(SEMHANDLE sem);  // 0 when the count is already at its maximum
int BexSemDelete(SEMHANDLE sem);

// ---- sockets -----------------------------------------------------------------------------

int SockInit();
int SockCleanup();
int SockClose(SOCKHANDLE sock);
int SockShutdown(SOCKHANDLE sock, uint32_t how);
int SockSend(SOCKHANDLE sock, const void* data, uint32_t length);
int SockRecv(SOCKHANDLE sock, void* buffer, uint32_t size, uint32_t* received);
int BEXGetSockError();
int BEXSetSockNoBlock(SOCKHANDLE sock);  // 0 on success
int BEXSetSockBlock(SOCKHANDLE sock);    // 0 on success

// Stream sockets for nodes and the platform's own links. IPv4 addresses are u32 in network
// byte order, ports in host order. Results are 1/0 unless said otherwise; after a failure
// BEXGetSockError() tells why. Every socket is created close-on-exec.
SOCKHANDLE SockTcpCreate();  // INVALID_SOCKET on failure
SOCKHANDLE SockUdpCreate();  // a datagram socket; INVALID_SOCKET on failure
// A connected pair of local stream sockets that no other process can reach (the wake-up pair).
[[nodiscard]] int SockPairCreate(SOCKHANDLE* first, SOCKHANDLE* second);
[[nodiscard]] int SockSetReuseAddr(SOCKHANDLE sock);
// Closes with a reset instead of lingering in TIME_WAIT.
[[nodiscard]] int SockSetNoLinger(SOCKHANDLE sock);
// TCP no-delay alone (an interactive link: every echoed character goes out at once).
[[nodiscard]] int SockSetNoDelay(SOCKHANDLE sock);
// The send buffer's size alone.
[[nodiscard]] int SockSetSendBuffer(SOCKHANDLE sock, uint32_t bytes);
// TCP no-delay, send and receive buffers of bufBytes, keep-alive and a send time-out.
[[nodiscard]] int SockSetNodeOptions(SOCKHANDLE sock, uint32_t bufBytes, uint32_t sendTimeoutMs);
[[nodiscard]] int SockBind(SOCKHANDLE sock, uint32_t ip, uint16_t port);
[[nodiscard]] int SockListen(SOCKHANDLE sock, uint32_t backlog);
// The accepted socket (peer address and port through the pointers, which may be null), or
// INVALID_SOCKET.
SOCKHANDLE SockAccept(SOCKHANDLE listener, uint32_t* peerIp, uint16_t* peerPort);
// 1 when connected at once; 0 otherwise, BEXGetSockError() being EINPROGRESS while a
// non-blocking connect goes on.
[[nodiscard]] int SockConnect(SOCKHANDLE sock, uint32_t ip, uint16_t port);
// Waits up to timeoutMs (0: no limit) for a connect in progress to end; 1 when it ended
// (then SockPendingError tells how), 0 on time-out.
[[nodiscard]] int SockWaitConnect(SOCKHANDLE sock, uint32_t timeoutMs);
[[nodiscard]] int SockPendingError(SOCKHANDLE sock, int* error);
[[nodiscard]] int SockLocalAddr(SOCKHANDLE sock, uint32_t* ip, uint16_t* port);
[[nodiscard]] int SockPeerAddr(SOCKHANDLE sock, uint32_t* ip, uint16_t* port);
// One receive: the bytes read (> 0), 0 when the peer closed, -1 on an error; an interrupted
// receive is repeated. With noWait an empty socket gives -1 and a would-block error.
[[nodiscard]] int32_t SockRecvOnce(SOCKHANDLE sock, void* buffer, uint32_t size, bool noWait);
// One send that neither waits nor raises a signal: the bytes sent, or -1.
int32_t SockSendNoWait(SOCKHANDLE sock, const void* data, uint32_t length);
// True for the errors of a non-blocking call that found nothing to do.
bool SockErrWouldBlock(int error);
// Waits up to timeoutMs (negative: no limit) until one of the sockets is readable (or closed
// or failed); ready[i] (1/0) tells which. The count of ready sockets, 0 on time-out, -1 on an error
// (an interrupted wait is an error with EINTR).
int32_t SockWaitReadable(const SOCKHANDLE* socks, uint8_t* ready, uint32_t count,
                         int32_t timeoutMs);
// Waits up to timeoutMs (negative: no limit) until the socket can take more bytes: 1 when it
// can, 0 on time-out, -1 on an error.
int32_t SockWaitWritable(SOCKHANDLE sock, int32_t timeoutMs);
int BexIsLocalHost(uint32_t ip);
uint32_t BexAddrListGet(uint32_t* ips, uint16_t max);
struct TBexAdapterInfoAll {
    uint32_t count;
};
int BexGetEthernetAdapterInfoAll(TBexAdapterInfoAll* out);
int BexGetEthernetAdapterInfo(uint32_t index, void* out);

constexpr int32_t BEX_AF_INET = 2;
constexpr int32_t BEX_AF_INET6 = 23;
int BexPton(int32_t family, const char* text, void* out);
char* BexNtop(int32_t family, const void* address, char* buffer, uint32_t size);

// ---- byte order ----------------------------------------------------------------------

// Host to network order and back (the host is little-endian or big-endian alike).
constexpr uint16_t BexHtons(uint16_t v) {
    const uint8_t b[2] = {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
    return std::bit_cast<uint16_t>(b);
}
constexpr uint32_t BexHtonl(uint32_t v) {
    const uint8_t b[4] = {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16),
                          static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
    return std::bit_cast<uint32_t>(b);
}
constexpr uint16_t BexNtohs(uint16_t v) {
    return BexHtons(v);
}
constexpr uint32_t BexNtohl(uint32_t v) {
    return BexHtonl(v);
}
// 127.0.0.1 in network order.
constexpr uint32_t BEX_LOOPBACK_IP = BexHtonl(0x7F000001);

// ---- ticks and time ----------------------------------------------------------------------

uint32_t BexTickGet();
uint32_t BexClkRateGet();
uint64_t BexTickGet64();
uint64_t _BexTickGet64();
struct TBexTimeInfo {
    uint16_t year, month, day, hour, minute, second;
};
int BexGetTimeInfo(TBexTimeInfo* info);
int BexSetTimeInfo(const TBexTimeInfo* info);

// Replaceable clocks, so that tests never wait for real time: the millisecond tick and the
// calendar time in seconds. Null restores the system clock.
using BexTickSource = uint32_t (*)();
using BexTimeSource = int64_t (*)();
void BexSetTickSource(BexTickSource source);
void BexSetTimeSource(BexTimeSource source);
bool BexTickReplaced();  // true while a tick source other than the system clock is set
int64_t BexTimeNow();    // calendar seconds from the current time source

// ---- system figures ----------------------------------------------------------------------

struct TBexMemInfo {
    uint32_t total, used, avail;  // KB
};
struct TBexDiskInfo {
    uint32_t total, used, free;  // MB
};
int BexGetCpuInfo(uint8_t* idlePercent);
int BexGetMemInfo(TBexMemInfo* info);
int BexGetDiskInfo(const char* path, TBexDiskInfo* info);
void BexCpuShow();

// ---- serial ports ------------------------------------------------------------------------

using SERIALHANDLE = int32_t;  // -1 when the open failed
// "COM<n>" is /dev/ttyS<n-1> unless a device was set for it (BexSetSerialDevice).
SERIALHANDLE BexSerialOpen(uint8_t port);
// Reads up to length bytes. With time-outs set for the handle they apply as on a Windows
// line (an interval between bytes, a total of multiplier * length + constant; interval
// 0xFFFFFFFF with totals 0 returns at once with what is there); without, one read.
int BexSerialRead(SERIALHANDLE h, void* buffer, uint32_t length, uint32_t* read);
int BexSerialWrite(SERIALHANDLE h, const void* buffer, uint32_t length, uint32_t* written);
int BexSerialClose(SERIALHANDLE h);
// PURGE_TXCLEAR and PURGE_RXCLEAR drop queued output and input.
void BexPurgeComm(SERIALHANDLE h, uint32_t flags);
constexpr uint32_t PURGE_TXABORT = 1, PURGE_RXABORT = 2, PURGE_TXCLEAR = 4, PURGE_RXCLEAR = 8;

// The line settings a Linux serial line honours, by their Windows names.
constexpr uint8_t NOPARITY = 0, ODDPARITY = 1, EVENPARITY = 2, MARKPARITY = 3, SPACEPARITY = 4;
constexpr uint8_t ONESTOPBIT = 0, ONE5STOPBITS = 1, TWOSTOPBITS = 2;
constexpr uint8_t RTS_CONTROL_DISABLE = 0, RTS_CONTROL_ENABLE = 1, RTS_CONTROL_HANDSHAKE = 2;
struct TBexDCB {
    uint32_t BaudRate;     // a standard rate (110 .. 4000000)
    uint8_t ByteSize;      // 5 .. 8
    uint8_t Parity;        // NOPARITY ..
    uint8_t StopBits;      // ONESTOPBIT, ONE5STOPBITS (two on this system), TWOSTOPBITS
    uint8_t fOutxCtsFlow;  // RTS/CTS flow, both ways with fRtsControl = RTS_CONTROL_HANDSHAKE
    uint8_t fRtsControl;
    uint8_t fOutX;  // XON/XOFF on output
    uint8_t fInX;   // XON/XOFF on input
};
struct TBexCommTimeouts {
    uint32_t ReadIntervalTimeout;
    uint32_t ReadTotalTimeoutMultiplier;
    uint32_t ReadTotalTimeoutConstant;
    uint32_t WriteTotalTimeoutMultiplier;
    uint32_t WriteTotalTimeoutConstant;
};
struct TBexComStat {
    uint32_t cbInQue;   // bytes received, not yet read
    uint32_t cbOutQue;  // bytes written, not yet sent
};
// 0 when an argument is null, else the system call's result (1/0).
int BexGetCommState(SERIALHANDLE h, TBexDCB* dcb);
int BexSetCommState(SERIALHANDLE h, const TBexDCB* dcb);
int BexGetCommTimeouts(SERIALHANDLE h, TBexCommTimeouts* timeouts);
int BexSetCommTimeouts(SERIALHANDLE h, const TBexCommTimeouts* timeouts);
constexpr uint32_t SETXOFF = 1, SETXON = 2, SETRTS = 3, CLRRTS = 4, SETDTR = 5, CLRDTR = 6,
                   SETBREAK = 8, CLRBREAK = 9;
// Runs one escape function; the system's answer (1/0), 0 for a null handle.
int BexEscapeCommFunction(SERIALHANDLE h, uint32_t function);
// No line errors are kept here: *errors is 0; the queue figures through status.
int BexClearCommError(SERIALHANDLE h, uint32_t* errors, TBexComStat* status);
// Test seam: the device opened for "COM<port>"; null restores the default.
void BexSetSerialDevice(uint8_t port, const char* path);

// ---- passwords ---------------------------------------------------------------------------

// 1 when the password hashes to the crypt(3) hash ("$6$...", "$y$..."), else 0 (also for a
// hash the system cannot use). The working area is wiped before it returns.
[[nodiscard]] int BexCryptMatches(const char* password, const char* hash);

// ---- debugging ---------------------------------------------------------------------------

void BexShowBackTrace();
int BexPrintModulesList();
int BexRegistModule(const char* moduleName);
int BexSetPrompt(const char* text);
const char* BexGetPrompt();
int BexSetMemCheck(int flag);
int BexEnableBroadcastAck();
int BexSetLogEventDataLength();
