// Small helpers of the call page's rows, shared by its source files.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "app/ShownTicks.h"
#include "app/TickedList.h"
#include "duilib/ControlUI.h"
#include "duilib/ListUI.h"
#include "duilib/PaintManagerUI.h"
#include "serverclient/urlctrlif.h"
#include "session/uirecords.h"

// True when the control is a row element whose list (its owner) is pList.
inline bool IsRowOfList(DuiLib::CControlUI* pRow, DuiLib::CControlUI* pList) {
    if (pRow == nullptr || pList == nullptr) return false;
    auto* item = static_cast<DuiLib::IListItemUI*>(pRow->GetInterface(L"ListItem"));
    auto* owner = static_cast<DuiLib::IListOwnerUI*>(pList->GetInterface(L"IListOwner"));
    return item != nullptr && owner != nullptr && item->GetOwner() == owner;
}

// The record a drawn row carries (not owned; valid until the list is redrawn).
inline void SetRowRecord(DuiLib::CControlUI* pRow, void* pRecord) {
    pRow->SetUserDataPtr(pRecord);
}
inline void* GetRowRecord(DuiLib::CControlUI* pRow) {
    return pRow->GetUserDataPtr();
}

// The names of a book row's texts in its template.
struct TAddrRowTextNames {
    std::wstring_view shown;
    std::wstring_view name;
    std::wstring_view e164;
    std::wstring_view ip;
};

// Shows a book row's texts: the shown text (a group's name; an entry's name, else its number,
// else its address) and an entry's name, number and address (empty for a group).
void ShowAddrRowTexts(DuiLib::CPaintManagerUI* pm, DuiLib::CControlUI* pRow, const TAddrItem& item,
                      const TAddrRowTextNames& names);

// The address (network order) of an IP text (GBK); 0 when the text is empty.
uint32_t AddrNetAddress(std::string_view ip);

// The list position the letter jump scrolls to: the console's one letter rule
// (FindLetterIndexRow) over the rows' sort keys.
int AddrLetterPosition(const std::vector<TAddrItem>& vecRows, int nLetter);

// Shows one level of the group path on its button: the group's name, the button sized to the
// name in its own font (the layout around it 50 pixels wider), and the group's index as the
// button's user value. A missing button leaves the rest alone.
void ShowGroupPathButton(DuiLib::CPaintManagerUI* pm, std::wstring_view buttonName,
                         std::wstring_view layoutName, const std::wstring& groupName,
                         int nGroupIdx);

// The texts a book row is found by in a search: a group row by its name, an entry row (or a
// directory terminal) by its name, its number and its address.
struct TAddrSearchTexts {
    std::array<std::string_view, 3> operator()(const TAddrItem& row) const;
    std::array<std::string_view, 3> operator()(const TUrlTerminal& room) const;
};

// The identity of a book row (or a directory room): a group's or an entry's index and the texts
// the row is found by, so that a book index another entry takes is another row. An entry has one
// identity wherever it is listed (the top level, a group, a search): the level is not part of
// it. It is the key of the pages' ticked lists (ticks::CTickedList), which give it to the kit as
// their rows' keys (DuiLib::IRowBinder::RowKey).
std::string AddrRowKey(const TAddrItem& row);
std::string AddrRowKey(const TUrlTerminal& room);
// The same written at the end of key.
void AppendAddrRowKey(const TAddrItem& row, std::string& key);
inline std::string DirectoryRoomKey(const TUrlTerminal& room) {
    return AddrRowKey(room);
}

// The key a ticked book row is looked up by (a ticked list's cheap key; AddrRowKey tells the
// entries of one key apart): its kind and its own index (a group's or an entry's).
inline uint64_t AddrTickKey(const TAddrItem& row) {
    const int32_t index =
        row.IsGroup() ? row.m_tGroupInfo.m_nGroupIdx : row.m_tEntryInfo.m_nEntryIdx;
    return (uint64_t{row.IsGroup() ? 1u : 0u} << 32) | static_cast<uint32_t>(index);
}
// A ticked list of book rows: looked up by AddrTickKey, known by AddrRowKey.
using CBookTicks = ticks::CTickedList<TAddrItem, uint64_t>;
inline CBookTicks::FIdentity BookTickIdentity() {
    return AppendAddrRowKey;
}

// The level a book row is listed at: an entry row's group, a group row's upper group; -1 the
// top level.
inline int32_t AddrRowLevel(const TAddrItem& row) {
    return row.IsGroup() ? row.m_tGroupInfo.m_nParentIdx : row.m_tEntryInfo.m_nGroupIdx;
}

// The entries a ticked book list can show, the source of its ticks (ticks::CTickedList): the top
// level's rows, the browsed group's and those of every other level that holds a tick, so that a
// tick is dropped only when the book no longer lists its row. levelRows(group, rows) reads a
// group's rows.
template <class TList, class FLevelRows>
std::vector<TAddrItem> AddrTickSource(const TList& ticked, const std::vector<TAddrItem>& vecTop,
                                      int32_t nBrowsed, const std::vector<TAddrItem>& vecBrowsed,
                                      FLevelRows levelRows) {
    std::vector<TAddrItem> source = vecTop;
    std::vector<int32_t> levels{-1};
    if (nBrowsed != -1) {
        levels.push_back(nBrowsed);
        source.insert(source.end(), vecBrowsed.begin(), vecBrowsed.end());
    }
    std::vector<TAddrItem> rows;
    for (const TAddrItem& tick : ticked.Ticks()) {
        const int32_t level = AddrRowLevel(tick);
        if (std::find(levels.begin(), levels.end(), level) != levels.end()) continue;
        levels.push_back(level);
        rows.clear();
        levelRows(level, rows);
        source.insert(source.end(), rows.begin(), rows.end());
    }
    return source;
}

// Puts the rows a list shows, in their order, into the model's view: each row as its entry of
// the model's source, found by the model's key (a row the source lacks is left out).
template <class TList, class TRow>
void ShowAddrRows(TList& ticked, const std::vector<TRow>& vecShown) {
    ticked.ShowEntries(vecShown);
}

// The ticks a button under a book list takes (those in view, in selection order), each as the
// list shows its row: an entry listed in a group is taken as that group's member.
template <class TList>
std::vector<TAddrItem> TickedRowsInView(const TList& ticked,
                                        const std::vector<TAddrItem>& vecShown) {
    std::vector<TAddrItem> rows;
    const std::vector<TAddrItem> taken = ticked.TicksInView();
    const auto same = [&ticked](const TAddrItem& a, const TAddrItem& b) {
        return ticked.RowKey(a) == ticked.RowKey(b);
    };
    for (const auto& [tick, row] : ticks::ShownPairs(taken, vecShown, AddrTickKey, same)) {
        (void)tick;
        rows.push_back(vecShown[row]);
    }
    return rows;
}

// Text fields of the records the page reads and fills (8-bit, GBK).
namespace addrfield {

// A field read up to its size, so a field without terminator is never read past.
template <size_t N>
std::string_view Field(const char (&ach)[N]) {
    return std::string_view(ach, strnlen(ach, N));
}

// Copies at most max bytes of the text and a terminator into the field.
template <size_t N>
void Put(char (&ach)[N], std::string_view text, size_t max = N - 1) {
    const size_t n = std::min({text.size(), max, N - 1});
    std::memcpy(ach, text.data(), n);
    ach[n] = '\0';
}

}  // namespace addrfield
