#include "platform/streams/standardstreams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace streams {

void open_standard_streams() {
  for (int descriptor = 0; descriptor <= 2; ++descriptor) {
    if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
    // open gives the lowest free number, which is this one: those below it are open.
    const int opened = open("/dev/null", descriptor == 0 ? O_RDONLY : O_WRONLY);
    if (opened != descriptor) _exit(127);
  }
}

}  // namespace streams
