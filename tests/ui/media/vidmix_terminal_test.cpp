// The picture-composition tab's terminal compositors end to end: the logic on the panel's shipped
// skin with its real services over the real session and facade, against the simulated room
// terminal (tests/peers/simterminal.py, its own process on 127.0.54.x). The room is in the
// terminal's conference with "Room A" to "Room C" (endpoints 2 to 4, the room itself 1). The
// terminal announces its broadcast compositors, which "ComboSelMix" lists; a composing one is
// chosen; its layout saved reaches the terminal as the stored-configuration pages, and the
// conference's stored configuration recalled reaches it as the compositor's set request. The UI
// ids reach the tab through the real UI event bus.
#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

#include "duilib/ComboUI.h"
#include "duilib/OptionUI.h"
#include "protocol/uimsgid.h"
#include "session/qemconfctrlif.h"
#include "tests/app/panel_terminal_fixture.h"
#include "tests/common/notify.h"
#include "ui/media/VideoMixLogic.h"
#include "ui/media/VideoMixServices.h"
#include "uiframe/AppFrame.h"
#include "uiframe/ControlFunctions.h"

namespace {

using namespace drvtest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class VidMixTerminalTest : public apptest::PanelTabTerminalTest<CVideoMixLogic, CVideoMixServices> {
protected:
    void MakePages() override {
        PanelTabTerminalTest::MakePages();
        m_logic->InitMixStyleList();  // as the panel does when its window initialises
    }

    // The terminal on ip, logged in, the room in its conference with its four rooms.
    void Login(const std::string& ip) {
        ASSERT_NO_FATAL_FAILURE(
            PanelTerminalTest::Login(ip, {"conference chair 0512054 Mix board"}));
        ASSERT_TRUE(PumpUntil([&] { return ConfEndpoints() == 4; }, zel_test::kDeadlineMs));
    }
    DuiLib::CComboUI* Combo() {
        return static_cast<DuiLib::CComboUI*>(
            AppFrame::FindControl(m_pm.get(), L"ComboSelMix")->GetInterface(L"Combo"));
    }
    std::vector<std::wstring> ComboTexts() {
        std::vector<std::wstring> out;
        for (int i = 0; i < Combo()->GetCount(); ++i)
            out.push_back(
                m_pm->FindSubControlByName(Combo()->GetItemAt(i), L"ItemText")->GetText());
        return out;
    }
    bool Checked(const wchar_t* name) { return Option(name)->IsSelected(); }
};

TEST_F(VidMixTerminalTest, CompositorsListedChosenSavedAndRecalled) {
    ASSERT_NO_FATAL_FAILURE(Login("127.0.54.20"));
    // Two compositors: "Hall" composing four pictures with Room A and Room B, "Studio" idle.
    ASSERT_TRUE(Knob("media-mxr add 3 2 5 2:0,3:1 Hall"));
    ASSERT_TRUE(Knob("media-mxr add 4 1 0 - Studio"));
    ASSERT_TRUE(PumpUntil(
        [&] {
            return ComboTexts() == std::vector<std::wstring>{L"Hall", L"Studio"};
        },
        zel_test::kDeadlineMs));
    EXPECT_EQ(m_logic->GetSelMxr(), -1);

    zel_test::Notify(*m_pm, Combo(), L"itemselect", 0);
    EXPECT_EQ(m_logic->GetSelMxr(), 0);
    EXPECT_TRUE(Checked(L"CheckOpenVidMix"));
    EXPECT_FALSE(Checked(L"CheckMixBroadcast"));
    EXPECT_EQ(AppFrame::GetControlText(m_pm.get(), L"BtnChooseMixStyle"), L"四画面");

    // Saved: the first page names the rooms of the first channels; the terminal's answer brings
    // the other pages with its flag, 25 entries in all.
    Click(L"BtnSaveMxrCfg");
    EXPECT_EQ(AwaitPeer("MXRSAVE "),
              "MXRSAVE first 1 flag 65535 style 5 speaker 0 dual 0 eps 8 "
              "chans 0:Room_A,1:Room_B,-,-,-,-,-,-");
    EXPECT_EQ(AwaitPeer("MXRSAVE "),
              "MXRSAVE first 0 flag 77 style 5 speaker 0 dual 0 eps 8 chans -,-,-,-,-,-,-,-");
    EXPECT_EQ(AwaitPeer("MXRSAVE "),
              "MXRSAVE first 0 flag 77 style 5 speaker 0 dual 0 eps 8 chans -,-,-,-,-,-,-,-");
    EXPECT_EQ(AwaitPeer("MXRSAVE "),
              "MXRSAVE first 0 flag 77 style 5 speaker 0 dual 0 eps 1 chans -");

    // Recalled: the conference's stored configuration (three named channels, screens 0 to 2)
    // applied to the chosen compositor, its rooms named by their endpoint ids.
    ASSERT_TRUE(Knob("media-push-layout 3"));
    ASSERT_TRUE(PumpUntil(
        [&] {
            TMxrCfgList cfg;
            (void)m_facade->GetQemConfCtrlIF()->GetMxrMemberCfg(cfg);
            return cfg.m_wConfID == 7;
        },
        zel_test::kDeadlineMs));
    Click(L"BtnCallMxrCfg");
    EXPECT_EQ(AwaitPeer("MXRSET "),
              "MXRSET conf 7 eqp 3 style 5 speaker 0 dual 1 num 25 chans 0:1:0,1:2:1,2:3:2");

    // A compositor updated is renamed in place; one deleted leaves the combo; the chosen one
    // stays chosen.
    ASSERT_TRUE(Knob("media-mxr update 4 1 0 - Studio 2"));
    ASSERT_TRUE(PumpUntil(
        [&] {
            return ComboTexts() == std::vector<std::wstring>{L"Hall", L"Studio 2"};
        },
        zel_test::kDeadlineMs));
    EXPECT_EQ(m_logic->GetSelMxr(), 0);
    ASSERT_TRUE(Knob("media-mxr del 4"));
    ASSERT_TRUE(PumpUntil([&] { return ComboTexts() == std::vector<std::wstring>{L"Hall"}; },
                          zel_test::kDeadlineMs));
    EXPECT_EQ(m_logic->GetSelMxr(), 0);
    EXPECT_THAT(m_services.m_boxes, IsEmpty());
}

}  // namespace
