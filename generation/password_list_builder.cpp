#include "generation/password_list_builder.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <exception>
#include <memory>
#include <thread>
#include <vector>

#include "generation/password_lines.h"

namespace qinghe {

namespace {

// Below this many bytes a list is built faster than threads start.
constexpr std::uint64_t kParallelFrom = std::uint64_t{4} << 20U;

// The ordinals of range r of n over count lines, as even as whole lines allow.
std::int64_t firstOrdinalOf(std::size_t range, std::size_t ranges, std::int64_t count) {
  return 1 + static_cast<std::int64_t>(static_cast<std::uint64_t>(count) * range / ranges);
}

}  // namespace

unsigned buildThreads(unsigned requested, std::uint64_t bytes) {
  if (requested != 0) {
    return requested;
  }
  if (bytes < kParallelFrom) {
    return 1;
  }
  return std::max(1U, std::thread::hardware_concurrency());
}

std::uint64_t PasswordListBuilder::listSize(std::int32_t length, std::int32_t count, bool numbered,
                                            TextEncoding encoding) {
  // The kind does not change a line's size.
  return PasswordLines(length, passwordKinds()[0], numbered, encoding).sizeOfFirst(count);
}

ReportText PasswordListBuilder::buildPasswordList(std::int32_t length, std::int32_t count,
                                                  const GbkText& kindText, bool numbered,
                                                  const ListOptions& options) {
  return buildPasswordList(length, count, findPasswordKind(kindText.bytes()), numbered, options);
}

ReportText PasswordListBuilder::buildPasswordList(std::int32_t length, std::int32_t count,
                                                  const PasswordKind* kind, bool numbered,
                                                  const ListOptions& options) {
  if (kind == nullptr || count < 1) {
    return ReportText::allocate(options.headerRoom, 0);
  }
  const PasswordLines lines(length, *kind, numbered, options.encoding);
  const std::uint64_t size = lines.sizeOfFirst(count);
  ReportText list = ReportText::allocate(options.headerRoom, size);

  // Disjoint ranges of lines, each with a source of its own; the calling thread takes the first.
  const std::size_t wanted =
      std::min<std::size_t>(buildThreads(options.threads, size), static_cast<std::size_t>(count));
  std::vector<std::unique_ptr<RandomSource>> sources;
  for (std::size_t r = 1; r < wanted; ++r) {
    auto own = source_.sourceForRange(lines.drawsBefore(firstOrdinalOf(r, wanted, count)));
    if (!own) {
      break;  // a source that cannot be split builds the list alone
    }
    sources.push_back(std::move(own));
  }
  const std::size_t ranges = sources.size() + 1;

  std::atomic<std::int64_t> done{0};
  std::vector<std::exception_ptr> failures(ranges);
  const auto buildRange = [&](std::size_t r, RandomSource& source) {
    const std::int64_t first = firstOrdinalOf(r, ranges, count);
    const std::int64_t last = firstOrdinalOf(r + 1, ranges, count) - 1;
    std::int64_t reported = 0;
    const auto progress = [&](std::int64_t written) {
      const std::int64_t total = done.fetch_add(written - reported) + written - reported;
      reported = written;
      // Only the calling thread speaks to the caller.
      if (r == 0 && options.progress) {
        options.progress(total, count);
      }
    };
    try {
      char* const end =
          lines.write(list.data() + lines.sizeOfFirst(first - 1), first, last, source, progress);
      // Every byte counted in advance is written, no more and no fewer.
      assert(static_cast<std::uint64_t>(end - list.data()) == lines.sizeOfFirst(last));
      (void)end;
    } catch (...) {
      failures[r] = std::current_exception();
    }
  };
  {
    std::vector<std::jthread> workers;
    workers.reserve(sources.size());
    for (std::size_t r = 1; r < ranges; ++r) {
      workers.emplace_back(buildRange, r, std::ref(*sources[r - 1]));
    }
    buildRange(0, source_);
  }
  for (const auto& failure : failures) {
    if (failure) {
      std::rethrow_exception(failure);
    }
  }
  if (options.progress) {
    options.progress(count, count);
  }
  return list;
}

}  // namespace qinghe
