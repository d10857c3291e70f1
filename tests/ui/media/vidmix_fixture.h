// The picture-composition tab on the page test bench, inside the conference control panel's
// window: the room's conference state and record scripted on the terminal's fakes, the server's
// composition, endpoints and conference lists scripted on the server client's fakes; the
// requests, posts, boxes, cases and message-log lines recorded.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/CommonInterface.h"
#include "app/PageLinks.h"
#include "app/UIMsgDef.h"
#include "duilib/ControlUI.h"
#include "duilib/ListUI.h"
#include "duilib/OptionUI.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/SlideTabLayoutUI.h"
#include "duilib/TileLayoutUI.h"
#include "protocol/qvxrecordutil.h"
#include "protocol/uimsgid.h"
#include "tests/common/notify.h"
#include "tests/ui/pagebench/PanelBenchTest.h"
#include "ui/conference/ConfCtrlLogic.h"
#include "ui/media/VideoMixLogic.h"
#include "win32/window.h"

namespace vidmix_test {

inline constexpr wchar_t kPanel[] = L"ConfCtrlDlg";
inline constexpr char kE164[] = "0512345";

struct TMember {
    uint16_t type;
    uint16_t chn;
    const char* mtId = "";
};

inline TUrlMxrInfo Mxr(uint16_t mode, int32_t layout, int32_t broadcast = 0,
                       std::vector<TMember> members = {}) {
    TUrlMxrInfo m{};
    m.wMode = mode;
    m.nLayout = layout;
    m.nBroadcast = broadcast;
    for (size_t i = 0; i < members.size() && i < URL_MAX_MEMBERS; ++i) {
        m.atMember[i].wMemberType = members[i].type;
        m.atMember[i].wChnIdx = members[i].chn;
        QvxSetText(m.atMember[i].achMtId, members[i].mtId);
    }
    m.wMemberNum = static_cast<uint16_t>(members.size());
    return m;
}

class VidMixFixture : public pagebench::PanelBenchTest {
protected:
    void SetUp() override {
        PanelBenchTest::SetUp();
        RecordLog();
        SetConf(2);
        SetServerConfType(0);
        SetMxr(Mxr(0, 0));
        m_bench.Open(kPanel);
        ASSERT_NO_FATAL_FAILURE(ShowTab(2));
        CCommonInterface::GetInstance()->m_bVidMixOn = 0;
        m_bench.ClearPosts();
    }
    void TearDown() override {
        CloseMenu();
        PanelBenchTest::TearDown();
    }

    CVideoMixLogic& Tab() { return *CVideoMixLogic::GetInstance(); }

    // The room's conference: call type (0: not in a conference) and its E164 number.
    void SetConf(int callType, const std::string& e164 = kE164) {
        TQemConfInfo conf;
        QvxSetText(conf.m_achConfE164, e164);
        SetCall(callType, conf);
    }
    // The server's ongoing entry of the conference (FindStartConf) with that conf_type.
    void SetServerConfType(uint16_t type, const char* confId = kE164) {
        TUrlConfInfo c{};
        QvxSetText(c.achConfId, confId);
        c.wConfType = type;
        Fakes().serverConf.Set("FindStartConf", c);
        Fakes().serverConf.Set("FindStartConf.result", 0);
    }
    void SetMxr(const TUrlMxrInfo& mxr) { Fakes().serverConf.Set("GetMxrsInfo", mxr); }
    // The server's refreshed composition arrives.
    void Fresh(const TUrlMxrInfo& mxr) {
        SetMxr(mxr);
        m_bench.Post(UI_FRESH_CONF_MXRS_NTY, 0, 0);
    }
    void SetMts(const std::vector<std::pair<const char*, const char*>>& mts) {
        std::vector<TUrlMtInfo> list;
        for (const auto& [id, alias] : mts) {
            TUrlMtInfo mt{};
            mt.wOnline = 1;
            QvxSetText(mt.achMtId, id);
            QvxSetText(mt.achAlias, alias);
            list.push_back(mt);
        }
        Fakes().serverConf.Set("GetConfMtList", list);
    }

    size_t Count(const char* op) { return Fakes().serverConf.Count(op); }
    TUrlMxrInfo LastChange() {
        return Fakes().serverConf.Last("ChangeConfMxrs").Arg<TUrlMxrInfo>(1);
    }
    std::string LastConfId(const char* op) {
        const auto id = Fakes().serverConf.Last(op).Arg<TUrlConfMtId>(0);
        return std::string(QvxFieldText(id.achConfId));
    }

    DuiLib::CTileLayoutUI* Area() {
        DuiLib::CControlUI* c = m_bench.Find(kPanel, L"MixCfgList");
        return c != nullptr ? static_cast<DuiLib::CTileLayoutUI*>(c->GetInterface(L"TileLayout"))
                            : nullptr;
    }
    int ItemCount() { return Area()->GetCount(); }
    DuiLib::CControlUI* Item(int k) { return Area()->GetItemAt(k); }
    DuiLib::CControlUI* InItem(int k, const wchar_t* name) {
        return Pm()->FindSubControlByName(Item(k), name);
    }
    std::wstring ItemText(int k) { return InItem(k, L"txtMixName")->GetText(); }
    // A button of channel item k tapped.
    void TapInItem(int k, const wchar_t* name) {
        DuiLib::CControlUI* c = InItem(k, name);
        ASSERT_NE(c, nullptr);
        zel_test::Notify(*Pm(), c, L"click");
        m_bench.Pump();
    }
    // The channel menu closed (as a tap on one of its entries closes it).
    void CloseMenu() {
        CVideoMixLogic* tab = CVideoMixLogic::GetInstance();
        if (tab != nullptr && tab->GetMenuWnd() != nullptr && win32::IsWindow(tab->GetMenuWnd()))
            win32::DestroyWindow(tab->GetMenuWnd());
        m_bench.Pump();
    }
    // An entry of the channel menu with that tag tapped (sent through the panel as the menu
    // sends it).
    void MenuCommand(int tag) {
        CloseMenu();
        DuiLib::CControlUI entry;
        entry.SetName(kVmVideoMixMenuBut);
        entry.SetTag(static_cast<DuiLib::UINT_PTR>(tag));
        // The entry belongs to no window, so the kit takes it for gone.
        zel_test::NotifyMayRemove(*Pm(), &entry, L"click");
        m_bench.Pump();
    }

    // The tab's cases applied from index `from` on.
    std::vector<std::wstring> TabCases(size_t from = 0) {
        std::vector<std::wstring> out;
        for (size_t i = from; i < m_bench.Cases().size(); ++i) {
            const std::wstring& c = m_bench.Cases()[i].strCase;
            if (c.rfind(L"caseVidMix", 0) == 0) out.push_back(c);
        }
        return out;
    }
    uint32_t VidMixOn() { return CCommonInterface::GetInstance()->m_bVidMixOn; }
};

}  // namespace vidmix_test
