#include "ui/win32/fatal_error.h"

#include <new>

#include "generation/out_of_memory.h"
#include "generation/random_source.h"
#include "report/fatal_messages.h"
#include "ui/ui_texts.h"
#include "ui/win32/wide_text.h"

namespace qinghe::win32 {

std::wstring fatalErrorMessage(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const OutOfMemory& outOfMemory) {
    return wideFromGbk(outOfMemoryMessage(outOfMemory.bytes(), TextEncoding::gbk));
  } catch (const std::bad_alloc&) {
    return wideFromGbk(outOfMemoryMessage(TextEncoding::gbk));
  } catch (const RandomSourceFailure&) {
    return wideFromGbk(randomSourceFailedMessage(TextEncoding::gbk));
  } catch (const std::exception& other) {
    return wideFromGbk(other.what());
  } catch (...) {
    // No text of its own: the program's words for its window failing.
    return wideFromGbk(ui_texts::gbk::kMainWindowFailed);
  }
}

void endAfterEscapedException(HWND owner) noexcept {
  try {
    const std::wstring message = fatalErrorMessage(std::current_exception());
    MessageBoxW(owner, message.c_str(), wideFromGbk(ui_texts::gbk::kFatalTitle).c_str(),
                MB_OK | MB_ICONERROR);
  } catch (...) {
    // No memory even for the message: the exit code alone tells.
  }
  ExitProcess(static_cast<UINT>(-1));
}

}  // namespace qinghe::win32
