// CVideoMixLogic: the picture-composition tab of the conference control panel (page 2 of the
// panel's "ConfCtrlSlideTab", skin/confctrl/vidmix.xml). The chair starts and ends the
// server's composition of the conference and broadcasts it, picks one of 30 styles on the style
// page, and sees the channel area "MixCfgList" drawn as the composed picture: one item per
// channel, showing its room or the role it follows, with buttons and a pop-up menu
// (skin/videomixmenu.xml) that make a channel follow the speaker, the content share, the chair
// or the poll, or empty it. Every change goes to the conference management server as the whole
// composition record; the view changes only when the server's refreshed composition arrives
// (UI_FRESH_CONF_MXRS_NTY). Refused changes go to the conference message log.
//
// The tab has no window of its own: the panel's window "ConfCtrlDlg" binds it after the panel's
// logic, and it finds its controls there.
//
// Files by concern: VideoMixLogic.cpp (map, server conference id, resets, conference state and
// broadcast availability, shortcut switch), VideoMixStyles.cpp (style table, style list, style
// page), VideoMixLayout.cpp (the arrangements as data and the channel area's rebuilds and
// content), VideoMixRun.cpp (start, end, broadcast, the state update from the server, channel
// members, the channel menu).
//
// VideoMixPicker.cpp holds the room picker (the server conference's endpoints placed into the
// channels; the terminal rooms' screen choice), VideoMixMxr.cpp the terminal's broadcast
// compositors offered by "ComboSelMix" and their stored configurations.
//
// Names: kVideoMixNames below (the checklist test walks it on the real skin). Services:
// IVideoMixServices (VideoMixServices.h), handed in by the logic factory. No timers.
//
// UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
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
class CTileLayoutUI;
class CTouchListUI;
}  // namespace DuiLib
class IVideoMixServices;

enum EmVideoMixName : uint8_t {
    nmVmConfCtrlDlg,
    nmVmCheckOpenVidMix,
    nmVmCheckMixBroadcast,
    nmVmCheckVideoMixShortCut,
    nmVmBtnChooseMixStyle,
    nmVmBtnDeleteAll,
    nmVmComboSelMix,
    nmVmBtnSaveMxrCfg,
    nmVmBtnCallMxrCfg,
    nmVmBtnUseMxrCfg,
    nmVmPageVidMixStyle,
    nmVmMixStyleList,
    nmVmBtnVidMixStyleOK,
    nmVmBtnVidMixStyleCancle,
    nmVmMixCfgList,
    nmVmVideoMixStyleItem,
    nmVmMixStyleImg,
    nmVmVideoMixAutoItem,
    nmVmVideoMixCfgItem,
    nmVmLabMixImg,
    nmVmTxtMixName,
    nmVmBtnVideoMixCfg,
    nmVmBtnFollowSpeaker,
    nmVmBtnFollowDual,
    nmVmBtnMixDelete,
    nmVmBtnVidMixAddDov,
    nmVmBtnMixSelDov,
    nmVmCaseVidMixOn,
    nmVmCaseVidMixOff,
    nmVmCaseVidMixUserful,
    nmVmCaseVidMixAuto,
    nmVmCaseVidMixSelMix,
    nmVmCaseVidMixNoSelMix,
    nmVmCaseItem1,
    nmVmCaseItem2,
    nmVmCaseItem2_1,
    nmVmCaseItem8,
    nmVmCaseItem9,
    nmVmCaseItem16,
    nmVmCaseItem25,
    nmVmCaseItem5,
    nmVmCaseItem4X3,
    nmVmCaseItem11,
    nmVmCaseItem5X4,
    nmVmCaseItem6X6,
    nmVmCaseItem14,
    nmVmCaseItem3X2,
    nmVmCaseItem6X4,
    nmVmCaseItem17,
    nmVmCaseItem3X4,
    nmVmCaseItem19,
    nmVmCaseItem21,
    nmVmCaseAutoStyle,
    nmVmCaseInfo,
    nmVmCaseNormal,
    nmVmPageVidMixSelConfList,
    nmVmEdtVidMixSearch,
    nmVmVidMixDovConfList,
    nmVmVidMixListIndex,
    nmVmBtnVidMixSelAll,
    nmVmBtnVidMixSelOK,
    nmVmBtnVidMixSelCancel,
    nmVmMixScreenSelWatchItem,
    nmVmMixAddrEntryName,
    nmVmMiximgAddrLabel,
    nmVmBtnMixRoomSel,
    nmVmBtnMixConfDovSel,
    nmVmBtnMixShowScreen,
    nmVmBtnMixHideScreen,
    nmVmMixScreenSlectList,
    nmVmMixCheckSrceen,
    nmVmCaseMixShowScreenOption,
    nmVmCaseMixHideScreenOption,
    nmVideoMixCount
};

inline constexpr TPageName kVideoMixNames[] = {
    {nmVmConfCtrlDlg, EmPageNameKind::window, L"ConfCtrlDlg"},
    {nmVmCheckOpenVidMix, EmPageNameKind::control, L"CheckOpenVidMix", L"Option"},
    {nmVmCheckMixBroadcast, EmPageNameKind::control, L"CheckMixBroadcast", L"Option"},
    {nmVmCheckVideoMixShortCut, EmPageNameKind::control, L"CheckVideoMixShortCut", L"Option"},
    {nmVmBtnChooseMixStyle, EmPageNameKind::control, L"BtnChooseMixStyle", L"Button"},
    {nmVmBtnDeleteAll, EmPageNameKind::control, L"BtnDeleteAll", L"Button"},
    {nmVmComboSelMix, EmPageNameKind::control, L"ComboSelMix", L"Combo"},
    {nmVmBtnSaveMxrCfg, EmPageNameKind::control, L"BtnSaveMxrCfg", L"Button"},
    {nmVmBtnCallMxrCfg, EmPageNameKind::control, L"BtnCallMxrCfg", L"Button"},
    {nmVmBtnUseMxrCfg, EmPageNameKind::control, L"BtnUseMxrCfg", L"Button"},
    {nmVmPageVidMixStyle, EmPageNameKind::control, L"PageVidMixStyle", L"Container"},
    {nmVmMixStyleList, EmPageNameKind::control, L"MixStyleList", L"List", {}, L"PageVidMixStyle"},
    {nmVmBtnVidMixStyleOK, EmPageNameKind::control, L"BtnVidMixStyleOK", L"Button"},
    {nmVmBtnVidMixStyleCancle, EmPageNameKind::control, L"BtnVidMixStyleCancle", L"Button"},
    {nmVmMixCfgList, EmPageNameKind::control, L"MixCfgList", L"TileLayout"},
    {nmVmVideoMixStyleItem, EmPageNameKind::templ, L"VideoMixStyleItem"},
    {nmVmMixStyleImg, EmPageNameKind::control, L"MixStyleImg", L"Control", L"VideoMixStyleItem"},
    {nmVmVideoMixAutoItem, EmPageNameKind::templ, L"VideoMixAutoItem"},
    {nmVmVideoMixCfgItem, EmPageNameKind::templ, L"VideoMixCfgItem"},
    {nmVmLabMixImg, EmPageNameKind::control, L"labMixImg", L"Control", L"VideoMixCfgItem"},
    {nmVmTxtMixName, EmPageNameKind::control, L"txtMixName", L"Label", L"VideoMixCfgItem"},
    {nmVmBtnVideoMixCfg, EmPageNameKind::control, L"BtnVideoMixCfg", L"Button", L"VideoMixCfgItem"},
    {nmVmBtnFollowSpeaker, EmPageNameKind::control, L"BtnFollowSpeaker", L"Button",
     L"VideoMixCfgItem"},
    {nmVmBtnFollowDual, EmPageNameKind::control, L"BtnFollowDual", L"Button", L"VideoMixCfgItem"},
    {nmVmBtnMixDelete, EmPageNameKind::control, L"BtnMixDelete", L"Button", L"VideoMixCfgItem"},
    {nmVmBtnVidMixAddDov, EmPageNameKind::control, L"BtnVidMixAddDov", L"Button",
     L"VideoMixCfgItem"},
    {nmVmBtnMixSelDov, EmPageNameKind::control, L"BtnMixSelDov", L"Button", L"VideoMixCfgItem"},
    {nmVmCaseVidMixOn, EmPageNameKind::uicase, L"caseVidMixOn"},
    {nmVmCaseVidMixOff, EmPageNameKind::uicase, L"caseVidMixOff"},
    {nmVmCaseVidMixUserful, EmPageNameKind::uicase, L"caseVidMixUserful"},
    {nmVmCaseVidMixAuto, EmPageNameKind::uicase, L"caseVidMixAuto"},
    {nmVmCaseVidMixSelMix, EmPageNameKind::uicase, L"caseVidMixSelMix"},
    {nmVmCaseVidMixNoSelMix, EmPageNameKind::uicase, L"caseVidMixNoSelMix"},
    {nmVmCaseItem1, EmPageNameKind::uicase, L"caseVidMixItem1"},
    {nmVmCaseItem2, EmPageNameKind::uicase, L"caseVidMixItem2"},
    {nmVmCaseItem2_1, EmPageNameKind::uicase, L"caseVidMixItem2-1"},
    {nmVmCaseItem8, EmPageNameKind::uicase, L"caseVidMixItem8"},
    {nmVmCaseItem9, EmPageNameKind::uicase, L"caseVidMixItem9"},
    {nmVmCaseItem16, EmPageNameKind::uicase, L"caseVidMixItem16"},
    {nmVmCaseItem25, EmPageNameKind::uicase, L"caseVidMixItem25"},
    {nmVmCaseItem5, EmPageNameKind::uicase, L"caseVidMixItem5"},
    {nmVmCaseItem4X3, EmPageNameKind::uicase, L"caseVidMixItem4X3"},
    {nmVmCaseItem11, EmPageNameKind::uicase, L"caseVidMixItem11"},
    {nmVmCaseItem5X4, EmPageNameKind::uicase, L"caseVidMixItem5X4"},
    {nmVmCaseItem6X6, EmPageNameKind::uicase, L"caseVidMixItem6X6"},
    {nmVmCaseItem14, EmPageNameKind::uicase, L"caseVidMixItem14"},
    {nmVmCaseItem3X2, EmPageNameKind::uicase, L"caseVidMixItem3X2"},
    {nmVmCaseItem6X4, EmPageNameKind::uicase, L"caseVidMixItem6X4"},
    {nmVmCaseItem17, EmPageNameKind::uicase, L"caseVidMixItem17"},
    {nmVmCaseItem3X4, EmPageNameKind::uicase, L"caseVidMixItem3X4"},
    {nmVmCaseItem19, EmPageNameKind::uicase, L"caseVidMixItem19"},
    {nmVmCaseItem21, EmPageNameKind::uicase, L"caseVidMixItem21"},
    {nmVmCaseAutoStyle, EmPageNameKind::uicase, L"caseVidMixAutoStyle"},
    {nmVmCaseInfo, EmPageNameKind::uicase, L"caseVidMixInfo"},
    {nmVmCaseNormal, EmPageNameKind::uicase, L"caseVidMixNormal"},
    {nmVmPageVidMixSelConfList, EmPageNameKind::control, L"PageVidMixSelConfList", L"Container"},
    {nmVmEdtVidMixSearch,
     EmPageNameKind::control,
     L"EdtVidMixSearch",
     L"Edit",
     {},
     L"PageVidMixSelConfList"},
    {nmVmVidMixDovConfList,
     EmPageNameKind::control,
     L"VidMixDovConfList",
     L"TouchList",
     {},
     L"PageVidMixSelConfList"},
    {nmVmVidMixListIndex,
     EmPageNameKind::control,
     L"VidMixListIndex",
     L"LetterIndex",
     {},
     L"PageVidMixSelConfList"},
    {nmVmBtnVidMixSelAll,
     EmPageNameKind::control,
     L"BtnVidMixSelAll",
     L"Button",
     {},
     L"PageVidMixSelConfList"},
    {nmVmBtnVidMixSelOK,
     EmPageNameKind::control,
     L"BtnVidMixSelOK",
     L"Button",
     {},
     L"PageVidMixSelConfList"},
    {nmVmBtnVidMixSelCancel,
     EmPageNameKind::control,
     L"BtnVidMixSelCancel",
     L"Button",
     {},
     L"PageVidMixSelConfList"},
    {nmVmMixScreenSelWatchItem, EmPageNameKind::templ, L"MixScreenSelWatchItem"},
    {nmVmMixAddrEntryName, EmPageNameKind::control, L"MixAddrEntryName", L"Label",
     L"MixScreenSelWatchItem"},
    {nmVmMiximgAddrLabel, EmPageNameKind::control, L"MiximgAddrLabel", L"Control",
     L"MixScreenSelWatchItem"},
    {nmVmBtnMixRoomSel, EmPageNameKind::control, L"BtnMixRoomSel", L"Option",
     L"MixScreenSelWatchItem"},
    {nmVmBtnMixConfDovSel, EmPageNameKind::control, L"BtnMixConfDovSel", L"Option",
     L"MixScreenSelWatchItem"},
    {nmVmBtnMixShowScreen, EmPageNameKind::control, L"BtnMixShowScreen", L"Button",
     L"MixScreenSelWatchItem"},
    {nmVmBtnMixHideScreen, EmPageNameKind::control, L"BtnMixHideScreen", L"Button",
     L"MixScreenSelWatchItem"},
    {nmVmMixScreenSlectList, EmPageNameKind::control, L"MixScreenSlectList", L"TouchList",
     L"MixScreenSelWatchItem"},
    {nmVmMixCheckSrceen, EmPageNameKind::control, L"MixCheckSrceen", L"Option",
     L"MixScreenSelWatchItem", L"MixScreenSlectList"},
    {nmVmCaseMixShowScreenOption, EmPageNameKind::uicase, L"caseMixShowScreenOption"},
    {nmVmCaseMixHideScreenOption, EmPageNameKind::uicase, L"caseMixHideScreenOption"},
};
static_assert(IsPageNameTable(kVideoMixNames, nmVideoMixCount));

constexpr std::wstring_view VideoMixName(EmVideoMixName id) {
    return PageName(kVideoMixNames, id);
}

// The room picker's names, read from the table; the channel menu's entry name (its own file).
inline constexpr std::wstring_view kVmVideoMixMenuBut = L"VideoMixMenuBut";
inline constexpr std::wstring_view kVmBtnVidMixSelOK = VideoMixName(nmVmBtnVidMixSelOK);
inline constexpr std::wstring_view kVmBtnVidMixSelAll = VideoMixName(nmVmBtnVidMixSelAll);
inline constexpr std::wstring_view kVmBtnVidMixSelCancel = VideoMixName(nmVmBtnVidMixSelCancel);
inline constexpr std::wstring_view kVmBtnMixShowScreen = VideoMixName(nmVmBtnMixShowScreen);
inline constexpr std::wstring_view kVmBtnMixHideScreen = VideoMixName(nmVmBtnMixHideScreen);
inline constexpr std::wstring_view kVmBtnMixRoomSel = VideoMixName(nmVmBtnMixRoomSel);
inline constexpr std::wstring_view kVmMixCheckSrceen = VideoMixName(nmVmMixCheckSrceen);
inline constexpr std::wstring_view kVmVidMixListIndex = VideoMixName(nmVmVidMixListIndex);
inline constexpr std::wstring_view kVmEdtVidMixSearch = VideoMixName(nmVmEdtVidMixSearch);
inline constexpr std::wstring_view kVmPageVidMixSelConfList =
    VideoMixName(nmVmPageVidMixSelConfList);
inline constexpr std::wstring_view kVmVidMixDovConfList = VideoMixName(nmVmVidMixDovConfList);
inline constexpr std::wstring_view kVmMixScreenSelWatchItem =
    VideoMixName(nmVmMixScreenSelWatchItem);
inline constexpr std::wstring_view kVmMixAddrEntryName = VideoMixName(nmVmMixAddrEntryName);
inline constexpr std::wstring_view kVmMiximgAddrLabel = VideoMixName(nmVmMiximgAddrLabel);
inline constexpr std::wstring_view kVmBtnMixConfDovSel = VideoMixName(nmVmBtnMixConfDovSel);
inline constexpr std::wstring_view kVmMixScreenSlectList = VideoMixName(nmVmMixScreenSlectList);
// The select-to-watch buttons of the panel, which that page owns; the picker only enables them.
inline constexpr std::wstring_view kVmBtnSetWatch1 = L"BtnSetWatch1";
inline constexpr std::wstring_view kVmBtnSetWatch2 = L"BtnSetWatch2";
inline constexpr std::wstring_view kVmBtnSetWatch3 = L"BtnSetWatch3";
inline constexpr std::wstring_view kVmCaseMixShowScreenOption =
    VideoMixName(nmVmCaseMixShowScreenOption);
inline constexpr std::wstring_view kVmCaseMixHideScreenOption =
    VideoMixName(nmVmCaseMixHideScreenOption);
// The characters of a compositor's alias.
inline constexpr size_t kBrdMxrAliasChars = 32;

// The channel menu's layout file of the skin.
inline constexpr wchar_t kVideoMixMenuFile[] = L"videomixmenu.xml";
// The name of the automatic style.
inline constexpr wchar_t kVidMixAutoName[] = L"自动";
// The composition's number of member entries, and the characters of an mt_id the tab writes.
inline constexpr size_t kMxrMembers = URL_MAX_MEMBERS;
inline constexpr size_t kMxrMtIdChars = 48;
// The characters of the conference's E164 number that a server request carries.
inline constexpr size_t kConfIdChars = 48;

// Member types of the server composition's entries.
enum EmMxrMemberType : uint16_t {
    emMxrFree = 0,
    emMxrMt = 1,
    emMxrSpeaker = 2,
    emMxrChair = 3,
    emMxrPoll = 4,
    emMxrDual = 7,
};

// Modes of the server composition.
enum EmMxrMode : uint16_t {
    emMxrModeOff = 0,
    emMxrModeFixed = 1,
    emMxrModeAuto = 2,
};

// A room and its screens checked in the room picker.
struct TMixDovScreen {
    TDovInfo tDov{};
    std::vector<int32_t> vecScreen;
};

// One composition style of the style page.
struct TVidMixStyle {
    uint16_t wLayout = 0;                             // the server's layout number; 0 automatic
    EMMxrStyle emStyle = static_cast<EMMxrStyle>(0);  // the terminal compositor's equivalent
    wchar_t achName[34] = {};
    uint32_t dwChnlNum = 0;  // 0 automatic
};

// One row of the style table.
struct TVidMixStyleRow {
    std::wstring_view strName;
    std::wstring_view strPicture;  // a file of res/confctrl/videomix/vidmixstyle/
    uint16_t wLayout;
    int32_t nTermStyle;
    uint32_t dwChnlNum;
};
extern const TVidMixStyleRow kVidMixStyleRows[30];
// The folder of the style pictures.
inline constexpr wchar_t kVidMixStyleFolder[] = L"res/confctrl/videomix/vidmixstyle/";

// ---- the channel area's arrangements --------------------------------------------------------
// One item of an arrangement, in design pixels (1920 by 1200).
struct TMixItemSpec {
    bool bAuto = false;   // the automatic composition's single "VideoMixAutoItem"
    bool bFloat = false;  // placed at (x, y) inside the tile layout
    int x = 0;
    int y = 0;
    int cx = 0;  // 0: the width is not set
    int cy = 0;
    int padTop = 0;                           // the item's top padding (0: not set)
    EmVideoMixName emCase = nmVideoMixCount;  // the item's size case; nmVideoMixCount: none
    std::wstring_view strUserData;

    bool operator==(const TMixItemSpec&) const = default;
};

struct TMixArrangement {
    int nColumns = 0;  // the tile layout's columns; 0 leaves them as they are
    std::vector<TMixItemSpec> vecItems;

    bool operator==(const TMixArrangement&) const = default;
};

// The arrangement of a terminal style (its HTWO and THREE variants chosen by the server's
// layouts; 0 the terminal's own positions). An unknown style has no items.
TMixArrangement MixTerminalArrangement(int32_t nStyle, int nVariant = 0);

// The arrangement of a server layout and the channel count it gives; nMaxChnl is empty where
// the count stays as it was (layout 0 and unknown layouts, the latter with no items).
struct TMixServerArrangement {
    TMixArrangement arrangement;
    std::optional<uint16_t> nMaxChnl;
};
TMixServerArrangement MixServerArrangement(int32_t nLayout);

class CVideoMixLogic : public AppFrame::CNotifyUIImpl,
                       public AutoUIFactory::Singleton<CVideoMixLogic> {
    APPFRAME_DECLARE_MSG_MAP()
public:
    // The services are not owned and outlive the logic.
    explicit CVideoMixLogic(IVideoMixServices& services);

    // Builds the style table and the style page's list, finds the channel area and posts
    // UI_FRESH_CONF_MXRS_NTY so that the area is built from the server's composition.
    void InitMixStyleList();

    // ---- handlers ----
    bool OnComboSelMix(DuiLib::TNotifyUI& msg);
    bool OnChooseMixStyle(DuiLib::TNotifyUI& msg);
    bool OnVideoMixStyleClick(DuiLib::TNotifyUI& msg);
    bool OnBtnVidMixStyleOK(DuiLib::TNotifyUI& msg);
    bool OnBtnVidMixStyleCancel(DuiLib::TNotifyUI& msg);
    bool OnBtnVideoMixCfg(DuiLib::TNotifyUI& msg);
    bool OnBtnMxrDeleteAll(DuiLib::TNotifyUI& msg);
    bool OnBtnSaveMxrCfg(DuiLib::TNotifyUI& msg);
    bool OnBtnCallMxrCfg(DuiLib::TNotifyUI& msg);
    bool OnBtnUseMxrCfg(DuiLib::TNotifyUI& msg);
    bool OnBtnVidMixAddDov(DuiLib::TNotifyUI& msg);
    bool OnBtnFollowSpeaker(DuiLib::TNotifyUI& msg);
    bool OnBtnFollowDual(DuiLib::TNotifyUI& msg);
    bool OnBtnMixDelete(DuiLib::TNotifyUI& msg);
    bool OnBtnSelRoomOK(DuiLib::TNotifyUI& msg);
    bool OnBtnSelAll(DuiLib::TNotifyUI& msg);
    bool OnBtnSelCancel(DuiLib::TNotifyUI& msg);
    bool OnBtnMixShowScreen(DuiLib::TNotifyUI& msg);
    bool OnBtnMixHideScreen(DuiLib::TNotifyUI& msg);
    bool OnCheckConfDovItem(DuiLib::TNotifyUI& msg);
    bool OnMixCheckSrceen(DuiLib::TNotifyUI& msg);
    bool OnCheckOpenVidMix(DuiLib::TNotifyUI& msg);
    bool OnCheckMixBroadcast(DuiLib::TNotifyUI& msg);
    bool OnCheckVideoMixShortCut(DuiLib::TNotifyUI& msg);
    bool OnLetterIndex(DuiLib::TNotifyUI& msg);
    bool OnSearchEditChange(DuiLib::TNotifyUI& msg);
    bool OnVideoMixMenuClick(DuiLib::TNotifyUI& msg);
    bool OnRefreshDovList(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnConfStateNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnDisconnect(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnShortCutVMix(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnFreshConfMxrsNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnChangeConfMxrsReq(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnFreshConfInfoNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnBrdMxrNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);

    // ---- the channel area ----
    void RebuildByTermStyle(int32_t nStyle);
    void RebuildByServerLayout(const TUrlMxrInfo& mxr);
    // Fills the channel item of channel k from the server's composition.
    void FillChannelContent(DuiLib::CControlUI* item, int k);

    // ---- state, for the tests ----
    const std::vector<TVidMixStyle>& GetMixStyles() const { return m_vecMixStyle; }
    const TVidMixStyle& GetSelStyle() const { return m_tSelStyle; }
    int32_t GetCurChnl() const { return m_nCurChnl; }
    int32_t GetSelMxr() const { return m_nSelMxr; }
    int32_t GetMenuChnl() const { return m_nMenuChnl; }
    uint16_t GetMaxChnl() const { return m_wMaxChnl; }
    uint32_t IsAutoMxr() const { return m_bAutoMxr; }
    const TBrdMxrStyle& GetMxrStyle() const { return m_tMxrStyle; }
    const TBrdMxrResNtfy& GetCurMxr() const { return m_tCurMxr; }
    const std::vector<TBrdMxrResNtfy>& GetBrdMxrs() const { return m_vecBrdMxr; }
    bool IsSelAll() const { return m_bSelAll; }
    const std::vector<TUrlMtInfo>& GetSelMts() const { return m_ticks.Ticks(); }
    const std::vector<TUrlMtInfo>& GetShowMts() const { return m_vecShowMt; }
    const std::vector<TMixDovScreen>& GetSelDovScreens() const { return m_vecSelDovScreen; }
    // Nothing of the console feeds the terminal rooms; the tests seed them and draw the list.
    void SeedDovsForTest(std::vector<TDovInfo> vecDov) {
        m_vecDov = std::move(vecDov);
        UpdateDovScreenList();
    }
    DuiLib::CTileLayoutUI* GetMixCfgList() const { return m_pMixCfgList; }
    // The channel menu last opened (null when none was opened; the window may have closed).
    win32::HWND GetMenuWnd() const { return m_hMenu; }

private:
    bool InConf();
    // The conference record when the room is in a conference, else a default one.
    TQemConfInfo ConfInfo();
    // The server request's address: the conference's E164 number (at most 48 characters).
    TUrlConfMtId ConfId();
    TUrlMxrInfo ReadMxrs();
    // Sends the whole record as a change; nothing outside a conference (an empty id).
    void SendChange(const TUrlMxrInfo& mxr);
    void SendEnd();
    void SendStart(TUrlMxrInfo mxr);
    void AddLog(const std::wstring& text);
    DuiLib::CControlUI* Find(EmVideoMixName name);
    void DoPageCase(EmVideoMixName name);
    void SetChecksSilently(bool bOpen, bool bBroadcast);
    // "CheckMixBroadcast" enabled unless the ongoing server conference is a conf_type 1 one.
    void UpdateBroadcastAvailability(const TQemConfInfo& conf);
    void ApplyBroadcastType(uint16_t wConfType);
    // The reset after a conference (and, with bDisconnect, after a link loss).
    void ResetState(bool bDisconnect);
    void ApplyMxrState(const TUrlMxrInfo& mxr);
    // The name of the first style with that server layout (or terminal style), or none.
    std::optional<std::wstring> StyleNameOfLayout(int32_t nLayout) const;
    void Rebuild(const TMixArrangement& arrangement);
    // The channel number of the list element n levels above the control, or -1.
    static int ChannelAbove(DuiLib::CControlUI* control, int levels);
    // The first member entry (free ones included) of channel k, or -1.
    static int MemberOfChannel(const TUrlMxrInfo& mxr, int k);
    bool FollowFromButton(DuiLib::TNotifyUI& msg, uint16_t wType);
    void RunMenuCommand(int tag, int k);
    // ---- the room picker ----
    DuiLib::CTouchListUI* PickerList();
    // The picker's rows made again from the server's endpoints (the search's matches while a
    // text is searched); the checked endpoints are cleared.
    void RefreshMtRows();
    DuiLib::CControlUI* InItem(DuiLib::CControlUI* item, std::wstring_view name);
    void SetSelAll(bool bSet);
    void ClosePicker();
    // The endpoints' rows, made for the endpoints of m_vecShowMt in view.
    void ShowMtRows();
    void BindMtRow(DuiLib::CControlUI* row, int entry);
    bool IsSelMt(const TUrlMtInfo& mt) const;
    // The full fill of the endpoints, the search fill and the terminal rooms' fill.
    void UpdateShowMtList();
    bool SearchFill();
    void UpdateDovScreenList();
    // ---- the terminal compositors ----
    void UpdateBrdMxrList();
    void UpdateMxrSwitches();
    bool CheckMxrChosen();

    IVideoMixServices& m_services;
    DuiLib::CTileLayoutUI* m_pMixCfgList = nullptr;
    std::vector<TVidMixStyle> m_vecMixStyle;
    TVidMixStyle m_tSelStyle{};
    int32_t m_nCurChnl = -1;
    int32_t m_nSelMxr = -1;
    int32_t m_nMenuChnl = -1;
    TBrdMxrStyle m_tMxrStyle{};
    TBrdMxrResNtfy m_tCurMxr{};
    std::vector<TBrdMxrResNtfy> m_vecBrdMxr;
    std::vector<TDovInfo> m_vecDov;
    std::vector<TDovInfo> m_vecShowDov;
    std::vector<TMixDovScreen> m_vecSelDovScreen;
    uint32_t m_bAutoMxr = 1;
    bool m_bSelAll = false;
    uint16_t m_wMaxChnl = 0;
    // The server client's endpoint list, read where it keeps it (never copied).
    TUrlMtListSnapshot m_pMt = std::make_shared<const std::vector<TUrlMtInfo>>();
    // The picker's rows a list notice left due while it could not be seen: the kit makes them
    // when it can (its tab in front, the panel shown).
    DuiLib::CDueUntilSeenUI m_mtRowsDue{kVmVidMixDovConfList, [this] {
                                            if (InConf()) RefreshMtRows();
                                        }};
    std::vector<TUrlMtInfo> m_vecShowMt;
    // The pinyin initials of the picker's rows, in list order: the letter index's keys.
    std::vector<std::wstring> m_vecShowKeys;
    CMtTicks m_ticks = MakeMtTicks();  // the endpoints, the rows in view and the ticks
    CListSearchKeys m_searchKeys;      // of m_pMt
    DuiLib::CBoundPlace m_mtPlace;
    std::unique_ptr<DuiLib::CRowBinder> m_pMtRows;
    win32::HWND m_hMenu = nullptr;
};
