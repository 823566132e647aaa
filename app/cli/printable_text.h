#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qinghe::cli {

// The length in bytes of the well-formed UTF-8 character at the start of text; 0 when the bytes
// there are not one (empty text, a stray continuation byte, a cut-short or overlong sequence, a
// surrogate, a code point past U+10FFFF).
std::size_t utf8CharacterLength(std::string_view text);

// The text made safe to show on a terminal: control characters (C0, DEL and, written in UTF-8,
// C1) and bytes that are not well-formed UTF-8 become \xHH; everything else, Chinese included,
// is kept as it is.
std::string printableText(std::string_view text);

}  // namespace qinghe::cli
