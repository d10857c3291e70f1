// The page handlers that the pages of the conference, media, address-book, room and settings
// areas share. A page's map binds its own member (OnCreate, OnEditSetFocus, OnDestroy, OnInit
// ...), whose body is one call of the function here with the page's paint manager and services:
//
//   bool CConfMsgDlgLogic::OnCreate(DuiLib::TNotifyUI&) {
//       return PageOnCreate(GetPaintManager(), m_services);
//   }
//
// UI thread only.
#pragma once

#include "app/PageServices.h"

namespace DuiLib {
class CPaintManagerUI;
}

// "windowcreate": registers the page's window with the UI event bus and moves it to its home
// place (x 0, y 79 design pixels, scaled with the layouts and truncated) without resizing or
// activating it. Returns false (the notification is not consumed).
bool PageOnCreate(DuiLib::CPaintManagerUI* pm, IPageServices& services);

// UI_EDIT_SET_FOCUS (an edit took the focus): shows the touch keyboard. Returns true.
bool PageOnEditSetFocus(IPageServices& services);

// "windowdestroy": takes the page's window out of the UI event bus. Returns true.
bool PageOnDestroy(DuiLib::CPaintManagerUI* pm, IPageServices& services);

// The handler that does nothing and reports the notification handled.
inline bool PageDoNothing() {
    return true;
}
