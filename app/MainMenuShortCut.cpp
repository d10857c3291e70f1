// The main menu's shortcut bar: building it from the listed ids and the room's and the
// conference's state, refreshing single items on the session's notices, and the taps on its
// items. State is read through the shell's services and the two facades' controllers; an item
// whose controller (or page) is missing shows its first look.
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include "app/CommonInterface.h"
#include "app/ConfIni.h"
#include "app/CurlInterface.h"
#include "app/MainFrameLogic.h"
#include "app/MainMenuLogic.h"
#include "app/MainMenuShortCut.h"
#include "app/PageLinks.h"
#include "app/UIMsgDef.h"
#include "app/WindowNames.h"
#include "app/UIUtility.h"
#include "duilib/ButtonUI.h"
#include "duilib/ContainerUI.h"
#include "duilib/ControlUI.h"
#include "duilib/PaintManagerUI.h"
#include "protocol/qvxrecordutil.h"
#include "protocol/uimsgid.h"
#include "session/qemconfctrlif.h"
#include "session/zelconfctrlif.h"
#include "session/zelconfigif.h"
#include "session/zelerrors.h"
#include "uiframe/AppFrame.h"
#include "uiframe/ControlFunctions.h"

namespace {

// GetConfState is compared with this value throughout, and a different value is handled as being
// outside a conference.
constexpr int32_t kConfStateInConf = 2;
// The poll states of the terminal (EmPollStat) and of the server's poll record.
constexpr int kTerminalPollStart = 2;
// State 1 puts the continue image on the poll item's button, other states the pause image.
// OnBtnPollPause sends the state it has read back to the server together with kServerPollChange,
// and sends nothing when the state is neither 1 nor 2.
constexpr uint16_t kServerPollState1 = 1;
constexpr uint16_t kServerPollState2 = 2;
constexpr uint16_t kServerPollChange = 11;

// Names of the controls inside one bar item. They must match the item template's layout, because a
// control that is not found under its name is passed over without a message and keeps the look the
// template gave it.
constexpr wchar_t kLbName[] = L"lbName";
constexpr wchar_t kBtnShortCutState[] = L"BtnShortCutState";
constexpr wchar_t kBtnIsPause[] = L"BtnIsPause";
constexpr wchar_t kPauseImage[] = L"res\\mainmenu\\pause.png";
constexpr wchar_t kContinueImage[] = L"res\\mainmenu\\continue.png";

// Holds bare pointers and owns nothing, so it can be copied freely. The texts and images must have
// static lifetime, as the literals of kShortCuts and kCustomMixTexts do.
struct TShortCutLook {
    const wchar_t* szText;
    const wchar_t* szImage;
};

// What a tap on an item's switch needs before it is taken.
enum class EmShortCutNeeds : uint8_t {
    nothing,
    conf,        // refused with kShortCutNotInConf outside a conference
    multipoint,  // refused with kShortCutRefused outside a multipoint conference
};

// The page an item's settings button opens (after UI_SET_TAB_SHOW with its id).
enum class EmShortCutPage : uint8_t { none, roomCtrl, confCtrl };

// One item of the bar: its looks, what its switch needs, its page, and the id a tap on its
// switch posts for the page that switches it (0 for the switches the menu sends itself and for
// the TV wall, which has none).
struct TShortCutRow {
    EmShortCut emItem;
    TShortCutLook tOn;   // the state holds (also the look without its controller)
    TShortCutLook tOff;  // otherwise
    EmShortCutNeeds emNeeds;
    EmShortCutPage emPage;
    uint32_t dwPost;
};

using Needs = EmShortCutNeeds;
using Page = EmShortCutPage;
// The row order is part of the contract: RowOf takes the id as the index. The text names what a
// tap will do, not what is. For the speaker and the microphone the state that "holds" is silence
// or mute, so tOn reads "开启扬声器" and tOff "关闭扬声器", whereas the panoramic camera's tOn reads
// "关闭全景摄像机".
constexpr TShortCutRow kShortCuts[] = {
    {EmShortCut::panCam,
     {L"关闭全景摄像机", L"res\\mainmenu\\PanCamOn.png"},
     {L"开启全景摄像机", L"res\\mainmenu\\PanCamOff.png"},
     Needs::nothing,
     Page::roomCtrl,
     0},
    {EmShortCut::speaker,
     {L"开启扬声器", L"res\\mainmenu\\SilenceOn.png"},
     {L"关闭扬声器", L"res\\mainmenu\\SilenceOff.png"},
     Needs::nothing,
     Page::roomCtrl,
     0},
    {EmShortCut::mic,
     {L"开启麦克风", L"res\\mainmenu\\MuteOn.png"},
     {L"关闭麦克风", L"res\\mainmenu\\MuteOff.png"},
     Needs::nothing,
     Page::roomCtrl,
     0},
    {EmShortCut::sharedScreen,
     {L"关闭投屏", L"res\\mainmenu\\DulDisplayOn.png"},
     {L"开启投屏", L"res\\mainmenu\\DulDisplayOff.png"},
     Needs::conf,
     Page::confCtrl,
     0},
    {EmShortCut::voiceAct,
     {L"关闭语音激励", L"res\\mainmenu\\VoiceActOn.png"},
     {L"开启语音激励", L"res\\mainmenu\\VoiceActOff.png"},
     Needs::conf,
     Page::confCtrl,
     UI_SHORTCUT_VOICE_ACT},
    {EmShortCut::seatAct,
     {L"关闭坐席激励", L"res\\mainmenu\\VoiceActOn.png"},
     {L"开启坐席激励", L"res\\mainmenu\\VoiceActOff.png"},
     Needs::conf,
     Page::confCtrl,
     0},
    {EmShortCut::pip,
     {L"关闭画中画", L"res\\mainmenu\\PIPOn.png"},
     {L"开启画中画", L"res\\mainmenu\\PIPOff.png"},
     Needs::nothing,
     Page::confCtrl,
     0},
    {EmShortCut::picComposition,
     {L"关闭画面合成", L"res\\mainmenu\\PicSynthesisOn.png"},
     {L"开启画面合成", L"res\\mainmenu\\PicSynthesisOff.png"},
     Needs::conf,
     Page::confCtrl,
     UI_SHORTCUT_VMIX},
    {EmShortCut::poll,
     {L"关闭管理方轮询", L"res\\mainmenu\\CofPollOn.png"},
     {L"开启管理方轮询", L"res\\mainmenu\\CofPollOff.png"},
     Needs::conf,
     Page::confCtrl,
     UI_SHORTCUT_POLL},
    {EmShortCut::audioMix,
     {L"关闭智能混音", L"res\\mainmenu\\ConfMixOn.png"},
     {L"开启智能混音", L"res\\mainmenu\\ConfMixOff.png"},
     Needs::conf,
     Page::confCtrl,
     UI_SHORTCUT_CONF_MIX},
    {EmShortCut::discussion,
     {L"关闭会议讨论", L"res\\mainmenu\\CofDiscussOn.png"},
     {L"开启会议讨论", L"res\\mainmenu\\CofDiscussOff.png"},
     Needs::conf,
     Page::confCtrl,
     0},
    {EmShortCut::rollCall,
     {L"关闭会议点名", L"res\\mainmenu\\CofPollOn.png"},
     {L"开启会议点名", L"res\\mainmenu\\CofPollOff.png"},
     Needs::conf,
     Page::confCtrl,
     UI_SHORTCUT_ROLL},
    {EmShortCut::tvWall,
     {L"电视墙", L"res\\mainmenu\\TVWallOn.png"},
     {L"电视墙", L"res\\mainmenu\\TVWallOn.png"},
     Needs::nothing,
     Page::confCtrl,
     0},
    {EmShortCut::quietAll,
     {L"开启全场扬声器", L"res\\mainmenu\\SilenceOn.png"},
     {L"关闭全场扬声器", L"res\\mainmenu\\SilenceOff.png"},
     Needs::multipoint,
     Page::none,
     UI_SHORTCUT_QUIET_ALL},
    {EmShortCut::muteAll,
     {L"开启全场麦克风", L"res\\mainmenu\\MuteOn.png"},
     {L"关闭全场麦克风", L"res\\mainmenu\\MuteOff.png"},
     Needs::multipoint,
     Page::none,
     UI_SHORTCUT_MUTE_ALL},
};
// Together with the order check below, this makes a new id without a row, or a row in the wrong
// place, fail the build instead of showing another item's texts at run time.
static_assert(std::size(kShortCuts) == kShortCutCount);
// Each item's row is found by its id.
static_assert([] {
    for (uint32_t i = 0; i < kShortCutCount; ++i)
        if (ShortCutId(kShortCuts[i].emItem) != i) return false;
    return true;
}());

// There is no range check here. Numbers that come from outside, such as a message parameter or a
// control's tag, have to pass ShortCutOf first.
constexpr const TShortCutRow& RowOf(EmShortCut item) {
    return kShortCuts[ShortCutId(item)];
}

// The audio mix's texts when the audio-mix page chose the custom mix.
constexpr const wchar_t* kCustomMixTexts[2] = {L"关闭定制混音", L"开启定制混音"};

TShortCutLook LookOf(EmShortCut item, bool bOn) {
    const TShortCutRow& row = RowOf(item);
    TShortCutLook look = bOn ? row.tOn : row.tOff;
    // Only the audio mix's text depends on the page's choice; its image stays that of the row. If
    // the link is not set, the row's smart-mix texts are used. With the custom mix chosen and the
    // state on, index 0 gives "关闭定制混音".
    if (item == EmShortCut::audioMix && PageLinks().IsConfAutoMix && !PageLinks().IsConfAutoMix())
        look.szText = kCustomMixTexts[bOn ? 0 : 1];
    return look;
}

// What one rebuild reads once.
struct TShortCutConf {
    // A conference whose record could not be read has bInConf true and bP2P false, so Multipoint()
    // counts it as multipoint. The taps and the menu cases follow the same rule.
    bool bInConf = false;
    bool bHaveRecord = false;
    bool bP2P = false;
    bool bServerChair = false;
    TQemConfInfo tConf;
    WQConfSwInfo tSw{};
    bool Multipoint() const { return bInConf && !bP2P; }
};

// The server conference's chair endpoint has the console's login address.
bool IsServerChair(IMainFrameServices& services) {
    TUrlMtInfo chair{};
    // The chair is recognised by comparing address texts: the chair endpoint's field against the
    // login address in dotted form. No chair endpoint, or a login address of 0, means the console
    // does not chair, which hides the chair's items and selects the menu case without chair
    // rights.
    if (!services.GetChairManMt(chair)) return false;
    const uint32_t dwIp = services.GetLoginIP();
    return dwIp != 0 && QvxFieldText(chair.achIp) == DottedIpText(dwIp);
}

CZelConfigIF* Config(IMainFrameServices& s) {
    CCommonInterface* facade = s.GetFacade();
    return facade != nullptr ? facade->GetConfigIF() : nullptr;
}

// Gathers what IsShown needs, so that all items of one rebuild are judged by the same reading. The
// record is asked for only inside a conference. Without the room's conference controller tSw stays
// zeroed, and the items that depend on one of its switches are hidden.
TShortCutConf ReadShortCutConf(IMainFrameServices& s) {
    TShortCutConf c;
    c.bInConf = s.GetConfState() == kConfStateInConf;
    if (c.bInConf) {
        c.bHaveRecord = s.GetConfInfo(c.tConf);
        c.bP2P = c.bHaveRecord && c.tConf.m_emCallType == emCallType_P2P;
    }
    c.bServerChair = IsServerChair(s);
    if (CZelConfCtrlIF* conf = s.GetZelConfCtrlIF()) conf->GetConfSwInfo(c.tSw);
    return c;
}

// Decides whether a listed item appears at present; the list itself is not changed. In a
// point-to-point call chairMulti is false, so the camera, speaker, microphone, seat and
// picture-in-picture items appear, shared screen and voice activation appear if their switches are
// on, and the rest stay away.
bool IsShown(EmShortCut item, const TShortCutConf& c) {
    const bool chairMulti = c.Multipoint() && c.bServerChair;
    switch (item) {
        case EmShortCut::panCam:
        case EmShortCut::speaker:
        case EmShortCut::mic:
            return true;
        case EmShortCut::sharedScreen:
            return c.bInConf && c.tSw.m_bConfDualOn != 0;
        case EmShortCut::voiceAct:
            return c.bInConf && c.tSw.m_bConfVacOn != 0;
        case EmShortCut::seatAct:
        case EmShortCut::pip:
            return c.bInConf;
        case EmShortCut::picComposition:
            return chairMulti && c.tSw.m_bConfMxrOn != 0;
        case EmShortCut::poll:
            return chairMulti && c.tSw.m_bConfPollOn != 0;
        case EmShortCut::audioMix:
            return chairMulti && c.tSw.m_bConfAudioMixOn != 0;
        case EmShortCut::discussion:
            return chairMulti && c.tSw.m_bConfDisOn != 0;
        case EmShortCut::rollCall:
        case EmShortCut::tvWall:
        case EmShortCut::quietAll:
        case EmShortCut::muteAll:
            return chairMulti;
    }
    return false;
}

// The server's poll state; 0 without the server's conference controller.
uint16_t ServerPollState(IMainFrameServices& s) {
    CUrlConfCtrlIF* url = s.GetUrlConfCtrlIF();
    if (url == nullptr) return 0;
    // The record starts zeroed, so a controller that fills in nothing gives state 0, which IsOn
    // takes as no poll running.
    TUrlPollInfo poll{};
    url->GetPollInfo(&poll);
    return poll.wState;
}

// True when the item's state holds, or when what it reads is missing.
bool IsOn(EmShortCut item, const TShortCutConf& c, IMainFrameServices& s) {
    CZelConfCtrlIF* conf = s.GetZelConfCtrlIF();
    CQemConfCtrlIF* qem = s.GetQemConfCtrlIF();
    CUrlConfCtrlIF* url = s.GetUrlConfCtrlIF();
    switch (item) {
        case EmShortCut::panCam: {
            CZelConfigIF* config = Config(s);
            return config == nullptr || config->GetPanCamOpen() != 0;
        }
        case EmShortCut::speaker:
            return conf == nullptr || conf->IsQuiet() != 0;
        case EmShortCut::mic:
            return conf == nullptr || conf->IsMute() != 0;
        case EmShortCut::sharedScreen:
            return conf == nullptr || conf->IsDual() != 0;
        case EmShortCut::voiceAct: {
            if (url == nullptr) return true;
            TUrlVadInfo vad{};
            url->GetVadState(&vad);
            return vad.wState != 0;
        }
        case EmShortCut::seatAct:
            return conf == nullptr || conf->IsMixUsed() != 0;
        case EmShortCut::pip:
            return conf == nullptr || conf->IsViewLocalPIP() != 0;
        case EmShortCut::picComposition: {
            if (url == nullptr) return true;
            TUrlMxrInfo mxr{};
            url->GetMxrsInfo(&mxr);
            return mxr.wMode != 0;
        }
        case EmShortCut::poll:
            // The null test cannot be dropped: ServerPollState returns 0 without a controller,
            // which would read as off, whereas an item lacking its controller has to show its
            // first look.
            return url == nullptr || ServerPollState(s) != 0;
        case EmShortCut::audioMix: {
            CCurlInterface* server = s.GetServerFacade();
            if (server == nullptr || url == nullptr) return true;
            TUrlMixInfo mix{};
            // The facade answers 0 whatever it copied; without a controller the mix stays off.
            (void)server->GetMixInfo(&mix);
            return mix.wMode != 0;
        }
        case EmShortCut::discussion:
            // Taken from the record read once for the rebuild, not from a controller. A missing
            // record counts as on.
            return !c.bHaveRecord || c.tConf.m_bDiscussStart != 0;
        case EmShortCut::rollCall:
            // The link is tested before the call, because calling an empty std::function throws.
            // While no page has set it, the item shows its on look.
            return !PageLinks().IsConfRollStarted || PageLinks().IsConfRollStarted();
        case EmShortCut::tvWall:
            return true;
        case EmShortCut::quietAll:
            return qem == nullptr || qem->IsConfQuiet() != 0;
        case EmShortCut::muteAll:
            return qem == nullptr || qem->IsConfMute() != 0;
    }
    return true;
}

DuiLib::CControlUI* SubControl(DuiLib::CPaintManagerUI* pm, DuiLib::CControlUI* item,
                               const wchar_t* name) {
    if (item->GetName() == name) return item;
    return pm->FindSubControlByName(item, name);
}

void SetLook(DuiLib::CPaintManagerUI* pm, DuiLib::CControlUI* item, std::wstring_view text,
             std::wstring_view image) {
    if (DuiLib::CControlUI* label = SubControl(pm, item, kLbName))
        label->SetText(std::wstring(text));
    // The dynamic_cast gives null both for a missing control and for one that is not a button, so
    // a template without a state button still gets its text.
    if (auto* button = dynamic_cast<DuiLib::CButtonUI*>(SubControl(pm, item, kBtnShortCutState)))
        button->SetNormalImage(image);
}

void SetPauseImage(DuiLib::CPaintManagerUI* pm, DuiLib::CControlUI* item, const wchar_t* image) {
    if (auto* pause = dynamic_cast<DuiLib::CButtonUI*>(SubControl(pm, item, kBtnIsPause))) {
        // Both images are set, since otherwise pressing the button would briefly show the image of
        // the other state.
        pause->SetNormalImage(image);
        pause->SetPushedImage(image);
    }
}

// The item of a tapped button: the tag of its third parent, when that is an item's id.
bool ShortCutOfButton(DuiLib::CControlUI* control, EmShortCut& item) {
    // Ties this code to the template's nesting: a tapped button must lie exactly three levels
    // below the item that carries the tag. Moving a button one level deeper or higher makes the
    // walk end on another control. If the parents run out early, the loop stops at null and the
    // tap belongs to no item.
    for (int level = 0; level < 3 && control != nullptr; ++level) control = control->GetParent();
    return control != nullptr && ShortCutOf(control->GetTag(), item);
}

template <class R>
R LinkOr(const std::function<R()>& link, R fallback) {
    // Calling an empty std::function would throw, so an unset link gives the fallback instead.
    return link ? link() : fallback;
}

}  // namespace

// ---- building and refreshing ------------------------------------------------------------

void CMainMenuLogic::UpdateShortCutList() {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    AppFrame::IControlFactory* factory = AppFrame::IControlFactory::GetInstance();
    if (pm == nullptr) return;
    auto* list = dynamic_cast<DuiLib::CContainerUI*>(AppFrame::FindControl(pm, kShortCutList));
    if (list == nullptr) return;
    // Forgotten before the list is emptied, because it may point to one of the items about to be
    // removed.
    m_pFoundItem = nullptr;
    list->RemoveAll();
    // Tested after RemoveAll, so without a factory the bar ends up empty instead of showing items
    // with old states.
    if (factory == nullptr) return;
    const TShortCutConf conf = ReadShortCutConf(m_services);
    for (uint32_t id : m_vecShortCut) {
        EmShortCut shortCut{};
        // A listed item whose condition does not hold is left out of the bar but stays in
        // m_vecShortCut. When the console becomes chair again, the next rebuild brings it back at
        // its place in the order.
        if (!ShortCutOf(id, shortCut) || !IsShown(shortCut, conf)) continue;
        DuiLib::CControlUI* item = factory->CreateControl(kShortCutItemTemplate);
        // Ends the whole rebuild: the items added so far stay, and the later ones are missing
        // until the next rebuild.
        if (item == nullptr) return;
        // The tag is the item's identity from here on. FindShortCutItem looks for it to refresh
        // the item, and ShortCutOfButton reads it to learn which item a tapped button belongs to.
        item->SetTag(id);
        const bool on = IsOn(shortCut, conf, m_services);
        const TShortCutLook look = LookOf(shortCut, on);
        SetLook(pm, item, look.szText, look.szImage);
        const bool poll = shortCut == EmShortCut::poll;
        if (DuiLib::CControlUI* pause = SubControl(pm, item, kBtnIsPause)) {
            // The pause button is part of the common template, so it has to be hidden for the
            // other items. On the poll item it shows while the poll's state is on: server state 0
            // hides it, state 1 shows it with the continue image, state 2 with the pause image.
            pause->SetVisible(poll && on);
            if (poll)
                SetPauseImage(pm, item,
                              ServerPollState(m_services) == kServerPollState1 ? kContinueImage
                                                                               : kPauseImage);
        }
        list->Add(item);
    }
}

DuiLib::CControlUI* CMainMenuLogic::FindShortCutItem(EmShortCut shortCut) {
    // Cleared first, so that a failed search cannot leave the item of an earlier one behind. Null
    // is a normal result: the shortcut may be unlisted, or listed but hidden at the moment. On
    // success the item also stays in m_pFoundItem, where SetFoundItemLook expects it.
    m_pFoundItem = nullptr;
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    if (pm == nullptr) return nullptr;
    auto* list = dynamic_cast<DuiLib::CContainerUI*>(AppFrame::FindControl(pm, kShortCutList));
    if (list == nullptr) return nullptr;
    for (int i = 0; i < list->GetCount(); ++i) {
        DuiLib::CControlUI* item = list->GetItemAt(i);
        if (item != nullptr && item->GetTag() == ShortCutId(shortCut)) {
            m_pFoundItem = item;
            break;
        }
    }
    return m_pFoundItem;
}

void CMainMenuLogic::SetFoundItemLook(std::wstring_view text, std::wstring_view image) {
    if (m_pFoundItem != nullptr) SetLook(GetPaintManager(), m_pFoundItem, text, image);
    // The found item serves one change of look. Keeping the pointer longer would risk using it
    // after a rebuild has replaced the items.
    m_pFoundItem = nullptr;
}

bool CMainMenuLogic::TapBase(EmShortCut item, bool bCurrent) const {
    const uint32_t id = ShortCutId(item);
    // Example with the microphone open: the first tap asks for mute, and m_abAsked becomes true. A
    // second tap before the notice still reads "not muted" from the controller, but starts from
    // true here and so asks for unmute. Without this, both taps would ask for mute.
    return m_abAwaiting[id] ? m_abAsked[id] : bCurrent;
}

void CMainMenuLogic::NoteShortCutState(EmShortCut item, bool bOn) {
    const uint32_t id = ShortCutId(item);
    // A notice that differs from the last request belongs to an earlier tap and must not end the
    // wait. After quick taps for mute and then unmute, the notice "muted" leaves the wait standing
    // and the notice "unmuted" ends it. From then on the switch's own state counts again.
    if (m_abAwaiting[id] && m_abAsked[id] == bOn) m_abAwaiting[id] = false;
}

void CMainMenuLogic::RefreshShortCutItem(EmShortCut item, bool bOn) {
    // Done before the search, because the wait has to end even when the item is not in the bar.
    // The look follows every notice that gets this far, including one that does not end the wait.
    NoteShortCutState(item, bOn);
    if (FindShortCutItem(item) == nullptr) return;
    const TShortCutLook look = LookOf(item, bOn);
    SetFoundItemLook(look.szText, look.szImage);
}

void CMainMenuLogic::UpdateConfMixShortCut() {
    CZelConfCtrlIF* conf = m_services.GetZelConfCtrlIF();
    bool on = true;
    if (conf != nullptr) {
        TWqAudMixInfo mix{};
        conf->GetAudMixInfo(mix);
        // The room's own mix record is read here, whereas a rebuild takes the server's through
        // IsOn. Any mode other than 0 counts as on, and so does a missing controller.
        on = mix.m_emMode != 0;
    }
    RefreshShortCutItem(EmShortCut::audioMix, on);
}

void CMainMenuLogic::SaveShortCutList() {
    // A list that cannot be written keeps the last saved one for the next start.
    (void)WriteConfShortCutList(m_vecShortCut);
}

bool CMainMenuLogic::OnShortCutStateNty(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    UpdateShortCutList();
    return true;
}

bool CMainMenuLogic::OnPanCamStartNty(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    CZelConfigIF* config = Config(m_services);
    RefreshShortCutItem(EmShortCut::panCam, config == nullptr || config->GetPanCamOpen() != 0);
    return true;
}

bool CMainMenuLogic::OnMuteOrSliencNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool&) {
    // wParam 1 means the speaker, and other values are taken as the microphone. lParam is the
    // silence itself: 1 and 1 give the speaker's tOn look, "开启扬声器" with SilenceOn.png.
    RefreshShortCutItem(wParam == 1 ? EmShortCut::speaker : EmShortCut::mic, lParam != 0);
    return true;
}

namespace {
// The room's state switch of the conference controller; true without it.
bool ConfCtrlState(IMainFrameServices& services, uint32_t (CZelConfCtrlIF::*getter)()) {
    // The getter is passed as a member pointer, so the handlers for shared screen, seat activation
    // and picture-in-picture share one rule for a missing controller. They read the current state
    // instead of the notice's parameters.
    CZelConfCtrlIF* conf = services.GetZelConfCtrlIF();
    return conf == nullptr || (conf->*getter)() != 0;
}
}  // namespace

bool CMainMenuLogic::OnDovDualRsp(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    RefreshShortCutItem(EmShortCut::sharedScreen,
                        ConfCtrlState(m_services, &CZelConfCtrlIF::IsDual));
    return true;
}

bool CMainMenuLogic::OnZvPTPAuxInd(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    RefreshShortCutItem(EmShortCut::seatAct, ConfCtrlState(m_services, &CZelConfCtrlIF::IsMixUsed));
    return true;
}

bool CMainMenuLogic::OnPIPNty(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    RefreshShortCutItem(EmShortCut::pip,
                        ConfCtrlState(m_services, &CZelConfCtrlIF::IsViewLocalPIP));
    return true;
}

bool CMainMenuLogic::OnVidMIxStatusNty(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    CCommonInterface* facade = m_services.GetFacade();
    RefreshShortCutItem(EmShortCut::picComposition, facade == nullptr || facade->m_bVidMixOn != 0);
    return true;
}

bool CMainMenuLogic::OnPollPauseInd(DuiLib::WPARAM wParam, DuiLib::LPARAM, bool&) {
    // A notice with wParam 0 changes nothing. Otherwise just the pause button's image is set; the
    // item's text, state image and the button's visibility are left to a rebuild.
    if (wParam == 0) return true;
    CQemConfCtrlIF* qem = m_services.GetQemConfCtrlIF();
    // Any state other than kTerminalPollStart gives the continue image, so this start value makes
    // a missing controller look like a poll that is not running.
    int state = 1;
    if (qem != nullptr) {
        TWqPollStat stat{};
        // Without the record the poll counts as stopped.
        (void)qem->GetPollStat(stat);
        state = static_cast<int>(stat.m_emStat);
    }
    if (DuiLib::CControlUI* item = FindShortCutItem(EmShortCut::poll))
        SetPauseImage(GetPaintManager(), item,
                      state == kTerminalPollStart ? kPauseImage : kContinueImage);
    // This handler sets the image itself and does not go through SetFoundItemLook, so it has to
    // drop the found item here.
    m_pFoundItem = nullptr;
    return true;
}

bool CMainMenuLogic::OnConfMixStateNty(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    UpdateConfMixShortCut();
    return true;
}

bool CMainMenuLogic::OnStartConfDiscNty(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    if (m_services.GetConfState() != kConfStateInConf) return true;
    TQemConfInfo conf;
    const bool have = m_services.GetConfInfo(conf);
    RefreshShortCutItem(EmShortCut::discussion, !have || conf.m_bDiscussStart != 0);
    return true;
}

bool CMainMenuLogic::OnRollStateNty(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    CCommonInterface* facade = m_services.GetFacade();
    TWqConfRollCallInfo roll{};
    // A return of 0 from GetRollCallInfo is success. With no facade or a failed read the item
    // shows its on look, as in a rebuild without its source.
    const bool have = facade != nullptr && facade->GetRollCallInfo(roll) == 0;
    RefreshShortCutItem(EmShortCut::rollCall, !have || roll.m_bStart != 0);
    return true;
}

// ---- the list and the menu cases --------------------------------------------------------

bool CMainMenuLogic::OnShortCutNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool&) {
    // Any page may post it: an id beyond the bar's items is not taken.
    EmShortCut item{};
    if (!ShortCutOf(wParam, item)) return true;
    const uint32_t id = ShortCutId(item);
    const auto at = std::find(m_vecShortCut.begin(), m_vecShortCut.end(), id);
    const bool listed = at != m_vecShortCut.end();
    // 0 takes the shortcut off, 1 appends it at the end, and other values just rebuild the bar.
    // Asking for a listed one again adds nothing, which matters because FindShortCutItem stops at
    // the first match and would not refresh a second copy. The list's order is the order of the
    // bar.
    if (lParam == 0 && listed)
        m_vecShortCut.erase(at);
    else if (lParam == 1 && !listed)
        m_vecShortCut.push_back(id);
    UpdateShortCutList();
    return true;
}

void CMainMenuLogic::ApplyChairCase() {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    if (pm == nullptr) return;
    pm->DoCase(IsServerChair(m_services) ? kCaseMenuInConf : kCaseMenuInConfMultNoChair);
}

bool CMainMenuLogic::OnConfStateNty(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    if (pm == nullptr) return true;
    if (m_services.GetConfState() != kConfStateInConf) {
        // Out of the conference: a way out that waited for the server's list has nothing left
        // to do.
        DropEndWait();
        pm->DoCase(kCaseMenuNotInConf);
        UpdateShortCutList();
        return true;
    }
    TQemConfInfo conf;
    // A call is recognised only by its record. If the record cannot be read, the code goes on to
    // the multipoint cases.
    if (m_services.GetConfInfo(conf) && conf.m_emCallType == emCallType_P2P) {
        pm->DoCase(kCaseMenuInP2PConf);
        UpdateShortCutList();
        return true;
    }
    ApplyChairCase();
    return true;
}

bool CMainMenuLogic::OnFreshConfChairManNty(DuiLib::WPARAM wParam, DuiLib::LPARAM, bool&) {
    if (m_services.GetConfState() != kConfStateInConf) return true;
    TQemConfInfo conf;
    const bool p2p = m_services.GetConfInfo(conf) && conf.m_emCallType == emCallType_P2P;
    // The menu case changes on wParam 1 and outside point-to-point calls, which have a case of
    // their own. The bar is rebuilt whatever wParam says, since most of its conference items
    // depend on who chairs.
    if (wParam == 1 && !p2p) ApplyChairCase();
    UpdateShortCutList();
    return true;
}

// ---- taps -------------------------------------------------------------------------------

void CMainMenuLogic::OpenShortCutPage(std::wstring_view page) {
    ShowTitle(page);
    SlidePageIn(page, false);
}

bool CMainMenuLogic::OnBtnShortCutListSet(DuiLib::TNotifyUI& msg) {
    EmShortCut item{};
    if (!ShortCutOfButton(msg.pSender, item)) return true;
    // Sent for every recognised item, including the quiet-all and mute-all items, which open no
    // page afterwards.
    m_services.PostToAllWindows(UI_SET_TAB_SHOW, ShortCutId(item), 0);
    const TShortCutRow& row = RowOf(item);
    switch (row.emPage) {
        case EmShortCutPage::roomCtrl:
            OpenShortCutPage(kWndRoomControlDlg);
            break;
        case EmShortCutPage::confCtrl:
            OpenShortCutPage(kWndConfCtrlDlg);
            break;
        case EmShortCutPage::none:
            break;
    }
    return true;
}

bool CMainMenuLogic::OnBtnShortCutState(DuiLib::TNotifyUI& msg) {
    EmShortCut item{};
    if (!ShortCutOfButton(msg.pSender, item)) return true;
    const TShortCutRow& row = RowOf(item);
    const bool inConf = m_services.GetConfState() == kConfStateInConf;
    TQemConfInfo conf;
    const bool haveConf = inConf && m_services.GetConfInfo(conf);
    // Without a record the conference counts as multipoint, so a failed read does not block the
    // quiet-all and mute-all items. Discussion is stricter: it needs the record itself and tests
    // haveConf.
    const bool multipoint = inConf && !(haveConf && conf.m_emCallType == emCallType_P2P);

    if (row.emNeeds == EmShortCutNeeds::conf && !inConf) {
        m_services.ShowMessageBox(kShortCutNotInConf, false);
        return true;
    }
    if (row.emNeeds == EmShortCutNeeds::multipoint && !multipoint) {
        m_services.ShowMessageBox(kShortCutRefused, false);
        return true;
    }

    CCommonInterface* facade = m_services.GetFacade();
    CZelConfCtrlIF* confCtrl = m_services.GetZelConfCtrlIF();
    // 0 is success. A missing controller is turned into ZEL_ERR_NO_SESSION, so it ends in the same
    // failure message as a request the terminal turned down.
    uint16_t result = 0;
    bool direct = true;
    // The state this tap asks of a room switch.
    bool asked = false;
    // Turns the state over and notes the result in asked in one step, so that the value sent and
    // the value remembered cannot differ. With IsMute() 0 and nothing awaited, asked becomes true
    // and SetMute gets true. It is not evaluated when the controller is null, and asked is then
    // not used.
    const auto next = [&](uint32_t current) { return asked = !TapBase(item, current != 0); };
    switch (item) {
        case EmShortCut::panCam: {
            CZelConfigIF* config = Config(m_services);
            result = config == nullptr
                         ? ZEL_ERR_NO_SESSION
                         : config->SetPanCamOpen(LinkOr<uint8_t>(PageLinks().GetPanCamSelId, 0),
                                                 next(config->GetPanCamOpen()));
            break;
        }
        case EmShortCut::speaker:
            result = confCtrl == nullptr ? ZEL_ERR_NO_SESSION
                                         : confCtrl->SetQuiet(next(confCtrl->IsQuiet()));
            break;
        case EmShortCut::mic:
            result = confCtrl == nullptr ? ZEL_ERR_NO_SESSION
                                         : confCtrl->SetMute(next(confCtrl->IsMute()));
            break;
        case EmShortCut::sharedScreen:
            result =
                facade == nullptr ? ZEL_ERR_NO_SESSION : facade->SetDual(next(facade->IsDual()));
            break;
        case EmShortCut::seatAct:
            result = facade == nullptr ? ZEL_ERR_NO_SESSION
                                       : facade->SetMixIsUsed(next(facade->IsMixUsed()));
            break;
        case EmShortCut::pip:
            result = facade == nullptr ? ZEL_ERR_NO_SESSION
                                       : facade->ViewLocalPIP(next(facade->IsViewLocalPIP()));
            break;
        case EmShortCut::discussion: {
            CQemConfCtrlIF* qem = m_services.GetQemConfCtrlIF();
            // The record is required, not just the controller: the conference id and the mix list
            // sent below come from it.
            if (qem == nullptr || !haveConf) {
                result = ZEL_ERR_NO_SESSION;
                break;
            }
            TConfAuxMixInfo info{};
            info.m_wConfID = conf.m_wConfID;
            // The start flag is turned over while the list is sent back as the record holds it, so
            // switching the discussion does not lose its members. TapBase has no part here: a
            // second tap before the record changes asks for the same state again.
            info.m_bStart = conf.m_bDiscussStart == 0;
            info.m_bVacOn = 0;
            info.m_atAuxMixList = conf.m_tAuxMixList;
            result = qem->UpdateAudMix(&info);
            break;
        }
        default:
            // The page that owns the switch takes the tap.
            direct = false;
            // Reached by voice activation, picture composition, poll, audio mix, roll call,
            // quiet-all, mute-all and the TV wall. The TV wall's dwPost is 0, so a tap on its
            // switch does nothing. With direct false, no failure is reported and no notice is
            // awaited.
            if (row.dwPost != 0) m_services.PostToAllWindows(row.dwPost, 0, 0);
            break;
    }
    // The look changes when the notice of the new state arrives; until then the next tap
    // turns over what this one asked (the discussion's state comes from the conference).
    if (direct && result != 0) {
        m_services.ShowMessageBox(kShortCutFailed, false);
    } else if (direct && item != EmShortCut::discussion) {
        // Marked only after the request was accepted. A failed one leaves the earlier wait and
        // asked state as they were, so the next tap does not start from a state that was never
        // taken on.
        m_abAwaiting[ShortCutId(item)] = true;
        m_abAsked[ShortCutId(item)] = asked;
    }
    return true;
}

bool CMainMenuLogic::OnBtnPollPause(DuiLib::TNotifyUI&) {
    if (m_services.GetConfState() != kConfStateInConf) return true;
    CUrlConfCtrlIF* url = m_services.GetUrlConfCtrlIF();
    if (url == nullptr) return true;
    // Starts zeroed: if the controller fills in nothing, the state is 0, neither branch below
    // matches and no request goes out.
    TUrlPollInfo poll{};
    url->GetPollInfo(&poll);
    TQemConfInfo conf;
    // Without the record the conference id is empty and the server refuses the change.
    (void)m_services.GetConfInfo(conf);
    TUrlConfMtId id{};
    const std::string_view e164 = QvxFieldText(conf.m_achConfE164);
    // Copies at most one byte less than the field holds. As id starts zeroed, the text stays
    // null-terminated even when the number is as long as the field or longer; it is then cut.
    std::memcpy(id.achConfId, e164.data(), std::min(e164.size(), sizeof id.achConfId - 1));
    // The server's poll notice turns the button.
    if (poll.wState == kServerPollState1)
        (void)url->ChangeConfPoll(id, kServerPollState1, kServerPollChange);
    else if (poll.wState == kServerPollState2)
        (void)url->ChangeConfPoll(id, kServerPollState2, kServerPollChange);
    return true;
}

bool CMainMenuLogic::OnContainerClick(DuiLib::TNotifyUI&) {
    CallPageLink(PageLinks().ClearScreenSel);
    return true;
}
