// The matrix scenes of the centre-control page: the six names on the "Matrix" tab, applying a
// scene, and the name editor.
#include <cwchar>
#include <iterator>
#include <string>

#include "app/GbkField.h"
#include "duilib/PaintManagerUI.h"
#include "protocol/qvxrecordutil.h"
#include "session/zelcenterctrlif.h"
#include "ui/room/CenterCtrlLogic.h"
#include "ui/room/CenterCtrlServices.h"
#include "uiframe/ControlFunctions.h"
#include "win32/codepage.h"

namespace {

// The order must follow the scene ids, because OnMatrixSceneNty indexes this table with the id
// minus one: a record with id 3 writes its name to nmCcTxtMatrixName3.
constexpr EmCenterCtrlName kMatrixLabels[6] = {nmCcTxtMatrixName1, nmCcTxtMatrixName2,
                                               nmCcTxtMatrixName3, nmCcTxtMatrixName4,
                                               nmCcTxtMatrixName5, nmCcTxtMatrixName6};

}  // namespace

bool CCenterCtrlLogic::OnMatrixSceneNty(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    CZelCenterCtrlIF* pCenter = m_services.GetCenterCtrlIF();
    // With no session, or no scene table from it, the handler leaves the labels and the kept
    // records as they were.
    const TWQMatrixSceneInfo* pScenes =
        pCenter != nullptr ? pCenter->GetMatrixSceneInfo() : nullptr;
    if (pScenes == nullptr) return false;
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    for (int i = 0; i < 6; ++i) {
        // The record is kept by its place in the terminal's array, even if its id is rejected
        // below. ApplyMatrix and EditMatrix read it back by that place.
        m_atMatrixScene[i] = pScenes[i];
        const TWQMatrixSceneInfo& tScene = m_atMatrixScene[i];
        // An id outside 1 to 6 would index past kMatrixLabels, so such a record leaves every label
        // untouched.
        if (tScene.bySceneId < 1 || tScene.bySceneId > 6) continue;
        std::wstring strName = GbkFieldText(tScene.achSceneName);
        if (strName.empty()) strName = kCcNoMatrixName;
        AppFrame::SetControlText(strName, pm, CenterCtrlName(kMatrixLabels[tScene.bySceneId - 1]));
    }
    return false;
}

// A non-zero wParam shows the "Matrix" tab and its content, zero hides them.
bool CCenterCtrlLogic::OnRQFMatrixCfgNty(DuiLib::WPARAM wParam, DuiLib::LPARAM, bool&) {
    ShowTab(nmCcMatrix, nmCcCtlMatrix, wParam != 0);
    return false;
}

// nScene is a place from 0 to 5 and is not checked here; the button handlers at the end pass
// constants.
void CCenterCtrlLogic::ApplyMatrix(int nScene) {
    if (CZelCenterCtrlIF* pCenter = m_services.GetCenterCtrlIF()) {
        (void)pCenter->SelMatrixScene(m_atMatrixScene[nScene]);  // nothing is awaited
    }
}

void CCenterCtrlLogic::EditMatrix(int nScene) {
    // The editor works on its own copy, so a scene notice arriving while it is open does not
    // change the record that OnBtnMatrixOK compares with and sends.
    m_tEditMatrixScene = m_atMatrixScene[nScene];
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    wchar_t text[16];
    // Places count from 0 and the caption from 1, so nScene 0 reads 预案1.
    std::swprintf(text, std::size(text), L"预案%d", nScene + 1);
    AppFrame::SetControlText(text, pm, CenterCtrlName(nmCcLbMatrixNoName));
    AppFrame::SetControlText(GbkFieldText(m_tEditMatrixScene.achSceneName), pm,
                             CenterCtrlName(nmCcEditMatrixName));
    AppFrame::SetControlVisible(true, pm, CenterCtrlName(nmCcPageEditMatrix));
}

bool CCenterCtrlLogic::OnBtnMatrixOK(DuiLib::TNotifyUI&) {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    const std::wstring strName = AppFrame::GetControlText(pm, CenterCtrlName(nmCcEditMatrixName));
    // A name with '#' is refused with the editor left open, so the text can be corrected.
    if (strName.find(L'#') != std::wstring::npos) {
        m_services.ShowMessageBox(kCcMatrixHash);
        return true;
    }
    // The name goes into the record's field cut at a whole character (the edit box holds at most
    // as many characters as the field has bytes, so only double-byte text can be cut).
    TWQMatrixSceneInfo tEdited = m_tEditMatrixScene;
    // Only the name of the copied record is replaced; its scene id and the other fields go back to
    // the terminal as they came.
    SetGbkField(tEdited.achSceneName, strName);
    // The names are compared after the cut, so text that differs only in the part that did not fit
    // sends nothing.
    if (!QvxSameText(tEdited.achSceneName, m_tEditMatrixScene.achSceneName)) {
        m_tEditMatrixScene = tEdited;
        if (CZelCenterCtrlIF* pCenter = m_services.GetCenterCtrlIF()) {
            (void)pCenter->SetMatrixScene(&m_tEditMatrixScene);  // UI_SET_MATRIX_SCENE_IND
        }
    }
    AppFrame::SetControlVisible(false, pm, CenterCtrlName(nmCcPageEditMatrix));
    return true;
}

// The typed text is simply left in the edit box; EditMatrix fills it again at the next opening.
bool CCenterCtrlLogic::OnBtnMatrixCancle(DuiLib::TNotifyUI&) {
    AppFrame::SetControlVisible(false, GetPaintManager(), CenterCtrlName(nmCcPageEditMatrix));
    return true;
}

// clang-format off
bool CCenterCtrlLogic::OnBtnEditMatrix1(DuiLib::TNotifyUI&) { EditMatrix(0); return true; }
// The number in the handler's name counts from 1, the argument from 0.
bool CCenterCtrlLogic::OnBtnEditMatrix2(DuiLib::TNotifyUI&) { EditMatrix(1); return true; }
bool CCenterCtrlLogic::OnBtnEditMatrix3(DuiLib::TNotifyUI&) { EditMatrix(2); return true; }
bool CCenterCtrlLogic::OnBtnEditMatrix4(DuiLib::TNotifyUI&) { EditMatrix(3); return true; }
bool CCenterCtrlLogic::OnBtnEditMatrix5(DuiLib::TNotifyUI&) { EditMatrix(4); return true; }
bool CCenterCtrlLogic::OnBtnEditMatrix6(DuiLib::TNotifyUI&) { EditMatrix(5); return true; }
bool CCenterCtrlLogic::OnBtnAppliMatrix1(DuiLib::TNotifyUI&) { ApplyMatrix(0); return true; }
bool CCenterCtrlLogic::OnBtnAppliMatrix2(DuiLib::TNotifyUI&) { ApplyMatrix(1); return true; }
bool CCenterCtrlLogic::OnBtnAppliMatrix3(DuiLib::TNotifyUI&) { ApplyMatrix(2); return true; }
bool CCenterCtrlLogic::OnBtnAppliMatrix4(DuiLib::TNotifyUI&) { ApplyMatrix(3); return true; }
bool CCenterCtrlLogic::OnBtnAppliMatrix5(DuiLib::TNotifyUI&) { ApplyMatrix(4); return true; }
bool CCenterCtrlLogic::OnBtnAppliMatrix6(DuiLib::TNotifyUI&) { ApplyMatrix(5); return true; }
// clang-format on
