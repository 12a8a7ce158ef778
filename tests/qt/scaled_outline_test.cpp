// On a scaled screen a window's outline and its picture are scaled apart (the X shape, the pixels):
// every device pixel inside the outline must show a pixel of the picture inside it, or a colour from
// outside the outline (the chroma key of a shape picture) shows at its edge.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "platform/qt/units.h"
#include "platform/qt/window_painting.h"

namespace zumbelo::platform::qt {
namespace {

TEST(ScaledOutline, EachDevicePixelOfAnOutlineShowsAPixelOfThePictureInsideIt) {
  constexpr int kWidth = 33;
  Picture columns{0, kWidth, 1, {}, {}};
  for (int x = 0; x < kWidth; ++x) columns.pixels.push_back({static_cast<std::uint8_t>(x * 7), 0, 0});
  for (const double scale : {1.0, 1.25, 1.5, 1.75, 2.0, 3.0}) {
    WindowPainting painting(Qt::black);
    painting.setPicture(columns);
    const QRect device = ScaledToNative(QRect(0, 0, kWidth, 1), scale);
    QImage image(device.size(), QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    {
      QPainter painter(&image);
      painting.paint(painter, QRect(0, 0, kWidth, 1), Qt::black, ScreenMetrics{});
    }
    for (int left = 0; left < kWidth; ++left) {
      const QRect cut = OutlineToNative(QRect(left, 0, 1, 1), scale);
      EXPECT_GE(cut.width(), 1) << "at " << scale << " column " << left << " vanished";
      for (int x = cut.left(); x <= cut.right() && x < image.width(); ++x)
        EXPECT_EQ(qRed(image.pixel(x, 0)), left * 7) << "at " << scale << ", device column " << x;
    }
  }
}

}  // namespace
}  // namespace zumbelo::platform::qt
