/*
 * Runs WindowInstanceName over a table of -name values, resource names and program paths; the
 * first that yields a non-empty name wins, the path counting by its last part.
 */
#include "platform/qt/window_class.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace zumbelo::platform::qt {
namespace {

TEST(WindowClass, InstanceNameFollowsNameThenResourceNameThenProgram) {
  struct Case {
    std::optional<std::string> name;  // -name's value, as the command line read it
    const char* resourceName;
    const char* programPath;
    const char* expected;
  };
  // An empty value counts as missing: "" with "fromenv" gives "fromenv". A path that ends in a
  // slash has no last part, so like a null path it gives the fixed "zumbelo".
  const Case cases[] = {
      {std::nullopt, nullptr, "/usr/bin/zumbelo", "zumbelo"},
      {"charm", nullptr, "/usr/bin/zumbelo", "charm"},
      {"charm", "fromenv", "/usr/bin/zumbelo", "charm"},
      {"", "fromenv", "/usr/bin/zumbelo", "fromenv"},
      {std::nullopt, "fromenv", "/usr/bin/zumbelo", "fromenv"},
      {std::nullopt, "", "/usr/bin/zumbelo", "zumbelo"},
      {std::nullopt, nullptr, "/opt/toys/charm-of-the-day", "charm-of-the-day"},
      {std::nullopt, nullptr, "zumbelo", "zumbelo"},
      {std::nullopt, nullptr, "/usr/bin/", "zumbelo"},
      {std::nullopt, nullptr, nullptr, "zumbelo"},
  };
  for (const Case& c : cases) {
    // Null strings must not be streamed, hence the substitutes.
    EXPECT_EQ(WindowInstanceName(c.name, c.resourceName, c.programPath), c.expected)
        << c.name.value_or("(no -name)") << " / " << (c.resourceName ? c.resourceName : "(unset)") << " / "
        << (c.programPath ? c.programPath : "(no path)");
  }
}

}  // namespace
}  // namespace zumbelo::platform::qt
