// Terminals of the current conference and their video sources, quiet and mute, the speaker,
// dual stream, and ending the conference.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "protocol/qvxrecordutil.h"
#include "protocol/uimsgid.h"
#include "protocol/urlmsgprint.h"
#include "serverclient/httptransport.h"
#include "serverclient/urlapipaths_private.h"
#include "serverclient/urlconfctrl.h"
#include "serverclient/urlconfexchange.h"
#include "serverclient/urlevents.h"
#include "serverclient/urlmsgdriver.h"
#include "serverclient/userdata50.h"

namespace {

constexpr size_t kMaxVideos = 10;
constexpr size_t kE164Chars = 15;
// The bytes of the fields a terminal list carries (1 to 20): they lie before the video sources,
// without padding.
constexpr size_t kListedBytes = offsetof(TUrlMtInfo, bSingleVideoSnd) + 1;
static_assert(offsetof(TUrlMtInfo, achAlias) == 14 * sizeof(uint16_t));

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
    // The read's end, last, when a page waits for it (GetConfMtsTold).
    struct TToldEnd {
        CUrlConfCtrl& ctrl;
        const char* szConfId;
        win32::WPARAM wEnd;
        ~TToldEnd() {
            bool bTold = false;
            {
                std::lock_guard<std::mutex> guard(ctrl.m_csTold);
                bTold = !ctrl.m_strToldMtsConf.empty() && ctrl.m_strToldMtsConf == szConfId;
                if (bTold) ctrl.m_strToldMtsConf.clear();
            }
            if (!bTold) return;
            // The pages' requests wait for the press's answer to it (its way out).
            CUrlMsgHandler* handler = GetUrlMsgHandler();
            if (handler != nullptr) handler->Queue().AwaitPress();
            ctrl.SendUIMessage(UI_CONF_MTS_READ_END, wEnd, 0);
            if (handler != nullptr) handler->Queue().PressTold();
        }
    } told{*this, tConf.achConfId, URL_MTS_READ_LOST};
    if (ex.Get() != 0) return;
    std::string strForm;
    if (!NewReply(ex, emRspMtList, strForm)) {
        // The same reply as the list's (it parsed once), or none readable.
        if (ex.Parse()) told.wEnd = URL_MTS_READ_LISTED;
        return;
    }
    if (!ex.Accepted()) {
        told.wEnd = URL_MTS_READ_REFUSED;
        return;
    }
    const Json::Value& mts = JsonMember(ex.Root(), "mts");
    if (!mts.isArray()) return;
    std::vector<TUrlMtInfo> fresh;
    fresh.reserve(mts.size());
    for (const Json::Value& e : mts) fresh.push_back(ReadMt(e));
    std::vector<TUrlConfMtId> vecVideoReads;
    bool bChairMan = false;
    bool bSpeaker = false;
    const auto fill = [&](TUrlConfRecord& rec) {
        vecVideoReads = KeepSources(*rec.pMtList, fresh, tConf);
        rec.pMtList = std::make_shared<std::vector<TUrlMtInfo>>(std::move(fresh));
        rec.bMtListShared = false;
        rec.bMtPlacesMade = false;
        // The chairman and speaker named last, matched against the new list.
        bChairMan = MatchRole(rec, rec.strChairManId, rec.tChairMan);
        bSpeaker = MatchRole(rec, rec.strSpeakerId, rec.tSpeaker);
    };
    told.wEnd = URL_MTS_READ_REFUSED;
    if (!TakeAnswer(ev_Url_GetConfMts, tConf.achConfId, fill, emRspMtList, std::move(strForm)))
        return;
    told.wEnd = URL_MTS_READ_LISTED;
    // The video-source queries of the rooms that need one (new, changed, or with none known), in
    // list order, as the details of the list: they go when neither the operator's requests nor the
    // pages' rounds wait (the camera page's to show, not what the operator or the pages' lists wait
    // for).
    for (const TUrlConfMtId& tVideo : vecVideoReads) {
        // A lost query leaves that terminal's sources as they were; the next list that changes
        // the room asks again.
        (void)PostRead(ev_Url_GetConfMtsVideos, &tVideo, sizeof tVideo, EmUrlOrigin::sweep);
    }
    SendUIMessage(UI_REFRESH_DOV_LIST, 0, 0);
    if (bChairMan) SendUIMessage(UI_FRESH_CONF_CHAIRMAN_NTY, 1, 0);
    if (bSpeaker) SendUIMessage(UI_FRESH_CONF_SPOKESMAN_NTY, 1, 0);
}

uint16_t CUrlConfCtrl::GetConfMtsTold(TUrlConfMtId tConf) {
    tConf.achConfId[sizeof tConf.achConfId - 1] = '\0';
    std::string strConfId = tConf.achConfId;
    if (strConfId.empty()) strConfId = CUserData50::GetInstance()->GetConfID();
    {
        std::lock_guard<std::mutex> guard(m_csTold);
        m_strToldMtsConf = strConfId;
    }
    const uint16_t wResult = GetConfMtsForPress(tConf);
    if (wResult != 0) {
        std::lock_guard<std::mutex> guard(m_csTold);
        if (m_strToldMtsConf == strConfId) m_strToldMtsConf.clear();
    }
    return wResult;
}

void CUrlConfCtrl::PressAnswered() {
    EndUrlPressTurn();
}

std::vector<TUrlConfMtId> CUrlConfCtrl::KeepSources(const std::vector<TUrlMtInfo>& vecOld,
                                                    std::vector<TUrlMtInfo>& vecFresh,
                                                    const TUrlConfMtId& tConf) {
    std::unordered_map<std::string_view, const TUrlMtInfo*> byId;
    byId.reserve(vecOld.size());
    for (const TUrlMtInfo& mt : vecOld) byId.emplace(QvxFieldText(mt.achMtId), &mt);
    std::vector<TUrlConfMtId> vecReads;
    for (TUrlMtInfo& mt : vecFresh) {
        const auto it = byId.find(QvxFieldText(mt.achMtId));
        if (it != byId.end()) {
            const TUrlMtInfo& was = *it->second;
            mt.wCurVideoIdx = was.wCurVideoIdx;
            mt.wVideoNum = was.wVideoNum;
            std::copy(std::begin(was.atVideo), std::end(was.atVideo), mt.atVideo);
            // The fields the list carries, 1 to 20, lie before the sources without a gap.
            if (mt.wVideoNum != 0 && std::memcmp(&mt, &was, kListedBytes) == 0) continue;
        }
        TUrlConfMtId& tRead = vecReads.emplace_back(tConf);
        std::memcpy(tRead.achMtId, mt.achMtId, sizeof tRead.achMtId);
    }
    return vecReads;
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
    // The reply's entries first, outside the lock.
    const size_t nVideos = std::min<size_t>(videos.size(), kMaxVideos);
    TUrlMtVideo atFresh[kMaxVideos] = {};
    for (Json::ArrayIndex i = 0; i < nVideos; ++i) {
        atFresh[i].wVideoIdx = JsonU16(videos[i], "video_idx");
        JsonText(videos[i], "video_alise", atFresh[i].achVideoAlias);
    }
    const uint16_t wCurVideoIdx = JsonU16(root, "cur_video_idx");
    bool bChanged = false;
    // Another conference's terminal never writes the room's list, whatever its id.
    const auto fill = [&](TUrlConfRecord& rec) {
        const std::vector<TUrlMtInfo>& list = *rec.pMtList;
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
        TUrlMtInfo& mt = WritableMtList(rec)[nAt];
        mt.wCurVideoIdx = wCurVideoIdx;
        mt.wVideoNum = static_cast<uint16_t>(nVideos);
        std::copy(atFresh, atFresh + nVideos, mt.atVideo);
    };
    if (TakeAnswer(ev_Url_GetConfMtsVideos, tConf.achConfId, fill) && bChanged)
        SendUIMessage(UI_REFRESH_MTS_VIDEOS_NTY, 0, 0);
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
    if (PressAccepted(ex, ex.Post(CUrlConfExchange::Params("&_method=PUT&params=", params)) == 0)) {
        ex.TraceAs(emUrlRecv, "%s", "Success!");
        return;
    }
    // The camera page reads the sources again.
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
    const bool bAccepted =
        ex.Settle(ex.Post(CUrlConfExchange::Params("&_method=PUT&params=", params)) == 0) ==
        EmUrlOutcome::accepted;
    if (bAccepted) {
        ex.Trace("%s", bMute ? "Conf mt mute success!" : "Conf mt silence success!");
        ShowSwitchTaken(tConf, bMute, nState);
    }
    TellMtsAnswer(ex, tConf, bMute ? 1 : 0, bAccepted);
}

void CUrlConfCtrl::ShowSwitchTaken(const TUrlConfMtId& tConf, bool bMute, int32_t nState) {
    bool bChanged = false;
    const auto fill = [&](TUrlConfRecord& rec) {
        const std::vector<TUrlMtInfo>& list = *rec.pMtList;
        const auto it = std::find_if(list.begin(), list.end(), [&](const TUrlMtInfo& mt) {
            return std::strcmp(mt.achMtId, tConf.achMtId) == 0;
        });
        const auto wState = static_cast<uint16_t>(nState);
        if (it == list.end() || (bMute ? it->wMute : it->wSilence) == wState) return;
        TUrlMtInfo& mt = WritableMtList(rec)[static_cast<size_t>(it - list.begin())];
        (bMute ? mt.wMute : mt.wSilence) = wState;
        // The next list is taken whatever it says: it is the server's word on the switch.
        rec.astrLastRsp[emRspMtList].clear();
        bChanged = true;
    };
    if (TakeAnswer(bMute ? ev_Url_MtsMute : ev_Url_MtsQuiet, tConf.achConfId, fill) && bChanged)
        SendUIMessage(UI_REFRESH_DOV_LIST, 0, 0);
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
    TakeRole(ev_Url_GetConfSpeaker, tConfId.achConfId, id.asString());
}

void CUrlConfCtrl::OnUrlSetConfSpeaker(CMessage* pMsg) {
    CUrlMsgBody body(pMsg);
    const TUrlConfMtId tConf = UrlTakeConfMtId(body);
    CUrlConfExchange ex(ev_Url_SetConfSpeaker, emUrlPut);
    ex.Path(kSpeakerPattern, {tConf.achConfId});
    Json::Value params(Json::objectValue);
    ex.SetText(params, "mt_id", tConf.achMtId);
    ex.Trace("Conf ID:%s Mt ID:%s.", tConf.achConfId, tConf.achMtId);
    if (!PressAccepted(ex, ex.Post(CUrlConfExchange::Params("&_method=PUT&params=", params)) == 0))
        return;
    ex.Trace("%s", "Set conf speaker success!");
    SendUIMessage(UI_FRESH_CONF_SPOKESMAN_NTY, 0, 0);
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
    const bool bAccepted =
        PressAccepted(ex, ex.Post(CUrlConfExchange::Params(szTail, params)) == 0);
    ex.Trace("%s", bAccepted ? "Set Dual success!" : "Set Dual fail!");
}

void CUrlConfCtrl::OnUrlEndConf(CMessage* pMsg) {
    CUrlMsgBody body(pMsg);
    const TUrlConfMtId tConf = UrlTakeConfMtId(body);
    CUrlConfExchange ex(ev_Url_EndConf, emUrlDelete);
    // An empty conference id is refused here: nothing goes to the server.
    ex.Path(kEndConfPattern, {tConf.achConfId});
    ex.Trace("Temp ID : %s.", tConf.achConfId);
    // Refused with 51103, the room hangs up itself; any other failure, a lost answer among
    // them, the main menu reports, so that the operator can press again (UI_END_CONF_NTY with
    // the code, 0 for none).
    if (PressAccepted(ex, ex.Post("&_method=DELETE") == 0)) {
        ex.Trace("Temp ID : %s , success : %d.", tConf.achConfId, 1);
    } else if (ex.RefusedWithZero()) {
        const Json::Value& root = ex.Root();
        const int nError = JsonIsInt(root, "error_code") ? JsonInt(root, "error_code") : -1;
        ex.Trace("Temp ID : %s , success : 0 , error_code : %d.", tConf.achConfId, nError);
    }
}
