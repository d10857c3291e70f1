// Calling or inviting the selected rooms.
#include "ui/addrbook/AddrBookLogic.h"

// TODO: the call or invitation of the selection (the shared procedures of AddrBookCall.cpp).
bool CAddrBookLogic::OnBtnInviteDov(DuiLib::TNotifyUI& /*msg*/) {
    return false;
}
