#include "platform/qt/desktop_scale.h"

#include <QByteArray>
#include <QtGlobal>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <vector>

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

struct ScreenFactor {
  std::string_view name;  // empty for a factor given by the screen's place in the list
  double factor;
};

// The factors of the list (each "factor" or "screen=factor"), if every one is within the range. Empty
// entries are passed over, as Qt does, without taking a screen's place.
std::optional<std::vector<ScreenFactor>> SaneScreenFactors(std::string_view list) {
  std::vector<ScreenFactor> factors;
  while (!list.empty()) {
    const std::size_t end = list.find(';');
    std::string_view entry = list.substr(0, end);
    list.remove_prefix(end == std::string_view::npos ? list.size() : end + 1);
    std::string_view name;
    if (const std::size_t named = entry.rfind('='); named != std::string_view::npos) {
      name = entry.substr(0, named);
      entry.remove_prefix(named + 1);
    }
    if (entry.empty()) continue;
    const auto factor = Number(entry);
    if (!factor || !Sane(*factor)) return std::nullopt;
    factors.push_back({name, *factor});
  }
  if (factors.empty()) return std::nullopt;
  return factors;
}

std::string ScreenFactorList(const std::vector<ScreenFactor>& factors, double over) {
  std::string list;
  for (const ScreenFactor& screen : factors) {
    if (!list.empty()) list += ';';
    if (!screen.name.empty()) (list += screen.name) += '=';
    char number[32];
    const auto end = std::to_chars(number, number + sizeof number, screen.factor / over).ptr;
    list.append(number, end);
  }
  return list;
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
  double screenScale = 1;
  if (sources.qtScreenScaleFactors) {
    const auto factors = SaneScreenFactors(*sources.qtScreenScaleFactors);
    if (!factors) {
      choice.notes.push_back(Ignored("QT_SCREEN_SCALE_FACTORS=" + Echoed(*sources.qtScreenScaleFactors)));
    } else {
      // Qt 6.8 (unlike 6.4) raises a screen's factor below 1 to 1, but takes the global one as given: the
      // least factor goes into the global one, and the screens keep theirs relative to it.
      const double least = std::ranges::min(*factors, {}, &ScreenFactor::factor).factor;
      if (least >= 1) {
        choice.screenFactors = *sources.qtScreenScaleFactors;
      } else {
        screenScale = least;
        const bool allTheSame = std::ranges::all_of(
            *factors, [least](const ScreenFactor& screen) { return screen.factor == least; });
        if (!allTheSame) choice.screenFactors = ScreenFactorList(*factors, least);
      }
    }
  }
  choice.factor = dpiScale * qtScale * screenScale;
  if (!Sane(choice.factor)) {
    choice.notes.push_back("ignoring a scale of " + Percent(choice.factor) +
                           " (the DPI's and Qt's factors together), outside " + Percent(kLeastScale) +
                           " to " + Percent(kGreatestScale) + "; drawing at 100 %");
    choice.factor = 1;
    choice.screenFactors.reset();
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
  if (choice.screenFactors)
    qputenv("QT_SCREEN_SCALE_FACTORS", QByteArray::fromStdString(*choice.screenFactors));
  else
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
}

}  // namespace zumbelo::platform::qt
