// CConfCallCfgLogic: the conference call settings page, the window "ConfCallCfgDlg" (layout
// root "ConfCallCfgLayout").
//
// The page shows and edits how the room terminal places conference calls: the main and dual
// call rates (kbit/s, multiples of 64, at most 8,192 together), the preferred main and dual
// video formats (the frame rates a resolution allows), the audio format and the conference
// encryption (none, AES with a typed key, quantum with its key change frequency); it also
// shows the terminal's polling and discussion settings, which it does not send. View mode
// shows the stored values; "修 改" enters edit mode, "BtnOk" saves in five steps (rates, main
// format, dual format, audio, encryption; the first that fails ends the save), "取 消" leaves.
// Every change of mode and every save refills the page from what the terminal last reported.
// Nothing can be changed while the room is in a conference.
//
// Typed rates are read with a saturating parse and clamped to 8,192 before they become 16-bit
// values. The AES key is never put into a control, a log or the trace: the field is masked and
// emptied on every refill, an empty field keeps the stored key, and the page's copies are
// wiped once sent.
//
// Names: kConfCallCfgNames (its checklist). Services: IConfCallCfgServices, the console's
// CConfCallCfgServices. UI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/PageNames.h"
#include "app/PageServices.h"
#include "protocol/qvxrecords.h"
#include "uiframe/NotifyUIImpl.h"
#include "uiframe/Singleton.h"

// What the page asks of the terminal and the message log, beside what every page asks.
// Without the diagnostics interface the getters read zero (the audio format emWQAEnd) and the
// setters answer non-zero.
class IConfCallCfgServices : public IPageServices {
public:
    virtual bool IsInConference() = 0;
    virtual TWQVidForamt GetVideoFormat() = 0;
    virtual TWQVidForamt GetDualVideoFormat() = 0;
    virtual uint16_t GetCallRate() = 0;
    virtual uint16_t GetDualCallRate() = 0;
    virtual TWQPollInfo GetConfPoll() = 0;
    virtual uint32_t GetConfDis() = 0;
    virtual EmWqAudioFormat GetAudioFormat() = 0;
    // The stored record, key included; the caller wipes its copy after use.
    virtual void GetEncryptInfo(TWqEncryptKey& out) = 0;
    // 0 when the command went out.
    [[nodiscard]] virtual uint16_t SetVideoFormat(const TWQVidForamt& format) = 0;
    [[nodiscard]] virtual uint16_t SetDualVideoFormat(const TWQVidForamt& format) = 0;
    [[nodiscard]] virtual uint16_t SetCallRate(uint16_t wRate) = 0;
    [[nodiscard]] virtual uint16_t SetDualCallRate(uint16_t wRate) = 0;
    [[nodiscard]] virtual uint16_t SetAudioFormat(EmWqAudioFormat format) = 0;
    [[nodiscard]] virtual uint16_t SetEncryptInfo(const TWqEncryptKey& key) = 0;
    // Leaves the page as the title bar's back does (the settings menu's title comes back);
    // without the main frame showing the page, the window only slides out.
    virtual void LeavePage() = 0;
    // The conference message log, without opening it.
    virtual void AddMsg(const std::wstring& text) = 0;
};

// The window, controls and cases of the page, for its code and its checklist.
enum EmConfCallCfgName : uint8_t {
    nmConfCallCfgDlg,
    nmConfCallCfgLayout,
    nmCcBtnBack,
    nmCcBtnExit,
    nmCcBtnOk,
    nmCcBtnFixOrCancel,
    nmLb1080,
    nmOp1080,
    nmOp720,
    nmOp4CIF,
    nmOp4K,
    nmLb60fps,
    nmOp60fps,
    nmOp50fps,
    nmOp30fps,
    nmOp25fps,
    nmLbN1080,
    nmOpN1080,
    nmOpN720,
    nmOpN4CIF,
    nmOpUXGA,
    nmOpWXGA,
    nmOpSXGA,
    nmOpXGA,
    nmOpN4K,
    nmLbN60fps,
    nmOpN60fps,
    nmOpN50fps,
    nmOpN30fps,
    nmOpN25fps,
    nmOpN5fps,
    nmLbMPEG4,
    nmOpG711A,
    nmOpG711U,
    nmOpMP3,
    nmOpG772,
    nmOpG719,
    nmOpMP4,
    nmOpMPEG4,
    nmLbEncryptType,
    nmOpAESEncrypt,
    nmOpQTEncrypt,
    nmOpNoEncrypt,
    nmLbQTEncryptLevel,
    nmOpQTEverySecond,
    nmOpQTEveryMinute,
    nmOpQTEveryConf,
    nmEdtAESPassword,
    nmCheckIsAESPassword,
    nmEdtSingleRate,
    nmLbSingleRate,
    nmEdtDulRate,
    nmLbDulRate,
    nmBtnSingleRateMinus,
    nmBtnSingleRateAdd,
    nmBtnDulRateMinus,
    nmBtnDulRateAdd,
    nmCheckIsPoll,
    nmLbIsPoll,
    nmEdtPollTime,
    nmLbPollTime,
    nmBtnPollTimeMinus,
    nmBtnPollTimeAdd,
    nmCheckIsConfDisc,
    nmLbIsConfDisc,
    nmCcCaseSet,
    nmCcCaseSetCancel,
    nmCaseAESEncrpt,
    nmCaseQTEncrpt,
    nmCaseNoEncrpt,
    nmConfCallCfgCount
};

inline constexpr TPageName kConfCallCfgNames[] = {
    {nmConfCallCfgDlg, EmPageNameKind::window, L"ConfCallCfgDlg"},
    {nmConfCallCfgLayout, EmPageNameKind::control, L"ConfCallCfgLayout", L"Container"},
    {nmCcBtnBack, EmPageNameKind::control, L"BtnBack", L"Button"},
    {nmCcBtnExit, EmPageNameKind::control, L"BtnExit", L"Button"},
    {nmCcBtnOk, EmPageNameKind::control, L"BtnOk", L"Button"},
    {nmCcBtnFixOrCancel, EmPageNameKind::control, L"BtnFixOrCancel", L"Button"},
    {nmLb1080, EmPageNameKind::control, L"lb1080", L"Label"},
    {nmOp1080, EmPageNameKind::control, L"op1080", L"Option"},
    {nmOp720, EmPageNameKind::control, L"op720", L"Option"},
    {nmOp4CIF, EmPageNameKind::control, L"op4CIF", L"Option"},
    {nmOp4K, EmPageNameKind::control, L"op4K", L"Option"},
    {nmLb60fps, EmPageNameKind::control, L"lb60fps", L"Label"},
    {nmOp60fps, EmPageNameKind::control, L"op60fps", L"Option"},
    {nmOp50fps, EmPageNameKind::control, L"op50fps", L"Option"},
    {nmOp30fps, EmPageNameKind::control, L"op30fps", L"Option"},
    {nmOp25fps, EmPageNameKind::control, L"op25fps", L"Option"},
    {nmLbN1080, EmPageNameKind::control, L"lbN1080", L"Label"},
    {nmOpN1080, EmPageNameKind::control, L"opN1080", L"Option"},
    {nmOpN720, EmPageNameKind::control, L"opN720", L"Option"},
    {nmOpN4CIF, EmPageNameKind::control, L"opN4CIF", L"Option"},
    {nmOpUXGA, EmPageNameKind::control, L"opUXGA", L"Option"},
    {nmOpWXGA, EmPageNameKind::control, L"opWXGA", L"Option"},
    {nmOpSXGA, EmPageNameKind::control, L"opSXGA", L"Option"},
    {nmOpXGA, EmPageNameKind::control, L"opXGA", L"Option"},
    {nmOpN4K, EmPageNameKind::control, L"opN4K", L"Option"},
    {nmLbN60fps, EmPageNameKind::control, L"lbN60fps", L"Label"},
    {nmOpN60fps, EmPageNameKind::control, L"opN60fps", L"Option"},
    {nmOpN50fps, EmPageNameKind::control, L"opN50fps", L"Option"},
    {nmOpN30fps, EmPageNameKind::control, L"opN30fps", L"Option"},
    {nmOpN25fps, EmPageNameKind::control, L"opN25fps", L"Option"},
    {nmOpN5fps, EmPageNameKind::control, L"opN5fps", L"Option"},
    {nmLbMPEG4, EmPageNameKind::control, L"lbMPEG4", L"Label"},
    {nmOpG711A, EmPageNameKind::control, L"opG711A", L"Option"},
    {nmOpG711U, EmPageNameKind::control, L"opG711U", L"Option"},
    {nmOpMP3, EmPageNameKind::control, L"opMP3", L"Option"},
    {nmOpG772, EmPageNameKind::control, L"opG772", L"Option"},
    {nmOpG719, EmPageNameKind::control, L"opG719", L"Option"},
    {nmOpMP4, EmPageNameKind::control, L"opMP4", L"Option"},
    {nmOpMPEG4, EmPageNameKind::control, L"opMPEG4", L"Option"},
    {nmLbEncryptType, EmPageNameKind::control, L"lbEncryptType", L"Label"},
    {nmOpAESEncrypt, EmPageNameKind::control, L"opAESEncrypt", L"Option"},
    {nmOpQTEncrypt, EmPageNameKind::control, L"opQTEncrypt", L"Option"},
    {nmOpNoEncrypt, EmPageNameKind::control, L"opNoEncrypt", L"Option"},
    {nmLbQTEncryptLevel, EmPageNameKind::control, L"lbQTEncryptLevel", L"Label"},
    {nmOpQTEverySecond, EmPageNameKind::control, L"opQTEverySecond", L"Option"},
    {nmOpQTEveryMinute, EmPageNameKind::control, L"opQTEveryMinute", L"Option"},
    {nmOpQTEveryConf, EmPageNameKind::control, L"opQTEveryConf", L"Option"},
    {nmEdtAESPassword, EmPageNameKind::control, L"edtAESPassword", L"Edit"},
    {nmCheckIsAESPassword, EmPageNameKind::control, L"CheckIsAESPassword", L"Option"},
    {nmEdtSingleRate, EmPageNameKind::control, L"edtSingleRate", L"Edit"},
    {nmLbSingleRate, EmPageNameKind::control, L"lbSingleRate", L"Label"},
    {nmEdtDulRate, EmPageNameKind::control, L"edtDulRate", L"Edit"},
    {nmLbDulRate, EmPageNameKind::control, L"lbDulRate", L"Label"},
    {nmBtnSingleRateMinus, EmPageNameKind::control, L"BtnSingleRateMinus", L"Button"},
    {nmBtnSingleRateAdd, EmPageNameKind::control, L"BtnSingleRateAdd", L"Button"},
    {nmBtnDulRateMinus, EmPageNameKind::control, L"BtnDulRateMinus", L"Button"},
    {nmBtnDulRateAdd, EmPageNameKind::control, L"BtnDulRateAdd", L"Button"},
    {nmCheckIsPoll, EmPageNameKind::control, L"CheckIsPoll", L"Option"},
    {nmLbIsPoll, EmPageNameKind::control, L"lbIsPoll", L"Label"},
    {nmEdtPollTime, EmPageNameKind::control, L"edtPollTime", L"Edit"},
    {nmLbPollTime, EmPageNameKind::control, L"lbPollTime", L"Label"},
    {nmBtnPollTimeMinus, EmPageNameKind::control, L"BtnPollTimeMinus", L"Button"},
    {nmBtnPollTimeAdd, EmPageNameKind::control, L"BtnPollTimeAdd", L"Button"},
    {nmCheckIsConfDisc, EmPageNameKind::control, L"CheckIsConfDisc", L"Option"},
    {nmLbIsConfDisc, EmPageNameKind::control, L"lbIsConfDisc", L"Label"},
    {nmCcCaseSet, EmPageNameKind::uicase, L"caseSet"},
    {nmCcCaseSetCancel, EmPageNameKind::uicase, L"caseSetCancel"},
    {nmCaseAESEncrpt, EmPageNameKind::uicase, L"caseAESEncrpt"},
    {nmCaseQTEncrpt, EmPageNameKind::uicase, L"caseQTEncrpt"},
    {nmCaseNoEncrpt, EmPageNameKind::uicase, L"caseNoEncrpt"},
};
static_assert(IsPageNameTable(kConfCallCfgNames, nmConfCallCfgCount));

constexpr std::wstring_view ConfCallCfgName(EmConfCallCfgName id) {
    return PageName(kConfCallCfgNames, id);
}

// The rate steps and limits (kbit/s), and the poll interval's range (seconds).
inline constexpr uint32_t kMaxCallRate = 8192;
inline constexpr uint32_t kMinCallRate = 64;
inline constexpr uint32_t kCallRateUnit = 64;
inline constexpr int kMinPollTime = 5;
inline constexpr int kMaxPollTime = 7200;
// The longest AES key the page sends, in bytes (the record keeps one more for the NUL).
inline constexpr size_t kMaxAesKeyBytes = 127;

// The rate typed into a field as an unsigned number: leading blanks and one sign are skipped,
// the digits read until the first other character; a negative or unreadable text gives 0 and a
// number too large for 32 bits stays at the 32-bit limit.
uint32_t ParseRateText(std::wstring_view text);
// The rate moved to the nearest multiple of 64: a remainder of up to 32 rounds down.
uint32_t RoundToRateUnit(uint32_t rate);
// The rate buttons' steps.
int StepRateDown(int rate);
int StepRateUp(int rate);

class CConfCallCfgLogic : public AppFrame::CNotifyUIImpl,
                          public AutoUIFactory::Singleton<CConfCallCfgLogic> {
    APPFRAME_DECLARE_MSG_MAP()

public:
    // The services are not owned and outlive the logic.
    explicit CConfCallCfgLogic(IConfCallCfgServices& services);
    ~CConfCallCfgLogic() override;

    bool OnCreate(DuiLib::TNotifyUI& msg);
    bool OnInit(DuiLib::TNotifyUI& msg);
    bool OnBtnBack(DuiLib::TNotifyUI& msg);
    bool OnBtnOk(DuiLib::TNotifyUI& msg);
    bool OnBtnFixOrCancel(DuiLib::TNotifyUI& msg);
    bool OnBtnSingleRateMinus(DuiLib::TNotifyUI& msg);
    bool OnBtnSingleRateAdd(DuiLib::TNotifyUI& msg);
    bool OnBtnDulRateMinus(DuiLib::TNotifyUI& msg);
    bool OnBtnDulRateAdd(DuiLib::TNotifyUI& msg);
    bool OnBtnPollTimeMinus(DuiLib::TNotifyUI& msg);
    bool OnBtnPollTimeAdd(DuiLib::TNotifyUI& msg);
    bool Onop1080(DuiLib::TNotifyUI& msg);
    bool Onop4CIF(DuiLib::TNotifyUI& msg);
    bool Onop4K(DuiLib::TNotifyUI& msg);
    bool OnopN1080(DuiLib::TNotifyUI& msg);
    bool OnopN4CIF(DuiLib::TNotifyUI& msg);
    bool OnopUXGA(DuiLib::TNotifyUI& msg);
    bool OnopWXGA(DuiLib::TNotifyUI& msg);
    bool OnopXGA(DuiLib::TNotifyUI& msg);
    bool OnopN4K(DuiLib::TNotifyUI& msg);
    bool OnOptionDoNothing(DuiLib::TNotifyUI& msg);
    bool OnopAESEncrypt(DuiLib::TNotifyUI& msg);
    bool OnopQTEncrypt(DuiLib::TNotifyUI& msg);
    bool OnopNoEncrypt(DuiLib::TNotifyUI& msg);
    bool OnCheckIsAESPassword(DuiLib::TNotifyUI& msg);
    bool OnCheckIsPoll(DuiLib::TNotifyUI& msg);
    bool OnCheckIsConfDisc(DuiLib::TNotifyUI& msg);
    bool OnDisconnect(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnUpdateAudioFormat(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnUpdateConfPoll(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnUpdateConfDis(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnUpdateDualCallRate(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnUpdateCallRate(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnUpdateDualVideoFormat(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnUpdateVideoFormat(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnEncryptInfoInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnEncryptInfoNty(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);
    bool OnEditSetFocus(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool& bHandled);

    // State, for the tests (the key bytes are never kept between saves).
    bool IsEditing() const { return m_bEdit; }
    const TWQVidForamt& GetVidFormat() const { return m_tVidFormat; }
    const TWQVidForamt& GetDualVidFormat() const { return m_tDualVidFormat; }
    EmWqAudioFormat GetAudioFormat() const { return m_emAudioFormat; }
    const TWqEncryptKey& GetEncryptKey() const { return m_tEncryptKey; }

private:
    void ResetMembers();
    void ShowVideoFormat();
    void ShowDualVideoFormat();
    void ShowAudioFormat();
    void ShowCallRate();
    void ShowDualCallRate();
    void ShowConfPoll();
    void ShowConfDis();
    void ShowEncryption();
    void RefillAll();
    void SetEditMode(bool bEdit);

    // The five save steps; false ends the save.
    bool SaveRates();
    bool SaveVideoFormat();
    bool SaveDualVideoFormat();
    bool SaveAudioFormat();
    bool SaveEncryption();

    // Main (bDual false) or dual frame rates a resolution allows.
    void ApplyMainFrameRates(EmWqVideoResolution res);
    void ApplyDualFrameRates(EmWqVideoResolution res);
    void StepRate(std::wstring_view edit, bool bUp);
    void StepPollTime(int delta);

    std::wstring Text(std::wstring_view control);
    void SetText(std::wstring_view control, const std::wstring& text);
    void SetEnabled(std::wstring_view control, bool bEnabled);
    void SetVisible(std::wstring_view control, bool bVisible);
    bool IsSelected(std::wstring_view option);
    // Selects through the notifying form (the option's handler runs, also when it was selected
    // already); bSelected false unselects silently.
    void Select(std::wstring_view option, bool bSelected);
    void SelectNone(std::initializer_list<EmConfCallCfgName> group);
    void SelectAll(std::wstring_view edit);
    void DoCase(std::wstring_view caseName);
    bool RefuseInConference();
    void WipeKeyField();

    IConfCallCfgServices& m_services;
    bool m_bEdit = false;
    TWQVidForamt m_tVidFormat{};
    TWQVidForamt m_tDualVidFormat{};
    EmWqAudioFormat m_emAudioFormat = emWQAEnd;
    TWqEncryptKey m_tEncryptKey;
};
