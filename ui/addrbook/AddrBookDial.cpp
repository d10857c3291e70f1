// The manual dial tab.
#include "ui/addrbook/AddrBookLogic.h"

// TODO: the manual dial of a name, an E164 number or an address.
bool CAddrBookLogic::OnBtnAddrInviteOther(DuiLib::TNotifyUI& /*msg*/) {
    return false;
}
