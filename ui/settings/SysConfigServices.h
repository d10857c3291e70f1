// CSysConfigServices: the settings menu's services as the running console has them: the main
// frame's title and tabs, CUIDataMgr's back-page name and the custom settings page.
#pragma once

#include "ui/settings/SysConfigLogic.h"

class CSysConfigServices : public CPageServices<ISysConfigServices> {
public:
    void SetFrameTitle(std::wstring_view title, std::wstring_view image) override;
    void UpdateTitleTabs(std::wstring_view window, bool bShow) override;
    void SetCurBackName(std::wstring_view window) override;
    void ApplyLoginUserCase() override;
    void LeaveMenu() override;
};
