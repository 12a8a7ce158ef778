/*
 * Settles the exit status after the last output: both stream layers are flushed and checked, and a
 * failure in either replaces the status passed in.
 */
#include "platform/common/output_check.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

namespace zumbelo::platform {

int StatusAfterOutput(std::string_view program, int status) {
  // Cleared so that a value left by an unrelated call is not given as the reason.
  errno = 0;
  std::cout.flush();
  const bool streamFailed = !std::cout;
  // Saved now, because fflush may change errno.
  const int streamErrno = errno;
  const bool fileFailed = std::fflush(stdout) != 0 || std::ferror(stdout) != 0;
  if (!streamFailed && !fileFailed) return status;
  const int reason = fileFailed ? errno : streamErrno;
  std::cerr << program << ": write error" << (reason != 0 ? ": " + std::string(std::strerror(reason)) : "")
            << '\n';
  return 1;
}

}  // namespace zumbelo::platform
