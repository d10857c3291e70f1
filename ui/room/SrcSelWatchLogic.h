// CSrcSelWatchLogic: select-to-watch, the child window "SrcSelWatchDlg" of the main frame
// (layout "SrcSelWatchLayout"), opened from the room overview during a conference run by the
// conference server. It lists the conference's other endpoints and its picture composition
// ("ConfInfoList", sorted by pinyin initials, searchable, with a letter index) and puts a source
// on one of the room's three screens (a screen watch: a cloud view of the terminal fed by a
// monitor stream of the server) or on the whole room (the room watch: a select-view of the
// server whose destination is the room's own endpoint).
//
// Files: SrcSelWatchLogic.cpp (the map, the list, search, letters, current row, marking, screen
// options, closing and resets), SrcSelWatchMonitor.cpp (cloud views, monitors, heartbeat, the
// room watch, key frames and the clean-ups), SrcSelWatchScreens.cpp (the screen buttons, the
// rate limit, drag and drop, the screen items and the page's timer procedure),
// SrcSelWatchServices.{h,cpp} (the console's services).
//
// The stream keys that the server hands out for the monitors go to the terminal and nowhere
// else: the page never shows, logs or traces them, and wipes its own copy once it is sent.
//
// Names: kSrcSelWatchNames (and kSrcSelWatchFrameNames for the start window's case), walked by
// the checklist test (tests/ui/room/srcselwatch_test.cpp).
//
// UI thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/PageNames.h"
#include "app/PageServices.h"
#include "duilib/DueUntilSeen.h"
#include "duilib/TouchListUI.h"
#include "protocol/qvxrecords.h"
#include "protocol/qvxrecordutil.h"
#include "serverclient/urlconfrecords.h"
#include "session/qemconfctrlif.h"
#include "session/uirecords.h"
#include "app/ListSearchKeys.h"
#include "uiframe/NotifyUIImpl.h"
#include "uiframe/Singleton.h"
#include "win32/types.h"
#include "uiframe/TemplateRowBinder.h"

namespace DuiLib {
class CControlUI;
class CListUI;
class CTouchListUI;
}  // namespace DuiLib

enum EmSrcSelWatchName : uint8_t {
    nmSswDlg,
    nmSswLayout,
    nmSswConfInfoList,
    nmSswEdtSearch,
    nmSswListIndex,
    nmSswSelConfInfoList,
    nmSswCheckShowSel,
    nmSswBtnCancel,
    nmSswBtnOK,
    nmSswBtnSetWatch1,
    nmSswBtnSetWatch2,
    nmSswBtnSetWatch3,
    nmSswBtnCancelWatch,
    nmSswBtnRoomWatch,
    nmSswSelWatchItem,
    nmSswImgAddrLabel,
    nmSswAddrEntryName,
    nmSswBtnRoomSel,
    nmSswBtnShowScreenOption,
    nmSswBtnHideScreenOption,
    nmSswScreenSlectList,
    nmSswSelectedItem,
    nmSswLbName,
    nmSswBtnShowSel,
    nmSswBtnCancelCurWatch,
    nmSswCaseShowScreeOption,
    nmSswCaseHideScreeOption,
    nmSrcSelWatchCount
};

inline constexpr TPageName kSrcSelWatchNames[] = {
    {nmSswDlg, EmPageNameKind::window, L"SrcSelWatchDlg"},
    {nmSswLayout, EmPageNameKind::control, L"SrcSelWatchLayout", L"Container"},
    {nmSswConfInfoList, EmPageNameKind::control, L"ConfInfoList", L"TouchList"},
    {nmSswEdtSearch, EmPageNameKind::control, L"EdtSearch", L"Edit"},
    {nmSswListIndex, EmPageNameKind::control, L"ListIndex", L"LetterIndex"},
    {nmSswSelConfInfoList, EmPageNameKind::control, L"SelConfInfoList", L"List"},
    {nmSswCheckShowSel, EmPageNameKind::control, L"CheckShowSel", L"Option"},
    {nmSswBtnCancel, EmPageNameKind::control, L"BtnCancel", L"Button"},
    {nmSswBtnOK, EmPageNameKind::control, L"BtnOK", L"Button"},
    {nmSswBtnSetWatch1, EmPageNameKind::control, L"BtnSetWatch1", L"Button"},
    {nmSswBtnSetWatch2, EmPageNameKind::control, L"BtnSetWatch2", L"Button"},
    {nmSswBtnSetWatch3, EmPageNameKind::control, L"BtnSetWatch3", L"Button"},
    {nmSswBtnCancelWatch, EmPageNameKind::control, L"BtnCancelWatch", L"Button"},
    {nmSswBtnRoomWatch, EmPageNameKind::control, L"BtnRoomWatch", L"Button"},
    {nmSswSelWatchItem, EmPageNameKind::templ, L"SelWatchItem"},
    {nmSswImgAddrLabel, EmPageNameKind::control, L"imgAddrLabel", L"", L"SelWatchItem"},
    {nmSswAddrEntryName, EmPageNameKind::control, L"AddrEntryName", L"Label", L"SelWatchItem"},
    {nmSswBtnRoomSel, EmPageNameKind::control, L"BtnRoomSel", L"Option", L"SelWatchItem"},
    {nmSswBtnShowScreenOption, EmPageNameKind::control, L"BtnShowScreenOption", L"Button",
     L"SelWatchItem"},
    {nmSswBtnHideScreenOption, EmPageNameKind::control, L"BtnHideScreenOption", L"Button",
     L"SelWatchItem"},
    {nmSswScreenSlectList, EmPageNameKind::control, L"ScreenSlectList", L"List", L"SelWatchItem"},
    {nmSswSelectedItem, EmPageNameKind::templ, L"SelectedItem"},
    {nmSswLbName, EmPageNameKind::control, L"lbName", L"Label", L"SelectedItem"},
    {nmSswBtnShowSel, EmPageNameKind::control, L"BtnShowSel", L"Button", L"SelectedItem"},
    {nmSswBtnCancelCurWatch, EmPageNameKind::control, L"BtnCancelCurWatch", L"Button",
     L"SelectedItem"},
    {nmSswCaseShowScreeOption, EmPageNameKind::uicase, L"caseShowScreeOption"},
    {nmSswCaseHideScreeOption, EmPageNameKind::uicase, L"caseHideScreeOption"},
};
static_assert(IsPageNameTable(kSrcSelWatchNames, nmSrcSelWatchCount));

constexpr std::wstring_view SswName(EmSrcSelWatchName id) {
    return PageName(kSrcSelWatchNames, id);
}

// The start window's case that shows the room overview again when the page closes.
enum EmSrcSelWatchFrameName : uint8_t { nmSswFrame, nmSswCaseShowDovManage, nmSswFrameCount };
inline constexpr TPageName kSrcSelWatchFrameNames[] = {
    {nmSswFrame, EmPageNameKind::window, L"zel"},
    {nmSswCaseShowDovManage, EmPageNameKind::uicase, L"caseShowDovManage"},
};
static_assert(IsPageNameTable(kSrcSelWatchFrameNames, nmSswFrameCount));

namespace srcselwatch {

// Texts of the page.
inline constexpr wchar_t kTextNoWatch[] = L"无选看";
inline constexpr char kNameComposition[] = "\xbb\xad\xc3\xe6\xba\xcf\xb3\xc9";  // 画面合成 (GBK)
inline constexpr wchar_t kTextNoCurRow[] = L"请先选择选看会场";
inline constexpr wchar_t kTextNoMarkedRoom[] = L"请先选择进行设置的会场";
inline constexpr wchar_t kTextBusy[] = L"选看操作频繁，请稍后再试";
inline constexpr wchar_t kTextMultiStream[] = L"多流终端不支持屏选看";
// A screen's "BtnShowSel" whose room has left the list.
inline constexpr wchar_t kTextScreenRoomGone[] = L"该屏选看的会场已不在会议中";
// Images of the rows and the screen items.
inline constexpr wchar_t kImgComposition[] = L"res/list/imgVidMix.png";
inline constexpr wchar_t kImgOrdinary[] = L"res/list/imgOrdinary.png";
inline constexpr wchar_t kImgDropHover[] = L"res/list/item_down.png";

// Kinds of source and the server's numbers the page relies on.
inline constexpr uint32_t kSrcEndpoint = 1;
inline constexpr uint32_t kSrcComposition = 2;
inline constexpr uint16_t kMtTypeComposition = 2;
inline constexpr uint16_t kMtTypeLeftOut1 = 7;
inline constexpr uint16_t kMtTypeLeftOut2 = 8;
inline constexpr uint16_t kNoRow = 0xFFFF;
inline constexpr int kScreenCount = 3;

// Timings.
inline constexpr unsigned kBusyMs = 3000;
inline constexpr unsigned kTipDelayMs = 200;
inline constexpr unsigned kHeartBeatMs = 10000;

// The dotted text of an address held as the terminal reports it (first byte first).
std::string ReceiveIpText(uint32_t dwIp);
// Copies at most nMax bytes of whole GBK characters of the text into the field (of N bytes,
// always terminated, the rest zeroed).
void CopyFieldBytes(char* pField, size_t nSize, std::string_view strText, size_t nMax);
template <size_t N>
void CopyField(char (&achField)[N], std::string_view strText, size_t nMax = N - 1) {
    CopyFieldBytes(achField, N, strText, nMax);
}

}  // namespace srcselwatch

// The page's process-wide state (UI thread only): the rate limit of screen assignments and the
// ids of its thread timers, 0 while stopped.
extern bool g_bSelWatchBusy;
extern win32::UINT_PTR g_nMultiStreamTipTimer;
extern win32::UINT_PTR g_nBusyTipTimer;
extern win32::UINT_PTR g_nBusyTimer;
extern win32::UINT_PTR g_nHeartBeatTimer;
extern win32::UINT_PTR g_nNoSourceTipTimer;  // a drop that found no room to put on the screen

// One source as the page keeps it.
struct TSelWatchRecord {
    char m_achConfId[65];
    char m_achMtId[49];  // "0" for the picture composition; empty: no source
    uint32_t m_dwSrcKind;
    char m_achOwnMtId[49];
    char m_achName[65];  // GBK
    int16_t m_wScreenNum;
    int16_t m_wScreenSel;  // 0 left, 1 middle, 2 right, 3 none
    uint16_t m_wMtType;
    uint8_t m_byMultiStream;
    char m_achIp[16];
    char m_achE164[49];

    TSelWatchRecord() { Clear(); }
    void Clear();
    bool HasSource() const { return m_achMtId[0] != '\0'; }
};

// What the page asks of the rest of the console beyond what every page shares. Without a
// controller a getter answers empty (or zero) and a command sends nothing.
class ISrcSelWatchServices : public IPageServices {
public:
    // ---- the room terminal ----
    // True while the room is in a conference (the conference status's state 2).
    virtual bool IsInConf() = 0;
    virtual void GetConfInfo(TQemConfInfo& out) = 0;
    // The terminal's address, host order (0 without a session).
    virtual uint32_t GetLoginIP() = 0;
    // The terminal's record of the screen; false when there is none.
    virtual bool GetScreenInfo(uint8_t byScreen, TScreenPosInfo& out) = 0;
    // The screen's receive address for the server's streams (zeros without one).
    virtual TCloudAVPort GetCloudAVPort(uint8_t byScreen) = 0;
    virtual void SelectCloudView(uint8_t byScreen, bool bSelect) = 0;
    // Hands the screen's stream key to the terminal.
    virtual void SetCloudViewEncryptKey(const TCloudViewEncryptKey& tKey) = 0;
    virtual void ClearCloudAVPort() = 0;
    virtual void CancelViewLocal(uint16_t wScreen) = 0;

    // ---- the conference server client ----
    // The server's endpoints, shared (an empty list without the server client).
    virtual TUrlMtListSnapshot GetConfMtList() = 0;
    virtual void GetMxrsInfo(TUrlMxrInfo& out) = 0;
    virtual std::vector<TUrlMonitor> GetMonitorList() = 0;
    virtual std::vector<TUrlInspection> GetInspectionList() = 0;
    // The server's record of the ongoing conference; false (and zeros) when it has none.
    virtual bool FindStartConf(const std::string& strConfId, TUrlConfInfo& out) = 0;
    virtual void StartMonitor(const TUrlMonitorReq& tReq) = 0;
    virtual void EndMonitor(const TUrlMonitorId& tId, uint8_t byScreen) = 0;
    virtual void ReqKeyFrame(const TUrlMonitorId& tId) = 0;
    virtual void MonitorHeartBeat(const TUrlConfMtId& tConf) = 0;
    virtual void SelViewMid(const TUrlSelView& tSelView, uint32_t dwOn) = 0;

    // ---- the console ----
    virtual std::wstring GetCurBackName() = 0;
    virtual void SetCurBackName(std::wstring_view name) = 0;
};

class CSrcSelWatchLogic : public AppFrame::CNotifyUIImpl,
                          public AutoUIFactory::Singleton<CSrcSelWatchLogic> {
    APPFRAME_DECLARE_MSG_MAP()

public:
    // The services are not owned and outlive the logic.
    explicit CSrcSelWatchLogic(ISrcSelWatchServices& services);
    ~CSrcSelWatchLogic() override;

    // ---- operations other pages call ----
    // Makes the list from the server's lists as they are now (the room overview, before it
    // shows the page).
    void UpdateConfInfoList();
    void EndScreenMonitor(int nScreen);
    bool OnCloudSelViewStateNotify(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool CloudSelViewState(int nIndex, int nState) {
        bool bHandled = false;
        return OnCloudSelViewStateNotify(static_cast<DuiLib::WPARAM>(nIndex),
                                         static_cast<DuiLib::LPARAM>(nState), bHandled);
    }

    // ---- operations of the page ----
    bool StartScreenWatch(int nScreen);
    void LoadScreenNames();
    void UpdateCancelWatchBtn();
    void ResetScreenItems();
    // A monitor list keeps the sources asked for on the screens (m_atAskedWatch).
    void KeepAskedWatches();

    static void SrcSelWatchTimerProc(win32::HWND, win32::UINT, win32::UINT_PTR id, win32::DWORD);

    // ---- records the conference control panel reads and clears ----
    TSelWatchRecord m_atScreenWatch[3];
    TSelWatchRecord m_tRoomWatch;

    // State read by tests.
    const std::vector<TSelWatchRecord>& Rows() const { return m_vecRows; }
    // The rows as tests shape them (a three-screen source, which the server's list never gives).
    std::vector<TSelWatchRecord>& RowsForTest() { return m_vecRows; }
    // The row the letter index last scrolled to; -1 before the first touch.
    int LastLetterRow() const { return m_nLastLetterRow; }
    const std::vector<TSelWatchRecord>& SearchRows() const { return m_vecSearchRows; }
    const TSelWatchRecord& SelRoom() const { return m_tSelRoom; }
    const TSelWatchRecord& LastScreenWatch(int i) const { return m_atLastScreenWatch[i]; }
    uint16_t CurRow() const { return m_wCurRow; }
    bool IsSearching() const { return m_bSearching; }
    bool IsDragging() const { return m_bDragging; }
    bool ScreenNamesLoaded() const { return m_bScreenNamesLoaded; }
    int32_t CloudViewState(int i) const { return m_anCloudViewState[i]; }
    static bool IsBusy();
    static win32::UINT_PTR HeartBeatTimer();
    static win32::UINT_PTR BusyTimer();

    // ---- handlers of the map ----
    bool OnCreate(DuiLib::TNotifyUI& msg);
    bool OnInit(DuiLib::TNotifyUI& msg);
    bool OnDovInfoListItemClick(DuiLib::TNotifyUI& msg);
    bool OnSelConfInfoListItemClick(DuiLib::TNotifyUI& msg);
    bool OnScreenSlectListItemClick(DuiLib::TNotifyUI& msg);
    bool OnBtnShowSel(DuiLib::TNotifyUI& msg);
    bool OnBtnCancel(DuiLib::TNotifyUI& msg);
    bool OnBtnOK(DuiLib::TNotifyUI& msg);
    bool OnBtnSetWatch1(DuiLib::TNotifyUI& msg);
    bool OnBtnSetWatch2(DuiLib::TNotifyUI& msg);
    bool OnBtnSetWatch3(DuiLib::TNotifyUI& msg);
    bool OnGetSelItemInMainList(DuiLib::TNotifyUI& msg);
    bool OnBtnCancelCurWatch(DuiLib::TNotifyUI& msg);
    bool OnBtnCancelWatch(DuiLib::TNotifyUI& msg);
    bool OnBtnShowScreenOption(DuiLib::TNotifyUI& msg);
    bool OnBtnHideScreenOption(DuiLib::TNotifyUI& msg);
    bool OnBtnRoomWatch(DuiLib::TNotifyUI& msg);
    bool OnListBtnRoomSel(DuiLib::TNotifyUI& msg);
    bool OnSearchEditChange(DuiLib::TNotifyUI& msg);
    bool OnDragIsStart(DuiLib::TNotifyUI& msg);
    bool OnDragIsOver(DuiLib::TNotifyUI& msg);
    bool OnDragDrop(DuiLib::TNotifyUI& msg);
    bool OnDragEnter(DuiLib::TNotifyUI& msg);
    bool OnDragLeave(DuiLib::TNotifyUI& msg);
    bool OnDragDone(DuiLib::TNotifyUI& msg);
    bool OnLetterIndex(DuiLib::TNotifyUI& msg);
    bool OnRefreshDovInfoList(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnBexDisconnect(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnDisconnect(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnRefreshInspectionLstNotify(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnCloudSelViewIPPortNotify(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnCloudSelViewLoginStateNotify(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam,
                                        bool& bHandled);
    bool OnCloudMonitorsNotify(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnCloudMonitorsCancelNotify(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnFreshConfMxrsNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnFreshConfChairManNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnFreshScreenStateNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnDovSendKeyFrameReq(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnConfStateNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnQalGrabLogin(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnEditSetFocus(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);

private:
    // The list again at a notice while the page's window can be seen; while it cannot, the rows
    // are only marked due and made again when the window is seen (m_rowsDue).
    void RefreshRows();
    DuiLib::CControlUI* Find(EmSrcSelWatchName id, DuiLib::CControlUI* parent = nullptr);
    // "ConfInfoList" and "SelConfInfoList" as lists; null when absent.
    DuiLib::CTouchListUI* ConfInfoList();
    DuiLib::CListUI* ScreenList();
    DuiLib::CControlUI* ScreenItem(int nScreen);
    void SetScreenLabel(int nScreen, const std::wstring& text);
    // The vector the list shows now.
    std::vector<TSelWatchRecord>& ShownRows();
    // The current row's record in the shown vector; null without one.
    TSelWatchRecord* CurRecord();
    // The row control (a list element) that holds the control; null when none.
    DuiLib::CControlUI* OwnRow(DuiLib::CControlUI* pControl);
    // A row's presentation for entry nEntry of the shown rows with the marks the page holds for
    // it (the marked room, the current row's screen options).
    void BindRow(DuiLib::CControlUI* pRow, int nEntry);
    // Shows the rows (those of the search text choice, empty for all) in the list.
    // A source's identity in the list (and in a drag from it, and on a screen item): its endpoint
    // id ("0": the composition) with what tells endpoints apart (name, E164 and address), so that
    // an id the server gives to another endpoint is another source.
    static std::string RowKey(const TSelWatchRecord& row);
    // Screen item nScreen's "BtnShowSel" shows the room of the key (row nRow of the shown rows
    // now; -1 and an empty key: none).
    void KeepScreenRoom(int nScreen, int nRow, std::string key);
    void ShowRows(DuiLib::CTouchListUI* list, std::wstring choice,
                  const std::vector<TSelWatchRecord>& rows);
    void Present(DuiLib::CControlUI* pRow, const TSelWatchRecord& row);
    void ReselectMarkedRoom(const std::vector<TSelWatchRecord>& rows);
    void SetWatchButtonsEnabled(bool bEnabled);
    // The own endpoint of the server's list (found by the login address); zeros when none.
    TUrlMtInfo OwnEndpoint(const std::vector<TUrlMtInfo>& mts);
    bool IsCheckShowSel();
    bool OnBtnSetWatch(int nScreen);
    // The page is the back page and shown; then the room overview shows again.
    bool IsBackPage();
    void ShowOverview();
    void EndMonitor(int nScreen, const char (&achConfId)[65]);
    void StartHeartBeat();
    void OnHeartBeat();
    void OnBusyTimer();
    void ShowTip(win32::UINT_PTR& idTimer, const wchar_t* text);

    ISrcSelWatchServices& m_services;
    std::vector<TSelWatchRecord> m_vecRows;
    std::vector<TSelWatchRecord> m_vecSearchRows;
    // "ConfInfoList" makes rows only for the shown rows in view.
    AppFrame::CTemplateRowBinder m_rowBinder{
        SswName(nmSswSelWatchItem),
        [this](DuiLib::CControlUI* pRow, int nEntry) { BindRow(pRow, nEntry); },
        [this](int nEntry) { return RowKey(ShownRows()[static_cast<size_t>(nEntry)]); }};
    CListSearchKeys m_searchKeys;  // of m_vecRows
    DuiLib::CBoundPlace m_rowPlace;
    bool m_bCurScreensOpen = false;  // the current row shows its screen options
    TSelWatchRecord m_atLastScreenWatch[3];
    TSelWatchRecord m_tSelRoom;
    TQemConfInfo m_tConfInfo{};
    bool m_bSearching = false;
    uint16_t m_wCurRow = srcselwatch::kNoRow;
    bool m_bScreenNamesLoaded = false;
    bool m_bDragging = false;
    bool m_bRefreshPending = false;
    // The rows a notice left due while the window was hidden: the kit makes them (the list
    // again) when the window is shown.
    DuiLib::CDueUntilSeenUI m_rowsDue{L"", [this] { UpdateConfInfoList(); }};
    bool m_bResetPending = false;
    bool m_bLoginGrabbed = false;
    int32_t m_anCloudViewState[3] = {};
    // The source put on each screen while the terminal's address for it is awaited (the monitor
    // is asked for only then). A monitor list read before that does not show it, the answer to
    // the end that the terminal's cloud-view state sends on screen 1 for one: it must not take
    // the source away.
    TSelWatchRecord m_atAskedWatch[3];
    // The key of the room each screen item's "BtnShowSel" shows in the list (its tag holds the
    // row it had then, which a rebuild gives to another room); empty: none.
    std::string m_astrScreenRoom[3];
    int m_nLastLetterRow = -1;
};

// The select-to-watch page's links in app/PageLinks.h, filled while the logic lives.
void FillSrcSelWatchPageLinks(CSrcSelWatchLogic* pLogic);
