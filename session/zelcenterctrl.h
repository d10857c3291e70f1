// CZelCenterCtrl: the room's devices as the terminal drives and reports them. Every command
// is an XML message to the room instance that awaits no reply; every notice is read by one
// row of the notice table (the .cpp): which body parts it reads, when it stores them, which
// UI message id it sends with which parameters, and its trace line.
//
// Parameters that are addresses point at the controller's copy of the last notice's body:
// valid during the synchronous call (the UI event bus copies them before posting).
//
// UI thread only: commands are called by the pages, handlers by the terminal message driver.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "session/zelcenterctrlif.h"
#include "session/zelctrl.h"
#include "session/zeltablefwd.h"

class CZelCenterCtrl : public CZelCtrl<CZelCenterCtrlIF> {
public:
    explicit CZelCenterCtrl(CDovSession* pSession);
    ~CZelCenterCtrl() override = default;

    void OnTimeOut(uint16_t /*wEvent*/) override {}

    uint16_t SetSchPower(EmSchPower emPower) override;
    uint16_t SetSchLight(EmSchLight emLight) override;
    uint16_t SetSchMidLight(uint32_t /*dwValue*/) override { return 1; }
    uint16_t SetSchScrLight(EmSchScrLight emLight) override;
    uint16_t SelectTV(uint8_t byIndex) override;
    uint16_t SetTVPowerMode(uint8_t byIndex, EmTvPowerMode emMode) override;
    uint16_t SetTVAudVisMode(EmTVAudVisMode emMode) override;
    uint16_t SetTVDisMode(EmTVDisplayMode emMode) override;
    uint16_t SetTVInpSelect(uint8_t byIndex, EmTVInputSelect emInput) override;
    const TCentreTVCfg* GetCentreTVCfg() override { return m_atTVCfg; }
    uint16_t SelectDCam(uint8_t byIndex) override;
    uint16_t SetDCamPower(EmDCamPower emPower) override;
    uint16_t SetDCamAFMode(EmDCamAFMode emMode) override;
    uint16_t SetDCamWBMode(EmDCamWBMode emMode) override;
    uint16_t SetDCamZoom(EmDCamZoom emZoom, EmZvAction emAction) override;
    uint16_t SetDCamPreset(EmDCamPresetNum emPreset) override;
    uint16_t RecallDCamPreset(EmDCamRecallNum emPreset) override;
    uint16_t SetDocSetSnapShotCmd() override;
    uint16_t SetACMode(EmCentreACMode emMode) override;
    uint16_t SetACTemp(uint8_t byTemp) override;
    uint16_t SetACAirVol(EmCentreACAirVol emVol) override;
    uint16_t SelectAC(uint8_t byIndex) override;
    void GetCentreACList(std::vector<TCentreACCfg>& out) override { out = m_vecACList; }
    uint16_t SetACPower(uint8_t byIndex, EmCentreACPower emPower) override;
    uint16_t SetACApplyToAll(uint8_t byIndex, const uint32_t (&abApply)[3]) override;
    const uint32_t* GetACCopyInfo() override { return m_abApplyToAll; }
    uint16_t SetDisplayCfg(uint32_t bDisplay, const TWQDisplayType& tType1,
                           const TWQDisplayType& tType3) override;
    const TCentreDisplayCfg* GetDisplayCfg() override { return &m_tDisplayCfg; }
    const TWQDisplayType* GetDisplayType1() override { return &m_tDisplayCfg.tType1; }
    const TWQDisplayType* GetDisplayType3() override { return &m_tDisplayCfg.tType3; }
    uint16_t SetCurtainState(const uint32_t (&abCurtain)[6], EmCurAction emAction) override;
    void GetCurtainList(std::vector<TCentreCurName>& out) override { out = m_vecCurNames; }
    void GetCentreCurInfo(TCentreCurInfo& out) override { out = m_tCurInfo; }
    void GetCentreSchCfg(TCentreSchCfg& out) override { out = m_tSchCfg; }
    void GetDCamMap(std::map<uint8_t, TCentreDCamCfg>& out) override {
        if (&out != &m_mapDCam) out = m_mapDCam;
    }
    void GetDCamCfg(TCentreDCamCfg& out, uint8_t byIndex) override;
    uint16_t SetMatrixScene(const TWQMatrixSceneInfo* pScene) override;
    uint16_t SelMatrixScene(const TWQMatrixSceneInfo& tScene) override;
    const TWQMatrixSceneInfo* GetMatrixSceneInfo() override { return m_atScenes; }
    const EmComType* GetSelectCom() override { return m_aemSelectCom; }
    uint16_t SelectDFScreen(uint8_t byMask) override;
    uint16_t SendDFScreenCommand(EmCommandType emCommand) override;
    TCenDownOrFlipScreenInfo& GetDFScreenInfo(TCenDownOrFlipScreenInfo& out) override {
        out = m_tDFScreen;
        return out;
    }
    const uint32_t* GetSelectDFScreen() override { return m_abSelectDFScreen; }
    uint16_t SetSelfInspection(uint32_t bOperation) override;
    void GetSelfInspectionInfo(TWQSelfInspectionInfo& out) override { out = m_tSelfInspection; }
    uint16_t RestoreVideoTypeDefault() override;

    // Beyond the interface, for the controller's own pages and tests.
    const uint32_t* GetCurtainCtrl() const { return m_abCurtainCtrl; }

    // The self-inspection text for the four source flags (main video sources one to three,
    // the dual-stream source) in GBK: empty when every source is present.
    static std::string SelfInspectionText(const int32_t (&abHaveSrc)[4]);
    // Copies a GBK text into a banner name field: at most 64 bytes, never cutting a
    // character, zero-terminated and zero-filled.
    static void CopyBannerName(char (&dst)[65], const std::string& gbk);

    // The largest notice body the table reads.
    static constexpr size_t kMaxBody = 2048;

private:
    static const zeltable::TNotice<CZelCenterCtrl> s_atNotices[];
    friend struct zeltable::TRowCode<CZelCenterCtrl>;

    // A command whose body is one enumeration value, traced with it.
    template <class E>
    uint16_t PostEnum(uint16_t wEvent, E emValue, const char* fmt) {
        const int32_t v = static_cast<int32_t>(emValue);
        return PostXmlTraced(wEvent, &v, sizeof v, fmt, v);
    }
    void OnNotice(CMessage* pMsg);
    void OnLinkBreak(CMessage* pMsg);
    void ApplySelfInspection(const uint8_t* pBody);

    TCentreTVCfg m_atTVCfg[3]{};
    std::vector<TCentreACCfg> m_vecACList;
    std::vector<TCentreCurName> m_vecCurNames;
    TCentreCurInfo m_tCurInfo{};
    uint32_t m_abApplyToAll[3]{};
    uint32_t m_abCurtainCtrl[6]{};
    TCentreDisplayCfg m_tDisplayCfg{};
    TCentreSchCfg m_tSchCfg{};
    std::map<uint8_t, TCentreDCamCfg> m_mapDCam;
    TWQMatrixSceneInfo m_atScenes[6]{};
    TCenDownOrFlipScreenInfo m_tDFScreen{};
    uint32_t m_abSelectDFScreen[5]{};
    EmComType m_aemSelectCom[2] = {static_cast<EmComType>(0), static_cast<EmComType>(1)};
    TWQSelfInspectionInfo m_tSelfInspection{};
    // The body of the notice being handled, laid out as the catalogue carries it.
    uint8_t m_abyBody[kMaxBody]{};
};
