/*
 * Answers lookups by type id or by name over the generated static tables. An id becomes a table
 * position by subtracting the base of its kind, with a range check before the table is read. A
 * name is first turned into an id by binary search in a sorted index, then takes the same id
 * lookup. Nothing is written, so calls need no order.
 */
#include "protocol/qvxtypetable.h"

#include <cstring>

#include "protocol/detail/qvxgenerated.h"

const TXDATAINFO* const* QvxGetAtomDescTable() {
    return g_aptQvxAtomDesc;
}

const TXDATAINFO* const* QvxGetEnumDescTable() {
    return g_aptQvxEnumDesc;
}

const TXDATAINFO* const* QvxGetRecordDescTable() {
    return g_aptQvxRecordDesc;
}

const TXDATAINFO* QvxGetAtomDesc(uint32_t id) {
    // Ids at or below the base wrap round to an index past the table.
    const uint32_t index = id - QVX_ATOM_BASE - 1;
    if (id >= QVX_ENUM_BASE || index >= QVX_ATOM_COUNT) return nullptr;
    return g_aptQvxAtomDesc[index];
}

const TXDATAINFO* QvxGetEnumDesc(uint32_t id) {
    // Ids at or below the base wrap round to an index past the table.
    const uint32_t index = id - QVX_ENUM_BASE - 1;
    if (id >= QVX_RECORD_BASE || index >= QVX_ENUM_COUNT) return nullptr;
    return g_aptQvxEnumDesc[index];
}

const TXDATAINFO* QvxGetRecordDesc(uint32_t id) {
    // Id 401 gives index 0 and id 939 the last one, 538; ids 940 to 999 lie in the record range
    // but have no row. Ids up to 400 wrap to a huge index and fail the same check.
    const uint32_t index = id - QVX_RECORD_BASE - 1;
    if (id >= emxDataTypeEnd || index >= QVX_RECORD_COUNT) return nullptr;
    return g_aptQvxRecordDesc[index];
}

uint32_t QvxGetTypeSize(uint32_t id) {
    // By the atom's own row: the positional lookup would give time_t the byte-block size.
    for (const TXDATAINFO* atom : g_aptQvxAtomDesc) {
        if (atom->type == id) return atom->size;
    }
    if (QvxGetEnumDesc(id) != nullptr) return 4;
    const TXDATAINFO* row = QvxGetRecordDesc(id);
    if (row == nullptr) return 0;
    while (row->type != emxDataTypeEnd) ++row;
    // The end row carries the size of the whole record, while the rows before it give the size of
    // single members.
    return row->size;
}

namespace {

// Searches the half-open range [lo, hi). The index must be sorted in strcmp order, or names that
// are present may be missed.
const TQvxNameIndex* FindName(const TQvxNameIndex* index, size_t count, const char* name) {
    if (name == nullptr) return nullptr;
    size_t lo = 0;
    size_t hi = count;
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        const int cmp = std::strcmp(index[mid].name, name);
        if (cmp == 0) return &index[mid];
        if (cmp < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return nullptr;
}

}  // namespace

const TXDATAINFO* QvxFindEnumDesc(const char* name) {
    const TQvxNameIndex* hit = FindName(g_atQvxEnumByName, QVX_ENUM_COUNT, name);
    return hit != nullptr ? QvxGetEnumDesc(hit->id) : nullptr;
}

const TXDATAINFO* QvxFindRecordDesc(const char* name) {
    const TQvxNameIndex* hit = FindName(g_atQvxRecordByName, QVX_RECORD_COUNT, name);
    return hit != nullptr ? QvxGetRecordDesc(hit->id) : nullptr;
}

const TQvxEnumValue* const* QvxGetEnumValueTable() {
    return g_aptQvxEnumValues;
}

const TQvxEnumValue* QvxGetEnumValues(uint32_t enumId) {
    // Id 355 gives index 334, the last list; id 356 is a valid enumeration but gives 335 and has
    // no list.
    if (QvxGetEnumDesc(enumId) == nullptr || enumId - QVX_ENUM_BASE - 1 >= QVX_ENUM_NAMED_COUNT)
        return nullptr;
    return g_aptQvxEnumValues[enumId - QVX_ENUM_BASE - 1];
}

const char* QvxGetEnumValueName(uint32_t enumId, int32_t value) {
    // The null name ends the list, not the value -1, so an enumerator that really is -1 can still
    // be found.
    for (const TQvxEnumValue* v = QvxGetEnumValues(enumId); v != nullptr && v->name != nullptr;
         ++v) {
        if (v->value == value) return v->name;
    }
    return nullptr;
}
