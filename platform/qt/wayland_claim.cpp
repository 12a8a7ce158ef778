/*
 * Lets one instance hold a display, by a lock on a file named after the display, and lets a later
 * start ask the holder for its menu over a socket beside it. The lock alone decides who holds the
 * claim; the socket is removed and made anew only under it. A start that finds the lock taken
 * sends one byte or leaves, and sets refusal_ either way. The holder collects those bytes in
 * takeMenuRequest.
 */
#include "platform/qt/wayland_claim.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zumbelo::platform::qt {

namespace {

constexpr char kOpenMenu = 'm';
// How long a request's byte may take to follow its connection.
constexpr int kRequestArrivesMs = 200;

bool FillAddress(sockaddr_un& address, const std::string& path) {
  address = {};
  address.sun_family = AF_UNIX;
  // The path needs room for its closing zero too, so one exactly as long as the field is refused.
  if (path.size() >= sizeof(address.sun_path)) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

}  // namespace

WaylandClaim::WaylandClaim(bool askForMenu) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const char* display = std::getenv("WAYLAND_DISPLAY");
  if (runtime == nullptr || runtime[0] != '/' || display == nullptr || display[0] == '\0') return;
  std::string name(display);
  // WAYLAND_DISPLAY may be a whole path; "/run/wayland-0" becomes "_run_wayland-0", a single file
  // name.
  for (char& c : name)
    if (c == '/') c = '_';
  const std::string base = std::string(runtime) + "/zumbelo-" + name;
  sockaddr_un address;
  if (!FillAddress(address, base + ".socket")) return;
  lockPath_ = base + ".lock";
  socketPath_ = base + ".socket";
  // The one running may end between the look at its lock and the request: then the claim is ours.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (take()) return;
    if (lock_ < 0) return;  // no lock file could be had: run unclaimed
    ::close(lock_);
    // Reset so that the destructor does not close the same number again.
    lock_ = -1;
    if (!askForMenu) {
      std::fprintf(stderr, "zumbelo: already running on this display; leaving that one as it is\n");
      refusal_ = 0;
      return;
    }
    if (sendMenuRequest()) {
      refusal_ = 0;
      return;
    }
  }
  std::fprintf(stderr, "zumbelo: the one running on this display did not take the request for its menu\n");
  refusal_ = 1;
}

WaylandClaim::~WaylandClaim() {
  // The socket goes while the lock is still held; after its release, this could remove the socket
  // of the next holder.
  if (listening_ >= 0) {
    ::unlink(socketPath_.c_str());
    ::close(listening_);
  }
  if (lock_ >= 0) ::close(lock_);
}

bool WaylandClaim::take() {
  // The lock belongs to the open file, so a child that inherited it across exec could keep the
  // claim alive after this process ends.
  lock_ = ::open(lockPath_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (lock_ < 0) return false;
  // Here lock_ stays open, which tells the constructor that the lock was refused rather than the
  // file.
  if (::flock(lock_, LOCK_EX | LOCK_NB) != 0) return false;
  // Ours: a socket left by one that ended goes.
  ::unlink(socketPath_.c_str());
  sockaddr_un address;
  FillAddress(address, socketPath_);
  // Not blocking, so that takeMenuRequest's loop ends once no connection waits.
  listening_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (listening_ >= 0 &&
      (::bind(listening_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
       ::listen(listening_, 4) != 0)) {
    ::close(listening_);
    // The claim holds even without a socket; later starts then fail to send their request.
    listening_ = -1;
  }
  return true;
}

bool WaylandClaim::sendMenuRequest() const {
  sockaddr_un address;
  if (!FillAddress(address, socketPath_)) return false;
  const int connection = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (connection < 0) return false;
  // True means the byte was queued, not that the holder has read it.
  const bool sent =
      ::connect(connection, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 &&
      ::write(connection, &kOpenMenu, 1) == 1;
  ::close(connection);
  return sent;
}

bool WaylandClaim::takeMenuRequest() {
  bool asked = false;
  while (true) {
    const int connection = ::accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) break;
    pollfd readable{.fd = connection, .events = POLLIN, .revents = 0};
    char request = 0;
    // A connection closed without a byte also wakes poll; read then gives 0 and it does not count.
    // Several requests in the queue become one answer.
    if (::poll(&readable, 1, kRequestArrivesMs) == 1 && ::read(connection, &request, 1) == 1 &&
        request == kOpenMenu)
      asked = true;
    ::close(connection);
  }
  return asked;
}

}  // namespace zumbelo::platform::qt
