#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "generation/password_kinds.h"
#include "generation/random_source.h"

namespace qinghe {

__extension__ using UInt128 = unsigned __int128;

// The three classes a kind is made of, in the order they stand in every kind's characters.
enum class CharacterClass : std::uint8_t { digit, letter, symbol };
inline constexpr std::size_t kClassCount = 3;

// The 33 symbols of the kinds (printable ASCII punctuation and the space), in the kinds' order.
inline constexpr std::string_view kSymbolCharacters = "!\"#$%'()*+,-./:;<=>?@[\\]^_`{|}~& ";
// Characters easily taken for one another in many fonts.
inline constexpr std::string_view kLookAlikes = "O0oIl1|";

// The class of an ASCII character of the alphabets; nullopt for any other byte.
std::optional<CharacterClass> classOf(char c);

// Rules on top of a kind.
struct PolicyRules {
  std::optional<std::string> symbols;  // the kind's symbols are exactly these, in this order
  std::string excluded;                // characters taken out of the alphabet
  bool noLookAlikes = false;           // kLookAlikes taken out
  bool eachClass = false;  // every password holds a character of every class of the kind
  bool unique = false;     // no two passwords of a batch are equal
};

// Why rules cannot be applied to a kind.
struct PolicyError {
  enum class Reason {
    symbolNotAllowed,  // symbols[at] is no printable ASCII punctuation or space
    symbolRepeated,    // symbols[at] came before
    kindHasNoSymbols,  // symbols given for a kind without symbols
    classEmptied,      // every character of `emptied` is gone
  };
  Reason reason;
  std::size_t at = 0;
  CharacterClass emptied = CharacterClass::digit;
};

// How many passwords a policy allows at one length: exact below 2^120, where a batch's count
// (at most 2^31 - 1) could ever come near it; beyond, its base-2 logarithm to double precision.
class PasswordCount {
 public:
  static PasswordCount exactly(UInt128 value);
  static PasswordCount aboutTwoToThe(double log2);

  [[nodiscard]] bool isExact() const { return exact_.has_value(); }
  [[nodiscard]] UInt128 value() const { return *exact_; }  // only when exact
  [[nodiscard]] double log2() const { return log2_; }
  // Whether fewer than n passwords are possible.
  [[nodiscard]] bool below(std::uint64_t n) const { return exact_ && *exact_ < n; }
  // The decimal number when exact, "2^x" otherwise.
  [[nodiscard]] std::string text() const;

 private:
  std::optional<UInt128> exact_;
  double log2_ = 0;
};

// The base-10 logarithm of the chance that `count` passwords, each drawn on its own among
// `possible` equally likely ones, hold two that are equal (the birthday problem): -infinity for
// fewer than two, 0 when there are more passwords than possible ones. Exact to a few units in the
// last places of a double, also where the chance is far below what a double holds.
double log10RepeatChance(const PasswordCount& possible, std::int64_t count);

// What a password may be: the alphabet after every rule, the classes each password must hold and
// whether a batch's passwords must differ. A kind without rules is the simplest policy: its
// alphabet is the kind's characters, in the kind's order, so that its lists are the same bytes.
class PasswordPolicy {
 public:
  explicit PasswordPolicy(const PasswordKind& kind);
  static std::variant<PasswordPolicy, PolicyError> withRules(const PasswordKind& kind,
                                                             const PolicyRules& rules);

  [[nodiscard]] std::string_view alphabet() const { return alphabet_; }
  [[nodiscard]] bool eachClass() const { return eachClass_; }
  [[nodiscard]] bool unique() const { return unique_; }
  // Characters of a class in the alphabet; 0 when the kind has not got the class.
  [[nodiscard]] std::size_t charactersOf(CharacterClass c) const {
    return classSizes_[static_cast<std::size_t>(c)];
  }
  // The classes the kind is made of: what a password holds one of each under eachClass.
  [[nodiscard]] std::size_t kindClasses() const;
  // The fewest characters a password can have under the rules.
  [[nodiscard]] std::int32_t shortestLength() const {
    return eachClass_ ? static_cast<std::int32_t>(kindClasses()) : 0;
  }

  // The passwords of this length the rules allow (none below shortestLength()).
  [[nodiscard]] PasswordCount possiblePasswords(std::int32_t length) const;
  // Whether a password of the alphabet's characters holds every class it must.
  [[nodiscard]] bool meetsClasses(std::string_view password) const;
  // Fills out with one password: whole passwords drawn from the alphabet until one meets the
  // classes, so that every password that meets them is equally likely.
  void drawPassword(RandomSource& source, std::span<char> out) const;

 private:
  // Counts the alphabet's classes; leaves every class present as required.
  void countClasses();

  std::string alphabet_;
  std::array<std::size_t, kClassCount> classSizes_{};
  std::array<std::uint8_t, 256> classBit_{};  // 1 << class for each alphabet character
  std::uint8_t requiredBits_ = 0;             // every class of the kind under eachClass
  bool eachClass_ = false;
  bool unique_ = false;
};

}  // namespace qinghe
