// Select-to-watch, the terminal and server side: the terminal's cloud views and the server's
// monitors that feed them, the heartbeat, the room watch (the server's select-view whose
// destination is the room), key frames, and the clean-ups when a source leaves, the picture
// composition ends, the conference ends or the terminal link is lost.
#include <cstring>

#include "app/PageLinks.h"
#include "duilib/ListUI.h"
#include "duilib/PaintManagerUI.h"
#include "protocol/uimsgid.h"
#include "uiframe/ControlFunctions.h"
#include "ui/room/SrcSelWatchLogic.h"
#include "win32/codepage.h"
#include "win32/securezero.h"
#include "win32/window.h"

using namespace srcselwatch;

namespace {

// The server's select-view modes of the room watch.
constexpr uint16_t kSelViewModeOther = 2;
// The room watch sends one request per mode, see OnCloudSelViewStateNotify: mode 2 goes first with
// a state of 0, mode 1 follows with the state that was notified.
constexpr uint16_t kSelViewModeVideo = 1;
// The bytes of a monitor's key field that a stream key may use.
constexpr size_t kKeyFieldBytes = 32;

}  // namespace

CSrcSelWatchLogic::~CSrcSelWatchLogic() {
    // The timers' procedure reaches the page through its instance: none may outlive it.
    if (GetInstance() != this) return;
    // The ids are globals shared by the whole page, so an object that is not the current instance
    // has already returned above and leaves them running. A zero id means no timer.
    for (win32::UINT_PTR* id : {&g_nMultiStreamTipTimer, &g_nBusyTipTimer, &g_nBusyTimer,
                                &g_nHeartBeatTimer, &g_nNoSourceTipTimer}) {
        if (*id != 0) win32::KillTimer(nullptr, *id);
        *id = 0;
    }
    // The busy timer has just been killed, and its tick is what lowers this flag. Left raised, it
    // would make StartScreenWatch refuse the next page's assignments.
    g_bSelWatchBusy = false;
    FillSrcSelWatchPageLinks(nullptr);
}

win32::UINT_PTR CSrcSelWatchLogic::HeartBeatTimer() {
    return g_nHeartBeatTimer;
}

// ---- monitors ------------------------------------------------------------------------------

void CSrcSelWatchLogic::EndMonitor(int nScreen, const char (&achConfId)[65]) {
    // A monitor is named to the server by its conference and by the address and port the terminal
    // receives on, not by its source. The port must therefore still be known here, which is why
    // OnBexDisconnect clears the ports last.
    const TCloudAVPort port = m_services.GetCloudAVPort(static_cast<uint8_t>(nScreen));
    TUrlMonitorId id{};
    CopyField(id.achConfId, QvxFieldText(achConfId), 48);
    CopyField(id.achDstIp, ReceiveIpText(port.m_dwIP));
    id.wDstPort = static_cast<uint16_t>(port.m_dwPort);
    m_services.EndMonitor(id, static_cast<uint8_t>(nScreen));
}

// Second half of an assignment. StartScreenWatch stores the wanted source and opens the cloud
// view; this notice, with the screen in the low byte of wParam, says where the terminal receives,
// and only then can the server be asked to send there.
bool CSrcSelWatchLogic::OnCloudSelViewIPPortNotify(DuiLib::WPARAM wParam, DuiLib::LPARAM,
                                                   bool& /*bHandled*/) {
    const auto byScreen = static_cast<uint8_t>(wParam & 0xFF);
    TScreenPosInfo info{};
    // A screen showing a local source gives that up first. This happens before the range check, so
    // it also applies to a screen number for which the page keeps no record.
    if (m_services.GetScreenInfo(byScreen, info) && info.m_emPosPic == emPic_SelLocal)
        m_services.CancelViewLocal(byScreen);
    if (byScreen >= kScreenCount) return true;
    // The asked source wins over the current record, which a monitor notice may have rewritten
    // since the button was pressed. Clearing the ask stops KeepAskedWatches from putting it back
    // on later notices. With no ask pending, the screen's present record is requested again.
    if (m_atAskedWatch[byScreen].HasSource()) {
        m_atScreenWatch[byScreen] = m_atAskedWatch[byScreen];
        m_atAskedWatch[byScreen].Clear();
    }
    const TSelWatchRecord& rec = m_atScreenWatch[byScreen];
    const TCloudAVPort port = m_services.GetCloudAVPort(byScreen);
    TUrlConfInfo conf{};
    // The video format, resolution, frame rate and bitrate are taken from the conference. If it is
    // not found, the request carries the values that Clear leaves.
    if (!m_services.FindStartConf(std::string(QvxFieldText(rec.m_achConfId)), conf)) conf.Clear();
    TUrlMonitorReq req{};
    CopyField(req.achConfId, QvxFieldText(rec.m_achConfId), 48);
    req.wMode = 0;
    req.wSrcType = rec.m_wMtType;
    CopyField(req.achSrcMtId, QvxFieldText(rec.m_achMtId), 48);
    req.wVideoFormat = conf.wFormat;
    req.wVideoResolution = conf.wResolution;
    req.wVideoFrame = conf.wFrame;
    req.wVideoBitrate = conf.wBitrate;
    CopyField(req.achDstIp, ReceiveIpText(port.m_dwIP));
    req.wDstPort = static_cast<uint16_t>(port.m_dwPort);
    m_services.StartMonitor(req);
    return true;
}

// Sends one heartbeat at once and then one every kHeartBeatMs. It reads the conference from
// m_tConfInfo, so the caller must refresh that first, as OnCloudMonitorsNotify does.
void CSrcSelWatchLogic::StartHeartBeat() {
    // With a null window, SetTimer makes a new timer on each call. Without this kill, the old one
    // would go on ticking under an id that nobody keeps.
    if (g_nHeartBeatTimer != 0) win32::KillTimer(nullptr, g_nHeartBeatTimer);
    g_nHeartBeatTimer = 0;
    TUrlConfMtId conf{};
    CopyField(conf.achConfId, QvxFieldText(m_tConfInfo.m_achConfE164));
    m_services.MonitorHeartBeat(conf);
    g_nHeartBeatTimer = win32::SetTimer(nullptr, 0, kHeartBeatMs, &SrcSelWatchTimerProc);
}

void CSrcSelWatchLogic::OnHeartBeat() {
    // The heartbeat ends itself at the first tick outside a conference. Otherwise it reads the
    // conference afresh into a local, leaving the page's m_tConfInfo as it was.
    if (!m_services.IsInConf()) {
        if (g_nHeartBeatTimer != 0) win32::KillTimer(nullptr, g_nHeartBeatTimer);
        g_nHeartBeatTimer = 0;
        return;
    }
    TQemConfInfo info{};
    m_services.GetConfInfo(info);
    TUrlConfMtId conf{};
    CopyField(conf.achConfId, QvxFieldText(info.m_achConfE164));
    m_services.MonitorHeartBeat(conf);
}

// Rebuilds the screens' records and labels from the server's complete monitor list. The order
// matters: old records are saved, new ones filled in, pending asks put back, unneeded monitors
// ended, keys handed to the decoder, and last the windows told.
bool CSrcSelWatchLogic::OnCloudMonitorsNotify(DuiLib::WPARAM, DuiLib::LPARAM, bool& /*bHandled*/) {
    if (!m_services.IsInConf()) return false;
    m_services.GetConfInfo(m_tConfInfo);
    std::vector<TUrlMonitor> monitors = m_services.GetMonitorList();
    // The page's copy of the stream keys is wiped on every way out.
    struct TWipe {
        std::vector<TUrlMonitor>& v;
        ~TWipe() {
            for (TUrlMonitor& m : v)
                win32::SecureZeroMemory(m.achEncryptKey, sizeof m.achEncryptKey);
        }
    } wipe{monitors};

    TUrlMonitor atMonitor[kScreenCount] = {};
    if (monitors.empty()) {
        if (g_nHeartBeatTimer != 0) win32::KillTimer(nullptr, g_nHeartBeatTimer);
        g_nHeartBeatTimer = 0;
        for (int i = 0; i < kScreenCount; ++i) {
            // The previous record outlives the clearing, because OnRefreshDovInfoList and
            // OnFreshConfMxrsNty still need to know what the screen was showing.
            m_atLastScreenWatch[i] = m_atScreenWatch[i];
            m_atScreenWatch[i].Clear();
        }
        if (ScreenList() == nullptr) return false;
        for (int i = 0; i < kScreenCount; ++i) SetScreenLabel(i, kTextNoWatch);
        UpdateCancelWatchBtn();
    } else {
        for (int i = 0; i < kScreenCount; ++i) m_atLastScreenWatch[i] = m_atScreenWatch[i];
        StartHeartBeat();
        if (ScreenList() == nullptr) return false;
        // The reference mts looks into what this snapshot holds, so the snapshot must stay in
        // scope as long as mts is used.
        const TUrlMtListSnapshot shared = m_services.GetConfMtList();
        const std::vector<TUrlMtInfo>& mts = *shared;
        const std::string_view confId = QvxFieldText(m_tConfInfo.m_achConfE164);
        for (int i = 0; i < kScreenCount; ++i) {
            const TCloudAVPort port = m_services.GetCloudAVPort(static_cast<uint8_t>(i));
            const std::string ip = ReceiveIpText(port.m_dwIP);
            // A monitor belongs to the screen whose receive address and port it sends to; if
            // several match, the last one stays. This copies the stream key too, and the loop near
            // the end wipes it, so a return added between here and there would leave keys in
            // memory.
            for (const TUrlMonitor& m : monitors)
                if (QvxFieldText(m.achDstIp) == ip && m.wDstPort == port.m_dwPort) atMonitor[i] = m;
            std::wstring label = kTextNoWatch;
            TSelWatchRecord& rec = m_atScreenWatch[i];
            if (atMonitor[i].wSrcType == kSrcComposition) {
                CopyField(rec.m_achConfId, confId, 48);
                // The composition is not an endpoint and has no entry in the endpoint list. The id
                // "0" marks it, and OnRefreshDovInfoList tests for that value.
                CopyField(rec.m_achMtId, "0");
                rec.m_dwSrcKind = kSrcComposition;
                rec.m_wMtType = kMtTypeComposition;
                CopyField(rec.m_achName, kNameComposition);
                label = win32::GbkToWide(kNameComposition);
            } else {
                for (const TUrlMtInfo& mt : mts) {
                    if (QvxFieldText(mt.achMtId) != QvxFieldText(atMonitor[i].achSrcMtId)) continue;
                    CopyField(rec.m_achConfId, confId, 48);
                    CopyField(rec.m_achMtId, QvxFieldText(mt.achMtId), 48);
                    rec.m_wMtType = mt.wType;
                    CopyField(rec.m_achName, QvxFieldText(mt.achAlias), 64);
                    rec.m_dwSrcKind = kSrcEndpoint;
                    // The server's monitor does not tell which screen of the endpoint was chosen.
                    // With a count of 1, ScreenLabel adds no left, middle or right mark, which it
                    // does for a count of 3.
                    rec.m_wScreenNum = 1;
                    label = win32::GbkToWide(QvxFieldText(rec.m_achName));
                }
            }
            SetScreenLabel(i, label);
        }
        UpdateCancelWatchBtn();
    }
    // Between the button press and the port notice the server has no monitor for the new source,
    // so the code above may have cleared or replaced its record. For example, with an empty list
    // and an ask pending on screen 1, that record was just cleared and is restored here.
    KeepAskedWatches();
    // A source on a screen whose last reported cloud-view state is 0 has its monitor ended at the
    // server. A screen with a pending ask is spared, since its view may still be opening.
    for (int i = 0; i < kScreenCount; ++i)
        if (m_atScreenWatch[i].HasSource() && m_anCloudViewState[i] == 0 &&
            !m_atAskedWatch[i].HasSource())
            EndMonitor(i, m_atScreenWatch[i].m_achConfId);
    for (int i = 0; i < kScreenCount; ++i) {
        TCloudViewEncryptKey key{};
        key.m_byIndex = static_cast<uint8_t>(i);
        key.m_emComponent = emWQPriomVideoDecoder;
        // The length runs to the first zero byte and stops at 32: a key of 16 characters gives 16,
        // and a field filled without a terminator gives 32. The whole field is copied either way.
        key.m_tKey.byLen =
            static_cast<uint8_t>(strnlen(atMonitor[i].achEncryptKey, kKeyFieldBytes));
        std::memcpy(key.m_tKey.byKey, atMonitor[i].achEncryptKey, kKeyFieldBytes);
        key.m_tKey.emWQEncryptType = static_cast<EmWQEncryptType>(atMonitor[i].wEncryptMode);
        key.m_tKey.emQtKeyFrequency = static_cast<EmQtEncryptFrequency>(0);
        m_services.SetCloudViewEncryptKey(key);
        // A plain memset on a local about to go out of scope may be optimised away;
        // SecureZeroMemory is not.
        win32::SecureZeroMemory(&key, sizeof key);
        win32::SecureZeroMemory(atMonitor[i].achEncryptKey, sizeof atMonitor[i].achEncryptKey);
    }
    // Announced last, so that a window reading the records on this message finds them settled.
    for (int i = 0; i < kScreenCount; ++i)
        m_services.PostToAllWindows(UI_SCREEN_STATE_NTY, static_cast<win32::WPARAM>(i), 0);
    return true;
}

bool CSrcSelWatchLogic::OnCloudMonitorsCancelNotify(DuiLib::WPARAM wParam, DuiLib::LPARAM,
                                                    bool& /*bHandled*/) {
    const auto byScreen = static_cast<uint8_t>(wParam & 0xFF);
    m_services.SelectCloudView(byScreen, false);
    if (byScreen < kScreenCount) {
        // Both records go. If the ask stayed, KeepAskedWatches would bring the cancelled source
        // back at the next monitor notice.
        m_atScreenWatch[byScreen].Clear();
        m_atAskedWatch[byScreen].Clear();
    }
    m_services.PostToAllWindows(UI_SCREEN_STATE_NTY, byScreen, 0);
    return true;
}

// Ends what the screen shows: its own monitor if it has one, otherwise the room watch. With a
// source on screen 1 and a room watch running, cancelling screen 0 ends the room watch, while
// cancelling screen 1 ends just its monitor. The record itself stays until a server notice changes
// it. The range check is needed because OnBtnCancelCurWatch passes a list index.
void CSrcSelWatchLogic::EndScreenMonitor(int nScreen) {
    if (nScreen < 0 || nScreen >= kScreenCount) return;
    m_atAskedWatch[nScreen].Clear();
    if (m_atScreenWatch[nScreen].HasSource()) {
        EndMonitor(nScreen, m_atScreenWatch[nScreen].m_achConfId);
    } else if (m_tRoomWatch.HasSource()) {
        (void)CloudSelViewState(1, 0);  // the next inspection list shows the outcome
    }
}

bool CSrcSelWatchLogic::OnDovSendKeyFrameReq(DuiLib::WPARAM wParam, DuiLib::LPARAM,
                                             bool& /*bHandled*/) {
    const auto wScreen = static_cast<uint16_t>(wParam & 0xFFFF);
    if (wScreen >= kScreenCount) return true;
    // Conference, address and port must be the same three values that StartMonitor was given,
    // since they identify the stream whose key frame is wanted.
    const TCloudAVPort port = m_services.GetCloudAVPort(static_cast<uint8_t>(wScreen));
    TUrlMonitorId id{};
    CopyField(id.achConfId, QvxFieldText(m_atScreenWatch[wScreen].m_achConfId), 48);
    CopyField(id.achDstIp, ReceiveIpText(port.m_dwIP));
    id.wDstPort = static_cast<uint16_t>(port.m_dwPort);
    m_services.ReqKeyFrame(id);
    return true;
}

// ---- cloud-view states and the room watch ----------------------------------------------------

bool CSrcSelWatchLogic::OnCloudSelViewLoginStateNotify(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam,
                                                       bool& /*bHandled*/) {
    // WPARAM is unsigned, so this one comparison bounds the index. OnCloudMonitorsNotify later
    // reads the state to decide which monitors to end.
    if (wParam < kScreenCount) m_anCloudViewState[wParam] = static_cast<int32_t>(lParam);
    return true;
}

bool CSrcSelWatchLogic::OnCloudSelViewStateNotify(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam,
                                                  bool& /*bHandled*/) {
    if (wParam < kScreenCount) m_anCloudViewState[wParam] = static_cast<int32_t>(lParam);
    // The room watch runs on screen 1, so the states of the other screens are stored and nothing
    // more.
    if (wParam != 1) return true;
    // When the view opens, the screens' own monitors and local views are ended before the room
    // watch is requested.
    if (lParam != 0) {
        for (int i = 0; i < kScreenCount; ++i)
            if (m_atScreenWatch[i].HasSource()) EndMonitor(i, m_atScreenWatch[i].m_achConfId);
        for (uint8_t i = 0; i < kScreenCount; ++i) {
            TScreenPosInfo info{};
            if (m_services.GetScreenInfo(i, info) && info.m_emPosPic == emPic_SelLocal)
                m_services.CancelViewLocal(i);
        }
    }
    if (!m_tRoomWatch.HasSource()) return false;
    // The destination is the room's own endpoint, which is what makes this a room watch. Two
    // requests go out: a state of 1 sends mode 2 with 0, then mode 1 with 1; a state of 0 sends 0
    // for both.
    TUrlSelView view{};
    CopyField(view.achConfId, QvxFieldText(m_tRoomWatch.m_achConfId), 48);
    view.wMode = kSelViewModeOther;
    view.wSrcType = m_tRoomWatch.m_wMtType == kMtTypeComposition ? 2 : 1;
    CopyField(view.achSrcMtId, QvxFieldText(m_tRoomWatch.m_achMtId));
    CopyField(view.achDstMtId, QvxFieldText(m_tRoomWatch.m_achOwnMtId));
    m_services.SelViewMid(view, 0);
    view.wMode = kSelViewModeVideo;
    m_services.SelViewMid(view, static_cast<uint32_t>(lParam));
    return true;
}

// Takes the room watch from the server's inspection list, looking for the entry whose destination
// is the room's own endpoint. This replaces what OnBtnRoomWatch filled in on its own, so a watch
// the server did not start disappears here.
bool CSrcSelWatchLogic::OnRefreshInspectionLstNotify(DuiLib::WPARAM, DuiLib::LPARAM,
                                                     bool& /*bHandled*/) {
    if (ScreenList() == nullptr || Find(nmSswCheckShowSel) == nullptr) return false;
    // Cleared before the search, so being out of conference, finding no entry, or a source missing
    // from the endpoint list all leave no room watch.
    m_tRoomWatch.Clear();
    if (m_services.IsInConf()) {
        TQemConfInfo info{};
        m_services.GetConfInfo(info);
        const std::string_view confId = QvxFieldText(info.m_achConfE164);
        const TUrlMtListSnapshot shared = m_services.GetConfMtList();
        const std::vector<TUrlMtInfo>& mts = *shared;
        const TUrlMtInfo own = OwnEndpoint(mts);
        const std::string_view ownId = QvxFieldText(own.achMtId);
        const std::vector<TUrlInspection> inspections = m_services.GetInspectionList();
        const TUrlInspection* found = nullptr;
        // An empty own id would match an inspection that has no destination, so the search is
        // skipped.
        if (!ownId.empty()) {
            for (const TUrlInspection& insp : inspections)
                if (QvxFieldText(insp.achDstMtId) == ownId) {
                    found = &insp;
                    break;
                }
        }
        if (found != nullptr && found->wSrcType == kSrcComposition) {
            CopyField(m_tRoomWatch.m_achConfId, confId, 48);
            CopyField(m_tRoomWatch.m_achMtId, "0");
            CopyField(m_tRoomWatch.m_achOwnMtId, ownId, 48);
            m_tRoomWatch.m_dwSrcKind = kSrcComposition;
            m_tRoomWatch.m_wMtType = kMtTypeComposition;
            CopyField(m_tRoomWatch.m_achName, kNameComposition);
        } else if (found != nullptr) {
            for (const TUrlMtInfo& mt : mts) {
                if (QvxFieldText(mt.achMtId) != QvxFieldText(found->achSrcMtId)) continue;
                CopyField(m_tRoomWatch.m_achConfId, confId, 48);
                CopyField(m_tRoomWatch.m_achMtId, QvxFieldText(mt.achMtId), 48);
                CopyField(m_tRoomWatch.m_achOwnMtId, ownId, 48);
                m_tRoomWatch.m_dwSrcKind = kSrcEndpoint;
                m_tRoomWatch.m_wMtType = mt.wType;
                m_tRoomWatch.m_wScreenNum = 1;
                CopyField(m_tRoomWatch.m_achName, QvxFieldText(mt.achAlias), 64);
                break;
            }
        }
        if (IsCheckShowSel())
            SetScreenLabel(1, m_tRoomWatch.HasSource()
                                  ? win32::GbkToWide(QvxFieldText(m_tRoomWatch.m_achName))
                                  : std::wstring(kTextNoWatch));
        UpdateCancelWatchBtn();
    }
    m_services.PostToAllWindows(UI_SCREEN_STATE_NTY, 1, 0);
    return true;
}

// ---- clean-ups -------------------------------------------------------------------------------

bool CSrcSelWatchLogic::OnRefreshDovInfoList(DuiLib::WPARAM, DuiLib::LPARAM, bool& /*bHandled*/) {
    // The rows are refreshed first; then the cloud view is closed on screens whose source is no
    // longer online.
    RefreshRows();
    const TUrlMtListSnapshot shared = m_services.GetConfMtList();
    const std::vector<TUrlMtInfo>& mts = *shared;
    for (int i = 0; i < kScreenCount; ++i) {
        const TSelWatchRecord& now = m_atScreenWatch[i];
        const TSelWatchRecord& last = m_atLastScreenWatch[i];
        if (!now.HasSource() && !last.HasSource()) continue;
        bool bPresent = false;
        for (const TUrlMtInfo& mt : mts) {
            const std::string_view id = QvxFieldText(mt.achMtId);
            // Either the current or the previous source being online is enough to keep the view.
            // The HasSource tests keep an empty record's id out of the comparison.
            if (mt.wOnline != 0 && ((now.HasSource() && id == QvxFieldText(now.m_achMtId)) ||
                                    (last.HasSource() && id == QvxFieldText(last.m_achMtId)))) {
                bPresent = true;
                break;
            }
        }
        // The composition never appears among the endpoints, so its "0" is exempt;
        // OnFreshConfMxrsNty deals with its end. This closes the terminal's view and leaves the
        // record alone.
        if (!bPresent && QvxFieldText(now.m_achMtId) != "0")
            m_services.SelectCloudView(static_cast<uint8_t>(i), false);
    }
    return true;
}

bool CSrcSelWatchLogic::OnFreshConfMxrsNty(DuiLib::WPARAM, DuiLib::LPARAM, bool& /*bHandled*/) {
    // A running search is dropped along with its text, so the list goes back to showing all the
    // rows.
    if (!m_vecSearchRows.empty()) {
        m_vecSearchRows.clear();
        AppFrame::SetControlText(L"", GetPaintManager(), SswName(nmSswEdtSearch));
    }
    RefreshRows();
    TUrlMxrInfo mxr{};
    m_services.GetMxrsInfo(mxr);
    // Mode 0 means there is no composition. The previous records are searched because a monitor
    // notice may already have cleared the current ones, and each is cleared once handled so that
    // the next notice does not end the same monitor again.
    if (mxr.wMode == 0) {
        for (int i = 0; i < kScreenCount; ++i) {
            TSelWatchRecord& last = m_atLastScreenWatch[i];
            if (!last.HasSource() || last.m_wMtType != kMtTypeComposition) continue;
            EndMonitor(i, last.m_achConfId);
            last.Clear();
        }
    }
    return true;
}

bool CSrcSelWatchLogic::OnQalGrabLogin(DuiLib::WPARAM, DuiLib::LPARAM, bool& /*bHandled*/) {
    // Remembered for the link loss that follows: OnBexDisconnect then skips ending the monitors
    // and lowers the flag, so it counts for one disconnection.
    m_bLoginGrabbed = true;
    return true;
}

bool CSrcSelWatchLogic::OnBexDisconnect(DuiLib::WPARAM, DuiLib::LPARAM, bool& /*bHandled*/) {
    if (m_bLoginGrabbed) {
        m_bLoginGrabbed = false;
    } else {
        // Whoever is logged in: a monitor left running streams to a room that is gone, and the
        // server refuses what the login may not do.
        for (int i = 0; i < kScreenCount; ++i)
            if (m_atScreenWatch[i].HasSource()) EndMonitor(i, m_atScreenWatch[i].m_achConfId);
    }
    // Asks are cleared with the records, or the next monitor notice would restore them. The ports
    // go last because EndMonitor above reads them.
    for (TSelWatchRecord& rec : m_atScreenWatch) rec.Clear();
    for (TSelWatchRecord& rec : m_atAskedWatch) rec.Clear();
    m_services.ClearCloudAVPort();
    return true;
}
