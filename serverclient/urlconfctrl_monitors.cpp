// Select-to-view, monitors with their key frames and heartbeat, and the far-end camera.
#include <cstring>
#include <string>

#include "protocol/uimsgid.h"
#include "protocol/urlmsgprint.h"
#include "serverclient/httptransport.h"
#include "serverclient/urlapipaths_private.h"
#include "serverclient/urlconfctrl.h"
#include "serverclient/urlconfexchange.h"
#include "serverclient/urlevents.h"

namespace {

// Select-views of this mode alone go into the list.
constexpr int kListedSelViewMode = 1;

// Starts from a zeroed record, and the ids are read from the nested "src" and "dst" objects. An
// element lacking one of them still gives an entry, with those fields empty.
TUrlInspection ReadInspection(const Json::Value& e) {
    TUrlInspection ins{};
    ins.wMode = JsonU16(e, "mode");
    const Json::Value& src = JsonMember(e, "src");
    ins.wSrcType = JsonU16(src, "type");
    JsonText(src, "mt_id", ins.achSrcMtId);
    JsonText(JsonMember(e, "dst"), "mt_id", ins.achDstMtId);
    return ins;
}

// The encryption mode and key sit inside "src", not beside it. The address and port from "dst"
// matter beyond display: OnUrlMonitorHeartBeat sends them back to name the monitor.
TUrlMonitor ReadMonitor(const Json::Value& e) {
    TUrlMonitor mon{};
    mon.wMode = JsonU16(e, "mode");
    const Json::Value& src = JsonMember(e, "src");
    mon.wSrcType = JsonU16(src, "type");
    JsonText(src, "mt_id", mon.achSrcMtId);
    const Json::Value& encrypt = JsonMember(src, "encrypt");
    mon.wEncryptMode = JsonU16(encrypt, "mode");
    JsonText(encrypt, "key", mon.achEncryptKey);
    const Json::Value& dst = JsonMember(e, "dst");
    JsonText(dst, "ip", mon.achDstIp);
    mon.wDstPort = JsonU16(dst, "port");
    return mon;
}

// {"ip": ..., "port": ...} of a monitor's receiving end.
Json::Value Destination(CUrlConfExchange& ex, const char* szIp, uint16_t wPort) {
    // Start, key frame request and heartbeat share this form, so a monitor is named to the server
    // the same way in each.
    Json::Value dst(Json::objectValue);
    ex.SetText(dst, "ip", szIp);
    dst["port"] = wPort;
    return dst;
}

// Takes the id that both ending a monitor and requesting a key frame begin with. The two texts are
// terminated here, before callers use them as C strings in paths and traces.
TUrlMonitorId ReadMonitorId(CUrlMsgBody& body) {
    TUrlMonitorId tId = body.Take<TUrlMonitorId>();
    UrlTerminate(tId.achConfId);
    UrlTerminate(tId.achDstIp);
    return tId;
}

}  // namespace

// The select-view list (bMonitors false) or the monitor list: one GET, the cached-reply rule,
// then the list replaced whole under the cache lock.
void CUrlConfCtrl::ReadViewList(CMessage* pMsg, bool bMonitors) {
    CUrlMsgBody body(pMsg);
    const TUrlConfMtId tConf = UrlTakeConfMtId(body);
    // bMonitors selects the event, reply slot, path, JSON key, target list and UI message. A
    // further kind of list would need each of these choices extended.
    const uint16_t wEvent = bMonitors ? ev_Url_GetConfMonitors : ev_Url_GetConfInspections;
    // Each list has its own slot for the last reply, so a monitor reply is never compared with a
    // select-view reply.
    const size_t nIndex = bMonitors ? emRspMonitor : emRspInspection;
    CUrlConfExchange ex(wEvent, emUrlGet);
    ex.Path(bMonitors ? kMonitorsPattern : kInspectionsPattern, {tConf.achConfId});
    ex.Trace("Conf ID:%s.", tConf.achConfId);
    if (!ex.GetOrTrace()) return;
    std::string strForm;
    // An unchanged, unreadable or refused reply ends here and leaves the kept list as it was.
    if (!NewReply(ex, nIndex, strForm) || !ex.Accepted()) return;
    const Json::Value& array = JsonMember(ex.Root(), bMonitors ? "monitors" : "inspections");
    std::vector<TUrlMonitor> vecMonitor;
    std::vector<TUrlInspection> vecInspection;
    // An answer without the array still counts as an answer: it stores an empty list.
    if (array.isArray()) {
        for (const Json::Value& e : array) {
            // Monitors are taken whatever their mode, select-views only with mode 1. The type is
            // tested first, so that a missing or non-integer mode is not judged by whatever
            // JsonInt returns for it. Modes 1, 2, 1 leave two entries.
            if (bMonitors) {
                vecMonitor.push_back(ReadMonitor(e));
            } else if (JsonIsInt(e, "mode") && JsonInt(e, "mode") == kListedSelViewMode) {
                vecInspection.push_back(ReadInspection(e));
            }
        }
    }
    // Swaps in just the list that was asked for; the other vector is empty at this point and must
    // not reach the record. The replaced list is freed with the local vector, after TakeAnswer has
    // returned.
    const auto fill = [&](TUrlConfRecord& rec) {
        if (bMonitors) {
            rec.vecMonitor.swap(vecMonitor);
        } else {
            rec.vecInspection.swap(vecInspection);
        }
    };
    // The message depends on TakeAnswer having taken the list, so an answer it turns down causes
    // no redraw.
    if (TakeAnswer(wEvent, tConf.achConfId, fill, nIndex, std::move(strForm)))
        SendUIMessage(bMonitors ? UI_CLOUD_MONITORS_NTY : UI_REFRESH_INSPECTION_LIST, 0, 0);
}

void CUrlConfCtrl::OnUrlGetConfInspections(CMessage* pMsg) {
    ReadViewList(pMsg, false);
}

void CUrlConfCtrl::OnUrlGetConfMonitors(CMessage* pMsg) {
    ReadViewList(pMsg, true);
}

// Starts a select-view when the flag behind the record is not 0 and ends one when it is 0. The two
// directions differ in path and tail but share the sending and the outcome handling. The kept list
// is not edited here; the closing message makes the pages read it again.
void CUrlConfCtrl::OnUrlSelViewMid(CMessage* pMsg) {
    CUrlMsgBody body(pMsg);
    TUrlSelView tSel = body.Take<TUrlSelView>();
    const uint32_t dwOn = body.Take<uint32_t>();
    UrlTerminate(tSel.achConfId);
    UrlTerminate(tSel.achSrcMtId);
    UrlTerminate(tSel.achDstMtId);
    CUrlConfExchange ex(ev_Url_SelViewMid, emUrlPost);
    std::string strTail;
    if (dwOn != 0) {
        // A start goes to the collection, with source and destination in the parameters. An end
        // names its target by conference, destination terminal and mode in the path, so the source
        // plays no part in it.
        ex.Path(kInspectionsPattern, {tSel.achConfId});
        Json::Value params(Json::objectValue);
        params["mode"] = tSel.wMode;
        params["src"]["type"] = tSel.wSrcType;
        ex.SetText(params["src"], "mt_id", tSel.achSrcMtId);
        // "dst" is made an object explicitly before SetText writes into it. "src" needs no such
        // line, as assigning its "type" has already made it one.
        params["dst"] = Json::Value(Json::objectValue);
        ex.SetText(params["dst"], "mt_id", tSel.achDstMtId);
        strTail = CUrlConfExchange::Params("&params=", params);
    } else {
        // Kept in a named string so that the pointer passed to Path stays valid for the whole
        // call.
        const std::string strMode = std::to_string(tSel.wMode);
        ex.Path(kInspectionPattern, {tSel.achConfId, tSel.achDstMtId, strMode.c_str()});
        strTail = "&_method=DELETE";
    }
    ex.Trace("Conf ID:%s Mode:%d Src Type:%d Src mt_id:%s Des mt_id:%s.", tSel.achConfId,
             tSel.wMode, tSel.wSrcType, tSel.achSrcMtId, tSel.achDstMtId);
    const bool bAnswered = ex.Post(strTail) == 0;
    // The select-view the operator asked for says its failure; the pages end one of the other
    // mode before each, which the server refuses when there is none.
    const bool bAccepted = tSel.wMode == kListedSelViewMode
                               ? PressAccepted(ex, bAnswered)
                               : ex.Settle(bAnswered) == EmUrlOutcome::accepted;
    if (bAccepted) {
        CUrlMsgPrint::GetInstance()->PrintMsg(emUrlPost, ev_Url_SelViewMid, "URL_SELVIEWMID", "%s",
                                              "Mid select view success！");
    }
    // Answered or not, the pages read the select-views again.
    SendUIMessage(UI_REFRESH_INSPECTION_LIST, 0, 0);
}

void CUrlConfCtrl::OnUrlStartMonitor(CMessage* pMsg) {
    CUrlMsgBody body(pMsg);
    TUrlMonitorReq tReq = body.Take<TUrlMonitorReq>();
    // The texts are terminated before their first use, since the path, the parameters and the
    // trace read them as C strings, and so does the key frame request built from them below.
    UrlTerminate(tReq.achConfId);
    UrlTerminate(tReq.achSrcMtId);
    UrlTerminate(tReq.achDstIp);
    CUrlConfExchange ex(ev_Url_StartMonitor, emUrlPost);
    ex.Path(kMonitorsPattern, {tReq.achConfId});
    Json::Value params(Json::objectValue);
    params["mode"] = tReq.wMode;
    params["src"]["type"] = tReq.wSrcType;
    ex.SetText(params["src"], "mt_id", tReq.achSrcMtId);
    params["video_format"]["format"] = tReq.wVideoFormat;
    params["video_format"]["resolution"] = tReq.wVideoResolution;
    params["video_format"]["frame"] = tReq.wVideoFrame;
    params["video_format"]["bitrate"] = tReq.wVideoBitrate;
    params["audio_format"]["format"] = tReq.wAudioFormat;
    params["audio_format"]["chn_num"] = tReq.wAudioChnNum;
    params["dst"] = Destination(ex, tReq.achDstIp, tReq.wDstPort);
    ex.Trace("Conf ID：%s IP:%s port:%d.", tReq.achConfId, tReq.achDstIp, tReq.wDstPort);
    // A lost answer and a refusal take the same way out: the list is read again and no key frame
    // is requested for a stream that did not start.
    if (!PressAccepted(ex, ex.Post(CUrlConfExchange::Params("&params=", params)) == 0)) {
        // The select-to-watch page reads its monitors again.
        SendUIMessage(UI_CLOUD_MONITORS_NTY, 0, 0);
        return;
    }
    ex.Trace("%s", "Start monitor success!");
    // The new stream starts with a key frame.
    TUrlMonitorId tId{};
    // Copies as many bytes as the target field has, so the matching fields of the request and of
    // TUrlMonitorId must keep the same size. OnUrlReqKeyFrame takes this record back out of the
    // body through ReadMonitorId.
    std::memcpy(tId.achConfId, tReq.achConfId, sizeof tId.achConfId);
    tId.wDstPort = tReq.wDstPort;
    std::memcpy(tId.achDstIp, tReq.achDstIp, sizeof tId.achDstIp);
    // A lost request only delays the picture until the next key frame the server sends.
    (void)Post(ev_Url_ReqKeyFrame, {TUrlBodyPiece{&tId, sizeof tId}}, EmUrlOrigin::followUp);
}

void CUrlConfCtrl::OnUrlEndMonitor(CMessage* pMsg) {
    CUrlMsgBody body(pMsg);
    const TUrlMonitorId tId = ReadMonitorId(body);
    // The tag follows the id in the body. It plays no part in the request and comes back unchanged
    // as the first parameter of the success message.
    const uint8_t byTag = body.Take<uint8_t>();
    CUrlConfExchange ex(ev_Url_EndMonitor, emUrlPost);
    const std::string strPort = std::to_string(tId.wDstPort);
    // A monitor is addressed by conference, receiving address and port together, so monitors on
    // one address are told apart by port. The port becomes decimal text in a named string that
    // outlives the call.
    ex.Path(kMonitorPattern, {tId.achConfId, tId.achDstIp, strPort.c_str()});
    ex.Trace("Conf ID：%s IP:%s port:%d.", tId.achConfId, tId.achDstIp, tId.wDstPort);
    // Without an accepted answer the cancel message is not sent, as the monitor may still be
    // running.
    if (!PressAccepted(ex, ex.Post("&_method=DELETE") == 0)) return;
    ex.Trace("%s", "End monitor success!");
    SendUIMessage(UI_CLOUD_MONITORS_CANCEL_NTY, byTag, 0);
}

// Serves direct requests as well as the follow-up that OnUrlStartMonitor posts. Success is only
// traced, because no kept record changes.
void CUrlConfCtrl::OnUrlReqKeyFrame(CMessage* pMsg) {
    CUrlMsgBody body(pMsg);
    const TUrlMonitorId tId = ReadMonitorId(body);
    CUrlConfExchange ex(ev_Url_ReqKeyFrame, emUrlPost);
    ex.Path(kKeyFramePattern, {tId.achConfId});
    Json::Value params(Json::objectValue);
    params["dst"] = Destination(ex, tId.achDstIp, tId.wDstPort);
    ex.Trace("Conf ID：%s IP:%s port:%d.", tId.achConfId, tId.achDstIp, tId.wDstPort);
    if (PressAccepted(ex, ex.Post(CUrlConfExchange::Params("&params=", params)) == 0))
        ex.Trace("%s", "Request key-frame success!");
}

void CUrlConfCtrl::OnUrlMonitorHeartBeat(CMessage* pMsg) {
    CUrlMsgBody body(pMsg);
    const TUrlConfMtId tConf = UrlTakeConfMtId(body);
    // The handler works on its own copy of the list, so a list read that replaces the kept one
    // during the request does not disturb the loop. The beat covers the monitors known at this
    // moment.
    const std::vector<TUrlMonitor> vecMonitor = GetMonitorList();
    CUrlConfExchange ex(ev_Url_MonitorHeartBeat, emUrlPost);
    ex.Path(kMonitorBeatPattern, {tConf.achConfId});
    // No monitor known: the parameters are null.
    Json::Value params;
    for (const TUrlMonitor& mon : vecMonitor)
        params["monitors"].append(Destination(ex, mon.achDstIp, mon.wDstPort));
    ex.Trace("Conf ID:%s.", tConf.achConfId);
    // The outcome is traced and nothing more: a failed beat neither informs the pages nor changes
    // the monitor list. Parse has to succeed before Accepted is asked on the next line.
    if (ex.Post(CUrlConfExchange::Params("&params=", params)) != 0 || !ex.Parse()) return;
    ex.Trace("%s", ex.Accepted() ? "Conf monitors heart success!" : "Conf monitors heart error!");
}

uint16_t CUrlConfCtrl::FeccCam(TUrlConfMtId tConf, int32_t nState, int32_t nType) {
    // Runs here, on the caller's thread: a camera command is never queued behind "CurlLib".
    UrlTerminate(tConf.achConfId);
    // The record was passed by value, so terminating its texts does not touch the caller's copy.
    UrlTerminate(tConf.achMtId);
    CUrlConfExchange ex(ev_Url_FeccCam, emUrlPost);
    ex.RenewNothing();
    ex.Path(kCameraPattern, {tConf.achConfId, tConf.achMtId});
    Json::Value params(Json::objectValue);
    params["state"] = nState;
    params["type"] = nType;
    ex.Trace("Conf ID:%s Mt ID:%s Action:%d Type:%d.", tConf.achConfId, tConf.achMtId, nState,
             nType);
    // The result tells whether the command was answered, not whether it was obeyed: 1 when the
    // POST fails, 0 for any answer. A refused or unreadable answer also gives 0 and differs only
    // in lacking the success trace.
    if (ex.Post(CUrlConfExchange::Params("&params=", params)) != 0) return 1;
    if (ex.Parse() && ex.Accepted()) ex.Trace("%s", "Fecc Camera success!");
    return 0;
}
