#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "generation/text_encoding.h"

namespace qinghe::cli {

// Bytes written so far, of total.
using ByteProgress = std::function<void(std::uint64_t done, std::uint64_t total)>;

struct WriteFailure {
  std::string path;
  std::string reason;  // the system's own words
};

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
// Writes to standard error at once, unbuffered.
void writeStandardError(std::string_view text);

// Writes bytes to the file at path (UTF-8) through the platform's shared writer: complete or not
// at all, readable by the owner only, an existing file exactly as it was on failure.
std::optional<WriteFailure> writeFileAtomically(const std::string& path, std::string_view bytes,
                                                const ByteProgress& progress);

// Writes bytes to standard output; the system's reason on failure.
std::optional<std::string> writeStandardOutput(std::string_view bytes,
                                               const ByteProgress& progress);

}  // namespace qinghe::cli
