// A fake of the call page's services for the tests that run its logic without a window: the
// terminal and server answers are public members, and every request is kept whole.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/ui/pagebench/FakePageServices.h"
#include "ui/addrbook/AddrBookServices.h"

namespace addrbooktest {

// Stands in for the services that page logic calls, so a test can drive that logic with prepared
// data. Reads are answered from public members the test fills in first; requests store their
// arguments in typed vectors and pass a short word to Log, which gives the order across the
// different kinds of request. No request changes an answer: AddEntry, for instance, leaves
// bookEntries and rootRows as they were, so a test that wants the book to follow must edit those
// members itself. The free functions after the class build the records that go into the answers.
class FakeAddrBookServices : public pagebench::CFakePageServices<IAddrBookServices> {
public:
    // The line is one string with single spaces between its parts, so an expected line must match
    // it exactly: text "Book" with image "a.png" gives "title Book a.png".
    void SetFrameTitle(std::wstring_view text, std::wstring_view image) override {
        Log(L"title " + std::wstring(text) + L" " + std::wstring(image));
    }
    void UpdateTitleTabs(std::wstring_view window, bool bShow) override {
        Log(L"tabs " + std::wstring(window) + (bShow ? L" 1" : L" 0"));
    }

    std::vector<TAddrItem> GetLocalAddrList() override { return rootRows; }
    // The output is emptied first, so a group without an entry in groupRows gives an empty list
    // rather than the caller's old rows. The loop runs to the end, so if a group is listed twice
    // the later rows win.
    void GetAddrItemList(int32_t nGroup, std::vector<TAddrItem>& out) override {
        out.clear();
        for (const auto& [group, rows] : groupRows)
            if (group == nGroup) out = rows;
    }
    void GetGroupEntries(int32_t nGroup, std::vector<TAddrEntryInfo>& out) override {
        out.clear();
        for (const auto& [group, entries] : groupEntries)
            if (group == nGroup) out = entries;
    }
    // The first entry with the index wins. On a miss the output keeps whatever the caller had in
    // it, so only the return value tells whether it was filled.
    bool GetBookEntry(uint32_t dwIndex, TAddrEntryInfo& out) override {
        for (const TAddrEntryInfo& e : bookEntries)
            if (e.m_nEntryIdx == static_cast<int32_t>(dwIndex)) {
                out = e;
                return true;
            }
        return false;
    }
    bool GetBookGroup(uint32_t dwIndex, TAddrGroupInfo& out) override {
        for (const TAddrGroupInfo& g : bookGroups)
            if (g.m_nGroupIdx == static_cast<int32_t>(dwIndex)) {
                out = g;
                return true;
            }
        return false;
    }
    uint16_t ReqRegInfo() override {
        Log(L"reqreginfo");
        return reqRegInfoResult;
    }
    void GetConfStatus(TWQDovConfStatus& out) override {
        ++statusReads;
        // Exactly the second read can differ, which lets a test change the call state between two
        // reads within one action: with secondStatus set, reads 1, 2 and 3 give status,
        // *secondStatus and status. Setting statusReads back to 0 starts the count again.
        out = statusReads == 2 && secondStatus ? *secondStatus : status;
    }
    // The decision rests on status alone; a connected secondStatus does not make the conference
    // available. When refused, the output is left untouched.
    bool GetConfInfo(TQemConfInfo& out) override {
        if (status.emState != em_CALL_CONNECTED) return false;
        out = conf;
        return true;
    }
    void GetDovInfo(TWQDovInfo& out) override { out = local; }
    uint32_t GetCallServerIp() override { return callServer; }
    EmWQEncryptType GetCallEncryptType() override { return encrypt; }
    // The address is recorded before the result is returned, so a call refused through a nonzero
    // callResult still appears in calledAddrs. StartAdhocConf shares the same result.
    uint16_t MakeCallByAddr(const TZvAddr& tAddr) override {
        calledAddrs.push_back(tAddr);
        Log(L"makecall");
        return callResult;
    }
    uint16_t StartAdhocConf(const std::vector<TZvAddr>& vecAddr) override {
        adhocs.push_back(vecAddr);
        Log(L"adhoc");
        return callResult;
    }
    uint16_t InviteDovList(const TInviteDovListReq& tReq) override {
        invites.push_back(tReq);
        Log(L"invite");
        return 0;
    }
    uint16_t HangUp() override {
        Log(L"hangup");
        return hangUpResult;
    }
    EmWQEncryptType GetMediaEncryptType() override { return mediaEncrypt; }
    uint32_t GetLoginIp() override { return loginIp; }

    // The caller owns the copy, and changes to it do not reach book. The counter goes up even when
    // there is no book and null is returned.
    std::unique_ptr<CAddrBook> CopyAddrBook() override {
        ++bookCopies;
        return book != nullptr ? std::make_unique<CAddrBook>(*book) : nullptr;
    }
    uint16_t AddEntry(const CAddrEntry& cEntry) override {
        added.push_back(cEntry);
        Log(L"addentry");
        return entryResult;
    }
    uint16_t ModifyEntry(const CAddrEntry& cEntry) override {
        modified.push_back(cEntry);
        Log(L"modifyentry");
        return entryResult;
    }
    uint16_t DelEntry(uint32_t dwIndex) override {
        // The braces make a list holding this one index, so single and multiple deletions are
        // checked alike: DelEntry(5) adds {5}, DelEntries with 5 and 6 adds {5, 6}.
        deleted.push_back({dwIndex});
        Log(L"delentry");
        return 0;
    }
    uint16_t DelEntries(std::vector<uint32_t>& vecIndexes) override {
        deleted.push_back(vecIndexes);
        Log(L"delentries");
        return 0;
    }
    uint16_t AddEntryToGroup(uint32_t dwGroup, uint32_t dwEntry) override {
        groupAdds.push_back({dwGroup, dwEntry});
        Log(L"addtogroup");
        return 0;
    }
    uint16_t DelEntryFromGroup(const TAddrGroupMembers& tMembers) override {
        groupRemovals.push_back(tMembers);
        Log(L"delfromgroup");
        return 0;
    }
    uint16_t DelGroup(uint32_t dwIndex) override {
        deletedGroups.push_back({dwIndex});
        Log(L"delgroup");
        return 0;
    }
    uint16_t DelGroups(std::vector<uint32_t>& vecIndexes) override {
        deletedGroups.push_back(vecIndexes);
        Log(L"delgroups");
        return 0;
    }

    void GetTerminalList(std::vector<TUrlTerminal>& out) override {
        ++directoryReads;
        out = directory;
    }
    // Only logged: directory stays as the test set it, and no arrival notice is raised from here.
    void RequestDirectory() override { Log(L"directory"); }
    void RequestDomains() override { Log(L"domains"); }
    void FindStartConf(TUrlConfInfo& out, const std::string& strConfId) override {
        // Clears the whole record first, so an id other than serverConfId yields a zero bitrate
        // instead of leftovers from the caller.
        std::memset(static_cast<void*>(&out), 0, sizeof out);
        foundConfIds.push_back(strConfId);
        if (strConfId == serverConfId) out.wBitrate = serverBitrate;
    }
    void GetConfMtList(std::vector<TUrlMtInfo>& out) override { out = confMts; }
    uint16_t JoinConf(const std::vector<TUrlJoinMt>& vecMts) override {
        joins.push_back(vecMts);
        Log(L"join");
        return 0;
    }
    uint16_t CreatConf(const TUrlPersonTemp& tTemp, uint32_t dwDuration) override {
        // Both vectors grow together, so durations[i] belongs to creations[i].
        creations.push_back(tTemp);
        durations.push_back(dwDuration);
        Log(L"creatconf");
        return 0;
    }

    // ---- answers ----
    std::vector<TAddrItem> rootRows;
    // Pairs of a group's index and its rows, searched in order by GetAddrItemList.
    std::vector<std::pair<int32_t, std::vector<TAddrItem>>> groupRows;
    std::vector<std::pair<int32_t, std::vector<TAddrEntryInfo>>> groupEntries;
    std::vector<TAddrEntryInfo> bookEntries;
    std::vector<TAddrGroupInfo> bookGroups;
    uint16_t reqRegInfoResult = 0;
    TWQDovConfStatus status{};
    // Not owned: the pointed-to status must live until that read is done.
    const TWQDovConfStatus* secondStatus = nullptr;  // the second read, when set
    TQemConfInfo conf;
    TWQDovInfo local{};
    uint32_t callServer = 0x0100000A;
    EmWQEncryptType encrypt = emWQEncryptTypeNone;
    uint16_t callResult = 0;
    uint16_t hangUpResult = 0;
    uint16_t entryResult = 0;  // of an entry's addition or change
    std::vector<TUrlTerminal> directory;
    std::string serverConfId;
    uint16_t serverBitrate = 0;
    std::vector<TUrlMtInfo> confMts;
    EmWQEncryptType mediaEncrypt = emWQEncryptTypeNone;
    uint32_t loginIp = 0;
    CAddrBook* book = nullptr;  // the model; none without the address-book controller

    // ---- records ----
    int statusReads = 0;
    int directoryReads = 0;
    std::vector<TZvAddr> calledAddrs;
    std::vector<std::vector<TZvAddr>> adhocs;
    std::vector<TInviteDovListReq> invites;
    std::vector<std::string> foundConfIds;
    std::vector<std::vector<TUrlJoinMt>> joins;
    std::vector<TUrlPersonTemp> creations;
    std::vector<uint32_t> durations;
    int bookCopies = 0;
    std::vector<CAddrEntry> added;
    std::vector<CAddrEntry> modified;
    std::vector<std::vector<uint32_t>> deleted;            // one list per request
    std::vector<std::pair<uint32_t, uint32_t>> groupAdds;  // group, entry
    std::vector<TAddrGroupMembers> groupRemovals;          // one record per request
    std::vector<std::vector<uint32_t>> deletedGroups;      // one list per request
};

// Copies a text into a record's field (cut to fit).
template <size_t N>
void Put(char (&field)[N], const std::string& text) {
    // strncpy writes no terminator when the text has N - 1 or more characters, hence the explicit
    // one in the last place. With N = 8, "conference" becomes "confere".
    std::strncpy(field, text.c_str(), N - 1);
    field[N - 1] = '\0';
}

inline TAddrEntryInfo Entry(int32_t index, const std::string& name, const std::string& e164,
                            const std::string& ip, uint8_t type = 0) {
    TAddrEntryInfo e;
    e.m_nEntryIdx = index;
    Put(e.m_achName, name);
    Put(e.m_achE164, e164);
    Put(e.m_achIp, ip);
    e.m_byTerType = type;
    return e;
}

// Fills only the entry half of the row; m_dwItemType marks which half counts. The key is taken as
// given, not derived from the name, so the test chooses it.
inline TAddrItem EntryRow(const TAddrEntryInfo& e, const std::wstring& key) {
    TAddrItem row;
    row.m_dwItemType = TAddrItem::kEntryItem;
    row.m_tEntryInfo = e;
    row.m_strIndexKey = key;
    return row;
}

inline TAddrItem GroupRow(int32_t index, const std::string& name, const std::wstring& key) {
    TAddrItem row;
    row.m_dwItemType = TAddrItem::kGroupItem;
    row.m_tGroupInfo.m_nGroupIdx = index;
    Put(row.m_tGroupInfo.m_achName, name);
    row.m_strIndexKey = key;
    return row;
}

inline TUrlTerminal Terminal(const std::string& name, const std::string& e164,
                             const std::string& ip) {
    // The braces zero the fields that are not set below.
    TUrlTerminal t{};
    Put(t.achName, name);
    Put(t.achE164, e164);
    Put(t.achIp, ip);
    return t;
}

}  // namespace addrbooktest
