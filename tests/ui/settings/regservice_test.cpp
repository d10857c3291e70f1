// The server settings page on the shipped skin with fake services: what it shows, edit mode,
// the save's order and early stops, Back's test, the result texts, the reboot question and the
// console's login to the conference management server (retries, heartbeat, log-out).
#include "ui/settings/RegServiceLogic.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "app/UIMsgDef.h"
#include "protocol/uimsgid.h"
#include "tests/ui/pagebench/FakePageServices.h"
#include "tests/ui/pagebench/PageBench.h"
#include "tests/ui/settings/settings_page_util.h"

namespace {

uint32_t RegserviceIp(unsigned a, unsigned b, unsigned c, unsigned d) {
    uint32_t v = 0;
    auto* p = reinterpret_cast<unsigned char*>(&v);
    p[0] = static_cast<unsigned char>(a);
    p[1] = static_cast<unsigned char>(b);
    p[2] = static_cast<unsigned char>(c);
    p[3] = static_cast<unsigned char>(d);
    return v;
}

// What the terminal holds and answers, and everything the page did, in order.
struct TRegState {
    bool inConf = false;
    TWQSipRegistrarCfg sip{};
    TWQGKCfg gk{};
    // An address of 0 stands for none: the page shows it as an empty text, not as 0.0.0.0.
    uint32_t callIp = 0, upIp = 0, dcIp = 0;
    TWqQtEncryptCfg qt{};
    TWQCloudPlatServerCfg cloud{};
    // 0 lets a registration count as sent. With another value, such as the 27501 used below, the
    // page logs a failure and shows the stored address again.
    uint16_t sipResult = 0, gkResult = 0;
    std::deque<bool> answers;  // the boxes' answers, OK when none is left
    uint32_t loginDueMs = 0;   // the session's wait before a login again may go
    // One entry per command, the name first and any arguments after a blank, so tests can count by
    // prefix. The getters add nothing here, and the records of a save go whole into the sent lists
    // below.
    std::vector<std::string> calls;
    std::vector<std::wstring> boxes;
    std::vector<std::wstring> msgs;
    std::vector<TWQCloudPlatServerCfg> sentCloud;
    std::vector<TWQSipRegistrarCfg> sentSip;
    std::vector<TWQGKCfg> sentGk;
};

// Works on the test's own state by reference: a value changed between two messages is what the
// page reads next. What the page sends is recorded but not written back to the stored values, so a
// save leaves them as the test set them.
class FakeRegServices : public pagebench::CFakePageServices<IRegServiceServices> {
public:
    explicit FakeRegServices(TRegState& s) : s_(s) {}
    bool IsInConference() override { return s_.inConf; }
    TWQSipRegistrarCfg GetSipRegCfg() override { return s_.sip; }
    TWQGKCfg GetGkCfg() override { return s_.gk; }
    uint32_t GetCallServerIp() override { return s_.callIp; }
    uint32_t GetUpgradeServerIp() override { return s_.upIp; }
    uint32_t GetDataConfServerIp() override { return s_.dcIp; }
    TWqQtEncryptCfg GetQtEncryptCfg() override { return s_.qt; }
    void GetCloudPlatServerCfg(TWQCloudPlatServerCfg& out) override { out = s_.cloud; }
    uint16_t RegisterSip(const TWQSipRegistrarCfg& cfg) override {
        s_.calls.push_back("RegisterSip");
        s_.sentSip.push_back(cfg);
        return s_.sipResult;
    }
    uint16_t RegisterGk(const TWQGKCfg& cfg) override {
        s_.calls.push_back("RegisterGk");
        s_.sentGk.push_back(cfg);
        return s_.gkResult;
    }
    uint16_t SetCloudPlatServerCfg(const TWQCloudPlatServerCfg& cfg) override {
        s_.calls.push_back("SetCloud");
        s_.sentCloud.push_back(cfg);
        return 0;
    }
    void RebootDov() override { s_.calls.push_back("Reboot"); }
    // The password goes into the entry so that a test can tell which one was sent. The check that
    // no password is traced therefore looks only at entries that start with "Trace".
    void UserLogin(const std::string& server, const std::string& user,
                   const std::string& password) override {
        s_.calls.push_back("UserLogin " + server + " " + user + " " + password);
    }
    // Read when the page wants to log in again; 0 lets the login go at once. The call is not
    // recorded.
    uint32_t LoginDueInMs() override { return s_.loginDueMs; }
    void Heartbeat() override { s_.calls.push_back("Heartbeat"); }
    void Logout() override { s_.calls.push_back("Logout"); }
    void GetAccountInfo(const std::string& user) override {
        s_.calls.push_back("GetAccountInfo " + user);
    }
    void AddWindow(win32::HWND) override { s_.calls.push_back("PlacePage"); }
    // Answers are used up from the front, one per box: {false, true} cancels the first box and
    // accepts the second, and later boxes are accepted. The recorded text ends in " [cancel]" when
    // the box offers that button, so one comparison checks both text and buttons.
    bool ShowMessageBox(const std::wstring& text, bool bShowCancel, const std::wstring&,
                        const std::wstring&) override {
        s_.boxes.push_back(text + (bShowCancel ? L" [cancel]" : L""));
        if (s_.answers.empty()) return true;
        bool a = s_.answers.front();
        s_.answers.pop_front();
        return a;
    }
    void AddMsg(const std::wstring& text) override { s_.msgs.push_back(text); }
    void LeavePage() override { s_.calls.push_back("LeavePage"); }
    void ShowTouchKeyboard() override { s_.calls.push_back("Keyboard"); }
    // The "Trace " prefix keeps these lines apart from the commands: a traced line that mentions
    // UserLogin is not counted as a login.
    void Trace(const std::string& line) override { s_.calls.push_back("Trace " + line); }

private:
    TRegState& s_;
};

// The page is made by a plain function without arguments, which cannot reach the fixture, so the
// fake is handed over here. The pointer owns nothing; the fixture does, and sets it before a page
// is started.
FakeRegServices* g_regservice_fake = nullptr;

AppFrame::CNotifyUIImpl* RegserviceMakePage() {
    return new CRegServiceLogic(*g_regservice_fake);
}

// The record is zeroed first and each copy stops one byte short of its field, so a text that fills
// the field still ends in a zero; strncpy would not add one by itself.
void SetCloud(TWQCloudPlatServerCfg& c, int enable, const char* ip, const char* user,
              const char* pwd) {
    c = TWQCloudPlatServerCfg{};
    c.m_bEnable = enable;
    std::strncpy(c.m_achServerIP, ip, sizeof c.m_achServerIP - 1);
    std::strncpy(c.m_achUsrName, user, sizeof c.m_achUsrName - 1);
    std::strncpy(c.m_achPwd, pwd, sizeof c.m_achPwd - 1);
}

class RegServiceTest : public settingstest::SettingsPageTest {
protected:
    void SetUp() override {
        SettingsPageTest::SetUp();
        fake_ = std::make_unique<FakeRegServices>(s_);
        g_regservice_fake = fake_.get();
        s_.sip.dwRegIP = RegserviceIp(10, 1, 2, 100);
        s_.gk.bUsed = 0;
        s_.callIp = RegserviceIp(10, 1, 2, 50);
        s_.upIp = RegserviceIp(10, 1, 2, 51);
        SetCloud(s_.cloud, 1, "127.0.0.1:8080", "8001", "demo123");
    }
    void TearDown() override {
        // The base goes first, while the fake and the pointer to it still stand, so page code that
        // runs during its teardown still has its services.
        SettingsPageTest::TearDown();
        g_regservice_fake = nullptr;
    }
    // A failed ASSERT only returns from this helper, not from the test. Callers wrap it in
    // ASSERT_NO_FATAL_FAILURE so that they don't go on with a null page; the same holds for Edit.
    void Start() {
        StartPage(kWndRegServiceDlg, L"CRegServiceLogic", &RegserviceMakePage);
        page_logic_ = CRegServiceLogic::GetInstance();
        ASSERT_NE(page_logic_, nullptr);
    }
    // Edit mode with every field filled from the stored values, as the terminal's reports
    // after a login fill them.
    void Edit() {
        Post(UI_SIP_NTY);
        Post(UI_GK_NTY);
        Post(UI_CALL_SERVER_NTY);
        Post(UI_UPGRADE_SERVER_NTY);
        // Sent with 0 here to fill the fields; the tests that want a login send the same notice
        // with 1.
        Post(UI_CLOUD_SERVER_IND, 0);
        // The button is a toggle, so the page must be in view mode when Edit is called: in edit
        // mode this click would leave it, and the check below would fail.
        Click(L"BtnFixOrCancel");
        ASSERT_TRUE(page_logic_->IsEditing());
        // Only the calls start afresh. Boxes, messages and sent records keep growing over several
        // edits, so a test that counts those clears them itself or expects the running total.
        s_.calls.clear();
    }
    // The page's calls without the touch keyboard, which each selected field brings up.
    std::vector<std::string> Commands() {
        std::vector<std::string> out;
        for (const auto& c : s_.calls)
            if (c != "Keyboard") out.push_back(c);
        return out;
    }
    size_t Count(const std::string& prefix) {
        size_t n = 0;
        // rfind with position 0 tests the start of the entry only: "UserLogin" matches a login
        // with any arguments, and a full entry as prefix narrows it to one server, user and
        // password.
        for (const auto& c : s_.calls) n += c.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }

    // Members are destroyed in reverse order, so the fake goes before the state it refers to. Keep
    // this one declared first.
    TRegState s_;
    std::unique_ptr<FakeRegServices> fake_;
    CRegServiceLogic* page_logic_ = nullptr;
};

TEST_F(RegServiceTest, PlacedOnTheBusWithAMaskedPasswordField) {
    ASSERT_NO_FATAL_FAILURE(Start());
    auto* pwd = dynamic_cast<DuiLib::CEditUI*>(Control(L"edt50PassWord"));
    ASSERT_NE(pwd, nullptr);
    EXPECT_TRUE(pwd->IsPasswordMode());
    // Being the first entry, the placing came before any other recorded call of the page, trace
    // lines included.
    EXPECT_EQ(s_.calls.front(), "PlacePage");
}

// Needs no fixture or fake services: the bench checks the page's control names against the skin,
// and the matcher expects an empty list of complaints.
TEST(RegServiceBenchTest, NamesHoldOnTheSkin) {
    pagebench::CPageBench bench;
    EXPECT_THAT(bench.CheckPageNames(kRegServiceNames), ::testing::IsEmpty());
}

TEST_F(RegServiceTest, ShowsStoredAddressesWithZeroEmptyAndNeverThePassword) {
    s_.sip.dwRegIP = 0;
    s_.gk.bUsed = 1;
    s_.gk.dwGKIP = RegserviceIp(10, 9, 8, 7);
    s_.qt.m_dwQtID = 0;
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_EQ(Text(L"lbRigIp"), L"");
    EXPECT_EQ(Text(L"lbGKIp"), L"10.9.8.7");
    EXPECT_EQ(Text(L"lbsGk"), L"开启");
    EXPECT_TRUE(Selected(L"CheckIsGk"));
    EXPECT_TRUE(Enabled(L"edtGKIp"));
    Post(UI_CLOUD_SERVER_IND, 0);
    EXPECT_EQ(Text(L"edt50Address"), L"127.0.0.1:8080");
    EXPECT_EQ(Text(L"lb50UserName"), L"8001");
    EXPECT_EQ(Text(L"edt50PassWord"), L"");
    EXPECT_EQ(dynamic_cast<DuiLib::CEditUI*>(Control(L"edt50PassWord"))->GetTipValue(), L"已保存");
    // The mask has a fixed length and gives nothing away: six stars for the seven characters of
    // "demo123". The edit field stays empty and shows only a hint that a password is stored.
    EXPECT_EQ(Text(L"lb50PassWord"), L"******");
    EXPECT_EQ(Text(L"lbsCloud"), L"开启");
    Post(UI_CALL_SERVER_NTY);
    EXPECT_EQ(Text(L"lbCallIp"), L"10.1.2.50");
    EXPECT_EQ(Text(L"lbQuantumID"), L"");
    // No password stored: no mask, no hint.
    SetCloud(s_.cloud, 0, "", "", "");
    Post(UI_CLOUD_SERVER_IND, 0);
    EXPECT_EQ(Text(L"lb50PassWord"), L"");
    EXPECT_EQ(dynamic_cast<DuiLib::CEditUI*>(Control(L"edt50PassWord"))->GetTipValue(), L"");
    EXPECT_EQ(Text(L"lbsCloud"), L"关闭");
}

TEST_F(RegServiceTest, EditModeIsRefusedInAConference) {
    ASSERT_NO_FATAL_FAILURE(Start());
    s_.inConf = true;
    // The conference state is asked at the click. The refused click leaves the page in view mode,
    // so the same button enters edit mode once the conference is over, and the click after that
    // cancels it.
    Click(L"BtnFixOrCancel");
    EXPECT_FALSE(page_logic_->IsEditing());
    ASSERT_EQ(s_.boxes.size(), 1u);
    EXPECT_EQ(s_.boxes[0], L"会议中，不能修改服务器配置");
    EXPECT_FALSE(Visible(L"BtnOk"));
    s_.inConf = false;
    Click(L"BtnFixOrCancel");
    EXPECT_TRUE(page_logic_->IsEditing());
    EXPECT_TRUE(Visible(L"BtnOk"));
    EXPECT_EQ(Text(L"BtnFixOrCancel"), L"取 消");
    EXPECT_TRUE(Visible(L"edtRigIp"));
    Click(L"BtnFixOrCancel");
    EXPECT_FALSE(Visible(L"BtnOk"));
    EXPECT_EQ(Text(L"BtnFixOrCancel"), L"修 改");
    EXPECT_FALSE(Visible(L"edtRigIp"));
}

// One save per row: the typed fields and the GK switch; the box it ends with (none: a whole
// save) and the commands it sent, in order.
TEST_F(RegServiceTest, SaveChecksInOrderAndStopsEarly) {
    struct Case {
        const char* what;
        const wchar_t* account;
        const wchar_t* password;
        bool gkOn;
        const wchar_t* gkText;
        const wchar_t* regText;
        const wchar_t* box;
        // Commands sent before a stop are not taken back, so a row that ends with a box can still
        // list some.
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"16-character account",
         L"0123456789*#0123",
         L"abc_12.x",
         false,
         L"",
         L"10.1.2.100",
         nullptr,
         {"SetCloud"}},
        {"17-character account",
         L"0123456789*#01234",
         L"abc_12.x",
         false,
         L"",
         L"10.1.2.100",
         L"云号码错误",
         {}},
        {"letter in account", L"80a1", L"abc_12.x", false, L"", L"10.1.2.100", L"云号码错误", {}},
        {"password of 6", L"8001", L"abc_12", false, L"", L"10.1.2.100", nullptr, {"SetCloud"}},
        {"password of 32",
         L"8001",
         L"abcdefghijklmnopqrstuvwxyz_.1234",
         false,
         L"",
         L"10.1.2.100",
         nullptr,
         {"SetCloud"}},
        {"password of 5", L"8001", L"abc_1", false, L"", L"10.1.2.100", L"云密码错误", {}},
        {"password of 33",
         L"8001",
         L"abcdefghijklmnopqrstuvwxyz_.12345",
         false,
         L"",
         L"10.1.2.100",
         L"云密码错误",
         {}},
        {"blank in password", L"8001", L"abc 123", false, L"", L"10.1.2.100", L"云密码错误", {}},
        {"GK off, any text unchecked",
         L"8001",
         L"",
         false,
         L"1.2.3.x",
         L"10.1.2.100",
         nullptr,
         {"SetCloud", "RegisterGk"}},
        {"leading zero: same registrar",
         L"8001",
         L"",
         false,
         L"",
         L"10.1.02.100",
         nullptr,
         {"SetCloud"}},
        {"bad registrar",
         L"8001",
         L"",
         false,
         L"",
         L"10.1.2",
         L"岫川注册服务器地址非法",
         {"SetCloud"}},
        {"empty registrar sent as 0",
         L"8001",
         L"",
         false,
         L"",
         L"",
         nullptr,
         {"SetCloud", "RegisterSip"}},
        {"GK on, empty",
         L"8001",
         L"",
         true,
         L"",
         L"10.1.2.1",
         L"GK服务器地址不能为空",
         {"SetCloud", "RegisterSip"}},
        {"GK on, invalid",
         L"8001",
         L"",
         true,
         L"10.1.2.",
         L"10.1.2.100",
         L"GK服务器地址非法",
         {"SetCloud"}},
        {"GK on, valid",
         L"8001",
         L"",
         true,
         L"10.1.2.9",
         L"10.1.2.100",
         nullptr,
         {"SetCloud", "RegisterGk"}},
    };
    ASSERT_NO_FATAL_FAILURE(Start());
    // All rows share one page. They don't influence each other because Edit fills the fields again
    // from stored values that no save has changed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(Edit());
        s_.boxes.clear();
        SetText(L"edt50UserName", c.account);
        SetText(L"edt50PassWord", c.password);
        Select(L"CheckIsGk", c.gkOn);
        SetText(L"edtGKIp", c.gkText);
        SetText(L"edtRigIp", c.regText);
        s_.calls.clear();
        Click(L"BtnOk");
        if (c.box == nullptr) {
            EXPECT_TRUE(s_.boxes.empty()) << (s_.boxes.empty() ? "" : "box");
            EXPECT_FALSE(page_logic_->IsEditing());
        } else {
            ASSERT_EQ(s_.boxes.size(), 1u);
            EXPECT_EQ(s_.boxes[0], c.box);
            // A refused save stays in edit mode with the typed values, so the user can correct
            // them.
            EXPECT_TRUE(page_logic_->IsEditing());
        }
        EXPECT_EQ(Commands(), c.calls);
        // Back to view mode after a refused save, because the next row's Edit expects to enter
        // edit mode with its click.
        if (page_logic_->IsEditing()) Click(L"BtnFixOrCancel");
    }
}

TEST_F(RegServiceTest, SaveSendsTheRecordsAndKeepsTheStoredPassword) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(Edit());
    SetText(L"edtRigIp", L"10.1.2.1");
    Click(L"BtnOk");
    ASSERT_EQ(s_.sentCloud.size(), 1u);
    EXPECT_STREQ(s_.sentCloud[0].m_achPwd, "demo123");  // the field was left empty
    EXPECT_STREQ(s_.sentCloud[0].m_achServerIP, "127.0.0.1:8080");
    EXPECT_EQ(s_.sentCloud[0].m_bEnable, 1);
    EXPECT_EQ(s_.sentCloud[0].m_wServerPort, 0);
    ASSERT_EQ(s_.sentSip.size(), 1u);
    EXPECT_EQ(s_.sentSip[0].bUsed, 1);
    EXPECT_EQ(s_.sentSip[0].dwRegIP, RegserviceIp(10, 1, 2, 1));
    // The stored record holds 0 for port, expiry and the used flag, so these three values come
    // from the page, not from what the terminal reported.
    EXPECT_EQ(s_.sentSip[0].wRegPort, 5060);
    EXPECT_EQ(s_.sentSip[0].wExpire, 40);
    // Without a stored password the empty field is refused.
    SetCloud(s_.cloud, 1, "127.0.0.1:8080", "8001", "");
    // Edit posts the server notice again, which makes the page take over the record without a
    // password before the save.
    ASSERT_NO_FATAL_FAILURE(Edit());
    Click(L"BtnOk");
    ASSERT_EQ(s_.boxes.size(), 1u);
    EXPECT_EQ(s_.boxes[0], L"云密码错误");
}

TEST_F(RegServiceTest, LongServerTextsAreCutTo64Bytes) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(Edit());
    SetText(L"edt50Address", std::wstring(70, L'a'));
    SetText(L"edt50PassWord", std::wstring(32, L'p'));
    Click(L"BtnOk");
    ASSERT_EQ(s_.sentCloud.size(), 1u);
    // 70 characters were typed: the text is cut to the field's limit instead of the save being
    // refused.
    EXPECT_EQ(std::strlen(s_.sentCloud[0].m_achServerIP), 64u);
    // A double-byte character across the limit is left out whole.
    ASSERT_NO_FATAL_FAILURE(Edit());
    // 63 single bytes plus a character of two make 65, one over the limit of 64. Cutting at 64
    // would leave half a character, so 63 bytes remain.
    SetText(L"edt50Address", std::wstring(63, L'a') + L"会");
    Click(L"BtnOk");
    ASSERT_EQ(s_.sentCloud.size(), 2u);
    EXPECT_EQ(std::strlen(s_.sentCloud[1].m_achServerIP), 63u);
}

TEST_F(RegServiceTest, RegistrationFailureToSendRefillsAndLogs) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(Edit());
    s_.sipResult = 27501;
    SetText(L"edtRigIp", L"10.1.2.7");
    Click(L"BtnOk");
    EXPECT_EQ(s_.msgs, std::vector<std::wstring>{L"设置Sip失败"});
    EXPECT_EQ(Text(L"lbRigIp"), L"10.1.2.100");
}

TEST_F(RegServiceTest, BackAsksOnlyWhenSomethingWasTyped) {
    ASSERT_NO_FATAL_FAILURE(Start());
    Click(L"BtnBack");  // view mode: the page is left without a question
    EXPECT_TRUE(s_.boxes.empty());
    EXPECT_EQ(Count("LeavePage"), 1u);
    s_.calls.clear();
    ASSERT_NO_FATAL_FAILURE(Edit());
    Click(L"BtnBack");
    EXPECT_TRUE(s_.boxes.empty());
    EXPECT_EQ(Count("LeavePage"), 1u);
    EXPECT_FALSE(page_logic_->IsEditing());
    // 10.1.02.100 is the stored address, yet it was typed: Back asks; Cancel leaves.
    ASSERT_NO_FATAL_FAILURE(Edit());
    // Back compares the typed text, whereas the save compares the address: the same text sends no
    // RegisterSip in the save table above.
    SetText(L"edtRigIp", L"10.1.02.100");
    s_.answers = {false};
    Click(L"BtnBack");
    ASSERT_EQ(s_.boxes.size(), 1u);
    EXPECT_EQ(s_.boxes[0], L"是否对编辑进行保存 [cancel]");
    EXPECT_EQ(Count("LeavePage"), 1u);
    EXPECT_EQ(Count("RegisterSip"), 0u);
    // OK saves and the page stays.
    ASSERT_NO_FATAL_FAILURE(Edit());
    s_.boxes.clear();
    SetText(L"edtCallIp", L"10.1.2.99");
    s_.answers = {true};
    Click(L"BtnBack");
    EXPECT_EQ(s_.boxes.size(), 1u);
    EXPECT_EQ(Count("SetCloud"), 1u);
    // With OK, Back acts as the save button: the record is sent, edit mode ends and the page stays
    // open, so leaving takes a second click.
    EXPECT_EQ(Count("LeavePage"), 0u);
    EXPECT_FALSE(page_logic_->IsEditing());
}

TEST_F(RegServiceTest, ResultTextsGoToTheLog) {
    ASSERT_NO_FATAL_FAILURE(Start());
    struct Case {
        uint32_t id;
        uint32_t code;
        int aliases;
        int type;
        const wchar_t* text;
    };
    // For repeated aliases the count decides first: none gives the general text, two give the text
    // naming both, and only with one does its type choose between name and number. The two notices
    // number their types differently: the name is 3 in the registration notice but 2 in the GK
    // result. Codes 9, 12 and 77 of the registration result give the bare failure text.
    const Case cases[] = {
        {UI_REG_RESULT_NTY, 1, 0, 0, L"注册岫川服务器成功"},
        {UI_REG_RESULT_NTY, 2, 0, 0, L"注册岫川服务器失败: 注册个数已达到最大值"},
        {UI_REG_RESULT_NTY, 9, 0, 0, L"注册岫川服务器失败"},
        {UI_REG_RESULT_NTY, 12, 0, 0, L"注册岫川服务器失败"},
        {UI_REG_RESULT_NTY, 77, 0, 0, L"注册岫川服务器失败"},
        {UI_REG_ALIAS_REPEAT_NTY, 0, 1, 3, L"注册岫川服务器失败: 会场名称重复"},
        {UI_REG_ALIAS_REPEAT_NTY, 0, 1, 4, L"注册岫川服务器失败: 会场号码重复"},
        {UI_REG_ALIAS_REPEAT_NTY, 0, 2, 3, L"注册岫川服务器失败: 会场名称和会场号码都重复"},
        {UI_REG_ALIAS_REPEAT_NTY, 0, 0, 0, L"注册岫川服务器失败: 注册别名重复"},
        {UI_GK_RSP, 1, 0, 0, L"注册GK成功"},
        {UI_GK_RSP, 6, 0, 0, L"注册GK失败未找到该记录"},
        {UI_GK_RSP, 12, 0, 0, L"注册GK失败E164号重复"},
        {UI_GK_RSP, 5, 1, 2, L"注册GK失败：会场名称重复"},
        {UI_GK_RSP, 5, 1, 1, L"注册GK失败：会场号码重复"},
        {UI_GK_RSP, 5, 2, 2, L"注册GK失败：会场名称和会场号码都重复"},
        {UI_GK_RSP, 5, 0, 0, L"注册GK失败注册别名重复"},
    };
    for (const Case& c : cases) {
        s_.msgs.clear();
        if (c.id == UI_REG_RESULT_NTY) {
            Post(c.id, c.code);
        } else if (c.id == UI_REG_ALIAS_REPEAT_NTY) {
            // The notice carries only the address of this record, so it has to live until Post has
            // delivered it. Post does so before it returns, as the check of the message right
            // after the call relies on.
            TWQRegNameRepeatInfo info{};
            info.dwsize = static_cast<uint32_t>(c.aliases);
            info.atWQRegName[0].emPAAddrType = static_cast<EmWQAddrType>(c.type);
            Post(c.id, reinterpret_cast<uintptr_t>(&info));
        } else {
            auto result = std::make_unique<TUCSipRegResult>();
            *result = TUCSipRegResult{};
            result->m_emWqDovRegQal = static_cast<EmWqDovRegQal>(c.code);
            result->m_nAliasNum = c.aliases;
            result->m_atWQAlias[0].m_byType = static_cast<EmWqAliasType>(c.type);
            Post(c.id, reinterpret_cast<uintptr_t>(result.get()));
        }
        EXPECT_EQ(s_.msgs, std::vector<std::wstring>{c.text}) << c.id << " " << c.code;
    }
}

TEST_F(RegServiceTest, DisplayServerFailuresAndTheRebootQuestion) {
    ASSERT_NO_FATAL_FAILURE(Start());
    // Five notices give three texts: the call server and data server pairs each log one failure
    // and stay quiet for the other value. The call server's pair differs in the first argument,
    // the data server's in the second.
    Post(UI_CALL_SERVER_IND, 0);
    Post(UI_CALL_SERVER_IND, 1);
    Post(UI_UPGRADE_SERVER_IND, 0, 0);
    Post(UI_WB_SERVER_IND, 0, 0);
    Post(UI_WB_SERVER_IND, 0, 1);
    EXPECT_EQ(s_.msgs, (std::vector<std::wstring>{L"设置呼叫服务器地址失败", L"设置升级服务器失败",
                                                  L"设置数据服务器失败"}));
    s_.msgs.clear();
    Post(UI_QT_ENCRYPT_IND, 1, 0);  // refused: logged, no question
    Post(UI_QT_ENCRYPT_IND, 0, 1);  // accepted, no reboot needed
    EXPECT_EQ(s_.msgs, std::vector<std::wstring>{L"设置量子加密失败"});
    EXPECT_TRUE(s_.boxes.empty());
    // The first question is cancelled and the second accepted, so the reboot count goes from 0 to
    // 1 over two identical notices.
    s_.answers = {false, true};
    Post(UI_QT_ENCRYPT_IND, 1, 1);
    EXPECT_EQ(Count("Reboot"), 0u);
    Post(UI_QT_ENCRYPT_IND, 1, 1);
    EXPECT_EQ(Count("Reboot"), 1u);
    EXPECT_EQ(s_.boxes.size(), 2u);
    EXPECT_EQ(s_.boxes[0], L"量子加密服务器配置需要重启设备，是否重启？ [cancel]");
}

TEST_F(RegServiceTest, FourFailedLoginsLogOneFailureThenTheNextLoginTriesAgain) {
    ASSERT_NO_FATAL_FAILURE(Start());
    Post(UI_CLOUD_SERVER_IND, 1);
    EXPECT_EQ(Count("UserLogin 127.0.0.1:8080 8001 demo123"), 1u);
    EXPECT_EQ(Count("Trace [CurlComInterface->UserLogin(127.0.0.1:8080, 8001)]"), 1u);
    // The notice above started login 1. Failures 1 to 3 each log out and start another, up to
    // login 4; failure 4 logs out, writes the one message and sets the retry count back to 0.
    for (int i = 0; i < 4; ++i) Post(UI_CLOUD_LOGIN_IND, 0);
    EXPECT_EQ(Count("UserLogin"), 4u);
    EXPECT_EQ(Count("Logout"), 4u);
    EXPECT_EQ(s_.msgs, std::vector<std::wstring>{L"登录云服务器失败"});
    EXPECT_EQ(page_logic_->GetCloudLoginRetry(), 0u);
    Post(UI_CLOUD_SERVER_IND, 1);
    // The new notice starts login 5 at once and three failures bring it to 8. The fourth failure
    // is not posted, so no second message appears.
    for (int i = 0; i < 3; ++i) Post(UI_CLOUD_LOGIN_IND, 0);
    EXPECT_EQ(Count("UserLogin"), 8u);
    EXPECT_EQ(s_.msgs.size(), 1u);
    // No password reaches the trace.
    for (const auto& c : s_.calls) {
        if (c.rfind("Trace", 0) == 0) {
            EXPECT_EQ(c.find("demo123"), std::string::npos) << c;
        }
    }
}

TEST_F(RegServiceTest, ASuccessfulLoginKeepsTheSessionAliveEvery29Minutes) {
    ASSERT_NO_FATAL_FAILURE(Start());
    Post(UI_CLOUD_SERVER_IND, 1);
    Post(UI_CLOUD_LOGIN_IND, 1);
    EXPECT_TRUE(page_logic_->IsCloudLogin());
    EXPECT_EQ(s_.msgs, std::vector<std::wstring>{L"登录云服务器成功"});
    EXPECT_EQ(Count("GetAccountInfo 8001"), 1u);
    EXPECT_NE(CRegServiceLogic::GetHeartbeatTimer(), 0u);
    // 29 minutes are 29 x 60 x 1000 = 1740000 ms, so this stops one millisecond short of the
    // heartbeat.
    Advance(1739999);
    EXPECT_EQ(Count("Heartbeat"), 0u);
    Advance(1);
    EXPECT_EQ(Count("Heartbeat"), 1u);
    // The timer repeats by itself: the second heartbeat comes without another login result in
    // between.
    Advance(1740000);
    EXPECT_EQ(Count("Heartbeat"), 2u);
    // Later results are ignored while logged in.
    Post(UI_CLOUD_LOGIN_IND, 1);
    EXPECT_EQ(s_.msgs.size(), 1u);
    // The switch turned off: a log-out, flag and timer as they were.
    s_.cloud.m_bEnable = 0;
    Post(UI_CLOUD_SERVER_IND, 1);
    EXPECT_EQ(Count("Logout"), 1u);
    EXPECT_TRUE(page_logic_->IsCloudLogin());
    // A disconnect ends it all.
    Post(UI_DISCONNECT);
    EXPECT_FALSE(page_logic_->IsCloudLogin());
    EXPECT_EQ(CRegServiceLogic::GetHeartbeatTimer(), 0u);
    Advance(1740000);
    EXPECT_EQ(Count("Heartbeat"), 2u);
}

// A failed heartbeat ends the dead session: the timer stops and the retried login starts.
TEST_F(RegServiceTest, AFailedHeartbeatLogsInAgain) {
    ASSERT_NO_FATAL_FAILURE(Start());
    Post(UI_CLOUD_SERVER_IND, 1);
    Post(UI_CLOUD_LOGIN_IND, 1);
    Advance(1740000);
    ASSERT_EQ(Count("Heartbeat"), 1u);
    // A failed heartbeat arrives as the same notice as a failed login. While logged in, a 0 means
    // the session is lost, whereas a further 1 is ignored.
    Post(UI_CLOUD_LOGIN_IND, 0);
    EXPECT_FALSE(page_logic_->IsCloudLogin());
    EXPECT_EQ(CRegServiceLogic::GetHeartbeatTimer(), 0u);
    EXPECT_EQ(Count("Logout"), 1u);
    EXPECT_EQ(Count("UserLogin"), 2u);
    EXPECT_EQ(page_logic_->GetCloudLoginRetry(), 1u);
    Post(UI_CLOUD_LOGIN_IND, 1);
    EXPECT_TRUE(page_logic_->IsCloudLogin());
    EXPECT_NE(CRegServiceLogic::GetHeartbeatTimer(), 0u);
}

// After the last retry failed, the login is tried again every 30 seconds, one at a time, until
// it succeeds; a success restores the session as a first login does.
TEST_F(RegServiceTest, AfterTheLastRetryTheLoginIsRetriedEvery30Seconds) {
    ASSERT_NO_FATAL_FAILURE(Start());
    Post(UI_CLOUD_SERVER_IND, 1);
    for (int i = 0; i < 4; ++i) Post(UI_CLOUD_LOGIN_IND, 0);
    ASSERT_EQ(Count("UserLogin"), 4u);
    EXPECT_NE(CRegServiceLogic::GetSlowRetryTimer(), 0u);
    // One millisecond before the period ends nothing may go out; the next millisecond brings login
    // 5.
    Advance(kCloudSlowRetryMs - 1);
    EXPECT_EQ(Count("UserLogin"), 4u);
    Advance(1);
    EXPECT_EQ(Count("UserLogin"), 5u);
    // No second login while this one is under way, however long it takes.
    EXPECT_EQ(CRegServiceLogic::GetSlowRetryTimer(), 0u);
    // The timer is not running while a login awaits its result, so even three periods add no
    // login. It is set again only when the failure comes in.
    Advance(3 * kCloudSlowRetryMs);
    EXPECT_EQ(Count("UserLogin"), 5u);
    // A failed slow retry waits for the next one, quietly: no fast retries, no new message.
    Post(UI_CLOUD_LOGIN_IND, 0);
    EXPECT_EQ(Count("UserLogin"), 5u);
    EXPECT_EQ(s_.msgs, std::vector<std::wstring>{L"登录云服务器失败"});
    Advance(kCloudSlowRetryMs);
    EXPECT_EQ(Count("UserLogin"), 6u);
    EXPECT_EQ(Count("UserLogin 127.0.0.1:8080 8001 demo123"), 6u);
    Post(UI_CLOUD_LOGIN_IND, 1);
    EXPECT_TRUE(page_logic_->IsCloudLogin());
    EXPECT_EQ(CRegServiceLogic::GetSlowRetryTimer(), 0u);
    EXPECT_NE(CRegServiceLogic::GetHeartbeatTimer(), 0u);
    EXPECT_EQ(Count("GetAccountInfo 8001"), 1u);
    EXPECT_EQ(s_.msgs.back(), L"登录云服务器成功");
    Advance(kCloudSlowRetryMs);
    EXPECT_EQ(Count("UserLogin"), 6u);
    // A later loss starts the whole round again: four quick attempts, then the slow retry.
    Post(UI_CLOUD_LOGIN_IND, 0);
    // The loss itself counts as the first failure and starts login 7. The first two failures here
    // start logins 8 and 9, the third uses up the quick retries, and the total stays at 9.
    for (int i = 0; i < 3; ++i) Post(UI_CLOUD_LOGIN_IND, 0);
    EXPECT_EQ(Count("UserLogin"), 9u);
    Post(UI_CLOUD_LOGIN_IND, 0);
    EXPECT_EQ(Count("UserLogin"), 9u);
    EXPECT_NE(CRegServiceLogic::GetSlowRetryTimer(), 0u);
}

// The page logs in again only when the session's login pacing lets a login go: a quick retry and
// a slow retry both wait for what the session says, on the page's own timer; with no wait
// asked for they go at once as before.
TEST_F(RegServiceTest, ALoginAgainWaitsForTheSessionsPacing) {
    ASSERT_NO_FATAL_FAILURE(Start());
    Post(UI_CLOUD_SERVER_IND, 1);
    ASSERT_EQ(Count("UserLogin"), 1u) << "the first login of the reported server goes at once";
    s_.loginDueMs = 20000;
    Post(UI_CLOUD_LOGIN_IND, 0);
    EXPECT_EQ(Count("UserLogin"), 1u);
    EXPECT_NE(CRegServiceLogic::GetDueLoginTimer(), 0u);
    Advance(19999);
    EXPECT_EQ(Count("UserLogin"), 1u);
    // The page asks the session again when its timer ticks, so the wait has to be cleared before
    // the last millisecond; otherwise the page would wait once more, as the next step shows.
    s_.loginDueMs = 0;  // the session's wait is over
    Advance(1);
    EXPECT_EQ(Count("UserLogin"), 2u);
    EXPECT_EQ(CRegServiceLogic::GetDueLoginTimer(), 0u);
    // Due when the timer ticks, but the session took a login meanwhile: the page waits again.
    s_.loginDueMs = 20000;
    Post(UI_CLOUD_LOGIN_IND, 0);
    // The page waits 20000 ms as first told, then hears 5000 at the tick and waits that long too:
    // 25000 ms in all before login 3.
    s_.loginDueMs = 5000;
    Advance(20000);
    EXPECT_EQ(Count("UserLogin"), 2u);
    s_.loginDueMs = 0;
    Advance(5000);
    EXPECT_EQ(Count("UserLogin"), 3u);
    // The last quick retry fails: the slow retry asks the session too.
    Post(UI_CLOUD_LOGIN_IND, 0);
    EXPECT_EQ(Count("UserLogin"), 4u);
    Post(UI_CLOUD_LOGIN_IND, 0);
    EXPECT_EQ(s_.msgs, std::vector<std::wstring>{L"登录云服务器失败"});
    // Set after the slow retry was started, so it is the tick at 30 s that meets the wait: login 5
    // goes out 10 s later, not at the tick.
    s_.loginDueMs = 10000;
    Advance(kCloudSlowRetryMs);
    EXPECT_EQ(Count("UserLogin"), 4u);
    s_.loginDueMs = 0;
    Advance(10000);
    EXPECT_EQ(Count("UserLogin"), 5u);
    // A disconnect ends a login that waits.
    s_.loginDueMs = 10000;
    Post(UI_CLOUD_SERVER_IND, 1);
    Post(UI_CLOUD_LOGIN_IND, 0);
    ASSERT_NE(CRegServiceLogic::GetDueLoginTimer(), 0u);
    Post(UI_DISCONNECT);
    EXPECT_EQ(CRegServiceLogic::GetDueLoginTimer(), 0u);
    // Taken as a starting point, so the check holds however many logins the notice above caused:
    // what counts is that none is added after the disconnect.
    const size_t logins = Count("UserLogin");
    Advance(10000);
    EXPECT_EQ(Count("UserLogin"), logins);
}

// The slow retry lasts only while the terminal reports a server: the switch turned off, the
// link lost or a tick after the server was switched off end it.
TEST_F(RegServiceTest, TheSlowRetryEndsWithTheReportedServer) {
    ASSERT_NO_FATAL_FAILURE(Start());
    // Each call begins a fresh round with a new notice, so the three ways to end the slow retry
    // are tested apart. The server must be enabled in the stored record beforehand, or no login
    // and no timer would follow.
    const auto failFourTimes = [this] {
        Post(UI_CLOUD_SERVER_IND, 1);
        for (int i = 0; i < 4; ++i) Post(UI_CLOUD_LOGIN_IND, 0);
        ASSERT_NE(CRegServiceLogic::GetSlowRetryTimer(), 0u);
    };
    ASSERT_NO_FATAL_FAILURE(failFourTimes());
    s_.cloud.m_bEnable = 0;
    Post(UI_CLOUD_SERVER_IND, 1);
    EXPECT_EQ(CRegServiceLogic::GetSlowRetryTimer(), 0u);
    s_.cloud.m_bEnable = 1;
    ASSERT_NO_FATAL_FAILURE(failFourTimes());
    Post(UI_DISCONNECT);
    EXPECT_EQ(CRegServiceLogic::GetSlowRetryTimer(), 0u);
    ASSERT_NO_FATAL_FAILURE(failFourTimes());
    s_.cloud.m_bEnable = 0;  // stored without a notice yet
    const size_t logins = Count("UserLogin");
    // The page reads the stored record again at the tick. Finding the server switched off, it
    // sends no login and does not set the timer again.
    Advance(kCloudSlowRetryMs);
    EXPECT_EQ(Count("UserLogin"), logins);
    EXPECT_EQ(CRegServiceLogic::GetSlowRetryTimer(), 0u);
}

TEST_F(RegServiceTest, DisconnectLeavesEditModeAndKeepsTheShownValues) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(Edit());
    Post(UI_DISCONNECT);
    EXPECT_FALSE(page_logic_->IsEditing());
    EXPECT_FALSE(Visible(L"BtnOk"));
    EXPECT_EQ(Text(L"BtnFixOrCancel"), L"修 改");
    EXPECT_EQ(Text(L"lbRigIp"), L"10.1.2.100");
    Post(DuiLib::UI_EDIT_SET_FOCUS);
    // Edit cleared the calls, so this one entry comes from the focus message: a field that gets
    // the focus brings up the keyboard even after edit mode has ended.
    EXPECT_EQ(Count("Keyboard"), 1u);
}

}  // namespace
