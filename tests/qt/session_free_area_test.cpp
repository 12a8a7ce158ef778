// The free area a session that tells X nothing of its bars says over its own socket.
#include "platform/qt/session_free_area.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <functional>
#include <thread>

namespace zumbelo::platform::qt {
namespace {

// Two outputs side by side, a bar at the bottom of each; the second output's hidden workspace has an
// area of its own that must not count.
constexpr char kWorkspaces[] = R"([
  {"num": 1, "name": "1", "visible": true, "focused": true, "output": "HEADLESS-1",
   "rect": {"x": 0, "y": 0, "width": 1024, "height": 745}},
  {"num": 2, "name": "2", "visible": false, "focused": false, "output": "HEADLESS-2",
   "rect": {"x": 1024, "y": 0, "width": 800, "height": 600}},
  {"num": 3, "name": "3", "visible": true, "focused": false, "output": "HEADLESS-2",
   "rect": {"x": 1024, "y": 30, "width": 800, "height": 570}}
])";

TEST(SessionFreeArea, TakesTheVisibleWorkspaceOfEachScreen) {
  const std::vector<QRect> areas = VisibleWorkspaceAreas(kWorkspaces);
  ASSERT_EQ(areas.size(), 2u);
  EXPECT_EQ(FreeAreaOf(QRect(0, 0, 1024, 768), areas), QRect(0, 0, 1024, 745));
  EXPECT_EQ(FreeAreaOf(QRect(1024, 0, 800, 600), areas), QRect(1024, 30, 800, 570));
  EXPECT_EQ(FreeAreaOf(QRect(0, 768, 640, 480), areas), std::nullopt);
}

TEST(SessionFreeArea, GivesNothingForAnAnswerItCannotRead) {
  for (const char* answer : {"", "not json", "{\"rect\": {}}", "[{\"visible\": true}]", "[1, 2]"})
    EXPECT_TRUE(VisibleWorkspaceAreas(answer).empty()) << answer;
}

// A session's socket that answers one request the way `answer` says, from another thread.
class FakeSession {
 public:
  explicit FakeSession(std::function<void(int)> answer) {
    path_ = dir_.filePath(QStringLiteral("ipc.sock")).toStdString();
    listener_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path_.c_str(), sizeof address.sun_path - 1);
    EXPECT_EQ(::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(::listen(listener_, 1), 0);
    thread_ = std::thread([this, answer = std::move(answer)] {
      const int client = ::accept(listener_, nullptr, nullptr);
      if (client < 0) return;
      char request[14];
      if (::read(client, request, sizeof request) == sizeof request) answer(client);
      ::close(client);
    });
  }
  ~FakeSession() {
    ::shutdown(listener_, SHUT_RDWR);
    thread_.join();
    ::close(listener_);
  }
  const std::string& path() const { return path_; }

 private:
  QTemporaryDir dir_;
  std::string path_;
  int listener_ = -1;
  std::thread thread_;
};

void Reply(int fd, std::uint32_t type, const std::string& payload) {
  std::string message = "i3-ipc";
  const std::uint32_t head[2] = {static_cast<std::uint32_t>(payload.size()), type};
  message.append(reinterpret_cast<const char*>(head), sizeof head);
  message += payload;
  ASSERT_EQ(::write(fd, message.data(), message.size()), static_cast<ssize_t>(message.size()));
}

TEST(SessionFreeArea, AsksTheSessionOverItsSocket) {
  const FakeSession session([](int fd) { Reply(fd, 1, kWorkspaces); });
  EXPECT_EQ(AskSessionFreeAreas(session.path()).size(), 2u);
}

TEST(SessionFreeArea, GivesUpOnASessionThatDoesNotAnswerRight) {
  EXPECT_TRUE(AskSessionFreeAreas("").empty());
  EXPECT_TRUE(AskSessionFreeAreas("/nonexistent/ipc.sock").empty());
  {
    // An answer to another request type.
    const FakeSession session([](int fd) { Reply(fd, 4, kWorkspaces); });
    EXPECT_TRUE(AskSessionFreeAreas(session.path()).empty());
  }
  {
    // An answer cut short: the header promises more than comes.
    const FakeSession session([](int fd) {
      const std::string payload = kWorkspaces;
      std::string message = "i3-ipc";
      const std::uint32_t head[2] = {static_cast<std::uint32_t>(payload.size() * 2), 1};
      message.append(reinterpret_cast<const char*>(head), sizeof head);
      message += payload;
      ASSERT_EQ(::write(fd, message.data(), message.size()), static_cast<ssize_t>(message.size()));
    });
    EXPECT_TRUE(AskSessionFreeAreas(session.path()).empty());
  }
  {
    // A session that never answers, holding the connection until the program lets go: without the
    // bound the ask would wait for ever.
    const FakeSession session([](int fd) {
      char rest;
      while (::read(fd, &rest, 1) > 0) {
      }
    });
    EXPECT_TRUE(AskSessionFreeAreas(session.path()).empty());
  }
}

TEST(SessionFreeArea, TakesOnlyASocketOfThisUsersFromTheRootWindow) {
  const FakeSession session([](int) {});
  EXPECT_TRUE(IsOwnSocket(session.path()));
  const QTemporaryDir dir;
  const std::string file = dir.filePath(QStringLiteral("file")).toStdString();
  const std::string link = dir.filePath(QStringLiteral("link")).toStdString();
  ASSERT_TRUE(QFile(QString::fromStdString(file)).open(QIODevice::WriteOnly));
  ASSERT_EQ(::symlink(session.path().c_str(), link.c_str()), 0);
  for (const std::string& path : {std::string(), file, link, std::string("/nonexistent/ipc.sock")})
    EXPECT_FALSE(IsOwnSocket(path)) << path;
  // Unblocks the session's thread.
  EXPECT_TRUE(AskSessionFreeAreas(session.path()).empty());
}

TEST(SessionFreeArea, TheSessionsWordWinsAndWithoutOneTheMonitorIsFree) {
  x11::Connection none(nullptr);  // off X no dock reserves anything
  x11::DockWatch docks(none);
  const FakeSession session([](int fd) { Reply(fd, 1, kWorkspaces); });
  SessionFreeArea asked(session.path(), docks);
  EXPECT_EQ(asked.of(QRect(0, 0, 1024, 768)), QRect(0, 0, 1024, 745));
  // Asked once: the second question is answered from the first answer, the session being gone.
  EXPECT_EQ(asked.of(QRect(1024, 0, 800, 600)), QRect(1024, 30, 800, 570));
  SessionFreeArea alone("", docks);
  EXPECT_EQ(alone.of(QRect(0, 0, 1024, 768)), QRect(0, 0, 1024, 768));
}

}  // namespace
}  // namespace zumbelo::platform::qt
