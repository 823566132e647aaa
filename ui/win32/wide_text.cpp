/*
 * Converts between code page 936 bytes, UTF-8 and UTF-16 text. Each function asks Windows for the
 * result's length first, then converts into a buffer of exactly that length. Empty input, or input
 * longer than INT_MAX, gives an empty result, because the API counts in int.
 */
#include "ui/win32/wide_text.h"

#include <windows.h>

#include <climits>

namespace qinghe::win32 {

namespace {

constexpr UINT kTextCodePage = 936;

}  // namespace

std::wstring wideFromGbk(std::string_view gbk) {
  if (gbk.empty() || gbk.size() > INT_MAX) {
    return {};
  }
  const int byteCount = static_cast<int>(gbk.size());
  // The explicit count, rather than -1, means no terminating null is read or written, so the
  // result's size is exactly the characters.
  const int length = MultiByteToWideChar(kTextCodePage, 0, gbk.data(), byteCount, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(kTextCodePage, 0, gbk.data(), byteCount, wide.data(), length);
  return wide;
}

std::wstring wideFromUtf8(std::string_view utf8) {
  if (utf8.empty() || utf8.size() > INT_MAX) {
    return {};
  }
  const int byteCount = static_cast<int>(utf8.size());
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), byteCount, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), byteCount, wide.data(), length);
  return wide;
}

GbkText gbkFromWide(std::wstring_view wide) {
  if (wide.empty() || wide.size() > INT_MAX) {
    return {};
  }
  const int charCount = static_cast<int>(wide.size());
  const int length =
      WideCharToMultiByte(kTextCodePage, 0, wide.data(), charCount, nullptr, 0, nullptr, nullptr);
  // If the first call fails it returns 0, and the result is an empty string.
  std::string bytes(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(kTextCodePage, 0, wide.data(), charCount, bytes.data(), length, nullptr,
                      nullptr);
  return GbkText(std::move(bytes));
}

}  // namespace qinghe::win32
