// The create-conference page's template settings (name, masked password, quality and four
// switches written back into the conference record) and saving the record as a personal
// template, new or over one of the same name.
#include <cstring>
#include <string>

#include "app/GbkField.h"
#include "duilib/ComboUI.h"
#include "duilib/ControlUI.h"
#include "duilib/EditUI.h"
#include "duilib/OptionUI.h"
#include "duilib/PaintManagerUI.h"
#include "ui/conference/CreateConfLogic.h"
#include "ui/conference/CreateConfServices.h"
#include "uiframe/ControlFunctions.h"
#include "win32/codepage.h"

namespace {

constexpr wchar_t kTempExists[] = L"该模板已存在，是否覆盖已有模板或重命名后保存为新模板？";
constexpr wchar_t kOverwrite[] = L"覆盖已有";
constexpr wchar_t kRename[] = L"重命名";

// A switch of the settings view: its check box, its field and the field's value when checked.
struct TSwitch {
    EmCreateConfName box;
    uint16_t TUrlTempHead::*field;
    uint16_t wChecked;
    bool bAnyOn;  // any value but 0 shows the box checked
};

constexpr TSwitch kSwitches[] = {
    {nmCcCheckConfNoVisible, &TUrlTempHead::wSafeConf, 1, true},
    {nmCcCheckConfNoDisturb, &TUrlTempHead::wClosedConf, 1, true},
    {nmCcCheckAES, &TUrlTempHead::wEncryptedType, 2, false},
    {nmCcCheckPortConf, &TUrlTempHead::wConfType, 1, false},
};

bool IsChecked(const TSwitch& s, uint16_t value) {
    return s.bAnyOn ? value != 0 : value == s.wChecked;
}

DuiLib::COptionUI* Option(DuiLib::CPaintManagerUI* pm, EmCreateConfName name) {
    DuiLib::CControlUI* c = AppFrame::FindControl(pm, CreateConfName(name));
    return c != nullptr ? static_cast<DuiLib::COptionUI*>(c->GetInterface(L"Option")) : nullptr;
}

// The field's bytes equal the text in GBK as the field would hold it.
template <size_t N>
bool SameGbk(const char (&achField)[N], std::wstring_view text) {
    char ach[N];
    SetGbkField(ach, text);
    return std::strncmp(ach, achField, N) == 0;
}

}  // namespace

void CCreateConfLogic::ShowTempSettings() {
    DuiLib::CPaintManagerUI* pm = Pm();
    // The view is shown first: the kit selects only the items of a shown combo.
    DoCase(nmCcCasePageTempEdit);
    const TUrlTempHead& head = m_tConfTemp.tHead;
    AppFrame::SetControlText(GbkFieldText(head.achName), pm, CreateConfName(nmCcEditTempName));
    // The password is shown masked only (the layout's edit is a password edit).
    if (DuiLib::CControlUI* c = AppFrame::FindControl(pm, CreateConfName(nmCcEditConfPwd))) {
        if (auto* pwd = static_cast<DuiLib::CEditUI*>(c->GetInterface(L"Edit")))
            pwd->SetPasswordMode(true);
        c->SetText(GbkFieldText(head.achPassword));
    }
    if (DuiLib::CComboUI* quality = Combo(nmCcComboConfQuality))
        quality->SelectItem(VideoQualityIndex(m_tConfTemp.atVideoFormat[0]));
    for (const TSwitch& s : kSwitches)
        if (DuiLib::COptionUI* box = Option(pm, s.box))
            box->SelectedNoMsg(IsChecked(s, head.*s.field));
}

bool CCreateConfLogic::OnBtnOKModify(DuiLib::TNotifyUI& /*msg*/) {
    DuiLib::CPaintManagerUI* pm = Pm();
    TUrlTempHead& head = m_tConfTemp.tHead;
    bool changed = false;
    const std::wstring name = AppFrame::GetControlText(pm, CreateConfName(nmCcEditTempName));
    if (!SameGbk(head.achName, name)) {
        SetGbkField(head.achName, name);
        changed = true;
    }
    const std::wstring password = AppFrame::GetControlText(pm, CreateConfName(nmCcEditConfPwd));
    if (!SameGbk(head.achPassword, password)) {
        SetGbkField(head.achPassword, password);
        changed = true;
    }
    DuiLib::CComboUI* quality = Combo(nmCcComboConfQuality);
    const int q = quality != nullptr ? quality->GetCurSel() : -1;
    if (q >= 0 && q <= 3 && VideoQualityIndex(m_tConfTemp.atVideoFormat[0]) != q) {
        SetVideoQuality(m_tConfTemp.atVideoFormat[0], q);
        changed = true;
    }
    for (const TSwitch& s : kSwitches) {
        DuiLib::COptionUI* box = Option(pm, s.box);
        if (box == nullptr) continue;
        const uint16_t value = box->IsSelected() ? s.wChecked : 0;
        if (head.*s.field != value) {
            head.*s.field = value;
            changed = true;
        }
    }
    if (changed) AppFrame::SetControlText(name, pm, CreateConfName(nmCcEditName));
    DoCase(nmCcCasePageNormal);
    return true;
}

bool CCreateConfLogic::OnBtnCancelModify(DuiLib::TNotifyUI& /*msg*/) {
    DoCase(nmCcCasePageNormal);
    return true;
}

bool CCreateConfLogic::OnBtnSaveTemp(DuiLib::TNotifyUI& /*msg*/) {
    std::wstring name;
    if (!ReadConfName(name)) return false;
    if (!m_services.HasTempServer()) return false;
    char achName[sizeof m_tConfTemp.tHead.achName];
    SetGbkField(achName, name);
    bool exists = false;
    for (const TUrlPersonTemp& t : m_services.GetPersonTempList()) {
        if (std::strncmp(t.tHead.achName, achName, sizeof achName) != 0) continue;
        std::memcpy(m_tConfTemp.tHead.achTemplateId, t.tHead.achTemplateId,
                    sizeof m_tConfTemp.tHead.achTemplateId);
        exists = true;
        break;
    }
    uint32_t dwDuration = 0;
    if (!ReadDuration(dwDuration)) return false;
    if (exists && !m_services.ShowConfMessageBox(kTempExists, true, kOverwrite, kRename))
        return true;  // "重命名": nothing is sent; the operator renames and saves again
    std::memcpy(m_tConfTemp.tHead.achName, achName, sizeof achName);
    m_tConfTemp.wDuration = static_cast<uint16_t>(dwDuration);
    // The server takes every text in UTF-8; the page keeps its record in GBK.
    const TUrlPersonTemp sent = ServerCopy(m_tConfTemp, name);
    if (exists)
        m_services.ModifyPersonTemp(sent);
    else
        m_services.CreatePersonTemp(sent);
    return true;
}
