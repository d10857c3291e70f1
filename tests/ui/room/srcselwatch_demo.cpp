// The select-to-watch page on the SDL display for its screen test under Xvfb: its layout in a
// window of its own, its logic over a fake of its services that holds a server conference of
// rooms with Chinese names and a picture composition; screen 0 already watches a room by the
// server's monitor list. It prints where the rows, the screen items and the search box are in
// design pixels ("RECT <name> left top right bottom"), "READY", and "CLOUDVIEW <screen> <row
// name>" whenever a screen is assigned. With the argument "finger" the conference has forty
// rooms and the demo tells a finger's screen test about "ConfInfoList" (finger_demo.h).
#include <cstdio>
#include <string>

#include "duilib/DialogBuilder.h"
#include "duilib/ListUI.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/TouchListUI.h"
#include "duilib/WindowWnd.h"
#include "protocol/uimsgid.h"
#include "tests/common/finger_demo.h"
#include "tests/common/notify.h"
#include "tests/common/page_demo.h"
#include "tests/ui/room/srcselwatch_fake.h"
#include "uiframe/AppFrame.h"
#include "uiframe/ControlFunctions.h"
#include "win32/pump.h"
#include "win32/window.h"

namespace {

CSrcSelWatchLogic* g_pLogic = nullptr;

class CDemoServices : public sswtest::FakeSswServices {
public:
    void SelectCloudView(uint8_t byScreen, bool bSelect) override {
        FakeSswServices::SelectCloudView(byScreen, bSelect);
        if (g_pLogic == nullptr || !bSelect) return;
        std::printf("CLOUDVIEW %u %s\n", byScreen,
                    win32::WideToUtf8(sswtest::Text(g_pLogic->m_atScreenWatch[byScreen].m_achName))
                        .c_str());
        std::fflush(stdout);
    }
};

CDemoServices g_fake;

}  // namespace

int main(int argc, char** argv) {
    const bool finger = argc > 1 && std::string(argv[1]) == "finger";
    std::unique_ptr<win32::DisplayBackend> display = pagedemo::Open("srcselwatch_demo");
    if (display == nullptr) return 1;

    using sswtest::Mt;
    std::strcpy(g_fake.conf.m_achConfE164, "0512100");
    g_fake.mts = {Mt("1", L"本会场", "127.0.22.10", "0512001"), Mt("2", L"北京会场", "127.0.22.2"),
                  Mt("3", L"成都会场", "127.0.22.3"),           Mt("4", L"上海会场", "127.0.22.4"),
                  Mt("5", L"赵县会场", "127.0.22.5"),           Mt("6", L"安徽会场", "127.0.22.6")};
    for (int i = 7; finger && i <= 40; ++i) {
        const std::string n = std::to_string(i);
        g_fake.mts.push_back(
            Mt(n.c_str(), L"会场" + std::to_wstring(i), ("127.0.22." + n).c_str()));
    }
    g_fake.mxrMode = 1;
    g_fake.avPorts[0] = sswtest::Port(127, 0, 22, 10, 7000);
    g_fake.avPorts[1] = sswtest::Port(127, 0, 22, 10, 7002);
    g_fake.avPorts[2] = sswtest::Port(127, 0, 22, 10, 7004);
    g_fake.monitors = {sswtest::Monitor(1, "4", "127.0.22.10", 7000)};

    pagedemo::CHostWnd host(L"srcselwatch.xml");
    if (!host.Show("srcselwatch_demo", 1920, 1121)) {
        return 1;
    }
    DuiLib::CPaintManagerUI* pm = &host.m_pm;
    CSrcSelWatchLogic logic(g_fake);
    g_pLogic = &logic;
    logic.SetPaintManager(pm);
    pm->AddNotifier(&logic);
    bool handled = false;
    logic.MessageHandler(UI_CLOUD_SEL_VIEW_LOGIN_STATE_NTY, 0, 1, handled);
    zel_test::NotifyMayRemove(*pm, AppFrame::FindControl(pm, L"SrcSelWatchLayout"), L"windowinit");
    win32::PumpUntilIdle();

    auto* list = static_cast<DuiLib::CTouchListUI*>(
        AppFrame::FindControl(pm, L"ConfInfoList")->GetInterface(L"TouchList"));
    for (int i = 0; i < list->GetCount(); ++i)
        pagedemo::PrintRect("row" + std::to_string(i), list->GetItemAt(i)->GetPos());
    auto* screens = static_cast<DuiLib::CListUI*>(
        AppFrame::FindControl(pm, L"SelConfInfoList")->GetInterface(L"List"));
    for (int i = 0; i < screens->GetCount(); ++i)
        pagedemo::PrintRect("screen" + std::to_string(i), screens->GetItemAt(i)->GetPos());
    pagedemo::PrintRect("EdtSearch", AppFrame::FindControl(pm, L"EdtSearch")->GetPos());
    std::printf("READY\n");
    std::fflush(stdout);
    if (!finger) return pagedemo::Loop();
    fingerdemo::CFingerWatch watch(*pm, L"ConfInfoList",
                                   {{"name", L"AddrEntryName"}, {"tick", L"BtnRoomSel"}});
    return pagedemo::Loop();
}
