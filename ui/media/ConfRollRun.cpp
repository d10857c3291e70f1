// Running the roll call: start and stop (the roller made chair and speaker, the server's picture
// composition ended), calling a room directly or the previous or next online one (it becomes the
// speaker and is mixed with the roller), attendance marks to the terminal, and a change of the
// server's chair.
#include <algorithm>
#include <cstring>
#include <string>

#include "app/CurlInterface.h"
#include "app/GbkField.h"
#include "app/UIMsgDef.h"
#include "duilib/ControlUI.h"
#include "duilib/ListUI.h"
#include "duilib/OptionUI.h"
#include "duilib/PaintManagerUI.h"
#include "protocol/uimsgid.h"
#include "serverclient/urlconfctrlif.h"
#include "session/zelconfctrlif.h"
#include "ui/media/ConfRollLogic.h"
#include "ui/media/ConfRollServices.h"
#include "uiframe/AppFrame.h"
#include "uiframe/ControlFunctions.h"

namespace {

constexpr win32::WPARAM kShortCutRoll = 11;
constexpr uint16_t kMixMembers = 2;  // the server's mix of chosen members
constexpr uint16_t kMixAuto = 1;     // the server's automatic mix
constexpr wchar_t kAttendImage[] = L"res/confctrl/confroll/attend.png";
constexpr wchar_t kAbsentImage[] = L"res/confctrl/confroll/absent.png";
constexpr wchar_t kOfflineColor[] = L"#FF40546C";
constexpr uint16_t kNoEp = 0xFFFF;

// A room that can be called: online, and known to the server (a row of the terminal's list has
// no mt_id, and a request without one would name no endpoint).
bool IsCallable(const TRollListItem& item) {
    return item.m_bOnline != 0 && item.m_achMtId[0] != '\0';
}

}  // namespace

// ---- start and stop ---------------------------------------------------------------------------

bool CConfRollLogic::OnCheckConfRoll(DuiLib::TNotifyUI& msg) {
    auto* box = msg.pSender != nullptr
                    ? static_cast<DuiLib::COptionUI*>(msg.pSender->GetInterface(L"Option"))
                    : nullptr;
    const bool bStart = box != nullptr && box->IsSelected();
    TQemConfInfo conf;
    if (!GetConf(conf)) {
        m_services.ShowMessageBox(L"不在会议中，不能进行点名设置");
        return true;
    }
    // The checks hold for a start; a stop always goes through.
    if (bStart) {
        TUrlVadInfo vad{};
        if (CUrlConfCtrlIF* url = m_services.ServerConfCtrl()) url->GetVadState(&vad);
        const wchar_t* refusal = nullptr;
        if (vad.wState != 0) {
            refusal = L"会议点名和语音激励不能同时开启";
        } else if (m_vecRollList.empty()) {
            refusal = L"无被点名人，开启点名失败";
        } else if (!IsRollerSet()) {
            refusal = L"请先设置点名人会场";
        }
        if (refusal != nullptr) {
            m_services.ShowMessageBox(refusal);
            SetStartChecked(false);
            return true;
        }
    }
    const TUrlMtInfo chair = ChairMt();
    const bool bChairIsRoller =
        chair.achMtId[0] != '\0' && std::strcmp(chair.achMtId, m_tRollerMt.achMtId) == 0;
    if (IsRollerSet() && !bChairIsRoller) {
        const TUrlConfMtId roller = ConfMtId(conf, m_tRollerMt.achMtId);
        // The server's notices redraw the page; a lost request leaves that part as it was.
        (void)m_services.Curl().SetConfChairMan(roller);
        (void)m_services.Curl().SetConfSpeaker(roller);
    }
    // The server's notices redraw the page; a lost request leaves that part as it was.
    (void)m_services.Curl().EndConfMxrs(ConfMtId(conf));
    SetRollCall(box != nullptr && box->IsSelected());
    return true;
}

bool CConfRollLogic::OnShortCutRoll(DuiLib::WPARAM /*wParam*/, DuiLib::LPARAM /*lParam*/,
                                    bool& /*bHandled*/) {
    DuiLib::CControlUI* c = Find(nmCrCheckStartConfroll);
    auto* box =
        c != nullptr ? static_cast<DuiLib::COptionUI*>(c->GetInterface(L"Option")) : nullptr;
    if (box != nullptr) box->Selected(m_nRollState == kRollStopped, true);
    return true;
}

void CConfRollLogic::SetRollCall(bool bStart) {
    if (bStart) {
        m_nRollState = kRollRunning;
        UpdateRollBtnState(false);
        if (!m_vecRollList.empty()) {
            m_nCallIndex = -1;
            ShowRollList(m_vecRollList);
            UpdateCloudRollCall(true);
        }
    } else {
        m_nRollState = kRollStopped;
        for (TRollListItem& item : m_vecRollList) item.m_nState = 0;
        ShowRollList(m_vecRollList);
        UpdateRollBtnState(true);
        UpdateCloudRollCall(false);
    }
    TQemConfInfo conf;
    m_services.PostToAllWindows(UI_SHORTCUT_STATE_NTY, kShortCutRoll, GetConf(conf) ? 1 : 0);
}

void CConfRollLogic::UpdateCloudRollCall(bool bCall) {
    TQemConfInfo conf;
    if (!GetConf(conf)) return;
    const bool bCalled =
        IsRollerSet() && m_nCallIndex >= 0 && m_nCallIndex < static_cast<int>(m_vecRollList.size());
    if (!bCalled) return;
    const TRollListItem& item = m_vecRollList[static_cast<size_t>(m_nCallIndex)];
    if (!bCall) {
        // The server's notices redraw the page; a lost request leaves that part as it was.
        (void)m_services.Curl().EndConfMix(ConfMtId(conf));
        m_strMixedMtId.clear();
        return;
    }
    // The server's notices redraw the page; a lost request leaves that part as it was.
    if (item.m_achMtId[0] == '\0') return;  // a room the server does not know
    (void)m_services.Curl().SetConfSpeaker(ConfMtId(conf, item.m_achMtId));
    TUrlMixInfo mix{};
    if (CUrlConfCtrlIF* url = m_services.ServerConfCtrl()) url->GetMixInfo(&mix);
    const TUrlConfMtId id = ConfMtId(conf);
    if (mix.wMode == kMixMembers) {
        std::vector<std::string> others;
        const size_t n = std::min<size_t>(mix.wMemberNum, URL_MAX_MEMBERS);
        for (size_t i = 0; i < n; ++i) {
            const std::string member(mix.aachMtId[i], strnlen(mix.aachMtId[i], 49));
            if (!member.empty() && member != m_tRollerMt.achMtId && member != item.m_achMtId)
                others.push_back(member);
        }
        if (!m_strMixedMtId.empty() && m_strMixedMtId != m_tRollerMt.achMtId &&
            m_strMixedMtId != item.m_achMtId &&
            std::find(others.begin(), others.end(), m_strMixedMtId) == others.end())
            others.push_back(m_strMixedMtId);
        // The server's notices redraw the page; a lost request leaves that part as it was.
        (void)m_services.Curl().DelConfMixMembers(id, others);
        (void)m_services.Curl().AddConfMixMembers(id, {m_tRollerMt.achMtId, item.m_achMtId});
    } else {
        // The server's notices redraw the page; a lost request leaves that part as it was.
        if (mix.wMode == kMixAuto) (void)m_services.Curl().EndConfMix(id);
        mix.wMode = kMixMembers;
        // The roller and the called room, and nobody else: the server's record may still list
        // the members of the mix it ran before.
        std::memset(mix.aachMtId, 0, sizeof mix.aachMtId);
        mix.wMemberNum = 2;
        std::memcpy(mix.aachMtId[0], m_tRollerMt.achMtId,
                    strnlen(m_tRollerMt.achMtId, sizeof mix.aachMtId[0] - 1));
        std::memcpy(mix.aachMtId[1], item.m_achMtId,
                    strnlen(item.m_achMtId, sizeof mix.aachMtId[1] - 1));
        // The server's notices redraw the page; a lost request leaves that part as it was.
        (void)m_services.Curl().StartConfMix(id, mix);
    }
    m_strMixedMtId = item.m_achMtId;
}

// ---- calling ----------------------------------------------------------------------------------

bool CConfRollLogic::OnBtnItemSelect(DuiLib::TNotifyUI& /*msg*/) {
    DuiLib::CListUI* list = RollList();
    DuiLib::CControlUI* row =
        list != nullptr && m_nSelIndex >= 0 ? list->GetItemAt(m_nSelIndex) : nullptr;
    if (row == nullptr) return true;
    if (DuiLib::CControlUI* c = InRow(row, nmCrBtnSelect)) c->SetVisible(false);
    if (DuiLib::CControlUI* c = InRow(row, nmCrRollCtrl)) c->SetVisible(true);
    if (DuiLib::CControlUI* c = InRow(row, nmCrCtrlPos)) c->SetVisible(false);
    if (!InConf()) return true;
    m_nCallIndex = m_nSelIndex;
    ShowRollList(m_vecRollList);
    UpdateCloudRollCall(true);
    return true;
}

void CConfRollLogic::MoveRollSel(bool bNext) {
    const int n = static_cast<int>(m_vecRollList.size());
    if (m_nSelIndex < 0 || m_nSelIndex >= n || n < 2 || !InConf()) return;
    DuiLib::CListUI* list = RollList();
    if (DuiLib::CControlUI* row = list != nullptr ? list->GetItemAt(m_nSelIndex) : nullptr)
        row->SetAttribute(L"bkcolor", m_vecRollList[static_cast<size_t>(m_nSelIndex)].m_bOnline != 0
                                          ? L""
                                          : kOfflineColor);
    int candidate = 0;
    int found = -1;
    if (bNext) {
        candidate = m_nSelIndex + 1 < n ? m_nSelIndex + 1 : 0;
        for (int i = candidate; i < n && found < 0; ++i)
            if (IsCallable(m_vecRollList[static_cast<size_t>(i)])) found = i;
    } else {
        candidate = m_nSelIndex > 0 ? m_nSelIndex - 1 : n - 1;
        for (int i = candidate; i >= 0 && found < 0; --i)
            if (IsCallable(m_vecRollList[static_cast<size_t>(i)])) found = i;
    }
    m_nSelIndex = found >= 0 ? found : candidate;
    UpdateRollBtnState(false);
    StartReselect();
    m_nCallIndex = m_nSelIndex;
    UpdateCloudRollCall(true);
}

bool CConfRollLogic::OnBtnRollPre(DuiLib::TNotifyUI& /*msg*/) {
    MoveRollSel(false);
    return true;
}

bool CConfRollLogic::OnBtnRollNext(DuiLib::TNotifyUI& /*msg*/) {
    MoveRollSel(true);
    return true;
}

// ---- attendance -------------------------------------------------------------------------------

void CConfRollLogic::MarkAttendance(bool bAttended) {
    // Without a selected row there is nothing to mark.
    if (m_nSelIndex < 0 || m_nSelIndex >= static_cast<int>(m_vecRollList.size())) return;
    TRollListItem& item = m_vecRollList[static_cast<size_t>(m_nSelIndex)];
    item.m_nState = bAttended ? 1 : 2;
    DuiLib::CListUI* list = RollList();
    if (DuiLib::CControlUI* row = list != nullptr ? list->GetItemAt(m_nSelIndex) : nullptr)
        if (DuiLib::CControlUI* icon = InRow(row, nmCrLbStateIcon))
            icon->SetBkImage(bAttended ? kAttendImage : kAbsentImage);
    // A room added from the server's list is known to the terminal by its name in the
    // conference: its endpoint id is looked up once, so that the terminal's attendance comes
    // back to this row.
    TQemConfInfo conf;
    if (item.m_wEpID == kNoEp && GetConf(conf)) item.m_wEpID = conf.FindEpIDByName(item.m_achName);
    SendRollPresentState(item.m_wEpID,
                         bAttended ? em_RollCallPresentState_Ok : em_RollCallPresentState_Absent);
}

void CConfRollLogic::SendRollPresentState(uint16_t wEpID, EmRollCallPresentState state) {
    TQemConfInfo conf;
    // A mark without an endpoint id would name no room of the terminal.
    if (wEpID == kNoEp || !GetConf(conf)) return;
    TWqRollCallPresentStateMsg msg;
    msg.m_wConfID = conf.m_wConfID;
    msg.m_wValidNum = 1;
    msg.m_atEpState[0].m_wEpID = wEpID;
    msg.m_atEpState[0].m_wEpState = static_cast<uint16_t>(state);
    // The terminal's notice updates the page; a lost post changes nothing here.
    if (CZelConfCtrlIF* zel = m_services.ZelConfCtrl()) (void)zel->UpdateRollCallPresentState(msg);
}

bool CConfRollLogic::OnBtnAttend(DuiLib::TNotifyUI& /*msg*/) {
    MarkAttendance(true);
    return true;
}

bool CConfRollLogic::OnBtnAbsent(DuiLib::TNotifyUI& /*msg*/) {
    MarkAttendance(false);
    return true;
}

// ---- the server's chair -----------------------------------------------------------------------

// Only a chair the server reported (wParam 1) counts: the answer to the console's own chair
// request (wParam 0) comes before the chair is read again, and the chair the client still
// holds then is the old one, which would end the roll call just started.
bool CConfRollLogic::OnFreshConfChairManNty(DuiLib::WPARAM wParam, DuiLib::LPARAM /*lParam*/,
                                            bool& /*bHandled*/) {
    if (wParam != 1) return false;
    const TUrlMtInfo chair = ChairMt();
    if (std::strcmp(chair.achMtId, m_tRollerMt.achMtId) == 0) return false;
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    if (chair.achMtId[0] != '\0') {
        m_tRollerMt = chair;
        AppFrame::SetControlText(GbkFieldText(chair.achAlias), pm, ConfRollName(nmCrLbRollerName));
        AppFrame::SetControlEnabled(true, pm, ConfRollName(nmCrCheckStartConfroll));
        AppFrame::SetControlVisible(false, pm, ConfRollName(nmCrPageRollSelConfList));
    }
    m_vecRollList.clear();
    m_nRollState = kRollStopped;
    ShowRollList(m_vecRollList);
    SetRollCall(false);
    SetStartChecked(false);
    return false;
}
