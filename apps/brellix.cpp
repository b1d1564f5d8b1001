// brellix: the program on a real display and keyboard, through SDL2.
#include "control/brellix.h"

#include <cstdlib>

#include "platform/bridge/run.h"
#include "platform/sdl/backend.h"

int main() {
  sdl::Backend backend(sdl::readsettings([](const char* name) { return std::getenv(name); }));
  const bridge::Outcome outcome = bridge::run(backend, brellix);
  return outcome.kind == bridge::Outcome::exited ? outcome.status : 0;
}
