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
#include <tuple>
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

// One notice of controller Ctl, written as one Notice call (below); what a row leaves out does
// not happen. In order: the body is decoded (wRead bytes, the rest zero), the store runs when
// emStore holds, then the trace, then the UI message when emUi holds (the UI message first when
// the controller asks for it).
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

// ---- A row in one call ----
// Notice(event, wRead, parts...) is a row as one call that the formatter keeps to a few lines;
// each part names what it sets and what a row leaves out does not happen, as above:
//   Ok(result), OnlyIfOk(result)        tOk (and bOnlyIfOk)
//   Store<&C::m>(off), Store<&C::m, &T::f>(off)
//                                       the member (or its field) from the body at off, as
//                                       many bytes as it holds
//   Store(pfn, size, off)               where pfn points, size bytes from the body at off
//   Apply(pfn)                          pfnApply
//   Ui(id, w, l)                        the UI message and its parameters
//   TraceLine("text", values...), PollTraceLine("text", values...), TraceBy(pfn, kind)
//                                       the trace line (of the poll kind), or its function
// IfSet(part), IfClear(part), IfOne(part) make a store or the UI message depend on the result.
// SetAnswer(store, ui, "text") is the common answer to a setting, Relay(ui, w, l, "text") a
// notice that only reaches the pages (see below). A table of such rows is defined constinit, so
// that the compiler makes the rows.
struct TOkPart {
    TArg tOk;
    bool bOnlyIfOk;
    template <class Ctl>
    constexpr void SetIn(TNotice<Ctl>& n) const {
        n.tOk = tOk;
        n.bOnlyIfOk = bOnlyIfOk;
    }
};
constexpr TOkPart Ok(TArg tResult) {
    return {tResult, false};
}
constexpr TOkPart OnlyIfOk(TArg tResult) {
    return {tResult, true};
}

template <class Ctl>
struct TStorePart {
    void* (*pfnStore)(Ctl&, const TBody&);
    uint16_t wSize;
    uint16_t wOff;
    EWhen emWhen = EWhen::Always;
    constexpr void SetIn(TNotice<Ctl>& n) const {
        n.emStore = emWhen;
        n.pfnStore = pfnStore;
        n.wStoreOff = wOff;
        n.wStoreSize = wSize;
    }
};
template <class Ctl>
constexpr TStorePart<Ctl> Store(void* (*pfnStore)(Ctl&, const TBody&), uint16_t wSize,
                                uint16_t wOff = 0) {
    return {pfnStore, wSize, wOff};
}

// The class and the type of a member pointer.
template <class M>
struct TMemberOf;
template <class T, class Owner>
struct TMemberOf<T Owner::*> {
    using Class = Owner;
    using Type = T;
};
// The size of the member a member pointer names.
template <auto pMember>
constexpr uint16_t kSizeOf = sizeof(typename TMemberOf<decltype(pMember)>::Type);
template <auto pMember>
constexpr TStorePart<typename TMemberOf<decltype(pMember)>::Class> Store(uint16_t wOff = 0) {
    return {Into<pMember, typename TMemberOf<decltype(pMember)>::Class>, kSizeOf<pMember>, wOff};
}
template <auto pMember, auto pField>
constexpr TStorePart<typename TMemberOf<decltype(pMember)>::Class> Store(uint16_t wOff = 0) {
    return {Into<pMember, pField, typename TMemberOf<decltype(pMember)>::Class>, kSizeOf<pField>,
            wOff};
}

template <class Ctl>
struct TApplyPart {
    void (*pfnApply)(Ctl&, const TBody&);
    EWhen emWhen = EWhen::Always;
    constexpr void SetIn(TNotice<Ctl>& n) const {
        n.emStore = emWhen;
        n.pfnApply = pfnApply;
    }
};
template <class Ctl>
constexpr TApplyPart<Ctl> Apply(void (*pfnApply)(Ctl&, const TBody&)) {
    return {pfnApply};
}

struct TUiPart {
    uint32_t dwUiMsg;
    TArg tW;
    TArg tL;
    EWhen emWhen = EWhen::Always;
    template <class Ctl>
    constexpr void SetIn(TNotice<Ctl>& n) const {
        n.dwUiMsg = dwUiMsg;
        n.emUi = emWhen;
        n.tW = tW;
        n.tL = tL;
    }
};
constexpr TUiPart Ui(uint32_t dwUiMsg, TArg tW = kNone, TArg tL = kNone) {
    return {dwUiMsg, tW, tL};
}

struct TTracePart {
    uint8_t byKind;
    const char* szTrace;
    TArg atTrace[6];
    template <class Ctl>
    constexpr void SetIn(TNotice<Ctl>& n) const {
        n.byTraceKind = byKind;
        n.szTrace = szTrace;
        for (size_t i = 0; i < 6; ++i) n.atTrace[i] = atTrace[i];
    }
};
template <class... Args>
constexpr TTracePart TraceLine(const char* szText, Args... args) {
    static_assert(sizeof...(Args) <= 6, "a trace line takes up to six numbers");
    return {emPrintRecvDov, szText, {TArg(args)...}};
}
template <class... Args>
constexpr TTracePart PollTraceLine(const char* szText, Args... args) {
    TTracePart t = TraceLine(szText, args...);
    t.byKind = emPrintRecvDovPoll;
    return t;
}

template <class Ctl>
struct TTraceFnPart {
    void (*pfnTrace)(uint16_t wEvent, uint8_t byKind, TBody& b, Ctl& c);
    uint8_t byKind;
    constexpr void SetIn(TNotice<Ctl>& n) const {
        n.pfnTrace = pfnTrace;
        n.byTraceKind = byKind;
    }
};
template <class Ctl>
constexpr TTraceFnPart<Ctl> TraceBy(void (*pfnTrace)(uint16_t, uint8_t, TBody&, Ctl&),
                                    uint8_t byKind = emPrintRecvDov) {
    return {pfnTrace, byKind};
}

// A store or the UI message that happens only when the result holds.
template <class Part>
constexpr Part IfSet(Part p) {
    p.emWhen = EWhen::IfSet;
    return p;
}
template <class Part>
constexpr Part IfClear(Part p) {
    p.emWhen = EWhen::IfClear;
    return p;
}
template <class Part>
constexpr Part IfOne(Part p) {
    p.emWhen = EWhen::IfOne;
    return p;
}

// The answer to a setting: the result (4 bytes) then the value set (4 bytes at 4); the value is
// stored when the result is set, the UI message (0: none) and the trace line get both.
template <class Ctl>
struct TSetAnswerPart {
    TStorePart<Ctl> tStore;
    uint32_t dwUiMsg;
    const char* szTrace;
    constexpr void SetIn(TNotice<Ctl>& n) const {
        Ok(Field32(0)).SetIn(n);
        IfSet(tStore).SetIn(n);
        if (dwUiMsg != 0) Ui(dwUiMsg, Field32(0), Field32(4)).SetIn(n);
        TraceLine(szTrace, Field32(0), Field32(4)).SetIn(n);
    }
};
template <class Ctl>
constexpr TSetAnswerPart<Ctl> SetAnswer(TStorePart<Ctl> tStore, uint32_t dwUiMsg,
                                        const char* szTrace) {
    return {tStore, dwUiMsg, szTrace};
}

// A notice that only reaches the pages: the UI message with its two parameters, and the trace
// line formatted with the same two.
struct TRelayPart {
    uint32_t dwUiMsg;
    TArg tW;
    TArg tL;
    const char* szTrace;
    template <class Ctl>
    constexpr void SetIn(TNotice<Ctl>& n) const {
        Ui(dwUiMsg, tW, tL).SetIn(n);
        TraceLine(szTrace, tW, tL).SetIn(n);
    }
};
constexpr TRelayPart Relay(uint32_t dwUiMsg, TArg tW, TArg tL, const char* szTrace) {
    return {dwUiMsg, tW, tL, szTrace};
}

// The row a Notice call writes; it becomes the TNotice of the table it stands in.
template <class... Parts>
struct TNoticeRow {
    uint16_t wEvent;
    uint16_t wRead;
    std::tuple<Parts...> parts;
    template <class Ctl>
    constexpr operator TNotice<Ctl>() const {
        TNotice<Ctl> n{.wEvent = wEvent, .wRead = wRead};
        std::apply([&n](const Parts&... p) { (p.SetIn(n), ...); }, parts);
        return n;
    }
};
// A row that reads as much of the body as the buffer holds.
constexpr uint16_t kWholeBody = 0;
template <class... Parts>
constexpr TNoticeRow<Parts...> Notice(uint16_t wEvent, uint16_t wRead, Parts... parts) {
    return {wEvent, wRead, {parts...}};
}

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
