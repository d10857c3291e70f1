// The page test bench itself: its checklist finds each kind of fault in a names table, an unknown
// case fails the test, the fakes behind the facades answer and record, the recorders see the
// shared page services, and clock steps fire timers in order through the kit's loop.
#include "tests/ui/pagebench/PageBench.h"

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/CommonInterface.h"
#include "app/CurlInterface.h"
#include "app/PageHandlers.h"
#include "app/PageServices.h"
#include "duilib/PaintManagerUI.h"
#include "win32/window.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// The enumerators number the rows of kProbeNames, which stand in the same order, and nmProbeCount,
// kept last, is their number (13). A new probe needs an enumerator and a row at the same place; a
// planted fault also needs its text in the checklist test's list.
enum EmProbeName : uint8_t {
    nmZel,
    nmBtnBack,
    nmTitle,
    nmNoSuchControl,
    nmBackAsList,
    nmShortCut,
    nmShortCutState,
    nmNotInTemplate,
    nmStateUnderItem,
    nmStateUnderTitle,
    nmNoTemplate,
    nmCaseSub,
    nmNoCase,
    nmProbeCount
};

// Seven rows are right and six plant one fault each. A control row may go on after its class with
// the template to search and the control it must sit inside; with no template the window is
// searched. BtnShortCutState stands here three times: right with its template alone, right under
// ShortCutItem, wrong under TitleBar.
constexpr TPageName kProbeNames[] = {
    {nmZel, EmPageNameKind::window, L"zel"},
    {nmBtnBack, EmPageNameKind::control, L"BtnBack", L"Button"},
    {nmTitle, EmPageNameKind::control, L"StcTitleName", L"Label", {}, L"TitleBar"},
    {nmNoSuchControl, EmPageNameKind::control, L"BtnNoSuch", L"Button"},
    {nmBackAsList, EmPageNameKind::control, L"BtnBack", L"List"},
    {nmShortCut, EmPageNameKind::templ, L"ShortCutListItem"},
    {nmShortCutState, EmPageNameKind::control, L"BtnShortCutState", L"Button", L"ShortCutListItem"},
    {nmNotInTemplate, EmPageNameKind::control, L"lbMissing", L"Label", L"ShortCutListItem"},
    {nmStateUnderItem, EmPageNameKind::control, L"BtnShortCutState", L"Button", L"ShortCutListItem",
     L"ShortCutItem"},
    {nmStateUnderTitle, EmPageNameKind::control, L"BtnShortCutState", L"Button",
     L"ShortCutListItem", L"TitleBar"},
    {nmNoTemplate, EmPageNameKind::templ, L"NoSuchTemplate"},
    {nmCaseSub, EmPageNameKind::uicase, L"caseShowSubPage"},
    {nmNoCase, EmPageNameKind::uicase, L"caseNoSuch"},
};
static_assert(IsPageNameTable(kProbeNames, nmProbeCount));

TEST(PageBenchTest, ChecklistReportsEachFaultOfATable) {
    pagebench::CPageBench bench;
    // The six texts may come in any order, but no other may come with them: a report about one of
    // the seven right rows fails the test just as a missing one does.
    EXPECT_THAT(bench.CheckPageNames(kProbeNames),
                UnorderedElementsAre(
                    L"control BtnNoSuch missing in zel", L"control BtnBack in zel is not a List",
                    L"control lbMissing missing in ShortCutListItem",
                    L"control BtnShortCutState in ShortCutListItem is not inside "
                    L"TitleBar",
                    L"template NoSuchTemplate missing", L"case caseNoSuch missing in zel"));
}

TEST(PageBenchTest, AnUnknownCaseFailsTheTest) {
    // The macro wants exactly one non-fatal failure, with this text in its message. The bench
    // lives inside the braces, so opening the window and taking the bench down are watched too,
    // and a second failure from either would fail the test.
    EXPECT_NONFATAL_FAILURE(
        {
            pagebench::CPageBench bench;
            bench.Open(L"zel");
            bench.Pm(L"zel")->DoCase(L"caseNoSuch");
        },
        "unknown case applied to MainFrame: caseNoSuch");
}

TEST(PageBenchTest, KnownCasesAreRecorded) {
    pagebench::CPageBench bench;
    bench.Open(L"zel");
    CPageServices<IPageServices> services;
    EXPECT_TRUE(services.DoCase(L"zel", L"caseShowSubPage"));
    // An assertion, not an expectation, because the lines below index the first record. The window
    // is opened and addressed as zel but recorded as MainFrame.
    ASSERT_EQ(bench.Cases().size(), 1u);
    EXPECT_EQ(bench.Cases()[0].strWindow, L"MainFrame");
    EXPECT_EQ(bench.Cases()[0].strCase, L"caseShowSubPage");
    EXPECT_TRUE(bench.Cases()[0].bKnown);
}

TEST(PageBenchTest, SharedServicesReachTheRecorders) {
    pagebench::CPageBench bench;
    CPageServices<IPageServices> console;
    IPageServices& services = console;
    // One answer is scripted for two boxes: the first takes the false, the second finds the script
    // used up and is answered true.
    bench.ScriptBoxAnswers({false});
    EXPECT_FALSE(services.ShowMessageBox(L"删除?", true, L"删除", L"保留"));
    EXPECT_TRUE(services.ShowConfMessageBox(L"会议?"));
    ASSERT_EQ(bench.Boxes().size(), 2u);
    EXPECT_EQ(bench.Boxes()[0].strText, L"删除?");
    EXPECT_TRUE(bench.Boxes()[0].bShowCancel);
    EXPECT_EQ(bench.Boxes()[0].strOkCaption, L"删除");
    EXPECT_EQ(bench.Boxes()[0].strCancelCaption, L"保留");
    EXPECT_FALSE(bench.Boxes()[0].bConf);
    EXPECT_TRUE(bench.Boxes()[1].bConf);

    EXPECT_TRUE(PageOnEditSetFocus(services));
    EXPECT_EQ(bench.KeyboardShows(), 1);

    services.PostToAllWindows(0x9C9, 3, 4);
    // The posted message is counted only after the loop has been pumped.
    bench.Pump();
    ASSERT_EQ(bench.PostCount(0x9C9), 1);
    EXPECT_EQ(bench.Posts()[0].wParam, 3u);
    EXPECT_EQ(bench.Posts()[0].lParam, 4);
}

TEST(PageBenchTest, FakesAnswerThroughTheFacadesAndRecordTheirCalls) {
    pagebench::CPageBench bench;
    // The getter named here gets no fake, which the self-inspection read below relies on.
    bench.AttachFakes({"GetCenterCtrlIF"});
    pagebench::TBenchFakes& fakes = bench.Fakes();
    TWQDovConfStatus status{};
    status.emState = em_CALL_CONNECTED;
    status.m_emCallType = emCallType_Conf;
    // The fake is given a pointer, not a copy, so status has to outlive the reads made through it.
    fakes.conf.Set("GetDovConfStatus", static_cast<const TWQDovConfStatus*>(&status));
    TQemConfInfo conf;
    std::strcpy(conf.m_achConfE164, "7710001");
    fakes.qem.Set("GetConfInfo", conf);

    CCommonInterface* facade = CCommonInterface::GetInstance();
    TQemConfInfo out;
    EXPECT_EQ(facade->GetQemConfInfo(&out), 1u);
    EXPECT_STREQ(out.m_achConfE164, "7710001");
    EXPECT_THAT(fakes.qem.Names(), ElementsAre("GetConfInfo"));

    // An absent slot: the facade answers as without the controller.
    TWQSelfInspectionInfo inspection{};
    EXPECT_FALSE(facade->GetSelfInspectionInfo(inspection));
    EXPECT_THAT(fakes.center.Calls(), IsEmpty());

    // The server's interfaces record their inputs.
    TUrlConfMtId id{};
    std::strcpy(id.achConfId, "7710001");
    std::strcpy(id.achMtId, "3");
    (void)CCurlInterface::GetInstance()->FeccCam(id, 2);
    ASSERT_EQ(fakes.serverConf.Count("FeccCam"), 1u);
    pagebench::TFakeCall call = fakes.serverConf.Last("FeccCam");
    EXPECT_STREQ(call.Arg<TUrlConfMtId>(0).achMtId, "3");
    // The caller's 2 is recorded as the third argument; the second, which the call above does not
    // name, is 0.
    EXPECT_EQ(call.Arg<int32_t>(1), 0);
    EXPECT_EQ(call.Arg<int32_t>(2), 2);
}

// The timer callback is a plain function pointer and can capture nothing, so the ticks are kept at
// namespace scope and the bench is reached through Current().
std::vector<uint64_t> g_tickTimes;

TEST(PageBenchTest, ClockStepsFireThreadTimersInOrderThroughTheKitLoop) {
    pagebench::CPageBench bench;
    g_tickTimes.clear();
    // Without a window the id passed in is ignored and the one returned is what KillTimer needs.
    win32::UINT_PTR id = win32::SetTimer(
        nullptr, 0, 500, [](win32::HWND, win32::UINT, win32::UINT_PTR, win32::DWORD) {
            g_tickTimes.push_back(pagebench::CPageBench::Current()->Clock().NowMs());
        });
    const uint64_t start = bench.Clock().NowMs();
    // One step of 2000 covers four periods of 500. Each tick must read its own due time rather
    // than the end of the step, and the tick due exactly at the end still fires.
    bench.Advance(2000);
    win32::KillTimer(nullptr, id);
    EXPECT_THAT(g_tickTimes, ElementsAre(start + 500, start + 1000, start + 1500, start + 2000));
}

}  // namespace
