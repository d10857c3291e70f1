// CControlTemplate: the elements below a layout node read once into the kit's own form (each
// control's class, its attributes in document order, its children) so that any number of
// control trees can be built from it without walking and converting the XML again. Build
// makes the same calls in the same order as CDialogBuilder::Parse of the same node: the
// same classes, children added before their parent's attributes, the manager's defaults,
// then the element's attributes, so a built tree equals a parsed one. A skipped tag and an
// unknown attribute are logged by the first Build only.
//
// "Case" elements are kept as nodes of their document and "Include" elements as their source
// files: a template that holds Case elements needs its document alive while it builds with a
// paint manager.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "duilib/DialogBuilder.h"
#include "duilib/Markup.h"
#include "duilib/UIDefs.h"

namespace DuiLib {

class CControlTemplate {
public:
    // Reads the child elements of the node; file names the layout in fault messages.
    explicit CControlTemplate(const CMarkupNode& parentNode, std::wstring_view file = {});
    CControlTemplate(const CControlTemplate&) = delete;
    CControlTemplate& operator=(const CControlTemplate&) = delete;

    // The first control built at the top level (the rest are added to pParent when it is a
    // container, else deleted), or null; as CDialogBuilder::Parse.
    CControlUI* Build(CControlUI* pParent = nullptr, CPaintManagerUI* pManager = nullptr,
                      IDialogBuilderCallback* pCallback = nullptr) const;

    // Gives a tree built by Build (pRoot its first control) the template's look again: every
    // control that has its element gets the manager's defaults and the element's attributes
    // once more, so that what cases or code changed of those attributes is undone. Children are
    // matched to their elements in order; a level whose children no longer match its elements
    // (an included file, a child added or removed since) keeps its children as they are.
    // State that is no attribute (a check box's check, a list's selection) stays.
    void Reset(CControlUI* pRoot) const;

    // True when the node had no element a control could be built of.
    bool IsEmpty() const { return m_elements.empty(); }

private:
    enum class EKind { control, caseSet, include };
    struct TElement {
        EKind kind = EKind::control;
        std::wstring tag;
        // The kit's own or registered creator of the tag, as of m_nCreatorsVersion; null for a
        // tag only the caller's callback may know.
        mutable ControlCreator creator = nullptr;
        std::vector<std::pair<std::wstring, std::wstring>> attributes;
        std::vector<TElement> children;
        int line = 0;
        CMarkupNode node;     // a Case element
        std::wstring source;  // an Include element's file
        int count = 1;        // an Include element's repetitions
    };

    static void Read(const CMarkupNode& parentNode, std::vector<TElement>& out);
    CControlUI* BuildLevel(const std::vector<TElement>& elements, CControlUI* pParent,
                           CPaintManagerUI* pManager, IDialogBuilderCallback* pCallback) const;
    void ResolveCreators(const std::vector<TElement>& elements) const;
    static void ResetLevel(const TElement& element, CControlUI* pControl);
    void LogFault(int line, const std::wstring& text) const;

    std::vector<TElement> m_elements;
    std::wstring m_sFile;
    mutable unsigned m_nCreatorsVersion = 0;
    mutable bool m_bFaultsLogged = false;
};

}  // namespace DuiLib
