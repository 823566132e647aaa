// Linux: terminals and standard streams; files go through the shared writer.
#include <langinfo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <string>

#include "app/cli/cli_platform.h"
#include "platform/posix/write_all.h"
#include "platform/process_safety.h"

namespace qinghe::cli {

using platform::writeAll;

namespace {

std::string systemReason(int error) {
  return std::strerror(error);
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

TextEncoding fileEncoding() {
  // As the Linux desktop program proposes: UTF-8 in a UTF-8 locale, any other (C included) keeps
  // the original program's bytes.
  return std::string_view(nl_langinfo(CODESET)) == "UTF-8" ? TextEncoding::utf8 : TextEncoding::gbk;
}

void writeStandardError(std::string_view text) {
  (void)writeAll(STDERR_FILENO, text);
}

bool standardStreamsShareTerminal() {
  struct stat out {};
  struct stat err {};
  return isStandardOutputTerminal() && isStandardErrorTerminal() &&
         ::fstat(STDOUT_FILENO, &out) == 0 && ::fstat(STDERR_FILENO, &err) == 0 &&
         out.st_rdev == err.st_rdev;
}

std::optional<StreamFailure> writeStandardOutput(std::string_view bytes) {
  if (const int error = writeAll(STDOUT_FILENO, bytes); error != 0) {
    return StreamFailure{systemReason(error), error == EPIPE};
  }
  return std::nullopt;
}

std::optional<std::string> readStandardInput() {
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      return std::nullopt;
    }
    if (got == 0) {
      return bytes;
    }
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
}

}  // namespace qinghe::cli
