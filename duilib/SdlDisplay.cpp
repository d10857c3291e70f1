#include "duilib/SdlDisplay.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <vector>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "duilib/PaintManagerUI.h"
#include "duilib/UIUtils.h"
#include "win32/input.h"
#include "win32/window.h"

namespace DuiLib {

namespace {
win32::UINT VirtualKey(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<win32::UINT>('A' + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9) return static_cast<win32::UINT>('0' + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return win32::VK_F1 + static_cast<win32::UINT>(key - SDLK_F1);
    switch (key) {
        case SDLK_RETURN:
            return win32::VK_RETURN;
        case SDLK_ESCAPE:
            return win32::VK_ESCAPE;
        case SDLK_BACKSPACE:
            return win32::VK_BACK;
        case SDLK_TAB:
            return win32::VK_TAB;
        case SDLK_SPACE:
            return win32::VK_SPACE;
        case SDLK_DELETE:
            return win32::VK_DELETE;
        case SDLK_LEFT:
            return win32::VK_LEFT;
        case SDLK_RIGHT:
            return win32::VK_RIGHT;
        case SDLK_UP:
            return win32::VK_UP;
        case SDLK_DOWN:
            return win32::VK_DOWN;
        case SDLK_HOME:
            return win32::VK_HOME;
        case SDLK_END:
            return win32::VK_END;
        case SDLK_PAGEUP:
            return win32::VK_PRIOR;
        case SDLK_PAGEDOWN:
            return win32::VK_NEXT;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            return win32::VK_SHIFT;
        case SDLK_LCTRL:
        case SDLK_RCTRL:
            return win32::VK_CONTROL;
        case SDLK_LALT:
        case SDLK_RALT:
            return win32::VK_MENU;
        default:
            return 0;
    }
}
}  // namespace

CSdlDisplay::CSdlDisplay() {
    // A tap that gives the window the focus is a tap too: SDL drops a press that comes within
    // a few milliseconds of the window's focus by default, and on a busy machine the focus and
    // the next tap are read together.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // The window's pixels go to the desktop as they are, only the changed parts: through a GL
    // texture every upload would also draw the whole window again, which a panel without a
    // GPU driver does in software (SDL_FRAMEBUFFER_ACCELERATION in the environment still
    // decides otherwise).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return;
    int cx = win32::GetSystemMetrics(win32::SM_CXSCREEN);
    int cy = win32::GetSystemMetrics(win32::SM_CYSCREEN);
    SDL_DisplayMode desktop{};
    if (SDL_GetDesktopDisplayMode(0, &desktop) == 0 && desktop.w > 0 && desktop.h > 0 && cx > 0 &&
        cy > 0)
        m_fScale = std::min(
            {1.0, static_cast<double>(desktop.w) / cx, static_cast<double>(desktop.h) / cy});
    m_pWindow = SDL_CreateWindow("zel", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                 std::max(1, static_cast<int>(cx * m_fScale)),
                                 std::max(1, static_cast<int>(cy * m_fScale)), 0);
    if (m_pWindow == nullptr) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return;
    }
    m_pScreen = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cx, cy);
    m_uWakeEvent = SDL_RegisterEvents(1);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    XWindowAttributes attrs{};
    if (SDL_GetWindowWMInfo(m_pWindow, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11 &&
        info.info.x11.display != nullptr &&
        XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attrs) != 0) {
        m_pX11Display = info.info.x11.display;
        m_uX11Window = info.info.x11.window;
        m_pX11Visual = attrs.visual;
        m_nX11Depth = attrs.depth;
    }
    SDL_StartTextInput();
}

CSdlDisplay::~CSdlDisplay() {
    if (m_pX11Gc != nullptr)
        XFreeGC(static_cast<Display*>(m_pX11Display), static_cast<GC>(m_pX11Gc));
    if (m_pScreen) cairo_surface_destroy(m_pScreen);
    if (m_pWindow) {
#if defined(__SANITIZE_ADDRESS__)
        // The leak check runs now, once, while the GL driver SDL loaded for the window is
        // still there: closing the window unloads it, and the blocks it keeps would then look
        // leaked.
        __lsan_do_leak_check();
#endif
        SDL_DestroyWindow(m_pWindow);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
}

void CSdlDisplay::Present(const std::vector<win32::HWND>& windows,
                          const std::vector<win32::RECT>& changed) {
    if (m_pWindow == nullptr) return;
    const RECT screen{0, 0, cairo_image_surface_get_width(m_pScreen),
                      cairo_image_surface_get_height(m_pScreen)};
    std::vector<RECT> areas;
    for (const RECT& r : changed) {
        RECT a;
        if (IntersectRect(a, r, screen)) areas.push_back(a);
    }
    if (areas.empty()) return;
    // The screen below the areas is composed again from the windows' surfaces, bottom first;
    // the rest of it keeps what it shows.
    cairo_t* cr = cairo_create(m_pScreen);
    for (const RECT& a : areas)
        cairo_rectangle(cr, a.left, a.top, a.right - a.left, a.bottom - a.top);
    cairo_clip(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    CPaintManagerUI::ComposeWindows(cr, windows);
    cairo_destroy(cr);
    cairo_surface_flush(m_pScreen);
    Upload(std::move(areas));
}

void CSdlDisplay::Present(const std::vector<win32::HWND>& windows) {
    if (m_pWindow == nullptr) return;
    Present(windows, {RECT{0, 0, cairo_image_surface_get_width(m_pScreen),
                           cairo_image_surface_get_height(m_pScreen)}});
}

namespace {
// Both hold a pixel as 0xAARRGGBB (or 0xXXRRGGBB) in one 32-bit word.
bool SameWordLayout(const SDL_Surface* target) {
    return target->format->BytesPerPixel == 4 && target->format->Rmask == 0x00FF0000 &&
           target->format->Gmask == 0x0000FF00 && target->format->Bmask == 0x000000FF;
}

// Fills the target's rectangle d from the screen by nearest sampling: the target pixel x
// shows the screen pixel under its centre. Each target pixel depends on its own place only,
// so areas scaled one by one meet without a seam.
void ScaleArea(cairo_surface_t* screen, SDL_Surface* target, const SDL_Rect& d) {
    const int sw = cairo_image_surface_get_width(screen);
    const int sh = cairo_image_surface_get_height(screen);
    const double fx = static_cast<double>(sw) / target->w;
    const double fy = static_cast<double>(sh) / target->h;
    const unsigned char* src = cairo_image_surface_get_data(screen);
    const int srcStride = cairo_image_surface_get_stride(screen);
    std::vector<int> columns(static_cast<size_t>(d.w));
    for (int x = 0; x < d.w; ++x)
        columns[static_cast<size_t>(x)] = std::min(sw - 1, static_cast<int>((d.x + x + 0.5) * fx));
    auto* dst = static_cast<unsigned char*>(target->pixels);
    for (int y = d.y; y < d.y + d.h; ++y) {
        const int sy = std::min(sh - 1, static_cast<int>((y + 0.5) * fy));
        const auto* from = reinterpret_cast<const uint32_t*>(src + sy * srcStride);
        auto* to = reinterpret_cast<uint32_t*>(dst + y * target->pitch) + d.x;
        for (int x = 0; x < d.w; ++x) to[x] = from[columns[static_cast<size_t>(x)]];
    }
}
}  // namespace

void CSdlDisplay::Upload(std::vector<RECT> areas) {
    SDL_Surface* target = SDL_GetWindowSurface(m_pWindow);
    if (target == nullptr) return;
    const int sw = cairo_image_surface_get_width(m_pScreen);
    const int sh = cairo_image_surface_get_height(m_pScreen);
    const bool scaled = target->w != sw || target->h != sh;
    if (target != m_pUploadedTo || (scaled && !SameWordLayout(target))) {
        // A new window surface holds nothing yet; a scaled one of another layout is filled
        // whole by SDL.
        m_pUploadedTo = target;
        areas.assign(1, RECT{0, 0, sw, sh});
    }
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
        cairo_image_surface_get_data(m_pScreen), sw, sh, 32,
        cairo_image_surface_get_stride(m_pScreen), SDL_PIXELFORMAT_ARGB8888);
    if (source == nullptr) return;
    std::vector<SDL_Rect> shown;
    if (scaled && !SameWordLayout(target)) {
        SDL_BlitScaled(source, nullptr, target, nullptr);
        shown.push_back(SDL_Rect{0, 0, target->w, target->h});
    } else if (scaled) {
        const double fx = static_cast<double>(target->w) / sw;
        const double fy = static_cast<double>(target->h) / sh;
        const bool lock = SDL_MUSTLOCK(target);
        if (!lock || SDL_LockSurface(target) == 0) {
            for (const RECT& a : areas) {
                // Every target pixel whose sample may lie in the area, a pixel to spare.
                const int left = std::max(0, static_cast<int>(a.left * fx) - 1);
                const int top = std::max(0, static_cast<int>(a.top * fy) - 1);
                const int right =
                    std::min(target->w, static_cast<int>(std::ceil(a.right * fx)) + 1);
                const int bottom =
                    std::min(target->h, static_cast<int>(std::ceil(a.bottom * fy)) + 1);
                if (right <= left || bottom <= top) continue;
                const SDL_Rect d{left, top, right - left, bottom - top};
                ScaleArea(m_pScreen, target, d);
                shown.push_back(d);
            }
            if (lock) SDL_UnlockSurface(target);
        }
    } else {
        for (const RECT& a : areas) {
            SDL_Rect from{a.left, a.top, a.right - a.left, a.bottom - a.top};
            SDL_Rect to = from;
            if (SDL_BlitSurface(source, &from, target, &to) == 0 && to.w > 0 && to.h > 0)
                shown.push_back(to);
        }
    }
    SDL_FreeSurface(source);
    if (!shown.empty() && !PutToX11(target, shown))
        SDL_UpdateWindowSurfaceRects(m_pWindow, shown.data(), static_cast<int>(shown.size()));
}

bool CSdlDisplay::PutToX11(const SDL_Surface* target, const std::vector<SDL_Rect>& areas) {
    // Up to this many pixels go as images; more (a page change) through SDL's shared memory.
    constexpr long kMostPixels = 256 * 1024;
    if (m_pX11Display == nullptr || target->format->BytesPerPixel != 4) return false;
    auto* visual = static_cast<Visual*>(m_pX11Visual);
    if (visual->red_mask != target->format->Rmask || visual->green_mask != target->format->Gmask ||
        visual->blue_mask != target->format->Bmask)
        return false;
    long pixels = 0;
    for (const SDL_Rect& a : areas) pixels += static_cast<long>(a.w) * a.h;
    if (pixels > kMostPixels) return false;
    auto* display = static_cast<Display*>(m_pX11Display);
    const auto window = static_cast<Window>(m_uX11Window);
    if (m_pX11Gc == nullptr) m_pX11Gc = XCreateGC(display, window, 0, nullptr);
    // The image names the surface's pixels; Xlib copies the areas into its requests at once.
    XImage* image =
        XCreateImage(display, visual, static_cast<unsigned>(m_nX11Depth), ZPixmap, 0,
                     static_cast<char*>(target->pixels), static_cast<unsigned>(target->w),
                     static_cast<unsigned>(target->h), 32, target->pitch);
    if (image == nullptr) return false;
    for (const SDL_Rect& a : areas)
        XPutImage(display, window, static_cast<GC>(m_pX11Gc), image, a.x, a.y, a.x, a.y,
                  static_cast<unsigned>(a.w), static_cast<unsigned>(a.h));
    image->data = nullptr;  // the surface's, not the image's
    XDestroyImage(image);
    XFlush(display);
    return true;
}

void CSdlDisplay::Wait(win32::DWORD timeoutMs) {
    if (m_pWindow == nullptr) return;
    SDL_Event event;
    int got = timeoutMs == win32::INFINITE
                  ? SDL_WaitEvent(&event)
                  : SDL_WaitEventTimeout(&event, static_cast<int>(timeoutMs));
    if (got == 0) return;
    HandleEvent(event);
    while (SDL_PollEvent(&event)) HandleEvent(event);
}

void CSdlDisplay::Wake() {
    if (m_pWindow == nullptr) return;
    SDL_Event event{};
    event.type = m_uWakeEvent;
    SDL_PushEvent(&event);
}

uint32_t CSdlDisplay::PixelAt(int x, int y) const {
    if (m_pScreen == nullptr || x < 0 || y < 0 || x >= cairo_image_surface_get_width(m_pScreen) ||
        y >= cairo_image_surface_get_height(m_pScreen))
        return 0;
    auto* row =
        cairo_image_surface_get_data(m_pScreen) + y * cairo_image_surface_get_stride(m_pScreen);
    return reinterpret_cast<const uint32_t*>(row)[x];
}

POINT CSdlDisplay::ToScreen(int x, int y) const {
    return POINT{static_cast<int>(x / m_fScale), static_cast<int>(y / m_fScale)};
}

bool CSdlDisplay::BeginHostMove() {
    if (m_pWindow == nullptr) return false;
    SDL_GetWindowPosition(m_pWindow, &m_nMoveWindowX, &m_nMoveWindowY);
    if (!m_bPressKnown) {
        SDL_GetGlobalMouseState(&m_nMoveMouseX, &m_nMoveMouseY);
        m_bHostMove = true;
        return true;
    }
    // The press that began the move: by the time it has been handled the pointer may be far
    // along the drag, and anchoring where it is now would lose that part of it.
    m_nMoveMouseX = m_nPressX;
    m_nMoveMouseY = m_nPressY;
    m_bPressKnown = false;  // one move for one press
    if (!m_bLeftDown) {
        // Released already: the drag is over, the window goes where it ended.
        SDL_SetWindowPosition(m_pWindow, m_nMoveWindowX + m_nReleaseX - m_nPressX,
                              m_nMoveWindowY + m_nReleaseY - m_nPressY);
        return true;
    }
    m_bHostMove = true;
    // The motions taken before the press was handled: the window catches up with the pointer.
    FollowPointer();
    return true;
}

void CSdlDisplay::FollowPointer() {
    // The pointer's place on the desktop, not in the window, which moves under it.
    int x = 0, y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    SDL_SetWindowPosition(m_pWindow, m_nMoveWindowX + x - m_nMoveMouseX,
                          m_nMoveWindowY + y - m_nMoveMouseY);
}

bool CSdlDisplay::HandleEvent(const SDL_Event& event) {
    if (m_bHostMove) {
        if (event.type == SDL_MOUSEMOTION || event.type == SDL_MOUSEBUTTONUP) FollowPointer();
        if (event.type == SDL_MOUSEMOTION) return true;
        if (event.type == SDL_MOUSEBUTTONUP && event.button.button == SDL_BUTTON_LEFT)
            m_bHostMove = false;
    }
    switch (event.type) {
        case SDL_MOUSEMOTION:
            win32::InjectMouse(win32::WM_MOUSEMOVE, ToScreen(event.motion.x, event.motion.y));
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            bool down = event.type == SDL_MOUSEBUTTONDOWN;
            if (event.button.button == SDL_BUTTON_LEFT) {
                int wx = 0, wy = 0;
                SDL_GetWindowPosition(m_pWindow, &wx, &wy);
                (down ? m_nPressX : m_nReleaseX) = wx + event.button.x;
                (down ? m_nPressY : m_nReleaseY) = wy + event.button.y;
                m_bPressKnown = m_bPressKnown || down;
                m_bLeftDown = down;
            }
            win32::UINT msg = event.button.button == SDL_BUTTON_RIGHT
                                  ? (down ? win32::WM_RBUTTONDOWN : win32::WM_RBUTTONUP)
                              : event.button.button == SDL_BUTTON_MIDDLE
                                  ? (down ? win32::WM_MBUTTONDOWN : win32::WM_MBUTTONUP)
                                  : (down ? win32::WM_LBUTTONDOWN : win32::WM_LBUTTONUP);
            win32::InjectMouse(msg, ToScreen(event.button.x, event.button.y));
            return true;
        }
        case SDL_MOUSEWHEEL: {
            POINT pt{};
            win32::GetCursorPos(&pt);
            win32::InjectMouse(win32::WM_MOUSEWHEEL, pt, event.wheel.y * win32::WHEEL_DELTA);
            return true;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            win32::UINT vk = VirtualKey(event.key.keysym.sym);
            if (vk == 0) return false;
            // Letters, digits and space come as text input as well; their key messages
            // would type them a second time (Ctrl and Alt combinations are no text).
            bool text =
                (vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9') || vk == win32::VK_SPACE;
            if (text && (event.key.keysym.mod & (KMOD_CTRL | KMOD_ALT)) == 0) return true;
            win32::InjectKey(event.type == SDL_KEYDOWN ? win32::WM_KEYDOWN : win32::WM_KEYUP, vk);
            return true;
        }
        case SDL_TEXTINPUT:
            for (wchar_t ch : Utf8ToWide(event.text.text)) win32::InjectChar(ch);
            return true;
        case SDL_QUIT:
            win32::PostQuitMessage(0);
            return true;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED) {
                // The desktop lost what the window showed (it was covered): shown again whole,
                // from the screen as last composed.
                m_pUploadedTo = nullptr;
                Upload({});
                return true;
            }
            // Another application took the input: none of ours is the foreground window.
            if (event.window.event != SDL_WINDOWEVENT_FOCUS_LOST) return false;
            win32::SetActiveWindow(nullptr);
            return true;
        default:
            return false;  // the wake-up event and everything else only end the wait
    }
}

}  // namespace DuiLib
