#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "generation/password_kinds.h"
#include "generation/password_list_builder.h"
#include "generation/random_source.h"

namespace qinghe {

// Takes the next block of the list in order; false when it could not be used (the output is
// gone), which stops the list.
using BlockSink = std::function<bool(std::string_view block)>;

// The same list as PasswordListBuilder builds, handed out in blocks of about a megabyte, in
// order, while the next blocks are built on other threads. Memory stays a few blocks per thread
// whatever the count, and the first lines are out at once. The header room of the options is not
// used. Gives false when the sink stopped it. Throws OutOfMemory for the blocks and what the
// source throws.
bool streamPasswordList(RandomSource& source, std::int32_t length, std::int64_t count,
                        const PasswordKind& kind, bool numbered, const ListOptions& options,
                        const BlockSink& sink);

}  // namespace qinghe
