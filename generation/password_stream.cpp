#include "generation/password_stream.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "generation/large_buffer.h"
#include "generation/out_of_memory.h"
#include "generation/password_lines.h"
#include "generation/password_set.h"

namespace qinghe {

namespace {

// Small enough that the first lines are out at once and a few blocks per thread stay far below
// the memory a list of millions of lines would take; large enough that a write costs little.
constexpr std::uint64_t kBlockBytes = std::uint64_t{1} << 20U;

class BlockBuffer {
 public:
  explicit BlockBuffer(std::uint64_t capacity)
      : capacity_(static_cast<std::size_t>(capacity)), data_(allocateLargeBuffer(capacity_)) {
    if (data_ == nullptr) {
      throw OutOfMemory(capacity);
    }
  }
  ~BlockBuffer() { releaseLargeBuffer(data_, capacity_); }
  BlockBuffer(const BlockBuffer&) = delete;
  BlockBuffer& operator=(const BlockBuffer&) = delete;
  [[nodiscard]] char* data() const { return data_; }

 private:
  std::size_t capacity_;
  char* data_;
};

struct BlockPlan {
  std::int64_t count;
  std::int64_t linesPerBlock;
  std::int64_t blocks;

  [[nodiscard]] std::int64_t first(std::int64_t block) const { return block * linesPerBlock + 1; }
  [[nodiscard]] std::int64_t last(std::int64_t block) const {
    return std::min(count, (block + 1) * linesPerBlock);
  }
};

// One block of lines into buffer, with a source of its own when the source can be split, so
// that the block's characters are those the whole list would have there.
std::string_view buildBlock(const PasswordLines& lines, const BlockPlan& plan, std::int64_t block,
                            RandomSource& source, bool ownSource, const BlockBuffer& buffer) {
  const std::int64_t first = plan.first(block);
  const std::int64_t last = plan.last(block);
  char* end = nullptr;
  if (ownSource) {
    const auto own = source.sourceForRange(lines.drawsBefore(first));
    end = lines.write(buffer.data(), first, last, *own);
  } else {
    end = lines.write(buffer.data(), first, last, source);
  }
  return {buffer.data(), static_cast<std::size_t>(end - buffer.data())};
}

// The set a unique list's passwords go into, block after block in order, and the source of the
// passwords drawn again. Only the thread that hands the blocks out admits them.
struct UniqueBlocks {
  PasswordSet& set;
  RandomSource& redraws;

  void admit(const PasswordLines& lines, const BlockPlan& plan, std::int64_t block, char* at,
             const std::vector<std::uint64_t>& keys) const {
    lines.admit(at, plan.first(block), plan.last(block), keys, set, redraws);
  }
};

// Blocks built by workers into a ring of slots and handed to the sink in order by the calling
// thread. A worker waits for its slot to be free: the block that used it before is out.
class BlockPipeline {
 public:
  // unique: the set the blocks' passwords are admitted to, with the source of the draws again.
  BlockPipeline(const PasswordLines& lines, const BlockPlan& plan, RandomSource& source,
                std::size_t workers, std::uint64_t slotBytes, const UniqueBlocks* unique)
      : lines_(lines), plan_(plan), source_(source), unique_(unique), slotCount_(2 * workers) {
    for (std::size_t s = 0; s < slotCount_; ++s) {
      slots_.push_back(std::make_unique<Slot>(slotBytes));
    }
    for (std::size_t w = 0; w < workers; ++w) {
      try {
        workers_.emplace_back([this] { work(); });
      } catch (const std::system_error&) {
        break;  // the system has no thread to spare: fewer build the same blocks
      }
    }
  }
  ~BlockPipeline() { stop(); }
  BlockPipeline(const BlockPipeline&) = delete;
  BlockPipeline& operator=(const BlockPipeline&) = delete;

  // Whether any worker runs: without one, nothing would ever be built.
  [[nodiscard]] bool started() const { return !workers_.empty(); }

  // Gives every block to sink in order; false when the sink stopped.
  bool drain(const BlockSink& sink, const ListOptions& options) {
    for (std::int64_t block = 0; block < plan_.blocks; ++block) {
      Slot& slot = slotOf(block);
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return slot.readyBlock == block || failure_; });
        if (failure_) {
          const std::exception_ptr failure = failure_;
          lock.unlock();
          stop();
          std::rethrow_exception(failure);
        }
      }
      if (unique_ != nullptr) {
        unique_->admit(lines_, plan_, block, slot.buffer.data(), slot.keys);
      }
      if (!sink(slot.bytes)) {
        stop();
        return false;
      }
      {
        const std::lock_guard lock(mutex_);
        consumed_ = block + 1;
      }
      changed_.notify_all();
      if (options.progress) {
        options.progress(plan_.last(block), plan_.count);
      }
    }
    stop();
    return true;
  }

 private:
  struct Slot {
    explicit Slot(std::uint64_t capacity) : buffer(capacity) {}
    BlockBuffer buffer;
    std::int64_t readyBlock = -1;
    std::string_view bytes;
    std::vector<std::uint64_t> keys;  // of the block's passwords, for a unique list
  };

  Slot& slotOf(std::int64_t block) { return *slots_[static_cast<std::size_t>(block) % slotCount_]; }

  void work() {
    for (;;) {
      std::int64_t block = 0;
      {
        std::unique_lock lock(mutex_);
        block = nextBlock_++;
        changed_.wait(lock, [&] {
          return stopped_ || block >= plan_.blocks ||
                 consumed_ + static_cast<std::int64_t>(slotCount_) > block;
        });
        if (stopped_ || block >= plan_.blocks) {
          return;
        }
      }
      Slot& slot = slotOf(block);
      try {
        const std::string_view bytes = buildBlock(lines_, plan_, block, source_, true, slot.buffer);
        if (unique_ != nullptr) {
          lines_.keysOf(slot.buffer.data(), plan_.first(block), plan_.last(block), unique_->set,
                        slot.keys);
        }
        const std::lock_guard lock(mutex_);
        slot.bytes = bytes;
        slot.readyBlock = block;
      } catch (...) {
        const std::lock_guard lock(mutex_);
        failure_ = std::current_exception();
      }
      changed_.notify_all();
    }
  }

  void stop() {
    {
      const std::lock_guard lock(mutex_);
      stopped_ = true;
    }
    changed_.notify_all();
    workers_.clear();  // joins
  }

  const PasswordLines& lines_;
  const BlockPlan& plan_;
  RandomSource& source_;
  const UniqueBlocks* unique_;
  std::size_t slotCount_;
  std::vector<std::unique_ptr<Slot>> slots_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::int64_t nextBlock_ = 0;
  std::int64_t consumed_ = 0;
  bool stopped_ = false;
  std::exception_ptr failure_;
  std::vector<std::jthread> workers_;
};

}  // namespace

bool streamPasswordList(RandomSource& source, std::int32_t length, std::int64_t count,
                        const PasswordKind& kind, bool numbered, const ListOptions& options,
                        const BlockSink& sink) {
  return streamPasswordList(source, length, count, PasswordPolicy(kind), numbered, options, sink);
}

bool streamPasswordList(RandomSource& source, std::int32_t length, std::int64_t count,
                        const PasswordPolicy& policy, bool numbered, const ListOptions& options,
                        const BlockSink& sink) {
  if (count < 1) {
    return true;
  }
  checkPolicyCanGive(policy, length, count);
  const PasswordLines lines(length, policy, numbered, options.encoding);
  // The last line is the longest: its ordinal has the most digits.
  const std::uint64_t longestLine = lines.sizeOfFirst(count) - lines.sizeOfFirst(count - 1);
  const auto linesPerBlock =
      static_cast<std::int64_t>(std::max<std::uint64_t>(1, kBlockBytes / longestLine));
  const BlockPlan plan{count, linesPerBlock, (count + linesPerBlock - 1) / linesPerBlock};
  const std::uint64_t slotBytes = longestLine * static_cast<std::uint64_t>(linesPerBlock);

  const auto wanted =
      std::min<std::int64_t>(buildThreads(options.threads, lines.sizeOfFirst(count)), plan.blocks);
  const bool parallel = wanted > 1 && source.sourceForRange(0) != nullptr;

  std::optional<PasswordSet> set;
  std::unique_ptr<RandomSource> ownRedraws;
  std::optional<UniqueBlocks> unique;
  if (policy.unique()) {
    set.emplace(policy, length, count);
    // Draws after those of the whole list, where the source can be split.
    ownRedraws = source.sourceForRange(lines.drawsBefore(count + 1));
    unique.emplace(UniqueBlocks{*set, ownRedraws ? *ownRedraws : source});
  }
  const UniqueBlocks* const admitting = unique ? &*unique : nullptr;

  if (parallel) {
    BlockPipeline pipeline(lines, plan, source, static_cast<std::size_t>(wanted), slotBytes,
                           admitting);
    if (pipeline.started()) {
      return pipeline.drain(sink, options);
    }
  }
  // One thread: build a block, hand it out, build the next into the same buffer.
  const BlockBuffer buffer(slotBytes);
  std::vector<std::uint64_t> keys;
  for (std::int64_t block = 0; block < plan.blocks; ++block) {
    const std::string_view bytes = buildBlock(lines, plan, block, source, false, buffer);
    if (admitting != nullptr) {
      lines.keysOf(buffer.data(), plan.first(block), plan.last(block), set.value(), keys);
      admitting->admit(lines, plan, block, buffer.data(), keys);
    }
    if (!sink(bytes)) {
      return false;
    }
    if (options.progress) {
      options.progress(plan.last(block), count);
    }
  }
  return true;
}

}  // namespace qinghe
