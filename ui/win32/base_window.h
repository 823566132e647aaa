#pragma once

#include <windows.h>

#include "ui/win32/fatal_error.h"
#include "ui/win32/message_value.h"

namespace qinghe::win32 {

// What every window class of the program shares: the object comes in with CreateWindowExW's
// last argument (pass `this`), is kept in GWLP_USERDATA from WM_NCCREATE on, and is let go after
// WM_NCDESTROY; hwnd_ is the window from WM_NCCREATE until WM_NCDESTROY has been handled, and
// null otherwise. Derived handles every message after WM_NCCREATE in one
//   LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
// (the messages before it get the default handling). An exception must not cross the system's
// frames back to whoever dispatched the message: it ends the program here.
template <class Derived>
class BaseWindow {
 public:
  BaseWindow(const BaseWindow&) = delete;
  BaseWindow& operator=(const BaseWindow&) = delete;

  [[nodiscard]] HWND window() const { return hwnd_; }

 protected:
  BaseWindow() = default;
  ~BaseWindow() = default;

  // Registers the class once: this window procedure, the icon, the arrow cursor and the
  // button-face background.
  static bool registerClass(HINSTANCE instance, HICON icon, const wchar_t* className, UINT style) {
    WNDCLASSEXW windowClass{};
    if (GetClassInfoExW(instance, className, &windowClass) != FALSE) {
      return true;
    }
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = style;
    windowClass.lpfnWndProc = &BaseWindow::procedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = icon;
    windowClass.hIconSm = icon;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = className;
    return RegisterClassExW(&windowClass) != 0;
  }

  HWND hwnd_ = nullptr;

 private:
  static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
      const auto* creation = fromMessageValue<const CREATESTRUCTW*>(lParam);
      auto* created = static_cast<Derived*>(creation->lpCreateParams);
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
      if (created != nullptr) {
        created->hwnd_ = hwnd;
      }
    }
    auto* self = fromMessageValue<Derived*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self == nullptr) {
      return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    try {
      const LRESULT result = self->handleMessage(message, wParam, lParam);
      if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->hwnd_ = nullptr;
      }
      return result;
    } catch (...) {
      endAfterEscapedException(hwnd);
    }
  }
};

}  // namespace qinghe::win32
