// CZelAddrbook: the console's copy of the room terminal's local address book, kept in step
// with the terminal, and the road of the operator's edits to it. It speaks the address-book
// protocol (raw packed records, integers in network order, every body 6,144 bytes with a
// 12-byte header) to the terminal's address-book application through its own driver: the
// controller is itself the address-book message driver and its only dispatcher.
//
// A load runs on the replies: register, entry count, entry pages of 25 (by the last index
// received; read on past the announced count when entry notices came meanwhile), group
// count, group pages of 5, relation count, relation pages of 40 (by position). The
// terminal's notices change the model afterwards; every change reaches the pages as a UI id.
//
// Threads: commands, replies and notices run on the UI thread (the driver's window); the
// platform thread of "ZelAddrbook" only queues received messages.
#pragma once

#include <cstdint>
#include <vector>

#include "protocol/addrmsgdriver.h"
#include "session/zeladdrbookif.h"

class CDovSession;

// The terminal's address-book application.
constexpr uint32_t ADDRBOOK_TERMINAL_IID = 0x002E0001;
// Size of every address-book body.
constexpr uint16_t ADDRBOOK_BODY_LEN = 6144;
// Header index that marks a list of indexes in the body.
constexpr uint32_t ADDRBOOK_LIST_INDEX = 0xFEFEFEFE;

#pragma pack(push, 1)
struct TAddrMsgHead {
    uint8_t byReserved;
    uint32_t dwCount;  // network order
    uint8_t byNewFlag;
    uint32_t dwIndex;    // network order
    uint16_t wTotalLen;  // network order: 12 + bytes of the records
};
static_assert(sizeof(TAddrMsgHead) == 12);

struct TAddrEntryRec {
    uint32_t dwIndex;  // network order
    TAddrEntryData tData;
};
static_assert(sizeof(TAddrEntryRec) == 142);

struct TAddrGroupRec {
    uint32_t dwIndex;  // network order
    TAddrGroupData tData;
    uint32_t dwEntryNum;                             // network order
    uint32_t adwEntryIndex[ADDR_MAX_GROUP_MEMBERS];  // network order
};
static_assert(sizeof(TAddrGroupRec) == 1076);

struct TAddrRelationRec {
    uint32_t dwLowGroup;  // network order
    uint32_t dwUpGroup;   // network order
};
static_assert(sizeof(TAddrRelationRec) == 8);
#pragma pack(pop)

class CZelAddrbook : public CZelAddrbookIF, public CAddrMsgDriver {
public:
    // Awaited commands wait this long for their reply.
    static constexpr uint32_t kReplyTimeoutMs = 1500;
    // Records a page asks for at the most.
    static constexpr uint32_t kEntryPage = 25;
    static constexpr uint32_t kGroupPage = 5;
    static constexpr uint32_t kRelationPage = 40;
    // Indexes a multi-delete carries at the most.
    static constexpr size_t kMaxDelEntries = 512;
    static constexpr size_t kMaxDelGroups = 64;

    explicit CZelAddrbook(CDovSession* pSession);
    ~CZelAddrbook() override;

    // CQvxDispEvent
    void OnTimeOut(uint16_t wEvent) override;

    // CZelAddrbookIF
    [[nodiscard]] CAddrBook* GetAddrBook() override { return &m_cAddrBook; }
    [[nodiscard]] uint16_t AddEntry(const CAddrEntry& cEntry) override;
    [[nodiscard]] uint16_t ModifyEntry(const CAddrEntry& cEntry) override;
    [[nodiscard]] uint16_t DelEntry(uint32_t dwIndex) override;
    [[nodiscard]] uint16_t AddGroup(const CAddrMultiSetEntry& cGroup) override;
    [[nodiscard]] uint16_t ModifyGroup(const CAddrMultiSetEntry& cGroup) override;
    [[nodiscard]] uint16_t DelGroup(uint32_t dwIndex) override;
    [[nodiscard]] uint16_t DelEntries(std::vector<uint32_t>& vecIndexes) override;
    [[nodiscard]] uint16_t DelGroups(std::vector<uint32_t>& vecIndexes) override;
    [[nodiscard]] uint16_t AddEntryToGroup(const void* pGroupRec) override;
    [[nodiscard]] uint16_t DelEntryFromGroup(const void* pGroupRec) override;
    [[nodiscard]] uint16_t AddGroupToGroup(uint32_t dwLowGroup, uint32_t dwUpGroup) override;
    [[nodiscard]] uint16_t DelGroupFromGroup(uint32_t dwLowGroup, uint32_t dwUpGroup) override;
    [[nodiscard]] int32_t GetUIFlag() override { return m_nUIFlag; }
    void SetUIFlag(int32_t nFlag) override { m_nUIFlag = nFlag; }

    // Used by the session.
    uint16_t Register();
    uint16_t Unregister();
    void OnLinkBreak(uint32_t dwNode);

private:
    void RegHandlers();
    // The send body: zeroed, its header filled; returns the records' area.
    uint8_t* PrepareBody(uint32_t dwCount, uint32_t dwIndex, uint16_t wRecordsLen);
    uint16_t PostDirect(uint16_t wEvent);
    uint16_t PostAwaited(uint16_t wEvent, uint16_t wAck, uint16_t wNack);
    // Asks the terminal to recompute its standby time after address-book use.
    void NotifyStandbyRecalc();
    uint16_t SendGroupRec(uint16_t wEvent, const CAddrMultiSetEntry& cGroup, uint16_t wAck,
                          uint16_t wNack);
    uint16_t SendIndexList(uint16_t wEvent, std::vector<uint32_t>& vecIndexes, size_t nMax);
    uint16_t SendRelation(uint16_t wEvent, uint32_t dwLowGroup, uint32_t dwUpGroup);

    // The received body copied into a zeroed 6,144-byte area; false below the header.
    bool ReadBody(const CMessage* pMsg, TAddrMsgHead& tHead, uint16_t& wRecvLen);
    // Records of a page the body really holds: the header's count cut to what arrived and
    // to what was asked.
    static uint32_t RecordsIn(uint32_t dwCount, uint16_t wRecvLen, size_t nRecSize,
                              uint32_t dwAsked);
    void ReadGroupRec(const TAddrGroupRec& tRec, uint32_t& dwIndex, TAddrGroupData& tData,
                      uint32_t& dwEntryNum, uint32_t* pdwEntries) const;
    void AddGroupFromRec(const TAddrGroupRec& tRec, uint32_t& dwIndex, TAddrGroupData& tData);
    // Indexes of a single or list-form deletion, at most nMax.
    std::vector<uint32_t> ReadIndexes(const TAddrMsgHead& tHead, uint16_t wRecvLen,
                                      size_t nMax) const;

    // bFirst: the count was just announced; otherwise dwNum records of a page were taken.
    void LoadEntries(uint32_t dwLast, uint32_t dwNum, bool bFirst);
    void LoadGroups(uint32_t dwLast, uint32_t dwNum, bool bFirst);
    void LoadRelations(uint32_t dwStart, uint32_t dwNum, bool bFirst);

    // Handlers.
    void OnRegisterAck(CMessage* pMsg);
    void OnEntryNumAck(CMessage* pMsg);
    void OnEntryPageAck(CMessage* pMsg);
    void OnGroupNumAck(CMessage* pMsg);
    void OnGroupPageAck(CMessage* pMsg);
    void OnRelationNumAck(CMessage* pMsg);
    void OnRelationPageAck(CMessage* pMsg);
    void OnEntryChangeNotif(CMessage* pMsg);
    void OnEntryDelNotif(CMessage* pMsg);
    void OnGroupChangeNotif(CMessage* pMsg);
    void OnGroupDelNotif(CMessage* pMsg);
    void OnGroupRelationNotif(CMessage* pMsg);
    void OnAck(CMessage* pMsg);
    void OnNack(CMessage* pMsg);

    CAddrBook m_cAddrBook;
    CDovSession* m_pSession;
    int32_t m_nUIFlag = 0;
    // The send body and the receive area.
    uint8_t m_abySend[ADDRBOOK_BODY_LEN]{};
    uint8_t m_abyRecv[ADDRBOOK_BODY_LEN]{};
    // Load cursors: loaded and announced of each phase, and the count the last page asked.
    uint32_t m_dwEntryLoaded = 0, m_dwEntryTotal = 0, m_dwEntryAsked = 0;
    // The entry phase: running (from the registration's answer), an entry notice seen while
    // it runs, and the last index of the latest page.
    bool m_bEntryLoading = false;
    bool m_bEntryChanged = false;
    uint32_t m_dwEntryLast = ADDR_INVALID_INDEX;
    uint32_t m_dwGroupLoaded = 0, m_dwGroupTotal = 0, m_dwGroupAsked = 0;
    uint32_t m_dwRelationLoaded = 0, m_dwRelationTotal = 0, m_dwRelationAsked = 0;
};
