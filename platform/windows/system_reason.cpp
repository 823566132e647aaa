/*
 * Asks FormatMessageW for the system's text of a code, in a buffer the system allocates, then
 * copies and frees that buffer. It trims trailing CR, LF and spaces and converts the rest to UTF-8
 * in two WideCharToMultiByte passes. When there is no text, the result is "error " followed by the
 * number.
 */
#include "platform/windows/system_reason.h"

#include <algorithm>

namespace qinghe::platform {

std::string systemReason(DWORD error) {
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring wide;
  if (length > 0 && buffer != nullptr) {
    wide.assign(buffer, length);
  }
  LocalFree(buffer);
  while (!wide.empty() && (wide.back() == L'\r' || wide.back() == L'\n' || wide.back() == L' ')) {
    wide.pop_back();
  }
  if (wide.empty()) {
    return "error " + std::to_string(error);
  }
  // The first pass only measures; a failed measure of 0 leaves the result empty.
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string reason(static_cast<std::size_t>(std::max(size, 0)), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), reason.data(), size,
                      nullptr, nullptr);
  return reason;
}

}  // namespace qinghe::platform
