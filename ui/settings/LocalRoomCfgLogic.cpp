// The local room settings page: the message map, the parameter tab (name and number,
// network, NAT, compatible display), the room record and account notices, the
// self-inspection box and the disconnect.
#include "ui/settings/LocalRoomCfgLogic.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/AddressField.h"
#include "app/GbkField.h"
#include "app/LogicRegistry.h"
#include "app/PageHandlers.h"
#include "app/UIMsgDef.h"
#include "app/UIUtility.h"
#include "duilib/EditUI.h"
#include "duilib/ListUI.h"
#include "duilib/OptionUI.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/SlideTabLayoutUI.h"
#include "protocol/uimsgid.h"
#include "session/addrbook.h"
#include "session/ftpctrl.h"
#include "ui/settings/LocalRoomCfgServices.h"
#include "uiframe/ControlFunctions.h"
#include "win32/codepage.h"
#include "win32/window.h"

ZEL_PROVIDE_PAGE(CLocalRoomCfgLogic, CLocalRoomCfgServices)

namespace {

#define LRC(id) LocalRoomCfgName(id)

constexpr wchar_t kOn[] = L"开启";
constexpr wchar_t kOff[] = L"关闭";
constexpr wchar_t kFix[] = L"修 改";
constexpr wchar_t kCancel[] = L"取 消";
constexpr wchar_t kInConf[] = L"会议中，不能修改会场参数";
constexpr wchar_t kNameEmpty[] = L"会场名称不能为空";
constexpr wchar_t kNameBad[] = L"会场名称不可以包含空格及括号中的任意字符 [ %ls ]";
constexpr wchar_t kBadChars[] = L"; / ? : & = + $，% ^ ——";
constexpr wchar_t kE164Bad[] = L"会场号码不合法，E164号只能包含数字及*,号";
constexpr wchar_t kIpEmpty[] = L"DOV IP地址不能为空";
constexpr wchar_t kIpBad[] = L"DOV IP地址非法";
constexpr wchar_t kIpNotUnicast[] =
    L"IP 地址无效：%u 不是一个有效项，请指定一个介于 1 和 223 之间的数值";
constexpr wchar_t kMaskEmpty[] = L"子网掩码不能为空";
constexpr wchar_t kMaskBad[] = L"子网掩码无效。子网掩码必须是相邻的，请输入有效的掩码";
constexpr wchar_t kHostBad[] = L"IP地址非法";
constexpr wchar_t kGatewayBad[] = L"网关IP地址非法";
constexpr wchar_t kGatewayOutside[] =
    L"默认网关不在由IP地址和子网掩码定义的同一网络段(子网)上,是否保存此配置？";
constexpr wchar_t kNatEmpty[] = L"NAT地址不能为空";
constexpr wchar_t kNatBad[] = L"NAT地址非法";
constexpr wchar_t kSaveDovFailed[] = L"保存会场配置请求发送失败";
constexpr wchar_t kSaveNatFailed[] = L"保存会场NAT请求发送失败";
constexpr wchar_t kSaveVidCutFailed[] = L"保存会场兼容显示请求发送失败";
constexpr wchar_t kSaveEthFailed[] = L"保存会场请求发送失败";
constexpr wchar_t kIpChanging[] = L"修改IP地址将断开连接，请稍等";
constexpr wchar_t kRegFailed[] = L"会场 %ls 注册服务器失败: ";
constexpr wchar_t kRepeatName[] = L"会场名称重复";
constexpr wchar_t kRepeatE164[] = L"会场号码重复";
constexpr wchar_t kRepeatAlias[] = L"注册别名重复";
constexpr wchar_t kVidCutOnFailed[] = L"开启兼容显示失败";
constexpr wchar_t kVidCutOffFailed[] = L"关闭兼容显示失败";
constexpr wchar_t kRestoreOk[] = L"音视频参数已恢复默认值";
constexpr wchar_t kRestoreFailed[] = L"音视频参数恢复默认值失败";
constexpr wchar_t kSwitchingSource[] = L"正在切换视频源，请稍后自检";
constexpr wchar_t kNoAddress[] = L"0.0.0.0";

// The results the terminal's notice carries in lParam. Any value besides these three is reported
// as a repeated alias.
constexpr DuiLib::LPARAM kDovInfoSuccess = 1;
constexpr DuiLib::LPARAM kDovRepeatE164 = 2;
constexpr DuiLib::LPARAM kDovRepeatName = 3;

// The answers of the save's checks. Changed is 0, so they are compared by name and never tested as
// true or false.
constexpr int kChanged = 0;
constexpr int kInvalid = 1;
constexpr int kUnchanged = 2;

// The self-inspection timer and the page it opens the box for; UI thread only.
win32::UINT_PTR g_nSelfInspectionTimer = 0;
// Ticks spent waiting for the main window to reach the left; starts again at 0 with each new
// timer.
uint32_t g_nSelfInspectionRetry = 0;
// Borrowed, not owned. The page's destructor clears it through StopSelfInspectionTimer, so a tick
// never reaches a page that is gone.
CLocalRoomCfgLogic* g_pSelfInspectionPage = nullptr;

// A timer without a window brings only its id, so the page comes from the global. A tick still
// under way after the timer was stopped or replaced carries an old id and is dropped.
void SelfInspectionTimerProc(win32::HWND, win32::UINT, win32::UINT_PTR idEvent, win32::DWORD) {
    if (idEvent == 0 || idEvent != g_nSelfInspectionTimer || g_pSelfInspectionPage == nullptr)
        return;
    g_pSelfInspectionPage->SelfInspectionTick();
}

// The format must hold exactly one %ls, and the result has to fit in 255 characters.
std::wstring Format(const wchar_t* fmt, const wchar_t* arg) {
    wchar_t buf[256];
    std::swprintf(buf, std::size(buf), fmt, arg);
    return buf;
}

// The typed address text normalised ("" stays "").
std::wstring Normalized(std::wstring text) {
    NormalizeIpText(text);
    return text;
}

// The GBK bytes of a field (within the field).
std::string FieldBytes(const char* p, size_t n) {
    return std::string(p, strnlen(p, n));
}

// Writes the text as GBK, cut at the last whole character within nMax bytes, into the
// zeroed field.
template <size_t N>
void SetCutField(char (&field)[N], std::wstring_view text, size_t nMax) {
    // The callers pass a copy of the held record, so a shorter new text would otherwise leave the
    // end of the old one behind it.
    std::memset(field, 0, N);
    // The field keeps the whole characters that fit within nMax bytes.
    (void)SetGbkField(field, std::min(N, nMax + 1), text);
}

}  // namespace

// A group of options shares one handler: those for a logo's place, size and colour go to
// OnLogoOption, those for a banner to OnBannerOption. An option sends selectchanged when it loses
// the selection too, so handlers that act on the chosen one have to ask for its state, as the tab
// handlers do.
APPFRAME_BEGIN_MSG_MAP(CLocalRoomCfgLogic)
MSG_NOTIFY(L"windowcreate", LRC(nmLrcLayout), OnCreate)
MSG_NOTIFY(L"windowinit", LRC(nmLrcLayout), OnInit)
MSG_NOTIFY(L"click", LRC(nmLrcBtnCancleLogo), OnBtnCancleLogo)
MSG_NOTIFY(L"click", LRC(nmLrcBtnSaveLogo), OnBtnSaveLogo)
MSG_NOTIFY(L"click", LRC(nmLrcBtnCancleBanner), OnBtnCancleBanner)
MSG_NOTIFY(L"click", LRC(nmLrcBtnSaveBanner), OnBtnSaveBanner)
MSG_NOTIFY(L"click", LRC(nmLrcBtnOk), OnBtnSave)
MSG_NOTIFY(L"click", LRC(nmLrcBtnFixOrCancel), OnBtnFixOrCancel)
MSG_NOTIFY(L"selectchanged", LRC(nmLrcCheckScreen), OnCheckScreenSel)
MSG_NOTIFY(L"selectchanged", LRC(nmLrcCheckIsNAT), OnCheckIsNAT)
MSG_NOTIFY(L"selectchanged", LRC(nmLrcTabLogo), OnTabLogo)
MSG_NOTIFY(L"selectchanged", LRC(nmLrcTabBanner), OnTabBanner)
MSG_NOTIFY(L"selectchanged", LRC(nmLrcTabParam), OnTabParam)
MSG_NOTIFY(L"itemselect", LRC(nmLrcLogoList), OnScreenLogoItemClick)
MSG_NOTIFY(L"itemselect", LRC(nmLrcBannerList), OnScreenBannerItemClick)
MSG_NOTIFY(L"selectchanged", LRC(nmLrcOpLT), OnLogoOption)
MSG_NOTIFY(L"selectchanged", LRC(nmLrcOpMT), OnLogoOption)
MSG_NOTIFY(L"selectchanged", LRC(nmLrcOpRT), OnLogoOption)
MSG_NOTIFY(L"selectchanged", LRC(nmLrcOpLB), OnLogoOption)
MSG_NOTIFY(L"selectchanged", LRC(nmLrcOpMB), OnLogoOption)
MSG_NOTIFY(L"selectchanged", LRC(nmLrcOpRB), OnLogoOption)
MSG_NOTIFY(L"selectchanged", LRC(nmLrcOpFontBig), OnLogoOption)
MSG_NOTIFY(L"selectchanged", LRC(nmLrcOpFontMid), OnLogoOption)
MSG_NOTIFY(L"selectchanged", LRC(nmLrcOpFontSmall), OnLogoOption)
MSG_NOTIFY(L"selectchanged", LRC(nmLrcOpColorRed), OnLogoOption)
MSG_NOTIFY(L"selectchanged", LRC(nmLrcOpColorBlue), OnLogoOption)
MSG_NOTIFY(L"selectchanged", LRC(nmLrcOpColorYellow), OnLogoOption)
MSG_NOTIFY(L"selectchanged", LRC(nmLrcOpColorBlack), OnLogoOption)
MSG_NOTIFY(L"selectchanged", LRC(nmLrcOpColorGreen), OnLogoOption)
MSG_NOTIFY(L"selectchanged", LRC(nmLrcOpStyle1), OnBannerOption)
MSG_NOTIFY(L"selectchanged", LRC(nmLrcOpStyle2), OnBannerOption)
MSG_NOTIFY(L"selectchanged", LRC(nmLrcOpStyle3), OnBannerOption)
MSG_NOTIFY(L"selectchanged", LRC(nmLrcOpStyle4), OnBannerOption)
MSG_NOTIFY(L"selectchanged", LRC(nmLrcOpStyle5), OnBannerOption)
MSG_NOTIFY(L"selectchanged", LRC(nmLrcOpFullTrans), OnBannerOption)
MSG_NOTIFY(L"selectchanged", LRC(nmLrcOpSemiTrans), OnBannerOption)
MSG_NOTIFY(L"selectchanged", LRC(nmLrcOpNoTrans), OnBannerOption)
MSG_NOTIFY(L"selectchanged", LRC(nmLrcOpBannerFontBig), OnBannerOption)
MSG_NOTIFY(L"selectchanged", LRC(nmLrcOpBannerFontMid), OnBannerOption)
MSG_NOTIFY(L"selectchanged", LRC(nmLrcOpBannerFontSmall), OnBannerOption)
MSG_NOTIFY(L"selectchanged", LRC(nmLrcOpBannerColorRed), OnBannerOption)
MSG_NOTIFY(L"selectchanged", LRC(nmLrcOpBannerColorBlue), OnBannerOption)
MSG_NOTIFY(L"selectchanged", LRC(nmLrcOpBannerColorYellow), OnBannerOption)
MSG_NOTIFY(L"selectchanged", LRC(nmLrcOpBannerColorBlack), OnBannerOption)
MSG_NOTIFY(L"selectchanged", LRC(nmLrcOpBannerColorGreen), OnBannerOption)
MSG_WNDMSG(UI_DISCONNECT, OnDisconnect)
MSG_WNDMSG(UI_NAT_INFO_NTY, UpdateNatInfo)
MSG_WNDMSG(UI_ETHNET_INFO_NTY, UpdateEthnetInfo)
MSG_WNDMSG(UI_DOV_INFO_NTY, OnDovInfoNotify)
MSG_WNDMSG(UI_MAIN_ROOM_NTY, OnMainRoomNotify)
MSG_WNDMSG(UI_UPLOAD_LOGO_PROGRESS, OnUploadLogoProgress)
MSG_WNDMSG(UI_UPLOAD_BANNER_SELF_INSPECTION_PROGRESS, OnUploadBannerProgressSelfInspection)
MSG_WNDMSG(UI_UPLOAD_BANNER_PROGRESS, OnUploadBannerProgress)
MSG_WNDMSG(UI_LOGO_IND, OnLogoInd)
MSG_WNDMSG(UI_LOGO_NTY, OnLogoNty)
MSG_WNDMSG(UI_BANNER_IND, OnBannerInd)
MSG_WNDMSG(UI_BANNER_NTY, OnBannerNty)
MSG_WNDMSG(UI_VID_CUT_LINE_IND, OnVidCutLineInd)
MSG_WNDMSG(DuiLib::UI_EDIT_SET_FOCUS, OnEditSetFocus)
MSG_WNDMSG(UI_SET_ZV_FTP_RSP, OnSetZvFtpRsp)
MSG_WNDMSG(UI_CLOUD_SERVER_IND, OnCloudServerInd)
MSG_WNDMSG(UI_SET_ACCOUNT_INFO, OnSetAccountInfo)
MSG_WNDMSG(UI_SELF_INSPECTION_IND, OnSelfInspectionInd)
MSG_WNDMSG(UI_RESTORE_VIDEO_TYPE_DEFAULT_CFG_IND, OnRestoreVideoTypeDefaultCfgInd)
APPFRAME_END_MSG_MAP()

CLocalRoomCfgLogic::CLocalRoomCfgLogic(ILocalRoomCfgServices& services)
    : m_services(services),
      m_cLogoFtp(services.NewFtpClient()),
      m_cBannerFtp(services.NewFtpClient()) {}

CLocalRoomCfgLogic::~CLocalRoomCfgLogic() {
    // The timer is shared by all pages of this class, so it is stopped only when it was started
    // for this one.
    if (g_pSelfInspectionPage == this) StopSelfInspectionTimer();
    // The clients join their workers before the page's state goes.
    m_cLogoFtp.reset();
    m_cBannerFtp.reset();
}

win32::UINT_PTR CLocalRoomCfgLogic::GetSelfInspectionTimer() {
    return g_nSelfInspectionTimer;
}

// ---- control helpers ------------------------------------------------------------------

std::wstring CLocalRoomCfgLogic::Text(std::wstring_view control) {
    return AppFrame::GetControlText(GetPaintManager(), control);
}

void CLocalRoomCfgLogic::SetText(std::wstring_view control, const std::wstring& text) {
    AppFrame::SetControlText(text, GetPaintManager(), control);
}

void CLocalRoomCfgLogic::SetEnabled(std::wstring_view control, bool bEnabled) {
    AppFrame::SetControlEnabled(bEnabled, GetPaintManager(), control);
}

void CLocalRoomCfgLogic::SetVisible(std::wstring_view control, bool bVisible) {
    AppFrame::SetControlVisible(bVisible, GetPaintManager(), control);
}

bool CLocalRoomCfgLogic::Exists(std::wstring_view control) {
    return AppFrame::FindControl(GetPaintManager(), control) != nullptr;
}

bool CLocalRoomCfgLogic::IsSelected(std::wstring_view check) {
    return AppFrame::IsOptionSelected(GetPaintManager(), check);
}

// The false keeps the option from raising selectchanged, so showing a value of the terminal is not
// taken for a click of the user.
void CLocalRoomCfgLogic::SelectSilently(std::wstring_view option, bool bSelected) {
    if (auto* p =
            dynamic_cast<DuiLib::COptionUI*>(AppFrame::FindControl(GetPaintManager(), option)))
        p->Selected(bSelected, false);
}

// Used after a refused input: the faulty text is selected, and typing replaces it.
void CLocalRoomCfgLogic::SelectAll(std::wstring_view edit) {
    if (auto* p = dynamic_cast<DuiLib::CEditUI*>(AppFrame::FindControl(GetPaintManager(), edit))) {
        p->SetFocus();
        p->SetSelAll();
    }
}

void CLocalRoomCfgLogic::DoCase(std::wstring_view caseName) {
    if (DuiLib::CPaintManagerUI* pm = GetPaintManager()) pm->DoCase(caseName);
}

DuiLib::CListUI* CLocalRoomCfgLogic::List(std::wstring_view name) {
    return dynamic_cast<DuiLib::CListUI*>(AppFrame::FindControl(GetPaintManager(), name));
}

// True means the user has been told and the caller has to stop without changing anything.
bool CLocalRoomCfgLogic::RefuseInConference() {
    if (!m_services.IsInConference()) return false;
    m_services.ShowMessageBox(kInConf, false, {}, {});
    return true;
}

// ---- showing the terminal's values ------------------------------------------------------

void CLocalRoomCfgLogic::UpdateRoomNameInfo() {
    // Shows the page's own copy of the record, not the terminal's, so a caller that wants fresh
    // values loads m_tDovInfo first. Cancelling an edit relies on the copy to bring the old texts
    // back.
    const std::wstring name = GbkFieldText(m_tDovInfo.m_achRoomName);
    const std::wstring e164 = GbkFieldText(m_tDovInfo.m_achE164);
    SetText(LRC(nmLrcLbConfName), name);
    SetText(LRC(nmLrcEdtConfName), name);
    SetText(LRC(nmLrcLbE64), e164);
    SetText(LRC(nmLrcEdtE64), e164);
}

void CLocalRoomCfgLogic::ShowEthnetInfo() {
    const TWQEthnetInfo eth = m_services.GetEthnetInfo();
    const std::pair<EmLocalRoomCfgName, uint32_t> rows[] = {
        {nmLrcLbIP, eth.dwIP}, {nmLrcLbSubnetMask, eth.dwMask}, {nmLrcLbGateWay, eth.dwGateWay}};
    // Each label is followed directly by its edit in EmLocalRoomCfgName, so label + 1 is the edit
    // of the same row. A name put between the two would send the address to the wrong control.
    for (auto [label, value] : rows) {
        const std::wstring text = AddressFieldText(value);
        SetText(LRC(label), text);
        SetText(LRC(static_cast<EmLocalRoomCfgName>(label + 1)), text);  // its edit
    }
}

void CLocalRoomCfgLogic::ShowNatInfo() {
    // A save that changes the IP address disables this button; showing the NAT values, also on the
    // terminal's notice, makes it usable again.
    SetEnabled(LRC(nmLrcBtnFixOrCancel), true);
    const TWQNatCfg nat = m_services.GetNatCfg();
    const std::wstring text = AddressFieldText(nat.dwNatIP);
    SetText(LRC(nmLrcEdtNATIp), text);
    SetText(LRC(nmLrcLbNATIp), text);
    SetText(LRC(nmLrcLbIsNAT), nat.bUsed != 0 ? kOn : kOff);
    SelectSilently(LRC(nmLrcCheckIsNAT), nat.bUsed != 0);
    // Set here as well, because the silent selection above does not run OnCheckIsNAT.
    SetEnabled(LRC(nmLrcEdtNATIp), nat.bUsed != 0);
}

void CLocalRoomCfgLogic::UpdateVidCutLine() {
    const bool bOn = m_services.GetVidCutLine() != 0;
    SetText(LRC(nmLrcLbIsVidCurLine), bOn ? kOn : kOff);
    SelectSilently(LRC(nmLrcCheckIsVidCurLine), bOn);
}

bool CLocalRoomCfgLogic::UpdateNatInfo(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    ShowNatInfo();
    return true;
}

bool CLocalRoomCfgLogic::UpdateEthnetInfo(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    ShowEthnetInfo();
    return true;
}

// ---- window ---------------------------------------------------------------------------

bool CLocalRoomCfgLogic::OnCreate(DuiLib::TNotifyUI& /*msg*/) {
    return PageOnCreate(GetPaintManager(), m_services);
}

bool CLocalRoomCfgLogic::OnEditSetFocus(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    return PageOnEditSetFocus(m_services);
}

bool CLocalRoomCfgLogic::OnMainRoomNotify(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    return PageDoNothing();
}

bool CLocalRoomCfgLogic::OnInit(DuiLib::TNotifyUI& /*msg*/) {
    // Without the record the page shows empty fields.
    (void)m_services.GetDovInfo(m_tDovInfo);
    // Needs the record loaded just above; the network, NAT and display values are asked from the
    // services by their own functions.
    UpdateRoomNameInfo();
    ShowEthnetInfo();
    ShowNatInfo();
    UpdateVidCutLine();
    if (List(LRC(nmLrcLogoList)) == nullptr || List(LRC(nmLrcBannerList)) == nullptr) return true;
    // NOTE: the records start from the terminal's when the page opens after its notices
    // (the page object is made on first use); later notices replace them as usual.
    if (m_mapLogo.empty()) {
        const TWQLogoInfo logo = m_services.GetLogoInfo();
        const TWQShowLogo* rec[] = {&logo.tFirsLogoInfo, &logo.tSecondLogoInfo,
                                    &logo.tThirdLogoInfo};
        // The keys are the screens, counted from 0: the first logo record becomes entry 0, the
        // third entry 2. The shown state is kept in a map of its own, beside the record.
        for (uint16_t i = 0; i < 3; ++i) {
            m_mapLogo[i] = *rec[i];
            m_mapLogoShow[i] = rec[i]->bIsShowLogo != 0;
        }
    }
    if (m_mapBanner.empty()) {
        const TWQBannerInfo banner = m_services.GetBannerInfo();
        const TWQShowBanner* rec[] = {&banner.tFirstBannerInfo, &banner.tSeconfBannerInfo,
                                      &banner.tThirdBannerInfo};
        // Laid out as for the logos, with the banner's own flag for its shown state.
        for (uint16_t i = 0; i < 3; ++i) {
            m_mapBanner[i] = *rec[i];
            m_mapBannerShow[i] = rec[i]->bIsShowBanner != 0;
        }
    }
    BuildScreenList(LRC(nmLrcLogoList));
    BuildScreenList(LRC(nmLrcBannerList));
    UpdateLogoScreenChecks();
    UpdateBannerScreenChecks();
    return true;
}

bool CLocalRoomCfgLogic::OnTabParam(DuiLib::TNotifyUI& msg) {
    auto* opt = dynamic_cast<DuiLib::COptionUI*>(msg.pSender);
    // The option that loses the selection reports too. Without this test its notice could turn the
    // tab back to the one just left.
    if (opt != nullptr && !opt->IsSelected()) return true;
    if (auto* tab = dynamic_cast<DuiLib::CSlideTabLayoutUI*>(
            AppFrame::FindControl(GetPaintManager(), LRC(nmLrcSlideTab))))
        tab->SelectItem(kTabParam);
    // Noted even when the tab control is missing, so the page's idea of the current tab follows
    // the options.
    m_nCurTab = kTabParam;
    return true;
}

bool CLocalRoomCfgLogic::OnTabLogo(DuiLib::TNotifyUI& msg) {
    auto* opt = dynamic_cast<DuiLib::COptionUI*>(msg.pSender);
    // As in OnTabParam, the option being left is ignored.
    if (opt != nullptr && !opt->IsSelected()) return true;
    if (auto* tab = dynamic_cast<DuiLib::CSlideTabLayoutUI*>(
            AppFrame::FindControl(GetPaintManager(), LRC(nmLrcSlideTab))))
        tab->SelectItem(kTabLogo);
    m_nCurTab = kTabLogo;
    return true;
}

bool CLocalRoomCfgLogic::OnTabBanner(DuiLib::TNotifyUI& msg) {
    auto* opt = dynamic_cast<DuiLib::COptionUI*>(msg.pSender);
    if (opt != nullptr && !opt->IsSelected()) return true;
    if (auto* tab = dynamic_cast<DuiLib::CSlideTabLayoutUI*>(
            AppFrame::FindControl(GetPaintManager(), LRC(nmLrcSlideTab))))
        tab->SelectItem(kTabBanner);
    m_nCurTab = kTabBanner;
    return true;
}

bool CLocalRoomCfgLogic::OnCheckIsNAT(DuiLib::TNotifyUI& /*msg*/) {
    // Runs for a click of the user; the typed address stays in the edit while it is disabled.
    SetEnabled(LRC(nmLrcEdtNATIp), IsSelected(LRC(nmLrcCheckIsNAT)));
    return true;
}

// ---- modes ----------------------------------------------------------------------------

void CLocalRoomCfgLogic::EnterEdit() {
    // Changes only the look. The caller has already set m_bEdit, whereas LeaveEdit clears it
    // itself.
    DoCase(LRC(nmLrcCaseSet));
    SetVisible(LRC(nmLrcBtnOk), true);
    SetText(LRC(nmLrcBtnFixOrCancel), kCancel);
}

void CLocalRoomCfgLogic::LeaveEdit() {
    // Cleared here so that a save, a cancel and a disconnect all end in the same state, and the
    // next click on the button starts an edit again.
    m_bEdit = false;
    DoCase(LRC(nmLrcCaseSetCancel));
    SetVisible(LRC(nmLrcBtnOk), false);
    SetText(LRC(nmLrcBtnFixOrCancel), kFix);
}

bool CLocalRoomCfgLogic::OnBtnFixOrCancel(DuiLib::TNotifyUI& /*msg*/) {
    // One button serves both ways, so the flag is turned first and then tells which click this
    // was. A refusal during a conference turns it back; otherwise the next click would count as a
    // cancel.
    m_bEdit = !m_bEdit;
    if (m_bEdit) {
        if (RefuseInConference()) {
            m_bEdit = false;
            return true;
        }
        EnterEdit();
        return true;
    }
    // Cancel: the fields are filled again from the held record and the terminal's present values,
    // so nothing typed survives. This comes before LeaveEdit, which only switches the look back.
    UpdateRoomNameInfo();
    ShowEthnetInfo();
    ShowNatInfo();
    // Only the check is set back, as its label did not change during the edit.
    SelectSilently(LRC(nmLrcCheckIsVidCurLine), m_services.GetVidCutLine() != 0);
    LeaveEdit();
    return true;
}

// ---- the save's checks ----------------------------------------------------------------

int CLocalRoomCfgLogic::CheckRoomNameInput() {
    int result = kUnchanged;
    const std::wstring name = Text(LRC(nmLrcEdtConfName));
    // Compared as GBK bytes, the form the record holds. An unchanged name is not checked at all: a
    // stored "Room A", which the account may have set, does not stop a save of other fields
    // although a typed space is refused.
    if (win32::WideToGbk(name) !=
        FieldBytes(m_tDovInfo.m_achRoomName, sizeof m_tDovInfo.m_achRoomName)) {
        const wchar_t* problem = nullptr;
        std::wstring bad;
        if (name.empty()) {
            problem = kNameEmpty;
        } else if (!IsValidNameText(name)) {
            // Kept in a string outside the branch, because problem points into it until the box
            // has been shown.
            bad = Format(kNameBad, kBadChars);
            problem = bad.c_str();
        }
        if (problem != nullptr) {
            m_services.ShowMessageBox(problem, false, {}, {});
            SelectAll(LRC(nmLrcEdtConfName));
            return kInvalid;
        }
        result = kChanged;
    }
    const std::wstring e164 = Text(LRC(nmLrcEdtE64));
    if (win32::WideToGbk(e164) != FieldBytes(m_tDovInfo.m_achE164, sizeof m_tDovInfo.m_achE164)) {
        // An empty number is allowed and clears the stored one; an empty name is not.
        if (!e164.empty() && !IsValidE164(e164)) {
            m_services.ShowMessageBox(kE164Bad, false, {}, {});
            SelectAll(LRC(nmLrcEdtE64));
            return kInvalid;
        }
        // Either text is enough for a change, since both travel in one record.
        result = kChanged;
    }
    return result;
}

int CLocalRoomCfgLogic::CheckEthnetInput() {
    // A page without these edits has nothing to save here, so the save goes on with its other
    // parts.
    if (!Exists(LRC(nmLrcEdtIP)) || !Exists(LRC(nmLrcEdtSubnetMask)) ||
        !Exists(LRC(nmLrcEdtGateWay)))
        return kUnchanged;
    std::wstring ip = Text(LRC(nmLrcEdtIP));
    std::wstring mask = Text(LRC(nmLrcEdtSubnetMask));
    std::wstring gateway = Text(LRC(nmLrcEdtGateWay));
    if (ip.empty() && mask.empty() && gateway.empty()) return kInvalid;
    // An empty gateway means none. It is turned into the zero address here, so that the steps
    // below know a single form of it.
    if (gateway.empty()) gateway = kNoAddress;
    ip = Normalized(ip);
    mask = Normalized(mask);
    gateway = Normalized(gateway);
    // Shows the reason, selects the field at fault and gives kInvalid, so each check below can
    // refuse in one line.
    auto refuse = [this](const std::wstring& text, EmLocalRoomCfgName edit) {
        m_services.ShowMessageBox(text, false, {}, {});
        SelectAll(LRC(edit));
        return kInvalid;
    };
    if (ip.empty()) return refuse(kIpEmpty, nmLrcEdtIP);
    if (!IsValidAddressField(ip)) return refuse(kIpBad, nmLrcEdtIP);
    // The checks work in host order, where the first number of the address is the top byte and
    // masks can be applied directly. The comparison with the terminal's values further down uses
    // AddressFieldValue, the form of the record's fields.
    const uint32_t hostIp = IpTextToHostOrder(ip);
    if (!CheckUnicastIp(hostIp, nullptr, 0)) {
        const uint32_t first = hostIp >> 24;
        if (first == 127) return refuse(kIpBad, nmLrcEdtIP);
        wchar_t buf[128];
        std::swprintf(buf, std::size(buf), kIpNotUnicast, first);
        return refuse(buf, nmLrcEdtIP);
    }
    if (mask.empty()) return refuse(kMaskEmpty, nmLrcEdtSubnetMask);
    const uint32_t hostMask = IpTextToHostOrder(mask);
    if (hostMask == 0 || !IsValidNetMask(hostMask)) return refuse(kMaskBad, nmLrcEdtSubnetMask);
    // A host address: the host part neither all zeros nor all ones (the broadcast address).
    if (!IsValidHostIp(hostIp, hostMask) || (hostIp & ~hostMask) == ~hostMask)
        return refuse(kHostBad, nmLrcEdtSubnetMask);
    const bool bGateway = gateway != kNoAddress;
    if (bGateway && !IsValidAddressField(gateway)) return refuse(kGatewayBad, nmLrcEdtGateWay);
    const uint32_t hostGateway = bGateway ? IpTextToHostOrder(gateway) : 0;
    if (bGateway && (hostGateway & hostMask) != (hostIp & hostMask)) {
        if (!m_services.ShowMessageBox(kGatewayOutside, true, {}, {})) {
            SelectAll(LRC(nmLrcEdtGateWay));
            return kInvalid;
        }
    }
    const TWQEthnetInfo now = m_services.GetEthnetInfo();
    // No gateway compares as 0, so leaving an unset gateway empty is not a change.
    const bool bSame = AddressFieldValue(ip) == now.dwIP && AddressFieldValue(mask) == now.dwMask &&
                       (bGateway ? AddressFieldValue(gateway) : 0u) == now.dwGateWay;
    return bSame ? kUnchanged : kChanged;
}

int CLocalRoomCfgLogic::CheckNatInput() {
    if (!Exists(LRC(nmLrcEdtNATIp)) || !Exists(LRC(nmLrcCheckIsNAT))) return kUnchanged;
    std::wstring text = Normalized(Text(LRC(nmLrcEdtNATIp)));
    const bool bOn = IsSelected(LRC(nmLrcCheckIsNAT));
    // The address matters only while NAT is on; with NAT off even a malformed text passes.
    if (bOn) {
        const wchar_t* problem = nullptr;
        if (text.empty())
            problem = kNatEmpty;
        else if (!IsValidAddressField(text) || !CheckUnicastIp(IpTextToHostOrder(text), nullptr, 0))
            problem = kNatBad;
        if (problem != nullptr) {
            m_services.ShowMessageBox(problem, false, {}, {});
            SelectAll(LRC(nmLrcEdtNATIp));
            return kInvalid;
        }
    }
    const uint32_t addr = text.empty() ? 0 : AddressFieldValue(text);
    const TWQNatCfg now = m_services.GetNatCfg();
    // The switch is compared first. With NAT off before and after, an edited address is not
    // counted as a change and is not sent.
    if (bOn != (now.bUsed != 0)) return kChanged;
    if (bOn && addr != now.dwNatIP) return kChanged;
    return kUnchanged;
}

int CLocalRoomCfgLogic::CheckVidCutLineInput() {
    if (!Exists(LRC(nmLrcCheckIsVidCurLine))) return kUnchanged;
    // A check has no invalid state, so the save asks for this only after the other checks have
    // passed.
    return IsSelected(LRC(nmLrcCheckIsVidCurLine)) != (m_services.GetVidCutLine() != 0)
               ? kChanged
               : kUnchanged;
}

// ---- the save -------------------------------------------------------------------------

bool CLocalRoomCfgLogic::OnBtnSave(DuiLib::TNotifyUI& /*msg*/) {
    // Asked again although entering the edit asked already, since a conference may have begun in
    // between.
    if (RefuseInConference()) return true;
    // All three checks run before anything is sent, so an invalid field leaves the terminal as it
    // was. Each has already told the user why, and the page stays in edit mode.
    const int name = CheckRoomNameInput();
    if (name == kInvalid) return true;
    const int eth = CheckEthnetInput();
    if (eth == kInvalid) return true;
    const int nat = CheckNatInput();
    if (nat == kInvalid) return true;
    const bool bName = name == kChanged, bEth = eth == kChanged, bNat = nat == kChanged;
    // Says which of the three groups are sent together, and goes along with each of their
    // requests. A change of one group alone keeps kSynInvalid. The test for all three has to come
    // first, since the pairs would match then too. Example: name and address changed but NAT not
    // gives kSynIpAndName for both SetDovInfo and SetEthnet.
    int32_t syn = kSynInvalid;
    if (bName && bNat && bEth)
        syn = kSynAll;
    else if (bName && bNat)
        syn = kSynNameAndNat;
    else if (bNat && bEth)
        syn = kSynIpAndNat;
    else if (bName && bEth)
        syn = kSynIpAndName;

    if (bName) {
        // Starts from the held record, so its other fields go back to the terminal as they came.
        TWQDovInfo info = m_tDovInfo;
        SetCutField(info.m_achRoomName, Text(LRC(nmLrcEdtConfName)), kRoomTextBytes);
        SetCutField(info.m_achE164, Text(LRC(nmLrcEdtE64)), kRoomTextBytes);
        // A request that cannot be sent ends the save before LeaveEdit: the typed values stay for
        // another try, and the later groups are not sent. Groups sent before it are not taken
        // back.
        if (m_services.SetDovInfo(info, syn) != 0) {
            m_services.ShowMessageBox(kSaveDovFailed, false, {}, {});
            return true;
        }
    }
    if (bNat) {
        std::wstring text = Text(LRC(nmLrcEdtNATIp));
        TWQNatCfg cfg{};
        cfg.bUsed = IsSelected(LRC(nmLrcCheckIsNAT)) ? 1 : 0;
        cfg.dwNatIP = AddressFieldValue(text);
        if (m_services.SetNat(cfg, syn) != 0) {
            m_services.AddMsg(kSaveNatFailed);
            return true;
        }
    }
    // Stands outside the combination in syn and is sent on its own. The label is not set here; it
    // follows when the terminal's UI_VID_CUT_LINE_IND runs UpdateVidCutLine.
    if (CheckVidCutLineInput() == kChanged) {
        if (m_services.SetVidCutLine(IsSelected(LRC(nmLrcCheckIsVidCurLine)) ? 1 : 0) != 0) {
            m_services.AddMsg(kSaveVidCutFailed);
            return true;
        }
    }
    // The network goes last, because a new IP address ends the connection over which the other
    // requests travel.
    if (bEth) {
        std::wstring ip = Text(LRC(nmLrcEdtIP));
        std::wstring mask = Text(LRC(nmLrcEdtSubnetMask));
        std::wstring gateway = Text(LRC(nmLrcEdtGateWay));
        TWQEthnetInfo info{};
        info.bEnable = 0;
        info.dwIP = AddressFieldValue(ip);
        info.dwMask = AddressFieldValue(mask);
        info.dwGateWay = AddressFieldValue(gateway);
        // Read before the request, so that the comparison below is with the address from before
        // the change.
        const uint32_t dwOldIp = m_services.GetEthnetInfo().dwIP;
        if (m_services.SetEthnet(info, syn) != 0) {
            m_services.AddMsg(kSaveEthFailed);
            return true;
        }
        // The labels take the typed addresses at once, without waiting for a notice, as the
        // connection may be about to end. A zero gateway is shown as an empty label.
        SetText(LRC(nmLrcLbIP), ip);
        SetText(LRC(nmLrcLbSubnetMask), mask);
        SetText(LRC(nmLrcLbGateWay), gateway == kNoAddress ? std::wstring() : gateway);
        if (info.dwIP != dwOldIp) {
            m_services.ShowMessageBox(kIpChanging, false, {}, {});
            // No new edit until the change has gone through: a disconnect or the next showing of
            // the NAT values enables the button again.
            SetEnabled(LRC(nmLrcBtnFixOrCancel), false);
        }
    } else {
        // Nothing to send, but the edits may hold another spelling of the same address; this puts
        // the terminal's form back.
        ShowEthnetInfo();
    }
    LeaveEdit();
    return true;
}

// ---- terminal and server notices ------------------------------------------------------

bool CLocalRoomCfgLogic::OnDovInfoNotify(DuiLib::WPARAM, DuiLib::LPARAM lParam, bool&) {
    // A notice of failure is reported first, while m_tDovInfo still holds the record from before
    // the refresh, so the message names the room by that name. After that, success and failure
    // take the same path.
    if (lParam != kDovInfoSuccess) {
        const wchar_t* reason = kRepeatAlias;
        if (lParam == kDovRepeatName) reason = kRepeatName;
        if (lParam == kDovRepeatE164) reason = kRepeatE164;
        const std::wstring room = GbkFieldText(m_tDovInfo.m_achRoomName);
        m_services.AddMsg(Format(kRegFailed, room.c_str()) + reason);
        // A refusal of the pair the account gave: it is not sent again.
        if (!m_strAccountSentName.empty() || !m_strAccountSentE164.empty())
            m_bAccountRefused = true;
    }
    // Without the record the page shows empty fields.
    (void)m_services.GetDovInfo(m_tDovInfo);
    UpdateRoomNameInfo();
    // Each notice asks for the account again. Its answer comes as UI_SET_ACCOUNT_INFO to
    // OnSetAccountInfo, which may send a record and so cause the next notice. The circle ends
    // there, once the terminal holds the account's pair or has refused it.
    const std::string user = m_services.GetCloudUserName();
    m_services.GetAccountInfo(user);
    return true;
}

// NOTE: the account's name and number pass the same checks (spaces allowed in the name) and the
// same 32-byte limit as typed ones; each is checked on its own, so an invalid one is traced and
// the room keeps its own while the other still goes. A pair the terminal refused is not sent
// again, which would otherwise loop through the refusal's notice.
bool CLocalRoomCfgLogic::OnSetAccountInfo(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    const TUrlAccountInfo account = m_services.GetAccountInfoData();
    const std::wstring name = GbkFieldText(account.achName);
    const std::wstring e164 = GbkFieldText(account.achE164);
    // A copy of the held record, in which only the accepted fields are replaced; a refused or
    // empty one keeps the room's own value.
    TWQDovInfo info = m_tDovInfo;
    bool bChanged = false;
    if (!name.empty() && win32::WideToGbk(name) != FieldBytes(m_tDovInfo.m_achRoomName,
                                                              sizeof m_tDovInfo.m_achRoomName)) {
        // The server's room names carry spaces ("Room A"); every other character the typed
        // name may not hold is refused here too.
        std::wstring unspaced = name;
        // The spaces are taken out for the check alone: "Room A" is tested as "RoomA" but stored
        // as "Room A".
        std::erase(unspaced, L' ');
        if (IsValidNameText(unspaced)) {
            SetCutField(info.m_achRoomName, name, kRoomTextBytes);
            bChanged = true;
        } else {
            m_services.Trace("account name refused: not a valid room name");
        }
    }
    if (!e164.empty() &&
        win32::WideToGbk(e164) != FieldBytes(m_tDovInfo.m_achE164, sizeof m_tDovInfo.m_achE164)) {
        if (IsValidE164(e164)) {
            SetCutField(info.m_achE164, e164, kRoomTextBytes);
            bChanged = true;
        } else {
            m_services.Trace("account number refused: not a valid E164 number");
        }
    }
    if (!bChanged) return true;
    // Taken after the cut, so these are the bytes the terminal would store. The comparisons below
    // and the pair remembered for a refusal have to use this form, not the account's full text.
    const std::string sentName = FieldBytes(info.m_achRoomName, sizeof info.m_achRoomName);
    const std::string sentE164 = FieldBytes(info.m_achE164, sizeof info.m_achE164);
    // Only the very same pair is held back. As soon as the account gives another name or number,
    // it is sent.
    if (m_bAccountRefused && sentName == m_strAccountSentName && sentE164 == m_strAccountSentE164) {
        m_services.Trace("account name and number not sent again: the terminal refused them");
        return true;
    }
    // A name longer than the limit differs from the stored one each time: 40 bytes from the
    // account against the 32 kept. Only the cut forms are equal, and without this test the pair
    // would be sent again after each notice.
    if (FieldBytes(m_tDovInfo.m_achRoomName, sizeof m_tDovInfo.m_achRoomName) == sentName &&
        FieldBytes(m_tDovInfo.m_achE164, sizeof m_tDovInfo.m_achE164) == sentE164)
        return true;  // the cut pair is what the terminal holds
    // Remembered before the request goes out, so that a refusal arriving in OnDovInfoNotify finds
    // the pair it belongs to. The flag is cleared with it, as it spoke of the earlier pair.
    m_strAccountSentName = sentName;
    m_strAccountSentE164 = sentE164;
    m_bAccountRefused = false;
    // The terminal's notice shows the stored name; a lost request leaves the old one.
    (void)m_services.SetDovInfoFromAccount(info);
    return true;
}

bool CLocalRoomCfgLogic::OnCloudServerInd(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    // With the cloud server on, the name and number come from the account, so they cannot be typed
    // here.
    const bool bEnabled = m_services.IsCloudServerEnabled();
    SetEnabled(LRC(nmLrcEdtConfName), !bEnabled);
    SetEnabled(LRC(nmLrcEdtE64), !bEnabled);
    return true;
}

bool CLocalRoomCfgLogic::OnVidCutLineInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool&) {
    // lParam 0 means the change failed, and wParam tells which way it was to go. The values are
    // shown again in either case, so after a failure the check returns to what the terminal really
    // has.
    if (lParam == 0) m_services.AddMsg(wParam != 0 ? kVidCutOnFailed : kVidCutOffFailed);
    UpdateVidCutLine();
    return true;
}

bool CLocalRoomCfgLogic::OnRestoreVideoTypeDefaultCfgInd(DuiLib::WPARAM wParam, DuiLib::LPARAM,
                                                         bool&) {
    m_services.ShowMessageBox(wParam != 0 ? kRestoreOk : kRestoreFailed, false, {}, {});
    return true;
}

// ---- self-inspection ------------------------------------------------------------------

bool CLocalRoomCfgLogic::OnSelfInspectionInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool&) {
    // wParam 0: the video source is still being switched, and the user is asked to try later.
    // Otherwise lParam decides whether there is a box to open at all.
    if (wParam == 0) {
        m_services.ShowMessageBox(kSwitchingSource, false, {}, {});
        return true;
    }
    if (lParam == 0) return true;
    // The box opens at once in desktop mode or when the main window is already at the left. In
    // other cases the timer waits for the window to get there.
    if (m_services.IsDesktopMode() || m_services.IsMainWindowAtLeft()) {
        m_services.ShowSelfInspectionBox();
        return true;
    }
    // A second notice during the wait starts it afresh. SetTimer without a window makes a new
    // timer at each call, so the old one has to be stopped while its id is still known.
    StopSelfInspectionTimer();
    g_nSelfInspectionRetry = 0;
    // Set before the timer exists, so that its first tick finds the page.
    g_pSelfInspectionPage = this;
    g_nSelfInspectionTimer =
        win32::SetTimer(nullptr, 0, kSelfInspectionTickMs, &SelfInspectionTimerProc);
    return true;
}

void CLocalRoomCfgLogic::SelfInspectionTick() {
    // The wait has an end: with a limit of n, the first n ticks are counted while the window is
    // away, and tick n + 1 opens the box wherever the window is.
    if (!m_services.IsMainWindowAtLeft() && g_nSelfInspectionRetry < kSelfInspectionRetries) {
        ++g_nSelfInspectionRetry;
        return;
    }
    // Stopped before the box is shown: should the box run its own message loop, further ticks
    // would open it again.
    StopSelfInspectionTimer();
    m_services.ShowSelfInspectionBox();
}

void CLocalRoomCfgLogic::StopSelfInspectionTimer() {
    // May be called without a running timer, as the disconnect and each new start do; then it only
    // clears the page.
    if (g_nSelfInspectionTimer != 0) win32::KillTimer(nullptr, g_nSelfInspectionTimer);
    g_nSelfInspectionTimer = 0;
    g_pSelfInspectionPage = nullptr;
}

// ---- disconnect -----------------------------------------------------------------------

bool CLocalRoomCfgLogic::OnDisconnect(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    // Must come first among the steps here, so that no self-inspection box opens for a terminal
    // that is gone.
    StopSelfInspectionTimer();
    m_bEdit = false;
    // -1 means no screen, for the selection as well as for the upload.
    m_nLogoScreen = -1;
    m_nBannerScreen = -1;
    m_nUploadLogoScreen = -1;
    m_nUploadBannerScreen = -1;
    DoCase(LRC(nmLrcCaseBannerSetUnSel));
    DoCase(LRC(nmLrcCaseLogoSetUnSel));
    // Undoes the lock of a save that changed the IP address, for which this disconnect is the
    // expected end.
    SetEnabled(LRC(nmLrcBtnFixOrCancel), true);
    // Without the record the page shows empty fields.
    (void)m_services.GetDovInfo(m_tDovInfo);
    // What was typed in an unfinished edit is overwritten here, and LeaveEdit then puts the page
    // back into its viewing state.
    UpdateRoomNameInfo();
    ShowEthnetInfo();
    ShowNatInfo();
    LeaveEdit();
    // The waits for the FTP are dropped together with the connection, so none is carried over to
    // the next one.
    m_bLogoWaitFtp = false;
    m_bBannerWaitFtp = false;
    m_bSelfInspectionWaitFtp = false;
    return true;
}
