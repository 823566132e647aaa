#include "generation/password_policy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "generation/password_set.h"

namespace qinghe {
namespace {

const PasswordKind& kindNamed(std::string_view asciiName) {
  for (const auto& kind : passwordKinds()) {
    if (kind.asciiName == asciiName) {
      return kind;
    }
  }
  throw std::invalid_argument(std::string(asciiName));
}

PasswordPolicy policyOf(std::string_view kind, const PolicyRules& rules) {
  auto made = PasswordPolicy::withRules(kindNamed(kind), rules);
  if (const auto* failure = std::get_if<PolicyError>(&made)) {
    ADD_FAILURE() << kind << ": refused, reason " << static_cast<int>(failure->reason);
    return PasswordPolicy(kindNamed(kind));
  }
  return std::get<PasswordPolicy>(std::move(made));
}

PolicyRules rules(std::optional<std::string> symbols = std::nullopt, std::string excluded = "",
                  bool noLookAlikes = false, bool eachClass = false) {
  PolicyRules made;
  made.symbols = std::move(symbols);
  made.excluded = std::move(excluded);
  made.noLookAlikes = noLookAlikes;
  made.eachClass = eachClass;
  return made;
}

std::string lettersBut(std::string_view kept) {
  std::string out;
  for (char c = 'A'; c <= 'Z'; ++c) {
    for (const char each : {c, static_cast<char>(c - 'A' + 'a')}) {
      if (kept.find(each) == std::string_view::npos) {
        out += each;
      }
    }
  }
  return out;
}

TEST(PasswordPolicy, AlphabetsAndCountsUnderTheRules) {
  struct Case {
    std::string_view kind;
    PolicyRules rules;
    std::int32_t length;
    std::string_view alphabet;  // empty: not checked
    std::size_t size;
    std::uint64_t count;
  };
  const std::vector<Case> cases = {
      {"digits", {}, 3, "0123456789", 10, 1000},
      {"digits", {}, 0, "", 10, 1},
      {"digits+letters", {}, 8, "", 62, 218340105584896ULL},
      {"symbols", rules("#!"), 3, "#!", 2, 8},
      {"digits+letters+symbols", rules("-_", "_abcdefghijklmnopqrstuvwxyz"), 2,
       "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-", 37, 37 * 37},
      // O 0 o I l 1 | go: 8 digits, 48 letters, 32 symbols.
      {"digits+letters+symbols", rules({}, "", true), 1, "", 88, 88},
      {"letters+symbols", rules({}, "", true), 1, "", 80, 80},
      // One of each of 10 digits, 52 letters and 3 symbols in any order.
      {"digits+letters+symbols", rules("!@#", "", false, true), 3, "", 65, 6 * 10 * 52 * 3},
      // 2 digits and 33 symbols: 43^2 less the 10^2 + 33^2 of one class only.
      {"digits+symbols", rules({}, "", false, true), 2, "", 43, 43 * 43 - 10 * 10 - 33 * 33},
      {"digits", rules({}, "", false, true), 4, "", 10, 10000},
      {"digits+letters", rules({}, "", false, true), 8, "", 62,
       218340105584896ULL - 53459728531456ULL - 100000000ULL},
  };
  for (const auto& c : cases) {
    const PasswordPolicy policy = policyOf(c.kind, c.rules);
    if (!c.alphabet.empty()) {
      EXPECT_EQ(policy.alphabet(), c.alphabet) << c.kind;
    }
    EXPECT_EQ(policy.alphabet().size(), c.size) << c.kind;
    const PasswordCount count = policy.possiblePasswords(c.length);
    ASSERT_TRUE(count.isExact()) << c.kind;
    EXPECT_EQ(count.text(), std::to_string(c.count)) << c.kind << " length " << c.length;
    EXPECT_NEAR(count.log2(), std::log2(static_cast<double>(c.count)), 1e-9) << c.kind;
  }
}

// Every password of a small alphabet counted by hand: the count of the rules and meetsClasses
// agree with a check that looks at each character's kind for itself.
TEST(PasswordPolicy, EachClassCountsMatchBruteForce) {
  struct Case {
    std::string_view kind;
    PolicyRules rules;
  };
  const std::vector<Case> cases = {
      {"digits+letters+symbols", rules("!", "23456789" + lettersBut("ab"), false, true)},
      {"digits+letters", rules({}, "123456789" + lettersBut("xyz"), false, true)},
      {"digits+symbols", rules("&*", "2345678", false, true)},
      {"letters+symbols", rules(" ", lettersBut("Qq"), false, true)},
  };
  for (const auto& c : cases) {
    const PasswordPolicy policy = policyOf(c.kind, c.rules);
    const std::string alphabet(policy.alphabet());
    ASSERT_LE(alphabet.size(), 6U) << c.kind;
    const bool digits = c.kind.find("digits") != std::string_view::npos;
    const bool letters = c.kind.find("letters") != std::string_view::npos;
    const bool symbols = c.kind.find("symbols") != std::string_view::npos;
    for (std::int32_t length = 0; length <= 6; ++length) {
      std::uint64_t compliant = 0;
      std::string password(static_cast<std::size_t>(length), alphabet[0]);
      std::vector<std::size_t> digitsAt(static_cast<std::size_t>(length), 0);
      for (;;) {
        const auto has = [&](auto predicate) {
          return std::any_of(password.begin(), password.end(),
                             [&](char ch) { return predicate(static_cast<unsigned char>(ch)); });
        };
        const bool meets = (!digits || has(::isdigit)) && (!letters || has(::isalpha)) &&
                           (!symbols || has([](int ch) { return ::ispunct(ch) || ch == ' '; }));
        compliant += meets ? 1 : 0;
        ASSERT_EQ(policy.meetsClasses(password), meets) << password;
        std::size_t i = 0;
        while (i < digitsAt.size() && ++digitsAt[i] == alphabet.size()) {
          digitsAt[i] = 0;
          password[i] = alphabet[0];
          ++i;
        }
        if (i == digitsAt.size()) {
          break;
        }
        password[i] = alphabet[digitsAt[i]];
      }
      EXPECT_EQ(policy.possiblePasswords(length).text(), std::to_string(compliant))
          << c.kind << " length " << length;
    }
  }
}

TEST(PasswordPolicy, AstronomicalCountsAreLogarithms) {
  // 95^100 is far past 2^120; the share of passwords lacking a class is below
  // (85/95)^100 + (62/95)^100 + (43/95)^100, about 1.5e-5.
  const PasswordPolicy all = policyOf("digits+letters+symbols", rules({}, "", false, true));
  const PasswordCount count = all.possiblePasswords(100);
  EXPECT_FALSE(count.isExact());
  const double whole = 100 * std::log2(95.0);
  EXPECT_LT(count.log2(), whole);
  EXPECT_GT(count.log2(), whole + std::log2(1 - 1.6e-5));
  EXPECT_EQ(count.text().substr(0, 6), "2^656.");
  // Just below and just past the exact limit the two ways agree.
  const PasswordPolicy digits = policyOf("digits", {});
  EXPECT_TRUE(digits.possiblePasswords(36).isExact());
  EXPECT_FALSE(digits.possiblePasswords(37).isExact());
  EXPECT_NEAR(digits.possiblePasswords(36).log2(), 36 * std::log2(10.0), 1e-9);
  EXPECT_NEAR(digits.possiblePasswords(37).log2(), 37 * std::log2(10.0), 1e-9);
}

TEST(PasswordPolicy, RefusesRulesThatCannotBeMet) {
  struct Case {
    std::string_view kind;
    PolicyRules rules;
    PolicyError::Reason reason;
    std::size_t at;
  };
  using R = PolicyError::Reason;
  const std::vector<Case> cases = {
      {"symbols", rules("!a"), R::symbolNotAllowed, 1},
      {"symbols", rules("5"), R::symbolNotAllowed, 0},
      {"symbols", rules("!\t"), R::symbolNotAllowed, 1},
      {"symbols", rules("\xE2\x82\xAC"), R::symbolNotAllowed, 0},
      {"symbols", rules("!@!"), R::symbolRepeated, 2},
      {"digits+letters", rules("!"), R::kindHasNoSymbols, 0},
      {"symbols", rules(""), R::classEmptied, 0},
      {"digits+letters", rules({}, "0123456789"), R::classEmptied, 0},
      {"digits", rules({}, "23456789", true), R::classEmptied, 0},
      {"letters+symbols", rules("|", "", true), R::classEmptied, 0},
  };
  for (const auto& c : cases) {
    const auto made = PasswordPolicy::withRules(kindNamed(c.kind), c.rules);
    ASSERT_TRUE(std::holds_alternative<PolicyError>(made)) << c.kind;
    const auto& failure = std::get<PolicyError>(made);
    EXPECT_EQ(failure.reason, c.reason) << c.kind << " " << c.rules.symbols.value_or("");
    if (c.reason != R::classEmptied) {
      EXPECT_EQ(failure.at, c.at) << c.kind << " " << c.rules.symbols.value_or("");
    }
  }
}

// The chance of a repeated password, against values worked out by hand.
TEST(PasswordPolicy, RepeatChanceOfABatch) {
  struct Case {
    std::uint64_t possible;
    std::int64_t count;
    double chance;
  };
  const std::vector<Case> cases = {
      {365, 23, 0.507297234},  // the birthday problem
      {1000, 2, 0.001},        // one pair
      {1000, 1001, 1.0},       // more passwords than possible ones
      {62ULL * 62 * 62 * 62 * 62 * 62 * 62 * 62, 1000000, 0.0022874},  // 1 - exp(-n^2 / 2P)
  };
  for (const auto& c : cases) {
    const double log10Chance = log10RepeatChance(PasswordCount::exactly(c.possible), c.count);
    EXPECT_NEAR(std::pow(10.0, log10Chance), c.chance, c.chance * 1e-4) << c.possible;
  }
  EXPECT_TRUE(std::isinf(log10RepeatChance(PasswordCount::exactly(10), 1)));
  // Far below what a double holds: x = n^2 / 2P for P = 2^2000.
  EXPECT_NEAR(log10RepeatChance(PasswordCount::aboutTwoToThe(2000), 1000),
              (std::log2(1000.0 * 999 / 2) - 2000) * std::log10(2.0), 1e-6);
}

// What the tool promises of --each-class: every password that holds every class is equally
// likely. A chi-square test over all compliant passwords of an alphabet of a digit and two
// letters; the critical values leave an honest drawer a chance of 1e-9 of failing (exact
// quantiles of the chi-square distribution: 77.65 for 17 degrees of freedom, 155.07 for 63).
// Two rival drawers that look plausible fail it: placing one character of each class and
// filling the rest before shuffling (uniform at length 3, so it is tried at length 4), and
// repairing a draw that lacks a class by putting one of it at a random place.
using Drawer = std::function<void(RandomSource&, std::span<char>)>;

double chiSquare(const PasswordPolicy& policy, std::int32_t length, const Drawer& draw, int draws) {
  std::map<std::string, int> seen;
  SecureRandomSource source;
  std::string password(static_cast<std::size_t>(length), ' ');
  for (int i = 0; i < draws; ++i) {
    draw(source, password);
    if (!policy.meetsClasses(password)) {
      return std::numeric_limits<double>::infinity();
    }
    ++seen[password];
  }
  const double cells = std::stod(policy.possiblePasswords(length).text());
  const double expected = draws / cells;
  double statistic = (cells - static_cast<double>(seen.size())) * expected;  // cells never seen
  for (const auto& [text, observed] : seen) {
    statistic += (observed - expected) * (observed - expected) / expected;
  }
  return statistic;
}

TEST(PasswordPolicy, EachClassIsUniformOverCompliantPasswords) {
  const PasswordPolicy policy =
      policyOf("digits+letters", rules({}, "123456789" + lettersBut("ab"), false, true));
  ASSERT_EQ(policy.alphabet(), "0ab");
  const Drawer honest = [&](RandomSource& source, std::span<char> out) {
    policy.drawPassword(source, out);
  };
  const Drawer placeAndShuffle = [](RandomSource& source, std::span<char> out) {
    std::uint32_t pick[8];
    source.drawBelow(2, std::span<std::uint32_t>(pick, 1));
    out[0] = '0';
    out[1] = "ab"[pick[0]];
    for (std::size_t i = 2; i < out.size(); ++i) {
      source.drawBelow(3, std::span<std::uint32_t>(pick, 1));
      out[i] = "0ab"[pick[0]];
    }
    for (std::size_t i = out.size() - 1; i > 0; --i) {  // Fisher-Yates
      source.drawBelow(static_cast<std::uint32_t>(i + 1), std::span<std::uint32_t>(pick, 1));
      std::swap(out[i], out[pick[0]]);
    }
  };
  const Drawer repair = [](RandomSource& source, std::span<char> out) {
    source.fillFromCharacters("0ab", out);
    std::uint32_t pick[2];
    const std::string_view text(out.data(), out.size());
    if (text.find('0') == std::string_view::npos) {
      source.drawBelow(static_cast<std::uint32_t>(out.size()), std::span<std::uint32_t>(pick, 1));
      out[pick[0]] = '0';
    } else if (text.find_first_of("ab") == std::string_view::npos) {
      source.drawBelow(static_cast<std::uint32_t>(out.size()), std::span<std::uint32_t>(pick, 1));
      source.drawBelow(2, std::span<std::uint32_t>(pick + 1, 1));
      out[pick[0]] = "ab"[pick[1]];
    }
  };
  constexpr int kDraws = 100000;
  EXPECT_LT(chiSquare(policy, 3, honest, kDraws), 77.65);
  EXPECT_LT(chiSquare(policy, 4, honest, kDraws), 155.07);
  // The rivals' departures add about 0.025 and 0.021 per draw: statistics near 2,490 and 2,120,
  // over twenty standard deviations past the critical values.
  EXPECT_GT(chiSquare(policy, 3, repair, kDraws), 77.65);
  EXPECT_GT(chiSquare(policy, 4, placeAndShuffle, kDraws), 155.07);
}

// The set of a unique batch in each of its layouts: every password goes in once, and a second
// time is known, also when the table holds more than it was made for.
TEST(PasswordSet, KnowsEveryPasswordItWasGivenInEachLayout) {
  struct Case {
    std::string_view kind;
    std::int32_t length;
    std::int64_t madeFor;
    bool exact;
  };
  const std::vector<Case> cases = {
      {"digits", 4, 10000, true},                   // a bitmap of 2^14 keys
      {"digits", 8, 1000, true},                    // 4-byte places, overfull
      {"digits+letters", 5, 20000, true},           // 4-byte places
      {"digits+letters+symbols", 12, 1000, false},  // hashed, 8-byte keys, grown
  };
  for (const auto& c : cases) {
    const PasswordPolicy policy(kindNamed(c.kind));
    PasswordSet set(policy, c.length, c.madeFor);
    EXPECT_EQ(set.exact(), c.exact) << c.kind;
    const std::string_view alphabet = policy.alphabet();
    std::vector<std::string> passwords;
    for (std::uint64_t n = 0; n < 10000; ++n) {
      std::string password(static_cast<std::size_t>(c.length), alphabet[0]);
      std::uint64_t rest = n * 7919 % 10000 * (alphabet.size() > 10 ? 131 : 1);
      for (std::size_t i = 0; i < password.size() && rest != 0; ++i, rest /= alphabet.size()) {
        password[password.size() - 1 - i] = alphabet[rest % alphabet.size()];
      }
      passwords.push_back(password);
    }
    for (const auto& password : passwords) {
      ASSERT_TRUE(set.insert(set.keyOf(password))) << c.kind << " " << password;
    }
    std::reverse(passwords.begin(), passwords.end());
    for (const auto& password : passwords) {
      ASSERT_FALSE(set.insert(set.keyOf(password))) << c.kind << " " << password;
    }
  }
}

}  // namespace
}  // namespace qinghe
