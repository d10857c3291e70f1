// CTemplateDlgLogic: the template picker, the child window "TemplateDlg" of the main frame
// (layout "TempBoxLayout"), which slides in at the right edge over the create-conference page
// while that page's "BtnTempSel" is checked. It lists the server's public templates headed by
// the console's own default template "默认", and the operator's personal templates; a tap on a
// row makes that template the page's template, the edit buttons open the page's settings view
// with it, and a personal row's delete button removes it from the server after asking.
//
// A list is locked (its rows do not react) from the page's refresh id until the list's details
// have come, until a list arrives whose server part is empty (no details follow it), or until
// the list's read or one of its details fails (the server client's failure notice).
//
// The list (TemplateDlgList.cpp) and editing (TemplateDlgEdit.cpp) are one logic; its names
// are the rows of kTemplateDlgNames, its services ITemplateDlgServices (TemplateDlgServices.h).
//
// UI thread only.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "app/PageNames.h"
#include "serverclient/urltemprecords.h"
#include "uiframe/NotifyUIImpl.h"
#include "uiframe/Singleton.h"

class ITemplateDlgServices;

namespace DuiLib {
class CControlUI;
class CPaintManagerUI;
}  // namespace DuiLib

enum EmTemplateDlgName : uint8_t {
    nmTemplateDlg,
    nmTempBoxLayout,
    nmPubTempList,
    nmCustomTempList,
    nmPublicTempListItem,
    nmPublicTempName,
    nmLbPublicTempSel,
    nmBtnPublicTmpEdit,
    nmPersonTempListItem,
    nmPersonTempName,
    nmLbPersonTempSel,
    nmBtnPersonTmpEdit,
    nmBtnPersonTmpDel,
    nmTemplateDlgCount
};

inline constexpr TPageName kTemplateDlgNames[] = {
    {nmTemplateDlg, EmPageNameKind::window, L"TemplateDlg"},
    {nmTempBoxLayout, EmPageNameKind::control, L"TempBoxLayout", L"Container"},
    {nmPubTempList, EmPageNameKind::control, L"PubTempList", L"List"},
    {nmCustomTempList, EmPageNameKind::control, L"CustomTempList", L"List"},
    {nmPublicTempListItem, EmPageNameKind::templ, L"PublicTempListItem"},
    {nmPublicTempName, EmPageNameKind::control, L"PublicTempName", L"Label", L"PublicTempListItem"},
    {nmLbPublicTempSel, EmPageNameKind::control, L"lbPublicTempSel", L"Label",
     L"PublicTempListItem"},
    {nmBtnPublicTmpEdit, EmPageNameKind::control, L"BtnPublicTmpEdit", L"Button",
     L"PublicTempListItem"},
    {nmPersonTempListItem, EmPageNameKind::templ, L"PersonTempListItem"},
    {nmPersonTempName, EmPageNameKind::control, L"PersonTempName", L"Label", L"PersonTempListItem"},
    {nmLbPersonTempSel, EmPageNameKind::control, L"lbPersonTempSel", L"Label",
     L"PersonTempListItem"},
    {nmBtnPersonTmpEdit, EmPageNameKind::control, L"BtnPersonTmpEdit", L"Button",
     L"PersonTempListItem"},
    {nmBtnPersonTmpDel, EmPageNameKind::control, L"BtnPersonTmpDel", L"Button",
     L"PersonTempListItem"},
};
static_assert(IsPageNameTable(kTemplateDlgNames, nmTemplateDlgCount));

constexpr std::wstring_view TemplateDlgName(EmTemplateDlgName id) {
    return PageName(kTemplateDlgNames, id);
}

// Height of one row of either list, in design pixels.
inline constexpr int kTempRowHeight = 64;

// The console's own public template "默认": 2M 1080P at 60 frames, everything else 0 but the
// dual mode, maximum rooms and call settings.
TUrlPubTemp MakeDefaultPubTemp();

class CTemplateDlgLogic : public AppFrame::CNotifyUIImpl,
                          public AutoUIFactory::Singleton<CTemplateDlgLogic> {
    APPFRAME_DECLARE_MSG_MAP()
public:
    // The services are not owned and outlive the logic.
    explicit CTemplateDlgLogic(ITemplateDlgServices& services);

    // ---- the create-conference page reads and sets these ----
    const TUrlPubTemp& GetDefaultTemp() const { return m_tDefaultTemp; }
    void SetPubSelIndex(int nIndex) { m_nSelPubTemp = nIndex; }

    bool OnCreate(DuiLib::TNotifyUI& msg);
    bool OnInit(DuiLib::TNotifyUI& msg);
    bool OnCustomTempSel(DuiLib::TNotifyUI& msg);
    bool OnPublicTempSel(DuiLib::TNotifyUI& msg);
    bool OnBtnPublicTmpEdit(DuiLib::TNotifyUI& msg);
    bool OnBtnPersonTmpEdit(DuiLib::TNotifyUI& msg);
    bool OnBtnPersonTmpDel(DuiLib::TNotifyUI& msg);
    bool OnDisconnect(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnCloudLoginInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnModifyTempNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnCloudDelTempNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnFreshPublicTempListNotify(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnFreshPersionTempListNotify(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnRefreshPublicTemp(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnRefreshPersionTemp(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    // UI_SHOW_ERROR_MESSAGE with the failed request's event: a failed list or detail read of a
    // locked list draws the list as the server client holds it and unlocks it.
    bool OnShowErrorMessage(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);

    // ---- state, read by the tests ----
    int GetSelPubTemp() const { return m_nSelPubTemp; }
    int GetSelPersonTemp() const { return m_nSelPersonTemp; }
    bool IsPubLocked() const { return m_bPubTempLock != 0; }
    bool IsPersonLocked() const { return m_bPersonTempLock != 0; }
    const std::vector<TUrlPubTemp>& GetPubTemps() const { return m_vecPubTemp; }
    const std::vector<TUrlPersonTemp>& GetPersonTemps() const { return m_vecPersonTemp; }

private:
    DuiLib::CPaintManagerUI* Pm() { return GetPaintManager(); }
    // Shows or hides the marker of row n of the list; false when the row is gone.
    bool ShowMarker(DuiLib::CControlUI* pList, int n, EmTemplateDlgName marker, bool bShow);
    // Clears the other list's choice (selection, marker, index); false when its row is gone.
    bool ClearPubChoice();
    bool ClearPersonChoice();
    // The index of the row that holds the control in the list, -1 when none.
    static int RowIndexOf(DuiLib::CControlUI* pList, DuiLib::CControlUI* pControl,
                          DuiLib::CControlUI** ppRow);
    // The last step of both edit buttons: the page's settings view with its record.
    void OpenSettings();
    // The server's answer to a save or a deletion: the failure logged, or the list reloaded.
    void OnPersonTempAnswer(DuiLib::WPARAM wParam, const wchar_t* szFailed);

    ITemplateDlgServices& m_services;
    DuiLib::CControlUI* m_pPersonTempList = nullptr;
    DuiLib::CControlUI* m_pPubTempList = nullptr;
    int m_nSelPersonTemp = -1;
    int m_nSelPubTemp = -1;
    TUrlPubTemp m_tDefaultTemp{};
    int32_t m_bPubTempLock = 0;
    int32_t m_bPersonTempLock = 0;
    std::vector<TUrlPubTemp> m_vecPubTemp;
    std::vector<TUrlPersonTemp> m_vecPersonTemp;
};
