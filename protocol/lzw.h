#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// LZW coder (Lempel-Ziv-Welch) of long message texts. The code stream has variable code
// widths from 9 to 12 bits, packed most significant bit first, with no clear code and no
// end code. The compressor announces each widening by writing the all-ones code of the
// current width (511, 1023, 2047) in that width; codes 0 to 255 are the single bytes and
// codes 256 to 4094 are assigned in order, after which the table stops growing.
//
// CLZWImpl owns the tables and the bit buffers and works through four byte operations that
// a subclass provides; CLZWCompressFile provides them over memory areas. One coder serves
// one run at a time; callers create one per call.
class CLZWImpl {
public:
    virtual ~CLZWImpl();

    CLZWImpl(const CLZWImpl&) = delete;
    CLZWImpl& operator=(const CLZWImpl&) = delete;

protected:
    CLZWImpl();

    // Byte operations, in this slot order. Readers give 0 to 255, or -1 at the end of the
    // input; writers give 0, or -1 when the value is above 255 or the output is full.
    virtual int ReadRawByte() = 0;
    virtual int ReadCodeByte() = 0;
    virtual int WriteCodeByte(int value) = 0;
    virtual int WriteRawByte(int value) = 0;

    // Frees the tables of a previous run and allocates zeroed new ones.
    [[nodiscard]] bool AllocTables();
    void FreeTables();

    // Run the algorithm over the byte operations. False when a writer failed (output full)
    // or, when expanding, the code stream is invalid; the output written so far stays.
    [[nodiscard]] bool RunCompress();
    [[nodiscard]] bool RunExpand();

private:
    [[nodiscard]] int FindSlot(int stringCode, int character) const;
    [[nodiscard]] bool OutputCode(uint32_t code);
    [[nodiscard]] bool FlushCode();
    [[nodiscard]] int InputCode();

    std::unique_ptr<int32_t[]> m_pnCodeValue;
    std::unique_ptr<int32_t[]> m_pnPrefixCode;
    std::unique_ptr<uint8_t[]> m_pbyAppendChar;
    std::vector<uint8_t> m_abyDecodeStack;

    int m_nCurBits = 9;
    uint32_t m_dwInputBitCount = 0;
    uint32_t m_dwInputBitBuffer = 0;
    uint32_t m_dwOutputBitCount = 0;
    uint32_t m_dwOutputBitBuffer = 0;
};

// The coder over memory: compression reads the input at the first position and writes the
// output at the second; expansion reads at the second and writes at the first. The output
// area has a capacity, of which one byte is always kept free so that a caller can put a
// terminating zero after the output; a write that would take it fails the run.
class CLZWCompressFile : public CLZWImpl {
public:
    CLZWCompressFile() = default;
    ~CLZWCompressFile() override;

    // Both return true with `outLength` set when the whole input was coded. False when the
    // tables cannot be allocated, the output area is full, or (Expand) the input is no
    // valid code stream; `outLength` then holds what was written so far.
    [[nodiscard]] bool Compress(const uint8_t* input, uint32_t length, uint8_t* output,
                                uint32_t capacity, uint32_t* outLength);
    [[nodiscard]] bool Expand(const uint8_t* input, uint32_t length, uint8_t* output,
                              uint32_t capacity, uint32_t* outLength);

protected:
    int ReadRawByte() override;
    int ReadCodeByte() override;
    int WriteCodeByte(int value) override;
    int WriteRawByte(int value) override;

private:
    void SetAreas(const uint8_t* input, uint32_t length, uint8_t* output, uint32_t capacity);
    int ReadAt(uint32_t& pos);
    int WriteAt(uint32_t& pos, int value);

    const uint8_t* m_pbyInput = nullptr;
    uint32_t m_dwInputLen = 0;
    uint8_t* m_pbyOutput = nullptr;
    uint32_t m_dwCapacity = 0;
    uint32_t m_dwFirstPos = 0;
    uint32_t m_dwSecondPos = 0;
};
