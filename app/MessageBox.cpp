/*
 * Shows one modal box at a time and hands the operator's answer back to the blocked caller as a
 * bool. A request first passes the hook, then RunBox waits for any open box, stores the request in
 * g_box and enters the window manager's modal loop. The window's create and init notifications
 * read g_box to place and fill the box. Buttons, keys and session notifications end in
 * CloseOpenBox, which writes the result through g_box.pnResult into the waiting RunBox frame
 * before it closes the window. All of this shares g_box without a lock, so it relies on running on
 * one thread.
 */
#include "app/MessageBox.h"

#include <cstring>

#include "app/LogicRegistry.h"
#include "app/UIDataMgr.h"
#include "app/UIMsgDef.h"
#include "app/WindowNames.h"
#include "app/ZelMsgManager.h"
#include "duilib/DimWnd.h"
#include "duilib/PaintManagerUI.h"
#include "protocol/uimsgid.h"
#include "uiframe/AppWindow.h"
#include "uiframe/ControlFunctions.h"
#include "win32/input.h"
#include "win32/window.h"

using namespace win32;

ZEL_PROVIDE_LOGIC(CMessageBoxLogic)

namespace {

// RunBox starts its result at 0, which is neither of these, so a box that goes away without
// recording an answer does not count as OK through that variable.
constexpr unsigned kResultOk = 1;
constexpr unsigned kResultCancel = 2;
constexpr int kModeMessage = 0;
constexpr int kModeSelfInspection = 1;
constexpr int32_t kCallConnected = 2;

// The one request of the open box (there is only ever one box).
struct TMessageBoxState {
    std::wstring strText;
    std::wstring strOkCaption;
    std::wstring strCancelCaption;
    bool bShowCancel = false;
    bool bCloseOnConf = false;
    // Decides which fields count: a self-inspection request leaves the text, captions and Cancel
    // flag as they were, so code that reads them for a decision may have to check the mode first.
    int nMode = kModeMessage;
    // The open box's window; null or no longer a window when no box is open.
    HWND hBox = nullptr;
    // The dimmed screen behind the open box; it lives as long as the box's window.
    HWND hDim = nullptr;
    // Where the box's own close writes its result: the running request's.
    unsigned* pnResult = nullptr;
};
TMessageBoxState g_box;
IMessageBoxSession* g_pSession = nullptr;

AppFrame::IWindowManager* Wm() {
    return AppFrame::IWindowManager::GetInstance();
}

// Waits, dispatching messages, until the open box has closed. False when the program is quitting.
bool WaitForOpenBox() {
    const DuiLib::CPaintManagerUI::NestedLoopScope loop;
    // Tested again after each dispatched message, because it is a dispatched message that closes
    // the box; the loop then ends without waiting for another one.
    while (IsMessageBoxOpen()) {
        MSG msg{};
        int got = GetMessage(&msg, nullptr, 0, 0);
        // GetMessage returns 0 for WM_QUIT and has taken it off the queue. Posting it again with
        // the same exit code lets the outer message loops end too.
        if (got == 0) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return false;
        }
        // -1 is a failure of GetMessage and msg holds nothing to dispatch; the request is given up
        // and its caller gets false.
        if (got < 0) return false;
        if (!DuiLib::CPaintManagerUI::TranslateMessage(&msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    return true;
}

bool RunBox(int mode, std::wstring text, bool bShowCancel, std::wstring okCaption,
            std::wstring cancelCaption, bool bCloseOnConf) {
    // Must come before any write to g_box, which until then still describes the open box. The
    // waiting request lives in this call's own parameters meanwhile.
    if (!WaitForOpenBox()) return false;
    AppFrame::IWindowManager* wm = Wm();
    if (wm == nullptr) return false;
    g_box.nMode = mode;
    g_box.bCloseOnConf = bCloseOnConf;
    if (mode == kModeMessage) {
        g_box.strText = std::move(text);
        g_box.bShowCancel = bShowCancel;
        g_box.strOkCaption = std::move(okCaption);
        g_box.strCancelCaption = std::move(cancelCaption);
    }
    // The result lives in this stack frame, so g_box must not keep its address once the function
    // returns.
    unsigned result = 0;
    g_box.pnResult = &result;
    bool bOk = wm->DoModal(kWndMessageBoxDlg, nullptr);
    // Cleared only if it is still this call's address: CloseOpenBox may have nulled it already, or
    // a request nested in this box's loop may have put its own there.
    if (g_box.pnResult == &result) g_box.pnResult = nullptr;
    // NOTE: the modal loop sees the close only when it dispatches it itself; a close dispatched
    // by a nested loop (a request waiting inside this box's loop) still reaches the result here.
    return bOk || result == kResultOk;
}

void CloseDim() {
    // IsWindow covers a dim window that is already gone; nulling the handle afterwards makes a
    // repeated call do nothing.
    if (g_box.hDim != nullptr && IsWindow(g_box.hDim)) DestroyWindow(g_box.hDim);
    g_box.hDim = nullptr;
}

}  // namespace

void SetMessageBoxSession(IMessageBoxSession* session) {
    g_pSession = session;
}

bool IsMessageBoxOpen() {
    // hBox keeps its old value after the box closes, so it is IsWindow, not the null test, that
    // notices the close.
    return g_box.hBox != nullptr && IsWindow(g_box.hBox);
}

namespace {

MessageBoxHook& BoxHook() {
    // A function-local static is built on first use, so a hook can be set even while other files'
    // globals are being initialised.
    static MessageBoxHook s_hook;
    return s_hook;
}

// The hook's answer to the request, when it gives one.
std::optional<bool> AskHook(const std::wstring& text, bool bShowCancel,
                            const std::wstring& okCaption, const std::wstring& cancelCaption,
                            bool bConf) {
    // Calling an empty std::function would throw, so no hook simply means no answer.
    if (!BoxHook()) return std::nullopt;
    // A copy: the hook may replace itself while it runs.
    MessageBoxHook hook = BoxHook();
    return hook(TMessageBoxRequest{text, bShowCancel, okCaption, cancelCaption, bConf});
}

}  // namespace

void SetMessageBoxHook(MessageBoxHook hook) {
    BoxHook() = std::move(hook);
}

bool ShowMessageBox(std::wstring text, bool bShowCancel, std::wstring okCaption,
                    std::wstring cancelCaption) {
    // The hook gets the strings by reference and they are moved only afterwards, so RunBox still
    // receives them whole when the hook declines.
    if (std::optional<bool> answer = AskHook(text, bShowCancel, okCaption, cancelCaption, false))
        return *answer;
    return RunBox(kModeMessage, std::move(text), bShowCancel, std::move(okCaption),
                  std::move(cancelCaption), false);
}

bool ShowConfMessageBox(std::wstring text, bool bShowCancel, std::wstring okCaption,
                        std::wstring cancelCaption) {
    if (std::optional<bool> answer = AskHook(text, bShowCancel, okCaption, cancelCaption, true))
        return *answer;
    // The final true becomes bCloseOnConf, which OnConfStateNty checks when the room's state
    // changes.
    return RunBox(kModeMessage, std::move(text), bShowCancel, std::move(okCaption),
                  std::move(cancelCaption), true);
}

bool ShowSelfInspectionBox() {
    // Goes straight to RunBox, so the hook does not see this request. The empty arguments are
    // placeholders that RunBox does not store in this mode.
    return RunBox(kModeSelfInspection, {}, false, {}, {}, false);
}

bool IsMainWindowAtLeft() {
    HWND hWnd = FindWindow(nullptr, kWndZel);
    if (hWnd == nullptr) return false;
    RECT rc{};
    GetWindowRect(hWnd, &rc);
    // The coordinates are the screen's: a left edge of -8 or 1920 gives false just as a missing
    // window does.
    return rc.left == 0;
}

// Both OK buttons share one handler, so either layout case gives the same result.
APPFRAME_BEGIN_MSG_MAP(CMessageBoxLogic)
MSG_NOTIFY(L"windowcreate", L"MessageBoxLayout", OnCreate)
MSG_NOTIFY(L"windowinit", L"MessageBoxLayout", OnInit)
MSG_NOTIFY(L"windowdestroy", L"MessageBoxLayout", OnDestroy)
MSG_NOTIFY(L"click", L"BtnCancel", OnBtnCancel)
MSG_NOTIFY(L"click", L"BtnOk", OnBtnOk)
MSG_NOTIFY(L"click", L"BtnOk2", OnBtnOk)
MSG_WNDMSG(UI_DISCONNECT, OnDisconnect)
MSG_WNDMSG(UI_QAL_GRAB_LOGIN, OnQalGrabLogin)
MSG_WNDMSG(UI_CONF_STATE_NTY, OnConfStateNty)
MSG_WNDMSG(UI_ZV_CALL_ONLINE_NTY, OnZvCallOnLineNty)
APPFRAME_END_MSG_MAP()

void CMessageBoxLogic::Place() {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    if (pm == nullptr) return;
    HWND hWnd = pm->GetPaintWindow();
    // Without a parent window the box is centred on the primary screen instead.
    RECT parent{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (HWND hParent = GetParent(hWnd)) GetWindowRect(hParent, &parent);
    SIZE size = pm->GetInitSize();
    int cx = size.cx;
    int cy = size.cy;
    // Integer arithmetic: a layout of 401 by 300 becomes 601 by 450. Place reads nMode, so the
    // mode has to be set before it is called.
    if (g_box.nMode == kModeSelfInspection) {
        cx = cx * 3 / 2;
        cy = cy * 3 / 2;
    }
    // For a parent from 100 to 1100 and a box 400 wide, x is (1000 - 400) / 2 + 100 = 400. A box
    // wider than its parent gets a negative offset and overlaps both sides evenly.
    int x = (parent.right - parent.left - cx) / 2 + parent.left;
    int y = (parent.bottom - parent.top - cy) / 2 + parent.top;
    SetWindowPos(hWnd, HWND_TOPMOST, x, y, cx, cy, SWP_NOACTIVATE);
}

bool CMessageBoxLogic::OnCreate(DuiLib::TNotifyUI& /*msg*/) {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    if (pm == nullptr) return true;
    // From here on IsMessageBoxOpen is true and further requests wait.
    g_box.hBox = pm->GetPaintWindow();
    if (CZelMsgManager* bus = CZelMsgManager::GetInstance()) bus->AddWindow(g_box.hBox);
    // The screen behind the box is dimmed (and takes the presses meant for it); the box, placed
    // topmost afterwards, stands in front.
    CloseDim();
    // The previous dim window is closed first, since overwriting its handle would leave it on
    // screen with nothing to close it.
    g_box.hDim = DuiLib::CDimWnd::Open();
    Place();
    return true;
}

bool CMessageBoxLogic::OnInit(DuiLib::TNotifyUI& /*msg*/) {
    if (g_box.nMode == kModeSelfInspection)
        InitSelfInspection();
    else
        InitMessage();
    return true;
}

void CMessageBoxLogic::InitMessage() {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    pm->DoCase(L"caseMessageBox");
    // Set in both directions, so the button does not depend on its state in the layout.
    AppFrame::SetControlVisible(g_box.bShowCancel, pm, L"BtnCancel");
    AppFrame::SetControlText(g_box.strText, pm, L"LabelTip");
    if (!g_box.strOkCaption.empty()) AppFrame::SetControlText(g_box.strOkCaption, pm, L"BtnOk");
    if (!g_box.strCancelCaption.empty())
        AppFrame::SetControlText(g_box.strCancelCaption, pm, L"BtnCancel");
}

void CMessageBoxLogic::InitSelfInspection() {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    pm->DoCase(L"caseSelfInspection");
    TWQSelfInspectionInfo info;
    std::memset(&info, 0, sizeof(info));
    // A refused query zeroes the record again, so all four sources then read as disconnected, as
    // they do without a session.
    if (g_pSession != nullptr && !g_pSession->GetSelfInspectionInfo(info))
        std::memset(&info, 0, sizeof(info));
    static constexpr const wchar_t* kLabels[] = {L"LabMainVideo1", L"LabMainVideo2",
                                                 L"LabMainVideo3", L"LabDoubleVideo"};
    // The index ties each label to its entry in m_abHaveSrc, so labels, loop bound and sources
    // must change together.
    for (int i = 0; i < 4; ++i) {
        bool on = info.m_abHaveSrc[i] != 0;
        AppFrame::SetControlText(on ? L"连接" : L"断开", pm, kLabels[i]);
        AppFrame::SetControlTextColor(on ? L"#CC3AB02A" : L"#CCCA1623", pm, kLabels[i]);
    }
}

void RemoveBoxFromBus(DuiLib::CPaintManagerUI* pm) {
    CZelMsgManager* bus = CZelMsgManager::GetInstance();
    if (pm != nullptr && bus != nullptr) bus->RemoveWindow(pm->GetPaintWindow());
}

bool CMessageBoxLogic::OnDestroy(DuiLib::TNotifyUI& /*msg*/) {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    // Other modal boxes share this handler; comparing the windows keeps the dim in place when one
    // of those closes in front of an open message box.
    if (pm != nullptr && pm->GetPaintWindow() == g_box.hBox) CloseDim();
    RemoveBoxFromBus(pm);
    return true;
}

namespace {
void CloseOpenBox(unsigned result) {
    // With the text gone, later notifications no longer match a question that has been answered.
    g_box.strText.clear();
    g_box.bShowCancel = false;
    if (g_box.pnResult != nullptr) {
        *g_box.pnResult = result;
        // Only the first close records an answer: if OK wrote 1 and a disconnect follows before
        // the window is gone, the 1 stays.
        g_box.pnResult = nullptr;
    }
    if (AppFrame::IWindowManager* wm = Wm()) wm->CloseWindow(kWndMessageBoxDlg, result);
}
}  // namespace

void CMessageBoxLogic::CloseBox(unsigned result) {
    CloseOpenBox(result);
}

void CloseMessageBox(const std::wstring& text) {
    // The mode check matters because a self-inspection box may sit over text it did not set. Once
    // the grabbed-login notice has replaced the text, the page's own text no longer matches and
    // the notice stays.
    if (IsMessageBoxOpen() && g_box.nMode == kModeMessage && g_box.strText == text)
        CloseOpenBox(kResultCancel);
}

DuiLib::LRESULT CMessageBoxLogic::PreMessageHandler(const MSG* pMsg) {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    // Only key presses addressed to the box's own window count; all other messages get 0 and are
    // left to normal handling.
    if (pMsg == nullptr || pm == nullptr || pMsg->message != WM_KEYDOWN ||
        pMsg->hwnd != pm->GetPaintWindow())
        return 0;
    if (pMsg->wParam == VK_RETURN) {
        CloseBox(kResultOk);
        return 1;
    }
    if (pMsg->wParam == VK_ESCAPE) {
        CloseBox(kResultCancel);
        return 1;
    }
    return 0;
}

bool CMessageBoxLogic::OnBtnCancel(DuiLib::TNotifyUI& /*msg*/) {
    CloseBox(kResultCancel);
    return true;
}

bool CMessageBoxLogic::OnBtnOk(DuiLib::TNotifyUI& /*msg*/) {
    CloseBox(kResultOk);
    return true;
}

bool CMessageBoxLogic::OnDisconnect(DuiLib::WPARAM, DuiLib::LPARAM, bool& /*bHandled*/) {
    const std::wstring& text = g_box.strText;
    // These notices tell why the connection went, so the disconnect must not remove them. The
    // login failure is searched for inside the text, so a message that adds a reason to it also
    // stays; the other two must match exactly.
    if (text == kMsgGrabLogin || text == kMsgConnectTimeout ||
        text.find(kMsgLoginFailed) != std::wstring::npos)
        return true;
    CloseBox(kResultCancel);
    return true;
}

bool CMessageBoxLogic::OnQalGrabLogin(DuiLib::WPARAM, DuiLib::LPARAM, bool& /*bHandled*/) {
    AppFrame::IWindowManager* wm = Wm();
    if (!CUIDataMgr::GetInstance()->m_bPcVersion || wm == nullptr ||
        !wm->IsWindowVisible(kWndMessageBoxDlg))
        return true;
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    if (g_box.nMode == kModeSelfInspection) {
        // The mode changes before Place runs, so the box returns from 1.5 times to its normal
        // size.
        g_box.nMode = kModeMessage;
        pm->DoCase(L"caseMessageBox");
        Place();
    }
    // Storing the new text, not just showing it, is what makes OnDisconnect leave the notice open.
    // pnResult is untouched, so the original caller is still answered.
    g_box.strText = kMsgGrabLogin;
    if (g_box.bShowCancel) {
        g_box.bShowCancel = false;
        AppFrame::SetControlVisible(false, pm, L"BtnCancel");
    }
    AppFrame::SetControlText(g_box.strText, pm, L"LabelTip");
    wm->ShowWindow(kWndMessageBoxDlg);
    return true;
}

bool CMessageBoxLogic::OnConfStateNty(DuiLib::WPARAM, DuiLib::LPARAM, bool& /*bHandled*/) {
    TWQDovConfStatus status;
    std::memset(&status, 0, sizeof(status));
    // These presets stand when there is no session: emState is then 0, which counts as not in a
    // conference.
    status.wConfID = 0xFFFF;
    if (g_pSession != nullptr) g_pSession->GetConfStatus(status);
    if (static_cast<int32_t>(status.emState) == kCallConnected) {
        // In state 2 only boxes from ShowConfMessageBox close. In any other state the questions
        // about ending or leaving close, as there is no conference left to end or leave.
        if (g_box.bCloseOnConf) CloseBox(kResultCancel);
    } else if (g_box.strText == kMsgEndConfQuestion || g_box.strText == kMsgLeaveConfQuestion) {
        CloseBox(kResultCancel);
    }
    return true;
}

bool CMessageBoxLogic::OnZvCallOnLineNty(DuiLib::WPARAM, DuiLib::LPARAM, bool& /*bHandled*/) {
    // Matches the notice anywhere in the text, so wording around it does not keep the box open.
    if (g_box.strText.find(kMsgVideoSourceReconnecting) != std::wstring::npos)
        CloseBox(kResultCancel);
    return true;
}
