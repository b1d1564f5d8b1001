/*
 * Finds the keyboards in the input folder, hands their key events to a handler and drives their
 * lock lights. open sets a watch on the folder, lists it and passes each name to openone, which
 * alone adds to devices_. From then on a caller waits on the descriptors from pollfds and calls
 * read, which lists the folder again if the watch fired and then drains each device. The lights
 * found on the first device stay in numlock_ and capslock_ for restore_lights.
 */
#include "platform/console/keyboards.h"

#include <dirent.h>
#include <fcntl.h>
#include <libevdev/libevdev.h>
#include <linux/input.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace console {

struct Keyboards::Device {
  std::string name;  // event3
  int fd = -1;
  libevdev* evdev = nullptr;
  // libevdev_free leaves the descriptor open, so it is closed here, after the evdev that uses it.
  // Closing it also ends a grab.
  ~Device() {
    if (evdev != nullptr) libevdev_free(evdev);
    if (fd >= 0) ::close(fd);
  }
};

Keyboards::Keyboards(std::string folder) : folder_(std::move(folder)) {}

Keyboards::~Keyboards() {
  devices_.clear();
  if (watch_ >= 0) ::close(watch_);
}

void Keyboards::openone(const std::string& name, int& refusal, bool& seen) {
  if (!name.starts_with("event")) return;
  for (const auto& d : devices_) {
    if (d->name == name) return;
  }
  // Set before the attempt to open, so that open can tell a folder without devices from one whose
  // devices were refused or are no keyboards.
  seen = true;
  auto device = std::make_unique<Device>();
  device->name = name;
  device->fd = ::open((folder_ + "/" + name).c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  // The lights need writing; a device that may only be read still gives its keys.
  if (device->fd < 0 && errno == EACCES)
    device->fd = ::open((folder_ + "/" + name).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (device->fd < 0) {
    // A refusal of permission says the most about what to do.
    if (refusal != EACCES && refusal != EPERM) refusal = errno;
    return;
  }
  if (libevdev_new_from_fd(device->fd, &device->evdev) != 0) {
    device->evdev = nullptr;
    return;
  }
  if (!libevdev_has_event_code(device->evdev, EV_KEY, KEY_ESC)) return;
  if (grab_) libevdev_grab(device->evdev, LIBEVDEV_GRAB);
  // Only a device that becomes the first in the list is asked, so a later keyboard does not
  // overwrite the saved lights.
  if (devices_.empty() && libevdev_has_event_type(device->evdev, EV_LED)) {
    numlock_ = libevdev_get_event_value(device->evdev, EV_LED, LED_NUML) != 0;
    capslock_ = libevdev_get_event_value(device->evdev, EV_LED, LED_CAPSL) != 0;
  }
  devices_.push_back(std::move(device));
}

std::string Keyboards::open(bool grab) {
  grab_ = grab;
  // The watch comes before the listing, so a device that appears in between is still noticed.
  // IN_ATTRIB is needed because a node can be created first and get its permissions later: that
  // change brings another attempt.
  watch_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (watch_ >= 0 && inotify_add_watch(watch_, folder_.c_str(), IN_CREATE | IN_ATTRIB) < 0) {
    ::close(watch_);
    watch_ = -1;
  }
  DIR* listing = opendir(folder_.c_str());
  if (listing == nullptr) {
    return folder_ + " cannot be read (" + std::strerror(errno) +
           "): the kernel's input devices are missing";
  }
  int refusal = 0;
  bool seen = false;
  std::vector<std::string> names;
  while (const dirent* entry = readdir(listing)) names.push_back(entry->d_name);
  closedir(listing);
  // The order is that of text, so event10 comes before event2. It settles which keyboard is the
  // first.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) openone(name, refusal, seen);
  if (!devices_.empty()) return "";
  if (refusal == EACCES || refusal == EPERM) {
    return "the input devices in " + folder_ + " cannot be opened (" + std::strerror(refusal) +
           "): add the user to the input group (adduser USER input) and log in again";
  }
  if (refusal != 0) {
    return "the input devices in " + folder_ + " cannot be opened (" + std::strerror(refusal) + ")";
  }
  if (!seen) return "there is no input device in " + folder_ + ": connect a keyboard";
  return "none of the input devices in " + folder_ + " is a keyboard: connect one";
}

void Keyboards::lock_lights(bool& numlock, bool& capslock) const {
  numlock = numlock_;
  capslock = capslock_;
}

void Keyboards::set_lock_lights(bool numlock, bool capslock) {
  for (const auto& d : devices_) {
    if (!libevdev_has_event_type(d->evdev, EV_LED)) continue;
    // The -1 ends libevdev's argument list. The saved lights are not touched here, which is what
    // lets restore_lights work.
    libevdev_kernel_set_led_values(d->evdev, LED_NUML, numlock ? LIBEVDEV_LED_ON : LIBEVDEV_LED_OFF,
                                   LED_CAPSL, capslock ? LIBEVDEV_LED_ON : LIBEVDEV_LED_OFF, -1);
  }
}

void Keyboards::restore_lights() {
  set_lock_lights(numlock_, capslock_);
}

void Keyboards::pollfds(std::vector<pollfd>& fds) const {
  for (const auto& d : devices_) fds.push_back({d->fd, POLLIN, 0});
  if (watch_ >= 0) fds.push_back({watch_, POLLIN, 0});
}

void Keyboards::read(const Handler& handler) {
  if (watch_ >= 0) {
    alignas(inotify_event) char buffer[4096];
    bool changed = false;
    while (::read(watch_, buffer, sizeof buffer) > 0) changed = true;
    // Which events came does not matter: the queue is emptied and the whole folder listed again,
    // as openone passes over names it already holds.
    if (changed) {
      int refusal = 0;
      bool seen = false;
      if (DIR* listing = opendir(folder_.c_str())) {
        while (const dirent* entry = readdir(listing)) openone(entry->d_name, refusal, seen);
        closedir(listing);
      }
    }
  }
  for (auto it = devices_.begin(); it != devices_.end();) {
    libevdev* evdev = (*it)->evdev;
    input_event event{};
    unsigned flag = LIBEVDEV_READ_FLAG_NORMAL;
    bool gone = false;
    for (;;) {
      const int status = libevdev_next_event(evdev, flag, &event);
      // The kernel dropped events. If a Shift was released meanwhile, the reads with the SYNC flag
      // give its code with value 0, passed on as synced; -EAGAIN then ends the catching up and
      // normal reading resumes until the next -EAGAIN.
      if (status == LIBEVDEV_READ_STATUS_SYNC) {
        flag = LIBEVDEV_READ_FLAG_SYNC;
      } else if (status == -EAGAIN) {
        if (flag == LIBEVDEV_READ_FLAG_NORMAL) break;
        flag = LIBEVDEV_READ_FLAG_NORMAL;  // the dropped events are made up for
        continue;
      } else if (status < 0) {
        gone = true;  // unplugged
        break;
      }
      if (event.type == EV_KEY) {
        handler(event.code, event.value, flag == LIBEVDEV_READ_FLAG_SYNC);
      }
    }
    it = gone ? devices_.erase(it) : it + 1;
  }
}

}  // namespace console
