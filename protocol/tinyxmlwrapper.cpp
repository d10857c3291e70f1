#include "protocol/tinyxmlwrapper.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

bool StartsWith(const char* p, const char* prefix) {
    return std::strncmp(p, prefix, std::strlen(prefix)) == 0;
}

// Like TinyXML, a byte above 127 may start a name.
bool IsNameStart(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 127 || std::isalpha(u) || c == '_';
}

// True when a numeric character reference in hexadecimal ("&#x") is anything but hex
// digits up to its ';'. TinyXML reads such a reference from "&#x" to the first ';' and
// takes only the digits before the ';' (back to the nearest 'x'): whatever lies between,
// quotes and markup included, is passed over, so the parser and a scan of the text would
// see different documents. A conforming printer writes only plain references.
bool HasForeignCharRef(const char* p) {
    while ((p = std::strstr(p, "&#x")) != nullptr) {
        p += 3;
        while (std::isxdigit(static_cast<unsigned char>(*p))) ++p;
        if (*p != ';') return true;
    }
    return false;
}

// End of the markup that starts at `p` ('<') and ends at the first '>' outside a quoted
// value: that '>', the text's terminating zero when the text ends first, or null when a
// quoted value holds a raw '<'. A printer escapes '<' in every value, so such a value never comes
// from a conforming peer; refusing it keeps the count below from ever taking a value's text for
// markup.
const char* QuotedSpanEnd(const char* p) {
    char quote = '\0';
    for (++p; *p != '\0'; ++p) {
        if (quote != '\0') {
            if (*p == quote) {
                quote = '\0';
            } else if (*p == '<') {
                return nullptr;
            }
        } else if (*p == '"' || *p == '\'') {
            quote = *p;
        } else if (*p == '>') {
            return p;
        }
    }
    return p;
}

// True when the text nests elements deeper than `limit` or cannot be scanned safely. The
// scan never counts fewer open elements than TinyXML would hold at once: comments and
// CDATA sections are passed over as the parser passes over them, start tags and XML
// declarations end at their first '>' outside quoted values (as the parser reads them),
// other markup at its first '>', a closing tag that matches nothing does not go below 0,
// and the texts on which the parser and the scan could disagree (a raw '<' inside a
// quoted value, a hexadecimal reference that is no plain number) are refused outright.
bool NestsDeeperThan(const char* p, int limit) {
    if (HasForeignCharRef(p)) return true;
    int depth = 0;
    while ((p = std::strchr(p, '<')) != nullptr) {
        const char* end = nullptr;
        if (StartsWith(p, "<!--")) {
            end = std::strstr(p + 4, "-->");
            if (end == nullptr) return false;
            p = end + 3;
            continue;
        }
        if (StartsWith(p, "<![CDATA[")) {
            end = std::strstr(p + 9, "]]>");
            if (end == nullptr) return false;
            p = end + 3;
            continue;
        }
        const bool element = IsNameStart(p[1]);
        if (element || p[1] == '?') {
            end = QuotedSpanEnd(p);
            if (end == nullptr) return true;
            if (*end == '\0') return false;
            p = end + 1;
            if (element && end[-1] != '/' && ++depth > limit) return true;
            continue;
        }
        if (p[1] == '/' && depth > 0) --depth;
        end = std::strchr(p + 1, '>');
        if (end == nullptr) return false;
        p = end + 1;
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
    if (NestsDeeperThan(padded.c_str(), kMaxLoadDepth)) return false;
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
    namespace fs = std::filesystem;
    const fs::path path(fileName);
    std::error_code ec;
    constexpr auto ownerOnly = fs::perms::owner_read | fs::perms::owner_write;
    // Restrict the file before anything is written into it: an existing file is narrowed
    // first, a new one is created empty and narrowed, then filled.
    if (fs::exists(path, ec)) {
        fs::permissions(path, ownerOnly, ec);
        if (ec) return false;
    }
    FILE* file = std::fopen(fileName, "w");
    if (file == nullptr) return false;
    fs::permissions(path, ownerOnly, ec);
    const bool narrowed = !ec;
    const bool written = narrowed && TiXmlDocument::SaveFile(file);
    const bool closed = std::fclose(file) == 0;
    return narrowed && written && closed;
}
