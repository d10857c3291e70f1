// The fixture of the main frame's tests (mainframe_*_test.cpp): the shipped skin's start window,
// headless, the frame's logic and the login page's bound to the layout, the rest of the console
// a recording fake (windows, session, controllers, server conference, message box, bus), the
// page links recorded, the UI clock and the local time virtual.
#pragma once

#include "app/MainFrameLogic.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <tuple>
#include <string>
#include <vector>

#include "app/ConfIni.h"
#include "app/LoginLogic.h"
#include "app/ReconnectLogic.h"
#include "app/PageLinks.h"
#include "app/UIDataMgr.h"
#include "app/UIMsgDef.h"
#include "app/VersionText.h"
#include "duilib/ControlUI.h"
#include "duilib/DialogBuilder.h"
#include "duilib/OptionUI.h"
#include "duilib/PaintManagerUI.h"
#include "protocol/uimsgid.h"
#include "session/dovsessionctrlif.h"
#include "tests/common/notify.h"
#include "tests/win32/test_util.h"
#include "uiframe/CaseManager.h"
#include "uiframe/ControlFunctions.h"
#include "win32/clock.h"
#include "win32/codepage.h"
#include "win32/profile.h"
#include "win32/pump.h"
#include "win32/systime.h"

namespace mainframetest {

// Everything the frame asked of the console, one line per call.
class FakeFrameServices : public IMainFrameServices {
public:
    // The mode is read from the singleton on each call, not kept in the fake. A test that changes
    // m_bPcVersion therefore switches this class and QuietLoginServices at the same moment, even
    // between two messages.
    bool IsDesktopMode() override { return CUIDataMgr::GetInstance()->m_bPcVersion != 0; }
    // Besides the log line, the last state is kept per name, and IsWindowVisible answers from it.
    // Only ShowWindow changes that state; the three slide calls below are logged and nothing more,
    // so a window that slid in still counts as hidden here.
    void ShowWindow(std::wstring_view name, bool bShow) override {
        Log(L"show " + std::wstring(name) + (bShow ? L" 1" : L" 0"));
        visible[std::wstring(name)] = bShow;
    }
    // A name that was never shown counts as hidden. The lookup uses find, so a question adds no
    // entry to the map; a test can also write the map directly to set the scene.
    bool IsWindowVisible(std::wstring_view name) override {
        auto it = visible.find(std::wstring(name));
        return it != visible.end() && it->second;
    }
    void SlideWindowLeft(std::wstring_view name, bool bIn) override {
        Log(L"slideleft " + std::wstring(name) + (bIn ? L" 1" : L" 0"));
    }
    void SlideWindowBottom(std::wstring_view name, bool bIn) override {
        Log(L"slidebottom " + std::wstring(name) + (bIn ? L" 1" : L" 0"));
    }
    void SlideWindowScreenLeft(std::wstring_view name, bool bIn) override {
        Log(L"slidescreen " + std::wstring(name) + (bIn ? L" 1" : L" 0"));
    }
    void ResetWindowPos(std::wstring_view name) override { Log(L"home " + std::wstring(name)); }
    void DoCase(std::wstring_view window, std::wstring_view caseName) override {
        Log(L"case " + std::wstring(window) + L" " + std::wstring(caseName));
    }
    // Returns at once, with no message loop, so the caller goes on as after a box that ended with
    // true. The log line is the only trace.
    bool DoModal(std::wstring_view name) override {
        Log(L"modal " + std::wstring(name));
        return true;
    }
    DuiLib::CControlUI* FindControl(std::wstring_view, std::wstring_view) override {
        return nullptr;
    }
    bool HasSession() override { return true; }
    uint32_t Connect(uint32_t dwIp, const std::wstring& user,
                     const std::wstring& password) override {
        wchar_t ip[16];
        std::swprintf(ip, 16, L"%08x", dwIp);
        Log(L"connect " + std::wstring(ip) + L" " + user + L" " + password);
        return connectResult;
    }
    bool IsConnected() override { return connected; }
    void Disconnect() override { Log(L"disconnect"); }
    void ConnectNubo(uint32_t dwIp, uint32_t dwPort) override {
        Log(L"nubo " + std::to_wstring(dwIp) + L":" + std::to_wstring(dwPort));
    }
    void WantExit() override { Log(L"wantexit"); }
    void ExitNoReconnect() override { Log(L"exitnoreconnect"); }
    // A fixed name, so that a test can tell that a user came from here and not from the message it
    // sent.
    std::string GetLoginUserName() override { return "tablet-user"; }
    void SetFacadeLoginUser(const std::string& user) override {
        Log(L"facadeuser " + win32::Utf8ToWide(user));
    }
    uint32_t GetLoginIP() override { return loginIp; }
    void SetDataConf(bool bOn) override { dataConf = bOn; }
    bool IsDataConf() override { return dataConf; }
    int32_t GetConfState() override { return confState; }
    // This getter and the similar ones below copy a public field and report success, so a test
    // fills the field before it sends the message. GetChairManMt alone takes its answer from a
    // flag.
    bool GetConfInfo(TQemConfInfo& out) override {
        out = conf;
        return true;
    }
    bool IsChair() override { return chair; }
    bool GetQalReason(TWQQalReasonInd& out) override {
        out = reason;
        return true;
    }
    bool GetJoinConfReq(TWqConfEpInfo& out) override {
        out = joinReq;
        return true;
    }
    // Replies are kept whole, apart from the call log, so that a test can look at their fields.
    void ReplyJoinConf(const TWqConfEpInfo& info) override { replies.push_back(info); }
    bool GetDovInfo(TWQDovInfo& out) override {
        out = dovInfo;
        return true;
    }
    bool GetSelfInspectionInfo(TWQSelfInspectionInfo& out) override {
        out = inspection;
        return true;
    }
    // The copy is made even when haveServerConf is false; only the return value tells the caller
    // that there is no such conference.
    bool GetChairManMt(TUrlMtInfo& out) override {
        out = chairMt;
        return haveServerConf;
    }
    bool IsServerLogin() override { return serverLogin; }
    // Counted and not logged: a refresh leaves the exact comparisons of the call log undisturbed.
    void RefreshConfUI() override { ++refreshes; }
    // The suffix " [cancel]" marks a box that offers a cancel button, so one string comparison
    // checks both the text and the buttons. The answer is boxAnswer, true unless a test changes
    // it.
    bool ShowMessageBox(const std::wstring& text, bool bShowCancel) override {
        boxes.push_back(text + (bShowCancel ? L" [cancel]" : L""));
        return boxAnswer;
    }
    // All three values are written in decimal, so the expected lines hold the message's number, as
    // in "post 2575 0 0". Nothing is delivered: what the message would set off does not happen in
    // these tests.
    void PostToAllWindows(uint32_t msg, uintptr_t w, intptr_t l) override {
        Log(L"post " + std::to_wstring(msg) + L" " + std::to_wstring(w) + L" " +
            std::to_wstring(l));
    }
    void Quit() override { Log(L"quit"); }

    void Log(std::wstring line) { calls.push_back(std::move(line)); }
    // Matches a whole line anywhere in the log and says nothing about order. Where order matters,
    // the tests compare the calls vector itself or its last element.
    bool Called(const std::wstring& line) const {
        for (const std::wstring& c : calls)
            if (c == line) return true;
        return false;
    }
    // With start position 0, rfind can match only at the beginning of the line, which makes this a
    // prefix test. It serves lines whose tail does not matter, such as "connect ".
    bool CalledStarting(const std::wstring& prefix) const {
        for (const std::wstring& c : calls)
            if (c.rfind(prefix, 0) == 0) return true;
        return false;
    }

    // Grows over the whole test, in call order; tests clear it before the step whose calls they
    // compare.
    std::vector<std::wstring> calls;
    std::map<std::wstring, bool> visible;
    std::vector<std::wstring> boxes;
    std::vector<TWqConfEpInfo> replies;
    uint32_t connectResult = 0;
    bool connected = false;
    bool boxAnswer = true;
    bool dataConf = false;
    bool chair = true;
    bool haveServerConf = true;
    bool serverLogin = false;
    uint32_t loginIp = 0x7F001C01;
    int32_t confState = 2;
    int refreshes = 0;
    TQemConfInfo conf;
    TWQQalReasonInd reason{};
    TWqConfEpInfo joinReq{};
    TWQDovInfo dovInfo{};
    TWQSelfInspectionInfo inspection{};
    TUrlMtInfo chairMt{};
};

// The login page's services, only so that its bound logic has them.
class QuietLoginServices : public ILoginServices {
public:
    uint32_t Connect(uint32_t, const std::wstring&, const std::wstring&) override { return 0; }
    bool GetLoginResult(TLoginRet&) override { return false; }
    std::string GetLoginUser() override { return {}; }
    bool SetSelfInspection(bool) override { return false; }
    void ShowMessageBox(const std::wstring&) override {}
    bool IsMessageBoxVisible() override { return false; }
    void PostToAllWindows(uint32_t, uintptr_t, intptr_t) override {}
    void ShowWindow(std::wstring_view, bool) override {}
    // Must follow the same field as the frame's fake, or the two logic objects would disagree
    // about the mode.
    bool IsDesktopMode() override { return CUIDataMgr::GetInstance()->m_bPcVersion != 0; }
};

// Builds a local time to the minute; the fields not set here stay zero. The values are narrowed to
// 16 bits and not checked, so the caller passes a real date.
inline win32::SYSTEMTIME At(int year, int month, int day, int hour, int minute) {
    win32::SYSTEMTIME t{};
    t.wYear = static_cast<uint16_t>(year);
    t.wMonth = static_cast<uint16_t>(month);
    t.wDay = static_cast<uint16_t>(day);
    t.wHour = static_cast<uint16_t>(hour);
    t.wMinute = static_cast<uint16_t>(minute);
    return t;
}

// GoogleTest makes a new fixture object for each test, so the members start fresh. The data
// manager, the page links, the resource path, the clock and the time source outlive it, which is
// why SetUp sets them and TearDown or the destructor puts them back.
class MainFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Clock and time source come before Rebuild, so the logic objects live on virtual time
        // from their construction on.
        win32::SetClock(&clock_);
        win32::SetSystemTimeSource(&time_);
        std::string skin = std::string(ZEL_SOURCE_DIR) + "/skin/";
        // The path is widened byte by byte, which holds for an ASCII source path. It must be set
        // before Rebuild, which loads "zel.xml" by its bare name.
        DuiLib::CPaintManagerUI::SetResourcePath(std::wstring(skin.begin(), skin.end()));
        DuiLib::CCaseManager::Install();
        Rebuild();
        CUIDataMgr::GetInstance()->m_bPcVersion = 1;
        CUIDataMgr::GetInstance()->SetCurBackName(L"");
        CUIDataMgr::GetInstance()->m_strBackName2.clear();
        PageLinks() = TPageLinks{};
        // The links write into this fixture's members. The last four go into the same log as the
        // window calls, so a test can check their place among them, as the start test does with
        // InitScreenList.
        PageLinks().AddMsg = [this](const std::wstring& text, bool) { msgs_.push_back(text); };
        PageLinks().UpdateTimeLabels = [this] { ++timeLabels_; };
        PageLinks().SaveShortCutList = [this] { ++shortcutSaves_; };
        PageLinks().ResetTempSel = [this] { fake_.Log(L"link ResetTempSel"); };
        PageLinks().ResetTvWallPage = [this] { fake_.Log(L"link ResetTvWallPage"); };
        PageLinks().ClearScreenSel = [this] { fake_.Log(L"link ClearScreenSel"); };
        PageLinks().InitScreenList = [this] { fake_.Log(L"link InitScreenList"); };
    }
    void TearDown() override {
        // The lambdas hold a pointer to this fixture, so the links must be emptied before it is
        // destroyed.
        PageLinks() = TPageLinks{};
        CUIDataMgr::GetInstance()->m_bPcVersion = 1;
        CUIDataMgr::GetInstance()->SetCurBackName(L"");
        SetTabletHostAddress(0x7F000001, 60888);
        DuiLib::CPaintManagerUI::SetResourcePath(L"");
        win32::SetSystemTimeSource(nullptr);
    }
    // Runs after TearDown. The logic objects go before the paint manager they are registered with,
    // and the clock is taken away last, so whatever they still do about timers while being
    // destroyed meets the virtual clock. The member clock_ itself is destroyed only after this
    // body.
    ~MainFrameTest() override {
        frameObj_.reset();
        loginObj_.reset();
        pmObj_.reset();
        win32::SetClock(nullptr);
    }
    // A fresh start window with fresh logic objects.
    void Rebuild() {
        // The old logic objects are released first, because the next assignment to pmObj_ destroys
        // the manager they point to. Control pointers fetched before a Rebuild are invalid after
        // it.
        frameObj_.reset();
        loginObj_.reset();
        pmObj_ = std::make_unique<DuiLib::CPaintManagerUI>();
        pm_ = pmObj_.get();
        frameObj_ = std::make_unique<CMainFrameLogic>(fake_);
        loginObj_ = std::make_unique<CLoginLogic>(loginServices_);
        DuiLib::CDialogBuilder builder;
        DuiLib::CControlUI* root = builder.Create(L"zel.xml", {}, nullptr, pm_);
        ASSERT_NE(root, nullptr);
        // The tree is attached before the logic objects get the manager, so the controls can be
        // found by name from then on.
        pm_->AttachDialog(root);
        frameObj_->SetPaintManager(pm_);
        loginObj_->SetPaintManager(pm_);
        // The frame is registered before the login page, the same order in which Send hands out
        // messages.
        pm_->AddNotifier(frameObj_.get());
        pm_->AddNotifier(loginObj_.get());
    }

    DuiLib::CControlUI* Control(const wchar_t* name) { return AppFrame::FindControl(pm_, name); }
    // The name must exist in the layout, since the result is used without a null check.
    bool Visible(const wchar_t* name) { return Control(name)->IsVisible(); }
    bool Selected(const wchar_t* name) { return AppFrame::IsOptionSelected(pm_, name); }
    std::wstring Text(const wchar_t* name) { return AppFrame::GetControlText(pm_, name); }
    // Both logic objects get every message, the frame first. The handled flag is not looked at, so
    // the login page sees a message even when the frame has taken it.
    void Send(uint32_t msg, DuiLib::WPARAM w = 0, DuiLib::LPARAM l = 0) {
        bool handled = false;
        frameObj_->MessageHandler(msg, w, l, handled);
        loginObj_->MessageHandler(msg, w, l, handled);
    }
    void Click(const wchar_t* name, const wchar_t* type = L"click") {
        zel_test::Notify(*pm_, Control(name), type);
    }
    // Calls the frame's OnInit directly with an empty notification; the login logic gets none.
    // Tests call it after they have written the stored login and chosen the mode.
    void Init() {
        DuiLib::TNotifyUI msg;
        frameObj_->OnInit(msg);
    }
    void Cur(const std::wstring& page) { CUIDataMgr::GetInstance()->SetCurBackName(page); }
    std::wstring Cur() { return CUIDataMgr::GetInstance()->GetCurBackName(); }
    // Writes [LoginInfo] as an earlier login with both boxes checked would have.
    void StoreLogin(const wchar_t* ip, const wchar_t* user, const wchar_t* password,
                    int autoLogin) {
        ASSERT_TRUE(WriteConfLoginInfo(ip, user, password, TConfLoginChecks{true, true}));
        // The check boxes can only say on or off, while the start test also needs the value 2, so
        // AutoLogin is written over afterwards as a plain number.
        win32::WritePrivateProfileString(L"LoginInfo", L"AutoLogin",
                                         std::to_wstring(autoLogin).c_str(),
                                         GetConfIniPath().c_str());
        // Without a password RemberPW is set back to 0, whatever AutoLogin says. This makes the
        // odd state "log in automatically, but nothing remembered" that the start test needs.
        if (std::wstring(password).empty())
            win32::WritePrivateProfileString(L"LoginInfo", L"RemberPW", L"0",
                                             GetConfIniPath().c_str());
    }

    win32::VirtualClock clock_;
    win32::FakeSystemTime time_{At(2026, 3, 7, 9, 5)};
    win32_test::TempDir tmp_;
    // Declared after tmp_ because it reads its path, and so also destroyed before it: the variable
    // is restored before the folder goes. Meanwhile the settings file is written under the
    // temporary folder.
    win32_test::ScopedEnv xdg_{"XDG_CONFIG_HOME", tmp_.path()};
    std::unique_ptr<DuiLib::CPaintManagerUI> pmObj_;
    std::unique_ptr<CMainFrameLogic> frameObj_;
    std::unique_ptr<CLoginLogic> loginObj_;
    DuiLib::CPaintManagerUI* pm_ = nullptr;
    // The logic objects are built on these two, yet by declaration order these would be destroyed
    // first. The explicit resets in the destructor keep the right order.
    FakeFrameServices fake_;
    QuietLoginServices loginServices_;
    std::vector<std::wstring> msgs_;
    int timeLabels_ = 0;
    int shortcutSaves_ = 0;
};

}  // namespace mainframetest
