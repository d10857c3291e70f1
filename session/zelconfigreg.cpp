// The registration lists of CZelConfig: the rooms, gatekeeper terminals and servers
// registered with the terminal's registrar, as they arrive in pages.
//
// Rooms come from room pages of the registration response and from the registered-room
// response; each registered room first looks for its gatekeeper terminal (by name, else
// E164, else IP text) and updates it instead of being listed twice. On a room list's last
// page the gatekeeper terminals go in front of the rooms. Servers are kept as their aliases.
//
// Counts of a page are cut to what its record holds, and each list stops at
// kMaxRegEntries (the rest dropped, one trace line a page). Texts are cut at 32 characters.
//
// UI thread only.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "protocol/qvxeventids.h"
#include "protocol/uimsgid.h"
#include "session/confctrl_private.h"
#include "session/zelconfig.h"

using namespace qvxev;
using namespace zelconf;

namespace {

constexpr uint8_t kSend = emPrintSendDov;
constexpr uint8_t kRecv = emPrintRecvDov;

constexpr int32_t kGetDov = emGetRegInfoType_DOV;
constexpr int32_t kGetQal = emGetRegInfoType_QAL;
constexpr int32_t kGetAll = emGetRegInfoType_ALL;
constexpr int32_t kSelfDov = emWQEndpointTypeDOV;
constexpr int32_t kSelfQal = emWQEndpointTypeQAL;
constexpr int32_t kAliasE164 = wq_Alias_e164;
constexpr int32_t kAliasH323 = wq_Alias_h323;

#pragma pack(push, 1)
struct TRegInfoRsp {
    TWQSipRegPackInfo tPack;
    int32_t emGetType;
    TWQSipRegInfo tInfo;
};
struct TRegDovRsp {
    TRegPackInfoEx tPack;
    // cppcheck-suppress unusedStructMember ; the requested type plays no part in room pages
    int32_t emGetType;
    TDovRegPackEx tRooms;
};
struct TRegQalRsp {
    TRegPackInfoEx tPack;
    // cppcheck-suppress unusedStructMember ; the requested type plays no part in server pages
    int32_t emGetType;
    TQalRegPackEx tServers;
};
#pragma pack(pop)

template <class T, size_t N>
constexpr size_t Cap(uint32_t n, const T (&)[N]) {
    return std::min<size_t>(n, N);
}

bool IsLastPage(const TWQSipRegPackInfo& t) {
    return t.m_wPackSeq == t.m_wTotalPackNum;
}

// A wire text into an entry's 33-byte text: at most 32 characters, never past the field.
template <size_t S>
void SetText(char (&dst)[33], const char (&src)[S]) {
    std::memset(dst, 0, sizeof dst);
    std::memcpy(dst, src, strnlen(src, std::min<size_t>(S, sizeof dst - 1)));
}
void SetText(char (&dst)[33], const std::string& src) {
    std::memset(dst, 0, sizeof dst);
    std::memcpy(dst, src.data(), std::min(src.size(), sizeof dst - 1));
}

// An alias into the entry: an E164 alias to the E164 text, others to the name.
void SetAlias(TAddrEntryInfo& e, const TWQAlias& a) {
    if (static_cast<int32_t>(a.m_byType) == kAliasE164)
        SetText(e.m_achE164, a.m_abyAlias);
    else
        SetText(e.m_achName, a.m_abyAlias);
}

TAddrEntryInfo NewEntry(uint32_t dwEndpointType) {
    TAddrEntryInfo e;
    e.Clear();
    e.m_dwEndpointType = dwEndpointType;
    return e;
}

bool SameText(const char (&a)[33], const char (&b)[33]) {
    return std::strncmp(a, b, sizeof a) == 0;
}

// Appends while the list is below the cap; false when the entry was dropped.
template <class T>
bool Append(std::vector<T>& list, const T& t) {
    if (list.size() >= CZelConfig::kMaxRegEntries) return false;
    list.push_back(t);
    return true;
}
// A server alias as received, its text ending inside its field.
bool AppendAlias(std::vector<TWQAlias>& list, const TWQAlias& a) {
    if (!Append(list, a)) return false;
    list.back().m_abyAlias[sizeof a.m_abyAlias - 1] = '\0';
    return true;
}

void TraceDropped(uint16_t wEvent, size_t nDropped) {
    if (nDropped > 0)
        Trace().PrintMsg(wEvent, kRecv, "list full (%zu entries): %zu dropped",
                         CZelConfig::kMaxRegEntries, nDropped);
}

}  // namespace

void CZelConfig::RegRegHandlers() {
    RegisterHandler(ev_wqpGetRegInfo_Rsp, &CZelConfig::OnRegInfoRsp);
    RegisterHandler(ev_wqpGetRegInfo_Nty, &CZelConfig::OnRegInfoNty);
    RegisterHandler(ev_wqpGetRegGKInfo_Nty, &CZelConfig::OnRegGkInfoNty);
    RegisterHandler(ev_wqpGetRegInfoDOV_Rsp, &CZelConfig::OnRegDovRsp);
    RegisterHandler(ev_wqpGetRegInfoQAL_Rsp, &CZelConfig::OnRegQalRsp);
}

uint16_t CZelConfig::ReqRegInfo(EmGetRegInfoType emType) {
    if (m_pSession == nullptr) return ZEL_ERR_NO_SESSION;
    const int32_t type = static_cast<int32_t>(emType);
    if (type == kGetDov) {
        m_vecDovReg.clear();
        m_vecGkReg.clear();
    } else if (type == kGetQal) {
        m_vecQalReg.clear();
    }
    const uint16_t ret = PostXml(ev_wqpGetRegInfo_Req, &type, sizeof type);
    Trace().PrintMsg(ev_wqpGetRegInfo_Req, kSend,
                     "EmGetRegInfoType=%d ( emGetRegInfoType_DOV:%d, emGetRegInfoType_QAL:%d )",
                     type, kGetDov, kGetQal);
    return ret;
}

void CZelConfig::OnRegInfoRsp(CMessage* pMsg) {
    static TRegInfoRsp t;  // UI thread only; large
    DecodeBody(pMsg, t);
    const TWQSipRegInfo& info = t.tInfo;
    const int32_t self = static_cast<int32_t>(info.m_emSelfType);
    Trace().PrintMsg(pMsg->event, kRecv,
                     "GetType: %d, TotalPackNum: %d, PackSeq: %d, RegInfoType: %d(DOV: 1, QAL: "
                     "2), AliasNum: %d",
                     t.emGetType, t.tPack.m_wTotalPackNum, t.tPack.m_wPackSeq, self,
                     info.m_wAliasNum);
    const size_t n = Cap(info.m_wAliasNum, info.m_atAlias);
    size_t dropped = 0;
    for (size_t i = 0; i < n; ++i) {
        if (self == kSelfDov) {
            TAddrEntryInfo e = NewEntry(0);
            SetAlias(e, info.m_atAlias[i]);
            dropped += Append(m_vecDovReg, e) ? 0 : 1;
        } else if (self == kSelfQal) {
            dropped += AppendAlias(m_vecQalReg, info.m_atAlias[i]) ? 0 : 1;
        }
    }
    TraceDropped(pMsg->event, dropped);
    if (!IsLastPage(t.tPack)) return;
    const bool bAll = t.emGetType == kGetAll;
    if (self == kSelfDov) {
        SendUIMessage(UI_UPDATE_GLOBAL_ADDRBOOK, 0, 0);
        if (bAll) SendUIMessage(UI_REFRESH_CONFTEMP_LIST, 0, 0);
    } else if (self == kSelfQal) {
        SendUIMessage(UI_REFRESH_CONFTEMP_LIST, 0, 0);
        if (bAll) SendUIMessage(UI_UPDATE_GLOBAL_ADDRBOOK, 0, 0);
    } else if (t.emGetType == kGetDov) {
        SendUIMessage(UI_UPDATE_GLOBAL_ADDRBOOK, 0, 0);
    } else if (t.emGetType == kGetQal) {
        SendUIMessage(UI_REFRESH_CONFTEMP_LIST, 0, 0);
    }
}

void CZelConfig::OnRegInfoNty(CMessage* pMsg) {
    static TWQSipRegInfo t;  // UI thread only; large
    DecodeBody(pMsg, t);
    Trace().PrintMsg(pMsg->event, kRecv, "RegInfoType, AliasNum: %d", t.m_wAliasNum);
}

void CZelConfig::OnRegGkInfoNty(CMessage* pMsg) {
    static TWQMtRegInfo t;  // UI thread only; large
    DecodeBody(pMsg, t);
    Trace().PrintMsg(pMsg->event, kRecv, "Num: %d, IsEnd: %d", t.m_wListNum, t.m_bIsEnd);
    const size_t n = Cap(t.m_wListNum, t.m_atTerminal);
    size_t dropped = 0;
    for (size_t i = 0; i < n; ++i) {
        const TWQMtTerminal& in = t.m_atTerminal[i];
        TAddrEntryInfo e = NewEntry(static_cast<uint32_t>(in.m_emType));
        for (const TWQAlias& a : in.m_atAlias) {
            const int32_t type = static_cast<int32_t>(a.m_byType);
            if (type == kAliasE164)
                SetText(e.m_achE164, a.m_abyAlias);
            else if (type == kAliasH323)
                SetText(e.m_achName, a.m_abyAlias);
        }
        if (in.m_dwIp != 0) SetText(e.m_achIp, DottedIp(in.m_dwIp));
        dropped += Append(m_vecGkReg, e) ? 0 : 1;
    }
    TraceDropped(pMsg->event, dropped);
}

void CZelConfig::OnRegDovRsp(CMessage* pMsg) {
    static TRegDovRsp t;  // UI thread only; large
    DecodeBody(pMsg, t);
    const TWQSipRegPackInfo& pack = t.tPack.m_tPackInfo;
    Trace().PrintMsg(pMsg->event, kRecv, "TotalPackNum: %d, PackSeq: %d, PackSize: %d",
                     pack.m_wTotalPackNum, pack.m_wPackSeq, t.tRooms.m_wSize);
    const size_t n = Cap(t.tRooms.m_wSize, t.tRooms.m_atRegInfo);
    size_t dropped = 0;
    for (size_t i = 0; i < n; ++i) {
        const TDovRegInfoEx& in = t.tRooms.m_atRegInfo[i];
        TAddrEntryInfo e = NewEntry(static_cast<uint32_t>(in.m_emEndpointType));
        const size_t nAlias = Cap(in.m_wAliasNum, in.m_atAlias);
        for (size_t a = 0; a < nAlias; ++a) SetAlias(e, in.m_atAlias[a]);
        if (in.m_locolIP != 0) SetText(e.m_achIp, DottedIp(in.m_locolIP));
        auto match = std::find_if(m_vecGkReg.begin(), m_vecGkReg.end(), [&e](const auto& g) {
            if (e.m_achName[0] != '\0') return SameText(g.m_achName, e.m_achName);
            if (e.m_achE164[0] != '\0') return SameText(g.m_achE164, e.m_achE164);
            return SameText(g.m_achIp, e.m_achIp);
        });
        if (match != m_vecGkReg.end()) {
            std::memcpy(match->m_achName, e.m_achName, sizeof e.m_achName);
            std::memcpy(match->m_achE164, e.m_achE164, sizeof e.m_achE164);
            std::memcpy(match->m_achIp, e.m_achIp, sizeof e.m_achIp);
            match->m_dwEndpointType = e.m_dwEndpointType;
        } else {
            dropped += Append(m_vecDovReg, e) ? 0 : 1;
        }
    }
    if (IsLastPage(pack)) {
        m_vecDovReg.insert(m_vecDovReg.begin(), m_vecGkReg.begin(), m_vecGkReg.end());
        if (m_vecDovReg.size() > kMaxRegEntries) {
            dropped += m_vecDovReg.size() - kMaxRegEntries;
            m_vecDovReg.resize(kMaxRegEntries);
        }
    }
    TraceDropped(pMsg->event, dropped);
    if (IsLastPage(pack)) SendUIMessage(UI_UPDATE_GLOBAL_ADDRBOOK, 0, 0);
}

void CZelConfig::OnRegQalRsp(CMessage* pMsg) {
    static TRegQalRsp t;  // UI thread only; large
    DecodeBody(pMsg, t);
    const TWQSipRegPackInfo& pack = t.tPack.m_tPackInfo;
    Trace().PrintMsg(pMsg->event, kRecv, "TotalPackNum: %d, PackSeq: %d, PackSize: %d",
                     pack.m_wTotalPackNum, pack.m_wPackSeq, t.tServers.m_wSize);
    const size_t n = Cap(t.tServers.m_wSize, t.tServers.m_atRegInfo);
    size_t dropped = 0;
    for (size_t i = 0; i < n; ++i) {
        const TQalRegInfoEx& in = t.tServers.m_atRegInfo[i];
        const size_t nAlias = Cap(in.m_wAliasNum, in.m_atAlias);
        for (size_t a = 0; a < nAlias; ++a)
            dropped += AppendAlias(m_vecQalReg, in.m_atAlias[a]) ? 0 : 1;
    }
    TraceDropped(pMsg->event, dropped);
    if (IsLastPage(pack)) SendUIMessage(UI_REFRESH_CONFTEMP_LIST, 0, 0);
}
