#include "generation/password_policy.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>

namespace qinghe {

namespace {

// Exact counts stay below this, so that the sums of inclusion and exclusion (at most four terms
// on either side) cannot overflow 128 bits.
constexpr UInt128 kExactLimit = UInt128{1} << 120U;

// base^exponent when it is below kExactLimit.
std::optional<UInt128> powerBelowLimit(std::uint64_t base, std::int32_t exponent) {
  if (base <= 1 || exponent == 0) {
    return base == 0 && exponent > 0 ? 0 : 1;
  }
  UInt128 value = 1;
  for (std::int32_t i = 0; i < exponent; ++i) {
    if (value > kExactLimit / base) {
      return std::nullopt;
    }
    value *= base;
  }
  return value < kExactLimit ? std::optional<UInt128>(value) : std::nullopt;
}

}  // namespace

std::optional<CharacterClass> classOf(char c) {
  if (c >= '0' && c <= '9') {
    return CharacterClass::digit;
  }
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
    return CharacterClass::letter;
  }
  if (kSymbolCharacters.find(c) != std::string_view::npos) {
    return CharacterClass::symbol;
  }
  return std::nullopt;
}

PasswordCount PasswordCount::exactly(UInt128 value) {
  PasswordCount count;
  count.exact_ = value;
  count.log2_ = value == 0 ? -std::numeric_limits<double>::infinity()
                           : static_cast<double>(std::log2(static_cast<long double>(value)));
  return count;
}

PasswordCount PasswordCount::aboutTwoToThe(double log2) {
  PasswordCount count;
  count.log2_ = log2;
  return count;
}

std::string PasswordCount::text() const {
  if (!exact_) {
    char buffer[32];
    (void)std::snprintf(buffer, sizeof buffer, "2^%.2f", log2_);
    return buffer;
  }
  UInt128 value = *exact_;
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(value % 10U)));
    value /= 10U;
  } while (value != 0);
  return digits;
}

double log10RepeatChance(const PasswordCount& possible, std::int64_t count) {
  if (count < 2) {
    return -std::numeric_limits<double>::infinity();
  }
  if (possible.below(static_cast<std::uint64_t>(count))) {
    return 0;
  }
  const auto n = static_cast<double>(count);
  const double log10Of2 = std::log10(2.0);
  // The expected number of equal pairs, x = n (n - 1) / 2 / P.
  const double log2Pairs = std::log2(n) + std::log2(n - 1) - 1;
  const double log2Expected = log2Pairs - possible.log2();
  if (log2Expected < -40) {
    // The chance is x (1 - O(x) - O(n / P)), both corrections below 2^-40.
    return log2Expected * log10Of2;
  }
  // Here P < 2^102: a double holds it. The chance of no repeat is the product of (1 - i / P)
  // for i below n; its logarithm is summed term by term for up to a million passwords, and
  // beyond from its series -(S1 / P + S2 / 2P^2 + S3 / 3P^3), Sk the sums of i^k, whose next
  // term is below 2^-40 of the first wherever n / P < 2^-20; where n / P is larger, x > 2^19 and
  // the chance is 1 to far beyond a double's precision either way.
  const double p = std::exp2(possible.log2());
  double logNoRepeat = 0;
  if (count <= (std::int64_t{1} << 20)) {
    for (std::int64_t i = 1; i < count; ++i) {
      logNoRepeat += std::log1p(-static_cast<double>(i) / p);
    }
  } else {
    const double s1 = n * (n - 1) / 2;
    const double s2 = (n - 1) * n * (2 * n - 1) / 6;
    const double s3 = s1 * s1;
    logNoRepeat = -(s1 / p + s2 / (2 * p * p) + s3 / (3 * p * p * p));
  }
  return std::log10(-std::expm1(logNoRepeat));
}

PasswordPolicy::PasswordPolicy(const PasswordKind& kind) : alphabet_(kind.characters()) {
  countClasses();
  requiredBits_ = 0;
}

std::variant<PasswordPolicy, PolicyError> PasswordPolicy::withRules(const PasswordKind& kind,
                                                                    const PolicyRules& rules) {
  PasswordPolicy policy(kind);
  if (rules.symbols) {
    if (policy.charactersOf(CharacterClass::symbol) == 0) {
      return PolicyError{PolicyError::Reason::kindHasNoSymbols};
    }
    const std::string& symbols = *rules.symbols;
    for (std::size_t i = 0; i < symbols.size(); ++i) {
      if (classOf(symbols[i]) != CharacterClass::symbol) {
        return PolicyError{PolicyError::Reason::symbolNotAllowed, i};
      }
      if (symbols.find(symbols[i]) < i) {
        return PolicyError{PolicyError::Reason::symbolRepeated, i};
      }
    }
    // The symbols stand last in every kind.
    std::erase_if(policy.alphabet_, [](char c) { return classOf(c) == CharacterClass::symbol; });
    policy.alphabet_ += symbols;
  }
  std::erase_if(policy.alphabet_, [&](char c) {
    return rules.excluded.find(c) != std::string::npos ||
           (rules.noLookAlikes && kLookAlikes.find(c) != std::string_view::npos);
  });
  const std::array<std::size_t, kClassCount> before = policy.classSizes_;
  policy.countClasses();
  for (std::size_t c = 0; c < kClassCount; ++c) {
    if (before[c] != 0 && policy.classSizes_[c] == 0) {
      return PolicyError{PolicyError::Reason::classEmptied, 0, static_cast<CharacterClass>(c)};
    }
  }
  policy.eachClass_ = rules.eachClass;
  // countClasses left the classes present as the required ones.
  policy.requiredBits_ = rules.eachClass ? policy.requiredBits_ : 0;
  policy.unique_ = rules.unique;
  return policy;
}

void PasswordPolicy::countClasses() {
  classSizes_ = {};
  classBit_ = {};
  requiredBits_ = 0;
  for (const char c : alphabet_) {
    const auto index = static_cast<std::size_t>(*classOf(c));
    ++classSizes_[index];
    classBit_[static_cast<unsigned char>(c)] = static_cast<std::uint8_t>(1U << index);
    requiredBits_ = static_cast<std::uint8_t>(requiredBits_ | (1U << index));
  }
}

std::size_t PasswordPolicy::kindClasses() const {
  return static_cast<std::size_t>(
      std::count_if(classSizes_.begin(), classSizes_.end(), [](std::size_t n) { return n != 0; }));
}

PasswordCount PasswordPolicy::possiblePasswords(std::int32_t length) const {
  const std::int32_t l = std::max(length, 0);
  const std::uint64_t n = alphabet_.size();
  // Inclusion and exclusion over the sets of classes a password lacks: with S lacking, the
  // passwords are those of the other characters, (n - |S's characters|)^l.
  std::array<std::uint64_t, 8> lacking{};  // characters left out for each set of classes
  std::size_t sets = 1;
  if (eachClass_) {
    sets = std::size_t{1} << kClassCount;
  }
  for (std::size_t s = 0; s < sets; ++s) {
    std::uint64_t out = 0;
    for (std::size_t c = 0; c < kClassCount; ++c) {
      if ((s & (std::size_t{1} << c)) != 0) {
        out += classSizes_[c];
      }
    }
    lacking[s] = out;
  }
  const auto skip = [&](std::size_t s) {
    // A set holding a class the kind has not got adds nothing new: it is left out.
    for (std::size_t c = 0; c < kClassCount; ++c) {
      if ((s & (std::size_t{1} << c)) != 0 && classSizes_[c] == 0) {
        return true;
      }
    }
    return false;
  };

  if (const auto whole = powerBelowLimit(n, l)) {
    UInt128 added = 0;
    UInt128 taken = 0;
    for (std::size_t s = 0; s < sets; ++s) {
      if (skip(s)) {
        continue;
      }
      const UInt128 term = *powerBelowLimit(n - lacking[s], l);
      ((std::popcount(s) % 2 == 0) ? added : taken) += term;
    }
    return PasswordCount::exactly(added - taken);
  }
  // Astronomically many: n^l times the share of them that holds every class, each term
  // (1 - k/n)^l = exp(l * log1p(-k/n)) exact to the last bits of a double.
  double share = 0;
  for (std::size_t s = 0; s < sets; ++s) {
    if (skip(s)) {
      continue;
    }
    const double term =
        lacking[s] == n
            ? 0.0
            : std::exp(static_cast<double>(l) *
                       std::log1p(-static_cast<double>(lacking[s]) / static_cast<double>(n)));
    share += std::popcount(s) % 2 == 0 ? term : -term;
  }
  return PasswordCount::aboutTwoToThe(static_cast<double>(l) * std::log2(static_cast<double>(n)) +
                                      std::log2(share));
}

bool PasswordPolicy::meetsClasses(std::string_view password) const {
  std::uint32_t seen = 0;
  for (const char c : password) {
    seen |= classBit_[static_cast<unsigned char>(c)];
  }
  return (seen & requiredBits_) == requiredBits_;
}

void PasswordPolicy::drawPassword(RandomSource& source, std::span<char> out) const {
  do {
    source.fillFromCharacters(alphabet_, out);
  } while (!meetsClasses(std::string_view(out.data(), out.size())));
}

}  // namespace qinghe
