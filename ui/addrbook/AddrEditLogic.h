// CAddrEditLogic: the address-book management page, the window "AddrEditDlg" (layout root
// "AddrEditSlideTab"), opened from the call page.
//
// Tab 0 edits the terminal's local book: the list shows the top level (every entry and the
// top-level groups) or the group being browsed, narrowed by a show filter and a search, with a
// letter jump, a highlight, checks and a group path; a form creates and changes entries and
// groups; checked rows are copied or moved into the browsed group, or deleted. Tab 1 lists the
// rooms registered with the terminal and loads the checked ones into the local book one by
// one, each after the terminal has confirmed the previous one.
//
// The page never changes the book in place: it reads copies of the controller's model and the
// facade's row caches, sends every change as a request and follows the notices that come back.
//
// Files: AddrEditLogic.cpp holds the frame (the message map, creation, the book's notices, the
// disconnect, the timers and the links); AddrEditList.cpp the local list and the group path;
// AddrEditForm.cpp the entry and group forms and the group member record; AddrEditClip.cpp copy,
// move, paste and delete; AddrEditGlobal.cpp the global list and the load.
//
// Names: every window, control, template and case name the page uses is a row of
// kAddrEditNames; its checklist test walks the table on the real skin.
//
// Services: the logic factory hands the page its IAddrEditServices when it creates it.
// UI thread only: handlers, the bus's ids and the page's thread timers run on its loop.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/PageNames.h"
#include "app/TickedList.h"
#include "duilib/TouchListUI.h"
#include "session/addrentry.h"
#include "session/uirecords.h"
#include "session/zeladdrbook.h"
#include "app/ListSearchKeys.h"
#include "ui/addrbook/AddrBookDeletion.h"
#include "ui/addrbook/AddrBookRows.h"
#include "uiframe/NotifyUIImpl.h"
#include "uiframe/Singleton.h"
#include "uiframe/TemplateRowBinder.h"
#include "win32/window.h"

class IAddrEditServices;
class CAddrBook;

namespace DuiLib {
class CControlUI;
class CTouchListUI;
class IRowBinder;
}  // namespace DuiLib

// ---- names ----
enum EmAddrEditName : uint8_t {
    nmAeWnd,
    nmAeSlideTab,
    nmAeAddrEditList,
    nmAeOnlineAddrList,
    nmAeComboAddrShowEx,
    nmAeComboMore,
    nmAeEdtSearch,
    nmAeEdtSearch2,
    nmAeListIndex,
    nmAeListIndex2,
    nmAeBtnAllSel,
    nmAeBtnOnlineAllSel,
    nmAeBtnDovIsSel,
    nmAeBtnOnlineDovIsSel,
    nmAeLabSelCount,
    nmAeLabOnlineSelCount,
    nmAeBtnCopy,
    nmAeBtnCut,
    nmAeBtnDelete,
    nmAeBtnRefresh,
    nmAeBtnLoadToLocal,
    nmAeBtnAddrMainPath,
    nmAeBtnGroupPath1,
    nmAeBtnGroupPath2,
    nmAeBtnGroupPath3,
    nmAeLayoutGroupPath1,
    nmAeLayoutGroupPath2,
    nmAeLayoutGroupPath3,
    nmAePageEditAddr,
    nmAeEditName,
    nmAeEditE164,
    nmAeEditIp,
    nmAeOpMonitorTer,
    nmAeOpOrdinaryTer,
    nmAeBtnAddrOK,
    nmAeBtnAddrCancle,
    nmAeAddrListItemTpl,
    nmAeAddrListItemRow,
    nmAeAddrShowText,
    nmAeAddrName,
    nmAeAddrE164,
    nmAeAddrIP,
    nmAeBtnAddrSel,
    nmAeImgAddrLabel,
    nmAeImgTerType,
    nmAeImgOnlineMark,
    nmAeBtnAddrCall,
    nmAeComboItemTpl,
    nmAeItemText,
    nmAeCaseAddrMainPath,
    nmAeCaseGroupPath1,
    nmAeCaseGroupPath2,
    nmAeCaseGroupPath3,
    nmAeCaseEditEntry,
    nmAeCaseEditGroup,
    nmAeCaseAddrCopy,
    nmAeCaseAddrPaste,
    nmAeCaseAddrCanCopy,
    nmAeCaseAddrCannotCopy,
    nmAeCaseDovNoSel,
    nmAeCaseDovHasSel,
    nmAeCaseGlobalDovNoSel,
    nmAeCaseGlobalDovHasSel,
    nmAeCaseEditGroupItem,
    nmAeCaseAddrEditItem,
    nmAeCaseMonitorItem,
    nmAeCaseOrdinaryItem,
    nmAeCaseAddrOnlineItem,
    nmAeCaseSipItem,
    nmAeCaseItemShowLabel,
    nmAeCaseItemShowInfo,
    nmAeCaseListSel,
    nmAeCaseListNoSel,
    nmAddrEditCount
};

inline constexpr TPageName kAddrEditNames[] = {
    {nmAeWnd, EmPageNameKind::window, L"AddrEditDlg"},
    {nmAeSlideTab, EmPageNameKind::control, L"AddrEditSlideTab", L"SlideTabLayout"},
    {nmAeAddrEditList, EmPageNameKind::control, L"AddrEditList", L"TouchList"},
    {nmAeOnlineAddrList, EmPageNameKind::control, L"OnlineAddrList", L"TouchList"},
    {nmAeComboAddrShowEx, EmPageNameKind::control, L"ComboAddrShowEx", L"Combo"},
    {nmAeComboMore, EmPageNameKind::control, L"ComboMore", L"Combo"},
    {nmAeEdtSearch, EmPageNameKind::control, L"EdtSearch", L"Edit"},
    {nmAeEdtSearch2, EmPageNameKind::control, L"EdtSearch2", L"Edit"},
    {nmAeListIndex, EmPageNameKind::control, L"ListIndex", L"LetterIndex"},
    {nmAeListIndex2, EmPageNameKind::control, L"ListIndex2", L"LetterIndex"},
    {nmAeBtnAllSel, EmPageNameKind::control, L"BtnAllSel", L"Button"},
    {nmAeBtnOnlineAllSel, EmPageNameKind::control, L"BtnOnlineAllSel", L"Button"},
    {nmAeBtnDovIsSel, EmPageNameKind::control, L"BtnDovIsSel", L"Button"},
    {nmAeBtnOnlineDovIsSel, EmPageNameKind::control, L"BtnOnlineDovIsSel", L"Button"},
    {nmAeLabSelCount, EmPageNameKind::control, L"labSelCount", L"Label"},
    {nmAeLabOnlineSelCount, EmPageNameKind::control, L"labOnlineSelCount", L"Label"},
    {nmAeBtnCopy, EmPageNameKind::control, L"BtnCopy", L"Button"},
    {nmAeBtnCut, EmPageNameKind::control, L"BtnCut", L"Button"},
    {nmAeBtnDelete, EmPageNameKind::control, L"BtnDelete", L"Button"},
    {nmAeBtnRefresh, EmPageNameKind::control, L"BtnRefresh", L"Button"},
    {nmAeBtnLoadToLocal, EmPageNameKind::control, L"BtnLoadToLocal", L"Button"},
    {nmAeBtnAddrMainPath, EmPageNameKind::control, L"BtnAddrMainPath", L"Button"},
    {nmAeBtnGroupPath1, EmPageNameKind::control, L"BtnGroupPath1", L"Button"},
    {nmAeBtnGroupPath2, EmPageNameKind::control, L"BtnGroupPath2", L"Button"},
    {nmAeBtnGroupPath3, EmPageNameKind::control, L"BtnGroupPath3", L"Button"},
    {nmAeLayoutGroupPath1, EmPageNameKind::control, L"LayoutGroupPath1", L"HorizontalLayout"},
    {nmAeLayoutGroupPath2, EmPageNameKind::control, L"LayoutGroupPath2", L"HorizontalLayout"},
    {nmAeLayoutGroupPath3, EmPageNameKind::control, L"LayoutGroupPath3", L"HorizontalLayout"},
    {nmAePageEditAddr, EmPageNameKind::control, L"PageEditAddr", L"VerticalLayout"},
    {nmAeEditName, EmPageNameKind::control, L"EditName", L"Edit"},
    {nmAeEditE164, EmPageNameKind::control, L"EditE164", L"Edit"},
    {nmAeEditIp, EmPageNameKind::control, L"EditIp", L"Edit"},
    {nmAeOpMonitorTer, EmPageNameKind::control, L"opMonitorTer", L"Option"},
    {nmAeOpOrdinaryTer, EmPageNameKind::control, L"opOrdinaryTer", L"Option"},
    {nmAeBtnAddrOK, EmPageNameKind::control, L"BtnAddrOK", L"Button"},
    {nmAeBtnAddrCancle, EmPageNameKind::control, L"BtnAddrCancle", L"Button"},
    {nmAeAddrListItemTpl, EmPageNameKind::templ, L"AddrListItem"},
    {nmAeAddrListItemRow, EmPageNameKind::control, L"AddrListItem", L"ListContainerElement",
     L"AddrListItem"},
    {nmAeAddrShowText, EmPageNameKind::control, L"AddrShowText", L"Label", L"AddrListItem"},
    {nmAeAddrName, EmPageNameKind::control, L"AddrName", L"Label", L"AddrListItem"},
    {nmAeAddrE164, EmPageNameKind::control, L"AddrE164", L"Label", L"AddrListItem"},
    {nmAeAddrIP, EmPageNameKind::control, L"AddrIP", L"Label", L"AddrListItem"},
    {nmAeBtnAddrSel, EmPageNameKind::control, L"BtnAddrSel", L"Option", L"AddrListItem",
     L"AddrListItem"},
    {nmAeImgAddrLabel, EmPageNameKind::control, L"imgAddrLabel", L"Button", L"AddrListItem",
     L"AddrListItem"},
    {nmAeImgTerType, EmPageNameKind::control, L"imgTerType", L"Control", L"AddrListItem"},
    {nmAeImgOnlineMark, EmPageNameKind::control, L"imgOnlineMark", L"Control", L"AddrListItem"},
    {nmAeBtnAddrCall, EmPageNameKind::control, L"BtnAddrCall", L"Button", L"AddrListItem",
     L"AddrListItem"},
    {nmAeComboItemTpl, EmPageNameKind::templ, L"ComboItem"},
    {nmAeItemText, EmPageNameKind::control, L"ItemText", L"Label", L"ComboItem"},
    {nmAeCaseAddrMainPath, EmPageNameKind::uicase, L"caseAddrMainPath"},
    {nmAeCaseGroupPath1, EmPageNameKind::uicase, L"caseGroupPath1"},
    {nmAeCaseGroupPath2, EmPageNameKind::uicase, L"caseGroupPath2"},
    {nmAeCaseGroupPath3, EmPageNameKind::uicase, L"caseGroupPath3"},
    {nmAeCaseEditEntry, EmPageNameKind::uicase, L"caseEditEntry"},
    {nmAeCaseEditGroup, EmPageNameKind::uicase, L"caseEditGroup"},
    {nmAeCaseAddrCopy, EmPageNameKind::uicase, L"caseAddrCopy"},
    {nmAeCaseAddrPaste, EmPageNameKind::uicase, L"caseAddrPaste"},
    {nmAeCaseAddrCanCopy, EmPageNameKind::uicase, L"caseAddrCanCopy"},
    {nmAeCaseAddrCannotCopy, EmPageNameKind::uicase, L"caseAddrCannotCopy"},
    {nmAeCaseDovNoSel, EmPageNameKind::uicase, L"caseDovNoSel"},
    {nmAeCaseDovHasSel, EmPageNameKind::uicase, L"caseDovHasSel"},
    {nmAeCaseGlobalDovNoSel, EmPageNameKind::uicase, L"caseGlobalDovNoSel"},
    {nmAeCaseGlobalDovHasSel, EmPageNameKind::uicase, L"caseGlobalDovHasSel"},
    {nmAeCaseEditGroupItem, EmPageNameKind::uicase, L"caseEditGroupItem"},
    {nmAeCaseAddrEditItem, EmPageNameKind::uicase, L"caseAddrEditItem"},
    {nmAeCaseMonitorItem, EmPageNameKind::uicase, L"caseMonitorItem"},
    {nmAeCaseOrdinaryItem, EmPageNameKind::uicase, L"caseOrdinaryItem"},
    {nmAeCaseAddrOnlineItem, EmPageNameKind::uicase, L"caseAddrOnlineItem"},
    {nmAeCaseSipItem, EmPageNameKind::uicase, L"caseSipItem"},
    {nmAeCaseItemShowLabel, EmPageNameKind::uicase, L"caseItemShowLabel"},
    {nmAeCaseItemShowInfo, EmPageNameKind::uicase, L"caseItemShowInfo"},
    {nmAeCaseListSel, EmPageNameKind::uicase, L"caseListSel"},
    {nmAeCaseListNoSel, EmPageNameKind::uicase, L"caseListNoSel"},
};
static_assert(IsPageNameTable(kAddrEditNames, nmAddrEditCount));

constexpr std::wstring_view AddrEditName(EmAddrEditName id) {
    return PageName(kAddrEditNames, id);
}

// The group path's levels that have a button, a layout and a case.
inline constexpr EmAddrEditName kAePathButtons[] = {nmAeBtnGroupPath1, nmAeBtnGroupPath2,
                                                    nmAeBtnGroupPath3};
inline constexpr EmAddrEditName kAePathLayouts[] = {nmAeLayoutGroupPath1, nmAeLayoutGroupPath2,
                                                    nmAeLayoutGroupPath3};
inline constexpr EmAddrEditName kAePathCases[] = {nmAeCaseGroupPath1, nmAeCaseGroupPath2,
                                                  nmAeCaseGroupPath3};

// ---- texts ----
inline constexpr const wchar_t* kAeShowItems[] = {L"全  部", L"组", L"在  线", L"不在线"};
inline constexpr const wchar_t* kAeMoreItems[] = {L"刷新", L"新建会场", L"新建组"};
inline constexpr wchar_t kAeCopyCaption[] = L"复 制";
inline constexpr wchar_t kAeCutCaption[] = L"移 动";
inline constexpr wchar_t kAeSelImage[] = L"res\\list\\item_sel.png";
inline constexpr wchar_t kAeNormalImage[] = L"res\\list\\item_normal.png";
inline constexpr wchar_t kAeMonitorNoIp[] = L"监控终端IP地址不能为空";
inline constexpr wchar_t kAeMonitorNoNameE164[] = L"会场名称、会场号码不能全为空";
inline constexpr wchar_t kAeAllEmpty[] = L"会场名称、会场号码、IP地址不能全为空";
inline constexpr wchar_t kAeNameAllDigits[] = L"会场名称不能全为数字及*,号";
inline constexpr wchar_t kAeNameBadChar[] =
    L"会场名称不可以包含空格及括号中的任意字符 [ ; / ? : & = + $，% ^ —— ]";
inline constexpr wchar_t kAeBadE164[] = L"会场号码不合法，E164号只能包含数字及*,号";
inline constexpr wchar_t kAeBadIp[] = L"IP地址非法";
inline constexpr wchar_t kAeNameExists[] = L"会场名称已存在";
inline constexpr wchar_t kAeE164Exists[] = L"会场号码已存在";
inline constexpr wchar_t kAeIpExists[] = L"IP地址已存在";
inline constexpr wchar_t kAeIpExistsModify[] = L"Ip地址已存在";
inline constexpr wchar_t kAeEntryLimit[] = L"会场条目已达到最大值5000个";
// The terminal refused a change of the address book (this page or the call page's editor).
inline constexpr wchar_t kAeChangeRefused[] = L"地址簿操作失败";
inline constexpr wchar_t kAeGroupNameEmpty[] = L"分组名称不能为空";
inline constexpr wchar_t kAeGroupTooDeep[] = L"无法建立三级以上分组";
inline constexpr wchar_t kAeGroupExists[] = L"分组名称已存在";
inline constexpr wchar_t kAeGroupLimit[] = L"会场分组已达到最大值64个";
inline constexpr wchar_t kAeGroupFull[] = L"分组中的会场最多192个";
inline constexpr wchar_t kAeAskDelChecked[] = L"是否将所选条目从地址簿中删除";
inline constexpr wchar_t kAeAskDelGroup[] = L"是否删除所选分组";
inline constexpr wchar_t kAeAskDelEntry[] = L"是否删除所选地址簿条目";

// ---- timings and limits ----
inline constexpr unsigned kAeRefreshLockMs = 8000;
inline constexpr unsigned kAeListUpdateMs = 100;
inline constexpr uint32_t kAeMaxEntries = 5000;
inline constexpr uint32_t kAeMaxGroups = kAddrMaxGroups;
inline constexpr size_t kAeMaxGroupMembers = ADDR_MAX_GROUP_MEMBERS;  // 192

// Rows are the same row when both are groups with the same name and index, or both are
// entries with the same name, entry index, group index and type.
bool IsSameAddrRow(const TAddrItem& tA, const TAddrItem& tB);
// Whether rows hold that row (IsSameAddrRow).
bool HoldsRow(const std::vector<TAddrItem>& rows, const TAddrItem& row);

// The page's timers (0 while stopped): the 8,000 ms refresh lock and the 100 ms relayout.
extern win32::UINT_PTR g_nAddrRefreshTimer;
extern win32::UINT_PTR g_nAddrListUpdateTimer;
void AddrEditTimerProc(win32::HWND hWnd, win32::UINT uMsg, win32::UINT_PTR idEvent,
                       win32::DWORD dwTime);

class CAddrEditLogic : public AppFrame::CNotifyUIImpl,
                       public AutoUIFactory::Singleton<CAddrEditLogic> {
    APPFRAME_DECLARE_MSG_MAP()

public:
    // The services are not owned and outlive the page.
    explicit CAddrEditLogic(IAddrEditServices& services);
    ~CAddrEditLogic() override;

    // ---- frame ----
    bool OnCreate(DuiLib::TNotifyUI& msg);
    bool OnInit(DuiLib::TNotifyUI& msg);
    bool UpdateLocalAddrBook(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnDisconnect(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnEditSetFocus(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    // The links the call page and the main frame use.
    void StartListUpdateTimer();
    void SetCurTab(int nTab) { m_nCurTab = nTab == 1 ? 1 : 0; }
    void OnRefreshTimeout();
    void OnListUpdateTimer();

    // ---- local list ----
    bool OnComboShowEx(DuiLib::TNotifyUI& msg);
    bool OnAddrItemClick(DuiLib::TNotifyUI& msg);
    bool OnBtnAddrLabel(DuiLib::TNotifyUI& msg);
    bool OnCheckAddrItem(DuiLib::TNotifyUI& msg);
    bool OnBtnSelectAll(DuiLib::TNotifyUI& msg);
    bool OnBtnDovIsSel(DuiLib::TNotifyUI& msg);
    bool OnSearchEditChange(DuiLib::TNotifyUI& msg);
    bool OnLetterIndex(DuiLib::TNotifyUI& msg);
    bool OnBtnAddrMainPath(DuiLib::TNotifyUI& msg);
    bool OnBtnGroupPath1(DuiLib::TNotifyUI& msg);
    bool OnAddrBookModify(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnAddrBookDelete(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnAddrBookOprFail(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    void UpdateLocalList();
    // The count, the clear button and 复制/移动/删除 follow the checked rows the list shows.
    void UpdateCheckDisplay();
    // The checked local rows the list shows, in check order: what 复制, 移动, 删除 and 清空选择 act
    // on. A check the search, the filter or the level hides waits out of view.
    std::vector<TAddrItem> ShownChecked() const;
    // Unchecks the checked rows the list shows; the hidden ones stay.
    void DropShownChecked();
    void LoadGroupRows(int32_t nGroup);
    // Gives the checks their source again when the rows change: the book's rows the page holds
    // (the top level, the browsed group and every level with a check). A check whose row the
    // book no longer lists goes.
    void SetLocalTickSource();
    void UpdateGroupPath();
    // Runs the local search again with the text of "EdtSearch".
    bool RunLocalSearch();

    // ---- forms ----
    bool OnComboMore(DuiLib::TNotifyUI& msg);
    bool OnBtnAddrCfg(DuiLib::TNotifyUI& msg);
    bool OnBtnCancelAddr(DuiLib::TNotifyUI& msg);
    bool OnBtnSaveAddr(DuiLib::TNotifyUI& msg);
    bool OnAddEntryNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnAddGroupNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool SaveEntry();
    bool SaveGroup();

    // ---- copy, move, delete ----
    bool OnBtnCopy(DuiLib::TNotifyUI& msg);
    bool OnBtnCut(DuiLib::TNotifyUI& msg);
    bool OnBtnDelete(DuiLib::TNotifyUI& msg);
    void Paste();
    // Unchecks the rows the clipboard holds and empties it.
    void DropClipboardChecks();
    void DeleteCheckedRows();
    void DeleteHighlightedGroup(int32_t nGroup);
    // "BtnDelete" is enabled while there is something to delete: ticked rows in view, or the
    // row highlighted or opened for its details.
    void ShowDeleteState();

    // ---- global list ----
    bool OnRefreshAddr(DuiLib::TNotifyUI& msg);
    bool UpdateGlobalAddrBook(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnOnlineSearchEditChange(DuiLib::TNotifyUI& msg);
    bool OnLetterIndex2(DuiLib::TNotifyUI& msg);
    bool OnBtnOnlineAllSel(DuiLib::TNotifyUI& msg);
    bool OnBtnOnlineDovIsSel(DuiLib::TNotifyUI& msg);
    bool OnBtnLoadToLocal(DuiLib::TNotifyUI& msg);
    void UpdateGlobalList();
    // The count and the load follow the checked global rows the list shows.
    void UpdateGlobalCheckDisplay();
    void LoadStep();
    // The entry a load sent last: the notice of a new entry with its name, E164 number and
    // address confirms it; so does a book notice after which the model holds it.
    bool IsLoadEntry(const TAddrEntryData& tData) const;
    bool LoadEntryInBook();
    // The last entry of an ended load confirmed: the rows are released.
    void LoadLastConfirmed();
    // The refresh request and its lock (the button and item 0 of "ComboMore").
    bool RefreshGlobal();

    IAddrEditServices& GetServices() const { return m_services; }

    // ---- state ----
    DuiLib::CTouchListUI* m_pAddrEditList = nullptr;
    DuiLib::CTouchListUI* m_pOnlineAddrList = nullptr;
    std::vector<TAddrItem> m_vecLocalRows;
    std::vector<TAddrItem> m_vecGroupRows;
    // The checks of the local list: over the book's rows (the top level, the browsed group and
    // every level with a check), the shown rows in view. A check goes only by the operator or
    // when the book no longer lists its row.
    CBookTicks m_localTicked{AddrTickKey, BookTickIdentity()};
    std::vector<TAddrItem> m_vecShownLocal;
    std::vector<TAddrItem> m_vecLocalSearch;
    CListSearchKeys m_localKeys;   // of the list the local search runs over
    CListSearchKeys m_globalKeys;  // of m_vecGlobalRows
    std::vector<TAddrItem> m_vecClipboard;
    std::vector<TAddrItem> m_vecGlobalRows;
    std::vector<TAddrItem> m_vecShownGlobal;
    std::vector<TAddrItem> m_vecGlobalSearch;
    // The checks of the global list: over the registered rooms, the shown rows in view.
    CBookTicks m_globalTicked{AddrTickKey, BookTickIdentity()};
    // The checked global rows a load takes (those in view when it was pressed), in check order;
    // m_nLoadIndex counts in it.
    std::vector<TAddrItem> m_vecLoadGlobal;
    std::vector<TAddrGroupInfo> m_vecGroupPath;
    // The shown local entry that is chosen (m_nSelLocal), the one whose row is highlighted and
    // the one whose row shows its details in place of its shown text; -1 for none. Rows are
    // bound from the last two.
    int32_t m_nSelLocal = -1;
    int32_t m_nHighlightLocal = -1;
    int32_t m_nInfoLocal = -1;
    // The global list's chosen entry, and its highlighted and detailed entries as above.
    int32_t m_nSelGlobal = -1;
    int32_t m_nHighlightGlobal = -1;
    int32_t m_nInfoGlobal = -1;
    int32_t m_bSelIsGroup = 0;
    TAddrItem m_tSelItem;
    TAddrItem m_tEditItem;
    TAddrGroupInfo m_tCurGroup;
    int32_t m_nCurTab = 0;
    int32_t m_bSearching = 0;
    int32_t m_bEditGroup = 0;
    int32_t m_nEditMode = 0;
    int32_t m_nClipMode = 0;
    int32_t m_nShowFilter = 0;
    int32_t m_bLoading = 0;
    // A refusal's box is open (later refusals of the burst show no second one).
    bool m_bRefusalShown = false;
    uint32_t m_nLoadIndex = 0;
    CAddrEntry m_cLoadEntry;
    // The load ended with m_cLoadEntry sent: the local rows stay held until the terminal
    // confirms or refuses it, so that its notice joins the load's one rebuild.
    bool m_bLoadLastDue = false;

    // The creations this page's form sent and whose notices are still due: the new entry's
    // name and E164 number, the new group's name (8-bit). A notice that matches one places the
    // new item into the browsed group, once.
    struct TPendingEntry {
        std::string strName;
        std::string strE164;
    };
    std::vector<TPendingEntry> m_vecPendingEntries;
    std::vector<std::string> m_vecPendingGroups;

private:
    // The row element of a list that the control is (itemdown) or sits in, or null.
    DuiLib::CControlUI* RowOf(DuiLib::CControlUI* pControl) const;
    static TAddrItem* ItemOf(DuiLib::CControlUI* pRow);
    // Applies a case to one row, or to the page's window when pRow is null.
    void DoCase(EmAddrEditName caseName, DuiLib::CControlUI* pRow = nullptr);
    void SetText(EmAddrEditName control, const std::wstring& text);
    std::wstring GetText(EmAddrEditName control);
    // The local list's rows: made for the entries in view only, each bound to its entry of
    // m_vecShownLocal with its texts, cases, highlight and check.
    // A new row's look starts as the template's (the first row shows its label image); a row
    // the list destroys leaves its look behind.
    void LocalRowMade(DuiLib::CControlUI* row);
    void BindLocalRow(DuiLib::CControlUI* pRow, int nEntry);
    // Shows the entry's row (null: out of view) with its shown text (bShowInfo false) or its
    // details; shows a row highlighted or not.
    void ShowLocalInfo(DuiLib::CControlUI* pRow, int nEntry, bool bShowInfo);
    void ShowLocalSel(DuiLib::CControlUI* pRow, int nEntry, bool bSel);
    void ClearSelLocal();
    // The rows copied into shown (its storage kept) in the lists' order (CompareAddrItem,
    // stable): the references are ordered in place, each row copied once. Storage that must grow
    // takes room for nRoom rows at once.
    static void ShowSorted(std::vector<const TAddrItem*>& rows, std::vector<TAddrItem>& shown,
                           size_t nRoom);
    void EndLoad();
    bool OnGlobalItemClick(DuiLib::CControlUI* pRow);
    bool OnGlobalLabel(DuiLib::CControlUI* pRow);
    bool OnGlobalCheck(DuiLib::CControlUI* pRow, bool bChecked);
    // The global list's rows, bound as the local list's: texts, kind, highlight, details, check.
    void GlobalRowMade(DuiLib::CControlUI* row);
    void BindGlobalRow(DuiLib::CControlUI* pRow, int nEntry);
    void RebindGlobalRow(int nEntry);

    IAddrEditServices& m_services;
    std::unique_ptr<AppFrame::CTemplateRowBinder> m_pLocalRows;
    std::unique_ptr<AppFrame::CTemplateRowBinder> m_pGlobalRows;
    DuiLib::CBoundPlace m_localPlace;   // of the local list
    DuiLib::CBoundPlace m_globalPlace;  // of the global list
    // What a local row shows besides its entry's texts and kind, so that a row bound to another
    // entry changes only what differs.
    struct TLocalLook {
        bool bBound = false;
        bool bSel = false;
        bool bInfo = false;
        bool bChecked = false;
    };
    std::unordered_map<const DuiLib::CControlUI*, TLocalLook> m_mapLocalLook;
    std::wstring m_strLabelImage;  // the details button's image in the row template
    std::wstring m_strMarkImage;   // the online mark's image in the row template
};
