// CDovManageLogic: the room overview, the page "PageDovManage" inside the main frame's window
// "zel". It shows the room's three screens as the items of "DovScreenList" (what each screen
// shows, the actions of the selected one), the conference header and its clock, the room's
// quiet, mute and audio-mix marks and its speaker seats.
//
// The page has no window of its own: its controls belong to "zel", to which the window index
// binds this logic after the frame's and the login page's. The frame builds the screen list
// at its "windowinit" and clears the selection when the overview's background is pressed,
// through the page links (app/PageLinks.h) this logic fills.
//
// Screen k (0 left, 1 middle, 2 right) is the item at position k of the list. The items are
// built once and live as long as the window; handlers only change their texts, images, cases
// and check states. Options mirrored from the terminal's state are set silently, so that an
// answer never sends a command again.
//
// Timers: three thread timers of the UI thread with one procedure (DovManageTimerProc),
// process-wide ids that are 0 while stopped: the conference clock (1 s, periodic), and the
// TV-wall guards of the left and right screens (4 s, one shot). A running timer is killed
// before it is started again; all three are killed when the object goes.
//
// The names the page uses (controls, template, cases, images, texts) are in the table below;
// its checklist test walks them on the real skin. What the page needs of the terminal, the
// server client, the window manager and the other pages goes through IDovManageServices.
// The parts of the class live in one source file each: the screen list (DovManageLogic.cpp),
// the header and clock (DovManageConfHeader.cpp), the screen actions
// (DovManageScreenActions.cpp), select-to-watch (DovManageSelWatch.cpp), the audio marks and
// seats (DovManageAudio.cpp). UI thread only.
#pragma once

#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "app/PageNames.h"
#include "app/PageServices.h"
#include "protocol/qvxrecords.h"
#include "serverclient/urlconfrecords.h"
#include "session/qemconfctrlif.h"
#include "session/uirecords.h"
#include "uiframe/NotifyUIImpl.h"
#include "uiframe/Singleton.h"
#include "win32/window.h"

namespace DuiLib {
class CControlUI;
class CListUI;
}  // namespace DuiLib

enum EmDovManageName : uint8_t {
    nmDovSrcSelWatchDlg,
    nmDovZel,
    nmDovPage,
    nmDovBackground,
    nmDovScreenList,
    nmDovConfName,
    nmDovConfNum,
    nmDovConfTime,
    nmDovEncryptLogo,
    nmDovEncrypt,
    nmDovLocalQuiet,
    nmDovLocalMute,
    nmDovLocalMix,
    nmDovSpeakSeat1,
    nmDovSpeakSeat2,
    nmDovSpeakSeat3,
    nmDovTitleName,
    nmDovTitleImg,
    nmDovItemTemplate,
    nmDovItem,
    nmDovScreenPic,
    nmDovScreenTip,
    nmDovScreenText,
    nmDovActions,
    nmDovBtnSelWatch,
    nmDovBtnCancelSelWatch,
    nmDovOptLocal,
    nmDovOptDual,
    nmDovOptTVWall,
    nmDovTVWallText,
    nmDovCaseInConf,
    nmDovCaseNotInConf,
    nmDovCaseSeatAllSpk,
    nmDovCaseSeatAllNotSpk,
    nmDovCaseSeatNoConf,
    nmDovCaseShowSubPage,
    nmDovCaseIsPc,
    nmDovCaseIsPad,
    nmDovCaseScreenSel,
    nmDovCaseScreenNoSel,
    nmDovCaseScrNoLocal,
    nmDovCaseScrLocal,
    nmDovCaseScrCancelLocal,
    nmDovCaseScrNoDual,
    nmDovCaseScrDual,
    nmDovCaseScrCancelDual,
    nmDovCaseNoTVWall,
    nmDovCaseNoSelWatch,
    nmDovCaseScrSelWatch,
    nmDovCaseCancelSelWatch,
    nmDovNameCount
};

// Every name the room overview uses of the start window, its layout and the screen item's
// template. The item's cases are cases of the window's layout, applied to one item.
inline constexpr TPageName kDovManageNames[] = {
    // The page's controls and cases follow the window row they belong to.
    {nmDovSrcSelWatchDlg, EmPageNameKind::window, L"SrcSelWatchDlg"},
    {nmDovZel, EmPageNameKind::window, L"zel"},
    {nmDovPage, EmPageNameKind::control, L"PageDovManage", L"Container"},
    {nmDovBackground, EmPageNameKind::control, L"DovManageDlg", L"Button", {}, L"PageDovManage"},
    {nmDovScreenList, EmPageNameKind::control, L"DovScreenList", L"List", {}, L"PageDovManage"},
    {nmDovConfName, EmPageNameKind::control, L"StcConfName", L"Label", {}, L"PageDovManage"},
    {nmDovConfNum, EmPageNameKind::control, L"StcConfNum", L"Label", {}, L"PageDovManage"},
    {nmDovConfTime, EmPageNameKind::control, L"StcConfTime", L"Label", {}, L"PageDovManage"},
    {nmDovEncryptLogo, EmPageNameKind::control, L"EncryptLogo", L"Control", {}, L"PageDovManage"},
    {nmDovEncrypt, EmPageNameKind::control, L"StcEncrypt", L"Label", {}, L"PageDovManage"},
    {nmDovLocalQuiet, EmPageNameKind::control, L"imgLocalQuite", L"Control", {}, L"PageDovManage"},
    {nmDovLocalMute, EmPageNameKind::control, L"imgLocalMute", L"Control", {}, L"PageDovManage"},
    {nmDovLocalMix, EmPageNameKind::control, L"imgLocalMix", L"Control", {}, L"PageDovManage"},
    {nmDovSpeakSeat1, EmPageNameKind::control, L"btnSpeakSeat1", L"Button", {}, L"PageDovManage"},
    {nmDovSpeakSeat2, EmPageNameKind::control, L"btnSpeakSeat2", L"Button", {}, L"PageDovManage"},
    {nmDovSpeakSeat3, EmPageNameKind::control, L"btnSpeakSeat3", L"Button", {}, L"PageDovManage"},
    {nmDovTitleName, EmPageNameKind::control, L"StcTitleName", L"Label"},
    {nmDovTitleImg, EmPageNameKind::control, L"StcTitleImg", L"Control"},
    {nmDovItemTemplate, EmPageNameKind::templ, L"DovScreenListItem"},
    {nmDovItem, EmPageNameKind::control, L"DovScreenListItem", L"ListContainerElement",
     L"DovScreenListItem"},
    {nmDovScreenPic, EmPageNameKind::control, L"imgScreenPic", L"Control", L"DovScreenListItem"},
    {nmDovScreenTip, EmPageNameKind::control, L"lbscreentip", L"Label", L"DovScreenListItem"},
    {nmDovScreenText, EmPageNameKind::control, L"lbScreenText", L"Label", L"DovScreenListItem"},
    {nmDovActions, EmPageNameKind::control, L"ScrActions", L"Container", L"DovScreenListItem"},
    {nmDovBtnSelWatch, EmPageNameKind::control, L"BtnScrSelWatch", L"Button", L"DovScreenListItem",
     L"ScrActions"},
    {nmDovBtnCancelSelWatch, EmPageNameKind::control, L"BtnCancelSelWatch", L"Button",
     L"DovScreenListItem", L"ScrActions"},
    {nmDovOptLocal, EmPageNameKind::control, L"BtnScrLocal", L"Option", L"DovScreenListItem",
     L"ScrActions"},
    {nmDovOptDual, EmPageNameKind::control, L"BtnScrDual", L"Option", L"DovScreenListItem",
     L"ScrActions"},
    {nmDovOptTVWall, EmPageNameKind::control, L"BtnTVWall", L"Option", L"DovScreenListItem",
     L"ScrActions"},
    {nmDovTVWallText, EmPageNameKind::control, L"lbTVWal", L"Label", L"DovScreenListItem"},
    {nmDovCaseInConf, EmPageNameKind::uicase, L"caseDovInConf"},
    {nmDovCaseNotInConf, EmPageNameKind::uicase, L"caseDovNotInConf"},
    {nmDovCaseSeatAllSpk, EmPageNameKind::uicase, L"CaseSeatAllSpk"},
    {nmDovCaseSeatAllNotSpk, EmPageNameKind::uicase, L"caseSeatAllNotSpk"},
    {nmDovCaseSeatNoConf, EmPageNameKind::uicase, L"caseSeatNoConf"},
    {nmDovCaseShowSubPage, EmPageNameKind::uicase, L"caseShowSubPage"},
    {nmDovCaseIsPc, EmPageNameKind::uicase, L"caseIsPc"},
    {nmDovCaseIsPad, EmPageNameKind::uicase, L"caseIsPad"},
    {nmDovCaseScreenSel, EmPageNameKind::uicase, L"caseScreenSel"},
    {nmDovCaseScreenNoSel, EmPageNameKind::uicase, L"caseScreenNoSel"},
    {nmDovCaseScrNoLocal, EmPageNameKind::uicase, L"caseScrNoLocal"},
    {nmDovCaseScrLocal, EmPageNameKind::uicase, L"caseScrLocal"},
    {nmDovCaseScrCancelLocal, EmPageNameKind::uicase, L"caseScrCancelLocal"},
    {nmDovCaseScrNoDual, EmPageNameKind::uicase, L"caseScrNoDual"},
    {nmDovCaseScrDual, EmPageNameKind::uicase, L"caseScrDual"},
    {nmDovCaseScrCancelDual, EmPageNameKind::uicase, L"caseScrCancelDual"},
    {nmDovCaseNoTVWall, EmPageNameKind::uicase, L"caseNoTVWall"},
    {nmDovCaseNoSelWatch, EmPageNameKind::uicase, L"caseNoSelWatch"},
    {nmDovCaseScrSelWatch, EmPageNameKind::uicase, L"caseScrSelWatch"},
    {nmDovCaseCancelSelWatch, EmPageNameKind::uicase, L"caseCancelSelWatch"},
};
static_assert(IsPageNameTable(kDovManageNames, nmDovNameCount));

constexpr std::wstring_view DovName(EmDovManageName id) {
    return PageName(kDovManageNames, id);
}

namespace dovmanage {

// ---- the names the code reads, from the table ----
inline constexpr std::wstring_view kWndZel = DovName(nmDovZel);
inline constexpr std::wstring_view kWndSrcSelWatch = DovName(nmDovSrcSelWatchDlg);
inline constexpr std::wstring_view kScreenList = DovName(nmDovScreenList);
inline constexpr std::wstring_view kItemTemplate = DovName(nmDovItemTemplate);
inline constexpr std::wstring_view kConfName = DovName(nmDovConfName);
inline constexpr std::wstring_view kConfNum = DovName(nmDovConfNum);
inline constexpr std::wstring_view kConfTime = DovName(nmDovConfTime);
inline constexpr std::wstring_view kEncryptLogo = DovName(nmDovEncryptLogo);
inline constexpr std::wstring_view kEncrypt = DovName(nmDovEncrypt);
inline constexpr std::wstring_view kLocalQuiet = DovName(nmDovLocalQuiet);
inline constexpr std::wstring_view kLocalMute = DovName(nmDovLocalMute);
inline constexpr std::wstring_view kLocalMix = DovName(nmDovLocalMix);
inline constexpr std::wstring_view kSpeakSeat1 = DovName(nmDovSpeakSeat1);
inline constexpr std::wstring_view kSpeakSeat2 = DovName(nmDovSpeakSeat2);
inline constexpr std::wstring_view kSpeakSeat3 = DovName(nmDovSpeakSeat3);
inline constexpr std::wstring_view kTitleName = DovName(nmDovTitleName);
inline constexpr std::wstring_view kTitleImg = DovName(nmDovTitleImg);
inline constexpr std::wstring_view kScreenPic = DovName(nmDovScreenPic);
inline constexpr std::wstring_view kScreenTip = DovName(nmDovScreenTip);
inline constexpr std::wstring_view kScreenText = DovName(nmDovScreenText);
inline constexpr std::wstring_view kOptLocal = DovName(nmDovOptLocal);
inline constexpr std::wstring_view kOptDual = DovName(nmDovOptDual);
inline constexpr std::wstring_view kOptTVWall = DovName(nmDovOptTVWall);
inline constexpr std::wstring_view kTVWallText = DovName(nmDovTVWallText);
inline constexpr std::wstring_view kCaseDovInConf = DovName(nmDovCaseInConf);
inline constexpr std::wstring_view kCaseDovNotInConf = DovName(nmDovCaseNotInConf);
inline constexpr std::wstring_view kCaseSeatAllSpk = DovName(nmDovCaseSeatAllSpk);
inline constexpr std::wstring_view kCaseSeatAllNotSpk = DovName(nmDovCaseSeatAllNotSpk);
inline constexpr std::wstring_view kCaseSeatNoConf = DovName(nmDovCaseSeatNoConf);
inline constexpr std::wstring_view kCaseShowSubPage = DovName(nmDovCaseShowSubPage);
inline constexpr std::wstring_view kCaseIsPc = DovName(nmDovCaseIsPc);
inline constexpr std::wstring_view kCaseIsPad = DovName(nmDovCaseIsPad);
inline constexpr std::wstring_view kCaseScreenSel = DovName(nmDovCaseScreenSel);
inline constexpr std::wstring_view kCaseScreenNoSel = DovName(nmDovCaseScreenNoSel);
inline constexpr std::wstring_view kCaseScrNoLocal = DovName(nmDovCaseScrNoLocal);
inline constexpr std::wstring_view kCaseScrLocal = DovName(nmDovCaseScrLocal);
inline constexpr std::wstring_view kCaseScrCancelLocal = DovName(nmDovCaseScrCancelLocal);
inline constexpr std::wstring_view kCaseScrNoDual = DovName(nmDovCaseScrNoDual);
inline constexpr std::wstring_view kCaseScrDual = DovName(nmDovCaseScrDual);
inline constexpr std::wstring_view kCaseScrCancelDual = DovName(nmDovCaseScrCancelDual);
inline constexpr std::wstring_view kCaseNoTVWall = DovName(nmDovCaseNoTVWall);
inline constexpr std::wstring_view kCaseNoSelWatch = DovName(nmDovCaseNoSelWatch);
inline constexpr std::wstring_view kCaseScrSelWatch = DovName(nmDovCaseScrSelWatch);
inline constexpr std::wstring_view kCaseCancelSelWatch = DovName(nmDovCaseCancelSelWatch);

// ---- images ----
inline constexpr wchar_t kImgPerson[] = L"res/dovmanage/screenperson.png";
inline constexpr wchar_t kImgDual[] = L"res/dovmanage/screendual.png";
inline constexpr wchar_t kImgSelWatch[] = L"res/dovmanage/screenselwatch.png";
inline constexpr wchar_t kImgQtEncrypt[] = L"res/dovmanage/qtencryptlogo.png";
inline constexpr wchar_t kImgEncrypt[] = L"res/dovmanage/encryptlogo.png";
inline constexpr wchar_t kImgSpeakSeatOn[] = L"res/dovmanage/speakseaton.png";
inline constexpr wchar_t kImgTitleSelWatch[] = L"res/title/imgSelWatch.png";

// ---- texts ----
inline constexpr wchar_t kTextNoConf[] = L"无会议";
inline constexpr wchar_t kTextP2PNum[] = L"2/2";
inline constexpr wchar_t kTipDual[] = L"双流";
inline constexpr wchar_t kTipSelWatch[] = L"选看";
inline constexpr wchar_t kTextQtEncrypt[] = L"量子加密";
inline constexpr wchar_t kTextEncrypt[] = L"加密";
inline constexpr wchar_t kTextComposition[] = L"画面合成";
inline constexpr wchar_t kTitleSelWatch[] = L"会议选看";
inline constexpr wchar_t kTextTVWall[] = L"电视墙";
inline constexpr wchar_t kTextCancelTVWall[] = L"取消电视墙";

// The options and the watch buttons sit this many levels below their screen item.
inline constexpr int kActionDepth = 4;

// ---- timers ----
inline constexpr unsigned kConfTimeMs = 1000;
inline constexpr unsigned kTVWallGuardMs = 4000;

// The screen's name in messages: "左屏", "中屏", "右屏"; empty for another index.
std::wstring ScreenName(uint32_t screen);
// The clock text of an elapsed time: "%d天%.2d:%.2d:%.2d" from one day on, else "%.2d:%.2d:%.2d".
std::wstring ConfTimeText(int64_t elapsed);
// The message-log line of a refused select-watch (reason not 0).
std::wstring SelViewFailText(const TWQSelViewInd& ind);

}  // namespace dovmanage

// What the overview needs of the rest of the console beyond what every page shares. Every
// getter answers as a missing controller does (empty, 0, the default record) when its
// controller is missing.
class IDovManageServices : public IPageServices {
public:
    // Desktop mode ("pcversion" of "system.xml").
    virtual bool IsDesktopMode() = 0;

    // ---- the room terminal ----
    virtual void GetConfStatus(TWQDovConfStatus& out) = 0;
    // The multipoint conference controller's record; the default record without it.
    virtual void GetConfInfo(TQemConfInfo& out) = 0;
    // A copy of the terminal's screen records, in the order they were first reported.
    virtual std::vector<TScreenPosInfo> GetScreenList() = 0;
    // The record of the screen with that index; false when there is none.
    virtual bool GetScreenInfo(uint8_t byScreen, TScreenPosInfo& out) = 0;
    virtual bool IsRcvDual() = 0;
    // The room's speaker seat: 0 to 2, 240 none, 255 all (0 without the controller).
    virtual uint8_t GetInnerSpeaker() = 0;
    // True while the console holds its link to the terminal.
    virtual bool IsConnected() = 0;
    // The terminal's address, host order.
    virtual uint32_t GetLoginIP() = 0;
    // The centre control's display configuration has its TV-wall output (bDisplay).
    virtual bool IsTVWallConfigured() = 0;
    // The account under which the conference server knows the room (8-bit text).
    virtual std::string GetCloudUserName() = 0;
    // Screen k's receive address for the server's streams (zeros without the controller).
    virtual TCloudAVPort GetCloudAVPort(uint8_t byScreen) = 0;

    // Commands of the room's call; nothing is sent without the controller.
    virtual void ClearScreenNames() = 0;
    virtual void ViewLocal(uint16_t wScreen) = 0;
    virtual void CancelViewLocal(uint16_t wScreen) = 0;
    virtual void SelDualView(uint16_t wScreen) = 0;
    virtual void CancelSelDualView(uint16_t wScreen) = 0;
    virtual void SetShowDual(uint8_t byScreen, bool bShow) = 0;
    // True when the command went out.
    virtual bool SelTVSView(uint8_t byScreen) = 0;
    virtual bool CancelSelTVSView(uint8_t byScreen) = 0;
    virtual void SetInnerSpeaker(uint8_t bySeat) = 0;

    // ---- the conference server client (empty lists without it) ----
    virtual void ClearServerConfData() = 0;
    // Shared, not copied.
    virtual TUrlMtListSnapshot GetConfMtList() = 0;
    virtual std::vector<TUrlInspection> GetInspectionList() = 0;
    virtual std::vector<TUrlMonitor> GetMonitorList() = 0;
    virtual void GetMixInfo(TUrlMixInfo& out) = 0;
    // 0 the booked conferences, 1 the ongoing ones; any other number an empty list.
    virtual std::vector<TUrlConfInfo> GetServerConfList(uint32_t dwList) = 0;

    // ---- the console ----
    // Writes the line to the conference message log (without opening it).
    virtual void AddMsg(const std::wstring& text) = 0;
    // The message trace's always-printed line.
    virtual void Trace(const std::string& line) = 0;
    virtual void SetCurBackName(std::wstring_view name) = 0;
    // The select-to-watch page: rebuilds its list; ends screen k's watch.
    virtual void UpdateSelWatchList() = 0;
    virtual void EndScreenMonitor(int nScreen) = 0;
};

class CDovManageLogic : public AppFrame::CNotifyUIImpl,
                        public AutoUIFactory::Singleton<CDovManageLogic> {
    APPFRAME_DECLARE_MSG_MAP()

public:
    // The services are not owned and outlive the logic.
    explicit CDovManageLogic(IDovManageServices& services);
    ~CDovManageLogic() override;

    // Builds the three screen items (the frame's "windowinit").
    void InitScreenList();
    // Unselects the selected screen (the overview's background pressed).
    void ClearScreenSel();

    // ---- the screens ----
    void UpdateScreenItem(DuiLib::CControlUI* pItem, uint8_t byScreen);
    void UpdateAllScreens();
    // Sets the named option of screen byScreen silently when its state differs.
    void SetScreenOption(std::wstring_view option, bool bChecked, uint32_t byScreen);
    void UpdateScreenDual(uint32_t byScreen);
    void UpdateScreenWatch();
    // ---- the header ----
    void UpdateConfTime();
    // ---- the seats ----
    void UpdateSpeakSeats();

    static void DovManageTimerProc(win32::HWND, win32::UINT, win32::UINT_PTR id, win32::DWORD);

    // State read by tests.
    int32_t GetSelScreen() const { return m_nSelScreen; }
    bool IsInConf() const { return m_bInConf; }
    int64_t GetConfStartTime() const { return m_tConfStartTime; }
    int64_t GetConfElapsed() const { return m_nConfElapsed; }
    static win32::UINT_PTR ConfTimeTimer();
    static win32::UINT_PTR TVWallGuardTimer(bool bRight);

    // Handlers of the map.
    bool OnDovScreenItemClick(DuiLib::TNotifyUI& msg);
    bool OnBtnScrSelWatch(DuiLib::TNotifyUI& msg);
    bool OnBtnCancelSelWatch(DuiLib::TNotifyUI& msg);
    bool OnBtnSpeakSeat1(DuiLib::TNotifyUI& msg);
    bool OnBtnSpeakSeat2(DuiLib::TNotifyUI& msg);
    bool OnBtnSpeakSeat3(DuiLib::TNotifyUI& msg);
    bool OnCheckScrLocal(DuiLib::TNotifyUI& msg);
    bool OnSelLocalRsp(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnCancleSelLocalRsp(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnCheckDualView(DuiLib::TNotifyUI& msg);
    bool OnSelDualViewRsp(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnCancleDualViewRsp(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnSpareSelDualViewInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnSpareSelDualViewNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnCheckTVWView(DuiLib::TNotifyUI& msg);
    bool OnSelTVSViewRsp(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnCancleSelTVSViewRsp(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnConfStateNotify(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnRefreshConfDovList(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnSelViewInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnScreenStateNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnSpokesManNotify(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnFreshConfInfoNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnDisconnect(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnMuteOrSilencNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnConfMixNotify(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnEpInAudMixNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);

private:
    // "DovScreenList", kept in m_pScreenList; null when the layout has none.
    DuiLib::CListUI* FindScreenList();
    // The item at position nScreen of the list; null when there is none.
    DuiLib::CControlUI* ScreenItem(int nScreen);
    void DoItemCase(DuiLib::CControlUI* pItem, std::wstring_view caseName);
    void DoPageCase(std::wstring_view caseName);
    void SetScreenName(DuiLib::CControlUI* pItem, const TScreenPosInfo& info);
    // Item look back to no screen: empty name and tip, the person image.
    void ClearScreenItem(DuiLib::CControlUI* pItem);
    // The position of the screen item holding a control kActionDepth levels below it; -1
    // when the control has no such item or the item is not in the screen list.
    int ActionScreen(DuiLib::CControlUI* pControl);
    // The position of the selected screen's item when the option belongs to it, else -1.
    int SelectedOptionScreen(DuiLib::CControlUI* pOption);
    EMPosPic ScreenPic(uint32_t byScreen);
    bool IsConnectedConf();
    // Leaving the conference (any state but connected).
    void LeaveConf();
    void EnterConf();
    void CountConfRooms();
    void StopConfTimer();
    void StartConfTimer();
    void StartTVWallGuard(uint32_t byScreen);
    // The terminal's answer to putting screen wParam on the TV wall or taking it off.
    void OnTVWallAnswer(DuiLib::WPARAM wParam, bool bSuccess, bool bCancel);
    void OnTVWallGuard(bool bRight);

    IDovManageServices& m_services;
    DuiLib::CListUI* m_pScreenList = nullptr;
    int32_t m_nSelScreen = -1;
    bool m_bInConf = false;
    int64_t m_tConfStartTime = 0;
    int64_t m_nConfElapsed = 0;
    // The multipoint conference the header names (its E164, a line break, its name); empty
    // outside one.
    std::string m_strHeaderConf;
};

// The room overview's links in app/PageLinks.h, filled while the logic lives.
void FillDovManagePageLinks(CDovManageLogic* pLogic);
