// The struts of the docks and panels on the screen, for a desktop whose window manager publishes no work
// area: followed as they come, go and change, from the root window's notices, and read again only
// when one of them said something changed, never per frame.
//
// Implemented:
// - the candidates: the window manager's client list (_NET_CLIENT_LIST) and the root window's children,
//   less the program's own (its Qt windows' included); of those, the mapped managed ones' struts
//   (struts.h), read in two round trips for all of them
// - a new client list, a child of the root mapped, unmapped, destroyed or reparented, or a strut
//   property changed on a candidate: read again at the next question
// - candidates' property changes listened to without an error for a window already gone
// Not seen: a dock inside a window manager's frame that the manager does not list (i3's bar: i3's own
//   socket says its area, session_free_area.h).
#pragma once

#include <unordered_set>
#include <vector>

#include "platform/x11/connection.h"
#include "platform/x11/struts.h"

namespace zumbelo::platform::x11 {

class DockWatch {
 public:
  explicit DockWatch(Connection& connection) : connection_(connection) {}
  DockWatch(const DockWatch&) = delete;
  DockWatch& operator=(const DockWatch&) = delete;

  // Starts following the docks; off X nothing.
  void start();
  // Looks at every event of the connection (an xcb_generic_event_t as it delivered it); true when it
  // was for the watch alone (a notice about the root's children that Qt did not ask for).
  bool observe(const void* event);
  // Counts the changes heard: what depends on the docks asks again when it moved.
  unsigned changes() const { return changes_; }
  // What the mapped docks leave free of the monitor (root pixels), read again after a change.
  Rect freeAreaOf(const Rect& monitor);

 private:
  void readAgain();

  Connection& connection_;
  bool started_ = false;
  bool childrenOurs_ = false;
  bool stale_ = true;
  unsigned changes_ = 0;
  int rootWidth_ = 0;
  int rootHeight_ = 0;
  std::vector<Strut> struts_;
  std::unordered_set<WindowId> listened_;
};

}  // namespace zumbelo::platform::x11
