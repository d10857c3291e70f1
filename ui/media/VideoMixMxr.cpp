// The picture-composition tab's terminal compositors: the broadcast compositors of the
// conference offered by "ComboSelMix" (fed from the terminal session's list), the choice of one
// (switches, style button, channel area), and storing or recalling its layout in the terminal.
#include <algorithm>
#include <string>

#include "app/GbkField.h"
#include "duilib/ComboUI.h"
#include "duilib/ControlUI.h"
#include "duilib/OptionUI.h"
#include "duilib/PaintManagerUI.h"
#include "app/UIMsgDef.h"
#include "protocol/uimsgid.h"
#include "session/qemconfctrlif.h"
#include "ui/media/VideoMixLogic.h"
#include "ui/media/VideoMixServices.h"
#include "uiframe/AppFrame.h"
#include "uiframe/ControlFunctions.h"

namespace {

constexpr int32_t kStatNormal = 2;  // EmBrdMxrStat_Normal: composing
constexpr int32_t kStatBrd = 3;     // EmBrdMxrStat_Brd: composing and broadcast
constexpr wchar_t kComboItem[] = L"ComboItem";
constexpr wchar_t kItemText[] = L"ItemText";

// Status 3 counts as well as 2, because a compositor that is being broadcast is still composing.
// With any other status it is treated as switched off.
bool Composing(const TBrdMxrResNtfy& mxr) {
    const auto stat = static_cast<int32_t>(mxr.m_emStat);
    return stat == kStatNormal || stat == kStatBrd;
}

// Null in gives null out, so a lookup result can be passed straight in and the caller tests once,
// for both a missing control and one that is not a combo.
DuiLib::CComboUI* AsCombo(DuiLib::CControlUI* c) {
    return c != nullptr ? static_cast<DuiLib::CComboUI*>(c->GetInterface(L"Combo")) : nullptr;
}

}  // namespace

// ---- the compositors offered ------------------------------------------------------------------

void CVideoMixLogic::UpdateBrdMxrList() {
    // m_nSelMxr is an index into the list about to be replaced, so the equipment id behind it has
    // to be read first. An index outside the old list gives -1.
    const int oldId = m_nSelMxr >= 0 && static_cast<size_t>(m_nSelMxr) < m_vecBrdMxr.size()
                          ? m_vecBrdMxr[static_cast<size_t>(m_nSelMxr)].m_tEqpInfo.m_byEqpID
                          : -1;
    m_vecBrdMxr = m_services.GetBrdMxrList();
    DuiLib::CComboUI* combo = AsCombo(Find(nmVmComboSelMix));
    if (combo == nullptr) return;
    combo->RemoveAll();
    AppFrame::IControlFactory* factory = AppFrame::IControlFactory::GetInstance();
    for (const TBrdMxrResNtfy& mxr : m_vecBrdMxr) {
        DuiLib::CControlUI* row = factory != nullptr ? factory->CreateControl(kComboItem) : nullptr;
        if (row == nullptr) break;
        // A row the combo refuses is still owned here and must be deleted. The loop stops instead
        // of skipping the entry, because a combo index is used directly as an index into
        // m_vecBrdMxr and a gap would shift every later row.
        if (!combo->Add(row)) {
            delete row;
            break;
        }
        AppFrame::SetControlText(GbkFieldText(mxr.m_tEqpInfo.m_szEqpAlias, kBrdMxrAliasChars),
                                 GetPaintManager(), kItemText, row);
    }
    // The chosen compositor stays chosen by its equipment id; gone, nothing is chosen.
    const auto it = std::find_if(m_vecBrdMxr.begin(), m_vecBrdMxr.end(), [oldId](const auto& m) {
        // An oldId of -1 means there was no earlier choice, and it must match no entry.
        return oldId >= 0 && m.m_tEqpInfo.m_byEqpID == oldId;
    });
    // For example, with ids 4, 7, 9 and index 1 chosen, oldId is 7. A new list of 7, 9 gives index
    // 0, and a new list of 4, 9 gives -1.
    m_nSelMxr = it != m_vecBrdMxr.end() ? static_cast<int32_t>(it - m_vecBrdMxr.begin()) : -1;
    // m_nSelMxr already holds this index, so if the selection is reported to OnComboSelMix, it
    // sees no change there and the style being edited is not reset.
    if (m_nSelMxr >= 0) combo->SelectItem(m_nSelMxr);
    DoPageCase(m_nSelMxr == -1 ? nmVmCaseVidMixNoSelMix : nmVmCaseVidMixSelMix);
}

// The message parameters are not used, since the whole list is fetched again.
bool CVideoMixLogic::OnBrdMxrNty(DuiLib::WPARAM /*wParam*/, DuiLib::LPARAM /*lParam*/,
                                 bool& /*bHandled*/) {
    UpdateBrdMxrList();
    return true;
}

// ---- the choice -------------------------------------------------------------------------------

void CVideoMixLogic::UpdateMxrSwitches() {
    DuiLib::COptionUI* open = static_cast<DuiLib::COptionUI*>(
        Find(nmVmCheckOpenVidMix) != nullptr ? Find(nmVmCheckOpenVidMix)->GetInterface(L"Option")
                                             : nullptr);
    DuiLib::COptionUI* broadcast =
        static_cast<DuiLib::COptionUI*>(Find(nmVmCheckMixBroadcast) != nullptr
                                            ? Find(nmVmCheckMixBroadcast)->GetInterface(L"Option")
                                            : nullptr);
    // Both switches are needed. Without either one, neither the page, the shared composing flag
    // nor the other windows are touched.
    if (open == nullptr || broadcast == nullptr) return;
    const bool bOn = Composing(m_tCurMxr);
    open->SelectedNoMsg(bOn);
    broadcast->SelectedNoMsg(static_cast<int32_t>(m_tCurMxr.m_emStat) == kStatBrd);
    DoPageCase(bOn ? nmVmCaseVidMixOn : nmVmCaseVidMixOff);
    // The flag is set before the message is posted, so a window that handles the message can
    // already read the new state.
    m_services.SetVidMixOn(bOn ? 1 : 0);
    m_services.PostToAllWindows(UI_VID_MIX_STATUS_NTY, 0, 0);
    // An automatic compositor shows the fixed automatic name, whatever style number its record
    // carries.
    if (m_tCurMxr.m_bMxrAuto != 0) {
        AppFrame::SetControlText(kVidMixAutoName, GetPaintManager(),
                                 VideoMixName(nmVmBtnChooseMixStyle));
        return;
    }
    const auto it = std::find_if(m_vecMixStyle.begin(), m_vecMixStyle.end(), [this](const auto& s) {
        return s.emStyle == m_tCurMxr.m_tMxrStyle.m_emMxrStyle;
    });
    // A style that is not in m_vecMixStyle leaves the button's caption as it was.
    if (it != m_vecMixStyle.end())
        AppFrame::SetControlText(it->achName, GetPaintManager(),
                                 VideoMixName(nmVmBtnChooseMixStyle));
}

bool CVideoMixLogic::OnComboSelMix(DuiLib::TNotifyUI& msg) {
    const auto index = static_cast<int32_t>(msg.wParam);
    // Picking the same entry again skips the reload, so style changes not yet stored are kept.
    if (index != m_nSelMxr) {
        m_nSelMxr = index;
        if (index < 0 || static_cast<size_t>(index) >= m_vecBrdMxr.size()) return false;
        m_tCurMxr = m_vecBrdMxr[static_cast<size_t>(index)];
        UpdateMxrSwitches();
        // m_tMxrStyle and m_bAutoMxr are the working copies that OnBtnSaveMxrCfg sends, while
        // m_tCurMxr keeps the record as listed. Both are replaced before the channel area is
        // rebuilt, so the rebuild cannot meet values of the previous compositor.
        m_tMxrStyle = m_tCurMxr.m_tMxrStyle;
        m_bAutoMxr = static_cast<uint32_t>(m_tCurMxr.m_bMxrAuto);
        RebuildByTermStyle(m_tMxrStyle.m_emMxrStyle);
    }
    DoPageCase(m_nSelMxr == -1 ? nmVmCaseVidMixNoSelMix : nmVmCaseVidMixSelMix);
    return true;
}

// ---- stored configurations --------------------------------------------------------------------

bool CVideoMixLogic::CheckMxrChosen() {
    // This test comes first because m_tCurMxr can still hold the previous compositor after the
    // choice is gone, so its status alone proves nothing.
    if (m_nSelMxr == -1) {
        m_services.ShowMessageBox(L"请先选择画面合成器");
        return false;
    }
    if (!Composing(m_tCurMxr)) {
        m_services.ShowMessageBox(L"请先开启画面合成器");
        return false;
    }
    return true;
}

// The conference and equipment come from the chosen record, but the style comes from the working
// copy, so what is stored is the layout as edited on the page.
bool CVideoMixLogic::OnBtnSaveMxrCfg(DuiLib::TNotifyUI& /*msg*/) {
    if (!CheckMxrChosen()) return false;
    TBrdMxrResNtfy cfg;
    cfg.m_wConfID = m_tCurMxr.m_wConfID;
    cfg.m_tEqpInfo = m_tCurMxr.m_tEqpInfo;
    cfg.m_tMxrStyle = m_tMxrStyle;
    // Automatic mode is sent as style 0. Only the outgoing copy is changed, so m_tMxrStyle keeps
    // its own style.
    if (m_bAutoMxr != 0) cfg.m_tMxrStyle.m_emMxrStyle = static_cast<EMMxrStyle>(0);
    // The terminal's notice updates the page; a lost post changes nothing here.
    if (CQemConfCtrlIF* qem = m_services.QemConfCtrl()) (void)qem->SaveMxrCfg(&cfg);
    return true;
}

// Recalling sends only the compositor's equipment record. The working style is neither sent nor
// changed here.
bool CVideoMixLogic::OnBtnCallMxrCfg(DuiLib::TNotifyUI& /*msg*/) {
    if (!CheckMxrChosen()) return false;
    const TEqpInfo eqp = m_tCurMxr.m_tEqpInfo;
    // The terminal's notice updates the page; a lost post changes nothing here.
    if (CQemConfCtrlIF* qem = m_services.QemConfCtrl()) (void)qem->CallMxrCfgReq(&eqp);
    return true;
}
