#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "protocol/qvxmsgcatalogue.h"
#include "protocol/qvxtypetable.h"

// Fills a body with pseudo-random values within each member's range: texts end with a zero
// inside their arrays, padding stays zero, and a list of texts below the first record level
// carries only its first row (it travels as one text).
class CBodyFiller {
public:
    explicit CBodyFiller(uint32_t seed) : m_rng(seed) {}

    void Body(const TQvxBodyField* desc, uint8_t* body) {
        uint32_t o = 0;
        for (const TQvxBodyField* f = desc; f->type != emxDataTypeEnd; ++f) {
            if (QvxGetRecordDesc(f->type) != nullptr) {
                for (uint32_t i = 0; i < f->count; ++i) Record(f->type, body + o + i * f->size, 1);
            } else if (f->type == emxS8 && f->count > 1) {
                Text(body + o, f->count);
            } else {
                Bytes(body + o, f->size * f->count);
            }
            o += f->size * f->count;
        }
    }

private:
    void Record(uint32_t type, uint8_t* p, int level) {
        for (const TXDATAINFO* row = QvxGetRecordDesc(type); row->type != emxDataTypeEnd; ++row) {
            uint8_t* m = p + row->offset;
            if (QvxGetRecordDesc(row->type) != nullptr) {
                for (uint32_t i = 0; i < row->count; ++i)
                    Record(row->type, m + i * row->size, level + 1);
            } else if (row->type == emxS8 && row->count > 1 && row->rows > 1) {
                const uint32_t columns = row->count / row->rows;
                const uint32_t rows = level == 1 ? row->rows : 1;
                for (uint32_t i = 0; i < rows; ++i) Text(m + i * columns, columns);
            } else if (row->type == emxS8 && row->count > 1) {
                Text(m, row->count);
            } else {
                Bytes(m, row->size * row->count);
            }
        }
    }
    void Text(uint8_t* p, uint32_t n) {
        static const std::string chars = "abcXYZ019 <>&\"'=,./\\\t\n\x81\x40\xb0\xa1\xfe\xfe\x7f";
        const uint32_t length = m_rng() % n;
        for (uint32_t i = 0; i < length; ++i)
            p[i] = static_cast<uint8_t>(chars[m_rng() % chars.size()]);
    }
    void Bytes(uint8_t* p, uint32_t n) {
        for (uint32_t i = 0; i < n; ++i) p[i] = static_cast<uint8_t>(m_rng());
    }

    std::mt19937 m_rng;
};

// One small edit of a (non-empty) message at a random place: bytes cut, a markup character
// inserted, a byte changed, or the end cut.
inline void QvxEditMessage(std::vector<uint8_t>& content, std::mt19937& rng) {
    const size_t at = rng() % content.size();
    switch (rng() % 4) {
        case 0:
            content.erase(
                content.begin() + static_cast<long>(at),
                content.begin() + static_cast<long>(std::min(content.size(), at + rng() % 40)));
            break;
        case 1:
            content.insert(content.begin() + static_cast<long>(at),
                           static_cast<uint8_t>("<>\"/=,"[rng() % 6]));
            break;
        case 2:
            content[at] = static_cast<uint8_t>(rng());
            break;
        default:
            content.resize(at);
            break;
    }
}
