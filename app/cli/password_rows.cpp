/*
 * Turns blocks of fixed-size plain password lines into CSV or JSON Lines rows in one reused
 * buffer. Rows are numbered, or labelled with account names, across calls through next_. The
 * buffer is wiped before it is freed or dropped. Each call reserves enough room up front, so
 * appending never reallocates and never leaves a copy of passwords in freed memory.
 */
#include "app/cli/password_rows.h"

#include <algorithm>
#include <array>

#include "generation/random_source.h"

namespace qinghe::cli {

namespace {

constexpr std::string_view kPlainLineEnd = "\r\n";

}  // namespace

void appendCsvField(std::string& out, std::string_view field) {
  // Only fields holding a comma, quote, CR or LF are quoted; for example, ab"c becomes "ab""c".
  if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += field;
    return;
  }
  out += '"';
  for (const char c : field) {
    if (c == '"') {
      out += '"';
    }
    out += c;
  }
  out += '"';
}

void appendJsonString(std::string& out, std::string_view text) {
  constexpr std::string_view kHex = "0123456789abcdef";
  out += '"';
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      out += "\\u00";
      out += kHex[byte >> 4U];
      out += kHex[byte & 0x0FU];
    } else {
      out += c;
    }
  }
  out += '"';
}

PasswordRows::PasswordRows(ListFormat format, std::int32_t length,
                           const std::vector<std::string>* names)
    : csv_(format == ListFormat::csv),
      lineSize_(static_cast<std::size_t>(std::max(length, 0)) + kPlainLineEnd.size()),
      names_(names) {}

PasswordRows::~PasswordRows() {
  // The rows held passwords.
  wipeSecret(rows_.data(), rows_.capacity());
}

std::string PasswordRows::header() const {
  if (!csv_) {
    return {};
  }
  return names_ != nullptr ? "name,password\r\n" : "id,password\r\n";
}

std::string_view PasswordRows::rowsOf(std::string_view plainLines) {
  rows_.clear();
  // Each line is length plus 2 bytes: with length 12, a 140-byte block is 10 lines, and a partial
  // trailing line is dropped by the division.
  const std::size_t lines = plainLines.size() / lineSize_;
  // Room for the longest rows, so that the passwords are never left behind in a grown-out copy.
  std::size_t room = 0;
  for (std::size_t i = 0; i < lines; ++i) {
    room += 2 * lineSize_ + 40 +
            (names_ != nullptr ? 6 * (*names_)[static_cast<std::size_t>(next_) - 1 + i].size() : 0);
  }
  if (room > rows_.capacity()) {
    wipeSecret(rows_.data(), rows_.capacity());
    std::string().swap(rows_);
    rows_.reserve(room);
  }
  for (std::size_t i = 0; i < lines; ++i, ++next_) {
    const std::string_view password =
        plainLines.substr(i * lineSize_, lineSize_ - kPlainLineEnd.size());
    const std::string* name =
        names_ != nullptr ? &(*names_)[static_cast<std::size_t>(next_ - 1)] : nullptr;
    if (csv_) {
      if (name != nullptr) {
        appendCsvField(rows_, *name);
      } else {
        rows_ += std::to_string(next_);
      }
      rows_ += ',';
      appendCsvField(rows_, password);
      rows_ += "\r\n";
    } else {
      if (name != nullptr) {
        rows_ += "{\"name\":";
        appendJsonString(rows_, *name);
      } else {
        rows_ += "{\"id\":";
        rows_ += std::to_string(next_);
      }
      rows_ += ",\"password\":";
      appendJsonString(rows_, password);
      rows_ += "}\n";
    }
  }
  return rows_;
}

}  // namespace qinghe::cli
