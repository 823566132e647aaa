#include "generation/password_set.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "generation/large_buffer.h"
#include "generation/out_of_memory.h"

namespace qinghe {

namespace {

constexpr std::uint64_t kPrime = (std::uint64_t{1} << 61U) - 1;
// Room per key: a table at most 70 % full keeps probes short (about two on average).
constexpr std::uint64_t kSlotsPerTen = 14;
constexpr std::size_t kFewestSlots = 1024;

// A bijection of 64-bit values that spreads every input bit over every output bit
// (the finaliser of SplitMix64): xor-shifts and multiplications by odd numbers are invertible.
std::uint64_t scramble(std::uint64_t x) {
  x ^= x >> 30U;
  x *= 0xbf58476d1ce4e5b9ULL;
  x ^= x >> 27U;
  x *= 0x94d049bb133111ebULL;
  x ^= x >> 31U;
  return x;
}

std::uint64_t multiplyModPrime(std::uint64_t a, std::uint64_t b) {
  const UInt128 product = static_cast<UInt128>(a) * b;
  std::uint64_t r = (static_cast<std::uint64_t>(product) & kPrime) +
                    static_cast<std::uint64_t>(product >> 61U);
  r = (r & kPrime) + (r >> 61U);
  return r >= kPrime ? r - kPrime : r;
}

std::uint64_t secureWord() {
  std::array<std::uint8_t, 8> bytes{};
  fillSecureRandomBytes(bytes);
  std::uint64_t word = 0;
  std::memcpy(&word, bytes.data(), sizeof word);
  wipeSecret(bytes.data(), bytes.size());
  return word;
}

}  // namespace

PasswordSet::PasswordSet(const PasswordPolicy& policy, std::int32_t length, std::int64_t count)
    : base_(policy.alphabet().size()), salt_(secureWord()), point_(secureWord() % kPrime) {
  for (std::size_t i = 0; i < policy.alphabet().size(); ++i) {
    digitOf_[static_cast<unsigned char>(policy.alphabet()[i])] = static_cast<std::uint8_t>(i);
  }
  // Every password has a number below base^length: exact when that is at most 2^64.
  UInt128 numbers = 1;
  exact_ = true;
  for (std::int32_t i = 0; i < length && exact_; ++i) {
    numbers *= base_;
    exact_ = numbers <= (UInt128{1} << 64U);
    if (base_ <= 1) {
      break;
    }
  }
  const auto wanted = static_cast<std::uint64_t>(std::max<std::int64_t>(count, 0));
  allocate(std::max<std::size_t>(kFewestSlots, static_cast<std::size_t>(wanted * kSlotsPerTen / 10)));
}

PasswordSet::~PasswordSet() {
  // The kernel (or Windows) clears the pages before anyone else gets them.
  releaseLargeBuffer(reinterpret_cast<char*>(slots_), capacity_ * sizeof(std::uint64_t));
}

void PasswordSet::allocate(std::size_t capacity) {
  const std::size_t bytes = capacity * sizeof(std::uint64_t);
  char* memory = allocateLargeBuffer(bytes);
  if (memory == nullptr) {
    throw OutOfMemory(bytes);
  }
  std::memset(memory, 0, bytes);
  slots_ = reinterpret_cast<std::uint64_t*>(memory);
  capacity_ = capacity;
}

void PasswordSet::grow() {
  std::uint64_t* const old = slots_;
  const std::size_t oldCapacity = capacity_;
  allocate(oldCapacity * 2);
  size_ = hasZero_ ? 1 : 0;
  for (std::size_t i = 0; i < oldCapacity; ++i) {
    if (old[i] != 0) {
      (void)insert(old[i]);
    }
  }
  releaseLargeBuffer(reinterpret_cast<char*>(old), oldCapacity * sizeof(std::uint64_t));
}

std::uint64_t PasswordSet::keyOf(std::string_view password) const {
  if (exact_) {
    std::uint64_t number = 0;
    for (const char c : password) {
      number = number * base_ + digitOf_[static_cast<unsigned char>(c)];
    }
    return scramble(number ^ salt_);
  }
  std::uint64_t value = 0;
  for (std::size_t at = 0; at < password.size(); at += 7) {
    std::uint64_t piece = 0;
    std::memcpy(&piece, password.data() + at, std::min<std::size_t>(7, password.size() - at));
    value = multiplyModPrime(value, point_) + piece;  // piece < 2^56: the sum stays below 2^62
    value = value >= kPrime ? value - kPrime : value;
  }
  return scramble(value ^ salt_);
}

void PasswordSet::prefetch(std::uint64_t key) const {
  __builtin_prefetch(slots_ + placeOf(key), 1);
}

bool PasswordSet::insert(std::uint64_t key) {
  if (key == 0) {
    const bool added = !hasZero_;
    hasZero_ = true;
    size_ += added ? 1 : 0;
    return added;
  }
  if ((size_ + 1) * 10 > capacity_ * 9) {
    grow();
  }
  std::size_t at = placeOf(key);
  while (slots_[at] != 0) {
    if (slots_[at] == key) {
      return false;
    }
    at = at + 1 == capacity_ ? 0 : at + 1;
  }
  slots_[at] = key;
  ++size_;
  return true;
}

}  // namespace qinghe
