// The login page: the address rule, the order of the input checks, the refusal texts, and the
// page itself built from the shipped skin and driven by notifications and UI messages.
#include "app/LoginLogic.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/LogicRegistry.h"
#include "app/LoginServices.h"
#include "app/UIMsgDef.h"
#include "app/ConfIni.h"
#include "duilib/ControlUI.h"
#include "duilib/DialogBuilder.h"
#include "duilib/EditUI.h"
#include "duilib/LabelUI.h"
#include "duilib/PaintManagerUI.h"
#include "protocol/uimsgid.h"
#include "tests/app/appframe_util.h"
#include "tests/common/notify.h"
#include "tests/win32/test_util.h"
#include "uiframe/AppFrame.h"
#include "uiframe/AppWindow.h"
#include "uiframe/ControlFunctions.h"
#include "win32/pump.h"
#include "win32/window.h"

namespace {

// The accepted rows fix the bounds: the first group may be 254 or 127 but neither 0 nor 255, while
// a later group may be 255 but not 256. A leading zero passes in "010", yet "0100" is refused
// although its value would fit, because it has four digits. Empty groups, a missing or fifth
// group, letters and blanks are refused too.
TEST(LoginAddress, AcceptsAndRefusesDottedTexts) {
    struct Case {
        const char* text;
        bool valid;
    } cases[] = {
        {"192.168.1.10", true},
        {"192.168.1.010", true},
        {"1.2.3.4", true},
        {"254.255.255.255", true},
        {"127.0.0.2", true},
        {"0.1.2.3", false},
        {"255.1.1.1", false},
        {"192.168.1.", false},
        {"192.168..1", false},
        {".192.168.1", false},
        {"192.168.1", false},
        {"1.2.3.4.5", false},
        {"192.168.1.256", false},
        {"192.168.1.1000", false},
        {"1.2.3", false},
        {"192.168.001.0100", false},
        {"192.168.1.a", false},
        {"192.168.1. 1", false},
        {"", false},
        {"1.1.1.1111111111", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsValidIpString(c.text), c.valid) << c.text;
}

TEST(LoginInput, ChecksAddressThenUserThenPassword) {
    // Both strings are declared ahead of the table because its rows store their addresses and read
    // them later in the loop.
    std::wstring empty;
    std::wstring secret = L"pw";
    struct Case {
        const wchar_t* ip;
        const wchar_t* user;
        // A pointer rather than a string, since null and empty differ: an empty password is a
        // fault, while a null one passes the check, as the row with nullptr expects.
        const std::wstring* password;
        EmLoginInputFault fault;
        const wchar_t* text;
        const wchar_t* control;
    } cases[] = {
        {L"0.1.2.3", L"", &empty, EmLoginInputFault::address, L"服务器地址非法", L"EdIp"},
        {L"255.1.1.1", L"admin", &secret, EmLoginInputFault::address, L"服务器地址非法", L"EdIp"},
        {L"10.0.0.1.", L"admin", &secret, EmLoginInputFault::address, L"服务器地址非法", L"EdIp"},
        {L"10.0..1", L"admin", &secret, EmLoginInputFault::address, L"服务器地址非法", L"EdIp"},
        {L"１0.0.0.1", L"admin", &secret, EmLoginInputFault::address, L"服务器地址非法", L"EdIp"},
        {L"10.0.0.1", L"", &empty, EmLoginInputFault::user, L"用户名不能为空", L"EdUserName"},
        {L"10.0.0.1", L"admin", &empty, EmLoginInputFault::password, L"密码不能为空",
         L"EdPassword"},
        {L"10.0.0.1", L"admin", nullptr, EmLoginInputFault::none, L"", L""},
        {L"10.0.0.1", L" ", &secret, EmLoginInputFault::none, L"", L""},  // not trimmed
    };
    // The first row has a bad address, no user and no password, yet expects only the address
    // fault; this fixes the order of the checks. The row whose address begins with a fullwidth
    // digit one makes sure that such a character is not taken for an ASCII 1.
    for (const Case& c : cases) {
        TLoginInputCheck check = CheckLoginInput(c.ip, c.user, c.password);
        EXPECT_EQ(check.emFault, c.fault) << c.ip << L" " << c.user;
        EXPECT_EQ(check.strText, c.text) << c.ip;
        EXPECT_EQ(check.strControl, c.control) << c.ip;
    }
}

// The first group lands in the highest byte: 192, 168, 1, 10 become C0, A8, 01, 0A. Read as octal,
// "010" would be 8 and the result would end in 08, so a login would go to another host.
TEST(LoginInput, AddressWithLeadingZeroIsReadAsDecimal) {
    std::wstring pw = L"x";
    EXPECT_EQ(CheckLoginInput(L"192.168.1.010", L"u", &pw).dwIp, 0xC0A8010Au);  // 192.168.1.10
    EXPECT_EQ(CheckLoginInput(L"127.0.0.2", L"u", &pw).dwIp, 0x7F000002u);
    EXPECT_EQ(CheckLoginInput(L"254.255.0.99", L"u", &pw).dwIp, 0xFEFF0063u);
}

TEST(LoginResult, TextsOfTheRefusals) {
    // Two failed tries out of five leave 5 - 2 = 3, the number expected in the text.
    TLoginRet tries{};
    tries.m_byNumber = 2;
    tries.m_byLockNumber = 5;
    // Six tries against a limit of five would leave -1, or a huge number if it wrapped; the text
    // must say 0 instead.
    TLoginRet over{};
    over.m_byNumber = 6;
    over.m_byLockNumber = 5;
    // For 27515 the user's name decides whether the remaining tries are told: "Superadmin" gets
    // the plain text, while "superadmin" gets the count, so the comparison respects case. Codes
    // without a text of their own, here 27501 and 0, fall back to the bare failure text.
    struct Case {
        uint32_t code;
        const char* user;
        const TLoginRet* ret;
        const wchar_t* text;
    } cases[] = {
        {27514, "admin", &tries, L"登录失败:用户名或密码错误"},
        {27515, "Superadmin", &tries, L"登录失败:用户名或密码错误"},
        {27515, "admin", &tries, L"登录失败:用户名或密码错误,还有3次输入机会,否则将会锁定登录"},
        {27515, "superadmin", &tries,
         L"登录失败:用户名或密码错误,还有3次输入机会,否则将会锁定登录"},
        {27515, "admin", &over, L"登录失败:用户名或密码错误,还有0次输入机会,否则将会锁定登录"},
        {27516, "admin", &tries, L"登录失败:达到用户登录上限"},
        {27517, "admin", &tries, L"登录失败:用户已经登录"},
        {27518, "admin", &tries, L"登录失败:系统正在准备"},
        {27519, "admin", &tries, L"登录失败:账号被锁定"},
        {27547, "admin", &tries, L"登录失败:网络连接失败"},
        {27501, "admin", &tries, L"登录失败"},
        {0, "admin", &tries, L"登录失败"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LoginResultText(c.code, c.user, *c.ret), c.text) << c.code << " " << c.user;
}

// What the page asked of the rest of the console.
class FakeLoginServices : public ILoginServices {
public:
    // Only records the call and returns the prepared result. No answer follows by itself: a test
    // plays the terminal's reply by sending UI_CONNECT_RSP to the logic.
    uint32_t Connect(uint32_t dwIp, const std::wstring& user,
                     const std::wstring& password) override {
        connects.push_back({dwIp, user, password});
        return connectResult;
    }
    bool GetLoginResult(TLoginRet& ret) override {
        ret = loginRet;
        return true;
    }
    std::string GetLoginUser() override { return loginUser; }
    bool SetSelfInspection(bool bOn) override {
        selfInspections.push_back(bOn);
        return true;
    }
    // Returns at once, unlike a box that waits for the operator. The hook runs inside the call, so
    // a test can look at the state as it is while the notice is up. boxVisible is not touched
    // here; a test that needs an open box sets it.
    void ShowMessageBox(const std::wstring& text) override {
        boxes.push_back(text);
        if (onBox) onBox();
    }
    bool IsMessageBoxVisible() override { return boxVisible; }
    // Posts are kept and not delivered, so a posted UI_DISCONNECT does not come back to the logic.
    // A test that wants its effect sends the message itself.
    void PostToAllWindows(uint32_t msg, uintptr_t wParam, intptr_t lParam) override {
        posts.push_back({msg, wParam, lParam});
    }
    void ShowWindow(std::wstring_view name, bool bShow) override {
        // The name arrives as a view, so it is copied; the characters behind it need not outlive
        // the call.
        windows.push_back({std::wstring(name), bShow});
    }
    bool IsDesktopMode() override { return desktop; }

    struct ConnectCall {
        uint32_t dwIp;
        std::wstring user, password;
    };
    struct Post {
        uint32_t msg;
        uintptr_t wParam;
        intptr_t lParam;
    };
    std::vector<ConnectCall> connects;
    std::vector<bool> selfInspections;
    std::vector<std::wstring> boxes;
    std::vector<Post> posts;
    std::vector<std::pair<std::wstring, bool>> windows;
    // Zero means the connect has started and the page waits with its button disabled; another
    // value means that it could not start.
    uint32_t connectResult = 0;
    TLoginRet loginRet{};
    std::string loginUser = "admin";
    bool boxVisible = false;
    bool desktop = true;
    std::function<void()> onBox;
};

// The start window's layout from the shipped skin with the login logic bound to it.
class LoginPageTest : public ::testing::Test {
protected:
    // The skin must be selected before the builder looks for zel.xml. A failed assertion here
    // keeps the test body from running, so the tests can use the controls without checking each
    // for null. The logic needs the paint manager to find its controls and the notifier entry to
    // receive clicks and text changes; window messages reach it through Send instead.
    void SetUp() override {
        apptest::UseShippedSkin();
        DuiLib::CDialogBuilder builder;
        DuiLib::CControlUI* root = builder.Create(L"zel.xml", {}, nullptr, &pm_);
        ASSERT_NE(root, nullptr);
        pm_.AttachDialog(root);
        logic_.SetPaintManager(&pm_);
        pm_.AddNotifier(&logic_);
    }
    // The resource path is static, shared by all paint managers, so it would otherwise carry over
    // into the tests that follow in the same process.
    void TearDown() override { DuiLib::CPaintManagerUI::SetResourcePath(L""); }

    DuiLib::CControlUI* Control(const wchar_t* name) { return AppFrame::FindControl(&pm_, name); }
    // Sets the text and, for the user name, also sends the textchanged notification on which
    // filling in the password depends. Fill sends none itself, so use Type where the reaction to
    // typing matters.
    void Type(const wchar_t* edit, const wchar_t* text) {
        AppFrame::SetControlText(text, &pm_, edit);
        // The view makes this a comparison of characters; comparing the two pointers would depend
        // on where the literals are stored.
        if (std::wstring_view(edit) == L"EdUserName")
            zel_test::Notify(pm_, Control(edit), L"textchanged");
    }
    void Fill(const wchar_t* ip, const wchar_t* user, const wchar_t* password) {
        AppFrame::SetControlText(ip, &pm_, L"EdIp");
        AppFrame::SetControlText(user, &pm_, L"EdUserName");
        AppFrame::SetControlText(password, &pm_, L"EdPassword");
    }
    void Click() { zel_test::Notify(pm_, Control(L"BtnLogin"), L"click"); }
    // Calls the handler directly and not through a window, so its effects are there when Send
    // returns. The handled flag is dropped.
    void Send(uint32_t msg, DuiLib::WPARAM w = 0, DuiLib::LPARAM l = 0) {
        bool handled = false;
        logic_.MessageHandler(msg, w, l, handled);
    }
    bool LoginEnabled() { return Control(L"BtnLogin")->IsEnabled(); }
    // The edits as seen on the login page (which the main frame shows again after a reset).
    bool EditsVisible() {
        // An edit counts as hidden while its page is, so the page is shown first. This changes the
        // page: check PageLogin's own visibility before calling this helper.
        AppFrame::SetControlVisible(true, &pm_, L"PageLogin");
        return Control(L"EdIp")->IsVisible() && Control(L"EdUserName")->IsVisible() &&
               Control(L"EdPassword")->IsVisible();
    }

    // The order of these members matters. The directory must exist before the variable points to
    // it, so that settings are read and written there and not in the user's own configuration. The
    // logic comes last and is destroyed first, while the services and the paint manager it refers
    // to still live.
    win32_test::TempDir tmp_;
    win32_test::ScopedEnv xdg_{"XDG_CONFIG_HOME", tmp_.path()};
    DuiLib::CPaintManagerUI pm_;
    FakeLoginServices fake_;
    CLoginLogic logic_{fake_};
};

TEST_F(LoginPageTest, LayoutHoldsThePageControls) {
    for (const wchar_t* name :
         {L"PageLogin", L"PageDovManage", L"EdIp", L"EdUserName", L"EdPassword", L"BtnLogin",
          L"lbSysName", L"CheckAutoLogin", L"CheckRemPassWord"}) {
        EXPECT_NE(Control(name), nullptr) << name;
    }
    EXPECT_TRUE(Control(L"PageLogin")->IsVisible());
    EXPECT_FALSE(Control(L"PageDovManage")->IsVisible());
}

TEST_F(LoginPageTest, ValidInputConnectsToTheNormalisedAddressAndWaits) {
    Fill(L"192.168.1.010", L"admin", L"admin123");
    Click();
    ASSERT_EQ(fake_.connects.size(), 1u);
    EXPECT_EQ(fake_.connects[0].dwIp, 0xC0A8010Au);
    EXPECT_EQ(fake_.connects[0].user, L"admin");
    EXPECT_EQ(fake_.connects[0].password, L"admin123");
    EXPECT_TRUE(fake_.boxes.empty());
    // The disabled button is the page's sign of a running login, and Enter respects it as well.
    EXPECT_FALSE(LoginEnabled());
    // Enter while connecting does nothing.
    zel_test::Notify(pm_, Control(L"EdPassword"), L"return");
    EXPECT_EQ(fake_.connects.size(), 1u);
}

TEST_F(LoginPageTest, RefusedInputShowsItsBoxFocusesItsEditAndKeepsTheFields) {
    struct Case {
        const wchar_t *ip, *user, *password, *box, *focus;
    } cases[] = {
        {L"0.1.2.3", L"", L"", L"服务器地址非法", L"EdIp"},
        {L"255.1.1.1", L"admin", L"pw", L"服务器地址非法", L"EdIp"},
        {L"10.1.1.", L"admin", L"pw", L"服务器地址非法", L"EdIp"},
        {L"10..1.1", L"admin", L"pw", L"服务器地址非法", L"EdIp"},
        {L"10.1.1.1", L"", L"", L"用户名不能为空", L"EdUserName"},
        {L"10.1.1.1", L"admin", L"", L"密码不能为空", L"EdPassword"},
    };
    for (const Case& c : cases) {
        // The whole list is compared below, so a box left from the previous row would fail this
        // one. The connects are not cleared, because no row may cause one.
        fake_.boxes.clear();
        Fill(c.ip, c.user, c.password);
        Click();
        EXPECT_TRUE(fake_.connects.empty()) << c.ip;
        EXPECT_EQ(fake_.boxes, std::vector<std::wstring>{c.box}) << c.ip;
        ASSERT_NE(pm_.GetFocus(), nullptr);
        EXPECT_EQ(pm_.GetFocus()->GetName(), c.focus);
        // The refused field's whole text is selected for retyping.
        auto* edit = static_cast<DuiLib::CEditUI*>(pm_.GetFocus()->GetInterface(L"Edit"));
        ASSERT_NE(edit, nullptr);
        // This tells something only for the address rows; in the two others the refused field is
        // empty, and so are both texts.
        EXPECT_EQ(edit->GetSelText(), edit->GetText()) << c.ip;
        EXPECT_TRUE(LoginEnabled());
        EXPECT_EQ(AppFrame::GetControlText(&pm_, L"EdIp"), c.ip);
        EXPECT_EQ(AppFrame::GetControlText(&pm_, L"EdUserName"), c.user);
        EXPECT_EQ(AppFrame::GetControlText(&pm_, L"EdPassword"), c.password);
    }
}

// Enter on a focused check box starts the login as in the edits and leaves the box as it was.
TEST_F(LoginPageTest, EnterOnACheckBoxStartsTheLogin) {
    for (const wchar_t* box : {L"CheckAutoLogin", L"CheckRemPassWord"}) {
        fake_.connects.clear();
        // The previous pass left a login running and the button disabled, so without this the
        // second box's Enter would start nothing.
        AppFrame::SetControlEnabled(true, &pm_, L"BtnLogin");
        Fill(L"127.0.0.2", L"admin", L"admin123");
        Control(box)->SetFocus();
        ASSERT_EQ(pm_.GetFocus(), Control(box));
        bool before = AppFrame::IsOptionSelected(&pm_, box);
        win32::MSG msg{};
        msg.hwnd = pm_.GetPaintWindow();
        msg.message = win32::WM_KEYDOWN;
        msg.wParam = win32::VK_RETURN;
        // A non-zero result means the key was consumed and the toolkit does not get it, so Enter
        // cannot toggle the box too.
        EXPECT_NE(logic_.PreMessageHandler(&msg), 0);
        EXPECT_EQ(fake_.connects.size(), 1u) << box;
        EXPECT_EQ(AppFrame::IsOptionSelected(&pm_, box), before);
        // Other keys, and Enter elsewhere, are the kit's.
        msg.wParam = win32::VK_SPACE;
        EXPECT_EQ(logic_.PreMessageHandler(&msg), 0);
        // In an edit the key is left to the toolkit, which reports it as a "return" notification;
        // the next test covers that path.
        Control(L"EdIp")->SetFocus();
        msg.wParam = win32::VK_RETURN;
        EXPECT_EQ(logic_.PreMessageHandler(&msg), 0);
    }
}

TEST_F(LoginPageTest, EnterInEachEditActsAsTheButton) {
    for (const wchar_t* edit : {L"EdIp", L"EdUserName", L"EdPassword"}) {
        fake_.connects.clear();
        AppFrame::SetControlEnabled(true, &pm_, L"BtnLogin");
        Fill(L"127.0.0.2", L"admin", L"admin123");
        zel_test::Notify(pm_, Control(edit), L"return");
        EXPECT_EQ(fake_.connects.size(), 1u) << edit;
        EXPECT_FALSE(LoginEnabled());
        // While the login runs the button is disabled: Enter again starts nothing.
        zel_test::Notify(pm_, Control(edit), L"return");
        EXPECT_EQ(fake_.connects.size(), 1u) << edit;
    }
}

TEST_F(LoginPageTest, ConnectThatCannotStartEnablesTheButtonSilently) {
    fake_.connectResult = 27501;
    Fill(L"127.0.0.2", L"admin", L"admin123");
    Click();
    EXPECT_EQ(fake_.connects.size(), 1u);
    EXPECT_TRUE(LoginEnabled());
    EXPECT_TRUE(fake_.boxes.empty());
}

TEST_F(LoginPageTest, SuccessShowsTheOverviewAndTheMainMenu) {
    Fill(L"127.0.0.2", L"admin", L"admin123");
    Click();
    // The first parameter tells success (1) or refusal (0); the second carries the refusal's code.
    Send(UI_CONNECT_RSP, 1, 0);
    EXPECT_TRUE(LoginEnabled());
    EXPECT_FALSE(Control(L"PageLogin")->IsVisible());
    EXPECT_TRUE(Control(L"PageDovManage")->IsVisible());
    EXPECT_FALSE(Control(L"EdIp")->IsVisible());
    EXPECT_FALSE(Control(L"EdUserName")->IsVisible());
    EXPECT_FALSE(Control(L"EdPassword")->IsVisible());
    ASSERT_EQ(fake_.windows.size(), 1u);
    EXPECT_EQ(fake_.windows[0].first, L"MainMenu");
    EXPECT_TRUE(fake_.windows[0].second);
    EXPECT_TRUE(fake_.boxes.empty());

    // The second answer must lead to exactly one call, with false; a list without entries would
    // not match.
    Send(UI_CONNECT_INS_RSP, 1, 0);
    EXPECT_EQ(fake_.selfInspections, std::vector<bool>{false});
}

TEST_F(LoginPageTest, RefusalShowsTheTextOfItsCode) {
    fake_.loginRet.m_byNumber = 2;
    fake_.loginRet.m_byLockNumber = 5;
    struct Case {
        const char* user;
        uint32_t code;
        const wchar_t* text;
    } cases[] = {
        {"Superadmin", 27515, L"登录失败:用户名或密码错误"},
        {"admin", 27515, L"登录失败:用户名或密码错误,还有3次输入机会,否则将会锁定登录"},
        {"admin", 27547, L"登录失败:网络连接失败"},
    };
    for (const Case& c : cases) {
        fake_.boxes.clear();
        // The name that selects the text comes from the services, not from the edit: the edit
        // holds "admin" in each row, yet the "Superadmin" row expects the text without a count.
        fake_.loginUser = c.user;
        Fill(L"127.0.0.2", L"admin", L"bad");
        Click();
        Send(UI_CONNECT_RSP, 0, c.code);
        EXPECT_EQ(fake_.boxes, std::vector<std::wstring>{c.text}) << c.code;
        EXPECT_TRUE(LoginEnabled());
        EXPECT_TRUE(Control(L"PageLogin")->IsVisible());
        EXPECT_TRUE(EditsVisible());
        EXPECT_EQ(AppFrame::GetControlText(&pm_, L"EdPassword"), L"bad");
    }
}

TEST_F(LoginPageTest, RefusalInPanelModeOnlyEnablesTheButton) {
    fake_.desktop = false;
    Click();  // empty address: a box, no connect
    fake_.boxes.clear();
    // The click above never reached a connect and so left the button enabled. It is disabled by
    // hand, or the check after the refusal would pass without the logic doing anything.
    AppFrame::SetControlEnabled(false, &pm_, L"BtnLogin");
    Send(UI_CONNECT_RSP, 0, 27514);
    EXPECT_TRUE(LoginEnabled());
    EXPECT_TRUE(fake_.boxes.empty());
}

TEST_F(LoginPageTest, TimeOutEnablesTheButtonAndSaysSo) {
    Fill(L"127.0.0.2", L"admin", L"admin123");
    Click();
    Send(UI_DOV_LOGIN_TIMEOUT);
    EXPECT_TRUE(LoginEnabled());
    EXPECT_EQ(fake_.boxes, std::vector<std::wstring>{L"连接超时"});
}

TEST_F(LoginPageTest, GrabbedLoginTellsThenResetsEveryPage) {
    Fill(L"127.0.0.2", L"admin", L"admin123");
    Click();
    Send(UI_CONNECT_RSP, 1, 0);
    // The reset goes out only after the operator closed the notice.
    fake_.onBox = [this] { EXPECT_TRUE(fake_.posts.empty()); };
    Send(UI_QAL_GRAB_LOGIN);
    EXPECT_EQ(fake_.boxes, std::vector<std::wstring>{L"其他客户端抢登"});
    ASSERT_EQ(fake_.posts.size(), 1u);
    EXPECT_EQ(fake_.posts[0].msg, UI_DISCONNECT);
    EXPECT_EQ(fake_.posts[0].wParam, 0u);
    EXPECT_EQ(fake_.posts[0].lParam, 0);
    EXPECT_TRUE(LoginEnabled());
    EXPECT_TRUE(EditsVisible());
}

TEST_F(LoginPageTest, GrabbedLoginWhileABoxIsOpenOpensNoSecondBox) {
    fake_.boxVisible = true;
    // The open box suppresses only the notice; the reset is still posted. Panel mode below behaves
    // alike, which brings the posts to two.
    Send(UI_QAL_GRAB_LOGIN);
    EXPECT_TRUE(fake_.boxes.empty());
    EXPECT_EQ(fake_.posts.size(), 1u);
    fake_.boxVisible = false;
    fake_.desktop = false;
    Send(UI_QAL_GRAB_LOGIN);
    EXPECT_TRUE(fake_.boxes.empty());
    EXPECT_EQ(fake_.posts.size(), 2u);
}

TEST_F(LoginPageTest, DisconnectRestoresTheIdlePage) {
    Fill(L"127.0.0.2", L"admin", L"admin123");
    Click();
    Send(UI_CONNECT_RSP, 1, 0);
    Send(UI_DISCONNECT);
    EXPECT_TRUE(LoginEnabled());
    EXPECT_TRUE(EditsVisible());
}

TEST_F(LoginPageTest, TypingTheRememberedUserFillsThePassword) {
    ASSERT_TRUE(
        WriteConfLoginInfo(L"127.0.0.2", L"admin", L"admin123", TConfLoginChecks{false, true}));
    const wchar_t* steps[] = {L"a", L"ad", L"adm", L"admi"};
    // Each prefix of the stored name must leave the password empty; only the full name fills it.
    for (const wchar_t* step : steps) {
        Type(L"EdUserName", step);
        EXPECT_EQ(AppFrame::GetControlText(&pm_, L"EdPassword"), L"") << step;
    }
    Type(L"EdUserName", L"admin");
    EXPECT_EQ(AppFrame::GetControlText(&pm_, L"EdPassword"), L"admin123");
    // The password is filled at this point, so this step shows that a name differing only in case
    // clears it again.
    Type(L"EdUserName", L"Admin");
    EXPECT_EQ(AppFrame::GetControlText(&pm_, L"EdPassword"), L"");
    Type(L"EdUserName", L"admin1");
    EXPECT_EQ(AppFrame::GetControlText(&pm_, L"EdPassword"), L"");
}

TEST_F(LoginPageTest, SystemNameComesFromTheSettingsFile) {
    // The fixture's configuration directory is still empty, so the first read yields the built-in
    // name. The second call must read the file anew to see the name written in between.
    logic_.ReadSysName();
    EXPECT_EQ(AppFrame::GetControlText(&pm_, L"lbSysName"), L"岫川会场控制台");
    ASSERT_TRUE(WriteConfSysName(L"一号会议室"));
    logic_.ReadSysName();
    EXPECT_EQ(AppFrame::GetControlText(&pm_, L"lbSysName"), L"一号会议室");
}

}  // namespace

namespace {

// The console's services without a facade, for the page inside the real start window.
class WindowLoginServices : public CLoginServices {
public:
    // There is no facade behind these services, so the two calls overridden below are recorded or
    // dropped. Showing windows is inherited, which lets a success open the real main menu.
    WindowLoginServices() : CLoginServices(nullptr) {}
    void ShowMessageBox(const std::wstring& text) override { boxes.push_back(text); }
    void PostToAllWindows(uint32_t, uintptr_t, intptr_t) override {}
    std::vector<std::wstring> boxes;
};

// The start window built by the window manager from the shipped index: the login logic is bound
// to "zel", reached by the window's messages, and a success shows the main menu window.
TEST(LoginStartWindow, LogicIsBoundToZelAndShowsTheMainMenu) {
    win32_test::TempDir tmp;
    // Set before the frame starts, so that whatever it reads or writes as configuration stays in
    // the temporary directory.
    win32_test::ScopedEnv xdg("XDG_CONFIG_HOME", tmp.path());
    apptest::StartAppFrame();
    WindowLoginServices services;
    // The slot is filled before the window is shown, so the logic bound to it works with these
    // services from the start.
    apptest::LoginSlot().Set(&services);
    AppFrame::IWindowManager* wm = AppFrame::IWindowManager::GetInstance();
    ASSERT_TRUE(wm->ShowWindow(L"zel", true));
    CLoginLogic* logic = CLoginLogic::GetInstance();
    ASSERT_NE(logic, nullptr);
    AppFrame::CAppWindow* zel = wm->GetWindow(L"zel");
    ASSERT_NE(zel, nullptr);
    // The same paint manager proves that the logic is bound to this very window and not merely
    // created.
    EXPECT_EQ(logic->GetPaintManager(), &zel->GetPaintManager());
    EXPECT_FALSE(services.IsMessageBoxVisible());
    // The window is drawn (the main frame shows the login page at its first paint) before
    // anyone could log in.
    win32::PumpUntilIdle();

    // Sent to the window's handle, so unlike the fixture's Send it also tests the way from the
    // window to the logic.
    win32::SendMessage(zel->GetHWND(), UI_CONNECT_RSP, 1, 0);
    win32::PumpUntilIdle();
    EXPECT_TRUE(wm->IsWindowVisible(L"MainMenu"));
    EXPECT_FALSE(AppFrame::FindControl(&zel->GetPaintManager(), L"PageLogin")->IsVisible());

    win32::SendMessage(zel->GetHWND(), UI_DOV_LOGIN_TIMEOUT, 0, 0);
    EXPECT_EQ(services.boxes, std::vector<std::wstring>{L"连接超时"});

    // The services are a local object, so the slot is emptied before they go out of scope. The
    // windows are destroyed while the frame is still running, and the frame ends last.
    apptest::LoginSlot().Set(nullptr);
    apptest::DestroyAppWindows({L"MainMenu", L"zel"});
    apptest::EndAppFrame();
}

}  // namespace
