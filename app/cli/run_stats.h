#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "generation/password_policy.h"

namespace qinghe::cli {

// A chance as a percentage with two significant digits ("23%", "2.3%", "0.0023%", "2.3e-12%"),
// from the base-10 logarithm of the chance; "0%" for no chance at all.
std::string percentText(double log10Chance);

// What --stats prints on standard error: the alphabet's size, the strength of one password in
// bits, without --unique the chance of a repeated password in the batch, and a warning below 64
// bits. Lines of UTF-8, each ending in LF.
std::string statsText(const PasswordPolicy& policy, std::int32_t length, std::int64_t count);

// A unique batch against the passwords the rules allow: a refusal naming both numbers when the
// count is above them, a warning when it is above half of them (the last passwords are then
// drawn many times over), nothing otherwise.
struct UniqueCountCheck {
  std::optional<std::string> refusal;
  std::optional<std::string> warning;
};
UniqueCountCheck checkUniqueCount(const PasswordPolicy& policy, std::int32_t length,
                                  std::int64_t count);

}  // namespace qinghe::cli
