// Watches a program on the simulated desktop line by line as it writes its trace, and notes every broken
// promise: a line that is not a JSON object with a time and an op, time going back, anything after the
// end, timers that never run out, a press acting while a draw runs, a charm the program places elsewhere
// than the desktop after a drag, a finished draw that leaves the bean or a spark showing or the slip
// anywhere but on the floor line.
#pragma once

#include <cstdint>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "app/scene.h"
#include "platform/sim/sim_platform.h"

namespace zumbelo::test {

class SceneInvariants {
 public:
  SceneInvariants();
  SceneInvariants(const SceneInvariants&) = delete;
  SceneInvariants& operator=(const SceneInvariants&) = delete;

  // Where the platform writes its trace.
  std::ostream& trace() { return stream_; }
  // The program to watch; its lines are read from here on.
  void watch(Scene& scene, const platform::sim::SimPlatform& sim);

  const std::vector<std::string>& violations() const { return violations_; }
  const std::string& lastOp() const { return lastOp_; }
  std::size_t lines() const { return lines_; }
  int finishedDraws() const { return finishedDraws_; }
  int busyPresses() const { return busyPresses_; }
  // How many quit requests reached the program, and whether a draw ran at the last one.
  int quitRequests() const { return quitRequests_; }
  bool busyAtLastQuitRequest() const { return busyAtLastQuitRequest_; }

 private:
  class LineBuffer final : public std::streambuf {
   public:
    explicit LineBuffer(SceneInvariants& owner) : owner_(owner) {}

   protected:
    int_type overflow(int_type ch) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;

   private:
    SceneInvariants& owner_;
    std::string line_;
  };

  void check(const std::string& line);
  void checkFinishedDraw();
  void checkDraggedCharm(const std::string& line);
  void violated(const std::string& what, const std::string& line);

  LineBuffer buffer_;
  std::ostream stream_;
  Scene* scene_ = nullptr;
  const platform::sim::SimPlatform* sim_ = nullptr;
  std::vector<std::string> violations_;
  std::string lastOp_;
  std::size_t lines_ = 0;
  std::int64_t lastTime_ = 0;
  bool ended_ = false;
  bool wasBusy_ = false;
  bool pressWhileBusy_ = false;
  int finishedDraws_ = 0;
  int busyPresses_ = 0;
  int quitRequests_ = 0;
  bool busyAtLastQuitRequest_ = false;
  std::string draggedWindow_;  // the window of a drag whose move the desktop has yet to write
  bool dragToCheck_ = false;
};

}  // namespace zumbelo::test
