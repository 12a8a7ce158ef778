// A pointer for the tests of a Wayland compositor that has no input device of its own (sway headless):
// a virtual pointer (wlr-virtual-pointer-unstable-v1) of the seat, driven line by line from standard
// input, each line answered with "ok" once the compositor has handled it:
//   move X Y      the pointer to (X, Y) of the outputs' layout, WIDTH x HEIGHT as given at the start
//   press B       the button B down (1 left, 2 middle, 3 right), and release B
//   wayland_pointer WIDTH HEIGHT
// The protocol is small enough to describe here instead of generating its code from its XML.
#include <linux/input-event-codes.h>
#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

namespace {

// libwayland takes them as non-const arrays.
const wl_interface* kNoTypes[8] = {};
extern const wl_interface kVirtualPointer;
const wl_interface* kCreateTypes[] = {&wl_seat_interface, &kVirtualPointer};

// Requests in the protocol's order: their opcodes are their places here.
const wl_message kPointerRequests[] = {
    {"motion", "uff", kNoTypes},   {"motion_absolute", "uuuuu", kNoTypes},
    {"button", "uuu", kNoTypes},   {"axis", "uuf", kNoTypes},
    {"frame", "", kNoTypes},       {"axis_source", "u", kNoTypes},
    {"axis_stop", "uu", kNoTypes}, {"axis_discrete", "uufi", kNoTypes},
    {"destroy", "", kNoTypes},
};
constexpr std::uint32_t kMotionAbsolute = 1;
constexpr std::uint32_t kButton = 2;
constexpr std::uint32_t kFrame = 4;
const wl_interface kVirtualPointer = {"zwlr_virtual_pointer_v1", 1, 9, kPointerRequests, 0, nullptr};

const wl_message kManagerRequests[] = {
    {"create_virtual_pointer", "?on", kCreateTypes},
    {"destroy", "", kNoTypes},
};
const wl_interface kManager = {"zwlr_virtual_pointer_manager_v1", 1, 2, kManagerRequests, 0, nullptr};

struct Globals {
  wl_seat* seat = nullptr;
  wl_proxy* manager = nullptr;
};

void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t) {
  auto& globals = *static_cast<Globals*>(data);
  if (std::strcmp(interface, "wl_seat") == 0 && globals.seat == nullptr)
    globals.seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  if (std::strcmp(interface, kManager.name) == 0)
    globals.manager = static_cast<wl_proxy*>(wl_registry_bind(registry, name, &kManager, 1));
}

void GlobalRemoved(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener kListener{.global = Global, .global_remove = GlobalRemoved};

std::uint32_t Code(int button) {
  switch (button) {
    case 1:
      return BTN_LEFT;
    case 2:
      return BTN_MIDDLE;
    default:
      return BTN_RIGHT;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: wayland_pointer WIDTH HEIGHT\n";
    return 2;
  }
  const auto width = static_cast<std::uint32_t>(std::stoul(argv[1]));
  const auto height = static_cast<std::uint32_t>(std::stoul(argv[2]));
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) {
    std::cerr << "wayland_pointer: no Wayland display\n";
    return 1;
  }
  Globals globals;
  wl_registry_add_listener(wl_display_get_registry(display), &kListener, &globals);
  wl_display_roundtrip(display);
  if (globals.manager == nullptr) {
    std::cerr << "wayland_pointer: the compositor offers no virtual pointers\n";
    return 1;
  }
  wl_proxy* pointer =
      wl_proxy_marshal_flags(globals.manager, 0, &kVirtualPointer, 1, 0, globals.seat, nullptr);
  wl_display_roundtrip(display);
  std::uint32_t time = 0;
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream words(line);
    std::string verb;
    words >> verb;
    time += 10;
    if (verb == "move") {
      std::uint32_t x = 0, y = 0;
      words >> x >> y;
      wl_proxy_marshal_flags(pointer, kMotionAbsolute, nullptr, 1, 0, time, x, y, width, height);
    } else if (verb == "press" || verb == "release") {
      int button = 1;
      words >> button;
      wl_proxy_marshal_flags(
          pointer, kButton, nullptr, 1, 0, time, Code(button),
          verb == "press" ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
    } else {
      std::cerr << "wayland_pointer: what is " << verb << "?\n";
      return 2;
    }
    wl_proxy_marshal_flags(pointer, kFrame, nullptr, 1, 0);
    if (wl_display_roundtrip(display) < 0) return 1;
    std::cout << "ok" << std::endl;
  }
  wl_display_disconnect(display);
  return 0;
}
