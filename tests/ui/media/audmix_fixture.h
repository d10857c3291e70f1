// The discussion tab on the page test bench, inside the conference control panel's window, with
// the terminal's multipoint conference controller scripted: the conference record (rooms,
// discussion list and flags, speaker, chair), the results of the commands; the message log's
// lines and the message boxes recorded.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/PageLinks.h"
#include "app/UIMsgDef.h"
#include "duilib/ButtonUI.h"
#include "duilib/ControlUI.h"
#include "duilib/OptionUI.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/SlideTabLayoutUI.h"
#include "duilib/TouchListUI.h"
#include "protocol/qvxrecordutil.h"
#include "protocol/uimsgid.h"
#include "tests/common/notify.h"
#include "tests/ui/pagebench/PanelBenchTest.h"
#include "ui/conference/ConfCtrlLogic.h"
#include "ui/media/AudMixLogic.h"
#include "win32/window.h"

namespace audmix_test {

inline constexpr wchar_t kPanel[] = L"ConfCtrlDlg";

struct TRoom {
    uint16_t id;
    const char* name;  // GBK
    uint16_t screens = 1;
    uint32_t online = 1;
    uint32_t type = 1;
};

inline TDovInfo Dov(const TRoom& r) {
    TDovInfo d{};
    d.m_wEpID = r.id;
    QvxSetText(d.m_achRoomName, r.name);
    d.m_wSpeakerNum = r.screens;
    d.m_bOnline = r.online;
    d.m_emEpType = static_cast<EmWQEndpointType>(r.type);
    return d;
}

// n single-screen rooms with ids 1..n, named "R1".."Rn".
inline std::vector<TRoom> Rooms(int n, uint16_t screens = 1) {
    static std::vector<std::string> names;
    names.resize(64);
    std::vector<TRoom> out;
    for (int i = 1; i <= n; ++i) {
        names[static_cast<size_t>(i)] = "R" + std::to_string(i);
        out.push_back({static_cast<uint16_t>(i), names[static_cast<size_t>(i)].c_str(), screens});
    }
    return out;
}

class AudMixFixture : public pagebench::PanelBenchTest {
protected:
    void SetUp() override {
        PanelBenchTest::SetUp();
        RecordLog();
        SetConf(2, {});
        m_bench.Open(kPanel);
        // The discussion's page of the panel in front (the slide runs on the virtual clock).
        ASSERT_NO_FATAL_FAILURE(ShowTab(10));
    }

    CAudMixLogic& Tab() { return *CAudMixLogic::GetInstance(); }

    // The conference record: call type (0: not in a conference), the rooms, the terminal's
    // discussion list, its flags, the speaker, the chair's name.
    void SetConf(int callType, const std::vector<TRoom>& rooms, std::vector<uint16_t> members = {},
                 bool started = false, bool vac = false, uint16_t speaker = 0xFFFF,
                 const char* chair = "", uint16_t confId = 7) {
        TQemConfInfo conf;
        conf.m_wConfID = confId;
        conf.m_wSpeaker = speaker;
        QvxSetText(conf.m_tChairAlias.m_abyAlias, chair);
        for (const TRoom& r : rooms) conf.m_vecDovList.push_back(Dov(r));
        for (uint16_t& id : conf.m_tAuxMixList.m_awList) id = 0xFFFF;
        for (size_t i = 0; i < members.size() && i < 27; ++i)
            conf.m_tAuxMixList.m_awList[i] = members[i];
        conf.m_bDiscussStart = started ? 1 : 0;
        conf.m_bDiscussVacOn = vac ? 1 : 0;
        m_conf = SetCall(callType, conf);
    }
    // The terminal's discussion notice.
    void Notice() { m_bench.Post(UI_AUD_MIX_UPDATE_NTY, 0, 0); }
    // The conference with members 1..n (rooms 1..total) and the notice.
    void Members(int n, bool started = false, uint16_t screens = 1, int total = 0) {
        std::vector<uint16_t> ids;
        for (int i = 1; i <= n; ++i) ids.push_back(static_cast<uint16_t>(i));
        SetConf(2, Rooms(total > n ? total : n, screens), ids, started);
        Notice();
    }

    DuiLib::CSlideTabLayoutUI* Slide() {
        DuiLib::CControlUI* c = m_bench.Find(kPanel, L"ConfDiscussSlidetab");
        return c != nullptr
                   ? static_cast<DuiLib::CSlideTabLayoutUI*>(c->GetInterface(L"SlideTabLayout"))
                   : nullptr;
    }
    int PageCount() { return Slide()->GetCount(); }
    DuiLib::CTouchListUI* Page(int p) {
        DuiLib::CControlUI* c = Slide()->GetItemAt(p);
        return c != nullptr ? static_cast<DuiLib::CTouchListUI*>(c->GetInterface(L"TouchList"))
                            : nullptr;
    }
    std::vector<int> RowsPerPage() {
        std::vector<int> out;
        for (int p = 0; p < PageCount(); ++p) out.push_back(Page(p)->GetCount());
        return out;
    }
    DuiLib::CControlUI* Row(int p, int r) { return Page(p)->GetItemAt(r); }
    DuiLib::CControlUI* InRow(int p, int r, const wchar_t* name) {
        return Pm()->FindSubControlByName(Row(p, r), name);
    }
    std::wstring RowName(int p, int r) { return InRow(p, r, L"lbconfName")->GetText(); }
    void TapInRow(int p, int r, const wchar_t* name, const wchar_t* type = L"click") {
        DuiLib::CControlUI* c = name != nullptr ? InRow(p, r, name) : Row(p, r);
        ASSERT_NE(c, nullptr);
        zel_test::Notify(*Pm(), c, type);
        m_bench.Pump();
    }
    void TapRow(int p, int r) { TapInRow(p, r, nullptr, L"itemclick"); }
    // The speaker button's normal and pushed images of a row.
    std::wstring SpeakerImages(int p, int r) {
        auto* b =
            static_cast<DuiLib::CButtonUI*>(InRow(p, r, L"btnSpeaker")->GetInterface(L"Button"));
        return b != nullptr ? b->GetNormalImage() + L"|" + b->GetPushedImage() : L"?";
    }
    // The discussion's cases applied from index `from` on.
    std::vector<std::wstring> TabCases(size_t from = 0) {
        std::vector<std::wstring> out;
        for (size_t i = from; i < m_bench.Cases().size(); ++i) {
            const std::wstring& c = m_bench.Cases()[i].strCase;
            if (c.rfind(L"caseDiscList", 0) == 0 || c == L"caseSpeaker" || c == L"caseNoSpeaker" ||
                c == L"caseMonitor" || c == L"caseStudio" || c == L"caseOrdinary")
                out.push_back(c);
        }
        return out;
    }
    // The ids of a sent discussion list (27 places).
    static std::vector<uint16_t> Ids(const TConfAuxMixInfo& info) {
        std::vector<uint16_t> out;
        for (uint16_t id : info.m_atAuxMixList.m_awList)
            if (id != 0xFFFF) out.push_back(id);
        return out;
    }
    std::vector<std::wstring> MemberNames() {
        std::vector<std::wstring> out;
        for (const TDiscussMember& m : Tab().GetMembers()) out.push_back(m.m_strName);
        return out;
    }

    TQemConfInfo m_conf;
};

}  // namespace audmix_test
