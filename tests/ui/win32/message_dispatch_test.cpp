#include "ui/win32/message_dispatch.h"

#include <gtest/gtest.h>

namespace qinghe::win32 {
namespace {

// A window with children as the main window has them: a label, a drop-down box with its own
// edit box, two radio buttons of one group, push buttons, one of them disabled, one hidden.
class TabWindow {
 public:
  TabWindow() {
    window_ = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 300, 300, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    label = child(L"STATIC", 0);
    box = child(L"COMBOBOX", WS_TABSTOP | WS_GROUP | CBS_DROPDOWN);
    boxEdit = GetWindow(box, GW_CHILD);
    first = child(L"BUTTON", WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON);
    second = child(L"BUTTON", WS_TABSTOP | BS_AUTORADIOBUTTON);
    button = child(L"BUTTON", WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON);
    disabled = child(L"BUTTON", WS_TABSTOP | WS_GROUP | WS_DISABLED | BS_PUSHBUTTON);
    hidden = child(L"BUTTON", WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON, false);
  }
  TabWindow(const TabWindow&) = delete;
  TabWindow& operator=(const TabWindow&) = delete;
  ~TabWindow() { DestroyWindow(window_); }
  [[nodiscard]] HWND window() const { return window_; }

  HWND label = nullptr;
  HWND box = nullptr;
  HWND boxEdit = nullptr;
  HWND first = nullptr;
  HWND second = nullptr;
  HWND button = nullptr;
  HWND disabled = nullptr;
  HWND hidden = nullptr;

 private:
  HWND child(const wchar_t* className, DWORD style, bool visible = true) {
    return CreateWindowExW(0, className, L"", WS_CHILD | (visible ? WS_VISIBLE : 0) | style, 0, 0,
                           100, 20, window_, nullptr, GetModuleHandleW(nullptr), nullptr);
  }
  HWND window_ = nullptr;
};

bool hasTabStopStyle(HWND window) {
  return (GetWindowLongW(window, GWL_STYLE) & WS_TABSTOP) != 0;
}

TEST(NextTabStop, VisitsEveryRadioButtonOfAGroupWhicheverIsChecked) {
  TabWindow tab;
  ASSERT_NE(tab.boxEdit, nullptr);
  // Checking a radio button as a click does makes the button control take the tab stop from
  // the other one: the case the walk must not follow.
  SendMessageW(tab.second, BM_SETCHECK, BST_CHECKED, 0);
  SendMessageW(tab.first, BM_CLICK, 0, 0);
  ASSERT_EQ(SendMessageW(tab.first, BM_GETCHECK, 0, 0), BST_CHECKED);
  ASSERT_EQ(SendMessageW(tab.second, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  ASSERT_FALSE(hasTabStopStyle(tab.second));

  const HWND forward[] = {tab.box, tab.first, tab.second, tab.button, tab.box};
  for (std::size_t i = 0; i + 1 < std::size(forward); ++i) {
    EXPECT_EQ(nextTabStop(tab.window(), forward[i], false), forward[i + 1]) << "Tab from " << i;
    EXPECT_EQ(nextTabStop(tab.window(), forward[i + 1], true), forward[i])
        << "Shift+Tab back to " << i;
  }
}

TEST(NextTabStop, StartsFromTheChildThatHoldsTheFocusOrFromTheEnds) {
  TabWindow tab;
  ASSERT_NE(tab.boxEdit, nullptr);
  // The focus in the drop-down box's own edit box counts as being on the box.
  EXPECT_EQ(nextTabStop(tab.window(), tab.boxEdit, false), tab.first);
  EXPECT_EQ(nextTabStop(tab.window(), tab.boxEdit, true), tab.button);
  // A label, which Tab never stops at, still has its place in the order.
  EXPECT_EQ(nextTabStop(tab.window(), tab.label, false), tab.box);
  // The focus on the window itself: Tab goes to the first stop, Shift+Tab to the last.
  EXPECT_EQ(nextTabStop(tab.window(), tab.window(), false), tab.box);
  EXPECT_EQ(nextTabStop(tab.window(), tab.window(), true), tab.button);
}

TEST(NextTabStop, NullWhenNoChildTakesTheFocus) {
  HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(nextTabStop(window, window, false), nullptr);
  HWND label = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, window,
                               nullptr, GetModuleHandleW(nullptr), nullptr);
  CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_DISABLED, 0, 20, 50,
                  20, window, nullptr, GetModuleHandleW(nullptr), nullptr);
  EXPECT_EQ(nextTabStop(window, label, false), nullptr);
  EXPECT_EQ(nextTabStop(window, label, true), nullptr);
  DestroyWindow(window);
}

}  // namespace
}  // namespace qinghe::win32
