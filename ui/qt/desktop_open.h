#pragma once

#include <QString>

namespace qinghe {

// Asks the desktop to open a file in its default viewer or a folder in the file manager. False
// when the desktop has no way to open it (no launcher such as xdg-open); otherwise the outcome
// is the desktop's, which reports its own errors.
bool openInDesktop(const QString& path);

}  // namespace qinghe
