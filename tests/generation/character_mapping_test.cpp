#include "generation/character_mapping.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "generation/password_kinds.h"
#include "generation/random_source.h"

namespace qinghe {
namespace {

// Every byte value, several times, in an order that mixes accepted and dropped ones.
std::vector<std::uint8_t> allByteValues(std::size_t repeats) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t r = 0; r < repeats; ++r) {
    for (std::uint32_t b = 0; b < 256; ++b) {
      bytes.push_back(static_cast<std::uint8_t>((b * 167U + r * 13U) % 256U));
    }
  }
  return bytes;
}

TEST(CharacterMapping, DropsTheBytesAboveTheLargestMultipleAndMapsTheRestByRemainder) {
  const std::string_view digits = "0123456789";  // 250 of the 256 byte values are kept
  const CharacterMapping mapping(digits);
  const std::vector<std::uint8_t> bytes = {0, 9, 10, 249, 250, 255, 123};
  std::array<char, 8> out{};
  const auto done = mapping.map(bytes, out);
  EXPECT_EQ(done.bytesUsed, bytes.size());
  EXPECT_EQ(std::string(out.data(), done.written), "09093");
}

// The vector steps and the byte-by-byte loop agree on every alphabet, for outputs that end
// before the bytes, with the bytes, and in the middle of a vector step.
TEST(CharacterMapping, WideStepsGiveWhatOneByteAtATimeGives) {
  const std::vector<std::uint8_t> bytes = allByteValues(9);
  std::vector<std::string> alphabets;
  for (const auto& kind : passwordKinds()) {
    alphabets.emplace_back(kind.characters());
  }
  alphabets.emplace_back("ab");  // a size that divides 256: nothing is dropped
  for (const auto& alphabet : alphabets) {
    const CharacterMapping mapping(alphabet);
    for (const std::size_t room : {std::size_t{1}, std::size_t{63}, std::size_t{64},
                                   std::size_t{100}, std::size_t{1500}, std::size_t{4000}}) {
      std::vector<char> wide(room);
      std::vector<char> narrow(room);
      const auto a = mapping.map(bytes, wide);
      const auto b = mapping.mapByteByByte(bytes, narrow);
      ASSERT_EQ(a.written, b.written) << alphabet << " room " << room;
      EXPECT_EQ(a.bytesUsed, b.bytesUsed) << alphabet << " room " << room;
      EXPECT_EQ(std::string(wide.data(), a.written), std::string(narrow.data(), b.written))
          << alphabet << " room " << room;
    }
  }
  RecordProperty("vectorised", CharacterMapping::vectorised() ? "yes" : "no");
}

// From the system's bytes, every character of the full alphabet comes up about as often.
TEST(CharacterMapping, EveryCharacterEquallyLikely) {
  const std::string_view alphabet = passwordKinds()[4].characters();
  ASSERT_EQ(alphabet.size(), 95U);
  std::vector<std::uint8_t> bytes(std::size_t{1} << 22U);
  fillSecureRandomBytes(bytes);
  std::vector<char> out(bytes.size());
  const auto done = CharacterMapping(alphabet).map(bytes, out);
  std::array<double, 256> seen{};
  for (std::size_t i = 0; i < done.written; ++i) {
    seen[static_cast<unsigned char>(out[i])] += 1;
  }
  // Chi-square with 94 degrees of freedom: above 180 by chance about once in four million runs;
  // keeping all 256 byte values (the first 66 characters favoured) gives over 100,000 here.
  const double expected = static_cast<double>(done.written) / 95.0;
  double chiSquare = 0;
  for (const char c : alphabet) {
    const double d = seen[static_cast<unsigned char>(c)] - expected;
    chiSquare += d * d / expected;
  }
  EXPECT_LT(chiSquare, 180.0);
}

}  // namespace
}  // namespace qinghe
