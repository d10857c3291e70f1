// The create-conference page and the template picker on the SDL display for their screen tests
// under Xvfb: the console's start window "zel" with the page over it. The windows are bound to
// their logics as the console binds them (by the logic factory), the logics' services handing
// them a demo world in place of the facades: a tap on a control reaches the page as it would in
// the console.
//   --view=picker    the form with the picker open (public and personal templates)
//   --view=members   the member view: six rooms of the book, two chosen, one unknown to the server
//   --view=settings  the settings view of a personal template with a password (masked)
//   --view=finger    the picker open with forty public templates, for a finger's screen test
//                    of its list (tests/common/finger_demo.h)
// It prints "READY" once the windows are drawn at their places.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/common/finger_demo.h"
#include "tests/common/page_demo.h"
#include "app/LogicRegistry.h"
#include "app/ZelMsgManager.h"
#include "duilib/DisplayChoice.h"
#include "duilib/OptionUI.h"
#include "duilib/PaintManagerUI.h"
#include "ui/conference/CreateConfLogic.h"
#include "ui/conference/CreateConfServices.h"
#include "ui/conference/TemplateDlgLogic.h"
#include "ui/conference/TemplateDlgServices.h"
#include "uiframe/AppFrame.h"
#include "uiframe/AppWindow.h"
#include "uiframe/ControlFunctions.h"
#include "win32/codepage.h"
#include "win32/display.h"
#include "win32/pump.h"
#include "win32/window.h"

namespace {

using pagedemo::Wm;

template <size_t N>
void Put(char (&ach)[N], const std::string& text) {
    std::memset(ach, 0, N);
    std::memcpy(ach, text.data(), std::min(N - 1, text.size()));
}

TUrlPubTemp Pub(const wchar_t* name, TUrlVideoFormat format) {
    TUrlPubTemp t;
    t.Clear();
    Put(t.tHead.achName, win32::WideToGbk(name));
    t.atVideoFormat[0] = format;
    return t;
}

TUrlPersonTemp Person(const wchar_t* name, uint16_t duration) {
    TUrlPersonTemp t;
    t.Clear();
    Put(t.tHead.achName, win32::WideToGbk(name));
    Put(t.tHead.achPassword, "secret123");
    t.tHead.wSafeConf = 1;
    t.tHead.wEncryptedType = 2;
    t.wDuration = duration;
    t.atVideoFormat[0] = TUrlVideoFormat{4, 12, 30, 1024};
    t.wInviteMemberNum = 2;
    for (int i = 0; i < 2; ++i) {
        Put(t.atInviteMember[i].achName, win32::WideToGbk(i == 0 ? L"北京会议室" : L"上海会议室"));
        Put(t.atInviteMember[i].achAccount, i == 0 ? "0571000001" : "0571000002");
        t.atInviteMember[i].byAccountType = 5;
    }
    return t;
}

TAddrItem Room(const wchar_t* name, const char* e164, uint8_t type = 0) {
    TAddrItem row;
    Put(row.m_tEntryInfo.m_achName, win32::WideToGbk(name));
    Put(row.m_tEntryInfo.m_achE164, e164);
    row.m_tEntryInfo.m_byTerType = type;
    return row;
}

class DemoPageServices : public CPageServices<ICreateConfServices> {
public:
    void GetDovInfo(TWQDovInfo& out) override {
        out = TWQDovInfo{};
        Put(out.m_achRoomName, win32::WideToGbk(L"总部会议室"));
        Put(out.m_achE164, "0571000000");
    }
    std::string GetCloudUserName() override { return "demo"; }
    void GetConfStatus(TWQDovConfStatus& out) override { out = TWQDovConfStatus{}; }
    int32_t GetCallState() override { return 0; }
    void SetCallState(int32_t) override {}
    std::wstring GetCurBackName() override { return L"CreateConfDlg"; }
    void SetCurBackName(const std::wstring&) override {}
    bool HasTempServer() override { return false; }
    void CreatConf(const TUrlPersonTemp&, uint32_t) override {}
    void CreatePersonTemp(const TUrlPersonTemp&) override {}
    void ModifyPersonTemp(const TUrlPersonTemp&) override {}
    void RequestPubTemps() override {}
    void RequestPersonTemps() override {}
    std::vector<TUrlPersonTemp> GetPersonTempList() override { return {}; }
    void RequestStartConfs() override {}
    std::vector<TUrlConfInfo> GetStartConfs() override { return {}; }
    std::vector<TAddrItem> GetLocalAddrList() override {
        return {Room(L"北京会议室", "0571000001"),    Room(L"上海会议室", "0571000002"),
                Room(L"广州会议室", "0571000003", 1), Room(L"深圳会议室", "0571000004"),
                Room(L"杭州会议室", "0571000005", 2), Room(L"成都会议室", "0571000006")};
    }
    void GetTerminalList(std::vector<TUrlTerminal>& out) override {
        out.clear();
        for (const TAddrItem& r : GetLocalAddrList()) {
            if (std::string(r.m_tEntryInfo.m_achE164) == "0571000004") continue;  // unknown
            TUrlTerminal t{};
            Put(t.achE164, r.m_tEntryInfo.m_achE164);
            Put(t.achName, r.m_tEntryInfo.m_achName);
            out.push_back(t);
        }
    }
    TUrlPubTemp GetDefaultTemp() override { return MakeDefaultPubTemp(); }
    void SetPickerPubSel(int) override {}
};

// The picker's services reach the page as the console's do: the page's logic of the moment.
class DemoPickerServices : public CPageServices<ITemplateDlgServices> {
public:
    bool HasTempServer() override { return false; }
    std::vector<TUrlPubTemp> GetPubTempList() override {
        std::vector<TUrlPubTemp> temps{Pub(L"周例会", {4, 12, 30, 1024}),
                                       Pub(L"全员大会", {4, 15, 25, 512})};
        for (int i = 3; m_bMany && i <= 40; ++i)
            temps.push_back(Pub((L"模板" + std::to_wstring(i)).c_str(), {4, 12, 30, 1024}));
        return temps;
    }
    bool m_bMany = false;
    std::vector<TUrlPersonTemp> GetPersonTempList() override {
        return {Person(L"项目周会", 90), Person(L"董事会", 120)};
    }
    void DeletePersonTemp(const TUrlPersonTemp&) override {}
    void RequestPersonTemps() override {}
    void AddMsg(const std::wstring&) override {}
    std::string ChosenPubName() override { return Page().GetPubTemp().tHead.achName; }
    std::string ChosenPersonName() override { return Page().GetPersonTemp().tHead.achName; }
    void SetPublicTemp(const TUrlPubTemp& t) override { Page().SetPublicTemp(t); }
    void SetPersonTemp(const TUrlPersonTemp& t) override { Page().SetPersonTemp(t); }
    void UpdateTempInfo() override { Page().UpdateTempInfo(); }
    void ShowTempSettings() override { Page().ShowTempSettings(); }
    void ResetTempSel() override { Page().ResetTempSel(); }

private:
    static CCreateConfLogic& Page() { return *CCreateConfLogic::GetInstance(); }
};

DemoPageServices g_pageServices;
DemoPickerServices g_pickerServices;

AppFrame::CNotifyUIImpl* MakePage() {
    return new CCreateConfLogic(g_pageServices);
}

AppFrame::CNotifyUIImpl* MakePicker() {
    return new CTemplateDlgLogic(g_pickerServices);
}

std::vector<std::wstring> g_vecWindows;
bool g_bFinger = false;

win32::LRESULT WatchProc(win32::HWND hwnd, win32::UINT msg, win32::WPARAM wParam,
                         win32::LPARAM lParam) {
    if (msg != win32::WM_TIMER) return win32::DefWindowProc(hwnd, msg, wParam, lParam);
    for (const std::wstring& name : g_vecWindows)
        if (Wm()->GetWindow(name) == nullptr || !Wm()->IsWindowVisible(name)) return 0;
    pagedemo::Ready(hwnd);
    if (g_bFinger) {
        static fingerdemo::CFingerWatch watch(
            Wm()->GetWindow(L"TemplateDlg")->GetPaintManager(), L"TempBoxLayout",
            {{"name", L"PublicTempName"}, {"button", L"BtnPublicTmpEdit"}}, 1, L"PubTempList");
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string mode = argc > 1 ? argv[1] : "--view=picker";
    g_bFinger = mode == "--view=finger";
    if (g_bFinger) mode = "--view=picker";
    std::unique_ptr<win32::DisplayBackend> display = pagedemo::Open("createconf_demo");
    if (display == nullptr) return 1;
    // The demo's logics first: the first creator registered for a name stays.
    AppFrame::ILogicFactory::GetInstance()->RegisterLogic(L"CCreateConfLogic", &MakePage);
    AppFrame::ILogicFactory::GetInstance()->RegisterLogic(L"CTemplateDlgLogic", &MakePicker);
    pagedemo::UseConsolePages();
    g_vecWindows = {L"zel", L"CreateConfDlg"};
    if (mode == "--view=picker") g_vecWindows.push_back(L"TemplateDlg");
    for (const std::wstring& name : g_vecWindows) {
        if (!Wm()->ShowWindow(name, true)) {
            std::fprintf(stderr, "createconf_demo: the windows cannot be built\n");
            return 1;
        }
    }
    // "windowinit" first: the page's own logic fills its combo boxes there.
    win32::PumpUntilIdle();
    DuiLib::CPaintManagerUI* pm = &Wm()->GetWindow(L"CreateConfDlg")->GetPaintManager();
    // The windows' own logics, created with them ("windowcreate" and "windowinit" handled).
    CCreateConfLogic& page = *CCreateConfLogic::GetInstance();
    page.InitPage();
    bool handled = false;
    page.UpdateLocalAddrBook(0, 0, handled);

    g_pickerServices.m_bMany = g_bFinger;
    DuiLib::TNotifyUI none;
    if (mode == "--view=picker") {
        CTemplateDlgLogic& picker = *CTemplateDlgLogic::GetInstance();
        page.SetPersonTemp(Person(L"项目周会", 90));
        page.UpdateTempInfo();
        picker.OnFreshPublicTempListNotify(1, 0, handled);
        picker.OnFreshPersionTempListNotify(1, 0, handled);
        if (auto* sel = static_cast<DuiLib::COptionUI*>(
                AppFrame::FindControl(pm, L"BtnTempSel")->GetInterface(L"Option")))
            sel->SelectedNoMsg(true);
    } else if (mode == "--view=members") {
        page.SetPersonTemp(Person(L"项目周会", 90));
        page.UpdateTempInfo();
        page.OnBtnAddMember(none);
    } else {
        page.SetPersonTemp(Person(L"项目周会", 90));
        page.UpdateTempInfo();
        page.ShowTempSettings();
    }

    pagedemo::StartWatch(&WatchProc);
    return pagedemo::Loop();
}
