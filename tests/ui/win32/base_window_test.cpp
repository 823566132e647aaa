/*
 * Tests BaseWindow through a subclass that records each message it handles, together with the
 * handle held in hwnd_ at that moment. create registers a window class and passes this as the
 * creation parameter, and the messages for that window then reach this object's handleMessage. The
 * tests check three things: the handle is known from WM_NCCREATE through WM_NCDESTROY, each of two
 * objects receives only its own window's messages, and a failed WM_CREATE leaves no window behind.
 */
#include "ui/win32/base_window.h"

#include <gtest/gtest.h>

#include <vector>

namespace qinghe::win32 {
namespace {

// A window that notes what it was told, and what window() was while it was told it.
class NotingWindow final : public BaseWindow<NotingWindow> {
 public:
  explicit NotingWindow(bool failCreation = false) : failCreation_(failCreation) {}
  // Any window still open is destroyed, so it cannot send messages to a dead object; a null hwnd_
  // skips this.
  ~NotingWindow() {
    if (hwnd_ != nullptr) {
      DestroyWindow(hwnd_);
    }
  }

  HWND create() {
    // Both objects use the same class name.
    registerClass(GetModuleHandleW(nullptr), nullptr, L"QingheBaseWindowTest", 0);
    return CreateWindowExW(0, L"QingheBaseWindowTest", L"", WS_OVERLAPPED, 0, 0, 50, 50, nullptr,
                           nullptr, GetModuleHandleW(nullptr), this);
  }

  LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    seen.push_back({message, hwnd_});
    // Returning -1 from WM_CREATE makes CreateWindowExW destroy the window and return null.
    if (message == WM_CREATE && failCreation_) {
      return -1;
    }
    if (message == WM_APP) {
      // The reply doubles wParam, so 21 gives 42 and shows that this object answered.
      return static_cast<LRESULT>(wParam) * 2;
    }
    return DefWindowProcW(hwnd_, message, wParam, lParam);
  }

  struct Seen {
    UINT message;
    HWND window;
  };
  std::vector<Seen> seen;

 private:
  bool failCreation_;
};

const NotingWindow::Seen* find(const std::vector<NotingWindow::Seen>& seen, UINT message) {
  for (const auto& entry : seen) {
    if (entry.message == message) {
      return &entry;
    }
  }
  return nullptr;
}

TEST(BaseWindow, KnowsItsWindowFromCreationUntilTheLastMessageAndEachObjectGetsItsOwn) {
  NotingWindow first;
  NotingWindow second;
  const HWND firstWindow = first.create();
  const HWND secondWindow = second.create();
  ASSERT_NE(firstWindow, nullptr);
  ASSERT_NE(secondWindow, nullptr);
  EXPECT_EQ(first.window(), firstWindow);
  EXPECT_EQ(second.window(), secondWindow);

  ASSERT_FALSE(first.seen.empty());
  // WM_NCCREATE is the first message, and hwnd_ already holds the handle at that point.
  EXPECT_EQ(first.seen.front().message, static_cast<UINT>(WM_NCCREATE));
  for (const auto& entry : first.seen) {
    EXPECT_EQ(entry.window, firstWindow) << "message " << entry.message;
  }
  EXPECT_EQ(SendMessageW(secondWindow, WM_APP, 21, 0), 42);
  EXPECT_EQ(find(first.seen, WM_APP), nullptr);
  EXPECT_NE(find(second.seen, WM_APP), nullptr);

  DestroyWindow(firstWindow);
  const auto* last = find(first.seen, WM_NCDESTROY);
  ASSERT_NE(last, nullptr);
  // The handle is still known at the last message, and window() is null afterwards.
  EXPECT_EQ(last->window, firstWindow);
  EXPECT_EQ(first.window(), nullptr);
  EXPECT_EQ(second.window(), secondWindow);
}

TEST(BaseWindow, AFailedCreationLeavesNoWindow) {
  NotingWindow window(true);
  EXPECT_EQ(window.create(), nullptr);
  EXPECT_EQ(window.window(), nullptr);
  // Even a failed creation delivers WM_NCDESTROY to the object.
  EXPECT_NE(find(window.seen, WM_NCDESTROY), nullptr);
}

}  // namespace
}  // namespace qinghe::win32
