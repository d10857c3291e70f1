// Terminals of the current conference and their video sources, quiet and mute, the speaker,
// dual stream, and ending the conference.
#include <algorithm>
#include <cstring>
#include <optional>

#include "protocol/uimsgid.h"
#include "protocol/urlmsgprint.h"
#include "serverclient/httptransport.h"
#include "serverclient/urlapipaths_private.h"
#include "serverclient/urlconfctrl.h"
#include "serverclient/urlconfexchange.h"
#include "serverclient/urlevents.h"

namespace {

// The server's refusal that the pages show as "conference cannot be ended".
constexpr int kEndConfRefused = 51103;
constexpr size_t kMaxVideos = 10;
constexpr size_t kE164Chars = 15;

// Fields 1 to 20 of a terminal; the video sources stay zero. An element that is not an object
// reads as an empty terminal.
TUrlMtInfo ReadMt(const Json::Value& e) {
    TUrlMtInfo mt{};
    mt.wOnline = JsonU16(e, "online");
    mt.wType = JsonU16(e, "type");
    mt.wBitrate = JsonU16(e, "bitrate");
    mt.wSilence = JsonU16(e, "silence");
    mt.wMute = JsonU16(e, "mute");
    mt.wDual = JsonU16(e, "dual");
    mt.wMix = JsonU16(e, "mix");
    mt.wMxr = JsonU16(e, "mxr");
    mt.wInspection = JsonU16(e, "inspection");
    mt.wRec = JsonU16(e, "rec");
    mt.wPoll = JsonU16(e, "poll");
    mt.wUpload = JsonU16(e, "upload");
    mt.wProtocol = JsonU16(e, "protocol");
    mt.wCallMode = JsonU16(e, "call_mode");
    JsonText(e, "alias", mt.achAlias);
    JsonText(e, "mt_id", mt.achMtId);
    JsonText(e, "ip", mt.achIp);
    JsonText(e, "e164", mt.achE164, kE164Chars + 1);
    mt.bMultiVideoSnd = JsonInt(e, "v_snd_chn_num") > 1 ? 1 : 0;
    mt.bSingleVideoSnd = mt.bMultiVideoSnd != 0 ? 0 : 1;
    return mt;
}

}  // namespace

void CUrlConfCtrl::OnUrlGetConfMts(CMessage* pMsg) {
    CUrlMsgBody body(pMsg);
    const TUrlConfMtId tConf = UrlTakeConfMtId(body);
    CUrlConfExchange ex(ev_Url_GetConfMts, emUrlGet);
    ex.Path(kMtsPattern, {tConf.achConfId});
    ex.Trace("Conf ID:%s.", tConf.achConfId);
    if (ex.Get() != 0) return;
    std::string strForm;
    if (!NewReply(ex, emRspMtList, strForm) || !ex.Accepted()) return;
    const Json::Value& mts = JsonMember(ex.Root(), "mts");
    if (!mts.isArray()) return;
    std::vector<TUrlMtInfo> fresh;
    fresh.reserve(mts.size());
    for (const Json::Value& e : mts) fresh.push_back(ReadMt(e));
    if (IsOtherConf(tConf.achConfId)) {
        // The room went on to another conference while this list was on the way.
        ex.Trace("%s", "the conference is no longer the room's, its list is dropped");
        return;
    }
    std::vector<TUrlConfMtId> vecVideoReads(fresh.size(), tConf);
    for (size_t i = 0; i < fresh.size(); ++i)
        std::memcpy(vecVideoReads[i].achMtId, fresh[i].achMtId, sizeof tConf.achMtId);
    {
        std::lock_guard<std::mutex> guard(m_csMtList);
        ReplaceMtList(std::move(fresh));
    }
    // The video-source queries, one per terminal, in list order, as the details of the list: they
    // go when neither the operator's requests nor the pages' rounds wait (the camera page's to
    // show, not what the operator or the pages' lists wait for).
    for (const TUrlConfMtId& tVideo : vecVideoReads) {
        // A lost query leaves that terminal's sources as they were; the next list asks again.
        (void)PostRead(ev_Url_GetConfMtsVideos, &tVideo, sizeof tVideo, EmUrlOrigin::sweep);
    }
    TellAndKeep(UI_REFRESH_DOV_LIST, emRspMtList, std::move(strForm));
    RematchRoles();
}

void CUrlConfCtrl::OnUrlGetConfMtsVideos(CMessage* pMsg) {
    CUrlMsgBody body(pMsg);
    const TUrlConfMtId tConf = UrlTakeConfMtId(body);
    CUrlConfExchange ex(ev_Url_GetConfMtsVideos, emUrlGet);
    ex.Path(kVideosPattern, {tConf.achConfId, tConf.achMtId});
    ex.Trace("Conf ID:%s, MtId:%s.", tConf.achConfId, tConf.achMtId);
    if (ex.Get() != 0 || !ex.Parse() || !ex.Accepted()) return;
    const Json::Value& root = ex.Root();
    const Json::Value& videos = JsonMember(root, "mt_videos");
    if (!JsonIsInt(root, "cur_video_idx") || !videos.isArray()) return;
    // Another conference's terminal never writes the room's list, whatever its id.
    if (IsOtherConf(tConf.achConfId)) return;
    // The reply's entries first, outside the lock.
    const size_t nVideos = std::min<size_t>(videos.size(), kMaxVideos);
    TUrlMtVideo atFresh[kMaxVideos] = {};
    for (Json::ArrayIndex i = 0; i < nVideos; ++i) {
        atFresh[i].wVideoIdx = JsonU16(videos[i], "video_idx");
        JsonText(videos[i], "video_alise", atFresh[i].achVideoAlias);
    }
    const uint16_t wCurVideoIdx = JsonU16(root, "cur_video_idx");
    bool bChanged = false;
    {
        std::lock_guard<std::mutex> guard(m_csMtList);
        const std::vector<TUrlMtInfo>& list = *m_pMtList;
        const auto it = std::find_if(list.begin(), list.end(), [&](const TUrlMtInfo& mt) {
            return std::strcmp(mt.achMtId, tConf.achMtId) == 0;
        });
        if (it == list.end()) return;
        for (size_t i = 0; i < nVideos; ++i) {
            const TUrlMtVideo& kept = it->atVideo[i];
            if (kept.wVideoIdx != atFresh[i].wVideoIdx ||
                std::strcmp(kept.achVideoAlias, atFresh[i].achVideoAlias) != 0) {
                bChanged = true;
            }
        }
        // Sources as they were write nothing, so a list handed out is not copied for them.
        if (!bChanged && it->wCurVideoIdx == wCurVideoIdx && it->wVideoNum == nVideos) return;
        const auto nAt = static_cast<size_t>(it - list.begin());
        TUrlMtInfo& mt = WritableMtList()[nAt];
        mt.wCurVideoIdx = wCurVideoIdx;
        mt.wVideoNum = static_cast<uint16_t>(nVideos);
        std::copy(atFresh, atFresh + nVideos, mt.atVideo);
    }
    if (bChanged) SendUIMessage(UI_REFRESH_MTS_VIDEOS_NTY, 0, 0);
}

void CUrlConfCtrl::OnUrlSetConfMtsVideos(CMessage* pMsg) {
    CUrlMsgBody body(pMsg);
    const TUrlConfMtId tConf = UrlTakeConfMtId(body);
    const uint16_t wIndex = body.Take<uint16_t>();
    CUrlConfExchange ex(ev_Url_SetConfMtsVideos, emUrlPut);
    ex.Path(kVideosPattern, {tConf.achConfId, tConf.achMtId});
    Json::Value params(Json::objectValue);
    params["video_idx"] = wIndex;
    ex.Trace("Conf ID:%s, MtId:%s, Index:%d.", tConf.achConfId, tConf.achMtId, wIndex);
    // No readable answer (time-out, connection closed, not JSON) ends as a refusal does.
    const bool bRead =
        ex.Post(CUrlConfExchange::Params("&_method=PUT&params=", params)) == 0 && ex.Parse();
    if (bRead && ex.Accepted()) {
        ex.TraceAs(emUrlRecv, "%s", "Success!");
        return;
    }
    SendUIMessage(UI_REFRESH_MTS_VIDEOS_NTY, 0, 0);
    ex.TraceAs(emUrlRecv, "%s", "Fail!");
}

void CUrlConfCtrl::QuietOrMute(CMessage* pMsg, bool bMute) {
    CUrlMsgBody body(pMsg);
    const TUrlConfMtId tConf = UrlTakeConfMtId(body);
    const int32_t nState = static_cast<int32_t>(body.Take<uint32_t>());
    CUrlConfExchange ex(bMute ? ev_Url_MtsMute : ev_Url_MtsQuiet, emUrlPut);
    ex.Path(bMute ? kMutePattern : kSilencePattern, {tConf.achConfId, tConf.achMtId});
    Json::Value params(Json::objectValue);
    params["value"] = nState;
    ex.Trace("Conf ID:%s Mt ID:%s state:%d.", tConf.achConfId, tConf.achMtId, nState);
    // A press that got no readable answer (time-out, connection closed, not JSON) failed as a
    // refused one did: the operator hears of it either way.
    const bool bRead =
        ex.Post(CUrlConfExchange::Params("&_method=PUT&params=", params)) == 0 && ex.Parse();
    if (bRead && ex.Accepted())
        ex.Trace("%s", bMute ? "Conf mt mute success!" : "Conf mt silence success!");
    TellMtsAnswer(tConf, bMute ? 1 : 0, bRead && ex.Accepted());
}

void CUrlConfCtrl::OnUrlMtsQuiet(CMessage* pMsg) {
    QuietOrMute(pMsg, false);
}

void CUrlConfCtrl::OnUrlMtsMute(CMessage* pMsg) {
    QuietOrMute(pMsg, true);
}

void CUrlConfCtrl::OnUrlGetConfSpeaker(CMessage* pMsg) {
    CUrlMsgBody body(pMsg);
    TUrlConfIdText tConfId = body.Take<TUrlConfIdText>();
    UrlTerminate(tConfId.achConfId);
    CUrlConfExchange ex(ev_Url_GetConfSpeaker, emUrlGet);
    ex.Path(kSpeakerPattern, {tConfId.achConfId});
    ex.Trace("Conf ID:%s.", tConfId.achConfId);
    if (ex.Get() != 0 || !ex.Parse() || !ex.Accepted()) return;
    const Json::Value& id = JsonMember(ex.Root(), "mt_id");
    if (!id.isString()) return;
    if (KeepRole(id.asString(), m_tSpeaker, m_strSpeakerId))
        SendUIMessage(UI_FRESH_CONF_SPOKESMAN_NTY, 1, 0);
}

void CUrlConfCtrl::OnUrlSetConfSpeaker(CMessage* pMsg) {
    CUrlMsgBody body(pMsg);
    const TUrlConfMtId tConf = UrlTakeConfMtId(body);
    CUrlConfExchange ex(ev_Url_SetConfSpeaker, emUrlPut);
    ex.Path(kSpeakerPattern, {tConf.achConfId});
    Json::Value params(Json::objectValue);
    ex.SetText(params, "mt_id", tConf.achMtId);
    ex.Trace("Conf ID:%s Mt ID:%s.", tConf.achConfId, tConf.achMtId);
    const bool bRead =
        ex.Post(CUrlConfExchange::Params("&_method=PUT&params=", params)) == 0 && ex.Parse();
    if (!bRead) {
        // No readable answer: the operator hears of it as of a refusal without a code.
        SendUIMessage(UI_SHOW_ERROR_MESSAGE, 0, 0);
    } else if (ex.Accepted()) {
        ex.Trace("%s", "Set conf speaker success!");
        SendUIMessage(UI_FRESH_CONF_SPOKESMAN_NTY, 0, 0);
    } else if (ex.RefusedWithZero()) {
        SendUIMessage(UI_SHOW_ERROR_MESSAGE, 0,
                      static_cast<win32::LPARAM>(JsonInt(ex.Root(), "error_code")));
    }
}

void CUrlConfCtrl::OnUrlConfDual(CMessage* pMsg) {
    CUrlMsgBody body(pMsg);
    const TUrlConfMtId tConf = UrlTakeConfMtId(body);
    const uint32_t dwOn = body.Take<uint32_t>();
    CUrlConfExchange ex(ev_Url_ConfDual, emUrlPut);
    ex.Path(kDualPattern, {tConf.achConfId});
    Json::Value params(Json::objectValue);
    ex.SetText(params, "mt_id", tConf.achMtId);
    ex.Trace("Conf ID:%s Mt ID:%s.", tConf.achConfId, tConf.achMtId);
    const char* szTail = dwOn != 0 ? "&_method=PUT&params=" : "&_method=DELETE&params=";
    if (ex.Post(CUrlConfExchange::Params(szTail, params)) != 0 || !ex.Parse()) return;
    ex.Trace("%s", ex.Accepted() ? "Set Dual success!" : "Set Dual fail!");
}

void CUrlConfCtrl::OnUrlEndConf(CMessage* pMsg) {
    CUrlMsgBody body(pMsg);
    const TUrlConfMtId tConf = UrlTakeConfMtId(body);
    CUrlConfExchange ex(ev_Url_EndConf, emUrlDelete);
    // An empty conference id is refused here: nothing goes to the server.
    ex.Path(kEndConfPattern, {tConf.achConfId});
    ex.Trace("Temp ID : %s.", tConf.achConfId);
    if (ex.Post("&_method=DELETE") != 0 || !ex.Parse()) return;
    if (ex.Accepted()) {
        ex.Trace("Temp ID : %s , success : %d.", tConf.achConfId, 1);
    } else if (ex.RefusedWithZero()) {
        const Json::Value& root = ex.Root();
        const int nError = JsonIsInt(root, "error_code") ? JsonInt(root, "error_code") : -1;
        if (nError == kEndConfRefused) SendUIMessage(UI_END_CONF_NTY, kEndConfRefused, 0);
        ex.Trace("Temp ID : %s , success : 0 , error_code : %d.", tConf.achConfId, nError);
    }
}
