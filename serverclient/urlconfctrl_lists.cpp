// Conference lists with their details, joining, leaving, hanging up and calling up, and the
// chairman.
#include <cstring>

#include "protocol/uimsgid.h"
#include "protocol/urlmsgprint.h"
#include "serverclient/httptransport.h"
#include "serverclient/urlapipaths_private.h"
#include "serverclient/urlconfctrl.h"
#include "serverclient/urlconfexchange.h"
#include "serverclient/urlevents.h"
#include "serverclient/urlpressnotices.h"

namespace {

// Error codes of a chairman change that still mean "read the chairman again".
constexpr int kChairmanReread1 = 20432;
constexpr int kChairmanReread2 = 20434;

// One entry of a conference list; an element that is not an object reads as an empty entry.
TUrlConfInfo ReadConfEntry(const Json::Value& e) {
    // Zeroing the entry leaves wFormat, wResolution and wFrame at 0, since this function doesn't
    // read them; they come from a detail reply in OnUrlGetConfInfo.
    TUrlConfInfo c{};
    c.wValid = 1;
    c.wNeedPassword = JsonU16(e, "need_password");
    c.wSafeConf = JsonU16(e, "safe_conf");
    c.wPreoccupyResource = JsonU16(e, "preoccupy_resource");
    c.wPublicConf = JsonU16(e, "public_conf");
    c.wDuration = JsonU16(e, "duration");
    c.wVacInterval = JsonU16(e, "vacinterval");
    c.wVoiceActivityDetection = JsonU16(e, "voice_activity_detection");
    c.wMute = JsonU16(e, "mute");
    c.wForceBroadcast = JsonU16(e, "force_broadcast");
    c.wConfType = JsonU16(e, "conf_type");
    c.wConfLevel = JsonU16(e, "conf_level");
    c.wMaxJoinMt = JsonU16(e, "max_join_mt");
    c.wDualMode = JsonU16(e, "dual_mode");
    c.wAutoEnd = JsonU16(e, "auto_end");
    c.wEncryptedType = JsonU16(e, "encrypted_type");
    c.wClosedConf = JsonU16(e, "closed_conf");
    c.wSilence = JsonU16(e, "silence");
    c.wVideoQuality = JsonU16(e, "video_quality");
    JsonText(e, "name", c.achName);
    JsonText(e, "conf_id", c.achConfId);
    JsonText(e, "encrypted_key", c.achEncryptedKey);
    JsonText(e, "start_time", c.achStartTime);
    JsonText(e, "end_time", c.achEndTime);
    const Json::Value& creator = JsonMember(e, "creator");
    JsonText(creator, "mobile", c.tCreator.achMobile);
    JsonText(creator, "name", c.tCreator.achName);
    JsonText(creator, "telephone", c.tCreator.achTelephone);
    c.tCreator.wAccountType = JsonU16(creator, "account_type");
    JsonText(creator, "account", c.tCreator.achAccount);
    // This is the bitrate of the list reply. For a conference already cached, ReadConfList
    // replaces it with the cached value.
    c.wBitrate = JsonU16(e, "bitrate");
    return c;
}

// The first entry of list with the conference id, or null.
TUrlConfInfo* FindConf(std::vector<TUrlConfInfo>& list, const char* szConfId, size_t* pIndex) {
    // The returned pointer goes into the vector itself, so it holds only while the list is
    // unchanged; for the cached lists that means while m_csCache is held. Without a match *pIndex
    // keeps its old value.
    for (size_t i = 0; i < list.size(); ++i) {
        if (std::strcmp(list[i].achConfId, szConfId) == 0) {
            if (pIndex != nullptr) *pIndex = i;
            return &list[i];
        }
    }
    return nullptr;
}

// The {"mts": [{"mt_id": id}]} parameters of a removal or hang-up.
Json::Value MtIdParams(CUrlConfExchange& ex, const char* szMtId) {
    Json::Value mt(Json::objectValue);
    ex.SetText(mt, "mt_id", szMtId);
    Json::Value params(Json::objectValue);
    // Indexing creates a null member, and append turns it into an array, so the server gets a
    // one-element list rather than a bare object.
    params["mts"].append(mt);
    return params;
}

}  // namespace

// Serves both lists: bBooked picks the event, path, array name, reply slot and cache vector
// together, so these must stay in step. A usable reply is built into a separate vector, swapped in
// under the lock, then followed by one detail request per conference and a single UI refresh.
void CUrlConfCtrl::ReadConfList(bool bBooked) {
    const uint16_t wEvent = bBooked ? ev_Url_GetOrderConfList : ev_Url_GetStartConfList;
    const char* szArray = bBooked ? "booked_confs" : "confs";
    const size_t nIndex = bBooked ? emRspOrderConf : emRspStartConf;
    std::vector<TUrlConfInfo>& list = bBooked ? m_vecOrderConf : m_vecStartConf;

    CUrlConfExchange ex(wEvent, emUrlGet);
    ex.Path(bBooked ? kBookedPath : kOngoingPath, {});
    ex.Trace("%s", "");
    if (!ex.GetOrTrace("&count=0&start=0")) return;
    std::string strForm;
    if (!NewReply(ex, nIndex, strForm)) return;
    const Json::Value& root = ex.Root();
    if (!ex.Accepted()) {
        if (ex.RefusedWithZero() && JsonIsInt(root, "error_code")) {
            ex.TraceAs(emUrlRecv, "Error！ error_code:%d", JsonInt(root, "error_code"));
        }
        return;
    }
    const Json::Value& array = JsonMember(root, szArray);
    // An accepted reply without an integer total or without the array empties the cache, but it
    // ends here: no reply is kept and no UI refresh goes out.
    if (!JsonIsInt(root, "total") || !array.isArray()) {
        std::lock_guard<std::mutex> guard(m_csCache);
        list.clear();
        return;
    }
    const int nTotal = JsonInt(root, "total");
    // The smaller of the announced total and the real array size bounds the loop. A total of 5
    // with 3 elements reads 3, a total of 2 with 3 elements reads 2, and a negative total reads
    // none instead of wrapping to a huge size_t.
    const size_t n = std::min<size_t>(nTotal > 0 ? static_cast<size_t>(nTotal) : 0, array.size());
    std::vector<TUrlConfInfo> fresh;
    fresh.reserve(n);
    for (Json::ArrayIndex i = 0; i < n; ++i) fresh.push_back(ReadConfEntry(array[i]));
    {
        std::lock_guard<std::mutex> guard(m_csCache);
        // The video format a detail reply brought survives the refresh.
        for (TUrlConfInfo& conf : fresh) {
            // The old entries must be looked up before the assignment below overwrites them. A
            // conference that is new to the list finds none and keeps the values ReadConfEntry
            // gave it.
            if (const TUrlConfInfo* old = FindConf(list, conf.achConfId, nullptr)) {
                conf.wFormat = old->wFormat;
                conf.wResolution = old->wResolution;
                conf.wFrame = old->wFrame;
                conf.wBitrate = old->wBitrate;
            }
        }
        // A copy, not a move: the loop after the lock still reads names and ids from fresh,
        // without holding m_csCache.
        list = fresh;
    }
    for (size_t i = 0; i < fresh.size(); ++i) {
        ex.TraceAs(emUrlRecv, bBooked ? "\nbooked_confs[%d]: name = %s" : "\nconfs[%d]: name = %s",
                   static_cast<int>(i), fresh[i].achName);
        // An entry without id has no details to ask for.
        if (fresh[i].achConfId[0] == '\0') continue;
        // The zeroed achMtId stays empty, which is how OnUrlGetConfInfo tells this background read
        // from one that a dual-stream press waits for.
        TUrlConfMtId tConf{};
        std::memcpy(tConf.achConfId, fresh[i].achConfId, sizeof tConf.achConfId);
        // The details go behind every other request; a conference whose detail is lost keeps
        // its list entry, and the next changed list asks again.
        (void)PostRead(ev_Url_GetConfInfo, &tConf, sizeof tConf, EmUrlOrigin::sweep);
    }
    // Reached only once the list has been taken over; the early returns above leave without
    // keeping their reply. An empty list gets here too, so the pages also learn that the last
    // conference is gone.
    KeepReply(nIndex, std::move(strForm));
    SendUIMessage(UI_REFRESH_CONF_LIST, 0, 0);
}

void CUrlConfCtrl::OnUrlGetOrderConfList(CMessage*) {
    ReadConfList(true);
}

void CUrlConfCtrl::OnUrlGetStartConfList(CMessage*) {
    ReadConfList(false);
}

// Completes a cached conference with its name and first video format. The same answer also settles
// a dual-stream press when the request names a terminal.
void CUrlConfCtrl::OnUrlGetConfInfo(CMessage* pMsg) {
    CUrlMsgBody body(pMsg);
    const TUrlConfMtId tConf = UrlTakeConfMtId(body);
    CUrlConfExchange ex(ev_Url_GetConfInfo, emUrlGet);
    ex.Path(kConfPattern, {tConf.achConfId});
    ex.Trace("%s", "");
    if (ex.Settle(ex.GetOrTrace()) != EmUrlOutcome::accepted) {
        // Naming a terminal, the dual-stream press waits for this answer: the press failed.
        if (tConf.achMtId[0] != '\0')
            TellUrlPressFailure(*this, ev_Url_ConfDual, 0, ex.RefusalCode());
        return;
    }
    const Json::Value& root = ex.Root();
    if (!JsonMember(root, "conf_id").isString()) return;
    // Sent before the video formats are checked, so a waiting press gets its answer even when the
    // reply carries no usable format and the handler returns below.
    if (tConf.achMtId[0] != '\0') {
        SendUIMessage(UI_DUAL_MODE_NTY, JsonInt(root, "dual_mode") != 0 ? 1 : 0, 0);
    }
    TUrlConfInfo detail{};
    JsonText(root, "name", detail.achName);
    // Reading the id into the same kind of field as the list entries gives both the same form,
    // which the strcmp in FindConf relies on.
    JsonText(root, "conf_id", detail.achConfId);
    const Json::Value& formats = JsonMember(root, "video_formats");
    if (!formats.isArray() || formats.empty()) return;
    const Json::Value& first = formats[0];
    if (!JsonIsInt(first, "resolution")) return;
    const uint16_t wResolution = JsonU16(first, "resolution");
    // A resolution of 0 counts as no format: the cached entry, its name included, stays as it was.
    if (wResolution == 0) return;
    bool bFound = false;
    win32::WPARAM wList = 0;
    size_t nAt = 0;
    {
        std::lock_guard<std::mutex> guard(m_csCache);
        // The booked list is searched first, and the started one only if that fails, so an id
        // present in both updates just the booked entry. The UI message carries 0 for booked or 1
        // for started, with the index within that list.
        TUrlConfInfo* conf = FindConf(m_vecOrderConf, detail.achConfId, &nAt);
        if (conf == nullptr) {
            conf = FindConf(m_vecStartConf, detail.achConfId, &nAt);
            wList = 1;
        }
        if (conf != nullptr) {
            std::memcpy(conf->achName, detail.achName, sizeof conf->achName);
            conf->wFormat = JsonU16(first, "format");
            conf->wResolution = wResolution;
            conf->wFrame = JsonU16(first, "frame");
            conf->wBitrate = JsonU16(first, "bitrate");
            bFound = true;
        }
    }
    // Sent after the guard's scope has ended, so m_csCache is not held during the notification. A
    // conference in neither list causes no message.
    if (bFound) SendUIMessage(UI_FRESH_CONF_INFO_NTY, wList, static_cast<win32::LPARAM>(nAt));
}

void CUrlConfCtrl::OnUrlGetConfChairMan(CMessage* pMsg) {
    CUrlMsgBody body(pMsg);
    TUrlConfIdText tConfId = body.Take<TUrlConfIdText>();
    UrlTerminate(tConfId.achConfId);
    CUrlConfExchange ex(ev_Url_GetConfChairMan, emUrlGet);
    ex.Path(kChairmanPattern, {tConfId.achConfId});
    ex.Trace("%s", "");
    if (!ex.GetOrTrace()) return;
    // An answer whose mt_id is not a string is dropped and the stored chairman stands. An empty
    // string passes and clears the role through TakeRole.
    if (!ex.Parse() || !ex.Accepted() || !JsonMember(ex.Root(), "mt_id").isString()) return;
    TakeRole(ev_Url_GetConfChairMan, tConfId.achConfId, JsonMember(ex.Root(), "mt_id").asString());
}

// Stores the terminal that holds a role: the chairman for ev_Url_GetConfChairMan, the speaker for
// any other event. The UI hears of it only if the answer was taken and the matched terminal
// differs from the kept one.
void CUrlConfCtrl::TakeRole(uint16_t wEvent, const char* szConfId, const std::string& strMtId) {
    const bool bChairMan = wEvent == ev_Url_GetConfChairMan;
    const std::string strId = ListedMtId(strMtId);
    bool bChanged = false;
    // The id is stored even when no listed terminal carries it; MatchRole then yields just a
    // cleared entry, from which the id could not be recovered.
    const bool bTaken = TakeAnswer(wEvent, szConfId, [&](TUrlConfRecord& rec) {
        (bChairMan ? rec.strChairManId : rec.strSpeakerId) = strId;
        bChanged = MatchRole(rec, strId, bChairMan ? rec.tChairMan : rec.tSpeaker);
    });
    // The 1 goes with a role already stored in the record. OnUrlSetConfChairMan sends 0 for the
    // same message, having stored nothing.
    if (bTaken && bChanged)
        SendUIMessage(bChairMan ? UI_FRESH_CONF_CHAIRMAN_NTY : UI_FRESH_CONF_SPOKESMAN_NTY, 1, 0);
}

// Passes the id through JsonText into a TUrlMtInfo field and back, so it gets the form that field
// can hold. Comparing the raw text in MatchRole could miss a terminal whose id was changed to fit.
std::string CUrlConfCtrl::ListedMtId(const std::string& strMtId) {
    Json::Value probe(Json::objectValue);
    probe["mt_id"] = strMtId;
    TUrlMtInfo tKey{};
    JsonText(probe, "mt_id", tKey.achMtId);
    return tKey.achMtId;
}

// Looks the id up in the record's terminal list and replaces tKept if the result differs.
// rec.pMtList must not be null when an id is given. With an empty or unlisted id the result is the
// cleared entry, so losing a kept terminal counts as a change, while a second such answer returns
// false.
bool CUrlConfCtrl::MatchRole(const TUrlConfRecord& rec, const std::string& strMtId,
                             TUrlMtInfo& tKept) {
    TUrlMtInfo tFound{};
    tFound.Clear();
    if (!strMtId.empty()) {
        for (const TUrlMtInfo& mt : *rec.pMtList) {
            if (strMtId == mt.achMtId) {
                tFound = mt;
                break;
            }
        }
    }
    if (tFound == tKept) return false;
    tKept = tFound;
    return true;
}

void CUrlConfCtrl::OnUrlSetConfChairMan(CMessage* pMsg) {
    CUrlMsgBody body(pMsg);
    const TUrlConfMtId tConf = UrlTakeConfMtId(body);
    CUrlConfExchange ex(ev_Url_SetConfChairMan, emUrlPut);
    ex.Path(kChairmanPattern, {tConf.achConfId});
    Json::Value params(Json::objectValue);
    ex.SetText(params, "mt_id", tConf.achMtId);
    ex.Trace("%s", "");
    if (PressAccepted(ex,
                      ex.PostOrTrace(CUrlConfExchange::Params("&_method=PUT&params=", params)))) {
        ex.TraceAs(emUrlRecv, "%s", "Set ChairMan success!");
        SendUIMessage(UI_FRESH_CONF_CHAIRMAN_NTY, 0, 0);
        return;
    }
    // Although the press failed, two refusal codes still send the refresh message; any other
    // refusal sends none from here.
    const int nError = ex.RefusalCode();
    if (ex.RefusedWithZero() && (nError == kChairmanReread1 || nError == kChairmanReread2))
        SendUIMessage(UI_FRESH_CONF_CHAIRMAN_NTY, 0, 0);
}

void CUrlConfCtrl::OnUrlJoinConf(CMessage* pMsg) {
    CUrlMsgBody body(pMsg);
    // The request is kept in a member, not a local, so it remains after the handler returns. Both
    // texts are terminated before the path and the parameters read them as C strings.
    m_tJoinMt = body.Take<TUrlJoinMt>();
    UrlTerminate(m_tJoinMt.achConfId);
    UrlTerminate(m_tJoinMt.achAccount);
    CUrlConfExchange ex(ev_Url_JoinConf, emUrlPost);
    ex.Path(kMtsPattern, {m_tJoinMt.achConfId});
    Json::Value mt(Json::objectValue);
    ex.SetText(mt, "account", m_tJoinMt.achAccount);
    mt["account_type"] = m_tJoinMt.byAccountType;
    mt["bitrate"] = m_tJoinMt.wBitrate;
    mt["protocol"] = m_tJoinMt.byProtocol;
    mt["forced_call"] = m_tJoinMt.byForcedCall;
    Json::Value params(Json::objectValue);
    params["mts"].append(mt);
    ex.Trace("%s", "");
    // Post reports success as 0, unlike GetOrTrace and PostOrTrace, whose result is used directly
    // as a bool.
    if (!PressAccepted(ex, ex.Post(CUrlConfExchange::Params("&params=", params)) == 0)) return;
    // Accepted without the account among its endpoints: not joined.
    bool bJoined = false;
    const Json::Value& mts = JsonMember(ex.Root(), "mts");
    // An answer without an mts array leaves bJoined false, so the page is told 0 even though the
    // server accepted the request.
    if (mts.isArray()) {
        for (const Json::Value& e : mts)
            bJoined = bJoined || JsonTextIs(e, "account", m_tJoinMt.achAccount);
    }
    SendUIMessage(UI_JOIN_CONF_NTY, bJoined ? 1 : 0, 0);
}

void CUrlConfCtrl::OnUrlLeaveConf(CMessage* pMsg) {
    CUrlMsgBody body(pMsg);
    const TUrlConfMtId tConf = UrlTakeConfMtId(body);
    // The request goes out through Post; the "_method=DELETE" in its form names the intended verb.
    CUrlConfExchange ex(ev_Url_LeaveConf, emUrlDelete);
    ex.Path(kMtsPattern, {tConf.achConfId});
    const Json::Value params = MtIdParams(ex, tConf.achMtId);
    ex.Trace("%s", "");
    // The pages see the result in the next terminal list.
    (void)PressAccepted(ex,
                        ex.Post(CUrlConfExchange::Params("&_method=DELETE&params=", params)) == 0);
}

void CUrlConfCtrl::OnUrlHangUpMts(CMessage* pMsg) {
    CUrlMsgBody body(pMsg);
    const TUrlConfMtId tConf = UrlTakeConfMtId(body);
    // Must be taken after the ids, because the body is read in order. Zero hangs the terminal up;
    // any other value calls it.
    const uint16_t wCallUp = body.Take<uint16_t>();
    CUrlConfExchange ex(ev_Url_HangUpMts, wCallUp == 0 ? emUrlDelete : emUrlPost);
    ex.Path(kOnlineMtsPattern, {tConf.achConfId});
    const Json::Value params = MtIdParams(ex, tConf.achMtId);
    ex.Trace("Conf ID:%s Mts ID:%s.", tConf.achConfId, tConf.achMtId);
    const char* szTail = wCallUp == 0 ? "&_method=DELETE&params=" : "&params=";
    const bool bAccepted =
        ex.Settle(ex.Post(CUrlConfExchange::Params(szTail, params)) == 0) == EmUrlOutcome::accepted;
    if (bAccepted)
        ex.TraceAs(emUrlRecv, "%s", wCallUp == 0 ? "Hang up success!" : "Call up success!");
    // The panel reads 2 as a hang-up and 3 as a call.
    TellMtsAnswer(ex, tConf, wCallUp == 0 ? 2 : 3, bAccepted);
}
