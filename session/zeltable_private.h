// The table engine the terminal controllers share: command bodies packed from their parts,
// commands sent by a row (event, destination instance, trace kind and text), and notices read
// by a row (what is stored where and when, which UI message with which parameters, the trace).
// A controller keeps its rows in its .cpp; code remains only where a notice needs an algorithm.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

#include "session/zelctrl.h"

class CDovSession;

namespace zeltable {

// An IPv4 address as the records hold it (network order in memory), as dotted text.
std::string Dotted(uint32_t dwIp);

template <size_t N>
std::string Text(const char (&field)[N]) {
    return ZelWireText(field, N);
}

// A command body: the parts one after the other, without gaps. Parts that would not fit are
// dropped (no body of the protocol comes near the capacity).
class CBody {
public:
    static constexpr size_t kCapacity = 512;
    template <class T>
    CBody& Add(const T& v) {
        static_assert(sizeof(T) <= kCapacity);
        if (m_nSize + sizeof v > kCapacity) return *this;
        std::memcpy(m_abyData + m_nSize, &v, sizeof v);
        m_nSize += sizeof v;
        return *this;
    }
    CBody& Bool(uint32_t b) { return Add(static_cast<int32_t>(b)); }
    template <class E>
    CBody& Enum(E e) {
        return Add(static_cast<int32_t>(e));
    }
    const void* Data() const { return m_abyData; }
    uint16_t Size() const { return static_cast<uint16_t>(m_nSize); }

private:
    uint8_t m_abyData[kCapacity]{};
    size_t m_nSize = 0;
};

// One command: its event, the instance it names (below 0: the session's) and its trace line
// (kind and text, formatted with the arguments the command passes).
struct TCmd {
    uint16_t wEvent;
    int nDstInst;
    uint8_t byTraceKind;
    const char* szTrace;
};
// The session's instance, every instance, the main room's.
constexpr int kSessionInst = -1;
constexpr int kAllInst = 255;
constexpr int kMainInst = 1;

// Posts the row's event with the body and writes its trace line; pSession may be null
// (ZEL_ERR_NO_SESSION, nothing traced).
uint16_t SendRow(CDovSession* pSession, const TCmd& c, const void* pBody, size_t nLen,
                 va_list args);
// The same with the trace arguments themselves.
uint16_t SendRowF(CDovSession* pSession, const TCmd& c, const void* pBody, size_t nLen, ...);

// The decoded body of a notice: its parts one after the other, as the catalogue lists them.
// Reads outside the buffer give 0 (fields) or an empty text.
struct TBody {
    uint8_t* pData;
    size_t nSize;
    uint8_t byInst;
    int32_t Field(int nOff, int nSize) const;
    const uint8_t* At(int nOff) const;
    // A text part, cut inside its field.
    const char* TextAt(int nOff, int nSize);
};

// A UI parameter or a value of a row: none, a constant, a field of the body (offset, size 1,
// 2 or 4), a pointer to the stored record, or a pointer into the body (offset; a text cut
// inside its field when the size is given).
enum class EArg : uint8_t { None, Const, Field, Stored, Part };
struct TArg {
    EArg emKind;
    int16_t nOff;
    int32_t n;  // Const: the value; Field: the size; Part: the text size or 0
};
constexpr TArg K(int32_t v) {
    return {EArg::Const, 0, v};
}
constexpr TArg K0 = K(0);
constexpr TArg K1 = K(1);
constexpr TArg F(int16_t off, int32_t size = 4) {
    return {EArg::Field, off, size};
}
constexpr TArg P(int16_t off, int32_t textSize = 0) {
    return {EArg::Part, off, textSize};
}
constexpr TArg kStored{EArg::Stored, 0, 0};
constexpr TArg kNone{EArg::None, 0, 0};

int64_t Value(const TArg& a, TBody& b, const void* pStored = nullptr);

// When a notice's record is stored: always, when a 4-byte field is not 0, when it is 1.
enum class ERule : uint8_t { Always, IfSet, IfOne };

// One notice of controller Ctl. pfnStore names where the stored part goes (null: nothing is
// stored, or, when it returns null, nothing can be); the trace runs after the store, the UI
// message after the trace.
template <class Ctl>
struct TNotice {
    uint16_t wEvent;
    void* (*pfnStore)(Ctl&);
    uint16_t wStoreOff;  // where the stored part starts in the body
    uint16_t wStoreSize;
    ERule emRule;
    int16_t nRuleOff;
    uint32_t dwUiMsg;  // 0: none
    TArg tW;
    TArg tL;
    uint8_t byTraceKind;
    void (*pfnTrace)(uint16_t wEvent, uint8_t byKind, TBody& b, Ctl& c);
};

template <class Ctl, size_t N>
const TNotice<Ctl>* FindNotice(const TNotice<Ctl> (&rows)[N], uint16_t wEvent) {
    for (const TNotice<Ctl>& r : rows) {
        if (r.wEvent == wEvent) return &r;
    }
    return nullptr;
}

bool RuleHolds(ERule emRule, const TBody& b, int nOff);

// Reads the notice into b (decoded, at most b.nSize bytes), stores, traces; returns the
// stored record's address (null when the row stores nothing) and whether it was written.
template <class Ctl>
void* Store(const TNotice<Ctl>& n, Ctl& c, TBody& b, bool& bStored) {
    void* pStored = n.pfnStore != nullptr ? n.pfnStore(c) : nullptr;
    bStored = pStored != nullptr && RuleHolds(n.emRule, b, n.nRuleOff) &&
              n.wStoreOff + n.wStoreSize <= b.nSize;
    if (bStored) std::memcpy(pStored, b.pData + n.wStoreOff, n.wStoreSize);
    return pStored;
}

// Runs the row of the message's event: decodes the body into b (at most b.nSize bytes),
// stores, calls pfnAfterStore when something was stored, traces and sends the UI message
// through send(id, wParam, lParam), the UI message first when bUiFirst. False when no row
// has the event.
template <class Ctl, size_t N, class SendUi>
bool RunNotice(const TNotice<Ctl> (&rows)[N], Ctl& c, const CMessage* pMsg, TBody& b, bool bUiFirst,
               SendUi send, std::type_identity_t<void (*)(Ctl&)> pfnAfterStore = nullptr) {
    const TNotice<Ctl>* n = FindNotice(rows, pMsg->event);
    if (n == nullptr) return false;
    b.byInst = ZelDecodeBody(pMsg, b.pData, b.nSize);
    bool bStored = false;
    void* pStored = Store(*n, c, b, bStored);
    if (bStored && pfnAfterStore != nullptr) pfnAfterStore(c);
    auto ui = [&] {
        if (n->dwUiMsg != 0) send(n->dwUiMsg, Value(n->tW, b, pStored), Value(n->tL, b, pStored));
    };
    if (bUiFirst) ui();
    if (n->pfnTrace != nullptr) n->pfnTrace(pMsg->event, n->byTraceKind, b, c);
    if (!bUiFirst) ui();
    return true;
}

// Formats a trace line from numeric arguments of the body (up to four).
void TraceFields(uint16_t wEvent, uint8_t byKind, TBody& b, const char* fmt, TArg a0 = kNone,
                 TArg a1 = kNone, TArg a2 = kNone, TArg a3 = kNone);

}  // namespace zeltable
