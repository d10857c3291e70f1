// The registry of the console's logic classes. Each page's source provides the creator of its
// logic class with ZEL_PROVIDE_PAGE (a page handed its services) or ZEL_PROVIDE_LOGIC (the
// shell's own windows), at static initialisation; RegisterLogics hands the
// creators to AppFrame's logic factory in the fixed order of kLogicClassNames, once, during
// start-up and before any window exists. A class whose page is not part of the program has no
// creator and is not registered, so a window that names it binds no object of it.
#pragma once

#include <new>
#include <string_view>
#include <utility>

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

// The console's services of a page class: one object per services class, made on first use and
// kept to the end of the process (every logic object of the class shares it; it holds no state
// of its own and looks the facades up at each call).
template <class TServices>
TServices& SharedPageServices() {
    static TServices* s_pServices = new TServices;
    return *s_pServices;
}

// A page object made before any window binds its class (a page that others reach through its
// singleton early, as the pages reach the message log): kept aside here and handed to the first
// window that binds the class, which owns it from then on.
template <class TLogic>
TLogic*& PendingPageLogic() {
    static TLogic* s_pLogic = nullptr;
    return s_pLogic;
}

// The page's object: the singleton when one exists, else one made now through the logic factory
// (null before start-up registered the class) and kept for its window.
template <class TLogic>
TLogic* GetOrMakePageLogic(std::wstring_view className) {
    if (TLogic* logic = TLogic::GetInstance()) return logic;
    AppFrame::ILogicFactory* factory = AppFrame::ILogicFactory::GetInstance();
    if (factory == nullptr) return nullptr;
    auto* logic = static_cast<TLogic*>(factory->CreateLogic(className));
    PendingPageLogic<TLogic>() = logic;
    return logic;
}

// In the page's .cpp: ZEL_PROVIDE_PAGE(CConfMsgDlgLogic, CConfMsgDlgServices). The factory makes
// the logic with the console's services as its constructor argument: a page never looks its
// services up, and a test makes the logic with fakes instead. A window that binds the class
// takes the object made early (GetOrMakePageLogic) when there is one. The program links the
// page's folder whole (see the ui/ folders' CMake).
#define ZEL_PROVIDE_PAGE(theClass, theServices)                                           \
    namespace {                                                                           \
    [[maybe_unused]] const bool g_provided##theClass =                                    \
        ::ProvideLogicCreator(L## #theClass, []() -> ::AppFrame::CNotifyUIImpl* {         \
            if (theClass* early = std::exchange(::PendingPageLogic<theClass>(), nullptr)) \
                return early;                                                             \
            return new (std::nothrow) theClass(::SharedPageServices<theServices>());      \
        });                                                                               \
    }
