#include "platform/sdl/wayland/picture.h"

#include <SDL_syswm.h>

#include "platform/sdl/argb.h"

#if defined(SDL_VIDEO_DRIVER_WAYLAND)
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cstring>
#include <vector>
#endif

namespace sdl::wayland {

#if defined(SDL_VIDEO_DRIVER_WAYLAND)

namespace {

// Buffers in flight at most: one on the screen, one the compositor may not have let go of
// yet, one to draw into.
constexpr std::size_t most_buffers = 3;

struct Buffer {
  wl_buffer* buffer = nullptr;
  void* pixels = nullptr;
  std::size_t bytes = 0;
  int width = 0, height = 0, stride = 0;
  bool busy = false;             // attached, and not yet released by the compositor
  bool whole = true;             // holds nothing yet: all of it is to be drawn
  std::vector<vga::Area> stale;  // parts of the picture drawn into the others since

  ~Buffer() {
    if (buffer) wl_buffer_destroy(buffer);
    if (pixels) munmap(pixels, bytes);
  }
};

void released(void* data, wl_buffer*) {
  static_cast<Buffer*>(data)->busy = false;
}
const wl_buffer_listener buffer_listener = {released};

}  // namespace

struct SharedMemoryPicture::Client {
  wl_display* display = nullptr;
  wl_surface* surface = nullptr;    // SDL's
  wl_event_queue* queue = nullptr;  // this back-end's own, so that SDL's dispatch never runs it
  wl_registry* registry = nullptr;
  wl_shm* shm = nullptr;
  std::vector<std::unique_ptr<Buffer>> buffers;

  ~Client() {
    buffers.clear();
    if (shm) wl_shm_destroy(shm);
    if (registry) wl_registry_destroy(registry);
    if (queue) wl_event_queue_destroy(queue);
  }

  std::unique_ptr<Buffer> make_buffer(int width, int height);
  Buffer* free_buffer(int width, int height);
};

namespace {

// `data` is where the shared-memory global goes.
void global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
            std::uint32_t) {
  auto*& shm = *static_cast<wl_shm**>(data);
  if (std::strcmp(interface, wl_shm_interface.name) == 0 && shm == nullptr) {
    shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  }
}
void global_removed(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener registry_listener = {global, global_removed};

}  // namespace

std::unique_ptr<Buffer> SharedMemoryPicture::Client::make_buffer(int width, int height) {
  auto b = std::make_unique<Buffer>();
  b->width = width;
  b->height = height;
  b->stride = width * 4;
  b->bytes = static_cast<std::size_t>(b->stride) * height;
  const int fd = memfd_create("brellix-picture", MFD_CLOEXEC);
  if (fd < 0) return nullptr;
  if (ftruncate(fd, static_cast<off_t>(b->bytes)) != 0) {
    close(fd);
    return nullptr;
  }
  void* pixels = mmap(nullptr, b->bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (pixels == MAP_FAILED) {
    close(fd);
    return nullptr;
  }
  b->pixels = pixels;
  wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<std::int32_t>(b->bytes));
  b->buffer = wl_shm_pool_create_buffer(pool, 0, width, height, b->stride, WL_SHM_FORMAT_XRGB8888);
  wl_shm_pool_destroy(pool);
  close(fd);
  wl_buffer_add_listener(b->buffer, &buffer_listener, b.get());
  return b;
}

// A buffer of the size that the compositor does not hold: one released, a new one while
// there are fewer than the most, or else the first to be released.
Buffer* SharedMemoryPicture::Client::free_buffer(int width, int height) {
  if (!buffers.empty() && (buffers.front()->width != width || buffers.front()->height != height))
    buffers.clear();  // a new size: the old buffers are of no more use
  wl_display_dispatch_queue_pending(display, queue);
  for (;;) {
    for (auto& b : buffers)
      if (!b->busy) return b.get();
    if (buffers.size() < most_buffers) {
      std::unique_ptr<Buffer> b = make_buffer(width, height);
      if (b == nullptr) return nullptr;
      buffers.push_back(std::move(b));
      return buffers.back().get();
    }
    if (wl_display_dispatch_queue(display, queue) < 0) return nullptr;
  }
}

std::unique_ptr<SharedMemoryPicture> SharedMemoryPicture::open(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) ||
      info.subsystem != SDL_SYSWM_WAYLAND || info.info.wl.surface == nullptr) {
    return nullptr;
  }
  auto c = std::make_unique<Client>();
  c->display = info.info.wl.display;
  c->surface = info.info.wl.surface;
  c->queue = wl_display_create_queue(c->display);
  // The registry, and all that is made from it, on this back-end's queue.
  auto* display = static_cast<wl_display*>(wl_proxy_create_wrapper(c->display));
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(display), c->queue);
  c->registry = wl_display_get_registry(display);
  wl_proxy_wrapper_destroy(display);
  wl_registry_add_listener(c->registry, &registry_listener, &c->shm);
  if (wl_display_roundtrip_queue(c->display, c->queue) < 0 || c->shm == nullptr) return nullptr;
  std::unique_ptr<SharedMemoryPicture> picture(new SharedMemoryPicture(std::move(c)));
  picture->scaler_.emplace(argb_palette());
  return picture;
}

void SharedMemoryPicture::invalidate() {
  for (auto& b : client_->buffers) b->whole = true;
}

void SharedMemoryPicture::show(const std::uint8_t* picture, int width, int height,
                               const interactive::Placement& place, int output_width,
                               int output_height, int pixels_per_point) {
  Client& c = *client_;
  if (place.x != place_.x || place.y != place_.y || place.scale != place_.scale) invalidate();
  place_ = place;
  const std::vector<vga::Area> changed = changes_.since(picture, width, height);
  Buffer* b = c.free_buffer(output_width, output_height);
  if (b == nullptr) return;
  const vga::Area shown = interactive::visible(place, width, height, output_width, output_height);
  auto draw = [&](const vga::Area& part) {
    const vga::Area cut = interactive::intersect(part, shown);
    if (cut.width == 0 || cut.height == 0) return vga::Area{};
    const int x = place.x + cut.x * place.scale, y = place.y + cut.y * place.scale;
    scaler_->draw(picture, width, cut, place.scale,
                  static_cast<unsigned char*>(b->pixels) + y * b->stride + x * 4, b->stride);
    return vga::Area{x, y, cut.width * place.scale, cut.height * place.scale};
  };
  const bool whole = b->whole;
  std::vector<vga::Area> damaged;
  if (whole) {
    std::memset(b->pixels, 0, b->bytes);  // black all round
    draw({0, 0, width, height});
    damaged.push_back({0, 0, output_width, output_height});
  } else {
    // What the screen already shows and this buffer lacks, unless this frame redraws it
    // anyway: no damage.
    for (const vga::Area& part : b->stale)
      if (std::none_of(changed.begin(), changed.end(),
                       [&](const vga::Area& c) { return interactive::intersect(part, c) == part; }))
        draw(part);
    for (const vga::Area& part : changed) {
      const vga::Area sent = draw(part);
      if (sent.width > 0) damaged.push_back(sent);
    }
  }
  b->stale.clear();
  b->whole = false;
  // The others lack this frame's changes (one that holds nothing yet gets all of it anyway).
  for (auto& other : c.buffers)
    if (other.get() != b && !other->whole)
      other->stale.insert(other->stale.end(), changed.begin(), changed.end());
  if (damaged.empty()) return;  // nothing changed: the buffer on the screen stays
  wl_surface_attach(c.surface, b->buffer, 0, 0);
  const bool in_buffer_pixels = wl_proxy_get_version(reinterpret_cast<wl_proxy*>(c.surface)) >=
                                WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION;
  for (const vga::Area& d : damaged) {
    if (in_buffer_pixels) {
      wl_surface_damage_buffer(c.surface, d.x, d.y, d.width, d.height);
    } else {
      const int k = std::max(1, pixels_per_point);  // in points, rounded outwards
      wl_surface_damage(c.surface, d.x / k, d.y / k, (d.x + d.width + k - 1) / k - d.x / k,
                        (d.y + d.height + k - 1) / k - d.y / k);
    }
  }
  b->busy = true;
  wl_surface_commit(c.surface);
  wl_display_flush(c.display);
}

#else

struct SharedMemoryPicture::Client {};

std::unique_ptr<SharedMemoryPicture> SharedMemoryPicture::open(SDL_Window*) {
  return nullptr;
}

void SharedMemoryPicture::invalidate() {}

void SharedMemoryPicture::show(const std::uint8_t*, int, int, const interactive::Placement&, int,
                               int, int) {}

#endif

SharedMemoryPicture::SharedMemoryPicture(std::unique_ptr<Client> client)
    : client_(std::move(client)) {}

SharedMemoryPicture::~SharedMemoryPicture() = default;

}  // namespace sdl::wayland
