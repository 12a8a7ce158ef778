/*
 * Puts a memory file in the place of descriptor 2, so that text from stdio and from plain write
 * calls both land there. The constructor parks a copy of the real stderr in g_realErrors, which
 * also marks that a hold is on; take() puts it back and reads the file. Once held_ is -1, a
 * further take() gives an empty string, so the destructor is harmless after one.
 */
#include "platform/x11/held_errors.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/common_interface_defs.h>
#endif

namespace zumbelo::platform::x11 {

namespace {

// The real stderr while descriptor 2 is held back; a signal handler reads it.
std::atomic<int> g_realErrors{-1};

void SayUrgentLinesOn(int fd) {
#ifdef __SANITIZE_ADDRESS__
  __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<std::intptr_t>(fd)));
#else
  (void)fd;
#endif
}

// write may accept only a part, so the rest is tried again; an error drops what is left.
void WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = write(fd, data, size);
    if (written <= 0) return;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
}

}  // namespace

HeldErrors::HeldErrors() {
  if (g_realErrors >= 0) return;  // another holds it already
  // Text buffered before the hold must reach the real stderr, not the memory file.
  std::fflush(stderr);
  const int held = memfd_create("zumbelo-held-errors", MFD_CLOEXEC);
  if (held < 0) return;
  const int realErrors = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  if (realErrors < 0 || dup2(held, STDERR_FILENO) != STDERR_FILENO) {
    if (realErrors >= 0) close(realErrors);
    close(held);
    return;
  }
  held_ = held;
  g_realErrors = realErrors;
  SayUrgentLinesOn(realErrors);
}

HeldErrors::~HeldErrors() {
  release();
}

std::string HeldErrors::take() {
  if (held_ < 0) return {};
  std::fflush(stderr);
  const int realErrors = g_realErrors.exchange(-1);
  dup2(realErrors, STDERR_FILENO);
  close(realErrors);
  SayUrgentLinesOn(STDERR_FILENO);
  std::string said;
  char buffer[4096];
  // The writes left the shared file offset at the end, where a read would find nothing.
  lseek(held_, 0, SEEK_SET);
  for (ssize_t got; (got = read(held_, buffer, sizeof buffer)) > 0;)
    said.append(buffer, static_cast<std::size_t>(got));
  close(held_);
  held_ = -1;
  return said;
}

void HeldErrors::release() {
  const std::string said = take();
  WriteAll(STDERR_FILENO, said.data(), said.size());
}

int HeldErrors::RealErrors() {
  const int realErrors = g_realErrors;
  return realErrors >= 0 ? realErrors : STDERR_FILENO;
}

}  // namespace zumbelo::platform::x11
