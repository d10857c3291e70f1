// The conference control panel: the room's dual stream and presentation source.
// TODO: the dual-stream page lands with its own page issue; until then the handlers only answer.
#include "ui/conference/ConfCtrlLogic.h"

bool CConfCtrlLogic::OnBtnVedioItemSel(DuiLib::TNotifyUI& /*msg*/) {
    return true;
}

bool CConfCtrlLogic::OnVedioItemSel(DuiLib::TNotifyUI& /*msg*/) {
    return true;
}

bool CConfCtrlLogic::OnCheckLocalDovDual(DuiLib::TNotifyUI& /*msg*/) {
    return true;
}

bool CConfCtrlLogic::OnDovDualRsp(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    return false;
}

bool CConfCtrlLogic::OnRecvDualNty(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    return false;
}

bool CConfCtrlLogic::OnDualOffLineNotify(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    return false;
}

bool CConfCtrlLogic::OnSrcOffLineNotify(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    return false;
}

bool CConfCtrlLogic::OnDualRcvInterruptNotify(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    return false;
}

bool CConfCtrlLogic::OnDovDualNty(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    return true;
}

bool CConfCtrlLogic::OnVidSrcNty(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    return true;
}

bool CConfCtrlLogic::OnVgaInfoNotify(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    return false;
}

bool CConfCtrlLogic::OnSelDualPortInd(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    return false;
}
