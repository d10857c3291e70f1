#pragma once

// A small set of type tables written by hand for the engine's tests: every atom, two
// enumerations, a record with texts and an address, and a record holding a nested record,
// a record array, an enumeration, an array and a list of texts (a matrix).

#include <cstring>
#include <string>

#include "protocol/xmlengine.h"

namespace xmltest {

inline const TXDATAINFO kS32{"s32", 1, "s32", 4, 1, 0, 0, "s32", 0};
inline const TXDATAINFO kBool32{"BOOL32", 2, "BOOL32", 4, 1, 0, 0, "BOOL32", 0};
inline const TXDATAINFO kBool{"BOOL", 3, "BOOL", 4, 1, 0, 0, "BOOL", 0};
inline const TXDATAINFO kU8{"u8", 4, "u8", 1, 1, 0, 0, "u8", 0};
inline const TXDATAINFO kS8{"s8", 5, "s8", 1, 1, 0, 0, "s8", 0};
inline const TXDATAINFO kU16{"u16", 6, "u16", 2, 1, 0, 0, "u16", 0};
inline const TXDATAINFO kU32{"u32", 7, "u32", 4, 1, 0, 0, "u32", 0};
inline const TXDATAINFO kTime{"time_t", 10, "time_t", 4, 1, 0, 0, "time_t", 0};
inline const TXDATAINFO kIp{"u32_ip", 8, "u32_ip", 4, 1, 0, 0, "u32_ip", 0};
inline const TXDATAINFO kBlob{"u8", 9, "u8", 1, 1, 0, 0, "u8", 0};
// In the protocol's order: positions 7, 8 and 9 hold ids 10, 8 and 9.
inline const TXDATAINFO* const kAtoms[] = {&kS32, &kBool32, &kBool, &kU8,   &kS8,   &kU16,
                                           &kU32, &kTime,   &kIp,   &kBlob, nullptr};

inline const TXDATAINFO kEmA{"EmA", 21, "enum", 4, 1, 0, 0, "EmA", 0};
inline const TXDATAINFO kEmB{"EmB", 22, "enum", 4, 1, 0, 0, "EmB", 0};
inline const TXDATAINFO* const kEnums[] = {&kEmA, &kEmB, nullptr};

// TInner, type 401, 12 bytes.
inline const TXDATAINFO kInner[] = {
    {"TInner", 6, "u16", 2, 1, 0, 0, "m_wA", 0},
    {"TInner", 5, "s8", 1, 5, 0, 2, "m_achName", 0},
    {"TInner", 8, "u32_ip", 4, 1, 0, 8, "m_dwIp", 0},
    {"TInner", 1000, nullptr, 12, 0, 0, 0, "TInner", 0},
};
// TOuter, type 402, 60 bytes.
inline const TXDATAINFO kOuter[] = {
    {"TOuter", 4, "u8", 1, 1, 0, 0, "m_byFlag", 0},
    {"TOuter", 401, "TInner", 12, 1, 0, 4, "m_tInner", 0},
    {"TOuter", 401, "TInner", 12, 2, 0, 16, "m_atItems", 0},
    {"TOuter", 21, "EmA", 4, 1, 0, 40, "m_emMode", 0},
    {"TOuter", 6, "u16", 2, 3, 0, 44, "m_awList", 0},
    {"TOuter", 5, "s8", 1, 8, 2, 50, "m_achRows", 0},
    {"TOuter", 1000, nullptr, 60, 0, 0, 0, "TOuter", 0},
};
inline const TXDATAINFO* const kStructs[] = {kInner, kOuter, nullptr};

// The engine over these tables, registered once per process.
inline int Engine() {
    static const int slot = InitXMLEngine(kAtoms, kEnums, kStructs, 0, 20, 400, 1000);
    return slot;
}

template <typename T>
void Put(uint8_t* body, size_t offset, T value) {
    std::memcpy(body + offset, &value, sizeof value);
}

template <typename T>
T Get(const uint8_t* body, size_t offset) {
    T value;
    std::memcpy(&value, body + offset, sizeof value);
    return value;
}

inline void PutText(uint8_t* body, size_t offset, const char* text, size_t n) {
    std::memcpy(body + offset, text, n);
}

// Captures everything the engine prints while it lives.
class CaptureOutput {
public:
    CaptureOutput() {
        Text().clear();
        XmlSetOutput([](const char* text) { Text() += text; });
    }
    ~CaptureOutput() { XmlSetOutput(nullptr); }
    static std::string& Text() {
        static std::string text;
        return text;
    }
};

}  // namespace xmltest
