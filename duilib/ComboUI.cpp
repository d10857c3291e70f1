/*
 * Shows one chosen item of a list and opens a pop-up window to pick another. The combo owns the
 * items throughout; opening hands them to a layout in the pop-up, and destroying the pop-up
 * detaches them there and ties them to the combo again. Activate creates the window, CloseDropDown
 * destroys it, and m_pWindow is non-null in between. Selection goes through SelectItem, whether it
 * comes from the keyboard or from a removal, so the notification is sent from one place. Code that
 * removes items closes the pop-up first, because its layout holds the same pointers.
 */
#include "duilib/ComboUI.h"

#include <algorithm>

#include "duilib/DialogBuilder.h"
#include "duilib/ControlEvents.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/PopupWnd.h"
#include "duilib/RenderEngine.h"
#include "duilib/UIUtils.h"
#include "duilib/VerticalLayoutUI.h"
#include "win32/input.h"

namespace DuiLib {

using namespace std::string_view_literals;

// The drop-down: a pop-up window owned by the combo's window, placed under the combo (above
// it when there is no room below), with a vertical layout holding the combo's items. It ends
// when an item is touched, on Escape or Enter, and when it loses the focus.
class CComboWnd : public CPopupWnd {
public:
    explicit CComboWnd(CComboUI* pOwner) : m_pOwner(pOwner) {}
    bool Open();
    void Notify(TNotifyUI& msg) override {
        if (msg.sType == L"itemclick"sv) Close();
    }

protected:
    const wchar_t* GetWindowClassName() const override { return L"ComboWnd"; }
    // Builds the layout of the combo's items.
    void OnCreate() override;
    // Enter closes as well; Up and Down go to the combo, which selects.
    bool OnKeyDown(WPARAM key) override;
    // Gives the items back.
    void OnDestroy() override;

private:
    // Not owned. OnDestroy still uses it, so the combo must outlive the window; its destructor
    // closes the drop-down for that reason.
    CComboUI* m_pOwner;
    // Null until OnCreate has run and again after OnDestroy, which takes null to mean that no
    // items were lent.
    CVerticalLayoutUI* m_pLayout = nullptr;
};

// Works out the box in window pixels, then opens it at screen coordinates. Fails when the combo
// has no manager or its manager has no window, since there is nothing to own the pop-up.
bool CComboWnd::Open() {
    CPaintManagerUI* ownerPm = m_pOwner->GetManager();
    HWND hwndOwner = ownerPm ? ownerPm->GetPaintWindow() : nullptr;
    if (hwndOwner == nullptr) return false;
    RECT rcCombo = m_pOwner->GetPos();
    SIZE box = m_pOwner->GetDropBoxSize();
    int cx = box.cx > 0 ? box.cx : rcCombo.right - rcCombo.left;
    int cy = 0;
    for (int i = 0; i < m_pOwner->GetCount(); ++i) {
        CControlUI* p = m_pOwner->GetItemAt(i);
        if (!p->IsVisible()) continue;
        SIZE sz = p->EstimateSize(SIZE{cx, box.cy});
        // An item that gives no height counts as 20. Visible items of 24, 0 and 24 make 68; insets
        // of 2 above and below make 72, and a drop-box height of 50 would cut that to 50.
        cy += sz.cy > 0 ? sz.cy : 20;
    }
    RECT inset = m_pOwner->GetInset();
    int screenCy = win32::GetSystemMetrics(win32::SM_CYSCREEN);
    // Without a height of its own the box shows every item, up to half the screen.
    const int most = box.cy > 0 ? box.cy : std::max(screenCy / 2, 1);
    cy = std::min<int>(cy + inset.top + inset.bottom, most);
    cy = std::max(cy, 1);
    POINT pt{rcCombo.left, rcCombo.bottom};
    win32::ClientToScreen(hwndOwner, &pt);
    // The box flips above only when it runs off the bottom and fits above. On a screen 1080 high,
    // a combo from 976 to 1000 with a box of 200 would end at 1200, so the box starts at 776. When
    // neither side has room it stays below.
    if (pt.y + cy > screenCy) {
        POINT top{rcCombo.left, rcCombo.top};
        win32::ClientToScreen(hwndOwner, &top);
        if (top.y - cy >= 0) pt.y = top.y - cy;
    }
    return OpenAt(hwndOwner, win32::WS_EX_TOOLWINDOW, pt.x, pt.y, cx, cy);
}

void CComboWnd::OnCreate() {
    m_pLayout = new CVerticalLayoutUI;
    // The items stay the combo's: the layout never destroys them.
    m_pLayout->SetAutoDestroy(false);
    // The items name their fonts by the owner window's indexes.
    if (CPaintManagerUI* ownerPm = m_pOwner->GetManager()) m_pm.CopyFontsFrom(*ownerPm);
    // Comes before the Add calls below, so that the layout already has a manager and passes each
    // item on to it.
    m_pLayout->SetManager(&m_pm, nullptr, false);
    std::wstring attrs = m_pOwner->GetDropBoxAttributeList();
    if (!attrs.empty()) m_pLayout->ApplyAttributeList(attrs);
    std::wstring mosaic = m_pOwner->GetDropBoxMosaicFolder();
    if (!mosaic.empty()) {
        m_pLayout->SetBkImage(mosaic);
        m_pLayout->SetAttribute(L"isvermosaicbk", L"true");
        RECT inset = m_pOwner->GetInset();
        // GetInset returns scaled values and SetInset scales what it is given, so the scale is
        // divided out first. At a scale of 1.5 a stored 6 is passed as 4 and becomes 6 again. The
        // fixed width and height below are treated alike.
        m_pLayout->SetInset(RECT{static_cast<int>(inset.left / CPaintManagerUI::GetScaleX()),
                                 static_cast<int>(inset.top / CPaintManagerUI::GetScaleY()),
                                 static_cast<int>(inset.right / CPaintManagerUI::GetScaleX()),
                                 static_cast<int>(inset.bottom / CPaintManagerUI::GetScaleY())});
        SIZE box = m_pOwner->GetDropBoxSize();
        m_pLayout->SetFixedWidth(static_cast<int>(box.cx / CPaintManagerUI::GetScaleX()));
        m_pLayout->SetFixedHeight(static_cast<int>(box.cy / CPaintManagerUI::GetScaleY()));
    } else if (m_pLayout->GetBkColor() == 0) {
        // Without a drop-box colour the box takes the combo's own, so that the items' text
        // colour (chosen for the combo) reads on it; white when the combo has none either.
        const DWORD own = m_pOwner->GetBkColor();
        m_pLayout->SetBkColor(own != 0 ? own : 0xFFFFFFFF);
    }
    m_pLayout->EnableScrollBar(true, false);
    // From here on the items stand in two lists, the combo's and the layout's, with the layout as
    // their parent.
    for (int i = 0; i < m_pOwner->GetCount(); ++i) m_pLayout->Add(m_pOwner->GetItemAt(i));
    m_pm.AttachDialog(m_pLayout);
    m_pOwner->EnsureSelectedVisibleIn(m_pLayout);
}

// The order matters: RemoveAll detaches each item, leaving it without manager and parent, and only
// then does the loop tie it to the combo and the owner's manager. The other way round, the
// detaching would undo the return.
void CComboWnd::OnDestroy() {
    if (m_pLayout == nullptr) return;
    m_pLayout->RemoveAll();
    CPaintManagerUI* ownerPm = m_pOwner->GetManager();
    for (int i = 0; i < m_pOwner->GetCount(); ++i)
        m_pOwner->GetItemAt(i)->SetManager(ownerPm, m_pOwner, false);
    // Marks the drop-down as closed, so that the next Activate creates a new window.
    m_pOwner->m_pWindow = nullptr;
    m_pOwner->Invalidate();
    m_pLayout = nullptr;
}

bool CComboWnd::OnKeyDown(WPARAM key) {
    if (key == win32::VK_RETURN) {
        Close();
        return true;
    }
    // The arrow keys are replayed as a key event on the combo, whose DoEvent moves the selection
    // while the box stays open.
    if (key == win32::VK_UP || key == win32::VK_DOWN) {
        TEventUI event;
        event.Type = UIEVENT_KEYDOWN;
        event.wParam = key;
        m_pOwner->DoEvent(event);
        return true;
    }
    return CPopupWnd::OnKeyDown(key);
}

// --- the combo -----------------------------------------------------------------------

namespace {
using enum CListOwnerUI::ItemAttribute;
// The combo takes the rows' font, text padding, colours and images, but not the disabled
// rows' background and image nor the alignment, alternate background, line and HTML
// settings; none of them redraws the combo at once.
constexpr CListOwnerUI::ItemRules kComboItemRules{
    kItemFont | kItemTextPadding | kItemTextColor | kItemBkColor | kItemBkImage |
        kItemSelectedTextColor | kItemSelectedBkColor | kItemSelectedImage | kItemHotTextColor |
        kItemHotBkColor | kItemHotImage | kItemDisabledTextColor,
    0, ParseColor};
}  // namespace

// The rows' default padding of 4 left and right equals the combo's own m_rcTextPadding, so the
// closed text and the list text start at the same offset.
CComboUI::CComboUI() : CListOwnerUI(this, kComboItemRules) {
    m_ListInfo.uTextStyle = DT_VCENTER | DT_SINGLELINE;
    m_ListInfo.rcTextPadding = RECT{4, 0, 4, 0};
}

// Takes the items out of the pop-up before the base class destructor deletes them; the layout
// would otherwise keep pointers to dead controls.
CComboUI::~CComboUI() {
    CloseDropDown();
}

std::wstring_view CComboUI::GetClass() const {
    return L"ComboUI";
}

void* CComboUI::GetInterface(std::wstring_view name) {
    if (name == L"Combo"sv) return this;
    if (name == L"IListOwner"sv) return static_cast<IListOwnerUI*>(this);
    return CContainerUI::GetInterface(name);
}

// Without a selection the index is -1, GetItemAt gives null and the text is empty. The caption is
// not returned here; PaintText alone falls back to it.
std::wstring CComboUI::GetText() const {
    CControlUI* p = GetItemAt(m_iCurSel);
    return p ? p->GetText() : std::wstring();
}

// Disabling drops the hot, pushed and captured bits at once, as a disabled combo may not get the
// release that would clear them, and closes the box so that no item can be picked from it.
void CComboUI::SetEnabled(bool bEnable) {
    CContainerUI::SetEnabled(bEnable);
    if (!IsEnabled()) {
        m_uButtonState = 0;
        CloseDropDown();
    }
}

bool CComboUI::Activate() {
    if (!CContainerUI::Activate()) return false;
    // Already open counts as success, and no second "dropdown" is sent.
    if (m_pWindow != nullptr) return true;
    m_pWindow = new CComboWnd(this);
    if (!m_pWindow->Open()) {
        // A window that did not open is deleted by hand here; one that did open is deleted when it
        // is destroyed.
        delete m_pWindow;
        m_pWindow = nullptr;
        return false;
    }
    // A handler that removed the combo leaves nothing to draw.
    if (m_pManager != nullptr &&
        m_pManager->SendNotify(this, L"dropdown") == CPaintManagerUI::EmSendResult::senderGone)
        return true;
    Invalidate();
    return true;
}

HWND CComboUI::GetDropWindowHandle() const {
    return m_pWindow ? m_pWindow->GetHWND() : nullptr;
}

CPaintManagerUI* CComboUI::GetDropManager() const {
    return m_pWindow ? &m_pWindow->GetManager() : nullptr;
}

void CComboUI::CloseDropDown() {
    if (m_pWindow == nullptr) return;
    CComboWnd* wnd = m_pWindow;
    HWND hwnd = wnd->GetHWND();
    // Destroying the window gives the items back and deletes the window object.
    if (win32::IsWindow(hwnd)) win32::DestroyWindow(hwnd);
    // OnDestroy clears this too, but only if a layout was built, so it is cleared here for the
    // remaining case.
    m_pWindow = nullptr;
}

// Adds up the fixed heights of the visible items before the selected one and asks for that offset.
// With item 3 selected and heights of 24, 24 (hidden) and 24 before it, that is 48. SetScrollPos
// holds the result to the layout's range.
void CComboUI::EnsureSelectedVisibleIn(CContainerUI* pLayout) {
    CControlUI* p = GetItemAt(m_iCurSel);
    if (p == nullptr || pLayout == nullptr) return;
    int y = 0;
    for (int i = 0; i < m_iCurSel; ++i)
        y += GetItemAt(i)->IsVisible() ? GetItemAt(i)->GetFixedHeight() : 0;
    pLayout->SetScrollPos(SIZE{0, y});
}

bool CComboUI::Add(CControlUI* pControl) {
    return AddAt(pControl, GetCount());
}

bool CComboUI::AddAt(CControlUI* pControl, int iIndex) {
    if (!CContainerUI::AddAt(pControl, iIndex)) return false;
    // Runs only once the container has accepted the item; a null control or an index outside 0 to
    // the count has been refused by then.
    AdoptListItem(this, *this, iIndex, m_iCurSel);
    return true;
}

bool CComboUI::Remove(CControlUI* pControl, bool bDoNotDestroy) {
    int i = GetItemIndex(pControl);
    return i >= 0 && RemoveAt(i, bDoNotDestroy);
}

// The index is tested before anything else, so a bad one leaves an open box open. The box must
// close before the item goes, or its layout would still list the removed control.
bool CComboUI::RemoveAt(int iIndex, bool bDoNotDestroy) {
    if (iIndex < 0 || iIndex >= GetCount()) return false;
    CloseDropDown();
    if (!CContainerUI::RemoveAt(iIndex, bDoNotDestroy)) return false;
    // Items behind the gap have moved down by one, so their stored indexes are renewed from iIndex
    // on, before a new selection is worked out.
    RenumberListItems(*this, iIndex);
    int next = SelectionAfterRemove(*this, m_iCurSel, iIndex);
    // Goes through SelectItem, so a replacement for the removed selection is reported with
    // "itemselect" as well. A negative value means there is nothing to select.
    if (next >= 0) SelectItem(next, false);
    return true;
}

// The selection is reset directly, so no "itemselect" is sent.
void CComboUI::RemoveAll() {
    CloseDropDown();
    m_iCurSel = -1;
    CContainerUI::RemoveAll();
}

bool CComboUI::SelectItem(int iIndex, bool bTakeFocus) {
    // Choosing the current item again succeeds without a redraw or a notification.
    if (iIndex == m_iCurSel) return true;
    // Kept for the notification: a change from 2 to 5 sends wParam 5 and lParam 2.
    int old = m_iCurSel;
    bool selected = ChangeListSelection(*this, m_iCurSel, iIndex);
    Invalidate();
    // A refused selection neither takes the focus nor notifies.
    if (!selected) return false;
    if (bTakeFocus) SetFocus();
    // The selection is made; nothing of the combo is touched after the handlers.
    if (m_pManager != nullptr)
        (void)m_pManager->SendNotify(this, L"itemselect", static_cast<WPARAM>(iIndex), old);
    return true;
}

void CComboUI::DoEvent(TEventUI& event) {
    // With the mouse disabled, mouse events go to the parent, and to the base class only when the
    // parent does not take them.
    if (!IsMouseEnabled() && IsMouseEvent(event)) {
        if (!PassMouseToParent(this, event)) CContainerUI::DoEvent(event);
        return;
    }
    if (TrackHotState(this, event, m_uButtonState)) return;
    switch (event.Type) {
        case UIEVENT_SETFOCUS:
        case UIEVENT_KILLFOCUS:
            CControlUI::DoEvent(event);
            return;
        case UIEVENT_BUTTONDOWN:
            if (IsEnabled()) {
                m_uButtonState |= UISTATE_PUSHED | UISTATE_CAPTURED;
                Invalidate();
                // Nothing may follow this call: a "dropdown" handler can remove the combo, as
                // Activate allows for.
                Activate();
            }
            return;
        case UIEVENT_BUTTONUP:
        case UIEVENT_PRESSCANCEL:
            if (m_uButtonState & UISTATE_CAPTURED) {
                m_uButtonState &= ~(UISTATE_PUSHED | UISTATE_CAPTURED);
                Invalidate();
            }
            return;
        // The arrows search from the neighbour of the selection, so Up with item 3 selected starts
        // at 2. Enter and Space open the box only while the focus mark is shown.
        case UIEVENT_KEYDOWN:
            if (event.wParam == win32::VK_UP)
                SelectItem(FindSelectableBackward(*this, m_iCurSel - 1), false);
            else if (event.wParam == win32::VK_DOWN)
                SelectItem(FindSelectableForward(*this, m_iCurSel + 1), false);
            else if ((event.wParam == win32::VK_RETURN || event.wParam == win32::VK_SPACE) &&
                     m_pManager != nullptr && m_pManager->IsFocusMarkShown())
                Activate();
            return;
        // Wheel turns and moves end here, changing no selection and reaching no base class.
        case UIEVENT_SCROLLWHEEL:
        case UIEVENT_MOUSEMOVE:
            return;
        default:
            CControlUI::DoEvent(event);
    }
}

// Takes design pixels and stores scaled ones, so GetDropBoxSize returns the scaled size.
void CComboUI::SetDropBoxSize(SIZE szDropBox) {
    m_szDropBox = CPaintManagerUI::ScaleSize(szDropBox);
}

void CComboUI::SetPos(RECT rc, bool bNeedInvalidate) {
    // The items are laid out by the drop-down window only.
    CControlUI::SetPos(rc, bNeedInvalidate);
}

CControlUI* CComboUI::FindControl(FINDCONTROLPROC Proc, void* pData, UINT uFlags) {
    if (uFlags & UIFIND_HITTEST) return CControlUI::FindControl(Proc, pData, uFlags);
    // Searches other than hit tests, such as one by name, still reach the items.
    return CContainerUI::FindControl(Proc, pData, uFlags);
}

void CComboUI::SetAttribute(std::wstring_view name, std::wstring_view value) {
    // Row settings are tried first; a name accepted there does not reach the combo's own list
    // below.
    if (SetItemAttribute(name, value)) return;
    if (name == L"dropbox"sv)
        m_sDropBoxAttributes = value;
    else if (name == L"dropboxsize"sv)
        SetDropBoxSize(ParseSize(value));
    else if (name == L"MosPopBoxBk"sv)
        m_sDropBoxMosaicFolder = value;
    else if (name == L"textpadding"sv)
        m_rcTextPadding = CPaintManagerUI::ScaleRect(ParseRect(value));
    else if (name == L"normalimage"sv)
        m_sNormalImage = value;
    else if (name == L"hotimage"sv)
        m_sHotImage = value;
    else if (name == L"pushedimage"sv)
        m_sPushedImage = value;
    else if (name == L"focusedimage"sv)
        m_sFocusedImage = value;
    else if (name == L"disabledimage"sv)
        m_sDisabledImage = value;
    else
        CContainerUI::SetAttribute(name, value);
}

// Skips the container's painting on purpose, since that would draw the items inside the closed
// combo.
void CComboUI::DoPaint(HDC hDC, const RECT& rcPaint) {
    CControlUI::DoPaint(hDC, rcPaint);
}

void CComboUI::PaintStatusImage(HDC hDC) {
    // The first state that has an image wins: disabled, pushed, hot, focused, then normal. A
    // pushed combo without a pushed image can thus still show the hot one.
    std::wstring* image = &m_sNormalImage;
    if (!IsEnabled() && !m_sDisabledImage.empty())
        image = &m_sDisabledImage;
    else if ((m_uButtonState & UISTATE_PUSHED) && !m_sPushedImage.empty())
        image = &m_sPushedImage;
    else if ((m_uButtonState & UISTATE_HOT) && !m_sHotImage.empty())
        image = &m_sHotImage;
    else if (IsFocused() && !m_sFocusedImage.empty())
        image = &m_sFocusedImage;
    // An image that cannot be drawn is forgotten, so that later paints do not try it again.
    if (!image->empty() && !DrawImage(hDC, *image)) image->clear();
}

void CComboUI::PaintText(HDC hDC) {
    // With nothing chosen the combo shows its own caption (its "text"), when it has one.
    std::wstring text = m_iCurSel >= 0 ? GetText() : m_sText;
    if (text.empty()) return;
    RECT rc{m_rcItem.left + m_rcTextPadding.left, m_rcItem.top + m_rcTextPadding.top,
            m_rcItem.right - m_rcTextPadding.right, m_rcItem.bottom - m_rcTextPadding.bottom};
    // The closed text uses the rows' font and colours, so the chosen item looks alike in the combo
    // and in the box.
    DWORD color = IsEnabled() ? m_ListInfo.dwTextColor : m_ListInfo.dwDisabledTextColor;
    CRenderEngine::DrawText(hDC, m_pManager, rc, text, color, m_ListInfo.nFont,
                            DT_SINGLELINE | DT_VCENTER);
}

}  // namespace DuiLib
