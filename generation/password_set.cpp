#include "generation/password_set.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <span>

#include "generation/large_buffer.h"
#include "generation/out_of_memory.h"

namespace qinghe {

namespace {

constexpr std::uint64_t kPrime = (std::uint64_t{1} << 61U) - 1;
// The compact table at most 75 % full, the wide one at most 70 %: probes stay short.
constexpr double kCompactLoad = 0.75;
constexpr std::uint64_t kWideSlotsPerTen = 14;
constexpr std::uint32_t kFewestPlaceBits = 10;
// The low bits a compact place holds besides the distance.
constexpr std::uint32_t kCompactRemainderBits = 24;

std::uint64_t maskOf(std::uint32_t bits) {
  return bits >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1;
}

// A bijection of the values below 2^bits that spreads every input bit over every output bit
// (the finaliser of SplitMix64, cut to the width): xor-shifts to the right and multiplications
// by odd numbers modulo 2^bits are invertible.
std::uint64_t scramble(std::uint64_t x, std::uint32_t bits) {
  const std::uint64_t mask = maskOf(bits);
  const std::uint32_t shift = (bits + 1) / 2;
  x ^= x >> shift;
  x = (x * 0xbf58476d1ce4e5b9ULL) & mask;
  x ^= x >> shift;
  x = (x * 0x94d049bb133111ebULL) & mask;
  x ^= x >> shift;
  return x;
}

std::uint64_t multiplyModPrime(std::uint64_t a, std::uint64_t b) {
  const UInt128 product = static_cast<UInt128>(a) * b;
  std::uint64_t r =
      (static_cast<std::uint64_t>(product) & kPrime) + static_cast<std::uint64_t>(product >> 61U);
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
  // Every password has a number below base^length: exact when that is at most 2^64, in W bits.
  UInt128 numbers = 1;
  exact_ = true;
  for (std::int32_t i = 0; i < length && exact_ && base_ > 1; ++i) {
    numbers *= base_;
    exact_ = numbers <= (UInt128{1} << 64U);
  }
  const auto wanted = static_cast<std::uint64_t>(std::max<std::int64_t>(count, 1));
  if (exact_) {
    keyBits_ = 0;
    while (keyBits_ < 64 && (UInt128{1} << keyBits_) < numbers) {
      ++keyBits_;
    }
    std::uint32_t placeBits = kFewestPlaceBits;
    while (static_cast<double>(std::uint64_t{1} << placeBits) * kCompactLoad <
           static_cast<double>(wanted)) {
      ++placeBits;
    }
    // A bit per key is no more than 4 bytes per place when W <= q + 5.
    if (keyBits_ <= placeBits + 5) {
      layout_ = Layout::bitmap;
      allocate(std::max<std::size_t>(8, (std::size_t{1} << keyBits_) / 8));
      return;
    }
    if (keyBits_ - placeBits <= kCompactRemainderBits) {
      layout_ = Layout::compact;
      remainderBits_ = keyBits_ - placeBits;
      capacity_ = std::size_t{1} << placeBits;
      allocate(capacity_ * sizeof(std::uint32_t));
      return;
    }
  } else {
    keyBits_ = 64;
  }
  layout_ = Layout::wide;
  capacity_ = std::max<std::size_t>(std::size_t{1} << kFewestPlaceBits,
                                    static_cast<std::size_t>(wanted * kWideSlotsPerTen / 10));
  allocate(capacity_ * sizeof(std::uint64_t));
}

PasswordSet::~PasswordSet() {
  // The kernel (or Windows) clears the pages before anyone else gets them.
  releaseLargeBuffer(table_, tableBytes_);
}

void PasswordSet::allocate(std::size_t bytes) {
  char* memory = allocateClearedLargeBuffer(bytes);
  if (memory == nullptr) {
    throw OutOfMemory(bytes);
  }
  // Every place is read before it is written: page by page, each would be faulted in twice,
  // first as the system's shared page of zeros and then as a copy of its own.
  prepareForWriting(memory, bytes);
  table_ = memory;
  tableBytes_ = bytes;
}

void PasswordSet::grow() {
  char* const old = table_;
  const std::size_t oldBytes = tableBytes_;
  const std::size_t oldCapacity = capacity_;
  capacity_ *= 2;
  allocate(capacity_ * sizeof(std::uint64_t));
  size_ = hasZero_ ? 1 : 0;
  const auto* const keys = reinterpret_cast<const std::uint64_t*>(old);
  for (std::size_t i = 0; i < oldCapacity; ++i) {
    if (keys[i] != 0) {
      (void)insertWide(keys[i]);
    }
  }
  releaseLargeBuffer(old, oldBytes);
}

std::uint64_t PasswordSet::keyOf(std::string_view password) const {
  if (exact_) {
    std::uint64_t number = 0;
    for (const char c : password) {
      number = number * base_ + digitOf_[static_cast<unsigned char>(c)];
    }
    return scramble((number ^ salt_) & maskOf(keyBits_), keyBits_);
  }
  std::uint64_t value = 0;
  for (std::size_t at = 0; at < password.size(); at += 7) {
    std::uint64_t piece = 0;
    std::memcpy(&piece, password.data() + at, std::min<std::size_t>(7, password.size() - at));
    value = multiplyModPrime(value, point_) + piece;  // piece < 2^56: the sum stays below 2^62
    value = value >= kPrime ? value - kPrime : value;
  }
  return scramble(value ^ salt_, 64);
}

bool PasswordSet::insertWide(std::uint64_t key) {
  if (key == 0) {
    const bool added = !hasZero_;
    hasZero_ = true;
    size_ += added ? 1 : 0;
    return added;
  }
  if ((size_ + 1) * 10 > capacity_ * 9) {
    grow();
  }
  auto* const keys = words();
  std::size_t at = widePlace(key);
  while (keys[at] != 0) {
    if (keys[at] == key) {
      return false;
    }
    at = at + 1 == capacity_ ? 0 : at + 1;
  }
  keys[at] = key;
  ++size_;
  return true;
}

}  // namespace qinghe
