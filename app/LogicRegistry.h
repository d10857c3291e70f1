// The registry of the console's logic classes. Each page's source provides the creator of its
// logic class with ZEL_PROVIDE_LOGIC (at static initialisation); RegisterLogics hands the
// creators to AppFrame's logic factory in the fixed order of kLogicClassNames, once, during
// start-up and before any window exists. A class whose page is not part of the program has no
// creator and is not registered, so a window that names it binds no object of it.
#pragma once

#include <new>
#include <string_view>

#include "uiframe/AppFrame.h"

inline constexpr const wchar_t* kLogicClassNames[] = {
    L"CMainFrameLogic",     L"CLoginLogic",         L"CMainMenuLogic",    L"CDovManageLogic",
    L"CAddrBookLogic",      L"CConfTempLogic",      L"CRegServiceLogic",  L"CRoomCtrlLogic",
    L"CPanCamLogic",        L"CConfCtrlLogic",      L"CAudMixLogic",      L"CVideoMixLogic",
    L"CConfPollLogic",      L"CConfRollLogic",      L"CAddrEditLogic",    L"CUserManagerLogic",
    L"CUserDefinedLogic",   L"CConfCallCfgLogic",   L"CConfMsgDlgLogic",  L"CSysConfigLogic",
    L"CLocalRoomCfgLogic",  L"CSrcSelWatchLogic",   L"CMessageBoxLogic",  L"CCalendarLogic",
    L"CCenterCtrlLogic",    L"CCenterMonitorLogic", L"CConfMixLogic",     L"CTvWallLogic",
    L"CCameraControlLogic", L"CMatrixLogic",        L"CReconnectLogic",   L"CAttendMeetLogic",
    L"CCreateConfLogic",    L"CTemplateDlgLogic",   L"CPasswordBoxLogic",
};
static_assert(sizeof(kLogicClassNames) / sizeof(kLogicClassNames[0]) == 35);

// Records the creator of a logic class (a name of kLogicClassNames). False for an unknown
// name or a second creator of the same class; the first one stays.
bool ProvideLogicCreator(std::wstring_view className, AppFrame::LogicCreator creator);
// The creator provided for a class, or null.
AppFrame::LogicCreator GetProvidedLogicCreator(std::wstring_view className);

// Registers every provided creator with the logic factory, in the order of kLogicClassNames.
void RegisterLogics();

// In the page's .cpp: ZEL_PROVIDE_LOGIC(CLoginLogic). The program must link the page's
// object file (the console links its folders whole).
#define ZEL_PROVIDE_LOGIC(theClass)                                                  \
    namespace {                                                                      \
    [[maybe_unused]] const bool g_provided##theClass = ::ProvideLogicCreator(        \
        L## #theClass,                                                               \
        []() -> ::AppFrame::CNotifyUIImpl* { return new (std::nothrow) theClass; }); \
    }
