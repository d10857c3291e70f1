// The room overview's select-to-watch: what each screen watches through the conference
// server, opening the select-to-watch page, ending a screen's watch, and the terminal's
// refusals of a select-watch.
#include <array>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string_view>

#include "duilib/ListUI.h"
#include "uiframe/ControlFunctions.h"
#include "ui/conference/DovManageLogic.h"
#include "win32/codepage.h"

using namespace dovmanage;

namespace {

// The terminal's reasons (EmViewRetReason) for refusing a select-watch.
constexpr const wchar_t* kViewRetTexts[] = {
    nullptr,
    L"当前屏已经选看中",
    L"取消选看时，当前屏未选看",
    L"选看会场不在线",
    L"被选看会场不在线",
    L"被选看外设不存在",
    L"选看资源满",
    L"被选看目标类型错误：终端、外设",
    L"被选看目标无视频源",
    L"选看会场无视频接收",
    L"选看会场和被选看会场不在一个同一个级",
    L"无适配资源",
    L"选看会场无效",
    L"选看带宽不足",
};
// Used for reason 0 and for 14 and above, which lie outside the table's usable entries 1 to 13.
constexpr wchar_t kViewRetUnknown[] = L"未知原因";
// The whole room, as a select-watch's screen.
constexpr uint32_t kWholeRoom = 3;
// A source of this type is the conference's picture composition.
constexpr uint16_t kSrcComposition = 2;

// Takes a fixed-size field that may be filled to its end without a terminator. The view points
// into that field, so the record must outlive it.
std::string_view Bounded(const char* text, size_t size) {
    return {text, strnlen(text, size)};
}

// The dotted text of an address held as it came from the terminal (first byte first).
std::string DottedIp(uint32_t dwIp) {
    // Copying the bytes keeps their order in memory, so the result does not depend on the
    // machine's byte order. The longest text has 15 characters, which with the terminator fills
    // the buffer exactly.
    uint8_t b[4];
    std::memcpy(b, &dwIp, sizeof b);
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
    return text;
}

}  // namespace

namespace dovmanage {

// Builds the message from reason, screen and direction. Reason 6 with screen 3 and m_bSel set
// gives 会场选看失败: 选看资源满; with screen 0 the text starts with that screen's name instead.
std::wstring SelViewFailText(const TWQSelViewInd& ind) {
    const auto dwReason = static_cast<uint32_t>(ind.m_emRet);
    // Entry 0 is null and must not reach the wstring constructor, hence the lower bound.
    const std::wstring reason = dwReason > 0 && dwReason < std::size(kViewRetTexts)
                                    ? kViewRetTexts[dwReason]
                                    : kViewRetUnknown;
    // Only the low byte holds the screen here, so 0x0103 is read as 3, the whole room.
    const uint32_t dwScreen = ind.m_tSelView.m_wScreenIndx & 0xFF;
    const bool bSel = ind.m_tSelView.m_bSel != 0;
    if (dwScreen == kWholeRoom) return (bSel ? L"会场选看失败: " : L"会场取消选看失败: ") + reason;
    return ScreenName(dwScreen) + (bSel ? L"选看失败:" : L"取消选看失败:") + reason;
}

}  // namespace dovmanage

bool CDovManageLogic::OnBtnScrSelWatch(DuiLib::TNotifyUI& msg) {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    m_services.UpdateSelWatchList();
    m_services.SlideWindowLeft(kWndSrcSelWatch, true);
    AppFrame::SetControlText(kTitleSelWatch, pm, kTitleName);
    AppFrame::SetControlBkImage(kImgTitleSelWatch, pm, kTitleImg);
    DuiLib::CControlUI* item = msg.pSender;
    // Climbs a fixed number of parents from the button to its screen item, so kActionDepth must
    // match the nesting in the layout. If the chain ends early, the selection is left untouched.
    for (int level = 0; level < kActionDepth && item != nullptr; ++level) item = item->GetParent();
    if (item != nullptr) {
        DoItemCase(item, kCaseScreenNoSel);
        // The item's unselected look and the stored selection are reset together so that they
        // agree.
        m_nSelScreen = -1;
    }
    m_services.DoCase(kWndZel, kCaseShowSubPage);
    m_services.SetCurBackName(kWndSrcSelWatch);
    return true;
}

bool CDovManageLogic::OnBtnCancelSelWatch(DuiLib::TNotifyUI& msg) {
    const int screen = ActionScreen(msg.pSender);
    if (screen >= 0) m_services.EndScreenMonitor(screen);
    return true;
}

bool CDovManageLogic::OnSelViewInd(DuiLib::WPARAM wParam, DuiLib::LPARAM /*lParam*/,
                                   bool& /*bHandled*/) {
    // The bus's copy of the terminal's answer, valid while this handler runs.
    const auto* ind = reinterpret_cast<const TWQSelViewInd*>(wParam);
    // Reason 0 is not a refusal and posts nothing.
    if (ind == nullptr || ind->m_emRet == 0 || !IsConnectedConf()) return true;
    m_services.AddMsg(SelViewFailText(*ind));
    return true;
}

// Works out one text per screen, first from the room's select-view and then from the monitors, and
// afterwards paints the items. If the room watches A and a monitor feeds B to screen 1, the
// screens read A, B, A. Outside a conference or in a point-to-point call the items stay as they
// are.
void CDovManageLogic::UpdateScreenWatch() {
    if (!IsConnectedConf()) return;
    TQemConfInfo conf;
    m_services.GetConfInfo(conf);
    if (conf.m_emCallType == emCallType_P2P) return;

    // An empty text means that no watch was found for the screen, which decides the painting at
    // the end.
    std::array<std::wstring, 3> watch;
    TUrlMtListSnapshot mts = m_services.GetConfMtList();
    const std::string account = m_services.GetCloudUserName();
    auto alias = [](const TUrlMtInfo& mt) {
        return win32::GbkToWide(Bounded(mt.achAlias, sizeof mt.achAlias));
    };

    // The room's own endpoint and the select-view it receives.
    const TUrlMtInfo* own = nullptr;
    // The room finds itself in the list by its account number; without a match the select-view
    // step is skipped.
    for (const TUrlMtInfo& mt : *mts)
        if (Bounded(mt.achE164, sizeof mt.achE164) == account) {
            own = &mt;
            break;
        }
    if (own != nullptr) {
        const std::string_view ownId = Bounded(own->achMtId, sizeof own->achMtId);
        for (const TUrlInspection& insp : m_services.GetInspectionList()) {
            if (Bounded(insp.achDstMtId, sizeof insp.achDstMtId) != ownId) continue;
            if (insp.wSrcType == kSrcComposition) {
                // A select-view covers the whole room, so all three screens get the same text.
                watch.fill(kTextComposition);
            } else {
                const std::string_view src = Bounded(insp.achSrcMtId, sizeof insp.achSrcMtId);
                for (const TUrlMtInfo& mt : *mts)
                    if (Bounded(mt.achMtId, sizeof mt.achMtId) == src) {
                        watch.fill(alias(mt));
                        break;
                    }
            }
            // The first inspection addressed to this room decides, even when its source is not in
            // the list and the texts stay empty.
            break;
        }
    }

    // A monitor at a screen's receive address wins over the select-view for that screen.
    const std::vector<TUrlMonitor> monitors = m_services.GetMonitorList();
    if (!monitors.empty()) {
        // Replaces the snapshot that own and ownId point into, so neither may be used from here
        // on.
        mts = m_services.GetConfMtList();
        for (uint8_t k = 0; k < 3; ++k) {
            const TCloudAVPort port = m_services.GetCloudAVPort(k);
            const std::string ip = DottedIp(port.m_dwIP);
            const TUrlMonitor* found = nullptr;
            // There is no early exit, so the last monitor matching both address and port wins.
            for (const TUrlMonitor& mon : monitors)
                if (Bounded(mon.achDstIp, sizeof mon.achDstIp) == ip &&
                    mon.wDstPort == port.m_dwPort)
                    found = &mon;
            if (found == nullptr) continue;
            if (found->wSrcType == kSrcComposition) {
                watch[k] = kTextComposition;
                continue;
            }
            const std::string_view src = Bounded(found->achSrcMtId, sizeof found->achSrcMtId);
            // A source missing from the list leaves the select-view's text in place.
            for (const TUrlMtInfo& mt : *mts)
                if (Bounded(mt.achMtId, sizeof mt.achMtId) == src) watch[k] = alias(mt);
        }
    }

    if (FindScreenList() == nullptr) return;
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    for (uint8_t k = 0; k < 3; ++k) {
        DuiLib::CControlUI* item = ScreenItem(k);
        if (item == nullptr) continue;
        // A watched screen gets the source's name and the case for cancelling; the rest go back to
        // their own name and the case for selecting.
        if (!watch[k].empty()) {
            AppFrame::SetControlText(watch[k], pm, kScreenText, item);
            DoItemCase(item, kCaseCancelSelWatch);
            AppFrame::SetControlBkImage(kImgSelWatch, pm, kScreenPic, item);
            continue;
        }
        // The screen's own record, found by its index.
        TScreenPosInfo info{};
        // Without a record the item keeps its present look.
        if (!m_services.GetScreenInfo(k, info)) continue;
        SetScreenName(item, info);
        DoItemCase(item, kCaseScrSelWatch);
        const bool bDual = info.m_emPosPic == emPic_Dual || info.m_emPosPic == emPic_SelDual;
        AppFrame::SetControlBkImage(bDual ? kImgDual : kImgPerson, pm, kScreenPic, item);
    }
}
