// The encoding half of the XML message engine: body record -> message text.

#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "protocol/base64codec.h"
#include "protocol/tinyxmlwrapper.h"
#include "protocol/xmlengine.h"
#include "protocol/xmlengine_private.h"

namespace {

// Base64 text of a blob: at most 24,574 characters.
constexpr uint32_t kBlobTextArea = XML_MAX_STRING_LEN - 1;

template <typename T>
T Load(const uint8_t* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Appends the decimal text of a value, as printf's %d and %u write it.
template <typename T>
void AppendDecimal(std::string& out, T value) {
    char text[16];
    const auto result = std::to_chars(text, text + sizeof text, value);
    out.append(text, result.ptr);
}

// Appends the value text of one atom element of type `type` at `p`. False for a single blob
// byte, which has no value text, and for unknown atoms.
bool AppendAtomText(uint32_t type, const uint8_t* p, std::string& out) {
    switch (type) {
        case emxS32:
        case emxBOOL32:
        case emxBOOL:
        case emxTimeT:
        case emxU32:  // printed signed, as the peers do
            AppendDecimal(out, Load<int32_t>(p));
            return true;
        case emxU8:
            AppendDecimal(out, static_cast<unsigned>(p[0]));
            return true;
        case emxS8:
            AppendDecimal(out, static_cast<int>(static_cast<int8_t>(p[0])));
            return true;
        case emxU16:
            AppendDecimal(out, static_cast<unsigned>(Load<uint16_t>(p)));
            return true;
        case emxU32Ip:
            for (int i = 0; i < 4; ++i) {
                if (i > 0) out.push_back('.');
                AppendDecimal(out, static_cast<unsigned>(p[i]));
            }
            return true;
        default:
            return false;
    }
}

// Where the encoder puts the document: element by element, each with its attributes, in
// document order. Open adds an element after the last one at the current level, Attr sets an
// attribute of the element opened last, Enter goes into that element (its children follow) and
// Leave comes back out of it.
//
// CXmlTextSink writes the text that TinyXML's printer gives for that document (four-space
// indent, a line feed after each line, an element without children as an empty-element tag,
// attribute names and values escaped as TinyXML escapes them, a value holding '"' in single
// quotes), without building the document. CXmlDocSink builds the document through the cursor and
// prints it with TinyXML: the reference that the text must equal byte for byte.
class CXmlTextSink {
public:
    explicit CXmlTextSink(std::string& text) : m_text(text) { m_text.clear(); }

    bool Open(const char* name) {
        if (name == nullptr) return false;
        CloseLoose();
        if (!m_levels.empty() && !m_levels.back().bHasChild) {
            m_text += ">\n";
            m_levels.back().bHasChild = true;
        }
        m_text.append(4 * m_levels.size(), ' ');
        m_text += '<';
        m_text += name;  // element names are printed as they stand
        m_pLoose = name;
        return true;
    }
    bool Attr(const char* name, const char* value) {
        if (name == nullptr || m_pLoose == nullptr) return false;
        if (value == nullptr) value = "";
        const char quote = std::strchr(value, '"') == nullptr ? '"' : '\'';
        m_text += ' ';
        Escape(name);
        m_text += '=';
        m_text += quote;
        Escape(value);
        m_text += quote;
        return true;
    }
    bool Enter() {
        m_levels.push_back({m_pLoose, false});
        m_pLoose = nullptr;
        return true;
    }
    bool Leave() {
        if (m_levels.empty()) return false;
        CloseLoose();
        const TLevel level = m_levels.back();
        m_levels.pop_back();
        if (!level.bHasChild) {
            m_text += " />\n";
            return true;
        }
        m_text.append(4 * m_levels.size(), ' ');
        m_text += "</";
        m_text += level.pName;
        m_text += ">\n";
        return true;
    }
    // The whole text; false when it and its zero do not fit `capacity`.
    bool Finish(uint32_t capacity) {
        while (!m_levels.empty()) (void)Leave();
        CloseLoose();
        return m_text.size() + 1 <= capacity;
    }

private:
    struct TLevel {
        const char* pName;
        bool bHasChild;
    };

    // The element opened last, when nothing went into it: an empty-element tag.
    void CloseLoose() {
        if (m_pLoose == nullptr) return;
        m_text += " />\n";
        m_pLoose = nullptr;
    }

    // TinyXML's escaping: the five markup characters as entities (a '&' always, also in front
    // of what looks like a character reference) and bytes below 32 as hexadecimal references.
    void Escape(const char* p) {
        const char* run = p;  // characters that go out as they stand, up to p
        for (; *p != '\0'; ++p) {
            const auto c = static_cast<unsigned char>(*p);
            const char* entity = nullptr;
            switch (c) {
                case '&':
                    entity = "&amp;";
                    break;
                case '<':
                    entity = "&lt;";
                    break;
                case '>':
                    entity = "&gt;";
                    break;
                case '"':
                    entity = "&quot;";
                    break;
                case '\'':
                    entity = "&apos;";
                    break;
                default:
                    if (c >= 32) continue;
                    break;
            }
            m_text.append(run, p);
            run = p + 1;
            if (entity != nullptr) {
                m_text += entity;
            } else {
                static constexpr char kHex[] = "0123456789ABCDEF";
                const char reference[] = {'&', '#', 'x', kHex[c >> 4], kHex[c & 15], ';'};
                m_text.append(reference, sizeof reference);
            }
        }
        m_text.append(run, p);
    }

    std::string& m_text;
    std::vector<TLevel> m_levels;    // the elements entered, outermost first
    const char* m_pLoose = nullptr;  // the element opened last, still without its tag's end
};

class CXmlDocSink {
public:
    explicit CXmlDocSink(CTinyXMLWrapper& doc) : m_doc(doc) {}

    bool Open(const char* name) {
        if (m_doc.RootElement() == nullptr) {
            m_doc.SetRoot(name);
            return true;
        }
        return m_doc.AddElem(name);
    }
    bool Attr(const char* name, const char* value) { return m_doc.SetAttrib(name, value); }
    bool Enter() { return m_doc.IntoElem(); }
    bool Leave() { return m_doc.OutOfElem(); }
    bool Finish(uint32_t capacity, std::string& text) {
        return m_doc.ResetPos() && m_doc.Print(text, capacity);
    }

private:
    CTinyXMLWrapper& m_doc;
};

template <typename TSink>
class CXmlEncoder {
public:
    CXmlEncoder(const TXmlEngine& engine, TSink& sink, const uint8_t* body, uint32_t bodyLength)
        : m_engine(engine), m_doc(sink), m_pBody(body), m_dwBodyLength(bodyLength) {}

    // Root, MSG_BODY with the event's attributes, and into MSG_BODY.
    bool SetEventID(uint16_t eventId, uint32_t eventHash, const char* eventName);
    // One top-level field, added to MSG_BODY; `o` is the running body offset.
    bool AddField(const TQvxBodyField& field, uint32_t& o);

private:
    // The value text of an array (or of one element) or of a text member, into m_value.
    bool ArrayText(uint32_t type, uint32_t size, uint32_t count, uint32_t d);
    void StringText(uint32_t count, uint32_t d);

    bool Add(const char* name) { return m_doc.Open(name); }
    bool Attr(const char* name, const char* value) { return m_doc.Attr(name, value); }
    bool Attr(const char* name, const std::string& value) { return Attr(name, value.c_str()); }
    // The number as SetAttribInt writes it ("%d").
    bool AttrInt(const char* name, int value) {
        m_number.clear();
        AppendDecimal(m_number, value);
        return Attr(name, m_number);
    }

    bool TopAtom(const TXDATAINFO& row, uint32_t d);
    bool TopAtomArray(const TXDATAINFO& row, uint32_t d);
    bool TopString(const TXDATAINFO& row, uint32_t d);
    bool TopBlob(const TXDATAINFO& row, uint32_t d);
    bool TopEnum(const TXDATAINFO& row, uint32_t d, uint32_t count);
    bool TopStruct(const TQvxBodyField& field, uint32_t& o);
    bool TopStructArray(const TQvxBodyField& field, uint32_t& o);

    // The members of one struct item, starting at `o`. False when a member row is of no
    // known kind; members that cannot be written are skipped.
    bool Members(const TXDATAINFO* rows, uint32_t& o, bool matrixAllowed);
    // One member in the given form; false when it could not be written.
    bool Member(const TXDATAINFO& row, uint32_t d, EmXmlMemberForm form);
    bool MemberValue(const TXDATAINFO& row, uint32_t d, const char* typeex, bool isArray);
    bool MemberString(const TXDATAINFO& row, uint32_t d);
    bool MemberStruct(const TXDATAINFO& row, const char* name, uint32_t d);
    bool MemberStructArray(const TXDATAINFO& row, uint32_t d);
    bool Matrix(const TXDATAINFO& row, uint32_t d);

    const TXmlEngine& m_engine;
    TSink& m_doc;  // where the document goes
    const uint8_t* m_pBody;
    uint32_t m_dwBodyLength;
    // Text areas reused from one attribute to the next: each value is set on its element
    // before the next one is built.
    std::string m_value;
    std::string m_number;
};

template <typename TSink>
bool CXmlEncoder<TSink>::ArrayText(uint32_t type, uint32_t size, uint32_t count, uint32_t d) {
    m_value.clear();
    for (uint32_t i = 0; i < count; ++i) {
        if (i > 0) m_value.push_back(',');
        if (!AppendAtomText(type, m_pBody + d + i * size, m_value)) return false;
    }
    return true;
}

template <typename TSink>
void CXmlEncoder<TSink>::StringText(uint32_t count, uint32_t d) {
    const char* p = reinterpret_cast<const char*>(m_pBody + d);
    m_value.assign(p, strnlen(p, count));
}

template <typename TSink>
bool CXmlEncoder<TSink>::TopAtom(const TXDATAINFO& row, uint32_t d) {
    m_value.clear();
    if (!AppendAtomText(row.type, m_pBody + d, m_value)) return false;
    return Add(row.member) && Attr("Prefix", "atom") && Attr("Value", m_value);
}

template <typename TSink>
bool CXmlEncoder<TSink>::TopAtomArray(const TXDATAINFO& row, uint32_t d) {
    if (!ArrayText(row.type, row.size, row.count, d)) return false;
    return Add(row.member) && Attr("Prefix", "atom") && Attr("Typeex", "array") &&
           AttrInt("Num", static_cast<int>(row.count)) && Attr("Value", m_value);
}

template <typename TSink>
bool CXmlEncoder<TSink>::TopString(const TXDATAINFO& row, uint32_t d) {
    StringText(row.count, d);
    return Add("s8") && Attr("Prefix", "atom") && Attr("Typeex", "string") &&
           AttrInt("Size", static_cast<int>(row.count)) &&
           AttrInt("Strlen", static_cast<int>(m_value.size())) && Attr("Value", m_value);
}

template <typename TSink>
bool CXmlEncoder<TSink>::TopBlob(const TXDATAINFO& row, uint32_t d) {
    // A body that ends inside the block carries only the bytes it has.
    uint32_t n = row.count;
    if (m_dwBodyLength > d && m_dwBodyLength - d < n) n = m_dwBodyLength - d;
    auto text = std::make_unique<char[]>(kBlobTextArea + 1);
    uint32_t length = kBlobTextArea + 1;
    if (!CBase64Codec::Encode(m_pBody + d, n, text.get(), &length)) {
        xmlPrintf(XML_LOG_ERROR, "CBase64Codec::Encode return FALSE!\n");
        return false;
    }
    return Add(row.member) && Attr("Prefix", "atom") && Attr("Typeex", "blob") &&
           AttrInt("Size", static_cast<int>(row.count)) &&
           AttrInt("Strlen", static_cast<int>(length)) && Attr("Value", text.get());
}

template <typename TSink>
bool CXmlEncoder<TSink>::TopEnum(const TXDATAINFO& row, uint32_t d, uint32_t count) {
    if (!ArrayText(emxS32, 4, count, d)) return false;
    if (count < 2) return Add(row.member) && Attr("Prefix", "enum") && Attr("Value", m_value);
    return Add(row.member) && Attr("Prefix", "enum") && Attr("Typeex", "array") &&
           AttrInt("Num", static_cast<int>(count)) && Attr("Value", m_value);
}

template <typename TSink>
bool CXmlEncoder<TSink>::TopStruct(const TQvxBodyField& field, uint32_t& o) {
    const TXDATAINFO* rows = m_engine.StructRows(field.type);
    if (rows == nullptr) return false;
    if (!Add(field.typeName) || !Attr("Prefix", "struct") || !m_doc.Enter()) return false;
    const bool ok = Members(rows, o, true);
    return m_doc.Leave() && ok;
}

template <typename TSink>
bool CXmlEncoder<TSink>::TopStructArray(const TQvxBodyField& field, uint32_t& o) {
    const TXDATAINFO* rows = m_engine.StructRows(field.type);
    if (rows == nullptr) return false;
    if (!Add(field.typeName) || !Attr("Prefix", "struct") || !Attr("Typeex", "array") ||
        !AttrInt("Num", static_cast<int>(field.count)) || !m_doc.Enter()) {
        return false;
    }
    const uint32_t start = o;
    bool ok = true;
    for (uint32_t i = 0; i < field.count && ok; ++i) {
        ok = Add(field.typeName) && Attr("Prefix", "struct") && m_doc.Enter();
        if (!ok) break;
        ok = Members(rows, o, true);
        ok = m_doc.Leave() && ok;
        o = std::max(o, start + (i + 1) * field.size);
    }
    return m_doc.Leave() && ok;
}

template <typename TSink>
bool CXmlEncoder<TSink>::MemberValue(const TXDATAINFO& row, uint32_t d, const char* typeex,
                                     bool isArray) {
    const bool isEnum = m_engine.IsEnum(row.type);
    const uint32_t type = isEnum ? static_cast<uint32_t>(emxS32) : row.type;
    const uint32_t size = isEnum ? 4 : row.size;
    if (!ArrayText(type, size, isArray ? row.count : 1, d)) return false;
    if (!Add(row.member) || !Attr("Type", row.typeName)) return false;
    if (isArray && (!Attr("Typeex", typeex) || !AttrInt("Num", static_cast<int>(row.count)))) {
        return false;
    }
    return Attr("Value", m_value);
}

template <typename TSink>
bool CXmlEncoder<TSink>::MemberString(const TXDATAINFO& row, uint32_t d) {
    StringText(row.count, d);
    return Add(row.member) && Attr("Type", row.typeName) && Attr("Typeex", "string") &&
           AttrInt("Size", static_cast<int>(row.count)) &&
           AttrInt("Strlen", static_cast<int>(m_value.size())) && Attr("Value", m_value);
}

template <typename TSink>
bool CXmlEncoder<TSink>::MemberStruct(const TXDATAINFO& row, const char* name, uint32_t d) {
    const TXDATAINFO* rows = m_engine.StructRows(row.type);
    if (rows == nullptr) return false;
    if (!Add(name) || !Attr("Type", row.typeName) || !m_doc.Enter()) return false;
    uint32_t o = d;
    const bool ok = Members(rows, o, false);
    return m_doc.Leave() && ok;
}

template <typename TSink>
bool CXmlEncoder<TSink>::MemberStructArray(const TXDATAINFO& row, uint32_t d) {
    if (m_engine.StructRows(row.type) == nullptr) return false;
    if (!Add(row.member) || !Attr("Type", row.typeName) || !Attr("Typeex", "array") ||
        !AttrInt("Num", static_cast<int>(row.count)) || !m_doc.Enter()) {
        return false;
    }
    for (uint32_t i = 0; i < row.count; ++i) {
        // An item that cannot be written is skipped like any member.
        (void)MemberStruct(row, row.typeName, d + i * row.size);
    }
    return m_doc.Leave();
}

template <typename TSink>
bool CXmlEncoder<TSink>::Member(const TXDATAINFO& row, uint32_t d, EmXmlMemberForm form) {
    switch (form) {
        case EmXmlMemberForm::Matrix:
            return Matrix(row, d);
        case EmXmlMemberForm::StructArray:
            return MemberStructArray(row, d);
        case EmXmlMemberForm::ValueArray:
            return MemberValue(row, d, "array", true);
        case EmXmlMemberForm::String:
            return MemberString(row, d);
        case EmXmlMemberForm::Struct:
            return MemberStruct(row, row.member, d);
        case EmXmlMemberForm::Value:
            return MemberValue(row, d, nullptr, false);
        default:
            return false;
    }
}

template <typename TSink>
bool CXmlEncoder<TSink>::Matrix(const TXDATAINFO& row, uint32_t d) {
    const uint32_t columns = row.count / row.rows;
    const char* prefix = m_engine.IsStruct(row.type) ? "struct"
                         : m_engine.IsEnum(row.type) ? "enum"
                                                     : "atom";
    char dimension[32];
    std::snprintf(dimension, sizeof dimension, "%d,%d", static_cast<int>(row.rows),
                  static_cast<int>(columns));
    if (!Add(row.member) || !Attr("Prefix", prefix) || !Attr("Type", row.typeName) ||
        !Attr("Typeex", "matrix") || !Attr("Dimension", dimension) || !m_doc.Enter()) {
        return false;
    }
    TXDATAINFO line = row;
    line.count = columns;
    line.rows = 0;
    const EmXmlMemberForm form = XmlMemberForm(m_engine, line, false);
    for (uint32_t i = 0; i < row.rows; ++i) (void)Member(line, d + i * row.size * columns, form);
    return m_doc.Leave();
}

template <typename TSink>
bool CXmlEncoder<TSink>::Members(const TXDATAINFO* rows, uint32_t& o, bool matrixAllowed) {
    for (const TXDATAINFO* row = rows; row->type != m_engine.wEnd; ++row) {
        const uint32_t d = o;
        const EmXmlMemberForm form = XmlMemberForm(m_engine, *row, matrixAllowed);
        if (form == EmXmlMemberForm::Unknown) return false;
        (void)Member(*row, d, form);  // a member that cannot be written is skipped
        o = XmlNextOffset(m_engine, row, d);
    }
    return true;
}

template <typename TSink>
bool CXmlEncoder<TSink>::AddField(const TQvxBodyField& field, uint32_t& o) {
    xmlPrintf(XML_LOG_DEBUG, "Add node: %s\n", field.typeName ? field.typeName : "");
    bool ok = true;
    if (m_engine.IsAtom(field.type)) {
        const TXDATAINFO* found = m_engine.AtomRow(field.type);
        if (found == nullptr) return false;
        TXDATAINFO row = *found;
        if (field.count < 2) {
            ok = TopAtom(row, o);
            o += row.size;
        } else {
            row.count = field.count;
            ok = row.type == emxS8       ? TopString(row, o)
                 : row.type == emxU8Blob ? TopBlob(row, o)
                                         : TopAtomArray(row, o);
            o += row.size * row.count;
        }
    } else if (m_engine.IsEnum(field.type)) {
        const TXDATAINFO* row = m_engine.EnumRow(field.type);
        if (row == nullptr) return false;
        const uint32_t count = field.count < 2 ? 1 : field.count;
        ok = TopEnum(*row, o, count);
        o += 4 * count;
    } else if (m_engine.IsStruct(field.type)) {
        const uint32_t start = o;
        const uint32_t count = field.count < 2 ? 1 : field.count;
        ok = field.count < 2 ? TopStruct(field, o) : TopStructArray(field, o);
        o = std::max(o, start + field.size * count);
    }
    return ok;
}

template <typename TSink>
bool CXmlEncoder<TSink>::SetEventID(uint16_t eventId, uint32_t eventHash, const char* eventName) {
    if (!Add(kXmlRoot) || !Attr("Version", "1.0") || !m_doc.Enter() || !Add(kXmlMsgBody)) {
        return false;
    }
    if (eventId != 0 && eventName != nullptr) {
        if (!AttrInt("EventID", eventId) || !Attr("EventName", eventName) ||
            !AttrInt("EventHash", static_cast<int32_t>(eventHash))) {
            return false;
        }
        xmlPrintf(XML_LOG_DEBUG, "New MSG_BODY: Event ID %d, Event Name %s, Event Hash %d\n",
                  eventId, eventName, static_cast<int32_t>(eventHash));
    } else {
        xmlPrintf(XML_LOG_DEBUG, "Input event id = %d, or event name is %s or event hash is %d!\n",
                  eventId, eventName ? eventName : "(null)", static_cast<int32_t>(eventHash));
    }
    // Into MSG_BODY: the fields follow.
    return m_doc.Enter();
}

template <typename TSink>
bool AddManyElementsToMSG_BODY(const TQvxBodyField* desc, const uint8_t* body,
                               CXmlEncoder<TSink>& encoder) {
    if (desc == nullptr || body == nullptr) {
        xmlPrintf(XML_LOG_ERROR, "[%s]: Invalid pointer!\n",
                  desc == nullptr ? "tDataNode" : "pSrcBuf");
        return false;
    }
    uint32_t o = 0;
    for (const TQvxBodyField* f = desc; f->type != emxDataTypeEnd; ++f) {
        if (f->count == XML_SKIPPED_FIELD) continue;
        if (!encoder.AddField(*f, o)) {
            xmlPrintf(XML_LOG_ERROR, "AddOneElementToMSG_BODY: return FALSE!\n");
            return false;
        }
    }
    return true;
}

// The message text of a non-empty body through the sink; false (reported) when a field cannot be
// written or the text and its zero do not fit XML_TEXT_AREA_LEN.
template <typename TSink, typename... TFinish>
bool EncodeText(const TXmlEngine& e, TSink& sink, const TQvxBodyField* desc, const uint8_t* body,
                uint16_t bodyLength, uint16_t eventId, const char* eventName, uint32_t eventHash,
                TFinish&... finish) {
    CXmlEncoder<TSink> encoder(e, sink, body, bodyLength);
    if (!encoder.SetEventID(eventId, eventHash, eventName)) return false;
    if (!AddManyElementsToMSG_BODY(desc, body, encoder)) {
        xmlPrintf(XML_LOG_ERROR, "AddManyElementsToMSG_BODY: return FALSE!\n");
        return false;
    }
    if (!sink.Finish(XML_TEXT_AREA_LEN, finish...)) {
        xmlPrintf(XML_LOG_ERROR, "ConvertXMLToString return FALSE!\n");
        return false;
    }
    return true;
}

}  // namespace

bool XmlEncodeThroughDocument(const TQvxBodyField* desc, const uint8_t* body, uint16_t bodyLength,
                              uint16_t eventId, const char* eventName, uint32_t eventHash,
                              int engine, std::string& text) {
    const TXmlEngine* e = XmlGetEngine(engine);
    if (e == nullptr || desc == nullptr || body == nullptr || XML_EventBufferLen(desc) == 0) {
        return false;
    }
    CTinyXMLWrapper doc;
    CXmlDocSink sink(doc);
    return EncodeText(*e, sink, desc, body, bodyLength, eventId, eventName, eventHash, text);
}

bool XML_Encode(const TQvxBodyField* desc, const uint8_t* body, uint16_t bodyLength,
                uint32_t opsType, char* out, uint32_t* outLength, int* resultKind, uint16_t eventId,
                const char* eventName, uint32_t eventHash, int engine) {
    const TXmlEngine* e = XmlGetEngine(engine);
    if (e == nullptr || outLength == nullptr) {
        xmlPrintf(XML_LOG_ERROR, "XML_Encode: engine %d is not ready!\n", engine);
        return false;
    }
    const uint32_t bufferLen = XML_EventBufferLen(desc);
    if (bufferLen == 0 || body == nullptr || desc == nullptr) {
        *outLength = 0;
        if (resultKind != nullptr) *resultKind = XML_RESULT_EMPTY;
        xmlPrintf(XML_LOG_DEBUG,
                  "EventBufferLen(%d) = %u or Input is NULL or ptDataNode is NULL, no need to "
                  "xml encode, return!\n",
                  eventId, bufferLen);
        return true;
    }
    // The text is written as TinyXML would print the document, without building it; its area
    // is kept for the thread's next encode.
    thread_local std::string text;
    CXmlTextSink sink(text);
    if (!EncodeText(*e, sink, desc, body, bodyLength, eventId, eventName, eventHash)) return false;
    XmlDebugOutput(*e, text.c_str(), eventId, false);
    // The text's length counts its terminating zero.
    return XML_CompressString(text.c_str(), static_cast<uint32_t>(text.size() + 1), opsType, out,
                              outLength, resultKind);
}
