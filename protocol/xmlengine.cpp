/*
 * Keeps the table of registered engines and supplies what encoding and decoding share: the element
 * form of a member, the running body offset, the compress and expand step, the log and the masked
 * debug output. An engine must be registered through InitXMLEngine before XmlGetEngine hands it
 * out; from then on it is read without the lock. Debug output works on its own copy of a document,
 * masks secrets there, and only then prints through XmlOutput or saves to a file. The shell
 * commands change nothing but atomic switches, which later calls pick up.
 */
#include "protocol/xmlengine.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <mutex>

#include "platform/bexlog.h"
#include "protocol/lzw.h"
#include "protocol/tinyxmlwrapper.h"
#include "protocol/xmlengine_private.h"

namespace {

constexpr const char* kVersion = "xmlengine_v2.2.1.r1375";
constexpr size_t kPrintArea = 1024;
constexpr uint32_t kAtomKinds = 10;

// Slots are taken once and never released; the lock guards only the taking.
std::mutex g_engineLock;
// The slot number given to callers is the index here. Entries neither move nor get released, so a
// pointer from XmlGetEngine stays usable for the life of the program.
TXmlEngine g_engines[XML_MAX_ENGINES];
bool g_slotTaken[XML_MAX_ENGINES];
// Set once a slot's tables are stored (release), read by every encode and decode (acquire)
// without the lock: a stored engine never changes again.
std::atomic<bool> g_engineReady[XML_MAX_ENGINES];

// Debug switches, changed only by the shell's commands and the decoder's clearing of the
// print flag; plain words read by every encode and decode.
std::atomic<uint32_t> g_dwLogMask{1};
// Sends messages to the masked output whatever their event id; the two flags below count only for
// the event in g_wSaveEvent, except that g_bSave also decides whether this mode writes files.
std::atomic<bool> g_bAllSave{false};
// Good for one decode: OutputMasked clears it after printing a decoded message, while encoded ones
// leave it set.
std::atomic<bool> g_bPrint{false};
std::atomic<bool> g_bSave{false};
// Zero means that no event is chosen, so event 0 has to be kept from matching it.
std::atomic<uint16_t> g_wSaveEvent{0};
std::atomic<XmlOutputFn> g_pfnOutput{nullptr};

// Stops at the null pointer or at the span, whichever comes first, so a table that fills its whole
// id range needs no null pointer for this count.
uint32_t CountRows(const TXDATAINFO* const* table, uint32_t span) {
    uint32_t n = 0;
    while (n < span && table[n] != nullptr) ++n;
    return n;
}

void PrintStatus() {
    // One load for all three lines, so they describe the same mask even if another thread changes
    // it meanwhile.
    const uint32_t mask = g_dwLogMask.load();
    char line[128];
    std::snprintf(line, sizeof line, "\tERROR(%d):  %s\n\tINFO (%d):  %s\n\tDEBUG(%d):  %s\n",
                  XML_LOG_ERROR, (mask & 1) ? "on" : "off", XML_LOG_INFO, (mask & 2) ? "on" : "off",
                  XML_LOG_DEBUG, (mask & 4) ? "on" : "off");
    XmlOutput(line);
}

// Cuts the result at 1,023 characters; longer texts have to go through PrintText.
__attribute__((format(printf, 1, 2))) void OutputF(const char* format, ...) {
    char line[kPrintArea];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    XmlOutput(line);
}

// The text goes out in pieces of at most 1,024 characters, the last one with a line feed.
void PrintText(const char* text) {
    size_t left = std::strlen(text);
    // Room for a full piece of 1,024 characters plus the line feed and the zero that the last
    // piece may need.
    char piece[kPrintArea + 2];
    // The body runs at least once, so an empty text still gives a line feed. A text of 2,500
    // characters goes out as 1,024, 1,024 and 452 characters, the last with the line feed added.
    do {
        const size_t n = left < kPrintArea ? left : kPrintArea;
        std::memcpy(piece, text, n);
        piece[n] = '\0';
        left -= n;
        text += n;
        if (left == 0) std::strcat(piece, "\n");
        XmlOutput(piece);
    } while (left > 0);
}

// Replaces the value of every secret member in the document, at every depth. The walk is a
// loop over the cursor, never deeper than a loaded document can be.
void MaskSecrets(CTinyXMLWrapper& doc, const TXmlEngine& engine) {
    if (!doc.ResetPos()) return;
    int depth = 0;
    for (;;) {
        if (engine.IsSecretName(doc.GetTagName())) (void)doc.SetAttrib("Value", "***");
        // IntoElem may succeed with no element under the cursor, which shows as a null tag name.
        // The step is then undone, so that depth counts only levels really entered.
        if (depth < CTinyXMLWrapper::kMaxLoadDepth && doc.IntoElem()) {
            if (doc.GetTagName() != nullptr) {
                ++depth;
                continue;
            }
            (void)doc.OutOfElem();
        }
        // Climbs until some level has a next sibling. Running out of siblings at depth 0 ends the
        // walk, with the cursor left wherever it stopped.
        while (!doc.NextSiblingElem()) {
            if (depth == 0 || !doc.OutOfElem()) return;
            --depth;
        }
    }
}

void SaveCopy(const CTinyXMLWrapper& doc, uint16_t event) {
    char name[32];
    std::snprintf(name, sizeof name, "%d.xml", event);
    if (!doc.SaveFile(name)) xmlPrintf(XML_LOG_ERROR, "fail to save %s!\n", name);
}

// The plain operation: the bytes and a terminating zero, when both fit.
bool PlainCopy(const char* data, uint32_t length, char* out, uint32_t capacity, const char* who) {
    if (!XmlPlainFits(length, capacity, who)) return false;
    std::memcpy(out, data, length);
    out[length] = '\0';
    return true;
}

}  // namespace

bool XmlPlainFits(uint32_t length, uint32_t capacity, const char* who) {
    // Testing for zero first keeps capacity - 1 from wrapping around, and comparing this way
    // avoids the overflow that length + 1 could have. With capacity 100, a length of 99 fits and
    // 100 is refused.
    if (capacity == 0 || length > capacity - 1) {
        xmlPrintf(XML_LOG_ERROR, "[%s]: %u bytes do not fit %u!\n", who, length, capacity);
        return false;
    }
    return true;
}

void XmlOutput(const char* text) {
    // The pointer is loaded once, so a concurrent XmlSetOutput(nullptr) cannot clear it between
    // the test and the call.
    if (XmlOutputFn fn = g_pfnOutput.load()) {
        fn(text);
    } else {
        // The text goes in as an argument, not as the format, because message content may contain
        // percent signs.
        BexPrintf(1, 0, "%s", text);  // the platform's screen: the debug shell's client
    }
}

void XmlSetOutput(XmlOutputFn output) {
    g_pfnOutput.store(output);
}

void xmlPrintf(int level, const char* format, ...) {
    if (format == nullptr) return;
    // Errors pass whatever the mask says. The range test must come before the shift, which is
    // undefined for a negative count or one above 31.
    if (level != XML_LOG_ERROR && (level < 0 || level > 31 || !(g_dwLogMask & (1u << level)))) {
        return;
    }
    char text[kPrintArea];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (text[0] == '\0') return;
    const char* label = level == XML_LOG_ERROR   ? "XML_ERROR"
                        : level == XML_LOG_INFO  ? "XML_INFO"
                        : level == XML_LOG_DEBUG ? "XML_DEBUG"
                                                 : "";
    // The longest label has 9 characters, so the prefix takes 13; with 1,023 characters of text
    // and the zero that makes 1,037 of the 1,040 bytes.
    char line[kPrintArea + 16];
    std::snprintf(line, sizeof line, "[%s]: %s", label, text);
    XmlOutput(line);
}

int InitXMLEngine(const TXDATAINFO* const* atomTable, const TXDATAINFO* const* enumTable,
                  const TXDATAINFO* const* structTable, uint16_t atomLow, uint16_t atomHigh,
                  uint16_t enumHigh, uint16_t endType) {
    std::lock_guard<std::mutex> lock(g_engineLock);
    int slot = 0;
    while (slot < XML_MAX_ENGINES && g_slotTaken[slot]) ++slot;
    if (slot == XML_MAX_ENGINES) return -1;
    g_slotTaken[slot] = true;
    if (atomTable == nullptr || enumTable == nullptr || structTable == nullptr) {
        xmlPrintf(XML_LOG_ERROR, "InitXMLEngine: TXDATAINFO Input is NULL!\n");
        return -1;
    }
    TXmlEngine& e = g_engines[slot];
    e.ppAtoms = atomTable;
    e.ppEnums = enumTable;
    e.ppStructs = structTable;
    e.wAtomLow = atomLow;
    e.wAtomHigh = atomHigh;
    e.wEnumHigh = enumHigh;
    e.wEnd = endType;
    // Atom ids are 1 to 10 for every engine, so an atom table never holds more rows.
    const uint32_t atomSpan = atomHigh > atomLow ? atomHigh - atomLow - 1 : 0;
    // Both bounds lie outside the range: with atomLow 0 and atomHigh 11 the span is 11 - 0 - 1 =
    // 10, and id 1 sits at index 0.
    e.dwAtomCount = CountRows(atomTable, std::min<uint32_t>(atomSpan, kAtomKinds));
    // The comparison guards the subtraction: equal bounds would give -1, which becomes
    // 4,294,967,295 as a span and would let the count run far past the table.
    e.dwEnumCount = CountRows(enumTable, enumHigh > atomHigh ? enumHigh - atomHigh - 1 : 0);
    e.dwStructCount = CountRows(structTable, endType > enumHigh ? endType - enumHigh - 1 : 0);
    for (uint32_t i = 0; i < e.dwStructCount; ++i) {
        // Only a row of type endType stops this loop, so each struct table must be closed with one
        // that uses the same endType as this call.
        for (const TXDATAINFO* row = structTable[i]; row->type != endType; ++row) {
            if ((row->flags & QVX_ROW_SECRET) != 0 && row->member != nullptr) {
                // Secrets are kept by name alone for the whole engine: a member marked in one
                // struct is masked in debug output wherever an element has that name.
                e.secretNames.insert(row->member);
            }
        }
    }
    e.bReady = true;
    // Must stay the last write to the engine: a reader that sees true here also sees all the
    // fields stored before it.
    g_engineReady[slot].store(true, std::memory_order_release);
    return slot;
}

const TXmlEngine* XmlGetEngine(int engine) {
    if (engine < 0 || engine >= XML_MAX_ENGINES) return nullptr;
    return g_engineReady[engine].load(std::memory_order_acquire) ? &g_engines[engine] : nullptr;
}

EmXmlMemberForm XmlMemberForm(const TXmlEngine& engine, const TXDATAINFO& row, bool matrixAllowed) {
    const bool isStruct = engine.IsStruct(row.type);
    if (!engine.IsAtom(row.type) && !engine.IsEnum(row.type) && !isStruct) {
        xmlPrintf(XML_LOG_ERROR, "Member %s of unknown type %u!\n", row.member, row.type);
        return EmXmlMemberForm::Unknown;
    }
    // Tested first, so a member with several rows becomes a matrix before the array and text cases
    // can claim it. Where matrices are not allowed, an emxS8 member with count 32 and rows 4 falls
    // through to String instead.
    if (matrixAllowed && row.count > 1 && row.rows > 1) return EmXmlMemberForm::Matrix;
    // For emxS8 the count is a text length, not a number of elements. A count of 5 gives
    // ValueArray for another atom type but String for emxS8, and a count of 1 gives Value for
    // both.
    if (row.count > 1 && row.type != emxS8) {
        return isStruct ? EmXmlMemberForm::StructArray : EmXmlMemberForm::ValueArray;
    }
    if (row.count > 1) return EmXmlMemberForm::String;
    return isStruct ? EmXmlMemberForm::Struct : EmXmlMemberForm::Value;
}

uint32_t XmlNextOffset(const TXmlEngine& engine, const TXDATAINFO* row, uint32_t d) {
    const TXDATAINFO& next = row[1];
    if (next.type == engine.wEnd) {
        // The end row has no offset to measure from, so the member's own size is used: at d = 100,
        // 3 items of 4 bytes give 112.
        const uint32_t o = d + row->count * row->size;
        xmlPrintf(XML_LOG_INFO, "patData[i+1].type = emxDataTypeEnd, offset update to: %u\n", o);
        return o;
    }
    // Taking the difference of the declared offsets carries any padding between members along: at
    // d = 100, offsets 4 and 12 give 108, even if the member itself has only 5 bytes.
    const uint32_t o = d + (next.offset - row->offset);
    xmlPrintf(XML_LOG_INFO, "offset update to: %u\n", o);
    return o;
}

uint32_t XML_EventBufferLen(const TQvxBodyField* desc) {
    if (desc == nullptr) {
        xmlPrintf(XML_LOG_ERROR, "ptDataNode is NULL, return!\n");
        return 0;
    }
    return QvxMsgGetBodyLength(desc);
}

bool XML_CompressString(const char* text, uint32_t length, uint32_t opsType, char* out,
                        uint32_t* outLength, int* resultKind) {
    if (text == nullptr || length == 0 || out == nullptr || outLength == nullptr) {
        xmlPrintf(XML_LOG_ERROR, "[XML_CompressString]: Invalid input params!\n");
        return false;
    }
    if (opsType > emXMLOpsNone4) {
        xmlPrintf(XML_LOG_ERROR, "No EmXMLOpsType match!\n");
        return false;
    }
    // Read before anything is written, because outLength carries the capacity in and the written
    // length out.
    const uint32_t capacity = *outLength;
    // Exactly 24,576 characters are still copied; 24,577 are compressed. Only this switch reports
    // XML_RESULT_COMPRESSED, and it does so before compression has succeeded; a caller that asks
    // for emXMLOpsCompressAlways finds resultKind untouched.
    if (opsType == emXMLOpsCompressLong && length > XML_MAX_STRING_LEN) {
        if (resultKind != nullptr) *resultKind = XML_RESULT_COMPRESSED;
        xmlPrintf(XML_LOG_DEBUG, "xml string length:%u %s, need compress!\n", length,
                  "exceeds XML_MAX_STRING_LEN(1024*24)");
        opsType = emXMLOpsCompressAlways;
    }
    switch (opsType) {
        case emXMLOpsPlain:
        case emXMLOpsCompressLong:
            if (!PlainCopy(text, length, out, capacity, "XML_CompressString")) return false;
            *outLength = length;
            return true;
        case emXMLOpsCompressAlways: {
            CLZWCompressFile coder;
            uint32_t n = 0;
            const bool ok = coder.Compress(reinterpret_cast<const uint8_t*>(text), length,
                                           reinterpret_cast<uint8_t*>(out), capacity, &n);
            if (!ok) {
                xmlPrintf(XML_LOG_ERROR, "[XML_CompressString]: fail to compress string!\n");
                return false;
            }
            out[n] = '\0';
            *outLength = n;
            xmlPrintf(XML_LOG_INFO, "Compress before %u vs after %u\n", length, n);
            // The limit holds for the compressed form too, even if it fitted the caller's area. On
            // this failure out and outLength have already been changed.
            if (n > XML_MAX_STRING_LEN) {
                xmlPrintf(XML_LOG_ERROR,
                          "After compressing, xml string length %u still exceeds "
                          "XML_MAX_STRING_LEN(1024*24)!\n",
                          n);
                return false;
            }
            return true;
        }
        // Operations 3 and 4 succeed without touching out, and outLength still holds the capacity,
        // not a written length.
        default:
            return true;
    }
}

bool XML_ExpandString(const char* data, uint32_t length, uint32_t opsType, char* out,
                      uint32_t capacity, bool compressed) {
    if (data == nullptr || length == 0 || out == nullptr) {
        xmlPrintf(XML_LOG_ERROR, "[XML_ExpandString]: Invalid input params!\n");
        return false;
    }
    if (opsType > emXMLOpsNone4) {
        xmlPrintf(XML_LOG_ERROR, "No EmXmlOpsType match!\n");
        return false;
    }
    // The compressed flag matters only for emXMLOpsCompressLong, where the sender's choice
    // depended on the length; the plain operation copies and emXMLOpsCompressAlways expands
    // whatever the flag says.
    const bool expand =
        opsType == emXMLOpsCompressAlways || (opsType == emXMLOpsCompressLong && compressed);
    // Has to come before the plain copy, since expand is false for operations 3 and 4 as well.
    if (opsType > emXMLOpsCompressAlways) return true;
    if (!expand) return PlainCopy(data, length, out, capacity, "XML_ExpandString");
    CLZWCompressFile coder;
    uint32_t n = 0;
    if (!coder.Expand(reinterpret_cast<const uint8_t*>(data), length,
                      reinterpret_cast<uint8_t*>(out), capacity, &n)) {
        xmlPrintf(XML_LOG_ERROR, "[XML_ExpandString]: fail to expand string!\n");
        return false;
    }
    out[n] = '\0';
    xmlPrintf(XML_LOG_INFO, "Decompress before %u vs after %u\n", length, n);
    return true;
}

namespace {

bool WantsDebugOutput(uint16_t event) {
    // Callers ask this before they parse or copy a document, so with the switches off a message
    // costs only a few atomic loads.
    const bool mine = event != 0 && event == g_wSaveEvent;
    return g_bAllSave || (mine && (g_bPrint || g_bSave));
}

// Prints and saves the masked copy as the shell asked for.
void OutputMasked(CTinyXMLWrapper& copy, const TXmlEngine& engine, uint16_t event, bool decoding) {
    const bool all = g_bAllSave;
    const bool mine = event != 0 && event == g_wSaveEvent;
    MaskSecrets(copy, engine);
    auto masked = std::make_unique<char[]>(XML_TEXT_AREA_LEN);
    uint32_t length = XML_TEXT_AREA_LEN;
    // The masking walk has moved the cursor, so it goes back to the top before printing.
    if (!copy.ResetPos() || !copy.Print(masked.get(), &length)) return;
    if (all) {
        PrintText(masked.get());
        if (g_bSave) SaveCopy(copy, g_wSaveEvent);
    }
    if (mine) {
        if (g_bPrint) {
            PrintText(masked.get());
            // Clearing the flag makes the print end with the first decoded message of the event;
            // xmlsave has to be called again for another.
            if (decoding) g_bPrint = false;
        }
        if (g_bSave) SaveCopy(copy, event);
    }
}

}  // namespace

void XmlDebugOutput(const TXmlEngine& engine, const char* text, uint16_t event, bool decoding) {
    if (!WantsDebugOutput(event)) return;
    // Print and save a copy in which secret members show "***".
    CTinyXMLWrapper copy;
    // Masking needs the elements, so a text that does not parse is dropped rather than printed
    // with its secrets readable.
    if (!copy.Load(text)) return;
    OutputMasked(copy, engine, event, decoding);
}

void XmlDebugOutput(const TXmlEngine& engine, const CTinyXMLWrapper& doc, uint16_t event,
                    bool decoding) {
    if (!WantsDebugOutput(event)) return;
    CTinyXMLWrapper copy;
    // Masking overwrites values, so it must not run on the caller's document, which may still be
    // decoded.
    copy.CopyDocument(doc);
    OutputMasked(copy, engine, event, decoding);
}

void xmlver() {
    OutputF("%s\n", kVersion);
}

void xmlhelp() {
    XmlOutput("xmlver(): print the version of xml engine module\n");
    XmlOutput("xmlloglevel(): set xml engine module log level\n");
    XmlOutput("xmllogon(): print all xml engine module log\n");
    XmlOutput("xmllogoff(): reset xml engine log level(XML_LOG_ERROR)\n");
    XmlOutput("xmlsave(): print the exact event xml string and save it to file\n");
}

void xmlloglevel(uint32_t level) {
    if (level > 3) {
        XmlOutput("Input level should be in range [0, 3]\n");
    } else {
        // Bit 0 of the level adds info and bit 1 adds debug, while errors stay on: levels 0, 1, 2
        // and 3 give masks 1, 3, 5 and 7.
        g_dwLogMask = 1u | (1u << (level & 1)) | (1u << (level & 2));
    }
    PrintStatus();
}

void xmllogon() {
    g_dwLogMask = 5;
    PrintStatus();
}

void xmllogoff() {
    g_dwLogMask = 1;
    PrintStatus();
}

void xmlsave(uint16_t event, uint32_t print, uint32_t save) {
    XmlOutput("Usage: 1st, wEvent(29001-29999); 2nd, wPrint(0 or 1); 3rd, wSave(0 or 1).");
    if (event == 0) {
        XmlOutput("Input Event is 0, illegal!\n");
        return;
    }
    // Stored before the two flags are checked: a flag above 1 is reported and keeps its former
    // value, while the new event and the other flag still take effect.
    g_wSaveEvent = event;
    if (print <= 1) {
        g_bPrint = print == 1;
    } else {
        OutputF("wPrint input %u error, should be 1 or 0!\n", print);
    }
    if (save <= 1) {
        g_bSave = save == 1;
    } else {
        OutputF("wSave input %u error, should be 1 or 0!\n", save);
    }
}

void xmlsaveon() {
    g_bAllSave = true;
    OutputF("Usage: xmlsaveon g_bAllSave->%d \n", 1);
}

void xmlsaveoff() {
    g_bAllSave = false;
    OutputF("Usage: xmlsaveoff g_bAllSave->%d \n", 0);
}
