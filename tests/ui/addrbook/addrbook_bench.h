// The call page on the page test bench: the book of the fake address-book controller, the
// directory of the fake server client, and the drawn rows read back as a person sees them.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "app/CommonInterface.h"
#include "app/UIDataMgr.h"
#include "duilib/ControlUI.h"
#include "duilib/OptionUI.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/TouchListUI.h"
#include "protocol/uimsgid.h"
#include "session/addrbook.h"
#include "session/addrentry.h"
#include "tests/common/notify.h"
#include "tests/ui/addrbook/addrbook_fakes.h"
#include "tests/ui/pagebench/PageBench.h"
#include "tests/ui/pagebench/RowOfEntry.h"
#include "ui/addrbook/AddrBookLogic.h"
#include "win32/codepage.h"

namespace addrbooktest {

constexpr wchar_t kPage[] = L"AddrBookDlg";

class CAddrBench {
public:
    CAddrBench() {
        bench.AttachFakes();
        CUIDataMgr::GetInstance()->m_nCallState = 0;
        bench.Fakes().addrbook.Set("GetAddrBook", &book);
    }

    void Open() { bench.Open(kPage); }
    CAddrBookLogic& Page() { return *CAddrBookLogic::GetInstance(); }
    DuiLib::CPaintManagerUI* Pm() { return bench.Pm(kPage); }

    // A book entry (texts in GBK); its index.
    uint32_t AddEntry(const std::wstring& name, const char* e164, const char* ip,
                      uint8_t type = 0) {
        CAddrEntry e;
        const std::string gbk = win32::WideToGbk(name);
        if (!gbk.empty()) e.SetEntryName(gbk.c_str());
        if (e164[0] != '\0') e.SetE164(e164);
        if (ip[0] != '\0') e.SetIPAddr(ip);
        TAddrEntryData d;
        e.GetEntryData(&d);
        d.byTerType = type;
        return book.AddAddrEntry(d, ADDR_INVALID_INDEX);
    }
    uint32_t AddGroup(const std::wstring& name, const std::vector<uint32_t>& members) {
        TAddrGroupData g{};
        std::strncpy(g.achGroupName, win32::WideToGbk(name).c_str(), 32);
        const uint32_t idx = book.AddAddrMultiSetEntry(g, ADDR_INVALID_INDEX);
        for (uint32_t m : members) (void)book.AddEntryToMultiSet(idx, m);
        return idx;
    }
    // The book arrives: the facade rebuilds its rows, the bus brings the id to the page.
    void LoadBook() {
        (void)CCommonInterface::GetInstance()->OnUpdateLocalAddrBook(0, 0);
        bench.Post(UI_UPDATE_LOCAL_ADDRBOOK);
    }
    void SetDirectory(const std::vector<TUrlTerminal>& terminals) {
        bench.Fakes().serverAddr.Set("GetTerminalList", terminals);
    }

    DuiLib::CTouchListUI* List() {
        return static_cast<DuiLib::CTouchListUI*>(bench.Find(kPage, kAddrList));
    }
    DuiLib::CControlUI* Row(int i) { return pagebench::RowOfEntry(List(), i); }
    DuiLib::CControlUI* InRow(int i, std::wstring_view name) {
        return Pm()->FindSubControlByName(Row(i), name);
    }
    // The row's shown text and its looks: "Alice", "Bob offline", "Team group", "Cam monitor",
    // "Carol sel", "Dave ticked", "Eve sip", "Eve info".
    std::wstring Look(int i) {
        std::wstring look = InRow(i, kAddrShowText)->GetText();
        const std::wstring type = InRow(i, L"imgTerType")->GetBkImage();
        DuiLib::CControlUI* mark = InRow(i, L"imgOnlineMark");
        if (type.find(L"group") != std::wstring::npos) {
            look += L" group";
        } else if (!mark->IsVisible()) {
            look += L" offline";
        } else if (mark->GetBkImage().find(L"sip") != std::wstring::npos) {
            look += L" sip";
        }
        if (type.find(L"monitor") != std::wstring::npos) look += L" monitor";
        if (type.find(L"ordinary") != std::wstring::npos) look += L" ordinary";
        if (Row(i)->GetBkColor() == 0xFF2E7BD6) look += L" sel";
        auto* tick = static_cast<DuiLib::COptionUI*>(InRow(i, kBtnAddrSel));
        if (tick->IsSelected()) look += L" ticked";
        if (InRow(i, L"LayoutAddrInfo")->IsVisible()) look += L" info";
        return look;
    }
    // The shown entry with that text (its name, else its number, else its address), or -1.
    int Find(const std::wstring& text) {
        const std::vector<TAddrItem>& shown = Page().m_vecShowItem;
        for (size_t i = 0; i < shown.size(); ++i)
            if (win32::GbkToWide(shown[i].m_tEntryInfo.m_achName) == text)
                return static_cast<int>(i);
        return -1;
    }
    std::vector<std::wstring> Looks() {
        std::vector<std::wstring> looks;
        for (int i = 0; i < List()->GetEntryCount(); ++i) looks.push_back(Look(i));
        return looks;
    }
    // A press on a row, a tap on a row's control (it may redraw the rows, its own with them).
    void PressRow(int i) {
        DuiLib::CControlUI* row = Row(i);
        zel_test::NotifyMayRemove(*Pm(), row, L"itemdown");
        bench.Pump();
    }
    void TapInRow(int i, std::wstring_view name) {
        zel_test::NotifyMayRemove(*Pm(), InRow(i, name), L"click");
        bench.Pump();
    }
    void Tick(int i, bool bOn) {
        static_cast<DuiLib::COptionUI*>(InRow(i, kBtnAddrSel))->Selected(bOn);
        bench.Pump();
    }
    void Type(const std::wstring& text) {
        bench.Find(kPage, kEdtSearch)->SetText(text);
        bench.Notify(kPage, kEdtSearch, L"textchanged");
    }
    std::wstring Text(std::wstring_view control) { return bench.Text(kPage, control); }
    bool Enabled(std::wstring_view control) { return bench.Find(kPage, control)->IsEnabled(); }
    bool Visible(std::wstring_view control) { return bench.Find(kPage, control)->IsVisible(); }

    CAddrBook book{5000, 64};  // before the bench: the fakes point to it until the end
    pagebench::CPageBench bench;
};

}  // namespace addrbooktest
