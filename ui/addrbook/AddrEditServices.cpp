/*
 * Forwards the address-book page's requests to the terminal facade, or to a controller reached
 * through it. Nothing is cached here: facade and controller are fetched anew at each call, so a
 * controller that appears or goes away is noticed by the next one. Calls through a controller test
 * it for null first and answer ZEL_ERR_NO_SESSION, or a null pointer where the model is asked for.
 * The facade itself is used without a test, so it must exist before the page calls in. Adding and
 * modifying an entry go through the facade, while deletions and group requests go straight to the
 * controller.
 */
#include "ui/addrbook/AddrEditServices.h"

#include "app/CommonInterface.h"
#include "app/PageLinks.h"
#include "session/zeladdrbookif.h"
#include "session/zelconfigif.h"
#include "session/zelerrors.h"

namespace {

CCommonInterface* Facade() {
    return CCommonInterface::GetInstance();
}

// Null while the facade has no address-book controller, so each caller tests the result before
// using it.
CZelAddrbookIF* Addrbook() {
    return Facade()->GetAddrbookIF();
}

}  // namespace

const std::vector<TAddrItem>& CAddrEditServices::GetLocalAddrList() {
    return Facade()->GetLocalAddrList();
}

// The output is cleared first, so a negative group gives an empty list and not the rows of an
// earlier call.
void CAddrEditServices::GetAddrItemList(int32_t nGroup, std::vector<TAddrItem>& out) {
    out.clear();
    // The sign is tested before the cast, since -1 would become 4294967295 and be passed on as a
    // group number.
    if (nGroup >= 0) Facade()->GetAddrItemList(static_cast<uint32_t>(nGroup), out);
}

std::vector<TAddrItem> CAddrEditServices::GetGlobalAddrList() {
    return Facade()->GetGlobalAddrList();
}

void CAddrEditServices::EmptyGlobalAddrList() {
    Facade()->EmptyGlobalAddrList();
}

// The copy belongs to the caller and comes from CAddrBook's copy constructor; a missing model
// gives null.
std::unique_ptr<CAddrBook> CAddrEditServices::CopyAddrBook() {
    CAddrBook* model = AddrBook();
    if (model == nullptr) return nullptr;
    return std::make_unique<CAddrBook>(*model);
}

// Null either without a controller or when the controller itself returns no model. The caller must
// not delete the result.
CAddrBook* CAddrEditServices::AddrBook() {
    CZelAddrbookIF* addrbook = Addrbook();
    return addrbook != nullptr ? addrbook->GetAddrBook() : nullptr;
}

void CAddrEditServices::HoldLocalAddrList(bool bHold) {
    Facade()->HoldLocalAddrBook(bHold);
}

void CAddrEditServices::ReleaseLocalAddrListLater() {
    Facade()->ReleaseLocalAddrBookLater();
}

uint16_t CAddrEditServices::AddEntry(const CAddrEntry& cEntry) {
    return Facade()->AddEntry(cEntry);
}

uint16_t CAddrEditServices::ModifyEntry(const CAddrEntry& cEntry) {
    return Facade()->ModifyEntry(cEntry);
}

uint16_t CAddrEditServices::DelEntry(uint32_t dwIndex) {
    CZelAddrbookIF* addrbook = Addrbook();
    return addrbook != nullptr ? addrbook->DelEntry(dwIndex) : ZEL_ERR_NO_SESSION;
}

uint16_t CAddrEditServices::DelEntries(std::vector<uint32_t> vecIndexes) {
    CZelAddrbookIF* addrbook = Addrbook();
    return addrbook != nullptr ? addrbook->DelEntries(vecIndexes) : ZEL_ERR_NO_SESSION;
}

uint16_t CAddrEditServices::AddGroup(const CAddrMultiSetEntry& cGroup) {
    CZelAddrbookIF* addrbook = Addrbook();
    return addrbook != nullptr ? addrbook->AddGroup(cGroup) : ZEL_ERR_NO_SESSION;
}

uint16_t CAddrEditServices::ModifyGroup(const CAddrMultiSetEntry& cGroup) {
    CZelAddrbookIF* addrbook = Addrbook();
    return addrbook != nullptr ? addrbook->ModifyGroup(cGroup) : ZEL_ERR_NO_SESSION;
}

uint16_t CAddrEditServices::DelGroup(uint32_t dwIndex) {
    CZelAddrbookIF* addrbook = Addrbook();
    return addrbook != nullptr ? addrbook->DelGroup(dwIndex) : ZEL_ERR_NO_SESSION;
}

uint16_t CAddrEditServices::DelGroups(std::vector<uint32_t> vecIndexes) {
    CZelAddrbookIF* addrbook = Addrbook();
    return addrbook != nullptr ? addrbook->DelGroups(vecIndexes) : ZEL_ERR_NO_SESSION;
}

uint16_t CAddrEditServices::AddEntryToGroup(const TAddrGroupMembers& tMembers) {
    CZelAddrbookIF* addrbook = Addrbook();
    return addrbook != nullptr ? addrbook->AddEntryToGroup(&tMembers) : ZEL_ERR_NO_SESSION;
}

uint16_t CAddrEditServices::DelEntryFromGroup(const TAddrGroupMembers& tMembers) {
    CZelAddrbookIF* addrbook = Addrbook();
    return addrbook != nullptr ? addrbook->DelEntryFromGroup(&tMembers) : ZEL_ERR_NO_SESSION;
}

uint16_t CAddrEditServices::AddGroupToGroup(uint32_t dwLowGroup, uint32_t dwUpGroup) {
    CZelAddrbookIF* addrbook = Addrbook();
    return addrbook != nullptr ? addrbook->AddGroupToGroup(dwLowGroup, dwUpGroup)
                               : ZEL_ERR_NO_SESSION;
}

uint16_t CAddrEditServices::DelGroupFromGroup(uint32_t dwLowGroup, uint32_t dwUpGroup) {
    CZelAddrbookIF* addrbook = Addrbook();
    return addrbook != nullptr ? addrbook->DelGroupFromGroup(dwLowGroup, dwUpGroup)
                               : ZEL_ERR_NO_SESSION;
}

// Depends on the configuration controller, not the address-book one, so it can answer
// ZEL_ERR_NO_SESSION while address-book requests still go out.
uint16_t CAddrEditServices::ReqRegInfo() {
    CZelConfigIF* config = Facade()->GetConfigIF();
    return config != nullptr ? config->ReqRegInfo(static_cast<EmGetRegInfoType>(0))
                             : ZEL_ERR_NO_SESSION;
}

void CAddrEditServices::AddLogMsg(const std::wstring& text) {
    CallPageLink(PageLinks().AddMsg, text, false);
}
