/*
 * Turns a password policy, a length and a count into the --stats text and the --unique check. Each
 * works from the policy's count of possible passwords: the strength in bits, the chance of a
 * repeat and the limits of a unique batch. percentText formats a chance from its base-10
 * logarithm.
 */
#include "app/cli/run_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/cli/messages.h"

namespace qinghe::cli {

namespace {

// Below this, a password is within reach of a determined search.
constexpr double kStrongBits = 64;

// The value with this many decimals.
std::string fixed(double value, int decimals) {
  char buffer[64];
  (void)std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  return buffer;
}

}  // namespace

std::string percentText(double log10Chance) {
  if (std::isinf(log10Chance) && log10Chance < 0) {
    return "0%";
  }
  const double log10Percent = log10Chance + 2;
  // mantissa in [1, 10) with one decimal, exponent: the two significant digits.
  auto exponent = static_cast<int>(std::floor(log10Percent));
  // For a chance of 0.0234, log10Percent is about 0.369, giving exponent 0 and mantissa 2.3; with
  // one decimal the text is 2.3%.
  double mantissa = std::round(std::pow(10.0, log10Percent - exponent) * 10) / 10;
  // Rounding 9.96 gives 10.0, so the mantissa becomes 1 and the exponent rises: 0.996% shows as
  // 1.0%.
  if (mantissa >= 10) {
    mantissa = 1;
    ++exponent;
  }
  // From 10^-4 percent upward the value is written out in full, with two significant digits;
  // exponent -3 gives four decimals, "0.0023%". Smaller chances use e notation.
  if (exponent >= -4) {
    return fixed(mantissa * std::pow(10.0, exponent), std::max(0, 1 - exponent)) + "%";
  }
  return fixed(mantissa, 1) + "e" + std::to_string(exponent) + "%";
}

std::string statsText(const PasswordPolicy& policy, std::int32_t length, std::int64_t count) {
  const PasswordCount possible = policy.possiblePasswords(length);
  std::string text =
      fillIn(tr("Characters to draw from: {0}\n"), {std::to_string(policy.alphabet().size())});
  text += fillIn(tr("Strength: {0} bits a password (possible passwords: {1})\n"),
                 {fixed(possible.log2(), 2), possible.text()});
  // The birthday chance for the batch is shown only without --unique.
  if (!policy.unique()) {
    text += fillIn(tr("Repeats: the chance of two alike in this batch of {0} is {1} (the birthday "
                      "problem)\n"),
                   {std::to_string(count), percentText(log10RepeatChance(possible, count))});
  }
  if (possible.log2() < kStrongBits) {
    text +=
        tr("Warning: below 64 bits a password, within reach of a determined search; make the "
           "passwords longer or allow more characters\n");
  }
  return text;
}

UniqueCountCheck checkUniqueCount(const PasswordPolicy& policy, std::int32_t length,
                                  std::int64_t count) {
  UniqueCountCheck check;
  // Nothing is checked without --unique, or for a count below 1.
  if (!policy.unique() || count < 1) {
    return check;
  }
  const PasswordCount possible = policy.possiblePasswords(length);
  const auto wanted = static_cast<std::uint64_t>(count);
  if (possible.below(wanted)) {
    check.refusal = fillIn(tr("--unique: {1} different passwords asked for, but the rules allow no "
                              "more than {0}"),
                           {possible.text(), std::to_string(count)});
  } else if (possible.below(2 * wanted)) {
    check.warning = fillIn(tr("warning: the {0} different passwords asked for are more than half "
                              "of the {1} possible; the later ones are drawn again and again, "
                              "and the run slows down"),
                           {std::to_string(count), possible.text()});
  }
  return check;
}

}  // namespace qinghe::cli
