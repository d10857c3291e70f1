// CCreateConfLogic: the create-conference page, the child window "CreateConfDlg" of the main
// frame (layout "CreateConfLayout"). The operator names a conference, picks its duration (up
// to 24 hours) and a template of the conference server (public or personal, in the template
// picker "TemplateDlg"), adjusts the template's settings, chooses the rooms of the local
// address book and starts the conference on the server; the notice "正在呼叫.." covers the
// page until the room is in the conference (the page slides away) or 35 seconds pass. The
// same settings can be kept as a personal template.
//
// Three views by case: the form ("casePageNormal"), the member view ("casePageAddMember") and
// the template settings ("casePageTempEdit").
//
// One logic in four files: the form and the start (CreateConfStart.cpp), the templates and the
// conference record (CreateConfTemplates.cpp), the rooms (CreateConfMembers.cpp), the settings
// and saving (CreateConfSettings.cpp). Its names are the rows of kCreateConfNames, its
// services ICreateConfServices (CreateConfServices.h).
//
// The conference record m_tConfTemp holds its texts in GBK; a name goes to the server as UTF-8
// in a copy of the record, cut at a whole character.
//
// Timer: the 35,000 ms start time-out is a win32 thread timer whose id lives in
// g_nCreateConfTimer (0 while stopped); it is killed before it is started again.
//
// UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/HZPYSearch.h"
#include "app/ListSearchKeys.h"
#include "app/PageNames.h"
#include "duilib/TouchListUI.h"
#include "serverclient/urltemprecords.h"
#include "session/uirecords.h"
#include "uiframe/NotifyUIImpl.h"
#include "uiframe/Singleton.h"
#include "win32/types.h"

class ICreateConfServices;
struct TUrlTerminal;

namespace DuiLib {
class CComboUI;
class CControlUI;
class CPaintManagerUI;
}  // namespace DuiLib

enum EmCreateConfName : uint8_t {
    nmCreateConfDlg,
    nmCreateConfLayout,
    nmCcEditName,
    nmCcComboTime,
    nmCcTimeLayout,
    nmCcEditHour,
    nmCcComboMinute,
    nmCcBtnTempSel,
    nmCcBlankCtrl,
    nmCcLbNumer,
    nmCcBtnAddMember,
    nmCcBtnCall,
    nmCcBtnSaveTemp,
    nmCcPageNotice,
    nmCcLabelTip,
    nmCcBtnNoticeBack,
    nmCcComboItem,
    nmCcComboItemText,
    // member view
    nmCcAddrList,
    nmCcAddrListItem,
    nmCcAddrName,
    nmCcAddrE164,
    nmCcAddrIP,
    nmCcAddrShowText,
    nmCcBtnAddrSel,
    nmCcBtnAddrCall,
    nmCcImgAddrLabel,
    nmCcImgOnlineMark,
    nmCcImgTerType,
    nmCcEdtSearch,
    nmCcCheckSelectRoom,
    nmCcBtnSelAll,
    nmCcBtnOKAdd,
    nmCcBtnCancelAdd,
    nmCcLabSelCount,
    // template settings
    nmCcEditTempName,
    nmCcEditConfPwd,
    nmCcComboConfQuality,
    nmCcCheckConfNoVisible,
    nmCcCheckConfNoDisturb,
    nmCcCheckAES,
    nmCcCheckPortConf,
    nmCcBtnOKModify,
    nmCcBtnCancelModify,
    // cases
    nmCcCasePageNormal,
    nmCcCasePageAddMember,
    nmCcCasePageTempEdit,
    nmCcCaseDovNoSel,
    nmCcCaseDovHasSel,
    nmCcCaseListOffline,
    nmCcCaseSipItem,
    nmCcCaseMonitorItem,
    nmCcCaseOrdinaryItem,
    nmCcCaseItemShowInfo,
    nmCcCaseItemShowLabel,
    nmCreateConfCount
};

inline constexpr TPageName kCreateConfNames[] = {
    {nmCreateConfDlg, EmPageNameKind::window, L"CreateConfDlg"},
    {nmCreateConfLayout, EmPageNameKind::control, L"CreateConfLayout", L"Container"},
    {nmCcEditName, EmPageNameKind::control, L"EditName", L"Edit"},
    {nmCcComboTime, EmPageNameKind::control, L"ComboTime", L"Combo"},
    {nmCcTimeLayout, EmPageNameKind::control, L"TimeLayout", L"Container"},
    {nmCcEditHour, EmPageNameKind::control, L"EditHour", L"Edit", {}, L"TimeLayout"},
    {nmCcComboMinute, EmPageNameKind::control, L"ComboMinute", L"Combo", {}, L"TimeLayout"},
    {nmCcBtnTempSel, EmPageNameKind::control, L"BtnTempSel", L"Option"},
    {nmCcBlankCtrl, EmPageNameKind::control, L"BlankCtrl"},
    {nmCcLbNumer, EmPageNameKind::control, L"lbNumer", L"Label"},
    {nmCcBtnAddMember, EmPageNameKind::control, L"BtnAddMember", L"Button"},
    {nmCcBtnCall, EmPageNameKind::control, L"BtnCall", L"Button"},
    {nmCcBtnSaveTemp, EmPageNameKind::control, L"BtnSaveTemp", L"Button"},
    {nmCcPageNotice, EmPageNameKind::control, L"PageNotice", L"Container"},
    {nmCcLabelTip, EmPageNameKind::control, L"LabelTip", L"Label", {}, L"PageNotice"},
    {nmCcBtnNoticeBack, EmPageNameKind::control, L"BtnNoticeBack", L"Button", {}, L"PageNotice"},
    {nmCcComboItem, EmPageNameKind::templ, L"ComboItem"},
    {nmCcComboItemText, EmPageNameKind::control, L"ItemText", L"Label", L"ComboItem"},
    {nmCcAddrList, EmPageNameKind::control, L"AddrList", L"TouchList"},
    {nmCcAddrListItem, EmPageNameKind::templ, L"AddrListItem"},
    {nmCcAddrName, EmPageNameKind::control, L"AddrName", L"Label", L"AddrListItem"},
    {nmCcAddrE164, EmPageNameKind::control, L"AddrE164", L"Label", L"AddrListItem"},
    {nmCcAddrIP, EmPageNameKind::control, L"AddrIP", L"Label", L"AddrListItem"},
    {nmCcAddrShowText, EmPageNameKind::control, L"AddrShowText", L"Label", L"AddrListItem"},
    {nmCcBtnAddrSel, EmPageNameKind::control, L"BtnAddrSel", L"CheckBox", L"AddrListItem"},
    {nmCcBtnAddrCall, EmPageNameKind::control, L"BtnAddrCall", L"Button", L"AddrListItem"},
    {nmCcImgAddrLabel, EmPageNameKind::control, L"imgAddrLabel", L"Button", L"AddrListItem"},
    {nmCcImgOnlineMark, EmPageNameKind::control, L"imgOnlineMark", L"Control", L"AddrListItem"},
    {nmCcImgTerType, EmPageNameKind::control, L"imgTerType", L"Control", L"AddrListItem"},
    {nmCcEdtSearch, EmPageNameKind::control, L"EdtSearch", L"Edit"},
    {nmCcCheckSelectRoom, EmPageNameKind::control, L"CheckSelectRoom", L"Option"},
    {nmCcBtnSelAll, EmPageNameKind::control, L"BtnCreatConfSelAll", L"Button"},
    {nmCcBtnOKAdd, EmPageNameKind::control, L"BtnOKAdd", L"Button"},
    {nmCcBtnCancelAdd, EmPageNameKind::control, L"BtnCancelAdd", L"Button"},
    {nmCcLabSelCount, EmPageNameKind::control, L"labSelCount", L"Label"},
    {nmCcEditTempName, EmPageNameKind::control, L"EditTempName", L"Edit"},
    {nmCcEditConfPwd, EmPageNameKind::control, L"EditConfPwd", L"Edit"},
    {nmCcComboConfQuality, EmPageNameKind::control, L"ComboConfQuality", L"Combo"},
    {nmCcCheckConfNoVisible, EmPageNameKind::control, L"CheckIsConfNoVisible", L"Option"},
    {nmCcCheckConfNoDisturb, EmPageNameKind::control, L"CheckIsConfNoDisturb", L"Option"},
    {nmCcCheckAES, EmPageNameKind::control, L"CheckIsAES", L"Option"},
    {nmCcCheckPortConf, EmPageNameKind::control, L"CheckIsPortConf", L"Option"},
    {nmCcBtnOKModify, EmPageNameKind::control, L"BtnOKModify", L"Button"},
    {nmCcBtnCancelModify, EmPageNameKind::control, L"BtnCancelModify", L"Button"},
    {nmCcCasePageNormal, EmPageNameKind::uicase, L"casePageNormal"},
    {nmCcCasePageAddMember, EmPageNameKind::uicase, L"casePageAddMember"},
    {nmCcCasePageTempEdit, EmPageNameKind::uicase, L"casePageTempEdit"},
    {nmCcCaseDovNoSel, EmPageNameKind::uicase, L"caseDovNoSel"},
    {nmCcCaseDovHasSel, EmPageNameKind::uicase, L"caseDovHasSel"},
    {nmCcCaseListOffline, EmPageNameKind::uicase, L"caseListOffline"},
    {nmCcCaseSipItem, EmPageNameKind::uicase, L"caseSipItem"},
    {nmCcCaseMonitorItem, EmPageNameKind::uicase, L"caseMonitorItem"},
    {nmCcCaseOrdinaryItem, EmPageNameKind::uicase, L"caseOrdinaryItem"},
    {nmCcCaseItemShowInfo, EmPageNameKind::uicase, L"caseItemShowInfo"},
    {nmCcCaseItemShowLabel, EmPageNameKind::uicase, L"caseItemShowLabel"},
};
static_assert(IsPageNameTable(kCreateConfNames, nmCreateConfCount));

constexpr std::wstring_view CreateConfName(EmCreateConfName id) {
    return PageName(kCreateConfNames, id);
}

inline constexpr uint32_t kCreateConfStartTimeoutMs = 35000;
// The notice's text when the server started a conference that does not invite the room.
inline constexpr wchar_t kCreateConfStartedWithoutRoom[] =
    L"会议已开启，但本会场不在会议中，请在“参加会议”中加入";
// Rooms a conference takes, the room itself included.
inline constexpr size_t kCreateConfMaxRooms = 191;

// The start time-out's id; 0 while it is stopped.
extern win32::UINT_PTR g_nCreateConfTimer;
void CreateConfTimerProc(win32::HWND hWnd, win32::UINT uMsg, win32::UINT_PTR id,
                         win32::DWORD dwTime);

// ---- rules of the page, also read by the template picker and the tests ----

// The default conference name for a room name (GBK): the name itself from 36 bytes on, else
// the name followed by "的会议".
std::wstring DefaultConfName(std::string_view roomNameGbk);
// The refusal of a conference name, empty when the name is accepted.
std::wstring ConfNameRefusal(std::wstring_view name);
// The four video qualities: index 0 to 3 of the first video format, -1 for none.
int VideoQualityIndex(const TUrlVideoFormat& format);
// The values the quality item writes into a first video format (index 0 to 3).
void SetVideoQuality(TUrlVideoFormat& format, int index);
// A template's label: its name with the quality, or the name alone.
std::wstring TempLabel(const char (&achNameGbk)[65], const TUrlVideoFormat& format);
// Writes the text into the field as UTF-8, at most nSize - 1 bytes cut before a character that
// would not fit whole, and zeroes the rest of the field.
void SetUtf8Field(char* pField, size_t nSize, std::wstring_view text);
// The record as the server client takes it: every text in UTF-8 (cut at a whole character),
// the name being the text typed. The page keeps its own record in GBK.
TUrlPersonTemp ServerCopy(const TUrlPersonTemp& tRecord, std::wstring_view name);
// Two rows are the same room: both entries, and the second's name, else its E164, else its IP
// text is not empty and equals the first's, tried in that order.
bool IsSameAddrEntry(const TAddrItem& tA, const TAddrItem& tB);
// The invitation of a member row: the account text (type 1), else the E164 number (type 5),
// else the IP text (type 7); a non-zero account type of the entry wins; protocol 1.
TUrlInviteMember InviteMemberOf(const TAddrItem& item);

namespace DuiLib {
class CTouchListUI;
class IRowBinder;
}  // namespace DuiLib

class CCreateConfLogic : public AppFrame::CNotifyUIImpl,
                         public AutoUIFactory::Singleton<CCreateConfLogic> {
    APPFRAME_DECLARE_MSG_MAP()
public:
    // The services are not owned and outlive the logic.
    explicit CCreateConfLogic(ICreateConfServices& services);
    ~CCreateConfLogic();

    // ---- operations of the main frame and the main menu ----
    // Prepares a new conference: default name, default template, 4 hours, the room alone.
    void InitPage();
    // Unchecks "BtnTempSel", which closes the picker.
    void ResetTempSel();

    // ---- templates (the picker calls these) ----
    void SetPublicTemp(const TUrlPubTemp& tTemp);
    void SetPersonTemp(const TUrlPersonTemp& tTemp);
    void UpdateTempInfo();
    void BuildConfFromPublicTemp(const TUrlPubTemp& tTemp);
    void ShowTempSettings();

    // ---- member view ----
    // Rebuilds "AddrList" from the book, the search or the chosen rooms (entries only): rows
    // are made for the rooms in view only and bound to their rooms as the list scrolls; the
    // open details end.
    void UpdateAddrList();

    // ---- handlers ----
    bool OnCreate(DuiLib::TNotifyUI& msg);
    bool OnInit(DuiLib::TNotifyUI& msg);
    bool OnBlankCtrlClick(DuiLib::TNotifyUI& msg);
    bool OnBtnSaveTemp(DuiLib::TNotifyUI& msg);
    bool OnBtnCall(DuiLib::TNotifyUI& msg);
    bool OnBtnCancelModify(DuiLib::TNotifyUI& msg);
    bool OnBtnOKModify(DuiLib::TNotifyUI& msg);
    bool OnBtnAddMember(DuiLib::TNotifyUI& msg);
    bool OnBtnCreatConfSelAll(DuiLib::TNotifyUI& msg);
    bool OnBtnCancelAdd(DuiLib::TNotifyUI& msg);
    bool OnBtnOKAdd(DuiLib::TNotifyUI& msg);
    bool OnBtnNoticeBack(DuiLib::TNotifyUI& msg);
    bool OnAddrItemClick(DuiLib::TNotifyUI& msg);
    bool OnBtnAddrLabel(DuiLib::TNotifyUI& msg);
    bool OnCheckAddrItem(DuiLib::TNotifyUI& msg);
    bool OnBtnTempSel(DuiLib::TNotifyUI& msg);
    bool OnCheckSelectRoom(DuiLib::TNotifyUI& msg);
    bool OnComboTime(DuiLib::TNotifyUI& msg);
    bool OnDurationTouched(DuiLib::TNotifyUI& msg);
    bool OnSearchEditChange(DuiLib::TNotifyUI& msg);
    bool OnEditSetFocus(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnConfStateNotify(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnDisconnect(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool UpdateLocalAddrBook(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnDovInfoNotify(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);

    // The start's time-out ran out (its timer already stopped).
    void OnStartTimeout();
    // The server's ongoing conferences changed: a conference started without the room is
    // found there.
    bool OnRefreshConfList(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    // UI_SHOW_ERROR_MESSAGE: the creation of the conference failed (wParam ev_Url_CreatConf).
    bool OnShowErrorMessage(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);

    // ---- state, read by the picker and the tests ----
    int GetTempType() const { return m_nTempType; }
    const TUrlPubTemp& GetPubTemp() const { return m_tPubTemp; }
    const TUrlPersonTemp& GetPersonTemp() const { return m_tPersonTemp; }
    const TUrlPersonTemp& GetConfTemp() const { return m_tConfTemp; }
    const std::vector<TAddrItem>& GetMembers() const { return m_vecMember; }
    const std::vector<TAddrItem>& GetSelMembers() const { return m_vecSelMember; }
    const std::vector<TAddrItem>& GetShowAddr() const { return m_vecShowAddr; }
    const std::vector<TAddrItem>& GetSearchAddr() const { return m_vecSearchAddr; }
    const TAddrItem& GetLocalDovItem() const { return m_tLocalDovItem; }
    int GetInfoItemIndex() const { return m_nInfoItemIndex; }
    // How many times "AddrList" was rebuilt.
    int GetAddrListBuilds() const { return m_nAddrListBuilds; }

private:
    DuiLib::CPaintManagerUI* Pm() { return GetPaintManager(); }
    // A combo box of the page; null when the layout lacks it.
    DuiLib::CComboUI* Combo(EmCreateConfName name);
    void DoCase(EmCreateConfName name, DuiLib::CControlUI* pRow = nullptr);
    std::wstring RoomDefaultName();
    void RebuildLocalDovItem();
    void SetMemberCount();
    void ShowSelCount();
    // The duration in minutes of the form; false after its refusal (shown).
    bool ReadDuration(uint32_t& dwMinutes);
    // The name of "EditName" when it may be used; false after its refusal (shown).
    bool ReadConfName(std::wstring& name);
    void StartTimer();
    // Whether the record's members name the room (its server account, E164 or address).
    bool InvitesTheRoom(const TUrlPersonTemp& tConf);
    // The conference of that name this page started without the room, when the server still
    // lists it; empty otherwise.
    std::string StartedWithoutRoom(const std::wstring& name);
    void ShowStartedWithoutRoom();
    // The member view's rows: made from the template, each bound to its shown room with its
    // texts, kind, mark of a room the server does not know, details and check box.
    DuiLib::CTouchListUI* AddrList() const;  // "AddrList", null when missing
    // A new row: it hides the call button; the first shows the template's own look.
    void ReadAddrRowLook(DuiLib::CControlUI* row);
    void BindAddrRow(DuiLib::CControlUI* pRow, int nEntry);
    void RebindAddrRow(int nEntry);

    ICreateConfServices& m_services;
    int m_nTempType = 0;
    TUrlPubTemp m_tPubTemp{};
    TUrlPersonTemp m_tPersonTemp{};
    TUrlPersonTemp m_tConfTemp{};
    DuiLib::CControlUI* m_pAddrList = nullptr;
    std::vector<TAddrItem> m_vecLocalAddr;
    std::vector<TAddrItem> m_vecSearchAddr;
    std::vector<TAddrItem> m_vecShowAddr;
    std::vector<TAddrItem> m_vecMember;
    std::vector<TAddrItem> m_vecSelMember;
    int32_t m_bShowSelOnly = 0;
    int32_t m_bSearching = 0;
    int m_nInfoItemIndex = -1;
    // Per shown room: 1 when the directory knows it, 1 when its box is checked.
    std::vector<uint8_t> m_vecShowKnown;
    std::vector<uint8_t> m_vecShowChosen;
    std::unique_ptr<DuiLib::IRowBinder> m_pAddrRows;
    DuiLib::CBoundPlace m_addrPlace;  // of "AddrList"
    // The row template's look that the cases change: the online mark's and the terminal
    // type's images and the shown text's colour.
    std::wstring m_strMarkImage;
    std::wstring m_strTypeImage;
    uint32_t m_dwShowTextColor = 0;
    CListSearchKeys m_searchKeys;  // of the list the search runs over
    TAddrItem m_tLocalDovItem;
    // The personal template's own duration stands while the operator has not touched the
    // duration controls: the form cannot show every duration.
    bool m_bTempDuration = false;
    // Set while the page changes its own controls, whose notifications then do nothing.
    bool m_bQuiet = false;
    int m_nAddrListBuilds = 0;
    // A start whose conference does not invite the room: its name, and the ongoing
    // conferences the server listed before it (the new one is the one not among them). Empty
    // name when no such start waits.
    std::wstring m_strStartWithoutRoom;
    std::vector<std::string> m_vecConfsBeforeStart;
    // The conferences (id, name) this page started without the room, while the server lists
    // them: starting the same again only points the operator to them.
    std::vector<std::pair<std::string, std::wstring>> m_vecStartedWithoutRoom;
};
