// The part of the login page's services that the window framework itself answers: windows by
// name through the window manager and the console's mode from CUIDataMgr. The terminal facade
// derives from it and adds the connection, the login result, the self-inspection request, the
// message box and the event bus.
#pragma once

#include "app/LoginLogic.h"

class CLoginWindowServices : public ILoginServices {
 public:
  // True while "MessageBoxDlg" exists and is visible.
  bool IsMessageBoxVisible() override;
  // Nothing without a window manager.
  void ShowWindow(std::wstring_view name, bool bShow) override;
  bool IsDesktopMode() override;
};
