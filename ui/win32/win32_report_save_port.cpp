/*
 * Carries out a report save on Windows. showSaveDialog loads the shared FileDialog with the
 * program's directory and the proposed name; writeChosenFile, showWriteFailure and openChosenFile
 * all use the name the dialog left in dialog_.fileName, so the dialog must be shown first. Every
 * step that touches the window checks first that it was not closed meanwhile.
 */
#include "ui/win32/win32_report_save_port.h"

#include <filesystem>

#include "platform/output_file.h"
#include "ui/ui_texts.h"
#include "ui/win32/shell_open.h"
#include "ui/win32/wide_text.h"

namespace qinghe::win32 {

namespace t = ui_texts::gbk;

void loadSaveDialogSettings(FileDialog& dialog) {
  // Every field is reset so that nothing from an earlier use of the same dialog carries over.
  dialog.title.clear();
  dialog.fileName.clear();
  dialog.filter = wideFromGbk(t::kSaveFilter);
  dialog.filterIndex = 0;
  dialog.initialDirectory.clear();
  dialog.defaultExtension = wideFromGbk(t::kSaveDefaultExtension);
  dialog.flags = FileDialog::kSaveFlags;
}

bool Win32ReportSavePort::showSaveDialog(const GbkText& proposedName) {
  if (host_.windowClosed()) {
    return false;
  }
  dialog_.initialDirectory = programDirectory_;
  dialog_.fileName = wideFromGbk(proposedName.bytes());
  return dialog_.show(owner_);
}

bool Win32ReportSavePort::writeChosenFile(std::string_view report) {
  const std::filesystem::path target(dialog_.fileName);
  std::optional<platform::WriteFailure> failure;
  // The lambda writes failure by reference while runLongWork waits, so failure is read only after
  // that call returns.
  host_.runLongWork(wideFromGbk(t::kProgressSaving), true,
                    [&](const platform::WriteProgress& progress) {
                      failure = platform::writeFile(target, report, progress);
                    });
  // Cleared on success so that showWriteFailure never shows a reason left from an earlier save.
  writeFailureReason_ = failure ? failure->reason : std::string();
  return !failure;
}

void Win32ReportSavePort::showWriteFailure() {
  if (host_.windowClosed()) {
    return;
  }
  // The file name is joined in wide form and is not converted through code page 936, so a path
  // that code page cannot spell still shows correctly.
  const std::wstring message = wideFromGbk(t::kSaveFailedBefore) + dialog_.fileName +
                               wideFromGbk(t::kSaveFailedReason) +
                               wideFromUtf8(writeFailureReason_) + wideFromGbk(t::kSaveFailedAfter);
  MessageBoxW(owner_, message.c_str(), wideFromGbk(t::kSaveFailedTitle).c_str(),
              MB_OK | MB_ICONERROR);
}

void Win32ReportSavePort::openChosenFile() {
  if (host_.windowClosed()) {
    return;
  }
  shellOpen(dialog_.fileName);
}

}  // namespace qinghe::win32
