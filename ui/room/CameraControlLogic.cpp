/*
 * Turns button, combo and notice messages into far-end camera commands and keeps the list of video
 * sources in step with the current endpoint. A press sends one command and starts that button's
 * timer; releasing only clears a held flag, and the next tick ends the hold. Commands go to the
 * terminal directly or, with a server target set, through a queue drained by one worker thread.
 * The stored source record must be updated before the combo is filled, because selecting an entry
 * runs the selection handler at once. Closing clears the target, hides the layout and stops the
 * refresh timer.
 */
#include "ui/room/CameraControlLogic.h"

#include <cstring>
#include <vector>

#include "app/CommonInterface.h"
#include "app/CurlInterface.h"
#include "app/LogicRegistry.h"
#include "app/PageLinks.h"
#include "app/UIMsgDef.h"
#include "duilib/ComboUI.h"
#include "duilib/ControlUI.h"
#include "duilib/PaintManagerUI.h"
#include "protocol/qvxrecordutil.h"
#include "protocol/uimsgid.h"
#include "serverclient/urlconfctrlif.h"
#include "serverclient/urlevents.h"
#include "session/qemconfctrlif.h"
#include "session/uirecords.h"
#include "ui/room/CameraControlServices.h"
#include "uiframe/AppFrame.h"
#include "uiframe/ControlFunctions.h"
#include "win32/codepage.h"
#include "win32/window.h"

ZEL_PROVIDE_PAGE(CCameraControlLogic, CCameraControlServices)

CQemConfCtrlIF* CCameraControlServices::QemConfCtrl() {
    // The pointer is fetched at each call and not kept here; the page's handlers test it for null
    // before use.
    return CCommonInterface::GetInstance()->GetQemConfCtrlIF();
}

CUrlConfCtrlIF* CCameraControlServices::ServerConfCtrl() {
    return CCurlInterface::GetInstance()->GetConfCtrlIF();
}

void CCameraControlServices::GetConfStatus(TWQDovConfStatus& out) {
    CCommonInterface::GetInstance()->GetConfStatus(out);
}

namespace {

constexpr int32_t kCallConnected = 2;  // emState: in a call
constexpr int32_t kCallP2P = 1;        // emCallType_P2P
// Ten, one past the last repeating button: it has its own slot in m_anWaiting, which has eleven,
// but no row in kButtons, no timer and no held flag.
constexpr int kAutoFocus = kCamRepeatButtons;
constexpr int32_t kAutoFocusType = 15;

// Selects which terminal call SendTerminal makes; the server path ignores it and uses nServerType
// alone.
enum class EmFeccOp : uint8_t { pt, zoom, focus, bright };

// One row serves both paths, whose numberings differ. Zoom in, button 4, is zoom with argument 0
// for the terminal and type 9 for the server.
struct TFeccButton {
    EmFeccOp emOp;
    int32_t nArg;         // the terminal operation's first argument
    int32_t nServerType;  // the server request's "type"
};

// The repeating buttons, in the order of their timers and held flags: up, down, left, right,
// zoom in and out, focus near and far, brighter and darker.
constexpr TFeccButton kButtons[kCamRepeatButtons] = {
    {EmFeccOp::pt, 0, 1},      {EmFeccOp::pt, 1, 2},     {EmFeccOp::pt, 2, 3},
    {EmFeccOp::pt, 3, 4},      {EmFeccOp::zoom, 0, 9},   {EmFeccOp::zoom, 1, 10},
    {EmFeccOp::focus, 1, 11},  {EmFeccOp::focus, 0, 12}, {EmFeccOp::bright, 2, 13},
    {EmFeccOp::bright, 3, 14},
};

// The controls the enabling step sets to one value (with "ComboCamSel").
constexpr EmCameraControlName kEnabledControls[] = {
    nmCamComboCamSel,  nmCamBtnUp,         nmCamBtnLeft,       nmCamBtnRight,
    nmCamBtnDown,      nmCamBtnViewPlus,   nmCamBtnViewMinus,  nmCamBtnFocusPlus,
    nmCamBtnFocusAuto, nmCamBtnFocusMinus, nmCamBtnBrightPlus, nmCamBtnBrightMinus};

// ---- process-wide state of the page's timers ----
int s_abHeld[kCamRepeatButtons] = {};
// Zero means that no timer runs for the button. Press relies on this to keep one timer a button,
// so whoever kills a timer must also zero its entry.
win32::UINT_PTR s_anRepeatTimer[kCamRepeatButtons] = {};
win32::UINT_PTR s_nRefreshTimer = 0;
// The refresh tick's own copy of the target. ClosePage leaves it filled and kills the timer
// instead; SetFeccTarget overwrites it before starting a new one.
TUrlConfMtId s_tRefreshTarget{};

// Timers set without a window get their ids from the system, so the button is found by searching
// for the id. An id no longer in the table falls through and does nothing.
void CALLBACK_RepeatTimerProc(win32::HWND, win32::UINT, win32::UINT_PTR id, win32::DWORD) {
    for (int i = 0; i < kCamRepeatButtons; ++i) {
        if (s_anRepeatTimer[i] != id) continue;
        if (CCameraControlLogic* page = CCameraControlLogic::GetInstance()) {
            page->OnRepeatTick(i);
        } else {
            // No page is left to handle the tick, so the timer is ended here and the entry reset;
            // otherwise it would go on firing.
            win32::KillTimer(nullptr, id);
            s_anRepeatTimer[i] = 0;
            s_abHeld[i] = 0;
        }
        return;
    }
}

void CALLBACK_RefreshTimerProc(win32::HWND, win32::UINT, win32::UINT_PTR id, win32::DWORD) {
    // KillTimer does not remove a timer message already in the queue, so a late tick of a replaced
    // or stopped timer is dropped by its id.
    if (id != s_nRefreshTimer) return;
    if (CCameraControlLogic* page = CCameraControlLogic::GetInstance()) page->OnRefreshTick();
}

void KillRefreshTimer() {
    if (s_nRefreshTimer != 0) win32::KillTimer(nullptr, s_nRefreshTimer);
    s_nRefreshTimer = 0;
}

// Clears the held flag together with the timer, so a later Press starts from a clean entry.
// Calling it with no timer running is harmless.
void KillRepeatTimer(int nButton) {
    if (s_anRepeatTimer[nButton] != 0) win32::KillTimer(nullptr, s_anRepeatTimer[nButton]);
    s_anRepeatTimer[nButton] = 0;
    s_abHeld[nButton] = 0;
}

// An empty conference id is how "no server target" is stored; a value-initialised TUrlConfMtId
// reads as none, and this test decides whether the server path is open.
bool HasServerTarget(const TUrlConfMtId& t) {
    return t.achConfId[0] != '\0';
}

// A text of at most n bytes up to its first NUL, from the thread's code page.
std::wstring FieldText(const char* p, size_t n) {
    // A name that fills its whole field has no NUL; strnlen then stops at n and keeps the read
    // inside the field.
    return win32::GbkToWide(std::string_view(p, strnlen(p, n)));
}

}  // namespace

// A hold begins with "buttondown" and may end by click, by the mouse leaving or by lost focus. All
// three lead to the same release handler, and several of them arriving for one hold do no harm, as
// Release only writes a zero.
APPFRAME_BEGIN_MSG_MAP(CCameraControlLogic)
MSG_NOTIFY(L"click", CameraControlName(nmCamBtnBack), OnBtnCramerBack)
MSG_NOTIFY(L"buttondown", CameraControlName(nmCamBtnUp), OnBtnCamUpDown)
MSG_NOTIFY(L"buttondown", CameraControlName(nmCamBtnDown), OnBtnCamDownDown)
MSG_NOTIFY(L"buttondown", CameraControlName(nmCamBtnLeft), OnBtnCamLeftDown)
MSG_NOTIFY(L"buttondown", CameraControlName(nmCamBtnRight), OnCamRightDown)
MSG_NOTIFY(L"click", CameraControlName(nmCamBtnUp), OnBtnCamUp)
MSG_NOTIFY(L"mouseleave", CameraControlName(nmCamBtnUp), OnBtnCamUp)
MSG_NOTIFY(L"killfocus", CameraControlName(nmCamBtnUp), OnBtnCamUp)
MSG_NOTIFY(L"click", CameraControlName(nmCamBtnDown), OnBtnCamDown)
MSG_NOTIFY(L"mouseleave", CameraControlName(nmCamBtnDown), OnBtnCamDown)
MSG_NOTIFY(L"killfocus", CameraControlName(nmCamBtnDown), OnBtnCamDown)
MSG_NOTIFY(L"click", CameraControlName(nmCamBtnLeft), OnBtnCamLeft)
MSG_NOTIFY(L"mouseleave", CameraControlName(nmCamBtnLeft), OnBtnCamLeft)
MSG_NOTIFY(L"killfocus", CameraControlName(nmCamBtnLeft), OnBtnCamLeft)
MSG_NOTIFY(L"click", CameraControlName(nmCamBtnRight), OnCamRight)
MSG_NOTIFY(L"mouseleave", CameraControlName(nmCamBtnRight), OnCamRight)
MSG_NOTIFY(L"killfocus", CameraControlName(nmCamBtnRight), OnCamRight)
MSG_NOTIFY(L"buttondown", CameraControlName(nmCamBtnViewPlus), OnBtnViewPlusDown)
MSG_NOTIFY(L"buttondown", CameraControlName(nmCamBtnViewMinus), OnBtnViewMinusDown)
MSG_NOTIFY(L"click", CameraControlName(nmCamBtnViewPlus), OnBtnViewPlus)
MSG_NOTIFY(L"mouseleave", CameraControlName(nmCamBtnViewPlus), OnBtnViewPlus)
MSG_NOTIFY(L"killfocus", CameraControlName(nmCamBtnViewPlus), OnBtnViewPlus)
MSG_NOTIFY(L"click", CameraControlName(nmCamBtnViewMinus), OnBtnViewMinus)
MSG_NOTIFY(L"mouseleave", CameraControlName(nmCamBtnViewMinus), OnBtnViewMinus)
MSG_NOTIFY(L"killfocus", CameraControlName(nmCamBtnViewMinus), OnBtnViewMinus)
MSG_NOTIFY(L"buttondown", CameraControlName(nmCamBtnFocusPlus), OnBtnFocusPlusDown)
MSG_NOTIFY(L"buttondown", CameraControlName(nmCamBtnFocusMinus), OnBtnFocusMinusDown)
MSG_NOTIFY(L"click", CameraControlName(nmCamBtnFocusPlus), OnBtnFocusPlus)
MSG_NOTIFY(L"mouseleave", CameraControlName(nmCamBtnFocusPlus), OnBtnFocusPlus)
MSG_NOTIFY(L"killfocus", CameraControlName(nmCamBtnFocusPlus), OnBtnFocusPlus)
MSG_NOTIFY(L"click", CameraControlName(nmCamBtnFocusMinus), OnBtnFocusMinus)
MSG_NOTIFY(L"mouseleave", CameraControlName(nmCamBtnFocusMinus), OnBtnFocusMinus)
MSG_NOTIFY(L"killfocus", CameraControlName(nmCamBtnFocusMinus), OnBtnFocusMinus)
MSG_NOTIFY(L"buttondown", CameraControlName(nmCamBtnBrightPlus), OnBtnBrightPlusDown)
MSG_NOTIFY(L"buttondown", CameraControlName(nmCamBtnBrightMinus), OnBtnBrightMinusDown)
MSG_NOTIFY(L"click", CameraControlName(nmCamBtnBrightPlus), OnBtnBrightPlus)
MSG_NOTIFY(L"mouseleave", CameraControlName(nmCamBtnBrightPlus), OnBtnBrightPlus)
MSG_NOTIFY(L"killfocus", CameraControlName(nmCamBtnBrightPlus), OnBtnBrightPlus)
MSG_NOTIFY(L"click", CameraControlName(nmCamBtnBrightMinus), OnBtnBrightMinus)
MSG_NOTIFY(L"mouseleave", CameraControlName(nmCamBtnBrightMinus), OnBtnBrightMinus)
MSG_NOTIFY(L"killfocus", CameraControlName(nmCamBtnBrightMinus), OnBtnBrightMinus)
MSG_NOTIFY(L"click", CameraControlName(nmCamBtnFocusAuto), OnBtnFocusAuto)
MSG_NOTIFY(L"mouseleave", CameraControlName(nmCamBtnFocusAuto), OnBtnFocusAuto)
MSG_NOTIFY(L"killfocus", CameraControlName(nmCamBtnFocusAuto), OnBtnFocusAuto)
MSG_NOTIFY(L"itemselect", CameraControlName(nmCamComboCamSel), OnComboCamSel)
MSG_WNDMSG(UI_H323_VIDEO_SOURCE_NTY, On323VedioSourceNty)
MSG_WNDMSG(UI_DISCONNECT, OnDisconnect)
MSG_WNDMSG(UI_REFRESH_DOV_LIST, OnRefreshDovLstNotify)
MSG_WNDMSG(UI_REFRESH_MTS_VIDEOS_NTY, OnRefreshMtsVediosNty)
APPFRAME_END_MSG_MAP()

CCameraControlLogic::CCameraControlLogic(ICameraControlServices& services) : m_services(services) {
    // A page made anew (a new window) starts without timers of an earlier one.
    for (int i = 0; i < kCamRepeatButtons; ++i) KillRepeatTimer(i);
    KillRefreshTimer();
    s_tRefreshTarget = TUrlConfMtId{};
    // The stored function captures this page, so the link must be emptied before the page is gone;
    // the destructor does that first.
    PageLinks().SetFeccTarget = [this](const TUrlConfMtId& target) { SetFeccTarget(target); };
}

CCameraControlLogic::~CCameraControlLogic() {
    PageLinks().SetFeccTarget = nullptr;
    for (int i = 0; i < kCamRepeatButtons; ++i) KillRepeatTimer(i);
    KillRefreshTimer();
    // Joined before any member is destroyed, since the worker uses the queue, mutex and condition
    // variables of this object, and destroying a std::thread that is still joinable ends the
    // process.
    StopFeccWorker();
}

// ---- press and hold ----

void CCameraControlLogic::SendTerminal(int nButton, int32_t nAction) {
    CQemConfCtrlIF* qem = m_services.QemConfCtrl();
    if (qem == nullptr) return;
    // nButton must be 0 to 9; auto focus has no row here and goes through FeccCamAutoFocus. Button
    // 6, for example, gives a focus call with argument 1.
    const TFeccButton& b = kButtons[nButton];
    const auto emAction = static_cast<EmZvAction>(nAction);
    switch (b.emOp) {
        case EmFeccOp::pt:
            // The terminal's notice updates the page; a lost post changes nothing here.
            (void)qem->FeccCamPT(static_cast<EmDirection>(b.nArg), emAction);
            break;
        case EmFeccOp::zoom:
            (void)qem->FeccCamZoom(static_cast<EmZoom>(b.nArg), emAction);
            break;
        case EmFeccOp::focus:
            (void)qem->FeccCamFocus(static_cast<EmFocus>(b.nArg), emAction);
            break;
        case EmFeccOp::bright:
            // The terminal's notice updates the page; a lost post changes nothing here.
            (void)qem->FeccCamBackLight(static_cast<EmPanCamBright>(b.nArg), emAction);
            break;
    }
}

void CCameraControlLogic::Press(int nButton) {
    // A running timer means that the previous hold has not been closed by its tick yet. Returning
    // here keeps a second timer from overwriting the first one's id, which could then never be
    // killed.
    if (s_anRepeatTimer[nButton] != 0) return;
    if (HasServerTarget(m_tFeccTarget)) {
        // Not a repeat, so the first command of a press is queued even if an earlier request of
        // this button still waits.
        QueueServerFecc(nButton, false);
    } else {
        SendTerminal(nButton, emZvStart);
    }
    s_abHeld[nButton] = 1;
    // The first command has gone out above; the timer brings the next one after 200 ms, or the
    // stop if the button is up by then.
    s_anRepeatTimer[nButton] = win32::SetTimer(nullptr, 0, kCamRepeatMs, CALLBACK_RepeatTimerProc);
}

void CCameraControlLogic::Release(int nButton) {
    // The timer keeps running on purpose: its next tick sends the stop and kills it. With a press
    // at 0 ms and a release at 50 ms, the terminal gets its stop at about 200 ms.
    s_abHeld[nButton] = 0;
}

void CCameraControlLogic::OnRepeatTick(int nButton) {
    TConfEpID ep{kCamNoEp, kCamNoEp};
    CQemConfCtrlIF* qem = m_services.QemConfCtrl();
    // Any failure to read the selection counts as no selection, whatever was written into ep.
    if (qem == nullptr || qem->GetFeccVidSrc(ep) != 0) ep.m_wEpID = kCamNoEp;
    const bool bTerminal = ep.m_wEpID != kCamNoEp;
    const bool bServer = HasServerTarget(m_tFeccTarget);
    // The call or the target went away during the hold, so there is nobody to send a command or a
    // stop to, and the timer just ends.
    if (!bTerminal && !bServer) {
        KillRepeatTimer(nButton);
        return;
    }
    if (s_abHeld[nButton] != 0) {
        // The terminal's selection is tested first here, so it takes the repeat when both paths
        // are open.
        if (bTerminal) {
            SendTerminal(nButton, emZvStart);
        } else {
            QueueServerFecc(nButton, true);
        }
        return;
    }
    // Only the terminal path has a stop command; on the server path the hold ends simply because
    // no further requests are queued.
    if (bTerminal) SendTerminal(nButton, emZvStop);
    KillRepeatTimer(nButton);
}

// Defines the press and release handlers of one button; both must use the same index, or a hold
// would never be released.
#define ZEL_CAMERA_BUTTON(Down, Up, index)               \
    bool CCameraControlLogic::Down(DuiLib::TNotifyUI&) { \
        Press(index);                                    \
        return true;                                     \
    }                                                    \
    bool CCameraControlLogic::Up(DuiLib::TNotifyUI&) {   \
        Release(index);                                  \
        return true;                                     \
    }
// The indexes follow the rows of kButtons. Left is 2, which gives pan/tilt argument 2 on the
// terminal path and type 3 on the server path; reordering one list without the other moves the
// camera the wrong way.
ZEL_CAMERA_BUTTON(OnBtnCamUpDown, OnBtnCamUp, 0)
ZEL_CAMERA_BUTTON(OnBtnCamDownDown, OnBtnCamDown, 1)
ZEL_CAMERA_BUTTON(OnBtnCamLeftDown, OnBtnCamLeft, 2)
ZEL_CAMERA_BUTTON(OnCamRightDown, OnCamRight, 3)
ZEL_CAMERA_BUTTON(OnBtnViewPlusDown, OnBtnViewPlus, 4)
ZEL_CAMERA_BUTTON(OnBtnViewMinusDown, OnBtnViewMinus, 5)
ZEL_CAMERA_BUTTON(OnBtnFocusPlusDown, OnBtnFocusPlus, 6)
ZEL_CAMERA_BUTTON(OnBtnFocusMinusDown, OnBtnFocusMinus, 7)
ZEL_CAMERA_BUTTON(OnBtnBrightPlusDown, OnBtnBrightPlus, 8)
ZEL_CAMERA_BUTTON(OnBtnBrightMinusDown, OnBtnBrightMinus, 9)
#undef ZEL_CAMERA_BUTTON

bool CCameraControlLogic::OnBtnFocusAuto(DuiLib::TNotifyUI&) {
    // Auto focus needs no timer and no stop: one request goes out by whichever path is open, with
    // the server target taking precedence.
    if (HasServerTarget(m_tFeccTarget)) {
        QueueServerFecc(kAutoFocus, false);
    } else if (CQemConfCtrlIF* qem = m_services.QemConfCtrl()) {
        // The terminal's notice updates the page; a lost post changes nothing here.
        (void)qem->FeccCamAutoFocus();
    }
    return true;
}

// ---- the server-path worker ----

void CCameraControlLogic::QueueServerFecc(int nButton, bool bRepeat) {
    CUrlConfCtrlIF* server = m_services.ServerConfCtrl();
    if (server == nullptr) return;
    TFeccJob job;
    // The job carries its own copy of the target, so the worker never reads m_tFeccTarget, which
    // the UI thread may change or clear meanwhile.
    job.pServer = server;
    job.tTarget = m_tFeccTarget;
    job.nType = nButton == kAutoFocus ? kAutoFocusType : kButtons[nButton].nServerType;
    job.nButton = nButton;
    {
        std::lock_guard<std::mutex> lock(m_mxJobs);
        // The count includes the request being sent. If the server takes 500 ms to answer, the
        // ticks at 200 and 400 ms are dropped and the one at 600 ms is queued, so a slow server
        // does not build up movements that would run on after the release.
        if (bRepeat && m_anWaiting[nButton] != 0) return;
        ++m_anWaiting[nButton];
        m_queJobs.push_back(job);
        // The thread is started with the first server request, so a page that only uses the
        // terminal path never has one. The new thread waits for the mutex until this block ends.
        if (!m_thWorker.joinable()) {
            m_bStopWorker = false;
            m_thWorker = std::thread([this] { FeccWorker(); });
        }
    }
    m_cvJobs.notify_one();
}

void CCameraControlLogic::FeccWorker() {
    std::unique_lock<std::mutex> lock(m_mxJobs);
    for (;;) {
        // The condition is checked under the lock before sleeping, so a job queued before the
        // worker got here is not missed, and a spurious wake-up goes back to waiting.
        m_cvJobs.wait(lock, [this] { return m_bStopWorker || !m_queJobs.empty(); });
        // Tested before the queue, so a stop wins over jobs still waiting.
        if (m_bStopWorker) break;
        const TFeccJob job = m_queJobs.front();
        m_queJobs.pop_front();
        // Set before the lock is released: the queue may already be empty while the request is
        // under way, and WaitFeccIdle must not take that for idle.
        m_bSending = true;
        // The request blocks until the server answers. Holding the mutex over it would block the
        // UI thread in QueueServerFecc for as long.
        lock.unlock();
        // The server's answer ends the job either way; the next job goes after it.
        (void)job.pServer->FeccCam(job.tTarget, 0, job.nType);
        lock.lock();
        m_bSending = false;
        // Counted down only after the answer, which lets the button's next repeat into the queue.
        --m_anWaiting[job.nButton];
        if (m_queJobs.empty()) m_cvIdle.notify_all();
    }
    // Requests not sent yet are dropped with the page.
    m_queJobs.clear();
    // The dropped jobs were counted when queued and will not be counted down one by one.
    m_anWaiting.fill(0);
    m_cvIdle.notify_all();
}

void CCameraControlLogic::WaitFeccIdle() {
    std::unique_lock<std::mutex> lock(m_mxJobs);
    // Returns at once when nothing was ever queued. The stop flag also ends the wait, since jobs
    // dropped at a stop are never sent.
    m_cvIdle.wait(lock, [this] { return (m_queJobs.empty() && !m_bSending) || m_bStopWorker; });
}

void CCameraControlLogic::StopFeccWorker() {
    {
        std::lock_guard<std::mutex> lock(m_mxJobs);
        // Set under the mutex, so the worker cannot check the flag, find it false and fall asleep
        // after the notification has passed.
        m_bStopWorker = true;
    }
    m_cvJobs.notify_all();
    // Waits for a request under way to be answered, so closing the window can take as long as
    // that. Without any server request there was no thread, and nothing to join.
    if (m_thWorker.joinable()) m_thWorker.join();
}

// ---- source lists ----

void CCameraControlLogic::EnableControls(bool bEnable) {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    for (EmCameraControlName emName : kEnabledControls)
        AppFrame::SetControlEnabled(bEnable, pm, CameraControlName(emName));
}

DuiLib::CComboUI* CCameraControlLogic::Combo() {
    DuiLib::CControlUI* p =
        AppFrame::FindControl(GetPaintManager(), CameraControlName(nmCamComboCamSel));
    // Asking for the "Combo" interface by name guards the cast: a control of that name but another
    // kind should not be treated as a combo. Callers must expect null.
    return p != nullptr ? static_cast<DuiLib::CComboUI*>(p->GetInterface(L"Combo")) : nullptr;
}

void CCameraControlLogic::AddComboItem(DuiLib::CComboUI* pCombo, const std::wstring& text,
                                       uint16_t wTag) {
    AppFrame::IControlFactory* pFactory = AppFrame::IControlFactory::GetInstance();
    if (pFactory == nullptr) return;
    DuiLib::CControlUI* pItem = pFactory->CreateControl(CameraControlName(nmCamComboItem));
    if (pItem == nullptr) return;
    AppFrame::SetControlText(text, GetPaintManager(), CameraControlName(nmCamItemText), pItem);
    pItem->SetText(text);
    // The tag carries the source number through the combo; SelectComboTag finds entries by it and
    // OnComboCamSel reads it back, so the position in the list has no meaning of its own.
    pItem->SetTag(wTag);
    // The combo takes the item over only when Add succeeds; otherwise it is still ours to delete.
    if (!pCombo->Add(pItem)) delete pItem;
}

void CCameraControlLogic::SelectComboTag(DuiLib::CComboUI* pCombo, uint16_t wTag) {
    // If no entry has the tag, the selection stays as it is.
    for (int i = 0; i < pCombo->GetCount(); ++i) {
        DuiLib::CControlUI* pItem = pCombo->GetItemAt(i);
        if (pItem != nullptr && pItem->GetTag() == wTag) {
            pCombo->SelectItem(i);  // runs OnComboCamSel here, under the lock held
            return;
        }
    }
}

bool CCameraControlLogic::On323VedioSourceNty(DuiLib::WPARAM wParam, DuiLib::LPARAM, bool&) {
    const auto* pInfo = reinterpret_cast<const TVidFeccInfo*>(wParam);
    if (pInfo == nullptr) return false;
    std::lock_guard<std::recursive_mutex> lock(m_csFecc);
    // Copied before the list is filled: SelectComboTag runs OnComboCamSel, which compares the
    // entry with m_byVidno. With the new record in place they match, and showing the current
    // source does not send a request to change it.
    m_tVidFeccInfo = *pInfo;
    const TVidSourceInfo& src = m_tVidFeccInfo.m_tVidSourceInfo;
    if (DuiLib::CComboUI* pCombo = Combo()) {
        pCombo->SetEnabled(true);
        pCombo->RemoveAll();
        // The upper limit also bounds the loop over m_atVidInfo below. With 0 or 11 sources the
        // list stays empty and all the controls are disabled.
        if (src.m_byNum == 0 || src.m_byNum > kCamMaxSources) {
            EnableControls(false);
            return false;
        }
        for (int i = 0; i < src.m_byNum; ++i) {
            const TVidAliasInfo& v = src.m_atVidInfo[i];
            AddComboItem(
                pCombo, FieldText(reinterpret_cast<const char*>(v.m_abyAlias), sizeof v.m_abyAlias),
                v.m_byIndex);
        }
        SelectComboTag(pCombo, m_tVidFeccInfo.m_byVidno);
    }
    // Applied even when the combo was not found. It sets the combo too, so a far end that forbids
    // camera control also locks the source choice.
    EnableControls(m_tVidFeccInfo.m_bAllowFecc != 0);
    return false;
}

bool CCameraControlLogic::FindServerMt(TUrlMtInfo& out) {
    CUrlConfCtrlIF* server = m_services.ServerConfCtrl();
    // The lookup uses the terminal id alone; the conference id of the target plays no part in it.
    return server != nullptr && server->FindConfMt(QvxFieldText(m_tFeccTarget.achMtId), &out);
}

void CCameraControlLogic::UpdateServerSources() {
    // Cleared first, so an endpoint that is gone or offline does not keep its earlier record; only
    // one found online is stored. As with the terminal's record, this must come before the list is
    // filled, or selecting the current source would send a request for it.
    m_tFeccMt.Clear();
    TUrlMtInfo mt{};
    if (FindServerMt(mt) && mt.wOnline != 0) m_tFeccMt = mt;
    DuiLib::CComboUI* pCombo = Combo();
    if (pCombo == nullptr) return;
    const uint16_t wNum = m_tFeccMt.wVideoNum;
    // Tested before RemoveAll, so entries shown earlier stay in the combo, but disabled with the
    // buttons.
    if (wNum < 1 || wNum > kCamMaxSources) {
        EnableControls(false);
        return;
    }
    pCombo->SetEnabled(true);
    pCombo->RemoveAll();
    for (int i = 0; i < wNum; ++i) {
        const TUrlMtVideo& v = m_tFeccMt.atVideo[i];
        AddComboItem(pCombo, FieldText(v.achVideoAlias, kCamServerNameBytes), v.wVideoIdx);
    }
    SelectComboTag(pCombo, m_tFeccMt.wCurVideoIdx);
    EnableControls(true);
}

void CCameraControlLogic::SetFeccTarget(TUrlConfMtId tTarget) {
    std::lock_guard<std::recursive_mutex> lock(m_csFecc);
    // Texts of at most 48 characters, always terminated.
    tTarget.achConfId[sizeof tTarget.achConfId - 1] = '\0';
    tTarget.achMtId[sizeof tTarget.achMtId - 1] = '\0';
    // Must precede UpdateServerSources, which looks the endpoint up by this member.
    m_tFeccTarget = tTarget;
    s_tRefreshTarget = tTarget;
    // The list is made right below for the new target, so one left due for the previous target is
    // no longer wanted.
    m_sourcesDue.Clear();
    UpdateServerSources();
    // The old timer goes first; overwriting its id would leave it running with nothing able to
    // kill it.
    KillRefreshTimer();
    s_nRefreshTimer = win32::SetTimer(nullptr, 0, kCamRefreshMs, CALLBACK_RefreshTimerProc);
}

bool CCameraControlLogic::OnRefreshMtsVediosNty(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    // Some endpoint's sources changed: the page's own only matter with a target, and only once
    // they can be seen.
    if (!HasServerTarget(m_tFeccTarget) || !m_sourcesDue.SeenElseDue(GetPaintManager()))
        return false;
    std::lock_guard<std::recursive_mutex> lock(m_csFecc);
    UpdateServerSources();
    return false;
}

void CCameraControlLogic::OnSourcesSeen() {
    std::lock_guard<std::recursive_mutex> lock(m_csFecc);
    // The target may have been cleared since the notice came, and then there is no endpoint to
    // list.
    if (HasServerTarget(m_tFeccTarget)) UpdateServerSources();
}

void CCameraControlLogic::OnRefreshTick() {
    {
        // The panel hands the target over before it shows the layout, and a hidden box selects
        // nothing: the current source is selected at the first tick after the box shows.
        std::lock_guard<std::recursive_mutex> lock(m_csFecc);
        DuiLib::CComboUI* pCombo = Combo();
        // Acts only on a filled list with nothing selected, so a choice the operator has made is
        // not overridden by the 500 ms tick.
        if (pCombo != nullptr && pCombo->GetCurSel() < 0 && pCombo->GetCount() > 0 &&
            HasServerTarget(m_tFeccTarget))
            SelectComboTag(pCombo, m_tFeccMt.wCurVideoIdx);
    }
    // Read only while the layout can be seen: hidden (another page in front, the panel away, or
    // the conference over, which hides it) the page asks the server nothing, and no read of a
    // room of a conference the room left takes the turns of the next one's reads. The sources
    // arrive as a notice; a lost read keeps the list shown.
    if (!m_sourcesDue.InSight(GetPaintManager(), false)) return;
    if (CUrlConfCtrlIF* server = m_services.ServerConfCtrl())
        (void)server->GetConfMtsVideos(s_tRefreshTarget);
}

bool CCameraControlLogic::OnComboCamSel(DuiLib::TNotifyUI&) {
    TWQDovConfStatus status{};
    m_services.GetConfStatus(status);
    // Filling the list also leads here, so outside a connected call a selection changes the
    // display only.
    if (static_cast<int32_t>(status.emState) != kCallConnected) return true;
    TQemConfInfo conf;
    CQemConfCtrlIF* qem = m_services.QemConfCtrl();
    // A copy of the controller's record: it always answers 0.
    if (qem != nullptr) (void)qem->GetConfInfo(conf);
    // Already held when SelectComboTag brought us here from a list update; the recursive mutex
    // lets the same thread take it again.
    std::lock_guard<std::recursive_mutex> lock(m_csFecc);
    DuiLib::CComboUI* pCombo = Combo();
    if (pCombo == nullptr) return true;
    DuiLib::CControlUI* pItem = pCombo->GetItemAt(pCombo->GetCurSel());
    if (pItem == nullptr) return true;
    const auto bySource = static_cast<uint8_t>(pItem->GetTag() & 0xFF);
    // In a point-to-point call the terminal switches the source; any other call type goes on to
    // the server request below.
    if (static_cast<int32_t>(conf.m_emCallType) == kCallP2P) {
        // The terminal's notice updates the page; a lost post changes nothing here.
        if (bySource != m_tVidFeccInfo.m_byVidno && qem != nullptr)
            (void)qem->FeccChangeSrc(bySource);
        return true;
    }
    // Selecting the source already in use asks for nothing. This is what keeps UpdateServerSources
    // from sending a request each time it refills the list.
    if (bySource == m_tFeccMt.wCurVideoIdx || !HasServerTarget(m_tFeccTarget)) return true;
    // The server's notice sets the source; a lost request leaves the old one.
    if (CUrlConfCtrlIF* server = m_services.ServerConfCtrl())
        (void)server->SetConfMtsVideos(m_tFeccTarget, bySource);
    return true;
}

// ---- closing ----

void CCameraControlLogic::ClosePage(bool bDeselect) {
    {
        std::lock_guard<std::recursive_mutex> lock(m_csFecc);
        // The refresh's last read, should it still wait, is the page's alone: it goes with it,
        // and the operator's next press does not wait behind it.
        if (CUrlConfCtrlIF* server = m_services.ServerConfCtrl();
            server != nullptr && HasServerTarget(m_tFeccTarget))
            server->WithdrawRead(ev_Url_GetConfMtsVideos, m_tFeccTarget);
        // Cleared after the withdrawal above, which needs it. From here on a button still held
        // queues no more server requests, as its next tick finds no server target.
        m_tFeccTarget = TUrlConfMtId{};
        m_tFeccMt.Clear();
        m_sourcesDue.Clear();
    }
    if (CQemConfCtrlIF* qem = m_services.QemConfCtrl(); qem != nullptr && bDeselect) {
        const TConfEpID none{kCamNoEp, kCamNoEp};
        // The terminal's notice updates the page; a lost post changes nothing here.
        (void)qem->SelectFeccVidSrc(&none);
    }
    AppFrame::SetControlVisible(false, GetPaintManager(), CameraControlName(nmCamLayout));
    // Also ends the use of s_tRefreshTarget, which still names the closed endpoint.
    KillRefreshTimer();
}

bool CCameraControlLogic::OnBtnCramerBack(DuiLib::TNotifyUI&) {
    ClosePage(true);
    return true;
}

bool CCameraControlLogic::OnDisconnect(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    // The link is down: the session forgot its far-end selection with it, and nothing is sent.
    ClosePage(false);
    return false;
}

bool CCameraControlLogic::OnRefreshDovLstNotify(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    TWQDovConfStatus status{};
    m_services.GetConfStatus(status);
    if (static_cast<int32_t>(status.emState) != kCallConnected) return false;
    // Only a server endpoint is looked for in the server's list: a point-to-point call's far
    // end is not there.
    if (!HasServerTarget(m_tFeccTarget)) return false;
    TUrlMtInfo mt{};
    // The page stays open only while the endpoint is still listed, online and equal to the stored
    // record. One that left, went offline or no longer compares equal closes the page and ends the
    // terminal's selection too.
    if (FindServerMt(mt) && (mt == m_tFeccMt) != 0 && mt.wOnline != 0) return false;
    ClosePage(true);
    return false;
}
