// brellix: the program on a real display and keyboard, through SDL2.
#include "control/brellix.h"

#include <cstdlib>

#include "platform/pc/run.h"
#include "platform/sdl/backend.h"
#include "platform/streams/standardstreams.h"

int main() {
  streams::openstandardstreams();
  sdl::Backend backend(sdl::readsettings([](const char* name) { return std::getenv(name); }));
  const pc::Outcome outcome = pc::run(backend, brellix);
  return outcome.kind == pc::Outcome::exited ? outcome.status : 0;
}
