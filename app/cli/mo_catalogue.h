#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace qinghe::cli {

// A compiled message catalogue (GNU .mo) held in memory. The Windows tool carries its Chinese
// catalogue inside, as there is no libintl there, and looks its texts up here; the tests read
// the built catalogue with it too. Malformed bytes give an empty catalogue.
class MoCatalogue {
 public:
  explicit MoCatalogue(std::span<const unsigned char> bytes);

  // The translation of original, NUL-terminated, or nullptr when there is none (or it is empty).
  [[nodiscard]] const char* find(std::string_view original) const;

  [[nodiscard]] std::size_t size() const { return count_; }
  // The pair at index, in the catalogue's order (originals sorted); index 0 is the header.
  [[nodiscard]] std::string_view original(std::size_t index) const;
  [[nodiscard]] std::string_view translation(std::size_t index) const;

 private:
  [[nodiscard]] std::uint32_t word(std::size_t at) const;
  [[nodiscard]] std::string_view string(std::size_t table, std::size_t index) const;
  [[nodiscard]] bool valid() const;

  std::span<const unsigned char> bytes_;
  bool swapped_ = false;  // written on a machine of the other byte order
  std::size_t count_ = 0;
  std::size_t originals_ = 0;     // offset of the table of originals
  std::size_t translations_ = 0;  // offset of the table of translations
};

}  // namespace qinghe::cli
