#pragma once

#include <windows.h>

#include <exception>
#include <string>

namespace qinghe::win32 {

// The message that ends the program for an exception: memory running out (with the byte count
// when it is known), the secure generator failing; any other exception's own text.
std::wstring fatalErrorMessage(const std::exception_ptr& error);

// For the exception being handled in a procedure that Windows calls (a window procedure, an
// enumeration callback), which no exception may leave: shows its message and ends the process
// with exit code -1, as the program's other fatal errors do.
[[noreturn]] void endAfterEscapedException(HWND owner) noexcept;

}  // namespace qinghe::win32
