/*
 * Carries out the report save steps on Qt. showSaveDialog keeps the user's path and encoding in
 * chosen_, writeChosenFile writes there through the runner and keeps either the failure reason or
 * the saved folder, and showWriteFailure or openChosenFile then act on that same choice. The
 * dialog, failure and open steps each first ask the runner whether the window closed after its
 * run, and then do nothing.
 */
#include "ui/qt/qt_report_save_port.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <optional>

#include "platform/output_file.h"
#include "ui/qt/desktop_open.h"
#include "ui/qt/gbk_conversion.h"
#include "ui/qt/report_file.h"
#include "ui/qt/save_folder.h"
#include "ui/qt/work_while_alive.h"
#include "ui/ui_texts.h"

namespace qinghe {

namespace {

// CRLF pairs in the shared GBK texts become single line feeds for Qt's message boxes.
QString messageText(std::string_view gbk) {
  return fromGbk(gbk).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

}  // namespace

QtReportSavePort::QtReportSavePort(QWidget& window, SaveFileChooser& chooser,
                                   WorkWhileAlive& runner)
    : window_(window), chooser_(chooser), runner_(runner) {}

QString QtReportSavePort::proposedFolder() const {
  // Before the first successful save lastSavedFolder_ is empty and proposedSaveFolder picks the
  // folder.
  return proposedSaveFolder(lastSavedFolder_);
}

bool QtReportSavePort::showSaveDialog(const GbkText& proposedName) {
  // After a close during the last run no dialog opens and the save is treated as not chosen.
  if (runner_.closedAfterRun()) {
    return false;
  }
  chosen_ = chooser_.chooseSaveFile(&window_, proposedFolder(), fromGbk(proposedName.bytes()),
                                    localeTextEncoding());
  // An empty path is read as no choice made.
  return !chosen_.path.isEmpty();
}

bool QtReportSavePort::writeChosenFile(std::string_view report) {
  // The shared writer: complete or nothing, owner only, links and devices as the shell treats
  // them; the same rules as the command-line tool.
  const QByteArray path = QFile::encodeName(chosen_.path);
  // encodeName gives the path in the local 8-bit file-name encoding, the form the shared writer
  // takes.
  const std::string target(path.constData(), static_cast<std::size_t>(path.size()));
  const TextEncoding encoding = chosen_.encoding;
  std::optional<platform::WriteFailure> failure;
  runner_.run(fromGbk(ui_texts::gbk::kProgressSaving),
              [&](const WorkWhileAlive::Progress& progress) {
                failure = writeReportFile(target, report, encoding, progress);
              });
  // The reason is kept for showWriteFailure; the folder is remembered only after a successful
  // write.
  if (failure) {
    failure_ = QString::fromLocal8Bit(failure->reason.data(),
                                      static_cast<qsizetype>(failure->reason.size()));
    return false;
  }
  // The next save dialog and the main window's double-click both use this folder.
  lastSavedFolder_ = QFileInfo(chosen_.path).absolutePath();
  return true;
}

void QtReportSavePort::showWriteFailure() {
  if (runner_.closedAfterRun()) {
    return;
  }
  namespace t = ui_texts::gbk;
  // Text before, native path, text between, reason, text after: the path shows with backslashes on
  // Windows.
  const QString text = messageText(t::kSaveFailedBefore) + QDir::toNativeSeparators(chosen_.path) +
                       messageText(t::kSaveFailedReason) + failure_ +
                       messageText(t::kSaveFailedAfter);
  QMessageBox::warning(&window_, fromGbk(t::kSaveFailedTitle), text);
}

void QtReportSavePort::openChosenFile() {
  if (runner_.closedAfterRun()) {
    return;
  }
  // Only a desktop that could not take the request gets a message here; errors in opening are the
  // desktop's to report.
  if (!openInDesktop(chosen_.path)) {
    namespace t = ui_texts::gbk;
    QMessageBox::information(&window_, fromGbk(t::kOpenFailedTitle),
                             messageText(t::kOpenFailedBefore) +
                                 QDir::toNativeSeparators(chosen_.path) +
                                 messageText(t::kOpenFailedAfter));
  }
}

}  // namespace qinghe
