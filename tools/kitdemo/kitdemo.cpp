// The window kit's demo: one window with each control of the kit, for a person to try the
// controls on a desktop and for the display test under Xvfb. Every notification is printed
// on stdout as "notify <type> <control>"; "ready <x> <y>" gives the centre of "BtnHello" in
// the SDL window's coordinates once the window is shown.
//
//   kitdemo [--display=sdl|headless] [--screen=WxH] [--shot=file.png]
//
// With --shot, a click on "BtnHello" saves what the display shows (the screen last presented
// to the SDL window, or the composed screen when headless) to the file, prints "shot <file>"
// and ends the demo.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include <cairo.h>

#include "duilib/DialogBuilder.h"
#include "duilib/DisplayChoice.h"
#include "duilib/LabelUI.h"
#include "duilib/ListUI.h"
#include "duilib/MenuWnd.h"
#include "duilib/PaintManagerUI.h"
#include "duilib/SdlDisplay.h"
#include "duilib/UIUtils.h"
#include "duilib/WindowWnd.h"
#include "win32/win32.h"

using namespace DuiLib;

namespace {

constexpr UINT kShotTimer = 1;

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
        if (uMsg == win32::WM_DESTROY) win32::PostQuitMessage(0);
        LRESULT lRes = 0;
        if (m_pm.MessageHandler(uMsg, wParam, lParam, lRes)) return lRes;
        return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
    }

private:
    void OnInit() {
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
};

}  // namespace

int main(int argc, char** argv) {
    int cx = 800, cy = 600;
    std::string shot;
    for (int i = 1; i < argc; ++i) {
        if (std::sscanf(argv[i], "--screen=%dx%d", &cx, &cy) == 2) continue;
        if (std::strncmp(argv[i], "--shot=", 7) == 0) shot = argv[i] + 7;
    }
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

    DemoWindow window(L"kitdemo.xml", sdl, shot);
    if (window.Create(nullptr, L"zel kit demo", win32::WS_POPUP | win32::WS_VISIBLE, 0, 0, 0, cx,
                      cy) == nullptr) {
        std::fprintf(stderr, "kitdemo: cannot create the window\n");
        return 1;
    }
    CPaintManagerUI::MessageLoop();
    win32::SetDisplayBackend(nullptr);
    return 0;
}
