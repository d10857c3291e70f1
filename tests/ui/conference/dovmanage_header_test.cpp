// The room overview's conference header: name, rooms online, encryption, the clock on the
// virtual clock, entering and leaving the conference.
#include "tests/ui/conference/dovmanage_fixture.h"

#include "duilib/ButtonUI.h"

namespace dovtest {
namespace {

constexpr uint32_t kRefreshDovList = 0x91B;
constexpr uint32_t kFreshConfInfo = 0xA1E;

TUrlConfInfo ServerConf(const char* id, const char* name) {
    TUrlConfInfo c{};
    std::strncpy(c.achConfId, id, sizeof c.achConfId - 1);
    std::strncpy(c.achName, name, sizeof c.achName - 1);
    return c;
}

class DovHeaderTest : public DovManageTest {
protected:
    void SetUp() override {
        DovManageTest::SetUp();
        Build();
        std::strcpy(fake_.conf.m_achConfName, "Weekly");
        std::strcpy(fake_.conf.m_achConfE164, "0512001");
        fake_.conf.m_tStartTime = kNow - 60;
    }
};

TEST(DovConfTimeText, SplitsDaysHoursMinutesSeconds) {
    struct {
        int64_t elapsed;
        const wchar_t* text;
    } rows[] = {{0, L"00:00:00"},        {59, L"00:00:59"},
                {3599, L"00:59:59"},     {3600, L"01:00:00"},
                {86399, L"23:59:59"},    {86400, L"1天00:00:00"},
                {90061, L"1天01:01:01"}, {10 * 86400 + 5, L"10天00:00:05"}};
    for (const auto& r : rows) EXPECT_EQ(dovmanage::ConfTimeText(r.elapsed), r.text) << r.elapsed;
}

TEST_F(DovHeaderTest, PointToPointShowsNoNameAndTwoOfTwo) {
    Enter(emCallType_P2P);
    EXPECT_EQ(Text(L"StcConfName"), L"");
    EXPECT_EQ(Text(L"StcConfNum"), L"2/2");
    EXPECT_TRUE(Visible(L"StcConfNum"));
    EXPECT_TRUE(Visible(L"StcConfTime"));
    EXPECT_TRUE(logic_->IsInConf());
}

TEST_F(DovHeaderTest, MultipointNameComesFromTheServersList) {
    EXPECT_EQ(Text(L"StcConfName"), L"无会议");
    Enter();
    // The terminal's name at once; the server's list names it afterwards.
    EXPECT_EQ(Text(L"StcConfName"), L"Weekly");
    // "周会" in GBK.
    fake_.confLists[1] = {ServerConf("051200", "Other"), ServerConf("0512001 ", "Near"),
                          ServerConf("0512001", "\xD6\xDC\xBB\xE1")};
    fake_.confLists[0] = {ServerConf("0512001", "Booked")};
    struct {
        DuiLib::WPARAM list;
        DuiLib::LPARAM index;
        const wchar_t* name;
    } rows[] = {
        {1, 0, L"Weekly"},   // another number
        {1, 1, L"Weekly"},   // the number with a blank more
        {1, 3, L"Weekly"},   // past the list
        {1, -1, L"Weekly"},  // before it
        {2, 2, L"Weekly"},   // no such list
        {1, 2, L"周会"},     // the conference's entry
        {0, 0, L"Booked"}    // the booked list names it as well
    };
    for (const auto& r : rows) {
        Send(kFreshConfInfo, r.list, r.index);
        EXPECT_EQ(Text(L"StcConfName"), r.name) << r.list << " " << r.index;
    }
    // A name shown already is kept by a later state notice; out of the conference nothing.
    Send(0x942);
    EXPECT_EQ(Text(L"StcConfName"), L"Booked");
    Leave();
    Send(kFreshConfInfo, 1, 2);
    EXPECT_EQ(Text(L"StcConfName"), L"无会议");
}

// A conference the server does not list (one the terminal made, a group's): named by the
// terminal (the name it gave it when its record has none) and counted from the rooms it
// reports. The count goes with its conference: after the end, and when another conference
// follows with no idle state between, nothing of the one before stays.
TEST_F(DovHeaderTest, ATerminalsOwnConferenceIsNamedAndCountedFromTheTerminal) {
    fake_.conf.m_achConfName[0] = '\0';
    fake_.conf.m_achConfE164[0] = '\0';
    std::strcpy(fake_.status.achConfName, "Board group");
    TDovInfo own{}, a{}, b{}, mcu{};
    own.m_emEpType = emWQEndpointTypeQAL;
    own.m_bOnline = 1;
    a.m_emEpType = emWQEndpointTypeDOV;
    a.m_bOnline = 1;
    b.m_emEpType = emWQEndpointTypeDOV;
    b.m_bOnline = 0;
    mcu.m_emEpType = static_cast<EmWQEndpointType>(5);
    mcu.m_bOnline = 1;
    fake_.conf.m_vecDovList = {own, a, b, mcu};
    Enter();
    EXPECT_EQ(Text(L"StcConfName"), L"Board group");
    EXPECT_EQ(Text(L"StcConfNum"), L"2/3");

    Leave();
    EXPECT_EQ(Text(L"StcConfNum"), L"");
    fake_.conf.m_vecDovList.clear();
    Enter();
    EXPECT_EQ(Text(L"StcConfNum"), L"") << "no rooms reported yet: no count of the one before";

    // The server's conference with its endpoints, then the terminal's own with no idle between.
    std::strcpy(fake_.conf.m_achConfName, "Weekly");
    std::strcpy(fake_.conf.m_achConfE164, "0512001");
    fake_.mts = {Mt("1", "a", "", 1, 1), Mt("2", "b", "", 1, 1), Mt("3", "c", "", 1, 1),
                 Mt("4", "d", "", 1, 1)};
    Send(0x942);
    EXPECT_EQ(Text(L"StcConfName"), L"Weekly");
    EXPECT_EQ(Text(L"StcConfNum"), L"4/4");
    fake_.conf.m_achConfName[0] = '\0';
    fake_.conf.m_achConfE164[0] = '\0';
    fake_.conf.m_vecDovList = {own, a};
    fake_.mts.clear();
    Send(0x942);
    EXPECT_EQ(Text(L"StcConfName"), L"Board group");
    EXPECT_EQ(Text(L"StcConfNum"), L"2/2");
}

TEST_F(DovHeaderTest, RoomsCountedFromTheServersEndpoints) {
    Enter();
    fake_.mts = {Mt("1", "a", "", 1, 1), Mt("2", "b", "", 1, 0), Mt("3", "c", "", 1, 1),
                 Mt("4", "mcu", "", 2, 1)};
    Send(kRefreshDovList);
    EXPECT_EQ(Text(L"StcConfNum"), L"2/3");
    // No endpoint of type 1: the text stays.
    fake_.mts = {Mt("4", "mcu", "", 2, 1)};
    Send(kRefreshDovList);
    EXPECT_EQ(Text(L"StcConfNum"), L"2/3");
    // Without the link to the terminal the server's conference data goes.
    fake_.connected = false;
    fake_.mts = {Mt("1", "a", "", 1, 1)};
    Send(kRefreshDovList);
    EXPECT_EQ(Text(L"StcConfNum"), L"2/3");
    EXPECT_EQ(fake_.calls, std::vector<std::string>{"clearserver"});
}

TEST_F(DovHeaderTest, EncryptionMarkByType) {
    struct {
        int type;
        bool shown;
        const wchar_t* image;
        const wchar_t* text;
    } rows[] = {{0, false, nullptr, nullptr},
                {2, true, L"res/dovmanage/encryptlogo.png", L"加密"},
                {4, true, L"res/dovmanage/qtencryptlogo.png", L"量子加密"}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.type);
        fake_.status.m_emWQEncryptType = static_cast<EmWQEncryptType>(r.type);
        Enter();
        EXPECT_EQ(Visible(L"EncryptLogo"), r.shown);
        EXPECT_EQ(Visible(L"StcEncrypt"), r.shown);
        if (!r.shown) continue;
        EXPECT_EQ(Control(L"EncryptLogo")->GetBkImage(), r.image);
        EXPECT_EQ(Text(L"StcEncrypt"), r.text);
    }
}

TEST_F(DovHeaderTest, ClockStartsFromTheStartAndStepsEachSecond) {
    fake_.conf.m_tStartTime = kNow - 90061;
    Enter();
    EXPECT_EQ(Text(L"StcConfTime"), L"1天01:01:01");
    ASSERT_EQ(fake_.traces.size(), 1u);
    EXPECT_EQ(fake_.traces[0], "会议( Weekly ) 开始时间：2026-03-06 08:03:59");
    win32::AdvanceAndPump(clock_, 999);
    EXPECT_EQ(Text(L"StcConfTime"), L"1天01:01:01");
    win32::AdvanceAndPump(clock_, 1);
    EXPECT_EQ(Text(L"StcConfTime"), L"1天01:01:02");
    win32::AdvanceAndPump(clock_, 3000);
    EXPECT_EQ(Text(L"StcConfTime"), L"1天01:01:05");
    // The clock counts ticks, not the wall clock, which the fake keeps still.
    EXPECT_EQ(logic_->GetConfElapsed(), 90065);
}

TEST_F(DovHeaderTest, SecondNoticeKeepsTheCount) {
    fake_.conf.m_tStartTime = kNow - 3599;
    Enter();
    EXPECT_EQ(Text(L"StcConfTime"), L"00:59:59");
    win32::AdvanceAndPump(clock_, 5000);
    Send(0x942);
    // The notice advances the clock once and restarts its timer; no second trace line.
    EXPECT_EQ(Text(L"StcConfTime"), L"01:00:05");
    EXPECT_EQ(fake_.traces.size(), 1u);
    win32::AdvanceAndPump(clock_, 999);
    EXPECT_EQ(Text(L"StcConfTime"), L"01:00:05");
    win32::AdvanceAndPump(clock_, 1);
    EXPECT_EQ(Text(L"StcConfTime"), L"01:00:06");
    // Another conference with another start sets the clock back to its own time.
    fake_.conf.m_tStartTime = kNow - 10;
    Send(0x942);
    EXPECT_EQ(Text(L"StcConfTime"), L"00:00:10");
    EXPECT_EQ(fake_.traces.size(), 2u);
}

TEST_F(DovHeaderTest, StartInTheFutureCountsFromNow) {
    fake_.conf.m_tStartTime = kNow + 7200;
    Enter();
    EXPECT_EQ(Text(L"StcConfTime"), L"00:00:00");
    EXPECT_EQ(logic_->GetConfStartTime(), kNow);
    ASSERT_EQ(fake_.traces.size(), 1u);
    EXPECT_EQ(fake_.traces[0], "会议( Weekly ) 开始时间：2026-03-07 09:05:00");
    // At 0 the clock reads the wall clock again at its next tick.
    ASSERT_EQ(time_.SetLocalTime(At(2026, 3, 7, 9, 5, 1)), 0u);
    win32::AdvanceAndPump(clock_, 1000);
    EXPECT_EQ(Text(L"StcConfTime"), L"00:00:01");
}

TEST_F(DovHeaderTest, TraceLineUsesLocalTime) {
    win32_test::ScopedEnv tz("TZ", std::string("CST-8"));
    tzset();
    fake_.conf.m_tStartTime = kNow - 3600;  // 08:05 UTC
    Enter();
    ASSERT_EQ(fake_.traces.size(), 1u);
    EXPECT_EQ(fake_.traces[0], "会议( Weekly ) 开始时间：2026-03-07 16:05:00");
}

TEST_F(DovHeaderTest, LeavingClearsScreensNamesAndStopsTheClock) {
    Enter();
    Send(0xA00, 1);  // the room in the terminal's audio mix
    ASSERT_TRUE(Visible(L"imgLocalMix"));
    Select(2);
    fake_.calls.clear();
    Leave();
    EXPECT_FALSE(logic_->IsInConf());
    EXPECT_EQ(Text(L"StcConfName"), L"无会议");
    EXPECT_FALSE(Visible(L"StcConfTime"));
    EXPECT_FALSE(Visible(L"imgLocalMix"));
    EXPECT_EQ(logic_->GetSelScreen(), -1);
    EXPECT_FALSE(Visible(L"ScrActions", Item(2)));
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(ItemText(k), L"");
        EXPECT_EQ(ItemImage(k), L"res/dovmanage/screenperson.png");
    }
    EXPECT_EQ(fake_.calls, std::vector<std::string>{"clearnames"});
    // The clock is stopped: no tick changes the hidden text.
    EXPECT_EQ(logic_->ConfTimeTimer(), 0u);
    const std::wstring shown = Text(L"StcConfTime");
    win32::AdvanceAndPump(clock_, 3000);
    EXPECT_EQ(Text(L"StcConfTime"), shown);
}

TEST_F(DovHeaderTest, LeavingWhenNotInConferenceOnlySwitchesTheHeader) {
    Enter();
    Send(0x951);
    Leave();
    fake_.calls.clear();
    Send(0x942);
    EXPECT_TRUE(fake_.calls.empty());
    EXPECT_EQ(ItemText(0), L"");
    EXPECT_EQ(Text(L"StcConfName"), L"无会议");
    EXPECT_EQ(dynamic_cast<DuiLib::CButtonUI*>(Control(L"btnSpeakSeat1"))->GetNormalImage(),
              L"res/dovmanage/speakseat.png");
}

}  // namespace
}  // namespace dovtest
