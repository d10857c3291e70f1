/*
 * Does the run-time work behind the row tables: posts commands with their trace, reads a decoded
 * body within its bounds and turns row arguments into numbers. A TArg goes through Value, which
 * reads the body through TBody; the number then serves as a condition tested by Holds, a UI
 * parameter or a trace argument. Nothing is kept between calls, so pointers handed out live only
 * as long as the caller's buffers.
 */
#include <cstdio>

#include "protocol/msgprint.h"
#include "session/zeltable_private.h"

namespace zeltable {

std::string Dotted(uint32_t dwIp) {
    uint8_t b[4];
    std::memcpy(b, &dwIp, sizeof b);
    char out[16];
    std::snprintf(out, sizeof out, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
    return out;
}

uint16_t SendRow(CDovSession* pSession, const TCmd& c, const void* pBody, size_t nLen,
                 va_list args) {
    if (pSession == nullptr) return ZEL_ERR_NO_SESSION;
    const uint16_t ret =
        ZelPostXml(pSession, c.wEvent, pBody, static_cast<uint16_t>(nLen), c.nDstInst);
    char text[1024];
    // Text past 1023 characters is cut. The result is printed through "%s", so a percent sign in
    // it is not read as a format again.
    std::vsnprintf(text, sizeof text, c.szTrace, args);
    CMsgPrint::GetInstance()->PrintMsg(c.wEvent, c.byTraceKind, "%s", text);
    return ret;
}

uint16_t SendRowF(CDovSession* pSession, const TCmd& c, const void* pBody, size_t nLen, ...) {
    va_list args;
    va_start(args, nLen);
    const uint16_t ret = SendRow(pSession, c, pBody, nLen, args);
    va_end(args);
    return ret;
}

int32_t TBody::Field(int nOff, int nFieldSize) const {
    // In an 8-byte body, offset 6 with size 4 ends at 10 and gives 0, which the caller cannot tell
    // from a stored zero.
    if (nOff < 0 || static_cast<size_t>(nOff) + static_cast<size_t>(nFieldSize) > nSize) return 0;
    switch (nFieldSize) {
        case 1:
            return pData[nOff];
        case 2: {
            // The copy allows unaligned offsets. Widening is unsigned: bytes FF FF give 65535, not
            // -1.
            uint16_t v;
            std::memcpy(&v, pData + nOff, sizeof v);
            return v;
        }
        default: {
            int32_t v;
            std::memcpy(&v, pData + nOff, sizeof v);
            return v;
        }
    }
}

const uint8_t* TBody::At(int nOff) const {
    return nOff >= 0 && static_cast<size_t>(nOff) < nSize ? pData + nOff : nullptr;
}

const char* TBody::TextAt(int nOff, int nFieldSize) {
    if (nOff < 0 || nFieldSize <= 0 ||
        static_cast<size_t>(nOff) + static_cast<size_t>(nFieldSize) > nSize)
        return "";
    // The terminator is written into the body itself, so a 16-byte field keeps at most 15
    // characters and later reads of that byte see zero.
    pData[nOff + nFieldSize - 1] = '\0';
    return reinterpret_cast<const char*>(pData + nOff);
}

int64_t Value(const TArg& a, TBody& b, const void* pStored) {
    switch (a.emKind) {
        case EArg::Const:
            return a.n;
        case EArg::Field:
            return b.Field(a.nOff, a.n);
        case EArg::Stored:
            return static_cast<int64_t>(reinterpret_cast<uintptr_t>(pStored));
        case EArg::Part: {
            const void* p = a.n > 0 ? static_cast<const void*>(b.TextAt(a.nOff, a.n))
                                    : static_cast<const void*>(b.At(a.nOff));
            return static_cast<int64_t>(reinterpret_cast<uintptr_t>(p));
        }
        case EArg::None:
            break;
    }
    return 0;
}

bool Holds(EWhen emWhen, int64_t nResult) {
    switch (emWhen) {
        case EWhen::Always:
            return true;
        case EWhen::IfSet:
            return nResult != 0;
        case EWhen::IfClear:
            return nResult == 0;
        case EWhen::IfOne:
            return nResult == 1;
    }
    return false;
}

void TraceFields(uint16_t wEvent, uint8_t byKind, TBody& b, const char* fmt,
                 const TArg (&args)[6]) {
    int a[6];
    // No stored record is passed, so a Stored argument prints as 0, as do the unused kNone slots.
    for (size_t i = 0; i < 6; ++i) a[i] = static_cast<int>(Value(args[i], b));
    CMsgPrint::GetInstance()->PrintMsg(wEvent, byKind, fmt, a[0], a[1], a[2], a[3], a[4], a[5]);
}

}  // namespace zeltable
