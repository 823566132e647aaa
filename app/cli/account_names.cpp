/*
 * Turns the bytes of an account names file into a list of names. readAccountNames reads the whole
 * file, or standard input for "-", and hands the bytes to accountNamesFrom. That function splits
 * the bytes on LF, drops one CR at the end of each line and skips blank lines. It checks every
 * other line with flawOf. The first flawed line ends the parse with a refusal that carries its
 * 1-based number; otherwise the names come back in file order.
 */
#include "app/cli/account_names.h"

#include "app/cli/cli_platform.h"
#include "app/cli/messages.h"
#include "app/cli/printable_text.h"

namespace qinghe::cli {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool isBlank(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

// Why the line cannot be a name; empty when it can.
std::string_view flawOf(std::string_view line) {
  // Steps one whole UTF-8 character at a time, so NUL and CR are looked for only at character
  // starts; a length of 0 means no well-formed character begins there.
  for (std::size_t at = 0; at < line.size();) {
    if (line[at] == '\0') {
      return tr("holds a NUL byte");
    }
    if (line[at] == '\r') {
      return tr("holds a carriage return");
    }
    const std::size_t length = utf8CharacterLength(line.substr(at));
    if (length == 0) {
      return tr("is not well-formed UTF-8");
    }
    at += length;
  }
  return {};
}

}  // namespace

std::variant<std::vector<std::string>, NamesRefusal> accountNamesFrom(std::string_view bytes) {
  if (bytes.starts_with(kByteOrderMark)) {
    bytes.remove_prefix(kByteOrderMark.size());
  }
  std::vector<std::string> names;
  std::size_t lineNumber = 0;
  while (!bytes.empty()) {
    // Counted before blank lines are skipped, so the number in a refusal is the line's place in
    // the file.
    ++lineNumber;
    const std::size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    // With no LF left, the rest is the last line, so a file without a final newline still gives
    // its last name; a final LF leaves nothing and adds no line.
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    // Only one CR is dropped: for "a\r\r\n" the line becomes "a\r", which flawOf refuses.
    if (line.ends_with('\r')) {
      line.remove_suffix(1);
    }
    if (isBlank(line)) {
      continue;
    }
    if (const std::string_view flaw = flawOf(line); !flaw.empty()) {
      // TRANSLATORS: {1} says what is wrong with the line, {2} is the line.
      return NamesRefusal{fillIn(tr("line {0} of the account names file {1}: '{2}'"),
                                 {std::to_string(lineNumber), flaw, printableText(line)})};
    }
    // Kept as written, with any leading or trailing spaces a non-blank line has.
    names.emplace_back(line);
  }
  return names;
}

std::variant<std::vector<std::string>, NamesRefusal> readAccountNames(const std::string& path) {
  const bool standardInput = path == "-";
  const auto read = standardInput ? readStandardInput() : readWholeFile(path);
  if (const auto* failure = std::get_if<ReadFailure>(&read)) {
    return NamesRefusal{standardInput
                            ? fillIn(tr("cannot read the account names from standard input: {0}"),
                                     {failure->reason})
                            : fillIn(tr("cannot read the account names file '{0}': {1}"),
                                     {printableText(path), failure->reason})};
  }
  return accountNamesFrom(std::get<std::string>(read));
}

}  // namespace qinghe::cli
