// The room overview's audio marks and speaker seats.
#include "tests/ui/conference/dovmanage_fixture.h"

#include "duilib/ButtonUI.h"

namespace dovtest {
namespace {

// Sends audio notices to the page and checks which marks and seat images it then shows. The notice
// parameters carry the quiet, mute and terminal mix states, while the server's mix list and the
// speaking seat are read from fake_, so those fields must be filled before Send(). Mix marks and
// seat lights need Enter() first; the seat buttons work without it.
constexpr uint32_t kMuteOrSilence = 0x952;
constexpr uint32_t kCloudConfMix = 0x933;
constexpr uint32_t kEpInAudMix = 0xA00;
constexpr uint32_t kSpokesman = 0x951;
constexpr wchar_t kSeatOn[] = L"res/dovmanage/speakseaton.png";
constexpr wchar_t kSeatPlain[] = L"res/dovmanage/speakseat.png";

class DovAudioTest : public DovManageTest {
protected:
    void SetUp() override {
        DovManageTest::SetUp();
        Build();
    }
    // n counts from 1 like the button names, while the seat numbers in fake_.seat and in the
    // commands count from 0.
    std::wstring SeatImage(int n) {
        auto* b = dynamic_cast<DuiLib::CButtonUI*>(
            Control((L"btnSpeakSeat" + std::to_wstring(n)).c_str()));
        return b->GetNormalImage();
    }
    // The count is separate from the ids so that a row can claim fewer or more members than it
    // lists.
    void Mix(uint16_t mode, std::vector<const char*> ids, uint16_t count) {
        fake_.mix.Clear();
        fake_.mix.wMode = mode;
        fake_.mix.wMemberNum = count;
        for (size_t i = 0; i < ids.size(); ++i)
            std::strncpy(fake_.mix.aachMtId[i], ids[i], sizeof fake_.mix.aachMtId[i] - 1);
    }
};

TEST_F(DovAudioTest, QuietAndMuteMarksApart) {
    // The rows build on each other, so their order matters. Parameter 1 moves the quiet mark, 0
    // the mute mark, and any state but 0 counts as on: after {0, 0} clears both, {0, 2} shows mute
    // and {1, 5} adds quiet.
    struct {
        DuiLib::WPARAM which;
        DuiLib::LPARAM state;
        bool quiet, mute;
    } rows[] = {{1, 1, true, false},  {0, 1, true, true},  {1, 0, false, true},
                {0, 0, false, false}, {0, 2, false, true}, {1, 5, true, true}};
    for (const auto& r : rows) {
        Send(kMuteOrSilence, r.which, r.state);
        EXPECT_EQ(Visible(L"imgLocalQuite"), r.quiet) << r.which << " " << r.state;
        EXPECT_EQ(Visible(L"imgLocalMute"), r.mute) << r.which << " " << r.state;
    }
}

TEST_F(DovAudioTest, MixMarkFromTheTerminal) {
    // Before Enter() the notice is ignored, though the same one shows the mark afterwards.
    Send(kEpInAudMix, 1);
    EXPECT_FALSE(Visible(L"imgLocalMix"));
    Enter();
    Send(kEpInAudMix, 1);
    EXPECT_TRUE(Visible(L"imgLocalMix"));
    Send(kEpInAudMix, 0);
    EXPECT_FALSE(Visible(L"imgLocalMix"));
}

TEST_F(DovAudioTest, MixMarkFromTheServer) {
    // The room is the endpoint at the terminal's address 127.0.1.5.
    fake_.mts = {Mt("3", "Room A", "", 1, 1, "127.0.1.50"), Mt("8", "Own", "", 1, 1, "127.0.1.5"),
                 Mt("9", "Again", "", 1, 1, "127.0.1.5")};
    struct Row {
        const char* what;
        uint16_t mode;
        std::vector<const char*> ids;
        uint16_t count;
        bool shown;
    } rows[] = {
        {"idle", 0, {"8"}, 1, false},
        {"smart", 1, {}, 0, true},
        {"custom with the room", 2, {"3", "8"}, 2, true},
        {"custom without it", 2, {"3", "9"}, 2, false},
        {"count short of the room", 2, {"3", "8"}, 1, false},
        {"first id empty", 2, {"", "8"}, 2, false},
        {"any other mode", 5, {"8"}, 1, true},
        // A count beyond the ids kept walks only the ids kept.
        {"count past the ids", 2, {"3"}, 60000, false},
    };
    Enter();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Send(kEpInAudMix, 1);  // shown before: each notice starts from hidden
        Mix(r.mode, r.ids, r.count);
        // Fills each slot with an id that is not the room's, so no empty id can end the walk
        // before the bound of the array does.
        if (std::string(r.what) == "count past the ids")
            for (auto& id : fake_.mix.aachMtId) std::strcpy(id, "4");
        Send(kCloudConfMix);
        EXPECT_EQ(Visible(L"imgLocalMix"), r.shown);
    }
    // Without the room's endpoint, or out of the conference, the mark stays hidden.
    fake_.loginIp = 0x7F000109;
    Mix(2, {"8"}, 1);
    Send(kCloudConfMix);
    EXPECT_FALSE(Visible(L"imgLocalMix"));
    Leave();
    // Mode 1 shows the mark without ids in a conference, so only the conference check can keep it
    // hidden here.
    Mix(1, {}, 0);
    Send(kCloudConfMix);
    EXPECT_FALSE(Visible(L"imgLocalMix"));
}

TEST_F(DovAudioTest, SpeakingSeatLit) {
    Enter();
    // 255 lights the three seats, 0 to 2 light one each, and 240 and 7 light none.
    struct {
        uint8_t seat;
        const wchar_t* images[3];
    } rows[] = {
        {255, {kSeatOn, kSeatOn, kSeatOn}},     {240, {kSeatPlain, kSeatPlain, kSeatPlain}},
        {0, {kSeatOn, kSeatPlain, kSeatPlain}}, {1, {kSeatPlain, kSeatOn, kSeatPlain}},
        {2, {kSeatPlain, kSeatPlain, kSeatOn}}, {7, {kSeatPlain, kSeatPlain, kSeatPlain}},
    };
    for (const auto& r : rows) {
        fake_.seat = r.seat;
        // 5 and 9 match none of the rows' seats; the lit seat has to come from fake_.seat.
        Send(kSpokesman, 5, 9);
        for (int n = 1; n <= 3; ++n)
            EXPECT_EQ(SeatImage(n), r.images[n - 1]) << int(r.seat) << " " << n;
    }
    // Out of a conference a notice changes nothing.
    fake_.seat = 255;
    Leave();
    // In a conference 0 would light the first seat, so three plain images show that the notice was
    // dropped.
    fake_.seat = 0;
    Send(kSpokesman);
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(SeatImage(n), kSeatPlain);
}

TEST_F(DovAudioTest, SeatButtonsSendInAndOutOfAConference) {
    Click(L"btnSpeakSeat1");
    Click(L"btnSpeakSeat3");
    // The command carries the button's number less one.
    EXPECT_EQ(fake_.calls, (std::vector<std::string>{"seat 0", "seat 2"}));
    Enter();
    fake_.calls.clear();
    Click(L"btnSpeakSeat2");
    Click(L"btnSpeakSeat1");
    EXPECT_EQ(fake_.calls, (std::vector<std::string>{"seat 1", "seat 0"}));
}

}  // namespace
}  // namespace dovtest
