#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace qinghe::platform {

// Why a write failed, in the system's own words (UTF-8), for a message that names the path.
struct WriteFailure {
  std::string reason;
};

// Bytes written so far, of total.
using WriteProgress = std::function<void(std::uint64_t done, std::uint64_t total)>;

// The one way the programs write a file the user named. The rule, everywhere:
// - A regular file (new or existing) is replaced whole or not at all: the new content has no
//   name, or only a name that an interruption removes, until every byte is on disk; then it
//   takes the target's name in one step. A crash, a signal or a power cut leaves the old file
//   or the complete new one, and nothing beside it. The new file is readable by its owner only.
// - A symbolic link leads to the file it points to, which is written (or created); the link
//   stays. A loop of links is refused with the system's reason.
// - A file the user may not write is refused before anything is written, as the shell's `>`
//   would refuse it.
// - A device, FIFO or socket is written in place, never replaced; a path that leads to this
//   process's own standard output is written through it, after whatever it holds already.
class OutputFile {
 public:
  explicit OutputFile(std::filesystem::path target);
  ~OutputFile();  // discards a content not committed; the old file stays as it was
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Checks the target and prepares the new content. Call once, before write.
  [[nodiscard]] std::optional<WriteFailure> open();
  // Appends every byte, or fails.
  [[nodiscard]] std::optional<WriteFailure> write(std::string_view bytes);
  // Puts the content on disk and gives it the target's name. After a failure here the old file
  // is intact, except where the name was already given and only the folder's flush failed.
  [[nodiscard]] std::optional<WriteFailure> commit();

  struct State;  // one per platform

 private:
  std::unique_ptr<State> state_;
};

// A path from UTF-8 text, as the command line and the messages carry it.
std::filesystem::path pathFromUtf8(std::string_view utf8);

// open, write in pieces (reporting progress after each), commit.
[[nodiscard]] std::optional<WriteFailure> writeFile(const std::filesystem::path& target,
                                                    std::string_view bytes,
                                                    const WriteProgress& progress = {});

}  // namespace qinghe::platform
