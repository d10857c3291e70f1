// The facade's address-book lists: the local book's rows with their online flags and the
// registered rooms' rows, rebuilt on the UI thread before the pages hear of a change.
//
// The online flags compare every local entry with the registered rooms. Instead of a walk
// of the whole global list per entry, the rooms are indexed once per rebuild: for each
// non-empty choice of the three texts (name, E164, address) a hash map from those texts to
// the first room that has them (built on first use). A local entry looks up the map of the
// texts it has.
//
// Most changes of a book are entries added or changed one by one (a load of registered rooms,
// an edit): the rows of the other entries stay as they were, so only the changed entries'
// rows are made, and merged into the kept rows at the places the book's order gives them.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/CommonInterface.h"
#include "app/HZPYSearch.h"
#include "protocol/uimsgid.h"
#include "session/zeladdrbookif.h"
#include "session/zelconfigif.h"
#include "win32/clock.h"
#include "win32/codepage.h"

namespace {

// Members read of a group at the most.
constexpr uint32_t kMaxGroupEntriesRead = 5000;
// Entries copied out of the book per call while walking it.
constexpr uint32_t kWalkBatch = 64;

template <size_t N>
std::string_view FieldText(const char (&field)[N]) {
    return {field, strnlen(field, N)};
}

template <size_t N>
void CopyField(char (&dst)[N], std::string_view src, size_t nMaxChars) {
    const size_t n = std::min({src.size(), nMaxChars, N - 1});
    std::memcpy(dst, src.data(), n);
    std::memset(dst + n, 0, N - n);
}

// A registered room in the entry form; the list holds either that form or registration
// names (alias or E.164 number).
TAddrEntryInfo ToEntryInfo(const TAddrEntryInfo& t) {
    return t;
}
template <class TReg>
TAddrEntryInfo ToEntryInfo(const TReg& t) {
    TAddrEntryInfo out;
    if (t.emPAAddrType == emWqE164Num) {
        CopyField(out.m_achE164, FieldText(t.achUserName), 16);
    } else {
        CopyField(out.m_achName, FieldText(t.achUserName), 32);
    }
    return out;
}

// Finds, for a local entry's texts, the first registered room that matches them.
class COnlineIndex {
public:
    explicit COnlineIndex(const std::vector<TAddrEntryInfo>& vecRooms) : m_rooms(vecRooms) {}

    // Every non-empty text of the entry equal in the room (an entry without texts matches
    // the first room).
    const TAddrEntryInfo* MatchNonEmpty(const TAddrEntryInfo& tEntry) const {
        const auto texts = Texts(tEntry);
        unsigned mask = 0;
        for (unsigned i = 0; i < 3; ++i)
            if (!texts[i].empty()) mask |= 1U << i;
        if (mask == 0) return m_rooms.empty() ? nullptr : &m_rooms.front();
        return Find(texts, mask);
    }
    // All three texts equal, at least one of them non-empty.
    const TAddrEntryInfo* MatchExact(const TAddrEntryInfo& tEntry) const {
        const auto texts = Texts(tEntry);
        if (texts[0].empty() && texts[1].empty() && texts[2].empty()) return nullptr;
        return Find(texts, kMasks - 1);
    }

private:
    static constexpr unsigned kMasks = 8;
    using TTexts = std::array<std::string_view, 3>;

    static TTexts Texts(const TAddrEntryInfo& t) {
        return {FieldText(t.m_achName), FieldText(t.m_achE164), FieldText(t.m_achIp)};
    }
    // The chosen texts, each with its length in front: no two choices read alike.
    static std::string Key(const TTexts& texts, unsigned mask) {
        std::string key;
        for (unsigned i = 0; i < 3; ++i) {
            if ((mask & (1U << i)) == 0) continue;
            key.push_back(static_cast<char>(texts[i].size()));
            key.append(texts[i]);
        }
        return key;
    }
    // A choice's map is built when first asked for: most books use one or two choices.
    const TAddrEntryInfo* Find(const TTexts& texts, unsigned mask) const {
        auto& map = m_maps[mask];
        if (!m_abBuilt[mask]) {
            map.reserve(m_rooms.size());
            for (size_t i = 0; i < m_rooms.size(); ++i)
                map.try_emplace(Key(Texts(m_rooms[i]), mask), i);
            m_abBuilt[mask] = true;
        }
        auto it = map.find(Key(texts, mask));
        return it == map.end() ? nullptr : &m_rooms[it->second];
    }

    const std::vector<TAddrEntryInfo>& m_rooms;
    mutable std::array<std::unordered_map<std::string, size_t>, kMasks> m_maps;
    mutable std::array<bool, kMasks> m_abBuilt{};
};

// The key of an entry row: initials of the name, else the E164 text, else (when asked) the
// address text.
std::wstring EntryKey(const TAddrEntryInfo& t, bool bIpFallback) {
    if (t.m_achName[0] != '\0') return GetPinyinInitials(FieldText(t.m_achName));
    if (t.m_achE164[0] != '\0') return win32::GbkToWide(FieldText(t.m_achE164));
    if (bIpFallback) return win32::GbkToWide(FieldText(t.m_achIp));
    return {};
}

void SetOnline(TAddrEntryInfo& t, const TAddrEntryInfo* pRoom) {
    if (pRoom == nullptr) return;
    t.m_bOnline = 1;
    t.m_dwEndpointType = pRoom->m_dwEndpointType;
}

// Registered rooms that set the same online flags.
bool SameRooms(const std::vector<TAddrEntryInfo>& vecA, const std::vector<TAddrEntryInfo>& vecB) {
    return std::equal(vecA.begin(), vecA.end(), vecB.begin(), vecB.end(),
                      [](const TAddrEntryInfo& a, const TAddrEntryInfo& b) {
                          return FieldText(a.m_achName) == FieldText(b.m_achName) &&
                                 FieldText(a.m_achE164) == FieldText(b.m_achE164) &&
                                 FieldText(a.m_achIp) == FieldText(b.m_achIp) &&
                                 a.m_dwEndpointType == b.m_dwEndpointType;
                      });
}

TAddrItem EntryRow(const CAddrEntry& cEntry, const COnlineIndex& index) {
    TAddrItem row;
    CCommonInterface::AddrEntryToEntryInfo(cEntry, row.m_tEntryInfo);
    SetOnline(row.m_tEntryInfo, index.MatchNonEmpty(row.m_tEntryInfo));
    row.m_strIndexKey = EntryKey(row.m_tEntryInfo, true);
    return row;
}

TAddrItem GroupRow(CAddrBook& book, const CAddrMultiSetEntry& cGroup, int32_t nParent,
                   std::vector<uint32_t>& vecScratch) {
    TAddrItem row;
    row.m_dwItemType = TAddrItem::kGroupItem;
    TAddrGroupInfo& g = row.m_tGroupInfo;
    g.m_nGroupIdx = static_cast<int32_t>(cGroup.GetGroupIndex());
    g.m_nParentIdx = nParent;
    cGroup.GetGroupName(g.m_achName, sizeof g.m_achName);
    // A group holds at most as many members as the row has room for.
    g.m_dwMemberNum = std::min<uint32_t>(cGroup.GetEntryNum(), TAddrGroupInfo::kMaxMembers);
    std::copy_n(cGroup.EntryIndexes(), g.m_dwMemberNum, g.m_adwMemberIdx);
    vecScratch.assign(std::max<uint32_t>(book.GetGroupCapacity(), 1), 0);
    const int32_t nSub = book.FindLowGroupOfGroupByIndex(cGroup.GetGroupIndex(), vecScratch.data());
    g.m_dwSubGroupNum = nSub > 0 ? static_cast<uint32_t>(nSub) : 0;
    row.m_strIndexKey = L"  " + GetPinyinInitials(FieldText(g.m_achName));
    return row;
}

}  // namespace

void CCommonInterface::AddrEntryToEntryInfo(const CAddrEntry& cEntry, TAddrEntryInfo& out) {
    out.Clear();
    out.m_nEntryIdx = static_cast<int32_t>(cEntry.GetEntryIndex());
    char text[ADDR_MAX_NAME_LEN + 1];
    cEntry.GetEntryName(text, sizeof text);
    CopyField(out.m_achName, text, ADDR_MAX_NAME_LEN);
    cEntry.GetE164(text, sizeof text);
    CopyField(out.m_achE164, text, ADDR_MAX_E164_LEN);
    cEntry.GetIPStr(text, sizeof text);
    const std::string_view ip = FieldText(text);
    if (ip != "0.0.0.0" && ip != "255.255.255.255") CopyField(out.m_achIp, ip, 32);
    out.m_byTerType = cEntry.GetTerType();
}

uint16_t CCommonInterface::AddEntry(const CAddrEntry& cEntry) {
    return m_pAddrbookIf != nullptr ? m_pAddrbookIf->AddEntry(cEntry) : ZEL_ERR_NO_SESSION;
}

uint16_t CCommonInterface::ModifyEntry(const CAddrEntry& cEntry) {
    return m_pAddrbookIf != nullptr ? m_pAddrbookIf->ModifyEntry(cEntry) : ZEL_ERR_NO_SESSION;
}

std::vector<TAddrEntryInfo> CCommonInterface::RegisteredRooms() const {
    std::vector<TAddrEntryInfo> out;
    if (m_pConfigIf == nullptr) return out;
    const auto& list = m_pConfigIf->GetDovRegList();
    out.reserve(list.size());
    for (const auto& t : list) out.push_back(ToEntryInfo(t));
    return out;
}

void CCommonInterface::RebuildLocalAddrList() {
    CAddrBook* pBook = m_pAddrbookIf->GetAddrBook();
    if (pBook == nullptr) {
        m_vecLocalAddrList.clear();
        m_nLocalRowsMade = 0;
        m_bLocalRowsKnown = false;
        return;
    }
    std::vector<TAddrEntryInfo> rooms = RegisteredRooms();
    const bool bKnown = m_bLocalRowsKnown && SameRooms(rooms, m_vecRowRooms);
    if (!bKnown || !RebuildChangedLocalRows(*pBook)) RebuildAllLocalRows(*pBook, std::move(rooms));
    m_vecChangedEntries.clear();
    m_bLocalRowsKnown = true;
}

void CCommonInterface::RebuildAllLocalRows(CAddrBook& book, std::vector<TAddrEntryInfo> rooms) {
    m_vecLocalAddrList.clear();
    m_vecRowRooms = std::move(rooms);
    const COnlineIndex index(m_vecRowRooms);
    // Room for as many rows as the book can hold, taken once: a book that grows does not
    // move its rows into fresh memory (the pages of the room are touched when rows come).
    m_vecLocalAddrList.reserve(std::max(book.GetAddrEntryNum() + book.GetAddrMultiSetEntryNum(),
                                        book.GetEntryLimit() + book.GetGroupCapacity()));

    std::vector<CAddrEntry> batch(kWalkBatch);
    uint32_t n = book.GetFirstAddrEntry(batch.data()) != ADDR_INVALID_INDEX ? 1 : 0;
    while (n > 0) {
        for (uint32_t i = 0; i < n; ++i) m_vecLocalAddrList.push_back(EntryRow(batch[i], index));
        const uint32_t last = batch[n - 1].GetEntryIndex();
        n = book.GetNextAddrEntry(last, batch.data(), kWalkBatch);
    }

    std::vector<uint32_t> scratch;
    CAddrMultiSetEntry group;
    uint32_t idx = book.GetFirstAddrMultiSetEntry(&group);
    while (idx != ADDR_INVALID_INDEX) {
        m_vecLocalAddrList.push_back(GroupRow(book, group, -1, scratch));
        idx = book.GetNextAddrMultiSetEntry(idx, &group, 1) == 1 ? group.GetGroupIndex()
                                                                 : ADDR_INVALID_INDEX;
    }
    m_nLocalRowsMade = m_vecLocalAddrList.size();
}

bool CCommonInterface::RebuildChangedLocalRows(CAddrBook& book) {
    std::vector<uint32_t>& changed = m_vecChangedEntries;
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    std::vector<TAddrItem>& rows = m_vecLocalAddrList;
    // The changed entries' rows go; they come back where the book orders them now.
    auto isChanged = [&changed](const TAddrItem& row) {
        return !row.IsGroup() && row.m_tEntryInfo.m_nEntryIdx >= 0 &&
               std::binary_search(changed.begin(), changed.end(),
                                  static_cast<uint32_t>(row.m_tEntryInfo.m_nEntryIdx));
    };
    if (!changed.empty()) std::erase_if(rows, isChanged);

    const COnlineIndex index(m_vecRowRooms);
    std::vector<std::pair<uint32_t, TAddrItem>> fresh;
    fresh.reserve(changed.size());
    CAddrEntry entry;
    for (uint32_t dwEntry : changed) {
        const uint32_t place = book.GetAddrEntryPlace(dwEntry);
        if (place == ADDR_INVALID_INDEX || book.GetAddrEntry(&entry, dwEntry) == ADDR_INVALID_INDEX)
            continue;
        fresh.emplace_back(place, EntryRow(entry, index));
    }
    std::sort(fresh.begin(), fresh.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });

    // Entries first, then the groups; the book must hold as many of each.
    const auto nGroups = static_cast<size_t>(
        std::find_if(rows.rbegin(), rows.rend(), [](const TAddrItem& r) { return !r.IsGroup(); }) -
        rows.rbegin());
    const size_t nEntries = rows.size() - nGroups;
    if (nEntries + fresh.size() != book.GetAddrEntryNum() ||
        nGroups != book.GetAddrMultiSetEntryNum())
        return false;
    m_nLocalRowsMade = fresh.size();
    if (fresh.empty()) return true;

    // Merged from the back: each fresh row takes its place (the places are distinct and below
    // the book's count), the kept rows fill the others in their order.
    rows.resize(rows.size() + fresh.size());
    const auto groups = rows.begin() + static_cast<std::ptrdiff_t>(nEntries);
    std::move_backward(groups, groups + static_cast<std::ptrdiff_t>(nGroups), rows.end());
    size_t kept = nEntries;
    size_t left = fresh.size();
    for (size_t at = nEntries + fresh.size(); left > 0;) {
        --at;
        if (fresh[left - 1].first == at) {
            rows[at] = std::move(fresh[left - 1].second);
            --left;
        } else {
            --kept;
            rows[at] = std::move(rows[kept]);
        }
    }
    return true;
}

void CCommonInterface::RebuildGlobalAddrList() {
    m_vecGlobalAddrList.clear();
    const std::vector<TAddrEntryInfo> rooms = RegisteredRooms();
    m_vecGlobalAddrList.reserve(rooms.size());
    for (size_t i = 0; i < rooms.size(); ++i) {
        TAddrItem row;
        row.m_tEntryInfo = rooms[i];
        row.m_tEntryInfo.m_nEntryIdx = static_cast<int32_t>(i);
        row.m_strIndexKey = EntryKey(row.m_tEntryInfo, false);
        m_vecGlobalAddrList.push_back(std::move(row));
    }
}

uint16_t CCommonInterface::OnUpdateLocalAddrBook(win32::WPARAM wParam, win32::LPARAM lParam) {
    if (m_pAddrbookIf == nullptr) return ZEL_ERR_NO_SESSION;
    m_bLocalRowsKnown = false;
    UpdateLocalRows(wParam, lParam);
    return 0;
}

void CCommonInterface::UpdateLocalRows(win32::WPARAM wParam, win32::LPARAM lParam) {
    RebuildLocalAddrList();
    PostToBus(UI_UPDATE_LOCAL_ADDRBOOK, wParam, lParam);
}

void CCommonInterface::NoteAddrBookNotice(uint32_t dwMsg, win32::WPARAM wParam,
                                          win32::LPARAM lParam) {
    uint64_t entry = 0;
    switch (dwMsg) {
        case UI_ADD_ENTRY_NTY:
            entry = wParam;
            break;
        case UI_ADDRBOOK_MODIFY:
            if (wParam != 1) {
                m_bLocalRowsKnown = false;
                return;
            }
            entry = static_cast<uint64_t>(lParam);
            break;
        case UI_ADDRBOOK_DELETE:
        case UI_ADD_GROUP_NTY:
        case UI_BEX_DISCONNECT:
            m_bLocalRowsKnown = false;
            return;
        default:
            return;
    }
    m_bEntryNoticed = true;
    if (!m_bLocalRowsKnown) return;
    // More changes than the book has entries: a rebuild of all is as quick.
    if (entry >= ADDR_INVALID_INDEX || m_vecChangedEntries.size() >= ADDR_MAX_ENTRY_LIMIT) {
        m_bLocalRowsKnown = false;
        return;
    }
    m_vecChangedEntries.push_back(static_cast<uint32_t>(entry));
}

void CCommonInterface::MarkLocalAddrBookStale(win32::WPARAM wParam, win32::LPARAM lParam) {
    // The id that follows an entry's notice names no more than that entry; any other may
    // stand for any change.
    if (!m_bEntryNoticed || wParam != 1 || lParam != 0) m_bLocalRowsKnown = false;
    m_bEntryNoticed = false;
    const uint32_t now = win32::GetTickCount();
    if (!m_bLocalStale) m_dwLocalStaleSince = now;
    m_bLocalStale = true;
    m_wLocalStale = wParam;
    m_lLocalStale = lParam;
    if (m_bLocalHeld) {
        if (now - m_dwLocalHeldSince >= kLocalHeldMaxMs) {
            m_dwLocalHeldSince = now;
            RebuildStaleLocalAddrBook();
        }
        return;
    }
    if (now - m_dwLocalStaleSince >= kLocalStaleMaxMs) {
        FlushLocalAddrBook();
        return;
    }
    PostLocalFlush();
}

void CCommonInterface::PostLocalFlush() {
    if (m_bLocalFlushPosted) return;
    m_bLocalFlushPosted =
        m_hWnd != nullptr && win32::PostMessage(m_hWnd, kFlushLocalAddrMsg, 0, 0) != FALSE;
    // Without a queue to wait on, the rows are rebuilt now.
    if (!m_bLocalFlushPosted) FlushLocalAddrBook();
}

void CCommonInterface::FlushLocalAddrBook() {
    m_bLocalFlushPosted = false;
    if (m_bLocalReleaseDue) {
        m_bLocalReleaseDue = false;
        m_bLocalHeld = false;
    }
    // Held rows wait for their release.
    if (!m_bLocalHeld) RebuildStaleLocalAddrBook();
}

void CCommonInterface::RebuildStaleLocalAddrBook() {
    if (!m_bLocalStale) return;
    m_bLocalStale = false;
    // Without the address book nothing was marked stale, so nothing is lost.
    if (m_pAddrbookIf != nullptr) UpdateLocalRows(m_wLocalStale, m_lLocalStale);
}

void CCommonInterface::HoldLocalAddrBook(bool bHold) {
    m_bLocalReleaseDue = false;
    if (bHold == m_bLocalHeld) return;
    m_bLocalHeld = bHold;
    m_dwLocalHeldSince = win32::GetTickCount();
    if (!bHold) FlushLocalAddrBook();
}

void CCommonInterface::ReleaseLocalAddrBookLater() {
    if (!m_bLocalHeld) return;
    m_bLocalReleaseDue = true;
    PostLocalFlush();
}

uint16_t CCommonInterface::OnUpdateGlobalAddrBook(win32::WPARAM wParam, win32::LPARAM lParam) {
    if (m_pConfigIf == nullptr) return ZEL_ERR_NO_SESSION;
    RebuildGlobalAddrList();
    PostToBus(UI_UPDATE_GLOBAL_ADDRBOOK, wParam, lParam);
    // The local rows' online flags follow the registered rooms.
    if (m_pAddrbookIf != nullptr) {
        // This rebuild also serves a local update still waiting for its own.
        m_bLocalStale = false;
        RebuildLocalAddrList();
        PostToBus(UI_UPDATE_LOCAL_ADDRBOOK, wParam, lParam);
    }
    return 0;
}

void CCommonInterface::GetGroupEntries(uint32_t dwGroup, std::vector<TAddrEntryInfo>& out) {
    out.clear();
    if (m_pAddrbookIf == nullptr) return;
    CAddrBook* pBook = m_pAddrbookIf->GetAddrBook();
    CAddrMultiSetEntry group;
    if (pBook == nullptr || !pBook->IsAddrMultiSetEntryValid(dwGroup) ||
        pBook->GetAddrMultiSetEntry(&group, dwGroup) == ADDR_INVALID_INDEX)
        return;
    const uint32_t n = std::min(group.GetEntryNum(), kMaxGroupEntriesRead);
    CAddrEntry entry;
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t member = group.GetEntryIndex(i);
        if (!pBook->IsAddrEntryValid(member) ||
            pBook->GetAddrEntry(&entry, member) == ADDR_INVALID_INDEX)
            continue;
        TAddrEntryInfo info;
        AddrEntryToEntryInfo(entry, info);
        out.push_back(info);
    }
}

void CCommonInterface::GetAddrItemList(uint32_t dwGroup, std::vector<TAddrItem>& out) {
    out.clear();
    if (m_pAddrbookIf == nullptr) return;
    CAddrBook* pBook = m_pAddrbookIf->GetAddrBook();
    if (pBook == nullptr || !pBook->IsAddrMultiSetEntryValid(dwGroup)) return;
    std::vector<TAddrEntryInfo> members;
    GetGroupEntries(dwGroup, members);
    const std::vector<TAddrEntryInfo> rooms = RegisteredRooms();
    const COnlineIndex index(rooms);
    for (const TAddrEntryInfo& info : members) {
        TAddrItem row;
        row.m_tEntryInfo = info;
        row.m_tEntryInfo.m_nGroupIdx = static_cast<int32_t>(dwGroup);
        SetOnline(row.m_tEntryInfo, index.MatchExact(row.m_tEntryInfo));
        row.m_strIndexKey = EntryKey(row.m_tEntryInfo, true);
        out.push_back(std::move(row));
    }
    std::vector<uint32_t> subs(std::max<uint32_t>(pBook->GetGroupCapacity(), 1), 0);
    const int32_t nSub = pBook->FindLowGroupOfGroupByIndex(dwGroup, subs.data());
    std::vector<uint32_t> scratch;
    CAddrMultiSetEntry sub;
    for (int32_t i = 0; i < nSub; ++i) {
        const uint32_t idx = subs[static_cast<size_t>(i)];
        if (!pBook->IsAddrMultiSetEntryValid(idx) ||
            pBook->GetAddrMultiSetEntry(&sub, idx) == ADDR_INVALID_INDEX)
            continue;
        out.push_back(GroupRow(*pBook, sub, static_cast<int32_t>(dwGroup), scratch));
    }
}
