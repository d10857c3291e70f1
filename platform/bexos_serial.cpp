// Serial lines: the port is a file descriptor of a tty; the Windows line settings map to
// termios, the escape functions to modem-control ioctls and tcflow. Read time-outs are kept
// per handle here, since a tty knows only VMIN/VTIME, and applied with poll.
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "platform/bexos.h"

namespace {

std::mutex g_lock;
std::map<SERIALHANDLE, TBexCommTimeouts> g_timeouts;  // guarded by g_lock
std::map<uint8_t, std::string> g_devices;             // guarded by g_lock

constexpr uint32_t kMaxDword = 0xFFFFFFFF;

struct TBaud {
    uint32_t rate;
    speed_t speed;
};
constexpr TBaud kBauds[] = {
    {110, B110},         {300, B300},         {600, B600},         {1200, B1200},
    {2400, B2400},       {4800, B4800},       {9600, B9600},       {19200, B19200},
    {38400, B38400},     {57600, B57600},     {115200, B115200},   {230400, B230400},
    {460800, B460800},   {500000, B500000},   {576000, B576000},   {921600, B921600},
    {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000}, {2000000, B2000000},
    {2500000, B2500000}, {3000000, B3000000}, {3500000, B3500000}, {4000000, B4000000},
};

std::optional<speed_t> SpeedOf(uint32_t rate) {
    for (const TBaud& b : kBauds)
        if (b.rate == rate) return b.speed;
    return std::nullopt;
}

uint32_t RateOf(speed_t speed) {
    for (const TBaud& b : kBauds)
        if (b.speed == speed) return b.rate;
    return 0;
}

std::optional<TBexCommTimeouts> TimeoutsOf(SERIALHANDLE h) {
    std::lock_guard<std::mutex> g(g_lock);
    auto it = g_timeouts.find(h);
    if (it == g_timeouts.end()) return std::nullopt;
    return it->second;
}

// Reads as a Windows line with time-outs does: until length bytes, the total time-out or a
// gap longer than the interval after the first byte.
uint32_t ReadWithTimeouts(SERIALHANDLE h, uint8_t* buffer, uint32_t length,
                          const TBexCommTimeouts& t, bool* failed) {
    using Clock = std::chrono::steady_clock;
    const uint64_t totalMs =
        static_cast<uint64_t>(t.ReadTotalTimeoutMultiplier) * length + t.ReadTotalTimeoutConstant;
    const bool noWait = t.ReadIntervalTimeout == kMaxDword && t.ReadTotalTimeoutMultiplier == 0 &&
                        t.ReadTotalTimeoutConstant == 0;
    const bool hasTotal = totalMs != 0;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(totalMs);
    uint32_t got = 0;
    while (got < length) {
        int waitMs = -1;
        if (noWait) waitMs = 0;
        if (hasTotal) {
            auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
            waitMs = static_cast<int>(std::max<int64_t>(0, left.count()));
        }
        if (got > 0 && t.ReadIntervalTimeout != 0 && t.ReadIntervalTimeout != kMaxDword) {
            int interval = static_cast<int>(std::min<uint32_t>(t.ReadIntervalTimeout, INT32_MAX));
            waitMs = waitMs < 0 ? interval : std::min(waitMs, interval);
        }
        pollfd p{h, POLLIN, 0};
        int r = poll(&p, 1, waitMs);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
            *failed = true;
            break;
        }
        if (r == 0) break;  // a time-out ends the read with what arrived
        ssize_t n = ::read(h, buffer + got, length - got);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) {
            *failed = n < 0 && got == 0;
            break;
        }
        got += static_cast<uint32_t>(n);
        if (noWait) break;
    }
    return got;
}

}  // namespace

void BexSetSerialDevice(uint8_t port, const char* path) {
    std::lock_guard<std::mutex> g(g_lock);
    if (path == nullptr)
        g_devices.erase(port);
    else
        g_devices[port] = path;
}

SERIALHANDLE BexSerialOpen(uint8_t port) {
    // "COM1" is the first serial port, /dev/ttyS0 here.
    if (port == 0) return -1;
    std::string name;
    {
        std::lock_guard<std::mutex> g(g_lock);
        auto it = g_devices.find(port);
        if (it != g_devices.end()) name = it->second;
    }
    if (name.empty()) name = "/dev/ttyS" + std::to_string(port - 1);
    int fd = open(name.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

int BexSerialRead(SERIALHANDLE h, void* buffer, uint32_t length, uint32_t* read) {
    if (h < 0 || buffer == nullptr || length == 0) return 0;
    std::optional<TBexCommTimeouts> t = TimeoutsOf(h);
    uint32_t got = 0;
    if (t) {
        bool failed = false;
        got = ReadWithTimeouts(h, static_cast<uint8_t*>(buffer), length, *t, &failed);
        if (failed) return 0;
    } else {
        ssize_t n = ::read(h, buffer, length);
        if (n < 0) return 0;
        got = static_cast<uint32_t>(n);
    }
    if (read != nullptr) *read = got;
    return 1;
}

int BexSerialWrite(SERIALHANDLE h, const void* buffer, uint32_t length, uint32_t* written) {
    if (h < 0 || buffer == nullptr) return 0;
    ssize_t n = ::write(h, buffer, length);
    if (n < 0) return 0;
    if (written != nullptr) *written = static_cast<uint32_t>(n);
    return 1;
}

int BexSerialClose(SERIALHANDLE h) {
    if (h < 0) return 0;
    {
        std::lock_guard<std::mutex> g(g_lock);
        g_timeouts.erase(h);
    }
    return close(h) == 0 ? 1 : 0;
}

void BexPurgeComm(SERIALHANDLE h, uint32_t flags) {
    if (h < 0) return;
    const bool tx = flags & PURGE_TXCLEAR, rx = flags & PURGE_RXCLEAR;
    if (tx || rx) tcflush(h, tx && rx ? TCIOFLUSH : tx ? TCOFLUSH : TCIFLUSH);
}

int BexGetCommState(SERIALHANDLE h, TBexDCB* dcb) {
    if (h < 0 || dcb == nullptr) return 0;
    termios t{};
    if (tcgetattr(h, &t) != 0) return 0;
    *dcb = TBexDCB{};
    dcb->BaudRate = RateOf(cfgetospeed(&t));
    switch (t.c_cflag & CSIZE) {
        case CS5:
            dcb->ByteSize = 5;
            break;
        case CS6:
            dcb->ByteSize = 6;
            break;
        case CS7:
            dcb->ByteSize = 7;
            break;
        default:
            dcb->ByteSize = 8;
            break;
    }
    if (!(t.c_cflag & PARENB))
        dcb->Parity = NOPARITY;
    else if (t.c_cflag & CMSPAR)
        dcb->Parity = (t.c_cflag & PARODD) ? MARKPARITY : SPACEPARITY;
    else
        dcb->Parity = (t.c_cflag & PARODD) ? ODDPARITY : EVENPARITY;
    dcb->StopBits = (t.c_cflag & CSTOPB) ? TWOSTOPBITS : ONESTOPBIT;
    const bool rtscts = t.c_cflag & CRTSCTS;
    dcb->fOutxCtsFlow = rtscts ? 1 : 0;
    dcb->fRtsControl = rtscts ? RTS_CONTROL_HANDSHAKE : RTS_CONTROL_ENABLE;
    dcb->fOutX = (t.c_iflag & IXON) ? 1 : 0;
    dcb->fInX = (t.c_iflag & IXOFF) ? 1 : 0;
    return 1;
}

int BexSetCommState(SERIALHANDLE h, const TBexDCB* dcb) {
    if (h < 0 || dcb == nullptr) return 0;
    std::optional<speed_t> speed = SpeedOf(dcb->BaudRate);
    if (!speed || dcb->ByteSize < 5 || dcb->ByteSize > 8 || dcb->Parity > SPACEPARITY ||
        dcb->StopBits > TWOSTOPBITS)
        return 0;
    termios t{};
    if (tcgetattr(h, &t) != 0) return 0;
    cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    static const tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
    t.c_cflag = (t.c_cflag & ~CSIZE) | kSizes[dcb->ByteSize - 5];
    t.c_cflag &= ~(PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    if (dcb->Parity != NOPARITY) t.c_cflag |= PARENB;
    if (dcb->Parity == ODDPARITY || dcb->Parity == MARKPARITY) t.c_cflag |= PARODD;
    if (dcb->Parity == MARKPARITY || dcb->Parity == SPACEPARITY) t.c_cflag |= CMSPAR;
    if (dcb->StopBits != ONESTOPBIT) t.c_cflag |= CSTOPB;
    if (dcb->fOutxCtsFlow || dcb->fRtsControl == RTS_CONTROL_HANDSHAKE) t.c_cflag |= CRTSCTS;
    t.c_iflag &= ~(IXON | IXOFF | IXANY);
    if (dcb->fOutX) t.c_iflag |= IXON;
    if (dcb->fInX) t.c_iflag |= IXOFF;
    // Reads return what is there; BexSerialRead waits by its time-outs.
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    if (cfsetispeed(&t, *speed) != 0 || cfsetospeed(&t, *speed) != 0) return 0;
    return tcsetattr(h, TCSANOW, &t) == 0 ? 1 : 0;
}

int BexGetCommTimeouts(SERIALHANDLE h, TBexCommTimeouts* timeouts) {
    if (h < 0 || timeouts == nullptr) return 0;
    if (fcntl(h, F_GETFD) < 0) return 0;
    *timeouts = TimeoutsOf(h).value_or(TBexCommTimeouts{});
    return 1;
}

int BexSetCommTimeouts(SERIALHANDLE h, const TBexCommTimeouts* timeouts) {
    if (h < 0 || timeouts == nullptr) return 0;
    if (fcntl(h, F_GETFD) < 0) return 0;
    std::lock_guard<std::mutex> g(g_lock);
    g_timeouts[h] = *timeouts;
    return 1;
}

int BexEscapeCommFunction(SERIALHANDLE h, uint32_t function) {
    if (h < 0) return 0;
    int bits = 0;
    switch (function) {
        case SETXOFF:
            return tcflow(h, TCIOFF) == 0 ? 1 : 0;
        case SETXON:
            return tcflow(h, TCION) == 0 ? 1 : 0;
        case SETRTS:
            bits = TIOCM_RTS;
            return ioctl(h, TIOCMBIS, &bits) == 0 ? 1 : 0;
        case CLRRTS:
            bits = TIOCM_RTS;
            return ioctl(h, TIOCMBIC, &bits) == 0 ? 1 : 0;
        case SETDTR:
            bits = TIOCM_DTR;
            return ioctl(h, TIOCMBIS, &bits) == 0 ? 1 : 0;
        case CLRDTR:
            bits = TIOCM_DTR;
            return ioctl(h, TIOCMBIC, &bits) == 0 ? 1 : 0;
        case SETBREAK:
            return ioctl(h, TIOCSBRK) == 0 ? 1 : 0;
        case CLRBREAK:
            return ioctl(h, TIOCCBRK) == 0 ? 1 : 0;
        default:
            return 0;
    }
}

int BexClearCommError(SERIALHANDLE h, uint32_t* errors, TBexComStat* status) {
    if (h < 0 || errors == nullptr || status == nullptr) return 0;
    int in = 0, out = 0;
    if (ioctl(h, FIONREAD, &in) != 0 || ioctl(h, TIOCOUTQ, &out) != 0) return 0;
    *errors = 0;
    status->cbInQue = static_cast<uint32_t>(in);
    status->cbOutQue = static_cast<uint32_t>(out);
    return 1;
}
