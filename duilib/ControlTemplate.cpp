/*
 * Turns the child elements of a layout node into a tree of records once, then walks that tree to
 * build controls or to give built ones their attributes again. The constructor fills the tree
 * through Read. Build looks up the control creators when their version has changed, then lets
 * BuildLevel work depth first, so a control has its children before it joins its own parent and
 * gets its attributes. Reset walks records and live controls side by side. After construction only
 * the cached creators, their version and the logged flag change, and const methods change them.
 */
#include "duilib/ControlTemplate.h"

#include <algorithm>
#include <cstdio>

#include "duilib/ContainerUI.h"
#include "duilib/ControlUI.h"
#include "duilib/DialogBuilder_private.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/UIUtils.h"

namespace DuiLib {

using namespace std::string_view_literals;

CControlTemplate::CControlTemplate(const CMarkupNode& parentNode, std::wstring_view file)
    : m_sFile(file) {
    Read(parentNode, m_elements);
}

void CControlTemplate::Read(const CMarkupNode& parentNode, std::vector<TElement>& out) {
    for (CMarkupNode node = parentNode.GetChild(); node.IsValid(); node = node.GetSibling()) {
        std::wstring tag = node.GetName();
        // A window element is left out with everything below it, because Read does not descend
        // into it.
        if (detail::IsWindowElement(tag)) continue;
        TElement element;
        element.line = node.GetLine();
        if (tag == L"Case"sv) {
            element.kind = EKind::caseSet;
            element.node = node;
        } else if (tag == L"Include"sv) {
            element.kind = EKind::include;
            element.source = node.GetAttributeValue(L"source");
            // The floor of 1 means that a count of 0 or -3 still includes the file once.
            element.count = std::max(1, ParseInt(node.GetAttributeValue(L"count")));
        } else {
            const int count = node.GetAttributeCount();
            element.attributes.reserve(static_cast<size_t>(count));
            for (int i = 0; i < count; ++i)
                element.attributes.emplace_back(node.GetAttributeName(i),
                                                node.GetAttributeValue(i));
            // Only control elements are read in depth. What lies below a Case stays in the
            // document and is reached through element.node.
            if (node.HasChildren()) Read(node, element.children);
        }
        // The tag is moved only here because the comparisons above still read it.
        element.tag = std::move(tag);
        out.push_back(std::move(element));
    }
}

void CControlTemplate::ResolveCreators(const std::vector<TElement>& elements) const {
    for (const TElement& e : elements) {
        if (e.kind != EKind::control) continue;
        e.creator = detail::FindCreator(e.tag);
        ResolveCreators(e.children);
    }
}

CControlUI* CControlTemplate::Build(CControlUI* pParent, CPaintManagerUI* pManager,
                                    IDialogBuilderCallback* pCallback) const {
    const unsigned version = detail::GetCreatorsVersion();
    // Creators are looked up again only when the version differs from that of the last lookup, so
    // a tag registered between two builds is found by the second one.
    if (m_nCreatorsVersion != version) {
        ResolveCreators(m_elements);
        m_nCreatorsVersion = version;
    }
    CControlUI* first = BuildLevel(m_elements, pParent, pManager, pCallback);
    // Set after the whole tree is built, so the first build reports the faults of all levels and
    // later ones stay silent.
    m_bFaultsLogged = true;
    return first;
}

CControlUI* CControlTemplate::BuildLevel(const std::vector<TElement>& elements, CControlUI* pParent,
                                         CPaintManagerUI* pManager,
                                         IDialogBuilderCallback* pCallback) const {
    // The cast from void* adjusts nothing, so GetInterface has to return an IContainerUI pointer
    // for this name; CContainerUI has two bases whose addresses differ. The result stays null
    // without a parent or when the parent holds no children.
    auto* container =
        pParent ? static_cast<IContainerUI*>(pParent->GetInterface(L"IContainer")) : nullptr;
    CControlUI* first = nullptr;
    for (const TElement& e : elements) {
        if (e.kind == EKind::caseSet) {
            if (pManager != nullptr) {
                CMarkupNode node = e.node;
                pManager->AddCase(node);
            }
            continue;
        }
        if (e.kind == EKind::include) {
            for (int i = 0; i < e.count; ++i) {
                CDialogBuilder nested;
                // The nested builder receives pParent itself, so the result is not added here.
                // Without a container only the first control of the level is kept: with a count of
                // 3 and nothing built before, the first result is returned and the other two are
                // deleted.
                CControlUI* built = nested.Create(e.source, {}, pCallback, pManager, pParent);
                if (first == nullptr)
                    first = built;
                else if (container == nullptr)
                    delete built;
            }
            continue;
        }
        CControlUI* control = e.creator != nullptr ? e.creator() : nullptr;
        // The callback is asked last, so a registered creator wins over it for the same tag.
        if (control == nullptr && pCallback != nullptr) control = pCallback->CreateControl(e.tag);
        if (control == nullptr) {
            LogFault(e.line, L"unknown tag \"" + e.tag + L"\": the element is skipped");
            continue;
        }

        if (!e.children.empty()) {
            if (auto* own = static_cast<CContainerUI*>(control->GetInterface(L"Container")))
                own->ReserveItems(e.children.size());
            BuildLevel(e.children, control, pManager, pCallback);
        }
        if (container != nullptr) container->Add(control);
        if (pManager != nullptr) control->SetManager(pManager, pParent, false);
        // Defaults go in before the element's own attributes, so where both set the same one the
        // element's value stands. The manager is already set, as attribute setters may need it.
        std::wstring defaults =
            pManager ? pManager->GetDefaultAttributeList(e.tag) : std::wstring();
        if (!defaults.empty()) control->ApplyAttributeList(defaults);
        for (const auto& [name, value] : e.attributes) {
            // SetAttribute returns nothing; an unknown name shows only as a change of this counter
            // during the call.
            const unsigned unknownBefore = detail::t_nUnknownAttributes;
            control->SetAttribute(name, value);
            if (detail::t_nUnknownAttributes != unknownBefore)
                LogFault(e.line, L"unknown attribute \"" + name + L"\" of \"" + e.tag + L"\"");
        }
        if (first == nullptr) {
            first = control;
        } else if (container == nullptr) {
            // No container took the control and the caller gets only the first one, so nobody
            // would own this one.
            delete control;
        }
    }
    return first;
}

void CControlTemplate::Reset(CControlUI* pRoot) const {
    if (pRoot == nullptr) return;
    for (const TElement& e : m_elements) {
        if (e.kind != EKind::control) continue;
        // The first control element is the root a build returns.
        ResetLevel(e, pRoot);
        return;
    }
}

void CControlTemplate::ResetLevel(const TElement& element, CControlUI* pControl) {
    if (CPaintManagerUI* pm = pControl->GetManager()) {
        const std::wstring defaults = pm->GetDefaultAttributeList(element.tag);
        if (!defaults.empty()) pControl->ApplyAttributeList(defaults);
    }
    for (const auto& [name, value] : element.attributes) pControl->SetAttribute(name, value);
    if (element.children.empty()) return;
    auto* container = static_cast<IContainerUI*>(pControl->GetInterface(L"IContainer"));
    if (container == nullptr) return;
    std::vector<const TElement*> controls;
    for (const TElement& child : element.children) {
        if (child.kind == EKind::include) return;  // its controls are another file's
        // Case elements build no control and are left out of the pairing. With the elements Case,
        // Label, Button, child 0 is matched to Label and child 1 to Button.
        if (child.kind == EKind::control) controls.push_back(&child);
    }
    // Only the number is compared, not the classes. If one of three tags was unknown at build
    // time, two children face three elements and the level is left alone; the control's own
    // attributes have been applied again by then.
    if (static_cast<int>(controls.size()) != container->GetCount()) return;
    for (size_t i = 0; i < controls.size(); ++i)
        ResetLevel(*controls[i], container->GetItemAt(static_cast<int>(i)));
}

void CControlTemplate::LogFault(int line, const std::wstring& text) const {
    if (m_bFaultsLogged) return;
    const std::wstring file = m_sFile.empty() ? std::wstring(L"(layout text)") : m_sFile;
    std::fprintf(stderr, "duilib: %s:%d: %s\n", WideToUtf8(file).c_str(), line,
                 WideToUtf8(text).c_str());
}

}  // namespace DuiLib
