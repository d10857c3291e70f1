// The SDL2 display backend: one SDL window is the console's screen. Every visible
// top-level window is composited from its backing surface into it, bottom of the z-order
// first; SDL's mouse, finger and keyboard events become window messages at screen points
// (through win32::InjectMouse, InjectKey and InjectChar); committed text of the input method
// (SDL text input, Chinese included) reaches the focused edit as characters. The UI thread
// waits in SDL with the next timer's time-out; other threads wake it with an SDL user event.
// When the desktop is smaller than the console's screen the window is scaled down to fit,
// and pointer positions are scaled back.
//
// Threads: Open, Present, Wait, SaveFrame and Close on the UI thread; Wake from any thread.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <string_view>

#include "win32/display.h"
#include "win32/types.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;
struct _cairo_surface;

namespace DuiLib {

class CSdlDisplay : public win32::DisplayBackend {
 public:
  struct Options {
    std::string title = "zel";
    // Largest window; 0 takes the desktop's size.
    int maxWidth = 0;
    int maxHeight = 0;
  };

  CSdlDisplay();
  ~CSdlDisplay() override;
  CSdlDisplay(const CSdlDisplay&) = delete;
  CSdlDisplay& operator=(const CSdlDisplay&) = delete;

  // Opens the SDL window at the size of the win32 screen (scaled to fit). False, with the
  // reason in *error, when there is no display.
  [[nodiscard]] bool Open(const Options& options, std::string* error = nullptr);
  void Close();
  bool IsOpen() const { return m_pWindow != nullptr; }
  // Screen pixels per window pixel's inverse: the window is the screen times this factor.
  double GetScale() const { return m_fScale; }
  // Writes what the SDL window shows now as a PNG.
  [[nodiscard]] bool SaveFrame(const std::string& path);

  void Present(const std::vector<win32::HWND>& windows) override;
  void Wait(win32::DWORD timeoutMs) override;
  void Wake() override;

  // Translation of SDL's input into window messages (public for the tests).
  static win32::UINT VirtualKeyOf(int sdlKeycode);
  // True for keys whose characters arrive as text input, so that their key message would
  // give them a second time (letters, digits and space without Ctrl or Alt).
  static bool IsTextKey(win32::UINT vk, bool ctrlOrAlt);
  void HandleEvent(const SDL_Event& event);

 private:
  win32::POINT ToScreen(int x, int y) const;
  void Show();

  SDL_Window* m_pWindow = nullptr;
  SDL_Renderer* m_pRenderer = nullptr;
  SDL_Texture* m_pTexture = nullptr;
  _cairo_surface* m_pFrame = nullptr;
  int m_cxScreen = 0;
  int m_cyScreen = 0;
  double m_fScale = 1.0;
  std::atomic<unsigned> m_uWakeEvent{0};  // 0 until open; read by Wake on any thread
  bool m_bFingerDown = false;
  long long m_fingerId = 0;
};

// Which display the console uses: "--display=sdl" or "--display=headless" on the command
// line force one; otherwise SDL when a desktop is there (DISPLAY or WAYLAND_DISPLAY set).
enum class DisplayChoice { Auto, Sdl, Headless };
DisplayChoice ParseDisplaySwitch(int argc, char** argv);
// The backend for the choice; an SDL window that cannot open falls back to headless for
// Auto (and *error tells why), and gives null for a forced Sdl.
std::unique_ptr<win32::DisplayBackend> CreateDisplay(DisplayChoice choice, const CSdlDisplay::Options& options,
                                                     std::string* error = nullptr);

}  // namespace DuiLib
