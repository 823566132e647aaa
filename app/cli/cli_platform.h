#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "generation/text_encoding.h"

namespace qinghe::cli {

// One small file per platform provides these.
// The arguments after the program name, in UTF-8 (on Windows read from the wide command line,
// so that names the ANSI code page cannot spell survive).
std::vector<std::string> commandLineArguments(int argc, char** argv);
// Turns crash dumps off and sets the console up; first thing the tool does.
void prepareConsole();
bool isStandardOutputTerminal();
bool isStandardErrorTerminal();
// Both streams on one terminal: a progress bar there would land among the passwords.
bool standardStreamsShareTerminal();
TextEncoding terminalEncoding();
// The encoding of the header in files and pipes when none is asked for.
TextEncoding fileEncoding();
// Writes the tool's own words (UTF-8) to standard error at once, unbuffered, in the user's
// character set: the locale's on Linux; on Windows wide characters to a console, else the
// console's code page (or the ANSI code page without a console).
void writeStandardError(std::string_view text);

struct StreamFailure {
  std::string reason;       // the system's own words
  bool brokenPipe = false;  // the reader is gone: the tool ends quietly, as other tools do
};

// Writes bytes to standard output, as they are.
std::optional<StreamFailure> writeStandardOutput(std::string_view bytes);
// Writes the tool's own words (UTF-8: the help, the version) to standard output, turned as
// writeStandardError turns them.
std::optional<StreamFailure> writeStandardOutputText(std::string_view text);

// A text of the system in the locale's character set (strerror on Linux) as UTF-8.
std::string systemTextAsUtf8(std::string text);

struct ReadFailure {
  std::string reason;  // the system's own words
};

// Every byte of standard input, or of the file of that name (UTF-8), as it is (no line ends
// turned).
std::variant<std::string, ReadFailure> readStandardInput();
std::variant<std::string, ReadFailure> readWholeFile(const std::string& path);

}  // namespace qinghe::cli
