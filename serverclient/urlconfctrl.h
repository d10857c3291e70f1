// CUrlConfCtrl: the conference controller of the server client. It keeps what the console
// knows of the server's conferences (booked and ongoing lists, and for the conference the
// operator works on: terminals, select-to-view, monitors, chairman, speaker, poll,
// composition, mix, recording, voice activation) and runs one handler per event on the
// "CurlLib" thread, each doing one HTTP exchange and sending one UI id.
//
// The room's conference: everything known of it (endpoints with their video sources, chairman,
// speaker, poll, composition, mix, recording, voice activation, select-views, monitors, and the
// last reply texts of their reads) is one record, TUrlConfRecord, of one conference. Naming
// another conference (GetConfMts) replaces it whole; leaving (ClearConfData) marks it left, and
// with bAll replaces it whole as well. Every answer about a conference goes in through one door,
// TakeAnswer, which lets it change the record only when its conference is the record's and the
// room has not left it: a late answer of a conference left, or of the one before, changes
// nothing and tells the pages nothing. A record of no conference yet (none named since the
// start, or since a leave with none named) takes the first conference that answers.
//
// Locks: m_csMtList guards the record (m_pConf) and m_csCache the conference lists and their
// reply texts. Both are leaf locks of this controller: handlers fill a local copy, then swap it
// in under the lock; getters copy out under it. The endpoint list alone is also handed out
// shared (GetConfMtSnapshot): once handed out it is never written again, and a handler that
// changes it writes a copy, which becomes the list (see WritableMtList). Neither is held while
// a UI id is sent, an exchange runs or a follow-up is posted, and neither is taken while the
// other is held.
//
// Follow-ups: a handler posts further requests of this controller from "CurlLib" (a detail
// per listed conference, a video query per terminal, the key frame of a new monitor, the
// refresh after a change); they join the handler's queue and run after it, in order.
//
// FeccCam alone runs its exchange on the caller's thread; it reads only CUserData50.
//
// The request queue (urlrequestqueue.h holds its one rule) hears each request's origin with it,
// named where the request is posted: every change, and every read the operator's touch asks
// for, comes from a command; the reads a page repeats on its timer, posted inside its
// CUrlPeriodicReads scope, and the monitor heartbeat from the timer; the detail of each
// conference a list names from the sweep; what a handler posts is its follow-up, but for the
// sources of an endpoint list read on a command, which are the camera page's to show and come from
// the sweep (a round's list read takes them along). A read is known to the queue by its event and
// every id its body names (conference and terminal), so that identical reads fold and the reads of
// different terminals never do; a request is a change unless it reads, keeps monitors alive or asks
// for a key frame. A room's quiet and mute are switches: a press of one while its command waits
// replaces it, and the answer goes to each press. An answered quiet, mute, hang-up or call posts
// the re-read of the endpoints as its follow-up, which the pages' own read on the notice goes with;
// a press that cannot be queued is refused at once with its notice. A page that closes takes back
// what it alone asked for and still waits (WithdrawRead: the camera page its last source read),
// so that the operator's next press does not wait behind it.
//
// Every press ends in a word: its handler reads the exchange's outcome once (PressAccepted,
// over CUrlConfExchange::Settle), and a refused, unanswered or unreadable press, like one
// refused at the cap (Send), ends in the notice its row of urlpressnotices.h names.
//
// A conference left (ClearConfData with a current conference): its timer requests still
// queued are taken out, and a follow-up that names it is not posted, until the UI names it
// again; the details of the conference lists are read whatever the room left. What still runs of
// the stay left holds back no round of the next (PeriodicReadsWaiting), so that the room naming
// the conference again takes fresh answers at once; and since its rooms' source reads were taken
// out, its next list read reads again the rooms whose sources are not known yet, though the list
// be the same.
//
// An endpoint list read again keeps each room's video sources (the list carries none) until the
// room's own source read says otherwise; a source read is posted only for a room the list brings
// new, or changed, or whose sources are not known yet.
//
// The handlers live in files by topic; each is named for its event (OnUrlGetConfMts handles
// ev_Url_GetConfMts); URL_CONF_HANDLERS lists them in registration order.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <optional>
#include <utility>
#include <vector>

#include "serverclient/urlconfctrlif.h"
#include "serverclient/urlmsgdriver.h"

class CurlSession;
class CUrlConfExchange;

// The events of this controller (ev_Url_<name>, handled by OnUrl<name>), in registration order.
#define URL_CONF_HANDLERS(X) \
    X(GetOrderConfList)      \
    X(GetStartConfList)      \
    X(GetConfInfo)           \
    X(GetConfChairMan)       \
    X(SetConfChairMan)       \
    X(GetConfMts)            \
    X(GetConfMtsVideos)      \
    X(SetConfMtsVideos)      \
    X(GetConfMtMxrs)         \
    X(GetConfInspections)    \
    X(GetConfMonitors)       \
    X(JoinConf)              \
    X(LeaveConf)             \
    X(SelViewMid)            \
    X(StartMonitor)          \
    X(EndMonitor)            \
    X(ReqKeyFrame)           \
    X(MonitorHeartBeat)      \
    X(ConfDual)              \
    X(MtsQuiet)              \
    X(MtsMute)               \
    X(GetConfSpeaker)        \
    X(SetConfSpeaker)        \
    X(HangUpMts)             \
    X(EndConf)               \
    X(GetConfPoll)           \
    X(StartConfPoll)         \
    X(ChangeConfPoll)        \
    X(StartConfMxrs)         \
    X(ChangeConfMxrs)        \
    X(EndConfMxrs)           \
    X(GetConfVideoList)      \
    X(GetConfVideoInfo)      \
    X(ChangeConfVideoInfo)   \
    X(StartConfVideo)        \
    X(StopConfVideo)         \
    X(GetConfMixInfo)        \
    X(StartConfMix)          \
    X(EndConfMix)            \
    X(AddConfMixMembers)     \
    X(DelConfMixMembers)     \
    X(GetConfVadInfo)        \
    X(ChangeConfVadInfo)

// The reads whose repeats the queue folds (see above).
#define URL_CONF_REPEATED_READS(X) \
    X(GetOrderConfList)            \
    X(GetStartConfList)            \
    X(GetConfInfo)                 \
    X(GetConfMts)                  \
    X(GetConfMtsVideos)            \
    X(GetConfInspections)          \
    X(GetConfMonitors)             \
    X(GetConfMtMxrs)               \
    X(GetConfMixInfo)              \
    X(GetConfVadInfo)              \
    X(GetConfChairMan)             \
    X(GetConfSpeaker)              \
    X(GetConfPoll)                 \
    X(GetConfVideoList)

// Index of each cached query's last reply text.
enum EmUrlLastRsp : size_t {
    emRspOrderConf = 0,
    emRspStartConf = 1,
    emRspInspection = 2,
    emRspMonitor = 3,
    emRspMxr = 4,
    emRspMtList = 5,
    emRspPoll = 6,
    emRspRecorder = 7,
    emRspMix = 8,
    emRspVad = 9,
    emRspCount = 10,
};

// What the console knows of one conference, the room's (see above).
struct TUrlConfRecord {
    std::string strConfId;  // empty: of no conference yet
    bool bLeft = false;     // the room left it and has not named it since
    // The endpoint list (never null), and whether a snapshot of it was handed out, which makes
    // it read-only from then on.
    std::shared_ptr<std::vector<TUrlMtInfo>> pMtList = std::make_shared<std::vector<TUrlMtInfo>>();
    bool bMtListShared = false;
    // Where each terminal id first stands in the list, made at the first look-up after the list
    // was replaced (a written copy keeps the places and the ids).
    std::unordered_map<std::string, size_t> mapMtPlace;
    bool bMtPlacesMade = false;
    std::vector<TUrlInspection> vecInspection;
    std::vector<TUrlMonitor> vecMonitor;
    TUrlMxrInfo tMxrInfo{};
    TUrlRecorder tRecorder{};
    TUrlMixInfo tMixInfo{};
    TUrlVadInfo tVadInfo{};
    // The chairman's and the speaker's records, and their terminal ids as the list keeps them
    // (the server named them last).
    TUrlMtInfo tChairMan{};
    TUrlMtInfo tSpeaker{};
    std::string strChairManId;
    std::string strSpeakerId;
    TUrlPollInfo tPollInfo{};
    std::vector<std::string> vecPollMember;
    // The last reply texts of its reads (the conference lists' two stay with the controller).
    std::array<std::string, emRspCount> astrLastRsp;
};

class CUrlConfCtrl : public CUrlConfCtrlIF {
public:
    explicit CUrlConfCtrl(CurlSession* pSession);
    ~CUrlConfCtrl() override;

    void OnTimeOut(uint16_t) override {}
    // True while a read of that event, conference id and terminal id waits or runs (tests).
    bool IsReadWaiting(uint16_t wEvent, const std::string& strConfId,
                       const std::string& strMtId = {});
    void BeginPeriodicReads() override;
    void EndPeriodicReads() override;
    [[nodiscard]] bool PeriodicReadsWaiting(const std::string& strConfId) override;
    void WithdrawRead(uint16_t wEvent, TUrlConfMtId tConf) override;

    // ---- CUrlConfCtrlIF ----
    void ClearConfData(bool bAll) override;
    [[nodiscard]] uint16_t GetOrderConfList() override;
    [[nodiscard]] uint16_t GetStartConfList() override;
    [[nodiscard]] uint16_t EndConf(const TUrlConfMtId* pConf) override;
    [[nodiscard]] uint16_t JoinConf(std::vector<TUrlJoinMt> vecMts) override;
    [[nodiscard]] uint16_t LeaveConf(std::vector<TUrlConfMtId> vecMts) override;
    [[nodiscard]] int FindStartConf(TUrlConfInfo* pOut, const std::string& strConfId) override;
    [[nodiscard]] uint16_t GetConfInfo(TUrlConfMtId tConf) override;
    [[nodiscard]] uint16_t SetConfChairMan(TUrlConfMtId tConf) override;
    void GetChairManMt(TUrlMtInfo* pOut) override;
    [[nodiscard]] uint16_t GetConfChairMan(const TUrlConfIdText& tConfId) override;
    [[nodiscard]] uint16_t HangUpMts(std::vector<TUrlConfMtId> vecMts, uint16_t wCallUp) override;
    [[nodiscard]] uint16_t GetConfMts(TUrlConfMtId tConf) override;
    [[nodiscard]] uint16_t GetConfMtsTold(TUrlConfMtId tConf) override;
    void PressAnswered() override;
    [[nodiscard]] uint16_t GetConfMtsVideos(TUrlConfMtId tConf) override;
    [[nodiscard]] uint16_t SetConfMtsVideos(TUrlConfMtId tConf, uint16_t wVideoIdx) override;
    [[nodiscard]] uint16_t GetConfInspections(TUrlConfMtId tConf) override;
    [[nodiscard]] uint16_t GetConfMonitors(TUrlConfMtId tConf) override;
    void GetMxrsInfo(TUrlMxrInfo* pOut) override;
    [[nodiscard]] uint16_t GetConfMtMxrs(TUrlConfMtId tConf) override;
    [[nodiscard]] uint16_t SelViewMid(TUrlSelView tSelView, uint32_t dwOn) override;
    [[nodiscard]] uint16_t StartMonitor(TUrlMonitorReq tReq) override;
    [[nodiscard]] uint16_t EndMonitor(TUrlMonitorId tId, uint8_t byTag) override;
    [[nodiscard]] uint16_t ReqKeyFrame(TUrlMonitorId tId) override;
    [[nodiscard]] uint16_t MonitorHeartBeat(TUrlConfMtId tConf) override;
    [[nodiscard]] uint16_t FeccCam(TUrlConfMtId tConf, int32_t nState, int32_t nType) override;
    [[nodiscard]] uint16_t MtsQuiet(TUrlConfMtId tConf, uint32_t dwState) override;
    [[nodiscard]] uint16_t MtsMute(TUrlConfMtId tConf, uint32_t dwState) override;
    void GetSpeakerMt(TUrlMtInfo* pOut) override;
    [[nodiscard]] uint16_t GetConfSpeaker(const TUrlConfIdText& tConfId) override;
    [[nodiscard]] uint16_t SetConfSpeaker(TUrlConfMtId tConf) override;
    [[nodiscard]] uint16_t GetConfPoll(TUrlConfMtId tConf) override;
    void GetPollInfo(TUrlPollInfo* pOut) override;
    [[nodiscard]] uint16_t ConfDual(TUrlConfMtId tConf, uint32_t dwOn) override;
    [[nodiscard]] uint16_t StartConfPoll(TUrlConfMtId tConf, uint16_t wMode, uint16_t wNum,
                                         uint16_t wKeepTime,
                                         std::vector<std::string> vecMembers) override;
    [[nodiscard]] uint16_t ChangeConfPoll(TUrlConfMtId tConf, uint16_t wValue,
                                          uint16_t wMode) override;
    [[nodiscard]] uint16_t StartConfMxrs(TUrlConfMtId tConf, const TUrlMxrInfo& tMxr) override;
    [[nodiscard]] uint16_t ChangeConfMxrs(TUrlConfMtId tConf, const TUrlMxrInfo& tMxr) override;
    [[nodiscard]] uint16_t EndConfMxrs(TUrlConfMtId tConf) override;
    [[nodiscard]] uint16_t GetConfVideoList(TUrlConfMtId tConf) override;
    [[nodiscard]] uint16_t GetConfVideoInfo(TUrlConfMtId tConf) override;
    [[nodiscard]] uint16_t ChangeConfVideoInfo(TUrlConfMtId tConf, uint16_t wValue,
                                               uint16_t wRecorderMode) override;
    [[nodiscard]] uint16_t StartConfVideo(TUrlConfMtId tConf,
                                          const TUrlRecordParam& tParam) override;
    [[nodiscard]] uint16_t StopConfVideo(TUrlConfMtId tConf, uint16_t wRecorderMode) override;
    void GetRecorderInfo(TUrlRecorder* pOut) override;
    void GetMixInfo(TUrlMixInfo* pOut) override;
    [[nodiscard]] uint16_t GetConfMixInfo(TUrlConfMtId tConf) override;
    [[nodiscard]] uint16_t StartConfMix(TUrlConfMtId tConf, const TUrlMixInfo& tMix) override;
    [[nodiscard]] uint16_t EndConfMix(TUrlConfMtId tConf) override;
    [[nodiscard]] uint16_t AddConfMixMembers(TUrlConfMtId tConf,
                                             std::vector<std::string> vecMembers) override;
    [[nodiscard]] uint16_t DelConfMixMembers(TUrlConfMtId tConf,
                                             std::vector<std::string> vecMembers) override;
    void GetVadState(TUrlVadInfo* pOut) override;
    [[nodiscard]] uint16_t GetConfVadInfo(TUrlConfMtId tConf) override;
    [[nodiscard]] uint16_t ChangeConfVadInfo(TUrlConfMtId tConf, uint16_t wState,
                                             uint16_t wInterval) override;
    [[nodiscard]] std::vector<TUrlConfInfo> GetOrderConfs() override;
    [[nodiscard]] std::vector<TUrlConfInfo> GetStartConfs() override;
    void GetConfMtList(std::vector<TUrlMtInfo>* pOut) override;
    [[nodiscard]] TUrlMtListSnapshot GetConfMtSnapshot() override;
    bool FindConfMt(std::string_view strMtId, TUrlMtInfo* pOut) override;
    [[nodiscard]] std::vector<TUrlInspection> GetInspectionList() override;
    [[nodiscard]] std::vector<TUrlMonitor> GetMonitorList() override;
    [[nodiscard]] std::vector<std::string> GetPollMemberList() override;

    // ---- handlers ("CurlLib" thread) ----
#define URL_CONF_DECLARE_HANDLER(name) void OnUrl##name(CMessage* pMsg);
    URL_CONF_HANDLERS(URL_CONF_DECLARE_HANDLER)
#undef URL_CONF_DECLARE_HANDLER

protected:
    void BuildEventsMap();

    // The cached-reply rule: the comparison form of a reply (converted, blanks removed).
    static std::string ReplyCompareForm(const std::string& strReply);
    // True (and the "not changed" line traced) when the form equals the text kept at nIndex.
    bool IsSameReply(size_t nIndex, const std::string& strForm, uint16_t wEvent);
    void KeepReply(size_t nIndex, std::string strForm);
    // The kept text of nIndex, under its lock: the conference lists' here, the others the
    // record's.
    std::string& KeptReply(size_t nIndex);
    static bool IsListReply(size_t nIndex) {
        return nIndex == emRspOrderConf || nIndex == emRspStartConf;
    }
    // A cached query's reply: false when it equals the text kept at nIndex (the "not changed"
    // line traced) or is no JSON object; else true, parsed, with its comparison form in strForm.
    bool NewReply(CUrlConfExchange& ex, size_t nIndex, std::string& strForm);

    // The one door of an answer about a conference into the record: fill runs on the record,
    // under m_csMtList, only when szConfId is its conference and the room has not left it (a
    // record of none takes szConfId); the reply's form is then kept at nIndex (emRspCount: none).
    // An answer of another conference changes nothing and is traced. True when it went in: the
    // caller then tells the pages.
    template <class Fill>
    bool TakeAnswer(uint16_t wEvent, const char* szConfId, Fill&& fill, size_t nIndex = emRspCount,
                    std::string strForm = {}) {
        {
            std::lock_guard<std::mutex> guard(m_csMtList);
            if (IsRecordOf(szConfId)) {
                fill(*m_pConf);
                if (nIndex < emRspCount) m_pConf->astrLastRsp[nIndex] = std::move(strForm);
                return true;
            }
        }
        TraceOtherConf(wEvent, szConfId);
        return false;
    }
    // Under m_csMtList: whether the record is of that conference (taking it when of none).
    bool IsRecordOf(const char* szConfId);
    static void TraceOtherConf(uint16_t wEvent, const char* szConfId);

    // Shared steps of the handlers.
    void ReadConfList(bool bBooked);
    void ReadViewList(CMessage* pMsg, bool bMonitors);
    void QuietOrMute(CMessage* pMsg, bool bMute);
    // A quiet or mute the server took is the room's state in the record at once, the rows told:
    // its list, read again after the answer, may wait behind the pages' reads on a slow server,
    // and a row still showing the old state would make the next press repeat the switch.
    void ShowSwitchTaken(const TUrlConfMtId& tConf, bool bMute, int32_t nState);
    void ChangeMixMembers(CMessage* pMsg, bool bAdd);
    // The chairman's or speaker's terminal id as the list keeps it (converted and cut alike).
    static std::string ListedMtId(const std::string& strMtId);
    // Under m_csMtList: the record's terminal with that id (a cleared record when none) kept in
    // tKept when it differs from it (by its ids and addresses). True when it changed. The ids
    // are kept too, so that a terminal list read after the chairman or speaker (the operator's
    // reads go first) still finds its record.
    static bool MatchRole(const TUrlConfRecord& rec, const std::string& strMtId, TUrlMtInfo& tKept);
    // The chairman's (ev_Url_GetConfChairMan) or speaker's answer naming that terminal id: the
    // id kept on the record and matched against its list; the pages told when the role changed.
    void TakeRole(uint16_t wEvent, const char* szConfId, const std::string& strMtId);
    // A terminal list read again: each room of vecFresh keeps its video sources from vecOld (by
    // its id; the list carries none). The result names the rooms whose sources are to be read:
    // new in the list, changed in it, or with none known yet.
    static std::vector<TUrlConfMtId> KeepSources(const std::vector<TUrlMtInfo>& vecOld,
                                                 std::vector<TUrlMtInfo>& vecFresh,
                                                 const TUrlConfMtId& tConf);

    // The end of a press's exchange (bAnswered: a reply came): true when the server accepted
    // it; otherwise (refused, unanswered, unreadable) its failure notice is told, with wPress
    // where the notice takes the press's own wParam (urlpressnotices.h).
    bool PressAccepted(CUrlConfExchange& ex, bool bAnswered, win32::WPARAM wPress = 0);
    // The end of a change a query refreshes: the refresh of tConf is posted when the server
    // accepted the change; otherwise its failure notice tells the pages.
    void RefreshOrRefuse(CUrlConfExchange& ex, bool bAnswered, uint16_t wRefresh,
                         const TUrlConfMtId& tConf);
    // The read of wEvent of tConf a handler posts in turn (its follow-up).
    uint16_t Refresh(uint16_t wEvent, const TUrlConfMtId& tConf);

    // The answer to the quiet, mute, hang-up or call running now (its exchange ex, settled;
    // wWhat as the pages read it), one notice to each press it stands for: the failure notice
    // when not accepted; an accepted one posts the re-read of the endpoints as its follow-up
    // first.
    void TellMtsAnswer(const CUrlConfExchange& ex, const TUrlConfMtId& tConf, win32::WPARAM wWhat,
                       bool bAccepted);
    // A press of one of those: posted; when it cannot be, its refusal is told at once.
    [[nodiscard]] uint16_t PostPress(win32::WPARAM wWhat, uint16_t wEvent,
                                     std::initializer_list<TUrlBodyPiece> pieces);

    static bool IsRepeatedRead(uint16_t wEvent);
    // What the queue is to know of a request of this origin, event and body.
    static TUrlRequestInfo RequestInfo(EmUrlOrigin emOrigin, uint16_t wEvent, const void* pBody,
                                       size_t nLen);
    // The origin of what a page posts through this controller: its timer inside its round (a
    // CUrlPeriodicReads scope on the page's thread), else the operator's command; *pRound tells
    // which.
    static EmUrlOrigin PageOrigin(bool* pRound);
    // GetConfMts as a read a press waits for (the leave's): the operator's own read, which the
    // queue never takes for the page's read on an answer's notice.
    [[nodiscard]] uint16_t GetConfMtsForPress(const TUrlConfMtId& tConf);
    // A read from that origin (none: the page's); 0 also when it went with the same read
    // waiting.
    [[nodiscard]] uint16_t PostRead(uint16_t wEvent, const void* pBody, size_t nLen,
                                    std::optional<EmUrlOrigin> emOrigin = std::nullopt);
    // Any other request, from that origin (none: the page's).
    [[nodiscard]] uint16_t Post(uint16_t wEvent, std::initializer_list<TUrlBodyPiece> pieces = {},
                                std::optional<EmUrlOrigin> emOrigin = std::nullopt);
    // Either: the request of that event whose body (pieces) leads with pBody.
    // wPress: the press's own wParam for its failure notice (urlpressnotices.h).
    [[nodiscard]] uint16_t PostAs(uint16_t wEvent, const void* pBody, size_t nLen,
                                  std::optional<EmUrlOrigin> emOrigin,
                                  std::initializer_list<TUrlBodyPiece> pieces,
                                  win32::WPARAM wPress = 0);
    // Both: the left-conference rule, then the queue; a press refused at the cap ends in its
    // failure notice.
    [[nodiscard]] uint16_t Send(const TUrlRequestInfo& info, uint16_t wEvent,
                                std::initializer_list<TUrlBodyPiece> pieces,
                                win32::WPARAM wPress = 0);
    // The conference the room left last, until the UI names it again.
    bool IsLeftConf(const std::string& strConfId);
    void ForgetLeftConf(const std::string& strConfId);

    // Posts the record followed by a member count and 49-byte member ids, as many as fit.
    [[nodiscard]] uint16_t PostMemberList(uint16_t wEvent, const TUrlConfMtId& tConf,
                                          std::initializer_list<uint16_t> awHead,
                                          const std::vector<std::string>& vecMembers);

    // The endpoint list of rec to write, under m_csMtList: the list itself, or, when it was
    // handed out, a copy of it that replaces it.
    static std::vector<TUrlMtInfo>& WritableMtList(TUrlConfRecord& rec);

    std::mutex m_csMtList;
    CurlSession* m_pSession;  // not owned

    // Guarded by m_csMtList: the record of the room's conference (never null).
    std::unique_ptr<TUrlConfRecord> m_pConf;

    // Guarded by m_csCache: the conference lists and their reply texts (the two list indexes;
    // the others are the record's).
    std::mutex m_csCache;
    std::vector<TUrlConfInfo> m_vecOrderConf;
    std::vector<TUrlConfInfo> m_vecStartConf;
    std::array<std::string, emRspCount> m_astrLastRsp;
    // Guarded by m_csLeft (a leaf lock): the conference left last.
    std::mutex m_csLeft;
    std::string m_strLeftConf;
    // Guarded by m_csTold (a leaf lock): the conference whose next list read's end is told
    // (GetConfMtsTold); empty when none.
    std::mutex m_csTold;
    std::string m_strToldMtsConf;
    // The join request being processed; "CurlLib" thread only.
    TUrlJoinMt m_tJoinMt{};
};
