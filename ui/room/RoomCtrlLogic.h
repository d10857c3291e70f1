// CRoomCtrlLogic: the room's sound and pictures on pages 1 to 4 of the room control window
// "RoomControlDlg" (layout "RoomCtrlLayout"). For now it holds the window's creation: it puts
// the window on the UI event bus, so that the ids posted to all windows reach every logic the
// window binds (the centre control, the displays, the matrix and this one), and moves it to its
// home place.
//
// UI thread only.
#pragma once

#include <cstdint>
#include <string_view>

#include "app/PageNames.h"
#include "uiframe/NotifyUIImpl.h"
#include "uiframe/Singleton.h"

class IRoomCtrlServices;

enum EmRoomCtrlName : uint8_t { nmRcRoomControlDlg, nmRcRoomCtrlLayout, nmRoomCtrlCount };

inline constexpr TPageName kRoomCtrlNames[] = {
    {nmRcRoomControlDlg, EmPageNameKind::window, L"RoomControlDlg"},
    {nmRcRoomCtrlLayout, EmPageNameKind::control, L"RoomCtrlLayout", L"Container"},
};
static_assert(IsPageNameTable(kRoomCtrlNames, nmRoomCtrlCount));

constexpr std::wstring_view RoomCtrlName(EmRoomCtrlName id) {
    return PageName(kRoomCtrlNames, id);
}

class CRoomCtrlLogic : public AppFrame::CNotifyUIImpl,
                       public AutoUIFactory::Singleton<CRoomCtrlLogic> {
    APPFRAME_DECLARE_MSG_MAP()
public:
    // The services are not owned and outlive the logic.
    explicit CRoomCtrlLogic(IRoomCtrlServices& services) : m_services(services) {}

    bool OnCreate(DuiLib::TNotifyUI& msg);

private:
    IRoomCtrlServices& m_services;
};
