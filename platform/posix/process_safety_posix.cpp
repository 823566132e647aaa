// Linux: no core file, and no dump through a core-dump handler or a debugger of the same user.
#include <sys/prctl.h>
#include <sys/resource.h>

#include <csignal>

#include "platform/process_safety.h"

namespace qinghe::platform {

void disableCrashDumps() noexcept {
  const rlimit none{0, 0};
  (void)::setrlimit(RLIMIT_CORE, &none);
  // Also covers a core_pattern that pipes to a handler, which ignores the limit.
  (void)::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

void makeFileSizeLimitAnError() noexcept {
  // Only where SIGXFSZ would end the process: a disposition someone chose stays.
  struct sigaction current {};
  if (::sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL &&
      (current.sa_flags & SA_SIGINFO) == 0) {
    (void)std::signal(SIGXFSZ, SIG_IGN);
  }
}

}  // namespace qinghe::platform
