/*
 * Judges three environment variables before the libraries that read them start, and reports a
 * verdict without changing the environment itself. Files are looked at with stat alone and not
 * opened, so a pipe or a device cannot hold up the check. The first path of the wrong kind fills
 * refusal and ends the check there. A bad session address only adds a line to say and a name to
 * unset, which is left to the caller.
 */
#include "platform/qt/start_environment.h"

#include <sys/stat.h>

#include <algorithm>
#include <string_view>

#include "platform/common/echoed_text.h"

namespace zumbelo::platform::qt {

namespace {

// Where fontconfig finds a configuration named without a folder, after FONTCONFIG_PATH's.
constexpr char kSystemFontConfigFolder[] = "/etc/fonts";

// What the path is when it is there and not a regular file (or, where allowed, a folder).
std::optional<std::string> Unreadable(const std::string& path, bool folderPasses) {
  struct stat found {};
  // stat follows links, so a link is judged by what it leads to: one to a regular file passes, one
  // to /dev/zero is a character device.
  if (stat(path.c_str(), &found) != 0) return std::nullopt;  // not there: the library copes
  if (S_ISREG(found.st_mode) || (folderPasses && S_ISDIR(found.st_mode))) return std::nullopt;
  if (S_ISCHR(found.st_mode)) return "a character device";
  if (S_ISBLK(found.st_mode)) return "a block device";
  if (S_ISFIFO(found.st_mode)) return "a pipe";
  if (S_ISSOCK(found.st_mode)) return "a socket";
  // Reached only where folderPasses is false, since a folder has passed above otherwise.
  if (S_ISDIR(found.st_mode)) return "a folder";
  return "not a regular file";
}

// The paths fontconfig may read for FONTCONFIG_FILE's name.
std::vector<std::string> FontConfigCandidates(const std::string& name, const EnvironmentLookup& environment) {
  if (name.starts_with('/')) return {name};
  // With HOME=/home/a, "~/my.conf" becomes "/home/a/my.conf". Without HOME there is no candidate,
  // hence no refusal.
  if (name.starts_with('~')) {
    const auto home = environment("HOME");
    return home ? std::vector<std::string>{*home + name.substr(1)} : std::vector<std::string>{};
  }
  std::vector<std::string> folders;
  if (const auto path = environment("FONTCONFIG_PATH")) {
    std::string_view rest = *path;
    while (!rest.empty()) {
      // Without a further colon, find gives npos and min turns it into the length, so the last
      // piece is taken whole. "/a::/b" gives "/a" and "/b"; the empty piece between is skipped.
      const std::size_t colon = std::min(rest.find(':'), rest.size());
      if (colon != 0) folders.emplace_back(rest.substr(0, colon));
      // After the last piece colon + 1 is past the end, and remove_prefix must not be given more
      // than there is.
      rest.remove_prefix(std::min(colon + 1, rest.size()));
    }
  }
  folders.emplace_back(kSystemFontConfigFolder);
  std::vector<std::string> candidates;
  for (const std::string& folder : folders) candidates.push_back(folder + "/" + name);
  return candidates;
}

bool HasControlCharacter(std::string_view text) {
  // As a signed char, a byte from 0x80 up would be negative and count as below 0x20, so UTF-8 text
  // would be taken for control characters.
  return std::any_of(text.begin(), text.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
}

}  // namespace

StartEnvironment CheckStartEnvironment(const EnvironmentLookup& environment) {
  StartEnvironment checked;
  if (const auto authority = environment("XAUTHORITY"); authority && !authority->empty()) {
    if (const auto what = Unreadable(*authority, false)) {
      checked.refusal = "XAUTHORITY " + Echoed(*authority) + " is " + *what +
                        ", not an X authority file; name the file, or unset it";
      return checked;
    }
  }
  if (const auto config = environment("FONTCONFIG_FILE"); config && !config->empty()) {
    // fontconfig reads the first of them that is there.
    const auto candidates = FontConfigCandidates(*config, environment);
    const auto there = std::find_if(candidates.begin(), candidates.end(), [](const std::string& path) {
      struct stat found {};
      return stat(path.c_str(), &found) == 0;
    });
    // Only the first candidate that is there is judged; when none is, the name passes.
    if (const auto what = there != candidates.end() ? Unreadable(*there, true) : std::nullopt) {
      checked.refusal = "FONTCONFIG_FILE " + Echoed(*config) + " is " + *what +
                        ", not a font configuration; name the file, or unset it";
      return checked;
    }
  }
  if (const auto manager = environment("SESSION_MANAGER"); manager && HasControlCharacter(*manager)) {
    checked.ignoredLines.push_back("ignoring SESSION_MANAGER=" + Echoed(*manager) +
                                   ", which is no session manager's address");
    checked.ignored.emplace_back("SESSION_MANAGER");
  }
  return checked;
}

}  // namespace zumbelo::platform::qt
