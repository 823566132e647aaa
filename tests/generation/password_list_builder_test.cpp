/*
 * Checks how PasswordListBuilder turns draws from a RandomSource into a list of passwords, one per
 * CRLF-ended line, and, when numbered, prefixed with "Id", the ordinal and ten spaces and wrapped
 * in the kind's password mark. ScriptedRandomSource hands out known values and records the bound
 * of every draw, so tests can trace characters and prove that no draw happened. SecureRandomSource
 * serves where only layout or alphabet matters. Split runs on several threads, or with no spare
 * thread, must reproduce the one-thread bytes exactly, and failures, oversized lists and progress
 * must reach the caller.
 */
#include "generation/password_list_builder.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <string>

#include "generation/out_of_memory.h"
#include "generation/password_texts.h"
#include "tests/support/no_spare_threads.h"
#include "tests/support/scripted_random_source.h"

namespace qinghe {
namespace {

using testing::ScriptedRandomSource;
namespace kinds = password_texts::gbk;

// The kind is named by its GBK text, so the builder must recognise the name itself; an unknown
// name yields an empty list.
std::string build(RandomSource& source, std::int32_t length, std::int32_t count,
                  std::string_view kindText, bool numbered) {
  const ReportText list =
      PasswordListBuilder(source).buildPasswordList(length, count, GbkText(kindText), numbered);
  return std::string(list.bytes());
}

TEST(PasswordListBuilder, MapsScriptedPositionsToTheKindsCharacters) {
  // Positions counted from 1 within the whole alphabet; the source hands out offsets from the
  // kind's first position.
  struct Case {
    std::string_view kind;
    std::vector<std::uint32_t> offsets;
    // Every draw must be asked for below the size of the kind's whole alphabet, e.g. 10 for digits
    // and 95 for all characters.
    std::uint32_t bound;
    std::string_view password;
  };
  const Case cases[] = {
      {kinds::kKindDigits, {1, 7, 4, 0, 9}, 10, "17409"},       // positions 2 8 5 1 10
      {kinds::kKindLetters, {41, 7, 42, 32, 33}, 52, "udVQq"},  // positions 52 18 53 43 44
      {kinds::kKindSymbols, {0, 31, 32, 5, 20}, 33, "!& '@"},
      {kinds::kKindDigitsSymbols, {0, 10, 42, 41, 9}, 43, "0! &9"},
      {kinds::kKindLettersSymbols, {0, 51, 52, 84, 83}, 85, "Az! &"},
      {kinds::kKindDigitsLetters, {0, 9, 10, 61, 36}, 62, "09AzN"},
      {kinds::kKindDigitsLettersSymbols, {0, 61, 62, 94, 93}, 95, "0z! &"},
  };
  for (const auto& c : cases) {
    ScriptedRandomSource source(c.offsets);
    // One unnumbered password of five characters: five draws, then CRLF and nothing else.
    EXPECT_EQ(build(source, 5, 1, c.kind, false), std::string(c.password) + "\r\n");
    // Exactly one draw per character, each over the whole kind.
    EXPECT_EQ(source.bounds(), std::vector<std::uint32_t>(5, c.bound));
  }
}

TEST(PasswordListBuilder, WritesPlainAndNumberedLines) {
  ScriptedRandomSource source({1, 7, 4, 0, 9});
  // Fifteen draws from a five-value script give three equal lines, so the script's values are
  // handed out again in order for each password.
  EXPECT_EQ(build(source, 5, 3, kinds::kKindDigits, false), "17409\r\n17409\r\n17409\r\n");

  ScriptedRandomSource numberedSource({1, 7, 4, 0, 9});
  const std::string list = build(numberedSource, 5, 10, kinds::kKindDigits, true);
  const std::string mark(kinds::kPasswordMark);
  EXPECT_TRUE(list.starts_with("Id1          " + mark + "17409" + mark + "\r\n"));
  // Four bytes of "Id10", ten spaces, five digits and CRLF make 21, so the 25 bytes leave two
  // marks of two bytes each.
  const std::string tenth = "Id10          " + mark + "17409" + mark + "\r\n";
  EXPECT_EQ(tenth.size(), 25U);
  EXPECT_TRUE(list.ends_with(tenth));
}

TEST(PasswordListBuilder, EmptyPasswordsForLengthBelowOne) {
  // Zero, negative and the most negative length all still write a line per password, with nothing
  // between the marks.
  for (const std::int32_t length : {0, -1, std::numeric_limits<std::int32_t>::min()}) {
    ScriptedRandomSource source;
    const std::string mark(kinds::kPasswordMark);
    EXPECT_EQ(build(source, length, 2, kinds::kKindDigits, false), "\r\n\r\n");
    EXPECT_EQ(build(source, length, 2, kinds::kKindDigits, true),
              "Id1          " + mark + mark + "\r\nId2          " + mark + mark + "\r\n");
    // An empty password needs no draw at all.
    EXPECT_TRUE(source.bounds().empty());
  }
}

TEST(PasswordListBuilder, NoLinesForAnUnknownKindOrACountBelowOne) {
  struct Case {
    std::string_view kind;
    std::int32_t count;
  };
  const std::string digitsWithSpace = std::string(kinds::kKindDigits) + " ";
  // A trailing space and the English name are not kind texts, and a count of zero or below writes
  // no lines in either layout.
  const Case cases[] = {
      {"", 5},
      {digitsWithSpace, 5},
      {"digits", 5},  // only the Chinese names are kind texts
      {kinds::kKindDigits, 0},
      {kinds::kKindDigits, -5},
      {kinds::kKindDigits, std::numeric_limits<std::int32_t>::min()},
  };
  for (const auto& c : cases) {
    for (const bool numbered : {false, true}) {
      ScriptedRandomSource source;
      EXPECT_EQ(build(source, 5, c.count, c.kind, numbered), "") << c.kind << " " << c.count;
      EXPECT_TRUE(source.bounds().empty());
    }
  }
}

// Every line in order, its ordinal and marks in place, and the size known in advance exact,
// across the counts where the ordinals gain a digit.
TEST(PasswordListBuilder, SizeAndLinesAcrossOrdinalWidths) {
  for (const TextEncoding encoding : {TextEncoding::gbk, TextEncoding::utf8}) {
    const std::string mark(encoding == TextEncoding::gbk ? password_texts::gbk::kPasswordMark
                                                         : password_texts::utf8::kPasswordMark);
    for (const std::int32_t count : {1, 9, 10, 99, 100, 999, 1000, 1001, 10000}) {
      for (const bool numbered : {false, true}) {
        SecureRandomSource source;
        ListOptions options;
        options.encoding = encoding;
        // Room kept in front of the list for a header; the parsing below shows it is not part of
        // bytes().
        options.headerRoom = 17;
        const ReportText list = PasswordListBuilder(source).buildPasswordList(
            7, count, &passwordKinds()[0], numbered, options);
        // listSize, worked out without building, must equal the built size exactly at every count
        // where the ordinals gain a digit.
        ASSERT_EQ(list.size(), PasswordListBuilder::listSize(7, count, numbered, encoding));
        EXPECT_EQ(list.frontRoom(), 17U);

        std::string_view rest = list.bytes();
        for (std::int32_t ordinal = 1; ordinal <= count; ++ordinal) {
          const std::string prefix =
              numbered ? "Id" + std::to_string(ordinal) + "          " + mark : "";
          const std::string suffix = numbered ? mark + "\r\n" : "\r\n";
          ASSERT_TRUE(rest.starts_with(prefix)) << ordinal;
          rest.remove_prefix(prefix.size());
          const std::string_view password = rest.substr(0, 7);
          ASSERT_EQ(password.find_first_not_of("0123456789"), std::string_view::npos) << ordinal;
          rest.remove_prefix(7);
          ASSERT_TRUE(rest.starts_with(suffix)) << ordinal;
          rest.remove_prefix(suffix.size());
        }
        EXPECT_TRUE(rest.empty());
      }
    }
  }
}

// Ranges on several threads give exactly the bytes one thread gives, wherever the ranges split
// and whatever the ordinals' widths; a count that does not divide evenly included.
TEST(PasswordListBuilder, ThreadsBuildTheLayoutOfOneThreadByteForByte) {
  // An odd-length script makes each range's first draw land at a different point in the script, so
  // an offset error shows up in the bytes.
  const std::vector<std::uint32_t> script = {3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8, 9, 7, 9, 3, 2};
  for (const std::int32_t count : {1, 2, 9, 10, 11, 99, 100, 101, 999, 1000, 1001, 10007}) {
    for (const bool numbered : {false, true}) {
      ScriptedRandomSource alone(script);
      ListOptions oneThread;
      oneThread.threads = 1;
      oneThread.headerRoom = 5;
      const ReportText expected = PasswordListBuilder(alone).buildPasswordList(
          7, count, &passwordKinds()[0], numbered, oneThread);
      for (const unsigned threads : {2U, 3U, 7U}) {
        ScriptedRandomSource split(script);
        ListOptions options = oneThread;
        options.threads = threads;
        std::int64_t lastDone = 0;
        // Progress from the split run must end at the full count.
        options.progress = [&](std::int64_t done, std::int64_t) { lastDone = done; };
        const ReportText list = PasswordListBuilder(split).buildPasswordList(
            7, count, &passwordKinds()[0], numbered, options);
        ASSERT_EQ(list.bytes(), expected.bytes())
            << count << (numbered ? " numbered" : " plain") << " on " << threads << " threads";
        EXPECT_EQ(list.frontRoom(), 5U);
        EXPECT_EQ(lastDone, count);
      }
    }
  }
}

// Where the system has no thread to spare, the calling thread builds every range: the same bytes,
// not a failure.
TEST(PasswordListBuilder, WithoutASpareThreadTheCallerBuildsTheSameList) {
  // Where the guard cannot stop threads from starting, nothing is checked.
  if (!testing::NoSpareThreads::kAvailable) {
    GTEST_SKIP() << "no way to keep threads from starting here";
  }
  const std::vector<std::uint32_t> script = {2, 7, 1, 8, 2, 8, 1, 8, 2, 8, 4, 5, 9};
  for (const bool numbered : {false, true}) {
    ScriptedRandomSource alone(script);
    ListOptions oneThread;
    oneThread.threads = 1;
    const ReportText expected = PasswordListBuilder(alone).buildPasswordList(
        9, 10007, &passwordKinds()[4], numbered, oneThread);
    ScriptedRandomSource split(script);
    ListOptions options;
    options.threads = 3;
    std::int64_t lastDone = 0;
    options.progress = [&](std::int64_t done, std::int64_t) { lastDone = done; };
    // The guard lasts until the end of this iteration, so every thread start during the build
    // below is blocked.
    [[maybe_unused]] const testing::NoSpareThreads noThreads;
    const ReportText list = PasswordListBuilder(split).buildPasswordList(
        9, 10007, &passwordKinds()[4], numbered, options);
    // EXPECT_TRUE keeps a failure from printing both lists of 10007 lines.
    EXPECT_TRUE(list.bytes() == expected.bytes()) << (numbered ? "numbered" : "plain");
    EXPECT_EQ(lastDone, 10007);
  }
}

// A failure of the system's generator on another thread reaches the caller.
TEST(PasswordListBuilder, AFailureOnAnotherThreadIsThrownToTheCaller) {
  // The source handed to the builder never fails, but each source it gives out for a range throws
  // on its first draw. The failure can therefore only come from a split range, and it must reach
  // the caller as RandomSourceFailure.
  class FailsAfterSplitting final : public RandomSource {
   public:
    explicit FailsAfterSplitting(bool fails) : fails_(fails) {}
    void drawBelow(std::uint32_t /*bound*/, std::span<std::uint32_t> out) override {
      if (fails_) {
        throw RandomSourceFailure();
      }
      std::fill(out.begin(), out.end(), 0U);
    }
    std::unique_ptr<RandomSource> sourceForRange(std::uint64_t /*firstDraw*/) override {
      return std::make_unique<FailsAfterSplitting>(true);
    }

   private:
    bool fails_;
  };
  FailsAfterSplitting source(false);
  ListOptions options;
  options.threads = 2;
  EXPECT_THROW((void)PasswordListBuilder(source).buildPasswordList(3, 10, &passwordKinds()[0],
                                                                   false, options),
               RandomSourceFailure);
}

TEST(PasswordListBuilder, EachKindUsesAllOfItsCharactersAndNoOther) {
  SecureRandomSource source;
  for (const auto& kind : passwordKinds()) {
    // A length of 1000 times 10 gives 10,000 draws per kind; the chance that one of 95 characters
    // never appears is about 95 * (94/95)^10000, far below any test noise.
    const ReportText list = PasswordListBuilder(source).buildPasswordList(1000, 10, &kind, false);
    std::set<char> seen;
    for (const char c : list.bytes()) {
      // Unnumbered lines hold only passwords and CRLF, so everything else must be a password
      // character.
      if (c != '\r' && c != '\n') {
        seen.insert(c);
      }
    }
    const std::string_view expected = kind.characters();
    EXPECT_EQ(seen, std::set<char>(expected.begin(), expected.end())) << kind.asciiName;
  }
}

TEST(PasswordListBuilder, ALimitBeyondMemoryIsReportedWithItsSizeBeforeAnyDraw) {
  ScriptedRandomSource source;
  const std::int32_t most = std::numeric_limits<std::int32_t>::max();
  // The expected size comes from listSize, which returns 64 bits, for the largest length and
  // count.
  const std::uint64_t size = PasswordListBuilder::listSize(most, most, true, TextEncoding::gbk);
  try {
    (void)PasswordListBuilder(source).buildPasswordList(most, most, &passwordKinds()[0], true);
    FAIL() << "a list of " << size << " bytes was built";
  } catch (const OutOfMemory& failure) {
    EXPECT_EQ(failure.bytes(), size);
  }
  // The size is refused before the first draw.
  EXPECT_TRUE(source.bounds().empty());
}

TEST(PasswordListBuilder, ReportsProgressUpToTheCount) {
  SecureRandomSource source;
  std::vector<std::int64_t> reports;
  ListOptions options;
  options.progress = [&](std::int64_t done, std::int64_t total) {
    // The total passed along is always the requested count, while done grows toward it.
    EXPECT_EQ(total, 200000);
    reports.push_back(done);
  };
  (void)PasswordListBuilder(source).buildPasswordList(1, 200000, &passwordKinds()[0], false,
                                                      options);
  ASSERT_FALSE(reports.empty());
  EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
  EXPECT_EQ(reports.back(), 200000);
}

}  // namespace
}  // namespace qinghe
