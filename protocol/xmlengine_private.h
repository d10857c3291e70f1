#pragma once

// Internals shared by the encoder, the decoder and the engine core.

#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_set>

#include "protocol/xmlengine.h"

class CTinyXMLWrapper;

// One registered engine: its tables and type-id bounds. A type id t is an atom when
// atomLow < t < atomHigh, an enumeration when atomHigh < t < enumHigh, a struct when
// enumHigh < t < endType.
struct TXmlEngine {
    bool bReady = false;  // tables stored; a slot taken by a failed start stays unusable
    const TXDATAINFO* const* ppAtoms = nullptr;
    const TXDATAINFO* const* ppEnums = nullptr;
    const TXDATAINFO* const* ppStructs = nullptr;
    uint32_t dwAtomCount = 0;  // entries before the table's null pointer
    uint32_t dwEnumCount = 0;
    uint32_t dwStructCount = 0;
    uint16_t wAtomLow = 0;
    uint16_t wAtomHigh = 0;
    uint16_t wEnumHigh = 0;
    uint16_t wEnd = 0;
    // Names of the members that the struct tables mark as secret (passwords, keys).
    std::unordered_set<std::string> secretNames;

    bool IsSecretName(const char* name) const {
        return name != nullptr && secretNames.count(name) != 0;
    }

    bool IsAtom(uint32_t t) const { return wAtomLow < t && t < wAtomHigh; }
    bool IsEnum(uint32_t t) const { return wAtomHigh < t && t < wEnumHigh; }
    bool IsStruct(uint32_t t) const { return wEnumHigh < t && t < wEnd; }
    bool IsValid(uint32_t t) const { return wAtomLow < t && t < wEnd; }

    // Lookups by position; nullptr outside the kind or the table.
    const TXDATAINFO* AtomRow(uint32_t t) const {
        return IsAtom(t) && t - wAtomLow - 1 < dwAtomCount ? ppAtoms[t - wAtomLow - 1] : nullptr;
    }
    const TXDATAINFO* EnumRow(uint32_t t) const {
        return IsEnum(t) && t - wAtomHigh - 1 < dwEnumCount ? ppEnums[t - wAtomHigh - 1] : nullptr;
    }
    // The struct's member rows, closed by an end row.
    const TXDATAINFO* StructRows(uint32_t t) const {
        return IsStruct(t) && t - wEnumHigh - 1 < dwStructCount ? ppStructs[t - wEnumHigh - 1]
                                                                : nullptr;
    }
};

// The element form of a struct member, the same for writing and reading. Matrices (lists of
// texts) only for the members of a top-level struct or of an item of a top-level struct
// array; deeper ones travel as one text or array of their whole count.
enum class EmXmlMemberForm { Unknown, Matrix, StructArray, ValueArray, String, Struct, Value };

EmXmlMemberForm XmlMemberForm(const TXmlEngine& engine, const TXDATAINFO& row, bool matrixAllowed);

// The running body offset after the member `row` placed at `d`: where the next member lies
// relative to this one, or the end of this one after the last member.
uint32_t XmlNextOffset(const TXmlEngine& engine, const TXDATAINFO* row, uint32_t d);

// The engine of a slot, or nullptr for a slot outside 0 to 7 (also -1 left by a failed
// start) or one without tables.
const TXmlEngine* XmlGetEngine(int engine);

// Debug output of a message text (print and save copies on request of the shell). The
// copies show secret members as "***".
void XmlDebugOutput(const TXmlEngine& engine, const char* text, uint16_t event, bool decoding);
// The same for a received text already loaded: the document is copied, not parsed again.
void XmlDebugOutput(const TXmlEngine& engine, const CTinyXMLWrapper& doc, uint16_t event,
                    bool decoding);

// Whether the plain operation of the expand step would take `length` bytes into an area of
// `capacity` bytes (with the zero it adds); the refusal is reported as from `who`.
bool XmlPlainFits(uint32_t length, uint32_t capacity, const char* who);

// Whether the expand step only copies under this operation and flag.
inline bool XmlPlainExpand(uint32_t opsType, bool compressed) {
    return opsType == emXMLOpsPlain || (opsType == emXMLOpsCompressLong && !compressed);
}

// The message text that XML_Encode writes for a non-empty body (without its zero), made the way
// the text is defined: the document built through the cursor and printed by TinyXML. The
// encoder writes the same text without the document; tests hold the two side by side.
bool XmlEncodeThroughDocument(const TQvxBodyField* desc, const uint8_t* body, uint16_t bodyLength,
                              uint16_t eventId, const char* eventName, uint32_t eventHash,
                              int engine, std::string& text);

// Writes text to the engine's output.
void XmlOutput(const char* text);

// Member names and words of the document form.
inline constexpr const char* kXmlRoot = "Root";
inline constexpr const char* kXmlMsgBody = "MSG_BODY";

inline bool XmlNameIs(const char* a, const char* b) {
    return a != nullptr && b != nullptr && std::strcmp(a, b) == 0;
}
