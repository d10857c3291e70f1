// The message stream of the two-process stress test, shared by the test and its peer
// (bex_stream_peer): message n carries n and a checksum of its bytes, its size and bytes
// follow from n alone, so the receiver checks each one without being told what was sent.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/bex.h"

namespace bexstress {

constexpr uint16_t kStreamEvent = 0x5A01;
constexpr uint16_t kTestApp = 81;  // the stream's receiver in the test process
constexpr uint16_t kPeerApp = 90;  // the stream's receiver in the peer process
constexpr uint16_t kHeadLen = 8;   // sequence number and checksum, little-endian u32 each

inline uint32_t Mix(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// Mostly small bodies, a quarter up to 1 KiB, one in twenty up to 8 KiB, one in a thousand
// up to the largest body the platform carries.
inline uint16_t BodySize(uint32_t seq) {
    const uint32_t r = Mix(seq);
    const uint32_t kind = r % 1000, v = r / 1000;
    if (kind < 700) return static_cast<uint16_t>(kHeadLen + v % 57);
    if (kind < 950) return static_cast<uint16_t>(65 + v % 960);
    if (kind < 999) return static_cast<uint16_t>(1025 + v % 7168);
    return static_cast<uint16_t>(8193 + v % (65535 - 8193 + 1));
}

// FNV-1a over the sequence number and the bytes after the head.
inline uint32_t Checksum(uint32_t seq, const uint8_t* payload, size_t n) {
    uint32_t h = 2166136261U;
    for (int i = 0; i < 4; ++i) h = (h ^ ((seq >> (8 * i)) & 0xFF)) * 16777619U;
    for (size_t i = 0; i < n; ++i) h = (h ^ payload[i]) * 16777619U;
    return h;
}

inline void PutU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline uint32_t GetU32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Writes message seq into body (room for 65,535 bytes); its length.
inline uint16_t Fill(uint32_t seq, uint8_t* body) {
    const uint16_t len = BodySize(seq);
    uint32_t x = Mix(seq ^ 0x9E3779B9U) | 1;
    for (uint16_t i = kHeadLen; i < len; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        body[i] = static_cast<uint8_t>(x);
    }
    PutU32(body, seq);
    PutU32(body + 4, Checksum(seq, body + kHeadLen, len - kHeadLen));
    return len;
}

// Posts messages 0 to count - 1 from application `from` to application `to` on the node,
// each waiting for room as long as a post does; the posts that failed.
inline uint32_t PostStream(uint32_t count, uint16_t from, uint16_t to, uint32_t node) {
    std::vector<uint8_t> body(65535);
    uint32_t failed = 0;
    for (uint32_t seq = 0; seq < count; ++seq) {
        const uint16_t len = Fill(seq, body.data());
        if (BexPost(MAKEIID(to, 1), kStreamEvent, body.data(), len, node, MAKEIID(from, 1), 0,
                    2000) != 0)
            ++failed;
    }
    return failed;
}

// Checks received messages against the stream: each must come after the one before, whole.
// Counts the faults (a message again or out of order, a wrong size, a wrong checksum) and
// keeps the first one's description; gaps are counted apart.
class CStreamCheck {
public:
    // True when the message is intact and comes after every message taken before it.
    bool Take(const uint8_t* body, uint16_t len) {
        ++m_received;
        if (body == nullptr || len < kHeadLen) return Fault("short body of " + std::to_string(len));
        const uint32_t seq = GetU32(body);
        if (seq < m_next)
            return Fault("message " + std::to_string(seq) + " again or out of order, expected " +
                         std::to_string(m_next));
        if (seq > m_next) {  // a gap: what lies in it was lost; the message itself may be good
            ++m_gaps;
            m_lost += seq - m_next;
        }
        m_next = seq + 1;
        if (len != BodySize(seq))
            return Fault("message " + std::to_string(seq) + " of " + std::to_string(len) +
                         " bytes, expected " + std::to_string(BodySize(seq)));
        if (GetU32(body + 4) != Checksum(seq, body + kHeadLen, len - kHeadLen))
            return Fault("message " + std::to_string(seq) + " corrupted");
        return true;
    }
    uint32_t Received() const { return m_received; }
    uint32_t Next() const { return m_next; }
    uint32_t Faults() const { return m_faults; }
    // Gaps in the sequence and the messages missing in them; not counted as faults.
    uint32_t Gaps() const { return m_gaps; }
    uint32_t Lost() const { return m_lost; }
    const std::string& FirstFault() const { return m_first; }

private:
    bool Fault(const std::string& what) {
        if (m_faults++ == 0) m_first = what;
        return false;
    }
    uint32_t m_received = 0, m_next = 0, m_faults = 0, m_gaps = 0, m_lost = 0;
    std::string m_first;
};

}  // namespace bexstress
