// Running the server's composition from the picture-composition tab: start and end (the switch
// and the main menu's shortcut), broadcast, the state update from each refreshed composition,
// refused changes, what a channel follows (its buttons and its pop-up menu), and removing
// members.
#include <cstring>
#include <string>

#include "app/UIMsgDef.h"
#include "duilib/ControlUI.h"
#include "duilib/ListUI.h"
#include "duilib/MenuWnd.h"
#include "duilib/OptionUI.h"
#include "duilib/PaintManagerUI.h"
#include "protocol/uimsgid.h"
#include "ui/media/VideoMixLogic.h"
#include "ui/media/VideoMixServices.h"
#include "uiframe/AppFrame.h"
#include "uiframe/ControlFunctions.h"
#include "win32/window.h"

namespace {

// Each click handler reads the composition through ReadMxrs, edits that copy and passes it to
// SendStart or SendChange, while ending goes through SendEnd and needs no record. The handlers do
// not redraw the page for the new state; OnFreshConfMxrsNty does that, reading the record again
// for ApplyMxrState and RebuildByServerLayout. A channel is known by the index of its list item,
// which ChannelAbove finds from the clicked control and MemberOfChannel turns into a slot of
// atMember. The menu works in two steps: OnBtnVideoMixCfg keeps the channel in m_nMenuChnl, and
// OnVideoMixMenuClick uses it later.
DuiLib::COptionUI* AsOption(DuiLib::CControlUI* c) {
    return c != nullptr ? static_cast<DuiLib::COptionUI*>(c->GetInterface(L"Option")) : nullptr;
}

// The channel buttons of an item lie this many levels below it.
constexpr int kItemButtonLevels = 6;
// Both counts must match the nesting of the item's layout, because ChannelAbove answers -1 when
// the control it lands on is not a list item, and the click then does nothing.
constexpr int kMenuButtonLevels = 2;

// emMxrFree is left out because it empties a channel instead of filling it; RunMenuCommand handles
// it on its own.
bool IsFollowType(int a) {
    return a == emMxrSpeaker || a == emMxrChair || a == emMxrPoll || a == emMxrDual;
}

}  // namespace

// ---- start and end ----------------------------------------------------------------------------

bool CVideoMixLogic::OnCheckOpenVidMix(DuiLib::TNotifyUI& msg) {
    DuiLib::COptionUI* box =
        AsOption(msg.pSender != nullptr ? msg.pSender : Find(nmVmCheckOpenVidMix));
    if (box == nullptr) return false;
    // The box already shows what the user wants, so an unselected box means end. OnShortCutVMix
    // reads the same box the other way round.
    if (!box->IsSelected()) {
        SendEnd();
        return true;
    }
    if (!InConf()) return false;
    TUrlMxrInfo mxr = ReadMxrs();
    // A composition that is already set up is not started a second time.
    if (mxr.wMode != emMxrModeOff) return true;
    DuiLib::COptionUI* broadcast = AsOption(Find(nmVmCheckMixBroadcast));
    if (broadcast != nullptr && broadcast->IsSelected()) mxr.nBroadcast = 1;
    SendStart(mxr);
    return true;
}

bool CVideoMixLogic::OnShortCutVMix(DuiLib::WPARAM /*wParam*/, DuiLib::LPARAM /*lParam*/,
                                    bool& /*bHandled*/) {
    DuiLib::COptionUI* box = AsOption(Find(nmVmCheckOpenVidMix));
    if (box == nullptr) return false;
    // The shortcut does not toggle the box, so here its state is the current one and a selected
    // box means there is something to end.
    if (box->IsSelected()) {
        SendEnd();
        return true;
    }
    if (!InConf()) return false;
    const TUrlMxrInfo mxr = ReadMxrs();
    if (mxr.wMode == emMxrModeOff) SendStart(mxr);
    return true;
}

bool CVideoMixLogic::OnCheckMixBroadcast(DuiLib::TNotifyUI& msg) {
    DuiLib::COptionUI* box = AsOption(msg.pSender);
    if (box == nullptr) return false;
    const bool bChecked = box->IsSelected();
    TUrlMxrInfo mxr = ReadMxrs();
    if (bChecked) {
        // A request goes out only when the box and the record differ: ticking with nBroadcast
        // already 1 sends nothing.
        if (mxr.nBroadcast == 1) return true;
        if (mxr.wMode == emMxrModeOff) {
            // There is nothing to broadcast yet, so the tick is taken back before the message is
            // shown.
            box->SelectedNoMsg(false);
            m_services.ShowMessageBox(L"请先开启画面合成");
            return true;
        }
        mxr.nBroadcast = 1;
    } else {
        if (mxr.nBroadcast == 0) return true;
        mxr.nBroadcast = 0;
    }
    SendChange(mxr);
    return true;
}

// ---- the server's answers ---------------------------------------------------------------------

void CVideoMixLogic::ApplyMxrState(const TUrlMxrInfo& mxr) {
    // Without both boxes nothing below runs, so the flag and the notice to the other windows are
    // left out too.
    if (Find(nmVmCheckOpenVidMix) == nullptr || Find(nmVmCheckMixBroadcast) == nullptr) return;
    if (InConf()) {
        TQemConfInfo conf;
        m_services.GetConfInfo(conf);
        UpdateBroadcastAvailability(conf);
    }
    if (mxr.wMode != emMxrModeOff) {
        SetChecksSilently(true, mxr.nBroadcast == 1);
        DoPageCase(nmVmCaseVidMixOn);
        m_services.SetVidMixOn(1);
    } else {
        SetChecksSilently(false, false);
        DoPageCase(nmVmCaseVidMixOff);
        // The first style is the automatic one with layout 0, so the selection returns to it when
        // no composition runs. The vector is empty until InitMixStyleList has filled it.
        if (!m_vecMixStyle.empty()) m_tSelStyle = m_vecMixStyle.front();
        m_services.SetVidMixOn(0);
    }
    // Posted after SetVidMixOn, so that a window reading the flag on this notice finds the new
    // value.
    m_services.PostToAllWindows(UI_VID_MIX_STATUS_NTY, 0, 0);
    // The automatic name is set by mode and not looked up, since nLayout can still hold a fixed
    // layout in this mode.
    if (mxr.wMode == emMxrModeAuto) {
        AppFrame::SetControlText(kVidMixAutoName, GetPaintManager(),
                                 VideoMixName(nmVmBtnChooseMixStyle));
        DoPageCase(nmVmCaseVidMixAuto);
        return;
    }
    // A layout that is not in the style table leaves the button's text as it was.
    if (const auto name = StyleNameOfLayout(mxr.nLayout))
        AppFrame::SetControlText(*name, GetPaintManager(), VideoMixName(nmVmBtnChooseMixStyle));
    DoPageCase(mxr.wMode == emMxrModeFixed ? nmVmCaseVidMixUserful : nmVmCaseVidMixAuto);
}

bool CVideoMixLogic::OnFreshConfMxrsNty(DuiLib::WPARAM /*wParam*/, DuiLib::LPARAM /*lParam*/,
                                        bool& /*bHandled*/) {
    const TUrlMxrInfo mxr = ReadMxrs();
    ApplyMxrState(mxr);
    RebuildByServerLayout(mxr);
    return true;
}

bool CVideoMixLogic::OnChangeConfMxrsReq(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam,
                                         bool& /*bHandled*/) {
    // A wParam other than 0 needs no message. With 0, lParam is the error code: 20837 picks its
    // own text, and a code outside the table keeps the general one.
    if (wParam != 0) return true;
    struct TError {
        DuiLib::LPARAM code;
        const wchar_t* text;
    };
    static constexpr TError kErrors[] = {
        {20827, L"在其他通道已设置了发言方跟随"},
        {20836, L"多流终端不允许进画面合成多个通道"},
        {20837, L"在其他通道已设置了内容共享跟随"},
        {20842, L"在其他通道已设置了管理方跟随"},
    };
    const wchar_t* text = L"添加画面合成成员失败";
    for (const TError& e : kErrors)
        if (e.code == lParam) text = e.text;
    AddLog(text);
    return true;
}

// ---- channel members --------------------------------------------------------------------------

int CVideoMixLogic::ChannelAbove(DuiLib::CControlUI* control, int levels) {
    DuiLib::CControlUI* c = control;
    // Each pass climbs one parent, so levels 2 ends at the grandparent. Running out of parents
    // leaves null, which gives -1 below.
    for (int i = 0; i < levels && c != nullptr; ++i) c = c->GetParent();
    auto* item =
        c != nullptr ? static_cast<DuiLib::IListItemUI*>(c->GetInterface(L"ListItem")) : nullptr;
    return item != nullptr ? item->GetIndex() : -1;
}

// The slot in atMember is not the channel number, so the channel is searched for in wChnIdx. The
// first match wins, and -1 means none.
int CVideoMixLogic::MemberOfChannel(const TUrlMxrInfo& mxr, int k) {
    for (size_t i = 0; i < kMxrMembers; ++i)
        if (mxr.atMember[i].wChnIdx == k) return static_cast<int>(i);
    return -1;
}

bool CVideoMixLogic::FollowFromButton(DuiLib::TNotifyUI& msg, uint16_t wType) {
    const int k = ChannelAbove(msg.pSender, kItemButtonLevels);
    if (k < 0) return true;
    TUrlMxrInfo mxr = ReadMxrs();
    const int i = MemberOfChannel(mxr, k);
    // A channel without a member is left alone here; only the menu, in RunMenuCommand, fills an
    // empty one.
    if (i < 0) return true;
    mxr.atMember[i].wMemberType = wType;
    SendChange(mxr);
    return true;
}

bool CVideoMixLogic::OnBtnFollowSpeaker(DuiLib::TNotifyUI& msg) {
    return FollowFromButton(msg, emMxrSpeaker);
}

bool CVideoMixLogic::OnBtnFollowDual(DuiLib::TNotifyUI& msg) {
    return FollowFromButton(msg, emMxrDual);
}

bool CVideoMixLogic::OnBtnMixDelete(DuiLib::TNotifyUI& msg) {
    const int k = ChannelAbove(msg.pSender, kItemButtonLevels);
    if (k < 0) return true;
    TUrlMxrInfo mxr = ReadMxrs();
    const int i = MemberOfChannel(mxr, k);
    if (i < 0) return true;
    // The whole member is reset, not just its type, so nothing of the old one stays in the
    // request.
    mxr.atMember[i] = TUrlMxrMember{};
    SendChange(mxr);
    return true;
}

bool CVideoMixLogic::OnBtnMxrDeleteAll(DuiLib::TNotifyUI& /*msg*/) {
    TUrlMxrInfo mxr = ReadMxrs();
    bool bCleared = false;
    for (TUrlMxrMember& m : mxr.atMember) {
        if (m.wMemberType == emMxrFree) continue;
        m = TUrlMxrMember{};
        bCleared = true;
    }
    // With every member already free there is nothing to change and no request is sent.
    if (bCleared) SendChange(mxr);
    return true;
}

// ---- the channel menu -------------------------------------------------------------------------

bool CVideoMixLogic::OnBtnVideoMixCfg(DuiLib::TNotifyUI& msg) {
    const TUrlMxrInfo mxr = ReadMxrs();
    // Members are set by hand only in a chosen layout, so the automatic mode and layout 0 open no
    // menu.
    if (mxr.wMode == emMxrModeAuto || mxr.nLayout == 0) return true;
    const int k = ChannelAbove(msg.pSender, kMenuButtonLevels);
    if (k < 0) return true;
    // Kept for OnVideoMixMenuClick, which takes the channel from here and only the command from
    // its sender.
    m_nMenuChnl = k;
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    if (pm == nullptr) return true;
    win32::POINT pt = msg.ptMouse;
    // The mouse point is relative to the window, while the menu is placed in screen coordinates.
    win32::ClientToScreen(pm->GetPaintWindow(), &pt);
    auto* menu = new DuiLib::CMenuWnd;
    // Init deletes the menu itself when it cannot be built.
    m_hMenu = menu->Init(kVideoMixMenuFile, pt, pm, DuiLib::eMenuAlignment_Top) ? menu->GetHWND()
                                                                                : nullptr;
    return true;
}

bool CVideoMixLogic::OnVideoMixMenuClick(DuiLib::TNotifyUI& msg) {
    if (m_nMenuChnl == -1) return false;
    RunMenuCommand(msg.pSender != nullptr ? static_cast<int>(msg.pSender->GetTag()) : -1,
                   m_nMenuChnl);
    return true;
}

// A channel that has a member is cleared or given the new type; an empty one can only be filled,
// and an unknown tag sends nothing.
void CVideoMixLogic::RunMenuCommand(int tag, int k) {
    TUrlMxrInfo mxr = ReadMxrs();
    const int i = MemberOfChannel(mxr, k);
    if (i >= 0) {
        if (tag == emMxrFree) {
            mxr.atMember[i] = TUrlMxrMember{};
        } else if (IsFollowType(tag)) {
            mxr.atMember[i].wMemberType = static_cast<uint16_t>(tag);
        } else {
            return;
        }
        SendChange(mxr);
        return;
    }
    if (!IsFollowType(tag)) return;
    // The first free slot takes the channel: with slots 0 and 1 in use and slot 2 free, channel 3
    // goes into slot 2 with wChnIdx 3. If no slot is free, nothing is sent.
    for (TUrlMxrMember& m : mxr.atMember) {
        if (m.wMemberType != emMxrFree) continue;
        m.wChnIdx = static_cast<uint16_t>(k);
        m.wMemberType = static_cast<uint16_t>(tag);
        SendChange(mxr);
        return;
    }
}
