// The user management page on the shipped skin with fake services: the sorted list and its
// visibility rule, search, the letter index over the rows shown, ticking and select-all, the
// delete loop, the add checks in order, the password change (old password verified by the
// controller, the target's own record, the administrator fields only for "admin"), the
// terminal's answers, the live hints and a row used after a disconnect.
#include "ui/settings/UserManagerLogic.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/UIMsgDef.h"
#include "duilib/TouchListUI.h"
#include "protocol/uimsgid.h"
#include "session/zelevents.h"
#include "tests/common/notify.h"
#include "tests/ui/pagebench/FakePageServices.h"
#include "tests/ui/pagebench/PageBench.h"
#include "tests/ui/settings/settings_page_util.h"
#include "win32/codepage.h"
#include "win32/systime.h"

namespace {

// Drives the user management page against a fake terminal whose users, answers and recorded
// requests sit in one TUserState. A test adds users, starts the page, and then works the list and
// the two password panels through clicks, typed text and posted messages. Rows are read back as
// plain strings, so names, order and tick boxes are compared together. The fake doesn't carry out
// the adds, deletes and password changes it is asked for, so a test that needs a changed list
// edits the state and triggers a reload.
std::string Digest(const std::string& plain) {
    CUserFullInfo u;
    u.SetPassword(plain.c_str());
    return u.GetPassword();
}

// The terminal's users (with their digests, which the page never sees) and what the page sent.
struct TUserState {
    std::vector<CUserFullInfo> users;
    // Kept apart from the users, because the records handed to the page carry no password.
    // IsUserPassword is the only reader.
    std::map<std::string, std::string> digests;
    std::string login = "operator";
    uint16_t addResult = 0, changeResult = 0;
    // Taken from the front, one per request: {0, 27501} lets the first delete pass and refuses the
    // second.
    std::vector<uint16_t> delResults;  // one per request, 0 when none is left
    TWqPasswordUpdateInfo age{};
    std::vector<std::string> calls;
    std::vector<CUserFullInfo> changed;
    std::vector<std::wstring> boxes;
    std::vector<bool> answers;  // the boxes' answers, OK when none is left
    std::vector<std::wstring> msgs;
    int reloads = 0;

    // Gives the texts a recognisable form, "full bob" and "about bob", so a test can tell a record
    // carried over from one filled in anew. The tests pass actor 1 for the administrator names and
    // leave the rest at 2.
    void Add(const std::string& name, const std::string& password, uint8_t actor = 2) {
        CUserFullInfo u;
        u.SetName(name.c_str());
        u.SetActor(actor);
        u.SetFullName(("full " + name).c_str());
        u.SetDiscription(("about " + name).c_str());
        users.push_back(u);
        digests[name] = Digest(password);
    }
};

class FakeUserServices : public pagebench::CFakePageServices<IUserManagerServices> {
public:
    explicit FakeUserServices(TUserState& s) : s_(s) {}
    // Clears the target before filling it, so a reload replaces the page's list and doesn't add to
    // it. A user added to the state is unknown to the page until this runs.
    void ReloadUserList(CUserInfoArray& out) override {
        ++s_.reloads;
        out.RemoveAll();
        for (const CUserFullInfo& u : s_.users) (void)out.Append(&u, 1);
    }
    std::string GetLoginUserName() override { return s_.login; }
    // Logs the password field as received, so a test can see that the digest is sent and not the
    // typed text. The user isn't added to the state.
    uint16_t AddUser(CUserFullInfo& user) override {
        s_.calls.push_back(std::string("add ") + user.GetName() + " " + user.GetPassword());
        return s_.addResult;
    }
    // The digests stay as they are, so the old password is still accepted after a successful
    // change.
    uint16_t ChangePWD(CUserFullInfo& user) override {
        s_.calls.push_back(std::string("change ") + user.GetName());
        s_.changed.push_back(user);
        return s_.changeResult;
    }
    // The user stays in the state even when the answer is 0. A later reload therefore lists it
    // again.
    uint16_t DelUser(CUserFullInfo& user) override {
        s_.calls.push_back(std::string("del ") + user.GetName());
        if (s_.delResults.empty()) return 0;
        const uint16_t r = s_.delResults.front();
        s_.delResults.erase(s_.delResults.begin());
        return r;
    }
    // An unknown name counts as a wrong password.
    bool IsUserPassword(const std::string& name, const std::string& digest) override {
        auto it = s_.digests.find(name);
        return it != s_.digests.end() && it->second == digest;
    }
    TWqPasswordUpdateInfo GetPasswordUpdateInfo() override { return s_.age; }
    // This one is written back, so a test reads the restarted reminder from the state.
    void SetPasswordUpdateInfo(const TWqPasswordUpdateInfo& info) override {
        s_.age = info;
        s_.calls.push_back("age");
    }
    // Marks boxes that offer a cancel button, so a question and a plain notice with the same text
    // would compare as different.
    bool ShowMessageBox(const std::wstring& text, bool bShowCancel, const std::wstring&,
                        const std::wstring&) override {
        s_.boxes.push_back(text + (bShowCancel ? L" [cancel]" : L""));
        if (s_.answers.empty()) return true;
        const bool a = s_.answers.front();
        s_.answers.erase(s_.answers.begin());
        return a;
    }
    void AddMsg(const std::wstring& text) override { s_.msgs.push_back(text); }
    void LeavePage() override { s_.calls.push_back("leave"); }
    // The name is turned into GBK so that it fits the log's narrow strings.
    bool ShowWindow(std::wstring_view name, bool bShow) override {
        s_.calls.push_back("show " + win32::WideToGbk(name) + (bShow ? " 1" : " 0"));
        return true;
    }

private:
    TUserState& s_;
};

FakeUserServices* g_usermanager_fake = nullptr;

// Reads the global without a check, so SetUp must have set it before StartPage calls this.
AppFrame::CNotifyUIImpl* UsermanagerMakePage() {
    return new CUserManagerLogic(*g_usermanager_fake);
}

// Hands out the view's bare pointer, so the names in the table must be zero-terminated and outlive
// the call.
const wchar_t* UserMgrNm(EmUserManagerName id) {
    return UserManagerName(id).data();
}

class UserManagerTest : public settingstest::SettingsPageTest {
protected:
    void SetUp() override {
        SettingsPageTest::SetUp();
        fake_ = std::make_unique<FakeUserServices>(s_);
        g_usermanager_fake = fake_.get();
    }
    void TearDown() override {
        SettingsPageTest::TearDown();
        // Done for each test, including those that never installed the clock.
        win32::SetSystemTimeSource(nullptr);
        g_usermanager_fake = nullptr;
    }
    // Installed on demand, since only the test of the reminder's age compares a time.
    void SetLocalTimeForTest() { win32::SetSystemTimeSource(&time_); }
    // The strength case last applied to the panel, read from its bars.
    std::wstring LastLevel(const std::wstring& prefix) {
        const DuiLib::DWORD low = Control((prefix + L"LevelLow").c_str())->GetBkColor();
        const DuiLib::DWORD high = Control((prefix + L"LevelHigh").c_str())->GetBkColor();
        // The strongest level is tested first and the weakest last; a panel whose bars have none
        // of these colours counts as having no level.
        if (high == 0xFF3CC86E) return prefix + L"HighCase";
        if (low == 0xFFF0B43C) return prefix + L"SeniorCase";
        if (low == 0xFFE04F4F) return prefix + L"LowerCase";
        return prefix + L"NoLevelCase";
    }
    // Users added to the state before this call are in the first list. Later ones appear after a
    // refresh or a notice.
    void Start() {
        StartPage(kWndUserManagerDlg, L"CUserManagerLogic", &UsermanagerMakePage);
        page_logic_ = CUserManagerLogic::GetInstance();
        ASSERT_NE(page_logic_, nullptr);
    }
    DuiLib::CTouchListUI* List() {
        return dynamic_cast<DuiLib::CTouchListUI*>(Control(UserMgrNm(nmUserList)));
    }
    DuiLib::CControlUI* RowControl(int row, EmUserManagerName id) {
        // The search starts at the row, because the controls inside the rows share their names. A
        // search from the window couldn't choose between them.
        return AppFrame::FindControl(Pm(), UserMgrNm(id), List()->GetItemAt(row));
    }
    // The names of the rows, with "[ ]" after the ones whose tick is shown.
    std::vector<std::string> Rows() {
        std::vector<std::string> out;
        for (int i = 0; i < List()->GetCount(); ++i) {
            std::string line = win32::WideToGbk(RowControl(i, nmUserItemName)->GetText());
            if (RowControl(i, nmCheckBoxItemSel)->IsVisible()) line += " [ ]";
            out.push_back(line);
        }
        return out;
    }
    // Sets the option directly instead of clicking, so it also works on a box that is hidden. The
    // test of the login account relies on that.
    void Tick(int row, bool bOn) {
        AppFrame::SetOptionSelected(bOn, Pm(), UserMgrNm(nmCheckBoxItemSel),
                                    List()->GetItemAt(row));
        win32::PumpUntilIdle();
    }
    void ClickRow(int row, EmUserManagerName id) {
        zel_test::Notify(*Pm(), RowControl(row, id), L"click");
        win32::PumpUntilIdle();
    }
    // Positions count from the top entry at 0, so B is 2 and Z is 26.
    void Letter(int position) {
        zel_test::Notify(*Pm(), Control(UserMgrNm(nmListIndex)), L"letterindexclk",
                         static_cast<DuiLib::WPARAM>(position));
        win32::PumpUntilIdle();
    }
    // The row must belong to a user the page still knows. After a disconnect the panel stays shut
    // and this would fail.
    void OpenChange(int row) {
        ClickRow(row, nmBtnUserSet);
        ASSERT_TRUE(Visible(UserMgrNm(nmUserNameModify)));
    }
    // Fills the three fields without saving, so the caller decides when the checks run.
    void FillChange(const std::wstring& oldPw, const std::wstring& newPw,
                    const std::wstring& confirm) {
        SetText(UserMgrNm(nmEdtOldUserPasswd), oldPw);
        SetText(UserMgrNm(nmEdtNewUserPasswd), newPw);
        SetText(UserMgrNm(nmEdtCheckUserPasswd), confirm);
    }

    TUserState s_;
    std::unique_ptr<FakeUserServices> fake_;
    CUserManagerLogic* page_logic_ = nullptr;
    // The third value is the weekday, so this is 15 December 2026, 03:04:05.
    win32::FakeSystemTime time_{{2026, 12, 2, 15, 3, 4, 5, 0}};
};

TEST_F(UserManagerTest, NamesHoldOnTheShippedSkin) {
    Start();
    for (const TPageName& row : kUserManagerNames) {
        // A case is checked by running it, so the visibility checks below come after these runs.
        if (row.emKind == EmPageNameKind::uicase) {
            EXPECT_TRUE(Pm()->DoCase(row.strName)) << std::wstring(row.strName);
        } else if (row.emKind == EmPageNameKind::control && row.strIn.empty()) {
            DuiLib::CControlUI* c = Control(row.strName.data());
            ASSERT_NE(c, nullptr) << std::wstring(row.strName);
            // A control with the right name but the wrong class would fail here.
            EXPECT_NE(c->GetInterface(row.strKind), nullptr) << std::wstring(row.strName);
        }
    }
    AppFrame::IControlFactory* factory = AppFrame::IControlFactory::GetInstance();
    // The item is never put into the list, so the test has to own it and release it.
    std::unique_ptr<DuiLib::CControlUI> item(factory->CreateControl(UserMgrNm(nmUserListItem)));
    ASSERT_NE(item, nullptr);
    for (EmUserManagerName id : {nmUserItemName, nmBtnUserSet, nmCheckBoxItemSel}) {
        EXPECT_NE(AppFrame::FindControl(Pm(), UserMgrNm(id), item.get()), nullptr) << UserMgrNm(id);
    }
    EXPECT_FALSE(Visible(UserMgrNm(nmUserNameSet)));
    EXPECT_FALSE(Visible(UserMgrNm(nmUserNameModify)));
    EXPECT_TRUE(Visible(UserMgrNm(nmBtnNotice)));
}

// Sorted stably by pinyin initials; "Superadmin" never, "admin" only for an administrator's
// console and then without a tick in the full list, with one in a search.
TEST_F(UserManagerTest, SortAndVisibility) {
    s_.Add("zhou", "pass1234");
    s_.Add("admin", "pass1234", 1);
    s_.Add(win32::WideToGbk(L"李四"), "pass1234");
    s_.Add("Superadmin", "pass1234", 1);
    s_.Add("bob", "pass1234");
    s_.Add("Amy", "pass1234");
    struct TCase {
        std::string login;
        std::vector<std::string> rows;
        std::vector<std::string> search;  // searching "a"
    };
    // The rows have capitals and small letters mixed, and 李四 sorts as "ls" between bob and zhou.
    // For the last two logins "admin" comes first and has no tick mark, in the full list and in
    // the search alike.
    const TCase cases[] = {
        {"operator",
         {"Amy [ ]", "bob [ ]", win32::WideToGbk(L"李四") + " [ ]", "zhou [ ]"},
         {"Amy [ ]"}},
        {"admin",
         {"admin", "Amy [ ]", "bob [ ]", win32::WideToGbk(L"李四") + " [ ]", "zhou [ ]"},
         {"admin", "Amy [ ]"}},
        {"Superadmin",
         {"admin", "Amy [ ]", "bob [ ]", win32::WideToGbk(L"李四") + " [ ]", "zhou [ ]"},
         {"admin", "Amy [ ]"}},
    };
    Start();
    for (const TCase& c : cases) {
        s_.login = c.login;
        // The new login name takes effect with this refresh.
        Click(UserMgrNm(nmBtnRefresh));
        EXPECT_EQ(Rows(), c.rows) << c.login;
        SetText(UserMgrNm(nmEdtSearch), L"a");
        EXPECT_TRUE(page_logic_->IsSearching());
        EXPECT_EQ(Rows(), c.search) << c.login;
        SetText(UserMgrNm(nmEdtSearch), L"");
        EXPECT_FALSE(page_logic_->IsSearching());
        // Clearing the search has to bring back the full list in the same order.
        EXPECT_EQ(Rows(), c.rows) << c.login;
    }
}

TEST_F(UserManagerTest, SearchByNameAndInitials) {
    s_.Add(win32::WideToGbk(L"张三"), "pass1234");
    s_.Add(win32::WideToGbk(L"李四"), "pass1234");
    s_.Add("Wangwu", "pass1234");
    Start();
    // In turn: pinyin initials, part of a Chinese name, capitals against small letters, no match,
    // and a text of 65 characters, which finds nothing.
    const std::pair<std::wstring, std::vector<std::string>> cases[] = {
        {L"zs", {win32::WideToGbk(L"张三") + " [ ]"}},
        {L"四", {win32::WideToGbk(L"李四") + " [ ]"}},
        {L"WANG", {"Wangwu [ ]"}},
        {L"x", {}},
        {std::wstring(65, L'a'), {}},
    };
    for (const auto& [text, rows] : cases) {
        SetText(UserMgrNm(nmEdtSearch), text);
        EXPECT_EQ(Rows(), rows) << text;
        // With no rows there is nothing to select, so the button has to be grey.
        EXPECT_EQ(Enabled(UserMgrNm(nmBtnSelAll)), !rows.empty()) << text;
    }
}

// NOTE: the letters jump over the rows shown; the hidden "Superadmin" and "admin" do not count.
TEST_F(UserManagerTest, LettersTargetTheRowsShown) {
    s_.Add("Superadmin", "pass1234", 1);
    s_.Add("admin", "pass1234", 1);
    for (const char* n : {"bob", "carl", "dora", "eve",  "finn", "gus", "hal",  "ivy", "jon",
                          "kim", "lou",  "max",  "ned",  "oli",  "pat", "quin", "rex", "sam",
                          "tom", "uma",  "vic",  "walt", "xia",  "yan", "zed"})
        s_.Add(n, "pass1234");
    Start();
    // One row for each letter from B to Z. The two administrator names are in the state but not in
    // the list.
    ASSERT_EQ(List()->GetCount(), 25);
    List()->SetPos({0, 0, 1600, 72});  // one row tall, so that any row can scroll to the top
    // For S the target is sam in row 17, so the scroll position is 72 * 17 = 1224. Had the hidden
    // "admin" been counted, bob would be row 1 and B would land one row too low.
    const std::pair<int, int> cases[] = {{2, 0}, {19, 17}, {26, 24}, {0, 0}};  // B, S, Z, top
    for (const auto& [letter, row] : cases) {
        Letter(letter);
        EXPECT_EQ(List()->GetScrollPos().cy, 72 * row) << letter;
    }
}

TEST_F(UserManagerTest, SelectAllThenClearingOneRow) {
    s_.login = "admin";
    s_.Add("admin", "pass1234", 1);
    s_.Add("bob", "pass1234");
    s_.Add("carl", "pass1234");
    Start();
    Click(UserMgrNm(nmBtnSelAll));
    EXPECT_TRUE(page_logic_->IsSelAll());
    EXPECT_EQ(Text(UserMgrNm(nmBtnSelAll)), L"取消全选");
    // Three rows are shown, but only bob and carl can be ticked, so the count is 2.
    EXPECT_EQ(page_logic_->GetSelUserList().size(), 2u);  // "admin" has no tick
    EXPECT_EQ(Text(UserMgrNm(nmLbSelCount)), L"(2)");
    EXPECT_TRUE(Selected(UserMgrNm(nmCheckShowSel)));
    // Row 2 is carl: "admin" is row 0 and bob is row 1.
    Tick(2, false);
    EXPECT_FALSE(page_logic_->IsSelAll());
    EXPECT_EQ(Text(UserMgrNm(nmBtnSelAll)), L"全 选");
    EXPECT_EQ(Text(UserMgrNm(nmLbSelCount)), L"(1)");
    // Ticking it again selects all once more: the shown rows count, not the table.
    Tick(2, true);
    EXPECT_TRUE(page_logic_->IsSelAll());
    Click(UserMgrNm(nmBtnSelAll));
    EXPECT_EQ(page_logic_->GetSelUserList().size(), 0u);
    EXPECT_FALSE(Selected(UserMgrNm(nmCheckShowSel)));
    // With an empty selection the box is not only cleared but also greyed, and the count
    // disappears instead of showing "(0)".
    EXPECT_FALSE(Enabled(UserMgrNm(nmCheckShowSel)));
    EXPECT_EQ(Text(UserMgrNm(nmLbSelCount)), L"");
}

TEST_F(UserManagerTest, UntickingShowSelectedClearsTheSelection) {
    s_.Add("bob", "pass1234");
    s_.Add("carl", "pass1234");
    Start();
    Tick(0, true);
    ASSERT_TRUE(Selected(UserMgrNm(nmCheckShowSel)));
    // The start has already loaded the list, so only the difference is compared.
    const int reloads = s_.reloads;
    Select(UserMgrNm(nmCheckShowSel), false);
    EXPECT_EQ(s_.reloads, reloads + 1);
    EXPECT_EQ(page_logic_->GetSelUserList().size(), 0u);
    EXPECT_FALSE(Enabled(UserMgrNm(nmCheckShowSel)));
    EXPECT_EQ(Text(UserMgrNm(nmLbSelCount)), L"");
    EXPECT_FALSE(Selected(UserMgrNm(nmCheckBoxItemSel)));  // the rows were made again
}

TEST_F(UserManagerTest, DeleteStopsAtTheFirstFailure) {
    for (const char* n : {"amy", "bob", "carl"}) s_.Add(n, "pass1234");
    Start();
    // With nothing ticked the page only gives a notice: the text has no cancel mark, and no
    // question follows.
    Click(UserMgrNm(nmBtnDel));
    EXPECT_EQ(s_.boxes, std::vector<std::wstring>{L"请选择删除用户"});
    for (int i = 0; i < 3; ++i) Tick(i, true);
    s_.boxes.clear();
    // One prepared refusal. After it the list is empty and the fake answers OK again, so the
    // second click goes through.
    s_.answers = {false};
    Click(UserMgrNm(nmBtnDel));
    EXPECT_TRUE(s_.calls.empty());
    // amy is deleted and bob is refused, so carl must not be asked for at all.
    s_.delResults = {0, 27501};
    Click(UserMgrNm(nmBtnDel));
    EXPECT_EQ(s_.calls, (std::vector<std::string>{"del amy", "del bob"}));
    // The question comes once per click and not once per user: the two entries belong to the two
    // clicks.
    EXPECT_EQ(s_.boxes, (std::vector<std::wstring>{L"是否删除此用户 [cancel]",
                                                   L"是否删除此用户 [cancel]", L"删除失败"}));
}

// The login account has no tick box, searched or not, and a tick of it that still arrives is
// never deleted.
TEST_F(UserManagerTest, TheLoginAccountIsNeverTickedOrDeletedUnderASearch) {
    s_.login = "admin";
    s_.Add("admin", "pass1234", 1);
    s_.Add("bob", "pass1234");
    Start();
    SetText(UserMgrNm(nmEdtSearch), L"adm");
    // The login account is found by a search like any other name, but its row shows no tick box.
    ASSERT_EQ(Rows(), std::vector<std::string>{"admin"});
    Click(UserMgrNm(nmBtnSelAll));
    EXPECT_EQ(page_logic_->GetSelUserList().size(), 0u);
    // Reaches the state that a click can't produce, to show that deleting doesn't rely on the box
    // being hidden.
    Tick(0, true);  // the hidden box turned all the same
    Click(UserMgrNm(nmBtnDel));
    EXPECT_TRUE(s_.calls.empty());
    // The stray tick leaves the selection empty as far as deleting goes, so the user is asked to
    // choose someone and no question appears.
    EXPECT_EQ(s_.boxes, std::vector<std::wstring>{L"请选择删除用户"});
}

// The login account, whoever is logged in, never gets a tick box ("admin" neither, where it is
// listed): 全选 passes over it, 删除 never deletes it, and where no row can be ticked 全选 is grey
// and stays 全选.
TEST_F(UserManagerTest, TheLoginAccountNeverGetsATickBox) {
    s_.Add("admin", "pass1234", 1);
    s_.Add("bob", "pass1234");
    s_.Add("carl", "pass1234");
    struct TCase {
        std::string login;
        std::vector<std::string> rows;
        std::vector<std::string> deleted;
    };
    // In the first row an ordinary user is logged in, so "admin" isn't listed and bob loses his
    // box. In the second "admin" is listed without a box and bob can be deleted.
    const TCase cases[] = {
        {"bob", {"bob", "carl [ ]"}, {"del carl"}},
        {"admin", {"admin", "bob [ ]", "carl [ ]"}, {"del bob", "del carl"}},
    };
    Start();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.login);
        s_.login = c.login;
        Click(UserMgrNm(nmBtnRefresh));
        EXPECT_EQ(Rows(), c.rows);
        // Searching for the login name leaves a single row that can't be ticked, which is the case
        // where both buttons must be grey.
        SetText(UserMgrNm(nmEdtSearch), win32::GbkToWide(c.login));
        ASSERT_EQ(Rows(), std::vector<std::string>{c.login});
        EXPECT_FALSE(Enabled(UserMgrNm(nmBtnSelAll)));
        EXPECT_FALSE(Enabled(UserMgrNm(nmBtnDel)));
        // Clicked although it is grey: the caption must not flip to "cancel" when nothing could be
        // selected.
        Click(UserMgrNm(nmBtnSelAll));
        EXPECT_EQ(Text(UserMgrNm(nmBtnSelAll)), L"全 选");
        EXPECT_FALSE(page_logic_->IsSelAll());
        SetText(UserMgrNm(nmEdtSearch), L"");
        Click(UserMgrNm(nmBtnSelAll));
        EXPECT_EQ(Text(UserMgrNm(nmBtnSelAll)), L"取消全选");
        s_.calls.clear();
        Click(UserMgrNm(nmBtnDel));
        // The deletes follow the order of the rows. The fake keeps the users, so the second round
        // starts again with three.
        EXPECT_EQ(s_.calls, c.deleted);
    }
}

// A tick stays through a search typed and cleared and through the terminal's notice; each view
// counts the ticks it shows, and 删除 takes those alone.
TEST_F(UserManagerTest, TicksStayThroughASearchAndANotice) {
    for (const char* n : {"amy", "bob", "carl"}) s_.Add(n, "pass1234");
    Start();
    Tick(0, true);  // amy
    Tick(1, true);  // bob
    EXPECT_EQ(Text(UserMgrNm(nmLbSelCount)), L"(2)");
    SetText(UserMgrNm(nmEdtSearch), L"b");
    ASSERT_EQ(Rows(), std::vector<std::string>{"bob [ ]"});
    EXPECT_TRUE(Selected(UserMgrNm(nmCheckBoxItemSel)));
    // amy is still ticked but not in view, so the count drops from 2 to 1. bob is the only row
    // shown and is ticked, which is why the caption reads as if all were selected.
    EXPECT_EQ(Text(UserMgrNm(nmLbSelCount)), L"(1)");
    EXPECT_EQ(Text(UserMgrNm(nmBtnSelAll)), L"取消全选");
    s_.Add("dora", "pass1234");
    // The notice arrives while the search is active, so both the search and the hidden tick of amy
    // have to survive the reload.
    Post(UI_REFRESH_USER_LIST);
    SetText(UserMgrNm(nmEdtSearch), L"");
    EXPECT_EQ(Text(UserMgrNm(nmLbSelCount)), L"(2)");
    // Searches again before deleting, so amy is ticked but out of view. Only bob may go.
    SetText(UserMgrNm(nmEdtSearch), L"b");
    Click(UserMgrNm(nmBtnDel));
    EXPECT_EQ(s_.calls, std::vector<std::string>{"del bob"});
}

// The terminal's notice of its user list keeps the search typed: the rows are those the search
// finds in the list as it is now (a new user among them), the text stays.
TEST_F(UserManagerTest, ANoticeKeepsTheSearch) {
    for (const char* n : {"amy", "bob", "carl"}) s_.Add(n, "pass1234");
    Start();
    SetText(UserMgrNm(nmEdtSearch), L"b");
    ASSERT_EQ(Rows(), std::vector<std::string>{"bob [ ]"});
    // One new name matches the search and one doesn't, so the test can tell a repeated search from
    // rows simply added at the end.
    s_.Add("bert", "pass1234");
    s_.Add("dora", "pass1234");
    Post(UI_REFRESH_USER_LIST);
    EXPECT_EQ(Text(UserMgrNm(nmEdtSearch)), L"b");
    // bert is sorted before bob although he came later.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"bert [ ]", "bob [ ]"}));
    SetText(UserMgrNm(nmEdtSearch), L"");
    EXPECT_EQ(Rows().size(), 5u);
}

// The add checks in order; the first failure is the one reported.
TEST_F(UserManagerTest, AddChecks) {
    Start();
    struct TCase {
        std::wstring name, password, confirm;
        std::wstring box;  // empty: sent
    };
    // Administrator names are compared with their exact case, so "Admin" may be added. The comma
    // in the third row is the full-width one. A password of letters alone or digits alone, with a
    // space, or of 18 characters breaks the rule; "ab_1.cd9" passes.
    const TCase cases[] = {
        {L"", L"abc12345", L"abc12345", L"用户名不可为空"},
        {L"a/b", L"abc12345", L"abc12345",
         L"用户名仅支持汉字、英文字母、数字、特殊字符‘-’‘_’‘*’,不支持其它特殊符号"},
        {L"a，b", L"abc12345", L"abc12345",
         L"用户名仅支持汉字、英文字母、数字、特殊字符‘-’‘_’‘*’,不支持其它特殊符号"},
        {L"admin", L"abc12345", L"abc12345", L"不可添加管理员用户"},
        {L"Superadmin", L"abc12345", L"abc12345", L"不可添加管理员用户"},
        {L"joe", L"", L"abc12345", L"密码不能为空"},
        {L"joe", L"abc12345", L"", L"校验密码不能为空"},
        {L"joe", L"abc12345", L"abc12346", L"请确认两次密码输入一致"},
        {L"joe", L"abcdefgh", L"abcdefgh", L"密码设置不规范，请重新输入"},
        {L"joe", L"12345678", L"12345678", L"密码设置不规范，请重新输入"},
        {L"joe", L"abc 1234", L"abc 1234", L"密码设置不规范，请重新输入"},
        {L"joe", L"abc123456789012345", L"abc123456789012345", L"密码设置不规范，请重新输入"},
        {L"Admin", L"abc12345", L"abc12345", L""},
        {L"a#b.c", L"ab_1.cd9", L"ab_1.cd9", L""},
        {L"王五", L"abc12345", L"abc12345", L""},
    };
    for (const TCase& c : cases) {
        s_.boxes.clear();
        s_.calls.clear();
        // The panel is opened anew for each row, since both a success and the cancel below close
        // it.
        Click(UserMgrNm(nmBtnAdd));
        ASSERT_TRUE(Visible(UserMgrNm(nmUserNameSet)));
        SetText(UserMgrNm(nmEditName), c.name);
        SetText(UserMgrNm(nmEdtUserPasswdSet), c.password);
        SetText(UserMgrNm(nmEdtCheckUserPasswdSet), c.confirm);
        Click(UserMgrNm(nmBtnSaveUserSet));
        if (c.box.empty()) {
            EXPECT_TRUE(s_.boxes.empty()) << c.name;
            ASSERT_EQ(s_.calls.size(), 1u) << c.name;
            // The name goes out in GBK, and the password as the digest of its GBK bytes.
            EXPECT_EQ(s_.calls[0], "add " + win32::WideToGbk(c.name) + " " +
                                       Digest(win32::WideToGbk(c.password)));
            EXPECT_FALSE(Visible(UserMgrNm(nmUserNameSet))) << c.name;
            // The typed password must not stay in the hidden panel.
            EXPECT_EQ(Text(UserMgrNm(nmEdtUserPasswdSet)), L"");
            // Users added here are ordinary ones, with actor 2.
            EXPECT_EQ(page_logic_->GetCurUser().GetActor(), 2);
        } else {
            EXPECT_EQ(s_.boxes, std::vector<std::wstring>{c.box}) << c.name << "/" << c.password;
            EXPECT_TRUE(s_.calls.empty()) << c.name;
            EXPECT_TRUE(Visible(UserMgrNm(nmUserNameSet)));
            Click(UserMgrNm(nmBtnCancelUserSet));
        }
    }
}

TEST_F(UserManagerTest, AddRefusedAt128UsersAndTheAnswersOfTheFacade) {
    // One below the limit, so the panel still opens.
    for (int i = 0; i < 127; ++i) s_.Add("user" + std::to_string(i), "pass1234");
    Start();
    Click(UserMgrNm(nmBtnAdd));
    EXPECT_TRUE(Visible(UserMgrNm(nmUserNameSet)));
    Click(UserMgrNm(nmBtnCancelUserSet));
    s_.Add("user127", "pass1234");
    // No notice is posted for the last user, so by the time of this click the page must have
    // fetched the list again to see 128.
    Click(UserMgrNm(nmBtnAdd));
    EXPECT_FALSE(Visible(UserMgrNm(nmUserNameSet)));
    EXPECT_EQ(s_.boxes,
              std::vector<std::wstring>{L"用户个数已达到最大值 128 , 请删除冗余用户后再添加"});

    // Goes back below the limit, so that the answers of the terminal can be reached at all.
    s_.users.pop_back();
    // 27557 has its own text; 27501 gets the general one.
    const std::pair<uint16_t, std::wstring> answers[] = {{27557, L"此用户已存在"},
                                                         {27501, L"设置失败"}};
    for (const auto& [result, box] : answers) {
        s_.boxes.clear();
        s_.addResult = result;
        Click(UserMgrNm(nmBtnAdd));
        SetText(UserMgrNm(nmEditName), L"user1");
        SetText(UserMgrNm(nmEdtUserPasswdSet), L"abc12345");
        SetText(UserMgrNm(nmEdtCheckUserPasswdSet), L"abc12345");
        Click(UserMgrNm(nmBtnSaveUserSet));
        EXPECT_EQ(s_.boxes, std::vector<std::wstring>{box});
        // A refused add leaves the panel open, so the entries can be corrected.
        EXPECT_TRUE(Visible(UserMgrNm(nmUserNameSet)));
    }
}

// The change panel's checks; nothing goes out on any of them.
TEST_F(UserManagerTest, ChangeChecks) {
    s_.Add("bob", "old12345");
    Start();
    struct TCase {
        std::wstring oldPw, newPw, confirm;
        std::wstring box;
    };
    // The old password is checked first, then an empty new one, one equal to the old, a differing
    // confirmation and last the password rule. Each row passes the checks before the one it is
    // meant to fail.
    const TCase cases[] = {
        {L"wrong123", L"new12345", L"new12345", L"原密码输入错误"},
        {L"old12345", L"", L"", L"密码不能为空"},
        {L"old12345", L"old12345", L"old12345", L"新密码和原始密码不可一致"},
        {L"old12345", L"new12345", L"new12346", L"请确认两次密码输入一致"},
        {L"old12345", L"newnewnew", L"newnewnew", L"密码设置不规范，请重新输入"},
    };
    for (const TCase& c : cases) {
        s_.boxes.clear();
        OpenChange(0);
        EXPECT_EQ(Text(UserMgrNm(nmEdtuserName)), L"bob");
        // The name is shown but can't be edited, so the change stays with the row it was opened
        // from.
        EXPECT_FALSE(Enabled(UserMgrNm(nmEdtuserName)));
        FillChange(c.oldPw, c.newPw, c.confirm);
        Click(UserMgrNm(nmBtnSaveUserPasswd));
        EXPECT_EQ(s_.boxes, std::vector<std::wstring>{c.box}) << c.oldPw << "/" << c.newPw;
        EXPECT_TRUE(Visible(UserMgrNm(nmUserNameModify)));
        Click(UserMgrNm(nmBtnCancelUserPasswd));
        // Cancelling wipes the typed old password, so the next opening starts empty.
        EXPECT_EQ(Text(UserMgrNm(nmEdtOldUserPasswd)), L"");
    }
    EXPECT_TRUE(s_.changed.empty());
    // All three empty: the panel closes and nothing is sent.
    OpenChange(0);
    // With three empty fields saving works like cancelling, although an empty new password after a
    // correct old one is an error above.
    Click(UserMgrNm(nmBtnSaveUserPasswd));
    EXPECT_FALSE(Visible(UserMgrNm(nmUserNameModify)));
    EXPECT_TRUE(s_.changed.empty());
}

// NOTE: the request is the target's own record with only the digest replaced; the
// administrator fields go only to "admin" (or "Superadmin").
TEST_F(UserManagerTest, ChangeKeepsTheTargetsRecord) {
    s_.login = "admin";
    s_.Add("admin", "adm12345", 1);
    s_.Add("bob", "old12345");
    // A switched-on reminder with period 2 and no time yet, so the fields checked below show what
    // was kept and what was written.
    s_.age = {1, static_cast<EmUpdateFrequency>(2), {}};
    Start();
    // Installed after the start, so the year 2026 can only come from the change itself.
    SetLocalTimeForTest();
    ASSERT_EQ(Rows(), (std::vector<std::string>{"admin", "bob [ ]"}));
    // Row 1 is bob, while the login is "admin". That tells the target's record from that of the
    // user who is logged in.
    OpenChange(1);
    FillChange(L"old12345", L"new12345", L"new12345");
    Click(UserMgrNm(nmBtnSaveUserPasswd));
    ASSERT_EQ(s_.changed.size(), 1u);
    CUserFullInfo& bob = s_.changed[0];
    EXPECT_STREQ(bob.GetName(), "bob");
    EXPECT_EQ(bob.GetActor(), 2);
    // The text given by Add proves that the record came from the list and wasn't built from the
    // panel.
    EXPECT_STREQ(bob.GetFullName(), "full bob");
    EXPECT_STREQ(bob.GetDiscription(), "about bob");
    EXPECT_EQ(bob.dwReserved, 0u);
    EXPECT_EQ(std::string(bob.GetPassword()), Digest("new12345"));
    EXPECT_FALSE(Visible(UserMgrNm(nmUserNameModify)));
    EXPECT_EQ(Text(UserMgrNm(nmEdtNewUserPasswd)), L"");
    // The reminder's age restarts now.
    EXPECT_EQ(s_.age.m_bOpen, 1);
    // Only the time is renewed; the switch and the period stay as they were.
    EXPECT_EQ(s_.age.m_emUpdateFrequency, 2);
    EXPECT_EQ(s_.age.m_tTime.m_wYear, 2026);
    EXPECT_EQ(s_.age.m_tTime.m_byHour, 3);

    OpenChange(0);
    FillChange(L"adm12345", L"adm_2345", L"adm_2345");
    Click(UserMgrNm(nmBtnSaveUserPasswd));
    ASSERT_EQ(s_.changed.size(), 2u);
    CUserFullInfo& admin = s_.changed[1];
    EXPECT_EQ(admin.GetActor(), 1);
    // For this account the texts are replaced: without that, "full admin" from Add would be seen
    // here.
    EXPECT_STREQ(admin.GetFullName(), "administrator");
    EXPECT_STREQ(admin.GetDiscription(), "Administrator");
    EXPECT_EQ(uint32_t{admin.dwReserved}, 1u);  // copied: the record is packed

    // A refused request keeps the panel open; a closed reminder is left alone.
    s_.changeResult = 27501;
    // Changed in the state directly, without a notice, so the page has to read it afresh.
    s_.age.m_bOpen = 0;
    s_.calls.clear();
    OpenChange(1);
    // The old password still holds for bob, because the fake left his digest alone.
    FillChange(L"old12345", L"new99999a", L"new99999a");
    Click(UserMgrNm(nmBtnSaveUserPasswd));
    EXPECT_EQ(s_.boxes.back(), L"修改密码失败");
    EXPECT_TRUE(Visible(UserMgrNm(nmUserNameModify)));
    // Only the request itself is logged: no "age" entry follows it.
    EXPECT_EQ(s_.calls, std::vector<std::string>{"change bob"});
}

TEST_F(UserManagerTest, TerminalAnswers) {
    s_.Add("bob", "pass1234");
    Start();
    // Three events have their own text; the last row uses an event of another kind and gets the
    // general one.
    const std::pair<uint16_t, std::wstring> cases[] = {
        {zelev::ev_DOVAddUserRet, L"操作用户失败: 添加用户失败"},
        {zelev::ev_DOVDelUserRet, L"操作用户失败: 删除用户失败"},
        {zelev::ev_DOVChangePWDRet, L"操作用户失败: 用户密码修改失败"},
        {1, L"用户操作失败"},
    };
    for (const auto& [event, text] : cases) {
        s_.msgs.clear();
        const int reloads = s_.reloads;
        // The second value is the outcome: 0 reports a failure, while 1 further down is a success.
        Post(UI_USER_MODIFY_RSP, event, 0);
        EXPECT_EQ(s_.msgs, std::vector<std::wstring>{text});
        // A failure also reloads the list, so the page shows what the terminal really has.
        EXPECT_EQ(s_.reloads, reloads + 1);
    }
    Click(UserMgrNm(nmBtnSelAll));
    ASSERT_TRUE(page_logic_->IsSelAll());
    s_.msgs.clear();
    // A success gives no message, and by itself it doesn't disturb the ticks.
    Post(UI_USER_MODIFY_RSP, zelev::ev_DOVAddUserRet, 1);
    EXPECT_TRUE(s_.msgs.empty());
    // The caption follows the ticks in view: the new user arrives with the list's notice.
    EXPECT_TRUE(page_logic_->IsSelAll());
    s_.Add("dora", "pass1234");
    Post(UI_REFRESH_USER_LIST);
    EXPECT_FALSE(page_logic_->IsSelAll());
    EXPECT_EQ(Text(UserMgrNm(nmBtnSelAll)), L"全 选");
    // bob keeps his tick through the notice and dora arrives without one, so not everything is
    // selected any more.
    EXPECT_EQ(page_logic_->GetSelUserList(), std::vector<std::string>{"bob"});
}

// Strength cases and the rule marks while typing, and the kill-focus verdicts, on both panels.
TEST_F(UserManagerTest, PasswordHints) {
    s_.Add("bob", "pass1234");
    Start();
    struct TPanel {
        EmUserManagerName password, confirm;
        std::wstring prefix;
        EmUserManagerName length, range, type;
    };
    // Both panels follow the same rules and their helper controls differ only by the prefix
    // "Modify", so one loop covers the two.
    const TPanel panels[] = {
        {nmEdtUserPasswdSet, nmEdtCheckUserPasswdSet, L"", nmLengthLab, nmRangeLab, nmTypeLab},
        {nmEdtNewUserPasswd, nmEdtCheckUserPasswd, L"Modify", nmModifyLengthLab, nmModifyRangeLab,
         nmModifyTypeLab},
    };
    struct TCase {
        std::wstring text;
        std::wstring level;
        const wchar_t* marks[3];  // length, characters, kinds
    };
    const wchar_t* kYes = L"res//usermanager//CheckYes.png";
    const wchar_t* kNo = L"res//usermanager//CheckNo.png";
    const wchar_t* kNormal = L"res//usermanager//CheckNormal.png";
    // Letters with digits stay at the lowest level, one "_" raises it and "_" with "." reaches the
    // highest. Length doesn't decide it: "ab 1" has both kinds but fails on length and on the
    // space. Empty text gives neutral marks, not failed ones.
    const TCase cases[] = {
        {L"abc12345", L"LowerCase", {kYes, kYes, kYes}},
        {L"abc_2345", L"SeniorCase", {kYes, kYes, kYes}},
        {L"ab_.2345", L"HighCase", {kYes, kYes, kYes}},
        {L"abcdefgh", L"LowerCase", {kYes, kYes, kNo}},
        {L"ab 1", L"LowerCase", {kNo, kNo, kYes}},
        {L"", L"NoLevelCase", {kNormal, kNormal, kNormal}},
    };
    // Opens the add panel for the first round. The change panel is opened inside the loop.
    Click(UserMgrNm(nmBtnAdd));
    for (const TPanel& p : panels) {
        if (!p.prefix.empty()) OpenChange(0);
        for (const TCase& c : cases) {
            SetText(UserMgrNm(p.password), c.text);
            const EmUserManagerName labels[3] = {p.length, p.range, p.type};
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(Control(UserMgrNm(labels[i]))->GetBkImage(), c.marks[i])
                    << p.prefix << " " << c.text << " " << i;
            }
            EXPECT_EQ(LastLevel(p.prefix), p.prefix + c.level) << c.text;
        }
        // Kill focus: the verdict and the confirmation hint.
        SetText(UserMgrNm(p.password), L"abc12345");
        // One character short, so the hint about differing passwords has to show once the focus
        // leaves the password field.
        SetText(UserMgrNm(p.confirm), L"abc1234");
        zel_test::Notify(*Pm(), Control(UserMgrNm(p.password)), L"killfocus");
        EXPECT_TRUE(Visible((p.prefix + L"PwdVerdict").c_str()));
        EXPECT_EQ(Text((p.prefix + L"PwdVerdict").c_str()), L"密码符合规则");
        EXPECT_TRUE(Visible((p.prefix + L"CheckErr").c_str()));
        SetText(UserMgrNm(p.confirm), L"abc12345");
        // Leaving the confirmation field repeats the comparison, and now that both texts agree the
        // hint has to go.
        zel_test::Notify(*Pm(), Control(UserMgrNm(p.confirm)), L"killfocus");
        EXPECT_FALSE(Visible((p.prefix + L"CheckErr").c_str()));
        SetText(UserMgrNm(p.password), L"abcdefgh");
        zel_test::Notify(*Pm(), Control(UserMgrNm(p.password)), L"killfocus");
        EXPECT_EQ(Text((p.prefix + L"PwdVerdict").c_str()), L"密码不符合规则");
        SetText(UserMgrNm(p.password), L"");
        // An emptied field gets no verdict: the earlier one has to disappear instead of staying at
        // "not valid".
        zel_test::Notify(*Pm(), Control(UserMgrNm(p.password)), L"killfocus");
        EXPECT_FALSE(Visible((p.prefix + L"PwdVerdict").c_str()));
        zel_test::Notify(*Pm(), Control(UserMgrNm(p.password)), L"setfocus");
        EXPECT_TRUE(Visible((p.prefix + L"PwdHint").c_str()));
    }
}

// NOTE: rows carry names; after a disconnect the tables are gone and a row does nothing.
TEST_F(UserManagerTest, RowUsedAfterADisconnectDoesNothing) {
    s_.Add("bob", "old12345");
    Start();
    OpenChange(0);
    // A password is typed before the disconnect, to show that closing the panel this way also
    // wipes it.
    SetText(UserMgrNm(nmEdtOldUserPasswd), L"old12345");
    Post(UI_DISCONNECT);
    EXPECT_FALSE(Visible(UserMgrNm(nmUserNameModify)));
    EXPECT_EQ(Text(UserMgrNm(nmEdtOldUserPasswd)), L"");
    EXPECT_EQ(page_logic_->GetUserList().GetCount(), 0);
    EXPECT_EQ(page_logic_->GetCurUser().achName[0], '\0');
    ASSERT_EQ(List()->GetCount(), 1);  // the rows stay until the next rebuild
    // The row still carries the name "bob", but the lookup finds no such user, so the panel has to
    // stay closed.
    ClickRow(0, nmBtnUserSet);
    EXPECT_FALSE(Visible(UserMgrNm(nmUserNameModify)));
    Tick(0, true);
    // The page turns the box back off, so the screen doesn't show a tick that the selection lacks.
    EXPECT_FALSE(Selected(UserMgrNm(nmCheckBoxItemSel)));
    EXPECT_EQ(page_logic_->GetSelUserList().size(), 0u);
}

// Both bottom buttons leave as the title bar's back does (only hiding the window left the
// page's title up).
TEST_F(UserManagerTest, BackAndExitLeaveThePageAsTheTitleBarsBack) {
    Start();
    // Neither button may log a "show" entry: the exact comparison below would fail if the page hid
    // its window itself.
    Click(UserMgrNm(nmUmBtnExit));
    Click(UserMgrNm(nmUmBtnBack));
    EXPECT_EQ(s_.calls, (std::vector<std::string>{"leave", "leave"}));
}

// The checklist: every window, control, template and case of the names table on the real skin.
TEST(UserManagerBenchTest, NamesHoldOnTheSkin) {
    // Runs without the fixture and its fake services, so it checks the names table against the
    // skin and not the page's behaviour.
    pagebench::CPageBench bench;
    EXPECT_THAT(bench.CheckPageNames(kUserManagerNames), ::testing::IsEmpty());
}

}  // namespace
