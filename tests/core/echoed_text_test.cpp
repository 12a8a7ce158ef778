#include "platform/common/echoed_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zumbelo::platform {
namespace {

TEST(EchoedText, KeepsPlainTextAndEscapesWhatWouldBreakTheLine) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "''"},
      {"--frobnicate", "'--frobnicate'"},
      {"運勢 大吉", "'運勢 大吉'"},  // UTF-8 as it is
      {"a\nb", "'a\\nb'"},
      {"\r\t\x1b[31m", "'\\r\\t\\e[31m'"},
      {"it's a\\b", "'it\\'s a\\\\b'"},
      {std::string("a\0b", 3), "'a\\0b'"},
      {"\x7f\xc2\x85", "'\\x7f\\xc2\\x85'"},                    // DEL and the C1 line break U+0085
      {"\xff\xe3\x81", "'\\xff\\xe3\\x81'"},                    // not UTF-8: a stray byte, a cut sequence
      {"\xc0\xaf\xed\xa0\x80", "'\\xc0\\xaf\\xed\\xa0\\x80'"},  // an overlong '/', a surrogate
  };
  for (const auto& [raw, echoed] : cases) EXPECT_EQ(Echoed(raw), echoed) << raw;
}

// What Echoed gives for input cut after `shown` of `total` bytes.
std::string CutShort(const std::string& shown, std::size_t total) {
  std::string expected = "'";
  expected.append(shown).append("...' (").append(std::to_string(total)).append(" bytes)");
  return expected;
}

TEST(EchoedText, CutsLongInputShortAndSaysHowLongItWas) {
  const std::string most(kEchoedCharacters, 'x');
  EXPECT_EQ(Echoed(most), "'" + most + "'");
  EXPECT_EQ(Echoed(std::string(200 * 1024, 'x')), CutShort(most, 204800));
  // Cut between characters, never inside one; an escape counts as one character.
  std::string kana;
  for (std::size_t i = 0; i <= kEchoedCharacters; ++i) kana += "あ";
  EXPECT_EQ(Echoed(kana), CutShort(kana.substr(0, 3 * kEchoedCharacters), kana.size()));
  std::string escapes;
  for (std::size_t i = 0; i < kEchoedCharacters; ++i) escapes += "\\n";
  EXPECT_EQ(Echoed(std::string(kEchoedCharacters + 1, '\n')), CutShort(escapes, kEchoedCharacters + 1));
}

}  // namespace
}  // namespace zumbelo::platform
