// CAudMixLogic: the discussion tab of the conference control panel (page 10 of the panel's
// "ConfCtrlSlideTab", skin/confctrl/discuss.xml). A discussion is the room terminal's auxiliary
// audio mix of a multipoint conference that the room chairs: at most 27 screens, a room counting
// with its screens. The tab shows the members on sliding pages of six, adds rooms of the
// conference or replaces one from the selection page, removes members, starts and stops the
// discussion, switches voice activation and appoints the speaker. Everything goes to the room
// terminal (CQemConfCtrlIF); refusals go to the conference message log.
//
// The tab has no window of its own: the panel's window "ConfCtrlDlg" binds it after the panel's
// logic, and it finds its controls there. Its candidate rows are the endpoint list's
// "ConfDovListItem"; its handlers act only on rows of its own list "OnlinDovConfList".
//
// Files by concern: AudMixLogic.cpp (map, member pages, paging, highlight, the rebuild from the
// terminal, sending the list, resets), AudMixSelect.cpp (selection page, search, add, replace,
// remove, list operations and their results), AudMixSpeaker.cpp (start and stop, voice
// activation, speaker, shortcut).
//
// Names: kAudMixNames below (the checklist test walks it on the real skin). Services:
// IAudMixServices (AudMixServices.h), handed in by the logic factory. No timers.
//
// UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/PageNames.h"
#include "protocol/qvxrecords.h"
#include "session/uirecords.h"
#include "ui/media/MediaListEdit.h"
#include "uiframe/NotifyUIImpl.h"
#include "uiframe/Singleton.h"
#include "win32/types.h"

namespace DuiLib {
class CControlUI;
class CTouchListUI;
class CSlideTabLayoutUI;
}  // namespace DuiLib
class IAudMixServices;

enum EmAudMixName : uint8_t {
    nmAmConfCtrlDlg,
    nmAmConfDiscussSlidetab,
    nmAmDicListItem,
    nmAmDiscussListItem,
    nmAmLbConfName,
    nmAmBtnSpeaker,
    nmAmBtnDelDisc,
    nmAmBtnChange,
    nmAmCaseSpeaker,
    nmAmCaseNoSpeaker,
    nmAmCaseDiscListNoSel,
    nmAmCaseDiscListSel,
    nmAmCaseDiscListNormal,
    nmAmBtnListLeft,
    nmAmBtnListRight,
    nmAmCheckStartDicsuss,
    nmAmCheckAudioExcitation,
    nmAmCheckConfDiscussShortCut,
    nmAmBtnAdd,
    nmAmPageDiscSelConfList,
    nmAmOnlinDovConfList,
    nmAmConfDovListItem,
    nmAmConfDovName,
    nmAmBtnConfDovSel,
    nmAmCaseMonitor,
    nmAmCaseStudio,
    nmAmCaseOrdinary,
    nmAmEdtConfSearch,
    nmAmBtnSelAll,
    nmAmBtnSelOK,
    nmAmBtnSelCancel,
    nmAudMixCount
};

inline constexpr TPageName kAudMixNames[] = {
    {nmAmConfCtrlDlg, EmPageNameKind::window, L"ConfCtrlDlg"},
    {nmAmConfDiscussSlidetab, EmPageNameKind::control, L"ConfDiscussSlidetab", L"SlideTabLayout"},
    {nmAmDicListItem, EmPageNameKind::templ, L"DicListItem"},
    {nmAmDiscussListItem, EmPageNameKind::templ, L"DiscussListItem"},
    {nmAmLbConfName, EmPageNameKind::control, L"lbconfName", L"Label", L"DiscussListItem"},
    {nmAmBtnSpeaker, EmPageNameKind::control, L"btnSpeaker", L"Button", L"DiscussListItem"},
    {nmAmBtnDelDisc, EmPageNameKind::control, L"btnDelDisc", L"Button", L"DiscussListItem"},
    {nmAmBtnChange, EmPageNameKind::control, L"btnChange", L"Button", L"DiscussListItem"},
    {nmAmCaseSpeaker, EmPageNameKind::uicase, L"caseSpeaker"},
    {nmAmCaseNoSpeaker, EmPageNameKind::uicase, L"caseNoSpeaker"},
    {nmAmCaseDiscListNoSel, EmPageNameKind::uicase, L"caseDiscListNoSel"},
    {nmAmCaseDiscListSel, EmPageNameKind::uicase, L"caseDiscListSel"},
    {nmAmCaseDiscListNormal, EmPageNameKind::uicase, L"caseDiscListNormal"},
    {nmAmBtnListLeft, EmPageNameKind::control, L"btnListLeft", L"Button"},
    {nmAmBtnListRight, EmPageNameKind::control, L"btnListRight", L"Button"},
    {nmAmCheckStartDicsuss, EmPageNameKind::control, L"CheckStartDicsuss", L"Option"},
    {nmAmCheckAudioExcitation, EmPageNameKind::control, L"CheckAudioExcitation", L"Option"},
    {nmAmCheckConfDiscussShortCut, EmPageNameKind::control, L"CheckConfDiscussShortCut", L"Option"},
    {nmAmBtnAdd, EmPageNameKind::control, L"BtnAdd", L"Button"},
    {nmAmPageDiscSelConfList, EmPageNameKind::control, L"PageDiscSelConfList", L"Container"},
    {nmAmOnlinDovConfList,
     EmPageNameKind::control,
     L"OnlinDovConfList",
     L"TouchList",
     {},
     L"PageDiscSelConfList"},
    {nmAmConfDovListItem, EmPageNameKind::templ, L"ConfDovListItem"},
    {nmAmConfDovName, EmPageNameKind::control, L"ConfDovName", L"Label", L"ConfDovListItem"},
    {nmAmBtnConfDovSel, EmPageNameKind::control, L"BtnConfDovSel", L"Option", L"ConfDovListItem"},
    {nmAmCaseMonitor, EmPageNameKind::uicase, L"caseMonitor"},
    {nmAmCaseStudio, EmPageNameKind::uicase, L"caseStudio"},
    {nmAmCaseOrdinary, EmPageNameKind::uicase, L"caseOrdinary"},
    {nmAmEdtConfSearch,
     EmPageNameKind::control,
     L"EdtConfSearch",
     L"Edit",
     {},
     L"PageDiscSelConfList"},
    {nmAmBtnSelAll, EmPageNameKind::control, L"BtnSelAll", L"Button"},
    {nmAmBtnSelOK, EmPageNameKind::control, L"BtnSelOK", L"Button"},
    {nmAmBtnSelCancel, EmPageNameKind::control, L"BtnSelCancel", L"Button"},
};
static_assert(IsPageNameTable(kAudMixNames, nmAudMixCount));

constexpr std::wstring_view AudMixName(EmAudMixName id) {
    return PageName(kAudMixNames, id);
}

// Two controls of the map that this console's skin does not lay out; their entries do nothing.
inline constexpr std::wstring_view kAudMixSelDisDovConfList = L"SelDisDovConfList";
inline constexpr std::wstring_view kAudMixComboAddrShowEx = L"ComboAddrShowEx";

// A discussion holds at most this many screens (and endpoint ids); a page shows six rows.
inline constexpr int kDiscussMaxScreens = 27;
inline constexpr size_t kDiscussMaxIds = 27;
inline constexpr int kDiscussPageRows = 6;

// The speaker button's images: "appoint" on a member that is not the speaker, "cancel" on the
// speaker.
inline constexpr wchar_t kAppointNormalImage[] = L"res/confctrl/confdiscuss/appoint_normal.png";
inline constexpr wchar_t kAppointSelectImage[] = L"res/confctrl/confdiscuss/appoint_select.png";
inline constexpr wchar_t kCancelNormalImage[] = L"res/confctrl/confdiscuss/cancel_normal.png";
inline constexpr wchar_t kCancelSelectImage[] = L"res/confctrl/confdiscuss/cancel_select.png";

// A member of the discussion as the tab holds it.
struct TDiscussMember {
    std::wstring m_strName;  // the room's name
    bool m_bSpeaker = false;
    uint16_t m_wEpId = 0xFFFF;
    uint16_t m_wScreenNum = 0;  // the room's number of screens

    bool operator==(const TDiscussMember&) const = default;
};

class CAudMixLogic : public AppFrame::CNotifyUIImpl, public AutoUIFactory::Singleton<CAudMixLogic> {
    APPFRAME_DECLARE_MSG_MAP()
public:
    // The services are not owned and outlive the logic.
    explicit CAudMixLogic(IAudMixServices& services) : m_services(services) {}

    // ---- member pages ----
    // Rebuilds the pages of six from the members; false when the slide tab is missing, the room
    // is not in a conference or a page cannot be made.
    bool UpdateDiscussLst();
    // Sends the whole member list to the terminal; false when "CheckStartDicsuss" is missing or
    // the command was refused (logged).
    bool UpdateAudMixLst();
    // The candidate rows of the selection page, rebuilt from the candidates.
    void UpdateSelRoomList();
    // Sends one list operation; false when not in a conference or refused (logged).
    bool SendDiscussListOpr(const TDiscussListOpr& opr);

    // ---- handlers ----
    bool OnSelConfItemClick(DuiLib::TNotifyUI& msg);
    bool OnDiscussListItem(DuiLib::TNotifyUI& msg);
    bool OnCheckConfItem(DuiLib::TNotifyUI& msg);
    bool OnBtnSelRoomOK(DuiLib::TNotifyUI& msg);
    bool OnBtnSelAll(DuiLib::TNotifyUI& msg);
    bool OnBtnSelCancel(DuiLib::TNotifyUI& msg);
    bool OnSearchEditChange(DuiLib::TNotifyUI& msg);
    bool OnComboAddrShowEx(DuiLib::TNotifyUI& msg);
    bool OnBtnSpeaker(DuiLib::TNotifyUI& msg);
    bool OnBtnDelDisc(DuiLib::TNotifyUI& msg);
    bool OnBtnChangeConf(DuiLib::TNotifyUI& msg);
    bool OnBtnListLeft(DuiLib::TNotifyUI& msg);
    bool OnBtnListRight(DuiLib::TNotifyUI& msg);
    bool OnBtnAddConf(DuiLib::TNotifyUI& msg);
    bool OnCheckAudioExc(DuiLib::TNotifyUI& msg);
    bool OnCheckDisShortCut(DuiLib::TNotifyUI& msg);
    bool OnCheckStartDisc(DuiLib::TNotifyUI& msg);
    bool OnConfStateNotify(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool RefreshAudMixList(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnRefreshDovList(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnAudMixDisListOprInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnAudMixVacOprInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnDisconnect(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnStartAudMixInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnSpeakerNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnSpeakerInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnConnectRsp(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);

    // ---- state, for the panel's tests ----
    const std::vector<TDiscussMember>& GetMembers() const { return m_vecMember; }
    const std::vector<TDovInfo>& GetCandidates() const { return m_vecCandidate; }
    const std::vector<TDovInfo>& GetChecked() const { return m_ticks.Ticks(); }
    int GetSelItem() const { return m_nSelItem; }
    uint16_t GetCurPage() const { return m_wCurPage; }
    int GetScreenTotal() const { return m_nScreenTotal; }
    bool IsDelPending() const { return m_bDelPending; }
    bool IsAfterConnect() const { return m_bAfterConnect; }
    bool IsReplaceMode() const { return m_bReplaceMode; }
    int GetReplaceIndex() const { return m_nReplaceIndex; }
    bool IsSearching() const { return m_bSearching; }
    bool IsSelAll() const { return m_bSelAll; }

private:
    // The room is in a conference; then conf holds the conference record.
    bool InConf();
    bool GetConf(TQemConfInfo& conf);
    // In a conference, reads its record where the terminal session keeps it (read(record));
    // false outside one.
    bool ReadConf(const std::function<void(const TQemConfInfo&)>& read);
    void AddLog(const std::wstring& text);
    DuiLib::CControlUI* Find(EmAudMixName name);
    DuiLib::CSlideTabLayoutUI* SlideTab();
    DuiLib::CTouchListUI* CandidateList();
    // The page list shown, or null.
    DuiLib::CTouchListUI* CurPageList();
    DuiLib::CControlUI* PageRow(int page, int row);
    void DoRowCase(DuiLib::CControlUI* row, EmAudMixName caseName);
    void SetSpeakerImages(DuiLib::CControlUI* row, bool bSpeaker);
    void UpdateArrows();
    void ChangePage(int step);
    void SetSelAllText(bool bUnselect);
    // The select-all caption and the confirmation after the ticks or the rows in view changed.
    void ShowTicks();
    void ResetSearch();
    // The member row that holds the control (a button two levels below it), and its place within
    // its page; -1 when the control is no member row's.
    int RowPlaceOf(DuiLib::CControlUI* control);
    TDiscussMember MemberOf(const TDovInfo& dov, uint16_t wSpeaker) const;
    // The candidates' rows, made for the rooms in view (the search's matches while searching).
    // bKeepPlace: a refresh of the same choice keeps the operator's place (DuiLib::CBoundPlace).
    void ShowCandidates(bool bKeepPlace = false);
    void BindCandidateRow(DuiLib::CControlUI* row, int entry);
    bool IsCandidateChecked(const TDovInfo& dov) const;
    // m_vecCandidate from the terminal's rooms; the ticks follow them.
    void FetchCandidates();
    // The candidates and their rows made again, the operator's place, search and checks kept
    // while the rooms are the same.
    void RefreshCandidates();

    IAudMixServices& m_services;
    std::vector<TDovInfo> m_vecCandidate;
    std::vector<TDiscussMember> m_vecMember;
    CDovTicks m_ticks = MakeDovTicks();  // the candidates, the rows in view and the ticks
    std::vector<TDovInfo> m_vecSearchResult;
    CListSearchKeys m_searchKeys;  // of m_vecCandidate
    std::unique_ptr<DuiLib::CRowBinder> m_pCandidateRows;
    DuiLib::CBoundPlace m_candidatePlace;
    // The candidate rows a list notice left due while the picker could not be seen: the kit
    // makes them when it can (its tab in front, the panel shown).
    DuiLib::CDueUntilSeenUI m_candidatesDue{AudMixName(nmAmOnlinDovConfList), [this] {
                                                if (InConf()) RefreshCandidates();
                                            }};
    int32_t m_nSelItem = -1;
    uint16_t m_wCurPage = 0;
    bool m_bSelAll = false;
    bool m_bSearching = false;
    bool m_bDelPending = false;
    int32_t m_nScreenTotal = 0;
    bool m_bAfterConnect = false;
    bool m_bReplaceMode = false;
    int32_t m_nReplaceIndex = -1;
};
