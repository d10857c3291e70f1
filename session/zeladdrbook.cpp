#include "session/zeladdrbook.h"

#include <algorithm>
#include <cstring>

#include "platform/bexlog.h"
#include "protocol/msgprint.h"
#include "protocol/uimsgid.h"
#include "protocol/zelmsghandler.h"
#include "session/dovsession.h"
#include "session/netorder.h"
#include "session/zelctrl.h"
#include "session/zelerrors.h"

namespace {

// Events of the address-book protocol.
enum : uint16_t {
    ADDRBOOK_REGISTER_REQ = 35002,
    ADDRBOOK_REGISTER_ACK = 35003,
    ADDRBOOK_REGISTER_NACK = 35004,
    ADDRBOOK_UNREG_CMD = 35005,
    ADDRBOOK_SAVE_ACK = 35006,
    ADDRBOOK_SAVE_NACK = 35007,
    ADDRBOOK_ADD_ENTRY_REQ = 35008,
    ADDRBOOK_ADD_MULSETENTRY_REQ = 35011,
    ADDRBOOK_DEL_ENTRY_REQ = 35014,
    ADDRBOOK_DEL_MULSETENTRY_REQ = 35017,
    ADDRBOOK_ADD_ENTRYTOMULSET_REQ = 35020,
    ADDRBOOK_DEL_ENTRYFRMULSET_REQ = 35023,
    ADDRBOOK_MODIFYENTRY_REQ = 35026,
    ADDRBOOK_MODIFYMULSETENTRY_REQ = 35029,
    ADDRBOOK_GETENTRYNUM_REQ = 35032,
    ADDRBOOK_GETENTRYNUM_ACK = 35033,
    ADDRBOOK_GETENTRYNUM_NACK = 35034,
    ADDRBOOK_GETENTRY_REQ = 35035,
    ADDRBOOK_GETENTRY_ACK = 35036,
    ADDRBOOK_GETENTRY_NACK = 35037,
    ADDRBOOK_GETMULSETENTRYNUM_REQ = 35038,
    ADDRBOOK_GETMULSETENTRYNUM_ACK = 35039,
    ADDRBOOK_GETMULSETENTRYNUM_NACK = 35040,
    ADDRBOOK_GETMULSETENTRY_REQ = 35041,
    ADDRBOOK_GETMULSETENTRY_ACK = 35042,
    ADDRBOOK_GETMULSETENTRY_NACK = 35043,
    ADDRBOOK_REFRESHENTRY_NOTIF = 35044,
    ADDRBOOK_DELENTRY_NOTIF = 35045,
    ADDRBOOK_REFRESHMULSETENTRY_NOTIF = 35046,
    ADDRBOOK_DELMULSETENTRY_NOTIF = 35047,
    ADDRBOOK_UNREG_ACK = 35052,
    ADDRBOOK_GETMULSETRELATIONNUM_REQ = 35054,
    ADDRBOOK_GETMULSETRELATIONNUM_ACK = 35055,
    ADDRBOOK_GETMULSETRELATIONNUM_NACK = 35056,
    ADDRBOOK_GETMULSETRELATION_REQ = 35057,
    ADDRBOOK_GETMULSETRELATION_ACK = 35058,
    ADDRBOOK_GETMULSETRELATION_NACK = 35059,
    ADDRBOOK_ADD_MULSETTOMULSET_REQ = 35060,
    ADDRBOOK_DEL_MULSETFROMMULSET_REQ = 35063,
    ADDRBOOK_REFRESHMULSETRELATION_NOTIF = 35066,
};

// Tells the terminal to recompute its standby time.
constexpr uint16_t ev_dov_zelAddrBookNty = 43546;

// Acknowledgements and refusals: the trace text, and for a refusal the request it answers
// (0 where the UI is not told which).
struct TReplyRow {
    uint16_t wEvent;
    const char* pszText;
    bool bRefusal;
    uint16_t wRequest;
};

constexpr TReplyRow kReplies[] = {
    {35009, "添加地址条目成功", false, 0},        {35012, "添加组成功", false, 0},
    {35015, "删除地址条目成功", false, 0},        {35018, "删除组成功", false, 0},
    {35021, "添加地址条目到组成功", false, 0},    {35024, "从组中删除地址条目成功", false, 0},
    {35027, "修改地址条目成功", false, 0},        {35030, "修改组成功", false, 0},
    {35052, "注销地址簿成功", false, 0},          {35061, "添加组关系成功", false, 0},
    {35064, "删除组关系成功", false, 0},          {35004, "注册地址簿失败", true, 35002},
    {35010, "添加地址条目失败", true, 35008},     {35013, "添加组失败", true, 35011},
    {35016, "删除地址条目失败", true, 35014},     {35019, "删除组失败", true, 35017},
    {35022, "添加地址条目到组失败", true, 35020}, {35025, "从组中删除地址条目失败", true, 35023},
    {35028, "修改地址条目失败", true, 35026},     {35031, "修改组失败", true, 35029},
    {35034, "获取地址条目个数失败", true, 35032}, {35037, "获取地址条目失败", true, 35035},
    {35040, "获取组个数失败", true, 35038},       {35043, "获取组信息失败", true, 35041},
    {35056, "获取组关系个数失败", true, 35054},   {35059, "获取组关系失败", true, 35057},
    {35062, "添加组关系失败", true, 0},           {35065, "删除组关系失败", true, 0},
};

const TReplyRow* FindReply(uint16_t wEvent) {
    for (const TReplyRow& row : kReplies) {
        if (row.wEvent == wEvent) {
            return &row;
        }
    }
    return nullptr;
}

CMsgPrint& Trace() {
    return *CMsgPrint::GetInstance();
}

// The entry record as the wire carries it: index and call rate in network order.
TAddrEntryRec EntryToRec(const CAddrEntry& cEntry) {
    TAddrEntryRec rec{};
    rec.dwIndex = NetSwap32(cEntry.GetEntryIndex());
    cEntry.GetEntryData(&rec.tData);
    rec.tData.wCallRate = NetSwap16(rec.tData.wCallRate);
    return rec;
}

}  // namespace

CZelAddrbook::CZelAddrbook(CDovSession* pSession)
    : m_cAddrBook(ADDR_MAX_ENTRY_LIMIT, 64), m_pSession(pSession) {
    // An application that does not start leaves the book empty; its requests then fail.
    (void)g_cZelAddrbookApp.CreateApp("ZelAddrbook", 541, 180, 300, 1024);
    BexPrintf(1, 0, "AID_ZELADDRBOOK_APP 启动成功\n");
    AddDispatcher(this);
    ZelAddrbookAppData().SetDriverWnd(GetWnd());
    RegHandlers();
    m_nUIFlag = 0;
}

CZelAddrbook::~CZelAddrbook() {
    ZelAddrbookAppData().SetDriverWnd(nullptr);
    ZelAddrbookAppData().SetNodeId(0);
    ClearAddrMsgHandlerQueue();
    RemoveDispatcher(this);
    ClearHandlers();
}

void CZelAddrbook::RegHandlers() {
    RegisterHandler(ADDRBOOK_REGISTER_ACK, &CZelAddrbook::OnRegisterAck);
    RegisterHandler(ADDRBOOK_REGISTER_NACK, &CZelAddrbook::OnNack);
    RegisterHandler(ADDRBOOK_UNREG_ACK, &CZelAddrbook::OnAck);
    RegisterHandler(ADDRBOOK_GETENTRYNUM_ACK, &CZelAddrbook::OnEntryNumAck);
    RegisterHandler(ADDRBOOK_GETENTRYNUM_NACK, &CZelAddrbook::OnNack);
    RegisterHandler(ADDRBOOK_GETENTRY_ACK, &CZelAddrbook::OnEntryPageAck);
    RegisterHandler(ADDRBOOK_GETENTRY_NACK, &CZelAddrbook::OnNack);
    RegisterHandler(ADDRBOOK_GETMULSETENTRYNUM_ACK, &CZelAddrbook::OnGroupNumAck);
    RegisterHandler(ADDRBOOK_GETMULSETENTRYNUM_NACK, &CZelAddrbook::OnNack);
    RegisterHandler(ADDRBOOK_GETMULSETENTRY_ACK, &CZelAddrbook::OnGroupPageAck);
    RegisterHandler(ADDRBOOK_GETMULSETENTRY_NACK, &CZelAddrbook::OnNack);
    RegisterHandler(ADDRBOOK_GETMULSETRELATIONNUM_ACK, &CZelAddrbook::OnRelationNumAck);
    RegisterHandler(ADDRBOOK_GETMULSETRELATIONNUM_NACK, &CZelAddrbook::OnNack);
    RegisterHandler(ADDRBOOK_GETMULSETRELATION_ACK, &CZelAddrbook::OnRelationPageAck);
    RegisterHandler(ADDRBOOK_GETMULSETRELATION_NACK, &CZelAddrbook::OnNack);
    RegisterHandler(ADDRBOOK_REFRESHENTRY_NOTIF, &CZelAddrbook::OnEntryChangeNotif);
    RegisterHandler(ADDRBOOK_DELENTRY_NOTIF, &CZelAddrbook::OnEntryDelNotif);
    RegisterHandler(ADDRBOOK_REFRESHMULSETENTRY_NOTIF, &CZelAddrbook::OnGroupChangeNotif);
    RegisterHandler(ADDRBOOK_DELMULSETENTRY_NOTIF, &CZelAddrbook::OnGroupDelNotif);
    RegisterHandler(ADDRBOOK_REFRESHMULSETRELATION_NOTIF, &CZelAddrbook::OnGroupRelationNotif);
    // The acknowledgements and refusals of the edits (those of the load are above).
    for (const TReplyRow& row : kReplies) {
        if (!HasHandler(row.wEvent)) {
            RegisterHandler(row.wEvent,
                            row.bRefusal ? &CZelAddrbook::OnNack : &CZelAddrbook::OnAck);
        }
    }
}

void CZelAddrbook::OnTimeOut(uint16_t) {
    // The driver drops the command and sends the next; a load step that times out ends the
    // load where it was.
}

// ---- sending -------------------------------------------------------------------------------

uint8_t* CZelAddrbook::PrepareBody(uint32_t dwCount, uint32_t dwIndex, uint16_t wRecordsLen) {
    std::memset(m_abySend, 0, sizeof m_abySend);
    TAddrMsgHead head{};
    head.dwCount = NetSwap32(dwCount);
    head.dwIndex = NetSwap32(dwIndex);
    head.wTotalLen = NetSwap16(static_cast<uint16_t>(sizeof(TAddrMsgHead) + wRecordsLen));
    std::memcpy(m_abySend, &head, sizeof head);
    return m_abySend + sizeof head;
}

uint16_t CZelAddrbook::PostDirect(uint16_t wEvent) {
    CMessage* raw = GetRawMsgBuf(true);
    raw->event = wEvent;
    raw->dstid = ADDRBOOK_TERMINAL_IID;
    raw->length = ADDRBOOK_BODY_LEN;
    raw->content = m_abySend;
    return PostMsg(false);
}

uint16_t CZelAddrbook::PostAwaited(uint16_t wEvent, uint16_t wAck, uint16_t wNack) {
    CMessage* raw = GetRawMsgBuf(true);
    raw->event = wEvent;
    raw->dstid = ADDRBOOK_TERMINAL_IID;
    raw->length = ADDRBOOK_BODY_LEN;
    raw->content = m_abySend;
    const uint16_t replies[] = {wAck, wNack};
    return PostCommand(this, replies, 2, false, kReplyTimeoutMs);
}

void CZelAddrbook::NotifyStandbyRecalc() {
    if (m_pSession == nullptr) {
        return;
    }
    const uint16_t result = ZelPostXml(m_pSession, ev_dov_zelAddrBookNty, nullptr, 0);
    Trace().PrintMsg(ev_dov_zelAddrBookNty, emPrintSendDov,
                     result == 0 ? "通知dov重新计算待机时间\n" : "通知dov重新计算待机时间失败！\n");
}

uint16_t CZelAddrbook::AddEntry(const CAddrEntry& cEntry) {
    TAddrEntryData data;
    cEntry.GetEntryData(&data);
    if (m_cAddrBook.FindAddrEntry(data) != ADDR_INVALID_INDEX) {
        return 0;  // the terminal has it already
    }
    const TAddrEntryRec rec = EntryToRec(cEntry);
    std::memcpy(PrepareBody(0, 0, sizeof rec), &rec, sizeof rec);
    const uint16_t result = PostDirect(ADDRBOOK_ADD_ENTRY_REQ);
    char name[ADDR_MAX_NAME_LEN + 1];
    char e164[ADDR_MAX_E164_LEN + 1];
    char ip[16];
    cEntry.GetEntryName(name, sizeof name);
    cEntry.GetE164(e164, sizeof e164);
    cEntry.GetIPStr(ip, sizeof ip);
    Trace().PrintMsg(ADDRBOOK_ADD_ENTRY_REQ, emPrintSendDov,
                     "添加地址条目 Name: %s, E164: %s, IP: %s", name, e164, ip);
    NotifyStandbyRecalc();
    return result;
}

uint16_t CZelAddrbook::ModifyEntry(const CAddrEntry& cEntry) {
    const TAddrEntryRec rec = EntryToRec(cEntry);
    std::memcpy(PrepareBody(0, 0, sizeof rec), &rec, sizeof rec);
    const uint16_t result = PostDirect(ADDRBOOK_MODIFYENTRY_REQ);
    char name[ADDR_MAX_NAME_LEN + 1];
    char e164[ADDR_MAX_E164_LEN + 1];
    cEntry.GetEntryName(name, sizeof name);
    cEntry.GetE164(e164, sizeof e164);
    Trace().PrintMsg(ADDRBOOK_MODIFYENTRY_REQ, emPrintSendDov, "修改地址条目 Name: %s, E164: %s",
                     name, e164);
    return result;
}

uint16_t CZelAddrbook::DelEntry(uint32_t dwIndex) {
    PrepareBody(0, dwIndex, 0);
    const uint16_t result = PostDirect(ADDRBOOK_DEL_ENTRY_REQ);
    Trace().PrintMsg(ADDRBOOK_DEL_ENTRY_REQ, emPrintSendDov, "删除地址条目: %u", dwIndex);
    NotifyStandbyRecalc();
    return result;
}

uint16_t CZelAddrbook::SendGroupRec(uint16_t wEvent, const CAddrMultiSetEntry& cGroup,
                                    uint16_t wAck, uint16_t wNack) {
    TAddrGroupRec rec{};
    rec.dwIndex = NetSwap32(cGroup.GetGroupIndex());
    cGroup.GetGroupData(&rec.tData);
    rec.tData.wOpaque = NetSwap16(rec.tData.wOpaque);
    rec.tData.dwBlobLen = NetSwap32(rec.tData.dwBlobLen);
    const uint32_t n = std::min(cGroup.GetEntryNum(), ADDR_MAX_GROUP_MEMBERS);
    rec.dwEntryNum = NetSwap32(n);
    for (uint32_t i = 0; i < ADDR_MAX_GROUP_MEMBERS; ++i) {
        rec.adwEntryIndex[i] = i < n ? NetSwap32(cGroup.GetEntryIndex(i)) : ADDR_INVALID_INDEX;
    }
    std::memcpy(PrepareBody(0, 0, sizeof rec), &rec, sizeof rec);
    return PostAwaited(wEvent, wAck, wNack);
}

uint16_t CZelAddrbook::AddGroup(const CAddrMultiSetEntry& cGroup) {
    const uint16_t result = SendGroupRec(ADDRBOOK_ADD_MULSETENTRY_REQ, cGroup, 35012, 35013);
    char name[ADDR_MAX_NAME_LEN + 1];
    cGroup.GetGroupName(name, sizeof name);
    Trace().PrintMsg(ADDRBOOK_ADD_MULSETENTRY_REQ, emPrintSendDov, "添加地址组: %s", name);
    NotifyStandbyRecalc();
    return result;
}

uint16_t CZelAddrbook::ModifyGroup(const CAddrMultiSetEntry& cGroup) {
    const uint16_t result = SendGroupRec(ADDRBOOK_MODIFYMULSETENTRY_REQ, cGroup, 35030, 35031);
    char name[ADDR_MAX_NAME_LEN + 1];
    cGroup.GetGroupName(name, sizeof name);
    Trace().PrintMsg(ADDRBOOK_MODIFYMULSETENTRY_REQ, emPrintSendDov, "修改地址组: %s", name);
    NotifyStandbyRecalc();
    return result;
}

uint16_t CZelAddrbook::DelGroup(uint32_t dwIndex) {
    PrepareBody(0, dwIndex, 0);
    const uint16_t result = PostDirect(ADDRBOOK_DEL_MULSETENTRY_REQ);
    Trace().PrintMsg(ADDRBOOK_DEL_MULSETENTRY_REQ, emPrintSendDov, "删除地址组: %u", dwIndex);
    NotifyStandbyRecalc();
    return result;
}

uint16_t CZelAddrbook::SendIndexList(uint16_t wEvent, std::vector<uint32_t>& vecIndexes,
                                     size_t nMax) {
    std::vector<uint32_t> indexes;
    indexes.swap(vecIndexes);
    if (indexes.size() > nMax) {
        return ZEL_ERR_LIST_TOO_LONG;
    }
    const auto len = static_cast<uint16_t>(indexes.size() * sizeof(uint32_t));
    uint8_t* p = PrepareBody(0, ADDRBOOK_LIST_INDEX, len);
    for (uint32_t index : indexes) {
        const uint32_t net = NetSwap32(index);
        std::memcpy(p, &net, sizeof net);
        p += sizeof net;
    }
    return PostDirect(wEvent);
}

uint16_t CZelAddrbook::DelEntries(std::vector<uint32_t>& vecIndexes) {
    const size_t n = vecIndexes.size();
    const uint16_t result = SendIndexList(ADDRBOOK_DEL_ENTRY_REQ, vecIndexes, kMaxDelEntries);
    if (result == ZEL_ERR_LIST_TOO_LONG) {
        return result;
    }
    Trace().PrintMsg(ADDRBOOK_DEL_ENTRY_REQ, emPrintSendDov, "删除地址条目 %zu条", n);
    NotifyStandbyRecalc();
    return result;
}

uint16_t CZelAddrbook::DelGroups(std::vector<uint32_t>& vecIndexes) {
    const size_t n = vecIndexes.size();
    const uint16_t result = SendIndexList(ADDRBOOK_DEL_MULSETENTRY_REQ, vecIndexes, kMaxDelGroups);
    if (result == ZEL_ERR_LIST_TOO_LONG) {
        return result;
    }
    Trace().PrintMsg(ADDRBOOK_DEL_MULSETENTRY_REQ, emPrintSendDov, "删除地址组 %zu个", n);
    NotifyStandbyRecalc();
    return result;
}

uint16_t CZelAddrbook::AddEntryToGroup(const void* pGroupRec) {
    if (pGroupRec == nullptr) {
        return BEX_ERROR;
    }
    std::memcpy(PrepareBody(0, 0, sizeof(TAddrGroupRec)), pGroupRec, sizeof(TAddrGroupRec));
    const uint16_t result = PostDirect(ADDRBOOK_ADD_ENTRYTOMULSET_REQ);
    Trace().PrintMsg(ADDRBOOK_ADD_ENTRYTOMULSET_REQ, emPrintSendDov, "添加地址条目到组");
    NotifyStandbyRecalc();
    return result;
}

uint16_t CZelAddrbook::DelEntryFromGroup(const void* pGroupRec) {
    if (pGroupRec == nullptr) {
        return BEX_ERROR;
    }
    std::memcpy(PrepareBody(0, 0, sizeof(TAddrGroupRec)), pGroupRec, sizeof(TAddrGroupRec));
    const uint16_t result = PostDirect(ADDRBOOK_DEL_ENTRYFRMULSET_REQ);
    Trace().PrintMsg(ADDRBOOK_DEL_ENTRYFRMULSET_REQ, emPrintSendDov, "从组中删除地址条目");
    NotifyStandbyRecalc();
    return result;
}

uint16_t CZelAddrbook::SendRelation(uint16_t wEvent, uint32_t dwLowGroup, uint32_t dwUpGroup) {
    const TAddrRelationRec rec{NetSwap32(dwLowGroup), NetSwap32(dwUpGroup)};
    std::memcpy(PrepareBody(0, 0, sizeof rec), &rec, sizeof rec);
    return PostDirect(wEvent);
}

uint16_t CZelAddrbook::AddGroupToGroup(uint32_t dwLowGroup, uint32_t dwUpGroup) {
    const uint16_t result = SendRelation(ADDRBOOK_ADD_MULSETTOMULSET_REQ, dwLowGroup, dwUpGroup);
    Trace().PrintMsg(ADDRBOOK_ADD_MULSETTOMULSET_REQ, emPrintSendDov,
                     "添加地址组关系: %u的上级为%u", dwLowGroup, dwUpGroup);
    NotifyStandbyRecalc();
    return result;
}

uint16_t CZelAddrbook::DelGroupFromGroup(uint32_t dwLowGroup, uint32_t dwUpGroup) {
    const uint16_t result = SendRelation(ADDRBOOK_DEL_MULSETFROMMULSET_REQ, dwLowGroup, dwUpGroup);
    Trace().PrintMsg(ADDRBOOK_DEL_MULSETFROMMULSET_REQ, emPrintSendDov,
                     "删除地址组关系: %u的上级为%u", dwLowGroup, dwUpGroup);
    NotifyStandbyRecalc();
    return result;
}

uint16_t CZelAddrbook::Register() {
    PrepareBody(0, 0, 0);
    const uint16_t result =
        PostAwaited(ADDRBOOK_REGISTER_REQ, ADDRBOOK_REGISTER_ACK, ADDRBOOK_REGISTER_NACK);
    Trace().PrintMsg(ADDRBOOK_REGISTER_REQ, emPrintSendDov, "%s", "");
    return result;
}

uint16_t CZelAddrbook::Unregister() {
    // Clearing an in-memory book does not fail.
    (void)m_cAddrBook.ClearAll();
    PrepareBody(0, 0, 0);
    const uint16_t result = PostAwaited(ADDRBOOK_UNREG_CMD, ADDRBOOK_SAVE_ACK, ADDRBOOK_SAVE_NACK);
    SendUIMessage(UI_UPDATE_LOCAL_ADDRBOOK, 0, 0);
    return result;
}

void CZelAddrbook::OnLinkBreak(uint32_t dwNode) {
    ClearWaitReply();
    ClearCommands();
    ClearAddrMsgHandlerQueue();
    if (dwNode != 0 && ZelAddrbookAppData().GetNodeId() == dwNode) {
        ZelAddrbookAppData().SetNodeId(0);
    }
    // Clearing an in-memory book does not fail.
    (void)m_cAddrBook.ClearAll();
    m_nUIFlag = 0;
    m_dwEntryLoaded = m_dwEntryTotal = m_dwEntryAsked = 0;
    m_bEntryLoading = m_bEntryChanged = false;
    m_dwGroupLoaded = m_dwGroupTotal = m_dwGroupAsked = 0;
    m_dwRelationLoaded = m_dwRelationTotal = m_dwRelationAsked = 0;
    BexPrintf(1, 0, "\n\t[CZelAddrbook::OnLinkBreak]清空地址簿信息\n");
}

// ---- receiving -----------------------------------------------------------------------------

bool CZelAddrbook::ReadBody(const CMessage* pMsg, TAddrMsgHead& tHead, uint16_t& wRecvLen) {
    std::memset(m_abyRecv, 0, sizeof m_abyRecv);
    std::memset(&tHead, 0, sizeof tHead);
    wRecvLen = 0;
    if (pMsg == nullptr || pMsg->content == nullptr || pMsg->length < sizeof(TAddrMsgHead)) {
        return false;
    }
    wRecvLen = std::min<uint16_t>(pMsg->length, ADDRBOOK_BODY_LEN);
    std::memcpy(m_abyRecv, pMsg->content, wRecvLen);
    std::memcpy(&tHead, m_abyRecv, sizeof tHead);
    tHead.dwCount = NetSwap32(tHead.dwCount);
    tHead.dwIndex = NetSwap32(tHead.dwIndex);
    tHead.wTotalLen = NetSwap16(tHead.wTotalLen);
    return true;
}

uint32_t CZelAddrbook::RecordsIn(uint32_t dwCount, uint16_t wRecvLen, size_t nRecSize,
                                 uint32_t dwAsked) {
    const auto held = static_cast<uint32_t>((wRecvLen - sizeof(TAddrMsgHead)) / nRecSize);
    return std::min({dwCount, held, dwAsked});
}

void CZelAddrbook::ReadGroupRec(const TAddrGroupRec& tRec, uint32_t& dwIndex, TAddrGroupData& tData,
                                uint32_t& dwEntryNum, uint32_t* pdwEntries) const {
    dwIndex = NetSwap32(tRec.dwIndex);
    tData = tRec.tData;
    tData.wOpaque = NetSwap16(tData.wOpaque);
    tData.dwBlobLen = NetSwap32(tData.dwBlobLen);
    // A group row holds 192 member indexes: no more are read, whatever the count says.
    dwEntryNum = std::min(NetSwap32(tRec.dwEntryNum), ADDR_MAX_GROUP_MEMBERS);
    for (uint32_t i = 0; i < dwEntryNum; ++i) {
        pdwEntries[i] = NetSwap32(tRec.adwEntryIndex[i]);
    }
}

void CZelAddrbook::AddGroupFromRec(const TAddrGroupRec& tRec, uint32_t& dwIndex,
                                   TAddrGroupData& tData) {
    uint32_t dwEntryNum = 0;
    uint32_t adwEntries[ADDR_MAX_GROUP_MEMBERS];
    ReadGroupRec(tRec, dwIndex, tData, dwEntryNum, adwEntries);
    // A group or member the model refuses (full, or a bad index) is left out; the rest still load.
    (void)m_cAddrBook.AddAddrMultiSetEntry(tData, dwIndex);
    for (uint32_t i = 0; i < dwEntryNum; ++i) {
        (void)m_cAddrBook.AddEntryToMultiSet(dwIndex, adwEntries[i]);
    }
}

std::vector<uint32_t> CZelAddrbook::ReadIndexes(const TAddrMsgHead& tHead, uint16_t wRecvLen,
                                                size_t nMax) const {
    std::vector<uint32_t> out;
    // Copied out first: the packed header's field may lie unaligned, and push_back would bind
    // a reference to it.
    const uint32_t dwIndex = tHead.dwIndex;
    if (dwIndex != ADDRBOOK_LIST_INDEX) {
        out.push_back(dwIndex);
        return out;
    }
    // The list is what the header's length names, within what arrived.
    const uint16_t len = std::min(tHead.wTotalLen, wRecvLen);
    const size_t n =
        len > sizeof(TAddrMsgHead) ? std::min((len - sizeof(TAddrMsgHead)) / 4, nMax) : 0;
    for (size_t i = 0; i < n; ++i) {
        uint32_t net;
        std::memcpy(&net, m_abyRecv + sizeof(TAddrMsgHead) + i * 4, sizeof net);
        out.push_back(NetSwap32(net));
    }
    return out;
}

// ---- the load ------------------------------------------------------------------------------
// Each phase ends when nothing remains or a page came back empty, so a terminal that sends
// more records than it announced, or none, cannot keep the load asking; the entry phase also
// ends once the model holds its limit, however many the terminal offers.
// Entry notices that arrive while the entries load change the model at once. An entry the
// terminal adds meanwhile may take an index the pages have not reached yet, so that the pages
// carry more records than were announced: once the announced count is reached after such a
// notice, the load reads on from the last index while pages come back full and each ends past
// the one before, up to the terminal's last entry.

void CZelAddrbook::OnRegisterAck(CMessage*) {
    Trace().PrintMsg(ADDRBOOK_REGISTER_ACK, emPrintRecvDov, "注册地址簿成功");
    // Clearing an in-memory book does not fail.
    (void)m_cAddrBook.ClearAll();
    m_bEntryLoading = true;
    m_bEntryChanged = false;
    PrepareBody(0, 0, 0);
    // A post that fails ends the load here; the driver's time-out answers the wait.
    (void)PostAwaited(ADDRBOOK_GETENTRYNUM_REQ, ADDRBOOK_GETENTRYNUM_ACK,
                      ADDRBOOK_GETENTRYNUM_NACK);
    Trace().PrintMsg(ADDRBOOK_GETENTRYNUM_REQ, emPrintSendDov, "开始加载地址簿条目");
}

void CZelAddrbook::OnEntryNumAck(CMessage* pMsg) {
    TAddrMsgHead head;
    uint16_t len;
    ReadBody(pMsg, head, len);
    Trace().PrintMsg(ADDRBOOK_GETENTRYNUM_ACK, emPrintRecvDov, "地址簿条目: 共%u条", head.dwCount);
    LoadEntries(ADDR_INVALID_INDEX, head.dwCount, true);
}

void CZelAddrbook::LoadEntries(uint32_t dwLast, uint32_t dwNum, bool bFirst) {
    bool bEnd = false;
    bool bTail = false;
    if (bFirst) {
        m_dwEntryTotal = dwNum;
        m_dwEntryLoaded = 0;
        m_dwEntryLast = ADDR_INVALID_INDEX;
    } else {
        const bool bWasTail = m_dwEntryLoaded >= m_dwEntryTotal;
        m_dwEntryLoaded += dwNum;
        // Pages come in index order: once the model is full, or the last index is beyond
        // what it can hold, no later page could add anything.
        bEnd = dwNum == 0 || m_cAddrBook.GetAddrEntryNum() >= m_cAddrBook.GetEntryLimit() ||
               dwLast >= m_cAddrBook.GetEntryLimit();
        // Beyond the announced count a short page is the terminal's last, and a page that
        // does not get past the one before would only repeat.
        if (bWasTail && (dwNum < m_dwEntryAsked || dwLast <= m_dwEntryLast)) {
            bEnd = true;
        }
        bTail = m_bEntryChanged && dwNum >= m_dwEntryAsked;
        m_dwEntryLast = dwLast;
    }
    const int64_t remaining = static_cast<int64_t>(m_dwEntryTotal) - m_dwEntryLoaded;
    if (bEnd || (remaining <= 0 && !bTail)) {
        m_bEntryLoading = false;
        PrepareBody(0, 0, 0);
        // A post that fails ends the load here; the driver's time-out answers the wait.
        (void)PostAwaited(ADDRBOOK_GETMULSETENTRYNUM_REQ, ADDRBOOK_GETMULSETENTRYNUM_ACK,
                          ADDRBOOK_GETMULSETENTRYNUM_NACK);
        Trace().PrintMsg(ADDRBOOK_GETMULSETENTRYNUM_REQ, emPrintSendDov, "开始加载地址簿组");
        return;
    }
    m_dwEntryAsked = static_cast<uint32_t>(remaining > 0 ? std::min<int64_t>(remaining, kEntryPage)
                                                         : int64_t{kEntryPage});
    PrepareBody(m_dwEntryAsked, dwLast, 0);
    // A post that fails ends the load here; the pages keep what was loaded.
    (void)PostDirect(ADDRBOOK_GETENTRY_REQ);
    if (m_dwEntryLoaded != 0 && m_dwEntryLoaded % 1000 == 0) {
        BexPrintf(1, 0, "\n\t刷新地址簿 ： %u \n", m_dwEntryLoaded);
        SendUIMessage(UI_UPDATE_LOCAL_ADDRBOOK, 0, 0);
    }
}

void CZelAddrbook::OnEntryPageAck(CMessage* pMsg) {
    TAddrMsgHead head;
    uint16_t len;
    if (!ReadBody(pMsg, head, len)) {
        LoadEntries(0, 0, false);
        return;
    }
    const uint32_t n = RecordsIn(head.dwCount, len, sizeof(TAddrEntryRec), m_dwEntryAsked);
    uint32_t last = 0;
    for (uint32_t i = 0; i < n; ++i) {
        TAddrEntryRec rec;
        std::memcpy(&rec, m_abyRecv + sizeof head + i * sizeof rec, sizeof rec);
        last = NetSwap32(rec.dwIndex);
        rec.tData.wCallRate = NetSwap16(rec.tData.wCallRate);
        // An entry the model refuses (full, or a bad index) is left out; the rest still load.
        (void)m_cAddrBook.AddAddrEntry(rec.tData, last);
    }
    LoadEntries(last, n, false);
}

void CZelAddrbook::OnGroupNumAck(CMessage* pMsg) {
    TAddrMsgHead head;
    uint16_t len;
    ReadBody(pMsg, head, len);
    Trace().PrintMsg(ADDRBOOK_GETMULSETENTRYNUM_ACK, emPrintRecvDov, "地址簿组: 共%u条",
                     head.dwCount);
    LoadGroups(ADDR_INVALID_INDEX, head.dwCount, true);
}

void CZelAddrbook::LoadGroups(uint32_t dwLast, uint32_t dwNum, bool bFirst) {
    bool bEnd = false;
    if (bFirst) {
        m_dwGroupTotal = dwNum;
        m_dwGroupLoaded = 0;
    } else {
        m_dwGroupLoaded += dwNum;
        bEnd = dwNum == 0;
    }
    const int64_t remaining = static_cast<int64_t>(m_dwGroupTotal) - m_dwGroupLoaded;
    if (remaining <= 0 || bEnd) {
        PrepareBody(0, 0, 0);
        // A post that fails ends the load here; the driver's time-out answers the wait.
        (void)PostAwaited(ADDRBOOK_GETMULSETRELATIONNUM_REQ, ADDRBOOK_GETMULSETRELATIONNUM_ACK,
                          ADDRBOOK_GETMULSETRELATIONNUM_NACK);
        Trace().PrintMsg(ADDRBOOK_GETMULSETRELATIONNUM_REQ, emPrintSendDov, "开始加载地址簿组关系");
        return;
    }
    m_dwGroupAsked = static_cast<uint32_t>(std::min<int64_t>(remaining, kGroupPage));
    PrepareBody(m_dwGroupAsked, dwLast, 0);
    // A post that fails ends the load here; the pages keep what was loaded.
    (void)PostDirect(ADDRBOOK_GETMULSETENTRY_REQ);
    Trace().PrintMsg(ADDRBOOK_GETMULSETENTRY_REQ, emPrintSendDov,
                     "地址簿组加载: 请求自索引%d, 数目%u", static_cast<int32_t>(dwLast),
                     m_dwGroupAsked);
}

void CZelAddrbook::OnGroupPageAck(CMessage* pMsg) {
    TAddrMsgHead head;
    uint16_t len;
    if (!ReadBody(pMsg, head, len)) {
        LoadGroups(0, 0, false);
        return;
    }
    const uint32_t n = RecordsIn(head.dwCount, len, sizeof(TAddrGroupRec), m_dwGroupAsked);
    uint32_t last = 0;
    for (uint32_t i = 0; i < n; ++i) {
        TAddrGroupRec rec;
        std::memcpy(&rec, m_abyRecv + sizeof head + i * sizeof rec, sizeof rec);
        TAddrGroupData data;
        AddGroupFromRec(rec, last, data);
    }
    LoadGroups(last, n, false);
}

void CZelAddrbook::OnRelationNumAck(CMessage* pMsg) {
    TAddrMsgHead head;
    uint16_t len;
    ReadBody(pMsg, head, len);
    Trace().PrintMsg(ADDRBOOK_GETMULSETRELATIONNUM_ACK, emPrintRecvDov, "地址簿组关系: 共%u条",
                     head.dwCount);
    LoadRelations(0, head.dwCount, true);
}

void CZelAddrbook::LoadRelations(uint32_t dwStart, uint32_t dwNum, bool bFirst) {
    bool bEnd = false;
    if (bFirst) {
        m_dwRelationTotal = dwNum;
        m_dwRelationLoaded = 0;
    } else {
        m_dwRelationLoaded += dwNum;
        bEnd = dwNum == 0;
    }
    const int64_t remaining = static_cast<int64_t>(m_dwRelationTotal) - m_dwRelationLoaded;
    if (remaining <= 0 || bEnd) {
        BexPrintf(1, 0, "\n\t地址簿加载完毕\n");
        SendUIMessage(UI_UPDATE_LOCAL_ADDRBOOK, 0, 0);
        return;
    }
    m_dwRelationAsked = static_cast<uint32_t>(std::min<int64_t>(remaining, kRelationPage));
    PrepareBody(m_dwRelationAsked, dwStart, 0);
    // A post that fails ends the load here; the driver's time-out answers the wait.
    (void)PostAwaited(ADDRBOOK_GETMULSETRELATION_REQ, ADDRBOOK_GETMULSETRELATION_ACK,
                      ADDRBOOK_GETMULSETRELATION_NACK);
}

void CZelAddrbook::OnRelationPageAck(CMessage* pMsg) {
    TAddrMsgHead head;
    uint16_t len;
    if (!ReadBody(pMsg, head, len)) {
        LoadRelations(0, 0, false);
        return;
    }
    const uint32_t n = RecordsIn(head.dwCount, len, sizeof(TAddrRelationRec), m_dwRelationAsked);
    for (uint32_t i = 0; i < n; ++i) {
        TAddrRelationRec rec;
        std::memcpy(&rec, m_abyRecv + sizeof head + i * sizeof rec, sizeof rec);
        // A relation the model refuses (unknown group, a loop) is left out.
        (void)m_cAddrBook.AddGroupToGroup(NetSwap32(rec.dwLowGroup), NetSwap32(rec.dwUpGroup));
    }
    // The next page starts behind this one.
    LoadRelations(head.dwIndex + n, n, false);
}

// ---- change notices ------------------------------------------------------------------------

void CZelAddrbook::OnEntryChangeNotif(CMessage* pMsg) {
    Trace().PrintMsg(ADDRBOOK_REFRESHENTRY_NOTIF, emPrintRecvDov, "%s", "");
    TAddrMsgHead head;
    uint16_t len;
    if (!ReadBody(pMsg, head, len)) {
        return;
    }
    m_bEntryChanged = m_bEntryChanged || m_bEntryLoading;
    TAddrEntryRec rec;
    std::memcpy(&rec, m_abyRecv + sizeof head, sizeof rec);
    const uint32_t index = NetSwap32(rec.dwIndex);
    rec.tData.wCallRate = NetSwap16(rec.tData.wCallRate);
    if (head.byNewFlag == 1) {
        // The model refuses only a full book or a bad index; the pages rebuild from the model.
        (void)m_cAddrBook.AddAddrEntry(rec.tData, index);
        SendUIMessage(UI_ADD_ENTRY_NTY, index, reinterpret_cast<win32::LPARAM>(&rec.tData));
    } else {
        // An entry the model does not hold is not changed; the pages rebuild from the model.
        (void)m_cAddrBook.ModifyAddrEntry(index, rec.tData);
        SendUIMessage(UI_ADDRBOOK_MODIFY, 1, static_cast<win32::LPARAM>(index));
    }
    SendUIMessage(UI_UPDATE_LOCAL_ADDRBOOK, 1, 0);
}

void CZelAddrbook::OnEntryDelNotif(CMessage* pMsg) {
    Trace().PrintMsg(ADDRBOOK_DELENTRY_NOTIF, emPrintRecvDov, "%s", "");
    TAddrMsgHead head;
    uint16_t len;
    if (!ReadBody(pMsg, head, len)) {
        return;
    }
    m_bEntryChanged = m_bEntryChanged || m_bEntryLoading;
    for (uint32_t index : ReadIndexes(head, len, kMaxDelEntries)) {
        // An entry the model does not hold has nothing to delete.
        (void)m_cAddrBook.DelAddrEntry(index);
        SendUIMessage(UI_ADDRBOOK_DELETE, 1, static_cast<win32::LPARAM>(index));
    }
    SendUIMessage(UI_UPDATE_LOCAL_ADDRBOOK, 1, 0);
}

void CZelAddrbook::OnGroupChangeNotif(CMessage* pMsg) {
    Trace().PrintMsg(ADDRBOOK_REFRESHMULSETENTRY_NOTIF, emPrintRecvDov, "%s", "");
    TAddrMsgHead head;
    uint16_t len;
    if (!ReadBody(pMsg, head, len)) {
        return;
    }
    TAddrGroupRec rec;
    std::memcpy(&rec, m_abyRecv + sizeof head, sizeof rec);
    uint32_t index = 0;
    TAddrGroupData data;
    if (head.byNewFlag == 1) {
        AddGroupFromRec(rec, index, data);
        SendUIMessage(UI_ADD_GROUP_NTY, index, reinterpret_cast<win32::LPARAM>(&data));
    } else {
        uint32_t num = 0;
        uint32_t entries[ADDR_MAX_GROUP_MEMBERS];
        ReadGroupRec(rec, index, data, num, entries);
        // A group the model does not hold is not changed; the pages rebuild from the model.
        (void)m_cAddrBook.ModifyAddrMultiSetEntry(index, data, num, entries);
        SendUIMessage(UI_ADDRBOOK_MODIFY, 0, static_cast<win32::LPARAM>(index));
    }
    SendUIMessage(UI_UPDATE_LOCAL_ADDRBOOK, 0, static_cast<win32::LPARAM>(index));
}

void CZelAddrbook::OnGroupDelNotif(CMessage* pMsg) {
    Trace().PrintMsg(ADDRBOOK_DELMULSETENTRY_NOTIF, emPrintRecvDov, "%s", "");
    TAddrMsgHead head;
    uint16_t len;
    if (!ReadBody(pMsg, head, len)) {
        return;
    }
    for (uint32_t index : ReadIndexes(head, len, kMaxDelEntries)) {
        // A group the model does not hold has nothing to delete.
        (void)m_cAddrBook.DelAddrMultiSetEntry(index);
    }
    SendUIMessage(UI_UPDATE_LOCAL_ADDRBOOK, 1, 0);
}

void CZelAddrbook::OnGroupRelationNotif(CMessage* pMsg) {
    Trace().PrintMsg(ADDRBOOK_REFRESHMULSETRELATION_NOTIF, emPrintRecvDov, "%s", "");
    TAddrMsgHead head;
    uint16_t len;
    if (!ReadBody(pMsg, head, len)) {
        return;
    }
    TAddrRelationRec rec;
    std::memcpy(&rec, m_abyRecv + sizeof head, sizeof rec);
    const uint32_t low = NetSwap32(rec.dwLowGroup);
    const uint32_t up = NetSwap32(rec.dwUpGroup);
    if (head.byNewFlag == 1) {
        // A relation the model refuses (unknown group, a loop) is left out.
        (void)m_cAddrBook.AddGroupToGroup(low, up);
    } else {
        // A relation the model does not hold has nothing to delete.
        (void)m_cAddrBook.DeleteGroupFromGroup(low, up);
    }
    SendUIMessage(UI_UPDATE_LOCAL_ADDRBOOK, 1, 0);
}

void CZelAddrbook::OnAck(CMessage* pMsg) {
    const TReplyRow* row = FindReply(pMsg->event);
    Trace().PrintMsg(pMsg->event, emPrintRecvDov, "%s", row != nullptr ? row->pszText : "");
}

void CZelAddrbook::OnNack(CMessage* pMsg) {
    const TReplyRow* row = FindReply(pMsg->event);
    Trace().PrintMsg(pMsg->event, emPrintRecvDov, "%s", row != nullptr ? row->pszText : "");
    TAddrMsgHead head;
    uint16_t len;
    ReadBody(pMsg, head, len);
    uint32_t reason = 0;
    std::memcpy(&reason, m_abyRecv + sizeof head, sizeof reason);
    SendUIMessage(UI_ADDRBOOK_OPR_FAIL, row != nullptr ? row->wRequest : 0,
                  static_cast<win32::LPARAM>(NetSwap32(reason)));
}
