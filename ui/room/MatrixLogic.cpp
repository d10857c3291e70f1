/*
 * Answers the buttons of a panel by switching its looks and filling its two lists. The edit and
 * save clicks each run their own page case, and both cancel buttons run the one that brings back
 * the matrix view. A press on apply finds the input list, fills it row by row from a template, and
 * goes on to the output list only when the input side succeeded. The list pointers are looked up
 * again at each press.
 */
#include "ui/room/MatrixLogic.h"

#include "app/LogicRegistry.h"
#include "app/PageHandlers.h"
#include "duilib/ContainerUI.h"
#include "duilib/ControlUI.h"
#include "duilib/PaintManagerUI.h"
#include "ui/room/MatrixServices.h"
#include "uiframe/AppFrame.h"
#include "uiframe/ControlFunctions.h"

ZEL_PROVIDE_PAGE(CMatrixLogic, CMatrixServices)

APPFRAME_BEGIN_MSG_MAP(CMatrixLogic)
MSG_NOTIFY(L"click", MatrixName(nmMxBtnEditPreplan), OnBtnEditPreplan)
MSG_NOTIFY(L"click", MatrixName(nmMxBtnSavePreplan), OnBtnSavePreplan)
MSG_NOTIFY(L"click", MatrixName(nmMxBtnApplyPreplan), OnBtnApplyPreplan)
MSG_NOTIFY(L"click", MatrixName(nmMxBtnEditUISave), OnBtnEditUISave)
MSG_NOTIFY(L"click", MatrixName(nmMxBtnEditUIApply), OnBtnEditUIApply)
MSG_NOTIFY(L"click", MatrixName(nmMxBtnEditUIDelete), OnBtnEditUIDelete)
MSG_NOTIFY(L"click", MatrixName(nmMxBtnSaveUISave), OnBtnSaveUISave)
MSG_NOTIFY(L"click", MatrixName(nmMxBtnEditUICancel), OnBtnEditUICancel)
MSG_NOTIFY(L"click", MatrixName(nmMxBtnSaveUICancel), OnBtnSaveUICancel)
APPFRAME_END_MSG_MAP()

namespace {

// Gives null both when the control is missing and when it is not a container, so callers need a
// single test.
DuiLib::CContainerUI* FindList(DuiLib::CPaintManagerUI* pm, std::wstring_view name) {
    DuiLib::CControlUI* pControl = AppFrame::FindControl(pm, name);
    return pControl != nullptr
               ? static_cast<DuiLib::CContainerUI*>(pControl->GetInterface(L"Container"))
               : nullptr;
}

}  // namespace

bool CMatrixLogic::OnBtnEditPreplan(DuiLib::TNotifyUI&) {
    GetPaintManager()->DoCase(MatrixName(nmMxCaseShowEditPreplan));
    return true;
}

bool CMatrixLogic::OnBtnSavePreplan(DuiLib::TNotifyUI&) {
    GetPaintManager()->DoCase(MatrixName(nmMxCaseShowSavePreplan));
    return true;
}

bool CMatrixLogic::FillList(DuiLib::CContainerUI* pList, const wchar_t* const (&aszNames)[20]) {
    AppFrame::IControlFactory* pFactory = AppFrame::IControlFactory::GetInstance();
    if (pFactory == nullptr) return false;
    for (const wchar_t* szName : aszNames) {
        DuiLib::CControlUI* pRow = pFactory->CreateControl(MatrixName(nmMxMatrixListItem));
        if (pRow == nullptr) return false;
        // The list owns a row only once Add succeeds; a refused row is still ours and must be
        // deleted. Rows added before it stay: a failure on the sixth name leaves five.
        if (!pList->Add(pRow)) {
            delete pRow;
            return false;
        }
        // The label has the same name in each row, so the lookup is confined to pRow.
        AppFrame::SetControlText(szName, GetPaintManager(), MatrixName(nmMxLabelSignalName), pRow);
    }
    return true;
}

bool CMatrixLogic::OnBtnApplyPreplan(DuiLib::TNotifyUI&) {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    m_pInputList = FindList(pm, MatrixName(nmMxInputList));
    // A failure here ends the press before the output list is looked up, so m_pOutputList keeps
    // its earlier value.
    if (m_pInputList == nullptr || !FillList(m_pInputList, kMatrixInputNames)) return true;
    m_pOutputList = FindList(pm, MatrixName(nmMxOutputList));
    if (m_pOutputList != nullptr) FillList(m_pOutputList, kMatrixOutputNames);
    return true;
}

bool CMatrixLogic::OnBtnEditUISave(DuiLib::TNotifyUI&) {
    return PageDoNothing();
}
bool CMatrixLogic::OnBtnEditUIApply(DuiLib::TNotifyUI&) {
    return PageDoNothing();
}
bool CMatrixLogic::OnBtnEditUIDelete(DuiLib::TNotifyUI&) {
    return PageDoNothing();
}
bool CMatrixLogic::OnBtnSaveUISave(DuiLib::TNotifyUI&) {
    return PageDoNothing();
}

bool CMatrixLogic::OnBtnEditUICancel(DuiLib::TNotifyUI&) {
    GetPaintManager()->DoCase(MatrixName(nmMxCaseShowMatrix));
    return true;
}

bool CMatrixLogic::OnBtnSaveUICancel(DuiLib::TNotifyUI&) {
    GetPaintManager()->DoCase(MatrixName(nmMxCaseShowMatrix));
    return true;
}
