// A virtual PC running the bootable image under QEMU's software emulation: the firmware, the
// virtual GPU and how the image is booted chosen per test; keys and the screen through QMP,
// the first serial port (the kernel's, init's and brellix's output) read back from a file.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/image.h"
#include "tests/support/process.h"
#include "tests/support/tempdir.h"
#include "tests/vm/qmp.h"

namespace vm {

enum class Firmware { bios, uefi };   // SeaBIOS or OVMF
enum class Gpu { standard, virtio };  // -vga std (bochs-drm) or virtio-vga (virtio-gpu)
// The stick's kernel and initramfs loaded by QEMU itself, with settings of the test's own
// on the command line the stick's boot menu gives; or the whole image as a USB stick, booted
// by the firmware through GRUB, with a USB keyboard beside it.
enum class Boot { kernel, stick };
// The image as it is made, or made without any GPU's driver (scripts/image
// --without-gpu-drivers), where only the firmware's frame buffer can show the pattern.
enum class Drivers { all, nogpu };

struct Setup {
  Firmware firmware = Firmware::bios;
  Gpu gpu = Gpu::standard;
  Boot boot = Boot::kernel;
  Drivers drivers = Drivers::all;
  std::string settings = {};  // added to the kernel's command line (Boot::kernel)
};

class Machine {
 public:
  explicit Machine(const Setup& setup);
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // What the display shows now, as 0xRRGGBB pixels.
  e2e::Image screen();
  // Keys pressed together, by QEMU's key codes ("shift", "kp_8").
  void press(const std::vector<std::string>& qcodes) { qmp_->sendkey(qcodes); }
  // All that came out of the serial port so far.
  std::string serial() const;
  // Waits until the serial output holds `text` (`times` times), or the time is up.
  bool waitforserial(const std::string& text, std::chrono::milliseconds limit, int times = 1);
  // The machine's end (QEMU's exit status) within `limit`, or nothing.
  std::optional<int> waitforend(std::chrono::milliseconds limit) { return qemu_->wait(limit); }
  // Whether brellix has ended since the machine started.
  bool brellixended() const;
  // The time since QEMU was started.
  std::chrono::milliseconds uptime() const;

 private:
  testsupport::TempDir folder_;
  std::chrono::steady_clock::time_point started_;
  std::unique_ptr<testsupport::Process> qemu_;
  std::unique_ptr<Qmp> qmp_;
};

// The image's folder (scripts/image's output for these tests), the ISO in it, the settings
// that the stick's first boot entry gives the kernel.
std::string imagefolder(Drivers drivers);
std::string isoimage(Drivers drivers);
std::string bootoptions();

}  // namespace vm
