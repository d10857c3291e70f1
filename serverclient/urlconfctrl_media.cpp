// Chairman poll, picture composition and audio mix.
#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "protocol/uimsgid.h"
#include "protocol/urlmsgprint.h"
#include "serverclient/httptransport.h"
#include "serverclient/urlapipaths_private.h"
#include "serverclient/urlconfctrl.h"
#include "serverclient/urlconfexchange.h"
#include "serverclient/urlevents.h"
#include "serverclient/urlmsgdriver.h"

namespace {

// In a request body each id fills a whole achMtId field, however short its text. ReadMemberIds
// therefore steps by this size, and resizing the field changes the body layout that senders must
// write.
constexpr size_t kMemberIdLen = sizeof(TUrlConfMtId::achMtId);
// The most member ids a request body can carry after the record and its count.
constexpr size_t kMaxBodyMembers = 1335;

// The member count and ids that follow it: never more than the body holds, at most 1,335.
std::vector<std::string> ReadMemberIds(CUrlMsgBody& body) {
    // The count has to be taken before RemainingLength is asked, so that what remains is ids
    // alone.
    const uint16_t wCount = body.Take<uint16_t>();
    // Whole ids only: the division drops a trailing piece shorter than one field.
    const size_t nHeld = body.RemainingLength() / kMemberIdLen;
    // The smallest of the three bounds wins, so a count larger than the body is cut down. A count
    // of 5 with three ids behind it gives n = 3, and a count of 0 gives an empty list. The braces
    // around wCount make the three arguments one type, which std::min needs for a list.
    const size_t n = std::min({size_t{wCount}, nHeld, kMaxBodyMembers});
    std::vector<std::string> ids;
    ids.reserve(n);
    for (size_t i = 0; i < n; ++i) ids.push_back(body.TakeText(kMemberIdLen));
    return ids;
}

// Builds one {"mt_id": ...} element for the members array of the poll and mix requests. The text
// is set through the exchange, so ex has to exist before the ids are turned into JSON.
Json::Value MemberObject(CUrlConfExchange& ex, const char* szMtId) {
    Json::Value member(Json::objectValue);
    ex.SetText(member, "mt_id", szMtId);
    return member;
}

}  // namespace

// ---- chairman poll -------------------------------------------------------------------------

void CUrlConfCtrl::OnUrlGetConfPoll(CMessage* pMsg) {
    // A read that fails, repeats the last reply or is refused returns before anything is stored,
    // so the poll kept so far stays. This differs from the composition and mix reads below, where
    // a refusal clears what was kept.
    CUrlMsgBody body(pMsg);
    const TUrlConfMtId tConf = UrlTakeConfMtId(body);
    CUrlConfExchange ex(ev_Url_GetConfPoll, emUrlGet);
    ex.Path(kPollPattern, {tConf.achConfId});
    ex.Trace("Conf ID:%s.", tConf.achConfId);
    if (!ex.GetOrTrace()) return;
    std::string strForm;
    // NewReply comes first because it parses the reply that Accepted and Root then look at. It
    // also fills strForm, which TakeAnswer receives with the same emRspPoll slot, so that an
    // identical reply can be recognised next time.
    if (!NewReply(ex, emRspPoll, strForm) || !ex.Accepted()) return;
    const Json::Value& root = ex.Root();
    TUrlPollInfo tPoll{};
    tPoll.wMode = JsonU16(root, "mode");
    tPoll.wNum = JsonU16(root, "num");
    tPoll.wState = JsonU16(root, "state");
    tPoll.wKeepTime = JsonU16(root, "keep_time");
    JsonText(JsonMember(root, "cur_poll_mt"), "mt_id", tPoll.achCurMtId);
    std::vector<std::string> vecMembers;
    const Json::Value& members = JsonMember(root, "members");
    // When "members" is missing or not an array, vecMembers stays empty and the stored member list
    // becomes empty too.
    if (members.isArray()) {
        for (const Json::Value& e : members) {
            // An entry without a text id is skipped rather than stored as an empty id, so the
            // stored list can be shorter than the array in the reply.
            if (!JsonMember(e, "mt_id").isString()) continue;
            // Declared inside the loop so that each entry starts from a zeroed buffer and nothing
            // of a longer previous id remains.
            char achId[kMemberIdLen] = {};
            JsonText(e, "mt_id", achId);
            vecMembers.emplace_back(achId);
        }
    }
    // TakeAnswer runs this on the kept record before it returns, so capturing locals by reference
    // is fine. The swap keeps the work under the lock small: the old list moves into vecMembers
    // and is freed when the handler ends.
    const auto fill = [&](TUrlConfRecord& rec) {
        rec.tPollInfo = tPoll;
        rec.vecPollMember.swap(vecMembers);
    };
    // The pages are told only when TakeAnswer reports that the answer was taken. strForm is moved
    // away here and must not be used afterwards.
    if (TakeAnswer(ev_Url_GetConfPoll, tConf.achConfId, fill, emRspPoll, std::move(strForm)))
        SendUIMessage(UI_CLOUD_REFRESH_POLL, 0, 0);
}

void CUrlConfCtrl::OnUrlStartConfPoll(CMessage* pMsg) {
    CUrlMsgBody body(pMsg);
    // The body is read in the order it was packed: conference record, mode, number, keep time,
    // then the member count and ids. Each Take moves the position on, so these lines cannot be
    // reordered.
    const TUrlConfMtId tConf = UrlTakeConfMtId(body);
    const uint16_t wMode = body.Take<uint16_t>();
    const uint16_t wNum = body.Take<uint16_t>();
    const uint16_t wKeepTime = body.Take<uint16_t>();
    const std::vector<std::string> vecIds = ReadMemberIds(body);
    CUrlConfExchange ex(ev_Url_StartConfPoll, emUrlPut);
    ex.Path(kPollPattern, {tConf.achConfId});
    Json::Value params(Json::objectValue);
    params["mode"] = wMode;
    params["num"] = wNum;
    params["keep_time"] = wKeepTime;
    // The "members" key comes into being with the first append. With no ids the request has no
    // such key at all, not an empty array.
    for (const std::string& id : vecIds) params["members"].append(MemberObject(ex, id.c_str()));
    ex.Trace("Conf ID:%s.", tConf.achConfId);
    const bool bAnswered = ex.PostOrTrace(CUrlConfExchange::Params("&_method=PUT&params=", params));
    // The event passed here is that of the poll read, not of this request, because the record
    // itself is not touched: the new poll comes from reading it back.
    RefreshOrRefuse(ex, bAnswered, ev_Url_GetConfPoll, tConf);
}

void CUrlConfCtrl::OnUrlChangeConfPoll(CMessage* pMsg) {
    CUrlMsgBody body(pMsg);
    const TUrlConfMtId tConf = UrlTakeConfMtId(body);
    Json::Value params(Json::objectValue);
    // The value lies before the mode in the body. Two separate statements fix that order, which
    // the arguments of a single call would not.
    params["value"] = body.Take<uint16_t>();
    params["mode"] = body.Take<uint16_t>();
    CUrlConfExchange ex(ev_Url_ChangeConfPoll, emUrlPut);
    ex.Path(kPollStatePattern, {tConf.achConfId});
    ex.Trace("Conf ID:%s.", tConf.achConfId);
    const bool bAnswered = ex.PostOrTrace(CUrlConfExchange::Params("&_method=PUT&params=", params));
    RefreshOrRefuse(ex, bAnswered, ev_Url_GetConfPoll, tConf);
}

// ---- picture composition -------------------------------------------------------------------

void CUrlConfCtrl::OnUrlGetConfMtMxrs(CMessage* pMsg) {
    CUrlMsgBody body(pMsg);
    const TUrlConfMtId tConf = UrlTakeConfMtId(body);
    CUrlConfExchange ex(ev_Url_GetConfMtMxrs, emUrlGet);
    ex.Path(kMxrPattern, {tConf.achConfId});
    ex.Trace("Conf ID:%s.", tConf.achConfId);
    if (ex.Get({}, 1) != 0) return;
    std::string strForm;
    // Accepted is not tested here, unlike in the poll read: a refused reply has to go on to fill,
    // which then clears the kept composition.
    if (!NewReply(ex, emRspMxr, strForm)) return;
    const Json::Value& root = ex.Root();
    // Built apart (the record is large), then copied in under the lock; a refusal ends the
    // composition kept.
    std::unique_ptr<TUrlMxrInfo> fresh;
    if (ex.Accepted()) {
        fresh = std::make_unique<TUrlMxrInfo>();
        fresh->nBroadcast = JsonInt(root, "broadcast");
        fresh->nShowMtName = JsonInt(root, "show_mt_name");
        fresh->nVoiceHint = JsonInt(root, "voice_hint");
        fresh->wMode = JsonU16(root, "mode");
        fresh->nLayout = JsonInt(root, "layout");
        const Json::Value& members = JsonMember(root, "members");
        if (members.isArray()) {
            fresh->wMemberNum = static_cast<uint16_t>(members.size());
            // atMember has a fixed size, so the loop also stops at URL_MAX_MEMBERS, and entries
            // beyond that are not read.
            for (Json::ArrayIndex i = 0; i < members.size() && i < URL_MAX_MEMBERS; ++i) {
                TUrlMxrMember& m = fresh->atMember[i];
                JsonText(members[i], "mt_id", m.achMtId);
                m.wMemberType = JsonU16(members[i], "member_type");
                m.wChnIdx = JsonU16(members[i], "chn_idx");
            }
        }
    }
    // There are three cases. An accepted reply replaces the whole composition. A refused one
    // resets a kept composition whose mode is not 0. A refused one with mode 0 already kept writes
    // nothing, which spares assigning the large record.
    const auto fill = [&](TUrlConfRecord& rec) {
        if (fresh != nullptr) {
            rec.tMxrInfo = *fresh;
        } else if (rec.tMxrInfo.wMode != 0) {
            rec.tMxrInfo = TUrlMxrInfo{};
        }
    };
    if (TakeAnswer(ev_Url_GetConfMtMxrs, tConf.achConfId, fill, emRspMxr, std::move(strForm)))
        SendUIMessage(UI_FRESH_CONF_MXRS_NTY, 0, 0);
}

void CUrlConfCtrl::OnUrlStartConfMxrs(CMessage* pMsg) {
    CUrlMsgBody body(pMsg);
    const TUrlConfMtId tConf = UrlTakeConfMtId(body);
    // Held on the heap because the record is large. Of its fields, just the mode and the layout
    // are used for a start.
    const auto tMxr = std::make_unique<TUrlMxrInfo>(body.Take<TUrlMxrInfo>());
    CUrlConfExchange ex(ev_Url_StartConfMxrs, emUrlPost);
    // Starting posts to kMxrsPattern, while reading, changing and ending the composition use
    // kMxrPattern.
    ex.Path(kMxrsPattern, {tConf.achConfId});
    Json::Value params(Json::objectValue);
    params["mode"] = tMxr->wMode;
    params["layout"] = tMxr->nLayout;
    // A composition starts with voice hint, broadcast and names on, whatever the record says.
    params["voice_hint"] = 1;
    params["broadcast"] = 1;
    params["show_mt_name"] = 1;
    ex.Trace("Conf ID:%s.", tConf.achConfId);
    const bool bAnswered = ex.PostOrTrace(CUrlConfExchange::Params("&params=", params));
    RefreshOrRefuse(ex, bAnswered, ev_Url_GetConfMtMxrs, tConf);
}

void CUrlConfCtrl::OnUrlChangeConfMxrs(CMessage* pMsg) {
    CUrlMsgBody body(pMsg);
    const TUrlConfMtId tConf = UrlTakeConfMtId(body);
    const auto tMxr = std::make_unique<TUrlMxrInfo>(body.Take<TUrlMxrInfo>());
    CUrlConfExchange ex(ev_Url_ChangeConfMxrs, emUrlPost);
    ex.Path(kMxrPattern, {tConf.achConfId});
    Json::Value params(Json::objectValue);
    params["mode"] = tMxr->wMode;
    params["layout"] = tMxr->nLayout;
    // A change sends these three switches as the record has them, whereas a start forces them to
    // 1. The caller must therefore fill in the current values, or the change will alter them.
    params["broadcast"] = tMxr->nBroadcast;
    params["voice_hint"] = tMxr->nVoiceHint;
    params["show_mt_name"] = tMxr->nShowMtName;
    // Walks the whole array and does not look at wMemberNum, so used slots may have gaps between
    // them. Slots with types 1, 0 and 2 give two members, each with its own chn_idx. The reference
    // is not const because UrlTerminate writes into the slot.
    for (TUrlMxrMember& m : tMxr->atMember) {
        if (m.wMemberType == 0) continue;
        UrlTerminate(m.achMtId);
        Json::Value member(Json::objectValue);
        member["chn_idx"] = m.wChnIdx;
        member["member_type"] = m.wMemberType;
        // An id goes along for type 1 alone; a member of another type is described by its channel
        // and type.
        if (m.wMemberType == 1) ex.SetText(member, "mt_id", m.achMtId);
        params["members"].append(member);
    }
    ex.Trace("Conf ID:%s.", tConf.achConfId);
    const bool bAnswered = ex.PostOrTrace(CUrlConfExchange::Params("&params=", params));
    RefreshOrRefuse(ex, bAnswered, ev_Url_GetConfMtMxrs, tConf);
}

void CUrlConfCtrl::OnUrlEndConfMxrs(CMessage* pMsg) {
    CUrlMsgBody body(pMsg);
    const TUrlConfMtId tConf = UrlTakeConfMtId(body);
    CUrlConfExchange ex(ev_Url_EndConfMxrs, emUrlDelete);
    ex.Path(kMxrPattern, {tConf.achConfId});
    ex.Trace("Conf ID:%s.", tConf.achConfId);
    // Answered or not, the pages read the composition again.
    if (PressAccepted(ex, ex.Post("&_method=DELETE") == 0)) {
        (void)TakeAnswer(ev_Url_EndConfMxrs, tConf.achConfId, [](TUrlConfRecord& rec) {
            // Needed for an accepted end only, and skipped when no composition is kept. No reply
            // form is passed to TakeAnswer, since this answer is not one of the cached reads.
            if (rec.tMxrInfo.wMode != 0) rec.tMxrInfo = TUrlMxrInfo{};
        });
    }
    SendUIMessage(UI_FRESH_CONF_MXRS_NTY, 0, 0);
}

// ---- audio mix -----------------------------------------------------------------------------

void CUrlConfCtrl::OnUrlGetConfMixInfo(CMessage* pMsg) {
    CUrlMsgBody body(pMsg);
    const TUrlConfMtId tConf = UrlTakeConfMtId(body);
    CUrlConfExchange ex(ev_Url_GetConfMixInfo, emUrlGet);
    ex.Path(kMixPattern, {tConf.achConfId});
    ex.Trace("Conf ID:%s.", tConf.achConfId);
    // A request that gets no answer leaves the kept mix alone; only a refusal that was actually
    // received clears it.
    if (ex.Get() != 0) return;
    std::string strForm;
    if (!NewReply(ex, emRspMix, strForm)) return;
    // A refused read leaves no mix.
    auto fresh = std::make_unique<TUrlMixInfo>();
    fresh->Clear();
    if (ex.Accepted()) {
        const Json::Value& root = ex.Root();
        fresh->wMode = JsonU16(root, "mode");
        const Json::Value& members = JsonMember(root, "members");
        if (members.isArray()) {
            fresh->wMemberNum = static_cast<uint16_t>(members.size());
            // Bounded by the reply and by the fixed size of aachMtId, whichever ends first.
            for (Json::ArrayIndex i = 0; i < members.size() && i < URL_MAX_MEMBERS; ++i)
                JsonText(members[i], "mt_id", fresh->aachMtId[i]);
        }
    }
    // The mix is replaced whole in both cases: with the values read, or with the cleared record
    // after a refusal.
    const auto fill = [&](TUrlConfRecord& rec) { rec.tMixInfo = *fresh; };
    if (TakeAnswer(ev_Url_GetConfMixInfo, tConf.achConfId, fill, emRspMix, std::move(strForm)))
        SendUIMessage(UI_CLOUD_CONF_MIX_NTY, 0, 0);
}

void CUrlConfCtrl::OnUrlStartConfMix(CMessage* pMsg) {
    CUrlMsgBody body(pMsg);
    const TUrlConfMtId tConf = UrlTakeConfMtId(body);
    const auto tMix = std::make_unique<TUrlMixInfo>(body.Take<TUrlMixInfo>());
    CUrlConfExchange ex(ev_Url_StartConfMix, emUrlPost);
    ex.Path(kMixsPattern, {tConf.achConfId});
    Json::Value params(Json::objectValue);
    params["mode"] = tMix->wMode;
    // Every slot is looked at, and an empty id marks an unused one, so ids need not be packed at
    // the front. Each slot is terminated before its first character is tested and before it is
    // used as text.
    for (auto& achId : tMix->aachMtId) {
        UrlTerminate(achId);
        if (achId[0] != '\0') params["members"].append(MemberObject(ex, achId));
    }
    ex.Trace("Conf ID:%s.", tConf.achConfId);
    const bool bAnswered = ex.Post(CUrlConfExchange::Params("&params=", params)) == 0;
    RefreshOrRefuse(ex, bAnswered, ev_Url_GetConfMixInfo, tConf);
}

void CUrlConfCtrl::OnUrlEndConfMix(CMessage* pMsg) {
    CUrlMsgBody body(pMsg);
    const TUrlConfMtId tConf = UrlTakeConfMtId(body);
    CUrlConfExchange ex(ev_Url_EndConfMix, emUrlDelete);
    ex.Path(kMixPattern, {tConf.achConfId});
    ex.Trace("Conf ID:%s.", tConf.achConfId);
    // The kept mix is not cleared here, unlike the composition in OnUrlEndConfMxrs; the event of
    // the mix read is handed over instead.
    RefreshOrRefuse(ex, ex.Get("&_method=DELETE") == 0, ev_Url_GetConfMixInfo, tConf);
}

// Common body of adding and removing mix members. bAdd chooses the event, the method and the
// request tail, and these three have to agree. The kept mix is left alone, as its read event goes
// to RefreshOrRefuse.
void CUrlConfCtrl::ChangeMixMembers(CMessage* pMsg, bool bAdd) {
    CUrlMsgBody body(pMsg);
    const TUrlConfMtId tConf = UrlTakeConfMtId(body);
    const std::vector<std::string> vecIds = ReadMemberIds(body);
    // Each id once, in byte order.
    const std::set<std::string> setIds(vecIds.begin(), vecIds.end());
    CUrlConfExchange ex(bAdd ? ev_Url_AddConfMixMembers : ev_Url_DelConfMixMembers,
                        bAdd ? emUrlPost : emUrlDelete);
    ex.Path(kMixMembersPattern, {tConf.achConfId});
    Json::Value params;  // null when there is no id
    // Iterating the set drops repeats and fixes the order: ids B, A, B in the body are sent as A,
    // B.
    for (const std::string& id : setIds) params["members"].append(MemberObject(ex, id.c_str()));
    ex.Trace("Conf ID:%s.", tConf.achConfId);
    // Both directions go out as a POST to the same path, so the _method field is what turns the
    // request into a removal.
    const char* szTail = bAdd ? "&params=" : "&_method=DELETE&params=";
    const bool bAnswered = ex.PostOrTrace(CUrlConfExchange::Params(szTail, params));
    RefreshOrRefuse(ex, bAnswered, ev_Url_GetConfMixInfo, tConf);
}

void CUrlConfCtrl::OnUrlAddConfMixMembers(CMessage* pMsg) {
    ChangeMixMembers(pMsg, true);
}

void CUrlConfCtrl::OnUrlDelConfMixMembers(CMessage* pMsg) {
    ChangeMixMembers(pMsg, false);
}
