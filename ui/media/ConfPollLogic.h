// CConfPollLogic: the poll tab of the conference control panel (page 3 of the panel's
// "ConfCtrlSlideTab", skin/confctrl/confpoll.xml). The chair orders the conference's rooms into a
// poll list, sets the interval and starts, pauses, resumes and stops the server's chairman poll;
// the tab also shows the room terminal's own poll list and carries on the terminal's page-by-page
// exchange of a poll list (64 endpoint ids a page) up to its start.
//
// The tab has no window of its own: the panel's window "ConfCtrlDlg" binds it after the panel's
// logic, and it finds its controls there. Its candidate rows are the endpoint list's
// "ConfDovListItem"; its handlers act only on rows of its own list "PollDovConfList".
//
// Files by concern: ConfPollLogic.cpp (map, presets, shortcut, resets), ConfPollList.cpp
// (candidates, search, check boxes, select all, adding, moving and deleting rows),
// ConfPollRun.cpp (start and stop, the server's poll state, the terminal's list, pages and
// results).
//
// Names: kConfPollNames below (the checklist test walks it on the real skin). Services:
// IConfPollServices (ConfPollServices.h), handed in by the logic factory. No timers.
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
class IConfPollServices;

enum EmConfPollName : uint8_t {
    nmCpConfCtrlDlg,
    nmCpBtnCheckConfPoll,
    nmCpPauseLayout,
    nmCpBtnCheckPause,
    nmCpCheckConfPollShortCut,
    nmCpPollList,
    nmCpPolListItem,
    nmCpLbPollName,
    nmCpLbPollNum,
    nmCpBtnTop,
    nmCpBtnUp,
    nmCpBtnDown,
    nmCpBtnBottom,
    nmCpBtnDel,
    nmCpBtnAddPoll,
    nmCpComboPollTime,
    nmCpEdtPollInterval,
    nmCpLabelPollInterval,
    nmCpCheckConfPollVoice,
    nmCpPagePollSelConfList,
    nmCpPollDovConfList,
    nmCpConfDovListItem,
    nmCpConfDovName,
    nmCpBtnConfDovSel,
    nmCpCaseListDisabled,
    nmCpEdtPSearch,
    nmCpBtnPSelAll,
    nmCpBtnPSelOK,
    nmCpBtnPSelCancel,
    nmConfPollCount
};

inline constexpr TPageName kConfPollNames[] = {
    {nmCpConfCtrlDlg, EmPageNameKind::window, L"ConfCtrlDlg"},
    {nmCpBtnCheckConfPoll, EmPageNameKind::control, L"BtnCheckConfPoll", L"Button"},
    {nmCpPauseLayout, EmPageNameKind::control, L"pauselayout", L"Container"},
    {nmCpBtnCheckPause, EmPageNameKind::control, L"BtnCheckPause", L"Button", {}, L"pauselayout"},
    {nmCpCheckConfPollShortCut, EmPageNameKind::control, L"CheckConfPollShortCut", L"Option"},
    {nmCpPollList, EmPageNameKind::control, L"PollList", L"List"},
    {nmCpPolListItem, EmPageNameKind::templ, L"PolListItem"},
    {nmCpLbPollName, EmPageNameKind::control, L"lbPollName", L"Label", L"PolListItem"},
    {nmCpLbPollNum, EmPageNameKind::control, L"lbPollNum", L"Label", L"PolListItem"},
    {nmCpBtnTop, EmPageNameKind::control, L"BtnTop", L"Button"},
    {nmCpBtnUp, EmPageNameKind::control, L"BtnUp", L"Button"},
    {nmCpBtnDown, EmPageNameKind::control, L"BtnDown", L"Button"},
    {nmCpBtnBottom, EmPageNameKind::control, L"BtnBottom", L"Button"},
    {nmCpBtnDel, EmPageNameKind::control, L"BtnDel", L"Button"},
    {nmCpBtnAddPoll, EmPageNameKind::control, L"BtnAddPoll", L"Button"},
    {nmCpComboPollTime, EmPageNameKind::control, L"ComboPollTime", L"Combo"},
    {nmCpEdtPollInterval, EmPageNameKind::control, L"edtPollInterval", L"Edit"},
    {nmCpLabelPollInterval, EmPageNameKind::control, L"LabelPollInterval", L"Label"},
    {nmCpCheckConfPollVoice, EmPageNameKind::control, L"CheckConfPollVoice", L"Option"},
    {nmCpPagePollSelConfList, EmPageNameKind::control, L"PagePollSelConfList", L"Container"},
    {nmCpPollDovConfList,
     EmPageNameKind::control,
     L"PollDovConfList",
     L"TouchList",
     {},
     L"PagePollSelConfList"},
    {nmCpConfDovListItem, EmPageNameKind::templ, L"ConfDovListItem"},
    {nmCpConfDovName, EmPageNameKind::control, L"ConfDovName", L"Label", L"ConfDovListItem"},
    {nmCpBtnConfDovSel, EmPageNameKind::control, L"BtnConfDovSel", L"Option", L"ConfDovListItem"},
    {nmCpCaseListDisabled, EmPageNameKind::uicase, L"caseListDisabled"},
    {nmCpEdtPSearch, EmPageNameKind::control, L"EdtPSearch", L"Edit", {}, L"PagePollSelConfList"},
    {nmCpBtnPSelAll, EmPageNameKind::control, L"BtnPSelAll", L"Button", {}, L"PagePollSelConfList"},
    {nmCpBtnPSelOK, EmPageNameKind::control, L"BtnPSelOK", L"Button", {}, L"PagePollSelConfList"},
    {nmCpBtnPSelCancel,
     EmPageNameKind::control,
     L"BtnPSelCancel",
     L"Button",
     {},
     L"PagePollSelConfList"},
};
static_assert(IsPageNameTable(kConfPollNames, nmConfPollCount));

constexpr std::wstring_view ConfPollName(EmConfPollName id) {
    return PageName(kConfPollNames, id);
}

// The interval's bounds in seconds, and the server poll's mode.
inline constexpr int kPollIntervalMin = 5;
inline constexpr int kPollIntervalMax = 7200;
inline constexpr uint16_t kServerPollMode = 11;
// A page of a poll list to the terminal holds at most this many endpoint ids.
inline constexpr size_t kPollPageIds = 64;

// Row colours of the poll list: an offline room, the room the server polls now.
inline constexpr wchar_t kPollOfflineColor[] = L"#FF40546C";
inline constexpr wchar_t kPollCurrentColor[] = L"#FF379FDB";

// The interval as the tab reads a text: its leading decimal digits (none: 0), saturating at
// the largest int, so that an overlong text is refused rather than wrapped.
int PollIntervalOf(std::wstring_view text);
// The reason appended to a failed terminal poll operation (":..."); empty for 0 and above 8.
std::wstring PollFailReason(uint32_t result);

class CConfPollLogic : public AppFrame::CNotifyUIImpl,
                       public AutoUIFactory::Singleton<CConfPollLogic> {
    APPFRAME_DECLARE_MSG_MAP()
public:
    // The services are not owned and outlive the logic.
    explicit CConfPollLogic(IConfPollServices& services) : m_services(services) {}

    // ---- handlers ----
    bool OnBtnCheckConfPoll(DuiLib::TNotifyUI& msg);
    bool OnBtnCheckPause(DuiLib::TNotifyUI& msg);
    bool OnCheckConfPollShortCut(DuiLib::TNotifyUI& msg);
    bool OnPollListClick(DuiLib::TNotifyUI& msg);
    bool OnComboPollTime(DuiLib::TNotifyUI& msg);
    bool OnBtnPSelRoomOK(DuiLib::TNotifyUI& msg);
    bool OnBtnPSelAll(DuiLib::TNotifyUI& msg);
    bool OnBtnPSelCancel(DuiLib::TNotifyUI& msg);
    bool OnCheckPConfItem(DuiLib::TNotifyUI& msg);
    bool OnSearchEditChange(DuiLib::TNotifyUI& msg);
    bool OnBtnAddPoll(DuiLib::TNotifyUI& msg);
    bool OnBtnPollTop(DuiLib::TNotifyUI& msg);
    bool OnBtnPollUp(DuiLib::TNotifyUI& msg);
    bool OnBtnPollDown(DuiLib::TNotifyUI& msg);
    bool OnBtnPollBottom(DuiLib::TNotifyUI& msg);
    bool OnBtnPollDel(DuiLib::TNotifyUI& msg);
    bool OnPollPauseInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnPollListInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnPollListNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnDisconnect(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnRefreshDovLstNotify(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnConfStateNotify(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnStartPollRsp(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnShortCutPoll(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnCloudRefreshPoll(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnCloudStartPollRes(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);

    // ---- state, for the panel's tests ----
    int GetSelIndex() const { return m_nSelIndex; }
    int32_t GetPollListFlag() const { return m_dwPollListFlag; }
    bool IsFirstAck() const { return m_bFirstAck; }
    bool IsSelectAll() const { return m_bSelectAll; }
    bool IsListModified() const { return m_bListModified; }
    bool IsSearching() const { return m_bSearching; }
    const std::vector<uint16_t>& GetDovPollList() const { return m_vecDovPollList; }
    const std::vector<uint16_t>& GetSendPollList() const { return m_vecSendPollList; }
    const std::vector<TUrlMtInfo>& GetCandidates() const { return m_vecCandidateMt; }
    const std::vector<TUrlMtInfo>& GetChecked() const { return m_ticks.Ticks(); }
    const std::vector<TUrlMtInfo>& GetSearchResult() const { return m_vecSearchMt; }
    const std::vector<TUrlMtInfo>& GetCloudPollMt() const { return m_vecCloudPollMt; }
    const std::vector<TUrlMtInfo>& GetPollMt() const { return m_vecPollMt; }

private:
    // Steps of the handlers.
    void StartOrStopPoll();
    void UpdateConfMtList();
    // The candidates and their rows made again from the server's endpoints (the search's
    // matches while a text is searched).
    void RefreshCandidates();
    // m_vecCandidateMt from the server's endpoints, read in place; without the chair when
    // bDropChair.
    void FetchCandidates(bool bDropChair);
    void ShowPollMtList(const std::vector<TUrlMtInfo>& list);
    void EnablePollMoveBtns(bool bEnable);
    void RefreshPollListAfterMove(int oldIndex, int newIndex, bool bRedraw);
    void MovePoll(int to, bool bRedraw);
    bool MovePollSel(EmListMove move);
    void UpdatePollBtnState(const TUrlPollInfo& poll);
    void ShowCloudPollList();
    void ShowDovPollList(const std::vector<uint16_t>& ids);
    void SendPollListPage(size_t from);
    // Steps 1, 2, 4 and 5 of the full reset (the end of a conference).
    void ResetState();

    // Helpers.
    bool InConf();
    bool GetConf(TQemConfInfo& conf);
    TUrlPollInfo ServerPoll();
    TUrlMtInfo ChairMt();
    TUrlMtListSnapshot ServerMtList();
    TUrlConfMtId ConfMtId(const TQemConfInfo& conf);
    void AddLog(const std::wstring& text);
    DuiLib::CControlUI* Find(EmConfPollName name);
    DuiLib::CListUI* PollList();
    DuiLib::CTouchListUI* CandidateList();
    DuiLib::CControlUI* AddPollRow(DuiLib::CListUI* list, const std::wstring& name, int number);
    // The candidates' rows, made for the endpoints in view (the search's matches while
    // searching).
    void ShowCandidates();
    void BindCandidateRow(DuiLib::CControlUI* row, int entry);
    void SetSelAllText(bool bUnselect);
    // The select-all caption and the confirmation after the ticks or the rows in view changed.
    void ShowTicks();
    void SetButtonImages(EmConfPollName button, const wchar_t* normal, const wchar_t* pushed);
    int ReadInterval();

    IConfPollServices& m_services;
    int32_t m_nSelIndex = -1;
    int32_t m_dwPollListFlag = 0;
    bool m_bFirstAck = true;
    bool m_bSelectAll = false;
    std::vector<uint16_t> m_vecDovPollList;
    std::vector<uint16_t> m_vecSendPollList;
    bool m_bListModified = false;
    bool m_bSearching = false;
    // Nothing of the tab sets it: a failed terminal pause or resume reads as a resume.
    bool m_bPauseRequested = false;
    std::vector<TUrlMtInfo> m_vecCandidateMt;
    CMtTicks m_ticks = MakeMtTicks();  // the candidates, the rows in view and the ticks
    std::vector<TUrlMtInfo> m_vecSearchMt;
    CListSearchKeys m_searchKeys;  // of m_vecCandidateMt
    DuiLib::CBoundPlace m_candidatePlace;
    std::unique_ptr<DuiLib::CRowBinder> m_pCandidateRows;
    // The candidate rows a list notice left due while the picker could not be seen: the kit
    // makes them when it can (its tab in front, the panel shown).
    DuiLib::CDueUntilSeenUI m_candidatesDue{ConfPollName(nmCpPollDovConfList),
                                            [this] { RefreshCandidates(); }};
    std::vector<TUrlMtInfo> m_vecCloudPollMt;
    std::vector<TUrlMtInfo> m_vecPollMt;
};
