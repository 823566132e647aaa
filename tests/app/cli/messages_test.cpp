// The pieces of the tool's messages that do not depend on the platform: filling values into a
// translation, and reading the compiled Chinese catalogue the build made.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/cli/messages.h"
#include "app/cli/mo_catalogue.h"

#ifdef _WIN32
namespace qinghe::cli {
extern const std::span<const unsigned char> kChineseCatalogue;
}
#else
#include "tests/support/child_process.h"
#endif

namespace qinghe::cli {
namespace {

TEST(FillIn, PutsEachValueWhereThePatternSays) {
  struct Case {
    std::string_view pattern;
    std::initializer_list<std::string_view> values;
    std::string_view filled;
  };
  const Case cases[] = {
      {"option {0} needs a value", {"-n"}, "option -n needs a value"},
      // A translation reorders the values, or leaves one out (a kind's other name).
      {"选项 {0} 的取值 “{1}”", {"-n", "x"}, "选项 -n 的取值 “x”"},
      {"'{1}' of {0}", {"-n", "x"}, "'x' of -n"},
      {"类型 “{1}”", {"digits", "数字"}, "类型 “数字”"},
      {"{0}{0}", {"ab"}, "abab"},
      // A value is put as it is: braces in it are not read again.
      {"{0} and {1}", {"{1}", "b"}, "{1} and b"},
      // What is not a placeholder of a given value stays as written.
      {"{\"id\":1} {2} {x} {", {"a"}, "{\"id\":1} {2} {x} {"},
      {"", {"a"}, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fillIn(c.pattern, c.values), c.filled) << c.pattern;
  }
}

TEST(Tr, IsEnglishUntilALanguageIsChosen) {
  // In-process tests read the code's own texts, whatever the machine's language.
  EXPECT_STREQ(tr("unknown option '{0}'"), "unknown option '{0}'");
  EXPECT_STREQ(tr("a text the catalogue does not hold"), "a text the catalogue does not hold");
}

std::vector<unsigned char> builtCatalogue() {
#ifdef _WIN32
  return {kChineseCatalogue.begin(), kChineseCatalogue.end()};
#else
  const std::string bytes = qinghe::testing::readWholeFile(QH_CLI_CATALOGUE);
  return {bytes.begin(), bytes.end()};
#endif
}

TEST(MoCatalogue, FindsTheChineseOfTheBuiltCatalogue) {
  const std::vector<unsigned char> bytes = builtCatalogue();
  const MoCatalogue catalogue(bytes);
  ASSERT_GT(catalogue.size(), 50U);
  EXPECT_EQ(catalogue.original(0), "");  // the header
  EXPECT_NE(catalogue.translation(0).find("charset=UTF-8"), std::string_view::npos);
  const std::pair<const char*, std::string_view> known[] = {
      {"unknown option '{0}'", "未知选项 “{0}”"},
      {", ", "、"},
      {"qinghe-passgen-cli: ", "qinghe-passgen-cli："},
      {"Generating", "生成"},
      {"option --symbols is only for kinds with symbols; the kind '{0}' has none",
       "选项 --symbols 只用于含符号的类型，类型 “{1}” 不含符号"},
  };
  for (const auto& [english, chinese] : known) {
    const char* found = catalogue.find(english);
    ASSERT_NE(found, nullptr) << english;
    EXPECT_EQ(std::string_view(found), chinese);
  }
  EXPECT_EQ(catalogue.find("unknown option"), nullptr);  // a part of an original is not it
  EXPECT_EQ(catalogue.find(""), nullptr);                // nor is the header a translation
  EXPECT_EQ(catalogue.find("zzz"), nullptr);             // past the last original
  // Every original the catalogue holds is found, at either end of the search too.
  for (std::size_t i = 1; i < catalogue.size(); ++i) {
    EXPECT_EQ(catalogue.find(catalogue.original(i)), catalogue.translation(i).data()) << i;
  }
}

TEST(MoCatalogue, MalformedBytesGiveAnEmptyCatalogue) {
  const std::vector<unsigned char> good = builtCatalogue();
  ASSERT_GT(good.size(), 28U);
  std::vector<std::vector<unsigned char>> bad;
  bad.emplace_back();                                              // nothing
  bad.emplace_back(good.begin(), good.begin() + 19);               // a header cut short
  bad.emplace_back(good.begin(), good.begin() + good.size() / 2);  // strings cut off
  bad.push_back(good);
  bad.back()[0] ^= 0xFFU;  // not the magic number
  bad.push_back(good);
  bad.back()[8] = 0xFF;  // more entries than the tables hold
  bad.back()[11] = 0x7F;
  bad.push_back(good);
  bad.back().back() = 'x';  // the last string without its NUL
  for (std::size_t i = 0; i < bad.size(); ++i) {
    const MoCatalogue catalogue(bad[i]);
    EXPECT_EQ(catalogue.size(), 0U) << i;
    EXPECT_EQ(catalogue.find("unknown option '{0}'"), nullptr) << i;
  }
}

}  // namespace
}  // namespace qinghe::cli
