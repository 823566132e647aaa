#include "app/win32/run_program.h"

#include <objbase.h>

#include <exception>
#include <new>
#include <string>

#include "app/win32/program_resources.h"
#include "generation/random_source.h"
#include "platform/process_safety.h"
#include "platform/windows/system_reason.h"
#include "ui/ui_texts.h"
#include "ui/win32/fatal_error.h"
#include "ui/win32/main_window.h"
#include "ui/win32/message_dispatch.h"
#include "ui/win32/program_directory.h"
#include "ui/win32/wide_text.h"

namespace qinghe::win32 {

namespace {

int endWithMessage(const std::wstring& message) {
  MessageBoxW(nullptr, message.c_str(), wideFromGbk(ui_texts::gbk::kFatalTitle).c_str(),
              MB_OK | MB_ICONERROR);
  return -1;
}

}  // namespace

int runProgram(HINSTANCE instance) {
  // Before anything holds a password: a crash leaves no dump and shows no dialog.
  platform::disableCrashDumps();
  // Sharp on dense screens: the windows scale their layout themselves.
  SetProcessDPIAware();
  // The shell's "open" may hand the request to COM objects; they want a single-threaded
  // apartment on this, the window thread (the threads of long work touch no COM).
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);

  const std::wstring directory = directoryOfPath(programFilePath());
  if (!directory.empty()) {
    SetCurrentDirectoryW(directory.c_str());
  }
  int exitCode = 0;
  try {
    const auto icon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(kProgramIconId),
                                                    IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
    MainWindow window(instance, icon, directory, &endProgram);
    if (!window.create()) {
      const DWORD error = GetLastError();
      exitCode = endWithMessage(wideFromGbk(ui_texts::gbk::kMainWindowFailed) +
                                wideFromUtf8(platform::systemReason(error)));
    } else {
      MSG message{};
      while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        dispatchMessage(message, window.keyWindow());
      }
    }
  } catch (const std::bad_alloc&) {
    exitCode = endWithMessage(fatalErrorMessage(std::current_exception()));
  } catch (const RandomSourceFailure&) {
    exitCode = endWithMessage(fatalErrorMessage(std::current_exception()));
  } catch (const std::exception& error) {
    exitCode =
        endWithMessage(wideFromGbk(ui_texts::gbk::kMainWindowFailed) + wideFromGbk(error.what()));
  }
  if (SUCCEEDED(com)) {
    CoUninitialize();
  }
  return exitCode;
}

void endProgram(int exitCode) {
  ExitProcess(static_cast<UINT>(exitCode));
}

}  // namespace qinghe::win32
