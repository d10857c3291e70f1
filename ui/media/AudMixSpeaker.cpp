// The discussion tab: starting and stopping the discussion, voice activation, the speaker, and
// the discussion's switch on the main menu's shortcut bar.
#include <cstdio>

#include "app/UIMsgDef.h"
#include "duilib/ControlUI.h"
#include "duilib/OptionUI.h"
#include "duilib/PaintManagerUI.h"
#include "session/qemconfctrlif.h"
#include "ui/media/AudMixLogic.h"
#include "ui/media/AudMixServices.h"
#include "uiframe/ControlFunctions.h"

namespace {

// The id that stands for no endpoint, as in a conference without a speaker. OnCheckAudioExc sends
// it with its request, and OnAudMixVacOprInd handles just the notices that carry it.
constexpr uint16_t kNoEp = 0xFFFF;
// Fills the result field of a stop request; it matches none of the results OnStartAudMixInd has a
// text for.
constexpr uint32_t kDiscussRetUnset = 1000;
constexpr int32_t kCallP2P = 1;  // emCallType_P2P
// The discussion's item of the main menu's shortcut bar.
constexpr win32::WPARAM kShortCutDiscuss = 10;
// The speaker result "bad endpoint state".
constexpr win32::LPARAM kSpeakerBadState = 3;

// GetInterface answers null for a control of another kind, so callers get null both for a missing
// control and for one that is no option.
DuiLib::COptionUI* AsOption(DuiLib::CControlUI* c) {
    return c != nullptr ? static_cast<DuiLib::COptionUI*>(c->GetInterface(L"Option")) : nullptr;
}

// A sender that is no option counts as unchecked, so its handler takes the switch-off path.
bool IsChecked(const DuiLib::TNotifyUI& msg) {
    DuiLib::COptionUI* box = AsOption(msg.pSender);
    return box != nullptr && box->IsSelected();
}

}  // namespace

// ---- start and stop ---------------------------------------------------------------------------

bool CAudMixLogic::OnCheckStartDisc(DuiLib::TNotifyUI& msg) {
    // The box's present look is taken as the wish; the conference record read below decides
    // whether there is anything to request.
    const bool bStart = IsChecked(msg);
    char line[64];
    std::snprintf(line, sizeof line, "\n[CAudMixLogic::OnCheckStartDisc]:%d \n", bStart ? 1 : 0);
    m_services.Trace(line);
    AppFrame::SetControlEnabled(bStart, GetPaintManager(), AudMixName(nmAmCheckAudioExcitation));
    TQemConfInfo conf;
    if (!GetConf(conf)) return false;
    // Box and record already agree, as with a ticked box and m_bDiscussStart 1, so no request goes
    // out.
    if (bStart == (conf.m_bDiscussStart != 0)) return true;
    DuiLib::COptionUI* box = AsOption(msg.pSender);

    if (!bStart) {
        // A stop sends the record's own member list back, with start and voice activation both 0.
        TConfAuxMixInfo info{};
        info.m_wConfID = conf.m_wConfID;
        info.m_bStart = 0;
        info.m_bVacOn = 0;
        info.m_atAuxMixList = conf.m_tAuxMixList;
        info.m_emRet = static_cast<EmDiscussRspRet>(kDiscussRetUnset);
        CQemConfCtrlIF* qem = m_services.QemConfCtrl();
        if (qem == nullptr || qem->UpdateAudMix(&info) != 0) {
            AddLog(L"会议讨论操作失败");
            // The discussion still runs, so the box is ticked again, without a notice that would
            // look like another click.
            if (box != nullptr) box->SelectedNoMsg(true);
        }
        return true;
    }
    // A prepared list is sent as it stands; the choice of a first member below serves only an
    // empty one.
    if (!m_vecMember.empty()) {
        // A refusal is logged there; the page keeps its list.
        (void)UpdateAudMixLst();
        return true;
    }
    // No members yet: the conference's speaker opens the discussion, else the chair's room.
    uint16_t wFirst = conf.m_wSpeaker;
    // With m_wSpeaker 0xFFFF the chair's id is taken; if that is 0xFFFF too, the lookup is skipped
    // and dov stays null.
    if (wFirst == kNoEp) wFirst = conf.GetChairEpID();
    const TDovInfo* dov = wFirst != kNoEp ? conf.FindDovByEpID(wFirst) : nullptr;
    if (dov == nullptr) {
        m_services.ShowMessageBox(L"当前不能开启会议讨论，没有主席");
        // Nothing was started, so the box and the voice activation enabled above both go back to
        // off.
        if (box != nullptr) box->SelectedNoMsg(false);
        AppFrame::SetControlEnabled(false, GetPaintManager(), AudMixName(nmAmCheckAudioExcitation));
        return true;
    }
    // The speaker flag is set before the member goes in: OnSpeakerNty finds the old speaker by it,
    // and OnBtnSpeaker ignores clicks on that member.
    TDiscussMember first = MemberOf(*dov, kNoEp);
    first.m_bSpeaker = true;
    m_vecMember.insert(m_vecMember.begin(), first);
    // A refusal is logged there; the page keeps its list.
    (void)UpdateAudMixLst();
    return true;
}

bool CAudMixLogic::OnStartAudMixInd(DuiLib::WPARAM wParam, DuiLib::LPARAM /*lParam*/,
                                    bool& /*bHandled*/) {
    // Cleared whatever the result, so no removal stays pending after a refused start.
    m_bDelPending = false;
    const wchar_t* text = L"开启讨论失败";
    switch (wParam) {
        case 1:
            text = L"合成资源不足，开启讨论失败";
            break;
        case 2:
            text = L"混音资源不足，开启讨论失败";
            break;
        case 3:
            text = L"适配资源不足，开启讨论失败";
            break;
        case 5:
            text = L"当前为会议点名模式，开启讨论失败";
            break;
        case 6:
            text = L"当前为会议混音模式，开启讨论失败";
            break;
        default:
            break;  // 4 and values outside the table
    }
    AddLog(text);
    return true;
}

// ---- voice activation -------------------------------------------------------------------------

bool CAudMixLogic::OnCheckAudioExc(DuiLib::TNotifyUI& msg) {
    TQemConfInfo conf;
    if (!GetConf(conf)) return false;
    const bool bOn = IsChecked(msg);
    if (bOn == (conf.m_bDiscussVacOn != 0)) return true;
    CQemConfCtrlIF* qem = m_services.QemConfCtrl();
    // A missing controller and a refused request end alike; 0 means the request was accepted.
    if (qem == nullptr || qem->SetAudMixVac(conf.m_wConfID, bOn ? 1 : 0, kNoEp) != 0) {
        AddLog(L"语音激励设置失败");
        if (DuiLib::COptionUI* box = AsOption(msg.pSender)) box->SelectedNoMsg(false);
    }
    return true;
}

bool CAudMixLogic::OnAudMixVacOprInd(DuiLib::WPARAM /*wParam*/, DuiLib::LPARAM lParam,
                                     bool& /*bHandled*/) {
    // The low 16 bits hold an endpoint id; a notice for a single endpoint is passed over here.
    if (static_cast<uint16_t>(lParam) != kNoEp) return true;
    TQemConfInfo conf;
    if (!GetConf(conf)) return false;
    // In a point-to-point call, or once the silent failure after a connect is used up, the user is
    // told.
    if (static_cast<int32_t>(conf.m_emCallType) == kCallP2P || !m_bAfterConnect) {
        AddLog(L"语音激励设置失败");
        // The notice does not say which way the switch was meant to go, so the box is turned over
        // from its current look: a ticked one ends unticked.
        if (DuiLib::COptionUI* box = AsOption(Find(nmAmCheckAudioExcitation)))
            box->SelectedNoMsg(!box->IsSelected());
        return true;
    }
    // The first failure after a connect in a multipoint conference passes silently.
    m_bAfterConnect = false;
    return false;
}

// ---- speaker ----------------------------------------------------------------------------------

bool CAudMixLogic::OnBtnSpeaker(DuiLib::TNotifyUI& msg) {
    if (msg.pSender == nullptr) return true;
    // The member of the button's own row.
    const int place = RowPlaceOf(msg.pSender);
    // Turns page and row into a place in the whole list: row 2 of page 1 is entry kDiscussPageRows
    // + 2. A negative place gives -1, which the range check turns away.
    const int pos = place >= 0 ? kDiscussPageRows * m_wCurPage + place : -1;
    if (pos >= 0 && pos < static_cast<int>(m_vecMember.size()) &&
        m_vecMember[static_cast<size_t>(pos)].m_bSpeaker)
        return true;
    TQemConfInfo conf;
    if (!GetConf(conf)) return false;
    TConfEpID ep{};
    ep.m_wConfID = conf.m_wConfID;
    // The id comes from the button's tag, not from pos, so the code that fills the rows must keep
    // the tag in step with the member.
    ep.m_wEpID = static_cast<uint16_t>(msg.pSender->GetTag());
    // The terminal's notice updates the page; a lost post changes nothing here.
    if (CQemConfCtrlIF* qem = m_services.QemConfCtrl()) (void)qem->ApplySpeaker(&ep);
    return true;
}

bool CAudMixLogic::OnSpeakerNty(DuiLib::WPARAM /*wParam*/, DuiLib::LPARAM lParam,
                                bool& /*bHandled*/) {
    if (m_vecMember.empty()) return false;
    const auto wNew = static_cast<uint16_t>(lParam);
    // One pass finds the new speaker and the flagged one; -1 means not in the list. With ids 5, 7,
    // 9, the flag on 5 and a notice for 9, nOld is 0 and nNew is 2.
    int nNew = -1;
    int nOld = -1;
    for (int i = 0; i < static_cast<int>(m_vecMember.size()); ++i) {
        if (m_vecMember[static_cast<size_t>(i)].m_wEpId == wNew) nNew = i;
        if (m_vecMember[static_cast<size_t>(i)].m_bSpeaker) nOld = i;
    }
    // Tested before a flag is touched, so without the tab's pages the list stays as it was.
    if (SlideTab() == nullptr) return false;
    if (nNew != nOld) {
        if (nOld >= 0) {
            m_vecMember[static_cast<size_t>(nOld)].m_bSpeaker = false;
            SetSpeakerImages(PageRow(nOld / kDiscussPageRows, nOld % kDiscussPageRows), false);
        }
        // A speaker outside the list leaves no member flagged.
        if (nNew >= 0) m_vecMember[static_cast<size_t>(nNew)].m_bSpeaker = true;
    }
    // Drawn even when the speaker has not moved, so the row's images agree with the flag again.
    if (nNew >= 0)
        SetSpeakerImages(PageRow(nNew / kDiscussPageRows, nNew % kDiscussPageRows), true);
    return true;
}

bool CAudMixLogic::OnSpeakerInd(DuiLib::WPARAM /*wParam*/, DuiLib::LPARAM lParam,
                                bool& /*bHandled*/) {
    // 0 is success; moving the mark is left to OnSpeakerNty.
    if (lParam == 0) return true;
    std::wstring text = L"发言人设置失败";
    if (lParam == kSpeakerBadState) {
        // The roll call is read just for this result, and the reason is added only if one is
        // running; otherwise the plain text is logged.
        TWqConfRollCallInfo roll{};
        if (m_services.GetRollCallInfo(roll) && roll.m_bStart != 0)
            text += L"：模式错误，点名模式，发言人不能切换成功";
    }
    AddLog(text);
    return true;
}

// ---- shortcut ---------------------------------------------------------------------------------

bool CAudMixLogic::OnCheckDisShortCut(DuiLib::TNotifyUI& msg) {
    m_services.PostToAllWindows(UI_SHORTCUT_NTY, kShortCutDiscuss, IsChecked(msg) ? 1 : 0);
    return true;
}
