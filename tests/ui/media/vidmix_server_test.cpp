// The picture-composition tab against the fake conference server (tests/peers/confserver.py,
// own process, free port) through the real server client: the room's side comes from the page
// test bench's fakes (a multipoint conference of kConf), the composition lives on the fake. The
// tab starts the automatic composition, changes it to nine pictures, makes channel 0 follow the
// speaker and, from the channel menu, channel 2 the chair; a refused change is logged;
// broadcast goes on and off; the composition ends; a conference of conf_type 1 disables the
// broadcast switch. The room picker on channel 1 places two of the conference's endpoints.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/CurlInterface.h"
#include "duilib/TouchListUI.h"
#include "app/ZelMsgManager.h"
#include "platform/bexinit.h"
#include "serverclient/curlsession.h"
#include "tests/app/facade_ui_stub.h"
#include "tests/common/notify.h"
#include "tests/serverclient/serverclient_test_util.h"
#include "tests/ui/pagebench/ServerBenchTest.h"
#include "tests/ui/media/vidmix_fixture.h"
#include "win32/window.h"

namespace vidmix_test {
namespace {

constexpr char kConf[] = "0512953";

class VidMixServerTest : public pagebench::ServerBenchTest {
protected:
    void SetUp() override {
        m_server.Confs(std::string(R"({"confs":[{"conf_id":")") + kConf +
                       R"(","mt_count":4,"conf_type":0}]})");
        InConference(kConf);
        PageLinks().AddMsg = [this](const std::wstring& text, bool) { m_log.push_back(text); };
        // The server client's ids reach the pages through the bus, as start-up wires them.
        ASSERT_NO_FATAL_FAILURE(LogInToServer(&ToBus));
        m_bench.Open(kPanel);
        DuiLib::CControlUI* pages = m_bench.Find(kPanel, L"ConfCtrlSlideTab");
        ASSERT_NE(pages, nullptr);
        static_cast<DuiLib::CSlideTabLayoutUI*>(pages->GetInterface(L"SlideTabLayout"))
            ->SelectItem(2);
        m_bench.Advance(500);
    }
    void EndPages() override {
        CVideoMixLogic* tab = CVideoMixLogic::GetInstance();
        if (tab != nullptr && tab->GetMenuWnd() != nullptr && win32::IsWindow(tab->GetMenuWnd()))
            win32::DestroyWindow(tab->GetMenuWnd());
    }

    DuiLib::CPaintManagerUI* Pm() { return m_bench.Pm(kPanel); }
    Json::Value Mxr() { return m_server.ConfState()[kConf]["mxr"]; }
    DuiLib::CTileLayoutUI* Area() {
        return static_cast<DuiLib::CTileLayoutUI*>(
            m_bench.Find(kPanel, L"MixCfgList")->GetInterface(L"TileLayout"));
    }
    std::wstring ItemText(int k) {
        DuiLib::CControlUI* item = Area()->GetItemAt(k);
        DuiLib::CControlUI* name =
            item != nullptr ? Pm()->FindSubControlByName(item, L"txtMixName") : nullptr;
        return name != nullptr ? name->GetText() : L"?";
    }
    void Tap(DuiLib::CControlUI* c, const wchar_t* type = L"click") {
        ASSERT_NE(c, nullptr);
        zel_test::Notify(*Pm(), c, type);
        m_bench.Pump();
    }
    void TapInItem(int k, const wchar_t* name) {
        Tap(Pm()->FindSubControlByName(Area()->GetItemAt(k), name));
    }
    // The channel menu of channel k opened, then its entry with that tag tapped.
    void Menu(int k, int tag) {
        TapInItem(k, L"BtnVideoMixCfg");
        ASSERT_NE(CVideoMixLogic::GetInstance()->GetMenuWnd(), nullptr);
        win32::DestroyWindow(CVideoMixLogic::GetInstance()->GetMenuWnd());
        DuiLib::CControlUI entry;
        entry.SetName(kVmVideoMixMenuBut);
        entry.SetTag(static_cast<DuiLib::UINT_PTR>(tag));
        // The entry belongs to no window, so the kit takes it for gone.
        zel_test::NotifyMayRemove(*Pm(), &entry, L"click");
        m_bench.Pump();
    }
    bool Checked(const wchar_t* name) {
        auto* o =
            static_cast<DuiLib::COptionUI*>(m_bench.Find(kPanel, name)->GetInterface(L"Option"));
        return o->IsSelected();
    }
    uint32_t VidMixOn() { return CCommonInterface::GetInstance()->m_bVidMixOn; }

    std::vector<std::wstring> m_log;
};

TEST_F(VidMixServerTest, StartChangeFollowRefuseBroadcastAndEnd) {
    // Start: the automatic composition.
    m_bench.Select(kPanel, L"CheckOpenVidMix", true);
    ASSERT_TRUE(PumpUntil([&] { return VidMixOn() == 1; })) << m_server.Log();
    EXPECT_EQ(Mxr()["mode"].asInt(), 2);
    EXPECT_EQ(m_bench.Text(kPanel, L"BtnChooseMixStyle"), L"自动");
    EXPECT_EQ(Area()->GetItemAt(0)->GetName(), L"VideoMixAutoItem");

    // Nine pictures from the style page.
    m_bench.Click(kPanel, L"BtnChooseMixStyle");
    auto* styles =
        static_cast<DuiLib::CListUI*>(m_bench.Find(kPanel, L"MixStyleList")->GetInterface(L"List"));
    Tap(styles->GetItemAt(14), L"itemclick");
    m_bench.Click(kPanel, L"BtnVidMixStyleOK");
    ASSERT_TRUE(PumpUntil([&] { return Area()->GetCount() == 9; }));
    EXPECT_EQ(Mxr()["layout"].asInt(), 8);
    EXPECT_EQ(m_bench.Text(kPanel, L"BtnChooseMixStyle"), L"九画面");
    EXPECT_EQ(CVideoMixLogic::GetInstance()->GetMaxChnl(), 9);

    // Channel 0 follows the speaker; the menu makes channel 2 follow the chair.
    TapInItem(0, L"BtnFollowSpeaker");
    ASSERT_TRUE(PumpUntil([&] { return ItemText(0) == L"发言人跟随"; }));
    Menu(2, 3);
    ASSERT_TRUE(PumpUntil([&] { return ItemText(2) == L"管理方跟随"; }));
    EXPECT_EQ(ItemText(0), L"发言人跟随");
    const Json::Value members = Mxr()["members"];
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[1]["chn_idx"].asInt(), 2);
    EXPECT_EQ(members[1]["member_type"].asInt(), 3);

    // A refused change is logged.
    m_server.Script(std::string(R"({"method":"POST","path":"/api/v1/vc/confs/)") + kConf +
                    R"(/mxrs/1","json":{"success":0,"error_code":20836}})");
    Menu(4, 7);
    ASSERT_TRUE(PumpUntil([&] { return !m_log.empty(); }));
    EXPECT_EQ(m_log.back(), L"多流终端不允许进画面合成多个通道");
    // So is one the server closes without an answer, as a refusal without a code.
    m_server.Script(std::string(R"({"method":"POST","path":"/api/v1/vc/confs/)") + kConf +
                    R"(/mxrs/1","mode":"close"})");
    Menu(4, 7);
    ASSERT_TRUE(PumpUntil([&] { return m_log.size() == 2; })) << m_log.size();
    EXPECT_EQ(m_log.back(), L"添加画面合成成员失败");

    // Broadcast on and off.
    m_bench.Select(kPanel, L"CheckMixBroadcast", true);
    ASSERT_TRUE(PumpUntil([&] { return Mxr()["broadcast"].asInt() == 1; }));
    ASSERT_TRUE(PumpUntil([&] { return Checked(L"CheckMixBroadcast"); }));
    m_bench.Select(kPanel, L"CheckMixBroadcast", false);
    ASSERT_TRUE(PumpUntil([&] { return Mxr()["broadcast"].asInt() == 0; }));

    // End.
    m_bench.Select(kPanel, L"CheckOpenVidMix", false);
    ASSERT_TRUE(PumpUntil([&] { return VidMixOn() == 0; }));
    EXPECT_TRUE(Mxr().isNull());
    EXPECT_FALSE(Checked(L"CheckOpenVidMix"));
    EXPECT_EQ(Area()->GetCount(), 1);
}

TEST_F(VidMixServerTest, ThePickerPlacesTwoEndpointsFromChannelOne) {
    // The conference's endpoints read from the server.
    CUrlConfCtrlIF* conf = CCurlInterface::GetInstance()->GetConfCtrlIF();
    TUrlConfMtId id{};
    std::strcpy(id.achConfId, kConf);
    ASSERT_EQ(conf->GetConfMts(id), 0);
    ASSERT_TRUE(PumpUntil([&] {
        std::vector<TUrlMtInfo> mts;
        conf->GetConfMtList(&mts);
        return mts.size() == 4;
    }));
    m_bench.Select(kPanel, L"CheckOpenVidMix", true);
    ASSERT_TRUE(PumpUntil([&] { return VidMixOn() == 1; })) << m_server.Log();
    // Four pictures, channel 0 following the speaker.
    m_bench.Click(kPanel, L"BtnChooseMixStyle");
    auto* styles =
        static_cast<DuiLib::CListUI*>(m_bench.Find(kPanel, L"MixStyleList")->GetInterface(L"List"));
    Tap(styles->GetItemAt(9), L"itemclick");
    m_bench.Click(kPanel, L"BtnVidMixStyleOK");
    ASSERT_TRUE(PumpUntil([&] { return Area()->GetCount() == 4; }));
    TapInItem(0, L"BtnFollowSpeaker");
    ASSERT_TRUE(PumpUntil([&] { return ItemText(0) == L"发言人跟随"; }));

    // Opening the picker clears its search text, which fills the list from the server's
    // endpoints.
    TapInItem(1, L"BtnVidMixAddDov");
    ASSERT_TRUE(m_bench.Find(kPanel, L"PageVidMixSelConfList")->IsVisible());
    auto* list = static_cast<DuiLib::CTouchListUI*>(
        m_bench.Find(kPanel, L"VidMixDovConfList")->GetInterface(L"TouchList"));
    ASSERT_EQ(list->GetCount(), 4);
    for (int i : {0, 1}) {
        static_cast<DuiLib::COptionUI*>(
            Pm()->FindSubControlByName(list->GetItemAt(i), L"BtnMixRoomSel")
                ->GetInterface(L"Option"))
            ->Selected(true, true);
        m_bench.Pump();
    }
    m_bench.Click(kPanel, L"BtnVidMixSelOK");
    ASSERT_TRUE(PumpUntil([&] { return Mxr()["members"].size() == 3u; })) << m_server.Log();
    const Json::Value members = Mxr()["members"];
    EXPECT_EQ(members[0]["member_type"].asInt(), 2);
    EXPECT_EQ(members[0]["chn_idx"].asInt(), 0);
    for (int i : {1, 2}) {
        EXPECT_EQ(members[i]["member_type"].asInt(), 1);
        EXPECT_EQ(members[i]["chn_idx"].asInt(), i);
        EXPECT_EQ(members[i]["mt_id"].asString(),
                  std::string(kConf) + "-mt" + std::to_string(i - 1));
    }
    EXPECT_TRUE(PumpUntil([&] { return ItemText(1) == L"Room 0" && ItemText(2) == L"Room 1"; }));
}

TEST_F(VidMixServerTest, AConferenceOfType1DisablesBroadcast) {
    // The room enters the conference (the panel forgets the server's lists then); the ongoing
    // list comes back with conf_type 1, and the conference's details name it.
    m_server.Confs(std::string(R"({"set":{")") + kConf + R"(":{"conf_type":1}}})");
    m_bench.Post(UI_CONF_STATE_NTY, 0, 0);
    ASSERT_TRUE(m_bench.Find(kPanel, L"CheckMixBroadcast")->IsEnabled());
    CUrlConfCtrlIF* conf = CCurlInterface::GetInstance()->GetConfCtrlIF();
    ASSERT_EQ(conf->GetStartConfList(), 0);
    TUrlConfMtId id{};
    std::strcpy(id.achConfId, kConf);
    ASSERT_EQ(conf->GetConfInfo(id), 0);
    EXPECT_TRUE(
        PumpUntil([&] { return !m_bench.Find(kPanel, L"CheckMixBroadcast")->IsEnabled(); }));
}

}  // namespace
}  // namespace vidmix_test
