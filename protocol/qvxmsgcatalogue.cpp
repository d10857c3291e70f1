/*
 * Builds the process-wide registry of protocol events and answers lookups by id, name and name
 * hash. QvxMsgInit registers the shell commands and passes the generated catalogue to
 * QvxMsgBuildRegistry, whose Build step sets the id ranges, starts the XML engine and enters the
 * events one by one. An entry sits in an array at its id minus the first id of the range, and the
 * name map leads from a hash back to the id. QvxMsgGetCatalogue and QvxMsgBodyHasSecret read the
 * generated table directly, so they do not depend on the build.
 */
#include "protocol/qvxmsgcatalogue.h"

#include <cstdio>
#include <cstring>

#include "protocol/detail/qvxgenerated.h"
#include "protocol/detail/qvxmsgregistry.h"
#include "protocol/qvxhashmap.h"
#include "protocol/qvxmsg.h"
#include "protocol/qvxmsgprint.h"
#include "protocol/qvxtypetable.h"
#include "protocol/wqlogcmds.h"

namespace {

// The last id of a range is exclusive, so the difference is the exact number of slots.
constexpr uint32_t kOuterCapacity = QVX_OUTER_LAST - QVX_OUTER_FIRST;
constexpr uint32_t kInnerCapacity = QVX_INNER_LAST - QVX_INNER_FIRST;
constexpr uint32_t kNameBuckets = 17;
constexpr const char* kNotInit = " Message is not init!";

// Id ranges and the type tables the registry was built with.
struct TQvxRangeRecord {
    uint16_t wOuterFirst;
    uint16_t wOuterLast;
    uint16_t wInnerFirst;
    uint16_t wInnerLast;
    const TXDATAINFO* const* pptEnumDesc;
    const TXDATAINFO* const* pptRecordDesc;
};

// The one registry of the process. Written only by QvxMsgInit (UI thread, during start-up),
// read by any thread afterwards.
struct TQvxRegistry {
    TQvxRangeRecord tRange{};
    uint32_t dwOuterCount = 0;
    uint32_t dwInnerCount = 0;
    TQvxEventEntry atOuter[kOuterCapacity]{};
    TQvxEventEntry atInner[kInnerCapacity]{};
    CQvxHashMap cNames;
    int nXmlEngine = -1;
    int nInitResult = -1;  // -1 until QvxMsgInit ran

    // With the zeroed range before a build or after Reset, both tests fail for every id, so
    // lookups never index the arrays.
    bool IsOuter(uint16_t id) const { return tRange.wOuterFirst <= id && id < tRange.wOuterLast; }
    bool IsInner(uint16_t id) const { return tRange.wInnerFirst <= id && id < tRange.wInnerLast; }
};

TQvxRegistry g_tRegistry;

// Checks the whole range record before writing to the registry, so a refused one changes nothing.
// The order test comes first to keep the differences from going negative.
bool SetRange(TQvxRegistry& reg, const TQvxRangeRecord& range) {
    if (range.wOuterFirst > range.wOuterLast || range.wInnerFirst > range.wInnerLast) return false;
    const uint32_t outer = range.wOuterLast - range.wOuterFirst;
    const uint32_t inner = range.wInnerLast - range.wInnerFirst;
    if (outer > kOuterCapacity || inner > kInnerCapacity) return false;
    if (range.pptEnumDesc == nullptr || range.pptRecordDesc == nullptr) return false;
    reg.tRange = range;
    reg.dwOuterCount = outer;
    reg.dwInnerCount = inner;
    return true;
}

// Enters one event; refuses an id outside the outer range, an id registered twice and a
// name whose hash another event already holds (the map keeps hashes, not names).
bool RegisterEvent(TQvxRegistry& reg, const TQvxEventEntry& event) {
    if (event.id == 0 || !reg.IsOuter(event.id) || event.name == nullptr || event.body == nullptr)
        return false;
    // The index is valid only because IsOuter was checked above. A slot whose id is 0 is free,
    // which is why id 0 itself is refused.
    TQvxEventEntry& entry = reg.atOuter[event.id - reg.tRange.wOuterFirst];
    uint32_t hash = 0;
    uint32_t other = 0;
    if (entry.id != 0 || !CQvxHashMap::Hash(event.name, hash, CQvxHashMap::HASH_65599) ||
        reg.cNames.Lookup(hash, other))
        return false;
    // The slot is filled before the map. If SetAt then runs out of memory the slot stays filled,
    // and the caller has to undo it, as Build does with Reset.
    entry = event;
    return reg.cNames.SetAt(event.name, event.id, CQvxHashMap::HASH_65599);
}

// Empties the ranges, entries and names but leaves nXmlEngine and nInitResult as they are. Zeroed
// entries matter: RegisterEvent takes a nonzero id as a duplicate.
void Reset(TQvxRegistry& reg) {
    reg.tRange = TQvxRangeRecord{};
    reg.dwOuterCount = 0;
    reg.dwInnerCount = 0;
    std::memset(reg.atOuter, 0, sizeof(reg.atOuter));
    std::memset(reg.atInner, 0, sizeof(reg.atInner));
    reg.cNames.RemoveAll();
}

// Returns 1 when every event was entered, otherwise 0. A null table is accepted only with a count
// of 0, which builds an empty registry.
int Build(TQvxRegistry& reg, const TQvxEventEntry* events, size_t count) {
    Reset(reg);
    if (events == nullptr && count != 0) return 0;
    const TQvxRangeRecord range{QVX_OUTER_FIRST, QVX_OUTER_LAST,        QVX_INNER_FIRST,
                                QVX_INNER_LAST,  QvxGetEnumDescTable(), QvxGetRecordDescTable()};
    if (!SetRange(reg, range)) {
        QvxMsgPrintf("QvxMsgInit: bad range record\n");
        return 0;
    }
    // Both map settings must precede the first RegisterEvent, and the block size needs the count
    // from SetRange. A range of 100 ids gives blocks of 150 nodes, and no more than 100 events can
    // be entered.
    reg.cNames.InitHashTable(kNameBuckets);
    // One block holds the whole catalogue.
    reg.cNames.SetBlockSize(reg.dwOuterCount * 3 / 2);

    // The XML engine gets the atom, enumeration and record tables; without it no body can
    // travel, so a failed start fails the whole build.
    reg.nXmlEngine = QvxMsgInitXmlEngine();
    if (reg.nXmlEngine < 0) {
        QvxMsgPrintf("QvxMsgInit: XML engine failed to start\n");
        return 0;
    }

    for (size_t i = 0; i < count; ++i) {
        if (!RegisterEvent(reg, events[i])) {
            QvxMsgPrintf("QvxMsgInit: cannot register %s\n",
                         events[i].name != nullptr ? events[i].name : "(null)");
            // One refused event discards those already entered, so a partly filled registry is
            // never left behind.
            Reset(reg);
            return 0;
        }
    }
    return 1;
}

}  // namespace

int QvxMsgBuildRegistry(const TQvxEventEntry* events, size_t count) {
    g_tRegistry.nInitResult = Build(g_tRegistry, events, count);
    return g_tRegistry.nInitResult;
}

int QvxMsgInit() {
    // A stored 0 counts as a finished run too: a failed build is not tried again here, and later
    // calls just return its result.
    if (g_tRegistry.nInitResult < 0) {
        QvxRegisterShellCmds();
        QvxRegisterWqLogCmds();
        return QvxMsgBuildRegistry(g_atQvxEventCatalogue, g_nQvxEventCatalogueCount);
    }
    return g_tRegistry.nInitResult;
}

// An id in range without a registered event gives a zeroed entry, not nullptr, so callers must
// also check its id and body. The pointer leads into the registry, whose entries a new build
// overwrites.
const TQvxEventEntry* QvxMsgGetEvent(uint16_t id) {
    if (!g_tRegistry.IsOuter(id)) {
        std::printf("Input event %d is out of range!\n", id);
        return nullptr;
    }
    return &g_tRegistry.atOuter[id - g_tRegistry.tRange.wOuterFirst];
}

// An id outside both ranges gives the kNotInit text, while an empty slot within a range gives
// nullptr, so callers must handle both.
const char* QvxMsgGetEventName(uint16_t id) {
    if (g_tRegistry.IsOuter(id))
        return g_tRegistry.atOuter[id - g_tRegistry.tRange.wOuterFirst].name;
    if (g_tRegistry.IsInner(id))
        return g_tRegistry.atInner[id - g_tRegistry.tRange.wInnerFirst].name;
    return kNotInit;
}

// Compares the full names exactly, without the hash map. A result of 0 means not found, since no
// event can be registered under id 0.
uint16_t QvxMsgGetEventIdByName(const char* name) {
    if (name == nullptr) return 0;
    for (uint32_t i = 0; i < g_tRegistry.dwOuterCount; ++i) {
        const TQvxEventEntry& entry = g_tRegistry.atOuter[i];
        if (entry.id != 0 && entry.name != nullptr && std::strcmp(entry.name, name) == 0)
            return entry.id;
    }
    return 0;
}

bool QvxMsgFindEventByHash(uint32_t hash, uint16_t& id) {
    uint32_t value = 0;
    if (!g_tRegistry.cNames.Lookup(hash, value)) return false;
    // The map holds only 16-bit event ids, so the cast loses nothing. On a miss the caller's id is
    // left unchanged.
    id = static_cast<uint16_t>(value);
    return true;
}

// Sums size times count over the rows up to the end marker; a row with count 0xFFFFFFFF adds
// nothing. Rows of 4 bytes times 3 and 2 bytes times 1 give 14, and a null body gives 0.
uint32_t QvxMsgGetBodyLength(const TQvxBodyField* body) {
    uint32_t length = 0;
    for (const TQvxBodyField* field = body; field != nullptr && field->type != emxDataTypeEnd;
         ++field) {
        if (field->count != 0xFFFFFFFFu)
            length += static_cast<uint32_t>(field->size) * field->count;
    }
    return length;
}

const TQvxEventEntry* QvxMsgGetCatalogue(size_t& count) {
    count = g_nQvxEventCatalogueCount;
    return g_atQvxEventCatalogue;
}

namespace {

// Records nest only a few levels deep; the bound keeps a broken table from looping.
constexpr int kMaxRecordNesting = 16;

// Searches a record's rows depth first, stopping at the first flagged one. A type without a record
// description has no rows to search and ends the descent. Depths 0 to 16 are searched.
bool RecordHasSecret(uint32_t type, int depth) {
    const TXDATAINFO* rows = QvxGetRecordDesc(type);
    if (rows == nullptr || depth > kMaxRecordNesting) return false;
    for (const TXDATAINFO* row = rows; row->type != emxDataTypeEnd; ++row) {
        if ((row->flags & QVX_ROW_SECRET) != 0 || RecordHasSecret(row->type, depth + 1))
            return true;
    }
    return false;
}

}  // namespace

// Looks the id up in the generated table and searches the record type of each body field. An
// unknown id or an event without a body gives false.
bool QvxMsgBodyHasSecret(uint16_t id) {
    for (size_t i = 0; i < g_nQvxEventCatalogueCount; ++i) {
        const TQvxEventEntry& event = g_atQvxEventCatalogue[i];
        if (event.id != id) continue;
        for (const TQvxBodyField* f = event.body; f != nullptr && f->type != emxDataTypeEnd; ++f) {
            if (RecordHasSecret(f->type, 0)) return true;
        }
        return false;
    }
    return false;
}

// Stays -1 until a build has started the engine. The slot is kept even when registering an event
// fails afterwards, so it does not tell whether the registry is filled.
int QvxMsgGetXmlEngine() {
    return g_tRegistry.nXmlEngine;
}
