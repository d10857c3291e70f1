// The window-independent half of the paint manager: settings, resources, the control
// registry, notifications, layout and painting. Message handling is in
// PaintManagerMessages.cpp.
#include "duilib/PaintManagerUI.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "duilib/ContainerUI.h"
#include "duilib/ControlUI.h"
#include "duilib/DueUntilSeen.h"
#include "duilib/OptionUI.h"
#include "duilib/Resource.h"
#include "duilib/UIUtils.h"
#include "win32/clock.h"

namespace DuiLib {

using namespace std::string_view_literals;

namespace {
// Process-wide settings, written at start-up on the UI thread.
void* g_hInstance = nullptr;
// SetLayoutScale writes these three together. While g_bScaled is false both factors are 1.0, so
// GetScaleX and GetScaleY can be used without asking IsLayoutScaled first.
bool g_bScaled = false;
double g_fScaleX = 1.0;
double g_fScaleY = 1.0;
// Used by AddCase to create a manager's case manager on first need. While it is null, AddCase
// fails unless the manager already has one.
ICaseManagerUI* (*g_caseFactory)() = nullptr;

CControlUI* FindByName(CControlUI* p, void* data) {
    return p->GetName() == *static_cast<std::wstring_view*>(data) ? p : nullptr;
}
CControlUI* FindAny(CControlUI* p, void*) {
    return p;
}

// Search state passed through the void pointer of FindByClass. With a null list, index picks one
// match; with a list, index is ignored and the matches are gathered.
struct ClassQuery {
    std::wstring_view cls;
    int index;
    std::vector<CControlUI*>* all;
};
CControlUI* FindByClass(CControlUI* p, void* data) {
    auto* q = static_cast<ClassQuery*>(data);
    if (p->GetClass() != q->cls) return nullptr;
    // Returning null even for a match keeps the search going, so that the list receives the later
    // matches as well.
    if (q->all != nullptr) {
        q->all->push_back(p);
        return nullptr;
    }
    // The index counts down over the matches. For index 1 the first match sees 1 and is passed
    // over, leaving 0, and the second match is returned.
    return q->index-- == 0 ? p : nullptr;
}

// Visits every control of a subtree.
template <typename F>
void ForEachControl(CControlUI* p, F&& f) {
    if (p == nullptr) return;
    // The parent comes before its children and is still used after the call, so f must not delete
    // the control it is given.
    f(p);
    if (auto* c = static_cast<IContainerUI*>(p->GetInterface(L"IContainer")))
        for (int i = 0; i < c->GetCount(); ++i) ForEachControl(c->GetItemAt(i), f);
}

// Climbs the parent links from p instead of searching below root, so the cost is the depth of p. A
// null p gives false, which lets callers pass unset pointers such as m_pFocus directly.
bool IsInSubtree(CControlUI* p, CControlUI* root) {
    for (; p != nullptr; p = p->GetParent())
        if (p == root) return true;
    return false;
}

// Refuses null and duplicates with false. New items go to the end, so a list keeps its order of
// registration.
template <typename T>
bool AddUnique(std::vector<T*>& list, T* item) {
    if (item == nullptr || std::find(list.begin(), list.end(), item) != list.end()) return false;
    list.push_back(item);
    return true;
}

// Takes out the pointer only; the item itself is not deleted. The order of the remaining items is
// kept.
template <typename T>
bool RemoveItem(std::vector<T*>& list, T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}
}  // namespace

// The default font is sized with the scale in force now: 12 becomes 18 at a vertical factor of
// 1.5. A later SetLayoutScale does not resize it.
CPaintManagerUI::CPaintManagerUI() {
    m_defaultFont.sFontName = L"微软雅黑";
    m_defaultFont.iSize = ScaleY(12);
    CRenderEngine::CreateFontDesc(m_defaultFont);
}

// The order matters: ReleaseRoot may only queue the tree if a dispatch is still counted, so the
// queue is flushed after it. ReleaseRoot also returns early without a root, hence the separate
// ForgetAllNames, which clears the links of controls that were registered outside a root tree.
CPaintManagerUI::~CPaintManagerUI() {
    for (CDueUntilSeenUI* pDue : m_dueUntilSeen) pDue->Forget();
    m_dueUntilSeen.clear();
    RemoveAllTimers();
    ReleaseRoot();
    FlushDelayedCleanup();
    ForgetAllNames();
    RemoveItem(Managers(), this);
    if (m_pSurface) cairo_surface_destroy(m_pSurface);
}

void CPaintManagerUI::AddDueUntilSeen(CDueUntilSeenUI* pDue) {
    (void)AddUnique(m_dueUntilSeen, pDue);
}

void CPaintManagerUI::RemoveDueUntilSeen(CDueUntilSeenUI* pDue) {
    (void)RemoveItem(m_dueUntilSeen, pDue);
}

// --- process-wide settings ---------------------------------------------------------

void CPaintManagerUI::SetInstance(void* hInstance) {
    g_hInstance = hInstance;
}
void* CPaintManagerUI::GetInstance() {
    return g_hInstance;
}
void CPaintManagerUI::SetResourcePath(std::wstring_view path) {
    CResource::SetResourcePath(path);
}
std::wstring CPaintManagerUI::GetResourcePath() {
    return CResource::GetResourcePath();
}
void CPaintManagerUI::SetResourceZip(std::wstring_view name) {
    CResource::SetResourceZip(name);
}
std::wstring CPaintManagerUI::GetResourceZip() {
    return CResource::GetResourceZip();
}

void CPaintManagerUI::SetLayoutScale(bool bOn, double fScaleX, double fScaleY) {
    // Scaling is on only if both factors are positive. A call with true, 1.5 and 0 therefore turns
    // it off for both axes and leaves the factors at 1.0.
    g_bScaled = bOn && fScaleX > 0 && fScaleY > 0;
    g_fScaleX = g_bScaled ? fScaleX : 1.0;
    g_fScaleY = g_bScaled ? fScaleY : 1.0;
}

bool CPaintManagerUI::IsLayoutScaled() {
    return g_bScaled;
}
double CPaintManagerUI::GetScaleX() {
    return g_fScaleX;
}
double CPaintManagerUI::GetScaleY() {
    return g_fScaleY;
}
// Truncated towards zero, as the integer geometry of the skin always was.
int CPaintManagerUI::ScaleX(int x) {
    // At a factor of 1.25, 5 gives 6.25 and so 6, while -5 gives -6. Without scaling the value
    // skips the floating-point step.
    return g_bScaled ? static_cast<int>(x * g_fScaleX) : x;
}
int CPaintManagerUI::ScaleY(int y) {
    return g_bScaled ? static_cast<int>(y * g_fScaleY) : y;
}
RECT CPaintManagerUI::ScaleRect(RECT rc) {
    // Each edge is scaled on its own, so a width can differ from the same width scaled directly.
    // At 1.5, edges 1 and 2 become 1 and 3, a width of 2, while ScaleX(1) is 1.
    return RECT{ScaleX(rc.left), ScaleY(rc.top), ScaleX(rc.right), ScaleY(rc.bottom)};
}
SIZE CPaintManagerUI::ScaleSize(SIZE sz) {
    return SIZE{ScaleX(sz.cx), ScaleY(sz.cy)};
}

void CPaintManagerUI::SetCaseManagerFactory(ICaseManagerUI* (*factory)()) {
    g_caseFactory = factory;
}

std::vector<CPaintManagerUI*>& CPaintManagerUI::Managers() {
    // Created on first use, so it does not depend on the order in which static objects of
    // different source files are set up.
    static std::vector<CPaintManagerUI*> managers;
    return managers;
}

std::vector<CPaintManagerUI*> CPaintManagerUI::GetPaintManagers() {
    // Hands out a copy, so a caller can walk it while managers come and go. The pointers in it are
    // not kept alive by that.
    return Managers();
}

// --- the window -------------------------------------------------------------------

bool CPaintManagerUI::AttachDialog(CControlUI* pControl) {
    if (pControl == nullptr) return false;
    ReleaseRoot();
    m_pRoot = pControl;
    // These flags describe the tree rather than the window, so each new root starts with them
    // reset.
    m_bUpdateNeeded = true;
    m_bFirstLayout = true;
    m_bWindowInitSent = false;
    // Runs after ReleaseRoot has emptied the name registry, so names of the new tree cannot be
    // chained behind those of the old one.
    bool ok = InitControls(pControl);
    Invalidate(ClientRect());
    return ok;
}

void CPaintManagerUI::ReleaseRoot() {
    if (m_pRoot == nullptr) return;
    CControlUI* root = m_pRoot;
    // Done while m_pRoot still points at the tree, so whatever is told of the removal can still
    // look controls up. The pointer is cleared before the delete, and the control destructors then
    // find no root.
    ReapObjects(root);
    m_pRoot = nullptr;
    ForgetAllNames();
    m_optionGroups.clear();
    // Inside a dispatch a handler of one of these controls may still be on the call stack, so the
    // delete has to wait.
    if (m_nDispatchDepth > 0)
        m_aDelayedCleanup.push_back(root);
    else
        delete root;
}

void CPaintManagerUI::SetInitSize(int cx, int cy) {
    // Like the setters below, this takes unscaled skin units and stores scaled ones. The stored
    // value stays as it is if the scale changes afterwards.
    m_szInitWindowSize = ScaleSize(SIZE{cx, cy});
}
void CPaintManagerUI::SetSizeBox(RECT rc) {
    m_rcSizeBox = ScaleRect(rc);
}
void CPaintManagerUI::SetCaptionRect(RECT rc) {
    m_rcCaption = ScaleRect(rc);
}
void CPaintManagerUI::SetRoundCorner(int cx, int cy) {
    m_szRoundCorner = ScaleSize(SIZE{cx, cy});
}
void CPaintManagerUI::SetMinInfo(int cx, int cy) {
    m_szMinWindow = ScaleSize(SIZE{cx, cy});
}
void CPaintManagerUI::SetMaxInfo(int cx, int cy) {
    m_szMaxWindow = ScaleSize(SIZE{cx, cy});
}

void CPaintManagerUI::SetWindowAttribute(std::wstring_view name, std::wstring_view value) {
    // Names are compared exactly, including case, and an unknown name is ignored without notice.
    // Sizes and rectangles go through the setters, which scale them once; colours are stored as
    // parsed.
    if (name == L"size"sv) {
        SIZE s = ParseSize(value);
        SetInitSize(s.cx, s.cy);
    } else if (name == L"sizebox"sv) {
        SetSizeBox(ParseRect(value));
    } else if (name == L"caption"sv) {
        SetCaptionRect(ParseRect(value));
    } else if (name == L"roundcorner"sv) {
        SIZE s = ParseSize(value);
        SetRoundCorner(s.cx, s.cy);
    } else if (name == L"mininfo"sv) {
        SIZE s = ParseSize(value);
        SetMinInfo(s.cx, s.cy);
    } else if (name == L"maxinfo"sv) {
        SIZE s = ParseSize(value);
        SetMaxInfo(s.cx, s.cy);
    } else if (name == L"disabledfontcolor"sv) {
        m_dwDefaultDisabledColor = ParseColor(value);
    } else if (name == L"defaultfontcolor"sv) {
        m_dwDefaultFontColor = ParseColor(value);
    } else if (name == L"linkfontcolor"sv) {
        m_dwDefaultLinkFontColor = ParseColor(value);
    } else if (name == L"selectedcolor"sv) {
        m_dwDefaultSelectedBkColor = ParseColor(value);
    } else if (name == L"focusmarkcolor"sv) {
        m_dwFocusMarkColor = ParseColor(value);
    }
}

void CPaintManagerUI::PaintTo(HDC hDC, const RECT& rcClient, const RECT& rcPaint) {
    if (m_pRoot == nullptr || hDC == nullptr) return;
    // Positions must be settled before the root paints, because painting uses them.
    UpdateLayout(rcClient);
    cairo_save(hDC);
    // Cairo wants an origin and a size, so the edges are converted: left 10 and right 110 give a
    // width of 100.
    cairo_rectangle(hDC, rcPaint.left, rcPaint.top, rcPaint.right - rcPaint.left,
                    rcPaint.bottom - rcPaint.top);
    cairo_clip(hDC);
    m_pRoot->DoPaint(hDC, rcPaint);
    // A second pass over the finished tree, so what it draws lies above everything from DoPaint.
    m_pRoot->DoPostPaint(hDC, rcPaint);
    // Drops the clip set above; otherwise later drawing on the same context would stay confined to
    // rcPaint.
    cairo_restore(hDC);
}

void CPaintManagerUI::EnsureSurface(int cx, int cy) {
    // A window can have an empty client area. One pixel is the least, so the surface always has a
    // drawable size.
    cx = std::max(1, cx);
    cy = std::max(1, cy);
    if (m_pSurface != nullptr && cairo_image_surface_get_width(m_pSurface) == cx &&
        cairo_image_surface_get_height(m_pSurface) == cy)
        return;
    if (m_pSurface) cairo_surface_destroy(m_pSurface);
    m_pSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cx, cy);
    // A new surface starts out blank, so nothing of the earlier picture can be kept and the whole
    // area has to be painted again.
    m_rcInvalid = RECT{0, 0, cx, cy};
}

// --- fonts, images, defaults -------------------------------------------------------

int CPaintManagerUI::AddFont(int id, std::wstring_view name, int nSize, bool bBold, bool bUnderline,
                             bool bItalic) {
    // A negative id asks for the next free one above those used so far.
    if (id < 0) id = m_nNextFontId;
    auto font = std::make_unique<TFontInfo>();
    font->sFontName = name;
    font->iSize = ScaleY(nSize);
    font->bBold = bBold;
    font->bUnderline = bUnderline;
    font->bItalic = bItalic;
    CRenderEngine::CreateFontDesc(*font);
    // Reusing an id destroys the font stored there, and with it the target of pointers GetFontInfo
    // returned for that id.
    m_fonts[id] = std::move(font);
    // Keeps automatic ids clear of explicit ones. After an explicit 7 the next automatic id is 8,
    // and a later explicit 3 does not lower it.
    m_nNextFontId = std::max(m_nNextFontId, id + 1);
    return id;
}

void CPaintManagerUI::SetDefaultFont(std::wstring_view name, int nSize, bool bBold, bool bUnderline,
                                     bool bItalic) {
    m_defaultFont.sFontName = name;
    m_defaultFont.iSize = ScaleY(nSize);
    m_defaultFont.bBold = bBold;
    m_defaultFont.bUnderline = bUnderline;
    m_defaultFont.bItalic = bItalic;
    CRenderEngine::CreateFontDesc(m_defaultFont);
}

void CPaintManagerUI::CopyFontsFrom(CPaintManagerUI& other) {
    // Without this check, clearing m_fonts below would also empty the source.
    if (&other == this) return;
    // Copies the description field by field and has CreateFontDesc build this manager's own font
    // data, so the two managers share none and either can go first.
    auto copy = [](const TFontInfo& from, TFontInfo& to) {
        to.sFontName = from.sFontName;
        to.iSize = from.iSize;  // already scaled by the other manager
        to.bBold = from.bBold;
        to.bUnderline = from.bUnderline;
        to.bItalic = from.bItalic;
        CRenderEngine::CreateFontDesc(to);
    };
    m_fonts.clear();
    for (const auto& [id, font] : other.m_fonts) {
        auto mine = std::make_unique<TFontInfo>();
        copy(*font, *mine);
        m_fonts[id] = std::move(mine);
    }
    // Carried over so that a later automatic id does not replace one of the copied fonts.
    m_nNextFontId = other.m_nNextFontId;
    copy(other.m_defaultFont, m_defaultFont);
}

TFontInfo* CPaintManagerUI::GetFontInfo(int index) {
    auto it = m_fonts.find(index);
    // An unknown id falls back to the default font, so callers need no null check. The manager
    // keeps ownership of the result.
    return it == m_fonts.end() ? &m_defaultFont : it->second.get();
}

const TImageInfo* CPaintManagerUI::GetImage(std::wstring_view name) {
    // Looks only among images already loaded; GetImageEx is the one that loads.
    auto it = m_images.find(name);
    return it == m_images.end() ? nullptr : it->second.get();
}

const TImageInfo* CPaintManagerUI::GetImageEx(std::wstring_view name, std::wstring_view type,
                                              DWORD dwMask, bool bReload) {
    if (name.empty()) return nullptr;
    auto it = m_images.find(name);
    // The name alone is the key. For an image already held, type and dwMask have no effect unless
    // bReload is set.
    if (it != m_images.end() && !bReload) return it->second.get();
    std::unique_ptr<TImageInfo> image = CRenderEngine::LoadImageFile(name, dwMask);
    // A failed reload leaves the earlier image in place and returns it; a failed first load gives
    // null and stores nothing, so the next call tries again.
    if (image == nullptr) return it == m_images.end() ? nullptr : it->second.get();
    image->sResType = type;
    std::unique_ptr<TImageInfo>& slot =
        it != m_images.end() ? it->second : m_images[std::wstring(name)];
    // On a reload this destroys the earlier image, so pointers to it must not be used any more.
    slot = std::move(image);
    return slot.get();
}

bool CPaintManagerUI::RemoveImage(std::wstring_view name) {
    auto it = m_images.find(name);
    if (it == m_images.end()) return false;
    // The image is owned by the map and dies here, so pointers obtained from GetImage or
    // GetImageEx become invalid.
    m_images.erase(it);
    return true;
}

void CPaintManagerUI::RemoveAllImages() {
    m_images.clear();
}

void CPaintManagerUI::AddDefaultAttributeList(std::wstring_view controlName,
                                              std::wstring_view attrList) {
    // A second list for the same control name replaces the first; the two are not merged.
    m_defaultAttrs[std::wstring(controlName)] = attrList;
}

std::wstring CPaintManagerUI::GetDefaultAttributeList(std::wstring_view controlName) const {
    auto it = m_defaultAttrs.find(controlName);
    return it == m_defaultAttrs.end() ? std::wstring() : it->second;
}

// --- controls ----------------------------------------------------------------------

bool CPaintManagerUI::InitControls(CControlUI* pControl, CControlUI* pParent) {
    if (pControl == nullptr) return false;
    // Without an explicit parent the control keeps the one it has.
    pControl->SetManager(this, pParent ? pParent : pControl->GetParent(), true);
    // The whole subtree is registered, so a container built elsewhere becomes searchable by name
    // in one call. Repeating the call is harmless, since RegisterName skips controls this manager
    // already holds.
    ForEachControl(pControl, [this](CControlUI* p) { RegisterName(p); });
    return true;
}

void CPaintManagerUI::RegisterName(CControlUI* p) {
    const std::wstring& name = p->GetName();
    if (name.empty()) return;
    // A control carries links for one registry only. The second manager therefore records it in
    // m_otherNames and leaves the links of the first alone.
    if (const TControlNameEntry* held = p->m_pNameEntry) {
        // A control registered before keeps its place.
        if (held->pManager == this) return;
        // Registered with another manager as well: kept aside here.
        auto [place, added] = m_otherNameOf.try_emplace(p);
        // The iterator is stored so that ReapObjects can later erase exactly this control's
        // record, even if others share its name. A control already noted here is not added again.
        if (added) place->second = m_otherNames.emplace(name, p);
        return;
    }
    auto it = m_names.find(std::wstring_view(name));
    if (it == m_names.end()) {
        it = m_names.try_emplace(name).first;
        it->second.pManager = this;
        // Points at the key inside the map node, as the controls point at the entry. Both hold
        // only as long as the node does, so a node may go only once no control refers to it.
        it->second.pName = &it->first;
    }
    TControlNameEntry& entry = it->second;
    // Controls of one name form a doubly linked list threaded through the controls themselves. New
    // ones go to the tail, so pFirst is the earliest: with A and then B under one name,
    // FindControl gives A, and gives B once A is forgotten.
    p->m_pNameEntry = &entry;
    p->m_pNamePrev = entry.pLast;
    p->m_pNameNext = nullptr;
    if (entry.pLast != nullptr)
        entry.pLast->m_pNameNext = p;
    else
        entry.pFirst = p;
    entry.pLast = p;
}

void CPaintManagerUI::ForgetName(CControlUI* p) {
    // The entry leads to the right list and manager, so unlinking needs no search and does not
    // depend on which manager makes the call.
    TControlNameEntry* entry = p->m_pNameEntry;
    if (entry == nullptr) return;
    if (p->m_pNamePrev != nullptr)
        p->m_pNamePrev->m_pNameNext = p->m_pNameNext;
    else
        entry->pFirst = p->m_pNameNext;
    if (p->m_pNameNext != nullptr)
        p->m_pNameNext->m_pNamePrev = p->m_pNamePrev;
    else
        entry->pLast = p->m_pNamePrev;
    p->m_pNameEntry = nullptr;
    p->m_pNamePrev = nullptr;
    p->m_pNameNext = nullptr;
    // An entry without controls is removed, otherwise FindControl would find it and return its
    // null pFirst instead of searching further.
    if (entry->pFirst == nullptr) {
        auto& names = entry->pManager->m_names;
        // Looks up the name as it was registered, not the control's present name, which may have
        // changed since.
        names.erase(names.find(std::wstring_view(*entry->pName)));
    }
}

void CPaintManagerUI::ForgetAllNames() {
    for (auto& [name, entry] : m_names) {
        for (CControlUI* p = entry.pFirst; p != nullptr;) {
            // Read before the links are cleared, or the walk would end after the first control.
            CControlUI* next = p->m_pNameNext;
            p->m_pNameEntry = nullptr;
            p->m_pNamePrev = nullptr;
            p->m_pNameNext = nullptr;
            p = next;
        }
    }
    // Only now may the nodes go, since the loop above has cleared the controls' pointers into
    // them. The registered controls must still exist when this is called.
    m_names.clear();
    m_otherNames.clear();
    m_otherNameOf.clear();
}

void CPaintManagerUI::ReapObjects(CControlUI* pControl) {
    if (pControl == nullptr) return;
    // Told first, while the manager's own references to the subtree are still intact.
    if (IQueuedMessageHookUI* hook = QueuedMessageHook()) hook->OnControlRemoved(pControl);
    // Cleared before DropPressOn is reached, so that call does not go on to CancelHeldPress for a
    // control that is being removed.
    if (IsInSubtree(m_pEventClick, pControl)) m_pEventClick = nullptr;
    // If the list itself goes, the pending press has no meaning left and is reset whole. If only
    // the pressed control goes, DropPressOn clears that part and keeps the rest.
    if (IsInSubtree(m_pendingPress.pList, pControl))
        m_pendingPress = {};
    else
        DropPressOn(pControl);
    if (IsInSubtree(m_pEventHover, pControl)) m_pEventHover = nullptr;
    if (IsInSubtree(m_pFocus, pControl)) m_pFocus = nullptr;
    // Clears what is kept for each single control: timers, names and group membership. Nothing is
    // deleted here; the callers do that afterwards.
    ForEachControl(pControl, [this](CControlUI* p) {
        KillTimer(p);
        // A name held by another manager is left alone, as that registry is not this one's to
        // change.
        if (p->m_pNameEntry != nullptr && p->m_pNameEntry->pManager == this) ForgetName(p);
        if (!m_otherNameOf.empty()) {
            if (auto it = m_otherNameOf.find(p); it != m_otherNameOf.end()) {
                m_otherNames.erase(it->second);
                m_otherNameOf.erase(it);
            }
        }
        for (auto& [group, members] : m_optionGroups) RemoveItem(members, p);
    });
}

TShownLook TShownLook::Of(CControlUI* pControl) {
    TShownLook look;
    // No control gives the default look, which lets callers compare without a special case.
    if (pControl == nullptr) return look;
    look.strText = pControl->GetText();
    look.strMeaning = pControl->GetPressMeaning();
    // Only a control that offers the Option interface has a selected state; for others bSelected
    // keeps its default.
    if (auto* option = static_cast<COptionUI*>(pControl->GetInterface(L"Option")))
        look.bSelected = option->IsSelected();
    look.bVisible = pControl->IsVisible();
    return look;
}

void CPaintManagerUI::DropPressOn(CControlUI* pControl) {
    if (pControl == nullptr) return;
    if (IQueuedMessageHookUI* hook = QueuedMessageHook()) hook->OnPressDropped(pControl);
    if (IsInSubtree(m_pEventClick, pControl)) CancelHeldPress();
    if (!IsInSubtree(m_pendingPress.pControl, pControl)) return;
    // pList is kept: the press is still pending there, but no longer belongs to a particular
    // control.
    m_pendingPress.pControl = nullptr;
    m_pendingPress.bDragSource = false;
}

void CPaintManagerUI::AddDelayedCleanup(CControlUI* pControl) {
    if (pControl == nullptr) return;
    // The manager lets go of the control at once, even if the delete below has to wait. The caller
    // gives up ownership either way.
    ReapObjects(pControl);
    // True when no dispatch is running beyond those already open when the innermost nested loop
    // began.
    const bool bAtLoopLevel =
        !m_loopFloors.empty() && m_nDispatchDepth == m_loopFloors.back().nDepth;
    // Handlers from before the loop cannot hold a control created inside it, so such a control may
    // go at once. For a loop begun at depth 2 with serial 100, a control with serial 101 dropped
    // at depth 2 is deleted, while one with serial 90 waits.
    if (m_nDispatchDepth > 0 && !(bAtLoopLevel && IsLoopBorn(pControl)))
        m_aDelayedCleanup.push_back(pControl);
    else
        delete pControl;
}

bool CPaintManagerUI::IsLoopBorn(CControlUI* pControl) const {
    if (m_loopFloors.empty()) return false;
    const uint64_t nFloor = m_loopFloors.back().nSerial;
    bool bBorn = true;
    ForEachControl(pControl, [&bBorn, nFloor](CControlUI* p) {
        // One older control anywhere in the subtree is enough to make the whole of it wait,
        // because deleting the top control would take that one along.
        if (p->GetSerial() <= nFloor) bBorn = false;
    });
    return bBorn;
}

void CPaintManagerUI::FlushLoopBorn() {
    // What waited before the loop began is older than it: only the rest is looked at.
    const size_t nFrom = std::min(m_loopFloors.back().nDelayedBefore, m_aDelayedCleanup.size());
    std::vector<CControlUI*> batch;
    // Needs an open loop, since it reads the last floor. With two controls queued before the loop
    // and five now, only the last three are examined. The predicate also collects the pointers, as
    // remove_if does not preserve those it drops.
    const auto kept = std::remove_if(m_aDelayedCleanup.begin() + static_cast<std::ptrdiff_t>(nFrom),
                                     m_aDelayedCleanup.end(), [this, &batch](CControlUI* p) {
                                         if (!IsLoopBorn(p)) return false;
                                         batch.push_back(p);
                                         return true;
                                     });
    m_aDelayedCleanup.erase(kept, m_aDelayedCleanup.end());
    // Deleted only after the queue is consistent again, because a destructor may queue further
    // controls.
    for (CControlUI* p : batch) delete p;
}

namespace {
uint64_t g_nLastLoopId = 0;
}  // namespace

CPaintManagerUI::NestedLoopScope::NestedLoopScope() : m_nLoopId(++g_nLastLoopId) {
    // Taken once, so all managers get the same boundary between controls made before the loop and
    // those made in it.
    const uint64_t nSerial = CControlUI::LastSerial();
    // A nested loop can deliver messages to any window of the thread, so each registered manager
    // gets a floor, not just the one that started the loop.
    for (CPaintManagerUI* pm : Managers())
        pm->m_loopFloors.push_back(
            TLoopFloor{m_nLoopId, pm->m_nDispatchDepth, nSerial, pm->m_aDelayedCleanup.size()});
}

CPaintManagerUI::NestedLoopScope::~NestedLoopScope() {
    // The id is checked because a manager registered during the loop has no floor for it, and must
    // not lose one belonging to another loop. Scopes have to end in reverse order of their start.
    for (CPaintManagerUI* pm : Managers())
        if (!pm->m_loopFloors.empty() && pm->m_loopFloors.back().nLoopId == m_nLoopId)
            pm->m_loopFloors.pop_back();
}

void CPaintManagerUI::FlushDelayedCleanup() {
    while (!m_aDelayedCleanup.empty()) {
        std::vector<CControlUI*> batch;
        // Swapped out before deleting, as a destructor may add to the queue and so upset a walk
        // over it. The outer loop then picks up what was added.
        batch.swap(m_aDelayedCleanup);
        for (CControlUI* p : batch) delete p;
    }
}

bool CPaintManagerUI::IsControlAlive(CControlUI* pControl) const {
    // Alive means attached to the current root with neither the control nor an ancestor waiting
    // for deletion. A detached control counts as gone. The parent links are followed, so the
    // control's memory must still exist.
    for (CControlUI* p = pControl; p != nullptr; p = p->GetParent()) {
        if (std::find(m_aDelayedCleanup.begin(), m_aDelayedCleanup.end(), p) !=
            m_aDelayedCleanup.end())
            return false;
        if (p == m_pRoot) return true;
    }
    return false;
}

CControlUI* CPaintManagerUI::FindControl(std::wstring_view name) const {
    // The registry is tried first, then controls registered with another manager as well, and last
    // the slow tree search, which also finds controls that were never registered or got their name
    // later.
    if (auto it = m_names.find(name); it != m_names.end()) return it->second.pFirst;
    if (auto it = m_otherNames.find(name); it != m_otherNames.end()) return it->second;
    return FindSubControlByName(m_pRoot, name);
}

CControlUI* CPaintManagerUI::FindControl(POINT pt) const {
    if (m_pRoot == nullptr) return nullptr;
    // FindAny accepts whatever control it is offered, so the flags and the point alone decide the
    // result.
    return m_pRoot->FindControl(FindAny, &pt, UIFIND_VISIBLE | UIFIND_HITTEST | UIFIND_TOP_FIRST);
}

CControlUI* CPaintManagerUI::FindSubControlByName(CControlUI* pParent,
                                                  std::wstring_view name) const {
    // Here and in the searches below, a null parent means the whole tree.
    if (pParent == nullptr) pParent = m_pRoot;
    if (pParent == nullptr) return nullptr;
    return pParent->FindControl(FindByName, &name, UIFIND_ALL);
}

CControlUI* CPaintManagerUI::FindSubControlByPoint(CControlUI* pParent, POINT pt) const {
    if (pParent == nullptr) pParent = m_pRoot;
    if (pParent == nullptr) return nullptr;
    return pParent->FindControl(FindAny, &pt, UIFIND_VISIBLE | UIFIND_HITTEST | UIFIND_TOP_FIRST);
}

CControlUI* CPaintManagerUI::FindSubControlByClass(CControlUI* pParent, std::wstring_view className,
                                                   int iIndex) {
    if (pParent == nullptr) pParent = m_pRoot;
    if (pParent == nullptr) return nullptr;
    // The index counts from zero among the matches, in the order the tree search visits them.
    ClassQuery q{className, iIndex, nullptr};
    return pParent->FindControl(FindByClass, &q, UIFIND_ALL);
}

std::vector<CControlUI*> CPaintManagerUI::FindSubControlsByClass(CControlUI* pParent,
                                                                 std::wstring_view className) {
    std::vector<CControlUI*> all;
    if (pParent == nullptr) pParent = m_pRoot;
    if (pParent == nullptr) return all;
    ClassQuery q{className, 0, &all};
    // The return value is of no use here, because in list mode FindByClass always returns null;
    // the result is in the list.
    pParent->FindControl(FindByClass, &q, UIFIND_ALL);
    return all;
}

bool CPaintManagerUI::AddOptionGroup(std::wstring_view name, CControlUI* pControl) {
    auto it = m_optionGroups.find(name);
    if (it == m_optionGroups.end())
        it = m_optionGroups.emplace(std::wstring(name), std::vector<CControlUI*>()).first;
    return AddUnique(it->second, pControl);
}

std::vector<CControlUI*> CPaintManagerUI::GetOptionGroup(std::wstring_view name) const {
    auto it = m_optionGroups.find(name);
    // A copy, so the caller can walk it while members join or leave. An unknown group looks the
    // same as an empty one.
    return it == m_optionGroups.end() ? std::vector<CControlUI*>() : it->second;
}

void CPaintManagerUI::RemoveOptionGroup(std::wstring_view name, CControlUI* pControl) {
    auto it = m_optionGroups.find(name);
    if (it == m_optionGroups.end()) return;
    RemoveItem(it->second, pControl);
    // The group disappears with its last member.
    if (it->second.empty()) m_optionGroups.erase(it);
}

// --- notifications and filters -----------------------------------------------------

bool CPaintManagerUI::AddNotifier(INotifyUI* p) {
    // The lists here and below hold plain pointers and own nothing, so a listener has to be
    // removed before it is destroyed. Null or a repeated registration returns false.
    return AddUnique(m_notifiers, p);
}
bool CPaintManagerUI::RemoveNotifier(INotifyUI* p) {
    return RemoveItem(m_notifiers, p);
}
bool CPaintManagerUI::AddPreMessageFilter(IPreMessageFilterUI* p) {
    return AddUnique(m_preMessageFilters, p);
}
bool CPaintManagerUI::RemovePreMessageFilter(IPreMessageFilterUI* p) {
    return RemoveItem(m_preMessageFilters, p);
}
bool CPaintManagerUI::AddMessageFilter(IMessageFilterUI* p) {
    return AddUnique(m_messageFilters, p);
}
bool CPaintManagerUI::RemoveMessageFilter(IMessageFilterUI* p) {
    return RemoveItem(m_messageFilters, p);
}
bool CPaintManagerUI::AddTranslateAccelerator(ITranslateAccelerator* p) {
    return AddUnique(m_translateAccelerators, p);
}
bool CPaintManagerUI::RemoveTranslateAccelerator(ITranslateAccelerator* p) {
    return RemoveItem(m_translateAccelerators, p);
}

CPaintManagerUI::EmSendResult CPaintManagerUI::SendNotify(CControlUI* pControl,
                                                          std::wstring_view type, WPARAM wParam,
                                                          LPARAM lParam, bool bAsync) {
    TNotifyUI msg;
    msg.sType = type;
    msg.pSender = pControl;
    msg.wParam = wParam;
    msg.lParam = lParam;
    return SendNotify(msg, bAsync);
}

// NOTE: notifications are always delivered synchronously; an asynchronous request is
// delivered at once too, which keeps the order of notifications the pages see.
CPaintManagerUI::EmSendResult CPaintManagerUI::SendNotify(TNotifyUI& msg, bool /*bAsync*/) {
    // Stays open until the result has been worked out, since IsControlAlive still follows the
    // sender after listeners may have removed it.
    DispatchScope scope(this);
    msg.ptMouse = m_ptLastMousePos;
    msg.dwTimestamp = win32::GetTickCount();
    // A virtual window the caller filled in takes precedence over the sender's own.
    if (msg.pSender != nullptr && msg.sVirtualWnd.empty())
        msg.sVirtualWnd = msg.pSender->GetVirtualWnd();
    // A listener may unregister itself or others while handling: walk a copy and skip the
    // ones gone in between.
    std::vector<INotifyUI*> notifiers = m_notifiers;
    for (INotifyUI* n : notifiers) {
        if (std::find(m_notifiers.begin(), m_notifiers.end(), n) == m_notifiers.end()) continue;
        n->Notify(msg);
    }
    // A notification without a sender counts as alive, as there is nothing that could have been
    // removed.
    return msg.pSender == nullptr || IsControlAlive(msg.pSender) ? EmSendResult::senderAlive
                                                                 : EmSendResult::senderGone;
}

// --- case sets ---------------------------------------------------------------------

bool CPaintManagerUI::AddCase(CMarkupNode& node) {
    // Created at the first AddCase and then kept. If the factory is set only later, the next call
    // tries again.
    if (m_pCaseManager == nullptr && g_caseFactory != nullptr)
        m_pCaseManager.reset(g_caseFactory());
    return m_pCaseManager != nullptr && m_pCaseManager->AddCase(node, this);
}

bool CPaintManagerUI::DoCase(std::wstring_view name, CControlUI* pParent) {
    // Does not create the case manager: before a successful creation in AddCase there is no case
    // to run, so the answer is false.
    return m_pCaseManager != nullptr && m_pCaseManager->DoCase(name, this, pParent);
}

void CPaintManagerUI::ShowFocusMarks(bool bShow) {
    if (m_bFocusMarks == bShow) return;
    m_bFocusMarks = bShow;
    // The change shows only on the focused control, so the rest of the window need not be redrawn.
    if (m_pFocus != nullptr) m_pFocus->Invalidate();
}

void CPaintManagerUI::SetFocus(CControlUI* pControl) {
    if (pControl == m_pFocus) return;
    DispatchScope scope(this);
    if (m_pFocus != nullptr) {
        CControlUI* old = m_pFocus;
        // Cleared before the handlers run, so they see no focused control, and a handler removing
        // the old one finds no focus left to clear.
        m_pFocus = nullptr;
        SendEvent(old, UIEVENT_KILLFOCUS, m_ptLastMousePos, reinterpret_cast<WPARAM>(pControl));
        // The focus moves on whatever the killfocus handlers did to the old control.
        if (IsControlAlive(old)) (void)SendNotify(old, L"killfocus");
    }
    // Tested only now, because the handlers above may have removed, hidden or disabled the new
    // control. If it fails, or pControl is null, nothing has the focus.
    if (pControl != nullptr && IsControlAlive(pControl) && pControl->IsVisible() &&
        pControl->IsEnabled()) {
        m_pFocus = pControl;
        SendEvent(pControl, UIEVENT_SETFOCUS, m_ptLastMousePos);
        // The focus stays set; a handler that removed the control also took the focus away.
        if (m_pFocus == pControl) (void)SendNotify(pControl, L"setfocus");
    }
}

void CPaintManagerUI::SendEvent(CControlUI* pControl, int type, POINT pt, WPARAM wParam,
                                LPARAM lParam, wchar_t chKey) {
    if (pControl == nullptr) return;
    // Lives on the stack for this one call, so a handler must not keep its address. No dispatch
    // scope is opened here; a caller that uses the control afterwards holds one itself, as
    // SetFocus does.
    TEventUI event;
    event.Type = type;
    event.pSender = pControl;
    event.ptMouse = pt;
    event.wParam = wParam;
    event.lParam = lParam;
    event.chKey = chKey;
    event.dwTimestamp = win32::GetTickCount();
    pControl->Event(event);
}

}  // namespace DuiLib
