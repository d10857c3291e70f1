// CConfMsgDlgLogic: the conference message log, the child window "ConfMsgDlg" of the main frame
// (layout "ConfMsgLayout"). Pages log the outcome of an operation with AddMsg (through the
// AddMsg link of app/PageLinks.h); the log keeps the ten newest messages, each with the local
// time it was logged at, newest first, and shows them as the rows of "MsgList". A message logged
// without showing the log lights the main frame's message tip (UI_SHOW_MSG_NTY).
//
// This page is the model the other pages copy:
//   - names: every window, control, template and case name it uses is a row of kConfMsgNames
//     below, read by the code through PageName; its checklist test walks the table on the real
//     skin (tests/ui/conference/confmsgdlg_test.cpp);
//   - services: what it asks of the rest of the console is IConfMsgDlgServices
//     (ConfMsgDlgServices.h), handed to the constructor by the logic factory
//     (ZEL_PROVIDE_PAGE in ConfMsgDlgLogic.cpp); tests hand it fakes or run it on the page test
//     bench (tests/ui/pagebench/) with the console's CConfMsgDlgServices over fake facades;
//   - shared handlers: OnCreate and OnInit are one call each into app/PageHandlers.h;
//   - wall time: read only through win32::GetLocalTime.
//
// UI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/PageNames.h"
#include "uiframe/NotifyUIImpl.h"
#include "uiframe/Singleton.h"
#include "win32/types.h"

namespace DuiLib {
class CContainerUI;
}
class IConfMsgDlgServices;

enum EmConfMsgName : uint8_t {
    nmConfMsgDlg,
    nmConfMsgLayout,
    nmMsgList,
    nmConfMsgListItem,
    nmLbMsg,
    nmLbTime,
    nmConfMsgCount
};

inline constexpr TPageName kConfMsgNames[] = {
    {nmConfMsgDlg, EmPageNameKind::window, L"ConfMsgDlg"},
    {nmConfMsgLayout, EmPageNameKind::control, L"ConfMsgLayout", L"Container"},
    {nmMsgList, EmPageNameKind::control, L"MsgList", L"List"},
    {nmConfMsgListItem, EmPageNameKind::templ, L"ConfMsgListItem"},
    {nmLbMsg, EmPageNameKind::control, L"lbMsg", L"Label", L"ConfMsgListItem"},
    {nmLbTime, EmPageNameKind::control, L"lbTime", L"Label", L"ConfMsgListItem"},
};
static_assert(IsPageNameTable(kConfMsgNames, nmConfMsgCount));

constexpr std::wstring_view ConfMsgName(EmConfMsgName id) {
    return PageName(kConfMsgNames, id);
}

// The log keeps this many messages.
inline constexpr size_t kConfMsgMax = 10;

// The time text of a message logged at st: "2024-3-7   09:05:00  ".
std::wstring ConfMsgTimeText(const win32::SYSTEMTIME& st);

class CConfMsgDlgLogic : public AppFrame::CNotifyUIImpl,
                         public AutoUIFactory::Singleton<CConfMsgDlgLogic> {
    APPFRAME_DECLARE_MSG_MAP()
public:
    // The services are not owned and outlive the logic.
    explicit CConfMsgDlgLogic(IConfMsgDlgServices& services) : m_services(services) {}

    // Logs the text with the local time, newest first, dropping the oldest beyond ten, and
    // rebuilds the list; bShow slides the log in, otherwise UI_SHOW_MSG_NTY tells the frame.
    void AddMsg(std::wstring text, int32_t bShow);

    bool OnCreate(DuiLib::TNotifyUI& msg);
    bool OnInit(DuiLib::TNotifyUI& msg);
    bool OnMsgListItemSelected(DuiLib::TNotifyUI& msg);
    bool OnConnectOk(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnDisconnect(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);

    // (message text, time text), newest first.
    const std::vector<std::pair<std::wstring, std::wstring>>& GetMsgList() const {
        return m_vecMsgList;
    }
    bool IsConnected() const { return m_bConnected != 0; }

private:
    void UpdateMsgList();

    IConfMsgDlgServices& m_services;
    std::vector<std::pair<std::wstring, std::wstring>> m_vecMsgList;
    // "MsgList" as last looked up; not owned.
    DuiLib::CContainerUI* m_pMsgList = nullptr;
    // wParam of the last UI_CONNECT_RSP (1: logged in); cleared by UI_DISCONNECT.
    int32_t m_bConnected = 0;
};
