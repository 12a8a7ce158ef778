// A program started on the simulated desktop, with a draw run in-process from the menu's handler.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/scene.h"
#include "charm/frm_menu.h"
#include "support/sim_session.h"

namespace zumbelo::test {

class DrawSession {
 public:
  // Startup draws one random value to place the bean; a first value of 0 keeps it clear of the slip.
  explicit DrawSession(std::vector<std::string> args) : session_(std::move(args)) { session_.Start(); }

  SimSession& session() { return session_; }
  Scene& scene() { return session_.scene(); }
  platform::sim::SimPlatform& sim() { return session_.sim(); }

  // Runs the category command with this index; gives the trace lines it wrote.
  std::vector<std::string> Draw(std::int16_t index) {
    const std::size_t mark = session_.Lines().size();
    scene().frmMenu().gogo_Click(index);
    const std::vector<std::string> all = session_.Lines();
    return {all.begin() + static_cast<std::ptrdiff_t>(mark), all.end()};
  }

 private:
  SimSession session_;
};

}  // namespace zumbelo::test
