/*
 * Keeps the terminal's picture of the running conference and carries commands and notices between
 * the user interface pages and the session. Commands are posted as a body with a trace line; the
 * answers come back later as events, which the handlers registered at construction decode, store
 * and pass on as UI messages. The conference record and its room list are shared by the getters
 * and the handlers, and a map from endpoint id to list position must change in step with the list.
 * Rooms belong to one conference at a time, so a change of conference, an unconnected state or an
 * accepted link break empties them before new ones are taken.
 */
#include "session/qemconfctrl.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>

#include "protocol/msgprint.h"
#include "protocol/qvxeventids.h"
#include "protocol/uimsgid.h"
#include "session/confctrl_private.h"
#include "session/dovsession.h"

using namespace qvxev;
using namespace zelconf;

namespace {

// A room list notice carries one to three rooms. OnUpdateConfDovListNotify rejects other counts
// before it uses the count as a loop bound over the notice's array.
constexpr uint16_t kMaxDovPerPage = 3;

#pragma pack(push, 1)
// Body of the mute and quiet commands, and of their replies and notices: an endpoint and a flag.
// The commands go out through PostEpCmd.
struct TEpBool {
    TConfEpID tEp;
    int32_t bValue;
};
struct TEpReason {
    TConfEpID tEp;
    int32_t emReason;
};
struct TAddrReason {
    TWqCallAddr tAddr;
    int32_t emReason;
};
// Carries the endpoint id without a conference id, so a handler that wants the room's name has to
// look it up in the current list.
struct TIdReason {
    uint16_t wEpID;
    int32_t emReason;
};
#pragma pack(pop)
// The bodies are decoded over these structs, so their sizes must not drift: 4 + 4, 156 + 4 and 2 +
// 4 bytes. Without the packing TIdReason would be padded to 8 bytes and its reason would be read
// from the wrong place.
static_assert(sizeof(TEpBool) == 8 && sizeof(TAddrReason) == 160 && sizeof(TIdReason) == 6);

// Every text of a room as received ends inside its field.
void TerminateDovTexts(TDovInfo& t) {
    // The last byte is overwritten whatever it held, so a name that fills its field loses its last
    // character. The trace lines print room names with a plain %s and rely on this.
    t.m_tCalledAddr.m_abyAlias[sizeof t.m_tCalledAddr.m_abyAlias - 1] = '\0';
    t.m_achRoomName[sizeof t.m_achRoomName - 1] = '\0';
    for (auto& name : t.m_achSpeakerName) name[sizeof name - 1] = '\0';
    t.m_achRoomE164[sizeof t.m_achRoomE164 - 1] = '\0';
}

// Decides whether a room not yet in the list may enter it. Type 3, type 0 and values above 8 stay
// out; a room already listed is updated without this test.
bool IsListedType(EmWQEndpointType emType) {
    switch (static_cast<int32_t>(emType)) {
        case 1:
        case 2:
        case 4:
        case 5:
        case 6:
        case 7:
        case 8:
            return true;
        default:
            return false;
    }
}

// Compares just the fields whose change is worth telling the pages. The name comparison stops at
// the NUL, so leftover bytes behind it do not count as a change.
bool DiffersForPages(const TDovInfo& a, const TDovInfo& b) {
    return a.m_bOnline != b.m_bOnline || a.m_bMute != b.m_bMute || a.m_bQuiet != b.m_bQuiet ||
           a.m_emEpType != b.m_emEpType ||
           std::strncmp(a.m_achRoomName, b.m_achRoomName, sizeof a.m_achRoomName) != 0;
}

}  // namespace

CQemConfCtrl::CQemConfCtrl(CDovSession* pSession) : CZelCtrl<CQemConfCtrlIF>(pSession) {
    m_tQalReason.m_wConfID = kNoId;  // the first word -1
    m_tQalReason.m_wEpID = 0;
    InitMedia();
    RegHandlers();
    RegMediaHandlers();
}

void CQemConfCtrl::RegHandlers() {
    // Several events share a handler, such as mute with quiet and dual start with dual stop. Where
    // the two need different treatment, the handler tells them apart by pMsg->event, so a new
    // pairing must keep that test right.
    RegisterHandler(ev_ZvConfState_Nty, &CQemConfCtrl::OnConfState);
    RegisterHandler(ev_ZvConfEpList_Nty, &CQemConfCtrl::OnUpdateConfDovListNotify);
    RegisterHandler(ev_WqpChairConfInfo_Nty, &CQemConfCtrl::OnChairConfInfo);
    RegisterHandler(ev_WqpConfAMixUpdate_Nty, &CQemConfCtrl::OnAMixUpdateNty);
    RegisterHandler(ev_WqpConfAMixUpdate_Ind, &CQemConfCtrl::OnAMixUpdateInd);
    RegisterHandler(ev_WqpAudMixDisListOpr_Ind, &CQemConfCtrl::OnDisListOprInd);
    RegisterHandler(ev_Zv_ConfAMixVacSwitch_Ind, &CQemConfCtrl::OnVacSwitchInd);
    RegisterHandler(ev_WqpInviteDovByAlias_Ind, &CQemConfCtrl::OnInviteByAliasInd);
    RegisterHandler(ev_WqpInviteDovByEpId_Ind, &CQemConfCtrl::OnInviteByEpIdInd);
    RegisterHandler(ev_WqpHangupDov_Ind, &CQemConfCtrl::OnHangupDovInd);
    RegisterHandler(ev_WqpConfMute_Ind, &CQemConfCtrl::OnConfMuteQuietInd);
    RegisterHandler(ev_WqpConfQuiet_Ind, &CQemConfCtrl::OnConfMuteQuietInd);
    RegisterHandler(ev_WqpConfMute_Nty, &CQemConfCtrl::OnConfMuteQuietNty);
    RegisterHandler(ev_WqpConfQuiet_Nty, &CQemConfCtrl::OnConfMuteQuietNty);
    RegisterHandler(ev_WqpConfStartDual_Ind, &CQemConfCtrl::OnConfDualInd);
    RegisterHandler(ev_WqpConfStopDual_Ind, &CQemConfCtrl::OnConfDualInd);
    RegisterHandler(ev_WqpConfDualEp_Nty, &CQemConfCtrl::OnConfDualEpNty);
    RegisterHandler(ev_WqpConfApplySpeaker_Nty, &CQemConfCtrl::OnApplySpeaker);
    RegisterHandler(ev_WqpConfApplySpeaker_Ind, &CQemConfCtrl::OnApplySpeaker);
    RegisterHandler(ev_WqpModuleterminalLeftConf, &CQemConfCtrl::OnTerminalLeftConf);
    RegisterHandler(ev_WqpQalCommonReasonToUI_Ind, &CQemConfCtrl::OnQalReasonInd);
    RegisterHandler(BEX_DISCONNECT, &CQemConfCtrl::OnLinkBreak);
}

// The pages get the number of the event that timed out as the first parameter; the conference
// record is not touched.
void CQemConfCtrl::OnTimeOut(uint16_t wEvent) {
    SendUIMessage(UI_COMMAND_TIMEOUT, wEvent, 0);
}

// Maps a reason to the code the pages receive. Reasons 2 to 15 run on from 27525, so 2 gives 27525
// and 15 gives 27538; 19 takes the next number, 27539. Reason 1 stays 1, and the rest, 16 to 18
// included, give 0.
uint16_t CQemConfCtrl::InvitationCode(int32_t emReason) {
    if (emReason == 1) return 1;
    if (emReason >= 2 && emReason <= 15) return static_cast<uint16_t>(27525 + emReason - 2);
    if (emReason == 19) return 27539;
    return 0;
}

// ---- getters ----------------------------------------------------------------------------

namespace {
// Makes room in a page's copy of the room list for as many rooms as the list itself has room
// for. A page that keeps its copy and reads it again at each notice while a conference's rooms
// come in then gets a new block only when the list's own block has doubled, not at each notice
// (each a fresh block of up to 1,024 rooms, 455 KB, that the system maps and clears).
void ReserveRooms(const std::vector<TDovInfo>& rooms, std::vector<TDovInfo>& out) {
    // Clearing before reserving keeps the old rooms from being moved into the new block just to be
    // overwritten. With 40 rooms in a list whose capacity is 64, a page's copy with space for 32
    // is emptied and gets space for at least 64, enough for the next 24 rooms.
    if (out.capacity() >= rooms.size()) return;
    out.clear();
    out.reserve(rooms.capacity());
}
}  // namespace

uint16_t CQemConfCtrl::GetConfInfo(TQemConfInfo& out) {
    ReserveRooms(m_tConf.m_vecDovList, out.m_vecDovList);
    out = m_tConf;
    return 0;
}

uint16_t CQemConfCtrl::GetConfEpList(std::vector<TDovInfo>& out) {
    // Must come before the assignment: once the capacity is there, copying the list fills the
    // existing block instead of allocating one of exactly the current size.
    ReserveRooms(m_tConf.m_vecDovList, out);
    out = m_tConf.m_vecDovList;
    return 0;
}

uint16_t CQemConfCtrl::GetAuxMixList(TAuxMixList& out) {
    out = m_tConf.m_tAuxMixList;
    return 0;
}

uint16_t CQemConfCtrl::GetQalReason(TWQQalReasonInd& out) {
    out = m_tQalReason;
    return 0;
}

uint16_t CQemConfCtrl::GetDiscussList(TDiscussListOpr& out) {
    out = m_tDiscussOpr;
    return 0;
}

// ---- commands ---------------------------------------------------------------------------

uint16_t CQemConfCtrl::InviteDovByAlias(const TWqCallAddr* pAddr) {
    // Checked here because this method writes its own trace after posting. A null address still
    // posts the command, with an empty body, but leaves no trace line.
    if (m_pSession == nullptr) return ZEL_ERR_NO_SESSION;
    const uint16_t ret =
        PostXml(ev_WqpInviteDovByAlias_Cmd, pAddr, pAddr != nullptr ? sizeof *pAddr : 0);
    if (pAddr != nullptr) {
        const auto* ip = reinterpret_cast<const uint8_t*>(&pAddr->m_dwIP);
        char dotted[16];
        std::snprintf(dotted, sizeof dotted, "%u.%u.%u.%u", ip[0], ip[1], ip[2], ip[3]);
        Trace().PrintMsg(
            ev_WqpInviteDovByAlias_Cmd, emPrintSendDov,
            "m_tAlias: %s, m_tE164: %s, m_dwIP: %s, m_bAliasIP: %d",
            ZelWireText(pAddr->m_tAlias.m_abyAlias, sizeof pAddr->m_tAlias.m_abyAlias).c_str(),
            ZelWireText(pAddr->m_tE164.m_abyAlias, sizeof pAddr->m_tE164.m_abyAlias).c_str(),
            dotted, pAddr->m_bAliasIP);
    }
    return ret;
}

uint16_t CQemConfCtrl::InviteDovByEpId(const TConfEpID* pEp) {
    if (m_pSession == nullptr) return ZEL_ERR_NO_SESSION;
    // The body is the two-byte endpoint id alone; the conference id appears only in the trace. A
    // null endpoint posts the event without a body and is traced with kNoId.
    const uint16_t ret =
        pEp != nullptr ? PostXml(ev_WqpInviteDovByEpId_Cmd, &pEp->m_wEpID, sizeof pEp->m_wEpID)
                       : PostXml(ev_WqpInviteDovByEpId_Cmd);
    Trace().PrintMsg(ev_WqpInviteDovByEpId_Cmd, emPrintSendDov, "confID=%d, DovID=%d",
                     pEp != nullptr ? pEp->m_wConfID : kNoId,
                     pEp != nullptr ? pEp->m_wEpID : kNoId);
    // The pages learn of a failed post from its code.
    return ret;
}

uint16_t CQemConfCtrl::HangupConf() {
    return PostXmlTraced(ev_WqpHangupConf_Cmd, nullptr, 0, " ");
}

uint16_t CQemConfCtrl::SyncCloudMsg() {
    WQCloudMsgSyn body{};
    // The rest of the body stays zero; the message id names the hang-up command as the subject of
    // the sync.
    body.m_MsgId = ev_WqpHangupConf_Cmd;
    return PostXmlTraced(ev_WqCloud_Msg_Syn, &body, sizeof body, " ");
}

uint16_t CQemConfCtrl::HangupDov(const TConfEpID* pEp) {
    if (m_pSession == nullptr) return ZEL_ERR_NO_SESSION;
    const uint16_t ret = pEp != nullptr
                             ? PostXml(ev_WqpHangupDov_Cmd, &pEp->m_wEpID, sizeof pEp->m_wEpID)
                             : PostXml(ev_WqpHangupDov_Cmd);
    Trace().PrintMsg(ev_WqpHangupDov_Cmd, emPrintSendDov, "DovID = %d",
                     pEp != nullptr ? pEp->m_wEpID : kNoId);
    return ret;
}

uint16_t CQemConfCtrl::CheckSessionStub(uint32_t) {
    return m_pSession == nullptr ? ZEL_ERR_NO_SESSION : 0;
}
uint16_t CQemConfCtrl::CheckSessionStub2(uint32_t) {
    return CheckSessionStub(0);
}
uint16_t CQemConfCtrl::CheckSessionStub3(uint32_t) {
    return CheckSessionStub(0);
}
uint16_t CQemConfCtrl::CheckSessionStub4(uint32_t) {
    return CheckSessionStub(0);
}
uint16_t CQemConfCtrl::CheckSessionStub5(uint32_t) {
    return CheckSessionStub(0);
}

uint16_t CQemConfCtrl::ApplySpeaker(const TConfEpID* pEp) {
    if (m_pSession == nullptr) return ZEL_ERR_NO_SESSION;
    // Unlike the plain posts, this command names the reply it waits for and a time limit. The
    // reply comes in through OnApplySpeaker, which records the new speaker if the request
    // succeeded.
    static constexpr uint16_t kReplies[] = {ev_WqpConfApplySpeaker_Ind};
    const uint16_t ret =
        PostXmlCommand(ev_WqpConfApplySpeaker_Cmd, pEp, pEp != nullptr ? sizeof *pEp : 0, kReplies,
                       kApplySpeakerTimeoutMs);
    Trace().PrintMsg(ev_WqpConfApplySpeaker_Cmd, emPrintSendDov, "confID=%d, DOVID=%d",
                     pEp != nullptr ? pEp->m_wConfID : kNoId,
                     pEp != nullptr ? pEp->m_wEpID : kNoId);
    return ret;
}

uint16_t CQemConfCtrl::PostEpCmd(uint16_t wEvent, const TConfEpID* pEp, uint32_t bOn) {
    // Built even for a null endpoint, so that the trace has ids to print; in that case the body is
    // not sent and the command goes out empty.
    const TEpBool body{pEp != nullptr ? *pEp : TConfEpID{kNoId, kNoId}, static_cast<int32_t>(bOn)};
    return PostXmlTraced(wEvent, pEp != nullptr ? &body : nullptr, pEp != nullptr ? sizeof body : 0,
                         "confID=%d , dovID=%d,isStart=%d", body.tEp.m_wConfID, body.tEp.m_wEpID,
                         bOn);
}

uint16_t CQemConfCtrl::SetConfQuiet(const TConfEpID* pEp, uint32_t bOn) {
    return PostEpCmd(ev_WqpConfQuiet_Cmd, pEp, bOn);
}

uint16_t CQemConfCtrl::SetConfMute(const TConfEpID* pEp, uint32_t bOn) {
    return PostEpCmd(ev_WqpConfMute_Cmd, pEp, bOn);
}

uint16_t CQemConfCtrl::SetConfDual(const TConfEpID* pEp, uint32_t bStart) {
    // Start and stop are separate events, so the body needs only the endpoint and no flag. Any
    // nonzero bStart means start.
    const uint16_t ev = bStart != 0 ? ev_WqpConfStartDual_Cmd : ev_WqpConfStopDual_Cmd;
    return PostXmlTraced(ev, pEp, pEp != nullptr ? sizeof *pEp : 0, "confID=%d , dovID=%d ",
                         pEp != nullptr ? pEp->m_wConfID : kNoId,
                         pEp != nullptr ? pEp->m_wEpID : kNoId);
}

uint16_t CQemConfCtrl::UpdateAudMix(const TConfAuxMixInfo* pInfo) {
    if (m_pSession == nullptr) return ZEL_ERR_NO_SESSION;
    const uint16_t ret =
        PostXml(ev_WqpConfAMixUpdate_Cmd, pInfo, pInfo != nullptr ? sizeof *pInfo : 0);
    if (pInfo != nullptr) {
        Trace().PrintMsg(ev_WqpConfAMixUpdate_Cmd, emPrintSendDov,
                         "confID= %d, bStart= %d bVacOn=%d", pInfo->m_wConfID, pInfo->m_bStart,
                         pInfo->m_bVacOn);
        // Traces the whole fixed-size list, unused entries included, not only the ids that are
        // set.
        for (uint16_t wId : pInfo->m_atAuxMixList.m_awList) Trace().Printf("%d ", wId);
        Trace().Printf("\n");
    }
    return ret;
}

uint16_t CQemConfCtrl::AudMixDisListOpr(const TDiscussListOpr* pOpr) {
    if (m_pSession == nullptr) return ZEL_ERR_NO_SESSION;
    const uint16_t ret =
        PostXml(ev_WqpAudMixDisListOpr_Cmd, pOpr, pOpr != nullptr ? sizeof *pOpr : 0);
    if (pOpr != nullptr) {
        Trace().PrintMsg(ev_WqpAudMixDisListOpr_Cmd, emPrintSendDov,
                         "confID= %d, wNum= %d, emOprType= %d", pOpr->m_wConfId, pOpr->m_wNum,
                         static_cast<int>(pOpr->m_emOprType));
        // Runs over the full array regardless of m_wNum, so the trace can show more ids than the
        // count printed before it.
        for (uint16_t wId : pOpr->m_awEpId) Trace().Printf("%d ", wId);
        Trace().Printf("\n");
    }
    return ret;
}

// Builds the body itself, so unlike the pointer-taking commands it always sends a full one.
// wOprRet travels in the body but is not traced.
uint16_t CQemConfCtrl::SetAudMixVac(uint16_t wConfID, uint32_t bVacOn, uint16_t wOprRet) {
    TConfAuxMixVacOpr body{};
    body.m_wConfID = wConfID;
    body.m_bVacOn = static_cast<int32_t>(bVacOn);
    body.m_wOprRet = wOprRet;
    return PostXmlTraced(ev_Zv_ConfAMixVacSwitch_Cmd, &body, sizeof body, "confID= %d, bVacOn= %d",
                         wConfID, bVacOn);
}

// ---- the room list ----------------------------------------------------------------------

static_assert(CQemConfCtrl::kMaxConfRooms ==
              sizeof(TWQAllConfDovInfo::m_tDovInfo) / sizeof(TDovInfo));

// Looks the position up in the map instead of searching the list. The pointer goes stale as soon
// as a room is added or removed, so use it before the next AddRoom, RemoveRoom or ClearRooms.
TDovInfo* CQemConfCtrl::FindRoom(uint16_t wEpID) {
    const auto it = m_mapRoomPos.find(wEpID);
    return it == m_mapRoomPos.end() ? nullptr : &m_tConf.m_vecDovList[it->second];
}

// The caller must have checked with FindRoom that the id is new: emplace would keep the old
// position for a duplicate while the list gained a second entry. Returns false, with nothing
// changed, once kMaxConfRooms rooms are held.
bool CQemConfCtrl::AddRoom(const TDovInfo& tDov) {
    std::vector<TDovInfo>& list = m_tConf.m_vecDovList;
    if (list.size() >= kMaxConfRooms) return false;
    // The size before the push is the index the new room will get, so this line has to come first.
    m_mapRoomPos.emplace(tDov.m_wEpID, list.size());
    list.push_back(tDov);
    return true;
}

void CQemConfCtrl::RemoveRoom(uint16_t wEpID) {
    const auto it = m_mapRoomPos.find(wEpID);
    if (it == m_mapRoomPos.end()) return;
    std::vector<TDovInfo>& list = m_tConf.m_vecDovList;
    // The position is copied out because erasing the map entry on the next line invalidates the
    // iterator.
    const size_t at = it->second;
    m_mapRoomPos.erase(it);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(at));
    // Rooms behind the gap move down one place and their map entries must follow. With ids 7, 9,
    // 12, removing 9 leaves 12 at position 1 instead of 2; without this loop FindRoom(12) would
    // index past the end.
    for (size_t i = at; i < list.size(); ++i) m_mapRoomPos[list[i].m_wEpID] = i;
}

// Empties list and map together and ties the coming rooms to wConfID. The key is forgotten too, so
// the next connected state with this id is taken as the same conference and sets the key afresh.
void CQemConfCtrl::ClearRooms(uint16_t wConfID) {
    m_tConf.m_vecDovList.clear();
    m_mapRoomPos.clear();
    m_wRoomsConfID = wConfID;
    m_strRoomsConfKey.clear();
    m_bRoomsConfKeyKnown = false;
}

// ---- notices ----------------------------------------------------------------------------

bool CQemConfCtrl::RunningTimeBeganAgain(const TWQDovConfStatus& t,
                                         std::chrono::steady_clock::time_point now) const {
    // Measured on the steady clock: setting the wall clock (from the terminal's time) must
    // not look like a restart.
    const int64_t elapsed =
        std::chrono::duration_cast<std::chrono::seconds>(now - m_tRoomsRunningAt).count();
    // The running time expected now is the last reported one plus the seconds since that report.
    // After a report of 600 and 60 seconds more, 660 is expected; a report of 5 then means a
    // restart if the slack is under 655 seconds. The 64-bit sums cannot wrap as 32-bit ones could.
    const int64_t expected = static_cast<int64_t>(m_dwRoomsRunning) + elapsed;
    return static_cast<int64_t>(t.m_dwStartTime) + kRestartSlackSec < expected;
}

void CQemConfCtrl::OnConfState(CMessage* pMsg) {
    TWQDovConfStatus t;
    DecodeBody(pMsg, t);
    if (t.emState == em_CALL_CONNECTED) {
        // Another conference without an idle state between: the rooms of the one before go.
        // The terminal may give the next conference the id of the one before; its number and
        // name tell them apart then, and a conference restarted under the same id, number and
        // name tells itself by its running time, which began again.
        const std::string strConfKey =
            ZelWireText(t.tCalledAddr.achE164, sizeof t.tCalledAddr.achE164) + '\n' +
            ZelWireText(t.tCalledAddr.achAlias, sizeof t.tCalledAddr.achAlias);
        // Read once, so that the comparison and the stored time of this report refer to the same
        // moment.
        const auto now = std::chrono::steady_clock::now();
        // Until a key is known only the id is compared. Rooms may arrive before the first
        // connected state, and they must survive it when the id matches. The line break inside the
        // key keeps number and name apart, so "12" with "3" differs from "1" with "23".
        const bool bOtherConf = t.wConfID != m_wRoomsConfID ||
                                (m_bRoomsConfKeyKnown && (strConfKey != m_strRoomsConfKey ||
                                                          RunningTimeBeganAgain(t, now)));
        if (bOtherConf) {
            // Has to be read before ClearRooms empties the list; the pages and the media side hear
            // of the change only if there were rooms to lose.
            const bool bHadRooms = !m_tConf.m_vecDovList.empty();
            ClearRooms(t.wConfID);
            if (bHadRooms) {
                MediaStep(EmMediaStep::EndpointsRemoved);
                SendUIMessage(UI_REFRESH_DOV_LIST, t.wConfID, 0);
            }
        }
        // Stored after the comparison, at each connected state, so the next one is measured
        // against the latest report and not the first.
        m_strRoomsConfKey = strConfKey;
        m_bRoomsConfKeyKnown = true;
        m_dwRoomsRunning = t.m_dwStartTime;
        m_tRoomsRunningAt = now;
        m_tConf.m_wConfID = t.wConfID;
        m_tConf.m_emCallType = t.m_emCallType;
        ZelCopyWireText(m_tConf.m_achConfName, t.tCalledAddr.achAlias);
        ZelCopyWireText(m_tConf.m_achConfE164, t.tCalledAddr.achE164);
        // The terminal reports how long the conference has run; the record keeps when it
        // began, so that the pages' clock goes on by itself.
        const int64_t start = static_cast<int64_t>(std::time(nullptr)) - t.m_dwStartTime;
        // With the clock at 1,000,000 and a running time of 600 the start is 999,400. A terminal
        // clock that reads less than the running time would give a negative start, which becomes
        // 0.
        m_tConf.m_tStartTime = std::max<int64_t>(start, 0);
    } else {
        // Runs for every state but connected, calling included, so a new call starts from an empty
        // record.
        m_tConf.Reset();
        ClearRooms(kNoId);
        MediaStep(EmMediaStep::ConfNotConnected);
    }
    Trace().PrintMsg(pMsg->event, emPrintRecvDov, "State: %d, ConfID: %d, ConfName: %s",
                     static_cast<int>(t.emState), t.wConfID,
                     ZelWireText(t.achConfName, sizeof t.achConfName).c_str());
    // The calling state is the one state the pages are not told about, although the record has
    // already been reset for it.
    if (t.emState != em_CALL_CALLING) SendUIMessage(UI_CONF_STATE_NTY, 1, 0);
}

void CQemConfCtrl::OnUpdateConfDovListNotify(CMessage* pMsg) {
    // Decoded into a member, not a local, because the address is handed to the pages at the end.
    // The next list notice overwrites it.
    TConfDovInfo& t = m_tLastDovListNty;
    DecodeBody(pMsg, t);
    if (t.m_wNum == 0 || t.m_wNum > kMaxDovPerPage) {
        Trace().Printf(
            "\n[CConfCtrl::OnUpdateConfDovListNotify]msginfo: confID=%d, m_wNum =%d , m_wNum "
            "非法， return\n",
            t.m_wConfID, t.m_wNum);
        return;
    }
    // Terminates all slots, not just the first m_wNum, since the pages may receive the record as a
    // whole.
    for (TDovInfo& d : t.m_tConfDovList) TerminateDovTexts(d);
    const int32_t opr = static_cast<int32_t>(t.m_emOpr);
    // An unknown operation must leave before the conference check below, or it could empty the
    // list without putting anything in its place.
    if (opr != wq_OprType_Add && opr != wq_OprType_Update && opr != wq_OprType_Del) return;
    // The rooms of another conference start from an empty list.
    bool bChanged = false;
    if (t.m_wConfID != m_wRoomsConfID) {
        // Dropping the old rooms is itself a change: the pages are refreshed even if none of the
        // new entries is accepted.
        bChanged = !m_tConf.m_vecDovList.empty();
        ClearRooms(t.m_wConfID);
        if (bChanged) MediaStep(EmMediaStep::EndpointsRemoved);
    }
    if (opr == wq_OprType_Add || opr == wq_OprType_Update) {
        for (uint16_t i = 0; i < t.m_wNum; ++i) {
            const TDovInfo& in = t.m_tConfDovList[i];
            TDovInfo* listed = FindRoom(in.m_wEpID);
            if (listed == nullptr) {
                // Add and Update are treated alike: an unknown room is added and a known one
                // overwritten, whichever operation the notice names.
                if (!IsListedType(in.m_emEpType)) continue;
                if (!AddRoom(in)) {
                    Trace().PrintMsg(pMsg->event, emPrintRecvDov,
                                     "confID=%d, dovID=%d: %zu rooms already, refused", t.m_wConfID,
                                     in.m_wEpID, kMaxConfRooms);
                    // Goes on with the next entry, as a full list can still take updates of rooms
                    // it already holds.
                    continue;
                }
                bChanged = true;
            } else {
                // The comparison must precede the copy, which would otherwise make both sides
                // equal. The copy takes over every field, even those the comparison ignores.
                bChanged = bChanged || DiffersForPages(*listed, in);
                *listed = in;
            }
        }
        // A repeated notice ends here without trace or message. Changes in fields outside
        // DiffersForPages are stored by now, so a page sees them at its next read.
        if (!bChanged) return;
    } else {
        // Deletion is announced even if none of the ids was listed; RemoveRoom ignores unknown
        // ones.
        for (uint16_t i = 0; i < t.m_wNum; ++i) RemoveRoom(t.m_tConfDovList[i].m_wEpID);
        MediaStep(EmMediaStep::EndpointsRemoved);
    }
    Trace().PrintMsg(pMsg->event, emPrintRecvDov,
                     "ConfID=%d, DOV Count=%d, operateType=%d (0: Add, 1: Del, 2: Update ) ",
                     t.m_wConfID, t.m_wNum, opr);
    for (uint16_t i = 0; i < t.m_wNum; ++i) {
        const TDovInfo& d = t.m_tConfDovList[i];
        Trace().Printf(
            "\n[CConfCtrl::OnUpdateConfDovListNotify]msginfo: confID=%d, dovID= %d, EpType=%d, "
            "dovRoomName=%s, bOnLine=%d, emCallReason=%d , bIsSpeaker=%d, SpeakerNum=%d\n",
            t.m_wConfID, d.m_wEpID, static_cast<int>(d.m_emEpType), d.m_achRoomName, d.m_bOnline,
            static_cast<int>(d.m_emCallReason), d.m_bIsSpeaker, d.m_wSpeakerNum);
    }
    SendUIMessage(UI_REFRESH_DOV_LIST, m_tConf.m_wConfID, 0);
    // An update also hands over the notice itself, so the pages can see which rooms it named and
    // not only that the list changed.
    if (opr == wq_OprType_Update)
        SendUIMessage(UI_DOV_LIST_OPR_NTY, m_tConf.m_wConfID, LPtr(&m_tLastDovListNty));
}

void CQemConfCtrl::OnChairConfInfo(CMessage* pMsg) {
    TChairConfInfo t;
    DecodeBody(pMsg, t);
    Trace().PrintMsg(
        pMsg->event, emPrintRecvDov, "ConfID: %d, ChairName: %s", t.m_wConfID,
        ZelWireText(t.m_tChairName.m_abyAlias, sizeof t.m_tChairName.m_abyAlias).c_str());
    // A notice for another conference leaves the record alone, yet the pages are still told below
    // and simply read unchanged values.
    if (t.m_wConfID == m_tConf.m_wConfID) {
        m_tConf.m_dwChairBeginTime = t.m_dwBeginTime;
        m_tConf.m_tChairAlias.m_byType = t.m_tChairName.m_byType;
        ZelCopyWireText(m_tConf.m_tChairAlias.m_abyAlias, t.m_tChairName.m_abyAlias);
        // An empty chair name names no room.
        m_tConf.m_wDefaultChairMan = m_tConf.GetChairEpID();
    }
    SendUIMessage(UI_CHAIR_CONF_INFO_NTY, 0, 0);
}

void CQemConfCtrl::OnAMixUpdateNty(CMessage* pMsg) {
    TConfAuxMixInfo t;
    DecodeBody(pMsg, t);
    m_tConf.m_bDiscussStart = static_cast<uint32_t>(t.m_bStart);
    m_tConf.m_bDiscussVacOn = static_cast<uint32_t>(t.m_bVacOn);
    m_tConf.m_tAuxMixList = t.m_atAuxMixList;
    Trace().PrintMsg(pMsg->event, emPrintRecvDov, "confID= %d, bStart= %d bVacOn=%d", t.m_wConfID,
                     t.m_bStart, t.m_bVacOn);
    SendUIMessage(UI_AUD_MIX_UPDATE_NTY, ToWParam(t.m_bVacOn), ToLParam(t.m_bStart));
}

void CQemConfCtrl::OnAMixUpdateInd(CMessage* pMsg) {
    TConfAuxMixInfo t;
    DecodeBody(pMsg, t);
    const int ret = static_cast<int>(t.m_emRet);
    Trace().PrintMsg(pMsg->event, emPrintRecvDov, "confID= %d, emRet= %d", t.m_wConfID, ret);
    // A successful result is only traced; the pages hear of this reply when it failed.
    if (ret != 0) SendUIMessage(UI_START_AUD_MIX_IND, ToWParam(ret), 0);
}

void CQemConfCtrl::OnDisListOprInd(CMessage* pMsg) {
    // Kept in a member because the message below carries no data: the pages fetch the list through
    // GetDiscussList.
    DecodeBody(pMsg, m_tDiscussOpr);
    Trace().PrintMsg(pMsg->event, emPrintRecvDov, "confID= %d, wNum= %d, emOprType= %d",
                     m_tDiscussOpr.m_wConfId, m_tDiscussOpr.m_wNum,
                     static_cast<int>(m_tDiscussOpr.m_emOprType));
    SendUIMessage(UI_AUD_MIX_DIS_LIST_OPR_IND, 0, 0);
}

void CQemConfCtrl::OnVacSwitchInd(CMessage* pMsg) {
    TConfAuxMixVacOpr t;
    DecodeBody(pMsg, t);
    Trace().PrintMsg(pMsg->event, emPrintRecvDov, "confID= %d, bVacOn= %d, OprRet= %d", t.m_wConfID,
                     t.m_bVacOn, t.m_wOprRet);
    SendUIMessage(UI_AUD_MIX_VAC_OPR_IND, 0, t.m_wOprRet);
}

void CQemConfCtrl::OnInviteByAliasInd(CMessage* pMsg) {
    TAddrReason t;
    DecodeBody(pMsg, t);
    // The pages get the address of this copy, so it must outlive the handler; it holds until the
    // next reply of this kind. The two texts are cut at their last byte because the trace prints
    // the alias directly.
    m_tLastInvitedAddr = t.tAddr;
    m_tLastInvitedAddr.m_tAlias.m_abyAlias[sizeof t.tAddr.m_tAlias.m_abyAlias - 1] = '\0';
    m_tLastInvitedAddr.m_tE164.m_abyAlias[sizeof t.tAddr.m_tE164.m_abyAlias - 1] = '\0';
    Trace().PrintMsg(pMsg->event, emPrintRecvDov, "m_tAlias: %s, emReason: %d",
                     m_tLastInvitedAddr.m_tAlias.m_abyAlias, t.emReason);
    SendUIMessage(UI_CALL_OFF_DOV_IND, WPtr(&m_tLastInvitedAddr), InvitationCode(t.emReason));
}

void CQemConfCtrl::OnInviteByEpIdInd(CMessage* pMsg) {
    TIdReason t;
    DecodeBody(pMsg, t);
    // The reply names the room by id only. If the room has left the list in the meantime there is
    // no name to show, and the pages get no message.
    const TDovInfo* dov = FindRoom(t.wEpID);
    if (dov == nullptr) {
        Trace().PrintMsg(pMsg->event, emPrintRecvDov, " EpID=%d, 会议中不存在该ID", t.wEpID);
        return;
    }
    // Copied because the list entry may move or vanish when rooms are added or removed, while the
    // pages hold the pointer.
    ZelCopyWireText(m_achLastInvitedName, dov->m_achRoomName);
    Trace().PrintMsg(pMsg->event, emPrintRecvDov, "EpID=%d, RoomName: %s, emReason: %d", t.wEpID,
                     m_achLastInvitedName, t.emReason);
    SendUIMessage(UI_CALL_OFF_DOV_IND, WPtr(m_achLastInvitedName), InvitationCode(t.emReason));
}

// Only traces the result. The room leaves the list when a Del notice arrives, not on this reply.
void CQemConfCtrl::OnHangupDovInd(CMessage* pMsg) {
    TIdReason t;
    DecodeBody(pMsg, t);
    Trace().PrintMsg(pMsg->event, emPrintRecvDov, "DovId: %d, EmDovCallReason: %d", t.wEpID,
                     t.emReason);
}

void CQemConfCtrl::OnConfMuteQuietInd(CMessage* pMsg) {
    TEpBool t;
    DecodeBody(pMsg, t);
    const bool bMute = pMsg->event == ev_WqpConfMute_Ind;
    // The flag is written straight into the listed room, so a later Update carrying the same value
    // no longer counts as a change. An unknown room sends no message.
    TDovInfo* dov = FindRoom(t.tEp.m_wEpID);
    if (dov == nullptr) {
        if (bMute)
            Trace().PrintMsg(pMsg->event, emPrintRecvDov, "GetDovIndexFrmDovLst = -1 return");
        return;
    }
    (bMute ? dov->m_bMute : dov->m_bQuiet) = t.bValue;
    Trace().PrintMsg(pMsg->event, emPrintRecvDov, "confID=%d, dovID=%d, bOn=%d", t.tEp.m_wConfID,
                     t.tEp.m_wEpID, t.bValue);
    SendUIMessage(bMute ? UI_SET_MUTE_DOV_RSP : UI_SET_QUIET_DOV_RSP, t.tEp.m_wEpID,
                  ToLParam(t.bValue));
}

void CQemConfCtrl::OnConfMuteQuietNty(CMessage* pMsg) {
    TEpBool t;
    DecodeBody(pMsg, t);
    const bool bMute = pMsg->event == ev_WqpConfMute_Nty;
    // Only the terminal's own room has flags here, stored as 0 or 1. For other rooms the list is
    // left as it is, though the message below goes out all the same.
    if (t.tEp.m_wEpID == kOwnRoomEpID)
        (bMute ? m_byRoomMute : m_byRoomQuiet) = t.bValue != 0 ? 1 : 0;
    Trace().PrintMsg(pMsg->event, emPrintRecvDov, "confID=%d, dovID=%d, bOn=%d", t.tEp.m_wConfID,
                     t.tEp.m_wEpID, t.bValue);
    SendUIMessage(UI_SHORTCUT_STATE_NTY, 0, 0);
}

// Serves both the start and the stop reply, and the message does not say which it was. The record
// of who sends the dual stream changes in OnConfDualEpNty.
void CQemConfCtrl::OnConfDualInd(CMessage* pMsg) {
    TEpReason t;
    DecodeBody(pMsg, t);
    Trace().PrintMsg(pMsg->event, emPrintRecvDov, "confID=%d, dovID=%d, emReason=%d",
                     t.tEp.m_wConfID, t.tEp.m_wEpID, t.emReason);
    SendUIMessage(UI_ITEM_DUAL_IND, t.tEp.m_wConfID, ToLParam(t.emReason));
}

void CQemConfCtrl::OnConfDualEpNty(CMessage* pMsg) {
    TConfEpID t;
    DecodeBody(pMsg, t);
    m_tConf.m_wDual = t.m_wEpID;
    Trace().PrintMsg(pMsg->event, emPrintRecvDov, "confID=%d, dovID=%d", t.m_wConfID, t.m_wEpID);
    SendUIMessage(UI_ITEM_DUAL_NTY, t.m_wConfID, t.m_wEpID);
}

void CQemConfCtrl::OnApplySpeaker(CMessage* pMsg) {
    TEpReason t;  // the notice carries the endpoint alone: its result reads 0
    DecodeBody(pMsg, t);
    Trace().PrintMsg(pMsg->event, emPrintRecvDov, "confID=%d, dovID=%d, emRet=%d", t.tEp.m_wConfID,
                     t.tEp.m_wEpID, t.emReason);
    // The notice states who the speaker is, so it is stored unconditionally. Its message carries
    // conference and endpoint, whereas the reply's carries endpoint and result.
    if (pMsg->event == ev_WqpConfApplySpeaker_Nty) {
        m_tConf.m_wSpeaker = t.tEp.m_wEpID;
        SendUIMessage(UI_SPEAKER_NTY, t.tEp.m_wConfID, t.tEp.m_wEpID);
        return;
    }
    // A refused request must not displace the present speaker, but the pages still learn the
    // reason.
    if (t.emReason == 0) m_tConf.m_wSpeaker = t.tEp.m_wEpID;
    SendUIMessage(UI_SPEAKER_IND, t.tEp.m_wEpID, ToLParam(t.emReason));
}

void CQemConfCtrl::OnTerminalLeftConf(CMessage* pMsg) {
    // Held in a member because the message passes a pointer to the room name inside it. The room
    // list is not changed here.
    DecodeBody(pMsg, m_tLastLeftDov);
    TerminateDovTexts(m_tLastLeftDov);
    Trace().PrintMsg(pMsg->event, emPrintRecvDov, "dovID=%d, RoomName: %s", m_tLastLeftDov.m_wEpID,
                     m_tLastLeftDov.m_achRoomName);
    SendUIMessage(UI_TERMINAL_LEFT_CONF, m_tLastLeftDov.m_wEpID,
                  LPtr(m_tLastLeftDov.m_achRoomName));
}

void CQemConfCtrl::OnQalReasonInd(CMessage* pMsg) {
    // Replaces the previous reason as a whole; the message is only a signal, and the pages read
    // the content through GetQalReason.
    DecodeBody(pMsg, m_tQalReason);
    Trace().PrintMsg(pMsg->event, emPrintRecvDov, "confID=%d, EpID=%d, dwReason=%u",
                     m_tQalReason.m_wConfID, m_tQalReason.m_wEpID, m_tQalReason.m_dwReason);
    SendUIMessage(UI_QAL_REASON_IND, 0, 0);
}

void CQemConfCtrl::OnLinkBreak(CMessage* pMsg) {
    // The session may decline a disconnect event, and then the conference must stay as it is.
    // Without a session there is nothing to ask and the state is cleared.
    if (m_pSession != nullptr && !m_pSession->AcceptsLinkBreak(pMsg)) return;
    m_tConf = TQemConfInfo();
    // A fresh record empties the list but not the position map, the conference key or the id the
    // rooms belong to. Without this call FindRoom could index into the empty list.
    ClearRooms(kNoId);
    m_tDiscussOpr = TDiscussListOpr{};
    // The own room's flags live outside the conference record, so they need their own reset. The
    // last QAL reason is kept and can still be read after the break.
    m_byRoomQuiet = m_byRoomMute = 0;
    MediaStep(EmMediaStep::LinkBreak);
    Trace().PrintMsg(BEX_DISCONNECT, emPrintRecvDov, "[CQemConfCtrl::OnLinkBreak]清空会议信息");
}
