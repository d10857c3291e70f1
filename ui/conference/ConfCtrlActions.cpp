// The conference control panel: the endpoint actions and their results.
// TODO: the actions land with their own page issue; until then the handlers only answer.
#include "ui/conference/ConfCtrlLogic.h"

bool CConfCtrlLogic::OnBtnSetCtrl(DuiLib::TNotifyUI& /*msg*/) {
    return true;
}

bool CConfCtrlLogic::OnBtnSetSpeaker(DuiLib::TNotifyUI& /*msg*/) {
    return true;
}

bool CConfCtrlLogic::OnBtnSetDual(DuiLib::TNotifyUI& /*msg*/) {
    return true;
}

bool CConfCtrlLogic::OnBtnSetQuiet(DuiLib::TNotifyUI& /*msg*/) {
    return true;
}

bool CConfCtrlLogic::OnBtnSetMute(DuiLib::TNotifyUI& /*msg*/) {
    return true;
}

bool CConfCtrlLogic::OnBtnHungupDov(DuiLib::TNotifyUI& /*msg*/) {
    return true;
}

bool CConfCtrlLogic::OnBtnSelectPlay(DuiLib::TNotifyUI& /*msg*/) {
    return true;
}

bool CConfCtrlLogic::OnBtnCancelSelView(DuiLib::TNotifyUI& /*msg*/) {
    return true;
}

bool CConfCtrlLogic::OnBtnItemSetCam(DuiLib::TNotifyUI& /*msg*/) {
    return true;
}

bool CConfCtrlLogic::OnBtnItemSetDual(DuiLib::TNotifyUI& /*msg*/) {
    return true;
}

bool CConfCtrlLogic::OnBtnItemSetSpeaker(DuiLib::TNotifyUI& /*msg*/) {
    return true;
}

bool CConfCtrlLogic::OnBtnItemSelectPlay(DuiLib::TNotifyUI& /*msg*/) {
    return true;
}

bool CConfCtrlLogic::OnBtnItemSetQuiet(DuiLib::TNotifyUI& /*msg*/) {
    return true;
}

bool CConfCtrlLogic::OnBtnItemSetMute(DuiLib::TNotifyUI& /*msg*/) {
    return true;
}

bool CConfCtrlLogic::OnBtnItemHangUp(DuiLib::TNotifyUI& /*msg*/) {
    return true;
}

bool CConfCtrlLogic::OnBtnItemCall(DuiLib::TNotifyUI& /*msg*/) {
    return true;
}

bool CConfCtrlLogic::OnItemDualInd(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    return true;
}

bool CConfCtrlLogic::OnCallOffDovInd(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    return true;
}

bool CConfCtrlLogic::OnCloudSelViewStateNotify(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    return true;
}

bool CConfCtrlLogic::OnFreshConfMtsNty(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    return true;
}

bool CConfCtrlLogic::OnDualModeNotify(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    return true;
}

bool CConfCtrlLogic::OnShowErrorMessgge(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    return true;
}
