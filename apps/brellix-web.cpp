// brellix in a web page: the program on the browser back-end. The page starts each run
// (and starts it again after the program has ended) through brellixweb_run.
#include <emscripten.h>

#include <memory>

#include "control/brellix.h"
#include "platform/pc/run.h"
#include "platform/web/backend.h"

// Runs the program from a fresh machine; its exit status.
extern "C" EMSCRIPTEN_KEEPALIVE int brellixweb_run() {
  // Its pictures are too big for the stack; made with `new` alone, so that the canvas's
  // bytes, which the first picture writes whole, are not cleared first.
  const std::unique_ptr<web::Backend> backend(new web::Backend);
  const pc::Outcome outcome = pc::run(*backend, brellix);
  return outcome.kind == pc::Outcome::exited ? outcome.status : 0;
}
