// Plain values that cross the platform interface. Nothing here belongs to a toolkit or an OS: backends
// translate these into their own types and back.
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <vector>

namespace zumbelo::platform {

// An opaque window handle, the value the system calls take. 0 is no window.
using NativeHandle = std::uintptr_t;
// An opaque region made by ExtCreateRegion. 0 is no region.
using RegionHandle = std::uintptr_t;

struct Rgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// A window's position and size in twips, single precision, as the program holds them.
struct TwipsRect {
  float left = 0;
  float top = 0;
  float width = 0;
  float height = 0;
  friend bool operator==(const TwipsRect&, const TwipsRect&) = default;
};

// A picture built into the program: row-major 24-bit pixels. `id` names it in traces (a shape index for
// the six shape pictures).
struct Picture {
  int id = 0;
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;
  // Pixels that show what lies behind, as an icon's mask marks them; empty when every pixel shows.
  std::vector<bool> clear;
  Rgb at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
  bool isClear(int x, int y) const { return !clear.empty() && clear[static_cast<std::size_t>(y * width + x)]; }
};

// A font as the program asks for it; backends resolve the face to an installed one.
struct FontSpec {
  std::string face;  // UTF-8, e.g. "ＭＳ ゴシック"
  double points = 9;
  bool bold = false;
  int charset = 0;  // 128 is Shift-JIS (Japanese)
  friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

// Mouse button codes as the mouse-down event reports them.
namespace mouse {
inline constexpr std::int16_t kLeft = 1;
inline constexpr std::int16_t kRight = 2;
inline constexpr std::int16_t kMiddle = 4;
}  // namespace mouse

enum class MenuItemKind { Command, Submenu, Separator };

// One node of a popup menu tree. Items of an indexed array share a name and differ by `index`.
struct MenuItem {
  std::string name;
  int index = -1;  // -1: not part of an indexed array
  std::string caption;
  MenuItemKind kind = MenuItemKind::Command;
  std::vector<MenuItem> children;

  // "gogo(2)" for an array member, "mver" otherwise.
  std::string qualifiedName() const { return index < 0 ? name : name + "(" + std::to_string(index) + ")"; }
};

}  // namespace zumbelo::platform
