// The platform's wire form: the 39-byte message header in network byte order and the raw
// frame prefix. The header's three reference fields travel as zeros from this program and
// are never taken from the wire.
#pragma once

#include <cstdint>

#include "platform/bexdef.h"

constexpr uint32_t BEX_RAW_PREFIX_LEN = 11;
constexpr char BEX_RAW_MAGIC[8] = "vuskorn";  // 7 bytes on the wire, no terminator

// Writes the header of msg (its length and alias length as they stand) into out.
void BexHeadEncode(const CMessage& msg, uint8_t out[BEX_MSG_HEAD_LEN]);
// Reads a header: the integer fields; content, output, dstalias and outlen come out zero.
void BexHeadDecode(const uint8_t in[BEX_MSG_HEAD_LEN], CMessage* msg);
void BexRawPrefixEncode(uint32_t payloadLen, uint8_t out[BEX_RAW_PREFIX_LEN]);
// True when the first 7 bytes are the raw magic; the payload length is stored then.
bool BexRawPrefixDecode(const uint8_t in[BEX_RAW_PREFIX_LEN], uint32_t* payloadLen);
