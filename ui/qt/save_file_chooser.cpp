#include "ui/qt/save_file_chooser.h"

#include <QFileDialog>

#include "ui/qt/gbk_conversion.h"
#include "ui/ui_texts.h"

namespace qinghe {

namespace {

// Qt reads the patterns from ASCII parentheses at the end; the description's own full-width
// ones stay as the user sees them, and the appended pattern is hidden.
QString typeEntry(std::string_view gbkDescription) {
  return fromGbk(gbkDescription) + QStringLiteral(" (") +
         fromGbk(ui_texts::gbk::kSaveFilterPattern) + QStringLiteral(")");
}

}  // namespace

SaveChoice FileDialogChooser::chooseSaveFile(QWidget* parent, const QString& folder,
                                             const QString& proposedName,
                                             TextEncoding preselected) {
  namespace t = ui_texts::gbk;
  const QString utf8Entry = typeEntry(t::kSaveFilterUtf8Description);
  const QString gbkEntry = typeEntry(t::kSaveFilterGbkDescription);
  QFileDialog dialog(parent);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  dialog.setNameFilters({utf8Entry, gbkEntry});
  dialog.selectNameFilter(preselected == TextEncoding::utf8 ? utf8Entry : gbkEntry);
  dialog.setDefaultSuffix(fromGbk(t::kSaveDefaultExtension));
  dialog.setDirectory(folder);
  dialog.selectFile(proposedName);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return {};
  }
  // Qt gives the entry with or without its hidden pattern; the descriptions tell them apart.
  const bool utf8 = dialog.selectedNameFilter().startsWith(fromGbk(t::kSaveFilterUtf8Description));
  return {dialog.selectedFiles().constFirst(), utf8 ? TextEncoding::utf8 : TextEncoding::gbk};
}

}  // namespace qinghe
