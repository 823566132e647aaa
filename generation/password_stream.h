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

// The same under the rules of a policy. With unique passwords the blocks are built ahead as
// without; the calling thread then takes each block's passwords in order, draws again one that
// equals an earlier one (from a source of its own), and only then hands the block out. Memory
// grows by the set of keys (about 11.5 bytes per password). Throws std::invalid_argument, as
// checkPolicyCanGive, before anything is drawn.
bool streamPasswordList(RandomSource& source, std::int32_t length, std::int64_t count,
                        const PasswordPolicy& policy, bool numbered, const ListOptions& options,
                        const BlockSink& sink);

}  // namespace qinghe
