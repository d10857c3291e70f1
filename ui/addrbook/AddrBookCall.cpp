// Calling from a row of the call page: a room or a group, idle, in a point-to-point call or
// in a server conference; and the procedures the selection's invitation and the manual dial
// share: the server join, the temporary server conference and the group call.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "app/PageLinks.h"
#include "app/UIUtility.h"
#include "duilib/ControlUI.h"
#include "session/netorder.h"
#include "ui/addrbook/AddrBookLogic.h"
#include "ui/addrbook/AddrBookRows.h"
#include "ui/addrbook/AddrBookServices.h"
#include "win32/codepage.h"

using addrfield::Field;
using addrfield::Put;

uint32_t AddrNetAddress(std::string_view ip) {
    return ip.empty() ? 0 : NetSwap32(IpTextToHostOrder(win32::GbkToWide(ip)));
}

namespace {

std::string DottedNet(uint32_t dwNetIp) {
    return DottedIpText(NetSwap32(dwNetIp));
}

// A GBK text as the server takes it.
std::string Utf8(std::string_view gbk) {
    return win32::WideToUtf8(win32::GbkToWide(gbk));
}

// The longest start of a UTF-8 text that fits max bytes and ends on a character boundary.
std::string_view Utf8Prefix(std::string_view text, size_t max) {
    if (text.size() <= max) return text;
    size_t n = max;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    return text.substr(0, n);
}

constexpr uint8_t kAccountE164 = 5;
constexpr uint8_t kAccountIp = 7;
constexpr wchar_t kTempConfSuffix[] = L"的临时会议";
constexpr size_t kTempConfPlainNameBytes = 32;  // a local name this long keeps no suffix
constexpr size_t kDialE164Chars = 32;
constexpr uint32_t kTempConfMinutes = 60;

// One member of a server conference creation: its E164 when there is one, else its IP.
TUrlInviteMember Member(std::string_view nameUtf8, std::string_view e164, std::string_view ip) {
    TUrlInviteMember m{};
    Put(m.achName, nameUtf8);
    if (!e164.empty()) {
        Put(m.achAccount, e164);
        m.byAccountType = kAccountE164;
    } else if (!ip.empty()) {
        Put(m.achAccount, ip);
        m.byAccountType = kAccountIp;
    }
    m.wProtocol = 1;
    return m;
}

}  // namespace

bool CAddrBookLogic::OnBtnAddrCall(DuiLib::TNotifyUI& msg) {
    TAddrItem* pItem = ItemOf(RowOf(msg.pSender));
    if (pItem == nullptr) return true;
    // The row may be redrawn while a box is open: the call works on a copy.
    return CallRow(TAddrItem(*pItem));
}

bool CAddrBookLogic::CallRow(const TAddrItem& item) {
    const TAddrEntryInfo& e = item.m_tEntryInfo;
    const std::string_view name = Field(e.m_achName);
    const std::string_view e164 = Field(e.m_achE164);
    const std::string_view ip = Field(e.m_achIp);
    const uint32_t dwIp = AddrNetAddress(ip);

    TWQDovInfo local{};
    m_services.GetDovInfo(local);
    if ((!name.empty() && name == Field(local.m_achRoomName)) ||
        (!e164.empty() && e164 == Field(local.m_achE164))) {
        m_services.ShowMessageBox(kAddrCannotCallLocal);
        return false;
    }
    TWQDovConfStatus status{};
    m_services.GetConfStatus(status);
    const bool inConf = status.emState == em_CALL_CONNECTED;
    TQemConfInfo conf;
    if (inConf) (void)m_services.GetConfInfo(conf);  // the record stays empty without one

    if (item.IsGroup()) {
        if (m_services.GetCallServerIp() == 0) {
            m_services.ShowMessageBox(kAddrNoCallServer);
            return false;
        }
        std::vector<TAddrEntryInfo> entries;
        m_services.GetGroupEntries(item.m_tGroupInfo.m_nGroupIdx, entries);
        if (entries.empty()) return true;
        TAddrGroupCall call;
        m_services.GetDovInfo(local);
        BeginGroupCall(inConf, conf.m_emCallType, conf, local, call);
        AddGroupCallEntries(entries, inConf, conf.m_emCallType, conf, local, call);
        SendGroupCall(inConf, conf.m_emCallType, call);
        return true;
    }
    if (!inConf) {
        TZvAddr addr{};
        addr.emType = emWqUnknown;
        addr.dwIP = dwIp;
        Put(addr.achE164, e164, kDialE164Chars);
        addr.bCallByIPAndAlias = e.m_byTerType == 1 ? 1 : 0;
        if (m_services.MakeCallByAddr(addr) == 0) StartCallProgress(kAddrCallWatchdogMs);
        return true;
    }
    if (conf.m_emCallType == emCallType_P2P) {
        StartTempCloudConf({TAddrJoinPair{std::string(e164), std::string(ip)}});
        return true;
    }
    if (e164.empty() && ip.empty()) {
        m_services.ShowMessageBox(kAddrNoE164NoIp);
        return false;
    }
    JoinCloudConf({MakeJoinMt(conf, e164, ip)});
    return true;
}

TUrlJoinMt CAddrBookLogic::MakeJoinMt(const TQemConfInfo& tConf, std::string_view e164,
                                      std::string_view ip) {
    TUrlJoinMt mt{};
    Put(mt.achConfId, Field(tConf.m_achConfE164), 48);
    if (!e164.empty()) {
        Put(mt.achAccount, e164);
        mt.byAccountType = kAccountE164;
    } else {
        Put(mt.achAccount, ip);
        mt.byAccountType = kAccountIp;
    }
    TUrlConfInfo server{};
    m_services.FindStartConf(server, std::string(Field(mt.achConfId)));
    mt.wBitrate = server.wBitrate;
    mt.byProtocol = 1;
    mt.byForcedCall = 1;
    return mt;
}

void CAddrBookLogic::JoinCloudConf(const std::vector<TUrlJoinMt>& vecMts) {
    std::vector<TUrlMtInfo> present;
    m_services.GetConfMtList(present);
    bool found = false;
    for (const TUrlJoinMt& mt : vecMts) {
        const std::string_view account = Field(mt.achAccount);
        for (const TUrlMtInfo& t : present) {
            if (account == Field(t.achE164) || account == Field(t.achIp)) {
                found = true;
                break;
            }
        }
        if (found) break;
    }
    if (found) CallPageLink(PageLinks().AddMsg, std::wstring(kAddrRoomExists), false);
    if (present.size() + vecMts.size() > kAddrServerConfMaxRooms)
        CallPageLink(PageLinks().AddMsg, std::wstring(kAddrConfFull), false);
    // The server decides: the request goes whatever the checks found.
    (void)m_services.JoinConf(vecMts);
    StartCallProgress(0);
}

void CAddrBookLogic::StartTempCloudConf(const std::vector<TAddrJoinPair>& vecPairs) {
    TWQDovInfo local{};
    m_services.GetDovInfo(local);
    TUrlPersonTemp temp;
    temp.Clear();

    const std::string_view localName = Field(local.m_achRoomName);
    std::wstring name = win32::GbkToWide(localName);
    if (localName.size() < kTempConfPlainNameBytes) name += kTempConfSuffix;
    Put(temp.tHead.achName, Utf8Prefix(win32::WideToUtf8(name), kAddrTempConfNameBytes));

    // Members: the local room, the current peer, then the pairs; at most 192 in all, the
    // pairs beyond that left out.
    std::vector<TUrlInviteMember> members;
    members.push_back(Member(Utf8(localName), Field(local.m_achE164), DottedNet(local.m_adwIP[0])));
    TWQDovConfStatus status{};
    m_services.GetConfStatus(status);
    if (!Field(status.achConfName).empty()) {
        const TZvAddr& peer = status.tCalledAddr;
        members.push_back(
            Member(Utf8(Field(peer.achAlias)), Field(peer.achE164), DottedNet(peer.dwIP)));
    }
    for (const TAddrJoinPair& pair : vecPairs) {
        if (members.size() >= kAddrTempConfMaxMembers) break;
        members.push_back(Member("", pair.strE164, pair.strIp));
    }
    temp.wInviteMemberNum = static_cast<uint16_t>(members.size());
    std::copy(members.begin(), members.end(), temp.atInviteMember);

    temp.tHead.wBitrate = 2048;
    temp.tHead.wClosedConf = 0;
    temp.tHead.wSafeConf = 0;
    temp.tHead.wConfType = 0;
    temp.tHead.wDualMode = 1;
    temp.tHead.wResolution = 13;
    temp.tHead.wMaxJoinMt = 192;
    temp.wCallInterval = 30;
    temp.atVideoFormat[0] = TUrlVideoFormat{4, 13, 60, 2048};
    temp.wDcsMode = 0;
    temp.tHead.wEncryptedType = m_services.GetCallEncryptType() == emWQEncryptTypeAES ? 2 : 0;

    // The call this replaces ends first; its hang-up is no outcome of the new conference.
    m_bReplacingCall = m_services.HangUp() == 0 ? 1 : 0;
    // The conference's notices tell the page; a creation that cannot be posted starts nothing.
    (void)m_services.CreatConf(temp, kTempConfMinutes);
    // A creation the server takes answers nothing: the watchdog reports a conference that never
    // comes; one it does not take ends the wait at once (OnShowErrorMessage).
    StartCallProgress(kAddrCallWatchdogMs);
    m_bAwaitsTempConf = true;
}

void CAddrBookLogic::BeginGroupCall(bool bInConf, EmCallType emType, const TQemConfInfo& tConf,
                                    const TWQDovInfo& tLocal, TAddrGroupCall& tCall) {
    tCall.tInvite.wConfID = 0xFFFF;
    tCall.tInvite.tList = TEpAddrList();
    tCall.vecAddr.clear();
    TZvAddr self{};
    self.emType = emWqAlias;
    Put(self.achAlias, Field(tLocal.m_achRoomName));
    Put(self.achE164, Field(tLocal.m_achE164));
    if (!bInConf) {
        tCall.vecAddr.push_back(self);
        return;
    }
    tCall.tInvite.wConfID = tConf.m_wConfID;
    if (emType != emCallType_P2P) return;
    TWqCallAddr addr;
    Put(addr.m_tAlias.m_abyAlias, Field(tLocal.m_achRoomName));
    Put(addr.m_tE164.m_abyAlias, Field(tLocal.m_achE164));
    // The list was emptied for this call, so the room always fits.
    (void)tCall.tInvite.tList.Add(addr);
    tCall.vecAddr.push_back(self);
}

void CAddrBookLogic::AddGroupCallEntries(const std::vector<TAddrEntryInfo>& vecEntries,
                                         bool bInConf, EmCallType emType, const TQemConfInfo& tConf,
                                         const TWQDovInfo& tLocal, TAddrGroupCall& tCall) {
    // In a point-to-point call the peer joins after the loop: one address stays free for it.
    const size_t limit =
        bInConf && emType == emCallType_P2P ? kAddrAdhocMaxAddrs - 1 : kAddrAdhocMaxAddrs;
    for (const TAddrEntryInfo& e : vecEntries) {
        if (tCall.vecAddr.size() >= limit) break;
        const std::string_view name = Field(e.m_achName);
        const std::string_view e164 = Field(e.m_achE164);
        EmWQAddrType type = emWqE164Num;
        if (!e164.empty()) {
            if (e164 == Field(tLocal.m_achE164)) continue;
        } else {
            if (name == Field(tLocal.m_achRoomName)) continue;
            if (bInConf && IsRoomOnline(tConf.m_vecDovList, std::string(name).c_str())) continue;
            type = emWqAlias;
        }
        const uint32_t ip = AddrNetAddress(Field(e.m_achIp));
        TWqCallAddr invite;
        Put(invite.m_tAlias.m_abyAlias, name);
        Put(invite.m_tE164.m_abyAlias, e164);
        invite.m_dwIP = ip;
        const uint16_t added = tCall.tInvite.tList.Add(invite);
        TZvAddr addr{};
        addr.emType = type;
        Put(addr.achAlias, name);
        Put(addr.achE164, e164);
        addr.dwIP = ip;
        addr.bCallByIPAndAlias = e.m_byTerType == 1 ? 1 : 0;
        tCall.vecAddr.push_back(addr);
        if (added == TEpAddrList::kFull) break;
    }
}

void CAddrBookLogic::SendGroupCall(bool bInConf, EmCallType emType, TAddrGroupCall& tCall) {
    if (bInConf && emType != emCallType_P2P) {
        // The invitation's notices tell the page; one that cannot be posted invites nobody.
        (void)m_services.InviteDovList(tCall.tInvite);
        return;
    }
    if (bInConf) {
        TWQDovConfStatus status{};
        m_services.GetConfStatus(status);
        if (!Field(status.achConfName).empty() && tCall.vecAddr.size() < kAddrAdhocMaxAddrs)
            tCall.vecAddr.push_back(status.tCalledAddr);
    }
    if (m_services.StartAdhocConf(tCall.vecAddr) == 0) StartCallProgress(0);
}
