// The room overview's screen actions: local echo, the dual stream and the TV wall of the
// selected screen, the terminal's answers, and the TV-wall guard.
#include <cstdint>
#include <iterator>

#include "duilib/ListUI.h"
#include "duilib/OptionUI.h"
#include "uiframe/ControlFunctions.h"
#include "ui/conference/DovManageLogic.h"

using namespace dovmanage;

namespace {

// One refusal code paired with its message text. The tables need not cover every code, because
// FindResult returns null for a code without a row and the handlers still set the option.
struct TResultText {
    // cppcheck-suppress unusedStructMember ; read by FindResult
    uint32_t dwResult;
    const wchar_t* szText;
};

// Local echo refused (EmWQViewLocalResult): the echo's text, the cancel's text.
struct TLocalText {
    // cppcheck-suppress unusedStructMember ; read by FindResult
    uint32_t dwResult;
    const wchar_t* szSel;
    const wchar_t* szCancel;
};
// Code 2 has no row here, so a refusal with it posts no message, yet the handlers below still put
// the option back.
constexpr TLocalText kLocalTexts[] = {
    {1, L"回显失败", L"取消回显失败"},
    {3, L"回显失败：本地会场不在线", L"取消回显失败：本地会场不在线"},
    {4, L"回显失败：非法位置", L"取消回显失败：非法位置"},
};

// Viewing the conference's dual stream refused (EmWQAddDualRcvResult).
constexpr TResultText kSelDualTexts[] = {
    {1, L"看投屏失败：当前未处于接收双流状态"},
    {2, L"看投屏失败：通道非法"},
    {3, L"看投屏失败：无空闲通道"},
    {5, L"看投屏失败"},
};

// Ending it refused (EmWQDeleteDualRcvResult): what follows "<screen>取消投屏失败".
constexpr TResultText kCancelDualTexts[] = {
    {1, L"：当前未处于接收双流状态"},
    {2, L"：通道非法"},
    {3, L""},
};

// Showing the room's own dual stream refused (EmWqDualIdleReason; 2 is no failure).
constexpr TResultText kSpareDualTexts[] = {
    {0, L":开启失败，无视频源"},
    {1, L":开启失败，会场忙，在会议中"},
};
constexpr uint32_t kSpareDualOk = 2;

// Linear search by code that returns the first matching row, or null when there is none, so
// callers must test the result. It works for any row type with a dwResult field, and the array
// size is deduced from the table. The returned pointer refers into the table itself.
template <class T, size_t N>
const T* FindResult(const T (&table)[N], uint32_t dwResult) {
    for (const T& row : table)
        if (row.dwResult == dwResult) return &row;
    return nullptr;
}

// A screen counts as showing the dual stream in either of two positions, so the handlers here
// compare through this test and not with a single value.
bool IsDualPic(EMPosPic pic) {
    return pic == emPic_Dual || pic == emPic_SelDual;
}

// Yields false for a sender that is not an option as well as for an unticked one, since the failed
// cast gives null.
bool IsChecked(DuiLib::CControlUI* pSender) {
    auto* option = dynamic_cast<DuiLib::COptionUI*>(pSender);
    return option != nullptr && option->IsSelected();
}

}  // namespace

// ---- local echo ------------------------------------------------------------------------------

bool CDovManageLogic::OnCheckScrLocal(DuiLib::TNotifyUI& msg) {
    const int screen = SelectedOptionScreen(msg.pSender);
    // A negative screen means the option belongs to no usable screen; it must be rejected before
    // the cast to an unsigned type below.
    if (screen < 0) return true;
    const bool bChecked = IsChecked(msg.pSender);
    const auto wScreen = static_cast<uint16_t>(screen);
    // A request goes out when the tick and the picture disagree. Ticking a screen that already
    // shows the local picture, or unticking one that does not, sends nothing.
    if (ScreenPic(screen) == emPic_SelLocal) {
        if (!bChecked) m_services.CancelViewLocal(wScreen);
    } else if (bChecked) {
        m_services.ViewLocal(wScreen);
    }
    return true;
}

bool CDovManageLogic::OnSelLocalRsp(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam,
                                    bool& /*bHandled*/) {
    const auto dwResult = static_cast<uint32_t>(lParam);
    // Result 0 means no refusal, so the option stays as the user left it. Any other code undoes
    // the click, with or without a text for it.
    if (!IsConnectedConf() || dwResult == 0) return true;
    if (const TLocalText* row = FindResult(kLocalTexts, dwResult)) m_services.AddMsg(row->szSel);
    SetScreenOption(kOptLocal, false, static_cast<uint32_t>(wParam));
    return true;
}

bool CDovManageLogic::OnCancleSelLocalRsp(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam,
                                          bool& /*bHandled*/) {
    const auto dwResult = static_cast<uint32_t>(lParam);
    if (!IsConnectedConf() || dwResult == 0) return true;
    if (const TLocalText* row = FindResult(kLocalTexts, dwResult)) m_services.AddMsg(row->szCancel);
    // The cancel was refused, so the echo is still on and the tick returns.
    SetScreenOption(kOptLocal, true, static_cast<uint32_t>(wParam));
    return true;
}

// ---- dual stream -----------------------------------------------------------------------------

bool CDovManageLogic::OnCheckDualView(DuiLib::TNotifyUI& msg) {
    const int screen = SelectedOptionScreen(msg.pSender);
    if (screen < 0) return true;
    const bool bChecked = IsChecked(msg.pSender);
    // Stops here when the option already agrees with the picture, so setting the option to match
    // the screen's state causes no new request.
    if (IsDualPic(ScreenPic(screen)) == bChecked) return true;
    const auto wScreen = static_cast<uint16_t>(screen);
    // In a conference the tick selects or drops the conference's dual stream for this screen;
    // outside one it switches the room's own dual stream, for screens 0 to 2.
    if (m_bInConf) {
        if (bChecked)
            m_services.SelDualView(wScreen);
        else
            m_services.CancelSelDualView(wScreen);
    } else if (screen <= 2) {
        m_services.SetShowDual(static_cast<uint8_t>(screen), bChecked);
    }
    return true;
}

bool CDovManageLogic::OnSelDualViewRsp(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam,
                                       bool& /*bHandled*/) {
    if (!IsConnectedConf()) return true;
    const auto wScreen = static_cast<uint16_t>(wParam);
    const auto dwResult = static_cast<uint32_t>(lParam);
    if (const TResultText* row = FindResult(kSelDualTexts, dwResult))
        m_services.AddMsg(row->szText);
    // Unlike the local echo, success is also written to the option. Result 0 ticks it; result 4
    // has no text but still clears it.
    SetScreenOption(kOptDual, dwResult == 0, wScreen);
    UpdateScreenDual(wScreen);
    return true;
}

bool CDovManageLogic::OnCancleDualViewRsp(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam,
                                          bool& /*bHandled*/) {
    if (!IsConnectedConf()) return true;
    const auto wScreen = static_cast<uint16_t>(wParam);
    const auto dwResult = static_cast<uint32_t>(lParam);
    // The row supplies just the ending. Code 1 gives the screen name, 取消投屏失败 and ：当前未处于接收双流状态;
    // code 3 has an empty ending, but its row is needed for the message to appear at all.
    if (const TResultText* row = FindResult(kCancelDualTexts, dwResult))
        m_services.AddMsg(ScreenName(wScreen) + L"取消投屏失败" + row->szText);
    // Reversed from the select answer: a refused cancel leaves the dual stream ticked, and result
    // 0 clears it.
    SetScreenOption(kOptDual, dwResult != 0, wScreen);
    UpdateScreenDual(wScreen);
    return true;
}

bool CDovManageLogic::OnSpareSelDualViewInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam,
                                            bool& /*bHandled*/) {
    const auto dwReason = static_cast<uint32_t>(wParam);
    // The range is checked while the value is still signed; after the cast, -1 would be a huge
    // screen number. Answers arriving during a conference are dropped, as this one concerns the
    // room's own stream.
    if (lParam < 0 || lParam > 2 || IsConnectedConf()) return true;
    const auto dwScreen = static_cast<uint32_t>(lParam);
    if (dwReason == kSpareDualOk) {
        UpdateScreenDual(dwScreen);
    } else {
        std::wstring text = ScreenName(dwScreen) + L"双流操作失败";
        // A reason without a row still posts the general failure text. Reason 0 adds :开启失败，无视频源 to
        // it.
        if (const TResultText* row = FindResult(kSpareDualTexts, dwReason)) text += row->szText;
        m_services.AddMsg(text);
    }
    TScreenPosInfo info{};
    // Success or failure, the option follows the screen's record and not the reason code. If the
    // record cannot be read, the option is left alone.
    if (m_services.GetScreenInfo(static_cast<uint8_t>(dwScreen), info))
        SetScreenOption(kOptDual, IsDualPic(info.m_emPosPic), dwScreen);
    return true;
}

bool CDovManageLogic::OnSpareSelDualViewNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam,
                                            bool& /*bHandled*/) {
    // Refreshes the flag that OnCheckDualView uses to choose between the conference's stream and
    // the room's own, before anything else is decided.
    m_bInConf = IsConnectedConf();
    if (m_bInConf || lParam < 0) return true;
    SetScreenOption(kOptDual, wParam != 0, static_cast<uint32_t>(lParam));
    UpdateScreenDual(static_cast<uint32_t>(lParam));
    return true;
}

void CDovManageLogic::UpdateScreenDual(uint32_t byScreen) {
    // GetScreenInfo takes an 8-bit index, so a larger number must stop here: 256 would wrap to 0
    // and show the first screen's state.
    if (FindScreenList() == nullptr || byScreen > 0xFF) return;
    DuiLib::CControlUI* item = ScreenItem(static_cast<int>(byScreen));
    if (item == nullptr) return;
    // These defaults stand for a screen without the dual stream, and also for one whose record
    // cannot be read; in the latter case no item case is applied.
    const wchar_t* image = kImgPerson;
    const wchar_t* tip = L"";
    TScreenPosInfo info{};
    if (m_services.GetScreenInfo(static_cast<uint8_t>(byScreen), info)) {
        if (IsDualPic(info.m_emPosPic)) {
            image = kImgDual;
            tip = kTipDual;
            DoItemCase(item, kCaseScrCancelDual);
        } else {
            DoItemCase(item, kCaseScrDual);
        }
    }
    AppFrame::SetControlBkImage(image, GetPaintManager(), kScreenPic, item);
    AppFrame::SetControlText(tip, GetPaintManager(), kScreenTip, item);
}

// ---- TV wall -----------------------------------------------------------------------------------

bool CDovManageLogic::OnCheckTVWView(DuiLib::TNotifyUI& msg) {
    const int screen = SelectedOptionScreen(msg.pSender);
    if (screen < 0) return true;
    const bool bChecked = IsChecked(msg.pSender);
    // Nothing to do when the tick already matches whether the screen is on the wall.
    if ((ScreenPic(screen) == emPic_SelTVS) == bChecked) return true;
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    DuiLib::CControlUI* item = ScreenItem(screen);
    const auto byScreen = static_cast<uint8_t>(screen);
    // Only the side screens go on the wall, and only with its output configured; otherwise
    // nothing is sent and the option goes back to what the screen shows.
    const bool bSide = screen == 0 || screen == 2;
    // The side rule applies to putting on, not to taking off: ticking screen 1 is undone, while
    // unticking it passes on to the cancel request. Without a configured wall both are undone.
    if (!m_services.IsTVWallConfigured() || (bChecked && !bSide)) {
        SetScreenOption(kOptTVWall, !bChecked, byScreen);
        return true;
    }
    if (bChecked) {
        // A false return means the request failed at once, so the option is put back and the guard
        // is never started.
        if (!m_services.SelTVSView(byScreen)) {
            m_services.AddMsg(L"电视墙开启设置失败");
            SetScreenOption(kOptTVWall, false, byScreen);
            return true;
        }
        // The request is out, so the option is disabled to keep the user from toggling it again
        // while the answer is pending.
        AppFrame::SetControlEnabled(false, pm, kOptTVWall, item);
        AppFrame::SetControlText(kTextCancelTVWall, pm, kTVWallText, item);
    } else {
        if (!m_services.CancelSelTVSView(byScreen)) {
            m_services.AddMsg(L"电视墙关闭设置失败");
            SetScreenOption(kOptTVWall, true, byScreen);
            return true;
        }
        AppFrame::SetControlEnabled(false, pm, kOptTVWall, item);
        AppFrame::SetControlText(kTextTVWall, pm, kTVWallText, item);
    }
    // Reached only after a request was accepted for sending; each earlier return leaves without a
    // guard.
    StartTVWallGuard(byScreen);
    return true;
}

bool CDovManageLogic::OnSelTVSViewRsp(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam,
                                      bool& /*bHandled*/) {
    // Here a nonzero lParam means success, the opposite of the echo and dual answers, where zero
    // does.
    OnTVWallAnswer(wParam, lParam != 0, false);
    return true;
}

bool CDovManageLogic::OnCancleSelTVSViewRsp(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam,
                                            bool& /*bHandled*/) {
    OnTVWallAnswer(wParam, lParam != 0, true);
    return true;
}

void CDovManageLogic::OnTVWallAnswer(DuiLib::WPARAM wParam, bool bSuccess, bool bCancel) {
    // The screen must fit in 8 bits before the cast, or an answer for 256 would be applied to
    // screen 0.
    if (!IsConnectedConf() || wParam > 0xFF) return;
    const auto byScreen = static_cast<uint8_t>(wParam);
    if (bSuccess) {
        // On success the whole item is redrawn through UpdateScreenItem instead of setting the
        // option alone.
        if (FindScreenList() != nullptr) UpdateScreenItem(ScreenItem(byScreen), byScreen);
        return;
    }
    m_services.AddMsg(ScreenName(byScreen) + (bCancel ? L"取消选看电视墙失败" : L"选看电视墙失败"));
    // Back to what the screen shows: off the wall after a failed put-on, on it after a failed
    // take-off.
    SetScreenOption(kOptTVWall, bCancel, byScreen);
}
