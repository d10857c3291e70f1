// The conference control panel: the endpoint list.
// TODO: the list itself (rows, filter, search, groups, letter index) lands with its own page issue;
// until then the handlers only answer as the list's would.
#include "ui/conference/ConfCtrlLogic.h"

bool CConfCtrlLogic::OnConfDovItemClick(DuiLib::TNotifyUI& /*msg*/) {
    return true;
}

bool CConfCtrlLogic::OnCheckConfDovItem(DuiLib::TNotifyUI& /*msg*/) {
    return true;
}

bool CConfCtrlLogic::OnSearchEditChange(DuiLib::TNotifyUI& /*msg*/) {
    return true;
}

bool CConfCtrlLogic::OnComboShowEx(DuiLib::TNotifyUI& /*msg*/) {
    return true;
}

bool CConfCtrlLogic::OnBtnListMainPath(DuiLib::TNotifyUI& /*msg*/) {
    return true;
}

bool CConfCtrlLogic::OnLetterIndex(DuiLib::TNotifyUI& /*msg*/) {
    return true;
}

bool CConfCtrlLogic::OnRefreshDovLstNotify(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    return true;
}

bool CConfCtrlLogic::OnItemSelViewNty(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    return true;
}

bool CConfCtrlLogic::OnFreshConfMtStateNty(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    return true;
}

bool CConfCtrlLogic::OnSetMuteDovRsp(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled) {
    // One body for mute and quiet.
    return OnSetQuietDovRsp(wParam, lParam, bHandled);
}

bool CConfCtrlLogic::OnSetQuietDovRsp(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    return true;
}

bool CConfCtrlLogic::OnSpeakerNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled) {
    // One body for the speaker and the dual source.
    return OnItemDualNty(wParam, lParam, bHandled);
}

bool CConfCtrlLogic::OnItemDualNty(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    return true;
}

void CConfCtrlLogic::UpdateShowList() {}

void CConfCtrlLogic::UpdateDovLst() {}

void CConfCtrlLogic::UpdateGroupPath() {}
