/*
 * Checks that printableText turns control characters (C0, DEL, C1) and bytes that are not valid
 * UTF-8 into \xNN escapes while passing valid UTF-8, no-break space and emoji included, through
 * unchanged. It also checks that utf8CharacterLength gives the byte length of the first character,
 * and 0 for empty text or a malformed start.
 */
#include "app/cli/printable_text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace qinghe::cli {
namespace {

using namespace std::string_view_literals;

TEST(PrintableText, EscapesControlsAndBadBytesKeepsTheRest) {
  struct Case {
    std::string_view text;
    std::string_view shown;
  };
  const std::vector<Case> cases = {
      {"a.txt", "a.txt"},
      {"密码.txt", "密码.txt"},
      {"\x1b[31m", "\\x1b[31m"},
      {"a\x07z\x7f", "a\\x07z\\x7f"},
      {"\0\t\n"sv, "\\x00\\x09\\x0a"},
      {"\xc2\x85|\xc2\x9f|\xc2\xa0", "\\xc2\\x85|\\xc2\\x9f|\xc2\xa0"},  // C1 out, NBSP kept
      {"\xe6\x95", "\\xe6\\x95"},                                        // cut short
      {"\xe6\x95\xb0\xb0", "数\\xb0"},                                   // stray continuation
      {"\xff\xfe", "\\xff\\xfe"},
      {"\xc0\xaf", "\\xc0\\xaf"},                    // overlong '/'
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},           // surrogate
      {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},  // past U+10FFFF
      {"\xf0\x9f\x94\x91", "\xf0\x9f\x94\x91"},      // a four-byte emoji
      {"\\x1b", "\\x1b"},
  };
  for (const auto& c : cases) {
    // The failure message prints the expected form, which holds no raw control bytes.
    EXPECT_EQ(printableText(c.text), c.shown) << c.shown;
  }
}

TEST(PrintableText, Utf8CharacterLength) {
  EXPECT_EQ(utf8CharacterLength(""), 0U);
  EXPECT_EQ(utf8CharacterLength("ab"), 1U);
  EXPECT_EQ(utf8CharacterLength("\xc2\xa0x"), 2U);
  EXPECT_EQ(utf8CharacterLength("数字"), 3U);
  EXPECT_EQ(utf8CharacterLength("\xf0\x9f\x94\x91"), 4U);
  // A lead byte whose continuation bytes are missing, or are replaced by an ASCII byte, gives 0,
  // as does a continuation byte standing alone.
  EXPECT_EQ(utf8CharacterLength("\xe6\x95"), 0U);
  EXPECT_EQ(utf8CharacterLength("\xe6\x95x"), 0U);
  EXPECT_EQ(utf8CharacterLength("\x95"), 0U);
}

}  // namespace
}  // namespace qinghe::cli
