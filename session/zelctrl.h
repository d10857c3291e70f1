// The shape every controller of the terminal session shares.
//
// A controller derives from its interface (which derives from CQvxDispEvent) through
// CZelCtrl<Interface>, which keeps the non-owning session pointer and offers the steps of
// sending a command and of reading a notice:
//   sending: no session -> ZEL_ERR_NO_SESSION; otherwise the driver's send record is cleared,
//     given the event, the room instance in the codec prefix (or the one the command names)
//     and the body, and posted (XML), or handed to the driver as a command that awaits its
//     reply (queued, ZEL_ERR_QUEUED, while another command waits; OnTimeOut when no reply
//     comes), or the driver's raw message is prepared and posted (raw); the result is the
//     post's;
//   reading: a decoded body is copied into a zeroed record of the handler's type, a raw body
//     likewise, never more bytes than arrived nor more than the record holds.
// Handlers run on the UI thread, called by the terminal message driver.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/bexdef.h"
#include "protocol/qvxmsg.h"
#include "session/zelerrors.h"

class CQvxDispEvent;

class CDovSession;

// Copies at most `size` bytes of the message content into `dst`, which is zeroed first.
// Returns the number of bytes copied.
size_t ZelReadRaw(const CMessage* pMsg, void* dst, size_t size);
// Decodes the message into `rec` (cleared first; source IID and node copied). Returns what
// CQvxMsg::Decode returns.
[[nodiscard]] int ZelDecodeMsg(const CMessage* pMsg, CQvxMsg& rec);
// Decodes the message and copies its body into `dst` (zeroed first, at most `size` bytes).
// Returns the source-instance byte of the codec prefix. `pDecoded`, when given, receives the
// number of bytes the decode filled (0 when it failed), so that a caller can tell a body
// that arrived from one that is only zeros.
uint8_t ZelDecodeBody(const CMessage* pMsg, void* dst, size_t size, size_t* pDecoded = nullptr);

// A text field of a wire record as the console reads it: at most 64 characters, never past
// the field (a peer may send it without its terminator).
std::string ZelWireText(const char* pField, size_t nFieldSize);
// Copies a wire text field into dst (dstSize bytes, zero-filled): at most 64 characters and
// never past either field.
void ZelCopyWireText(char* dst, size_t dstSize, const char* pField, size_t nFieldSize);
template <size_t D, size_t S>
void ZelCopyWireText(char (&dst)[D], const char (&src)[S]) {
    ZelCopyWireText(dst, D, src, S);
}

// Prints the trace line of a command sent to the terminal.
void ZelTraceSent(uint16_t wEvent, const char* fmt, va_list args);

// The command steps; pSession must not be null. A destination instance below 0 is the
// session's instance.
[[nodiscard]] uint16_t ZelPostXml(CDovSession* pSession, uint16_t wEvent, const void* pBody,
                                  uint16_t wLen, int nDstInst = -1);
[[nodiscard]] uint16_t ZelPostXmlCommand(CDovSession* pSession, CQvxDispEvent* pDispatcher,
                                         uint16_t wEvent, const void* pBody, uint16_t wLen,
                                         const uint16_t* awRspEvents, int32_t nCount,
                                         uint32_t dwTimeoutMs, int nDstInst = -1);
[[nodiscard]] uint16_t ZelPostRaw(CDovSession* pSession, uint16_t wEvent, const void* pBody,
                                  uint16_t wLen);

template <class Interface>
class CZelCtrl : public Interface {
public:
    explicit CZelCtrl(CDovSession* pSession) : m_pSession(pSession) {}
    CDovSession* GetSession() const { return m_pSession; }

protected:
    [[nodiscard]] uint16_t PostXml(uint16_t wEvent, const void* pBody = nullptr,
                                   uint16_t wLen = 0) {
        return m_pSession == nullptr ? ZEL_ERR_NO_SESSION
                                     : ZelPostXml(m_pSession, wEvent, pBody, wLen);
    }
    // PostXml, then the command's trace line (sent to the terminal) with the formatted text.
    [[nodiscard]] uint16_t PostXmlTraced(uint16_t wEvent, const void* pBody, uint16_t wLen,
                                         const char* fmt, ...)
        __attribute__((format(printf, 5, 6))) {
        if (m_pSession == nullptr) return ZEL_ERR_NO_SESSION;
        const uint16_t ret = ZelPostXml(m_pSession, wEvent, pBody, wLen);
        va_list args;
        va_start(args, fmt);
        ZelTraceSent(wEvent, fmt, args);
        va_end(args);
        return ret;
    }
    // The same to an instance of the terminal's that the command names.
    [[nodiscard]] uint16_t PostXmlTo(uint8_t byDstInst, uint16_t wEvent,
                                     const void* pBody = nullptr, uint16_t wLen = 0) {
        return m_pSession == nullptr ? ZEL_ERR_NO_SESSION
                                     : ZelPostXml(m_pSession, wEvent, pBody, wLen, byDstInst);
    }
    // A command that awaits one of the reply events for dwTimeoutMs; the controller's
    // OnTimeOut gets wEvent when none arrives.
    template <size_t N>
    [[nodiscard]] uint16_t PostXmlCommand(uint16_t wEvent, const void* pBody, uint16_t wLen,
                                          const uint16_t (&awRspEvents)[N], uint32_t dwTimeoutMs) {
        return m_pSession == nullptr
                   ? ZEL_ERR_NO_SESSION
                   : ZelPostXmlCommand(m_pSession, this, wEvent, pBody, wLen, awRspEvents,
                                       static_cast<int32_t>(N), dwTimeoutMs);
    }
    [[nodiscard]] uint16_t PostRaw(uint16_t wEvent, const void* pBody, uint16_t wLen) {
        return m_pSession == nullptr ? ZEL_ERR_NO_SESSION
                                     : ZelPostRaw(m_pSession, wEvent, pBody, wLen);
    }
    template <class T>
    static uint8_t DecodeBody(const CMessage* pMsg, T& out) {
        return ZelDecodeBody(pMsg, &out, sizeof(T));
    }
    template <class T>
    static size_t ReadRaw(const CMessage* pMsg, T& out) {
        return ZelReadRaw(pMsg, &out, sizeof(T));
    }

    CDovSession* m_pSession;
};
