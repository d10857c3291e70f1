// The logging client's classes, shared by the client (qvxlog.cpp) and its shell commands
// (qvxlogcmds.cpp). Nothing else includes this.
//
// Threads: LogPrint runs on any thread; the receiver thread switches the output and stores
// the client index; the shell task runs the commands. Levels, flags and counters are atomics;
// the module table and the totals are guarded by the table lock; the current output is
// used and switched under the printer lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/bexos.h"
#include "platform/qvxlog.h"

namespace qvxlog {

constexpr uint16_t kServerPort = 5678;
constexpr uint32_t kPackSize = 484;
constexpr uint32_t kPackBody = 480;
constexpr uint32_t kMaxData = 484;
constexpr uint32_t kHeaderSize = 16;
constexpr uint32_t kNameSize = 252;
constexpr uint32_t kModuleSlots = 64;
constexpr uint16_t kFreeModule = 0xFFFF;
constexpr uint8_t kModEnabled = 4;
constexpr uint8_t kModDisabled = 1;
constexpr const char* kVersion = "qvxlog.lib.1.8.20141216";
constexpr const char* kDefaultCfg = "./conf/qvxlog_client.ini";
constexpr const char* kSection = "LogClientConfInfo";

enum EmLogMsg : uint16_t {
    emRegisterReq = 1000,
    emRegisterAck = 1001,
    emRegisterNack = 1002,
    emRegisterAgain = 1003,
    emPrintOne = 1006,
    emPrintPack = 1009,
    emFlushFiles = 1012,
    emProbe = 1015,
    emProbeAck = 1016,
};

// One print record as it travels: flags, 0, length byte (record length - 2), time stamp,
// client index, module, level, text. Multi-byte fields in network order.
struct tPrintData {
    uint8_t abyBytes[12 + 254];
    uint32_t Length() const { return abyBytes[2] + 2u; }
    uint8_t Flags() const { return abyBytes[0]; }
};

struct TLogCtrl {
    uint16_t wModuleId = kFreeModule;
    uint8_t byFlags = 0;
    uint64_t qwCount = 0;
    uint64_t qwSize = 0;
    uint16_t wMaxLen = 0;
};

struct TLogTotals {
    uint64_t qwCount = 0;
    uint64_t qwSize = 0;
    uint16_t wMaxLen = 0;
};

class CLogPrintBase {
public:
    virtual ~CLogPrintBase() = default;
    virtual bool Init(uint32_t bufferSize) = 0;
    virtual void Close() = 0;
    virtual void Print(const tPrintData& data) = 0;
    virtual void Flush() = 0;
};

class CLogDirectPrint : public CLogPrintBase {
public:
    bool Init(uint32_t bufferSize) override;
    void Close() override;
    void Print(const tPrintData& data) override;
    void Flush() override;
};

// A ring of 484-byte packs; the lock serialises Print and Flush.
class CLogBufferPrint : public CLogPrintBase {
public:
    bool Init(uint32_t bufferSize) override;
    void Close() override;
    void Print(const tPrintData& data) override;
    void Flush() override;
    uint32_t PackCount();

private:
    void SendPacks();  // lock held
    std::mutex m_lock;
    std::vector<uint8_t> m_packs;  // pack count * 484 bytes
    uint32_t m_packNum = 0;
    uint32_t m_current = 0;
};

class CLogSerialPrint {
public:
    void Print(const tPrintData& data);
};
class CLogTelnetPrint {
public:
    void Print(const tPrintData& data);
};

class CLogCfgMgr {
public:
    uint16_t Init(const char* path, const char* section);
    std::string m_path;
    std::string m_section;
    uint32_t m_serverIp = 0;  // network order
    uint16_t m_serverPort = kServerPort;
    uint32_t m_bufferSize = 32768;
    std::string m_clientName;
};

class CLogSocket {
public:
    uint16_t Init(uint32_t serverIp, uint16_t serverPort);
    void Close();
    // Sends one message; data longer than 484 bytes goes in several packets.
    void Send(uint16_t type, const void* data, uint32_t length);
    void Wake();  // makes a waiting receive return
    std::atomic<SOCKHANDLE> m_sock{INVALID_SOCKET};
    std::atomic<uint16_t> m_localPort{0};
    std::atomic<uint16_t> m_basePort{2584};
    std::atomic<uint16_t> m_portCount{80};
};

class CLogSender {
public:
    bool Start();
    void Stop();  // wakes and joins the thread

private:
    static void* Entry(void* self);
    void Run();
    TASKHANDLE m_task = nullptr;
    SEMHANDLE m_started = nullptr;
    int m_lastError = 0;
};

class CQvxLogMgr {
public:
    uint16_t Setup(const char* cfgPath);
    void Cleanup();
    void Register();
    void SwitchToDirect();
    // Hands a record to the current output under the printer lock.
    void FilePrint(const tPrintData& data);
    void FlushOutput();
    bool IsDirect();

    std::mutex m_printLock;
    CLogPrintBase* m_pcFilePrinter = nullptr;  // guarded by m_printLock
    std::atomic<uint32_t> m_bufferedLines{0};
};

// The process-wide objects and settings.
struct TLogState {
    std::atomic<uint16_t> wDst{LOG_DST_FILE};
    std::atomic<uint8_t> byPrintLevel{3};
    std::atomic<uint8_t> byFileLevel{3};
    std::atomic<uint16_t> wInitError{0};
    std::atomic<int> bQuit{0};
    std::atomic<uint32_t> dwRegisterWaitMs{1000};
    uint16_t awStart[6] = {};  // year .. second; written by the set-up
    std::mutex tableLock;
    TLogCtrl atLogCtrl[kModuleSlots];  // s_atLogCtrl; guarded by tableLock
    TLogTotals tTotals;                // guarded by tableLock
    CLogCfgMgr cfg;
    CLogSocket sock;
    CLogSender sender;
    CQvxLogMgr mgr;
    CLogDirectPrint direct;
    CLogBufferPrint buffer;
    CLogSerialPrint serial;
    CLogTelnetPrint telnet;
};
TLogState& State();

// The module's entry (taken when free); null when the table is full (the full line printed).
// tableLock held.
TLogCtrl* ModuleEntry(uint16_t moduleId);
// Handles one datagram from the server (receiver thread; fuzz targets).
void HandleDatagram(const uint8_t* data, size_t length);
// The module's name, "" when it has none.
const char* ModuleName(uint16_t moduleId);

}  // namespace qvxlog
