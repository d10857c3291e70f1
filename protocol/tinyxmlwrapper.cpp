#include "protocol/tinyxmlwrapper.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "win32/files.h"

namespace {

bool StartsWith(const char* p, const char* prefix) {
    return std::strncmp(p, prefix, std::strlen(prefix)) == 0;
}

// ASCII letters only: the scan never asks the locale (TinyXML does, with the same answers
// for ASCII).
bool IsAsciiLetter(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}
bool IsHexDigit(unsigned char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
// The spaces every reader agrees on; other bytes that a locale may call a space are refused
// wherever a space would change how a tag is read.
bool IsSpace(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// As TinyXML reads names: a letter, '_' or any byte from 127 up starts one; digits, '-', '.'
// and ':' may follow.
bool IsNameStart(unsigned char c) {
    return c >= 127 || IsAsciiLetter(c) || c == '_';
}
bool IsNameChar(unsigned char c) {
    return IsNameStart(c) || IsDigit(c) || c == '-' || c == '.' || c == ':';
}

bool StartsWithNoCase(const char* p, const char* prefix) {
    for (; *prefix != '\0'; ++p, ++prefix) {
        const auto c = static_cast<unsigned char>(*p);
        const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : *p;
        if (lower != *prefix) return false;
    }
    return true;
}

// True when every numeric character reference is '&#' decimal digits ';' or '&#x' hex
// digits ';' (a printer passes "&#x;" of a value through as it stands; it reads as a zero).
// TinyXML reads a reference from "&#" to the next ';' wherever that is and passes over what
// lies between, quotes and markup included; only the plain form reads the same for the
// parser and the scan.
bool HasOnlyPlainCharRefs(const char* p) {
    while ((p = std::strstr(p, "&#")) != nullptr) {
        p += 2;
        const bool hex = *p == 'x';
        if (hex) ++p;
        while (hex ? IsHexDigit(static_cast<unsigned char>(*p))
                   : IsDigit(static_cast<unsigned char>(*p))) {
            ++p;
        }
        if (*p != ';') return false;
    }
    return true;
}

// True when the text up to its zero is well-formed UTF-8 (no overlong form, no surrogate,
// nothing above U+10FFFF, no sequence cut short).
bool IsWellFormedUtf8(const char* text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p != 0) {
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int more = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            if (c == 0xE0) low = 0xA0;
            if (c == 0xED) high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            if (c == 0xF0) low = 0x90;
            if (c == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        ++p;
        for (int i = 0; i < more; ++i, ++p) {
            if (*p < low || *p > high) return false;
            low = 0x80;
            high = 0xBF;
        }
    }
    return true;
}

// A quoted value at `p` (its opening quote): the byte after its closing quote, or null when
// it holds a byte of `forbidden` or the text ends first. A printer escapes '<' in every
// value, so a raw one never comes from a conforming peer.
const char* QuotedValueEnd(const char* p, const char* forbidden) {
    const char quote = *p;
    if (quote != '"' && quote != '\'') return nullptr;
    for (++p; *p != quote; ++p) {
        if (*p == '\0' || std::strchr(forbidden, *p) != nullptr) return nullptr;
    }
    return p + 1;
}

const char* SkipSpaces(const char* p) {
    while (IsSpace(static_cast<unsigned char>(*p))) ++p;
    return p;
}

const char* SkipName(const char* p) {
    while (IsNameChar(static_cast<unsigned char>(*p))) ++p;
    return p;
}

// The '>' that ends the start tag whose name begins at `p`, or null when the tag is not of the
// plain form: name, then attributes each after a space as name="value" or name='value'
// (spaces around '='), then '>' or "/>"; null too past `maxAttributes`. `empty` tells "/>".
// TinyXML reads such a tag to the same '>'.
const char* StartTagEnd(const char* p, int maxAttributes, bool& empty) {
    p = SkipName(p);
    for (int attributes = 0;; ++attributes) {
        const char* spaced = SkipSpaces(p);
        if (*spaced == '>' || (spaced[0] == '/' && spaced[1] == '>')) {
            empty = *spaced == '/';
            return empty ? spaced + 1 : spaced;
        }
        if (spaced == p || !IsNameStart(static_cast<unsigned char>(*spaced)) ||
            attributes == maxAttributes) {
            return nullptr;
        }
        p = SkipSpaces(SkipName(spaced));
        if (*p != '=') return nullptr;
        p = QuotedValueEnd(SkipSpaces(p + 1), "<");
        if (p == nullptr) return nullptr;
    }
}

// The '>' that ends the XML declaration whose "<?xml" ends at `p`, or null when it is not of
// the plain form: ASCII names and values each after a space as name="value" (no space, quote,
// markup character or reference in a value), then "?>" or '>'. TinyXML reads some of a
// declaration's attributes as quoted values and passes over the others up to the next space
// or '>'; on this form both ways end where the scan ends.
const char* DeclarationEnd(const char* p) {
    for (;;) {
        const char* spaced = SkipSpaces(p);
        if (*spaced == '>' || (spaced[0] == '?' && spaced[1] == '>')) {
            return *spaced == '?' ? spaced + 1 : spaced;
        }
        if (spaced == p || !IsAsciiLetter(static_cast<unsigned char>(*spaced))) return nullptr;
        for (p = spaced; static_cast<unsigned char>(*p) < 127 && IsNameChar(*p);) ++p;
        p = SkipSpaces(p);
        if (*p != '=') return nullptr;
        p = SkipSpaces(p + 1);
        const char quote = *p;
        if (quote != '"' && quote != '\'') return nullptr;
        for (++p; *p != quote; ++p) {
            const auto c = static_cast<unsigned char>(*p);
            if (c <= ' ' || c >= 127 || std::strchr("\"'<>&", c) != nullptr) return nullptr;
        }
        ++p;
    }
}

// True when the text nests elements deeper than `limit`, gives an element more than
// `maxAttributes`, or when the scan cannot be sure how TinyXML reads it. The scan reads markup
// as TinyXML does and refuses where the two could part:
//   - comments and CDATA sections end at their first "-->" and "]]>"; one that never ends is
//     refused;
//   - start tags and XML declarations must be of the plain form (StartTagEnd,
//     DeclarationEnd); every other markup ('</', '<!', '<?') ends at its first '>', and one
//     that never ends is refused;
//   - a closing tag that matches nothing does not go below 0 (where TinyXML meets one that
//     does not match, it stops);
//   - numeric character references must be plain (TinyXML passes over anything up to a ';');
//   - a text that TinyXML reads as UTF-8 (one that starts with a byte order mark, or any with
//     an XML declaration) must be well-formed UTF-8: TinyXML steps over a sequence by the
//     length its lead byte announces, quotes and markup included.
// Between two markups, text is only text to both readers: it ends at the next '<'.
bool NestsDeeperThan(const char* text, int limit, int maxAttributes) {
    if (!HasOnlyPlainCharRefs(text)) return true;
    const bool utf8 = StartsWith(text, "\xEF\xBB\xBF") || [text] {
        for (const char* p = text; (p = std::strstr(p, "<?")) != nullptr; p += 2) {
            if (StartsWithNoCase(p, "<?xml")) return true;
        }
        return false;
    }();
    if (utf8 && !IsWellFormedUtf8(text)) return true;
    int depth = 0;
    const char* p = text;
    while ((p = std::strchr(p, '<')) != nullptr) {
        const char* end = nullptr;
        if (StartsWith(p, "<!--")) {
            end = std::strstr(p + 4, "-->");
            if (end == nullptr) return true;
            p = end + 3;
        } else if (StartsWith(p, "<![CDATA[")) {
            end = std::strstr(p + 9, "]]>");
            if (end == nullptr) return true;
            p = end + 3;
        } else if (StartsWithNoCase(p, "<?xml")) {
            end = DeclarationEnd(p + 5);
            if (end == nullptr) return true;
            p = end + 1;
        } else if (IsNameStart(static_cast<unsigned char>(p[1]))) {
            bool empty = false;
            end = StartTagEnd(p + 1, maxAttributes, empty);
            if (end == nullptr) return true;
            p = end + 1;
            // An empty element is a level of its own too.
            if (depth + 1 > limit) return true;
            if (!empty) ++depth;
        } else {
            if (p[1] == '/' && depth > 0) --depth;
            end = std::strchr(p + 1, '>');
            if (end == nullptr) return true;
            p = end + 1;
        }
    }
    return false;
}

TiXmlElement* ParentElement(const TiXmlElement* element) {
    if (element == nullptr || element->Parent() == nullptr) return nullptr;
    return const_cast<TiXmlNode*>(element->Parent())->ToElement();
}

TiXmlElement* FirstChildOf(TiXmlElement* element) {
    return element != nullptr ? element->FirstChildElement() : nullptr;
}

TiXmlElement* PreviousSiblingElement(TiXmlElement* element) {
    for (TiXmlNode* node = element->PreviousSibling(); node != nullptr;
         node = node->PreviousSibling()) {
        if (TiXmlElement* e = node->ToElement()) return e;
    }
    return nullptr;
}

// TinyXML's printer that gives up once its text passes `cap` bytes: a document made of
// many small elements prints far larger than it was received (indentation), so the text
// of an oversized print is never built in full.
class CBoundedPrinter : public TiXmlPrinter {
public:
    explicit CBoundedPrinter(size_t cap) : m_cap(cap) {}

    bool VisitEnter(const TiXmlDocument& doc) override {
        return TiXmlPrinter::VisitEnter(doc) && Fits();
    }
    bool VisitEnter(const TiXmlElement& element, const TiXmlAttribute* first) override {
        return TiXmlPrinter::VisitEnter(element, first) && Fits();
    }
    bool VisitExit(const TiXmlElement& element) override {
        return TiXmlPrinter::VisitExit(element) && Fits();
    }
    bool Visit(const TiXmlDeclaration& node) override {
        return TiXmlPrinter::Visit(node) && Fits();
    }
    bool Visit(const TiXmlText& node) override { return TiXmlPrinter::Visit(node) && Fits(); }
    bool Visit(const TiXmlComment& node) override { return TiXmlPrinter::Visit(node) && Fits(); }
    bool Visit(const TiXmlUnknown& node) override { return TiXmlPrinter::Visit(node) && Fits(); }

    bool Fits() { return Size() <= m_cap; }

private:
    size_t m_cap;
};

}  // namespace

CTinyXMLWrapper::CTinyXMLWrapper() {
    // No row and column of each node: nothing reads them, and keeping them costs the parser a
    // pass over every character it reads.
    SetTabSize(0);
}

CTinyXMLWrapper::~CTinyXMLWrapper() = default;

void CTinyXMLWrapper::ClearCursor() {
    m_pParent = nullptr;
    m_pCurrent = nullptr;
    m_pChild = nullptr;
    m_bReady = false;
}

void CTinyXMLWrapper::Clear() {
    TiXmlNode::Clear();
    ClearError();
    ClearCursor();
}

bool CTinyXMLWrapper::RefusesText(const char* text) {
    return text == nullptr || NestsDeeperThan(text, kMaxLoadDepth, kMaxLoadAttributes);
}

bool CTinyXMLWrapper::Load(const char* text) {
    return Load(text, text != nullptr ? std::strlen(text) : 0);
}

bool CTinyXMLWrapper::Load(const char* text, size_t length) {
    Clear();
    if (text == nullptr) return false;
    // TinyXML steps over a UTF-8 sequence by the length its first byte announces, also over the
    // terminating zero of a text that ends inside one, and reads on past the text: it parses a
    // copy followed by as many zeros as a sequence can be long. The copy's area is kept for the
    // thread's next text.
    thread_local std::string padded;
    padded.assign(text, strnlen(text, length));
    padded.append(4, '\0');
    if (RefusesText(padded.c_str())) return false;
    Parse(padded.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
    TiXmlElement* root = RootElement();
    if (root == nullptr) return false;
    m_pCurrent = root;
    m_pChild = root->FirstChildElement();
    m_bReady = true;
    return true;
}

void CTinyXMLWrapper::CopyDocument(const CTinyXMLWrapper& other) {
    Clear();
    for (const TiXmlNode* node = other.FirstChild(); node != nullptr; node = node->NextSibling())
        LinkEndChild(node->Clone());
    m_pCurrent = RootElement();
    m_pChild = FirstChildOf(m_pCurrent);
    m_bReady = m_pCurrent != nullptr;
}

void CTinyXMLWrapper::SetRoot(const char* name) {
    auto* element = new TiXmlElement(name != nullptr ? name : "");
    LinkEndChild(element);
    m_pParent = nullptr;
    m_pCurrent = element;
    m_pChild = nullptr;
    m_bReady = true;
}

bool CTinyXMLWrapper::ResetPos() {
    if (!m_bReady) return false;
    m_pParent = nullptr;
    m_pCurrent = RootElement();
    m_pChild = FirstChildOf(m_pCurrent);
    return true;
}

bool CTinyXMLWrapper::IntoElem() {
    if (m_pCurrent == nullptr) return false;
    m_pParent = m_pCurrent;
    m_pCurrent = m_pChild;
    m_pChild = FirstChildOf(m_pCurrent);
    return true;
}

bool CTinyXMLWrapper::OutOfElem() {
    if (!m_bReady) return false;
    if (m_pCurrent != nullptr && m_pCurrent == RootElement()) {
        m_pParent = nullptr;
        return true;
    }
    m_pChild = m_pCurrent;
    m_pCurrent = m_pParent;
    m_pParent = ParentElement(m_pParent);
    return true;
}

bool CTinyXMLWrapper::IntoChildElem(const char* name) {
    if (m_pCurrent == nullptr || name == nullptr) return false;
    TiXmlElement* element = m_pCurrent->FirstChildElement(name);
    if (element == nullptr) return false;
    m_pParent = m_pCurrent;
    m_pCurrent = element;
    m_pChild = element->FirstChildElement();
    return true;
}

bool CTinyXMLWrapper::FindElem(const char* name, bool peek) {
    if (m_pCurrent == nullptr || m_pCurrent == RootElement() || m_pParent == nullptr ||
        name == nullptr) {
        return false;
    }
    TiXmlElement* element = m_pParent->FirstChildElement(name);
    if (element == nullptr) return false;
    if (!peek) {
        m_pCurrent = element;
        m_pChild = element->FirstChildElement();
    }
    return true;
}

bool CTinyXMLWrapper::FindNextElem(const char* name, bool peek) {
    if (m_pCurrent == nullptr || m_pCurrent == RootElement() || name == nullptr) return false;
    TiXmlElement* element = m_pCurrent->NextSiblingElement(name);
    if (element == nullptr) return false;
    if (!peek) {
        m_pCurrent = element;
        m_pChild = element->FirstChildElement();
    }
    return true;
}

bool CTinyXMLWrapper::NextSiblingElem() {
    if (m_pCurrent == nullptr) return false;
    TiXmlElement* element = m_pCurrent->NextSiblingElement();
    if (element == nullptr) return false;
    m_pCurrent = element;
    m_pChild = element->FirstChildElement();
    return true;
}

bool CTinyXMLWrapper::AddElem(const char* name) {
    if (RootElement() == nullptr || m_pCurrent == RootElement() || m_pParent == nullptr ||
        name == nullptr) {
        return false;
    }
    m_pCurrent = m_pParent->LinkEndChild(new TiXmlElement(name))->ToElement();
    m_pChild = nullptr;
    return true;
}

bool CTinyXMLWrapper::RemoveElement() {
    // After the last child went, current stands on the parent itself: nothing to remove.
    if (m_pCurrent == nullptr || m_pParent == nullptr || m_pCurrent->Parent() != m_pParent) {
        return false;
    }
    TiXmlElement* next = PreviousSiblingElement(m_pCurrent);
    if (next == nullptr) next = m_pCurrent->NextSiblingElement();
    if (!m_pParent->RemoveChild(m_pCurrent)) return false;
    if (next != nullptr) {
        m_pCurrent = next;
        m_pChild = next->FirstChildElement();
    } else {
        // NOTE: parent stays as it was, so that the OutOfElem that ends a walk over the
        // children lands on the emptied element with its own parent above it.
        m_pCurrent = m_pParent;
        m_pChild = nullptr;
    }
    return true;
}

const char* CTinyXMLWrapper::GetTagName() const {
    return m_pCurrent != nullptr ? m_pCurrent->Value() : nullptr;
}

bool CTinyXMLWrapper::SetAttrib(const char* name, const char* text) {
    if (m_pCurrent == nullptr || name == nullptr) return false;
    m_pCurrent->SetAttribute(name, text != nullptr ? text : "");
    return true;
}

bool CTinyXMLWrapper::SetAttribInt(const char* name, int value) {
    if (m_pCurrent == nullptr || name == nullptr) return false;
    m_pCurrent->SetAttribute(name, value);
    return true;
}

const char* CTinyXMLWrapper::GetAttrib(const char* name) const {
    if (m_pCurrent == nullptr || name == nullptr) return nullptr;
    return m_pCurrent->Attribute(name);
}

int CTinyXMLWrapper::GetAttribInt(const char* name, int* value) const {
    if (m_pCurrent == nullptr || name == nullptr || value == nullptr) return TIXML_NO_ATTRIBUTE;
    return m_pCurrent->QueryIntAttribute(name, value);
}

bool CTinyXMLWrapper::Print(char* out, uint32_t* length) const {
    if (length == nullptr) return false;
    if (out == nullptr || *length == 0) {
        *length = 0;
        return false;
    }
    thread_local std::string text;
    if (!Print(text, *length)) return false;
    std::memset(out, 0, *length);
    std::memcpy(out, text.data(), text.size());
    *length = static_cast<uint32_t>(text.size() + 1);
    return true;
}

bool CTinyXMLWrapper::Print(std::string& text, uint32_t capacity) const {
    CBoundedPrinter printer(capacity);
    printer.SetIndent("    ");
    printer.SetLineBreak("\n");
    Accept(&printer);
    if (!printer.Fits() || printer.Size() + 1 > capacity) return false;
    text.assign(printer.CStr(), printer.Size());
    return true;
}

bool CTinyXMLWrapper::SaveFile(const char* fileName) const {
    if (fileName == nullptr || *fileName == '\0') return false;
    TiXmlPrinter printer;
    printer.SetIndent("    ");
    printer.SetLineBreak("\n");
    Accept(&printer);
    // Made for the owner's eyes before a byte is in it, put in place whole, and only ever in
    // place of a regular file: never through a link, never into a device.
    const std::string_view text(printer.CStr(), printer.Size());
    return win32::ReplaceFileContent(fileName, text, 0600) != FALSE;
}
