/*
 * Gives a control its drag attributes and, for layouts, a placeholder that follows the dragged
 * item. DoEvent turns the drag events into calls: a move is converted to client coordinates,
 * InsertionIndex turns the point into a child position, and ShowPlaceholder puts a temporary child
 * there. The placeholder is an ordinary child of the container, so indexes are counted with it in
 * place until it is removed.
 */
#include "duilib/DragControlUI.h"

#include <cairo.h>

#include <algorithm>

#include "duilib/ContainerUI.h"
#include "duilib/ControlUI.h"
#include "duilib/DialogBuilder_private.h"
#include "duilib/ListUI.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/UIUtils.h"
#include "win32/window.h"

namespace DuiLib {

using namespace std::string_view_literals;

namespace {
// Every drag base is the first base of a control.
CControlUI* Self(CDuiDragControlUI* p) {
    return static_cast<CControlUI*>(p);
}
}  // namespace

CDuiDragControlUI::~CDuiDragControlUI() {
    if (m_pDragImage != nullptr) cairo_surface_destroy(m_pDragImage);
}

void CDuiDragControlUI::SetDragImage(_cairo_surface* image) {
    // The new image is referenced before the old one is released, so setting the image already
    // held cannot free it in between.
    if (image != nullptr) cairo_surface_reference(image);
    if (m_pDragImage != nullptr) cairo_surface_destroy(m_pDragImage);
    m_pDragImage = image;
}

void CDuiDragControlUI::SetAttribute(std::wstring_view name, std::wstring_view value) {
    if (name == L"drag"sv)
        SetDragEnabled(value == L"true"sv);
    else if (name == L"drop"sv)
        SetDropEnabled(value == L"true"sv);
    else if (name == L"dropdata"sv)
        SetDropData(value);
    else if (name == L"autorespond"sv)
        SetAutoRespond(value == L"true"sv);
    else if (name == L"virtualctrlbkcolor"sv)
        SetVirtualCtrlBkColor(ParseColor(value));
    else if (name == L"virtualctrlpadding"sv)
        SetVirtualCtrlPadding(ParseRect(value));
    else if (name == L"virtualctrlsize"sv)
        SetVirtualCtrlSize(ParseSize(value));
    else if (name == L"dragshadowsize"sv)
        SetDragShadowSize(ParseSize(value));
    else if (name == L"dragshadowalpha"sv)
        SetDragShadowAlpha(static_cast<BYTE>(std::clamp(ParseInt(value), 0, 255)));
    else
        ++detail::t_nUnknownAttributes;
}

void CDuiDragControlUI::DoEvent(TEventUI& event) {
    // Events from another sender are ignored, and so is everything while automatic response is
    // off.
    if (event.pSender != Self(this) || !m_bAutoRespond) return;
    switch (event.Type) {
        case UIEVENT_DRAGENTER:
            OnDragEnter();
            break;
        case UIEVENT_DRAGOVER: {
            POINT pt{};
            // The point is copied before the conversion, so the sender's screen point stays
            // unchanged. Without a pointer the point is (0, 0).
            if (event.lParam != 0) pt = *reinterpret_cast<const POINT*>(event.lParam);
            CPaintManagerUI* pm = Self(this)->GetManager();
            if (pm != nullptr && pm->GetPaintWindow() != nullptr)
                win32::ScreenToClient(pm->GetPaintWindow(), &pt);
            OnDragOver(reinterpret_cast<CControlUI*>(event.wParam), pt.x, pt.y);
            break;
        }
        case UIEVENT_DRAGLEAVE:
            OnDragLeave();
            break;
        default:
            break;
    }
}

// Finds the child whose extent along the layout, padding included, holds the point, and compares
// the point with the middle. A child from 105 to 135 with padding 5 on both ends covers 100 to
// 140: 119 inserts before it, 120 after it. Hidden children are passed over but still count in the
// index.
int CDuiDragControlUI::InsertionIndex(int x, int y) {
    CControlUI* self = Self(this);
    bool vertical = self->GetInterface(L"VerticalLayout") != nullptr;
    if (!vertical && self->GetInterface(L"HorizontalLayout") == nullptr) return -1;
    auto* container = static_cast<CContainerUI*>(self->GetInterface(L"Container"));
    const RECT& rc = self->GetPos();
    int along = vertical ? y : x;
    int across = vertical ? x : y;
    // A point beside the layout, measured across its direction, means the end. Right and bottom
    // edges are exclusive.
    if (across < (vertical ? rc.left : rc.top) || across >= (vertical ? rc.right : rc.bottom))
        return container->GetCount();
    for (int i = 0; i < container->GetCount(); ++i) {
        CControlUI* child = container->GetItemAt(i);
        if (!child->IsVisible()) continue;
        const RECT& c = child->GetPos();
        RECT pad = child->GetPadding();
        int from = vertical ? c.top - pad.top : c.left - pad.left;
        int to = vertical ? c.bottom + pad.bottom : c.right + pad.right;
        if (along < from || along >= to) continue;
        return along >= (from + to) / 2 ? i + 1 : i;
    }
    // The point lies in a gap between children, or before or after all of them.
    return container->GetCount();
}

void CDuiDragControlUI::OnDragOver(CControlUI*, int x, int y) {
    int index = InsertionIndex(x, y);
    if (index >= 0) ShowPlaceholder(index);
}

void CDuiDragControlUI::OnDragLeave() {
    CControlUI* self = Self(this);
    if (self->GetInterface(L"VerticalLayout") != nullptr ||
        self->GetInterface(L"HorizontalLayout") != nullptr)
        ShowPlaceholder(-1);
}

// In a list the placeholder is a list element and the list's selection is cleared.
void CDuiDragControlUI::ShowPlaceholder(int index) {
    auto* container = static_cast<CContainerUI*>(Self(this)->GetInterface(L"Container"));
    if (container == nullptr) return;
    if (m_pPlaceholder != nullptr) {
        int own = container->GetItemIndex(m_pPlaceholder);
        // Both sides of the placeholder are the same place. With it at 2, indexes 2 and 3 change
        // nothing, which spares a removal and a new layout on each move.
        if (index != -1 && (index == own || index == own + 1)) return;
        CControlUI* old = m_pPlaceholder;
        // The field is cleared first, so it does not name the old control while the container
        // removes it. With the placeholder at 1, a requested index 3 becomes 2 once it is gone.
        m_pPlaceholder = nullptr;
        container->Remove(old);
        // The index was counted with the placeholder in place.
        if (index > own) --index;
    }
    if (index == -1) return;
    auto* list = static_cast<CListUI*>(Self(this)->GetInterface(L"List"));
    CControlUI* placeholder = list != nullptr ? new CListContainerElementUI : new CControlUI;
    // Indexes at or past the end append; this also covers the child count that InsertionIndex
    // returns.
    if (index >= container->GetCount())
        container->Add(placeholder);
    else
        container->AddAt(placeholder, index);
    placeholder->SetFixedWidth(m_szPlaceholder.cx);
    placeholder->SetFixedHeight(m_szPlaceholder.cy);
    placeholder->SetBkColor(m_dwPlaceholderColor);
    placeholder->SetPadding(m_rcPlaceholderPadding);
    m_pPlaceholder = placeholder;
    if (list != nullptr) list->SelectItem(-1);
}

}  // namespace DuiLib
