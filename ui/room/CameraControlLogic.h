// CCameraControlLogic: the far end's camera, driven from the conference control panel
// "ConfCtrlDlg" (bound beside CConfCtrlLogic; its controls live in the panel's container
// "ConfroomCramerLayout", which the panel shows and this page hides again). Pan and tilt, zoom,
// focus and brightness repeat every 200 ms while held; "btnFocusAuto" sends once; "ComboCamSel"
// picks the far end's video source.
//
// Two paths:
//   - terminal: in a point-to-point call the terminal relays the commands to the far end it has
//     selected (CQemConfCtrlIF); the sources come as UI_H323_VIDEO_SOURCE_NTY;
//   - server: for an endpoint of a server conference (SetFeccTarget, through the panel's link
//     PageLinks().SetFeccTarget) the commands are camera requests to the conference server;
//     a 500 ms refresh asks for the endpoint's sources while the layout can be seen (none while
//     hidden, nor after the conference's end, which hides it), which come as
//     UI_REFRESH_MTS_VIDEOS_NTY; the page closed takes back its last such read if it still waits.
//     That notice comes for every endpoint whose sources changed (one per room while a
//     conference starts): without a server target it is ignored, and while the layout cannot
//     be seen it only marks the source list due, made when the layout is seen (m_sourcesDue);
//     otherwise the page looks its one endpoint up by id in the server's list.
//     A camera request waits for the server's answer, so the page hands each press and repeat
//     to a worker thread of its own that sends them in order; a button's repeat is dropped
//     while its previous request still waits. The worker is joined when the page goes.
//
// Timers are thread timers whose ids and held flags live at file level (one repeat timer a
// button, and the refresh timer).
//
// Names: kCameraControlNames, read through CameraControlName; the checklist test walks it.
// Services: ICameraControlServices, handed to the constructor by the logic factory.
//
// UI thread only, but for the worker, which touches nothing but its queue and the server
// client's camera request.
#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "app/PageNames.h"
#include "duilib/DueUntilSeen.h"
#include "protocol/qvxrecords.h"
#include "serverclient/urlconfrecords.h"
#include "uiframe/NotifyUIImpl.h"
#include "uiframe/Singleton.h"

class ICameraControlServices;
class CUrlConfCtrlIF;
namespace DuiLib {
class CComboUI;
}

enum EmCameraControlName : uint8_t {
    nmCamConfCtrlDlg,
    nmCamLayout,
    nmCamBtnBack,
    nmCamBtnUp,
    nmCamBtnDown,
    nmCamBtnLeft,
    nmCamBtnRight,
    nmCamBtnViewPlus,
    nmCamBtnViewMinus,
    nmCamBtnFocusPlus,
    nmCamBtnFocusMinus,
    nmCamBtnBrightPlus,
    nmCamBtnBrightMinus,
    nmCamBtnFocusAuto,
    nmCamComboCamSel,
    nmCamComboItem,
    nmCamItemText,
    nmCameraControlCount
};

inline constexpr TPageName kCameraControlNames[] = {
    {nmCamConfCtrlDlg, EmPageNameKind::window, L"ConfCtrlDlg"},
    {nmCamLayout, EmPageNameKind::control, L"ConfroomCramerLayout", L"Container"},
    {nmCamBtnBack,
     EmPageNameKind::control,
     L"BtnCramerBack",
     L"Button",
     {},
     L"ConfroomCramerLayout"},
    {nmCamBtnUp, EmPageNameKind::control, L"btnCamUp", L"Button", {}, L"ConfroomCramerLayout"},
    {nmCamBtnDown, EmPageNameKind::control, L"btnCamDown", L"Button", {}, L"ConfroomCramerLayout"},
    {nmCamBtnLeft, EmPageNameKind::control, L"btnCamLeft", L"Button", {}, L"ConfroomCramerLayout"},
    {nmCamBtnRight,
     EmPageNameKind::control,
     L"btnCamRight",
     L"Button",
     {},
     L"ConfroomCramerLayout"},
    {nmCamBtnViewPlus,
     EmPageNameKind::control,
     L"btnViewPlus",
     L"Button",
     {},
     L"ConfroomCramerLayout"},
    {nmCamBtnViewMinus,
     EmPageNameKind::control,
     L"btnViewMinus",
     L"Button",
     {},
     L"ConfroomCramerLayout"},
    {nmCamBtnFocusPlus,
     EmPageNameKind::control,
     L"btnFocusPlus",
     L"Button",
     {},
     L"ConfroomCramerLayout"},
    {nmCamBtnFocusMinus,
     EmPageNameKind::control,
     L"btnFocusMinus",
     L"Button",
     {},
     L"ConfroomCramerLayout"},
    {nmCamBtnBrightPlus,
     EmPageNameKind::control,
     L"btnBrightPlus",
     L"Button",
     {},
     L"ConfroomCramerLayout"},
    {nmCamBtnBrightMinus,
     EmPageNameKind::control,
     L"btnBrightMinus",
     L"Button",
     {},
     L"ConfroomCramerLayout"},
    {nmCamBtnFocusAuto,
     EmPageNameKind::control,
     L"btnFocusAuto",
     L"Button",
     {},
     L"ConfroomCramerLayout"},
    {nmCamComboCamSel,
     EmPageNameKind::control,
     L"ComboCamSel",
     L"Combo",
     {},
     L"ConfroomCramerLayout"},
    {nmCamComboItem, EmPageNameKind::templ, L"ComboItem"},
    {nmCamItemText, EmPageNameKind::control, L"ItemText", L"Label", L"ComboItem"},
};
static_assert(IsPageNameTable(kCameraControlNames, nmCameraControlCount));

constexpr std::wstring_view CameraControlName(EmCameraControlName id) {
    return PageName(kCameraControlNames, id);
}

// The repeating buttons, in the order of their timers and held flags.
inline constexpr int kCamRepeatButtons = 10;
inline constexpr unsigned kCamRepeatMs = 200;
inline constexpr unsigned kCamRefreshMs = 500;
// The most sources a far end offers; more (or none) disables the controls.
inline constexpr int kCamMaxSources = 10;
// The longest source name the server gives, in bytes.
inline constexpr size_t kCamServerNameBytes = 64;
// "No endpoint" in a terminal selection.
inline constexpr uint16_t kCamNoEp = 0xFFFF;

class CCameraControlLogic : public AppFrame::CNotifyUIImpl,
                            public AutoUIFactory::Singleton<CCameraControlLogic> {
    APPFRAME_DECLARE_MSG_MAP()
public:
    // The services are not owned and outlive the logic.
    explicit CCameraControlLogic(ICameraControlServices& services);
    ~CCameraControlLogic() override;
    CCameraControlLogic(const CCameraControlLogic&) = delete;
    CCameraControlLogic& operator=(const CCameraControlLogic&) = delete;

    // The endpoint of a server conference whose camera the page drives from now on: its source
    // list is read from the server's endpoint list and refreshed every 500 ms.
    void SetFeccTarget(TUrlConfMtId tTarget);

    bool OnBtnCramerBack(DuiLib::TNotifyUI& msg);
    bool OnBtnCamUpDown(DuiLib::TNotifyUI& msg);
    bool OnBtnCamDownDown(DuiLib::TNotifyUI& msg);
    bool OnBtnCamLeftDown(DuiLib::TNotifyUI& msg);
    bool OnCamRightDown(DuiLib::TNotifyUI& msg);
    bool OnBtnViewPlusDown(DuiLib::TNotifyUI& msg);
    bool OnBtnViewMinusDown(DuiLib::TNotifyUI& msg);
    bool OnBtnFocusPlusDown(DuiLib::TNotifyUI& msg);
    bool OnBtnFocusMinusDown(DuiLib::TNotifyUI& msg);
    bool OnBtnBrightPlusDown(DuiLib::TNotifyUI& msg);
    bool OnBtnBrightMinusDown(DuiLib::TNotifyUI& msg);
    bool OnBtnCamUp(DuiLib::TNotifyUI& msg);
    bool OnBtnCamDown(DuiLib::TNotifyUI& msg);
    bool OnBtnCamLeft(DuiLib::TNotifyUI& msg);
    bool OnCamRight(DuiLib::TNotifyUI& msg);
    bool OnBtnViewPlus(DuiLib::TNotifyUI& msg);
    bool OnBtnViewMinus(DuiLib::TNotifyUI& msg);
    bool OnBtnFocusPlus(DuiLib::TNotifyUI& msg);
    bool OnBtnFocusMinus(DuiLib::TNotifyUI& msg);
    bool OnBtnBrightPlus(DuiLib::TNotifyUI& msg);
    bool OnBtnBrightMinus(DuiLib::TNotifyUI& msg);
    bool OnBtnFocusAuto(DuiLib::TNotifyUI& msg);
    bool OnComboCamSel(DuiLib::TNotifyUI& msg);
    bool On323VedioSourceNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnDisconnect(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnRefreshDovLstNotify(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnRefreshMtsVediosNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);

    // The timers' entries (file-level timer procedures call them).
    void OnRepeatTick(int nButton);
    void OnRefreshTick();

    // Blocks until the worker has sent every camera request handed to it (tests, benchmark).
    void WaitFeccIdle();

    const TVidFeccInfo& GetVidFeccInfo() const { return m_tVidFeccInfo; }
    const TUrlConfMtId& GetFeccTarget() const { return m_tFeccTarget; }
    const TUrlMtInfo& GetFeccMt() const { return m_tFeccMt; }

private:
    struct TFeccJob {
        CUrlConfCtrlIF* pServer = nullptr;
        TUrlConfMtId tTarget{};
        int32_t nType = 0;
        int nButton = 0;
    };

    void Press(int nButton);
    void Release(int nButton);
    void SendTerminal(int nButton, int32_t nAction);
    // Hands a server camera request to the worker; a repeat is dropped while a request of the
    // same button still waits.
    void QueueServerFecc(int nButton, bool bRepeat);
    void FeccWorker();
    void StopFeccWorker();

    void EnableControls(bool bEnable);
    DuiLib::CComboUI* Combo();
    void AddComboItem(DuiLib::CComboUI* pCombo, const std::wstring& text, uint16_t wTag);
    void SelectComboTag(DuiLib::CComboUI* pCombo, uint16_t wTag);
    // Steps 2 to 5 of the server-path source list for the current target (lock held).
    void UpdateServerSources();
    // The source list a notice left due, made now that the layout can be seen.
    void OnSourcesSeen();
    // The server's record of the far-end camera's endpoint, found by its terminal id.
    bool FindServerMt(TUrlMtInfo& out);
    // Clears the target, hides the layout and stops the refresh; bDeselect also ends the
    // session's far-end selection.
    void ClosePage(bool bDeselect);

    ICameraControlServices& m_services;
    TVidFeccInfo m_tVidFeccInfo{};
    // Held by the source-list handlers; recursive, as filling the combo selects its current
    // item, which runs OnComboCamSel on the same thread.
    std::recursive_mutex m_csFecc;
    TUrlConfMtId m_tFeccTarget{};
    TUrlMtInfo m_tFeccMt{};
    // The source list a notice left due while the layout could not be seen: the kit makes it
    // when the layout is seen again.
    DuiLib::CDueUntilSeenUI m_sourcesDue{CameraControlName(nmCamLayout),
                                         [this] { OnSourcesSeen(); }};

    // ---- the server-path worker ----
    std::mutex m_mxJobs;
    std::condition_variable m_cvJobs;
    std::condition_variable m_cvIdle;
    std::deque<TFeccJob> m_queJobs;
    // Requests of each button queued or being sent (index kCamRepeatButtons: auto focus).
    std::array<int, kCamRepeatButtons + 1> m_anWaiting{};
    bool m_bSending = false;
    bool m_bStopWorker = false;
    std::thread m_thWorker;
};
