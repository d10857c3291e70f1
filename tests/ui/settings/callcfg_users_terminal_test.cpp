// The call settings and user management pages end to end: the console as start-up builds it,
// with the real session, against the simulated room terminal in its own process (127.0.61.x).
// Saved rates, formats, audio and the AES key arrive at the terminal (the key compared there and
// absent from everything the console printed and logged); a user added by the page appears once
// the terminal's notice came; a password reset by "admin" keeps the target's actor; a wrong old
// password sends nothing; a delete.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "app/MessageBox.h"
#include "app/WindowNames.h"
#include "duilib/ControlUI.h"
#include "duilib/TouchListUI.h"
#include "platform/bexlog.h"
#include "protocol/qvxeventids.h"
#include "tests/app/console_terminal_util.h"
#include "tests/common/child_process.h"
#include "tests/common/notify.h"
#include "tests/ui/settings/settings_console_util.h"
#include "ui/conference/ConfMsgDlgLogic.h"
#include "ui/settings/ConfCallCfgLogic.h"
#include "ui/settings/UserManagerLogic.h"
#include "uiframe/AppFrame.h"
#include "uiframe/AppWindow.h"
#include "uiframe/ControlFunctions.h"
#include "win32/pump.h"

namespace {

using drvtest::PumpUntil;
using namespace qvxev;

using settingstest::Hex;

class CallCfgUsersTerminalTest : public settingstest::SettingsConsoleTest {
protected:
    CallCfgUsersTerminalTest() : SettingsConsoleTest(std::chrono::seconds(90)) {}

    static std::vector<std::wstring> Rows(DuiLib::CPaintManagerUI* pm) {
        std::vector<std::wstring> out;
        auto* list = dynamic_cast<DuiLib::CTouchListUI*>(AppFrame::FindControl(pm, L"UserList"));
        if (list == nullptr) return out;
        for (int i = 0; i < list->GetCount(); ++i)
            out.push_back(AppFrame::GetControlText(pm, L"UserItemName", list->GetItemAt(i)));
        return out;
    }
    static int RowOf(DuiLib::CPaintManagerUI* pm, const std::wstring& name) {
        const std::vector<std::wstring> rows = Rows(pm);
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i] == name) return static_cast<int>(i);
        return -1;
    }
};

TEST_F(CallCfgUsersTerminalTest, SavedCallSettingsArriveAtTheTerminal) {
    ASSERT_NO_FATAL_FAILURE(LogIn("127.0.61.1"));
    DuiLib::CPaintManagerUI* pm = Page(kWndConfCallCfgDlg);
    ASSERT_NE(pm, nullptr);
    Click(pm, L"BtnFixOrCancel");
    ASSERT_TRUE(PumpUntil([&] { return AppFrame::GetControlText(pm, L"edtSingleRate") == L"2048"; },
                          zel_test::kDeadlineMs));
    // The terminal's preferred formats show (no label left empty).
    EXPECT_EQ(AppFrame::GetControlText(pm, L"lb1080"), L"1080P");
    EXPECT_EQ(AppFrame::GetControlText(pm, L"lb60fps"), L"30fps");
    EXPECT_EQ(AppFrame::GetControlText(pm, L"lbN1080"), L"1080P");
    EXPECT_EQ(AppFrame::GetControlText(pm, L"lbN60fps"), L"30fps");
    Type(pm, L"edtSingleRate", L"3000");
    Type(pm, L"edtDulRate", L"1024");
    Select(pm, L"op720");
    Select(pm, L"op25fps");
    Select(pm, L"opN4K");
    Select(pm, L"opG719");
    Select(pm, L"opAESEncrypt");
    Select(pm, L"CheckIsAESPassword");
    const std::string key = "TopSecretKey42";
    Type(pm, L"edtAESPassword", std::wstring(key.begin(), key.end()));
    Click(pm, L"BtnOk");
    CConfCallCfgLogic* page = CConfCallCfgLogic::GetInstance();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->IsEditing());

    // 3000 is saved as 3008; 720P at 25 fps; the dual stream 4K at its 30 fps; G.719.
    EXPECT_EQ(CommandBody(ev_ZvCfgCallRate_Cmd), "c00b");
    EXPECT_EQ(CommandBody(ev_ZvCfgVideoFormat_Cmd).substr(0, 20), "010000000b0000001900");
    EXPECT_EQ(CommandBody(ev_ZvCfgDualVideoFormat_Cmd).substr(0, 20), "020000002c0000001e00");
    EXPECT_EQ(CommandBody(ev_ZvCfgAudioFormat_Cmd), "09000000");
    // The key as the terminal decodes it: its length, then its bytes.
    const std::string encrypt = CommandBody(ev_wqpSetEncryptInfo_Cmd);
    EXPECT_EQ(encrypt.substr(0, 2), "0e");
    EXPECT_EQ(encrypt.substr(2, key.size() * 2), Hex(key));
    // The terminal's answers reach the page.
    EXPECT_TRUE(PumpUntil([&] { return AppFrame::GetControlText(pm, L"lbSingleRate") == L"3008"; },
                          zel_test::kDeadlineMs));
    EXPECT_TRUE(PumpUntil([&] { return AppFrame::GetControlText(pm, L"lbMPEG4") == L"G.719"; },
                          zel_test::kDeadlineMs));
    // Nothing the console printed or logged holds the key.
    EXPECT_EQ(Printed().find(key), std::string::npos);
    if (CConfMsgDlgLogic* log = CConfMsgDlgLogic::GetInstance()) {
        for (const auto& m : log->GetMsgList()) {
            EXPECT_EQ(m.first.find(L"TopSecret"), std::wstring::npos);
        }
    }
    EXPECT_EQ(AppFrame::GetControlText(pm, L"edtAESPassword"), L"");
}

TEST_F(CallCfgUsersTerminalTest, UsersAreAddedChangedAndDeleted) {
    ASSERT_NO_FATAL_FAILURE(LogIn("127.0.61.2"));
    ASSERT_TRUE(m_peer->Command("users 3"));  // user000, user001 beside admin
    DuiLib::CPaintManagerUI* pm = Page(kWndUserManagerDlg);
    ASSERT_NE(pm, nullptr);
    // Logged in as "admin": it is listed (without a tick).
    ASSERT_TRUE(PumpUntil([&] { return Rows(pm).size() == 3; }, zel_test::kDeadlineMs));
    EXPECT_EQ(Rows(pm), (std::vector<std::wstring>{L"admin", L"user000", L"user001"}));

    // Add: the terminal's notice brings the user into the list.
    Click(pm, L"BtnAdd");
    Type(pm, L"EditName", L"guest");
    Type(pm, L"edtUserPasswdSet", L"guest_123");
    Type(pm, L"edtCheckUserPasswdSet", L"guest_123");
    Click(pm, L"BtnSaveUserSet");
    EXPECT_FALSE(AwaitPeer("USERCMD " + std::to_string(ev_DOVAddUserReq) + " guest 1").empty());
    EXPECT_TRUE(PumpUntil([&] { return RowOf(pm, L"guest") >= 0; }, zel_test::kDeadlineMs));

    // A wrong old password sends nothing.
    auto change = [&](const std::wstring& user, const std::wstring& oldPw,
                      const std::wstring& newPw) {
        const int row = RowOf(pm, user);
        ASSERT_GE(row, 0);
        auto* list = dynamic_cast<DuiLib::CTouchListUI*>(AppFrame::FindControl(pm, L"UserList"));
        zel_test::Notify(*pm, AppFrame::FindControl(pm, L"BtnUserSet", list->GetItemAt(row)),
                         L"click");
        win32::PumpUntilIdle();
        Type(pm, L"edtOldUserPasswd", oldPw);
        Type(pm, L"edtNewUserPasswd", newPw);
        Type(pm, L"edtCheckUserPasswd", newPw);
        Click(pm, L"BtnSaveUserPasswd");
    };
    change(L"user000", L"wrong_123", L"fresh_123");
    EXPECT_TRUE(AppFrame::FindControl(pm, L"UserNameModify")->IsVisible());
    EXPECT_EQ(m_boxes, std::vector<std::wstring>{L"原密码输入错误"});
    Click(pm, L"BtnCancelUserPasswd");

    // Reset by "admin": the user's own record goes out, actor 2.
    auto* list = dynamic_cast<DuiLib::CTouchListUI*>(AppFrame::FindControl(pm, L"UserList"));
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->GetCount(), 0);
    // The terminal's notice of the change rebuilds the rows (and drops their ticks): the row
    // marked here is gone once it came.
    list->GetItemAt(0)->SetUserData(L"before the change");
    change(L"user000", L"pass1234", L"fresh_123");
    const std::string changed =
        AwaitPeer("USERCMD " + std::to_string(ev_DOVChangePWDReq) + " user000 1");
    EXPECT_NE(changed.find(" actor 2"), std::string::npos) << changed;
    EXPECT_FALSE(AppFrame::FindControl(pm, L"UserNameModify")->IsVisible());
    // Only the one change went out: the wrong old password sent nothing.
    EXPECT_TRUE(m_peer->ReadUntil("USERCMD " + std::to_string(ev_DOVChangePWDReq), 300).empty());
    ASSERT_TRUE(PumpUntil(
        [&] {
            return list->GetCount() > 0 &&
                   list->GetItemAt(0)->GetUserData() != L"before the change";
        },
        zel_test::kDeadlineMs));

    // Delete the ticked user.
    const int row = RowOf(pm, L"user001");
    ASSERT_GE(row, 0);
    ASSERT_TRUE(AppFrame::SetOptionSelected(true, pm, L"CheckBoxItemSel", list->GetItemAt(row)));
    win32::PumpUntilIdle();
    Click(pm, L"BtnDel");  // the confirmation is answered OK
    EXPECT_EQ(m_boxes.back(), L"是否删除此用户");
    EXPECT_FALSE(AwaitPeer("USERCMD " + std::to_string(ev_DOVDelUserReq) + " user001 1").empty());
    EXPECT_TRUE(PumpUntil([&] { return RowOf(pm, L"user001") < 0; }, zel_test::kDeadlineMs));
    // No typed password reached the console's output.
    const std::string printed = Printed();
    for (const char* secret : {"guest_123", "fresh_123", "wrong_123"}) {
        EXPECT_EQ(printed.find(secret), std::string::npos) << secret;
    }
}

// The terminal's refusal reaches the message log; a full terminal keeps the add panel shut.
TEST_F(CallCfgUsersTerminalTest, RefusalsAndAFullTerminal) {
    ASSERT_NO_FATAL_FAILURE(LogIn("127.0.61.3"));
    ASSERT_TRUE(m_peer->Command("userrefuse on"));
    DuiLib::CPaintManagerUI* pm = Page(kWndUserManagerDlg);
    ASSERT_NE(pm, nullptr);
    Click(pm, L"BtnAdd");
    Type(pm, L"EditName", L"guest");
    Type(pm, L"edtUserPasswdSet", L"guest_123");
    Type(pm, L"edtCheckUserPasswdSet", L"guest_123");
    Click(pm, L"BtnSaveUserSet");
    EXPECT_FALSE(AwaitPeer("USERCMD " + std::to_string(ev_DOVAddUserReq) + " guest 0").empty());
    EXPECT_TRUE(PumpUntil(
        [] {
            CConfMsgDlgLogic* log = CConfMsgDlgLogic::GetInstance();
            if (log == nullptr) return false;
            for (const auto& m : log->GetMsgList())
                if (m.first == L"操作用户失败: 添加用户失败") return true;
            return false;
        },
        zel_test::kDeadlineMs));
    EXPECT_LT(RowOf(pm, L"guest"), 0);

    ASSERT_TRUE(m_peer->Command("users 127"));
    ASSERT_TRUE(PumpUntil([&] { return Rows(pm).size() == 127; }, zel_test::kDeadlineMs));
    m_boxes.clear();
    Click(pm, L"BtnAdd");
    EXPECT_TRUE(m_boxes.empty());
    Click(pm, L"BtnCancelUserSet");
    ASSERT_TRUE(m_peer->Command("users 128"));
    ASSERT_TRUE(PumpUntil([&] { return Rows(pm).size() == 128; }, zel_test::kDeadlineMs));
    Click(pm, L"BtnAdd");
    EXPECT_EQ(m_boxes,
              std::vector<std::wstring>{L"用户个数已达到最大值 128 , 请删除冗余用户后再添加"});
    EXPECT_FALSE(AppFrame::FindControl(pm, L"UserNameSet")->IsVisible());
}

}  // namespace
