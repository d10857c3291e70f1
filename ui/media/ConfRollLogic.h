// CConfRollLogic: the roll-call tab of the conference control panel (page 11 of the panel's
// "ConfCtrlSlideTab", skin/confctrl/confroll.xml). The chair picks the roller and the rooms to
// call from the server's endpoints, starts the roll call (the roller becomes chair and speaker,
// the server's picture composition ends), calls a room or the previous or next online one (it
// becomes speaker and is mixed with the roller) and marks it attended or absent at the terminal,
// whose roll-call state, attendance and results come back to the list.
//
// The tab has no window of its own: the panel's window "ConfCtrlDlg" binds it, and it finds its
// controls there. Its candidate rows are the endpoint list's "ConfDovListItem"; its handlers act
// only on rows of its own list "RollDovConfList".
//
// Files by concern: ConfRollLogic.cpp (map, drawing the list, the deferred reselection, button
// states, shortcut, resets), ConfRollList.cpp (roller and list editing, candidates),
// ConfRollRun.cpp (start and stop, calls, attendance, the server's chair), ConfRollNotify.cpp
// (the terminal's state, attendance and results).
//
// Names: kConfRollNames below (the checklist test walks it on the real skin). Services:
// IConfRollServices (ConfRollServices.h), handed in by the logic factory. One kit control timer
// on "RollList" (id 100, 1 ms): the list's selection restored after a redraw.
//
// UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/PageNames.h"
#include "protocol/qvxrecords.h"
#include "serverclient/urlconfrecords.h"
#include "session/uirecords.h"
#include "ui/media/MediaListEdit.h"
#include "uiframe/NotifyUIImpl.h"
#include "uiframe/Singleton.h"
#include "win32/types.h"

namespace DuiLib {
class CControlUI;
class CListUI;
class CTouchListUI;
}  // namespace DuiLib
class IConfRollServices;

enum EmConfRollName : uint8_t {
    nmCrConfCtrlDlg,
    nmCrCheckStartConfroll,
    nmCrCheckConfrollShortCut,
    nmCrLbRollerName,
    nmCrRollerbg,
    nmCrBtnAddRoller,
    nmCrBtnRollAdd,
    nmCrComboRollType,
    nmCrRollList,
    nmCrRollistItem,
    nmCrLbRollName,
    nmCrLbStateIcon,
    nmCrLbIcom,
    nmCrBtnSelect,
    nmCrRollCtrl,
    nmCrCtrlPos,
    nmCrBtnAttend,
    nmCrBtnAbsent,
    nmCrBtnSetLeftSpeaker,
    nmCrBtnSetCenterSpeaker,
    nmCrBtnSetRightSpeaker,
    nmCrBtnRollTop,
    nmCrBtnRollUp,
    nmCrBtnRollDown,
    nmCrBtnRollBottom,
    nmCrBtnRollDel,
    nmCrBtnPreConf,
    nmCrBtnNextConf,
    nmCrPageRollSelConfList,
    nmCrRollDovConfList,
    nmCrConfDovListItem,
    nmCrConfDovName,
    nmCrBtnConfDovSel,
    nmCrEdtRollPSearch,
    nmCrBtnRollPSelAll,
    nmCrBtnRollPSelOK,
    nmCrBtnRollPSelCancel,
    nmConfRollCount
};

inline constexpr TPageName kConfRollNames[] = {
    {nmCrConfCtrlDlg, EmPageNameKind::window, L"ConfCtrlDlg"},
    {nmCrCheckStartConfroll, EmPageNameKind::control, L"CheckStartConfroll", L"Option"},
    {nmCrCheckConfrollShortCut, EmPageNameKind::control, L"CheckConfrollShortCut", L"Option"},
    {nmCrLbRollerName, EmPageNameKind::control, L"lbRollerName", L"Label", {}, L"Rollerbg"},
    {nmCrRollerbg, EmPageNameKind::control, L"Rollerbg", L"Container"},
    {nmCrBtnAddRoller, EmPageNameKind::control, L"BtnAddRoller", L"Button"},
    {nmCrBtnRollAdd, EmPageNameKind::control, L"BtnRollAdd", L"Button"},
    {nmCrComboRollType, EmPageNameKind::control, L"ComboRollType", L"Combo"},
    {nmCrRollList, EmPageNameKind::control, L"RollList", L"List"},
    {nmCrRollistItem, EmPageNameKind::templ, L"RollistItem"},
    {nmCrLbRollName, EmPageNameKind::control, L"lbRollName", L"Label", L"RollistItem"},
    {nmCrLbStateIcon, EmPageNameKind::control, L"lbstateicon", L"Label", L"RollistItem"},
    {nmCrLbIcom, EmPageNameKind::control, L"lbicom", L"Label", L"RollistItem"},
    {nmCrBtnSelect, EmPageNameKind::control, L"BtnSelect", L"Button", L"RollistItem"},
    {nmCrRollCtrl, EmPageNameKind::control, L"RollCtrl", L"Container", L"RollistItem"},
    {nmCrCtrlPos, EmPageNameKind::control, L"ctrlpos", L"Label", L"RollistItem"},
    {nmCrBtnAttend, EmPageNameKind::control, L"BtnAttend", L"Button", L"RollistItem", L"RollCtrl"},
    {nmCrBtnAbsent, EmPageNameKind::control, L"BtnAbsent", L"Button", L"RollistItem", L"RollCtrl"},
    {nmCrBtnSetLeftSpeaker, EmPageNameKind::control, L"BtnSetLeftSpeaker", L"Button",
     L"RollistItem", L"RollCtrl"},
    {nmCrBtnSetCenterSpeaker, EmPageNameKind::control, L"BtnSetCenterSpeaker", L"Button",
     L"RollistItem", L"RollCtrl"},
    {nmCrBtnSetRightSpeaker, EmPageNameKind::control, L"BtnSetRightSpeaker", L"Button",
     L"RollistItem", L"RollCtrl"},
    {nmCrBtnRollTop, EmPageNameKind::control, L"BtnRollTop", L"Button"},
    {nmCrBtnRollUp, EmPageNameKind::control, L"BtnRollUp", L"Button"},
    {nmCrBtnRollDown, EmPageNameKind::control, L"BtnRollDown", L"Button"},
    {nmCrBtnRollBottom, EmPageNameKind::control, L"BtnRollBottom", L"Button"},
    {nmCrBtnRollDel, EmPageNameKind::control, L"BtnRollDel", L"Button"},
    {nmCrBtnPreConf, EmPageNameKind::control, L"BtnPreConf", L"Button"},
    {nmCrBtnNextConf, EmPageNameKind::control, L"BtnNextConf", L"Button"},
    {nmCrPageRollSelConfList, EmPageNameKind::control, L"PageRollSelConfList", L"Container"},
    {nmCrRollDovConfList,
     EmPageNameKind::control,
     L"RollDovConfList",
     L"TouchList",
     {},
     L"PageRollSelConfList"},
    {nmCrConfDovListItem, EmPageNameKind::templ, L"ConfDovListItem"},
    {nmCrConfDovName, EmPageNameKind::control, L"ConfDovName", L"Label", L"ConfDovListItem"},
    {nmCrBtnConfDovSel, EmPageNameKind::control, L"BtnConfDovSel", L"Option", L"ConfDovListItem"},
    {nmCrEdtRollPSearch,
     EmPageNameKind::control,
     L"EdtRollPSearch",
     L"Edit",
     {},
     L"PageRollSelConfList"},
    {nmCrBtnRollPSelAll,
     EmPageNameKind::control,
     L"BtnRollPSelAll",
     L"Button",
     {},
     L"PageRollSelConfList"},
    {nmCrBtnRollPSelOK,
     EmPageNameKind::control,
     L"BtnRollPSelOK",
     L"Button",
     {},
     L"PageRollSelConfList"},
    {nmCrBtnRollPSelCancel,
     EmPageNameKind::control,
     L"BtnRollPSelCancel",
     L"Button",
     {},
     L"PageRollSelConfList"},
};
static_assert(IsPageNameTable(kConfRollNames, nmConfRollCount));

constexpr std::wstring_view ConfRollName(EmConfRollName id) {
    return PageName(kConfRollNames, id);
}

// The list's kit timer that restores its selection after a redraw.
inline constexpr uint32_t kRollReselectTimer = 100;
// The roll-call states of the tab.
inline constexpr int32_t kRollRunning = 1;
inline constexpr int32_t kRollStopped = 3;
// The radio group of the candidate check boxes while the roller is picked.
inline constexpr wchar_t kRollerGroup[] = L"SelConfRoller";

// A row of the roll list.
struct TRollListItem {
    uint16_t m_wEpID = 0xFFFF;  // the terminal's endpoint id; 0xFFFF for a server endpoint
    char m_achMtId[50] = {};    // the server's mt_id; empty for a room of the terminal's list
    int32_t m_nState = 0;       // 0 none, 1 attended, 2 absent
    char m_achName[65] = {};    // always zero-terminated
    uint8_t m_bOnline = 0;
};

// The text logged for a roll-call result of the terminal (101-108, 201-205, 301-306), and for a
// notice carried in its roll-call state (401-406); empty for any other value.
std::wstring RollResultText(uint32_t result);
std::wstring RollNoticeText(uint32_t notice);

class CConfRollLogic : public AppFrame::CNotifyUIImpl,
                       public AutoUIFactory::Singleton<CConfRollLogic> {
    APPFRAME_DECLARE_MSG_MAP()
public:
    // The services are not owned and outlive the logic.
    explicit CConfRollLogic(IConfRollServices& services);

    // ---- handlers ----
    bool OnCheckConfRoll(DuiLib::TNotifyUI& msg);
    bool OnCheckConfRollShortCut(DuiLib::TNotifyUI& msg);
    bool OnRollItemClicked(DuiLib::TNotifyUI& msg);
    bool OnTimerRollList(DuiLib::TNotifyUI& msg);
    bool OnBtnItemSelect(DuiLib::TNotifyUI& msg);
    bool OnBtnAttend(DuiLib::TNotifyUI& msg);
    bool OnBtnAbsent(DuiLib::TNotifyUI& msg);
    bool OnBtnSetLeftSpeaker(DuiLib::TNotifyUI& msg);
    bool OnBtnSetCenterSpeaker(DuiLib::TNotifyUI& msg);
    bool OnBtnSetRightSpeaker(DuiLib::TNotifyUI& msg);
    bool OnBtnRollSelRoomOK(DuiLib::TNotifyUI& msg);
    bool OnBtnRollSelAll(DuiLib::TNotifyUI& msg);
    bool OnBtnRollSelCancel(DuiLib::TNotifyUI& msg);
    bool OnCheckConfItem(DuiLib::TNotifyUI& msg);
    bool OnRollSearchEditChange(DuiLib::TNotifyUI& msg);
    bool OnBtnAddRoller(DuiLib::TNotifyUI& msg);
    bool OnBtnAdd(DuiLib::TNotifyUI& msg);
    bool OnBtnRollTop(DuiLib::TNotifyUI& msg);
    bool OnBtnRollUp(DuiLib::TNotifyUI& msg);
    bool OnBtnRollDown(DuiLib::TNotifyUI& msg);
    bool OnBtnRollBottom(DuiLib::TNotifyUI& msg);
    bool OnBtnRollDel(DuiLib::TNotifyUI& msg);
    bool OnBtnRollPre(DuiLib::TNotifyUI& msg);
    bool OnBtnRollNext(DuiLib::TNotifyUI& msg);
    bool OnRollNextInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnRollStateInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnRollStateNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnRolleeAttendStateNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnDisconnect(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnRefreshDovLstNotify(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnRollLstFixedInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnShortCutRoll(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnChairNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnConfStateNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnFreshConfChairManNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);

    // ---- state, for the panel's tests ----
    int GetSelIndex() const { return m_nSelIndex; }
    int GetCallIndex() const { return m_nCallIndex; }
    int GetRollState() const { return m_nRollState; }
    int GetSelPageMode() const { return m_nSelPageMode; }
    const std::vector<TRollListItem>& GetRollList() const { return m_vecRollList; }
    const TDovInfo& GetRoller() const { return m_tRoller; }
    const TUrlMtInfo& GetRollerMt() const { return m_tRollerMt; }
    const std::vector<TUrlMtInfo>& GetCandidates() const { return m_vecCandidateMt; }
    const std::vector<TUrlMtInfo>& GetChecked() const { return m_ticks.Ticks(); }
    bool IsSearching() const { return m_bSearching; }
    bool IsSelectAll() const { return m_bSelectAll; }

private:
    // Frame.
    void ShowRollList(const std::vector<TRollListItem>& list);
    void StartReselect();
    void UpdateRollBtnState(bool bEnable);
    void ClearRollDovList();
    void ShowCalledControls(DuiLib::CControlUI* row, int index);
    // Editing.
    void OpenSelPage(int mode);
    void UpdateRollMtList();
    TUrlMtListSnapshot ServerMtList();
    void UpdateRollListState();
    // The candidates' rows, made for the entries in view: m_vecRollRows holds each entry's place
    // in the list it shows (the search's matches while searching, else the fetched endpoints);
    // bGroup makes the rows' boxes one radio group (the roller's choice).
    void ShowCandidates(bool bGroup);
    void BindCandidateRow(DuiLib::CControlUI* row, int entry);
    void MoveRoll(int to, bool bRedraw);
    bool MoveRollRow(EmListMove move);
    void MoveRollSel(bool bNext);
    // Running.
    void SetRollCall(bool bStart);
    void UpdateCloudRollCall(bool bCall);
    void SendRollPresentState(uint16_t wEpID, EmRollCallPresentState state);
    void MarkAttendance(bool bAttended);
    // Notifications.
    void TakeChairAsRoller();
    void SetRoller(const TDovInfo& room);

    // Helpers.
    bool InConf();
    bool GetConf(TQemConfInfo& conf);
    TUrlConfMtId ConfMtId(const TQemConfInfo& conf, const char* mtId = "");
    TUrlMtInfo ChairMt();
    void AddLog(const std::wstring& text);
    DuiLib::CControlUI* Find(EmConfRollName name);
    DuiLib::CControlUI* InRow(DuiLib::CControlUI* row, EmConfRollName name);
    DuiLib::CListUI* RollList();
    DuiLib::CTouchListUI* CandidateList();
    void SetStartChecked(bool bChecked);
    void SetSelAllText(bool bUnselect);
    // The select-all caption and the confirmation after the ticks or the rows in view changed.
    void ShowTicks();
    // The candidate rows for the search text (every online endpoint without one).
    void ShowRollRows();
    bool IsRollerSet() const { return m_tRollerMt.achMtId[0] != '\0'; }

    IConfRollServices& m_services;
    int32_t m_nSelIndex = -1;
    int32_t m_nCallIndex = -1;
    int32_t m_nRollState = kRollStopped;
    std::vector<TRollListItem> m_vecRollList;
    TDovInfo m_tRoller;
    TUrlMtInfo m_tRollerMt{};
    // The room last mixed with the roller by this tab: a call made before the client has read
    // the mix back removes it too, so no passed room stays in the mix.
    std::string m_strMixedMtId;
    TWqConfRollCallInfo m_tRollCallInfo;
    int32_t m_nSelPageMode = 0;
    bool m_bSearching = false;
    bool m_bSelectAll = false;
    std::vector<TUrlMtInfo> m_vecCandidateMt;
    CMtTicks m_ticks = MakeMtTicks();  // the candidates, the rows in view and the ticks
    std::vector<TUrlMtInfo> m_vecSearchMt;
    std::vector<size_t> m_vecRollRows;
    bool m_bRollRowsGrouped = false;
    CListSearchKeys m_searchKeys;  // of m_vecCandidateMt
    DuiLib::CBoundPlace m_candidatePlace;
    // The candidate rows a list notice left due while the picker could not be seen: the kit
    // makes them when it can (its tab in front, the panel shown).
    DuiLib::CDueUntilSeenUI m_candidatesDue{ConfRollName(nmCrRollDovConfList),
                                            [this] { UpdateRollMtList(); }};
    std::unique_ptr<DuiLib::CRowBinder> m_pCandidateRows;
};
