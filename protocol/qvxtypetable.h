#pragma once
// Type tables of the terminal protocol: the description rows (TXDATAINFO) of the ten atoms,
// the 355 enumerations and the 539 wire records, generated from protocol/catalogue/.
//
// One id space covers every type: atoms 1..19, enumerations 21..399, records 401..999 and
// emxDataTypeEnd (1000), which closes a list of rows. The description of a type is found by
// position: id - base - 1 in the table of its kind. The atom table keeps its historical
// order, in which positions 7, 8 and 9 hold ids 10, 8 and 9: looking atom id 8 up by position
// yields the time_t row (the XML engine relies on that for top-level fields).
//
// Rows and tables are static and read-only; every function here may be called from any
// thread at any time (no initialisation needed).

#include <cstddef>
#include <cstdint>

constexpr uint32_t QVX_ATOM_BASE = 0;
constexpr uint32_t QVX_ENUM_BASE = 20;
constexpr uint32_t QVX_RECORD_BASE = 400;
constexpr uint32_t emxDataTypeEnd = 1000;

// Atom type ids (what each kind of atom is, whatever its row says).
constexpr uint32_t emxS32 = 1;
constexpr uint32_t emxBOOL32 = 2;
constexpr uint32_t emxBOOL = 3;
constexpr uint32_t emxU8 = 4;
constexpr uint32_t emxS8 = 5;
constexpr uint32_t emxU16 = 6;
constexpr uint32_t emxU32 = 7;
constexpr uint32_t emxU32Ip = 8;
constexpr uint32_t emxU8Blob = 9;
constexpr uint32_t emxTimeT = 10;

constexpr size_t QVX_ATOM_COUNT = 10;
constexpr size_t QVX_ENUM_COUNT = 355;
constexpr size_t QVX_RECORD_COUNT = 539;
// The first QVX_ENUM_NAMED_COUNT enumerations (ids 21..355) come with value names.
constexpr size_t QVX_ENUM_NAMED_COUNT = 335;

// TXDATAINFO::flags
constexpr uint32_t QVX_ROW_SECRET = 1;  // the member holds a password or key: never print it

// One description row. For a record: one row per member (owner = the record, type, element
// size, count, rows of a list of texts, offset, member name), then an end row (type
// emxDataTypeEnd, size = the record's size, member = the record's name, typeName "").
// For an atom or an enumeration: a single row whose owner and member are the type's name.
struct TXDATAINFO {
    const char* owner;     // name of the type the row describes or belongs to
    uint32_t type;         // type id of the row's own type
    const char* typeName;  // name of the row's own type ("enum" for an enumeration)
    uint32_t size;         // bytes of one element
    uint32_t count;        // number of elements (rows x text length for a list of texts)
    uint32_t rows;         // number of texts of a list of texts, else 0
    uint32_t offset;       // byte offset of the member in its record
    const char* member;    // member name (the XML element name)
    uint32_t flags;        // QVX_ROW_*
};

// Value name of an enumeration; a list ends with { nullptr, -1 }.
struct TQvxEnumValue {
    const char* name;
    int32_t value;
};

// The three tables handed to the XML engine. The atom table has QVX_ATOM_COUNT entries; the
// enumeration and record tables are in id order and end with a null entry.
const TXDATAINFO* const* QvxGetAtomDescTable();
const TXDATAINFO* const* QvxGetEnumDescTable();
const TXDATAINFO* const* QvxGetRecordDescTable();

// Lookups by type id; nullptr when the id is not of that kind. QvxGetAtomDesc is positional
// (see above). QvxGetRecordDesc gives the record's first member row.
const TXDATAINFO* QvxGetAtomDesc(uint32_t id);
const TXDATAINFO* QvxGetEnumDesc(uint32_t id);
const TXDATAINFO* QvxGetRecordDesc(uint32_t id);
// Size in bytes of one element of any type, atoms by their own row (0 for an unknown id).
uint32_t QvxGetTypeSize(uint32_t id);

// Lookups by exact (case-sensitive) name: TWQYouAreSeeing and TWqYouAreSeeing are two records.
const TXDATAINFO* QvxFindEnumDesc(const char* name);
const TXDATAINFO* QvxFindRecordDesc(const char* name);

// Value names: the table holds the lists of enumerations 21..355 in id order, then nullptr.
// QvxGetEnumValues gives one list (nullptr for an enumeration without value names);
// QvxGetEnumValueName the first name of a value (nullptr when it has none).
const TQvxEnumValue* const* QvxGetEnumValueTable();
const TQvxEnumValue* QvxGetEnumValues(uint32_t enumId);
const char* QvxGetEnumValueName(uint32_t enumId, int32_t value);
