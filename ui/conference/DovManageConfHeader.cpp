// The room overview's conference header: the conference's name, the rooms online of all, the
// clock and the encryption mark, and the switch between the in-conference and the
// no-conference look.
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string_view>

#include "duilib/ListUI.h"
#include "uiframe/ControlFunctions.h"
#include "ui/conference/DovManageLogic.h"
#include "win32/codepage.h"
#include "win32/systime.h"

using namespace dovmanage;

namespace {

// Keeps the conference header in step with the call. A state notice leads to EnterConf or
// LeaveConf; EnterConf names the conference, counts its rooms, sets the clock's start and starts
// the timer, whose ticks then run UpdateConfTime. m_strHeaderConf remembers which conference is
// named, so that a repeated notice for the same one keeps the name shown. m_bInConf has to be set
// before the screens are redrawn, because their look depends on it.
constexpr int64_t kDaySeconds = 86400;

// Seconds since 1970 of the console's wall clock (read through win32, UTC).
int64_t NowSeconds() {
    win32::SYSTEMTIME st{};
    win32::GetSystemTime(&st);
    // Days from the civil date (proleptic Gregorian calendar).
    const int y = st.wYear - (st.wMonth <= 2 ? 1 : 0);
    // An era is 400 years, or 146097 days. Taking off 399 first makes the division round down for
    // negative years too.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int m = st.wMonth;
    // Days since 1 March: 1 March gives 0, 1 April (153 + 2) / 5 = 31, 1 January (1530 + 2) / 5 =
    // 306.
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + st.wDay - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the day number of 1 January 1970 in this count: 4 * 146097 + 135080 - 719468 = 0.
    const int64_t days = static_cast<int64_t>(era) * 146097 + doe - 719468;
    return days * kDaySeconds + st.wHour * 3600 + st.wMinute * 60 + st.wSecond;
}

// Bounds a record field that may have no terminator; the view is valid as long as the record it
// points into.
std::string_view Bounded(const char* text, size_t size) {
    return {text, strnlen(text, size)};
}

}  // namespace

namespace dovmanage {

// Each unit is the whole count less what the larger unit already holds. 90061 seconds give 1 day,
// 25 - 24 = 1 hour, 1501 - 1500 = 1 minute and 1 second: "1天01:01:01".
std::wstring ConfTimeText(int64_t elapsed) {
    const int64_t days = elapsed / kDaySeconds;
    const int64_t hours = elapsed / 3600 - 24 * days;
    const int64_t minutes = elapsed / 60 - 60 * (elapsed / 3600);
    const int64_t seconds = elapsed - 60 * (elapsed / 60);
    wchar_t text[64];
    if (days >= 1)
        std::swprintf(text, std::size(text), L"%lld天%.2lld:%.2lld:%.2lld",
                      static_cast<long long>(days), static_cast<long long>(hours),
                      static_cast<long long>(minutes), static_cast<long long>(seconds));
    else
        std::swprintf(text, std::size(text), L"%.2lld:%.2lld:%.2lld", static_cast<long long>(hours),
                      static_cast<long long>(minutes), static_cast<long long>(seconds));
    return text;
}

}  // namespace dovmanage

bool CDovManageLogic::OnConfStateNotify(DuiLib::WPARAM /*wParam*/, DuiLib::LPARAM /*lParam*/,
                                        bool& /*bHandled*/) {
    // Any state but connected counts as left, so LeaveConf can also run when no conference was
    // shown.
    if (IsConnectedConf())
        EnterConf();
    else
        LeaveConf();
    return true;
}

void CDovManageLogic::EnterConf() {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    TQemConfInfo conf;
    m_services.GetConfInfo(conf);
    if (conf.m_emCallType == emCallType_Conf) {
        // The terminal names the conference at once (the address it called, or for a
        // conference it made itself the name it gave it); the server's list, when it knows
        // the conference, names it afterwards. Another conference than the one the header
        // shows (no idle state between) is named and counted afresh.
        std::string name(Bounded(conf.m_achConfName, sizeof conf.m_achConfName));
        if (name.empty()) {
            TWQDovConfStatus status{};
            m_services.GetConfStatus(status);
            name = Bounded(status.achConfName, sizeof status.achConfName);
        }
        // The line break keeps number and name apart: "12" with "3" must not give the same key as
        // "1" with "23".
        const std::string key =
            std::string(Bounded(conf.m_achConfE164, sizeof conf.m_achConfE164)) + '\n' + name;
        const std::wstring shown = AppFrame::GetControlText(pm, kConfName);
        // Another conference drops the old count as well, because CountConfRooms may return
        // without writing a new one. For the same conference the name stays, since
        // OnFreshConfInfoNty may have put the server's name there; just an empty or no-conference
        // text is replaced.
        if (key != m_strHeaderConf) {
            AppFrame::SetControlText(win32::GbkToWide(name), pm, kConfName);
            AppFrame::SetControlText(L"", pm, kConfNum);
        } else if (shown == kTextNoConf || shown.empty()) {
            AppFrame::SetControlText(win32::GbkToWide(name), pm, kConfName);
        }
        m_strHeaderConf = key;
        CountConfRooms();
    } else {
        // With the key empty, a multipoint conference that follows is named afresh.
        m_strHeaderConf.clear();
        AppFrame::SetControlText(L"", pm, kConfName);
        AppFrame::SetControlText(kTextP2PNum, pm, kConfNum);
    }
    m_bInConf = true;
    DoPageCase(kCaseDovInConf);

    // A repeated notice with the same start leaves the running count alone.
    if (conf.m_tStartTime != m_tConfStartTime) {
        const int64_t now = NowSeconds();
        // A start later than the console's clock is taken as now, so the count begins at 0.
        m_tConfStartTime = conf.m_tStartTime > now ? now : conf.m_tStartTime;
        // 0 tells UpdateConfTime to work out the elapsed time from the start again.
        m_nConfElapsed = 0;
        const auto start = static_cast<time_t>(m_tConfStartTime);
        std::tm local{};
        localtime_r(&start, &local);
        // The record's name is GBK, while the trace line is built from UTF-8 text.
        const std::string name = win32::WideToUtf8(
            win32::GbkToWide(Bounded(conf.m_achConfName, sizeof conf.m_achConfName)));
        char line[256];
        // tm counts years from 1900 and months from 0. A line longer than the buffer is cut.
        std::snprintf(line, sizeof line, "会议( %s ) 开始时间：%.4d-%.2d-%.2d %.2d:%.2d:%.2d",
                      name.c_str(), local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                      local.tm_hour, local.tm_min, local.tm_sec);
        m_services.Trace(line);
    }

    StopConfTimer();
    // Draws the time at once instead of one second later, at the first tick.
    UpdateConfTime();
    StartConfTimer();

    TWQDovConfStatus status{};
    m_services.GetConfStatus(status);
    const bool bEncrypted = status.m_emWQEncryptType != emWQEncryptTypeNone;
    AppFrame::SetControlVisible(bEncrypted, pm, kEncryptLogo);
    AppFrame::SetControlVisible(bEncrypted, pm, kEncrypt);
    if (bEncrypted) {
        // Every type other than none and Qt gets the plain encryption logo and text.
        const bool bQt = status.m_emWQEncryptType == emWQEncryptTypeQt;
        AppFrame::SetControlBkImage(bQt ? kImgQtEncrypt : kImgEncrypt, pm, kEncryptLogo);
        AppFrame::SetControlText(bQt ? kTextQtEncrypt : kTextEncrypt, pm, kEncrypt);
    }
    UpdateAllScreens();
}

void CDovManageLogic::LeaveConf() {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    // Read before the flag is cleared; the screens' names are wiped below just when a conference
    // was really shown.
    const bool bWasInConf = m_bInConf;
    m_bInConf = false;
    // The clock stops with the conference.
    StopConfTimer();
    DoPageCase(kCaseDovNotInConf);
    AppFrame::SetControlVisible(false, pm, kLocalMix);
    AppFrame::SetControlText(kTextNoConf, pm, kConfName);
    // The count belongs to the conference that ended: the next one counts its own rooms.
    AppFrame::SetControlText(L"", pm, kConfNum);
    // Joining the same conference again must find no matching key, so that it is named anew.
    m_strHeaderConf.clear();

    if (m_nSelScreen != -1) {
        if (FindScreenList() == nullptr) return;
        if (DuiLib::CControlUI* item = ScreenItem(m_nSelScreen)) {
            DoItemCase(item, kCaseScreenNoSel);
            m_nSelScreen = -1;
        }
    }
    if (bWasInConf) {
        // Renews m_pScreenList, which ScreenItem reads. A null list needs no check here, as
        // ScreenItem then gives null.
        FindScreenList();
        for (const TScreenPosInfo& screen : m_services.GetScreenList())
            if (DuiLib::CControlUI* item = ScreenItem(screen.m_byScreenIndx)) ClearScreenItem(item);
        m_services.ClearScreenNames();
    }
    DoPageCase(kCaseSeatNoConf);
}

bool CDovManageLogic::OnRefreshConfDovList(DuiLib::WPARAM /*wParam*/, DuiLib::LPARAM /*lParam*/,
                                           bool& /*bHandled*/) {
    CountConfRooms();
    return true;
}

void CDovManageLogic::CountConfRooms() {
    if (!m_services.IsConnected()) {
        m_services.ClearServerConfData();
        // Without the terminal the server's data is dropped and the count text left as it is.
        return;
    }
    if (!IsConnectedConf()) return;
    int total = 0;
    int online = 0;
    const TUrlMtListSnapshot mts = m_services.GetConfMtList();
    for (const TUrlMtInfo& mt : *mts) {
        if (mt.wType != 1) continue;
        ++total;
        if (mt.wOnline != 0) ++online;
    }
    if (total == 0) {
        // A conference the server does not list (the terminal's own multipoint conference):
        // the rooms the terminal reports, itself among them.
        TQemConfInfo conf;
        m_services.GetConfInfo(conf);
        // A point-to-point call keeps the fixed text EnterConf wrote.
        if (conf.m_emCallType != emCallType_Conf) return;
        for (const TDovInfo& room : conf.m_vecDovList) {
            if (room.m_emEpType != emWQEndpointTypeDOV && room.m_emEpType != emWQEndpointTypeQAL)
                continue;
            ++total;
            if (room.m_bOnline != 0) ++online;
        }
    }
    // With nothing counted the old text stays. Five rooms with three online show "3/5".
    if (total == 0) return;
    wchar_t text[32];
    std::swprintf(text, std::size(text), L"%d/%d", online, total);
    AppFrame::SetControlText(text, GetPaintManager(), kConfNum);
}

bool CDovManageLogic::OnFreshConfInfoNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam,
                                         bool& /*bHandled*/) {
    if (!IsConnectedConf()) return true;
    TQemConfInfo conf;
    m_services.GetConfInfo(conf);
    // Values above 1 become 2, which gives an empty list; the cast alone could cut a wide value
    // down to 0 or 1.
    const std::vector<TUrlConfInfo> list =
        m_services.GetServerConfList(wParam <= 1 ? static_cast<uint32_t>(wParam) : 2);
    // The list is fetched anew, so the index from the message may no longer fit it.
    if (lParam < 0 || static_cast<size_t>(lParam) >= list.size()) return true;
    const TUrlConfInfo& entry = list[static_cast<size_t>(lParam)];
    if (Bounded(entry.achConfId, sizeof entry.achConfId) !=
        Bounded(conf.m_achConfE164, sizeof conf.m_achConfE164))
        return true;
    // m_strHeaderConf stays unchanged, so the next EnterConf for this conference keeps the
    // server's name.
    AppFrame::SetControlText(win32::GbkToWide(Bounded(entry.achName, sizeof entry.achName)),
                             GetPaintManager(), kConfName);
    return true;
}

void CDovManageLogic::UpdateConfTime() {
    // Once past 0 the count goes up by one per call and no longer follows the wall clock, so a
    // change of the system time does not make it jump. With a start of 1000 and a clock of 1005 it
    // shows 5, then 6 at the next tick.
    if (m_nConfElapsed != 0) {
        ++m_nConfElapsed;
    } else {
        const int64_t elapsed = NowSeconds() - m_tConfStartTime;
        m_nConfElapsed = elapsed < 0 ? 0 : elapsed;
    }
    AppFrame::SetControlText(ConfTimeText(m_nConfElapsed), GetPaintManager(), kConfTime);
}
