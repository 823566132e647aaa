#include "app/cli/messages.h"

namespace qinghe::cli {

std::string fillIn(std::string_view pattern, std::initializer_list<std::string_view> values) {
  std::string text;
  text.reserve(pattern.size());
  for (std::size_t at = 0; at < pattern.size();) {
    // "{N}" with one digit: the tool's messages have fewer than ten values.
    if (pattern[at] == '{' && at + 2 < pattern.size() && pattern[at + 2] == '}' &&
        pattern[at + 1] >= '0' && pattern[at + 1] <= '9') {
      const auto index = static_cast<std::size_t>(pattern[at + 1] - '0');
      if (index < values.size()) {
        text += values.begin()[index];
        at += 3;
        continue;
      }
    }
    text += pattern[at];
    ++at;
  }
  return text;
}

}  // namespace qinghe::cli
