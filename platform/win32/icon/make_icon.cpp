// make-icon: writes the program icon as a Windows .ico file at 16, 32 and 48 pixels and at the 256 that
// Explorer's large views and high scales show, from the pixel art the program draws its version dialog's
// icon with, scaled as every backend scales it. It runs on the build machine, so it knows nothing of
// Windows: the file format is written out byte by byte.
//   make-icon OUTPUT.ico
#include <cstdint>
#include <fstream>
#include <iostream>
#include <vector>

#include "platform/common/icon_image.h"
#include "platform/win32/icon/png_file.h"
#include "shapes/pictures/pictures.h"

namespace {

using zumbelo::platform::Picture;
using zumbelo::platform::Rgb;

void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// One icon image: a BITMAPINFOHEADER of twice the height, 32-bit pixels bottom-up whose alpha clears the
// masked ground, then the AND mask that says the same to systems that ignore alpha.
std::vector<std::uint8_t> IconImage(const Picture& p) {
  std::vector<std::uint8_t> out;
  const std::uint32_t maskRow = ((static_cast<std::uint32_t>(p.width) + 31) / 32) * 4;
  Put32(out, 40);
  Put32(out, static_cast<std::uint32_t>(p.width));
  Put32(out, static_cast<std::uint32_t>(p.height * 2));
  Put16(out, 1);   // planes
  Put16(out, 32);  // bits per pixel
  Put32(out, 0);   // BI_RGB
  Put32(out,
        static_cast<std::uint32_t>(p.width * p.height * 4) + maskRow * static_cast<std::uint32_t>(p.height));
  for (int i = 0; i < 4; ++i) Put32(out, 0);
  for (int y = p.height - 1; y >= 0; --y) {
    for (int x = 0; x < p.width; ++x) {
      const Rgb c = p.at(x, y);
      out.insert(out.end(), {c.b, c.g, c.r, static_cast<std::uint8_t>(p.isClear(x, y) ? 0 : 0xFF)});
    }
  }
  for (int y = p.height - 1; y >= 0; --y) {
    std::vector<std::uint8_t> row(maskRow, 0);
    for (int x = 0; x < p.width; ++x)
      if (p.isClear(x, y)) row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make-icon OUTPUT.ico\n";
    return 2;
  }
  const Picture& art = zumbelo::ProgramIcon();
  // The small images as bitmaps, which every Windows reads; the large one PNG-compressed, as Windows
  // keeps its own (a bitmap of it would be 260 KB).
  std::vector<int> sizes(zumbelo::platform::kIconSizes.begin(), zumbelo::platform::kIconSizes.end());
  std::vector<std::vector<std::uint8_t>> images;
  for (const int size : sizes) images.push_back(IconImage(zumbelo::platform::ScaledIcon(art, size)));
  constexpr int kLarge = 256;
  sizes.push_back(kLarge);
  images.push_back(zumbelo::icon::PngFile(zumbelo::platform::ScaledIcon(art, kLarge)));

  std::vector<std::uint8_t> file;
  Put16(file, 0);
  Put16(file, 1);  // an icon
  Put16(file, static_cast<std::uint32_t>(images.size()));
  std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    const auto size = static_cast<std::uint8_t>(sizes[i] % 256);  // 256 is written as 0
    file.push_back(size);
    file.push_back(size);
    file.push_back(0);  // no palette
    file.push_back(0);
    Put16(file, 1);
    Put16(file, 32);
    Put32(file, static_cast<std::uint32_t>(images[i].size()));
    Put32(file, offset);
    offset += static_cast<std::uint32_t>(images[i].size());
  }
  for (const auto& image : images) file.insert(file.end(), image.begin(), image.end());

  std::ofstream out(argv[1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  return out ? 0 : 1;
}
