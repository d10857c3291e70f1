// The select-to-watch page's list, headless on its real layout (rows made for the entries in
// view only): UpdateConfInfoList over 1,024 endpoints with GBK (Chinese) names, beside the least
// work the same job needs in the same loop, a std::sort of the ready keys; and one search
// keystroke over the 1,024 rows, beside a plain byte-substring scan of the same names.
// Counters: each form's and its floor's time, their ratio, the form against a 16.7 ms frame,
// and the rows the list made.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/HZPYSearch.h"
#include "bench/beside_floor.h"
#include "duilib/DialogBuilder.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/TouchListUI.h"
#include "protocol/qvxrecordutil.h"
#include "tests/ui/room/srcselwatch_fake.h"
#include "uiframe/AppFrame.h"
#include "uiframe/ControlFunctions.h"
#include "win32/codepage.h"

namespace {

constexpr int kRooms = 1024;

// The rows "ConfInfoList" holds as controls.
int MadeRows(DuiLib::CPaintManagerUI& pm) {
    DuiLib::CControlUI* c = AppFrame::FindControl(&pm, L"ConfInfoList");
    auto* list =
        c != nullptr ? static_cast<DuiLib::CTouchListUI*>(c->GetInterface(L"TouchList")) : nullptr;
    return list != nullptr ? list->GetCount() : -1;
}

std::vector<TUrlMtInfo> Endpoints(int count) {
    const wchar_t* const family[] = {L"张", L"李", L"王", L"赵", L"陈", L"刘", L"杨", L"黄"};
    const wchar_t* const given[] = {L"会议室", L"大厅", L"北楼", L"南楼", L"分会场", L"指挥中心"};
    std::vector<TUrlMtInfo> mts;
    for (int i = 0; i < count; ++i) {
        const std::wstring alias =
            std::wstring(family[i % 8]) + given[(i / 8) % 6] + std::to_wstring(i);
        const std::string ip =
            "10.4." + std::to_string(i / 250) + "." + std::to_string(i % 250 + 1);
        mts.push_back(sswtest::Mt(std::to_string(1000 + i).c_str(), alias, ip.c_str(),
                                  ("0512" + std::to_string(1000 + i)).c_str()));
    }
    return mts;
}

// The page on its layout, with a fake of its services.
struct TPage {
    sswtest::FakeSswServices fake;
    DuiLib::CPaintManagerUI pm;
    std::unique_ptr<CSrcSelWatchLogic> logic;

    explicit TPage(int endpoints) {
        DuiLib::CPaintManagerUI::SetResourcePath(
            win32::Utf8ToWide(std::string(ZEL_SOURCE_DIR) + "/skin/"));
        AppFrame::InitAppFrame(nullptr);
        DuiLib::CDialogBuilder builder;
        DuiLib::CControlUI* root = builder.Create(L"srcselwatch.xml", {}, nullptr, &pm);
        pm.AttachDialog(root);
        root->SetPos(win32::RECT{0, 0, 1920, 1121}, false);
        fake.mts = Endpoints(endpoints);
        fake.loginIp = 0x7F000001;
        logic = std::make_unique<CSrcSelWatchLogic>(fake);
        logic->SetPaintManager(&pm);
    }
};

void UpdateConfInfoListBesideSort(benchmark::State& state) {
    TPage page(kRooms);
    std::vector<std::wstring> keys;
    for (const TUrlMtInfo& mt : page.fake.mts)
        keys.push_back(GetPinyinInitials(QvxFieldText(mt.achAlias)));
    bench::TimeBesideFloor(
        state, "rebuild", [&] { page.logic->UpdateConfInfoList(); },
        [&] {
            std::vector<std::wstring> sorted = keys;
            std::sort(sorted.begin(), sorted.end());
            benchmark::DoNotOptimize(sorted.data());
        });
    state.counters["rows"] = static_cast<double>(page.logic->Rows().size());
    state.counters["made_rows"] = static_cast<double>(MadeRows(page.pm));
    if (page.logic->Rows().empty() || MadeRows(page.pm) == 0)
        state.SkipWithError("the page listed no room or made no row");
}
BENCHMARK(UpdateConfInfoListBesideSort)->Unit(benchmark::kMillisecond);

void SearchKeystrokeBesideSubstring(benchmark::State& state) {
    TPage page(kRooms);
    page.logic->UpdateConfInfoList();
    std::vector<std::string> names;
    for (const TSelWatchRecord& r : page.logic->Rows()) names.emplace_back(r.m_achName);
    const std::wstring text = L"会议";
    const std::string gbk = win32::WideToGbk(text);
    DuiLib::TNotifyUI msg;
    bench::TimeBesideFloor(
        state, "search", [&] { (void)page.logic->OnSearchEditChange(msg); },
        [&] {
            size_t hits = 0;
            for (const std::string& name : names) hits += name.find(gbk) != std::string::npos;
            benchmark::DoNotOptimize(hits);
        },
        [&] { AppFrame::SetControlText(text, &page.pm, L"EdtSearch"); });
    state.counters["matches"] = static_cast<double>(page.logic->SearchRows().size());
    if (page.logic->SearchRows().empty()) state.SkipWithError("the search found nothing");
}
BENCHMARK(SearchKeystrokeBesideSubstring)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
