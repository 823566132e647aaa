#include "generation/password_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/scripted_random_source.h"

namespace qinghe {
namespace {

using testing::ScriptedRandomSource;

const std::vector<std::uint32_t> kScript = {3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8, 9, 7, 9, 3, 2, 3};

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
      EXPECT_TRUE(streamed == expected) << threads << " threads, numbered " << numbered;
    }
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

TEST(PasswordStream, NoLinesGiveNoBlocks) {
  ScriptedRandomSource source(kScript);
  int calls = 0;
  EXPECT_TRUE(streamPasswordList(source, 30, 0, passwordKinds()[5], false, {},
                                 [&](std::string_view /*block*/) { return ++calls > 0; }));
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace qinghe
