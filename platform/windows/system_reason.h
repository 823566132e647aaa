#pragma once

#include <windows.h>

#include <string>

namespace qinghe::platform {

// The system's own words for an error code (GetLastError), in the user's language, in UTF-8,
// without the trailing line break; the bare number when the system has no text for it.
std::string systemReason(DWORD error);

}  // namespace qinghe::platform
