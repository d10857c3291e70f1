#pragma once

// Pinyin initials of the GB2312 level-2 characters (lead bytes 0xD8..0xF7).
//
// Level-1 characters are ordered by pinyin in GB2312, so their initials follow from
// ranges of the zone-position code; level-2 characters are ordered by radical and need
// a letter each. The letters are constant data (tools/gen_pychar.py writes them), so
// the table is ready before any code runs and needs no locking.
class CPYChar {
public:
    static constexpr int kRows = 32;
    static constexpr int kColumns = 94;
    static constexpr unsigned char kFirstLead = 0xD8;

    // Upper-case initial of the level-2 character (lead, trail), or 0 when the lead byte
    // is outside 0xD8..0xF7 or the trail byte gives no column 0..93.
    static char GetInitial(unsigned char byLead, unsigned char byTrail) {
        const int row = byLead - kFirstLead;
        const int column = (byTrail & 0x7F) - 0x21;
        if (row < 0 || row >= kRows || column < 0 || column >= kColumns) return 0;
        return s_achInitials[row][column];
    }

    // Row r holds the letters of lead byte 0xD8 + r, column c those of trail 0xA1 + c.
    static const char s_achInitials[kRows][kColumns + 1];
};
