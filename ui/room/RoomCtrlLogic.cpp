#include "ui/room/RoomCtrlLogic.h"

#include "app/LogicRegistry.h"
#include "app/PageHandlers.h"
#include "ui/room/RoomCtrlServices.h"
#include "uiframe/AppFrame.h"

ZEL_PROVIDE_PAGE(CRoomCtrlLogic, CRoomCtrlServices)

APPFRAME_BEGIN_MSG_MAP(CRoomCtrlLogic)
MSG_NOTIFY(L"windowcreate", RoomCtrlName(nmRcRoomCtrlLayout), OnCreate)
APPFRAME_END_MSG_MAP()

bool CRoomCtrlLogic::OnCreate(DuiLib::TNotifyUI&) {
    return PageOnCreate(GetPaintManager(), m_services);
}
