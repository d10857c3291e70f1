// Select-to-watch: the map, the page's links, the list of sources (rebuild, presentation,
// search, letter index), the current row, the marked room, a row's screen options, closing the
// page and its resets.
#include "ui/room/SrcSelWatchLogic.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "app/GbkField.h"
#include "app/HZPYSearch.h"
#include "app/LogicRegistry.h"
#include "app/PageHandlers.h"
#include "app/PageLinks.h"
#include "app/PinyinList.h"
#include "app/UIUtility.h"
#include "app/UIMsgDef.h"
#include "duilib/DragController.h"
#include "duilib/EditUI.h"
#include "duilib/ListUI.h"
#include "duilib/OptionUI.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/TouchListUI.h"
#include "protocol/uimsgid.h"
#include "uiframe/AppFrame.h"
#include "uiframe/ControlFunctions.h"
#include "ui/room/SrcSelWatchServices.h"
#include "win32/codepage.h"
#include "win32/messages.h"
#include "win32/window.h"

using namespace srcselwatch;

// Builds the list of sources an operator can watch, from the conference's endpoints and its
// composition, and keeps the operator's current and marked choice through rebuilds.
// UpdateConfInfoList fills m_vecRows; a search copies the matches into m_vecSearchRows, and
// ShownRows picks the vector whose entries BindRow draws. m_wCurRow is an index into that shown
// vector, while m_tSelRoom is a copy of the marked room, found again by its IP when the rows have
// moved. While a row is dragged, a rebuild or reset is only noted in m_bRefreshPending or
// m_bResetPending.
ZEL_PROVIDE_PAGE(CSrcSelWatchLogic, CSrcSelWatchServices)

// ---- the map -------------------------------------------------------------------------------

APPFRAME_BEGIN_MSG_MAP(CSrcSelWatchLogic)
MSG_NOTIFY(L"windowcreate", SswName(nmSswLayout), OnCreate)
MSG_NOTIFY(L"windowinit", SswName(nmSswLayout), OnInit)
MSG_NOTIFY(L"itemselect", SswName(nmSswConfInfoList), OnDovInfoListItemClick)
MSG_NOTIFY(L"itemselect", SswName(nmSswSelConfInfoList), OnSelConfInfoListItemClick)
MSG_NOTIFY(L"itemselect", SswName(nmSswScreenSlectList), OnScreenSlectListItemClick)
MSG_NOTIFY(L"selectchanged", SswName(nmSswCheckShowSel), OnBtnShowSel)
MSG_NOTIFY(L"click", SswName(nmSswBtnCancel), OnBtnCancel)
MSG_NOTIFY(L"click", SswName(nmSswBtnOK), OnBtnOK)
MSG_NOTIFY(L"click", SswName(nmSswBtnSetWatch1), OnBtnSetWatch1)
MSG_NOTIFY(L"click", SswName(nmSswBtnSetWatch2), OnBtnSetWatch2)
MSG_NOTIFY(L"click", SswName(nmSswBtnSetWatch3), OnBtnSetWatch3)
MSG_NOTIFY(L"click", SswName(nmSswBtnShowSel), OnGetSelItemInMainList)
MSG_NOTIFY(L"click", SswName(nmSswBtnCancelCurWatch), OnBtnCancelCurWatch)
MSG_NOTIFY(L"click", SswName(nmSswBtnCancelWatch), OnBtnCancelWatch)
MSG_NOTIFY(L"click", SswName(nmSswBtnShowScreenOption), OnBtnShowScreenOption)
MSG_NOTIFY(L"click", SswName(nmSswBtnHideScreenOption), OnBtnHideScreenOption)
MSG_NOTIFY(L"click", SswName(nmSswBtnRoomWatch), OnBtnRoomWatch)
MSG_NOTIFY(L"click", SswName(nmSswBtnRoomSel), OnListBtnRoomSel)
MSG_NOTIFY(L"textchanged", SswName(nmSswEdtSearch), OnSearchEditChange)
MSG_NOTIFY(L"dragstart", SswName(nmSswSelWatchItem), OnDragIsStart)
MSG_NOTIFY(L"dragdone", SswName(nmSswSelWatchItem), OnDragIsOver)
MSG_NOTIFY(L"dragcancel", SswName(nmSswSelWatchItem), OnDragIsOver)
MSG_NOTIFY(L"dragdrop", SswName(nmSswSelectedItem), OnDragDrop)
MSG_NOTIFY(L"dragenter", SswName(nmSswSelectedItem), OnDragEnter)
MSG_NOTIFY(L"dragleave", SswName(nmSswSelectedItem), OnDragLeave)
MSG_NOTIFY(L"dragdone", SswName(nmSswSelectedItem), OnDragDone)
MSG_WNDMSG(UI_REFRESH_DOV_LIST, OnRefreshDovInfoList)
MSG_WNDMSG(UI_BEX_DISCONNECT, OnBexDisconnect)
MSG_WNDMSG(UI_DISCONNECT, OnDisconnect)
MSG_WNDMSG(UI_REFRESH_INSPECTION_LIST, OnRefreshInspectionLstNotify)
MSG_WNDMSG(UI_CLOUD_SEL_VIEW_IP_PORT_NTY, OnCloudSelViewIPPortNotify)
MSG_WNDMSG(UI_CLOUD_SEL_VIEW_STATE_NTY, OnCloudSelViewStateNotify)
MSG_WNDMSG(UI_CLOUD_SEL_VIEW_LOGIN_STATE_NTY, OnCloudSelViewLoginStateNotify)
MSG_WNDMSG(UI_CLOUD_MONITORS_NTY, OnCloudMonitorsNotify)
MSG_WNDMSG(UI_CLOUD_MONITORS_CANCEL_NTY, OnCloudMonitorsCancelNotify)
MSG_WNDMSG(UI_FRESH_CONF_MXRS_NTY, OnFreshConfMxrsNty)
MSG_WNDMSG(UI_FRESH_CONF_CHAIRMAN_NTY, OnFreshConfChairManNty)
MSG_WNDMSG(UI_SCREEN_STATE_NTY, OnFreshScreenStateNty)
MSG_WNDMSG(UI_DOV_SEND_KEY_FRAME_REQ, OnDovSendKeyFrameReq)
MSG_NOTIFY(L"letterindexclk", SswName(nmSswListIndex), OnLetterIndex)
MSG_WNDMSG(UI_CONF_STATE_NTY, OnConfStateNty)
MSG_WNDMSG(UI_QAL_GRAB_LOGIN, OnQalGrabLogin)
MSG_WNDMSG(DuiLib::UI_EDIT_SET_FOCUS, OnEditSetFocus)
APPFRAME_END_MSG_MAP()

// ---- small steps ---------------------------------------------------------------------------

namespace srcselwatch {

// The bytes are taken in memory order, the first as the highest, so the result does not depend on
// the machine's byte order. Bytes 1, 2, 3, 4 in memory give 0x01020304 for DottedIpText.
std::string ReceiveIpText(uint32_t dwIp) {
    uint8_t b[4];
    std::memcpy(b, &dwIp, sizeof b);
    return DottedIpText(uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | b[3]);
}

// At most nSize - 1 bytes are copied, whatever nMax says, so a closing zero always fits. With
// nSize 16 and nMax 48 the limit is 15; GbkWholeCharLength then keeps the cut from splitting a
// two-byte character, so 14 bytes may be all that is copied.
void CopyFieldBytes(char* pField, size_t nSize, std::string_view strText, size_t nMax) {
    if (nSize == 0) return;
    const size_t nLimit = std::min(nMax, nSize - 1);
    const size_t n = GbkWholeCharLength(strText, nLimit);
    // The whole field is zeroed first, so nothing of a longer earlier text stays behind the new
    // one. For the same reason strText must not point into pField: it would be wiped before it is
    // copied.
    std::memset(pField, 0, nSize);
    std::memcpy(pField, strText.data(), n);
}

}  // namespace srcselwatch

// Overwrites the object's bytes, so the record may hold plain data only; a member such as
// std::string would be destroyed by this.
void TSelWatchRecord::Clear() {
    std::memset(static_cast<void*>(this), 0, sizeof *this);
    m_wScreenNum = -1;
    // 3 is the resting value of the screen choice: it is also written back when a row's screen
    // options are folded.
    m_wScreenSel = 3;
}

// ---- life ----------------------------------------------------------------------------------

CSrcSelWatchLogic::CSrcSelWatchLogic(ISrcSelWatchServices& services) : m_services(services) {
    // The rate limit starts free; a new page owns no busy timer.
    g_bSelWatchBusy = false;
    g_nBusyTimer = 0;
    FillSrcSelWatchPageLinks(this);
}

// The argument only switches the links on or off and is not kept. Each link asks GetInstance when
// it is called, so none holds a pointer to a page that may be gone by then. A new link needs a
// line in both branches.
void FillSrcSelWatchPageLinks(CSrcSelWatchLogic* pLogic) {
    TPageLinks& links = PageLinks();
    if (pLogic == nullptr) {
        links.UpdateSrcSelWatchConfInfoList = nullptr;
        links.EndSrcSelWatchScreenMonitor = nullptr;
        links.GetSrcSelWatchMonitor = nullptr;
        links.HasSrcSelWatchSelView = nullptr;
        links.ResetSrcSelWatchLocalView = nullptr;
        links.SrcSelWatchSelViewState = nullptr;
        return;
    }
    links.UpdateSrcSelWatchConfInfoList = [] {
        if (CSrcSelWatchLogic* logic = CSrcSelWatchLogic::GetInstance())
            logic->UpdateConfInfoList();
    };
    links.EndSrcSelWatchScreenMonitor = [](int screen) {
        if (CSrcSelWatchLogic* logic = CSrcSelWatchLogic::GetInstance())
            logic->EndScreenMonitor(screen);
    };
    // The text is left untouched when there is no page or the screen number is out of range.
    // Otherwise it is written even if the answer is false, so callers must go by the result and
    // not by the text.
    links.GetSrcSelWatchMonitor = [](int screen, std::string& text) {
        CSrcSelWatchLogic* logic = CSrcSelWatchLogic::GetInstance();
        if (logic == nullptr || screen < 0 || screen >= kScreenCount) return false;
        const TSelWatchRecord& rec = logic->m_atScreenWatch[screen];
        text = std::string(QvxFieldText(rec.m_achConfId));
        return rec.HasSource();
    };
    links.HasSrcSelWatchSelView = [] {
        CSrcSelWatchLogic* logic = CSrcSelWatchLogic::GetInstance();
        return logic != nullptr && logic->m_tRoomWatch.HasSource();
    };
    // Only the page's record is emptied; no service is asked to end a watch.
    links.ResetSrcSelWatchLocalView = [] {
        if (CSrcSelWatchLogic* logic = CSrcSelWatchLogic::GetInstance())
            logic->m_tRoomWatch.Clear();
    };
    links.SrcSelWatchSelViewState = [](int wParam, int lParam) {
        if (CSrcSelWatchLogic* logic = CSrcSelWatchLogic::GetInstance())
            (void)logic->CloudSelViewState(wParam, lParam);  // the outcome shows in its records
    };
}

// ---- controls ------------------------------------------------------------------------------

DuiLib::CControlUI* CSrcSelWatchLogic::Find(EmSrcSelWatchName id, DuiLib::CControlUI* parent) {
    return AppFrame::FindControl(GetPaintManager(), SswName(id), parent);
}

// GetInterface answers with an untyped pointer, so the name asked for and the class in the cast
// must always be changed together.
DuiLib::CTouchListUI* CSrcSelWatchLogic::ConfInfoList() {
    DuiLib::CControlUI* c = Find(nmSswConfInfoList);
    return c != nullptr ? static_cast<DuiLib::CTouchListUI*>(c->GetInterface(L"TouchList"))
                        : nullptr;
}

DuiLib::CListUI* CSrcSelWatchLogic::ScreenList() {
    DuiLib::CControlUI* c = Find(nmSswSelConfInfoList);
    return c != nullptr ? static_cast<DuiLib::CListUI*>(c->GetInterface(L"List")) : nullptr;
}

// The position in the list serves as the screen number; OnInit adds the items in screen order.
DuiLib::CControlUI* CSrcSelWatchLogic::ScreenItem(int nScreen) {
    DuiLib::CListUI* list = ScreenList();
    return list != nullptr ? list->GetItemAt(nScreen) : nullptr;
}

void CSrcSelWatchLogic::SetScreenLabel(int nScreen, const std::wstring& text) {
    if (DuiLib::CControlUI* item = ScreenItem(nScreen))
        AppFrame::SetControlText(text, GetPaintManager(), SswName(nmSswLbName), item);
}

// An entry number of the list control is an index into this vector, so m_bSearching must already
// be right when rows are shown, bound or selected.
std::vector<TSelWatchRecord>& CSrcSelWatchLogic::ShownRows() {
    return m_bSearching ? m_vecSearchRows : m_vecRows;
}

// Null when the index lies beyond the shown rows, as it can once the list has become shorter. The
// pointer goes into the vector and must not be kept across a rebuild or a new search.
TSelWatchRecord* CSrcSelWatchLogic::CurRecord() {
    std::vector<TSelWatchRecord>& rows = ShownRows();
    return m_wCurRow < rows.size() ? &rows[m_wCurRow] : nullptr;
}

// Climbs from the sender of a message through its parents to the row around it. An element of the
// nested screen options is passed over and the climb goes on; null means the control lies in no
// row of this list.
DuiLib::CControlUI* CSrcSelWatchLogic::OwnRow(DuiLib::CControlUI* pControl) {
    DuiLib::CTouchListUI* list = ConfInfoList();
    if (list == nullptr) return nullptr;
    for (DuiLib::CControlUI* c = pControl; c != nullptr; c = c->GetParent()) {
        auto* element = dynamic_cast<DuiLib::CListContainerElementUI*>(c);
        // A row's list is its element's owner (the screen options are a list of their own).
        if (element != nullptr && element->GetOwner() == static_cast<DuiLib::IListOwnerUI*>(list))
            return element;
    }
    return nullptr;
}

void CSrcSelWatchLogic::SetWatchButtonsEnabled(bool bEnabled) {
    for (EmSrcSelWatchName id : {nmSswBtnSetWatch1, nmSswBtnSetWatch2, nmSswBtnSetWatch3})
        AppFrame::SetControlEnabled(bEnabled, GetPaintManager(), SswName(id));
}

bool CSrcSelWatchLogic::IsCheckShowSel() {
    return AppFrame::IsOptionSelected(GetPaintManager(), SswName(nmSswCheckShowSel));
}

// The terminal finds itself by comparing IP texts. If it is not among the endpoints the result is
// all zeros, so its texts read as empty and callers need no null check.
TUrlMtInfo CSrcSelWatchLogic::OwnEndpoint(const std::vector<TUrlMtInfo>& mts) {
    const std::string own = DottedIpText(m_services.GetLoginIP());
    for (const TUrlMtInfo& mt : mts)
        if (QvxFieldText(mt.achIp) == own) return mt;
    TUrlMtInfo none{};
    return none;
}

// ---- the list ------------------------------------------------------------------------------

void CSrcSelWatchLogic::UpdateConfInfoList() {
    // A rebuild would bind the rows anew under the one being dragged, so it is only noted here. A
    // rebuild that does run takes back the note, since it brings everything up to date.
    if (m_bDragging) {
        m_bRefreshPending = true;
        return;
    }
    m_bRefreshPending = false;
    m_rowsDue.Clear();
    // Outside a conference only the conference details are emptied; the rows are left to
    // OnDisconnect.
    if (!m_services.IsInConf()) {
        m_tConfInfo = TQemConfInfo{};
        return;
    }
    m_services.GetConfInfo(m_tConfInfo);
    const std::string_view confId = QvxFieldText(m_tConfInfo.m_achConfE164);
    // The snapshot must stay in scope as long as mts is used, because mts only refers to the list
    // inside it.
    const TUrlMtListSnapshot shared = m_services.GetConfMtList();
    const std::vector<TUrlMtInfo>& mts = *shared;
    const TUrlMtInfo own = OwnEndpoint(mts);
    // This view points into the local copy own, which therefore has to outlive the loop below.
    const std::string_view ownIp = QvxFieldText(own.achIp);

    m_vecRows.clear();
    // The open options belonged to an entry of the old rows, and the new records start with no
    // screen chosen.
    m_bCurScreensOpen = false;
    for (const TUrlMtInfo& mt : mts) {
        // Left out are two endpoint types, whoever is not online, and the terminal itself,
        // recognised by its IP.
        if (mt.wType == kMtTypeLeftOut1 || mt.wType == kMtTypeLeftOut2 || mt.wOnline == 0 ||
            QvxFieldText(mt.achIp) == ownIp)
            continue;
        TSelWatchRecord row;
        CopyField(row.m_achConfId, confId, 48);
        CopyField(row.m_achMtId, QvxFieldText(mt.achMtId), 48);
        row.m_dwSrcKind = kSrcEndpoint;
        CopyField(row.m_achOwnMtId, QvxFieldText(own.achMtId), 48);
        const std::string_view alias = QvxFieldText(mt.achAlias);
        // An endpoint without an alias is listed under its E.164 number. The name is also what the
        // sort and the letter index go by.
        CopyField(row.m_achName, alias.empty() ? QvxFieldText(mt.achE164) : alias, 64);
        // The screen options are opened again by BindRow only for a row whose number here is 3.
        row.m_wScreenNum = 1;
        row.m_wScreenSel = 3;
        row.m_wMtType = mt.wType;
        row.m_byMultiStream = mt.bMultiVideoSnd != 0 ? 1 : 0;
        // 15 is the longest dotted IPv4 text: four groups of three digits and three dots, 4 * 3 +
        // 3.
        CopyField(row.m_achIp, QvxFieldText(mt.achIp), 15);
        CopyField(row.m_achE164, QvxFieldText(mt.achE164), 48);
        m_vecRows.push_back(row);
    }
    // The order alone is wanted.
    (void)SortByPinyinInitials(m_vecRows, [](const TSelWatchRecord& r) {
        return QvxFieldText(r.m_achName);
    });  // the keys are made again when a letter is touched

    TUrlMxrInfo mxr{};
    m_services.GetMxrsInfo(mxr);
    if (mxr.wMode != 0) {
        TSelWatchRecord row;
        CopyField(row.m_achConfId, confId, 48);
        CopyField(row.m_achMtId, "0");
        CopyField(row.m_achOwnMtId, QvxFieldText(own.achMtId), 48);
        row.m_dwSrcKind = kSrcComposition;
        row.m_wMtType = kMtTypeComposition;
        CopyField(row.m_achName, kNameComposition);
        row.m_wScreenNum = -1;
        row.m_wScreenSel = 3;
        // Put in after the sort, so the composition stands first whatever the endpoints are
        // called.
        m_vecRows.insert(m_vecRows.begin(), row);
    }

    DuiLib::CTouchListUI* list = ConfInfoList();
    // The rows are complete by now, so a page without its list control still has the data.
    if (list == nullptr) return;
    // During a search the list shows matches, so the rebuild ends in the search handler, which
    // reads the box again and filters the new rows.
    if (m_bSearching) {
        DuiLib::TNotifyUI msg;
        (void)OnSearchEditChange(msg);  // fills the list with the matches
        return;
    }
    ShowRows(list, L"", m_vecRows);
    ReselectMarkedRoom(m_vecRows);
}

void CSrcSelWatchLogic::RefreshRows() {
    // m_rowsDue decides whether the rebuild runs now. UpdateConfInfoList clears it, so a rebuild
    // started from elsewhere settles one that was still due.
    if (m_rowsDue.SeenElseDue(GetPaintManager())) UpdateConfInfoList();
}

// The separator keeps neighbouring texts apart: without it id "1" with name "23" and id "12" with
// name "3" would both give "123".
std::string CSrcSelWatchLogic::RowKey(const TSelWatchRecord& row) {
    std::string key(QvxFieldText(row.m_achMtId));
    for (std::string_view text :
         {QvxFieldText(row.m_achName), QvxFieldText(row.m_achE164), QvxFieldText(row.m_achIp)}) {
        key += '\x1f';  // no GBK text holds it
        key += text;
    }
    return key;
}

// rows must be the vector ShownRows returns at this moment, because BindRow reads its entries from
// there and not from this argument. The choice tells one selection of rows from another: a search
// passes its text.
void CSrcSelWatchLogic::ShowRows(DuiLib::CTouchListUI* list, std::wstring choice,
                                 const std::vector<TSelWatchRecord>& rows) {
    // A notice that changes the sources keeps the operator's place in the list.
    const int n = static_cast<int>(rows.size());
    list->SetBoundRows(&m_rowBinder, n, m_rowPlace.Next(std::move(choice), m_rowBinder, n));
}

// A row control can show one entry after another, so the mark and the screen options are set in
// both directions here; whatever is not reset would stay from the entry shown before.
void CSrcSelWatchLogic::BindRow(DuiLib::CControlUI* pRow, int nEntry) {
    const std::vector<TSelWatchRecord>& rows = ShownRows();
    if (pRow == nullptr || nEntry < 0 || static_cast<size_t>(nEntry) >= rows.size()) return;
    const TSelWatchRecord& row = rows[static_cast<size_t>(nEntry)];
    Present(pRow, row);
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    // m_tSelRoom is a copy and not a position, so the marked room is recognised by its IP. Only
    // endpoints can carry the mark.
    if (row.m_dwSrcKind == kSrcEndpoint && m_tSelRoom.HasSource() &&
        QvxFieldText(row.m_achIp) == QvxFieldText(m_tSelRoom.m_achIp)) {
        AppFrame::SetOptionSelected(true, pm, SswName(nmSswBtnRoomSel), pRow);
    } else if (DuiLib::CControlUI* c = AppFrame::FindControl(pm, SswName(nmSswBtnRoomSel), pRow)) {
        // The mark of the source the row showed before goes silently.
        if (auto* mark = static_cast<DuiLib::COptionUI*>(c->GetInterface(L"Option")))
            mark->SelectedNoMsg(false);
    }
    DuiLib::CControlUI* c = Find(nmSswScreenSlectList, pRow);
    auto* screens =
        c != nullptr ? static_cast<DuiLib::CListUI*>(c->GetInterface(L"List")) : nullptr;
    // The options stay open for one row only: the current one, if the operator opened them and it
    // has three screens. For the others a choice left in the control by an earlier entry is
    // cleared.
    if (nEntry != m_wCurRow || !m_bCurScreensOpen || row.m_wScreenNum != 3) {
        if (screens != nullptr) (void)screens->SelectItem(-1, false);
        return;
    }
    pm->DoCase(SswName(nmSswCaseShowScreeOption), pRow);
    if (screens != nullptr && row.m_wScreenSel >= 0 && row.m_wScreenSel < kScreenCount)
        (void)screens->SelectItem(row.m_wScreenSel, false);  // the same choice again
}

void CSrcSelWatchLogic::Present(DuiLib::CControlUI* pRow, const TSelWatchRecord& row) {
    DuiLib::CPaintManagerUI* pm = GetPaintManager();
    AppFrame::SetControlText(win32::GbkToWide(QvxFieldText(row.m_achName)), pm,
                             SswName(nmSswAddrEntryName), pRow);
    if (row.m_wMtType == kMtTypeComposition) {
        AppFrame::SetControlBkImage(kImgComposition, pm, SswName(nmSswImgAddrLabel), pRow);
    } else if (row.m_wMtType != 1) {
        AppFrame::SetControlBkImage(kImgOrdinary, pm, SswName(nmSswImgAddrLabel), pRow);
    }
    // The composition is not a room, so its row has no button to mark it.
    AppFrame::SetControlVisible(row.m_dwSrcKind == kSrcEndpoint, pm, SswName(nmSswBtnRoomSel),
                                pRow);
}

// Finds the marked room after the rows have changed: if it stood at entry 4 and two rooms now come
// before it, m_wCurRow becomes 6. If it is gone, or none was marked, both the mark and the current
// row are dropped.
void CSrcSelWatchLogic::ReselectMarkedRoom(const std::vector<TSelWatchRecord>& rows) {
    if (m_tSelRoom.HasSource()) {
        const std::string_view ip = QvxFieldText(m_tSelRoom.m_achIp);
        for (size_t i = 0; i < rows.size(); ++i) {
            if (QvxFieldText(rows[i].m_achIp) != ip) continue;
            // Set before SelectItem: the itemselect handler then finds the entry already current
            // and returns early. Otherwise it would treat this as a change of row and could clear
            // the mark.
            m_wCurRow = static_cast<uint16_t>(i);
            // Its row shows the mark when it is bound (BindRow).
            if (DuiLib::CTouchListUI* list = ConfInfoList())
                (void)list->SelectItem(static_cast<int>(i), false);  // false: already selected
            return;
        }
    }
    m_tSelRoom.Clear();
    m_wCurRow = kNoRow;
}

// ---- search and letters ----------------------------------------------------------------------

bool CSrcSelWatchLogic::OnSearchEditChange(DuiLib::TNotifyUI& /*msg*/) {
    DuiLib::CControlUI* edit = Find(nmSswEdtSearch);
    if (edit == nullptr) return false;
    m_vecSearchRows.clear();
    const std::wstring text = edit->GetText();
    if (text.empty()) {
        // Must be off before the rebuild, which would otherwise come back to this handler with the
        // box still empty, and so on without end.
        m_bSearching = false;
        UpdateConfInfoList();
        return false;
    }
    // Set before the rows are shown, so that BindRow reads the matches.
    m_bSearching = true;
    m_bCurScreensOpen = false;
    DuiLib::CTouchListUI* list = ConfInfoList();
    if (list == nullptr) return false;
    m_searchKeys.PrepareFor(m_vecRows, [](const TSelWatchRecord& row) {
        return std::array<std::string_view, 3>{
            QvxFieldText(row.m_achName), QvxFieldText(row.m_achE164), QvxFieldText(row.m_achIp)};
    });
    // The rows hold GBK text, so the search text is converted as well, once for all rows.
    const CPinyinName::CSearch search(win32::WideToGbk(text));
    // The matches are copies: a screen chosen during a search is stored in the copy and not in
    // m_vecRows.
    for (size_t i = 0; i < m_vecRows.size(); ++i)
        if (m_searchKeys.Matches(i, search)) m_vecSearchRows.push_back(m_vecRows[i]);
    ShowRows(list, text, m_vecSearchRows);
    ReselectMarkedRoom(m_vecSearchRows);
    return false;
}

bool CSrcSelWatchLogic::OnLetterIndex(DuiLib::TNotifyUI& msg) {
    const std::vector<TSelWatchRecord> rows =
        !m_vecSearchRows.empty() ? m_vecSearchRows : m_vecRows;
    if (rows.empty()) return false;
    DuiLib::CTouchListUI* list = ConfInfoList();
    if (list == nullptr) return false;
    // One key is made per row, in the same order as the rows, so the index found among the keys is
    // also the entry to scroll to.
    std::vector<std::wstring> keys;
    keys.reserve(rows.size());
    for (const TSelWatchRecord& row : rows)
        keys.push_back(GetPinyinInitials(QvxFieldText(row.m_achName)));
    const size_t target = FindLetterIndexRow(keys, static_cast<int>(msg.wParam));
    m_nLastLetterRow = static_cast<int>(target);
    list->ScrollToItem(m_nLastLetterRow);
    return true;
}

// ---- current row, marking, screen options ----------------------------------------------------

bool CSrcSelWatchLogic::OnDovInfoListItemClick(DuiLib::TNotifyUI& msg) {
    DuiLib::CTouchListUI* list = ConfInfoList();
    if (list == nullptr) return false;
    SetWatchButtonsEnabled(true);
    // A selection of -1 becomes 65535 here, which CurRecord rejects as beyond the rows.
    const auto nNew = static_cast<uint16_t>(static_cast<int>(msg.wParam));
    // Selecting the current entry again must change nothing: ReselectMarkedRoom relies on this to
    // keep the mark.
    if (nNew == m_wCurRow) return true;
    // The old current row is folded and unmarked, in its entry and, when in view, on its row.
    DuiLib::CControlUI* row = m_wCurRow != kNoRow ? list->GetRowOfEntry(m_wCurRow) : nullptr;
    // The old record is fetched while m_wCurRow still names it; the new index is stored last.
    TSelWatchRecord* rec = CurRecord();
    m_bCurScreensOpen = false;
    if (rec != nullptr && rec->m_dwSrcKind == kSrcEndpoint) {
        DuiLib::CPaintManagerUI* pm = GetPaintManager();
        if (rec->m_wScreenNum == 3) {
            // The record is reset even when its row is out of view; BindRow draws from the record
            // when the row comes back.
            rec->m_wScreenSel = 3;
            DuiLib::CControlUI* c = row != nullptr ? Find(nmSswScreenSlectList, row) : nullptr;
            auto* screens =
                c != nullptr ? static_cast<DuiLib::CListUI*>(c->GetInterface(L"List")) : nullptr;
            if (screens != nullptr) (void)screens->SelectItem(-1);  // only clears
            if (row != nullptr) pm->DoCase(SswName(nmSswCaseHideScreeOption), row);
        }
        if (auto* btn = row != nullptr
                            ? dynamic_cast<DuiLib::COptionUI*>(Find(nmSswBtnRoomSel, row))
                            : nullptr)
            btn->SelectedNoMsg(false);
        // Moving away from an endpoint drops its mark, so a mark does not stay behind on a row
        // that is no longer current.
        m_tSelRoom.Clear();
    }
    m_wCurRow = nNew;
    return true;
}

bool CSrcSelWatchLogic::OnListBtnRoomSel(DuiLib::TNotifyUI& msg) {
    DuiLib::CTouchListUI* list = ConfInfoList();
    DuiLib::CControlUI* row = OwnRow(msg.pSender);
    if (list == nullptr || row == nullptr) return false;
    (void)list->SelectItem(list->GetEntryOfRow(row), false);  // its itemselect makes it current
    auto* btn = dynamic_cast<DuiLib::COptionUI*>(msg.pSender);
    // DuiLib sends the click before the option changes its state, so one that is selected now is
    // about to be unmarked.
    if (btn != nullptr && btn->IsSelected()) {
        m_tSelRoom.Clear();
    } else if (TSelWatchRecord* rec = CurRecord()) {
        // Taken after SelectItem, whose itemselect has made this row current. The copy stays valid
        // when the rows are rebuilt.
        m_tSelRoom = *rec;
    }
    return true;
}

bool CSrcSelWatchLogic::OnBtnShowScreenOption(DuiLib::TNotifyUI& msg) {
    DuiLib::CTouchListUI* list = ConfInfoList();
    DuiLib::CControlUI* row = OwnRow(msg.pSender);
    if (list == nullptr || row == nullptr) return false;
    const int index = list->GetEntryOfRow(row);
    list->SelectItem(index, false);
    SetWatchButtonsEnabled(index != -1);
    // Set after SelectItem, because the itemselect handler closes the options when the current row
    // changes. The comparison confirms that the selection really made this entry current.
    m_bCurScreensOpen = index != -1 && index == m_wCurRow;
    // The selection may have scrolled the row: it is looked up again.
    if ((row = list->GetRowOfEntry(index)) != nullptr)
        GetPaintManager()->DoCase(SswName(nmSswCaseShowScreeOption), row);
    return true;
}

bool CSrcSelWatchLogic::OnBtnHideScreenOption(DuiLib::TNotifyUI& msg) {
    DuiLib::CControlUI* row = OwnRow(msg.pSender);
    DuiLib::CControlUI* c = row != nullptr ? Find(nmSswScreenSlectList, row) : nullptr;
    auto* screens =
        c != nullptr ? static_cast<DuiLib::CListUI*>(c->GetInterface(L"List")) : nullptr;
    if (screens == nullptr) return false;
    // The choice is reset in the record too, or BindRow could select it again later.
    if (TSelWatchRecord* rec = CurRecord()) rec->m_wScreenSel = 3;
    m_bCurScreensOpen = false;
    screens->SelectItem(-1);
    GetPaintManager()->DoCase(SswName(nmSswCaseHideScreeOption), row);
    return true;
}

// The choice is kept in the current record, from which BindRow restores it when the row is bound
// anew.
bool CSrcSelWatchLogic::OnScreenSlectListItemClick(DuiLib::TNotifyUI& msg) {
    TSelWatchRecord* rec = CurRecord();
    if (rec == nullptr) return false;
    rec->m_wScreenSel = static_cast<int16_t>(static_cast<int>(msg.wParam));
    return true;
}

// ---- opening, closing and resets -------------------------------------------------------------

bool CSrcSelWatchLogic::OnCreate(DuiLib::TNotifyUI& /*msg*/) {
    const bool bHandled = PageOnCreate(GetPaintManager(), m_services);
    // A screen watch of an endpoint that left ends whether the page shows or not.
    if (DuiLib::CPaintManagerUI* pm = GetPaintManager())
        m_services.DeliverWhileHidden(pm->GetPaintWindow());
    return bHandled;
}

bool CSrcSelWatchLogic::OnEditSetFocus(DuiLib::WPARAM, DuiLib::LPARAM, bool& /*bHandled*/) {
    return PageOnEditSetFocus(m_services);
}

bool CSrcSelWatchLogic::OnSelConfInfoListItemClick(DuiLib::TNotifyUI& /*msg*/) {
    return PageDoNothing();
}

bool CSrcSelWatchLogic::OnBtnOK(DuiLib::TNotifyUI& /*msg*/) {
    return PageDoNothing();
}

bool CSrcSelWatchLogic::OnInit(DuiLib::TNotifyUI& /*msg*/) {
    // Rows are dragged onto the screen items: the kit's drag controller watches the input.
    DuiLib::CDragController::Install();
    UpdateConfInfoList();
    DuiLib::CListUI* screens = ScreenList();
    AppFrame::IControlFactory* factory = AppFrame::IControlFactory::GetInstance();
    if (screens == nullptr) return false;
    screens->RemoveAll();
    // The new items start without a watch, so the keys kept for the old ones are dropped with
    // them.
    for (std::string& key : m_astrScreenRoom) key.clear();
    for (int i = 0; i < kScreenCount && factory != nullptr; ++i) {
        DuiLib::CControlUI* item = factory->CreateControl(SswName(nmSswSelectedItem));
        if (item == nullptr) continue;
        AppFrame::SetControlText(kTextNoWatch, GetPaintManager(), SswName(nmSswLbName), item);
        if (DuiLib::CControlUI* btn = Find(nmSswBtnShowSel, item))
            btn->SetTag(static_cast<DuiLib::UINT_PTR>(-1));
        // The list owns an item only once Add has succeeded; a refused item must be deleted here.
        if (!screens->Add(item)) delete item;
    }
    // Selected, unlike SelectedNoMsg, reports a change of state, which the map leads to
    // OnBtnShowSel.
    if (auto* check = dynamic_cast<DuiLib::COptionUI*>(Find(nmSswCheckShowSel)))
        check->Selected(true);
    bool bHandled = false;
    // The two notice handlers are run by hand once the screen items are in the list, so the page
    // need not wait for the next notices.
    OnRefreshInspectionLstNotify(0, 0, bHandled);
    OnCloudMonitorsNotify(0, 0, bHandled);
    return true;
}

// Both tests are needed: the name alone does not tell whether the window is showing.
bool CSrcSelWatchLogic::IsBackPage() {
    const std::wstring_view dlg = SswName(nmSswDlg);
    return m_services.GetCurBackName() == dlg && m_services.IsWindowVisible(dlg);
}

void CSrcSelWatchLogic::ShowOverview() {
    m_services.DoCase(PageName(kSrcSelWatchFrameNames, nmSswFrame),
                      PageName(kSrcSelWatchFrameNames, nmSswCaseShowDovManage));
    m_services.SetCurBackName(L"");
}

bool CSrcSelWatchLogic::OnBtnCancel(DuiLib::TNotifyUI& /*msg*/) {
    AppFrame::SetControlText(L"", GetPaintManager(), SswName(nmSswEdtSearch));
    (void)m_services.SlideWindowLeft(SswName(nmSswDlg), false);  // the window answers nothing
    if (IsBackPage()) ShowOverview();
    m_wCurRow = kNoRow;
    m_bScreenNamesLoaded = false;
    bool bHandled = false;
    OnRefreshInspectionLstNotify(0, 0, bHandled);
    return true;
}

bool CSrcSelWatchLogic::OnDisconnect(DuiLib::WPARAM, DuiLib::LPARAM, bool& /*bHandled*/) {
    // Clearing the rows would pull the source from under the drag, so the whole reset is put off,
    // not just part of it.
    if (m_bDragging) {
        m_bResetPending = true;
        return false;
    }
    // The box is emptied before the data: if that sets off a search or a rebuild, the clears below
    // still have the last word.
    AppFrame::SetControlText(L"", GetPaintManager(), SswName(nmSswEdtSearch));
    m_vecRows.clear();
    m_vecSearchRows.clear();
    m_tConfInfo = TQemConfInfo{};
    m_tSelRoom.Clear();
    m_bSearching = false;
    m_bDragging = false;
    m_bRefreshPending = false;
    m_wCurRow = kNoRow;
    m_bCurScreensOpen = false;
    // The busy flag is global and would otherwise carry the rate limit over into the next session.
    g_bSelWatchBusy = false;
    if (auto* check = dynamic_cast<DuiLib::COptionUI*>(Find(nmSswCheckShowSel)))
        check->Selected(true);
    ResetScreenItems();
    for (int32_t& state : m_anCloudViewState) state = 0;
    for (TSelWatchRecord& rec : m_atAskedWatch) rec.Clear();
    return true;
}

bool CSrcSelWatchLogic::OnConfStateNty(DuiLib::WPARAM, DuiLib::LPARAM, bool& bHandled) {
    // The notice also comes for other changes of state; only being out of the conference leads to
    // the clean-up.
    if (m_services.IsInConf()) return true;
    // The watches end at once, even during a drag; only the reset of the page waits.
    for (int i = 0; i < kScreenCount; ++i)
        if (m_atScreenWatch[i].HasSource()) EndMonitor(i, m_atScreenWatch[i].m_achConfId);
    if (IsBackPage()) {
        m_services.SlideWindowLeft(SswName(nmSswDlg), false);
        ShowOverview();
    }
    if (m_bDragging) {
        m_bResetPending = true;
    } else {
        OnDisconnect(0, 0, bHandled);
    }
    return true;
}

// ---- other rebuilds --------------------------------------------------------------------------

bool CSrcSelWatchLogic::OnFreshConfChairManNty(DuiLib::WPARAM wParam, DuiLib::LPARAM,
                                               bool& /*bHandled*/) {
    // Other values leave the list alone. RefreshRows is used rather than a direct rebuild, so that
    // m_rowsDue can put the work off.
    if (wParam == 1) RefreshRows();
    return true;
}
