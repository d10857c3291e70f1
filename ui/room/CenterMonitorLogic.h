// CCenterMonitorLogic: the displays and air conditioners of the room control window
// "RoomControlDlg" (pages 7 and 8 of "slidetab", beside the centre control, which builds the
// three display rows and switches the tabs). It keeps the rows' power states, shows or hides
// the two tabs, sends the operator's display and air-conditioner commands and follows the
// terminal's notifications.
//
// Names: kCenterMonitorNames, walked by the checklist test (tests/ui/room/centermonitor_test.cpp).
// Services: ICenterMonitorServices, handed to the constructor by the logic factory.
//
// UI thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/PageNames.h"
#include "protocol/qvxrecords.h"
#include "uiframe/NotifyUIImpl.h"
#include "uiframe/Singleton.h"

namespace DuiLib {
// Only pointers to these types appear below, so the bare names are enough; code that calls their
// methods includes the duilib headers itself.
class CControlUI;
class CTouchListUI;
}  // namespace DuiLib
// Held only as a reference, which an incomplete type allows, so users of the logic need not pull
// in the services header.
class ICenterMonitorServices;

// Each value is the position of its row in kCenterMonitorNames: nmCmMonitorList is 2, and the
// third row holds L"MonitorList". The values are implicit, so an id inserted in the middle shifts
// those after it, and its row must go in at the same place. The uint8_t base must also hold the
// count, 75 here, so the list can grow to 255 ids.
enum EmCenterMonitorName : uint8_t {
    nmCmRoomControlDlg,
    nmCmRoomCtrlLayout,
    nmCmMonitorList,
    nmCmCheckScreen,
    nmCmLbMonitor,
    nmCmMonitor,
    nmCmCtlMonitor,
    nmCmAirconditionList,
    // A row template, not a control of the page itself. The labels and the check that follow, up
    // to nmCmLbAirVolum, exist once in each row made from it, so a lookup needs the row as well as
    // the name.
    nmCmAirConListItem,
    nmCmLbScreenAircon,
    nmCmCheckStart,
    nmCmLbWind,
    nmCmLbHot,
    nmCmLbCold,
    nmCmLbWet,
    nmCmLbDec,
    nmCmLbNum,
    nmCmLbAirVolum,
    nmCmAircon,
    nmCmAirlayout,
    nmCmCtlAir,
    nmCmSwitch,
    nmCmOpWind,
    nmCmOpHot,
    nmCmOpCold,
    nmCmOpWet,
    nmCmBtnWetPlus,
    nmCmBtnWetMinus,
    nmCmBtnWindPlus,
    nmCmBtnWindMinus,
    nmCmBtnWindAuto,
    nmCmBtnAirAll,
    nmCmBtnVStandard,
    nmCmOpVStandard,
    nmCmBtnVTV,
    nmCmOpVTV,
    nmCmBtnVUser,
    nmCmOpVUser,
    nmCmBtnVPC,
    nmCmOpVPC,
    nmCmBtnFS,
    nmCmOpFS,
    nmCmBtnFView,
    nmCmOpFView,
    nmCmBtnPTP,
    nmCmOpPTP,
    nmCmBtnStandard,
    nmCmOpStandard,
    nmCmBtnHDMI1,
    nmCmOpHDMI1,
    nmCmBtnHDMI2,
    nmCmOpHDMI2,
    nmCmBtnHDMI3,
    nmCmOpHDMI3,
    // Has no matching Op id, unlike HDMI1 to HDMI3. Never derive an option from its button by
    // adding one: nmCmBtnHDMI3 + 1 is nmCmOpHDMI3, but nmCmBtnHDMI4 + 1 is nmCmBtnYPbPr.
    nmCmBtnHDMI4,
    nmCmBtnYPbPr,
    nmCmOpYPbPr,
    nmCmBtnCVBs1,
    nmCmOpCVBs1,
    // Differs from its neighbours btnCVBs1 and btnCVBs2 by the capital S as well as the missing
    // digit; keep the spelling as it stands in the table.
    nmCmBtnCVBS,
    nmCmBtnCVBs2,
    nmCmOpCVBs2,
    nmCmBtnSPC,
    nmCmOpSPC,
    nmCmBtnVGA,
    nmCmOpVGA,
    nmCmBtnDVI,
    nmCmBtnAV,
    nmCmBtnSVIDEO,
    // From here on the ids name page cases, which are run on the paint manager rather than found
    // as controls.
    nmCmCaseNormalMonitor,
    nmCmCaseKGmonitor,
    nmCmCaseNotKeShiMonitor,
    nmCmCaseKeShiMonitor,
    nmCmCaseKeShi70GH01A,
    nmCmCaseGM44AMonitor,
    // Not a name but the number of them. It has to stay last, because its value comes from the
    // entries before it.
    nmCenterMonitorCount
};

// A row gives the id, the kind and the name, then where known the control class and the row
// template that holds the control. CheckStart, for example, is an Option inside AirConListItem,
// while ctlMonitor states no class at all.
inline constexpr TPageName kCenterMonitorNames[] = {
    {nmCmRoomControlDlg, EmPageNameKind::window, L"RoomControlDlg"},
    {nmCmRoomCtrlLayout, EmPageNameKind::control, L"RoomCtrlLayout", L"Container"},
    {nmCmMonitorList, EmPageNameKind::control, L"MonitorList", L"TouchList"},
    {nmCmCheckScreen, EmPageNameKind::control, L"CheckScreen", L"Option", L"CenterScreenListItem"},
    {nmCmLbMonitor, EmPageNameKind::control, L"lbMonitor", L"Label"},
    {nmCmMonitor, EmPageNameKind::control, L"Monitor", L"Option"},
    {nmCmCtlMonitor, EmPageNameKind::control, L"ctlMonitor"},
    {nmCmAirconditionList, EmPageNameKind::control, L"AirconditionList", L"TouchList"},
    {nmCmAirConListItem, EmPageNameKind::templ, L"AirConListItem"},
    {nmCmLbScreenAircon, EmPageNameKind::control, L"lbScreenAircon", L"Label", L"AirConListItem"},
    {nmCmCheckStart, EmPageNameKind::control, L"CheckStart", L"Option", L"AirConListItem"},
    {nmCmLbWind, EmPageNameKind::control, L"lbWind", L"Label", L"AirConListItem"},
    {nmCmLbHot, EmPageNameKind::control, L"lbHot", L"Label", L"AirConListItem"},
    {nmCmLbCold, EmPageNameKind::control, L"lbCold", L"Label", L"AirConListItem"},
    {nmCmLbWet, EmPageNameKind::control, L"lbWet", L"Label", L"AirConListItem"},
    {nmCmLbDec, EmPageNameKind::control, L"lbDec", L"Label", L"AirConListItem"},
    {nmCmLbNum, EmPageNameKind::control, L"lbNum", L"Label", L"AirConListItem"},
    {nmCmLbAirVolum, EmPageNameKind::control, L"lbAirVolum", L"Label", L"AirConListItem"},
    {nmCmAircon, EmPageNameKind::control, L"Aircon", L"Option"},
    {nmCmAirlayout, EmPageNameKind::control, L"airlayout", L"Container"},
    {nmCmCtlAir, EmPageNameKind::control, L"ctlAir"},
    {nmCmSwitch, EmPageNameKind::control, L"Switch", L"Option"},
    {nmCmOpWind, EmPageNameKind::control, L"OpWind", L"Option"},
    {nmCmOpHot, EmPageNameKind::control, L"OpHot", L"Option"},
    {nmCmOpCold, EmPageNameKind::control, L"OpCold", L"Option"},
    {nmCmOpWet, EmPageNameKind::control, L"OpWet", L"Option"},
    {nmCmBtnWetPlus, EmPageNameKind::control, L"BtnWetPlus", L"Button"},
    {nmCmBtnWetMinus, EmPageNameKind::control, L"BtnWetMinus", L"Button"},
    {nmCmBtnWindPlus, EmPageNameKind::control, L"BtnWindPlus", L"Button"},
    {nmCmBtnWindMinus, EmPageNameKind::control, L"BtnWindMinus", L"Button"},
    {nmCmBtnWindAuto, EmPageNameKind::control, L"BtnWindAuto", L"Button"},
    {nmCmBtnAirAll, EmPageNameKind::control, L"btnAirAll", L"Button"},
    {nmCmBtnVStandard, EmPageNameKind::control, L"btnVStandard", L"Button"},
    {nmCmOpVStandard, EmPageNameKind::control, L"OpVStandard", L"Option"},
    {nmCmBtnVTV, EmPageNameKind::control, L"btnVTV", L"Button"},
    {nmCmOpVTV, EmPageNameKind::control, L"OpVTV", L"Option"},
    {nmCmBtnVUser, EmPageNameKind::control, L"btnVUser", L"Button"},
    {nmCmOpVUser, EmPageNameKind::control, L"OpVUser", L"Option"},
    {nmCmBtnVPC, EmPageNameKind::control, L"btnVPC", L"Button"},
    {nmCmOpVPC, EmPageNameKind::control, L"OpVPC", L"Option"},
    {nmCmBtnFS, EmPageNameKind::control, L"btnFS", L"Button"},
    {nmCmOpFS, EmPageNameKind::control, L"OpFS", L"Option"},
    {nmCmBtnFView, EmPageNameKind::control, L"btnFView", L"Button"},
    {nmCmOpFView, EmPageNameKind::control, L"OpFView", L"Option"},
    {nmCmBtnPTP, EmPageNameKind::control, L"btnPTP", L"Button"},
    {nmCmOpPTP, EmPageNameKind::control, L"OpPTP", L"Option"},
    {nmCmBtnStandard, EmPageNameKind::control, L"btnStandard", L"Button"},
    {nmCmOpStandard, EmPageNameKind::control, L"OpStandard", L"Option"},
    {nmCmBtnHDMI1, EmPageNameKind::control, L"btnHDMI1", L"Button"},
    {nmCmOpHDMI1, EmPageNameKind::control, L"OpHDMI1", L"Option"},
    {nmCmBtnHDMI2, EmPageNameKind::control, L"btnHDMI2", L"Button"},
    {nmCmOpHDMI2, EmPageNameKind::control, L"OpHDMI2", L"Option"},
    {nmCmBtnHDMI3, EmPageNameKind::control, L"btnHDMI3", L"Button"},
    {nmCmOpHDMI3, EmPageNameKind::control, L"OpHDMI3", L"Option"},
    {nmCmBtnHDMI4, EmPageNameKind::control, L"btnHDMI4", L"Button"},
    {nmCmBtnYPbPr, EmPageNameKind::control, L"btnYPbPr", L"Button"},
    {nmCmOpYPbPr, EmPageNameKind::control, L"OpYPbPr", L"Option"},
    {nmCmBtnCVBs1, EmPageNameKind::control, L"btnCVBs1", L"Button"},
    {nmCmOpCVBs1, EmPageNameKind::control, L"OpCVBs1", L"Option"},
    {nmCmBtnCVBS, EmPageNameKind::control, L"btnCVBS", L"Button"},
    {nmCmBtnCVBs2, EmPageNameKind::control, L"btnCVBs2", L"Button"},
    {nmCmOpCVBs2, EmPageNameKind::control, L"OpCVBs2", L"Option"},
    {nmCmBtnSPC, EmPageNameKind::control, L"btnSPC", L"Button"},
    {nmCmOpSPC, EmPageNameKind::control, L"OpSPC", L"Option"},
    {nmCmBtnVGA, EmPageNameKind::control, L"btnVGA", L"Button"},
    {nmCmOpVGA, EmPageNameKind::control, L"OpVGA", L"Option"},
    {nmCmBtnDVI, EmPageNameKind::control, L"btnDVI", L"Button"},
    {nmCmBtnAV, EmPageNameKind::control, L"btnAV", L"Button"},
    {nmCmBtnSVIDEO, EmPageNameKind::control, L"btnSVIDEO", L"Button"},
    {nmCmCaseNormalMonitor, EmPageNameKind::uicase, L"caseNormalMonitor"},
    {nmCmCaseKGmonitor, EmPageNameKind::uicase, L"caseKGmonitor"},
    {nmCmCaseNotKeShiMonitor, EmPageNameKind::uicase, L"caseNotKeShiMonitor"},
    {nmCmCaseKeShiMonitor, EmPageNameKind::uicase, L"caseKeShiMonitor"},
    {nmCmCaseKeShi70GH01A, EmPageNameKind::uicase, L"caseKeShi70GH01A"},
    {nmCmCaseGM44AMonitor, EmPageNameKind::uicase, L"caseGM44AMonitor"},
};
// Checks the table against the enum's count at compile time, so an id added without its row is
// meant to stop the build and not to surface as a wrong name on the page.
static_assert(IsPageNameTable(kCenterMonitorNames, nmCenterMonitorCount));

// Being constexpr it can serve in the message map and in constant expressions alike. The text
// behind the view is a string literal, so the result may be kept without copying.
constexpr std::wstring_view CenterMonitorName(EmCenterMonitorName id) {
    return PageName(kCenterMonitorNames, id);
}

// Asks the operator to choose a display first, for a display command given with none chosen.
inline constexpr wchar_t kCmNoMonitor[] = L"请先选择要控制的显示器";
// The same request for the air conditioners, kept apart because the two tabs have separate
// selections: a chosen display does not stand in for a chosen air conditioner.
inline constexpr wchar_t kCmNoAircon[] = L"请先选择要控制的空调";

// Handlers come in two shapes: those taking a TNotifyUI answer events of the page's controls, and
// those taking wParam and lParam answer window messages. Both work on the same selections, power
// maps and records below, which have no lock, so a worker thread must not call in directly.
class CCenterMonitorLogic : public AppFrame::CNotifyUIImpl,
                            public AutoUIFactory::Singleton<CCenterMonitorLogic> {
    // Declares the table that the APPFRAME_BEGIN_MSG_MAP block fills in. A handler declared below
    // is not called by the framework until it has an entry there.
    APPFRAME_DECLARE_MSG_MAP()
public:
    // The services are not owned and outlive the logic.
    explicit CCenterMonitorLogic(ICenterMonitorServices& services) : m_services(services) {}

    // Refreshes the display rows and the display tab from the session.
    void UpdateMonitorState();
    // Fills row nRow of "AirconditionList" from the record; false at the first missing piece.
    bool UpdateAirconItem(DuiLib::CControlUI* pRow, int nRow, const TCentreACCfg& tCfg);

    bool OnInit(DuiLib::TNotifyUI& msg);
    bool OnScreenMonitorItemClick(DuiLib::TNotifyUI& msg);
    bool OnCheckScreenSel(DuiLib::TNotifyUI& msg);
    // This and the next three handlers lack the On prefix of the others; a map entry has to use
    // the names as they are spelt here.
    bool OpVStandard(DuiLib::TNotifyUI& msg);
    bool OpVTV(DuiLib::TNotifyUI& msg);
    bool OpVUser(DuiLib::TNotifyUI& msg);
    bool OpVPC(DuiLib::TNotifyUI& msg);
    bool OnOpFS(DuiLib::TNotifyUI& msg);
    bool OnOpFView(DuiLib::TNotifyUI& msg);
    bool OnOpPTP(DuiLib::TNotifyUI& msg);
    bool OnOpStandard(DuiLib::TNotifyUI& msg);
    bool OnOpHDMI1(DuiLib::TNotifyUI& msg);
    bool OnOpHDMI2(DuiLib::TNotifyUI& msg);
    bool OnOpHDMI3(DuiLib::TNotifyUI& msg);
    bool OnOpHDMI4(DuiLib::TNotifyUI& msg);
    bool OnOpYPbPr(DuiLib::TNotifyUI& msg);
    bool OnOpCVBs1(DuiLib::TNotifyUI& msg);
    bool OnOpCVBS(DuiLib::TNotifyUI& msg);
    bool OnOpCVBs2(DuiLib::TNotifyUI& msg);
    bool OnOpSPC(DuiLib::TNotifyUI& msg);
    bool OnOpVGA(DuiLib::TNotifyUI& msg);
    bool OnOpDVI(DuiLib::TNotifyUI& msg);
    bool OnOpAV(DuiLib::TNotifyUI& msg);
    bool OnOpSVIDEO(DuiLib::TNotifyUI& msg);
    bool OnScreenAirconItemClick(DuiLib::TNotifyUI& msg);
    bool OnCheckAircon(DuiLib::TNotifyUI& msg);
    bool OnOpWind(DuiLib::TNotifyUI& msg);
    bool OnOpHot(DuiLib::TNotifyUI& msg);
    bool OnOpCold(DuiLib::TNotifyUI& msg);
    bool OnOpWet(DuiLib::TNotifyUI& msg);
    bool OnBtnTempPlus(DuiLib::TNotifyUI& msg);
    bool OnBtnTempMinus(DuiLib::TNotifyUI& msg);
    bool OnBtnWindPlus(DuiLib::TNotifyUI& msg);
    bool OnBtnWindMinus(DuiLib::TNotifyUI& msg);
    bool OnBtnWindAuto(DuiLib::TNotifyUI& msg);
    bool OnBtnAirAll(DuiLib::TNotifyUI& msg);

    // The two parameters are plain integers whose meaning belongs to the message, so a handler can
    // read them only in agreement with the code that posts it.
    bool OnMonitorStateNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnSeleteMonitorInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnMonitorPowrInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnACStateNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnSelectAirInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnAirPowerInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnDisPlayShowNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnDisconnect(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);

    // Gives -1 while no display is selected, so test the result before using it as an index or
    // turning it into an unsigned id.
    int32_t GetSelMonitor() const { return m_nSelMonitor; }
    int32_t GetSelAircon() const { return m_nSelAircon; }
    // Hands out the member itself, not a copy. What the caller sees changes with the logic's own
    // list, so take a copy if the records must outlast the current call.
    const std::vector<TCentreACCfg>& GetAirconList() const { return m_vecAircon; }

private:
    // Both list names in the table, MonitorList and AirconditionList, are of class TouchList,
    // which is why one lookup by id can serve the two.
    DuiLib::CTouchListUI* List(EmCenterMonitorName emList);
    // Selects "Switch" (with its notification) when the option is the selected one.
    void LeaveTab(EmCenterMonitorName emTab);
    void ShowMonitorTab(bool bShow);
    // The three senders take three different enum types, and C++ does not convert one enum to
    // another implicitly, so a picture mode passed as an input does not compile.
    void SendPictureMode(EmTVAudVisMode emMode);
    void SendDisplayMode(EmTVDisplayMode emMode);
    void SendInput(EmTVInputSelect emInput);
    bool HasMonitor();
    // The selected air conditioner's record, or null (with the box when none is selected).
    TCentreACCfg* SelectedAircon();
    void SendWind(bool bPlus);
    void SendTemperature(bool bPlus);
    // The check has the same name in each row of a list, so the list and the row index are needed
    // to tell which one is meant.
    void SetRowCheck(EmCenterMonitorName emList, int nRow, EmCenterMonitorName emCheck,
                     bool bChecked);

    // A reference member is bound once in the constructor and makes the class impossible to
    // assign; the services cannot be exchanged later.
    ICenterMonitorServices& m_services;
    // -1 stands for no selection, since 0 is a valid first index. The display and air-conditioner
    // selections are independent of each other.
    int32_t m_nSelMonitor = -1;
    int32_t m_nSelAircon = -1;
    // Reading with operator[] adds a missing id with the value false, so use find where "off" must
    // be told from "not reported yet".
    std::map<uint16_t, bool> m_mapMonitorPower;
    // Kept apart from the display map because the same number may occur as a key in both.
    std::map<uint16_t, bool> m_mapAirconPower;
    // Valid indexes are 0 to 2, one per display row, and the records start zeroed; check an id
    // that comes from a message before indexing with it.
    TCentreTVCfg m_atMonitorCfg[3] = {};
    // Starts empty. Growing or replacing the vector invalidates pointers and references to its
    // records, so fetch a record again for each command instead of keeping it.
    std::vector<TCentreACCfg> m_vecAircon;
    bool m_bMonitorShow = true;
};
