// A console without a display for the quit test: the start window with the main frame and its
// real services (the message box's answer comes from the first argument, "ok" or "cancel"),
// the real facade and session. With a second argument it first logs in to that terminal
// address (admin/admin123). It then waits for a line on standard input, clicks "BtnQuit" and,
// when still running, prints "STILL RUNNING" and keeps its message loop until it is stopped.
#include <poll.h>

#include <cstdio>
#include <string>

#include "app/CommonInterface.h"
#include "app/LogicRegistry.h"
#include "app/LoginServices.h"
#include "app/MainFrameServices.h"
#include "tests/app/shell_logic_util.h"
#include "app/UIDataMgr.h"
#include "app/ZelMsgManager.h"
#include "duilib/PaintManagerUI.h"
#include "tests/common/notify.h"
#include "uiframe/AppFrame.h"
#include "uiframe/AppWindow.h"
#include "uiframe/ControlFunctions.h"
#include "win32/codepage.h"
#include "win32/pump.h"

namespace {

class AnsweringServices : public CMainFrameServices {
public:
    AnsweringServices(bool ok)
        : CMainFrameServices(CCommonInterface::GetInstance(), nullptr), m_bOk(ok) {}
    bool ShowMessageBox(const std::wstring& text, bool bShowCancel) override {
        std::printf("QUESTION %s%s\n", win32::WideToUtf8(text).c_str(),
                    bShowCancel ? " [cancel]" : "");
        std::fflush(stdout);
        return m_bOk;
    }

private:
    bool m_bOk;
};

class FacadeUI : public IFacadeUI {
public:
    void PostToBus(uint32_t m, win32::WPARAM w, win32::LPARAM l) override { PostUIMsg(m, w, l); }
    bool AskQuestion(const wchar_t*, bool) override { return false; }
};

void Nap() {
    pollfd none{-1, 0, 0};
    poll(&none, 1, 5);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    std::string skin = std::string(ZEL_SOURCE_DIR) + "/skin/";
    DuiLib::CPaintManagerUI::SetResourcePath(win32::Utf8ToWide(skin));
    AppFrame::InitAppFrame(nullptr);
    RegisterLogics();
    apptest::ShellSlot().Provide();
    IZelMsgManager::CreateInstance<CZelMsgManager>();
    static FacadeUI facadeUI;
    CCommonInterface::SetFacadeUI(&facadeUI);
    CCommonInterface* facade = CCommonInterface::GetInstance();
    facade->InitSession();
    static CLoginServices loginServices(facade);
    apptest::LoginSlot().Set(&loginServices);
    static AnsweringServices services(std::string(argv[1]) == "ok");
    apptest::ShellSlot().Set(&services);
    CUIDataMgr::GetInstance()->m_bPcVersion = 1;
    AppFrame::IWindowManager* wm = AppFrame::IWindowManager::GetInstance();
    if (!wm->ShowWindow(L"zel")) return 3;
    AppFrame::CAppWindow* zel = wm->GetWindow(L"zel");
    CZelMsgManager::GetInstance()->AddWindow(zel->GetHWND());
    win32::PumpUntilIdle();
    DuiLib::CPaintManagerUI* pm = &zel->GetPaintManager();
    if (argc > 3) {
        AppFrame::SetControlText(win32::Utf8ToWide(argv[3]), pm, L"EdIp");
        AppFrame::SetControlText(L"admin", pm, L"EdUserName");
        AppFrame::SetControlText(L"admin123", pm, L"EdPassword");
        zel_test::NotifyMayRemove(*pm, AppFrame::FindControl(pm, L"BtnLogin"), L"click");
    }
    std::printf("READY\n");
    std::fflush(stdout);
    while (access(argv[2], F_OK) != 0) {
        win32::PumpUntilIdle();
        Nap();
    }
    zel_test::NotifyMayRemove(*pm, AppFrame::FindControl(pm, L"BtnQuit"), L"click");
    std::printf("STILL RUNNING\n");
    std::fflush(stdout);
    for (;;) {
        win32::PumpUntilIdle();
        Nap();
    }
}
