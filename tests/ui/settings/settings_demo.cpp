// The call settings page or the user management page on the SDL display, for their screen
// tests under Xvfb, with services that answer as a terminal would:
//   settings_demo callcfg   the call settings in edit mode, AES chosen and a key typed (masked);
//   settings_demo users     the user list (logged in as "admin") with its letter index, the add
//                           panel open and a password typed, its live hints shown;
//   settings_demo fingers   the user list of forty users, for a finger's screen test of the list
//                           (tests/common/finger_demo.h).
// It prints "READY" once the page is drawn in its place.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "tests/common/finger_demo.h"
#include "tests/common/notify.h"
#include "tests/common/page_demo.h"
#include "app/ZelMsgManager.h"
#include "duilib/ControlUI.h"
#include "duilib/DisplayChoice.h"
#include "duilib/PaintManagerUI.h"
#include "ui/settings/ConfCallCfgLogic.h"
#include "ui/settings/UserManagerLogic.h"
#include "uiframe/AppFrame.h"
#include "uiframe/AppWindow.h"
#include "uiframe/ControlFunctions.h"
#include "win32/display.h"
#include "win32/pump.h"
#include "win32/window.h"

namespace {

using pagedemo::Wm;

// Base of both fake services, holding the answers that do not depend on the page. Deriving from
// CPageServices<I> lets one template serve two different interfaces.
template <class I>
class DemoPageServices : public CPageServices<I> {
public:
    // Answers yes at once without drawing a box, so a question from the page cannot cover the
    // screen or wait for an operator who is not there.
    bool ShowMessageBox(const std::wstring&, bool, const std::wstring&,
                        const std::wstring&) override {
        return true;
    }
    void ShowTouchKeyboard() override {}
};

// Fixed call settings. The setters drop their argument, so the getters go on giving the same
// values after a save.
class DemoCallServices : public DemoPageServices<IConfCallCfgServices> {
public:
    bool IsInConference() override { return false; }
    TWQVidForamt GetVideoFormat() override { return {emWQH264HP, emWQVHD1080p1920x1080, 60}; }
    TWQVidForamt GetDualVideoFormat() override { return {emWQH264BP, emWQVGA1600x1200, 60}; }
    uint16_t GetCallRate() override { return 4096; }
    uint16_t GetDualCallRate() override { return 2048; }
    TWQPollInfo GetConfPoll() override { return {1, 30}; }
    uint32_t GetConfDis() override { return 1; }
    EmWqAudioFormat GetAudioFormat() override { return emWQAMpegAACLD; }
    // The struct is reset before the type is set, so nothing the caller left in it, such as an old
    // key, reaches the page: it gets AES with a blank key.
    void GetEncryptInfo(TWqEncryptKey& out) override {
        out = TWqEncryptKey{};
        out.emWQEncryptType = emWQEncryptTypeAES;
    }
    uint16_t SetVideoFormat(const TWQVidForamt&) override { return 0; }
    uint16_t SetDualVideoFormat(const TWQVidForamt&) override { return 0; }
    uint16_t SetCallRate(uint16_t) override { return 0; }
    uint16_t SetDualCallRate(uint16_t) override { return 0; }
    uint16_t SetAudioFormat(EmWqAudioFormat) override { return 0; }
    uint16_t SetEncryptInfo(const TWqEncryptKey&) override { return 0; }
    void LeavePage() override {}
    void AddMsg(const std::wstring&) override {}
};

class DemoUserServices : public DemoPageServices<IUserManagerServices> {
public:
    // Clears the array first, so a second load gives the same list instead of doubling it. The
    // names are deliberately unsorted and spread over several initials, which gives the letter
    // index something to group.
    void ReloadUserList(CUserInfoArray& out) override {
        out.RemoveAll();
        for (const char* name : {"admin", "Superadmin", "operator", "bob", "carol", "dave", "guest",
                                 "zhang", "li", "wang", "helen"}) {
            CUserFullInfo u;
            u.SetName(name);
            (void)out.Append(&u, 1);
        }
        // The eleven fixed names come first, so counting from 12 to 40 adds 29 more and makes
        // forty. With m_bMany false the condition fails at once and the list stays at eleven.
        for (int i = 12; m_bMany && i <= 40; ++i) {
            CUserFullInfo u;
            u.SetName(("user" + std::to_string(i)).c_str());
            (void)out.Append(&u, 1);
        }
    }
    bool m_bMany = false;
    // Must be one of the names ReloadUserList gives, so that the logged-in user is found in the
    // list.
    std::string GetLoginUserName() override { return "admin"; }
    uint16_t AddUser(CUserFullInfo&) override { return 0; }
    uint16_t ChangePWD(CUserFullInfo&) override { return 0; }
    uint16_t DelUser(CUserFullInfo&) override { return 0; }
    bool IsUserPassword(const std::string&, const std::string&) override { return false; }
    TWqPasswordUpdateInfo GetPasswordUpdateInfo() override { return {}; }
    void SetPasswordUpdateInfo(const TWqPasswordUpdateInfo&) override {}
    void LeavePage() override {}
    void AddMsg(const std::wstring&) override {}
};

// At namespace scope because the page makers below are plain functions without arguments and have
// no other way to reach them. main also sets m_bMany through g_users.
DemoCallServices g_call;
DemoUserServices g_users;

AppFrame::CNotifyUIImpl* MakeCallPage() {
    return new CConfCallCfgLogic(g_call);
}

AppFrame::CNotifyUIImpl* MakeUserPage() {
    return new CUserManagerLogic(g_users);
}

// A control that is not found is skipped silently, so a renamed control shows up only as a wrong
// screen, not as an error here.
void Notify(DuiLib::CPaintManagerUI* pm, const wchar_t* control, const wchar_t* type) {
    if (DuiLib::CControlUI* c = AppFrame::FindControl(pm, control))
        zel_test::NotifyMayRemove(*pm, c, type);
}

void Type(DuiLib::CPaintManagerUI* pm, const wchar_t* control, const wchar_t* text) {
    if (DuiLib::CControlUI* c = AppFrame::FindControl(pm, control)) c->SetText(text);
}

}  // namespace

int main(int argc, char** argv) {
    // "fingers" sets both flags, "users" only the second; no argument or an unknown one falls
    // through to the call settings.
    const bool finger = argc > 1 && std::strcmp(argv[1], "fingers") == 0;
    const bool users = finger || (argc > 1 && std::strcmp(argv[1], "users") == 0);
    // Set before the page exists, so its first load of the list already has the right length.
    g_users.m_bMany = finger;
    std::unique_ptr<win32::DisplayBackend> display = pagedemo::Open("settings_demo");
    if (display == nullptr) return 1;
    // Both makers are registered before the window is shown, so that the page is built on the fake
    // services.
    AppFrame::ILogicFactory::GetInstance()->RegisterLogic(L"CConfCallCfgLogic", &MakeCallPage);
    AppFrame::ILogicFactory::GetInstance()->RegisterLogic(L"CUserManagerLogic", &MakeUserPage);
    IZelMsgManager::CreateInstance<CZelMsgManager>();

    const wchar_t* window = users ? L"UserManagerDlg" : L"ConfCallCfgDlg";
    if (!pagedemo::ShowOverStart("settings_demo", window)) return 1;
    win32::PumpUntilIdle();
    DuiLib::CPaintManagerUI* pm = &Wm()->GetWindow(window)->GetPaintManager();
    // The finger run leaves the add panel closed, so the list stays free for dragging.
    if (users && !finger) {
        Notify(pm, L"BtnAdd", L"click");
        Type(pm, L"EditName", L"guest2");
        Notify(pm, L"edtUserPasswdSet", L"setfocus");
        Type(pm, L"edtUserPasswdSet", L"abc_1234");  // its "textchanged" gives the hints
        // Two characters short of the password above, so the fields differ when the focus leaves
        // this one.
        Type(pm, L"edtCheckUserPasswdSet", L"abc_12");
        Notify(pm, L"edtCheckUserPasswdSet", L"killfocus");
    } else if (!users) {
        // Edit mode comes first; the option and the key are then changed as an operator would do
        // it.
        Notify(pm, L"BtnFixOrCancel", L"click");
        AppFrame::SetOptionSelected(true, pm, L"CheckIsAESPassword");
        Type(pm, L"edtAESPassword", L"SecretKey");
    }
    win32::PumpUntilIdle();
    std::printf("READY\n");
    // Output to a pipe is buffered, and the loop below keeps the process running, so without the
    // flush a waiting test might not see the line.
    std::fflush(stdout);
    if (!finger) return pagedemo::Loop();
    // A local of main, so it lives until the loop returns.
    fingerdemo::CFingerWatch watch(*pm, L"UserList",
                                   {{"name", L"UserItemName"}, {"tick", L"CheckBoxItemSel"}});
    return pagedemo::Loop();
}
