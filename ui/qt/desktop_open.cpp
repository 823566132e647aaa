/*
 * Hands a local path to the desktop as a file URL.
 */
#include "ui/qt/desktop_open.h"

#include <QDesktopServices>
#include <QUrl>

namespace qinghe {

bool openInDesktop(const QString& path) {
  return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

}  // namespace qinghe
