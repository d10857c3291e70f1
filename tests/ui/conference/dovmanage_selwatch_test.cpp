// The room overview's select-to-watch: what each screen watches from the server's lists, the
// terminal's refusals, opening the select-to-watch page and ending a screen's watch.
#include "tests/ui/conference/dovmanage_fixture.h"

namespace dovtest {
namespace {

constexpr uint32_t kSelViewInd = 0x947;
constexpr wchar_t kWatchImage[] = L"res/dovmanage/screenselwatch.png";

// The struct starts zeroed and each copy stops one byte short of the array, so both ids stay
// zero-terminated; an id that is too long is cut.
TUrlInspection Inspection(uint16_t srcType, const char* src, const char* dst) {
    TUrlInspection i{};
    i.wSrcType = srcType;
    std::strncpy(i.achSrcMtId, src, sizeof i.achSrcMtId - 1);
    std::strncpy(i.achDstMtId, dst, sizeof i.achDstMtId - 1);
    return i;
}

TUrlMonitor Monitor(uint16_t srcType, const char* src, const char* ip, uint16_t port) {
    TUrlMonitor m{};
    m.wSrcType = srcType;
    std::strncpy(m.achSrcMtId, src, sizeof m.achSrcMtId - 1);
    std::strncpy(m.achDstIp, ip, sizeof m.achDstIp - 1);
    m.wDstPort = port;
    return m;
}

// The receive address as the terminal reports it: the address's bytes in order.
TCloudAVPort Port(uint8_t a, uint8_t b, uint8_t c, uint8_t d, uint32_t port) {
    TCloudAVPort p{};
    const uint8_t bytes[4] = {a, b, c, d};
    std::memcpy(&p.m_dwIP, bytes, sizeof bytes);
    p.m_dwPort = port;
    return p;
}

class DovSelWatchTest : public DovManageTest {
protected:
    // The account 0512001 is also the number of endpoint "7", which makes "7" the own room. A
    // select-view counts for these screens only when its destination is "7". Each screen has its
    // own receive address and port, so a monitor can be tied to one screen.
    void SetUp() override {
        DovManageTest::SetUp();
        Build({Screen(0, emPic_Local, "Left"), Screen(1, emPic_Dual, "Middle"),
               Screen(2, emPic_SelView, "Right")});
        fake_.account = "0512001";
        fake_.mts = {Mt("3", "Room A", "0512003"), Mt("7", "Own Room", "0512001"),
                     Mt("9", "Room B", "0512009"), Mt("5", "Room C", "0512005"),
                     Mt("6", "Room D", "0512006")};
        fake_.avPorts[0] = Port(127, 0, 22, 10, 7000);
        fake_.avPorts[1] = Port(127, 0, 22, 11, 7002);
        fake_.avPorts[2] = Port(127, 0, 22, 12, 7004);
    }
    // The watch buttons as the selected screen would show them.
    bool CancelShown(int k) {
        // The panel is shown by hand first, so the answer depends on the button's own state and
        // not on which screen is selected. The panel stays shown afterwards.
        AppFrame::SetControlVisible(true, pm_, L"ScrActions", Item(k));
        return Visible(L"BtnCancelSelWatch", Item(k));
    }
    bool SelWatchShown(int k) {
        AppFrame::SetControlVisible(true, pm_, L"ScrActions", Item(k));
        return Visible(L"BtnScrSelWatch", Item(k));
    }
};

TEST_F(DovSelWatchTest, CompositionWatchedOnAllThree) {
    // Source type 2 is the composition and type 1 a room. The first entry is for another room and
    // must be passed over. The second and third are both for the own room, and the earlier one
    // wins; taking the last would show Room A.
    fake_.inspections = {Inspection(1, "3", "9"), Inspection(2, "", "7"), Inspection(1, "3", "7")};
    Enter();
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(ItemText(k), L"画面合成");
        EXPECT_EQ(ItemImage(k), kWatchImage);
        EXPECT_TRUE(CancelShown(k));
        EXPECT_FALSE(SelWatchShown(k));
    }
}

TEST_F(DovSelWatchTest, MonitorAtScreenOnesAddressWinsOverTheSelectView) {
    fake_.inspections = {Inspection(1, "9", "7")};
    fake_.monitors = {Monitor(1, "5", "127.0.22.11", 7002), Monitor(1, "3", "127.0.22.11", 7003),
                      Monitor(1, "6", "127.0.22.11", 7002), Monitor(1, "5", "127.0.22.1", 7002)};
    Enter();
    EXPECT_EQ(ItemText(0), L"Room B");
    EXPECT_EQ(ItemText(1), L"Room D");  // the last matching monitor
    EXPECT_EQ(ItemText(2), L"Room B");
    // A composition monitor on screen 2, a monitor of an unknown room on screen 0.
    fake_.monitors = {Monitor(2, "", "127.0.22.12", 7004), Monitor(1, "77", "127.0.22.10", 7000)};
    // The changed lists show only once this message makes the logic read them again. Screen 1 has
    // lost its monitor and falls back to the select-view; screen 0 does so too, because room "77"
    // is not among the endpoints.
    Send(0x945, 2, emPic_SelView);
    EXPECT_EQ(ItemText(0), L"Room B");
    EXPECT_EQ(ItemText(1), L"Room B");
    EXPECT_EQ(ItemText(2), L"画面合成");
}

TEST_F(DovSelWatchTest, NoWatchShowsEachScreenItself) {
    // Not the own room's select-view; the account names no endpoint for the other.
    fake_.inspections = {Inspection(1, "9", "3")};
    Enter();
    EXPECT_EQ(ItemText(0), L"Left");
    EXPECT_EQ(ItemText(1), L"Middle");
    EXPECT_EQ(ItemText(2), L"Right");
    // With no watch the picture follows the kind of the screen: the dual stream has its own, while
    // a select-view screen gets the person picture.
    EXPECT_EQ(ItemImage(1), L"res/dovmanage/screendual.png");
    EXPECT_EQ(ItemImage(2), L"res/dovmanage/screenperson.png");
    for (int k = 0; k < 3; ++k) {
        EXPECT_TRUE(SelWatchShown(k));
        EXPECT_FALSE(CancelShown(k));
    }
}

TEST_F(DovSelWatchTest, EachScreenFoundByItsIndexAMissingOneSkipped) {
    fake_.inspections = {Inspection(1, "9", "7")};
    Enter();
    // This gives screen 1 a text other than its own name, so that keeping it can be told apart
    // from a redraw.
    ASSERT_EQ(ItemText(1), L"Room B");
    // Reported 2, 0 only: screen 1 keeps its text, the others show their own names.
    fake_.screens = {Screen(2, emPic_Local, "Right"), Screen(0, emPic_Local, "0")};
    fake_.inspections.clear();
    Send(0x945, 0, emPic_Local);
    // Screen 0 was reported with the name "0", which is shown as an empty text.
    EXPECT_EQ(ItemText(0), L"");
    EXPECT_EQ(ItemText(1), L"Room B");
    EXPECT_EQ(ItemText(2), L"Right");
}

TEST_F(DovSelWatchTest, PointToPointOrNotConnectedWatchesNothing) {
    // In a multipoint conference this entry would put the composition on all three screens, so its
    // absence below comes from the state of the call.
    fake_.inspections = {Inspection(2, "", "7")};
    Enter(emCallType_P2P);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NE(ItemText(k), L"画面合成");
        EXPECT_FALSE(SelWatchShown(k));
    }
    fake_.status.emState = em_CALL_CALLING;
    logic_->UpdateScreenWatch();
    EXPECT_NE(ItemText(0), L"画面合成");
}

TEST_F(DovSelWatchTest, RefusalsToTheMessageLog) {
    // The texts stand in the order of the reason codes, which start at 1: reason 6 is reasons[5].
    // Moving an entry breaks the match in the loop below.
    const wchar_t* reasons[] = {L"当前屏已经选看中",
                                L"取消选看时，当前屏未选看",
                                L"选看会场不在线",
                                L"被选看会场不在线",
                                L"被选看外设不存在",
                                L"选看资源满",
                                L"被选看目标类型错误：终端、外设",
                                L"被选看目标无视频源",
                                L"选看会场无视频接收",
                                L"选看会场和被选看会场不在一个同一个级",
                                L"无适配资源",
                                L"选看会场无效",
                                L"选看带宽不足"};
    fake_.InConf();
    for (int reason = 1; reason <= 13; ++reason) {
        TWQSelViewInd ind{};
        ind.m_tSelView.m_bSel = 1;
        ind.m_tSelView.m_wScreenIndx = 1;
        ind.m_emRet = static_cast<EmViewRetReason>(reason);
        EXPECT_EQ(dovmanage::SelViewFailText(ind),
                  std::wstring(L"中屏选看失败:") + reasons[reason - 1]);
    }
    // Screen 3 stands for the whole room. For 0x0102 only the low byte counts, giving 2, the right
    // screen. Screen 7 has no name, so the text starts without one. Reason 42 gets the
    // unknown-reason text, and reason 0 is success and logs nothing.
    struct Row {
        uint32_t bSel;
        uint16_t screen;
        int reason;
        const wchar_t* text;
    } rows[] = {
        {1, 3, 6, L"会场选看失败: 选看资源满"},   {0, 3, 3, L"会场取消选看失败: 选看会场不在线"},
        {0, 0, 42, L"左屏取消选看失败:未知原因"}, {1, 0x0102, 1, L"右屏选看失败:当前屏已经选看中"},
        {1, 7, 13, L"选看失败:选看带宽不足"},     {1, 2, 0, nullptr},
    };
    for (const Row& r : rows) {
        fake_.msgs.clear();
        TWQSelViewInd ind{};
        ind.m_tSelView.m_bSel = r.bSel;
        ind.m_tSelView.m_wScreenIndx = r.screen;
        ind.m_emRet = static_cast<EmViewRetReason>(r.reason);
        // The notice travels as the address of a local variable, so it must be handled before this
        // round of the loop ends.
        Send(kSelViewInd, reinterpret_cast<DuiLib::WPARAM>(&ind), r.reason);
        EXPECT_EQ(fake_.msgs,
                  r.text ? std::vector<std::wstring>{r.text} : std::vector<std::wstring>{})
            << r.screen << " " << r.reason;
    }
    // Out of a conference nothing is logged.
    fake_.msgs.clear();
    fake_.status.emState = em_CALL_IDLE;
    TWQSelViewInd ind{};
    // Reason 6 is logged inside a conference, as the first row shows, so the silence here is due
    // to the idle state. The second message carries a null notice, which must be harmless in this
    // state.
    ind.m_emRet = static_cast<EmViewRetReason>(6);
    Send(kSelViewInd, reinterpret_cast<DuiLib::WPARAM>(&ind), 6);
    Send(kSelViewInd, 0, 6);
    EXPECT_TRUE(fake_.msgs.empty());
}

TEST_F(DovSelWatchTest, OpeningTheSelectWatchPage) {
    Enter();
    Select(1);
    // Entering and selecting record calls of their own; they are dropped so that the list below
    // holds just what the click caused.
    fake_.calls.clear();
    Click(L"BtnScrSelWatch", Item(1));
    // The order is compared too: the list is requested before the page slides in, and the page is
    // given the index of the screen whose button was clicked.
    EXPECT_EQ(fake_.calls,
              (std::vector<std::string>{"selwatchlist", "slideleft SrcSelWatchDlg 1",
                                        "case zel caseShowSubPage", "back SrcSelWatchDlg"}));
    EXPECT_EQ(Text(L"StcTitleName"), L"会议选看");
    EXPECT_EQ(Control(L"StcTitleImg")->GetBkImage(), L"res/title/imgSelWatch.png");
    // Opening the page also drops the selection, so the index returns to -1 and the item's action
    // panel is hidden.
    EXPECT_EQ(logic_->GetSelScreen(), -1);
    EXPECT_FALSE(Visible(L"ScrActions", Item(1)));
}

TEST_F(DovSelWatchTest, EndingAScreensWatch) {
    fake_.inspections = {Inspection(2, "", "7")};
    Enter();
    // No screen is selected here, so the index must come from the item that holds the clicked
    // button. The one composition entry covers every screen, yet each click ends the watch of a
    // single screen.
    for (int k : {2, 0}) {
        fake_.calls.clear();
        Click(L"BtnCancelSelWatch", Item(k));
        EXPECT_EQ(fake_.calls, std::vector<std::string>{"endmonitor " + std::to_string(k)});
    }
}

}  // namespace
}  // namespace dovtest
