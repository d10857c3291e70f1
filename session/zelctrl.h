// The shape every controller of the terminal session shares.
//
// A controller derives from its interface (which derives from CQvxDispEvent) through
// CZelCtrl<Interface>, which keeps the non-owning session pointer and offers the steps of
// sending a command and of reading a notice:
//   sending: no session -> ZEL_ERR_NO_SESSION; otherwise the driver's send record is cleared,
//     given the event, the room instance in the codec prefix and the body, and posted (XML),
//     or the driver's raw message is prepared and posted (raw); the result is the post's;
//   reading: a decoded body is copied into a zeroed record of the handler's type, a raw body
//     likewise, never more bytes than arrived nor more than the record holds.
// Handlers run on the UI thread, called by the terminal message driver.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/bexdef.h"
#include "protocol/qvxmsg.h"
#include "session/zelerrors.h"

class CDovSession;

// Copies at most `size` bytes of the message content into `dst`, which is zeroed first.
// Returns the number of bytes copied.
size_t ZelReadRaw(const CMessage* pMsg, void* dst, size_t size);
// Decodes the message into `rec` (cleared first; source IID and node copied). Returns what
// CQvxMsg::Decode returns.
[[nodiscard]] int ZelDecodeMsg(const CMessage* pMsg, CQvxMsg& rec);
// Decodes the message and copies its body into `dst` (zeroed first, at most `size` bytes).
// Returns the source-instance byte of the codec prefix.
uint8_t ZelDecodeBody(const CMessage* pMsg, void* dst, size_t size);

// The command steps; pSession must not be null.
[[nodiscard]] uint16_t ZelPostXml(CDovSession* pSession, uint16_t wEvent, const void* pBody,
                                  uint16_t wLen);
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
