// CZelCenterCtrlIF: the room's devices that the terminal drives (system power and lights,
// three TVs, document cameras, air conditioners, curtains, the display configuration, matrix
// scenes, lifting or flipping screens, serial ports, camera power) and the terminal's
// self-inspection of its video inputs, as the room-device pages use them.
//
// Commands return 0 when posted, ZEL_ERR_NO_SESSION without a session, otherwise the post's
// failure code; the terminal's answer arrives as a UI message. BOOL arguments are 0 or not 0.
// Pointers from getters stay valid while the controller lives; what they point at changes
// as the terminal reports.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "protocol/qvxdispevent.h"
#include "protocol/qvxrecords.h"

// The display configuration as the terminal carries it: the display flag, then the two types.
struct TCentreDisplayCfg {
    uint32_t bDisplay;
    TWQDisplayType tType1;
    TWQDisplayType tType3;
};
static_assert(sizeof(TCentreDisplayCfg) == 20);

class CZelCenterCtrlIF : public CQvxDispEvent {
public:
    ~CZelCenterCtrlIF() override = default;

    [[nodiscard]] virtual uint16_t SetSchPower(EmSchPower emPower) = 0;
    [[nodiscard]] virtual uint16_t SetSchLight(EmSchLight emLight) = 0;
    // The terminal has no command for the conference light: nothing is sent, 1 is returned.
    [[nodiscard]] virtual uint16_t SetSchMidLight(uint32_t dwValue) = 0;
    [[nodiscard]] virtual uint16_t SetSchScrLight(EmSchScrLight emLight) = 0;
    [[nodiscard]] virtual uint16_t SelectTV(uint8_t byIndex) = 0;
    [[nodiscard]] virtual uint16_t SetTVPowerMode(uint8_t byIndex, EmTvPowerMode emMode) = 0;
    [[nodiscard]] virtual uint16_t SetTVAudVisMode(EmTVAudVisMode emMode) = 0;
    [[nodiscard]] virtual uint16_t SetTVDisMode(EmTVDisplayMode emMode) = 0;
    [[nodiscard]] virtual uint16_t SetTVInpSelect(uint8_t byIndex, EmTVInputSelect emInput) = 0;
    // The three TVs.
    [[nodiscard]] virtual const TCentreTVCfg* GetCentreTVCfg() = 0;
    [[nodiscard]] virtual uint16_t SelectDCam(uint8_t byIndex) = 0;
    [[nodiscard]] virtual uint16_t SetDCamPower(EmDCamPower emPower) = 0;
    [[nodiscard]] virtual uint16_t SetDCamAFMode(EmDCamAFMode emMode) = 0;
    [[nodiscard]] virtual uint16_t SetDCamWBMode(EmDCamWBMode emMode) = 0;
    [[nodiscard]] virtual uint16_t SetDCamZoom(EmDCamZoom emZoom, EmZvAction emAction) = 0;
    [[nodiscard]] virtual uint16_t SetDCamPreset(EmDCamPresetNum emPreset) = 0;
    [[nodiscard]] virtual uint16_t RecallDCamPreset(EmDCamRecallNum emPreset) = 0;
    [[nodiscard]] virtual uint16_t SetDocSetSnapShotCmd() = 0;
    [[nodiscard]] virtual uint16_t SetACMode(EmCentreACMode emMode) = 0;
    [[nodiscard]] virtual uint16_t SetACTemp(uint8_t byTemp) = 0;
    [[nodiscard]] virtual uint16_t SetACAirVol(EmCentreACAirVol emVol) = 0;
    [[nodiscard]] virtual uint16_t SelectAC(uint8_t byIndex) = 0;
    // The air conditioners in use, in the terminal's order.
    virtual void GetCentreACList(std::vector<TCentreACCfg>& out) = 0;
    [[nodiscard]] virtual uint16_t SetACPower(uint8_t byIndex, EmCentreACPower emPower) = 0;
    [[nodiscard]] virtual uint16_t SetACApplyToAll(uint8_t byIndex,
                                                   const uint32_t (&abApply)[3]) = 0;
    // The three apply-to-all results.
    [[nodiscard]] virtual const uint32_t* GetACCopyInfo() = 0;
    [[nodiscard]] virtual uint16_t SetDisplayCfg(uint32_t bDisplay, const TWQDisplayType& tType1,
                                                 const TWQDisplayType& tType3) = 0;
    [[nodiscard]] virtual const TCentreDisplayCfg* GetDisplayCfg() = 0;
    [[nodiscard]] virtual const TWQDisplayType* GetDisplayType1() = 0;
    [[nodiscard]] virtual const TWQDisplayType* GetDisplayType3() = 0;
    [[nodiscard]] virtual uint16_t SetCurtainState(const uint32_t (&abCurtain)[6],
                                                   EmCurAction emAction) = 0;
    virtual void GetCurtainList(std::vector<TCentreCurName>& out) = 0;
    virtual void GetCentreCurInfo(TCentreCurInfo& out) = 0;
    virtual void GetCentreSchCfg(TCentreSchCfg& out) = 0;
    // Ordered by camera index.
    virtual void GetDCamMap(std::map<uint8_t, TCentreDCamCfg>& out) = 0;
    // Leaves out as it was when the terminal never reported that camera.
    virtual void GetDCamCfg(TCentreDCamCfg& out, uint8_t byIndex) = 0;
    // Null sends the event without a body.
    [[nodiscard]] virtual uint16_t SetMatrixScene(const TWQMatrixSceneInfo* pScene) = 0;
    [[nodiscard]] virtual uint16_t SelMatrixScene(const TWQMatrixSceneInfo& tScene) = 0;
    // The six scenes.
    [[nodiscard]] virtual const TWQMatrixSceneInfo* GetMatrixSceneInfo() = 0;
    // The two selected serial ports.
    [[nodiscard]] virtual const EmComType* GetSelectCom() = 0;
    // Bit i of the mask (i = 0 to 4) selects screen group i.
    [[nodiscard]] virtual uint16_t SelectDFScreen(uint8_t byMask) = 0;
    [[nodiscard]] virtual uint16_t SendDFScreenCommand(EmCommandType emCommand) = 0;
    [[nodiscard]] virtual TCenDownOrFlipScreenInfo& GetDFScreenInfo(
        TCenDownOrFlipScreenInfo& out) = 0;
    // The five screen-selection flags.
    [[nodiscard]] virtual const uint32_t* GetSelectDFScreen() = 0;
    [[nodiscard]] virtual uint16_t SetSelfInspection(uint32_t bOperation) = 0;
    virtual void GetSelfInspectionInfo(TWQSelfInspectionInfo& out) = 0;
    [[nodiscard]] virtual uint16_t RestoreVideoTypeDefault() = 0;
};
