#include "platform/x11/desktop_behaviour.h"

namespace zumbelo::platform::x11 {

DesktopBehaviour JudgeBehaviour(const DesktopFacts& facts) {
  // Without a manager X places windows where they ask; a manager that keeps no window above the others
  // is one that stacks, and places, managed windows its own way.
  return {.placeWindowsOurselves = facts.managerPresent && !facts.keepsWindowsAbove,
          .transparentOutside = facts.composited,
          .freeAreaFromSession = !facts.publishesWorkArea};
}

bool KeptAsAsked(const ManagedWindowFacts& facts) {
  if (facts.askedAbove && !facts.keptAbove) return false;
  return facts.outerWidth <= facts.width && facts.outerHeight <= facts.height;
}

}  // namespace zumbelo::platform::x11
