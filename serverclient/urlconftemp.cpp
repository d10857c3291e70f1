/*
 * Keeps a client-side cache of public and personal conference templates in step with a server's
 * HTTP interface, and starts conferences from a template. The public methods only post messages to
 * the session; the On... handlers registered for those events take the message bodies, run the
 * HTTP exchange, and report through UI notices and traces. A list reply fills the cache with heads
 * and queues one follow-up request per template, whose reply adds the details to the entry with
 * the same id. Create, modify and conference requests turn a record into JSON and share one
 * posting path, where anything but an acceptance ends in a failure notice. Both cached lists are
 * guarded by m_csTemp, which is held for cache access and not during an exchange.
 */
#include "serverclient/urlconftemp.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <sstream>
#include <utility>

#include "protocol/uimsgid.h"
#include "protocol/urlmsgprint.h"
#include "serverclient/curlsession.h"
#include "serverclient/httptransport.h"
#include "serverclient/urlapipaths_private.h"
#include "serverclient/urlevents.h"
#include "serverclient/urlpressnotices.h"
#include "serverclient/urlmsgdriver.h"
#include "serverclient/userdata50.h"

namespace {

// Begins with '&' because the account token field goes before it; the other fragments appended
// after TokenField do the same.
constexpr char kListQuery[] = "&count=0&order=1&start=0";
constexpr char kRefused[] = "\n bad template id or text, request refused";
// Size of the id buffer including its terminator, so an id has at most kTemplateIdLen - 1
// characters. Taken from the record's own field, so the bare id buffers here follow if that field
// is resized.
constexpr size_t kTemplateIdLen = sizeof(TUrlTempHead::achTemplateId);

// Describes a value by address and size without copying it, so the value must stay alive until the
// post call has taken it. Records go out as their raw bytes, which is why they must be free of
// pointers.
template <class T>
TUrlBodyPiece Piece(const T& value) {
    // For a char array T is deduced as the array type, so sizeof gives the whole buffer and not
    // the size of a pointer.
    return TUrlBodyPiece{&value, sizeof value};
}

// The message body copied into a zeroed buffer of nCap bytes: bytes beyond the body stay zero.
void CopyBody(const CMessage* pMsg, void* pOut, size_t nCap) {
    // Zeroing first makes a short or absent body well defined: a null message, or one without
    // content, leaves a record of zeros instead of leftover heap or stack bytes.
    std::memset(pOut, 0, nCap);
    // The smaller of the two sizes wins: a body longer than the record is cut at nCap, a shorter
    // one fills only the front.
    if (pMsg != nullptr && pMsg->content != nullptr)
        std::memcpy(pOut, pMsg->content, std::min<size_t>(pMsg->length, nCap));
}

// The token is URL-encoded because it stands in a query string or form body, where characters such
// as '&' or '+' would otherwise change its meaning. The unencoded copy is wiped as soon as the
// field is built; the returned field still carries the token in encoded form.
std::string TokenField() {
    std::string strToken = CUserData50::GetInstance()->GetAccountToken();
    std::string strField = "account_token=" + UrlEncode(strToken);
    WipeString(strToken);
    return strField;
}

// No separator is put between address and path.
std::string ServerUrl(const std::string& strPath) {
    return "http://" + CUserData50::GetInstance()->GetServerAddr() + strPath;
}

// One GET of the path: its outcome, the reply parsed in root.
EmUrlOutcome GetOutcome(const std::string& strPath, const std::string& strParams,
                        Json::Value& root) {
    // The transport writes the reply into this stream through HttpGetWrite, so the stream must
    // outlive the call.
    std::ostringstream reply;
    const bool bAnswered = HttpGet(&HttpGetWrite, ServerUrl(strPath), TokenField() + strParams,
                                   CUserData50::GetInstance()->GetCookie(), &reply, 0,
                                   RunningUrlSessionRenewer()) == 0;
    // Called after a failed transfer as well: bAnswered tells a missing answer apart from one that
    // came but cannot be read or was refused.
    return SettleUrlReply(bAnswered, reply.str(), root);
}

// A GET of the path ended: true when accepted, else its failure told through ctrl.
bool GetAccepted(CQvxDispEvent& ctrl, uint16_t wEvent, const std::string& strPath,
                 const std::string& strParams, Json::Value& root) {
    // Callers can simply return on false, since the failure has been told by then. The path
    // doubles as the label of the exchange.
    const EmUrlOutcome emOutcome = GetOutcome(strPath, strParams, root);
    return UrlExchangeEnded(ctrl, wEvent, strPath.c_str(), emOutcome, UrlRefusalCode(root));
}

// A request refused before any exchange (its id or text cannot go): traced, and told as a
// request that brought no answer.
void RefuseBeforeExchange(CQvxDispEvent& ctrl, uint16_t wEvent, const char* szLabel) {
    // The refusal text is passed as an argument to "%s" and not as the format itself. No reply
    // exists at this point, so the refusal code that follows is 0.
    CUrlMsgPrint::GetInstance()->PrintMsg(emUrlRecv, wEvent, szLabel, "%s", kRefused);
    (void)UrlExchangeEnded(ctrl, wEvent, szLabel, EmUrlOutcome::unanswered, 0);
}

// One POST of the path with the form fields after the token; the whole reply in out.
int PostFormText(const std::string& strPath, std::string strFields, std::string& out) {
    // The token field leads and the caller's fields follow, which is why those bring their own
    // '&'.
    std::string strBody = TokenField() + strFields;
    // strFields is taken by value so that it can be wiped here: once joined into strBody it is a
    // second copy of text that may hold passwords.
    WipeString(strFields);
    std::ostringstream reply;
    const int res = HttpPost(&HttpGetWrite, ServerUrl(strPath), strBody,
                             CUserData50::GetInstance()->GetCookie(), &reply, false,
                             RunningUrlSessionRenewer());
    // Only after HttpPost has returned, since the transport reads the body during the call.
    WipeString(strBody);
    // Filled even when the transfer failed; the return value, 0 for success, says whether the text
    // counts as an answer.
    out = reply.str();
    return res;
}

// The "&params=" field of a body object (it holds passwords: wiped on the way).
std::string ParamsField(const Json::Value& body) {
    // The plain JSON is wiped here once encoded. The encoded field goes back to the caller and is
    // wiped in PostFormText after it has been joined into the request body.
    std::string strJson = WriteJsonParams(body);
    std::string strField = "&params=" + UrlEncode(strJson);
    WipeString(strJson);
    return strField;
}

// Keeps the low 16 bits of the number: 65535 stays as it is, 65536 becomes 0 and -1 becomes 65535.
// No range check is made.
uint16_t U16(const Json::Value& obj, const char* szKey) {
    return static_cast<uint16_t>(JsonInt(obj, szKey));
}

// The cast to the JSON library's own 64-bit type selects one constructor of Json::Value, whatever
// integer type the record field has.
Json::Value Int(int64_t n) {
    return Json::Value(static_cast<Json::Int64>(n));
}

// Fills the head from one entry of a list reply. The password is not among these members; for
// personal templates it comes with the detail reply, in OnUrlGetPersonTempDetail.
void ReadHead(const Json::Value& o, TUrlTempHead& h) {
    JsonText(o, "template_id", h.achTemplateId);
    JsonText(o, "name", h.achName);
    h.wBitrate = U16(o, "bitrate");
    h.wClosedConf = U16(o, "closed_conf");
    h.wSafeConf = U16(o, "safe_conf");
    h.wEncryptedType = U16(o, "encrypted_type");
    h.wConfType = U16(o, "conf_type");
    h.wPublicConf = U16(o, "public_conf");
    h.wMute = U16(o, "mute");
    h.wSilence = U16(o, "silence");
    h.wVideoQuality = U16(o, "video_quality");
    h.wOneReforming = U16(o, "one_reforming");
    JsonText(o, "encrypted_key", h.achEncryptedKey);
    h.wDualMode = U16(o, "dual_mode");
    h.wVoiceActivityDetection = U16(o, "voice_activity_detection");
    h.wResolution = U16(o, "resolution");
    h.wMaxJoinMt = U16(o, "max_join_mt");
}

// URL_TEMP_SETTINGS applies the given macro to each (field, key) pair of the settings. WriteCommon
// expands the same table, so a setting added there is both read and sent. T may be either template
// record, as both have fields of these names.
template <class T>
void ReadSettings(const Json::Value& o, T& t) {
#define URL_TEMP_READ_SETTING(field, key) t.field = U16(o, key);
    URL_TEMP_SETTINGS(URL_TEMP_READ_SETTING)
#undef URL_TEMP_READ_SETTING
}

// These fields are wider than the 16-bit settings, so the numbers are stored without going through
// U16.
void ReadVideoFormat(const Json::Value& o, TUrlVideoFormat& f) {
    f.nFormat = JsonInt(o, "format");
    f.nResolution = JsonInt(o, "resolution");
    f.nFrame = JsonInt(o, "frame");
    f.nBitrate = JsonInt(o, "bitrate");
}

// A reply without this account leaves the record's values as they were: zeros after a fresh list,
// or what an earlier detail brought.
void ReadAccount(const Json::Value& o, TUrlTempAccount& a) {
    if (!o.isObject()) return;
    JsonText(o, "name", a.achName);
    JsonText(o, "account", a.achAccount);
    a.wAccountType = U16(o, "account_type");
}

// The heads of a template list reply, up to "total" entries of its array (compared unsigned: a
// negative total sets no limit); false when the reply has no integer total or no array.
template <class T>
bool ReadTempHeads(const Json::Value& root, const char* szArray, std::vector<T>& vecOut) {
    const Json::Value& list = JsonMember(root, szArray);
    // Nothing has been appended yet when this fails, so the caller's vector stays as it was passed
    // in.
    if (!JsonIsInt(root, "total") || !list.isArray()) return false;
    // With total 3 and five entries in the array, three heads are read; with total 5 and three
    // entries, also three. A total of -1 becomes 4294967295, so the array's own size is the limit.
    const auto dwTotal = static_cast<uint32_t>(JsonInt(root, "total"));
    for (Json::ArrayIndex i = 0; i < dwTotal && i < list.size(); ++i) {
        vecOut.emplace_back();
        // Everything a list entry does not carry, such as settings, accounts and video formats,
        // starts at zero and stays so until the detail reply arrives.
        vecOut.back().Clear();
        ReadHead(list[i], vecOut.back().tHead);
    }
    return true;
}

// The members both template bodies share, from the head, the settings and the formats.
template <class T>
bool WriteCommon(const T& t, Json::Value& out) {
    const TUrlTempHead& h = t.tHead;
    // Starts from an empty object, so anything the caller had put into out is lost. Members
    // specific to one kind of template must therefore be added after this call.
    out = Json::Value(Json::objectValue);
    // A text that cannot be put into the JSON stops the build. out is then only partly filled, and
    // the false result has to reach PostBody so that it is not sent.
    if (!JsonSetText(out, "name", h.achName) ||
        !JsonSetText(out, "encrypted_key", h.achEncryptedKey)) {
        return false;
    }
    // Pairs each JSON key with its head value, so that a single loop writes them. The head's
    // resolution is not in this table; resolutions go up inside video_formats.
    const struct {
        const char* key;
        uint16_t value;
    } head[] = {{"bitrate", h.wBitrate},
                {"closed_conf", h.wClosedConf},
                {"safe_conf", h.wSafeConf},
                {"encrypted_type", h.wEncryptedType},
                {"conf_type", h.wConfType},
                {"public_conf", h.wPublicConf},
                {"mute", h.wMute},
                {"silence", h.wSilence},
                {"video_quality", h.wVideoQuality},
                {"one_reforming", h.wOneReforming},
                {"dual_mode", h.wDualMode},
                {"voice_activity_detection", h.wVoiceActivityDetection},
                {"max_join_mt", h.wMaxJoinMt}};
    for (const auto& m : head) out[m.key] = Int(m.value);
#define URL_TEMP_WRITE_SETTING(field, key) out[key] = Int(t.field);
    // The writing side of the table that ReadSettings reads with.
    URL_TEMP_SETTINGS(URL_TEMP_WRITE_SETTING)
#undef URL_TEMP_WRITE_SETTING
    Json::Value& formats = out["video_formats"] = Json::Value(Json::arrayValue);
    // Every slot of the record is sent, filled or not, so the array's length and order match the
    // record and the formats read back by the detail handlers keep their positions.
    for (const TUrlVideoFormat& f : t.atVideoFormat) {
        Json::Value v(Json::objectValue);
        v["format"] = Int(f.nFormat);
        v["resolution"] = Int(f.nResolution);
        v["frame"] = Int(f.nFrame);
        v["bitrate"] = Int(f.nBitrate);
        formats.append(v);
    }
    // Indexing the new "dcs" member turns it into an object, so it needs no explicit creation.
    out["dcs"]["mode"] = Int(t.wDcsMode);
    return true;
}

// out is usually a member just created by operator[] in the parent object, and is replaced by an
// object here. False means that the name or the account could not be written.
bool WriteAccount(const TUrlTempAccount& a, Json::Value& out) {
    out = Json::Value(Json::objectValue);
    out["account_type"] = Int(a.wAccountType);
    return JsonSetText(out, "name", a.achName) && JsonSetText(out, "account", a.achAccount);
}

// The template id as a path segment; false (and the refusal told) when it cannot be one.
bool TempPath(CQvxDispEvent& ctrl, std::string& strPath, const char* szPattern, const char* szId,
              uint16_t wEvent) {
    // The pattern serves as the label of a refusal, because no finished path exists in that case.
    if (BuildUrlPath(strPath, szPattern, {szId})) return true;
    RefuseBeforeExchange(ctrl, wEvent, szPattern);
    return false;
}

// The record of a message whose template id names the path; null (and the refusal told) when
// the id cannot be a path segment.
template <class T>
std::unique_ptr<T> RecordWithPath(CQvxDispEvent& ctrl, const CMessage* pMsg, const char* szPattern,
                                  uint16_t wEvent, std::string& strPath) {
    auto record = std::make_unique<T>();
    CopyBody(pMsg, record.get(), sizeof *record);
    // The id came as raw bytes and may fill its field completely. The terminator is forced before
    // the id is read as text, here for the path and later for the traces.
    record->tHead.achTemplateId[kTemplateIdLen - 1] = '\0';
    if (!TempPath(ctrl, strPath, szPattern, record->tHead.achTemplateId, wEvent)) return nullptr;
    return record;
}

}  // namespace

// The handler map is complete when the constructor ends, before a request can be made through this
// object. The session is used by each request method and must stay valid for as long as requests
// are made.
CUrlConfTemp::CUrlConfTemp(CurlSession* pSession) : m_pSession(pSession) {
    BuildEventsMap();
}

CUrlConfTemp::~CUrlConfTemp() = default;

// Ties each event to the handler that takes its body. A new request needs an entry here as well as
// the method that posts it, and both sides must agree on the layout of the body.
void CUrlConfTemp::BuildEventsMap() {
    RegisterHandler(ev_Url_GetConfTemp, &CUrlConfTemp::OnUrlGetConfTemp);
    RegisterHandler(ev_Url_GetPubTempDetail, &CUrlConfTemp::OnUrlGetPubTempDetail);
    RegisterHandler(ev_Url_CreatePubTemp, &CUrlConfTemp::OnUrlCreatePubTemp);
    RegisterHandler(ev_Url_ModifyPubTemp, &CUrlConfTemp::OnUrlModifyPubTemp);
    RegisterHandler(ev_Url_GetPersonTemp, &CUrlConfTemp::OnUrlGetPersonTemp);
    RegisterHandler(ev_Url_GetPersonTempDetail, &CUrlConfTemp::OnUrlGetPersonTempDetail);
    RegisterHandler(ev_Url_CreatePersonTemp, &CUrlConfTemp::OnUrlCreatePersonTemp);
    RegisterHandler(ev_Url_ModifyPersonTemp, &CUrlConfTemp::OnUrlModifyPersonTemp);
    RegisterHandler(ev_Url_DeletePersonTemp, &CUrlConfTemp::OnUrlDeletePersonTemp);
    RegisterHandler(ev_Url_CreatConf, &CUrlConfTemp::OnUrlCreatConf);
}

// ---- requests and copy-outs ----------------------------------------------------------------

uint16_t CUrlConfTemp::GetConfTemp() {
    return UrlPostPress(*this, *m_pSession, ev_Url_GetConfTemp);
}

uint16_t CUrlConfTemp::ModifyPubTemp(const TUrlPubTemp& tTemp) {
    // The whole record travels, id included: the handler builds the path from the id and the JSON
    // from the rest.
    return UrlPostPress(*this, *m_pSession, ev_Url_ModifyPubTemp, {Piece(tTemp)});
}

uint16_t CUrlConfTemp::CreatePubTemp(const TUrlPubTemp& tTemp) {
    return UrlPostPress(*this, *m_pSession, ev_Url_CreatePubTemp, {Piece(tTemp)});
}

uint16_t CUrlConfTemp::GetPersonTemp() {
    return UrlPostPress(*this, *m_pSession, ev_Url_GetPersonTemp);
}

uint16_t CUrlConfTemp::CreatePersonTemp(const TUrlPersonTemp& tTemp) {
    return UrlPostPress(*this, *m_pSession, ev_Url_CreatePersonTemp, {Piece(tTemp)});
}

uint16_t CUrlConfTemp::ModifyPersonTemp(const TUrlPersonTemp& tTemp) {
    return UrlPostPress(*this, *m_pSession, ev_Url_ModifyPersonTemp, {Piece(tTemp)});
}

uint16_t CUrlConfTemp::DeletePersonTemp(const TUrlPersonTemp& tTemp) {
    // Only the id in the head matters here, since the handler sends no other part of the record.
    return UrlPostPress(*this, *m_pSession, ev_Url_DeletePersonTemp, {Piece(tTemp)});
}

uint16_t CUrlConfTemp::CreatConf(const TUrlPersonTemp& tTemp, uint32_t dwDuration) {
    // The order of the two pieces is part of the contract: OnUrlCreatConf reads the record first
    // and the duration directly behind it.
    return UrlPostPress(*this, *m_pSession, ev_Url_CreatConf, {Piece(tTemp), Piece(dwDuration)});
}

uint16_t CUrlConfTemp::GetPersonTempDetail(const char* szTemplateId) {
    // Marks the request as a command of its own; the list handler posts the same request as a
    // follow-up through PostPersonTempDetail.
    return PostPersonTempDetail(EmUrlOrigin::command, szTemplateId);
}

uint16_t CUrlConfTemp::PostPersonTempDetail(EmUrlOrigin emOrigin, const char* szTemplateId) {
    // The buffer starts zeroed and strncpy leaves its last byte alone, so the id is terminated
    // even when a longer text is cut. A null id is posted as an empty text. The whole buffer goes
    // out, which is the size the handler reads.
    char achId[kTemplateIdLen] = {};
    if (szTemplateId != nullptr) std::strncpy(achId, szTemplateId, sizeof achId - 1);
    return m_pSession->PostRequest(emOrigin, ev_Url_GetPersonTempDetail, {Piece(achId)});
}

uint16_t CUrlConfTemp::GetPubTempDetail(const TUrlPubTemp* pTemp) {
    // The public list's handler asks for each template's detail in turn.
    if (pTemp == nullptr)
        return m_pSession->PostRequest(EmUrlOrigin::followUp, ev_Url_GetPubTempDetail);
    return m_pSession->PostRequest(EmUrlOrigin::followUp, ev_Url_GetPubTempDetail, {Piece(*pTemp)});
}

std::vector<TUrlPubTemp> CUrlConfTemp::GetPubTempList() {
    // The lock covers the copying into the return value. The caller gets its own list, which later
    // replies do not change and which needs no lock to read.
    std::lock_guard<std::mutex> guard(m_csTemp);
    return m_vecPubTemp;
}

std::vector<TUrlPersonTemp> CUrlConfTemp::GetPersonTempList() {
    std::lock_guard<std::mutex> guard(m_csTemp);
    return m_vecPersonTemp;
}

// ---- template bodies -----------------------------------------------------------------------

bool CUrlConfTemp::BuildTempBody(const TUrlPubTemp& tTemp, Json::Value& out) {
    // A public template is sent with the shared members alone: no password, no accounts, no
    // duration and no invited members.
    return WriteCommon(tTemp, out);
}

bool CUrlConfTemp::BuildPersonTempBody(const TUrlPersonTemp& tTemp, int64_t nDuration,
                                       Json::Value& out) {
    // The order counts: WriteCommon resets out to an empty object, so it must run before the
    // password and the accounts are added. The chain stops at the first text that cannot be
    // written.
    if (!WriteCommon(tTemp, out) || !JsonSetText(out, "password", tTemp.tHead.achPassword) ||
        !WriteAccount(tTemp.tSpeaker, out["speaker"]) ||
        !WriteAccount(tTemp.tChairman, out["chairman"])) {
        return false;
    }
    // Passed separately from the record because its source differs: create and modify hand in the
    // template's wDuration, a conference start the duration given with the request.
    out["duration"] = Int(nDuration);
    // The count comes from the caller's record and may exceed the array, so it is limited to the
    // array's size before it is used as an index bound.
    const uint16_t wCount = std::min(tTemp.wInviteMemberNum, URL_TEMP_MAX_MEMBERS);
    // Without members the "invite_members" key is left out altogether, instead of being sent as an
    // empty array.
    if (wCount == 0) return true;
    Json::Value& members = out["invite_members"] = Json::Value(Json::arrayValue);
    for (uint16_t i = 0; i < wCount; ++i) {
        const TUrlInviteMember& m = tTemp.atInviteMember[i];
        Json::Value v(Json::objectValue);
        if (!JsonSetText(v, "name", m.achName) || !JsonSetText(v, "account", m.achAccount))
            return false;
        v["account_type"] = Int(m.byAccountType);
        v["protocol"] = Int(m.wProtocol);
        members.append(v);
    }
    return true;
}

// ---- public templates ("CurlLib" thread) ---------------------------------------------------

void CUrlConfTemp::PostBody(uint16_t wEvent, const char* szLabel, const std::string& strPath,
                            bool bBuilt, const Json::Value& body, PFN_Parse pfnParse) {
    // A body that could not be built is never sent; the request still ends with a failure notice,
    // so the pages do not wait for an answer.
    if (!bBuilt) {
        RefuseBeforeExchange(*this, wEvent, szLabel);
        return;
    }
    EndPost(wEvent, szLabel, PostForm(strPath, ParamsField(body)), pfnParse);
}

CUrlConfTemp::TPostReply CUrlConfTemp::PostForm(const std::string& strPath, std::string strFields) {
    TPostReply reply;
    std::string strReply;
    // Handed on by move, so the text passes to PostFormText, which wipes it after use.
    const bool bAnswered = PostFormText(strPath, std::move(strFields), strReply) == 0;
    reply.emOutcome = SettleUrlReply(bAnswered, strReply, reply.root);
    return reply;
}

// Whatever the answer, the post ends in a word: an answer is read by the post's own parser
// (its notices and traces), and anything but an acceptance ends in the failure notice.
void CUrlConfTemp::EndPost(uint16_t wEvent, const char* szLabel, const TPostReply& reply,
                           PFN_Parse pfnParse) {
    // The parser runs before the failure notice, so its own notices and traces come first. Without
    // an answer there is nothing to parse and only the notice follows. A parser should therefore
    // not repeat the general failure notice.
    if (reply.emOutcome != EmUrlOutcome::unanswered) (this->*pfnParse)(reply);
    (void)UrlExchangeEnded(*this, wEvent, szLabel, reply.emOutcome, UrlRefusalCode(reply.root));
}

void CUrlConfTemp::OnUrlGetConfTemp(CMessage*) {
    CUrlMsgPrint* print = CUrlMsgPrint::GetInstance();
    print->PrintMsg(emUrlGet, ev_Url_GetConfTemp, kPubPath, "%s", "");
    Json::Value root;
    if (!GetAccepted(*this, ev_Url_GetConfTemp, kPubPath, kListQuery, root)) return;
    // Parsed into a local list first, so the mutex is held only for the assignment and pages
    // reading the cache do not wait for the exchange or the parsing.
    std::vector<TUrlPubTemp> vecList;
    const bool bListed = ReadTempHeads(root, "public_templates", vecList);
    {
        std::lock_guard<std::mutex> guard(m_csTemp);
        // Replaces the cache as a whole, details included: templates the server no longer lists
        // disappear, and the others hold only their heads until their details arrive.
        m_vecPubTemp = vecList;
    }
    if (!bListed) return;
    // Walks the local copy, so no lock is held while requests are posted. They go out in list
    // order, which the detail handler relies on when it takes the last entry as the end of the
    // round.
    for (size_t i = 0; i < vecList.size(); ++i) {
        print->PrintMsg(emUrlRecv, ev_Url_GetConfTemp, kPubPath,
                        "\npublic_templates[%d]: name = %s", static_cast<int>(i),
                        vecList[i].tHead.achName);
        // A template whose detail is lost keeps its head; the next list asks again.
        (void)GetPubTempDetail(&vecList[i]);
    }
    // The 0 says that the names can be shown; a second notice with 1 follows from the detail
    // handler. With three templates, this one goes out after three detail requests are posted, the
    // other when the third template's detail has been stored.
    SendUIMessage(UI_FRESH_PUBLIC_TEMP_LIST_NTY, 0, 0);
}

void CUrlConfTemp::OnUrlGetPubTempDetail(CMessage* pMsg) {
    std::string strPath;
    auto temp =
        RecordWithPath<TUrlPubTemp>(*this, pMsg, kPubIdPattern, ev_Url_GetPubTempDetail, strPath);
    if (!temp) return;
    CUrlMsgPrint::GetInstance()->PrintMsg(emUrlGet, ev_Url_GetPubTempDetail, strPath.c_str(),
                                          "TempId:%s.", temp->tHead.achTemplateId);
    Json::Value root;
    // A failed exchange has been told by GetAccepted. An accepted reply without a text id cannot
    // be matched to an entry and is dropped.
    if (!GetAccepted(*this, ev_Url_GetPubTempDetail, strPath, "", root) ||
        !JsonMember(root, "template_id").isString()) {
        return;
    }
    // The entry is looked up by the id in the reply and not by position, since a newer list may
    // have replaced the cache since this request was posted.
    const std::string strId = JsonMember(root, "template_id").asString();
    bool bLast = false;
    {
        std::lock_guard<std::mutex> guard(m_csTemp);
        auto it = std::find_if(m_vecPubTemp.begin(), m_vecPubTemp.end(), [&](const TUrlPubTemp& t) {
            return strId == t.tHead.achTemplateId;
        });
        // The template is no longer in the cached list, so its detail is dropped and not added as
        // a new entry.
        if (it == m_vecPubTemp.end()) return;
        ReadSettings(root, *it);
        // Every format the server holds is read, so that a change writes them all back.
        const Json::Value& formats = JsonMember(root, "video_formats");
        // Three limits at once: a value that is not an array gives no rounds, and the index stays
        // within both the reply and the record's slots. Slots beyond the reply keep their values.
        for (Json::ArrayIndex i = 0;
             formats.isArray() && i < formats.size() && i < URL_TEMP_VIDEO_FORMATS; ++i) {
            ReadVideoFormat(formats[i], it->atVideoFormat[i]);
        }
        const Json::Value& dcs = JsonMember(root, "dcs");
        if (dcs.isObject()) it->wDcsMode = U16(dcs, "mode");
        // Refers to the position in the cached list, not to a count of details received. It is
        // worked out under the lock because the iterator is valid only while the list cannot be
        // replaced.
        bLast = it + 1 == m_vecPubTemp.end();
    }
    // Sent after the lock is released, so a receiver that calls GetPubTempList at once does not
    // meet a mutex this thread still holds.
    if (bLast) SendUIMessage(UI_FRESH_PUBLIC_TEMP_LIST_NTY, 1, 0);
}

void CUrlConfTemp::OnUrlCreatePubTemp(CMessage* pMsg) {
    // No id is needed: a new template is posted to the collection's own path, so the record is
    // copied without RecordWithPath.
    auto temp = std::make_unique<TUrlPubTemp>();
    CopyBody(pMsg, temp.get(), sizeof *temp);
    CUrlMsgPrint::GetInstance()->PrintMsg(emUrlPost, ev_Url_CreatePubTemp, kPubPath, "%s", "");
    Json::Value body;
    const bool bBuilt = BuildTempBody(*temp, body);
    PostBody(ev_Url_CreatePubTemp, kPubPath, kPubPath, bBuilt, body,
             &CUrlConfTemp::ParseCreatePubTempRsp);
}

void CUrlConfTemp::OnUrlModifyPubTemp(CMessage* pMsg) {
    std::string strPath;
    auto temp =
        RecordWithPath<TUrlPubTemp>(*this, pMsg, kPubIdPattern, ev_Url_ModifyPubTemp, strPath);
    // The id could not form a path, and the refusal has already been told.
    if (!temp) return;
    CUrlMsgPrint* print = CUrlMsgPrint::GetInstance();
    print->PrintMsg(emUrlGet, ev_Url_ModifyPubTemp, strPath.c_str(), "TempId:%s.",
                    temp->tHead.achTemplateId);
    print->PrintMsg(emUrlPost, ev_Url_ModifyPubTemp, strPath.c_str(), "%s", "");
    Json::Value body;
    const bool bBuilt = BuildTempBody(*temp, body);
    PostBody(ev_Url_ModifyPubTemp, strPath.c_str(), strPath, bBuilt, body,
             &CUrlConfTemp::ParseModifyPubTempRsp);
}

void CUrlConfTemp::ParseCreatePubTempRsp(const TPostReply& reply) {
    // A failure's own notice (UI_CONF_TEMP_LOGIN_IND with 0) is the post's end (EndPost).
    const bool bDone = reply.emOutcome == EmUrlOutcome::accepted;
    if (bDone) SendUIMessage(UI_CONF_TEMP_LOGIN_IND, 1, 0);
    if (!bDone) {
        CUrlMsgPrint::GetInstance()->PrintMsg(emUrlRecv, ev_Url_CreatePubTemp, kPubPath, "%s",
                                              "\ncreatepublictemp_data: create fail");
    }
    // Sent for a refused or unreadable answer as well as for an accepted one, so the pages refresh
    // their list either way. Without an answer this parser is not called at all.
    SendUIMessage(UI_FRESH_PUBLIC_TEMP_LIST_NTY, 0, 0);
}

void CUrlConfTemp::ParseModifyPubTempRsp(const TPostReply& reply) {
    // Only success is told here; the failure notice comes from EndPost.
    if (reply.emOutcome == EmUrlOutcome::accepted) SendUIMessage(UI_MODIFY_TEMP_NTY, 1, 0);
}

// ---- personal templates ("CurlLib" thread) -------------------------------------------------

void CUrlConfTemp::OnUrlGetPersonTemp(CMessage*) {
    CUrlMsgPrint* print = CUrlMsgPrint::GetInstance();
    print->PrintMsg(emUrlGet, ev_Url_GetPersonTemp, kPersonPath, "%s", "GetPersonTemp.");
    Json::Value root;
    if (!GetAccepted(*this, ev_Url_GetPersonTemp, kPersonPath, kListQuery, root)) return;
    std::vector<TUrlPersonTemp> vecList;
    const bool bListed = ReadTempHeads(root, "personal_templates", vecList);
    {
        std::lock_guard<std::mutex> guard(m_csTemp);
        m_vecPersonTemp = vecList;
    }
    if (!bListed) return;
    for (size_t i = 0; i < vecList.size(); ++i) {
        print->PrintMsg(emUrlRecv, ev_Url_GetPersonTemp, kPersonPath,
                        "\npersonal_templates[%d]: name = %s", static_cast<int>(i),
                        vecList[i].tHead.achName);
        // A template whose detail is lost keeps its head; the next list asks again.
        (void)PostPersonTempDetail(EmUrlOrigin::followUp, vecList[i].tHead.achTemplateId);
    }
    SendUIMessage(UI_FRESH_PERSONAL_TEMP_LIST_NTY, 0, 0);
}

void CUrlConfTemp::OnUrlGetPersonTempDetail(CMessage* pMsg) {
    // Matches the buffer PostPersonTempDetail sends: the bare id, not a record.
    char achId[kTemplateIdLen];
    CopyBody(pMsg, achId, sizeof achId);
    achId[sizeof achId - 1] = '\0';
    std::string strPath;
    if (!TempPath(*this, strPath, kPersonIdPattern, achId, ev_Url_GetPersonTempDetail)) return;
    CUrlMsgPrint::GetInstance()->PrintMsg(emUrlGet, ev_Url_GetPersonTempDetail, strPath.c_str(),
                                          "Temp_Id:%s.", achId);
    Json::Value root;
    if (!GetAccepted(*this, ev_Url_GetPersonTempDetail, strPath, "", root) ||
        !JsonMember(root, "template_id").isString()) {
        return;
    }
    const std::string strId = JsonMember(root, "template_id").asString();
    bool bLast = false;
    {
        std::lock_guard<std::mutex> guard(m_csTemp);
        auto it =
            std::find_if(m_vecPersonTemp.begin(), m_vecPersonTemp.end(),
                         [&](const TUrlPersonTemp& t) { return strId == t.tHead.achTemplateId; });
        // As with the public details, a reply for a template that has left the list is dropped.
        if (it == m_vecPersonTemp.end()) return;
        TUrlPersonTemp& t = *it;
        // The list reply's heads are read without a password, so until this point the cached one
        // is empty.
        JsonText(root, "password", t.tHead.achPassword);
        ReadSettings(root, t);
        t.wDuration = U16(root, "duration");
        ReadAccount(JsonMember(root, "speaker"), t.tSpeaker);
        ReadAccount(JsonMember(root, "chairman"), t.tChairman);
        const Json::Value& formats = JsonMember(root, "video_formats");
        for (Json::ArrayIndex i = 0;
             formats.isArray() && i < formats.size() && i < URL_TEMP_VIDEO_FORMATS; ++i) {
            ReadVideoFormat(formats[i], t.atVideoFormat[i]);
        }
        const Json::Value& members = JsonMember(root, "invite_members");
        // If the reply has no member array, the earlier count and entries stay.
        if (members.isArray()) {
            // Only as many members as the record holds are ever read.
            t.wInviteMemberNum = static_cast<uint16_t>(
                std::min<Json::ArrayIndex>(members.size(), URL_TEMP_MAX_MEMBERS));
            for (uint16_t j = 0; j < t.wInviteMemberNum; ++j) {
                TUrlInviteMember& m = t.atInviteMember[j];
                // A repeated detail request writes over members read before; clearing the slot
                // first keeps nothing of the old member.
                std::memset(static_cast<void*>(&m), 0, sizeof m);
                JsonText(members[j], "name", m.achName);
                JsonText(members[j], "account", m.achAccount);
                // Kept in a single byte: a value of 257 would be stored as 1.
                m.byAccountType = static_cast<uint8_t>(JsonInt(members[j], "account_type"));
                m.wProtocol = U16(members[j], "protocol");
            }
        }
        const Json::Value& dcs = JsonMember(root, "dcs");
        if (dcs.isObject()) t.wDcsMode = U16(dcs, "mode");
        bLast = it + 1 == m_vecPersonTemp.end();
    }
    // 1 marks the end of the details, as opposed to the 0 sent after the heads. It goes out after
    // the lock is released, so GetPersonTempList can be called in response.
    if (bLast) SendUIMessage(UI_FRESH_PERSONAL_TEMP_LIST_NTY, 1, 0);
}

void CUrlConfTemp::OnUrlCreatePersonTemp(CMessage* pMsg) {
    auto temp = std::make_unique<TUrlPersonTemp>();
    CopyBody(pMsg, temp.get(), sizeof *temp);
    // The name is about to be printed and written as text, so it must end inside its field even if
    // the message filled every byte.
    temp->tHead.achName[sizeof temp->tHead.achName - 1] = '\0';
    CUrlMsgPrint::GetInstance()->PrintMsg(emUrlPost, ev_Url_CreatePersonTemp, kPersonPath,
                                          "TempName:%s", temp->tHead.achName);
    Json::Value body;
    // The template keeps its own stored duration; only a conference start passes a different one.
    const bool bBuilt = BuildPersonTempBody(*temp, temp->wDuration, body);
    PostBody(ev_Url_CreatePersonTemp, kPersonPath, kPersonPath, bBuilt, body,
             &CUrlConfTemp::ParseCreatePersonTempRsp);
}

void CUrlConfTemp::OnUrlModifyPersonTemp(CMessage* pMsg) {
    std::string strPath;
    auto temp = RecordWithPath<TUrlPersonTemp>(*this, pMsg, kPersonIdPattern,
                                               ev_Url_ModifyPersonTemp, strPath);
    if (!temp) return;
    // Traces and the exchange's end use this fixed label, while the request itself goes to
    // strPath.
    CUrlMsgPrint::GetInstance()->PrintMsg(emUrlPost, ev_Url_ModifyPersonTemp, "ModifyPersonTemp",
                                          "%s", "modifypersontemp post");
    Json::Value body;
    const bool bBuilt = BuildPersonTempBody(*temp, temp->wDuration, body);
    PostBody(ev_Url_ModifyPersonTemp, "ModifyPersonTemp", strPath, bBuilt, body,
             &CUrlConfTemp::ParseModifyPersonTempRsp);
}

void CUrlConfTemp::OnUrlDeletePersonTemp(CMessage* pMsg) {
    std::string strPath;
    auto temp = RecordWithPath<TUrlPersonTemp>(*this, pMsg, kPersonIdPattern,
                                               ev_Url_DeletePersonTemp, strPath);
    if (!temp) return;
    CUrlMsgPrint::GetInstance()->PrintMsg(emUrlPut, ev_Url_DeletePersonTemp, strPath.c_str(),
                                          "Temp ID : %s.", temp->tHead.achTemplateId);
    // The deletion travels as a form POST whose _method field names the intended verb. There is no
    // JSON body, so PostBody is bypassed and the reply goes straight to EndPost.
    EndPost(ev_Url_DeletePersonTemp, "delpersontemp", PostForm(strPath, "&_method=DELETE"),
            &CUrlConfTemp::ParseDeletePersonTempRsp);
}

void CUrlConfTemp::OnUrlCreatConf(CMessage* pMsg) {
    // Mirrors the two pieces CreatConf posts, so that a single copy fills both.
    struct TBody {
        TUrlPersonTemp tTemp;
        uint32_t dwDuration;
    };
    // Padding between the members would make the duration be read from the wrong offset, as the
    // sender puts it directly after the record's bytes. The check turns such a layout change into
    // a build error.
    static_assert(offsetof(TBody, dwDuration) == sizeof(TUrlPersonTemp));
    auto req = std::make_unique<TBody>();
    CopyBody(pMsg, req.get(), sizeof *req);
    req->tTemp.tHead.achName[sizeof req->tTemp.tHead.achName - 1] = '\0';
    CUrlMsgPrint::GetInstance()->Printf(ev_Url_CreatConf, "CreatConf: %s.",
                                        req->tTemp.tHead.achName);
    // The builder takes a 64-bit duration, so the cast below decides the sign: 0xFFFFFFFF goes out
    // as -1, where a plain widening would give 4294967295. The record's own wDuration is not used.
    Json::Value body;
    // The duration goes as the signed integer the pages meant.
    const bool bBuilt =
        BuildPersonTempBody(req->tTemp, static_cast<int32_t>(req->dwDuration), body);
    PostBody(ev_Url_CreatConf, "URL_CREATCONF", kConfsPath, bBuilt, body,
             &CUrlConfTemp::ParseCreatConfRsp);
}

void CUrlConfTemp::ParseCreatePersonTempRsp(const TPostReply& reply) {
    // This text stands only for an unreadable answer; a readable one replaces it with success or
    // failure below. The trace is thus written in each case.
    const char* szText = "CreatePersonTemp failed(Json error)";
    const bool bDone = reply.emOutcome == EmUrlOutcome::accepted;
    if (reply.emOutcome != EmUrlOutcome::unreadable)
        szText = bDone ? "CreatePersonTemp success" : "CreatePersonTemp failed";
    if (bDone) SendUIMessage(UI_MODIFY_TEMP_NTY, 1, 0);
    CUrlMsgPrint::GetInstance()->PrintMsg(emUrlRecv, ev_Url_CreatePersonTemp, "CreatePersonTemp",
                                          "%s", szText);
}

void CUrlConfTemp::ParseModifyPersonTempRsp(const TPostReply& reply) {
    // An unreadable answer leaves no trace from this parser; EndPost still ends the request with
    // the failure notice.
    if (reply.emOutcome == EmUrlOutcome::unreadable) return;
    const bool bDone = reply.emOutcome == EmUrlOutcome::accepted;
    if (bDone) SendUIMessage(UI_MODIFY_TEMP_NTY, 1, 0);
    CUrlMsgPrint::GetInstance()->PrintMsg(
        emUrlRecv, ev_Url_ModifyPersonTemp, "ModifyPersonTemp", "%s",
        bDone ? "modifypersontemp success" : "modifypersontemp failed");
}

void CUrlConfTemp::ParseDeletePersonTempRsp(const TPostReply& reply) {
    if (reply.emOutcome == EmUrlOutcome::unreadable) return;
    const bool bDone = reply.emOutcome == EmUrlOutcome::accepted;
    // Deletion has a notice of its own, different from the one create and modify share.
    if (bDone) SendUIMessage(UI_CLOUD_DEL_TEMP_NTY, 1, 0);
    CUrlMsgPrint::GetInstance()->PrintMsg(emUrlRecv, ev_Url_DeletePersonTemp, "delpersontemp", "%s",
                                          bDone ? "delpersontemp success" : "delpersontemp failed");
}

void CUrlConfTemp::ParseCreatConfRsp(const TPostReply& reply) {
    if (reply.emOutcome == EmUrlOutcome::unreadable) return;
    const Json::Value& root = reply.root;
    CUrlMsgPrint* print = CUrlMsgPrint::GetInstance();
    // Success is only traced here, with no UI notice from this parser.
    if (reply.emOutcome == EmUrlOutcome::accepted) {
        print->PrintMsg(emUrlRecv, ev_Url_CreatConf, "URL_CREATCONF", "%s", "creatconf success!");
        return;
    }
    // The detailed trace needs a proper refusal: an integer "success" of 0 together with an
    // integer error code. Any other shape ends without this trace, and EndPost still reports the
    // failure.
    if (!JsonIsInt(root, "success") || JsonInt(root, "success") != 0) return;
    if (!JsonIsInt(root, "error_code")) return;
    const int nError = JsonInt(root, "error_code");
    const Json::Value& desc = JsonMember(root, "description");
    if (desc.isString()) {
        // The reply's text is UTF-8 while the traces take ANSI. The converted string is a
        // temporary that lives until the end of this statement, so its c_str() stays valid for the
        // whole call.
        print->PrintMsg(emUrlRecv, ev_Url_CreatConf, "URL_CREATCONF",
                        "creatconf fail, errorcode:%d, description:%s", nError,
                        Utf8ToAnsi(desc.asCString()).c_str());
    } else {
        print->PrintMsg(emUrlRecv, ev_Url_CreatConf, "URL_CREATCONF",
                        "creatconf fail, errorcode:%d", nError);
    }
}
