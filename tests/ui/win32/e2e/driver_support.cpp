/*
 * Drives a separate GUI process from outside, as a user would. ProgramUnderTest copies the program
 * into a fresh folder, starts it there with the work folder as the working directory, and finds
 * its main window by process and title. The free functions find windows by listing top-level and
 * child windows, and they wait by polling with waitUntil. Input goes in two ways: posted window
 * messages for keys, characters and clicks, and real mouse events through SendInput. Results come
 * back as window texts, file bytes and screenshots stored in bottom-up 24-bit BMP order, which
 * countPixels and saveScreenshot rely on. Every failed check throws ScenarioFailure through
 * expect.
 */
#include "tests/ui/win32/e2e/driver_support.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <thread>

#include "ui/win32/control_ids.h"
#include "ui/win32/message_value.h"
#include "ui/win32/wide_text.h"

namespace qinghe::win32::e2e {

void expect(bool condition, const std::string& what) {
  if (!condition) {
    throw ScenarioFailure{what};
  }
}

std::string narrow(const std::wstring& text) {
  // A length of 0 is not valid input for WideCharToMultiByte, so the empty text returns at once.
  if (text.empty()) {
    return {};
  }
  // The first call has a null buffer and only measures: it returns the number of UTF-8 bytes, for
  // instance 3 for one Chinese character. The second call writes exactly that many, with no
  // terminator, because the input length is given.
  const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), length,
                      nullptr, nullptr);
  return out;
}

// Polls every 50 ms. A condition that holds at the start returns true without any pause. The
// deadline is tested only after a failed check, so the last check can come up to one pause after
// the deadline.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) {
      return false;
    }
    pause(50ms);
  }
  return true;
}

void pause(std::chrono::milliseconds time) {
  std::this_thread::sleep_for(time);
}

// Only paths that start with a slash are changed: /tmp/work becomes Z:\tmp\work. A path already in
// Windows form, or an empty one, comes back as given.
std::wstring windowsPath(const std::wstring& path) {
  if (path.empty() || path.front() != L'/') {
    return path;
  }
  std::wstring converted = L"Z:" + path;
  std::replace(converted.begin(), converted.end(), L'/', L'\\');
  return converted;
}

namespace {

// EnumWindows and EnumChildWindows hand back the vector given as LPARAM for each window. Returning
// TRUE lets the enumeration run to the end.
BOOL CALLBACK collect(HWND window, LPARAM windows) {
  fromMessageValue<std::vector<HWND>*>(windows)->push_back(window);
  return TRUE;
}

}  // namespace

std::vector<HWND> topLevelWindows() {
  std::vector<HWND> windows;
  EnumWindows(&collect, reinterpret_cast<LPARAM>(&windows));
  return windows;
}

// EnumChildWindows also lists children of children, so the result holds every descendant of
// parent.
std::vector<HWND> childWindows(HWND parent) {
  std::vector<HWND> windows;
  EnumChildWindows(parent, &collect, reinterpret_cast<LPARAM>(&windows));
  return windows;
}

DWORD processOf(HWND window) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  return process;
}

std::wstring windowText(HWND window) {
  // WM_GETTEXT reaches into the other process; GetWindowText would not for its controls.
  const auto length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
  // One character more than the reported length leaves room for the terminator that WM_GETTEXT
  // writes. WPARAM counts it, so a text of 5 needs a buffer of 6.
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const auto got = SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(text.size()),
                                reinterpret_cast<LPARAM>(text.data()));
  // The text is cut to the count of characters actually copied. This drops the terminator, and any
  // extra room if the text shrank between the two messages.
  text.resize(static_cast<std::size_t>(got));
  return text;
}

std::wstring className(HWND window) {
  wchar_t name[256] = {};
  // Names longer than 255 characters are cut, since 256 includes the terminator.
  GetClassNameW(window, name, 256);
  return name;
}

// Only visible top-level windows are offered to matches, and the first in enumeration order wins.
// When the time runs out, found is still null, so callers test for nullptr.
HWND findWindow(const std::function<bool(HWND)>& matches, std::chrono::milliseconds timeout) {
  HWND found = nullptr;
  waitUntil(
      [&] {
        for (HWND window : topLevelWindows()) {
          if (IsWindowVisible(window) != FALSE && matches(window)) {
            found = window;
            return true;
          }
        }
        return false;
      },
      timeout);
  return found;
}

HWND findOwnedDialog(HWND owner, std::chrono::milliseconds timeout) {
  return findWindow(
      [owner](HWND window) {
        // #32770 is the system dialog class, so this matches common dialogs and message boxes
        // alike, but only those owned by exactly this owner.
        return GetWindow(window, GW_OWNER) == owner && className(window) == L"#32770";
      },
      timeout);
}

std::wstring messageBoxText(HWND box) {
  std::wstring longest;
  // Among several Static children, the longest text is taken as the message. With equal lengths
  // the first one found stays; with none, the result is empty.
  for (HWND child : childWindows(box)) {
    if (className(child) == L"Static") {
      const std::wstring text = windowText(child);
      if (text.size() > longest.size()) {
        longest = text;
      }
    }
  }
  return longest;
}

namespace {

void createFolders(const std::wstring& path) {
  // The search starts at index 3 to pass over the drive part. For Z:\a\b it creates Z:\a and then
  // Z:\a\b. A folder that already exists makes CreateDirectoryW fail, which is ignored, so a later
  // run reuses the folder.
  for (std::size_t at = path.find(L'\\', 3); at != std::wstring::npos;
       at = path.find(L'\\', at + 1)) {
    CreateDirectoryW(path.substr(0, at).c_str(), nullptr);
  }
  CreateDirectoryW(path.c_str(), nullptr);
}

}  // namespace

ProgramUnderTest::ProgramUnderTest(const Paths& paths, const std::wstring& folderName)
    : folder_(paths.work + L"\\" + folderName) {
  createFolders(folder_);
  // Nothing of an earlier run may count for this one.
  for (const std::wstring& name : filesBesideProgram()) {
    // A read-only file could not be deleted otherwise, so its attributes are reset first.
    SetFileAttributesW((folder_ + L"\\" + name).c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW((folder_ + L"\\" + name).c_str());
  }
  const std::wstring program = folder_ + L"\\qinghe-passgen.exe";
  // FALSE lets the copy overwrite a program left in the folder.
  expect(CopyFileW(paths.program.c_str(), program.c_str(), FALSE) != FALSE,
         "cannot copy the program to " + narrow(folder_));
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  // The quoted path forms the first argument; the quotes keep a folder name with spaces together.
  std::wstring commandLine = L"\"" + program + L"\"";
  // Started from another folder: the program must make its own folder the working directory.
  expect(CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        paths.work.c_str(), &startup, &process_) != FALSE,
         "cannot start the program");
  const std::wstring title = wideFromGbk(mainWindowSpec().title);
  const auto started = std::chrono::steady_clock::now();
  // Matching on the process as well as the title keeps a window of another running copy from being
  // taken.
  main_ = findWindow([&](HWND window) {
    return processOf(window) == process_.dwProcessId && windowText(window) == title;
  });
  // The time waited is reported along with the program's state, so that a slow start can be told
  // apart from a program that has ended.
  if (main_ == nullptr) {
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - started);
    throw ScenarioFailure{"the main window did not appear within " +
                          std::to_string(waited.count()) + " ms; " + programState()};
  }
}

// What the program shows instead, when it does not show what a scenario waits for: whether it
// still runs, and its top-level windows.
std::string ProgramUnderTest::programState() const {
  DWORD exitCode = 0;
  // A failed GetExitCodeProcess falls through to the window list, as STILL_ACTIVE does. A real
  // exit code of 259 would also read as running.
  if (GetExitCodeProcess(process_.hProcess, &exitCode) != FALSE && exitCode != STILL_ACTIVE) {
    return "the program has ended with exit code " + std::to_string(exitCode);
  }
  std::string state = "the program runs; its top-level windows:";
  bool any = false;
  for (HWND window : topLevelWindows()) {
    if (processOf(window) != process_.dwProcessId) {
      continue;
    }
    any = true;
    // Not windowText: a program that does not answer messages would stop the report.
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    state += " [" + narrow(className(window)) + " \"" + narrow(text) + "\"" +
             (IsWindowVisible(window) != FALSE ? " visible" : " hidden") +
             (IsHungAppWindow(window) != FALSE ? " not answering" : "") + "]";
  }
  // " none" is added when the process owns no top-level window at all, hidden ones included.
  return any ? state : state + " none";
}

ProgramUnderTest::~ProgramUnderTest() {
  // A zero-time wait tells whether the program still runs. Only then is it terminated with exit
  // code 99, and the handles are closed after a wait of up to 5 s for it to end.
  if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
    TerminateProcess(process_.hProcess, 99);
    WaitForSingleObject(process_.hProcess, 5000);
  }
  CloseHandle(process_.hThread);
  CloseHandle(process_.hProcess);
}

HWND ProgramUnderTest::control(ControlId id) const {
  // GetDlgItem finds only direct children of the main window, by the dialog id the layout gives
  // the control. A missing control ends the scenario.
  HWND window = GetDlgItem(main_, controlDialogId(id));
  expect(window != nullptr, "no control " + std::string(controlSpec(id).name));
  return window;
}

HWND ProgramUnderTest::focus() const {
  GUITHREADINFO info{};
  info.cbSize = sizeof(info);
  // The focus belongs to the program's GUI thread, found through the main window. GetFocus would
  // only report this process's own focus.
  if (GetGUIThreadInfo(GetWindowThreadProcessId(main_, nullptr), &info) == FALSE) {
    return nullptr;
  }
  return info.hwndFocus;
}

void ProgramUnderTest::click(ControlId id) const {
  PostMessageW(control(id), BM_CLICK, 0, 0);
}

void ProgramUnderTest::pressKey(HWND target, WORD key) const {
  const UINT scan = MapVirtualKeyW(key, MAPVK_VK_TO_VSC);
  // lParam holds a repeat count of 1 and the scan code in bits 16 to 23. For the key-up,
  // 0xC0000000 sets bit 30 (the key was down) and bit 31 (it is being released). The messages are
  // posted straight to target, so the system's key state does not change.
  PostMessageW(target, WM_KEYDOWN, key, static_cast<LPARAM>(1U | (scan << 16U)));
  PostMessageW(target, WM_KEYUP, key, static_cast<LPARAM>(1U | (scan << 16U) | 0xC0000000U));
}

void ProgramUnderTest::typeCharacters(HWND target, const std::wstring& characters) const {
  for (const wchar_t c : characters) {
    // Each character becomes one WM_CHAR with a repeat count of 1. No key-down is sent, so only
    // WM_CHAR handlers see these characters.
    PostMessageW(target, WM_CHAR, c, 1);
  }
  // A message sent behind the posted ones returns once they are all handled.
  SendMessageW(target, WM_NULL, 0, 0);
  pause(100ms);
}

bool ProgramUnderTest::waitForExit(DWORD& exitCode, std::chrono::milliseconds timeout) const {
  // exitCode is written only when the process ends within the timeout and its code can be read. On
  // a timeout it keeps the caller's value.
  if (WaitForSingleObject(process_.hProcess, static_cast<DWORD>(timeout.count())) !=
      WAIT_OBJECT_0) {
    return false;
  }
  return GetExitCodeProcess(process_.hProcess, &exitCode) != FALSE;
}

std::vector<std::wstring> ProgramUnderTest::filesBesideProgram() const {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW((folder_ + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    return names;
  }
  do {
    const std::wstring name = found.cFileName;
    // Only the program is left out by name. Subfolders are listed like files.
    if (name != L"." && name != L".." && name != L"qinghe-passgen.exe") {
      names.push_back(name);
    }
  } while (FindNextFileW(search, &found) != FALSE);
  FindClose(search);
  // The list is sorted so that callers can compare it directly with an expected vector. A folder
  // that cannot be searched gives an empty list.
  std::sort(names.begin(), names.end());
  return names;
}

NewWindowWatch::NewWindowWatch(const ProgramUnderTest& program)
    : before_(topLevelWindows()), programProcess_(program.processId()) {}

std::vector<HWND> NewWindowWatch::newWindows() const {
  std::vector<HWND> found;
  for (HWND window : topLevelWindows()) {
    const DWORD process = processOf(window);
    // Windows of this driver and of the program are skipped, as are hidden windows and those in
    // the baseline. What remains was opened by some other process.
    if (process == GetCurrentProcessId() || process == programProcess_ ||
        IsWindowVisible(window) == FALSE ||
        std::find(before_.begin(), before_.end(), window) != before_.end()) {
      continue;
    }
    found.push_back(window);
  }
  return found;
}

void NewWindowWatch::closeNewWindows() const {
  for (HWND window : newWindows()) {
    // The close is posted, so a window that does not answer cannot hold up the driver. Nothing
    // waits for the windows to go.
    PostMessageW(window, WM_CLOSE, 0, 0);
  }
}

namespace {

void sendMouse(POINT at, std::initializer_list<DWORD> buttons) {
  SetCursorPos(at.x, at.y);
  std::vector<INPUT> inputs;
  INPUT move{};
  move.type = INPUT_MOUSE;
  // Absolute coordinates are scaled to 0..65535 over the primary screen. On a screen 1920 pixels
  // wide, x = 959 becomes MulDiv(959, 65535, 1919) = 32750.
  move.mi.dx = MulDiv(at.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
  move.mi.dy = MulDiv(at.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
  move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  inputs.push_back(move);
  for (const DWORD flags : buttons) {
    // Each button event copies the move's coordinates, so it lands at the same point.
    INPUT input = move;
    input.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE;
    inputs.push_back(input);
  }
  // Wine places the button events only after an absolute move, and takes its time with them.
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  pause(1000ms);
}

}  // namespace

void doubleClickAt(POINT screenPoint) {
  // Both down-up pairs go in a single SendInput call, right after one another.
  sendMouse(screenPoint,
            {MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP});
}

void clickAt(POINT screenPoint) {
  sendMouse(screenPoint, {MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP});
}

std::string fileBytes(const std::wstring& path) {
  // Sharing read and write lets the file be read while another process still has it open. If fewer
  // bytes arrive than the size promised, the string is cut to what ReadFile reports.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  expect(file != INVALID_HANDLE_VALUE, "cannot open " + narrow(path));
  LARGE_INTEGER size{};
  GetFileSizeEx(file, &size);
  std::string bytes(static_cast<std::size_t>(size.QuadPart), '\0');
  DWORD read = 0;
  ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
  CloseHandle(file);
  bytes.resize(read);
  return bytes;
}

void putFile(const std::wstring& path, const std::string& bytes) {
  // CREATE_ALWAYS replaces an existing file and empties it. Nothing is shared while the file is
  // written.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  expect(file != INVALID_HANDLE_VALUE, "cannot create " + narrow(path));
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
}

Screenshot takeScreenshot(HWND window) {
  RECT area{};
  GetWindowRect(window, &area);
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ previous = SelectObject(memory, bitmap);
  // The screen under the window rectangle is copied, so anything that covers the window is
  // captured too.
  BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
  // The bitmap must not be selected into a device context when GetDIBits reads it, so it is
  // deselected first.
  SelectObject(memory, previous);

  BITMAPINFOHEADER header{};
  header.biSize = sizeof(header);
  header.biWidth = width;
  // A positive height asks for the rows from the bottom up.
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = BI_RGB;
  // Each row is padded to a multiple of 4 bytes: a width of 5 gives 15 bytes, rounded up to 16.
  const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
  std::string pixels(stride * static_cast<std::size_t>(height), '\0');
  // GetDIBits converts the pixels to the 24-bit layout of the header, whatever depth the screen
  // has.
  GetDIBits(memory, bitmap, 0, static_cast<UINT>(height), pixels.data(),
            reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return {width, height, std::move(pixels)};
}

int Screenshot::countPixels(RECT part,
                            const std::function<bool(int red, int green, int blue)>& test) const {
  const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
  int count = 0;
  // The part is clipped to the image. A rectangle partly outside counts only what lies inside; one
  // wholly outside, or empty, gives 0.
  for (int y = std::max(0, static_cast<int>(part.top));
       y < std::min(height, static_cast<int>(part.bottom)); ++y) {
    for (int x = std::max(0, static_cast<int>(part.left));
         x < std::min(width, static_cast<int>(part.right)); ++x) {
      // Rows are stored bottom up, so window row y is stored row height - 1 - y. In a 100-row
      // image, y = 0 is stored row 99.
      const std::size_t at =
          static_cast<std::size_t>(height - 1 - y) * stride + static_cast<std::size_t>(x) * 3;
      const auto byte = [&](std::size_t i) {
        return static_cast<int>(static_cast<unsigned char>(pixels[at + i]));
      };
      // The bytes are blue, green, red, so they are passed in reverse to match the red, green,
      // blue parameters.
      count += test(byte(2), byte(1), byte(0)) ? 1 : 0;
    }
  }
  return count;
}

int Screenshot::distinctColours() const {
  std::set<std::uint32_t> colours;
  const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Row order does not matter for counting, so y indexes stored rows directly. Padding bytes
      // are never read.
      const std::size_t at = static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) * 3;
      // Each pixel is packed into 24 bits, blue low and red high, as the set's key.
      colours.insert(static_cast<std::uint32_t>(static_cast<unsigned char>(pixels[at])) |
                     static_cast<std::uint32_t>(static_cast<unsigned char>(pixels[at + 1])) << 8U |
                     static_cast<std::uint32_t>(static_cast<unsigned char>(pixels[at + 2])) << 16U);
    }
  }
  return static_cast<int>(colours.size());
}

void saveScreenshot(const Screenshot& shot, const std::wstring& bmpPath) {
  BITMAPINFOHEADER header{};
  header.biSize = sizeof(header);
  header.biWidth = shot.width;
  header.biHeight = shot.height;
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = BI_RGB;
  const std::string& pixels = shot.pixels;

  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;  // "BM"
  // 14 + 40 = 54 bytes points past both headers, since no colour table follows a 24-bit header.
  file.bfOffBits = sizeof(file) + sizeof(header);
  file.bfSize = static_cast<DWORD>(file.bfOffBits + pixels.size());
  std::string bytes(reinterpret_cast<const char*>(&file), sizeof(file));
  bytes.append(reinterpret_cast<const char*>(&header), sizeof(header));
  // The pixels are already in BMP order and padding, so they follow the headers unchanged.
  bytes += pixels;
  putFile(bmpPath, bytes);
}

void saveScreenshot(HWND window, const std::wstring& bmpPath) {
  saveScreenshot(takeScreenshot(window), bmpPath);
}

}  // namespace qinghe::win32::e2e
