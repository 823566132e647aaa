/*
 * Converts DateTime, a count of days from day zero with the time of day as its fraction, to and
 * from calendar fields, and renders dates, integers and reals as GBK or UTF-8 text. Before
 * parsing, foldFullWidth turns full-width digits and signs into ASCII ones. Days are clamped to
 * the years 100 to 9999 before any calendar work, and results are narrowed to 32 bits by keeping
 * the low bits.
 */
#include "report/text_values.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

#include "report/report_texts.h"

namespace qinghe {

namespace {

using std::chrono::sys_days;
using std::chrono::year_month_day;

// Day 0 of a DateTime.
constexpr sys_days kDayZero{std::chrono::year{1899} / std::chrono::December / 30};

// Whole days from day zero; the result is negative for days before it.
constexpr double dayNumber(year_month_day date) {
  return static_cast<double>((sys_days{date} - kDayZero).count());
}

constexpr double kFirstValidDay =
    dayNumber(std::chrono::year{100} / std::chrono::January / 1);  // -657434
constexpr double kLastValidDay =
    dayNumber(std::chrono::year{9999} / std::chrono::December / 31);  // 2958465
// Half a second as a fraction of a day (86400 × 2 = 172800), added before truncating so that a
// value just short of a second counts as that second.
constexpr double kHalfSecondInDays = 1.0 / 172800.0;

// NaN becomes day zero, and anything else, infinities included, is pinned within the years 100 to
// 9999, so the calendar conversions always get a representable day.
double clampToValidRange(double days) {
  if (std::isnan(days)) {
    return 0.0;
  }
  return std::clamp(days, kFirstValidDay, kLastValidDay);
}

struct DateTexts {
  std::string_view year, month, day, hour, minute, second;
};

DateTexts dateTexts(TextEncoding encoding) {
  if (encoding == TextEncoding::gbk) {
    namespace t = report_texts::gbk;
    return {t::kYear, t::kMonth, t::kDay, t::kHour, t::kMinute, t::kSecond};
  }
  namespace t = report_texts::utf8;
  return {t::kYear, t::kMonth, t::kDay, t::kHour, t::kMinute, t::kSecond};
}

void appendNumber(std::string& out, std::int64_t value) {
  std::array<char, 24> digits{};
  const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
  out.append(digits.data(), result.ptr);
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

// The fields are not checked: with a valid year and month, an overflowing day carries into the
// next month through sys_days. The time adds its share of 86400 seconds, e.g. 18:00:00 adds 0.75.
DateTime dateTimeFromFields(const LocalTimeFields& fields) {
  const year_month_day date{std::chrono::year{fields.year},
                            std::chrono::month{static_cast<unsigned>(fields.month)},
                            std::chrono::day{static_cast<unsigned>(fields.day)}};
  const int secondOfDay = fields.hour * 3600 + fields.minute * 60 + fields.second;
  return DateTime{dayNumber(date) + secondOfDay / 86400.0};
}

// The half second is added before the split, so 0.5 days gives 12:00:00 even when the stored
// fraction lies a hair below it.
LocalTimeFields fieldsOfDateTime(DateTime value) {
  const double days = clampToValidRange(value.days) + kHalfSecondInDays;
  const double wholeDays = std::floor(days);
  // Rounding can bring the fraction times 86400 to 86400 itself; the min keeps the result on the
  // day's last second.
  const int secondOfDay =
      std::min(static_cast<int>((days - wholeDays) * 86400.0), 86399);  // truncated
  const year_month_day date{kDayZero + std::chrono::days{static_cast<int>(wholeDays)}};
  LocalTimeFields fields;
  fields.year = static_cast<int>(date.year());
  fields.month = static_cast<int>(static_cast<unsigned>(date.month()));
  fields.day = static_cast<int>(static_cast<unsigned>(date.day()));
  fields.hour = secondOfDay / 3600;
  fields.minute = secondOfDay / 60 % 60;
  fields.second = secondOfDay % 60;
  return fields;
}

DateTime currentDateTime() {
  return dateTimeFromFields(readLocalClock());
}

std::string dateTimeToText(DateTime value, TextEncoding encoding) {
  const LocalTimeFields f = fieldsOfDateTime(value);
  const DateTexts t = dateTexts(encoding);
  std::string text;
  appendNumber(text, f.year);
  text += t.year;
  appendNumber(text, f.month);
  text += t.month;
  appendNumber(text, f.day);
  text += t.day;
  // Zero fields drop off from the end: "5时29分", "5时", or the date alone at midnight.
  if (f.second != 0 || f.minute != 0 || f.hour != 0) {
    appendNumber(text, f.hour);
    text += t.hour;
  }
  // An inner zero still shows: 5 hours, 0 minutes and 7 seconds print all three fields.
  if (f.second != 0 || f.minute != 0) {
    appendNumber(text, f.minute);
    text += t.minute;
  }
  if (f.second != 0) {
    appendNumber(text, f.second);
    text += t.second;
  }
  return text;
}

GbkText dateTimeToText(DateTime value) {
  return GbkText(dateTimeToText(value, TextEncoding::gbk));
}

double secondsBetween(DateTime later, DateTime earlier) {
  const double a = clampToValidRange(later.days);
  const double b = clampToValidRange(earlier.days);
  if (a == b) {
    return 0.0;
  }
  // The half second is added to a number of seconds, as the report always did: it only
  // absorbs the rounding error of the day fractions.
  const double seconds = (a - b) * 86400.0 + kHalfSecondInDays;
  const auto whole = static_cast<std::int64_t>(seconds);
  // Truncates toward zero, then keeps the low 32 bits as signed, so 2147483648 seconds (about 68
  // years) becomes -2147483648.
  return static_cast<double>(static_cast<std::int32_t>(static_cast<std::uint32_t>(whole)));
}

GbkText intToText(std::int32_t value) {
  std::string text;
  appendNumber(text, value);
  return GbkText(std::move(text));
}

GbkText realToText(double value) {
  std::array<char, 64> buffer{};
  // to_chars rather than printf: the same "%.13g" text whatever the process locale is.
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                    std::chars_format::general, 13);
  std::string text(buffer.data(), result.ptr);
  // The exponent has at least three digits: "1e+020".
  const auto e = text.find('e');
  // e + 2 steps over the e and the sign that to_chars always writes, so 1e+20, which has two
  // exponent digits, gets one zero.
  if (e != std::string::npos && e + 2 <= text.size()) {
    const std::size_t digits = text.size() - (e + 2);
    if (digits < 3) {
      text.insert(e + 2, 3 - digits, '0');
    }
  }
  return GbkText(std::move(text));
}

// Walks the text as GBK, where a byte of 0x80 or more starts a two-byte pair. In row 0xA3 the pair
// maps to ASCII by subtracting 0x80 from the trail byte, e.g. A3 B1 gives 0x31, which is '1'. Four
// pairs in row 0xA1 give ' ', '~' or '*', and every other pair is kept whole.
GbkText foldFullWidth(const GbkText& text) {
  const std::string_view in = text.bytes();
  std::string out;
  out.reserve(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    const auto lead = static_cast<unsigned char>(in[i]);
    if (lead < 0x80) {
      out += in[i];
      continue;
    }
    if (i + 1 == in.size()) {
      break;  // a lone lead byte at the end is dropped
    }
    const auto trail = static_cast<unsigned char>(in[++i]);
    if (lead == 0xA1 && trail == 0xA1) {
      out += ' ';
    } else if (lead == 0xA1 && trail == 0xAB) {
      out += '~';
    } else if (lead == 0xA1 && (trail == 0xEE || trail == 0xEF)) {
      out += '*';
    } else if (lead == 0xA3 && trail >= 0xA1 && trail <= 0xFE) {
      out += static_cast<char>(trail - 0x80);
    } else {
      out += static_cast<char>(lead);
      out += static_cast<char>(trail);
    }
  }
  return GbkText(std::move(out));
}

// Reads the longest leading number: spaces, one sign, digits with at most one point, and an
// exponent marked by e, E, d or D. Anything after it is ignored, and text with no digit gives 0,
// so " -1.5d3kg" gives -1500.
double textToNumber(const GbkText& text) {
  const GbkText folded = foldFullWidth(text);
  const std::string_view s = folded.bytes();
  std::size_t i = 0;
  while (i < s.size() && isSpace(s[i])) {
    ++i;
  }
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  // The number is rebuilt in the form from_chars reads: digits, one point, "e", exponent.
  std::string number;
  bool anyDigit = false;
  bool seenPoint = false;
  bool nonZero = false;
  // Integer digits from the first non-zero one count up, and zeros after the point that come
  // before it count down: "123.4" gives 3, and "0.004" gives -2.
  std::int64_t magnitude = 0;  // decimal exponent of the first non-zero digit, roughly
  for (; i < s.size(); ++i) {
    if (isDigit(s[i])) {
      anyDigit = true;
      if (s[i] != '0' && !nonZero) {
        nonZero = true;
      }
      if (!seenPoint && nonZero) {
        ++magnitude;
      } else if (seenPoint && !nonZero) {
        --magnitude;
      }
      number += s[i];
    } else if (s[i] == '.' && !seenPoint) {
      seenPoint = true;
      number += '.';
    } else {
      break;
    }
  }
  if (!anyDigit) {
    return 0.0;
  }
  // A mark with no digit after it is left unread, so "5e" reads as 5; d and D are rewritten as e
  // for from_chars.
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
    std::size_t j = i + 1;
    bool exponentNegative = false;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) {
      exponentNegative = s[j] == '-';
      ++j;
    }
    if (j < s.size() && isDigit(s[j])) {
      std::int64_t exponent = 0;
      for (; j < s.size() && isDigit(s[j]); ++j) {
        // The cap keeps a long exponent from overflowing the int64, while still lying far beyond a
        // double's range.
        exponent = std::min<std::int64_t>(exponent * 10 + (s[j] - '0'), 1'000'000'000);
      }
      exponent = exponentNegative ? -exponent : exponent;
      magnitude += exponent;
      number += 'e';
      appendNumber(number, exponent);
    }
  }
  double value = 0.0;
  const auto result = std::from_chars(number.data(), number.data() + number.size(), value,
                                      std::chars_format::general);
  // from_chars leaves value as it was when the result is out of range, so the magnitude decides:
  // 1e400 (magnitude 401) becomes infinity, and 1e-400 (magnitude -399) becomes 0.
  if (result.ec == std::errc::result_out_of_range) {
    value = nonZero && magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  }
  // The sign is applied last, so "-0" gives negative zero and "-1e400" gives negative infinity.
  return negative ? -value : value;
}

std::int32_t realToInt(double value) {
  // Outside the 64-bit range (and for infinities and NaN) the conversion gives the most
  // negative 64-bit integer, whose low 32 bits are 0.
  constexpr double kTwoTo63 = 9223372036854775808.0;
  std::int64_t whole = std::numeric_limits<std::int64_t>::min();
  // Truncates toward zero and keeps the low 32 bits as signed: 3.9 gives 3, 4294967297.0 gives 1,
  // and an infinity gives 0.
  if (std::isfinite(value) && value < kTwoTo63 && value >= -kTwoTo63) {
    whole = static_cast<std::int64_t>(value);
  }
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(whole));
}

}  // namespace qinghe
