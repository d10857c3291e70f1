// The call page's list: the rows of the local book (top level, group or search result)
// narrowed by the show filter, their looks, the highlight, the details, the selection, the
// letter jump, the group path and the refresh of the registered rooms.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "app/HZPYSearch.h"
#include "app/PinyinList.h"
#include "app/RecordOrder.h"
#include "app/UIDataMgr.h"
#include "duilib/ButtonUI.h"
#include "duilib/ControlUI.h"
#include "duilib/ListUI.h"
#include "duilib/OptionUI.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/RenderEngine.h"
#include "duilib/TouchListUI.h"
#include "ui/addrbook/AddrBookLogic.h"
#include "ui/addrbook/AddrBookRows.h"
#include "ui/addrbook/AddrBookServices.h"
#include "ui/settings/MeasureText.h"
#include "uiframe/AppFrame.h"
#include "uiframe/ControlFunctions.h"
#include "win32/codepage.h"
#include "uiframe/TemplateRowBinder.h"

using addrfield::Field;

namespace {

std::wstring Wide(std::string_view text) {
    return win32::GbkToWide(text);
}

}  // namespace

// The directory as one redraw sees it: one copy, indexed by each of the texts an entry is
// compared by. It is dropped when the redraw ends.
struct CAddrBookLogic::TOnlineIndex {
    std::vector<TUrlTerminal> vecTerminals;
    std::unordered_multimap<std::string_view, size_t> mapE164;
    std::unordered_multimap<std::string_view, size_t> mapName;
    std::unordered_multimap<std::string_view, size_t> mapIp;

    explicit TOnlineIndex(IAddrBookServices& services) {
        services.GetTerminalList(vecTerminals);
        mapE164.reserve(vecTerminals.size());
        mapName.reserve(vecTerminals.size());
        mapIp.reserve(vecTerminals.size());
        for (size_t i = 0; i < vecTerminals.size(); ++i) {
            const TUrlTerminal& t = vecTerminals[i];
            mapE164.emplace(Field(t.achE164), i);
            mapName.emplace(Field(t.achName), i);
            mapIp.emplace(Field(t.achIp), i);
        }
    }

    bool IsOnline(const TAddrEntryInfo& e) const {
        std::string_view e164 = Field(e.m_achE164);
        std::string_view name = Field(e.m_achName);
        std::string_view ip = Field(e.m_achIp);
        auto matches = [&](const TUrlTerminal& t) {
            return (e164.empty() || e164 == Field(t.achE164)) &&
                   (name.empty() || name == Field(t.achName)) &&
                   (ip.empty() || ip == Field(t.achIp));
        };
        // The candidates share the first non-empty text; the others are compared in turn.
        const std::unordered_multimap<std::string_view, size_t>* index = nullptr;
        std::string_view key;
        if (!e164.empty()) {
            index = &mapE164;
            key = e164;
        } else if (!name.empty()) {
            index = &mapName;
            key = name;
        } else if (!ip.empty()) {
            index = &mapIp;
            key = ip;
        } else {
            return !vecTerminals.empty();  // nothing to compare: any terminal matches
        }
        auto [first, last] = index->equal_range(key);
        for (auto it = first; it != last; ++it)
            if (matches(vecTerminals[it->second])) return true;
        return false;
    }
};

bool CAddrBookLogic::IsOnlineEntry(const TAddrItem& tItem) {
    if (m_pOnlineIndex != nullptr) return m_pOnlineIndex->IsOnline(tItem.m_tEntryInfo);
    TOnlineIndex fresh(m_services);
    return fresh.IsOnline(tItem.m_tEntryInfo);
}

void ShowAddrRowTexts(DuiLib::CPaintManagerUI* pm, DuiLib::CControlUI* pRow, const TAddrItem& item,
                      const TAddrRowTextNames& names) {
    const bool group = item.IsGroup();
    const TAddrEntryInfo& e = item.m_tEntryInfo;
    std::string_view shown = group ? Field(item.m_tGroupInfo.m_achName) : Field(e.m_achName);
    if (!group && shown.empty()) shown = Field(e.m_achE164);
    if (!group && shown.empty()) shown = Field(e.m_achIp);
    AppFrame::SetControlText(Wide(shown), pm, names.shown, pRow);
    AppFrame::SetControlText(group ? L"" : Wide(Field(e.m_achName)), pm, names.name, pRow);
    AppFrame::SetControlText(group ? L"" : Wide(Field(e.m_achE164)), pm, names.e164, pRow);
    AppFrame::SetControlText(group ? L"" : Wide(Field(e.m_achIp)), pm, names.ip, pRow);
}

int AddrLetterPosition(const std::vector<TAddrItem>& vecRows, int nLetter) {
    std::vector<std::wstring> keys;
    keys.reserve(vecRows.size());
    for (const TAddrItem& row : vecRows) keys.push_back(row.m_strIndexKey);
    return static_cast<int>(FindLetterIndexRow(keys, nLetter));
}

namespace {

// A row's identity: its kind and index, then the texts it is found by, so that a row renamed or
// another room at the same index reads as another row.
template <class TRow>
void PutRowKey(const TRow& row, std::string& id) {
    for (std::string_view text : TAddrSearchTexts{}(row)) (id += '\0') += text;
}
template <class TRow>
std::string RowKey(const TRow& row, std::string id) {
    PutRowKey(row, id);
    return id;
}

}  // namespace

void AppendAddrRowKey(const TAddrItem& row, std::string& key) {
    key += row.IsGroup() ? 'g' : 'e';
    const int32_t index =
        row.IsGroup() ? row.m_tGroupInfo.m_nGroupIdx : row.m_tEntryInfo.m_nEntryIdx;
    char digits[16];
    const int n = std::snprintf(digits, sizeof digits, "%d", static_cast<int>(index));
    key.append(digits, static_cast<size_t>(std::max(n, 0)));
    PutRowKey(row, key);
}

std::string AddrRowKey(const TAddrItem& row) {
    std::string key;
    AppendAddrRowKey(row, key);
    return key;
}

std::string AddrRowKey(const TUrlTerminal& room) {
    return RowKey(room, "t");
}

std::array<std::string_view, 3> TAddrSearchTexts::operator()(const TAddrItem& row) const {
    if (row.IsGroup()) return {Field(row.m_tGroupInfo.m_achName), {}, {}};
    const TAddrEntryInfo& e = row.m_tEntryInfo;
    return {Field(e.m_achName), Field(e.m_achE164), Field(e.m_achIp)};
}

std::array<std::string_view, 3> TAddrSearchTexts::operator()(const TUrlTerminal& room) const {
    return {Field(room.achName), Field(room.achE164), Field(room.achIp)};
}

void ShowGroupPathButton(DuiLib::CPaintManagerUI* pm, std::wstring_view buttonName,
                         std::wstring_view layoutName, const std::wstring& groupName,
                         int nGroupIdx) {
    AppFrame::SetControlText(groupName, pm, buttonName);
    auto* button = static_cast<DuiLib::CButtonUI*>(AppFrame::FindControl(pm, buttonName));
    if (button == nullptr) return;
    // The path is sized to the group's name in the button's own font.
    TMeasureFont font;
    if (DuiLib::TFontInfo* info = pm->GetFontInfo(button->GetFont())) {
        font.strFace = info->sFontName;
        font.nSize = info->iSize;
    }
    win32::SIZE size{};
    MeasureTextSize(&font, size, groupName);
    button->SetFixedWidth(size.cx + 50);
    if (DuiLib::CControlUI* layout = AppFrame::FindControl(pm, layoutName))
        layout->SetFixedWidth(size.cx + 100);
    button->SetUserData(std::to_wstring(nGroupIdx));
}

DuiLib::CControlUI* CAddrBookLogic::RowOf(DuiLib::CControlUI* pControl) const {
    if (pControl == nullptr || m_pAddrList == nullptr) return nullptr;
    DuiLib::CControlUI* row = pControl->GetParent();
    return IsRowOfList(row, m_pAddrList) ? row : nullptr;
}

TAddrItem* CAddrBookLogic::ItemOf(DuiLib::CControlUI* pRow) {
    return pRow != nullptr ? static_cast<TAddrItem*>(GetRowRecord(pRow)) : nullptr;
}

void CAddrBookLogic::UpdateAddrList() {
    if (m_pAddrList == nullptr) return;
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    const std::vector<TAddrItem>* source = &m_vecGroupItem;
    if (!AppFrame::GetControlText(pm, kEdtSearch).empty())
        source = &m_vecSearchItem;
    else if (m_tCurGroup.m_nGroupIdx == -1)
        source = &m_vecRootItem;

    TOnlineIndex online(m_services);
    m_pOnlineIndex = &online;
    m_vecShowItem.clear();
    m_vecShowItem.reserve(source->size());
    for (const TAddrItem& item : *source) {
        bool keep = true;
        switch (m_nShowType) {
            case 1:
                keep = item.IsGroup();
                break;
            case 2:
                keep = !item.IsGroup() && online.IsOnline(item.m_tEntryInfo);
                break;
            case 3:
                keep = !item.IsGroup() && !online.IsOnline(item.m_tEntryInfo);
                break;
            default:
                break;
        }
        if (keep) m_vecShowItem.push_back(item);
    }
    std::stable_sort(m_vecShowItem.begin(), m_vecShowItem.end(), CompareAddrItem);
    // Groups are never offline.
    m_vecShowOnline.resize(m_vecShowItem.size());
    for (size_t i = 0; i < m_vecShowItem.size(); ++i) {
        const TAddrItem& item = m_vecShowItem[i];
        m_vecShowOnline[i] = item.IsGroup() || online.IsOnline(item.m_tEntryInfo) ? 1 : 0;
    }
    m_pOnlineIndex = nullptr;

    m_nCurIndex = -1;
    m_nHighlight = -1;
    m_nInfoIndex = -1;
    if (m_pAddrRows == nullptr)
        m_pAddrRows = std::make_unique<AppFrame::CTemplateRowBinder>(
            kAddrListItem, [this](DuiLib::CControlUI* row, int entry) { BindAddrRow(row, entry); },
            [this](int entry) {
                return m_ticked.RowKey(m_vecShowItem[static_cast<size_t>(entry)]);
            },
            AppFrame::EmRowReset::byBind,
            [this](DuiLib::CControlUI* row) { ReadAddrRowLook(row); });
    // A notice that redraws the same choice of entries keeps the operator's place.
    std::wstring choice = AppFrame::GetControlText(pm, kEdtSearch);
    choice +=
        L'\n' + std::to_wstring(m_tCurGroup.m_nGroupIdx) + L'\n' + std::to_wstring(m_nShowType);
    ShowAddrRows(m_ticked, m_vecShowItem);
    const int nShown = static_cast<int>(m_vecShowItem.size());
    m_pAddrList->SetBoundRows(m_pAddrRows.get(), nShown,
                              m_addrPlace.Next(std::move(choice), *m_pAddrRows, nShown));
    // The ticks in view may have changed with the rows: the count and the buttons follow.
    ShowSelCount();
}

void CAddrBookLogic::ReadAddrRowLook(DuiLib::CControlUI* row) {
    if (!m_strMarkImage.empty()) return;
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    if (DuiLib::CControlUI* mark = AppFrame::FindControl(pm, kImgOnlineMark, row))
        m_strMarkImage = mark->GetBkImage();
    if (DuiLib::CControlUI* type = AppFrame::FindControl(pm, kImgTerType, row))
        m_strTypeImage = type->GetBkImage();
    if (auto* label =
            static_cast<DuiLib::CButtonUI*>(AppFrame::FindControl(pm, kImgAddrLabel, row)))
        m_strLabelImage = label->GetNormalImage();
}

// A row shows one entry after another: everything an entry sets on it is set for every
// entry, from the template's look.
void CAddrBookLogic::BindAddrRow(DuiLib::CControlUI* pRow, int nEntry) {
    if (nEntry < 0 || static_cast<size_t>(nEntry) >= m_vecShowItem.size()) return;
    TAddrItem& item = m_vecShowItem[static_cast<size_t>(nEntry)];
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    const bool group = item.IsGroup();
    const TAddrEntryInfo& e = item.m_tEntryInfo;
    ShowAddrRowTexts(pm, pRow, item, {kAddrShowText, kAddrName, kAddrE164, kAddrIP});
    SetRowRecord(pRow, &item);

    // What the cases below may leave set from another entry: the template's look.
    if (DuiLib::CControlUI* mark = AppFrame::FindControl(pm, kImgOnlineMark, pRow)) {
        mark->SetVisible(true);
        mark->SetBkImage(m_strMarkImage);
    }
    if (DuiLib::CControlUI* type = AppFrame::FindControl(pm, kImgTerType, pRow)) {
        type->SetVisible(false);
        type->SetBkImage(m_strTypeImage);
    }
    if (auto* label =
            static_cast<DuiLib::CButtonUI*>(AppFrame::FindControl(pm, kImgAddrLabel, pRow))) {
        label->SetText(L"");
        label->SetNormalImage(m_strLabelImage);
    }

    const bool online = m_vecShowOnline[static_cast<size_t>(nEntry)] != 0;
    DoCase(online ? kCaseListNoSel : kCaseListOffline, pRow);
    if (group) {
        // Groups are drawn with a look of their own.
        DoCase(kCaseGroupItem, pRow);
    } else {
        if (online && e.m_dwEndpointType == 1) DoCase(kCaseSipItem, pRow);
        if (e.m_byTerType == 1)
            DoCase(kCaseMonitorItem, pRow);
        else if (e.m_byTerType == 2)
            DoCase(kCaseOrdinaryItem, pRow);
    }
    if (nEntry == m_nHighlight) DoCase(kCaseListSel, pRow);
    DoCase(nEntry == m_nInfoIndex ? kCaseItemShowInfo : kCaseItemShowLabel, pRow);
    // The page mirrors its own selection: silently, so that no handler runs.
    const bool ticked = m_ticked.IsTicked(item);
    if (auto* sel = static_cast<DuiLib::COptionUI*>(AppFrame::FindControl(pm, kBtnAddrSel, pRow)))
        sel->SelectedNoMsg(ticked);
    if (ticked) pRow->SetBkImage(kAddrSelImage);
}

void CAddrBookLogic::RebindAddrRow(int nEntry) {
    if (nEntry < 0 || m_pAddrList == nullptr) return;
    if (DuiLib::CControlUI* row = m_pAddrList->GetRowOfEntry(nEntry)) BindAddrRow(row, nEntry);
}

bool CAddrBookLogic::UpdateLocalAddrBook(DuiLib::WPARAM /*wParam*/, DuiLib::LPARAM /*lParam*/,
                                         bool& /*bHandled*/) {
    m_vecRootItem = m_services.GetLocalAddrList();
    // The level being browsed is shown again, with the search in the box.
    if (m_tCurGroup.m_nGroupIdx != -1) {
        LoadGroupItems(m_tCurGroup.m_nGroupIdx);
    } else {
        SetTickSource();
        ShowLevelRows();
    }
    return true;
}

void CAddrBookLogic::LoadGroupItems(int32_t nGroup) {
    m_vecGroupItem.clear();
    m_services.GetAddrItemList(nGroup, m_vecGroupItem);
    SetTickSource();
    ShowLevelRows();
}

void CAddrBookLogic::SetTickSource() {
    m_ticked.SetSource(AddrTickSource(m_ticked, m_vecRootItem, m_tCurGroup.m_nGroupIdx,
                                      m_vecGroupItem,
                                      [this](int32_t level, std::vector<TAddrItem>& rows) {
                                          if (level != -1) m_services.GetAddrItemList(level, rows);
                                      }));
}

void CAddrBookLogic::ShowLevelRows() {
    DuiLib::TNotifyUI again;
    OnSearchEditChange(again);
}

bool CAddrBookLogic::OnSearchEditChange(DuiLib::TNotifyUI& /*msg*/) {
    std::wstring text = AppFrame::GetControlText(GetPaintManager(), kEdtSearch);
    if (text.empty()) {
        m_bSearch = 0;
        UpdateAddrList();
        return false;
    }
    m_bSearch = 1;
    m_vecSearchItem.clear();
    const std::vector<TAddrItem>& candidates =
        m_tCurGroup.m_nGroupIdx == -1 ? m_vecRootItem : m_vecGroupItem;
    // The filter compares GBK text: the search text is converted and prepared once, the rows'
    // texts when the list changed.
    const CPinyinName::CSearch search(win32::WideToGbk(text));
    m_searchKeys.PrepareFor(candidates, TAddrSearchTexts{});
    for (size_t i = 0; i < candidates.size(); ++i)
        if (m_searchKeys.Matches(i, search)) m_vecSearchItem.push_back(candidates[i]);
    UpdateAddrList();
    return true;
}

bool CAddrBookLogic::OnComboShowEx(DuiLib::TNotifyUI& msg) {
    if (msg.wParam > 3) return false;
    m_nShowType = static_cast<int32_t>(msg.wParam);
    UpdateAddrList();
    return true;
}

bool CAddrBookLogic::OnLetterIndex(DuiLib::TNotifyUI& msg) {
    if (m_pAddrList == nullptr) return false;
    m_pAddrList->ScrollToItem(AddrLetterPosition(m_vecShowItem, static_cast<int>(msg.wParam)));
    return true;
}

bool CAddrBookLogic::OnAddrItemClick(DuiLib::TNotifyUI& msg) {
    DuiLib::CControlUI* row = msg.pSender;
    // Ticks in view hold the rows; those the list hides leave them free.
    if (!IsRowOfList(row, m_pAddrList) || m_ticked.CountInView() != 0) return false;
    TAddrItem* item = ItemOf(row);
    if (item == nullptr) return false;
    const int index = m_pAddrList->GetEntryOfRow(row);
    if (!item->IsGroup() && m_nInfoIndex == index) m_nInfoIndex = -1;
    const int prev = m_nCurIndex;
    if (prev == index) {
        m_nHighlight = -1;
        m_nCurIndex = -1;
    } else {
        // The highlight moves here; the details of the entry it leaves end.
        if (prev != -1 && !m_bCurIsGroup && m_nInfoIndex == prev) m_nInfoIndex = -1;
        m_nHighlight = index;
        m_nCurIndex = index;
    }
    m_bCurIsGroup = item->IsGroup() ? 1 : 0;
    if (prev != index) RebindAddrRow(prev);
    BindAddrRow(row, index);
    return true;
}

bool CAddrBookLogic::OnBtnAddrLabel(DuiLib::TNotifyUI& msg) {
    DuiLib::CControlUI* row = RowOf(msg.pSender);
    TAddrItem* item = ItemOf(row);
    if (item == nullptr) return false;
    if (!item->IsGroup()) {
        if (m_ticked.CountInView() != 0) return true;
        const int index = m_pAddrList->GetEntryOfRow(row);
        const int prev = m_nCurIndex;
        const int prevInfo = std::exchange(m_nInfoIndex, index);
        if (prevInfo != index) RebindAddrRow(prevInfo);
        if (prev != -1 && prev != index) {
            if (m_nHighlight == prev) m_nHighlight = -1;
            RebindAddrRow(prev);
        }
        m_nCurIndex = index;
        m_bCurIsGroup = 0;
        BindAddrRow(row, index);
        return true;
    }
    // Entering the group. The row's record goes with the redraw: take what is needed first.
    // The ticks stay; the count shows those the group's rows show.
    TAddrGroupInfo group = item->m_tGroupInfo;
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    AppFrame::SetControlText(L"", pm, kEdtSearch);
    m_bSearch = 0;
    m_tCurGroup = group;
    LoadGroupItems(group.m_nGroupIdx);
    UpdateGroupPath();
    return true;
}

void CAddrBookLogic::ShowSelCount() {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    const size_t shown = m_ticked.CountInView();
    if (shown == 0) {
        DoCase(kCaseDovNoSel);
        AppFrame::SetControlText(L"", pm, kLabSelCount);
    } else {
        DoCase(kCaseDovHasSel);
        AppFrame::SetControlText(L"(" + std::to_wstring(shown) + L")", pm, kLabSelCount);
    }
    ShowEditButtons();
}

std::optional<TAddrItem> CAddrBookLogic::OneShownTick() const {
    std::vector<TAddrItem> shown = m_ticked.TicksInView();
    if (shown.size() != 1) return std::nullopt;
    return std::move(shown.front());
}

void CAddrBookLogic::ShowEditButtons() {
    // The buttons act on the ticks in view: one room to modify (a group is changed on the
    // address-book editing page), any rows to delete or to call.
    const std::optional<TAddrItem> one = OneShownTick();
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    AppFrame::SetControlEnabled(one.has_value() && !one->IsGroup(), pm, kBtnModify);
    const bool any = m_ticked.CountInView() != 0;
    AppFrame::SetControlEnabled(any, pm, kBtnDelete);
    AppFrame::SetControlEnabled(any, pm, kBtnInviteDov);
}

bool CAddrBookLogic::OnCheckAddrItem(DuiLib::TNotifyUI& msg) {
    DuiLib::CControlUI* row = RowOf(msg.pSender);
    TAddrItem* item = ItemOf(row);
    if (item == nullptr) return false;  // not a row of this page's list
    auto* option = static_cast<DuiLib::COptionUI*>(msg.pSender);
    const int index = m_pAddrList->GetEntryOfRow(row);
    if (option->IsSelected()) {
        // A tick ends the highlight (the details stay).
        if (m_nCurIndex != -1) {
            const int prev = std::exchange(m_nCurIndex, -1);
            if (m_nHighlight == prev) m_nHighlight = -1;
            RebindAddrRow(prev);
        }
        (void)m_ticked.SetTicked(*item, true);
    } else {
        if (m_nHighlight == index) m_nHighlight = -1;
        (void)m_ticked.SetTicked(*item, false);
    }
    BindAddrRow(row, index);
    ShowSelCount();
    return true;
}

void CAddrBookLogic::ClearSelection() {
    m_ticked.DropAll();
    ShowSelCount();
    UpdateAddrList();
}

bool CAddrBookLogic::OnBtnDovIsSel(DuiLib::TNotifyUI& /*msg*/) {
    // The ticks in view are cleared; those the list hides wait out of view.
    if (m_ticked.CountInView() == 0) return true;
    m_ticked.DropInView();
    ShowSelCount();
    UpdateAddrList();
    return true;
}

void CAddrBookLogic::UpdateGroupPath() {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    if (m_tCurGroup.m_nGroupIdx == -1) {
        DoCase(kCaseAddrMainPath);
        m_vecGroupPath.clear();
        return;
    }
    m_vecGroupPath.push_back(m_tCurGroup);
    const size_t level = m_vecGroupPath.size();
    if (level > std::size(kGroupPathButtons)) return;  // deeper than the book nests groups
    ShowGroupPathButton(pm, AddrBookName(kGroupPathButtons[level - 1]),
                        AddrBookName(kGroupPathLayouts[level - 1]),
                        Wide(Field(m_tCurGroup.m_achName)), m_tCurGroup.m_nGroupIdx);
    DoCase(AddrBookName(kGroupPathCases[level - 1]));
}

bool CAddrBookLogic::OnBtnAddrMainPath(DuiLib::TNotifyUI& /*msg*/) {
    if (m_tCurGroup.m_nGroupIdx == -1) return true;
    // The ticks stay: those of the top level show again, those of the group wait out of view.
    m_tCurGroup.Clear();
    m_vecGroupPath.clear();
    ShowLevelRows();
    UpdateGroupPath();
    return true;
}

bool CAddrBookLogic::OnBtnGroupPath1(DuiLib::TNotifyUI& msg) {
    if (msg.pSender == nullptr) return false;
    const std::wstring data = msg.pSender->GetUserData();
    int32_t index = -1;
    try {
        index = std::stoi(data);
    } catch (...) {
        return false;  // the button carries no group
    }
    if (index < 0 || index == m_tCurGroup.m_nGroupIdx) return true;
    TAddrGroupInfo group;
    if (!m_services.GetBookGroup(static_cast<uint32_t>(index), group)) return true;
    group.m_nParentIdx = -1;
    m_tCurGroup = group;
    LoadGroupItems(index);
    DoCase(kCaseGroupPath1);
    if (m_vecGroupPath.size() > 1) m_vecGroupPath.resize(1);
    return true;
}

bool CAddrBookLogic::OnBtnRefresh(DuiLib::TNotifyUI& /*msg*/) {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    AppFrame::SetControlEnabled(false, pm, kBtnRefresh);
    if (g_nRefreshTimerID != 0) win32::KillTimer(nullptr, g_nRefreshTimerID);
    g_nRefreshTimerID = win32::SetTimer(nullptr, 0, kAddrRefreshLockMs, AddrBookTimerProc);
    if (!AppFrame::GetControlText(pm, kEdtSearch).empty())
        AppFrame::SetControlText(L"", pm, kEdtSearch);
    return m_services.ReqRegInfo() == 0;
}

bool CAddrBookLogic::OnUpdateGlobalAddrBook(DuiLib::WPARAM /*wParam*/, DuiLib::LPARAM /*lParam*/,
                                            bool& /*bHandled*/) {
    AppFrame::SetControlEnabled(true, GetPaintManager(), kBtnRefresh);
    if (g_nRefreshTimerID != 0) {
        win32::KillTimer(nullptr, g_nRefreshTimerID);
        g_nRefreshTimerID = 0;
    }
    return true;
}

namespace {

// The first tick of the entry at that index, or null.
const TAddrItem* TickOfEntry(const std::vector<TAddrItem>& ticked, int32_t index) {
    auto it = std::find_if(ticked.begin(), ticked.end(), [index](const TAddrItem& r) {
        return !r.IsGroup() && r.m_tEntryInfo.m_nEntryIdx == index;
    });
    return it != ticked.end() ? &*it : nullptr;
}

}  // namespace

bool CAddrBookLogic::OnAddrBookModify(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam,
                                      bool& /*bHandled*/) {
    if (wParam != 1) return true;
    const auto index = static_cast<int32_t>(lParam);
    const TAddrItem* tick = TickOfEntry(m_ticked.Ticks(), index);
    if (tick == nullptr || index < 0) return true;
    // The changed entry keeps its tick and its place in the selection: the tick holds the entry
    // as it is now.
    std::vector<TAddrItem> all = m_ticked.Ticks();
    TAddrItem& changed = all[static_cast<size_t>(tick - m_ticked.Ticks().data())];
    if (!m_services.GetBookEntry(static_cast<uint32_t>(index), changed.m_tEntryInfo)) return true;
    m_ticked.DropAll();
    for (const TAddrItem& row : all) (void)m_ticked.SetTicked(row, true);
    return true;
}

bool CAddrBookLogic::OnAddrBookDelete(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam,
                                      bool& /*bHandled*/) {
    if (wParam != 1) return true;
    if (const TAddrItem* tick = TickOfEntry(m_ticked.Ticks(), static_cast<int32_t>(lParam))) {
        const TAddrItem gone = *tick;
        (void)m_ticked.SetTicked(gone, false);
    }
    ShowSelCount();
    return true;
}
