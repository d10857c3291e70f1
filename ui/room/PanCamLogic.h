// CPanCamLogic: the room terminal's panoramic cameras on the camera page of the room control
// window "RoomControlDlg" (bound beside CRoomCtrlLogic; no window of its own, no init: the
// terminal's camera configuration fills it). PanCamLogic.cpp: choosing a camera, switching the
// cameras on and off, the press-and-hold buttons and the main menu's shortcut. PanCamPresets.cpp:
// the preset panel (sixteen presets a camera, six a page) and the presets' snapshots, fetched
// one after another by FTP from the terminal into the program's "temp/" folder.
//
// The main menu's panoramic shortcut reads the current camera through PageLinks().GetPanCamSelId,
// which the page fills while it lives.
//
// Names: kPanCamNames, read through PanCamName; the checklist test walks it on the real skin.
// Services: IPanCamServices, handed to the constructor by the logic factory.
//
// UI thread only; the FTP client's worker reaches the page through posted progress messages.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "app/PageNames.h"
#include "protocol/qvxrecords.h"
#include "session/ftpctrl.h"
#include "uiframe/NotifyUIImpl.h"
#include "uiframe/Singleton.h"

class IPanCamServices;

enum EmPanCamName : uint8_t {
    nmPcRoomControlDlg,
    nmPcComboCamSel,
    nmPcComboItem,
    nmPcItemText,
    nmPcCheckStartCam,
    nmPcCheckCamShortCut,
    nmPcBtnCamUp,
    nmPcBtnCamDown,
    nmPcBtnCamLeft,
    nmPcBtnCamRight,
    nmPcBtnViewPlus,
    nmPcBtnViewMinus,
    nmPcBtnFocusPlus,
    nmPcBtnFocusMinus,
    nmPcBtnFocusAuto,
    nmPcBtnBrightPlus,
    nmPcBtnBrightMinus,
    nmPcBtnPosSet,
    nmPcBtnSaveSet,
    nmPcOptionFullCam,
    nmPcOptionFileCam,
    nmPcCamera,
    nmPcCtlCam,
    nmPcSwitch,
    nmPcPagePresetList,
    nmPcPreListSlidetab,
    nmPcTouchListItem,
    nmPcPresetListItem,
    nmPcPresetName,
    nmPcPresetListShotPic,
    nmPcBtnSetPresetName,
    nmPcBtnCamListLeft,
    nmPcBtnCamListRight,
    nmPcBtnPresetAdd,
    nmPcBtnPresetDel,
    nmPcBtnPresetOk,
    nmPcBtnPresetCancel,
    nmPcPageNameSet,
    nmPcEditName,
    nmPcBtnSet,
    nmPcBtnCancle,
    nmPcCaseHaveFullCamera,
    nmPcCaseNoFullCamera,
    nmPanCamCount
};

inline constexpr TPageName kPanCamNames[] = {
    {nmPcRoomControlDlg, EmPageNameKind::window, L"RoomControlDlg"},
    {nmPcComboCamSel, EmPageNameKind::control, L"ComboCamSel", L"Combo"},
    {nmPcComboItem, EmPageNameKind::templ, L"ComboItem"},
    {nmPcItemText, EmPageNameKind::control, L"ItemText", L"Label", L"ComboItem"},
    {nmPcCheckStartCam, EmPageNameKind::control, L"CheckStartCam", L"Option"},
    {nmPcCheckCamShortCut, EmPageNameKind::control, L"CheckCamShortCut", L"Option"},
    {nmPcBtnCamUp, EmPageNameKind::control, L"btnCamUp", L"Button"},
    {nmPcBtnCamDown, EmPageNameKind::control, L"btnCamDown", L"Button"},
    {nmPcBtnCamLeft, EmPageNameKind::control, L"btnCamLeft", L"Button"},
    {nmPcBtnCamRight, EmPageNameKind::control, L"btnCamRight", L"Button"},
    {nmPcBtnViewPlus, EmPageNameKind::control, L"btnViewPlus", L"Button"},
    {nmPcBtnViewMinus, EmPageNameKind::control, L"btnViewMinus", L"Button"},
    {nmPcBtnFocusPlus, EmPageNameKind::control, L"btnFocusPlus", L"Button"},
    {nmPcBtnFocusMinus, EmPageNameKind::control, L"btnFocusMinus", L"Button"},
    {nmPcBtnFocusAuto, EmPageNameKind::control, L"btnFocusAuto", L"Button"},
    {nmPcBtnBrightPlus, EmPageNameKind::control, L"btnBrightPlus", L"Button"},
    {nmPcBtnBrightMinus, EmPageNameKind::control, L"btnBrightMinus", L"Button"},
    {nmPcBtnPosSet, EmPageNameKind::control, L"btnPosSet", L"Button"},
    {nmPcBtnSaveSet, EmPageNameKind::control, L"btnSaveSet", L"Button"},
    {nmPcOptionFullCam, EmPageNameKind::control, L"OptionFullCam", L"Option"},
    {nmPcOptionFileCam, EmPageNameKind::control, L"OptionFileCam", L"Option"},
    {nmPcCamera, EmPageNameKind::control, L"camera", L"Option"},
    {nmPcCtlCam, EmPageNameKind::control, L"ctlCam"},
    {nmPcSwitch, EmPageNameKind::control, L"Switch", L"Option"},
    {nmPcPagePresetList, EmPageNameKind::control, L"PagePresetList", L"Container"},
    {nmPcPreListSlidetab, EmPageNameKind::control, L"preListSlidetab", L"SlideTabLayout"},
    {nmPcTouchListItem, EmPageNameKind::templ, L"TouchListItem"},
    {nmPcPresetListItem, EmPageNameKind::templ, L"PresetListItem"},
    {nmPcPresetName, EmPageNameKind::control, L"PresetName", L"Label", L"PresetListItem"},
    {nmPcPresetListShotPic, EmPageNameKind::control, L"PresetListShotPic", {}, L"PresetListItem"},
    {nmPcBtnSetPresetName, EmPageNameKind::control, L"BtnSetPresetName", L"Button",
     L"PresetListItem"},
    {nmPcBtnCamListLeft, EmPageNameKind::control, L"btnCamListLeft", L"Button"},
    {nmPcBtnCamListRight, EmPageNameKind::control, L"btnCamListRight", L"Button"},
    {nmPcBtnPresetAdd, EmPageNameKind::control, L"BtnPresetAdd", L"Button"},
    {nmPcBtnPresetDel, EmPageNameKind::control, L"BtnPresetDel", L"Button"},
    {nmPcBtnPresetOk, EmPageNameKind::control, L"BtnPresetOk", L"Button"},
    {nmPcBtnPresetCancel, EmPageNameKind::control, L"BtnPresetCancel", L"Button"},
    {nmPcPageNameSet, EmPageNameKind::control, L"PageNameSet", L"Container"},
    {nmPcEditName, EmPageNameKind::control, L"EditName", L"Edit"},
    {nmPcBtnSet, EmPageNameKind::control, L"BtnSet", L"Button"},
    {nmPcBtnCancle, EmPageNameKind::control, L"BtnCancle", L"Button"},
    {nmPcCaseHaveFullCamera, EmPageNameKind::uicase, L"caseHaveFullCamera"},
    {nmPcCaseNoFullCamera, EmPageNameKind::uicase, L"caseNoFullCamera"},
};
static_assert(IsPageNameTable(kPanCamNames, nmPanCamCount));

constexpr std::wstring_view PanCamName(EmPanCamName id) {
    return PageName(kPanCamNames, id);
}

// Texts of the page.
inline constexpr wchar_t kPcCamItem[] = L"全景摄像机%d";
inline constexpr wchar_t kPcSelectFailed[] = L"选择全景摄像机失败";
inline constexpr wchar_t kPcCloseFailed[] = L"摄像机关闭失败";
inline constexpr wchar_t kPcOpenFailed[] = L"摄像机开启失败";
inline constexpr wchar_t kPcNoCamera[] = L"请先选择配置的摄像机";
inline constexpr wchar_t kPcNoPresetSel[] = L"请先选择需要设置的预置位";
inline constexpr wchar_t kPcNoName[] = L"请填写预置位名";
inline constexpr wchar_t kPcSetNameFirst[] = L"请先设置预置位名称";
inline constexpr wchar_t kPcPresetInvalid[] = L"当前选中预置位无效";
inline constexpr wchar_t kPcNoDeleteSel[] = L"请先选择删除项";
inline constexpr wchar_t kPcAskDelete[] = L"确定要删除此预置位";
inline constexpr wchar_t kPcInConf[] = L"会议中，不能进行预置位保存";
inline constexpr wchar_t kPcPresenting[] = L"开启投屏时不能进行预置位保存";
inline constexpr wchar_t kPcSaveFailed[] = L"保存预置位失败";
inline constexpr wchar_t kPcRecallFailed[] = L"调用预置位失败";
inline constexpr wchar_t kPcDeleteFailed[] = L"删除预置位失败";
inline constexpr wchar_t kPcRenameFailed[] = L"预置位名称修改失败";
inline constexpr wchar_t kPcDownloadRefused[] = L"下载全景摄像机预置位图片失败，参数错误!";
inline constexpr wchar_t kPcRemoteFolder[] = L"/usr/snapshot/";
inline constexpr wchar_t kPcSnapshotName[] = L"pancam%d_%d.jpg";
// "pos" of the preset pages in design pixels (the kit scales it).
inline constexpr wchar_t kPcPresetPagesPos[] = L"140,162,1780,852";

inline constexpr int kPcMaxCams = 4;
inline constexpr int kPcPresets = 16;
inline constexpr int kPcPageRows = 6;
// The longest preset name in bytes of the 8-bit code page (the field keeps its terminator).
inline constexpr size_t kPcNameBytes = sizeof(TPanCamName::achPanCamName) - 1;

// "pancam<c>_<n>.jpg".
std::wstring PanCamSnapshotName(int nCam, int nPreset);

// One row of the preset panel.
struct TPanCamPresetItem {
    std::wstring strName;
    int32_t nCam = 0;
    int32_t nPreset = 0;
};

class CPanCamLogic : public AppFrame::CNotifyUIImpl, public AutoUIFactory::Singleton<CPanCamLogic> {
    APPFRAME_DECLARE_MSG_MAP()
public:
    // The services are not owned and outlive the logic.
    explicit CPanCamLogic(IPanCamServices& services);
    ~CPanCamLogic() override;
    CPanCamLogic(const CPanCamLogic&) = delete;
    CPanCamLogic& operator=(const CPanCamLogic&) = delete;

    // ---- cameras (PanCamLogic.cpp) ----
    bool OnBtnCamUpDown(DuiLib::TNotifyUI& msg);
    bool OnCamRightDown(DuiLib::TNotifyUI& msg);
    bool OnBtnCamLeftDown(DuiLib::TNotifyUI& msg);
    bool OnBtnCamDownDown(DuiLib::TNotifyUI& msg);
    bool OnBtnViewPlusDown(DuiLib::TNotifyUI& msg);
    bool OnBtnViewMinusDown(DuiLib::TNotifyUI& msg);
    bool OnBtnFocusPlusDown(DuiLib::TNotifyUI& msg);
    bool OnBtnFocusMinusDown(DuiLib::TNotifyUI& msg);
    bool OnBtnBrightPlusDown(DuiLib::TNotifyUI& msg);
    bool OnBtnBrightMinusDown(DuiLib::TNotifyUI& msg);
    bool OnBtnCamUp(DuiLib::TNotifyUI& msg);
    bool OnCamRight(DuiLib::TNotifyUI& msg);
    bool OnBtnCamLeft(DuiLib::TNotifyUI& msg);
    bool OnBtnCamDown(DuiLib::TNotifyUI& msg);
    bool OnBtnViewPlus(DuiLib::TNotifyUI& msg);
    bool OnBtnViewMinus(DuiLib::TNotifyUI& msg);
    bool OnBtnFocusPlus(DuiLib::TNotifyUI& msg);
    bool OnBtnFocusMinus(DuiLib::TNotifyUI& msg);
    bool OnBtnBrightPlus(DuiLib::TNotifyUI& msg);
    bool OnBtnBrightMinus(DuiLib::TNotifyUI& msg);
    bool OnBtnFocusAuto(DuiLib::TNotifyUI& msg);
    bool OnComboCamSel(DuiLib::TNotifyUI& msg);
    bool OnCheckStartCam(DuiLib::TNotifyUI& msg);
    bool OnCheckCamShortCut(DuiLib::TNotifyUI& msg);
    bool OnPanCamLstNotify(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnSelSelCamInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnPanCamStartInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnSetShortCheck(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnDisconnect(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);

    // ---- presets and snapshots (PanCamPresets.cpp) ----
    bool OnBtnImplePosSet(DuiLib::TNotifyUI& msg);
    bool OnBtnSavePosSet(DuiLib::TNotifyUI& msg);
    bool OnBtnCamListLeft(DuiLib::TNotifyUI& msg);
    bool OnBtnCamListRight(DuiLib::TNotifyUI& msg);
    bool OnPresetListItemSelected(DuiLib::TNotifyUI& msg);
    bool OnBtnSetPresetName(DuiLib::TNotifyUI& msg);
    bool OnBtnPresetAdd(DuiLib::TNotifyUI& msg);
    bool OnBtnSavePanPresetNameSet(DuiLib::TNotifyUI& msg);
    bool OnBtnCancelPanSet(DuiLib::TNotifyUI& msg);
    bool OnBtnPresetOk(DuiLib::TNotifyUI& msg);
    bool OnBtnPresetDel(DuiLib::TNotifyUI& msg);
    bool BtnPresetCancel(DuiLib::TNotifyUI& msg);
    bool OnPanCamPresetSaveNotify(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnPanCamPresetImpleNotify(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnPanCamPresetDeleteNotify(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnPanCamSavePresetNameInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnDownloadProgress(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnSetZvFtpRsp(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnEditSetFocus(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);

    // Read by the main menu (through its link) and the tests.
    int GetCurCam() const { return m_nCurCam; }
    int GetSelCam() const { return m_nSelCam; }
    int GetPresetMode() const { return m_nPresetMode; }
    uint16_t GetPage() const { return m_wPage; }
    int GetSelItem() const { return m_nSelItem; }
    int GetSelPreset() const { return m_nSelPreset; }
    int GetSavedPreset() const { return m_nSavedPreset; }
    const std::vector<TPanCamPresetItem>& GetPresets() const { return m_vecPreset; }
    const std::deque<std::wstring>& GetSnapQueue() const { return m_vecSnapQueue; }
    const TPanCamInfo& GetPanCamInfo() const { return m_tPanCamInfo; }
    // The local path of a snapshot: the program's folder, "temp/", the name.
    std::wstring SnapshotPath(const std::wstring& strName) const;

private:
    void EnablePanCamButtons(bool bEnable);
    void SendMove(DuiLib::TNotifyUI& msg, EmZvAction emAction);
    bool HasDocCamera();
    void SetSilently(EmPanCamName emName, bool bSelected);
    void RefillCombo();
    void Log(const std::wstring& text);

    int CamCount() const;
    std::wstring StoredName(int nCam, int nPreset) const;
    void StoreName(int nCam, int nPreset, const std::wstring& strName);
    void OpenPanel(int nMode);
    void ClosePanel();
    void BuildPresetList();
    void TurnPresetPage(int nPage);
    void UpdatePresetItem(const std::wstring& strName, int nPage, int nPos);
    bool CanSavePanCamPreset();
    void SelectRow(int nPos);
    void RefreshSnapshots();
    bool StartSnapshotDownload(const std::wstring& strName);
    void StartQueueHead();
    void QueueSavedSnapshot();

    IPanCamServices& m_services;
    // ---- cameras ----
    int m_nCurCam = -1;
    TPanCamInfo m_tPanCamInfo{};
    int m_nSelCam = -1;
    // ---- presets ----
    int m_nPresetMode = 2;
    std::vector<TPanCamPresetItem> m_vecPreset;
    uint16_t m_wPage = 0;
    int m_nSelItem = -1;
    int m_nSelPreset = -1;
    std::wstring m_strSelName;
    CFtpCtrl m_ftpCtrl;
    std::deque<std::wstring> m_vecSnapQueue;
    int m_nSavedPreset = -1;
    // A download was started and its end (phase 3) has not come yet; the queue's first name is
    // the one being fetched.
    bool m_bTransferRunning = false;
    // This page asked the terminal to open its FTP server and waits for the answer.
    bool m_bFtpOpening = false;
    // A camera configuration came since the page was made: before it, "no camera" is not known
    // and the menu's shortcut is left alone.
    bool m_bPanCamReported = false;
};
