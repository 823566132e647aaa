// Linux: terminals and standard streams; files go through the shared writer.
#include <fcntl.h>
#include <iconv.h>
#include <langinfo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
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

// The converters between the tool's UTF-8 and the locale's character set; none in a UTF-8
// locale, nor in the C locale, whose texts are English: there a name the user gave goes out as
// given, as before.
const auto kNoConverter = reinterpret_cast<iconv_t>(-1);  // NOLINT: iconv's own failure value
iconv_t toLocale = kNoConverter;
iconv_t fromLocale = kNoConverter;

void openConverters() {
  const std::string codeset = nl_langinfo(CODESET);
  if (codeset == "UTF-8" || codeset == "ANSI_X3.4-1968") {
    return;
  }
  // A character the locale cannot spell (a name in another script) becomes its nearest or "?".
  toLocale = iconv_open((codeset + "//TRANSLIT").c_str(), "UTF-8");
  fromLocale = iconv_open("UTF-8", codeset.c_str());
}

// Runs bytes through converter, handing each converted piece to put; a byte it cannot read is
// put as "?". No allocation: the fatal messages of a full memory come through here too.
template <typename Put>
bool convert(iconv_t converter, std::string_view bytes, Put put) {
  char* in = const_cast<char*>(bytes.data());  // NOLINT: iconv's interface, which only reads it
  std::size_t inLeft = bytes.size();
  while (inLeft > 0) {
    std::array<char, 4096> buffer{};
    char* out = buffer.data();
    std::size_t outLeft = buffer.size();
    const std::size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
    const bool unreadable = result == static_cast<std::size_t>(-1) && errno != E2BIG;
    if (!put(std::string_view(buffer.data(), static_cast<std::size_t>(out - buffer.data())))) {
      return false;
    }
    if (unreadable) {
      if (!put("?")) {
        return false;
      }
      ++in;
      --inLeft;
    }
  }
  return true;
}

// 0, or the errno of the failed write.
int writeText(int fd, std::string_view text) {
  if (toLocale == kNoConverter) {
    return writeAll(fd, text);
  }
  int error = 0;
  (void)convert(toLocale, text, [&](std::string_view piece) {
    error = writeAll(fd, piece);
    return error == 0;
  });
  return error;
}

std::string systemReason(int error) {
  return systemTextAsUtf8(std::strerror(error));
}

}  // namespace

std::vector<std::string> commandLineArguments(int argc, char** argv) {
  return {argv + (argc > 0 ? 1 : 0), argv + argc};
}

void prepareConsole() {
  platform::disableCrashDumps();
  platform::makeFileSizeLimitAnError();
  std::setlocale(LC_CTYPE, "");
  openConverters();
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
  (void)writeText(STDERR_FILENO, text);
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

std::optional<StreamFailure> writeStandardOutputText(std::string_view text) {
  if (const int error = writeText(STDOUT_FILENO, text); error != 0) {
    return StreamFailure{systemReason(error), error == EPIPE};
  }
  return std::nullopt;
}

std::string systemTextAsUtf8(std::string text) {
  if (fromLocale == kNoConverter) {
    return text;
  }
  std::string utf8;
  (void)convert(fromLocale, text, [&](std::string_view piece) {
    utf8 += piece;
    return true;
  });
  return utf8;
}

namespace {

std::variant<std::string, ReadFailure> readAll(int descriptor) {
  std::string bytes;
  std::array<char, 65536> buffer{};
  for (;;) {
    const ssize_t got = ::read(descriptor, buffer.data(), buffer.size());
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      return ReadFailure{systemReason(errno)};
    }
    if (got == 0) {
      return bytes;
    }
    bytes.append(buffer.data(), static_cast<std::size_t>(got));
  }
}

}  // namespace

std::variant<std::string, ReadFailure> readStandardInput() {
  return readAll(STDIN_FILENO);
}

std::variant<std::string, ReadFailure> readWholeFile(const std::string& path) {
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) {
    return ReadFailure{systemReason(errno)};
  }
  auto read = readAll(descriptor);
  ::close(descriptor);
  return read;
}

}  // namespace qinghe::cli
