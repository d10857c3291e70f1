// The room overview on the page test bench: its names on the real skin, and the page bound to
// the start window by the logic factory with the console's services over the bench's fakes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "duilib/ControlUI.h"
#include "duilib/ListUI.h"
#include "tests/ui/pagebench/PageBench.h"
#include "ui/conference/DovManageLogic.h"
#include "uiframe/AppWindow.h"

namespace {

using ::testing::IsEmpty;

TEST(DovManageBenchTest, NamesHoldOnTheSkin) {
    pagebench::CPageBench bench;
    EXPECT_THAT(bench.CheckPageNames(kDovManageNames), IsEmpty());
}

TEST(DovManageBenchTest, StartWindowBindsTheOverviewWithTheConsolesServices) {
    pagebench::CPageBench bench;
    bench.AttachFakes();
    bench.Open(L"zel");
    CDovManageLogic* logic = CDovManageLogic::GetInstance();
    ASSERT_NE(logic, nullptr);
    EXPECT_EQ(logic->GetPaintManager(), bench.Pm(L"zel"));
    // The frame's "windowinit" built the screens through the link.
    auto* list = dynamic_cast<DuiLib::CListUI*>(bench.Find(L"zel", L"DovScreenList"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetCount(), 3);
    // A seat button reaches the room-terminal conference controller.
    bench.Fakes().conf.ClearCalls();
    ASSERT_TRUE(bench.Click(L"zel", L"btnSpeakSeat3"));
    ASSERT_EQ(bench.Fakes().conf.Count("SetInnerSpeaker"), 1u);
    EXPECT_EQ(bench.Fakes().conf.Last("SetInnerSpeaker").Arg<uint8_t>(0), 2);
}

// A tap on a screen selects it (the list's own selection too); a press on the overview's
// background goes through the frame's link and unselects it.
TEST(DovManageBenchTest, BackgroundPressClearsTheSelection) {
    pagebench::CPageBench bench;
    bench.AttachFakes();
    bench.Open(L"zel");
    bench.Find(L"zel", L"PageLogin")->SetVisible(false);
    bench.Find(L"zel", L"PageDovManage")->SetVisible(true);
    bench.Pump();
    CDovManageLogic* logic = CDovManageLogic::GetInstance();
    ASSERT_NE(logic, nullptr);
    ASSERT_TRUE(bench.PointerClick(L"zel", L"DovScreenListItem"));
    ASSERT_EQ(logic->GetSelScreen(), 0);
    auto* list = dynamic_cast<DuiLib::CListUI*>(bench.Find(L"zel", L"DovScreenList"));
    EXPECT_EQ(list->GetCurSel(), 0);
    EXPECT_TRUE(bench.Find(L"zel", L"ScrActions")->IsVisible());
    ASSERT_TRUE(bench.Notify(L"zel", L"DovManageDlg", L"buttondown"));
    EXPECT_EQ(logic->GetSelScreen(), -1);
    EXPECT_EQ(list->GetCurSel(), -1);
    EXPECT_FALSE(bench.Find(L"zel", L"ScrActions")->IsVisible());
}

}  // namespace
