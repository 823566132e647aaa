#include "ui/qt/save_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace qinghe {

QString proposedSaveFolder(const QString& lastSavedFolder) {
  if (!lastSavedFolder.isEmpty() && QFileInfo(lastSavedFolder).isDir()) {
    return lastSavedFolder;
  }
  QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!documents.isEmpty() && QFileInfo(documents).isDir()) {
    return documents;
  }
  return QDir::homePath();
}

}  // namespace qinghe
