// CUrlConfCtrlIF: the conference controller of the server client as the UI sees it. Request
// operations post one event to "CurlLib" and return the post result (0 posted); the handler
// answers with a UI id and the pages then copy the caches out with the getters, which hand
// out copies taken under the controller's locks. The endpoint list is also handed out shared
// (GetConfMtSnapshot) and looked up in place (FindConfMt), so that a reader of a large
// conference copies nothing or one endpoint.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/qvxdispevent.h"
#include "serverclient/urlconfrecords.h"

// The end of an endpoint list read asked for with GetConfMtsTold, whatever its answer (an
// unchanged list, a refusal and a lost answer tell nothing else): wParam one of the three
// below, lParam 0; after the list's own UI_REFRESH_DOV_LIST when it brought a new list. Only
// the main menu's leave asks for it.
inline constexpr uint32_t UI_CONF_MTS_READ_END = 0x937;
// The server answered with the list (new, or as it was).
inline constexpr win32::WPARAM URL_MTS_READ_LISTED = 0;
// The server refused the read (it does not hold the conference, or not for this session), or
// the answer is of a conference the room no longer names.
inline constexpr win32::WPARAM URL_MTS_READ_REFUSED = 1;
// No answer, or none readable.
inline constexpr win32::WPARAM URL_MTS_READ_LOST = 2;

class CUrlConfCtrlIF : public CQvxDispEvent {
public:
    virtual void ClearConfData(bool bAll) = 0;
    [[nodiscard]] virtual uint16_t GetOrderConfList() = 0;
    [[nodiscard]] virtual uint16_t GetStartConfList() = 0;
    [[nodiscard]] virtual uint16_t EndConf(const TUrlConfMtId* pConf) = 0;
    // The list forms post one event per element in order and answer the first failure.
    [[nodiscard]] virtual uint16_t JoinConf(std::vector<TUrlJoinMt> vecMts) = 0;
    [[nodiscard]] virtual uint16_t LeaveConf(std::vector<TUrlConfMtId> vecMts) = 0;
    // 0 and the conference copied to pOut when the ongoing list holds strConfId, else non-zero.
    [[nodiscard]] virtual int FindStartConf(TUrlConfInfo* pOut, const std::string& strConfId) = 0;
    [[nodiscard]] virtual uint16_t GetConfInfo(TUrlConfMtId tConf) = 0;
    [[nodiscard]] virtual uint16_t SetConfChairMan(TUrlConfMtId tConf) = 0;
    virtual void GetChairManMt(TUrlMtInfo* pOut) = 0;
    [[nodiscard]] virtual uint16_t GetConfChairMan(const TUrlConfIdText& tConfId) = 0;
    [[nodiscard]] virtual uint16_t HangUpMts(std::vector<TUrlConfMtId> vecMts,
                                             uint16_t wCallUp) = 0;
    [[nodiscard]] virtual uint16_t GetConfMts(TUrlConfMtId tConf) = 0;
    // GetConfMts, and the end of the next read of that conference's list told
    // (UI_CONF_MTS_READ_END), whichever read it is (this one, or the same read it goes with).
    [[nodiscard]] virtual uint16_t GetConfMtsTold(TUrlConfMtId tConf) { return GetConfMts(tConf); }
    // The page told of a read's end has answered it: what it posted on it (the way out) goes
    // first, the pages' other requests after (no page's read goes between the read and it).
    virtual void PressAnswered() {}
    [[nodiscard]] virtual uint16_t GetConfMtsVideos(TUrlConfMtId tConf) = 0;
    [[nodiscard]] virtual uint16_t SetConfMtsVideos(TUrlConfMtId tConf, uint16_t wVideoIdx) = 0;
    [[nodiscard]] virtual uint16_t GetConfInspections(TUrlConfMtId tConf) = 0;
    [[nodiscard]] virtual uint16_t GetConfMonitors(TUrlConfMtId tConf) = 0;
    virtual void GetMxrsInfo(TUrlMxrInfo* pOut) = 0;
    [[nodiscard]] virtual uint16_t GetConfMtMxrs(TUrlConfMtId tConf) = 0;
    [[nodiscard]] virtual uint16_t SelViewMid(TUrlSelView tSelView, uint32_t dwOn) = 0;
    [[nodiscard]] virtual uint16_t StartMonitor(TUrlMonitorReq tReq) = 0;
    [[nodiscard]] virtual uint16_t EndMonitor(TUrlMonitorId tId, uint8_t byTag) = 0;
    [[nodiscard]] virtual uint16_t ReqKeyFrame(TUrlMonitorId tId) = 0;
    [[nodiscard]] virtual uint16_t MonitorHeartBeat(TUrlConfMtId tConf) = 0;
    // The far-end camera request runs its exchange on the calling thread: 1 when it failed.
    [[nodiscard]] virtual uint16_t FeccCam(TUrlConfMtId tConf, int32_t nState, int32_t nType) = 0;
    [[nodiscard]] virtual uint16_t MtsQuiet(TUrlConfMtId tConf, uint32_t dwState) = 0;
    [[nodiscard]] virtual uint16_t MtsMute(TUrlConfMtId tConf, uint32_t dwState) = 0;
    virtual void GetSpeakerMt(TUrlMtInfo* pOut) = 0;
    [[nodiscard]] virtual uint16_t GetConfSpeaker(const TUrlConfIdText& tConfId) = 0;
    [[nodiscard]] virtual uint16_t SetConfSpeaker(TUrlConfMtId tConf) = 0;
    [[nodiscard]] virtual uint16_t GetConfPoll(TUrlConfMtId tConf) = 0;
    virtual void GetPollInfo(TUrlPollInfo* pOut) = 0;
    [[nodiscard]] virtual uint16_t ConfDual(TUrlConfMtId tConf, uint32_t dwOn) = 0;
    [[nodiscard]] virtual uint16_t StartConfPoll(TUrlConfMtId tConf, uint16_t wMode, uint16_t wNum,
                                                 uint16_t wKeepTime,
                                                 std::vector<std::string> vecMembers) = 0;
    [[nodiscard]] virtual uint16_t ChangeConfPoll(TUrlConfMtId tConf, uint16_t wValue,
                                                  uint16_t wMode) = 0;
    [[nodiscard]] virtual uint16_t StartConfMxrs(TUrlConfMtId tConf, const TUrlMxrInfo& tMxr) = 0;
    [[nodiscard]] virtual uint16_t ChangeConfMxrs(TUrlConfMtId tConf, const TUrlMxrInfo& tMxr) = 0;
    [[nodiscard]] virtual uint16_t EndConfMxrs(TUrlConfMtId tConf) = 0;
    [[nodiscard]] virtual uint16_t GetConfVideoList(TUrlConfMtId tConf) = 0;
    [[nodiscard]] virtual uint16_t GetConfVideoInfo(TUrlConfMtId tConf) = 0;
    [[nodiscard]] virtual uint16_t ChangeConfVideoInfo(TUrlConfMtId tConf, uint16_t wValue,
                                                       uint16_t wRecorderMode) = 0;
    [[nodiscard]] virtual uint16_t StartConfVideo(TUrlConfMtId tConf,
                                                  const TUrlRecordParam& tParam) = 0;
    [[nodiscard]] virtual uint16_t StopConfVideo(TUrlConfMtId tConf, uint16_t wRecorderMode) = 0;
    virtual void GetRecorderInfo(TUrlRecorder* pOut) = 0;
    virtual void GetMixInfo(TUrlMixInfo* pOut) = 0;
    [[nodiscard]] virtual uint16_t GetConfMixInfo(TUrlConfMtId tConf) = 0;
    [[nodiscard]] virtual uint16_t StartConfMix(TUrlConfMtId tConf, const TUrlMixInfo& tMix) = 0;
    [[nodiscard]] virtual uint16_t EndConfMix(TUrlConfMtId tConf) = 0;
    [[nodiscard]] virtual uint16_t AddConfMixMembers(TUrlConfMtId tConf,
                                                     std::vector<std::string> vecMembers) = 0;
    [[nodiscard]] virtual uint16_t DelConfMixMembers(TUrlConfMtId tConf,
                                                     std::vector<std::string> vecMembers) = 0;
    virtual void GetVadState(TUrlVadInfo* pOut) = 0;
    [[nodiscard]] virtual uint16_t GetConfVadInfo(TUrlConfMtId tConf) = 0;
    [[nodiscard]] virtual uint16_t ChangeConfVadInfo(TUrlConfMtId tConf, uint16_t wState,
                                                     uint16_t wInterval) = 0;
    [[nodiscard]] virtual std::vector<TUrlConfInfo> GetOrderConfs() = 0;
    [[nodiscard]] virtual std::vector<TUrlConfInfo> GetStartConfs() = 0;
    virtual void GetConfMtList(std::vector<TUrlMtInfo>* pOut) = 0;
    // The endpoint list, shared. A controller that keeps no shared list hands out a copy.
    [[nodiscard]] virtual TUrlMtListSnapshot GetConfMtSnapshot() {
        auto list = std::make_shared<std::vector<TUrlMtInfo>>();
        GetConfMtList(list.get());
        return list;
    }
    // The first endpoint of the list whose terminal id is strMtId, copied into pOut; false
    // (pOut untouched) when the list has none.
    virtual bool FindConfMt(std::string_view strMtId, TUrlMtInfo* pOut) {
        const TUrlMtListSnapshot list = GetConfMtSnapshot();
        return CopyMtById(*list, strMtId, pOut);
    }
    // The first endpoint of vecList with that terminal id copied into pOut (when not null);
    // false when there is none.
    static bool CopyMtById(const std::vector<TUrlMtInfo>& vecList, std::string_view strMtId,
                           TUrlMtInfo* pOut) {
        for (const TUrlMtInfo& mt : vecList) {
            if (std::string_view(mt.achMtId, ::strnlen(mt.achMtId, sizeof mt.achMtId)) != strMtId)
                continue;
            if (pOut != nullptr) *pOut = mt;
            return true;
        }
        return false;
    }
    [[nodiscard]] virtual std::vector<TUrlInspection> GetInspectionList() = 0;
    [[nodiscard]] virtual std::vector<TUrlMonitor> GetMonitorList() = 0;
    [[nodiscard]] virtual std::vector<std::string> GetPollMemberList() = 0;

    // The reads posted on this thread between these two calls are a page's periodic reads:
    // they go in the timer lane, which has its share of the exchanges while the operator's
    // requests wait, and one that repeats a read still waiting goes with it. Open and close
    // them with a CUrlPeriodicReads scope.
    virtual void BeginPeriodicReads() = 0;
    virtual void EndPeriodicReads() = 0;
    // True while a periodic read of the conference waits, queued or running (not the reads
    // those posted in turn, such as each terminal's sources); false while the room has left the
    // conference and not named it since, whatever of its stay before still runs.
    [[nodiscard]] virtual bool PeriodicReadsWaiting(const std::string& strConfId) = 0;
    // A page that closes takes back the read of that event and ids it asked for on its own
    // (outside its rounds) while it still waits; a read that others wait for goes on.
    virtual void WithdrawRead(uint16_t wEvent, TUrlConfMtId tConf) = 0;
};

// The periodic mode of a page's round: the reads posted on this thread while it lives are the
// page's timer reads (a null controller: nothing).
class CUrlPeriodicReads {
public:
    explicit CUrlPeriodicReads(CUrlConfCtrlIF* pConf) : m_pConf(pConf) {
        if (m_pConf != nullptr) m_pConf->BeginPeriodicReads();
    }
    ~CUrlPeriodicReads() {
        if (m_pConf != nullptr) m_pConf->EndPeriodicReads();
    }
    CUrlPeriodicReads(const CUrlPeriodicReads&) = delete;
    CUrlPeriodicReads& operator=(const CUrlPeriodicReads&) = delete;

private:
    CUrlConfCtrlIF* m_pConf;
};
