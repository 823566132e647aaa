#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qinghe::cli {

struct NamesRefusal {
  std::string message;  // UTF-8, one line, safe on a terminal
};

// The account names of a names file, in order: one a line (LF or CR LF), blank lines (empty, or
// spaces and tabs only) skipped, a UTF-8 byte order mark at the start dropped. A line that is not
// well-formed UTF-8, or holds a NUL or a carriage return inside it, is refused with its number.
std::variant<std::vector<std::string>, NamesRefusal> accountNamesFrom(std::string_view bytes);

// The same, read from the file at `path` (UTF-8), or from standard input when it is "-".
std::variant<std::vector<std::string>, NamesRefusal> readAccountNames(const std::string& path);

}  // namespace qinghe::cli
