#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <tinyxml.h>

// A TinyXML document with a navigation cursor. The XML message engine builds and reads
// every message document through it and never touches TinyXML nodes itself.
//
// The cursor holds three element positions and a flag:
//   parent  - the element whose children are being visited (none at the top);
//   current - the element the operations act on (none when the parent has no child
//             element yet, or after stepping into an element without children);
//   child   - the first child element of current (none when it has none);
//   ready   - set once the document has been created (SetRoot) or loaded.
// Only element nodes count: text, comments and other nodes are passed over by every step.
// The root element is the document's first element child.
//
// Building: Clear, SetRoot, SetAttrib; ResetPos, IntoElem (inside the root, no current
// element), AddElem for each child, IntoElem to descend into the newest, OutOfElem back.
// Reading: Load, ResetPos, IntoChildElem to a named child, IntoElem to its first child,
// then FindElem / FindNextElem / NextSiblingElem, RemoveElement for children already read,
// and OutOfElem.
class CTinyXMLWrapper : public TiXmlDocument {
public:
    // Deepest element nesting that Load accepts. TinyXML parses nested elements by
    // recursion and links each child by walking up to the document, so a received text is
    // checked before it reaches the parser; every walk over a loaded document (masking,
    // printing, copying) is bounded by the same depth.
    static constexpr int kMaxLoadDepth = 64;
    // Most attributes of one element that Load accepts. TinyXML looks each new attribute up
    // among those the element already has: a text of one element with thousands of attributes
    // holds the parser for seconds. The messages' elements carry a handful.
    static constexpr int kMaxLoadAttributes = 32;

    // True when Load refuses the text (up to its first zero) before TinyXML sees it: it nests
    // elements deeper than kMaxLoadDepth or gives an element more than kMaxLoadAttributes, or
    // it holds markup whose reading by TinyXML the scan
    // cannot be sure of (an unterminated comment, CDATA section, declaration or other markup,
    // a start tag or declaration not in the plain form, a numeric character reference that is
    // not plain digits, bytes that are not UTF-8 in a text TinyXML reads as UTF-8).
    static bool RefusesText(const char* text);

    CTinyXMLWrapper();
    ~CTinyXMLWrapper() override;

    // Replaces the document by the parsed text; current = root, child = its first child
    // element. False (empty cursor) when the text has no root element or nests deeper
    // than kMaxLoadDepth.
    [[nodiscard]] bool Load(const char* text);
    // The same for the first `length` bytes of a text that need not end with a zero there (the
    // text still ends at its first zero).
    [[nodiscard]] bool Load(const char* text, size_t length);
    void Clear();
    // Replaces the document by a copy of another one (cursor as after Load).
    void CopyDocument(const CTinyXMLWrapper& other);
    // Appends a new element to the document; current = it, parent and child = none.
    void SetRoot(const char* name);

    [[nodiscard]] bool ResetPos();
    [[nodiscard]] bool IntoElem();
    [[nodiscard]] bool OutOfElem();
    [[nodiscard]] bool IntoChildElem(const char* name);
    [[nodiscard]] bool FindElem(const char* name, bool peek = false);
    [[nodiscard]] bool FindNextElem(const char* name, bool peek = false);
    [[nodiscard]] bool NextSiblingElem();
    [[nodiscard]] bool AddElem(const char* name);
    [[nodiscard]] bool RemoveElement();

    // Name of the current element, or nullptr.
    const char* GetTagName() const;

    [[nodiscard]] bool SetAttrib(const char* name, const char* text);
    [[nodiscard]] bool SetAttribInt(const char* name, int value);
    // Text of the attribute of current, or nullptr.
    const char* GetAttrib(const char* name) const;
    // 0 read; 1 missing (also without a current element); 2 not a number. `value` is
    // changed only on 0.
    int GetAttribInt(const char* name, int* value) const;

    // Prints the document (four-space indent, a line feed after each line). The print stops
    // once it passes the size of `out`. True when the text and its zero fit `out`: the area is
    // zeroed, the text copied and `length` set to the text length + 1. False otherwise; `length` is
    // set to 0 when `out` is missing or `length` is 0.
    [[nodiscard]] bool Print(char* out, uint32_t* length) const;
    // The same text into `text` without an area to zero and fill: false when the text and its
    // zero do not fit `capacity` bytes.
    [[nodiscard]] bool Print(std::string& text, uint32_t capacity) const;
    // Writes the whole document to the file, replacing it. The file is readable by its
    // owner only: debug copies of messages may hold personal data.
    [[nodiscard]] bool SaveFile(const char* fileName) const;

private:
    void ClearCursor();

    TiXmlElement* m_pParent = nullptr;
    TiXmlElement* m_pCurrent = nullptr;
    TiXmlElement* m_pChild = nullptr;
    bool m_bReady = false;
};
