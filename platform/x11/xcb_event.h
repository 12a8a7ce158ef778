// An event as the connection delivered it (an xcb_generic_event_t), read as its own kind, and a client
// message made to send: one copy for every part of the backend that reads or sends events.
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

// A client message of 32-bit words about `window`, its words zero until the caller fills them.
inline xcb_client_message_event_t ClientMessage(std::uint32_t window, std::uint32_t type) {
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = window;
  event.type = type;
  return event;
}

}  // namespace zumbelo::platform::x11
