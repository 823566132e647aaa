#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/cli/cli_options.h"

namespace qinghe::cli {

// A CSV field as RFC 4180 writes it: in double quotes, with every quote doubled, when it holds a
// comma, a quote, a CR or an LF; as it is otherwise.
void appendCsvField(std::string& out, std::string_view field);
// A JSON string, quotes included: the quote, the backslash and the control characters escaped,
// everything else (UTF-8 included) as it is.
void appendJsonString(std::string& out, std::string_view text);

// Turns the plain lines of a list ("password\r\n", in order) into rows of the CSV form (a header
// row "id,password", then "1,password" and so on, CR LF after each) or of JSON Lines
// ({"id":1,"password":"..."} and LF after each). With account names, "name" takes the place of
// the id, the names in their order.
class PasswordRows {
 public:
  // names, when not null, must outlive the rows and hold one name per password.
  PasswordRows(ListFormat format, std::int32_t length, const std::vector<std::string>* names);
  ~PasswordRows();
  PasswordRows(const PasswordRows&) = delete;
  PasswordRows& operator=(const PasswordRows&) = delete;

  // What comes before the first row.
  [[nodiscard]] std::string header() const;
  // The rows of the next lines of the list; valid until the next call.
  std::string_view rowsOf(std::string_view plainLines);

 private:
  bool csv_;
  std::size_t lineSize_;
  const std::vector<std::string>* names_;
  std::int64_t next_ = 1;  // the id of the next row
  std::string rows_;
};

}  // namespace qinghe::cli
