#include "platform/qt/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace zumbelo::platform::qt {

std::optional<ClosedStreams> OpenClosedStandardStreams() {
  ClosedStreams closed;
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number is the one closed, since those below it are open by now.
    const int opened = open("/dev/null", O_RDWR);
    if (opened != fd) {
      if (opened >= 0) close(opened);
      return std::nullopt;
    }
    if (fd == STDOUT_FILENO) closed.output = true;
  }
  return closed;
}

}  // namespace zumbelo::platform::qt
