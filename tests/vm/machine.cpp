/*
 * Turns a Setup into a QEMU command line, starts the process and lets a test watch the guest from
 * outside. Everything the two sides exchange lies in the machine's temporary folder: the QMP
 * socket, the serial output, the screen dump and, for UEFI, the firmware's variables. QEMU has to
 * be started before the QMP connection, since it creates the socket. The screen is fetched by
 * asking for a dump and parsing it, while the serial output is read again from its file on each
 * call, so waiting for a text means polling.
 */
#include "tests/vm/machine.h"

#include <filesystem>
#include <fstream>
#include <regex>
#include <stdexcept>
#include <thread>

#include "tests/support/readfile.h"

namespace vm {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// VM_IMAGE_DIR has to be a string literal from the build, since it is joined to "/nogpu" at
// compile time.
std::string imagefolder(Drivers drivers) {
  return drivers == Drivers::all ? VM_IMAGE_DIR : VM_IMAGE_DIR "/nogpu";
}

// Returns the first match in directory order, which is unspecified, so the folder should hold one
// such image.
std::string isoimage(Drivers drivers) {
  for (const auto& entry : fs::directory_iterator(imagefolder(drivers))) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("brellix-") && name.ends_with("-amd64.iso")) return entry.path().string();
  }
  throw std::runtime_error("no image in " + imagefolder(drivers));
}

std::string bootoptions() {
  const std::string menu = testsupport::readfile(VM_GRUB_CFG);
  std::smatch found;
  // Takes the first match in the menu and returns what stands between the quotes. The match refers
  // into menu, which therefore has to be a named string that outlives it.
  if (!std::regex_search(menu, found, std::regex("set options=\"([^\"]*)\""))) {
    throw std::runtime_error("no kernel options in " VM_GRUB_CFG);
  }
  return found[1];
}

namespace {

const char* const ovmfcode = "/usr/share/OVMF/OVMF_CODE_4M.fd";
const char* const ovmfvariables = "/usr/share/OVMF/OVMF_VARS_4M.fd";

// Not only builds the arguments: for UEFI it also puts a file into folder, which must exist by
// then. With wait=off the guest starts without waiting for a QMP client.
std::vector<std::string> commandline(const Setup& setup, const fs::path& folder) {
  // Software emulation only: guest kernels hang under KVM on the machines these run on.
  std::vector<std::string> argv = {"qemu-system-x86_64",
                                   "-accel",
                                   "tcg",
                                   "-m",
                                   "512",
                                   "-smp",
                                   "2",
                                   "-display",
                                   "none",
                                   "-nic",
                                   "none",
                                   "-no-reboot",
                                   "-serial",
                                   "file:" + (folder / "serial").string(),
                                   "-qmp",
                                   "unix:" + (folder / "qmp").string() + ",server=on,wait=off",
                                   "-monitor",
                                   "none",
                                   "-vga",
                                   setup.gpu == Gpu::virtio ? "virtio" : "std"};
  // The firmware writes to its variables, so each machine gets its own copy, and the code stays
  // shared and read-only. copy_file throws if the target exists, so a folder serves one machine
  // only.
  if (setup.firmware == Firmware::uefi) {
    fs::copy_file(ovmfvariables, folder / "variables.fd");
    argv.insert(argv.end(),
                {"-machine", "q35", "-drive",
                 std::string("if=pflash,format=raw,unit=0,readonly=on,file=") + ovmfcode, "-drive",
                 "if=pflash,format=raw,unit=1,file=" + (folder / "variables.fd").string()});
  }
  if (setup.boot == Boot::kernel) {
    std::string options = bootoptions();
    if (!setup.settings.empty()) options += " " + setup.settings;
    // Hides the parameter of the same name: within this block folder is the image's folder, not
    // the temporary one.
    const std::string folder = imagefolder(setup.drivers);
    argv.insert(argv.end(), {"-kernel", folder + "/vmlinuz", "-initrd", folder + "/initrd.img",
                             "-append", options});
  } else {
    // snapshot=on sends the guest's writes to a temporary file, so the ISO stays as it was. The
    // settings have no effect on this path, because the boot menu supplies the kernel's command
    // line.
    argv.insert(
        argv.end(),
        {"-device", "qemu-xhci,id=usb", "-drive",
         "if=none,id=stick,format=raw,snapshot=on,file=" + isoimage(setup.drivers), "-device",
         "usb-storage,bus=usb.0,drive=stick,bootindex=0", "-device", "usb-kbd,bus=usb.0"});
  }
  return argv;
}

// A binary PPM (P6, 8 bits a channel), as QEMU's screendump writes it.
e2e::Image readppm(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::string magic;
  int width = 0, height = 0, maximum = 0;
  file >> magic >> width >> height >> maximum;
  // Skips exactly the one whitespace byte after the maximum. Skipping more could swallow pixels,
  // as a colour byte may have the value of a space or line feed.
  file.get();
  if (!file || magic != "P6" || maximum != 255 || width <= 0 || height <= 0) {
    throw std::runtime_error("not a screen dump: " + path.string());
  }
  // The cast comes first so that the product is computed as size_t and not as int.
  std::vector<unsigned char> bytes(static_cast<std::size_t>(width) * height * 3);
  file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!file) throw std::runtime_error("screen dump cut short: " + path.string());
  e2e::Image image{width, height, std::vector<std::uint32_t>(bytes.size() / 3)};
  for (std::size_t i = 0; i < image.pixels.size(); ++i) {
    // Packs red, green and blue as 0xRRGGBB: the bytes 0x12, 0x34, 0x56 become 0x123456.
    image.pixels[i] =
        std::uint32_t{bytes[3 * i]} << 16 | std::uint32_t{bytes[3 * i + 1]} << 8 | bytes[3 * i + 2];
  }
  return image;
}

}  // namespace

// The folder is the first member, so it exists before QEMU needs it and is removed after the
// process object is gone. If the connection fails, this class's destructor does not run, and the
// process is left to its own object.
Machine::Machine(const Setup& setup) : started_(Clock::now()) {
  qemu_ = std::make_unique<testsupport::Process>(
      testsupport::Launch{.argv = commandline(setup, folder_.path()), .err = folder_ / "qemu.err"});
  qmp_ = std::make_unique<Qmp>(folder_ / "qmp", 30s);
}

Machine::~Machine() {
  // QEMU is killed with its process object if it does not go.
  try {
    // Quitting may fail, for instance when QEMU goes away before it answers, and an exception must
    // not leave a destructor.
    if (qemu_->running()) qmp_->execute(R"({"execute": "quit"})", 2s);
  } catch (const std::exception&) {
  }
  qemu_->wait(5s);
}

// Each call reuses the same file, and the dump has to be complete when screendump returns, because
// it is parsed at once.
e2e::Image Machine::screen() {
  const fs::path dump = folder_ / "screen.ppm";
  qmp_->screendump(dump);
  return readppm(dump);
}

std::string Machine::serial() const {
  return testsupport::readfile(folder_ / "serial");
}

namespace {

int occurrences(const std::string& text, const std::string& part) {
  int count = 0;
  // Moves on by one character, so overlapping occurrences count: "aa" is found twice in "aaa".
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

}  // namespace

// Counts from the start of the machine, not from the call, so waiting for a second occurrence
// needs times = 2. The text is looked for before the time is checked, so output already there
// succeeds even with a limit of zero.
bool Machine::waitforserial(const std::string& text, std::chrono::milliseconds limit, int times) {
  const auto deadline = Clock::now() + limit;
  while (occurrences(serial(), text) < times) {
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(50ms);
  }
  return true;
}

bool Machine::brellixended() const {
  return serial().find("brellix-init: brellix ended") != std::string::npos;
}

std::chrono::milliseconds Machine::uptime() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started_);
}

}  // namespace vm
