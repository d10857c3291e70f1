// CReconnectLogic: the reconnect box "ReconnectBox" (layout root "ReconnectBoxLayout"). In
// panel mode, while the tablet host reports the terminal link down but coming back, the frame
// runs the box modally; it closes by itself once logged in again (result 2) or when the
// console resets (result 2), and its "BtnExit" gives up reconnecting (result 1). UI thread only.
#pragma once

#include "app/MainFrameServices.h"
#include "uiframe/NotifyUIImpl.h"
#include "win32/types.h"

inline constexpr unsigned kReconnectGaveUp = 1;
inline constexpr unsigned kReconnectClosed = 2;

// Where the box goes over its parent: centred in real pixels (the sizes are the real ones),
// not offset by the parent's position.
win32::POINT ReconnectBoxPlace(const win32::RECT& parent, win32::SIZE box);

class CReconnectLogic : public AppFrame::CNotifyUIImpl {
    APPFRAME_DECLARE_MSG_MAP()

public:
    explicit CReconnectLogic(IMainFrameServices& services) : m_services(services) {}

    bool OnCreate(DuiLib::TNotifyUI& msg);
    bool OnInit(DuiLib::TNotifyUI& msg);
    bool OnDestroy(DuiLib::TNotifyUI& msg);
    bool OnBtnExit(DuiLib::TNotifyUI& msg);
    bool OnConnectRsp(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnDisconnectClear(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);

    // The result the last box was closed with (0 before any).
    static unsigned GetLastResult();

private:
    void Close(unsigned result);

    IMainFrameServices& m_services;
};
