// Member functions that protocol/catalogue/methods.txt declares in the generated wire
// records.
//
// Constructors first clear every byte (QvxZeroRecord), then set what is not zero.

#include <cstring>

#include "protocol/qvxrecords.h"
#include "protocol/qvxrecordutil.h"

namespace {

// Marks an id as unset. Zero cannot do that for endpoints: TEpAddrList::Add gives the first entry
// id 0.
constexpr uint16_t kNoId = 0xFFFF;

// Sets three fields only; whatever else the format holds, such as its reserve bytes, keeps its
// value.
void SetAudFormat(TQalAudFormat& tFmt, EmWqAudioFormat emFormat) {
    tFmt.m_emFormat = emFormat;
    tFmt.m_emSampleFreq = emWQFs32000;
    tFmt.m_emChnlCfg = emWQChnl1;
}

void SetVidFormat(TQalVidFormat& tFmt) {
    tFmt.m_emFormat = emWQVH264;
    tFmt.m_emRes = emWQVHD1080p1920x1080;
    tFmt.m_wFrameRate = 60;
    tFmt.m_wBitrate = 3072;
    tFmt.m_emQualityLvl = emWQH264HP;
}

// Clears only the endpoint aliases; the other fields of the plan keep what they held.
void ClearMixPlanAliases(TSaveMxrCfg& tPlan) {
    for (TWQAlias& tAlias : tPlan.m_atEpList) QvxZeroRecord(tAlias);
}

}  // namespace

// ---- TWQConfInfo ----

void TWQConfInfo::SetDefaultMedia() {
    // The trailing Reset sets the first four formats again, so for those only the cleared reserve
    // bytes last from this loop.
    for (TQalAudFormat& tFmt : m_atAudFmt) {
        SetAudFormat(tFmt, emWQAMpegAACLD);
        tFmt.m_byReserve1 = 0;
        tFmt.m_byReserve2 = 0;
    }
    // Reset does not touch these time spans: values changed later survive a Reset and return to
    // these defaults only through SetDefaultMedia.
    m_tRsParam.m_wFirstTimeSpan = 40;
    m_tRsParam.m_wSecondTimeSpan = 80;
    m_tRsParam.m_wThirdTimeSpan = 120;
    m_tRsParam.m_wRejectTimeSpan = 2000;
    for (TQalVidFormat& tFmt : m_atWqMainVideoRes) SetVidFormat(tFmt);
    for (TQalVidFormat& tFmt : m_atWqMinorVideoRes) SetVidFormat(tFmt);
    QvxZeroRecord(m_tEncrypt);
    ClearMixPlanAliases(m_tMxrPlanCfg);
    Reset();
}

// Goes field by field instead of clearing the record, because the reserve bytes, the time spans
// and the rest of the mix plan have to survive it.
void TWQConfInfo::Reset() {
    m_wConfBitRate = 2048;
    m_wBpConfBitRate = 2048;
    m_wHpDualBitRate = 2048;
    m_wBpDualBitRate = 2048;
    m_dwPersistenceTime = 0;
    m_tStartTime = 0;
    m_wAudFmtNum = 1;
    SetAudFormat(m_atAudFmt[0], emWQAMpegAACLD);
    // Only the first format counts (m_wAudFmtNum is 1); entries 1 to 3 get the end value but still
    // a valid frequency and channel setting.
    for (size_t i = 1; i < 4; ++i) SetAudFormat(m_atAudFmt[i], emWQAEnd);
    m_wDefaultChairMan = 0;
    m_wMainNum = 1;
    m_wMinorNum = 1;
    // Every entry gets the default, although the counts above announce one main and one minor
    // format, so raising a count later exposes a filled entry.
    for (TQalVidFormat& tFmt : m_atWqMainVideoRes) SetVidFormat(tFmt);
    for (TQalVidFormat& tFmt : m_atWqMinorVideoRes) SetVidFormat(tFmt);
    m_wUpBandWid = 0;
    m_wDownBandWid = 0;
    std::memset(m_achConfName, 0, sizeof(m_achConfName));
    std::memset(m_achConfE164, 0, sizeof(m_achConfE164));
    QvxZeroRecord(m_tEncrypt);
    ClearMixPlanAliases(m_tMxrPlanCfg);
}

// ---- TDovInfo ----

TDovInfo::TDovInfo() {
    QvxZeroRecord(*this);
    m_wEpID = kNoId;
    m_wParentEpID = kNoId;
    m_wChildEpID = kNoId;
    m_wBrotherEpID = kNoId;
    m_emEpType = emWQEndpointTypeQAL;
    m_emCallReason = EmDovCallReason_Local;
    // Level and speaker number use the same 0xFFFF as the ids for "not set", so 0 stays usable as
    // a value.
    m_wLevel = kNoId;
    m_wSpeakerNum = kNoId;
}

// ---- TWqCallAddr, TEpAddrList ----

TWqCallAddr::TWqCallAddr() {
    QvxZeroRecord(*this);
}

TEpAddrList::TEpAddrList() {
    QvxZeroRecord(*this);
    // The list starts empty (m_wNum is 0), yet unused slots must not look like endpoint 0.
    for (TEpAddr& tEp : m_tDovList) tEp.m_wEpID = kNoId;
}

// IP and alias must both match. The E.164 number must match too, unless the address searched for
// has m_bAliasIP set; the flag of the stored entry is not looked at.
bool TEpAddrList::IsExist(const TWqCallAddr& tAddr) const {
    // The count may come from a peer: never look past the table.
    const uint16_t wNum = m_wNum < kMaxNum ? m_wNum : kMaxNum;
    for (uint16_t i = 0; i < wNum; ++i) {
        const TWqCallAddr& tHave = m_tDovList[i].m_tEpAddr;
        if (tHave.m_dwIP != tAddr.m_dwIP ||
            !QvxSameText(tHave.m_tAlias.m_abyAlias, tAddr.m_tAlias.m_abyAlias))
            continue;
        if (tAddr.m_bAliasIP || QvxSameText(tHave.m_tE164.m_abyAlias, tAddr.m_tE164.m_abyAlias))
            return true;
    }
    return false;
}

// The full check comes first, so a full list answers kFull even for an address it already holds.
// It also stops a count above kMaxNum from indexing past the table.
uint16_t TEpAddrList::Add(const TWqCallAddr& tAddr) {
    if (m_wNum >= kMaxNum) return kFull;
    if (IsExist(tAddr)) return kExists;
    TEpAddr& tEp = m_tDovList[m_wNum];
    QvxZeroRecord(tEp);
    // The id is the slot's position: with two entries present, the new one goes to slot 2 and gets
    // id 2.
    tEp.m_wEpID = m_wNum;
    tEp.m_tEpAddr.m_tAlias.m_byType = wq_Alias_h323;
    // Texts are copied through the helpers, which cut them to the field and keep the terminator
    // even when the source field has none. m_bAliasIP is not taken over and stays 0.
    QvxSetText(tEp.m_tEpAddr.m_tAlias.m_abyAlias, QvxFieldText(tAddr.m_tAlias.m_abyAlias));
    tEp.m_tEpAddr.m_tE164.m_byType = wq_Alias_e164;
    QvxSetText(tEp.m_tEpAddr.m_tE164.m_abyAlias, QvxFieldText(tAddr.m_tE164.m_abyAlias));
    tEp.m_tEpAddr.m_dwIP = tAddr.m_dwIP;
    // Counted last, once the slot is filled, since IsExist looks only at slots below the count.
    ++m_wNum;
    return kAdded;
}

// ---- conference controls ----

TWqEncryptKey::TWqEncryptKey() {
    QvxZeroRecord(*this);
}

TWqConfRollCallInfo::TWqConfRollCallInfo() {
    QvxZeroRecord(*this);
    m_wConfID = kNoId;
    // Covers the whole table, not just a counted part, so no unused slot reads as id 0.
    for (uint16_t& wId : m_atRollCallMemList.m_awList) wId = kNoId;
    m_atRollCallMemList.m_wRollCaller = kNoId;
    m_atRollCallMemList.m_wCallTarget = kNoId;
    m_emRet = static_cast<EmRollCallRspRet>(1000);
}

TConfAuxMixInfo::TConfAuxMixInfo() {
    QvxZeroRecord(*this);
    m_wConfID = kNoId;
    for (uint16_t& wId : m_atAuxMixList.m_awList) wId = kNoId;
    m_emRet = em_DiscussOprRsp_End;
}

TWqRollCallPresentStateMsg::TWqRollCallPresentStateMsg() {
    QvxZeroRecord(*this);
    m_wConfID = kNoId;
    for (TWqRollCallPresentStateEpInfo& tEp : m_atEpState) tEp.m_wEpID = kNoId;
}

TWqAudMixInfo::TWqAudMixInfo() {
    QvxZeroRecord(*this);
    m_wConfId = kNoId;
    for (uint16_t& wId : m_tMixList.m_awMixEp) wId = kNoId;
}

TWqAudMixListCmdRes::TWqAudMixListCmdRes() {
    QvxZeroRecord(*this);
    m_wConfId = kNoId;
    for (uint16_t& wId : m_tList.m_awMixEp) wId = kNoId;
    for (EmAudMixRes& emRes : m_aemRes) emRes = static_cast<EmAudMixRes>(300);
}

TBrdMxrStyle::TBrdMxrStyle() {
    QvxZeroRecord(*this);
    m_wSpeakerIndx = kNoId;
    m_wDualIndx = kNoId;
    for (TBrdMxrChnl& tChnl : m_atMxrChnl) tChnl.m_wEpID = kNoId;
}

TBrdMxrResNtfy::TBrdMxrResNtfy() {
    QvxZeroRecord(*this);
    m_wConfID = kNoId;
    // The clear above also wiped the 0xFFFF ids that TBrdMxrStyle's own constructor sets, so a
    // fresh style has to be assigned after it.
    m_tMxrStyle = TBrdMxrStyle();
}

// ---- devices ----

TVidFeccInfo::TVidFeccInfo() {
    QvxZeroRecord(*this);
    m_wEpID = kNoId;
}

TWQSelViewNtfy::TWQSelViewNtfy() {
    QvxZeroRecord(*this);
    m_wConfID = kNoId;
    m_wEpID = kNoId;
    // Each request needs its own defaults, since zero bytes would name endpoint 0 and screen 0.
    for (TWQSelViewReq& tReq : m_atSelView) {
        tReq.m_emUIType = static_cast<EmUIType>(2);
        tReq.m_bSel = 1;
        tReq.m_wEpID = kNoId;
        tReq.m_wScreenIndx = 3;
        tReq.m_wDstScrIndx = 3;
    }
}

TWqConfEpInfo::TWqConfEpInfo() {
    QvxZeroRecord(*this);
    m_wConfID = kNoId;
    m_Index = kNoId;
}

TWqPvkPlanPackData::TWqPvkPlanPackData() {
    QvxZeroRecord(*this);
    // The ids sit two levels deep: each unit has its index, and each play entry inside it a
    // conference and a destination.
    for (TWqPvkPlanUnit& tUnit : m_atUnits) {
        tUnit.m_wIndex = kNoId;
        for (TWqPvkUnitPlayInfo& tPlay : tUnit.m_atPlayInfo) {
            tPlay.m_wConfID = kNoId;
            tPlay.m_wDstID = kNoId;
        }
    }
}

TPanCamInfo::TPanCamInfo() {
    QvxZeroRecord(*this);
}
