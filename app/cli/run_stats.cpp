#include "app/cli/run_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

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
  double mantissa = std::round(std::pow(10.0, log10Percent - exponent) * 10) / 10;
  if (mantissa >= 10) {
    mantissa = 1;
    ++exponent;
  }
  if (exponent >= -4) {
    return fixed(mantissa * std::pow(10.0, exponent), std::max(0, 1 - exponent)) + "%";
  }
  return fixed(mantissa, 1) + "e" + std::to_string(exponent) + "%";
}

std::string statsText(const PasswordPolicy& policy, std::int32_t length, std::int64_t count) {
  const PasswordCount possible = policy.possiblePasswords(length);
  std::string text = "字符集：" + std::to_string(policy.alphabet().size()) + " 个字符\n";
  text += "强度：每个密码 " + fixed(possible.log2(), 2) + " 位（可能的密码共 " + possible.text() +
          " 个）\n";
  if (!policy.unique()) {
    text += "重复：这批 " + std::to_string(count) + " 个密码中有两个相同的概率为 " +
            percentText(log10RepeatChance(possible, count)) + "（生日问题）\n";
  }
  if (possible.log2() < kStrongBits) {
    text += "警告：每个密码不足 64 位，挡不住有备而来的穷举；请加长密码或放宽字符\n";
  }
  return text;
}

UniqueCountCheck checkUniqueCount(const PasswordPolicy& policy, std::int32_t length,
                                  std::int64_t count) {
  UniqueCountCheck check;
  if (!policy.unique() || count < 1) {
    return check;
  }
  const PasswordCount possible = policy.possiblePasswords(length);
  const auto wanted = static_cast<std::uint64_t>(count);
  if (possible.below(wanted)) {
    check.refusal = "--unique：规则下只有 " + possible.text() + " 个不同的密码，少于要生成的 " +
                    std::to_string(count) + " 个";
  } else if (possible.below(2 * wanted)) {
    check.warning = "警告：要生成的 " + std::to_string(count) + " 个不同密码超过可能的 " +
                    possible.text() + " 个的一半，越往后重抽越多，生成会变慢";
  }
  return check;
}

}  // namespace qinghe::cli
