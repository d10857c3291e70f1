// The conference control panel on the page test bench, in a multipoint conference of the
// server: the endpoint list, the actions and the tab strip read the server client's fake
// (its endpoint list, chair, speaker and select-views scripted here) and the terminal's.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "duilib/ControlUI.h"
#include "duilib/OptionUI.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/TouchListUI.h"
#include "app/PageLinks.h"
#include "app/UIMsgDef.h"
#include "protocol/qvxrecordutil.h"
#include "protocol/uimsgid.h"
#include "tests/ui/pagebench/PageBench.h"
#include "ui/conference/ConfCtrlLogic.h"
#include "win32/window.h"

namespace confctrl_test {

inline constexpr wchar_t kPanel[] = L"ConfCtrlDlg";
inline constexpr char kConfE164[] = "0512001";
// The console's login address and the endpoint that is this room.
inline constexpr uint32_t kLoginIp = 0x7F000105;  // 127.0.1.5
inline constexpr char kLoginIpText[] = "127.0.1.5";

struct TMtSpec {
    const char* id;
    const char* alias;
    uint16_t online = 1;
    const char* ip = "";
    const char* e164 = "";
    uint16_t type = 2;
    uint16_t silence = 0;
    uint16_t mute = 0;
    uint16_t dual = 0;
};

inline TUrlMtInfo Mt(const TMtSpec& s) {
    TUrlMtInfo mt{};
    QvxSetText(mt.achMtId, s.id);
    QvxSetText(mt.achAlias, s.alias);
    QvxSetText(mt.achIp, s.ip);
    QvxSetText(mt.achE164, s.e164);
    mt.wOnline = s.online;
    mt.wType = s.type;
    mt.wSilence = s.silence;
    mt.wMute = s.mute;
    mt.wDual = s.dual;
    return mt;
}

class PanelFixture : public ::testing::Test {
protected:
    void SetUp() override {
        m_bench.AttachFakes();
        InConf(2);
        Fakes().session.Set("GetLoginIP", kLoginIp);
        m_bench.Open(kPanel);
    }
    void TearDown() override {
        for (win32::UINT_PTR* id :
             {&g_nConfRefreshTimer, &g_nSelOwnRoomTimer, &g_nDualCheckTimer}) {
            if (*id != 0) win32::KillTimer(nullptr, *id);
            *id = 0;
        }
    }

    pagebench::TBenchFakes& Fakes() { return m_bench.Fakes(); }
    CConfCtrlLogic& Panel() { return *CConfCtrlLogic::GetInstance(); }

    // The room in a conference of the call type (0 not in one).
    void InConf(int callType, std::vector<TDovInfo> rooms = {}) {
        m_status = TWQDovConfStatus{};
        m_status.emState = static_cast<EmCALLSTATE>(callType == 0 ? 0 : 2);
        m_status.m_emCallType = static_cast<EmCallType>(callType);
        Fakes().conf.Set("GetDovConfStatus", static_cast<const TWQDovConfStatus*>(&m_status));
        TQemConfInfo conf;
        conf.m_emCallType = static_cast<EmCallType>(callType);
        QvxSetText(conf.m_achConfE164, kConfE164);
        QvxSetText(conf.m_achConfName, "Board");
        conf.m_vecDovList = std::move(rooms);
        Fakes().qem.Set("GetConfInfo", conf);
        Fakes().session.Set("IsConnected", callType != 0);
    }
    void SetMts(const std::vector<TUrlMtInfo>& mts) {
        Fakes().serverConf.Set("GetConfMtList", mts);
    }
    void SetSpeaker(const TUrlMtInfo& mt) { Fakes().serverConf.Set("GetSpeakerMt", mt); }
    void SetChair(const TUrlMtInfo& mt) { Fakes().serverConf.Set("GetChairManMt", mt); }
    // The chair's answer naming this room (or another endpoint).
    void ChairIs(const TUrlMtInfo& mt) {
        SetChair(mt);
        m_bench.Post(UI_FRESH_CONF_CHAIRMAN_NTY, 1, 0);
    }
    void GiveRights() { ChairIs(Mt({"900", "Own room", 1, kLoginIpText})); }
    void Refresh() { m_bench.Post(UI_REFRESH_DOV_LIST, 0, 0); }

    DuiLib::CPaintManagerUI* Pm() { return m_bench.Pm(kPanel); }
    DuiLib::CTouchListUI* List() {
        DuiLib::CControlUI* c = m_bench.Find(kPanel, L"ConfDovList");
        return c != nullptr ? static_cast<DuiLib::CTouchListUI*>(c->GetInterface(L"TouchList"))
                            : nullptr;
    }
    int RowCount() { return List() != nullptr ? List()->GetCount() : -1; }
    DuiLib::CControlUI* Row(int i) { return List()->GetItemAt(i); }
    DuiLib::CControlUI* InRow(int i, const wchar_t* name) {
        return Pm()->FindSubControlByName(Row(i), name);
    }
    std::wstring RowName(int i) {
        DuiLib::CControlUI* c = InRow(i, L"ConfDovName");
        return c != nullptr ? c->GetText() : L"?";
    }
    std::vector<std::wstring> RowNames() {
        std::vector<std::wstring> out;
        for (int i = 0; i < RowCount(); ++i) out.push_back(RowName(i));
        return out;
    }
    bool ShownInRow(int i, const wchar_t* name) {
        DuiLib::CControlUI* c = InRow(i, name);
        return c != nullptr && c->IsVisible();
    }
    std::wstring TextInRow(int i, const wchar_t* name) {
        DuiLib::CControlUI* c = InRow(i, name);
        return c != nullptr ? c->GetText() : L"?";
    }
    // A tap on a control of a row, or on the row itself (nullptr).
    void TapInRow(int i, const wchar_t* name, const wchar_t* type = L"click") {
        DuiLib::CControlUI* c = name != nullptr ? InRow(i, name) : Row(i);
        ASSERT_NE(c, nullptr);
        (void)Pm()->SendNotify(c, type);
        m_bench.Pump();
    }
    // Checks (or clears) a row's check box as a tap.
    void CheckRow(int i, bool bChecked = true) {
        auto* box =
            static_cast<DuiLib::COptionUI*>(InRow(i, L"BtnConfDovSel")->GetInterface(L"Option"));
        ASSERT_NE(box, nullptr);
        box->Selected(bChecked, true);
        m_bench.Pump();
    }
    bool Visible(const wchar_t* control) {
        DuiLib::CControlUI* c = m_bench.Find(kPanel, control);
        return c != nullptr && c->IsVisible();
    }
    bool Enabled(const wchar_t* control) {
        DuiLib::CControlUI* c = m_bench.Find(kPanel, control);
        return c != nullptr && c->IsEnabled();
    }
    bool Selected(const wchar_t* option) {
        DuiLib::CControlUI* c = m_bench.Find(kPanel, option);
        auto* o =
            c != nullptr ? static_cast<DuiLib::COptionUI*>(c->GetInterface(L"Option")) : nullptr;
        return o != nullptr && o->IsSelected();
    }
    std::wstring Text(const wchar_t* control) { return m_bench.Text(kPanel, control); }
    // The cases applied to the panel from index `from` on, without the rows' own cases
    // ("caseHavenotCtrlpower" is also applied to each row while the room has no rights).
    std::vector<std::wstring> PanelCases(size_t from = 0) {
        static const std::set<std::wstring> rowCases = {
            L"caseParentItem",  L"caseOrdinary",         L"caseQuiet",   L"caseSetQuiet",
            L"caseMute",        L"caseSetMute",          L"caseDual",    L"caseCancelDual",
            L"caseSelectPlay",  L"caseCancelSelectPlay", L"caseListSel", L"caseListNoSel",
            L"caseListDisabled"};
        std::vector<std::wstring> out;
        for (size_t i = from; i < m_bench.Cases().size(); ++i)
            if (m_bench.Cases()[i].strWindow == L"ConfCtrlLayout" &&
                rowCases.count(m_bench.Cases()[i].strCase) == 0)
                out.push_back(m_bench.Cases()[i].strCase);
        return out;
    }
    std::vector<std::wstring> BoxTexts() {
        std::vector<std::wstring> out;
        for (const auto& b : m_bench.Boxes()) out.push_back(b.strText);
        return out;
    }

    pagebench::CPageBench m_bench;
    TWQDovConfStatus m_status{};
};

}  // namespace confctrl_test
