#include "scene_invariants.h"

#include <nlohmann/json.hpp>

#include "app/geometry.h"
#include "charm/frm_hand.h"

namespace zumbelo::test {

using platform::sim::SimWindow;

SceneInvariants::SceneInvariants() : buffer_(*this), stream_(&buffer_) {}

void SceneInvariants::watch(Scene& scene, const platform::sim::SimPlatform& sim) {
  scene_ = &scene;
  sim_ = &sim;
}

SceneInvariants::LineBuffer::int_type SceneInvariants::LineBuffer::overflow(int_type ch) {
  if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
  const char c = traits_type::to_char_type(ch);
  xsputn(&c, 1);
  return ch;
}

std::streamsize SceneInvariants::LineBuffer::xsputn(const char* s, std::streamsize n) {
  for (std::streamsize i = 0; i < n; ++i) {
    if (s[i] != '\n') {
      line_ += s[i];
      continue;
    }
    owner_.check(line_);
    line_.clear();
  }
  return n;
}

void SceneInvariants::violated(const std::string& what, const std::string& line) {
  violations_.push_back(what + " at line " + std::to_string(lines_) + ": " + line);
}

void SceneInvariants::check(const std::string& line) {
  ++lines_;
  if (ended_) violated("a line after the end", line);
  const nlohmann::json json = nlohmann::json::parse(line, nullptr, false);
  if (json.is_discarded() || !json.is_object()) return violated("not a JSON object", line);
  if (!json.contains("t") || !json["t"].is_number_integer() || !json.contains("op") ||
      !json["op"].is_string())
    return violated("no integer t and string op", line);
  const auto t = json["t"].get<std::int64_t>();
  if (t < lastTime_) violated("time went back", line);
  lastTime_ = t;
  const std::string op = json["op"].get<std::string>();
  const std::string win = json.value("win", "");
  lastOp_ = op;
  if (op == "exit" || op == "stopped") ended_ = true;
  if (op == "idle-limit") violated("the timers never ran out", line);

  // A press that came while busy must have done nothing: no menu, no move, no slip put away.
  if (pressWhileBusy_ &&
      (op == "popup" || op == "release-capture" || op == "drag" || (op == "hide" && win == "frmDish"))) {
    violated("a press acted while a draw ran", line);
  }
  pressWhileBusy_ = false;
  if (scene_ == nullptr) return;
  // The core hears of a drag just after the desktop wrote where it left the charm: by the next line both
  // must hold the same place, each axis converted with its own twips per pixel.
  if (dragToCheck_) {
    dragToCheck_ = false;
    checkDraggedCharm(line);
  }
  if (op == "geom" && win == draggedWindow_) {
    dragToCheck_ = true;
    draggedWindow_.clear();
  }
  if (op == "drag") draggedWindow_ = win;
  // What the slip tells a screen reader, it tells at rest: risen, with the draw over.
  if (op == "announce") {
    const SimWindow* slip = sim_->findWindow("frmDish");
    if (win != "frmDish" || scene_->Busy || slip == nullptr || !slip->isVisible())
      violated("an announcement before the slip came to rest", line);
  }
  if ((op == "press" || op == "activate" || op == "menu-request") && scene_->Busy) {
    pressWhileBusy_ = true;
    ++busyPresses_;
  }
  if (wasBusy_ && !scene_->Busy) checkFinishedDraw();
  if (op == "close") {
    ++quitRequests_;
    busyAtLastQuitRequest_ = scene_->Busy;
  }
  wasBusy_ = scene_->Busy;
}

void SceneInvariants::checkDraggedCharm(const std::string& line) {
  const SimWindow* charm = sim_->findWindow("frmHand");
  if (charm == nullptr || !scene_->frmHand().IsLoaded()) return;
  const float left = scene_->frmHand().Left();
  const float top = scene_->frmHand().Top();
  if (left != charm->rect().left || top != charm->rect().top)
    violated("after a drag the program holds the charm at " + std::to_string(left) + "," +
                 std::to_string(top) + ", the desktop shows it at " + std::to_string(charm->rect().left) +
                 "," + std::to_string(charm->rect().top),
             line);
}

// Checked at the first line after Busy was cleared: the rise is over, the draw's last pump about to run.
void SceneInvariants::checkFinishedDraw() {
  ++finishedDraws_;
  const std::string where = "the draw that finished by t=" + std::to_string(lastTime_);
  const SimWindow* bean = sim_->findWindow("Beans(1)");
  if (bean == nullptr || bean->isVisible()) violations_.push_back(where + " left the bean showing or gone");
  for (int k = 0; k < kDotCount; ++k) {
    const SimWindow* dot = sim_->findWindow("Dots(" + std::to_string(k) + ")");
    if (dot != nullptr && dot->isVisible())
      violations_.push_back(where + " left Dots(" + std::to_string(k) + ") showing");
  }
  const SimWindow* slip = sim_->findWindow("frmDish");
  if (slip == nullptr || !slip->isVisible()) return violations_.push_back(where + " left no slip showing");
  // The last pass puts the slip's bottom edge on the floor line or less than a pixel below it.
  const double floor = FloorY(*scene_);
  const double bottom = double{slip->rect().top} + slip->rect().height;
  const double pixel = sim_->options().tppY;
  if (!(bottom >= floor - 1 && bottom < floor + pixel + 1))
    violations_.push_back(where + " left the slip's bottom at " + std::to_string(bottom) +
                          ", the floor line at " + std::to_string(floor));
  if (bean != nullptr && slip->rect().left != bean->rect().left)
    violations_.push_back(where + " left the slip away from the bean");
}

}  // namespace zumbelo::test
