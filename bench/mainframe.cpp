// Building the start window "zel" with its page set (the 19 hidden page windows and the main
// menu), headless, beside a bare TinyXML parse of the same layout files in the same run. The
// counter "ratio" is the build's time over the parse's.
#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/LogicRegistry.h"
#include "tests/app/shell_logic_util.h"
#include "app/MainFrameLogic.h"
#include "app/UIDataMgr.h"
#include "duilib/PaintManagerUI.h"
#include "uiframe/AppFrame.h"
#include "uiframe/AppWindow.h"
#include "win32/codepage.h"
#include "win32/pump.h"
#include "win32/window.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

const std::string kSkin = std::string(ZEL_SOURCE_DIR) + "/skin/";

// The layout files the build reads: the frame, the menu and one placeholder per page.
std::vector<std::string> LayoutFiles() {
    std::vector<std::string> files{kSkin + "zel.xml", kSkin + "mainmenu.xml", kSkin + "index.xml"};
    for (size_t i = 0; i < std::size(kFramePageSet); ++i)
        files.push_back(kSkin + "placeholder.xml");
    return files;
}

double ParseNs(const std::vector<std::string>& files) {
    auto start = SteadyClock::now();
    for (const std::string& f : files) {
        TiXmlDocument doc(f.c_str());
        benchmark::DoNotOptimize(doc.LoadFile());
    }
    return static_cast<double>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(SteadyClock::now() - start).count());
}

double BuildNs() {
    auto start = SteadyClock::now();
    AppFrame::InitAppFrame(nullptr);
    RegisterLogics();
    apptest::ShellSlot().Provide();  // the shell without services leaves the windows alone
    AppFrame::IWindowManager* wm = AppFrame::IWindowManager::GetInstance();
    wm->ShowWindow(L"zel", true);
    win32::PumpUntilIdle();  // first paint: the frame's start creates the page set
    for (const wchar_t* page : kFramePageSet) wm->ShowWindow(page, false);
    wm->ShowWindow(L"MainMenu", false);
    double ns = static_cast<double>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(SteadyClock::now() - start).count());
    for (const wchar_t* page : kFramePageSet)
        if (AppFrame::CAppWindow* w = wm->GetWindow(page)) win32::DestroyWindow(w->GetHWND());
    for (const wchar_t* name : {L"MainMenu", L"zel"})
        if (AppFrame::CAppWindow* w = wm->GetWindow(name)) win32::DestroyWindow(w->GetHWND());
    win32::PumpUntilIdle();
    AppFrame::ExitAppFrame();
    return ns;
}

void BuildFrameBesideParse(benchmark::State& state) {
    DuiLib::CPaintManagerUI::SetResourcePath(win32::Utf8ToWide(kSkin));
    // Panel mode: no settings file is read and nothing connects.
    CUIDataMgr::GetInstance()->m_bPcVersion = 0;
    std::vector<std::string> files = LayoutFiles();
    double build = 0;
    double parse = 0;
    for (auto _ : state) {
        build += BuildNs();
        parse += ParseNs(files);
    }
    auto n = static_cast<double>(state.iterations());
    state.counters["build_us"] = build / n / 1000.0;
    state.counters["parse_us"] = parse / n / 1000.0;
    state.counters["ratio"] = parse > 0 ? build / parse : 0.0;
}
BENCHMARK(BuildFrameBesideParse)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
