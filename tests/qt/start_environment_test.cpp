/*
 * Hands made-up environments to CheckStartEnvironment and reads back its answer: a refusal text
 * that ends the start, or the names of variables to ignore with a line to print for each. Check
 * turns a map into the lookup function the code under test asks. The fixture lays out real files
 * of different kinds, because the verdict depends on what a path leads to and not only on how it
 * is spelt.
 */
#include "platform/qt/start_environment.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace zumbelo::platform::qt {
namespace {

// A name that is not in the map comes back as nullopt, that is unset, while one mapped to "" is
// set but empty; the empty XAUTHORITY case below needs that difference.
StartEnvironment Check(const std::map<std::string, std::string>& environment) {
  return CheckStartEnvironment([&](const char* name) {
    const auto it = environment.find(name);
    return it == environment.end() ? std::nullopt : std::optional<std::string>(it->second);
  });
}

// A folder of its own with a regular file, a pipe and a folder in it.
class StartEnvironmentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "zumbelo-start-environment-XXXXXX").string();
    // mkdtemp writes the final name over the X's in place, so folder_ may be taken from the
    // pattern only after this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    std::ofstream(folder_ / "fonts.conf") << "<fontconfig/>\n";
    // Nobody writes to this pipe, so a plain open for reading would block: a test that hangs on it
    // points at a check that opens the file.
    ASSERT_EQ(mkfifo((folder_ / "pipe").c_str(), 0600), 0);
    std::filesystem::create_directory(folder_ / "conf.d");
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string at(const char* name) const { return (folder_ / name).string(); }

  std::filesystem::path folder_;
};

TEST_F(StartEnvironmentTest, AFileThatIsNotAFileEndsTheStart) {
  // The third text need only occur in the refusal, since the temporary folder's name differs from
  // run to run. The relative path climbs to the root, where further ".." steps stay put, and so
  // reaches /dev/zero from a working directory no deeper than its steps.
  const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
      {"XAUTHORITY", "/dev/zero", "XAUTHORITY '/dev/zero' is a character device, not an X authority file"},
      {"XAUTHORITY", at("pipe"), "is a pipe, not an X authority file"},
      {"XAUTHORITY", at("conf.d"), "is a folder, not an X authority file"},
      {"FONTCONFIG_FILE", "/dev/zero", "FONTCONFIG_FILE '/dev/zero' is a character device, not a font"},
      {"FONTCONFIG_FILE", at("pipe"), "is a pipe, not a font configuration"},
      {"FONTCONFIG_FILE", "../../../../../../../../dev/zero", "is a character device"},
  };
  for (const auto& [name, value, said] : cases) {
    const StartEnvironment checked = Check({{name, value}});
    ASSERT_TRUE(checked.refusal.has_value()) << name << "=" << value;
    EXPECT_NE(checked.refusal->find(said), std::string::npos) << *checked.refusal;
    EXPECT_EQ(checked.refusal->find('\n'), std::string::npos);
  }
}

TEST_F(StartEnvironmentTest, AFontConfigurationNamedWithoutAFolderIsFoundWhereFontconfigLooks) {
  // The first folder of the list does not hold the name, so the search has to go on to the second
  // and meet the pipe there.
  EXPECT_TRUE(Check({{"FONTCONFIG_FILE", "pipe"}, {"FONTCONFIG_PATH", "/nowhere:" + folder_.string()}})
                  .refusal.has_value());
  // fontconfig reads the first that is there.
  EXPECT_FALSE(
      Check({{"FONTCONFIG_FILE", "fonts.conf"}, {"FONTCONFIG_PATH", folder_.string()}}).refusal.has_value());
  EXPECT_TRUE(Check({{"FONTCONFIG_FILE", "~/pipe"}, {"HOME", folder_.string()}}).refusal.has_value());
}

TEST_F(StartEnvironmentTest, FilesThatAreThereOrNotAtAllPass) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"XAUTHORITY", at("fonts.conf")},        {"XAUTHORITY", at("no-such-file")}, {"XAUTHORITY", ""},
      {"FONTCONFIG_FILE", at("fonts.conf")},   {"FONTCONFIG_FILE", at("conf.d")},  // fontconfig reads a
                                                                                   // folder's files
      {"FONTCONFIG_FILE", at("no-such-file")},
  };
  for (const auto& [name, value] : cases) {
    const StartEnvironment checked = Check({{name, value}});
    // The refusal is dereferenced only when the expectation fails, which is just when there is
    // one.
    EXPECT_FALSE(checked.refusal.has_value()) << name << "=" << value << ": " << *checked.refusal;
    EXPECT_TRUE(checked.ignored.empty());
  }
}

TEST(StartEnvironment, ASessionManagerAddressWithControlCharactersIsIgnored) {
  const StartEnvironment wrong = Check({{"SESSION_MANAGER", "local/\x1b]0;PWN\a"}});
  EXPECT_FALSE(wrong.refusal.has_value());
  EXPECT_EQ(wrong.ignored, std::vector<std::string>{"SESSION_MANAGER"});
  ASSERT_EQ(wrong.ignoredLines.size(), 1u);
  // The escape byte 0x1b is spelt \e and the bell \x07, so the terminal shows the sequence instead
  // of obeying it.
  EXPECT_EQ(wrong.ignoredLines[0],
            "ignoring SESSION_MANAGER='local/\\e]0;PWN\\x07', which is no session manager's address");

  const StartEnvironment address =
      Check({{"SESSION_MANAGER", "local/host:@/run/user/1000/ice,unix/host:/run/user/1000/ice"}});
  EXPECT_TRUE(address.ignored.empty());
  EXPECT_TRUE(address.ignoredLines.empty());
}

}  // namespace
}  // namespace zumbelo::platform::qt
