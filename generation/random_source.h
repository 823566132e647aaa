#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "generation/character_mapping.h"

namespace qinghe {

// Where the characters of a password come from. The program always uses SecureRandomSource;
// tests hand the builder a scripted one.
class RandomSource {
 public:
  RandomSource() = default;
  RandomSource(const RandomSource&) = delete;
  RandomSource& operator=(const RandomSource&) = delete;
  virtual ~RandomSource() = default;

  // Fills out with independent draws from 0 to bound - 1, every value equally likely.
  // bound is at least 1.
  virtual void drawBelow(std::uint32_t bound, std::span<std::uint32_t> out) = 0;

  // Fills out with characters of `characters` (1 to 256 of them), one draw of drawBelow's kind
  // per character, left to right. A source may do this faster than draw by draw.
  virtual void fillFromCharacters(std::string_view characters, std::span<char> out);

  // A source of its own for another thread, which will make the draws of a list that follow
  // draw number firstDraw; nullptr when this source cannot be split (the list is then built on
  // one thread). A secure source gives a new, independent secure source.
  virtual std::unique_ptr<RandomSource> sourceForRange(std::uint64_t firstDraw);

  // A value of the closed range between the two bounds, every value equally likely. A bound
  // below 0 counts as 0, the bounds may come in either order, equal bounds give that bound
  // without a draw, and the span is at most 2147483646.
  std::int32_t randomInRange(std::int32_t first, std::int32_t second);
};

// Draws from the operating system's cryptographically secure generator (or a maintained
// library's generator that it seeds), read in large blocks so that a draw costs nanoseconds.
class SecureRandomSource final : public RandomSource {
 public:
  SecureRandomSource();
  ~SecureRandomSource() override;

  void drawBelow(std::uint32_t bound, std::span<std::uint32_t> out) override;
  void fillFromCharacters(std::string_view characters, std::span<char> out) override;
  std::unique_ptr<RandomSource> sourceForRange(std::uint64_t firstDraw) override;

 private:
  std::uint8_t nextByte();
  std::uint32_t nextWord();
  void refill();
  void prepareByteTable(std::uint32_t bound);

  static constexpr std::size_t kBlockSize = std::size_t{64} * 1024;
  static constexpr std::uint8_t kRejected = 0xFF;

  // Filled before its first use (used_ starts at the end).
  std::uint8_t block_[kBlockSize];  // NOLINT(cppcoreguidelines-pro-type-member-init)
  std::size_t used_ = kBlockSize;
  // For bounds up to 255: byte value -> draw, or kRejected for the bytes above the largest
  // multiple of bound, which would favour the low draws.
  std::uint32_t tableBound_ = 0;
  std::uint8_t byteTable_[256] = {};
  // The same for the characters of the last alphabet.
  std::optional<CharacterMapping> mapping_;
};

// The platform's secure generator gave no bytes. Nothing can be generated safely after it, so
// every program ends with a message. Carries no text of its own: building one could itself fail
// for want of memory, and an exception thrown while another is handled aborts the process.
class RandomSourceFailure : public std::exception {
 public:
  [[nodiscard]] const char* what() const noexcept override {
    return "the secure random generator failed";
  }
};

// Fills bytes from the platform's secure generator; throws RandomSourceFailure when it fails.
// One small file per platform provides it.
void fillSecureRandomBytes(std::span<std::uint8_t> bytes);

// Clears memory that held random bytes or passwords, in a way the compiler cannot leave out as
// a store nobody reads. From the same platform file.
void wipeSecret(void* data, std::size_t size) noexcept;

}  // namespace qinghe
