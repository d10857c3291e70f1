// The window kit's demo: one window with each control of the kit, for a person to try the
// controls on a desktop and for the display tests under Xvfb. Every notification is printed
// on stdout as "notify <type> <control> <wParam> <lParam>", each left press and release as
// "press <x> <y>" and "release <x> <y>"; "ready <x> <y>" gives the centre of "BtnHello" in
// the SDL window's coordinates once the window is shown.
//
//   kitdemo [--display=sdl|headless] [--screen=WxH] [--shot=file.png] [--page=touch]
//
// With --shot, a click on "BtnHello" saves what the display shows (the screen last presented
// to the SDL window, or the composed screen when headless) to the file, prints "shot <file>"
// and ends the demo.
//
// The touch page (--page=touch) shows the system's touch controls: a touch list of 300
// coloured rows (row i has the colour RowColour(i)), a letter index, a sliding tab layout
// switched by "BtnTab0" and "BtnTab1", a rolling text started by "BtnRoll" and a
// "slideable" layout of "passmove" buttons. It prints "at <name> <x> <y> <cx> <cy>" for
// each of them once shown. With --shot, F9 saves the screen to "<file>-<n>.png" (n counts
// from 1), and a tab switch saves it mid-slide to "<file>-slide-mid.png" and at rest to
// "<file>-slide-rest.png"; each prints "shot <file>".
//
// The drag page (--page=drag) is two windows side by side: on the left a draggable row
// "dragRow" and an animated GIF "gifDemo", on the right a drop box "dropBox" of two items
// above an area that accepts nothing ("emptyArea"). It prints "at" lines for them, and F9
// saves the screen as on the touch page.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include <cairo.h>

#include "duilib/DialogBuilder.h"
#include "duilib/DisplayChoice.h"
#include "duilib/DragController.h"
#include "duilib/LabelUI.h"
#include "duilib/ListUI.h"
#include "duilib/MenuWnd.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/RollTextUI.h"
#include "duilib/SdlDisplay.h"
#include "duilib/SlideTabLayoutUI.h"
#include "duilib/SystemControls.h"
#include "duilib/TouchListUI.h"
#include "duilib/UIUtils.h"
#include "duilib/WindowWnd.h"
#include "win32/win32.h"

using namespace DuiLib;

namespace {

constexpr UINT kShotTimer = 1;
constexpr UINT kKeyShotTimer = 2;
constexpr UINT kSlideMidTimer = 3;
constexpr UINT kSlideRestTimer = 4;
constexpr int kTouchRows = 300;

// The colour of the touch page's row i: red carries the low byte of i, green the rest.
DWORD RowColour(int i) {
    return 0xFF000080u | static_cast<DWORD>(i & 0xFF) << 16 |
           static_cast<DWORD>(((i >> 8) * 64 + 32) & 0xFF) << 8;
}

// Writes the screen the SDL display presented last as a PNG.
bool SavePresented(const CSdlDisplay& sdl, const std::string& path) {
    int cx = win32::GetSystemMetrics(win32::SM_CXSCREEN);
    int cy = win32::GetSystemMetrics(win32::SM_CYSCREEN);
    cairo_surface_t* shot = cairo_image_surface_create(CAIRO_FORMAT_RGB24, cx, cy);
    cairo_surface_flush(shot);
    unsigned char* data = cairo_image_surface_get_data(shot);
    int stride = cairo_image_surface_get_stride(shot);
    for (int y = 0; y < cy; ++y)
        for (int x = 0; x < cx; ++x)
            reinterpret_cast<uint32_t*>(data + y * stride)[x] = sdl.PixelAt(x, y);
    cairo_surface_mark_dirty(shot);
    bool ok = cairo_surface_write_to_png(shot, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(shot);
    return ok;
}

class DemoWindow : public CWindowWnd, public INotifyUI {
public:
    DemoWindow(std::wstring layout, CSdlDisplay* sdl, std::string shot)
        : m_layout(std::move(layout)), m_sdl(sdl), m_shot(std::move(shot)) {}

    void Notify(TNotifyUI& msg) override {
        std::string name = msg.pSender ? WideToUtf8(msg.pSender->GetName()) : std::string();
        std::printf("notify %s %s %ld %ld\n", WideToUtf8(msg.sType).c_str(), name.c_str(),
                    static_cast<long>(msg.wParam), static_cast<long>(msg.lParam));
        std::fflush(stdout);
        if (msg.sType == L"windowinit") OnInit();
        OnTouchPageNotify(msg, name);
        if (msg.sType == L"click" && name == "BtnHello") {
            if (auto* state = m_pm.FindControl(L"lbState")) state->SetText(L"Hello clicked");
            if (!m_shot.empty()) win32::SetTimer(m_hWnd, kShotTimer, 200, nullptr);
        }
        if (msg.sType == L"click" && name == "BtnMenu") {
            POINT pt{msg.pSender->GetPos().left, msg.pSender->GetPos().bottom};
            win32::ClientToScreen(m_hWnd, &pt);
            auto* menu = new CMenuWnd;
            menu->Init(
                L"<Menu><MenuElement name=\"miOne\" text=\"One\" tag=\"1\"/>"
                L"<MenuElement name=\"miTwo\" text=\"Two\" tag=\"2\"/></Menu>",
                pt, &m_pm);
        }
        if (msg.sType == L"menuclick" ||
            (msg.sType == L"click" && msg.pSender && msg.pSender->GetTag() != 0)) {
            if (auto* state = m_pm.FindControl(L"lbState"))
                state->SetText(L"menu tag " + std::to_wstring(msg.pSender->GetTag()));
        }
    }

protected:
    const wchar_t* GetWindowClassName() const override { return L"ZelKitDemo"; }
    UINT GetClassStyle() const override { return win32::CS_DBLCLKS; }

    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override {
        if (uMsg == win32::WM_CREATE) {
            m_pm.Init(m_hWnd);
            CDialogBuilder builder;
            CControlUI* root = builder.Create(m_layout, {}, nullptr, &m_pm);
            if (root == nullptr) {
                std::fprintf(stderr, "kitdemo: cannot build the layout\n");
                return -1;
            }
            m_pm.AttachDialog(root);
            m_pm.AddNotifier(this);
            return 0;
        }
        if (uMsg == win32::WM_TIMER && wParam == kShotTimer) {
            win32::KillTimer(m_hWnd, kShotTimer);
            bool ok =
                m_sdl ? SavePresented(*m_sdl, m_shot) : CPaintManagerUI::SaveScreenSnapshot(m_shot);
            std::printf("%s %s\n", ok ? "shot" : "shotfailed", m_shot.c_str());
            std::fflush(stdout);
            win32::PostQuitMessage(0);
            return 0;
        }
        if (uMsg == win32::WM_TIMER && wParam >= kKeyShotTimer && wParam <= kSlideRestTimer) {
            OnTouchPageShot(static_cast<UINT>(wParam));
            return 0;
        }
        // F9
        if (uMsg == win32::WM_KEYDOWN && wParam == win32::VK_F1 + 8 && !m_shot.empty())
            win32::SetTimer(m_hWnd, kKeyShotTimer, 100, nullptr);
        if (uMsg == win32::WM_LBUTTONDOWN || uMsg == win32::WM_LBUTTONUP) {
            std::printf("%s %d %d\n", uMsg == win32::WM_LBUTTONDOWN ? "press" : "release",
                        static_cast<int>(static_cast<short>(lParam & 0xFFFF)),
                        static_cast<int>(static_cast<short>((lParam >> 16) & 0xFFFF)));
            std::fflush(stdout);
        }
        if (uMsg == win32::WM_DESTROY) win32::PostQuitMessage(0);
        LRESULT lRes = 0;
        if (m_pm.MessageHandler(uMsg, wParam, lParam, lRes)) return lRes;
        return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
    }

private:
    // "<file>-<tag>.png" beside the --shot file.
    std::string ShotName(const std::string& tag) const {
        std::string base = m_shot;
        if (base.size() > 4 && base.compare(base.size() - 4, 4, ".png") == 0)
            base.erase(base.size() - 4);
        return base + "-" + tag + ".png";
    }

    void SaveShot(const std::string& path, const char* note = "") {
        bool ok = m_sdl ? SavePresented(*m_sdl, path) : CPaintManagerUI::SaveScreenSnapshot(path);
        std::printf("%s %s%s\n", ok ? "shot" : "shotfailed", path.c_str(), note);
        std::fflush(stdout);
    }

    void OnTouchPageNotify(TNotifyUI& msg, const std::string& name) {
        auto* tabs = static_cast<CSlideTabLayoutUI*>(m_pm.FindControl(L"tabPages"));
        if (tabs == nullptr) return;
        if (msg.sType == L"click" && (name == "BtnTab0" || name == "BtnTab1"))
            tabs->SelectItem(name == "BtnTab0" ? 0 : 1);
        if (msg.sType == L"click" && name == "BtnRoll") {
            if (auto* roll = static_cast<CRollTextUI*>(m_pm.FindControl(L"rtNews")))
                roll->BeginRoll(40);
        }
        if (msg.sType == L"tabselect" && !m_shot.empty()) {
            win32::SetTimer(m_hWnd, kSlideMidTimer, 25, nullptr);
            win32::SetTimer(m_hWnd, kSlideRestTimer, 300, nullptr);
        }
    }

    void OnTouchPageShot(UINT timer) {
        auto* tabs = static_cast<CSlideTabLayoutUI*>(m_pm.FindControl(L"tabPages"));
        bool sliding = tabs != nullptr && tabs->IsSliding();
        if (timer == kSlideRestTimer && sliding) return;  // again at the next tick
        win32::KillTimer(m_hWnd, timer);
        if (timer == kKeyShotTimer) {
            SaveShot(ShotName(std::to_string(++m_nKeyShots)));
            return;
        }
        // The screen is presented when the queue runs dry, which a busy machine's slide ticks
        // may not let happen before the slide's end, nor its last step before the shot at rest:
        // paint and present the step now.
        win32::UpdateWindow(m_hWnd);
        if (m_sdl) m_sdl->Present({m_hWnd});
        if (timer == kSlideMidTimer)
            SaveShot(ShotName("slide-mid"), sliding ? " sliding" : " still");
        else
            SaveShot(ShotName("slide-rest"));
    }

    // Prints where a control is, in the SDL window's coordinates.
    void PrintPlace(const wchar_t* name) {
        CControlUI* control = m_pm.FindControl(name);
        if (control == nullptr) return;
        RECT rc = control->GetPos();
        POINT pt{rc.left, rc.top};
        win32::ClientToScreen(m_hWnd, &pt);
        double scale = m_sdl ? m_sdl->GetScale() : 1.0;
        std::printf("at %s %d %d %d %d\n", WideToUtf8(name).c_str(), static_cast<int>(pt.x * scale),
                    static_cast<int>(pt.y * scale), static_cast<int>((rc.right - rc.left) * scale),
                    static_cast<int>((rc.bottom - rc.top) * scale));
        std::fflush(stdout);
    }

    void OnTouchPageInit() {
        auto* list = static_cast<CTouchListUI*>(m_pm.FindControl(L"tlRooms"));
        if (list == nullptr) return;
        for (int i = 0; i < kTouchRows; ++i) {
            auto* row = new CListContainerElementUI;
            row->SetFixedHeight(40);
            row->SetBkColor(RowColour(i));
            row->SetMouseEnabled(false);  // the finger drags the list
            auto* label = new CLabelUI;
            label->SetText(L"会场 " + std::to_wstring(i));
            label->SetAttribute(L"textpadding", L"8,0,0,0");
            label->SetTextColor(0xFFFFFFFF);
            label->SetFixedWidth(120);
            row->Add(label);
            list->Add(row);
        }
        for (const wchar_t* name :
             {L"tlRooms", L"liIndex", L"tabPages", L"BtnTab1", L"BtnWarm", L"rtNews", L"vlSlide"})
            PrintPlace(name);
    }

    void OnInit() {
        OnTouchPageInit();
        for (const wchar_t* name :
             {L"BtnWarm", L"dragRow", L"gifDemo", L"dropBox", L"dropItem1", L"emptyArea"})
            if (m_pm.FindControl(L"tlRooms") == nullptr) PrintPlace(name);
        if (auto* list = static_cast<CListUI*>(m_pm.FindControl(L"lstRooms"))) {
            const wchar_t* rooms[] = {L"一号会议室", L"二号会议室", L"Board room", L"培训教室",
                                      L"Lobby"};
            for (const wchar_t* room : rooms) {
                auto* row = new CListContainerElementUI;
                row->SetFixedHeight(32);
                auto* label = new CLabelUI;
                label->SetText(room);
                label->SetAttribute(L"textpadding", L"8,0,0,0");
                row->Add(label);
                list->Add(row);
            }
        }
        CControlUI* hello = m_pm.FindControl(L"BtnHello");
        if (hello == nullptr) return;
        RECT rc = hello->GetPos();
        POINT pt{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
        win32::ClientToScreen(m_hWnd, &pt);
        // xdotool and a person see the SDL window, which may be the screen scaled down.
        double scale = m_sdl ? m_sdl->GetScale() : 1.0;
        std::printf("ready %d %d\n", static_cast<int>(pt.x * scale),
                    static_cast<int>(pt.y * scale));
        std::fflush(stdout);
    }

    CPaintManagerUI m_pm;
    std::wstring m_layout;
    CSdlDisplay* m_sdl;
    std::string m_shot;
    int m_nKeyShots = 0;
};

}  // namespace

int main(int argc, char** argv) {
    int cx = 800, cy = 600;
    std::string shot;
    std::wstring layout = L"kitdemo.xml";
    bool dragPage = false;
    for (int i = 1; i < argc; ++i) {
        if (std::sscanf(argv[i], "--screen=%dx%d", &cx, &cy) == 2) continue;
        if (std::strncmp(argv[i], "--shot=", 7) == 0) shot = argv[i] + 7;
        if (std::strcmp(argv[i], "--page=touch") == 0) layout = L"kitdemo_touch.xml";
        if (std::strcmp(argv[i], "--page=drag") == 0) {
            layout = L"kitdemo_drag.xml";
            dragPage = true;
        }
    }
    RegisterSystemControls();
    win32::SetScreenSize(cx, cy);
    // The layout sits beside this source file; the skin folder is where it is found.
    std::string dir = std::string(KITDEMO_DIR) + "/";
    CPaintManagerUI::SetResourcePath(Utf8ToWide(dir));

    std::string error;
    std::unique_ptr<win32::DisplayBackend> display =
        CreateDisplay(ParseDisplaySwitch(argc, argv), &error);
    if (display == nullptr) {
        std::fprintf(stderr, "kitdemo: no display: %s\n", error.c_str());
        return 2;
    }
    auto* sdl = dynamic_cast<CSdlDisplay*>(display.get());
    std::printf("display %s\n", sdl ? "sdl" : "headless");
    std::fflush(stdout);
    win32::SetDisplayBackend(display.get());

    CDragController::Install();
    DemoWindow window(layout, sdl, shot);
    if (window.Create(nullptr, L"zel kit demo", win32::WS_POPUP | win32::WS_VISIBLE, 0, 0, 0,
                      dragPage ? cx / 2 : cx, cy) == nullptr) {
        std::fprintf(stderr, "kitdemo: cannot create the window\n");
        return 1;
    }
    DemoWindow dropWindow(L"kitdemo_drop.xml", sdl, shot);
    if (dragPage &&
        dropWindow.Create(nullptr, L"zel kit demo drop", win32::WS_POPUP | win32::WS_VISIBLE, 0,
                          cx / 2, 0, cx / 2, cy) == nullptr) {
        std::fprintf(stderr, "kitdemo: cannot create the drop window\n");
        return 1;
    }
    CPaintManagerUI::MessageLoop();
    CDragController::Install(false);
    win32::SetDisplayBackend(nullptr);
    return 0;
}
