#pragma once

#include <QString>

#include "generation/password_list_builder.h"
#include "ui/qt/save_file_chooser.h"
#include "ui/save_and_open_report.h"

class QWidget;

namespace qinghe {

class WorkWhileAlive;

// Saving on Qt: the chooser's dialog, the shared writer for an all-or-nothing write in the
// encoding the user chose (run off the GUI thread while the window stays alive), a message box
// for a failure and the desktop for opening the saved file. Once a close requested during the
// write has closed the window, nothing more is shown or opened.
class QtReportSavePort final : public ReportSavePort {
 public:
  QtReportSavePort(QWidget& window, SaveFileChooser& chooser, WorkWhileAlive& runner);

  bool showSaveDialog(const GbkText& proposedName) override;
  bool writeChosenFile(std::string_view report) override;
  void showWriteFailure() override;
  void openChosenFile() override;

  // The folder the next save dialog proposes.
  [[nodiscard]] QString proposedFolder() const;

 private:
  QWidget& window_;
  SaveFileChooser& chooser_;
  WorkWhileAlive& runner_;
  SaveChoice chosen_;
  QString lastSavedFolder_;
  QString failure_;
};

}  // namespace qinghe
