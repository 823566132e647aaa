#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

#include "ui/win32/base_window.h"
#include "ui/win32/screen_scale.h"

namespace qinghe::win32 {

// The small window that shows a long run is alive: one line of text and a bar. The bar either
// moves on its own (the work cannot tell how far it is) or shows a part of a whole. Its close
// box, Alt+F4 and Esc ask to close the program; the request goes to onCloseRequest.
class ProgressWindow final : public BaseWindow<ProgressWindow> {
 public:
  ProgressWindow(const ScreenScale& scale, const GuiFont& font,
                 std::function<void()> onCloseRequest)
      : scale_(scale), font_(font), onCloseRequest_(std::move(onCloseRequest)) {}
  ~ProgressWindow();

  // Made hidden, owned by owner and centred over it; false when it cannot be made.
  bool create(HINSTANCE instance, HICON icon, HWND owner, const std::wstring& text, bool measured);
  void show();
  // Part done of total, for a measured bar.
  void setProgress(std::uint64_t done, std::uint64_t total);
  void requestClose() const { onCloseRequest_(); }

  LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  bool createControls();

  const ScreenScale& scale_;
  const GuiFont& font_;
  std::function<void()> onCloseRequest_;
  std::wstring text_;
  bool measured_ = false;
  HWND bar_ = nullptr;
};

}  // namespace qinghe::win32
