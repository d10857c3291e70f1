// The room overview on the shipped skin's start window, headless: its logic bound to "zel"
// with a recording fake of its services (terminal, server client, windows, message log), the
// screen list built from the real template, the UI clock and the wall clock virtual, TZ fixed.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "app/PageLinks.h"
#include "app/UIDataMgr.h"
#include "duilib/DialogBuilder.h"
#include "duilib/ListUI.h"
#include "duilib/OptionUI.h"
#include "duilib/PaintManagerUI.h"
#include "tests/app/appframe_util.h"
#include "tests/common/notify.h"
#include "tests/ui/conference/dovmanage_fake.h"
#include "tests/win32/test_util.h"
#include "ui/conference/DovManageLogic.h"
#include "uiframe/ControlFunctions.h"
#include "win32/clock.h"
#include "win32/codepage.h"
#include "win32/pump.h"
#include "win32/systime.h"

namespace dovtest {

inline win32::SYSTEMTIME At(int year, int month, int day, int hour, int minute, int second) {
    win32::SYSTEMTIME t{};
    t.wYear = static_cast<uint16_t>(year);
    t.wMonth = static_cast<uint16_t>(month);
    t.wDay = static_cast<uint16_t>(day);
    t.wHour = static_cast<uint16_t>(hour);
    t.wMinute = static_cast<uint16_t>(minute);
    t.wSecond = static_cast<uint16_t>(second);
    return t;
}

// 2026-03-07 09:05:00 UTC in seconds since 1970.
constexpr int64_t kNow = 1772874300;

// Counts the "selectchanged" notifications of the window.
class SelectCounter : public DuiLib::INotifyUI {
public:
    void Notify(DuiLib::TNotifyUI& msg) override {
        if (msg.sType == L"selectchanged") ++count;
    }
    int count = 0;
};

class DovManageTest : public ::testing::Test {
protected:
    void SetUp() override {
        tzset();
        fake_ = FakeDovServices{};
        counter_.count = 0;
        win32::SetClock(&clock_);
        win32::SetSystemTimeSource(&time_);
        apptest::StartAppFrame();
        savedLinks_ = PageLinks();
        pmObj_ = std::make_unique<DuiLib::CPaintManagerUI>();
        pm_ = pmObj_.get();
        DuiLib::CDialogBuilder builder;
        DuiLib::CControlUI* root = builder.Create(L"zel.xml", {}, nullptr, pm_);
        ASSERT_NE(root, nullptr);
        pm_->AttachDialog(root);
        // The overview shown, as the frame shows it after a login.
        AppFrame::SetControlVisible(false, pm_, L"PageLogin");
        AppFrame::SetControlVisible(true, pm_, L"PageDovManage");
        logic_ = std::make_unique<CDovManageLogic>(fake_);
        logic_->SetPaintManager(pm_);
        pm_->AddNotifier(logic_.get());
        pm_->AddNotifier(&counter_);
    }
    void TearDown() override {
        if (pm_ != nullptr) {
            pm_->RemoveNotifier(logic_.get());
            pm_->RemoveNotifier(&counter_);
        }
        logic_.reset();
        pmObj_.reset();
        PageLinks() = savedLinks_;
        apptest::EndAppFrame();
        win32::PumpUntilIdle();
        win32::SetSystemTimeSource(nullptr);
        win32::SetClock(nullptr);
    }

    // The list built as the frame's "windowinit" builds it, with these screen records.
    void Build(std::vector<TScreenPosInfo> screens = {Screen(0, emPic_Local, "Left"),
                                                      Screen(1, emPic_Local, "Middle"),
                                                      Screen(2, emPic_Local, "Right")}) {
        fake_.screens = std::move(screens);
        logic_->InitScreenList();
    }

    DuiLib::CControlUI* Control(std::wstring_view name, DuiLib::CControlUI* parent = nullptr) {
        return AppFrame::FindControl(pm_, name, parent);
    }
    DuiLib::CListUI* List() { return dynamic_cast<DuiLib::CListUI*>(Control(L"DovScreenList")); }
    DuiLib::CControlUI* Item(int k) { return List()->GetItemAt(k); }
    std::wstring Text(const wchar_t* name, DuiLib::CControlUI* parent = nullptr) {
        return AppFrame::GetControlText(pm_, name, parent);
    }
    std::wstring ItemText(int k) { return Text(L"lbScreenText", Item(k)); }
    std::wstring ItemTip(int k) { return Text(L"lbscreentip", Item(k)); }
    std::wstring ItemImage(int k) { return Control(L"imgScreenPic", Item(k))->GetBkImage(); }
    bool Visible(const wchar_t* name, DuiLib::CControlUI* parent = nullptr) {
        DuiLib::CControlUI* c = Control(name, parent);
        return c != nullptr && c->IsVisible();
    }
    DuiLib::COptionUI* Option(int k, const wchar_t* name) {
        return dynamic_cast<DuiLib::COptionUI*>(Control(name, Item(k)));
    }
    bool Checked(int k, const wchar_t* name) { return Option(k, name)->IsSelected(); }
    // The option tapped (its "selectchanged" raised) to the new state.
    void Tap(int k, const wchar_t* name, bool bChecked) { Option(k, name)->Selected(bChecked); }
    void ClickItem(int k) { zel_test::Notify(*pm_, Item(k), L"itemclick"); }
    void Click(const wchar_t* name, DuiLib::CControlUI* parent = nullptr) {
        zel_test::Notify(*pm_, Control(name, parent), L"click");
    }
    void Send(uint32_t msg, DuiLib::WPARAM w = 0, DuiLib::LPARAM l = 0) {
        bool handled = false;
        logic_->MessageHandler(msg, w, l, handled);
    }
    // Enters the conference of the fake's records (UI_CONF_STATE_NTY).
    void Enter(EmCallType type = emCallType_Conf) {
        fake_.InConf(type);
        Send(0x942);
    }
    void Leave() {
        fake_.status.emState = em_CALL_IDLE;
        Send(0x942);
    }
    // Selects screen k by a tap.
    void Select(int k) {
        ClickItem(k);
        ASSERT_EQ(logic_->GetSelScreen(), k);
    }
    // The "selectchanged" notifications the options raised since the fixture started.
    int SelectChanges() const { return counter_.count; }

    win32::VirtualClock clock_;
    win32::FakeSystemTime time_{At(2026, 3, 7, 9, 5, 0)};
    win32_test::ScopedEnv tz_{"TZ", std::string("UTC")};
    std::unique_ptr<DuiLib::CPaintManagerUI> pmObj_;
    DuiLib::CPaintManagerUI* pm_ = nullptr;
    FakeDovServices fake_;
    std::unique_ptr<CDovManageLogic> logic_;
    SelectCounter counter_;
    TPageLinks savedLinks_;
};

}  // namespace dovtest
