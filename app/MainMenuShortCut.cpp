// The main menu's shortcut bar: building it from the listed ids and the room's and the
// conference's state, refreshing single items on the session's notices, and the taps on its
// items. State is read through the frame's services and the two facades' controllers; an item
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

constexpr int32_t kConfStateInConf = 2;
// The poll states of the terminal (EmPollStat) and of the server's poll record.
constexpr int kTerminalPollStart = 2;
constexpr uint16_t kServerPollState1 = 1;
constexpr uint16_t kServerPollState2 = 2;
constexpr uint16_t kServerPollChange = 11;

constexpr wchar_t kLbName[] = L"lbName";
constexpr wchar_t kBtnShortCutState[] = L"BtnShortCutState";
constexpr wchar_t kBtnIsPause[] = L"BtnIsPause";
constexpr wchar_t kPauseImage[] = L"res\\mainmenu\\pause.png";
constexpr wchar_t kContinueImage[] = L"res\\mainmenu\\continue.png";

struct TShortCutLook {
    const wchar_t* szText;
    const wchar_t* szImage;
};

// [id][0]: the state holds (also the look without its controller); [id][1]: otherwise.
constexpr TShortCutLook kLooks[kShortCutCount][2] = {
    {{L"关闭全景摄像机", L"res\\mainmenu\\PanCamOn.png"},
     {L"开启全景摄像机", L"res\\mainmenu\\PanCamOff.png"}},
    {{L"开启扬声器", L"res\\mainmenu\\SilenceOn.png"},
     {L"关闭扬声器", L"res\\mainmenu\\SilenceOff.png"}},
    {{L"开启麦克风", L"res\\mainmenu\\MuteOn.png"}, {L"关闭麦克风", L"res\\mainmenu\\MuteOff.png"}},
    {{L"关闭投屏", L"res\\mainmenu\\DulDisplayOn.png"},
     {L"开启投屏", L"res\\mainmenu\\DulDisplayOff.png"}},
    {{L"关闭语音激励", L"res\\mainmenu\\VoiceActOn.png"},
     {L"开启语音激励", L"res\\mainmenu\\VoiceActOff.png"}},
    {{L"关闭坐席激励", L"res\\mainmenu\\VoiceActOn.png"},
     {L"开启坐席激励", L"res\\mainmenu\\VoiceActOff.png"}},
    {{L"关闭画中画", L"res\\mainmenu\\PIPOn.png"}, {L"开启画中画", L"res\\mainmenu\\PIPOff.png"}},
    {{L"关闭画面合成", L"res\\mainmenu\\PicSynthesisOn.png"},
     {L"开启画面合成", L"res\\mainmenu\\PicSynthesisOff.png"}},
    {{L"关闭管理方轮询", L"res\\mainmenu\\CofPollOn.png"},
     {L"开启管理方轮询", L"res\\mainmenu\\CofPollOff.png"}},
    {{L"关闭智能混音", L"res\\mainmenu\\ConfMixOn.png"},
     {L"开启智能混音", L"res\\mainmenu\\ConfMixOff.png"}},
    {{L"关闭会议讨论", L"res\\mainmenu\\CofDiscussOn.png"},
     {L"开启会议讨论", L"res\\mainmenu\\CofDiscussOff.png"}},
    {{L"关闭会议点名", L"res\\mainmenu\\CofPollOn.png"},
     {L"开启会议点名", L"res\\mainmenu\\CofPollOff.png"}},
    {{L"电视墙", L"res\\mainmenu\\TVWallOn.png"}, {L"电视墙", L"res\\mainmenu\\TVWallOn.png"}},
    {{L"开启全场扬声器", L"res\\mainmenu\\SilenceOn.png"},
     {L"关闭全场扬声器", L"res\\mainmenu\\SilenceOff.png"}},
    {{L"开启全场麦克风", L"res\\mainmenu\\MuteOn.png"},
     {L"关闭全场麦克风", L"res\\mainmenu\\MuteOff.png"}},
};
// The audio mix's texts when the audio-mix page chose the custom mix.
constexpr const wchar_t* kCustomMixTexts[2] = {L"关闭定制混音", L"开启定制混音"};
constexpr uint32_t kAudioMixId = 9;
constexpr uint32_t kPollId = 8;

TShortCutLook LookOf(uint32_t id, bool bOn) {
    TShortCutLook look = kLooks[id][bOn ? 0 : 1];
    if (id == kAudioMixId && PageLinks().IsConfAutoMix && !PageLinks().IsConfAutoMix())
        look.szText = kCustomMixTexts[bOn ? 0 : 1];
    return look;
}

// What one rebuild reads once.
struct TShortCutConf {
    bool bInConf = false;
    bool bHaveRecord = false;
    bool bP2P = false;
    bool bServerChair = false;
    TQemConfInfo tConf;
    WQConfSwInfo tSw{};
    bool Multipoint() const { return bInConf && !bP2P; }
};

// The server conference's chair endpoint has the console's login address.
bool IsServerChair(IMainFrameServices* services) {
    TUrlMtInfo chair{};
    if (!services->GetChairManMt(chair)) return false;
    const uint32_t dwIp = services->GetLoginIP();
    return dwIp != 0 && QvxFieldText(chair.achIp) == DottedIpText(dwIp);
}

CZelConfigIF* Config(IMainFrameServices* s) {
    CCommonInterface* facade = s->GetFacade();
    return facade != nullptr ? facade->GetConfigIF() : nullptr;
}

TShortCutConf ReadShortCutConf(IMainFrameServices* s) {
    TShortCutConf c;
    c.bInConf = s->GetConfState() == kConfStateInConf;
    if (c.bInConf) {
        c.bHaveRecord = s->GetConfInfo(c.tConf);
        c.bP2P = c.bHaveRecord && c.tConf.m_emCallType == emCallType_P2P;
    }
    c.bServerChair = IsServerChair(s);
    if (CZelConfCtrlIF* conf = s->GetZelConfCtrlIF()) conf->GetConfSwInfo(c.tSw);
    return c;
}

bool IsShown(uint32_t id, const TShortCutConf& c) {
    const bool chairMulti = c.Multipoint() && c.bServerChair;
    switch (id) {
        case 0:
        case 1:
        case 2:
            return true;
        case 3:
            return c.bInConf && c.tSw.m_bConfDualOn != 0;
        case 4:
            return c.bInConf && c.tSw.m_bConfVacOn != 0;
        case 5:
        case 6:
            return c.bInConf;
        case 7:
            return chairMulti && c.tSw.m_bConfMxrOn != 0;
        case 8:
            return chairMulti && c.tSw.m_bConfPollOn != 0;
        case 9:
            return chairMulti && c.tSw.m_bConfAudioMixOn != 0;
        case 10:
            return chairMulti && c.tSw.m_bConfDisOn != 0;
        default:
            return chairMulti;
    }
}

// The server's poll state; 0 without the server's conference controller.
uint16_t ServerPollState(IMainFrameServices* s) {
    CUrlConfCtrlIF* url = s->GetUrlConfCtrlIF();
    if (url == nullptr) return 0;
    TUrlPollInfo poll{};
    url->GetPollInfo(&poll);
    return poll.wState;
}

// True when the item's state holds, or when what it reads is missing.
bool IsOn(uint32_t id, const TShortCutConf& c, IMainFrameServices* s) {
    CZelConfCtrlIF* conf = s->GetZelConfCtrlIF();
    CQemConfCtrlIF* qem = s->GetQemConfCtrlIF();
    CUrlConfCtrlIF* url = s->GetUrlConfCtrlIF();
    switch (id) {
        case 0: {
            CZelConfigIF* config = Config(s);
            return config == nullptr || config->GetPanCamOpen() != 0;
        }
        case 1:
            return conf == nullptr || conf->IsQuiet() != 0;
        case 2:
            return conf == nullptr || conf->IsMute() != 0;
        case 3:
            return conf == nullptr || conf->IsDual() != 0;
        case 4: {
            if (url == nullptr) return true;
            TUrlVadInfo vad{};
            url->GetVadState(&vad);
            return vad.wState != 0;
        }
        case 5:
            return conf == nullptr || conf->IsMixUsed() != 0;
        case 6:
            return conf == nullptr || conf->IsViewLocalPIP() != 0;
        case 7: {
            if (url == nullptr) return true;
            TUrlMxrInfo mxr{};
            url->GetMxrsInfo(&mxr);
            return mxr.wMode != 0;
        }
        case 8:
            return url == nullptr || ServerPollState(s) != 0;
        case 9: {
            CCurlInterface* server = s->GetServerFacade();
            if (server == nullptr || url == nullptr) return true;
            TUrlMixInfo mix{};
            server->GetMixInfo(&mix);
            return mix.wMode != 0;
        }
        case 10:
            return !c.bHaveRecord || c.tConf.m_bDiscussStart != 0;
        case 11:
            return !PageLinks().IsConfRollStarted || PageLinks().IsConfRollStarted();
        case 12:
            return true;
        case 13:
            return qem == nullptr || qem->IsConfQuiet() != 0;
        default:
            return qem == nullptr || qem->IsConfMute() != 0;
    }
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
    if (auto* button = dynamic_cast<DuiLib::CButtonUI*>(SubControl(pm, item, kBtnShortCutState)))
        button->SetNormalImage(image);
}

void SetPauseImage(DuiLib::CPaintManagerUI* pm, DuiLib::CControlUI* item, const wchar_t* image) {
    if (auto* pause = dynamic_cast<DuiLib::CButtonUI*>(SubControl(pm, item, kBtnIsPause))) {
        pause->SetNormalImage(image);
        pause->SetPushedImage(image);
    }
}

// The shortcut id of a tapped button: the tag of its third parent, when that lies in 0-14.
bool ShortCutIdOf(DuiLib::CControlUI* control, uint32_t& id) {
    for (int level = 0; level < 3 && control != nullptr; ++level) control = control->GetParent();
    if (control == nullptr || control->GetTag() >= kShortCutCount) return false;
    id = static_cast<uint32_t>(control->GetTag());
    return true;
}

template <class R>
R LinkOr(const std::function<R()>& link, R fallback) {
    return link ? link() : fallback;
}

}  // namespace

// ---- building and refreshing ------------------------------------------------------------

void CMainMenuLogic::UpdateShortCutList() {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    IMainFrameServices* services = GetMainFrameServices();
    AppFrame::IControlFactory* factory = AppFrame::IControlFactory::GetInstance();
    if (pm == nullptr) return;
    auto* list = dynamic_cast<DuiLib::CContainerUI*>(AppFrame::FindControl(pm, kShortCutList));
    if (list == nullptr) return;
    m_pFoundItem = nullptr;
    list->RemoveAll();
    if (services == nullptr || factory == nullptr) return;
    const TShortCutConf conf = ReadShortCutConf(services);
    for (uint32_t id : m_vecShortCut) {
        if (id >= kShortCutCount || !IsShown(id, conf)) continue;
        DuiLib::CControlUI* item = factory->CreateControl(kShortCutItemTemplate);
        if (item == nullptr) return;
        item->SetTag(id);
        const bool on = IsOn(id, conf, services);
        const TShortCutLook look = LookOf(id, on);
        SetLook(pm, item, look.szText, look.szImage);
        if (DuiLib::CControlUI* pause = SubControl(pm, item, kBtnIsPause)) {
            pause->SetVisible(id == kPollId && on);
            if (id == kPollId)
                SetPauseImage(
                    pm, item,
                    ServerPollState(services) == kServerPollState1 ? kContinueImage : kPauseImage);
        }
        list->Add(item);
    }
}

DuiLib::CControlUI* CMainMenuLogic::FindShortCutItem(uint32_t id) {
    m_pFoundItem = nullptr;
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    if (pm == nullptr) return nullptr;
    auto* list = dynamic_cast<DuiLib::CContainerUI*>(AppFrame::FindControl(pm, kShortCutList));
    if (list == nullptr) return nullptr;
    for (int i = 0; i < list->GetCount(); ++i) {
        DuiLib::CControlUI* item = list->GetItemAt(i);
        if (item != nullptr && item->GetTag() == id) {
            m_pFoundItem = item;
            break;
        }
    }
    return m_pFoundItem;
}

void CMainMenuLogic::SetFoundItemLook(std::wstring_view text, std::wstring_view image) {
    if (m_pFoundItem != nullptr) SetLook(GetPaintManager(), m_pFoundItem, text, image);
    m_pFoundItem = nullptr;
}

bool CMainMenuLogic::TapBase(uint32_t id, bool bCurrent) const {
    return id < kShortCutCount && m_abAwaiting[id] ? m_abAsked[id] : bCurrent;
}

void CMainMenuLogic::NoteShortCutState(uint32_t id, bool bOn) {
    if (id < kShortCutCount && m_abAwaiting[id] && m_abAsked[id] == bOn) m_abAwaiting[id] = false;
}

void CMainMenuLogic::RefreshShortCutItem(uint32_t id, bool bOn) {
    NoteShortCutState(id, bOn);
    if (FindShortCutItem(id) == nullptr) return;
    const TShortCutLook look = LookOf(id, bOn);
    SetFoundItemLook(look.szText, look.szImage);
}

void CMainMenuLogic::UpdateConfMixShortCut() {
    IMainFrameServices* services = GetMainFrameServices();
    CZelConfCtrlIF* conf = services != nullptr ? services->GetZelConfCtrlIF() : nullptr;
    bool on = true;
    if (conf != nullptr) {
        TWqAudMixInfo mix{};
        conf->GetAudMixInfo(mix);
        on = mix.m_emMode != 0;
    }
    RefreshShortCutItem(kAudioMixId, on);
}

void CMainMenuLogic::SaveShortCutList() {
    (void)WriteConfShortCutList(m_vecShortCut);
}

bool CMainMenuLogic::OnShortCutStateNty(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    UpdateShortCutList();
    return true;
}

bool CMainMenuLogic::OnPanCamStartNty(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    IMainFrameServices* services = GetMainFrameServices();
    CZelConfigIF* config = services != nullptr ? Config(services) : nullptr;
    RefreshShortCutItem(0, config == nullptr || config->GetPanCamOpen() != 0);
    return true;
}

bool CMainMenuLogic::OnMuteOrSliencNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool&) {
    RefreshShortCutItem(wParam == 1 ? 1 : 2, lParam != 0);
    return true;
}

namespace {
// The room's state switch of the conference controller; true without it.
bool ConfCtrlState(uint32_t (CZelConfCtrlIF::*getter)()) {
    IMainFrameServices* services = GetMainFrameServices();
    CZelConfCtrlIF* conf = services != nullptr ? services->GetZelConfCtrlIF() : nullptr;
    return conf == nullptr || (conf->*getter)() != 0;
}
}  // namespace

bool CMainMenuLogic::OnDovDualRsp(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    RefreshShortCutItem(3, ConfCtrlState(&CZelConfCtrlIF::IsDual));
    return true;
}

bool CMainMenuLogic::OnZvPTPAuxInd(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    RefreshShortCutItem(5, ConfCtrlState(&CZelConfCtrlIF::IsMixUsed));
    return true;
}

bool CMainMenuLogic::OnPIPNty(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    RefreshShortCutItem(6, ConfCtrlState(&CZelConfCtrlIF::IsViewLocalPIP));
    return true;
}

bool CMainMenuLogic::OnVidMIxStatusNty(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    IMainFrameServices* services = GetMainFrameServices();
    CCommonInterface* facade = services != nullptr ? services->GetFacade() : nullptr;
    RefreshShortCutItem(7, facade == nullptr || facade->m_bVidMixOn != 0);
    return true;
}

bool CMainMenuLogic::OnPollPauseInd(DuiLib::WPARAM wParam, DuiLib::LPARAM, bool&) {
    if (wParam == 0) return true;
    IMainFrameServices* services = GetMainFrameServices();
    CQemConfCtrlIF* qem = services != nullptr ? services->GetQemConfCtrlIF() : nullptr;
    int state = 1;
    if (qem != nullptr) {
        TWqPollStat stat{};
        (void)qem->GetPollStat(stat);
        state = static_cast<int>(stat.m_emStat);
    }
    if (DuiLib::CControlUI* item = FindShortCutItem(kPollId))
        SetPauseImage(GetPaintManager(), item,
                      state == kTerminalPollStart ? kPauseImage : kContinueImage);
    m_pFoundItem = nullptr;
    return true;
}

bool CMainMenuLogic::OnConfMixStateNty(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    UpdateConfMixShortCut();
    return true;
}

bool CMainMenuLogic::OnStartConfDiscNty(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    IMainFrameServices* services = GetMainFrameServices();
    if (services == nullptr || services->GetConfState() != kConfStateInConf) return true;
    TQemConfInfo conf;
    const bool have = services->GetConfInfo(conf);
    RefreshShortCutItem(10, !have || conf.m_bDiscussStart != 0);
    return true;
}

bool CMainMenuLogic::OnRollStateNty(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    IMainFrameServices* services = GetMainFrameServices();
    CCommonInterface* facade = services != nullptr ? services->GetFacade() : nullptr;
    TWqConfRollCallInfo roll{};
    const bool have = facade != nullptr && facade->GetRollCallInfo(roll) == 0;
    RefreshShortCutItem(11, !have || roll.m_bStart != 0);
    return true;
}

// ---- the list and the menu cases --------------------------------------------------------

bool CMainMenuLogic::OnShortCutNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool&) {
    // Any page may post it: an id beyond the tables is not taken.
    if (wParam >= kShortCutCount) return true;
    const auto id = static_cast<uint32_t>(wParam);
    const auto at = std::find(m_vecShortCut.begin(), m_vecShortCut.end(), id);
    const bool listed = at != m_vecShortCut.end();
    if (lParam == 0 && listed)
        m_vecShortCut.erase(at);
    else if (lParam == 1 && !listed)
        m_vecShortCut.push_back(id);
    UpdateShortCutList();
    return true;
}

void CMainMenuLogic::ApplyChairCase() {
    IMainFrameServices* services = GetMainFrameServices();
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    if (services == nullptr || pm == nullptr) return;
    pm->DoCase(IsServerChair(services) ? kCaseMenuInConf : kCaseMenuInConfMultNoChair);
}

bool CMainMenuLogic::OnConfStateNty(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    IMainFrameServices* services = GetMainFrameServices();
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    if (services == nullptr || pm == nullptr) return true;
    if (services->GetConfState() != kConfStateInConf) {
        pm->DoCase(kCaseMenuNotInConf);
        UpdateShortCutList();
        return true;
    }
    TQemConfInfo conf;
    if (services->GetConfInfo(conf) && conf.m_emCallType == emCallType_P2P) {
        pm->DoCase(kCaseMenuInP2PConf);
        UpdateShortCutList();
        return true;
    }
    ApplyChairCase();
    return true;
}

bool CMainMenuLogic::OnFreshConfChairManNty(DuiLib::WPARAM wParam, DuiLib::LPARAM, bool&) {
    IMainFrameServices* services = GetMainFrameServices();
    if (services == nullptr || services->GetConfState() != kConfStateInConf) return true;
    TQemConfInfo conf;
    const bool p2p = services->GetConfInfo(conf) && conf.m_emCallType == emCallType_P2P;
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
    uint32_t id = 0;
    IMainFrameServices* services = GetMainFrameServices();
    if (services == nullptr || !ShortCutIdOf(msg.pSender, id)) return true;
    services->PostToAllWindows(UI_SET_TAB_SHOW, id, 0);
    if (id <= 2)
        OpenShortCutPage(kWndRoomControlDlg);
    else if (id <= 12)
        OpenShortCutPage(kWndConfCtrlDlg);
    return true;
}

bool CMainMenuLogic::OnBtnShortCutState(DuiLib::TNotifyUI& msg) {
    uint32_t id = 0;
    IMainFrameServices* services = GetMainFrameServices();
    if (services == nullptr || !ShortCutIdOf(msg.pSender, id)) return true;
    const bool inConf = services->GetConfState() == kConfStateInConf;
    TQemConfInfo conf;
    const bool haveConf = inConf && services->GetConfInfo(conf);
    const bool multipoint = inConf && !(haveConf && conf.m_emCallType == emCallType_P2P);

    static constexpr bool kNeedsConf[kShortCutCount] = {false, false, false, true,  true,
                                                        true,  false, true,  true,  true,
                                                        true,  true,  false, false, false};
    if (kNeedsConf[id] && !inConf) {
        services->ShowMessageBox(kShortCutNotInConf, false);
        return true;
    }
    if ((id == 13 || id == 14) && !multipoint) {
        services->ShowMessageBox(kShortCutRefused, false);
        return true;
    }

    CCommonInterface* facade = services->GetFacade();
    CZelConfCtrlIF* confCtrl = services->GetZelConfCtrlIF();
    uint16_t result = 0;
    bool direct = true;
    // The state this tap asks of a room switch (ids 0, 1, 2, 3, 5, 6).
    bool asked = false;
    const auto next = [&](uint32_t current) { return asked = !TapBase(id, current != 0); };
    switch (id) {
        case 0: {
            CZelConfigIF* config = Config(services);
            result = config == nullptr
                         ? ZEL_ERR_NO_SESSION
                         : config->SetPanCamOpen(LinkOr<uint8_t>(PageLinks().GetPanCamSelId, 0),
                                                 next(config->GetPanCamOpen()));
            break;
        }
        case 1:
            result = confCtrl == nullptr ? ZEL_ERR_NO_SESSION
                                         : confCtrl->SetQuiet(next(confCtrl->IsQuiet()));
            break;
        case 2:
            result = confCtrl == nullptr ? ZEL_ERR_NO_SESSION
                                         : confCtrl->SetMute(next(confCtrl->IsMute()));
            break;
        case 3:
            result =
                facade == nullptr ? ZEL_ERR_NO_SESSION : facade->SetDual(next(facade->IsDual()));
            break;
        case 5:
            result = facade == nullptr ? ZEL_ERR_NO_SESSION
                                       : facade->SetMixIsUsed(next(facade->IsMixUsed()));
            break;
        case 6:
            result = facade == nullptr ? ZEL_ERR_NO_SESSION
                                       : facade->ViewLocalPIP(next(facade->IsViewLocalPIP()));
            break;
        case 10: {
            CQemConfCtrlIF* qem = services->GetQemConfCtrlIF();
            if (qem == nullptr || !haveConf) {
                result = ZEL_ERR_NO_SESSION;
                break;
            }
            TConfAuxMixInfo info{};
            info.m_wConfID = conf.m_wConfID;
            info.m_bStart = conf.m_bDiscussStart == 0;
            info.m_bVacOn = 0;
            info.m_atAuxMixList = conf.m_tAuxMixList;
            result = qem->UpdateAudMix(&info);
            break;
        }
        default: {
            direct = false;
            static constexpr uint32_t kPosts[kShortCutCount] = {0,
                                                                0,
                                                                0,
                                                                0,
                                                                UI_SHORTCUT_VOICE_ACT,
                                                                0,
                                                                0,
                                                                UI_SHORTCUT_VMIX,
                                                                UI_SHORTCUT_POLL,
                                                                UI_SHORTCUT_CONF_MIX,
                                                                0,
                                                                UI_SHORTCUT_ROLL,
                                                                0,
                                                                UI_SHORTCUT_QUIET_ALL,
                                                                UI_SHORTCUT_MUTE_ALL};
            if (kPosts[id] != 0) services->PostToAllWindows(kPosts[id], 0, 0);
            break;
        }
    }
    // The look changes when the notice of the new state arrives; until then the next tap
    // turns over what this one asked.
    if (direct && result != 0)
        services->ShowMessageBox(kShortCutFailed, false);
    else if (direct && id != 10) {
        m_abAwaiting[id] = true;
        m_abAsked[id] = asked;
    }
    return true;
}

bool CMainMenuLogic::OnBtnPollPause(DuiLib::TNotifyUI&) {
    IMainFrameServices* services = GetMainFrameServices();
    if (services == nullptr || services->GetConfState() != kConfStateInConf) return true;
    CUrlConfCtrlIF* url = services->GetUrlConfCtrlIF();
    if (url == nullptr) return true;
    TUrlPollInfo poll{};
    url->GetPollInfo(&poll);
    TQemConfInfo conf;
    (void)services->GetConfInfo(conf);
    TUrlConfMtId id{};
    const std::string_view e164 = QvxFieldText(conf.m_achConfE164);
    std::memcpy(id.achConfId, e164.data(), std::min(e164.size(), sizeof id.achConfId - 1));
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
