// The matrix scenes of the centre control and the pre-plan panel (CMatrixLogic) on the page test
// bench.
#include "ui/room/MatrixLogic.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "app/WindowNames.h"
#include "duilib/ContainerUI.h"
#include "duilib/ControlUI.h"
#include "duilib/PaintManagerUI.h"
#include "protocol/qvxrecordutil.h"
#include "protocol/uimsgid.h"
#include "tests/ui/pagebench/BenchFakes.h"
#include "tests/ui/pagebench/PageBench.h"
#include "ui/room/CenterCtrlLogic.h"
#include "win32/codepage.h"

namespace {

using ::testing::IsEmpty;

std::wstring C(EmCenterCtrlName id) {
    return std::wstring(CenterCtrlName(id));
}
std::wstring M(EmMatrixName id) {
    return std::wstring(MatrixName(id));
}

// The fake centre control is given a pointer to m_scenes, not a copy of the table, so the array is
// a member and lives as long as the fixture. A test edits m_scenes, calls Report to have the page
// read it, then checks labels or recorded calls.
class MatrixBench : public ::testing::Test {
protected:
    void SetUp() override {
        m_bench.AttachFakes();
        m_bench.Open(kWndRoomControlDlg);
        // The "Matrix" page in front, so that its editor shows.
        m_bench.Select(kWndRoomControlDlg, C(nmCcMatrix), true);
        m_bench.Advance(200);
        // Scene ids count from 1 while the array counts from 0: m_scenes[0] holds id 1 and "Scene
        // 1", so label n belongs to m_scenes[n - 1].
        for (int i = 0; i < 6; ++i) {
            m_scenes[i].bySceneId = static_cast<uint8_t>(i + 1);
            QvxSetText(m_scenes[i].achSceneName, "Scene " + std::to_string(i + 1));
        }
        Report();
    }
    // The answer is set before the message is posted, because the page fetches the table while
    // handling it. The message is a parameter so that the same table can also arrive as the answer
    // to a rename.
    void Report(uint32_t msg = UI_MATRIX_SCENE_NTY) {
        Center().Set("GetMatrixSceneInfo", static_cast<const TWQMatrixSceneInfo*>(m_scenes));
        m_bench.Post(msg, 0, 0);
        // Forgets the calls made so far, so that a Count after Report covers just what the test
        // itself triggers.
        Center().ClearCalls();
    }
    pagebench::FakeZelCenterCtrlIF& Center() { return m_bench.Fakes().center; }
    std::wstring Label(int n) {
        return m_bench.Text(kWndRoomControlDlg, L"txtMatrixName" + std::to_wstring(n));
    }
    // A missing control counts as not shown, so a false result alone does not tell a hidden editor
    // from an absent one.
    bool EditorShown() {
        DuiLib::CControlUI* c = m_bench.Find(kWndRoomControlDlg, C(nmCcPageEditMatrix));
        return c != nullptr && c->IsVisible();
    }
    void Type(const std::wstring& text) {
        m_bench.Find(kWndRoomControlDlg, C(nmCcEditMatrixName))->SetText(text);
    }
    // Gives -1 when the control is missing or is no container, which keeps that case apart from a
    // list with 0 rows.
    int Rows(EmMatrixName list) {
        DuiLib::CControlUI* c = m_bench.Find(kWndRoomControlDlg, M(list));
        auto* l = c != nullptr ? static_cast<DuiLib::CContainerUI*>(c->GetInterface(L"Container"))
                               : nullptr;
        return l != nullptr ? l->GetCount() : -1;
    }

    pagebench::CPageBench m_bench;
    TWQMatrixSceneInfo m_scenes[6] = {};
};

TEST(MatrixNames, HoldOnTheSkin) {
    pagebench::CPageBench bench;
    EXPECT_THAT(bench.CheckPageNames(kMatrixNames), IsEmpty());
}

TEST_F(MatrixBench, LabelsShowTheNamesEmptyAndTheEmptyMarkAsTheMarkAndSkipOtherNumbers) {
    // Id 2 gets an empty name, id 3 the mark itself and id 4 an ordinary name. The fields hold GBK
    // bytes, hence the conversion of the wide literals.
    QvxSetText(m_scenes[1].achSceneName, "");
    QvxSetText(m_scenes[2].achSceneName, win32::WideToGbk(L"空"));
    QvxSetText(m_scenes[3].achSceneName, win32::WideToGbk(L"会议模式"));
    // Ids 0 and 7 lie just outside 1 to 6. With these two records gone from the table, labels 5
    // and 6 must keep the names that SetUp reported.
    m_scenes[4].bySceneId = 0;
    m_scenes[5].bySceneId = 7;
    QvxSetText(m_scenes[4].achSceneName, "ignored");
    QvxSetText(m_scenes[5].achSceneName, "ignored");
    Report();
    EXPECT_EQ(Label(1), L"Scene 1");
    EXPECT_EQ(Label(2), L"空");
    EXPECT_EQ(Label(3), L"空");
    EXPECT_EQ(Label(4), L"会议模式");
    EXPECT_EQ(Label(5), L"Scene 5");  // ids 0 and 7 change no label
    EXPECT_EQ(Label(6), L"Scene 6");

    // The editor shows the raw name: empty stays empty, the mark stays the mark.
    m_bench.Click(kWndRoomControlDlg, C(nmCcBtnEditMatrix2));
    EXPECT_TRUE(EditorShown());
    EXPECT_EQ(m_bench.Text(kWndRoomControlDlg, C(nmCcLbMatrixNoName)), L"预案2");
    EXPECT_EQ(m_bench.Text(kWndRoomControlDlg, C(nmCcEditMatrixName)), L"");
    m_bench.Click(kWndRoomControlDlg, C(nmCcBtnEditMatrix3));
    EXPECT_EQ(m_bench.Text(kWndRoomControlDlg, C(nmCcEditMatrixName)), L"空");
}

TEST_F(MatrixBench, ApplySendsTheRecordAtThePosition) {
    // The button's number is the scene id: the fourth button has to send the record with id 4,
    // which is m_scenes[3].
    m_bench.Click(kWndRoomControlDlg, C(nmCcBtnApplication4));
    ASSERT_EQ(Center().Count("SelMatrixScene"), 1u);
    EXPECT_EQ(Center().Last("SelMatrixScene").Arg<TWQMatrixSceneInfo>(0).bySceneId, 4);
}

TEST_F(MatrixBench, EditorConfirmCases) {
    // The field takes 255 bytes of text and a closing zero. In the last row "a" is 1 byte and each
    // following character 2, so 127 of the 150 fit: 1 + 127 * 2 = 255.
    struct {
        std::wstring strTyped;
        bool bSent;
        bool bOpen;     // the editor stays open
        size_t nBytes;  // the name's bytes in the record sent
    } const cases[] = {
        {L"Scene 3", false, false, 0},  // unchanged: nothing sent
        {L"Lecture", true, false, 7},
        {L"a#b", false, true, 0},                             // refused
        {L"", true, false, 0},                                // cleared: sent empty
        {std::wstring(300, L'x'), true, false, 255},          // cut to the field
        {L"a" + std::wstring(150, L'中'), true, false, 255},  // cut before a double-byte char
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.strTyped.substr(0, 8)));
        // Puts "Scene 3" back as the reported name and clears the calls, so that the first row
        // counts as unchanged and no row sees the calls of the one before.
        Report();
        m_bench.Click(kWndRoomControlDlg, C(nmCcBtnEditMatrix3));
        Type(c.strTyped);
        // The boxes pile up over the rows, so the check is on the growth: one more for the refused
        // name, none otherwise.
        const size_t nBoxes = m_bench.Boxes().size();
        m_bench.Click(kWndRoomControlDlg, C(nmCcBtnMatrixOK));
        EXPECT_EQ(EditorShown(), c.bOpen);
        EXPECT_EQ(m_bench.Boxes().size(), nBoxes + (c.bOpen ? 1u : 0u));
        if (c.bOpen) {
            EXPECT_EQ(m_bench.Boxes().back().strText, kCcMatrixHash);
        }
        ASSERT_EQ(Center().Count("SetMatrixScene"), c.bSent ? 1u : 0u);
        if (!c.bSent) continue;
        const TWQMatrixSceneInfo sent = Center().Last("SetMatrixScene").Arg<TWQMatrixSceneInfo>(0);
        EXPECT_EQ(sent.bySceneId, 3);
        EXPECT_EQ(QvxFieldText(sent.achSceneName).size(), c.nBytes);
        EXPECT_EQ(sent.achSceneName[255], '\0');
        // The text sent is a prefix of what was typed, in whole characters.
        const std::wstring back = win32::GbkToWide(QvxFieldText(sent.achSceneName));
        // A search by rfind from position 0 can match at the start only, so the result is 0
        // exactly when back is a prefix. The empty text of the cleared row passes too.
        EXPECT_EQ(c.strTyped.rfind(back, 0), 0u);
    }
    m_bench.Click(kWndRoomControlDlg, C(nmCcBtnEditMatrix1));
    m_bench.Click(kWndRoomControlDlg, C(nmCcBtnMatrixCancle));
    EXPECT_FALSE(EditorShown());
}

TEST_F(MatrixBench, AClearedNameComingBackShowsTheMark) {
    QvxSetText(m_scenes[0].achSceneName, "");
    // The table comes with the other message here, the indication for a set scene, and must lead
    // to the same label text as the ordinary notification.
    Report(UI_SET_MATRIX_SCENE_IND);
    EXPECT_EQ(Label(1), L"空");
}

TEST_F(MatrixBench, TheMatrixTabFollowsTheConfiguration) {
    m_bench.Select(kWndRoomControlDlg, C(nmCcMatrix), true);
    // The first parameter carries the configuration: 0 hides both the tab and its page although
    // the tab is selected, 1 brings the tab back.
    m_bench.Post(UI_RQF_MATRIX_CFG_NTY, 0, 0);
    EXPECT_FALSE(m_bench.Find(kWndRoomControlDlg, C(nmCcMatrix))->IsVisible());
    EXPECT_FALSE(m_bench.Find(kWndRoomControlDlg, C(nmCcCtlMatrix))->IsVisible());
    m_bench.Post(UI_RQF_MATRIX_CFG_NTY, 1, 0);
    EXPECT_TRUE(m_bench.Find(kWndRoomControlDlg, C(nmCcMatrix))->IsVisible());
}

TEST_F(MatrixBench, PreplanListsGrowByTwentyEachPressAndCasesSwitchTheBars) {
    m_bench.Click(kWndRoomControlDlg, M(nmMxBtnApplyPreplan));
    EXPECT_EQ(Rows(nmMxInputList), 20);
    EXPECT_EQ(Rows(nmMxOutputList), 20);
    // A second press without leaving the panel adds 20 rows to the 20 already there; it does not
    // build the lists anew.
    m_bench.Click(kWndRoomControlDlg, M(nmMxBtnApplyPreplan));
    EXPECT_EQ(Rows(nmMxInputList), 40);
    EXPECT_EQ(Rows(nmMxOutputList), 40);

    // Only the cases these presses apply (the console's other pages apply theirs as they start).
    const size_t before = m_bench.Cases().size();
    // Edit and save each switch to their own bar, and each cancel goes back to caseShowMatrix, so
    // four presses give four cases in this order.
    m_bench.Click(kWndRoomControlDlg, M(nmMxBtnEditPreplan));
    m_bench.Click(kWndRoomControlDlg, M(nmMxBtnEditUICancel));
    m_bench.Click(kWndRoomControlDlg, M(nmMxBtnSavePreplan));
    m_bench.Click(kWndRoomControlDlg, M(nmMxBtnSaveUICancel));
    std::vector<std::wstring> cases;
    for (size_t i = before; i < m_bench.Cases().size(); ++i)
        cases.push_back(m_bench.Cases()[i].strCase);
    EXPECT_EQ(cases, (std::vector<std::wstring>{L"caseShowEditPreplan", L"caseShowMatrix",
                                                L"caseShowSavePreplan", L"caseShowMatrix"}));
    // Nothing since SetUp's Report has reached the centre control: filling the lists and switching
    // bars stay within the page.
    EXPECT_EQ(Center().Calls().size(), 0u);
}

}  // namespace
