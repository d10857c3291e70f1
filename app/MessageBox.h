// The console's modal message box, the window "MessageBoxDlg" (layout "MessageBoxLayout")
// driven by CMessageBoxLogic. Every page reports refusals and asks its questions through it.
//
// One box at a time: a request made while a box is open (a notification handled inside the
// open box's modal loop that wants to tell something) waits, dispatching messages, until the
// open box has closed, then shows its own box. Nothing is lost and each caller gets the answer
// to its own question. A request that waits inside another waiting one is shown first (the
// waits unwind innermost first). The grabbed-login notice is the one exception: it turns the
// open box into itself in place, and the caller of the open box gets the operator's answer.
//
// UI thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "protocol/qvxrecords.h"
#include "uiframe/NotifyUIImpl.h"
#include "uiframe/Singleton.h"

// What the box reads of the terminal session. The terminal facade implements it; without one,
// the room counts as not in a conference and every self-inspection source as disconnected.
class IMessageBoxSession {
public:
    virtual ~IMessageBoxSession() = default;
    // The room's conference status; emState 2 while the room is in a conference.
    virtual void GetConfStatus(TWQDovConfStatus& status) = 0;
    // The terminal's video self-inspection; false (and nothing written) without the room-centre
    // interface.
    virtual bool GetSelfInspectionInfo(TWQSelfInspectionInfo& info) = 0;
};
// The caller keeps the object alive while it is set; null takes it away.
void SetMessageBoxSession(IMessageBoxSession* session);

// Texts the box reacts to.
inline constexpr wchar_t kMsgGrabLogin[] = L"其他客户端抢登";
inline constexpr wchar_t kMsgConnectTimeout[] = L"连接超时";
inline constexpr wchar_t kMsgLoginFailed[] = L"登录失败";
inline constexpr wchar_t kMsgEndConfQuestion[] = L"是否要结束会议";
inline constexpr wchar_t kMsgLeaveConfQuestion[] = L"是否要退出会议";
inline constexpr wchar_t kMsgVideoSourceReconnecting[] = L"视频源重新连接中";

// A watcher of the boxes the pages ask for (the page test bench records them through it). It
// sees each request of ShowMessageBox and ShowConfMessageBox before the box opens; when it
// answers, the answer is returned (true for OK) and no box opens; std::nullopt lets the real box
// open.
struct TMessageBoxRequest {
    std::wstring strText;
    bool bShowCancel = false;
    std::wstring strOkCaption;
    std::wstring strCancelCaption;
    bool bConf = false;  // ShowConfMessageBox
};
using MessageBoxHook = std::function<std::optional<bool>(const TMessageBoxRequest& request)>;
// Empty takes the hook away.
void SetMessageBoxHook(MessageBoxHook hook);

// Shows the text with OK (and Cancel when asked); empty captions keep the layout's. True when
// the operator pressed OK.
bool ShowMessageBox(std::wstring text, bool bShowCancel = false, std::wstring okCaption = {},
                    std::wstring cancelCaption = {});
// The same, but the box closes by itself (false to the caller) when the room enters a
// conference.
bool ShowConfMessageBox(std::wstring text, bool bShowCancel = false, std::wstring okCaption = {},
                        std::wstring cancelCaption = {});
// Closes the open box when it shows exactly that text, as its Cancel would (its caller gets
// false); nothing when no box or another one is open. For a box that tells of a wait its page
// ends.
void CloseMessageBox(const std::wstring& text);
// The terminal's video self-inspection in the same box, 1.5 times the layout's size.
bool ShowSelfInspectionBox();
// True when the top-level window titled "zel" has its left edge at 0; false without it.
bool IsMainWindowAtLeft();
// True while a box is open (its window exists).
bool IsMessageBoxOpen();
// The shared "windowdestroy" handling of the modal boxes (message box, password prompt, reconnect
// box): takes the paint manager's window out of the UI event bus.
void RemoveBoxFromBus(DuiLib::CPaintManagerUI* pm);

class CMessageBoxLogic : public AppFrame::CNotifyUIImpl,
                         public AutoUIFactory::Singleton<CMessageBoxLogic> {
    APPFRAME_DECLARE_MSG_MAP()
public:
    bool OnCreate(DuiLib::TNotifyUI& msg);
    bool OnInit(DuiLib::TNotifyUI& msg);
    // Shared by the other modal boxes: takes their window out of the event bus.
    bool OnDestroy(DuiLib::TNotifyUI& msg);
    bool OnBtnCancel(DuiLib::TNotifyUI& msg);
    bool OnBtnOk(DuiLib::TNotifyUI& msg);
    bool OnDisconnect(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnQalGrabLogin(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnConfStateNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnZvCallOnLineNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    // As any dialog box: Enter is OK, Escape is Cancel (a notice without Cancel just closes).
    DuiLib::LRESULT PreMessageHandler(const win32::MSG* pMsg) override;

private:
    void Place();
    void InitMessage();
    void InitSelfInspection();
    // Clears the stored text and the Cancel flag and closes the box with the result.
    void CloseBox(unsigned result);
};
