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

#include "protocol/msgprint.h"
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
constexpr TArg Const(int32_t v) {
    return {EArg::Const, 0, v};
}
constexpr TArg Field32(int16_t off) {
    return {EArg::Field, off, 4};
}
constexpr TArg Field16(int16_t off) {
    return {EArg::Field, off, 2};
}
constexpr TArg Field8(int16_t off) {
    return {EArg::Field, off, 1};
}
// The address of a part of the body, or of a text part cut inside its field of textSize.
constexpr TArg Part(int16_t off) {
    return {EArg::Part, off, 0};
}
constexpr TArg TextPart(int16_t off, int32_t textSize) {
    return {EArg::Part, off, textSize};
}
constexpr TArg kStored{EArg::Stored, 0, 0};
constexpr TArg kNone{EArg::None, 0, 0};

int64_t Value(const TArg& a, TBody& b, const void* pStored = nullptr);

// When a part of a row applies, by the row's result field (a row without one counts as set).
enum class EWhen : uint8_t { Always, IfSet, IfClear, IfOne };

// Where a row stores: a member of the controller (Into<&C::m_t>) or a field of one
// (Into<&C::m_t, &T::emField>).
template <auto pMember, class Ctl>
void* Into(Ctl& c, const TBody&) {
    return &(c.*pMember);
}
template <auto pMember, auto pField, class Ctl>
void* Into(Ctl& c, const TBody&) {
    return &((c.*pMember).*pField);
}

// The code a controller's rows call where a store or a trace needs the controller's members:
// each controller specializes it in its .cpp (and befriends it in its header).
template <class Ctl>
struct TRowCode;

// One notice of controller Ctl, written with designated initializers; what a row leaves out
// does not happen. In order: the body is decoded (wRead bytes, the rest zero), the store runs
// when emStore holds, then the trace, then the UI message when emUi holds (the UI message
// first when the controller asks for it).
template <class Ctl>
struct TNotice {
    uint16_t wEvent;
    uint16_t wRead = 0;      // bytes of the body the row reads (0: as many as the buffer holds)
    TArg tOk = kNone;        // the result field the conditions test
    bool bOnlyIfOk = false;  // when the result is 0 nothing happens at all
    // The store: [wStoreOff, wStoreOff + wStoreSize) of the body copied to where pfnStore
    // points (when it returns null nothing can be stored), or pfnApply for a notice that needs
    // an algorithm.
    EWhen emStore = EWhen::Always;
    void* (*pfnStore)(Ctl&, const TBody&) = nullptr;
    uint16_t wStoreOff = 0;
    uint16_t wStoreSize = 0;
    void (*pfnApply)(Ctl&, const TBody&) = nullptr;
    uint32_t dwUiMsg = 0;  // 0: none
    EWhen emUi = EWhen::Always;
    TArg tW = kNone;
    TArg tL = kNone;
    // The trace: pfnTrace, else szTrace formatted with the numbers of atTrace (null: none).
    uint8_t byTraceKind = emPrintRecvDov;
    const char* szTrace = nullptr;
    TArg atTrace[6] = {};
    void (*pfnTrace)(uint16_t wEvent, uint8_t byKind, TBody& b, Ctl& c) = nullptr;
};

template <class Ctl, size_t N>
const TNotice<Ctl>* FindNotice(const TNotice<Ctl> (&rows)[N], uint16_t wEvent) {
    for (const TNotice<Ctl>& r : rows) {
        if (r.wEvent == wEvent) return &r;
    }
    return nullptr;
}

bool Holds(EWhen emWhen, int64_t nResult);

// Stores the row's part of b; returns the stored record's address (null when the row stores
// nothing) and whether it was written.
template <class Ctl>
void* Store(const TNotice<Ctl>& n, Ctl& c, TBody& b, int64_t nResult, bool& bStored) {
    bStored = false;
    if (!Holds(n.emStore, nResult)) return n.pfnStore != nullptr ? n.pfnStore(c, b) : nullptr;
    if (n.pfnApply != nullptr) {
        n.pfnApply(c, b);
        bStored = true;
        return nullptr;
    }
    void* pStored = n.pfnStore != nullptr ? n.pfnStore(c, b) : nullptr;
    bStored = pStored != nullptr && n.wStoreOff + n.wStoreSize <= b.nSize;
    if (bStored) std::memcpy(pStored, b.pData + n.wStoreOff, n.wStoreSize);
    return pStored;
}

// Formats a trace line from numeric arguments of the body (up to six).
void TraceFields(uint16_t wEvent, uint8_t byKind, TBody& b, const char* fmt, const TArg (&args)[6]);

// The row's trace line: its function, or its text with its numbers.
template <class Ctl>
void TraceRow(const TNotice<Ctl>& n, uint16_t wEvent, TBody& b, Ctl& c) {
    if (n.pfnTrace != nullptr) {
        n.pfnTrace(wEvent, n.byTraceKind, b, c);
    } else if (n.szTrace != nullptr) {
        TraceFields(wEvent, n.byTraceKind, b, n.szTrace, n.atTrace);
    }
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
    if (n->wRead != 0) std::memset(b.pData, 0, b.nSize);
    b.byInst =
        ZelDecodeBody(pMsg, b.pData, n->wRead != 0 && n->wRead < b.nSize ? n->wRead : b.nSize);
    const int64_t nResult = n->tOk.emKind == EArg::None ? 1 : Value(n->tOk, b);
    if (n->bOnlyIfOk && nResult == 0) return true;
    bool bStored = false;
    void* pStored = Store(*n, c, b, nResult, bStored);
    if (bStored && pfnAfterStore != nullptr) pfnAfterStore(c);
    auto ui = [&] {
        if (n->dwUiMsg != 0 && Holds(n->emUi, nResult))
            send(n->dwUiMsg, Value(n->tW, b, pStored), Value(n->tL, b, pStored));
    };
    if (bUiFirst) ui();
    TraceRow(*n, pMsg->event, b, c);
    if (!bUiFirst) ui();
    return true;
}

}  // namespace zeltable
