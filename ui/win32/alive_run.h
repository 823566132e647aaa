#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "platform/output_file.h"
#include "ui/win32/screen_scale.h"

namespace qinghe::win32 {

// Long work: given a callback for progress (bytes done of total), callable from any thread.
using LongWork = std::function<void(const platform::WriteProgress& progress)>;

// Keeps a window alive while long work runs: the work goes to a worker thread, and this (the
// window's) thread handles messages until it is done. Meanwhile the owner is disabled and input
// meant for it or its controls is dropped, never replayed later; it still repaints. After half a
// second a small progress window shows the text and a bar. A close request meanwhile (the owner's
// or the progress window's close box, Alt+F4, Esc) is noted for the caller to honour once the
// work is done; a quit request is held back and posted again then.
class AliveRunner {
 public:
  AliveRunner(HINSTANCE instance, HICON icon, const ScreenScale& scale, const GuiFont& font)
      : instance_(instance), icon_(icon), scale_(scale), font_(font) {}

  // Returns when the work is done; what the work threw is thrown here. measured: the work
  // reports its progress; otherwise the bar just moves.
  void run(HWND owner, const std::wstring& text, bool measured, const LongWork& work);

  [[nodiscard]] bool running() const { return running_; }
  // Whether a close was asked for during the last run.
  [[nodiscard]] bool closeRequested() const { return closeRequested_; }
  void requestClose() { closeRequested_ = true; }

  // How long the work may take before the progress window shows.
  static constexpr DWORD kProgressDelayMilliseconds = 500;

 private:
  HINSTANCE instance_;
  HICON icon_;
  const ScreenScale& scale_;
  const GuiFont& font_;
  bool running_ = false;
  bool closeRequested_ = false;
};

// Whether a message is input for a window (keys, the mouse, a button click sent as BM_CLICK).
bool isInputMessage(UINT message);
// Whether a key message asks to close the window it goes to: Esc, or Alt+F4.
bool isCloseKey(const MSG& message);

}  // namespace qinghe::win32
