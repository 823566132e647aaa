#include "ui/qt/report_file.h"

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "ui/qt/gbk_conversion.h"

namespace qinghe {

namespace {

// The password mark "●", by far the most frequent character outside ASCII in a report.
constexpr std::string_view kGbkMark = "\xA1\xF1";
constexpr std::string_view kUtf8Mark = "\xE2\x97\x8F";
constexpr std::string_view kUtf8Replacement = "\xEF\xBF\xBD";

bool isLeadByte(unsigned char byte) {
  return byte >= 0x81 && byte <= 0xFE;
}

// The end of the run of ASCII bytes that starts at `from`, eight bytes at a time.
std::size_t endOfAscii(std::string_view text, std::size_t from) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  std::size_t at = from;
  while (at + 8 <= text.size()) {
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + at, sizeof word);
    if ((word & kHighBits) != 0) {
      break;
    }
    at += 8;
  }
  while (at < text.size() && static_cast<unsigned char>(text[at]) < 0x80) {
    ++at;
  }
  return at;
}

}  // namespace

void Utf8FromGbk::appendCharacter(std::string_view gbk, std::string& out) const {
  if (gbk == kGbkMark) {
    out += kUtf8Mark;
    return;
  }
  const QByteArray utf8 = fromGbk(gbk).toUtf8();
  out.append(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

void Utf8FromGbk::convert(std::string_view piece, std::string& out) {
  out.clear();
  out.reserve(piece.size() + piece.size() / 2 + kUtf8Replacement.size());
  std::size_t at = 0;
  if (hasLead_ && !piece.empty()) {
    const char pair[2] = {lead_, piece[0]};
    appendCharacter(std::string_view(pair, 2), out);
    hasLead_ = false;
    at = 1;
  }
  while (at < piece.size()) {
    const std::size_t end = endOfAscii(piece, at);
    out.append(piece.data() + at, end - at);
    if (end == piece.size()) {
      break;
    }
    const auto byte = static_cast<unsigned char>(piece[end]);
    if (!isLeadByte(byte)) {
      appendCharacter(piece.substr(end, 1), out);
      at = end + 1;
    } else if (end + 1 == piece.size()) {
      lead_ = piece[end];
      hasLead_ = true;
      at = end + 1;
    } else {
      appendCharacter(piece.substr(end, 2), out);
      at = end + 2;
    }
  }
}

void Utf8FromGbk::finish(std::string& out) {
  if (hasLead_) {
    out += kUtf8Replacement;
    hasLead_ = false;
  }
}

TextEncoding textEncodingOfLocale(std::string_view localeName) {
  // language_territory.charset@modifier; only the character set matters.
  const std::size_t dot = localeName.find('.');
  if (dot == std::string_view::npos) {
    return TextEncoding::gbk;
  }
  std::string_view charset = localeName.substr(dot + 1);
  charset = charset.substr(0, charset.find('@'));
  std::string normal;
  for (const char c : charset) {
    if (c != '-' && c != '_') {
      normal += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
  }
  return normal == "utf8" ? TextEncoding::utf8 : TextEncoding::gbk;
}

TextEncoding localeTextEncoding() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') {
      return textEncodingOfLocale(value);
    }
  }
  return TextEncoding::gbk;
}

std::optional<platform::WriteFailure> writeReportFile(const std::filesystem::path& target,
                                                      std::string_view gbkReport,
                                                      TextEncoding encoding,
                                                      const platform::WriteProgress& progress,
                                                      std::size_t pieceSize) {
  if (encoding == TextEncoding::gbk) {
    return platform::writeFile(target, gbkReport, progress);
  }
  platform::OutputFile file(target);
  if (auto failure = file.open()) {
    return failure;
  }
  Utf8FromGbk converter;
  std::string converted;
  for (std::size_t done = 0; done < gbkReport.size();) {
    const std::size_t piece = std::min(gbkReport.size() - done, pieceSize);
    converter.convert(gbkReport.substr(done, piece), converted);
    done += piece;
    if (done == gbkReport.size()) {
      converter.finish(converted);
    }
    if (auto failure = file.write(converted)) {
      return failure;
    }
    if (progress) {
      progress(done, gbkReport.size());
    }
  }
  return file.commit();
}

}  // namespace qinghe
