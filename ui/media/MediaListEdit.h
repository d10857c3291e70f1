// What the panel's media tabs share in editing their lists of endpoints: where a move button
// takes the selected row, whether an endpoint matches the candidate search, the pickers' searches
// and rows made for the entries in view, and the pickers' ticks (their model, select-all, its
// caption and the confirmation).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/GbkField.h"
#include "app/TickedList.h"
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
#include "win32/codepage.h"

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

// The name a picker's row shows for an endpoint: its alias, else its number (E164), else its IP
// text, so that an endpoint without an alias is never a blank row.
inline std::wstring PickerMtName(const TUrlMtInfo& mt) {
    for (std::string_view text :
         {QvxFieldText(mt.achAlias), QvxFieldText(mt.achE164), QvxFieldText(mt.achIp)})
        if (!text.empty()) return win32::GbkToWide(text);
    return {};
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

// The ticks of a picker of the server's endpoints (app/TickedList.h): an endpoint is known by its
// id, and its texts tell an id the server gave to another endpoint apart.
using CMtTicks = ticks::CTickedList<TUrlMtInfo, std::string>;
CMtTicks MakeMtTicks();
// The same for a picker of the terminal's rooms: a room is known by its endpoint id, and its name
// tells an id given to another room apart.
using CDovTicks = ticks::CTickedList<TDovInfo, uint16_t>;
CDovTicks MakeDovTicks();

// A picker's buttons after its ticks or its rows in view changed: the select-all button reads
// "取消全选" while every row in view is ticked (bAll follows), and the confirmation is grey
// while no tick is in view.
template <class TTicks>
void ShowPickerTicks(DuiLib::CPaintManagerUI* pm, std::wstring_view selAll, std::wstring_view ok,
                     const TTicks& model, bool& bAll);

// A press of a picker's select-all button: the model ticks the rows in view, or drops their
// ticks where all were ticked; the rows in view are drawn again and the buttons follow.
template <class TTicks>
void PressSelAllTicks(DuiLib::CPaintManagerUI* pm, DuiLib::CTouchListUI* list,
                      std::wstring_view selAll, std::wstring_view ok, TTicks& model, bool& bAll) {
    (void)model.SelectAll();
    // A ticked row is not the list's selection.
    list->SelectItem(-1);
    list->RebindRows();
    ShowPickerTicks(pm, selAll, ok, model, bAll);
}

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

template <class TTicks>
void ShowPickerTicks(DuiLib::CPaintManagerUI* pm, std::wstring_view selAll, std::wstring_view ok,
                     const TTicks& model, bool& bAll) {
    bAll = model.AllInView();
    ShowSelAllCaption(pm, selAll, bAll);
    // A skin without the confirmation has nothing to grey.
    (void)AppFrame::SetControlEnabled(model.CountInView() != 0, pm, ok);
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
