// CZelSysCtrlIF: the room terminal's system state and main cameras as the user interface
// holds them: CPU and memory load, the current conference's state and media, the three main
// cameras with their image settings.
//
// Commands return the post's result (0 when posted, ZEL_ERR_NO_SESSION without a session).
// Camera getters read the current camera (making the camera of the current index current when
// none is yet) and give 0 while there is none.
#pragma once

#include <cstdint>
#include <vector>

#include "protocol/qvxdispevent.h"
#include "protocol/qvxrecords.h"

class CZelSysCtrlIF : public CQvxDispEvent {
public:
    ~CZelSysCtrlIF() override = default;

    [[nodiscard]] virtual uint16_t ReqSysInfo() = 0;
    [[nodiscard]] virtual const TWQSysInfo& GetSysInfo() = 0;
    [[nodiscard]] virtual const TWQDovConfStatus& GetDovConfStatus() = 0;
    [[nodiscard]] virtual const TWQZvConfInfo& GetZvConfInfo() = 0;
    [[nodiscard]] virtual uint16_t SelectCamera(uint8_t byIndex) = 0;
    [[nodiscard]] virtual uint8_t GetCurCameraIndex() = 0;
    [[nodiscard]] virtual uint16_t ResetCamera() = 0;
    [[nodiscard]] virtual uint16_t SetCameraZoomValue(const uint16_t& wZoom) = 0;
    [[nodiscard]] virtual uint16_t CameraZoom(const EmZoom& emZoom) = 0;
    [[nodiscard]] virtual uint16_t SetCamOSDCmd(const EmOSDShow& emShow) = 0;
    [[nodiscard]] virtual EmOSDShow GetCameraOSDShow() = 0;
    [[nodiscard]] virtual uint16_t SetCameraAutoFocus(const EmFocusMode& emMode) = 0;
    [[nodiscard]] virtual uint16_t SetCameraFocus(const EmFocus& emFocus,
                                                  const EmZvAction& emAction) = 0;
    [[nodiscard]] virtual uint16_t CamPresetSaveCmd() = 0;
    [[nodiscard]] virtual uint16_t SetCamPresetCmd(const int32_t& bUsed) = 0;
    [[nodiscard]] virtual int32_t IsCameraUsed() = 0;
    [[nodiscard]] virtual uint16_t CamAutoExposureCmd(const EmExpMode& emMode) = 0;
    [[nodiscard]] virtual uint16_t CamGainCmd(const EmGain& emGain) = 0;
    [[nodiscard]] virtual EmGain GetCameraGain() = 0;
    [[nodiscard]] virtual uint16_t CamShutSpdCmd(const EmShutSpd& emSpd) = 0;
    [[nodiscard]] virtual EmShutSpd GetCameraShutSpd() = 0;
    [[nodiscard]] virtual uint16_t CamBackLightCmd(const EmBackLightType& emType,
                                                   const uint8_t& byMulti) = 0;
    [[nodiscard]] virtual EmBackLightType GetCameraBackLightType() = 0;
    [[nodiscard]] virtual uint8_t GetCameraBackLightMulti() = 0;
    [[nodiscard]] virtual uint16_t SetCameraAperture(const uint8_t& byAperture) = 0;
    [[nodiscard]] virtual uint8_t GetCameraAperture() = 0;
    [[nodiscard]] virtual uint16_t CamAutoWBCmd(const EmWBMode& emMode) = 0;
    [[nodiscard]] virtual uint16_t SetCameraRGain(const uint16_t& wGain) = 0;
    [[nodiscard]] virtual uint16_t GetCameraRGain() = 0;
    [[nodiscard]] virtual uint16_t SetCameraBGain(const uint16_t& wGain) = 0;
    [[nodiscard]] virtual uint16_t GetCameraBGain() = 0;
    [[nodiscard]] virtual uint16_t CamPicSceneModeCmd(const EmPicSceMode& emMode) = 0;
    [[nodiscard]] virtual EmPicSceMode GetCameraPicSceneMode() = 0;
    [[nodiscard]] virtual uint16_t CamGammaCmd(const EmGamma& emGamma) = 0;
    [[nodiscard]] virtual EmGamma GetCameraGamma() = 0;
    [[nodiscard]] virtual uint16_t CamPicSceAptCmd(const uint8_t& byApt) = 0;
    [[nodiscard]] virtual uint8_t GetCameraPicSceApt() = 0;
    [[nodiscard]] virtual uint16_t CamContrastCmd(const uint16_t& wValue) = 0;
    [[nodiscard]] virtual uint16_t GetCameraContrast() = 0;
    [[nodiscard]] virtual uint16_t CamHueCmd(const uint16_t& wValue) = 0;
    [[nodiscard]] virtual uint16_t GetCameraHue() = 0;
    [[nodiscard]] virtual uint16_t CamSaturatCmd(const uint16_t& wValue) = 0;
    [[nodiscard]] virtual uint16_t GetCameraSaturat() = 0;
    [[nodiscard]] virtual uint16_t CamBrightCmd(const uint16_t& wValue) = 0;
    [[nodiscard]] virtual uint16_t GetCameraBright() = 0;
    [[nodiscard]] virtual uint16_t CamNRStmCleanCmd(const EmStmClean& emClean) = 0;
    [[nodiscard]] virtual EmStmClean GetCameraStmClean() = 0;
    [[nodiscard]] virtual uint16_t Cam3DNRCmd(const Em3DNR& em3DNR) = 0;
    [[nodiscard]] virtual Em3DNR GetCamera3DNR() = 0;
    // Appends copies of the three cameras to the caller's list (not emptied first).
    [[nodiscard]] virtual uint16_t GetCameraCfgList(std::vector<TZvCameraCfg>& out) = 0;
    // With a current index of 0 to 2 that camera becomes current; copies the current camera
    // into out, or leaves out as it is when there is none.
    [[nodiscard]] virtual TZvCameraCfg& GetCurCameraCfg(TZvCameraCfg& out) = 0;
    [[nodiscard]] virtual EmExpMode GetCameraExpMode() = 0;
    [[nodiscard]] virtual EmWBMode GetCameraWBMode() = 0;
    [[nodiscard]] virtual uint16_t SetLoadCameraFileNty() = 0;
    [[nodiscard]] virtual uint16_t GetCameraZoom() = 0;
    [[nodiscard]] virtual uint16_t SetCameraType(const EmCamType& emType) = 0;
    [[nodiscard]] virtual uint16_t SetSonyBackLight(const int32_t& bOn) = 0;
    [[nodiscard]] virtual uint16_t SetSonyStmClean(const int32_t& bClean,
                                                   const uint8_t& byLevel) = 0;
};
