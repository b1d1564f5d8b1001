// The SDL window the emulated VGA is shown in: full screen on the desktop, a real 640 x 480
// display mode, or a window; the graphics screen or the text mode drawn into it at a whole
// scale.
#pragma once

#include <SDL_render.h>
#include <SDL_video.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/interactive/settings.h"
#include "platform/pc/backend.h"
#include "platform/sdl/displaysystem.h"
#include "platform/sdl/surface.h"
#include "platform/vga/textpicture.h"

namespace sdl {

class Window {
 public:
  Window() = default;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  ~Window();

  // Opens the window as the settings ask; on failure, SDL's reason.
  bool open(const interactive::Settings& settings, std::string& reason);
  bool is_open() const { return window_ != nullptr; }
  SDL_Window* sdl_window() const { return window_; }
  void close();

  // Draws the display and puts it on the screen; `millis` times the text mode's blinking.
  // A window grown past the largest size the back-end presents is first shrunk back to it,
  // and drawn when it has its new size.
  void present(const pc::Display& display, std::uint32_t millis);
  // The window's contents are lost (exposed, resized, full screen toggled): the next present
  // redraws all of it.
  void invalidate();
  // Between full screen and a 640 x 480 window.
  void toggle_fullscreen();
  void hide();

  // One line for a person: the display, its mode and refresh rate, and the scale.
  std::string describe();

 private:
  bool make_renderer(bool software);
  bool make_textures();
  void set_fullscreen(bool on);
  bool output_size(int& width, int& height);

  SDL_Window* window_ = nullptr;
  // Without a renderer named: the display system's own picture (X11's server scaling,
  // Wayland's buffers), and where it cannot present, on X11, the window's own surface.
  // Else a renderer.
  bool on_surface_ = false;
  Surface surface_;
  std::unique_ptr<OwnPicture> own_;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* graphics_ = nullptr;
  SDL_Texture* text_ = nullptr;
  int display_ = 0;
  bool fullscreen_ = false;
  Uint32 fullscreen_kind_ = SDL_WINDOW_FULLSCREEN_DESKTOP;  // or a real mode: SDL_WINDOW_FULLSCREEN
  SDL_DisplayMode real_mode_{};
  bool has_window_manager_ = true;  // false: a bare X server, nobody answers full screen
  vga::TextPicture picture_{};
  std::vector<std::uint32_t> spare_;  // the pixels, when a texture cannot be locked
  bool upload_failed_ = false;
};

}  // namespace sdl
