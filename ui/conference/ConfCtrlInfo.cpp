// The conference control panel: the conference information, the chair and the recording.
// The chair's and the speaker's answers are here (the chair's decides the room's control
// rights); the information page shows the server's record of the conference and the console's
// own address and account; the recording page starts, pauses, resumes and stops the
// conference's recording on the server's first recording device and follows the server's
// recording state (read every 2,000 ms by the panel's refresh).
#include <cstdio>
#include <string>

#include "app/UIUtility.h"
#include "duilib/ControlUI.h"
#include "duilib/EditUI.h"
#include "duilib/PaintManagerUI.h"
#include "protocol/qvxrecordutil.h"
#include "serverclient/urlconfctrlif.h"
#include "serverclient/urlctrlif.h"
#include "ui/conference/ConfCtrlLogic.h"
#include "ui/conference/ConfCtrlServices.h"
#include "uiframe/ControlFunctions.h"
#include "win32/codepage.h"
#include "win32/systime.h"

namespace {

constexpr size_t kIdChars = 48;
constexpr size_t kVideoNameBytes = 64;
constexpr uint16_t kRecorderType = 1;
constexpr uint16_t kRecorderMode = 1;
constexpr uint16_t kVideoResume = 1;
constexpr uint16_t kVideoPause = 2;
constexpr wchar_t kImgVideoOn[] = L"res\\confctrl\\confvideostart.png";
constexpr wchar_t kImgVideoOff[] = L"res\\confctrl\\confvideo.png";
// Characters a recording's file name must not hold, and those it must not begin or end with.
constexpr wchar_t kIllegalNameChars[] = L"%:&*^~'\"?/<>|`$";
constexpr wchar_t kIllegalEdgeChars[] = L"_-@.";

// The label text of an endpoint: its alias, else its IP text, else its E164 text, else "无".
std::wstring EndpointLabel(const TUrlMtInfo& mt) {
    for (std::string_view text :
         {QvxFieldText(mt.achAlias), QvxFieldText(mt.achIp), QvxFieldText(mt.achE164)})
        if (!text.empty()) return win32::GbkToWide(text);
    return L"无";
}

// Hour and minute of a server time text ("%u-%u-%uT%u:%u:%u+08:00"); false when it is no
// such text.
bool HourMinute(std::string_view text, unsigned& hour, unsigned& minute) {
    const std::string s(text);
    unsigned y = 0, mo = 0, d = 0, sec = 0;
    return std::sscanf(s.c_str(), "%u-%u-%uT%u:%u:%u", &y, &mo, &d, &hour, &minute, &sec) == 6;
}

std::wstring HourMinuteText(unsigned hour, unsigned minute) {
    wchar_t buf[16];
    std::swprintf(buf, std::size(buf), L"%02u:%02u", hour, minute);
    return buf;
}

// The UTF-8 text cut to at most max bytes, never inside a character.
std::string CutUtf8(std::string text, size_t max) {
    if (text.size() <= max) return text;
    size_t end = max;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.resize(end);
    return text;
}

std::wstring ElapsedText(uint32_t dwSeconds) {
    const uint32_t d = dwSeconds / 86400;
    const uint32_t h = dwSeconds / 3600 % 24;
    const uint32_t m = dwSeconds / 60 % 60;
    const uint32_t s = dwSeconds % 60;
    wchar_t buf[64];
    if (d != 0)
        std::swprintf(buf, std::size(buf), L"%u天%02u:%02u:%02u", d, h, m, s);
    else
        std::swprintf(buf, std::size(buf), L"%02u:%02u:%02u", h, m, s);
    return buf;
}

}  // namespace

// ---- conference information ------------------------------------------------------------------

void CConfCtrlLogic::ShowConfInfo(const TUrlConfInfo& info) {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    const std::string_view start = QvxFieldText(info.achStartTime);
    const std::string_view end = QvxFieldText(info.achEndTime);
    std::wstring time;
    unsigned h1 = 0, m1 = 0, h2 = 0, m2 = 0;
    if (start.size() > 20 && end.empty()) {
        if (HourMinute(start, h1, m1)) time = HourMinuteText(h1, m1);
    } else if (start.size() > 20 && end.size() > 20) {
        if (HourMinute(start, h1, m1) && HourMinute(end, h2, m2))
            time = HourMinuteText(h1, m1) + L"-" + HourMinuteText(h2, m2);
    }
    AppFrame::SetControlText(time, pm, ConfCtrlName(nmLbConfTime));
    AppFrame::SetControlText(win32::GbkToWide(QvxFieldText(info.achName)), pm,
                             ConfCtrlName(nmLbConfName));
    AppFrame::SetControlText(win32::GbkToWide(QvxFieldText(info.achConfId)), pm,
                             ConfCtrlName(nmLbConfID));
    AppFrame::SetControlText(std::to_wstring(info.wBitrate), pm, ConfCtrlName(nmLbConfRate));
    AppFrame::SetControlText(info.wNeedPassword != 0 ? L"有" : L"无", pm, ConfCtrlName(nmLbConfPW));
    AppFrame::SetControlText(win32::GbkToWide(DottedIpText(m_services.GetLoginIP())), pm,
                             ConfCtrlName(nmLbLocalIP));
    AppFrame::SetControlText(win32::GbkToWide(m_services.GetLoginUserName()), pm,
                             ConfCtrlName(nmLbLocalID));
}

void CConfCtrlLogic::ClearConfInfo() {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    for (EmConfCtrlName label : {nmLbConfTime, nmLbConfName, nmLbConfID, nmLbConfRate})
        AppFrame::SetControlText(L"", pm, ConfCtrlName(label));
    for (EmConfCtrlName label : {nmLbCtrlStaff, nmLbConfSpeaker, nmLbConfShare, nmLbConfPW})
        AppFrame::SetControlText(L"无", pm, ConfCtrlName(label));
    // The next conference's recording page starts from its own default name.
    m_nShownVideoState = -1;
}

void CConfCtrlLogic::BlankConfInfoLabels() {
    ClearConfInfo();
}

bool CConfCtrlLogic::OnFreshConfInfoNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool&) {
    if (!IsInConf()) return false;
    TWQDovConfStatus status{};
    const TQemConfInfo conf = FetchConfInfo(status);
    CUrlConfCtrlIF* server = m_services.ServerConfCtrl();
    if (server == nullptr) return true;
    std::vector<TUrlConfInfo> list;
    if (wParam == 0)
        list = server->GetOrderConfs();
    else if (wParam == 1)
        list = server->GetStartConfs();
    const auto index = static_cast<int64_t>(lParam);
    if (index >= 0 && static_cast<size_t>(index) < list.size() &&
        QvxFieldText(list[static_cast<size_t>(index)].achConfId) ==
            QvxFieldText(conf.m_achConfE164))
        ShowConfInfo(list[static_cast<size_t>(index)]);
    return true;
}

bool CConfCtrlLogic::OnFreshConfChairManNty(DuiLib::WPARAM wParam, DuiLib::LPARAM, bool&) {
    const TUrlMtInfo chair = ChairMt();
    AppFrame::SetControlText(EndpointLabel(chair), GetPaintManager(), ConfCtrlName(nmLbCtrlStaff));
    TWQDovConfStatus status{};
    const TQemConfInfo conf = FetchConfInfo(status);
    const uint32_t dwLoginIp = m_services.GetLoginIP();
    if (wParam == 0) {
        if (CUrlConfCtrlIF* server = m_services.ServerConfCtrl()) {
            TUrlConfIdText text{};
            QvxSetText(text.achConfId, QvxFieldText(conf.m_achConfE164).substr(0, kIdChars));
            // The chairman arrives as a notice; a lost read keeps the label as it is.
            (void)server->GetConfChairMan(text);
        }
    } else if (wParam == 1) {
        m_bCtrlPower = QvxFieldText(chair.achIp) == DottedIpText(dwLoginIp);
        DoCase(m_bCtrlPower ? nmCaseHaveCtrlPower : nmCaseHavenotCtrlpower);
        UpdateDovLst();
        UpdateShowList();
        UpdateCtrlButtons();
        ApplyCtrlPowerCase();
    }
    return true;
}

bool CConfCtrlLogic::OnFreshConfSpokenManNty(DuiLib::WPARAM wParam, DuiLib::LPARAM, bool&) {
    AppFrame::SetControlText(EndpointLabel(SpeakerMt()), GetPaintManager(),
                             ConfCtrlName(nmLbConfSpeaker));
    UpdateCtrlButtons();
    if (wParam == 0) {
        TWQDovConfStatus status{};
        const TQemConfInfo conf = FetchConfInfo(status);
        if (CUrlConfCtrlIF* server = m_services.ServerConfCtrl()) {
            TUrlConfIdText text{};
            QvxSetText(text.achConfId, QvxFieldText(conf.m_achConfE164).substr(0, kIdChars));
            // The speaker arrives as a notice; a lost read keeps the label as it is.
            (void)server->GetConfSpeaker(text);
        }
    } else if (wParam == 1) {
        UpdateShowList();
    }
    return true;
}

// ---- recording -------------------------------------------------------------------------------

std::wstring CConfCtrlLogic::CheckVideoName(const std::wstring& name) {
    if (name.empty()) return L"录像文件名不能为空";
    if (name.find_first_of(kIllegalNameChars) != std::wstring::npos)
        return L"录像文件名存在非法字符，请重新输入";
    const std::wstring_view edges = kIllegalEdgeChars;
    if (edges.find(name.front()) != std::wstring_view::npos ||
        edges.find(name.back()) != std::wstring_view::npos)
        return L"首字符和尾字符，不允许输入下划线（_） 减号（-） @ 小数点（.）";
    return {};
}

bool CConfCtrlLogic::OnBtnCheckStartVideo(DuiLib::TNotifyUI& /*msg*/) {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    TWQDovConfStatus status{};
    const TQemConfInfo conf = FetchConfInfo(status);
    TUrlConfMtId id{};
    QvxSetText(id.achConfId, QvxFieldText(conf.m_achConfE164).substr(0, kIdChars));
    CUrlConfCtrlIF* server = m_services.ServerConfCtrl();

    if (!IsOptionSelected(nmCheckStartVideo)) {
        TUrlRecorder rec{};
        if (server != nullptr) server->GetRecorderInfo(&rec);
        QvxSetText(id.achMtId, QvxFieldText(rec.achRecId).substr(0, kIdChars));
        // The recorder's notice turns the button; a lost request leaves the recording running.
        if (server != nullptr) (void)server->StopConfVideo(id, kRecorderMode);
        return true;
    }

    // Every refusal puts the box back silently: nothing records, and nothing is to stop.
    const std::wstring name = AppFrame::GetControlText(pm, ConfCtrlName(nmEdtVideoFile));
    std::wstring refusal = CheckVideoName(name);
    std::vector<TUrlUlbInfo> ulbs;
    if (refusal.empty()) {
        ulbs = m_services.GetUlbList();
        if (ulbs.empty()) refusal = L"没有录像设备";
    }
    if (!refusal.empty()) {
        m_services.ShowMessageBox(refusal);
        SetCheckSilently(nmCheckStartVideo, false);
        return false;
    }

    TUrlRecordParam param{};
    QvxSetText(param.achVideoName, CutUtf8(WideToUtf8(name), kVideoNameBytes));
    param.wRecorderType = kRecorderType;
    param.wPublishMode = IsOptionSelected(nmOpOnDemand) ? 1 : 0;
    param.wAnonymous = 0;
    param.wRecorderMode = kRecorderMode;
    param.wMainStream = IsOptionSelected(nmOpMainstream) ? 1 : 0;
    param.wDualStream = IsOptionSelected(nmOpContentSharing) ? 1 : 0;
    QvxSetText(param.achUlbId, QvxFieldText(ulbs.front().achUlbId).substr(0, kIdChars));
    // The recorder's notice turns the button; a lost request starts nothing.
    if (server != nullptr) (void)server->StartConfVideo(id, param);
    return true;
}

bool CConfCtrlLogic::OnBtnCheckPauseVideo(DuiLib::TNotifyUI& /*msg*/) {
    CUrlConfCtrlIF* server = m_services.ServerConfCtrl();
    if (server == nullptr) return true;
    TUrlRecorder rec{};
    server->GetRecorderInfo(&rec);
    TWQDovConfStatus status{};
    const TQemConfInfo conf = FetchConfInfo(status);
    TUrlConfMtId id{};
    QvxSetText(id.achConfId, QvxFieldText(conf.m_achConfE164).substr(0, kIdChars));
    QvxSetText(id.achMtId, QvxFieldText(rec.achRecId).substr(0, kIdChars));
    DuiLib::CControlUI* btn =
        AppFrame::FindControl(GetPaintManager(), ConfCtrlName(nmBtnCheckPauseVideo));
    const bool bPause = btn != nullptr && btn->GetTag() != 0;
    // The recorder's notice turns the button; a lost request leaves the recording as it is.
    (void)server->ChangeConfVideoInfo(id, bPause ? kVideoPause : kVideoResume, kRecorderMode);
    return true;
}

bool CConfCtrlLogic::OnFreshConfVideoNty(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    TUrlRecorder rec{};
    if (CUrlConfCtrlIF* server = m_services.ServerConfCtrl()) server->GetRecorderInfo(&rec);
    const int32_t nLastState = m_nShownVideoState;
    m_nShownVideoState = rec.wState;

    if (rec.wState != 0) {
        if (rec.wMainStream == 1) SetCheckSilently(nmOpMainstream, true);
        SetCheckSilently(nmOpContentSharing, rec.wDualStream == 1);
        std::string name(QvxFieldText(rec.achVideoName));
        if (const size_t dot = name.find('.'); dot != std::string::npos) name.resize(dot);
        AppFrame::SetControlText(win32::Utf8ToWide(name), pm, ConfCtrlName(nmEdtVideoFile));
        AppFrame::SetControlText(ElapsedText(rec.dwCurrentProgress), pm,
                                 ConfCtrlName(nmVideoTimeLab));
        SetCheckSilently(nmOpOnDemand, rec.wPublishMode == 1);
        SetCheckSilently(nmCheckStartVideo, true);
        AppFrame::SetControlBkImage(kImgVideoOn, pm, ConfCtrlName(nmTabvedioLabel));
        SetControlVisible(nmPushControllayout, true);
        DoCase(rec.wState == kVideoPause ? nmCaseVideoPused : nmCaseVideoing);
        DoCase(nmCaseIsOnVideo);
        return true;
    }

    SetCheckSilently(nmOpMainstream, true);
    SetCheckSilently(nmOpContentSharing, false);
    // The default name is filled when the recording ends (or none was shown yet), and into an
    // empty field the operator is not typing in; a name being typed is kept.
    DuiLib::CControlUI* edit = AppFrame::FindControl(pm, ConfCtrlName(nmEdtVideoFile));
    const bool bEmptyIdle =
        edit != nullptr && edit->GetText().empty() && (pm == nullptr || pm->GetFocus() != edit);
    if (nLastState != 0 || bEmptyIdle) {
        TWQDovConfStatus status{};
        const TQemConfInfo conf = FetchConfInfo(status);
        win32::SYSTEMTIME st{};
        win32::GetLocalTime(&st);
        wchar_t stamp[64];
        std::swprintf(stamp, std::size(stamp), L"%d%02d%02d%02d%02d%02d", st.wYear, st.wMonth,
                      st.wDay, st.wHour, st.wMinute, st.wSecond);
        AppFrame::SetControlText(win32::GbkToWide(QvxFieldText(conf.m_achConfName)) + stamp, pm,
                                 ConfCtrlName(nmEdtVideoFile));
    }
    AppFrame::SetControlText(L"00:00:00", pm, ConfCtrlName(nmVideoTimeLab));
    SetCheckSilently(nmOpOnDemand, true);
    SetCheckSilently(nmCheckStartVideo, false);
    AppFrame::SetControlBkImage(kImgVideoOff, pm, ConfCtrlName(nmTabvedioLabel));
    SetControlVisible(nmPushControllayout, false);
    DoCase(nmCaseIsNotVideo);
    return true;
}

bool CConfCtrlLogic::OnStartConfVideoReq(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool&) {
    if (lParam == 1) return true;
    if (wParam == 1) {
        AddLog(L"开启录像失败");
        SetCheckSilently(nmCheckStartVideo, false);
    } else {
        AddLog(L"停止录像失败");
    }
    return true;
}
