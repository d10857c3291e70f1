// The local room settings page's logo and banner tabs: the screen lists and their show boxes,
// the options, cancel, the save (FTP server, title checks, change test, drawing), the upload
// chains and the terminal's answers.
#include <cstdio>
#include <cstring>

#include "app/GbkField.h"
#include "app/UIMsgDef.h"
#include "duilib/EditUI.h"
#include "duilib/ListUI.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/OptionUI.h"
#include "session/ftpctrl.h"
#include "ui/settings/LocalRoomCfgBitmap.h"
#include "ui/settings/LocalRoomCfgLogic.h"
#include "uiframe/ControlFunctions.h"
#include "win32/codepage.h"

namespace {

#define LRC(id) LocalRoomCfgName(id)

// The 0 is a literal character, so the text suits one-digit screen numbers, which kScreens
// guarantees.
constexpr wchar_t kScreenText[] = L"显示器0%d";
constexpr wchar_t kRemoteFolder[] = L"/usr/conf/";
constexpr wchar_t kTempFolder[] = L"temp/";
// A banner title equal to this hint counts as no title when the picture is drawn.
constexpr wchar_t kBannerHint[] = L"请输入横幅内容";
// Text for the message alone. The check itself uses kTitleForbidden, which holds more, for example
// the asterisk, so a change to one list has to be made in the other by hand.
constexpr wchar_t kTitleBadChars[] = L"; / ? : & = + $，% ^ ——";
constexpr wchar_t kUploadParamFailed[] = L"上传文件失败，参数错误";
// Tied to the terminal's records, which have a first, second and third entry. A larger number
// would make LogoOf() and BannerOf() return the third entry again for the added screens.
constexpr int kScreens = 3;

// Characters a title may not hold.
constexpr std::wstring_view kTitleForbidden =
    L" `~!@$^&%+=#|,-_*:;'\\\"<>/?！…—‘；：”“。，、？￥＄＆";

// An empty text passes, so the saves test for it separately and show a different message.
bool IsValidTitle(std::wstring_view text) {
    return text.find_first_of(kTitleForbidden) == std::wstring_view::npos;
}

// What differs between the logo and the banner.
struct TTitleKind {
    // A format with one %ls, which the saves fill with kTitleBadChars.
    const wchar_t* szBadTitle;
    const wchar_t* szNoTitle;
    const wchar_t* szFilePrefix;
    const wchar_t* szUploadFailedTrace;  // file, code, text
    const wchar_t* szUploadFailed;
    // Shown when the terminal's indication arrives with wParam 0.
    const wchar_t* szRefused;
};
constexpr TTitleKind kLogo{
    L"台标标题不可以包含空格及其它字符 如%ls等", L"请输入台标标题",   L"logoname",
    L"上传logo文件失败：%ls,错误原因：%u %ls",   L"上传logo文件失败", L"台标设置失败"};
constexpr TTitleKind kBanner{
    L"横幅标题不可以包含空格及其它字符 如%ls等", L"请输入横幅标题",     L"bannername",
    L"上传Banner文件失败：%ls,错误原因：%u %ls", L"上传banner文件失败", L"横幅设置失败"};

// A resolution's file part and failure text.
struct TTitleRes {
    EmTitleRes emRes;
    const wchar_t* szName;
    const wchar_t* szLogoFailed;
    const wchar_t* szBannerFailed;
};
constexpr TTitleRes kRes1080p{EmTitleRes::res1080p, L"1080p", L"1080P台标图片生成失败",
                              L"1080P横幅图片生成失败"};
constexpr TTitleRes kRes720p{EmTitleRes::res720p, L"720p", L"720P台标图片生成失败",
                             L"720P横幅图片生成失败"};
constexpr TTitleRes kRes4CIF{EmTitleRes::res4CIF, L"4CIF", L"4CIF台标图片生成失败",
                             L"4CIF横幅图片生成失败"};
// The logo text is empty because SaveLogo() draws no 4K picture; this entry serves the banner
// alone.
constexpr TTitleRes kRes4K{EmTitleRes::res4K, L"4K", L"", L"4K横幅图片生成失败"};

// The number in the name is the zero-based screen, unlike the label on the page: prefix logoname,
// 720p and screen 0 give logoname720p0.bmp. Drawing and upload both build the name here, so they
// agree on the file.
std::wstring FileName(const wchar_t* prefix, const TTitleRes& res, int32_t nScreen) {
    return std::wstring(prefix) + res.szName + std::to_wstring(nScreen) + L".bmp";
}

// Turns the zero-based index into the one-based label: screen 0 gives 显示器01, screen 2 gives 显示器03.
std::wstring ScreenText(int32_t nScreen) {
    wchar_t buf[16];
    std::swprintf(buf, std::size(buf), kScreenText, nScreen + 1);
    return buf;
}

std::string Narrow(const std::wstring& text) {
    return win32::WideToUtf8(text);
}

// An option of a logo or banner field: its name, the field and value it sets, the label text.
enum class EmField : uint8_t {
    logoSize,
    logoColor,
    logoStyle,
    bannerStyle,
    bannerTrans,
    bannerSize,
    bannerColor
};
struct TOption {
    EmLocalRoomCfgName emName;
    EmField emField;
    // Cast unchanged to the terminal's enum by SetField(), so it must be that enum's number and
    // not a position in the table.
    int32_t nValue;
    // Null for the banner's size and colour, which have no label; code that shows the text has to
    // test for it.
    const wchar_t* szText;
};
// Maps option controls to record values in both directions: a click finds its row by name, and
// showing a record finds it by field and value. The order of rows is therefore free, but a field
// and value pair should occur once. For example, nmLrcOpRT stands for logoStyle 4 and is labelled
// 右上.
constexpr TOption kOptions[] = {
    {nmLrcOpFontBig, EmField::logoSize, 0, L"大"},
    {nmLrcOpFontMid, EmField::logoSize, 1, L"中"},
    {nmLrcOpFontSmall, EmField::logoSize, 2, L"小"},
    {nmLrcOpColorRed, EmField::logoColor, 0, L"青"},
    {nmLrcOpColorBlue, EmField::logoColor, 1, L"蓝"},
    {nmLrcOpColorYellow, EmField::logoColor, 2, L"黄"},
    {nmLrcOpColorBlack, EmField::logoColor, 3, L"黑"},
    {nmLrcOpColorGreen, EmField::logoColor, 4, L"绿"},
    {nmLrcOpLT, EmField::logoStyle, 0, L"左上"},
    {nmLrcOpLB, EmField::logoStyle, 1, L"左下"},
    {nmLrcOpMT, EmField::logoStyle, 2, L"中上"},
    {nmLrcOpMB, EmField::logoStyle, 3, L"中下"},
    {nmLrcOpRT, EmField::logoStyle, 4, L"右上"},
    {nmLrcOpRB, EmField::logoStyle, 5, L"右下"},
    {nmLrcOpStyle1, EmField::bannerStyle, 0, L"风格01"},
    {nmLrcOpStyle2, EmField::bannerStyle, 1, L"风格02"},
    {nmLrcOpStyle3, EmField::bannerStyle, 2, L"风格03"},
    {nmLrcOpStyle4, EmField::bannerStyle, 3, L"风格04"},
    {nmLrcOpStyle5, EmField::bannerStyle, 4, L"风格05"},
    {nmLrcOpFullTrans, EmField::bannerTrans, 0, L" 全透明"},
    {nmLrcOpSemiTrans, EmField::bannerTrans, 1, L" 半透明"},
    {nmLrcOpNoTrans, EmField::bannerTrans, 2, L" 不透明"},
    {nmLrcOpBannerFontBig, EmField::bannerSize, 0, nullptr},
    {nmLrcOpBannerFontMid, EmField::bannerSize, 1, nullptr},
    {nmLrcOpBannerFontSmall, EmField::bannerSize, 2, nullptr},
    {nmLrcOpBannerColorRed, EmField::bannerColor, 0, nullptr},
    {nmLrcOpBannerColorBlue, EmField::bannerColor, 1, nullptr},
    {nmLrcOpBannerColorYellow, EmField::bannerColor, 2, nullptr},
    {nmLrcOpBannerColorBlack, EmField::bannerColor, 3, nullptr},
    {nmLrcOpBannerColorGreen, EmField::bannerColor, 4, nullptr},
};

// The label that shows a field's chosen value (none for the banner's size and colour).
EmLocalRoomCfgName LabelOf(EmField f) {
    switch (f) {
        case EmField::logoSize:
            return nmLrcLbLogoFontSize;
        case EmField::logoColor:
            return nmLrcLbLogoColor;
        case EmField::logoStyle:
            return nmLrcLbLogoPos;
        case EmField::bannerStyle:
            return nmLrcLbBannerStyle;
        case EmField::bannerTrans:
            return nmLrcLbBannerTrans;
        // nmLrcCount means no label; UpdateBannerControls() tests for it before it asks for a
        // control.
        default:
            return nmLrcCount;
    }
}

// The result points into the constant table, so it stays valid; null means that the name belongs
// to no option.
const TOption* OptionNamed(std::wstring_view name) {
    for (const TOption& o : kOptions)
        if (LRC(o.emName) == name) return &o;
    return nullptr;
}

int32_t GetField(const TWQShowLogo& l, EmField f) {
    if (f == EmField::logoSize) return static_cast<int32_t>(l.emSize);
    if (f == EmField::logoColor) return static_cast<int32_t>(l.emColor);
    // A field that is neither size nor colour falls through to the style, so pass logo fields
    // only.
    return static_cast<int32_t>(l.emStyle);
}

// A banner field matches none of the tests and leaves the logo record unchanged.
void SetField(TWQShowLogo& l, EmField f, int32_t v) {
    if (f == EmField::logoSize) l.emSize = static_cast<EmWqSize>(v);
    if (f == EmField::logoColor) l.emColor = static_cast<EmWqColor>(v);
    if (f == EmField::logoStyle) l.emStyle = static_cast<EmWqLogoStyle>(v);
}

int32_t GetField(const TWQShowBanner& b, EmField f) {
    if (f == EmField::bannerSize) return static_cast<int32_t>(b.emSize);
    if (f == EmField::bannerColor) return static_cast<int32_t>(b.emColor);
    if (f == EmField::bannerTrans) return static_cast<int32_t>(b.emTransparency);
    // As with the logo, whatever is not tested above reads as the style, so pass banner fields
    // only.
    return static_cast<int32_t>(b.emStyle);
}

void SetField(TWQShowBanner& b, EmField f, int32_t v) {
    if (f == EmField::bannerSize) b.emSize = static_cast<EmWqSize>(v);
    if (f == EmField::bannerColor) b.emColor = static_cast<EmWqColor>(v);
    if (f == EmField::bannerTrans) b.emTransparency = static_cast<emWqTransparency>(v);
    if (f == EmField::bannerStyle) b.emStyle = static_cast<EmWqStyle>(v);
}

// The reference points into info, so info must outlive it; callers keep the whole record in a
// local variable for that reason. An index other than 0 or 1 yields the third entry, so the range
// is checked by the callers.
const TWQShowLogo& LogoOf(const TWQLogoInfo& info, int32_t i) {
    return i == 0 ? info.tFirsLogoInfo : (i == 1 ? info.tSecondLogoInfo : info.tThirdLogoInfo);
}

const TWQShowBanner& BannerOf(const TWQBannerInfo& info, int32_t i) {
    return i == 0 ? info.tFirstBannerInfo
                  : (i == 1 ? info.tSeconfBannerInfo : info.tThirdBannerInfo);
}

bool SameName(const char* a, const char* b, size_t n) {
    // Stops at the terminator or after n bytes, so a title that fills its field is compared within
    // bounds and leftover bytes behind a terminator do not count as a change.
    return strncmp(a, b, n) == 0;
}

// The row (list element) a control of a row sits in, and that row's list.
DuiLib::CListContainerElementUI* RowOf(DuiLib::CControlUI* p) {
    // Starts with the control itself and climbs through its parents, so a row passed in is
    // returned as it is. Null comes back when no row is found, also for a null start.
    for (; p != nullptr; p = p->GetParent())
        if (auto* row = dynamic_cast<DuiLib::CListContainerElementUI*>(p)) return row;
    return nullptr;
}

}  // namespace

std::wstring CLocalRoomCfgLogic::TitleFolder() {
    // No separator is put between the two parts, so the program directory has to end with one. The
    // result ends with a slash, which lets callers append the file name directly.
    return m_services.GetProgramDir() + kTempFolder;
}

// ---- lists ----------------------------------------------------------------------------

void CLocalRoomCfgLogic::BuildScreenList(std::wstring_view name) {
    DuiLib::CListUI* list = List(name);
    if (list == nullptr) return;
    // Old rows go first, so a repeated call replaces the three rows instead of adding three more.
    // New rows come without their tick marks, which the caller has to set afterwards.
    list->RemoveAll();
    for (int i = 0; i < kScreens; ++i) {
        DuiLib::CControlUI* row = m_services.CreateControl(kLrcItem);
        // Stopping here leaves a shorter list; SetScreenCheck() compares with the row count and so
        // copes with it.
        if (row == nullptr) return;
        // A row the list refuses is simply not shown.
        (void)list->Add(row);
        AppFrame::SetControlText(ScreenText(i), GetPaintManager(), LRC(nmLrcLbScreenLogo), row);
    }
}

void CLocalRoomCfgLogic::SetScreenCheck(std::wstring_view name, int32_t nScreen, bool bShown) {
    DuiLib::CListUI* list = List(name);
    // The count is checked as well as the sign, because the list may be empty or hold fewer rows
    // than there are screens.
    if (list == nullptr || nScreen < 0 || nScreen >= list->GetCount()) return;
    if (auto* check = dynamic_cast<DuiLib::COptionUI*>(AppFrame::FindControl(
            GetPaintManager(), LRC(nmLrcCheckScreen), list->GetItemAt(nScreen))))
        check->Selected(bShown, false);
}

void CLocalRoomCfgLogic::UpdateLogoScreenChecks() {
    // Copies the remembered flags to the tick boxes. It must run after the rows are built, since
    // rebuilding discards the old boxes.
    for (uint16_t i = 0; i < kScreens; ++i) SetScreenCheck(LRC(nmLrcLogoList), i, m_mapLogoShow[i]);
}

void CLocalRoomCfgLogic::UpdateBannerScreenChecks() {
    for (uint16_t i = 0; i < kScreens; ++i)
        SetScreenCheck(LRC(nmLrcBannerList), i, m_mapBannerShow[i]);
}

// Fills the flags but does not tick the new boxes; OnLogoNty() calls UpdateLogoScreenChecks()
// right after for that.
void CLocalRoomCfgLogic::RebuildLogoScreenList(const TWQLogoInfo& info) {
    BuildScreenList(LRC(nmLrcLogoList));
    for (uint16_t i = 0; i < kScreens; ++i) m_mapLogoShow[i] = LogoOf(info, i).bIsShowLogo != 0;
}

void CLocalRoomCfgLogic::RebuildBannerScreenList(const TWQBannerInfo& info) {
    BuildScreenList(LRC(nmLrcBannerList));
    for (uint16_t i = 0; i < kScreens; ++i)
        m_mapBannerShow[i] = BannerOf(info, i).bIsShowBanner != 0;
}

void CLocalRoomCfgLogic::SetLogoScreenCheck(int32_t nScreen, const TWQShowLogo& logo) {
    const bool bShown = logo.bIsShowLogo != 0;
    // The flag is stored before the box changes. Should that change reach OnCheckScreenSel(), the
    // box and the flag already agree there, and no hide request goes back to the terminal.
    m_mapLogoShow[static_cast<uint16_t>(nScreen)] = bShown;
    SetScreenCheck(LRC(nmLrcLogoList), nScreen, bShown);
    // The edit area belongs to the selected screen, so a change on another screen must not switch
    // its state.
    if (nScreen == m_nLogoScreen) DoCase(LRC(bShown ? nmLrcCaseLogoSetSel : nmLrcCaseLogoSetUnSel));
}

void CLocalRoomCfgLogic::SetBannerScreenCheck(int32_t nScreen, const TWQShowBanner& banner) {
    const bool bShown = banner.bIsShowBanner != 0;
    m_mapBannerShow[static_cast<uint16_t>(nScreen)] = bShown;
    SetScreenCheck(LRC(nmLrcBannerList), nScreen, bShown);
    if (nScreen == m_nBannerScreen)
        DoCase(LRC(bShown ? nmLrcCaseBannerSetSel : nmLrcCaseBannerSetUnSel));
}

// ---- showing a record -----------------------------------------------------------------

void CLocalRoomCfgLogic::UpdateLogoControls(const TWQShowLogo& logo) {
    // For each field the matching option is selected and its siblings are deselected, so one pass
    // brings the whole group in line with the record. With emStyle 4, nmLrcOpRT is selected and
    // the label reads 右上. A value without a table row deselects the group and leaves the label
    // empty.
    for (EmField f : {EmField::logoSize, EmField::logoColor, EmField::logoStyle}) {
        const int32_t value = GetField(logo, f);
        std::wstring label;
        for (const TOption& o : kOptions) {
            if (o.emField != f) continue;
            SelectSilently(LRC(o.emName), o.nValue == value);
            // The logo rows of the table have texts throughout, so no null test is needed here,
            // unlike for the banner.
            if (o.nValue == value) label = o.szText;
        }
        SetText(LRC(LabelOf(f)), label);
    }
    SetText(LRC(nmLrcEdtLogo), GbkFieldText(logo.achLogoName));
}

void CLocalRoomCfgLogic::UpdateBannerControls(const TWQShowBanner& banner) {
    for (EmField f :
         {EmField::bannerStyle, EmField::bannerTrans, EmField::bannerSize, EmField::bannerColor}) {
        const int32_t value = GetField(banner, f);
        // An unknown style shows this bare word instead of an empty label.
        std::wstring label = f == EmField::bannerStyle ? L"风格" : L"";
        for (const TOption& o : kOptions) {
            if (o.emField != f) continue;
            SelectSilently(LRC(o.emName), o.nValue == value);
            // The size and colour rows carry a null text, and a std::wstring must not be assigned
            // a null pointer.
            if (o.nValue == value && o.szText != nullptr) label = o.szText;
        }
        if (LabelOf(f) != nmLrcCount) SetText(LRC(LabelOf(f)), label);
    }
    SetText(LRC(nmLrcEdtBanner), GbkFieldText(banner.achBannerName));
}

// ---- selection, show boxes, options ---------------------------------------------------

void CLocalRoomCfgLogic::StoreLogoTitle(int32_t nScreen) {
    const std::wstring text = Text(LRC(nmLrcEdtLogo));
    // An empty edit box does not erase the stored title; the record keeps the previous one. The
    // range test also covers the state in which no screen is selected.
    if (text.empty() || nScreen < 0 || nScreen >= kScreens) return;
    TWQShowLogo& rec = m_mapLogo[static_cast<uint16_t>(nScreen)];
    // Clears the whole field, so no bytes of a longer earlier title remain behind the new one when
    // the record is sent.
    std::memset(rec.achLogoName, 0, sizeof rec.achLogoName);
    // The field keeps the whole characters that fit.
    (void)SetGbkField(rec.achLogoName, kLogoTitleBytes + 1, text);
}

void CLocalRoomCfgLogic::StoreBannerTitle(int32_t nScreen) {
    const std::wstring text = Text(LRC(nmLrcEdtBanner));
    // Same rule as for the logo: empty text or a screen out of range leaves the records alone.
    if (text.empty() || nScreen < 0 || nScreen >= kScreens) return;
    TWQShowBanner& rec = m_mapBanner[static_cast<uint16_t>(nScreen)];
    std::memset(rec.achBannerName, 0, sizeof rec.achBannerName);
    // The field keeps the whole characters that fit.
    (void)SetGbkField(rec.achBannerName, kBannerTitleBytes + 1, text);
}

bool CLocalRoomCfgLogic::OnScreenLogoItemClick(DuiLib::TNotifyUI& msg) {
    // Must come before m_nLogoScreen changes: the edit box still shows the old screen's title,
    // which would otherwise be stored in the new screen's record.
    StoreLogoTitle(m_nLogoScreen);
    m_nLogoScreen = static_cast<int32_t>(msg.wParam);
    const auto key = static_cast<uint16_t>(m_nLogoScreen);
    if (m_nLogoScreen >= 0 && m_nLogoScreen < kScreens) {
        // The tick box may have changed while another row was selected, which updates
        // m_mapLogoShow but not the record, so the record catches up here.
        m_mapLogo[key].bIsShowLogo = m_mapLogoShow[key] ? 1 : 0;
        UpdateLogoControls(m_mapLogo[key]);
    }
    DoCase(LRC(m_mapLogoShow[key] ? nmLrcCaseLogoSetSel : nmLrcCaseLogoSetUnSel));
    return true;
}

bool CLocalRoomCfgLogic::OnScreenBannerItemClick(DuiLib::TNotifyUI& msg) {
    // Saves the typed title under the screen being left, as for the logo, before the selection
    // moves on.
    StoreBannerTitle(m_nBannerScreen);
    m_nBannerScreen = static_cast<int32_t>(msg.wParam);
    const auto key = static_cast<uint16_t>(m_nBannerScreen);
    if (m_nBannerScreen >= 0 && m_nBannerScreen < kScreens) {
        m_mapBanner[key].bIsShowBanner = m_mapBannerShow[key] ? 1 : 0;
        UpdateBannerControls(m_mapBanner[key]);
    }
    DoCase(LRC(m_mapBannerShow[key] ? nmLrcCaseBannerSetSel : nmLrcCaseBannerSetUnSel));
    return true;
}

// Serves the tick boxes of both lists. The sender is the box, so the row is found through its
// parents, and the row's owner tells whether a logo or a banner is meant. Ticking changes the page
// alone, while unticking also tells the terminal to hide the title at once.
bool CLocalRoomCfgLogic::OnCheckScreenSel(DuiLib::TNotifyUI& msg) {
    auto* check = dynamic_cast<DuiLib::COptionUI*>(msg.pSender);
    DuiLib::CListContainerElementUI* row = RowOf(msg.pSender);
    auto* list = row != nullptr ? dynamic_cast<DuiLib::CListUI*>(row->GetOwner()) : nullptr;
    if (check == nullptr || list == nullptr) return true;
    const int index = list->GetItemIndex(row);
    if (index < 0 || index >= kScreens) return true;
    const auto key = static_cast<uint16_t>(index);
    const bool bOn = check->IsSelected();
    if (list->GetName() == LRC(nmLrcLogoList)) {
        // The controls show the selected screen's record, so they are refreshed for that screen;
        // another screen's record follows when its row is clicked.
        if (index == m_nLogoScreen) {
            m_mapLogo[key].bIsShowLogo = bOn ? 1 : 0;
            UpdateLogoControls(m_mapLogo[key]);
        }
        // A box that already agrees with the stored flag was set by the page itself or reported
        // before, so nothing is sent a second time.
        if (bOn != m_mapLogoShow[key]) {
            m_mapLogoShow[key] = bOn;
            if (index == m_nLogoScreen)
                DoCase(LRC(bOn ? nmLrcCaseLogoSetSel : nmLrcCaseLogoSetUnSel));
            // Hiding needs no pictures and is sent immediately. Showing reaches the terminal
            // through the save, after its bitmaps are uploaded.
            if (!bOn) {
                m_mapLogo[key].bIsShowLogo = 0;
                TWQLogo cmd{};
                cmd.byIndex = static_cast<uint8_t>(index);
                cmd.tLogoInfo = m_mapLogo[key];
                // The terminal's notice updates the page; a lost request leaves the screen as it
                // is.
                (void)m_services.ShowLogo(cmd);
            }
        }
    } else if (list->GetName() == LRC(nmLrcBannerList)) {
        if (index == m_nBannerScreen) {
            m_mapBanner[key].bIsShowBanner = bOn ? 1 : 0;
            UpdateBannerControls(m_mapBanner[key]);
        }
        if (bOn != m_mapBannerShow[key]) {
            m_mapBannerShow[key] = bOn;
            if (index == m_nBannerScreen)
                DoCase(LRC(bOn ? nmLrcCaseBannerSetSel : nmLrcCaseBannerSetUnSel));
            // Same split as for the logo: hiding is sent at once, showing waits for SaveBanner().
            if (!bOn) {
                m_mapBanner[key].bIsShowBanner = 0;
                TWQBanner cmd{};
                cmd.byIndex = static_cast<uint8_t>(index);
                cmd.tBannerInfo = m_mapBanner[key];
                // The terminal's notice updates the page; a lost request leaves the screen as it
                // is.
                (void)m_services.ShowBanner(cmd);
            }
        }
    }
    // Ticking a box also makes its row the list's selected one.
    list->SelectItem(index, false);
    return true;
}

bool CLocalRoomCfgLogic::OnLogoOption(DuiLib::TNotifyUI& msg) {
    auto* opt = dynamic_cast<DuiLib::COptionUI*>(msg.pSender);
    const TOption* o = opt != nullptr ? OptionNamed(opt->GetName()) : nullptr;
    // An option that is losing its selection is skipped, since its old value could otherwise
    // overwrite the newly chosen one.
    if (o == nullptr || !opt->IsSelected() || m_nLogoScreen < 0 || m_nLogoScreen >= kScreens)
        return true;
    // Changes the page's record only; the terminal learns of it with the save. Choosing
    // nmLrcOpFontMid, for instance, sets emSize to 1 and the label to 中.
    SetField(m_mapLogo[static_cast<uint16_t>(m_nLogoScreen)], o->emField, o->nValue);
    SetText(LRC(LabelOf(o->emField)), o->szText);
    return true;
}

bool CLocalRoomCfgLogic::OnBannerOption(DuiLib::TNotifyUI& msg) {
    auto* opt = dynamic_cast<DuiLib::COptionUI*>(msg.pSender);
    const TOption* o = opt != nullptr ? OptionNamed(opt->GetName()) : nullptr;
    if (o == nullptr || !opt->IsSelected() || m_nBannerScreen < 0 || m_nBannerScreen >= kScreens)
        return true;
    SetField(m_mapBanner[static_cast<uint16_t>(m_nBannerScreen)], o->emField, o->nValue);
    // Size and colour have neither a text nor a label control, so for them the record alone
    // changes.
    if (o->szText != nullptr) SetText(LRC(LabelOf(o->emField)), o->szText);
    return true;
}

// ---- cancel ---------------------------------------------------------------------------

bool CLocalRoomCfgLogic::OnBtnCancleLogo(DuiLib::TNotifyUI& /*msg*/) {
    if (m_nLogoScreen < 0 || m_nLogoScreen >= kScreens) return true;
    // Kept in a local variable because rec below refers into it.
    const TWQLogoInfo info = m_services.GetLogoInfo();
    const TWQShowLogo& rec = LogoOf(info, m_nLogoScreen);
    const auto key = static_cast<uint16_t>(m_nLogoScreen);
    // Replaces the page's edits with the terminal's record for the selected screen; unsaved edits
    // of the other two screens stay.
    m_mapLogo[key] = rec;
    m_mapLogoShow[key] = rec.bIsShowLogo != 0;
    UpdateLogoControls(rec);
    SetLogoScreenCheck(m_nLogoScreen, rec);
    return true;
}

bool CLocalRoomCfgLogic::OnBtnCancleBanner(DuiLib::TNotifyUI& /*msg*/) {
    if (m_nBannerScreen < 0 || m_nBannerScreen >= kScreens) return true;
    const TWQBannerInfo info = m_services.GetBannerInfo();
    const TWQShowBanner& rec = BannerOf(info, m_nBannerScreen);
    const auto key = static_cast<uint16_t>(m_nBannerScreen);
    // Drops the edits of this screen alone, then brings controls, tick box and edit state back in
    // line with the terminal.
    m_mapBanner[key] = rec;
    m_mapBannerShow[key] = rec.bIsShowBanner != 0;
    UpdateBannerControls(rec);
    SetBannerScreenCheck(m_nBannerScreen, rec);
    return true;
}

// ---- the saves ------------------------------------------------------------------------

bool CLocalRoomCfgLogic::OnBtnSaveLogo(DuiLib::TNotifyUI& /*msg*/) {
    SaveLogo();
    return true;
}

bool CLocalRoomCfgLogic::OnBtnSaveBanner(DuiLib::TNotifyUI& /*msg*/) {
    SaveBanner();
    return true;
}

// Checks the title, draws the pictures and starts the upload; the terminal is told to show the
// logo later, when the last file has arrived. If the terminal's FTP server is closed, this call
// merely asks to open it and returns, and OnSetZvFtpRsp() calls the method again once the server
// is open.
void CLocalRoomCfgLogic::SaveLogo() {
    TWQFtpInfo ftp{};
    m_services.GetFtpInfo(ftp);
    const bool bOpen = ftp.bOpen != 0;
    if (!bOpen) {
        // Set before the request goes out, so that the answer finds a save waiting.
        m_bLogoWaitFtp = true;
        ftp.bOpen = 1;
        m_services.SetFtp(ftp);
    }
    // Placed after the last use of the record and before the first return, so both paths wipe
    // their copy of the FTP settings.
    WipeFtpInfo(ftp);
    if (!bOpen) return;
    // A non-empty queue means an upload is still running, and redrawing would overwrite files that
    // are being sent. Each failure path of the upload clears the queue, or later saves would stop
    // here.
    if (!m_vctLogoFile.empty()) return;
    // Fixed now because the user may select another row during the transfer; the final command
    // must still go to the screen the pictures were drawn for.
    m_nUploadLogoScreen = m_nLogoScreen;
    const TWQLogoInfo terminal = m_services.GetLogoInfo();
    const std::wstring title = Text(LRC(nmLrcEdtLogo));
    if (!IsValidTitle(title)) {
        wchar_t buf[128];
        std::swprintf(buf, std::size(buf), kLogo.szBadTitle, kTitleBadChars);
        m_services.ShowMessageBox(buf, false, {}, {});
        SelectAll(LRC(nmLrcEdtLogo));
        return;
    }
    if (title.empty()) {
        m_services.ShowMessageBox(kLogo.szNoTitle, false, {}, {});
        return;
    }
    if (m_nLogoScreen < 0 || m_nLogoScreen >= kScreens) return;
    // Moves the typed title into the record first, so the comparison below sees it.
    StoreLogoTitle(m_nLogoScreen);
    const std::wstring folder = TitleFolder();
    // A folder that cannot be made fails the bitmap's write below, which is reported.
    (void)EnsureTitleFolder(folder);
    const TWQShowLogo& rec = m_mapLogo[static_cast<uint16_t>(m_nLogoScreen)];
    // The save ends quietly if title, show flag, colour, size and position equal what the terminal
    // reports. One difference, such as emColor 1 against 0, is enough to draw and send everything
    // again.
    const TWQShowLogo& now = LogoOf(terminal, m_nLogoScreen);
    if (SameName(rec.achLogoName, now.achLogoName, sizeof rec.achLogoName) &&
        rec.bIsShowLogo == now.bIsShowLogo && rec.emColor == now.emColor &&
        rec.emSize == now.emSize && rec.emStyle == now.emStyle)
        return;
    std::wstring text = GbkFieldText(rec.achLogoName);
    // The record's field may convert to an empty text although the edit box was not empty; the
    // screen's label is drawn then.
    if (text.empty()) text = ScreenText(m_nLogoScreen);
    // The pictures are all drawn before a file is queued, so a failed drawing leaves the queue
    // empty and the next save is not blocked.
    for (const TTitleRes* res : {&kRes1080p, &kRes720p, &kRes4CIF}) {
        if (RenderTitle(GetLogoDrawParams(rec, res->emRes),
                        folder + FileName(kLogo.szFilePrefix, *res, m_nLogoScreen), text) == 0) {
            m_services.ShowMessageBox(res->szLogoFailed, false, {}, {});
            return;
        }
    }
    m_vctLogoFile.clear();
    // The queue for screen 1 becomes logoname720p1.bmp, logoname1080p1.bmp, logoname4CIF1.bmp,
    // sent in that order.
    for (const TTitleRes* res : {&kRes720p, &kRes1080p, &kRes4CIF})
        m_vctLogoFile.push_back(FileName(kLogo.szFilePrefix, *res, m_nLogoScreen));
    // Starts the first file only; OnUploadProgress() starts the next one when a transfer ends.
    StartNextFile(EmTitleKind::logo);
}

// Takes the same path as SaveLogo(), including the second call after the FTP server opens, but
// with a 4K picture added and the transparency among the compared values.
void CLocalRoomCfgLogic::SaveBanner() {
    TWQFtpInfo ftp{};
    m_services.GetFtpInfo(ftp);
    const bool bOpen = ftp.bOpen != 0;
    if (!bOpen) {
        m_bBannerWaitFtp = true;
        ftp.bOpen = 1;
        m_services.SetFtp(ftp);
    }
    WipeFtpInfo(ftp);
    if (!bOpen) return;
    // This queue is shared with the self-inspection upload, so either of the two keeps the other
    // from starting.
    if (!m_vctBannerFile.empty()) return;
    m_nUploadBannerScreen = m_nBannerScreen;
    const TWQBannerInfo terminal = m_services.GetBannerInfo();
    const std::wstring title = Text(LRC(nmLrcEdtBanner));
    if (!IsValidTitle(title)) {
        wchar_t buf[128];
        std::swprintf(buf, std::size(buf), kBanner.szBadTitle, kTitleBadChars);
        m_services.ShowMessageBox(buf, false, {}, {});
        SelectAll(LRC(nmLrcEdtBanner));
        return;
    }
    if (title.empty()) {
        m_services.ShowMessageBox(kBanner.szNoTitle, false, {}, {});
        return;
    }
    if (m_nBannerScreen < 0 || m_nBannerScreen >= kScreens) return;
    StoreBannerTitle(m_nBannerScreen);
    const std::wstring folder = TitleFolder();
    // A folder that cannot be made fails the bitmap's write below, which is reported.
    (void)EnsureTitleFolder(folder);
    const TWQShowBanner& rec = m_mapBanner[static_cast<uint16_t>(m_nBannerScreen)];
    const TWQShowBanner& now = BannerOf(terminal, m_nBannerScreen);
    // NOTE: the transparency is compared too: a save that changes only it is sent.
    if (SameName(rec.achBannerName, now.achBannerName, sizeof rec.achBannerName) &&
        rec.bIsShowBanner == now.bIsShowBanner && rec.emColor == now.emColor &&
        rec.emSize == now.emSize && rec.emStyle == now.emStyle &&
        rec.emTransparency == now.emTransparency)
        return;
    std::wstring text = GbkFieldText(rec.achBannerName);
    // The hint is no title of the user's, so it is replaced by the screen's label like an empty
    // text.
    if (text.empty() || text == kBannerHint) text = ScreenText(m_nBannerScreen);
    for (const TTitleRes* res : {&kRes1080p, &kRes720p, &kRes4CIF, &kRes4K}) {
        if (RenderTitle(GetBannerDrawParams(rec, res->emRes),
                        folder + FileName(kBanner.szFilePrefix, *res, m_nBannerScreen),
                        text) == 0) {
            m_services.ShowMessageBox(res->szBannerFailed, false, {}, {});
            return;
        }
    }
    m_vctBannerFile.clear();
    // Four names per save, 720p first; for screen 0 the queue starts with bannername720p0.bmp.
    for (const TTitleRes* res : {&kRes720p, &kRes1080p, &kRes4CIF, &kRes4K})
        m_vctBannerFile.push_back(FileName(kBanner.szFilePrefix, *res, m_nBannerScreen));
    StartNextFile(EmTitleKind::banner);
}

// Opens the FTP server first if needed. In that case the work is left to OnSetZvFtpRsp(), which
// calls RunSelfInspectionBannerUpload() when the answer comes.
void CLocalRoomCfgLogic::StartSelfInspectionBannerUpload() {
    TWQFtpInfo ftp{};
    m_services.GetFtpInfo(ftp);
    const bool bOpen = ftp.bOpen != 0;
    if (!bOpen) {
        m_bSelfInspectionWaitFtp = true;
        ftp.bOpen = 1;
        m_services.SetFtp(ftp);
    }
    WipeFtpInfo(ftp);
    if (bOpen) RunSelfInspectionBannerUpload();
}

void CLocalRoomCfgLogic::RunSelfInspectionBannerUpload() {
    if (!m_vctBannerFile.empty()) return;  // a banner upload runs
    // Starts zeroed because the service leaves it untouched when the center interface is missing.
    TWQSelfInspectionInfo info{};
    m_services.GetSelfInspectionInfo(info);
    // Copied to a member since the records are needed again after the last upload, long after this
    // method has returned.
    m_tBannerBackupInfo = info.m_tBannerBackupInfo;
    const std::wstring folder = TitleFolder();
    // A folder that cannot be made fails the bitmap's write below, which is reported.
    (void)EnsureTitleFolder(folder);
    // Names are collected here and handed to the shared queue once 3 screens times 4 sizes, 12
    // pictures, are drawn. A failure on the last screen thus leaves no half-filled queue behind.
    std::deque<std::wstring> files;
    for (int32_t screen = 0; screen < kScreens; ++screen) {
        const TWQShowBanner& rec = BannerOf(m_tBannerBackupInfo, screen);
        std::wstring text = GbkFieldText(rec.achBannerName);
        if (text.empty() || text == kBannerHint) text = ScreenText(screen);
        for (const TTitleRes* res : {&kRes1080p, &kRes720p, &kRes4CIF, &kRes4K}) {
            if (RenderTitle(GetBannerDrawParams(rec, res->emRes),
                            folder + FileName(kBanner.szFilePrefix, *res, screen), text) == 0) {
                m_services.ShowMessageBox(res->szBannerFailed, false, {}, {});
                return;
            }
        }
        for (const TTitleRes* res : {&kRes720p, &kRes1080p, &kRes4CIF, &kRes4K})
            files.push_back(FileName(kBanner.szFilePrefix, *res, screen));
    }
    m_vctBannerFile = std::move(files);
    StartNextFile(EmTitleKind::selfInspection);
}

// ---- uploads --------------------------------------------------------------------------

bool CLocalRoomCfgLogic::UploadLogoFile(const std::wstring& strLocal, const std::wstring& strName,
                                        const std::wstring& strRemoteFolder) {
    (void)strLocal, (void)strRemoteFolder;
    // The folders passed in are not used: UploadFile() works out both paths itself from the file
    // name.
    return UploadFile(EmTitleKind::logo, strName);
}

bool CLocalRoomCfgLogic::UploadBannerFile(const std::wstring& strLocal, const std::wstring& strName,
                                          const std::wstring& strRemoteFolder) {
    (void)strLocal, (void)strRemoteFolder;
    return UploadFile(EmTitleKind::banner, strName);
}

bool CLocalRoomCfgLogic::UploadSelfInspectionBannerFile(const std::wstring& strLocal,
                                                        const std::wstring& strName,
                                                        const std::wstring& strRemoteFolder) {
    (void)strLocal, (void)strRemoteFolder;
    return UploadFile(EmTitleKind::selfInspection, strName);
}

// Starts the transfer of one file and returns without waiting for its end, which arrives as a
// window message. True means started; on false the queue has been cleared and the user has been
// told through the message log.
bool CLocalRoomCfgLogic::UploadFile(EmTitleKind emKind, const std::wstring& strName) {
    const bool bLogo = emKind == EmTitleKind::logo;
    // Banner and self-inspection share a client and a queue; what tells them apart is the message
    // below, which decides whose handler gets the progress.
    CFtpCtrl& ftp = bLogo ? *m_cLogoFtp : *m_cBannerFtp;
    std::deque<std::wstring>& files = bLogo ? m_vctLogoFile : m_vctBannerFile;
    const win32::UINT msg = bLogo ? UI_UPLOAD_LOGO_PROGRESS
                            : emKind == EmTitleKind::banner
                                ? UI_UPLOAD_BANNER_PROGRESS
                                : UI_UPLOAD_BANNER_SELF_INSPECTION_PROGRESS;
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    const win32::HWND hWnd = pm != nullptr ? pm->GetPaintWindow() : nullptr;
    // A returned text describes what prevents the transfer; null means that the client is ready.
    if (const wchar_t* problem = SetUpTerminalFtp(ftp, m_services, hWnd, msg)) {
        m_services.AddMsg(problem);
        // Gives up the remaining files too, since a queue left filled would look like a running
        // upload and block the next save.
        files.clear();
        return false;
    }
    // For example /usr/conf/logoname720p0.bmp; the local file has the same name in the temp
    // folder.
    const std::wstring remote = std::wstring(kRemoteFolder) + strName;
    const std::wstring local = TitleFolder() + strName;
    if (ftp.Upload(remote.c_str(), local.c_str(), CFtpCtrl::kTypeBinary, kTerminalFtpAgent,
                   FALSE) == FALSE) {
        m_services.AddMsg(kUploadParamFailed);
        files.clear();
        return false;
    }
    return true;
}

void CLocalRoomCfgLogic::StartNextFile(EmTitleKind emKind) {
    std::deque<std::wstring>& files = emKind == EmTitleKind::logo ? m_vctLogoFile : m_vctBannerFile;
    if (files.empty()) return;
    // A copy, not a reference: a failed start clears the queue, and the name is still needed for
    // the trace below. The file stays at the front until its transfer is reported as done.
    const std::wstring name = files.front();
    const std::wstring folder = TitleFolder();
    bool bStarted = false;
    switch (emKind) {
        case EmTitleKind::logo:
            bStarted = UploadLogoFile(folder, name, kRemoteFolder);
            break;
        case EmTitleKind::banner:
            bStarted = UploadBannerFile(folder, name, kRemoteFolder);
            break;
        case EmTitleKind::selfInspection:
            bStarted = UploadSelfInspectionBannerFile(folder, name, kRemoteFolder);
            break;
    }
    if (!bStarted) m_services.Trace(Narrow(name) + "还没开始进行ftp传输便失败！");
}

// Drives the chain: each finished file is removed and the next one started, and after the last one
// the terminal is told to show the result. An error ends the chain, and no show command is sent
// then.
void CLocalRoomCfgLogic::OnUploadProgress(EmTitleKind emKind, DuiLib::WPARAM wParam,
                                          DuiLib::LPARAM lParam) {
    // Reports of other phases need no action here.
    if (wParam != CFtpCtrl::kPhaseDone) return;
    const bool bLogo = emKind == EmTitleKind::logo;
    CFtpCtrl& ftp = bLogo ? *m_cLogoFtp : *m_cBannerFtp;
    std::deque<std::wstring>& files = bLogo ? m_vctLogoFile : m_vctBannerFile;
    const TTitleKind& kind = bLogo ? kLogo : kBanner;
    // The worker is joined here, so the next transfer never meets the last one's end.
    (void)ftp.Close();
    if (files.empty()) return;  // not ours (a late answer after a failure)
    const auto code = static_cast<uint32_t>(lParam);
    // The low 32 bits of lParam carry the result: 0 is success, and another value is looked up as
    // an FTP error code.
    if (code != 0) {
        std::wstring text;
        // An unknown code leaves the text empty and the generic message shows.
        (void)ftp.GetFtpErrorText(code, text);
        wchar_t buf[512];
        std::swprintf(buf, std::size(buf), kind.szUploadFailedTrace, files.front().c_str(), code,
                      text.c_str());
        m_services.Trace(Narrow(buf));
        m_services.AddMsg(kind.szUploadFailed);
        // The remaining files are dropped, so the terminal is not asked to show an incomplete set
        // of pictures and a new save can start.
        files.clear();
        return;
    }
    // Removed after success only, so the front was still the failed file's name in the trace
    // above.
    files.pop_front();
    m_services.Trace("此时待传输文件个数：" + std::to_string(files.size()));
    if (!files.empty()) {
        StartNextFile(emKind);
        return;
    }
    if (bLogo) {
        TWQLogo cmd{};
        // The screen remembered at the save, not the row that is selected now.
        cmd.byIndex = static_cast<uint8_t>(m_nUploadLogoScreen);
        cmd.tLogoInfo = m_mapLogo[static_cast<uint16_t>(m_nUploadLogoScreen)];
        // The terminal's notice updates the page; a lost request leaves the screen as is.
        (void)m_services.ShowLogo(cmd);
    } else if (emKind == EmTitleKind::banner) {
        TWQBanner cmd{};
        cmd.byIndex = static_cast<uint8_t>(m_nUploadBannerScreen);
        cmd.tBannerInfo = m_mapBanner[static_cast<uint16_t>(m_nUploadBannerScreen)];
        // The terminal's notice updates the page; a lost request leaves the screen as is.
        (void)m_services.ShowBanner(cmd);
    } else {
        // One upload covered the three screens, so three commands follow, built from the records
        // kept since the drawing.
        for (int32_t screen = 0; screen < kScreens; ++screen) {
            TWQBanner cmd{};
            cmd.byIndex = static_cast<uint8_t>(screen);
            cmd.tBannerInfo = BannerOf(m_tBannerBackupInfo, screen);
            // Shows the banner even on a screen whose backed-up record has it hidden.
            cmd.tBannerInfo.bIsShowBanner = 1;
            // The terminal's notice updates the page; a lost request leaves the screen as is.
            (void)m_services.ShowBanner(cmd);
        }
    }
    m_services.Trace("图片上传完毕");
}

bool CLocalRoomCfgLogic::OnUploadLogoProgress(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool&) {
    OnUploadProgress(EmTitleKind::logo, wParam, lParam);
    return true;
}

bool CLocalRoomCfgLogic::OnUploadBannerProgress(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam,
                                                bool&) {
    OnUploadProgress(EmTitleKind::banner, wParam, lParam);
    return true;
}

bool CLocalRoomCfgLogic::OnUploadBannerProgressSelfInspection(DuiLib::WPARAM wParam,
                                                              DuiLib::LPARAM lParam, bool&) {
    OnUploadProgress(EmTitleKind::selfInspection, wParam, lParam);
    return true;
}

// ---- the terminal's answers -----------------------------------------------------------

bool CLocalRoomCfgLogic::OnSetZvFtpRsp(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    // One answer can serve several waiting requests, so the three flags are tested independently
    // below.
    const bool bAny = m_bLogoWaitFtp || m_bBannerWaitFtp || m_bSelfInspectionWaitFtp;
    if (!bAny) return true;  // no request of this page pending
    TWQFtpInfo ftp{};
    // The state is read back from the terminal facade; the message's own parameters are not used.
    m_services.GetFtpInfo(ftp);
    const bool bOpen = ftp.bOpen != 0;
    WipeFtpInfo(ftp);
    if (!bOpen) {
        // The waiting requests are given up together, otherwise a later answer to some other
        // change would start an old save.
        m_bLogoWaitFtp = m_bBannerWaitFtp = m_bSelfInspectionWaitFtp = false;
        m_services.AddMsg(kFtpOpenFailedText);
        return true;
    }
    if (m_bLogoWaitFtp) {
        // Reset before the call, because SaveLogo() sets it again if it finds the server closed;
        // resetting it afterwards would lose that new wait.
        m_bLogoWaitFtp = false;
        SaveLogo();
    }
    if (m_bBannerWaitFtp) {
        m_bBannerWaitFtp = false;
        SaveBanner();
    }
    if (m_bSelfInspectionWaitFtp) {
        m_bSelfInspectionWaitFtp = false;
        RunSelfInspectionBannerUpload();
    }
    return true;
}

bool CLocalRoomCfgLogic::OnLogoNty(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    const TWQLogoInfo info = m_services.GetLogoInfo();
    // Takes over the three records as the terminal has them, which replaces unsaved changes on the
    // page. The list is then rebuilt and ticked, in that order.
    for (uint16_t i = 0; i < kScreens; ++i) m_mapLogo[i] = LogoOf(info, i);
    RebuildLogoScreenList(info);
    UpdateLogoScreenChecks();
    return true;
}

bool CLocalRoomCfgLogic::OnBannerNty(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    const TWQBannerInfo info = m_services.GetBannerInfo();
    // As for the logo: records first, then new rows with their flags, and the tick marks last.
    for (uint16_t i = 0; i < kScreens; ++i) m_mapBanner[i] = BannerOf(info, i);
    RebuildBannerScreenList(info);
    UpdateBannerScreenChecks();
    return true;
}

bool CLocalRoomCfgLogic::OnLogoInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool&) {
    // A wParam of 0 means refusal. The code below runs in that case too, so the page returns to
    // what the terminal really holds.
    if (wParam == 0) m_services.ShowMessageBox(kLogo.szRefused, false, {}, {});
    // lParam is the zero-based screen; a value outside 0 to 2 changes no record.
    if (lParam >= 0 && lParam < kScreens) {
        const auto screen = static_cast<int32_t>(lParam);
        const TWQLogoInfo info = m_services.GetLogoInfo();
        m_mapLogo[static_cast<uint16_t>(screen)] = LogoOf(info, screen);
        SetLogoScreenCheck(screen, LogoOf(info, screen));
    }
    return true;
}

bool CLocalRoomCfgLogic::OnBannerInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool&) {
    if (wParam == 0) m_services.ShowMessageBox(kBanner.szRefused, false, {}, {});
    if (lParam >= 0 && lParam < kScreens) {
        const auto screen = static_cast<int32_t>(lParam);
        const TWQBannerInfo info = m_services.GetBannerInfo();
        // The record is taken over before the tick box and edit state are set from the same
        // answer, so the three agree.
        m_mapBanner[static_cast<uint16_t>(screen)] = BannerOf(info, screen);
        SetBannerScreenCheck(screen, BannerOf(info, screen));
    }
    return true;
}
