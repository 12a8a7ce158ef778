#include "platform/qt/desktop_scale.h"

#include <QByteArray>
#include <QtGlobal>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "platform/common/echoed_text.h"

namespace zumbelo::platform::qt {

namespace {

constexpr double kBaseDpi = 96;
// At 100 % the charm stands three of its heights, 183 pixels, above the floor; with room for a panel,
// a screen of this many pixels' height holds the whole scene at 100 %.
constexpr double kSceneHeight = 200;

bool Sane(double scale) {
  return std::isfinite(scale) && scale >= kLeastScale && scale <= kGreatestScale;
}

std::optional<double> Number(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  double value = 0;
  const auto [rest, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || rest != text.data() + text.size()) return std::nullopt;
  return value;
}

std::string Percent(double scale) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f %%", scale * 100);
  return text;
}

std::string Ignored(const std::string& what) {
  return "ignoring " + what + ", a scale outside " + Percent(kLeastScale) + " to " + Percent(kGreatestScale) +
         "; drawing at 100 %";
}

std::string Dpi(double dpi) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", dpi);
  return text;
}

// Every factor of the list (each "factor" or "screen=factor") within the range.
bool SaneScreenFactors(std::string_view list) {
  bool any = false;
  while (!list.empty()) {
    const std::size_t end = list.find(';');
    std::string_view entry = list.substr(0, end);
    list.remove_prefix(end == std::string_view::npos ? list.size() : end + 1);
    if (const std::size_t named = entry.rfind('='); named != std::string_view::npos)
      entry.remove_prefix(named + 1);
    if (entry.empty()) continue;
    const auto factor = Number(entry);
    if (!factor || !Sane(*factor)) return false;
    any = true;
  }
  return any;
}

}  // namespace

ScaleChoice ChooseScale(const ScaleSources& sources) {
  ScaleChoice choice;
  double dpiScale = 1;
  const bool fromSettings = sources.dpi.xsettings.has_value();
  if (const auto dpi = fromSettings ? sources.dpi.xsettings : sources.dpi.resource) {
    if (Sane(*dpi / kBaseDpi)) {
      dpiScale = *dpi / kBaseDpi;
    } else {
      choice.notes.push_back(Ignored((fromSettings ? "the desktop's Xft/DPI " : "Xft.dpi ") + Dpi(*dpi)));
    }
  }
  double qtScale = 1;
  if (sources.qtScaleFactor) {
    const auto factor = Number(*sources.qtScaleFactor);
    if (factor && Sane(*factor)) {
      qtScale = *factor;
    } else {
      choice.notes.push_back(Ignored("QT_SCALE_FACTOR=" + Echoed(*sources.qtScaleFactor)));
    }
  }
  if (sources.qtScreenScaleFactors) {
    choice.keepScreenFactors = SaneScreenFactors(*sources.qtScreenScaleFactors);
    if (!choice.keepScreenFactors)
      choice.notes.push_back(Ignored("QT_SCREEN_SCALE_FACTORS=" + Echoed(*sources.qtScreenScaleFactors)));
  }
  choice.factor = dpiScale * qtScale;
  if (!Sane(choice.factor)) {
    choice.notes.push_back("ignoring a scale of " + Percent(choice.factor) +
                           " (the DPI's and QT_SCALE_FACTOR's "
                           "together), outside " +
                           Percent(kLeastScale) + " to " + Percent(kGreatestScale) + "; drawing at 100 %");
    choice.factor = 1;
  }
  const double fits = sources.dpi.screenHeight / kSceneHeight;
  if (sources.dpi.screenHeight > 0 && choice.factor > fits && fits >= kLeastScale) {
    // Whole hundredths, so that the line says the scale that is used.
    const double lowered = std::floor(fits * 100) / 100;
    choice.notes.push_back("a scale of " + Percent(choice.factor) + " leaves the scene no room on a screen " +
                           std::to_string(sources.dpi.screenHeight) + " pixels high; drawing at " +
                           Percent(lowered));
    choice.factor = lowered;
  }
  return choice;
}

ScaleSources CurrentScaleSources(const x11::DesktopDpi& dpi) {
  ScaleSources sources;
  // Qt takes an empty value for none.
  if (!qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR"))
    sources.qtScaleFactor = qgetenv("QT_SCALE_FACTOR").toStdString();
  if (!qEnvironmentVariableIsEmpty("QT_SCREEN_SCALE_FACTORS"))
    sources.qtScreenScaleFactors = qgetenv("QT_SCREEN_SCALE_FACTORS").toStdString();
  sources.dpi = dpi;
  return sources;
}

void ApplyScale(const ScaleChoice& choice, DpiFrom dpi) {
  for (const std::string& note : choice.notes) std::fprintf(stderr, "zumbelo: %s\n", note.c_str());
  // Qt reads the DPI from X itself; held at 96, it scales by the factor alone.
  if (dpi == DpiFrom::X) qputenv("QT_FONT_DPI", "96");
  qputenv("QT_SCALE_FACTOR", QByteArray::number(choice.factor, 'g', 17));
  if (!choice.keepScreenFactors) qunsetenv("QT_SCREEN_SCALE_FACTORS");
}

}  // namespace zumbelo::platform::qt
