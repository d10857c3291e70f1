// The kit's XML reader: a parsed document (CMarkup) and a light handle on one element
// (CMarkupNode), over TinyXML. Text is UTF-8 in files and UTF-16 (wide) to callers.
#pragma once

#include <memory>
#include <string>
#include <string_view>

class TiXmlDocument;
class TiXmlElement;

namespace DuiLib {

enum { XMLFILE_ENCODING_UTF8 = 0, XMLFILE_ENCODING_UNICODE = 1, XMLFILE_ENCODING_ASNI = 2 };

class CMarkup;

class CMarkupNode {
public:
    CMarkupNode() = default;
    CMarkupNode(CMarkup* owner, TiXmlElement* element) : m_pOwner(owner), m_pElement(element) {}

    bool IsValid() const { return m_pElement != nullptr; }
    CMarkupNode GetParent() const;
    CMarkupNode GetSibling() const;
    CMarkupNode GetChild() const;
    CMarkupNode GetChild(std::wstring_view name) const;
    bool HasSiblings() const;
    bool HasChildren() const;
    std::wstring GetName() const;
    std::wstring GetValue() const;  // the element's text
    // The line of the document the element starts on (from 1); 0 when unknown.
    int GetLine() const;

    bool HasAttributes() const;
    bool HasAttribute(std::wstring_view name) const;
    int GetAttributeCount() const;
    std::wstring GetAttributeName(int index) const;
    std::wstring GetAttributeValue(int index) const;
    // Empty when the attribute is absent.
    std::wstring GetAttributeValue(std::wstring_view name) const;
    bool GetAttributeValue(std::wstring_view name, std::wstring& value) const;

    TiXmlElement* GetElement() const { return m_pElement; }
    CMarkup* GetOwner() const { return m_pOwner; }

private:
    CMarkup* m_pOwner = nullptr;
    TiXmlElement* m_pElement = nullptr;
};

class CMarkup {
public:
    CMarkup();
    explicit CMarkup(std::wstring_view xml);
    ~CMarkup();
    CMarkup(const CMarkup&) = delete;
    CMarkup& operator=(const CMarkup&) = delete;

    bool Load(std::wstring_view xml);
    bool LoadFromMem(const unsigned char* data, size_t size, int encoding = XMLFILE_ENCODING_UTF8);
    // Reads a file of the resource folder (names with "\" or "/"), or an absolute path.
    bool LoadFromFile(std::wstring_view file, int encoding = XMLFILE_ENCODING_UTF8);
    void Release();
    bool IsValid() const;

    std::wstring GetLastErrorMessage() const { return m_sError; }
    std::wstring GetLastErrorLocation() const { return m_sErrorLocation; }

    CMarkupNode GetRoot();

private:
    bool Parse(const std::string& utf8);

    std::unique_ptr<TiXmlDocument> m_pDoc;
    std::wstring m_sError;
    std::wstring m_sErrorLocation;
};

}  // namespace DuiLib
