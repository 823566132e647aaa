#pragma once

namespace qinghe::platform {

// Called first thing by every program: a crash must not leave the passwords of the process's
// memory in a core dump or a crash report.
void disableCrashDumps() noexcept;

}  // namespace qinghe::platform
