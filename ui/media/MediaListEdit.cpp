#include "ui/media/MediaListEdit.h"

#include <algorithm>

#include "duilib/OptionUI.h"
#include "protocol/qvxrecordutil.h"
#include "uiframe/AppFrame.h"
#include "win32/codepage.h"

namespace {

// Appends the entries that match the text and pass keep to found.
template <class TEntry, class TKeep>
void AppendMatches(std::wstring_view text, const std::vector<TEntry>& from, CPickerSearchKeys& keys,
                   TKeep keep, std::vector<TEntry>& found) {
    const CPinyinName::CSearch search(win32::WideToGbk(text));
    keys.PrepareFor(from);
    for (size_t i = 0; i < from.size(); ++i)
        if (keep(from[i]) && keys.Matches(i, search)) found.push_back(from[i]);
}

}  // namespace

void CPickerSearchKeys::PrepareFor(const std::vector<TUrlMtInfo>& mts) {
    if (m_pEntries == &mts && m_nPerEntry == 3 && m_vecKeys.size() == 3 * mts.size()) return;
    m_pEntries = &mts;
    m_nPerEntry = 3;
    m_vecKeys.clear();
    m_vecKeys.reserve(3 * mts.size());
    for (const TUrlMtInfo& mt : mts) {
        m_vecKeys.emplace_back(QvxFieldText(mt.achAlias));
        m_vecKeys.emplace_back(QvxFieldText(mt.achE164));
        m_vecKeys.emplace_back(QvxFieldText(mt.achIp));
    }
}

void CPickerSearchKeys::PrepareFor(const std::vector<TDovInfo>& rooms) {
    if (m_pEntries == &rooms && m_nPerEntry == 1 && m_vecKeys.size() == rooms.size()) return;
    m_pEntries = &rooms;
    m_nPerEntry = 1;
    m_vecKeys.clear();
    m_vecKeys.reserve(rooms.size());
    for (const TDovInfo& room : rooms) m_vecKeys.emplace_back(QvxFieldText(room.m_achRoomName));
}

bool CPickerSearchKeys::Matches(size_t n, const CPinyinName::CSearch& search) const {
    const size_t first = m_nPerEntry * n;
    for (size_t i = first; i < first + m_nPerEntry && i < m_vecKeys.size(); ++i)
        if (m_vecKeys[i].Match(search)) return true;
    return false;
}

void ListMatches(std::wstring_view text, const std::vector<TUrlMtInfo>& mts,
                 CPickerSearchKeys& keys, std::vector<TUrlMtInfo>& found) {
    AppendMatches(
        text, mts, keys, [](const TUrlMtInfo&) { return true; }, found);
}

void ListMatches(std::wstring_view text, const std::vector<TDovInfo>& rooms,
                 CPickerSearchKeys& keys, std::vector<TDovInfo>& found) {
    AppendMatches(
        text, rooms, keys, [](const TDovInfo&) { return true; }, found);
}

void ListOnlineMatches(std::wstring_view text, const std::vector<TUrlMtInfo>& mts,
                       CPickerSearchKeys& keys, std::vector<TUrlMtInfo>& found,
                       std::vector<size_t>& rows) {
    const size_t first = found.size();
    AppendMatches(
        text, mts, keys, [](const TUrlMtInfo& mt) { return mt.wOnline != 0; }, found);
    rows.clear();
    for (size_t i = first; i < found.size(); ++i) rows.push_back(i);
}

bool IsCheckedMt(const std::vector<TUrlMtInfo>& checked, const TUrlMtInfo& mt) {
    return std::any_of(checked.begin(), checked.end(),
                       [&](const TUrlMtInfo& c) { return (c == mt) != 0; });
}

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
    std::wstring_view templateName, std::function<void(DuiLib::CControlUI*, int)> bind) {
    return std::make_unique<DuiLib::CRowBinder>(
        [name = std::wstring(templateName)]() -> DuiLib::CControlUI* {
            AppFrame::IControlFactory* factory = AppFrame::IControlFactory::GetInstance();
            return factory != nullptr ? factory->CreateControl(name) : nullptr;
        },
        std::move(bind), false);
}

bool PressSelAllEntries(DuiLib::CPaintManagerUI* pm, DuiLib::CTouchListUI* list,
                        std::wstring_view button, bool& bAll,
                        const std::function<bool(int)>& isChecked,
                        const std::function<void(int, bool)>& setChecked) {
    const bool bWasAll = bAll;
    bAll = !bWasAll;
    ShowSelAllCaption(pm, button, bAll);
    bool bChanged = false;
    const int n = list->GetEntryCount();
    for (int e = 0; e < n; ++e) {
        if (isChecked(e) != bWasAll) continue;
        setChecked(e, !bWasAll);
        bChanged = true;
    }
    // A ticked row is not the list's selection.
    list->SelectItem(-1);
    list->RebindRows();
    return bChanged;
}

void ShowRowChecked(DuiLib::CPaintManagerUI* pm, DuiLib::CControlUI* row, std::wstring_view box,
                    bool bChecked) {
    if (!bChecked || row == nullptr) return;
    DuiLib::CControlUI* c = AppFrame::FindControl(pm, box, row);
    if (auto* option =
            c != nullptr ? static_cast<DuiLib::COptionUI*>(c->GetInterface(L"Option")) : nullptr)
        option->SelectedNoMsg(true);
    row->SetBkImage(L"res\\list\\item_sel.png");
}
