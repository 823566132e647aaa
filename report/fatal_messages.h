#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "generation/text_encoding.h"

namespace qinghe {

// The message shown before the program ends because memory ran out.
std::string outOfMemoryMessage(std::uint64_t bytes, TextEncoding encoding);
// The same when the number of bytes is not known (a std::bad_alloc of the standard library).
std::string_view outOfMemoryMessage(TextEncoding encoding) noexcept;

// The message shown before the program ends because the system's secure generator failed.
std::string_view randomSourceFailedMessage(TextEncoding encoding) noexcept;

}  // namespace qinghe
