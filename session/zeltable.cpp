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
    if (nOff < 0 || static_cast<size_t>(nOff) + static_cast<size_t>(nFieldSize) > nSize) return 0;
    switch (nFieldSize) {
        case 1:
            return pData[nOff];
        case 2: {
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

bool RuleHolds(ERule emRule, const TBody& b, int nOff) {
    switch (emRule) {
        case ERule::Always:
            return true;
        case ERule::IfSet:
            return b.Field(nOff, 4) != 0;
        case ERule::IfOne:
            return b.Field(nOff, 4) == 1;
    }
    return false;
}

void TraceFields(uint16_t wEvent, uint8_t byKind, TBody& b, const char* fmt, TArg a0, TArg a1,
                 TArg a2, TArg a3) {
    CMsgPrint::GetInstance()->PrintMsg(
        wEvent, byKind, fmt, static_cast<int>(Value(a0, b)), static_cast<int>(Value(a1, b)),
        static_cast<int>(Value(a2, b)), static_cast<int>(Value(a3, b)));
}

}  // namespace zeltable
