// The names a page uses of its window, its layout and the templates of "subcontrol.xml", kept in
// one table per page that the page's code reads and its checklist test walks on the real skin.
//
// A page declares an enumeration of its names and a table with one row per enumerator, in the
// enumerator's order (checked at compile time with IsPageNameTable), and reads a name with
// PageName(table, id):
//
//   enum EmConfMsgName : uint8_t { nmConfMsgDlg, nmConfMsgLayout, nmMsgList, ..., nmConfMsgCount };
//   inline constexpr TPageName kConfMsgNames[] = {
//       {nmConfMsgDlg, EmPageNameKind::window, L"ConfMsgDlg"},
//       {nmMsgList, EmPageNameKind::control, L"MsgList", L"List"},
//       ...
//   };
//   static_assert(IsPageNameTable(kConfMsgNames, nmConfMsgCount));
//
// Rows name: the page's window (an entry of "index.xml"), a control of the window (or, with
// strIn, of a template of "subcontrol.xml"), a template, or a case of the window's layout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

enum class EmPageNameKind : uint8_t {
    window,   // an entry of "index.xml"
    control,  // a control of the window, or of the template strIn
    templ,    // a template of "subcontrol.xml"
    uicase,   // a case of the window's layout
};

struct TPageName {
    uint32_t nId = 0;  // the row's enumerator; equals its index in the table
    EmPageNameKind emKind = EmPageNameKind::control;
    std::wstring_view strName;
    // control: the kit's interface name of its kind ("List", "Label", "Option", "Container" ...),
    // which the control answers through GetInterface.
    std::wstring_view strKind = {};
    // control: the template it lives in (empty: the page's window).
    std::wstring_view strIn = {};
    // control: a control that must hold it (any number of levels up; empty: none).
    std::wstring_view strAncestor = {};
};

template <size_t N>
constexpr bool IsPageNameTable(const TPageName (&table)[N], size_t count) {
    if (N != count) return false;
    for (size_t i = 0; i < N; ++i)
        if (table[i].nId != i || table[i].strName.empty()) return false;
    return true;
}

// The name of the row id (an enumerator of the table's enumeration).
template <size_t N, class E>
constexpr std::wstring_view PageName(const TPageName (&table)[N], E id) {
    return table[static_cast<size_t>(id)].strName;
}
