#include "serverclient/urlpressnotices.h"

#include "protocol/uimsgid.h"
#include "protocol/urlmsgprint.h"
#include "serverclient/urlevents.h"

namespace {

// How a notice's wParam is made.
enum class EmUrlNoticeParam : uint8_t {
    fixed,  // the row's value
    press,  // the press's own (the panel's 2 for a hang-up, 3 for a call)
    event,  // the press's event: the general notice
    code,   // the refusal code, 0 when none
};

struct TUrlPressNotice {
    uint16_t wEvent;
    uint32_t dwUiId;
    EmUrlNoticeParam emWParam;
    uint32_t dwWParam;        // with EmUrlNoticeParam::fixed
    bool bCodeInLParam;       // lParam: the refusal code (0 when none); else 0
    const wchar_t* szText;    // the words of a failure where the pages have none of their own
    bool bBusyAtCap = false;  // a cap refusal takes the general notice's "too many wait"
    // A list or detail read: its failure is told when the operator asked for it (its exchange
    // runs in the command lane); a page's timer read or a reload on a login only traces it, so
    // that a server out of reach does not light the message dot at every login and round.
    bool bRead = false;
    // lParam: the press's event (a notice two presses share, told apart by the page).
    bool bEventInLParam = false;
};

using P = EmUrlNoticeParam;

// The general notice of a press, with its words.
constexpr TUrlPressNotice General(uint16_t wEvent, const wchar_t* szText) {
    return {wEvent, UI_SHOW_ERROR_MESSAGE, P::event, 0, true, szText, true};
}

// The general notice of a read the operator asked for, with its words.
constexpr TUrlPressNotice Read(uint16_t wEvent, const wchar_t* szText) {
    return {wEvent, UI_SHOW_ERROR_MESSAGE, P::event, 0, true, szText, true, true};
}

// A template request's own notice (wParam 0: not done).
constexpr TUrlPressNotice Template(uint16_t wEvent, uint32_t dwUiId) {
    return {wEvent, dwUiId, P::fixed, 0, false, nullptr, true};
}

// A template request's own notice that another request shares: lParam names the press.
constexpr TUrlPressNotice SharedTemplate(uint16_t wEvent, uint32_t dwUiId) {
    return {wEvent, dwUiId, P::fixed, 0, false, nullptr, true, false, true};
}

constexpr TUrlPressNotice kPressNotices[] = {
    // The pages' own notices.
    {ev_Url_MtsQuiet, UI_FRESH_CONF_MTS_NTY, P::fixed, 0, false, nullptr},
    {ev_Url_MtsMute, UI_FRESH_CONF_MTS_NTY, P::fixed, 1, false, nullptr},
    {ev_Url_HangUpMts, UI_FRESH_CONF_MTS_NTY, P::press, 0, false, nullptr},
    {ev_Url_SetConfSpeaker, UI_SHOW_ERROR_MESSAGE, P::fixed, 0, true, L"发言操作失败"},
    {ev_Url_JoinConf, UI_JOIN_CONF_NTY, P::fixed, 0, false, nullptr},
    {ev_Url_StartConfPoll, UI_CLOUD_START_POLL_RSP, P::fixed, 0, false, nullptr},
    {ev_Url_ChangeConfMxrs, UI_CHANGE_CONF_MXRS_RSP, P::fixed, 0, true, nullptr},
    {ev_Url_StartConfMix, UI_START_CONF_MIX_RSP, P::fixed, 0, true, nullptr},
    {ev_Url_AddConfMixMembers, UI_START_CONF_MIX_RSP, P::fixed, 1, false, nullptr},
    {ev_Url_DelConfMixMembers, UI_START_CONF_MIX_RSP, P::fixed, 2, false, nullptr},
    {ev_Url_StartConfVideo, UI_START_CONF_VIDEO_RSP, P::fixed, 1, false, nullptr},
    {ev_Url_StopConfVideo, UI_START_CONF_VIDEO_RSP, P::fixed, 0, false, nullptr},
    {ev_Url_ChangeConfVadInfo, UI_CHANGE_CONF_VAD_RSP, P::fixed, 0, false, nullptr},
    // The main menu hangs up after 51103 and says the rest.
    {ev_Url_EndConf, UI_END_CONF_NTY, P::code, 0, false, L"结束会议失败，请重试"},
    // The general notice.
    General(ev_Url_SetConfMtsVideos, L"视频源切换失败"),
    General(ev_Url_SetConfChairMan, L"管理方操作失败"),
    General(ev_Url_ConfDual, L"投屏操作失败"),
    General(ev_Url_LeaveConf, L"退出会议失败，请重试"),
    General(ev_Url_SelViewMid, L"会场选看设置失败"),
    General(ev_Url_StartMonitor, L"选看开启失败"),
    General(ev_Url_EndMonitor, L"取消选看失败"),
    General(ev_Url_ReqKeyFrame, L"请求关键帧失败"),
    General(ev_Url_ChangeConfPoll, L"会议轮询操作失败"),
    General(ev_Url_StartConfMxrs, L"开启画面合成失败"),
    General(ev_Url_EndConfMxrs, L"关闭画面合成失败"),
    General(ev_Url_EndConfMix, L"关闭会议混音失败"),
    General(ev_Url_ChangeConfVideoInfo, L"录像操作失败"),
    // The templates: the picker logs a failed save of a new template ("新建个人模板失败": its
    // notice names the creation in lParam), of a template changed ("修改个人模板失败") or a
    // deletion ("删除个人模板失败"); the public creation's own notice has no page.
    Template(ev_Url_CreatePubTemp, UI_CONF_TEMP_LOGIN_IND),
    Template(ev_Url_ModifyPubTemp, UI_MODIFY_TEMP_NTY),
    SharedTemplate(ev_Url_CreatePersonTemp, UI_MODIFY_TEMP_NTY),
    Template(ev_Url_ModifyPersonTemp, UI_MODIFY_TEMP_NTY),
    Template(ev_Url_DeletePersonTemp, UI_CLOUD_DEL_TEMP_NTY),
    // The start page's words for a start that fails; the page ends its notice on it.
    General(ev_Url_CreatConf, L"模板会议开启失败，请稍后再试"),
    Read(ev_Url_GetConfTemp, L"获取模板列表失败"),
    Read(ev_Url_GetPersonTemp, L"获取模板列表失败"),
    Read(ev_Url_GetPubTempDetail, L"获取模板详情失败"),
    Read(ev_Url_GetPersonTempDetail, L"获取模板详情失败"),
    // The address book and the recorders (the account query, which the console makes by itself
    // after a login, has no row: its failure is traced only).
    Read(ev_Url_GetDoMains, L"获取在线地址簿失败"),
    Read(ev_Url_GetMainsTerminals, L"获取在线地址簿失败"),
    Read(ev_Url_GetUlb, L"获取录像服务器列表失败"),
};

// The row of a press, or null for a request that is no press.
const TUrlPressNotice* FindUrlPressNotice(uint16_t wEvent) {
    for (const TUrlPressNotice& row : kPressNotices) {
        if (row.wEvent == wEvent) return &row;
    }
    return nullptr;
}

}  // namespace

void TellUrlPressFailure(CQvxDispEvent& ctrl, uint16_t wEvent, win32::WPARAM wPress, int nCode) {
    const TUrlPressNotice* row = FindUrlPressNotice(wEvent);
    if (row == nullptr) return;
    const auto code = static_cast<win32::LPARAM>(nCode);
    // Not queued: the general notice says why rather than what.
    if (nCode == URL_ERR_BUSY && row->bBusyAtCap) {
        ctrl.SendUIMessage(UI_SHOW_ERROR_MESSAGE, 0, code);
        return;
    }
    win32::WPARAM wParam = row->dwWParam;
    if (row->emWParam == P::press) wParam = wPress;
    if (row->emWParam == P::event) wParam = wEvent;
    if (row->emWParam == P::code) wParam = static_cast<win32::WPARAM>(nCode);
    win32::LPARAM lParam = row->bCodeInLParam ? code : 0;
    if (row->bEventInLParam) lParam = static_cast<win32::LPARAM>(wEvent);
    ctrl.SendUIMessage(row->dwUiId, wParam, lParam);
}

uint16_t UrlPostPress(CQvxDispEvent& ctrl, CUrlMsgDriver& driver, uint16_t wEvent,
                      std::initializer_list<TUrlBodyPiece> pieces) {
    const uint16_t wResult = driver.PostRequest(EmUrlOrigin::command, wEvent, pieces);
    if (wResult != 0) TellUrlPressFailure(ctrl, wEvent, 0, URL_ERR_BUSY);
    return wResult;
}

bool UrlExchangeEnded(CQvxDispEvent& ctrl, uint16_t wEvent, const char* szPath,
                      EmUrlOutcome emOutcome, int nCode, win32::WPARAM wPress) {
    if (emOutcome == EmUrlOutcome::accepted) return true;
    CUrlMsgPrint::GetInstance()->PrintMsg(emUrlRecv, wEvent, szPath != nullptr ? szPath : "",
                                          "press failed: %s, code %d", UrlOutcomeName(emOutcome),
                                          nCode);
    const TUrlPressNotice* row = FindUrlPressNotice(wEvent);
    CUrlMsgHandler* handler = GetUrlMsgHandler();
    if (row != nullptr && row->bRead && handler != nullptr &&
        handler->Queue().RunningLane() != EmUrlLane::command)
        return false;
    TellUrlPressFailure(ctrl, wEvent, wPress, nCode);
    return false;
}

const wchar_t* UrlPressFailureText(uint16_t wEvent) {
    const TUrlPressNotice* row = FindUrlPressNotice(wEvent);
    return row != nullptr ? row->szText : nullptr;
}
