// The settings menu on the shipped skin with fake services: the six entries, the caption that
// opens user management, back and exit, and the custom settings page's user case.
#include "ui/settings/SysConfigLogic.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/UIMsgDef.h"
#include "duilib/LabelUI.h"
#include "tests/ui/pagebench/FakePageServices.h"
#include "tests/ui/pagebench/PageBench.h"
#include "tests/ui/settings/settings_page_util.h"

namespace {

std::vector<std::wstring>* g_calls = nullptr;

class FakeSysConfigServices : public pagebench::CFakePageServices<ISysConfigServices> {
public:
    void AddWindow(win32::HWND) override { Add(L"place"); }
    bool SlideWindowLeft(std::wstring_view w, bool bIn) override {
        Add(L"slideleft " + std::wstring(w) + (bIn ? L"" : L" out"));
        return true;
    }
    bool SlideWindowBottom(std::wstring_view w, bool bIn) override {
        Add((bIn ? L"slideup " : L"slidedown ") + std::wstring(w));
        return true;
    }
    void SetFrameTitle(std::wstring_view t, std::wstring_view i) override {
        Add(L"title " + std::wstring(t) + L" " + std::wstring(i));
    }
    void UpdateTitleTabs(std::wstring_view w, bool b) override {
        Add(L"tabs " + std::wstring(w) + (b ? L" 1" : L" 0"));
    }
    bool DoCase(std::wstring_view w, std::wstring_view c) override {
        Add(L"case " + std::wstring(w) + L" " + std::wstring(c));
        return true;
    }
    void SetCurBackName(std::wstring_view w) override { Add(L"back " + std::wstring(w)); }
    void ApplyLoginUserCase() override { Add(L"usercase"); }
    void LeaveMenu() override { Add(L"leave"); }

private:
    static void Add(const std::wstring& s) { g_calls->push_back(s); }
};

FakeSysConfigServices* g_sysconfig_fake = nullptr;

AppFrame::CNotifyUIImpl* MakeMenu() {
    return new CSysConfigLogic(*g_sysconfig_fake);
}

class SysConfigTest : public settingstest::SettingsPageTest {
protected:
    void SetUp() override {
        SettingsPageTest::SetUp();
        g_calls = &calls_;
        g_sysconfig_fake = &fake_;
        StartPage(kWndSysConfigDlg, L"CSysConfigLogic", &MakeMenu);
    }
    void TearDown() override {
        SettingsPageTest::TearDown();
        g_calls = nullptr;
        g_sysconfig_fake = nullptr;
    }
    std::vector<std::wstring> calls_;
    FakeSysConfigServices fake_;
};

TEST(SysConfigBenchTest, NamesHoldOnTheSkin) {
    pagebench::CPageBench bench;
    EXPECT_THAT(bench.CheckPageNames(kSysConfigNames), ::testing::IsEmpty());
}

TEST_F(SysConfigTest, PlacedOnTheBus) {
    ASSERT_FALSE(calls_.empty());
    EXPECT_EQ(calls_.front(), L"place");
}

// Each entry: the window it slides in, the frame's title and image, then the extra step of the
// address book (its tabs) or of custom settings (the user's case), in that order.
TEST_F(SysConfigTest, EachEntryOpensItsPage) {
    struct Case {
        const wchar_t* button;
        const wchar_t* window;
        const wchar_t* title;
        const wchar_t* image;
    };
    const Case cases[] = {
        {L"BtnAddrManager", L"AddrEditDlg", L"地址簿管理", L"res/title/imgAddrbook.png"},
        {L"BtnUserManager", L"UserManagerDlg", L"用户管理", L"res/title/imgUserManage.png"},
        {L"lbUserManager", L"UserManagerDlg", L"用户管理", L"res/title/imgUserManage.png"},
        {L"BtnrConfCallCfg", L"ConfCallCfgDlg", L"会议呼叫设置", L"res/title/imgConfTemp.png"},
        {L"BtnRoomControl", L"LocalRoomCfgDlg", L"本会场设置", L"res/title/imgRoomCtrl.png"},
        {L"BtnRegService", L"RegServiceDlg", L"服务器设置", L"res/title/imgServer.png"},
        {L"BtnUserDefined", L"UserDefinedDlg", L"自定义设置", L"res/title/imgSelfSet.png"},
    };
    for (const Case& c : cases) {
        calls_.clear();
        Click(c.button);
        std::vector<std::wstring> want = {L"slideleft " + std::wstring(c.window),
                                          L"title " + std::wstring(c.title) + L" " + c.image};
        if (std::wstring(c.window) == L"AddrEditDlg") want.push_back(L"tabs AddrEditDlg 1");
        want.push_back(L"case zel caseShowSubPage");
        want.push_back(L"back " + std::wstring(c.window));
        if (std::wstring(c.window) == L"UserDefinedDlg") want.push_back(L"usercase");
        EXPECT_EQ(calls_, want) << c.button;
    }
}

// The six captions stand on one line per row: user management's own caption button sits where
// the text of the entries beside it does.
TEST_F(SysConfigTest, TheUserManagementCaptionIsLevelWithTheOthers) {
    auto textMiddle = [this](const wchar_t* name) {
        auto* label = static_cast<DuiLib::CLabelUI*>(Control(name));
        const win32::RECT rc = label->GetPos();
        const win32::RECT pad = label->GetTextPadding();
        return (rc.top + pad.top + rc.bottom - pad.bottom) / 2;
    };
    ASSERT_NE(Control(L"lbUserManager"), nullptr);
    EXPECT_EQ(textMiddle(L"lbUserManager"), textMiddle(L"BtnAddrManager"));
    EXPECT_EQ(textMiddle(L"lbUserManager"), textMiddle(L"BtnrConfCallCfg"));
}

// Back and exit leave the menu as the title bar's back does (the frame's title with it), and
// touch nothing else.
TEST_F(SysConfigTest, BackAndExitLeaveTheMenuAsTheTitleBarsBack) {
    for (const wchar_t* button : {L"BtnBack", L"BtnExit"}) {
        calls_.clear();
        Click(button);
        EXPECT_EQ(calls_, std::vector<std::wstring>{L"leave"}) << button;
    }
    calls_.clear();
    Post(UI_DISCONNECT);
    EXPECT_TRUE(calls_.empty());
}

}  // namespace
