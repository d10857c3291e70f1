// Event ids of the terminal protocol that the session and the user controller send and
// handle, and the tablet notices (which the catalogue does not hold).
#pragma once

#include <cstdint>

namespace zelev {

constexpr uint16_t ev_wqRoomOnline_Nty = 42454;
constexpr uint16_t ev_wqRoomOffline_Nty = 42455;
constexpr uint16_t ev_ZvList_Nty = 42459;
constexpr uint16_t ev_ZvLoginIns_Req = 42460;
constexpr uint16_t ev_ZvLoginIns_Rsp = 42461;
constexpr uint16_t ev_ZvLogin_Req = 42463;
constexpr uint16_t ev_ZvLogin_Rsp = 42464;
constexpr uint16_t ev_ZvOnline_Nty = 42642;
constexpr uint16_t ev_DOVAddUserReq = 43048;
constexpr uint16_t ev_DOVAddUserRet = 43049;
constexpr uint16_t ev_DOVDelUserReq = 43050;
constexpr uint16_t ev_DOVDelUserRet = 43051;
constexpr uint16_t ev_DOVChangePWDReq = 43052;
constexpr uint16_t ev_DOVChangePWDRet = 43053;
constexpr uint16_t ev_DOVAddUser_Notify = 43054;
constexpr uint16_t ev_DOVDelUser_Notify = 43055;
constexpr uint16_t ev_DOVUpdateUser_Notify = 43056;
constexpr uint16_t ev_DOVLoginByOther_Notify = 43057;
constexpr uint16_t ev_wqp_NewConfCall_Req = 43074;
constexpr uint16_t ev_Zv_CentreSleepNty = 43541;
constexpr uint16_t ev_DOVLastUser_Notify = 43848;

// Tablet notices: raw bodies, no codec prefix.
constexpr uint16_t ev_NuboLoginInfo_Nty = 3209;
constexpr uint16_t ev_ZelSysNameChanged_Nty = 3210;
constexpr uint16_t ev_NuboHomeKey_Nty = 3211;
constexpr uint16_t ev_ZelNuboNotice_Nty = 3212;
constexpr uint16_t ev_WBConfStateNty = 3213;
constexpr uint16_t ev_OpenCenterCtrl_Nty = 3214;
constexpr uint16_t ev_OpenSysConfig_Nty = 3215;
constexpr uint16_t ev_OpenDovManage_Nty = 3216;
constexpr uint16_t ev_DovDisconnect_Nty = 3217;
constexpr uint16_t ev_ZelSelView_Nty = 3218;
constexpr uint16_t ev_ZelWantDisconnect_Nty = 3219;

// Events whose raw body is a user record with its password digest: the login request
// (TDovLoginInfo), the tablet's login notice (TNuboLoginInfo) and the account commands and
// notices (CUserFullInfo).
constexpr uint16_t kUserRecordEvents[] = {
    ev_ZvLogin_Req,     ev_NuboLoginInfo_Nty, ev_DOVAddUserReq,     ev_DOVDelUserReq,
    ev_DOVChangePWDReq, ev_DOVAddUser_Notify, ev_DOVDelUser_Notify, ev_DOVUpdateUser_Notify};

}  // namespace zelev

// The one rule for which bodies the logs never show: a user record, or a catalogue body
// with a member the catalogue marks secret.
bool ZelBodyCarriesSecret(uint16_t wEvent);
// Marks every such event with the platform's log (BexAddSecretEvent); the session does it
// when it starts the platform, before its first message.
void ZelMarkSecretEvents();
