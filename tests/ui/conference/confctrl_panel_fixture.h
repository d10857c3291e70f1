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
#include "tests/common/notify.h"
#include "tests/ui/pagebench/RowOfEntry.h"
#include "tests/ui/pagebench/PanelBenchTest.h"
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

class PanelFixture : public pagebench::PanelBenchTest {
protected:
    void SetUp() override {
        PanelBenchTest::SetUp();
        InConf(2);
        Fakes().session.Set("GetLoginIP", kLoginIp);
        m_bench.Open(kPanel);
    }

    CConfCtrlLogic& Panel() { return *CConfCtrlLogic::GetInstance(); }

    // The room in a conference of the call type (0 not in one).
    void InConf(int callType, std::vector<TDovInfo> rooms = {}) {
        TQemConfInfo conf;
        QvxSetText(conf.m_achConfE164, kConfE164);
        QvxSetText(conf.m_achConfName, "Board");
        conf.m_vecDovList = std::move(rooms);
        SetCall(callType, conf);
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

    DuiLib::CTouchListUI* List() {
        DuiLib::CControlUI* c = m_bench.Find(kPanel, L"ConfDovList");
        return c != nullptr ? static_cast<DuiLib::CTouchListUI*>(c->GetInterface(L"TouchList"))
                            : nullptr;
    }
    int RowCount() { return List() != nullptr ? List()->GetEntryCount() : -1; }
    DuiLib::CControlUI* Row(int i) { return pagebench::RowOfEntry(List(), i); }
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
        zel_test::Notify(*Pm(), c, type);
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
};

}  // namespace confctrl_test
