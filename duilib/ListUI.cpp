/*
 * Builds a list from two children, a header and a body, and passes item calls made on the list to
 * the body. Free helpers search, select and renumber rows through a container and a selection
 * index that the caller keeps. The list's current index and each row's own index and selected flag
 * have to agree, so insertions, moves and removals renumber the rows before a new selection is
 * made. Selecting can start at the list or at a pressed row, and both ways meet in SelectItem.
 * Rows read their colours and images from their owner while painting.
 */
#include "duilib/ListUI.h"

#include <algorithm>

#include "duilib/ControlEvents.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/RenderEngine.h"
#include "duilib/UIUtils.h"
#include "win32/messages.h"

namespace DuiLib {

using namespace std::string_view_literals;

namespace {
// GetInterface gives a void pointer, so this cast holds only because the row converts itself to
// IListItemUI* before returning it. Controls that answer null are not list items and are skipped
// by the callers.
IListItemUI* AsListItem(CControlUI* p) {
    return p ? static_cast<IListItemUI*>(p->GetInterface(L"ListItem")) : nullptr;
}
}  // namespace

bool IsSelectableListItem(CControlUI* p) {
    return AsListItem(p) != nullptr && p->IsVisible() && p->IsEnabled();
}

int FindSelectableForward(const IContainerUI& items, int iIndex) {
    int count = items.GetCount();
    // std::clamp needs a low bound not above the high one, and an empty list would give the bounds
    // 0 and -1.
    if (count == 0) return -1;
    // With 5 items an index of 5 is clamped to 4, so Down on a selected last row finds that row
    // again and SelectItem changes nothing.
    for (int i = std::clamp(iIndex, 0, count - 1); i < count; ++i)
        if (IsSelectableListItem(items.GetItemAt(i))) return i;
    return -1;
}

int FindSelectableBackward(const IContainerUI& items, int iIndex) {
    int count = items.GetCount();
    if (count == 0) return -1;
    for (int i = std::clamp(iIndex, 0, count - 1); i >= 0; --i)
        if (IsSelectableListItem(items.GetItemAt(i))) return i;
    // Nothing selectable lies at or before the start, so the search turns round. With rows 0 and 1
    // hidden, Up from row 2 comes back to row 2 and the selection stays.
    return FindSelectableForward(items, 0);
}

bool ChangeListSelection(const IContainerUI& items, int& iCurSel, int iIndex) {
    if (iCurSel >= 0) {
        // The old row is unselected while iCurSel still names it. Select(false) does not call the
        // owner, so this cannot start another selection change.
        if (IListItemUI* item = AsListItem(items.GetItemAt(iCurSel))) item->Select(false);
        iCurSel = -1;
    }
    if (iIndex < 0) return false;
    CControlUI* control = items.GetItemAt(iIndex);
    if (!IsSelectableListItem(control)) return false;
    // The index is stored before the row is selected, because the row's Select(true) calls the
    // owner's SelectItem with its own index. That call finds the index already current and returns
    // at once; set later, it would start a second change inside this one.
    iCurSel = iIndex;
    if (!AsListItem(control)->Select(true)) {
        iCurSel = -1;
        return false;
    }
    return true;
}

int SelectionAfterRemove(const IContainerUI& items, int& iCurSel, int iIndex) {
    if (iIndex == iCurSel) {
        // The item that took the removed one's place (or the one before it) is selected.
        iCurSel = -1;
        // With rows 0 to 4 and row 2 removed, the former row 3 now stands at 2 and is tried first.
        // After removing row 4 the search is clamped to 3, the new last row.
        return FindSelectableBackward(items, iIndex);
    }
    // A row before the selected one has gone, so with row 4 selected and row 1 removed the
    // selection becomes 3. Nothing has to be selected anew, which -2 tells the caller.
    if (iIndex < iCurSel) --iCurSel;
    return -2;
}

void RenumberListItems(const IContainerUI& items, int iFirst) {
    // The index is the position in the container: a control that is no list item gets none, but
    // its place is still counted.
    for (int i = std::max(0, iFirst); i < items.GetCount(); ++i)
        if (IListItemUI* item = AsListItem(items.GetItemAt(i))) item->SetIndex(i);
}

void AdoptListItem(CControlUI* pOwner, const IContainerUI& items, int iIndex, int& iCurSel) {
    if (IListItemUI* item = AsListItem(items.GetItemAt(iIndex))) {
        item->SetOwner(pOwner);
        item->SetIndex(iIndex);
    }
    RenumberListItems(items, iIndex + 1);
    // Inserting at 1 moves a selected row 2 to 3. Without a selection the value stays -1, as it is
    // below a valid insertion index.
    if (iCurSel >= iIndex) ++iCurSel;
}

// Selection goes through the owner, paging through the view and searching through the items, so a
// list may pass different objects for the three roles. True means the key was one of these, even
// if nothing moved.
bool HandleListKey(IListOwnerUI& owner, CContainerUI& view, const IContainerUI& items, WPARAM key) {
    int cur = owner.GetCurSel();
    switch (key) {
        case win32::VK_UP:
            owner.SelectItem(FindSelectableBackward(items, cur - 1), true);
            return true;
        case win32::VK_DOWN:
            owner.SelectItem(FindSelectableForward(items, cur + 1), true);
            return true;
        case win32::VK_PRIOR:
            view.PageUp();
            return true;
        case win32::VK_NEXT:
            view.PageDown();
            return true;
        case win32::VK_HOME:
            owner.SelectItem(FindSelectableBackward(items, 0), true);
            return true;
        case win32::VK_END:
            owner.SelectItem(FindSelectableForward(items, items.GetCount() - 1), true);
            return true;
        case win32::VK_RETURN:
            if (CControlUI* item = items.GetItemAt(cur)) item->Activate();
            return true;
        default:
            return false;
    }
}

// --- header ----------------------------------------------------------------------

CListHeaderItemUI::CListHeaderItemUI() {
    m_uTextStyle = DT_VCENTER | DT_CENTER | DT_SINGLELINE;
}
std::wstring_view CListHeaderItemUI::GetClass() const {
    return L"ListHeaderItemUI";
}
void* CListHeaderItemUI::GetInterface(std::wstring_view name) {
    if (name == L"ListHeaderItem"sv) return this;
    return CLabelUI::GetInterface(name);
}

void CListHeaderItemUI::DoEvent(TEventUI& event) {
    if (event.Type == UIEVENT_BUTTONDOWN) {
        // A disabled item does not arm itself, so the release that follows sends no click.
        m_bPressed = IsEnabled();
        return;
    }
    if (event.Type == UIEVENT_PRESSCANCEL) {
        m_bPressed = false;
        return;
    }
    if (event.Type == UIEVENT_BUTTONUP) {
        bool pressed = m_bPressed;
        // The flag is cleared before the notification, so nothing in the item is written after the
        // handlers have run. A release outside the item clears it too, without a click.
        m_bPressed = false;
        if (pressed && PtInRect(m_rcItem, event.ptMouse) && m_pManager)
            (void)m_pManager->SendNotify(this, L"headerclick");  // the header is done with
        return;
    }
    CLabelUI::DoEvent(event);
}

CListHeaderUI::CListHeaderUI() {
    // A new header has no items and would take up room for nothing. CListUI shows a header given
    // to it when that header has items.
    m_bVisible = false;
}
std::wstring_view CListHeaderUI::GetClass() const {
    return L"ListHeaderUI";
}
void* CListHeaderUI::GetInterface(std::wstring_view name) {
    if (name == L"ListHeader"sv) return this;
    return CHorizontalLayoutUI::GetInterface(name);
}

// A height from the layout itself is kept. Otherwise the tallest item decides, and if the items
// give none either, 24 scaled to the display is used.
SIZE CListHeaderUI::EstimateSize(SIZE szAvailable) {
    SIZE sz = CHorizontalLayoutUI::EstimateSize(szAvailable);
    if (sz.cy == 0) {
        for (CControlUI* p : m_items) sz.cy = std::max<int>(sz.cy, p->EstimateSize(szAvailable).cy);
        if (sz.cy == 0) sz.cy = CPaintManagerUI::ScaleY(24);
    }
    return sz;
}

// --- list ------------------------------------------------------------------------

namespace {
using enum CListOwnerUI::ItemAttribute;
// The list takes every row attribute; those with a setter redraw it at once.
constexpr CListOwnerUI::ItemRules kListItemRules{
    ~0u,
    kItemTextColor | kItemSelectedTextColor | kItemHotTextColor | kItemDisabledTextColor |
        kItemBkColor | kItemSelectedBkColor | kItemHotBkColor | kItemBkImage | kItemSelectedImage |
        kItemHotImage | kItemDisabledImage,
    ParseColor};
}  // namespace

CListUI::CListUI()
    : CListOwnerUI(this, kListItemRules), m_pHeader(new CListHeaderUI), m_pList(new CListBodyUI) {
    // The header and the body are the list's own children; its item operations act on the
    // body, so they are kept here directly.
    m_items = {m_pHeader, m_pList};
    // No manager is known during construction, so the children are given just the list as their
    // parent.
    m_pHeader->SetManager(nullptr, this, false);
    m_pList->SetManager(nullptr, this, false);
}

std::wstring_view CListUI::GetClass() const {
    return L"ListUI";
}

void* CListUI::GetInterface(std::wstring_view name) {
    if (name == L"List"sv) return this;
    // The pointer must be converted to IListOwnerUI* before it becomes void*, since a row's
    // SetOwner casts it straight back to that type and this base may lie at another address than
    // the control.
    if (name == L"IListOwner"sv) return static_cast<IListOwnerUI*>(this);
    return CVerticalLayoutUI::GetInterface(name);
}

CControlUI* CListUI::GetItemAt(int iIndex) const {
    return m_pList->GetItemAt(iIndex);
}
int CListUI::GetItemIndex(CControlUI* pControl) const {
    return m_pList->GetItemIndex(pControl);
}
int CListUI::GetCount() const {
    return m_pList->GetCount();
}

void CListUI::Renumber(int iFirst) {
    RenumberListItems(*m_pList, iFirst);
}

bool CListUI::SetItemIndex(CControlUI* pControl, int iIndex) {
    int from = m_pList->GetItemIndex(pControl);
    if (from < 0) return false;
    // The row is remembered by pointer, because its index may change in the move even when another
    // row is the one moved.
    CControlUI* selected = m_pList->GetItemAt(m_iCurSel);
    if (!m_pList->SetItemIndex(pControl, iIndex)) return false;
    // Rows before both positions keep their index. Moving row 5 to 2, or row 2 to 5, renumbers
    // from 2.
    Renumber(std::min(from, iIndex));
    // The selection stays with the same row.
    if (selected != nullptr) m_iCurSel = m_pList->GetItemIndex(selected);
    return true;
}

bool CListUI::Add(CControlUI* pControl) {
    if (pControl == nullptr) return false;
    if (auto* header = static_cast<CListHeaderUI*>(pControl->GetInterface(L"ListHeader"))) {
        if (header == m_pHeader) return false;
        CListHeaderUI* old = m_pHeader;
        m_pHeader = header;
        m_items[0] = header;
        if (m_pManager != nullptr) {
            m_pManager->InitControls(header, this);
            // Under a manager the old header is handed over for later deletion, since it may still
            // be in use by an event in progress. Without a manager it is deleted at once.
            m_pManager->AddDelayedCleanup(old);
        } else {
            header->SetManager(nullptr, this, false);
            delete old;
        }
        header->SetVisible(header->GetCount() > 0);
        NeedUpdate();
        return true;
    }
    return AddAt(pControl, m_pList->GetCount());
}

bool CListUI::AddAt(CControlUI* pControl, int iIndex) {
    if (pControl == nullptr) return false;
    if (pControl->GetInterface(L"ListHeader") != nullptr) return Add(pControl);
    if (!m_pList->AddAt(pControl, iIndex)) return false;
    AdoptListItem(this, *m_pList, iIndex, m_iCurSel);
    return true;
}

bool CListUI::Remove(CControlUI* pControl, bool bDoNotDestroy) {
    int i = m_pList->GetItemIndex(pControl);
    return i >= 0 && RemoveAt(i, bDoNotDestroy);
}

bool CListUI::RemoveAt(int iIndex, bool bDoNotDestroy) {
    if (!m_pList->RemoveAt(iIndex, bDoNotDestroy)) return false;
    // Renumbering has to come before the selection: a newly selected row calls SelectItem with its
    // own index, and an old one would not match m_iCurSel.
    Renumber(iIndex);
    int next = SelectionAfterRemove(*m_pList, m_iCurSel, iIndex);
    // The current index is already -1 here, so "itemselect" reports -1 as the previous index. When
    // no row can take over, the selection just ends without a notification.
    if (next >= 0) SelectItem(next, false);
    return true;
}

void CListUI::RemoveAll() {
    // The selection is dropped before the rows go, so it never names a row already removed. No
    // "itemselect" is sent.
    m_iCurSel = -1;
    m_pList->RemoveAll();
}

bool CListUI::SelectItem(int iIndex, bool bTakeFocus) {
    // This also ends the call that comes back from a row's Select while the selection is being
    // changed.
    if (iIndex == m_iCurSel) return true;
    int old = m_iCurSel;
    // A failed change has still cleared the old selection. With row 2 current and row 5 hidden,
    // SelectItem(5) leaves -1 and sends no "itemselect".
    if (!ChangeListSelection(*m_pList, m_iCurSel, iIndex)) return false;
    EnsureVisible(iIndex);
    if (bTakeFocus) m_pList->GetItemAt(iIndex)->SetFocus();
    // The selection is made; nothing of the list is touched after the handlers.
    if (m_pManager != nullptr)
        (void)m_pManager->SendNotify(this, L"itemselect", static_cast<WPARAM>(iIndex), old);
    return true;
}

void CListUI::EnsureVisible(int iIndex) {
    CControlUI* control = m_pList->GetItemAt(iIndex);
    if (control == nullptr) return;
    // The body may not be laid out yet (rows added just now): lay it out first.
    if (m_pList->IsUpdateNeeded() || control->IsUpdateNeeded())
        m_pList->SetPos(m_pList->GetPos(), false);
    RECT rcBody = m_pList->GetPos();
    // NOTE: a body without height has not been laid out in its place (its page was hidden);
    // measured against nothing every row would count as below it, so nothing is scrolled.
    if (rcBody.bottom <= rcBody.top) return;
    RECT inset = m_pList->GetInset();
    rcBody.top += inset.top;
    rcBody.bottom -= inset.bottom;
    RECT rc = control->GetPos();
    int dy = 0;
    // With a body from 100 to 300, a row from 80 to 110 gives -20 and one from 290 to 320 gives
    // 20. The top is tested first, so a row that sticks out at both ends is aligned at its top.
    if (rc.top < rcBody.top)
        dy = rc.top - rcBody.top;
    else if (rc.bottom > rcBody.bottom)
        dy = rc.bottom - rcBody.bottom;
    if (dy == 0) return;
    SIZE pos = m_pList->GetScrollPos();
    m_pList->SetScrollPos(SIZE{pos.cx, pos.cy + dy});
    // Laying the body out in its own rectangle again puts the rows at the new scroll position.
    m_pList->SetPos(m_pList->GetPos(), false);
}

SIZE CListUI::GetScrollPos() const {
    return m_pList->GetScrollPos();
}
SIZE CListUI::GetScrollRange() const {
    return m_pList->GetScrollRange();
}
void CListUI::SetScrollPos(SIZE szPos) {
    m_pList->SetScrollPos(szPos);
}
void CListUI::LineUp() {
    m_pList->LineUp();
}
void CListUI::LineDown() {
    m_pList->LineDown();
}
void CListUI::PageUp() {
    m_pList->PageUp();
}
void CListUI::PageDown() {
    m_pList->PageDown();
}
void CListUI::HomeUp() {
    m_pList->HomeUp();
}
void CListUI::EndDown() {
    m_pList->EndDown();
}

void CListUI::DoEvent(TEventUI& event) {
    if (!IsMouseEnabled() && IsMouseEvent(event)) {
        if (!PassMouseToParent(this, event)) CVerticalLayoutUI::DoEvent(event);
        return;
    }
    switch (event.Type) {
        case UIEVENT_KEYDOWN:
            // The list serves as owner and as view, and its paging calls are passed on to the
            // body, which is also given as the items.
            HandleListKey(*this, *this, *m_pList, event.wParam);
            return;
        case UIEVENT_SCROLLWHEEL:
            WheelByRow(this, nullptr, event.wParam == SB_LINEUP);
            return;
        default:
            // The finger scrolling sees the remaining events first; what it uses does not reach
            // the layout.
            if (m_finger.DoEvent(this, event)) return;
            CVerticalLayoutUI::DoEvent(event);
    }
}

void CListUI::SetPos(RECT rc, bool bNeedInvalidate) {
    CVerticalLayoutUI::SetPos(rc, bNeedInvalidate);
    // The header's items give the columns the rows may use.
    m_ListInfo.nColumns = std::min(m_pHeader->GetCount(), UILIST_MAX_COLUMNS);
    for (int i = 0; i < m_ListInfo.nColumns; ++i)
        m_ListInfo.rcColumn[i] = m_pHeader->GetItemAt(i)->GetPos();
}

void CListUI::SetAttribute(std::wstring_view name, std::wstring_view value) {
    // Row attributes are tried first; a name taken there reaches neither the body nor the layout.
    if (SetItemAttribute(name, value)) return;
    if (name == L"header"sv)
        m_pHeader->SetVisible(value != L"hidden"sv && m_pHeader->GetCount() > 0);
    else if (name == L"vscrollbar"sv || name == L"hscrollbar"sv || name == L"inset"sv ||
             name == L"childpadding"sv)
        m_pList->SetAttribute(name, value);  // the rows scroll and are spaced, not the header
    else
        CVerticalLayoutUI::SetAttribute(name, value);
}

// --- rows ----------------------------------------------------------------------------

std::wstring_view CListContainerElementUI::GetClass() const {
    return L"ListContainerElementUI";
}

void* CListContainerElementUI::GetInterface(std::wstring_view name) {
    // AsListItem casts this pointer back to IListItemUI*, so exactly that base has to be returned
    // and not the row's own address.
    if (name == L"ListItem"sv) return static_cast<IListItemUI*>(this);
    if (name == L"ListContainerElement"sv) return this;
    return CContainerUI::GetInterface(name);
}

void CListContainerElementUI::SetOwner(CControlUI* pOwner) {
    // A control that does not offer "IListOwner" leaves the row without an owner, so every use of
    // m_pOwner tests it first.
    m_pOwner = pOwner ? static_cast<IListOwnerUI*>(pOwner->GetInterface(L"IListOwner")) : nullptr;
}

bool CListContainerElementUI::Select(bool bSelect) {
    if (!IsEnabled()) return false;
    if (bSelect == m_bSelected) return true;
    m_bSelected = bSelect;
    // On a press the flag is set first, then the owner unselects its old row and calls
    // Select(true) here again, which returns true because the flag already matches. When the owner
    // started the change, SelectItem finds the index current instead. Either way the exchange ends
    // after one round.
    if (bSelect && m_pOwner != nullptr) m_pOwner->SelectItem(m_iIndex);
    Invalidate();
    return true;
}

bool CListContainerElementUI::Activate() {
    if (!CContainerUI::Activate()) return false;
    // The last thing the row does; the handlers may remove it.
    if (m_pManager != nullptr) (void)m_pManager->SendNotify(this, L"itemactivate");
    return true;
}

void CListContainerElementUI::SetVisible(bool bVisible) {
    CContainerUI::SetVisible(bVisible);
    if (!IsVisible() && m_bSelected) {
        m_bSelected = false;
        // The owner is asked to clear only if this row is its current one; another row's selection
        // stays. The flag is already false, so the owner's Select(false) has nothing left to
        // change.
        if (m_pOwner != nullptr && m_pOwner->GetCurSel() == m_iIndex) m_pOwner->SelectItem(-1);
    }
}

void CListContainerElementUI::SetEnabled(bool bEnable) {
    CContainerUI::SetEnabled(bEnable);
    // Without this, a row disabled under the mouse would be painted hot when it is enabled again.
    // The selected flag is not touched.
    if (!IsEnabled()) m_uButtonState = 0;
}

void CListContainerElementUI::DoEvent(TEventUI& event) {
    bool mouse = event.Type > UIEVENT__MOUSEBEGIN && event.Type < UIEVENT__MOUSEEND;
    if (!IsMouseEnabled() && mouse) {
        // A row that takes no mouse input gives the event to its owner, so the list can still
        // scroll from there.
        if (m_pOwner != nullptr)
            m_pOwner->DoEvent(event);
        else
            CContainerUI::DoEvent(event);
        return;
    }
    if (TrackHotState(this, event, m_uButtonState)) return;
    switch (event.Type) {
        case UIEVENT_DBLCLICK:
            if (IsEnabled()) Activate();
            return;
        case UIEVENT_KEYDOWN:
            if (IsEnabled() && event.wParam == win32::VK_RETURN) {
                Activate();
                return;
            }
            break;
        case UIEVENT_BUTTONDOWN:
        case UIEVENT_RBUTTONDOWN:
            if (IsEnabled()) {
                CPaintManagerUI* manager = m_pManager;
                // A right press selects the row as well but leaves m_bPressed false, so only a
                // left press can lead to "itemclick".
                m_bPressed = event.Type == UIEVENT_BUTTONDOWN;
                // A handler that rebuilt the list removed this row.
                if (manager != nullptr && manager->SendNotify(this, L"itemdown") ==
                                              CPaintManagerUI::EmSendResult::senderGone)
                    return;
                // Selecting comes after "itemdown", so handlers of that notification still see the
                // previous selection.
                Select();
                Invalidate();
            }
            return;
        case UIEVENT_PRESSCANCEL:
            m_bPressed = false;
            return;
        case UIEVENT_BUTTONUP: {
            bool pressed = m_bPressed;
            // The flag is read and cleared before sending, as the handlers may remove the row.
            m_bPressed = false;
            if (pressed && IsEnabled() && PtInRect(m_rcItem, event.ptMouse) &&
                m_pManager != nullptr)
                (void)m_pManager->SendNotify(this, L"itemclick");  // the row is done with
            return;
        }
        case UIEVENT_MOUSEMOVE:
            return;
        default:
            break;
    }
    // Keys and the wheel belong to the list.
    if (m_pOwner != nullptr &&
        (event.Type == UIEVENT_KEYDOWN || event.Type == UIEVENT_SCROLLWHEEL)) {
        // Enter on an enabled row was used above; keys such as Up and Down go on to the owner,
        // which moves the selection.
        m_pOwner->DoEvent(event);
        return;
    }
    CContainerUI::DoEvent(event);
}

void CListContainerElementUI::DrawItemBk(HDC hDC) {
    if (m_pOwner == nullptr) return;
    TListInfoUI* info = m_pOwner->GetListInfo();
    DWORD color = 0;
    const std::wstring* image = nullptr;
    // The states rank disabled, selected, hot: a selected row under the mouse takes the selected
    // look, and a disabled one shows neither.
    if (!IsEnabled()) {
        color = info->dwDisabledBkColor;
        image = &info->sDisabledImage;
    } else if (m_bSelected) {
        color = info->dwSelectedBkColor;
        image = &info->sSelectedImage;
    } else if (m_uButtonState & UISTATE_HOT) {
        color = info->dwHotBkColor;
        image = &info->sHotImage;
    }
    // A state with neither colour nor image falls back to the normal background. A state with only
    // an image keeps its colour of 0, so the normal colour is not drawn beneath it.
    if (image == nullptr || (color == 0 && image->empty())) {
        color = info->dwBkColor;
        // Rows 1, 3, 5 and so on lose the colour but still get the normal background image.
        if (info->bAlternateBk && m_iIndex % 2 == 1) color = 0;
        image = &info->sBkImage;
    }
    if (color != 0) CRenderEngine::DrawColor(hDC, m_rcItem, color);
    if (!image->empty()) DrawImage(hDC, *image);
    if (info->dwLineColor != 0) {
        // The bottom edge of a rectangle lies just outside it, so the line is drawn one pixel
        // higher: a row from 0 to 24 has its line at 23.
        RECT line{m_rcItem.left, m_rcItem.bottom - 1, m_rcItem.right, m_rcItem.bottom - 1};
        CRenderEngine::DrawLine(hDC, line, 1, info->dwLineColor);
    }
}

void CListContainerElementUI::PaintStatusImage(HDC hDC) {
    DrawItemBk(hDC);
}

std::wstring_view CListLabelElementUI::GetClass() const {
    return L"ListLabelElementUI";
}

void* CListLabelElementUI::GetInterface(std::wstring_view name) {
    if (name == L"ListLabelElement"sv) return this;
    return CListContainerElementUI::GetInterface(name);
}

SIZE CListLabelElementUI::EstimateSize(SIZE szAvailable) {
    SIZE sz = CListContainerElementUI::EstimateSize(szAvailable);
    // A height set for the row wins. Otherwise the owner's font decides, which needs the manager:
    // a font 16 high gives a row of 24.
    if (sz.cy == 0 && m_pManager != nullptr) {
        int font = m_pOwner ? m_pOwner->GetListInfo()->nFont : -1;
        sz.cy = m_pManager->GetFontInfo(font)->tmHeight + 8;
    }
    return sz;
}

void CListLabelElementUI::PaintText(HDC hDC) {
    if (m_sText.empty() || m_pOwner == nullptr) return;
    TListInfoUI* info = m_pOwner->GetListInfo();
    // The ranking is the same as for the background, so text and background show the same state.
    // Unlike there, a state's text colour is used as it is, with no fallback to the normal one.
    DWORD color = !IsEnabled()                     ? info->dwDisabledTextColor
                  : m_bSelected                    ? info->dwSelectedTextColor
                  : (m_uButtonState & UISTATE_HOT) ? info->dwHotTextColor
                                                   : info->dwTextColor;
    RECT rc{m_rcItem.left + info->rcTextPadding.left, m_rcItem.top + info->rcTextPadding.top,
            m_rcItem.right - info->rcTextPadding.right,
            m_rcItem.bottom - info->rcTextPadding.bottom};
    // Win32 centres text vertically only when DT_SINGLELINE is set too, so it is added to whatever
    // style the owner keeps.
    CRenderEngine::DrawText(hDC, m_pManager, rc, m_sText, color, info->nFont,
                            info->uTextStyle | DT_SINGLELINE);
}

}  // namespace DuiLib
