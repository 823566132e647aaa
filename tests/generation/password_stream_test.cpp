/*
 * Checks that streamPasswordList, which hands a password list to a sink block by block, yields the
 * same bytes as PasswordListBuilder::buildPasswordList for the same source, length, count and
 * kind. Expected lists come from a fresh scripted source on one thread; streamed lists vary the
 * thread count and whether lines are numbered. The sink's return value controls delivery: false
 * stops it and makes the stream return false. A failure thrown by a source split off with
 * sourceForRange reaches the caller. The unique and rule tests check content rather than exact
 * bytes.
 */
#include "generation/password_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/no_spare_threads.h"
#include "tests/support/scripted_random_source.h"

namespace qinghe {
namespace {

using testing::ScriptedRandomSource;

const std::vector<std::uint32_t> kScript = {3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8, 9, 7, 9, 3, 2, 3};

// Reference list: the whole-list builder on one thread with a fresh copy of the script, so every
// comparison starts from the same draws.
std::string builtAlone(std::int32_t length, std::int32_t count, bool numbered) {
  ScriptedRandomSource source(kScript);
  ListOptions options;
  options.threads = 1;
  const ReportText list = PasswordListBuilder(source).buildPasswordList(
      length, count, &passwordKinds()[5], numbered, options);
  return std::string(list.bytes());
}

// Blocks of about a megabyte: 100,003 lines of 32 bytes are four blocks, the last one short.
TEST(PasswordStream, ManyBlocksOnAnyNumberOfThreadsAreTheListInOrder) {
  for (const bool numbered : {false, true}) {
    const std::string expected = builtAlone(30, 100003, numbered);
    for (const unsigned threads : {1U, 2U, 3U}) {
      ScriptedRandomSource source(kScript);
      ListOptions options;
      options.threads = threads;
      std::int64_t lastProgress = 0;
      // Progress must rise strictly on every call and always report the full count as total; the
      // last value is checked to equal that count.
      options.progress = [&](std::int64_t done, std::int64_t total) {
        EXPECT_EQ(total, 100003);
        EXPECT_GT(done, lastProgress);
        lastProgress = done;
      };
      std::string streamed;
      std::size_t blocks = 0;
      ASSERT_TRUE(streamPasswordList(source, 30, 100003, passwordKinds()[5], numbered, options,
                                     [&](std::string_view block) {
                                       ++blocks;
                                       streamed += block;
                                       return true;
                                     }));
      EXPECT_GE(blocks, 4U);
      EXPECT_EQ(lastProgress, 100003);
      ASSERT_EQ(streamed.size(), expected.size()) << threads << " threads";
      // Sizes are asserted first so that a mismatch is reported without comparing or printing two
      // multi-megabyte strings.
      EXPECT_TRUE(streamed == expected) << threads << " threads, numbered " << numbered;
    }
  }
}

// Where the system has no thread to spare, the calling thread builds every block in turn.
TEST(PasswordStream, WithoutASpareThreadTheCallerStreamsTheSameList) {
  if (!testing::NoSpareThreads::kAvailable) {
    GTEST_SKIP() << "no way to keep threads from starting here";
  }
  for (const bool numbered : {false, true}) {
    const std::string expected = builtAlone(30, 100003, numbered);
    ScriptedRandomSource source(kScript);
    ListOptions options;
    options.threads = 3;
    std::string streamed;
    // The guard lives until the end of this loop pass, so the stream below, asked for 3 threads,
    // has none to start.
    [[maybe_unused]] const testing::NoSpareThreads noThreads;
    ASSERT_TRUE(streamPasswordList(source, 30, 100003, passwordKinds()[5], numbered, options,
                                   [&](std::string_view block) {
                                     streamed += block;
                                     return true;
                                   }));
    EXPECT_TRUE(streamed == expected) << "numbered " << numbered;
  }
}

TEST(PasswordStream, ASinkThatStopsGetsNoMoreBlocks) {
  for (const unsigned threads : {1U, 2U}) {
    ScriptedRandomSource source(kScript);
    ListOptions options;
    options.threads = threads;
    int calls = 0;
    EXPECT_FALSE(streamPasswordList(source, 30, 1000000, passwordKinds()[5], false, options,
                                    [&](std::string_view /*block*/) { return ++calls < 2; }));
    EXPECT_EQ(calls, 2) << threads << " threads";
  }
}

TEST(PasswordStream, AFailureOnABuildingThreadReachesTheCaller) {
  class FailsWhenSplit final : public RandomSource {
   public:
    // Every draw throws, on the caller's source and on each split-off one, so the failure can
    // arise on a building thread.
    void drawBelow(std::uint32_t /*bound*/, std::span<std::uint32_t> /*out*/) override {
      throw RandomSourceFailure();
    }
    std::unique_ptr<RandomSource> sourceForRange(std::uint64_t /*firstDraw*/) override {
      return std::make_unique<FailsWhenSplit>();
    }
  };
  FailsWhenSplit source;
  ListOptions options;
  options.threads = 2;
  int calls = 0;
  EXPECT_THROW((void)streamPasswordList(source, 30, 1000000, passwordKinds()[5], false, options,
                                        [&](std::string_view /*block*/) { return ++calls > 0; }),
               RandomSourceFailure);
  EXPECT_EQ(calls, 0);
}

// Draws that look random but are a function of their number, so that ranges split off at a draw
// give what one source gives there; for lists that draw passwords again.
class NumberedDrawsSource final : public RandomSource {
 public:
  void drawBelow(std::uint32_t bound, std::span<std::uint32_t> out) override {
    for (auto& value : out) {
      // next_ is incremented before use, so draw k of a source (counting from 0) uses number k+1.
      // A range made with firstDraw = k starts from next_ = k and so gives that same value.
      std::uint64_t x = 0x9e3779b97f4a7c15ULL * ++next_;
      x = (x ^ (x >> 31U)) * 0xbf58476d1ce4e5b9ULL;
      // The remainder keeps each value below bound, as drawBelow requires.
      value = static_cast<std::uint32_t>((x ^ (x >> 29U)) % bound);
    }
  }
  // Only the starting number is carried over, so a range's draws depend on nothing but their
  // position.
  std::unique_ptr<RandomSource> sourceForRange(std::uint64_t firstDraw) override {
    auto range = std::make_unique<NumberedDrawsSource>();
    range->next_ = firstDraw;
    return range;
  }

 private:
  std::uint64_t next_ = 0;
};

// A unique batch as large as the rules allow holds every password once, and the same batch on
// any number of threads, streamed or built whole: a repeat is drawn again in order, whatever
// the timing.
TEST(PasswordStream, AUniqueListIsEveryPossiblePasswordOnceOnAnyThreads) {
  PolicyRules rules;
  rules.unique = true;
  rules.excluded = "789";
  const PasswordPolicy policy = std::get<PasswordPolicy>(
      PasswordPolicy::withRules(passwordKinds()[0], rules));  // digits 0 to 6
  // 16,807 passwords fill every combination of 5 places over 7 digits, so every draw after the
  // first few is likely a repeat that must be drawn again.
  const std::int32_t count = 7 * 7 * 7 * 7 * 7;               // every password of 5
  std::string first;
  for (const unsigned threads : {1U, 2U, 3U}) {
    for (const bool whole : {false, true}) {
      NumberedDrawsSource source;
      ListOptions options;
      options.threads = threads;
      std::string list;
      if (whole) {
        list = std::string(PasswordListBuilder(source)
                               .buildPasswordList(5, count, policy, false, options)
                               .bytes());
      } else {
        ASSERT_TRUE(streamPasswordList(source, 5, count, policy, false, options,
                                       [&](std::string_view block) {
                                         list += block;
                                         return true;
                                       }));
      }
      std::vector<std::string> passwords;
      // Each line is 7 bytes: 5 password characters followed by the 2-byte line end.
      for (std::size_t at = 0; at < list.size(); at += 7) {
        passwords.push_back(list.substr(at, 5));
      }
      std::sort(passwords.begin(), passwords.end());
      ASSERT_EQ(passwords.size(), static_cast<std::size_t>(count));
      EXPECT_EQ(passwords.front(), "00000");
      EXPECT_EQ(passwords.back(), "66666");
      // After sorting, equal neighbours would be duplicates. None, together with exactly 16,807
      // entries running from 00000 to 66666, means every possible password appears once.
      EXPECT_EQ(std::adjacent_find(passwords.begin(), passwords.end()), passwords.end());
      // The first layout (one thread, streamed) becomes the reference that every other thread
      // count and build path must match byte for byte.
      if (first.empty()) {
        first = list;
      }
      EXPECT_TRUE(list == first) << threads << " threads, built whole " << whole;
    }
  }
}

// Numbered lines and passwords longer than the scratch take the same paths of the rules.
TEST(PasswordStream, RulesHoldInEveryLayout) {
  PolicyRules rules;
  // Both symbols need escaping in C++ source, which is why they are written this way.
  rules.symbols = "\\\"";  // a backslash and a quote
  rules.eachClass = true;
  rules.unique = true;
  const PasswordPolicy policy = std::get<PasswordPolicy>(
      PasswordPolicy::withRules(passwordKinds()[4], rules));  // digits, letters and symbols
  for (const std::int32_t length : {3, 20000}) {
    for (const bool numbered : {false, true}) {
      // Real randomness, so the test checks rules, length, alphabet and uniqueness rather than
      // exact bytes.
      SecureRandomSource source;
      ListOptions options;
      options.threads = 2;
      options.encoding = TextEncoding::utf8;
      const std::int32_t count = length == 3 ? 6000 : 20;  // of 6,240 possible at 3
      const ReportText list =
          PasswordListBuilder(source).buildPasswordList(length, count, policy, numbered, options);
      std::vector<std::string> passwords;
      std::string_view rest = list.bytes();
      while (!rest.empty()) {
        std::string_view line = rest.substr(0, rest.find("\r\n"));
        // The 2 extra bytes skip the CR LF that ends each line.
        rest.remove_prefix(line.size() + 2);
        if (numbered) {
          // "●" is 3 bytes in UTF-8, so the +3 moves past the marker to the password.
          line.remove_prefix(line.find("●") + 3);
          line.remove_suffix(3);
        }
        ASSERT_EQ(line.size(), static_cast<std::size_t>(length));
        ASSERT_TRUE(policy.meetsClasses(line)) << line;
        ASSERT_EQ(line.find_first_not_of(policy.alphabet()), std::string_view::npos);
        passwords.emplace_back(line);
      }
      ASSERT_EQ(passwords.size(), static_cast<std::size_t>(count));
      std::sort(passwords.begin(), passwords.end());
      EXPECT_EQ(std::adjacent_find(passwords.begin(), passwords.end()), passwords.end());
    }
  }
}

// A count of zero must still succeed, but without ever calling the sink, not even with an empty
// block.
TEST(PasswordStream, NoLinesGiveNoBlocks) {
  ScriptedRandomSource source(kScript);
  int calls = 0;
  // Default-constructed options, so thread count and progress take whatever ListOptions sets by
  // default.
  EXPECT_TRUE(streamPasswordList(source, 30, 0, passwordKinds()[5], false, {},
                                 [&](std::string_view /*block*/) { return ++calls > 0; }));
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace qinghe
