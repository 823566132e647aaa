#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "generation/password_policy.h"
#include "generation/password_set.h"
#include "generation/random_source.h"
#include "generation/text_encoding.h"

namespace qinghe {

// The shape of the lines of one list: "password\r\n" in the plain form,
// "Id<n>          ●password●\r\n" in the numbered form. Every line's place is known before a
// byte is drawn, so any range of lines can be written on its own, in any order, by any thread.
// The policy must outlive the lines.
class PasswordLines {
 public:
  PasswordLines(std::int32_t length, const PasswordPolicy& policy, bool numbered,
                TextEncoding encoding);

  // The bytes of the first `lines` lines.
  [[nodiscard]] std::uint64_t sizeOfFirst(std::int64_t lines) const;
  // How many draws the lines before `ordinal` take (one per character). A policy that draws
  // passwords again until they hold every class takes more, as many as chance has it: a range
  // split off at this draw then gets other characters than one source would give there, as
  // independent as before.
  [[nodiscard]] std::uint64_t drawsBefore(std::int64_t ordinal) const;

  // Writes the lines of ordinals first to last at out, characters from source; gives the byte
  // after them. progress, when set, is called with the lines written after every step of them.
  char* write(char* out, std::int64_t first, std::int64_t last, RandomSource& source,
              const std::function<void(std::int64_t lines)>& progress = {}) const;

  // The keys in set of the passwords of lines first to last written at `at`, in order.
  void keysOf(const char* at, std::int64_t first, std::int64_t last, const PasswordSet& set,
              std::vector<std::uint64_t>& keys) const;
  // Adds the passwords of lines first to last written at `at` to set, in order, given their
  // keys: a password already there (from an earlier line) is drawn afresh from source, in its
  // place, until it is not.
  void admit(char* at, std::int64_t first, std::int64_t last, std::span<const std::uint64_t> keys,
             PasswordSet& set, RandomSource& source) const;

 private:
  // Calls visit with the start of every password of lines first to last written at `at`.
  template <typename Char, typename Visit>
  void forEachPassword(Char* at, std::int64_t first, std::int64_t last, Visit visit) const;

  std::size_t passwordLength_;
  const PasswordPolicy& policy_;
  std::string_view characters_;
  bool numbered_;
  std::string_view mark_;
};

}  // namespace qinghe
