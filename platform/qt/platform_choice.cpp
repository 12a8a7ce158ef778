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

bool IsX11(const QByteArray& platform) {
  return platform == kX11 || platform.startsWith("xcb:");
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

void SayOverridden(const char* where) {
  std::fprintf(stderr,
               "zumbelo: running on X11 (XWayland on a Wayland session) instead of %s, since it places "
               "and shapes its own windows\n",
               where);
}

}  // namespace

void ChooseX11Platform(int argc, char** argv) {
  if (const int value = OptionValue(argc, argv, "platform"); value != 0 && !IsX11(argv[value])) {
    SayOverridden(("-platform " + Echoed(argv[value])).c_str());
    argv[value] = kX11;
  } else if (const QByteArray asked = qgetenv("QT_QPA_PLATFORM"); !asked.isEmpty() && !IsX11(asked)) {
    SayOverridden(("QT_QPA_PLATFORM=" + Echoed(asked.toStdString())).c_str());
  }
  qputenv("QT_QPA_PLATFORM", kX11);
  // With more than one monitor Qt leaves panels out of each monitor's free area unless it may read the
  // window manager's work area.
  if (qEnvironmentVariableIsEmpty("QT_RELY_ON_NET_WORKAREA_ATOM"))
    qputenv("QT_RELY_ON_NET_WORKAREA_ATOM", "1");
}

const char* DisplayOption(int argc, char** argv) {
  const int value = OptionValue(argc, argv, "display");
  return value != 0 ? argv[value] : nullptr;
}

}  // namespace zumbelo::platform::qt
