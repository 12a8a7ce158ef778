// The scale the program draws at, judged before Qt starts from every way a desktop gives one: the DPI
// through X (Xft.dpi in the resources, or an XSETTINGS manager's Xft/DPI), QT_SCALE_FACTOR and
// QT_SCREEN_SCALE_FACTORS. Qt then gets it as one factor (with the screens' own relative to it), so that its
// scale and the scene's are the same whichever way it came, below 100 % too (where Qt would keep its windows
// at 100 % and shrink only its DPI, or raise a screen's factor to 1), and the scene's windows, outlines and
// pictures all follow Qt's device pixel ratio.
//
// Implemented:
// - a value is taken only for a scale of 50 % to 800 %; any other (0, -1, nan, 1e9, a DPI of 1 or of
//   100000) is ignored with one line saying which, and counts as 100 %
// - the DPI from a settings manager wins over the resources', as it does for the desktop's toolkits
// - the scale is lowered, with one line, until the scene fits the screen's height
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/x11/desktop_dpi.h"

namespace zumbelo::platform::qt {

inline constexpr double kLeastScale = 0.5;
inline constexpr double kGreatestScale = 8;

struct ScaleSources {
  std::optional<std::string> qtScaleFactor;         // QT_SCALE_FACTOR, as set
  std::optional<std::string> qtScreenScaleFactors;  // QT_SCREEN_SCALE_FACTORS, as set
  x11::DesktopDpi dpi;
};

struct ScaleChoice {
  double factor = 1;  // the desktop's DPI, QT_SCALE_FACTOR and the least screen factor below 1 in one
  // QT_SCREEN_SCALE_FACTORS as Qt gets it, each relative to the factor; none when it has nothing to add.
  std::optional<std::string> screenFactors;
  std::vector<std::string> notes;  // what was ignored or lowered, a line each
};

ScaleChoice ChooseScale(const ScaleSources& sources);
// The sources as they are now: the environment, and what the server says on the claim's connection.
ScaleSources CurrentScaleSources(const x11::DesktopDpi& dpi);
// Where the display's DPI comes from: X, which Qt would read itself, or a Wayland compositor's outputs.
enum class DpiFrom { X, Outputs };
// Hands the choice to Qt's environment and says its notes on stderr. Call before creating QApplication.
void ApplyScale(const ScaleChoice& choice, DpiFrom dpi = DpiFrom::X);

}  // namespace zumbelo::platform::qt
