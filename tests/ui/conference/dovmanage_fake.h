// A recording fake of the room overview's services, for its tests and its screen demo.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "ui/conference/DovManageLogic.h"
#include "win32/codepage.h"

namespace dovtest {

// Plays the terminal, the server client and the windows behind IDovManageServices, so the logic
// runs with none of them present. A test fills the public records, the logic reads them back
// through the getters, and its commands are kept as text lines in calls, in the order made. A
// command changes no record: after "viewlocal 0" GetScreenList still returns what the test stored,
// so the test edits the record and sends the notice itself. The two builders make zeroed records
// with the fields the tests need.
inline TScreenPosInfo Screen(uint8_t index, EMPosPic pic, const char* name = "") {
    TScreenPosInfo s{};
    s.m_byScreenIndx = index;
    // The record starts zeroed and one byte less than the array is copied, so a name that is too
    // long is cut and still ends in a zero byte.
    std::strncpy(s.m_achScreenName, name, sizeof s.m_achScreenName - 1);
    s.m_emPosStatus = static_cast<EmWQPosStatus>(1);
    s.m_emPosPic = pic;
    return s;
}

// The defaults make an online room of type 1, the type the header test expects to be counted.
// Mt("8", "Room E", "0512008", 1, 0) is such a room but offline, so it adds to the total and not
// to the rooms online.
inline TUrlMtInfo Mt(const char* id, const char* alias, const char* e164 = "", uint16_t type = 1,
                     uint16_t online = 1, const char* ip = "") {
    TUrlMtInfo mt{};
    std::strncpy(mt.achMtId, id, sizeof mt.achMtId - 1);
    std::strncpy(mt.achAlias, alias, sizeof mt.achAlias - 1);
    std::strncpy(mt.achE164, e164, sizeof mt.achE164 - 1);
    std::strncpy(mt.achIp, ip, sizeof mt.achIp - 1);
    mt.wType = type;
    mt.wOnline = online;
    return mt;
}

// Everything the overview asked of the console, one line per command.
class FakeDovServices : public IDovManageServices {
public:
    bool IsDesktopMode() override { return desktop; }
    void GetConfStatus(TWQDovConfStatus& out) override { out = status; }
    void GetConfInfo(TQemConfInfo& out) override { out = conf; }
    std::vector<TScreenPosInfo> GetScreenList() override { return screens; }
    bool GetScreenInfo(uint8_t byScreen, TScreenPosInfo& out) override {
        // Records may be stored in any order, as the search goes by the screen's index and not its
        // place. With screens 2, 0, 1 stored, index 0 finds the second record. When none matches,
        // out is left as it was.
        for (const TScreenPosInfo& s : screens)
            if (s.m_byScreenIndx == byScreen) {
                out = s;
                return true;
            }
        return false;
    }
    bool IsRcvDual() override { return rcvDual; }
    uint8_t GetInnerSpeaker() override { return seat; }
    bool IsConnected() override { return connected; }
    uint32_t GetLoginIP() override { return loginIp; }
    bool IsTVWallConfigured() override { return tvWall; }
    std::string GetCloudUserName() override { return account; }
    TCloudAVPort GetCloudAVPort(uint8_t byScreen) override {
        // Screens 0 to 2 have a port; a higher index gets a zeroed record instead of reading past
        // the array.
        return byScreen < 3 ? avPorts[byScreen] : TCloudAVPort{};
    }

    void ClearScreenNames() override { Log("clearnames"); }
    void ViewLocal(uint16_t s) override { Log("viewlocal " + std::to_string(s)); }
    void CancelViewLocal(uint16_t s) override { Log("cancelviewlocal " + std::to_string(s)); }
    void SelDualView(uint16_t s) override { Log("seldualview " + std::to_string(s)); }
    void CancelSelDualView(uint16_t s) override { Log("cancelseldualview " + std::to_string(s)); }
    void SetShowDual(uint8_t s, bool bShow) override {
        Log("showdual " + std::to_string(s) + (bShow ? " 1" : " 0"));
    }
    bool SelTVSView(uint8_t s) override {
        Log("seltvs " + std::to_string(s));
        // The request is logged before the result is given, so a test with tvsSent false still
        // sees that it was made.
        return tvsSent;
    }
    bool CancelSelTVSView(uint8_t s) override {
        Log("canceltvs " + std::to_string(s));
        return tvsSent;
    }
    void SetInnerSpeaker(uint8_t seatIn) override { Log("seat " + std::to_string(seatIn)); }

    void ClearServerConfData() override { Log("clearserver"); }
    TUrlMtListSnapshot GetConfMtList() override {
        // Each call copies mts into a new shared vector, so a snapshot the logic still holds does
        // not change when the test edits mts afterwards.
        return std::make_shared<const std::vector<TUrlMtInfo>>(mts);
    }
    std::vector<TUrlInspection> GetInspectionList() override { return inspections; }
    std::vector<TUrlMonitor> GetMonitorList() override { return monitors; }
    void GetMixInfo(TUrlMixInfo& out) override { out = mix; }
    std::vector<TUrlConfInfo> GetServerConfList(uint32_t dwList) override {
        // Lists 0 and 1 exist; another number, such as the 2 in the header test, gives an empty
        // list.
        return dwList < 2 ? confLists[dwList] : std::vector<TUrlConfInfo>{};
    }

    void AddMsg(const std::wstring& text) override { msgs.push_back(text); }
    void Trace(const std::string& line) override { traces.push_back(line); }

    // ---- the part every page shares ----
    void AddWindow(win32::HWND) override {}
    void RemoveWindow(win32::HWND) override {}
    void PostToAllWindows(uint32_t msg, win32::WPARAM, win32::LPARAM) override {
        // The number is logged in decimal and the parameters are dropped: message 0x942 becomes
        // "post 2370".
        Log("post " + std::to_string(msg));
    }
    void ShowTouchKeyboard() override { Log("keyboard"); }
    bool ShowMessageBox(const std::wstring& text, bool, const std::wstring&,
                        const std::wstring&) override {
        Log("box " + win32::WideToUtf8(text));
        // The box is answered at once with true, so nothing waits for a user.
        return true;
    }
    bool ShowConfMessageBox(const std::wstring& text, bool, const std::wstring&,
                            const std::wstring&) override {
        Log("confbox " + win32::WideToUtf8(text));
        return true;
    }
    bool ShowWindow(std::wstring_view name, bool bShow) override {
        Log("show " + win32::WideToUtf8(name) + (bShow ? " 1" : " 0"));
        return true;
    }
    // A fixed answer, not tied to the ShowWindow calls logged before it.
    bool IsWindowVisible(std::wstring_view) override { return false; }
    bool SlideWindowBottom(std::wstring_view name, bool bIn) override {
        return Slide("slidebottom ", name, bIn);
    }
    bool SlideWindowLeft(std::wstring_view name, bool bIn) override {
        return Slide("slideleft ", name, bIn);
    }
    bool SlideWindowRight(std::wstring_view name, bool bIn) override {
        return Slide("slideright ", name, bIn);
    }
    bool SlideWindowScreenLeft(std::wstring_view name, bool bIn) override {
        return Slide("slidescreen ", name, bIn);
    }
    bool DoCase(std::wstring_view window, std::wstring_view caseName) override {
        Log("case " + win32::WideToUtf8(window) + " " + win32::WideToUtf8(caseName));
        return true;
    }
    bool Slide(const char* how, std::wstring_view name, bool bIn) {
        Log(how + win32::WideToUtf8(name) + (bIn ? " 1" : " 0"));
        return true;
    }
    void SetCurBackName(std::wstring_view name) override { Log("back " + win32::WideToUtf8(name)); }
    void UpdateSelWatchList() override { Log("selwatchlist"); }
    void EndScreenMonitor(int nScreen) override { Log("endmonitor " + std::to_string(nScreen)); }

    void Log(std::string line) { calls.push_back(std::move(line)); }

    // The room in a conference of that call type (2 multipoint, 1 point-to-point).
    void InConf(EmCallType type = emCallType_Conf) {
        // Sets just the state and the call type and sends no notice. A name or start time stored
        // earlier stays, and the logic has to be sent 0x942 to read the records.
        status.emState = em_CALL_CONNECTED;
        conf.m_emCallType = type;
    }

    // Grows until the test clears it, so a test that compares the whole list clears it just before
    // the step it checks.
    std::vector<std::string> calls;
    std::vector<std::wstring> msgs;
    std::vector<std::string> traces;
    bool desktop = true;
    TWQDovConfStatus status{};
    TQemConfInfo conf;
    std::vector<TScreenPosInfo> screens;
    bool rcvDual = false;
    uint8_t seat = 240;
    bool connected = true;
    uint32_t loginIp = 0x7F000105;  // 127.0.1.5
    bool tvWall = true;
    bool tvsSent = true;
    std::string account;
    TCloudAVPort avPorts[3]{};
    std::vector<TUrlMtInfo> mts;
    std::vector<TUrlInspection> inspections;
    std::vector<TUrlMonitor> monitors;
    TUrlMixInfo mix{};
    std::vector<TUrlConfInfo> confLists[2];
};

}  // namespace dovtest
