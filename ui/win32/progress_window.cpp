/*
 * Shows a small window, owned by another, with one line of text and a progress bar during a long
 * run. create stores the text and the bar's kind, sizes the frame from the scaled client area,
 * centres it over the owner and passes itself to CreateWindowExW, so that WM_CREATE, through
 * BaseWindow's procedure, builds the label and bar from those stored values. The window stays
 * hidden until show. A measured bar is moved by setProgress; an unmeasured one uses the system
 * marquee, or timer steps when that is refused.
 */
#include "ui/win32/progress_window.h"

#include <commctrl.h>

#include "ui/ui_texts.h"
#include "ui/win32/wide_text.h"

namespace qinghe::win32 {

namespace {

constexpr wchar_t kWindowClass[] = L"QinghePassgenProgressWindow";
constexpr DWORD kWindowStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
// At 96 DPI: the window's client area, the text line and the bar within it.
constexpr int kClientWidth = 260;
constexpr int kClientHeight = 74;
constexpr Rect kTextRect{14, 12, 232, 18};
constexpr Rect kBarRect{14, 38, 232, 18};
// A measured bar counts in thousandths; one that cannot be measured steps on by a timer where
// the system's bar has no marquee of its own.
constexpr int kBarRange = 1000;
constexpr UINT_PTR kStepTimer = 1;
constexpr UINT kStepMilliseconds = 60;
constexpr UINT kMarqueeMilliseconds = 30;

}  // namespace

ProgressWindow::~ProgressWindow() {
  if (hwnd_ != nullptr) {
    DestroyWindow(hwnd_);
  }
}

bool ProgressWindow::create(HINSTANCE instance, HICON icon, HWND owner, const std::wstring& text,
                            bool measured) {
  // These must be set before CreateWindowExW, since the WM_CREATE it sends reads them in
  // createControls.
  text_ = text;
  measured_ = measured;
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&controls);
  if (!registerClass(instance, icon, kWindowClass, 0)) {
    return false;
  }
  RECT frame{0, 0, scale_.pixels(kClientWidth), scale_.pixels(kClientHeight)};
  // Grows the rectangle by the caption and modal frame, so the client area, not the whole window,
  // gets the scaled size.
  AdjustWindowRectEx(&frame, kWindowStyle, FALSE, WS_EX_DLGMODALFRAME);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  RECT over{};
  GetWindowRect(owner, &over);
  // Centred over the owner: an owner from 100 to 500 and a width of 200 give (100 + 500 - 200) / 2
  // = 200.
  const int left = (over.left + over.right - width) / 2;
  const int top = (over.top + over.bottom - height) / 2;
  CreateWindowExW(WS_EX_DLGMODALFRAME, kWindowClass, wideFromGbk(ui_texts::gbk::kMainTitle).c_str(),
                  kWindowStyle, left, top, width, height, owner, nullptr, instance, this);
  // Also false when WM_CREATE returned -1, since WM_NCDESTROY then resets hwnd_.
  return hwnd_ != nullptr;
}

bool ProgressWindow::createControls() {
  const Rect line = scale_.rect(kTextRect);
  HWND label = CreateWindowExW(0, L"STATIC", text_.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT,
                               line.left, line.top, line.width, line.height, hwnd_, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  const Rect bar = scale_.rect(kBarRect);
  bar_ = CreateWindowExW(0, PROGRESS_CLASSW, nullptr,
                         WS_CHILD | WS_VISIBLE | (measured_ ? 0 : PBS_MARQUEE), bar.left, bar.top,
                         bar.width, bar.height, hwnd_, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (label == nullptr || bar_ == nullptr) {
    return false;
  }
  SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(font_.handle()), FALSE);
  SendMessageW(bar_, PBM_SETRANGE32, 0, kBarRange);
  // A zero reply means no marquee: the bar steps 1000 / 50 = 20 each 60 ms, so it runs its range
  // in 50 ticks.
  if (!measured_ && SendMessageW(bar_, PBM_SETMARQUEE, TRUE, kMarqueeMilliseconds) == 0) {
    SendMessageW(bar_, PBM_SETSTEP, kBarRange / 50, 0);
    SetTimer(hwnd_, kStepTimer, kStepMilliseconds, nullptr);
  }
  return true;
}

void ProgressWindow::show() {
  ShowWindow(hwnd_, SW_SHOW);
  UpdateWindow(hwnd_);
}

void ProgressWindow::setProgress(std::uint64_t done, std::uint64_t total) {
  if (bar_ == nullptr || total == 0) {
    return;
  }
  // Thousandths of the whole: 3 of 8 gives 3000 / 8 = 375; done at or past total gives the full
  // 1000.
  const auto part = static_cast<WPARAM>(done >= total ? kBarRange : done * kBarRange / total);
  SendMessageW(bar_, PBM_SETPOS, part, 0);
}

LRESULT ProgressWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      return createControls() ? 0 : -1;
    case WM_TIMER:
      if (wParam == kStepTimer) {
        // At the end of its range the bar starts again from the beginning.
        SendMessageW(bar_, PBM_STEPIT, 0, 0);
        return 0;
      }
      break;
    case WM_CLOSE:
      // The close box and Alt+F4: the run decides when the program may close.
      requestClose();
      return 0;
    case WM_DESTROY:
      KillTimer(hwnd_, kStepTimer);
      // Nulled so that setProgress after destruction does nothing.
      bar_ = nullptr;
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd_, message, wParam, lParam);
}

}  // namespace qinghe::win32
