// The conference control panel: the conference information, the chair and the recording.
// TODO: these pages land with their own page issue; until then the handlers only answer.
#include "ui/conference/ConfCtrlLogic.h"

bool CConfCtrlLogic::OnBtnCheckStartVideo(DuiLib::TNotifyUI& /*msg*/) {
    return true;
}

bool CConfCtrlLogic::OnBtnCheckPauseVideo(DuiLib::TNotifyUI& /*msg*/) {
    return true;
}

bool CConfCtrlLogic::OnFreshConfInfoNty(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    return true;
}

bool CConfCtrlLogic::OnFreshConfChairManNty(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    return true;
}

bool CConfCtrlLogic::OnFreshConfSpokenManNty(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    return true;
}

bool CConfCtrlLogic::OnFreshConfVideoNty(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    return true;
}

bool CConfCtrlLogic::OnStartConfVideoReq(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    return true;
}

void CConfCtrlLogic::BlankConfInfoLabels() {}
