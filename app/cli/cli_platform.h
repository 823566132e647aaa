#pragma once

#include <optional>
#include <string>
#include <string_view>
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
// Writes to standard error at once, unbuffered.
void writeStandardError(std::string_view text);

struct StreamFailure {
  std::string reason;       // the system's own words
  bool brokenPipe = false;  // the reader is gone: the tool ends quietly, as other tools do
};

// Writes bytes to standard output.
std::optional<StreamFailure> writeStandardOutput(std::string_view bytes);

// Every byte of standard input, as it is (no line ends turned); nullopt when it cannot be read.
std::optional<std::string> readStandardInput();

}  // namespace qinghe::cli
