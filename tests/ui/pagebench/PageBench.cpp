/*
 * Runs console pages in process for a test and records what they do. The constructor installs
 * process-wide pieces (environment, clock, app frame, event bus, hooks), and the destructor takes
 * them down in an order that keeps each one alive while something can still call it. Drivers find
 * a window and control by name, act on it and pump the message queue, so handlers have run when
 * they return. Bus posts, box requests and applied cases come back through the single current
 * bench pointer or the hooks. The names check compares a page's table with the loaded skin.
 */
#include "tests/ui/pagebench/PageBench.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <thread>

#include "app/CommonInterface.h"
#include "app/CurlInterface.h"
#include "app/LoginServices.h"
#include "app/MainFrameServices.h"
#include "app/PageServices.h"
#include "app/UIDataMgr.h"
#include "app/ZelMsgManager.h"
#include "duilib/ControlUI.h"
#include "duilib/ListOwnerUI.h"
#include "duilib/OptionUI.h"
#include "duilib/PaintManagerUI.h"
#include "tests/app/appframe_util.h"
#include "tests/common/notify.h"
#include "uiframe/AppFrame.h"
#include "uiframe/AppWindow.h"
#include "uiframe/CaseManager.h"
#include "win32/input.h"
#include "win32/pump.h"
#include "win32/window.h"

namespace pagebench {

namespace {

// Set first in the constructor and cleared last in the destructor. The window procedure and the
// case managers are reached without a bench argument, so they go through this pointer and must
// test it for null.
CPageBench* g_pBench = nullptr;

constexpr wchar_t kBusRecorderClass[] = L"PageBenchBusRecorder";
// The bench's own message to its recorder window (below the UI ids): click the real box.
constexpr win32::UINT kMsgClickBox = win32::WM_USER - 1;
// Counts turns of the message queue, not time: a click waiting for its box is tried 1000 times,
// then the test fails.
constexpr int kMaxBoxTries = 1000;
constexpr wchar_t kWndZel[] = L"zel";

// The window of a paint manager, named as its layout's root control is.
std::wstring RootName(DuiLib::CPaintManagerUI* pm) {
    DuiLib::CControlUI* root = pm != nullptr ? pm->GetRoot() : nullptr;
    return root != nullptr ? root->GetName() : std::wstring();
}

// The case names of each paint manager's layouts, as its case manager read them.
std::map<const DuiLib::CPaintManagerUI*, std::vector<std::wstring>>& CaseNames() {
    // Keyed by the paint manager's address. An entry is added as a layout's cases are read and
    // removed by the case manager's destructor.
    static std::map<const DuiLib::CPaintManagerUI*, std::vector<std::wstring>> s_names;
    return s_names;
}

bool HasCase(const DuiLib::CPaintManagerUI* pm, std::wstring_view name) {
    auto it = CaseNames().find(pm);
    if (it == CaseNames().end()) return false;
    for (const std::wstring& n : it->second)
        if (n == name) return true;
    return false;
}

// The kit's case manager, with every case applied recorded on the bench of the test.
class CRecordingCaseManager : public DuiLib::CCaseManager {
public:
    // Without the erase, a later paint manager allocated at the same address would inherit these
    // names and HasCase would find cases its layout lacks.
    ~CRecordingCaseManager() override {
        if (m_pManager != nullptr) CaseNames().erase(m_pManager);
    }
    bool AddCase(DuiLib::CMarkupNode& node, DuiLib::CPaintManagerUI* pManager) override {
        // The name is noted before the base class handles the node, so the list holds what the
        // layout declares whatever the base answers.
        if (node.IsValid() && pManager != nullptr) {
            m_pManager = pManager;
            CaseNames()[pManager].push_back(node.GetAttributeValue(L"name"));
        }
        return CCaseManager::AddCase(node, pManager);
    }
    bool DoCase(std::wstring_view name, DuiLib::CPaintManagerUI* pManager,
                DuiLib::CControlUI* pParent) override {
        // The base runs first because its answer is part of the record. An unknown name does not
        // fail here: the bench's destructor turns it into a test failure.
        bool known = CCaseManager::DoCase(name, pManager, pParent);
        if (g_pBench != nullptr)
            g_pBench->RecordCase(RootName(pManager), std::wstring(name), known);
        return known;
    }

private:
    const DuiLib::CPaintManagerUI* m_pManager = nullptr;
};

win32::LRESULT BusRecorderProc(win32::HWND hWnd, win32::UINT uMsg, win32::WPARAM wParam,
                               win32::LPARAM lParam) {
    // The click message is WM_USER - 1, so it stays under the range recorded below and never shows
    // up among the posts a test counts.
    if (uMsg == kMsgClickBox && g_pBench != nullptr) {
        g_pBench->TryClickRealBox();
        return 0;
    }
    // Ids from WM_USER up are kept and go no further; lower messages, such as those of creation
    // and destruction, need the default handling.
    if (uMsg >= win32::WM_USER && g_pBench != nullptr) {
        g_pBench->RecordPost(uMsg, wParam, lParam);
        return 0;
    }
    return win32::DefWindowProc(hWnd, uMsg, wParam, lParam);
}

// Every window name of "index.xml".
std::vector<std::wstring> IndexWindowNames() {
    std::vector<std::wstring> names;
    AppFrame::IDocManager* docs = AppFrame::IDocManager::GetInstance();
    if (docs == nullptr) return names;
    DuiLib::CMarkupNode root = docs->GetNode(AppFrame::kIndexXml, L"");
    // The window names are the element names of the root's children. An invalid root is used as
    // the start value itself, so the loop ends at once and the list is empty.
    for (DuiLib::CMarkupNode n = root.IsValid() ? root.GetChild() : root; n.IsValid();
         n = n.GetSibling())
        names.push_back(n.GetName());
    return names;
}

std::string MakeConfigDir() {
    // mkdtemp overwrites the six X characters in place, so the same string then holds the real
    // folder name. On failure the answer is empty, and the destructor then removes nothing.
    std::string pattern = (std::filesystem::temp_directory_path() / "pagebench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return {};
    return pattern;
}

std::wstring Str(std::wstring_view v) {
    return std::wstring(v);
}

}  // namespace

int PumpKit() {
    int count = 0;
    win32::MSG msg{};
    // The cap ends the pump when handlers keep posting new messages; without it such a page would
    // hang the test.
    while (count < 100000) {
        // WM_QUIT is only looked at and stays queued, so a pump nested in another loop does not
        // swallow the message that must end the outer one.
        if (win32::PeekMessage(&msg, nullptr, win32::WM_QUIT, win32::WM_QUIT, win32::PM_NOREMOVE))
            break;
        if (!win32::PeekMessage(&msg, nullptr, 0, 0, win32::PM_REMOVE)) break;
        // A message taken by the kit's filters is not dispatched again, but it still counts in the
        // result.
        if (!DuiLib::CPaintManagerUI::TranslateMessage(&msg)) {
            win32::TranslateMessage(&msg);
            win32::DispatchMessage(&msg);
        }
        ++count;
    }
    return count;
}

// The condition is tested after each pump and before the deadline, so even ms = 0 gives one pump
// and one test. A slow handler can make the wait longer than ms.
bool CPageBench::PumpUntil(const std::function<bool()>& pred, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        Pump();
        if (pred()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        // Real time, not the bench clock: the answers come from other threads and processes.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

CPageBench* CPageBench::Current() {
    return g_pBench;
}

CPageBench::CPageBench() {
    g_pBench = this;
    // The time zone and the settings folder are put in the environment before the app frame
    // starts, so code that reads them during the start already gets the test's values.
    setenv("TZ", "UTC", 1);
    tzset();
    m_strConfigDir = MakeConfigDir();
    setenv("XDG_CONFIG_HOME", m_strConfigDir.c_str(), 1);
    win32::SetClock(&m_clock);
    // The fields run year, month, weekday, day, hour, minute, second, millisecond: this is
    // Thursday 7 March 2024, 09:05:00.
    m_pTime = std::make_unique<win32::FakeSystemTime>(win32::SYSTEMTIME{2024, 3, 4, 7, 9, 5, 0, 0});
    win32::SetSystemTimeSource(m_pTime.get());
    // The links are process-wide. The copy is put back in the destructor, which also drops the
    // RecordLink wrappers; they capture this bench and must not outlive it.
    m_savedLinks = PageLinks();

    apptest::StartAppFrame();
    // Must be in place before a test opens a window: HasCase and the record of applied cases know
    // only layouts whose case manager came from this factory.
    DuiLib::CPaintManagerUI::SetCaseManagerFactory(
        []() -> DuiLib::ICaseManagerUI* { return new CRecordingCaseManager; });
    IZelMsgManager::CreateInstance<CZelMsgManager>();
    m_hBusRecorder = apptest::CreateHelperWindow(kBusRecorderClass, &BusRecorderProc);
    CZelMsgManager::GetInstance()->AddWindow(m_hBusRecorder);
    SetMessageBoxHook([this](const TMessageBoxRequest& request) { return OnBox(request); });
    pageservices::SetTouchKeyboardHook([this] { ++m_nKeyboardShows; });
}

CPageBench::~CPageBench() {
    // Both hooks capture this bench, so they are removed before anything else is taken down.
    SetMessageBoxHook({});
    pageservices::SetTouchKeyboardHook({});
    // Read now, because the names come from the app frame's document manager and the frame is
    // ended further down.
    std::vector<std::wstring> names = IndexWindowNames();
    // Top-level windows first: destroying "zel" takes its child pages along.
    if (AppFrame::IWindowManager* wm = AppFrame::IWindowManager::GetInstance()) {
        for (const std::wstring& name : names) {
            // Looked up afresh on each turn, since destroying an earlier window may have taken
            // this one with it; the IsWindow test covers a handle that is already dead.
            AppFrame::CAppWindow* w = wm->GetWindow(name);
            if (w != nullptr && win32::IsWindow(w->GetHWND())) win32::DestroyWindow(w->GetHWND());
        }
    }
    // Lets messages left by the destroyed windows run while the bus, the services and the fakes
    // are still there.
    PumpKit();
    if (win32::IsWindow(m_hBusRecorder)) win32::DestroyWindow(m_hBusRecorder);
    PumpKit();
    // The slots and sessions are emptied here because the services and fakes they point to are
    // members, freed only after this body ends. Sessions are detached only if AttachFakes bound
    // them.
    apptest::ShellSlot().Set(nullptr);
    if (m_pLoginServices != nullptr) apptest::LoginSlot().Set(nullptr);
    if (m_bFakesAttached) {
        CCommonInterface::GetInstance()->AttachSession(nullptr);
        CCurlInterface::GetInstance()->AttachSession(nullptr);
    }
    apptest::EndAppFrame();
    delete CZelMsgManager::GetInstance();
    PageLinks() = m_savedLinks;
    // The time source and the clock are members too, so the process-wide pointers to them are
    // cleared before they go.
    win32::SetSystemTimeSource(nullptr);
    win32::SetClock(nullptr);
    std::error_code error;
    // The overload with an error code is used so that a folder that cannot be removed does not
    // throw out of a destructor.
    if (!m_strConfigDir.empty()) std::filesystem::remove_all(m_strConfigDir, error);
    // Checked after the windows are gone, so a case applied while a page closes is judged as well.
    for (const TCaseApplied& c : m_cases)
        if (!c.bKnown)
            ADD_FAILURE() << "unknown case applied to "
                          << std::string(c.strWindow.begin(), c.strWindow.end()) << ": "
                          << std::string(c.strCase.begin(), c.strCase.end());
    // Last, because windows destroyed above can still reach the recorder's procedure and the case
    // managers, which use this pointer.
    g_pBench = nullptr;
}

// ---- windows ----

AppFrame::CAppWindow* CPageBench::Open(std::wstring_view name, bool bShow) {
    AppFrame::IWindowManager* wm = AppFrame::IWindowManager::GetInstance();
    std::wstring parent;
    AppFrame::IDocManager::GetInstance()->GetAttribute(AppFrame::kIndexXml, AppFrame::kAttrParent,
                                                       parent, name);
    // Recursive, so a chain of parents is opened from the outermost in. A parent is shown even
    // when the page itself is to stay hidden.
    if (!parent.empty() && wm->GetWindow(parent) == nullptr) Open(parent, true);
    wm->ShowWindow(name, bShow);
    AppFrame::CAppWindow* window = wm->GetWindow(name);
    // The console's start puts its start window on the bus; its pages put themselves there.
    if (window != nullptr && name == kWndZel)
        CZelMsgManager::GetInstance()->AddWindow(window->GetHWND());
    PumpKit();
    return window;
}

AppFrame::CAppWindow* CPageBench::Window(std::wstring_view name) {
    return AppFrame::IWindowManager::GetInstance()->GetWindow(name);
}

DuiLib::CPaintManagerUI* CPageBench::Pm(std::wstring_view window) {
    AppFrame::CAppWindow* w = Window(window);
    return w != nullptr ? &w->GetPaintManager() : nullptr;
}

DuiLib::CControlUI* CPageBench::Find(std::wstring_view window, std::wstring_view control) {
    DuiLib::CPaintManagerUI* pm = Pm(window);
    return pm != nullptr ? pm->FindControl(control) : nullptr;
}

std::wstring CPageBench::Text(std::wstring_view window, std::wstring_view control) {
    DuiLib::CControlUI* c = Find(window, control);
    return c != nullptr ? c->GetText() : std::wstring();
}

win32::RECT CPageBench::Rect(std::wstring_view window) {
    win32::RECT rc{};
    AppFrame::CAppWindow* w = Window(window);
    if (w == nullptr) return rc;
    win32::GetWindowRect(w->GetHWND(), &rc);
    win32::HWND parent = win32::GetParent(w->GetHWND());
    // Turns screen coordinates into the parent's client coordinates. With the parent's client
    // origin at x = 100, a window from 120 to 320 becomes 20 to 220. Without a parent the screen
    // coordinates are returned, and an unknown window gives an all-zero rectangle.
    if (parent != nullptr) {
        win32::POINT origin{0, 0};
        win32::ClientToScreen(parent, &origin);
        rc.left -= origin.x;
        rc.right -= origin.x;
        rc.top -= origin.y;
        rc.bottom -= origin.y;
    }
    return rc;
}

bool CPageBench::IsVisible(std::wstring_view window) {
    return AppFrame::IWindowManager::GetInstance()->IsWindowVisible(window);
}

void CPageBench::UseConsoleShell() {
    // The bench owns both service objects and the slots get bare pointers, which the destructor
    // clears. Calling this again would replace the objects, so do it before a window uses them.
    m_pFrameServices = std::make_unique<CMainFrameServices>(CCommonInterface::GetInstance(),
                                                            CCurlInterface::GetInstance());
    m_pLoginServices = std::make_unique<CLoginServices>(CCommonInterface::GetInstance());
    apptest::ShellSlot().Set(m_pFrameServices.get());
    apptest::LoginSlot().Set(m_pLoginServices.get());
}

// ---- drivers ----

void CPageBench::Post(uint32_t msg, win32::WPARAM wParam, win32::LPARAM lParam) {
    (void)PostUIMsg(msg, wParam, lParam);  // the bench always has its bus
    PumpKit();
}

void CPageBench::Advance(uint64_t ms) {
    win32::AdvanceAndPump(m_clock, ms, &PumpKit);
}

void CPageBench::SetLocalTime(const win32::SYSTEMTIME& st) {
    (void)m_pTime->SetLocalTime(st);
}

bool CPageBench::Notify(std::wstring_view window, std::wstring_view control, std::wstring_view type,
                        win32::WPARAM wParam, win32::LPARAM lParam) {
    DuiLib::CPaintManagerUI* pm = Pm(window);
    DuiLib::CControlUI* c = pm != nullptr ? pm->FindControl(control) : nullptr;
    if (c == nullptr) return false;
    // Any control by name: its handler may take it away (a picker's OK closes its rows).
    zel_test::NotifyMayRemove(*pm, c, type, wParam, lParam);
    PumpKit();
    return true;
}

bool CPageBench::Select(std::wstring_view window, std::wstring_view control, bool bSelected) {
    DuiLib::CControlUI* c = Find(window, control);
    // GetInterface answers an untyped pointer to the type named in the text, so the name and the
    // cast must be changed together. A control of another kind gives null.
    auto* option =
        c != nullptr ? static_cast<DuiLib::COptionUI*>(c->GetInterface(L"Option")) : nullptr;
    if (option == nullptr) return false;
    option->Selected(bSelected, true);
    PumpKit();
    return true;
}

bool CPageBench::SelectSilently(std::wstring_view window, std::wstring_view control,
                                bool bSelected) {
    DuiLib::CControlUI* c = Find(window, control);
    auto* option =
        c != nullptr ? static_cast<DuiLib::COptionUI*>(c->GetInterface(L"Option")) : nullptr;
    if (option == nullptr) return false;
    option->SelectedNoMsg(bSelected);
    PumpKit();
    return true;
}

bool CPageBench::SelectItem(std::wstring_view window, std::wstring_view list, int index) {
    DuiLib::CControlUI* c = Find(window, list);
    auto* owner =
        c != nullptr ? static_cast<DuiLib::IListOwnerUI*>(c->GetInterface(L"IListOwner")) : nullptr;
    if (owner == nullptr) return false;
    // The list's answer is taken before pumping; handlers that run in the pump may change the
    // selection again without changing the result.
    bool selected = owner->SelectItem(index);
    PumpKit();
    return selected;
}

bool CPageBench::SetText(std::wstring_view window, std::wstring_view control,
                         std::wstring_view text) {
    DuiLib::CControlUI* c = Find(window, control);
    if (c == nullptr) return false;
    c->SetText(text);
    PumpKit();
    return true;
}

bool CPageBench::PointerClick(std::wstring_view window, std::wstring_view control) {
    AppFrame::CAppWindow* w = Window(window);
    DuiLib::CControlUI* c = Find(window, control);
    if (w == nullptr || c == nullptr) return false;
    const win32::RECT& rc = c->GetPos();
    // The centre of the control in client coordinates: left 10, right 50, top 20, bottom 40 gives
    // (30, 30). It is worked out once, so the release lands where the press did even if the press
    // moves or removes the control.
    win32::POINT pt{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    win32::ClientToScreen(w->GetHWND(), &pt);
    bool pressed = win32::InjectMouse(win32::WM_LBUTTONDOWN, pt) != 0;
    // The press is handled fully before the release is injected, so the control is already in its
    // pressed state when the release arrives.
    PumpKit();
    bool released = win32::InjectMouse(win32::WM_LBUTTONUP, pt) != 0;
    PumpKit();
    // True means both events were injected, not that the control reacted; a test has to check the
    // effect itself.
    return pressed && released;
}

// ---- fakes ----

TBenchFakes& CPageBench::Fakes() {
    if (m_pFakes == nullptr) m_pFakes = std::make_unique<TBenchFakes>();
    return *m_pFakes;
}

void CPageBench::AttachFakes(const std::set<std::string>& absent) {
    TBenchFakes& fakes = Fakes();
    fakes.WireSlots(absent);
    CCommonInterface::GetInstance()->AttachSession(&fakes.session);
    CCurlInterface::GetInstance()->AttachSession(&fakes.server);
    // Calls made while the fakes are wired and attached are dropped, so a test's record starts
    // with what the page does.
    fakes.session.ClearCalls();
    fakes.server.ClearCalls();
    m_bFakesAttached = true;
}

// ---- recorders ----

void CPageBench::RecordPost(uint32_t msg, win32::WPARAM wParam, win32::LPARAM lParam) {
    m_posts.push_back({msg, wParam, lParam});
}

int CPageBench::PostCount(uint32_t msg) const {
    int n = 0;
    for (const TPost& p : m_posts)
        if (p.msg == msg) ++n;
    return n;
}

void CPageBench::ScriptBoxAnswers(std::vector<bool> answers) {
    // Replaces answers left over from an earlier script instead of adding to them.
    m_boxAnswers.assign(answers.begin(), answers.end());
}

std::optional<bool> CPageBench::OnBox(const TMessageBoxRequest& request) {
    // Recorded before the mode is looked at, so real boxes are listed too. With real boxes on, no
    // scripted answer is used up.
    m_boxes.push_back(request);
    if (m_bRealBoxes) return std::nullopt;
    // With the script {false}, the first box is answered Cancel and the ones after it OK.
    if (m_boxAnswers.empty()) return true;
    bool answer = m_boxAnswers.front();
    m_boxAnswers.pop_front();
    return answer;
}

void CPageBench::ClickRealBox(bool bOk) {
    m_strBoxButton = bOk ? L"BtnOk" : L"BtnCancel";
    m_nBoxTries = 0;
    // Posted, not clicked now, because the box does not exist yet. The box's modal loop later
    // dispatches the message to the recorder window, which calls TryClickRealBox.
    win32::PostMessage(m_hBusRecorder, kMsgClickBox, 0, 0);
}

void CPageBench::TryClickRealBox() {
    // An empty name means no click is pending. This absorbs an extra message when ClickRealBox was
    // called twice before a box opened.
    if (m_strBoxButton.empty()) return;
    if (IsVisible(L"MessageBoxDlg") && Find(L"MessageBoxDlg", m_strBoxButton) != nullptr) {
        DuiLib::CPaintManagerUI* pm = Pm(L"MessageBoxDlg");
        DuiLib::CControlUI* button = pm->FindControl(m_strBoxButton);
        // Cleared before the click: a handler run by it may ask for the next box's click, and
        // clearing afterwards would wipe that request.
        m_strBoxButton.clear();
        // The box closes on its button.
        zel_test::NotifyMayRemove(*pm, button, L"click");
        return;
    }
    // Not open yet: after what is queued now.
    if (++m_nBoxTries < kMaxBoxTries) {
        win32::PostMessage(m_hBusRecorder, kMsgClickBox, 0, 0);
    } else {
        ADD_FAILURE() << "no message box opened to click";
        m_strBoxButton.clear();
    }
}

void CPageBench::RecordCase(std::wstring window, std::wstring caseName, bool bKnown) {
    m_cases.push_back({std::move(window), std::move(caseName), bKnown});
}

// The overloads turn link arguments into the text of a recorded line: a link recorded as "AddMsg"
// and called with "hello" and false gives "AddMsg hello false". A link with another argument type
// needs its own overload.
std::wstring LinkArg(const std::wstring& value) {
    return value;
}
std::wstring LinkArg(bool value) {
    return value ? L"true" : L"false";
}
std::wstring LinkArg(int value) {
    return std::to_wstring(value);
}
std::wstring LinkArg(unsigned value) {
    return std::to_wstring(value);
}

// ---- checklist ----

std::vector<std::wstring> CPageBench::CheckNames(const TPageName* table, size_t count) {
    std::vector<std::wstring> problems;
    std::wstring window;
    // The last window row wins: cases, and controls without a template, are looked up in that
    // window, while the other window rows are only checked for being buildable.
    for (size_t i = 0; i < count; ++i)
        if (table[i].emKind == EmPageNameKind::window) window = Str(table[i].strName);
    if (window.empty()) {
        problems.push_back(L"the table names no window");
        return problems;
    }
    // A pass of its own, so the windows exist before any case or control row is checked, wherever
    // the window rows stand in the table.
    for (size_t i = 0; i < count; ++i) {
        const TPageName& row = table[i];
        if (row.emKind != EmPageNameKind::window) continue;
        if (Window(row.strName) == nullptr) Open(row.strName, false);
        if (Window(row.strName) == nullptr)
            problems.push_back(L"window " + Str(row.strName) + L" cannot be built");
    }
    DuiLib::CPaintManagerUI* pm = Pm(window);
    // Nothing to add here: the pass above has already reported this window as one that cannot be
    // built.
    if (pm == nullptr) return problems;
    AppFrame::IControlFactory* factory = AppFrame::IControlFactory::GetInstance();

    for (size_t i = 0; i < count; ++i) {
        const TPageName& row = table[i];
        const std::wstring name = Str(row.strName);
        switch (row.emKind) {
            case EmPageNameKind::window:
                break;
            case EmPageNameKind::templ: {
                // The new control belongs to this check, which deletes it once it has proved that
                // the template can be made.
                DuiLib::CControlUI* t = factory->CreateControl(row.strName);
                if (t == nullptr) problems.push_back(L"template " + name + L" missing");
                delete t;
                break;
            }
            case EmPageNameKind::uicase: {
                // Looks only at the names read with the layout. Applying the case would change the
                // window and add to the recorded cases.
                if (!HasCase(pm, row.strName))
                    problems.push_back(L"case " + name + L" missing in " + window);
                break;
            }
            case EmPageNameKind::control: {
                // Stays null for a control sought in the window itself; otherwise it holds a fresh
                // instance of the template named in the row.
                DuiLib::CControlUI* tree = nullptr;
                if (!row.strIn.empty()) {
                    tree = factory->CreateControl(row.strIn);
                    if (tree == nullptr) {
                        problems.push_back(L"control " + name + L": template " + Str(row.strIn) +
                                           L" missing");
                        break;
                    }
                }
                // The template instance is not part of the window, so the window's own lookup
                // would not find its controls and the subtree is searched instead.
                DuiLib::CControlUI* c = tree != nullptr
                                            ? pm->FindSubControlByName(tree, row.strName)
                                            : pm->FindControl(row.strName);
                const std::wstring where = tree != nullptr ? Str(row.strIn) : window;
                if (c == nullptr) {
                    problems.push_back(L"control " + name + L" missing in " + where);
                } else {
                    if (!row.strKind.empty() && c->GetInterface(row.strKind) == nullptr)
                        problems.push_back(L"control " + name + L" in " + where + L" is not a " +
                                           Str(row.strKind));
                    if (!row.strAncestor.empty()) {
                        // The search starts at the parent, so a control does not count as its own
                        // ancestor, and it accepts the named ancestor at any depth.
                        DuiLib::CControlUI* up = c->GetParent();
                        while (up != nullptr && up->GetName() != row.strAncestor)
                            up = up->GetParent();
                        if (up == nullptr)
                            problems.push_back(L"control " + name + L" in " + where +
                                               L" is not inside " + Str(row.strAncestor));
                    }
                }
                // Deleted only after the kind and ancestor checks, because the found control and
                // its parents live inside this tree.
                delete tree;
                break;
            }
        }
    }
    return problems;
}

}  // namespace pagebench
