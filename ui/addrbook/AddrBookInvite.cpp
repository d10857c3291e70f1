// Calling or inviting the selected rooms in one go: idle, one call or an ad-hoc conference;
// in a point-to-point call, a temporary server conference; in a server conference, the
// server join.
#include <string>
#include <string_view>
#include <vector>

#include "app/GbkField.h"
#include "ui/addrbook/AddrBookLogic.h"
#include "ui/addrbook/AddrBookRows.h"
#include "ui/addrbook/AddrBookServices.h"

using addrfield::Field;
using addrfield::Put;

bool CAddrBookLogic::OnBtnInviteDov(DuiLib::TNotifyUI& /*msg*/) {
    if (m_vecSelItem.empty()) return true;
    // A box may open below: the rows are worked on as they are now.
    const std::vector<TAddrItem> selection = m_vecSelItem;

    TWQDovInfo local{};
    m_services.GetDovInfo(local);
    TWQDovConfStatus status{};
    m_services.GetConfStatus(status);
    const bool inConf = status.emState == em_CALL_CONNECTED;
    TQemConfInfo conf;
    // Without the record the conference id stays empty.
    if (inConf) (void)m_services.GetConfInfo(conf);

    if (inConf && conf.m_emCallType == emCallType_P2P) {
        std::vector<TAddrJoinPair> pairs;
        pairs.reserve(selection.size());
        for (const TAddrItem& item : selection)
            pairs.push_back({std::string(Field(item.m_tEntryInfo.m_achE164)),
                             std::string(Field(item.m_tEntryInfo.m_achIp))});
        // The procedure shows the notice and arms the watchdog itself.
        StartTempCloudConf(pairs);
        return true;
    }
    if (inConf) {
        std::vector<TUrlJoinMt> mts;
        for (const TAddrItem& item : selection) {
            const std::string_view e164 = Field(item.m_tEntryInfo.m_achE164);
            const std::string_view ip = Field(item.m_tEntryInfo.m_achIp);
            if (e164.empty() && ip.empty()) continue;
            mts.push_back(MakeJoinMt(conf, e164, ip));
        }
        // The list goes whole: the server decides how many rooms it takes.
        if (!mts.empty()) JoinCloudConf(mts);
        return true;
    }
    if (selection.size() == 1) {
        const TAddrEntryInfo& e = selection.front().m_tEntryInfo;
        const std::string_view name = Field(e.m_achName);
        const std::string_view e164 = Field(e.m_achE164);
        if ((!name.empty() && name == Field(local.m_achRoomName)) ||
            (!e164.empty() && e164 == Field(local.m_achE164))) {
            m_services.ShowMessageBox(kAddrCannotCallLocal);
            return false;
        }
        TZvAddr addr{};
        addr.emType = emWqAlias;
        Put(addr.achAlias, name.substr(0, GbkWholeCharLength(name, kAddrSelCallTextBytes)));
        Put(addr.achE164, e164, kAddrSelCallTextBytes);
        addr.dwIP = AddrNetAddress(Field(e.m_achIp));
        addr.bCallByIPAndAlias = e.m_byTerType == 1 ? 1 : 0;
        if (m_services.MakeCallByAddr(addr) == 0) StartCallProgress(0);
        return true;
    }
    // Several rooms: an ad-hoc conference with the local room first, the rooms as a group's.
    TAddrGroupCall call;
    BeginGroupCall(false, emCallType_Invalid, conf, local, call);
    std::vector<TAddrEntryInfo> entries;
    entries.reserve(selection.size());
    for (const TAddrItem& item : selection)
        if (!item.IsGroup()) entries.push_back(item.m_tEntryInfo);
    AddGroupCallEntries(entries, false, emCallType_Invalid, conf, local, call);
    SendGroupCall(false, emCallType_Invalid, call);
    return true;
}
