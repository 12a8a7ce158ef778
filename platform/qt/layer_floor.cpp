/*
 * Learns the free area of an output from the size the compositor gives a background surface
 * anchored to its four edges. The constructor makes one Probe per Qt screen, then runs the event
 * loop until every probe has a size or kFirstAnswerMs has passed. Later resize and expose events
 * overwrite the stored size, so both queries are plain lookups that do not wait, and give nothing
 * for a probe still unanswered. Screens that come or go pass through follow(), which brings the
 * list of probes into line.
 */
#include "platform/qt/layer_floor.h"

#include <LayerShellQt/window.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <QScreen>
#include <QSurfaceFormat>
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/qt/units.h"

namespace zumbelo::platform::qt {

namespace {

// How long the start waits for the compositor to size the probes.
constexpr int kFirstAnswerMs = 1000;

// Transparent, behind everything, reached by no input: only its size matters.
class Probe final : public QRasterWindow {
 public:
  explicit Probe(QScreen* output) : output_(output) {
    setFlag(Qt::FramelessWindowHint);
    QSurfaceFormat format = requestedFormat();
    format.setAlphaBufferSize(8);
    setFormat(format);
    setScreen(output);
    auto* layer = LayerShellQt::Window::get(this);
    layer->setLayer(LayerShellQt::Window::LayerBackground);
    layer->setAnchors(LayerShellQt::Window::Anchors(LayerShellQt::Window::AnchorTop) |
                      LayerShellQt::Window::AnchorBottom | LayerShellQt::Window::AnchorLeft |
                      LayerShellQt::Window::AnchorRight);
    // Zero makes the compositor fit the surface between the panels; with -1 it would reach under
    // them and report the whole output.
    layer->setExclusiveZone(0);
    layer->setKeyboardInteractivity(LayerShellQt::Window::KeyboardInteractivityNone);
    layer->setScope(QStringLiteral("zumbelo-floor"));
    layer->setCloseOnDismissed(false);
    // Some size before the compositor's; both edges anchored, the compositor's wins.
    resize(1, 1);
    setMask(QRegion(-1, -1, 1, 1));
    show();
  }

  // The output it was made for: Qt moves a window's screen to whichever output its surface entered last.
  QScreen* output() const { return output_; }
  const std::optional<QSize>& area() const { return area_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    // Source replaces the pixels; the default mode would blend transparent over them and change
    // nothing.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(QRect(QPoint(), size()), Qt::transparent);
  }
  void resizeEvent(QResizeEvent*) override {
    // The constructor's own 1x1 is no answer, so before exposure only a width above 1 counts.
    if (isExposed() || size().width() > 1) area_ = size();
  }
  void exposeEvent(QExposeEvent* event) override {
    if (isExposed()) area_ = size();
    QRasterWindow::exposeEvent(event);
  }

 private:
  QScreen* output_;
  std::optional<QSize> area_;
};

class LayerShellFloor final : public LayerFloor {
 public:
  LayerShellFloor() {
    follow();
    // With watch_ as context the connections end with this object, whose `this` the lambdas hold.
    QObject::connect(qApp, &QGuiApplication::screenAdded, &watch_, [this] { follow(); });
    QObject::connect(qApp, &QGuiApplication::screenRemoved, &watch_, [this] { follow(); });
    QElapsedTimer waited;
    waited.start();
    // The sizes arrive as events, so they must be processed here for answered() to turn true; with
    // no screens it is true at once.
    while (!answered() && waited.elapsed() < kFirstAnswerMs)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  }

  std::optional<QSize> freeSize(const QScreen* output) const override {
    for (const auto& probe : probes_) {
      if (probe->output() == output) return probe->area();
    }
    return std::nullopt;
  }

  std::optional<QRect> of(const QRect& output) const override {
    for (const auto& probe : probes_) {
      // Matched by corner alone: Qt's corner equals the monitors' one, while the sizes differ by
      // the scale.
      if (probe->output()->geometry().topLeft() != output.topLeft()) continue;
      if (!probe->area()) return std::nullopt;
      // In the monitors' pixels, as the scene's monitor reads them (monitors.h).
      const double scale = SceneScale(probe->output()->devicePixelRatio());
      const QSize area(static_cast<int>(std::lround(probe->area()->width() * scale)),
                       static_cast<int>(std::lround(probe->area()->height() * scale)));
      // Rounding can pass the edge: 1707 logical pixels at 1.5 give 2561, cut to 2560 on an output
      // that wide.
      return QRect(output.topLeft(), area.boundedTo(output.size()));
    }
    return std::nullopt;
  }

 private:
  bool answered() const {
    return std::all_of(probes_.begin(), probes_.end(),
                       [](const auto& probe) { return probe->area().has_value(); });
  }
  // One probe for each output.
  void follow() {
    const QList<QScreen*> outputs = QGuiApplication::screens();
    // Compares pointers only, since a removed screen must not be read through.
    std::erase_if(probes_, [&](const auto& probe) { return !outputs.contains(probe->output()); });
    for (QScreen* output : outputs) {
      if (std::none_of(probes_.begin(), probes_.end(),
                       [&](const auto& probe) { return probe->output() == output; }))
        probes_.push_back(std::make_unique<Probe>(output));
    }
  }

  QObject watch_;
  std::vector<std::unique_ptr<Probe>> probes_;
};

}  // namespace

std::unique_ptr<LayerFloor> MakeLayerFloor() {
  return std::make_unique<LayerShellFloor>();
}

}  // namespace zumbelo::platform::qt
