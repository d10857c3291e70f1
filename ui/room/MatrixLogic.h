// CMatrixLogic: the matrix pre-plan panel on the "Matrix" page of the room control window. It
// fills the input and output lists with the matrix's fixed signal names and switches the panel
// between its view, edit and save looks; it sends nothing to the terminal. Each press of
// "BtnApplyPreplan" appends the twenty names again (the lists are not cleared first).
//
// Names: kMatrixNames, walked by the checklist test (tests/ui/room/matrix_test.cpp).
//
// UI thread only.
#pragma once

#include <cstdint>
#include <string_view>

#include "app/PageNames.h"
#include "uiframe/NotifyUIImpl.h"
#include "uiframe/Singleton.h"

namespace DuiLib {
class CContainerUI;
}
class IMatrixServices;

enum EmMatrixName : uint8_t {
    nmMxRoomControlDlg,
    nmMxInputList,
    nmMxOutputList,
    nmMxMatrixListItem,
    nmMxLabelSignalName,
    nmMxBtnEditPreplan,
    nmMxBtnSavePreplan,
    nmMxBtnApplyPreplan,
    nmMxBtnEditUISave,
    nmMxBtnEditUIApply,
    nmMxBtnEditUIDelete,
    nmMxBtnSaveUISave,
    nmMxBtnEditUICancel,
    nmMxBtnSaveUICancel,
    nmMxCaseShowEditPreplan,
    nmMxCaseShowSavePreplan,
    nmMxCaseShowMatrix,
    nmMatrixCount
};

inline constexpr TPageName kMatrixNames[] = {
    {nmMxRoomControlDlg, EmPageNameKind::window, L"RoomControlDlg"},
    {nmMxInputList, EmPageNameKind::control, L"InputList", L"Container"},
    {nmMxOutputList, EmPageNameKind::control, L"OutputList", L"Container"},
    {nmMxMatrixListItem, EmPageNameKind::templ, L"MatrixListItem"},
    {nmMxLabelSignalName, EmPageNameKind::control, L"LabelSignalName", L"Label", L"MatrixListItem"},
    {nmMxBtnEditPreplan, EmPageNameKind::control, L"BtnEditPreplan", L"Button"},
    {nmMxBtnSavePreplan, EmPageNameKind::control, L"BtnSavePreplan", L"Button"},
    {nmMxBtnApplyPreplan, EmPageNameKind::control, L"BtnApplyPreplan", L"Button"},
    {nmMxBtnEditUISave, EmPageNameKind::control, L"BtnEditUISave", L"Button"},
    {nmMxBtnEditUIApply, EmPageNameKind::control, L"BtnEditUIApply", L"Button"},
    {nmMxBtnEditUIDelete, EmPageNameKind::control, L"BtnEditUIDelete", L"Button"},
    {nmMxBtnSaveUISave, EmPageNameKind::control, L"BtnSaveUISave", L"Button"},
    {nmMxBtnEditUICancel, EmPageNameKind::control, L"BtnEditUICancel", L"Button"},
    {nmMxBtnSaveUICancel, EmPageNameKind::control, L"BtnSaveUICancel", L"Button"},
    {nmMxCaseShowEditPreplan, EmPageNameKind::uicase, L"caseShowEditPreplan"},
    {nmMxCaseShowSavePreplan, EmPageNameKind::uicase, L"caseShowSavePreplan"},
    {nmMxCaseShowMatrix, EmPageNameKind::uicase, L"caseShowMatrix"},
};
static_assert(IsPageNameTable(kMatrixNames, nmMatrixCount));

constexpr std::wstring_view MatrixName(EmMatrixName id) {
    return PageName(kMatrixNames, id);
}

// The matrix's signal names, in list order.
inline constexpr const wchar_t* kMatrixInputNames[20] = {
    L"VGA_1",        L"VGA_2",        L"VGA_3",        L"VGA_4",        L"DVI_1",
    L"DVI_2",        L"DVI_3",        L"DVI_4",        L"SDI_1",        L"SDI_2",
    L"三眼摄像机左", L"三眼摄像机中", L"三眼摄像机右", L"全景摄像机左", L"全景摄像机右",
    L"文档摄像机",   L"HDMI",         L"HDMI",         L"HDMI",         L"HDMI"};
inline constexpr const wchar_t* kMatrixOutputNames[20] = {
    L"VGA_1",    L"VGA_2",    L"VGA_3", L"投影VGA", L"M815输入1", L"M815输入2", L"M815输入3",
    L"M815双流", L"SDI_1",    L"SDI_2", L"DVI_1",   L"DVI_2",     L"DVI_3",     L"DVI_4",
    L"投影HDMI", L"投影HDMI", L"HDMI",  L"HDMI",    L"HDMI",      L"HDMI"};

class CMatrixLogic : public AppFrame::CNotifyUIImpl, public AutoUIFactory::Singleton<CMatrixLogic> {
    APPFRAME_DECLARE_MSG_MAP()
public:
    // The services are not owned and outlive the logic.
    explicit CMatrixLogic(IMatrixServices& services) : m_services(services) {}

    bool OnBtnEditPreplan(DuiLib::TNotifyUI& msg);
    bool OnBtnSavePreplan(DuiLib::TNotifyUI& msg);
    bool OnBtnApplyPreplan(DuiLib::TNotifyUI& msg);
    bool OnBtnEditUISave(DuiLib::TNotifyUI& msg);
    bool OnBtnEditUIApply(DuiLib::TNotifyUI& msg);
    bool OnBtnEditUIDelete(DuiLib::TNotifyUI& msg);
    bool OnBtnSaveUISave(DuiLib::TNotifyUI& msg);
    bool OnBtnEditUICancel(DuiLib::TNotifyUI& msg);
    bool OnBtnSaveUICancel(DuiLib::TNotifyUI& msg);

private:
    // Appends one row of "MatrixListItem" per name; false when the template cannot be made.
    bool FillList(DuiLib::CContainerUI* pList, const wchar_t* const (&aszNames)[20]);

    IMatrixServices& m_services;
    DuiLib::CContainerUI* m_pInputList = nullptr;
    DuiLib::CContainerUI* m_pOutputList = nullptr;
};
