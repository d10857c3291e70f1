// The select-to-watch page headless on the page test bench: its logic with a recording fake of
// its services, bound to the real layout "srcselwatch.xml" (rows and screen items from the real
// templates), the virtual clock driving its thread timers.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "duilib/DialogBuilder.h"
#include "duilib/ListUI.h"
#include "duilib/OptionUI.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/TouchListUI.h"
#include "app/PageLinks.h"
#include "app/UIMsgDef.h"
#include "protocol/uimsgid.h"
#include "tests/ui/pagebench/RowOfEntry.h"
#include "tests/common/notify.h"
#include "tests/ui/room/srcselwatch_fake.h"
#include "tests/ui/pagebench/PageBench.h"
#include "ui/room/SrcSelWatchLogic.h"
#include "uiframe/ControlFunctions.h"
#include "win32/codepage.h"

namespace sswtest {

class SrcSelWatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::strncpy(fake.conf.m_achConfE164, "0512100", sizeof fake.conf.m_achConfE164 - 1);
        // The page is shown: a list notice makes its rows at once.
        fake.visible.insert(L"SrcSelWatchDlg");
        fake.avPorts[0] = Port(127, 0, 22, 10, 7000);
        fake.avPorts[1] = Port(127, 0, 22, 10, 7002);
        fake.avPorts[2] = Port(127, 0, 22, 10, 7004);
        pmObj = std::make_unique<DuiLib::CPaintManagerUI>();
        pm = pmObj.get();
        DuiLib::CDialogBuilder builder;
        DuiLib::CControlUI* root = builder.Create(L"srcselwatch.xml", {}, nullptr, pm);
        ASSERT_NE(root, nullptr);
        pm->AttachDialog(root);
        // Laid out on the window's size: the list makes rows for the entries in view.
        root->SetPos(win32::RECT{0, 0, 1920, 1121}, false);
        logic = std::make_unique<CSrcSelWatchLogic>(fake);
        logic->SetPaintManager(pm);
        pm->AddNotifier(logic.get());
    }
    void TearDown() override {
        pm->RemoveNotifier(logic.get());
        logic.reset();
        pmObj.reset();
    }

    // "windowinit", as the window sends it when it is first shown.
    void Init() { Notify(L"SrcSelWatchLayout", L"windowinit"); }
    // The standard conference: the room itself, four others, an offline one, types 7 and 8.
    void StandardMts() {
        fake.mts = {Mt("1", L"赵县", "127.0.22.21", "0512001"),
                    Mt("2", L"本会场", "127.0.22.10", "0512002"),
                    Mt("3", L"北京", "127.0.22.23", "0512003"),
                    Mt("4", L"", "127.0.22.24", "0512004"),
                    Mt("5", L"成都", "127.0.22.25", "0512005", 1, 0),
                    Mt("6", L"监控", "127.0.22.26", "0512006", 7),
                    Mt("7", L"录播", "127.0.22.27", "0512007", 8),
                    Mt("8", L"Alpha", "127.0.22.28", "0512008", 3)};
    }

    DuiLib::CControlUI* Control(std::wstring_view name, DuiLib::CControlUI* parent = nullptr) {
        return AppFrame::FindControl(pm, name, parent);
    }
    DuiLib::CTouchListUI* List() {
        return static_cast<DuiLib::CTouchListUI*>(
            Control(L"ConfInfoList")->GetInterface(L"TouchList"));
    }
    DuiLib::CListUI* Screens() {
        return static_cast<DuiLib::CListUI*>(Control(L"SelConfInfoList")->GetInterface(L"List"));
    }
    DuiLib::CControlUI* Row(int i) { return pagebench::RowOfEntry(List(), i); }
    DuiLib::CControlUI* Screen(int i) { return Screens()->GetItemAt(i); }
    std::wstring RowName(int i) { return AppFrame::GetControlText(pm, L"AddrEntryName", Row(i)); }
    std::vector<std::wstring> RowNames() {
        std::vector<std::wstring> out;
        for (int i = 0; i < List()->GetEntryCount(); ++i) out.push_back(RowName(i));
        return out;
    }
    std::wstring Label(int i) { return AppFrame::GetControlText(pm, L"lbName", Screen(i)); }
    bool Visible(std::wstring_view name, DuiLib::CControlUI* parent = nullptr) {
        DuiLib::CControlUI* c = Control(name, parent);
        return c != nullptr && c->IsVisible();
    }
    DuiLib::COptionUI* Option(std::wstring_view name, DuiLib::CControlUI* parent = nullptr) {
        return dynamic_cast<DuiLib::COptionUI*>(Control(name, parent));
    }

    void Notify(std::wstring_view name, std::wstring_view type, DuiLib::WPARAM w = 0,
                DuiLib::LPARAM l = 0, DuiLib::CControlUI* parent = nullptr) {
        DuiLib::CControlUI* c = Control(name, parent);
        ASSERT_NE(c, nullptr) << std::string(name.begin(), name.end());
        zel_test::Notify(*pm, c, type, w, l);
    }
    void NotifyControl(DuiLib::CControlUI* c, std::wstring_view type, DuiLib::WPARAM w = 0) {
        zel_test::Notify(*pm, c, type, w, 0);
    }
    void Click(std::wstring_view name, DuiLib::CControlUI* parent = nullptr) {
        Notify(name, L"click", 0, 0, parent);
    }
    void Send(uint32_t msg, DuiLib::WPARAM w = 0, DuiLib::LPARAM l = 0) {
        bool handled = false;
        logic->MessageHandler(msg, w, l, handled);
    }
    // A row tapped (the list's selection and its "itemselect").
    void SelectRow(int i) { ASSERT_TRUE(List()->SelectItem(i)); }
    // A drag of row i onto screen s: press-move starts it, release drops it.
    void Drag(int row, int screen) {
        SelectRow(row);
        NotifyControl(Row(row), L"dragstart");
        NotifyControl(Screen(screen), L"dragenter");
        zel_test::Notify(*pm, Screen(screen), L"dragdrop",
                         reinterpret_cast<DuiLib::WPARAM>(Row(row)), 0);
        NotifyControl(Row(row), L"dragdone");
        NotifyControl(Screen(screen), L"dragdone");
    }
    int Index(const std::wstring& name) {
        for (int i = 0; i < List()->GetEntryCount(); ++i)
            if (RowName(i) == name) return i;
        return -1;
    }

    pagebench::CPageBench bench;
    FakeSswServices fake;
    std::unique_ptr<DuiLib::CPaintManagerUI> pmObj;
    DuiLib::CPaintManagerUI* pm = nullptr;
    std::unique_ptr<CSrcSelWatchLogic> logic;
};

}  // namespace sswtest
