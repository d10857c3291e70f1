// The custom settings page on the shipped skin with fake services and a fake PC clock: the
// user's case, the five apply steps, the terminal's time, the password reminder, the lock
// policy and the time editing.
#include "ui/settings/UserDefinedLogic.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "app/ConfIni.h"
#include "app/SysTimeFailTimer.h"
#include "app/UIMsgDef.h"
#include "protocol/uimsgid.h"
#include "tests/ui/pagebench/FakePageServices.h"
#include "tests/ui/pagebench/PageBench.h"
#include "tests/ui/settings/settings_page_util.h"
#include "win32/systime.h"

namespace {

// Drives the custom settings page with its services, message boxes and PC clock replaced by fakes.
// A test presets the answers in one TUserDefState, starts the page, types, clicks or posts
// messages, then compares the recorded calls and records with what it expects. The fake services
// hold a reference to that state, so a value changed in the middle of a test is what the page
// reads next. The fixture has to publish the fake before the page is started, because the page
// factory takes it from a global. Editing comes after the start and empties the log, so later
// counts cover one round of edits.
struct TUserDefState {
    std::string user = "admin";
    bool desktop = true;
    bool atLeft = true;
    // The answers of the two calls that can be refused: 0 lets the page go on, and the tests use
    // 27501 to make it take the failure path.
    uint16_t nameResult = 0;
    uint16_t timeResult = 0;
    TCenDevSleepInfo sleep{};
    TWqPasswordUpdateInfo pwUpdate{};
    TWqSuperUser superUser{};
    TWQFtpInfo ftp{};
    uint32_t loginIp = 0x7F000001;
    uint16_t ftpPort = 21;
    std::wstring logPath = L"Log/";
    std::wstring moduleDir = L"/opt/zel/";
    // One log for different services, so a test can compare their order, as with "Ntp 0",
    // "SetSysTime", "ReqSysTime". Box texts and message lines go to their own lists and don't
    // appear here.
    std::vector<std::string> calls;
    std::vector<std::wstring> boxes;
    std::vector<std::wstring> msgs;
    // The sent lists keep copies of the records, since the log holds little more than names.
    // Edit() doesn't clear them, so a test that counts per case must clear them or keep a running
    // total.
    std::vector<TCenDevSleepInfo> sentSleep;
    std::vector<TWQTime> sentTime;
    std::vector<TWqPasswordUpdateInfo> sentPwUpdate;
    std::vector<std::pair<int, uint32_t>> sentLock;
};

class FakeUserDefServices : public pagebench::CFakePageServices<IUserDefinedServices> {
public:
    // Only the reference is kept, so the state has to outlive the fake.
    explicit FakeUserDefServices(TUserDefState& s) : s_(s) {}
    // The call is logged before the answer is returned, so a refused name still counts as
    // notified.
    uint16_t NotifySysNameChanged() override {
        s_.calls.push_back("NotifySysName");
        return s_.nameResult;
    }
    TCenDevSleepInfo GetSleepInfo() override { return s_.sleep; }
    // The record isn't written back to the state: GetSleepInfo goes on giving the old value until
    // the test changes it.
    void SetSleepInfo(const TCenDevSleepInfo& info) override {
        s_.calls.push_back("SetSleep");
        s_.sentSleep.push_back(info);
    }
    // The flag is part of the logged text, so switching on and switching off are counted
    // separately.
    void SetNtpUsed(bool b) override { s_.calls.push_back(b ? "Ntp 1" : "Ntp 0"); }
    // The time is recorded even when the preset answer is a refusal.
    uint16_t SetSysTime(const TWQTime& t) override {
        s_.calls.push_back("SetSysTime");
        s_.sentTime.push_back(t);
        return s_.timeResult;
    }
    void ReqSysTime() override { s_.calls.push_back("ReqSysTime"); }
    TWqPasswordUpdateInfo GetPasswordUpdateInfo() override { return s_.pwUpdate; }
    void SetPasswordUpdateInfo(const TWqPasswordUpdateInfo& info) override {
        s_.calls.push_back("SetPwUpdate");
        s_.sentPwUpdate.push_back(info);
    }
    TWqSuperUser GetSuperUser() override { return s_.superUser; }
    // The policy read through GetSuperUser stays as preset, so a later round still compares with
    // the fixture's 5 and 30.
    void SetSuperadmin(uint8_t n, uint32_t t) override {
        s_.calls.push_back("SetSuperadmin");
        s_.sentLock.emplace_back(n, t);
    }
    void ClearSuperadmin() override { s_.calls.push_back("ClearSuperadmin"); }
    void ReloadUserList() override { s_.calls.push_back("ReloadUsers"); }
    std::string GetLoginUserName() override { return s_.user; }
    uint32_t GetLoginIP() override { return s_.loginIp; }
    void GetFtpInfo(TWQFtpInfo& out) override { out = s_.ftp; }
    void SetFtp(const TWQFtpInfo& info) override {
        s_.calls.push_back(info.bOpen ? "SetFtp 1" : "SetFtp 0");
    }
    void AddWindow(win32::HWND) override { s_.calls.push_back("Place"); }
    // Only hiding the page's own window is logged. Showing it, or touching another window, leaves
    // no entry and still answers true.
    bool ShowWindow(std::wstring_view name, bool bShow) override {
        if (name == L"UserDefinedDlg" && !bShow) s_.calls.push_back("Hide");
        return true;
    }
    bool IsDesktopMode() override { return s_.desktop; }
    bool IsMainWindowAtLeft() override { return s_.atLeft; }
    // Answers OK to whatever is asked and keeps only the text, so a test can't take the cancel
    // path through this fake.
    bool ShowMessageBox(const std::wstring& text, bool, const std::wstring&,
                        const std::wstring&) override {
        s_.boxes.push_back(text);
        return true;
    }
    void AddMsg(const std::wstring& text) override { s_.msgs.push_back(text); }
    void LeavePage() override { s_.calls.push_back("Leave"); }
    void ShowTouchKeyboard() override { s_.calls.push_back("Keyboard"); }
    void RefreshLoginSysName() override { s_.calls.push_back("RefreshLoginName"); }
    // Month and day are logged without padding: 1 March 2024 gives "Calendar 2024-3-1".
    void ShowCalendar(int, int, const win32::SYSTEMTIME& d) override {
        s_.calls.push_back("Calendar " + std::to_string(d.wYear) + "-" + std::to_string(d.wMonth) +
                           "-" + std::to_string(d.wDay));
    }
    // Without a registered factory the answer is null. Otherwise the control is built by the same
    // factory that the application framework uses.
    DuiLib::CControlUI* CreateControl(std::wstring_view name) override {
        AppFrame::IControlFactory* f = AppFrame::IControlFactory::GetInstance();
        return f != nullptr ? f->CreateControl(name) : nullptr;
    }
    std::wstring GetLogFolder() override { return s_.logPath; }
    uint16_t GetFtpPort() override { return s_.ftpPort; }

private:
    TUserDefState& s_;
};

// The page factory takes no arguments, so the fake reaches it through this global. It is set in
// SetUp and cleared in TearDown.
FakeUserDefServices* g_userdefined_fake = nullptr;

// Needs the global to be set already: the pointer is dereferenced without a check, so StartPage
// has to come after SetUp.
AppFrame::CNotifyUIImpl* UserdefinedMakePage() {
    return new CUserDefinedLogic(*g_userdefined_fake);
}

// The weekday and the milliseconds stay zero, so compare times made here by their other fields.
win32::SYSTEMTIME Time(int y, int mo, int d, int h, int mi, int s) {
    win32::SYSTEMTIME st{};
    st.wYear = static_cast<win32::WORD>(y);
    st.wMonth = static_cast<win32::WORD>(mo);
    st.wDay = static_cast<win32::WORD>(d);
    st.wHour = static_cast<win32::WORD>(h);
    st.wMinute = static_cast<win32::WORD>(mi);
    st.wSecond = static_cast<win32::WORD>(s);
    return st;
}

// Nothing is checked here, which is what lets a test build month 13 or hour 24. The casts do cut
// to 8 bits, so 256 would arrive as 0.
TWQTime WqTime(int y, int mo, int d, int h, int mi, int s) {
    TWQTime t{};
    t.m_wYear = static_cast<uint16_t>(y);
    t.m_byMonth = static_cast<uint8_t>(mo);
    t.m_byMDay = static_cast<uint8_t>(d);
    t.m_byHour = static_cast<uint8_t>(h);
    t.m_byMinute = static_cast<uint8_t>(mi);
    t.m_bySecond = static_cast<uint8_t>(s);
    return t;
}

class UserDefinedTest : public settingstest::SettingsPageTest {
protected:
    void SetUp() override {
        SettingsPageTest::SetUp();
        fake_ = std::make_unique<FakeUserDefServices>(s_);
        g_userdefined_fake = fake_.get();
        // The fake clock goes in before the page starts, so the first display already shows its
        // date and hour.
        win32::SetSystemTimeSource(&clock_pc_);
        s_.sleep = {1, 600};
        // This is the terminal's current policy. The lock test counts on exactly 5 and 30 being
        // the pair that is unchanged and therefore not sent.
        s_.superUser.m_byLockNumber = 5;
        s_.superUser.m_dwLockTime = 30;
    }
    void TearDown() override {
        // The timer id is a global, so a timer left by a deferred failure would make the next test
        // see a non-zero id.
        StopSysTimeFailTimer();
        SettingsPageTest::TearDown();
        // The clock and the fake are withdrawn after the base TearDown, so a page still closing
        // there can use both.
        win32::SetSystemTimeSource(nullptr);
        g_userdefined_fake = nullptr;
    }
    // Answers the page needs at startup must be in the state before this call. A failed ASSERT
    // leaves only this helper, not the test that called it.
    void Start() {
        StartPage(kWndUserDefinedDlg, L"CUserDefinedLogic", &UserdefinedMakePage);
        page_logic_ = CUserDefinedLogic::GetInstance();
        ASSERT_NE(page_logic_, nullptr);
        // The session's reports as they come after a login.
        Post(UI_SLEEP_INFO_NTY);
    }
    // The button switches editing on and off, so the page must not be editing yet: a click while
    // editing would cancel. That is why the loops below click it again after a refused value.
    void Edit() {
        Click(L"BtnFixOrCancel");
        ASSERT_TRUE(page_logic_->IsEditing());
        s_.calls.clear();
        s_.boxes.clear();
    }
    // Compares the whole text, so "Ntp 1" doesn't count an "Ntp 0".
    size_t Count(const std::string& call) {
        size_t n = 0;
        for (const auto& c : s_.calls) n += c == call ? 1 : 0;
        return n;
    }
    // Reads through the win32 layer instead of asking the fake clock, so the test sees the time
    // that other callers of GetLocalTime see.
    win32::SYSTEMTIME PcNow() {
        win32::SYSTEMTIME st{};
        win32::GetLocalTime(&st);
        return st;
    }

    // Declared before the fake that refers to it, so it is destroyed after it.
    TUserDefState s_;
    std::unique_ptr<FakeUserDefServices> fake_;
    win32::FakeSystemTime clock_pc_{Time(2024, 3, 1, 10, 0, 0)};
    // Borrowed from the page's own GetInstance. It is null until Start has run.
    CUserDefinedLogic* page_logic_ = nullptr;
};

TEST(UserDefinedBenchTest, NamesHoldOnTheSkin) {
    pagebench::CPageBench bench;
    // Matching against an empty list, rather than testing a bool, prints the offending entries
    // when the check fails.
    EXPECT_THAT(bench.CheckPageNames(kUserDefinedNames), ::testing::IsEmpty());
}

TEST_F(UserDefinedTest, FirstShowFillsTheDisplays) {
    Start();
    // The combo holds the three periods; the panel is prepared and hidden.
    auto* combo = dynamic_cast<DuiLib::CComboUI*>(Control(L"ComboPWEpochUpdate"));
    ASSERT_NE(combo, nullptr);
    // A second filling of the combo, for example by a repeated show, would give more than 3.
    EXPECT_EQ(combo->GetCount(), 3);
    EXPECT_FALSE(Visible(L"PageNotice"));
    EXPECT_EQ(Text(L"LabelTip"), L"正在下载，请稍后");
    EXPECT_EQ(Text(L"lbSysName"), L"岫川会场控制台");
    // The date has no leading zeros, while hour and minute are shown with two digits.
    EXPECT_EQ(Text(L"lbDate"), L"2024年3月1日");
    EXPECT_EQ(Text(L"lbHour"), L"10");
    EXPECT_EQ(Text(L"lbMinute"), L"00");
}

// Both bottom buttons leave as the title bar's back does (only hiding the window left the
// page's title up).
TEST_F(UserDefinedTest, BackAndExitLeaveThePageAsTheTitleBarsBack) {
    Start();
    // The exact comparison below needs an empty log, and starting the page may already have
    // written to it.
    s_.calls.clear();
    Click(L"BtnExit");
    Click(L"BtnBack");
    EXPECT_EQ(s_.calls, (std::vector<std::string>{"Leave", "Leave"}));
}

TEST_F(UserDefinedTest, OnlySuperadminGetsTheLockPolicy) {
    Start();
    // The comparison is case sensitive: "superadmin" is treated like any other user. Beginning
    // with the real one makes the next round hide a panel that was visible.
    for (const char* user : {"Superadmin", "superadmin", "admin"}) {
        s_.user = user;
        // The login name changes under a running page, so the page is told to look at it again.
        page_logic_->ApplyLoginUserCase();
        EXPECT_EQ(Visible(L"LockPolicyLayout"), std::string(user) == "Superadmin") << user;
        s_.calls.clear();
        // The click is sent even when the panel is hidden, so the handler has to refuse by itself
        // and not rely on the button being out of sight.
        Click(L"BtnUnLockAllUser");
        EXPECT_EQ(Count("ClearSuperadmin"), std::string(user) == "Superadmin" ? 1u : 0u) << user;
    }
}

TEST_F(UserDefinedTest, SystemName) {
    Start();
    struct Case {
        const wchar_t* typed;
        uint16_t result;
        const wchar_t* box;
        bool notified;
        const wchar_t* stored;
    };
    // The rows build on each other: "Room A" is stored by the third, and the fourth has to fall
    // back to it when "Room B" is refused. The second types the stored name again, which ends
    // editing without notifying anyone.
    const Case cases[] = {
        {L"", 0, L"系统名称不能为空", false, L"岫川会场控制台"},
        {L"岫川会场控制台", 0, nullptr, false, L"岫川会场控制台"},
        {L"Room A", 0, nullptr, true, L"Room A"},
        {L"Room B", 27501, L"修改系统名失败", true, L"Room A"},
    };
    for (const Case& c : cases) {
        // An empty name leaves the page editing, and clicking the button then would cancel instead
        // of opening the next round.
        if (!page_logic_->IsEditing()) Edit();
        // Cleared here as well, because Edit() is skipped when the page is still editing.
        s_.calls.clear();
        s_.boxes.clear();
        s_.nameResult = c.result;
        SetText(L"edtSysName", c.typed);
        Click(L"BtnOk");
        EXPECT_EQ(s_.boxes.empty() ? std::wstring() : s_.boxes[0], c.box ? c.box : L"") << c.typed;
        EXPECT_EQ(Count("NotifySysName"), c.notified ? 1u : 0u) << c.typed;
        // Looks at the saved configuration, not only at the controls. A refused name must not stay
        // there.
        EXPECT_EQ(ReadConfSysName(), c.stored) << c.typed;
        if (c.box == nullptr) {
            EXPECT_FALSE(page_logic_->IsEditing()) << c.typed;
        }
    }
    // The refused name was put back in both controls.
    EXPECT_EQ(Text(L"lbSysName"), L"Room A");
    EXPECT_EQ(Text(L"edtSysName"), L"Room A");
    EXPECT_EQ(Count("RefreshLoginName"), 0u);  // the refused one refreshes nothing
}

TEST_F(UserDefinedTest, Standby) {
    Start();
    struct Case {
        const char* what;
        bool checked;
        TCenDevSleepInfo terminal;
        const wchar_t* text;
        const wchar_t* box;
        int sentUsed;  // -1: nothing sent
        uint32_t sentTime;
    };
    // 3600 is the last accepted value, and "12ab" is read up to its first letter, giving 12.
    // Nothing is sent when the box and time match the terminal, or when both are off. Switching
    // off with an empty time is no error: the record goes out with 0 for used and 5 for the time.
    const Case cases[] = {
        {"3600 accepted", true, {1, 600}, L"3600", nullptr, 1, 3600},
        {"3601 refused", true, {1, 600}, L"3601", L"待机时间为 1 ~ 3600 间的整数", -1, 0},
        {"0 refused", true, {1, 600}, L"0", L"待机时间为 1 ~ 3600 间的整数", -1, 0},
        {"digits then letters", true, {1, 600}, L"12ab", nullptr, 1, 12},
        {"empty", true, {1, 600}, L"", L"待机时间不能为空", -1, 0},
        {"unchanged", true, {1, 600}, L"600", nullptr, -1, 0},
        {"unchecked, terminal off", false, {0, 600}, L"600", nullptr, -1, 0},
        {"unchecked, empty gives 5", false, {1, 600}, L"", nullptr, 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The message carries no data, and the page fetches the record through GetSleepInfo. So
        // the state has to be set before posting.
        s_.sleep = c.terminal;
        Post(UI_SLEEP_INFO_NTY);
        Edit();
        s_.sentSleep.clear();
        Select(L"CheckIsSysStandby", c.checked);
        SetText(L"edtStandbyTime", c.text);
        Click(L"BtnOk");
        EXPECT_EQ(s_.boxes.empty() ? std::wstring() : s_.boxes[0], c.box ? c.box : L"");
        if (c.sentUsed < 0) {
            EXPECT_TRUE(s_.sentSleep.empty());
        } else {
            ASSERT_EQ(s_.sentSleep.size(), 1u);
            EXPECT_EQ(s_.sentSleep[0].bSleepUsed, c.sentUsed);
            EXPECT_EQ(s_.sentSleep[0].wSleepWaitTime, c.sentTime);
        }
        // A refused value keeps the page in editing. Cancelling lets the next Edit() open it
        // again.
        if (page_logic_->IsEditing()) Click(L"BtnFixOrCancel");
    }
}

TEST_F(UserDefinedTest, NtpNeverSetsThePcClock) {
    Start();
    Edit();
    Select(L"CheckTimeSynchro", true);
    // The hour differs from the clock's 10, so applying the typed time by mistake would move the
    // PC clock and be counted.
    SetText(L"lbHour", L"3");
    Click(L"BtnOk");
    EXPECT_EQ(Count("Ntp 1"), 1u);
    EXPECT_EQ(clock_pc_.SetCount(), 0);
    // With network time on, not even the privilege to set the clock may be asked for.
    EXPECT_EQ(clock_pc_.PrivilegeRequests(), 0);
    EXPECT_EQ(Count("SetSysTime"), 0u);
}

TEST_F(UserDefinedTest, AnAppliedTimeSetsThePcAndTheTerminal) {
    Start();
    struct Case {
        win32::TimePrivilege privilege;
        win32::DWORD setError;
        const wchar_t* box;
    };
    // The rows fail one stage further each time: no token, privilege not raised, setting refused.
    // The last passes all three, and its results are checked after the loop.
    const Case cases[] = {
        {win32::TimePrivilege::NoToken, 0, L"无法获取访问令牌句柄"},
        {win32::TimePrivilege::NotRaised, 0, L"修改权限失败"},
        {win32::TimePrivilege::Raised, win32::ERROR_PRIVILEGE_NOT_HELD, L"设置系统时间失败"},
        {win32::TimePrivilege::Raised, 0, nullptr},
    };
    for (const Case& c : cases) {
        Edit();
        clock_pc_.SetPrivilege(c.privilege);
        // Set in each round, because the last row has to clear the error left by the one before
        // it.
        clock_pc_.FailWith(c.setError == 0 ? win32::ERROR_SUCCESS : c.setError);
        SetText(L"edtDate", L"2025年6月7日");
        SetText(L"lbHour", L"8");
        SetText(L"lbMinute", L"9");
        SetText(L"lbSecond", L"10");
        Click(L"BtnOk");
        // Network time is switched off before the PC clock is tried, so this is logged even in the
        // rounds where the clock fails.
        EXPECT_EQ(Count("Ntp 0"), 1u);
        EXPECT_EQ(s_.boxes.empty() ? std::wstring() : s_.boxes[0], c.box ? c.box : L"");
        // A failure on the PC ends the step: the terminal gets no time and the page stays in
        // editing, so the values can be corrected.
        if (c.box != nullptr) {
            EXPECT_TRUE(page_logic_->IsEditing());
            EXPECT_EQ(Count("SetSysTime"), 0u);
            Click(L"BtnFixOrCancel");
        }
    }
    // Only the last of the four rounds changed the clock; refused attempts don't count.
    EXPECT_EQ(clock_pc_.SetCount(), 1);
    const win32::SYSTEMTIME now = PcNow();
    EXPECT_EQ(now.wYear, 2025);
    EXPECT_EQ(now.wMonth, 6);
    EXPECT_EQ(now.wHour, 8);
    EXPECT_EQ(now.wSecond, 10);
    // The terminal gets the time, then is asked for it.
    EXPECT_EQ(s_.calls, (std::vector<std::string>{"Ntp 0", "SetSysTime", "ReqSysTime"}));
    ASSERT_EQ(s_.sentTime.size(), 1u);
    EXPECT_EQ(s_.sentTime[0].m_byMDay, 7);
    EXPECT_EQ(s_.sentTime[0].m_byMinute, 9);
    EXPECT_EQ(Text(L"lbDate"), L"2025年6月7日");
    // A refused SetSysTime asks for nothing.
    Edit();
    // Now the PC accepts the time and the terminal refuses it, so the page must not ask for the
    // time back.
    s_.timeResult = 27501;
    SetText(L"lbHour", L"9");
    Click(L"BtnOk");
    EXPECT_EQ(Count("ReqSysTime"), 0u);
}

TEST_F(UserDefinedTest, LockPolicyOnlyForSuperadminAndInRange) {
    // Set before the start, so the page opens with the lock policy available.
    s_.user = "Superadmin";
    Start();
    struct Case {
        const wchar_t* count;
        const wchar_t* minutes;
        const wchar_t* box;
    };
    // 10 and 1440 are the last accepted values. 257 shows that the range is checked before
    // narrowing: cut to 8 bits it would be 1 and pass.
    const Case cases[] = {
        {L"10", L"30", nullptr},
        {L"11", L"30", L"密码输错次数范围是1-10"},
        {L"0", L"30", L"密码输错次数范围是1-10"},
        {L"257", L"30", L"密码输错次数范围是1-10"},
        {L"5", L"1440", nullptr},
        {L"5", L"1441", L"密码锁定时间范围是1-1440"},
        {L"5", L"30", nullptr},  // unchanged: nothing sent
    };
    size_t sent = 0;
    for (const Case& c : cases) {
        Edit();
        SetText(L"EditPWErrorCount", c.count);
        SetText(L"EditPWLockTimer", c.minutes);
        Click(L"BtnOk");
        EXPECT_EQ(s_.boxes.empty() ? std::wstring() : s_.boxes[0], c.box ? c.box : L"")
            << c.count << " " << c.minutes;
        // 5 and 30 equal the policy the fake still reports, although 5 and 1440 were sent just
        // before. So this accepted row adds nothing to the total.
        if (c.box == nullptr &&
            !(std::wstring(c.count) == L"5" && std::wstring(c.minutes) == L"30"))
            ++sent;
        EXPECT_EQ(s_.sentLock.size(), sent) << c.count << " " << c.minutes;
        if (page_logic_->IsEditing()) Click(L"BtnFixOrCancel");
    }
    EXPECT_EQ(s_.sentLock[0], (std::pair<int, uint32_t>{10, 30}));
    // Another user's typing sends nothing.
    s_.user = "admin";
    Edit();
    SetText(L"EditPWErrorCount", L"3");
    Click(L"BtnOk");
    EXPECT_EQ(s_.sentLock.size(), sent);
}

TEST_F(UserDefinedTest, TheTerminalsTimeSetsThePcClockWhenItIsReal) {
    Start();
    struct Case {
        TWQTime time;
        bool applied;
    };
    // Each of the first seven breaks one field: year 0, month 0, month 13, 30 February, hour 24,
    // minute 60, second 60. The last differs from them only in being a real moment.
    const Case cases[] = {
        {WqTime(0, 5, 6, 7, 8, 9), false},     {WqTime(2025, 0, 6, 7, 8, 9), false},
        {WqTime(2025, 13, 6, 7, 8, 9), false}, {WqTime(2025, 2, 30, 7, 8, 9), false},
        {WqTime(2025, 5, 6, 24, 8, 9), false}, {WqTime(2025, 5, 6, 7, 60, 9), false},
        {WqTime(2025, 5, 6, 7, 8, 60), false}, {WqTime(2025, 5, 6, 7, 8, 9), true},
    };
    int sets = 0;
    const std::wstring dateBefore = Text(L"lbDate");
    for (const Case& c : cases) {
        // A time that names no real moment is the page's to ignore: no word of a failed
        // setting, now or deferred (panel mode), and the date stays.
        for (const bool panel : {false, true}) {
            // The real time is posted once only, so the number of settings rises by exactly one.
            if (c.applied && panel) continue;
            // Panel mode here means both flags off: no desktop mode and the main window not at the
            // left.
            s_.desktop = !panel;
            s_.atLeft = !panel;
            Post(UI_SYS_TIME_RSP, reinterpret_cast<uintptr_t>(&c.time));
            if (c.applied) continue;
            EXPECT_TRUE(s_.boxes.empty()) << int(c.time.m_byMonth) << "/" << int(c.time.m_byMDay);
            EXPECT_EQ(g_nSysTimeFailTimer, 0u) << int(c.time.m_byMonth);
            EXPECT_EQ(Text(L"lbDate"), dateBefore);
        }
        sets += c.applied ? 1 : 0;
        EXPECT_EQ(clock_pc_.SetCount(), sets)
            << int(c.time.m_byMonth) << "/" << int(c.time.m_byMDay);
    }
    EXPECT_EQ(PcNow().wMonth, 5);
    EXPECT_EQ(Text(L"lbDate"), L"2025年5月6日");
    // The terminal's time is set without asking for the privilege, unlike a time typed on the
    // page.
    EXPECT_EQ(clock_pc_.PrivilegeRequests(), 0);
    // NTP off: the notice only enables the time editing.
    const TWQTime later = WqTime(2026, 1, 2, 3, 4, 5);
    Post(UI_ZV_SYS_TIME_TO_ZEL, reinterpret_cast<uintptr_t>(&later), 0);
    EXPECT_EQ(clock_pc_.SetCount(), sets);
    EXPECT_TRUE(Enabled(L"BtnHAdd"));
    // The last argument is the terminal's network time switch. With 1 the page takes the time
    // over, ticks its own box and locks the step buttons.
    Post(UI_ZV_SYS_TIME_TO_ZEL, reinterpret_cast<uintptr_t>(&later), 1);
    EXPECT_EQ(clock_pc_.SetCount(), sets + 1);
    EXPECT_TRUE(Selected(L"CheckTimeSynchro"));
    EXPECT_FALSE(Enabled(L"BtnHAdd"));
}

TEST_F(UserDefinedTest, ARefusedTerminalTimeIsShownAtOnceOrDeferredInPanelMode) {
    Start();
    // The time itself is valid, so the failure comes from the clock and has to be reported, unlike
    // the impossible dates of the test above.
    clock_pc_.FailWith(win32::ERROR_PRIVILEGE_NOT_HELD);
    const TWQTime t = WqTime(2025, 5, 6, 7, 8, 9);
    Post(UI_SYS_TIME_RSP, reinterpret_cast<uintptr_t>(&t));
    EXPECT_EQ(s_.boxes, std::vector<std::wstring>{L"设置系统时间失败"});
    s_.boxes.clear();
    s_.desktop = false;
    s_.atLeft = false;
    Post(UI_SYS_TIME_RSP, reinterpret_cast<uintptr_t>(&t));
    EXPECT_TRUE(s_.boxes.empty());
    // In panel mode no box appears; the running timer is the only trace of the failure.
    EXPECT_NE(g_nSysTimeFailTimer, 0u);
    // A disconnect drops the pending report, so the old failure can't surface later.
    Post(UI_DISCONNECT);
    EXPECT_EQ(g_nSysTimeFailTimer, 0u);
}

TEST_F(UserDefinedTest, PasswordReminder) {
    Start();
    struct Case {
        TWQTime set;
        EmUpdateFrequency freq;
        win32::SYSTEMTIME now;
        bool reminds;
    };
    // The limit is exact to the second: for 15 January at 10:00:00 and period 0, 15 February at
    // 10:00:00 is still quiet and one second later reminds. For 30 November and period 2, 29
    // February at 10:00:00 is quiet and 1 March reminds.
    const Case cases[] = {
        {WqTime(2023, 11, 30, 10, 0, 0), static_cast<EmUpdateFrequency>(2),
         Time(2024, 3, 1, 10, 0, 0), true},
        {WqTime(2023, 11, 30, 10, 0, 0), static_cast<EmUpdateFrequency>(2),
         Time(2024, 2, 29, 10, 0, 0), false},
        {WqTime(2024, 1, 15, 10, 0, 0), static_cast<EmUpdateFrequency>(0),
         Time(2024, 2, 15, 10, 0, 0), false},
        {WqTime(2024, 1, 15, 10, 0, 0), static_cast<EmUpdateFrequency>(0),
         Time(2024, 2, 15, 10, 0, 1), true},
    };
    for (const Case& c : cases) {
        clock_pc_.FailWith(win32::ERROR_SUCCESS);
        // Moves the fake clock. The failure is cleared first, since a clock set to fail would
        // refuse this too.
        ASSERT_TRUE(win32::SetLocalTime(&c.now));
        s_.msgs.clear();
        TWqPasswordUpdateInfo info{};
        info.m_bOpen = 1;
        info.m_emUpdateFrequency = c.freq;
        info.m_tTime = c.set;
        Post(UI_ZV_PASSWORD_UPDATE_NTY, reinterpret_cast<uintptr_t>(&info));
        EXPECT_EQ(s_.msgs.size(), c.reminds ? 1u : 0u) << c.now.wMonth << "/" << c.now.wDay;
        if (c.reminds) {
            EXPECT_EQ(s_.msgs[0], L"密码长期未更新,存在一定风险,请修改密码！");
        }
    }
    // The labels show the last row of the loop, whose period 0 is one month.
    EXPECT_EQ(Text(L"lbPWEpochUpdate"), L"1个月");
    EXPECT_EQ(Text(L"lbIsPWEpochUpdate"), L"开");
    // Switched on without a time: the policy goes back with the PC's time now.
    TWqPasswordUpdateInfo fresh{};
    fresh.m_bOpen = 1;
    fresh.m_emUpdateFrequency = static_cast<EmUpdateFrequency>(1);
    Post(UI_ZV_PASSWORD_UPDATE_NTY, reinterpret_cast<uintptr_t>(&fresh));
    // One entry in all also proves that the four notices above, which had a time, sent nothing
    // back.
    ASSERT_EQ(s_.sentPwUpdate.size(), 1u);
    EXPECT_EQ(s_.sentPwUpdate[0].m_tTime.m_wYear, 2024);
    EXPECT_EQ(static_cast<int>(s_.sentPwUpdate[0].m_emUpdateFrequency), 1);
}

TEST_F(UserDefinedTest, StepButtonsWrapAndTheClockLeavesEditsAlone) {
    Start();
    Edit();
    struct Case {
        const wchar_t* button;
        const wchar_t* label;
        const wchar_t* from;
        const wchar_t* to;
    };
    // Wrapping works both ways, and the result has no leading zero: 23 goes to "0", not "00". "09"
    // has to be read as decimal to give 10.
    const Case cases[] = {
        {L"BtnHAdd", L"lbHour", L"23", L"0"},     {L"BtnHMinus", L"lbHour", L"0", L"23"},
        {L"BtnHAdd", L"lbHour", L"09", L"10"},    {L"BtnMAdd", L"lbMinute", L"59", L"0"},
        {L"BtnMMinus", L"lbMinute", L"0", L"59"}, {L"BtnSMinus", L"lbSecond", L"0", L"59"},
        {L"BtnSAdd", L"lbSecond", L"59", L"0"},   {L"BtnSAdd", L"lbSecond", L"7", L"8"},
    };
    for (const Case& c : cases) {
        SetText(c.label, c.from);
        Click(c.button);
        EXPECT_EQ(Text(c.label), c.to) << c.button << " " << c.from;
    }
    // The last row left the seconds at 8. A tick of the clock during editing must not overwrite
    // them with the PC's 00.
    page_logic_->UpdateTimeLabels();
    EXPECT_EQ(Text(L"lbSecond"), L"8");
    Click(L"BtnFixOrCancel");
    // After cancelling, the same refresh, reached through the page links, shows the PC's seconds
    // again.
    PageLinks().UpdateTimeLabels();
    EXPECT_EQ(Text(L"lbSecond"), L"00");
}

}  // namespace
