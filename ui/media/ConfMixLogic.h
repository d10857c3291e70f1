// CConfMixLogic: the audio-mix tab of the conference control panel (page 1 of the panel's
// "ConfCtrlSlideTab", skin/confctrl/confmix.xml). The conference's audio mix is held on the
// conference management server: a smart mix (mode 1), in which the mixer picks the voices, or a
// custom mix (mode 2) of named endpoints, always with the speaker. The tab starts and stops it,
// keeps the custom member list (edited locally while no mix runs, by member requests while one
// runs), and offers the conference's online endpoints on a searchable selection page.
//
// Two sources drive the same controls: the room terminal's mix mode (UI_CONF_MIX_STATE_NTY, its
// TWqAudMixInfo) and the server's mix record (UI_CLOUD_CONF_MIX_NTY, TUrlMixInfo); the notice
// that arrives last is what the tab shows. Whether a click starts or stops is decided from the
// server client's cached record, never from the button's look.
//
// The tab has no window of its own: the panel's window "ConfCtrlDlg" binds it after the panel's
// logic, and it finds its controls there. Its candidate rows are the endpoint list's
// "ConfDovListItem"; its handlers act only on rows of its own list "MixDovConfList".
//
// Files by concern: ConfMixLogic.cpp (map, mix list, the two notices, options, shortcut, reset),
// ConfMixStart.cpp (start and stop, member removal and requests, results of server and
// terminal), ConfMixSelect.cpp (selection page, search, select all, confirm).
//
// Names: kConfMixNames below (the checklist test walks it on the real skin). Services:
// IConfMixServices (ConfMixServices.h), handed in by the logic factory. No timers.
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
class COptionUI;
class CTouchListUI;
}  // namespace DuiLib
class IConfMixServices;

enum EmConfMixName : uint8_t {
    nmCmConfCtrlDlg,
    nmCmBtnConfMixStart,
    nmCmOpAutoMix,
    nmCmOpManMix,
    nmCmCheckConfMixShortCut,
    nmCmMixList,
    nmCmMixListItem,
    nmCmLbMixName,
    nmCmLbMixNum,
    nmCmBtnAddMix,
    nmCmBtnDelMix,
    nmCmPageMixSelConfList,
    nmCmMixDovConfList,
    nmCmConfDovListItem,
    nmCmConfDovName,
    nmCmBtnConfDovSel,
    nmCmEdtMixSearch,
    nmCmBtnMixSelAll,
    nmCmBtnMixSelOK,
    nmCmBtnMixSelCancel,
    nmCmCaseShowListLayout,
    nmCmCaseShowNoListLayout,
    nmConfMixCount
};

inline constexpr TPageName kConfMixNames[] = {
    {nmCmConfCtrlDlg, EmPageNameKind::window, L"ConfCtrlDlg"},
    {nmCmBtnConfMixStart, EmPageNameKind::control, L"BtnConfMixStart", L"Button"},
    {nmCmOpAutoMix, EmPageNameKind::control, L"OpAutoMix", L"Option"},
    {nmCmOpManMix, EmPageNameKind::control, L"OpManMix", L"Option"},
    {nmCmCheckConfMixShortCut, EmPageNameKind::control, L"CheckConfMixShortCut", L"Option"},
    {nmCmMixList, EmPageNameKind::control, L"MixList", L"List"},
    {nmCmMixListItem, EmPageNameKind::templ, L"MixListItem"},
    {nmCmLbMixName, EmPageNameKind::control, L"lbMixName", L"Label", L"MixListItem"},
    {nmCmLbMixNum, EmPageNameKind::control, L"lbMixNum", L"Label", L"MixListItem"},
    {nmCmBtnAddMix, EmPageNameKind::control, L"BtnAddMix", L"Button"},
    {nmCmBtnDelMix, EmPageNameKind::control, L"BtnDelMix", L"Button"},
    {nmCmPageMixSelConfList, EmPageNameKind::control, L"PageMixSelConfList", L"Container"},
    {nmCmMixDovConfList,
     EmPageNameKind::control,
     L"MixDovConfList",
     L"TouchList",
     {},
     L"PageMixSelConfList"},
    {nmCmConfDovListItem, EmPageNameKind::templ, L"ConfDovListItem"},
    {nmCmConfDovName, EmPageNameKind::control, L"ConfDovName", L"Label", L"ConfDovListItem"},
    {nmCmBtnConfDovSel, EmPageNameKind::control, L"BtnConfDovSel", L"Option", L"ConfDovListItem"},
    {nmCmEdtMixSearch,
     EmPageNameKind::control,
     L"EdtMixSearch",
     L"Edit",
     {},
     L"PageMixSelConfList"},
    {nmCmBtnMixSelAll, EmPageNameKind::control, L"BtnMixSelAll", L"Button"},
    {nmCmBtnMixSelOK, EmPageNameKind::control, L"BtnMixSelOK", L"Button"},
    {nmCmBtnMixSelCancel, EmPageNameKind::control, L"BtnMixSelCancel", L"Button"},
    {nmCmCaseShowListLayout, EmPageNameKind::uicase, L"caseShowListLayout"},
    {nmCmCaseShowNoListLayout, EmPageNameKind::uicase, L"caseShowNoListLayout"},
};
static_assert(IsPageNameTable(kConfMixNames, nmConfMixCount));

constexpr std::wstring_view ConfMixName(EmConfMixName id) {
    return PageName(kConfMixNames, id);
}

// The start button's images while no mix runs and while one runs.
inline constexpr wchar_t kMixStartNormalImage[] = L"res/confctrl/confmix/start_normal.png";
inline constexpr wchar_t kMixStartSelectImage[] = L"res/confctrl/confmix/start_select.png";
inline constexpr wchar_t kMixStopNormalImage[] = L"res/confctrl/confmix/stop_normal.png";
inline constexpr wchar_t kMixStopSelectImage[] = L"res/confctrl/confmix/stop_select.png";
// The background of an offline member's row.
inline constexpr wchar_t kMixOfflineBkColor[] = L"#FF40546C";
// The shortcut bar's audio-mix item.
inline constexpr uint32_t kConfMixShortCutItem = 9;

class CConfMixLogic : public AppFrame::CNotifyUIImpl,
                      public AutoUIFactory::Singleton<CConfMixLogic> {
    APPFRAME_DECLARE_MSG_MAP()
public:
    // The services are not owned and outlive the logic.
    explicit CConfMixLogic(IConfMixServices& services);

    // ---- operations other pages call ----
    // Redraws "MixList" from the ids, numbering each row by its id's place.
    void UpdateMixLst(std::vector<std::string> vecIds);
    // "OpAutoMix" exists and is selected.
    bool IsAutoMix();
    // Empties the pending selection and redraws the list from the custom list.
    void RefreshMixList();
    // Back to the state of a room outside any conference.
    void ResetMixPage();

    // ---- handlers ----
    bool OnBtnConfMixStart(DuiLib::TNotifyUI& msg);
    bool OnCheckConfMixShortCut(DuiLib::TNotifyUI& msg);
    bool OnMixListClick(DuiLib::TNotifyUI& msg);
    bool OnBtnMixSelRoomOK(DuiLib::TNotifyUI& msg);
    bool OnBtnMixSelAll(DuiLib::TNotifyUI& msg);
    bool OnBtnMixSelCancel(DuiLib::TNotifyUI& msg);
    bool OnCheckMixConfItem(DuiLib::TNotifyUI& msg);
    bool OnMixSearchEditChange(DuiLib::TNotifyUI& msg);
    bool OnBtnAddMix(DuiLib::TNotifyUI& msg);
    bool OnBtnMixDel(DuiLib::TNotifyUI& msg);
    bool OnOpAutoMix(DuiLib::TNotifyUI& msg);
    bool OnOpManMix(DuiLib::TNotifyUI& msg);
    bool OnConfMixStateNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnConfMixInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnMixFixInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnRefreshDovLstNotify(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnShortCutConfMix(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnConfStateNotify(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnConfMixNotify(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnStartConfMixRes(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);

    // ---- state, for the tests ----
    const TWqAudMixInfo& GetAudMixInfo() const { return m_tAudMixInfo; }
    const std::vector<std::string>& GetMixMembers() const { return m_vecMixMember; }
    const std::vector<std::string>& GetMixSel() const { return m_vecMixSel; }
    const std::vector<TUrlMtInfo>& GetConfMts() const { return *m_pConfMt; }
    const std::vector<TUrlMtInfo>& GetCheckedMts() const { return m_ticks.Ticks(); }
    const std::vector<TUrlMtInfo>& GetSearchMts() const { return m_vecSearchMt; }
    bool IsSelAll() const { return m_bSelAll; }
    bool IsSearching() const { return m_bSearching; }

private:
    // ---- helpers ----
    bool InConf();
    DuiLib::CControlUI* Find(EmConfMixName name);
    DuiLib::COptionUI* Option(EmConfMixName name);
    DuiLib::CListUI* MixList();
    DuiLib::CTouchListUI* SelList();
    void AddLog(const std::wstring& text);
    // The server client's cached mix record, speaker and voice-activation state (zeros without
    // its conference interface).
    TUrlMixInfo ServerMixInfo();
    TUrlMtInfo ServerSpeaker();
    TUrlVadInfo ServerVad();
    // The request address of the running conference (its E164, no endpoint).
    TUrlConfMtId ConfAddress();
    // Steps shared by both mix notices: the options, the start button's images, their enabling.
    void ShowMixRunning(bool bRunning, bool bSmart);
    void SetSelAllText(bool bUnselect);
    // The select-all caption and the confirmation after the ticks or the rows in view changed.
    void ShowTicks();
    void ClearSearch();

    // ---- start, stop and member requests ----
    bool StartOrStop();
    void SendMixMembers(bool bAdd);

    // ---- selection page ----
    void UpdateSelMtList();
    void ClearSelMtList();
    // The server's endpoints read again; the ticks follow them unless the picker cannot be seen
    // (they follow when it is).
    void FetchConfMts(bool bFollowTicks = true);
    // The selection rows made again from the server's endpoints (the search's matches while a
    // text is searched), and the mix list.
    void RefreshSelRows();
    // Rebuilds the rows from the endpoints of m_pConfMt that match the text.
    void ListSearchResults(const std::wstring& text);
    // The selection rows, made for the entries in view: m_vecSelRows holds each entry's place in
    // the list it shows (the search's matches while searching, else the fetched endpoints).
    void ShowSelRows();
    void BindSelRow(DuiLib::CControlUI* row, int entry);
    bool IsCheckedMt(const TUrlMtInfo& mt) const;

    IConfMixServices& m_services;
    TWqAudMixInfo m_tAudMixInfo;
    std::vector<std::string> m_vecMixMember;
    std::vector<std::string> m_vecMixSel;
    // The server client's endpoint list, read where it keeps it (never copied).
    TUrlMtListSnapshot m_pConfMt = std::make_shared<const std::vector<TUrlMtInfo>>();
    CMtTicks m_ticks = MakeMtTicks();  // the endpoints, the rows in view and the ticks
    std::vector<TUrlMtInfo> m_vecSearchMt;
    std::vector<size_t> m_vecSelRows;
    CListSearchKeys m_searchKeys;  // of m_pConfMt
    DuiLib::CBoundPlace m_selPlace;
    std::unique_ptr<DuiLib::CRowBinder> m_pSelRows;
    // The picker's rows a list notice left due while it could not be seen: the kit makes them
    // when it can (its tab in front, the panel shown).
    DuiLib::CDueUntilSeenUI m_selRowsDue{ConfMixName(nmCmMixDovConfList),
                                         [this] { RefreshSelRows(); }};
    bool m_bSelAll = false;
    bool m_bSearching = false;
};
