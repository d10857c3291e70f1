// The picture-composition tab's channel menu to the rebuilt area: a command of the menu (tap),
// the change request through the real server client to the fake conference server
// (tests/peers/confserver.py, own process, free port), the server client's read of the
// refreshed composition and OnFreshConfMxrsNty rebuilding 25 channels; beside the least work
// the same job needs, in the same loop: the same change and read made bare with libcurl on a
// handle (HTTP/1.0, a connection per request, as the server client), and a CTileLayoutUI filled
// with 25 plain items. Counters: both times and their ratio.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/CommonInterface.h"
#include "app/CurlInterface.h"
#include "app/LogicRegistry.h"
#include "tests/app/facade_ui_stub.h"
#include "tests/app/shell_logic_util.h"
#include "app/UIDataMgr.h"
#include "app/ZelMsgManager.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/SlideTabLayoutUI.h"
#include "duilib/TileLayoutUI.h"
#include "platform/bexinit.h"
#include "protocol/qvxrecordutil.h"
#include "serverclient/curlsession.h"
#include "tests/common/notify.h"
#include "tests/common/peer_process.h"
#include "tests/ui/pagebench/BenchFakes.h"
#include "ui/media/VideoMixLogic.h"
#include "uiframe/AppFrame.h"
#include "uiframe/AppWindow.h"
#include "win32/clock.h"
#include "win32/codepage.h"
#include "win32/pump.h"
#include "win32/window.h"

namespace {

using SteadyClock = std::chrono::steady_clock;
// The same id names the conference in the fake server, in the console's conference info and in the
// requests of both sides; they must agree, or the change and the read go to different conferences.
constexpr char kConf[] = "0512925";

double Ns(SteadyClock::time_point start) {
    return static_cast<double>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(SteadyClock::now() - start).count());
}

// libcurl may deliver one reply in several pieces, so each is appended. Returning anything but
// size * n would make libcurl abort the transfer.
size_t Keep(char* data, size_t size, size_t n, void* out) {
    static_cast<std::string*>(out)->append(data, size * n);
    return size * n;
}

// A bare client of the fake: one handle, its cookies kept.
class CBare {
public:
    explicit CBare(std::string base) : m_base(std::move(base)), m_curl(curl_easy_init()) {
        curl_easy_setopt(m_curl, CURLOPT_COOKIEFILE, "");
        // As the server client speaks: HTTP/1.0, a connection per request.
        curl_easy_setopt(m_curl, CURLOPT_FORBID_REUSE, 1L);
        // curl_easy_setopt is variadic and reads a long here, hence the cast of the enum.
        curl_easy_setopt(m_curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
        curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, &Keep);
        curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, &m_body);
    }
    ~CBare() { curl_easy_cleanup(m_curl); }
    // The handle holds the address of m_body, and the destructor frees the handle: a copy would
    // write into the other object's body and free the handle twice.
    CBare(const CBare&) = delete;
    CBare& operator=(const CBare&) = delete;

    // libcurl copies the URL but not the POSTFIELDS data, so form has to live until the transfer
    // is over, which it does as the caller's argument. Clearing the body first keeps the last
    // reply out of this one.
    std::string Post(const std::string& path, const std::string& form) {
        m_body.clear();
        curl_easy_setopt(m_curl, CURLOPT_URL, (m_base + path).c_str());
        curl_easy_setopt(m_curl, CURLOPT_POSTFIELDS, form.c_str());
        curl_easy_perform(m_curl);
        return m_body;
    }
    std::string Get(const std::string& pathAndQuery) {
        m_body.clear();
        curl_easy_setopt(m_curl, CURLOPT_URL, (m_base + pathAndQuery).c_str());
        // Needed because the handle is shared with Post, which leaves it set to POST.
        curl_easy_setopt(m_curl, CURLOPT_HTTPGET, 1L);
        curl_easy_perform(m_curl);
        return m_body;
    }
    // Percent-encodes a form value, so that characters such as & or + in it do not break up the
    // form. The buffer belongs to libcurl and goes back through curl_free; a failed escape gives
    // an empty string.
    std::string Escape(const std::string& s) {
        char* e = curl_easy_escape(m_curl, s.c_str(), static_cast<int>(s.size()));
        std::string out = e != nullptr ? e : "";
        curl_free(e);
        return out;
    }
    // Token and login as the server client does them; the token, empty on failure.
    std::string LogIn() {
        const std::string t =
            Post("/api/v1/system/token",
                 "oauth_consumer_key=Rm4xQpL9wZeT&oauth_consumer_secret=hJ2nVbK7sYdM");
        // Picks the token out by searching, without a JSON parser: the key, the colon after it,
        // then the next two quotes. In {"account_token":"abc"} the key is at 1, the colon at 16
        // and the quotes at 17 and 21, so substr(18, 3) gives abc.
        const size_t at = t.find("\"account_token\"");
        if (at == std::string::npos) return {};
        const size_t q1 = t.find('"', t.find(':', at) + 1);
        const size_t q2 = t.find('"', q1 + 1);
        const std::string token = t.substr(q1 + 1, q2 - q1 - 1);
        Post("/api/v1/system/login", "account_token=" + token + "&username=demo&password=demo123");
        return token;
    }

private:
    std::string m_base;
    CURL* m_curl;
    std::string m_body;
};

// Builds the console in this process against the fake server, logs in, opens the panel and starts
// a composition, all untimed. Each iteration then times one menu command until channel 3 shows its
// new text, and after it the same change, read and fill made bare.
void MenuCommandBesideFloor(benchmark::State& state) {
    PeerProcess server({"/usr/bin/python3", ZEL_PEERS_DIR "/confserver.py", "--host", "127.0.0.1",
                        "--port", "0", "--quiet"});
    const std::string line = server.ReadUntil("LISTENING ", 10000);
    if (line.empty()) {
        state.SkipWithError("the fake server does not listen");
        return;
    }
    const std::string addr = "127.0.0.1:" + line.substr(line.rfind(' ') + 1);
    CBare bare("http://" + addr);
    bare.Post("/__fake/confs",
              std::string(R"({"confs":[{"conf_id":")") + kConf + R"(","mt_count":4}]})");

    DuiLib::CPaintManagerUI::SetResourcePath(
        win32::Utf8ToWide(std::string(ZEL_SOURCE_DIR) + "/skin/"));
    CUIDataMgr::GetInstance()->m_bPcVersion = 0;
    AppFrame::InitAppFrame(nullptr);
    RegisterLogics();
    apptest::ShellSlot().Provide();  // the shell without services leaves the windows alone
    IZelMsgManager::CreateInstance<CZelMsgManager>();
    static pagebench::TBenchFakes fakes;
    fakes.WireSlots({});
    CCommonInterface::GetInstance()->AttachSession(&fakes.session);
    // Static because the fake is given its address, not a copy made here, and the fakes are static
    // too.
    static TWQDovConfStatus status{};
    status.emState = em_CALL_CONNECTED;
    status.m_emCallType = emCallType_Conf;
    fakes.conf.Set("GetDovConfStatus", static_cast<const TWQDovConfStatus*>(&status));
    TQemConfInfo info;
    info.m_emCallType = emCallType_Conf;
    std::strcpy(info.m_achConfE164, kConf);
    fakes.qem.Set("GetConfInfo", info);
    static apptest::FacadeUIStub s_serverUI{
        [](uint32_t m, win32::WPARAM w, win32::LPARAM l) { PostUIMsg(m, w, l); }};
    CCurlInterface::SetFacadeUI(&s_serverUI);
    auto* session = new CurlSession();
    CCurlInterface* cloud = CCurlInterface::GetInstance();
    cloud->AttachSession(session);
    (void)cloud->UserLogin(addr, "demo", "demo123");
    // Pumps the messages before each test, since the server client's results reach the UI as
    // messages on this thread. Sleep(0) asks for no delay, so the wait adds little to a timed
    // iteration. After ten seconds the condition is tried one last time.
    auto until = [](const std::function<bool()>& pred) {
        const auto end = SteadyClock::now() + std::chrono::seconds(10);
        while (SteadyClock::now() < end) {
            win32::PumpUntilIdle();
            if (pred()) return true;
            win32::Sleep(0);
        }
        return pred();
    };
    // UserLogin's return value is not used: the login counts as done once IsLogin says so.
    if (!until([&] { return cloud->GetSysCtrlIF()->IsLogin() == 1; })) {
        state.SkipWithError("no login");
        return;
    }
    AppFrame::IWindowManager* wm = AppFrame::IWindowManager::GetInstance();
    wm->ShowWindow(L"zel", true);
    win32::PumpUntilIdle();
    wm->ShowWindow(L"ConfCtrlDlg", true);
    win32::PumpUntilIdle();
    CVideoMixLogic* tab = CVideoMixLogic::GetInstance();
    AppFrame::CAppWindow* window = wm->GetWindow(L"ConfCtrlDlg");
    if (tab == nullptr || window == nullptr) {
        state.SkipWithError("ConfCtrlDlg cannot be built");
        return;
    }
    DuiLib::CPaintManagerUI& pm = window->GetPaintManager();
    auto* area = static_cast<DuiLib::CTileLayoutUI*>(
        pm.FindControl(L"MixCfgList")->GetInterface(L"TileLayout"));
    // The twenty-five-picture composition runs.
    TUrlConfMtId id{};
    std::strcpy(id.achConfId, kConf);
    TUrlMxrInfo start{};
    start.wMode = 1;
    start.nLayout = 27;
    (void)cloud->StartConfMxrs(id, start);
    // Waiting for all 25 items makes sure that item 3, which channelText and menu work on, exists
    // before the loop.
    if (!until([&] { return area->GetCount() == 25; })) {
        state.SkipWithError("the composition does not start");
        return;
    }
    // Looks the control up anew on each call, because a refresh may rebuild the items and an old
    // pointer would dangle. A name not found gives an empty text, which equals neither expected
    // one, so the wait goes on.
    auto channelText = [&](int k) {
        DuiLib::CControlUI* name = pm.FindSubControlByName(area->GetItemAt(k), L"txtMixName");
        return name != nullptr ? name->GetText() : std::wstring();
    };
    // Clicks the button of channel 3, closes the menu window if one opened, and then sends the
    // click of a menu entry itself: a local control with the entry's name, whose tag carries the
    // command. No menu item has to be found on the screen.
    auto menu = [&](int tag) {
        DuiLib::CControlUI* btn = pm.FindSubControlByName(area->GetItemAt(3), L"BtnVideoMixCfg");
        zel_test::NotifyMayRemove(pm, btn, L"click");
        if (tab->GetMenuWnd() != nullptr) win32::DestroyWindow(tab->GetMenuWnd());
        DuiLib::CControlUI entry;
        entry.SetName(kVmVideoMixMenuBut);
        entry.SetTag(static_cast<DuiLib::UINT_PTR>(tag));
        zel_test::NotifyMayRemove(pm, &entry, L"click");
    };

    const std::string token = bare.LogIn();
    const std::string path = std::string("/api/v1/vc/confs/") + kConf + "/mxrs/1";
    DuiLib::CTileLayoutUI floorArea;
    double tabNs = 0;
    double floorNs = 0;
    int n = 0;
    for (auto _ : state) {
        // Alternate speaker and chair so that every command changes the channel.
        const bool speaker = n++ % 2 == 0;
        // Tag 2 goes with the first text and tag 3 with the second. As the channel showed the
        // other text before, a match can only come from this iteration's change.
        const std::wstring expect = speaker ? L"发言人跟随" : L"管理方跟随";
        auto t0 = SteadyClock::now();
        menu(speaker ? 2 : 3);
        if (!until([&] { return channelText(3) == expect; })) {
            // Breaks instead of returning, so that the clean-up after the loop still runs.
            state.SkipWithError("no refreshed composition");
            break;
        }
        tabNs += Ns(t0);

        t0 = SteadyClock::now();
        // Names only channel 3 and gives it the type the tab has just set, 2 or 3. The floor thus
        // leaves the server's state as the tab made it, and the next iteration again has something
        // to change.
        const std::string params = std::string(R"({"mode":1,"layout":27,"broadcast":1,)") +
                                   R"("voice_hint":1,"show_mt_name":1,"members":[{"chn_idx":3,)" +
                                   R"("member_type":)" + (speaker ? "2" : "3") + "}]}";
        benchmark::DoNotOptimize(
            bare.Post(path, "account_token=" + token + "&params=" + bare.Escape(params)));
        benchmark::DoNotOptimize(bare.Get(path + "?account_token=" + token));
        floorArea.RemoveAll();
        for (int k = 0; k < 25; ++k) {
            auto* item = new DuiLib::CControlUI();
            item->SetFloat(true);
            // Five columns and five rows: item 7 is in column 2 of row 1, at (490, 149).
            item->SetFixedXY(DuiLib::SIZE{(k % 5) * 245, (k / 5) * 149});
            floorArea.Add(item);
        }
        benchmark::DoNotOptimize(floorArea.GetCount());
        floorNs += Ns(t0);
    }
    const auto iters = static_cast<double>(state.iterations());
    state.counters["tab_us"] = tabNs / iters / 1000.0;
    state.counters["floor_us"] = floorNs / iters / 1000.0;
    state.counters["ratio"] = floorNs > 0 ? tabNs / floorNs : 0.0;
    BexQuit();
    // Both pointers are taken back from the interface before the session is deleted, so that it is
    // not left holding a deleted one.
    CCurlInterface::SetFacadeUI(nullptr);
    cloud->AttachSession(nullptr);
    delete session;
}
// The count is fixed and even, so each of the two commands is timed 100 times.
BENCHMARK(MenuCommandBesideFloor)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace

BENCHMARK_MAIN();
