/*
 * Runs the TV wall page: it draws one list row per wall channel from the plan the terminal sends,
 * and turns clicks, slider moves and check boxes into requests to the terminal. Requests are
 * posted without waiting; the rows are redrawn when a plan notice arrives, while error answers
 * become messages in the log. A channel number ties the parts together: rows and voice buttons
 * carry it as their tag, and Unit turns it into a place in the stored plan. The tag of a row's set
 * button is the row's mode, which UpdateTvWallItem reads, so handlers set that tag before they
 * redraw. CTvWallServices, at the top, forwards the page's needs to the application's singletons.
 */
#include "ui/room/TvWallLogic.h"

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <iterator>

#include "app/CommonInterface.h"
#include "app/LogicRegistry.h"
#include "app/PageLinks.h"
#include "app/UIDataMgr.h"
#include "app/UIMsgDef.h"
#include "duilib/ComboUI.h"
#include "duilib/ControlUI.h"
#include "duilib/OptionUI.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/SlideTabLayoutUI.h"
#include "duilib/SliderUI.h"
#include "duilib/TouchListUI.h"
#include "protocol/msgprint.h"
#include "protocol/qvxrecordutil.h"
#include "protocol/uimsgid.h"
#include "session/qemconfctrlif.h"
#include "session/uirecords.h"
#include "ui/room/TvWallServices.h"
#include "uiframe/AppFrame.h"
#include "uiframe/ControlFunctions.h"
#include "win32/codepage.h"

ZEL_PROVIDE_PAGE(CTvWallLogic, CTvWallServices)

CQemConfCtrlIF* CTvWallServices::QemConfCtrl() {
    // The result may be null, and the handlers below test it before they send a command.
    return CCommonInterface::GetInstance()->GetQemConfCtrlIF();
}

void CTvWallServices::GetConfStatus(TWQDovConfStatus& out) {
    CCommonInterface::GetInstance()->GetConfStatus(out);
}

void CTvWallServices::StartPvkPlay(const TWqPvkPlayReq& req) {
    (void)CCommonInterface::GetInstance()->StartPvkPlay(&req);  // answered by UI_PVK_PLAY_IND
}

void CTvWallServices::AddMsg(const std::wstring& text) {
    CallPageLink(PageLinks().AddMsg, text, false);
}

void CTvWallServices::SetCurBackName(const std::wstring& name) {
    CUIDataMgr::GetInstance()->SetCurBackName(name);
}

std::wstring CTvWallServices::GetCurBackName() {
    return CUIDataMgr::GetInstance()->GetCurBackName();
}

// The text goes through "%s" and is never the format itself, so a percent sign in a name is
// printed as it stands.
void CTvWallServices::Trace(const std::string& text) {
    if (CMsgPrint* print = CMsgPrint::GetInstance()) print->PrintMsg(0, 6, "%s", text.c_str());
}

namespace {

// InConf compares emState with this number after a cast to an integer, so it must keep step with
// the enum in TWQDovConfStatus.
constexpr int32_t kCallConnected = 2;
// Names of the page to go back to: OnBtnSetVoice sets the second as it opens the volume panel, and
// ResetPage puts the first back.
constexpr wchar_t kBackConfCtrl[] = L"ConfCtrlDlg";
constexpr wchar_t kBackTvWall[] = L"TvWallChildDlg";

// In these five tables the position is the picture's index in m_atPlayInfo, so kDelView[2],
// kAdd[2] and kCaseShow[2] all belong to the third picture. The handlers find the picture by
// matching the sender's name against a table, so the order must not change.
constexpr EmTvWallName kDelView[4] = {nmTwBtnDelView1, nmTwBtnDelView2, nmTwBtnDelView3,
                                      nmTwBtnDelView4};
constexpr EmTvWallName kAdd[4] = {nmTwBtnAdd1, nmTwBtnAdd2, nmTwBtnAdd3, nmTwBtnAdd4};
constexpr EmTvWallName kLebSrceen[4] = {nmTwLebSrceen1, nmTwLebSrceen2, nmTwLebSrceen3,
                                        nmTwLebSrceen4};
constexpr EmTvWallName kCaseShow[4] = {
    nmTwCaseChannelSrceenIndexShow1, nmTwCaseChannelSrceenIndexShow2,
    nmTwCaseChannelSrceenIndexShow3, nmTwCaseChannelSrceenIndexShow4};
constexpr EmTvWallName kCaseHide[4] = {
    nmTwCaseChannelSrceenIndexHide1, nmTwCaseChannelSrceenIndexHide2,
    nmTwCaseChannelSrceenIndexHide3, nmTwCaseChannelSrceenIndexHide4};

// Aliases are compared as text taken from the fixed fields, not as raw arrays.
bool SamePlay(const TWqPvkUnitPlayInfo& a, const TWqPvkUnitPlayInfo& b) {
    return a.m_wConfID == b.m_wConfID && a.m_wDstID == b.m_wDstID &&
           QvxFieldText(a.m_achAlias) == QvxFieldText(b.m_achAlias) &&
           a.m_wScreenNum == b.m_wScreenNum && a.m_emType == b.m_emType;
}

// Tells UpdateRows whether a channel differs enough from the plan drawn before to end its
// configuration mode. The volume is left out on purpose of the comparison's result: a plan that
// differs in m_byVol alone leaves the mode as it is.
bool UnitChanged(const TWqPvkPlanUnit& a, const TWqPvkPlanUnit& b) {
    if (a.m_byReged != b.m_byReged || a.m_byValid != b.m_byValid || a.m_byMxr != b.m_byMxr ||
        a.m_byMute != b.m_byMute || QvxFieldText(a.m_achAlias) != QvxFieldText(b.m_achAlias))
        return true;
    // All four pictures count, even for a channel whose m_byMxr is 0 and which shows the first one
    // alone.
    for (int i = 0; i < 4; ++i)
        if (!SamePlay(a.m_atPlayInfo[i], b.m_atPlayInfo[i])) return true;
    return false;
}

std::wstring Percent(int n) {
    // Sixteen characters hold any 32-bit number with its sign, the percent sign and the
    // terminator; 48 becomes "48%".
    wchar_t text[16];
    std::swprintf(text, std::size(text), L"%d%%", n);
    return text;
}

}  // namespace

// Null means there is nothing to report (reasons 0 and 9), and onPvkPlayInd then logs nothing. A
// reason outside the table, such as -1 or 11, gives an empty text instead, so the failure is still
// logged with its prefix alone.
const wchar_t* TvWallPlayReasonText(int32_t nReason) {
    static constexpr const wchar_t* kTexts[] = {nullptr,         L"无效的位置索引",   L"无效的ID",
                                                L"电视墙未注册", L"无效的电视墙",     L"无效的别名",
                                                L"上墙失败",     L"电视墙服务器拒绝", L"重名",
                                                nullptr,         L"未知的错误"};
    if (nReason < 0) return L"";
    if (nReason < static_cast<int32_t>(std::size(kTexts))) return kTexts[nReason];
    return L"";
}

// Here an unknown result gives null just as 0 does, so OnPvkChangeModeInd logs nothing for it,
// unlike the play and volume answers, which log their prefix for an unknown code.
const wchar_t* TvWallModeResultText(int32_t nResult) {
    static constexpr const wchar_t* kTexts[] = {nullptr,
                                                L"无效的通道",
                                                L"参数错误",
                                                L"通道未注册",
                                                L"电视墙通道只能有一个是多画面模式",
                                                L"通道处于繁忙状态",
                                                L"返回切换模式出错"};
    if (nResult < 0 || nResult >= static_cast<int32_t>(std::size(kTexts))) return nullptr;
    return kTexts[nResult];
}

// Null is returned for 0 alone. Any other code outside the table, negative ones included, gives an
// empty text, which lets OnPvkVolumeInd append the result without a null test once it has dealt
// with 0.
const wchar_t* TvWallVolumeResultText(int32_t nResult) {
    static constexpr const wchar_t* kTexts[] = {nullptr, L"无效的索引", L"该通道未上线",
                                                L"多画面合成模式不能调节音量"};
    if (nResult == 0) return nullptr;
    if (nResult > 0 && nResult < static_cast<int32_t>(std::size(kTexts))) return kTexts[nResult];
    return L"";
}

// Maps the terminal's volume, 0 to 31, onto the slider's 0 to 100, dropping the fraction: 31 gives
// 100, and 10 gives 1000 / 31 = 32.
int TvWallSliderOfVolume(int nVolume) {
    return nVolume * 100 / 31;
}

// The way back also drops the fraction, so the two are not exact inverses: slider 100 gives 31,
// but slider 32 gives 992 / 100 = 9, though volume 10 is shown as 32.
int TvWallVolumeOfSlider(int nSlider) {
    return nSlider * 31 / 100;
}

// Several buttons share one handler, OnBtnStopPlay or OnBtnAddTvWall, which tells them apart by
// the sender's name. The delete and enable buttons are in neither name table and so stand for
// picture 0.
APPFRAME_BEGIN_MSG_MAP(CTvWallLogic)
MSG_NOTIFY(L"click", TvWallName(nmTwBtnTvWallSet), OnBtnSetTvWall)
MSG_NOTIFY(L"click", TvWallName(nmTwBtnMuteView), OnBtnOpenMuteView)
MSG_NOTIFY(L"click", TvWallName(nmTwBtnCancelMuteView), OnBtnCloseMuteView)
MSG_NOTIFY(L"click", TvWallName(nmTwBtnDelete), OnBtnStopPlay)
MSG_NOTIFY(L"click", TvWallName(nmTwBtnDelView1), OnBtnStopPlay)
MSG_NOTIFY(L"click", TvWallName(nmTwBtnDelView2), OnBtnStopPlay)
MSG_NOTIFY(L"click", TvWallName(nmTwBtnDelView3), OnBtnStopPlay)
MSG_NOTIFY(L"click", TvWallName(nmTwBtnDelView4), OnBtnStopPlay)
MSG_NOTIFY(L"click", TvWallName(nmTwBtnAdd1), OnBtnAddTvWall)
MSG_NOTIFY(L"click", TvWallName(nmTwBtnAdd2), OnBtnAddTvWall)
MSG_NOTIFY(L"click", TvWallName(nmTwBtnAdd3), OnBtnAddTvWall)
MSG_NOTIFY(L"click", TvWallName(nmTwBtnAdd4), OnBtnAddTvWall)
MSG_NOTIFY(L"click", TvWallName(nmTwBtnEnable), OnBtnAddTvWall)
MSG_NOTIFY(L"itemclick", TvWallName(nmTwTvWallCfgItem), OnBtnTvWallItem)
MSG_NOTIFY(L"click", TvWallName(nmTwBtnSetVoice), OnBtnSetVoice)
MSG_NOTIFY(L"click", TvWallName(nmTwBtnConfirm), OnBtnConfirm)
MSG_NOTIFY(L"click", TvWallName(nmTwBtnCancel), OnBtnCancel)
MSG_NOTIFY(L"click", TvWallName(nmTwBtnShowScreenOption), OnBtnShowScreenOption)
MSG_NOTIFY(L"click", TvWallName(nmTwBtnHideScreenOption), OnBtnHideScreenOption)
MSG_NOTIFY(L"selectchanged", TvWallName(nmTwBtnRoomSel), OnListBtnRoomSel)
MSG_NOTIFY(L"valuechanged", TvWallName(nmTwSldTvWallVol), onPvkVolChanged)
MSG_NOTIFY(L"valuechanging", TvWallName(nmTwSldTvWallVol), onPvkVolChanging)
MSG_NOTIFY(L"selectchanged", TvWallName(nmTwCheckTvWallSlient), OnCheckSlient)
MSG_NOTIFY(L"selectchanged", TvWallName(nmTwCheckTvWallShot), OnCheckTvWallShortCut)
MSG_NOTIFY(L"selectchanged", TvWallName(nmTwCheckSrceen1), OnCheckSrceen1)
MSG_NOTIFY(L"selectchanged", TvWallName(nmTwCheckSrceen2), OnCheckSrceen2)
MSG_NOTIFY(L"selectchanged", TvWallName(nmTwCheckSrceen3), OnCheckSrceen3)
MSG_NOTIFY(L"itemselect", TvWallName(nmTwComboConfCtrlShowType), OnComboShowEx)
MSG_NOTIFY(L"textchanged", TvWallName(nmTwConfListSearch), OnSearchEditChange)
MSG_NOTIFY(L"letterindexclk", TvWallName(nmTwConfIndexletter), OnLetterIndex)
MSG_WNDMSG(UI_PVK_PLAN_NTY, OnPvkPlanNty)
MSG_WNDMSG(UI_PVK_STOP_PLAY_IND, OnPvkStopPlayInd)
MSG_WNDMSG(UI_PVK_VOLUME_IND, OnPvkVolumeInd)
MSG_WNDMSG(UI_PVK_CHANGE_MODE_IND, OnPvkChangeModeInd)
MSG_WNDMSG(UI_HIDE_CHILD_WINDOW_NTY, OnHideChildWindowNty)
MSG_WNDMSG(UI_REFRESH_DOV_LIST, OnRefreshDovList)
MSG_WNDMSG(UI_DISCONNECT, OnDisconnect)
MSG_WNDMSG(UI_CONF_STATE_NTY, OnConfStateNty)
MSG_WNDMSG(UI_PVK_PLAY_IND, onPvkPlayInd)
// Added after the tab's own entries: the panel's "tvwall" tab brings the wall's page up; the
// panel's window hidden closes the picker and the volume panel, so that the panel comes back
// with the wall's channels in view.
MSG_NOTIFY(L"selectchanged", TvWallName(nmTwTabTvWall), OnTabTvWall)
MSG_WNDMSG(win32::WM_SHOWWINDOW, OnPanelShowWindow)
APPFRAME_END_MSG_MAP()

CTvWallLogic::CTvWallLogic(ITvWallServices& services) : m_services(services) {
    // The link captures this, so it may be called only while the page lives.
    PageLinks().ResetTvWallPage = [this] { ResetPage(); };
}

CTvWallLogic::~CTvWallLogic() {
    // Without this the link would keep a pointer to a destroyed page, and the next reset asked for
    // through it would use freed memory.
    PageLinks().ResetTvWallPage = nullptr;
}

void CTvWallLogic::Log(const std::wstring& text) {
    m_services.AddMsg(text);
}

bool CTvWallLogic::InConf() {
    // The record starts zeroed, so a status the facade leaves unfilled reads as state 0, which is
    // not the connected state 2.
    TWQDovConfStatus status{};
    m_services.GetConfStatus(status);
    return static_cast<int32_t>(status.emState) == kCallConnected;
}

DuiLib::CControlUI* CTvWallLogic::Picker() {
    return AppFrame::FindControl(GetPaintManager(), TvWallName(nmTwPageSelConfList));
}

// Walks up the parents, starting with the control itself, so the picker counts as inside itself. A
// null control or a window without the picker gives false.
bool CTvWallLogic::InPicker(DuiLib::CControlUI* pControl) {
    DuiLib::CControlUI* pPicker = Picker();
    for (DuiLib::CControlUI* p = pControl; p != nullptr && pPicker != nullptr; p = p->GetParent())
        if (p == pPicker) return true;
    return false;
}

DuiLib::CTouchListUI* CTvWallLogic::List(EmTvWallName emList) {
    // The picker's controls are looked for inside the picker: the panel's other pages may use
    // the same names.
    DuiLib::CControlUI* p = AppFrame::FindControl(GetPaintManager(), TvWallName(emList),
                                                  emList == nmTwConfList ? Picker() : nullptr);
    // A control of another kind under the same name yields null rather than a wrong cast, and
    // callers treat that like a missing list.
    return p != nullptr ? static_cast<DuiLib::CTouchListUI*>(p->GetInterface(L"TouchList"))
                        : nullptr;
}

// The plan is stored in packs of four units: channel 6 is unit 2 of pack 1. A number out of range,
// including the -1 that RowChannel returns, gives null, so callers can pass a row's channel
// straight in and test once.
TWqPvkPlanUnit* CTvWallLogic::Unit(int nChannel) {
    if (nChannel < 0 || nChannel >= kTwMaxChannels) return nullptr;
    return &m_atPlan[static_cast<size_t>(nChannel / 4)].m_atUnits[nChannel % 4];
}

// Returns -1 for a null row, for a control that is not an item of the wall's list, and for a tag
// out of range. A result of 0 or more is therefore always a valid index for Unit.
int CTvWallLogic::RowChannel(DuiLib::CControlUI* pRow) {
    DuiLib::CTouchListUI* pList = List(nmTwTvWallList);
    if (pRow == nullptr || pList == nullptr || pList->GetItemIndex(pRow) < 0) return -1;
    const auto tag = pRow->GetTag();
    return tag < static_cast<DuiLib::UINT_PTR>(kTwMaxChannels) ? static_cast<int>(tag) : -1;
}

// Searches by tag and not by position, and returns null when the list holds no row for the
// channel, for instance after a disconnect emptied it.
DuiLib::CControlUI* CTvWallLogic::ChannelRow(int nChannel) {
    DuiLib::CTouchListUI* pList = List(nmTwTvWallList);
    if (pList == nullptr || nChannel < 0) return nullptr;
    for (int i = 0; i < pList->GetCount(); ++i) {
        DuiLib::CControlUI* pRow = pList->GetItemAt(i);
        if (pRow != nullptr && pRow->GetTag() == static_cast<DuiLib::UINT_PTR>(nChannel))
            return pRow;
    }
    return nullptr;
}

void CTvWallLogic::RowCase(DuiLib::CControlUI* pRow, EmTvWallName emCase) {
    GetPaintManager()->DoCase(TvWallName(emCase), pRow);
}

// ---- the plan ----

bool CTvWallLogic::OnPvkPlanNty(DuiLib::WPARAM wParam, DuiLib::LPARAM, bool&) {
    // The parameter must point to kTwPacks packs in a row, since the copy below reads them all
    // whatever number of channels the first one states.
    const auto* pPlan = reinterpret_cast<const TWqPvkPlanPackData*>(wParam);
    if (pPlan == nullptr) return false;
    std::copy(pPlan, pPlan + kTwPacks, m_atPlan.begin());
    UpdateRows();
    // Must come after UpdateRows, which compares the new plan with this one. Stored any earlier,
    // the two would be equal and no row would ever leave configuration mode on a change.
    m_atPrevPlan = m_atPlan;
    return false;
}

// Brings the list in line with m_atPlan. If the number of channels or columns has changed, the
// rows are built anew; otherwise they are kept and redrawn, so that a row in configuration mode
// stays in it while its channel is unchanged.
void CTvWallLogic::UpdateRows() {
    DuiLib::CTouchListUI* pList = List(nmTwTvWallList);
    if (pList == nullptr) return;
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    const TWqPvkPlanPackData& first = m_atPlan[0];
    // The count comes from the terminal. Capping it at kTwMaxChannels is what allows Unit(ch) to
    // be dereferenced in the loop below without a test.
    const int nNum = first.m_wNum < kTwMaxChannels ? first.m_wNum : kTwMaxChannels;
    // A column count of 0 means none was given: the list keeps its present columns, and this alone
    // does not force a rebuild.
    const bool bColumns = first.m_byCol != 0 && pList->GetColumns() != first.m_byCol;
    // Example: with four rows in the list, a plan for six channels empties it and creates rows 0
    // to 5. Should a row fail to be created, the list stays short, so its count differs again at
    // the next plan and the build is retried.
    if (pList->GetCount() != nNum || bColumns) {
        pList->RemoveAll();
        if (first.m_byCol != 0) pList->SetColumns(first.m_byCol);
        AppFrame::IControlFactory* pFactory = AppFrame::IControlFactory::GetInstance();
        for (int ch = 0; ch < nNum && pFactory != nullptr; ++ch) {
            DuiLib::CControlUI* pRow = pFactory->CreateControl(TvWallName(nmTwTvWallCfgItem));
            if (pRow == nullptr) break;
            DuiLib::CControlUI* pSet =
                AppFrame::FindControl(pm, TvWallName(nmTwBtnTvWallSet), pRow);
            // A row without its set button has nowhere to keep its mode, and OnBtnSetTvWall relies
            // on the button being there. The row is not yet in the list, so it has to be deleted
            // here.
            if (pSet == nullptr) {
                delete pRow;
                break;
            }
            // This tag is how RowChannel and ChannelRow tie the row to its channel.
            pRow->SetTag(static_cast<DuiLib::UINT_PTR>(ch));
            // Mode 0 is the normal view; 1 is configuration mode.
            pSet->SetTag(0);
            if (DuiLib::CControlUI* pVoice =
                    AppFrame::FindControl(pm, TvWallName(nmTwBtnSetVoice), pRow))
                pVoice->SetTag(static_cast<DuiLib::UINT_PTR>(ch));
            // A refused row still belongs to this method, which must delete it.
            if (!pList->Add(pRow)) {
                delete pRow;
                break;
            }
            UpdateTvWallItem(pRow, *Unit(ch));
        }
        return;
    }
    for (int i = 0; i < pList->GetCount(); ++i) {
        DuiLib::CControlUI* pRow = pList->GetItemAt(i);
        const int ch = RowChannel(pRow);
        // A row whose tag is no valid channel has no unit to draw from, and indexing the plan with
        // -1 would read outside it.
        if (ch < 0) continue;
        const TWqPvkPlanUnit& prev = m_atPrevPlan[static_cast<size_t>(ch / 4)].m_atUnits[ch % 4];
        // What the operator was configuring is no longer what the channel shows, so its row
        // returns to the normal view before it is redrawn below.
        if (UnitChanged(*Unit(ch), prev)) {
            if (DuiLib::CControlUI* pSet =
                    AppFrame::FindControl(pm, TvWallName(nmTwBtnTvWallSet), pRow))
                pSet->SetTag(0);
            m_nCfgChannel = -1;
        }
        if (DuiLib::CControlUI* pVoice =
                AppFrame::FindControl(pm, TvWallName(nmTwBtnSetVoice), pRow))
            pVoice->SetTag(static_cast<DuiLib::UINT_PTR>(ch));
        UpdateTvWallItem(pRow, *Unit(ch));
    }
}

// Gives the label of the screen being shown, or null when none applies. Only rooms with three
// speakers have labels: screen 1 of such a room gives kTwScreenLabels[1], while the same screen of
// a room with one speaker gives null, as does a room the conference does not list.
const wchar_t* CTvWallLogic::ScreenLabel(const TQemConfInfo& conf,
                                         const TWqPvkUnitPlayInfo& tPlay) {
    const TDovInfo* pRoom = conf.FindDovByEpID(tPlay.m_wDstID);
    // The test on m_wScreenNum also guards the index into the table of three labels.
    if (pRoom == nullptr || pRoom->m_wSpeakerNum != 3 || tPlay.m_wScreenNum >= 3) return nullptr;
    return kTwScreenLabels[tPlay.m_wScreenNum];
}

namespace {
// The channel's name as a row shows it: its alias and its index.
std::wstring ChannelTitle(const TWqPvkPlanUnit& tUnit) {
    wchar_t index[16];
    // Alias "ABC" with index 3 gives "ABC-3". The alias is kept as GBK in the record and converted
    // for display.
    std::swprintf(index, std::size(index), L"-%d", tUnit.m_byChanIndex);
    return win32::GbkToWide(QvxFieldText(tUnit.m_achAlias)) + index;
}
}  // namespace

// Draws one row from its unit and from the mode in its set button's tag. Four-picture channels are
// finished in their own branch; for the rest the order is invalid, then normal or configuration
// view, then the source's name or, without a source, the channel's title.
void CTvWallLogic::UpdateTvWallItem(DuiLib::CControlUI* pRow, const TWqPvkPlanUnit& tUnit) {
    if (pRow == nullptr) return;
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    DuiLib::CControlUI* pSet = AppFrame::FindControl(pm, TvWallName(nmTwBtnTvWallSet), pRow);
    // With no set button the flag is 255, which counts as not normal where the test is against 0,
    // yet does not enable the delete buttons, which need exactly 1.
    const DuiLib::UINT_PTR nFlag = pSet != nullptr ? pSet->GetTag() : 255;
    const bool bMxr = tUnit.m_byMxr != 0;
    bool bSource = tUnit.m_atPlayInfo[0].m_wDstID != kTwNoSource;
    if (bMxr) {
        for (const TWqPvkUnitPlayInfo& play : tUnit.m_atPlayInfo)
            bSource = bSource || play.m_wDstID != kTwNoSource;
    }
    // Hidden first for all kinds of row; it is shown again below for a valid single-picture
    // channel that is muted and in the normal view.
    AppFrame::SetControlVisible(false, pm, TvWallName(nmTwImgTvWallQuiet), pRow);

    const bool bInConf = InConf();
    // Stays empty outside a conference. The screen labels are looked up in it, which is why they
    // are worked out only when bInConf is true.
    TQemConfInfo conf;
    if (bInConf) {
        // A copy of the controller's record: it always answers 0.
        if (CQemConfCtrlIF* qem = m_services.QemConfCtrl()) (void)qem->GetConfInfo(conf);
    }

    if (bMxr) {
        RowCase(pRow, nFlag != 0 ? nmTwCaseMuteViewCfg : nmTwCaseMuteView);
        // The four pictures stand under the channel's name.
        AppFrame::SetControlText(ChannelTitle(tUnit), pm, TvWallName(nmTwTxtMuteTitle), pRow);
        for (int p = 0; p < 4; ++p) {
            const TWqPvkUnitPlayInfo& play = tUnit.m_atPlayInfo[p];
            // An empty picture shows neither a name nor a label, and in configuration mode its
            // delete button is disabled because there is nothing to stop.
            if (play.m_wDstID == kTwNoSource) {
                RowCase(pRow, kCaseHide[p]);
                AppFrame::SetControlText(L"", pm, TvWallName(kAdd[p]), pRow);
                if (nFlag == 1)
                    AppFrame::SetControlEnabled(false, pm, TvWallName(kDelView[p]), pRow);
            } else if (nFlag == 1) {
                AppFrame::SetControlEnabled(true, pm, TvWallName(kDelView[p]), pRow);
                RowCase(pRow, kCaseHide[p]);
            } else {
                AppFrame::SetControlText(win32::GbkToWide(QvxFieldText(play.m_achAlias)), pm,
                                         TvWallName(kAdd[p]), pRow);
                // The name comes from the plan and can be shown at any time, but the label needs
                // the conference's record of the room.
                if (bInConf) {
                    const wchar_t* label = ScreenLabel(conf, play);
                    RowCase(pRow, label != nullptr ? kCaseShow[p] : kCaseHide[p]);
                    AppFrame::SetControlText(label != nullptr ? label : L"", pm,
                                             TvWallName(kLebSrceen[p]), pRow);
                }
            }
        }
        return;
    }

    // An invalid channel shows a fixed text whatever its mode, source or mute state.
    if (tUnit.m_byValid != 1) {
        AppFrame::SetControlText(kTwInvalid, pm, TvWallName(nmTwTxtDescribe), pRow);
        RowCase(pRow, nmTwCaseInvalid);
        RowCase(pRow, nmTwCaseSrceenIndexHide);
        return;
    }
    if (nFlag == 0) {
        if (tUnit.m_byMute == 1)
            AppFrame::SetControlVisible(true, pm, TvWallName(nmTwImgTvWallQuiet), pRow);
        RowCase(pRow, nmTwCaseNormal);
        if (tUnit.m_byReged == 0) {
            pRow->SetBkImage(kTwUnregisteredBk);
            AppFrame::SetControlVisible(false, pm, TvWallName(nmTwBtnTvWallSet), pRow);
            // Treating the source as absent makes an unregistered channel fall through to the end,
            // where it shows its own title even if the plan still names a source. Its set button
            // is hidden too, so it cannot enter configuration mode.
            bSource = false;
        } else {
            AppFrame::SetControlVisible(true, pm, TvWallName(nmTwBtnTvWallSet), pRow);
        }
    } else {
        // The row offers different controls depending on whether there is already a source to
        // remove.
        RowCase(pRow, bSource ? nmTwCasePvkExistCfg : nmTwCaseSetTvWall);
    }
    if (bSource) {
        const TWqPvkUnitPlayInfo& play = tUnit.m_atPlayInfo[0];
        AppFrame::SetControlText(win32::GbkToWide(QvxFieldText(play.m_achAlias)), pm,
                                 TvWallName(nmTwTxtDescribe), pRow);
        if (bInConf) {
            const wchar_t* label = ScreenLabel(conf, play);
            AppFrame::SetControlText(label != nullptr ? label : L"", pm,
                                     TvWallName(nmTwLebDescribe), pRow);
            RowCase(pRow, label != nullptr ? nmTwCaseSrceenIndexShow : nmTwCaseSrceenIndexHide);
        }
        return;
    }
    // Reached by a channel with no source or one that is not registered; no screen label applies
    // to either.
    AppFrame::SetControlText(ChannelTitle(tUnit), pm, TvWallName(nmTwTxtDescribe), pRow);
    RowCase(pRow, nmTwCaseSrceenIndexHide);
}

// ---- configuration mode ----

namespace {
// The channel row holding the control (the row itself included).
DuiLib::CControlUI* OwnRow(DuiLib::CControlUI* pControl, std::wstring_view rowName) {
    // The search starts at the control itself, so a click on the row finds that row. Null is
    // returned for a control outside any row, and RowChannel turns that into -1.
    for (DuiLib::CControlUI* p = pControl; p != nullptr; p = p->GetParent())
        if (p->GetName() == rowName) return p;
    return nullptr;
}
}  // namespace

// Switches a row's configuration mode on or off and keeps m_nCfgChannel in step. Starting on one
// channel ends it on the channel recorded before.
bool CTvWallLogic::OnBtnSetTvWall(DuiLib::TNotifyUI& msg) {
    DuiLib::CControlUI* pRow = OwnRow(msg.pSender, TvWallName(nmTwTvWallCfgItem));
    const int ch = RowChannel(pRow);
    const TWqPvkPlanUnit* pUnit = Unit(ch);
    if (pUnit == nullptr || pUnit->m_byValid == 0 || pUnit->m_byReged == 0) return true;
    // A second click on the same button leaves the mode.
    if (m_nCfgChannel == ch) {
        msg.pSender->SetTag(0);
        m_nCfgChannel = -1;
        UpdateTvWallItem(pRow, *pUnit);
        return true;
    }
    if (m_nCfgChannel != -1) {
        DuiLib::CControlUI* pOld = ChannelRow(m_nCfgChannel);
        // The recorded channel may have no row any more if the list was rebuilt with fewer
        // channels. When there is a row, its set button is dereferenced untested, which relies on
        // UpdateRows discarding rows that lack one.
        if (pOld != nullptr) {
            AppFrame::FindControl(GetPaintManager(), TvWallName(nmTwBtnTvWallSet), pOld)->SetTag(0);
            UpdateTvWallItem(pOld, *Unit(m_nCfgChannel));
        }
    }
    // The tag has to be set before the redraw, since UpdateTvWallItem picks the row's look from
    // it.
    msg.pSender->SetTag(1);
    m_nCfgChannel = ch;
    UpdateTvWallItem(pRow, *pUnit);
    return true;
}

// ---- picture mode and stopping ----

bool CTvWallLogic::OnBtnOpenMuteView(DuiLib::TNotifyUI& msg) {
    // Asks for four-picture mode with 1; OnBtnCloseMuteView sends 0 to return to a single picture.
    // The row is not changed here. A click outside the list's rows gives -1 and sends nothing.
    const int ch = RowChannel(OwnRow(msg.pSender, TvWallName(nmTwTvWallCfgItem)));
    CQemConfCtrlIF* qem = m_services.QemConfCtrl();
    // The terminal's notice updates the page; a lost post changes nothing here.
    if (ch >= 0 && qem != nullptr) (void)qem->ChangePvkChanMode(static_cast<uint16_t>(ch), 1);
    return true;
}

bool CTvWallLogic::OnBtnCloseMuteView(DuiLib::TNotifyUI& msg) {
    const int ch = RowChannel(OwnRow(msg.pSender, TvWallName(nmTwTvWallCfgItem)));
    CQemConfCtrlIF* qem = m_services.QemConfCtrl();
    // The terminal's notice updates the page; a lost post changes nothing here.
    if (ch >= 0 && qem != nullptr) (void)qem->ChangePvkChanMode(static_cast<uint16_t>(ch), 0);
    return true;
}

// Builds the stop request from the plan's own entry for the picture, so that it names exactly what
// is being shown there.
bool CTvWallLogic::OnBtnStopPlay(DuiLib::TNotifyUI& msg) {
    if (msg.pSender == nullptr) return true;
    const std::wstring& name = msg.pSender->GetName();
    int nPicture = 0;
    // Starts at 1 because 0 is the default: both the first picture's button and the single-picture
    // delete button mean picture 0.
    for (int p = 1; p < 4; ++p)
        if (name == TvWallName(kDelView[p])) nPicture = p;
    DuiLib::CControlUI* pRow = OwnRow(msg.pSender, TvWallName(nmTwTvWallCfgItem));
    const int ch = RowChannel(pRow);
    const TWqPvkPlanUnit* pUnit = Unit(ch);
    if (pUnit == nullptr) return true;
    m_nChosenChannel = ch;
    const TWqPvkUnitPlayInfo& play = pUnit->m_atPlayInfo[nPicture];
    TWqPvkPlayReq req{};
    req.m_emType = play.m_emType;
    req.m_wConfID = play.m_wConfID;
    req.m_wDstID = play.m_wDstID;
    // The alias is cut to kTwNameChars before it goes into the request's fixed field.
    QvxSetText(req.m_achAlias, QvxFieldText(play.m_achAlias).substr(0, kTwNameChars));
    req.m_wScreenNum = play.m_wScreenNum;
    // m_wIndex is the channel and m_bySubIndex the picture within it: the third picture of channel
    // 6 is sent as 6 and 2.
    req.m_wIndex = static_cast<uint16_t>(ch);
    req.m_bySubIndex = static_cast<uint8_t>(nPicture);
    req.m_bMxr = pUnit->m_byMxr;
    // The terminal's notice updates the page; a lost post changes nothing here.
    if (CQemConfCtrlIF* qem = m_services.QemConfCtrl()) (void)qem->StopPvkPlay(&req);
    return true;
}

// ---- opening the picker ----

void CTvWallLogic::OpenPicker(DuiLib::CControlUI* pRow, int nPicture,
                              const std::string& strCurName) {
    // The picture is stored and the old choice dropped before the channel is checked, so a click
    // on an unusable channel still clears an earlier choice though the picker does not open.
    m_byChosenPicture = static_cast<uint8_t>(nPicture);
    // A new choice.
    DropChoice();
    m_strCurSrcName = strCurName;
    const int ch = RowChannel(pRow);
    const TWqPvkPlanUnit* pUnit = Unit(ch);
    // A channel that is invalid or not registered cannot be given a source, so the picker is not
    // opened for it.
    if (pUnit == nullptr || pUnit->m_byValid == 0 || pUnit->m_byReged == 0) return;
    m_nChosenChannel = ch;
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    AppFrame::SetControlText(L"", pm, TvWallName(nmTwConfListSearch), Picker());
    UpdateDovLst();
    ShowSourceList();
    AppFrame::SetControlVisible(true, pm, TvWallName(nmTwPageSelConfList));
    // The kind box shows its first entry ("全部") until the operator picks another (a hidden
    // box selects nothing, so once the picker shows).
    DuiLib::CControlUI* pKind = AppFrame::FindControl(pm, TvWallName(nmTwComboConfCtrlShowType));
    if (auto* combo = pKind != nullptr
                          ? static_cast<DuiLib::CComboUI*>(pKind->GetInterface(L"Combo"))
                          : nullptr;
        combo != nullptr && combo->GetCurSel() < 0)
        combo->SelectItem(0);
}

bool CTvWallLogic::OnBtnAddTvWall(DuiLib::TNotifyUI& msg) {
    if (msg.pSender == nullptr) return true;
    const std::wstring& name = msg.pSender->GetName();
    // A button outside kAdd, such as the enable button, keeps picture 0 and an empty name.
    int nPicture = 0;
    std::string strName;
    for (int p = 0; p < 4; ++p) {
        if (name == TvWallName(kAdd[p])) {
            nPicture = p;
            // The button's text is the source's alias as UpdateTvWallItem wrote it, or empty for a
            // free picture. It is turned back into GBK, the form in which OnBtnTvWallItem passes
            // the alias from the plan.
            strName = win32::WideToGbk(msg.pSender->GetText());
        }
    }
    OpenPicker(OwnRow(msg.pSender, TvWallName(nmTwTvWallCfgItem)), nPicture, strName);
    return true;
}

bool CTvWallLogic::OnBtnTvWallItem(DuiLib::TNotifyUI& msg) {
    DuiLib::CControlUI* pRow = msg.pSender;
    const int ch = RowChannel(pRow);
    const TWqPvkPlanUnit* pUnit = Unit(ch);
    if (pUnit == nullptr) return true;
    DuiLib::CControlUI* pSet =
        AppFrame::FindControl(GetPaintManager(), TvWallName(nmTwBtnTvWallSet), pRow);
    // In configuration mode a click on the row does not open the picker; there the row's own
    // buttons do the work.
    if (pSet != nullptr && pSet->GetTag() == 1) return true;
    OpenPicker(pRow, 0, std::string(QvxFieldText(pUnit->m_atPlayInfo[0].m_achAlias)));
    return true;
}

// ---- volume ----

void CTvWallLogic::SetVolumeLabel(int nSlider) {
    AppFrame::SetControlText(Percent(nSlider), GetPaintManager(), TvWallName(nmTwLbTvWallvol));
}

// Clears the mute box without a notification. A normal change would run OnCheckSlient, which would
// send a volume command of its own in the middle of a slider move.
void CTvWallLogic::ClearSilentSilently() {
    DuiLib::CControlUI* p =
        AppFrame::FindControl(GetPaintManager(), TvWallName(nmTwCheckTvWallSlient));
    auto* pCheck =
        p != nullptr ? static_cast<DuiLib::COptionUI*>(p->GetInterface(L"Option")) : nullptr;
    if (pCheck != nullptr && pCheck->IsSelected()) pCheck->SelectedNoMsg(false);
}

// The volume panel serves all channels, and the tag of its mute box, set by OnBtnSetVoice, says
// which one it is open for. A missing box or a tag out of range gives -1, and the callers then
// send nothing.
int CTvWallLogic::SilentChannel() {
    DuiLib::CControlUI* p =
        AppFrame::FindControl(GetPaintManager(), TvWallName(nmTwCheckTvWallSlient));
    if (p == nullptr || p->GetTag() >= static_cast<DuiLib::UINT_PTR>(kTwMaxChannels)) return -1;
    return static_cast<int>(p->GetTag());
}

bool CTvWallLogic::OnBtnSetVoice(DuiLib::TNotifyUI& msg) {
    if (msg.pSender == nullptr) return true;
    const auto tag = msg.pSender->GetTag();
    // This check is what makes dereferencing Unit(ch) below valid.
    if (tag >= static_cast<DuiLib::UINT_PTR>(kTwMaxChannels)) return true;
    const int ch = static_cast<int>(tag);
    const TWqPvkPlanUnit& unit = *Unit(ch);
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    // Volume 15, for example, puts the slider at 1500 / 31 = 48 and the label at "48%".
    const int nSlider = TvWallSliderOfVolume(unit.m_byVol);
    DuiLib::CControlUI* p = AppFrame::FindControl(pm, TvWallName(nmTwSldTvWallVol));
    if (auto* pSlider =
            p != nullptr ? static_cast<DuiLib::CSliderUI*>(p->GetInterface(L"Slider")) : nullptr)
        pSlider->SetValue(nSlider);
    SetVolumeLabel(nSlider);
    DuiLib::CControlUI* pc = AppFrame::FindControl(pm, TvWallName(nmTwCheckTvWallSlient));
    if (auto* pCheck = pc != nullptr ? static_cast<DuiLib::COptionUI*>(pc->GetInterface(L"Option"))
                                     : nullptr) {
        // Set without a notification, since showing the present state must not send a command to
        // the terminal.
        pCheck->SelectedNoMsg(unit.m_byMute == 1);
        // From here on the slider and the mute box act on this channel.
        pCheck->SetTag(tag);
    }
    m_services.SetCurBackName(kBackTvWall);
    AppFrame::SetControlVisible(true, pm, TvWallName(nmTwPageVolCtrl));
    return true;
}

bool CTvWallLogic::onPvkVolChanging(DuiLib::TNotifyUI& msg) {
    auto* pSlider = msg.pSender != nullptr
                        ? static_cast<DuiLib::CSliderUI*>(msg.pSender->GetInterface(L"Slider"))
                        : nullptr;
    if (pSlider == nullptr) return true;
    // While the slider is being dragged only the label and the mute box follow; the command is
    // sent once, by onPvkVolChanged.
    SetVolumeLabel(pSlider->GetValue());
    ClearSilentSilently();
    return true;
}

bool CTvWallLogic::onPvkVolChanged(DuiLib::TNotifyUI& msg) {
    auto* pSlider = msg.pSender != nullptr
                        ? static_cast<DuiLib::CSliderUI*>(msg.pSender->GetInterface(L"Slider"))
                        : nullptr;
    if (pSlider == nullptr) return true;
    SetVolumeLabel(pSlider->GetValue());
    ClearSilentSilently();
    // Moving the slider also ends the mute: the command carries 0 as its mute flag, matching the
    // box just cleared. Slider 50 is sent as volume 50 * 31 / 100 = 15.
    const int ch = SilentChannel();
    CQemConfCtrlIF* qem = m_services.QemConfCtrl();
    // The terminal's notice updates the page; a lost post changes nothing here.
    if (ch >= 0 && qem != nullptr)
        (void)qem->SetPvkVolume(static_cast<uint16_t>(ch),
                                static_cast<uint8_t>(TvWallVolumeOfSlider(pSlider->GetValue())), 0);
    return true;
}

bool CTvWallLogic::OnCheckSlient(DuiLib::TNotifyUI&) {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    const int ch = SilentChannel();
    CQemConfCtrlIF* qem = m_services.QemConfCtrl();
    if (ch < 0 || qem == nullptr) return true;
    DuiLib::CControlUI* p = AppFrame::FindControl(pm, TvWallName(nmTwSldTvWallVol));
    auto* pSlider =
        p != nullptr ? static_cast<DuiLib::CSliderUI*>(p->GetInterface(L"Slider")) : nullptr;
    // The command carries volume and mute together, so the slider's present position is sent along
    // with the new mute state. Without a slider the volume sent is 0.
    const int nVolume = pSlider != nullptr ? TvWallVolumeOfSlider(pSlider->GetValue()) : 0;
    const bool bMute = AppFrame::IsOptionSelected(pm, TvWallName(nmTwCheckTvWallSlient));
    // The terminal's notice updates the page; a lost post changes nothing here.
    (void)qem->SetPvkVolume(static_cast<uint16_t>(ch), static_cast<uint8_t>(nVolume),
                            bMute ? 1 : 0);
    return true;
}

bool CTvWallLogic::OnCheckTvWallShortCut(DuiLib::TNotifyUI&) {
    // The box's new state is posted to all windows as 1 or 0.
    const bool bOn = AppFrame::IsOptionSelected(GetPaintManager(), TvWallName(nmTwCheckTvWallShot));
    m_services.PostToAllWindows(UI_SHORTCUT_NTY, kTwShortcut, bOn ? 1 : 0);
    return true;
}

// The panel's "tvwall" tab (the chair's strip, or the shortcut bar's item 12) brings the wall's
// page to the front.
bool CTvWallLogic::OnTabTvWall(DuiLib::TNotifyUI&) {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    // A change that leaves the tab unselected must not bring the wall's page forward.
    if (!AppFrame::IsOptionSelected(pm, TvWallName(nmTwTabTvWall))) return true;
    DuiLib::CControlUI* c = AppFrame::FindControl(pm, TvWallName(nmTwConfCtrlSlideTab));
    if (auto* pages = c != nullptr ? static_cast<DuiLib::CSlideTabLayoutUI*>(
                                         c->GetInterface(L"SlideTabLayout"))
                                   : nullptr)
        pages->SelectItem(kTwPanelPage);
    return true;
}

// ---- the terminal's answers ----

bool CTvWallLogic::onPvkPlayInd(DuiLib::WPARAM, DuiLib::LPARAM lParam, bool&) {
    const auto* pReason = reinterpret_cast<const int32_t*>(lParam);
    if (pReason == nullptr) return false;
    const wchar_t* text = TvWallPlayReasonText(*pReason);
    // Null stands for a reason that needs no message; an empty text still logs the prefix.
    if (text != nullptr) Log(std::wstring(kTwPlayFailed) + text);
    return false;
}

bool CTvWallLogic::OnPvkChangeModeInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool&) {
    const auto* pInfo = reinterpret_cast<const TWqPvkChanModeSetInfo*>(wParam);
    const auto* pResult = reinterpret_cast<const int32_t*>(lParam);
    if (pInfo == nullptr || pResult == nullptr) return false;
    const wchar_t* text = TvWallModeResultText(*pResult);
    // The prefix tells whether turning four-picture mode on or off failed, judged by the mode the
    // answer carries.
    if (text != nullptr)
        Log(std::wstring(pInfo->m_byMode != 0 ? kTwModeOnFailed : kTwModeOffFailed) + text);
    return false;
}

// On success the new volume and mute go into the stored plan; on failure the reason is logged and
// the volume panel is set to the values in the answer.
bool CTvWallLogic::OnPvkVolumeInd(DuiLib::WPARAM wParam, DuiLib::LPARAM lParam, bool&) {
    const auto* pInfo = reinterpret_cast<const TWqPvkSetVolInfo*>(wParam);
    const auto* pResult = reinterpret_cast<const int32_t*>(lParam);
    if (pInfo == nullptr || pResult == nullptr) return false;
    const int ch = pInfo->m_tInfo.m_wIndex;
    if (*pResult == 0) {
        TWqPvkPlanUnit* pUnit = Unit(ch);
        if (pUnit == nullptr) return false;
        // OnBtnSetVoice reads the plan, so the next opening of the panel shows the accepted values
        // without waiting for a new plan.
        pUnit->m_byVol = pInfo->m_byVol;
        pUnit->m_byMute = pInfo->m_bMute != 0 ? 1 : 0;
        if (DuiLib::CControlUI* pRow = ChannelRow(ch)) {
            if (DuiLib::CControlUI* pVoice =
                    AppFrame::FindControl(GetPaintManager(), TvWallName(nmTwBtnSetVoice), pRow))
                pVoice->SetTag(static_cast<DuiLib::UINT_PTR>(ch));
        }
        return false;
    }
    // The result is not 0 here, so the text is never null and can be appended.
    Log(std::wstring(kTwVolumeFailed) + TvWallVolumeResultText(*pResult));
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    const int nSlider = TvWallSliderOfVolume(pInfo->m_byVol);
    DuiLib::CControlUI* p = AppFrame::FindControl(pm, TvWallName(nmTwSldTvWallVol));
    if (auto* pSlider =
            p != nullptr ? static_cast<DuiLib::CSliderUI*>(p->GetInterface(L"Slider")) : nullptr)
        pSlider->SetValue(nSlider);
    SetVolumeLabel(nSlider);
    // As a user's change: a changed box sends the restored values once more.
    AppFrame::SetOptionSelected(pInfo->m_bMute == 1, pm, TvWallName(nmTwCheckTvWallSlient));
    return false;
}

// Nothing is done for this answer; the rows change with the plan notice.
bool CTvWallLogic::OnPvkStopPlayInd(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    return false;
}

// ---- overlays, reset ----

void CTvWallLogic::HideOverlays() {
    DropChoice();
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    AppFrame::SetControlVisible(false, pm, TvWallName(nmTwPageVolCtrl));
    AppFrame::SetControlVisible(false, pm, TvWallName(nmTwPageSelConfList));
}

// Runs when the panel's window is hidden, on the hide notice, and through the page link set in the
// constructor.
void CTvWallLogic::ResetPage() {
    HideOverlays();
    // Back to the panel from the volume panel; a page name set since (the panel closed at the
    // conference's end, another page) stays.
    if (m_services.GetCurBackName() == kBackTvWall) m_services.SetCurBackName(kBackConfCtrl);
}

bool CTvWallLogic::OnHideChildWindowNty(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    ResetPage();
    return false;
}

bool CTvWallLogic::OnPanelShowWindow(DuiLib::WPARAM wParam, DuiLib::LPARAM, bool&) {
    // For WM_SHOWWINDOW a wParam of 0 means the window is being hidden; showing it changes
    // nothing.
    if (wParam == 0) ResetPage();
    return false;
}

bool CTvWallLogic::OnConfStateNty(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    // Any state other than connected, not just a finished call, clears the picker's sources below.
    if (InConf()) return false;
    m_nCfgChannel = -1;
    // The rows index the list of sources: an emptied list takes them along.
    m_vecAllSrc.clear();
    ClearPickerRows();
    DropChoice();
    return false;
}

// Unlike the end of a conference, a lost connection also empties the wall's own list and closes
// the picker and volume panel, since the channels came from the terminal.
bool CTvWallLogic::OnDisconnect(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    m_nChosenChannel = -1;
    m_nCfgChannel = -1;
    m_vecAllSrc.clear();
    ClearPickerRows();
    DropChoice();
    // With no rows left, the next plan that has channels differs in count, so UpdateRows builds
    // them all anew.
    if (DuiLib::CTouchListUI* pList = List(nmTwTvWallList)) pList->RemoveAll();
    HideOverlays();
    return false;
}
