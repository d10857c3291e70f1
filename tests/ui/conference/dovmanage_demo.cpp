// The room overview on the SDL display for its screen test under Xvfb: the start window's
// layout with the overview shown, its logic over a fake of its services that holds a running
// multipoint conference: the left screen shows the dual stream, the middle one watches another
// room, the right one shows the room itself and is selected with its options. The clock runs on
// the real clock. It prints where the screens and the clock are in design pixels
// ("RECT <name> left top right bottom") and "READY".
#include <cstdio>
#include <ctime>
#include <string>

#include "duilib/DialogBuilder.h"
#include "duilib/DisplayChoice.h"
#include "duilib/ListUI.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/WindowWnd.h"
#include "tests/common/notify.h"
#include "tests/ui/conference/dovmanage_fake.h"
#include "tests/common/page_demo.h"
#include "uiframe/AppFrame.h"
#include "uiframe/ControlFunctions.h"
#include "win32/display.h"
#include "win32/pump.h"
#include "win32/systime.h"
#include "win32/window.h"

namespace {

dovtest::FakeDovServices g_fake;

TUrlInspection Watch(const char* src, const char* dst) {
    TUrlInspection i{};
    i.wSrcType = 1;
    std::strncpy(i.achSrcMtId, src, sizeof i.achSrcMtId - 1);
    std::strncpy(i.achDstMtId, dst, sizeof i.achDstMtId - 1);
    return i;
}

TUrlMonitor MonitorAt(const char* src, const char* ip, uint16_t port) {
    TUrlMonitor m{};
    m.wSrcType = 1;
    std::strncpy(m.achSrcMtId, src, sizeof m.achSrcMtId - 1);
    std::strncpy(m.achDstIp, ip, sizeof m.achDstIp - 1);
    m.wDstPort = port;
    return m;
}

}  // namespace

int main() {
    std::unique_ptr<win32::DisplayBackend> display = pagedemo::Open("dovmanage_demo");
    if (display == nullptr) return 1;

    // The conference: started an hour, a minute and five seconds ago, quantum encrypted.
    g_fake.InConf(emCallType_Conf);
    g_fake.status.m_emWQEncryptType = emWQEncryptTypeQt;
    std::strcpy(g_fake.conf.m_achConfE164, "0512001");
    g_fake.screens = {dovtest::Screen(0, emPic_Dual, "Left screen"),
                      dovtest::Screen(1, emPic_SelView, "Middle screen"),
                      dovtest::Screen(2, emPic_Local, "Right screen")};
    g_fake.rcvDual = true;
    g_fake.seat = 1;
    g_fake.account = "0512001";
    g_fake.mts = {dovtest::Mt("7", "Own room", "0512001"), dovtest::Mt("9", "Room B", "0512009"),
                  dovtest::Mt("5", "Room C", "0512005"), dovtest::Mt("6", "Room D", "0512006")};
    const uint8_t ip[4] = {127, 0, 22, 11};
    std::memcpy(&g_fake.avPorts[1].m_dwIP, ip, sizeof ip);
    g_fake.avPorts[1].m_dwPort = 7002;
    g_fake.monitors = {MonitorAt("9", "127.0.22.11", 7002)};
    // A select-view of another room, not of this one.
    g_fake.inspections = {Watch("5", "9")};

    pagedemo::CHostWnd host(L"zel.xml");
    if (!host.Show("dovmanage_demo", 1920, 1200)) {
        return 1;
    }
    DuiLib::CPaintManagerUI* pm = &host.m_pm;
    AppFrame::SetControlVisible(false, pm, L"PageLogin");
    AppFrame::SetControlVisible(true, pm, L"PageDovManage");
    pm->DoCase(L"caseShowDovManage");
    AppFrame::SetControlText(L"Demo Room", pm, L"StcRoomName");
    CDovManageLogic logic(g_fake);
    logic.SetPaintManager(pm);
    pm->AddNotifier(&logic);
    logic.InitScreenList();

    // The conference starts (the start time relative to the wall clock).
    const int64_t seconds = static_cast<int64_t>(time(nullptr));
    g_fake.conf.m_tStartTime = seconds - 3665;
    bool handled = false;
    logic.MessageHandler(0x942, 1, 0, handled);  // the conference state
    logic.MessageHandler(0x951, 0, 0, handled);  // the speaking seat
    logic.MessageHandler(0x952, 0, 1, handled);  // muted
    logic.MessageHandler(0xA00, 1, 0, handled);  // in the terminal's audio mix
    TUrlConfInfo conf{};
    std::strcpy(conf.achConfId, "0512001");
    std::strcpy(conf.achName, "Weekly review");
    g_fake.confLists[1] = {conf};
    logic.MessageHandler(0xA1E, 1, 0, handled);  // its name on the server's list
    g_fake.mts.push_back(dovtest::Mt("8", "Room E", "0512008", 1, 0));
    logic.MessageHandler(0x91B, 0, 0, handled);  // the rooms online
    // The right screen tapped: selected, its options shown.
    auto* list = dynamic_cast<DuiLib::CListUI*>(AppFrame::FindControl(pm, L"DovScreenList"));
    zel_test::NotifyMayRemove(*pm, list->GetItemAt(2), L"itemclick");
    win32::PumpUntilIdle();

    for (int k = 0; k < list->GetCount(); ++k)
        pagedemo::PrintRect("screen" + std::to_string(k), list->GetItemAt(k)->GetPos());
    for (const wchar_t* name : {L"StcConfTime", L"StcConfName", L"btnSpeakSeat2"})
        pagedemo::PrintRect(win32::WideToUtf8(name), AppFrame::FindControl(pm, name)->GetPos());
    std::printf("READY\n");
    std::fflush(stdout);

    return pagedemo::Loop();
}
