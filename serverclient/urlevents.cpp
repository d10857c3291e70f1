/*
 * Gives the request ids of "CurlLib" the names and levels their traces use. A compile-time table
 * pairs each id with both, a check on its size ties it to the event set, and InitUrlEventNames
 * copies the rows into the CUrlMsgPrint singleton. From there the dispatcher in urlmsgdriver.cpp
 * fetches a name for each message it runs. The table serves tracing only: which controller handles
 * a request does not depend on it.
 */
#include "serverclient/urlevents.h"

#include "protocol/urlmsgprint.h"

namespace {

// The rows are filled by position, so a change to the order of these fields must be carried
// through the whole table.
struct TUrlEventRow {
    // The key of the row; a row's position is no substitute for it. Up to 41 the two agree, but id
    // 42 has no row, so position 42 holds ev_Url_GetConfPoll, which is 43.
    uint16_t wId;
    // Points to a string literal, which lives as long as the program, so the pointer stays valid
    // after the table has been read. The compiler does not compare the text with the enumerator:
    // rename both together.
    const char* szName;
    // Either 2 or 3 in this table: setting the chairman has 2, for example, and asking who it is
    // has 3.
    uint8_t byLevel;
};

// Level 3: the state queries and the monitor heartbeat, which the pages repeat often.
constexpr TUrlEventRow kUrlEvents[] = {
    {ev_Url_Login, "ev_Url_Login", 2},
    {ev_Url_Heartbeat, "ev_Url_Heartbeat", 2},
    {ev_Url_GetOrderConfList, "ev_Url_GetOrderConfList", 3},
    {ev_Url_GetStartConfList, "ev_Url_GetStartConfList", 3},
    {ev_Url_GetConfInfo, "ev_Url_GetConfInfo", 3},
    {ev_Url_GetConfChairMan, "ev_Url_GetConfChairMan", 3},
    {ev_Url_SetConfChairMan, "ev_Url_SetConfChairMan", 2},
    {ev_Url_JoinConf, "ev_Url_JoinConf", 2},
    {ev_Url_LeaveConf, "ev_Url_LeaveConf", 2},
    {ev_Url_HangUpMts, "ev_Url_HangUpMts", 2},
    {ev_Url_GetConfTemp, "ev_Url_GetConfTemp", 2},
    {ev_Url_GetPubTempDetail, "ev_Url_GetPubTempDetail", 2},
    {ev_Url_CreatePubTemp, "ev_Url_CreatePubTemp", 2},
    {ev_Url_ModifyPubTemp, "ev_Url_ModifyPubTemp", 2},
    {ev_Url_GetPersonTemp, "ev_Url_GetPersonTemp", 2},
    {ev_Url_GetPersonTempDetail, "ev_Url_GetPersonTempDetail", 2},
    {ev_Url_CreatePersonTemp, "ev_Url_CreatePersonTemp", 2},
    {ev_Url_ModifyPersonTemp, "ev_Url_ModifyPersonTemp", 2},
    {ev_Url_DeletePersonTemp, "ev_Url_DeletePersonTemp", 2},
    {ev_Url_CreatConf, "ev_Url_CreatConf", 2},
    {ev_Url_EndConf, "ev_Url_EndConf", 2},
    {ev_Url_GetConfMts, "ev_Url_GetConfMts", 3},
    {ev_Url_GetConfMtsInfo, "ev_Url_GetConfMtsInfo", 3},
    {ev_Url_GetConfMtsVideos, "ev_Url_GetConfMtsVideos", 3},
    {ev_Url_SetConfMtsVideos, "ev_Url_SetConfMtsVideos", 2},
    {ev_Url_GetConfInspections, "ev_Url_GetConfInspections", 3},
    {ev_Url_GetConfMonitors, "ev_Url_GetConfMonitors", 3},
    {ev_Url_SelViewMid, "ev_Url_SelViewMid", 2},
    {ev_Url_StartMonitor, "ev_Url_StartMonitor", 2},
    {ev_Url_EndMonitor, "ev_Url_EndMonitor", 2},
    {ev_Url_ReqKeyFrame, "ev_Url_ReqKeyFrame", 2},
    {ev_Url_MonitorHeartBeat, "ev_Url_MonitorHeartBeat", 3},
    {ev_Url_FeccCam, "ev_Url_FeccCam", 2},
    {ev_Url_MtsQuiet, "ev_Url_MtsQuiet", 2},
    {ev_Url_MtsMute, "ev_Url_MtsMute", 2},
    {ev_Url_GetConfSpeaker, "ev_Url_GetConfSpeaker", 3},
    {ev_Url_SetConfSpeaker, "ev_Url_SetConfSpeaker", 2},
    {ev_Url_ConfDual, "ev_Url_ConfDual", 2},
    {ev_Url_GetConfMtMxrs, "ev_Url_GetConfMtMxrs", 3},
    {ev_Url_GetDoMains, "ev_Url_GetDoMains", 2},
    {ev_Url_GetUlb, "ev_Url_GetUlb", 3},
    {ev_Url_GetMainsTerminals, "ev_Url_GetMainsTerminals", 2},
    // ev_Url_GetAccountInfo has no row: it is handled but never traced by name.
    {ev_Url_GetConfPoll, "ev_Url_GetConfPoll", 3},
    {ev_Url_StartConfPoll, "ev_Url_StartConfPoll", 2},
    {ev_Url_ChangeConfPoll, "ev_Url_ChangeConfPoll", 2},
    {ev_Url_StartConfMxrs, "ev_Url_StartConfMxrs", 2},
    {ev_Url_ChangeConfMxrs, "ev_Url_ChangeConfMxrs", 2},
    {ev_Url_EndConfMxrs, "ev_Url_EndConfMxrs", 2},
    {ev_Url_GetConfVideoList, "ev_Url_GetConfVideoList", 3},
    {ev_Url_GetConfVideoInfo, "ev_Url_GetConfVideoInfo", 2},
    {ev_Url_ChangeConfVideoInfo, "ev_Url_ChangeConfVideoInfo", 2},
    {ev_Url_StartConfVideo, "ev_Url_StartConfVideo", 2},
    {ev_Url_StopConfVideo, "ev_Url_StopConfVideo", 2},
    {ev_Url_GetConfMixInfo, "ev_Url_GetConfMixInfo", 3},
    {ev_Url_StartConfMix, "ev_Url_StartConfMix", 2},
    {ev_Url_EndConfMix, "ev_Url_EndConfMix", 2},
    {ev_Url_AddConfMixMembers, "ev_Url_AddConfMixMembers", 2},
    {ev_Url_DelConfMixMembers, "ev_Url_DelConfMixMembers", 2},
    {ev_Url_GetConfVadInfo, "ev_Url_GetConfVadInfo", 3},
    {ev_Url_ChangeConfVadInfo, "ev_Url_ChangeConfVadInfo", 2},
};
// The ids run from 0 to 60, so URL_EVENT_COUNT is 61 and the table must have 60 rows. Only the
// number is compared, not the ids: a new event needs its enumerator, a raised URL_EVENT_COUNT and
// its own row, all in one change.
static_assert(sizeof kUrlEvents / sizeof kUrlEvents[0] == URL_EVENT_COUNT - 1,
              "every id but the account query has a row");

}  // namespace

// Names are looked up when a message is dispatched, so this has to run before the first request
// for its trace to carry one. Where the lookup yields null, the dispatcher prints an empty name
// beside the number.
void InitUrlEventNames() {
    CUrlMsgPrint* print = CUrlMsgPrint::GetInstance();
    for (const TUrlEventRow& row : kUrlEvents) print->AddMsgName(row.wId, row.szName, row.byLevel);
}
