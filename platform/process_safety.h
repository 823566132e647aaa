#pragma once

namespace qinghe::platform {

// Called first thing by every program: a crash must not leave the passwords of the process's
// memory in a core dump or a crash report.
void disableCrashDumps() noexcept;

// Called next: a write past the system's limit on a file's size fails with an error, which the
// program reports and which keeps the old file, instead of a signal that ends the process
// without a word (and would dump its memory).
void makeFileSizeLimitAnError() noexcept;

}  // namespace qinghe::platform
