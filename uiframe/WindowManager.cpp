/*
 * Finds windows by name and acts on them. Creation runs from the index entry through
 * CreateFromIndex and CreateWindow, which turns the parent's name into a handle, to
 * CreateWindowCore, which attaches the logic classes, creates the native window and registers it.
 * The shared state is the container of names and window pointers. A name leaves it when
 * CloseWindow is called or when the window itself calls ForgetWindow, so a pointer got from a
 * lookup should not be kept across either.
 */
#include "uiframe/WindowManager.h"

#include <cstdio>
#include <vector>

#include "duilib/PaintManagerUI.h"
#include "uiframe/ControlFunctions.h"
#include "uiframe/NotifyUIImpl.h"
#include "win32/codepage.h"

namespace AppFrame {

using namespace win32;

// The comparison is exact, so an empty or unknown style name falls through to an ordinary
// overlapped window.
TWindowStyle StyleFromName(std::wstring_view style) {
    constexpr DWORD kDialogStyle =
        WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU;
    if (style == kStyleChild) return {WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0};
    if (style == kStyleDialog) return {kDialogStyle, WS_EX_DLGMODALFRAME | WS_EX_TOOLWINDOW};
    if (style == kStyleTool)
        return {kDialogStyle, WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW | WS_EX_TOPMOST};
    return {WS_VISIBLE | WS_OVERLAPPEDWINDOW, WS_EX_WINDOWEDGE};
}

namespace {

// Gives an empty string when there is no document manager. The creating methods read an empty
// layout file as "no such entry" and create nothing.
std::wstring IndexAttribute(std::wstring_view indexName, std::wstring_view attr) {
    std::wstring value;
    if (IDocManager* docs = IDocManager::GetInstance())
        docs->GetAttribute(kIndexXml, attr, value, indexName);
    return value;
}

}  // namespace

CWindowManager::~CWindowManager() {
    Clear();
}

// Runs the action on the named window and tells whether there was one; the result says nothing
// about whether the action itself succeeded.
template <class Action>
bool CWindowManager::WithWindow(std::wstring_view name, Action action) {
    CAppWindow* window = Find(name);
    if (window == nullptr) return false;
    action(window);
    return true;
}

void CWindowManager::SetResourceZip(std::wstring_view name) {
    DuiLib::CPaintManagerUI::SetResourceZip(name);
}

// Sets bChild once the entry has a layout file and leaves it alone on the early return, so callers
// set it to false first. The index name also serves as the window's name here.
CAppWindow* CWindowManager::CreateFromIndex(std::wstring_view name, int x, int y, bool& bChild) {
    std::wstring file = IndexAttribute(name, kAttrFile);
    if (file.empty()) return nullptr;
    std::wstring parent = IndexAttribute(name, kAttrParent);
    std::wstring styleName = IndexAttribute(name, kAttrStyle);
    bChild = styleName == kStyleChild;
    TWindowStyle style = StyleFromName(styleName);
    return CreateWindow(name, name, parent.c_str(), style.dwStyle, style.dwExStyle, 0, x, y,
                        CW_USEDEFAULT, CW_USEDEFAULT);
}

// Shows and centres a window that exists, or creates it from its entry. A new top-level window
// needs no ShowWindow call because its style carries WS_VISIBLE.
bool CWindowManager::ShowWindow(std::wstring_view name) {
    if (CAppWindow* window = Find(name)) {
        window->ShowWindow(true, true);
        window->CenterWindow();
        return true;
    }
    bool bChild = false;
    CAppWindow* window = CreateFromIndex(name, CW_USEDEFAULT, CW_USEDEFAULT, bChild);
    // A child window is created visible, but it is not reported as shown.
    if (window == nullptr || bChild) return false;
    window->CenterWindow();
    return true;
}

// Unlike the overload without a flag, this one does not centre the window, and it reports success
// for a child window too. With bShow false a missing window is still created and then hidden.
bool CWindowManager::ShowWindow(std::wstring_view name, bool bShow) {
    CAppWindow* window = Find(name);
    if (window == nullptr) {
        bool bChild = false;
        window = CreateFromIndex(name, 0, 0, bChild);
        if (window == nullptr) return false;
    }
    window->ShowWindow(bShow, true);
    return true;
}

// A missing window is not created just to be hidden; it is logged and reported as false.
bool CWindowManager::HideWindow(std::wstring_view name) {
    if (WithWindow(name, [](CAppWindow* w) { w->ShowWindow(false); })) return true;
    if (ILogger* logger = ILogger::GetInstance()) {
        char where[512];
        std::snprintf(where, sizeof(where), "\n filepath=%s line=%d \n", __FILE__, __LINE__);
        logger->Log(std::wstring(L"窗口未创建") + Utf8ToWide(where), 4);
    }
    return false;
}

// ShowWindow returns false for a child window it has just created, so the first call for such a
// window ends here without a modal loop.
bool CWindowManager::DoModal(std::wstring_view name, const wchar_t* ownerName) {
    if (!ShowWindow(name)) return false;
    CAppWindow* window = Find(name);
    if (window == nullptr) return false;
    if (ownerName != nullptr) {
        // The owner is set before the modal loop starts. An owner name that is not registered
        // leaves the window's present owner as it is.
        if (CAppWindow* owner = Find(ownerName))
            SetWindowLongPtr(window->GetHWND(), GWLP_HWNDPARENT,
                             reinterpret_cast<LONG_PTR>(owner->GetHWND()));
    }
    // Only the modal result 1 counts as confirmed; other results give false.
    return window->ShowModal() == 1;
}

// Returns true for an unknown name as well, since the window is then already gone.
bool CWindowManager::CloseWindow(std::wstring_view name, UINT result) {
    if (CAppWindow* window = Find(name)) {
        // The message is posted, not sent, so the window closes later, when its message loop gets
        // to it; result travels in wParam. The name is dropped at once, so a window created under
        // it in the meantime is a separate one.
        if (IsWindow(window->GetHWND())) PostMessage(window->GetHWND(), WM_CLOSE, result, 0);
        Erase(name);
    }
    return true;
}

CAppWindow* CWindowManager::GetWindow(std::wstring_view name) {
    return Find(name);
}

bool CWindowManager::IsWindowVisible(std::wstring_view name) {
    CAppWindow* window = Find(name);
    // The win32 qualifier is needed because the member function of the same name hides the free
    // one.
    return window != nullptr && win32::IsWindowVisible(window->GetHWND());
}

DuiLib::CControlUI* CWindowManager::FindControl(std::wstring_view windowName,
                                                std::wstring_view controlName) {
    CAppWindow* window = Find(windowName);
    return window == nullptr ? nullptr : window->GetPaintManager().FindControl(controlName);
}

CAppWindow* CWindowManager::CreateWindow(std::wstring_view name, std::wstring_view indexName,
                                         const wchar_t* parentName, DWORD style, DWORD exStyle,
                                         int32_t createValue, int x, int y, int cx, int cy) {
    HWND parent = nullptr;
    if (parentName != nullptr && parentName[0] != L'\0') {
        // A parent name that is not registered leaves the handle null. CreateWindowCore then
        // refuses a child style, while other styles go on without a parent.
        if (CAppWindow* window = Find(parentName)) parent = window->GetHWND();
    }
    return CreateWindowCore(name, indexName, parent, style, exStyle, createValue, x, y, cx, cy);
}

CAppWindow* CWindowManager::CreateWindowCore(std::wstring_view name, std::wstring_view indexName,
                                             HWND parent, DWORD style, DWORD exStyle,
                                             int32_t createValue, int x, int y, int cx, int cy) {
    std::wstring file = IndexAttribute(indexName, kAttrFile);
    if (file.empty()) return nullptr;
    // The whole style value is compared, so this refuses exactly the style that the index gives a
    // child window.
    if (style == StyleFromName(kStyleChild).dwStyle && parent == nullptr) return nullptr;

    auto* window = new CAppWindow(file, createValue);
    std::vector<std::wstring> classes;
    // One entry may name several logic classes. Empty pieces and names without a logic object are
    // skipped, and the window is created without them.
    SplitString(IndexAttribute(indexName, kAttrLogic), kLogicSeparator, classes);
    if (ILogicManager* logics = ILogicManager::GetInstance()) {
        for (const std::wstring& cls : classes) {
            if (cls.empty()) continue;
            if (CNotifyUIImpl* logic = logics->GetLogic(cls)) window->AddLogic(logic);
        }
    }
    std::wstring title(name);
    // The logic objects are attached before this call, so they are in place for messages that
    // arrive while the window is being created.
    if (window->Create(parent, title.c_str(), style, exStyle, x, y, cx, cy) == nullptr) {
        // NOTE: a window that was never created gets no final message; it would never be freed
        // and its name would lead to a window without a handle.
        delete window;
        return nullptr;
    }
    // Registration comes last, so a failed creation leaves no name behind.
    Add(name, window);
    return window;
}

bool CWindowManager::SlideWindowLeft(std::wstring_view name, bool bIn) {
    return WithWindow(name, [bIn](CAppWindow* w) { w->SlideLeft(bIn); });
}

bool CWindowManager::SlideWindowBottom(std::wstring_view name, bool bIn) {
    return WithWindow(name, [bIn](CAppWindow* w) { w->SlideBottom(bIn); });
}

bool CWindowManager::SlideWindowScreenLeft(std::wstring_view name, bool bIn) {
    return WithWindow(name, [bIn](CAppWindow* w) { w->SlideScreenLeft(bIn); });
}

bool CWindowManager::SlideWindowRight(std::wstring_view name, bool bIn) {
    return WithWindow(name, [bIn](CAppWindow* w) { w->SlideRight(bIn); });
}

bool CWindowManager::ResetWindowPos(std::wstring_view name) {
    return WithWindow(name, [](CAppWindow* w) { w->MoveHome(); });
}

bool CWindowManager::SetForegroundWindow(std::wstring_view name) {
    return WithWindow(name, [](CAppWindow* w) { win32::SetForegroundWindow(w->GetHWND()); });
}

bool CWindowManager::DoCase(std::wstring_view windowName, std::wstring_view caseName) {
    CAppWindow* window = Find(windowName);
    return window != nullptr && window->GetPaintManager().DoCase(caseName, nullptr);
}

// Names are collected first because erasing while walking the container would disturb the walk.
// They are copied as strings, so they outlive the entries they came from.
void CWindowManager::ForgetWindow(CAppWindow* window) {
    std::vector<std::wstring> names;
    for (const auto& [name, w] : Items())
        if (w == window) names.push_back(name);
    for (const std::wstring& name : names) Erase(name);
}

}  // namespace AppFrame
