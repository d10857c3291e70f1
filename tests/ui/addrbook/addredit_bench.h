// The management page on the page test bench: the book of the fake address-book controller
// (a real model), the registered rooms of the fake configuration controller, the rows drawn
// in both lists read back as a person sees them, and the group records the page sends.
#pragma once

#include <arpa/inet.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/CommonInterface.h"
#include "app/UIMsgDef.h"
#include "app/UIDataMgr.h"
#include "duilib/ControlUI.h"
#include "duilib/OptionUI.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/TouchListUI.h"
#include "protocol/uimsgid.h"
#include "session/addrbook.h"
#include "session/addrentry.h"
#include "tests/common/notify.h"
#include "tests/ui/pagebench/RowOfEntry.h"
#include "tests/ui/pagebench/PageBench.h"
#include "ui/addrbook/AddrEditLogic.h"
#include "win32/codepage.h"

namespace addredittest {

constexpr wchar_t kEditWnd[] = L"AddrEditDlg";

inline std::wstring_view Nm(EmAddrEditName id) {
    return AddrEditName(id);
}

// A group record as the controller received it: group, count and the listed indexes.
struct TSentMembers {
    uint32_t dwGroup = 0;
    std::vector<uint32_t> vecEntries;
    bool operator==(const TSentMembers&) const = default;
};

inline TSentMembers DecodeMembers(const std::vector<uint8_t>& bytes) {
    TSentMembers out;
    if (bytes.size() != 1076) return out;
    auto u32 = [&bytes](size_t at) {
        uint32_t v;
        std::memcpy(&v, bytes.data() + at, 4);
        return ntohl(v);
    };
    out.dwGroup = u32(0);
    const uint32_t n = u32(304);
    for (uint32_t i = 0; i < n && i < 192; ++i) out.vecEntries.push_back(u32(308 + 4 * i));
    return out;
}

class CEditBench {
public:
    CEditBench() {
        bench.AttachFakes();
        bench.Fakes().addrbook.Set("GetAddrBook", &book);
    }

    void Open() { bench.Open(kEditWnd); }
    CAddrEditLogic& Page() { return *CAddrEditLogic::GetInstance(); }
    DuiLib::CPaintManagerUI* Pm() { return bench.Pm(kEditWnd); }

    // A book entry (texts in GBK); its index.
    uint32_t AddEntry(const std::wstring& name, const char* e164, const char* ip, uint8_t type = 0,
                      uint16_t groupOnly = 0) {
        CAddrEntry e;
        e.SetEntryName(win32::WideToGbk(name).c_str());
        e.SetE164(e164);
        e.SetIPAddr(ip);
        TAddrEntryData d;
        e.GetEntryData(&d);
        d.byTerType = type;
        d.wCallRate = groupOnly;
        return book.AddAddrEntry(d, ADDR_INVALID_INDEX);
    }
    uint32_t AddGroup(const std::wstring& name, const std::vector<uint32_t>& members = {},
                      int32_t up = -1) {
        TAddrGroupData g{};
        std::strncpy(g.achGroupName, win32::WideToGbk(name).c_str(), 32);
        const uint32_t idx = book.AddAddrMultiSetEntry(g, ADDR_INVALID_INDEX);
        for (uint32_t m : members) (void)book.AddEntryToMultiSet(idx, m);
        if (up >= 0) (void)book.AddGroupToGroup(idx, static_cast<uint32_t>(up));
        return idx;
    }
    // The book arrives: the facade rebuilds its rows, the bus brings the id to the page.
    void LoadBook() {
        (void)CCommonInterface::GetInstance()->OnUpdateLocalAddrBook(0, 0);
        bench.Post(UI_UPDATE_LOCAL_ADDRBOOK);
    }
    // The registered rooms arrive (also a local update, as the facade does).
    void LoadRooms(const std::vector<TAddrEntryInfo>& rooms) {
        bench.Fakes().config.Set("GetDovRegList", rooms);
        (void)CCommonInterface::GetInstance()->OnUpdateGlobalAddrBook(0, 0);
        bench.Post(UI_UPDATE_GLOBAL_ADDRBOOK);
        bench.Post(UI_UPDATE_LOCAL_ADDRBOOK);
    }

    DuiLib::CTouchListUI* List(EmAddrEditName list = nmAeAddrEditList) {
        return static_cast<DuiLib::CTouchListUI*>(bench.Find(kEditWnd, Nm(list)));
    }
    DuiLib::CControlUI* Row(int i, EmAddrEditName list = nmAeAddrEditList) {
        return pagebench::RowOfEntry(List(list), i);
    }
    DuiLib::CControlUI* InRow(int i, EmAddrEditName name, EmAddrEditName list = nmAeAddrEditList) {
        return Pm()->FindSubControlByName(Row(i, list), Nm(name));
    }
    // The shown texts of a list's rows, in order.
    std::vector<std::wstring> Shown(EmAddrEditName list = nmAeAddrEditList) {
        std::vector<std::wstring> out;
        for (int i = 0; i < List(list)->GetEntryCount(); ++i)
            out.push_back(InRow(i, nmAeAddrShowText, list)->GetText());
        return out;
    }
    // The row with that shown text, or -1.
    int Find(const std::wstring& text, EmAddrEditName list = nmAeAddrEditList) {
        std::vector<std::wstring> shown = Shown(list);
        for (size_t i = 0; i < shown.size(); ++i)
            if (shown[i] == text) return static_cast<int>(i);
        return -1;
    }
    bool Checked(int i, EmAddrEditName list = nmAeAddrEditList) {
        return static_cast<DuiLib::COptionUI*>(InRow(i, nmAeBtnAddrSel, list))->IsSelected();
    }
    // A press on a row, a tap on a row's control (it may redraw the rows, its own with them).
    void PressRow(int i, EmAddrEditName list = nmAeAddrEditList) {
        zel_test::NotifyMayRemove(*Pm(), Row(i, list), L"itemdown");
        bench.Pump();
    }
    void TapInRow(int i, EmAddrEditName name, EmAddrEditName list = nmAeAddrEditList) {
        zel_test::NotifyMayRemove(*Pm(), InRow(i, name, list), L"click");
        bench.Pump();
    }
    void Check(const std::wstring& text, bool bOn = true, EmAddrEditName list = nmAeAddrEditList) {
        const int i = Find(text, list);
        ASSERT_GE(i, 0) << "no row " << win32::WideToGbk(text);
        static_cast<DuiLib::COptionUI*>(InRow(i, nmAeBtnAddrSel, list))->Selected(bOn);
        bench.Pump();
    }
    void EnterGroup(const std::wstring& groupText) {
        const int i = Find(groupText);
        ASSERT_GE(i, 0);
        TapInRow(i, nmAeImgAddrLabel);
    }
    void Click(EmAddrEditName control) { bench.Click(kEditWnd, Nm(control)); }
    void Type(EmAddrEditName edit, const std::wstring& text) {
        bench.SetText(kEditWnd, Nm(edit), text);
    }
    void ComboMore(int item) {
        bench.Notify(kEditWnd, Nm(nmAeComboMore), L"itemselect", static_cast<win32::WPARAM>(item));
    }
    std::wstring Text(EmAddrEditName control) { return bench.Text(kEditWnd, Nm(control)); }
    bool Visible(EmAddrEditName control) { return bench.Find(kEditWnd, Nm(control))->IsVisible(); }
    bool Enabled(EmAddrEditName control) { return bench.Find(kEditWnd, Nm(control))->IsEnabled(); }
    // The message boxes' texts, in order.
    std::vector<std::wstring> Boxes() {
        std::vector<std::wstring> out;
        for (const auto& b : bench.Boxes()) out.push_back(b.strText);
        return out;
    }
    // The group records of an operation, decoded.
    std::vector<TSentMembers> Members(const std::string& op) {
        std::vector<TSentMembers> out;
        for (const auto& c : bench.Fakes().addrbook.CallsOf(op))
            out.push_back(DecodeMembers(c.Arg<std::vector<uint8_t>>(0)));
        return out;
    }
    // The page cases applied since the last ClearCases, by name.
    std::vector<std::wstring> PageCases() {
        std::vector<std::wstring> out;
        for (size_t i = m_nCaseMark; i < bench.Cases().size(); ++i)
            out.push_back(bench.Cases()[i].strCase);
        return out;
    }
    void ClearCases() { m_nCaseMark = bench.Cases().size(); }

    CAddrBook book{5000, 64};  // before the bench: the fakes point to it until the end
    pagebench::CPageBench bench;

private:
    size_t m_nCaseMark = 0;
};

inline TAddrEntryInfo Room(const std::string& name, const std::string& e164,
                           const std::string& ip = "", uint32_t sip = 0) {
    TAddrEntryInfo e;
    std::strncpy(e.m_achName, name.c_str(), 32);
    std::strncpy(e.m_achE164, e164.c_str(), 32);
    std::strncpy(e.m_achIp, ip.c_str(), 32);
    e.m_dwEndpointType = sip;
    return e;
}

}  // namespace addredittest
