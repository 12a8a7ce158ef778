// A panel for the tests of a Wayland compositor that has none of its own: a layer surface along the
// bottom of the first output, HEIGHT pixels tall, reserving them with its exclusive zone, in one colour.
//   layer_panel HEIGHT
#include <LayerShellQt/window.h>

#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <string>

namespace {

class Panel final : public QRasterWindow {
 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter(this).fillRect(QRect(QPoint(), size()), QColor(0x30, 0x30, 0x30));
  }
};

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication application(argc, argv);
  const int height = argc > 1 ? std::stoi(argv[1]) : 40;
  Panel panel;
  auto* layer = LayerShellQt::Window::get(&panel);
  layer->setLayer(LayerShellQt::Window::LayerTop);
  layer->setAnchors(LayerShellQt::Window::Anchors(LayerShellQt::Window::AnchorBottom) |
                    LayerShellQt::Window::AnchorLeft | LayerShellQt::Window::AnchorRight);
  layer->setExclusiveZone(height);
  layer->setKeyboardInteractivity(LayerShellQt::Window::KeyboardInteractivityNone);
  layer->setScope(QStringLiteral("test-panel"));
  panel.resize(1, height);
  panel.show();
  return QGuiApplication::exec();
}
