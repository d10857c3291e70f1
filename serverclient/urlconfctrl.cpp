#include "serverclient/urlconfctrl.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "protocol/qvxrecordutil.h"
#include "protocol/uimsgid.h"
#include "protocol/urlmsgprint.h"
#include "serverclient/curlsession.h"
#include "serverclient/httptransport.h"
#include "serverclient/urlconfexchange.h"
#include "serverclient/urlevents.h"
#include "serverclient/urlpressnotices.h"
#include "serverclient/userdata50.h"

namespace {

template <class T>
TUrlBodyPiece Piece(const T& value) {
    return TUrlBodyPiece{&value, sizeof value};
}

// The first failure of a row of posts, 0 when all went out.
uint16_t FirstFailure(uint16_t wFirst, uint16_t wNext) {
    return wFirst != 0 ? wFirst : wNext;
}

}  // namespace

CUrlConfCtrl::CUrlConfCtrl(CurlSession* pSession)
    : m_pSession(pSession), m_pConf(std::make_unique<TUrlConfRecord>()) {
    BuildEventsMap();
}

CUrlConfCtrl::~CUrlConfCtrl() = default;

void CUrlConfCtrl::BuildEventsMap() {
#define URL_CONF_REGISTER(name) RegisterHandler(ev_Url_##name, &CUrlConfCtrl::OnUrl##name);
    URL_CONF_HANDLERS(URL_CONF_REGISTER)
#undef URL_CONF_REGISTER
}

// ---- the request queue ----------------------------------------------------------------------

namespace {

constexpr size_t kConfIdChars = sizeof(TUrlConfMtId::achConfId) - 1;

// The conference id that leads a request body.
std::string ConfOf(const void* pBody, size_t nLen) {
    if (pBody == nullptr) return {};
    const char* text = static_cast<const char*>(pBody);
    return std::string(text, strnlen(text, std::min(nLen, kConfIdChars)));
}

// A read's key: its event, its conference id and, but for the chairman and the speaker (read
// per conference), the terminal id, each ended by a zero.
std::string KeyOf(uint16_t wEvent, const std::string& strConfId, const std::string& strMtId) {
    std::string strKey(reinterpret_cast<const char*>(&wEvent), sizeof wEvent);
    strKey += strConfId;
    strKey.push_back('\0');
    if (wEvent != ev_Url_GetConfChairMan && wEvent != ev_Url_GetConfSpeaker) strKey += strMtId;
    strKey.push_back('\0');
    return strKey;
}

// The terminal id of a body that holds a TUrlConfMtId.
std::string MtOf(const void* pBody, size_t nLen) {
    if (pBody == nullptr || nLen < sizeof(TUrlConfMtId)) return {};
    const char* mt = static_cast<const char*>(pBody) + offsetof(TUrlConfMtId, achMtId);
    return std::string(mt, strnlen(mt, sizeof(TUrlConfMtId::achMtId) - 1));
}

// Requests that change nothing on the server besides the reads.
bool ChangesNothing(uint16_t wEvent) {
    return wEvent == ev_Url_GetConfVideoInfo || wEvent == ev_Url_MonitorHeartBeat ||
           wEvent == ev_Url_ReqKeyFrame;
}

}  // namespace

bool CUrlConfCtrl::IsRepeatedRead(uint16_t wEvent) {
    switch (wEvent) {
#define URL_CONF_READ_CASE(name) case ev_Url_##name:
        URL_CONF_REPEATED_READS(URL_CONF_READ_CASE)
#undef URL_CONF_READ_CASE
        return true;
        default:
            return false;
    }
}

TUrlRequestInfo CUrlConfCtrl::RequestInfo(EmUrlOrigin emOrigin, uint16_t wEvent, const void* pBody,
                                          size_t nLen) {
    TUrlRequestInfo info(emOrigin);
    info.strConfId = ConfOf(pBody, nLen);
    // The monitor heartbeat repeats on its page's timer: it goes with the timer reads, and one
    // waiting stands for the next.
    if (wEvent == ev_Url_MonitorHeartBeat) {
        info.emOrigin = EmUrlOrigin::timer;
        info.bKeepAlive = true;
    }
    if (IsRepeatedRead(wEvent) || wEvent == ev_Url_MonitorHeartBeat)
        info.strReadKey = KeyOf(wEvent, info.strConfId, MtOf(pBody, nLen));
    // A room's quiet or mute: the last press of it decides while its command waits.
    if (wEvent == ev_Url_MtsQuiet || wEvent == ev_Url_MtsMute)
        info.strSwitchKey = KeyOf(wEvent, info.strConfId, MtOf(pBody, nLen));
    info.bChange = !IsRepeatedRead(wEvent) && !ChangesNothing(wEvent);
    return info;
}

bool CUrlConfCtrl::IsLeftConf(const std::string& strConfId) {
    std::lock_guard<std::mutex> guard(m_csLeft);
    return !m_strLeftConf.empty() && strConfId == m_strLeftConf;
}

void CUrlConfCtrl::ForgetLeftConf(const std::string& strConfId) {
    std::lock_guard<std::mutex> guard(m_csLeft);
    if (strConfId == m_strLeftConf) m_strLeftConf.clear();
}

uint16_t CUrlConfCtrl::Send(const TUrlRequestInfo& info, uint16_t wEvent,
                            std::initializer_list<TUrlBodyPiece> pieces, win32::WPARAM wPress) {
    // The conference left: the UI naming it makes it the room's again; what a handler would
    // post about it is not sent, but for a list's details, which are the join page's.
    if (info.FromPage()) {
        ForgetLeftConf(info.strConfId);
    } else if (!(info.emOrigin == EmUrlOrigin::sweep && wEvent == ev_Url_GetConfInfo) &&
               IsLeftConf(info.strConfId)) {
        CUrlMsgPrint::GetInstance()->Printf(
            wEvent, "\nConf ID:%s: the conference was left, this request is not sent.",
            info.strConfId.c_str());
        return 0;
    }
    CUrlRequestQueue::EmAdmit emAdmit = CUrlRequestQueue::EmAdmit::refused;
    const uint16_t wResult = m_pSession->PostRequestAs(info, wEvent, pieces, &emAdmit);
    // A press refused at the cap ends in its failure notice (urlpressnotices.h).
    if (wResult != 0 && info.emOrigin == EmUrlOrigin::command && info.bChange && info.FromPage()) {
        TellUrlPressFailure(*this, wEvent, wPress, URL_ERR_BUSY);
    }
    if (emAdmit == CUrlRequestQueue::EmAdmit::folded ||
        emAdmit == CUrlRequestQueue::EmAdmit::dropped) {
        CUrlMsgPrint::GetInstance()->Printf(
            wEvent, "\nConf ID:%s: the same read still waits, this one goes with it.",
            info.strConfId.c_str());
    }
    return wResult;
}

bool CUrlConfCtrl::IsRecordOf(const char* szConfId) {
    TUrlConfRecord& rec = *m_pConf;
    if (rec.strConfId.empty()) {
        rec.strConfId = szConfId;
        return true;
    }
    return !rec.bLeft && rec.strConfId == szConfId;
}

void CUrlConfCtrl::TraceOtherConf(uint16_t wEvent, const char* szConfId) {
    CUrlMsgPrint::GetInstance()->Printf(
        wEvent, "\nConf ID:%s: the conference is no longer the room's, its answer is dropped.",
        szConfId);
}

namespace {
// The depth of the page's round scopes open on this thread (CUrlPeriodicReads).
thread_local uint32_t t_nRoundScopes = 0;
// Set while a read a press waits for is posted on this thread (GetConfMtsForPress).
thread_local bool t_bPressRead = false;
}  // namespace

EmUrlOrigin CUrlConfCtrl::PageOrigin(bool* pRound) {
    *pRound = t_nRoundScopes != 0;
    return *pRound ? EmUrlOrigin::timer : EmUrlOrigin::command;
}

uint16_t CUrlConfCtrl::Post(uint16_t wEvent, std::initializer_list<TUrlBodyPiece> pieces,
                            std::optional<EmUrlOrigin> emOrigin) {
    const TUrlBodyPiece* first = pieces.size() != 0 ? pieces.begin() : nullptr;
    return PostAs(wEvent, first != nullptr ? first->pData : nullptr,
                  first != nullptr ? first->nLen : 0, emOrigin, pieces);
}

uint16_t CUrlConfCtrl::PostRead(uint16_t wEvent, const void* pBody, size_t nLen,
                                std::optional<EmUrlOrigin> emOrigin) {
    return PostAs(wEvent, pBody, nLen, emOrigin, {TUrlBodyPiece{pBody, nLen}});
}

uint16_t CUrlConfCtrl::PostAs(uint16_t wEvent, const void* pBody, size_t nLen,
                              std::optional<EmUrlOrigin> emOrigin,
                              std::initializer_list<TUrlBodyPiece> pieces, win32::WPARAM wPress) {
    bool bRound = false;
    const EmUrlOrigin emFrom = emOrigin ? *emOrigin : PageOrigin(&bRound);
    TUrlRequestInfo info = RequestInfo(emFrom, wEvent, pBody, nLen);
    info.bRound = bRound && info.emOrigin == EmUrlOrigin::timer;
    info.bPressRead = t_bPressRead && info.emOrigin == EmUrlOrigin::command;
    return Send(info, wEvent, pieces, wPress);
}

bool CUrlConfCtrl::IsReadWaiting(uint16_t wEvent, const std::string& strConfId,
                                 const std::string& strMtId) {
    CUrlMsgHandler* handler = GetUrlMsgHandler();
    return handler != nullptr && handler->Queue().IsReadWaiting(KeyOf(wEvent, strConfId, strMtId));
}

void CUrlConfCtrl::BeginPeriodicReads() {
    ++t_nRoundScopes;
}

void CUrlConfCtrl::EndPeriodicReads() {
    if (t_nRoundScopes != 0) --t_nRoundScopes;
}

bool CUrlConfCtrl::PeriodicReadsWaiting(const std::string& strConfId) {
    {
        // The reads of a stay the room left (posted before it left, or running still) hold back
        // no round: the round of the room naming the conference again goes at once, and its
        // answers, and theirs, count from then on.
        std::lock_guard<std::mutex> guard(m_csMtList);
        if (m_pConf->bLeft && m_pConf->strConfId == strConfId) return false;
    }
    CUrlMsgHandler* handler = GetUrlMsgHandler();
    return handler != nullptr && handler->Queue().RoundReadsWaiting(strConfId);
}

void CUrlConfCtrl::WithdrawRead(uint16_t wEvent, TUrlConfMtId tConf) {
    CUrlMsgHandler* handler = GetUrlMsgHandler();
    if (handler == nullptr) return;
    UrlTerminate(tConf.achConfId);
    UrlTerminate(tConf.achMtId);
    const std::string strKey = KeyOf(wEvent, tConf.achConfId, tConf.achMtId);
    // What a page asks for outside its rounds waits in the command lane; the same read in the
    // timer lane is a round's, in the sweep a list's.
    const size_t nTaken = handler->WithdrawIf([&](EmUrlLane emLane, const TRecvMsg& msg) {
        const void* pBody = msg.abyBody.data();
        const size_t nLen = msg.abyBody.size();
        return emLane == EmUrlLane::command && msg.tHead.event == wEvent &&
               KeyOf(wEvent, ConfOf(pBody, nLen), MtOf(pBody, nLen)) == strKey;
    });
    if (nTaken == 0 || wEvent != ev_Url_GetConfMtsVideos) return;
    // A room whose sources are not known yet is the list's to read as well (a source read of
    // the sweep goes with the page's where they meet): that read goes on, in the sweep.
    TUrlMtInfo mt{};
    if (FindConfMt(tConf.achMtId, &mt) && mt.wVideoNum == 0)
        (void)PostRead(ev_Url_GetConfMtsVideos, &tConf, sizeof tConf, EmUrlOrigin::sweep);
}

// ---- cached replies ------------------------------------------------------------------------

std::string CUrlConfCtrl::ReplyCompareForm(const std::string& strReply) {
    std::string strForm = Utf8ToAnsi(strReply.c_str());
    RemoveBlanks(strForm);
    return strForm;
}

std::string& CUrlConfCtrl::KeptReply(size_t nIndex) {
    return IsListReply(nIndex) ? m_astrLastRsp[nIndex] : m_pConf->astrLastRsp[nIndex];
}

bool CUrlConfCtrl::IsSameReply(size_t nIndex, const std::string& strForm, uint16_t wEvent) {
    if (nIndex >= emRspCount) return false;
    bool bSame;
    {
        std::lock_guard<std::mutex> guard(IsListReply(nIndex) ? m_csCache : m_csMtList);
        bSame = KeptReply(nIndex) == strForm;
    }
    if (bSame) CUrlMsgPrint::GetInstance()->Printf(wEvent, "\nJson data is not changed!");
    return bSame;
}

void CUrlConfCtrl::KeepReply(size_t nIndex, std::string strForm) {
    if (nIndex >= emRspCount) return;
    std::lock_guard<std::mutex> guard(IsListReply(nIndex) ? m_csCache : m_csMtList);
    KeptReply(nIndex) = std::move(strForm);
}

bool CUrlConfCtrl::NewReply(CUrlConfExchange& ex, size_t nIndex, std::string& strForm) {
    strForm = ReplyCompareForm(ex.ReplyText());
    return !IsSameReply(nIndex, strForm, ex.Event()) && ex.Parse();
}

void CUrlConfCtrl::TellMtsAnswer(const CUrlConfExchange& ex, const TUrlConfMtId& tConf,
                                 win32::WPARAM wWhat, bool bAccepted) {
    CUrlMsgHandler* handler = GetUrlMsgHandler();
    uint32_t nPresses = handler != nullptr ? handler->Queue().RunningPresses() : 0;
    // Run outside the dispatch (as a test does): the one press it is.
    if (nPresses == 0) nPresses = 1;
    if (bAccepted) {
        // The endpoints read again right after the answer, so that the rows show what it did;
        // the pages' own read on the notice goes with it. A lost read leaves the rows as they
        // are until the next.
        TUrlConfMtId tList{};
        std::memcpy(tList.achConfId, tConf.achConfId, sizeof tList.achConfId);
        TUrlRequestInfo info =
            RequestInfo(EmUrlOrigin::followUp, ev_Url_GetConfMts, &tList, sizeof tList);
        info.bReRead = true;
        (void)Send(info, ev_Url_GetConfMts, {Piece(tList)});
    }
    for (uint32_t i = 0; i < nPresses; ++i) {
        if (bAccepted) {
            SendUIMessage(UI_FRESH_CONF_MTS_NTY, wWhat, 1);
        } else {
            TellUrlPressFailure(*this, ex.Event(), wWhat, ex.RefusalCode());
        }
    }
}

uint16_t CUrlConfCtrl::PostPress(win32::WPARAM wWhat, uint16_t wEvent,
                                 std::initializer_list<TUrlBodyPiece> pieces) {
    const TUrlBodyPiece* first = pieces.size() != 0 ? pieces.begin() : nullptr;
    return PostAs(wEvent, first != nullptr ? first->pData : nullptr,
                  first != nullptr ? first->nLen : 0, EmUrlOrigin::command, pieces, wWhat);
}

bool CUrlConfCtrl::PressAccepted(CUrlConfExchange& ex, bool bAnswered, win32::WPARAM wPress) {
    const EmUrlOutcome emOutcome = ex.Settle(bAnswered);
    return UrlExchangeEnded(*this, ex.Event(), ex.PathText().c_str(), emOutcome, ex.RefusalCode(),
                            wPress);
}

uint16_t CUrlConfCtrl::Refresh(uint16_t wEvent, const TUrlConfMtId& tConf) {
    return PostRead(wEvent, &tConf, sizeof tConf, EmUrlOrigin::followUp);
}

void CUrlConfCtrl::RefreshOrRefuse(CUrlConfExchange& ex, bool bAnswered, uint16_t wRefresh,
                                   const TUrlConfMtId& tConf) {
    // A lost refresh leaves the pages' state as it was until the next query.
    if (PressAccepted(ex, bAnswered)) (void)Refresh(wRefresh, tConf);
}

// ---- clearing and copy-outs ----------------------------------------------------------------

void CUrlConfCtrl::ClearConfData(bool bAll) {
    CUserData50* data = CUserData50::GetInstance();
    const std::string strLeft = data->GetConfID();
    data->ClearConfInfo();
    if (!strLeft.empty()) {
        {
            std::lock_guard<std::mutex> guard(m_csLeft);
            m_strLeftConf = strLeft;
        }
        // The timer requests of it still queued go, and its endpoints' sources; the details of
        // the conference lists stay.
        if (CUrlMsgHandler* handler = GetUrlMsgHandler()) {
            (void)handler->WithdrawIf([&](EmUrlLane emLane, const TRecvMsg& msg) {
                return (emLane == EmUrlLane::periodic ||
                        msg.tHead.event == ev_Url_GetConfMtsVideos) &&
                       ConfOf(msg.abyBody.data(), msg.abyBody.size()) == strLeft;
            });
        }
    }
    // Leaving with bAll: a new record, which still knows the conference left, so that no late
    // answer of it goes in. Without: the record stays, left, with what a conference state keeps
    // (the endpoints, chairman, speaker, poll, composition and mix) until the room names it
    // again or another.
    std::unique_ptr<TUrlConfRecord> pSwap;  // the new record, then the one it replaced
    if (bAll) {
        pSwap = std::make_unique<TUrlConfRecord>();
        pSwap->strConfId = strLeft;
        pSwap->bLeft = !strLeft.empty();
    }
    {
        std::lock_guard<std::mutex> guard(m_csMtList);
        if (bAll) {
            m_pConf.swap(pSwap);
        } else {
            TUrlConfRecord& rec = *m_pConf;
            if (!strLeft.empty() && rec.strConfId == strLeft) {
                rec.bLeft = true;
                // Its rooms' source reads were taken out above: the next list read of it, the
                // same list or not, reads again the rooms whose sources are not known yet.
                rec.astrLastRsp[emRspMtList].clear();
            }
            for (size_t i : {emRspInspection, emRspMonitor, emRspMxr, emRspPoll, emRspRecorder,
                             emRspMix, emRspVad}) {
                rec.astrLastRsp[i].clear();
            }
            rec.tRecorder = TUrlRecorder{};
            rec.tVadInfo = TUrlVadInfo{};
            rec.vecInspection.clear();
            rec.vecMonitor.clear();
        }
    }
    pSwap.reset();  // the record left, freed outside the lock
    if (bAll) {
        std::lock_guard<std::mutex> guard(m_csCache);
        for (size_t i : {emRspOrderConf, emRspStartConf}) m_astrLastRsp[i].clear();
        m_vecOrderConf.clear();
        m_vecStartConf.clear();
    }
}

int CUrlConfCtrl::FindStartConf(TUrlConfInfo* pOut, const std::string& strConfId) {
    std::lock_guard<std::mutex> guard(m_csCache);
    for (const TUrlConfInfo& conf : m_vecStartConf) {
        if (strConfId == conf.achConfId) {
            if (pOut != nullptr) *pOut = conf;
            return 0;
        }
    }
    return 1;
}

#define URL_CONF_COPY_OUT(name, type, member)          \
    void CUrlConfCtrl::name(type* pOut) {              \
        if (pOut == nullptr) return;                   \
        std::lock_guard<std::mutex> guard(m_csMtList); \
        *pOut = m_pConf->member;                       \
    }
URL_CONF_COPY_OUT(GetChairManMt, TUrlMtInfo, tChairMan)
URL_CONF_COPY_OUT(GetSpeakerMt, TUrlMtInfo, tSpeaker)
URL_CONF_COPY_OUT(GetMxrsInfo, TUrlMxrInfo, tMxrInfo)
URL_CONF_COPY_OUT(GetPollInfo, TUrlPollInfo, tPollInfo)
URL_CONF_COPY_OUT(GetRecorderInfo, TUrlRecorder, tRecorder)
URL_CONF_COPY_OUT(GetMixInfo, TUrlMixInfo, tMixInfo)
URL_CONF_COPY_OUT(GetVadState, TUrlVadInfo, tVadInfo)
#undef URL_CONF_COPY_OUT

void CUrlConfCtrl::GetConfMtList(std::vector<TUrlMtInfo>* pOut) {
    if (pOut == nullptr) return;
    std::lock_guard<std::mutex> guard(m_csMtList);
    *pOut = *m_pConf->pMtList;
}

std::vector<TUrlConfInfo> CUrlConfCtrl::GetOrderConfs() {
    std::lock_guard<std::mutex> guard(m_csCache);
    return m_vecOrderConf;
}

std::vector<TUrlConfInfo> CUrlConfCtrl::GetStartConfs() {
    std::lock_guard<std::mutex> guard(m_csCache);
    return m_vecStartConf;
}

#define URL_CONF_LIST_OUT(name, type, member)          \
    std::vector<type> CUrlConfCtrl::name() {           \
        std::lock_guard<std::mutex> guard(m_csMtList); \
        return m_pConf->member;                        \
    }
URL_CONF_LIST_OUT(GetInspectionList, TUrlInspection, vecInspection)
URL_CONF_LIST_OUT(GetMonitorList, TUrlMonitor, vecMonitor)
URL_CONF_LIST_OUT(GetPollMemberList, std::string, vecPollMember)
#undef URL_CONF_LIST_OUT

TUrlMtListSnapshot CUrlConfCtrl::GetConfMtSnapshot() {
    std::lock_guard<std::mutex> guard(m_csMtList);
    m_pConf->bMtListShared = true;
    return m_pConf->pMtList;
}

bool CUrlConfCtrl::FindConfMt(std::string_view strMtId, TUrlMtInfo* pOut) {
    std::lock_guard<std::mutex> guard(m_csMtList);
    TUrlConfRecord& rec = *m_pConf;
    const std::vector<TUrlMtInfo>& list = *rec.pMtList;
    // A reader that follows one endpoint (at every source notice) finds it by its id, not by
    // a walk over a list of thousands.
    if (!rec.bMtPlacesMade) {
        rec.mapMtPlace.clear();
        rec.mapMtPlace.reserve(list.size());
        for (size_t i = 0; i < list.size(); ++i)
            rec.mapMtPlace.try_emplace(std::string(QvxFieldText(list[i].achMtId)), i);
        rec.bMtPlacesMade = true;
    }
    const auto it = rec.mapMtPlace.find(std::string(strMtId));
    if (it == rec.mapMtPlace.end()) return false;
    if (pOut != nullptr) *pOut = list[it->second];
    return true;
}

std::vector<TUrlMtInfo>& CUrlConfCtrl::WritableMtList(TUrlConfRecord& rec) {
    if (rec.bMtListShared) {
        rec.pMtList = std::make_shared<std::vector<TUrlMtInfo>>(*rec.pMtList);
        rec.bMtListShared = false;
    }
    return *rec.pMtList;
}

// ---- requests ------------------------------------------------------------------------------

uint16_t CUrlConfCtrl::GetOrderConfList() {
    return PostRead(ev_Url_GetOrderConfList, nullptr, 0);
}

uint16_t CUrlConfCtrl::GetStartConfList() {
    return PostRead(ev_Url_GetStartConfList, nullptr, 0);
}

uint16_t CUrlConfCtrl::EndConf(const TUrlConfMtId* pConf) {
    if (pConf == nullptr) return Post(ev_Url_EndConf);
    return Post(ev_Url_EndConf, {Piece(*pConf)});
}

uint16_t CUrlConfCtrl::JoinConf(std::vector<TUrlJoinMt> vecMts) {
    uint16_t wResult = 0;
    for (const TUrlJoinMt& mt : vecMts)
        wResult = FirstFailure(wResult, Post(ev_Url_JoinConf, {Piece(mt)}));
    return wResult;
}

uint16_t CUrlConfCtrl::LeaveConf(std::vector<TUrlConfMtId> vecMts) {
    uint16_t wResult = 0;
    for (const TUrlConfMtId& mt : vecMts)
        wResult = FirstFailure(wResult, Post(ev_Url_LeaveConf, {Piece(mt)}));
    return wResult;
}

uint16_t CUrlConfCtrl::HangUpMts(std::vector<TUrlConfMtId> vecMts, uint16_t wCallUp) {
    uint16_t wResult = 0;
    for (const TUrlConfMtId& mt : vecMts) {
        wResult = FirstFailure(wResult, PostPress(wCallUp == 0 ? 2 : 3, ev_Url_HangUpMts,
                                                  {Piece(mt), Piece(wCallUp)}));
    }
    return wResult;
}

uint16_t CUrlConfCtrl::GetConfInfo(TUrlConfMtId tConf) {
    // Naming a terminal asks for that terminal's answer (the dual mode): the caller waits for it.
    const bool bForCaller = tConf.achMtId[0] != '\0';
    return PostRead(ev_Url_GetConfInfo, &tConf, sizeof tConf,
                    bForCaller ? std::optional<EmUrlOrigin>(EmUrlOrigin::command) : std::nullopt);
}

uint16_t CUrlConfCtrl::SetConfChairMan(TUrlConfMtId tConf) {
    {
        std::lock_guard<std::mutex> guard(m_csMtList);
        // Naming the present chairman again cancels the chairman.
        if (std::strncmp(tConf.achMtId, m_pConf->tChairMan.achMtId, sizeof tConf.achMtId) == 0)
            std::memset(tConf.achMtId, 0, sizeof tConf.achMtId);
    }
    return Post(ev_Url_SetConfChairMan, {Piece(tConf)});
}

uint16_t CUrlConfCtrl::GetConfChairMan(const TUrlConfIdText& tConfId) {
    return PostRead(ev_Url_GetConfChairMan, &tConfId, sizeof tConfId);
}

uint16_t CUrlConfCtrl::GetConfMts(TUrlConfMtId tConf) {
    CUserData50* data = CUserData50::GetInstance();
    tConf.achConfId[sizeof tConf.achConfId - 1] = '\0';
    if (tConf.achConfId[0] == '\0') {
        const std::string strConfId = data->GetConfID();
        std::strncpy(tConf.achConfId, strConfId.c_str(), sizeof tConf.achConfId - 1);
    } else {
        // Naming a conference: a record of another one goes whole (freed outside the lock); the
        // record of this one (a conference state kept it while it forgot the id) stays.
        auto pFresh = std::make_unique<TUrlConfRecord>();
        pFresh->strConfId = tConf.achConfId;
        {
            std::lock_guard<std::mutex> guard(m_csMtList);
            if (m_pConf->strConfId != tConf.achConfId) m_pConf.swap(pFresh);
            m_pConf->bLeft = false;
        }
        data->SetConfID(tConf.achConfId);
    }
    return PostRead(ev_Url_GetConfMts, &tConf, sizeof tConf);
}

uint16_t CUrlConfCtrl::GetConfMtsForPress(const TUrlConfMtId& tConf) {
    t_bPressRead = true;
    const uint16_t wResult = GetConfMts(tConf);
    t_bPressRead = false;
    return wResult;
}

#define URL_CONF_POST_RECORD(name, event)             \
    uint16_t CUrlConfCtrl::name(TUrlConfMtId tConf) { \
        return Post(event, {Piece(tConf)});           \
    }
URL_CONF_POST_RECORD(SetConfSpeaker, ev_Url_SetConfSpeaker)
URL_CONF_POST_RECORD(EndConfMxrs, ev_Url_EndConfMxrs)
URL_CONF_POST_RECORD(GetConfVideoInfo, ev_Url_GetConfVideoInfo)
URL_CONF_POST_RECORD(EndConfMix, ev_Url_EndConfMix)
#undef URL_CONF_POST_RECORD

#define URL_CONF_POST_READ(name, event)               \
    uint16_t CUrlConfCtrl::name(TUrlConfMtId tConf) { \
        return PostRead(event, &tConf, sizeof tConf); \
    }
URL_CONF_POST_READ(MonitorHeartBeat, ev_Url_MonitorHeartBeat)
URL_CONF_POST_READ(GetConfMtsVideos, ev_Url_GetConfMtsVideos)
URL_CONF_POST_READ(GetConfInspections, ev_Url_GetConfInspections)
URL_CONF_POST_READ(GetConfMonitors, ev_Url_GetConfMonitors)
URL_CONF_POST_READ(GetConfMtMxrs, ev_Url_GetConfMtMxrs)
URL_CONF_POST_READ(GetConfPoll, ev_Url_GetConfPoll)
URL_CONF_POST_READ(GetConfVideoList, ev_Url_GetConfVideoList)
URL_CONF_POST_READ(GetConfMixInfo, ev_Url_GetConfMixInfo)
URL_CONF_POST_READ(GetConfVadInfo, ev_Url_GetConfVadInfo)
#undef URL_CONF_POST_READ

uint16_t CUrlConfCtrl::SetConfMtsVideos(TUrlConfMtId tConf, uint16_t wVideoIdx) {
    return Post(ev_Url_SetConfMtsVideos, {Piece(tConf), Piece(wVideoIdx)});
}

uint16_t CUrlConfCtrl::SelViewMid(TUrlSelView tSelView, uint32_t dwOn) {
    return Post(ev_Url_SelViewMid, {Piece(tSelView), Piece(dwOn)});
}

uint16_t CUrlConfCtrl::StartMonitor(TUrlMonitorReq tReq) {
    return Post(ev_Url_StartMonitor, {Piece(tReq)});
}

uint16_t CUrlConfCtrl::EndMonitor(TUrlMonitorId tId, uint8_t byTag) {
    return Post(ev_Url_EndMonitor, {Piece(tId), Piece(byTag)});
}

uint16_t CUrlConfCtrl::ReqKeyFrame(TUrlMonitorId tId) {
    return Post(ev_Url_ReqKeyFrame, {Piece(tId)});
}

uint16_t CUrlConfCtrl::MtsQuiet(TUrlConfMtId tConf, uint32_t dwState) {
    return PostPress(0, ev_Url_MtsQuiet, {Piece(tConf), Piece(dwState)});
}

uint16_t CUrlConfCtrl::MtsMute(TUrlConfMtId tConf, uint32_t dwState) {
    return PostPress(1, ev_Url_MtsMute, {Piece(tConf), Piece(dwState)});
}

uint16_t CUrlConfCtrl::GetConfSpeaker(const TUrlConfIdText& tConfId) {
    return PostRead(ev_Url_GetConfSpeaker, &tConfId, sizeof tConfId);
}

uint16_t CUrlConfCtrl::ConfDual(TUrlConfMtId tConf, uint32_t dwOn) {
    return Post(ev_Url_ConfDual, {Piece(tConf), Piece(dwOn)});
}

uint16_t CUrlConfCtrl::PostMemberList(uint16_t wEvent, const TUrlConfMtId& tConf,
                                      std::initializer_list<uint16_t> awHead,
                                      const std::vector<std::string>& vecMembers) {
    constexpr size_t kIdLen = sizeof(TUrlConfMtId::achMtId);
    std::vector<uint8_t> body(sizeof tConf);
    std::memcpy(body.data(), &tConf, sizeof tConf);
    for (uint16_t w : awHead) {
        body.resize(body.size() + sizeof w);
        std::memcpy(body.data() + body.size() - sizeof w, &w, sizeof w);
    }
    // The count names the members that fit, so that the body never claims more than it holds.
    const size_t nRoom = (URL_MAX_BODY - body.size() - sizeof(uint16_t)) / kIdLen;
    const uint16_t wCount = static_cast<uint16_t>(std::min(vecMembers.size(), nRoom));
    const size_t nAt = body.size();
    body.resize(nAt + sizeof wCount + size_t{wCount} * kIdLen, 0);
    std::memcpy(body.data() + nAt, &wCount, sizeof wCount);
    for (uint16_t i = 0; i < wCount; ++i) {
        std::strncpy(reinterpret_cast<char*>(body.data() + nAt + sizeof wCount + i * kIdLen),
                     vecMembers[i].c_str(), kIdLen - 1);
    }
    return Post(wEvent, {TUrlBodyPiece{body.data(), body.size()}});
}

uint16_t CUrlConfCtrl::StartConfPoll(TUrlConfMtId tConf, uint16_t wMode, uint16_t wNum,
                                     uint16_t wKeepTime, std::vector<std::string> vecMembers) {
    return PostMemberList(ev_Url_StartConfPoll, tConf, {wMode, wNum, wKeepTime}, vecMembers);
}

uint16_t CUrlConfCtrl::ChangeConfPoll(TUrlConfMtId tConf, uint16_t wValue, uint16_t wMode) {
    return Post(ev_Url_ChangeConfPoll, {Piece(tConf), Piece(wValue), Piece(wMode)});
}

uint16_t CUrlConfCtrl::StartConfMxrs(TUrlConfMtId tConf, const TUrlMxrInfo& tMxr) {
    return Post(ev_Url_StartConfMxrs, {Piece(tConf), Piece(tMxr)});
}

uint16_t CUrlConfCtrl::ChangeConfMxrs(TUrlConfMtId tConf, const TUrlMxrInfo& tMxr) {
    return Post(ev_Url_ChangeConfMxrs, {Piece(tConf), Piece(tMxr)});
}

uint16_t CUrlConfCtrl::ChangeConfVideoInfo(TUrlConfMtId tConf, uint16_t wValue,
                                           uint16_t wRecorderMode) {
    return Post(ev_Url_ChangeConfVideoInfo, {Piece(tConf), Piece(wValue), Piece(wRecorderMode)});
}

uint16_t CUrlConfCtrl::StartConfVideo(TUrlConfMtId tConf, const TUrlRecordParam& tParam) {
    return Post(ev_Url_StartConfVideo, {Piece(tConf), Piece(tParam)});
}

uint16_t CUrlConfCtrl::StopConfVideo(TUrlConfMtId tConf, uint16_t wRecorderMode) {
    return Post(ev_Url_StopConfVideo, {Piece(tConf), Piece(wRecorderMode)});
}

uint16_t CUrlConfCtrl::StartConfMix(TUrlConfMtId tConf, const TUrlMixInfo& tMix) {
    return Post(ev_Url_StartConfMix, {Piece(tConf), Piece(tMix)});
}

uint16_t CUrlConfCtrl::AddConfMixMembers(TUrlConfMtId tConf, std::vector<std::string> vecMembers) {
    return PostMemberList(ev_Url_AddConfMixMembers, tConf, {}, vecMembers);
}

uint16_t CUrlConfCtrl::DelConfMixMembers(TUrlConfMtId tConf, std::vector<std::string> vecMembers) {
    return PostMemberList(ev_Url_DelConfMixMembers, tConf, {}, vecMembers);
}

uint16_t CUrlConfCtrl::ChangeConfVadInfo(TUrlConfMtId tConf, uint16_t wState, uint16_t wInterval) {
    return Post(ev_Url_ChangeConfVadInfo, {Piece(tConf), Piece(wState), Piece(wInterval)});
}
