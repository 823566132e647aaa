#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace qinghe {

// Turns random bytes into characters of an alphabet of 1 to 256 characters with every character
// equally likely: a byte below the largest multiple of the alphabet's size becomes the character
// at (byte mod size); a byte above it would favour the first characters and is dropped.
class CharacterMapping {
 public:
  explicit CharacterMapping(std::string_view characters);

  struct Progress {
    std::size_t bytesUsed;
    std::size_t written;
  };

  // Maps bytes in order until out is full or the bytes run out. Uses the processor's vector
  // instructions where it has them; the result is the same either way.
  Progress map(std::span<const std::uint8_t> bytes, std::span<char> out) const;
  // The same, one byte at a time.
  Progress mapByteByByte(std::span<const std::uint8_t> bytes, std::span<char> out) const;

  // A copy of its own: the alphabet the mapping was made for may be gone.
  [[nodiscard]] std::string_view characters() const { return {characters_.data(), size_}; }
  // Whether map uses vector instructions on this processor.
  static bool vectorised();

 private:
  std::array<char, 256> characters_{};
  std::size_t size_;
  std::uint32_t limit_;  // bytes from here on are dropped; 256 when none is
  alignas(64) std::array<char, 256> table_{};
};

}  // namespace qinghe
