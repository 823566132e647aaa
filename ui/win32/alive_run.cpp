#include "ui/win32/alive_run.h"

#include <atomic>
#include <exception>
#include <system_error>
#include <thread>

#include "report/clock.h"
#include "ui/win32/progress_window.h"

namespace qinghe::win32 {

namespace {

// Posted by the worker to the progress window when new progress waits to be shown.
constexpr UINT kProgressMessage = WM_APP + 1;

// Puts the owner and the run's state back however the run ends.
class RunScope {
 public:
  RunScope(HWND owner, bool& running) : owner_(owner), running_(running) {
    wasEnabled_ = IsWindowEnabled(owner) != FALSE;
    EnableWindow(owner, FALSE);
    running_ = true;
  }
  RunScope(const RunScope&) = delete;
  RunScope& operator=(const RunScope&) = delete;
  ~RunScope() {
    // Enabled again before the progress window goes, so that the owner gets the activation.
    if (IsWindow(owner_) != FALSE) {
      EnableWindow(owner_, wasEnabled_ ? TRUE : FALSE);
    }
    running_ = false;
    if (quitHeld_) {
      PostQuitMessage(quitCode_);
    }
  }
  void holdQuit(int code) {
    quitHeld_ = true;
    quitCode_ = code;
  }

 private:
  HWND owner_;
  bool& running_;
  bool wasEnabled_ = true;
  bool quitHeld_ = false;
  int quitCode_ = 0;
};

class Event {
 public:
  Event() : handle_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;
  ~Event() {
    if (handle_ != nullptr) {
      CloseHandle(handle_);
    }
  }
  [[nodiscard]] HANDLE handle() const { return handle_; }

 private:
  HANDLE handle_;
};

}  // namespace

bool isInputMessage(UINT message) {
  return (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
         (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
         (message >= WM_NCMOUSEMOVE && message <= WM_NCXBUTTONDBLCLK) || message == BM_CLICK;
}

bool isCloseKey(const MSG& message) {
  return (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE) ||
         (message.message == WM_SYSKEYDOWN && message.wParam == VK_F4);
}

void AliveRunner::run(HWND owner, const std::wstring& text, bool measured, const LongWork& work) {
  Event done;
  if (done.handle() == nullptr) {
    work({});  // nothing to wait with: the work runs here, as it always did
    return;
  }
  closeRequested_ = false;
  ProgressWindow progress(scale_, font_, [this] { requestClose(); });
  RunScope scope(owner, running_);
  // Created before the worker starts and destroyed after it has ended: the worker may post to it.
  const HWND progressWindow =
      progress.create(instance_, icon_, owner, text, measured) ? progress.window() : nullptr;

  std::atomic<std::uint64_t> doneBytes{0};
  std::atomic<std::uint64_t> totalBytes{0};
  std::atomic<bool> progressPosted{false};
  const platform::WriteProgress report = [&](std::uint64_t part, std::uint64_t whole) {
    doneBytes = part;
    totalBytes = whole;
    if (progressWindow != nullptr && !progressPosted.exchange(true)) {
      PostMessageW(progressWindow, kProgressMessage, 0, 0);
    }
  };
  std::exception_ptr failure;
  std::thread worker;
  try {
    worker = std::thread([&] {
      try {
        work(report);
      } catch (...) {
        failure = std::current_exception();
      }
      SetEvent(done.handle());
    });
  } catch (const std::system_error&) {
    // The system has no thread to spare: the work runs here, as it always did, rather than not
    // at all.
    work({});
    return;
  }

  // Input for the owner goes nowhere; a key that asks to close it is a close request.
  const auto handleWaiting = [&] {
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != FALSE) {
      if (message.message == WM_QUIT) {
        scope.holdQuit(static_cast<int>(message.wParam));
        continue;
      }
      if (message.message == kProgressMessage && message.hwnd == progressWindow) {
        progressPosted = false;
        progress.setProgress(doneBytes, totalBytes);
        continue;
      }
      const bool forOwner =
          message.hwnd != nullptr && (message.hwnd == owner || IsChild(owner, message.hwnd));
      if (isCloseKey(message) && (forOwner || message.hwnd == progressWindow)) {
        requestClose();
        continue;
      }
      if (forOwner && isInputMessage(message.message)) {
        continue;
      }
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  };

  const std::uint32_t start = millisecondTick();
  bool shown = false;
  for (;;) {
    DWORD timeout = INFINITE;
    if (!shown && progressWindow != nullptr) {
      const std::uint32_t elapsed = millisecondTick() - start;
      timeout = elapsed >= kProgressDelayMilliseconds ? 0 : kProgressDelayMilliseconds - elapsed;
    }
    const HANDLE doneHandle = done.handle();
    const DWORD woke =
        MsgWaitForMultipleObjectsEx(1, &doneHandle, timeout, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (woke == WAIT_OBJECT_0) {
      break;
    }
    if (!shown && progressWindow != nullptr &&
        millisecondTick() - start >= kProgressDelayMilliseconds) {
      progress.show();
      shown = true;
    }
    handleWaiting();
  }
  worker.join();
  // What came in while the work ended still goes through the same rules.
  handleWaiting();
  if (failure) {
    std::rethrow_exception(failure);
  }
}

}  // namespace qinghe::win32
