/*
 * Gets the DPI the desktop publishes through X in two forms: a line of resource text and a binary
 * settings list. ReadDesktopDpi does all the talking to the server and hands the raw bytes to two
 * parsers that touch no connection, so either can be run on plain data. A step that fails ends the
 * reading but keeps what was found before it. Fields with no answer stay empty, so a caller must
 * check each one.
 */
#include "platform/x11/desktop_dpi.h"

#include <xcb/xcb.h>

#include <charconv>
#include <cstring>
#include <string>

#include "platform/x11/reply.h"
#include "platform/x11/screen.h"

namespace zumbelo::platform::x11 {

namespace {

// XSETTINGS stores Xft/DPI as an integer of 1024ths of a dot per inch.
constexpr double kXSettingsDpiUnit = 1024;
// Enough for any settings manager's whole list, and far more than a resource database holds.
constexpr std::uint32_t kMaxLongs = 1 << 16;

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Reads numbers and text in sequence from the settings bytes. at_ never passes the end, so the
// size checks below cannot wrap, and a read that would run over fails without moving.
class Reader {
 public:
  Reader(std::span<const std::uint8_t> bytes, bool bigEndian) : bytes_(bytes), bigEndian_(bigEndian) {}
  bool skip(std::size_t n) {
    if (n > bytes_.size() - at_) return false;
    at_ += n;
    return true;
  }
  std::optional<std::uint32_t> card(std::size_t size) {
    if (size > bytes_.size() - at_) return std::nullopt;
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < size; ++i) {
      // Takes the most significant byte first in either order: the bytes 01 02 give 0x0102 when
      // big-endian and 0x0201 when not.
      const std::uint32_t b = bytes_[at_ + (bigEndian_ ? i : size - 1 - i)];
      v = (v << 8) | b;
    }
    at_ += size;
    return v;
  }
  std::optional<std::string_view> text(std::size_t n) {
    if (n > bytes_.size() - at_) return std::nullopt;
    const std::string_view s(reinterpret_cast<const char*>(bytes_.data() + at_), n);
    at_ += n;
    return s;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  bool bigEndian_;
  std::size_t at_ = 0;
};

// Rounds up to a multiple of four, the alignment of the list's fields: 7 gives 8, and 8 stays 8.
std::size_t Padded(std::size_t n) {
  return (n + 3) & ~std::size_t{3};
}

Reply<xcb_get_property_reply_t> Property(xcb_connection_t* c, xcb_get_property_cookie_t cookie) {
  return Reply<xcb_get_property_reply_t>(xcb_get_property_reply(c, cookie, nullptr));
}

// The span points into the reply, which must outlive it. A property that is not set has format 0
// and comes out empty.
std::span<const std::uint8_t> Bytes(const xcb_get_property_reply_t* reply) {
  if (reply == nullptr || reply->format != 8) return {};
  return {static_cast<const std::uint8_t*>(xcb_get_property_value(reply)),
          static_cast<std::size_t>(xcb_get_property_value_length(reply))};
}

}  // namespace

std::optional<double> XftDpiFromResources(std::string_view resources) {
  std::optional<double> dpi;
  while (!resources.empty()) {
    const std::size_t end = resources.find('\n');
    const std::string_view line = resources.substr(0, end);
    resources.remove_prefix(end == std::string_view::npos ? resources.size() : end + 1);
    const std::size_t colon = line.find(':');
    // The name must match in full, so a wildcard such as "*dpi" is passed over.
    if (colon == std::string_view::npos || Trimmed(line.substr(0, colon)) != "Xft.dpi") continue;
    const std::string_view value = Trimmed(line.substr(colon + 1));
    double parsed = 0;
    const auto [rest, error] = std::from_chars(value.data(), value.data() + value.size(), parsed);
    // The whole value has to be a number: "96" counts, while "96dpi" or nothing at all leaves an
    // earlier line's value standing.
    if (error == std::errc() && rest == value.data() + value.size()) dpi = parsed;
  }
  return dpi;
}

std::optional<double> XftDpiFromXSettings(std::span<const std::uint8_t> settings) {
  if (settings.empty()) return std::nullopt;
  Reader in(settings, settings[0] != 0);
  if (!in.skip(4) || !in.card(4)) return std::nullopt;  // byte order and padding, the serial
  const auto count = in.card(4);
  if (!count) return std::nullopt;
  constexpr std::uint32_t kInteger = 0, kString = 1, kColour = 2;
  // The count comes from the data and may be too large; each entry consumes bytes, so the loop
  // then ends at a failed read.
  for (std::uint32_t i = 0; i < *count; ++i) {
    const auto type = in.card(1);
    if (!type || !in.skip(1)) return std::nullopt;
    const auto nameLength = in.card(2);
    if (!nameLength) return std::nullopt;
    const auto name = in.text(*nameLength);
    // Skips the padding after the name, one byte for the seven of "Xft/DPI", and then the entry's
    // own serial.
    if (!name || !in.skip(Padded(*nameLength) - *nameLength) || !in.card(4)) return std::nullopt;
    if (*type == kInteger) {
      const auto value = in.card(4);
      if (!value) return std::nullopt;
      // 98304 gives 96. The cast keeps a negative setting negative instead of making it huge.
      if (*name == "Xft/DPI") return static_cast<std::int32_t>(*value) / kXSettingsDpiUnit;
    } else if (*type == kString) {
      const auto length = in.card(4);
      if (!length || !in.skip(Padded(*length))) return std::nullopt;
    } else if (*type == kColour) {
      if (!in.skip(8)) return std::nullopt;
    } else {
      // The length of an unknown type is unknown too, so the next entry cannot be found.
      return std::nullopt;
    }
  }
  return std::nullopt;
}

DesktopDpi ReadDesktopDpi(xcb_connection_t* c, int screenNumber) {
  DesktopDpi dpi;
  const xcb_setup_t& setup = *xcb_get_setup(c);
  const xcb_screen_t* first = ScreenNumbered(setup, 0);
  const xcb_screen_t* screen = ScreenNumbered(setup, screenNumber);
  if (first == nullptr || screen == nullptr) return dpi;
  dpi.screenHeight = screen->height_in_pixels;
  const std::string selection = "_XSETTINGS_S" + std::to_string(screenNumber);
  const auto atoms = [&](const char* name) {
    return xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
  };
  // These two requests and the one for the resources go out before any reply is awaited, which
  // makes them one round trip.
  const auto selectionCookie = atoms(selection.c_str());
  const auto settingsCookie = atoms("_XSETTINGS_SETTINGS");
  // The resource database lives on the first screen's root, whichever screen the program runs on.
  const auto resourcesCookie =
      xcb_get_property(c, 0, first->root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0, kMaxLongs);
  const Reply<xcb_intern_atom_reply_t> selectionAtom(xcb_intern_atom_reply(c, selectionCookie, nullptr));
  const Reply<xcb_intern_atom_reply_t> settingsAtom(xcb_intern_atom_reply(c, settingsCookie, nullptr));
  const auto resources = Property(c, resourcesCookie);
  const auto text = Bytes(resources.get());
  dpi.resource =
      XftDpiFromResources(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
  // The resource is already stored, so the returns from here on lose only the XSETTINGS value.
  if (!selectionAtom || !settingsAtom) return dpi;
  const Reply<xcb_get_selection_owner_reply_t> owner(
      xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selectionAtom->atom), nullptr));
  if (!owner || owner->owner == XCB_NONE) return dpi;
  // The settings hang on the selection owner's window, and the property's type is the same atom as
  // its name.
  const auto settings =
      Property(c, xcb_get_property(c, 0, owner->owner, settingsAtom->atom, settingsAtom->atom, 0, kMaxLongs));
  dpi.xsettings = XftDpiFromXSettings(Bytes(settings.get()));
  return dpi;
}

}  // namespace zumbelo::platform::x11
