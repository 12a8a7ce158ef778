/*
 * Converts between the twips the program places windows in, Qt's logical pixels and X's own. Twips
 * become logical pixels by the screen's DPI, and logical pixels become X's by the monitor's scale.
 * On the desktop that scaling is done from the monitor's top-left corner, which has the same
 * coordinates in both systems, so the corner is subtracted first and added back last. Rectangles
 * inside a window are scaled from zero instead.
 */
#include "platform/qt/units.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "platform/qt/desktop_scale.h"
#include "platform/qt/monitors.h"

namespace zumbelo::platform::qt {

namespace {
constexpr double kTwipsPerInch = 1440;
constexpr double kBaseDpi = 96;
constexpr double kCaptionPixelsAtBaseDpi = 19;

// In the default rounding mode a tie goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int Nearest(double v) {
  return static_cast<int>(std::nearbyint(v));
}
}  // namespace

double ScreenMetrics::twipsPerPixelX() const {
  return TwipsPerPixel(dpiX);
}
double ScreenMetrics::twipsPerPixelY() const {
  return TwipsPerPixel(dpiY);
}

double SceneScale(double devicePixelRatio) {
  return std::isfinite(devicePixelRatio) && devicePixelRatio >= kLeastScale &&
                 devicePixelRatio <= kGreatestScale
             ? devicePixelRatio
             : 1;
}

ScreenMetrics ScreenMetricsOf(const QScreen* screen) {
  if (screen == nullptr) return {QRect(0, 0, 1024, 768), QRect(0, 0, 1024, 768), kBaseDpi, kBaseDpi, 1};
  return {screen->geometry(), screen->availableGeometry(), screen->logicalDotsPerInchX(),
          screen->logicalDotsPerInchY(), SceneScale(screen->devicePixelRatio())};
}

double TwipsPerPixel(double dpi) {
  // A DPI of zero, below zero or NaN counts as 96, so the division holds: 96 gives 15 twips a
  // pixel, 144 gives 10.
  return kTwipsPerInch / (dpi > 0 ? dpi : kBaseDpi);
}

int TwipsToPixels(double twips, double twipsPerPixel) {
  return Nearest(twips / twipsPerPixel);
}

QRect ToClientPixels(const TwipsRect& rect, const ScreenMetrics& screen) {
  const double tx = screen.twipsPerPixelX();
  const double ty = screen.twipsPerPixelY();
  // Position and size are rounded apart, so a size does not change as its window moves. At 15
  // twips a pixel, left 20 and width 20 give 1 and 1, a right edge at 2, though 40 twips alone
  // would round to 3.
  return QRect(TwipsToPixels(rect.left, tx), TwipsToPixels(rect.top, ty),
               std::max(1, TwipsToPixels(rect.width, tx)), std::max(1, TwipsToPixels(rect.height, ty)));
}

QRect ToDesktopPixels(const TwipsRect& rect, const ScreenMetrics& screen) {
  return ToClientPixels(rect, screen).translated(screen.geometry.topLeft());
}

QPoint ToClientPixels(float x, float y, const ScreenMetrics& screen) {
  return QPoint(TwipsToPixels(x, screen.twipsPerPixelX()), TwipsToPixels(y, screen.twipsPerPixelY()));
}

FloorMetrics FloorMetricsOf(const ScreenMetrics& screen) {
  // At 144 dpi this is 28.5, which rounds to 28.
  const int caption = Nearest(kCaptionPixelsAtBaseDpi * screen.dpiY / kBaseDpi);
  // The floor is the free area's bottom edge, measured from the screen's top: a panel at the top moves
  // the free area down without moving the floor.
  const int floor = screen.available.bottom() + 1 - screen.geometry.top();
  // On a screen 1080 high with a panel of 40 at the bottom, the floor is 1040; at 96 dpi that
  // splits into 1021 and 19.
  return {floor - caption, caption};
}

QPoint LogicalDesktopPoint(QPoint native, QSize nativeSize) {
  const QPoint centre = native + QPoint(nativeSize.width() / 2, nativeSize.height() / 2);
  const QScreen* holder = MonitorScreen(MonitorAt(MonitorLayout(PixelsOf::X), {centre.x(), centre.y()}));
  if (holder == nullptr) return native;
  const QPoint corner = holder->geometry().topLeft();
  // On a monitor at x 1920 with scale 2, X's 2120 is 200 from the corner and becomes 1920 + 100 =
  // 2020.
  return corner + (QPointF(native - corner) / SceneScale(holder->devicePixelRatio())).toPoint();
}

// Undoes LogicalDesktopPoint only up to rounding, and picks the monitor by the point itself, not
// by a window's centre.
QPoint NativeDesktopPoint(QPoint logical) {
  const QScreen* holder = MonitorScreen(MonitorAt(MonitorLayout(PixelsOf::Qt), {logical.x(), logical.y()}));
  if (holder == nullptr) return logical;
  const QPoint corner = holder->geometry().topLeft();
  return corner + (QPointF(logical - corner) * SceneScale(holder->devicePixelRatio())).toPoint();
}

QRect ToNativePixels(const QRect& logical, const ScreenMetrics& screen) {
  const QPoint corner = screen.geometry.topLeft();
  const QSize size = ScaledToNative(logical, screen.scale).size();
  // The left edge and the bottom one land where the scale puts them, so that whatever rests on the floor
  // rests on it at every scale; the size is the same wherever the window stands.
  const int left = corner.x() + Nearest((logical.left() - corner.x()) * screen.scale);
  // Top 11 and height 11 at scale 1.5 put the bottom at 33; the height rounds to 16, so the top
  // becomes 17. Scaling the top instead would give 16 and leave the bottom at 32, a pixel off the
  // floor.
  const int bottom = corner.y() + Nearest((logical.top() + logical.height() - corner.y()) * screen.scale);
  return QRect(left, bottom - size.height(), size.width(), size.height());
}

QRect ScaledToNative(const QRect& local, double scale) {
  const QPoint at = (QPointF(local.topLeft()) * scale).toPoint();
  const QSize size(std::max(1, Nearest(local.width() * scale)), std::max(1, Nearest(local.height() * scale)));
  return QRect(at, size);
}

QRect OutlineToNative(const QRect& local, double scale) {
  // A device pixel shows the logical pixel under its centre, as a nearest-neighbour picture does.
  const auto edge = [scale](int v) { return static_cast<int>(std::ceil(v * scale - 0.5)); };
  // Both sides go through the same edge function, so rectangles that touch still touch afterwards.
  // At scale 1.5 the edges 1, 2 and 3 land on 1, 3 and 4: one logical pixel gets two device
  // pixels, the next gets one.
  const int left = edge(local.left()), top = edge(local.top());
  return QRect(left, top, edge(local.left() + local.width()) - left,
               edge(local.top() + local.height()) - top);
}

}  // namespace zumbelo::platform::qt
