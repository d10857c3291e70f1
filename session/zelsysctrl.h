// CZelSysCtrl: the console's copy of the room terminal's system load, current conference and
// three main cameras. Commands are rows of one table (event, trace text) with the body packed
// from their arguments; notices are rows of another (what is stored into the current camera,
// which UI message with which parameters, the trace), with code only for the current camera
// and the reports that replace whole cameras.
//
// The current camera: an index (0 to 2 when valid) and a separate reference. A getter or a
// storing indication makes the camera of the index current when none is; a selection
// indication and GetCurCameraCfg move the reference; the camera report leaves it where it is.
//
// No page binds this controller: its UI messages reach a window only when one is set by hand.
// UI thread only: commands are called by the pages, handlers by the terminal message driver.
#pragma once

#include <vector>

#include "session/zelctrl.h"
#include "session/zelsysctrlif.h"
#include "session/zeltablefwd.h"

class CZelSysCtrl : public CZelCtrl<CZelSysCtrlIF> {
public:
    explicit CZelSysCtrl(CDovSession* pSession);
    ~CZelSysCtrl() override = default;

    void OnTimeOut(uint16_t /*wEvent*/) override {}

    uint16_t ReqSysInfo() override;
    const TWQSysInfo& GetSysInfo() override { return m_tSysInfo; }
    const TWQDovConfStatus& GetDovConfStatus() override { return m_tConf.tStatus; }
    const TWQZvConfInfo& GetZvConfInfo() override { return m_tConf.tInfo; }
    uint16_t SelectCamera(uint8_t byIndex) override;
    uint8_t GetCurCameraIndex() override { return m_byCurIndex; }
    uint16_t ResetCamera() override;
    uint16_t SetCameraZoomValue(const uint16_t& wZoom) override;
    uint16_t CameraZoom(const EmZoom& emZoom) override;
    uint16_t SetCamOSDCmd(const EmOSDShow& emShow) override;
    EmOSDShow GetCameraOSDShow() override { return Get(&TZvCameraCfg::emOSDShow); }
    uint16_t SetCameraAutoFocus(const EmFocusMode& emMode) override;
    uint16_t SetCameraFocus(const EmFocus& emFocus, const EmZvAction& emAction) override;
    uint16_t CamPresetSaveCmd() override;
    uint16_t SetCamPresetCmd(const int32_t& bUsed) override;
    int32_t IsCameraUsed() override { return Get(&TZvCameraCfg::bUsed); }
    uint16_t CamAutoExposureCmd(const EmExpMode& emMode) override;
    uint16_t CamGainCmd(const EmGain& emGain) override;
    EmGain GetCameraGain() override { return Get(&TZvCameraCfg::emGain); }
    uint16_t CamShutSpdCmd(const EmShutSpd& emSpd) override;
    EmShutSpd GetCameraShutSpd() override { return Get(&TZvCameraCfg::emShutSpd); }
    uint16_t CamBackLightCmd(const EmBackLightType& emType, const uint8_t& byMulti) override;
    EmBackLightType GetCameraBackLightType() override {
        return Get(&TZvCameraCfg::emBackLightType);
    }
    uint8_t GetCameraBackLightMulti() override { return Get(&TZvCameraCfg::byMulti); }
    uint16_t SetCameraAperture(const uint8_t& byAperture) override;
    uint8_t GetCameraAperture() override { return Get(&TZvCameraCfg::byApt); }
    uint16_t CamAutoWBCmd(const EmWBMode& emMode) override;
    uint16_t SetCameraRGain(const uint16_t& wGain) override;
    uint16_t GetCameraRGain() override { return Get(&TZvCameraCfg::wRGain); }
    uint16_t SetCameraBGain(const uint16_t& wGain) override;
    uint16_t GetCameraBGain() override { return Get(&TZvCameraCfg::wBGain); }
    uint16_t CamPicSceneModeCmd(const EmPicSceMode& emMode) override;
    EmPicSceMode GetCameraPicSceneMode() override { return Get(&TZvCameraCfg::emPicMode); }
    uint16_t CamGammaCmd(const EmGamma& emGamma) override;
    EmGamma GetCameraGamma() override { return Get(&TZvCameraCfg::emGamma); }
    uint16_t CamPicSceAptCmd(const uint8_t& byApt) override;
    uint8_t GetCameraPicSceApt() override { return Get(&TZvCameraCfg::byPicApt); }
    uint16_t CamContrastCmd(const uint16_t& wValue) override;
    uint16_t GetCameraContrast() override { return Get(&TZvCameraCfg::wContrast); }
    uint16_t CamHueCmd(const uint16_t& wValue) override;
    uint16_t GetCameraHue() override { return Get(&TZvCameraCfg::wHue); }
    uint16_t CamSaturatCmd(const uint16_t& wValue) override;
    uint16_t GetCameraSaturat() override { return Get(&TZvCameraCfg::wSaturat); }
    uint16_t CamBrightCmd(const uint16_t& wValue) override;
    uint16_t GetCameraBright() override { return Get(&TZvCameraCfg::wBright); }
    uint16_t CamNRStmCleanCmd(const EmStmClean& emClean) override;
    EmStmClean GetCameraStmClean() override { return Get(&TZvCameraCfg::emStmClean); }
    uint16_t Cam3DNRCmd(const Em3DNR& em3DNR) override;
    Em3DNR GetCamera3DNR() override { return Get(&TZvCameraCfg::em3DNR); }
    uint16_t GetCameraCfgList(std::vector<TZvCameraCfg>& out) override;
    TZvCameraCfg& GetCurCameraCfg(TZvCameraCfg& out) override;
    EmExpMode GetCameraExpMode() override { return Get(&TZvCameraCfg::emExpMode); }
    EmWBMode GetCameraWBMode() override { return Get(&TZvCameraCfg::emWBMode); }
    uint16_t SetLoadCameraFileNty() override;
    uint16_t GetCameraZoom() override { return Get(&TZvCameraCfg::wZoom); }
    uint16_t SetCameraType(const EmCamType& emType) override;
    uint16_t SetSonyBackLight(const int32_t& bOn) override;
    uint16_t SetSonyStmClean(const int32_t& bClean, const uint8_t& byLevel) override;

    // The memory in use as a percentage of the total, for the trace: 0 when the total is 0.
    static uint64_t RamPercent(const TWQSysInfo& t);

private:
    static const zeltable::TCmd s_atCmds[];
    static const zeltable::TNotice<CZelSysCtrl> s_atNotices[];
    friend struct zeltable::TRowCode<CZelSysCtrl>;

    // Sends command row nCmd; the arguments format its trace text.
    template <class... A>
    uint16_t Send(int nCmd, const void* pBody, size_t nLen, A... args);
    template <class T>
    uint16_t SendValue(int nCmd, const T& v) {
        return Send(nCmd, &v, sizeof v, static_cast<int>(v));
    }
    // The current camera, made current from the index when none is; null when none can be.
    TZvCameraCfg* CurCamera();
    template <class T>
    T Get(T TZvCameraCfg::*pField) {
        const TZvCameraCfg* p = CurCamera();
        return p != nullptr ? p->*pField : T{};
    }
    void OnNotice(CMessage* pMsg);
    void OnCameraCfg(CMessage* pMsg);
    void OnCameraSelect(CMessage* pMsg);
    void OnCameraReset(CMessage* pMsg);
    void OnCameraBackLight(CMessage* pMsg);
    void OnLinkBreak(CMessage* pMsg);
    void ResetConf();

    TWQSysInfo m_tSysInfo{};
    // The conference notice's two parts, one after the other as they arrive.
    struct TConf {
        TWQDovConfStatus tStatus;
        TWQZvConfInfo tInfo;
    } m_tConf{};
    TZvCameraCfg m_atCameras[3]{};
    uint8_t m_byCurIndex = 0;
    TZvCameraCfg* m_pTZvCameraCfg = nullptr;
    uint8_t m_abyBody[512]{};
};
