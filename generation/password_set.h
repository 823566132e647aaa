#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_set>

#include "generation/password_policy.h"

namespace qinghe {

// What proves that the passwords of a batch differ: a key per password admitted, and nothing of
// the passwords besides.
//
// Where every password of the length has a number below 2^64 (alphabet size ^ length, as for 8
// digits and letters, about 2^47.6), the key is that number in base alphabet-size, scrambled by
// a bijection on its W bits: keys are equal exactly when passwords are, and no answer is ever
// wrong. The key's top bits pick a place in a table of 2^q places; where the other W - q bits
// fit in 24, a place holds them in 4 bytes with how far the key stands from its place (linear
// probing), 5 to 11 bytes per password; where a bitmap of all 2^W keys is no larger, a bit per
// key is all there is.
//
// Longer passwords are hashed: 7 bytes at a time as the coefficients of a polynomial over the
// field of the prime 2^61 - 1, evaluated at a point drawn from the secure generator, then
// scrambled to 64 bits, in a table of 8-byte keys (about 11.5 bytes per password). Two different
// passwords of m pieces get the same value only when the point is a root of their difference, a
// nonzero polynomial of degree below m: at most m - 1 of the 2^61 - 1 points. A batch of n
// passwords of 100 characters (m = 15) so holds two different passwords of equal key with a
// chance of at most n^2 / 2 * 14 / (2^61 - 1), about 3e-4 for ten million. Such a false "already
// there" only has the later password drawn again: the batch agrees with one of the exact rule
// except with that chance, so no test of it can tell them apart by more. (Passwords this long
// are at least 2^64 to choose from: real repeats are as rare.)
class PasswordSet {
 public:
  // Room for `count` passwords of this length under the policy's alphabet.
  PasswordSet(const PasswordPolicy& policy, std::int32_t length, std::int64_t count);
  ~PasswordSet();
  PasswordSet(const PasswordSet&) = delete;
  PasswordSet& operator=(const PasswordSet&) = delete;

  // The key of a password of the alphabet's characters; may be called on any thread.
  [[nodiscard]] std::uint64_t keyOf(std::string_view password) const;
  // Asks the processor for the key's place, so that a later insert finds it in cache.
  void prefetch(std::uint64_t key) const { __builtin_prefetch(table_ + placeBytes(key), 1); }
  // Adds a key; false when it was there already.
  bool insert(std::uint64_t key) {
    if (layout_ == Layout::compact) {
      return insertCompact(key);
    }
    if (layout_ == Layout::bitmap) {
      const std::uint64_t bit = std::uint64_t{1} << (key & 63U);
      std::uint64_t& word = words()[key >> 6U];
      const bool added = (word & bit) == 0;
      word |= bit;
      return added;
    }
    return insertWide(key);
  }

  // Whether keys are the passwords themselves rather than hashes of them.
  [[nodiscard]] bool exact() const { return exact_; }

 private:
  enum class Layout { bitmap, compact, wide };

  [[nodiscard]] std::size_t placeBytes(std::uint64_t key) const {
    switch (layout_) {
      case Layout::bitmap:
        return static_cast<std::size_t>(key >> 6U) * 8;
      case Layout::compact:
        return static_cast<std::size_t>(key >> remainderBits_) * 4;
      default:
        return widePlace(key) * 8;
    }
  }
  [[nodiscard]] std::size_t widePlace(std::uint64_t key) const {
    return static_cast<std::size_t>((static_cast<UInt128>(key) * capacity_) >> 64U);
  }
  [[nodiscard]] std::uint64_t* words() const {
    return reinterpret_cast<std::uint64_t*>(table_);  // NOLINT: the table is 8-byte aligned
  }
  [[nodiscard]] std::uint32_t* places() const {
    return reinterpret_cast<std::uint32_t*>(table_);  // NOLINT: the table is 8-byte aligned
  }

  bool insertCompact(std::uint64_t key) {
    // A place holds the key's low bits over one more than its distance from its own place;
    // 0 is free. A key that finds no free place within the distances a place can hold goes to
    // the spill set, which the same search then reaches.
    std::uint32_t* const start = places();
    const std::size_t home = static_cast<std::size_t>(key >> remainderBits_);
    const auto remainder =
        static_cast<std::uint32_t>(key & ((std::uint64_t{1} << remainderBits_) - 1));
    for (std::uint32_t distance = 0; distance < kFarthest; ++distance) {
      const std::size_t at = (home + distance) & (capacity_ - 1);
      const std::uint32_t held = start[at];
      const std::uint32_t mine = (remainder << kDistanceBits) | (distance + 1);
      if (held == 0) {
        start[at] = mine;
        return true;
      }
      if (held == mine) {
        return false;
      }
    }
    return spill_.insert(key).second;
  }
  bool insertWide(std::uint64_t key);
  void allocate(std::size_t bytes);
  void grow();

  static constexpr std::uint32_t kDistanceBits = 8;
  static constexpr std::uint32_t kFarthest = (1U << kDistanceBits) - 1;

  bool exact_ = false;
  Layout layout_ = Layout::wide;
  std::uint64_t base_ = 0;  // the alphabet's size
  std::array<std::uint8_t, 256> digitOf_{};
  std::uint32_t keyBits_ = 64;  // W: keys are below 2^W
  std::uint32_t remainderBits_ = 0;
  std::uint64_t salt_ = 0;   // scrambles the keys: the table's layout is not predictable
  std::uint64_t point_ = 0;  // where the polynomial of a long password is evaluated
  char* table_ = nullptr;    // cleared: 0 is a free place (the wide key 0 is kept in hasZero_)
  std::size_t tableBytes_ = 0;
  std::size_t capacity_ = 0;  // places of the compact and the wide table
  std::uint64_t size_ = 0;    // keys in the wide table
  bool hasZero_ = false;
  std::unordered_set<std::uint64_t> spill_;  // compact keys far from their places
};

}  // namespace qinghe
