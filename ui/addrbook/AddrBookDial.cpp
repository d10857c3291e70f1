// The manual dial tab: a room that is not in the book, by name, E164 number or address. In
// the call mode the terminal dials it; in the invite mode it joins the running conference
// through the conference server.
#include <string>
#include <string_view>

#include "app/GbkField.h"
#include "app/UIUtility.h"
#include "duilib/PaintManagerUI.h"
#include "session/addrbook.h"
#include "ui/addrbook/AddrBookLogic.h"
#include "ui/addrbook/AddrBookRows.h"
#include "ui/addrbook/AddrBookServices.h"
#include "uiframe/ControlFunctions.h"
#include "win32/codepage.h"

using addrfield::Field;
using addrfield::Put;

namespace {

// The shared character checks of a typed room: the name, then the E164, then the IP, each
// when given. Returns the refusal's text, or null when the room passes.
const wchar_t* CheckTypedRoom(const std::wstring& name, const std::string& e164,
                              const std::string& ip) {
    if (!name.empty() && !IsValidNameText(name)) return kAddrBadName;
    if (!e164.empty() && !IsValidE164String(e164.c_str())) return kAddrBadE164;
    if (!ip.empty() && !IsValidIpString(ip.c_str())) return kAddrBadIp;
    return nullptr;
}

}  // namespace

bool CAddrBookLogic::OnBtnAddrInviteOther(DuiLib::TNotifyUI& /*msg*/) {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    if (!DialRoom(AppFrame::GetControlText(pm, kEditDialName),
                  AppFrame::GetControlText(pm, kEditDialE164),
                  AppFrame::GetControlText(pm, kEditDialIP)))
        return false;  // the edits stay for a correction
    AppFrame::SetControlText(L"", pm, kEditDialName);
    AppFrame::SetControlText(L"", pm, kEditDialE164);
    AppFrame::SetControlText(L"", pm, kEditDialIP);
    return true;
}

bool CAddrBookLogic::DialRoom(const std::wstring& strName, const std::wstring& strE164,
                              const std::wstring& strIp) {
    const std::string nameGbk = win32::WideToGbk(strName);
    const std::string e164Gbk = win32::WideToGbk(strE164);
    const std::string ipGbk = win32::WideToGbk(strIp);
    auto refuse = [this](const wchar_t* text) {
        m_services.ShowMessageBox(text);
        return false;
    };

    if (m_nPageType == 0) {
        if (strName.empty() && strE164.empty() && strIp.empty()) return refuse(kAddrDialAllEmpty);
        if (const wchar_t* text = CheckTypedRoom(strName, e164Gbk, ipGbk)) return refuse(text);
        TZvAddr addr{};
        addr.emType = emWqUnknown;
        // The field keeps the whole characters that fit; the typed text was checked above.
        (void)SetGbkField(addr.achAlias, kAddrDialTextBytes + 1, strName);
        Put(addr.achE164, e164Gbk, kAddrDialTextBytes);
        addr.dwIP = AddrNetAddress(ipGbk);
        TWQDovInfo local{};
        m_services.GetDovInfo(local);
        const std::string_view alias = Field(addr.achAlias);
        const std::string_view e164 = Field(addr.achE164);
        if ((!alias.empty() && alias == Field(local.m_achRoomName)) ||
            (!e164.empty() && e164 == Field(local.m_achE164)))
            return refuse(kAddrCannotCallLocal);
        TQemConfInfo conf;
        if (m_services.GetConfInfo(conf)) return true;  // in a conference: nothing is sent
        if (m_services.MakeCallByAddr(addr) == 0)
            StartCallProgress(m_services.GetMediaEncryptType() == emWQEncryptTypeQt
                                  ? kAddrDialWatchdogQtMs
                                  : kAddrDialWatchdogMs);
        return true;
    }
    if (m_nPageType != 1) return true;

    if (strE164.empty() && strIp.empty()) return refuse(kAddrInviteNoNumber);
    if (const wchar_t* text = CheckTypedRoom(strName, e164Gbk, ipGbk)) return refuse(text);
    TWQDovInfo local{};
    m_services.GetDovInfo(local);
    if ((!nameGbk.empty() && nameGbk == Field(local.m_achRoomName)) ||
        (!e164Gbk.empty() && e164Gbk == Field(local.m_achE164)) ||
        (!strIp.empty() && IpTextToHostOrder(strIp) == m_services.GetLoginIp()))
        return refuse(kAddrCannotCallLocal);
    TQemConfInfo conf;
    if (!m_services.GetConfInfo(conf)) return false;  // no conference to invite into
    if (conf.m_emCallType == emCallType_P2P) {
        // The procedure shows the notice and arms the watchdog itself.
        StartTempCloudConf({TAddrJoinPair{e164Gbk, ipGbk}});
    } else {
        JoinCloudConf({MakeJoinMt(conf, e164Gbk, ipGbk)});
    }
    return true;
}
