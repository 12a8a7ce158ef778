// Whether the session's compositor offers layer-shell: its globals, read once over a connection of our
// own before Qt makes its own.
#include <wayland-client.h>

#include <QtGlobal>
#include <cstring>
#include <memory>

#include "platform/qt/platform_choice.h"

namespace zumbelo::platform::qt {

namespace {

struct Globals {
  bool layerShell = false;
};

void Global(void* data, wl_registry*, std::uint32_t, const char* interface, std::uint32_t) {
  if (std::strcmp(interface, "zwlr_layer_shell_v1") == 0) static_cast<Globals*>(data)->layerShell = true;
}

void GlobalRemoved(void*, wl_registry*, std::uint32_t) {}

constexpr wl_registry_listener kListener{.global = Global, .global_remove = GlobalRemoved};

struct CloseDisplay {
  void operator()(wl_display* display) const { wl_display_disconnect(display); }
};
struct DestroyRegistry {
  void operator()(wl_registry* registry) const { wl_registry_destroy(registry); }
};

}  // namespace

bool CompositorOffersLayerShell() {
  // Without WAYLAND_DISPLAY (an X session) nothing is asked: the default socket may be another session's.
  // A socket handed over (WAYLAND_SOCKET) can be connected once only, and it is Qt's.
  if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_SOCKET"))
    return false;
  const std::unique_ptr<wl_display, CloseDisplay> display(wl_display_connect(nullptr));
  if (!display) return false;
  const std::unique_ptr<wl_registry, DestroyRegistry> registry(wl_display_get_registry(display.get()));
  if (!registry) return false;
  Globals globals;
  wl_registry_add_listener(registry.get(), &kListener, &globals);
  if (wl_display_roundtrip(display.get()) < 0) return false;
  return globals.layerShell;
}

}  // namespace zumbelo::platform::qt
