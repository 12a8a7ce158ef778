/*
 * Works out how much of a monitor other clients' docks leave free. Events only mark the stored
 * struts as stale; the next question about a free area reads them again, so a burst of changes
 * costs one reading. start has to come first: until then events are ignored and a monitor counts
 * as wholly free. The set of windows listened to links the two halves, since the reading fills it
 * and the events are checked against it.
 */
#include "platform/x11/dock_watch.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <span>
#include <utility>

#include "platform/x11/reply.h"
#include "platform/x11/xcb_event.h"

namespace zumbelo::platform::x11 {

namespace {

// The reply gives its length in bytes, so 48 bytes make 12 values. The span points into the reply,
// and a missing property or another format gives an empty one.
std::span<const std::uint32_t> Cardinals(const xcb_get_property_reply_t* reply) {
  if (reply == nullptr || reply->format != 32) return {};
  return {static_cast<const std::uint32_t*>(xcb_get_property_value(reply)),
          static_cast<std::size_t>(xcb_get_property_value_length(reply)) / 4};
}

}  // namespace

void DockWatch::start() {
  if (started_ || !connection_.active()) return;
  started_ = true;
  childrenOurs_ = connection_.listenToRoot();
  // Makes the first freeAreaOf read the struts, as no event has told of the docks already there.
  stale_ = true;
}

// Returns true for a notice of the root's children that came only because the watch asked for it.
// `message` must point to an xcb event.
bool DockWatch::observe(const void* message) {
  if (!started_) return false;
  const auto& event = *static_cast<const xcb_generic_event_t*>(message);
  const WindowId root = connection_.root();
  const auto changed = [this] {
    stale_ = true;
    ++changes_;
  };
  // The notices of the root's children: about another client's window, one that can reserve space.
  const auto child = [&](WindowId parent, WindowId window, bool overrideRedirect) {
    if (parent != root || window == root) return false;
    // The reading leaves out override-redirect windows and the program's own, so their coming and
    // going cannot change the result.
    if (!overrideRedirect && !connection_.ownWindow(window)) changed();
    return childrenOurs_;
  };
  switch (KindOf(event)) {
    case XCB_MAP_NOTIFY: {
      const auto& map = As<xcb_map_notify_event_t>(event);
      return child(map.event, map.window, map.override_redirect != 0);
    }
    case XCB_UNMAP_NOTIFY: {
      const auto& unmap = As<xcb_unmap_notify_event_t>(event);
      // This notice carries no override-redirect flag, so another client's popup closing counts as
      // a change too; the price is one extra reading. The same goes for a destroyed window.
      return child(unmap.event, unmap.window, false);
    }
    case XCB_DESTROY_NOTIFY: {
      const auto& destroy = As<xcb_destroy_notify_event_t>(event);
      // An id can be used again, and the new window would have to be listened to afresh.
      listened_.erase(destroy.window);
      return child(destroy.event, destroy.window, false);
    }
    case XCB_REPARENT_NOTIFY: {
      const auto& reparent = As<xcb_reparent_notify_event_t>(event);
      return child(reparent.event, reparent.window, reparent.override_redirect != 0);
    }
    case XCB_CREATE_NOTIFY:
    case XCB_CONFIGURE_NOTIFY:
    case XCB_GRAVITY_NOTIFY:
    case XCB_CIRCULATE_NOTIFY: {
      // Nothing a strut depends on; the notices came only because the watch asked for the others.
      const auto& notice = As<xcb_configure_notify_event_t>(event);  // event, window at the same places
      return notice.event == root && notice.window != root && childrenOurs_;
    }
    case XCB_PROPERTY_NOTIFY: {
      const auto& property = As<xcb_property_notify_event_t>(event);
      // On the root only the client list matters; elsewhere only the two strut properties do, and
      // only on windows the last reading kept.
      if (property.window == root ? property.atom == connection_.atom(Atom::NetClientList)
                                  : (property.atom == connection_.atom(Atom::NetWmStrutPartial) ||
                                     property.atom == connection_.atom(Atom::NetWmStrut)) &&
                                        listened_.contains(property.window))
        changed();
      return false;
    }
    default:
      return false;
  }
}

Rect DockWatch::freeAreaOf(const Rect& monitor) {
  if (!started_) return monitor;
  // Waits for the server only after a change; asking about several monitors in a row costs one
  // reading.
  if (stale_) readAgain();
  return FreeAreaOf(monitor, rootWidth_, rootHeight_, struts_);
}

void DockWatch::readAgain() {
  stale_ = false;
  xcb_connection_t* c = connection_.raw();
  const WindowId root = connection_.root();
  // All requests of a batch are sent before the first reply is awaited, here and for the windows
  // below, so the wait does not grow by a round trip for each window.
  const auto geometryCookie = xcb_get_geometry(c, root);
  const auto treeCookie = xcb_query_tree(c, root);
  const auto listCookie =
      xcb_get_property(c, 0, root, connection_.atom(Atom::NetClientList), XCB_ATOM_WINDOW, 0, 1 << 16);
  const Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, geometryCookie, nullptr));
  const Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, treeCookie, nullptr));
  const Reply<xcb_get_property_reply_t> list(xcb_get_property_reply(c, listCookie, nullptr));
  // Without an answer the last known size stays in use.
  if (geometry) rootWidth_ = geometry->width, rootHeight_ = geometry->height;

  std::vector<WindowId> candidates;
  if (tree) {
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    candidates.assign(children, children + xcb_query_tree_children_length(tree.get()));
  }
  // A manager that puts clients in frames takes them from among the root's children, so the list
  // is needed to find them.
  for (const std::uint32_t window : Cardinals(list.get())) candidates.push_back(window);
  std::sort(candidates.begin(), candidates.end());
  // A window without a frame can be in both sources, and its strut would otherwise be stored
  // twice. Removing duplicates this way relies on the sort.
  candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
  std::erase_if(candidates, [this](WindowId w) { return w == 0 || connection_.ownWindow(w); });

  struct Asked {
    WindowId window;
    xcb_get_window_attributes_cookie_t attributes;
    xcb_get_property_cookie_t partial;
    xcb_get_property_cookie_t plain;
  };
  std::vector<Asked> asked;
  asked.reserve(candidates.size());
  for (const WindowId w : candidates) {
    asked.push_back(
        {w, xcb_get_window_attributes(c, w),
         xcb_get_property(c, 0, w, connection_.atom(Atom::NetWmStrutPartial), XCB_ATOM_CARDINAL, 0, 12),
         xcb_get_property(c, 0, w, connection_.atom(Atom::NetWmStrut), XCB_ATOM_CARDINAL, 0, 4)});
  }
  struts_.clear();
  std::unordered_set<WindowId> seen;
  for (const Asked& a : asked) {
    const Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, a.attributes, nullptr));
    // Both property replies are collected before any window is skipped, so that none stays queued
    // in the connection.
    const Reply<xcb_get_property_reply_t> partial(xcb_get_property_reply(c, a.partial, nullptr));
    const Reply<xcb_get_property_reply_t> plain(xcb_get_property_reply(c, a.plain, nullptr));
    if (!attributes || attributes->override_redirect) continue;  // gone, or no manager's business
    // Comes before the check for being viewable, so a hidden window is still listened to.
    seen.insert(a.window);
    // Asks once for each window. The mask replaces this connection's earlier one, which is
    // harmless to Qt's windows because they were removed from the candidates.
    if (!listened_.contains(a.window)) {
      // A strut set later is heard too. A window gone meanwhile answers with an error nobody needs.
      const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
      xcb_discard_reply(c,
                        xcb_change_window_attributes_checked(c, a.window, XCB_CW_EVENT_MASK, &mask).sequence);
    }
    // A hidden dock reserves nothing; its map notice brings a new reading.
    if (attributes->map_state != XCB_MAP_STATE_VIEWABLE) continue;
    auto strut = PartialStrut(Cardinals(partial.get()));
    // The plain strut counts only where the partial one gives nothing, so a dock that sets both is
    // stored once.
    if (!strut) strut = PlainStrut(Cardinals(plain.get()), rootWidth_, rootHeight_);
    if (strut) struts_.push_back(*strut);
  }
  // Windows that are gone or have become override-redirect drop out here.
  listened_ = std::move(seen);
}

}  // namespace zumbelo::platform::x11
