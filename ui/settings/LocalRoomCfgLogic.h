// CLocalRoomCfgLogic: the local room settings page, the window "LocalRoomCfgDlg" (layout root
// "RoomCtrlLayout"), with three tabs of its sliding layout "slidetab":
//   0 parameters: the room's name and E164 number, address, mask and gateway, NAT and the
//     compatible display; view mode shows labels, "修 改" enters edit mode, "BtnOk" checks
//     and saves, "取 消" leaves it. Nothing can be changed in a conference;
//   1 logo and 2 banner: for each of the terminal's three screens a title and its look; a
//     save draws the bitmaps for every output resolution (LocalRoomCfgBitmap.h), uploads
//     them one after another into the terminal's "/usr/conf/" and then has the terminal show
//     them (LocalRoomCfgTitles.cpp).
// The page also answers results that concern the whole console: the room record refused
// or changed (and then the conference server's account, the source of the room's name and
// number), the self-inspection result (the self-inspection box), the restore of the audio
// and video defaults.
//
// Names: every control, template and case the page uses is in kLocalRoomCfgNames (its
// checklist). Services: ILocalRoomCfgServices, the console's CLocalRoomCfgServices (in
// LocalRoomCfgServices.h). UI thread only; each FTP client reports by posting its id.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "app/PageNames.h"
#include "app/PageServices.h"
#include "app/TerminalFtp.h"
#include "protocol/qvxrecords.h"
#include "serverclient/urlctrlif.h"
#include "uiframe/NotifyUIImpl.h"
#include "uiframe/Singleton.h"
#include "win32/types.h"

class CFtpCtrl;
namespace DuiLib {
class CControlUI;
class CListUI;
}  // namespace DuiLib

// What the page asks of the terminal, the server client and the shell, beside what every
// page asks; the FTP record and login address come with ITerminalFtpServices. Without a
// session the getters give zero records and the setters fail with 27501.
class ILocalRoomCfgServices : public IPageServices, public ITerminalFtpServices {
public:
    // ---- terminal ----
    virtual bool IsInConference() = 0;
    // False (out unchanged) without the interface.
    virtual bool GetDovInfo(TWQDovInfo& out) = 0;
    // The operator's record, through the facade.
    [[nodiscard]] virtual uint16_t SetDovInfo(const TWQDovInfo& info, int32_t nSyn) = 0;
    // The server account's record (origin 0, no combination).
    [[nodiscard]] virtual uint16_t SetDovInfoFromAccount(const TWQDovInfo& info) = 0;
    virtual TWQEthnetInfo GetEthnetInfo() = 0;
    [[nodiscard]] virtual uint16_t SetEthnet(const TWQEthnetInfo& info, int32_t nSyn) = 0;
    virtual TWQNatCfg GetNatCfg() = 0;
    [[nodiscard]] virtual uint16_t SetNat(const TWQNatCfg& cfg, int32_t nSyn) = 0;
    // Non-zero: on (27501 without the interface).
    virtual uint32_t GetVidCutLine() = 0;
    [[nodiscard]] virtual uint16_t SetVidCutLine(uint32_t bOn) = 0;
    // The conference server settings, without the password.
    virtual bool IsCloudServerEnabled() = 0;
    virtual std::string GetCloudUserName() = 0;
    virtual TWQLogoInfo GetLogoInfo() = 0;
    virtual TWQBannerInfo GetBannerInfo() = 0;
    [[nodiscard]] virtual uint16_t ShowLogo(const TWQLogo& logo) = 0;
    [[nodiscard]] virtual uint16_t ShowBanner(const TWQBanner& banner) = 0;
    virtual void GetSelfInspectionInfo(TWQSelfInspectionInfo& out) = 0;

    // ---- conference management server ----
    virtual void GetAccountInfo(const std::string& strUser) = 0;
    virtual TUrlAccountInfo GetAccountInfoData() = 0;

    // ---- shell ----
    virtual bool IsDesktopMode() = 0;
    virtual bool IsMainWindowAtLeft() = 0;
    virtual void ShowSelfInspectionBox() = 0;
    // A control built from a template of "subcontrol.xml" (null when unknown).
    virtual DuiLib::CControlUI* CreateControl(std::wstring_view templateName) = 0;
    // The program's folder with its trailing separator.
    virtual std::wstring GetProgramDir() = 0;
    // A new FTP client for the page's transfers.
    virtual std::unique_ptr<CFtpCtrl> NewFtpClient() = 0;
    // The conference message log, without opening it.
    virtual void AddMsg(const std::wstring& text) = 0;
    // One line of the message trace.
    virtual void Trace(const std::string& line) = 0;
};

enum EmLocalRoomCfgName : uint8_t {
    nmLrcDlg,
    nmLrcLayout,
    nmLrcSlideTab,
    nmLrcTabParam,
    nmLrcTabLogo,
    nmLrcTabBanner,
    nmLrcLbConfName,
    nmLrcEdtConfName,
    nmLrcLbE64,
    nmLrcEdtE64,
    nmLrcLbIP,
    nmLrcEdtIP,
    nmLrcLbSubnetMask,
    nmLrcEdtSubnetMask,
    nmLrcLbGateWay,
    nmLrcEdtGateWay,
    nmLrcLbIsNAT,
    nmLrcCheckIsNAT,
    nmLrcLbNATIp,
    nmLrcEdtNATIp,
    nmLrcLbIsVidCurLine,
    nmLrcCheckIsVidCurLine,
    nmLrcBtnFixOrCancel,
    nmLrcBtnOk,
    nmLrcLogoList,
    nmLrcBannerList,
    nmLrcItemTemplate,
    nmLrcLbScreenLogo,
    nmLrcCheckScreen,
    nmLrcEdtLogo,
    nmLrcOpFontBig,
    nmLrcOpFontMid,
    nmLrcOpFontSmall,
    nmLrcOpColorRed,
    nmLrcOpColorBlue,
    nmLrcOpColorYellow,
    nmLrcOpColorBlack,
    nmLrcOpColorGreen,
    nmLrcOpLT,
    nmLrcOpLB,
    nmLrcOpMT,
    nmLrcOpMB,
    nmLrcOpRT,
    nmLrcOpRB,
    nmLrcLbLogoFontSize,
    nmLrcLbLogoColor,
    nmLrcLbLogoPos,
    nmLrcBtnSaveLogo,
    nmLrcBtnCancleLogo,
    nmLrcEdtBanner,
    nmLrcOpStyle1,
    nmLrcOpStyle2,
    nmLrcOpStyle3,
    nmLrcOpStyle4,
    nmLrcOpStyle5,
    nmLrcOpFullTrans,
    nmLrcOpSemiTrans,
    nmLrcOpNoTrans,
    nmLrcOpBannerFontBig,
    nmLrcOpBannerFontMid,
    nmLrcOpBannerFontSmall,
    nmLrcOpBannerColorRed,
    nmLrcOpBannerColorBlue,
    nmLrcOpBannerColorYellow,
    nmLrcOpBannerColorBlack,
    nmLrcOpBannerColorGreen,
    nmLrcLbBannerStyle,
    nmLrcLbBannerTrans,
    nmLrcBtnSaveBanner,
    nmLrcBtnCancleBanner,
    nmLrcCaseSet,
    nmLrcCaseSetCancel,
    nmLrcCaseLogoSetSel,
    nmLrcCaseLogoSetUnSel,
    nmLrcCaseBannerSetSel,
    nmLrcCaseBannerSetUnSel,
    nmLrcCount
};

inline constexpr wchar_t kLrcItem[] = L"ConfScreenListItem";

inline constexpr TPageName kLocalRoomCfgNames[] = {
    {nmLrcDlg, EmPageNameKind::window, L"LocalRoomCfgDlg"},
    {nmLrcLayout, EmPageNameKind::control, L"RoomCtrlLayout", L"Container"},
    {nmLrcSlideTab, EmPageNameKind::control, L"slidetab", L"SlideTabLayout"},
    {nmLrcTabParam, EmPageNameKind::control, L"confparameter", L"Option"},
    {nmLrcTabLogo, EmPageNameKind::control, L"logo", L"Option"},
    {nmLrcTabBanner, EmPageNameKind::control, L"banner", L"Option"},
    {nmLrcLbConfName, EmPageNameKind::control, L"lbConfName", L"Label"},
    {nmLrcEdtConfName, EmPageNameKind::control, L"edtConfName", L"Edit"},
    {nmLrcLbE64, EmPageNameKind::control, L"lbE64", L"Label"},
    {nmLrcEdtE64, EmPageNameKind::control, L"edtE64", L"Edit"},
    {nmLrcLbIP, EmPageNameKind::control, L"lbIP", L"Label"},
    {nmLrcEdtIP, EmPageNameKind::control, L"edtIP", L"Edit"},
    {nmLrcLbSubnetMask, EmPageNameKind::control, L"lbSubnetMask", L"Label"},
    {nmLrcEdtSubnetMask, EmPageNameKind::control, L"edtSubnetMask", L"Edit"},
    {nmLrcLbGateWay, EmPageNameKind::control, L"lbGateWay", L"Label"},
    {nmLrcEdtGateWay, EmPageNameKind::control, L"edtGateWay", L"Edit"},
    {nmLrcLbIsNAT, EmPageNameKind::control, L"lbIsNAT", L"Label"},
    {nmLrcCheckIsNAT, EmPageNameKind::control, L"CheckIsNAT", L"Option"},
    {nmLrcLbNATIp, EmPageNameKind::control, L"lbNATIp", L"Label"},
    {nmLrcEdtNATIp, EmPageNameKind::control, L"edtNATIp", L"Edit"},
    {nmLrcLbIsVidCurLine, EmPageNameKind::control, L"lbIsVidCurLine", L"Label"},
    {nmLrcCheckIsVidCurLine, EmPageNameKind::control, L"CheckIsVidCurLine", L"Option"},
    {nmLrcBtnFixOrCancel, EmPageNameKind::control, L"BtnFixOrCancel", L"Button"},
    {nmLrcBtnOk, EmPageNameKind::control, L"BtnOk", L"Button"},
    {nmLrcLogoList, EmPageNameKind::control, L"ConfScreenLogoList", L"List"},
    {nmLrcBannerList, EmPageNameKind::control, L"ConfScreenBannerList", L"List"},
    {nmLrcItemTemplate, EmPageNameKind::templ, kLrcItem},
    {nmLrcLbScreenLogo, EmPageNameKind::control, L"lbScreenLogo", L"Label", kLrcItem},
    {nmLrcCheckScreen, EmPageNameKind::control, L"CheckScreen", L"Option", kLrcItem},
    {nmLrcEdtLogo, EmPageNameKind::control, L"edtLogo", L"Edit"},
    {nmLrcOpFontBig, EmPageNameKind::control, L"OpFontBig", L"Option"},
    {nmLrcOpFontMid, EmPageNameKind::control, L"OpFontMid", L"Option"},
    {nmLrcOpFontSmall, EmPageNameKind::control, L"OpFontSmall", L"Option"},
    {nmLrcOpColorRed, EmPageNameKind::control, L"OpColorRed", L"Option"},
    {nmLrcOpColorBlue, EmPageNameKind::control, L"OpColorBlue", L"Option"},
    {nmLrcOpColorYellow, EmPageNameKind::control, L"OpColorYellow", L"Option"},
    {nmLrcOpColorBlack, EmPageNameKind::control, L"OpColorBlack", L"Option"},
    {nmLrcOpColorGreen, EmPageNameKind::control, L"OpColorGreen", L"Option"},
    {nmLrcOpLT, EmPageNameKind::control, L"OpLT", L"Option"},
    {nmLrcOpLB, EmPageNameKind::control, L"OpLB", L"Option"},
    {nmLrcOpMT, EmPageNameKind::control, L"OpMT", L"Option"},
    {nmLrcOpMB, EmPageNameKind::control, L"OpMB", L"Option"},
    {nmLrcOpRT, EmPageNameKind::control, L"OpRT", L"Option"},
    {nmLrcOpRB, EmPageNameKind::control, L"OpRB", L"Option"},
    {nmLrcLbLogoFontSize, EmPageNameKind::control, L"lblogoFontSize", L"Label"},
    {nmLrcLbLogoColor, EmPageNameKind::control, L"lblogoColor", L"Label"},
    {nmLrcLbLogoPos, EmPageNameKind::control, L"lblogoPos", L"Label"},
    {nmLrcBtnSaveLogo, EmPageNameKind::control, L"BtnSaveLogo", L"Button"},
    {nmLrcBtnCancleLogo, EmPageNameKind::control, L"BtnCancleLogo", L"Button"},
    {nmLrcEdtBanner, EmPageNameKind::control, L"edtBanner", L"Edit"},
    {nmLrcOpStyle1, EmPageNameKind::control, L"OpStyle1", L"Option"},
    {nmLrcOpStyle2, EmPageNameKind::control, L"OpStyle2", L"Option"},
    {nmLrcOpStyle3, EmPageNameKind::control, L"OpStyle3", L"Option"},
    {nmLrcOpStyle4, EmPageNameKind::control, L"OpStyle4", L"Option"},
    {nmLrcOpStyle5, EmPageNameKind::control, L"OpStyle5", L"Option"},
    {nmLrcOpFullTrans, EmPageNameKind::control, L"OpFullTrans", L"Option"},
    {nmLrcOpSemiTrans, EmPageNameKind::control, L"OpSemiTrans", L"Option"},
    {nmLrcOpNoTrans, EmPageNameKind::control, L"OpNoTrans", L"Option"},
    {nmLrcOpBannerFontBig, EmPageNameKind::control, L"OpBannerFontBig", L"Option"},
    {nmLrcOpBannerFontMid, EmPageNameKind::control, L"OpBannerFontMid", L"Option"},
    {nmLrcOpBannerFontSmall, EmPageNameKind::control, L"OpBannerFontSmall", L"Option"},
    {nmLrcOpBannerColorRed, EmPageNameKind::control, L"OpBannerColorRed", L"Option"},
    {nmLrcOpBannerColorBlue, EmPageNameKind::control, L"OpBannerColorBlue", L"Option"},
    {nmLrcOpBannerColorYellow, EmPageNameKind::control, L"OpBannerColorYellow", L"Option"},
    {nmLrcOpBannerColorBlack, EmPageNameKind::control, L"OpBannerColorBlack", L"Option"},
    {nmLrcOpBannerColorGreen, EmPageNameKind::control, L"OpBannerColorGreen", L"Option"},
    {nmLrcLbBannerStyle, EmPageNameKind::control, L"lbBannerStyle", L"Label"},
    {nmLrcLbBannerTrans, EmPageNameKind::control, L"lbBannerTrans", L"Label"},
    {nmLrcBtnSaveBanner, EmPageNameKind::control, L"BtnSaveBanner", L"Button"},
    {nmLrcBtnCancleBanner, EmPageNameKind::control, L"BtnCancleBanner", L"Button"},
    {nmLrcCaseSet, EmPageNameKind::uicase, L"caseSet"},
    {nmLrcCaseSetCancel, EmPageNameKind::uicase, L"caseSetCancel"},
    {nmLrcCaseLogoSetSel, EmPageNameKind::uicase, L"caseLogoSetSel"},
    {nmLrcCaseLogoSetUnSel, EmPageNameKind::uicase, L"caseLogoSetUnSel"},
    {nmLrcCaseBannerSetSel, EmPageNameKind::uicase, L"caseBannerSetSel"},
    {nmLrcCaseBannerSetUnSel, EmPageNameKind::uicase, L"caseBannerSetUnSel"},
};
static_assert(IsPageNameTable(kLocalRoomCfgNames, nmLrcCount));

constexpr std::wstring_view LocalRoomCfgName(EmLocalRoomCfgName id) {
    return PageName(kLocalRoomCfgNames, id);
}

// Combination codes of a save (which settings change together).
inline constexpr int32_t kSynInvalid = 0;
inline constexpr int32_t kSynIpAndName = 1;
inline constexpr int32_t kSynIpAndNat = 2;
inline constexpr int32_t kSynNameAndNat = 3;
inline constexpr int32_t kSynAll = 4;

// The self-inspection box waits for the main window in ticks of this length, at most
// kSelfInspectionRetries + 1 of them.
inline constexpr win32::UINT kSelfInspectionTickMs = 300;
inline constexpr uint32_t kSelfInspectionRetries = 3;

// The byte limits of the typed texts.
inline constexpr size_t kRoomTextBytes = 32;
inline constexpr size_t kLogoTitleBytes = 31;
inline constexpr size_t kBannerTitleBytes = 64;

// The page's tabs.
inline constexpr int32_t kTabParam = 0;
inline constexpr int32_t kTabLogo = 1;
inline constexpr int32_t kTabBanner = 2;

class CLocalRoomCfgLogic : public AppFrame::CNotifyUIImpl,
                           public AutoUIFactory::Singleton<CLocalRoomCfgLogic> {
    APPFRAME_DECLARE_MSG_MAP()

public:
    // The services are not owned and outlive the logic.
    explicit CLocalRoomCfgLogic(ILocalRoomCfgServices& services);
    ~CLocalRoomCfgLogic() override;

    // ---- parameters (LocalRoomCfgLogic.cpp) ----
    bool OnCreate(DuiLib::TNotifyUI& msg);
    bool OnInit(DuiLib::TNotifyUI& msg);
    bool OnBtnSave(DuiLib::TNotifyUI& msg);
    bool OnBtnFixOrCancel(DuiLib::TNotifyUI& msg);
    bool OnCheckIsNAT(DuiLib::TNotifyUI& msg);
    bool OnTabLogo(DuiLib::TNotifyUI& msg);
    bool OnTabBanner(DuiLib::TNotifyUI& msg);
    bool OnTabParam(DuiLib::TNotifyUI& msg);
    bool OnDisconnect(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool UpdateNatInfo(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool UpdateEthnetInfo(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnDovInfoNotify(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnMainRoomNotify(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnVidCutLineInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnEditSetFocus(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnCloudServerInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnSetAccountInfo(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnSelfInspectionInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnRestoreVideoTypeDefaultCfgInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam,
                                         bool& bHandled);
    // A tick of the self-inspection timer (its timer procedure calls it).
    void SelfInspectionTick();

    // ---- logo and banner (LocalRoomCfgTitles.cpp) ----
    bool OnScreenLogoItemClick(DuiLib::TNotifyUI& msg);
    bool OnScreenBannerItemClick(DuiLib::TNotifyUI& msg);
    bool OnCheckScreenSel(DuiLib::TNotifyUI& msg);
    bool OnBtnSaveLogo(DuiLib::TNotifyUI& msg);
    bool OnBtnCancleLogo(DuiLib::TNotifyUI& msg);
    bool OnBtnSaveBanner(DuiLib::TNotifyUI& msg);
    bool OnBtnCancleBanner(DuiLib::TNotifyUI& msg);
    // Every logo and banner option (the sender's name picks the field and value).
    bool OnLogoOption(DuiLib::TNotifyUI& msg);
    bool OnBannerOption(DuiLib::TNotifyUI& msg);
    bool OnUploadLogoProgress(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnUploadBannerProgress(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnUploadBannerProgressSelfInspection(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam,
                                              bool& bHandled);
    bool OnLogoNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnLogoInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnBannerNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnBannerInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnSetZvFtpRsp(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    // The banners of all three screens from the self-inspection's backup records.
    void StartSelfInspectionBannerUpload();

    // ---- state, for the tests ----
    bool IsEditing() const { return m_bEdit; }
    int32_t GetCurTab() const { return m_nCurTab; }
    int32_t GetLogoScreen() const { return m_nLogoScreen; }
    int32_t GetBannerScreen() const { return m_nBannerScreen; }
    const TWQShowLogo& LogoRecord(uint16_t wScreen) { return m_mapLogo[wScreen]; }
    const TWQShowBanner& BannerRecord(uint16_t wScreen) { return m_mapBanner[wScreen]; }
    bool IsLogoShown(uint16_t wScreen) { return m_mapLogoShow[wScreen]; }
    const std::deque<std::wstring>& LogoFiles() const { return m_vctLogoFile; }
    const std::deque<std::wstring>& BannerFiles() const { return m_vctBannerFile; }
    bool IsLogoWaitingForFtp() const { return m_bLogoWaitFtp; }
    bool IsBannerWaitingForFtp() const { return m_bBannerWaitFtp; }
    static win32::UINT_PTR GetSelfInspectionTimer();
    // The local folder of the bitmaps.
    std::wstring TitleFolder();

private:
    enum class EmTitleKind : uint8_t { logo, banner, selfInspection };

    // ---- parameters ----
    void UpdateRoomNameInfo();
    void ShowEthnetInfo();
    void ShowNatInfo();
    void UpdateVidCutLine();
    void EnterEdit();
    void LeaveEdit();
    int CheckRoomNameInput();
    int CheckEthnetInput();
    int CheckNatInput();
    int CheckVidCutLineInput();
    bool RefuseInConference();
    void StopSelfInspectionTimer();

    // ---- logo and banner ----
    void BuildScreenList(std::wstring_view list);
    void UpdateLogoControls(const TWQShowLogo& logo);
    void UpdateBannerControls(const TWQShowBanner& banner);
    void RebuildLogoScreenList(const TWQLogoInfo& info);
    void RebuildBannerScreenList(const TWQBannerInfo& info);
    void UpdateLogoScreenChecks();
    void UpdateBannerScreenChecks();
    void SetLogoScreenCheck(int32_t nScreen, const TWQShowLogo& logo);
    void SetBannerScreenCheck(int32_t nScreen, const TWQShowBanner& banner);
    void SetScreenCheck(std::wstring_view list, int32_t nScreen, bool bShown);
    // Starts the upload of the file at the front of the kind's list; false (list cleared)
    // when it could not start.
    bool UploadLogoFile(const std::wstring& strLocal, const std::wstring& strName,
                        const std::wstring& strRemoteFolder);
    bool UploadBannerFile(const std::wstring& strLocal, const std::wstring& strName,
                          const std::wstring& strRemoteFolder);
    bool UploadSelfInspectionBannerFile(const std::wstring& strLocal, const std::wstring& strName,
                                        const std::wstring& strRemoteFolder);
    bool UploadFile(EmTitleKind emKind, const std::wstring& strName);
    void StartNextFile(EmTitleKind emKind);
    void OnUploadProgress(EmTitleKind emKind, DuiLib::WPARAM wParam, DuiLib::LPARAM lParam);
    void SaveLogo();
    void SaveBanner();
    void RunSelfInspectionBannerUpload();
    // The stored title of the selected screen from the edit.
    void StoreLogoTitle(int32_t nScreen);
    void StoreBannerTitle(int32_t nScreen);

    // ---- controls ----
    std::wstring Text(std::wstring_view control);
    void SetText(std::wstring_view control, const std::wstring& text);
    void SetEnabled(std::wstring_view control, bool bEnabled);
    void SetVisible(std::wstring_view control, bool bVisible);
    bool Exists(std::wstring_view control);
    bool IsSelected(std::wstring_view check);
    void SelectSilently(std::wstring_view option, bool bSelected);
    void SelectAll(std::wstring_view edit);
    void DoCase(std::wstring_view caseName);
    DuiLib::CListUI* List(std::wstring_view name);

    ILocalRoomCfgServices& m_services;
    bool m_bEdit = false;
    int32_t m_nLogoScreen = -1;
    int32_t m_nBannerScreen = -1;
    int32_t m_nUploadLogoScreen = -1;
    int32_t m_nUploadBannerScreen = -1;
    int32_t m_nCurTab = kTabLogo;
    TWQDovInfo m_tDovInfo{};
    // The last name and number sent from the server account; not sent again after the
    // terminal refused them.
    std::string m_strAccountSentName;
    std::string m_strAccountSentE164;
    bool m_bAccountRefused = false;

    std::map<uint16_t, bool> m_mapLogoShow;
    std::map<uint16_t, bool> m_mapBannerShow;
    std::map<uint16_t, TWQShowLogo> m_mapLogo;
    std::map<uint16_t, TWQShowBanner> m_mapBanner;
    std::deque<std::wstring> m_vctLogoFile;
    std::deque<std::wstring> m_vctBannerFile;
    std::unique_ptr<CFtpCtrl> m_cLogoFtp;
    std::unique_ptr<CFtpCtrl> m_cBannerFtp;
    bool m_bLogoWaitFtp = false;
    bool m_bBannerWaitFtp = false;
    bool m_bSelfInspectionWaitFtp = false;
    TWQBannerInfo m_tBannerBackupInfo{};
};
