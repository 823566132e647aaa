#pragma once

#include <string_view>

namespace qinghe::platform {

// Writes every byte to the descriptor, going on after interruptions and short writes. Gives the
// errno of the failure, 0 on success.
int writeAll(int fd, std::string_view bytes) noexcept;

}  // namespace qinghe::platform
