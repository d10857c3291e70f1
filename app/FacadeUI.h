// IFacadeUI: what the two facades (the terminal's CCommonInterface and the server's
// CCurlInterface) need of the console's user interface: the UI event bus, to which their hidden
// windows hand the controllers' ids, and the message box for the questions the terminal facade
// asks itself. The console gives each facade the same object at start-up (SetFacadeUI); until
// then the ids are dropped and every question counts as declined. Tests give them a stub.
// Called on the UI thread only.
#pragma once

#include <cstdint>

#include "win32/types.h"

class IFacadeUI {
public:
    virtual ~IFacadeUI() = default;
    virtual void PostToBus(uint32_t dwMsg, win32::WPARAM wParam, win32::LPARAM lParam) = 0;
    // The modal question box; true for OK.
    virtual bool AskQuestion(const wchar_t* szText, bool bShowCancel) = 0;
};
