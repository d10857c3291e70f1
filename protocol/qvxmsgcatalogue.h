#pragma once
// The event catalogue of the terminal protocol: for every event id its name and the
// description of its body (an ordered list of typed fields closed by an emxDataTypeEnd row).
//
// The registry is built once by QvxMsgInit, on the UI thread while the application starts and
// before any terminal message is posted or received; afterwards it is only read, from any
// thread, without a lock. Event ids of the outer range (QVX_OUTER_FIRST <= id <
// QVX_OUTER_LAST) carry the events exchanged with the terminal; the inner range is reserved
// for messages inside a device and stays empty.
//
// Event names map to ids through CQvxHashMap keyed by the 65599 hash of the name (hash kind
// 1), which is also the EventHash that the XML form of a message carries.

#include <cstddef>
#include <cstdint>

constexpr uint16_t QVX_OUTER_FIRST = 40402;
constexpr uint16_t QVX_OUTER_LAST = 44012;
constexpr uint16_t QVX_INNER_FIRST = 45403;
constexpr uint16_t QVX_INNER_LAST = 45573;

// One field of an event body: size x count bytes, fields follow each other without gaps.
struct TQvxBodyField {
    uint16_t type;         // type id (atom, enumeration or record; emxDataTypeEnd ends the list)
    uint16_t size;         // bytes of one element
    const char* typeName;  // the type's name ("" in the end row)
    uint32_t count;        // number of elements
};

// A catalogue entry; id 0 marks an empty entry (no name, no body description).
struct TQvxEventEntry {
    uint16_t id;
    const char* name;
    const TQvxBodyField* body;
};

// Builds the registry and registers every event. Returns 1 when built, 0 when a step failed
// (then nothing is registered and lookups find no event). Later calls return the first
// call's result without building again. Also registers the layer's shell commands.
[[nodiscard]] int QvxMsgInit();
// Registers the message layer's commands of the debug shell (called by QvxMsgInit).
void QvxRegisterShellCmds();

// The entry of an outer id (empty when nothing is registered there); nullptr, with a line on
// standard output, for any other id.
const TQvxEventEntry* QvxMsgGetEvent(uint16_t id);

// The name of an outer or inner id's event (nullptr for an empty entry); the text
// " Message is not init!" for an id outside both ranges.
const char* QvxMsgGetEventName(uint16_t id);

// Id of the outer event with exactly that name (case-sensitive), or 0.
uint16_t QvxMsgGetEventIdByName(const char* name);

// Looks a kind-1 name hash up in the name map: true and the event id when found.
bool QvxMsgFindEventByHash(uint32_t hash, uint16_t& id);

// Body length of a body description: the sum of size x count over its fields (fields with
// count 0xFFFFFFFF do not count); 0 for nullptr.
uint32_t QvxMsgGetBodyLength(const TQvxBodyField* body);

// Every registered event in id order (the generated catalogue), e.g. for listings and peers.
const TQvxEventEntry* QvxMsgGetCatalogue(size_t& count);

// True when the body of the catalogue's event carries a member that the catalogue marks
// secret (a password or a key), at any depth of its records. Needs no registry.
bool QvxMsgBodyHasSecret(uint16_t id);

// Slot of the XML engine instance the registry initialised, or -1.
int QvxMsgGetXmlEngine();
