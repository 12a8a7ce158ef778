// The scale the program takes from the desktop: the DPI as X carries it (the resources' text and an
// XSETTINGS manager's bytes), and the judgement of every value before Qt sees it.
#include "platform/qt/desktop_scale.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/x11/desktop_dpi.h"

namespace zumbelo::platform::qt {
namespace {

// An XSETTINGS property as a settings manager writes it, little- or big-endian.
class XSettings {
 public:
  explicit XSettings(bool bigEndian = false) : big_(bigEndian) {
    // The first byte gives the order of the numbers that follow, and three unused bytes bring the
    // serial to a 4-byte boundary. With the serial and the count the header takes 12 bytes, so the
    // first setting starts at offset 12.
    bytes_ = {static_cast<std::uint8_t>(big_ ? 1 : 0), 0, 0, 0};
    card(4, 7);  // serial
    card(4, 0);  // the count, filled in as settings come
  }
  XSettings& integer(const std::string& name, std::int32_t value) {
    head(0, name);
    card(4, static_cast<std::uint32_t>(value));
    return count();
  }
  XSettings& text(const std::string& name, const std::string& value) {
    head(1, name);
    card(4, static_cast<std::uint32_t>(value.size()));
    padded(value);
    return count();
  }
  // Four 16-bit channels, 8 bytes with no length in front: a reader has to know the type to step
  // over them.
  XSettings& colour(const std::string& name) {
    head(2, name);
    for (int i = 0; i < 4; ++i) card(2, 0xffff);
    return count();
  }
  // The reference lasts only as long as the builder: a caller chaining on a temporary must copy
  // the bytes or use them within the same expression.
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  // Writes the low bytes of v in the chosen order: card(2, 7) gives 07 00 little-endian and 00 07
  // big-endian.
  void card(int size, std::uint32_t v) {
    for (int i = 0; i < size; ++i) {
      const int shift = 8 * (big_ ? size - 1 - i : i);
      bytes_.push_back(static_cast<std::uint8_t>(v >> shift));
    }
  }
  // Pads the whole buffer rather than the string, which comes to the same because each string
  // starts on a multiple of four. The lengths written elsewhere leave the padding out: "Adwaita"
  // says 7 and takes 8 bytes.
  void padded(const std::string& s) {
    bytes_.insert(bytes_.end(), s.begin(), s.end());
    while (bytes_.size() % 4 != 0) bytes_.push_back(0);
  }
  void head(std::uint8_t type, const std::string& name) {
    bytes_.push_back(type);
    bytes_.push_back(0);
    card(2, static_cast<std::uint32_t>(name.size()));
    padded(name);
    card(4, 3);  // last change serial
  }
  // Writes the new count over bytes 8 to 11 after each setting, so the property is complete at
  // every point of the chain.
  XSettings& count() {
    ++n_;
    for (int i = 0; i < 4; ++i)
      bytes_[8 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(n_ >> (8 * (big_ ? 3 - i : i)));
    return *this;
  }
  bool big_;
  std::uint32_t n_ = 0;
  std::vector<std::uint8_t> bytes_;
};

TEST(DesktopDpi, ReadFromTheResources) {
  EXPECT_EQ(x11::XftDpiFromResources("Xft.dpi:\t75\n"), 75);
  EXPECT_EQ(x11::XftDpiFromResources("*background:\tgrey\nXft.antialias:\t1\nXft.dpi: 120\nXft.hinting:\t1"),
            120);
  EXPECT_EQ(x11::XftDpiFromResources("Xft.dpi:\t96\nXft.dpi:\t144\n"), 144) << "the last one given";
  EXPECT_EQ(x11::XftDpiFromResources("Xft.dpi:\t100000\n"), 100000) << "read as given; judged later";
  // The name must match whole: neither a longer name nor one with a prefix counts.
  EXPECT_FALSE(x11::XftDpiFromResources("Xft.dpix:\t75\nXterm*Xft.dpi:\t75\n"));
  EXPECT_FALSE(x11::XftDpiFromResources("Xft.dpi:\tlarge\n"));
  EXPECT_FALSE(x11::XftDpiFromResources(""));
}

TEST(DesktopDpi, ReadFromASettingsManager) {
  for (const bool big : {false, true}) {
    // A string, a colour and an integer stand before the DPI, so each must be stepped over by its
    // right length to reach it.
    const auto settings = XSettings(big)
                              .text("Net/ThemeName", "Adwaita")
                              .colour("Gtk/Colour")
                              .integer("Xft/Antialias", 1)
                              .integer("Xft/DPI", 75 * 1024)
                              .bytes();
    // XSETTINGS gives the DPI in 1024ths: 76800 / 1024 is 75.
    EXPECT_EQ(x11::XftDpiFromXSettings(settings), 75) << (big ? "big-endian" : "little-endian");
  }
  EXPECT_FALSE(x11::XftDpiFromXSettings(XSettings().integer("Xft/Hinting", 1).bytes()));
  // The value is read as signed, so it comes out as -1 and not as a huge DPI.
  EXPECT_EQ(x11::XftDpiFromXSettings(XSettings().integer("Xft/DPI", -1024).bytes()), -1);
}

TEST(DesktopDpi, MalformedSettingsSayNothing) {
  // The DPI comes last, so every cut, from 0 to 67 of the 68 bytes, takes away at least part of
  // its setting.
  auto settings = XSettings().text("Net/ThemeName", "Adwaita").integer("Xft/DPI", 75 * 1024).bytes();
  for (std::size_t cut = 0; cut < settings.size(); ++cut) {
    const std::vector<std::uint8_t> shorter(settings.begin(), settings.begin() + static_cast<long>(cut));
    EXPECT_FALSE(x11::XftDpiFromXSettings(shorter)) << "cut to " << cut << " bytes";
  }
  // Offset 12 holds the first setting's type. An unknown type leaves its length unknown too, so
  // the intact DPI behind it cannot be reached.
  settings[12] = 9;  // a type no manager writes
  EXPECT_FALSE(x11::XftDpiFromXSettings(settings));
}

// An empty argument means the value was not given. The screen is 1080 pixels tall, enough that no
// factor expected at this height is lowered to fit.
ScaleSources Sources(std::optional<double> resource, std::optional<double> xsettings = {},
                     std::optional<std::string> qtScale = {}, std::optional<std::string> screens = {}) {
  ScaleSources s;
  s.dpi.resource = resource;
  s.dpi.xsettings = xsettings;
  s.dpi.screenHeight = 1080;
  s.qtScaleFactor = std::move(qtScale);
  s.qtScreenScaleFactors = std::move(screens);
  return s;
}

TEST(DesktopScale, EveryWayOfGivingAScaleGivesTheSameOne) {
  const struct {
    const char* what;
    ScaleSources sources;
    double factor;
  } cases[] = {
      {"nothing said", Sources({}), 1},
      {"Xft.dpi 75", Sources(75), 75.0 / 96},
      {"Xft/DPI 75", Sources({}, 75), 75.0 / 96},
      {"Xft.dpi 120", Sources(120), 1.25},
      {"QT_SCALE_FACTOR 1.25", Sources({}, {}, "1.25"), 1.25},
      {"Xft.dpi 192", Sources(192), 2},
      {"a settings manager over the resources", Sources(192, 120), 1.25},
      {"the DPI and Qt's factor together", Sources(120, {}, "2"), 2.5},
      {"the least", Sources({}, {}, "0.5"), 0.5},
  };
  for (const auto& c : cases) {
    const ScaleChoice choice = ChooseScale(c.sources);
    EXPECT_DOUBLE_EQ(choice.factor, c.factor) << c.what;
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(choice.notes.empty()) << c.what << ": " << choice.notes.front();
  }
}

// A refused value counts as not given. The last three cases pass value by value and fail as a
// product: 384 / 96 * 4 is 16 and 0.5 * 0.5 is 0.25, and the factor falls back to 1.
TEST(DesktopScale, ValuesOutOfRangeAreIgnoredWithOneLineEach) {
  const struct {
    ScaleSources sources;
    double factor;
    const char* said;
  } cases[] = {
      {Sources(100000), 1, "Xft.dpi 100000"},
      {Sources(1), 1, "Xft.dpi 1"},
      {Sources(960), 1, "Xft.dpi 960"},
      {Sources({}, 0), 1, "Xft/DPI 0"},
      {Sources({}, {}, "0"), 1, "QT_SCALE_FACTOR='0'"},
      {Sources({}, {}, "nan"), 1, "QT_SCALE_FACTOR='nan'"},
      {Sources({}, {}, "1e9"), 1, "QT_SCALE_FACTOR='1e9'"},
      {Sources({}, {}, "0.01"), 1, "QT_SCALE_FACTOR='0.01'"},
      {Sources({}, {}, "-1"), 1, "QT_SCALE_FACTOR='-1'"},
      {Sources({}, {}, "40"), 1, "QT_SCALE_FACTOR='40'"},
      {Sources({}, {}, "two"), 1, "QT_SCALE_FACTOR='two'"},
      {Sources({}, {}, "\x1b]0;x\a"), 1, "QT_SCALE_FACTOR='\\e]0;x\\x07'"},
      // One value ignored leaves the others standing.
      {Sources(100000, {}, "2"), 2, "Xft.dpi 100000"},
      {Sources({}, {}, {}, "1;40"), 1, "QT_SCREEN_SCALE_FACTORS='1;40'"},
      {Sources({}, {}, {}, "DP-1=nan"), 1, "QT_SCREEN_SCALE_FACTORS='DP-1=nan'"},
      // Each within the range, but not together.
      {Sources(384, {}, "4"), 1, "1600 %"},
      {Sources(48, {}, "0.5"), 1, "25 %"},
      {Sources(48, {}, {}, "0.5;1"), 1, "25 %"},
  };
  for (const auto& c : cases) {
    const ScaleChoice choice = ChooseScale(c.sources);
    EXPECT_DOUBLE_EQ(choice.factor, c.factor) << c.said;
    ASSERT_EQ(choice.notes.size(), 1u) << c.said;
    EXPECT_NE(choice.notes[0].find(c.said), std::string::npos) << choice.notes[0];
    EXPECT_EQ(choice.notes[0].find('\n'), std::string::npos);
  }
}

// When the smallest screen factor is below 1, it multiplies the global factor and each screen's is
// divided by it: 0.75;1.5 becomes 0.75 with 1;2. A list left with nothing but ones is dropped; one
// with nothing below 1 passes unchanged.
TEST(DesktopScale, ScreenFactorsBelowOneGoIntoTheGlobalFactor) {
  const struct {
    ScaleSources sources;
    double factor;
    std::optional<std::string> screens;  // as Qt gets them
  } cases[] = {
      {Sources({}, {}, {}, "1;2"), 1, "1;2"},
      {Sources({}, {}, {}, "DP-1=1.5;HDMI-1=1"), 1, "DP-1=1.5;HDMI-1=1"},
      {Sources({}), 1, std::nullopt},
      // Qt would raise these to 100 %.
      {Sources({}, {}, {}, "0.78125"), 0.78125, std::nullopt},
      {Sources({}, {}, {}, "0.75;0.75"), 0.75, std::nullopt},
      {Sources({}, {}, {}, "0.75;1.5"), 0.75, "1;2"},
      {Sources({}, {}, {}, "DP-1=0.5;;HDMI-1= 1 "), 0.5, "DP-1=1;HDMI-1=2"},
      {Sources(120, {}, "2", "0.5"), 1.25, std::nullopt},
  };
  for (const auto& c : cases) {
    const ScaleChoice choice = ChooseScale(c.sources);
    const std::string given = c.sources.qtScreenScaleFactors.value_or("none");
    EXPECT_DOUBLE_EQ(choice.factor, c.factor) << given;
    EXPECT_EQ(choice.screenFactors, c.screens) << given;
    EXPECT_TRUE(choice.notes.empty()) << given << ": " << choice.notes.front();
  }
}

// A factor too large for the screen is lowered, not refused: 3.84 is 768 / 200, where 4 would need
// 800 pixels. The note gives the factor used.
TEST(DesktopScale, TheSceneFitsTheScreen) {
  ScaleSources sources = Sources({}, {}, "4");
  sources.dpi.screenHeight = 768;
  const ScaleChoice choice = ChooseScale(sources);
  EXPECT_DOUBLE_EQ(choice.factor, 3.84);
  ASSERT_EQ(choice.notes.size(), 1u);
  EXPECT_NE(choice.notes[0].find("384 %"), std::string::npos) << choice.notes[0];
  sources.dpi.screenHeight = 2160;
  EXPECT_DOUBLE_EQ(ChooseScale(sources).factor, 4);
}

}  // namespace
}  // namespace zumbelo::platform::qt
