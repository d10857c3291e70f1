/*
 * Turns loaded markup into a tree of controls. Create loads the markup and, for a Window root with
 * a paint manager, first hands the window's attributes, images, fonts and default attribute lists
 * to that manager, because Parse reads the defaults back while it builds. Parse then walks the
 * child elements, calls itself for nested ones, and finds a creator for each tag in the built-in
 * table, the registered table or the caller's callback. Both tables and their version count are
 * shared by all builders and belong to the UI thread.
 */
#include "duilib/DialogBuilder.h"

#include <cstdio>
#include <map>
#include <string>

#include "duilib/ButtonUI.h"
#include "duilib/CheckBoxUI.h"
#include "duilib/ComboUI.h"
#include "duilib/ContainerUI.h"
#include "duilib/DialogBuilder_private.h"
#include "duilib/EditUI.h"
#include "duilib/HorizontalLayoutUI.h"
#include "duilib/LabelUI.h"
#include "duilib/ListUI.h"
#include "duilib/OptionUI.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/SliderUI.h"
#include "duilib/TabLayoutUI.h"
#include "duilib/TextUI.h"
#include "duilib/TileLayoutUI.h"
#include "duilib/UIUtils.h"
#include "duilib/VerticalLayoutUI.h"

namespace DuiLib {

using namespace std::string_view_literals;

// Parse compares this count before and after each SetAttribute call, so only a difference matters
// and it needs no reset.
thread_local unsigned detail::t_nUnknownAttributes = 0;

namespace {
// Gives each class a plain function of the same type, so that a table can hold them as
// ControlCreator pointers.
template <typename T>
CControlUI* Make() {
    return new T();
}

const std::map<std::wstring, ControlCreator, std::less<>>& BuiltIns() {
    // The transparent std::less<> lets find take a string view without building a std::wstring for
    // each look-up.
    static const std::map<std::wstring, ControlCreator, std::less<>> table = {
        {L"Control", &Make<CControlUI>},
        {L"Container", &Make<CContainerUI>},
        {L"VerticalLayout", &Make<CVerticalLayoutUI>},
        {L"HorizontalLayout", &Make<CHorizontalLayoutUI>},
        {L"TileLayout", &Make<CTileLayoutUI>},
        {L"TabLayout", &Make<CTabLayoutUI>},
        {L"Label", &Make<CLabelUI>},
        {L"Text", &Make<CTextUI>},
        {L"Button", &Make<CButtonUI>},
        {L"Option", &Make<COptionUI>},
        {L"CheckBox", &Make<CCheckBoxUI>},
        {L"Edit", &Make<CEditUI>},
        {L"Combo", &Make<CComboUI>},
        {L"List", &Make<CListUI>},
        {L"ListHeader", &Make<CListHeaderUI>},
        {L"ListHeaderItem", &Make<CListHeaderItemUI>},
        {L"ListContainerElement", &Make<CListContainerElementUI>},
        {L"ListLabelElement", &Make<CListLabelElementUI>},
        {L"Slider", &Make<CSliderUI>},
    };
    return table;
}

// Written at start-up, read while building (UI thread).
std::map<std::wstring, ControlCreator, std::less<>>& Registered() {
    // Being local to the function, the table is constructed on first use, so a registration made
    // during static initialisation of another source file finds it ready.
    static std::map<std::wstring, ControlCreator, std::less<>> table;
    return table;
}

// UI thread, as the registrations.
unsigned g_nCreatorsVersion = 1;
}  // namespace

// Parse passes over these tags without logging them, at any depth; ApplyWindowElements reads only
// those directly under the root.
bool detail::IsWindowElement(std::wstring_view tag) {
    return tag == L"Image"sv || tag == L"Font"sv || tag == L"Default"sv || tag == L"Window"sv;
}

void CDialogBuilder::RegisterControl(std::wstring_view tag, ControlCreator creator) {
    // A null creator removes the tag's registration; for a tag that was not registered this does
    // nothing.
    if (creator == nullptr)
        Registered().erase(std::wstring(tag));
    else
        Registered()[std::wstring(tag)] = creator;
    // Grows on every call, so code that keeps a creator from FindCreator can compare versions to
    // learn that it may be out of date.
    ++g_nCreatorsVersion;
}

// Built-in tags are searched first, so a registration under a name such as "Button" never takes
// effect.
ControlCreator detail::FindCreator(std::wstring_view tag) {
    auto it = BuiltIns().find(tag);
    if (it != BuiltIns().end()) return it->second;
    auto reg = Registered().find(tag);
    if (reg != Registered().end()) return reg->second;
    return nullptr;
}

unsigned detail::GetCreatorsVersion() {
    return g_nCreatorsVersion;
}

CControlUI* CDialogBuilder::CreateControlByName(std::wstring_view tag) {
    ControlCreator creator = detail::FindCreator(tag);
    return creator != nullptr ? creator() : nullptr;
}

CControlUI* CDialogBuilder::Create(std::wstring_view xml, std::wstring_view /*type*/,
                                   IDialogBuilderCallback* pCallback, CPaintManagerUI* pManager,
                                   CControlUI* pParent) {
    // Only the very first character decides: text with a space before "<" is taken as a file name,
    // and so is an empty string.
    const bool text = !xml.empty() && xml.front() == L'<';
    m_sFile = text ? std::wstring() : std::wstring(xml);
    bool loaded = text ? m_xml.Load(xml) : m_xml.LoadFromFile(xml);
    if (!loaded) return nullptr;
    return Create(pCallback, pManager, pParent);
}

// The root itself never becomes a control: only its children are built, whatever its tag. The
// callback is replaced even by null, so a rebuild must pass it again.
CControlUI* CDialogBuilder::Create(IDialogBuilderCallback* pCallback, CPaintManagerUI* pManager,
                                   CControlUI* pParent) {
    m_pCallback = pCallback;
    CMarkupNode root = m_xml.GetRoot();
    if (!root.IsValid()) return nullptr;
    if (root.GetName() != L"Window"sv)
        return Parse(CMarkupNode(root), pParent, pManager, pCallback);
    if (pManager != nullptr) ApplyWindowElements(root, pManager);
    return Parse(root, pParent, pManager, pCallback);
}

void CDialogBuilder::ApplyWindowElements(CMarkupNode root, CPaintManagerUI* pManager) {
    for (int i = 0; i < root.GetAttributeCount(); ++i)
        pManager->SetWindowAttribute(root.GetAttributeName(i), root.GetAttributeValue(i));
    for (CMarkupNode node = root.GetChild(); node.IsValid(); node = node.GetSibling()) {
        std::wstring tag = node.GetName();
        if (tag == L"Image"sv) {
            pManager->GetImageEx(node.GetAttributeValue(L"name"),
                                 node.GetAttributeValue(L"restype"),
                                 ParseColor(node.GetAttributeValue(L"mask")));
        } else if (tag == L"Font"sv) {
            std::wstring id;
            // A font without an id attribute is added under -1, and a size that parses to zero or
            // less becomes 12.
            int fontId = node.GetAttributeValue(L"id", id) ? ParseInt(id) : -1;
            std::wstring name = node.GetAttributeValue(L"name");
            int size = ParseInt(node.GetAttributeValue(L"size"));
            if (size <= 0) size = 12;
            bool bold = ParseBool(node.GetAttributeValue(L"bold"));
            bool underline = ParseBool(node.GetAttributeValue(L"underline"));
            bool italic = ParseBool(node.GetAttributeValue(L"italic"));
            pManager->AddFont(fontId, name, size, bold, underline, italic);
            if (ParseBool(node.GetAttributeValue(L"default")))
                pManager->SetDefaultFont(name, size, bold, underline, italic);
        } else if (tag == L"Default"sv) {
            pManager->AddDefaultAttributeList(node.GetAttributeValue(L"name"),
                                              node.GetAttributeValue(L"value"));
        }
    }
}

CControlUI* CDialogBuilder::Parse(const CMarkupNode& parentNode, CControlUI* pParent,
                                  CPaintManagerUI* pManager, IDialogBuilderCallback* pCallback) {
    // Null keeps the current callback; the recursive call below relies on this.
    if (pCallback != nullptr) m_pCallback = pCallback;
    // Stays null without a parent or when the parent is no container; then just the first control
    // built is kept and returned.
    auto* container =
        pParent ? static_cast<IContainerUI*>(pParent->GetInterface(L"IContainer")) : nullptr;
    CControlUI* first = nullptr;
    for (CMarkupNode node = parentNode.GetChild(); node.IsValid(); node = node.GetSibling()) {
        std::wstring tag = node.GetName();
        if (detail::IsWindowElement(tag)) continue;
        if (tag == L"Case"sv) {
            // Cases belong to a window; without a paint manager there is nobody to keep them.
            if (pManager != nullptr) pManager->AddCase(node);
            continue;
        }
        if (tag == L"Include"sv) {
            // A count below 1 still includes the source once. With a container parent, count="3"
            // adds three separate copies, each placed there by its nested builder, so nothing is
            // added here. Each nested builder has its own markup and file name, so its faults are
            // logged against the included file.
            int count = std::max(1, ParseInt(node.GetAttributeValue(L"count")));
            for (int i = 0; i < count; ++i) {
                CDialogBuilder nested;
                CControlUI* built = nested.Create(node.GetAttributeValue(L"source"), {},
                                                  m_pCallback, pManager, pParent);
                if (first == nullptr)
                    first = built;
                else if (container == nullptr)
                    delete built;
            }
            continue;
        }
        CControlUI* control = CreateControlByName(tag);
        if (control == nullptr && m_pCallback != nullptr) control = m_pCallback->CreateControl(tag);
        // Skipping happens before the recursion, so the children of an unknown element are not
        // built either.
        if (control == nullptr) {
            LogLayoutFault(node, L"unknown tag \"" + tag + L"\": the element is skipped");
            continue;
        }

        // Children are built and get their attributes before this control joins its parent, has a
        // manager or receives its own attributes.
        if (node.HasChildren()) Parse(node, control, pManager, nullptr);
        if (container != nullptr) {
            container->Add(control);
        }
        // The manager is known before the attributes so that they can use its fonts and
        // groups; names are registered when the tree is attached.
        if (pManager != nullptr) control->SetManager(pManager, pParent, false);
        // Defaults go first so that the element's own attributes win: with height 30 in the
        // defaults and height="40" on the element, 40 is set last.
        std::wstring defaults = pManager ? pManager->GetDefaultAttributeList(tag) : std::wstring();
        if (!defaults.empty()) control->ApplyAttributeList(defaults);
        for (int i = 0; i < node.GetAttributeCount(); ++i) {
            const std::wstring name = node.GetAttributeName(i);
            const unsigned unknownBefore = detail::t_nUnknownAttributes;
            control->SetAttribute(name, node.GetAttributeValue(i));
            if (detail::t_nUnknownAttributes != unknownBefore)
                LogLayoutFault(node, L"unknown attribute \"" + name + L"\" of \"" + tag + L"\"");
        }
        // With a container parent, the returned control already belongs to that parent, so the
        // caller must not delete it.
        if (first == nullptr) {
            first = control;
        } else if (container == nullptr) {
            // Nothing owns a second top-level control: only the first is handed back.
            delete control;
        }
    }
    return first;
}

// Writes one line such as: duilib: main.xml:12: unknown tag "Foo": the element is skipped.
void CDialogBuilder::LogLayoutFault(const CMarkupNode& node, const std::wstring& text) const {
    const std::wstring file = m_sFile.empty() ? std::wstring(L"(layout text)") : m_sFile;
    std::fprintf(stderr, "duilib: %s:%d: %s\n", WideToUtf8(file).c_str(), node.GetLine(),
                 WideToUtf8(text).c_str());
}

}  // namespace DuiLib
