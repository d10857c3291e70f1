/*
 * Turns user interface calls into terminal commands, and terminal notices into a cached copy of
 * system load, conference and cameras. A command picks its row by ECmd number and posts a body; it
 * leaves the cache alone, which changes only when a notice arrives. Notices that fit a table row
 * go through OnNotice, which stores, messages the page and traces as the row says; five events
 * that a row can't express have their own handlers. The paths share the camera array, the current
 * index and the current camera pointer, and the last two can name different cameras.
 */
#include "session/zelsysctrl.h"

#include <cstddef>
#include <cstring>
#include <iterator>
#include <limits>

#include "protocol/msgprint.h"
#include "protocol/qvxeventids.h"
#include "protocol/uimsgid.h"
#include "session/confctrl_private.h"
#include "session/dovsession.h"
#include "session/zeltable_private.h"

using namespace qvxev;
using namespace zelconf;
using namespace zeltable;

namespace {

constexpr uint8_t kSend = emPrintSendDovPoll;
constexpr uint8_t kRecv = emPrintRecvDovPoll;
// Marks the conference id as unset; the constructor writes it after zeroing the conference record.
constexpr uint16_t kNoConf = 0xFFFF;
// Must equal the length of m_atCameras in the class: it bounds each index check and sizes the
// camera report that OnCameraCfg copies over the array.
constexpr size_t kCameras = 3;

// The enumerators index s_atCmds, so both lists must keep the same order. For example, kCameraZoom
// is 4 and picks the fifth row, ev_Zv_CameraZoomCmd.
enum ECmd {
    kReqSysInfo,
    kSelectCamera,
    kResetCamera,
    kSetCameraZoomValue,
    kCameraZoom,
    kSetCamOSD,
    kSetCameraAutoFocus,
    kSetCameraFocus,
    kCamPresetSave,
    kSetCamPreset,
    kCamAutoExposure,
    kCamGain,
    kCamShutSpd,
    kCamBackLight,
    kSetCameraAperture,
    kCamAutoWB,
    kSetCameraRGain,
    kSetCameraBGain,
    kCamPicSceneMode,
    kCamGamma,
    kCamPicSceApt,
    kCamContrast,
    kCamHue,
    kCamSaturat,
    kCamBright,
    kCamNRStmClean,
    kCam3DNR,
    kSetLoadCameraFile,
    kSetCameraType,
    kSetSonyBackLight,
    kSetSonyStmClean,
};

}  // namespace

// The conversions in each text must match the extra arguments of the Send call that uses the row:
// one for a SendValue command, two for focus and back light, three for the camera type, none where
// only a body or nothing is sent.
const TCmd CZelSysCtrl::s_atCmds[] = {
    {ev_wqpGetSysInfo_Req, kSessionInst, kSend, ""},
    {ev_Zv_CameraSelectCmd, kSessionInst, kSend, ""},
    {ev_Zv_CameraResetCmd, kSessionInst, kSend, ""},
    {ev_Zv_SetCameraZoomCmd, kSessionInst, kSend, "%d"},
    {ev_Zv_CameraZoomCmd, kSessionInst, kSend, "emZoom:%d"},
    {ev_Zv_CameraOSDShowCmd, kSessionInst, kSend, "SetCamOSDCmd:%d"},
    {ev_Zv_CameraAutoFocusCmd, kSessionInst, kSend, "EmFocusMode:%d"},
    {ev_Zv_CameraFocusCmd, kSessionInst, kSend, "EmFocus:%d, EmZvAction:%d"},
    {ev_Zv_CameraPersetSaveCmd, kSessionInst, kSend, "CamPresetSaveCmd"},
    {ev_Zv_CameraPresetCmd, kSessionInst, kSend, "SetCamPresetCmd:%d"},
    {ev_Zv_CameraAutoExposureCmd, kSessionInst, kSend, "CamAutoExposureCmd:%d"},
    {ev_Zv_CameraGainCmd, kSessionInst, kSend, "CamGainCmd:%d"},
    {ev_Zv_CameraShutSpdCmd, kSessionInst, kSend, "CamShutSpdCmd:%d"},
    {ev_Zv_CameraBackLightCmd, kSessionInst, kSend, "CamBackLightCmd:%d, byMulti:%d"},
    {ev_Zv_CameraApertureCmd, kSessionInst, kSend, "byAperture:%d"},
    {ev_Zv_CameraAutoWBCmd, kSessionInst, kSend, "CamAutoWBCmd:%d"},
    {ev_Zv_CameraRGainCmd, kSessionInst, kSend, "wRGain:%d"},
    {ev_Zv_CameraBGainCmd, kSessionInst, kSend, "wBGain:%d"},
    {ev_Zv_CameraPicSceneModeCmd, kSessionInst, kSend, "CamPicSceneModeCmd:%d"},
    {ev_Zv_CameraGammaCmd, kSessionInst, kSend, "CamGammaCmd:%d"},
    {ev_Zv_CameraPicSceAptCmd, kSessionInst, kSend, "CamPicSceAptCmd:%d"},
    {ev_Zv_CameraContrastCmd, kSessionInst, kSend, "CamContrastCmd:%d"},
    {ev_Zv_CameraHueCmd, kSessionInst, kSend, "%d"},
    {ev_Zv_CameraSaturatCmd, kSessionInst, kSend, "%d"},
    {ev_Zv_CameraBrightCmd, kSessionInst, kSend, "%d"},
    {ev_Zv_CameraNRStmCleanCmd, kSessionInst, kSend, "CamNRStmCleanCmd:%d"},
    {ev_Zv_Camera3DNRCmd, kSessionInst, kSend, "Cam3DNRCmd:%d"},
    {ev_Zv_LoadCameraFileNty, kSessionInst, kSend, "SetLoadCameraFileNty"},
    {ev_Zv_SetCamType_Cmd, kSessionInst, kSend, "emCamType:%d(emCamXR48K:%d,emCamSony:%d)"},
    {ev_Zv_SonyBackLightCmd, kSessionInst, kSend, "bsonyLight:%d"},
    {ev_Zv_SonyStmClenCmd, kSessionInst, kSend, "bClen:%d,bylevel:%d"},
};

// The definition can stay out of the header because Send and its caller SendValue are private and
// used only from this source file.
template <class... A>
uint16_t CZelSysCtrl::Send(int nCmd, const void* pBody, size_t nLen, A... args) {
    // nCmd is used as an index without a range check, so pass only ECmd values.
    return SendRowF(m_pSession, s_atCmds[nCmd], pBody, nLen, args...);
}

// The figures come with ev_wqpGetSysInfo_Nty, whose row stores them; the row for
// ev_wqpGetSysInfo_Rsp only writes a trace line. GetSysInfo gives the earlier values until then.
uint16_t CZelSysCtrl::ReqSysInfo() {
    return Send(kReqSysInfo, nullptr, 0);
}
// Only posts the request. The index and the current camera change in OnCameraSelect, when the
// terminal answers, so getters still read the former camera until then. The index isn't range
// checked here.
uint16_t CZelSysCtrl::SelectCamera(uint8_t byIndex) {
    return Send(kSelectCamera, &byIndex, sizeof byIndex);
}
// The body is empty; the answer names the camera and carries its new settings, which OnCameraReset
// stores.
uint16_t CZelSysCtrl::ResetCamera() {
    return Send(kResetCamera, nullptr, 0);
}
// SendValue posts the two bytes of the value and traces it as an int. GetCameraZoom keeps giving
// the old zoom until an indication stores the new one.
uint16_t CZelSysCtrl::SetCameraZoomValue(const uint16_t& wZoom) {
    return SendValue(kSetCameraZoomValue, wZoom);
}
// Only the zoom travels: the body's second part stays zero.
uint16_t CZelSysCtrl::CameraZoom(const EmZoom& emZoom) {
    return SendValue(kCameraZoom, emZoom);
}
uint16_t CZelSysCtrl::SetCamOSDCmd(const EmOSDShow& emShow) {
    return SendValue(kSetCamOSD, emShow);
}
// The mode isn't cached: the row for ev_Zv_CameraAutoFocusInd has no store and hands the mode to
// the page as a message parameter.
uint16_t CZelSysCtrl::SetCameraAutoFocus(const EmFocusMode& emMode) {
    return SendValue(kSetCameraAutoFocus, emMode);
}
uint16_t CZelSysCtrl::SetCameraFocus(const EmFocus& emFocus, const EmZvAction& emAction) {
    // The order of the Add calls is the order of the values in the body: focus first, then action.
    // The casts to int in the next call serve the %d conversions of the trace text.
    const CBody body = CBody().Add(emFocus).Add(emAction);
    return Send(kSetCameraFocus, body.Data(), body.Size(), static_cast<int>(emFocus),
                static_cast<int>(emAction));
}
uint16_t CZelSysCtrl::CamPresetSaveCmd() {
    return Send(kCamPresetSave, nullptr, 0);
}
uint16_t CZelSysCtrl::SetCamPresetCmd(const int32_t& bUsed) {
    return SendValue(kSetCamPreset, bUsed);
}
uint16_t CZelSysCtrl::CamAutoExposureCmd(const EmExpMode& emMode) {
    return SendValue(kCamAutoExposure, emMode);
}
uint16_t CZelSysCtrl::CamGainCmd(const EmGain& emGain) {
    return SendValue(kCamGain, emGain);
}
uint16_t CZelSysCtrl::CamShutSpdCmd(const EmShutSpd& emSpd) {
    return SendValue(kCamShutSpd, emSpd);
}
// Carries two values, so SendValue can't serve. The cached type and multi change in
// OnCameraBackLight, which reads them in this same order.
uint16_t CZelSysCtrl::CamBackLightCmd(const EmBackLightType& emType, const uint8_t& byMulti) {
    const CBody body = CBody().Add(emType).Add(byMulti);
    return Send(kCamBackLight, body.Data(), body.Size(), static_cast<int>(emType), byMulti);
}
uint16_t CZelSysCtrl::SetCameraAperture(const uint8_t& byAperture) {
    return SendValue(kSetCameraAperture, byAperture);
}
uint16_t CZelSysCtrl::CamAutoWBCmd(const EmWBMode& emMode) {
    return SendValue(kCamAutoWB, emMode);
}
uint16_t CZelSysCtrl::SetCameraRGain(const uint16_t& wGain) {
    return SendValue(kSetCameraRGain, wGain);
}
uint16_t CZelSysCtrl::SetCameraBGain(const uint16_t& wGain) {
    return SendValue(kSetCameraBGain, wGain);
}
uint16_t CZelSysCtrl::CamPicSceneModeCmd(const EmPicSceMode& emMode) {
    return SendValue(kCamPicSceneMode, emMode);
}
uint16_t CZelSysCtrl::CamGammaCmd(const EmGamma& emGamma) {
    return SendValue(kCamGamma, emGamma);
}
uint16_t CZelSysCtrl::CamPicSceAptCmd(const uint8_t& byApt) {
    return SendValue(kCamPicSceApt, byApt);
}
uint16_t CZelSysCtrl::CamContrastCmd(const uint16_t& wValue) {
    return SendValue(kCamContrast, wValue);
}
uint16_t CZelSysCtrl::CamHueCmd(const uint16_t& wValue) {
    return SendValue(kCamHue, wValue);
}
uint16_t CZelSysCtrl::CamSaturatCmd(const uint16_t& wValue) {
    return SendValue(kCamSaturat, wValue);
}
uint16_t CZelSysCtrl::CamBrightCmd(const uint16_t& wValue) {
    return SendValue(kCamBright, wValue);
}
uint16_t CZelSysCtrl::CamNRStmCleanCmd(const EmStmClean& emClean) {
    return SendValue(kCamNRStmClean, emClean);
}
uint16_t CZelSysCtrl::Cam3DNRCmd(const Em3DNR& em3DNR) {
    return SendValue(kCam3DNR, em3DNR);
}
// No handler is registered here for an answer to this command, nor to the camera type and Sony
// commands below, so nothing of them is cached.
uint16_t CZelSysCtrl::SetLoadCameraFileNty() {
    return Send(kSetLoadCameraFile, nullptr, 0);
}
uint16_t CZelSysCtrl::SetCameraType(const EmCamType& emType) {
    // Only emType travels. The constants 0 and 1 fill the legend in the trace text: a type of 1 is
    // traced as "emCamType:1(emCamXR48K:0,emCamSony:1)".
    return Send(kSetCameraType, &emType, sizeof emType, static_cast<int>(emType), 0, 1);
}
uint16_t CZelSysCtrl::SetSonyBackLight(const int32_t& bOn) {
    return SendValue(kSetSonyBackLight, bOn);
}
uint16_t CZelSysCtrl::SetSonyStmClean(const int32_t& bClean, const uint8_t& byLevel) {
    // The clean flag goes first and the level after it; swapping the Add calls would change the
    // body but not the trace, which takes its own arguments.
    const CBody body = CBody().Add(bClean).Add(byLevel);
    return Send(kSetSonyStmClean, body.Data(), body.Size(), bClean, byLevel);
}

// ---- the cameras ------------------------------------------------------------------------

TZvCameraCfg* CZelSysCtrl::CurCamera() {
    // The index counts only while no camera is current. If the pointer is at camera 0 and a camera
    // report brings index 2, this still returns camera 0 until a selection indication or
    // GetCurCameraCfg moves the pointer. With no current camera and an index of 3 or more the
    // result is null, which callers must check.
    if (m_pTZvCameraCfg == nullptr && m_byCurIndex < kCameras)
        m_pTZvCameraCfg = &m_atCameras[m_byCurIndex];
    return m_pTZvCameraCfg;
}

uint16_t CZelSysCtrl::GetCameraCfgList(std::vector<TZvCameraCfg>& out) {
    // Copies all three records whether or not a report has filled them; the result is 0 in every
    // case.
    out.insert(out.end(), std::begin(m_atCameras), std::end(m_atCameras));
    return 0;
}

TZvCameraCfg& CZelSysCtrl::GetCurCameraCfg(TZvCameraCfg& out) {
    // Unlike CurCamera, this lets the index override an existing reference, so a read here also
    // redirects later getters and storing indications. With an index of 3 or more the former
    // camera stays current and is the one copied.
    if (m_byCurIndex < kCameras) m_pTZvCameraCfg = &m_atCameras[m_byCurIndex];
    // No camera was ever current and the index names none: the argument stays as it is.
    if (m_pTZvCameraCfg != nullptr) out = *m_pTZvCameraCfg;
    return out;
}

uint64_t CZelSysCtrl::RamPercent(const TWQSysInfo& t) {
    // Widening before the multiplication keeps the product from overflowing 32 bits: 3,000,000,000
    // of 4,000,000,000 bytes makes 300,000,000,000, then 75. The division drops the fraction, so 1
    // of 3 gives 33.
    return t.m_dwTotalByte == 0 ? 0 : uint64_t{t.m_dwAllocByte} * 100 / t.m_dwTotalByte;
}

// ---- notices ----------------------------------------------------------------------------

// The stores and traces that reach the controller's members.
template <>
struct zeltable::TRowCode<CZelSysCtrl> {
    using C = CZelSysCtrl;
    // Where a camera indication stores: the current camera's field, none without a camera.
    template <auto pField>
    static void* Camera(C& c, const TBody&) {
        // This may itself make a camera current, so the first storing indication after a link
        // break can set the pointer.
        TZvCameraCfg* p = c.CurCamera();
        return p != nullptr ? &(p->*pField) : nullptr;
    }
    // A field of the current camera from the body at wOff.
    template <auto pField>
    static constexpr TStorePart<C> CameraField(uint16_t wOff = 0) {
        // The number of bytes comes from the field's type, so a field must be as wide as its value
        // in the body. wOff skips what lies before it, such as the four bytes ahead of the zoom in
        // ev_Zv_CameraZoomInd.
        return Store(Camera<pField>, kSizeOf<pField>, wOff);
    }
    // The row's own trace, which says so when no camera could take its value.
    static void TraceCamera(uint16_t ev, uint8_t k, TBody& b, C& c);
    static constexpr TTraceFnPart<C> kCameraTrace = TraceBy(TraceCamera, kRecv);
    // A camera indication: the value of the field's size and the success flag after it. The
    // value is stored into the current camera's field whatever the flag says, the page gets the
    // flag as lParam, the trace line both.
    struct TCameraAnswer {
        // Its size also tells where the flag starts, so one member fixes the whole body layout.
        TStorePart<C> tStore;
        uint32_t dwUiMsg;
        const char* szTrace;
        constexpr void SetIn(TNotice<C>& n) const {
            // The flag follows the value without padding: at offset 1 after byApt, a uint8_t, and
            // at offset 2 after wZoom, a uint16_t.
            const auto off = static_cast<int16_t>(tStore.wSize);
            tStore.SetIn(n);
            Ui(dwUiMsg, kNone, Field32(off)).SetIn(n);
            // Both trace parts are needed: this one gives the row its text and fields, and
            // TraceCamera reads them back from the row.
            PollTraceLine(szTrace, FieldOfSize(0, tStore.wSize), Field32(off)).SetIn(n);
            kCameraTrace.SetIn(n);
        }
    };
    template <auto pField>
    static constexpr TCameraAnswer CameraAnswer(uint32_t dwUiMsg, const char* szTrace) {
        return {CameraField<pField>(), dwUiMsg, szTrace};
    }
    // Any size other than 1 or 2 is read as four bytes, which suits the enum and BOOL fields; a
    // wider field would need a case of its own.
    static constexpr TArg FieldOfSize(int16_t off, int size) {
        return size == 1 ? Field8(off) : size == 2 ? Field16(off) : Field32(off);
    }
    static void TraceSysInfo(uint16_t ev, uint8_t k, TBody&, C& c) {
        // Clamped because the percentage is 64 bits wide and %u takes an unsigned. With a total of
        // 1 and 4,294,967,295 bytes allocated it would be 429,496,729,500, and the cast alone
        // would wrap it to an unrelated number.
        const uint64_t ram =
            std::min<uint64_t>(C::RamPercent(c.m_tSysInfo), std::numeric_limits<uint32_t>::max());
        // Prints the stored member, not the body, so the row's store has to run before its trace
        // for the line to show the new load.
        Trace().PrintMsg(ev, k, "CPU:%u,RAM:%u", static_cast<unsigned>(c.m_tSysInfo.m_byCpuRate),
                         static_cast<unsigned>(ram));
    }
    static void TraceConf(uint16_t ev, uint8_t k, TBody&, C& c) {
        const TWQDovConfStatus& s = c.m_tConf.tStatus;
        const TZvVideoParam& v = c.m_tConf.tInfo.tZvVideoParam;
        // The temporary from Text lives until the end of this full expression, so its c_str
        // pointer holds for the call but mustn't be kept in a variable.
        Trace().PrintMsg(ev, k,
                         "ConfName: %s, ConfProtocol: %d, ConfRate: %d, ConfHold: %d, HPBP: %d, "
                         "ConfRes: %d, ConfFrameRate: %d, emWqAudioFormat: %d, DualCallRate: %d",
                         Text(s.achConfName).c_str(), static_cast<int>(s.m_emConfProtocal),
                         v.wChanMaxBitrate, static_cast<int>(v.emFormat),
                         static_cast<int>(v.m_dwProfile), static_cast<int>(v.emRes), v.byFrameRate,
                         static_cast<int>(c.m_tConf.tInfo.emWqAudioFormat),
                         c.m_tConf.tInfo.wDualCallBit);
    }
};

namespace {
using C = CZelSysCtrl;
using Code = TRowCode<CZelSysCtrl>;
using Cam = TZvCameraCfg;
}  // namespace

// A new row needs no other registration, since the constructor walks this table, but its event
// mustn't also have a handler of its own. Field offsets count packed bytes: in ev_Zv_CameraZoomInd
// the EmZoom takes 0 to 3, the zoom 4 and 5, and the flag starts at 6. That leading EmZoom is why
// the row spells out its parts instead of using CameraAnswer. Constinit has the table built at
// compile time, before any controller can exist.
constinit const TNotice<CZelSysCtrl> CZelSysCtrl::s_atNotices[] = {
    Notice(ev_wqpGetSysInfo_Rsp, kWholeBody, PollTraceLine("")),
    Notice(ev_wqpGetSysInfo_Nty, kWholeBody, Store<&C::m_tSysInfo>(), Ui(UI_SYS_INFO_NTY),
           TraceBy(Code::TraceSysInfo, kRecv)),
    Notice(ev_wqpZvConfInfo_Nty, kWholeBody, Store<&C::m_tConf>(), Ui(UI_ZV_CONF_INFO_NTY),
           TraceBy(Code::TraceConf, kRecv)),
    // EmZoom, the zoom, the flag: the zoom is stored.
    Notice(ev_Zv_CameraZoomInd, kWholeBody, Code::CameraField<&Cam::wZoom>(4),
           Ui(UI_CAMERA_ZOOM_IND, kNone, Field32(6)),
           PollTraceLine("EmZoom:%d, wZoom:%d, BOOL:%d", Field32(0), Field16(4), Field32(6)),
           Code::kCameraTrace),
    Notice(ev_Zv_SetCameraZoomInd, kWholeBody,
           Code::CameraAnswer<&Cam::wZoom>(UI_CAMERA_ZOOM_IND, "u16:%d,BOOL:%d")),
    Notice(ev_Zv_CameraOSDShowInd, kWholeBody,
           Code::CameraAnswer<&Cam::emOSDShow>(UI_CAMERA_OSD_SHOW_IND, "EmOSDShow:%d,BOOL:%d")),
    Notice(ev_Zv_CameraAutoFocusInd, kWholeBody,
           Ui(UI_CAMERA_AUTO_FOCUS_IND, Field32(0), Field32(4)),
           PollTraceLine("EmFocusMode:%d, BOOL:%d", Field32(0), Field32(4))),
    Notice(ev_Zv_CameraFocusInd, kWholeBody, Ui(UI_CAMERA_FOCUS_IND, Field32(0), Field32(4)),
           PollTraceLine("EmFocus:%d, BOOL:%d", Field32(0), Field32(4))),
    Notice(ev_Zv_CameraPersetSaveInd, kWholeBody, Ui(UI_CAMERA_PRESET_SAVE_IND, kNone, Field32(0)),
           PollTraceLine("BOOL:%d", Field32(0))),
    Notice(ev_Zv_CameraPresetInd, kWholeBody,
           Code::CameraAnswer<&Cam::bUsed>(UI_CAMERA_PRESET_IND, "bUsed:%d,BOOL:%d")),
    Notice(ev_Zv_CameraAutoExposureInd, kWholeBody,
           Code::CameraAnswer<&Cam::emExpMode>(UI_CAMERA_AUTO_EXPOSURE_IND,
                                               "EmExpMode:%d, AutoExposureInd:%d")),
    Notice(ev_Zv_CameraGainInd, kWholeBody,
           Code::CameraAnswer<&Cam::emGain>(UI_CAMERA_GAIN_IND, "EmGain:%d, BOOL:%d")),
    Notice(ev_Zv_CameraShutSpdInd, kWholeBody,
           Code::CameraAnswer<&Cam::emShutSpd>(UI_CAMERA_SHUT_SPD_IND, "EmShutSpd:%d, BOOL:%d")),
    Notice(ev_Zv_CameraApertureInd, kWholeBody,
           Code::CameraAnswer<&Cam::byApt>(UI_CAMERA_APERTURE_IND, "CamApertureInd:%d, BOOL:%d")),
    Notice(
        ev_Zv_CameraAutoWBInd, kWholeBody,
        Code::CameraAnswer<&Cam::emWBMode>(UI_CAMERA_AUTO_WB_IND, "EmWBMode:%d, CamAutoWBInd:%d")),
    Notice(ev_Zv_CameraRGainInd, kWholeBody,
           Code::CameraAnswer<&Cam::wRGain>(UI_CAMERA_R_GAIN_IND, "wRGain:%d, bCamRGain:%d")),
    Notice(ev_Zv_CameraBGainInd, kWholeBody,
           Code::CameraAnswer<&Cam::wBGain>(UI_CAMERA_B_GAIN_IND, "wBGain:%d, bCamBGain:%d")),
    Notice(ev_Zv_CameraPicSceneModeInd, kWholeBody,
           Code::CameraAnswer<&Cam::emPicMode>(UI_CAMERA_PIC_SCENE_MODE_IND,
                                               "emPicSceMode:%d, bCamPicSceneMode:%d")),
    Notice(ev_Zv_CameraGammaInd, kWholeBody,
           Code::CameraAnswer<&Cam::emGamma>(UI_CAMERA_GAMMA_IND, "emGamma:%d, bCamGamma:%d")),
    Notice(ev_Zv_CameraPicSceAptInd, kWholeBody,
           Code::CameraAnswer<&Cam::byPicApt>(UI_CAMERA_PIC_SCE_APT_IND,
                                              "byPicSceApt:%d, bCamPicSceApt:%d")),
    Notice(ev_Zv_CameraContrastInd, kWholeBody,
           Code::CameraAnswer<&Cam::wContrast>(UI_CAMERA_CONTRAST_IND,
                                               "wContrast:%d, bCamContrast:%d")),
    Notice(ev_Zv_CameraHueInd, kWholeBody,
           Code::CameraAnswer<&Cam::wHue>(UI_CAMERA_HUE_IND, "wHue:%d, bCamHue:%d")),
    Notice(
        ev_Zv_CameraSaturatInd, kWholeBody,
        Code::CameraAnswer<&Cam::wSaturat>(UI_CAMERA_SATURAT_IND, "wSaturat:%d, bCamSaturat:%d")),
    Notice(ev_Zv_CameraBrightInd, kWholeBody,
           Code::CameraAnswer<&Cam::wBright>(UI_CAMERA_BRIGHT_IND, "wBright:%d, bCamBright:%d")),
    Notice(ev_Zv_CameraNRStmCleanInd, kWholeBody,
           Code::CameraAnswer<&Cam::emStmClean>(UI_CAMERA_NR_STM_CLEAN_IND,
                                                "emStmClean:%d, bCamNRStmClean:%d")),
    Notice(ev_Zv_Camera3DNRInd, kWholeBody,
           Code::CameraAnswer<&Cam::em3DNR>(UI_CAMERA_3DNR_IND, "em3DNR:%d, bCam3DNR:%d")),
    Notice(ev_Zv_CameraPowerOnNty, kWholeBody, Ui(UI_CAMERA_POWER_ON_NTY, kNone, Field32(0)),
           PollTraceLine("bLoginByOther:%d", Field32(0))),
};

// Stands below the table because it looks its own row up there by event. The result isn't tested
// for null: kCameraTrace is used only in rows of this table, so the event is found.
void TRowCode<CZelSysCtrl>::TraceCamera(uint16_t ev, uint8_t k, TBody& b, C& c) {
    const TNotice<C>* n = FindNotice(C::s_atNotices, ev);
    char text[160];
    // The row's text is copied through %s, so its own %d conversions survive for TraceFields to
    // fill. The prefix takes 25 characters, which leaves ample room in the buffer for the present
    // texts; snprintf would cut a longer one.
    std::snprintf(text, sizeof text, "%s%s",
                  c.m_pTZvCameraCfg == nullptr ? "m_pTZvCameraCfg is NULL! " : "", n->szTrace);
    TraceFields(ev, k, b, text, n->atTrace);
}

CZelSysCtrl::CZelSysCtrl(CDovSession* pSession) : CZelCtrl<CZelSysCtrlIF>(pSession) {
    // Catches a command added to only one of the two lists, but not two rows swapped. It also
    // relies on kSetSonyStmClean staying the last enumerator.
    static_assert(std::size(s_atCmds) == kSetSonyStmClean + 1);
    // The conference notice is stored over m_tConf as one block, so padding between the two parts
    // would shift everything in tInfo.
    static_assert(offsetof(TConf, tInfo) == sizeof(TWQDovConfStatus));
    // Has to come before the two assignments below, which it would otherwise wipe out.
    ResetConf();
    m_tConf.tStatus.wConfID = kNoConf;
    m_tConf.tStatus.m_bMixMotive = 1;
    // All table events share one handler, which finds the row again from the message. The events
    // registered after the loop replace whole cameras, move the index, carry two values or clear
    // the state.
    for (const auto& n : s_atNotices) RegisterHandler(n.wEvent, &CZelSysCtrl::OnNotice);
    RegisterHandler(ev_Zv_CameraCfgNty, &CZelSysCtrl::OnCameraCfg);
    RegisterHandler(ev_Zv_CameraSelectInd, &CZelSysCtrl::OnCameraSelect);
    RegisterHandler(ev_Zv_CameraResetInd, &CZelSysCtrl::OnCameraReset);
    RegisterHandler(ev_Zv_CameraBackLightInd, &CZelSysCtrl::OnCameraBackLight);
    RegisterHandler(BEX_DISCONNECT, &CZelSysCtrl::OnLinkBreak);
}

void CZelSysCtrl::ResetConf() {
    // Clears the conference id and m_bMixMotive too, not only the fields that a notice fills.
    std::memset(static_cast<void*>(&m_tConf), 0, sizeof m_tConf);
}

void CZelSysCtrl::OnNotice(CMessage* pMsg) {
    // One member buffer serves every table notice, so its content lasts only until the next one;
    // row code mustn't keep pointers into it. This relies on the handlers running on a single
    // thread.
    TBody b{m_abyBody, sizeof m_abyBody, 0};
    RunNotice(s_atNotices, *this, pMsg, b, false, [this](uint32_t id, int64_t w, int64_t l) {
        SendUIMessage(id, ToWParam(w), ToLParam(l));
    });
}

void CZelSysCtrl::OnCameraCfg(CMessage* pMsg) {
#pragma pack(push, 1)
    // Mirrors the bytes of the report: three camera records, then the index. Packing keeps the
    // compiler from adding padding at the end, which would make the struct larger than the report.
    struct {
        TZvCameraCfg atCameras[kCameras];
        uint8_t byIndex;
    } body;
#pragma pack(pop)
    DecodeBody(pMsg, body);
    // The array is overwritten in place, so m_pTZvCameraCfg stays valid and its camera shows the
    // new settings at once.
    std::memcpy(static_cast<void*>(m_atCameras), body.atCameras, sizeof m_atCameras);
    m_byCurIndex = body.byIndex;  // the current reference stays where it is
    Trace().PrintMsg(pMsg->event, kRecv, "%s", "ev_Zv_CameraCfgNty");
    SendUIMessage(UI_CAMERA_CFG_NTY, 0, 0);
    // OnCameraSelect passes its success flag as the last parameter, so the 1 makes a report look
    // to the page like a successful selection.
    SendUIMessage(UI_CAMERA_SELECT_IND, 0, 1);
}

void CZelSysCtrl::OnCameraSelect(CMessage* pMsg) {
#pragma pack(push, 1)
    // Without packing, bOk would be aligned to offset 4, while in the message it follows the index
    // at offset 1.
    struct {
        uint8_t byIndex;
        int32_t bOk;
    } body;
#pragma pack(pop)
    DecodeBody(pMsg, body);
    m_byCurIndex = body.byIndex;
    // The index is taken over whatever bOk says; the flag only goes to the page. An index of 3 or
    // more is kept as well, but the pointer then stays on its former camera.
    if (m_byCurIndex < kCameras) m_pTZvCameraCfg = &m_atCameras[m_byCurIndex];
    Trace().PrintMsg(pMsg->event, kRecv, "byCameraSel:%d", body.byIndex);
    SendUIMessage(UI_CAMERA_SELECT_IND, 0, ToLParam(body.bOk));
}

void CZelSysCtrl::OnCameraReset(CMessage* pMsg) {
#pragma pack(push, 1)
    struct {
        TZvCameraCfg tCamera;
        uint8_t byIndex;
        int32_t bOk;
    } body;
#pragma pack(pop)
    DecodeBody(pMsg, body);
    // Here the flag does decide, unlike in the single value indications: a failed reset leaves the
    // cached settings alone. The target is the camera named in the message, which needn't be the
    // current one, and the range check keeps the write inside the array.
    if (body.bOk != 0 && body.byIndex < kCameras) m_atCameras[body.byIndex] = body.tCamera;
    Trace().PrintMsg(pMsg->event, kRecv, "%s", "");
    SendUIMessage(UI_CAMERA_RESET_IND, 0, ToLParam(body.bOk));
}

void CZelSysCtrl::OnCameraBackLight(CMessage* pMsg) {
#pragma pack(push, 1)
    // Two values stand before the flag, at offsets 0 and 4, with the flag at 5. CameraAnswer
    // expects one value directly followed by the flag, so this event can't be a table row.
    struct {
        int32_t emType;
        uint8_t byMulti;
        int32_t bOk;
    } body;
#pragma pack(pop)
    DecodeBody(pMsg, body);
    TZvCameraCfg* p = CurCamera();
    // Without a current camera the values are dropped, yet the trace and the page message still go
    // out.
    if (p != nullptr) {
        p->emBackLightType = static_cast<EmBackLightType>(body.emType);
        p->byMulti = body.byMulti;
    }
    Trace().PrintMsg(pMsg->event, kRecv, "%sEmBackLightType:%d, byIndex:%d, BOOL:%d",
                     p == nullptr ? "m_pTZvCameraCfg is NULL! " : "", body.emType, body.byMulti,
                     body.bOk);
    SendUIMessage(UI_CAMERA_BACK_LIGHT_IND, 0, ToLParam(body.bOk));
}

void CZelSysCtrl::OnLinkBreak(CMessage* pMsg) {
    // With a session, that session decides whether this break counts; without one the state is
    // always cleared.
    if (m_pSession != nullptr && !m_pSession->AcceptsLinkBreak(pMsg)) return;
    Trace().PrintMsg(BEX_DISCONNECT, kRecv, "%s", "[CZelSysCtrl::OnLinkBreak]清空配置信息");
    m_tSysInfo = {};
    ResetConf();
    // Zeroes the records in place; no UI message goes out, so a page sees the cleared values only
    // when it next asks.
    for (TZvCameraCfg& t : m_atCameras) std::memset(static_cast<void*>(&t), 0, sizeof t);
    m_byCurIndex = 0;
    // Null together with index 0 means that the next getter makes the first camera current again
    // and reads zeros until new notices arrive.
    m_pTZvCameraCfg = nullptr;
}
