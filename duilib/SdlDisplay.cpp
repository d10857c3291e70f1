#include "duilib/SdlDisplay.h"

#include <SDL2/SDL.h>
#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "duilib/PaintManagerUI.h"
#include "duilib/UIUtils.h"
#include "win32/input.h"
#include "win32/window.h"

namespace DuiLib {

CSdlDisplay::CSdlDisplay() = default;
CSdlDisplay::~CSdlDisplay() { Close(); }

bool CSdlDisplay::Open(const Options& options, std::string* error) {
  if (m_pWindow != nullptr) return true;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    if (error) *error = SDL_GetError();
    return false;
  }
  m_cxScreen = win32::GetSystemMetrics(win32::SM_CXSCREEN);
  m_cyScreen = win32::GetSystemMetrics(win32::SM_CYSCREEN);
  int maxW = options.maxWidth, maxH = options.maxHeight;
  SDL_DisplayMode mode{};
  if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
    if (maxW <= 0 || maxW > mode.w) maxW = mode.w;
    if (maxH <= 0 || maxH > mode.h) maxH = mode.h;
  }
  m_fScale = 1.0;
  if (maxW > 0 && maxH > 0)
    m_fScale = std::min({1.0, static_cast<double>(maxW) / m_cxScreen, static_cast<double>(maxH) / m_cyScreen});
  int cx = std::max(1, static_cast<int>(m_cxScreen * m_fScale));
  int cy = std::max(1, static_cast<int>(m_cyScreen * m_fScale));
  // Touch panels send fingers; the mouse events SDL makes of them would come twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  m_pWindow = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, cx, cy, 0);
  if (m_pWindow != nullptr) m_pRenderer = SDL_CreateRenderer(m_pWindow, -1, 0);
  if (m_pRenderer == nullptr && m_pWindow != nullptr) m_pRenderer = SDL_CreateRenderer(m_pWindow, -1, SDL_RENDERER_SOFTWARE);
  if (m_pRenderer != nullptr)
    m_pTexture = SDL_CreateTexture(m_pRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, m_cxScreen,
                                   m_cyScreen);
  if (m_pTexture == nullptr) {
    if (error) *error = SDL_GetError();
    Close();
    return false;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  m_pFrame = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, m_cxScreen, m_cyScreen);
  Uint32 wake = SDL_RegisterEvents(1);
  m_uWakeEvent.store(wake == static_cast<Uint32>(-1) ? 0 : wake, std::memory_order_release);
  SDL_StartTextInput();
  return true;
}

void CSdlDisplay::Close() {
  m_uWakeEvent.store(0, std::memory_order_release);
  if (m_pFrame) cairo_surface_destroy(m_pFrame);
  if (m_pTexture) SDL_DestroyTexture(m_pTexture);
  if (m_pRenderer) SDL_DestroyRenderer(m_pRenderer);
  if (m_pWindow) {
    SDL_DestroyWindow(m_pWindow);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }
  m_pFrame = nullptr;
  m_pTexture = nullptr;
  m_pRenderer = nullptr;
  m_pWindow = nullptr;
}

void CSdlDisplay::Present(const std::vector<win32::HWND>& windows) {
  if (m_pFrame == nullptr) return;
  cairo_t* cr = cairo_create(m_pFrame);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_paint(cr);
  for (win32::HWND hwnd : windows) CPaintManagerUI::CompositeWindow(cr, hwnd);
  cairo_destroy(cr);
  cairo_surface_flush(m_pFrame);
  Show();
}

void CSdlDisplay::Show() {
  if (m_pTexture == nullptr) return;
  // cairo's ARGB32 is native-endian 32-bit ARGB, which is SDL's ARGB8888.
  SDL_UpdateTexture(m_pTexture, nullptr, cairo_image_surface_get_data(m_pFrame), cairo_image_surface_get_stride(m_pFrame));
  SDL_RenderClear(m_pRenderer);
  SDL_RenderCopy(m_pRenderer, m_pTexture, nullptr, nullptr);
  SDL_RenderPresent(m_pRenderer);
}

bool CSdlDisplay::SaveFrame(const std::string& path) {
  if (m_pRenderer == nullptr) return false;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(m_pRenderer, &w, &h);
  cairo_surface_t* shot = cairo_image_surface_create(CAIRO_FORMAT_RGB24, std::max(1, w), std::max(1, h));
  cairo_surface_flush(shot);
  bool ok = SDL_RenderReadPixels(m_pRenderer, nullptr, SDL_PIXELFORMAT_ARGB8888, cairo_image_surface_get_data(shot),
                                 cairo_image_surface_get_stride(shot)) == 0;
  cairo_surface_mark_dirty(shot);
  ok = ok && cairo_surface_write_to_png(shot, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(shot);
  return ok;
}

void CSdlDisplay::Wait(win32::DWORD timeoutMs) {
  if (m_pWindow == nullptr) return;
  SDL_Event event;
  int got = timeoutMs == win32::INFINITE ? SDL_WaitEvent(&event)
                                         : SDL_WaitEventTimeout(&event, static_cast<int>(std::min<win32::DWORD>(timeoutMs, 0x7FFFFFFF)));
  if (!got) return;
  HandleEvent(event);
  while (SDL_PollEvent(&event)) HandleEvent(event);
}

void CSdlDisplay::Wake() {
  Uint32 type = m_uWakeEvent.load(std::memory_order_acquire);
  if (type == 0) return;
  SDL_Event event{};
  event.type = type;
  SDL_PushEvent(&event);
}

win32::POINT CSdlDisplay::ToScreen(int x, int y) const {
  return win32::POINT{static_cast<int>(x / m_fScale), static_cast<int>(y / m_fScale)};
}

namespace {
win32::UINT ButtonMessage(Uint8 button, bool down) {
  switch (button) {
    case SDL_BUTTON_LEFT: return down ? win32::WM_LBUTTONDOWN : win32::WM_LBUTTONUP;
    case SDL_BUTTON_RIGHT: return down ? win32::WM_RBUTTONDOWN : win32::WM_RBUTTONUP;
    case SDL_BUTTON_MIDDLE: return down ? win32::WM_MBUTTONDOWN : win32::WM_MBUTTONUP;
    default: return 0;
  }
}
}  // namespace

void CSdlDisplay::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID) win32::InjectMouse(win32::WM_MOUSEMOVE, ToScreen(e.motion.x, e.motion.y));
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return;
      win32::UINT msg = ButtonMessage(e.button.button, e.type == SDL_MOUSEBUTTONDOWN);
      if (msg != 0) win32::InjectMouse(msg, ToScreen(e.button.x, e.button.y));
      return;
    }
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID || e.wheel.y == 0) return;
      int x = 0, y = 0;
      SDL_GetMouseState(&x, &y);
      win32::InjectMouse(win32::WM_MOUSEWHEEL, ToScreen(x, y), e.wheel.y * win32::WHEEL_DELTA);
      return;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // One finger drives the pointer: the first one down, until it lifts.
      if (e.type == SDL_FINGERDOWN && m_bFingerDown) return;
      if (e.type != SDL_FINGERDOWN && (!m_bFingerDown || e.tfinger.fingerId != m_fingerId)) return;
      win32::POINT pt{static_cast<int>(e.tfinger.x * m_cxScreen), static_cast<int>(e.tfinger.y * m_cyScreen)};
      win32::InjectMouse(win32::WM_MOUSEMOVE, pt);
      if (e.type == SDL_FINGERDOWN) {
        m_bFingerDown = true;
        m_fingerId = e.tfinger.fingerId;
        win32::InjectMouse(win32::WM_LBUTTONDOWN, pt);
      } else if (e.type == SDL_FINGERUP) {
        m_bFingerDown = false;
        win32::InjectMouse(win32::WM_LBUTTONUP, pt);
      }
      return;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      win32::UINT vk = VirtualKeyOf(e.key.keysym.sym);
      bool ctrlOrAlt = (e.key.keysym.mod & (KMOD_CTRL | KMOD_ALT)) != 0;
      if (vk == 0 || IsTextKey(vk, ctrlOrAlt)) return;
      win32::InjectKey(e.type == SDL_KEYDOWN ? win32::WM_KEYDOWN : win32::WM_KEYUP, vk);
      return;
    }
    case SDL_TEXTINPUT:
      for (wchar_t ch : Utf8ToWide(e.text.text)) win32::InjectChar(ch);
      return;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED) Show();
      return;
    case SDL_QUIT:
      win32::PostQuitMessage(0);
      return;
    default:
      return;  // the wake-up event only ends the wait
  }
}

bool CSdlDisplay::IsTextKey(win32::UINT vk, bool ctrlOrAlt) {
  if (ctrlOrAlt) return false;
  return (vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9') || vk == win32::VK_SPACE ||
         (vk >= win32::VK_NUMPAD0 && vk <= win32::VK_NUMPAD9);
}

win32::UINT CSdlDisplay::VirtualKeyOf(int key) {
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<win32::UINT>('A' + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9) return static_cast<win32::UINT>('0' + (key - SDLK_0));
  if (key >= SDLK_F1 && key <= SDLK_F12) return win32::VK_F1 + static_cast<win32::UINT>(key - SDLK_F1);
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return win32::VK_NUMPAD0 + 1 + static_cast<win32::UINT>(key - SDLK_KP_1);
  switch (key) {
    case SDLK_KP_0: return win32::VK_NUMPAD0;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return win32::VK_RETURN;
    case SDLK_BACKSPACE: return win32::VK_BACK;
    case SDLK_TAB: return win32::VK_TAB;
    case SDLK_ESCAPE: return win32::VK_ESCAPE;
    case SDLK_SPACE: return win32::VK_SPACE;
    case SDLK_DELETE: return win32::VK_DELETE;
    case SDLK_INSERT: return win32::VK_INSERT;
    case SDLK_HOME: return win32::VK_HOME;
    case SDLK_END: return win32::VK_END;
    case SDLK_PAGEUP: return win32::VK_PRIOR;
    case SDLK_PAGEDOWN: return win32::VK_NEXT;
    case SDLK_LEFT: return win32::VK_LEFT;
    case SDLK_RIGHT: return win32::VK_RIGHT;
    case SDLK_UP: return win32::VK_UP;
    case SDLK_DOWN: return win32::VK_DOWN;
    case SDLK_LSHIFT: return win32::VK_LSHIFT;
    case SDLK_RSHIFT: return win32::VK_RSHIFT;
    case SDLK_LCTRL: return win32::VK_LCONTROL;
    case SDLK_RCTRL: return win32::VK_RCONTROL;
    case SDLK_LALT: return win32::VK_LMENU;
    case SDLK_RALT: return win32::VK_RMENU;
    default: return 0;
  }
}

DisplayChoice ParseDisplaySwitch(int argc, char** argv) {
  DisplayChoice choice = DisplayChoice::Auto;
  for (int i = 1; i < argc; ++i) {
    if (argv[i] == nullptr) continue;
    if (std::strcmp(argv[i], "--display=sdl") == 0) choice = DisplayChoice::Sdl;
    else if (std::strcmp(argv[i], "--display=headless") == 0) choice = DisplayChoice::Headless;
  }
  return choice;
}

std::unique_ptr<win32::DisplayBackend> CreateDisplay(DisplayChoice choice, const CSdlDisplay::Options& options,
                                                     std::string* error) {
  if (choice == DisplayChoice::Headless) return std::make_unique<win32::HeadlessDisplay>();
  if (choice == DisplayChoice::Auto) {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((x11 == nullptr || *x11 == 0) && (wayland == nullptr || *wayland == 0)) {
      if (error) *error = "no desktop (DISPLAY and WAYLAND_DISPLAY unset)";
      return std::make_unique<win32::HeadlessDisplay>();
    }
  }
  auto sdl = std::make_unique<CSdlDisplay>();
  if (sdl->Open(options, error)) return sdl;
  if (choice == DisplayChoice::Auto) return std::make_unique<win32::HeadlessDisplay>();
  return nullptr;
}

}  // namespace DuiLib
