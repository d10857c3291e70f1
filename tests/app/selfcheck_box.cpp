// Opens the self-inspection box with the real skin on the SDL display, as the console shows it
// after the terminal's report, for the screen test on Xvfb (selfinspect_xvfb_test.cpp).
//   selfcheck_box <skin folder> <terminal address>
// Logs in to the (simulated) terminal as admin, takes the instance login, asks for the
// self-inspection, waits for the answer and runs the box until it is closed or the process is
// ended, printing "SHOWN" once the box is open. Exit status 1 when a step fails (the step is
// printed).
#include <arpa/inet.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "app/CommonInterface.h"
#include "app/LogicRegistry.h"
#include "app/MessageBox.h"
#include "app/UIDataMgr.h"
#include "app/ZelMsgManager.h"
#include "duilib/DisplayChoice.h"
#include "duilib/PaintManagerUI.h"
#include "protocol/uimsgid.h"
#include "session/zelcenterctrlif.h"
#include "uiframe/AppFrame.h"
#include "win32/codepage.h"
#include "win32/display.h"
#include "win32/pump.h"
#include "win32/window.h"

namespace {

bool g_bInspected = false;
bool g_bRoomList = false;

class CHarnessUI : public IFacadeUI {
public:
    void PostToBus(uint32_t m, win32::WPARAM w, win32::LPARAM l) override {
        if (m == UI_SELF_INSPECTION_IND) g_bInspected = true;
        if (m == UI_ZV_LIST_NTY) g_bRoomList = true;
        (void)PostUIMsg(m, w, l);
    }
    bool AskQuestion(const wchar_t*, bool) override { return false; }
};

bool PumpUntil(bool (*done)(), int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        win32::PumpUntilIdle();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

// Prints "SHOWN" once the box is open: run by a thread timer inside the box's own loop.
void AnnounceShown(win32::HWND, win32::UINT, win32::UINT_PTR id, win32::DWORD) {
    if (!IsMessageBoxOpen()) return;
    win32::KillTimer(nullptr, id);
    std::printf("SHOWN\n");
    std::fflush(stdout);
}

int Fail(const char* step) {
    std::printf("FAILED %s\n", step);
    std::fflush(stdout);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return Fail("usage: selfcheck_box <skin folder> <terminal address>");
    std::string error;
    std::unique_ptr<win32::DisplayBackend> display =
        DuiLib::CreateDisplay(DuiLib::DisplayChoice::Sdl, &error);
    if (display == nullptr) return Fail(("display: " + error).c_str());
    win32::SetDisplayBackend(display.get());
    DuiLib::CPaintManagerUI::SetResourcePath(win32::Utf8ToWide(argv[1]));
    AppFrame::InitAppFrame(nullptr);
    RegisterLogics();
    auto* bus = new CZelMsgManager;
    CUIDataMgr::GetInstance()->m_bPcVersion = 1;
    static CHarnessUI ui;
    CCommonInterface::SetFacadeUI(&ui);
    CCommonInterface* facade = CCommonInterface::GetInstance();
    facade->InitSession();
    SetMessageBoxSession(facade);

    in_addr a{};
    if (inet_pton(AF_INET, argv[2], &a) != 1) return Fail("address");
    if (facade->Connect(ntohl(a.s_addr), L"admin", L"admin123") != 0) return Fail("connect");
    if (!PumpUntil([] { return g_bRoomList; }, 60000)) return Fail("login");
    facade->JoinConnectThreads();
    CZelCenterCtrlIF* center = facade->GetCenterCtrlIF();
    if (center == nullptr || center->SetSelfInspection(0) != 0) return Fail("self-inspection");
    if (!PumpUntil([] { return g_bInspected; }, 60000)) return Fail("self-inspection answer");

    (void)win32::SetTimer(nullptr, 0, 10, AnnounceShown);
    (void)ShowSelfInspectionBox();
    SetMessageBoxSession(nullptr);
    (void)facade->Disconnect();
    delete bus;
    return 0;
}
