#include "generation/password_lines.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "generation/password_texts.h"

namespace qinghe {

namespace {

constexpr std::string_view kIdPrefix = "Id";
constexpr std::string_view kGap = "          ";  // ten spaces after the ordinal
constexpr std::string_view kLineEnd = "\r\n";
// Lines between two progress reports.
constexpr std::int64_t kProgressStep = 1 << 16;
// Characters drawn at once for the passwords of several lines: small enough to stay in the
// processor's nearest cache.
constexpr std::size_t kScratchBytes = 16384;

// The decimal text of an ordinal that moves on by one, line after line: counting in the text
// itself costs a byte or two per line where converting the number anew costs a division per
// digit.
class OrdinalText {
 public:
  explicit OrdinalText(std::int64_t ordinal) {
    auto value = static_cast<std::uint64_t>(ordinal);
    do {
      digits_[--start_] = static_cast<char>('0' + value % 10U);
      value /= 10U;
    } while (value != 0);
  }
  [[nodiscard]] std::string_view text() const {
    return {digits_.data() + start_, digits_.size() - start_};
  }
  void next() {
    std::size_t at = digits_.size();
    while (at > start_ && digits_[at - 1] == '9') {
      digits_[--at] = '0';
    }
    if (at == start_) {
      digits_[--start_] = '1';
    } else {
      ++digits_[at - 1];
    }
  }

 private:
  std::array<char, 20> digits_{};
  std::size_t start_ = digits_.size();
};

std::size_t digitsOf(std::int64_t ordinal) {
  std::size_t digits = 1;
  for (std::int64_t value = ordinal; value >= 10; value /= 10) {
    ++digits;
  }
  return digits;
}

char* append(char* out, std::string_view piece) {
  std::memcpy(out, piece.data(), piece.size());
  return out + piece.size();
}

std::string_view passwordMark(TextEncoding encoding) {
  return encoding == TextEncoding::gbk ? password_texts::gbk::kPasswordMark
                                       : password_texts::utf8::kPasswordMark;
}

}  // namespace

PasswordLines::PasswordLines(std::int32_t length, const PasswordPolicy& policy, bool numbered,
                             TextEncoding encoding)
    : passwordLength_(static_cast<std::size_t>(std::max(length, 0))),
      policy_(policy),
      characters_(policy.alphabet()),
      numbered_(numbered),
      mark_(passwordMark(encoding)) {}

std::uint64_t PasswordLines::sizeOfFirst(std::int64_t lines) const {
  if (lines < 1) {
    return 0;
  }
  const auto count = static_cast<std::uint64_t>(lines);
  std::uint64_t size = count * (passwordLength_ + kLineEnd.size());
  if (numbered_) {
    size += count * (kIdPrefix.size() + kGap.size() + 2 * mark_.size());
    // Ordinals of d digits run from 10^(d-1) to 10^d - 1.
    std::uint64_t from = 1;
    for (std::uint64_t digits = 1; from <= count; ++digits, from *= 10) {
      const std::uint64_t to = std::min(count, from * 10 - 1);
      size += (to - from + 1) * digits;
    }
  }
  return size;
}

std::uint64_t PasswordLines::drawsBefore(std::int64_t ordinal) const {
  return static_cast<std::uint64_t>(std::max<std::int64_t>(ordinal - 1, 0)) * passwordLength_;
}

char* PasswordLines::write(char* out, std::int64_t first, std::int64_t last, RandomSource& source,
                           const std::function<void(std::int64_t lines)>& progress) const {
  // The characters of many passwords are drawn in one call, which lets the source work in wide
  // steps, then put in their lines. Passwords longer than the scratch are drawn in place.
  std::array<char, kScratchBytes> scratch;  // NOLINT(cppcoreguidelines-pro-type-member-init)
  const std::size_t perBatch = passwordLength_ == 0
                                   ? kScratchBytes
                                   : std::max<std::size_t>(1, kScratchBytes / passwordLength_);
  const bool inPlace = passwordLength_ > kScratchBytes;
  std::size_t inBatch = 0;
  std::size_t batchSize = 0;
  OrdinalText ordinalText(first);
  for (std::int64_t ordinal = first; ordinal <= last; ++ordinal) {
    if (numbered_) {
      out = append(out, kIdPrefix);
      out = append(out, ordinalText.text());
      ordinalText.next();
      out = append(out, kGap);
      out = append(out, mark_);
    }
    if (inPlace) {
      policy_.drawPassword(source, std::span<char>(out, passwordLength_));
    } else {
      if (inBatch == batchSize) {
        batchSize = static_cast<std::size_t>(
            std::min<std::int64_t>(static_cast<std::int64_t>(perBatch), last - ordinal + 1));
        source.fillFromCharacters(characters_,
                                  std::span<char>(scratch.data(), batchSize * passwordLength_));
        inBatch = 0;
        if (policy_.eachClass()) {
          // A password that lacks a class is drawn again whole, in its place.
          for (std::size_t i = 0; i < batchSize; ++i) {
            const std::span<char> password(scratch.data() + i * passwordLength_, passwordLength_);
            if (!policy_.meetsClasses(std::string_view(password.data(), password.size()))) {
              policy_.drawPassword(source, password);
            }
          }
        }
      }
      std::memcpy(out, scratch.data() + inBatch * passwordLength_, passwordLength_);
      ++inBatch;
    }
    out += passwordLength_;
    if (numbered_) {
      out = append(out, mark_);
    }
    out = append(out, kLineEnd);
    const std::int64_t done = ordinal - first + 1;
    if (progress && (done % kProgressStep == 0 || ordinal == last)) {
      progress(done);
    }
  }
  // Passwords do not stay behind on the stack.
  wipeSecret(scratch.data(), scratch.size());
  return out;
}

template <typename Char, typename Visit>
void PasswordLines::forEachPassword(Char* at, std::int64_t first, std::int64_t last,
                                    Visit visit) const {
  const std::size_t fixed = passwordLength_ + kLineEnd.size() +
                            (numbered_ ? kIdPrefix.size() + kGap.size() + 2 * mark_.size() : 0);
  for (std::int64_t ordinal = first; ordinal <= last; ++ordinal) {
    const std::size_t ordinalDigits = numbered_ ? digitsOf(ordinal) : 0;
    const std::size_t before =
        numbered_ ? kIdPrefix.size() + ordinalDigits + kGap.size() + mark_.size() : 0;
    visit(at + before);
    at += fixed + ordinalDigits;
  }
}

void PasswordLines::keysOf(const char* at, std::int64_t first, std::int64_t last,
                           const PasswordSet& set, std::vector<std::uint64_t>& keys) const {
  keys.clear();
  forEachPassword(at, first, last, [&](const char* password) {
    keys.push_back(set.keyOf(std::string_view(password, passwordLength_)));
  });
}

void PasswordLines::admit(char* at, std::int64_t first, std::int64_t last,
                          std::span<const std::uint64_t> keys, PasswordSet& set,
                          RandomSource& source) const {
  // Far enough ahead that the table's line is in cache when its turn comes: an insert costs a
  // trip to memory, and only many under way at once keep it short.
  constexpr std::size_t kAhead = 32;
  std::size_t i = 0;
  forEachPassword(at, first, last, [&](char* password) {
    if (i + kAhead < keys.size()) {
      set.prefetch(keys[i + kAhead]);
    }
    if (!set.insert(keys[i])) {
      const std::span<char> place(password, passwordLength_);
      do {
        policy_.drawPassword(source, place);
      } while (!set.insert(set.keyOf(std::string_view(place.data(), place.size()))));
    }
    ++i;
  });
}

}  // namespace qinghe
