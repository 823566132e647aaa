#include "ui/qt/work_while_alive.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>
#include <optional>
#include <system_error>
#include <thread>

#include "ui/qt/event_drain.h"
#include "ui/qt/gbk_conversion.h"
#include "ui/ui_texts.h"

namespace qinghe {

namespace {

constexpr int kBarSteps = 1000;
constexpr int kProgressWidth = 260;

}  // namespace

WorkWhileAlive::WorkWhileAlive(QWidget& window) : window_(window) {
  connect(this, &WorkWhileAlive::progressed, this, &WorkWhileAlive::showProgressValue,
          Qt::QueuedConnection);
}

WorkWhileAlive::~WorkWhileAlive() {
  delete progress_;
}

QDialog* WorkWhileAlive::progressWindow() const {
  QDialog* dialog = progress_.data();
  return dialog != nullptr && dialog->isVisible() ? dialog : nullptr;
}

void WorkWhileAlive::run(const QString& text, const Work& work) {
  // A request to quit (the last window closed) is held back until the work is done: it would
  // end the local loop below, and with it the wait for the worker.
  std::optional<EventDrain> quitHold(std::in_place);
  const QPointer<QWidget> focus = QApplication::focusWidget();
  const bool wasEnabled = window_.isEnabled();
  const bool outerRunning = running_;
  running_ = true;
  window_.setEnabled(false);
  QApplication::instance()->installEventFilter(this);

  QEventLoop loop;
  const QMetaObject::Connection done =
      connect(this, &WorkWhileAlive::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
  QTimer delay;
  delay.setSingleShot(true);
  connect(&delay, &QTimer::timeout, this, [this, &text] { showProgress(text); });
  delay.start(kProgressDelayMs);

  std::exception_ptr error;
  const auto body = [this, &work, &error] {
    try {
      work([this](std::uint64_t doneBytes, std::uint64_t total) {
        emit progressed(doneBytes, total);
      });
    } catch (...) {
      error = std::current_exception();
    }
    emit finished();
  };
  std::thread worker;
  try {
    worker = std::thread(body);
  } catch (const std::system_error&) {
    // The system has no thread to spare: the work runs here and the window waits for it, which
    // is better than no list at all.
    body();
  }
  if (worker.joinable()) {
    loop.exec();
    worker.join();
  }
  disconnect(done);
  delay.stop();
  if (QDialog* dialog = progress_.data()) {
    dialog->hide();
  }
  // Input that reached the queue while the work went on meets the disabled window here and is
  // dropped, instead of being handled once the window takes input again.
  QCoreApplication::processEvents();
  QApplication::instance()->removeEventFilter(this);
  window_.setEnabled(wasEnabled);
  if (focus != nullptr) {
    focus->setFocus(Qt::OtherFocusReason);
  }
  running_ = outerRunning;
  quitHold.reset();
  if (error) {
    std::rethrow_exception(error);
  }
  if (closeRequested_ && !running_) {
    closeRequested_ = false;
    closedAfterRun_ = window_.close();
  }
}

void WorkWhileAlive::showProgress(const QString& text) {
  QDialog* dialog = progress_.data();
  if (dialog == nullptr) {
    // A child window with its own title bar, over the main window; not modal in Qt's sense,
    // since Qt drops the close requests of a window that a modal one blocks. The disabled main
    // window takes no input anyway.
    dialog = new QDialog(&window_, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                       Qt::WindowCloseButtonHint);
    dialog->setObjectName(QStringLiteral("progressWindow"));
    dialog->setWindowTitle(fromGbk(ui_texts::gbk::kMainTitle));
    auto* layout = new QVBoxLayout(dialog);
    label_ = new QLabel(dialog);
    bar_ = new QProgressBar(dialog);
    bar_->setTextVisible(false);
    layout->addWidget(label_);
    layout->addWidget(bar_);
    dialog->setFixedSize(dialog->sizeHint().expandedTo(QSize(kProgressWidth, 0)));
    progress_ = dialog;
  }
  label_->setText(text);
  // Busy until the work says how far it is.
  bar_->setRange(0, 0);
  // A window of its own, so the main window's disabling does not grey it.
  dialog->setEnabled(true);
  dialog->move(window_.geometry().center() - dialog->rect().center());
  dialog->show();
}

void WorkWhileAlive::showProgressValue(quint64 done, quint64 total) {
  if (bar_ == nullptr || total == 0) {
    return;
  }
  bar_->setRange(0, kBarSteps);
  bar_->setValue(static_cast<int>(done * kBarSteps / total));
}

bool WorkWhileAlive::belongsToRun(const QObject* object) const {
  for (const QObject* at = object; at != nullptr; at = at->parent()) {
    if (at == &window_ || at == progress_) {
      return true;
    }
  }
  return false;
}

bool WorkWhileAlive::eventFilter(QObject* watched, QEvent* event) {
  if (!belongsToRun(watched)) {
    return QObject::eventFilter(watched, event);
  }
  const bool toWindow = watched == &window_ || watched == progress_;
  if (toWindow && event->type() == QEvent::Close) {
    // Handled here, not by the window: the work goes on and the window closes after it.
    closeRequested_ = true;
    event->ignore();
    return true;
  }
  switch (event->type()) {
    case QEvent::KeyPress: {
      const auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
        closeRequested_ = true;
      }
      return true;
    }
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
      return true;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace qinghe
