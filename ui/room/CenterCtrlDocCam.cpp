// The document cameras of the centre-control page: the camera list by the serial ports' device
// types, power, zoom, auto focus and white balance, the three presets, the camera tab, and the
// snapshot: the terminal photographs the current preset, the page downloads the picture from
// the terminal's FTP server into the "configure.ini" snapshot folder under a dated name.
#include <cwchar>
#include <filesystem>
#include <iterator>
#include <map>
#include <string>

#include "app/ConfigureIni.h"
#include "app/UIMsgDef.h"
#include "app/UIUtility.h"
#include "duilib/ComboUI.h"
#include "duilib/ControlUI.h"
#include "duilib/OptionUI.h"
#include "duilib/PaintManagerUI.h"
#include "protocol/uimsgid.h"
#include "session/zelcenterctrlif.h"
#include "session/zelconfigif.h"
#include "ui/room/CenterCtrlLogic.h"
#include "ui/room/CenterCtrlServices.h"
#include "uiframe/AppFrame.h"
#include "uiframe/ControlFunctions.h"
#include "win32/codepage.h"
#include "win32/systime.h"

namespace {

// EnableDCamControls switches this set as a block. The power check nmCcCheckCam is left out on
// purpose of use: it must stay usable while the camera is off, so its enabled state is handled
// separately.
constexpr EmCenterCtrlName kDCamControls[] = {nmCcBtnSnapShot,    nmCcBtnAutoFocus, nmCcBtnAutoWB,
                                              nmCcBtnSavePrepose, nmCcBtnCamPlus,   nmCcBtnCamMinus,
                                              nmCcPreposeA3,      nmCcPreposeA4,    nmCcPreposeA5};
constexpr EmCenterCtrlName kPresets[3] = {nmCcPreposeA3, nmCcPreposeA4, nmCcPreposeA5};
// Held by m_byCurDCam when the switch back to camera 0 could not be sent. It equals none of the
// indices 0 to 2, so SelectDCamRow falls to its default and picks row -1.
constexpr uint8_t kNoDCam = 0xFF;
// One past the last index of kPresets, so each use of the preset as an index needs a check for 0
// to 2 first. The snapshot handlers compare with this value, and OnDisconnect stores the same 3.
constexpr int32_t kNoPreset = 3;

// The index is the key of the controller's camera map and also the tag of a list row. An index
// above 2 gives an empty text, not a null pointer.
const wchar_t* DCamText(uint8_t byIndex) {
    switch (byIndex) {
        case 0:
            return L"DOCCAM口文档摄像机";
        case 1:
            return L"COM2口文档摄像机";
        case 2:
            return L"COM3口文档摄像机";
        default:
            return L"";
    }
}

// The two serial ports hold document cameras: COM2, COM3.
void ComCameras(CZelCenterCtrlIF* pCenter, bool& bCom2, bool& bCom3) {
    // The array is read at two places: entry 0 is COM2 and entry 1 is COM3. Without a controller
    // or an array both answers are false, so the list then keeps neither port's camera.
    const EmComType* pCom = pCenter != nullptr ? pCenter->GetSelectCom() : nullptr;
    bCom2 = pCom != nullptr && pCom[0] == emDCam;
    bCom3 = pCom != nullptr && pCom[1] == emDCam;
}

// Pads the parts of a date so that names have a fixed width: 7 becomes "07" and 12 stays "12".
std::wstring TwoDigits(int n) {
    wchar_t text[8];
    std::swprintf(text, std::size(text), n < 10 ? L"0%d" : L"%d", n);
    return text;
}

}  // namespace

void CCenterCtrlLogic::Log(const std::wstring& text) {
    m_services.AddMsg(text);
}

void CCenterCtrlLogic::EnableDCamControls(bool bEnable) {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    for (EmCenterCtrlName emName : kDCamControls)
        AppFrame::SetControlEnabled(bEnable, pm, CenterCtrlName(emName));
}

void CCenterCtrlLogic::ApplyDCamProtocol(EmDCamProType emType) {
    // Any other protocol value leaves the three controls as they were. VISCA shows them and PELCO
    // hides them, which fits the state handler, where a PELCO camera counts as on and needs no
    // power check.
    if (emType != emVISCAPro && emType != emPELCOPro) return;
    const bool bShow = emType == emVISCAPro;
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    for (EmCenterCtrlName emName : {nmCcCheckCam, nmCcBtnAutoWB, nmCcCamSwitchLabel})
        AppFrame::SetControlVisible(bShow, pm, CenterCtrlName(emName));
}

// ---- camera state and list ----

bool CCenterCtrlLogic::OnDCamStateNty(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    // Redraws the camera part from what the controller holds now; the message itself carries
    // nothing. The order is tab and options first, then the list, then power, preset and protocol
    // of the current camera.
    CZelCenterCtrlIF* pCenter = m_services.GetCenterCtrlIF();
    if (pCenter == nullptr) return false;
    std::map<uint8_t, TCentreDCamCfg> mapCams;
    pCenter->GetDCamMap(mapCams);
    CZelConfigIF* pConfig = m_services.GetConfigIF();
    const uint8_t byPanCams = pConfig != nullptr ? pConfig->GetPanCamInfo().byPanCamNum : 0;
    bool bUsed = false;
    // One camera in use is enough to keep the document-camera option, whichever port it is on.
    for (const auto& [byIndex, tCfg] : mapCams) bUsed = bUsed || tCfg.bDCamUsed != 0;
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    if (!bUsed) {
        AppFrame::SetControlVisible(false, pm, CenterCtrlName(nmCcOptionFileCam));
        // Without a document camera the tab is still worth showing if there are pan cameras. Only
        // when both are missing does the whole tab go, and ShowTab then moves the selection away
        // from it.
        if (byPanCams == 0) {
            ShowTab(nmCcCamera, nmCcCtlCam, false);
        } else {
            AppFrame::SetOptionSelected(true, pm, CenterCtrlName(nmCcOptionFullCam));
        }
        return false;
    }
    AppFrame::SetControlVisible(true, pm, CenterCtrlName(nmCcCamera));
    AppFrame::SetControlVisible(true, pm, CenterCtrlName(nmCcCtlCam));
    if (!AppFrame::IsOptionSelected(pm, CenterCtrlName(nmCcOptionFileCam)))
        AppFrame::SetControlVisible(true, pm, CenterCtrlName(nmCcOptionFileCam));
    // Here document cameras exist but pan cameras do not, so the document option becomes the
    // selected one and the other is hidden. The two DoCase names choose the matching layout.
    if (byPanCams == 0) {
        AppFrame::SetOptionSelected(true, pm, CenterCtrlName(nmCcOptionFileCam));
        AppFrame::SetControlVisible(false, pm, CenterCtrlName(nmCcOptionFullCam));
        pm->DoCase(CenterCtrlName(nmCcCaseNoFullCamera));
    } else {
        pm->DoCase(CenterCtrlName(nmCcCaseHaveFullCamera));
    }
    // The refill may ask for camera 0 when the current port lost its camera. m_byCurDCam keeps the
    // old index until the answer, so the lines below may still describe the old camera; the answer
    // posts this notice again and the page is redrawn.
    RefillDCamList();

    // Starts zeroed, so a field the controller does not fill reads as zero and not as stack
    // contents.
    TCentreDCamCfg tCfg{};
    pCenter->GetDCamCfg(tCfg, m_byCurDCam);
    // A PELCO camera cannot report its power: it counts as on.
    const EmDCamPower emPower =
        tCfg.emDcamProType == emPELCOPro ? emDCamPowerOn : tCfg.emDCamPowerMode;
    const bool bOn = emPower == emDCamPowerOn;
    AppFrame::SetOptionSelected(bOn, pm, CenterCtrlName(nmCcCheckCam));
    if (bOn) {
        EnableDCamControls(true);
        AppFrame::SetControlEnabled(true, pm, CenterCtrlName(nmCcCheckCam));
        // Stored before the option is selected: RecallPreset compares with this field, so a
        // selectchanged raised by the selection below finds the same preset and sends no command.
        m_nDCamPreset = static_cast<int32_t>(tCfg.emDCamRecallNum);
        // The value may be 3, for no preset, which would index past the end of kPresets.
        if (m_nDCamPreset >= 0 && m_nDCamPreset < 3)
            AppFrame::SetOptionSelected(true, pm, CenterCtrlName(kPresets[m_nDCamPreset]));
    } else {
        EnableDCamControls(false);
        // A camera that is powered down cannot be switched from here, so its check is disabled
        // too. For a plain power-off the check is left as it is, so that the camera can be turned
        // on again.
        if (emPower == emDCamPowerDown)
            AppFrame::SetControlEnabled(false, pm, CenterCtrlName(nmCcCheckCam));
    }
    ApplyDCamProtocol(tCfg.emDcamProType);
    return false;
}

bool CCenterCtrlLogic::OnDocCamTypeInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool&) {
    // wParam carries the protocol type and counts only when lParam is not zero; otherwise the
    // controls stay as they are.
    if (lParam != 0) ApplyDCamProtocol(static_cast<EmDCamProType>(wParam));
    return false;
}

void CCenterCtrlLogic::RefillDCamList() {
    // Rebuilds the combo from the camera map. Rows are left out when a port has no document
    // camera, so row number and camera index can differ; the row's tag keeps the index for
    // OnComboDCamSel.
    CZelCenterCtrlIF* pCenter = m_services.GetCenterCtrlIF();
    if (pCenter == nullptr) return;
    std::map<uint8_t, TCentreDCamCfg> mapCams;
    pCenter->GetDCamMap(mapCams);
    bool bCom2 = false, bCom3 = false;
    ComCameras(pCenter, bCom2, bCom3);
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    DuiLib::CControlUI* pControl = AppFrame::FindControl(pm, CenterCtrlName(nmCcComboDCamSel));
    auto* pCombo = pControl != nullptr
                       ? static_cast<DuiLib::CComboUI*>(pControl->GetInterface(L"Combo"))
                       : nullptr;
    if (pCombo == nullptr) return;
    pCombo->RemoveAll();
    AppFrame::IControlFactory* pFactory = AppFrame::IControlFactory::GetInstance();
    for (const auto& [byIndex, tCfg] : mapCams) {
        // Camera 0 has a port of its own and is not filtered. With cameras 0, 1 and 2 in the map,
        // COM2 without a camera and COM3 with one, the rows are row 0 with tag 0 and row 1 with
        // tag 2.
        if ((byIndex == 1 && !bCom2) || (byIndex == 2 && !bCom3)) continue;
        DuiLib::CControlUI* pRow =
            pFactory != nullptr ? pFactory->CreateControl(CenterCtrlName(nmCcComboItem)) : nullptr;
        if (pRow == nullptr) break;
        // An accepted row belongs to the combo from here on. A refused one still belongs to this
        // method and has to be deleted, or it would leak.
        if (!pCombo->Add(pRow)) {
            delete pRow;
            break;
        }
        AppFrame::SetControlText(DCamText(byIndex), pm, CenterCtrlName(nmCcItemText), pRow);
        pRow->SetTag(byIndex);
    }
    if ((m_byCurDCam == 1 && !bCom2) || (m_byCurDCam == 2 && !bCom3)) {
        // The current camera's port holds something else now: back to the first camera.
        if (pCenter->SelectDCam(0) != 0) m_byCurDCam = kNoDCam;
        // No row is selected yet. The answer to SelectDCam comes as UI_DCAM_SELECTED_IND, whose
        // handler posts the state notice; that refills the list and selects the row for the new
        // camera.
        return;
    }
    SelectDCamRow();
}

void CCenterCtrlLogic::SelectDCamRow() {
    // Turns the current camera into a row by the same rule that RefillDCamList uses to leave rows
    // out. The two must change together, or the combo would mark a different camera from the one
    // in use.
    DuiLib::CControlUI* pControl =
        AppFrame::FindControl(GetPaintManager(), CenterCtrlName(nmCcComboDCamSel));
    auto* pCombo = pControl != nullptr
                       ? static_cast<DuiLib::CComboUI*>(pControl->GetInterface(L"Combo"))
                       : nullptr;
    if (pCombo == nullptr) return;
    bool bCom2 = false, bCom3 = false;
    ComCameras(m_services.GetCenterCtrlIF(), bCom2, bCom3);
    int nRow = -1;
    switch (m_byCurDCam) {
        case 0:
            nRow = 0;
            break;
        case 1:
            nRow = bCom2 ? 1 : 0;
            break;
        case 2:
            // Camera 2 comes after the COM2 row if there is one: row 2 with both ports, row 1 with
            // COM3 alone. If COM3 holds no document camera, the first row is taken.
            nRow = !bCom3 ? 0 : (bCom2 ? 2 : 1);
            break;
        default:
            nRow = -1;
            break;
    }
    pCombo->SelectItem(nRow);
}

bool CCenterCtrlLogic::OnSelectComInd(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    // A port's device type decides whether its camera has a row, so a change of type needs a new
    // list.
    RefillDCamList();
    return false;
}

bool CCenterCtrlLogic::OnComboDCamSel(DuiLib::TNotifyUI& msg) {
    auto* pCombo = msg.pSender != nullptr
                       ? static_cast<DuiLib::CComboUI*>(msg.pSender->GetInterface(L"Combo"))
                       : nullptr;
    // wParam is the chosen row. The range check comes before GetItemAt, whose result is used at
    // once without a null test.
    const int nRow = static_cast<int>(msg.wParam);
    if (pCombo == nullptr || nRow < 0 || nRow >= pCombo->GetCount()) return true;
    const DuiLib::UINT_PTR tag = pCombo->GetItemAt(nRow)->GetTag();
    // The tag, not the row, names the camera. Picking the current camera sends nothing, which also
    // covers an itemselect raised when SelectDCamRow sets the row. m_byCurDCam itself changes only
    // when the answer arrives.
    if (tag != m_byCurDCam) {
        if (CZelCenterCtrlIF* pCenter = m_services.GetCenterCtrlIF()) {
            (void)pCenter->SelectDCam(static_cast<uint8_t>(tag));  // UI_DCAM_SELECTED_IND
        }
    }
    return true;
}

bool CCenterCtrlLogic::OnDCamSelectedInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool&) {
    // A non-zero wParam means success and lParam is then the camera index. The state notice is
    // posted to all windows, so this page refreshes through OnDCamStateNty like the others.
    if (wParam != 0) {
        m_byCurDCam = static_cast<uint8_t>(lParam);
        m_services.PostToAllWindows(UI_DCAM_STATE_NTY, 0, 0);
        return false;
    }
    Log(L"选择文档摄像机失败");
    // The combo already shows the row the user picked, so it is put back to the camera still in
    // use.
    SelectDCamRow();
    return false;
}

// ---- power, presets, zoom ----

bool CCenterCtrlLogic::OnCheckCam(DuiLib::TNotifyUI&) {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    const bool bSelected = AppFrame::IsOptionSelected(pm, CenterCtrlName(nmCcCheckCam));
    CZelCenterCtrlIF* pCenter = m_services.GetCenterCtrlIF();
    TCentreDCamCfg tCfg{};
    if (pCenter != nullptr) pCenter->GetDCamCfg(tCfg, m_byCurDCam);
    // If the check already agrees with the known power state, the change did not ask for anything
    // new, for example when a failed switch put the check back. Returning here keeps such a change
    // from sending a command.
    if ((tCfg.emDCamPowerMode == emDCamPowerOn) == bSelected) return true;
    // The controls follow the requested state at once, before the terminal has answered.
    // OnDCamPowerInd turns them back if the request fails.
    EnableDCamControls(bSelected);
    // Locked until OnDCamPowerInd, so a second power command cannot be started from the page while
    // the first is open.
    AppFrame::SetControlEnabled(false, pm, CenterCtrlName(nmCcCheckCam));
    if (pCenter != nullptr) {
        // The terminal's notice updates the page; a lost post changes nothing here.
        (void)pCenter->SetDCamPower(bSelected ? emDCamPowerOn
                                              : emDCamPowerOff);  // UI_DCAM_POWER_IND
    }
    return true;
}

bool CCenterCtrlLogic::OnDCamPowerInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool&) {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    // Released for success and failure alike, because OnCheckCam locked it for both.
    AppFrame::SetControlEnabled(true, pm, CenterCtrlName(nmCcCheckCam));
    if (wParam != 0) return false;
    // lParam repeats the requested power. If switching on failed, the controls are disabled again
    // and the check is cleared; if switching off failed, both go back to on.
    const bool bAskedOn = lParam == emDCamPowerOn;
    EnableDCamControls(!bAskedOn);
    Log(bAskedOn ? L"开启文档摄像机失败" : L"关闭文档摄像机失败");
    AppFrame::SetOptionSelected(!bAskedOn, pm, CenterCtrlName(nmCcCheckCam));
    return false;
}

void CCenterCtrlLogic::RecallPreset(int nPreset) {
    // The current preset is not recalled again. The field is not changed here: it takes the new
    // number from the state notice, so it keeps describing what the terminal last reported.
    if (m_nDCamPreset == nPreset) return;
    if (CZelCenterCtrlIF* pCenter = m_services.GetCenterCtrlIF()) {
        // The terminal's notice updates the page; a lost post changes nothing here.
        (void)pCenter->RecallDCamPreset(static_cast<EmDCamRecallNum>(nPreset));
    }
}

bool CCenterCtrlLogic::OnOppreposeA3(DuiLib::TNotifyUI&) {
    RecallPreset(0);
    return true;
}
bool CCenterCtrlLogic::OnOppreposeA4(DuiLib::TNotifyUI&) {
    RecallPreset(1);
    return true;
}
bool CCenterCtrlLogic::OnOppreposeA5(DuiLib::TNotifyUI&) {
    RecallPreset(2);
    return true;
}

bool CCenterCtrlLogic::OnBtnSavePrepose(DuiLib::TNotifyUI&) {
    if (CZelCenterCtrlIF* pCenter = m_services.GetCenterCtrlIF()) {
        // The terminal's notice updates the page; a lost post changes nothing here.
        (void)pCenter->SetDCamPreset(static_cast<EmDCamPresetNum>(m_nDCamPreset));
    }
    return true;
}

bool CCenterCtrlLogic::OnDocCamPrePosSelInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool&) {
    // Success needs no work here, since the state notice brings the new preset. The rest undoes
    // the mark that the user's click left on the page.
    if (wParam != 0) return false;
    const wchar_t* kTexts[3] = {L"文档摄像机预置位A3设置失败", L"文档摄像机预置位A4设置失败",
                                L"文档摄像机预置位A5设置失败"};
    Log(lParam >= 0 && lParam < 3 ? kTexts[lParam] : L"");
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    // The last known preset is marked again. With A3 current (0) and a failed A5 (lParam 2), the
    // A5 text is logged and A3 is selected. With no known preset, the refused option is just
    // cleared.
    if (m_nDCamPreset >= 0 && m_nDCamPreset < 3) {
        AppFrame::SetOptionSelected(true, pm, CenterCtrlName(kPresets[m_nDCamPreset]));
    } else if (lParam >= 0 && lParam < 3) {
        AppFrame::SetOptionSelected(false, pm, CenterCtrlName(kPresets[lParam]));
    }
    return false;
}

// Zoom lasts as long as the button is held: buttondown sends the start and the click on release
// sends the stop in the same direction. Both halves are needed, or the lens would be left moving.
bool CCenterCtrlLogic::OnBtnCamPlusDown(DuiLib::TNotifyUI&) {
    // The terminal's notice updates the page; a lost post changes nothing here.
    if (CZelCenterCtrlIF* pCenter = m_services.GetCenterCtrlIF())
        (void)pCenter->SetDCamZoom(emDCamZoomTele, emZvStart);
    return true;
}
bool CCenterCtrlLogic::OnBtnCamMinusDown(DuiLib::TNotifyUI&) {
    // The terminal's notice updates the page; a lost post changes nothing here.
    if (CZelCenterCtrlIF* pCenter = m_services.GetCenterCtrlIF())
        (void)pCenter->SetDCamZoom(emDCamZoomWide, emZvStart);
    return true;
}
bool CCenterCtrlLogic::OnBtnCamPlus(DuiLib::TNotifyUI&) {
    // The terminal's notice updates the page; a lost post changes nothing here.
    if (CZelCenterCtrlIF* pCenter = m_services.GetCenterCtrlIF())
        (void)pCenter->SetDCamZoom(emDCamZoomTele, emZvStop);
    // Both zoom buttons are locked after the stop until OnDCamZoomInd, so a new movement cannot
    // begin from the page before the terminal has answered.
    AppFrame::SetControlEnabled(false, GetPaintManager(), CenterCtrlName(nmCcBtnCamPlus));
    AppFrame::SetControlEnabled(false, GetPaintManager(), CenterCtrlName(nmCcBtnCamMinus));
    return true;
}
bool CCenterCtrlLogic::OnBtnCamMinus(DuiLib::TNotifyUI&) {
    // The terminal's notice updates the page; a lost post changes nothing here.
    if (CZelCenterCtrlIF* pCenter = m_services.GetCenterCtrlIF())
        (void)pCenter->SetDCamZoom(emDCamZoomWide, emZvStop);
    AppFrame::SetControlEnabled(false, GetPaintManager(), CenterCtrlName(nmCcBtnCamPlus));
    AppFrame::SetControlEnabled(false, GetPaintManager(), CenterCtrlName(nmCcBtnCamMinus));
    return true;
}
// The result is not looked at: the buttons come back on failure too, otherwise one failed zoom
// would leave them locked.
bool CCenterCtrlLogic::OnDCamZoomInd(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    AppFrame::SetControlEnabled(true, GetPaintManager(), CenterCtrlName(nmCcBtnCamPlus));
    AppFrame::SetControlEnabled(true, GetPaintManager(), CenterCtrlName(nmCcBtnCamMinus));
    return false;
}

bool CCenterCtrlLogic::OnBtnAutoFocus(DuiLib::TNotifyUI&) {
    // The terminal's notice updates the page; a lost post changes nothing here.
    if (CZelCenterCtrlIF* pCenter = m_services.GetCenterCtrlIF())
        (void)pCenter->SetDCamAFMode(emDCamAFOn);
    return true;
}
// ApplyDCamProtocol hides this button for a PELCO camera, so the command is meant for VISCA
// cameras.
bool CCenterCtrlLogic::OnBtnAutoWB(DuiLib::TNotifyUI&) {
    // The terminal's notice updates the page; a lost post changes nothing here.
    if (CZelCenterCtrlIF* pCenter = m_services.GetCenterCtrlIF())
        (void)pCenter->SetDCamWBMode(emDcamWBAuto);
    return true;
}

// ---- snapshot ----

bool CCenterCtrlLogic::OnBtnSnapShot(DuiLib::TNotifyUI&) {
    // The picture on the terminal is named after the preset number, so without a preset there
    // would be no file to fetch. OnDocSnapShotInd continues once the terminal reports the picture
    // taken.
    if (m_nDCamPreset == kNoPreset) {
        m_services.ShowMessageBox(L"请先设置文档摄像机预置位");
        return true;
    }
    // A closed FTP server is asked to open; the snapshot goes at once all the same.
    (void)m_tFtpOpen.Request(m_services);
    if (CZelCenterCtrlIF* pCenter = m_services.GetCenterCtrlIF()) {
        (void)pCenter->SetDocSetSnapShotCmd();  // UI_DOC_SNAPSHOT_IND
    }
    return true;
}

bool CCenterCtrlLogic::OnSetZvFtpRsp(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    // A failure keeps the request pending, so a later answer still closed reports it again.
    if (m_tFtpOpen.OnAnswer(m_services) == CTerminalFtpOpen::EmAnswer::failed)
        Log(kFtpOpenFailedText);
    return false;
}

bool CCenterCtrlLogic::OnDocSnapShotInd(DuiLib::WPARAM wParam, DuiLib::LPARAM, bool&) {
    // Tested again because the answer comes later, and a disconnect in between sets the preset
    // back to 3.
    if (m_nDCamPreset == kNoPreset) {
        m_services.ShowMessageBox(L"请先选择预置位");
        return false;
    }
    if (wParam == 0) {
        Log(L"文档摄像机快照生成失败");
        return false;
    }
    // Resolved at the first snapshot and kept for the following ones.
    if (m_strSnapshotDir.empty()) m_strSnapshotDir = m_services.ResolveSnapshotFolder();
    (void)MakeDirectories(m_strSnapshotDir);  // a missing folder fails the download itself
    wchar_t name[32];
    // The name follows the preset that is current when the answer arrives: preset 1 gives
    // "document_1.jpg".
    std::swprintf(name, std::size(name), L"document_%d.jpg", m_nDCamPreset);
    if (!StartSnapshotDownload(name)) Log(L"文档摄像机快照下载失败");
    return false;
}

std::wstring CCenterCtrlLogic::SnapshotFileName(const std::wstring& strFolder,
                                                const win32::SYSTEMTIME& st) {
    // The stamp ends at the minute: month 3, day 5, at 9:07 gives a year followed by "0305_0907".
    // Two snapshots within one minute would share it, which is why the loop below looks for a free
    // name.
    const std::wstring strDate = std::to_wstring(st.wYear) + TwoDigits(st.wMonth) +
                                 TwoDigits(st.wDay) + L"_" + TwoDigits(st.wHour) +
                                 TwoDigits(st.wMinute);
    std::wstring strName = L"快照_" + strDate + L".jpg";
    // Passing the error code selects the overload of exists that does not throw, so a file system
    // error stays inside this method.
    std::error_code ec;
    // File names go to the file system as UTF-8.
    auto exists = [&](const std::wstring& name) {
        return std::filesystem::exists(std::filesystem::path(win32::WideToUtf8(strFolder + name)),
                                       ec);
    };
    // The plain name is tried first, then the same stamp with "_1", "_2" and so on until no such
    // file exists, so an earlier picture is not overwritten.
    for (int n = 1; exists(strName); ++n)
        strName = L"快照_" + strDate + L"_" + std::to_wstring(n) + L".jpg";
    return strName;
}

bool CCenterCtrlLogic::StartSnapshotDownload(const std::wstring& strRemoteName) {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    // The paint window receives UI_DOC_CAM_DOWNLOAD_PROGRESS, which leads to OnDownloadProgress.
    const win32::HWND hWnd = pm != nullptr ? pm->GetPaintWindow() : nullptr;
    // The set-up returns a failure text, or null when the connection is ready. The caller logs a
    // general line after the specific one written here.
    if (const wchar_t* szFailure =
            SetUpTerminalFtp(m_tFtpCtrl, m_services, hWnd, UI_DOC_CAM_DOWNLOAD_PROGRESS)) {
        Log(szFailure);
        return false;
    }
    const std::wstring strRemote = L"/usr/snapshot/" + strRemoteName;
    win32::SYSTEMTIME st{};
    win32::GetLocalTime(&st);
    // Folder and name are joined without a separator, so the folder has to end with one.
    const std::wstring strLocal = m_strSnapshotDir + SnapshotFileName(m_strSnapshotDir, st);
    // Zero means that the download did not start. Any other result says only that it is running;
    // success or failure comes later with the last progress message.
    if (m_tFtpCtrl.Download(strRemote.c_str(), strLocal.c_str(), CFtpCtrl::kTypeBinary,
                            kTerminalFtpAgent, FALSE) == 0) {
        Log(L"文档摄像机快照文件下载失败，参数错误!");
        return false;
    }
    // Remembered only once the download has started, because OnDownloadProgress takes the name for
    // its message from here.
    m_strSnapshotLocal = strLocal;
    return true;
}

bool CCenterCtrlLogic::OnDownloadProgress(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool&) {
    // Messages of the earlier phases are ignored; only the last one ends the session and reports.
    if (wParam != CFtpCtrl::kPhaseDone) return false;
    // Keeps the part after the last slash of either kind, so the message shows the file name
    // without its folder. A path without a slash is used whole.
    const size_t nSlash = m_strSnapshotLocal.find_last_of(L"/\\");
    const std::wstring strName =
        nSlash == std::wstring::npos ? m_strSnapshotLocal : m_strSnapshotLocal.substr(nSlash + 1);
    // The session is closed before the result is looked at, so success and failure both release
    // it.
    m_tFtpCtrl.Close();
    if (lParam != 0) {
        std::wstring strError;
        // An unknown code leaves the text empty and the generic message shows.
        (void)m_tFtpCtrl.GetFtpErrorText(static_cast<uint32_t>(lParam), strError);
        m_services.PrintScreen(L"文档摄像机快照下载出错，错误原因：" + strError);
        Log(L"文档摄像机快照下载出错");
        return false;
    }
    m_services.PrintScreen(L"文档摄像机快照下载成功");
    Log(L"快照“" + strName + L"”保存成功");
    return false;
}
