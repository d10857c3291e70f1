// The create-conference page and the template picker end to end: the real console against the
// simulated room terminal (own process, 127.0.48.x, with a local address book) linked with the
// fake conference server, which keeps a personal template that invites the room by its
// account. A conference started from that template with a room of the book added reaches the
// server (UTF-8 name, the template's duration, the room as type 5), the room enters it and the
// page leaves; a save under the template's name overwrites it; a deletion reloads the list.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/CurlInterface.h"
#include "app/MessageBox.h"
#include "app/PageLinks.h"
#include "app/UIDataMgr.h"
#include "duilib/ControlUI.h"
#include "duilib/ListUI.h"
#include "duilib/OptionUI.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/TouchListUI.h"
#include "protocol/uimsgid.h"
#include "tests/app/console_terminal_util.h"
#include "tests/common/notify.h"
#include "tests/serverclient/serverclient_test_util.h"
#include "ui/conference/CreateConfLogic.h"
#include "ui/conference/TemplateDlgLogic.h"
#include "uiframe/AppFrame.h"
#include "uiframe/AppWindow.h"
#include "uiframe/ControlFunctions.h"
#include "win32/codepage.h"
#include "tests/ui/pagebench/RowOfEntry.h"

namespace {

using drvtest::PumpUntil;

// The operator's personal template: it invites the room by its server account.
const std::string kPersonalTemplates = urltest::PersonalTemplateData(
    "per-7", "周会", 90,
    R"([{"name": "Board", "account": "demo", "account_type": 5, "protocol": 1}])");

// A personal template of another room's conference: it does not invite this room.
const std::string kTemplateWithoutRoom = urltest::PersonalTemplateData(
    "per-8", "分会", 60,
    R"([{"name": "Branch", "account": "05710001", "account_type": 5, "protocol": 1}])");

class CreateConfTerminalTest : public apptest::ConsoleTerminalTest {
protected:
    CreateConfTerminalTest() : ConsoleTerminalTest(std::chrono::seconds(90), true) {}
    void SetUp() override {
        ConsoleTerminalTest::SetUp();
        CCurlInterface::SetFacadeUI(&m_ui);
        SetMessageBoxHook([this](const TMessageBoxRequest& r) -> std::optional<bool> {
            m_boxes.push_back(r.strText);
            return true;
        });
    }
    void TearDown() override {
        SetMessageBoxHook({});
        CCurlInterface::SetFacadeUI(nullptr);
        if (g_nCreateConfTimer != 0) win32::KillTimer(nullptr, g_nCreateConfTimer);
        g_nCreateConfTimer = 0;
        ConsoleTerminalTest::TearDown();
    }

    // The terminal (linked with the server, three rooms in its book), the console logged in
    // to both, the create page opened as the main menu opens it, the picker's lists loaded.
    void StartLinked(const std::string& ip, const std::string& templates = kPersonalTemplates) {
        m_fake.Data(templates);
        ASSERT_NO_FATAL_FAILURE(
            StartRemembered(ip, {"--room", "Board", "--cloud-server", m_fake.Addr(), "--cloud-user",
                                 "demo", "--control-port", "0", "--addrbook", "3,0,0"}));
        ASSERT_TRUE(PumpUntil([] { return CMainFrameLogic::IsClockTimerRunning(); },
                              zel_test::kDeadlineMs));
        ASSERT_TRUE(PumpUntil([this] { return m_facade->GetLocalAddrList().size() == 3; },
                              zel_test::kDeadlineMs));
        CCurlInterface* server = CCurlInterface::GetInstance();
        server->InitSession();
        ASSERT_EQ(server->UserLogin(m_fake.Addr(), "demo", "demo123"), 0);
        ASSERT_TRUE(PumpUntil([server] { return server->GetSysCtrlIF()->IsLogin() != 0; },
                              zel_test::kDeadlineMs));
        // The room takes its account's name from the server ("Demo Room"), and the page writes
        // that room's default conference name into its form when the terminal confirms it. The
        // form is filled only after that, as an operator would find the room at rest.
        ASSERT_TRUE(PumpUntil(
            [this] {
                TWQDovInfo room{};
                (void)m_facade->GetDovInfo(room);
                return std::string_view(room.m_achRoomName,
                                        strnlen(room.m_achRoomName, sizeof room.m_achRoomName)) ==
                       "Demo Room";
            },
            zel_test::kDeadlineMs));
        win32::PumpUntilIdle();
        AppFrame::IWindowManager* wm = AppFrame::IWindowManager::GetInstance();
        wm->ShowWindow(CreateConfName(nmCreateConfDlg), true);
        m_page = &wm->GetWindow(CreateConfName(nmCreateConfDlg))->GetPaintManager();
        m_picker = &wm->GetWindow(TemplateDlgName(nmTemplateDlg))->GetPaintManager();
        CallPageLink(PageLinks().InitCreateConfPage);
        CUIDataMgr::GetInstance()->SetCurBackName(L"CreateConfDlg");
        OpenPicker();
    }
    void OpenPicker() {
        Option(m_page, L"BtnTempSel")->Selected(true);
        CTemplateDlgLogic* picker = CTemplateDlgLogic::GetInstance();
        ASSERT_TRUE(PumpUntil(
            [picker] {
                return picker->GetPersonTemps().size() == 1 && !picker->IsPersonLocked() &&
                       picker->GetPubTemps().size() == 3 && !picker->IsPubLocked();
            },
            zel_test::kDeadlineMs));
    }
    static DuiLib::COptionUI* Option(DuiLib::CPaintManagerUI* pm, const wchar_t* name) {
        return static_cast<DuiLib::COptionUI*>(
            AppFrame::FindControl(pm, name)->GetInterface(L"Option"));
    }
    void Click(DuiLib::CPaintManagerUI* pm, DuiLib::CControlUI* control) {
        zel_test::Notify(*pm, control, L"click");
        win32::PumpUntilIdle();
    }
    DuiLib::CControlUI* PersonRow(int i) {
        auto* list = static_cast<DuiLib::CListUI*>(
            AppFrame::FindControl(m_picker, L"CustomTempList")->GetInterface(L"List"));
        return list->GetItemAt(i);
    }
    // The JSON of a logged form's "params" (the log holds the form's bytes as Latin-1 text).
    static Json::Value Params(const Json::Value& request) {
        std::string bytes;
        for (wchar_t ch : win32::Utf8ToWide(request["params"]["params"].asString()))
            bytes += static_cast<char>(ch);
        Json::Value params;
        Json::Reader().parse(bytes, params);
        return params;
    }

    // The conference name in the form and the message boxes the page showed, for a failure.
    std::string Boxes() const {
        std::string text = "name \"" +
                           win32::WideToUtf8(AppFrame::GetControlText(m_page, L"EditName")) +
                           "\"; message boxes:";
        for (const std::wstring& box : m_boxes) text += " \"" + win32::WideToUtf8(box) + "\"";
        return text;
    }

    urltest::FakeServer m_fake{{"--demo"}};
    DuiLib::CPaintManagerUI* m_page = nullptr;
    DuiLib::CPaintManagerUI* m_picker = nullptr;
    std::vector<std::wstring> m_boxes;
};

TEST_F(CreateConfTerminalTest, APersonalTemplateWithARoomAddedStartsAndTheRoomEnters) {
    ASSERT_NO_FATAL_FAILURE(StartLinked("127.0.48.10"));
    auto* persons = static_cast<DuiLib::CListUI*>(
        AppFrame::FindControl(m_picker, L"CustomTempList")->GetInterface(L"List"));
    ASSERT_TRUE(persons->SelectItem(0));
    win32::PumpUntilIdle();
    EXPECT_EQ(AppFrame::GetControlText(m_page, L"EditName"), L"周会");
    EXPECT_EQ(AppFrame::GetControlText(m_page, L"lbNumer"), L"1个");

    Click(m_page, AppFrame::FindControl(m_page, L"BtnAddMember"));
    auto* rooms = static_cast<DuiLib::CTouchListUI*>(
        AppFrame::FindControl(m_page, L"AddrList")->GetInterface(L"TouchList"));
    ASSERT_EQ(rooms->GetEntryCount(), 3);
    static_cast<DuiLib::COptionUI*>(
        m_page->FindSubControlByName(pagebench::RowOfEntry(rooms, 0), L"BtnAddrSel")
            ->GetInterface(L"Option"))
        ->Selected(true);
    Click(m_page, AppFrame::FindControl(m_page, L"BtnOKAdd"));
    EXPECT_EQ(AppFrame::GetControlText(m_page, L"lbNumer"), L"2个");

    // The server is held while the page is looked at: its answer would end the wait.
    m_fake.Pause();
    Click(m_page, AppFrame::FindControl(m_page, L"BtnCall"));
    EXPECT_TRUE(AppFrame::FindControl(m_page, L"PageNotice")->IsVisible()) << Boxes();
    m_fake.Resume();
    ASSERT_TRUE(PumpUntil([this] { return !m_fake.Requests("/api/v1/mc/confs").empty(); },
                          zel_test::kDeadlineMs));
    std::vector<Json::Value> creations = m_fake.Requests("/api/v1/mc/confs");
    std::erase_if(creations, [](const Json::Value& r) { return r["method"].asString() != "POST"; });
    ASSERT_EQ(creations.size(), 1u);
    const Json::Value params = Params(creations[0]);
    EXPECT_EQ(params["name"].asString(), "周会");
    EXPECT_EQ(params["duration"].asInt(), 90);
    ASSERT_EQ(params["invite_members"].size(), 2u);
    EXPECT_EQ(params["invite_members"][0]["account"].asString(), "demo");
    EXPECT_EQ(params["invite_members"][0]["account_type"].asInt(), 5);
    EXPECT_EQ(params["invite_members"][1]["account_type"].asInt(), 5);
    EXPECT_EQ(params["invite_members"][1]["account"].asString().substr(0, 4), "0571");

    ASSERT_TRUE(PumpUntil(
        [this] {
            TQemConfInfo conf{};
            return m_facade->GetQemConfInfo(&conf) == 1 &&
                   std::string(conf.m_achConfE164) == "conf-1";
        },
        zel_test::kDeadlineMs))
        << m_fake.Lines();
    EXPECT_TRUE(PumpUntil([] { return CUIDataMgr::GetInstance()->GetCurBackName().empty(); },
                          zel_test::kDeadlineMs));
    EXPECT_FALSE(AppFrame::FindControl(m_page, L"PageNotice")->IsVisible());
    EXPECT_EQ(CUIDataMgr::GetInstance()->m_nCallState, 2);
    EXPECT_TRUE(m_boxes.empty());
}
// A personal template that does not invite the room: the server starts its conference, which
// the room does not enter. The notice says so (not a failure after the time-out), and starting
// again makes no second conference while that one runs.
TEST_F(CreateConfTerminalTest, APersonalTemplateWithoutTheRoomIsToldAndNotStartedTwice) {
    ASSERT_NO_FATAL_FAILURE(StartLinked("127.0.48.12", kTemplateWithoutRoom));
    auto* persons = static_cast<DuiLib::CListUI*>(
        AppFrame::FindControl(m_picker, L"CustomTempList")->GetInterface(L"List"));
    ASSERT_TRUE(persons->SelectItem(0));
    win32::PumpUntilIdle();
    ASSERT_EQ(AppFrame::GetControlText(m_page, L"EditName"), L"分会");
    auto creations = [this] {
        std::vector<Json::Value> posts = m_fake.Requests("/api/v1/mc/confs");
        std::erase_if(posts, [](const Json::Value& r) { return r["method"].asString() != "POST"; });
        return posts.size();
    };
    auto tip = [this] { return AppFrame::GetControlText(m_page, L"LabelTip"); };

    Click(m_page, AppFrame::FindControl(m_page, L"BtnCall"));
    EXPECT_TRUE(AppFrame::FindControl(m_page, L"PageNotice")->IsVisible());
    ASSERT_TRUE(
        PumpUntil([&] { return tip() == kCreateConfStartedWithoutRoom; }, zel_test::kDeadlineMs))
        << win32::WideToUtf8(tip()) << "\n"
        << m_fake.Lines();
    EXPECT_EQ(creations(), 1u);
    EXPECT_EQ(g_nCreateConfTimer, 0u) << "no failure follows";
    auto started = [] {
        size_t n = 0;
        for (const TUrlConfInfo& conf :
             CCurlInterface::GetInstance()->GetConfCtrlIF()->GetStartConfs())
            if (win32::GbkToWide(conf.achName) == L"分会") ++n;
        return n;
    };
    EXPECT_EQ(started(), 1u);
    // The room's state says it is in no conference (as after the login, late on a busy
    // machine): the conference panel empties the server lists it keeps. The conference runs on.
    m_ui.PostToBus(UI_CONF_STATE_NTY, 0, 0);
    win32::PumpUntilIdle();
    ASSERT_EQ(started(), 0u) << "the kept lists were not emptied";

    // Back on the form, started again: pointed to the running conference, none made.
    Click(m_page, AppFrame::FindControl(m_page, L"BtnNoticeBack"));
    EXPECT_FALSE(AppFrame::FindControl(m_page, L"PageNotice")->IsVisible());
    // The room's record, when it came after the choice, put the room's name in the form.
    AppFrame::SetControlText(L"分会", m_page, L"EditName");
    Click(m_page, AppFrame::FindControl(m_page, L"BtnCall"));
    EXPECT_TRUE(AppFrame::FindControl(m_page, L"PageNotice")->IsVisible());
    EXPECT_EQ(tip(), kCreateConfStartedWithoutRoom);
    EXPECT_EQ(g_nCreateConfTimer, 0u) << "no start waits";
    // The list asked again still holds the conference, and the page keeps it.
    EXPECT_TRUE(PumpUntil([&] { return started() == 1; }, zel_test::kDeadlineMs));
    EXPECT_EQ(creations(), 1u);
    Click(m_page, AppFrame::FindControl(m_page, L"BtnNoticeBack"));
    Click(m_page, AppFrame::FindControl(m_page, L"BtnCall"));
    EXPECT_EQ(tip(), kCreateConfStartedWithoutRoom);
    win32::PumpUntilIdle();
    EXPECT_EQ(creations(), 1u);
    TWQDovConfStatus status{};
    m_facade->GetConfStatus(status);
    EXPECT_NE(status.emState, 2) << "the room was not brought in";
    EXPECT_TRUE(m_boxes.empty()) << (m_boxes.empty() ? "" : win32::WideToUtf8(m_boxes[0]));
}

TEST_F(CreateConfTerminalTest, ASaveOverwritesByNameAndADeletionReloads) {
    ASSERT_NO_FATAL_FAILURE(StartLinked("127.0.48.11"));
    AppFrame::SetControlText(L"周会", m_page, L"EditName");
    m_fake.Clear();
    Click(m_page, AppFrame::FindControl(m_page, L"BtnSaveTemp"));
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0], L"该模板已存在，是否覆盖已有模板或重命名后保存为新模板？");
    // The change succeeds and the picker asks for the personal list again.
    ASSERT_TRUE(
        PumpUntil([this] { return !m_fake.Requests("/api/v1/mc/personal_templates").empty(); },
                  zel_test::kDeadlineMs));
    const std::vector<Json::Value> changes = m_fake.Requests("/api/v1/mc/personal_templates/per-7");
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes[0]["method"].asString(), "POST");
    const Json::Value params = Params(changes[0]);
    EXPECT_EQ(params["name"].asString(), "周会");
    EXPECT_EQ(params["duration"].asInt(), 240);
    CTemplateDlgLogic* picker = CTemplateDlgLogic::GetInstance();
    ASSERT_TRUE(PumpUntil([picker] { return !picker->IsPersonLocked(); }, zel_test::kDeadlineMs));
    ASSERT_EQ(picker->GetPersonTemps().size(), 1u);

    Click(m_picker, m_picker->FindSubControlByName(PersonRow(0), L"BtnPersonTmpDel"));
    ASSERT_EQ(m_boxes.size(), 2u);
    EXPECT_EQ(m_boxes[1], L"是否删除模板 \" 周会 \"?");
    ASSERT_TRUE(
        PumpUntil([picker] { return picker->GetPersonTemps().empty(); }, zel_test::kDeadlineMs));
    EXPECT_FALSE(picker->IsPersonLocked());  // an empty list has no details to wait for
}

}  // namespace
