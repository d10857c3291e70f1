// The server conference's endpoints that the panel's benchmarks list: every second one online,
// Chinese aliases of a family name, a place and the endpoint's number (GBK, as the server client
// holds them), mt_ids from "1000", IP and E164 texts; every fifth quiet, every seventh muted.
#pragma once

#include <string>
#include <vector>

#include "protocol/qvxrecordutil.h"
#include "serverclient/urlconfrecords.h"
#include "win32/codepage.h"

inline std::vector<TUrlMtInfo> BenchConfEndpoints(int count) {
    const wchar_t* const family[] = {L"张", L"李", L"王", L"赵", L"陈", L"刘", L"杨", L"黄"};
    const wchar_t* const given[] = {L"会议室", L"大厅", L"北楼", L"南楼", L"分会场", L"指挥中心"};
    std::vector<TUrlMtInfo> mts;
    for (int i = 0; i < count; ++i) {
        TUrlMtInfo mt{};
        const std::wstring alias =
            std::wstring(family[i % 8]) + given[(i / 8) % 6] + std::to_wstring(i);
        QvxSetText(mt.achAlias, win32::WideToGbk(alias));
        QvxSetText(mt.achMtId, std::to_string(1000 + i));
        QvxSetText(mt.achIp, "10.4." + std::to_string(i / 250) + "." + std::to_string(i % 250 + 1));
        QvxSetText(mt.achE164, "0512" + std::to_string(100000 + i));
        mt.wType = 2;
        mt.wOnline = i % 2;
        mt.wSilence = i % 5 == 0;
        mt.wMute = i % 7 == 0;
        mts.push_back(mt);
    }
    return mts;
}
