// Linux: no core file, and no dump through a core-dump handler or a debugger of the same user.
#include <sys/prctl.h>
#include <sys/resource.h>

#include "platform/process_safety.h"

namespace qinghe::platform {

void disableCrashDumps() noexcept {
  const rlimit none{0, 0};
  (void)::setrlimit(RLIMIT_CORE, &none);
  // Also covers a core_pattern that pipes to a handler, which ignores the limit.
  (void)::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

}  // namespace qinghe::platform
