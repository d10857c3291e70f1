/*
 * Shows, edits and saves a terminal's conference call settings: main and dual rates and video
 * formats, audio format and encryption, with the poll time and the disconnect switch shown beside
 * them. The message map routes control events and window messages to handlers. The Show methods
 * read the services afresh and fill the controls; the Save methods read the controls and send only
 * what differs from the stored values. SetEditMode switches between viewing and editing and
 * refills everything, which discards a cancelled edit. The format members keep what was last shown
 * and a save starts from them, so a refill must come first.
 */
#include "ui/settings/ConfCallCfgLogic.h"

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <limits>

#include "app/GbkField.h"
#include "app/LogicRegistry.h"
#include "app/PageHandlers.h"
#include "app/UIMsgDef.h"
#include "duilib/EditUI.h"
#include "duilib/OptionUI.h"
#include "protocol/uimsgid.h"
#include "ui/settings/ConfCallCfgServices.h"
#include "uiframe/ControlFunctions.h"
#include "win32/codepage.h"
#include "win32/securezero.h"

ZEL_PROVIDE_PAGE(CConfCallCfgLogic, CConfCallCfgServices)

namespace {

// Turns a control id into its name at compile time, so the message map and the helpers below can
// take names straight from the enum.
constexpr std::wstring_view N(EmConfCallCfgName id) {
    return ConfCallCfgName(id);
}

constexpr std::wstring_view kLayout = N(nmConfCallCfgLayout);

constexpr wchar_t kFix[] = L"修 改";
constexpr wchar_t kCancel[] = L"取 消";
constexpr wchar_t kOn[] = L"开";
constexpr wchar_t kOff[] = L"关";
constexpr wchar_t kInConf[] = L"会议中，不能进行会议呼叫设置";
// The limits in these texts are written out by hand; they have to be kept in step with
// kMaxCallRate, kMinCallRate and kCallRateUnit, which SaveRates applies.
constexpr wchar_t kMainMax[] = L"单屏码率最大为8192";
constexpr wchar_t kMainMin[] = L"单屏码率最小为64";
constexpr wchar_t kMainRounded[] = L"单屏码率已经自动保存为64倍数";
constexpr wchar_t kDualMax[] = L"投屏码率最大为8192";
constexpr wchar_t kDualRounded[] = L"投屏码率已经自动保存为64倍数";
constexpr wchar_t kSumMax[] = L"单屏码率+投屏码率必须小于等于8192Kbps";
constexpr wchar_t kSumMin[] = L"单屏码率+投屏码率必须大于等于64Kbps";
constexpr wchar_t kMainRateFailed[] = L"保存单屏码率请求发送失败";
constexpr wchar_t kDualRateFailed[] = L"保存投屏码率请求发送失败";
constexpr wchar_t kMainFormatFailed[] = L"保存会议优选格式请求发送失败";
constexpr wchar_t kDualFormatFailed[] = L"保存投屏优选格式请求发送失败";
constexpr wchar_t kAudioFailed[] = L"保存音频格式设置请求发送失败";
// Shown when SetEncryptInfo returns a nonzero code, whereas kEncryptRefused is logged when the
// later UI_ENCRYPT_INFO_IND message arrives with a zero wParam.
constexpr wchar_t kEncryptFailed[] = L"保存密码设置失败";
constexpr wchar_t kEncryptRefused[] = L"加密方式设置失败";

// One option of a group: the option, the label text of its value, the value.
struct TOptionRow {
    EmConfCallCfgName emOption;
    const wchar_t* szText;
    int32_t nValue;
};

// A stored resolution without a row here is shown as a blank label with no option selected, and a
// save keeps it unless the user picks another.
constexpr TOptionRow kMainRes[] = {
    {nmOp1080, L"1080P", emWQVHD1080p1920x1080},
    {nmOp720, L"720P", emWQVHD720p1280x720},
    {nmOp4CIF, L"4CIF", emWQV4CIF},
    {nmOp4K, L"4K", emWQVRes3840x2160},
};
constexpr TOptionRow kMainFps[] = {
    {nmOp60fps, L"60fps", 60},
    {nmOp50fps, L"50fps", 50},
    {nmOp30fps, L"30fps", 30},
    {nmOp25fps, L"25fps", 25},
};
constexpr TOptionRow kDualRes[] = {
    {nmOpN1080, L"1080P", emWQVHD1080p1920x1080},
    {nmOpN720, L"720P", emWQVHD720p1280x720},
    {nmOpN4CIF, L"4CIF", emWQV4CIF},
    {nmOpUXGA, L"UXGA", emWQVGA1600x1200},
    {nmOpWXGA, L"WXGA", emWQVGA1280x800},
    {nmOpSXGA, L"SXGA", emWQVGA1280x1024},
    {nmOpXGA, L"XGA", emWQVGA1024x768},
    {nmOpN4K, L"4K", emWQVRes3840x2160},
};
// The order matters: the allowed flags in kDualRules are matched to these rows by index.
constexpr TOptionRow kDualFps[] = {
    {nmOpN60fps, L"60fps", 60}, {nmOpN50fps, L"50fps", 50}, {nmOpN30fps, L"30fps", 30},
    {nmOpN25fps, L"25fps", 25}, {nmOpN5fps, L"5fps", 5},
};
// The option names are easy to mix up: nmOpMP4 stands for AAC-LC and nmOpMPEG4 for AAC-LD.
constexpr TOptionRow kAudio[] = {
    {nmOpG711A, L"G.711A", emWQAG711a},
    {nmOpG711U, L"G.711U", emWQAG711u},
    {nmOpMP3, L"MP3", emWQAMP3},
    {nmOpG772, L"G.722.1 Annex C Polycom Siren14", emWQAG7221},
    {nmOpG719, L"G.719", emWQAG719},
    {nmOpMP4, L"MPEG4 AAC-LC单声道", emWQAMpegAACLC},
    {nmOpMPEG4, L"MPEG4 AAC-LD单声道", emWQAMpegAACLD},
};
// Read only when saving. ShowEncryption has its own switch with the same label texts, so a new
// type needs a row here and a case there.
constexpr TOptionRow kEncrypt[] = {
    {nmOpAESEncrypt, L"AES加密", emWQEncryptTypeAES},
    {nmOpQTEncrypt, L"量子加密", emWQEncryptTypeQt},
    {nmOpNoEncrypt, L"不加密", emWQEncryptTypeNone},
};
constexpr TOptionRow kQtFrequency[] = {
    {nmOpQTEverySecond, L"一秒一密", emQtFrequencyEverySeconds},
    {nmOpQTEveryMinute, L"一分一密", emQtFrequencyEveryMinutes},
    {nmOpQTEveryConf, L"一会一密", emQtFrequencyEveryConf},
};

// Linear search for the first row with the value, or null when the table has none; callers must
// test for null. The int32_t parameter lets enum values and 16-bit frame rates share one lookup.
template <size_t N>
const TOptionRow* RowOfValue(const TOptionRow (&rows)[N], int32_t value) {
    for (const TOptionRow& row : rows)
        if (row.nValue == value) return &row;
    return nullptr;
}

}  // namespace

// Reads a leading number: white space is skipped, one sign is accepted, and reading stops at the
// first character that is not a digit. So L" +128k" gives 128, while L"-5", L"abc" and empty text
// give 0. A zero result therefore does not tell a typed 0 from unusable text.
uint32_t ParseRateText(std::wstring_view text) {
    size_t i = 0;
    while (i < text.size() && std::iswspace(static_cast<wint_t>(text[i])) != 0) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
    uint64_t value = 0;
    bool any = false;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        any = true;
        // Capped at every digit, so value is at most 4294967295 before the next multiplication and
        // the 64-bit arithmetic cannot wrap, however long the text. Eleven nines give 4294967295,
        // which SaveRates then clamps to the maximum.
        value = std::min<uint64_t>(value * 10 + static_cast<uint64_t>(text[i] - L'0'),
                                   std::numeric_limits<uint32_t>::max());
    }
    if (!any || negative) return 0;
    return static_cast<uint32_t>(value);
}

// Rounds to the nearest multiple of the unit, with an exact half going down. With a unit of 64, 96
// leaves 32 and becomes 64, while 97 leaves 33 and becomes 128. SaveRates calls it only after its
// upper limit check, so rounding up cannot overflow.
uint32_t RoundToRateUnit(uint32_t rate) {
    const uint32_t rest = rate % kCallRateUnit;
    return rest <= kCallRateUnit / 2 ? rate - rest : rate - rest + kCallRateUnit;
}

// Goes to the next lower multiple of 1024: 3000 gives 2048, 2048 gives 1024, and everything above
// 7168 gives 7168. Rates up to 1024 drop to 0, except 512, which stays as it is.
int StepRateDown(int rate) {
    if (rate == 512) return 512;
    if (rate <= 1024) return 0;
    for (int top = 2048; top <= 7168; top += 1024)
        if (rate <= top) return top - 1024;
    return 7168;
}

// Goes to the next higher multiple of 1024 and stops at 8192. The comparison is strict, so a rate
// already on a step moves on: 1024 gives 2048, 1500 gives 2048, and 7168 gives 8192, as does a
// typed 9000.
int StepRateUp(int rate) {
    if (rate == 8192) return 8192;
    for (int top = 1024; top <= 7168; top += 1024)
        if (rate < top) return top;
    return 8192;
}

// Some options share a handler because the same frame rates apply to them: 720 uses Onop1080, N720
// uses OnopN1080 and SXGA uses OnopWXGA. If the frame rates of one of a pair change, it needs a
// handler of its own.
APPFRAME_BEGIN_MSG_MAP(CConfCallCfgLogic)
MSG_NOTIFY(L"windowcreate", kLayout, OnCreate)
MSG_NOTIFY(L"windowinit", kLayout, OnInit)
MSG_NOTIFY(L"click", N(nmCcBtnBack), OnBtnBack)
MSG_NOTIFY(L"click", N(nmCcBtnExit), OnBtnBack)
MSG_NOTIFY(L"click", N(nmCcBtnOk), OnBtnOk)
MSG_NOTIFY(L"click", N(nmCcBtnFixOrCancel), OnBtnFixOrCancel)
MSG_NOTIFY(L"click", N(nmBtnSingleRateMinus), OnBtnSingleRateMinus)
MSG_NOTIFY(L"click", N(nmBtnSingleRateAdd), OnBtnSingleRateAdd)
MSG_NOTIFY(L"click", N(nmBtnDulRateMinus), OnBtnDulRateMinus)
MSG_NOTIFY(L"click", N(nmBtnDulRateAdd), OnBtnDulRateAdd)
MSG_NOTIFY(L"click", N(nmBtnPollTimeMinus), OnBtnPollTimeMinus)
MSG_NOTIFY(L"click", N(nmBtnPollTimeAdd), OnBtnPollTimeAdd)
MSG_NOTIFY(L"selectchanged", N(nmOp1080), Onop1080)
MSG_NOTIFY(L"selectchanged", N(nmOp720), Onop1080)
MSG_NOTIFY(L"selectchanged", N(nmOp4CIF), Onop4CIF)
MSG_NOTIFY(L"selectchanged", N(nmOp4K), Onop4K)
MSG_NOTIFY(L"selectchanged", N(nmOp60fps), OnOptionDoNothing)
MSG_NOTIFY(L"selectchanged", N(nmOp50fps), OnOptionDoNothing)
MSG_NOTIFY(L"selectchanged", N(nmOp30fps), OnOptionDoNothing)
MSG_NOTIFY(L"selectchanged", N(nmOp25fps), OnOptionDoNothing)
MSG_NOTIFY(L"selectchanged", N(nmOpN1080), OnopN1080)
MSG_NOTIFY(L"selectchanged", N(nmOpN720), OnopN1080)
MSG_NOTIFY(L"selectchanged", N(nmOpN4CIF), OnopN4CIF)
MSG_NOTIFY(L"selectchanged", N(nmOpUXGA), OnopUXGA)
MSG_NOTIFY(L"selectchanged", N(nmOpWXGA), OnopWXGA)
MSG_NOTIFY(L"selectchanged", N(nmOpSXGA), OnopWXGA)
MSG_NOTIFY(L"selectchanged", N(nmOpXGA), OnopXGA)
MSG_NOTIFY(L"selectchanged", N(nmOpN4K), OnopN4K)
MSG_NOTIFY(L"selectchanged", N(nmOpN60fps), OnOptionDoNothing)
MSG_NOTIFY(L"selectchanged", N(nmOpN50fps), OnOptionDoNothing)
MSG_NOTIFY(L"selectchanged", N(nmOpN30fps), OnOptionDoNothing)
MSG_NOTIFY(L"selectchanged", N(nmOpN25fps), OnOptionDoNothing)
MSG_NOTIFY(L"selectchanged", N(nmOpN5fps), OnOptionDoNothing)
MSG_NOTIFY(L"selectchanged", N(nmOpMPEG4), OnOptionDoNothing)
MSG_NOTIFY(L"selectchanged", N(nmOpG711A), OnOptionDoNothing)
MSG_NOTIFY(L"selectchanged", N(nmOpG711U), OnOptionDoNothing)
MSG_NOTIFY(L"selectchanged", N(nmOpG719), OnOptionDoNothing)
MSG_NOTIFY(L"selectchanged", N(nmOpMP3), OnOptionDoNothing)
MSG_NOTIFY(L"selectchanged", N(nmOpMP4), OnOptionDoNothing)
MSG_NOTIFY(L"selectchanged", N(nmOpG772), OnOptionDoNothing)
MSG_NOTIFY(L"selectchanged", N(nmOpAESEncrypt), OnopAESEncrypt)
MSG_NOTIFY(L"selectchanged", N(nmOpQTEncrypt), OnopQTEncrypt)
MSG_NOTIFY(L"selectchanged", N(nmOpNoEncrypt), OnopNoEncrypt)
MSG_NOTIFY(L"selectchanged", N(nmCheckIsAESPassword), OnCheckIsAESPassword)
MSG_NOTIFY(L"selectchanged", N(nmCheckIsPoll), OnCheckIsPoll)
MSG_NOTIFY(L"selectchanged", N(nmCheckIsConfDisc), OnCheckIsConfDisc)
MSG_WNDMSG(UI_DISCONNECT, OnDisconnect)
MSG_WNDMSG(UI_UPDATE_AUDIO_FORMAT, OnUpdateAudioFormat)
MSG_WNDMSG(UI_UPDATE_CONF_POLL, OnUpdateConfPoll)
MSG_WNDMSG(UI_UPDATE_CONF_DIS, OnUpdateConfDis)
MSG_WNDMSG(UI_UPDATE_DUAL_CALL_RATE, OnUpdateDualCallRate)
MSG_WNDMSG(UI_UPDATE_CALL_RATE, OnUpdateCallRate)
MSG_WNDMSG(UI_UPDATE_DUAL_VIDEO_FORMAT, OnUpdateDualVideoFormat)
MSG_WNDMSG(UI_UPDATE_VIDEO_FORMAT, OnUpdateVideoFormat)
MSG_WNDMSG(UI_ENCRYPT_INFO_IND, OnEncryptInfoInd)
MSG_WNDMSG(UI_ENCRYPT_INFO_NTY, OnEncryptInfoNty)
MSG_WNDMSG(DuiLib::UI_EDIT_SET_FOCUS, OnEditSetFocus)
APPFRAME_END_MSG_MAP()

CConfCallCfgLogic::CConfCallCfgLogic(IConfCallCfgServices& services) : m_services(services) {}

// The member normally holds no key bytes, since ShowEncryption wipes them right after reading;
// this clears whatever remains when the page goes.
CConfCallCfgLogic::~CConfCallCfgLogic() {
    win32::SecureZeroMemory(&m_tEncryptKey, sizeof m_tEncryptKey);
}

// ---- control helpers ------------------------------------------------------------------

std::wstring CConfCallCfgLogic::Text(std::wstring_view control) {
    return AppFrame::GetControlText(GetPaintManager(), control);
}

void CConfCallCfgLogic::SetText(std::wstring_view control, const std::wstring& text) {
    AppFrame::SetControlText(text, GetPaintManager(), control);
}

void CConfCallCfgLogic::SetEnabled(std::wstring_view control, bool bEnabled) {
    AppFrame::SetControlEnabled(bEnabled, GetPaintManager(), control);
}

void CConfCallCfgLogic::SetVisible(std::wstring_view control, bool bVisible) {
    AppFrame::SetControlVisible(bVisible, GetPaintManager(), control);
}

bool CConfCallCfgLogic::IsSelected(std::wstring_view option) {
    return AppFrame::IsOptionSelected(GetPaintManager(), option);
}

// Selecting makes the option's selectchanged handler run, which the refills use to enable the
// matching frame rates; deselecting is silent. A missing control, or one that is not an option, is
// ignored.
void CConfCallCfgLogic::Select(std::wstring_view option, bool bSelected) {
    auto* p = dynamic_cast<DuiLib::COptionUI*>(AppFrame::FindControl(GetPaintManager(), option));
    if (p == nullptr) return;
    if (!bSelected) {
        p->SelectedNoMsg(false);
    } else if (p->IsSelected()) {
        // Already selected: its handler still runs, as a refill expects; the option is not
        // touched after it.
        if (DuiLib::CPaintManagerUI* pm = GetPaintManager())
            (void)pm->SendNotify(p, L"selectchanged");
    } else {
        p->Selected(true);
    }
}

// Used when a stored value has no row in its table, so that the group does not go on showing an
// earlier choice. No handlers run, so the enabled frame rates stay as they were.
void CConfCallCfgLogic::SelectNone(std::initializer_list<EmConfCallCfgName> group) {
    for (EmConfCallCfgName option : group) Select(N(option), false);
}

void CConfCallCfgLogic::SelectAll(std::wstring_view edit) {
    if (auto* p = dynamic_cast<DuiLib::CEditUI*>(AppFrame::FindControl(GetPaintManager(), edit)))
        p->SetSelAll();
}

void CConfCallCfgLogic::DoCase(std::wstring_view caseName) {
    if (DuiLib::CPaintManagerUI* pm = GetPaintManager()) pm->DoCase(caseName);
}

// True means the action is blocked and the user has been told; the caller should then just return.
bool CConfCallCfgLogic::RefuseInConference() {
    if (!m_services.IsInConference()) return false;
    (void)m_services.ShowMessageBox(kInConf);  // a notice
    return true;
}

// The typed key leaves the field once the page is done with it.
void CConfCallCfgLogic::WipeKeyField() {
    // The field may be absent or of another type, in which case there is nothing to wipe.
    auto* edit = dynamic_cast<DuiLib::CEditUI*>(
        AppFrame::FindControl(GetPaintManager(), N(nmEdtAESPassword)));
    if (edit == nullptr) return;
    std::wstring text = edit->GetText();
    // The local copy is overwritten by hand because freeing a string does not clear its memory.
    // Its size counts characters, hence the multiplication.
    win32::SecureZeroMemory(text.data(), text.size() * sizeof(wchar_t));
    edit->SetText(L"");
}

// ---- showing the stored values --------------------------------------------------------

void CConfCallCfgLogic::ShowVideoFormat() {
    m_tVidFormat = m_services.GetVideoFormat();
    const TOptionRow* res = RowOfValue(kMainRes, m_tVidFormat.emWqVideoResolution);
    SetText(N(nmLb1080), res != nullptr ? res->szText : L"");
    // The resolution has to be selected before the frame rate. Its handler runs
    // ApplyMainFrameRates, which picks a rate of its own for 4CIF and 4K. With 4K at 25 fps
    // stored, this step selects 30 and the frame rate step below puts 25 back; in the reverse
    // order the page would show 30.
    if (res != nullptr)
        Select(N(res->emOption), true);
    else
        SelectNone({nmOp1080, nmOp720, nmOp4CIF, nmOp4K});
    const TOptionRow* fps = RowOfValue(kMainFps, m_tVidFormat.wVidFrameRate);
    SetText(N(nmLb60fps), fps != nullptr ? fps->szText : L"");
    if (fps != nullptr)
        Select(N(fps->emOption), true);
    else
        SelectNone({nmOp60fps, nmOp50fps, nmOp30fps, nmOp25fps});
}

void CConfCallCfgLogic::ShowDualVideoFormat() {
    m_tDualVidFormat = m_services.GetDualVideoFormat();
    const TOptionRow* res = RowOfValue(kDualRes, m_tDualVidFormat.emWqVideoResolution);
    SetText(N(nmLbN1080), res != nullptr ? res->szText : L"");
    // Resolution first here too: ApplyDualFrameRates may select its preferred rate, and the stored
    // one must be selected after it. For a stored WXGA at 5 fps, 30 is selected first and then
    // replaced by 5.
    if (res != nullptr)
        Select(N(res->emOption), true);
    else
        SelectNone(
            {nmOpN1080, nmOpN720, nmOpN4CIF, nmOpUXGA, nmOpWXGA, nmOpSXGA, nmOpXGA, nmOpN4K});
    const TOptionRow* fps = RowOfValue(kDualFps, m_tDualVidFormat.wVidFrameRate);
    SetText(N(nmLbN60fps), fps != nullptr ? fps->szText : L"");
    if (fps != nullptr)
        Select(N(fps->emOption), true);
    else
        SelectNone({nmOpN60fps, nmOpN50fps, nmOpN30fps, nmOpN25fps, nmOpN5fps});
}

// The member keeps the stored format even when kAudio has no row for it, so SaveAudioFormat can
// fall back on it and sees no change.
void CConfCallCfgLogic::ShowAudioFormat() {
    m_emAudioFormat = m_services.GetAudioFormat();
    const TOptionRow* row = RowOfValue(kAudio, m_emAudioFormat);
    SetText(N(nmLbMPEG4), row != nullptr ? row->szText : L"");
    if (row != nullptr)
        Select(N(row->emOption), true);
    else
        SelectNone({nmOpG711A, nmOpG711U, nmOpMP3, nmOpG772, nmOpG719, nmOpMP4, nmOpMPEG4});
}

// The label and the edit field get the same text. SaveRates later compares the edit field with the
// stored rate, so an untouched field sends no request.
void CConfCallCfgLogic::ShowCallRate() {
    const std::wstring text = std::to_wstring(m_services.GetCallRate());
    SetText(N(nmLbSingleRate), text);
    SetText(N(nmEdtSingleRate), text);
}

void CConfCallCfgLogic::ShowDualCallRate() {
    const std::wstring text = std::to_wstring(m_services.GetDualCallRate());
    SetText(N(nmLbDulRate), text);
    SetText(N(nmEdtDulRate), text);
}

void CConfCallCfgLogic::ShowConfPoll() {
    const TWQPollInfo poll = m_services.GetConfPoll();
    const std::wstring text = std::to_wstring(poll.wPollExpire);
    SetText(N(nmLbPollTime), text);
    SetText(N(nmEdtPollTime), text);
    // The switches go through their handlers (the poll steps follow the switch).
    AppFrame::SetOptionSelected(poll.bIsPoll != 0, GetPaintManager(), N(nmCheckIsPoll));
    // Set from the stored switch directly, so the field is right whether or not selecting the
    // switch made its handler run.
    SetEnabled(N(nmEdtPollTime), poll.bIsPoll != 0);
    SetText(N(nmLbIsPoll), poll.bIsPoll != 0 ? kOn : kOff);
}

void CConfCallCfgLogic::ShowConfDis() {
    const bool on = m_services.GetConfDis() != 0;
    SetText(N(nmLbIsConfDisc), on ? kOn : kOff);
    AppFrame::SetOptionSelected(on, GetPaintManager(), N(nmCheckIsConfDisc));
}

// The page keeps the type and the frequency; the stored key itself is wiped at once.
void CConfCallCfgLogic::ShowEncryption() {
    m_services.GetEncryptInfo(m_tEncryptKey);
    // Only the length and the key bytes are cleared; the type and the frequency are needed below.
    // SaveEncryption reads the stored key again for itself, so nothing depends on the bytes kept
    // here.
    m_tEncryptKey.byLen = 0;
    win32::SecureZeroMemory(m_tEncryptKey.byKey, sizeof m_tEncryptKey.byKey);
    // Empties the password field on every refill. Since an empty field means "keep the stored
    // key", a save without new typing leaves the key alone.
    WipeKeyField();
    switch (m_tEncryptKey.emWQEncryptType) {
        case emWQEncryptTypeAES:
            Select(N(nmOpAESEncrypt), true);
            SetText(N(nmLbEncryptType), L"AES加密");
            DoCase(N(nmCaseAESEncrpt));
            break;
        case emWQEncryptTypeQt: {
            Select(N(nmOpQTEncrypt), true);
            SetText(N(nmLbEncryptType), L"量子加密");
            DoCase(N(nmCaseQTEncrpt));
            const TOptionRow* row = RowOfValue(kQtFrequency, m_tEncryptKey.emQtKeyFrequency);
            if (row != nullptr) Select(N(row->emOption), true);
            // An unknown frequency gives a blank label; unlike the video and audio groups, the
            // options are not cleared.
            SetText(N(nmLbQTEncryptLevel), row != nullptr ? row->szText : L"");
            DoCase(N(nmCaseQTEncrpt));
            break;
        }
        case emWQEncryptTypeNone:
            Select(N(nmOpNoEncrypt), true);
            SetText(N(nmLbEncryptType), L"不加密");
            DoCase(N(nmCaseNoEncrpt));
            break;
        // For an unknown type the label, the options and the layout case stay as they were.
        default:
            break;
    }
}

void CConfCallCfgLogic::RefillAll() {
    ShowVideoFormat();
    ShowDualVideoFormat();
    ShowAudioFormat();
    ShowCallRate();
    ShowDualCallRate();
    ShowEncryption();
    ShowConfDis();
    ShowConfPoll();
}

void CConfCallCfgLogic::ResetMembers() {
    m_bEdit = false;
    m_tVidFormat = TWQVidForamt{};
    m_tDualVidFormat = TWQVidForamt{};
    // kAudio has no row for emWQAEnd, so it stands for "no format read yet" until ShowAudioFormat
    // runs.
    m_emAudioFormat = emWQAEnd;
    win32::SecureZeroMemory(&m_tEncryptKey, sizeof m_tEncryptKey);
}

// ---- window and modes -----------------------------------------------------------------

bool CConfCallCfgLogic::OnCreate(DuiLib::TNotifyUI& /*msg*/) {
    return PageOnCreate(GetPaintManager(), m_services);
}

bool CConfCallCfgLogic::OnInit(DuiLib::TNotifyUI& /*msg*/) {
    // Only the members are reset. The controls are filled later, by the update messages or by a
    // change of mode.
    ResetMembers();
    return true;
}

bool CConfCallCfgLogic::OnBtnBack(DuiLib::TNotifyUI& /*msg*/) {
    (void)m_services.SlideWindowLeft(N(nmConfCallCfgDlg), false);  // nothing without it
    return true;
}

void CConfCallCfgLogic::SetEditMode(bool bEdit) {
    // Set before the refill, because selecting the quantum option there runs OnopQTEncrypt, which
    // reads this flag.
    m_bEdit = bEdit;
    SetVisible(N(nmCcBtnOk), bEdit);
    SetText(N(nmCcBtnFixOrCancel), bEdit ? kCancel : kFix);
    DoCase(N(bEdit ? nmCcCaseSet : nmCcCaseSetCancel));
    // Comes last so that the stored values, and the encryption case that goes with them, are
    // applied on top of the mode's case. It reads the services again, so on a cancel all unsaved
    // input is replaced.
    RefillAll();
}

bool CConfCallCfgLogic::OnBtnFixOrCancel(DuiLib::TNotifyUI& /*msg*/) {
    // A conference blocks only the way into edit mode; an edit already begun can still be
    // cancelled while one is running.
    if (!m_bEdit && RefuseInConference()) return true;
    SetEditMode(!m_bEdit);
    return true;
}

bool CConfCallCfgLogic::OnBtnOk(DuiLib::TNotifyUI& /*msg*/) {
    // Checked again here because a conference may have begun since edit mode was entered.
    if (RefuseInConference()) return true;
    // The steps run in this order and stop at the first failure, which has already shown its own
    // message. Settings sent before that are not taken back. On another try each step compares
    // with the services' current values again, so it sends only what still differs.
    if (!SaveRates() || !SaveVideoFormat() || !SaveDualVideoFormat() || !SaveAudioFormat() ||
        !SaveEncryption())
        return true;  // the page stays in edit mode
    SetEditMode(false);
    return true;
}

// ---- save -----------------------------------------------------------------------------

// NOTE: a typed rate is read as a 32-bit number and clamped to 8192 before it is kept as a
// 16-bit value, so that 70000 is saved as 8192 rather than wrapped to 4464.
bool CConfCallCfgLogic::SaveRates() {
    const uint16_t storedMain = m_services.GetCallRate();
    const uint16_t storedDual = m_services.GetDualCallRate();
    // An empty dual rate counts as 0, and the field is made to show it. An empty main rate is also
    // read as 0, but is then raised to the minimum if it differs from the stored rate.
    if (Text(N(nmEdtDulRate)).empty()) SetText(N(nmEdtDulRate), L"0");
    uint32_t main = ParseRateText(Text(N(nmEdtSingleRate)));
    uint32_t dual = ParseRateText(Text(N(nmEdtDulRate)));
    // Only a changed rate is corrected, so a stored value that is not a multiple of the unit
    // survives an untouched field. A typed 9000 becomes 8192, 10 becomes 64, and 100 becomes 128.
    if (main != storedMain) {
        if (main > kMaxCallRate) {
            main = kMaxCallRate;
            m_services.AddMsg(kMainMax);
        } else if (main < kMinCallRate) {
            main = kMinCallRate;
            m_services.AddMsg(kMainMin);
        } else if (main % kCallRateUnit != 0) {
            main = RoundToRateUnit(main);
            m_services.AddMsg(kMainRounded);
        }
        SetText(N(nmEdtSingleRate), std::to_wstring(main));
    }
    // The dual rate has no minimum of its own, since 0 is allowed. A small value is simply
    // rounded: 10 becomes 0 and 40 becomes 64.
    if (dual != storedDual) {
        if (dual > kMaxCallRate) {
            dual = kMaxCallRate;
            m_services.AddMsg(kDualMax);
        } else if (dual % kCallRateUnit != 0) {
            dual = RoundToRateUnit(dual);
            m_services.AddMsg(kDualRounded);
        }
        SetText(N(nmEdtDulRate), std::to_wstring(dual));
    }
    // Both are at most 8192 once corrected; an unchanged one equals its 16-bit stored value.
    const uint64_t sum = uint64_t{main} + dual;
    // The limit applies to both rates together: 6144 and 4096 are each valid but add up to 10240
    // and are refused. The lower limit matters when the main rate is unchanged, since a changed
    // one has been raised to the minimum. Nothing has been sent yet at this point, though the
    // fields already show the corrected rates.
    if (sum > kMaxCallRate || sum < kMinCallRate) {
        m_services.ShowMessageBox(sum > kMaxCallRate ? kSumMax : kSumMin);
        SelectAll(N(nmEdtSingleRate));
        return false;
    }
    // The main rate goes first, so it may already have been accepted when the dual rate fails. The
    // casts lose nothing, as both rates are now within the maximum.
    if (main != storedMain && m_services.SetCallRate(static_cast<uint16_t>(main)) != 0) {
        m_services.ShowMessageBox(kMainRateFailed);
        return false;
    }
    if (dual != storedDual && m_services.SetDualCallRate(static_cast<uint16_t>(dual)) != 0) {
        m_services.ShowMessageBox(kDualRateFailed);
        return false;
    }
    return true;
}

namespace {
// The value of the group's selected option, or `keep` when none is selected.
template <size_t N, class Fn>
int32_t SelectedValue(const TOptionRow (&rows)[N], Fn&& isSelected, int32_t keep) {
    // The template parameter N hides the helper N() in here, so the name is looked up through
    // ConfCallCfgName.
    for (const TOptionRow& row : rows)
        if (isSelected(ConfCallCfgName(row.emOption))) return row.nValue;
    // Falling back on the caller's value lets a stored setting that has no option of its own pass
    // through a save unchanged.
    return keep;
}

// The quality level has no control on this page but is compared too, so the whole format that
// would be sent is checked.
bool SameFormat(const TWQVidForamt& a, const TWQVidForamt& b) {
    return a.emWqVideoResolution == b.emWqVideoResolution && a.wVidFrameRate == b.wVidFrameRate &&
           a.emWqVideoQualityLevel == b.emWqVideoQualityLevel;
}
}  // namespace

// Starts from the format ShowVideoFormat last read and overwrites only the resolution and the
// frame rate, so the quality level is carried along. The result is compared with a fresh read, and
// an equal format counts as success without a request.
bool CConfCallCfgLogic::SaveVideoFormat() {
    auto selected = [this](std::wstring_view o) { return IsSelected(o); };
    m_tVidFormat.emWqVideoResolution = static_cast<EmWqVideoResolution>(
        SelectedValue(kMainRes, selected, m_tVidFormat.emWqVideoResolution));
    m_tVidFormat.wVidFrameRate =
        static_cast<uint16_t>(SelectedValue(kMainFps, selected, m_tVidFormat.wVidFrameRate));
    if (SameFormat(m_tVidFormat, m_services.GetVideoFormat())) return true;
    if (m_services.SetVideoFormat(m_tVidFormat) != 0) {
        m_services.ShowMessageBox(kMainFormatFailed);
        return false;
    }
    return true;
}

bool CConfCallCfgLogic::SaveDualVideoFormat() {
    auto selected = [this](std::wstring_view o) { return IsSelected(o); };
    m_tDualVidFormat.emWqVideoResolution = static_cast<EmWqVideoResolution>(
        SelectedValue(kDualRes, selected, m_tDualVidFormat.emWqVideoResolution));
    m_tDualVidFormat.wVidFrameRate =
        static_cast<uint16_t>(SelectedValue(kDualFps, selected, m_tDualVidFormat.wVidFrameRate));
    if (SameFormat(m_tDualVidFormat, m_services.GetDualVideoFormat())) return true;
    if (m_services.SetDualVideoFormat(m_tDualVidFormat) != 0) {
        m_services.ShowMessageBox(kDualFormatFailed);
        return false;
    }
    return true;
}

// With no option selected the last shown format is kept, which normally equals the stored one and
// so sends nothing.
bool CConfCallCfgLogic::SaveAudioFormat() {
    auto selected = [this](std::wstring_view o) { return IsSelected(o); };
    m_emAudioFormat =
        static_cast<EmWqAudioFormat>(SelectedValue(kAudio, selected, m_emAudioFormat));
    if (m_emAudioFormat == m_services.GetAudioFormat()) return true;
    if (m_services.SetAudioFormat(m_emAudioFormat) != 0) {
        m_services.ShowMessageBox(kAudioFailed);
        return false;
    }
    return true;
}

// NOTE: byLen is the number of GBK bytes the key holds (at most 127), which for a key of ASCII
// characters is its length in characters. An empty field keeps the stored key: the page never
// shows it, so an untouched field must not replace it. The typed text and every copy of the
// key are wiped once the step is done.
bool CConfCallCfgLogic::SaveEncryption() {
    auto selected = [this](std::wstring_view o) { return IsSelected(o); };
    TWqEncryptKey stored;
    m_services.GetEncryptInfo(stored);
    // Starting from a full copy means that whatever is not edited, above all the key bytes, goes
    // back as stored. Switching only the type, for example, sends the old key along.
    TWqEncryptKey key = stored;
    key.emWQEncryptType =
        static_cast<EmWQEncryptType>(SelectedValue(kEncrypt, selected, stored.emWQEncryptType));
    m_tEncryptKey.emWQEncryptType = key.emWQEncryptType;
    bool changed = key.emWQEncryptType != stored.emWQEncryptType;
    if (key.emWQEncryptType == emWQEncryptTypeQt) {
        key.emQtKeyFrequency = static_cast<EmQtEncryptFrequency>(
            SelectedValue(kQtFrequency, selected, stored.emQtKeyFrequency));
        m_tEncryptKey.emQtKeyFrequency = key.emQtKeyFrequency;
        changed = changed || key.emQtKeyFrequency != stored.emQtKeyFrequency;
    } else if (key.emWQEncryptType == emWQEncryptTypeAES) {
        std::wstring typed = Text(N(nmEdtAESPassword));
        if (!typed.empty()) {
            // The key is the text's first characters; the text stays whole until it is wiped
            // below, so that no part of it is left in memory.
            const std::wstring_view head(typed.data(), std::min(typed.size(), kMaxAesKeyBytes));
            std::string gbk = win32::WideToGbk(head);
            // A GBK character takes one or two bytes, so 127 typed characters can give up to 254
            // bytes. The copy into byKey and the cast to uint8_t below both rely on len being no
            // more than kMaxAesKeyBytes.
            const size_t len = GbkWholeCharLength(gbk, kMaxAesKeyBytes);
            // Clears the old key first; otherwise a shorter new key would leave the tail of the
            // longer one behind it.
            std::memset(key.byKey, 0, sizeof key.byKey);
            std::memcpy(key.byKey, gbk.data(), len);
            key.byLen = static_cast<uint8_t>(len);
            win32::SecureZeroMemory(gbk.data(), gbk.size());
            // Bounds the comparison, as the stored length comes from the services. Once the
            // lengths are equal, comparing this many bytes covers the whole key, so typing the
            // same key again sends nothing.
            const size_t storedLen = std::min<size_t>(stored.byLen, kMaxAesKeyBytes);
            changed = changed || len != stored.byLen ||
                      std::memcmp(key.byKey, stored.byKey, storedLen) != 0;
        }
        win32::SecureZeroMemory(typed.data(), typed.size() * sizeof(wchar_t));
    }
    // Keeps the last byte of the buffer zero, for a key taken over from the stored one as well as
    // for a typed one.
    key.byKey[sizeof key.byKey - 1] = 0;
    uint16_t result = 0;
    // With no change the result stays 0 and the step succeeds without a request.
    if (changed) result = m_services.SetEncryptInfo(key);
    // Both copies are wiped before the result is examined, so the failure path with its message
    // box holds no key either.
    win32::SecureZeroMemory(&key, sizeof key);
    win32::SecureZeroMemory(&stored, sizeof stored);
    if (result != 0) {
        m_services.ShowMessageBox(kEncryptFailed);
        return false;
    }
    return true;
}

// ---- steps ----------------------------------------------------------------------------

void CConfCallCfgLogic::StepRate(std::wstring_view edit, bool bUp) {
    const uint32_t typed = ParseRateText(Text(edit));
    // ParseRateText can return up to 4294967295, which would turn negative as an int. The cap of
    // 1073741824 keeps the value positive and is still far above the highest step.
    const int rate = static_cast<int>(std::min<uint32_t>(typed, 1u << 30));
    SetText(edit, std::to_wstring(bUp ? StepRateUp(rate) : StepRateDown(rate)));
}

void CConfCallCfgLogic::StepPollTime(int delta) {
    const int now =
        static_cast<int>(std::min<uint32_t>(ParseRateText(Text(N(nmEdtPollTime))), 1u << 30));
    const int next = now + delta;
    // A step that would leave the allowed range is dropped and the field keeps its text; it is not
    // moved to the nearest limit.
    if (next < kMinPollTime || next > kMaxPollTime) return;
    SetText(N(nmEdtPollTime), std::to_wstring(next));
}

bool CConfCallCfgLogic::OnBtnSingleRateMinus(DuiLib::TNotifyUI& /*msg*/) {
    StepRate(N(nmEdtSingleRate), false);
    return true;
}

bool CConfCallCfgLogic::OnBtnSingleRateAdd(DuiLib::TNotifyUI& /*msg*/) {
    StepRate(N(nmEdtSingleRate), true);
    return true;
}

bool CConfCallCfgLogic::OnBtnDulRateMinus(DuiLib::TNotifyUI& /*msg*/) {
    StepRate(N(nmEdtDulRate), false);
    return true;
}

bool CConfCallCfgLogic::OnBtnDulRateAdd(DuiLib::TNotifyUI& /*msg*/) {
    StepRate(N(nmEdtDulRate), true);
    return true;
}

bool CConfCallCfgLogic::OnBtnPollTimeMinus(DuiLib::TNotifyUI& /*msg*/) {
    StepPollTime(-1);
    return true;
}

bool CConfCallCfgLogic::OnBtnPollTimeAdd(DuiLib::TNotifyUI& /*msg*/) {
    StepPollTime(1);
    return true;
}

// ---- frame rates a resolution allows --------------------------------------------------

void CConfCallCfgLogic::ApplyMainFrameRates(EmWqVideoResolution res) {
    const bool all = res == emWQVHD1080p1920x1080 || res == emWQVHD720p1280x720;
    const bool is4K = res == emWQVRes3840x2160;
    SetEnabled(N(nmOp60fps), all);
    SetEnabled(N(nmOp50fps), all);
    SetEnabled(N(nmOp30fps), all || is4K);
    SetEnabled(N(nmOp25fps), true);
    if (res == emWQV4CIF) Select(N(nmOp25fps), true);
    if (is4K) Select(N(nmOp30fps), true);
}

namespace {
// The dual frame rates a resolution allows (60, 50, 30, 25, 5 fps) and the one it selects.
struct TDualRule {
    EmWqVideoResolution emRes;
    bool abAllowed[5];
    EmConfCallCfgName emPick;
};
// Each emPick must be one of the rates its own row allows. The WXGA row, for example, enables 30
// and 5 fps and picks 30.
constexpr TDualRule kDualRules[] = {
    {emWQV4CIF, {false, false, false, true, false}, nmOpN25fps},
    {emWQVGA1600x1200, {true, false, false, false, false}, nmOpN60fps},
    {emWQVGA1280x800, {false, false, true, false, true}, nmOpN30fps},
    {emWQVGA1280x1024, {false, false, true, false, true}, nmOpN30fps},
    {emWQVGA1024x768, {false, false, false, false, true}, nmOpN5fps},
    {emWQVRes3840x2160, {false, false, true, true, false}, nmOpN30fps},
};
// abAllowed has five entries and is indexed by the position in kDualFps, so a change in that
// table's length must stop the build.
static_assert(std::size(kDualFps) == 5);
}  // namespace

void CConfCallCfgLogic::ApplyDualFrameRates(EmWqVideoResolution res) {
    const TDualRule* rule = nullptr;
    for (const TDualRule& r : kDualRules)
        if (r.emRes == res) rule = &r;
    for (size_t i = 0; i < std::size(kDualFps); ++i)
        SetEnabled(N(kDualFps[i].emOption), rule == nullptr || rule->abAllowed[i]);
    // Replaces the current rate even if the new resolution allows it: going to 4K with 25 fps
    // selected gives 30. A refill therefore selects the stored rate afterwards.
    if (rule != nullptr) Select(N(rule->emPick), true);
}

bool CConfCallCfgLogic::Onop1080(DuiLib::TNotifyUI& /*msg*/) {
    ApplyMainFrameRates(emWQVHD1080p1920x1080);
    return true;
}

bool CConfCallCfgLogic::Onop4CIF(DuiLib::TNotifyUI& /*msg*/) {
    ApplyMainFrameRates(emWQV4CIF);
    return true;
}

bool CConfCallCfgLogic::Onop4K(DuiLib::TNotifyUI& /*msg*/) {
    ApplyMainFrameRates(emWQVRes3840x2160);
    return true;
}

// Serves 720p as well: neither resolution has a rule, so both end with all the rates enabled.
bool CConfCallCfgLogic::OnopN1080(DuiLib::TNotifyUI& /*msg*/) {
    ApplyDualFrameRates(emWQVHD1080p1920x1080);
    return true;
}

bool CConfCallCfgLogic::OnopN4CIF(DuiLib::TNotifyUI& /*msg*/) {
    ApplyDualFrameRates(emWQV4CIF);
    return true;
}

bool CConfCallCfgLogic::OnopUXGA(DuiLib::TNotifyUI& /*msg*/) {
    ApplyDualFrameRates(emWQVGA1600x1200);
    return true;
}

// Serves SXGA too, whose rule has the same flags and the same pick; the two rows must stay alike
// for that to hold.
bool CConfCallCfgLogic::OnopWXGA(DuiLib::TNotifyUI& /*msg*/) {
    ApplyDualFrameRates(emWQVGA1280x800);
    return true;
}

bool CConfCallCfgLogic::OnopXGA(DuiLib::TNotifyUI& /*msg*/) {
    ApplyDualFrameRates(emWQVGA1024x768);
    return true;
}

bool CConfCallCfgLogic::OnopN4K(DuiLib::TNotifyUI& /*msg*/) {
    ApplyDualFrameRates(emWQVRes3840x2160);
    return true;
}

bool CConfCallCfgLogic::OnOptionDoNothing(DuiLib::TNotifyUI& /*msg*/) {
    return PageDoNothing();
}

// ---- encryption and switches ----------------------------------------------------------

bool CConfCallCfgLogic::OnopAESEncrypt(DuiLib::TNotifyUI& /*msg*/) {
    DoCase(N(nmCaseAESEncrpt));
    return true;
}

bool CConfCallCfgLogic::OnopQTEncrypt(DuiLib::TNotifyUI& /*msg*/) {
    // Outside edit mode the handler leaves the layout alone; ShowEncryption applies this case
    // itself when it shows a stored quantum setting.
    if (m_bEdit) DoCase(N(nmCaseQTEncrpt));
    return true;
}

bool CConfCallCfgLogic::OnopNoEncrypt(DuiLib::TNotifyUI& /*msg*/) {
    DoCase(N(nmCaseNoEncrpt));
    return true;
}

bool CConfCallCfgLogic::OnCheckIsAESPassword(DuiLib::TNotifyUI& /*msg*/) {
    // The password field can be typed in only while its check box is selected.
    SetEnabled(N(nmEdtAESPassword), IsSelected(N(nmCheckIsAESPassword)));
    return true;
}

// The field and both step buttons follow the switch. ShowConfPoll relies on this handler for the
// buttons, as it sets only the field itself.
bool CConfCallCfgLogic::OnCheckIsPoll(DuiLib::TNotifyUI& /*msg*/) {
    const bool on = IsSelected(N(nmCheckIsPoll));
    SetEnabled(N(nmBtnPollTimeMinus), on);
    SetEnabled(N(nmBtnPollTimeAdd), on);
    SetEnabled(N(nmEdtPollTime), on);
    return true;
}

bool CConfCallCfgLogic::OnCheckIsConfDisc(DuiLib::TNotifyUI& /*msg*/) {
    return PageDoNothing();
}

// ---- notifications --------------------------------------------------------------------

bool CConfCallCfgLogic::OnDisconnect(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    // Returns the page to viewing by hand rather than through SetEditMode(false), whose refill
    // would read every value from the services again. The key field is wiped, and the other values
    // stay on screen.
    ResetMembers();
    WipeKeyField();
    DoCase(N(nmCcCaseSetCancel));
    SetVisible(N(nmCcBtnOk), false);
    SetText(N(nmCcBtnFixOrCancel), kFix);
    return true;
}

bool CConfCallCfgLogic::OnUpdateAudioFormat(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    ShowAudioFormat();
    return true;
}

bool CConfCallCfgLogic::OnUpdateConfPoll(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    ShowConfPoll();
    return true;
}

bool CConfCallCfgLogic::OnUpdateConfDis(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    ShowConfDis();
    return true;
}

bool CConfCallCfgLogic::OnUpdateDualCallRate(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    ShowDualCallRate();
    return true;
}

bool CConfCallCfgLogic::OnUpdateCallRate(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    ShowCallRate();
    return true;
}

bool CConfCallCfgLogic::OnUpdateDualVideoFormat(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    ShowDualVideoFormat();
    return true;
}

bool CConfCallCfgLogic::OnUpdateVideoFormat(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    ShowVideoFormat();
    return true;
}

bool CConfCallCfgLogic::OnEncryptInfoInd(DuiLib::WPARAM wParam, DuiLib::LPARAM, bool&) {
    // A zero wParam reports a refusal. The stored settings are shown in either case, so a refused
    // choice does not stay on the page.
    if (wParam == 0) m_services.AddMsg(kEncryptRefused);
    ShowEncryption();
    return true;
}

bool CConfCallCfgLogic::OnEncryptInfoNty(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    ShowEncryption();
    return true;
}

bool CConfCallCfgLogic::OnEditSetFocus(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    return PageOnEditSetFocus(m_services);
}
