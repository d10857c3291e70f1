// What the panel's media tabs share in editing their lists of endpoints: where a move button
// takes the selected row, whether an endpoint matches the candidate search, and the pickers'
// select-all button (its caption, its press, and its caption following the rows' checks).
#pragma once

#include <string_view>

#include "app/GbkField.h"
#include "duilib/OptionUI.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/TouchListUI.h"
#include "app/HZPYSearch.h"
#include "serverclient/urlconfrecords.h"
#include "uiframe/ControlFunctions.h"

enum class EmListMove { top, up, down, bottom };

// The new place of the selected row s of n rows, or -1 when the move is refused: nothing
// selected, fewer than two rows, or the row already at that end.
constexpr int ListMoveTarget(EmListMove move, int s, int n) {
    if (s < 0 || s >= n || n < 2) return -1;
    switch (move) {
        case EmListMove::top:
            return s == 0 ? -1 : 0;
        case EmListMove::up:
            return s == 0 ? -1 : s - 1;
        case EmListMove::down:
            return s == n - 1 ? -1 : s + 1;
        case EmListMove::bottom:
            return s == n - 1 ? -1 : n - 1;
    }
    return -1;
}

// The search text matches the endpoint's alias, E164 or IP text (each in the ANSI code page).
inline bool MatchesEndpoint(std::wstring_view text, const TUrlMtInfo& mt) {
    return IsMatch(text, GbkFieldText(mt.achAlias)) || IsMatch(text, GbkFieldText(mt.achE164)) ||
           IsMatch(text, GbkFieldText(mt.achIp));
}

// The select-all button's caption: "取消全选" while every row is checked (bAll), else "全 选".
constexpr std::wstring_view SelAllCaption(bool bAll) {
    return bAll ? L"取消全选" : L"全 选";
}

// Shows the select-all caption for bAll on the button.
inline void ShowSelAllCaption(DuiLib::CPaintManagerUI* pm, std::wstring_view button, bool bAll) {
    // A skin without the button has no caption to show; the picker works without it.
    (void)AppFrame::SetControlText(SelAllCaption(bAll), pm, button);
}

// The select-all button of a picker: clears every row's check box named boxName when all were
// ticked (bWasAll), else ticks the ones not ticked; each through its notification, so that the
// page's check handler keeps its set of checked rows in step.
inline void ToggleAllRowChecks(DuiLib::CPaintManagerUI* pm, DuiLib::CTouchListUI* list,
                               std::wstring_view boxName, bool bWasAll) {
    for (int i = 0; i < list->GetCount(); ++i) {
        DuiLib::CControlUI* c = pm->FindSubControlByName(list->GetItemAt(i), boxName);
        auto* box =
            c != nullptr ? static_cast<DuiLib::COptionUI*>(c->GetInterface(L"Option")) : nullptr;
        if (box == nullptr) continue;
        if (bWasAll) {
            box->Selected(false, true);
        } else if (!box->IsSelected()) {
            box->Selected(true, true);
        }
    }
}

// A press of a picker's select-all button: bAll turns over and the caption shows it, then every
// row's check box named boxName follows (ToggleAllRowChecks), whose notifications reach the
// page's check handler.
inline void PressSelAll(DuiLib::CPaintManagerUI* pm, DuiLib::CTouchListUI* list,
                        std::wstring_view button, std::wstring_view boxName, bool& bAll) {
    const bool bWasAll = bAll;
    bAll = !bWasAll;
    ShowSelAllCaption(pm, button, bAll);
    ToggleAllRowChecks(pm, list, boxName, bWasAll);
}

// After a row's check or uncheck in a picker: the select-all button's caption follows whether
// all rows are checked; when the caption changes, bAll follows it.
inline void FollowSelAllCaption(DuiLib::CPaintManagerUI* pm, std::wstring_view button,
                                size_t checked, size_t rows, bool& bAll) {
    const bool bNowAll = checked == rows;
    if (AppFrame::GetControlText(pm, button) == SelAllCaption(bNowAll)) return;
    ShowSelAllCaption(pm, button, bNowAll);
    bAll = bNowAll;
}
