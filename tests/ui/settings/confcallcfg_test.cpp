// The call settings page on the shipped skin with fake services: what it shows per stored value,
// the frame rates each resolution allows, edit mode in and out of a conference, the rate
// corrections and the sum rule, the step buttons, the five save steps in order with the first
// failure ending the save, the AES key's length, bytes and wiping, the result text and a
// disconnect.
#include "ui/settings/ConfCallCfgLogic.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "app/UIMsgDef.h"
#include "protocol/uimsgid.h"
#include "tests/ui/pagebench/FakePageServices.h"
#include "tests/ui/pagebench/PageBench.h"
#include "tests/ui/settings/settings_page_util.h"

// ---- a watch over freed memory --------------------------------------------------------------
// While armed, every block given back through operator delete is searched for the watched
// texts (as 8-bit and as wide characters) before it is freed: a secret found there was left in
// memory unwiped. The program's operator new and delete are replaced for this (plain malloc and
// free); disarmed, the watch costs one load per delete.
namespace freedwatch {

// Armed last and read first: Check loads it with acquire order, so a thread that sees true also
// sees the texts and the zeroed count written before it.
std::atomic<bool> g_armed{false};
std::vector<std::string> g_texts;   // written only while disarmed
std::vector<std::wstring> g_wides;  // the same texts in wide characters
// Counts pairs of a freed block and a watched text. A block holding one text both as 8-bit and as
// wide characters adds one, and a block holding two different texts adds two.
std::atomic<int> g_hits{0};

// Runs inside operator delete, so it must not release C++ memory itself: a delete in here would
// enter it again without end.
void Check(void* p) {
    if (p == nullptr || !g_armed.load(std::memory_order_acquire)) return;
    // The usable size is that of the whole block and can exceed what was asked for, so a text left
    // behind a string's current end is searched too.
    const size_t n = malloc_usable_size(p);
    // The watched texts must not be empty, since memmem finds an empty needle in every block and
    // each delete would then count as a hit. Both lists are read with the same index and so must
    // stay the same length.
    for (size_t i = 0; i < g_texts.size(); ++i) {
        if (memmem(p, n, g_texts[i].data(), g_texts[i].size()) != nullptr ||
            memmem(p, n, g_wides[i].data(), g_wides[i].size() * sizeof(wchar_t)) != nullptr)
            ++g_hits;
    }
}

// Arms the watch for its life.
class Watch {
public:
    // The order matters: the lists are filled and the count is zeroed while the watch is disarmed,
    // and arming comes last. The state is global, so two watches must not overlap: the second
    // would rewrite the lists while other threads may be reading them, and its end would disarm
    // the first.
    explicit Watch(std::vector<std::string> texts) {
        g_texts = std::move(texts);
        g_wides.clear();
        // Widens byte by byte, which gives the right wide text for ASCII only. With the 4-byte
        // wchar_t of Linux, "HEADMARK" is searched as 8 bytes and again as 32.
        for (const std::string& t : g_texts) g_wides.emplace_back(t.begin(), t.end());
        g_hits = 0;
        g_armed = true;
    }
    // Only disarms. The lists keep their texts until the next watch replaces them, which happens
    // before it arms, so releasing them does not count as a hit.
    ~Watch() { g_armed = false; }
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;
    int Hits() const { return g_hits.load(); }
};

}  // namespace freedwatch

// The standard library's array and nothrow forms come through here as well, while the over-aligned
// forms have their own functions and stay outside the watch. A request for 0 bytes becomes 1,
// because malloc(0) may return null and new must not.
void* operator new(size_t n) {
    if (void* p = std::malloc(n != 0 ? n : 1)) return p;
    throw std::bad_alloc();
}
// Not inlined: GCC would see the replaced new's block handed to free() and warn of a mismatch.
[[gnu::noinline]] void operator delete(void* p) noexcept {
    // The search has to come before the free: afterwards the block belongs to the allocator, which
    // may overwrite it or hand it to another thread.
    freedwatch::Check(p);
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, size_t) noexcept {
    // The size passed in is not needed, since Check asks malloc for the block's usable length,
    // which is at least as long.
    freedwatch::Check(p);
    std::free(p);
}

namespace {

// What the terminal holds, what each command answers and everything the page sent, in order.
struct TCallState {
    // A test changes these values directly, as the terminal would. The fake's setters do not write
    // them back: after "rate 4096" was sent, rate still holds 2048, so a test that wants the
    // terminal to have taken a value assigns it here itself.
    bool inConf = false;
    TWQVidForamt main{emWQH264HP, emWQVHD1080p1920x1080, 30};
    TWQVidForamt dual{emWQH264BP, emWQVHD1080p1920x1080, 30};
    uint16_t rate = 2048, dualRate = 1024;
    TWQPollInfo poll{1, 30};
    uint32_t dis = 0;
    EmWqAudioFormat audio = emWQAG711a;
    TWqEncryptKey key;
    // The answer each command gives: 0 means it went out, and the tests use a nonzero value for a
    // failed send.
    uint16_t rateResult = 0, dualRateResult = 0, formatResult = 0, dualFormatResult = 0,
             audioResult = 0, keyResult = 0;
    std::vector<std::string> sent;
    std::vector<TWqEncryptKey> sentKeys;
    std::vector<std::wstring> boxes;
    std::vector<std::wstring> msgs;
    std::vector<std::string> calls;
};

// Holds a reference to the state and no copy, so a value changed in the middle of a test is what
// the page reads next. The state must outlive it.
class FakeCallServices : public pagebench::CFakePageServices<IConfCallCfgServices> {
public:
    explicit FakeCallServices(TCallState& s) : s_(s) {}
    bool IsInConference() override { return s_.inConf; }
    TWQVidForamt GetVideoFormat() override { return s_.main; }
    TWQVidForamt GetDualVideoFormat() override { return s_.dual; }
    uint16_t GetCallRate() override { return s_.rate; }
    uint16_t GetDualCallRate() override { return s_.dualRate; }
    TWQPollInfo GetConfPoll() override { return s_.poll; }
    uint32_t GetConfDis() override { return s_.dis; }
    EmWqAudioFormat GetAudioFormat() override { return s_.audio; }
    void GetEncryptInfo(TWqEncryptKey& out) override { out = s_.key; }
    // As in the other setters, the command is recorded before its answer is returned, so a command
    // that fails still counts in the sent list.
    uint16_t SetVideoFormat(const TWQVidForamt& f) override {
        s_.sent.push_back("format " + Format(f));
        return s_.formatResult;
    }
    uint16_t SetDualVideoFormat(const TWQVidForamt& f) override {
        s_.sent.push_back("dualformat " + Format(f));
        return s_.dualFormatResult;
    }
    uint16_t SetCallRate(uint16_t w) override {
        s_.sent.push_back("rate " + std::to_string(w));
        return s_.rateResult;
    }
    uint16_t SetDualCallRate(uint16_t w) override {
        s_.sent.push_back("dualrate " + std::to_string(w));
        return s_.dualRateResult;
    }
    uint16_t SetAudioFormat(EmWqAudioFormat f) override {
        s_.sent.push_back("audio " + std::to_string(f));
        return s_.audioResult;
    }
    // The text records type, frequency and length, for example "encrypt 4 1 0". The bytes of the
    // key go to sentKeys, where the tests check where it was cut and how it ends.
    uint16_t SetEncryptInfo(const TWqEncryptKey& k) override {
        s_.sent.push_back("encrypt " + std::to_string(k.emWQEncryptType) + " " +
                          std::to_string(k.emQtKeyFrequency) + " " + std::to_string(k.byLen));
        s_.sentKeys.push_back(k);
        return s_.keyResult;
    }
    // Answers OK at once, so a save or a refused edit runs to its end within the click and the
    // test can look at the recorded text straight after it.
    bool ShowMessageBox(const std::wstring& text, bool, const std::wstring&,
                        const std::wstring&) override {
        s_.boxes.push_back(text);
        return true;
    }
    void AddMsg(const std::wstring& text) override { s_.msgs.push_back(text); }
    void LeavePage() override { s_.calls.push_back("leave"); }
    bool SlideWindowLeft(std::wstring_view name, bool bIn) override {
        s_.calls.push_back("slide " + std::string(name.begin(), name.end()) + " " +
                           (bIn ? "in" : "out"));
        return true;
    }
    void ShowTouchKeyboard() override { s_.calls.push_back("keyboard"); }

private:
    // Quality, resolution and frame rate as plain numbers: "1/5/25" is what the main stream sends
    // for 4CIF at 25 fps.
    static std::string Format(const TWQVidForamt& f) {
        return std::to_string(f.emWqVideoQualityLevel) + "/" +
               std::to_string(f.emWqVideoResolution) + "/" + std::to_string(f.wVidFrameRate);
    }
    TCallState& s_;
};

// MakePage takes no arguments, so this pointer is how the fixture hands it the fake. It must be
// set before StartPage, because MakePage dereferences it unchecked.
FakeCallServices* g_fake = nullptr;

AppFrame::CNotifyUIImpl* MakePage() {
    return new CConfCallCfgLogic(*g_fake);
}

const wchar_t* CallCfgNm(EmConfCallCfgName id) {
    return ConfCallCfgName(id).data();  // the table's literals end with their terminator
}

class ConfCallCfgTest : public settingstest::SettingsPageTest {
protected:
    void SetUp() override {
        SettingsPageTest::SetUp();
        fake_ = std::make_unique<FakeCallServices>(s_);
        g_fake = fake_.get();
        StartPage(kWndConfCallCfgDlg, L"CConfCallCfgLogic", &MakePage);
        page_logic_ = CConfCallCfgLogic::GetInstance();
        ASSERT_NE(page_logic_, nullptr);
    }
    // The base class tears down first, while the fake and its state still exist, so page code that
    // runs during the teardown can still reach its services.
    void TearDown() override {
        SettingsPageTest::TearDown();
        g_fake = nullptr;
    }
    // The same button enters and leaves edit mode, so this must be called outside it: a click
    // while editing would cancel, and the assertion would fail.
    void Edit() {
        Click(CallCfgNm(nmCcBtnFixOrCancel));
        ASSERT_TRUE(page_logic_->IsEditing());
    }
    void Save() { Click(CallCfgNm(nmCcBtnOk)); }
    // Call it in edit mode. The order follows the page: the key field stays disabled until the AES
    // option is chosen and the password box is ticked.
    void SetAesKey(const std::wstring& typed) {
        Select(CallCfgNm(nmOpAESEncrypt), true);
        Select(CallCfgNm(nmCheckIsAESPassword), true);
        SetText(CallCfgNm(nmEdtAESPassword), typed);
    }

    // Declared before the fake that refers to it, so it is destroyed after the fake.
    TCallState s_;
    std::unique_ptr<FakeCallServices> fake_;
    CConfCallCfgLogic* page_logic_ = nullptr;
};

TEST_F(ConfCallCfgTest, NamesHoldOnTheShippedSkin) {
    for (const TPageName& row : kConfCallCfgNames) {
        if (row.emKind != EmPageNameKind::control) continue;
        DuiLib::CControlUI* c = Control(row.strName.data());
        ASSERT_NE(c, nullptr) << std::wstring(row.strName);
        // A control may be found under the right name and still be of the wrong class; asking for
        // the interface of the kind in the table catches that.
        EXPECT_NE(c->GetInterface(row.strKind), nullptr) << std::wstring(row.strName);
    }
    // The cases are applied one after another to the same page, so the check on the OK button
    // below sees what the whole sequence left behind.
    for (const TPageName& row : kConfCallCfgNames)
        if (row.emKind == EmPageNameKind::uicase) {
            EXPECT_TRUE(Pm()->DoCase(row.strName)) << std::wstring(row.strName);
        }
    EXPECT_FALSE(Visible(CallCfgNm(nmCcBtnOk)));
}

// Each stored value shows its label and selects its option; an unknown one selects nothing.
TEST_F(ConfCallCfgTest, ShowsEachStoredValue) {
    struct TCase {
        EmWqVideoResolution res;
        uint16_t fps;
        const wchar_t *resLabel, *fpsLabel;
        EmConfCallCfgName resOption, fpsOption;
    };
    const TCase cases[] = {
        {emWQVHD1080p1920x1080, 60, L"1080P", L"60fps", nmOp1080, nmOp60fps},
        {emWQVHD720p1280x720, 50, L"720P", L"50fps", nmOp720, nmOp50fps},
        {emWQV4CIF, 25, L"4CIF", L"25fps", nmOp4CIF, nmOp25fps},
        {emWQVRes3840x2160, 30, L"4K", L"30fps", nmOp4K, nmOp30fps},
    };
    for (const TCase& c : cases) {
        s_.main = {emWQH264HP, c.res, c.fps};
        Post(UI_UPDATE_VIDEO_FORMAT);
        EXPECT_EQ(Text(CallCfgNm(nmLb1080)), c.resLabel);
        EXPECT_EQ(Text(CallCfgNm(nmLb60fps)), c.fpsLabel);
        EXPECT_TRUE(Selected(CallCfgNm(c.resOption))) << c.resLabel;
        EXPECT_TRUE(Selected(CallCfgNm(c.fpsOption))) << c.fpsLabel;
    }
    s_.main = {emWQH264HP, emWQVGA1024x768, 15};  // neither is offered for the main stream
    Post(UI_UPDATE_VIDEO_FORMAT);
    EXPECT_EQ(Text(CallCfgNm(nmLb1080)), L"");
    EXPECT_EQ(Text(CallCfgNm(nmLb60fps)), L"");
    // The last row of the loop left 4K and 30fps selected, so this also proves that an unknown
    // value clears the earlier selection and does not just leave it standing.
    for (EmConfCallCfgName o :
         {nmOp1080, nmOp720, nmOp4CIF, nmOp4K, nmOp60fps, nmOp50fps, nmOp30fps, nmOp25fps}) {
        EXPECT_FALSE(Selected(CallCfgNm(o))) << CallCfgNm(o);
    }

    const std::pair<EmWqAudioFormat, const wchar_t*> audio[] = {
        {emWQAG711a, L"G.711A"},
        {emWQAG711u, L"G.711U"},
        {emWQAMP3, L"MP3"},
        {emWQAG7221, L"G.722.1 Annex C Polycom Siren14"},
        {emWQAG719, L"G.719"},
        {emWQAMpegAACLC, L"MPEG4 AAC-LC单声道"},
        {emWQAMpegAACLD, L"MPEG4 AAC-LD单声道"},
        {emWQAG729, L""},
    };
    for (const auto& [format, label] : audio) {
        s_.audio = format;
        Post(UI_UPDATE_AUDIO_FORMAT);
        EXPECT_EQ(Text(CallCfgNm(nmLbMPEG4)), label);
    }
    // G.729, the last format in the list, has no label here, and it must not fall back to the
    // first option either.
    EXPECT_FALSE(Selected(CallCfgNm(nmOpG711A)));

    s_.rate = 3072;
    s_.dualRate = 0;
    // Polling is off but its interval is still 45: the number stays visible while its field is
    // disabled.
    s_.poll = {0, 45};
    s_.dis = 1;
    Post(UI_UPDATE_CALL_RATE);
    Post(UI_UPDATE_DUAL_CALL_RATE);
    Post(UI_UPDATE_CONF_POLL);
    Post(UI_UPDATE_CONF_DIS);
    EXPECT_EQ(Text(CallCfgNm(nmLbSingleRate)), L"3072");
    EXPECT_EQ(Text(CallCfgNm(nmEdtSingleRate)), L"3072");
    EXPECT_EQ(Text(CallCfgNm(nmLbDulRate)), L"0");
    EXPECT_EQ(Text(CallCfgNm(nmLbPollTime)), L"45");
    EXPECT_EQ(Text(CallCfgNm(nmLbIsPoll)), L"关");
    EXPECT_FALSE(Enabled(CallCfgNm(nmEdtPollTime)));
    EXPECT_EQ(Text(CallCfgNm(nmLbIsConfDisc)), L"开");
    EXPECT_TRUE(Selected(CallCfgNm(nmCheckIsConfDisc)));
}

// The frame rates a resolution allows, and the one it picks.
TEST_F(ConfCallCfgTest, FrameRatesFollowTheResolution) {
    Edit();
    struct TCase {
        EmConfCallCfgName res;
        std::vector<EmConfCallCfgName> enabled, disabled;
        EmConfCallCfgName picked;  // nmConfCallCfgCount: none picked
    };
    // The rows run on one page, so each starts from the limits of the row before. 1080P comes
    // right after 4K, which had disabled 60 and 50 fps, and thereby shows that the limits are
    // lifted again; the dual stream's 720P after its 4K does the same.
    const TCase cases[] = {
        {nmOp4CIF, {nmOp25fps}, {nmOp60fps, nmOp50fps, nmOp30fps}, nmOp25fps},
        {nmOp4K, {nmOp30fps, nmOp25fps}, {nmOp60fps, nmOp50fps}, nmOp30fps},
        {nmOp1080, {nmOp60fps, nmOp50fps, nmOp30fps, nmOp25fps}, {}, nmConfCallCfgCount},
        {nmOpN4CIF, {nmOpN25fps}, {nmOpN60fps, nmOpN50fps, nmOpN30fps, nmOpN5fps}, nmOpN25fps},
        {nmOpUXGA, {nmOpN60fps}, {nmOpN50fps, nmOpN30fps, nmOpN25fps, nmOpN5fps}, nmOpN60fps},
        {nmOpSXGA, {nmOpN30fps, nmOpN5fps}, {nmOpN60fps, nmOpN50fps, nmOpN25fps}, nmOpN30fps},
        {nmOpXGA, {nmOpN5fps}, {nmOpN60fps, nmOpN50fps, nmOpN30fps, nmOpN25fps}, nmOpN5fps},
        {nmOpN4K, {nmOpN30fps, nmOpN25fps}, {nmOpN60fps, nmOpN50fps, nmOpN5fps}, nmOpN30fps},
        {nmOpN720,
         {nmOpN60fps, nmOpN50fps, nmOpN30fps, nmOpN25fps, nmOpN5fps},
         {},
         nmConfCallCfgCount},
    };
    for (const TCase& c : cases) {
        Select(CallCfgNm(c.res), true);
        for (EmConfCallCfgName o : c.enabled) {
            EXPECT_TRUE(Enabled(CallCfgNm(o))) << CallCfgNm(c.res) << " " << CallCfgNm(o);
        }
        for (EmConfCallCfgName o : c.disabled) {
            EXPECT_FALSE(Enabled(CallCfgNm(o))) << CallCfgNm(c.res) << " " << CallCfgNm(o);
        }
        if (c.picked != nmConfCallCfgCount) {
            EXPECT_TRUE(Selected(CallCfgNm(c.picked))) << CallCfgNm(c.res);
        }
    }
}

// A refill selects the resolution first; the stored frame rate, selected afterwards, wins.
TEST_F(ConfCallCfgTest, StoredFrameRateWinsOnARefill) {
    // 4K picks 30 fps by itself, so a stored 25 tells the two apart. Were the automatic pick to
    // win, the page would hold 30 against the stored 25 and the save below would send a format.
    s_.main = {emWQH264HP, emWQVRes3840x2160, 25};
    s_.dual = {emWQH264BP, emWQVRes3840x2160, 25};
    Edit();
    EXPECT_TRUE(Selected(CallCfgNm(nmOp25fps)));
    EXPECT_FALSE(Selected(CallCfgNm(nmOp30fps)));
    EXPECT_TRUE(Selected(CallCfgNm(nmOpN25fps)));
    Save();
    EXPECT_EQ(s_.sent, std::vector<std::string>{});  // nothing changed, nothing sent
    EXPECT_FALSE(page_logic_->IsEditing());
}

TEST_F(ConfCallCfgTest, EditModeIsRefusedInAConferenceButLeavingIsAllowed) {
    s_.inConf = true;
    Click(CallCfgNm(nmCcBtnFixOrCancel));
    EXPECT_FALSE(page_logic_->IsEditing());
    EXPECT_EQ(s_.boxes, std::vector<std::wstring>{L"会议中，不能进行会议呼叫设置"});
    EXPECT_EQ(Text(CallCfgNm(nmCcBtnFixOrCancel)), L"修 改");

    s_.inConf = false;
    Edit();
    EXPECT_TRUE(Visible(CallCfgNm(nmCcBtnOk)));
    EXPECT_EQ(Text(CallCfgNm(nmCcBtnFixOrCancel)), L"取 消");
    EXPECT_TRUE(Visible(CallCfgNm(nmEdtSingleRate)));
    EXPECT_FALSE(Visible(CallCfgNm(nmLbSingleRate)));
    // The conference starts while the page is being edited. Saving is then refused with a box of
    // its own, the second after the one from the refused click above, but cancelling still works,
    // so the user is not held in edit mode.
    s_.inConf = true;
    Save();
    EXPECT_EQ(s_.boxes.size(), 2u);
    EXPECT_TRUE(s_.sent.empty());
    Click(CallCfgNm(nmCcBtnFixOrCancel));
    EXPECT_FALSE(page_logic_->IsEditing());
    EXPECT_FALSE(Visible(CallCfgNm(nmCcBtnOk)));
    EXPECT_TRUE(Visible(CallCfgNm(nmLbSingleRate)));
}

// Typed rates, as saved: the value sent (none when unchanged), the log entries and the box.
TEST_F(ConfCallCfgTest, RatesAreCorrectedOrRefused) {
    struct TCase {
        const wchar_t* main;
        const wchar_t* dual;
        std::vector<std::string> sent;
        std::vector<std::wstring> msgs;
        std::wstring box;
        const wchar_t* mainShown;
        const wchar_t* dualShown;
    };
    // A rate goes to the nearest multiple of 64, and 96, halfway between 64 and 128, goes down:
    // 100 gives 128 and a dual rate of 20 gives 0. The main rate has a floor of 64, while the dual
    // rate may be 0 and an empty field counts as 0. 70000 does not fit in 16 bits and would wrap
    // to 4464, so the cap at 8192 has to act before the value is narrowed.
    const TCase cases[] = {
        {L"0", L"1024", {"rate 64"}, {L"单屏码率最小为64"}, L"", L"64", L"1024"},
        {L"100", L"1024", {"rate 128"}, {L"单屏码率已经自动保存为64倍数"}, L"", L"128", L"1024"},
        {L"96", L"1024", {"rate 64"}, {L"单屏码率已经自动保存为64倍数"}, L"", L"64", L"1024"},
        {L"2048", L"20", {"dualrate 0"}, {L"投屏码率已经自动保存为64倍数"}, L"", L"2048", L"0"},
        {L"8193", L"0", {"rate 8192", "dualrate 0"}, {L"单屏码率最大为8192"}, L"", L"8192", L"0"},
        {L"70000", L"0", {"rate 8192", "dualrate 0"}, {L"单屏码率最大为8192"}, L"", L"8192", L"0"},
        {L"1024",
         L"70000",
         {},
         {L"投屏码率最大为8192"},
         L"单屏码率+投屏码率必须小于等于8192Kbps",
         L"1024",
         L"8192"},
        {L"4096", L"4160", {}, {}, L"单屏码率+投屏码率必须小于等于8192Kbps", L"4096", L"4160"},
        {L"64", L"0", {"rate 64", "dualrate 0"}, {}, L"", L"64", L"0"},
        {L"64", L"", {"rate 64", "dualrate 0"}, {}, L"", L"64", L"0"},
        {L"-5", L"0", {"rate 64", "dualrate 0"}, {L"单屏码率最小为64"}, L"", L"64", L"0"},
    };
    for (const TCase& c : cases) {
        // The stored rates stay at 2048 and 1024 for every row, because the fake does not take
        // over what was sent. A dual rate of 1024 is therefore unchanged and not sent, whereas 0
        // is sent in each row that is saved.
        s_.sent.clear();
        s_.msgs.clear();
        s_.boxes.clear();
        // A refused row leaves the page in edit mode, where another click on the button would
        // cancel.
        if (!page_logic_->IsEditing()) Edit();
        SetText(CallCfgNm(nmEdtSingleRate), c.main);
        SetText(CallCfgNm(nmEdtDulRate), c.dual);
        Save();
        EXPECT_EQ(s_.sent, c.sent) << c.main << " + " << c.dual;
        EXPECT_EQ(s_.msgs, c.msgs) << c.main << " + " << c.dual;
        if (c.box.empty()) {
            EXPECT_TRUE(s_.boxes.empty()) << c.main;
            EXPECT_FALSE(page_logic_->IsEditing()) << c.main;
        } else {
            // The sum is checked after the corrections and before anything is sent: 1024 + 70000
            // becomes 1024 + 8192 = 9216, over 8192, so even the changed main rate stays unsent.
            // The fields keep the corrected values for another try. 4096 + 4160 = 8256 is refused
            // without a log entry, as both are already multiples of 64.
            EXPECT_EQ(s_.boxes, std::vector<std::wstring>{c.box}) << c.main;
            EXPECT_TRUE(page_logic_->IsEditing()) << c.main;
            EXPECT_EQ(Text(CallCfgNm(nmEdtSingleRate)), c.mainShown) << c.main;
            EXPECT_EQ(Text(CallCfgNm(nmEdtDulRate)), c.dualShown) << c.main;
        }
    }
}

TEST_F(ConfCallCfgTest, TheMinusStepAt1024ShowsZeroWhichSavesAs64) {
    Edit();
    // The step button may show a value that the save does not accept: 1024 steps down to 0, and
    // the save raises it to the floor of 64. The dual rate is still the stored 1024 and is not
    // sent.
    SetText(CallCfgNm(nmEdtSingleRate), L"1024");
    Click(CallCfgNm(nmBtnSingleRateMinus));
    EXPECT_EQ(Text(CallCfgNm(nmEdtSingleRate)), L"0");
    Save();
    EXPECT_EQ(s_.sent, std::vector<std::string>{"rate 64"});
    EXPECT_EQ(s_.msgs, std::vector<std::wstring>{L"单屏码率最小为64"});
}

TEST_F(ConfCallCfgTest, RateStepTables) {
    Edit();
    struct TCase {
        EmConfCallCfgName button;
        EmConfCallCfgName edit;
        const wchar_t* before;
        const wchar_t* after;
    };
    // The rate buttons move along multiples of 1024 up to 8192: 5000 goes down to 4096 and 500 up
    // to 1024. Above the cap, 9000 goes to 7168, the step below 8192, not to 8192 itself. Below
    // 1024 the minus button changes nothing, so 512 stays. The poll time moves by 1 between 5 and
    // 7200.
    const TCase cases[] = {
        {nmBtnSingleRateMinus, nmEdtSingleRate, L"512", L"512"},
        {nmBtnSingleRateMinus, nmEdtSingleRate, L"1024", L"0"},
        {nmBtnSingleRateMinus, nmEdtSingleRate, L"5000", L"4096"},
        {nmBtnSingleRateMinus, nmEdtSingleRate, L"9000", L"7168"},
        {nmBtnSingleRateAdd, nmEdtSingleRate, L"500", L"1024"},
        {nmBtnSingleRateAdd, nmEdtSingleRate, L"8192", L"8192"},
        {nmBtnSingleRateAdd, nmEdtSingleRate, L"7168", L"8192"},
        {nmBtnDulRateMinus, nmEdtDulRate, L"2048", L"1024"},
        {nmBtnDulRateAdd, nmEdtDulRate, L"0", L"1024"},
        {nmBtnPollTimeMinus, nmEdtPollTime, L"5", L"5"},
        {nmBtnPollTimeMinus, nmEdtPollTime, L"6", L"5"},
        {nmBtnPollTimeAdd, nmEdtPollTime, L"7200", L"7200"},
        {nmBtnPollTimeAdd, nmEdtPollTime, L"7199", L"7200"},
    };
    for (const TCase& c : cases) {
        SetText(CallCfgNm(c.edit), c.before);
        Click(CallCfgNm(c.button));
        EXPECT_EQ(Text(CallCfgNm(c.edit)), c.after) << CallCfgNm(c.button) << " at " << c.before;
    }
}

// The five steps in order; changed formats go out, unchanged ones do not.
TEST_F(ConfCallCfgTest, SaveSendsTheChangedStepsInOrder) {
    Edit();
    SetText(CallCfgNm(nmEdtSingleRate), L"4096");
    // No frame rate is chosen here: 4CIF picks 25 fps and XGA picks 5 by themselves, which gives
    // "1/5/25" and "0/18/5". The dual rate is untouched, so no "dualrate" appears between the
    // first two commands.
    Select(CallCfgNm(nmOp4CIF), true);
    Select(CallCfgNm(nmOpXGA), true);
    Select(CallCfgNm(nmOpG719), true);
    Select(CallCfgNm(nmOpQTEncrypt), true);
    Select(CallCfgNm(nmOpQTEveryMinute), true);
    Save();
    EXPECT_EQ(s_.sent, (std::vector<std::string>{"rate 4096", "format 1/5/25", "dualformat 0/18/5",
                                                 "audio 9", "encrypt 4 1 0"}));
    EXPECT_FALSE(page_logic_->IsEditing());
}

// A failing step ends the save with its box: nothing after it is sent and edit mode stays.
TEST_F(ConfCallCfgTest, TheFirstFailingStepEndsTheSave) {
    struct TCase {
        // A pointer to the answer that is to fail, so that a single loop can break each command in
        // turn.
        uint16_t TCallState::*result;
        std::wstring box;
        size_t sentBefore;  // commands that went out, the failing one included
    };
    const TCase cases[] = {
        {&TCallState::rateResult, L"保存单屏码率请求发送失败", 1},
        {&TCallState::dualRateResult, L"保存投屏码率请求发送失败", 2},
        {&TCallState::formatResult, L"保存会议优选格式请求发送失败", 3},
        {&TCallState::dualFormatResult, L"保存投屏优选格式请求发送失败", 4},
        {&TCallState::audioResult, L"保存音频格式设置请求发送失败", 5},
        {&TCallState::keyResult, L"保存密码设置失败", 6},
    };
    for (const TCase& c : cases) {
        // A fresh state drops the previous row's commands, boxes and failing answer. That row's
        // failure left the page in edit mode, so it is cancelled first and Edit starts anew from
        // the default values.
        s_ = TCallState{};
        s_.*c.result = 27501;
        if (page_logic_->IsEditing()) Click(CallCfgNm(nmCcBtnFixOrCancel));
        Edit();
        SetText(CallCfgNm(nmEdtSingleRate), L"1024");
        SetText(CallCfgNm(nmEdtDulRate), L"2048");
        Select(CallCfgNm(nmOp720), true);
        Select(CallCfgNm(nmOpN720), true);
        Select(CallCfgNm(nmOpMP3), true);
        Select(CallCfgNm(nmOpNoEncrypt), true);
        // Set after the page was filled, so that the terminal holds AES while the page has "no
        // encryption" chosen; the last step then has a change to send.
        s_.key.emWQEncryptType = emWQEncryptTypeAES;
        Save();
        EXPECT_EQ(s_.boxes, std::vector<std::wstring>{c.box});
        EXPECT_EQ(s_.sent.size(), c.sentBefore) << std::wstring(c.box);
        EXPECT_TRUE(page_logic_->IsEditing());
    }
}

// NOTE: the key's length is its GBK byte count, at most 127; the same key again sends nothing.
TEST_F(ConfCallCfgTest, AesKeyIsCutCountedInBytesAndSentOnlyWhenChanged) {
    Edit();
    SetAesKey(std::wstring(200, L'k'));
    Save();
    ASSERT_EQ(s_.sentKeys.size(), 1u);
    EXPECT_EQ(s_.sentKeys[0].emWQEncryptType, emWQEncryptTypeAES);
    EXPECT_EQ(s_.sentKeys[0].byLen, 127);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(s_.sentKeys[0].byKey)),
              std::string(127, 'k'));
    // 127 key bytes leave room for the closing zero, which the comparison above needs to read the
    // key as a C string.
    EXPECT_EQ(s_.sentKeys[0].byKey[127], 0);
    EXPECT_EQ(Text(CallCfgNm(nmEdtAESPassword)), L"");  // the typed key left the field
    EXPECT_EQ(page_logic_->GetEncryptKey().byLen, 0);

    // The fake does not store a sent key by itself. The same 200 characters are typed again, and
    // they match only because the key is compared as cut to 127 bytes, not as typed.
    s_.key = s_.sentKeys[0];  // the terminal took it
    Edit();
    SetAesKey(std::wstring(200, L'k'));
    Save();
    EXPECT_EQ(s_.sentKeys.size(), 1u);

    // An untouched field keeps the stored key.
    Edit();
    Select(CallCfgNm(nmOpAESEncrypt), true);
    Save();
    EXPECT_EQ(s_.sentKeys.size(), 1u);

    // Chinese characters: two bytes each, never split at the cut.
    Edit();
    SetAesKey(std::wstring(70, L'密'));
    Save();
    ASSERT_EQ(s_.sentKeys.size(), 2u);
    // 70 characters make 140 bytes. The limit of 127 would fall inside the 64th character, so the
    // cut moves back to 63 characters, 126 bytes, with the zero right behind them.
    EXPECT_EQ(s_.sentKeys[1].byLen, 126);
    EXPECT_EQ(s_.sentKeys[1].byKey[126], 0);
}

// A key longer than the 127 that are sent: no copy of any part of it, the cut tail included,
// is given back to the heap unwiped while the page saves it.
TEST_F(ConfCallCfgTest, ASavedAesKeyLeavesNoPartOfItInFreedMemory) {
    Edit();
    // 8 + 140 + 8 + 44 = 200 characters. HEADMARK lies in the part that is sent, and TAILMARK
    // starts at position 148, beyond the cut at 127, so the two marks cover both parts.
    SetAesKey(L"HEADMARK" + std::wstring(140, L'k') + L"TAILMARK" + std::wstring(44, L'k'));
    int hits = 0;
    {
        // Armed only around the save, so the strings the test built to type the key are already
        // released and do not count. Keep the marks short: libstdc++ holds up to 15 characters
        // inside the string object, but longer marks would go to the heap, and the temporary
        // copies of this list, freed just after arming, would be hits themselves.
        freedwatch::Watch watch({"HEADMARK", "TAILMARK"});
        Save();
        hits = watch.Hits();
    }
    // Shows that the save really handled and sent the key; without that, a count of 0 hits would
    // prove nothing.
    ASSERT_EQ(s_.sentKeys.size(), 1u);
    EXPECT_EQ(s_.sentKeys[0].byLen, 127);
    EXPECT_EQ(std::memcmp(s_.sentKeys[0].byKey, "HEADMARK", 8), 0);
    EXPECT_EQ(hits, 0);
}

TEST_F(ConfCallCfgTest, QuantumFrequencyChangeIsSent) {
    s_.key.emWQEncryptType = emWQEncryptTypeQt;
    s_.key.emQtKeyFrequency = emQtFrequencyEverySeconds;
    Post(UI_ENCRYPT_INFO_NTY);
    EXPECT_EQ(Text(CallCfgNm(nmLbEncryptType)), L"量子加密");
    EXPECT_EQ(Text(CallCfgNm(nmLbQTEncryptLevel)), L"一秒一密");
    Edit();
    EXPECT_TRUE(Visible(L"layQTRow"));
    EXPECT_FALSE(Visible(L"layAESKey"));
    // The type and frequency still equal the stored ones, so this save sends nothing. Once another
    // frequency is chosen, "encrypt 4 2 0" goes out, with length 0 because no key was typed.
    Save();
    EXPECT_TRUE(s_.sent.empty());
    Edit();
    Select(CallCfgNm(nmOpQTEveryConf), true);
    Save();
    EXPECT_EQ(s_.sent, std::vector<std::string>{"encrypt 4 2 0"});
}

TEST_F(ConfCallCfgTest, EncryptionResultAndSwitches) {
    s_.key.emWQEncryptType = emWQEncryptTypeAES;
    // The message's parameter is the result: 1 adds no log entry and 0 logs the failure. In both
    // cases the page reads the encryption again and shows what the terminal holds.
    Post(UI_ENCRYPT_INFO_IND, 1);
    EXPECT_TRUE(s_.msgs.empty());
    EXPECT_EQ(Text(CallCfgNm(nmLbEncryptType)), L"AES加密");
    s_.key.emWQEncryptType = emWQEncryptTypeNone;
    Post(UI_ENCRYPT_INFO_IND, 0);
    EXPECT_EQ(s_.msgs, std::vector<std::wstring>{L"加密方式设置失败"});
    EXPECT_EQ(Text(CallCfgNm(nmLbEncryptType)), L"不加密");
    EXPECT_TRUE(Selected(CallCfgNm(nmOpNoEncrypt)));

    Edit();
    Select(CallCfgNm(nmOpAESEncrypt), true);
    EXPECT_TRUE(Visible(L"layAESKey"));
    EXPECT_FALSE(Enabled(CallCfgNm(nmEdtAESPassword)));
    Select(CallCfgNm(nmCheckIsAESPassword), true);
    EXPECT_TRUE(Enabled(CallCfgNm(nmEdtAESPassword)));
    Select(CallCfgNm(nmCheckIsPoll), false);
    EXPECT_FALSE(Enabled(CallCfgNm(nmBtnPollTimeAdd)));
    EXPECT_FALSE(Enabled(CallCfgNm(nmEdtPollTime)));
}

TEST_F(ConfCallCfgTest, DisconnectLeavesEditModeAndForgetsTheValues) {
    Edit();
    SetAesKey(L"secret-key");
    // The fake still holds 1080P and G.711A here, so the cleared resolution and the end value for
    // the audio format show that the page dropped its values and did not read them again.
    Post(UI_DISCONNECT);
    EXPECT_FALSE(page_logic_->IsEditing());
    EXPECT_FALSE(Visible(CallCfgNm(nmCcBtnOk)));
    EXPECT_EQ(Text(CallCfgNm(nmCcBtnFixOrCancel)), L"修 改");
    EXPECT_EQ(Text(CallCfgNm(nmEdtAESPassword)), L"");
    EXPECT_EQ(page_logic_->GetVidFormat().emWqVideoResolution, 0);
    EXPECT_EQ(page_logic_->GetAudioFormat(), emWQAEnd);
    EXPECT_TRUE(Visible(CallCfgNm(nmLbSingleRate)));
}

// Both bottom buttons leave as the title bar's back does (only sliding the window out left the
// page's title up).
TEST_F(ConfCallCfgTest, BackLeavesThePageAsTheTitleBarsBackAndEditsAskForTheKeyboard) {
    // The fake's LeavePage only records the call, so the page stays up and the second button can
    // be tested on it. The exact list also rules out a slide call beside each "leave".
    Click(CallCfgNm(nmCcBtnExit));
    Click(CallCfgNm(nmCcBtnBack));
    Post(DuiLib::UI_EDIT_SET_FOCUS);
    EXPECT_EQ(s_.calls, (std::vector<std::string>{"leave", "leave", "keyboard"}));
}

// The checklist: every window, control, template and case of the names table on the real skin.
TEST(ConfCallCfgBenchTest, NamesHoldOnTheSkin) {
    pagebench::CPageBench bench;
    // The check returns a list of what it found wrong, so a failure prints those entries, not just
    // a false.
    EXPECT_THAT(bench.CheckPageNames(kConfCallCfgNames), ::testing::IsEmpty());
}

}  // namespace
