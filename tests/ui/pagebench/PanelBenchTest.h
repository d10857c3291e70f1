// The fixture of the conference control panel's tests on the page test bench: the bench with its
// fakes attached, the room's call as the fakes report it (SetCall), the message log recorded
// (RecordLog), a tab of the panel brought in front (ShowTab), the panel's controls read by name,
// and the panel's timers killed after each test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/PageLinks.h"
#include "duilib/ControlUI.h"
#include "duilib/OptionUI.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/SlideTabLayoutUI.h"
#include "tests/ui/pagebench/PageBench.h"
#include "ui/conference/ConfCtrlLogic.h"
#include "win32/window.h"

namespace pagebench {

inline constexpr wchar_t kPanelWindow[] = L"ConfCtrlDlg";

class PanelBenchTest : public ::testing::Test {
protected:
    void SetUp() override { m_bench.AttachFakes(); }
    void TearDown() override {
        for (win32::UINT_PTR* id :
             {&g_nConfRefreshTimer, &g_nSelOwnRoomTimer, &g_nDualCheckTimer}) {
            if (*id != 0) win32::KillTimer(nullptr, *id);
            *id = 0;
        }
    }

    TBenchFakes& Fakes() { return m_bench.Fakes(); }
    DuiLib::CPaintManagerUI* Pm() { return m_bench.Pm(kPanelWindow); }

    // The room's call of that type (0: none, 2: a multipoint conference) with the conference
    // the terminal reports; that conference, as the fakes report it.
    TQemConfInfo SetCall(int callType, TQemConfInfo conf) {
        m_status = TWQDovConfStatus{};
        m_status.emState = static_cast<EmCALLSTATE>(callType == 0 ? 0 : 2);
        m_status.m_emCallType = static_cast<EmCallType>(callType);
        Fakes().conf.Set("GetDovConfStatus", static_cast<const TWQDovConfStatus*>(&m_status));
        conf.m_emCallType = static_cast<EmCallType>(callType);
        Fakes().qem.Set("GetConfInfo", conf);
        Fakes().session.Set("IsConnected", callType != 0);
        return conf;
    }
    // The messages the pages log go to m_log; none is to be shown as a box.
    void RecordLog() {
        PageLinks().AddMsg = [this](const std::wstring& text, bool bShow) {
            m_log.push_back(text);
            EXPECT_FALSE(bShow);
        };
    }
    // The panel's page of that index in front (the slide runs on the virtual clock).
    void ShowTab(int index) {
        DuiLib::CControlUI* pages = m_bench.Find(kPanelWindow, L"ConfCtrlSlideTab");
        ASSERT_NE(pages, nullptr);
        static_cast<DuiLib::CSlideTabLayoutUI*>(pages->GetInterface(L"SlideTabLayout"))
            ->SelectItem(index);
        m_bench.Advance(500);
    }

    bool Visible(const wchar_t* control) {
        DuiLib::CControlUI* c = m_bench.Find(kPanelWindow, control);
        return c != nullptr && c->IsVisible();
    }
    bool Enabled(const wchar_t* control) {
        DuiLib::CControlUI* c = m_bench.Find(kPanelWindow, control);
        return c != nullptr && c->IsEnabled();
    }
    bool Selected(const wchar_t* option) {
        DuiLib::CControlUI* c = m_bench.Find(kPanelWindow, option);
        auto* o =
            c != nullptr ? static_cast<DuiLib::COptionUI*>(c->GetInterface(L"Option")) : nullptr;
        return o != nullptr && o->IsSelected();
    }
    std::wstring Text(const wchar_t* control) { return m_bench.Text(kPanelWindow, control); }
    // The texts of the boxes the pages asked for, in order.
    std::vector<std::wstring> BoxTexts() {
        std::vector<std::wstring> out;
        for (const auto& b : m_bench.Boxes()) out.push_back(b.strText);
        return out;
    }

    CPageBench m_bench;
    TWQDovConfStatus m_status{};
    std::vector<std::wstring> m_log;
};

}  // namespace pagebench
