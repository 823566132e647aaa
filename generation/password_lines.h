#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "generation/password_kinds.h"
#include "generation/random_source.h"
#include "generation/text_encoding.h"

namespace qinghe {

// The shape of the lines of one list: "password\r\n" in the plain form,
// "Id<n>          ●password●\r\n" in the numbered form. Every line's place is known before a
// byte is drawn, so any range of lines can be written on its own, in any order, by any thread.
class PasswordLines {
 public:
  PasswordLines(std::int32_t length, const PasswordKind& kind, bool numbered,
                TextEncoding encoding);

  // The bytes of the first `lines` lines.
  [[nodiscard]] std::uint64_t sizeOfFirst(std::int64_t lines) const;
  // How many draws the lines before `ordinal` take (one per character).
  [[nodiscard]] std::uint64_t drawsBefore(std::int64_t ordinal) const;

  // Writes the lines of ordinals first to last at out, characters from source; gives the byte
  // after them. progress, when set, is called with the lines written after every step of them.
  char* write(char* out, std::int64_t first, std::int64_t last, RandomSource& source,
              const std::function<void(std::int64_t lines)>& progress = {}) const;

 private:
  std::size_t passwordLength_;
  std::string_view characters_;
  bool numbered_;
  std::string_view mark_;
};

}  // namespace qinghe
