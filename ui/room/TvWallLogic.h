// CTvWallLogic: the TV-wall tab of the conference control panel "ConfCtrlDlg" (bound beside
// CConfCtrlLogic; no window of its own). TvWallLogic.cpp: the channels of the conference's
// TV-wall plan as the rows of "TvWallList" (one "TvWallCfgItem" each), configuration mode,
// stopping a picture, single- and four-picture mode, the volume panel "PageVolCtrl", the
// shortcut box and the terminal's answers. TvWallPicker.cpp: the source picker
// "PageSelConfList" (the conference's online rooms and video mixes, filter, letter index, screen
// choice of a three-screen room) and the play requests, a three-screen room spread over
// channels or over the pictures of a four-picture channel.
//
// Tags hold numbers only: a row and its "BtnSetVoice" the channel number, "CheckTvWallSlient"
// the volume panel's channel, a "ConfList" row its index in the shown list; each is checked
// against the plan or the list before use.
//
// The main frame's exit button calls ResetPage through PageLinks().ResetTvWallPage.
//
// Names: kTvWallNames, read through TvWallName; the checklist test walks it on the real skin.
// Services: ITvWallServices, handed to the constructor by the logic factory.
//
// UI thread only.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "app/PageNames.h"
#include "app/TickedList.h"
#include "duilib/TouchListUI.h"
#include "protocol/qvxrecords.h"
#include "app/ListSearchKeys.h"
#include "uiframe/NotifyUIImpl.h"
#include "uiframe/Singleton.h"
#include "uiframe/TemplateRowBinder.h"

class ITvWallServices;
struct TQemConfInfo;
namespace DuiLib {
class CControlUI;
class CTouchListUI;
}  // namespace DuiLib

enum EmTvWallName : uint8_t {
    nmTwConfCtrlDlg,
    nmTwTvWallList,
    nmTwCheckTvWallShot,
    nmTwPageVolCtrl,
    nmTwSldTvWallVol,
    nmTwLbTvWallvol,
    nmTwCheckTvWallSlient,
    nmTwPageSelConfList,
    nmTwConfList,
    nmTwConfListSearch,
    nmTwConfIndexletter,
    nmTwComboConfCtrlShowType,
    nmTwBtnConfirm,
    nmTwBtnCancel,
    nmTwTabTvWall,
    nmTwConfCtrlSlideTab,
    // the channel row
    nmTwTvWallCfgItem,
    nmTwBtnTvWallSet,
    nmTwLebDescribe,
    nmTwTxtDescribe,
    nmTwBtnSetVoice,
    nmTwImgTvWallQuiet,
    nmTwBtnMuteView,
    nmTwBtnCancelMuteView,
    nmTwBtnDelete,
    nmTwBtnDelView1,
    nmTwBtnDelView2,
    nmTwBtnDelView3,
    nmTwBtnDelView4,
    nmTwBtnAdd1,
    nmTwBtnAdd2,
    nmTwBtnAdd3,
    nmTwBtnAdd4,
    nmTwBtnEnable,
    nmTwLebSrceen1,
    nmTwLebSrceen2,
    nmTwLebSrceen3,
    nmTwLebSrceen4,
    nmTwTxtMuteTitle,
    // the picker's row
    nmTwScreenSelWatchItem,
    nmTwAddrEntryName,
    nmTwImgAddrLabel,
    nmTwBtnScreenOption,
    nmTwBtnRoomSel,
    nmTwBtnShowScreenOption,
    nmTwBtnHideScreenOption,
    nmTwScreenSlectList,
    nmTwCheckSrceen1,
    nmTwCheckSrceen2,
    nmTwCheckSrceen3,
    // cases of the channel row
    nmTwCaseMuteViewCfg,
    nmTwCaseMuteView,
    nmTwCaseChannelSrceenIndexShow1,
    nmTwCaseChannelSrceenIndexShow2,
    nmTwCaseChannelSrceenIndexShow3,
    nmTwCaseChannelSrceenIndexShow4,
    nmTwCaseChannelSrceenIndexHide1,
    nmTwCaseChannelSrceenIndexHide2,
    nmTwCaseChannelSrceenIndexHide3,
    nmTwCaseChannelSrceenIndexHide4,
    nmTwCaseInvalid,
    nmTwCaseSrceenIndexHide,
    nmTwCaseSrceenIndexShow,
    nmTwCaseNormal,
    nmTwCasePvkExistCfg,
    nmTwCaseSetTvWall,
    // cases of the picker's row
    nmTwCaseHideScreenOption,
    nmTwCaseShowScreenOption,
    nmTvWallCount
};

inline constexpr TPageName kTvWallNames[] = {
    {nmTwConfCtrlDlg, EmPageNameKind::window, L"ConfCtrlDlg"},
    {nmTwTvWallList, EmPageNameKind::control, L"TvWallList", L"TouchList"},
    {nmTwCheckTvWallShot, EmPageNameKind::control, L"CheckTvWallShot", L"Option"},
    {nmTwPageVolCtrl, EmPageNameKind::control, L"PageVolCtrl", L"Container"},
    {nmTwSldTvWallVol, EmPageNameKind::control, L"sldTvWallVol", L"Slider", {}, L"PageVolCtrl"},
    {nmTwLbTvWallvol, EmPageNameKind::control, L"lbTvWallvol", L"Label", {}, L"PageVolCtrl"},
    {nmTwCheckTvWallSlient,
     EmPageNameKind::control,
     L"CheckTvWallSlient",
     L"Option",
     {},
     L"PageVolCtrl"},
    {nmTwPageSelConfList, EmPageNameKind::control, L"PageSelConfList", L"Container"},
    {nmTwConfList, EmPageNameKind::control, L"ConfList", L"TouchList", {}, L"PageSelConfList"},
    {nmTwConfListSearch,
     EmPageNameKind::control,
     L"ConfListSearch",
     L"Edit",
     {},
     L"PageSelConfList"},
    {nmTwConfIndexletter,
     EmPageNameKind::control,
     L"ConfIndexletter",
     L"LetterIndex",
     {},
     L"PageSelConfList"},
    {nmTwComboConfCtrlShowType,
     EmPageNameKind::control,
     L"ComboConfCtrlShowType",
     L"Combo",
     {},
     L"PageSelConfList"},
    {nmTwBtnConfirm, EmPageNameKind::control, L"BtnConfirm", L"Button", {}, L"PageSelConfList"},
    {nmTwBtnCancel, EmPageNameKind::control, L"BtnCancel", L"Button", {}, L"PageSelConfList"},
    {nmTwTabTvWall, EmPageNameKind::control, L"tvwall", L"Option"},
    {nmTwConfCtrlSlideTab, EmPageNameKind::control, L"ConfCtrlSlideTab", L"SlideTabLayout"},
    {nmTwTvWallCfgItem, EmPageNameKind::templ, L"TvWallCfgItem"},
    {nmTwBtnTvWallSet, EmPageNameKind::control, L"BtnTvWallSet", L"Button", L"TvWallCfgItem"},
    {nmTwLebDescribe, EmPageNameKind::control, L"LebDescribe", L"Label", L"TvWallCfgItem"},
    {nmTwTxtDescribe, EmPageNameKind::control, L"TxtDescribe", L"Label", L"TvWallCfgItem"},
    {nmTwBtnSetVoice, EmPageNameKind::control, L"BtnSetVoice", L"Button", L"TvWallCfgItem"},
    {nmTwImgTvWallQuiet, EmPageNameKind::control, L"imgTvWallQuiet", {}, L"TvWallCfgItem"},
    {nmTwBtnMuteView, EmPageNameKind::control, L"BtnMuteView", L"Button", L"TvWallCfgItem"},
    {nmTwBtnCancelMuteView, EmPageNameKind::control, L"BtnCancelMuteView", L"Button",
     L"TvWallCfgItem"},
    {nmTwBtnDelete, EmPageNameKind::control, L"BtnDelete", L"Button", L"TvWallCfgItem"},
    {nmTwBtnDelView1, EmPageNameKind::control, L"BtnDelView1", L"Button", L"TvWallCfgItem"},
    {nmTwBtnDelView2, EmPageNameKind::control, L"BtnDelView2", L"Button", L"TvWallCfgItem"},
    {nmTwBtnDelView3, EmPageNameKind::control, L"BtnDelView3", L"Button", L"TvWallCfgItem"},
    {nmTwBtnDelView4, EmPageNameKind::control, L"BtnDelView4", L"Button", L"TvWallCfgItem"},
    {nmTwBtnAdd1, EmPageNameKind::control, L"BtnAdd1", L"Button", L"TvWallCfgItem"},
    {nmTwBtnAdd2, EmPageNameKind::control, L"BtnAdd2", L"Button", L"TvWallCfgItem"},
    {nmTwBtnAdd3, EmPageNameKind::control, L"BtnAdd3", L"Button", L"TvWallCfgItem"},
    {nmTwBtnAdd4, EmPageNameKind::control, L"BtnAdd4", L"Button", L"TvWallCfgItem"},
    {nmTwBtnEnable, EmPageNameKind::control, L"BtnEnable", L"Button", L"TvWallCfgItem"},
    {nmTwLebSrceen1, EmPageNameKind::control, L"LebSrceen1", L"Label", L"TvWallCfgItem"},
    {nmTwLebSrceen2, EmPageNameKind::control, L"LebSrceen2", L"Label", L"TvWallCfgItem"},
    {nmTwLebSrceen3, EmPageNameKind::control, L"LebSrceen3", L"Label", L"TvWallCfgItem"},
    {nmTwLebSrceen4, EmPageNameKind::control, L"LebSrceen4", L"Label", L"TvWallCfgItem"},
    {nmTwTxtMuteTitle, EmPageNameKind::control, L"TxtMuteTitle", L"Label", L"TvWallCfgItem"},
    {nmTwScreenSelWatchItem, EmPageNameKind::templ, L"ScreenSelWatchItem"},
    {nmTwAddrEntryName, EmPageNameKind::control, L"AddrEntryName", L"Label", L"ScreenSelWatchItem"},
    {nmTwImgAddrLabel, EmPageNameKind::control, L"imgAddrLabel", {}, L"ScreenSelWatchItem"},
    {nmTwBtnScreenOption, EmPageNameKind::control, L"BtnScreenOption", {}, L"ScreenSelWatchItem"},
    {nmTwBtnRoomSel, EmPageNameKind::control, L"BtnRoomSel", L"Option", L"ScreenSelWatchItem"},
    {nmTwBtnShowScreenOption, EmPageNameKind::control, L"BtnShowScreenOption", L"Button",
     L"ScreenSelWatchItem"},
    {nmTwBtnHideScreenOption, EmPageNameKind::control, L"BtnHideScreenOption", L"Button",
     L"ScreenSelWatchItem"},
    {nmTwScreenSlectList, EmPageNameKind::control, L"ScreenSlectList", L"Container",
     L"ScreenSelWatchItem"},
    {nmTwCheckSrceen1, EmPageNameKind::control, L"CheckSrceen1", L"Option", L"ScreenSelWatchItem"},
    {nmTwCheckSrceen2, EmPageNameKind::control, L"CheckSrceen2", L"Option", L"ScreenSelWatchItem"},
    {nmTwCheckSrceen3, EmPageNameKind::control, L"CheckSrceen3", L"Option", L"ScreenSelWatchItem"},
    {nmTwCaseMuteViewCfg, EmPageNameKind::uicase, L"caseMuteViewCfg"},
    {nmTwCaseMuteView, EmPageNameKind::uicase, L"caseMuteView"},
    {nmTwCaseChannelSrceenIndexShow1, EmPageNameKind::uicase, L"caseChannelSrceenIndexShow1"},
    {nmTwCaseChannelSrceenIndexShow2, EmPageNameKind::uicase, L"caseChannelSrceenIndexShow2"},
    {nmTwCaseChannelSrceenIndexShow3, EmPageNameKind::uicase, L"caseChannelSrceenIndexShow3"},
    {nmTwCaseChannelSrceenIndexShow4, EmPageNameKind::uicase, L"caseChannelSrceenIndexShow4"},
    {nmTwCaseChannelSrceenIndexHide1, EmPageNameKind::uicase, L"caseChannelSrceenIndexHide1"},
    {nmTwCaseChannelSrceenIndexHide2, EmPageNameKind::uicase, L"caseChannelSrceenIndexHide2"},
    {nmTwCaseChannelSrceenIndexHide3, EmPageNameKind::uicase, L"caseChannelSrceenIndexHide3"},
    {nmTwCaseChannelSrceenIndexHide4, EmPageNameKind::uicase, L"caseChannelSrceenIndexHide4"},
    {nmTwCaseInvalid, EmPageNameKind::uicase, L"caseInvalid"},
    {nmTwCaseSrceenIndexHide, EmPageNameKind::uicase, L"caseSrceenIndexHide"},
    {nmTwCaseSrceenIndexShow, EmPageNameKind::uicase, L"caseSrceenIndexShow"},
    {nmTwCaseNormal, EmPageNameKind::uicase, L"caseNormal"},
    {nmTwCasePvkExistCfg, EmPageNameKind::uicase, L"casePvkExistCfg"},
    {nmTwCaseSetTvWall, EmPageNameKind::uicase, L"caseSetTvWall"},
    {nmTwCaseHideScreenOption, EmPageNameKind::uicase, L"caseHideScreenOption"},
    {nmTwCaseShowScreenOption, EmPageNameKind::uicase, L"caseShowScreenOption"},
};
static_assert(IsPageNameTable(kTvWallNames, nmTvWallCount));

constexpr std::wstring_view TvWallName(EmTvWallName id) {
    return PageName(kTvWallNames, id);
}

// The plan: 14 packs of four channels.
inline constexpr int kTwPacks = 14;
inline constexpr int kTwMaxChannels = kTwPacks * 4;
using TTvWallPlan = std::array<TWqPvkPlanPackData, kTwPacks>;
// The shortcut index of the TV wall in the main menu's bar.
inline constexpr int kTwShortcut = 12;
// The panel's page that holds the wall.
inline constexpr int kTwPanelPage = 12;
inline constexpr uint16_t kTwNoSource = 0xFFFF;
// The longest source name in bytes (a name field keeps its terminator).
inline constexpr size_t kTwNameChars = 64;

// Texts of the page.
inline constexpr wchar_t kTwInvalid[] = L"不可用";
inline constexpr wchar_t kTwUnregisteredBk[] = L"res/confctrl/tvwall/bg.png";
inline constexpr wchar_t kTwPlayFailed[] = L"请求电视墙播放失败：";
inline constexpr wchar_t kTwModeOnFailed[] = L"开启电视墙多画面失败:";
inline constexpr wchar_t kTwModeOffFailed[] = L"关闭电视墙多画面失败:";
inline constexpr wchar_t kTwVolumeFailed[] = L"设置电视墙音量失败：";
inline constexpr wchar_t kTwNoRoomSel[] = L"请先选择会场";
inline constexpr wchar_t kTwNoScreenSel[] = L"请选择屏幕";
inline constexpr wchar_t kTwNoChannel[] = L"请求电视墙播放失败：通道未建立";
inline constexpr wchar_t kTwTypeMismatch[] = L"请求电视墙播放失败:类型不匹配";
inline constexpr wchar_t kTwNoResource[] = L"请求电视墙播放失败：电视墙资源不足";
inline constexpr char kTwNotInConfTrace[] =
    "[CConfDovLstLogic::UpdateDovLst]: 本地dov不在会议中，不刷新dov列表，隐藏dov列表界面";
// The position labels of the three screens of a three-screen room.
inline constexpr const wchar_t* kTwScreenLabels[3] = {L"(左)", L"(中)", L"(右)"};

// The reason texts of the terminal's answers ("" adds the prefix alone; null adds nothing).
const wchar_t* TvWallPlayReasonText(int32_t nReason);
const wchar_t* TvWallModeResultText(int32_t nResult);
const wchar_t* TvWallVolumeResultText(int32_t nResult);
// The slider (0 to 100) from a terminal volume (0 to 31), and back (truncated).
int TvWallSliderOfVolume(int nVolume);
int TvWallVolumeOfSlider(int nSlider);

// One source of the picker.
struct TTvWallSrcItem {
    uint16_t wConfID = 0;
    uint16_t wDstID = 0;
    int32_t nKind = 0;  // 1 room, 2 video mix
    char achName[kTwNameChars + 1] = {};
    uint16_t wScreenNum = 0;  // 0xFFFF for a video mix
    int32_t nEpType = 0;
    bool bScreensOpen = false;  // the picker row shows its screen boxes
};
inline constexpr int32_t kTwKindRoom = 1;
inline constexpr int32_t kTwKindMix = 2;
// A source's identity in the picker: its kind, conference and endpoint.
inline std::string SourceKey(const TTvWallSrcItem& src) {
    return std::to_string(src.nKind) + ':' + std::to_string(src.wConfID) + ':' +
           std::to_string(src.wDstID);
}

class CTvWallLogic : public AppFrame::CNotifyUIImpl, public AutoUIFactory::Singleton<CTvWallLogic> {
    APPFRAME_DECLARE_MSG_MAP()
public:
    // The services are not owned and outlive the logic.
    explicit CTvWallLogic(ITvWallServices& services);
    ~CTvWallLogic() override;
    CTvWallLogic(const CTvWallLogic&) = delete;
    CTvWallLogic& operator=(const CTvWallLogic&) = delete;

    // Back to the first state of the overlays: no room row, picker and volume panel hidden,
    // and "ConfCtrlDlg" the back-page name when the volume panel's "TvWallChildDlg" was.
    void ResetPage();

    // ---- the channels (TvWallLogic.cpp) ----
    bool OnBtnSetTvWall(DuiLib::TNotifyUI& msg);
    bool OnBtnOpenMuteView(DuiLib::TNotifyUI& msg);
    bool OnBtnCloseMuteView(DuiLib::TNotifyUI& msg);
    bool OnBtnStopPlay(DuiLib::TNotifyUI& msg);
    bool OnBtnAddTvWall(DuiLib::TNotifyUI& msg);
    bool OnBtnTvWallItem(DuiLib::TNotifyUI& msg);
    bool OnBtnSetVoice(DuiLib::TNotifyUI& msg);
    bool onPvkVolChanged(DuiLib::TNotifyUI& msg);
    bool onPvkVolChanging(DuiLib::TNotifyUI& msg);
    bool OnCheckSlient(DuiLib::TNotifyUI& msg);
    bool OnCheckTvWallShortCut(DuiLib::TNotifyUI& msg);
    bool OnTabTvWall(DuiLib::TNotifyUI& msg);
    bool OnPvkPlanNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnPvkStopPlayInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnPvkVolumeInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnPvkChangeModeInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnHideChildWindowNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    // The panel's window hidden (the panel left by any way): the overlays close with it.
    bool OnPanelShowWindow(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnDisconnect(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnConfStateNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool onPvkPlayInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);

    // Presents the row of a channel from its unit.
    void UpdateTvWallItem(DuiLib::CControlUI* pRow, const TWqPvkPlanUnit& tUnit);

    // ---- the picker (TvWallPicker.cpp) ----
    bool OnBtnConfirm(DuiLib::TNotifyUI& msg);
    bool OnBtnCancel(DuiLib::TNotifyUI& msg);
    bool OnBtnShowScreenOption(DuiLib::TNotifyUI& msg);
    bool OnBtnHideScreenOption(DuiLib::TNotifyUI& msg);
    bool OnListBtnRoomSel(DuiLib::TNotifyUI& msg);
    bool OnCheckSrceen1(DuiLib::TNotifyUI& msg);
    bool OnCheckSrceen2(DuiLib::TNotifyUI& msg);
    bool OnCheckSrceen3(DuiLib::TNotifyUI& msg);
    bool OnComboShowEx(DuiLib::TNotifyUI& msg);
    bool OnSearchEditChange(DuiLib::TNotifyUI& msg);
    bool OnLetterIndex(DuiLib::TNotifyUI& msg);
    bool OnRefreshDovList(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);

    // Builds the list of all sources (online rooms in pinyin order, active mixes first).
    void UpdateDovLst();
    // Fills "ConfList" from the list of all sources.
    void ShowSourceList();
    // Clears the selection of the picker before the row at nRow is selected.
    void ClearRoomSel(int nRow);
    // Sends the play requests of the selected source to the chosen channel or picture.
    void PlaySelectedSource();

    // Read by the tests.
    const TTvWallPlan& GetPlan() const { return m_atPlan; }
    int GetChosenChannel() const { return m_nChosenChannel; }
    int GetChosenPicture() const { return m_byChosenPicture; }
    int GetCfgChannel() const { return m_nCfgChannel; }
    const std::vector<TTvWallSrcItem>& GetAllSources() const { return m_vecAllSrc; }
    const std::vector<TTvWallSrcItem>& GetShownSources() const { return m_vecShownSrc; }
    int GetSelRoomRow() const { return m_nSelRoomRow; }
    const std::vector<int32_t>& GetSelScreens() const { return m_vecSelScreens; }

private:
    // ---- channels ----
    DuiLib::CTouchListUI* List(EmTvWallName emList);
    // "PageSelConfList", and whether the control lies inside it.
    DuiLib::CControlUI* Picker();
    bool InPicker(DuiLib::CControlUI* pControl);
    // The unit of a channel number (null outside the plan).
    TWqPvkPlanUnit* Unit(int nChannel);
    // The channel of a row, from its tag (-1 when the row is not one of "TvWallList" or its
    // channel is outside the plan).
    int RowChannel(DuiLib::CControlUI* pRow);
    DuiLib::CControlUI* ChannelRow(int nChannel);
    void UpdateRows();
    bool InConf();
    void RowCase(DuiLib::CControlUI* pRow, EmTvWallName emCase);
    // The position label of the source's screen, or null when the source is not a
    // three-screen room of the conference (bInConf false: not looked up).
    const wchar_t* ScreenLabel(const TQemConfInfo& conf, const TWqPvkUnitPlayInfo& tPlay);
    void OpenPicker(DuiLib::CControlUI* pRow, int nPicture, const std::string& strCurName);
    void SetVolumeLabel(int nSlider);
    void ClearSilentSilently();
    int SilentChannel();
    void Log(const std::wstring& text);
    void HideOverlays();

    // ---- picker ----
    // Presents a row of the picker's list (a fresh one from the template) for the shown source
    // at nIndex, with the selection and screen choice the logic holds for it.
    void BindSourceRow(DuiLib::CControlUI* pRow, int nIndex);
    // Shows m_vecShownSrc in the picker's list: rows only for the sources in view.
    void BindShownSources(DuiLib::CTouchListUI* pList,
                          DuiLib::EmBoundKeep keep = DuiLib::EmBoundKeep::nothing);
    // The shown sources become those of the list of all sources that match the text.
    void ShowMatchingSources(const std::wstring& text);
    // Selects the row of the current source (by its name), if any.
    void SelectCurrentSource(DuiLib::CTouchListUI* pList);
    int ListRowOf(DuiLib::CControlUI* pControl, int nLevels);
    DuiLib::CControlUI* PickerRow(int nRow);
    void OnCheckSrceen(DuiLib::TNotifyUI& msg, int32_t nScreen);
    void ClearPickerRows();
    // The operator's choice of a source ends (the picker opens anew or closes, the conference
    // ends).
    void DropChoice();
    // After the rows in view or the sources changed: the choice stays with its source while the
    // conference lists it (hidden by a search or a kind, it shows again with its row), and the
    // confirmation is grey while the chosen source is not in view.
    void FollowChoice();
    // The source of the row nRow in view becomes the choice.
    void Choose(int nRow);
    void SendPlay(const TTvWallSrcItem& item, const char* szAlias, uint16_t wScreen,
                  uint16_t wChannel, uint8_t bySubIndex, bool bMxr);

    ITvWallServices& m_services;
    int m_nChosenChannel = -1;
    uint8_t m_byChosenPicture = 0;
    int m_nCfgChannel = -1;
    TTvWallPlan m_atPlan{};
    TTvWallPlan m_atPrevPlan{};
    std::string m_strCurSrcName;
    // ---- picker ----
    std::vector<TTvWallSrcItem> m_vecAllSrc;
    std::vector<TTvWallSrcItem> m_vecShownSrc;
    // The picker's rows: made only for the sources in view, each from the row template.
    AppFrame::CTemplateRowBinder m_sourceRows{
        TvWallName(nmTwScreenSelWatchItem),
        [this](DuiLib::CControlUI* pRow, int nIndex) { BindSourceRow(pRow, nIndex); },
        [this](int nIndex) { return SourceKey(m_vecShownSrc[static_cast<size_t>(nIndex)]); }};
    CListSearchKeys m_searchKeys;  // of m_vecAllSrc
    // The chosen source (one at most), known by its kind and id and told apart by its name.
    ticks::CTickedList<TTvWallSrcItem, uint32_t> m_choice{
        [](const TTvWallSrcItem& t) {
            return (static_cast<uint32_t>(t.nKind) << 16) | static_cast<uint32_t>(t.wDstID);
        },
        [](const TTvWallSrcItem& a, const TTvWallSrcItem& b) {
            return std::string_view(a.achName, strnlen(a.achName, kTwNameChars)) ==
                   std::string_view(b.achName, strnlen(b.achName, kTwNameChars));
        }};
    int m_nSelRoomRow = -1;  // the row in view of the chosen source, -1 none
    std::vector<int32_t> m_vecSelScreens;
};
