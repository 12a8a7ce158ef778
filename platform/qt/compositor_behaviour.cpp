/*
 * Asks the X server what the running window manager offers and turns the answers into choices for
 * the backend. ReadManagerFacts gathers the facts over XCB, and JudgeBehaviour derives the
 * behaviour from them without needing a connection. Requests are sent in groups before their
 * replies are awaited, which saves round trips.
 */
#include "platform/qt/compositor_behaviour.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace zumbelo::platform::qt {

namespace {

// XCB allocates replies with malloc and leaves them to the caller, so they must be released with
// free, not delete.
struct FreeReply {
  void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

// The order must match kNames, because these values index the atoms interned from it.
enum AtomIndex { kCheck, kSupported, kAbove, kCompositor, kWorkArea, kAtomCount };
constexpr std::array<const char*, kAtomCount> kNames = {
    "_NET_SUPPORTING_WM_CHECK", "_NET_SUPPORTED", "_NET_WM_STATE_ABOVE", "_NET_WM_CM_S0", "_NET_WORKAREA"};

xcb_get_property_cookie_t AskProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property,
                                      xcb_atom_t type, std::uint32_t longs) {
  return xcb_get_property(c, 0, window, property, type, 0, longs);
}

Reply<xcb_get_property_reply_t> Property(xcb_connection_t* c, xcb_get_property_cookie_t cookie) {
  // With no place given for an error, a failed request just yields an empty pointer, which the
  // callers test for.
  return Reply<xcb_get_property_reply_t>(xcb_get_property_reply(c, cookie, nullptr));
}

// The window a _NET_SUPPORTING_WM_CHECK property names, or 0.
xcb_window_t NamedWindow(const xcb_get_property_reply_t* reply) {
  // A property that is not set still gets a reply, with type none and no bytes, so both are
  // checked before the value is read.
  if (reply == nullptr || reply->type != XCB_ATOM_WINDOW || xcb_get_property_value_length(reply) < 4)
    return 0;
  return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
}

}  // namespace

CompositorBehaviour JudgeBehaviour(const ManagerFacts& facts) {
  CompositorBehaviour behaviour;
  // Without a manager X places windows where they ask; a manager that keeps no window above the others
  // is one that stacks, and places, managed windows its own way.
  behaviour.placeWindowsOurselves = facts.managerPresent && !facts.keepsWindowsAbove;
  behaviour.transparentOutside = facts.composited;
  behaviour.freeAreaFromSession = !facts.publishesWorkArea;
  return behaviour;
}

ManagerFacts ReadManagerFacts(xcb_connection_t* c, std::uint32_t root) {
  ManagerFacts facts;
  std::array<xcb_intern_atom_cookie_t, kAtomCount> atomCookies{};
  // The 0 has the server create a name it does not know yet, so each name gives an atom that can
  // be asked about.
  for (std::size_t i = 0; i < kNames.size(); ++i)
    atomCookies[i] = xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(kNames[i])), kNames[i]);
  std::array<xcb_atom_t, kAtomCount> atoms{};
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c, atomCookies[i], nullptr));
    // One missing reply ends the reading, with the facts left as they were constructed.
    if (!reply) return facts;
    atoms[i] = reply->atom;
  }

  const auto checkCookie = AskProperty(c, root, atoms[kCheck], XCB_ATOM_WINDOW, 1);
  // Reads at most 4096 atoms; one listed beyond that would count as unsupported.
  const auto supportedCookie = AskProperty(c, root, atoms[kSupported], XCB_ATOM_ATOM, 4096);
  const auto workAreaCookie = AskProperty(c, root, atoms[kWorkArea], XCB_ATOM_CARDINAL, 4);
  const auto ownerCookie = xcb_get_selection_owner(c, atoms[kCompositor]);

  const auto check = Property(c, checkCookie);
  const auto supported = Property(c, supportedCookie);
  const auto workArea = Property(c, workAreaCookie);
  const Reply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(c, ownerCookie, nullptr));

  // A compositing manager owns this selection while it runs, so no owner means no compositing on
  // screen 0.
  facts.composited = owner && owner->owner != XCB_NONE;
  // Sixteen bytes are the four 32-bit numbers of one desktop's area: x, y, width and height.
  facts.publishesWorkArea =
      workArea && workArea->format == 32 && xcb_get_property_value_length(workArea.get()) >= 16;
  // A manager that went away leaves its property naming a window that is gone, or that names no longer
  // itself.
  if (const xcb_window_t wm = NamedWindow(check.get()); wm != 0) {
    // This request has to wait for the first reply, which names the window to ask. If that window
    // is gone, the reply is empty, NamedWindow gives 0 and the manager counts as absent.
    const auto self = Property(c, AskProperty(c, wm, atoms[kCheck], XCB_ATOM_WINDOW, 1));
    facts.managerPresent = NamedWindow(self.get()) == wm;
  }
  // The list is believed only with a live manager, since it too can outlast the one that wrote it.
  if (facts.managerPresent && supported && supported->format == 32) {
    const auto* listed = static_cast<const xcb_atom_t*>(xcb_get_property_value(supported.get()));
    // The length is in bytes and each atom takes four, so 240 bytes are 60 atoms.
    const int count = xcb_get_property_value_length(supported.get()) / 4;
    facts.keepsWindowsAbove = std::find(listed, listed + count, atoms[kAbove]) != listed + count;
  }
  return facts;
}

}  // namespace zumbelo::platform::qt
