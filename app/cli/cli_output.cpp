/*
 * Sends the tool's output to an OutputFile opened from the given path, or to standard output when
 * there is none, and keeps the first failure's reason as UTF-8. Callers call open, then write any
 * number of times, then finish. Once a failure is stored, every later write and finish returns
 * false, so a file is committed only when every write succeeded.
 */
#include "app/cli/cli_output.h"

#include <utility>

#include "app/cli/cli_platform.h"
#include "app/cli/messages.h"
#include "app/cli/printable_text.h"

namespace qinghe::cli {

CliOutput::CliOutput(const std::optional<std::string>& path) : path_(path) {
  if (path_) {
    file_.emplace(platform::pathFromUtf8(*path_));
  }
}

bool CliOutput::fail(platform::WriteFailure failure) {
  // The file writer's reasons come in the locale's character set and are turned into UTF-8 here.
  failure_ = systemTextAsUtf8(std::move(failure.reason));
  return false;
}

bool CliOutput::open() {
  if (file_) {
    if (auto failure = file_->open()) {
      return fail(std::move(*failure));
    }
  }
  return true;
}

bool CliOutput::write(std::string_view bytes) {
  if (failure_) {
    return false;
  }
  if (file_) {
    if (auto failure = file_->write(bytes)) {
      return fail(std::move(*failure));
    }
    return true;
  }
  if (auto failure = writeStandardOutput(bytes)) {
    brokenPipe_ = failure->brokenPipe;
    failure_ = std::move(failure->reason);
    return false;
  }
  return true;
}

bool CliOutput::finish() {
  if (failure_) {
    return false;
  }
  if (file_) {
    if (auto failure = file_->commit()) {
      return fail(std::move(*failure));
    }
  }
  return true;
}

std::string CliOutput::failureMessage() const {
  if (!failure_) {
    return {};
  }
  const std::string& reason = *failure_;
  if (path_) {
    return fillIn(tr("cannot write '{0}': {1}"), {printableText(*path_), reason});
  }
  return fillIn(tr("cannot write to standard output: {0}"), {reason});
}

}  // namespace qinghe::cli
