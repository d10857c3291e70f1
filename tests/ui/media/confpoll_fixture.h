// The poll and roll-call tabs on the page test bench, inside the conference control panel's
// window (the poll tab in front unless a test says otherwise): the room's
// conference (the terminal's record with its rooms), the server's endpoints, chair, poll state and
// members scripted on the fakes; the message log's lines and the message boxes recorded.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/PageLinks.h"
#include "app/UIMsgDef.h"
#include "duilib/ButtonUI.h"
#include "duilib/ComboUI.h"
#include "duilib/ControlUI.h"
#include "duilib/ListUI.h"
#include "duilib/OptionUI.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/SlideTabLayoutUI.h"
#include "duilib/TouchListUI.h"
#include "protocol/qvxrecordutil.h"
#include "protocol/uimsgid.h"
#include "serverclient/urlconfrecords.h"
#include "tests/ui/pagebench/PanelBenchTest.h"
#include "tests/ui/pagebench/RowOfEntry.h"
#include "ui/conference/ConfCtrlLogic.h"
#include "ui/media/ConfPollLogic.h"
#include "win32/window.h"

namespace confpoll_test {

inline constexpr wchar_t kPanel[] = L"ConfCtrlDlg";
inline constexpr int kPollPage = 3;
inline constexpr int kRollPage = 11;
// The background of a room's row: offline, and the room being polled (0: the list's own).
inline constexpr uint32_t kOfflineRowColour = 0xFF40546C;
inline constexpr uint32_t kPolledRowColour = 0xFF379FDB;

// A server endpoint: mt_id, alias, online, E164, IP.
inline TUrlMtInfo Mt(const char* id, const char* alias, uint16_t online = 1, const char* e164 = "",
                     const char* ip = "") {
    TUrlMtInfo mt{};
    std::strncpy(mt.achMtId, id, sizeof mt.achMtId - 1);
    std::strncpy(mt.achAlias, alias, sizeof mt.achAlias - 1);
    std::strncpy(mt.achE164, e164, sizeof mt.achE164 - 1);
    std::strncpy(mt.achIp, ip, sizeof mt.achIp - 1);
    mt.wOnline = online;
    return mt;
}

inline TUrlPollInfo Poll(uint16_t state, uint16_t keep = 30, uint16_t mode = 11,
                         const char* cur = "") {
    TUrlPollInfo poll{};
    poll.wState = state;
    poll.wKeepTime = keep;
    poll.wMode = mode;
    std::strncpy(poll.achCurMtId, cur, sizeof poll.achCurMtId - 1);
    return poll;
}

class ConfPollFixture : public pagebench::PanelBenchTest {
protected:
    void SetUp() override {
        PanelBenchTest::SetUp();
        RecordLog();
        SetConf(true, 0);
        SetPoll(Poll(0));
        m_bench.Open(kPanel);
        ASSERT_NO_FATAL_FAILURE(ShowTab(m_nPage));
    }

    CConfPollLogic& Tab() { return *CConfPollLogic::GetInstance(); }

    // The room's conference: in it or not, and the terminal's rooms 1..rooms ("R1".."Rn"; the
    // ids listed in offline are offline).
    void SetConf(bool bInConf, int rooms, std::vector<uint16_t> offline = {},
                 const char* chair = "") {
        TQemConfInfo conf;
        conf.m_wConfID = 7;
        QvxSetText(conf.m_achConfE164, "7001");
        QvxSetText(conf.m_tChairAlias.m_abyAlias, chair);
        for (int i = 1; i <= rooms; ++i) {
            TDovInfo d{};
            d.m_wEpID = static_cast<uint16_t>(i);
            QvxSetText(d.m_achRoomName, ("R" + std::to_string(i)).c_str());
            d.m_bOnline = 1;
            for (uint16_t id : offline)
                if (id == i) d.m_bOnline = 0;
            conf.m_vecDovList.push_back(d);
        }
        SetCall(bInConf ? 2 : 0, conf);
    }
    // The server's endpoints and chair.
    void SetServer(const std::vector<TUrlMtInfo>& mts, const TUrlMtInfo& chair = TUrlMtInfo{}) {
        Fakes().serverConf.Set("GetConfMtList", mts);
        Fakes().serverConf.Set("GetChairManMt", chair);
    }
    void SetPoll(const TUrlPollInfo& poll, std::vector<std::string> members = {}) {
        Fakes().serverConf.Set("GetPollInfo", poll);
        Fakes().serverConf.Set("GetPollMemberList", members);
    }

    // ---- the candidate page ----
    DuiLib::CTouchListUI* Candidates() {
        DuiLib::CControlUI* c = m_bench.Find(kPanel, L"PollDovConfList");
        return static_cast<DuiLib::CTouchListUI*>(c->GetInterface(L"TouchList"));
    }
    // The row of candidate i (the page makes rows for the candidates in view only).
    DuiLib::CControlUI* Candidate(int i) { return pagebench::RowOfEntry(Candidates(), i); }
    std::vector<std::wstring> CandidateNames() {
        std::vector<std::wstring> out;
        for (int i = 0; i < Candidates()->GetEntryCount(); ++i)
            out.push_back(Pm()->FindSubControlByName(Candidate(i), L"ConfDovName")->GetText());
        return out;
    }
    void Check(int row, bool bChecked) {
        DuiLib::CControlUI* c = Pm()->FindSubControlByName(Candidate(row), L"BtnConfDovSel");
        ASSERT_NE(c, nullptr);
        static_cast<DuiLib::COptionUI*>(c->GetInterface(L"Option"))->Selected(bChecked, true);
        m_bench.Pump();
    }
    void Search(const wchar_t* text) {
        m_bench.SetText(kPanel, L"EdtPSearch", text);
        m_bench.Notify(kPanel, L"EdtPSearch", L"textchanged");
    }
    // Opens the candidate page, checks the rows and confirms.
    void AddRows(std::vector<int> rows) {
        m_bench.Click(kPanel, L"BtnAddPoll");
        for (int r : rows) Check(r, true);
        m_bench.Click(kPanel, L"BtnPSelOK");
    }

    // ---- the poll list ----
    DuiLib::CListUI* List() {
        return static_cast<DuiLib::CListUI*>(
            m_bench.Find(kPanel, L"PollList")->GetInterface(L"List"));
    }
    std::wstring RowText(int row, const wchar_t* label) {
        return Pm()->FindSubControlByName(List()->GetItemAt(row), label)->GetText();
    }
    std::vector<std::wstring> RowNames() {
        std::vector<std::wstring> out;
        for (int i = 0; i < List()->GetCount(); ++i) out.push_back(RowText(i, L"lbPollName"));
        return out;
    }
    std::vector<std::wstring> RowNumbers() {
        std::vector<std::wstring> out;
        for (int i = 0; i < List()->GetCount(); ++i) out.push_back(RowText(i, L"lbPollNum"));
        return out;
    }
    std::vector<uint32_t> RowColors() {
        std::vector<uint32_t> out;
        for (int i = 0; i < List()->GetCount(); ++i)
            out.push_back(List()->GetItemAt(i)->GetBkColor());
        return out;
    }
    std::vector<std::string> PollIds() {
        std::vector<std::string> out;
        for (const TUrlMtInfo& mt : Tab().GetPollMt()) out.emplace_back(mt.achMtId);
        return out;
    }

    std::wstring Images(const wchar_t* button) {
        auto* b =
            static_cast<DuiLib::CButtonUI*>(m_bench.Find(kPanel, button)->GetInterface(L"Button"));
        return b->GetNormalImage() + L"|" + b->GetPushedImage();
    }
    int ComboSel() {
        return static_cast<DuiLib::CComboUI*>(
                   m_bench.Find(kPanel, L"ComboPollTime")->GetInterface(L"Combo"))
            ->GetCurSel();
    }

    int m_nPage = kPollPage;  // the panel's page in front
};

}  // namespace confpoll_test
