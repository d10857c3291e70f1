/*
 * Passes the address book page's requests on to three places: the main frame's window, the session
 * facade and the server interface. Reads fill a caller's record or list, or return a value, and
 * commands hand back the result code of the layer below. Where a session interface is fetched
 * first, its absence becomes a plain answer the page can handle, such as ZEL_ERR_NO_SESSION,
 * false, a null copy or zero. The functions keep no state between calls, so each one asks the
 * lower layer afresh.
 */
#include "ui/addrbook/AddrBookServices.h"

#include <cstring>

#include "app/CurlInterface.h"
#include "app/MainFrameLogic.h"
#include "duilib/ControlUI.h"
#include "session/addrbook.h"
#include "session/addrentry.h"
#include "session/zeladdrbookif.h"
#include "session/zelconfctrlif.h"
#include "session/zelconfigif.h"
#include "session/zelportdiagctrlif.h"
#include "ui/addrbook/AddrEditLogic.h"
#include "uiframe/AppFrame.h"
#include "win32/securezero.h"

namespace {

// The result can be null, so SetFrameTitle tests it before looking up controls.
AppFrame::IWindowManager* Wm() {
    return AppFrame::IWindowManager::GetInstance();
}

CCommonInterface* Facade() {
    return CCommonInterface::GetInstance();
}

CCurlInterface* Server() {
    return CCurlInterface::GetInstance();
}

}  // namespace

// The label and the picture are looked up separately, so a missing one does not stop the other
// from being set. The views are copied into strings because a view need not end in a terminator.
void CAddrBookServices::SetFrameTitle(std::wstring_view text, std::wstring_view image) {
    AppFrame::IWindowManager* wm = Wm();
    if (wm == nullptr) return;
    if (DuiLib::CControlUI* label = wm->FindControl(L"zel", L"StcTitleName"))
        label->SetText(std::wstring(text));
    if (DuiLib::CControlUI* picture = wm->FindControl(L"zel", L"StcTitleImg"))
        picture->SetBkImage(std::wstring(image));
}

void CAddrBookServices::UpdateTitleTabs(std::wstring_view window, bool bShow) {
    if (CMainFrameLogic* frame = CMainFrameLogic::GetInstance())
        frame->UpdateTitleTabs(window, bShow);
}

std::vector<TAddrItem> CAddrBookServices::GetLocalAddrList() {
    return Facade()->GetLocalAddrList();
}

// The list is emptied before the test, so a negative group gives an empty list and never the rows
// of an earlier call. Without the test, -1 (the top level in AddrRowLevel) would be cast to
// 4294967295 and asked for as a group index.
void CAddrBookServices::GetAddrItemList(int32_t nGroup, std::vector<TAddrItem>& out) {
    out.clear();
    if (nGroup >= 0) Facade()->GetAddrItemList(static_cast<uint32_t>(nGroup), out);
}

void CAddrBookServices::GetGroupEntries(int32_t nGroup, std::vector<TAddrEntryInfo>& out) {
    out.clear();
    if (nGroup >= 0) Facade()->GetGroupEntries(static_cast<uint32_t>(nGroup), out);
}

// The validity check and the read both run on one local copy of the book, so they agree on its
// content. When the result is false, out keeps what it held before. Each call copies the book, so
// a caller with many indexes to read does better with one CopyAddrBook.
bool CAddrBookServices::GetBookEntry(uint32_t dwIndex, TAddrEntryInfo& out) {
    CZelAddrbookIF* addrbook = Facade()->GetAddrbookIF();
    CAddrBook* model = addrbook != nullptr ? addrbook->GetAddrBook() : nullptr;
    if (model == nullptr) return false;
    CAddrBook copy(*model);
    if (!copy.IsAddrEntryValid(dwIndex)) return false;
    CAddrEntry entry;
    // The index was checked just above.
    (void)copy.GetAddrEntry(&entry, dwIndex);
    CCommonInterface::AddrEntryToEntryInfo(entry, out);
    // Set after the conversion so that it has the last word: an entry read by its index alone
    // comes from no particular group, and AddrRowLevel takes -1 as the top level.
    out.m_nGroupIdx = -1;
    return true;
}

// Works as GetBookEntry does, on one copy of the book, and leaves out alone when it returns false.
bool CAddrBookServices::GetBookGroup(uint32_t dwIndex, TAddrGroupInfo& out) {
    CZelAddrbookIF* addrbook = Facade()->GetAddrbookIF();
    CAddrBook* model = addrbook != nullptr ? addrbook->GetAddrBook() : nullptr;
    if (model == nullptr) return false;
    CAddrBook copy(*model);
    if (!copy.IsAddrMultiSetEntryValid(dwIndex)) return false;
    CAddrMultiSetEntry group;
    // The index was checked just above.
    (void)copy.GetAddrMultiSetEntry(&group, dwIndex);
    // Clearing comes first, since only the index, the name and the member count are filled in
    // below; the parent index is not looked up here.
    out.Clear();
    out.m_nGroupIdx = static_cast<int32_t>(dwIndex);
    group.GetGroupName(out.m_achName, sizeof out.m_achName);
    out.m_dwMemberNum = group.GetEntryNum();
    return true;
}

uint16_t CAddrBookServices::ReqRegInfo() {
    CZelConfigIF* config = Facade()->GetConfigIF();
    return config != nullptr ? config->ReqRegInfo(static_cast<EmGetRegInfoType>(0))
                             : ZEL_ERR_NO_SESSION;
}

void CAddrBookServices::GetConfStatus(TWQDovConfStatus& out) {
    Facade()->GetConfStatus(out);
}

// Here a nonzero result means success, while GetEncryptInfo and GetLoginIP below report success as
// 0.
bool CAddrBookServices::GetConfInfo(TQemConfInfo& out) {
    return Facade()->GetQemConfInfo(&out) != 0;
}

void CAddrBookServices::GetDovInfo(TWQDovInfo& out) {
    out = TWQDovInfo{};
    (void)Facade()->GetDovInfo(out);  // zeroed without the config
}

uint32_t CAddrBookServices::GetCallServerIp() {
    CZelPortDiagCtrlIF* diag = Facade()->GetPortDiagCtrlIF();
    return diag != nullptr ? diag->GetCallServerInfo().dwCallServiceIP : 0;
}

// Reads the type from the conference status; GetMediaEncryptType takes it from the key record
// instead, so the two can differ.
EmWQEncryptType CAddrBookServices::GetCallEncryptType() {
    CZelConfCtrlIF* conf = Facade()->GetConfCtrlIF();
    const TWQDovConfStatus* status = conf != nullptr ? conf->GetDovConfStatus() : nullptr;
    return status != nullptr ? status->m_emWQEncryptType : emWQEncryptTypeNone;
}

uint16_t CAddrBookServices::MakeCallByAddr(const TZvAddr& tAddr) {
    return Facade()->MakeCallByAddr(tAddr);
}

uint16_t CAddrBookServices::StartAdhocConf(const std::vector<TZvAddr>& vecAddr) {
    return Facade()->StartAdhocConf(vecAddr);
}

uint16_t CAddrBookServices::InviteDovList(const TInviteDovListReq& tReq) {
    return Facade()->InviteDovList(tReq);
}

uint16_t CAddrBookServices::HangUp() {
    CZelConfCtrlIF* conf = Facade()->GetConfCtrlIF();
    return conf != nullptr ? conf->HangUp() : ZEL_ERR_NO_SESSION;
}

// The type is taken out before the wipe, which clears the whole record, type included. The wipe
// uses SecureZeroMemory because a compiler may drop a plain memset on a local that is about to go
// out of use, leaving the key on the stack.
EmWQEncryptType CAddrBookServices::GetMediaEncryptType() {
    TWqEncryptKey key{};
    const EmWQEncryptType type =
        Facade()->GetEncryptInfo(key) == 0 ? key.emWQEncryptType : emWQEncryptTypeNone;
    win32::SecureZeroMemory(&key, sizeof key);
    return type;
}

// The address counts only when the call returns 0, so a failure gives 0 even if ip was written.
uint32_t CAddrBookServices::GetLoginIp() {
    uint32_t ip = 0;
    return Facade()->GetLoginIP(ip) == 0 ? ip : 0;
}

// The caller owns the copy and must test it for null, which means there is no book to copy.
std::unique_ptr<CAddrBook> CAddrBookServices::CopyAddrBook() {
    CZelAddrbookIF* addrbook = Facade()->GetAddrbookIF();
    CAddrBook* model = addrbook != nullptr ? addrbook->GetAddrBook() : nullptr;
    return model != nullptr ? std::make_unique<CAddrBook>(*model) : nullptr;
}

uint16_t CAddrBookServices::AddEntry(const CAddrEntry& cEntry) {
    return Facade()->AddEntry(cEntry);
}

uint16_t CAddrBookServices::ModifyEntry(const CAddrEntry& cEntry) {
    return Facade()->ModifyEntry(cEntry);
}

uint16_t CAddrBookServices::DelEntry(uint32_t dwIndex) {
    CZelAddrbookIF* addrbook = Facade()->GetAddrbookIF();
    return addrbook != nullptr ? addrbook->DelEntry(dwIndex) : ZEL_ERR_NO_SESSION;
}

// The list is passed on by non-const reference, so callers should not rely on it being unchanged
// afterwards.
uint16_t CAddrBookServices::DelEntries(std::vector<uint32_t>& vecIndexes) {
    CZelAddrbookIF* addrbook = Facade()->GetAddrbookIF();
    return addrbook != nullptr ? addrbook->DelEntries(vecIndexes) : ZEL_ERR_NO_SESSION;
}

// Wraps the single entry in a member record: group 3 and entry 7 become MakeGroupMembers(3, {7}).
// The record is a local whose address is passed, so it lives only until the call returns.
uint16_t CAddrBookServices::AddEntryToGroup(uint32_t dwGroup, uint32_t dwEntry) {
    CZelAddrbookIF* addrbook = Facade()->GetAddrbookIF();
    if (addrbook == nullptr) return ZEL_ERR_NO_SESSION;
    const TAddrGroupMembers rec = MakeGroupMembers(dwGroup, {dwEntry});
    return addrbook->AddEntryToGroup(&rec);
}

uint16_t CAddrBookServices::DelEntryFromGroup(const TAddrGroupMembers& tMembers) {
    CZelAddrbookIF* addrbook = Facade()->GetAddrbookIF();
    return addrbook != nullptr ? addrbook->DelEntryFromGroup(&tMembers) : ZEL_ERR_NO_SESSION;
}

uint16_t CAddrBookServices::DelGroup(uint32_t dwIndex) {
    CZelAddrbookIF* addrbook = Facade()->GetAddrbookIF();
    return addrbook != nullptr ? addrbook->DelGroup(dwIndex) : ZEL_ERR_NO_SESSION;
}

uint16_t CAddrBookServices::DelGroups(std::vector<uint32_t>& vecIndexes) {
    CZelAddrbookIF* addrbook = Facade()->GetAddrbookIF();
    return addrbook != nullptr ? addrbook->DelGroups(vecIndexes) : ZEL_ERR_NO_SESSION;
}

// Emptied first, so without the address interface the caller gets no rooms rather than old ones.
void CAddrBookServices::GetTerminalList(std::vector<TUrlTerminal>& out) {
    out.clear();
    CUrlAddrCtrlIF* addr = Server()->GetAddrCtrlIF();
    if (addr != nullptr) addr->GetTerminalList(out);
}

void CAddrBookServices::RequestDirectory() {
    CUrlAddrCtrlIF* addr = Server()->GetAddrCtrlIF();
    if (addr == nullptr) return;
    // The directory arrives as notices; a read that cannot be posted leaves the lists as they are.
    (void)addr->ReloadDirectory();
}

void CAddrBookServices::RequestDomains() {
    // The directory arrives as notices; a read that cannot be posted leaves the lists as they are.
    if (CUrlAddrCtrlIF* addr = Server()->GetAddrCtrlIF()) (void)addr->GetDoMains();
}

void CAddrBookServices::FindStartConf(TUrlConfInfo& out, const std::string& strConfId) {
    std::memset(static_cast<void*>(&out), 0, sizeof out);
    // Not found leaves the record empty (cleared above).
    (void)Server()->FindStartConf(&out, strConfId);
}

// As with GetTerminalList, a missing interface leaves an empty list.
void CAddrBookServices::GetConfMtList(std::vector<TUrlMtInfo>& out) {
    out.clear();
    CUrlConfCtrlIF* conf = Server()->GetConfCtrlIF();
    if (conf != nullptr) conf->GetConfMtList(&out);
}

uint16_t CAddrBookServices::JoinConf(const std::vector<TUrlJoinMt>& vecMts) {
    return Server()->JoinConf(vecMts);
}

uint16_t CAddrBookServices::CreatConf(const TUrlPersonTemp& tTemp, uint32_t dwDuration) {
    CUrlConfTempIF* temp = Server()->GetConfTempIF();
    return temp != nullptr ? temp->CreatConf(tTemp, dwDuration) : 0;
}
