// Recording of the current conference and its voice activation.
#include <cstring>

#include "protocol/uimsgid.h"
#include "protocol/urlmsgprint.h"
#include "serverclient/httptransport.h"
#include "serverclient/urlapipaths_private.h"
#include "serverclient/urlconfctrl.h"
#include "serverclient/urlconfexchange.h"
#include "serverclient/urlevents.h"

namespace {

// The recorder type of a conference recording; the list holds others too.
constexpr int kConfRecording = 1;

// The zeroed record keeps a number at 0 when its member is missing or is no integer. JsonU16 keeps
// only the low 16 bits, so a "state" of 65537 would be stored as 1.
TUrlRecorder ReadRecorder(const Json::Value& e) {
    TUrlRecorder rec{};
    JsonText(e, "rec_id", rec.achRecId);
    JsonText(e, "video_name", rec.achVideoName);
    // Set without reading the entry again: the caller passes in only entries whose "recorder_type"
    // equals kConfRecording.
    rec.wRecorderType = 1;
    rec.wState = JsonU16(e, "state");
    rec.wPublishMode = JsonU16(e, "publish_mode");
    rec.wAnonymous = JsonU16(e, "anonymous");
    rec.wRecorderMode = JsonU16(e, "recorder_mode");
    rec.wMainStream = JsonU16(e, "main_stream");
    rec.wDualStream = JsonU16(e, "dual_stream");
    // Kept at 32 bits, unlike the fields above; a progress of -1 would wrap to 4294967295.
    rec.dwCurrentProgress = static_cast<uint32_t>(JsonInt(e, "current_progress"));
    return rec;
}

}  // namespace

// Stores the conference's recording from the server's list and tells the pages when TakeAnswer
// reports true. The change, start and stop handlers below pass this handler's event to
// RefreshOrRefuse.
void CUrlConfCtrl::OnUrlGetConfVideoList(CMessage* pMsg) {
    CUrlMsgBody body(pMsg);
    const TUrlConfMtId tConf = UrlTakeConfMtId(body);
    CUrlConfExchange ex(ev_Url_GetConfVideoList, emUrlGet);
    ex.Path(kRecordersPattern, {tConf.achConfId});
    ex.Trace("%s", "");
    if (!ex.GetOrTrace()) return;
    std::string strForm;
    // NewReply has to run first: Accepted answers false until the reply is parsed, and nothing
    // else in this handler could parse it.
    if (!NewReply(ex, emRspRecorder, strForm) || !ex.Accepted()) return;
    // Stays zeroed when "recorders" is no array or holds no conference recording, so fill then
    // overwrites the recorder kept before with an empty one.
    TUrlRecorder tRecorder{};
    const Json::Value& recorders = JsonMember(ex.Root(), "recorders");
    if (recorders.isArray()) {
        for (const Json::Value& e : recorders) {
            // The first match wins: with the types 2, 1, 1 the second entry is taken and the third
            // is never looked at.
            if (JsonIsInt(e, "recorder_type") && JsonInt(e, "recorder_type") == kConfRecording) {
                tRecorder = ReadRecorder(e);
                break;
            }
        }
    }
    // Captures the local recorder by reference, so it may only run while this handler is still on
    // the stack.
    const auto fill = [&](TUrlConfRecord& rec) { rec.tRecorder = tRecorder; };
    if (TakeAnswer(ev_Url_GetConfVideoList, tConf.achConfId, fill, emRspRecorder,
                   std::move(strForm))) {
        SendUIMessage(UI_FRESH_CONF_VIDEO_NTY, 0, 0);
    }
}

// Asks for the state of one recorder, with achMtId as the second id of the path; an empty achMtId
// refuses the request before it is sent.
void CUrlConfCtrl::OnUrlGetConfVideoInfo(CMessage* pMsg) {
    CUrlMsgBody body(pMsg);
    const TUrlConfMtId tConf = UrlTakeConfMtId(body);
    CUrlConfExchange ex(ev_Url_GetConfVideoInfo, emUrlGet);
    ex.Path(kRecorderStatePattern, {tConf.achConfId, tConf.achMtId});
    ex.Trace("%s", "");
    if (!ex.GetOrTrace()) return;
    // Nothing is taken from the state: the list query carries what the pages show.
    (void)ex.Parse();
}

void CUrlConfCtrl::OnUrlChangeConfVideoInfo(CMessage* pMsg) {
    CUrlMsgBody body(pMsg);
    const TUrlConfMtId tConf = UrlTakeConfMtId(body);
    Json::Value params(Json::objectValue);
    // The two numbers must be taken in the order the sender wrote them. Both are 16 bits wide, so
    // swapping these lines would exchange their values without any error. A body that ends early
    // reads as 0 here.
    params["value"] = body.Take<uint16_t>();
    params["recorder_mode"] = body.Take<uint16_t>();
    CUrlConfExchange ex(ev_Url_ChangeConfVideoInfo, emUrlPut);
    ex.Path(kRecorderStatePattern, {tConf.achConfId, tConf.achMtId});
    ex.Trace("%s", "");
    // The request travels as a POST, with the intended method named in the form body; emUrlPut
    // only sets the kind of the trace lines.
    const bool bAnswered = ex.PostOrTrace(CUrlConfExchange::Params("&_method=PUT&params=", params));
    // bAnswered says only that a reply came, not that the server accepted the change, so the
    // exchange is passed along with it.
    RefreshOrRefuse(ex, bAnswered, ev_Url_GetConfVideoList, tConf);
}

void CUrlConfCtrl::OnUrlStartConfVideo(CMessage* pMsg) {
    CUrlMsgBody body(pMsg);
    const TUrlConfMtId tConf = UrlTakeConfMtId(body);
    TUrlRecordParam tParam = body.Take<TUrlRecordParam>();
    // The record is copied as raw bytes and may hold no zero in its texts; without these two lines
    // SetText could read past the end of a field.
    UrlTerminate(tParam.achVideoName);
    UrlTerminate(tParam.achUlbId);
    CUrlConfExchange ex(ev_Url_StartConfVideo, emUrlPost);
    ex.Path(kRecordersPattern, {tConf.achConfId});
    Json::Value params(Json::objectValue);
    // A name that is not UTF-8 marks the exchange as refused, and PostOrTrace below then fails
    // without sending. The exchange must therefore exist before the parameters are filled.
    ex.SetText(params, "video_name", tParam.achVideoName);
    params["recorder_type"] = tParam.wRecorderType;
    params["publish_mode"] = tParam.wPublishMode;
    params["anonymous"] = tParam.wAnonymous;
    params["recorder_mode"] = tParam.wRecorderMode;
    params["main_stream"] = tParam.wMainStream;
    params["dual_stream"] = tParam.wDualStream;
    ex.SetText(params, "ulb_id", tParam.achUlbId);
    ex.Trace("%s", "");
    const bool bAnswered = ex.PostOrTrace(CUrlConfExchange::Params("&params=", params));
    RefreshOrRefuse(ex, bAnswered, ev_Url_GetConfVideoList, tConf);
}

// Stops the recorder named by achMtId; the mode follows the ids in the message body and goes out
// as a parameter.
void CUrlConfCtrl::OnUrlStopConfVideo(CMessage* pMsg) {
    CUrlMsgBody body(pMsg);
    const TUrlConfMtId tConf = UrlTakeConfMtId(body);
    Json::Value params(Json::objectValue);
    params["recorder_mode"] = body.Take<uint16_t>();
    CUrlConfExchange ex(ev_Url_StopConfVideo, emUrlDelete);
    ex.Path(kRecorderPattern, {tConf.achConfId, tConf.achMtId});
    ex.Trace("%s", "");
    const bool bAnswered =
        ex.PostOrTrace(CUrlConfExchange::Params("&_method=DELETE&params=", params));
    RefreshOrRefuse(ex, bAnswered, ev_Url_GetConfVideoList, tConf);
}

void CUrlConfCtrl::OnUrlGetConfVadInfo(CMessage* pMsg) {
    CUrlMsgBody body(pMsg);
    const TUrlConfMtId tConf = UrlTakeConfMtId(body);
    CUrlConfExchange ex(ev_Url_GetConfVadInfo, emUrlGet);
    ex.Path(kVadPattern, {tConf.achConfId});
    ex.Trace("Conf ID:%s.", tConf.achConfId);
    if (ex.Get() != 0) return;
    std::string strForm;
    if (!NewReply(ex, emRspVad, strForm)) return;
    // Read once here because fill needs it later: a refusal still reaches TakeAnswer, but leaves
    // the voice activation values stored before as they were.
    const bool bAccepted = ex.Accepted();
    const TUrlVadInfo tVad{JsonU16(ex.Root(), "voice_activity_detection"),
                           JsonU16(ex.Root(), "vacinterval")};
    const auto fill = [&](TUrlConfRecord& rec) {
        if (bAccepted) rec.tVadInfo = tVad;
    };
    // A refusal is told too, and kept, so that it is not parsed again while it stays.
    if (TakeAnswer(ev_Url_GetConfVadInfo, tConf.achConfId, fill, emRspVad, std::move(strForm)))
        SendUIMessage(UI_FRESH_CONF_VAD_NTY, 0, 0);
}

// The switch is sent as "state", while the read above finds it under "voice_activity_detection";
// the interval has the same key both ways.
void CUrlConfCtrl::OnUrlChangeConfVadInfo(CMessage* pMsg) {
    CUrlMsgBody body(pMsg);
    const TUrlConfMtId tConf = UrlTakeConfMtId(body);
    Json::Value params(Json::objectValue);
    params["state"] = body.Take<uint16_t>();
    params["vacinterval"] = body.Take<uint16_t>();
    CUrlConfExchange ex(ev_Url_ChangeConfVadInfo, emUrlPut);
    ex.Path(kVadPattern, {tConf.achConfId});
    ex.Trace("Conf ID:%s.", tConf.achConfId);
    const bool bAnswered = ex.Post(CUrlConfExchange::Params("&_method=PUT&params=", params)) == 0;
    RefreshOrRefuse(ex, bAnswered, ev_Url_GetConfVadInfo, tConf);
}
