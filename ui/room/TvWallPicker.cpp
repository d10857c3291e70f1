// The TV wall's source picker: the list of the conference's sources, its filter and letter
// index, the screen choice of a three-screen room, and the play requests.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "app/HZPYSearch.h"
#include "app/PinyinList.h"
#include "duilib/ControlUI.h"
#include "duilib/ListOwnerUI.h"
#include "duilib/OptionUI.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/TouchListUI.h"
#include "protocol/qvxrecordutil.h"
#include "session/qemconfctrlif.h"
#include "session/uirecords.h"
#include "ui/room/TvWallLogic.h"
#include "ui/room/TvWallServices.h"
#include "uiframe/AppFrame.h"
#include "uiframe/ControlFunctions.h"
#include "win32/codepage.h"
#include "win32/inet.h"

namespace {

// Equal means the same sources in the same order, so a pure change of order counts as a
// difference. bScreensOpen is left out because it is a state of the picker's row, not of the
// conference; names are compared up to their terminator, so bytes behind it do not matter.
bool SameSources(const std::vector<TTvWallSrcItem>& a, const std::vector<TTvWallSrcItem>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const TTvWallSrcItem& x, const TTvWallSrcItem& y) {
                          return x.wConfID == y.wConfID && x.wDstID == y.wDstID &&
                                 x.nKind == y.nKind && x.wScreenNum == y.wScreenNum &&
                                 x.nEpType == y.nEpType &&
                                 std::string_view(x.achName, strnlen(x.achName, kTwNameChars)) ==
                                     std::string_view(y.achName, strnlen(y.achName, kTwNameChars));
                      });
}

constexpr wchar_t kBackConfCtrl[] = L"ConfCtrlDlg";
constexpr wchar_t kItemSel[] = L"res/list/item_sel.png";
constexpr wchar_t kItemNormal[] = L"res/list/item_normal.png";
constexpr wchar_t kImgVidMix[] = L"res/list/imgVidMix.png";
constexpr wchar_t kImgMonitor[] = L"res/list/imgMonitor.png";
constexpr wchar_t kImgStudio[] = L"res/list/imgStudio.png";
constexpr wchar_t kImgOrdinary[] = L"res/list/imgOrdinary.png";

// The position in this array is the screen number, 0 to 2, as held in m_vecSelScreens;
// BindSourceRow relies on that order.
constexpr EmTvWallName kChecks[3] = {nmTwCheckSrceen1, nmTwCheckSrceen2, nmTwCheckSrceen3};

// Endpoint types that can be put on the wall: the terminal, H.323 terminal, single MCU, R718.
bool WallEndpoint(int32_t nType) {
    return nType == 1 || nType == 4 || nType == 6 || nType == 7;
}

// The screen boxes, the check in OnBtnConfirm and the marking of a row all hang on this test; a
// room with two screens is handled in the list like one with a single screen.
bool ThreeScreenRoom(const TTvWallSrcItem& item) {
    return item.nKind == kTwKindRoom && item.wScreenNum == 3;
}

// Climbs from the control itself through its parents, so a button at any depth of the row template
// finds its row; null when no ancestor carries the name.
DuiLib::CControlUI* OwnRow(DuiLib::CControlUI* pControl, std::wstring_view rowName) {
    for (DuiLib::CControlUI* p = pControl; p != nullptr; p = p->GetParent())
        if (p->GetName() == rowName) return p;
    return nullptr;
}

// Null both when the control is missing under pParent and when it is not an option, so callers
// test the result before each use.
DuiLib::COptionUI* Option(DuiLib::CPaintManagerUI* pm, EmTvWallName emName,
                          DuiLib::CControlUI* pParent) {
    DuiLib::CControlUI* p = AppFrame::FindControl(pm, TvWallName(emName), pParent);
    return p != nullptr ? static_cast<DuiLib::COptionUI*>(p->GetInterface(L"Option")) : nullptr;
}

}  // namespace

// ---- the list of all sources ----

void CTvWallLogic::UpdateDovLst() {
    // Outside a conference the list is not emptied: m_vecAllSrc keeps what it held before the
    // call.
    if (!InConf()) {
        m_services.Trace(kTwNotInConfTrace);
        return;
    }
    TQemConfInfo conf;
    CQemConfCtrlIF* qem = m_services.QemConfCtrl();
    // A copy of the controller's record: it always answers 0.
    if (qem != nullptr) (void)qem->GetConfInfo(conf);
    m_vecAllSrc.clear();
    for (const TDovInfo& room : conf.m_vecDovList) {
        // An offline room or one of another endpoint type never becomes a source, so a room that
        // goes offline drops out at the next rebuild.
        if (room.m_bOnline == 0 || !WallEndpoint(static_cast<int32_t>(room.m_emEpType))) continue;
        TTvWallSrcItem item;
        item.wConfID = conf.m_wConfID;
        item.wDstID = room.m_wEpID;
        item.nKind = kTwKindRoom;
        item.wScreenNum = room.m_wSpeakerNum;
        item.nEpType = static_cast<int32_t>(room.m_emEpType);
        std::string strName(QvxFieldText(room.m_achRoomName));
        if (strName.empty()) strName = QvxFieldText(room.m_achRoomE164);
        if (strName.empty()) {
            const std::string ip = win32::InetNtop4(room.m_dwRoomIp);
            if (ip != "0.0.0.0") strName = ip;
        }
        QvxSetText(item.achName, strName);
        m_vecAllSrc.push_back(item);
    }
    // The order alone is wanted.
    (void)SortByPinyinInitials(m_vecAllSrc, [](const TTvWallSrcItem& t) {
        return std::string_view(t.achName, strnlen(t.achName, kTwNameChars));
    });
    if (qem == nullptr) return;
    // Mixes are added after the sort and each at the front, so they stand before the rooms and in
    // reverse order: mixes A, B with rooms R, S give B, A, R, S. Adding them before the sort would
    // scatter them among the rooms.
    for (const TBrdMxrResNtfy& mix : qem->GetBrdMxrList()) {
        const auto nStat = static_cast<int32_t>(mix.m_emStat);
        if (mix.m_wConfID != conf.m_wConfID || (nStat != 2 && nStat != 3)) continue;
        TTvWallSrcItem item;
        item.wConfID = conf.m_wConfID;
        item.wDstID = mix.m_tEqpInfo.m_byEqpID;
        item.nKind = kTwKindMix;
        const char* alias = mix.m_tEqpInfo.m_szEqpAlias;
        QvxSetText(item.achName,
                   std::string_view(alias, strnlen(alias, sizeof mix.m_tEqpInfo.m_szEqpAlias)));
        // Never equal to 3, so a mix gets no screen boxes and is not asked for a screen on
        // confirmation.
        item.wScreenNum = 0xFFFF;
        item.nEpType = 0;
        m_vecAllSrc.insert(m_vecAllSrc.begin(), item);
    }
}

// ---- the rows ----

void CTvWallLogic::ClearPickerRows() {
    // The rows go first because they are bound to positions in m_vecShownSrc. The choice itself is
    // not dropped: m_choice and m_vecSelScreens stay, and FollowChoice finds the row again once
    // new sources are shown.
    if (DuiLib::CTouchListUI* pList = List(nmTwConfList)) pList->RemoveAll();
    m_vecShownSrc.clear();
    m_nSelRoomRow = -1;
}

// Source, row and screens are dropped together; screens left behind would be counted for the next
// three-screen room chosen.
void CTvWallLogic::DropChoice() {
    m_choice.DropAll();
    m_nSelRoomRow = -1;
    m_vecSelScreens.clear();
}

// Works from m_vecAllSrc and m_vecShownSrc, so both must be final before the call. Example: the
// chosen room is at row 5 and a search leaves two sources with it second, so the row becomes 1. If
// the search hides it, the row is -1 and the confirm button is disabled, but the tick remains.
void CTvWallLogic::FollowChoice() {
    (void)m_choice.SetSource(m_vecAllSrc);
    // A source that left takes its screens along.
    if (m_choice.Ticks().empty()) m_vecSelScreens.clear();
    // m_vecAllSrc decides whether the choice survives, m_vecShownSrc only whether it has a row;
    // using the shown list for both would lose the choice at every search that hides it.
    m_choice.ShowEntries(m_vecShownSrc);
    m_nSelRoomRow = -1;
    if (m_choice.CountInView() != 0)
        for (size_t i = 0; i < m_vecShownSrc.size() && m_nSelRoomRow < 0; ++i)
            if (m_choice.IsTicked(m_vecShownSrc[i])) m_nSelRoomRow = static_cast<int>(i);
    (void)AppFrame::SetControlEnabled(m_nSelRoomRow >= 0, GetPaintManager(),
                                      TvWallName(nmTwBtnConfirm), Picker());
}

// Dropping the old tick first keeps the choice to one source. A row outside the shown list, such
// as -1, leaves nothing chosen. The selected screens are not touched here: ClearRoomSel removes
// them when the choice moves through the room button.
void CTvWallLogic::Choose(int nRow) {
    m_choice.DropAll();
    if (nRow >= 0 && nRow < static_cast<int>(m_vecShownSrc.size()))
        (void)m_choice.SetTicked(m_vecShownSrc[static_cast<size_t>(nRow)], true);
    m_nSelRoomRow = m_choice.Ticks().empty() ? -1 : nRow;
    (void)AppFrame::SetControlEnabled(m_nSelRoomRow >= 0, GetPaintManager(),
                                      TvWallName(nmTwBtnConfirm), Picker());
}

// Runs whenever the list needs a row for a source, also during scrolling, so all that the row
// displays must come from the shown source, m_nSelRoomRow and m_vecSelScreens. A state kept only
// in the controls would be lost when the row leaves the view.
void CTvWallLogic::BindSourceRow(DuiLib::CControlUI* pRow, int nIndex) {
    if (pRow == nullptr || nIndex < 0 || nIndex >= static_cast<int>(m_vecShownSrc.size())) return;
    const TTvWallSrcItem& item = m_vecShownSrc[static_cast<size_t>(nIndex)];
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    AppFrame::SetControlText(
        win32::GbkToWide(std::string_view(item.achName, strnlen(item.achName, kTwNameChars))), pm,
        TvWallName(nmTwAddrEntryName), pRow);
    const wchar_t* image = nullptr;
    // The kind is tested first because a mix has endpoint type 0 and would otherwise end in the
    // last branch with the ordinary image. Type 1 sets no image and keeps the one of the template.
    if (item.nKind == kTwKindMix) {
        image = kImgVidMix;
    } else if (item.nEpType == 7) {
        image = kImgMonitor;
    } else if (item.nEpType == 8) {
        image = kImgStudio;
    } else if (item.nEpType != 1) {
        image = kImgOrdinary;
    }
    if (image != nullptr)
        AppFrame::SetControlBkImage(image, pm, TvWallName(nmTwImgAddrLabel), pRow);
    const bool bThree = ThreeScreenRoom(item);
    AppFrame::SetControlVisible(bThree, pm, TvWallName(nmTwBtnScreenOption), pRow);
    if (bThree)
        pm->DoCase(
            TvWallName(item.bScreensOpen ? nmTwCaseShowScreenOption : nmTwCaseHideScreenOption),
            pRow);
    AppFrame::SetControlVisible(true, pm, TvWallName(nmTwBtnRoomSel), pRow);
    // The selection the logic holds for this source, as the handlers drew it on its row.
    const bool bSelRow = nIndex == m_nSelRoomRow;
    // A three-screen room is marked as a whole only with all its screens: with screens 0 and 2
    // ticked the two boxes are set below, but the room button and the row's background stay
    // normal.
    const bool bMarked = bSelRow && (!bThree || m_vecSelScreens.size() == 3);
    // SelectedNoMsg, because drawing a row must not run the selection handlers, which would change
    // the choice while the operator only scrolls.
    if (DuiLib::COptionUI* p = Option(pm, nmTwBtnRoomSel, pRow)) p->SelectedNoMsg(bMarked);
    pRow->SetBkImage(bMarked ? kItemSel : kItemNormal);
    if (!bThree) return;
    for (int32_t s = 0; s < 3; ++s)
        if (DuiLib::COptionUI* p = Option(pm, kChecks[s], pRow))
            p->SelectedNoMsg(bSelRow && std::find(m_vecSelScreens.begin(), m_vecSelScreens.end(),
                                                  s) != m_vecSelScreens.end());
}

void CTvWallLogic::BindShownSources(DuiLib::CTouchListUI* pList, DuiLib::EmBoundKeep keep) {
    // Must come before the rows are bound: BindSourceRow compares its index with m_nSelRoomRow,
    // which still refers to the previous list until this call.
    FollowChoice();
    pList->SetBoundRows(&m_sourceRows, static_cast<int>(m_vecShownSrc.size()), keep);
}

// Shows every source regardless of the search text and does not ask for the place in the list to
// be kept; OnRefreshDovList binds the rows itself for that reason.
void CTvWallLogic::ShowSourceList() {
    DuiLib::CTouchListUI* pList = List(nmTwConfList);
    if (pList == nullptr) return;
    ClearPickerRows();
    m_vecShownSrc = m_vecAllSrc;
    BindShownSources(pList);
    SelectCurrentSource(pList);
}

void CTvWallLogic::SelectCurrentSource(DuiLib::CTouchListUI* pList) {
    // An empty name means there is no current source to look for; without this return, a source
    // with an empty name would match.
    if (m_strCurSrcName.empty()) return;
    for (size_t i = 0; i < m_vecShownSrc.size(); ++i) {
        const TTvWallSrcItem& item = m_vecShownSrc[i];
        if (std::string_view(item.achName, strnlen(item.achName, kTwNameChars)) == m_strCurSrcName)
            pList->SelectItem(static_cast<int>(i));
    }
}

// Turns any control inside a picker row into the index of its source in m_vecShownSrc. The list is
// asked for the entry because only sources in view have rows, so a row's place among the controls
// is not its index. Answers -1 for a control outside a row or an entry beyond the shown sources.
int CTvWallLogic::ListRowOf(DuiLib::CControlUI* pControl, int) {
    DuiLib::CTouchListUI* pList = List(nmTwConfList);
    DuiLib::CControlUI* pRow = OwnRow(pControl, TvWallName(nmTwScreenSelWatchItem));
    if (pList == nullptr || pRow == nullptr) return -1;
    const int nRow = pList->GetEntryOfRow(pRow);
    if (nRow < 0 || nRow >= static_cast<int>(m_vecShownSrc.size())) return -1;
    return nRow;
}

// Expects an index of m_vecShownSrc and answers null for -1. An entry out of view may have no row
// either, so callers must accept null for a valid index.
DuiLib::CControlUI* CTvWallLogic::PickerRow(int nRow) {
    DuiLib::CTouchListUI* pList = List(nmTwConfList);
    if (pList == nullptr || nRow < 0 || nRow >= pList->GetEntryCount()) return nullptr;
    return pList->GetRowOfEntry(nRow);
}

// ---- filter and letters ----

bool CTvWallLogic::OnSearchEditChange(DuiLib::TNotifyUI& msg) {
    if (!InPicker(msg.pSender)) return false;
    const std::wstring text =
        AppFrame::GetControlText(GetPaintManager(), TvWallName(nmTwConfListSearch), Picker());
    // An emptied box rebuilds the sources from the conference, while a typed text filters
    // m_vecAllSrc as it was last built.
    if (text.empty()) {
        m_vecShownSrc.clear();
        UpdateDovLst();
        ShowSourceList();
        return true;
    }
    DuiLib::CTouchListUI* pList = List(nmTwConfList);
    if (pList == nullptr) return true;
    ClearPickerRows();
    ShowMatchingSources(text);
    BindShownSources(pList);
    return true;
}

// Copies the matches and leaves m_vecAllSrc whole, so each new text searches all sources and not
// just the previous result. The copies start with the screen boxes folded. The caller must still
// bind the rows.
void CTvWallLogic::ShowMatchingSources(const std::wstring& text) {
    m_vecShownSrc.clear();
    for (size_t i : m_searchKeys.Find(text, m_vecAllSrc, [](const TTvWallSrcItem& item) {
             return std::array<std::string_view, 1>{
                 std::string_view(item.achName, strnlen(item.achName, kTwNameChars))};
         }))
        m_vecShownSrc.push_back(m_vecAllSrc[i]);
}

bool CTvWallLogic::OnLetterIndex(DuiLib::TNotifyUI& msg) {
    if (!InPicker(msg.pSender)) return false;
    DuiLib::CControlUI* pSearch =
        AppFrame::FindControl(GetPaintManager(), TvWallName(nmTwConfListSearch), Picker());
    DuiLib::CTouchListUI* pList = List(nmTwConfList);
    if (pSearch == nullptr || pList == nullptr) return true;
    // The row found is used directly as a list position, so the keys must come from the same
    // sources in the same order as the list: the full list without a search, the matches with one.
    const std::vector<TTvWallSrcItem> items =
        pSearch->GetText().empty() ? m_vecAllSrc : m_vecShownSrc;
    if (items.empty()) return true;
    std::vector<std::wstring> keys;
    keys.reserve(items.size());
    for (const TTvWallSrcItem& item : items)
        keys.push_back(
            GetPinyinInitials(std::string_view(item.achName, strnlen(item.achName, kTwNameChars))));
    const size_t row = FindLetterIndexRow(keys, static_cast<int>(msg.wParam));
    pList->ScrollToItem(static_cast<int>(row));
    return true;
}

// ---- selection ----

void CTvWallLogic::ClearRoomSel(int nRow) {
    // A click on the row already chosen clears nothing, so its screens stay. For another row, the
    // old one is undone here while m_nSelRoomRow still points at it; the caller then moves the
    // choice with Choose.
    if (List(nmTwConfList) == nullptr || nRow == m_nSelRoomRow) return;
    // The screens belong to the source being left; kept, they would be played for the new one.
    m_vecSelScreens.clear();
    const bool bThree = m_nSelRoomRow >= 0 &&
                        m_nSelRoomRow < static_cast<int>(m_vecShownSrc.size()) &&
                        ThreeScreenRoom(m_vecShownSrc[static_cast<size_t>(m_nSelRoomRow)]);
    // Folded in the data before the row is looked up, so the state is right even when the old row
    // is out of view and the method ends early.
    if (bThree) m_vecShownSrc[static_cast<size_t>(m_nSelRoomRow)].bScreensOpen = false;
    // A row out of view is drawn from that state when it comes back.
    DuiLib::CControlUI* pOld = PickerRow(m_nSelRoomRow);
    if (pOld == nullptr) return;
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    // The boxes are cleared without messages: OnCheckSrceen would make the old row the choice
    // again.
    if (bThree) {
        pm->DoCase(TvWallName(nmTwCaseHideScreenOption), pOld);
        for (EmTvWallName check : kChecks)
            if (DuiLib::COptionUI* p = Option(pm, check, pOld)) p->SelectedNoMsg(false);
    }
    if (DuiLib::COptionUI* p = Option(pm, nmTwBtnRoomSel, pOld)) p->SelectedNoMsg(false);
    pOld->SetBkImage(kItemNormal);
}

bool CTvWallLogic::OnListBtnRoomSel(DuiLib::TNotifyUI& msg) {
    const int nRow = ListRowOf(msg.pSender, 0);
    DuiLib::CControlUI* pRow = PickerRow(nRow);
    auto* pButton = msg.pSender != nullptr
                        ? static_cast<DuiLib::COptionUI*>(msg.pSender->GetInterface(L"Option"))
                        : nullptr;
    if (pRow == nullptr || pButton == nullptr) return true;
    // Must run before Choose, which overwrites m_nSelRoomRow and with it the only pointer to the
    // row that has to be cleared.
    ClearRoomSel(nRow);
    const bool bChecked = pButton->IsSelected();
    Choose(bChecked ? nRow : -1);
    pRow->SetBkImage(bChecked ? kItemSel : kItemNormal);
    if (ThreeScreenRoom(m_vecShownSrc[static_cast<size_t>(nRow)])) {
        DuiLib::CPaintManagerUI* pm = GetPaintManager();
        // Selected and not SelectedNoMsg: m_vecSelScreens is not written here, but by
        // OnCheckSrceen when the boxes report their change.
        for (EmTvWallName check : kChecks)
            if (DuiLib::COptionUI* p = Option(pm, check, pRow)) p->Selected(bChecked);
    }
    return true;
}

// Keeps m_vecSelScreens in the order of ticking and without duplicates: ticking screen 2 and then
// 0 gives {2, 0}. PlaySelectedSource hands out channels and pictures in that order.
void CTvWallLogic::OnCheckSrceen(DuiLib::TNotifyUI& msg, int32_t nScreen) {
    auto* pCheck = msg.pSender != nullptr
                       ? static_cast<DuiLib::COptionUI*>(msg.pSender->GetInterface(L"Option"))
                       : nullptr;
    if (pCheck == nullptr) return;
    const auto it = std::find(m_vecSelScreens.begin(), m_vecSelScreens.end(), nScreen);
    if (pCheck->IsSelected()) {
        if (it == m_vecSelScreens.end()) m_vecSelScreens.push_back(nScreen);
    } else if (it != m_vecSelScreens.end()) {
        m_vecSelScreens.erase(it);
    }
    const int nRow = ListRowOf(msg.pSender, 0);
    DuiLib::CControlUI* pRow = PickerRow(nRow);
    if (pRow == nullptr) return;
    // Also runs when a box is cleared, so a room whose last screen was unticked stays chosen and
    // OnBtnConfirm asks for a screen.
    Choose(nRow);
    // The room button follows the boxes, set only with all three. A message from it would run
    // OnListBtnRoomSel, which sets all three boxes alike and would undo a choice of one or two
    // screens.
    if (DuiLib::COptionUI* p = Option(GetPaintManager(), nmTwBtnRoomSel, pRow))
        p->SelectedNoMsg(m_vecSelScreens.size() == 3);
}

bool CTvWallLogic::OnCheckSrceen1(DuiLib::TNotifyUI& msg) {
    OnCheckSrceen(msg, 0);
    return true;
}
bool CTvWallLogic::OnCheckSrceen2(DuiLib::TNotifyUI& msg) {
    OnCheckSrceen(msg, 1);
    return true;
}
bool CTvWallLogic::OnCheckSrceen3(DuiLib::TNotifyUI& msg) {
    OnCheckSrceen(msg, 2);
    return true;
}

bool CTvWallLogic::OnBtnShowScreenOption(DuiLib::TNotifyUI& msg) {
    const int nRow = ListRowOf(msg.pSender, 0);
    DuiLib::CControlUI* pRow = PickerRow(nRow);
    if (pRow == nullptr) return true;
    // Recorded before SelectItem, because the selection may scroll the list and a row bound anew
    // takes its open or folded state from here.
    m_vecShownSrc[static_cast<size_t>(nRow)].bScreensOpen = true;
    List(nmTwConfList)->SelectItem(nRow);
    // The selection may have scrolled the row: it is looked up again.
    if ((pRow = PickerRow(nRow)) != nullptr)
        GetPaintManager()->DoCase(TvWallName(nmTwCaseShowScreenOption), pRow);
    return true;
}

bool CTvWallLogic::OnBtnHideScreenOption(DuiLib::TNotifyUI& msg) {
    const int nRow = ListRowOf(msg.pSender, 0);
    DuiLib::CControlUI* pRow = PickerRow(nRow);
    if (pRow == nullptr) return true;
    // Folding is recorded in the shown source too, otherwise the boxes would be open again when
    // the row is next bound.
    m_vecShownSrc[static_cast<size_t>(nRow)].bScreensOpen = false;
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    DuiLib::CControlUI* pScreens = AppFrame::FindControl(pm, TvWallName(nmTwScreenSlectList), pRow);
    if (auto* pOwner = pScreens != nullptr ? static_cast<DuiLib::IListOwnerUI*>(
                                                 pScreens->GetInterface(L"IListOwner"))
                                           : nullptr)
        pOwner->SelectItem(-1);
    pm->DoCase(TvWallName(nmTwCaseHideScreenOption), pRow);
    return true;
}

bool CTvWallLogic::OnComboShowEx(DuiLib::TNotifyUI& msg) {
    if (!InPicker(msg.pSender)) return false;
    // A kind chosen keeps the choice; it shows again with its row.
    UpdateDovLst();
    ShowSourceList();
    return true;
}

bool CTvWallLogic::OnRefreshDovList(DuiLib::WPARAM, DuiLib::LPARAM, bool&) {
    if (!InConf()) return false;
    // A copy is needed because UpdateDovLst rebuilds m_vecAllSrc in place, leaving nothing to
    // compare with.
    const std::vector<TTvWallSrcItem> before = m_vecAllSrc;
    UpdateDovLst();
    // The same sources: the picker stays as the operator left it.
    if (SameSources(before, m_vecAllSrc)) return false;
    DuiLib::CTouchListUI* pList = List(nmTwConfList);
    if (pList == nullptr || m_vecAllSrc.empty()) return false;
    // Other sources: the choice stays with its source while the conference lists it, and the
    // place in the list and the search whose text the box still shows stay.
    const std::wstring text =
        AppFrame::GetControlText(GetPaintManager(), TvWallName(nmTwConfListSearch), Picker());
    // An active search is applied again to the new sources. ClearPickerRows is not called on
    // either path, since removing the rows would give up the place that EmBoundKeep::place asks to
    // keep.
    if (!text.empty()) {
        ShowMatchingSources(text);
        BindShownSources(pList, DuiLib::EmBoundKeep::place);
        return false;
    }
    m_vecShownSrc = m_vecAllSrc;
    BindShownSources(pList, DuiLib::EmBoundKeep::place);
    SelectCurrentSource(pList);
    return false;
}

// ---- confirm ----

bool CTvWallLogic::OnBtnConfirm(DuiLib::TNotifyUI& msg) {
    if (!InPicker(msg.pSender)) return false;
    // The row is checked again although the button is disabled without a choice in view, because
    // the next test indexes m_vecShownSrc with it.
    if (m_nSelRoomRow < 0 || m_nSelRoomRow >= static_cast<int>(m_vecShownSrc.size())) {
        m_services.ShowMessageBox(kTwNoRoomSel);
        return true;
    }
    if (ThreeScreenRoom(m_vecShownSrc[static_cast<size_t>(m_nSelRoomRow)]) &&
        m_vecSelScreens.empty()) {
        m_services.ShowMessageBox(kTwNoScreenSel);
        return true;
    }
    // Runs before the picker is hidden and returns no result, so the picker closes whether or not
    // a request was sent.
    PlaySelectedSource();
    m_services.SetCurBackName(kBackConfCtrl);
    AppFrame::SetControlVisible(false, GetPaintManager(), TvWallName(nmTwPageSelConfList));
    return true;
}

bool CTvWallLogic::OnBtnCancel(DuiLib::TNotifyUI& msg) {
    if (!InPicker(msg.pSender)) return false;
    AppFrame::SetControlVisible(false, GetPaintManager(), TvWallName(nmTwPageSelConfList));
    m_services.SetCurBackName(kBackConfCtrl);
    UpdateDovLst();
    return true;
}

// Builds one request for one picture. wScreen is 1 for a mix or a single-screen room and the
// selected screen number, 0 to 2, for a three-screen room. bySubIndex is the picture of a
// four-picture channel and 0 otherwise. nKind is cast unchanged, so the kTwKind values must agree
// with EmViewEpType.
void CTvWallLogic::SendPlay(const TTvWallSrcItem& item, const char* szAlias, uint16_t wScreen,
                            uint16_t wChannel, uint8_t bySubIndex, bool bMxr) {
    TWqPvkPlayReq req{};
    req.m_emType = static_cast<EmViewEpType>(item.nKind);
    req.m_wConfID = item.wConfID;
    req.m_wDstID = item.wDstID;
    QvxSetText(req.m_achAlias, std::string_view(szAlias, strnlen(szAlias, kTwNameChars)));
    req.m_wScreenNum = wScreen;
    req.m_wIndex = wChannel;
    req.m_bySubIndex = bySubIndex;
    req.m_bMxr = bMxr ? 1 : 0;
    m_services.StartPvkPlay(req);
}

void CTvWallLogic::PlaySelectedSource() {
    const int ch = m_nChosenChannel;
    const TWqPvkPlanUnit* pUnit = Unit(ch);
    if (pUnit == nullptr || ChannelRow(ch) == nullptr || pUnit->m_byValid == 0) return;
    // The ticked source plays though its row may have scrolled out of view.
    if (m_nSelRoomRow < 0 || m_nSelRoomRow >= static_cast<int>(m_vecShownSrc.size())) return;
    // A copy, so the requests below do not depend on the shown list staying unchanged while they
    // are sent.
    const TTvWallSrcItem item = m_vecShownSrc[static_cast<size_t>(m_nSelRoomRow)];
    TQemConfInfo conf;
    if (InConf()) {
        // A copy of the controller's record: it always answers 0.
        if (CQemConfCtrlIF* qem = m_services.QemConfCtrl()) (void)qem->GetConfInfo(conf);
    }
    const bool bMxr = pUnit->m_byMxr != 0;
    const auto wChannel = static_cast<uint16_t>(ch);
    if (item.nKind == kTwKindMix) {
        if (bMxr) {
            Log(kTwTypeMismatch);
            return;
        }
        SendPlay(item, item.achName, 1, wChannel, 0, false);
        return;
    }
    if (item.nKind != kTwKindRoom) return;
    // The room is looked up in the current record and its screen count taken from there, not from
    // the list item, which may be older. A room that has left the conference, or an ended
    // conference with its empty record, sends nothing.
    const TDovInfo* pRoom = conf.FindDovByEpID(item.wDstID);
    if (pRoom == nullptr) return;
    const size_t n = m_vecSelScreens.size();
    switch (pRoom->m_wSpeakerNum) {
        case 0:
            Log(kTwNoChannel);
            return;
        case 1:
            // On a four-picture channel the room goes into the chosen picture alone; the other
            // pictures are not addressed.
            if (pUnit->m_byMxr == 1) {
                SendPlay(item, item.achName, 1, wChannel, m_byChosenPicture, true);
            } else {
                SendPlay(item, item.achName, 1, wChannel, 0, false);
            }
            return;
        case 3:
            break;
        default:
            return;
    }
    // Single-picture mode: each selected screen needs a channel of its own, so the screens are
    // spread over the chosen channel and its neighbours among the usable ones.
    if (pUnit->m_byMxr == 0) {
        const TWqPvkPlanPackData& first = m_atPlan[0];
        if (first.m_byRow == 0 || first.m_byCol == 0) return;
        std::vector<int> cand;
        // Capped at the 56 channels of the plan (14 packs of 4), because Unit answers null beyond
        // it and the loop dereferences the result.
        const int nNum = first.m_wNum < kTwMaxChannels ? first.m_wNum : kTwMaxChannels;
        for (int c = 0; c < nNum; ++c) {
            // Only valid, registered channels in single-picture mode can take a screen; the rest
            // are skipped, so neighbours in cand need not have adjacent channel numbers.
            const TWqPvkPlanUnit& u = *Unit(c);
            if (u.m_byValid == 1 && u.m_byMxr == 0 && u.m_byReged != 0) cand.push_back(c);
        }
        // Checked before the first request, so a room is not started with only some of its
        // screens.
        if (cand.size() < n) {
            Log(kTwNoResource);
            return;
        }
        const auto it = std::find(cand.begin(), cand.end(), ch);
        // A position in cand, not a channel number; a chosen channel that is not a candidate
        // starts the spread at the first one.
        const int pos = it != cand.end() ? static_cast<int>(it - cand.begin()) : 0;
        const int last = static_cast<int>(cand.size()) - 1;
        std::vector<int> targets;
        for (int k = 0; k < static_cast<int>(n); ++k) {
            // Near the end the spread turns or shifts to stay inside cand. With cand {0, 2, 3, 5}
            // and three screens, channel 2 gives channels 2, 3, 5; channel 3, the last but one,
            // also gives 2, 3, 5; channel 5, the last, runs backwards as 5, 3, 2. With two screens
            // channel 3 gives 3, 5.
            if (pos == last) {
                targets.push_back(pos - k);
            } else if (pos == last - 1 && n == 3) {
                targets.push_back(pos - 1 + k);
            } else {
                targets.push_back(pos + k);
            }
        }
        for (size_t k = 0; k < n; ++k) {
            const int t = targets[k];
            // With at least n candidates the branches above stay within 0 to last; the test guards
            // the index into cand should they be changed.
            if (t < 0 || t > last) return;
            SendPlay(item, item.achName, static_cast<uint16_t>(m_vecSelScreens[k]),
                     static_cast<uint16_t>(cand[static_cast<size_t>(t)]), 0, false);
        }
        return;
    }
    if (pUnit->m_byMxr != 1) return;
    const int s = m_byChosenPicture;
    std::vector<int> pictures;
    // The same idea inside one channel, whose pictures are 0 to 3: picture 0 gives 0, 1, 2 and
    // picture 1 gives 1, 2, 3.
    if (s <= 1) {
        pictures = {s, s + 1, s + 2};
    } else if (s == 2) {
        // From picture 2 two screens still fit forwards, as 2, 3; three do not, so they start one
        // picture earlier.
        pictures = n <= 2 ? std::vector<int>{2, 3} : std::vector<int>{1, 2, 3};
    } else {
        pictures = {3, 2, 1};
    }
    // The list of pictures may be longer than the selection, and only the first n are used:
    // picture 3 with two screens ticked in the order 0, 2 sends screen 0 to picture 3 and screen 2
    // to picture 2.
    for (size_t k = 0; k < n && k < pictures.size(); ++k)
        SendPlay(item, pRoom->m_achRoomName, static_cast<uint16_t>(m_vecSelScreens[k]), wChannel,
                 static_cast<uint8_t>(pictures[k]), true);
}
