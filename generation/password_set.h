#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "generation/password_policy.h"

namespace qinghe {

// What proves that the passwords of a batch differ: one 64-bit key per password admitted, in an
// open-addressed table of about 11.5 bytes per password, and nothing of the passwords besides.
//
// Where every password of the length fits in 64 bits (alphabet size ^ length <= 2^64, as for 8
// digits and letters), the key is the password's number in base alphabet-size, scrambled by a
// bijection: keys are equal exactly when passwords are, and no comparison is ever wrong.
//
// Longer passwords are hashed: 7 bytes at a time as the coefficients of a polynomial over the
// field of the prime 2^61 - 1, evaluated at a point drawn from the secure generator. Two
// different passwords of m pieces get the same value only when the point is a root of their
// difference, a nonzero polynomial of degree below m: at most m - 1 of the 2^61 - 1 points. A
// batch of n passwords of 100 characters (m = 15) thus holds a pair of equal keys for different
// passwords with probability at most n^2 / 2 * 14 / (2^61 - 1), about 3e-4 for ten million.
// Such a false "already there" only makes the later password be drawn again: the batch is then
// a draw with one password left out of a single slot's choices, and it differs from a batch of
// the exact rule by at most that probability in any event one could test for. Passwords this
// long are moreover at least 2^64 apart in number, so real repeats are as rare.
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
  void prefetch(std::uint64_t key) const;
  // Adds a key; false when it was there already.
  bool insert(std::uint64_t key);
  [[nodiscard]] std::uint64_t size() const { return size_; }
  // Whether keys are the passwords themselves rather than hashes of them.
  [[nodiscard]] bool exact() const { return exact_; }

 private:
  [[nodiscard]] std::size_t placeOf(std::uint64_t key) const {
    return static_cast<std::size_t>((static_cast<UInt128>(key) * capacity_) >> 64U);
  }
  void allocate(std::size_t capacity);
  void grow();

  bool exact_ = false;
  std::uint64_t base_ = 0;  // the alphabet's size
  std::array<std::uint8_t, 256> digitOf_{};
  std::uint64_t salt_ = 0;   // scrambles the keys: the table's layout is not predictable
  std::uint64_t point_ = 0;  // where the polynomial of a long password is evaluated
  std::uint64_t* slots_ = nullptr;  // 0: free; the key 0 is kept in hasZero_
  std::size_t capacity_ = 0;
  std::uint64_t size_ = 0;
  bool hasZero_ = false;
};

}  // namespace qinghe
