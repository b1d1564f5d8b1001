/*
 * Draws into a Linux frame buffer device through mapped memory, keeping the mode it already has.
 * open_framebuffer hands the open descriptor to a FrameBuffer, whose start checks the mode, maps
 * the memory and prepares the colours; present then paints straight into the visible part until
 * close lets go of it. read_framebuffer stands apart: it reads the mode for a listing and closes
 * the device again.
 */
#include "platform/console/framebuffer.h"

#include <fcntl.h>
#include <linux/fb.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/console/painter.h"
#include "platform/interactive/geometry.h"
#include "platform/vga/screen.h"

namespace console {

namespace {

// A colour's 8-bit channel into the frame buffer's field for it.
std::uint32_t channel(std::uint8_t value, const fb_bitfield& field) {
  if (field.length == 0) return 0;
  // A field narrower than 8 bits keeps the value's top bits, and a wider one is filled with zeros
  // below. For 170 in a 5-bit field at offset 11, 170 >> 3 is 21, and 21 << 11 is 43008.
  const std::uint32_t scaled = field.length >= 8
                                   ? static_cast<std::uint32_t>(value) << (field.length - 8)
                                   : static_cast<std::uint32_t>(value) >> (8 - field.length);
  return scaled << field.offset;
}

class FrameBuffer final : public Output {
 public:
  FrameBuffer(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  ~FrameBuffer() override { close(); }

  bool start(std::string& reason);
  void present(const pc::Display& display, std::uint32_t millis) override;
  void close() override;
  std::string describe() const override;

 private:
  // Owned from construction on; -1 once closed.
  int fd_;
  std::string path_;
  fb_var_screeninfo var_{};
  fb_fix_screeninfo fix_{};
  // The start of the mapping, null before start has mapped it and after close; close goes by it.
  unsigned char* memory_ = nullptr;
  std::size_t size_ = 0;
  unsigned char* visible_ = nullptr;  // the top-left pixel shown
  std::unique_ptr<Painter> painter_;
};

// On false nothing is mapped, and destroying the object closes the descriptor.
bool FrameBuffer::start(std::string& reason) {
  if (ioctl(fd_, FBIOGET_VSCREENINFO, &var_) != 0 || ioctl(fd_, FBIOGET_FSCREENINFO, &fix_) != 0) {
    reason = path_ + " is not a frame buffer (" + std::strerror(errno) + ")";
    return false;
  }
  const unsigned bits = var_.bits_per_pixel;
  if ((bits != 32 && bits != 24 && bits != 16) || fix_.visual != FB_VISUAL_TRUECOLOR) {
    reason = path_ + " shows " + std::to_string(bits) + "-bit pixels" +
             (fix_.visual != FB_VISUAL_TRUECOLOR ? " through a palette" : "") +
             "; only true colour of 16, 24 or 32 bits is drawn";
    return false;
  }
  const int bytes = static_cast<int>(bits / 8);
  const int width = static_cast<int>(var_.xres), height = static_cast<int>(var_.yres);
  if (width < vga::screenwidth || height < vga::screenheight) {
    reason = path_ + "'s mode " + std::to_string(width) + "x" + std::to_string(height) +
             " is smaller than the pattern";
    return false;
  }
  // The whole memory is mapped, not just one screen of it, because the part shown may begin at an
  // offset.
  size_ = fix_.smem_len;
  void* p = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
  if (p == MAP_FAILED) {
    reason = path_ + " cannot be mapped (" + std::strerror(errno) + ")";
    return false;
  }
  memory_ = static_cast<unsigned char*>(p);
  // Whole lines are skipped first, then pixels. With lines of 4096 bytes, yoffset 2, xoffset 10
  // and 4 bytes a pixel, the picture starts 8192 + 40 = 8232 bytes in.
  visible_ =
      memory_ + static_cast<std::size_t>(var_.yoffset) * fix_.line_length + var_.xoffset * bytes;
  // The palette is converted once to the device's pixel format, so painting needs no conversion of
  // its own.
  std::array<std::uint32_t, 16> colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) {
    const vga::Rgb c = vga::palette[i];
    colours[i] = channel(c.r, var_.red) | channel(c.g, var_.green) | channel(c.b, var_.blue);
  }
  painter_ = std::make_unique<Painter>(width, height, colours, 1, bytes);
  return true;
}

void FrameBuffer::present(const pc::Display& display, std::uint32_t millis) {
  // The painter exists only between a successful start and close; outside that, nothing is drawn.
  if (painter_) painter_->paint(display, millis, 0, visible_, static_cast<int>(fix_.line_length));
}

// Can be called again, as the destructor does: the null memory_ and the -1 in fd_ make the second
// call do nothing. The screen is blackened before munmap, since visible_ points into the mapping.
void FrameBuffer::close() {
  if (memory_ != nullptr) {
    // The console draws its text again once its terminal is back in text mode; until then
    // the screen is black rather than the pattern.
    std::memset(visible_, 0, static_cast<std::size_t>(var_.yres) * fix_.line_length);
    munmap(memory_, size_);
  }
  memory_ = visible_ = nullptr;
  painter_.reset();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

std::string FrameBuffer::describe() const {
  const interactive::Placement p = painter_ ? painter_->placement() : interactive::Placement{};
  char line[256];
  // The name is limited to the 16 bytes of fix_.id, which need not end in a null character.
  std::snprintf(line, sizeof line,
                "display 0 (%.16s): %ux%u at an unknown refresh rate; full screen on the "
                "console (the firmware's frame buffer, %s); scale %d, each VGA pixel %dx%d "
                "physical pixels",
                fix_.id, var_.xres, var_.yres, path_.c_str(), p.scale, p.scale, p.scale);
  return line;
}

}  // namespace

bool read_framebuffer(interactive::Monitor& monitor, std::string& reason, const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  fb_var_screeninfo var{};
  fb_fix_screeninfo fix{};
  if (fd < 0 || ioctl(fd, FBIOGET_VSCREENINFO, &var) != 0 ||
      ioctl(fd, FBIOGET_FSCREENINFO, &fix) != 0) {
    // The reason is put together before the descriptor is closed, as closing could change errno.
    reason = path + " cannot be read (" + std::strerror(errno) + ")";
    if (fd >= 0) ::close(fd);
    return false;
  }
  ::close(fd);
  const int width = static_cast<int>(var.xres), height = static_cast<int>(var.yres);
  // The refresh rate is given as 0 because it is not known here.
  monitor = {0,     std::string(fix.id, strnlen(fix.id, sizeof fix.id)),
             width, height,
             0,     interactive::place(width, height, vga::screenwidth, vga::screenheight).scale};
  return true;
}

std::unique_ptr<Output> open_framebuffer(std::string& reason, const std::string& path) {
  const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    reason = path + " cannot be opened (" + std::strerror(errno) + ")";
    if (errno == EACCES || errno == EPERM)
      reason += ": add the user to the video group (adduser USER video) and log in again";
    return nullptr;
  }
  // The object owns the descriptor from here on, so a failed start closes it when `output` goes
  // out of scope.
  auto output = std::make_unique<FrameBuffer>(fd, path);
  if (!output->start(reason)) return nullptr;
  return output;
}

}  // namespace console
