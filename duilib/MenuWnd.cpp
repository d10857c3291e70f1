/*
 * Builds a menu from XML, sizes it to its items and opens it as a pop-up that passes item clicks
 * to its owner's paint manager. Init does the work in a fixed order: load, build the control tree,
 * measure, place, open; the tree joins the window's own paint manager while the window is being
 * created. Create the object with new, because a failed Init deletes it and the caller must not
 * touch it after false. The owner's manager is kept as a bare pointer and used again at the click.
 */
#include "duilib/MenuWnd.h"

#include <algorithm>

#include "duilib/DialogBuilder.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/RenderEngine.h"
#include "win32/input.h"

namespace DuiLib {

using namespace std::string_view_literals;

namespace {
// Makes the two tags of this module known to the builder; null means that the tag is none of them.
class MenuBuilderCallback : public IDialogBuilderCallback {
public:
    CControlUI* CreateControl(std::wstring_view tag) override {
        if (tag == L"Menu"sv) return new CMenuUI;
        if (tag == L"MenuElement"sv) return new CMenuElementUI;
        return nullptr;
    }
};

constexpr int kDefaultItemHeight = 32;
constexpr int kDefaultWidth = 160;
}  // namespace

// These looks are defaults: Init applies the attributes of a bare menu after construction, so the
// layout can replace them. The side paddings also count in the width that Init measures.
CMenuUI::CMenuUI() {
    SetBkColor(0xFFFFFFFF);
    SetBorderColor(0xFFB0BEC5);
    SetBorderSize(1);
    m_ListInfo.dwHotBkColor = 0xFFE3F2FD;
    m_ListInfo.dwSelectedBkColor = 0xFFBBDEFB;
    m_ListInfo.rcTextPadding = RECT{10, 0, 10, 0};
}

// Init casts the returned void pointer straight to CMenuUI, so this must return exactly that type.
void* CMenuUI::GetInterface(std::wstring_view name) {
    if (name == L"Menu"sv) return this;
    return CListUI::GetInterface(name);
}

CMenuElementUI::CMenuElementUI() {
    m_cxyFixed.cy = CPaintManagerUI::ScaleY(kDefaultItemHeight);
}

// Notify uses this name to tell menu items from other senders.
void* CMenuElementUI::GetInterface(std::wstring_view name) {
    if (name == L"MenuElement"sv) return this;
    return CListLabelElementUI::GetInterface(name);
}

bool CMenuWnd::Init(std::wstring_view xml, POINT point, CPaintManagerUI* pOwnerManager,
                    DWORD dwAlignment) {
    m_pOwnerManager = pOwnerManager;
    HWND owner = pOwnerManager ? pOwnerManager->GetPaintWindow() : nullptr;
    MenuBuilderCallback callback;
    CDialogBuilder builder;
    CControlUI* root = nullptr;
    CMarkup& markup = *builder.GetMarkup();
    // Without an owner window nothing is loaded. Only a '<' as the very first character marks XML
    // text; text that starts with a space or a line break is taken as a file name.
    bool loaded =
        owner != nullptr &&
        (!xml.empty() && xml.front() == L'<' ? markup.Load(xml) : markup.LoadFromFile(xml));
    CMarkupNode top = loaded ? markup.GetRoot() : CMarkupNode();
    if (top.IsValid() && top.GetName() == L"Menu"sv) {
        // A bare menu: the root element is the menu itself.
        root = new CMenuUI;
        root->SetManager(&m_pm, nullptr, false);
        for (int i = 0; i < top.GetAttributeCount(); ++i)
            root->SetAttribute(top.GetAttributeName(i), top.GetAttributeValue(i));
        builder.Parse(top, root, &m_pm, &callback);
    } else if (top.IsValid()) {
        // A "Window" layout holding the "Menu".
        root = builder.Create(&callback, &m_pm);
    }
    // The root is asked by name, since the builder may return some other control; that gives null
    // and ends in the failure path.
    m_pMenu = root ? static_cast<CMenuUI*>(root->GetInterface(L"Menu")) : nullptr;
    if (m_pMenu == nullptr) {
        delete root;
        delete this;
        return false;
    }
    // The menu's size: its fixed size, or the widest item's text and the items' heights.
    int cx = m_pMenu->GetFixedWidth();
    int cy = m_pMenu->GetFixedHeight();
    int itemsHeight = 0, textWidth = 0;
    TListInfoUI* info = m_pMenu->GetListInfo();
    for (int i = 0; i < m_pMenu->GetCount(); ++i) {
        CControlUI* item = m_pMenu->GetItemAt(i);
        if (!item->IsVisible()) continue;
        itemsHeight += item->GetFixedHeight() > 0 ? item->GetFixedHeight() : kDefaultItemHeight;
        SIZE text =
            CRenderEngine::GetTextSize(nullptr, &m_pm, item->GetText(), info->nFont, DT_SINGLELINE);
        textWidth = std::max<int>(textWidth,
                                  text.cx + info->rcTextPadding.left + info->rcTextPadding.right);
    }
    // A width fixed by the layout wins; otherwise the default is the lower bound. With a scaled
    // default of 160, a widest text of 180 and paddings of 10 and 10 give 200.
    if (cx <= 0) cx = std::max(CPaintManagerUI::ScaleX(kDefaultWidth), textWidth);
    if (cy <= 0) cy = std::max(1, itemsHeight);
    RECT rc{point.x, point.y, point.x + cx, point.y + cy};
    // With the point at x 300 and a width of 160, the menu spans 140 to 300. The bottom case keeps
    // the left and right edges found here, so both flags combine. Left and top need no test, being
    // the starting rectangle.
    if (dwAlignment & eMenuAlignment_Right) rc = RECT{point.x - cx, rc.top, point.x, rc.bottom};
    if (dwAlignment & eMenuAlignment_Bottom) rc = RECT{rc.left, point.y - cy, rc.right, point.y};
    int screenCx = win32::GetSystemMetrics(win32::SM_CXSCREEN);
    int screenCy = win32::GetSystemMetrics(win32::SM_CYSCREEN);
    // The shift that brings an overhanging edge back: a right edge of 850 on a screen 800 wide
    // gives -50, a left edge of -30 gives 30.
    int dx = rc.right > screenCx ? screenCx - rc.right : (rc.left < 0 ? -rc.left : 0);
    int dy = rc.bottom > screenCy ? screenCy - rc.bottom : (rc.top < 0 ? -rc.top : 0);
    // The tree is attached when the window is created (WM_CREATE).
    if (!OpenAt(owner, win32::WS_EX_TOOLWINDOW | win32::WS_EX_TOPMOST, rc.left + dx, rc.top + dy,
                cx, cy)) {
        // Creation may fail after the tree was attached; m_pm then has it as its root and it must
        // not be deleted here as well.
        if (m_pm.GetRoot() != root) delete root;
        delete this;
        return false;
    }
    return true;
}

void CMenuWnd::Notify(TNotifyUI& msg) {
    if (msg.sType != L"itemclick"sv || msg.pSender == nullptr) return;
    if (msg.pSender->GetInterface(L"MenuElement") == nullptr) return;
    // The owner window's logics handle the item; the menu goes away after them.
    // The menu closes whatever became of the item.
    if (m_pOwnerManager != nullptr) (void)m_pOwnerManager->SendNotify(msg.pSender, L"click");
    // Closing comes after the notification, so that the handlers still find the item and its menu
    // in place.
    Close();
}

}  // namespace DuiLib
