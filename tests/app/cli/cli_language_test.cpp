// The real tool in the user's language: English in the C and English locales, Chinese in a
// Chinese one, and every byte of its own in the locale's character set (GBK in zh_CN.GBK).
#include <iconv.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/child_process.h"

namespace {

namespace fs = std::filesystem;

using qinghe::testing::ChildOutcome;
using qinghe::testing::ChildSetup;
using qinghe::testing::runChild;

// The text in another character set, by iconv as the system has it; empty when it cannot be.
std::string converted(const std::string& text, const char* to, const char* from) {
  const iconv_t converter = iconv_open(to, from);
  if (converter == reinterpret_cast<iconv_t>(-1)) {  // NOLINT: iconv's failure value
    ADD_FAILURE() << "no conversion from " << from << " to " << to;
    return {};
  }
  std::string out(text.size() * 4 + 16, '\0');
  char* in = const_cast<char*>(text.data());  // NOLINT: iconv only reads it
  std::size_t inLeft = text.size();
  char* put = out.data();
  std::size_t outLeft = out.size();
  const std::size_t result = iconv(converter, &in, &inLeft, &put, &outLeft);
  iconv_close(converter);
  if (result == static_cast<std::size_t>(-1)) {
    return {};
  }
  out.resize(out.size() - outLeft);
  return out;
}

std::string gbk(const std::string& utf8) {
  return converted(utf8, "GBK", "UTF-8");
}

std::string firstLines(const std::string& text, int count) {
  std::size_t end = 0;
  for (int i = 0; i < count && end != std::string::npos; ++i) {
    end = text.find('\n', end == 0 ? 0 : end + 1);
  }
  return text.substr(0, end == std::string::npos ? end : end + 1);
}

// The lines as the code and zh_CN.po have them.
const std::string kEnglishHelp =
    "Usage: qinghe-passgen-cli [OPTION]...\n"
    "Makes a batch of random passwords (from the operating system's secure random numbers)\n";
const std::string kChineseHelp =
    "用法：qinghe-passgen-cli [选项]\n"
    "成批生成随机密码（取自操作系统的安全随机数），写到文件或标准输出。\n";
const std::string kEnglishBadCount =
    "qinghe-passgen-cli: the value 'x' of option --count is not a whole number (see --help for "
    "usage)\n";
const std::string kChineseBadCount =
    "qinghe-passgen-cli：选项 --count 的取值 “x” 不是整数（用 --help 查看用法）\n";

class CliLanguage : public ::testing::Test {
 protected:
  // A GBK locale of the tests' own: the machine need not have one.
  static void SetUpTestSuite() {
    locales_ =
        new fs::path(fs::temp_directory_path() / ("qh-cli-locales-" + std::to_string(::getpid())));
    fs::create_directories(*locales_);
    ChildSetup setup;
    setup.arguments = {
        "/usr/bin/localedef", "-i", "zh_CN", "-f", "GBK", (*locales_ / "zh_CN.GBK").string()};
    const ChildOutcome made = runChild(setup, *locales_);
    ASSERT_TRUE(fs::exists(*locales_ / "zh_CN.GBK")) << made.err;
  }
  static void TearDownTestSuite() {
    fs::remove_all(*locales_);
    delete locales_;
    locales_ = nullptr;
  }

  void SetUp() override {
    scratch_ = fs::temp_directory_path() /
               ("qh-cli-language-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(scratch_);
    fs::create_directories(scratch_);
  }
  void TearDown() override { fs::remove_all(scratch_); }

  // The tool with these arguments under this environment; whatever language settings the test
  // runner has are cleared first.
  ChildOutcome run(const std::vector<std::string>& environment,
                   const std::vector<std::string>& args) {
    ChildSetup setup;
    setup.arguments = {QH_CLI_PATH};
    setup.arguments.insert(setup.arguments.end(), args.begin(), args.end());
    setup.addedEnvironment = environment;
    for (const std::string_view name :
         {"LANGUAGE=", "LC_ALL=", "LC_MESSAGES=", "LC_CTYPE=", "LANG="}) {
      if (std::none_of(environment.begin(), environment.end(),
                       [&](const std::string& setting) { return setting.starts_with(name); })) {
        setup.addedEnvironment.emplace_back(name);  // empty: as if not set
      }
    }
    return runChild(setup, scratch_);
  }

  // With LOCPATH the C library looks for locales there alone.
  static std::vector<std::string> gbkLocale() {
    return {"LOCPATH=" + locales_->string(), "LC_ALL=zh_CN.GBK"};
  }

  static fs::path* locales_;
  fs::path scratch_;
};

fs::path* CliLanguage::locales_ = nullptr;

struct LanguageCase {
  std::vector<std::string> environment;
  bool chinese;
};

// As every GNU tool chooses: LC_ALL, then LC_MESSAGES, then LANG; LANGUAGE first of all, except
// in the C locale.
const LanguageCase kLanguageCases[] = {
    {{}, false},
    {{"LC_ALL=C"}, false},
    {{"LANG=en_US.UTF-8"}, false},
    {{"LC_ALL=en_US.UTF-8"}, false},
    {{"LANG=zh_CN.UTF-8"}, true},
    {{"LC_ALL=zh_CN.UTF-8"}, true},
    {{"LANG=en_US.UTF-8", "LC_MESSAGES=zh_CN.UTF-8"}, true},
    {{"LANG=zh_CN.UTF-8", "LC_MESSAGES=en_US.UTF-8"}, false},
    {{"LC_ALL=en_US.UTF-8", "LANG=zh_CN.UTF-8"}, false},
    {{"LANG=en_US.UTF-8", "LANGUAGE=zh_CN"}, true},
    {{"LC_ALL=C", "LANGUAGE=zh_CN"}, false},
};

std::string shown(const std::vector<std::string>& environment) {
  std::string line;
  for (const auto& setting : environment) {
    line += setting + " ";
  }
  return line;
}

TEST_F(CliLanguage, HelpAndErrorsInTheLanguageTheLocaleChooses) {
  for (const auto& c : kLanguageCases) {
    const ChildOutcome help = run(c.environment, {"--help"});
    EXPECT_EQ(help.exitCode, 0) << shown(c.environment);
    EXPECT_EQ(firstLines(help.out, 2), c.chinese ? kChineseHelp : kEnglishHelp)
        << shown(c.environment);
    const ChildOutcome bad = run(c.environment, {"--count", "x"});
    EXPECT_EQ(bad.exitCode, 2) << shown(c.environment);
    EXPECT_EQ(bad.err, c.chinese ? kChineseBadCount : kEnglishBadCount) << shown(c.environment);
  }
}

TEST_F(CliLanguage, AGbkLocaleGetsGbkBytes) {
  const ChildOutcome help = run(gbkLocale(), {"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(firstLines(help.out, 2), gbk(kChineseHelp));
  const ChildOutcome bad = run(gbkLocale(), {"--count", "x"});
  EXPECT_EQ(bad.err, gbk(kChineseBadCount));
  const ChildOutcome version = run(gbkLocale(), {"--version"});
  EXPECT_NE(version.out.find(gbk("（青禾随机密码生成器Ver")), std::string::npos) << version.out;
}

// A message put together from the translation, a kind's Chinese name, a path and the system's
// reason (Chinese too, from the C library's catalogue) reaches a GBK locale whole in GBK: the
// very text a UTF-8 locale gets, converted.
TEST_F(CliLanguage, EveryPieceOfAMessageIsInTheLocalesCharacterSet) {
  const std::string missing = (scratch_ / "missing" / "keys.txt").string();
  const std::vector<std::vector<std::string>> runs = {
      {"--symbols", "!", "-n", "1"},
      {"-n", "1", "-o", missing},
      {"-p", "-n", "3", "-l", "8", "--stats", "-o", "/dev/null"},
  };
  for (const auto& args : runs) {
    const ChildOutcome utf8 = run({"LC_ALL=zh_CN.UTF-8"}, args);
    const ChildOutcome inGbk = run(gbkLocale(), args);
    ASSERT_FALSE(utf8.err.empty()) << args.front();
    EXPECT_EQ(utf8.exitCode, inGbk.exitCode);
    EXPECT_EQ(inGbk.err, gbk(utf8.err)) << utf8.err;
  }
  EXPECT_NE(run({"LC_ALL=zh_CN.UTF-8"}, runs[0]).err.find("类型 “数字+字母” 不含符号"),
            std::string::npos);
}

// The report is data: its header keeps its words and takes the encoding the locale's
// character set gives a file, GBK or UTF-8, in either language.
TEST_F(CliLanguage, TheReportIsTheSameInEveryLanguage) {
  const std::vector<std::string> args = {"-n", "2", "-l", "4"};
  const std::string header = "\r\n起始时间：";
  EXPECT_TRUE(run({"LC_ALL=zh_CN.UTF-8"}, args).out.starts_with(header));
  EXPECT_TRUE(run({"LC_ALL=en_US.UTF-8"}, args).out.starts_with(header));
  EXPECT_TRUE(run(gbkLocale(), args).out.starts_with(gbk(header)));
  EXPECT_TRUE(run({"LC_ALL=C"}, args).out.starts_with(gbk(header)));
}

}  // namespace
