/*
 * Takes each fatal message from the GBK set of report_texts for TextEncoding::gbk, and from the
 * UTF-8 set for every other encoding.
 */
#include "report/fatal_messages.h"

#include <string>

#include "report/report_texts.h"

namespace qinghe {

// Puts the byte count in plain decimal between two fixed halves, e.g. 4096; unlike the unsized
// form, it allocates a string.
std::string outOfMemoryMessage(std::uint64_t bytes, TextEncoding encoding) {
  const bool gbk = encoding == TextEncoding::gbk;
  std::string message(gbk ? report_texts::gbk::kOutOfMemoryBefore
                          : report_texts::utf8::kOutOfMemoryBefore);
  message += std::to_string(bytes);
  message += gbk ? report_texts::gbk::kOutOfMemoryAfter : report_texts::utf8::kOutOfMemoryAfter;
  return message;
}

std::string_view outOfMemoryMessage(TextEncoding encoding) noexcept {
  return encoding == TextEncoding::gbk ? report_texts::gbk::kOutOfMemoryUnsized
                                       : report_texts::utf8::kOutOfMemoryUnsized;
}

std::string_view randomSourceFailedMessage(TextEncoding encoding) noexcept {
  return encoding == TextEncoding::gbk ? report_texts::gbk::kRandomSourceFailed
                                       : report_texts::utf8::kRandomSourceFailed;
}

}  // namespace qinghe
