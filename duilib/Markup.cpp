/*
 * Parses XML text into a TinyXML tree and answers questions about its elements through light
 * handles. A load normally runs through Parse, which drops the former tree before it builds the
 * next; what fails leaves an error text and a location behind. The handles hold bare pointers into
 * the tree, so they may be used only until the next load, Release or the end of the CMarkup. Names
 * are turned into UTF-8 for the lookup and results back into wide text. An empty handle answers
 * with empty results, so a walk can be chained without a test at each step.
 */
#include "duilib/Markup.h"

#include <tinyxml.h>

#include <vector>

#include "duilib/Resource.h"
#include "duilib/UIUtils.h"

namespace DuiLib {

namespace {
// Walks the attribute list from its head, as TinyXML has no access by index: index 2 takes two
// steps. A negative index or one past the end gives null, which the callers turn into an empty
// string.
const TiXmlAttribute* AttributeAt(const TiXmlElement* e, int index) {
    if (e == nullptr || index < 0) return nullptr;
    const TiXmlAttribute* a = e->FirstAttribute();
    while (a != nullptr && index-- > 0) a = a->Next();
    return a;
}
}  // namespace

CMarkupNode CMarkupNode::GetParent() const {
    if (!m_pElement) return {};
    TiXmlNode* p = m_pElement->Parent();
    // The parent of the root element is the document, which is no element: ToElement gives null
    // there and the walk upwards ends in an invalid node.
    return CMarkupNode(m_pOwner, p ? p->ToElement() : nullptr);
}

CMarkupNode CMarkupNode::GetSibling() const {
    return m_pElement ? CMarkupNode(m_pOwner, m_pElement->NextSiblingElement()) : CMarkupNode();
}

CMarkupNode CMarkupNode::GetChild() const {
    return m_pElement ? CMarkupNode(m_pOwner, m_pElement->FirstChildElement()) : CMarkupNode();
}

CMarkupNode CMarkupNode::GetChild(std::wstring_view name) const {
    if (!m_pElement) return {};
    return CMarkupNode(m_pOwner, m_pElement->FirstChildElement(WideToUtf8(name).c_str()));
}

bool CMarkupNode::HasSiblings() const {
    // Elements alone count here, so comments and text between the tags are passed over.
    return m_pElement && m_pElement->NextSiblingElement();
}
bool CMarkupNode::HasChildren() const {
    return m_pElement && m_pElement->FirstChildElement();
}

std::wstring CMarkupNode::GetName() const {
    return m_pElement ? Utf8ToWide(m_pElement->ValueStr()) : std::wstring();
}

int CMarkupNode::GetLine() const {
    return m_pElement != nullptr ? m_pElement->Row() : 0;
}

std::wstring CMarkupNode::GetValue() const {
    // TinyXML gives the text only when it is the element's first child: "<a>x<b/></a>" yields "x",
    // but "<a><b/>x</a>" yields nothing.
    const char* t = m_pElement ? m_pElement->GetText() : nullptr;
    return t ? Utf8ToWide(t) : std::wstring();
}

bool CMarkupNode::HasAttributes() const {
    return m_pElement && m_pElement->FirstAttribute();
}

bool CMarkupNode::HasAttribute(std::wstring_view name) const {
    // An attribute that is present but empty counts as present.
    return m_pElement && m_pElement->Attribute(WideToUtf8(name).c_str()) != nullptr;
}

int CMarkupNode::GetAttributeCount() const {
    int n = 0;
    for (auto* a = m_pElement ? m_pElement->FirstAttribute() : nullptr; a; a = a->Next()) ++n;
    return n;
}

std::wstring CMarkupNode::GetAttributeName(int index) const {
    const TiXmlAttribute* a = AttributeAt(m_pElement, index);
    return a ? Utf8ToWide(a->Name()) : std::wstring();
}

std::wstring CMarkupNode::GetAttributeValue(int index) const {
    const TiXmlAttribute* a = AttributeAt(m_pElement, index);
    return a ? Utf8ToWide(a->Value()) : std::wstring();
}

// An absent attribute and an empty one look the same here; the overload with the out parameter
// tells them apart.
std::wstring CMarkupNode::GetAttributeValue(std::wstring_view name) const {
    std::wstring v;
    GetAttributeValue(name, v);
    return v;
}

bool CMarkupNode::GetAttributeValue(std::wstring_view name, std::wstring& value) const {
    const char* v = m_pElement ? m_pElement->Attribute(WideToUtf8(name).c_str()) : nullptr;
    // The caller's value stays untouched when the attribute is absent, so it can be preset with a
    // default.
    if (v == nullptr) return false;
    value = Utf8ToWide(v);
    return true;
}

CMarkup::CMarkup() = default;
// A constructor cannot return the outcome of the load; ask IsValid afterwards.
CMarkup::CMarkup(std::wstring_view xml) {
    Load(xml);
}
// Defined here and not in the header, because the unique_ptr needs the complete TiXmlDocument to
// delete it.
CMarkup::~CMarkup() = default;

bool CMarkup::Parse(const std::string& utf8) {
    Release();
    auto doc = std::make_unique<TiXmlDocument>();
    // TinyXML steps over a UTF-8 sequence by the length its first byte announces, also over the
    // terminating zero of a text that ends inside one, and reads on past the text: it parses a
    // copy of the text up to its zero followed by as many zeros as a sequence can be long.
    std::string padded = utf8.substr(0, utf8.find('\0'));
    padded.append(4, '\0');
    // The encoding is given outright, so an encoding named in the XML declaration does not change
    // how the bytes are read.
    doc->Parse(padded.c_str(), nullptr, TIXML_ENCODING_UTF8);
    // Text without a root, such as a lone comment, can parse without an error, so the root is
    // tested separately.
    if (doc->Error() || doc->RootElement() == nullptr) {
        m_sError = Utf8ToWide(doc->Error() ? doc->ErrorDesc() : "no root element");
        m_sErrorLocation = L"row " + std::to_wstring(doc->ErrorRow()) + L", column " +
                           std::to_wstring(doc->ErrorCol());
        return false;
    }
    // Stored only after both tests, so a valid CMarkup has a root element.
    m_pDoc = std::move(doc);
    return true;
}

bool CMarkup::Load(std::wstring_view xml) {
    return Parse(WideToUtf8(xml));
}

bool CMarkup::LoadFromMem(const unsigned char* data, size_t size, int encoding) {
    if (data == nullptr) return false;
    std::string text(reinterpret_cast<const char*>(data), size);
    if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    // NOTE: skins are UTF-8; other encodings are read as UTF-8 too rather than refused.
    (void)encoding;
    return Parse(text);
}

bool CMarkup::LoadFromFile(std::wstring_view file, int encoding) {
    std::vector<unsigned char> bytes;
    if (!CResource::ReadFile(file, bytes)) {
        // Release comes first because it also clears the error texts set below.
        Release();
        m_sError = L"cannot read file";
        m_sErrorLocation = std::wstring(file);
        return false;
    }
    return LoadFromMem(bytes.data(), bytes.size(), encoding);
}

void CMarkup::Release() {
    m_pDoc.reset();
    m_sError.clear();
    m_sErrorLocation.clear();
}

bool CMarkup::IsValid() const {
    return m_pDoc != nullptr;
}

CMarkupNode CMarkup::GetRoot() {
    return m_pDoc ? CMarkupNode(this, m_pDoc->RootElement()) : CMarkupNode();
}

}  // namespace DuiLib
