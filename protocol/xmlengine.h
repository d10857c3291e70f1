#pragma once

#include <cstdint>

#include "protocol/qvxmsgcatalogue.h"
#include "protocol/qvxtypetable.h"

class CTinyXMLWrapper;

// The XML message engine: turns the body of a terminal-protocol message (a wire record in
// memory) into an XML document and back, driven only by type descriptions. It knows
// nothing of individual events.
//
// Up to XML_MAX_ENGINES engines can be registered, each with its own type tables; every
// call names the engine slot it works with. Encoding and decoding share nothing but the
// read-only tables and the debug switches, so they may run on any thread at once.
//
// Every message is one document:
//   <Root Version="1.0">
//       <MSG_BODY EventID="..." EventName="..." EventHash="...">
//           one element per field of the body description, in order
//       </MSG_BODY>
//   </Root>
// printed by TinyXML (four-space indent, a line feed after each line).

constexpr uint32_t XML_MAX_STRING_LEN = 1024 * 24;
// Text areas hold at most 65,536 characters and a terminating zero.
constexpr uint32_t XML_TEXT_AREA_LEN = 65537;
constexpr int XML_MAX_ENGINES = 8;
// Count of a body field that both walks skip.
constexpr uint32_t XML_SKIPPED_FIELD = 0xFFFFFFFF;

// Operation of the compress and expand step.
enum EmXMLOpsType : uint32_t {
    emXMLOpsPlain = 0,           // copy
    emXMLOpsCompressLong = 1,    // compress above XML_MAX_STRING_LEN / expand when flagged
    emXMLOpsCompressAlways = 2,  // always compress / always expand
    emXMLOpsNone3 = 3,           // accepted, nothing is done
    emXMLOpsNone4 = 4,
};

// Result kind reported by XML_Encode; left as the caller set it otherwise.
constexpr int XML_RESULT_COMPRESSED = 1;
constexpr int XML_RESULT_EMPTY = 2;

// Log levels of xmlPrintf.
constexpr int XML_LOG_ERROR = 0;
constexpr int XML_LOG_INFO = 1;
constexpr int XML_LOG_DEBUG = 2;

// Registers an engine with its tables and type-id bounds. The enumeration and struct tables
// end with a null pointer; the atom table holds at most the ten atoms (ids 1 to 10, the same
// for every engine) and may end earlier with a null pointer. Returns its slot 0 to 7, or -1.
int InitXMLEngine(const TXDATAINFO* const* atomTable, const TXDATAINFO* const* enumTable,
                  const TXDATAINFO* const* structTable, uint16_t atomLow, uint16_t atomHigh,
                  uint16_t enumHigh, uint16_t endType);

// Sum of size x count over the fields of a body description (0 when it is missing).
uint32_t XML_EventBufferLen(const TQvxBodyField* desc);

// Writes the message text of a body (or its compressed form) into `out`. The body must
// hold the description's whole length. `outLength` holds the capacity of `out` on entry
// and the length written on success: the text with its terminating zero, or 0 with
// resultKind XML_RESULT_EMPTY for an empty body.
[[nodiscard]] bool XML_Encode(const TQvxBodyField* desc, const uint8_t* body, uint16_t bodyLength,
                              uint32_t opsType, char* out, uint32_t* outLength, int* resultKind,
                              uint16_t eventId, const char* eventName, uint32_t eventHash,
                              int engine);

// Fills a body from a message text. `bodyLength` holds the capacity of `body` on entry and
// the decoded length on return. Lenient: members that are missing or do not match are
// logged and skipped.
[[nodiscard]] bool XML_Decode(const TQvxBodyField* desc, const char* text, uint32_t textLength,
                              uint32_t opsType, uint8_t* body, uint32_t* bodyLength,
                              bool compressed, uint16_t eventId, const char* eventName, int engine);

// The same in two steps, so that a received text is parsed once for every reader of it:
// XML_LoadMessage expands and parses the text into `doc` (false when it is no document or
// nests too deep); XML_DecodeDoc fills the body from it (it reads the cursor from the top
// and takes the elements it reads out of the document); XML_GetDocAttri reads one attribute
// of MSG_BODY as XML_GetEventAttri does.
[[nodiscard]] bool XML_LoadMessage(const char* text, uint32_t textLength, uint32_t opsType,
                                   bool compressed, CTinyXMLWrapper& doc);
[[nodiscard]] bool XML_DecodeDoc(const TQvxBodyField* desc, CTinyXMLWrapper& doc, uint8_t* body,
                                 uint32_t* bodyLength, uint16_t eventId, int engine);
[[nodiscard]] bool XML_GetDocAttri(CTinyXMLWrapper& doc, const char* attribute, char* out,
                                   uint32_t capacity);

// The compress and expand step. Both always leave a terminating zero after what they
// write and fail when that does not fit `out`. XML_CompressString takes the capacity of
// `out` in `outLength` and reports the length written (without the added zero).
[[nodiscard]] bool XML_CompressString(const char* text, uint32_t length, uint32_t opsType,
                                      char* out, uint32_t* outLength, int* resultKind);
[[nodiscard]] bool XML_ExpandString(const char* data, uint32_t length, uint32_t opsType, char* out,
                                    uint32_t capacity, bool compressed);

// Readers of one attribute of MSG_BODY. A text without MSG_BODY gives true and leaves the
// output untouched. Values that do not fit `capacity` (with their zero) fail.
[[nodiscard]] bool XML_GetEventAttri(const char* text, const char* attribute, char* out,
                                     uint32_t capacity);
[[nodiscard]] bool XML_GetEventHash(const char* text, uint32_t length, uint32_t opsType,
                                    uint32_t* hash, bool compressed);
[[nodiscard]] bool XML_GetEventName(const char* text, uint32_t length, uint32_t opsType, char* name,
                                    uint32_t capacity, bool compressed);

// The engine's log print: errors always, info and debug when switched on.
void xmlPrintf(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Where the engine's prints and the text of its debug commands go. By default the
// platform's screen output (the debug shell's client); nullptr restores that.
using XmlOutputFn = void (*)(const char* text);
void XmlSetOutput(XmlOutputFn output);

// Debug commands of the shell.
void xmlver();
void xmlhelp();
void xmlloglevel(uint32_t level);
void xmllogon();
void xmllogoff();
void xmlsave(uint16_t event, uint32_t print, uint32_t save);
void xmlsaveon();
void xmlsaveoff();
