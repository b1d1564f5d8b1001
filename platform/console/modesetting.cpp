/*
 * Shows the picture on a monitor through libdrm and gives the console its mode back afterwards.
 * eachcard opens the cards one by one and connectors_of lists their usable connectors;
 * read_connectors reports them, while open_mode_setting counts through them to the chosen one and
 * hands its card to a ModeSetting. start must succeed before present shows anything: it makes two
 * buffers, a Painter and a record of what the CRTC showed. present paints the buffer that is not
 * on the screen and then swaps, and close undoes it all, also after a start that failed halfway.
 */
#include "platform/console/modesetting.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <xf86drm.h>
#include <xf86drmMode.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/console/painter.h"
#include "platform/vga/screen.h"

namespace console {

namespace {

// The numbers tried run from card0 to card15; gaps among them are passed over.
constexpr int cards = 16;
// The longest wait for a page flip: a vertical blank comes every 8 to 33 ms.
constexpr int flip_wait_millis = 500;

std::string cardpath(int index) {
  return "/dev/dri/card" + std::to_string(index);
}

std::string connector_name(const drmModeConnector* c) {
  const char* type = drmModeGetConnectorTypeName(c->connector_type);
  return std::string(type != nullptr ? type : "Unknown") + "-" +
         std::to_string(c->connector_type_id);
}

interactive::Mode modeof(const drmModeModeInfo& m) {
  int rate = interactive::refresh_rate(static_cast<int>(m.clock), m.htotal, m.vtotal,
                                       (m.flags & DRM_MODE_FLAG_INTERLACE) != 0,
                                       (m.flags & DRM_MODE_FLAG_DBLSCAN) != 0);
  // With no rate from the timings, the kernel's own rounded figure has to do.
  if (rate == 0) rate = static_cast<int>(m.vrefresh);
  return {m.hdisplay, m.vdisplay, rate, (m.type & DRM_MODE_TYPE_PREFERRED) != 0};
}

// Compares the timings and flags only. The name, the type bits such as preferred, and vrefresh are
// left out, so they may differ between the CRTC's copy of a mode and the connector's.
bool same_mode(const drmModeModeInfo& a, const drmModeModeInfo& b) {
  return a.clock == b.clock && a.hdisplay == b.hdisplay && a.hsync_start == b.hsync_start &&
         a.hsync_end == b.hsync_end && a.htotal == b.htotal && a.vdisplay == b.vdisplay &&
         a.vsync_start == b.vsync_start && a.vsync_end == b.vsync_end && a.vtotal == b.vtotal &&
         a.flags == b.flags;
}

// The CRTC that drives the connector now, else the first one its encoders can use.
std::uint32_t crtcfor(int fd, const drmModeRes* resources, const drmModeConnector* c) {
  // A dark connector has encoder_id 0, for which no encoder is found, and the search below takes
  // over.
  if (drmModeEncoder* e = drmModeGetEncoder(fd, c->encoder_id)) {
    const std::uint32_t crtc = e->crtc_id;
    drmModeFreeEncoder(e);
    if (crtc != 0) return crtc;
  }
  for (int i = 0; i < c->count_encoders; ++i) {
    drmModeEncoder* e = drmModeGetEncoder(fd, c->encoders[i]);
    if (e == nullptr) continue;
    const std::uint32_t possible = e->possible_crtcs;
    drmModeFreeEncoder(e);
    for (int k = 0; k < resources->count_crtcs; ++k) {
      // Bit k stands for the position in the card's CRTC list, not for an id: a mask of 6 (binary
      // 110) first matches k = 1 and gives crtcs[1].
      if (possible & (1u << k)) return resources->crtcs[k];
    }
  }
  // No CRTC has the id 0, so it can mean none; start refuses such a connector.
  return 0;
}

// One connected connector of an open card, with what it shows now.
struct Found {
  // connector.modes and modes are filled together and share their indices, so one number serves
  // for the readable mode and for the kernel's.
  Connector connector;
  std::uint32_t id = 0;
  std::uint32_t crtc = 0;
  std::vector<drmModeModeInfo> modes;
};

// The connected connectors of the card open on `fd`.
std::vector<Found> connectors_of(int fd, const std::string& card) {
  std::vector<Found> found;
  drmModeRes* resources = drmModeGetResources(fd);
  if (resources == nullptr) return found;
  for (int i = 0; i < resources->count_connectors; ++i) {
    drmModeConnector* c = drmModeGetConnector(fd, resources->connectors[i]);
    if (c == nullptr) continue;
    // A connector without modes is skipped as well, so whatever is listed has at least one mode to
    // choose from.
    if (c->connection == DRM_MODE_CONNECTED && c->count_modes > 0) {
      Found f;
      f.connector.card = card;
      f.connector.name = connector_name(c);
      f.id = c->connector_id;
      f.crtc = crtcfor(fd, resources, c);
      drmModeCrtc* crtc = f.crtc != 0 ? drmModeGetCrtc(fd, f.crtc) : nullptr;
      for (int m = 0; m < c->count_modes; ++m) {
        f.modes.push_back(c->modes[m]);
        f.connector.modes.push_back(modeof(c->modes[m]));
        // Without an encoder the connector is dark, and the CRTC from crtcfor is only a candidate
        // that may be driving another monitor; its mode must not count as this one's. The first
        // match is kept.
        if (crtc != nullptr && crtc->mode_valid && f.connector.current < 0 && c->encoder_id != 0 &&
            same_mode(crtc->mode, c->modes[m]))
          f.connector.current = m;
      }
      if (crtc != nullptr) drmModeFreeCrtc(crtc);
      found.push_back(std::move(f));
    }
    drmModeFreeConnector(c);
  }
  drmModeFreeResources(resources);
  return found;
}

// Opens every card in turn; `visit` sees each open one and says whether to go on.
template <typename Visit>
void eachcard(std::string& refusal, bool& anycard, Visit visit) {
  for (int i = 0; i < cards; ++i) {
    const std::string path = cardpath(i);
    const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
      // Any error but a missing node shows that a card exists, so it is not reported as having no
      // device.
      if (errno != ENOENT) anycard = true;
      if (errno == EACCES || errno == EPERM) {
        refusal = path + " cannot be opened (" + std::strerror(errno) +
                  "): add the user to the video group (adduser USER video) and log in again";
      }
      continue;
    }
    anycard = true;
    if (!visit(fd, path)) return;
  }
}

// Owns fd_ from construction on. The destructor calls close, so an object whose start failed also
// gives back the card and whatever buffers it had made.
class ModeSetting final : public Output {
 public:
  ModeSetting(int fd, int display, Found found, int mode)
      : fd_(fd), display_(display), found_(std::move(found)), mode_(mode) {}
  ~ModeSetting() override { close(); }

  bool start(std::string& reason);
  void present(const pc::Display& display, std::uint32_t millis) override;
  void close() override;
  std::string describe() const override;

 private:
  struct Buffer {
    // Zero means not made yet; close relies on this to free only what exists.
    std::uint32_t handle = 0, fb = 0, pitch = 0;
    std::uint64_t size = 0;
    unsigned char* pixels = nullptr;
  };
  bool make_buffer(Buffer& b, std::string& reason);
  bool waitflip();

  int fd_;
  int display_;  // its number for --display
  Found found_;
  // An index into both found_.modes and found_.connector.modes.
  int mode_;
  drmModeCrtc* saved_ = nullptr;  // what the CRTC showed before
  Buffer buffers_[2];
  std::unique_ptr<Painter> painter_;
  int front_ = -1;  // the buffer on the screen; -1 before the first picture
  bool flipping_ = false;
  bool failed_ = false;  // said once
};

// A failure leaves b partly filled, for close to clean up.
bool ModeSetting::make_buffer(Buffer& b, std::string& reason) {
  const drmModeModeInfo& m = found_.modes[static_cast<std::size_t>(mode_)];
  // The driver chooses the pitch, which can exceed the width times 4: rows of 1366 pixels need
  // 5464 bytes, but rounding up to a multiple of 64 makes 5504. Drawing must step by b.pitch.
  if (drmModeCreateDumbBuffer(fd_, m.hdisplay, m.vdisplay, 32, 0, &b.handle, &b.pitch, &b.size) !=
      0) {
    reason = std::string("no picture buffer can be made (") + std::strerror(errno) + ")";
    return false;
  }
  // Depth 24 in 32 bits: the top byte of each pixel carries no colour.
  if (drmModeAddFB(fd_, m.hdisplay, m.vdisplay, 24, 32, b.pitch, b.handle, &b.fb) != 0) {
    reason = std::string("the picture buffer cannot be shown (") + std::strerror(errno) + ")";
    return false;
  }
  std::uint64_t offset = 0;
  // The offset is only a token that tells mmap which buffer is meant, not a position in a file.
  if (drmModeMapDumbBuffer(fd_, b.handle, &offset) != 0) {
    reason = std::string("the picture buffer cannot be mapped (") + std::strerror(errno) + ")";
    return false;
  }
  void* p =
      mmap(nullptr, b.size, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, static_cast<off_t>(offset));
  if (p == MAP_FAILED) {
    reason = std::string("the picture buffer cannot be mapped (") + std::strerror(errno) + ")";
    return false;
  }
  b.pixels = static_cast<unsigned char*>(p);
  std::memset(b.pixels, 0, b.size);
  return true;
}

bool ModeSetting::start(std::string& reason) {
  const drmModeModeInfo& m = found_.modes[static_cast<std::size_t>(mode_)];
  // Checked before the card is claimed or a buffer made, so that a refusal here leaves the screen
  // untouched.
  if (m.hdisplay < vga::screenwidth || m.vdisplay < vga::screenheight) {
    reason = found_.connector.name + "'s mode " + std::to_string(m.hdisplay) + "x" +
             std::to_string(m.vdisplay) + " is smaller than the pattern";
    return false;
  }
  if (found_.crtc == 0) {
    reason = found_.connector.name + " has no display controller free";
    return false;
  }
  // The first to open a card is its master; another (a desktop on another terminal) keeps
  // the modes to itself.
  if (!drmIsMaster(fd_) && drmSetMaster(fd_) != 0) {
    reason = found_.connector.card + " is in use by another program (" + std::strerror(errno) + ")";
    return false;
  }
  for (Buffer& b : buffers_) {
    if (!make_buffer(b, reason)) return false;
  }
  std::array<std::uint32_t, 16> colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) {
    const vga::Rgb c = vga::palette[i];
    // Packs red, green and blue from the high byte down: 170, 85, 0 becomes 0xAA5500.
    colours[i] = static_cast<std::uint32_t>(c.r) << 16 | static_cast<std::uint32_t>(c.g) << 8 | c.b;
  }
  // The 2 must match the size of buffers_, as present passes 0 or 1 for the buffer it paints.
  // present does nothing while painter_ is empty.
  painter_ = std::make_unique<Painter>(m.hdisplay, m.vdisplay, colours, 2);
  // Read before the first picture changes the CRTC, since close restores from it. It may be null,
  // and then nothing is restored.
  saved_ = drmModeGetCrtc(fd_, found_.crtc);
  return true;
}

// Waits until the handler clears flipping_, whose address present passed along with the flip.
// Returns true at once when no flip is pending and false when poll fails or times out.
bool ModeSetting::waitflip() {
  drmEventContext events{};
  // Version 2 tells libdrm that page_flip_handler is filled in.
  events.version = 2;
  events.page_flip_handler = [](int, unsigned, unsigned, unsigned, void* data) {
    *static_cast<bool*>(data) = false;
  };
  while (flipping_) {
    pollfd ready{fd_, POLLIN, 0};
    const int n = poll(&ready, 1, flip_wait_millis);
    // A signal starts the wait over, with the full 500 ms.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      flipping_ = false;  // no answer: the next picture is set, not flipped
      return false;
    }
    drmHandleEvent(fd_, &events);
  }
  return true;
}

void ModeSetting::present(const pc::Display& display, std::uint32_t millis) {
  if (!painter_) return;
  // Goes 0, 1, 0 and so on, starting from -1, so the buffer being painted is not the one on the
  // screen.
  const int back = front_ < 0 ? 0 : 1 - front_;
  Buffer& b = buffers_[back];
  // An unchanged picture needs no flip, but the first one is shown in any case because it brings
  // the mode with it.
  if (!painter_->paint(display, millis, back, b.pixels, static_cast<int>(b.pitch)) && front_ >= 0)
    return;
  drmModeModeInfo mode = found_.modes[static_cast<std::size_t>(mode_)];
  bool shown = false;
  if (front_ >= 0 && !flipping_) {
    flipping_ = drmModePageFlip(fd_, found_.crtc, b.fb, DRM_MODE_PAGE_FLIP_EVENT, &flipping_) == 0;
    // Waiting here means the old buffer has left the screen before the next call paints into it.
    // If the flip is refused or goes unanswered, the picture is set directly below.
    shown = flipping_ && waitflip();
  }
  if (!shown && drmModeSetCrtc(fd_, found_.crtc, b.fb, 0, 0, &found_.id, 1, &mode) != 0 &&
      !failed_) {
    // The first picture comes with the mode; a driver that cannot flip gets each so.
    failed_ = true;
    std::fprintf(stderr, "brellix: the picture cannot be shown on %s: %s\n",
                 found_.connector.name.c_str(), std::strerror(errno));
  }
  // Drivers that copy the buffer to the screen (virtual GPUs, USB displays) are told.
  drmModeClip all{0, 0, static_cast<std::uint16_t>(mode.hdisplay),
                  static_cast<std::uint16_t>(mode.vdisplay)};
  // The result is ignored: drivers that scan the buffer out directly may not support this call.
  drmModeDirtyFB(fd_, b.fb, &all, 1);
  front_ = back;
}

void ModeSetting::close() {
  if (fd_ < 0) return;
  // The flip has to end before its buffer is freed and the card closed.
  if (flipping_) waitflip();
  // Nothing was set when no picture was shown: the console's mode is still there.
  if (saved_ != nullptr && front_ >= 0) {
    if (saved_->mode_valid && saved_->buffer_id != 0) {
      // The restoring comes before the buffers are removed, because removing one that is still on
      // the screen would turn the CRTC off.
      drmModeSetCrtc(fd_, saved_->crtc_id, saved_->buffer_id, saved_->x, saved_->y, &found_.id, 1,
                     &saved_->mode);
    } else {
      // The CRTC showed nothing before, so it is switched off again: no buffer, no connector, no
      // mode.
      drmModeSetCrtc(fd_, found_.crtc, 0, 0, 0, nullptr, 0, nullptr);
    }
  }
  if (saved_ != nullptr) drmModeFreeCrtc(saved_);
  saved_ = nullptr;
  for (Buffer& b : buffers_) {
    if (b.pixels != nullptr) munmap(b.pixels, b.size);
    if (b.fb != 0) drmModeRmFB(fd_, b.fb);
    if (b.handle != 0) drmModeDestroyDumbBuffer(fd_, b.handle);
    // Cleared so that no stale handle or mapping remains after the release.
    b = Buffer{};
  }
  ::close(fd_);
  // Marks the object as closed: the destructor's call after an explicit close returns at once.
  fd_ = -1;
}

std::string ModeSetting::describe() const {
  const interactive::Mode m = found_.connector.modes[static_cast<std::size_t>(mode_)];
  // Before start there is no painter, and an empty placement stands in.
  const interactive::Placement p = painter_ ? painter_->placement() : interactive::Placement{};
  char line[256];
  std::snprintf(line, sizeof line,
                "display %d (%s): %dx%d at %d Hz; full screen on the console (%s), %dx%d pixels; "
                "scale %d, each VGA pixel %dx%d physical pixels",
                display_, found_.connector.name.c_str(), m.width, m.height, m.refresh,
                found_.connector.card.c_str(), m.width, m.height, p.scale, p.scale, p.scale);
  return line;
}

}  // namespace

// Adds to connectors without clearing it, and a list that is not empty counts as success, even if
// some cards were refused.
bool read_connectors(std::vector<Connector>& connectors, std::string& reason, bool& nodevice) {
  std::string refusal;
  bool anycard = false;
  eachcard(refusal, anycard, [&](int fd, const std::string& path) {
    for (Found& f : connectors_of(fd, path)) connectors.push_back(std::move(f.connector));
    ::close(fd);
    return true;
  });
  nodevice = !anycard;
  if (!connectors.empty()) return true;
  // A refusal comes first, since a card that cannot be opened may well have the monitor.
  reason = !refusal.empty() ? refusal
           : anycard        ? "no monitor is connected to the display's cards in /dev/dri"
                            : "there is no display device in /dev/dri";
  return false;
}

std::unique_ptr<Output> open_mode_setting(const interactive::Settings& settings,
                                          std::string& reason, bool& nodevice) {
  std::string refusal;
  bool anycard = false;
  int seen = 0;
  std::unique_ptr<Output> output;
  eachcard(refusal, anycard, [&](int fd, const std::string& path) {
    std::vector<Found> found = connectors_of(fd, path);
    const int here = static_cast<int>(found.size());
    // seen counts the connectors of earlier cards. With 2 on the first card and 1 on the second,
    // display 2 passes the first (2 >= 0 + 2), then stays on the second (2 < 2 + 1) and takes its
    // index 2 - 2 = 0.
    if (settings.display >= seen + here) {
      seen += here;
      ::close(fd);
      return true;
    }
    Found chosen = std::move(found[static_cast<std::size_t>(settings.display - seen)]);
    const interactive::ModeChoice choice =
        interactive::choose_mode(chosen.connector.modes, chosen.connector.current,
                                 settings.realmode, settings.refresh, settings.display);
    if (!choice.note.empty()) std::fprintf(stderr, "brellix: %s\n", choice.note.c_str());
    auto made =
        std::make_unique<ModeSetting>(fd, settings.display, std::move(chosen), choice.index);
    // On failure made is destroyed here, which closes the card; reason then holds the cause.
    if (made->start(reason)) output = std::move(made);
    // The chosen connector has been found, so the search ends whether or not it could be started.
    return false;
  });
  nodevice = !anycard;
  if (output || !reason.empty()) return output;
  // Connectors exist but the number is beyond them. The second call asks for 0, which the first
  // connector satisfies; with 0 seen cannot grow, so this does not repeat.
  if (seen > 0) {
    std::fprintf(stderr,
                 "brellix: there is no display %d, only 0 to %d (brellix --list-displays); "
                 "using the primary display, 0\n",
                 settings.display, seen - 1);
    interactive::Settings primary = settings;
    primary.display = 0;
    return open_mode_setting(primary, reason, nodevice);
  } else {
    reason = !refusal.empty() ? refusal
             : anycard        ? "no monitor is connected to the display's cards in /dev/dri"
                              : "there is no display device in /dev/dri";
  }
  return nullptr;
}

}  // namespace console
