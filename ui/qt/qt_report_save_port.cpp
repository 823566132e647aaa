#include "ui/qt/qt_report_save_port.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <utility>

#include "platform/output_file.h"
#include "ui/qt/desktop_open.h"
#include "ui/qt/gbk_conversion.h"
#include "ui/qt/save_folder.h"
#include "ui/ui_texts.h"

namespace qinghe {

namespace {

QString messageText(std::string_view gbk) {
  return fromGbk(gbk).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

}  // namespace

QtReportSavePort::QtReportSavePort(QWidget& window, SaveFileChooser& chooser, QString programFolder)
    : window_(window), chooser_(chooser), programFolder_(std::move(programFolder)) {}

bool QtReportSavePort::showSaveDialog(const GbkText& proposedName) {
  chosenPath_ = chooser_.chooseSaveFile(&window_, proposedSaveFolder(programFolder_),
                                        fromGbk(proposedName.bytes()));
  return !chosenPath_.isEmpty();
}

bool QtReportSavePort::writeChosenFile(std::string_view report) {
  // The shared writer: complete or nothing, owner only, links and devices as the shell treats
  // them; the same rules as the command-line tool.
  const QByteArray path = QFile::encodeName(chosenPath_);
  if (auto failure = platform::writeFile(std::string(path.constData(), path.size()), report)) {
    failure_ = QString::fromLocal8Bit(failure->reason.data(),
                                      static_cast<qsizetype>(failure->reason.size()));
    return false;
  }
  return true;
}

void QtReportSavePort::showWriteFailure() {
  namespace t = ui_texts::gbk;
  const QString text = messageText(t::kSaveFailedBefore) + QDir::toNativeSeparators(chosenPath_) +
                       messageText(t::kSaveFailedReason) + failure_ +
                       messageText(t::kSaveFailedAfter);
  QMessageBox::warning(&window_, fromGbk(t::kSaveFailedTitle), text);
}

void QtReportSavePort::openChosenFile() {
  openInDesktop(chosenPath_);
}

}  // namespace qinghe
