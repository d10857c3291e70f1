// Select-to-watch, putting sources on the screens: the three screen buttons, the rate limit of
// assignments, drag and drop of a row onto a screen item, the screen items' labels, the buttons
// that end watches and start the room watch, and the page's one timer procedure.
#include <algorithm>

#include "duilib/DragController.h"
#include "duilib/ListUI.h"
#include "duilib/OptionUI.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/TouchListUI.h"
#include "protocol/uimsgid.h"
#include "uiframe/ControlFunctions.h"
#include "ui/room/SrcSelWatchLogic.h"
#include "win32/codepage.h"
#include "win32/window.h"

using namespace srcselwatch;

bool g_bSelWatchBusy = false;
win32::UINT_PTR g_nMultiStreamTipTimer = 0;
win32::UINT_PTR g_nBusyTipTimer = 0;
win32::UINT_PTR g_nBusyTimer = 0;
win32::UINT_PTR g_nHeartBeatTimer = 0;
win32::UINT_PTR g_nNoSourceTipTimer = 0;

namespace {

// A record's screen label: its name, with the chosen screen of a three-screen endpoint.
std::wstring ScreenLabel(const TSelWatchRecord& rec) {
    std::wstring label = win32::GbkToWide(QvxFieldText(rec.m_achName));
    if (rec.m_dwSrcKind == kSrcEndpoint && rec.m_wScreenNum == 3) {
        static constexpr const wchar_t* kSides[] = {L"(左)", L"(中)", L"(右)"};
        if (rec.m_wScreenSel >= 0 && rec.m_wScreenSel <= 2) label += kSides[rec.m_wScreenSel];
    }
    return label;
}

void RestartTimer(win32::UINT_PTR& id, unsigned ms) {
    if (id != 0) win32::KillTimer(nullptr, id);
    id = win32::SetTimer(nullptr, 0, ms, &CSrcSelWatchLogic::SrcSelWatchTimerProc);
}

}  // namespace

bool CSrcSelWatchLogic::IsBusy() {
    return g_bSelWatchBusy;
}

win32::UINT_PTR CSrcSelWatchLogic::BusyTimer() {
    return g_nBusyTimer;
}

// ---- the timer procedure ---------------------------------------------------------------------

void CSrcSelWatchLogic::SrcSelWatchTimerProc(win32::HWND, win32::UINT, win32::UINT_PTR id,
                                             win32::DWORD) {
    CSrcSelWatchLogic* logic = GetInstance();
    if (id == 0) return;
    if (id == g_nHeartBeatTimer) {
        if (logic != nullptr) logic->OnHeartBeat();
    } else if (id == g_nBusyTimer) {
        win32::KillTimer(nullptr, id);
        g_nBusyTimer = 0;
        g_bSelWatchBusy = false;
    } else if (id == g_nBusyTipTimer) {
        if (logic != nullptr) logic->ShowTip(g_nBusyTipTimer, kTextBusy);
    } else if (id == g_nMultiStreamTipTimer) {
        if (logic != nullptr) logic->ShowTip(g_nMultiStreamTipTimer, kTextMultiStream);
    } else if (id == g_nNoSourceTipTimer) {
        if (logic != nullptr) logic->ShowTip(g_nNoSourceTipTimer, kTextNoCurRow);
    }
}

void CSrcSelWatchLogic::ShowTip(win32::UINT_PTR& idTimer, const wchar_t* text) {
    win32::KillTimer(nullptr, idTimer);
    idTimer = 0;
    (void)m_services.ShowMessageBox(text);  // OK only
}

// ---- screen buttons and the rate limit -------------------------------------------------------

bool CSrcSelWatchLogic::OnBtnSetWatch1(DuiLib::TNotifyUI& /*msg*/) {
    return OnBtnSetWatch(0);
}
bool CSrcSelWatchLogic::OnBtnSetWatch2(DuiLib::TNotifyUI& /*msg*/) {
    return OnBtnSetWatch(1);
}
bool CSrcSelWatchLogic::OnBtnSetWatch3(DuiLib::TNotifyUI& /*msg*/) {
    return OnBtnSetWatch(2);
}

bool CSrcSelWatchLogic::OnBtnSetWatch(int nScreen) {
    // The row by its index in the vector the list shows (the search's while it is not empty).
    const std::vector<TSelWatchRecord>& rows =
        !m_vecSearchRows.empty() ? m_vecSearchRows : m_vecRows;
    if (m_wCurRow == kNoRow || m_wCurRow >= rows.size()) {
        m_services.ShowMessageBox(kTextNoCurRow);
        return false;
    }
    if (!m_bScreenNamesLoaded) {
        m_bScreenNamesLoaded = true;
        LoadScreenNames();
    }
    m_atScreenWatch[nScreen] = rows[m_wCurRow];
    DuiLib::CControlUI* item = ScreenItem(nScreen);
    if (ScreenList() == nullptr || Find(nmSswCheckShowSel) == nullptr || item == nullptr)
        return false;
    if (IsCheckShowSel()) SetScreenLabel(nScreen, ScreenLabel(m_atScreenWatch[nScreen]));
    KeepScreenRoom(nScreen, m_wCurRow, RowKey(rows[m_wCurRow]));
    (void)StartScreenWatch(nScreen);  // a refusal shows its own message
    return true;
}

bool CSrcSelWatchLogic::StartScreenWatch(int nScreen) {
    if (g_bSelWatchBusy) {
        RestartTimer(g_nBusyTipTimer, kTipDelayMs);
        if (m_atScreenWatch[nScreen].HasSource()) m_atScreenWatch[nScreen].Clear();
        m_services.PostToAllWindows(UI_REFRESH_INSPECTION_LIST, 0, 0);
        m_services.PostToAllWindows(UI_CLOUD_MONITORS_NTY, 0, 0);
        return false;
    }
    g_bSelWatchBusy = true;
    RestartTimer(g_nBusyTimer, kBusyMs);
    if (!m_atScreenWatch[nScreen].HasSource()) return false;
    m_atAskedWatch[nScreen] = m_atScreenWatch[nScreen];
    m_services.SelectCloudView(static_cast<uint8_t>(nScreen), true);
    return true;
}

// ---- drag and drop ---------------------------------------------------------------------------

bool CSrcSelWatchLogic::OnDragIsStart(DuiLib::TNotifyUI& /*msg*/) {
    m_bDragging = true;
    return true;
}

bool CSrcSelWatchLogic::OnDragEnter(DuiLib::TNotifyUI& msg) {
    if (msg.pSender != nullptr) msg.pSender->SetBkImage(kImgDropHover);
    return false;
}

bool CSrcSelWatchLogic::OnDragLeave(DuiLib::TNotifyUI& msg) {
    if (msg.pSender != nullptr) msg.pSender->SetBkImage(L"");
    return false;
}

bool CSrcSelWatchLogic::OnDragDone(DuiLib::TNotifyUI& msg) {
    if (msg.pSender == nullptr) return false;
    msg.pSender->SetBkImage(L"");
    if (DuiLib::CListUI* screens = ScreenList())
        screens->SelectItem(screens->GetItemIndex(msg.pSender), false);
    return false;
}

bool CSrcSelWatchLogic::OnDragDrop(DuiLib::TNotifyUI& msg) {
    m_bDragging = false;
    DuiLib::CListUI* screens = ScreenList();
    if (msg.pSender == nullptr || screens == nullptr) return false;
    const int nScreen = screens->GetItemIndex(msg.pSender);
    if (nScreen < 0 || nScreen >= kScreenCount) return false;
    // The room dragged, by the key its drag carries: never the current or the marked row.
    auto* dragged = reinterpret_cast<DuiLib::CControlUI*>(msg.wParam);
    const std::string key = DuiLib::CDragController::Instance().KeyOfDrag(dragged);
    const bool bFromRow = dragged != nullptr && dragged->GetName() == SswName(nmSswSelWatchItem);
    // The list held still while the finger moved: it is brought up to date before the room is
    // looked for, so that a room that left meanwhile is never put on a screen.
    if (m_bRefreshPending) UpdateConfInfoList();
    std::vector<TSelWatchRecord>& rows = ShownRows();
    const auto it = std::find_if(rows.begin(), rows.end(), [&key](const TSelWatchRecord& row) {
        return !key.empty() && RowKey(row) == key;
    });
    if (it == rows.end()) {
        // Nothing to put on the screen (the room left, or no row was dragged): say so.
        RestartTimer(g_nNoSourceTipTimer, kTipDelayMs);
        return false;
    }
    const TSelWatchRecord* rec = &*it;
    if (rec->m_byMultiStream != 0) {
        RestartTimer(g_nMultiStreamTipTimer, kTipDelayMs);
        return false;
    }
    TSelWatchRecord& screen = m_atScreenWatch[nScreen];
    screen = *rec;
    if (screen.m_dwSrcKind == kSrcEndpoint && screen.m_wScreenNum == 3 && bFromRow)
        screen.m_wScreenSel = 3;
    if (Find(nmSswCheckShowSel) == nullptr) return false;
    if (IsCheckShowSel()) SetScreenLabel(nScreen, ScreenLabel(screen));
    KeepScreenRoom(nScreen, static_cast<int>(it - rows.begin()), key);
    (void)StartScreenWatch(nScreen);  // a refusal shows its own message
    return false;
}

bool CSrcSelWatchLogic::OnDragIsOver(DuiLib::TNotifyUI& /*msg*/) {
    m_bDragging = false;
    if (m_bRefreshPending) UpdateConfInfoList();
    if (m_bResetPending) {
        m_bResetPending = false;
        bool bHandled = false;
        if (!m_services.IsInConf()) OnDisconnect(0, 0, bHandled);
    }
    return true;
}

// ---- the screen items ------------------------------------------------------------------------

bool CSrcSelWatchLogic::OnBtnShowSel(DuiLib::TNotifyUI& msg) {
    if (!m_bScreenNamesLoaded) {
        m_bScreenNamesLoaded = true;
        LoadScreenNames();
    }
    DuiLib::CListUI* screens = ScreenList();
    if (screens == nullptr || msg.pSender == nullptr) return false;
    if (IsCheckShowSel()) {
        screens->SetVisible(true);
        for (int i = 0; i < kScreenCount; ++i) {
            const TSelWatchRecord& rec =
                m_atScreenWatch[i].HasSource() ? m_atScreenWatch[i] : m_tRoomWatch;
            SetScreenLabel(i, rec.HasSource() ? win32::GbkToWide(QvxFieldText(rec.m_achName))
                                              : std::wstring(kTextNoWatch));
        }
    } else {
        screens->SetVisible(false);
    }
    return true;
}

void CSrcSelWatchLogic::LoadScreenNames() {
    if (ScreenList() == nullptr) return;
    for (int i = 0; i < kScreenCount; ++i) {
        TScreenPosInfo info{};
        std::string name;
        if (m_services.GetScreenInfo(static_cast<uint8_t>(i), info))
            name = std::string(QvxFieldText(info.m_achScreenName));
        const std::wstring text =
            name.empty() ? std::wstring(kTextNoWatch) : win32::GbkToWide(name);
        SetScreenLabel(i, text);
        int nRow = -1;
        for (size_t r = 0; r < m_vecRows.size(); ++r)
            if (win32::GbkToWide(QvxFieldText(m_vecRows[r].m_achName)) == text) {
                nRow = static_cast<int>(r);
                break;
            }
        // The row found is one of all the rows: its key is taken from there.
        KeepScreenRoom(i, nRow, nRow >= 0 ? RowKey(m_vecRows[static_cast<size_t>(nRow)]) : "");
    }
}

void CSrcSelWatchLogic::KeepScreenRoom(int nScreen, int nRow, std::string key) {
    m_astrScreenRoom[nScreen] = std::move(key);
    // The tag keeps the row as it was then; the key finds the room later.
    if (DuiLib::CControlUI* item = ScreenItem(nScreen))
        if (DuiLib::CControlUI* btn = Find(nmSswBtnShowSel, item))
            btn->SetTag(static_cast<DuiLib::UINT_PTR>(nRow));
}

bool CSrcSelWatchLogic::OnGetSelItemInMainList(DuiLib::TNotifyUI& msg) {
    if (!m_vecSearchRows.empty())
        AppFrame::SetControlText(L"", GetPaintManager(), SswName(nmSswEdtSearch));
    if (msg.pSender == nullptr) return false;
    int nScreen = -1;
    if (DuiLib::CListUI* screens = ScreenList()) {
        for (int i = 0; i < screens->GetCount(); ++i) {
            DuiLib::CControlUI* item = screens->GetItemAt(i);
            if (item != nullptr && Find(nmSswBtnShowSel, item) == msg.pSender) {
                screens->SelectItem(i, false);
                nScreen = i;
                break;
            }
        }
    }
    DuiLib::CTouchListUI* list = ConfInfoList();
    if (list == nullptr) return false;
    // The screen's room by its key in the rows as they are now: the list may have been made
    // again since, with other rooms at its old place.
    const std::string key =
        nScreen >= 0 && nScreen < kScreenCount ? m_astrScreenRoom[nScreen] : std::string();
    const std::vector<TSelWatchRecord>& rows = ShownRows();
    int nRow = -1;
    for (size_t r = 0; !key.empty() && r < rows.size(); ++r)
        if (RowKey(rows[r]) == key) {
            nRow = static_cast<int>(r);
            break;
        }
    (void)list->SelectItem(nRow, false);  // -1 only clears
    if (nRow == -1) {
        SetWatchButtonsEnabled(false);
        // A room that was found once and has left since: nothing is selected, and why.
        if (!key.empty()) m_services.ShowMessageBox(kTextScreenRoomGone);
    }
    return true;
}

void CSrcSelWatchLogic::UpdateCancelWatchBtn() {
    bool bAny = false;
    for (const TSelWatchRecord& rec : m_atScreenWatch) bAny = bAny || rec.HasSource();
    AppFrame::SetControlVisible(bAny, GetPaintManager(), SswName(nmSswBtnCancelWatch));
}

void CSrcSelWatchLogic::KeepAskedWatches() {
    bool bKept = false;
    for (int i = 0; i < kScreenCount; ++i) {
        if (!m_atAskedWatch[i].HasSource()) continue;
        m_atScreenWatch[i] = m_atAskedWatch[i];
        if (ScreenList() != nullptr && IsCheckShowSel())
            SetScreenLabel(i, ScreenLabel(m_atScreenWatch[i]));
        bKept = true;
    }
    if (bKept && ScreenList() != nullptr) UpdateCancelWatchBtn();
}

void CSrcSelWatchLogic::ResetScreenItems() {
    if (ScreenList() == nullptr) return;
    for (int i = 0; i < kScreenCount; ++i) SetScreenLabel(i, kTextNoWatch);
    for (std::string& key : m_astrScreenRoom) key.clear();  // the items show no room
    AppFrame::SetControlVisible(false, GetPaintManager(), SswName(nmSswBtnCancelWatch));
    if (DuiLib::CTouchListUI* list = ConfInfoList()) list->RemoveAll();
}

bool CSrcSelWatchLogic::OnFreshScreenStateNty(DuiLib::WPARAM, DuiLib::LPARAM, bool& /*bHandled*/) {
    for (int i = 0; i < kScreenCount; ++i)
        if (ScreenItem(i) == nullptr) return false;
    std::wstring texts[kScreenCount] = {kTextNoWatch, kTextNoWatch, kTextNoWatch};
    if (m_tRoomWatch.HasSource())
        for (std::wstring& t : texts) t = win32::GbkToWide(QvxFieldText(m_tRoomWatch.m_achName));
    bool bAny = m_tRoomWatch.HasSource();
    for (int i = 0; i < kScreenCount; ++i) {
        if (!m_atScreenWatch[i].HasSource()) continue;
        texts[i] = win32::GbkToWide(QvxFieldText(m_atScreenWatch[i].m_achName));
        bAny = true;
    }
    AppFrame::SetControlVisible(bAny, GetPaintManager(), SswName(nmSswBtnCancelWatch));
    for (int i = 0; i < kScreenCount; ++i) SetScreenLabel(i, texts[i]);
    return true;
}

// ---- ending watches and the room watch -------------------------------------------------------

bool CSrcSelWatchLogic::OnBtnCancelCurWatch(DuiLib::TNotifyUI& msg) {
    DuiLib::CListUI* screens = ScreenList();
    if (screens == nullptr) return false;
    for (int i = 0; i < screens->GetCount(); ++i) {
        DuiLib::CControlUI* item = screens->GetItemAt(i);
        if (item == nullptr || Find(nmSswBtnCancelCurWatch, item) != msg.pSender) continue;
        screens->SelectItem(i, false);
        EndScreenMonitor(i);
        break;
    }
    return true;
}

bool CSrcSelWatchLogic::OnBtnCancelWatch(DuiLib::TNotifyUI& /*msg*/) {
    for (int i = 0; i < kScreenCount; ++i) EndScreenMonitor(i);
    // The server's notices update the page; a request that cannot be posted changes nothing.
    if (m_tRoomWatch.HasSource()) (void)CloudSelViewState(1, 0);
    return true;
}

bool CSrcSelWatchLogic::OnBtnRoomWatch(DuiLib::TNotifyUI& /*msg*/) {
    if (!m_tSelRoom.HasSource()) {
        m_services.ShowMessageBox(kTextNoMarkedRoom);
        return false;
    }
    m_tRoomWatch = m_tSelRoom;
    // The server's notices update the page; a request that cannot be posted changes nothing.
    (void)CloudSelViewState(1, 1);
    return true;
}
