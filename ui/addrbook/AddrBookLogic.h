// CAddrBookLogic: the call page, the window "AddrBookDlg" (layout root "CallLayout").
//
// From it the operator calls rooms of the terminal's local address book: the list shows the
// top level of the book or the group being browsed, narrowed by a show filter, a search text
// and a letter jump; rows are highlighted, opened for their details and ticked into a
// selection; a row's call button calls its room or, for a group, every room of the group.
// The call's progress is the notice "PageNotice" and the console-wide call state
// (CUIDataMgr::m_nCallState); the terminal's conference state, its hang-up reason or the
// server's join answer end it. The main menu opens the page in call or invite mode.
//
// Files: AddrBookLogic.cpp holds the frame (the message map, creation, the tabs, the
// management button, the disconnect reset, the timers); AddrBookList.cpp the list and the
// selection; AddrBookProgress.cpp the progress and the results; AddrBookCall.cpp the call
// from a row and the procedures the invite and dial handlers share; AddrBookInvite.cpp,
// AddrBookDial.cpp, AddrBookEntryEdit.cpp and AddrBookImport.cpp the handlers of the
// selection's invitation, the manual dial, the entry editor and the directory import.
//
// Names: every window, control, template and case name the page uses of its own window is a row
// of kAddrBookNames, read through the constants below; its checklist test walks the table on
// the real skin. The frame's names are the frame's (app/WindowNames.h, app/MainFrameLogic.h).
//
// Services: the logic factory hands the page its IAddrBookServices when it creates it.
// UI thread only: handlers, the bus's ids and the page's thread timers run on its loop.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/CommonInterface.h"
#include "app/PageNames.h"
#include "app/TickedList.h"
#include "serverclient/urlconfrecords.h"
#include "serverclient/urlctrlif.h"
#include "session/uirecords.h"
#include "app/ListSearchKeys.h"
#include "duilib/TouchListUI.h"
#include "ui/addrbook/AddrBookRows.h"
#include "uiframe/NotifyUIImpl.h"
#include "uiframe/Singleton.h"
#include "win32/window.h"

class IAddrBookServices;

namespace DuiLib {
class CControlUI;
class CTouchListUI;
class IRowBinder;
}  // namespace DuiLib

// ---- names: the page's window, the controls of "CallLayout", its cases and its templates ----
enum EmAddrBookName : uint8_t {
    nmAddrBookDlg,
    nmCallLayout,
    nmCallSlideTab,
    nmDial,
    nmAddrBook,
    nmAddrBookLayout,
    nmAddrList,
    nmListIndex,
    nmComboAddrShowEx,
    nmEdtSearch,
    nmBtnRefresh,
    nmLabSelCount,
    nmBtnDovIsSel,
    nmBtnInviteDov,
    nmBtnAddrMainPath,
    nmBtnGroupPath1,
    nmBtnGroupPath2,
    nmBtnGroupPath3,
    nmLayoutGroupPath1,
    nmLayoutGroupPath2,
    nmLayoutGroupPath3,
    nmEditDialName,
    nmEditDialE164,
    nmEditDialIP,
    nmBtnAddrInviteOther,
    nmPageNotice,
    nmLabelTip,
    nmBtnNoticeBack,
    nmBtnCreate,
    nmBtnModify,
    nmBtnDelete,
    nmPageEditAddr,
    nmEditName,
    nmEditE164,
    nmEditIp,
    nmOpMonitorTer,
    nmOpOrdinaryTer,
    nmBtnAddrOK,
    nmBtnAddrCancle,
    nmBtnAddrConfig,
    nmBtnImport,
    nmPageImportAddr,
    nmBtnRefrsh,
    nmEdtSearchOnlineAddr,
    nmAddrOnlineList,
    nmAddrOnlineSelList,
    nmSelCountLeb,
    nmBtnAddrAddAll,
    nmBtnRollAdd,
    nmBtnRolldel,
    nmBtnRollDelAll,
    nmBtnImportOK,
    nmBtnImportCancle,
    nmAddrListItemTpl,
    nmAddrListItemRow,
    nmAddrName,
    nmAddrE164,
    nmAddrIP,
    nmAddrShowText,
    nmImgAddrLabel,
    nmImgOnlineMark,
    nmImgTerType,
    nmBtnAddrSel,
    nmBtnAddrCall,
    nmOnlineAddrListItemTpl,
    nmLbAddrName,
    nmBtnAddrSelInOnlineAddrListItem,
    nmComboItemTpl,
    nmItemText,
    nmCaseShowDialName,
    nmCaseHideDialName,
    nmCaseShowInviteDovControl,
    nmCaseHideInviteDovControl,
    nmCaseListSel,
    nmCaseListNoSel,
    nmCaseListOffline,
    nmCaseItemShowInfo,
    nmCaseItemShowLabel,
    nmCaseSipItem,
    nmCaseMonitorItem,
    nmCaseOrdinaryItem,
    nmCaseGroupItem,
    nmCaseDovNoSel,
    nmCaseDovHasSel,
    nmCaseAddrMainPath,
    nmCaseGroupPath1,
    nmCaseGroupPath2,
    nmCaseGroupPath3,
    nmCaseNewAddr,
    nmCaseModifyAddr,
    nmCaseAddrCannotModify,
    nmAddrBookCount
};

inline constexpr TPageName kAddrBookNames[] = {
    {nmAddrBookDlg, EmPageNameKind::window, L"AddrBookDlg"},
    {nmCallLayout, EmPageNameKind::control, L"CallLayout", L"VerticalLayout"},
    {nmCallSlideTab, EmPageNameKind::control, L"CallSlideTab", L"SlideTabLayout"},
    {nmDial, EmPageNameKind::control, L"Dial", L"Option"},
    {nmAddrBook, EmPageNameKind::control, L"AddrBook", L"Option"},
    {nmAddrBookLayout, EmPageNameKind::control, L"AddrBookLayout", L"SlideTabLayout"},
    {nmAddrList, EmPageNameKind::control, L"AddrList", L"TouchList"},
    {nmListIndex, EmPageNameKind::control, L"ListIndex", L"LetterIndex"},
    {nmComboAddrShowEx, EmPageNameKind::control, L"ComboAddrShowEx", L"Combo"},
    {nmEdtSearch, EmPageNameKind::control, L"EdtSearch", L"Edit"},
    {nmBtnRefresh, EmPageNameKind::control, L"BtnRefresh", L"Button"},
    {nmLabSelCount, EmPageNameKind::control, L"labSelCount", L"Label"},
    {nmBtnDovIsSel, EmPageNameKind::control, L"BtnDovIsSel", L"Button"},
    {nmBtnInviteDov, EmPageNameKind::control, L"BtnInviteDov", L"Button"},
    {nmBtnAddrMainPath, EmPageNameKind::control, L"BtnAddrMainPath", L"Button"},
    {nmBtnGroupPath1, EmPageNameKind::control, L"BtnGroupPath1", L"Button"},
    {nmBtnGroupPath2, EmPageNameKind::control, L"BtnGroupPath2", L"Button"},
    {nmBtnGroupPath3, EmPageNameKind::control, L"BtnGroupPath3", L"Button"},
    {nmLayoutGroupPath1, EmPageNameKind::control, L"LayoutGroupPath1", L"HorizontalLayout"},
    {nmLayoutGroupPath2, EmPageNameKind::control, L"LayoutGroupPath2", L"HorizontalLayout"},
    {nmLayoutGroupPath3, EmPageNameKind::control, L"LayoutGroupPath3", L"HorizontalLayout"},
    {nmEditDialName, EmPageNameKind::control, L"EditDialName", L"Edit"},
    {nmEditDialE164, EmPageNameKind::control, L"EditDialE164", L"Edit"},
    {nmEditDialIP, EmPageNameKind::control, L"EditDialIP", L"Edit"},
    {nmBtnAddrInviteOther, EmPageNameKind::control, L"BtnAddrInviteOther", L"Button"},
    {nmPageNotice, EmPageNameKind::control, L"PageNotice", L"VerticalLayout"},
    {nmLabelTip, EmPageNameKind::control, L"LabelTip", L"Label"},
    {nmBtnNoticeBack, EmPageNameKind::control, L"BtnNoticeBack", L"Button"},
    {nmBtnCreate, EmPageNameKind::control, L"BtnCreate", L"Button"},
    {nmBtnModify, EmPageNameKind::control, L"BtnModify", L"Button"},
    {nmBtnDelete, EmPageNameKind::control, L"BtnDelete", L"Button"},
    {nmPageEditAddr, EmPageNameKind::control, L"PageEditAddr", L"VerticalLayout"},
    {nmEditName, EmPageNameKind::control, L"EditName", L"Edit"},
    {nmEditE164, EmPageNameKind::control, L"EditE164", L"Edit"},
    {nmEditIp, EmPageNameKind::control, L"EditIp", L"Edit"},
    {nmOpMonitorTer, EmPageNameKind::control, L"opMonitorTer", L"Option"},
    {nmOpOrdinaryTer, EmPageNameKind::control, L"opOrdinaryTer", L"Option"},
    {nmBtnAddrOK, EmPageNameKind::control, L"BtnAddrOK", L"Button"},
    {nmBtnAddrCancle, EmPageNameKind::control, L"BtnAddrCancle", L"Button"},
    {nmBtnAddrConfig, EmPageNameKind::control, L"BtnAddrConfig", L"Button"},
    {nmBtnImport, EmPageNameKind::control, L"BtnImport", L"Button"},
    {nmPageImportAddr, EmPageNameKind::control, L"PageImportAddr", L"VerticalLayout"},
    {nmBtnRefrsh, EmPageNameKind::control, L"BtnRefrsh", L"Button"},
    {nmEdtSearchOnlineAddr, EmPageNameKind::control, L"EdtSearchOnlineAddr", L"Edit"},
    {nmAddrOnlineList, EmPageNameKind::control, L"AddrOnlineList", L"TouchList"},
    {nmAddrOnlineSelList, EmPageNameKind::control, L"AddrOnlineSelList", L"TouchList"},
    {nmSelCountLeb, EmPageNameKind::control, L"SelCountLeb", L"Label"},
    {nmBtnAddrAddAll, EmPageNameKind::control, L"BtnAddrAddAll", L"Button"},
    {nmBtnRollAdd, EmPageNameKind::control, L"BtnRollAdd", L"Button"},
    {nmBtnRolldel, EmPageNameKind::control, L"BtnRolldel", L"Button"},
    {nmBtnRollDelAll, EmPageNameKind::control, L"BtnRollDelAll", L"Button"},
    {nmBtnImportOK, EmPageNameKind::control, L"BtnImportOK", L"Button"},
    {nmBtnImportCancle, EmPageNameKind::control, L"BtnImportCancle", L"Button"},
    {nmAddrListItemTpl, EmPageNameKind::templ, L"AddrListItem"},
    {nmAddrListItemRow, EmPageNameKind::control, L"AddrListItem", L"ListContainerElement",
     L"AddrListItem"},
    {nmAddrName, EmPageNameKind::control, L"AddrName", L"Label", L"AddrListItem"},
    {nmAddrE164, EmPageNameKind::control, L"AddrE164", L"Label", L"AddrListItem"},
    {nmAddrIP, EmPageNameKind::control, L"AddrIP", L"Label", L"AddrListItem"},
    {nmAddrShowText, EmPageNameKind::control, L"AddrShowText", L"Label", L"AddrListItem"},
    {nmImgAddrLabel, EmPageNameKind::control, L"imgAddrLabel", L"Button", L"AddrListItem",
     L"AddrListItem"},
    {nmImgOnlineMark, EmPageNameKind::control, L"imgOnlineMark", L"Control", L"AddrListItem"},
    {nmImgTerType, EmPageNameKind::control, L"imgTerType", L"Control", L"AddrListItem"},
    {nmBtnAddrSel, EmPageNameKind::control, L"BtnAddrSel", L"Option", L"AddrListItem",
     L"AddrListItem"},
    {nmBtnAddrCall, EmPageNameKind::control, L"BtnAddrCall", L"Button", L"AddrListItem",
     L"AddrListItem"},
    {nmOnlineAddrListItemTpl, EmPageNameKind::templ, L"OnlineAddrListItem"},
    {nmLbAddrName, EmPageNameKind::control, L"lbAddrName", L"Label", L"OnlineAddrListItem"},
    {nmBtnAddrSelInOnlineAddrListItem, EmPageNameKind::control, L"BtnAddrSel", L"Option",
     L"OnlineAddrListItem", L"OnlineAddrListItem"},
    {nmComboItemTpl, EmPageNameKind::templ, L"ComboItem"},
    {nmItemText, EmPageNameKind::control, L"ItemText", L"Label", L"ComboItem"},
    {nmCaseShowDialName, EmPageNameKind::uicase, L"caseShowDialName"},
    {nmCaseHideDialName, EmPageNameKind::uicase, L"caseHideDialName"},
    {nmCaseShowInviteDovControl, EmPageNameKind::uicase, L"caseShowInviteDovControl"},
    {nmCaseHideInviteDovControl, EmPageNameKind::uicase, L"caseHideInviteDovControl"},
    {nmCaseListSel, EmPageNameKind::uicase, L"caseListSel"},
    {nmCaseListNoSel, EmPageNameKind::uicase, L"caseListNoSel"},
    {nmCaseListOffline, EmPageNameKind::uicase, L"caseListOffline"},
    {nmCaseItemShowInfo, EmPageNameKind::uicase, L"caseItemShowInfo"},
    {nmCaseItemShowLabel, EmPageNameKind::uicase, L"caseItemShowLabel"},
    {nmCaseSipItem, EmPageNameKind::uicase, L"caseSipItem"},
    {nmCaseMonitorItem, EmPageNameKind::uicase, L"caseMonitorItem"},
    {nmCaseOrdinaryItem, EmPageNameKind::uicase, L"caseOrdinaryItem"},
    {nmCaseGroupItem, EmPageNameKind::uicase, L"caseGroupItem"},
    {nmCaseDovNoSel, EmPageNameKind::uicase, L"caseDovNoSel"},
    {nmCaseDovHasSel, EmPageNameKind::uicase, L"caseDovHasSel"},
    {nmCaseAddrMainPath, EmPageNameKind::uicase, L"caseAddrMainPath"},
    {nmCaseGroupPath1, EmPageNameKind::uicase, L"caseGroupPath1"},
    {nmCaseGroupPath2, EmPageNameKind::uicase, L"caseGroupPath2"},
    {nmCaseGroupPath3, EmPageNameKind::uicase, L"caseGroupPath3"},
    {nmCaseNewAddr, EmPageNameKind::uicase, L"caseNewAddr"},
    {nmCaseModifyAddr, EmPageNameKind::uicase, L"caseModifyAddr"},
    {nmCaseAddrCannotModify, EmPageNameKind::uicase, L"caseAddrCannotModify"},
};
static_assert(IsPageNameTable(kAddrBookNames, nmAddrBookCount));

constexpr std::wstring_view AddrBookName(EmAddrBookName id) {
    return PageName(kAddrBookNames, id);
}

inline constexpr std::wstring_view kAddrWnd = AddrBookName(nmAddrBookDlg);
inline constexpr std::wstring_view kCallLayout = AddrBookName(nmCallLayout);
inline constexpr std::wstring_view kCallSlideTab = AddrBookName(nmCallSlideTab);
inline constexpr std::wstring_view kTabDial = AddrBookName(nmDial);
inline constexpr std::wstring_view kTabAddrBook = AddrBookName(nmAddrBook);
inline constexpr std::wstring_view kAddrBookLayout = AddrBookName(nmAddrBookLayout);
inline constexpr std::wstring_view kAddrList = AddrBookName(nmAddrList);
inline constexpr std::wstring_view kAddrListItem = AddrBookName(nmAddrListItemTpl);
inline constexpr std::wstring_view kAddrName = AddrBookName(nmAddrName);
inline constexpr std::wstring_view kAddrE164 = AddrBookName(nmAddrE164);
inline constexpr std::wstring_view kAddrIP = AddrBookName(nmAddrIP);
inline constexpr std::wstring_view kAddrShowText = AddrBookName(nmAddrShowText);
inline constexpr std::wstring_view kImgAddrLabel = AddrBookName(nmImgAddrLabel);
inline constexpr std::wstring_view kImgOnlineMark = AddrBookName(nmImgOnlineMark);
inline constexpr std::wstring_view kImgTerType = AddrBookName(nmImgTerType);
inline constexpr std::wstring_view kBtnAddrSel = AddrBookName(nmBtnAddrSel);
inline constexpr std::wstring_view kBtnAddrCall = AddrBookName(nmBtnAddrCall);
inline constexpr std::wstring_view kListIndex = AddrBookName(nmListIndex);
inline constexpr std::wstring_view kComboAddrShowEx = AddrBookName(nmComboAddrShowEx);
inline constexpr std::wstring_view kComboItem = AddrBookName(nmComboItemTpl);
inline constexpr std::wstring_view kComboItemText = AddrBookName(nmItemText);
inline constexpr std::wstring_view kEdtSearch = AddrBookName(nmEdtSearch);
inline constexpr std::wstring_view kBtnRefresh = AddrBookName(nmBtnRefresh);
inline constexpr std::wstring_view kLabSelCount = AddrBookName(nmLabSelCount);
inline constexpr std::wstring_view kBtnDovIsSel = AddrBookName(nmBtnDovIsSel);
inline constexpr std::wstring_view kBtnInviteDov = AddrBookName(nmBtnInviteDov);
inline constexpr std::wstring_view kBtnAddrMainPath = AddrBookName(nmBtnAddrMainPath);
inline constexpr std::wstring_view kBtnGroupPath1 = AddrBookName(nmBtnGroupPath1);
inline constexpr std::wstring_view kEditDialName = AddrBookName(nmEditDialName);
inline constexpr std::wstring_view kEditDialE164 = AddrBookName(nmEditDialE164);
inline constexpr std::wstring_view kEditDialIP = AddrBookName(nmEditDialIP);
inline constexpr std::wstring_view kBtnAddrInviteOther = AddrBookName(nmBtnAddrInviteOther);
inline constexpr std::wstring_view kPageNotice = AddrBookName(nmPageNotice);
inline constexpr std::wstring_view kLabelTip = AddrBookName(nmLabelTip);
inline constexpr std::wstring_view kBtnNoticeBack = AddrBookName(nmBtnNoticeBack);
inline constexpr std::wstring_view kBtnCreate = AddrBookName(nmBtnCreate);
inline constexpr std::wstring_view kBtnModify = AddrBookName(nmBtnModify);
inline constexpr std::wstring_view kBtnDelete = AddrBookName(nmBtnDelete);
inline constexpr std::wstring_view kPageEditAddr = AddrBookName(nmPageEditAddr);
inline constexpr std::wstring_view kEditName = AddrBookName(nmEditName);
inline constexpr std::wstring_view kEditE164 = AddrBookName(nmEditE164);
inline constexpr std::wstring_view kEditIp = AddrBookName(nmEditIp);
inline constexpr std::wstring_view kOpMonitorTer = AddrBookName(nmOpMonitorTer);
inline constexpr std::wstring_view kOpOrdinaryTer = AddrBookName(nmOpOrdinaryTer);
inline constexpr std::wstring_view kBtnAddrOK = AddrBookName(nmBtnAddrOK);
inline constexpr std::wstring_view kBtnAddrCancle = AddrBookName(nmBtnAddrCancle);
inline constexpr std::wstring_view kBtnAddrConfig = AddrBookName(nmBtnAddrConfig);
inline constexpr std::wstring_view kBtnImport = AddrBookName(nmBtnImport);
inline constexpr std::wstring_view kPageImportAddr = AddrBookName(nmPageImportAddr);
inline constexpr std::wstring_view kBtnRefrsh = AddrBookName(nmBtnRefrsh);
inline constexpr std::wstring_view kEdtSearchOnlineAddr = AddrBookName(nmEdtSearchOnlineAddr);
inline constexpr std::wstring_view kAddrOnlineList = AddrBookName(nmAddrOnlineList);
inline constexpr std::wstring_view kAddrOnlineSelList = AddrBookName(nmAddrOnlineSelList);
inline constexpr std::wstring_view kSelCountLeb = AddrBookName(nmSelCountLeb);
inline constexpr std::wstring_view kBtnAddrAddAll = AddrBookName(nmBtnAddrAddAll);
inline constexpr std::wstring_view kBtnRollAdd = AddrBookName(nmBtnRollAdd);
inline constexpr std::wstring_view kBtnRolldel = AddrBookName(nmBtnRolldel);
inline constexpr std::wstring_view kBtnRollDelAll = AddrBookName(nmBtnRollDelAll);
inline constexpr std::wstring_view kBtnImportOK = AddrBookName(nmBtnImportOK);
inline constexpr std::wstring_view kBtnImportCancle = AddrBookName(nmBtnImportCancle);
inline constexpr std::wstring_view kOnlineAddrListItem = AddrBookName(nmOnlineAddrListItemTpl);
inline constexpr std::wstring_view kLbAddrName = AddrBookName(nmLbAddrName);
inline constexpr std::wstring_view kCaseShowDialName = AddrBookName(nmCaseShowDialName);
inline constexpr std::wstring_view kCaseHideDialName = AddrBookName(nmCaseHideDialName);
inline constexpr std::wstring_view kCaseShowInviteDovControl =
    AddrBookName(nmCaseShowInviteDovControl);
inline constexpr std::wstring_view kCaseHideInviteDovControl =
    AddrBookName(nmCaseHideInviteDovControl);
inline constexpr std::wstring_view kCaseListSel = AddrBookName(nmCaseListSel);
inline constexpr std::wstring_view kCaseListNoSel = AddrBookName(nmCaseListNoSel);
inline constexpr std::wstring_view kCaseListOffline = AddrBookName(nmCaseListOffline);
inline constexpr std::wstring_view kCaseItemShowInfo = AddrBookName(nmCaseItemShowInfo);
inline constexpr std::wstring_view kCaseItemShowLabel = AddrBookName(nmCaseItemShowLabel);
inline constexpr std::wstring_view kCaseSipItem = AddrBookName(nmCaseSipItem);
inline constexpr std::wstring_view kCaseMonitorItem = AddrBookName(nmCaseMonitorItem);
inline constexpr std::wstring_view kCaseOrdinaryItem = AddrBookName(nmCaseOrdinaryItem);
inline constexpr std::wstring_view kCaseGroupItem = AddrBookName(nmCaseGroupItem);
inline constexpr std::wstring_view kCaseDovNoSel = AddrBookName(nmCaseDovNoSel);
inline constexpr std::wstring_view kCaseDovHasSel = AddrBookName(nmCaseDovHasSel);
inline constexpr std::wstring_view kCaseAddrMainPath = AddrBookName(nmCaseAddrMainPath);
inline constexpr std::wstring_view kCaseGroupPath1 = AddrBookName(nmCaseGroupPath1);
inline constexpr std::wstring_view kCaseNewAddr = AddrBookName(nmCaseNewAddr);
inline constexpr std::wstring_view kCaseModifyAddr = AddrBookName(nmCaseModifyAddr);
inline constexpr std::wstring_view kCaseAddrCannotModify = AddrBookName(nmCaseAddrCannotModify);
// The group path's levels (the book nests groups three deep): button, layout and case.
inline constexpr EmAddrBookName kGroupPathButtons[] = {nmBtnGroupPath1, nmBtnGroupPath2,
                                                       nmBtnGroupPath3};
inline constexpr EmAddrBookName kGroupPathLayouts[] = {nmLayoutGroupPath1, nmLayoutGroupPath2,
                                                       nmLayoutGroupPath3};
inline constexpr EmAddrBookName kGroupPathCases[] = {nmCaseGroupPath1, nmCaseGroupPath2,
                                                     nmCaseGroupPath3};

// ---- texts ----
inline constexpr wchar_t kAddrCalling[] = L"正在呼叫..";
inline constexpr wchar_t kAddrCallTimeout[] = L"会议开启失败，请稍后再试";
inline constexpr wchar_t kAddrJoinFailed[] = L"加入会议失败！";
inline constexpr wchar_t kAddrCallFailedPrefix[] = L"呼叫失败：";
inline constexpr wchar_t kAddrPeerHungUp[] = L"对端挂断";
inline constexpr wchar_t kAddrCannotCallLocal[] = L"不能呼叫本地会场";
inline constexpr wchar_t kAddrNoE164NoIp[] = L"呼叫失败：会场号码和IP不能全为空";
inline constexpr wchar_t kAddrNoCallServer[] = L"呼叫失败：未配置呼叫服务器";
// The ticked groups hold no room to call (empty, or only the local room).
inline constexpr wchar_t kAddrGroupNoRoom[] = L"呼叫失败：所选分组中没有可呼叫的会场";
inline constexpr wchar_t kAddrRoomExists[] = L"会场已存在";
inline constexpr wchar_t kAddrConfFull[] = L"会议最大支持191个会场";
// The manual dial's and the entry editor's refusals.
inline constexpr wchar_t kAddrBadName[] =
    L"会场名称不可以包含空格及括号中的任意字符 [ ; / ? : & = + $，% ^ —— ]";
inline constexpr wchar_t kAddrBadE164[] = L"会场号码不合法，E164号只能包含数字及*,号";
inline constexpr wchar_t kAddrBadIp[] = L"IP地址非法";
inline constexpr wchar_t kAddrDialAllEmpty[] = L"会场名称、号码和IP不能全为空";
inline constexpr wchar_t kAddrInviteNoNumber[] = L"会场号码和IP不能全为空";
inline constexpr wchar_t kAddrNeedName[] = L"会场名称不能为空";
inline constexpr wchar_t kAddrNeedNumberOrIp[] = L"会场号码、IP地址不能全为空";
inline constexpr wchar_t kAddrMonitorNeedIp[] = L"监控终端IP地址不能为空";
inline constexpr wchar_t kAddrMonitorNeedNameOrNumber[] = L"会场名称、会场号码不能全为空";
inline constexpr wchar_t kAddrNameExists[] = L"会场名称已存在";
inline constexpr wchar_t kAddrE164Exists[] = L"会场号码已存在";
inline constexpr wchar_t kAddrIpExists[] = L"IP地址已存在";
inline constexpr wchar_t kAddrIpExistsOnModify[] = L"Ip地址已存在";
inline constexpr wchar_t kAddrBookFull[] = L"会场条目已达到最大值5000个";
// The editor changes one ticked room; a group is changed on the address-book editing page.
inline constexpr wchar_t kAddrModifyOneRoom[] = L"请勾选一个要修改的会场";
inline constexpr wchar_t kAddrGroupModifyInMgr[] = L"分组请在地址簿管理中修改";
// A save whose request could not go to the terminal.
inline constexpr wchar_t kAddrSaveNotSent[] = L"保存失败：无法发送到终端";
inline constexpr wchar_t kAddrAskDelete[] = L"是否将所选条目从通讯录中删除";
// The import page's count of chosen rooms ("已选 %d").
inline constexpr wchar_t kAddrImportCountPrefix[] = L"已选 ";
inline constexpr wchar_t kAddrMgrTitle[] = L"地址簿管理";
inline constexpr wchar_t kAddrMgrTitleImage[] = L"res/title/imgAddrbook.png";
inline constexpr wchar_t kAddrSelImage[] = L"res\\list\\item_sel.png";
// The show filter's items, in order: all, groups, online, offline.
inline constexpr const wchar_t* kAddrShowItems[] = {L"全  部", L"组", L"在  线", L"不在线"};

// ---- timings and limits ----
inline constexpr unsigned kAddrCallWatchdogMs = 35000;
inline constexpr unsigned kAddrRefreshLockMs = 8000;
// The manual dial's watchdog: longer while the terminal's media run the Qt encryption.
inline constexpr unsigned kAddrDialWatchdogQtMs = 35000;
inline constexpr unsigned kAddrDialWatchdogMs = 10000;
// The book's size.
inline constexpr uint32_t kAddrBookMaxEntries = 5000;
// Bytes of the typed texts in the records: the dial's alias and E164, an entry's name and
// E164 (whole GBK characters).
inline constexpr size_t kAddrDialTextBytes = 64;
inline constexpr size_t kAddrSelCallTextBytes = 32;
// The window's place below the frame's title bar.
inline constexpr int kAddrWndTop = 79;
// Rooms a server conference takes, and members a server conference creation lists.
inline constexpr size_t kAddrServerConfMaxRooms = 191;
inline constexpr size_t kAddrTempConfMaxMembers = 192;
// The terminal's dial record lists at most this many rooms (the local room included).
inline constexpr size_t kAddrAdhocMaxAddrs = 64;
// The temporary conference's name, UTF-8, at most this many bytes.
inline constexpr size_t kAddrTempConfNameBytes = 64;

// The procedure's timers (0 while stopped): the call watchdog and the refresh lock.
extern win32::UINT_PTR g_nCallTimerID;
extern win32::UINT_PTR g_nRefreshTimerID;
void AddrBookTimerProc(win32::HWND hWnd, win32::UINT uMsg, win32::UINT_PTR idEvent,
                       win32::DWORD dwTime);

// The reason text of a call's end (empty for a plain end).
std::wstring AddrCallReasonText(uint32_t dwReason);

// One room of a temporary server conference: its E164 and IP texts (8-bit).
struct TAddrJoinPair {
    std::string strE164;
    std::string strIp;
};

// The rooms of a group call as the terminal takes them.
struct TAddrGroupCall {
    TInviteDovListReq tInvite;     // conference id and invite list
    std::vector<TZvAddr> vecAddr;  // the ad-hoc conference's addresses
};

class CAddrBookLogic : public AppFrame::CNotifyUIImpl,
                       public AutoUIFactory::Singleton<CAddrBookLogic> {
    APPFRAME_DECLARE_MSG_MAP()

public:
    // The services are not owned and outlive the page.
    explicit CAddrBookLogic(IAddrBookServices& services);
    ~CAddrBookLogic() override;

    // ---- frame ----
    bool OnCreate(DuiLib::TNotifyUI& msg);
    bool OnInit(DuiLib::TNotifyUI& msg);
    bool OnTabDial(DuiLib::TNotifyUI& msg);
    bool OnTabAddrBook(DuiLib::TNotifyUI& msg);
    bool OnBtnAddrConfig(DuiLib::TNotifyUI& msg);
    bool OnDisconnect(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnEditSetFocus(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);

    // ---- list and selection ----
    bool UpdateLocalAddrBook(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnSearchEditChange(DuiLib::TNotifyUI& msg);
    bool OnComboShowEx(DuiLib::TNotifyUI& msg);
    bool OnLetterIndex(DuiLib::TNotifyUI& msg);
    bool OnAddrItemClick(DuiLib::TNotifyUI& msg);
    bool OnBtnAddrLabel(DuiLib::TNotifyUI& msg);
    bool OnCheckAddrItem(DuiLib::TNotifyUI& msg);
    bool OnBtnDovIsSel(DuiLib::TNotifyUI& msg);
    bool OnBtnAddrMainPath(DuiLib::TNotifyUI& msg);
    bool OnBtnGroupPath1(DuiLib::TNotifyUI& msg);
    bool OnBtnRefresh(DuiLib::TNotifyUI& msg);
    bool OnUpdateGlobalAddrBook(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnAddrBookModify(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnAddrBookDelete(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);

    // Redraws "AddrList" from the source rows, the filter, the search and the selection: the
    // rows are made for the entries in view only and bound to their entries as the list
    // scrolls; the highlight and the details end.
    void UpdateAddrList();
    // True when the directory lists a terminal matching every non-empty text of the entry.
    bool IsOnlineEntry(const TAddrItem& tItem);
    // Fills the rows of a group and shows them (ShowLevelRows).
    void LoadGroupItems(int32_t nGroup);
    // Shows the rows of the level being browsed: the search in the box runs over them, so that
    // the box and the list agree after every change of level.
    void ShowLevelRows();
    void UpdateGroupPath();
    // Empties the selection, its count and its look, and redraws.
    void ClearSelection();
    // Gives the ticks their source again: the rows of the book the page holds (the top level, the
    // browsed group and every level with a tick). A tick whose row the book no longer lists goes.
    void SetTickSource();
    // The tick in view when exactly one is.
    std::optional<TAddrItem> OneShownTick() const;

    // ---- progress and results ----
    bool OnBtnNoticeBack(DuiLib::TNotifyUI& msg);
    bool OnJoinConfNotify(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnConfStateNotify(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnHungupConfInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    // Shows the notice and marks the call pending; with a period, starts the watchdog.
    void StartCallProgress(unsigned uWatchdogMs);
    void OnCallTimeout();
    // UI_SHOW_ERROR_MESSAGE: the server did not create the temporary conference the page waits
    // for (wParam ev_Url_CreatConf): the wait ends at once, as the watchdog would end it.
    bool OnShowErrorMessage(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);

    // ---- calling from a row ----
    bool OnBtnAddrCall(DuiLib::TNotifyUI& msg);
    // Calls the room or group of a row (the call button's work); false when it stopped with a
    // message box.
    bool CallRow(const TAddrItem& item);
    // Rooms into the running server conference (conference E164 in each record).
    void JoinCloudConf(const std::vector<TUrlJoinMt>& vecMts);
    // Turns the point-to-point call into a temporary server conference with the local
    // room, the current peer and the pairs.
    void StartTempCloudConf(const std::vector<TAddrJoinPair>& vecPairs);
    // Appends the entries to a group call after the local room (see AddrBookCall.cpp).
    void AddGroupCallEntries(const std::vector<TAddrEntryInfo>& vecEntries, bool bInConf,
                             EmCallType emType, const TQemConfInfo& tConf, const TWQDovInfo& tLocal,
                             TAddrGroupCall& tCall);
    // One room for the running server conference: its E164 (account type 5) or else its IP
    // text (7), with the server's bitrate of the conference.
    TUrlJoinMt MakeJoinMt(const TQemConfInfo& tConf, std::string_view e164, std::string_view ip);
    // Sends a group call made by AddGroupCallEntries (ad-hoc start or invitation).
    void SendGroupCall(bool bInConf, EmCallType emType, TAddrGroupCall& tCall);
    // The group call's first part: the local room.
    static void BeginGroupCall(bool bInConf, EmCallType emType, const TQemConfInfo& tConf,
                               const TWQDovInfo& tLocal, TAddrGroupCall& tCall);

    // ---- handlers of the invitation, the dial, the editor and the import ----
    bool OnBtnInviteDov(DuiLib::TNotifyUI& msg);
    // The rooms of a selection: the ticked entries, in selection order, and the member
    // entries of the ticked groups (as the group's call button reads them), each room once.
    void SelectedRooms(const std::vector<TAddrItem>& vecSel, std::vector<TAddrEntryInfo>& vecTicked,
                       std::vector<TAddrEntryInfo>& vecOfGroups);
    bool OnBtnAddrInviteOther(DuiLib::TNotifyUI& msg);
    bool OnBtnCreate(DuiLib::TNotifyUI& msg);
    bool OnBtnModify(DuiLib::TNotifyUI& msg);
    bool OnBtnDelete(DuiLib::TNotifyUI& msg);
    bool OnBtnAddrOK(DuiLib::TNotifyUI& msg);
    bool OnBtnAddrCancle(DuiLib::TNotifyUI& msg);
    bool OnBtnImport(DuiLib::TNotifyUI& msg);
    bool OnBtnRefrsh(DuiLib::TNotifyUI& msg);
    bool OnSearchOnlineEditChange(DuiLib::TNotifyUI& msg);
    bool OnBtnImportOK(DuiLib::TNotifyUI& msg);
    bool OnBtnImportCancle(DuiLib::TNotifyUI& msg);
    bool OnBtnAddAll(DuiLib::TNotifyUI& msg);
    bool OnBtnDelSel(DuiLib::TNotifyUI& msg);
    bool OnBtnAddSel(DuiLib::TNotifyUI& msg);
    bool OnBtnDelAll(DuiLib::TNotifyUI& msg);
    bool OnBtnAddrSel(DuiLib::TNotifyUI& msg);
    bool OnCloudLoginInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnCloudRefrushOnlineAddrNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    // The manual dial of the typed texts in the page's mode; false when it stopped with a
    // message box, or in the invite mode without a conference (the edits stay).
    bool DialRoom(const std::wstring& strName, const std::wstring& strE164,
                  const std::wstring& strIp);
    // The save of the editor's fields (SaveEntry: the same for given texts and type).
    bool SaveEntry(const std::wstring& strName, const std::wstring& strE164,
                   const std::wstring& strIp, uint8_t byTerType);
    // Checks the editor's fields against a copy of the book and sends the new or changed
    // entry; false when it refused with a message.
    bool SaveEditEntry();
    // Deletes the ticks in view as the address-book editor does (an entry of the top level or a
    // group from the book, an entry in a group from that group); those ticks leave the
    // selection, the ones the list hides stay.
    void DeleteSelectedEntries();
    // The terminal's new entry: one the editor made while a group was browsed joins it.
    bool OnAddEntryNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    // The import page's lists: the directory (or its search result) with its ticks, and the
    // chosen rooms with their count, each with rows for the rooms in view only;
    // UpdateOnlineLists redraws both.
    void UpdateOnlineList();
    void UpdateImportSelList();
    void UpdateOnlineLists();
    // Leaves the import page: its lists emptied and redrawn, its search cleared.
    void LeaveImport();

    IAddrBookServices& GetServices() const { return m_services; }

    // ---- state (see the members of the call page) ----
    DuiLib::CTouchListUI* m_pAddrList = nullptr;
    std::vector<TAddrItem> m_vecRootItem;
    std::vector<TAddrItem> m_vecGroupItem;
    CListSearchKeys m_searchKeys;     // of the list the search runs over
    DuiLib::CBoundPlace m_addrPlace;  // of "AddrList"
    // The selection: the ticks of "AddrList" over the book's rows, with the rows in view. What the
    // buttons act on (呼叫/邀请, 修改, 删除, 清空选择) and what the count counts are the ticks in
    // view; a tick the search, the filter or the level hides waits out of view.
    CBookTicks m_ticked{AddrTickKey, BookTickIdentity()};
    std::vector<TAddrItem> m_vecSearchItem;
    std::vector<TAddrItem> m_vecShowItem;
    std::vector<uint8_t> m_vecShowOnline;  // per shown row: 1 when not drawn offline
    std::vector<TAddrGroupInfo> m_vecGroupPath;
    int32_t m_bCurIsGroup = 0;
    int32_t m_bSearch = 0;
    int32_t m_bOnlineSearch = 0;
    int32_t m_nCurIndex = -1;
    int32_t m_nHighlight = -1;  // the shown row drawn highlighted, -1 for none
    int32_t m_nInfoIndex = -1;  // the shown row whose details are open, -1 for none
    TAddrGroupInfo m_tCurGroup;
    int32_t m_nEditType = 0;
    int32_t m_nShowType = 0;
    int32_t m_nPageType = 0;
    std::vector<TUrlTerminal> m_vecOnlineAddr;
    std::vector<TUrlTerminal> m_vecOnlineSearch;
    std::vector<TUrlTerminal> m_vecOnlineShow;
    std::vector<TUrlTerminal> m_vecImportSel;
    // The ticks of the directory's list (over the directory, the search result in view) and of
    // the chosen rooms' list (over the chosen rooms, all in view): 添加 and 移除 take the ticks in
    // view and are grey without one.
    ticks::CTickedList<TUrlTerminal, std::string> m_onlineTicked{DirectoryRoomKey};
    ticks::CTickedList<TUrlTerminal, std::string> m_importTicked{DirectoryRoomKey};
    CListSearchKeys m_onlineKeys;  // of m_vecOnlineAddr
    // Entries the editor sent while a group was browsed, until the terminal reports them: the
    // name and E164 as stored (GBK) and the group they join.
    struct TNewEntryInGroup {
        std::string strName;
        std::string strE164;
        int32_t nGroupIdx;
    };
    std::vector<TNewEntryInGroup> m_vecNewInGroup;

private:
    // The row element behind a control of a row of "AddrList" (its parent), or null.
    DuiLib::CControlUI* RowOf(DuiLib::CControlUI* pControl) const;
    // The record a drawn row carries.
    static TAddrItem* ItemOf(DuiLib::CControlUI* pRow);
    // The rows of "AddrList": made from the template, each bound to its shown row with its
    // texts, kind, online mark, highlight, details and tick; RebindAddrRow binds the row of a
    // shown row again when it is in view.
    // The template's own look, read from the first row made.
    void ReadAddrRowLook(DuiLib::CControlUI* row);
    void BindAddrRow(DuiLib::CControlUI* pRow, int nEntry);
    void RebindAddrRow(int nEntry);
    // A row of one of the import page's lists: the room's name and its tick.
    void BindImportRow(DuiLib::CControlUI* pRow, const TUrlTerminal& tRoom, bool bTicked);
    // Applies a case to one row, or to the page's window when pRow is null.
    void DoCase(std::wstring_view caseName, DuiLib::CControlUI* pRow = nullptr);
    void ShowSelCount();
    // 修改 for the one tick when the list shows it (a room), 删除 and 呼叫/邀请 for any tick it
    // shows.
    void ShowEditButtons();
    // Hides the notice and puts its text back.
    void HideNotice();
    // The page leaves the frame for the room overview (the slide and the frame's case).
    void LeaveForOverview();
    void KillCallTimer();

    IAddrBookServices& m_services;
    // Set while the hang-up of the call that a temporary server conference replaces is due:
    // that indication is no outcome of the call the page waits for.
    int32_t m_bReplacingCall = 0;
    // The watchdog waits for a temporary server conference (not for a terminal's call): the
    // creation's failure notice ends it. Cleared with the watchdog.
    bool m_bAwaitsTempConf = false;
    // The directory copy of one redraw (see IsOnlineEntry); empty between redraws.
    struct TOnlineIndex;
    TOnlineIndex* m_pOnlineIndex = nullptr;
    std::unique_ptr<DuiLib::IRowBinder> m_pAddrRows;
    std::unique_ptr<DuiLib::IRowBinder> m_pOnlineRows;     // the directory's list
    std::unique_ptr<DuiLib::IRowBinder> m_pImportSelRows;  // the chosen rooms' list
    DuiLib::CBoundPlace m_onlinePlace;                     // of the directory's list
    DuiLib::CBoundPlace m_importSelPlace;                  // of the chosen rooms' list
    // The template's online mark, terminal type and details images, put back on a row bound
    // before.
    std::wstring m_strMarkImage;
    std::wstring m_strTypeImage;
    std::wstring m_strLabelImage;
};
