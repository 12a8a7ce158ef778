#include "platform/qt/window_class.h"

#include <gtest/gtest.h>

#include <vector>

namespace zumbelo::platform::qt {
namespace {

TEST(WindowClass, InstanceNameFollowsNameThenResourceNameThenProgram) {
  struct Case {
    std::vector<const char*> argv;
    const char* resourceName;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {{"/usr/bin/zumbelo"}, nullptr, "zumbelo"},
      {{"/usr/bin/zumbelo", "-name", "charm"}, nullptr, "charm"},
      {{"/usr/bin/zumbelo", "--name", "charm"}, "fromenv", "charm"},
      {{"/usr/bin/zumbelo", "-display", ":3", "-name", "a", "-name", "b"}, nullptr, "b"},
      {{"/usr/bin/zumbelo", "-name", ""}, "fromenv", "fromenv"},
      {{"/usr/bin/zumbelo", "-name"}, "fromenv", "fromenv"},  // no value: not a name
      {{"/usr/bin/zumbelo", "-style", "-name"}, nullptr, "zumbelo"},
      {{"/usr/bin/zumbelo"}, "", "zumbelo"},
      {{"/opt/toys/charm-of-the-day"}, nullptr, "charm-of-the-day"},
      {{"zumbelo"}, nullptr, "zumbelo"},
      {{"/usr/bin/"}, nullptr, "zumbelo"},
      {{}, nullptr, "zumbelo"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WindowInstanceName(c.argv, c.resourceName), c.expected)
        << (c.argv.size() > 1 ? c.argv.back() : "") << " / " << (c.resourceName ? c.resourceName : "(unset)");
  }
}

}  // namespace
}  // namespace zumbelo::platform::qt
