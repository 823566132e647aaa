#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/output_file.h"

namespace qinghe::cli {

// Where the tool's output goes: the file named by --output, complete or not at all, or standard
// output. Written piece by piece; the first failure is kept and ends the output.
class CliOutput {
 public:
  explicit CliOutput(const std::optional<std::string>& path);

  // Prepares the file; false on failure.
  bool open();
  bool write(std::string_view bytes);
  // Puts the file in place; false on failure.
  bool finish();

  // The reader of standard output is gone: nothing more to say.
  [[nodiscard]] bool brokenPipe() const { return brokenPipe_; }
  // One line naming the output and the system's reason, for standard error; empty when nothing
  // failed.
  [[nodiscard]] std::string failureMessage() const;

 private:
  bool fail(platform::WriteFailure failure);

  std::optional<std::string> path_;  // UTF-8, as given
  std::optional<platform::OutputFile> file_;
  std::optional<std::string> failure_;
  bool brokenPipe_ = false;
};

}  // namespace qinghe::cli
