// What a program asks of the X server, for the benchmark: loaded with LD_PRELOAD, it stamps every wait
// for an X reply and every batch of requests written to the X connection, and appends them to the file
// ZUMBELO_XCOUNT names (16-byte records: CLOCK_MONOTONIC ns, kind, count). Without that variable it only
// passes the calls on.
//
// Every xcb_*_reply function, libxcb's own and the extensions', waits in xcb_wait_for_reply, which it
// reaches through the dynamic linker (so a preload sees it); xcb_request_check waits inside the
// library and is counted itself. Requests are counted from the bytes written to the X socket, so that
// none is missed. An X socket is a local one under X11-unix/X, or a TCP one to port 6000 + the display's
// number, whatever the number, whose first bytes are an X connection setup.
#include <dlfcn.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

enum Kind : std::uint32_t { kReplyWaited = 0, kRequestsSent = 1 };

struct Record {
  std::uint64_t ns;
  std::uint32_t kind;
  std::uint32_t count;
};

int OutputFd() {
  static const int fd = [] {
    const char* path = std::getenv("ZUMBELO_XCOUNT");
    return path != nullptr ? open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
  }();
  return fd;
}

void Note(Kind kind, std::uint32_t count) {
  const int fd = OutputFd();
  if (fd < 0) return;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const Record record{
      static_cast<std::uint64_t>(now.tv_sec) * 1000000000u + static_cast<std::uint64_t>(now.tv_nsec), kind,
      count};
  [[maybe_unused]] const ssize_t written = write(fd, &record, sizeof record);
}

template <typename F>
F Next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// The request stream of one X connection: the setup block, then requests, each with its length.
struct Stream {
  bool x = false;
  bool confirmed = false;  // the setup block's start has been seen to be an X client's
  bool setupDone = false;
  std::uint8_t head[12] = {};
  std::size_t headLen = 0;
  std::uint64_t skip = 0;

  std::uint32_t feed(const std::uint8_t* p, std::size_t n) {
    std::uint32_t requests = 0;
    while (n > 0) {
      if (skip > 0) {
        const std::size_t k = skip < n ? static_cast<std::size_t>(skip) : n;
        skip -= k, p += k, n -= k;
        continue;
      }
      std::size_t need = 12;
      if (setupDone) need = headLen >= 4 && Read16(2) == 0 ? 8 : 4;
      const std::size_t k = need - headLen < n ? need - headLen : n;
      std::memcpy(head + headLen, p, k);
      headLen += k, p += k, n -= k;
      if (!confirmed && headLen >= 4) {
        // Byte order 'l' (little-endian, as Read16 reads it), then protocol version 11.
        if (head[0] != 'l' || Read16(2) != 11) {
          x = false;
          return requests;
        }
        confirmed = true;
      }
      if (headLen < need) continue;
      if (!setupDone) {
        skip = Pad4(Read16(6)) + Pad4(Read16(8));
        setupDone = true;
        headLen = 0;
        continue;
      }
      if (Read16(2) == 0 && headLen == 4) continue;  // a big request: its length follows
      const std::uint64_t total =
          Read16(2) != 0 ? 4u * Read16(2) : 4u * static_cast<std::uint64_t>(Read32(4));
      skip = total > headLen ? total - headLen : 0;
      headLen = 0;
      ++requests;
    }
    return requests;
  }

  std::uint16_t Read16(std::size_t at) const {
    std::uint16_t v;
    std::memcpy(&v, head + at, 2);
    return v;
  }
  std::uint32_t Read32(std::size_t at) const {
    std::uint32_t v;
    std::memcpy(&v, head + at, 4);
    return v;
  }
  static std::uint64_t Pad4(std::uint64_t n) { return (n + 3) & ~std::uint64_t{3}; }
};

std::mutex g_lock;
std::array<Stream, 1024> g_streams;

bool IsXAddress(const sockaddr* address, socklen_t length) {
  if (address == nullptr) return false;
  if (address->sa_family == AF_UNIX) {
    const auto* un = reinterpret_cast<const sockaddr_un*>(address);
    const std::size_t pathBytes =
        length > offsetof(sockaddr_un, sun_path) ? length - offsetof(sockaddr_un, sun_path) : 0;
    // An abstract socket's name starts with a zero byte.
    for (std::size_t i = 0; i + 10 <= pathBytes; ++i)
      if (std::memcmp(un->sun_path + i, "X11-unix/X", 10) == 0) return true;
    return false;
  }
  // Display N listens on port 6000 + N, for any N: the setup bytes confirm it (Stream::feed).
  if (address->sa_family == AF_INET && length >= static_cast<socklen_t>(sizeof(sockaddr_in)))
    return ntohs(reinterpret_cast<const sockaddr_in*>(address)->sin_port) >= 6000;
  if (address->sa_family == AF_INET6 && length >= static_cast<socklen_t>(sizeof(sockaddr_in6)))
    return ntohs(reinterpret_cast<const sockaddr_in6*>(address)->sin6_port) >= 6000;
  return false;
}

void Sent(int fd, const iovec* vec, int count, ssize_t written) {
  if (written <= 0 || fd < 0 || static_cast<std::size_t>(fd) >= g_streams.size() || OutputFd() < 0) return;
  std::uint32_t requests = 0;
  {
    const std::lock_guard<std::mutex> hold(g_lock);
    Stream& stream = g_streams[static_cast<std::size_t>(fd)];
    if (!stream.x) return;
    std::size_t left = static_cast<std::size_t>(written);
    for (int i = 0; i < count && left > 0 && stream.x; ++i) {
      const std::size_t n = vec[i].iov_len < left ? vec[i].iov_len : left;
      requests += stream.feed(static_cast<const std::uint8_t*>(vec[i].iov_base), n);
      left -= n;
    }
  }
  if (requests > 0) Note(kRequestsSent, requests);
}

}  // namespace

extern "C" {

int connect(int fd, const sockaddr* address, socklen_t length) {
  static const auto real = Next<int (*)(int, const sockaddr*, socklen_t)>("connect");
  const int result = real(fd, address, length);
  if (fd >= 0 && static_cast<std::size_t>(fd) < g_streams.size()) {
    const std::lock_guard<std::mutex> hold(g_lock);
    g_streams[static_cast<std::size_t>(fd)] = Stream{};
    g_streams[static_cast<std::size_t>(fd)].x = IsXAddress(address, length);
  }
  return result;
}

ssize_t writev(int fd, const iovec* vec, int count) {
  static const auto real = Next<ssize_t (*)(int, const iovec*, int)>("writev");
  const ssize_t written = real(fd, vec, count);
  Sent(fd, vec, count, written);
  return written;
}

ssize_t sendmsg(int fd, const msghdr* message, int flags) {
  static const auto real = Next<ssize_t (*)(int, const msghdr*, int)>("sendmsg");
  const ssize_t written = real(fd, message, flags);
  if (message != nullptr) Sent(fd, message->msg_iov, static_cast<int>(message->msg_iovlen), written);
  return written;
}

ssize_t write(int fd, const void* data, size_t n) {
  static const auto real = Next<ssize_t (*)(int, const void*, size_t)>("write");
  const ssize_t written = real(fd, data, n);
  const iovec vec{const_cast<void*>(data), n};
  Sent(fd, &vec, 1, written);
  return written;
}

void* xcb_wait_for_reply(void* c, unsigned int request, void** e) {
  static const auto real = Next<void* (*)(void*, unsigned int, void**)>("xcb_wait_for_reply");
  Note(kReplyWaited, 1);
  return real(c, request, e);
}

void* xcb_wait_for_reply64(void* c, std::uint64_t request, void** e) {
  static const auto real = Next<void* (*)(void*, std::uint64_t, void**)>("xcb_wait_for_reply64");
  Note(kReplyWaited, 1);
  return real(c, request, e);
}

void* xcb_request_check(void* c, unsigned int cookie) {
  static const auto real = Next<void* (*)(void*, unsigned int)>("xcb_request_check");
  Note(kReplyWaited, 1);
  return real(c, cookie);
}

}  // extern "C"
