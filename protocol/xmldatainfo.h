#pragma once

#include <cstdint>

// The description rows that drive the XML message engine.
// TODO: these mirror the rows of the protocol's generated type tables; once those land,
// this header takes them from there instead.

// One row of a type description: an atom, an enumeration, or one member of a record
// (then closed by an end row of type 1000 whose size is the record's size).
struct TXDATAINFO {
    const char* pchOwnerName;   // the type the row describes or belongs to
    uint32_t type;              // type id
    const char* pchTypeName;    // the text of the Type attribute
    uint32_t dwSize;            // bytes of one element
    uint32_t dwCount;           // number of elements (rows x columns for a matrix)
    uint32_t dwRows;            // above 1: a list of texts, carried as a matrix
    uint32_t offset;            // of the member within its record
    const char* pchMemberName;  // the element name
};

// One field of an event's body description, closed by a row of type 1000.
struct TQvxBodyField {
    uint16_t wType;
    uint16_t wSize;
    const char* pchTypeName;
    uint32_t dwCount;  // 0xFFFFFFFF: skipped
};
