/*
 * Compresses bytes into LZW codes of growing width and expands them again. Both directions rebuild
 * the same string table from the data as they go, so the stream carries no table and both must add
 * entries and widen codes in step. The compressor finds entries by hashing a prefix code with a
 * byte, while the expander indexes the same arrays directly by code. Each public call allocates
 * fresh tables, sets the memory areas, runs the coder and reports the write position as the output
 * length.
 */
#include "protocol/lzw.h"

#include <cstdarg>
#include <cstdio>
#include <new>

namespace {

constexpr int kTableSize = 5021;  // prime, above the 3,839 codes that can be assigned
constexpr int kTableAlloc = kTableSize + 1;
constexpr int kHashingShift = 4;
constexpr int kFirstCode = 256;
constexpr int kLastCode = 4094;
constexpr int kMinBits = 9;
constexpr int kMaxBits = 12;
constexpr size_t kDecodeStackSize = 65535;

constexpr int BitLimit(int bits) {
    return (1 << bits) - 1;
}

// The coder reports on the standard output, not in the engine's log.
__attribute__((format(printf, 1, 2))) void LzwPrint(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
}

}  // namespace

CLZWImpl::CLZWImpl() : m_abyDecodeStack(kDecodeStackSize) {}

CLZWImpl::~CLZWImpl() = default;

bool CLZWImpl::AllocTables() {
    FreeTables();
    // The nothrow form turns a failed allocation into a null pointer, which is reported as false
    // below after the other tables are released.
    m_pnCodeValue.reset(new (std::nothrow) int32_t[kTableAlloc]());
    m_pnPrefixCode.reset(new (std::nothrow) int32_t[kTableAlloc]());
    m_pbyAppendChar.reset(new (std::nothrow) uint8_t[kTableAlloc]());
    if (!m_pnCodeValue || !m_pnPrefixCode || !m_pbyAppendChar) {
        FreeTables();
        return false;
    }
    return true;
}

void CLZWImpl::FreeTables() {
    m_pnCodeValue.reset();
    m_pnPrefixCode.reset();
    m_pbyAppendChar.reset();
}

// Returns the slot that holds the pair, or the free slot where it belongs. The first index stays
// below 4096, because the shifted byte is at most 4080 and a code at most 4094. For byte 98 after
// code 97 it is 1568 ^ 97 = 1601 with a step of 3420, so a collision leads on to slot 3202.
int CLZWImpl::FindSlot(int stringCode, int character) const {
    int index = (character << kHashingShift) ^ stringCode;
    // The table size is prime, so a step from 1 to 5020 reaches every slot. Index 0 would give a
    // step of 5021, which lands on the same slot forever, hence the 1. At most 3839 slots are ever
    // taken, so the search ends.
    const int offset = index == 0 ? 1 : kTableSize - index;
    for (;;) {
        if (m_pnCodeValue[index] == -1) return index;
        if (m_pnPrefixCode[index] == stringCode && m_pbyAppendChar[index] == character) {
            return index;
        }
        index -= offset;
        if (index < 0) index += kTableSize;
    }
}

bool CLZWImpl::OutputCode(uint32_t code) {
    // A code wider than the current width would overwrite bits already waiting in the buffer.
    if (code >= (1u << m_nCurBits)) {
        LzwPrint("output_code: code %u >= %u (1UL << CUR_BITS), exceed!\n", code, 1u << m_nCurBits);
        return false;
    }
    // Waiting bits sit at the top of the buffer and the new code goes right below them. At most 7
    // bits remain from earlier calls, so even 12 more fit. Code 97 in 9 bits sends the byte 0x30
    // and leaves a single 1 bit waiting.
    m_dwOutputBitBuffer |= code << (32 - m_nCurBits - m_dwOutputBitCount);
    m_dwOutputBitCount += m_nCurBits;
    while (m_dwOutputBitCount >= 8) {
        if (WriteCodeByte(static_cast<int>(m_dwOutputBitBuffer >> 24)) != 0) return false;
        m_dwOutputBitBuffer <<= 8;
        m_dwOutputBitCount -= 8;
    }
    return true;
}

bool CLZWImpl::FlushCode() {
    // The last 1 to 7 bits go out as a full byte whose low bits are zero.
    if (m_dwOutputBitCount > 0) {
        if (WriteCodeByte(static_cast<int>(m_dwOutputBitBuffer >> 24)) != 0) return false;
        m_dwOutputBitBuffer = 0;
        m_dwOutputBitCount = 0;
    }
    return true;
}

int CLZWImpl::InputCode() {
    // Stops above 24 bits, where another whole byte would no longer fit. At the end of the input
    // the bits already held are still used up.
    while (m_dwInputBitCount <= 24) {
        const int byte = ReadCodeByte();
        if (byte < 0) break;
        m_dwInputBitBuffer |= static_cast<uint32_t>(byte) << (24 - m_dwInputBitCount);
        m_dwInputBitCount += 8;
    }
    if (m_dwInputBitCount < static_cast<uint32_t>(m_nCurBits)) {
        // Every stream ends here: at most 7 padding bits are left.
        LzwPrint("input_bit_count %u < %d CUR_BITS !\n", m_dwInputBitCount, m_nCurBits);
        return -1;
    }
    const int code = static_cast<int>(m_dwInputBitBuffer >> (32 - m_nCurBits));
    m_dwInputBitBuffer <<= m_nCurBits;
    m_dwInputBitCount -= m_nCurBits;
    return code;
}

bool CLZWImpl::RunCompress() {
    m_nCurBits = kMinBits;
    int bitLimit = BitLimit(m_nCurBits);
    m_dwOutputBitCount = 0;
    m_dwOutputBitBuffer = 0;
    int nextCode = kFirstCode;
    // The tables arrive zeroed, and 0 would read as a taken slot, so each slot has to be marked
    // free first.
    for (int i = 0; i < kTableSize; ++i) m_pnCodeValue[i] = -1;

    int stringCode = ReadRawByte();
    if (stringCode < 0) {
        LzwPrint("The first code is -1, return!\n");
        // Empty input is a success with an empty code stream; the expander accepts that stream in
        // the same way.
        return true;
    }

    // Writes the string code, widening the codes first when it does not fit. NOTE: the
    // last code of the input goes through this too; written plainly it could equal the
    // widening signal or exceed the width, and the end of the text would be lost.
    auto writeString = [&]() -> bool {
        if (stringCode >= bitLimit) {
            if (m_nCurBits < kMaxBits) {
                LzwPrint("Current bits %d is not enough, increase 1!\n", m_nCurBits);
                // The signal must leave in the old width, since the reader widens only after
                // seeing it. String code 511 thus goes out as 511 in 9 bits, then as 511 in 10
                // bits.
                if (!OutputCode(static_cast<uint32_t>(bitLimit))) return false;
                ++m_nCurBits;
                bitLimit = BitLimit(m_nCurBits);
            }
            if (stringCode >= bitLimit) {
                LzwPrint("String_code %d exceed bit_limit %d, failed!\n", stringCode, bitLimit);
                return false;
            }
        }
        return OutputCode(static_cast<uint32_t>(stringCode));
    };

    // Extends the current string as long as the table knows it, and writes a code only when the
    // next byte breaks the match. For "abab" it writes 97 and defines 256 as "ab", writes 98 and
    // defines 257 as "ba", then matches "ab" and ends with 256.
    for (int character = ReadRawByte(); character >= 0; character = ReadRawByte()) {
        const int index = FindSlot(stringCode, character);
        if (m_pnCodeValue[index] != -1) {
            stringCode = m_pnCodeValue[index];
            continue;
        }
        if (nextCode <= kLastCode) {
            m_pnCodeValue[index] = nextCode++;
            m_pnPrefixCode[index] = stringCode;
            m_pbyAppendChar[index] = static_cast<uint8_t>(character);
        }
        if (!writeString()) return false;
        // The byte that broke the match is not part of the written code, so it starts the next
        // string.
        stringCode = character;
    }
    return writeString() && FlushCode();
}

bool CLZWImpl::RunExpand() {
    if (!m_pnCodeValue || !m_pnPrefixCode || !m_pbyAppendChar) {
        LzwPrint("One of code_value/prefix_code/append_character is NULL!\n");
        return false;
    }
    m_nCurBits = kMinBits;
    int bitLimit = BitLimit(m_nCurBits);
    m_dwInputBitCount = 0;
    m_dwInputBitBuffer = 0;
    int nextCode = kFirstCode;

    int oldCode = InputCode();
    if (oldCode < 0) {
        LzwPrint("The first code is -1, error!\n");
        return true;  // nothing to expand
    }
    // The writer refuses values above 255, so a stream that starts with a table code fails here
    // and oldCode begins as a plain byte.
    if (WriteRawByte(oldCode) != 0) {
        LzwPrint("write the first code failed, error!\n");
        return false;
    }
    int character = oldCode;

    // Each code after the first defines one entry: the previous string plus the first byte of the
    // current one. After 97 and 98, entry 256 is "ab", just in time for a following 256.
    for (int newCode = InputCode(); newCode >= 0; newCode = InputCode()) {
        // At 12 bits there is no further signal, so 4095 falls through to the range check and is
        // refused.
        if (newCode == bitLimit && m_nCurBits < kMaxBits) {
            ++m_nCurBits;
            bitLimit = BitLimit(m_nCurBits);
            newCode = InputCode();
            if (newCode < 0) {
                LzwPrint("expand: new code == -1, error!\n");
                return false;
            }
        }
        if (newCode >= bitLimit) {
            LzwPrint("expand: new_code >= bit_limit, exceed the range!\n");
            return false;
        }
        // Only the code being defined may be used before its entry exists; anything
        // beyond it names an entry that was never written.
        if (newCode > nextCode || (newCode == nextCode && nextCode > kLastCode)) {
            LzwPrint("expand: new_code %d is not defined yet (next code %d)!\n", newCode, nextCode);
            return false;
        }

        size_t depth = 0;
        int code = newCode;
        // The code names the very entry that this round defines, so its string is the previous one
        // followed by that string's own first byte. "aaa" arrives as 97, 256: the byte "a" is
        // pushed first because the stack is emptied backwards, then code 97 supplies the rest.
        if (newCode == nextCode) {
            m_abyDecodeStack[depth++] = static_cast<uint8_t>(character);
            code = oldCode;
        }
        // Follows the prefixes from the last byte to the first. An entry's prefix is always a
        // lower code than the entry itself, so the walk ends at a single byte.
        while (code >= kFirstCode) {
            if (depth >= kDecodeStackSize - 1) {
                LzwPrint("buffer overrun! increase stack size!\n");
                return false;
            }
            m_abyDecodeStack[depth++] = m_pbyAppendChar[code];
            code = m_pnPrefixCode[code];
        }
        m_abyDecodeStack[depth++] = static_cast<uint8_t>(code);
        // The first byte of this string, needed to complete the entry below and for the
        // undefined-code case of the next round.
        character = code;
        while (depth > 0) {
            if (WriteRawByte(m_abyDecodeStack[--depth]) != 0) return false;
        }
        if (nextCode <= kLastCode) {
            m_pnPrefixCode[nextCode] = oldCode;
            m_pbyAppendChar[nextCode] = static_cast<uint8_t>(character);
            ++nextCode;
        }
        oldCode = newCode;
    }
    return true;
}

CLZWCompressFile::~CLZWCompressFile() {
    FreeTables();
}

void CLZWCompressFile::SetAreas(const uint8_t* input, uint32_t length, uint8_t* output,
                                uint32_t capacity) {
    m_pbyInput = input;
    m_dwInputLen = length;
    m_pbyOutput = output;
    m_dwCapacity = capacity;
    m_dwFirstPos = 0;
    m_dwSecondPos = 0;
}

bool CLZWCompressFile::Compress(const uint8_t* input, uint32_t length, uint8_t* output,
                                uint32_t capacity, uint32_t* outLength) {
    // When the tables cannot be allocated, outLength is left untouched.
    if (!AllocTables()) return false;
    SetAreas(input, length, output, capacity);
    const bool ok = RunCompress();
    if (outLength != nullptr) *outLength = m_dwSecondPos;
    return ok;
}

bool CLZWCompressFile::Expand(const uint8_t* input, uint32_t length, uint8_t* output,
                              uint32_t capacity, uint32_t* outLength) {
    if (!AllocTables()) return false;
    SetAreas(input, length, output, capacity);
    const bool ok = RunExpand();
    if (outLength != nullptr) *outLength = m_dwFirstPos;
    return ok;
}

int CLZWCompressFile::ReadAt(uint32_t& pos) {
    if (m_pbyInput == nullptr) {
        LzwPrint("Input is NULL!\n");
        return -1;
    }
    // The position stays at the end, so further reads keep giving -1.
    if (pos >= m_dwInputLen) return -1;
    return m_pbyInput[pos++];
}

// The position moves only after all checks have passed, so it equals the number of bytes written
// and can serve as the output length even after a failure. A capacity of 10 takes 9 bytes; 0 is
// tested separately because 0 - 1 would wrap to a huge limit.
int CLZWCompressFile::WriteAt(uint32_t& pos, int value) {
    if (m_pbyOutput == nullptr) {
        LzwPrint("Input is NULL!\n");
        return -1;
    }
    if (value < 0 || value > 255) {
        LzwPrint("The byte value is %d, out of range [0, 255]!\n", value);
        return -1;
    }
    // One byte stays free for the caller's terminating zero.
    if (m_dwCapacity == 0 || pos >= m_dwCapacity - 1) {
        LzwPrint("Output area of %u bytes is full!\n", m_dwCapacity);
        return -1;
    }
    m_pbyOutput[pos++] = static_cast<uint8_t>(value);
    return 0;
}

int CLZWCompressFile::ReadRawByte() {
    return ReadAt(m_dwFirstPos);
}
int CLZWCompressFile::ReadCodeByte() {
    return ReadAt(m_dwSecondPos);
}
int CLZWCompressFile::WriteCodeByte(int value) {
    return WriteAt(m_dwSecondPos, value);
}
int CLZWCompressFile::WriteRawByte(int value) {
    return WriteAt(m_dwFirstPos, value);
}
