// CMainMenuLogic: the console's main menu, the window "MainMenu" (layout root
// "MainMenuLayout"), a bar at the bottom of the screen over the room overview.
//
// The window is taller than the bar: it stands at screen height - menu height (279 design
// pixels, scaled with the layouts), its lower part below the screen. "BtnExtend" slides it up
// until its bottom meets the screen's bottom and back, one tenth of its height per tick of a
// 10 ms thread timer; "BtnMsg" and "BtnSysCfg" move the other way inside the window, so that
// they stay still on the screen. UI thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/MainFrameServices.h"
#include "app/MainMenuShortCut.h"
#include "serverclient/urlconfrecords.h"
#include "session/uirecords.h"
#include "uiframe/NotifyUIImpl.h"
#include "uiframe/Singleton.h"
#include "win32/window.h"

namespace DuiLib {
class CControlUI;
}

// The bar's height in design pixels and the slide's tick.
inline constexpr int kMainMenuHeight = 279;
inline constexpr unsigned kMainMenuSlideMs = 10;

// Menu cases.
inline constexpr wchar_t kCaseMainMenuExtend[] = L"caseMainMenuExtend";
inline constexpr wchar_t kCaseMainMenuBack[] = L"caseMainMenuBack";
inline constexpr wchar_t kCaseMenuNotInConf[] = L"caseMenuNotInConf";
inline constexpr wchar_t kCaseMenuInP2PConf[] = L"caseMenuInP2PConf";
inline constexpr wchar_t kCaseMenuInConf[] = L"caseMenuInConf";
inline constexpr wchar_t kCaseMenuInConfMultNoChair[] = L"caseMenuInConfMultNoChair";

// Refusals of the pages that need the conference management server.
inline constexpr wchar_t kMenuServerLoginFailed[] = L"云服务器登录失败，请检查云服务器配置";
inline constexpr wchar_t kMenuServerLoginFailedInConf[] =
    L"云服务器登录失败，请退出会议后检查云服务器配置";

// Ending or leaving the conference.
inline constexpr wchar_t kMenuEndConfQuestion[] = L"是否要结束会议";
inline constexpr wchar_t kMenuLeaveConfQuestion[] = L"是否要退出会议";
inline constexpr wchar_t kMenuChairReleased[] = L"主席权限已经释放";
// CUIDataMgr::m_nCallState while the end question is asked (it stays after Cancel).
inline constexpr int32_t kMenuCallStateEnding = 6;
// The server's answer to ending a conference after which the room hangs up itself.
inline constexpr uint32_t kMenuEndConfHangUpResult = 51103;
// The server's refusal of an end that says it holds no such conference: the room's part ends
// on the terminal's side, with the word that says so.
inline constexpr uint32_t kMenuEndConfGoneResult = 20400;
inline constexpr wchar_t kMenuConfGoneEnded[] = L"服务器上已没有该会议，已在终端上结束会议";
// A leave on the terminal's side that finds no endpoint with the own room's identity (its
// E164 number or address): nothing is hung up.
inline constexpr wchar_t kMenuOwnRoomUnknown[] = L"未能确认本会场，未挂断任何会场，请稍后重试";
// The word shown while a leave or end waits for the server's endpoint list.
inline constexpr wchar_t kMenuLeavingConf[] = L"正在退出会议…";
inline constexpr wchar_t kMenuEndingConf[] = L"正在结束会议…";

// The bar's height in real pixels: 279, times the vertical layout scale (truncated) when the
// layouts are scaled.
int MainMenuHeight();

struct TPageTitle;
// The title and title image the menu shows for a page it opens.
TPageTitle MenuPageTitle(std::wstring_view page);

class CMainMenuLogic : public AppFrame::CNotifyUIImpl,
                       public AutoUIFactory::Singleton<CMainMenuLogic> {
    APPFRAME_DECLARE_MSG_MAP()

public:
    explicit CMainMenuLogic(IMainFrameServices& services) : m_services(services) {}
    ~CMainMenuLogic() override;

    bool OnCreate(DuiLib::TNotifyUI& msg);
    bool OnInit(DuiLib::TNotifyUI& msg);
    bool OnBtnExtend(DuiLib::TNotifyUI& msg);
    bool OnBtnAttendMeet(DuiLib::TNotifyUI& msg);
    bool OnBtnAddrBook(DuiLib::TNotifyUI& msg);
    bool OnBtnCreateConf(DuiLib::TNotifyUI& msg);
    bool OnBtnRoomCtrl(DuiLib::TNotifyUI& msg);
    bool OnBtnConfCtrl(DuiLib::TNotifyUI& msg);
    bool OnBtnSysCfg(DuiLib::TNotifyUI& msg);
    bool OnBtnInviteDov(DuiLib::TNotifyUI& msg);
    bool OnBtnMsg(DuiLib::TNotifyUI& msg);
    // The template page's door, in the band the bar raises.
    bool OnBtnConfTemp(DuiLib::TNotifyUI& msg);
    bool OnDisconnect(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);

    // Ending or leaving the conference.
    bool OnBtnEndConf(DuiLib::TNotifyUI& msg);
    bool OnEndConfNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    // The end of a read of the server's endpoint list (a leave may wait for it), and the
    // answer to a hang-up (the own endpoint's leave among them).
    bool OnConfMtsReadEnd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnFreshConfMtsNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    // The terminal-side hang-up: the chair of a multipoint conference ends it, another room
    // leaves it, a call is hung up. False (and a trace line) when the room is in no
    // conference.
    bool HungupConf();
    // ---- shortcut bar (app/MainMenuShortCut.cpp) ----
    bool OnBtnShortCutListSet(DuiLib::TNotifyUI& msg);
    bool OnBtnShortCutState(DuiLib::TNotifyUI& msg);
    // Also the poll page's "BtnCheckPause".
    bool OnBtnPollPause(DuiLib::TNotifyUI& msg);
    bool OnContainerClick(DuiLib::TNotifyUI& msg);
    bool OnShortCutNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnConfStateNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    // Rebuilds the bar (the switch notices and the server's poll, mix and voice refreshes).
    bool OnShortCutStateNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnStartConfDiscNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnPanCamStartNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnMuteOrSliencNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnPollPauseInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnPIPNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnDovDualRsp(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnZvPTPAuxInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnConfMixStateNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnRollStateNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnVidMIxStatusNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnFreshConfChairManNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);

    // Empties "ShortCutList" and fills it again with the listed items whose condition holds.
    void UpdateShortCutList();
    // The audio-mix item from the room's audio mix.
    void UpdateConfMixShortCut();
    // Writes the list to "conf.ini" (the frame calls it on quit and on UI_DISCONNECT).
    void SaveShortCutList();
    const std::vector<uint32_t>& GetShortCutList() const { return m_vecShortCut; }
    // ---- end of shortcut bar ----

    // State, for the tests.
    bool IsExtended() const { return m_bExtended; }
    int GetMenuHeight() const { return m_nMenuHeight; }
    static bool IsSlideTimerRunning();

private:
    // One slide tick.
    void SlideStep();
    // Moves the window's top to y (parent's client coordinates) and the two still buttons the
    // other way by the same amount.
    void MoveTo(int y);
    // Puts the two still buttons risen pixels lower in the window than their home, for good:
    // their floating offset is set, so that every later layout of the bar keeps them there.
    void KeepButtonsStill(int risen);
    int WindowTop() const;
    // The common steps of opening a page: the bar home, the frame's title and its image, the
    // slide (from the left or the bottom), the frame's sub-page case, the current page.
    void ShowTitle(std::wstring_view page);
    void SlidePageIn(std::wstring_view page, bool bFromBottom);
    // The call page for calling (false) or inviting (true).
    void OpenAddrBook(bool bInvite);
    // Puts the bar home: not extended, the still buttons at their kept places.
    void PutHome();
    // Where the console stands in the conference when "BtnEndConf" is pressed. One reading
    // decides both the question and the way out, so that the answer does what it asked.
    struct TEndConfSeat {
        bool bP2P = false;
        // The server conference is the way out: the server is logged in and lists an endpoint
        // at the login address, the own one (the first such).
        bool bServer = false;
        // The console chairs: in a server conference the server's chair is at the login
        // address, otherwise the terminal says the room chairs; a call is always ended.
        bool bChair = false;
        std::string strLogin;  // the login address, dotted
        // The server conference's id and the own endpoint's terminal id, and whether that id
        // is the own endpoint's alone in the server's list.
        TUrlConfMtId tOwn{};
        bool bOwnIdUnique = false;
        // The server's endpoint list holds no endpoint (not read yet for this conference).
        bool bListEmpty = false;
    };
    TEndConfSeat ReadEndConfSeat();
    // Whether the console chairs the server conference: the server's chairman at the login
    // address, or, while the server's chairman is not read yet, the terminal's own record.
    bool ChairsServerConf(const std::string& login);
    // The way out the operator said yes to: through the server when it holds the own endpoint,
    // else on the terminal's side. While it waits for the server (a request went): the word
    // that says so ("正在退出会议…" or "正在结束会议…"); else null.
    const wchar_t* EndAsAsked(const TEndConfSeat& seat);
    // The server part of ending: leave by hanging up the own endpoint, or end the server
    // conference when the console chairs it. A request that cannot be sent falls back to the
    // terminal's side, so that the room never stays after the operator said yes.
    const wchar_t* EndServerConf(CUrlConfCtrlIF& server, const TEndConfSeat& seat);
    const wchar_t* LeaveServerConf(CUrlConfCtrlIF& server, const TEndConfSeat& seat);
    // The own endpoint not known while the server is logged in (its endpoint list not read yet
    // for this conference): the list is read as the operator's command and the way out waits for
    // the end of that read, however long it takes (true); meanwhile the menu's word tells that
    // the room is leaving (or ending). False at once when the list holds endpoints (the own one
    // among them or not), when there is nothing to read (no server, no conference number), or
    // when the last read for this conference was lost (the way out then goes with what is
    // known, so that a server that does not answer never keeps the room in).
    bool ReadListBeforeEnding(const TEndConfSeat& seat);
    // The end of the read (URL_MTS_READ_*): a list or a refusal goes the way the operator said
    // yes to with what is known then (through the server when the list holds the own endpoint),
    // the word still shown until that way's answer or failure, or until the room is out; a lost
    // read is told, and the operator may press again.
    void FinishEndAfterList(win32::WPARAM wEnd);
    // Ends the wait and closes the word (the room left, the link went).
    void DropEndWait();
    // Closes the word, if it shows (the way out answered or failed).
    void CloseEndWord();
    // A way out that failed: the word closes, then the failure is told.
    void TellEndFailure(const wchar_t* szText);
    // HungupConf, where bEnd false leaves a multipoint conference even when the terminal
    // chairs it.
    bool HangUpOnTerminal(bool bEnd);

    // ---- shortcut bar ----
    // The listed item with that id in the bar (kept as the found item); null when none.
    DuiLib::CControlUI* FindShortCutItem(EmShortCut item);
    // Sets the found item's text and state image; clears the found item.
    void SetFoundItemLook(std::wstring_view text, std::wstring_view image);
    // The listed item of that id (when it is in the bar) in its state or its other look.
    void RefreshShortCutItem(EmShortCut item, bool bOn);
    // The state a room switch's tap turns over: the one the last tap asked of the terminal
    // while its notice is awaited, else the switch's own state. Taps quicker than the
    // terminal's answers each send the next state.
    bool TapBase(EmShortCut item, bool bCurrent) const;
    // A notice tells the switch's state: the wait ends once it is the one last asked.
    void NoteShortCutState(EmShortCut item, bool bOn);
    // Opens a shortcut's page with the menu's common steps.
    void OpenShortCutPage(std::wstring_view page);
    // The menu case by the conference kind and the server chair.
    void ApplyChairCase();
    // ---- end of shortcut bar ----

    static void CALLBACK_SlideProc(win32::HWND hwnd, win32::UINT msg, win32::UINT_PTR id,
                                   win32::DWORD time);

    IMainFrameServices& m_services;
    win32::HWND m_hWnd = nullptr;
    bool m_bExtended = false;
    int m_nMenuHeight = kMainMenuHeight;
    DuiLib::CControlUI* m_pBtnMsg = nullptr;
    DuiLib::CControlUI* m_pBtnSysCfg = nullptr;
    // The still buttons' floating offsets (pixels) in the skin, with the bar at home.
    win32::SIZE m_szBtnMsgHome{};
    win32::SIZE m_szBtnSysCfgHome{};
    std::vector<uint32_t> m_vecShortCut;
    DuiLib::CControlUI* m_pFoundItem = nullptr;
    // Per shortcut id: a sent switch awaits its notice, and the state it asked for.
    std::array<bool, kShortCutCount> m_abAwaiting{};
    std::array<bool, kShortCutCount> m_abAsked{};
    // A leave or end waiting for the server's endpoint list, and whether it was asked to end.
    bool m_bEndAwaitsList = false;
    bool m_bEndAskedChair = false;
    // The word shown while it waits and while the way out that follows awaits its answer
    // (empty when none).
    std::wstring m_strEndWord;
    // The conference whose list read for a way out was lost last: its next press does not wait.
    std::string m_strListLostConf;
    // The own endpoint's hang-up through the server awaits its answer: a failure is told.
    bool m_bLeaveAwaitsAnswer = false;
};
