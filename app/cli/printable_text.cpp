/*
 * Turns arbitrary bytes into text a terminal can show. printableText walks the input one
 * well-formed UTF-8 character at a time, taking each length from utf8CharacterLength. It keeps
 * ordinary characters as they are and writes control characters, and bytes that start no valid
 * character, as \xHH escapes, one per byte.
 */
#include "app/cli/printable_text.h"

#include <cstdint>

namespace qinghe::cli {

namespace {

unsigned char byteAt(std::string_view text, std::size_t index) {
  return static_cast<unsigned char>(text[index]);
}

bool isControl(std::string_view character) {
  if (character.size() == 1) {
    return byteAt(character, 0) < 0x20 || byteAt(character, 0) == 0x7f;
  }
  // U+0080 to U+009F are written C2 80 to C2 9F.
  return character.size() == 2 && byteAt(character, 0) == 0xc2 && byteAt(character, 1) < 0xa0;
}

void appendEscaped(std::string& out, std::string_view bytes) {
  constexpr std::string_view kHex = "0123456789abcdef";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    out += "\\x";
    out += kHex[byteAt(bytes, i) >> 4U];
    out += kHex[byteAt(bytes, i) & 0xfU];
  }
}

}  // namespace

std::size_t utf8CharacterLength(std::string_view text) {
  if (text.empty()) {
    return 0;
  }
  const unsigned char lead = byteAt(text, 0);
  std::size_t length = 0;
  std::uint32_t codePoint = 0;
  std::uint32_t smallest = 0;
  if (lead < 0x80) {
    return 1;
  }
  // C0 and C1 are left out of the two-byte leads: any sequence they start decodes below U+0080 and
  // so is overlong.
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
    codePoint = lead & 0x1fU;
    smallest = 0x80;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    codePoint = lead & 0x0fU;
    smallest = 0x800;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    codePoint = lead & 0x07U;
    smallest = 0x10000;
  } else {
    return 0;
  }
  if (text.size() < length) {
    return 0;
  }
  for (std::size_t i = 1; i < length; ++i) {
    if ((byteAt(text, i) & 0xc0U) != 0x80U) {
      return 0;
    }
    codePoint = (codePoint << 6U) | (byteAt(text, i) & 0x3fU);
  }
  // Rejects overlong forms (E0 80 80 decodes to 0, under the smallest 0x800), surrogates, and F4
  // 90 80 80, which decodes to 0x110000.
  if (codePoint < smallest || (codePoint >= 0xd800 && codePoint <= 0xdfff) ||
      codePoint > 0x10ffff) {
    return 0;
  }
  return length;
}

std::string printableText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const std::size_t length = utf8CharacterLength(text);
    // An invalid byte is taken alone, so the scan moves on by one byte and picks up again: FF 41
    // gives \xff then A.
    const std::string_view character = text.substr(0, length == 0 ? 1 : length);
    if (length == 0 || isControl(character)) {
      appendEscaped(out, character);
    } else {
      out += character;
    }
    text.remove_prefix(character.size());
  }
  return out;
}

}  // namespace qinghe::cli
