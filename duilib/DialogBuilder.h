// CDialogBuilder: builds a control tree from a layout (a file of the skin folder or XML
// text). The root element "Window" carries the window's attributes and its "Font",
// "Default" and "Image" elements; every other element is a control named by its tag
// ("VerticalLayout", "Button" ...), with its attributes in document order and, for
// containers, its children. "Case" elements go to the paint manager; tags the kit does
// not know go to the registered creators, then to the caller's callback, and are skipped
// when nobody knows them. A skipped tag and an attribute that no class of its control knows
// are logged to standard error with the layout's file name and line, so that a skin author
// learns of a typo.
#pragma once

#include <string_view>

#include "duilib/Markup.h"
#include "duilib/UIDefs.h"

namespace DuiLib {

class IDialogBuilderCallback {
public:
    virtual ~IDialogBuilderCallback() = default;
    virtual CControlUI* CreateControl(std::wstring_view pstrClass) = 0;
};

using ControlCreator = CControlUI* (*)();

class CDialogBuilder {
public:
    // xml: XML text when it starts with "<", otherwise a file name of the skin folder.
    // Returns the first control built at the top level, or null.
    CControlUI* Create(std::wstring_view xml, std::wstring_view type = {},
                       IDialogBuilderCallback* pCallback = nullptr,
                       CPaintManagerUI* pManager = nullptr, CControlUI* pParent = nullptr);
    // Builds again from the markup already loaded.
    CControlUI* Create(IDialogBuilderCallback* pCallback = nullptr,
                       CPaintManagerUI* pManager = nullptr, CControlUI* pParent = nullptr);
    // Builds the child elements of a node; returns the first control built.
    CControlUI* Parse(const CMarkupNode& node, CControlUI* pParent = nullptr,
                      CPaintManagerUI* pManager = nullptr,
                      IDialogBuilderCallback* pCallback = nullptr);

    CMarkup* GetMarkup() { return &m_xml; }
    std::wstring GetLastErrorMessage() const { return m_xml.GetLastErrorMessage(); }

    // Lets the system add its own tags ("TouchList", "Gif" ...). A later registration of
    // the same tag replaces the earlier one. UI thread, normally at start-up.
    static void RegisterControl(std::wstring_view tag, ControlCreator creator);
    // The kit's own controls and the registered ones; null for an unknown tag.
    static CControlUI* CreateControlByName(std::wstring_view tag);

private:
    void ApplyWindowElements(CMarkupNode root, CPaintManagerUI* pManager);

    // Logs a fault of the layout at the element's line.
    void LogLayoutFault(const CMarkupNode& node, const std::wstring& text) const;

    CMarkup m_xml;
    // The layout's file name as given, or empty for XML text.
    std::wstring m_sFile;
    IDialogBuilderCallback* m_pCallback = nullptr;
};

}  // namespace DuiLib
