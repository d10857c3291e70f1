/*
 * Keeps the console's copy of what the terminal reports about the room's equipment, from lights
 * and displays to curtains and screens, and posts the operator's commands for it. Incoming events
 * run through one table, s_atNotices: a row gives the body size, the result field, what to store,
 * the UI message and the trace. The constructor registers the rows' events with OnNotice, which
 * passes the body to RunNotice and sends the UI messages. Rows that need more than a plain copy
 * call the functions of TRowCode. Commands build a body and post it without touching the stored
 * state, which follows from notices and answers. A link break resets most of that state.
 */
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

// Ceiling for the curtain count a notice claims: a received 9 is stored as 6. It equals the number
// of flags SetCurtainState sends.
constexpr size_t kMaxCurtains = 6;
// Ceiling for the screen group count, applied by both functions that store it. The body of
// ev_Zv_ModifyDFScreenGroup_Ind has room for the same five group records.
constexpr size_t kMaxScreenGroups = 5;

// A text field of a received record, never read past the field.
std::string FieldText(const char* p, size_t nSize) {
    // strnlen stops at the first zero byte or at nSize, so a field filled to its last byte without
    // a terminator still gives a string of exactly nSize characters.
    return std::string(p, strnlen(p, nSize));
}
// Takes the array by reference so that N is the real size of the field. A text that fills the
// field loses its last byte: 65 bytes keep at most 64 characters. Call it after each raw copy from
// a body, before the field is read as a C string.
template <size_t N>
void Terminate(char (&field)[N]) {
    field[N - 1] = '\0';
}

// Copies instead of casting the pointer because a field may follow a record of any length and so
// lie unaligned. The bytes are taken in host order; nothing is swapped.
int32_t I32(const uint8_t* p) {
    int32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The display text of the display configuration (the command's and the answer's).
void TraceDisplay(uint16_t wEvent, uint8_t byKind, const TCentreDisplayCfg& t) {
    // The eight constants at the end only print the legend in angle brackets, so that a reader of
    // the log can match the type numbers before it with their names.
    Trace().PrintMsg(
        wEvent, byKind,
        "bDisplay: %d, tDisplayType1: %d,%d, tDisplayType3: %d,%d <emTVHDMI1:%d,emTVHDMI2:%d,"
        "emTVHDMI3:%d,emTVHDMI4:%d,emTVYpbPr:%d,emTVCVBS1:%d,emTVCVBS2:%d,emTVComputer:%d>",
        t.bDisplay, static_cast<int>(t.tType1.emWQM815Type), static_cast<int>(t.tType1.emWQPvkType),
        static_cast<int>(t.tType3.emWQM815Type), static_cast<int>(t.tType3.emWQPvkType), 0, 1, 2, 3,
        4, 5, 6, 7);
}

// Reads the body and not m_atScenes, since a failed answer is not applied there and its text would
// be missing from the trace. The record starts with the id byte, the name follows from byte 1, and
// the result comes right behind the whole record.
void TraceSetScene(uint16_t ev, uint8_t k, TBody& tb, CZelCenterCtrl&) {
    const uint8_t* b = tb.pData;
    Trace().PrintMsg(ev, k, "MatrixInfo.bySceneId: %d ,MatrixInfo.achSceneName :%s, SUCCESS: %d",
                     b[0], FieldText(reinterpret_cast<const char*>(b + 1), 256).c_str(),
                     I32(b + sizeof(TWQMatrixSceneInfo)));
}

// Same body layout as TraceSetScene. The row of this event stores nothing, so the body is the one
// source for the text.
void TraceSelScene(uint16_t ev, uint8_t k, TBody& tb, CZelCenterCtrl&) {
    const uint8_t* b = tb.pData;
    Trace().PrintMsg(ev, k, "预案编号:%d ,预案描述 :%s ,SUCCESS %d", b[0],
                     FieldText(reinterpret_cast<const char*>(b + 1), 256).c_str(),
                     I32(b + sizeof(TWQMatrixSceneInfo)));
}

// cppcheck-suppress constParameterCallback ; a row's trace takes the body a text part may cut
void TraceSelfInspection(uint16_t ev, uint8_t k, TBody& tb, CZelCenterCtrl&) {
    const uint8_t* b = tb.pData;
    // The record starts with the error flag at 0 and the four source flags at 4, 8, 12 and 16. Two
    // more values follow it: bIsShowErr at n and bIsCheckSuc at n + 4. The trace prints them in
    // the opposite order, as the row's UI message does too.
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
    // Looks up with find and not with operator[], so that an answer for an unknown index adds no
    // empty camera to the map. The index byte at 8 is the last byte of the 9-byte answers, so this
    // must not be used with the 8-byte ones such as zoom.
    static TCentreDCamCfg* DCamOf(C& c, const TBody& b) {
        auto it = c.m_mapDCam.find(b.pData[kDCamIndexOff]);
        return it != c.m_mapDCam.end() ? &it->second : nullptr;
    }
    // The member pointer is a template argument, so each field gets a plain function of its own
    // that a constant table row can refer to. The result is null when the camera is not known.
    template <auto pField>
    static void* DCamField(C& c, const TBody& b) {
        TCentreDCamCfg* p = DCamOf(c, b);
        return p != nullptr ? &(p->*pField) : nullptr;
    }
    // Like DCamField, one level deeper: the focus and white balance modes belong to the camera's
    // current preset, not to the camera record itself.
    template <auto pField>
    static void* PresetField(C& c, const TBody& b) {
        TCentreDCamCfg* p = DCamOf(c, b);
        return p != nullptr ? &(p->tDCamCurPresetInfo.*pField) : nullptr;
    }
    // A field of the named camera (of its current preset) from the body at wOff.
    template <auto pField>
    static constexpr TStorePart<C> DCam(uint16_t wOff) {
        // The number of bytes comes from the field's type, so a row gives only the offset. In the
        // 9-byte answers that is 4, which puts the value just before the index byte at 8.
        return Store(DCamField<pField>, kSizeOf<pField>, wOff);
    }
    template <auto pField>
    static constexpr TStorePart<C> Preset(uint16_t wOff) {
        return Store(PresetField<pField>, kSizeOf<pField>, wOff);
    }
    // The state notice carries its camera's index after the record, and adds the camera.
    static void* DCamOfNotice(C& c, const TBody& b) {
        // Here operator[] is wanted: the first state notice for an index creates its camera.
        // Nothing else in this file adds one, so answers that come before that notice find no
        // camera to change.
        return &c.m_mapDCam[b.pData[sizeof(TCentreDCamCfg)]];
    }
    // The model answer holds a model and a result but no display index, so the value goes to the
    // first display.
    static void* FirstTvModel(C& c, const TBody&) { return &c.m_atTVCfg[0].emTvModle; }
    // Copies the record to a local first because only part of it is kept: the list takes the units
    // whose flag is exactly 1.
    static void ApplyAirConditioners(C& c, const TBody& b) {
        TCentreACInfo info;
        std::memcpy(&info, b.pData, sizeof info);
        // The list is rebuilt from nothing, so a unit whose flag was cleared disappears. Flags 1,
        // 0, 1 give two elements, the second being slot 2 of the record: a position in the list is
        // not a slot number. The UI message carries the terminal's own byACNum, not the size of
        // this list.
        c.m_vecACList.clear();
        for (size_t i = 0; i < 3; ++i)
            if (info.bACFlag[i] == 1) c.m_vecACList.push_back(info.tCentreACCfg[i]);
    }
    static void ApplyCurtains(C& c, const TBody& b) {
        c.m_vecCurNames.clear();
        std::memcpy(&c.m_tCurInfo, b.pData, sizeof c.m_tCurInfo);
        // The count comes from the terminal and is cut before anyone can loop by it. The explicit
        // uint8_t is needed because the count and the limit have different types; 6 fits in it.
        c.m_tCurInfo.byCurNum = std::min<uint8_t>(c.m_tCurInfo.byCurNum, kMaxCurtains);
        // Goes over all name slots and not just the first byCurNum, because the copy above filled
        // all of them from the body.
        for (TCentreCurName& n : c.m_tCurInfo.tCenCurName) Terminate(n.achCurName);
    }
    // Replaces the whole scene table at once; the row asks for six records. The names are
    // terminated afterwards because the raw copy brings whatever the body held in the last byte.
    static void ApplyScenes(C& c, const TBody& b) {
        std::memcpy(c.m_atScenes, b.pData, sizeof c.m_atScenes);
        for (TWQMatrixSceneInfo& s : c.m_atScenes) Terminate(s.achSceneName);
    }
    // Finds the scene by the id in the first byte of the body, not by its position, and replaces
    // the first match. An id that is not in the table changes nothing, so the table must have come
    // by ApplyScenes before. The row runs this under IfSet, so it depends on the result.
    static void ApplyScene(C& c, const TBody& b) {
        for (TWQMatrixSceneInfo& s : c.m_atScenes) {
            if (s.bySceneId != b.pData[0]) continue;
            std::memcpy(&s, b.pData, sizeof s);
            Terminate(s.achSceneName);
            break;
        }
    }
    // Takes over the complete screen record: device type, serial settings, group count and groups.
    // The two partial updates below change one half of it each.
    static void ApplyScreens(C& c, const TBody& b) {
        std::memcpy(&c.m_tDFScreen, b.pData, sizeof c.m_tDFScreen);
        c.m_tDFScreen.dwGroupNum = std::min<uint32_t>(c.m_tDFScreen.dwGroupNum, kMaxScreenGroups);
        for (TCenDownOrFlipScreenCfg& g : c.m_tDFScreen.tCenDownOrFlipScreenCfg)
            Terminate(g.achGroupName);
    }
    // The body holds the count at 0 and the group records from 4, with the result behind them.
    // Only count and groups change; device type and serial settings stay as they were.
    static void ModifyScreenGroups(C& c, const TBody& b) {
        uint32_t n;
        std::memcpy(&n, b.pData, sizeof n);
        // A count of 7 is stored as 5. The copy below does not depend on it: all group slots are
        // overwritten, also those past the count.
        c.m_tDFScreen.dwGroupNum = std::min<uint32_t>(n, kMaxScreenGroups);
        std::memcpy(c.m_tDFScreen.tCenDownOrFlipScreenCfg, b.pData + 4,
                    sizeof c.m_tDFScreen.tCenDownOrFlipScreenCfg);
        for (TCenDownOrFlipScreenCfg& g : c.m_tDFScreen.tCenDownOrFlipScreenCfg)
            Terminate(g.achGroupName);
    }
    // The other half of ModifyScreenGroups: device type from bytes 4 to 7 and serial settings from
    // byte 8, while the groups and their count stay. The first four bytes are not read here.
    static void ApplyScreenConfig(C& c, const TBody& b) {
        std::memcpy(&c.m_tDFScreen.emDeviceType, b.pData + 4, 4);
        std::memcpy(&c.m_tDFScreen.tSerialCfg, b.pData + 8, sizeof c.m_tDFScreen.tSerialCfg);
    }
    static void ApplySelfInspection(C& c, const TBody& b) { c.ApplySelfInspection(b.pData); }
    // Prints the stored configuration and not the body, so the row's store has to run before its
    // trace.
    static void TraceDisplayCfg(uint16_t ev, uint8_t k, TBody&, C& c) {
        TraceDisplay(ev, k, c.m_tDisplayCfg);
    }
    // Traces the first scene alone, as a sample of the table just stored.
    static void TraceScenes(uint16_t ev, uint8_t k, TBody&, C& c) {
        const TWQMatrixSceneInfo& s = c.m_atScenes[0];
        Trace().PrintMsg(ev, k, "m_atMatrixInfo0 id: %d, name:%s", s.bySceneId,
                         FieldText(s.achSceneName, sizeof s.achSceneName).c_str());
    }
    // Mixes two sources: the count is the one in the body, before any cut, while name and address
    // come from the stored first group. After an answer that was not applied, the line therefore
    // shows the earlier group. The address is printed one higher than its enum value, so 0 appears
    // as 1.
    static void TraceScreenGroups(uint16_t ev, uint8_t k, TBody& b, C& c) {
        const TCenDownOrFlipScreenCfg& g = c.m_tDFScreen.tCenDownOrFlipScreenCfg[0];
        Trace().PrintMsg(ev, k, "dwGroupNum:%d <%s, %d>", I32(b.pData),
                         FieldText(g.achGroupName, sizeof g.achGroupName).c_str(),
                         static_cast<int>(g.emAddrCode) + 1);
    }
    // The result lies behind the five flags, at byte 20. The flags are read from the member, so
    // when the answer was not stored the trace shows the selection still in force here.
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

// Every row reads its body as the catalogue lays it out (the size after the event); Ok names
// its result field.
constinit const TNotice<CZelCenterCtrl> CZelCenterCtrl::s_atNotices[] = {
    // ---- schedule unit ----
    Notice(
        ev_dov_centreSchStateNty, sizeof(TCentreSchCfg), Store<&C::m_tSchCfg>(),
        Ui(UI_CENTER_STATE_NTY),
        TraceLine("EmSchPower: %d, EmSchLight: %d, EmSchMidLight: %d, EmSchScrLight: %d, Temp: %d",
                  Field32(8), Field32(12), Field32(16), Field32(20), Field16(24))),
    Notice(ev_Zv_Sch_Temp_FB_Notify, 2, Store<&C::m_tSchCfg, &TCentreSchCfg::wSchTem>(),
           Ui(UI_SCH_TEMP_NTY, Field16(0)), TraceLine("Temp: %d", Field16(0))),
    Notice(ev_Zv_Sch_Power_Ind, 8,
           SetAnswer(Store<&C::m_tSchCfg, &TCentreSchCfg::emSchPower>(4), UI_CENTER_POWER_IND,
                     "BOOL: %d, EmSchPower: %d")),
    Notice(ev_Zv_Sch_Power_FB_Notify, 4, Store<&C::m_tSchCfg, &TCentreSchCfg::emSchPower>(),
           TraceLine("EmSchPower: %d", Field32(0))),
    Notice(ev_Zv_Sch_Light_Ind, 8,
           SetAnswer(Store<&C::m_tSchCfg, &TCentreSchCfg::emSchLight>(4), UI_ALL_LIGHT_IND,
                     "BOOL: %d, EmSchLight: %d")),
    Notice(ev_Zv_Sch_Light_FB_Notify, 4, Store<&C::m_tSchCfg, &TCentreSchCfg::emSchLight>(),
           Ui(UI_SCH_LIGHT_NTY, Field32(0)), TraceLine("EmSchLight: %d", Field32(0))),
    Notice(ev_Zv_Sch_MidLight_Ind, 8,
           SetAnswer(Store<&C::m_tSchCfg, &TCentreSchCfg::emSchMidLight>(4), UI_CONF_LIGHT_IND,
                     "BOOL: %d, EmSchMidLight: %d")),
    Notice(ev_Zv_Sch_ScrLight_Ind, 8,
           SetAnswer(Store<&C::m_tSchCfg, &TCentreSchCfg::emSchScrLight>(4), UI_BG_LIGHT_IND,
                     "BOOL: %d, EmSchScrLight: %d")),
    // ---- TV displays ----
    Notice(ev_dov_centreTVStateNty, sizeof(TCentreTVCfg) * 3, Store<&C::m_atTVCfg>(),
           Ui(UI_MONITOR_STATE_NTY),
           TraceLine("TvPowerMode1: %d, TvPowerMode2: %d, TvPowerMode3: %d", Field32(4),
                     Field32(32), Field32(60))),
    Notice(ev_Zv_centreTVModleInd, 8, Ok(Field32(4)), IfOne(Store(Code::FirstTvModel, 4)),
           IfOne(Ui(UI_MONITOR_STATE_NTY)),
           TraceLine("EmTVModle: %d, BOOL: %d", Field32(0), Field32(4))),
    Notice(ev_dov_centreselectTV_Ind, 5, Ok(Field32(1)),
           Ui(UI_SELECT_MONITOR_IND, Field8(0), Field32(1)),
           TraceLine("Index: %d, bOk: %d", Field8(0), Field32(1))),
    Notice(ev_dov_centreTVMode_Ind, 9, Ok(Field32(5)),
           IfClear(Ui(UI_MONITOR_POWER_IND, Field8(4), Field32(0))),
           TraceLine("EmTvPowerMode: %d, Index: %d, bOK: %d", Field32(0), Field8(4), Field32(5))),
    Notice(ev_dov_centreTVAudVisMode_Ind, 8, Ok(Field32(4)),
           TraceLine("EmTVAudVisMode: %d, bOK: %d", Field32(0), Field32(4))),
    Notice(ev_dov_centreTVDisMode_Ind, 8, Ok(Field32(4)),
           TraceLine("EmTVDisplayMode: %d, bOK: %d", Field32(0), Field32(4))),
    Notice(ev_dov_centreTVInpSelect_Ind, 9, Ok(Field32(5)),
           TraceLine("Index: %d, EmTVInputSelect: %d, bOK: %d", Field8(0), Field32(1), Field32(5))),
    // ---- document cameras ----
    Notice(ev_Dov_DCamCurIdxNty, 1, Ui(UI_DCAM_SELECTED_IND, Const(1), Field8(0)),
           TraceLine("byIndex : %d", Field8(0))),
    Notice(ev_Dov_DCamSelectInd, 5, Ok(Field32(1)), Ui(UI_DCAM_SELECTED_IND, Field32(1), Field8(0)),
           TraceLine("byIndex : %d, bOk: %d", Field8(0), Field32(1))),
    Notice(ev_Zv_DCamPower_Ind, 9,
           SetAnswer(Code::DCam<&TCentreDCamCfg::emDCamPowerMode>(4), UI_DCAM_POWER_IND,
                     "bOk: %d, EmDCamPower: %d")),
    Notice(
        ev_Zv_DCamAFMode_Ind, 9,
        SetAnswer(Code::Preset<&TDCamPresetInfo::emDCamAFMode>(4), 0, "bOk: %d, EmDCamAFMode: %d")),
    Notice(
        ev_Zv_DCamWBMode_Ind, 9,
        SetAnswer(Code::Preset<&TDCamPresetInfo::emDCamWBMode>(4), 0, "bOk: %d, EmDCamWBMode: %d")),
    Notice(ev_Zv_DCamZoom_Ind, 8, Ok(Field32(0)), Ui(UI_DCAM_ZOOM_IND, Field32(0), Field32(4)),
           TraceLine("bOk: %d, EmDCamZoom: %d", Field32(0), Field32(4))),
    Notice(ev_Zv_DCamPreset_Ind, 8, Ok(Field32(0)),
           TraceLine("bOk: %d, EmDCamPresetNum: %d", Field32(0), Field32(4))),
    Notice(ev_Zv_DCamRecall_Ind, 9,
           SetAnswer(Code::DCam<&TCentreDCamCfg::emDCamRecallNum>(4), UI_DOC_CAM_PREPOS_SEL_IND,
                     "bOk: %d, EmDCamRecallNum: %d")),
    // The pages take the type and the result as values.
    Notice(ev_Zv_DocSetTypeInd, 8, Ok(Field32(4)), Ui(UI_DOC_CAM_TYPE_IND, Field32(0), Field32(4)),
           PollTraceLine("DC Camera Type :%d< Invalid %d , LVN640 %d , DWE317 %d >  Success: %d",
                         Field32(0), Const(0), Const(1), Const(2), Field32(4))),
    Notice(
        ev_dov_centreDCamStateNty, sizeof(TCentreDCamCfg) + 1,
        Store(Code::DCamOfNotice, sizeof(TCentreDCamCfg)), Ui(UI_DCAM_STATE_NTY),
        TraceLine("ByIndex : %d, bDCamUsed : %d, EmDCamPower: %d, EmDCamRecallNum: %d bDCamUsed:%d",
                  Field8(sizeof(TCentreDCamCfg)), Field32(0), Field32(8), Field32(12), Field32(0))),
    Notice(ev_Zv_SelectCom_Nty, 8, Store<&C::m_aemSelectCom>(), Ui(UI_SELECT_COM_IND),
           PollTraceLine("emComType2:%d emComType3:%d", Field32(0), Field32(4))),
    Notice(ev_Zv_SelectCom_Ind, 12, Ok(Field32(8)), IfSet(Store<&C::m_aemSelectCom>()),
           IfSet(Ui(UI_SELECT_COM_IND)),
           PollTraceLine("bSuccess = %d, emComType2:%d emComType3:%d", Field32(8), Field32(0),
                         Field32(4))),
    // ---- air conditioners ----
    Notice(ev_dov_centreACStateNty, sizeof(TCentreACInfo), Apply(Code::ApplyAirConditioners),
           Ui(UI_AC_STATE_NTY, Field8(offsetof(TCentreACInfo, byACNum))),
           TraceLine("tCentreACInfo.byACNum=%d", Field8(offsetof(TCentreACInfo, byACNum)))),
    Notice(ev_Zv_CentreSetACTempInd, 5, Ok(Field32(1)),
           TraceLine("Temp: %d, bOk: %d", Field8(0), Field32(1))),
    Notice(ev_Zv_CentreSetACModeInd, 8, Ok(Field32(4)),
           TraceLine("EmCentreACMode: %d, bOk: %d", Field32(0), Field32(4))),
    Notice(ev_Zv_CentreSetAirVolInd, 8, Ok(Field32(4)),
           TraceLine("EmCentreACAirVol: %d, bOk: %d", Field32(0), Field32(4))),
    Notice(ev_Zv_CentreSetACPowerInd, 9, Ok(Field32(5)),
           IfClear(Ui(UI_AIR_POWER_IND, Field32(1), Field8(0))),
           TraceLine("Index: %d, EmCentreACPower: %d, bOk: %d", Field8(0), Field32(1), Field32(5))),
    Notice(ev_dov_centreSelectAC_Ind, 5, Ok(Field32(1)),
           Ui(UI_SELECT_AIR_IND, Field8(0), Field32(1)),
           TraceLine("Index: %d, bOk: %d", Field8(0), Field32(1))),
    Notice(ev_dov_centreACCopyInd, 16, Store<&C::m_abApplyToAll>(), TraceLine("OnApplyToAllInd")),
    // ---- cameras, displays and video inputs ----
    Notice(ev_Zv_CamPowerStateNty, 12, Ui(UI_CAM_POWER_STATE_NTY, Part(0)),
           TraceLine("Cam1: %d, Cam2: %d, Cam3: %d", Field32(0), Field32(4), Field32(8))),
    Notice(ev_ZvCfgDisplay_Ind, 24, Ok(Field32(20)), Store<&C::m_tDisplayCfg>(),
           Ui(UI_CFG_DISPLAY_IND, Field32(20)), TraceBy(Code::TraceDisplayCfg)),
    Notice(ev_ZvCfgDisplayShow_Nty, 4, Ui(UI_DISPLAY_SHOW_NTY, Field8(0)),
           TraceLine("IsShow: %d", Field8(0))),
    // The page shows the state the display is in: the one asked for, or the other one.
    Notice(ev_ZvCfgDisplayShow_Ind, 8, Ok(Field8(4)), Ui(UI_DISPLAY_SHOW_NTY, Field8(0)),
           TraceLine("IsShow: %d, IsSuccess: %d ", Field8(0), Field8(4))),
    Notice(ev_ZvMinVedioInfo_Nty, 5, Ok(Field8(0)), IfOne(Ui(UI_MIN_VIDEO_INFO_NTY, Field32(1))),
           TraceLine("byId: %d em:%d", Field8(0), Field32(1))),
    Notice(ev_wqpRestoreVideoTypeDefaultCfg_Ind, 4, Ok(Field32(0)),
           Ui(UI_RESTORE_VIDEO_TYPE_DEFAULT_CFG_IND, Field32(0)),
           TraceLine("bResult:%d", Field32(0))),
    // ---- curtains ----
    Notice(ev_Zv_centreCurInfoNty, sizeof(TCentreCurInfo), Apply(Code::ApplyCurtains),
           Ui(UI_CURTAIN_STATE_NTY),
           TraceLine("\n CurtainNum: %d  bOpen：%d", Field8(offsetof(TCentreCurInfo, byCurNum)),
                     Field32(0))),
    Notice(ev_Zv_centreCurActInd, 24, Store<&C::m_abCurtainCtrl>(),
           TraceLine("IsCtrl1: %d, IsCtrl2: %d, IsCtrl3: %d, IsCtrl4: %d, IsCtrl5: %d, IsCtrl6: %d",
                     Field32(0), Field32(4), Field32(8), Field32(12), Field32(16), Field32(20))),
    // ---- matrix scenes ----
    Notice(ev_ZvCurMatrixSceneInfo_Nty, sizeof(TWQMatrixSceneInfo) * 6, Apply(Code::ApplyScenes),
           Ui(UI_MATRIX_SCENE_NTY), TraceBy(Code::TraceScenes)),
    Notice(ev_ZvSetMatrixScene_Ind, sizeof(TWQMatrixSceneInfo) + 4,
           Ok(Field32(sizeof(TWQMatrixSceneInfo))), IfSet(Apply(Code::ApplyScene)),
           Ui(UI_SET_MATRIX_SCENE_IND, Part(0), Part(sizeof(TWQMatrixSceneInfo))),
           TraceBy(TraceSetScene)),
    Notice(ev_ZvSelMatrixScene_Ind, sizeof(TWQMatrixSceneInfo) + 4,
           Ok(Field32(sizeof(TWQMatrixSceneInfo))),
           Ui(UI_SEL_MATRIX_SCENE_IND, Part(0), Part(sizeof(TWQMatrixSceneInfo))),
           TraceBy(TraceSelScene)),
    Notice(ev_dov_RQF_MatrixConfig_Nty, 4, Ui(UI_RQF_MATRIX_CFG_NTY, Field32(0)),
           TraceLine("RQFMatrixCfgNty:<RQFMatrixOpen:%d>", Field32(0))),
    // ---- lifting or flipping screens ----
    Notice(ev_Zv_CentreDFScreenConfig_Nty, sizeof(TCenDownOrFlipScreenInfo),
           Apply(Code::ApplyScreens), Ui(UI_CENTRE_DF_SCREEN_CONFIG_NTY),
           TraceLine("EmComConfigType:%d dwGroupNum:%d",
                     Field32(offsetof(TCenDownOrFlipScreenInfo, emDeviceType)),
                     Field32(offsetof(TCenDownOrFlipScreenInfo, dwGroupNum)))),
    Notice(ev_dov_SelectDFScreen_Nty, 20, Store<&C::m_abSelectDFScreen>(),
           Ui(UI_CENTRE_SELECT_DF_SCREEN_NTY),
           TraceLine("SelectDFScreen:<%d, %d, %d, %d, %d>", Field32(0), Field32(4), Field32(8),
                     Field32(12), Field32(16))),
    Notice(ev_Zv_ModifyDFScreenGroup_Ind, 4 + sizeof(TCenDownOrFlipScreenCfg) * 5 + 4,
           Ok(Field32(4 + sizeof(TCenDownOrFlipScreenCfg) * 5)),
           IfSet(Apply(Code::ModifyScreenGroups)),
           Ui(UI_MODIFY_DF_SCREEN_GROUP_IND, Field32(4 + sizeof(TCenDownOrFlipScreenCfg) * 5)),
           TraceBy(Code::TraceScreenGroups)),
    // The answer carries the command and its result: the pages get the result.
    Notice(ev_Zv_DFScreenCommand_Ind, 8, Ok(Field32(4)),
           Ui(UI_CENTRE_DF_SCREEN_CMD_IND, Field32(4)), TraceLine("Success: %d", Field32(4))),
    Notice(ev_dov_SelectDFScreen_Ind, 24, Ok(Field32(20)), IfSet(Store<&C::m_abSelectDFScreen>()),
           Ui(UI_SELECT_DF_SCREEN_IND, Field32(20)), TraceBy(Code::TraceSelectScreens)),
    Notice(ev_Zv_ModifyDFScreenCfg_Ind, 28, OnlyIfOk(Field32(24)),
           IfSet(Apply(Code::ApplyScreenConfig)), Ui(UI_CENTRE_DF_SCREEN_CONFIG_NTY),
           TraceLine("EmComConfigType:%d", Field32(4))),
    // ---- self-inspection ----
    Notice(ev_wqpSelfInspection_Ind, sizeof(TWQSelfInspectionInfo) + 8,
           Apply(Code::ApplySelfInspection),
           Ui(UI_SELF_INSPECTION_IND, Field32(sizeof(TWQSelfInspectionInfo) + 4),
              Field32(sizeof(TWQSelfInspectionInfo))),
           TraceBy(TraceSelfInspection)),
};

CZelCenterCtrl::CZelCenterCtrl(CDovSession* pSession) : CZelCtrl<CZelCenterCtrlIF>(pSession) {
    // Registers straight from the table, so a new row needs no line here. All rows share one
    // handler, and RunNotice gets the message to tell them apart.
    for (const TNotice<CZelCenterCtrl>& n : s_atNotices) RegisterHandler(n.wEvent, &C::OnNotice);
    // The disconnect event has no row because it carries no state to store; it clears state
    // instead.
    RegisterHandler(BEX_DISCONNECT, &CZelCenterCtrl::OnLinkBreak);
}

// ---- notices ----------------------------------------------------------------------------

void CZelCenterCtrl::OnNotice(CMessage* pMsg) {
    // The body lies in a member buffer that every notice uses again. Whatever must outlive the
    // notice has to be copied by the row's store. The length starts at 0, as nothing has been read
    // yet.
    TBody body{m_abyBody, sizeof m_abyBody, 0};
    // The lambda receives a row's UI id and its two values and makes message parameters of them.
    // For the display-show answer w is the state asked for: asked 1 with a result byte of 0 goes
    // out as 0, asked 0 with the same result goes out as 1.
    RunNotice(s_atNotices, *this, pMsg, body, false, [&](uint32_t id, int64_t w, int64_t l) {
        // The display-show answer: the state asked for when it worked, else the other one.
        if (pMsg->event == ev_ZvCfgDisplayShow_Ind && body.Field(4, 1) == 0) w = w != 0 ? 0 : 1;
        SendUIMessage(id, ToWParam(w), ToLParam(l));
    });
}

// Builds the warning for the sources whose flag is 0. The first missing one gives its full name
// and later ones only a separator and a short form. Flags 1, 0, 0, 1 give 主视频源二, then 、三, then the
// closing sentence. With no source missing the result is empty, and the caller relies on that.
std::string CZelCenterCtrl::SelfInspectionText(const int32_t (&abHaveSrc)[4]) {
    static constexpr const wchar_t* kFirst[] = {L"主视频源一", L"主视频源二", L"主视频源三",
                                                L"双流源"};
    // The entry for index 0 is empty because the first source can have no other before it; the
    // entry only keeps the indexes equal to those of kFirst.
    static constexpr const wchar_t* kMore[] = {L"", L"、二", L"、三", L"、双流源"};
    std::wstring text;
    for (size_t i = 0; i < 4; ++i) {
        if (abHaveSrc[i] != 0) continue;
        text += text.empty() ? kFirst[i] : kMore[i];
    }
    if (text.empty()) return {};
    text += L"输入异常，请联系运维人员";
    // The conversion comes last, on the finished text, because the banner fields hold GBK bytes.
    // With all four sources missing the text has 25 characters, which is 50 bytes.
    return win32::WideToGbk(text);
}

// The reference to the array fixes the size at 65, so sizeof dst is the field's size and not that
// of a pointer. The text may have 64 bytes, with one left for the terminator.
void CZelCenterCtrl::CopyBannerName(char (&dst)[65], const std::string& gbk) {
    // A GBK character is one byte below 0x80, else two: cut only between characters.
    size_t n = 0;
    while (n < gbk.size()) {
        const size_t len = static_cast<uint8_t>(gbk[n]) < 0x80 ? 1 : 2;
        // The first test stops before a character that no longer fits: with 63 bytes taken, a
        // two-byte character would make 65, so the name ends at 63. The second drops a lead byte
        // at the end of the text whose second byte is absent.
        if (n + len > sizeof dst - 1 || n + len > gbk.size()) break;
        n += len;
    }
    // Clearing the whole field supplies the terminator and removes the rest of a longer name that
    // stood there before.
    std::memset(dst, 0, sizeof dst);
    std::memcpy(dst, gbk.data(), n);
}

// Stores the record as received, then replaces the banner names in place if a source is missing.
// The row's UI message carries the two values behind the record, which are not stored here.
void CZelCenterCtrl::ApplySelfInspection(const uint8_t* pBody) {
    std::memcpy(&m_tSelfInspection, pBody, sizeof m_tSelfInspection);
    TWQBannerInfo& banners = m_tSelfInspection.m_tBannerBackupInfo;
    // The choice rests on the four source flags alone; m_bHaveError is not consulted.
    const std::string text = SelfInspectionText(m_tSelfInspection.m_abHaveSrc);
    // A missing source puts the same warning into all three banners, over the names the terminal
    // sent. With an empty text those names stay.
    if (!text.empty()) {
        for (TWQShowBanner* p :
             {&banners.tFirstBannerInfo, &banners.tSeconfBannerInfo, &banners.tThirdBannerInfo})
            CopyBannerName(p->achBannerName, text);
    }
    // Runs in both cases: names kept from the body may lack a terminator, and for those written by
    // CopyBannerName it changes nothing.
    for (TWQShowBanner* p :
         {&banners.tFirstBannerInfo, &banners.tSeconfBannerInfo, &banners.tThirdBannerInfo})
        Terminate(p->achBannerName);
}

void CZelCenterCtrl::OnLinkBreak(CMessage* pMsg) {
    // With a session, that session decides whether the break concerns this controller; a break it
    // does not accept must leave the state alone. Without a session every break resets.
    if (m_pSession != nullptr && !m_pSession->AcceptsLinkBreak(pMsg)) return;
    m_tDisplayCfg = TCentreDisplayCfg{};
    // Plain arrays cannot be assigned from an empty value as the records around them are, so they
    // are filled with zeros.
    std::fill(std::begin(m_abApplyToAll), std::end(m_abApplyToAll), 0);
    std::fill(std::begin(m_abCurtainCtrl), std::end(m_abCurtainCtrl), 0);
    m_tSchCfg = TCentreSchCfg{};
    m_tCurInfo = TCentreCurInfo{};
    for (TCentreTVCfg& t : m_atTVCfg) t = TCentreTVCfg{};
    m_vecCurNames.clear();
    m_vecACList.clear();
    // After this the camera answers find no camera until state notices have filled the map again.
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
    // The new value reaches m_tSchCfg with the answer or with the power notice, so reading the
    // state right after this call still gives the old one.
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
    // The mode goes first and the index last, the order in which the answer's row reads them back:
    // mode at 0, index at 4.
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
    // Here the index goes first, the other way round than in SetTVPowerMode. Both bodies hold the
    // same kinds of parts, so a wrong order would not show in the length.
    const CBody b = CBody().Add(byIndex).Enum(emInput);
    return PostXmlTraced(ev_dov_centreTVInpSelect_cmd, b.Data(), b.Size(),
                         "Index: %d, EmInputSelect: %d", byIndex, static_cast<int>(emInput));
}
uint16_t CZelCenterCtrl::SelectDCam(uint8_t byIndex) {
    return PostXmlTraced(ev_Dov_DCamSelectCmd, &byIndex, 1, "byIndex: %d", byIndex);
}
// The command names no camera. The answer does, in its last byte, and DCamOf uses that to find the
// record to change.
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
    // The action precedes the zoom in the body, opposite to the order of the parameters.
    const CBody b = CBody().Enum(emAction).Enum(emZoom);
    return PostXmlTraced(ev_Zv_DCamZoom_Cmd, b.Data(), b.Size(), "EmZvAction: %d,EmZoom: %d",
                         static_cast<int>(emAction), static_cast<int>(emZoom));
}
// The answer to storing a preset is only checked and traced; the number kept in the camera record
// comes from the answer to RecallDCamPreset.
uint16_t CZelCenterCtrl::SetDCamPreset(EmDCamPresetNum emPreset) {
    return PostEnum(ev_Zv_DCamPreset_Cmd, emPreset, "EmDCamPresetNum: %d");
}
uint16_t CZelCenterCtrl::RecallDCamPreset(EmDCamRecallNum emPreset) {
    return PostEnum(ev_Zv_DCamRecall_Cmd, emPreset, "EmDCamPresetNum: %d");
}
uint16_t CZelCenterCtrl::SetDocSetSnapShotCmd() {
    // The event alone is the command, so the body is empty.
    return PostXmlTraced(ev_Zv_DocSetSnapShotCmd, nullptr, 0, "SetDocSetSnapShotCmd");
}
// The answers for mode, temperature and air volume store nothing. m_vecACList changes only when
// the next air conditioner state notice arrives.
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
    // Index first, then power, as the answer's row reads them: index at 0, power at 1.
    const CBody b = CBody().Add(byIndex).Enum(emPower);
    return PostXmlTraced(ev_Zv_CentreSetACPowerCmd, b.Data(), b.Size(),
                         "Index: %d, EmCentreACPower: %d", byIndex, static_cast<int>(emPower));
}
uint16_t CZelCenterCtrl::SetACApplyToAll(uint8_t byIndex, const uint32_t (&abApply)[3]) {
    // The array reference makes the compiler insist on exactly three flags, one for each slot that
    // ApplyAirConditioners reads.
    const CBody b = CBody().Add(byIndex).Bool(abApply[0]).Bool(abApply[1]).Bool(abApply[2]);
    return PostXmlTraced(ev_dov_centreACCopyCmd, b.Data(), b.Size(), "Index: %d, SetApplyToAll",
                         byIndex);
}
uint16_t CZelCenterCtrl::SetDisplayCfg(uint32_t bDisplay, const TWQDisplayType& tType1,
                                       const TWQDisplayType& tType3) {
    // This function calls PostXml and traces by itself, so it checks the session first; otherwise
    // the log would show a command as sent with no session to send it.
    if (m_pSession == nullptr) return ZEL_ERR_NO_SESSION;
    // The struct is sent as it lies in memory, and the values are matched to its members by
    // position. Reordering the members would change the message and also the answer, which is
    // stored into the same type.
    const TCentreDisplayCfg cfg{bDisplay, tType1, tType3};
    const uint16_t ret = PostXml(ev_ZvCfgDisplay_Cmd, &cfg, sizeof cfg);
    // Traced whatever PostXml returned, so the line in the log does not prove that the command was
    // posted.
    TraceDisplay(ev_ZvCfgDisplay_Cmd, emPrintSendDov, cfg);
    return ret;
}
uint16_t CZelCenterCtrl::SetCurtainState(const uint32_t (&abCurtain)[6], EmCurAction emAction) {
    CBody b;
    // All six flags go in, in order, and the action follows them once. The answer returns six
    // flags but no action.
    for (uint32_t on : abCurtain) b.Bool(on);
    b.Enum(emAction);
    return PostXmlTraced(ev_Zv_centreCurActCmd, b.Data(), b.Size(), "SetCurtainState:%d",
                         static_cast<int>(emAction));
}
// Gives the caller a copy that later notices do not alter. For an unknown index out is left
// untouched and nothing reports it, so the caller should pass a record whose initial contents it
// can recognise.
void CZelCenterCtrl::GetDCamCfg(TCentreDCamCfg& out, uint8_t byIndex) {
    auto it = m_mapDCam.find(byIndex);
    if (it != m_mapDCam.end()) out = it->second;
}
uint16_t CZelCenterCtrl::SetMatrixScene(const TWQMatrixSceneInfo* pScene) {
    if (m_pSession == nullptr) return ZEL_ERR_NO_SESSION;
    // A null scene is allowed and posts the event with an empty body.
    const uint16_t ret =
        PostXml(ev_ZvSetMatrixScene_Cmd, pScene, pScene != nullptr ? sizeof *pScene : 0);
    // Stands in for a null scene in the trace, which then prints id 0 and an empty name instead of
    // reading through the null pointer.
    const TWQMatrixSceneInfo none{};
    const TWQMatrixSceneInfo& s = pScene != nullptr ? *pScene : none;
    Trace().PrintMsg(ev_ZvSetMatrixScene_Cmd, emPrintSendDov,
                     "MatrixInfo.bySceneId:%d ,MatrixInfo.achSceneName :%s", s.bySceneId,
                     FieldText(s.achSceneName, sizeof s.achSceneName).c_str());
    return ret;
}
uint16_t CZelCenterCtrl::SelMatrixScene(const TWQMatrixSceneInfo& tScene) {
    // The string made by FieldText lives until the end of the whole call, so its c_str() stays
    // valid while the trace is written. The answer to this command goes to the pages and the trace
    // but does not change m_atScenes.
    return PostXmlTraced(ev_ZvSelMatrixScene_Cmd, &tScene, sizeof tScene,
                         "预案编号:%d ,预案描述 :%s", tScene.bySceneId,
                         FieldText(tScene.achSceneName, sizeof tScene.achSceneName).c_str());
}
// Turns a bit mask into one flag per screen, bit 0 being the first. The flags are also kept in an
// array because the trace prints them next to the mask.
uint16_t CZelCenterCtrl::SelectDFScreen(uint8_t byMask) {
    uint32_t ab[5];
    CBody b;
    for (size_t i = 0; i < 5; ++i) {
        // The shift binds tighter than the and, so this tests bit i. A mask of 5 gives 1, 0, 1, 0,
        // 0; bits 5 to 7 are ignored.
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
// The outcome arrives later as ev_wqpSelfInspection_Ind, which fills m_tSelfInspection through
// ApplySelfInspection.
uint16_t CZelCenterCtrl::SetSelfInspection(uint32_t bOperation) {
    const CBody b = CBody().Bool(bOperation);
    return PostXmlTraced(ev_wqpSelfInspection_Cmd, b.Data(), b.Size(),
                         "Self inspection. bOperation: %d", bOperation);
}
// Needs no body. The answer holds only a result, which goes to the pages; nothing is stored for it
// here.
uint16_t CZelCenterCtrl::RestoreVideoTypeDefault() {
    return PostXmlTraced(ev_wqpRestoreVideoTypeDefaultCfg_Cmd, nullptr, 0, "Video restore.");
}
