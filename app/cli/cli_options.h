#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "generation/password_kinds.h"
#include "generation/password_policy.h"
#include "generation/text_encoding.h"

namespace qinghe::cli {

enum class Action { generate, help, version };

// The form of the output: the numbered report with its header, passwords one a line, or rows of
// an id (or an account name) and a password as CSV or as JSON Lines.
enum class ListFormat { numbered, plain, csv, jsonl };

struct CliOptions {
  Action action = Action::generate;
  std::int32_t length = 30;
  std::int32_t count = 1000;
  bool countGiven = false;             // --count was given (it must then match the names)
  const PasswordKind* kind = nullptr;  // the default kind, digits+letters, after parsing
  ListFormat format = ListFormat::numbered;
  PolicyRules rules;
  // The kind under the rules, after parsing.
  std::optional<PasswordPolicy> policy;
  bool stats = false;
  std::optional<std::string> names;      // the file of account names, "-" for standard input
  std::optional<std::string> output;     // standard output when empty ("-o -" too)
  std::optional<TextEncoding> encoding;  // chosen from the output when empty
  unsigned threads = 0;                  // 0: the builder's choice
  bool quiet = false;
};

struct UsageError {
  std::string message;  // UTF-8, one line naming the option and the value, safe on a terminal
};

// Strict, unlike the window's lenient reading: every value must be a whole number in range or
// a known name, or the whole command line is refused. GNU conventions otherwise ("--" ends the
// options, long options may be abbreviated, the last of a repeated option wins). Reads with
// getopt_long, whose state is global: not to be called from two threads at once.
std::variant<CliOptions, UsageError> parseCliOptions(std::span<const std::string_view> args);

// The kind named by its Chinese name (UTF-8 or code page 936) or its ASCII name.
const PasswordKind* findKindByName(std::string_view name);

std::string helpText();
std::string versionText();

}  // namespace qinghe::cli
