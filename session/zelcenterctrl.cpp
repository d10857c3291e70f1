#include "session/zelcenterctrl.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "protocol/msgprint.h"
#include "protocol/qvxeventids.h"
#include "protocol/uimsgid.h"
#include "session/confctrl_private.h"
#include "session/dovsession.h"
#include "session/zeltable_private.h"
#include "win32/codepage.h"

using namespace qvxev;
using zelconf::ToLParam;
using zelconf::ToWParam;
using zelconf::Trace;
using namespace zeltable;

namespace {

constexpr size_t kMaxCurtains = 6;
constexpr size_t kMaxScreenGroups = 5;

// A text field of a received record, never read past the field.
std::string FieldText(const char* p, size_t nSize) {
    return std::string(p, strnlen(p, nSize));
}
template <size_t N>
void Terminate(char (&field)[N]) {
    field[N - 1] = '\0';
}

int32_t I32(const uint8_t* p) {
    int32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

constexpr uint8_t kRecv = emPrintRecvDov;
constexpr uint8_t kRecvPoll = emPrintRecvDovPoll;

// The display text of the display configuration (the command's and the answer's).
void TraceDisplay(uint16_t wEvent, uint8_t byKind, const TCentreDisplayCfg& t) {
    Trace().PrintMsg(
        wEvent, byKind,
        "bDisplay: %d, tDisplayType1: %d,%d, tDisplayType3: %d,%d <emTVHDMI1:%d,emTVHDMI2:%d,"
        "emTVHDMI3:%d,emTVHDMI4:%d,emTVYpbPr:%d,emTVCVBS1:%d,emTVCVBS2:%d,emTVComputer:%d>",
        t.bDisplay, static_cast<int>(t.tType1.emWQM815Type), static_cast<int>(t.tType1.emWQPvkType),
        static_cast<int>(t.tType3.emWQM815Type), static_cast<int>(t.tType3.emWQPvkType), 0, 1, 2, 3,
        4, 5, 6, 7);
}

void TraceSetScene(uint16_t ev, uint8_t k, TBody& tb, CZelCenterCtrl&) {
    const uint8_t* b = tb.pData;
    Trace().PrintMsg(ev, k, "MatrixInfo.bySceneId: %d ,MatrixInfo.achSceneName :%s, SUCCESS: %d",
                     b[0], FieldText(reinterpret_cast<const char*>(b + 1), 256).c_str(),
                     I32(b + sizeof(TWQMatrixSceneInfo)));
}

void TraceSelScene(uint16_t ev, uint8_t k, TBody& tb, CZelCenterCtrl&) {
    const uint8_t* b = tb.pData;
    Trace().PrintMsg(ev, k, "预案编号:%d ,预案描述 :%s ,SUCCESS %d", b[0],
                     FieldText(reinterpret_cast<const char*>(b + 1), 256).c_str(),
                     I32(b + sizeof(TWQMatrixSceneInfo)));
}

void TraceSelfInspection(uint16_t ev, uint8_t k, TBody& tb, CZelCenterCtrl&) {
    const uint8_t* b = tb.pData;
    const size_t n = sizeof(TWQSelfInspectionInfo);
    Trace().PrintMsg(ev, k,
                     "m_bHaveError:%d, m_abHaveSrc:<%d, %d, %d, %d>, bIsCheckSuc:%d, "
                     "bIsShowErr:%d",
                     I32(b), I32(b + 4), I32(b + 8), I32(b + 12), I32(b + 16), I32(b + n + 4),
                     I32(b + n));
}

}  // namespace

// The stores that need an algorithm and the traces that read what was stored.
template <>
struct zeltable::TRowCode<CZelCenterCtrl> {
    using C = CZelCenterCtrl;
    // The document camera a notice names by its index byte; none when it is not known.
    static constexpr size_t kDCamIndexOff = 8;
    static TCentreDCamCfg* DCamOf(C& c, const TBody& b) {
        auto it = c.m_mapDCam.find(b.pData[kDCamIndexOff]);
        return it != c.m_mapDCam.end() ? &it->second : nullptr;
    }
    template <auto pField>
    static void* DCam(C& c, const TBody& b) {
        TCentreDCamCfg* p = DCamOf(c, b);
        return p != nullptr ? &(p->*pField) : nullptr;
    }
    template <auto pPart, auto pField>
    static void* DCam(C& c, const TBody& b) {
        TCentreDCamCfg* p = DCamOf(c, b);
        return p != nullptr ? &((p->*pPart).*pField) : nullptr;
    }
    // The state notice carries its camera's index after the record, and adds the camera.
    static void* DCamOfNotice(C& c, const TBody& b) {
        return &c.m_mapDCam[b.pData[sizeof(TCentreDCamCfg)]];
    }
    static void* FirstTvModel(C& c, const TBody&) { return &c.m_atTVCfg[0].emTvModle; }
    static void ApplyAirConditioners(C& c, const TBody& b) {
        TCentreACInfo info;
        std::memcpy(&info, b.pData, sizeof info);
        c.m_vecACList.clear();
        for (size_t i = 0; i < 3; ++i)
            if (info.bACFlag[i] == 1) c.m_vecACList.push_back(info.tCentreACCfg[i]);
    }
    static void ApplyCurtains(C& c, const TBody& b) {
        c.m_vecCurNames.clear();
        std::memcpy(&c.m_tCurInfo, b.pData, sizeof c.m_tCurInfo);
        c.m_tCurInfo.byCurNum = std::min<uint8_t>(c.m_tCurInfo.byCurNum, kMaxCurtains);
        for (TCentreCurName& n : c.m_tCurInfo.tCenCurName) Terminate(n.achCurName);
    }
    static void ApplyScenes(C& c, const TBody& b) {
        std::memcpy(c.m_atScenes, b.pData, sizeof c.m_atScenes);
        for (TWQMatrixSceneInfo& s : c.m_atScenes) Terminate(s.achSceneName);
    }
    static void ApplyScene(C& c, const TBody& b) {
        for (TWQMatrixSceneInfo& s : c.m_atScenes) {
            if (s.bySceneId != b.pData[0]) continue;
            std::memcpy(&s, b.pData, sizeof s);
            Terminate(s.achSceneName);
            break;
        }
    }
    static void ApplyScreens(C& c, const TBody& b) {
        std::memcpy(&c.m_tDFScreen, b.pData, sizeof c.m_tDFScreen);
        c.m_tDFScreen.dwGroupNum = std::min<uint32_t>(c.m_tDFScreen.dwGroupNum, kMaxScreenGroups);
        for (TCenDownOrFlipScreenCfg& g : c.m_tDFScreen.tCenDownOrFlipScreenCfg)
            Terminate(g.achGroupName);
    }
    static void ModifyScreenGroups(C& c, const TBody& b) {
        uint32_t n;
        std::memcpy(&n, b.pData, sizeof n);
        c.m_tDFScreen.dwGroupNum = std::min<uint32_t>(n, kMaxScreenGroups);
        std::memcpy(c.m_tDFScreen.tCenDownOrFlipScreenCfg, b.pData + 4,
                    sizeof c.m_tDFScreen.tCenDownOrFlipScreenCfg);
        for (TCenDownOrFlipScreenCfg& g : c.m_tDFScreen.tCenDownOrFlipScreenCfg)
            Terminate(g.achGroupName);
    }
    static void ApplyScreenConfig(C& c, const TBody& b) {
        std::memcpy(&c.m_tDFScreen.emDeviceType, b.pData + 4, 4);
        std::memcpy(&c.m_tDFScreen.tSerialCfg, b.pData + 8, sizeof c.m_tDFScreen.tSerialCfg);
    }
    static void ApplySelfInspection(C& c, const TBody& b) { c.ApplySelfInspection(b.pData); }
    static void TraceDisplayCfg(uint16_t ev, uint8_t k, TBody&, C& c) {
        TraceDisplay(ev, k, c.m_tDisplayCfg);
    }
    static void TraceScenes(uint16_t ev, uint8_t k, TBody&, C& c) {
        const TWQMatrixSceneInfo& s = c.m_atScenes[0];
        Trace().PrintMsg(ev, k, "m_atMatrixInfo0 id: %d, name:%s", s.bySceneId,
                         FieldText(s.achSceneName, sizeof s.achSceneName).c_str());
    }
    static void TraceScreenGroups(uint16_t ev, uint8_t k, TBody& b, C& c) {
        const TCenDownOrFlipScreenCfg& g = c.m_tDFScreen.tCenDownOrFlipScreenCfg[0];
        Trace().PrintMsg(ev, k, "dwGroupNum:%d <%s, %d>", I32(b.pData),
                         FieldText(g.achGroupName, sizeof g.achGroupName).c_str(),
                         static_cast<int>(g.emAddrCode) + 1);
    }
    static void TraceSelectScreens(uint16_t ev, uint8_t k, TBody& b, C& c) {
        const uint32_t* s = c.m_abSelectDFScreen;
        Trace().PrintMsg(ev, k, "Success: %d,SelectDFScreen:<%d, %d, %d, %d, %d>",
                         I32(b.pData + 20), s[0], s[1], s[2], s[3], s[4]);
    }
};

namespace {
using C = CZelCenterCtrl;
using Code = TRowCode<CZelCenterCtrl>;
}  // namespace

// Every row reads its body as the catalogue lays it out (wRead bytes); tOk is its result field.
const TNotice<CZelCenterCtrl> CZelCenterCtrl::s_atNotices[] = {
    // ---- schedule unit ----
    {.wEvent = ev_dov_centreSchStateNty,
     .wRead = sizeof(TCentreSchCfg),
     .pfnStore = Into<&C::m_tSchCfg>,
     .wStoreSize = sizeof(TCentreSchCfg),
     .dwUiMsg = UI_CENTER_STATE_NTY,
     .szTrace = "EmSchPower: %d, EmSchLight: %d, EmSchMidLight: %d, EmSchScrLight: %d, Temp: %d",
     .atTrace = {Field32(8), Field32(12), Field32(16), Field32(20), Field16(24)}},
    {.wEvent = ev_Zv_Sch_Temp_FB_Notify,
     .wRead = 2,
     .pfnStore = Into<&C::m_tSchCfg, &TCentreSchCfg::wSchTem>,
     .wStoreSize = 2,
     .dwUiMsg = UI_SCH_TEMP_NTY,
     .tW = Field16(0),
     .szTrace = "Temp: %d",
     .atTrace = {Field16(0)}},
    {.wEvent = ev_Zv_Sch_Power_Ind,
     .wRead = 8,
     .tOk = Field32(0),
     .emStore = EWhen::IfSet,
     .pfnStore = Into<&C::m_tSchCfg, &TCentreSchCfg::emSchPower>,
     .wStoreOff = 4,
     .wStoreSize = 4,
     .dwUiMsg = UI_CENTER_POWER_IND,
     .tW = Field32(0),
     .tL = Field32(4),
     .szTrace = "BOOL: %d, EmSchPower: %d",
     .atTrace = {Field32(0), Field32(4)}},
    {.wEvent = ev_Zv_Sch_Power_FB_Notify,
     .wRead = 4,
     .pfnStore = Into<&C::m_tSchCfg, &TCentreSchCfg::emSchPower>,
     .wStoreSize = 4,
     .szTrace = "EmSchPower: %d",
     .atTrace = {Field32(0)}},
    {.wEvent = ev_Zv_Sch_Light_Ind,
     .wRead = 8,
     .tOk = Field32(0),
     .emStore = EWhen::IfSet,
     .pfnStore = Into<&C::m_tSchCfg, &TCentreSchCfg::emSchLight>,
     .wStoreOff = 4,
     .wStoreSize = 4,
     .dwUiMsg = UI_ALL_LIGHT_IND,
     .tW = Field32(0),
     .tL = Field32(4),
     .szTrace = "BOOL: %d, EmSchLight: %d",
     .atTrace = {Field32(0), Field32(4)}},
    {.wEvent = ev_Zv_Sch_Light_FB_Notify,
     .wRead = 4,
     .pfnStore = Into<&C::m_tSchCfg, &TCentreSchCfg::emSchLight>,
     .wStoreSize = 4,
     .dwUiMsg = UI_SCH_LIGHT_NTY,
     .tW = Field32(0),
     .szTrace = "EmSchLight: %d",
     .atTrace = {Field32(0)}},
    {.wEvent = ev_Zv_Sch_MidLight_Ind,
     .wRead = 8,
     .tOk = Field32(0),
     .emStore = EWhen::IfSet,
     .pfnStore = Into<&C::m_tSchCfg, &TCentreSchCfg::emSchMidLight>,
     .wStoreOff = 4,
     .wStoreSize = 4,
     .dwUiMsg = UI_CONF_LIGHT_IND,
     .tW = Field32(0),
     .tL = Field32(4),
     .szTrace = "BOOL: %d, EmSchMidLight: %d",
     .atTrace = {Field32(0), Field32(4)}},
    {.wEvent = ev_Zv_Sch_ScrLight_Ind,
     .wRead = 8,
     .tOk = Field32(0),
     .emStore = EWhen::IfSet,
     .pfnStore = Into<&C::m_tSchCfg, &TCentreSchCfg::emSchScrLight>,
     .wStoreOff = 4,
     .wStoreSize = 4,
     .dwUiMsg = UI_BG_LIGHT_IND,
     .tW = Field32(0),
     .tL = Field32(4),
     .szTrace = "BOOL: %d, EmSchScrLight: %d",
     .atTrace = {Field32(0), Field32(4)}},
    // ---- TV displays ----
    {.wEvent = ev_dov_centreTVStateNty,
     .wRead = sizeof(TCentreTVCfg) * 3,
     .pfnStore = Into<&C::m_atTVCfg>,
     .wStoreSize = sizeof(C::m_atTVCfg),
     .dwUiMsg = UI_MONITOR_STATE_NTY,
     .szTrace = "TvPowerMode1: %d, TvPowerMode2: %d, TvPowerMode3: %d",
     .atTrace = {Field32(4), Field32(32), Field32(60)}},
    {.wEvent = ev_Zv_centreTVModleInd,
     .wRead = 8,
     .tOk = Field32(4),
     .emStore = EWhen::IfOne,
     .pfnStore = Code::FirstTvModel,
     .wStoreSize = 4,
     .dwUiMsg = UI_MONITOR_STATE_NTY,
     .emUi = EWhen::IfOne,
     .szTrace = "EmTVModle: %d, BOOL: %d",
     .atTrace = {Field32(0), Field32(4)}},
    {.wEvent = ev_dov_centreselectTV_Ind,
     .wRead = 5,
     .tOk = Field32(1),
     .dwUiMsg = UI_SELECT_MONITOR_IND,
     .tW = Field8(0),
     .tL = Field32(1),
     .szTrace = "Index: %d, bOk: %d",
     .atTrace = {Field8(0), Field32(1)}},
    {.wEvent = ev_dov_centreTVMode_Ind,
     .wRead = 9,
     .tOk = Field32(5),
     .dwUiMsg = UI_MONITOR_POWER_IND,
     .emUi = EWhen::IfClear,
     .tW = Field8(4),
     .tL = Field32(0),
     .szTrace = "EmTvPowerMode: %d, Index: %d, bOK: %d",
     .atTrace = {Field32(0), Field8(4), Field32(5)}},
    {.wEvent = ev_dov_centreTVAudVisMode_Ind,
     .wRead = 8,
     .tOk = Field32(4),
     .szTrace = "EmTVAudVisMode: %d, bOK: %d",
     .atTrace = {Field32(0), Field32(4)}},
    {.wEvent = ev_dov_centreTVDisMode_Ind,
     .wRead = 8,
     .tOk = Field32(4),
     .szTrace = "EmTVDisplayMode: %d, bOK: %d",
     .atTrace = {Field32(0), Field32(4)}},
    {.wEvent = ev_dov_centreTVInpSelect_Ind,
     .wRead = 9,
     .tOk = Field32(5),
     .szTrace = "Index: %d, EmTVInputSelect: %d, bOK: %d",
     .atTrace = {Field8(0), Field32(1), Field32(5)}},
    // ---- document cameras ----
    {.wEvent = ev_Dov_DCamCurIdxNty,
     .wRead = 1,
     .dwUiMsg = UI_DCAM_SELECTED_IND,
     .tW = Const(1),
     .tL = Field8(0),
     .szTrace = "byIndex : %d",
     .atTrace = {Field8(0)}},
    {.wEvent = ev_Dov_DCamSelectInd,
     .wRead = 5,
     .tOk = Field32(1),
     .dwUiMsg = UI_DCAM_SELECTED_IND,
     .tW = Field32(1),
     .tL = Field8(0),
     .szTrace = "byIndex : %d, bOk: %d",
     .atTrace = {Field8(0), Field32(1)}},
    {.wEvent = ev_Zv_DCamPower_Ind,
     .wRead = 9,
     .tOk = Field32(0),
     .emStore = EWhen::IfSet,
     .pfnStore = Code::DCam<&TCentreDCamCfg::emDCamPowerMode>,
     .wStoreOff = 4,
     .wStoreSize = 4,
     .dwUiMsg = UI_DCAM_POWER_IND,
     .tW = Field32(0),
     .tL = Field32(4),
     .szTrace = "bOk: %d, EmDCamPower: %d",
     .atTrace = {Field32(0), Field32(4)}},
    {.wEvent = ev_Zv_DCamAFMode_Ind,
     .wRead = 9,
     .tOk = Field32(0),
     .emStore = EWhen::IfSet,
     .pfnStore = Code::DCam<&TCentreDCamCfg::tDCamCurPresetInfo, &TDCamPresetInfo::emDCamAFMode>,
     .wStoreOff = 4,
     .wStoreSize = 4,
     .szTrace = "bOk: %d, EmDCamAFMode: %d",
     .atTrace = {Field32(0), Field32(4)}},
    {.wEvent = ev_Zv_DCamWBMode_Ind,
     .wRead = 9,
     .tOk = Field32(0),
     .emStore = EWhen::IfSet,
     .pfnStore = Code::DCam<&TCentreDCamCfg::tDCamCurPresetInfo, &TDCamPresetInfo::emDCamWBMode>,
     .wStoreOff = 4,
     .wStoreSize = 4,
     .szTrace = "bOk: %d, EmDCamWBMode: %d",
     .atTrace = {Field32(0), Field32(4)}},
    {.wEvent = ev_Zv_DCamZoom_Ind,
     .wRead = 8,
     .tOk = Field32(0),
     .dwUiMsg = UI_DCAM_ZOOM_IND,
     .tW = Field32(0),
     .tL = Field32(4),
     .szTrace = "bOk: %d, EmDCamZoom: %d",
     .atTrace = {Field32(0), Field32(4)}},
    {.wEvent = ev_Zv_DCamPreset_Ind,
     .wRead = 8,
     .tOk = Field32(0),
     .szTrace = "bOk: %d, EmDCamPresetNum: %d",
     .atTrace = {Field32(0), Field32(4)}},
    {.wEvent = ev_Zv_DCamRecall_Ind,
     .wRead = 9,
     .tOk = Field32(0),
     .emStore = EWhen::IfSet,
     .pfnStore = Code::DCam<&TCentreDCamCfg::emDCamRecallNum>,
     .wStoreOff = 4,
     .wStoreSize = 4,
     .dwUiMsg = UI_DOC_CAM_PREPOS_SEL_IND,
     .tW = Field32(0),
     .tL = Field32(4),
     .szTrace = "bOk: %d, EmDCamRecallNum: %d",
     .atTrace = {Field32(0), Field32(4)}},
    // The pages take the type and the result as values.
    {.wEvent = ev_Zv_DocSetTypeInd,
     .wRead = 8,
     .tOk = Field32(4),
     .dwUiMsg = UI_DOC_CAM_TYPE_IND,
     .tW = Field32(0),
     .tL = Field32(4),
     .byTraceKind = kRecvPoll,
     .szTrace = "DC Camera Type :%d< Invalid %d , LVN640 %d , DWE317 %d >  Success: %d",
     .atTrace = {Field32(0), Const(0), Const(1), Const(2), Field32(4)}},
    {.wEvent = ev_dov_centreDCamStateNty,
     .wRead = sizeof(TCentreDCamCfg) + 1,
     .pfnStore = Code::DCamOfNotice,
     .wStoreSize = sizeof(TCentreDCamCfg),
     .dwUiMsg = UI_DCAM_STATE_NTY,
     .szTrace = "ByIndex : %d, bDCamUsed : %d, EmDCamPower: %d, EmDCamRecallNum: %d bDCamUsed:%d",
     .atTrace = {Field8(sizeof(TCentreDCamCfg)), Field32(0), Field32(8), Field32(12), Field32(0)}},
    {.wEvent = ev_Zv_SelectCom_Nty,
     .wRead = 8,
     .pfnStore = Into<&C::m_aemSelectCom>,
     .wStoreSize = 8,
     .dwUiMsg = UI_SELECT_COM_IND,
     .byTraceKind = kRecvPoll,
     .szTrace = "emComType2:%d emComType3:%d",
     .atTrace = {Field32(0), Field32(4)}},
    {.wEvent = ev_Zv_SelectCom_Ind,
     .wRead = 12,
     .tOk = Field32(8),
     .emStore = EWhen::IfSet,
     .pfnStore = Into<&C::m_aemSelectCom>,
     .wStoreSize = 8,
     .dwUiMsg = UI_SELECT_COM_IND,
     .emUi = EWhen::IfSet,
     .byTraceKind = kRecvPoll,
     .szTrace = "bSuccess = %d, emComType2:%d emComType3:%d",
     .atTrace = {Field32(8), Field32(0), Field32(4)}},
    // ---- air conditioners ----
    {.wEvent = ev_dov_centreACStateNty,
     .wRead = sizeof(TCentreACInfo),
     .pfnApply = Code::ApplyAirConditioners,
     .dwUiMsg = UI_AC_STATE_NTY,
     .tW = Field8(offsetof(TCentreACInfo, byACNum)),
     .szTrace = "tCentreACInfo.byACNum=%d",
     .atTrace = {Field8(offsetof(TCentreACInfo, byACNum))}},
    {.wEvent = ev_Zv_CentreSetACTempInd,
     .wRead = 5,
     .tOk = Field32(1),
     .szTrace = "Temp: %d, bOk: %d",
     .atTrace = {Field8(0), Field32(1)}},
    {.wEvent = ev_Zv_CentreSetACModeInd,
     .wRead = 8,
     .tOk = Field32(4),
     .szTrace = "EmCentreACMode: %d, bOk: %d",
     .atTrace = {Field32(0), Field32(4)}},
    {.wEvent = ev_Zv_CentreSetAirVolInd,
     .wRead = 8,
     .tOk = Field32(4),
     .szTrace = "EmCentreACAirVol: %d, bOk: %d",
     .atTrace = {Field32(0), Field32(4)}},
    {.wEvent = ev_Zv_CentreSetACPowerInd,
     .wRead = 9,
     .tOk = Field32(5),
     .dwUiMsg = UI_AIR_POWER_IND,
     .emUi = EWhen::IfClear,
     .tW = Field32(1),
     .tL = Field8(0),
     .szTrace = "Index: %d, EmCentreACPower: %d, bOk: %d",
     .atTrace = {Field8(0), Field32(1), Field32(5)}},
    {.wEvent = ev_dov_centreSelectAC_Ind,
     .wRead = 5,
     .tOk = Field32(1),
     .dwUiMsg = UI_SELECT_AIR_IND,
     .tW = Field8(0),
     .tL = Field32(1),
     .szTrace = "Index: %d, bOk: %d",
     .atTrace = {Field8(0), Field32(1)}},
    {.wEvent = ev_dov_centreACCopyInd,
     .wRead = 16,
     .pfnStore = Into<&C::m_abApplyToAll>,
     .wStoreSize = sizeof(C::m_abApplyToAll),
     .szTrace = "OnApplyToAllInd"},
    // ---- cameras, displays and video inputs ----
    {.wEvent = ev_Zv_CamPowerStateNty,
     .wRead = 12,
     .dwUiMsg = UI_CAM_POWER_STATE_NTY,
     .tW = Part(0),
     .szTrace = "Cam1: %d, Cam2: %d, Cam3: %d",
     .atTrace = {Field32(0), Field32(4), Field32(8)}},
    {.wEvent = ev_ZvCfgDisplay_Ind,
     .wRead = 24,
     .tOk = Field32(20),
     .pfnStore = Into<&C::m_tDisplayCfg>,
     .wStoreSize = sizeof(TCentreDisplayCfg),
     .dwUiMsg = UI_CFG_DISPLAY_IND,
     .tW = Field32(20),
     .pfnTrace = Code::TraceDisplayCfg},
    {.wEvent = ev_ZvCfgDisplayShow_Nty,
     .wRead = 4,
     .dwUiMsg = UI_DISPLAY_SHOW_NTY,
     .tW = Field8(0),
     .szTrace = "IsShow: %d",
     .atTrace = {Field8(0)}},
    // The page shows the state the display is in: the one asked for, or the other one.
    {.wEvent = ev_ZvCfgDisplayShow_Ind,
     .wRead = 8,
     .tOk = Field8(4),
     .dwUiMsg = UI_DISPLAY_SHOW_NTY,
     .tW = Field8(0),
     .szTrace = "IsShow: %d, IsSuccess: %d ",
     .atTrace = {Field8(0), Field8(4)}},
    {.wEvent = ev_ZvMinVedioInfo_Nty,
     .wRead = 5,
     .tOk = Field8(0),
     .dwUiMsg = UI_MIN_VIDEO_INFO_NTY,
     .emUi = EWhen::IfOne,
     .tW = Field32(1),
     .szTrace = "byId: %d em:%d",
     .atTrace = {Field8(0), Field32(1)}},
    {.wEvent = ev_wqpRestoreVideoTypeDefaultCfg_Ind,
     .wRead = 4,
     .tOk = Field32(0),
     .dwUiMsg = UI_RESTORE_VIDEO_TYPE_DEFAULT_CFG_IND,
     .tW = Field32(0),
     .szTrace = "bResult:%d",
     .atTrace = {Field32(0)}},
    // ---- curtains ----
    {.wEvent = ev_Zv_centreCurInfoNty,
     .wRead = sizeof(TCentreCurInfo),
     .pfnApply = Code::ApplyCurtains,
     .dwUiMsg = UI_CURTAIN_STATE_NTY,
     .szTrace = "\n CurtainNum: %d  bOpen：%d",
     .atTrace = {Field8(offsetof(TCentreCurInfo, byCurNum)), Field32(0)}},
    {.wEvent = ev_Zv_centreCurActInd,
     .wRead = 24,
     .pfnStore = Into<&C::m_abCurtainCtrl>,
     .wStoreSize = sizeof(C::m_abCurtainCtrl),
     .szTrace = "IsCtrl1: %d, IsCtrl2: %d, IsCtrl3: %d, IsCtrl4: %d, IsCtrl5: %d, IsCtrl6: %d",
     .atTrace = {Field32(0), Field32(4), Field32(8), Field32(12), Field32(16), Field32(20)}},
    // ---- matrix scenes ----
    {.wEvent = ev_ZvCurMatrixSceneInfo_Nty,
     .wRead = sizeof(TWQMatrixSceneInfo) * 6,
     .pfnApply = Code::ApplyScenes,
     .dwUiMsg = UI_MATRIX_SCENE_NTY,
     .pfnTrace = Code::TraceScenes},
    {.wEvent = ev_ZvSetMatrixScene_Ind,
     .wRead = sizeof(TWQMatrixSceneInfo) + 4,
     .tOk = Field32(sizeof(TWQMatrixSceneInfo)),
     .emStore = EWhen::IfSet,
     .pfnApply = Code::ApplyScene,
     .dwUiMsg = UI_SET_MATRIX_SCENE_IND,
     .tW = Part(0),
     .tL = Part(sizeof(TWQMatrixSceneInfo)),
     .pfnTrace = TraceSetScene},
    {.wEvent = ev_ZvSelMatrixScene_Ind,
     .wRead = sizeof(TWQMatrixSceneInfo) + 4,
     .tOk = Field32(sizeof(TWQMatrixSceneInfo)),
     .dwUiMsg = UI_SEL_MATRIX_SCENE_IND,
     .tW = Part(0),
     .tL = Part(sizeof(TWQMatrixSceneInfo)),
     .pfnTrace = TraceSelScene},
    {.wEvent = ev_dov_RQF_MatrixConfig_Nty,
     .wRead = 4,
     .dwUiMsg = UI_RQF_MATRIX_CFG_NTY,
     .tW = Field32(0),
     .szTrace = "RQFMatrixCfgNty:<RQFMatrixOpen:%d>",
     .atTrace = {Field32(0)}},
    // ---- lifting or flipping screens ----
    {.wEvent = ev_Zv_CentreDFScreenConfig_Nty,
     .wRead = sizeof(TCenDownOrFlipScreenInfo),
     .pfnApply = Code::ApplyScreens,
     .dwUiMsg = UI_CENTRE_DF_SCREEN_CONFIG_NTY,
     .szTrace = "EmComConfigType:%d dwGroupNum:%d",
     .atTrace = {Field32(offsetof(TCenDownOrFlipScreenInfo, emDeviceType)),
                 Field32(offsetof(TCenDownOrFlipScreenInfo, dwGroupNum))}},
    {.wEvent = ev_dov_SelectDFScreen_Nty,
     .wRead = 20,
     .pfnStore = Into<&C::m_abSelectDFScreen>,
     .wStoreSize = sizeof(C::m_abSelectDFScreen),
     .dwUiMsg = UI_CENTRE_SELECT_DF_SCREEN_NTY,
     .szTrace = "SelectDFScreen:<%d, %d, %d, %d, %d>",
     .atTrace = {Field32(0), Field32(4), Field32(8), Field32(12), Field32(16)}},
    {.wEvent = ev_Zv_ModifyDFScreenGroup_Ind,
     .wRead = 4 + sizeof(TCenDownOrFlipScreenCfg) * 5 + 4,
     .tOk = Field32(4 + sizeof(TCenDownOrFlipScreenCfg) * 5),
     .emStore = EWhen::IfSet,
     .pfnApply = Code::ModifyScreenGroups,
     .dwUiMsg = UI_MODIFY_DF_SCREEN_GROUP_IND,
     .tW = Field32(4 + sizeof(TCenDownOrFlipScreenCfg) * 5),
     .pfnTrace = Code::TraceScreenGroups},
    // The answer carries the command and its result: the pages get the result.
    {.wEvent = ev_Zv_DFScreenCommand_Ind,
     .wRead = 8,
     .tOk = Field32(4),
     .dwUiMsg = UI_CENTRE_DF_SCREEN_CMD_IND,
     .tW = Field32(4),
     .szTrace = "Success: %d",
     .atTrace = {Field32(4)}},
    {.wEvent = ev_dov_SelectDFScreen_Ind,
     .wRead = 24,
     .tOk = Field32(20),
     .emStore = EWhen::IfSet,
     .pfnStore = Into<&C::m_abSelectDFScreen>,
     .wStoreSize = sizeof(C::m_abSelectDFScreen),
     .dwUiMsg = UI_SELECT_DF_SCREEN_IND,
     .tW = Field32(20),
     .pfnTrace = Code::TraceSelectScreens},
    {.wEvent = ev_Zv_ModifyDFScreenCfg_Ind,
     .wRead = 28,
     .tOk = Field32(24),
     .bOnlyIfOk = true,
     .emStore = EWhen::IfSet,
     .pfnApply = Code::ApplyScreenConfig,
     .dwUiMsg = UI_CENTRE_DF_SCREEN_CONFIG_NTY,
     .szTrace = "EmComConfigType:%d",
     .atTrace = {Field32(4)}},
    // ---- self-inspection ----
    {.wEvent = ev_wqpSelfInspection_Ind,
     .wRead = sizeof(TWQSelfInspectionInfo) + 8,
     .pfnApply = Code::ApplySelfInspection,
     .dwUiMsg = UI_SELF_INSPECTION_IND,
     .tW = Field32(sizeof(TWQSelfInspectionInfo) + 4),
     .tL = Field32(sizeof(TWQSelfInspectionInfo)),
     .pfnTrace = TraceSelfInspection},

};

CZelCenterCtrl::CZelCenterCtrl(CDovSession* pSession) : CZelCtrl<CZelCenterCtrlIF>(pSession) {
    // In the terminal's order: the schedule unit, TVs, document cameras, air conditioners,
    // displays, curtains, matrix scenes, screens, the self-inspection.
    static constexpr uint16_t kOrder[] = {
        43482, 43520, 43508, 43509, 43511, 43512, 43513, 43516, 43480, 43563, 43484,
        43486, 43488, 43490, 43492, 43592, 43590, 43500, 43501, 43502, 43503, 43504,
        43505, 43273, 43481, 43525, 43529, 43531, 43533, 43527, 43543, 43545, 43205,
        42499, 43550, 43549, 43142, 42502, 42504, 43214, 43213, 43211, 43746, 43730,
        43729, 43739, 43741, 43737, 43733, 43740, 43735, 43860, 43866};
    static_assert(std::size(kOrder) == std::size(s_atNotices));
    for (uint16_t ev : kOrder) RegisterHandler(ev, &CZelCenterCtrl::OnNotice);
    RegisterHandler(BEX_DISCONNECT, &CZelCenterCtrl::OnLinkBreak);
}

// ---- notices ----------------------------------------------------------------------------

void CZelCenterCtrl::OnNotice(CMessage* pMsg) {
    TBody body{m_abyBody, sizeof m_abyBody, 0};
    RunNotice(s_atNotices, *this, pMsg, body, false, [&](uint32_t id, int64_t w, int64_t l) {
        // The display-show answer: the state asked for when it worked, else the other one.
        if (pMsg->event == ev_ZvCfgDisplayShow_Ind && body.Field(4, 1) == 0) w = w != 0 ? 0 : 1;
        SendUIMessage(id, ToWParam(w), ToLParam(l));
    });
}

std::string CZelCenterCtrl::SelfInspectionText(const int32_t (&abHaveSrc)[4]) {
    static constexpr const wchar_t* kFirst[] = {L"主视频源一", L"主视频源二", L"主视频源三",
                                                L"双流源"};
    static constexpr const wchar_t* kMore[] = {L"", L"、二", L"、三", L"、双流源"};
    std::wstring text;
    for (size_t i = 0; i < 4; ++i) {
        if (abHaveSrc[i] != 0) continue;
        text += text.empty() ? kFirst[i] : kMore[i];
    }
    if (text.empty()) return {};
    text += L"输入异常，请联系运维人员";
    return win32::WideToGbk(text);
}

void CZelCenterCtrl::CopyBannerName(char (&dst)[65], const std::string& gbk) {
    // A GBK character is one byte below 0x80, else two: cut only between characters.
    size_t n = 0;
    while (n < gbk.size()) {
        const size_t len = static_cast<uint8_t>(gbk[n]) < 0x80 ? 1 : 2;
        if (n + len > sizeof dst - 1 || n + len > gbk.size()) break;
        n += len;
    }
    std::memset(dst, 0, sizeof dst);
    std::memcpy(dst, gbk.data(), n);
}

void CZelCenterCtrl::ApplySelfInspection(const uint8_t* pBody) {
    std::memcpy(&m_tSelfInspection, pBody, sizeof m_tSelfInspection);
    TWQBannerInfo& banners = m_tSelfInspection.m_tBannerBackupInfo;
    const std::string text = SelfInspectionText(m_tSelfInspection.m_abHaveSrc);
    if (!text.empty()) {
        for (TWQShowBanner* p :
             {&banners.tFirstBannerInfo, &banners.tSeconfBannerInfo, &banners.tThirdBannerInfo})
            CopyBannerName(p->achBannerName, text);
    }
    for (TWQShowBanner* p :
         {&banners.tFirstBannerInfo, &banners.tSeconfBannerInfo, &banners.tThirdBannerInfo})
        Terminate(p->achBannerName);
}

void CZelCenterCtrl::OnLinkBreak(CMessage* pMsg) {
    if (m_pSession != nullptr && !m_pSession->AcceptsLinkBreak(pMsg)) return;
    m_tDisplayCfg = TCentreDisplayCfg{};
    std::fill(std::begin(m_abApplyToAll), std::end(m_abApplyToAll), 0);
    std::fill(std::begin(m_abCurtainCtrl), std::end(m_abCurtainCtrl), 0);
    m_tSchCfg = TCentreSchCfg{};
    m_tCurInfo = TCentreCurInfo{};
    for (TCentreTVCfg& t : m_atTVCfg) t = TCentreTVCfg{};
    m_vecCurNames.clear();
    m_vecACList.clear();
    m_mapDCam.clear();
    m_tDFScreen = TCenDownOrFlipScreenInfo{};
    std::fill(std::begin(m_abSelectDFScreen), std::end(m_abSelectDFScreen), 0);
    m_tSelfInspection = TWQSelfInspectionInfo{};
    // The matrix scenes and the serial ports stay: the terminal reports them only on change.
    Trace().PrintMsg(BEX_DISCONNECT, emPrintRecvDovPoll,
                     "[CZelCenterCtrl::OnLinkBreak]清空配置信息");
}

// ---- commands ---------------------------------------------------------------------------

uint16_t CZelCenterCtrl::SetSchPower(EmSchPower emPower) {
    return PostEnum(ev_Zv_Sch_Power_Cmd, emPower, "EmSchPower: %d");
}
uint16_t CZelCenterCtrl::SetSchLight(EmSchLight emLight) {
    return PostEnum(ev_Zv_Sch_Light_Cmd, emLight, "EmSchLight: %d");
}
uint16_t CZelCenterCtrl::SetSchScrLight(EmSchScrLight emLight) {
    return PostEnum(ev_Zv_Sch_ScrLight_Cmd, emLight, "EmSchScrLight: %d");
}
uint16_t CZelCenterCtrl::SelectTV(uint8_t byIndex) {
    return PostXmlTraced(ev_dov_centreselectTV_cmd, &byIndex, 1, "Index: %d", byIndex);
}
uint16_t CZelCenterCtrl::SetTVPowerMode(uint8_t byIndex, EmTvPowerMode emMode) {
    const CBody b = CBody().Enum(emMode).Add(byIndex);
    return PostXmlTraced(ev_dov_centreTVMode_cmd, b.Data(), b.Size(),
                         "Index: %d, EmTvPowerMode: %d", byIndex, static_cast<int>(emMode));
}
uint16_t CZelCenterCtrl::SetTVAudVisMode(EmTVAudVisMode emMode) {
    return PostEnum(ev_dov_centreTVAudVisMode_cmd, emMode, "EmAudVisMode: %d");
}
uint16_t CZelCenterCtrl::SetTVDisMode(EmTVDisplayMode emMode) {
    return PostEnum(ev_dov_centreTVDisMode_cmd, emMode, "EmDisplayMode: %d");
}
uint16_t CZelCenterCtrl::SetTVInpSelect(uint8_t byIndex, EmTVInputSelect emInput) {
    const CBody b = CBody().Add(byIndex).Enum(emInput);
    return PostXmlTraced(ev_dov_centreTVInpSelect_cmd, b.Data(), b.Size(),
                         "Index: %d, EmInputSelect: %d", byIndex, static_cast<int>(emInput));
}
uint16_t CZelCenterCtrl::SelectDCam(uint8_t byIndex) {
    return PostXmlTraced(ev_Dov_DCamSelectCmd, &byIndex, 1, "byIndex: %d", byIndex);
}
uint16_t CZelCenterCtrl::SetDCamPower(EmDCamPower emPower) {
    return PostEnum(ev_Zv_DCamPower_Cmd, emPower, "EmDCamPower: %d");
}
uint16_t CZelCenterCtrl::SetDCamAFMode(EmDCamAFMode emMode) {
    return PostEnum(ev_Zv_DCamAFMode_Cmd, emMode, "EmDCamAFMode: %d");
}
uint16_t CZelCenterCtrl::SetDCamWBMode(EmDCamWBMode emMode) {
    return PostEnum(ev_Zv_DCamWBMode_Cmd, emMode, "EmDCamWBMode: %d");
}
uint16_t CZelCenterCtrl::SetDCamZoom(EmDCamZoom emZoom, EmZvAction emAction) {
    const CBody b = CBody().Enum(emAction).Enum(emZoom);
    return PostXmlTraced(ev_Zv_DCamZoom_Cmd, b.Data(), b.Size(), "EmZvAction: %d,EmZoom: %d",
                         static_cast<int>(emAction), static_cast<int>(emZoom));
}
uint16_t CZelCenterCtrl::SetDCamPreset(EmDCamPresetNum emPreset) {
    return PostEnum(ev_Zv_DCamPreset_Cmd, emPreset, "EmDCamPresetNum: %d");
}
uint16_t CZelCenterCtrl::RecallDCamPreset(EmDCamRecallNum emPreset) {
    return PostEnum(ev_Zv_DCamRecall_Cmd, emPreset, "EmDCamPresetNum: %d");
}
uint16_t CZelCenterCtrl::SetDocSetSnapShotCmd() {
    return PostXmlTraced(ev_Zv_DocSetSnapShotCmd, nullptr, 0, "SetDocSetSnapShotCmd");
}
uint16_t CZelCenterCtrl::SetACMode(EmCentreACMode emMode) {
    return PostEnum(ev_Zv_CentreSetACModeCmd, emMode, "EmCentreACMode: %d");
}
uint16_t CZelCenterCtrl::SetACTemp(uint8_t byTemp) {
    return PostXmlTraced(ev_Zv_CentreSetACTempCmd, &byTemp, 1, "Temp: %d", byTemp);
}
uint16_t CZelCenterCtrl::SetACAirVol(EmCentreACAirVol emVol) {
    return PostEnum(ev_Zv_CentreSetACAirVolCmd, emVol, "EmCentreACAirVol: %d");
}
uint16_t CZelCenterCtrl::SelectAC(uint8_t byIndex) {
    return PostXmlTraced(ev_dov_centreSelectAC_Cmd, &byIndex, 1, "Index: %d", byIndex);
}
uint16_t CZelCenterCtrl::SetACPower(uint8_t byIndex, EmCentreACPower emPower) {
    const CBody b = CBody().Add(byIndex).Enum(emPower);
    return PostXmlTraced(ev_Zv_CentreSetACPowerCmd, b.Data(), b.Size(),
                         "Index: %d, EmCentreACPower: %d", byIndex, static_cast<int>(emPower));
}
uint16_t CZelCenterCtrl::SetACApplyToAll(uint8_t byIndex, const uint32_t (&abApply)[3]) {
    const CBody b = CBody().Add(byIndex).Bool(abApply[0]).Bool(abApply[1]).Bool(abApply[2]);
    return PostXmlTraced(ev_dov_centreACCopyCmd, b.Data(), b.Size(), "Index: %d, SetApplyToAll",
                         byIndex);
}
uint16_t CZelCenterCtrl::SetDisplayCfg(uint32_t bDisplay, const TWQDisplayType& tType1,
                                       const TWQDisplayType& tType3) {
    if (m_pSession == nullptr) return ZEL_ERR_NO_SESSION;
    const TCentreDisplayCfg cfg{bDisplay, tType1, tType3};
    const uint16_t ret = PostXml(ev_ZvCfgDisplay_Cmd, &cfg, sizeof cfg);
    TraceDisplay(ev_ZvCfgDisplay_Cmd, emPrintSendDov, cfg);
    return ret;
}
uint16_t CZelCenterCtrl::SetCurtainState(const uint32_t (&abCurtain)[6], EmCurAction emAction) {
    CBody b;
    for (uint32_t on : abCurtain) b.Bool(on);
    b.Enum(emAction);
    return PostXmlTraced(ev_Zv_centreCurActCmd, b.Data(), b.Size(), "SetCurtainState:%d",
                         static_cast<int>(emAction));
}
void CZelCenterCtrl::GetDCamCfg(TCentreDCamCfg& out, uint8_t byIndex) {
    auto it = m_mapDCam.find(byIndex);
    if (it != m_mapDCam.end()) out = it->second;
}
uint16_t CZelCenterCtrl::SetMatrixScene(const TWQMatrixSceneInfo* pScene) {
    if (m_pSession == nullptr) return ZEL_ERR_NO_SESSION;
    const uint16_t ret =
        PostXml(ev_ZvSetMatrixScene_Cmd, pScene, pScene != nullptr ? sizeof *pScene : 0);
    const TWQMatrixSceneInfo none{};
    const TWQMatrixSceneInfo& s = pScene != nullptr ? *pScene : none;
    Trace().PrintMsg(ev_ZvSetMatrixScene_Cmd, emPrintSendDov,
                     "MatrixInfo.bySceneId:%d ,MatrixInfo.achSceneName :%s", s.bySceneId,
                     FieldText(s.achSceneName, sizeof s.achSceneName).c_str());
    return ret;
}
uint16_t CZelCenterCtrl::SelMatrixScene(const TWQMatrixSceneInfo& tScene) {
    return PostXmlTraced(ev_ZvSelMatrixScene_Cmd, &tScene, sizeof tScene,
                         "预案编号:%d ,预案描述 :%s", tScene.bySceneId,
                         FieldText(tScene.achSceneName, sizeof tScene.achSceneName).c_str());
}
uint16_t CZelCenterCtrl::SelectDFScreen(uint8_t byMask) {
    uint32_t ab[5];
    CBody b;
    for (size_t i = 0; i < 5; ++i) {
        ab[i] = (byMask >> i & 1) != 0 ? 1 : 0;
        b.Bool(ab[i]);
    }
    return PostXmlTraced(ev_dov_SelectDFScreen_Cmd, b.Data(), b.Size(),
                         "bySrceenControl: %d <%d, %d, %d, %d, %d>", byMask, ab[0], ab[1], ab[2],
                         ab[3], ab[4]);
}
uint16_t CZelCenterCtrl::SendDFScreenCommand(EmCommandType emCommand) {
    return PostEnum(ev_Zv_DFScreenCommand_Cmd, emCommand, "EmCommandType : %d");
}
uint16_t CZelCenterCtrl::SetSelfInspection(uint32_t bOperation) {
    const CBody b = CBody().Bool(bOperation);
    return PostXmlTraced(ev_wqpSelfInspection_Cmd, b.Data(), b.Size(),
                         "Self inspection. bOperation: %d", bOperation);
}
uint16_t CZelCenterCtrl::RestoreVideoTypeDefault() {
    return PostXmlTraced(ev_wqpRestoreVideoTypeDefaultCfg_Cmd, nullptr, 0, "Video restore.");
}
