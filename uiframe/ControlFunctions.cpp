/*
 * Finds controls by name through a paint manager to read or change them, and splits strings into
 * pieces. Lookups go through FindControl, which searches below a parent when one is given. Most
 * setters hand WithControl a small action to run on the control found, so their true means that
 * the control exists, not that its state changed; the option functions also check the control's
 * kind.
 */
#include "uiframe/ControlFunctions.h"

#include "duilib/ContainerUI.h"
#include "duilib/OptionUI.h"
#include "duilib/PaintManagerUI.h"

namespace AppFrame {

using DuiLib::CControlUI;
using DuiLib::CPaintManagerUI;

// Each separator closes the piece before it, and the text after the last one is always added, so
// there is one more piece than separators. With "a;b;" and ";" the separators at 1 and 3 give "a"
// and "b"; start is then 4, the text's length, and substr gives "".
void SplitString(std::wstring_view text, std::wstring_view separators,
                 std::vector<std::wstring>& out) {
    size_t start = 0;
    for (size_t pos = text.find_first_of(separators, start); pos != std::wstring_view::npos;
         pos = text.find_first_of(separators, start)) {
        out.emplace_back(text.substr(start, pos - start));
        start = pos + 1;
    }
    out.emplace_back(text.substr(start));
}

CControlUI* FindControl(CPaintManagerUI* pm, std::wstring_view name, CControlUI* parent) {
    if (pm == nullptr) return nullptr;
    if (parent == nullptr) return pm->FindControl(name);
    return pm->FindSubControlByName(parent, name);
}

namespace {

// Finds the control and applies the action to it; true when found.
template <class Action>
bool WithControl(CPaintManagerUI* pm, std::wstring_view name, CControlUI* parent, Action action) {
    CControlUI* control = FindControl(pm, name, parent);
    if (control == nullptr) return false;
    action(control);
    return true;
}

// Null when the control does not answer to "Option". The cast itself checks nothing, so the
// interface name and the pointer type must change together.
DuiLib::COptionUI* AsOption(CControlUI* control) {
    return static_cast<DuiLib::COptionUI*>(control->GetInterface(L"Option"));
}

}  // namespace

bool SetControlEnabled(bool enabled, CPaintManagerUI* pm, std::wstring_view name,
                       CControlUI* parent) {
    return WithControl(pm, name, parent, [&](CControlUI* c) { c->SetEnabled(enabled); });
}

bool SetControlVisible(bool visible, CPaintManagerUI* pm, std::wstring_view name,
                       CControlUI* parent) {
    return WithControl(pm, name, parent, [&](CControlUI* c) { c->SetVisible(visible); });
}

bool SetControlText(std::wstring_view text, CPaintManagerUI* pm, std::wstring_view name,
                    CControlUI* parent) {
    return WithControl(pm, name, parent, [&](CControlUI* c) { c->SetText(text); });
}

bool SetOptionSelected(bool selected, CPaintManagerUI* pm, std::wstring_view name,
                       CControlUI* parent) {
    // WithControl would answer true for any control found, so the lookup is done here to return
    // false for one that is not an option.
    CControlUI* control = FindControl(pm, name, parent);
    if (control == nullptr) return false;
    DuiLib::COptionUI* option = AsOption(control);
    if (option == nullptr) return false;
    option->Selected(selected);
    return true;
}

// False covers three cases alike: no such control, a control of another kind, and an option that
// is not selected.
bool IsOptionSelected(CPaintManagerUI* pm, std::wstring_view name, CControlUI* parent) {
    CControlUI* control = FindControl(pm, name, parent);
    if (control == nullptr) return false;
    DuiLib::COptionUI* option = AsOption(control);
    return option != nullptr && option->IsSelected();
}

bool SetControlBkImage(std::wstring_view image, CPaintManagerUI* pm, std::wstring_view name,
                       CControlUI* parent) {
    return WithControl(pm, name, parent, [&](CControlUI* c) { c->SetBkImage(image); });
}

bool SetControlBkColor(std::wstring_view color, CPaintManagerUI* pm, std::wstring_view name,
                       CControlUI* parent) {
    return WithControl(pm, name, parent,
                       [&](CControlUI* c) { c->SetAttribute(L"bkcolor", color); });
}

bool SetControlTextColor(std::wstring_view color, CPaintManagerUI* pm, std::wstring_view name,
                         CControlUI* parent) {
    return WithControl(pm, name, parent,
                       [&](CControlUI* c) { c->SetAttribute(L"textcolor", color); });
}

// An empty result can mean a missing control as well as one without text.
std::wstring GetControlText(CPaintManagerUI* pm, std::wstring_view name, CControlUI* parent) {
    CControlUI* control = FindControl(pm, name, parent);
    return control == nullptr ? std::wstring() : control->GetText();
}

void SetControlTag(CControlUI* control, DuiLib::UINT_PTR tag, bool recursive) {
    if (control == nullptr) return;
    control->SetTag(tag);
    if (!recursive) return;
    // A control without this interface is a leaf: it keeps the tag just set and the descent ends.
    auto* container = static_cast<DuiLib::IContainerUI*>(control->GetInterface(L"IContainer"));
    if (container == nullptr) return;
    for (int i = 0; i < container->GetCount(); ++i)
        SetControlTag(container->GetItemAt(i), tag, true);
}

}  // namespace AppFrame
