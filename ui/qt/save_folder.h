#pragma once

#include <QString>

namespace qinghe {

// Where the save dialog opens: the folder last saved into during this run of the program while
// it is still there, else the user's documents folder when it exists, else the home folder.
// Never the program's own folder.
QString proposedSaveFolder(const QString& lastSavedFolder);

}  // namespace qinghe
