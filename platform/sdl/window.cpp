#include "platform/sdl/window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/interactive/geometry.h"
#include "platform/interactive/modes.h"
#include "platform/interactive/shown.h"
#include "platform/sdl/upload.h"
#include "platform/vga/screen.h"

namespace sdl {

namespace {

constexpr int window_width = vga::screenwidth, window_height = vga::screenheight;

// The largest window presented, in physical pixels each way: room for the largest displays
// made (7680 x 4320) while the frame buffer SDL keeps for the window stays within 256 MiB;
// past about 23000 x 23000 SDL's 32-bit sizes of that buffer overflow.
constexpr int largest_window = 8192;

// A real 640 x 480 mode of the display: at `refresh` Hz where that is asked and offered,
// else at 60 Hz (the VGA's rate) where there is one, else the first; a rate the display
// does not offer is said.
bool find_real_mode(int display, int refresh, SDL_DisplayMode& found) {
  std::vector<SDL_DisplayMode> all;
  std::vector<interactive::Mode> modes;
  for (int i = 0, n = SDL_GetNumDisplayModes(display); i < n; ++i) {
    SDL_DisplayMode mode;
    if (SDL_GetDisplayMode(display, i, &mode) != 0) continue;
    all.push_back(mode);
    modes.push_back({mode.w, mode.h, mode.refresh_rate, false});
  }
  const interactive::ModeChoice choice =
      interactive::choose_mode(modes, -1, true, refresh, display);
  if (choice.index < 0) return false;
  const SDL_DisplayMode& chosen = all[static_cast<std::size_t>(choice.index)];
  if (chosen.w != window_width || chosen.h != window_height) return false;
  if (!choice.note.empty()) std::fprintf(stderr, "brellix: %s\n", choice.note.c_str());
  found = chosen;
  return true;
}

}  // namespace

Window::~Window() {
  close();
}

void Window::close() {
  own_.reset();  // its picture of the window goes before the window
  if (text_) SDL_DestroyTexture(text_);
  if (graphics_) SDL_DestroyTexture(graphics_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  text_ = graphics_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
}

bool Window::open(const interactive::Settings& settings, std::string& reason) {
  display_ = settings.display;
  if (display_ >= SDL_GetNumVideoDisplays()) {
    std::fprintf(stderr,
                 "brellix: there is no display %d, only 0 to %d (brellix --list-displays); "
                 "using the primary display, 0\n",
                 display_, SDL_GetNumVideoDisplays() - 1);
    display_ = 0;
  }
  bool real = false;
  if (settings.realmode) {
    real = find_real_mode(display_, settings.refresh, real_mode_);
    if (!real) {
      std::fprintf(
          stderr, "brellix: display %d offers no 640x480 mode; full screen %s\n", display_,
          settings.window ? "(Alt+Enter) will be on the desktop's mode" : "on the desktop instead");
    } else if (settings.window) {
      std::fprintf(stderr,
                   "brellix: BRELLIX_MODE=640x480 takes effect in full screen (Alt+Enter); the "
                   "window is on the desktop's mode\n");
    }
  }
  fullscreen_kind_ = real ? SDL_WINDOW_FULLSCREEN : SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_Rect bounds{0, 0, window_width, window_height};
  SDL_GetDisplayBounds(display_, &bounds);
  // Unless a renderer is named, the picture goes through the display system's own way (on
  // X11 to the server at its own size, which scales it; on Wayland into buffers of the
  // back-end's own); where that cannot, on X11, straight into the server's image of the
  // window, in its own pixel format (or through the software renderer where that format is
  // not 32 bits): no OpenGL to load.
  const DisplaySystem& system = current_display_system();
  const bool own = SDL_GetHint(SDL_HINT_RENDER_DRIVER) == nullptr;
  const bool software = own && system.surface_presents;
  if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Scaling stays nearest-pixel whatever the renderer would choose.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // Created hidden at the display's own size, so that it covers the display even where no
  // window manager makes it full screen.
  const Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE;
  window_ = settings.window
                ? SDL_CreateWindow("Brellix", SDL_WINDOWPOS_CENTERED_DISPLAY(display_),
                                   SDL_WINDOWPOS_CENTERED_DISPLAY(display_), window_width,
                                   window_height, flags)
                : SDL_CreateWindow("Brellix", bounds.x, bounds.y, bounds.w, bounds.h, flags);
  if (window_ == nullptr) {
    reason = SDL_GetError();
    return false;
  }
  SDL_SetWindowMaximumSize(window_, largest_window, largest_window);
  has_window_manager_ = system.has_window_manager(window_);
  if (real) system.record_modes(window_);
  if (real && SDL_SetWindowDisplayMode(window_, &real_mode_) != 0) {
    std::fprintf(stderr, "brellix: the 640x480 mode cannot be set (%s)\n", SDL_GetError());
  }
  if (!settings.window) set_fullscreen(true);
  if (own) own_ = system.open_picture(window_);
  on_surface_ = own_ != nullptr || (software && Surface::suits(window_));
  if (!on_surface_ && !make_renderer(software)) {
    reason = SDL_GetError();
    close();
    return false;
  }
  SDL_ShowWindow(window_);
  SDL_ShowCursor(SDL_DISABLE);
  SDL_StartTextInput();
  return true;
}

// The renderer SDL chooses (or the user names in SDL_RENDER_DRIVER); where that cannot start,
// as where no accelerated renderer exists, SDL's software renderer.
bool Window::make_renderer(bool software) {
  renderer_ = SDL_CreateRenderer(window_, -1, software ? SDL_RENDERER_SOFTWARE : 0);
  if (renderer_ != nullptr && make_textures()) return true;
  if (software) return false;
  const std::string failure = SDL_GetError();
  if (text_) SDL_DestroyTexture(text_);
  if (graphics_) SDL_DestroyTexture(graphics_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  text_ = graphics_ = nullptr;
  renderer_ = nullptr;
  for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
    SDL_RendererInfo info;
    if (SDL_GetRenderDriverInfo(i, &info) != 0 || SDL_strcmp(info.name, "software") != 0) continue;
    std::fprintf(stderr,
                 "brellix: the renderer cannot start (%s); drawing with SDL's software "
                 "renderer\n",
                 failure.c_str());
    renderer_ = SDL_CreateRenderer(window_, i, SDL_RENDERER_SOFTWARE);
    return renderer_ != nullptr && make_textures();
  }
  SDL_SetError("%s", failure.c_str());
  return false;
}

bool Window::make_textures() {
  graphics_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                vga::screenwidth, vga::screenheight);
  text_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                            vga::textpixelwidth, vga::textpixelheight);
  if (graphics_ == nullptr || text_ == nullptr) return false;
  SDL_SetTextureScaleMode(graphics_, SDL_ScaleModeNearest);
  SDL_SetTextureScaleMode(text_, SDL_ScaleModeNearest);
  return true;
}

void Window::invalidate() {
  surface_.invalidate();
  if (own_) own_->invalidate();
}

bool Window::output_size(int& width, int& height) {
  if (own_) {
    SDL_GetWindowSizeInPixels(window_, &width, &height);
    return width > 0 && height > 0;
  }
  if (on_surface_) return surface_.size(window_, width, height);
  return renderer_ != nullptr && SDL_GetRendererOutputSize(renderer_, &width, &height) == 0;
}

void Window::present(const pc::Display& display, std::uint32_t millis) {
  if (window_ == nullptr) return;
  int pixel_width = 0, pixel_height = 0;
  SDL_GetWindowSizeInPixels(window_, &pixel_width, &pixel_height);
  if (pixel_width > largest_window || pixel_height > largest_window) {
    // No frame buffer of that size is made; the window's new size brings a present.
    int width = 0, height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    SDL_SetWindowSize(window_, std::min(width, largest_window), std::min(height, largest_window));
    return;
  }
  int output_width = 0, output_height = 0;
  if (!output_size(output_width, output_height)) return;
  const interactive::Shown shown = interactive::shown(
      display.graphics, *display.screen, display.text, millis, picture_,
      interactive::place(output_width, output_height, vga::screenwidth, vga::screenheight));
  const std::uint8_t* picture = shown.picture;
  const int width = shown.width, height = shown.height;
  const interactive::Placement& p = shown.place;
  if (own_ && own_->exact_at(p.scale)) {
    int points = 0, unused = 0;
    SDL_GetWindowSize(window_, &points, &unused);
    own_->show(picture, width, height, p, output_width, output_height,
               points > 0 ? output_width / points : 1);
    surface_.invalidate();
    return;
  }
  if (on_surface_) {
    if (own_) own_->invalidate();
    surface_.show(window_, picture, width, height, p);
    return;
  }
  SDL_Texture* texture = display.graphics ? graphics_ : text_;
  const bool uploaded = upload(texture, picture, width, height, spare_);
  const SDL_Rect target{p.x, p.y, p.width, p.height};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  // A picture that could not be put into its texture leaves the screen black, never the
  // picture before it, and says so once.
  if (uploaded) {
    SDL_RenderCopy(renderer_, texture, nullptr, &target);
  } else if (!upload_failed_) {
    upload_failed_ = true;
    std::fprintf(stderr, "brellix: the picture cannot be drawn: %s\n", SDL_GetError());
  }
  SDL_RenderPresent(renderer_);
}

void Window::toggle_fullscreen() {
  if (window_ != nullptr) set_fullscreen(!fullscreen_);
}

void Window::set_fullscreen(bool on) {
  fullscreen_ = on;
  if (!has_window_manager_ && fullscreen_kind_ == SDL_WINDOW_FULLSCREEN_DESKTOP) {
    // Nobody answers a request for full screen: the window takes the display's place.
    SDL_Rect bounds{0, 0, window_width, window_height};
    SDL_GetDisplayBounds(display_, &bounds);
    if (on) {
      SDL_SetWindowPosition(window_, bounds.x, bounds.y);
      SDL_SetWindowSize(window_, bounds.w, bounds.h);
    } else {
      SDL_SetWindowSize(window_, window_width, window_height);
      SDL_SetWindowPosition(window_, bounds.x + (bounds.w - window_width) / 2,
                            bounds.y + (bounds.h - window_height) / 2);
    }
    return;
  }
  if (on) {
    if (!has_window_manager_) {
      // Nobody moves the window onto the display's new mode, and SDL leaves the place of a
      // full-screen window alone: it goes to the display's corner while it is a window.
      SDL_Rect bounds{0, 0, window_width, window_height};
      SDL_GetDisplayBounds(display_, &bounds);
      SDL_SetWindowPosition(window_, bounds.x, bounds.y);
    }
    SDL_SetWindowFullscreen(window_, fullscreen_kind_);
  } else {
    SDL_SetWindowFullscreen(window_, 0);
    SDL_SetWindowSize(window_, window_width, window_height);
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED_DISPLAY(display_),
                          SDL_WINDOWPOS_CENTERED_DISPLAY(display_));
  }
}

void Window::hide() {
  if (window_ != nullptr) SDL_HideWindow(window_);
}

std::string Window::describe() {
  const int display = SDL_GetWindowDisplayIndex(window_);
  SDL_DisplayMode mode{};
  SDL_GetCurrentDisplayMode(display, &mode);
  int output_width = 0, output_height = 0;
  output_size(output_width, output_height);
  const interactive::Placement p =
      interactive::place(output_width, output_height, vga::screenwidth, vga::screenheight);
  const char* name = SDL_GetDisplayName(display);
  const char* how = !fullscreen_ ? "window"
                    : fullscreen_kind_ == SDL_WINDOW_FULLSCREEN_DESKTOP
                        ? "full screen"
                        : "full screen in its own mode";
  char rate[32] = "an unknown refresh rate";
  if (mode.refresh_rate > 0) std::snprintf(rate, sizeof rate, "%d Hz", mode.refresh_rate);
  char line[256];
  std::snprintf(line, sizeof line,
                "display %d (%s): %dx%d at %s; %s, %dx%d pixels; scale %d, each VGA pixel %dx%d "
                "physical pixels",
                display, name ? name : "unnamed", mode.w, mode.h, rate, how, output_width,
                output_height, p.scale, p.scale, p.scale);
  return line;
}

}  // namespace sdl
