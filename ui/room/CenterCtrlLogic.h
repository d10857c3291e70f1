// CCenterCtrlLogic: the room's centre control on the tabs of the room control window
// "RoomControlDlg" (layout "RoomCtrlLayout"): the room system's power with its countdown
// notice, the three light groups, the temperature digits, the curtains, the display list's
// power boxes, the system check and restore, the tab bar that slides "slidetab" to the
// centre-control pages, and the matrix scenes' names. CenterCtrlLogic.cpp holds the class, its
// message map and the room duties; CenterCtrlMatrix.cpp the matrix scenes.
//
// Names: every window, control, template and case name is a row of kCenterCtrlNames, read
// through CenterCtrlName; the checklist test walks the table on the real skin
// (tests/ui/room/centerctrl_test.cpp). Services: ICenterCtrlServices, handed to the constructor
// by the logic factory.
//
// The power flow runs on one 500 ms thread timer: waiting for the terminal's result (at most
// ten ticks), then the countdown (60 ticks for a start, 20 for a shutdown). The timer's id and
// the object that started it are kept together at file level; a new request kills the running
// timer first, so only one ever runs.
//
// UI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/PageNames.h"
#include "app/TerminalFtp.h"
#include "protocol/qvxrecords.h"
#include "session/ftpctrl.h"
#include "uiframe/NotifyUIImpl.h"
#include "uiframe/Singleton.h"
#include "win32/systime.h"
#include "win32/types.h"

class ICenterCtrlServices;

// The display models the room pages tell apart (the first display's emTvModle).
inline constexpr EmTVModle emSharp70LCD_LX640A = static_cast<EmTVModle>(0);
inline constexpr EmTVModle emSharp70LX550A = static_cast<EmTVModle>(1);
inline constexpr EmTVModle emSharp70LX565A = static_cast<EmTVModle>(2);
inline constexpr EmTVModle emKangGuan70B17 = static_cast<EmTVModle>(3);
inline constexpr EmTVModle emKeShi70GMO1A = static_cast<EmTVModle>(4);
inline constexpr EmTVModle emKeShi70GH01A = static_cast<EmTVModle>(5);
inline constexpr EmTVModle emKeShi70GM44A = static_cast<EmTVModle>(6);

enum EmCenterCtrlName : uint8_t {
    nmCcRoomControlDlg,
    nmCcRoomCtrlLayout,
    nmCcSlideTab,
    nmCcMonitorList,
    nmCcScreenItem,
    nmCcLbScreenLogo,
    nmCcLbScreenBanner,
    nmCcCheckScreen,
    nmCcLbStatePic,
    nmCcLbProcess,
    nmCcLabelTip,
    nmCcPageNotice,
    nmCcBtnNoticeBack,
    nmCcBtnShutdownSys,
    nmCcCheckAllLight,
    nmCcCheckConfLight,
    nmCcCheckBgLight,
    nmCcLbDegreeNo,
    nmCcLbPicDecate,
    nmCcLbPicDegree,
    nmCcLbDegreeImg,
    nmCcBtnCurtainUp,
    nmCcBtnCurtainDown,
    nmCcBtnCurtainStop,
    nmCcOpAll,
    nmCcCurtain1,
    nmCcCurtain2,
    nmCcCurtain3,
    nmCcCurtain4,
    nmCcCurtain5,
    nmCcCurtain6,
    nmCcLbCurtain1,
    nmCcLbCurtain2,
    nmCcLbCurtain3,
    nmCcLbCurtain4,
    nmCcLbCurtain5,
    nmCcLbCurtain6,
    nmCcSwitch,
    nmCcMatrix,
    nmCcScreen,
    nmCcMonitor,
    nmCcAircon,
    nmCcCurtain,
    nmCcRecover,
    nmCcCtlCur,
    nmCcCtlRec,
    nmCcBtnSystemCheck,
    nmCcBtnSystemRecover,
    nmCcTxtMatrixName1,
    nmCcTxtMatrixName2,
    nmCcTxtMatrixName3,
    nmCcTxtMatrixName4,
    nmCcTxtMatrixName5,
    nmCcTxtMatrixName6,
    nmCcBtnEditMatrix1,
    nmCcBtnEditMatrix2,
    nmCcBtnEditMatrix3,
    nmCcBtnEditMatrix4,
    nmCcBtnEditMatrix5,
    nmCcBtnEditMatrix6,
    nmCcBtnApplication1,
    nmCcBtnApplication2,
    nmCcBtnApplication3,
    nmCcBtnApplication4,
    nmCcBtnApplication5,
    nmCcBtnApplication6,
    nmCcCtlMatrix,
    nmCcPageEditMatrix,
    nmCcLbMatrixNoName,
    nmCcEditMatrixName,
    nmCcBtnMatrixOK,
    nmCcBtnMatrixCancle,
    nmCcBtnSnapShot,
    nmCcBtnAutoFocus,
    nmCcBtnAutoWB,
    nmCcBtnSavePrepose,
    nmCcBtnCamPlus,
    nmCcBtnCamMinus,
    nmCcPreposeA3,
    nmCcPreposeA4,
    nmCcPreposeA5,
    nmCcComboDCamSel,
    nmCcComboItem,
    nmCcItemText,
    nmCcCheckCam,
    nmCcCamSwitchLabel,
    nmCcCamera,
    nmCcCtlCam,
    nmCcOptionFileCam,
    nmCcOptionFullCam,
    nmCcCaseNoFullCamera,
    nmCcCaseHaveFullCamera,
    nmCenterCtrlCount
};

inline constexpr TPageName kCenterCtrlNames[] = {
    {nmCcRoomControlDlg, EmPageNameKind::window, L"RoomControlDlg"},
    {nmCcRoomCtrlLayout, EmPageNameKind::control, L"RoomCtrlLayout", L"Container"},
    {nmCcSlideTab, EmPageNameKind::control, L"slidetab", L"SlideTabLayout"},
    {nmCcMonitorList, EmPageNameKind::control, L"MonitorList", L"TouchList"},
    {nmCcScreenItem, EmPageNameKind::templ, L"CenterScreenListItem"},
    {nmCcLbScreenLogo, EmPageNameKind::control, L"lbScreenLogo", L"Label", L"CenterScreenListItem"},
    {nmCcLbScreenBanner, EmPageNameKind::control, L"lbScreenBanner", L"Label",
     L"CenterScreenListItem"},
    {nmCcCheckScreen, EmPageNameKind::control, L"CheckScreen", L"Option", L"CenterScreenListItem"},
    {nmCcLbStatePic, EmPageNameKind::control, L"lbStatePic", L"Label"},
    {nmCcLbProcess, EmPageNameKind::control, L"LbProcess", L"Label"},
    {nmCcLabelTip, EmPageNameKind::control, L"LabelTip", L"Label"},
    {nmCcPageNotice, EmPageNameKind::control, L"PageNotice", L"Container"},
    {nmCcBtnNoticeBack, EmPageNameKind::control, L"BtnNoticeBack", L"Button", {}, L"PageNotice"},
    {nmCcBtnShutdownSys, EmPageNameKind::control, L"BtnShutdownSys", L"Button"},
    {nmCcCheckAllLight, EmPageNameKind::control, L"CheckAllLight", L"Option"},
    {nmCcCheckConfLight, EmPageNameKind::control, L"CheckConfLight", L"Option"},
    {nmCcCheckBgLight, EmPageNameKind::control, L"CheckBgLight", L"Option"},
    {nmCcLbDegreeNo, EmPageNameKind::control, L"lbDegreeNo", L"Label"},
    {nmCcLbPicDecate, EmPageNameKind::control, L"lbpicdecate", L"Label"},
    {nmCcLbPicDegree, EmPageNameKind::control, L"lbpicdegree", L"Label"},
    {nmCcLbDegreeImg, EmPageNameKind::control, L"lbdegreeimg", L"Label"},
    {nmCcBtnCurtainUp, EmPageNameKind::control, L"BtnCuitainUp", L"Button"},
    {nmCcBtnCurtainDown, EmPageNameKind::control, L"BtnCuitainDown", L"Button"},
    {nmCcBtnCurtainStop, EmPageNameKind::control, L"BtnCuitainStop", L"Button"},
    {nmCcOpAll, EmPageNameKind::control, L"opAll", L"Option"},
    {nmCcCurtain1, EmPageNameKind::control, L"curtain1", L"Option"},
    {nmCcCurtain2, EmPageNameKind::control, L"curtain2", L"Option"},
    {nmCcCurtain3, EmPageNameKind::control, L"curtain3", L"Option"},
    {nmCcCurtain4, EmPageNameKind::control, L"curtain4", L"Option"},
    {nmCcCurtain5, EmPageNameKind::control, L"curtain5", L"Option"},
    {nmCcCurtain6, EmPageNameKind::control, L"curtain6", L"Option"},
    {nmCcLbCurtain1, EmPageNameKind::control, L"lbcurtain1", L"Label"},
    {nmCcLbCurtain2, EmPageNameKind::control, L"lbcurtain2", L"Label"},
    {nmCcLbCurtain3, EmPageNameKind::control, L"lbcurtain3", L"Label"},
    {nmCcLbCurtain4, EmPageNameKind::control, L"lbcurtain4", L"Label"},
    {nmCcLbCurtain5, EmPageNameKind::control, L"lbcurtain5", L"Label"},
    {nmCcLbCurtain6, EmPageNameKind::control, L"lbcurtain6", L"Label"},
    {nmCcSwitch, EmPageNameKind::control, L"Switch", L"Option"},
    {nmCcMatrix, EmPageNameKind::control, L"Matrix", L"Option"},
    {nmCcScreen, EmPageNameKind::control, L"Screen", L"Option"},
    {nmCcMonitor, EmPageNameKind::control, L"Monitor", L"Option"},
    {nmCcAircon, EmPageNameKind::control, L"Aircon", L"Option"},
    {nmCcCurtain, EmPageNameKind::control, L"Curtain", L"Option"},
    {nmCcRecover, EmPageNameKind::control, L"Recover", L"Option"},
    {nmCcCtlCur, EmPageNameKind::control, L"ctlCur"},
    {nmCcCtlRec, EmPageNameKind::control, L"ctlRec"},
    {nmCcBtnSystemCheck, EmPageNameKind::control, L"BtnSystemCheck", L"Button"},
    {nmCcBtnSystemRecover, EmPageNameKind::control, L"BtnSystemRecover", L"Button"},
    {nmCcTxtMatrixName1, EmPageNameKind::control, L"txtMatrixName1", L"Label"},
    {nmCcTxtMatrixName2, EmPageNameKind::control, L"txtMatrixName2", L"Label"},
    {nmCcTxtMatrixName3, EmPageNameKind::control, L"txtMatrixName3", L"Label"},
    {nmCcTxtMatrixName4, EmPageNameKind::control, L"txtMatrixName4", L"Label"},
    {nmCcTxtMatrixName5, EmPageNameKind::control, L"txtMatrixName5", L"Label"},
    {nmCcTxtMatrixName6, EmPageNameKind::control, L"txtMatrixName6", L"Label"},
    {nmCcBtnEditMatrix1, EmPageNameKind::control, L"BtnEditMatrix1", L"Button"},
    {nmCcBtnEditMatrix2, EmPageNameKind::control, L"BtnEditMatrix2", L"Button"},
    {nmCcBtnEditMatrix3, EmPageNameKind::control, L"BtnEditMatrix3", L"Button"},
    {nmCcBtnEditMatrix4, EmPageNameKind::control, L"BtnEditMatrix4", L"Button"},
    {nmCcBtnEditMatrix5, EmPageNameKind::control, L"BtnEditMatrix5", L"Button"},
    {nmCcBtnEditMatrix6, EmPageNameKind::control, L"BtnEditMatrix6", L"Button"},
    {nmCcBtnApplication1, EmPageNameKind::control, L"BtnApplication1", L"Button"},
    {nmCcBtnApplication2, EmPageNameKind::control, L"BtnApplication2", L"Button"},
    {nmCcBtnApplication3, EmPageNameKind::control, L"BtnApplication3", L"Button"},
    {nmCcBtnApplication4, EmPageNameKind::control, L"BtnApplication4", L"Button"},
    {nmCcBtnApplication5, EmPageNameKind::control, L"BtnApplication5", L"Button"},
    {nmCcBtnApplication6, EmPageNameKind::control, L"BtnApplication6", L"Button"},
    {nmCcCtlMatrix, EmPageNameKind::control, L"ctlMatrix"},
    {nmCcPageEditMatrix, EmPageNameKind::control, L"PageEditMatrix", L"Container"},
    {nmCcLbMatrixNoName,
     EmPageNameKind::control,
     L"lbMatrixNoName",
     L"Label",
     {},
     L"PageEditMatrix"},
    {nmCcEditMatrixName,
     EmPageNameKind::control,
     L"EditMatrixName",
     L"Edit",
     {},
     L"PageEditMatrix"},
    {nmCcBtnMatrixOK, EmPageNameKind::control, L"BtnMatrixOK", L"Button", {}, L"PageEditMatrix"},
    {nmCcBtnMatrixCancle,
     EmPageNameKind::control,
     L"BtnMatrixCancle",
     L"Button",
     {},
     L"PageEditMatrix"},
    {nmCcBtnSnapShot, EmPageNameKind::control, L"BtnSnapShot", L"Button"},
    {nmCcBtnAutoFocus, EmPageNameKind::control, L"BtnAutoFocus", L"Button"},
    {nmCcBtnAutoWB, EmPageNameKind::control, L"BtnAutoWB", L"Button"},
    {nmCcBtnSavePrepose, EmPageNameKind::control, L"BtnSavePrepose", L"Button"},
    {nmCcBtnCamPlus, EmPageNameKind::control, L"BtnCamPlus", L"Button"},
    {nmCcBtnCamMinus, EmPageNameKind::control, L"BtnCamMinus", L"Button"},
    {nmCcPreposeA3, EmPageNameKind::control, L"preposeA3", L"Option"},
    {nmCcPreposeA4, EmPageNameKind::control, L"preposeA4", L"Option"},
    {nmCcPreposeA5, EmPageNameKind::control, L"preposeA5", L"Option"},
    {nmCcComboDCamSel, EmPageNameKind::control, L"ComboDCamSel", L"Combo"},
    {nmCcComboItem, EmPageNameKind::templ, L"ComboItem"},
    {nmCcItemText, EmPageNameKind::control, L"ItemText", L"Label", L"ComboItem"},
    {nmCcCheckCam, EmPageNameKind::control, L"CheckCam", L"Option"},
    {nmCcCamSwitchLabel, EmPageNameKind::control, L"CamSwitchLabel", L"Label"},
    {nmCcCamera, EmPageNameKind::control, L"camera", L"Option"},
    {nmCcCtlCam, EmPageNameKind::control, L"ctlCam"},
    {nmCcOptionFileCam, EmPageNameKind::control, L"OptionFileCam", L"Option"},
    {nmCcOptionFullCam, EmPageNameKind::control, L"OptionFullCam", L"Option"},
    {nmCcCaseNoFullCamera, EmPageNameKind::uicase, L"caseNoFullCamera"},
    {nmCcCaseHaveFullCamera, EmPageNameKind::uicase, L"caseHaveFullCamera"},
};
static_assert(IsPageNameTable(kCenterCtrlNames, nmCenterCtrlCount));

constexpr std::wstring_view CenterCtrlName(EmCenterCtrlName id) {
    return PageName(kCenterCtrlNames, id);
}

// The centre-control window of the tablet, whose creation the page's map also names (the
// window binds no centre-control logic: one object per room would fetch and log twice).
enum EmCenterCtrlWindowName : uint8_t { nmCcCenterControlDlg, nmCcCenterCtrlLayout, nmCcWndCount };
inline constexpr TPageName kCenterCtrlWindowNames[] = {
    {nmCcCenterControlDlg, EmPageNameKind::window, L"CenterControlDlg"},
    {nmCcCenterCtrlLayout, EmPageNameKind::control, L"CenterCtrlLayout", L"Container"},
};
static_assert(IsPageNameTable(kCenterCtrlWindowNames, nmCcWndCount));

// The texts of the page.
inline constexpr wchar_t kCcAskShutdown[] = L"是否确认关闭系统";
inline constexpr wchar_t kCcWait[] = L"请稍候...";
inline constexpr wchar_t kCcStarting[] = L"系统正在启动，请稍候...";
inline constexpr wchar_t kCcStopping[] = L"系统正在关闭，请稍候...";
inline constexpr wchar_t kCcStartFailed[] = L"系统启动失败,请稍候重试...";
inline constexpr wchar_t kCcStopFailed[] = L"系统关闭失败,请稍候重试...";
inline constexpr wchar_t kCcAskRecover[] = L"确认恢复参数？";
inline constexpr wchar_t kCcNoMatrixName[] = L"空";
inline constexpr wchar_t kCcMatrixHash[] = L"矩阵名称不可以包含#";

// Ticks of the power flow's timer.
inline constexpr win32::UINT kCcPowerTickMs = 500;
inline constexpr int32_t kCcWaitTicks = 10;
inline constexpr int32_t kCcStartTicks = 60;
inline constexpr int32_t kCcShutdownTicks = 20;

// How long a light check waits for the terminal's answer before it is given back unchanged.
inline constexpr win32::UINT kCcLightAnswerMs = 5000;

// "剩余 %d秒" of the seconds left.
std::wstring CenterCtrlRemainText(int32_t nSeconds);

class CCenterCtrlLogic : public AppFrame::CNotifyUIImpl,
                         public AutoUIFactory::Singleton<CCenterCtrlLogic> {
    APPFRAME_DECLARE_MSG_MAP()
public:
    // The services are not owned and outlive the logic.
    explicit CCenterCtrlLogic(ICenterCtrlServices& services);
    ~CCenterCtrlLogic() override;

    bool OnCreate(DuiLib::TNotifyUI& msg);
    bool OnInit(DuiLib::TNotifyUI& msg);
    bool OnBtnNoticeBack(DuiLib::TNotifyUI& msg);
    bool OnBtnShutdownSys(DuiLib::TNotifyUI& msg);
    bool OnCheckAllLight(DuiLib::TNotifyUI& msg);
    bool OnCheckConfLight(DuiLib::TNotifyUI& msg);
    bool OnCheckBgLight(DuiLib::TNotifyUI& msg);
    bool OnBtnCuitainUp(DuiLib::TNotifyUI& msg);
    bool OnBtnCuitainDown(DuiLib::TNotifyUI& msg);
    bool OnBtnCuitainStop(DuiLib::TNotifyUI& msg);
    bool OnopAll(DuiLib::TNotifyUI& msg);
    bool Oncurtain1(DuiLib::TNotifyUI& msg);
    bool Oncurtain2(DuiLib::TNotifyUI& msg);
    bool Oncurtain3(DuiLib::TNotifyUI& msg);
    bool Oncurtain4(DuiLib::TNotifyUI& msg);
    bool Oncurtain5(DuiLib::TNotifyUI& msg);
    bool Oncurtain6(DuiLib::TNotifyUI& msg);
    bool OnTabSwitch(DuiLib::TNotifyUI& msg);
    bool OnTabMatrix(DuiLib::TNotifyUI& msg);
    bool OnTabScreen(DuiLib::TNotifyUI& msg);
    bool OnTabMonitor(DuiLib::TNotifyUI& msg);
    bool OnTabAirCondition(DuiLib::TNotifyUI& msg);
    bool OnTabCurtain(DuiLib::TNotifyUI& msg);
    bool OnTabRecover(DuiLib::TNotifyUI& msg);
    bool OnBtnSystemCheck(DuiLib::TNotifyUI& msg);
    bool OnBtnSystemRecover(DuiLib::TNotifyUI& msg);

    bool OnDisconnect(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnCerterPowerInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnAllLightInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnConfLightInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnBgLightInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnCenterStateNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnSchTempNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnCurtainStateNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnMonitorStateNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnConfSwitchInfoNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);

    // ---- matrix scenes (CenterCtrlMatrix.cpp) ----
    bool OnBtnEditMatrix1(DuiLib::TNotifyUI& msg);
    bool OnBtnEditMatrix2(DuiLib::TNotifyUI& msg);
    bool OnBtnEditMatrix3(DuiLib::TNotifyUI& msg);
    bool OnBtnEditMatrix4(DuiLib::TNotifyUI& msg);
    bool OnBtnEditMatrix5(DuiLib::TNotifyUI& msg);
    bool OnBtnEditMatrix6(DuiLib::TNotifyUI& msg);
    bool OnBtnAppliMatrix1(DuiLib::TNotifyUI& msg);
    bool OnBtnAppliMatrix2(DuiLib::TNotifyUI& msg);
    bool OnBtnAppliMatrix3(DuiLib::TNotifyUI& msg);
    bool OnBtnAppliMatrix4(DuiLib::TNotifyUI& msg);
    bool OnBtnAppliMatrix5(DuiLib::TNotifyUI& msg);
    bool OnBtnAppliMatrix6(DuiLib::TNotifyUI& msg);
    bool OnBtnMatrixCancle(DuiLib::TNotifyUI& msg);
    bool OnBtnMatrixOK(DuiLib::TNotifyUI& msg);
    bool OnMatrixSceneNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnRQFMatrixCfgNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    const TWQMatrixSceneInfo& GetEditMatrixScene() const { return m_tEditMatrixScene; }

    // ---- document camera and snapshots (CenterCtrlDocCam.cpp) ----
    bool OnComboDCamSel(DuiLib::TNotifyUI& msg);
    bool OnBtnSnapShot(DuiLib::TNotifyUI& msg);
    bool OnBtnAutoFocus(DuiLib::TNotifyUI& msg);
    bool OnBtnAutoWB(DuiLib::TNotifyUI& msg);
    bool OnBtnSavePrepose(DuiLib::TNotifyUI& msg);
    bool OnBtnCamPlus(DuiLib::TNotifyUI& msg);
    bool OnBtnCamMinus(DuiLib::TNotifyUI& msg);
    bool OnBtnCamPlusDown(DuiLib::TNotifyUI& msg);
    bool OnBtnCamMinusDown(DuiLib::TNotifyUI& msg);
    bool OnCheckCam(DuiLib::TNotifyUI& msg);
    bool OnOppreposeA3(DuiLib::TNotifyUI& msg);
    bool OnOppreposeA4(DuiLib::TNotifyUI& msg);
    bool OnOppreposeA5(DuiLib::TNotifyUI& msg);
    bool OnDCamSelectedInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnDCamStateNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnDCamPowerInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnDocSnapShotInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnDocCamPrePosSelInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnDocCamTypeInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnDCamZoomInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnDownloadProgress(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnSetZvFtpRsp(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnSelectComInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    int32_t GetDCamPreset() const { return m_nDCamPreset; }
    uint8_t GetCurDCam() const { return m_byCurDCam; }
    const std::wstring& GetSnapshotDir() const { return m_strSnapshotDir; }
    // The local file name of a snapshot taken at st: "快照_<yyyymmdd_hhmm>.jpg", or with "_n"
    // from n = 1 up while the folder already holds a file of that name.
    static std::wstring SnapshotFileName(const std::wstring& strFolder,
                                         const win32::SYSTEMTIME& st);

    // One tick of the power flow's timer (its callback calls it on the object that started it).
    void OnShutdownTick();
    // The answer of light group nLight (0 all, 1 conference, 2 background) did not come in
    // time (its watch's callback calls it on the object that asked).
    void OnLightAnswerLost(int nLight);

    int32_t GetTickCount() const { return m_nTickCount; }
    int32_t GetCountdown() const { return m_nCountdown; }
    uint32_t GetTemperature() const { return m_wTemperature; }
    // The id of the power flow's running timer, 0 when none runs.
    static win32::UINT_PTR GetShutdownTimer();

private:
    // Each light group: its check, its state field and its command.
    enum class EmLight : uint8_t { all, conf, bg };
    void OnCheckLight(EmLight emLight);
    void OnLightInd(EmLight emLight, DuiLib::WPARAM wParam, DuiLib::LPARAM lParam);
    void StopLightWatch(EmLight emLight);
    void OnCurtainCheck(int nCurtain);
    void RefreshCurtains();
    void SendCurtains(EmCurAction emAction);
    void SelectTab(int nPage);
    // Hides or shows a tab and its companion control; hiding the selected tab selects "Switch".
    void ShowTab(EmCenterCtrlName emTab, EmCenterCtrlName emCompanion, bool bShow);
    void ShowTemperature(uint32_t wTemperature);
    void HideTemperature();
    void ApplyDisplayCheckRule();
    void StopPowerFlow();
    void KillPowerTimer();
    // Sets an option silently, only where it differs.
    void SetSilently(EmCenterCtrlName emName, bool bSelected);
    void EditMatrix(int nScene);
    void ApplyMatrix(int nScene);
    void EnableDCamControls(bool bEnable);
    void RefillDCamList();
    void SelectDCamRow();
    void ApplyDCamProtocol(EmDCamProType emType);
    void RecallPreset(int nPreset);
    // Starts the snapshot's download; false (logged) when it does not start.
    bool StartSnapshotDownload(const std::wstring& strRemoteName);
    void Log(const std::wstring& text);

    ICenterCtrlServices& m_services;
    int32_t m_nTickCount = 0;
    int32_t m_nCountdown = 0;
    uint32_t m_wTemperature = 0;
    uint8_t m_byCurtainNum = 0;
    uint32_t m_abCurtainSel[6] = {};
    TWQMatrixSceneInfo m_atMatrixScene[6] = {};
    TWQMatrixSceneInfo m_tEditMatrixScene = {};
    int32_t m_nDCamPreset = 3;
    uint8_t m_byCurDCam = 0;
    CTerminalFtpOpen m_tFtpOpen;  // m_bFtpOpening: this page asked the terminal to open FTP
    CFtpCtrl m_tFtpCtrl;
    std::wstring m_strSnapshotDir;
    // The local path of the download running or last run.
    std::wstring m_strSnapshotLocal;
};
