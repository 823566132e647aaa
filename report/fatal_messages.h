#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "generation/text_encoding.h"

namespace qinghe {

// The message shown before the program ends because memory ran out.
std::string outOfMemoryMessage(std::uint64_t bytes, TextEncoding encoding);

// The message shown before the program ends because the system's secure generator failed.
std::string_view randomSourceFailedMessage(TextEncoding encoding) noexcept;

}  // namespace qinghe
