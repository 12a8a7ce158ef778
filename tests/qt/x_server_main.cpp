// Runs a test program on an X server of its own: an Xvfb on a free display, started before Qt and stopped
// at the end. The display is one of ZUMBELO_TEST_DISPLAYS=LOW-HIGH where that is set (as xsession.py
// takes it), else the lowest free one, which Xvfb picks itself (-displayfd). Listing the tests needs no
// server.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/qt/qt_platform.h"

namespace {

// The numbers ZUMBELO_TEST_DISPLAYS allows, LOW-HIGH; none (any free one) when it is unset or not that.
std::optional<std::pair<int, int>> DisplayRange() {
  const char* value = std::getenv("ZUMBELO_TEST_DISPLAYS");
  int low = 0;
  int high = 0;
  char rest = 0;
  if (value == nullptr || std::sscanf(value, "%d-%d%c", &low, &high, &rest) != 2 || low < 0 || low > high)
    return std::nullopt;
  return std::pair{low, high};
}

class PrivateXServer {
 public:
  PrivateXServer() {
    const auto range = DisplayRange();
    if (!range) {
      start(std::nullopt);
      return;
    }
    // A number another server holds makes this one end at once: the next is tried. While every number
    // of the range is taken, it waits for one to be free, a minute at most.
    const int count = range->second - range->first + 1;
    const int first = static_cast<int>(getpid()) % count;
    for (int round = 0; round < 120 && display_.empty(); ++round) {
      if (round > 0) usleep(500'000);
      for (int i = 0; i < count && display_.empty(); ++i) start(range->first + (first + i) % count);
    }
  }
  ~PrivateXServer() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  PrivateXServer(const PrivateXServer&) = delete;
  PrivateXServer& operator=(const PrivateXServer&) = delete;

  const std::string& display() const { return display_; }

 private:
  void start(std::optional<int> number) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return;
    const std::string name = number ? ":" + std::to_string(*number) : "";
    pid_ = fork();
    if (pid_ == 0) {
      // A test killed on its time limit takes its server with it.
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      close(pipeFds[0]);
      const std::string fd = std::to_string(pipeFds[1]);
      std::vector<const char*> argv{"Xvfb"};
      if (number) argv.push_back(name.c_str());
      for (const char* arg :
           {"-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset"})
        argv.push_back(arg);
      argv.push_back(nullptr);
      execvp("Xvfb", const_cast<char* const*>(argv.data()));
      _exit(127);
    }
    close(pipeFds[1]);
    // The server writes its display number once it takes connections, and nothing if it ends first.
    std::string said;
    char c;
    while (read(pipeFds[0], &c, 1) == 1 && c != '\n') said += c;
    close(pipeFds[0]);
    if (!said.empty()) {
      display_ = ":" + said;
    } else if (pid_ > 0) {
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }

  pid_t pid_ = -1;
  std::string display_;
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  const PrivateXServer server;
  if (server.display().empty()) {
    std::fprintf(stderr, "no X server could be started (Xvfb)\n");
    return 1;
  }
  setenv("DISPLAY", server.display().c_str(), 1);
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  zumbelo::platform::qt::PrepareApplication();
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  const QApplication application(qtArgc, qtArgv);
  return RUN_ALL_TESTS();
}
