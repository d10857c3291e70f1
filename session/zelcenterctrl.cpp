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
using zelconf::L;
using zelconf::Trace;
using zelconf::W;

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

// How a table value is read (the shared engine's arguments): a constant, a field of the body
// by its size, or the address of a body field.
using zeltable::CBody;
using zeltable::K;
using zeltable::TArg;
constexpr TArg B(int16_t off) {
    return zeltable::F(off, 1);
}
constexpr TArg U16(int16_t off) {
    return zeltable::F(off, 2);
}
constexpr TArg D(int16_t off) {
    return zeltable::F(off);
}
constexpr TArg A(int16_t off) {
    return zeltable::P(off);
}
constexpr TArg kNo = zeltable::kNone;

// When a row stores, and when it sends its UI message, by its result field.
enum class EmWhen : uint8_t {
    kAlways,
    kNever,
    kIfTrue,       // the result is not 0
    kIfFalse,      // the result is 0
    kIfOne,        // the result is 1
    kIfTrueInMap,  // the result is not 0 and the camera index is in the document-camera map
    kIfTrueOnly,   // store: the result is not 0; when it is 0 nothing happens at all
};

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

}  // namespace

// One notice: its body parts (wRead bytes as the catalogue lays them out), its result field,
// its store rule and store step, its UI message and trace.
struct CZelCenterCtrl::TNotice {
    uint16_t wEvent;
    uint16_t wRead;
    TArg tOk;         // the result field the rules test
    int16_t nCamOff;  // the camera index byte, -1 when none
    EmWhen emStore;
    void (*pfnStore)(CZelCenterCtrl& c, const uint8_t* b, TCentreDCamCfg* pCam);
    uint32_t dwUi;  // 0: none
    EmWhen emUi;
    TArg tW;
    TArg tL;
    const char* szTrace;  // formatted with the trace arguments (up to six numbers)
    TArg atTrace[6];
    uint8_t byKind;
    void (*pfnTrace)(const CZelCenterCtrl& c, const uint8_t* b, uint16_t wEvent);
};

namespace {
using Ctl = CZelCenterCtrl;
constexpr uint8_t kRecv = emPrintRecvDov;
constexpr uint8_t kRecv2 = emPrintRecvDovPoll;
constexpr TArg kNoArgs[6] = {kNo, kNo, kNo, kNo, kNo, kNo};
}  // namespace

#define NO_STORE EmWhen::kNever, nullptr
#define NO_UI 0, EmWhen::kNever, kNo, kNo

const CZelCenterCtrl::TNotice CZelCenterCtrl::s_atNotices[] = {
    // ---- schedule unit ----
    {ev_dov_centreSchStateNty,
     sizeof(TCentreSchCfg),
     kNo,
     -1,
     EmWhen::kAlways,
     [](Ctl& c, const uint8_t* b, TCentreDCamCfg*) {
         std::memcpy(&c.m_tSchCfg, b, sizeof c.m_tSchCfg);
     },
     UI_CENTER_STATE_NTY,
     EmWhen::kAlways,
     K(0),
     K(0),
     "EmSchPower: %d, EmSchLight: %d, EmSchMidLight: %d, EmSchScrLight: %d, Temp: %d",
     {D(8), D(12), D(16), D(20), U16(24), kNo},
     kRecv,
     nullptr},
    {ev_Zv_Sch_Temp_FB_Notify,
     2,
     kNo,
     -1,
     EmWhen::kAlways,
     [](Ctl& c, const uint8_t* b, TCentreDCamCfg*) { std::memcpy(&c.m_tSchCfg.wSchTem, b, 2); },
     UI_SCH_TEMP_NTY,
     EmWhen::kAlways,
     U16(0),
     K(0),
     "Temp: %d",
     {U16(0), kNo, kNo, kNo, kNo, kNo},
     kRecv,
     nullptr},
    {ev_Zv_Sch_Power_Ind,
     8,
     D(0),
     -1,
     EmWhen::kIfTrue,
     [](Ctl& c, const uint8_t* b, TCentreDCamCfg*) {
         std::memcpy(&c.m_tSchCfg.emSchPower, b + 4, 4);
     },
     UI_CENTER_POWER_IND,
     EmWhen::kAlways,
     D(0),
     D(4),
     "BOOL: %d, EmSchPower: %d",
     {D(0), D(4), kNo, kNo, kNo, kNo},
     kRecv,
     nullptr},
    {ev_Zv_Sch_Power_FB_Notify,
     4,
     kNo,
     -1,
     EmWhen::kAlways,
     [](Ctl& c, const uint8_t* b, TCentreDCamCfg*) { std::memcpy(&c.m_tSchCfg.emSchPower, b, 4); },
     NO_UI,
     "EmSchPower: %d",
     {D(0), kNo, kNo, kNo, kNo, kNo},
     kRecv,
     nullptr},
    {ev_Zv_Sch_Light_Ind,
     8,
     D(0),
     -1,
     EmWhen::kIfTrue,
     [](Ctl& c, const uint8_t* b, TCentreDCamCfg*) {
         std::memcpy(&c.m_tSchCfg.emSchLight, b + 4, 4);
     },
     UI_ALL_LIGHT_IND,
     EmWhen::kAlways,
     D(0),
     D(4),
     "BOOL: %d, EmSchLight: %d",
     {D(0), D(4), kNo, kNo, kNo, kNo},
     kRecv,
     nullptr},
    {ev_Zv_Sch_Light_FB_Notify,
     4,
     kNo,
     -1,
     EmWhen::kAlways,
     [](Ctl& c, const uint8_t* b, TCentreDCamCfg*) { std::memcpy(&c.m_tSchCfg.emSchLight, b, 4); },
     UI_SCH_LIGHT_NTY,
     EmWhen::kAlways,
     D(0),
     K(0),
     "EmSchLight: %d",
     {D(0), kNo, kNo, kNo, kNo, kNo},
     kRecv,
     nullptr},
    {ev_Zv_Sch_MidLight_Ind,
     8,
     D(0),
     -1,
     EmWhen::kIfTrue,
     [](Ctl& c, const uint8_t* b, TCentreDCamCfg*) {
         std::memcpy(&c.m_tSchCfg.emSchMidLight, b + 4, 4);
     },
     UI_CONF_LIGHT_IND,
     EmWhen::kAlways,
     D(0),
     D(4),
     "BOOL: %d, EmSchMidLight: %d",
     {D(0), D(4), kNo, kNo, kNo, kNo},
     kRecv,
     nullptr},
    {ev_Zv_Sch_ScrLight_Ind,
     8,
     D(0),
     -1,
     EmWhen::kIfTrue,
     [](Ctl& c, const uint8_t* b, TCentreDCamCfg*) {
         std::memcpy(&c.m_tSchCfg.emSchScrLight, b + 4, 4);
     },
     UI_BG_LIGHT_IND,
     EmWhen::kAlways,
     D(0),
     D(4),
     "BOOL: %d, EmSchScrLight: %d",
     {D(0), D(4), kNo, kNo, kNo, kNo},
     kRecv,
     nullptr},
    // ---- TV displays ----
    {ev_dov_centreTVStateNty,
     sizeof(TCentreTVCfg) * 3,
     kNo,
     -1,
     EmWhen::kAlways,
     [](Ctl& c, const uint8_t* b, TCentreDCamCfg*) {
         std::memcpy(c.m_atTVCfg, b, sizeof c.m_atTVCfg);
     },
     UI_MONITOR_STATE_NTY,
     EmWhen::kAlways,
     K(0),
     K(0),
     "TvPowerMode1: %d, TvPowerMode2: %d, TvPowerMode3: %d",
     {D(4), D(32), D(60), kNo, kNo, kNo},
     kRecv,
     nullptr},
    {ev_Zv_centreTVModleInd,
     8,
     D(4),
     -1,
     EmWhen::kIfOne,
     [](Ctl& c, const uint8_t* b, TCentreDCamCfg*) {
         std::memcpy(&c.m_atTVCfg[0].emTvModle, b, 4);
     },
     UI_MONITOR_STATE_NTY,
     EmWhen::kIfOne,
     K(0),
     K(0),
     "EmTVModle: %d, BOOL: %d",
     {D(0), D(4), kNo, kNo, kNo, kNo},
     kRecv,
     nullptr},
    {ev_dov_centreselectTV_Ind,
     5,
     D(1),
     -1,
     NO_STORE,
     UI_SELECT_MONITOR_IND,
     EmWhen::kAlways,
     B(0),
     D(1),
     "Index: %d, bOk: %d",
     {B(0), D(1), kNo, kNo, kNo, kNo},
     kRecv,
     nullptr},
    {ev_dov_centreTVMode_Ind,
     9,
     D(5),
     -1,
     NO_STORE,
     UI_MONITOR_POWER_IND,
     EmWhen::kIfFalse,
     B(4),
     D(0),
     "EmTvPowerMode: %d, Index: %d, bOK: %d",
     {D(0), B(4), D(5), kNo, kNo, kNo},
     kRecv,
     nullptr},
    {ev_dov_centreTVAudVisMode_Ind,
     8,
     D(4),
     -1,
     NO_STORE,
     NO_UI,
     "EmTVAudVisMode: %d, bOK: %d",
     {D(0), D(4), kNo, kNo, kNo, kNo},
     kRecv,
     nullptr},
    {ev_dov_centreTVDisMode_Ind,
     8,
     D(4),
     -1,
     NO_STORE,
     NO_UI,
     "EmTVDisplayMode: %d, bOK: %d",
     {D(0), D(4), kNo, kNo, kNo, kNo},
     kRecv,
     nullptr},
    {ev_dov_centreTVInpSelect_Ind,
     9,
     D(5),
     -1,
     NO_STORE,
     NO_UI,
     "Index: %d, EmTVInputSelect: %d, bOK: %d",
     {B(0), D(1), D(5), kNo, kNo, kNo},
     kRecv,
     nullptr},
    // ---- document cameras ----
    {ev_Dov_DCamCurIdxNty,
     1,
     kNo,
     -1,
     NO_STORE,
     UI_DCAM_SELECTED_IND,
     EmWhen::kAlways,
     K(1),
     B(0),
     "byIndex : %d",
     {B(0), kNo, kNo, kNo, kNo, kNo},
     kRecv,
     nullptr},
    {ev_Dov_DCamSelectInd,
     5,
     D(1),
     -1,
     NO_STORE,
     UI_DCAM_SELECTED_IND,
     EmWhen::kAlways,
     D(1),
     B(0),
     "byIndex : %d, bOk: %d",
     {B(0), D(1), kNo, kNo, kNo, kNo},
     kRecv,
     nullptr},
    {ev_Zv_DCamPower_Ind,
     9,
     D(0),
     8,
     EmWhen::kIfTrueInMap,
     [](Ctl&, const uint8_t* b, TCentreDCamCfg* p) { std::memcpy(&p->emDCamPowerMode, b + 4, 4); },
     UI_DCAM_POWER_IND,
     EmWhen::kAlways,
     D(0),
     D(4),
     "bOk: %d, EmDCamPower: %d",
     {D(0), D(4), kNo, kNo, kNo, kNo},
     kRecv,
     nullptr},
    {ev_Zv_DCamAFMode_Ind,
     9,
     D(0),
     8,
     EmWhen::kIfTrueInMap,
     [](Ctl&, const uint8_t* b, TCentreDCamCfg* p) {
         std::memcpy(&p->tDCamCurPresetInfo.emDCamAFMode, b + 4, 4);
     },
     NO_UI,
     "bOk: %d, EmDCamAFMode: %d",
     {D(0), D(4), kNo, kNo, kNo, kNo},
     kRecv,
     nullptr},
    {ev_Zv_DCamWBMode_Ind,
     9,
     D(0),
     8,
     EmWhen::kIfTrueInMap,
     [](Ctl&, const uint8_t* b, TCentreDCamCfg* p) {
         std::memcpy(&p->tDCamCurPresetInfo.emDCamWBMode, b + 4, 4);
     },
     NO_UI,
     "bOk: %d, EmDCamWBMode: %d",
     {D(0), D(4), kNo, kNo, kNo, kNo},
     kRecv,
     nullptr},
    {ev_Zv_DCamZoom_Ind,
     8,
     D(0),
     -1,
     NO_STORE,
     UI_DCAM_ZOOM_IND,
     EmWhen::kAlways,
     D(0),
     D(4),
     "bOk: %d, EmDCamZoom: %d",
     {D(0), D(4), kNo, kNo, kNo, kNo},
     kRecv,
     nullptr},
    {ev_Zv_DCamPreset_Ind,
     8,
     D(0),
     -1,
     NO_STORE,
     NO_UI,
     "bOk: %d, EmDCamPresetNum: %d",
     {D(0), D(4), kNo, kNo, kNo, kNo},
     kRecv,
     nullptr},
    {ev_Zv_DCamRecall_Ind,
     9,
     D(0),
     8,
     EmWhen::kIfTrueInMap,
     [](Ctl&, const uint8_t* b, TCentreDCamCfg* p) { std::memcpy(&p->emDCamRecallNum, b + 4, 4); },
     UI_DOC_CAM_PREPOS_SEL_IND,
     EmWhen::kAlways,
     D(0),
     D(4),
     "bOk: %d, EmDCamRecallNum: %d",
     {D(0), D(4), kNo, kNo, kNo, kNo},
     kRecv,
     nullptr},
    // The pages take the type and the result as values.
    {ev_Zv_DocSetTypeInd,
     8,
     D(4),
     -1,
     NO_STORE,
     UI_DOC_CAM_TYPE_IND,
     EmWhen::kAlways,
     D(0),
     D(4),
     "DC Camera Type :%d< Invalid %d , LVN640 %d , DWE317 %d >  Success: %d",
     {D(0), K(0), K(1), K(2), D(4), kNo},
     kRecv2,
     nullptr},
    {ev_dov_centreDCamStateNty,
     sizeof(TCentreDCamCfg) + 1,
     kNo,
     -1,
     EmWhen::kAlways,
     [](Ctl& c, const uint8_t* b, TCentreDCamCfg*) {
         std::memcpy(&c.m_mapDCam[b[sizeof(TCentreDCamCfg)]], b, sizeof(TCentreDCamCfg));
     },
     UI_DCAM_STATE_NTY,
     EmWhen::kAlways,
     K(0),
     K(0),
     "ByIndex : %d, bDCamUsed : %d, EmDCamPower: %d, EmDCamRecallNum: %d bDCamUsed:%d",
     {B(sizeof(TCentreDCamCfg)), D(0), D(8), D(12), D(0), kNo},
     kRecv,
     nullptr},
    {ev_Zv_SelectCom_Nty,
     8,
     kNo,
     -1,
     EmWhen::kAlways,
     [](Ctl& c, const uint8_t* b, TCentreDCamCfg*) { std::memcpy(c.m_aemSelectCom, b, 8); },
     UI_SELECT_COM_IND,
     EmWhen::kAlways,
     K(0),
     K(0),
     "emComType2:%d emComType3:%d",
     {D(0), D(4), kNo, kNo, kNo, kNo},
     kRecv2,
     nullptr},
    {ev_Zv_SelectCom_Ind,
     12,
     D(8),
     -1,
     EmWhen::kIfTrue,
     [](Ctl& c, const uint8_t* b, TCentreDCamCfg*) { std::memcpy(c.m_aemSelectCom, b, 8); },
     UI_SELECT_COM_IND,
     EmWhen::kIfTrue,
     K(0),
     K(0),
     "bSuccess = %d, emComType2:%d emComType3:%d",
     {D(8), D(0), D(4), kNo, kNo, kNo},
     kRecv2,
     nullptr},
    // ---- air conditioners ----
    {ev_dov_centreACStateNty,
     sizeof(TCentreACInfo),
     kNo,
     -1,
     EmWhen::kAlways,
     [](Ctl& c, const uint8_t* b, TCentreDCamCfg*) {
         TCentreACInfo info;
         std::memcpy(&info, b, sizeof info);
         c.m_vecACList.clear();
         for (size_t i = 0; i < 3; ++i)
             if (info.bACFlag[i] == 1) c.m_vecACList.push_back(info.tCentreACCfg[i]);
     },
     UI_AC_STATE_NTY,
     EmWhen::kAlways,
     B(offsetof(TCentreACInfo, byACNum)),
     K(0),
     "tCentreACInfo.byACNum=%d",
     {B(offsetof(TCentreACInfo, byACNum)), kNo, kNo, kNo, kNo, kNo},
     kRecv,
     nullptr},
    {ev_Zv_CentreSetACTempInd,
     5,
     D(1),
     -1,
     NO_STORE,
     NO_UI,
     "Temp: %d, bOk: %d",
     {B(0), D(1), kNo, kNo, kNo, kNo},
     kRecv,
     nullptr},
    {ev_Zv_CentreSetACModeInd,
     8,
     D(4),
     -1,
     NO_STORE,
     NO_UI,
     "EmCentreACMode: %d, bOk: %d",
     {D(0), D(4), kNo, kNo, kNo, kNo},
     kRecv,
     nullptr},
    {ev_Zv_CentreSetAirVolInd,
     8,
     D(4),
     -1,
     NO_STORE,
     NO_UI,
     "EmCentreACAirVol: %d, bOk: %d",
     {D(0), D(4), kNo, kNo, kNo, kNo},
     kRecv,
     nullptr},
    {ev_Zv_CentreSetACPowerInd,
     9,
     D(5),
     -1,
     NO_STORE,
     UI_AIR_POWER_IND,
     EmWhen::kIfFalse,
     D(1),
     B(0),
     "Index: %d, EmCentreACPower: %d, bOk: %d",
     {B(0), D(1), D(5), kNo, kNo, kNo},
     kRecv,
     nullptr},
    {ev_dov_centreSelectAC_Ind,
     5,
     D(1),
     -1,
     NO_STORE,
     UI_SELECT_AIR_IND,
     EmWhen::kAlways,
     B(0),
     D(1),
     "Index: %d, bOk: %d",
     {B(0), D(1), kNo, kNo, kNo, kNo},
     kRecv,
     nullptr},
    {ev_dov_centreACCopyInd,
     16,
     kNo,
     -1,
     EmWhen::kAlways,
     [](Ctl& c, const uint8_t* b, TCentreDCamCfg*) {
         std::memcpy(c.m_abApplyToAll, b, sizeof c.m_abApplyToAll);
     },
     NO_UI,
     "OnApplyToAllInd",
     {kNo, kNo, kNo, kNo, kNo, kNo},
     kRecv,
     nullptr},
    // ---- cameras, displays and video inputs ----
    {ev_Zv_CamPowerStateNty,
     12,
     kNo,
     -1,
     NO_STORE,
     UI_CAM_POWER_STATE_NTY,
     EmWhen::kAlways,
     A(0),
     K(0),
     "Cam1: %d, Cam2: %d, Cam3: %d",
     {D(0), D(4), D(8), kNo, kNo, kNo},
     kRecv,
     nullptr},
    {ev_ZvCfgDisplay_Ind,
     24,
     D(20),
     -1,
     EmWhen::kAlways,
     [](Ctl& c, const uint8_t* b, TCentreDCamCfg*) {
         std::memcpy(&c.m_tDisplayCfg, b, sizeof c.m_tDisplayCfg);
     },
     UI_CFG_DISPLAY_IND,
     EmWhen::kAlways,
     D(20),
     K(0),
     nullptr,
     {kNo, kNo, kNo, kNo, kNo, kNo},
     kRecv,
     [](const Ctl& c, const uint8_t*, uint16_t ev) { TraceDisplay(ev, kRecv, c.m_tDisplayCfg); }},
    {ev_ZvCfgDisplayShow_Nty,
     4,
     kNo,
     -1,
     NO_STORE,
     UI_DISPLAY_SHOW_NTY,
     EmWhen::kAlways,
     B(0),
     K(0),
     "IsShow: %d",
     {B(0), kNo, kNo, kNo, kNo, kNo},
     kRecv,
     nullptr},
    // The page shows the state the display is in: the one asked for, or the other one.
    {ev_ZvCfgDisplayShow_Ind,
     8,
     B(4),
     -1,
     NO_STORE,
     UI_DISPLAY_SHOW_NTY,
     EmWhen::kAlways,
     B(0),
     K(0),
     "IsShow: %d, IsSuccess: %d ",
     {B(0), B(4), kNo, kNo, kNo, kNo},
     kRecv,
     nullptr},
    {ev_ZvMinVedioInfo_Nty,
     5,
     B(0),
     -1,
     NO_STORE,
     UI_MIN_VIDEO_INFO_NTY,
     EmWhen::kIfOne,
     D(1),
     K(0),
     "byId: %d em:%d",
     {B(0), D(1), kNo, kNo, kNo, kNo},
     kRecv,
     nullptr},
    {ev_wqpRestoreVideoTypeDefaultCfg_Ind,
     4,
     D(0),
     -1,
     NO_STORE,
     UI_RESTORE_VIDEO_TYPE_DEFAULT_CFG_IND,
     EmWhen::kAlways,
     D(0),
     K(0),
     "bResult:%d",
     {D(0), kNo, kNo, kNo, kNo, kNo},
     kRecv,
     nullptr},
    // ---- curtains ----
    {ev_Zv_centreCurInfoNty,
     sizeof(TCentreCurInfo),
     kNo,
     -1,
     EmWhen::kAlways,
     [](Ctl& c, const uint8_t* b, TCentreDCamCfg*) {
         c.m_vecCurNames.clear();
         std::memcpy(&c.m_tCurInfo, b, sizeof c.m_tCurInfo);
         c.m_tCurInfo.byCurNum = std::min<uint8_t>(c.m_tCurInfo.byCurNum, kMaxCurtains);
         for (TCentreCurName& n : c.m_tCurInfo.tCenCurName) Terminate(n.achCurName);
     },
     UI_CURTAIN_STATE_NTY,
     EmWhen::kAlways,
     K(0),
     K(0),
     "\n CurtainNum: %d  bOpen：%d",
     {B(offsetof(TCentreCurInfo, byCurNum)), D(0), kNo, kNo, kNo, kNo},
     kRecv,
     nullptr},
    {ev_Zv_centreCurActInd,
     24,
     kNo,
     -1,
     EmWhen::kAlways,
     [](Ctl& c, const uint8_t* b, TCentreDCamCfg*) {
         std::memcpy(c.m_abCurtainCtrl, b, sizeof c.m_abCurtainCtrl);
     },
     NO_UI,
     "IsCtrl1: %d, IsCtrl2: %d, IsCtrl3: %d, IsCtrl4: %d, IsCtrl5: %d, IsCtrl6: %d",
     {D(0), D(4), D(8), D(12), D(16), D(20)},
     kRecv,
     nullptr},
    // ---- matrix scenes ----
    {ev_ZvCurMatrixSceneInfo_Nty,
     sizeof(TWQMatrixSceneInfo) * 6,
     kNo,
     -1,
     EmWhen::kAlways,
     [](Ctl& c, const uint8_t* b, TCentreDCamCfg*) {
         std::memcpy(c.m_atScenes, b, sizeof c.m_atScenes);
         for (TWQMatrixSceneInfo& s : c.m_atScenes) Terminate(s.achSceneName);
     },
     UI_MATRIX_SCENE_NTY,
     EmWhen::kAlways,
     K(0),
     K(0),
     nullptr,
     {kNo, kNo, kNo, kNo, kNo, kNo},
     kRecv,
     [](const Ctl& c, const uint8_t*, uint16_t ev) {
         const TWQMatrixSceneInfo& s = c.m_atScenes[0];
         Trace().PrintMsg(ev, kRecv, "m_atMatrixInfo0 id: %d, name:%s", s.bySceneId,
                          FieldText(s.achSceneName, sizeof s.achSceneName).c_str());
     }},
    {ev_ZvSetMatrixScene_Ind,
     sizeof(TWQMatrixSceneInfo) + 4,
     D(sizeof(TWQMatrixSceneInfo)),
     -1,
     EmWhen::kIfTrue,
     [](Ctl& c, const uint8_t* b, TCentreDCamCfg*) {
         for (TWQMatrixSceneInfo& s : c.m_atScenes) {
             if (s.bySceneId != b[0]) continue;
             std::memcpy(&s, b, sizeof s);
             Terminate(s.achSceneName);
             break;
         }
     },
     UI_SET_MATRIX_SCENE_IND,
     EmWhen::kAlways,
     A(0),
     A(sizeof(TWQMatrixSceneInfo)),
     nullptr,
     {kNo, kNo, kNo, kNo, kNo, kNo},
     kRecv,
     [](const Ctl&, const uint8_t* b, uint16_t ev) {
         Trace().PrintMsg(ev, kRecv,
                          "MatrixInfo.bySceneId: %d ,MatrixInfo.achSceneName :%s, SUCCESS: %d",
                          b[0], FieldText(reinterpret_cast<const char*>(b + 1), 256).c_str(),
                          I32(b + sizeof(TWQMatrixSceneInfo)));
     }},
    {ev_ZvSelMatrixScene_Ind,
     sizeof(TWQMatrixSceneInfo) + 4,
     D(sizeof(TWQMatrixSceneInfo)),
     -1,
     NO_STORE,
     UI_SEL_MATRIX_SCENE_IND,
     EmWhen::kAlways,
     A(0),
     A(sizeof(TWQMatrixSceneInfo)),
     nullptr,
     {kNo, kNo, kNo, kNo, kNo, kNo},
     kRecv,
     [](const Ctl&, const uint8_t* b, uint16_t ev) {
         Trace().PrintMsg(ev, kRecv, "预案编号:%d ,预案描述 :%s ,SUCCESS %d", b[0],
                          FieldText(reinterpret_cast<const char*>(b + 1), 256).c_str(),
                          I32(b + sizeof(TWQMatrixSceneInfo)));
     }},
    {ev_dov_RQF_MatrixConfig_Nty,
     4,
     kNo,
     -1,
     NO_STORE,
     UI_RQF_MATRIX_CFG_NTY,
     EmWhen::kAlways,
     D(0),
     K(0),
     "RQFMatrixCfgNty:<RQFMatrixOpen:%d>",
     {D(0), kNo, kNo, kNo, kNo, kNo},
     kRecv,
     nullptr},
    // ---- lifting or flipping screens ----
    {ev_Zv_CentreDFScreenConfig_Nty,
     sizeof(TCenDownOrFlipScreenInfo),
     kNo,
     -1,
     EmWhen::kAlways,
     [](Ctl& c, const uint8_t* b, TCentreDCamCfg*) {
         std::memcpy(&c.m_tDFScreen, b, sizeof c.m_tDFScreen);
         c.m_tDFScreen.dwGroupNum = std::min<uint32_t>(c.m_tDFScreen.dwGroupNum, kMaxScreenGroups);
         for (TCenDownOrFlipScreenCfg& g : c.m_tDFScreen.tCenDownOrFlipScreenCfg)
             Terminate(g.achGroupName);
     },
     UI_CENTRE_DF_SCREEN_CONFIG_NTY,
     EmWhen::kAlways,
     K(0),
     K(0),
     "EmComConfigType:%d dwGroupNum:%d",
     {D(offsetof(TCenDownOrFlipScreenInfo, emDeviceType)),
      D(offsetof(TCenDownOrFlipScreenInfo, dwGroupNum)), kNo, kNo, kNo, kNo},
     kRecv,
     nullptr},
    {ev_dov_SelectDFScreen_Nty,
     20,
     kNo,
     -1,
     EmWhen::kAlways,
     [](Ctl& c, const uint8_t* b, TCentreDCamCfg*) {
         std::memcpy(c.m_abSelectDFScreen, b, sizeof c.m_abSelectDFScreen);
     },
     UI_CENTRE_SELECT_DF_SCREEN_NTY,
     EmWhen::kAlways,
     K(0),
     K(0),
     "SelectDFScreen:<%d, %d, %d, %d, %d>",
     {D(0), D(4), D(8), D(12), D(16), kNo},
     kRecv,
     nullptr},
    {ev_Zv_ModifyDFScreenGroup_Ind,
     4 + sizeof(TCenDownOrFlipScreenCfg) * 5 + 4,
     D(4 + sizeof(TCenDownOrFlipScreenCfg) * 5),
     -1,
     EmWhen::kIfTrue,
     [](Ctl& c, const uint8_t* b, TCentreDCamCfg*) {
         uint32_t n;
         std::memcpy(&n, b, sizeof n);
         c.m_tDFScreen.dwGroupNum = std::min<uint32_t>(n, kMaxScreenGroups);
         std::memcpy(c.m_tDFScreen.tCenDownOrFlipScreenCfg, b + 4,
                     sizeof c.m_tDFScreen.tCenDownOrFlipScreenCfg);
         for (TCenDownOrFlipScreenCfg& g : c.m_tDFScreen.tCenDownOrFlipScreenCfg)
             Terminate(g.achGroupName);
     },
     UI_MODIFY_DF_SCREEN_GROUP_IND,
     EmWhen::kAlways,
     D(4 + sizeof(TCenDownOrFlipScreenCfg) * 5),
     K(0),
     nullptr,
     {kNo, kNo, kNo, kNo, kNo, kNo},
     kRecv,
     [](const Ctl& c, const uint8_t* b, uint16_t ev) {
         const TCenDownOrFlipScreenCfg& g = c.m_tDFScreen.tCenDownOrFlipScreenCfg[0];
         Trace().PrintMsg(ev, kRecv, "dwGroupNum:%d <%s, %d>", I32(b),
                          FieldText(g.achGroupName, sizeof g.achGroupName).c_str(),
                          static_cast<int>(g.emAddrCode) + 1);
     }},
    // The answer carries the command and its result: the pages get the result.
    {ev_Zv_DFScreenCommand_Ind,
     8,
     D(4),
     -1,
     NO_STORE,
     UI_CENTRE_DF_SCREEN_CMD_IND,
     EmWhen::kAlways,
     D(4),
     K(0),
     "Success: %d",
     {D(4), kNo, kNo, kNo, kNo, kNo},
     kRecv,
     nullptr},
    {ev_dov_SelectDFScreen_Ind,
     24,
     D(20),
     -1,
     EmWhen::kIfTrue,
     [](Ctl& c, const uint8_t* b, TCentreDCamCfg*) {
         std::memcpy(c.m_abSelectDFScreen, b, sizeof c.m_abSelectDFScreen);
     },
     UI_SELECT_DF_SCREEN_IND,
     EmWhen::kAlways,
     D(20),
     K(0),
     nullptr,
     {kNo, kNo, kNo, kNo, kNo, kNo},
     kRecv,
     [](const Ctl& c, const uint8_t* b, uint16_t ev) {
         const uint32_t* s = c.m_abSelectDFScreen;
         Trace().PrintMsg(ev, kRecv, "Success: %d,SelectDFScreen:<%d, %d, %d, %d, %d>", I32(b + 20),
                          s[0], s[1], s[2], s[3], s[4]);
     }},
    {ev_Zv_ModifyDFScreenCfg_Ind,
     28,
     D(24),
     -1,
     EmWhen::kIfTrueOnly,
     [](Ctl& c, const uint8_t* b, TCentreDCamCfg*) {
         std::memcpy(&c.m_tDFScreen.emDeviceType, b + 4, 4);
         std::memcpy(&c.m_tDFScreen.tSerialCfg, b + 8, sizeof c.m_tDFScreen.tSerialCfg);
     },
     UI_CENTRE_DF_SCREEN_CONFIG_NTY,
     EmWhen::kAlways,
     K(0),
     K(0),
     "EmComConfigType:%d",
     {D(4), kNo, kNo, kNo, kNo, kNo},
     kRecv,
     nullptr},
    // ---- self-inspection ----
    {ev_wqpSelfInspection_Ind,
     sizeof(TWQSelfInspectionInfo) + 8,
     kNo,
     -1,
     EmWhen::kAlways,
     [](Ctl& c, const uint8_t* b, TCentreDCamCfg*) { c.ApplySelfInspection(b); },
     UI_SELF_INSPECTION_IND,
     EmWhen::kAlways,
     D(sizeof(TWQSelfInspectionInfo) + 4),
     D(sizeof(TWQSelfInspectionInfo)),
     nullptr,
     {kNo, kNo, kNo, kNo, kNo, kNo},
     kRecv,
     [](const Ctl&, const uint8_t* b, uint16_t ev) {
         const size_t n = sizeof(TWQSelfInspectionInfo);
         Trace().PrintMsg(ev, kRecv,
                          "m_bHaveError:%d, m_abHaveSrc:<%d, %d, %d, %d>, bIsCheckSuc:%d, "
                          "bIsShowErr:%d",
                          I32(b), I32(b + 4), I32(b + 8), I32(b + 12), I32(b + 16), I32(b + n + 4),
                          I32(b + n));
     }},
};

#undef NO_STORE
#undef NO_UI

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
    const TNotice* r = std::find_if(std::begin(s_atNotices), std::end(s_atNotices),
                                    [pMsg](const TNotice& t) { return t.wEvent == pMsg->event; });
    if (r == std::end(s_atNotices)) return;
    std::memset(m_abyBody, 0, sizeof m_abyBody);
    ZelDecodeBody(pMsg, m_abyBody, r->wRead);
    const uint8_t* b = m_abyBody;
    zeltable::TBody body{m_abyBody, sizeof m_abyBody, 0};
    const int64_t ok = r->tOk.emKind == zeltable::EArg::None ? 1 : Value(r->tOk, body);
    if (r->emStore == EmWhen::kIfTrueOnly && ok == 0) return;
    TCentreDCamCfg* pCam = nullptr;
    if (r->nCamOff >= 0) {
        auto it = m_mapDCam.find(b[r->nCamOff]);
        if (it != m_mapDCam.end()) pCam = &it->second;
    }
    auto holds = [ok, pCam](EmWhen when) {
        switch (when) {
            case EmWhen::kAlways:
                return true;
            case EmWhen::kIfTrue:
            case EmWhen::kIfTrueOnly:
                return ok != 0;
            case EmWhen::kIfFalse:
                return ok == 0;
            case EmWhen::kIfOne:
                return ok == 1;
            case EmWhen::kIfTrueInMap:
                return ok != 0 && pCam != nullptr;
            case EmWhen::kNever:
                break;
        }
        return false;
    };
    if (r->pfnStore != nullptr && holds(r->emStore)) r->pfnStore(*this, b, pCam);
    if (r->pfnTrace != nullptr) {
        r->pfnTrace(*this, b, r->wEvent);
    } else {
        int a[6];
        for (size_t i = 0; i < std::size(a); ++i)
            a[i] = static_cast<int>(Value(r->atTrace[i], body));
        Trace().PrintMsg(r->wEvent, r->byKind, r->szTrace, a[0], a[1], a[2], a[3], a[4], a[5]);
    }
    if (r->dwUi == 0 || !holds(r->emUi)) return;
    int64_t w = Value(r->tW, body);
    // The display-show answer: the state asked for when it worked, else the other one.
    if (r->wEvent == ev_ZvCfgDisplayShow_Ind && ok == 0) w = w != 0 ? 0 : 1;
    SendUIMessage(r->dwUi, W(w), L(Value(r->tL, body)));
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
