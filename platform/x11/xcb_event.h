// An event as the connection delivered it (an xcb_generic_event_t), read as its own kind: one reading
// for every part of the backend that looks at the event stream.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>

namespace zumbelo::platform::x11 {

// The high bit of the response type marks an event another client sent (SendEvent).
inline constexpr std::uint8_t kSentByClient = 0x80;

inline std::uint8_t KindOf(const xcb_generic_event_t& event) {
  return event.response_type & ~kSentByClient;
}
inline bool SentByClient(const xcb_generic_event_t& event) {
  return (event.response_type & kSentByClient) != 0;
}

template <typename T>
const T& As(const xcb_generic_event_t& event) {
  return reinterpret_cast<const T&>(event);
}

}  // namespace zumbelo::platform::x11
