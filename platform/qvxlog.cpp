// The logging client: set-up, LogPrint, the outputs and the receiver thread.
//
// A line flows: LogPrint formats it into a print record, counts it in the totals and its
// module's entry (table lock), shows it locally when its level passes the print level, and
// hands it to the current output (printer lock) when it passes the file level. The buffered
// output packs records into a ring until the server acknowledges the registration; the
// receiver thread then switches to the direct output under the printer lock, so no printing
// thread ever uses an output that is being closed.
#include "platform/qvxlog.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>

#include "platform/bexini.h"
#include "platform/bexlog.h"
#include "platform/qvxlog_private.h"
#include "win32/codepage.h"
#include "win32/paths.h"

// Set as the last step of Setup, when output and receiver thread both exist. LogPrint passes
// records to the file output only while it is 1.
std::atomic<int> g_bLogLibInitOk{0};
std::atomic<int> g_bLogEnabled{1};
// The index the server assigns in its registration acknowledgement, 0 until then. It goes into
// each packet header and each record.
std::atomic<uint16_t> g_wLogClientIndex{0};

namespace qvxlog {

TLogState& State() {
    // Never destroyed: printing threads may outlive static destruction.
    static TLogState* s = new TLogState;
    return *s;
}

namespace {

void PutU16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v);
}
void PutU32(uint8_t* p, uint32_t v) {
    // The shift runs 24, 16, 8, 0, so the highest byte goes first: 0x01020304 becomes 01 02 03 04.
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}
uint16_t GetU16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

// A local time stamp in the server's 32-bit form; 0 when the time cannot be read.
uint32_t TimeStamp() {
    TBexTimeInfo t{};
    if (!BexGetTimeInfo(&t)) return 0;
    // A month counts as 32 days (2764800 s) and a year as 13 such months (416 days, 35942400 s),
    // so no date overlaps the next month or year. Stamps therefore keep calendar order until the
    // sum wraps at 32 bits, but a difference across a month end is not elapsed time.
    return static_cast<uint32_t>(t.second + 60u * t.minute + 3600u * t.hour + 86400u * t.day +
                                 2764800u * t.month + 35942400u * t.year + 0x43550000u);
}

// The longest text a record carries: its length byte (text + 10) must stay below 256.
constexpr size_t kMaxText = 245;

}  // namespace

// Finds the module's entry or claims a free one; null when the table is full. The caller holds
// tableLock, as LogPrint does, or two threads could claim the same slot.
TLogCtrl* ModuleEntry(uint16_t moduleId) {
    TLogState& s = State();
    TLogCtrl* free = nullptr;
    for (TLogCtrl& e : s.atLogCtrl) {
        if (e.wModuleId == moduleId) return &e;
        // The first free slot is only remembered, since the module's own entry may stand further
        // on and must not be duplicated.
        if (free == nullptr && e.wModuleId == kFreeModule) free = &e;
    }
    if (free == nullptr) {
        BexPrintf(1, 0, "[qvxlog] s_atLogCtrl is full\n");
        return nullptr;
    }
    *free = TLogCtrl{};
    free->wModuleId = moduleId;
    return free;
}

// ---- configuration -----------------------------------------------------------------------

uint16_t CLogCfgMgr::Init(const char* path, const char* section) {
    std::string p = path != nullptr ? path : "./conf/qvxlog.ini";
    // 127 bytes is the longest path accepted, and the section name below has the same limit. Both
    // refusals return 2.
    if (p.size() >= 128) {
        BexConsolePrint("CLogCfgMgr::Init, the length of CfgPath( = %d) is too long\n",
                        static_cast<int>(p.size()));
        return 2;
    }
    if (section == nullptr || std::strlen(section) >= 128) return 2;
    std::error_code ec;
    // An error in creating the directory is not checked here, because opening the file below then
    // fails and returns 3.
    std::filesystem::path parent = std::filesystem::path(p).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    if (!std::filesystem::exists(p, ec)) {
        // Append mode creates the file but would not empty one that another process made since the
        // check.
        std::FILE* f = std::fopen(p.c_str(), "ab");
        if (f == nullptr) {
            BexConsolePrint("Cann't open and create config file(%s), error is %d\n", p.c_str(),
                            errno);
            return 3;
        }
        std::fclose(f);
    }
    // Kept because CLogBufferPrint::Init writes a corrected BufferSize back to the same file and
    // section.
    m_path = p;
    m_section = section;
    char ip[64] = "";
    // A missing address, one of three characters or fewer, or one that does not parse falls back
    // to the local machine.
    if (!GetRegKeyString(p.c_str(), section, "LogServerIp", "", ip, sizeof(ip)) ||
        std::strlen(ip) <= 3 || BexPton(BEX_AF_INET, ip, &m_serverIp) != 1)
        m_serverIp = BEX_LOOPBACK_IP;
    int32_t size = 32768;
    (void)GetRegKeyInt(p.c_str(), section, "BufferSize", 32768, &size);
    // Zero and negative settings become 0, which CLogBufferPrint::Init then raises to its minimum
    // of 8192.
    m_bufferSize = size > 0 ? static_cast<uint32_t>(size) : 0;
    // The program's path, as much of it as the registration carries.
    win32::WCHAR exe[4096];
    const win32::DWORD n = win32::GetModuleFileName(nullptr, exe, std::size(exe));
    // A path that fills the buffer counts as cut off and gives an empty name. Register reports
    // that but still sends its request.
    m_clientName = n > 0 && n < std::size(exe)
                       ? win32::WideToUtf8(std::wstring_view(exe, n)).substr(0, 127)
                       : "";
    return 0;
}

// ---- socket ------------------------------------------------------------------------------

uint16_t CLogSocket::Init(uint32_t serverIp, uint16_t serverPort) {
    // A second call keeps the open socket and succeeds, ignoring the address it was given.
    if (m_sock.load() != INVALID_SOCKET) {
        BexConsolePrint("CLogSocket has been init success\n");
        return 0;
    }
    const SOCKHANDLE fd = SockUdpCreate();
    if (fd == INVALID_SOCKET) {
        BexConsolePrint("Create m_hSendSocket failed, last error is %u\n", errno);
        return 5;
    }
    const uint16_t base = m_basePort.load();
    const uint32_t count = m_portCount.load();
    uint16_t bound = 0;
    // Takes the first port that binds from base to base + count - 1. The counter is 32 bits wide
    // and capped at 0xFFFF, so the narrowing cast cannot wrap round to a low port.
    for (uint32_t port = base; port < base + count && port <= 0xFFFF && bound == 0; ++port)
        if (SockBind(fd, 0, static_cast<uint16_t>(port))) bound = static_cast<uint16_t>(port);
    if (bound == 0) {
        BexConsolePrint(
            "Client Socket bind port failed, lasterr is %d, and the port scale is from %u to %u\n",
            errno, base, static_cast<unsigned>(base + count - 1));
        SockClose(fd);
        return 11;
    }
    // Connecting a UDP socket fixes its peer: sends need no address, datagrams from elsewhere are
    // not delivered, and an absent server can show up as ECONNREFUSED, which Run tolerates.
    if (!SockConnect(fd, serverIp, serverPort)) {
        char ip[32];
        BexNtop(BEX_AF_INET, &serverIp, ip, sizeof(ip));
        BexConsolePrint("qvxlog connect server[%s:%u] failed, err is %u\n", ip, serverPort, errno);
        SockClose(fd);
        return 10;
    }
    // Tries 512, 256, 128 and 64 KB and stops at the first size accepted. Failing at all four is
    // reported but does not fail the set-up.
    for (int size = 512 * 1024; size >= 64 * 1024; size /= 2) {
        if (SockSetSendBuffer(fd, static_cast<uint32_t>(size))) break;
        if (size / 2 < 64 * 1024)
            BexConsolePrint("Err, Set %s buffer size failed, last error is %u\n", "send", errno);
    }
    m_localPort = bound;
    // The handle is published last, so a thread that sees it gets a socket already bound and
    // connected.
    m_sock = fd;
    return 0;
}

// Ends a receive that is blocking the receiver thread. The descriptor stays open, so its number
// cannot be reused while Run still holds its copy; Close comes later.
void CLogSocket::Wake() {
    SOCKHANDLE fd = m_sock.load();
    if (fd != INVALID_SOCKET) SockShutdown(fd, 2);  // both ways
}

void CLogSocket::Close() {
    // The exchange lets only one caller obtain the handle, so a repeated Close does not close it
    // twice.
    SOCKHANDLE fd = m_sock.exchange(INVALID_SOCKET);
    if (fd != INVALID_SOCKET) SockClose(fd);
    m_localPort = 0;
}

// Cuts data into packets of at most kMaxData bytes, each with its own header: type at 0, client
// index at 2, data length at 10. With no socket the data is dropped silently.
void CLogSocket::Send(uint16_t type, const void* data, uint32_t length) {
    SOCKHANDLE fd = m_sock.load();
    if (fd == INVALID_SOCKET) return;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    uint32_t at = 0;
    // The body runs at least once, so a message without data, such as emFlushFiles with a null
    // pointer, still goes out as a bare header. A length of kMaxData + 1 makes two packets, the
    // second with one data byte.
    do {
        uint32_t n = std::min(length - at, kMaxData);
        uint8_t packet[kHeaderSize + kMaxData] = {};
        PutU16(packet, type);
        PutU32(packet + 2, g_wLogClientIndex.load());
        PutU16(packet + 10, static_cast<uint16_t>(n));
        if (n > 0) std::memcpy(packet + kHeaderSize, bytes + at, n);
        // A failed send is not retried.
        SockSendNoWait(fd, packet, kHeaderSize + n);
        at += n;
    } while (at < length);
}

// ---- outputs -----------------------------------------------------------------------------

bool CLogDirectPrint::Init(uint32_t) {
    // Nothing is buffered here, so the size is ignored and an open socket is all that is needed.
    return State().sock.m_sock.load() != INVALID_SOCKET;
}
void CLogDirectPrint::Close() {
    Flush();
}
void CLogDirectPrint::Print(const tPrintData& data) {
    State().sock.Send(emPrintOne, data.abyBytes, data.Length());
}
void CLogDirectPrint::Flush() {
    State().sock.Send(emFlushFiles, nullptr, 0);
}

bool CLogBufferPrint::Init(uint32_t bufferSize) {
    std::lock_guard<std::mutex> g(m_lock);
    // A size that is too small is also corrected in the configuration file, so the next start
    // reads 8192.
    if (bufferSize < 8192) {
        bufferSize = 8192;
        TLogState& s = State();
        (void)SetRegKeyInt(s.cfg.m_path.c_str(), s.cfg.m_section.c_str(), "BufferSize", 8192);
    }
    // The size is rounded down to whole packs. A zeroed pack is a valid empty one: bytes 0-1 count
    // its records, bytes 2-3 give the body bytes used, and records start at byte 4.
    m_packNum = bufferSize / kPackSize;
    m_packs.assign(static_cast<size_t>(m_packNum) * kPackSize, 0);
    m_current = 0;
    return true;
}

uint32_t CLogBufferPrint::PackCount() {
    std::lock_guard<std::mutex> g(m_lock);
    return m_packNum;
}

// Appends the record to the current pack. When it does not fit, the ring moves on to the next pack
// and overwrites it, so the oldest lines are lost first while the server is away.
void CLogBufferPrint::Print(const tPrintData& data) {
    std::lock_guard<std::mutex> g(m_lock);
    if (m_packNum == 0) {
        BexPrintf(1, 0, "[Err], m_patPackLog is null\n");
        return;
    }
    if (m_current >= m_packNum) m_current = 0;
    const uint32_t len = data.Length();
    uint8_t* pack = &m_packs[static_cast<size_t>(m_current) * kPackSize];
    if (len > kPackBody - GetU16(pack + 2)) {
        m_current = (m_current + 1) % m_packNum;
        pack = &m_packs[static_cast<size_t>(m_current) * kPackSize];
        std::memset(pack, 0, kPackSize);  // what it held is lost
    }
    uint16_t used = GetU16(pack + 2);
    // After a move to a cleared pack this holds only for a record larger than a whole pack body,
    // which is dropped.
    if (len > kPackBody - used) {
        BexPrintf(1, 0, "m_patPackLog[%d] Add tPrintData failed, Free size is %d, log size is %d\n",
                  m_current, kPackBody - used, len);
        return;
    }
    std::memcpy(pack + 4 + used, data.abyBytes, len);
    PutU16(pack, static_cast<uint16_t>(GetU16(pack) + 1));
    // With 60 bytes used, a 30-byte record is copied to offset 64 of the pack and the used count
    // becomes 90.
    PutU16(pack + 2, static_cast<uint16_t>(used + len));
}

// Sends the packs oldest first and empties them; the caller holds m_lock. The walk starts just
// after the current pack and ends with it: with 4 packs and current 2 the order is 3, 0, 1, 2.
void CLogBufferPrint::SendPacks() {
    for (uint32_t k = 1; k <= m_packNum; ++k) {
        uint32_t i = (m_current + k) % m_packNum;
        uint8_t* pack = &m_packs[static_cast<size_t>(i) * kPackSize];
        if (GetU16(pack) == 0) continue;
        // Only the used part travels: the four header bytes and the filled body.
        State().sock.Send(emPrintPack, pack, GetU16(pack + 2) + 4u);
        std::memset(pack, 0, kPackSize);
    }
    m_current = 0;
}

void CLogBufferPrint::Flush() {
    std::lock_guard<std::mutex> g(m_lock);
    SendPacks();
    State().sock.Send(emFlushFiles, nullptr, 0);
}

// Sends what is left before freeing the ring. With m_packNum at 0 a later Print reports an error
// and drops its record, until Init builds the ring again.
void CLogBufferPrint::Close() {
    std::lock_guard<std::mutex> g(m_lock);
    SendPacks();
    m_packs.clear();
    m_packs.shrink_to_fit();
    m_packNum = 0;
}

void CLogSerialPrint::Print(const tPrintData& data) {
    if (!(data.Flags() & LOG_DST_SERIAL)) return;
    // The length byte counts ten bytes besides the text, so 25 means 15 characters. The value 9,
    // which marks an overlong line, gives an empty text instead of a wrapped length.
    uint32_t textLen = data.abyBytes[2] > 10 ? data.abyBytes[2] - 10u : 0;
    BexConsolePrint("%.*s", static_cast<int>(textLen), data.abyBytes + 12);
}

void CLogTelnetPrint::Print(const tPrintData& data) {
    if (!(data.Flags() & LOG_DST_TELNET)) return;
    uint32_t textLen = data.abyBytes[2] > 10 ? data.abyBytes[2] - 10u : 0;
    BexPrintf(1, 0, "%.*s", static_cast<int>(textLen), data.abyBytes + 12);
}

// ---- receiver thread ---------------------------------------------------------------------

bool CLogSender::Start() {
    // Run gives this semaphore on both of its paths, with or without a socket, so the wait below
    // ends once the thread has read the handle.
    if (!BexSemCCreate(&m_started, 0, 1)) return false;
    m_lastError = 0;
    m_task =
        BexTaskCreate(&CLogSender::Entry, "LogReceiverThread", 80, 128 * 1024, this, 0, nullptr);
    // The semaphore is left for Stop, which Setup reaches through Cleanup.
    if (m_task == nullptr) return false;
    (void)BexSemTake(m_started);
    return true;
}

// Needs bQuit set beforehand, as Cleanup does; otherwise Run takes the woken receive for an error
// and goes on looping. It also works after a Start that failed halfway, since each handle is
// checked.
void CLogSender::Stop() {
    if (m_task != nullptr) {
        State().sock.Wake();
        (void)BexTaskWait(m_task, 5000);
        BexTaskClose(m_task);
        m_task = nullptr;
    }
    if (m_started != nullptr) {
        BexSemDelete(m_started);
        m_started = nullptr;
    }
}

void* CLogSender::Entry(void* self) {
    static_cast<CLogSender*>(self)->Run();
    return nullptr;
}

void CLogSender::Run() {
    TLogState& s = State();
    const SOCKHANDLE fd = s.sock.m_sock.load();
    if (fd == INVALID_SOCKET) {
        BexConsolePrint("CLogSender Init failed\n");
        (void)BexSemGive(m_started);
        return;
    }
    (void)BexSemGive(m_started);
    uint8_t buf[500];
    while (!s.bQuit.load()) {
        const int32_t n = SockRecvOnce(fd, buf, sizeof(buf), false);
        // Checked again because Wake makes the receive return without data, which should end the
        // thread and not be reported.
        if (s.bQuit.load()) break;
        if (n <= 0) {
            // A refused or reset datagram is the server not being there (yet).
            const int err = n < 0 ? BEXGetSockError() : 0;
            // An error is printed once and then kept quiet until a different one arrives. An empty
            // receive counts as error 0, the starting value of m_lastError.
            if (err != ECONNREFUSED && err != ECONNRESET && err != m_lastError) {
                BexPrintf(1, 0, "CLogSocket recv faild, last error is %d(same error dont repeat)\n",
                          err);
                m_lastError = err;
            }
            // Keeps a lasting socket error from turning the loop into a busy one.
            BexTaskDelay(100);
            continue;
        }
        HandleDatagram(buf, static_cast<size_t>(n));
    }
}

// Acts on one message from the server, on the receiver thread. Datagrams shorter than a header and
// unknown types are ignored.
void HandleDatagram(const uint8_t* buf, size_t n) {
    TLogState& s = State();
    if (n < kHeaderSize) return;
    const uint16_t type = GetU16(buf);
    const uint16_t dataLen = GetU16(buf + 10);
    switch (type) {
        case emRegisterAck: {
            // The datagram must hold the eight bytes it announces.
            if (dataLen != 8 || n < kHeaderSize + dataLen) break;
            // The index is stored before the switch: a line printed as soon as the output is
            // direct must already carry it (the server files lines of index 0 nowhere).
            uint16_t index = static_cast<uint16_t>(buf[16] | buf[17] << 8);
            // Unlike the header fields, the index arrives low byte first: bytes 05 01 mean 0x0105,
            // or 261. The exchange stores it and tells whether it is new.
            const bool changed = g_wLogClientIndex.exchange(index) != index;
            s.mgr.SwitchToDirect();
            if (changed)
                BexPrintf(1, 0, "Warn, g_wLogClientIndex value changed to ACK value tick.%p\n",
                          reinterpret_cast<void*>(static_cast<uintptr_t>(BexTickGet())));
            break;
        }
        case emRegisterNack:
            BexPrintf(1, 0, "LogClient Register Req Nacked, error is %d\n", GetU16(buf + 12));
            [[fallthrough]];
        case emRegisterAgain:
            // The wait holds up the receiver thread itself, so other datagrams stay in the socket
            // meanwhile. Quitting may begin during the wait, hence the check before registering
            // again.
            BexTaskDelay(s.dwRegisterWaitMs.load());
            if (!s.bQuit.load()) s.mgr.Register();
            break;
        case emProbe:
            s.sock.Send(emProbeAck, nullptr, 0);
            break;
        default:
            break;
    }
}

// ---- manager -----------------------------------------------------------------------------

void CQvxLogMgr::Register() {
    // FilePrint calls this with m_printLock held, so it must not take that lock itself.
    TLogState& s = State();
    uint8_t name[kNameSize] = {};
    if (s.cfg.m_clientName.empty()) {
        BexPrintf(1, 0, "[CQvxLogMgr::LogRegister]GetUserName failed\n");
        BexConsolePrint("[CQvxLogMgr::LogRegister]GetUserName failed\n");
    }
    std::memcpy(name, s.cfg.m_clientName.data(), std::min<size_t>(s.cfg.m_clientName.size(), 127));
    s.sock.Send(emRegisterReq, name, kNameSize);
}

void CQvxLogMgr::SwitchToDirect() {
    TLogState& s = State();
    std::lock_guard<std::mutex> g(m_printLock);
    if (m_pcFilePrinter != &s.buffer) return;  // only the first acceptance switches
    // Close sends the buffered packs while printing threads wait on m_printLock, so older lines
    // leave before the first direct one.
    s.buffer.Close();
    s.sock.Send(emFlushFiles, nullptr, 0);
    BexPrintf(1, 0, "Auto changed print file method from buffer print to direct print\n");
    if (!s.direct.Init(0)) {
        BexPrintf(1, 0, "switch m_pcFilePrinter failed\n");
        // With no output set, FilePrint reports and drops records instead of using the closed
        // buffer.
        m_pcFilePrinter = nullptr;
        return;
    }
    m_pcFilePrinter = &s.direct;
}

bool CQvxLogMgr::IsDirect() {
    std::lock_guard<std::mutex> g(m_printLock);
    return m_pcFilePrinter == &State().direct;
}

void CQvxLogMgr::FilePrint(const tPrintData& data) {
    std::lock_guard<std::mutex> g(m_printLock);
    if (m_pcFilePrinter == nullptr) {
        BexPrintf(1, 0, "[error]m_pcFilePrinter is null\n");
        return;
    }
    if (m_pcFilePrinter == &State().buffer && ++m_bufferedLines % 5 == 0) Register();
    m_pcFilePrinter->Print(data);
}

void CQvxLogMgr::FlushOutput() {
    std::lock_guard<std::mutex> g(m_printLock);
    if (m_pcFilePrinter != nullptr) m_pcFilePrinter->Flush();
}

// Brings up configuration, socket, output and receiver in that order, each needing the one before.
// Any failure goes through Cleanup, which copes with a partial set-up. Results are 0, 2 or 3 from
// the configuration, 5, 10 or 11 from the socket, 7 for the output and 9 for the thread.
uint16_t CQvxLogMgr::Setup(const char* cfgPath) {
    if (g_bLogLibInitOk.load()) return 0;
    TLogState& s = State();
    // Must be cleared before the receiver starts, or Run would leave its loop at once.
    s.bQuit = 0;
    auto fail = [&](const char* line, uint16_t code) {
        BexConsolePrint("%s", line);
        Cleanup();
        return code;
    };
    uint16_t r = s.cfg.Init(cfgPath != nullptr ? cfgPath : kDefaultCfg, kSection);
    if (r != 0) return fail("CLogCfgMgr init failed\n", r);
    r = s.sock.Init(s.cfg.m_serverIp, s.cfg.m_serverPort);
    if (r != 0) return fail("CLogSocket init failed\n", r);
    {
        std::lock_guard<std::mutex> g(m_printLock);
        // A known index means the server has already accepted this client, so buffering is
        // skipped. LogInit zeroes the index first and so starts with the buffer.
        m_pcFilePrinter =
            g_wLogClientIndex.load() != 0 ? static_cast<CLogPrintBase*>(&s.direct) : &s.buffer;
        if (!m_pcFilePrinter->Init(s.cfg.m_bufferSize)) {
            m_pcFilePrinter = nullptr;
            r = 7;
        }
    }
    // Tested outside the block above because fail runs Cleanup, which locks m_printLock; doing
    // that while still holding it would deadlock.
    if (r != 0) return fail("Printer init failed\n", r);
    // The request may go out before the receiver runs, because an early answer waits in the
    // socket.
    Register();
    if (!s.sender.Start()) return fail("RecvThread init failed\n", 9);
    g_bLogLibInitOk = 1;
    return 0;
}

// The order matters: the receiver is stopped first so that it does not switch outputs meanwhile,
// then the output is closed while the socket can still carry its last packs, and the socket goes
// last.
void CQvxLogMgr::Cleanup() {
    TLogState& s = State();
    s.bQuit = 1;
    s.sender.Stop();
    {
        std::lock_guard<std::mutex> g(m_printLock);
        if (m_pcFilePrinter != nullptr) m_pcFilePrinter->Close();
        m_pcFilePrinter = nullptr;
    }
    s.cfg.m_serverIp = 0;
    s.sock.Close();
}

}  // namespace qvxlog

using namespace qvxlog;

namespace {

// Resets the state to its values before any set-up.
void ResetState() {
    TLogState& s = State();
    g_wLogClientIndex = 0;
    {
        std::lock_guard<std::mutex> g(s.tableLock);
        for (TLogCtrl& e : s.atLogCtrl) e = TLogCtrl{};
        s.tTotals = TLogTotals{};
    }
    s.wInitError = 0;
    s.bQuit = 0;
    s.mgr.m_bufferedLines = 0;
    g_bLogEnabled = 1;
    // By default only the file destination is set, and levels 0 to 3 pass both limits, a lower
    // number being more important.
    s.wDst = LOG_DST_FILE;
    s.byFileLevel = 3;
    s.byPrintLevel = 3;
}

// Stores the local start time as six 16-bit values from year to second; they are zero if t is left
// unfilled.
void RecordStart() {
    TBexTimeInfo t{};
    (void)BexGetTimeInfo(&t);
    TLogState& s = State();
    uint16_t v[6] = {t.year, t.month, t.day, t.hour, t.minute, t.second};
    std::memcpy(s.awStart, v, sizeof(v));
}

}  // namespace

uint16_t LogInit(const char* cfgPath) {
    if (g_bLogLibInitOk.load()) {
        BexConsolePrint("qvxlog.lib Has been init success\n");
        return 0;
    }
    ResetState();
    TLogState& s = State();
    uint16_t r = s.mgr.Setup(cfgPath);
    // The result is kept for later queries. Even after a failure LogPrint goes on counting lines
    // and showing them locally; only the file output is skipped.
    s.wInitError = r;
    if (r == 0) RecordStart();
    logenablemod(1);
    return r;
}

// Returns the number of text characters recorded, or 0 when the line was refused, was overlong or
// found no module entry.
int LogPrint(uint8_t level, uint16_t moduleId, const char* format, ...) {
    TLogState& s = State();
    const uint16_t dst = s.wDst.load();
    if (!g_bLogEnabled.load() || dst == 0 || format == nullptr) return 0;
    char text[257];
    va_list ap;
    va_start(ap, format);
    int n = std::vsnprintf(text, sizeof(text), format, ap);
    va_end(ap);
    // vsnprintf returns the length the full text needs, so this refuses errors, empty texts and
    // anything above 255 characters. A text that passes is complete in the buffer.
    if (n <= 0 || n > 255) return 0;
    size_t textLen = static_cast<size_t>(n);
    // Record layout: flags at 0, length at 2, time at 3, client index at 7, module at 9, level at
    // 11, text from 12, with numbers high byte first.
    tPrintData rec{};
    uint8_t* b = rec.abyBytes;
    if (textLen == 255) {
        // Kept in its known form: no text, length byte 9.
        BexPrintf(1, 0, "Log Length is Too Long!\n");
        textLen = 0;
        b[2] = 9;
    } else {
        // Longer texts would wrap the length byte.
        textLen = std::min(textLen, kMaxText);
        // A text of 20 characters gives 30; one of 250 is cut to 245 and gives 255, the most a
        // byte holds.
        b[2] = static_cast<uint8_t>(textLen + 10);
        std::memcpy(b + 12, text, textLen);
    }
    b[0] = static_cast<uint8_t>(1 | dst);
    PutU32(b + 3, TimeStamp());
    PutU16(b + 7, g_wLogClientIndex.load());
    PutU16(b + 9, moduleId);
    b[11] = level;
    {
        std::lock_guard<std::mutex> g(s.tableLock);
        s.tTotals.qwCount++;
        s.tTotals.qwSize += b[2];
        s.tTotals.wMaxLen = std::max<uint16_t>(s.tTotals.wMaxLen, static_cast<uint16_t>(textLen));
        TLogCtrl* e = ModuleEntry(moduleId);
        // The totals above already include this line, though it is neither shown nor sent.
        if (e == nullptr) return 0;
        // A module's own flags add destinations for its lines beyond the general ones.
        b[0] |= e->byFlags;
        e->qwCount++;
        e->qwSize += b[2];
        e->wMaxLen = std::max<uint16_t>(e->wMaxLen, static_cast<uint16_t>(textLen));
    }
    // Each local output checks its own flag in the record, so passing the level alone shows
    // nothing.
    if (level <= s.byPrintLevel.load()) {
        s.serial.Print(rec);
        s.telnet.Print(rec);
    }
    if (level <= s.byFileLevel.load() && g_bLogLibInitOk.load()) s.mgr.FilePrint(rec);
    return static_cast<int>(textLen);
}

void LogQuit() {
    TLogState& s = State();
    s.bQuit = 1;
    // The exchange leaves the clean-up to one caller and stops new records from reaching
    // FilePrint. A thread already past that check finds either a working output or null under
    // m_printLock.
    if (!g_bLogLibInitOk.exchange(0)) return;
    s.mgr.Cleanup();
}

uint8_t LogPrintLevel() {
    return State().byPrintLevel.load();
}
uint8_t LogFileLevel() {
    return State().byFileLevel.load();
}
uint16_t LogDestinations() {
    return State().wDst.load();
}
bool LogIsDirect() {
    return State().mgr.IsDirect();
}
void LogSetRegisterWait(uint32_t ms) {
    // Read afresh for each wait, so a change applies from the next refusal or request to register
    // again.
    State().dwRegisterWaitMs = ms;
}
