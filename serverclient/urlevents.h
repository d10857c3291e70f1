// The event set of the server client's application "CurlLib": one id per request the UI can
// make of the conference management server, with its name and trace level.
#pragma once

#include <cstdint>

// The application the server client runs as, and the mailbox it is created with.
constexpr uint16_t URL_APP_ID = 100;
constexpr uint16_t URL_APP_MAILBOX = 300;

// Result codes of the server client.
constexpr uint16_t URL_ERR_START = 27502;        // the platform or "CurlLib" could not start
constexpr uint16_t URL_ERR_NO_CTRL = 27543;      // the controller asked for does not exist
constexpr uint16_t URL_ERR_BAD_REQUEST = 27544;  // a request refused before it was posted
// A press refused because as many requests wait as "CurlLib" takes (URL_APP_MAILBOX); the
// pages hear of it as UI_SHOW_ERROR_MESSAGE (0, URL_ERR_BUSY) unless the press has a failure
// notice of its own.
constexpr uint16_t URL_ERR_BUSY = 27545;

enum EmUrlEvent : uint16_t {
    ev_Url_Login = 0,
    ev_Url_Heartbeat = 1,
    ev_Url_GetOrderConfList = 2,
    ev_Url_GetStartConfList = 3,
    ev_Url_GetConfInfo = 4,
    ev_Url_GetConfChairMan = 5,
    ev_Url_SetConfChairMan = 6,
    ev_Url_JoinConf = 7,
    ev_Url_LeaveConf = 8,
    ev_Url_HangUpMts = 9,
    ev_Url_GetConfTemp = 10,
    ev_Url_GetPubTempDetail = 11,
    ev_Url_CreatePubTemp = 12,
    ev_Url_ModifyPubTemp = 13,
    ev_Url_GetPersonTemp = 14,
    ev_Url_GetPersonTempDetail = 15,
    ev_Url_CreatePersonTemp = 16,
    ev_Url_ModifyPersonTemp = 17,
    ev_Url_DeletePersonTemp = 18,
    ev_Url_CreatConf = 19,
    ev_Url_EndConf = 20,
    ev_Url_GetConfMts = 21,
    ev_Url_GetConfMtsInfo = 22,
    ev_Url_GetConfMtsVideos = 23,
    ev_Url_SetConfMtsVideos = 24,
    ev_Url_GetConfInspections = 25,
    ev_Url_GetConfMonitors = 26,
    ev_Url_SelViewMid = 27,
    ev_Url_StartMonitor = 28,
    ev_Url_EndMonitor = 29,
    ev_Url_ReqKeyFrame = 30,
    ev_Url_MonitorHeartBeat = 31,
    ev_Url_FeccCam = 32,
    ev_Url_MtsQuiet = 33,
    ev_Url_MtsMute = 34,
    ev_Url_GetConfSpeaker = 35,
    ev_Url_SetConfSpeaker = 36,
    ev_Url_ConfDual = 37,
    ev_Url_GetConfMtMxrs = 38,
    ev_Url_GetDoMains = 39,
    ev_Url_GetUlb = 40,
    ev_Url_GetMainsTerminals = 41,
    ev_Url_GetAccountInfo = 42,
    ev_Url_GetConfPoll = 43,
    ev_Url_StartConfPoll = 44,
    ev_Url_ChangeConfPoll = 45,
    ev_Url_StartConfMxrs = 46,
    ev_Url_ChangeConfMxrs = 47,
    ev_Url_EndConfMxrs = 48,
    ev_Url_GetConfVideoList = 49,
    ev_Url_GetConfVideoInfo = 50,
    ev_Url_ChangeConfVideoInfo = 51,
    ev_Url_StartConfVideo = 52,
    ev_Url_StopConfVideo = 53,
    ev_Url_GetConfMixInfo = 54,
    ev_Url_StartConfMix = 55,
    ev_Url_EndConfMix = 56,
    ev_Url_AddConfMixMembers = 57,
    ev_Url_DelConfMixMembers = 58,
    ev_Url_GetConfVadInfo = 59,
    ev_Url_ChangeConfVadInfo = 60,
};

constexpr uint16_t URL_EVENT_COUNT = 61;

// Fills the server client's trace tables (CUrlMsgPrint): a name and a level for every id but
// ev_Url_GetAccountInfo, which has neither and so is never traced as received.
void InitUrlEventNames();
