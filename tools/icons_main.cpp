// zumbelo-icons: writes the program's icon as a freedesktop icon theme, from the same pixel art the
// program's windows carry, so no icon file is kept in the source tree.
//
//   zumbelo-icons OUTPUT_DIR
//
// writes OUTPUT_DIR/hicolor/NxN/apps/zumbelo.png for each size below (scaled nearest-neighbour, the
// ground transparent) and OUTPUT_DIR/hicolor/scalable/apps/zumbelo.svg (one square per pixel).
#include <QDir>
#include <QImage>
#include <QString>
#include <array>
#include <cstdio>
#include <fstream>
#include <string>

#include "platform/qt/program_icon.h"
#include "platform/types.h"
#include "shapes/pictures/pictures.h"

namespace {

constexpr auto kSizes = std::to_array({16, 22, 24, 32, 48, 64, 128, 256});

char HexDigit(int v) {
  return "0123456789abcdef"[v & 15];
}

std::string Hex(zumbelo::platform::Rgb c) {
  return {'#',           HexDigit(c.r >> 4), HexDigit(c.r), HexDigit(c.g >> 4),
          HexDigit(c.g), HexDigit(c.b >> 4), HexDigit(c.b)};
}

// Each row's runs of one colour as one rectangle; crisp edges keep the pixels square at any size.
std::string Svg(const zumbelo::platform::Picture& picture) {
  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(picture.width) +
         "\" height=\"" + std::to_string(picture.height) + "\" viewBox=\"0 0 " +
         std::to_string(picture.width) + " " + std::to_string(picture.height) +
         "\" shape-rendering=\"crispEdges\">\n";
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width;) {
      int end = x + 1;
      while (end < picture.width && picture.isClear(end, y) == picture.isClear(x, y) &&
             picture.at(end, y) == picture.at(x, y)) {
        ++end;
      }
      if (!picture.isClear(x, y)) {
        svg += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
               std::to_string(end - x) + "\" height=\"1\" fill=\"" + Hex(picture.at(x, y)) + "\"/>\n";
      }
      x = end;
    }
  }
  return svg + "</svg>\n";
}

bool WriteText(const QString& path, const std::string& text) {
  std::ofstream out(path.toStdString(), std::ios::binary);
  out << text;
  return static_cast<bool>(out.flush());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: zumbelo-icons OUTPUT_DIR\n");
    return 2;
  }
  const zumbelo::platform::Picture& icon = zumbelo::ProgramIcon();
  const QDir theme(QString::fromLocal8Bit(argv[1]) + "/hicolor");
  for (const int size : kSizes) {
    const QString folder = QStringLiteral("%1x%1/apps").arg(size);
    const QString path = theme.filePath(folder + "/zumbelo.png");
    if (!theme.mkpath(folder) || !zumbelo::platform::qt::IconImage(icon, size).save(path, "PNG")) {
      std::fprintf(stderr, "zumbelo-icons: cannot write %s\n", path.toLocal8Bit().constData());
      return 1;
    }
  }
  const QString svg = theme.filePath("scalable/apps/zumbelo.svg");
  if (!theme.mkpath("scalable/apps") || !WriteText(svg, Svg(icon))) {
    std::fprintf(stderr, "zumbelo-icons: cannot write %s\n", svg.toLocal8Bit().constData());
    return 1;
  }
  return 0;
}
