// Windows: no crash dialog and no crash report for this program.
#include <windows.h>

#include <iterator>

#include "platform/process_safety.h"

// MinGW-w64's werapi.h does not compile as installed (it uses HREPORT, PWER_SUBMIT_RESULT and
// WER_MAX_PREFERRED_MODULES_BUFFER, which no header of it defines), so the one function used is
// declared here as Windows documents it; MinGW-w64's import library libwer.a links it to wer.dll.
extern "C" __declspec(dllimport) HRESULT WINAPI
    WerAddExcludedApplication(PCWSTR exeName, BOOL allUsers);

namespace qinghe::platform {

void disableCrashDumps() noexcept {
  // No "program has stopped working" box and no box for a missing disk: the process just ends.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  // Windows Error Reporting keeps a dump of a crashed process (with the passwords in its
  // memory) unless the program is excluded from it. The exclusion is a setting of the current
  // user for this program file; setting it again at every start costs one registry write.
  // A static buffer of the longest path: nothing here may throw or allocate.
  static wchar_t path[32768];
  const DWORD length = GetModuleFileNameW(nullptr, path, static_cast<DWORD>(std::size(path)));
  if (length > 0 && length < std::size(path)) {
    (void)WerAddExcludedApplication(path, FALSE);
  }
}

void makeFileSizeLimitAnError() noexcept {
  // Windows has no such signal: a write the system refuses is already an error.
}

}  // namespace qinghe::platform
