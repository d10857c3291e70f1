// The audio-mix tab on the page test bench, inside the conference control panel's window with
// all of the panel's logics: the room in a multipoint conference, the server client's endpoint
// list, mix record, speaker and voice activation scripted, the terminal's mix records scripted;
// the message log's lines, the message boxes and the links recorded.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/PageLinks.h"
#include "app/UIMsgDef.h"
#include "duilib/ButtonUI.h"
#include "duilib/ControlUI.h"
#include "duilib/ListUI.h"
#include "duilib/OptionUI.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/SlideTabLayoutUI.h"
#include "duilib/TouchListUI.h"
#include "protocol/qvxrecordutil.h"
#include "protocol/uimsgid.h"
#include "tests/ui/pagebench/PanelBenchTest.h"
#include "ui/conference/ConfCtrlLogic.h"
#include "ui/media/ConfMixLogic.h"
#include "win32/window.h"

namespace confmix_test {

inline constexpr wchar_t kPanel[] = L"ConfCtrlDlg";
inline constexpr char kConfE164[] = "0512001";

struct TMtSpec {
    const char* id;
    const char* alias;  // GBK
    uint16_t online = 1;
    const char* ip = "";
    const char* e164 = "";
};

inline TUrlMtInfo Mt(const TMtSpec& s) {
    TUrlMtInfo mt;
    QvxZeroRecord(mt);
    QvxSetText(mt.achMtId, s.id);
    QvxSetText(mt.achAlias, s.alias);
    QvxSetText(mt.achIp, s.ip);
    QvxSetText(mt.achE164, s.e164);
    mt.wOnline = s.online;
    return mt;
}

inline TUrlMixInfo Mix(uint16_t mode, const std::vector<std::string>& ids, int count = -1) {
    TUrlMixInfo mix;
    mix.Clear();
    mix.wMode = mode;
    for (size_t i = 0; i < ids.size() && i < URL_MAX_MEMBERS; ++i)
        QvxSetText(mix.aachMtId[i], ids[i]);
    mix.wMemberNum = static_cast<uint16_t>(count >= 0 ? count : static_cast<int>(ids.size()));
    return mix;
}

// The ids of a mix record's first `count` slots.
inline std::vector<std::string> Slots(const TUrlMixInfo& mix, size_t count) {
    std::vector<std::string> out;
    for (size_t i = 0; i < count && i < URL_MAX_MEMBERS; ++i)
        out.emplace_back(QvxFieldText(mix.aachMtId[i]));
    return out;
}

// Four endpoints: A, B and D online, C offline.
inline std::vector<TUrlMtInfo> FourMts() {
    return {Mt({"mt-a", "Alpha", 1, "10.0.0.1", "1001"}),
            Mt({"mt-b", "Bravo", 1, "10.0.0.2", "1002"}),
            Mt({"mt-c", "Charlie", 0, "10.0.0.3", "1003"}),
            Mt({"mt-d", "Delta", 1, "10.0.0.4", "1004"})};
}

class ConfMixFixture : public pagebench::PanelBenchTest {
protected:
    void SetUp() override {
        PanelBenchTest::SetUp();
        RecordLog();
        InConf(true);
        SetServerMix(Mix(0, {}));
        m_bench.Open(kPanel);
        // The audio mix's page of the panel in front (the slide runs on the virtual clock).
        ASSERT_NO_FATAL_FAILURE(ShowTab(1));
    }

    CConfMixLogic& Tab() { return *CConfMixLogic::GetInstance(); }

    // The room in a multipoint conference (or in none).
    void InConf(bool bIn) {
        TQemConfInfo conf;
        QvxSetText(conf.m_achConfE164, kConfE164);
        SetCall(bIn ? 2 : 0, conf);
    }
    // The server's endpoints, and the refresh that the panel's fetch ends with.
    void SetMts(const std::vector<TUrlMtInfo>& mts, bool bRefresh = true) {
        Fakes().serverConf.Set("GetConfMtList", mts);
        if (bRefresh) m_bench.Post(UI_REFRESH_DOV_LIST, 0, 0);
    }
    void SetServerMix(const TUrlMixInfo& mix) { Fakes().serverConf.Set("GetMixInfo", mix); }
    // The server's mix record and its notice.
    void ServerNotice(const TUrlMixInfo& mix) {
        SetServerMix(mix);
        m_bench.Post(UI_CLOUD_CONF_MIX_NTY, 0, 0);
    }
    void SetSpeaker(const char* id) {
        TUrlMtInfo mt;
        QvxZeroRecord(mt);
        QvxSetText(mt.achMtId, id);
        Fakes().serverConf.Set("GetSpeakerMt", mt);
    }
    void SetVad(uint16_t state, uint16_t interval) {
        Fakes().serverConf.Set("GetVadState", TUrlVadInfo{state, interval});
    }
    // The terminal's mix mode and its notice.
    void TerminalNotice(int mode) {
        TWqAudMixInfo info;
        info.m_wConfId = 7;
        info.m_emMode = static_cast<EmAudMixMode>(mode);
        Fakes().conf.Set("GetAudMixInfo", info);
        m_bench.Post(UI_CONF_MIX_STATE_NTY, 0, 0);
    }
    // A custom list held while no mix runs: the server reports it once, then ends.
    void CustomList(const std::vector<std::string>& ids) {
        ServerNotice(Mix(2, ids));
        ServerNotice(Mix(0, {}));
    }

    DuiLib::CListUI* List() {
        DuiLib::CControlUI* c = m_bench.Find(kPanel, L"MixList");
        return c != nullptr ? static_cast<DuiLib::CListUI*>(c->GetInterface(L"List")) : nullptr;
    }
    int RowCount() { return List()->GetCount(); }
    std::wstring InRow(int i, const wchar_t* name) {
        DuiLib::CControlUI* c = Pm()->FindSubControlByName(List()->GetItemAt(i), name);
        return c != nullptr ? c->GetText() : L"?";
    }
    // Each row as "number name".
    std::vector<std::wstring> Rows() {
        std::vector<std::wstring> out;
        for (int i = 0; i < RowCount(); ++i)
            out.push_back(InRow(i, L"lbMixNum") + L" " + InRow(i, L"lbMixName"));
        return out;
    }
    DuiLib::CTouchListUI* SelList() {
        DuiLib::CControlUI* c = m_bench.Find(kPanel, L"MixDovConfList");
        return c != nullptr ? static_cast<DuiLib::CTouchListUI*>(c->GetInterface(L"TouchList"))
                            : nullptr;
    }
    std::vector<std::wstring> SelRows() {
        std::vector<std::wstring> out;
        for (int i = 0; i < SelList()->GetCount(); ++i) {
            DuiLib::CControlUI* c =
                Pm()->FindSubControlByName(SelList()->GetItemAt(i), L"ConfDovName");
            out.push_back(c != nullptr ? c->GetText() : L"?");
        }
        return out;
    }
    // Checks or clears a row's box of the selection page, as a tap.
    void CheckSelRow(int i, bool bChecked) {
        DuiLib::CControlUI* c =
            Pm()->FindSubControlByName(SelList()->GetItemAt(i), L"BtnConfDovSel");
        ASSERT_NE(c, nullptr);
        static_cast<DuiLib::COptionUI*>(c->GetInterface(L"Option"))->Selected(bChecked, true);
        m_bench.Pump();
    }
    std::vector<std::string> CheckedIds() {
        std::vector<std::string> out;
        for (const TUrlMtInfo& mt : Tab().GetCheckedMts())
            out.emplace_back(QvxFieldText(mt.achMtId));
        return out;
    }
    // The start button's normal and pushed images.
    std::wstring StartImages() {
        auto* b = static_cast<DuiLib::CButtonUI*>(
            m_bench.Find(kPanel, L"BtnConfMixStart")->GetInterface(L"Button"));
        return b != nullptr ? b->GetNormalImage() + L"|" + b->GetPushedImage() : L"?";
    }
    static std::wstring StopLook() {
        return std::wstring(kMixStopSelectImage) + L"|" + kMixStopNormalImage;
    }
    static std::wstring StartLook() {
        return std::wstring(kMixStartSelectImage) + L"|" + kMixStartNormalImage;
    }
    // The tab's two cases applied from index `from` on.
    std::vector<std::wstring> TabCases(size_t from = 0) {
        std::vector<std::wstring> out;
        for (size_t i = from; i < m_bench.Cases().size(); ++i) {
            const std::wstring& c = m_bench.Cases()[i].strCase;
            if (c == L"caseShowListLayout" || c == L"caseShowNoListLayout") out.push_back(c);
        }
        return out;
    }
    // The server's mix requests, by name, in order.
    std::vector<std::string> MixRequests() {
        std::vector<std::string> out;
        for (const std::string& n : Fakes().serverConf.Names())
            if (n == "StartConfMix" || n == "EndConfMix" || n == "AddConfMixMembers" ||
                n == "DelConfMixMembers")
                out.push_back(n);
        return out;
    }
    // A tap on a row of the mix list: its "itemselect" with the row's index.
    void Pick(int row) {
        ASSERT_TRUE(
            m_bench.Notify(kPanel, L"MixList", L"itemselect", static_cast<win32::WPARAM>(row)));
    }
};

}  // namespace confmix_test
