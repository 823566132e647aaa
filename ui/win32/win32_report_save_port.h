#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "ui/save_and_open_report.h"
#include "ui/win32/alive_run.h"
#include "ui/win32/file_dialog.h"

namespace qinghe::win32 {

// What the save port needs of the window it saves for: running the write off its thread while
// it stays alive, and whether it was closed meanwhile.
class SaveHost {
 public:
  SaveHost() = default;
  SaveHost(const SaveHost&) = delete;
  SaveHost& operator=(const SaveHost&) = delete;
  virtual ~SaveHost() = default;

  // Runs the work as AliveRunner does, with text on the progress window; closes the window
  // afterwards when that was asked for meanwhile.
  virtual void runLongWork(const std::wstring& text, bool measured, const LongWork& work) = 0;
  virtual bool windowClosed() = 0;
};

// Saving a report on Windows: the main window's save dialog, the shared file writer on a worker
// thread, one message box when the file cannot be written, and the shell to open the saved file.
// A window closed during the write shows and opens nothing more. The chosen path stays wide, so a
// folder that code page 936 cannot spell works too.
class Win32ReportSavePort final : public ReportSavePort {
 public:
  Win32ReportSavePort(FileDialog& dialog, HWND owner, std::wstring programDirectory, SaveHost& host)
      : dialog_(dialog),
        owner_(owner),
        programDirectory_(std::move(programDirectory)),
        host_(host) {}

  bool showSaveDialog(const GbkText& proposedName) override;
  bool writeChosenFile(std::string_view report) override;
  void showWriteFailure() override;
  void openChosenFile() override;

 private:
  FileDialog& dialog_;
  HWND owner_;
  std::wstring programDirectory_;
  SaveHost& host_;
  std::string writeFailureReason_;  // the system's words, UTF-8
};

// The settings the main window's save dialog is loaded with: text files, ".txt" added.
void loadSaveDialogSettings(FileDialog& dialog);

}  // namespace qinghe::win32
