// What the panel's media tabs share in editing their lists of endpoints: where a move button
// takes the selected row, whether an endpoint matches the candidate search, the pickers' searches
// and rows made for the entries in view, and the pickers' select-all button (its
// caption, its press, and its caption following the rows' checks).
#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "app/GbkField.h"
#include "duilib/DueUntilSeen.h"
#include "duilib/OptionUI.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/TouchListUI.h"
#include "app/HZPYSearch.h"
#include "app/ListSearchKeys.h"
#include "protocol/qvxrecords.h"
#include "protocol/qvxrecordutil.h"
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

// A copy of an endpoint whose texts each end within their fields, for the pages that compare and
// show them as C strings.
inline TUrlMtInfo MtWithEndedTexts(const TUrlMtInfo& from) {
    TUrlMtInfo mt = from;
    mt.achAlias[sizeof mt.achAlias - 1] = '\0';
    mt.achMtId[sizeof mt.achMtId - 1] = '\0';
    mt.achIp[sizeof mt.achIp - 1] = '\0';
    mt.achE164[sizeof mt.achE164 - 1] = '\0';
    return mt;
}

// The record's own equality (its id, alias, E164 and IP texts), each text read within its field:
// for endpoints read in place from the server client's list.
inline bool SameMtRecord(const TUrlMtInfo& a, const TUrlMtInfo& b) {
    return QvxFieldText(a.achMtId) == QvxFieldText(b.achMtId) &&
           QvxFieldText(a.achAlias) == QvxFieldText(b.achAlias) &&
           QvxFieldText(a.achE164) == QvxFieldText(b.achE164) &&
           QvxFieldText(a.achIp) == QvxFieldText(b.achIp);
}

// The search text matches the endpoint's alias, E164 or IP text (each in the ANSI code page).
inline bool MatchesEndpoint(std::wstring_view text, const TUrlMtInfo& mt) {
    return IsMatch(text, GbkFieldText(mt.achAlias)) || IsMatch(text, GbkFieldText(mt.achE164)) ||
           IsMatch(text, GbkFieldText(mt.achIp));
}

// A picker's search rows, the text prepared once per keystroke and the entries' keys where their
// texts changed (in keys): an endpoint is found by its alias, E164 or IP text, a room by its name:
// the entries that match are appended to found, in their order.
void ListMatches(std::wstring_view text, const std::vector<TUrlMtInfo>& mts, CListSearchKeys& keys,
                 std::vector<TUrlMtInfo>& found);
void ListMatches(std::wstring_view text, const std::vector<TDovInfo>& rooms, CListSearchKeys& keys,
                 std::vector<TDovInfo>& found);
// The same for a picker that offers online endpoints only: the online ones that match are
// appended to found, and rows becomes their places in found.
void ListOnlineMatches(std::wstring_view text, const std::vector<TUrlMtInfo>& mts,
                       CListSearchKeys& keys, std::vector<TUrlMtInfo>& found,
                       std::vector<size_t>& rows);

// The checked endpoints that the picker's rows show, in check order: what its confirmation
// takes (the console's rule for ticked lists, app/ShownTicks.h). A tick the search hides is not
// taken.
std::vector<TUrlMtInfo> CheckedMtsInView(const std::vector<TUrlMtInfo>& checked,
                                         const std::vector<TUrlMtInfo>& shown);
// The same for a picker whose rows show from[rows[i]].
std::vector<TUrlMtInfo> CheckedMtsInView(const std::vector<TUrlMtInfo>& checked,
                                         const std::vector<TUrlMtInfo>& from,
                                         const std::vector<size_t>& rows);

// Whether mt is among the checked endpoints (by the record's own equality).
bool IsCheckedMt(const std::vector<TUrlMtInfo>& checked, const TUrlMtInfo& mt);
// A tick on mt's box: mt is added to the checked endpoints, or its first record taken out.
void SetMtChecked(std::vector<TUrlMtInfo>& checked, const TUrlMtInfo& mt, bool bChecked);

// The rows of a picker's list: made from the row template for the entries in view only; a row
// that shows another entry gets the template's look back before bind(row, entry) draws it.
// key(entry) names the entry (DuiLib::IRowBinder::RowKey; PickerKey for an endpoint).
std::unique_ptr<DuiLib::CRowBinder> MakePickerRows(
    std::wstring_view templateName, std::function<void(DuiLib::CControlUI*, int)> bind,
    std::function<std::string(int)> key);

// An endpoint's key in a picker's list: its id.
inline std::string PickerKey(const TUrlMtInfo& mt) {
    return std::string(QvxFieldText(mt.achMtId));
}

// The select-all button of a picker whose rows are bound to its entries: bAll turns over and the
// caption shows it; then every entry's check follows as a tap on its box would (cleared where
// all were ticked, else ticked where it was not) through setChecked(entry, bChecked), which keeps
// the page's checked entries; the rows in view are drawn again. True when a check changed.
bool PressSelAllEntries(DuiLib::CPaintManagerUI* pm, DuiLib::CTouchListUI* list,
                        std::wstring_view button, bool& bAll,
                        const std::function<bool(int)>& isChecked,
                        const std::function<void(int, bool)>& setChecked);

// Shows a bound row's check: its box ticked or cleared silently, and the row's selected
// background for a checked entry (the template's background otherwise).
void ShowRowChecked(DuiLib::CPaintManagerUI* pm, DuiLib::CControlUI* row, std::wstring_view box,
                    bool bChecked);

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
