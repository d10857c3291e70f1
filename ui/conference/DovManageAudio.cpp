// The room overview's audio marks (quiet, mute, audio mix) and its speaker seats.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string_view>

#include "duilib/ControlUI.h"
#include "uiframe/ControlFunctions.h"
#include "ui/conference/DovManageLogic.h"

using namespace dovmanage;

namespace {

// Turns the terminal's and server's audio notices into the visible marks and the look of the seat
// buttons. A seat press just sends a command; the buttons change when the spokesman notice comes
// back and UpdateSpeakSeats reads the seat again. The mix mark has two sources, a direct notice
// and the server's mix record, and both need m_bInConf, which the header's code sets.
constexpr uint8_t kSeatAll = 255;
constexpr std::wstring_view kSeatButtons[] = {kSpeakSeat1, kSpeakSeat2, kSpeakSeat3};

// A record's text field may fill its array with no terminator, so the length stops at size. The
// view points into the record and must not outlive it.
std::string_view Bounded(const char* text, size_t size) {
    return {text, strnlen(text, size)};
}

// The dotted text of an address in host order.
std::string DottedHostIp(uint32_t dwIp) {
    // Four three-digit numbers, three dots and the terminator need exactly 16 characters.
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", (dwIp >> 24) & 0xFF, (dwIp >> 16) & 0xFF,
                  (dwIp >> 8) & 0xFF, dwIp & 0xFF);
    return text;
}

}  // namespace

// ---- seats -------------------------------------------------------------------------------------

bool CDovManageLogic::OnBtnSpeakSeat1(DuiLib::TNotifyUI& /*msg*/) {
    m_services.SetInnerSpeaker(0);
    return true;
}

bool CDovManageLogic::OnBtnSpeakSeat2(DuiLib::TNotifyUI& /*msg*/) {
    m_services.SetInnerSpeaker(1);
    return true;
}

bool CDovManageLogic::OnBtnSpeakSeat3(DuiLib::TNotifyUI& /*msg*/) {
    m_services.SetInnerSpeaker(2);
    return true;
}

bool CDovManageLogic::OnSpokesManNotify(DuiLib::WPARAM /*wParam*/, DuiLib::LPARAM /*lParam*/,
                                        bool& /*bHandled*/) {
    UpdateSpeakSeats();
    return true;
}

void CDovManageLogic::UpdateSpeakSeats() {
    const uint8_t bySeat = m_services.GetInnerSpeaker();
    // Outside a connected call the buttons keep their look; LeaveConf applies the seats' own
    // no-conference case.
    if (!IsConnectedConf()) return;
    if (bySeat == kSeatAll) {
        DoPageCase(kCaseSeatAllSpk);
        return;
    }
    // The case for all seats goes first, so that the image set on one button below has the last
    // word.
    DoPageCase(kCaseSeatAllNotSpk);
    // Seat 1 lights the second button; 240, no speaker, is past the three names and stops here
    // with none lit.
    if (bySeat >= std::size(kSeatButtons)) return;
    if (DuiLib::CControlUI* button = AppFrame::FindControl(GetPaintManager(), kSeatButtons[bySeat]))
        button->SetAttribute(L"normalimage", kImgSpeakSeatOn);
}

// ---- marks -------------------------------------------------------------------------------------

bool CDovManageLogic::OnMuteOrSilencNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam,
                                        bool& /*bHandled*/) {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    // wParam picks the mark, quiet when not 0 and mute when 0; lParam says whether it shows.
    if (wParam != 0) {
        AppFrame::SetControlVisible(lParam != 0, pm, kLocalQuiet);
    } else {
        AppFrame::SetControlVisible(false, pm, kLocalMute);
        if (lParam != 0) AppFrame::SetControlVisible(true, pm, kLocalMute);
    }
    return true;
}

bool CDovManageLogic::OnEpInAudMixNty(DuiLib::WPARAM wParam, DuiLib::LPARAM /*lParam*/,
                                      bool& /*bHandled*/) {
    AppFrame::SetControlVisible(m_bInConf && wParam != 0, GetPaintManager(), kLocalMix);
    return true;
}

bool CDovManageLogic::OnConfMixNotify(DuiLib::WPARAM /*wParam*/, DuiLib::LPARAM /*lParam*/,
                                      bool& /*bHandled*/) {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    // Hidden first, so that each early return below leaves the mark off.
    AppFrame::SetControlVisible(false, pm, kLocalMix);
    if (!m_bInConf) return true;
    TUrlMixInfo mix{};
    m_services.GetMixInfo(mix);
    if (mix.wMode == 0) return true;
    // Mode 1 shows the mark without looking at the members; modes above 1 need the room's id among
    // them.
    if (mix.wMode == 1) {
        AppFrame::SetControlVisible(true, pm, kLocalMix);
        return true;
    }
    // The room's endpoint: the first one at the terminal's address.
    const std::string ip = DottedHostIp(m_services.GetLoginIP());
    std::string room;
    const TUrlMtListSnapshot mts = m_services.GetConfMtList();
    for (const TUrlMtInfo& mt : *mts)
        if (Bounded(mt.achIp, sizeof mt.achIp) == ip) {
            room = Bounded(mt.achMtId, sizeof mt.achMtId);
            break;
        }
    // The member count comes from the server: only the ids kept are walked.
    const size_t count = std::min<size_t>(mix.wMemberNum, std::size(mix.aachMtId));
    for (size_t i = 0; i < count; ++i) {
        const std::string_view id = Bounded(mix.aachMtId[i], sizeof mix.aachMtId[i]);
        // An empty id ends the list. It also keeps an unknown room, whose id stays empty, from
        // matching an unused slot.
        if (id.empty()) break;
        if (id == room) {
            AppFrame::SetControlVisible(true, pm, kLocalMix);
            break;
        }
    }
    return true;
}
