// The main menu's shortcut bar on the shipped skin, headless: the start window and the menu
// built by the window manager, a real terminal facade and server facade whose controllers are
// fakes set by each test, the frame's services recording boxes, posts and slides, the page
// links recording, the UI clock virtual.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <cstring>
#include <string>
#include <vector>

#include "app/CommonInterface.h"
#include "app/ConfIni.h"
#include "app/CurlInterface.h"
#include "app/LogicRegistry.h"
#include "app/MainFrameLogic.h"
#include "app/MainFrameServices.h"
#include "app/MainMenuLogic.h"
#include "app/MainMenuShortCut.h"
#include "app/PageLinks.h"
#include "app/UIDataMgr.h"
#include "app/UIMsgDef.h"
#include "app/WindowNames.h"
#include "duilib/ButtonUI.h"
#include "duilib/ContainerUI.h"
#include "duilib/ControlUI.h"
#include "duilib/PaintManagerUI.h"
#include "protocol/uimsgid.h"
#include "serverclient/urlconfctrl.h"
#include "session/qemconfctrl.h"
#include "session/zelconfctrl.h"
#include "session/zelconfig.h"
#include "tests/app/facade_addrbook_fakes.h"
#include "tests/app/menu_window_util.h"
#include "tests/common/notify.h"
#include "tests/win32/test_util.h"
#include "uiframe/AppFrame.h"
#include "uiframe/AppWindow.h"
#include "uiframe/ControlFunctions.h"
#include "win32/clock.h"
#include "win32/pump.h"
#include "win32/window.h"

namespace {

// ---- the controllers, as each test sets them -------------------------------------------------

std::vector<std::string>* g_calls = nullptr;
void Record(const std::string& call) {
    if (g_calls != nullptr) g_calls->push_back(call);
}

class FakeConfCtrl : public CZelConfCtrl {
public:
    FakeConfCtrl() : CZelConfCtrl(nullptr) {}
    uint32_t IsQuiet() override { return quiet; }
    uint32_t IsMute() override { return mute; }
    uint32_t IsDual() override { return dual; }
    uint32_t IsMixUsed() override { return mixUsed; }
    uint32_t IsViewLocalPIP() override { return pip; }
    void GetConfSwInfo(WQConfSwInfo& out) override { out = sw; }
    void GetAudMixInfo(TWqAudMixInfo& out) override {
        out = TWqAudMixInfo{};
        out.m_emMode = static_cast<EmAudMixMode>(mixMode);
    }
    void GetRollCallInfo(TWqConfRollCallInfo& out) override {
        out = TWqConfRollCallInfo{};
        out.m_bStart = roll;
    }
    uint16_t SetQuiet(uint32_t b) override { return Call("SetQuiet", b); }
    uint16_t SetMute(uint32_t b) override { return Call("SetMute", b); }
    uint16_t SetDual(uint32_t b) override { return Call("SetDual", b); }
    uint16_t SetMixIsUsed(uint32_t b) override { return Call("SetMixIsUsed", b); }
    uint16_t ViewLocalPIP(uint8_t, uint32_t b) override { return Call("ViewLocalPIP", b); }
    uint16_t Call(const char* name, uint32_t b) {
        Record(std::string(name) + " " + std::to_string(b));
        return result;
    }
    uint32_t quiet = 0, mute = 0, dual = 0, mixUsed = 0, pip = 0, roll = 0;
    int mixMode = 0;
    WQConfSwInfo sw{};
    uint16_t result = 0;
};

class FakeQemConfCtrl : public CQemConfCtrl {
public:
    FakeQemConfCtrl() : CQemConfCtrl(nullptr) {}
    uint8_t IsConfQuiet() override { return confQuiet; }
    uint8_t IsConfMute() override { return confMute; }
    uint16_t GetPollStat(TWqPollStat& out) override {
        out = TWqPollStat{};
        out.m_emStat = static_cast<EmPollStat>(pollStat);
        return 0;
    }
    uint16_t UpdateAudMix(const TConfAuxMixInfo* p) override {
        Record("UpdateAudMix conf " + std::to_string(p->m_wConfID) + " start " +
               std::to_string(p->m_bStart) + " vac " + std::to_string(p->m_bVacOn) + " list " +
               std::to_string(p->m_atAuxMixList.m_awList[0]));
        return result;
    }
    uint8_t confQuiet = 0, confMute = 0;
    int pollStat = 1;
    uint16_t result = 0;
};

class FakeConfig : public CZelConfig {
public:
    FakeConfig() : CZelConfig(nullptr) {}
    uint32_t GetPanCamOpen() override { return panCam; }
    uint16_t SetPanCamOpen(uint8_t cam, uint32_t open) override {
        Record("SetPanCamOpen " + std::to_string(cam) + " " + std::to_string(open));
        return 0;
    }
    uint32_t panCam = 0;
};

// The terminal session with the three fake controllers the bar reads.
class MainmenuShortcutFakeSession : public facadetest::FakeSession {
public:
    MainmenuShortcutFakeSession() {
        m_pConfCtrl = &conf;
        m_pQemConfCtrl = &qem;
        m_pConfig = &config;
    }
    FakeConfCtrl conf;
    FakeQemConfCtrl qem;
    FakeConfig config;
};

class FakeUrlConfCtrl : public CUrlConfCtrl {
public:
    FakeUrlConfCtrl() : CUrlConfCtrl(nullptr) {}
    void GetChairManMt(TUrlMtInfo* p) override {
        *p = TUrlMtInfo{};
        std::memcpy(p->achIp, chairIp, sizeof p->achIp);
    }
    void GetVadState(TUrlVadInfo* p) override { *p = TUrlVadInfo{vad, 0}; }
    void GetMxrsInfo(TUrlMxrInfo* p) override {
        std::memset(static_cast<void*>(p), 0, sizeof *p);
        p->wMode = mxr;
    }
    void GetPollInfo(TUrlPollInfo* p) override {
        *p = TUrlPollInfo{};
        p->wState = poll;
    }
    void GetMixInfo(TUrlMixInfo* p) override {
        p->Clear();
        p->wMode = mix;
    }
    uint16_t ChangeConfPoll(TUrlConfMtId id, uint16_t value, uint16_t mode) override {
        Record("ChangeConfPoll " + std::string(id.achConfId) + "/" + std::string(id.achMtId) + " " +
               std::to_string(value) + " " + std::to_string(mode));
        return 0;
    }
    // Filled to the last byte: the address is compared within its field.
    char chairIp[16] = "10.0.1.2";
    uint16_t vad = 0, mxr = 0, poll = 0, mix = 0;
};

class FakeUrlSession : public CUrlSessionCtrlIF {
public:
    void OnTimeOut(uint16_t) override {}
    [[nodiscard]] uint16_t GetAddrCtrlIF(CUrlAddrCtrlIF*& p) override { return None(p); }
    [[nodiscard]] uint16_t GetConfTempIF(CUrlConfTempIF*& p) override { return None(p); }
    [[nodiscard]] uint16_t GetConfCtrlIF(CUrlConfCtrlIF*& p) override {
        p = &conf;
        return 0;
    }
    [[nodiscard]] uint16_t GetSysCtrlIF(CUrlSysCtrlIF*& p) override { return None(p); }
    template <class T>
    static uint16_t None(T*& p) {
        p = nullptr;
        return 1;
    }
    FakeUrlConfCtrl conf;
};

// ---- the frame's services ----------------------------------------------------------------------

class ShortCutServices : public CMainFrameServices {
public:
    ShortCutServices(CCommonInterface* facade, CCurlInterface* server)
        : CMainFrameServices(facade, server) {}
    void ShowWindow(std::wstring_view, bool) override {}
    void SlideWindowLeft(std::wstring_view name, bool bIn) override {
        Record("slideleft " + Narrow(name) + (bIn ? " 1" : " 0"));
    }
    void DoCase(std::wstring_view window, std::wstring_view caseName) override {
        Record("case " + Narrow(window) + " " + Narrow(caseName));
    }
    bool ShowMessageBox(const std::wstring& text, bool) override {
        boxes.push_back(text);
        return true;
    }
    void PostToAllWindows(uint32_t msg, uintptr_t w, intptr_t l) override {
        char text[48];
        std::snprintf(text, sizeof text, "post 0x%X %ju %jd", msg, static_cast<uintmax_t>(w),
                      static_cast<intmax_t>(l));
        Record(text);
    }
    void Quit() override { Record("quit"); }
    int32_t GetConfState() override { return confState; }
    bool GetConfInfo(TQemConfInfo& out) override {
        out = conf;
        return true;
    }
    uint32_t GetLoginIP() override { return loginIp; }
    static std::string Narrow(std::wstring_view w) { return std::string(w.begin(), w.end()); }

    std::vector<std::wstring> boxes;
    int32_t confState = 0;
    TQemConfInfo conf;
    uint32_t loginIp = 0x0A000102;  // 10.0.1.2
};

enum class Ctx { NotInConf, P2P, MultiNoChair, MultiChair };

struct TItem {
    uint32_t id;
    std::wstring text;
    std::wstring image;
    bool operator==(const TItem&) const = default;
};
void PrintTo(const TItem& i, std::ostream* os) {
    std::string text;
    for (wchar_t c : i.text) text += c < 0x80 ? static_cast<char>(c) : '?';
    *os << "{" << i.id << " " << text << " " << std::string(i.image.begin(), i.image.end()) << "}";
}

// Public: the tables' lambdas set the fakes through the fixture.
class ShortCutTest : public apptest::MenuWindowTest {
public:
    void SetUp() override {
        MenuWindowTest::SetUp();
        g_calls = &calls_;
        facade_.AttachSession(&session_);
        server_.AttachSession(&urlSession_);
        services_.conf.m_wConfID = 7;
        std::strcpy(services_.conf.m_achConfE164, "0512345");
    }
    void TearDown() override {
        StopMenu();
        g_calls = nullptr;
        facade_.AttachSession(nullptr);
        server_.AttachSession(nullptr);
        MenuWindowTest::TearDown();
    }
    void Start() {
        ASSERT_NO_FATAL_FAILURE(StartMenu(&services_));
        Send(UI_SHORTCUT_STATE_NTY);
    }
    void Send(uint32_t msg, win32::WPARAM w = 0, win32::LPARAM l = 0) {
        win32::SendMessage(hMenu_, msg, w, l);
    }
    DuiLib::CContainerUI* List() {
        return dynamic_cast<DuiLib::CContainerUI*>(Control(kShortCutList));
    }
    DuiLib::CControlUI* Item(uint32_t id) {
        for (int i = 0; i < List()->GetCount(); ++i)
            if (List()->GetItemAt(i)->GetTag() == id) return List()->GetItemAt(i);
        return nullptr;
    }
    DuiLib::CControlUI* Sub(DuiLib::CControlUI* item, const wchar_t* name) {
        return Pm()->FindSubControlByName(item, name);
    }
    DuiLib::CButtonUI* Button(uint32_t id, const wchar_t* name) {
        DuiLib::CControlUI* item = Item(id);
        return item != nullptr ? dynamic_cast<DuiLib::CButtonUI*>(Sub(item, name)) : nullptr;
    }
    std::vector<TItem> Items() {
        std::vector<TItem> out;
        for (int i = 0; i < List()->GetCount(); ++i) {
            DuiLib::CControlUI* item = List()->GetItemAt(i);
            auto* state = dynamic_cast<DuiLib::CButtonUI*>(Sub(item, L"BtnShortCutState"));
            out.push_back({static_cast<uint32_t>(item->GetTag()), Sub(item, L"lbName")->GetText(),
                           state->GetNormalImage()});
        }
        return out;
    }
    std::vector<uint32_t> Ids() {
        std::vector<uint32_t> out;
        for (const TItem& i : Items()) out.push_back(i.id);
        return out;
    }
    TItem Look(uint32_t id) {
        for (const TItem& i : Items())
            if (i.id == id) return i;
        return {id, L"(missing)", L""};
    }
    void Tap(uint32_t id, const wchar_t* button = L"BtnShortCutState") {
        zel_test::Notify(*Pm(), Button(id, button), L"click");
    }
    // Every id on the list, in id order.
    void ListAll() {
        Send(UI_SHORTCUT_NTY, 3, 0);
        for (uint32_t id = 0; id < kShortCutCount; ++id) Send(UI_SHORTCUT_NTY, id, 1);
    }
    // Every id listed, the console the chair of a multipoint conference with every switch on.
    void ListAllInTheChairsConference() {
        ListAll();
        SetContext(Ctx::MultiChair);
        AllSwitches(1);
    }
    // The poll item listed alone, the console the chair with every switch on.
    void ListThePollInTheChairsConference() {
        Send(UI_SHORTCUT_NTY, 8, 1);
        SetContext(Ctx::MultiChair);
        AllSwitches(1);
    }
    void SetContext(Ctx ctx) {
        services_.confState = ctx == Ctx::NotInConf ? 0 : 2;
        services_.conf.m_emCallType = ctx == Ctx::P2P ? emCallType_P2P : emCallType_Conf;
        services_.loginIp = ctx == Ctx::MultiChair ? 0x0A000102 : 0x0A000103;
    }
    void AllSwitches(uint32_t on) {
        WQConfSwInfo& sw = session_.conf.sw;
        sw.m_bConfAudioMixOn = sw.m_bConfPollOn = sw.m_bConfMxrOn = sw.m_bConfDisOn = on;
        sw.m_bConfDualOn = sw.m_bConfVacOn = sw.m_bConfUlbOn = sw.m_bOpsOn = on;
    }

    CCommonInterface facade_;
    CCurlInterface server_;
    MainmenuShortcutFakeSession session_;
    FakeUrlSession urlSession_;
    ShortCutServices services_{&facade_, &server_};
    std::vector<std::string> calls_;
};

// The looks of the ids, written down from the product's table: the state holds, otherwise.
const TItem kOn[kShortCutCount] = {
    {0, L"关闭全景摄像机", L"res\\mainmenu\\PanCamOn.png"},
    {1, L"开启扬声器", L"res\\mainmenu\\SilenceOn.png"},
    {2, L"开启麦克风", L"res\\mainmenu\\MuteOn.png"},
    {3, L"关闭投屏", L"res\\mainmenu\\DulDisplayOn.png"},
    {4, L"关闭语音激励", L"res\\mainmenu\\VoiceActOn.png"},
    {5, L"关闭坐席激励", L"res\\mainmenu\\VoiceActOn.png"},
    {6, L"关闭画中画", L"res\\mainmenu\\PIPOn.png"},
    {7, L"关闭画面合成", L"res\\mainmenu\\PicSynthesisOn.png"},
    {8, L"关闭管理方轮询", L"res\\mainmenu\\CofPollOn.png"},
    {9, L"关闭智能混音", L"res\\mainmenu\\ConfMixOn.png"},
    {10, L"关闭会议讨论", L"res\\mainmenu\\CofDiscussOn.png"},
    {11, L"关闭会议点名", L"res\\mainmenu\\CofPollOn.png"},
    {12, L"电视墙", L"res\\mainmenu\\TVWallOn.png"},
    {13, L"开启全场扬声器", L"res\\mainmenu\\SilenceOn.png"},
    {14, L"开启全场麦克风", L"res\\mainmenu\\MuteOn.png"},
};
const TItem kOff[kShortCutCount] = {
    {0, L"开启全景摄像机", L"res\\mainmenu\\PanCamOff.png"},
    {1, L"关闭扬声器", L"res\\mainmenu\\SilenceOff.png"},
    {2, L"关闭麦克风", L"res\\mainmenu\\MuteOff.png"},
    {3, L"开启投屏", L"res\\mainmenu\\DulDisplayOff.png"},
    {4, L"开启语音激励", L"res\\mainmenu\\VoiceActOff.png"},
    {5, L"开启坐席激励", L"res\\mainmenu\\VoiceActOff.png"},
    {6, L"开启画中画", L"res\\mainmenu\\PIPOff.png"},
    {7, L"开启画面合成", L"res\\mainmenu\\PicSynthesisOff.png"},
    {8, L"开启管理方轮询", L"res\\mainmenu\\CofPollOff.png"},
    {9, L"开启智能混音", L"res\\mainmenu\\ConfMixOff.png"},
    {10, L"开启会议讨论", L"res\\mainmenu\\CofDiscussOff.png"},
    {11, L"开启会议点名", L"res\\mainmenu\\CofPollOff.png"},
    {12, L"电视墙", L"res\\mainmenu\\TVWallOn.png"},
    {13, L"关闭全场扬声器", L"res\\mainmenu\\SilenceOff.png"},
    {14, L"关闭全场麦克风", L"res\\mainmenu\\MuteOff.png"},
};

TEST_F(ShortCutTest, DefaultListShowsCameraSpeakerMicrophoneAndSharedScreenInAConference) {
    Start();
    EXPECT_EQ(menu_->GetShortCutList(), (std::vector<uint32_t>{0, 1, 2, 3}));
    EXPECT_EQ(Items(), (std::vector<TItem>{kOff[0], kOff[1], kOff[2]}));
    // Each item is the template with its three controls and the pause button hidden.
    for (uint32_t id : {0u, 1u, 2u}) {
        EXPECT_NE(Button(id, L"BtnShortCutListSet"), nullptr);
        ASSERT_NE(Button(id, L"BtnIsPause"), nullptr);
        EXPECT_FALSE(Button(id, L"BtnIsPause")->IsVisible());
    }
    SetContext(Ctx::P2P);
    session_.conf.sw.m_bConfDualOn = 1;
    Send(UI_CONF_SWITCH_INFO_NTY);
    EXPECT_EQ(Ids(), (std::vector<uint32_t>{0, 1, 2, 3}));
    session_.conf.sw.m_bConfDualOn = 0;
    Send(UI_CONF_SWITCH_INFO_NTY);
    EXPECT_EQ(Ids(), (std::vector<uint32_t>{0, 1, 2}));
}

TEST_F(ShortCutTest, InitTellsThePagesTheListedIdsInOrder) {
    WriteConfShortCutList({2, 0, 3});
    Start();
    calls_.clear();
    DuiLib::TNotifyUI msg{};
    menu_->OnInit(msg);
    EXPECT_EQ(calls_,
              (std::vector<std::string>{"post 0x9E6 2 0", "post 0x9E6 0 0", "post 0x9E6 3 0"}));
    EXPECT_EQ(Ids(), (std::vector<uint32_t>{2, 0}));
}

// Each id in each kind of conference, with every conference switch on and then off.
TEST_F(ShortCutTest, EachIdShowsOnlyWhereItsConditionHolds) {
    struct Case {
        Ctx ctx;
        uint32_t switches;
        std::vector<uint32_t> ids;
    } cases[] = {
        {Ctx::NotInConf, 1, {0, 1, 2}},
        {Ctx::P2P, 1, {0, 1, 2, 3, 4, 5, 6}},
        {Ctx::MultiNoChair, 1, {0, 1, 2, 3, 4, 5, 6}},
        {Ctx::MultiChair, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
        {Ctx::MultiChair, 0, {0, 1, 2, 5, 6, 11, 12, 13, 14}},
        {Ctx::P2P, 0, {0, 1, 2, 5, 6}},
    };
    Start();
    ListAll();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ctx) * 10 + static_cast<int>(c.switches));
        SetContext(c.ctx);
        AllSwitches(c.switches);
        Send(UI_SHORTCUT_STATE_NTY);
        EXPECT_EQ(Ids(), c.ids);
    }
    // The chair is read from the server anew at each rebuild.
    SetContext(Ctx::MultiChair);
    AllSwitches(1);
    std::strcpy(urlSession_.conf.chairIp, "10.0.1.20");
    Send(UI_FRESH_CONF_VAD_NTY);
    EXPECT_EQ(Ids(), (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 6}));
    // The address is compared within its field: what follows its end does not count, and a
    // field without an end is read no further.
    std::memcpy(urlSession_.conf.chairIp, "10.0.1.2\0XXXXXXX", 16);
    Send(UI_CLOUD_REFRESH_POLL);
    EXPECT_EQ(Ids().size(), kShortCutCount);
    std::memset(urlSession_.conf.chairIp, '1', sizeof urlSession_.conf.chairIp);
    Send(UI_CLOUD_REFRESH_POLL);
    EXPECT_EQ(Ids(), (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 6}));
}

// Both looks of every item, and the first look of every item whose controller is missing.
TEST_F(ShortCutTest, EveryItemShowsItsStateAndItsFirstLookWithoutItsController) {
    Start();
    ListAllInTheChairsConference();
    PageLinks().IsConfRollStarted = [] { return false; };
    Send(UI_SHORTCUT_STATE_NTY);
    EXPECT_EQ(Items(), std::vector<TItem>(std::begin(kOff), std::end(kOff)));

    FakeConfCtrl& c = session_.conf;
    c.quiet = c.mute = c.dual = c.mixUsed = c.pip = 1;
    session_.config.panCam = 1;
    session_.qem.confQuiet = session_.qem.confMute = 1;
    urlSession_.conf.vad = urlSession_.conf.mxr = urlSession_.conf.poll = urlSession_.conf.mix = 2;
    services_.conf.m_bDiscussStart = 1;
    PageLinks().IsConfRollStarted = [] { return true; };
    Send(UI_CLOUD_CONF_MIX_NTY);
    EXPECT_EQ(Items(), std::vector<TItem>(std::begin(kOn), std::end(kOn)));

    // The audio mix's wording follows the audio-mix page's choice.
    PageLinks().IsConfAutoMix = [] { return false; };
    Send(UI_SHORTCUT_STATE_NTY);
    EXPECT_EQ(Look(9).text, L"关闭定制混音");
    urlSession_.conf.mix = 0;
    Send(UI_SHORTCUT_STATE_NTY);
    EXPECT_EQ(Look(9).text, L"开启定制混音");

    // No controllers, no pages: the first look everywhere (the discussion reads the record).
    c.quiet = c.mute = c.dual = c.mixUsed = c.pip = 0;
    facade_.AttachSession(nullptr);
    server_.AttachSession(nullptr);
    PageLinks() = TPageLinks{};
    services_.conf.m_bDiscussStart = 0;
    Send(UI_SHORTCUT_STATE_NTY);
    // Without the conference controller the switches are off: no shared screen, no voice
    // activation; without the server no chair and none of the chair's items.
    EXPECT_EQ(Items(), (std::vector<TItem>{kOn[0], kOn[1], kOn[2], kOn[5], kOn[6]}));
}

// A full bar: nine items to a row, the first row in the bar's home part under the buttons, the
// others in the part below the screen's bottom that "BtnExtend" ("更多") brings up; every item
// whole inside the window, none over another.
TEST_F(ShortCutTest, AFullBarPutsNineItemsToARowTheRestInTheExtendedPart) {
    Start();
    ListAllInTheChairsConference();
    Send(UI_SHORTCUT_STATE_NTY);
    ASSERT_EQ(List()->GetCount(), static_cast<int>(kShortCutCount));
    win32::PumpUntilIdle();
    const win32::RECT window = Pm()->GetRoot()->GetPos();
    const int height = window.bottom - window.top;
    const int home = height * 279 / 479;  // the bar's home part, scaled as the window is
    const int buttons = Control(L"BtnExtend")->GetPos().bottom;
    win32::RECT previous{};
    for (int i = 0; i < List()->GetCount(); ++i) {
        SCOPED_TRACE(i);
        const win32::RECT rc = List()->GetItemAt(i)->GetPos();
        EXPECT_GE(rc.left, window.left);
        EXPECT_LE(rc.right, window.right);
        EXPECT_GT(rc.right - rc.left, 0);
        EXPECT_GT(rc.bottom - rc.top, 0);
        if (i < 9) {
            EXPECT_GE(rc.top, buttons);
            EXPECT_LE(rc.bottom, home);
        } else {
            EXPECT_GE(rc.top, home);
            EXPECT_LE(rc.bottom, window.bottom);
        }
        if (i % 9 != 0) {
            EXPECT_EQ(rc.top, previous.top);
            EXPECT_GE(rc.left, previous.right);
        }
        previous = rc;
    }
}

TEST_F(ShortCutTest, PollItemShowsItsPauseButtonWhileThePollRuns) {
    Start();
    ListThePollInTheChairsConference();
    struct Case {
        uint16_t state;
        bool shown;
        const wchar_t* image;
    } cases[] = {{0, false, L"res\\mainmenu\\pause.png"},
                 {1, true, L"res\\mainmenu\\continue.png"},
                 {2, true, L"res\\mainmenu\\pause.png"},
                 {3, true, L"res\\mainmenu\\pause.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        urlSession_.conf.poll = c.state;
        Send(UI_CLOUD_REFRESH_POLL);
        DuiLib::CButtonUI* pause = Button(8, L"BtnIsPause");
        ASSERT_NE(pause, nullptr);
        EXPECT_EQ(pause->IsVisible(), c.shown);
        EXPECT_EQ(pause->GetNormalImage(), c.image);
        EXPECT_EQ(pause->GetPushedImage(), c.image);
    }
    // Only the poll item has one.
    EXPECT_FALSE(Button(0, L"BtnIsPause")->IsVisible());
}

// Each single-item notice changes its item alone and leaves the bar as it is.
TEST_F(ShortCutTest, SingleItemNoticesRefreshTheirItemOnly) {
    struct Case {
        uint32_t msg;
        win32::WPARAM w;
        win32::LPARAM l;
        uint32_t id;
        void (*set)(ShortCutTest&, uint32_t on);
    } cases[] = {
        {UI_PAN_CAM_START_IND, 0, 0, 0,
         [](ShortCutTest& t, uint32_t on) { t.session_.config.panCam = on; }},
        {UI_PAN_CAM_LIST_NTY, 0, 0, 0,
         [](ShortCutTest& t, uint32_t on) { t.session_.config.panCam = on; }},
        {UI_MUTE_OR_SILENCE_NTY, 1, 1, 1, nullptr},
        {UI_MUTE_OR_SILENCE_NTY, 0, 1, 2, nullptr},
        {UI_DOV_DUAL_NTY, 0, 0, 3, [](ShortCutTest& t, uint32_t on) { t.session_.conf.dual = on; }},
        {UI_ZV_AUX_IND, 0, 0, 5,
         [](ShortCutTest& t, uint32_t on) { t.session_.conf.mixUsed = on; }},
        {UI_PIP_NTY, 0, 0, 6, [](ShortCutTest& t, uint32_t on) { t.session_.conf.pip = on; }},
        {UI_VID_MIX_STATUS_NTY, 0, 0, 7,
         [](ShortCutTest& t, uint32_t on) { t.facade_.m_bVidMixOn = on; }},
        {UI_CONF_MIX_STATE_NTY, 0, 0, 9,
         [](ShortCutTest& t, uint32_t on) { t.session_.conf.mixMode = on ? 2 : 0; }},
        {UI_AUD_MIX_UPDATE_NTY, 0, 0, 10,
         [](ShortCutTest& t, uint32_t on) { t.services_.conf.m_bDiscussStart = on; }},
        {UI_ROLL_STATE_NTY, 0, 0, 11,
         [](ShortCutTest& t, uint32_t on) { t.session_.conf.roll = on; }},
    };
    Start();
    ListAllInTheChairsConference();
    PageLinks().IsConfRollStarted = [] { return false; };
    Send(UI_SHORTCUT_STATE_NTY);
    const std::vector<TItem> before = Items();
    ASSERT_EQ(before.size(), kShortCutCount);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        if (c.set != nullptr) c.set(*this, 1);
        Send(c.msg, c.w, c.l);
        std::vector<TItem> expected = before;
        expected[c.id] = kOn[c.id];
        EXPECT_EQ(Items(), expected);
        if (c.set != nullptr) c.set(*this, 0);
        Send(c.msg, c.w, 0);
        EXPECT_EQ(Items(), before);
    }
    // The poll's pause button follows the terminal's poll state, only with wParam set.
    DuiLib::CButtonUI* pause = Button(8, L"BtnIsPause");
    session_.qem.pollStat = 2;
    Send(UI_POLL_PAUSE_IND, 0, 0);
    EXPECT_EQ(pause->GetNormalImage(), L"res\\mainmenu\\pause.png");  // as the rebuild left it
    urlSession_.conf.poll = 1;
    Send(UI_CLOUD_REFRESH_POLL);
    pause = Button(8, L"BtnIsPause");
    EXPECT_EQ(pause->GetNormalImage(), L"res\\mainmenu\\continue.png");
    Send(UI_POLL_PAUSE_IND, 1, 0);
    EXPECT_EQ(pause->GetNormalImage(), L"res\\mainmenu\\pause.png");
    session_.qem.pollStat = 3;
    Send(UI_POLL_PAUSE_IND, 1, 0);
    EXPECT_EQ(pause->GetNormalImage(), L"res\\mainmenu\\continue.png");
    // The discussion is refreshed only in a conference.
    services_.confState = 0;
    services_.conf.m_bDiscussStart = 1;
    Send(UI_AUD_MIX_UPDATE_NTY);
    EXPECT_EQ(Look(10), kOff[10]);
    // A notice for an item that is not in the bar changes nothing.
    Send(UI_SHORTCUT_NTY, 6, 0);
    const std::vector<TItem> without = Items();
    session_.conf.pip = 1;
    Send(UI_PIP_NTY);
    EXPECT_EQ(Items(), without);
}

// Each tap: the call or the post, or the refusal; a failed call shows "操作失败" and the item
// keeps its look until the terminal's notice.
TEST_F(ShortCutTest, EachTapSwitchesOrRefuses) {
    struct Case {
        uint32_t id;
        Ctx ctx;
        std::vector<std::string> calls;
        const wchar_t* box;
    } cases[] = {
        {0, Ctx::NotInConf, {"SetPanCamOpen 4 1"}, nullptr},
        {1, Ctx::NotInConf, {"SetQuiet 1"}, nullptr},
        {2, Ctx::NotInConf, {"SetMute 1"}, nullptr},
        {3, Ctx::P2P, {"SetDual 1"}, nullptr},
        {4, Ctx::P2P, {"post 0x9EE 0 0"}, nullptr},
        {5, Ctx::P2P, {"SetMixIsUsed 1"}, nullptr},
        {6, Ctx::NotInConf, {"ViewLocalPIP 1"}, nullptr},
        {7, Ctx::MultiChair, {"post 0x9EC 0 0"}, nullptr},
        {8, Ctx::MultiChair, {"post 0x9EA 0 0"}, nullptr},
        {9, Ctx::MultiChair, {"post 0x9ED 0 0"}, nullptr},
        {10, Ctx::MultiChair, {"UpdateAudMix conf 7 start 1 vac 0 list 33"}, nullptr},
        {11, Ctx::MultiChair, {"post 0x9EB 0 0"}, nullptr},
        {12, Ctx::MultiChair, {}, nullptr},
        {13, Ctx::MultiChair, {"post 0x9EF 0 0"}, nullptr},
        {14, Ctx::MultiChair, {"post 0x9F0 0 0"}, nullptr},
        // Refusals: the item is on the bar, the conference it needs is not there.
        {13, Ctx::P2P, {}, L"不可进行此操作"},
        {14, Ctx::P2P, {}, L"不可进行此操作"},
    };
    Start();
    ListAll();
    AllSwitches(1);
    PageLinks().GetPanCamSelId = [] { return uint8_t{4}; };
    services_.conf.m_tAuxMixList.m_awList[0] = 33;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The bar of the chair's conference, then the conference of the case.
        SetContext(Ctx::MultiChair);
        Send(UI_SHORTCUT_STATE_NTY);
        SetContext(c.ctx);
        calls_.clear();
        services_.boxes.clear();
        Tap(c.id);
        EXPECT_EQ(calls_, c.calls);
        EXPECT_EQ(services_.boxes,
                  c.box ? std::vector<std::wstring>{c.box} : std::vector<std::wstring>{});
    }
    // Outside a conference the conference's switches refuse.
    SetContext(Ctx::MultiChair);
    Send(UI_SHORTCUT_STATE_NTY);
    SetContext(Ctx::NotInConf);
    for (uint32_t id : {3u, 4u, 5u, 7u, 8u, 9u, 10u, 11u}) {
        SCOPED_TRACE(id);
        calls_.clear();
        services_.boxes.clear();
        Tap(id);
        EXPECT_TRUE(calls_.empty());
        EXPECT_EQ(services_.boxes, std::vector<std::wstring>{L"不在会议中，不可进行此操作"});
    }
}

TEST_F(ShortCutTest, FailedSwitchShowsTheFailureAndKeepsTheItemUntilTheNotice) {
    Start();
    session_.conf.result = 27501;
    services_.boxes.clear();
    Tap(1);
    EXPECT_EQ(services_.boxes, std::vector<std::wstring>{L"操作失败"});
    EXPECT_EQ(Look(1), kOff[1]);
    // Sent: the look still waits for the terminal.
    session_.conf.result = 0;
    services_.boxes.clear();
    Tap(1);
    EXPECT_TRUE(services_.boxes.empty());
    EXPECT_EQ(Look(1), kOff[1]);
    session_.conf.quiet = 1;
    Send(UI_MUTE_OR_SILENCE_NTY, 1, 1);
    EXPECT_EQ(Look(1), kOn[1]);
    // The other direct switches fail the same way.
    session_.conf.result = 5;
    session_.qem.result = 5;
    SetContext(Ctx::MultiChair);
    AllSwitches(1);
    for (uint32_t id : {3u, 5u, 6u, 10u}) Send(UI_SHORTCUT_NTY, id, 1);
    for (uint32_t id : {2u, 3u, 5u, 6u}) {
        services_.boxes.clear();
        Tap(id);
        EXPECT_EQ(services_.boxes, std::vector<std::wstring>{L"操作失败"}) << id;
    }
    services_.boxes.clear();
    Tap(10);
    EXPECT_EQ(services_.boxes, std::vector<std::wstring>{L"操作失败"});
}

// Quick taps on a room switch, each before the terminal has answered the one before: every tap
// sends the next state, so five taps leave the switch turned over as five taps should. The item
// keeps its look until a notice; a notice of a state asked earlier does not end the wait, the
// notice of the last one asked does, and the next tap starts from the switch's own state again.
TEST_F(ShortCutTest, QuickTapsEachSendTheNextStateUntilTheLastIsConfirmed) {
    struct Case {
        uint32_t id;
        const char* call;                                     // the call's text before the state
        std::function<void(ShortCutTest&, uint32_t)> notice;  // the terminal turns it over
    } cases[] = {
        {0, "SetPanCamOpen 4 ",
         [](ShortCutTest& t, uint32_t on) {
             t.session_.config.panCam = on;
             t.Send(UI_PAN_CAM_START_IND);
         }},
        {1, "SetQuiet ",
         [](ShortCutTest& t, uint32_t on) {
             t.session_.conf.quiet = on;
             t.Send(UI_MUTE_OR_SILENCE_NTY, 1, on);
         }},
        {2, "SetMute ",
         [](ShortCutTest& t, uint32_t on) {
             t.session_.conf.mute = on;
             t.Send(UI_MUTE_OR_SILENCE_NTY, 0, on);
         }},
        {3, "SetDual ",
         [](ShortCutTest& t, uint32_t on) {
             t.session_.conf.dual = on;
             t.Send(UI_DOV_DUAL_NTY, on);
         }},
        {5, "SetMixIsUsed ",
         [](ShortCutTest& t, uint32_t on) {
             t.session_.conf.mixUsed = on;
             t.Send(UI_ZV_AUX_IND);
         }},
        {6, "ViewLocalPIP ",
         [](ShortCutTest& t, uint32_t on) {
             t.session_.conf.pip = on;
             t.Send(UI_PIP_NTY);
         }},
    };
    Start();
    ListAll();
    SetContext(Ctx::P2P);
    AllSwitches(1);
    PageLinks().GetPanCamSelId = [] { return uint8_t{4}; };
    Send(UI_SHORTCUT_STATE_NTY);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const std::string call = c.call;
        ASSERT_EQ(Look(c.id), kOff[c.id]);
        calls_.clear();
        for (int tap = 0; tap < 4; ++tap) Tap(c.id);
        EXPECT_EQ(calls_,
                  (std::vector<std::string>{call + "1", call + "0", call + "1", call + "0"}));
        EXPECT_EQ(Look(c.id), kOff[c.id]);
        EXPECT_TRUE(services_.boxes.empty());

        // The first answer comes: the item turns, the wait goes on, the fifth tap follows the
        // last state asked, not the one shown.
        c.notice(*this, 1);
        EXPECT_EQ(Look(c.id), kOn[c.id]);
        calls_.clear();
        Tap(c.id);
        EXPECT_EQ(calls_, std::vector<std::string>{call + "1"});
        // A rebuild of the bar in between shows the switch and keeps the wait.
        Send(UI_SHORTCUT_STATE_NTY);
        EXPECT_EQ(Look(c.id), kOn[c.id]);
        // The remaining answers; the last confirms the fifth tap, and the next tap starts
        // from the switch's own state.
        for (uint32_t on : {0u, 1u, 0u, 1u}) c.notice(*this, on);
        EXPECT_EQ(Look(c.id), kOn[c.id]);
        calls_.clear();
        Tap(c.id);
        c.notice(*this, 0);
        Tap(c.id);
        EXPECT_EQ(calls_, (std::vector<std::string>{call + "0", call + "1"}));
        c.notice(*this, 0);
    }
}

// A failed send asks nothing: the next tap still starts from the switch's state. A lost link
// ends every wait, since no notice comes over it.
TEST_F(ShortCutTest, FailedSendAndLostLinkLeaveNoWaitBehind) {
    Start();
    Tap(2);  // asks 1
    session_.conf.result = 5;
    Tap(2);  // would ask 0, fails
    EXPECT_EQ(services_.boxes, std::vector<std::wstring>{L"操作失败"});
    session_.conf.result = 0;
    Tap(2);  // still from the asked 1
    EXPECT_EQ(calls_, (std::vector<std::string>{"SetMute 1", "SetMute 0", "SetMute 0"}));

    Send(UI_DISCONNECT);
    Send(UI_SHORTCUT_STATE_NTY);
    calls_.clear();
    Tap(2);
    EXPECT_EQ(calls_, std::vector<std::string>{"SetMute 1"});
}

// A tap whose control has no list item three levels up, or an item with an id beyond the
// tables, does nothing.
TEST_F(ShortCutTest, TapWithoutAValidItemDoesNothing) {
    Start();
    DuiLib::CButtonUI stray;
    stray.SetName(L"BtnShortCutState");
    calls_.clear();
    // The button belongs to no window, so the kit takes it for gone.
    zel_test::NotifyMayRemove(*Pm(), &stray, L"click");
    DuiLib::CControlUI* item = Item(1);
    item->SetTag(15);
    zel_test::Notify(*Pm(), Sub(item, L"BtnShortCutState"), L"click");
    zel_test::Notify(*Pm(), Sub(item, L"BtnShortCutListSet"), L"click");
    item->SetTag(static_cast<win32::UINT_PTR>(-1));
    zel_test::Notify(*Pm(), Sub(item, L"BtnShortCutState"), L"click");
    EXPECT_TRUE(calls_.empty());
    EXPECT_TRUE(services_.boxes.empty());
}

TEST_F(ShortCutTest, ListSetOpensTheShortcutsPage) {
    Start();
    ListAllInTheChairsConference();
    Send(UI_SHORTCUT_STATE_NTY);
    DuiLib::CPaintManagerUI* zel = &Wm()->GetWindow(kWndZel)->GetPaintManager();
    struct Case {
        uint32_t id;
        std::vector<std::string> calls;
        const wchar_t* title;
        const wchar_t* page;
    } cases[] = {
        {0,
         {"post 0x9E5 0 0", "slideleft RoomControlDlg 1", "case zel caseShowSubPage"},
         L"会场管理",
         L"RoomControlDlg"},
        {2,
         {"post 0x9E5 2 0", "slideleft RoomControlDlg 1", "case zel caseShowSubPage"},
         L"会场管理",
         L"RoomControlDlg"},
        {3,
         {"post 0x9E5 3 0", "slideleft ConfCtrlDlg 1", "case zel caseShowSubPage"},
         L"会议管理",
         L"ConfCtrlDlg"},
        {12,
         {"post 0x9E5 12 0", "slideleft ConfCtrlDlg 1", "case zel caseShowSubPage"},
         L"会议管理",
         L"ConfCtrlDlg"},
        {13, {"post 0x9E5 13 0"}, L"", L""},
        {14, {"post 0x9E5 14 0"}, L"", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        calls_.clear();
        CUIDataMgr::GetInstance()->SetCurBackName(L"");
        AppFrame::SetControlText(L"", zel, L"StcTitleName");
        Tap(c.id, L"BtnShortCutListSet");
        EXPECT_EQ(calls_, c.calls);
        EXPECT_EQ(AppFrame::GetControlText(zel, L"StcTitleName"), c.title);
        EXPECT_EQ(CUIDataMgr::GetInstance()->GetCurBackName(), c.page);
    }
}

TEST_F(ShortCutTest, PauseButtonChangesTheServerPoll) {
    Start();
    ListThePollInTheChairsConference();
    struct Case {
        int32_t confState;
        uint16_t poll;
        std::vector<std::string> calls;
    } cases[] = {
        {2, 1, {"ChangeConfPoll 0512345/ 1 11"}},
        {2, 2, {"ChangeConfPoll 0512345/ 2 11"}},
        {2, 3, {}},
        {2, 0, {}},
        {0, 1, {}},
    };
    urlSession_.conf.poll = 1;
    Send(UI_SHORTCUT_STATE_NTY);
    DuiLib::CControlUI* pause = Button(8, L"BtnIsPause");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.poll);
        services_.confState = c.confState;
        urlSession_.conf.poll = c.poll;
        calls_.clear();
        zel_test::Notify(*Pm(), pause, L"click");
        EXPECT_EQ(calls_, c.calls);
    }
    // The conference number is cut to the server's field.
    services_.confState = 2;
    urlSession_.conf.poll = 1;
    std::memset(services_.conf.m_achConfE164, '9', 64);
    calls_.clear();
    zel_test::Notify(*Pm(), pause, L"click");
    EXPECT_EQ(calls_,
              std::vector<std::string>{"ChangeConfPoll " + std::string(48, '9') + "/ 1 11"});
}

TEST_F(ShortCutTest, ShortcutNoticeAddsRemovesAndIgnoresUnknownIds) {
    Start();
    Send(UI_SHORTCUT_NTY, 6, 1);
    Send(UI_SHORTCUT_NTY, 1, 0);
    Send(UI_SHORTCUT_NTY, 6, 1);  // listed already
    Send(UI_SHORTCUT_NTY, 9, 0);  // not listed
    EXPECT_EQ(menu_->GetShortCutList(), (std::vector<uint32_t>{0, 2, 3, 6}));
    SetContext(Ctx::P2P);
    Send(UI_SHORTCUT_STATE_NTY);
    EXPECT_EQ(Ids(), (std::vector<uint32_t>{0, 2, 6}));
    for (win32::WPARAM id : {win32::WPARAM{15}, win32::WPARAM{255}, ~win32::WPARAM{0}}) {
        Send(UI_SHORTCUT_NTY, id, 1);
        Send(UI_SHORTCUT_NTY, id, 0);
    }
    EXPECT_EQ(menu_->GetShortCutList(), (std::vector<uint32_t>{0, 2, 3, 6}));
    EXPECT_EQ(Ids(), (std::vector<uint32_t>{0, 2, 6}));
}

// The menu's case by the conference's state and the chair: the end button shows in every
// conference, the invite button only to the server's chair; the bar is rebuilt outside a
// conference and in a point-to-point one, and after a chair notice.
TEST_F(ShortCutTest, ConferenceStateAndChairChooseTheMenuCase) {
    struct Case {
        uint32_t msg;
        win32::WPARAM w;
        Ctx ctx;
        bool endConf, invite, attend, rebuilt;
    } cases[] = {
        {UI_CONF_STATE_NTY, 0, Ctx::NotInConf, false, false, true, true},
        {UI_CHAIR_CONF_INFO_NTY, 0, Ctx::NotInConf, false, false, true, true},
        {UI_CONF_STATE_NTY, 0, Ctx::P2P, true, false, false, true},
        {UI_CONF_STATE_NTY, 0, Ctx::MultiChair, true, true, false, false},
        {UI_CHAIR_CONF_INFO_NTY, 0, Ctx::MultiChair, true, true, false, false},
        {UI_CONF_STATE_NTY, 0, Ctx::MultiNoChair, true, false, false, false},
        {UI_FRESH_CONF_CHAIRMAN_NTY, 1, Ctx::MultiChair, true, true, false, true},
        {UI_FRESH_CONF_CHAIRMAN_NTY, 1, Ctx::MultiNoChair, true, false, false, true},
        // wParam 0: the bar only.
        {UI_FRESH_CONF_CHAIRMAN_NTY, 0, Ctx::MultiChair, true, false, false, true},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.msg) + " " + std::to_string(static_cast<int>(c.ctx)));
        // From the chair's case with an empty bar.
        Pm()->DoCase(kCaseMenuInConf);
        if (c.msg == UI_FRESH_CONF_CHAIRMAN_NTY && c.w == 0)
            Pm()->DoCase(kCaseMenuInConfMultNoChair);
        List()->RemoveAll();
        SetContext(c.ctx);
        Send(c.msg, c.w, 0);
        EXPECT_EQ(Control(L"BtnEndConf")->IsVisible(), c.endConf);
        EXPECT_EQ(Control(L"BtnInviteDov")->IsVisible(), c.invite);
        EXPECT_EQ(Control(L"BtnAttendMeet")->IsVisible(), c.attend);
        EXPECT_EQ(List()->GetCount() > 0, c.rebuilt);
    }
    // Outside a conference the chair notice does nothing.
    Pm()->DoCase(kCaseMenuInConf);
    List()->RemoveAll();
    SetContext(Ctx::NotInConf);
    Send(UI_FRESH_CONF_CHAIRMAN_NTY, 1, 0);
    EXPECT_TRUE(Control(L"BtnInviteDov")->IsVisible());
    EXPECT_EQ(List()->GetCount(), 0);
}

TEST_F(ShortCutTest, BarBackgroundClearsTheOverviewsScreenSelection) {
    Start();
    PageLinks().ClearScreenSel = [this] { calls_.push_back("ClearScreenSel"); };
    calls_.clear();
    zel_test::Notify(*Pm(), Control(L"MainMenuInitLayout"), L"buttondown");
    EXPECT_EQ(calls_, std::vector<std::string>{"ClearScreenSel"});
}

// The list goes to "conf.ini" on UI_DISCONNECT and on quit (through the frame), without the
// whole-conference switches; a restart reads it back in its order.
TEST_F(ShortCutTest, ListIsSavedOnDisconnectAndQuitAndReadAtRestart) {
    Start();
    Send(UI_SHORTCUT_NTY, 0, 0);
    Send(UI_SHORTCUT_NTY, 13, 1);
    Send(UI_SHORTCUT_NTY, 0, 1);
    EXPECT_EQ(menu_->GetShortCutList(), (std::vector<uint32_t>{1, 2, 3, 13, 0}));
    win32::SendMessage(Wm()->GetWindow(kWndZel)->GetHWND(), UI_DISCONNECT, 0, 0);
    Send(UI_DISCONNECT);
    EXPECT_EQ(ReadConfShortCutList(), (std::vector<uint32_t>{1, 2, 3, 0}));
    // The bar was rebuilt and the menu hidden.
    EXPECT_EQ(Ids(), (std::vector<uint32_t>{1, 2, 0}));
    EXPECT_FALSE(win32::IsWindowVisible(hMenu_));

    Send(UI_SHORTCUT_NTY, 3, 0);
    Send(UI_SHORTCUT_NTY, 14, 1);
    Send(UI_SHORTCUT_NTY, 1, 0);
    Send(UI_SHORTCUT_NTY, 1, 1);
    DuiLib::CPaintManagerUI* zel = &Wm()->GetWindow(kWndZel)->GetPaintManager();
    calls_.clear();
    zel_test::Notify(*zel, AppFrame::FindControl(zel, L"BtnQuit"), L"click");
    EXPECT_EQ(calls_.back(), "quit");
    EXPECT_EQ(ReadConfShortCutList(), (std::vector<uint32_t>{2, 0, 1}));

    StopMenu();
    Start();
    EXPECT_EQ(menu_->GetShortCutList(), (std::vector<uint32_t>{2, 0, 1}));
    EXPECT_EQ(Ids(), (std::vector<uint32_t>{2, 0, 1}));
}

}  // namespace
