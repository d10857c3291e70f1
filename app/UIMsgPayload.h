// What the parameters of a UI message id point to, for the ids whose senders pass the address
// of data that lives only during their own call (a handler's local copy of a received record).
//
// The UI event bus posts every id on, so a page handles it after the sender has returned. For
// the ids listed here the bus copies the pointed-to data when the id is posted and hands the
// pages the copy's address instead; the copy is freed after the last window has handled the id.
// Ids whose parameters are plain values, or point to data that lives on (a controller's stored
// record, a session member), are not listed and travel unchanged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

enum class EmPayloadKind : uint8_t {
    kNone,      // a plain value, passed on unchanged
    kBytes,     // a record or value of a fixed size
    kWideText,  // a terminated wide text, copied up to its terminator (at most nMax characters)
};

struct TPayloadParam {
    EmPayloadKind emKind = EmPayloadKind::kNone;
    size_t nSize = 0;  // bytes for kBytes; the most characters for kWideText
};

struct TUIMsgPayload {
    uint32_t dwMsgId = 0;
    TPayloadParam tWParam;
    TPayloadParam tLParam;
};

// The description of an id, or nothing when neither parameter needs a copy.
std::optional<TUIMsgPayload> FindUIMsgPayload(uint32_t dwMsgId);
// Every id with a description, for the record.
const TUIMsgPayload* GetUIMsgPayloads(size_t& count);
