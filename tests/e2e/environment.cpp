#include "tests/e2e/environment.h"

extern char** environ;

namespace e2e {

std::vector<std::string> environment(const std::map<std::string, std::string>& extra) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    if (name == "DISPLAY" || name == "WAYLAND_DISPLAY" || name == "SDL_VIDEODRIVER" ||
        name == "SDL_RENDER_DRIVER" || name == "LSAN_OPTIONS" || name.rfind("BRELLIX_", 0) == 0) {
      continue;
    }
    env.push_back(entry);
  }
  // In a sanitizer build, leaks of the system libraries under SDL are not brellix's.
  env.push_back("LSAN_OPTIONS=suppressions=" LSAN_SUPPRESSIONS_PATH ":print_suppressions=0");
  for (const auto& [name, value] : extra) env.push_back(name + "=" + value);
  return env;
}

}  // namespace e2e
