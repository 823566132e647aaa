#include "generation/password_list_builder.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <exception>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

#include "generation/large_buffer.h"
#include "generation/password_lines.h"
#include "generation/password_set.h"

namespace qinghe {

namespace {

// Below this many bytes a list is built faster than threads start.
constexpr std::uint64_t kParallelFrom = std::uint64_t{4} << 20U;

// The ordinals of range r of n over count lines, as even as whole lines allow.
std::int64_t firstOrdinalOf(std::size_t range, std::size_t ranges, std::int64_t count) {
  return 1 + static_cast<std::int64_t>(static_cast<std::uint64_t>(count) * range / ranges);
}

// Lines whose keys are worked out together before they are added to the set.
constexpr std::int64_t kAdmitLines = 1 << 16;

// Makes the passwords of the built list differ, in order.
void makeUnique(const PasswordLines& lines, const PasswordPolicy& policy, std::int32_t length,
                std::int32_t count, char* list, RandomSource& source) {
  PasswordSet set(policy, length, count);
  // Draws after those of the whole list, where the source can be split.
  const auto own = source.sourceForRange(lines.drawsBefore(std::int64_t{count} + 1));
  RandomSource& redraws = own ? *own : source;
  std::vector<std::uint64_t> keys;
  for (std::int64_t first = 1; first <= count; first += kAdmitLines) {
    const std::int64_t last = std::min<std::int64_t>(count, first + kAdmitLines - 1);
    char* const at = list + lines.sizeOfFirst(first - 1);
    lines.keysOf(at, first, last, set, keys);
    lines.admit(at, first, last, keys, set, redraws);
  }
}

}  // namespace

void checkPolicyCanGive(const PasswordPolicy& policy, std::int32_t length, std::int64_t count) {
  if (count < 1) {
    return;
  }
  if (std::max(length, 0) < policy.shortestLength()) {
    throw std::invalid_argument("a password this short cannot hold every class");
  }
  if (policy.unique() &&
      policy.possiblePasswords(length).below(static_cast<std::uint64_t>(count))) {
    throw std::invalid_argument("fewer different passwords are possible than asked for");
  }
}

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
  // The kind and the rules do not change a line's size.
  const PasswordPolicy anyPolicy(passwordKinds()[0]);
  return PasswordLines(length, anyPolicy, numbered, encoding).sizeOfFirst(count);
}

ReportText PasswordListBuilder::buildPasswordList(std::int32_t length, std::int32_t count,
                                                  const GbkText& kindText, bool numbered,
                                                  const ListOptions& options) {
  return buildPasswordList(length, count, findPasswordKind(kindText.bytes()), numbered, options);
}

ReportText PasswordListBuilder::buildPasswordList(std::int32_t length, std::int32_t count,
                                                  const PasswordKind* kind, bool numbered,
                                                  const ListOptions& options) {
  if (kind == nullptr) {
    return ReportText::allocate(options.headerRoom, 0);
  }
  return buildPasswordList(length, count, PasswordPolicy(*kind), numbered, options);
}

ReportText PasswordListBuilder::buildPasswordList(std::int32_t length, std::int32_t count,
                                                  const PasswordPolicy& policy, bool numbered,
                                                  const ListOptions& options) {
  if (count < 1) {
    return ReportText::allocate(options.headerRoom, 0);
  }
  checkPolicyCanGive(policy, length, count);
  const PasswordLines lines(length, policy, numbered, options.encoding);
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
      char* const start = list.data() + lines.sizeOfFirst(first - 1);
      prepareForWriting(start, lines.sizeOfFirst(last) - lines.sizeOfFirst(first - 1));
      char* const end = lines.write(start, first, last, source, progress);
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
    std::size_t started = 1;
    for (; started < ranges; ++started) {
      try {
        workers.emplace_back(buildRange, started, std::ref(*sources[started - 1]));
      } catch (const std::system_error&) {
        break;  // the system has no thread to spare: the ranges left are built here
      }
    }
    buildRange(0, source_);
    for (std::size_t r = started; r < ranges; ++r) {
      buildRange(r, *sources[r - 1]);
    }
  }
  for (const auto& failure : failures) {
    if (failure) {
      std::rethrow_exception(failure);
    }
  }
  if (policy.unique()) {
    makeUnique(lines, policy, length, count, list.data(), source_);
  }
  if (options.progress) {
    options.progress(count, count);
  }
  return list;
}

}  // namespace qinghe
