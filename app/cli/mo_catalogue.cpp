/*
 * Reads a GNU .mo catalogue straight from a byte span without copying it. The constructor reads
 * the header, takes the byte order from the magic and checks every table entry; on any fault it
 * empties the span, so size is 0 and find returns nullptr. Lookups binary-search the sorted
 * originals and hand out pointers into the span, so the bytes must outlive the catalogue.
 */
#include "app/cli/mo_catalogue.h"

namespace qinghe::cli {

namespace {

constexpr std::uint32_t kMagic = 0x950412deU;
constexpr std::uint32_t kSwappedMagic = 0xde120495U;
constexpr std::size_t kHeaderSize = 20;  // magic, revision, count, two table offsets
constexpr std::size_t kEntrySize = 8;    // length, offset

}  // namespace

MoCatalogue::MoCatalogue(std::span<const unsigned char> bytes) : bytes_(bytes) {
  if (bytes_.size() < kHeaderSize) {
    bytes_ = {};
    return;
  }
  const std::uint32_t magic = word(0);
  if (magic != kMagic && magic != kSwappedMagic) {
    bytes_ = {};
    return;
  }
  // The swapped magic is the same four bytes reversed, so word() reads every later field in the
  // other order.
  swapped_ = magic == kSwappedMagic;
  count_ = word(8);
  originals_ = word(12);
  translations_ = word(16);
  if (!valid()) {
    bytes_ = {};
    count_ = 0;
  }
}

std::uint32_t MoCatalogue::word(std::size_t at) const {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    // Little-endian by default: the bytes de 12 04 95 give 0x950412de; when swapped, the first
    // byte is the highest.
    const std::size_t shift = swapped_ ? 3 - i : i;
    value |= static_cast<std::uint32_t>(bytes_[at + i]) << (8 * shift);
  }
  return value;
}

bool MoCatalogue::valid() const {
  const std::size_t size = bytes_.size();
  for (const std::size_t table : {originals_, translations_}) {
    // Dividing the free space by 8, rather than multiplying count_ by 8, keeps the check from
    // overflowing on a huge count.
    if (table > size || count_ > (size - table) / kEntrySize) {
      return false;
    }
    for (std::size_t i = 0; i < count_; ++i) {
      const std::size_t length = word(table + i * kEntrySize);
      const std::size_t offset = word(table + i * kEntrySize + 4);
      // Each string is followed by its NUL, which find() hands out with it.
      if (offset > size || length >= size - offset || bytes_[offset + length] != 0) {
        return false;
      }
    }
  }
  return true;
}

std::string_view MoCatalogue::string(std::size_t table, std::size_t index) const {
  const std::size_t length = word(table + index * kEntrySize);
  const std::size_t offset = word(table + index * kEntrySize + 4);
  return {reinterpret_cast<const char*>(bytes_.data() + offset), length};
}

std::string_view MoCatalogue::original(std::size_t index) const {
  return string(originals_, index);
}

std::string_view MoCatalogue::translation(std::size_t index) const {
  return string(translations_, index);
}

const char* MoCatalogue::find(std::string_view original) const {
  if (original.empty()) {
    return nullptr;  // the header's entry, not a message
  }
  // msgfmt sorts the originals bytewise.
  std::size_t low = 0;
  std::size_t high = count_;
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    const std::string_view candidate = string(originals_, middle);
    if (candidate < original) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  // low is the first original not less than the one sought, so a match must still be compared for
  // equality.
  if (low == count_ || string(originals_, low) != original) {
    return nullptr;
  }
  const std::string_view found = translation(low);
  return found.empty() ? nullptr : found.data();
}

}  // namespace qinghe::cli
