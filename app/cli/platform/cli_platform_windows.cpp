// Windows: the console and standard streams; the file write is the shared platform library's.
#include <windows.h>
// shellapi.h needs the types of windows.h; its own block keeps the formatter from sorting it first.
#include <shellapi.h>

#include <io.h>
#include <algorithm>
#include <array>
#include <string>

#include "app/cli/cli_platform.h"
#include "platform/output_file.h"
#include "platform/process_safety.h"
#include "platform/windows/system_reason.h"

namespace qinghe::cli {

using platform::systemReason;

namespace {

constexpr DWORD kWritePiece = DWORD{16} << 20U;

// Every byte, or the error code of the failure (0 on success); pieces, because one WriteFile
// takes at most 4 GB.
DWORD writeAll(HANDLE handle, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const auto piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, kWritePiece));
    DWORD written = 0;
    if (!WriteFile(handle, bytes.data() + done, piece, &written, nullptr)) {
      return GetLastError();
    }
    if (written == 0) {
      return ERROR_WRITE_FAULT;
    }
    done += written;
  }
  return 0;
}

std::string narrow(const wchar_t* wide) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
  if (size > 1) {
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8.data(), size, nullptr, nullptr);
  }
  return utf8;
}

bool isConsoleHandle(HANDLE handle) {
  DWORD mode = 0;
  return GetConsoleMode(handle, &mode) != 0;
}

bool isConsole(DWORD which) {
  return isConsoleHandle(GetStdHandle(which));
}

// UTF-8 is read in pieces of at most this many bytes, cut between characters.
constexpr std::size_t kTextPiece = 1024;

// The tool's words to a console as wide characters, which show whatever its code page; to a
// file or a pipe in the console's code page, or the ANSI code page when there is no console.
// No allocation: the fatal messages of a full memory come through here too. 0, or the error
// code of the failed write.
DWORD writeText(HANDLE handle, std::string_view utf8) {
  const bool console = isConsoleHandle(handle);
  UINT codePage = GetConsoleOutputCP();
  if (codePage == 0) {
    codePage = GetACP();
  }
  if (!console && codePage == CP_UTF8) {
    return writeAll(handle, utf8);
  }
  std::array<wchar_t, kTextPiece> wide{};
  // A UTF-16 unit is at most 4 bytes in any code page (GB18030).
  std::array<char, 4 * kTextPiece> narrow{};
  for (std::size_t done = 0; done < utf8.size();) {
    std::size_t piece = std::min(utf8.size() - done, kTextPiece);
    while (piece > 1 && done + piece < utf8.size() &&
           (static_cast<unsigned char>(utf8[done + piece]) & 0xC0U) == 0x80U) {
      --piece;  // not inside a character
    }
    const int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data() + done, static_cast<int>(piece),
                                          wide.data(), static_cast<int>(wide.size()));
    done += piece;
    if (console) {
      for (int written = 0; written < units;) {
        DWORD now = 0;
        if (!WriteConsoleW(handle, wide.data() + written, static_cast<DWORD>(units - written), &now,
                           nullptr)) {
          return GetLastError();
        }
        if (now == 0) {
          return ERROR_WRITE_FAULT;
        }
        written += static_cast<int>(now);
      }
      continue;
    }
    const int bytes = WideCharToMultiByte(codePage, 0, wide.data(), units, narrow.data(),
                                          static_cast<int>(narrow.size()), nullptr, nullptr);
    if (const DWORD error =
            writeAll(handle, std::string_view(narrow.data(), bytes > 0 ? bytes : 0));
        error != 0) {
      return error;
    }
  }
  return 0;
}

}  // namespace

std::vector<std::string> commandLineArguments(int /*argc*/, char** /*argv*/) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> args;
  for (int i = 1; wide != nullptr && i < count; ++i) {
    args.push_back(narrow(wide[i]));
  }
  LocalFree(wide);
  return args;
}

void prepareConsole() {
  // Before anything holds a password: a crash leaves no dump and shows no dialog.
  platform::disableCrashDumps();
  SetConsoleOutputCP(CP_UTF8);
}

bool isStandardOutputTerminal() {
  return isConsole(STD_OUTPUT_HANDLE);
}

bool isStandardErrorTerminal() {
  return isConsole(STD_ERROR_HANDLE);
}

TextEncoding terminalEncoding() {
  // prepareConsole has switched the console to UTF-8.
  return GetConsoleOutputCP() == 936 ? TextEncoding::gbk : TextEncoding::utf8;
}

TextEncoding fileEncoding() {
  // The Windows program saves code page 936 files: so does the tool.
  return TextEncoding::gbk;
}

void writeStandardError(std::string_view text) {
  (void)writeText(GetStdHandle(STD_ERROR_HANDLE), text);
}

bool standardStreamsShareTerminal() {
  // Every console handle of a process leads to its one console.
  return isStandardOutputTerminal() && isStandardErrorTerminal();
}

std::optional<StreamFailure> writeStandardOutput(std::string_view bytes) {
  if (const DWORD error = writeAll(GetStdHandle(STD_OUTPUT_HANDLE), bytes); error != 0) {
    return StreamFailure{systemReason(error), error == ERROR_BROKEN_PIPE || error == ERROR_NO_DATA};
  }
  return std::nullopt;
}

std::optional<StreamFailure> writeStandardOutputText(std::string_view text) {
  if (const DWORD error = writeText(GetStdHandle(STD_OUTPUT_HANDLE), text); error != 0) {
    return StreamFailure{systemReason(error), error == ERROR_BROKEN_PIPE || error == ERROR_NO_DATA};
  }
  return std::nullopt;
}

std::string systemTextAsUtf8(std::string text) {
  // The system's reasons are read as wide characters and given as UTF-8 already.
  return text;
}

namespace {

std::variant<std::string, ReadFailure> readAll(HANDLE input) {
  std::string bytes;
  std::array<char, 65536> buffer{};
  for (;;) {
    DWORD got = 0;
    if (ReadFile(input, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr) == 0) {
      const DWORD error = GetLastError();
      // The writing end of a pipe closed: the end of the input.
      if (error == ERROR_BROKEN_PIPE) {
        return bytes;
      }
      return ReadFailure{systemReason(error)};
    }
    if (got == 0) {
      return bytes;
    }
    bytes.append(buffer.data(), got);
  }
}

}  // namespace

std::variant<std::string, ReadFailure> readStandardInput() {
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  if (input == INVALID_HANDLE_VALUE || input == nullptr) {
    return ReadFailure{systemReason(ERROR_INVALID_HANDLE)};
  }
  return readAll(input);
}

std::variant<std::string, ReadFailure> readWholeFile(const std::string& path) {
  const HANDLE file = CreateFileW(platform::pathFromUtf8(path).c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return ReadFailure{systemReason(GetLastError())};
  }
  auto read = readAll(file);
  CloseHandle(file);
  return read;
}

}  // namespace qinghe::cli
