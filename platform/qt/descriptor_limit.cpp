/*
 * Raises the soft limit before counting, since the room left is judged against whatever limit is
 * then in force, and hands any shortage back as text.
 */
#include "platform/qt/descriptor_limit.h"

#include <fcntl.h>
#include <sys/resource.h>

#include <algorithm>

namespace zumbelo::platform::qt {

namespace {

constexpr rlim_t kWanted = 1024;
// Descriptors are counted up to here: beyond it there is room enough whatever is open.
constexpr int kCountUpTo = 4096;

// F_GETFD fails on a closed descriptor and changes nothing on an open one, so it serves as a
// probe.
int OpenBelow(int limit) {
  int open = 0;
  for (int fd = 0; fd < limit; ++fd) open += fcntl(fd, F_GETFD) != -1;
  return open;
}

}  // namespace

std::optional<std::string> EnsureDescriptors() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return std::nullopt;  // nothing known, nothing to say
  if (limit.rlim_cur < kWanted && limit.rlim_cur < limit.rlim_max) {
    rlimit raised = limit;
    raised.rlim_cur = std::min(kWanted, limit.rlim_max);
    if (setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
  }
  // This also catches an unlimited value before the narrowing to int.
  if (limit.rlim_cur >= static_cast<rlim_t>(kCountUpTo)) return std::nullopt;
  const int soft = static_cast<int>(limit.rlim_cur);
  const int open = OpenBelow(soft);
  // With a limit of 40 and 10 open, 30 are free, so the message asks for 42.
  if (soft - open >= kFreeDescriptors) return std::nullopt;
  return "too few file descriptors: it needs " + std::to_string(open + kFreeDescriptors) + " (" +
         std::to_string(open) + " open as it starts), and the limit is " + std::to_string(soft) +
         " (ulimit -n)";
}

}  // namespace zumbelo::platform::qt
