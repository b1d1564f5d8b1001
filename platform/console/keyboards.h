// The keyboards among the kernel's input devices (/dev/input/event*), read through libevdev,
// no udev needed; one plugged in later is opened when its device appears.
#pragma once

#include <poll.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace console {

class Keyboards {
 public:
  explicit Keyboards(std::string folder = "/dev/input");
  ~Keyboards();
  Keyboards(const Keyboards&) = delete;
  Keyboards& operator=(const Keyboards&) = delete;

  // Opens every keyboard there is (a device with an Esc key); empty when at least one
  // could be, else one line that says why none can be read and what to do. `grab` keeps
  // their keys from everyone else (the console's text input, where its terminal could not
  // be taken).
  std::string open(bool grab);
  // The Num Lock and Caps Lock lights of the first keyboard, as the console left them.
  void lock_lights(bool& numlock, bool& capslock) const;
  // Lights them on every keyboard.
  void set_lock_lights(bool numlock, bool capslock);
  // Puts back the lights found at the start.
  void restore_lights();

  // The descriptors to wait on: the keyboards and the folder's watch.
  void pollfds(std::vector<pollfd>& fds) const;
  // Reads every event that is ready, giving each key's code and value (1 down, 0 up,
  // 2 repeated); `synced` marks the state a keyboard had after events it dropped, for
  // the modifiers only. Opens keyboards that have appeared, closes those that went.
  using Handler = std::function<void(std::uint16_t code, int value, bool synced)>;
  void read(const Handler& handler);
  bool empty() const { return devices_.empty(); }

 private:
  struct Device;
  void openone(const std::string& name, int& refusal, bool& seen);
  std::string folder_;
  bool grab_ = false;
  std::vector<std::unique_ptr<Device>> devices_;
  int watch_ = -1;  // inotify on the folder
  bool numlock_ = false, capslock_ = false;
};

}  // namespace console
