// The decoding half of the XML message engine: message text -> body record, and the
// readers of single attributes of MSG_BODY.
//
// Decoding is lenient: elements are found by name, members that are missing or do not
// match are logged and skipped, and decoded top-level elements are removed from the
// document so that repeated names are read in turn.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "protocol/base64codec.h"
#include "protocol/tinyxmlwrapper.h"
#include "protocol/xmlengine.h"
#include "protocol/xmlengine_private.h"

namespace {

// Room for the EventHash text and its closing zero: 31 characters fit, a longer value makes the
// read fail.
constexpr uint32_t kHashArea = 32;

// A decimal number as the peers write it; missing or not a number gives 0. Values of
// 2^31 and above may come signed or unsigned; the low 32 bits are kept.
uint32_t ParseNumber(const char* text) {
    if (text == nullptr) return 0;
    char* end = nullptr;
    // Parsing in 64 bits lets both spellings through: "4294967295" and "-1" each end as 0xFFFFFFFF
    // after the cast. Parsing stops at the first character that is not a digit, so "12ab" gives
    // 12.
    const long long v = std::strtoll(text, &end, 10);
    return end == text ? 0 : static_cast<uint32_t>(v);
}

// Dotted IPv4 text into the four bytes in memory order; 0xFFFFFFFF when invalid.
uint32_t ParseDotted(const char* text) {
    uint8_t bytes[4];
    int part = 0;
    const char* p = text;
    while (p != nullptr && part < 4) {
        if (*p < '0' || *p > '9') break;
        unsigned v = 0;
        int digits = 0;
        // Up to four digits are taken, so v cannot overflow, yet a number such as 1234 is still
        // seen whole and refused by the check against 255 below.
        while (*p >= '0' && *p <= '9' && digits < 4) {
            v = v * 10 + static_cast<unsigned>(*p++ - '0');
            ++digits;
        }
        if (v > 255) break;
        bytes[part++] = static_cast<uint8_t>(v);
        if (part < 4) {
            if (*p != '.') break;
            ++p;
        }
    }
    uint32_t value = 0xFFFFFFFF;
    if (part == 4 && (*p == '\0' || *p == ' ')) std::memcpy(&value, bytes, 4);
    return value;
}

// Stores the value text of one atom element of type `type` at `p`.
bool StoreAtom(uint32_t type, const char* text, uint8_t* p) {
    // Values are copied with memcpy because body offsets are running sums and p need not be
    // aligned. A number too large for a narrow type keeps its low bits: "300" stored as emxU8
    // gives 44. Types without a case here, enumerations included, return false, so callers pass
    // emxS32 for an enumeration.
    uint32_t v = 0;
    switch (type) {
        case emxS32:
        case emxBOOL32:
        case emxBOOL:
        case emxTimeT:
        case emxU32:
            v = ParseNumber(text);
            std::memcpy(p, &v, 4);
            return true;
        case emxU16: {
            const uint16_t w = static_cast<uint16_t>(ParseNumber(text));
            std::memcpy(p, &w, 2);
            return true;
        }
        case emxU8:
        case emxS8:
            *p = static_cast<uint8_t>(ParseNumber(text));
            return true;
        case emxU32Ip:
            v = ParseDotted(text != nullptr ? text : "");
            std::memcpy(p, &v, 4);
            return true;
        default:
            return false;
    }
}

// Walks the description and the document side by side. RemoveOneElement handles one top-level
// field and hands records to Members, which calls Member for each row; Member may come back to
// Members through MemberStruct. The document cursor is shared by all of them, so a method that
// steps into an element must step out again before it returns to its caller. The engine, document
// and body are borrowed and must outlive the decoder.
class CXmlDecoder {
public:
    CXmlDecoder(const TXmlEngine& engine, CTinyXMLWrapper& doc, uint8_t* body)
        : m_engine(engine), m_doc(doc), m_pBody(body) {}

    // One top-level field; `o` is the running body offset.
    bool RemoveOneElement(const TQvxBodyField& field, uint32_t& o);

    // Set when a top-level blob decided the body length.
    bool m_bBlobLength = false;
    // Offset just past the last top-level blob decoded; a later blob replaces the value of an
    // earlier one. Meaningful only while m_bBlobLength is set.
    uint32_t m_dwBlobLength = 0;

private:
    bool Locate(const char* expected);
    bool Expect(const char* attribute, const char* expected);
    // Top-level atoms and enumerations are checked by their Prefix attribute, record members by
    // the name of their type.
    bool LocateTop(const TXDATAINFO& row, const char* prefix) {
        return Locate(row.member) && Expect("Prefix", prefix);
    }
    bool LocateMember(const TXDATAINFO& row) {
        return Locate(row.member) && Expect("Type", row.typeName);
    }

    bool Atom(const TXDATAINFO& row, uint32_t d);
    bool String(const TXDATAINFO& row, uint32_t d);
    bool AtomArray(const TXDATAINFO& row, uint32_t d, uint32_t type, uint32_t size,
                   const char* who);
    bool Blob(const TXDATAINFO& row, uint32_t d);
    // The current element, which must be a top-level record (an array when asked).
    bool TopStructHere(bool array);
    // Takes away a top-level element that has been read.
    bool RemoveCurrent();
    bool TopStruct(const TQvxBodyField& field, uint32_t& o);
    bool TopStructArray(const TQvxBodyField& field, uint32_t& o);

    bool Members(const TXDATAINFO* rows, uint32_t& o, bool matrixAllowed, bool nested);
    bool Member(const TXDATAINFO& row, uint32_t d, EmXmlMemberForm form);
    bool MemberStruct(const TXDATAINFO& row, const char* name, uint32_t d);
    bool MemberStructArray(const TXDATAINFO& row, uint32_t d);
    bool Matrix(const TXDATAINFO& row, uint32_t d);

    const TXmlEngine& m_engine;
    CTinyXMLWrapper& m_doc;
    uint8_t* m_pBody;
    // Whether the reader at work reads a top-level field (Prefix) or a member (Type).
    bool m_bTop = false;
};

bool CXmlDecoder::Locate(const char* expected) {
    if (expected == nullptr) return false;
    // The current element is taken when its name starts the expected name.
    const char* current = m_doc.GetTagName();
    // The comparison runs over the length of the current name, so "ab" is taken for an expected
    // "abc", but "abc" is not taken for "ab". The empty name is excluded because it would match
    // everything.
    if (current != nullptr && *current != '\0' &&
        std::strncmp(current, expected, std::strlen(current)) == 0) {
        return true;
    }
    // The search goes on from the current element first, which suits members written in order, and
    // falls back to FindElem for those that are not. A successful search moves the cursor to the
    // element found.
    if (m_doc.FindNextElem(expected) || m_doc.FindElem(expected)) return true;
    xmlPrintf(XML_LOG_ERROR, "Element %s not find!\n", expected);
    return false;
}

// A missing attribute counts as a mismatch. Without a current element GetAttrib gives nullptr, so
// this also fails when the cursor stands on nothing.
bool CXmlDecoder::Expect(const char* attribute, const char* expected) {
    const char* value = m_doc.GetAttrib(attribute);
    if (value == nullptr) {
        xmlPrintf(XML_LOG_ERROR, "Attribute %s: NULL!\n", attribute);
        return false;
    }
    if (!XmlNameIs(value, expected)) {
        xmlPrintf(XML_LOG_ERROR, "User attri val: %s not match xml attri: %s!\n",
                  expected ? expected : "", value);
        return false;
    }
    return true;
}

bool CXmlDecoder::Atom(const TXDATAINFO& row, uint32_t d) {
    if (m_bTop ? !LocateTop(row, m_engine.IsEnum(row.type) ? "enum" : "atom")
               : !LocateMember(row)) {
        return false;
    }
    // An enumeration is stored as a 4-byte signed number. A missing Value attribute is not an
    // error here: numbers become 0 and an address becomes 0xFFFFFFFF.
    const uint32_t type = m_engine.IsEnum(row.type) ? static_cast<uint32_t>(emxS32) : row.type;
    return StoreAtom(type, m_doc.GetAttrib("Value"), m_pBody + d);
}

bool CXmlDecoder::String(const TXDATAINFO& row, uint32_t d) {
    if (m_bTop ? !LocateTop(row, "atom") : !LocateMember(row)) return false;
    char* p = reinterpret_cast<char*>(m_pBody + d);
    // The whole field is cleared first, so a short or missing value leaves no old bytes behind.
    // One byte is kept for the closing zero: with a count of 8, "abcdefghij" is stored as
    // "abcdefg".
    std::memset(p, 0, row.count);
    const char* value = m_doc.GetAttrib("Value");
    if (value != nullptr && row.count > 0) {
        const size_t n = std::min<size_t>(std::strlen(value), row.count - 1);
        std::memcpy(p, value, n);
    }
    // The value of a row marked secret must not reach the log, so just its length is printed.
    if ((row.flags & QVX_ROW_SECRET) != 0) {
        xmlPrintf(XML_LOG_INFO, "%s: %zu characters\n", row.member, strnlen(p, row.count));
    } else {
        xmlPrintf(XML_LOG_INFO, "%s\n", p);
    }
    return true;
}

bool CXmlDecoder::AtomArray(const TXDATAINFO& row, uint32_t d, uint32_t type, uint32_t size,
                            const char* who) {
    // `size` is the distance between elements in the body, while `type` decides how many bytes
    // StoreAtom writes. `who` serves the log text only. A missing Value attribute counts as read
    // and leaves the elements as they were.
    if (row.count <= 1) {
        xmlPrintf(XML_LOG_ERROR, "%s: array size <= 1!\n", who);
        return false;
    }
    const bool isEnum = m_engine.IsEnum(row.type);
    if (m_bTop ? !LocateTop(row, isEnum ? "enum" : "atom") : !LocateMember(row)) return false;
    const char* value = m_doc.GetAttrib("Value");
    if (value == nullptr) return true;
    // Token i goes into element i; elements without a token keep their bytes.
    std::string token;
    uint32_t i = 0;
    // A token is stored when its comma or the closing zero is reached. With a count of 4, "5,,7"
    // sets the elements to 5, 0 and 7 and leaves the fourth alone; an empty value sets the first
    // element to 0. Tokens beyond the count are ignored.
    for (const char* p = value; i < row.count; ++p) {
        if (*p == ',' || *p == '\0') {
            (void)StoreAtom(type, token.c_str(), m_pBody + d + i * size);
            ++i;
            token.clear();
            if (*p == '\0') break;
        } else {
            token.push_back(*p);
        }
    }
    return true;
}

bool CXmlDecoder::Blob(const TXDATAINFO& row, uint32_t d) {
    if (!LocateTop(row, "atom")) return false;
    std::memset(m_pBody + d, 0, row.count);
    const char* value = m_doc.GetAttrib("Value");
    if (value == nullptr) {
        xmlPrintf(XML_LOG_ERROR, "XML_BlobTypeUnMarshal, get value NULL!\n");
        return false;
    }
    // The text is decoded into a separate buffer so that the body receives no more than the room
    // computed below. At least one byte is allocated, which gives the decoder a real pointer even
    // for a count of 0.
    std::vector<uint8_t> bytes(row.count > 0 ? row.count : 1);
    // On the way in n is the room in the buffer; after the call it is used as the number of
    // decoded bytes.
    uint32_t n = row.count;
    if (!CBase64Codec::Decode(value, static_cast<uint32_t>(std::strlen(value)), bytes.data(), &n)) {
        xmlPrintf(XML_LOG_ERROR, "CBase64Codec::Decode return FALSE!\n");
        return false;
    }
    // The test before the subtraction keeps it from wrapping when d is already at or past
    // XML_MAX_STRING_LEN; the room is then 0 and nothing is copied.
    const uint32_t room = d < XML_MAX_STRING_LEN ? XML_MAX_STRING_LEN - d : 0;
    if (n > room) {
        xmlPrintf(XML_LOG_DEBUG,
                  "CBase64Codec::Decode, Len %u exceeds XML_MAX_STRING_LEN-dwOffSet %u, "
                  "truncate!\n",
                  n, room);
        n = room;
    }
    std::memcpy(m_pBody + d, bytes.data(), n);
    m_bBlobLength = true;
    // The reported body length ends with the bytes received, not with the described size: a blob
    // at offset 8 that decodes to 100 bytes gives 108.
    m_dwBlobLength = d + n;
    return true;
}

// Records at the top level are not searched by name. The element at the cursor is taken, which is
// the first one left in MSG_BODY, so they rely on earlier fields having been removed and on the
// order of the description.
bool CXmlDecoder::TopStructHere(bool array) {
    if (m_doc.GetTagName() == nullptr) {
        xmlPrintf(XML_LOG_ERROR, "Element is: NULL!\n");
        return false;
    }
    return Expect("Prefix", "struct") && (!array || Expect("Typeex", "array"));
}

bool CXmlDecoder::RemoveCurrent() {
    if (!m_doc.RemoveElement()) {
        xmlPrintf(XML_LOG_ERROR, "RemoveElement: return FALSE!\n");
        return false;
    }
    return true;
}

bool CXmlDecoder::TopStruct(const TQvxBodyField& field, uint32_t& o) {
    const TXDATAINFO* rows = m_engine.StructRows(field.type);
    if (rows == nullptr) return false;
    if (!TopStructHere(false)) return false;
    xmlPrintf(XML_LOG_INFO, "Enter: %s, dwOffSet: %u\n", field.typeName, o);
    if (!m_doc.IntoElem()) return false;
    const bool ok = Members(rows, o, true, false);
    // OutOfElem comes first in the condition so that the cursor returns to the record even when
    // its members failed. RemoveCurrent needs it there, or it would take away a member instead of
    // the record.
    if (!m_doc.OutOfElem() || !ok) return false;
    return RemoveCurrent();
}

bool CXmlDecoder::TopStructArray(const TQvxBodyField& field, uint32_t& o) {
    const TXDATAINFO* rows = m_engine.StructRows(field.type);
    if (rows == nullptr) return false;
    if (!TopStructHere(true)) return false;
    xmlPrintf(XML_LOG_DEBUG, "Enter: %s[%u], dwOffSet: %u\n", field.typeName, field.count, o);
    if (!m_doc.IntoElem()) return false;
    const uint32_t start = o;
    bool ok = true;
    // Items are read in sibling order. Fewer items than the count are accepted: the loop ends at
    // the last sibling, and the remaining items keep their bytes. An array element without any
    // item fails, as there is no Prefix to read.
    for (uint32_t i = 0; i < field.count; ++i) {
        if (!Expect("Prefix", "struct")) {
            ok = false;
            break;
        }
        xmlPrintf(XML_LOG_DEBUG, "Enter: %s[%u/%u], dwOffSet: %u\n", field.typeName, i, field.count,
                  o);
        if (!m_doc.IntoElem()) {
            ok = false;
            break;
        }
        ok = Members(rows, o, true, false);
        if (!m_doc.OutOfElem() || !ok) {
            ok = false;
            break;
        }
        // Members may stop early and leave o inside the item; this moves it to the next item's
        // start. With start 16 and size 12, the items begin at 16, 28 and 40.
        o = std::max(o, start + (i + 1) * field.size);
        if (!m_doc.NextSiblingElem()) {
            xmlPrintf(XML_LOG_INFO, "NO next sibling found, break!\n");
            break;
        }
    }
    if (!m_doc.OutOfElem() || !ok) return false;
    return RemoveCurrent();
}

// `name` is the element to look for: the member name for a single record, the type name for an
// item of a record array.
bool CXmlDecoder::MemberStruct(const TXDATAINFO& row, const char* name, uint32_t d) {
    const TXDATAINFO* rows = m_engine.StructRows(row.type);
    if (rows == nullptr) {
        xmlPrintf(XML_LOG_ERROR, "Error, %s is not struct!\n", row.typeName);
        return false;
    }
    if (!Locate(name) || !Expect("Type", row.typeName)) return false;
    xmlPrintf(XML_LOG_DEBUG, "Enter: %s, dwOffSet: %u\n", name, d);
    if (!m_doc.IntoElem()) return false;
    // The offset is advanced in a local copy, since the enclosing Members computes the next
    // member's place itself. Matrices are not allowed at this depth.
    uint32_t o = d;
    const bool ok = Members(rows, o, false, true);
    return m_doc.OutOfElem() && ok;
}

bool CXmlDecoder::MemberStructArray(const TXDATAINFO& row, uint32_t d) {
    if (row.count <= 1) {
        xmlPrintf(XML_LOG_ERROR, "XML_EnumArrayTypeUnMarshal: array size <= 1!\n");
        return false;
    }
    if (!Locate(row.member) || !Expect("Type", row.typeName) || !Expect("Typeex", "array") ||
        !m_doc.IntoElem()) {
        return false;
    }
    // A failed item is passed over and keeps its place, because each offset comes from i and not
    // from what was read. Removing an item after reading lets the search by the same type name
    // reach the next one.
    for (uint32_t i = 0; i < row.count; ++i) {
        xmlPrintf(XML_LOG_DEBUG, "enter %s[%u/%u]\n", row.typeName, i, row.count);
        (void)MemberStruct(row, row.typeName, d + i * row.size);
        // Only an item that was found is taken away; the cursor may stand elsewhere.
        if (XmlNameIs(m_doc.GetTagName(), row.typeName)) (void)m_doc.RemoveElement();
    }
    return m_doc.OutOfElem();
}

// Like a top-level record, a matrix is taken at the cursor without a search by name; the three
// attributes decide whether it fits.
bool CXmlDecoder::Matrix(const TXDATAINFO& row, uint32_t d) {
    const char* prefix = m_engine.IsStruct(row.type) ? "struct"
                         : m_engine.IsEnum(row.type) ? "enum"
                                                     : "atom";
    if (m_doc.GetTagName() == nullptr) {
        xmlPrintf(XML_LOG_ERROR, "Element is: NULL!\n");
        return false;
    }
    if (!Expect("Typeex", "matrix") || !Expect("Type", row.typeName) || !Expect("Prefix", prefix) ||
        !m_doc.IntoElem()) {
        return false;
    }
    // The count covers the whole matrix, so one line gets its share: a count of 96 with 3 rows
    // gives 32 columns, and with elements of 1 byte the lines start at d, d + 32 and d + 64.
    const uint32_t columns = row.count / row.rows;
    TXDATAINFO line = row;
    line.count = columns;
    // Clearing the rows makes the copy describe a single line, which is then read through Member
    // as an ordinary string, array or value under the same member name.
    line.rows = 0;
    const EmXmlMemberForm form = XmlMemberForm(m_engine, line, false);
    for (uint32_t i = 0; i < row.rows; ++i) {
        // A line that was read must go, or Locate would take the same element again for the next
        // line. The name is checked first so that no other element is removed.
        if (Member(line, d + i * row.size * columns, form) &&
            XmlNameIs(m_doc.GetTagName(), row.member)) {
            (void)m_doc.RemoveElement();
        }
    }
    return m_doc.OutOfElem();
}

// Sends a row to the reader for its form. Enumeration arrays are read as 4-byte signed numbers
// whatever size the row gives.
bool CXmlDecoder::Member(const TXDATAINFO& row, uint32_t d, EmXmlMemberForm form) {
    const bool isEnum = m_engine.IsEnum(row.type);
    switch (form) {
        case EmXmlMemberForm::Matrix:
            return Matrix(row, d);
        case EmXmlMemberForm::StructArray:
            return MemberStructArray(row, d);
        case EmXmlMemberForm::ValueArray:
            return isEnum ? AtomArray(row, d, emxS32, 4, "XML_EnumArrayTypeUnMarshal")
                          : AtomArray(row, d, row.type, row.size, "XML_AtomArrayTypeUnMarshal");
        case EmXmlMemberForm::String:
            return String(row, d);
        case EmXmlMemberForm::Struct:
            return MemberStruct(row, row.member, d);
        case EmXmlMemberForm::Value:
            return Atom(row, d);
        default:
            return false;
    }
}

// Reads the rows of one record, starting with the cursor on its first child, and advances o past
// each row handled. `nested` changes the log text only. False is returned just for a row of
// unknown form; an unread member does not fail the record.
bool CXmlDecoder::Members(const TXDATAINFO* rows, uint32_t& o, bool matrixAllowed, bool nested) {
    m_bTop = false;
    for (const TXDATAINFO* row = rows; row->type != m_engine.wEnd; ++row) {
        const char* current = m_doc.GetTagName();
        xmlPrintf(XML_LOG_INFO,
                  nested ? "Enter: %s, refer to %s\n" : "Enter Child Element: %s vs refer to %s\n",
                  current ? current : "", row->member);
        const uint32_t d = o;
        const EmXmlMemberForm form = XmlMemberForm(m_engine, *row, matrixAllowed);
        if (form == EmXmlMemberForm::Unknown) return false;
        // A member that cannot be read is logged and skipped.
        if (!Member(*row, d, form)) xmlPrintf(XML_LOG_ERROR, "Member %s not read!\n", row->member);
        // The offset moves on even when the member was not read, so later members still land in
        // their own places.
        o = XmlNextOffset(m_engine, row, d);
        // Cursor and rows advance together. When the siblings run out, the remaining members keep
        // their bytes and o stops short of the record's end; the callers that need the full size
        // make up for it.
        if (!m_doc.NextSiblingElem()) {
            xmlPrintf(XML_LOG_INFO, "NO next sibling found, break!\n");
            break;
        }
    }
    return true;
}

bool CXmlDecoder::RemoveOneElement(const TQvxBodyField& field, uint32_t& o) {
    if (!m_doc.ResetPos()) return false;
    // A message without MSG_BODY is accepted: the field is left untouched and o does not move.
    if (!m_doc.IntoChildElem(kXmlMsgBody)) return true;
    if (!m_doc.IntoElem()) return false;
    if (m_engine.IsAtom(field.type) || m_engine.IsEnum(field.type)) {
        const bool isEnum = m_engine.IsEnum(field.type);
        const TXDATAINFO* found =
            isEnum ? m_engine.EnumRow(field.type) : m_engine.AtomRow(field.type);
        if (found == nullptr) return false;
        // The table row is shared by all fields of its type, so the field's count is set in a
        // copy. Counts of 0 and 1 both mean a single value.
        TXDATAINFO row = *found;
        const uint32_t count = field.count < 2 ? 1 : field.count;
        row.count = count;
        m_bTop = true;
        bool ok;
        if (isEnum) {
            ok = count < 2 ? Atom(row, o)
                           : AtomArray(row, o, emxS32, 4, "XML_EnumArrayTypeUnMarshal");
        } else if (count < 2) {
            ok = Atom(row, o);
        } else {
            // With a count above 1, emxS8 is a text and emxU8Blob is Base64 data; other atoms are
            // lists separated by commas.
            ok = row.type == emxS8 ? String(row, o)
                 : row.type == emxU8Blob
                     ? Blob(row, o)
                     : AtomArray(row, o, row.type, row.size, "XML_AtomArrayTypeUnMarshal");
        }
        if (!ok) return false;
        // Top-level fields are packed without padding: four elements of 2 bytes move o by 8,
        // however many tokens the text held.
        o += (isEnum ? 4 : row.size) * count;
        return RemoveCurrent();
    }
    if (m_engine.IsStruct(field.type)) {
        const uint32_t start = o;
        const uint32_t count = field.count < 2 ? 1 : field.count;
        const bool ok = field.count < 2 ? TopStruct(field, o) : TopStructArray(field, o);
        // The next field starts after the described size even when members or array items were
        // missing.
        o = std::max(o, start + field.size * count);
        return ok;
    }
    return true;
}

bool RemoveManyElementsFromMSG_BODY(const TXmlEngine& engine, const TQvxBodyField* desc,
                                    uint8_t* body, CTinyXMLWrapper& doc, uint32_t* bodyLength) {
    if (desc == nullptr || body == nullptr) {
        xmlPrintf(XML_LOG_ERROR, "[%s]: Invalid pointer!\n",
                  desc == nullptr ? "tDataNode" : "pDstBuf");
        return false;
    }
    CXmlDecoder decoder(engine, doc, body);
    uint32_t o = 0;
    for (const TQvxBodyField* f = desc; engine.IsValid(f->type); ++f) {
        // A skipped field takes no room in the body, so o stays where it is.
        if (f->count == XML_SKIPPED_FIELD) continue;
        // Unlike a member of a record, a top-level field that cannot be read ends the decode.
        // Fields decoded before it remain in the body.
        if (!decoder.RemoveOneElement(*f, o)) {
            xmlPrintf(XML_LOG_ERROR, "RemoveOneElementFromMSG_BODY: return FALSE!\n");
            return false;
        }
    }
    // Without a blob the length set by CheckBodyArea stands.
    if (decoder.m_bBlobLength) *bodyLength = decoder.m_dwBlobLength;
    return true;
}

}  // namespace

namespace {

// The received text in plain form, in an area of its own; null (reported) when it is
// missing or does not expand.
std::unique_ptr<char[]> ExpandedText(const char* text, uint32_t length, uint32_t opsType,
                                     bool compressed, const char* caller) {
    if (text == nullptr || length == 0 || *text == '\0') {
        xmlPrintf(XML_LOG_ERROR, "[%s]: Input XML string is NULL!\n", caller);
        return nullptr;
    }
    // The caller owns the area. Its length is the limit for the expanded text.
    auto area = std::make_unique<char[]>(XML_TEXT_AREA_LEN);
    std::memset(area.get(), 0, XML_TEXT_AREA_LEN);
    if (!XML_ExpandString(text, length, opsType, area.get(), XML_TEXT_AREA_LEN, compressed)) {
        xmlPrintf(XML_LOG_ERROR, "[XML_ExpandString]: fail to expand string!\n");
        return nullptr;
    }
    return area;
}

}  // namespace

bool XML_LoadMessage(const char* text, uint32_t textLength, uint32_t opsType, bool compressed,
                     CTinyXMLWrapper& doc) {
    if (!XmlPlainExpand(opsType, compressed)) {
        const auto area = ExpandedText(text, textLength, opsType, compressed, "XML_LoadMessage");
        return area != nullptr && doc.Load(area.get());
    }
    // A plain text is parsed from where it lies: the same checks as the copy into a text area,
    // without the area.
    if (text == nullptr || textLength == 0 || *text == '\0') {
        xmlPrintf(XML_LOG_ERROR, "[%s]: Input XML string is NULL!\n", "XML_LoadMessage");
        return false;
    }
    // Applies the limit of the text area here too, so a plain text is held to the same length as
    // one that is expanded.
    if (!XmlPlainFits(textLength, XML_TEXT_AREA_LEN, "XML_ExpandString")) {
        xmlPrintf(XML_LOG_ERROR, "[XML_ExpandString]: fail to expand string!\n");
        return false;
    }
    // The length is passed on because the received text need not end with a zero.
    return doc.Load(text, textLength);
}

namespace {

// Empty means there is nothing to decode, which the callers report as success; Fail is an error,
// and Ready lets the decode go on.
enum class EmBodyArea { Fail, Empty, Ready };

// The checks before a decode: an engine, a description with a body and an area that holds it.
// `bodyLength` is set to the description's length (0 when it does not fit).
EmBodyArea CheckBodyArea(const TXmlEngine* e, const TQvxBodyField* desc, bool hasText,
                         const uint8_t* body, uint32_t* bodyLength, int engine) {
    if (e == nullptr || bodyLength == nullptr) {
        xmlPrintf(XML_LOG_ERROR, "XML_Decode: engine %d is not ready!\n", engine);
        return EmBodyArea::Fail;
    }
    // `bodyLength` carries the capacity in and the needed length out, so the capacity is read
    // before it is overwritten.
    const uint32_t capacity = *bodyLength;
    const uint32_t bufferLen = XML_EventBufferLen(desc);
    *bodyLength = bufferLen;
    // Tested before the capacity, so a missing text succeeds even with an area that is too small.
    // The length is then still the described one, although nothing is written to the body.
    if (bufferLen == 0 || !hasText) {
        xmlPrintf(XML_LOG_ERROR,
                  "EventBufferLen = 0 or Input is NULL, no need to xml decode, return!\n");
        return EmBodyArea::Empty;
    }
    if (bufferLen > capacity || body == nullptr) {
        xmlPrintf(XML_LOG_ERROR, "XML_Decode: body of %u bytes does not fit %u!\n", bufferLen,
                  capacity);
        *bodyLength = 0;
        return EmBodyArea::Fail;
    }
    return EmBodyArea::Ready;
}

}  // namespace

bool XML_DecodeDoc(const TQvxBodyField* desc, CTinyXMLWrapper& doc, uint8_t* body,
                   uint32_t* bodyLength, uint16_t eventId, int engine) {
    const TXmlEngine* e = XmlGetEngine(engine);
    const EmBodyArea area =
        CheckBodyArea(e, desc, doc.RootElement() != nullptr, body, bodyLength, engine);
    if (area != EmBodyArea::Ready) return area == EmBodyArea::Empty;
    // The debug output must come before the decode, which removes elements from the document. For
    // the same reason a document cannot be decoded twice with the same result.
    XmlDebugOutput(*e, doc, eventId, true);
    if (!doc.ResetPos() || !RemoveManyElementsFromMSG_BODY(*e, desc, body, doc, bodyLength)) {
        xmlPrintf(XML_LOG_ERROR, "RemoveManyElementsFromMSG_BODY: return FALSE!\n");
        return false;
    }
    return true;
}

bool XML_Decode(const TQvxBodyField* desc, const char* text, uint32_t textLength, uint32_t opsType,
                uint8_t* body, uint32_t* bodyLength, bool compressed, uint16_t eventId,
                const char* /*eventName*/, int engine) {
    const bool hasText = text != nullptr && textLength != 0 && *text != '\0';
    // Kept because the check below replaces *bodyLength by the needed length, while XML_DecodeDoc
    // expects the capacity and repeats the check. Checking here first avoids parsing a text whose
    // body would not fit.
    const uint32_t capacity = bodyLength != nullptr ? *bodyLength : 0;
    const EmBodyArea area =
        CheckBodyArea(XmlGetEngine(engine), desc, hasText, body, bodyLength, engine);
    if (area != EmBodyArea::Ready) return area == EmBodyArea::Empty;
    CTinyXMLWrapper doc;
    if (!XML_LoadMessage(text, textLength, opsType, compressed, doc)) {
        xmlPrintf(XML_LOG_ERROR, "XML_Decode: no XML document for event %d!\n", eventId);
        return false;
    }
    *bodyLength = capacity;
    return XML_DecodeDoc(desc, doc, body, bodyLength, eventId, engine);
}

bool XML_GetDocAttri(CTinyXMLWrapper& doc, const char* attribute, char* out, uint32_t capacity) {
    if (attribute == nullptr || out == nullptr) {
        xmlPrintf(XML_LOG_ERROR, "[XML_GetEventAttri]: Invalid input params!\n");
        return false;
    }
    // Without MSG_BODY the call succeeds and leaves `out` as it was, so callers should set it
    // beforehand if they need to tell.
    if (!doc.ResetPos() || !doc.IntoChildElem(kXmlMsgBody)) return true;
    const char* value = doc.GetAttrib(attribute);
    if (value == nullptr) {
        xmlPrintf(XML_LOG_ERROR, "[XML_GetEventAttri]: get attri %s error!\n", attribute);
        return false;
    }
    const size_t n = std::strlen(value);
    // The value is copied whole with its closing zero or not at all; a name of 8 characters needs
    // a capacity of 9.
    if (n + 1 > capacity) {
        xmlPrintf(XML_LOG_ERROR, "[XML_GetEventAttri]: attri %s of %zu characters too long!\n",
                  attribute, n);
        return false;
    }
    std::memcpy(out, value, n + 1);
    return true;
}

bool XML_GetEventAttri(const char* text, const char* attribute, char* out, uint32_t capacity) {
    if (text == nullptr || attribute == nullptr || out == nullptr) {
        xmlPrintf(XML_LOG_ERROR, "[XML_GetEventAttri]: Invalid input params!\n");
        return false;
    }
    CTinyXMLWrapper doc;
    // A text that does not load is treated like one without MSG_BODY: true, with `out` unchanged.
    if (!doc.Load(text)) return true;
    return XML_GetDocAttri(doc, attribute, out, capacity);
}

namespace {

bool GetAttriOfText(const char* text, uint32_t length, uint32_t opsType, bool compressed,
                    const char* attribute, char* out, uint32_t capacity, const char* caller) {
    // A text that is missing or does not expand gives false, in contrast to an expanded text that
    // fails to load.
    const auto area = ExpandedText(text, length, opsType, compressed, caller);
    if (area == nullptr) return false;
    if (!XML_GetEventAttri(area.get(), attribute, out, capacity)) {
        xmlPrintf(XML_LOG_ERROR, "[XML_GetEventAttri]: fail to get attri %s!\n", attribute);
        return false;
    }
    return true;
}

}  // namespace

bool XML_GetEventHash(const char* text, uint32_t length, uint32_t opsType, uint32_t* hash,
                      bool compressed) {
    // Zeroed because the read can succeed without writing; the empty text then gives a hash of 0.
    char value[kHashArea] = {};
    if (hash == nullptr || !GetAttriOfText(text, length, opsType, compressed, "EventHash", value,
                                           kHashArea, "XML_GetEventHash")) {
        return false;
    }
    *hash = ParseNumber(value);
    return true;
}

bool XML_GetEventName(const char* text, uint32_t length, uint32_t opsType, char* name,
                      uint32_t capacity, bool compressed) {
    if (name == nullptr) return false;
    // `name` is not cleared here, so it keeps its earlier content when the message has no
    // MSG_BODY, although the result is true.
    return GetAttriOfText(text, length, opsType, compressed, "EventName", name, capacity,
                          "XML_GetEventName");
}
