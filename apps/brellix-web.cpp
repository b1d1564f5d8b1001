// brellix in a web page: the program on the browser back-end. The page starts each run
// (and starts it again after the program has ended) through brellixweb_run.
#include <emscripten.h>

#include <memory>

#include "control/brellix.h"
#include "platform/pc/run.h"
#include "platform/web/backend.h"

// Runs the program from a fresh machine; its exit status.
extern "C" EMSCRIPTEN_KEEPALIVE int brellixweb_run() {
  auto backend = std::make_unique<web::Backend>();  // its pictures are too big for the stack
  const pc::Outcome outcome = pc::run(*backend, brellix);
  return outcome.kind == pc::Outcome::exited ? outcome.status : 0;
}
