/*
 * Finds a monitor's free area from the workspace rectangles a session reports over its socket, or
 * else from what the docks leave. SessionFreeArea::of() keeps the last answer until the dock
 * watch's change count moves. An exchange is one request and one reply with its length in front,
 * and a failure at any step gives an empty list, which leads to the docks.
 */
#include "platform/qt/session_free_area.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <utility>

namespace zumbelo::platform::qt {

namespace {

constexpr char kMagic[] = {'i', '3', '-', 'i', 'p', 'c'};
constexpr std::uint32_t kGetWorkspaces = 1;
// Magic, payload length and type, packed without padding: 6 + 4 + 4 = 14 bytes.
constexpr std::size_t kHeaderSize = sizeof kMagic + 2 * sizeof(std::uint32_t);
constexpr std::uint32_t kLargestAnswer = 1 << 20;
constexpr auto kPatience = std::chrono::milliseconds(500);

// Owns the descriptor, so the early returns in AskSessionFreeAreas() close it. A negative one,
// from a failed socket(), is held but not closed.
class Socket {
 public:
  explicit Socket(int fd) : fd_(fd) {}
  ~Socket() {
    if (fd_ >= 0) ::close(fd_);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

// Reads exactly `size` bytes before the deadline.
bool ReadAll(int fd, char* into, std::size_t size, std::chrono::steady_clock::time_point deadline) {
  std::size_t got = 0;
  while (got < size) {
    // Worked out anew each round, so a reply arriving in pieces cannot stretch the wait: after 300
    // of 500 ms, 200 are left. Less than a whole millisecond rounds to 0 and counts as late.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd ready{fd, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) return false;
    const ssize_t n = ::read(fd, into + got, size - got);
    // 0 means the other side closed before sending everything.
    if (n <= 0) return false;
    got += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::vector<QRect> VisibleWorkspaceAreas(const QByteArray& answer) {
  std::vector<QRect> areas;
  const QJsonDocument document = QJsonDocument::fromJson(answer);
  for (const QJsonValue& value : document.array()) {
    const QJsonObject workspace = value.toObject();
    if (!workspace.value(QStringLiteral("visible")).toBool()) continue;
    const QJsonObject rect = workspace.value(QStringLiteral("rect")).toObject();
    const QRect area(rect.value(QStringLiteral("x")).toInt(), rect.value(QStringLiteral("y")).toInt(),
                     rect.value(QStringLiteral("width")).toInt(),
                     rect.value(QStringLiteral("height")).toInt());
    // Missing fields read as 0, and a rectangle of width or height 0 is not valid, so an
    // incomplete entry drops out here.
    if (area.isValid()) areas.push_back(area);
  }
  return areas;
}

// The first area wholly inside wins: (0, 30) 1920 x 1050 fits a 1920 x 1080 screen at the origin,
// one reaching past its edge does not.
std::optional<QRect> FreeAreaOf(const QRect& screen, const std::vector<QRect>& areas) {
  for (const QRect& area : areas)
    if (screen.contains(area)) return area;
  return std::nullopt;
}

std::vector<QRect> AskSessionFreeAreas(const std::string& socketPath) {
  sockaddr_un address{};
  // The path must leave room for its terminating null, hence >= and the + 1 in the copy.
  if (socketPath.empty() || socketPath.size() >= sizeof address.sun_path) return {};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
  const Socket socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (socket.fd() < 0 ||
      ::connect(socket.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    return {};
  }
  char request[kHeaderSize];
  const std::uint32_t requestHead[2] = {0, kGetWorkspaces};  // an empty payload, then the type
  std::memcpy(request, kMagic, sizeof kMagic);
  std::memcpy(request + sizeof kMagic, requestHead, sizeof requestHead);
  if (::send(socket.fd(), request, sizeof request, MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof request))
    return {};

  // One deadline covers header and payload together.
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  char header[kHeaderSize];
  if (!ReadAll(socket.fd(), header, sizeof header, deadline) ||
      std::memcmp(header, kMagic, sizeof kMagic) != 0)
    return {};
  std::uint32_t head[2];
  std::memcpy(head, header + sizeof kMagic, sizeof head);
  // The length comes from the other side, so it is checked before the buffer is allocated.
  if (head[1] != kGetWorkspaces || head[0] > kLargestAnswer) return {};
  QByteArray answer(static_cast<qsizetype>(head[0]), Qt::Uninitialized);
  if (!ReadAll(socket.fd(), answer.data(), head[0], deadline)) return {};
  return VisibleWorkspaceAreas(answer);
}

bool IsOwnSocket(const std::string& path) {
  struct stat status {};
  return !path.empty() && ::lstat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode) &&
         status.st_uid == ::geteuid();
}

SessionFreeArea::SessionFreeArea(std::string socketPath, x11::DockWatch& docks)
    : socket_(std::move(socketPath)), docks_(docks) {}

std::optional<QRect> SessionFreeArea::of(const QRect& monitor) {
  // askedAt_ starts empty and so differs from any count, which makes the first call ask. An empty
  // answer is kept too: a silent session costs the wait once per dock change, not per call.
  if (!socket_.empty() && askedAt_ != docks_.changes()) {
    askedAt_ = docks_.changes();
    answer_ = AskSessionFreeAreas(socket_);
  }
  if (const auto area = FreeAreaOf(monitor, answer_)) return area;
  const x11::Rect free = docks_.freeAreaOf({monitor.x(), monitor.y(), monitor.width(), monitor.height()});
  return QRect(free.x, free.y, free.width, free.height);
}

}  // namespace zumbelo::platform::qt
