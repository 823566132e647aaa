// Linux: terminals and standard streams; files go through the shared writer.
#include <langinfo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <string>
#include <utility>

#include "app/cli/cli_platform.h"
#include "platform/output_file.h"
#include "platform/process_safety.h"

namespace qinghe::cli {

namespace {

// Writes go out in pieces of this size so that progress can be shown on large reports.
constexpr std::size_t kWritePiece = std::size_t{16} << 20U;

std::string systemReason(int error) {
  return std::strerror(error);
}

// Writes every byte or gives the errno of the failure (0 on success).
int writeAll(int fd, std::string_view bytes, const ByteProgress& progress) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const std::size_t piece = std::min(bytes.size() - done, kWritePiece);
    const ssize_t written = ::write(fd, bytes.data() + done, piece);
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return errno;
    }
    if (written == 0) {
      return EIO;
    }
    done += static_cast<std::size_t>(written);
    if (progress) {
      progress(done, bytes.size());
    }
  }
  return 0;
}

}  // namespace

std::vector<std::string> commandLineArguments(int argc, char** argv) {
  return {argv + (argc > 0 ? 1 : 0), argv + argc};
}

void prepareConsole() {
  platform::disableCrashDumps();
  std::setlocale(LC_CTYPE, "");
}

bool isStandardOutputTerminal() {
  return ::isatty(STDOUT_FILENO) == 1;
}

bool isStandardErrorTerminal() {
  return ::isatty(STDERR_FILENO) == 1;
}

TextEncoding terminalEncoding() {
  const std::string codeset = nl_langinfo(CODESET);
  const bool chinese = codeset == "GBK" || codeset == "GB2312" || codeset == "GB18030" ||
                       codeset == "CP936" || codeset == "EUC-CN";
  return chinese ? TextEncoding::gbk : TextEncoding::utf8;
}

void writeStandardError(std::string_view text) {
  (void)writeAll(STDERR_FILENO, text, {});
}

std::optional<WriteFailure> writeFileAtomically(const std::string& path, std::string_view bytes,
                                                const ByteProgress& progress) {
  if (auto failure = platform::writeFile(path, bytes, progress)) {
    return WriteFailure{path, std::move(failure->reason)};
  }
  return std::nullopt;
}

bool standardStreamsShareTerminal() {
  struct stat out {};
  struct stat err {};
  return isStandardOutputTerminal() && isStandardErrorTerminal() &&
         ::fstat(STDOUT_FILENO, &out) == 0 && ::fstat(STDERR_FILENO, &err) == 0 &&
         out.st_rdev == err.st_rdev;
}

std::optional<std::string> writeStandardOutput(std::string_view bytes,
                                               const ByteProgress& progress) {
  if (const int error = writeAll(STDOUT_FILENO, bytes, progress); error != 0) {
    return systemReason(error);
  }
  return std::nullopt;
}

}  // namespace qinghe::cli
