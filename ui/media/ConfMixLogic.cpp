// The audio-mix tab: its map, the mix list and its pick, the terminal's and the server's mix
// notices, the mode options, the shortcut box and the reset.
#include "ui/media/ConfMixLogic.h"

#include <algorithm>
#include <string>
#include <utility>

#include "app/GbkField.h"
#include "app/LogicRegistry.h"
#include "app/PageLinks.h"
#include "app/UIMsgDef.h"
#include "duilib/ControlUI.h"
#include "duilib/ListUI.h"
#include "duilib/OptionUI.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/TouchListUI.h"
#include "protocol/qvxrecordutil.h"
#include "protocol/uimsgid.h"
#include "serverclient/urlconfctrlif.h"
#include "session/zelconfctrlif.h"
#include "ui/media/ConfMixServices.h"
#include "ui/media/MediaListEdit.h"
#include "uiframe/AppFrame.h"
#include "uiframe/ControlFunctions.h"

ZEL_PROVIDE_PAGE(CConfMixLogic, CConfMixServices)

namespace {

constexpr int32_t kCallConnected = 2;  // em_CALL_CONNECTED

// The panel's tab strip and the main menu's shortcut bar reach the tab through these links.
[[maybe_unused]] const bool g_linkedConfMix = [] {
    // The links are set during static initialisation, when there may be no tab yet, so each looks
    // the instance up when it is called. Without a tab the refresh does nothing and IsConfAutoMix
    // answers false.
    PageLinks().UpdateConfMixLst = [] {
        if (CConfMixLogic* tab = CConfMixLogic::GetInstance()) tab->RefreshMixList();
    };
    PageLinks().IsConfAutoMix = [] {
        CConfMixLogic* tab = CConfMixLogic::GetInstance();
        return tab != nullptr && tab->IsAutoMix();
    };
    return true;
}();

}  // namespace

// The two mode options are bound to "selectchanged", so the Selected call in ShowMixRunning
// reaches OnOpAutoMix or OnOpManMix through this map, just as a user's choice does.
APPFRAME_BEGIN_MSG_MAP(CConfMixLogic)
MSG_NOTIFY(L"click", ConfMixName(nmCmBtnConfMixStart), OnBtnConfMixStart)
MSG_NOTIFY(L"selectchanged", ConfMixName(nmCmCheckConfMixShortCut), OnCheckConfMixShortCut)
MSG_NOTIFY(L"itemselect", ConfMixName(nmCmMixList), OnMixListClick)
MSG_NOTIFY(L"click", ConfMixName(nmCmBtnMixSelOK), OnBtnMixSelRoomOK)
MSG_NOTIFY(L"click", ConfMixName(nmCmBtnMixSelAll), OnBtnMixSelAll)
MSG_NOTIFY(L"click", ConfMixName(nmCmBtnMixSelCancel), OnBtnMixSelCancel)
MSG_NOTIFY(L"selectchanged", ConfMixName(nmCmBtnConfDovSel), OnCheckMixConfItem)
MSG_NOTIFY(L"textchanged", ConfMixName(nmCmEdtMixSearch), OnMixSearchEditChange)
MSG_NOTIFY(L"click", ConfMixName(nmCmBtnAddMix), OnBtnAddMix)
MSG_NOTIFY(L"click", ConfMixName(nmCmBtnDelMix), OnBtnMixDel)
MSG_NOTIFY(L"selectchanged", ConfMixName(nmCmOpAutoMix), OnOpAutoMix)
MSG_NOTIFY(L"selectchanged", ConfMixName(nmCmOpManMix), OnOpManMix)
MSG_WNDMSG(UI_CONF_MIX_STATE_NTY, OnConfMixStateNty)
MSG_WNDMSG(UI_CONF_MIX_IND, OnConfMixInd)
MSG_WNDMSG(UI_MIX_FIX_IND, OnMixFixInd)
MSG_WNDMSG(UI_REFRESH_DOV_LIST, OnRefreshDovLstNotify)
MSG_WNDMSG(UI_SHORTCUT_CONF_MIX, OnShortCutConfMix)
MSG_WNDMSG(UI_CONF_STATE_NTY, OnConfStateNotify)
MSG_WNDMSG(UI_CLOUD_CONF_MIX_NTY, OnConfMixNotify)
MSG_WNDMSG(UI_START_CONF_MIX_RSP, OnStartConfMixRes)
APPFRAME_END_MSG_MAP()

CConfMixLogic::CConfMixLogic(IConfMixServices& services) : m_services(services) {}

// ---- helpers ----------------------------------------------------------------------------------

bool CConfMixLogic::InConf() {
    TWQDovConfStatus status{};
    m_services.GetConfStatus(status);
    // Only the connected state counts; a call in any other state is outside a conference for this
    // tab.
    return static_cast<int32_t>(status.emState) == kCallConnected;
}

DuiLib::CControlUI* CConfMixLogic::Find(EmConfMixName name) {
    return AppFrame::FindControl(GetPaintManager(), ConfMixName(name));
}

DuiLib::COptionUI* CConfMixLogic::Option(EmConfMixName name) {
    DuiLib::CControlUI* c = Find(name);
    // GetInterface answers null for a control of another kind, so a skin with the wrong type under
    // this name is handled like a missing control. MixList and SelList work the same way.
    return c != nullptr ? static_cast<DuiLib::COptionUI*>(c->GetInterface(L"Option")) : nullptr;
}

DuiLib::CListUI* CConfMixLogic::MixList() {
    DuiLib::CControlUI* c = Find(nmCmMixList);
    return c != nullptr ? static_cast<DuiLib::CListUI*>(c->GetInterface(L"List")) : nullptr;
}

DuiLib::CTouchListUI* CConfMixLogic::SelList() {
    DuiLib::CControlUI* c = Find(nmCmMixDovConfList);
    return c != nullptr ? static_cast<DuiLib::CTouchListUI*>(c->GetInterface(L"TouchList"))
                        : nullptr;
}

void CConfMixLogic::AddLog(const std::wstring& text) {
    CallPageLink(PageLinks().AddMsg, text, false);
}

TUrlMixInfo CConfMixLogic::ServerMixInfo() {
    TUrlMixInfo mix;
    // Cleared first, so without the server client the caller gets mode 0, which OnConfMixNotify
    // reads as no mix.
    mix.Clear();
    if (CUrlConfCtrlIF* server = m_services.ServerConfCtrl()) server->GetMixInfo(&mix);
    return mix;
}

TUrlMtInfo CConfMixLogic::ServerSpeaker() {
    TUrlMtInfo mt;
    QvxZeroRecord(mt);
    if (CUrlConfCtrlIF* server = m_services.ServerConfCtrl()) server->GetSpeakerMt(&mt);
    return mt;
}

TUrlVadInfo CConfMixLogic::ServerVad() {
    TUrlVadInfo vad{};
    if (CUrlConfCtrlIF* server = m_services.ServerConfCtrl()) server->GetVadState(&vad);
    return vad;
}

TUrlConfMtId CConfMixLogic::ConfAddress() {
    TQemConfInfo conf;
    // Outside a conference the address stays empty and the server refuses it.
    (void)m_services.GetQemConfInfo(conf);
    TUrlConfMtId id;
    QvxZeroRecord(id);
    // Cut to 48 characters, the same limit OnConfMixNotify applies to endpoint ids. A shorter
    // number passes whole.
    QvxSetText(id.achConfId, QvxFieldText(conf.m_achConfE164).substr(0, 48));
    return id;
}

// Brings the tab's controls in line with the mix. While one runs both mode options are locked, so
// the mode cannot change under it; when none runs the selected option is left alone and stays the
// choice for the next start.
void CConfMixLogic::ShowMixRunning(bool bRunning, bool bSmart) {
    if (bRunning) {
        // With the notification: the option's own handler applies its case and tells the menu.
        if (DuiLib::COptionUI* op = Option(bSmart ? nmCmOpAutoMix : nmCmOpManMix))
            op->Selected(true, true);
    }
    if (DuiLib::CControlUI* btn = Find(nmCmBtnConfMixStart)) {
        btn->SetAttribute(L"pushedimage", bRunning ? kMixStopNormalImage : kMixStartNormalImage);
        btn->SetAttribute(L"normalimage", bRunning ? kMixStopSelectImage : kMixStartSelectImage);
    }
    AppFrame::SetControlEnabled(!bRunning, GetPaintManager(), ConfMixName(nmCmOpManMix));
    AppFrame::SetControlEnabled(!bRunning, GetPaintManager(), ConfMixName(nmCmOpAutoMix));
}

void CConfMixLogic::ShowTicks() {
    // Draws from the ticks and from m_bSelAll, so both must be settled before the call.
    ShowPickerTicks(GetPaintManager(), ConfMixName(nmCmBtnMixSelAll), ConfMixName(nmCmBtnMixSelOK),
                    m_ticks, m_bSelAll);
}

void CConfMixLogic::SetSelAllText(bool bUnselect) {
    ShowSelAllCaption(GetPaintManager(), ConfMixName(nmCmBtnMixSelAll), bUnselect);
}

// ---- the mix list -----------------------------------------------------------------------------

void CConfMixLogic::UpdateMixLst(std::vector<std::string> vecIds) {
    const bool bInConf = InConf();
    DuiLib::CListUI* list = MixList();
    if (list == nullptr) return;
    // The old rows go before the conference check, so that outside a conference the list ends up
    // empty.
    list->RemoveAll();
    if (!bInConf) return;
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    AppFrame::IControlFactory* factory = AppFrame::IControlFactory::GetInstance();
    for (size_t i = 0; i < vecIds.size() && factory != nullptr; ++i) {
        // Names and online state come from the endpoints last fetched into m_pConfMt, so a redraw
        // is only as recent as that fetch.
        auto mt = std::find_if(m_pConfMt->begin(), m_pConfMt->end(), [&](const TUrlMtInfo& m) {
            return QvxFieldText(m.achMtId) == vecIds[i];
        });
        // An id without endpoint gets no row; the later rows' numbers still count it.
        if (mt == m_pConfMt->end()) continue;
        DuiLib::CControlUI* row = factory->CreateControl(ConfMixName(nmCmMixListItem));
        if (row == nullptr) break;
        // The list owns a row only once Add has accepted it; a refused one must be deleted here or
        // it would leak.
        if (!list->Add(row)) {
            delete row;
            break;
        }
        // An online endpoint keeps the layout's colour.
        if (mt->wOnline == 0) row->SetAttribute(L"bkcolor", kMixOfflineBkColor);
        (void)AppFrame::SetControlText(GbkFieldText(mt->achAlias), pm, ConfMixName(nmCmLbMixName),
                                       row);
        // The number is the id's place, not the row's: for ids A, B, C with B unknown, the rows
        // show 1 and 3. OnMixListClick relies on this to get from a row back to its entry.
        AppFrame::SetControlText(std::to_wstring(i + 1), pm, ConfMixName(nmCmLbMixNum), row);
    }
    AppFrame::SetControlEnabled(!m_vecMixSel.empty(), pm, ConfMixName(nmCmBtnDelMix));
}

void CConfMixLogic::RefreshMixList() {
    // Must come before the redraw, because UpdateMixLst enables the delete button according to the
    // pending selection.
    m_vecMixSel.clear();
    UpdateMixLst(m_vecMixMember);
}

bool CConfMixLogic::OnMixListClick(DuiLib::TNotifyUI& msg) {
    DuiLib::CListUI* list = MixList();
    // Narrowed to 32 bits and then made signed, so an index of 0xFFFFFFFF becomes -1 and fails the
    // range check below.
    const auto index = static_cast<int>(static_cast<unsigned>(msg.wParam));
    DuiLib::CControlUI* row = list != nullptr && index >= 0 && index < list->GetCount()
                                  ? list->GetItemAt(index)
                                  : nullptr;
    if (row == nullptr) return false;
    // The row stands for the entry whose place its number shows.
    const std::wstring num =
        AppFrame::GetControlText(GetPaintManager(), ConfMixName(nmCmLbMixNum), row);
    size_t place = 0;
    // Builds the number digit by digit: "12" gives 1, then 12. The size is compared before each
    // multiplication, so a long run of digits is refused before it can overflow. With 20 entries,
    // "999" goes to 9, then 99, and is refused at the third digit.
    for (wchar_t ch : num) {
        if (ch < L'0' || ch > L'9' || place > m_vecMixMember.size()) return false;
        place = place * 10 + static_cast<size_t>(ch - L'0');
    }
    // An empty label leaves 0, which is no entry because the numbers start at 1; the same offset
    // explains the place - 1 below.
    if (place == 0 || place > m_vecMixMember.size()) return false;
    // Replaces the earlier pick, so at most one member is selected through this list.
    m_vecMixSel.assign(1, m_vecMixMember[place - 1]);
    AppFrame::SetControlEnabled(true, GetPaintManager(), ConfMixName(nmCmBtnDelMix));
    return true;
}

bool CConfMixLogic::IsAutoMix() {
    DuiLib::COptionUI* op = Option(nmCmOpAutoMix);
    return op != nullptr && op->IsSelected();
}

// ---- mix state --------------------------------------------------------------------------------

bool CConfMixLogic::OnConfMixStateNty(DuiLib::WPARAM /*wParam*/, DuiLib::LPARAM /*lParam*/,
                                      bool& /*bHandled*/) {
    // Taken before GetAudMixInfo writes over the record, since the old mode is needed for the
    // comparison below. Without the terminal's controller the record keeps its last content.
    const bool bWasIdle = m_tAudMixInfo.m_emMode == 0;
    if (CZelConfCtrlIF* zel = m_services.ZelConfCtrl()) zel->GetAudMixInfo(m_tAudMixInfo);
    const bool bRunning = m_tAudMixInfo.m_emMode != 0;
    ShowMixRunning(bRunning, static_cast<int32_t>(m_tAudMixInfo.m_emMode) == 1);
    // Idle before and after means the list has not been affected, so the redraw, which would drop
    // the user's pick, is skipped. A change from mode 2 to 0 still redraws, as bWasIdle is then
    // false.
    if (bWasIdle && !bRunning) return false;
    RefreshMixList();
    return false;
}

bool CConfMixLogic::OnConfMixNotify(DuiLib::WPARAM /*wParam*/, DuiLib::LPARAM /*lParam*/,
                                    bool& /*bHandled*/) {
    const TUrlMixInfo mix = ServerMixInfo();
    const bool bRunning = mix.wMode != 0;
    // Mode 1 selects the smart option; another nonzero mode selects the custom one.
    ShowMixRunning(bRunning, mix.wMode == 1);
    // No mix: the custom list is left for the next start.
    if (!bRunning) return false;
    // While a mix runs the server's members replace the local list, and their order there gives
    // the numbers shown in the rows.
    m_vecMixMember.clear();
    // The count comes from the server, so it is capped at URL_MAX_MEMBERS before it serves as a
    // bound for reading the slots.
    const size_t n = std::min<size_t>(mix.wMemberNum, URL_MAX_MEMBERS);
    for (size_t i = 0; i < n; ++i) {
        // A slot holds at most 48 characters, whether or not the server ended it.
        const std::string_view id = QvxFieldText(mix.aachMtId[i]).substr(0, 48);
        // An empty slot ends the list even if the count goes further: a count of 5 with the third
        // slot empty gives two members.
        if (id.empty()) break;
        m_vecMixMember.emplace_back(id);
    }
    UpdateMixLst(m_vecMixMember);
    return true;
}

// ---- options and shortcut ---------------------------------------------------------------------

bool CConfMixLogic::OnOpManMix(DuiLib::TNotifyUI& /*msg*/) {
    if (GetPaintManager() != nullptr)
        GetPaintManager()->DoCase(ConfMixName(nmCmCaseShowListLayout));
    // The call passes no mode along; IsConfAutoMix answers that from the option itself.
    CallPageLink(PageLinks().UpdateConfMixShortCut);
    return true;
}

bool CConfMixLogic::OnOpAutoMix(DuiLib::TNotifyUI& /*msg*/) {
    // In a smart mix the mixer picks the voices and there are no members to name, so the layout
    // without the list is applied.
    if (GetPaintManager() != nullptr)
        GetPaintManager()->DoCase(ConfMixName(nmCmCaseShowNoListLayout));
    CallPageLink(PageLinks().UpdateConfMixShortCut);
    return true;
}

bool CConfMixLogic::OnCheckConfMixShortCut(DuiLib::TNotifyUI& msg) {
    auto* box = msg.pSender != nullptr
                    ? static_cast<DuiLib::COptionUI*>(msg.pSender->GetInterface(L"Option"))
                    : nullptr;
    // A missing sender, or one that is no option, is reported to the shortcut bar as unchecked.
    const bool bChecked = box != nullptr && box->IsSelected();
    m_services.PostToAllWindows(UI_SHORTCUT_NTY, kConfMixShortCutItem, bChecked ? 1 : 0);
    return true;
}

// ---- reset ------------------------------------------------------------------------------------

bool CConfMixLogic::OnConfStateNotify(DuiLib::WPARAM /*wParam*/, DuiLib::LPARAM /*lParam*/,
                                      bool& /*bHandled*/) {
    // The notice's parameters are not used; the state is asked for again. Changes within a
    // connected conference therefore leave the custom list and the ticks alone.
    if (!InConf()) ResetMixPage();
    return false;
}

void CConfMixLogic::ResetMixPage() {
    ClearSearch();
    m_bSelAll = false;
    m_vecMixMember.clear();
    m_vecMixSel.clear();
    // An empty list and not null, because UpdateMixLst and GetConfMts dereference m_pConfMt
    // without a check.
    m_pConfMt = std::make_shared<const std::vector<TUrlMtInfo>>();
    m_ticks.DropAll();
    m_vecSearchMt.clear();
    ClearSelMtList();
    UpdateMixLst({});
    AppFrame::SetControlVisible(false, GetPaintManager(), ConfMixName(nmCmPageMixSelConfList));
    // The last mix's record goes as well, so the next OnConfMixStateNty compares with a fresh
    // record and not with the mode of the conference that ended.
    m_tAudMixInfo = TWqAudMixInfo();
}
