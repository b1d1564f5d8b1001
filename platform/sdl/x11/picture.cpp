#include "platform/sdl/x11/picture.h"

#include <SDL_syswm.h>

#include "platform/sdl/x11/serverscale.h"
#include "platform/sdl/x11/watch.h"
#include "platform/vga/screen.h"

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrender.h>
#include <X11/extensions/render.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <vector>
#endif

namespace sdl::x11 {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

constexpr int largest_scale = 12;  // the largest window (8192 pixels) over 640

// At scales 2 and 3 the program scales every change into a shared image of the scaled
// picture and the server only copies it; at other scales the server scales the picture.
// Measured from outside (a key pressed to the last damage of the screen), with the program's
// vector scaling the copy came on the screen sooner at both, for a legend box's move and for
// a whole frame alike: the server's scaling through a transform costs it more, pixel by
// pixel, than its copy of pixels already scaled.
bool scaled_by_program(int scale) {
  return scale == 2 || scale == 3;
}

// A picture scaled by the program is compared and sent in bands of this many of its rows,
// each put as soon as it is drawn, so that the server copies one band while the program
// compares and draws the next (a whole frame's 4.9 MB at scale 2 came on the screen about a
// fifth sooner than in one piece).
constexpr int band_rows = 60;

// The scaled image is kept only while it is no larger than this (scale 2's is 4.9 MB,
// scale 3's 11 MB).
constexpr std::int64_t scaled_bytes_at_most = std::int64_t{32} << 20;

// A trap for the one request whose failure is expected where the server is remote: its
// shared memory cannot be attached.
bool attach_failed = false;
int on_attach_error(Display*, XErrorEvent*) {
  attach_failed = true;
  return 0;
}

// One 8-bit channel into the bits `mask` holds, at their place.
std::uint32_t channel(std::uint8_t value, unsigned long mask) {
  const auto bits = static_cast<std::uint32_t>(mask);
  if (bits == 0) return 0;
  const int shift = std::countr_zero(bits), width = std::popcount(bits);
  const std::uint32_t v = width >= 8 ? std::uint32_t{value} << (width - 8) : value >> (8 - width);
  return (v << shift) & bits;
}

}  // namespace

struct ServerPicture::Server {
  Display* display = nullptr;
  ::Window window = 0;
  XShmSegmentInfo segment{};
  XImage* image = nullptr;  // the picture at its own size, in shared memory
  Pixmap pixmap = 0;
  bool shared = false;  // the pixmap is the shared image itself: nothing is put into it
  ::Picture source = 0, target = 0;  // the pixmap's picture (scaled from) and the window's
  GC gc = nullptr;
  Visual* visual = nullptr;
  int depth = 0;
  // The picture already scaled, in shared memory too, put straight into the window: for
  // small changes the server's plain copy costs far less than its scaling through a
  // transform, pixel by pixel.
  XShmSegmentInfo scaled_segment{};
  XImage* scaled = nullptr;
  bool scaled_refused = false;  // the server would not share it: not asked again

  // An image of `width` x `height` in memory shared with the server, or null where the
  // server cannot share it (a remote one) or its pixels are not 32-bit words in this
  // machine's byte order, which the scaler writes.
  XImage* attach(int width, int height, XShmSegmentInfo& shared) {
    XImage* made =
        XShmCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, nullptr, &shared,
                        static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (made == nullptr) return nullptr;
    if (made->bits_per_pixel != 32 ||
        made->byte_order != (std::endian::native == std::endian::little ? LSBFirst : MSBFirst)) {
      XDestroyImage(made);
      return nullptr;
    }
    const int id =
        shmget(IPC_PRIVATE, static_cast<std::size_t>(made->bytes_per_line) * made->height,
               IPC_CREAT | 0600);
    if (id < 0) {
      XDestroyImage(made);
      return nullptr;
    }
    void* memory = shmat(id, nullptr, 0);
    shmctl(id, IPC_RMID, nullptr);  // gone once both sides have let go of it
    if (memory == reinterpret_cast<void*>(-1)) {
      XDestroyImage(made);
      return nullptr;
    }
    XShmSegmentInfo segment{};
    segment.shmid = id;
    segment.shmaddr = static_cast<char*>(memory);
    segment.readOnly = False;  // a shared pixmap must be writable by the server
    XSync(display, False);
    attach_failed = false;
    XErrorHandler previous = XSetErrorHandler(on_attach_error);
    XShmAttach(display, &segment);
    XSync(display, False);
    XSetErrorHandler(previous);
    if (attach_failed) {
      shmdt(memory);
      XDestroyImage(made);
      return nullptr;
    }
    shared = segment;
    made->data = segment.shmaddr;
    return made;
  }

  // Whether the scaled image is there at `width` x `height`, made now if need be; false
  // where it would be too large to keep beside the window or cannot be shared.
  bool scaled_for(int width, int height) {
    if (scaled != nullptr && scaled->width == width && scaled->height == height) return true;
    detach(display, scaled_segment, scaled);
    if (std::int64_t{width} * height * 4 > scaled_bytes_at_most || scaled_refused) return false;
    scaled = attach(width, height, scaled_segment);
    scaled_refused = scaled == nullptr;
    // Every page touched now, at a whole frame, rather than faulted in by the first key.
    if (scaled)
      std::memset(scaled->data, 0, static_cast<std::size_t>(scaled->bytes_per_line) * height);
    return scaled != nullptr;
  }

  static void detach(Display* display, XShmSegmentInfo& shared, XImage*& image) {
    if (shared.shmaddr != nullptr) {
      XShmDetach(display, &shared);
      XSync(display, False);
      shmdt(shared.shmaddr);
      shared = {};
    }
    if (image) {
      image->data = nullptr;
      XDestroyImage(image);
      image = nullptr;
    }
  }

  ~Server() {
    if (display == nullptr) return;
    if (target) XRenderFreePicture(display, target);
    if (source) XRenderFreePicture(display, source);
    if (pixmap) XFreePixmap(display, pixmap);
    if (gc) XFreeGC(display, gc);
    detach(display, scaled_segment, scaled);
    detach(display, segment, image);
  }
};

std::unique_ptr<ServerPicture> ServerPicture::open(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
    return nullptr;
  }
  auto s = std::make_unique<Server>();
  Display* display = info.info.x11.display;
  int major = 0, minor = 0, event = 0, error = 0;
  if (!XRenderQueryExtension(display, &event, &error) ||
      !XRenderQueryVersion(display, &major, &minor) || (major == 0 && minor < 6) ||
      !XShmQueryExtension(display)) {
    return nullptr;
  }
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, info.info.x11.window, &attributes)) return nullptr;
  Visual* visual = attributes.visual;
  XRenderPictFormat* format = XRenderFindVisualFormat(display, visual);
  if (format == nullptr || (visual->c_class != TrueColor && visual->c_class != DirectColor))
    return nullptr;

  s->display = display;
  s->window = info.info.x11.window;
  s->visual = visual;
  s->depth = attributes.depth;
  s->image = s->attach(vga::screenwidth, vga::screenheight, s->segment);
  if (s->image == nullptr) return nullptr;

  // Where the server can make a pixmap of the shared memory itself, the picture is written
  // straight into the pixmap; elsewhere each changed part is put into a pixmap of its own.
  int shm_major = 0, shm_minor = 0;
  Bool shared_pixmaps = False;
  s->shared = XShmQueryVersion(display, &shm_major, &shm_minor, &shared_pixmaps) &&
              shared_pixmaps && XShmPixmapFormat(display) == ZPixmap;
  s->pixmap = s->shared ? XShmCreatePixmap(display, s->window, s->segment.shmaddr, &s->segment,
                                           vga::screenwidth, vga::screenheight,
                                           static_cast<unsigned>(attributes.depth))
                        : XCreatePixmap(display, s->window, vga::screenwidth, vga::screenheight,
                                        static_cast<unsigned>(attributes.depth));
  XGCValues values{};
  values.graphics_exposures = False;  // a copy from the pixmap asks for no events back
  s->gc = XCreateGC(display, s->pixmap, GCGraphicsExposures, &values);
  s->source = XRenderCreatePicture(display, s->pixmap, format, 0, nullptr);
  XRenderSetPictureFilter(display, s->source, FilterNearest, nullptr, 0);
  s->target = XRenderCreatePicture(display, s->window, format, 0, nullptr);
  // A request on the window's picture fails as one on the window does once it is gone.
  counts_as_window(error + BadPicture);

  // Bits of a pixel outside the colour channels (the alpha of a 32-bit visual) all set.
  const std::uint32_t others =
      attributes.depth == 32
          ? ~static_cast<std::uint32_t>(visual->red_mask | visual->green_mask | visual->blue_mask)
          : 0;
  std::array<std::uint32_t, 16> colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) {
    const vga::Rgb c = vga::palette[i];
    colours[i] = others | channel(c.r, visual->red_mask) | channel(c.g, visual->green_mask) |
                 channel(c.b, visual->blue_mask);
  }
  std::unique_ptr<ServerPicture> picture(new ServerPicture(std::move(s)));
  // The pixels go to the server, which reads them only once they are all written: streamed
  // past the cache they take no reads of what the image held before.
  picture->scaler_.emplace(colours, vga::Scaler::Stores::streamed);
  return picture;
}

bool ServerPicture::exact_at_scale(int scale) {
  static const std::vector<bool> exact = [] {
    std::vector<bool> table(largest_scale + 1, false);
    for (int scale = 1; scale <= largest_scale; ++scale)
      table[static_cast<std::size_t>(scale)] = exact_inverse(scale, vga::screenwidth) != 0;
    return table;
  }();
  return scale >= 1 && scale <= largest_scale && exact[static_cast<std::size_t>(scale)];
}

void ServerPicture::show(const std::uint8_t* picture, int width, int height,
                         const interactive::Placement& place, int output_width, int output_height,
                         int) {
  Server& s = *server_;
  if (width > s.image->width || height > s.image->height || !exact_at_scale(place.scale)) return;
  if (place.x != place_.x || place.y != place_.y || place.scale != place_.scale ||
      output_width != output_width_ || output_height != output_height_) {
    whole_ = true;
  }
  place_ = place;
  output_width_ = output_width;
  output_height_ = output_height;
  const vga::Area shown = interactive::visible(place, width, height, output_width, output_height);
  const int scale = place.scale;
  if (scale > 1 && scale != transform_scale_) {
    const XFixed inverse = exact_inverse(scale, vga::screenwidth);
    XTransform transform = {{{inverse, 0, 0}, {0, inverse, 0}, {0, 0, XDoubleToFixed(1)}}};
    XRenderSetPictureTransform(s.display, s.source, &transform);
    transform_scale_ = scale;
  }

  // Made at a whole frame (the first, or after a change of size), so that no key waits for it.
  if (whole_ && scaled_by_program(scale)) s.scaled_for(place.width, place.height);
  if (whole_) {
    // Black where the picture does not reach: the bands above, below, left and right of it.
    const XRenderColor black{0, 0, 0, 0xFFFF};
    auto fill = [&](int x, int y, int w, int h) {
      if (w > 0 && h > 0)
        XRenderFillRectangle(s.display, PictOpSrc, s.target, &black, x, y, static_cast<unsigned>(w),
                             static_cast<unsigned>(h));
    };
    const interactive::Placement& p = place;
    fill(0, 0, output_width, p.y);
    fill(0, p.y + p.height, output_width, output_height - p.y - p.height);
    fill(0, p.y, p.x, p.height);
    fill(p.x + p.width, p.y, output_width - p.x - p.width, p.height);
  }
  // All of the picture goes when the window asks for it or the picture is a new one.
  const bool all = whole_ || !changes_.kept_at(width, height);
  if (all) changes_.keep(picture, width, height);
  bool sent = false;
  if (scaled_by_program(scale) && s.scaled_for(place.width, place.height)) {
    // A band of rows is compared, scaled and sent before the next is looked at, so that the
    // server copies the first while the program compares and scales the rest: the whole
    // picture's comparison no longer stands between the key and the first band.
    XImage& out = *s.scaled;
    for (int top = 0; top < height; top += band_rows) {
      const int rows = std::min(band_rows, height - top);
      const std::vector<vga::Area> parts = all ? std::vector<vga::Area>{{0, top, width, rows}}
                                               : changes_.since(picture, width, height, top, rows);
      for (const vga::Area& part : parts) {
        const vga::Area cut = interactive::intersect(part, shown);
        if (cut.width == 0 || cut.height == 0) continue;
        scaler_->draw(picture, width, cut, scale,
                      reinterpret_cast<unsigned char*>(out.data) +
                          cut.y * scale * out.bytes_per_line + cut.x * scale * 4,
                      out.bytes_per_line);
        XShmPutImage(s.display, s.window, s.gc, &out, cut.x * scale, cut.y * scale,
                     place.x + cut.x * scale, place.y + cut.y * scale,
                     static_cast<unsigned>(cut.width * scale),
                     static_cast<unsigned>(cut.height * scale), False);
        XFlush(s.display);
        sent = true;
      }
    }
  } else {
    const std::vector<vga::Area> parts = all ? std::vector<vga::Area>{{0, 0, width, height}}
                                             : changes_.since(picture, width, height);
    auto* pixels = reinterpret_cast<unsigned char*>(s.image->data);
    for (const vga::Area& part : parts) {
      const vga::Area cut = interactive::intersect(part, shown);
      if (cut.width == 0 || cut.height == 0) continue;
      const int x = place.x + cut.x * scale, y = place.y + cut.y * scale;
      const auto w = static_cast<unsigned>(cut.width), h = static_cast<unsigned>(cut.height);
      scaler_->draw(picture, width, cut, 1, pixels + cut.y * s.image->bytes_per_line + cut.x * 4,
                    s.image->bytes_per_line);
      if (!s.shared) {
        XShmPutImage(s.display, s.pixmap, s.gc, s.image, cut.x, cut.y, cut.x, cut.y, w, h, False);
      }
      if (scale == 1) {
        XCopyArea(s.display, s.pixmap, s.window, s.gc, cut.x, cut.y, w, h, x, y);
      } else {
        XRenderComposite(s.display, PictOpSrc, s.source, None, s.target, cut.x * scale,
                         cut.y * scale, 0, 0, x, y, w * scale, h * scale);
      }
      sent = true;
    }
  }
  // The shared image may be written again only once the server has read it; the damage is
  // on the screen before this answer comes.
  if (sent || whole_) XSync(s.display, False);
  whole_ = false;
}

#else

struct ServerPicture::Server {};

std::unique_ptr<ServerPicture> ServerPicture::open(SDL_Window*) {
  return nullptr;
}

bool ServerPicture::exact_at_scale(int) {
  return false;
}

void ServerPicture::show(const std::uint8_t*, int, int, const interactive::Placement&, int, int,
                         int) {}

#endif

ServerPicture::ServerPicture(std::unique_ptr<Server> server) : server_(std::move(server)) {}

ServerPicture::~ServerPicture() = default;

}  // namespace sdl::x11
