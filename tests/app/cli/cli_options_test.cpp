/*
 * Checks parseCliOptions against fixed argument lists: defaults, equivalent spellings, range
 * limits, refusals, abbreviations, repeated options and the password rules, plus the exit codes
 * and conventions that helpText lists. parse passes a list straight through and keeps the variant
 * result; parsed unwraps the options or records a failure; expectRefusals requires a UsageError
 * whose message is one printable line holding every expected fragment. joined only renders
 * arguments for failure output.
 */
#include "app/cli/cli_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/cli/printable_text.h"
#include "generation/password_texts.h"

namespace qinghe::cli {
namespace {

using namespace std::string_view_literals;

// Takes the vector by value so a braced list in a test can be handed in directly; the result is
// either the options or the refusal, unexamined.
std::variant<CliOptions, UsageError> parse(std::vector<std::string_view> args) {
  return parseCliOptions(args);
}

// Each argument passes through printableText first, so failure output stays readable for the
// control-byte and broken UTF-8 cases below; every argument is followed by one space, so {"-n",
// "5"} becomes "-n 5 ".
std::string joined(const std::vector<std::string_view>& args) {
  std::string line;
  for (const auto arg : args) {
    line += printableText(arg);
    line += ' ';
  }
  return line;
}

// One line that is safe on a terminal: well-formed UTF-8 with no control character in it.
void expectPrintableLine(const std::string& message) {
  // Equal only when printableText found nothing to escape in the message.
  EXPECT_EQ(printableText(message), message);
  EXPECT_EQ(message.find('\n'), std::string::npos);
}

// On a refusal the failure shows the arguments and the message, and a default CliOptions comes
// back so the caller's EXPECT still runs instead of std::get throwing bad_variant_access.
CliOptions parsed(const std::vector<std::string_view>& args) {
  const auto result = parseCliOptions(args);
  if (const auto* usage = std::get_if<UsageError>(&result)) {
    ADD_FAILURE() << joined(args) << "→ " << usage->message;
    return {};
  }
  return std::get<CliOptions>(result);
}

// The arguments to refuse, and the fragments that must all appear in the refusal's message.
struct Refusal {
  std::vector<std::string_view> args;
  std::vector<std::string_view> mentions;
};

// The ASSERT returns from this helper, so the first case that parses skips the rest of its list.
void expectRefusals(const std::vector<Refusal>& cases) {
  for (const auto& c : cases) {
    const auto result = parse(c.args);
    ASSERT_TRUE(std::holds_alternative<UsageError>(result)) << joined(c.args);
    const std::string& message = std::get<UsageError>(result).message;
    expectPrintableLine(message);
    for (const auto mention : c.mentions) {
      EXPECT_NE(message.find(mention), std::string::npos) << message << " / " << mention;
    }
  }
}

TEST(CliOptions, DefaultsMatchTheWindow) {
  const auto options = std::get<CliOptions>(parse({}));
  EXPECT_EQ(options.action, Action::generate);
  EXPECT_EQ(options.length, 30);
  EXPECT_EQ(options.count, 1000);
  EXPECT_EQ(options.kind->kindText, password_texts::gbk::kKindDigitsLetters);
  EXPECT_EQ(options.format, ListFormat::numbered);
  EXPECT_FALSE(options.output);
  EXPECT_FALSE(options.encoding);
  EXPECT_FALSE(options.quiet);
}

// Three spellings of one setting: long options with separate values, long options with '=', and
// short options with attached values and clustered flags; kind and encoding names differ in script
// and case yet must give the same result.
TEST(CliOptions, LongAndShortFormsAgree) {
  const std::vector<std::vector<std::string_view>> spellings = {
      {"--length", "12", "--count", "5", "--kind", "symbols", "--plain", "--output", "a.txt",
       "--encoding", "utf-8", "--quiet"},
      {"--length=12", "--count=5", "--kind=符号", "-p", "-o", "a.txt", "--encoding=UTF8", "-q"},
      {"-l12", "-n", "5", "-k", "SYMBOLS", "-pq", "-oa.txt", "--encoding", "utf8"},
  };
  for (const auto& args : spellings) {
    const auto parsed = parse(args);
    ASSERT_TRUE(std::holds_alternative<CliOptions>(parsed)) << std::get<UsageError>(parsed).message;
    const auto& options = std::get<CliOptions>(parsed);
    EXPECT_EQ(options.length, 12);
    EXPECT_EQ(options.count, 5);
    EXPECT_EQ(options.kind->asciiName, "symbols");
    EXPECT_EQ(options.format, ListFormat::plain);
    EXPECT_EQ(options.output, "a.txt");
    EXPECT_EQ(options.encoding, TextEncoding::utf8);
    EXPECT_TRUE(options.quiet);
  }
}

// Each of a kind's three names must lead to the very same entry of passwordKinds(), compared by
// address.
TEST(CliOptions, EveryKindByEachOfItsNames) {
  for (const auto& kind : passwordKinds()) {
    for (const std::string_view name : {kind.utf8Text, kind.kindText, kind.asciiName}) {
      EXPECT_EQ(findKindByName(name), &kind) << kind.asciiName;
    }
  }
}

// Both ends of each range: length 0, count 2147483647 (the largest 32-bit signed value), threads 0
// and 1024; one past them is refused in the next test.
TEST(CliOptions, RangesAtTheirLimits) {
  const auto options =
      std::get<CliOptions>(parse({"-l", "0", "-n", "2147483647", "--encoding", "gbk", "-j1024"}));
  EXPECT_EQ(options.length, 0);
  EXPECT_EQ(options.threads, 1024U);
  EXPECT_EQ(parsed({"--threads", "0"}).threads, 0U);
  EXPECT_EQ(options.count, 2147483647);
  EXPECT_EQ(options.encoding, TextEncoding::gbk);
  // Given both -h and -V, the action is help.
  EXPECT_EQ(std::get<CliOptions>(parse({"-h", "-V"})).action, Action::help);
  EXPECT_EQ(std::get<CliOptions>(parse({"--version"})).action, Action::version);
}

// Each refusal must name the option as it was written and, where there is one, the value in
// quotes. The last case puts a NUL inside the argument through the sv literal, and the message
// must show it escaped.
TEST(CliOptions, RefusesBadInputNamingTheOptionAndTheValue) {
  expectRefusals({
      {{"--count", "-5"}, {"--count", "'-5'", "out of range"}},
      {{"-n", "-5"}, {"-n", "'-5'", "out of range"}},
      {{"--count", "2147483648"}, {"--count", "2147483648", "out of range"}},
      {{"-n", "abc"}, {"-n", "abc", "whole number"}},
      {{"--length", "12.5"}, {"--length", "12.5", "whole number"}},
      {{"--length", ""}, {"--length", "whole number"}},
      {{"--length", "+5"}, {"--length", "+5"}},
      {{"--count"}, {"--count", "needs a value"}},
      {{"-p", "--coun"}, {"--coun", "needs a value"}},
      {{"-k"}, {"-k", "needs a value"}},
      {{"-pqo"}, {"-o", "needs a value"}},
      {{"--kind", "emoji"}, {"--kind", "emoji", "digits+letters"}},
      {{"--encoding", "latin1"}, {"--encoding", "latin1", "utf-8"}},
      {{"-j", "1025"}, {"-j", "'1025'", "1024"}},
      {{"--threads", "-1"}, {"--threads", "'-1'"}},
      {{"--output="}, {"--output"}},
      {{"--bogus"}, {"unknown option", "'--bogus'"}},
      {{"--bogus=1"}, {"unknown option", "'--bogus=1'"}},
      {{"-x"}, {"unknown option", "'-x'"}},
      {{"-pqx"}, {"unknown option", "'-x'", "-pqx"}},
      {{"-p-"}, {"unknown option", "'-p-'"}},  // the MinGW-w64 runtime stops there without a word
      {{"--plain=yes"}, {"--plain", "takes no value"}},
      {{"--pl=yes"}, {"--pl", "takes no value"}},
      {{"extra"}, {"extra argument", "'extra'"}},
      {{"-p", "-", "-q"}, {"extra argument", "'-'"}},
      {{"-n\0"
        "5"sv},
       {"\\x00"}},
  });
}
// After "--", and after the first operand, nothing is read as an option, and every operand is
// refused as an extra argument.
TEST(CliOptions, DoubleDashEndsTheOptions) {
  EXPECT_EQ(parsed({"-p", "--"}).format, ListFormat::plain);
  EXPECT_EQ(parsed({"--"}).count, 1000);
  expectRefusals({
      {{"--", "-p"}, {"extra argument", "'-p'"}},
      {{"-n", "5", "--", "--count=6"}, {"extra argument", "'--count=6'"}},
      {{"-p", "x", "-q"}, {"extra argument", "'x'"}},  // the first operand ends them too
  });
}

// "-" means standard output, so output stays empty; of a repeated option the last one counts, so
// -o a.txt then -o - ends on standard output.
TEST(CliOptions, DashIsStandardOutputAndTheLastOfARepeatedOptionWins) {
  EXPECT_FALSE(parsed({"-o", "-"}).output);
  EXPECT_FALSE(parsed({"--output=-"}).output);
  EXPECT_FALSE(parsed({"-o", "a.txt", "--output", "-"}).output);
  EXPECT_EQ(parsed({"-o", "-", "-o", "b.txt"}).output, "b.txt");

  const auto options = parsed({"-n", "5", "--count=7", "-l9", "--length", "3", "-k", "digits",
                               "--kind=letters", "--encoding", "utf-8", "--encoding=gbk"});
  EXPECT_EQ(options.count, 7);
  EXPECT_EQ(options.length, 3);
  EXPECT_EQ(options.kind->asciiName, "letters");
  EXPECT_EQ(options.encoding, TextEncoding::gbk);
}

// Unique prefixes of long options are accepted; "--lengthy" is longer than any name and "--=5" has
// an empty name, so neither matches.
TEST(CliOptions, LongOptionsMayBeAbbreviated) {
  const auto options = parsed(
      {"--coun", "5", "--len=8", "--k", "digits", "--pl", "--out", "x", "--enc", "utf8", "--q"});
  EXPECT_EQ(options.count, 5);
  EXPECT_EQ(options.length, 8);
  EXPECT_EQ(options.kind->asciiName, "digits");
  EXPECT_EQ(options.format, ListFormat::plain);
  EXPECT_EQ(options.output, "x");
  EXPECT_EQ(options.encoding, TextEncoding::utf8);
  EXPECT_TRUE(options.quiet);
  EXPECT_EQ(parsed({"--h"}).action, Action::help);
  EXPECT_EQ(parsed({"--vers"}).action, Action::version);
  // A message names the option as it was written.
  expectRefusals({
      {{"--coun", "x"}, {"--coun ", "'x'", "whole number"}},
      {{"--lengthy", "5"}, {"unknown option", "'--lengthy'"}},
      {{"--=5"}, {"unknown option", "'--=5'"}},
  });
}

// A separate value that is one of the tool's own options is refused, so a forgotten value cannot
// swallow the next option; a value attached to its option, or a separate one that is no option of
// the tool, is kept.
TEST(CliOptions, ASeparateValueThatIsAnOptionIsRefused) {
  expectRefusals({
      {{"-o", "--plain"}, {"-o ", "'--plain'", "an option itself"}},
      {{"-o", "-p"}, {"-o ", "'-p'", "an option itself"}},
      {{"--output", "--"}, {"--output ", "'--'", "an option itself"}},
      {{"--out", "--pl"}, {"--out ", "'--pl'", "an option itself"}},
      {{"-n", "--count=5"}, {"-n ", "'--count=5'", "an option itself"}},
      {{"-k", "-qp"}, {"-k ", "'-qp'", "an option itself"}},
      {{"--length", "-V"}, {"--length ", "'-V'", "an option itself"}},
      {{"-pqo", "-h"}, {"-o ", "'-h'", "an option itself"}},
  });
  // Written on to the option, or not an option of ours, a value is taken as it is.
  const std::vector<std::pair<std::vector<std::string_view>, std::string_view>> taken = {
      {{"--output=--plain"}, "--plain"},    {{"-o--plain"}, "--plain"}, {{"-o-p"}, "-p"},
      {{"-o", "--nonsense"}, "--nonsense"}, {{"-o", "-x"}, "-x"},       {{"-o", "-数"}, "-数"},
  };
  for (const auto& [args, output] : taken) {
    EXPECT_EQ(parsed(args).output, output) << joined(args);
  }
}

// Control bytes and bytes outside well-formed UTF-8 appear as \x and two hex digits; \xc2\x9b is
// valid UTF-8 for a C1 control and is escaped byte by byte too.
TEST(CliOptions, MessagesShowTheTextAsGivenWithControlsAndBadBytesEscaped) {
  expectRefusals({
      {{"-数"}, {"unknown option", "'-数'"}},
      {{"-pq数"}, {"unknown option", "'-数'", "'-pq数'"}},
      {{"-\xe6\x95"}, {"unknown option", "'-\\xe6'"}},
      {{"-\xff"}, {"unknown option", "'-\\xff'"}},
      {{"-\x1b"}, {"unknown option", "'-\\x1b'"}},
      {{"-k", "a\x1b[31mb\x07"}, {"-k ", "'a\\x1b[31mb\\x07'"}},
      {{"-k", "数\xe6\x95"}, {"-k ", "'数\\xe6\\x95'"}},
      {{"--encoding",
        "\xc2\x9b"
        "2J"},
       {"--encoding", "'\\xc2\\x9b2J'"}},
      {{"--bogus\x1b]0;x\x07"}, {"unknown option", "'--bogus\\x1b]0;x\\x07'"}},
  });
}

// --exclude=# removes '#' from the symbols "!#", leaving "!"; countGiven stays false because no
// count was written.
TEST(CliOptions, RulesAndFormats) {
  const auto options =
      parsed({"-k", "symbols", "--symbols", "!#", "--exclude=#", "--no-look-alikes", "--each-class",
              "-u", "--stats", "-f", "CSV", "--names", "n.txt"});
  EXPECT_EQ(options.policy->alphabet(), "!");
  EXPECT_TRUE(options.policy->eachClass());
  EXPECT_TRUE(options.policy->unique());
  EXPECT_TRUE(options.stats);
  EXPECT_EQ(options.format, ListFormat::csv);
  EXPECT_EQ(options.names, "n.txt");
  EXPECT_FALSE(options.countGiven);
  // The kind may come after the rules; --plain and --format plain are one.
  EXPECT_EQ(parsed({"--symbols=@", "--kind", "digits+symbols"}).policy->alphabet(), "0123456789@");
  EXPECT_EQ(parsed({"-f", "jsonl", "-p"}).format, ListFormat::plain);
  EXPECT_EQ(parsed({"-p", "--format=numbered"}).format, ListFormat::numbered);
  EXPECT_TRUE(parsed({"-n", "3"}).countGiven);
  // With no rules, the policy's alphabet is the characters of passwordKinds()[3], unchanged.
  EXPECT_EQ(parsed({}).policy->alphabet(), passwordKinds()[3].characters());
  // Refused rules: a letter or non-ASCII character among the symbols, a repeated symbol, symbols
  // for a kind without them, exclusions that leave a class empty (with --no-look-alikes, excluding
  // 2 to 9 empties the digits), --each-class with fewer places than the kind's 3 classes, and
  // --names with a format other than csv.
  expectRefusals({
      {{"-k", "symbols", "--symbols", "!a"}, {"--symbols", "'a'"}},
      {{"-k", "symbols", "--symbols", "!数"}, {"--symbols", "'数'"}},
      {{"-k", "symbols", "--symbols", "!!"}, {"'!'", "more than once"}},
      {{"--symbols", "!"}, {"--symbols", "'digits+letters'"}},
      {{"-k", "digits", "--exclude", "0123456789"}, {"the digits", "take away all", "'digits'"}},
      {{"-k", "digits+letters", "--no-look-alikes", "--exclude", "23456789"}, {"the digits"}},
      {{"-k", "digits+letters+symbols", "--each-class", "-l", "2"}, {"--each-class", "3"}},
      {{"--format", "xml"}, {"--format", "'xml'", "jsonl"}},
      {{"--names", "n.txt"}, {"--names", "csv"}},
      {{"-p", "--names", "n.txt"}, {"--names", "csv"}},
  });
}

TEST(CliOptions, HelpNamesEveryExitCodeAndTheConventions) {
  const std::string help = helpText();
  // A line counts when it begins with start and contains words; an empty start matches any line.
  const auto hasLine = [&](std::string_view start, std::string_view words) {
    std::size_t at = 0;
    while (at < help.size()) {
      const std::size_t end = help.find('\n', at);
      const std::string_view line = std::string_view(help).substr(at, end - at);
      if (line.starts_with(start) && line.find(words) != std::string_view::npos) {
        return true;
      }
      // The last line has no newline: find gives npos, substr takes the rest, and at jumps to the
      // end to stop the loop.
      at = end == std::string::npos ? help.size() : end + 1;
    }
    return false;
  };
  EXPECT_TRUE(hasLine("  0 ", "success"));
  EXPECT_TRUE(hasLine("  1 ", "standard output could not be written"));
  EXPECT_TRUE(hasLine("  1 ", "secure random number"));
  EXPECT_TRUE(hasLine("  2 ", "option"));
  EXPECT_TRUE(hasLine("  255 ", "out of memory"));
  EXPECT_TRUE(hasLine("  --  ", "the end of the options"));
  EXPECT_TRUE(hasLine("", "-o - is standard output too"));
  EXPECT_TRUE(hasLine("", "the last one counts"));
  for (const std::string_view option :
       {"--symbols", "--exclude", "--no-look-alikes", "--each-class", "--unique", "--stats",
        "--format", "--names"}) {
    EXPECT_TRUE(hasLine("", option)) << option;
  }
  // The look-alike characters must appear in the help exactly as written here.
  EXPECT_TRUE(hasLine("", "O 0 o I l 1 |"));
}

}  // namespace
}  // namespace qinghe::cli
