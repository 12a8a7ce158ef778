// Runs a test program on an X server of its own: an Xvfb on a free display, which it picks itself
// (-displayfd), started before Qt and stopped at the end. Listing the tests needs no server.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/qt/qt_platform.h"

namespace {

class PrivateXServer {
 public:
  PrivateXServer() {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      // A test killed on its time limit takes its server with it.
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      close(pipeFds[0]);
      const std::string fd = std::to_string(pipeFds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
             "-noreset", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(pipeFds[1]);
    // The server writes its display number once it takes connections.
    std::string number;
    char c;
    while (read(pipeFds[0], &c, 1) == 1 && c != '\n') number += c;
    close(pipeFds[0]);
    if (!number.empty()) display_ = ":" + number;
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
