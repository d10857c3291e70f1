/*
 * Backs the media pickers with search, ticks and row drawing. A search turns the typed text into
 * one prepared key, brings the caller's per-entry keys up to date, then appends the matching
 * entries in list order. The tick models and the checked-list helpers differ in what makes two
 * entries the same, so a page has to stay with one of them for its selection.
 */
#include "ui/media/MediaListEdit.h"

#include <algorithm>
#include <array>

#include "duilib/OptionUI.h"
#include "protocol/qvxrecordutil.h"
#include "uiframe/AppFrame.h"
#include "win32/codepage.h"
#include "uiframe/TemplateRowBinder.h"

namespace {

// The texts a picker's entry is found by.
struct TPickerSearchTexts {
    std::array<std::string_view, 3> operator()(const TUrlMtInfo& mt) const {
        return {QvxFieldText(mt.achAlias), QvxFieldText(mt.achE164), QvxFieldText(mt.achIp)};
    }
    std::array<std::string_view, 1> operator()(const TDovInfo& room) const {
        return {QvxFieldText(room.m_achRoomName)};
    }
};

// Appends the entries that match the text and pass keep to found.
template <class TEntry, class TKeep>
void AppendMatches(std::wstring_view text, const std::vector<TEntry>& from, CListSearchKeys& keys,
                   TKeep keep, std::vector<TEntry>& found) {
    // The text is converted to GBK and prepared once, outside the loop, because the records' texts
    // are compared in that code page.
    const CPinyinName::CSearch search(win32::WideToGbk(text));
    // Must run before Matches, which is asked by position: key i has to belong to from[i] of this
    // same list.
    keys.PrepareFor(from, TPickerSearchTexts{});
    for (size_t i = 0; i < from.size(); ++i)
        if (keep(from[i]) && keys.Matches(i, search)) found.push_back(from[i]);
}

}  // namespace

void ListMatches(std::wstring_view text, const std::vector<TUrlMtInfo>& mts, CListSearchKeys& keys,
                 std::vector<TUrlMtInfo>& found) {
    AppendMatches(
        text, mts, keys, [](const TUrlMtInfo&) { return true; }, found);
}

void ListMatches(std::wstring_view text, const std::vector<TDovInfo>& rooms, CListSearchKeys& keys,
                 std::vector<TDovInfo>& found) {
    AppendMatches(
        text, rooms, keys, [](const TDovInfo&) { return true; }, found);
}

void ListOnlineMatches(std::wstring_view text, const std::vector<TUrlMtInfo>& mts,
                       CListSearchKeys& keys, std::vector<TUrlMtInfo>& found,
                       std::vector<size_t>& rows) {
    // The caller's found may already hold entries, so rows starts at the first one appended here:
    // with 2 entries held and 3 online matches, rows becomes 2, 3, 4.
    const size_t first = found.size();
    AppendMatches(
        text, mts, keys, [](const TUrlMtInfo& mt) { return mt.wOnline != 0; }, found);
    rows.clear();
    for (size_t i = first; i < found.size(); ++i) rows.push_back(i);
}

CMtTicks MakeMtTicks() {
    return CMtTicks([](const TUrlMtInfo& mt) { return std::string(QvxFieldText(mt.achMtId)); },
                    SameMtRecord);
}

CDovTicks MakeDovTicks() {
    return CDovTicks([](const TDovInfo& dov) { return dov.m_wEpID; },
                     [](const TDovInfo& a, const TDovInfo& b) {
                         // Only the name is compared, so a room whose number or address changed
                         // under the same endpoint id still counts as the same room.
                         return QvxFieldText(a.m_achRoomName) == QvxFieldText(b.m_achRoomName);
                     });
}

bool IsCheckedMt(const std::vector<TUrlMtInfo>& checked, const TUrlMtInfo& mt) {
    return std::any_of(checked.begin(), checked.end(),
                       [&](const TUrlMtInfo& c) { return (c == mt) != 0; });
}

// Checking appends without looking for an equal record, and clearing erases only the first equal
// one, so each check needs its own clear. Clearing an endpoint that is not in the list changes
// nothing.
void SetMtChecked(std::vector<TUrlMtInfo>& checked, const TUrlMtInfo& mt, bool bChecked) {
    if (bChecked) {
        checked.push_back(mt);
        return;
    }
    auto it = std::find_if(checked.begin(), checked.end(),
                           [&](const TUrlMtInfo& c) { return (c == mt) != 0; });
    if (it != checked.end()) checked.erase(it);
}

std::unique_ptr<DuiLib::CRowBinder> MakePickerRows(
    std::wstring_view templateName, std::function<void(DuiLib::CControlUI*, int)> bind,
    std::function<std::string(int)> key) {
    return std::make_unique<AppFrame::CTemplateRowBinder>(templateName, std::move(bind),
                                                          std::move(key));
}

void ShowRowChecked(DuiLib::CPaintManagerUI* pm, DuiLib::CControlUI* row, std::wstring_view box,
                    bool bChecked) {
    if (row == nullptr) return;
    DuiLib::CControlUI* c = AppFrame::FindControl(pm, box, row);
    if (auto* option =
            c != nullptr ? static_cast<DuiLib::COptionUI*>(c->GetInterface(L"Option")) : nullptr)
        option->SelectedNoMsg(bChecked);
    // Nothing here takes the selected background off again: a cleared entry relies on the row
    // arriving with the template's look. A row without the box still gets the background.
    if (bChecked) row->SetBkImage(L"res\\list\\item_sel.png");
}
