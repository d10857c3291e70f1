// Calling or inviting the selected rooms in one go: idle, one call or an ad-hoc conference;
// in a point-to-point call, a temporary server conference; in a server conference, the
// server join. A ticked group stands for the rooms it lists, as its row's call button calls
// them.
#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/GbkField.h"
#include "ui/addrbook/AddrBookLogic.h"
#include "ui/addrbook/AddrBookRows.h"
#include "ui/addrbook/AddrBookServices.h"

using addrfield::Field;
using addrfield::Put;

namespace {

bool HasNumberOrIp(const TAddrEntryInfo& e) {
    return !Field(e.m_achE164).empty() || !Field(e.m_achIp).empty();
}

}  // namespace

void CAddrBookLogic::SelectedRooms(const std::vector<TAddrItem>& vecSel,
                                   std::vector<TAddrEntryInfo>& vecTicked,
                                   std::vector<TAddrEntryInfo>& vecOfGroups) {
    vecTicked.clear();
    vecOfGroups.clear();
    std::set<int32_t> seen;  // entry indexes taken; a room ticked twice is called once
    auto first = [&seen](const TAddrEntryInfo& e) {
        return e.m_nEntryIdx < 0 || seen.insert(e.m_nEntryIdx).second;
    };
    for (const TAddrItem& item : vecSel)
        if (!item.IsGroup() && first(item.m_tEntryInfo)) vecTicked.push_back(item.m_tEntryInfo);
    std::vector<TAddrEntryInfo> members;
    for (const TAddrItem& item : vecSel) {
        if (!item.IsGroup()) continue;
        m_services.GetGroupEntries(item.m_tGroupInfo.m_nGroupIdx, members);
        for (const TAddrEntryInfo& e : members)
            if (first(e)) vecOfGroups.push_back(e);
    }
}

bool CAddrBookLogic::OnBtnInviteDov(DuiLib::TNotifyUI& /*msg*/) {
    // The ticks in view are called: a tick the search or the group hides is not. A box may open
    // below: the rows are worked on as they are now.
    const std::vector<TAddrItem> selection = m_ticked.TicksInView();
    if (selection.empty()) return true;
    const bool groups = std::any_of(selection.begin(), selection.end(),
                                    [](const TAddrItem& item) { return item.IsGroup(); });
    std::vector<TAddrEntryInfo> ticked;
    std::vector<TAddrEntryInfo> ofGroups;
    SelectedRooms(selection, ticked, ofGroups);
    auto refuse = [this](const wchar_t* text) {
        m_services.ShowMessageBox(text);
        return false;
    };
    // Nothing to send: the groups hold no room to call, or the rooms have no number and no
    // address.
    const wchar_t* nothing = groups ? kAddrGroupNoRoom : kAddrNoE164NoIp;

    TWQDovInfo local{};
    m_services.GetDovInfo(local);
    TWQDovConfStatus status{};
    m_services.GetConfStatus(status);
    const bool inConf = status.emState == em_CALL_CONNECTED;
    TQemConfInfo conf;
    // Without the record the conference id stays empty.
    if (inConf) (void)m_services.GetConfInfo(conf);

    if (inConf && conf.m_emCallType == emCallType_P2P) {
        // Every room the server can call: a room without number and address would be an
        // empty member of the conference.
        std::vector<TAddrJoinPair> pairs;
        for (const std::vector<TAddrEntryInfo>* rooms : {&ticked, &ofGroups})
            for (const TAddrEntryInfo& e : *rooms)
                if (HasNumberOrIp(e))
                    pairs.push_back(
                        {std::string(Field(e.m_achE164)), std::string(Field(e.m_achIp))});
        if (pairs.empty()) return refuse(nothing);
        // The procedure shows the notice and arms the watchdog itself.
        StartTempCloudConf(pairs);
        return true;
    }
    // The terminal dials the rooms of groups (an ad-hoc conference, an invitation): it needs
    // its call server, as for a group's own call button.
    if (groups && (!inConf || !ofGroups.empty()) && m_services.GetCallServerIp() == 0)
        return refuse(kAddrNoCallServer);
    if (inConf) {
        std::vector<TUrlJoinMt> mts;
        for (const TAddrEntryInfo& e : ticked)
            if (HasNumberOrIp(e))
                mts.push_back(MakeJoinMt(conf, Field(e.m_achE164), Field(e.m_achIp)));
        // The groups' rooms as a group's call button invites them: through the terminal.
        TAddrGroupCall call;
        BeginGroupCall(true, conf.m_emCallType, conf, local, call);
        AddGroupCallEntries(ofGroups, true, conf.m_emCallType, conf, local, call);
        const bool invite = call.tInvite.tList.m_wNum > 0;
        if (mts.empty() && !invite) return refuse(nothing);
        if (invite) SendGroupCall(true, conf.m_emCallType, call);
        // The list goes whole: the server decides how many rooms it takes.
        if (!mts.empty()) JoinCloudConf(mts);
        return true;
    }
    if (!groups && ticked.size() == 1) {
        const TAddrEntryInfo& e = ticked.front();
        const std::string_view name = Field(e.m_achName);
        const std::string_view e164 = Field(e.m_achE164);
        if ((!name.empty() && name == Field(local.m_achRoomName)) ||
            (!e164.empty() && e164 == Field(local.m_achE164)))
            return refuse(kAddrCannotCallLocal);
        TZvAddr addr{};
        addr.emType = emWqAlias;
        Put(addr.achAlias, name.substr(0, GbkWholeCharLength(name, kAddrSelCallTextBytes)));
        Put(addr.achE164, e164, kAddrSelCallTextBytes);
        addr.dwIP = AddrNetAddress(Field(e.m_achIp));
        addr.bCallByIPAndAlias = e.m_byTerType == 1 ? 1 : 0;
        if (m_services.MakeCallByAddr(addr) == 0) StartCallProgress(0);
        return true;
    }
    // Several rooms, or a group's: an ad-hoc conference with the local room first, the rooms
    // as a group's.
    TAddrGroupCall call;
    BeginGroupCall(false, emCallType_Invalid, conf, local, call);
    std::vector<TAddrEntryInfo> rooms = ticked;
    rooms.insert(rooms.end(), ofGroups.begin(), ofGroups.end());
    AddGroupCallEntries(rooms, false, emCallType_Invalid, conf, local, call);
    // Nobody but the local room: no conference to start.
    if (call.vecAddr.size() < 2)
        return refuse(rooms.empty() ? kAddrGroupNoRoom : kAddrCannotCallLocal);
    SendGroupCall(false, emCallType_Invalid, call);
    return true;
}
