#include "platform/qt/platform_choice.h"

#include <QByteArray>
#include <QtGlobal>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/common/echoed_text.h"

namespace zumbelo::platform::qt {

namespace {

char kX11[] = "xcb";
char kWayland[] = "wayland";

bool Names(std::string_view asked, std::string_view plugin) {
  return asked == plugin || (asked.starts_with(plugin) && asked.substr(plugin.size()).starts_with(':'));
}

// The index of the value of Qt's option `name` (-name VALUE or --name VALUE), or 0 when it is not given.
int OptionValue(int argc, char** argv, std::string_view name) {
  for (int i = 1; i + 1 < argc; ++i) {
    std::string_view arg(argv[i]);
    if (arg.starts_with("--")) arg.remove_prefix(1);
    if (arg.starts_with('-') && arg.substr(1) == name) return i + 1;
  }
  return 0;
}

// Where the request came from, as the note names it.
std::string Asked(int argc, char** argv) {
  if (const int value = OptionValue(argc, argv, "platform"); value != 0)
    return "-platform " + Echoed(argv[value]);
  return "QT_QPA_PLATFORM=" + Echoed(qgetenv("QT_QPA_PLATFORM").toStdString());
}

}  // namespace

PlatformDecision DecidePlatform(const SessionOffer& offer) {
  const bool wayland = offer.builtWithLayerShell && offer.waylandLayerShell;
  if (!offer.asked || offer.asked->empty())
    return {wayland ? DisplayServer::Wayland : DisplayServer::X11, {}};
  const std::string& asked = *offer.asked;
  if (Names(asked, kX11)) return {DisplayServer::X11, {}};
  if (Names(asked, kWayland)) {
    if (wayland) return {DisplayServer::Wayland, {}};
    return {
        DisplayServer::X11,
        offer.builtWithLayerShell
            ? "running on X11 (XWayland on a Wayland session): the Wayland compositor offers no layer-shell, "
              "which it needs to place and shape its own windows"
            : "running on X11 (XWayland on a Wayland session): this build has no layer-shell support "
              "(LayerShellQt)"};
  }
  // A list of plugins to try ("wayland;xcb") leaves the choice to the program.
  if (asked.find(';') != std::string::npos)
    return {wayland ? DisplayServer::Wayland : DisplayServer::X11, {}};
  return {wayland ? DisplayServer::Wayland : DisplayServer::X11,
          wayland ? "running as a Wayland client instead, since it places and shapes its own windows"
                  : "running on X11 (XWayland on a Wayland session) instead, since it places and shapes its "
                    "own windows"};
}

DisplayServer ChoosePlatform(int argc, char** argv) {
  SessionOffer offer;
#ifdef ZUMBELO_LAYER_SHELL
  offer.builtWithLayerShell = true;
#endif
  const int value = OptionValue(argc, argv, "platform");
  if (value != 0)
    offer.asked = argv[value];
  else if (const QByteArray asked = qgetenv("QT_QPA_PLATFORM"); !asked.isEmpty())
    offer.asked = asked.toStdString();
  // Forced onto X11, the compositor is not even asked.
  const bool forcedX11 = offer.asked && Names(*offer.asked, kX11);
  offer.waylandLayerShell = offer.builtWithLayerShell && !forcedX11 && CompositorOffersLayerShell();
  const PlatformDecision decision = DecidePlatform(offer);
  if (decision.note)
    std::fprintf(stderr, "zumbelo: %s (%s)\n", decision.note->c_str(), Asked(argc, argv).c_str());
  char* plugin = decision.server == DisplayServer::Wayland ? kWayland : kX11;
  if (value != 0) argv[value] = plugin;
  qputenv("QT_QPA_PLATFORM", plugin);
  if (decision.server == DisplayServer::X11) {
    // With more than one monitor Qt leaves panels out of each monitor's free area unless it may read the
    // window manager's work area.
    if (qEnvironmentVariableIsEmpty("QT_RELY_ON_NET_WORKAREA_ATOM"))
      qputenv("QT_RELY_ON_NET_WORKAREA_ATOM", "1");
  }
  return decision.server;
}

}  // namespace zumbelo::platform::qt
