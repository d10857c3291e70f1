// The conference control panel: voice activation, seat voice activation,
// picture-in-picture and the shortcut check boxes.
// TODO: these pages land with their own page issue; until then the handlers only answer.
#include "ui/conference/ConfCtrlLogic.h"

bool CConfCtrlLogic::OnCheckDualShotCut(DuiLib::TNotifyUI& /*msg*/) {
    return true;
}

bool CConfCtrlLogic::OnCheckPTPVoiceArouse(DuiLib::TNotifyUI& /*msg*/) {
    return true;
}

bool CConfCtrlLogic::OnCheckVSShortCut(DuiLib::TNotifyUI& /*msg*/) {
    return true;
}

bool CConfCtrlLogic::OnCheckSAShortCut(DuiLib::TNotifyUI& /*msg*/) {
    return true;
}

bool CConfCtrlLogic::OnCheckPIP(DuiLib::TNotifyUI& /*msg*/) {
    return true;
}

bool CConfCtrlLogic::OnCheckPIPShortCut(DuiLib::TNotifyUI& /*msg*/) {
    return true;
}

bool CConfCtrlLogic::OnCheckPTPSeatArouse(DuiLib::TNotifyUI& /*msg*/) {
    return true;
}

bool CConfCtrlLogic::OnPIPInd(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    return true;
}

bool CConfCtrlLogic::OnPIPNty(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    return false;
}

bool CConfCtrlLogic::OnSetShortCheck(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    return true;
}

bool CConfCtrlLogic::OnZvAuxInd(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    return true;
}

bool CConfCtrlLogic::OnShortCutQuiteAll(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    return true;
}

bool CConfCtrlLogic::OnShortCutMuteAll(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    return true;
}

bool CConfCtrlLogic::OnShortCutVoiceAct(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    return true;
}

bool CConfCtrlLogic::OnFreshConfVadNty(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    return true;
}

bool CConfCtrlLogic::OnChangeConfVadReq(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    return true;
}

bool CConfCtrlLogic::OnSpokesManNotify(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    return true;
}
