// The create-conference page and the template picker on the page test bench, with the console's
// services over the bench's fakes: the room (its record and server account), its conference
// state, the local book of the fake address-book controller, the server's templates and
// directory; helpers that drive the form as the operator does and read it back.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/CommonInterface.h"
#include "app/UIDataMgr.h"
#include "duilib/ComboUI.h"
#include "duilib/ControlUI.h"
#include "duilib/EditUI.h"
#include "duilib/OptionUI.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/TouchListUI.h"
#include "protocol/uimsgid.h"
#include "session/addrbook.h"
#include "session/addrentry.h"
#include "tests/ui/pagebench/PageBench.h"
#include "ui/conference/CreateConfLogic.h"
#include "ui/conference/TemplateDlgLogic.h"
#include "win32/codepage.h"
#include "win32/window.h"
#include "tests/ui/pagebench/RowOfEntry.h"

namespace createconftest {

constexpr wchar_t kPage[] = L"CreateConfDlg";
constexpr wchar_t kPicker[] = L"TemplateDlg";

// Reads a fixed array that may be filled to its last byte: strnlen stops at N, so a missing
// terminator does not run past the array.
template <size_t N>
std::string Text(const char (&ach)[N]) {
    return std::string(ach, strnlen(ach, N));
}
// Writes text the way the fixed protocol fields hold it: the array is zeroed and at most N - 1
// bytes are copied, so a terminator is left. With N = 4, "abcdef" becomes "abc". The cut counts
// bytes, so a long GBK or UTF-8 name may lose half a character.
template <size_t N>
void Put(char (&ach)[N], std::string_view text) {
    std::memset(ach, 0, N);
    std::memcpy(ach, text.data(), std::min(N - 1, text.size()));
}

// The name is stored in GBK but the id is built from its UTF-8 form, so templates with different
// short names also get different ids. Only the first video format is set; the rest stay as Clear
// leaves them.
inline TUrlPubTemp PubTemp(const std::wstring& name, TUrlVideoFormat format = {4, 13, 60, 2048}) {
    TUrlPubTemp t;
    t.Clear();
    Put(t.tHead.achName, win32::WideToGbk(name));
    Put(t.tHead.achTemplateId, "pub-" + win32::WideToUtf8(name));
    t.atVideoFormat[0] = format;
    return t;
}

// Templates made without an id share "p-1"; give each its own when a test needs to tell several
// apart. The format differs from PubTemp's default in everything but its first value.
inline TUrlPersonTemp PersonTemp(const std::wstring& name, uint16_t duration,
                                 const char* id = "p-1") {
    TUrlPersonTemp t;
    t.Clear();
    Put(t.tHead.achName, win32::WideToGbk(name));
    Put(t.tHead.achTemplateId, id);
    t.wDuration = duration;
    t.atVideoFormat[0] = TUrlVideoFormat{4, 12, 30, 1024};
    return t;
}

// Each test gets a fresh bench and book, while the page, the picker and CUIDataMgr are singletons.
// A test sets the fakes' answers, adds rooms with AddEntry, passes them on with LoadBook, then
// drives the controls by name and reads the form or the rows back.
class CreateConfTest : public ::testing::Test {
public:
    // The fakes get their answers before the windows open and InitPage runs, so the page starts
    // from this room, state and empty lists. Both windows are open before InitPage.
    void SetUp() override {
        bench.AttachFakes();
        // The singleton outlives a test, so what an earlier one left in it is reset here.
        CUIDataMgr::GetInstance()->m_nCallState = 0;
        CUIDataMgr::GetInstance()->SetCurBackName(L"");
        // The address has its first octet in the lowest byte: 0x0A is 10, then 0x00, 0x02 and
        // 0x03.
        SetRoom(L"会议室A", "10001", 0x0302000A);  // 10.0.2.3
        TWQCloudPlatServerCfg cfg{};
        Put(cfg.m_achUsrName, "room-acc");
        Fakes().config.Set("GetCloudPlatServerCfg", cfg);
        SetState(0);
        Fakes().addrbook.Set("GetAddrBook", &book);
        Fakes().serverTemp.Set("GetPubTempList", std::vector<TUrlPubTemp>{});
        Fakes().serverTemp.Set("GetPersonTempList", std::vector<TUrlPersonTemp>{});
        Fakes().serverAddr.Set("GetTerminalList", std::vector<TUrlTerminal>{});
        bench.Open(kPage);
        bench.Open(kPicker, false);
        Page().InitPage();
        bench.Pump();
    }
    void TearDown() override {
        // The timer belongs to no window, so closing the page does not end it; left running, it
        // could fire into the next test.
        if (g_nCreateConfTimer != 0) win32::KillTimer(nullptr, g_nCreateConfTimer);
        g_nCreateConfTimer = 0;
    }

    pagebench::TBenchFakes& Fakes() { return bench.Fakes(); }
    CCreateConfLogic& Page() { return *CCreateConfLogic::GetInstance(); }
    CTemplateDlgLogic& Picker() { return *CTemplateDlgLogic::GetInstance(); }
    DuiLib::CPaintManagerUI* Pm() { return bench.Pm(kPage); }

    void SetRoom(const std::wstring& name, const char* e164, uint32_t ipNet) {
        TWQDovInfo room{};
        Put(room.m_achRoomName, win32::WideToGbk(name));
        Put(room.m_achE164, e164);
        room.m_adwIP[0] = ipNet;
        Fakes().config.Set("GetDovInfo", room);
    }
    // Starts from an empty status, so fields a test set earlier are lost. The fake gets the
    // address of the member, not a temporary.
    void SetState(int state) {
        status = TWQDovConfStatus{};
        status.emState = static_cast<EmCALLSTATE>(state);
        Fakes().conf.Set("GetDovConfStatus", static_cast<const TWQDovConfStatus*>(&status));
    }

    // ---- the form ----
    std::wstring Get(const wchar_t* control) { return bench.Text(kPage, control); }
    // A failed ASSERT leaves only this helper; the test itself goes on unless it checks for fatal
    // failures.
    void Type(const wchar_t* control, const std::wstring& text) {
        ASSERT_TRUE(bench.SetText(kPage, control, text));
    }
    int ComboSel(const wchar_t* combo) {
        auto* c = static_cast<DuiLib::CComboUI*>(bench.Find(kPage, combo)->GetInterface(L"Combo"));
        return c->GetCurSel();
    }
    // A control that is not found also reads as not visible, so false does not prove that the name
    // exists.
    bool Visible(const wchar_t* control) {
        DuiLib::CControlUI* c = bench.Find(kPage, control);
        return c != nullptr && c->IsVisible();
    }
    bool Checked(const wchar_t* option) {
        auto* o =
            static_cast<DuiLib::COptionUI*>(bench.Find(kPage, option)->GetInterface(L"Option"));
        return o->IsSelected();
    }
    // The duration as the operator sets it: an item of "ComboTime", and for the custom item
    // the hours text and the minutes item (-1 none).
    void SetDuration(int item, const std::wstring& hours = L"", int minuteItem = -1) {
        ASSERT_TRUE(bench.SelectItem(kPage, L"ComboTime", item));
        // Only item 6 uses the hours and minutes; for other items both arguments are ignored.
        if (item == 6) {
            Type(L"EditHour", hours);
            if (minuteItem >= 0) {
                ASSERT_TRUE(bench.SelectItem(kPage, L"ComboMinute", minuteItem));
            }
        }
    }
    void Call() { ASSERT_TRUE(bench.Click(kPage, L"BtnCall")); }
    std::vector<std::wstring> BoxTexts() {
        std::vector<std::wstring> out;
        for (const auto& b : bench.Boxes()) out.push_back(b.strText);
        return out;
    }
    // The cases applied to the page's window from index `from` on.
    std::vector<std::wstring> PageCases(size_t from = 0) {
        std::vector<std::wstring> out;
        // The index counts the cases of all windows, not just the page's. Take
        // bench.Cases().size() before an action and pass it as `from` to see only what the action
        // applied.
        for (size_t i = from; i < bench.Cases().size(); ++i)
            if (bench.Cases()[i].strWindow == L"CreateConfLayout")
                out.push_back(bench.Cases()[i].strCase);
        return out;
    }

    // ---- rooms ----
    uint32_t AddEntry(const std::wstring& name, const char* e164, const char* ip,
                      uint8_t type = 0) {
        CAddrEntry e;
        const std::string gbk = win32::WideToGbk(name);
        // Empty arguments leave their field unset, which is how a room without a name or number is
        // made.
        if (!gbk.empty()) e.SetEntryName(gbk.c_str());
        if (e164[0] != '\0') e.SetE164(e164);
        if (ip[0] != '\0') e.SetIPAddr(ip);
        TAddrEntryData d;
        e.GetEntryData(&d);
        // Set after GetEntryData, which fills the whole record.
        d.byTerType = type;
        return book.AddAddrEntry(d, ADDR_INVALID_INDEX);
    }
    // Entries added since the last call reach the page only through this. The common interface is
    // told first, so that the handlers of the message find it up to date.
    void LoadBook() {
        (void)CCommonInterface::GetInstance()->OnUpdateLocalAddrBook(0, 0);
        bench.Post(UI_UPDATE_LOCAL_ADDRBOOK);
    }
    DuiLib::CTouchListUI* List() {
        return static_cast<DuiLib::CTouchListUI*>(bench.Find(kPage, L"AddrList"));
    }
    // Takes the entry's index in the list, not that of a row control: the list has rows for the
    // view only, and asking for an entry out of view scrolls to it.
    DuiLib::CControlUI* Row(int i) { return pagebench::RowOfEntry(List(), i); }
    // The rows repeat the same control names, so the search is limited to one row.
    DuiLib::CControlUI* InRow(int i, const wchar_t* name) {
        return Pm()->FindSubControlByName(Row(i), name);
    }
    // Use the result at once: after a scroll the same row may stand for another room.
    DuiLib::COptionUI* RowBox(int i) {
        return static_cast<DuiLib::COptionUI*>(InRow(i, L"BtnAddrSel")->GetInterface(L"Option"));
    }
    // Reads every entry through its row, so a long list may end up scrolled elsewhere; a test that
    // checks the scroll position should not call this in between.
    std::vector<std::wstring> Shown() {
        std::vector<std::wstring> out;
        for (int i = 0; i < List()->GetEntryCount(); ++i)
            out.push_back(InRow(i, L"AddrShowText")->GetText());
        return out;
    }
    // The shown rows that carry the case "caseListOffline" (read as the mark it hides).
    std::vector<std::wstring> Offline() {
        std::vector<std::wstring> out;
        for (int i = 0; i < List()->GetEntryCount(); ++i)
            if (!InRow(i, L"imgOnlineMark")->IsVisible())
                out.push_back(InRow(i, L"AddrShowText")->GetText());
        return out;
    }

    CAddrBook book{6000, 64};  // before the bench: the fakes point to it until the end
    pagebench::CPageBench bench;
    TWQDovConfStatus status{};
};

}  // namespace createconftest
