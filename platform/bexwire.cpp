/*
 * Converts message headers and raw-frame prefixes to and from big-endian wire bytes, one byte at a
 * time, so the host's byte order and struct padding play no part. Encode and decode use the same
 * offsets in mirror image, so a field moved in one must move in the other.
 */
#include "platform/bexwire.h"

#include <cstring>

namespace {

void Put32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}
void Put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v);
}
uint32_t Get32(const uint8_t* p) {
    // The casts come before the shifts because a byte promotes to signed int, where 0x80 shifted
    // by 24 would not fit.
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}
uint16_t Get16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

}  // namespace

void BexHeadEncode(const CMessage& msg, uint8_t out[BEX_MSG_HEAD_LEN]) {
    std::memset(out, 0, BEX_MSG_HEAD_LEN);
    Put32(out + 0, msg.srcnode);
    Put32(out + 4, msg.dstnode);
    Put32(out + 8, msg.dstid);
    Put32(out + 12, msg.srcid);
    Put16(out + 16, msg.type);
    Put16(out + 18, msg.event);
    Put16(out + 20, msg.length);
    // 22..25 content, 26..29 output, 30..31 outlen, 32..33 reserved, 34..37 dstalias: zero.
    out[38] = msg.dstaliaslen;
}

void BexHeadDecode(const uint8_t in[BEX_MSG_HEAD_LEN], CMessage* msg) {
    std::memset(msg, 0, sizeof(*msg));
    msg->srcnode = Get32(in + 0);
    msg->dstnode = Get32(in + 4);
    msg->dstid = Get32(in + 8);
    msg->srcid = Get32(in + 12);
    msg->type = Get16(in + 16);
    msg->event = Get16(in + 18);
    msg->length = Get16(in + 20);
    msg->dstaliaslen = in[38];
}

void BexRawPrefixEncode(uint32_t payloadLen, uint8_t out[BEX_RAW_PREFIX_LEN]) {
    std::memcpy(out, BEX_RAW_MAGIC, 7);
    Put32(out + 7, payloadLen);
}

bool BexRawPrefixDecode(const uint8_t in[BEX_RAW_PREFIX_LEN], uint32_t* payloadLen) {
    // Comparing 7 bytes leaves out the array's terminator. On a mismatch *payloadLen keeps its old
    // value.
    if (std::memcmp(in, BEX_RAW_MAGIC, 7) != 0) return false;
    // A null payloadLen asks only whether the magic matches.
    if (payloadLen != nullptr) *payloadLen = Get32(in + 7);
    return true;
}
